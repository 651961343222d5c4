// Assembles the course page into a site folder, next to the programs the web
// build puts into its programs/ folder:
//   node build-site.mjs --root SOURCE_ROOT --modules NODE_MODULES --site SITE
//                       --transcript TRANSCRIPT_TOOL
// It copies the page, vendors the libraries it uses from NODE_MODULES, writes
// the code page 852 table from the runtime's own header, and writes the
// manifest of the programs (chapters, descriptions, data files, sources)
// with copies of their source files, and each program's transcript cases
// as examples/NAME.json (exported by the transcript tool), and the web app
// manifest with its icons, drawn here. (The service worker, sw.js, is
// written by offline.mjs once the programs are built.)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readCatalog, programSources } from './catalog.mjs';
import { readCp852Table } from './cp852.mjs';
import { iconPng } from './icon.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length)
      throw new Error('usage: build-site.mjs --root DIR --modules DIR --site DIR --transcript TOOL');
    args[argv[i].slice(2)] = argv[i + 1];
  }
  for (const key of ['root', 'modules', 'site', 'transcript'])
    if (!args[key]) throw new Error(`build-site.mjs: --${key} is missing`);
  return args;
}

// Writes a file only when its content changes, so that a rebuild leaves the
// site's unchanged files (and their dates) alone.
function writeFile(file, content) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const bytes = Buffer.from(content);
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  fs.writeFileSync(file, bytes);
}

function copyTree(from, to) {
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const source = path.join(from, entry.name);
    const target = path.join(to, entry.name);
    if (entry.isDirectory()) copyTree(source, target);
    else writeFile(target, fs.readFileSync(source));
  }
}

// The library files the page loads, as site path -> path under node_modules.
const vendored = {
  'vendor/xterm.js': '@xterm/xterm/lib/xterm.js',
  'vendor/xterm.css': '@xterm/xterm/css/xterm.css',
  'vendor/prism.js': 'prismjs/prism.js',
  'vendor/prism-c.js': 'prismjs/components/prism-c.min.js',
  'vendor/prism-cpp.js': 'prismjs/components/prism-cpp.min.js',
  'vendor/prism.css': 'prismjs/themes/prism.min.css',
  'vendor/LICENSE.xterm': '@xterm/xterm/LICENSE',
  'vendor/LICENSE.prism': 'prismjs/LICENSE',
};

// Writes the cases of program NAME's transcript (DIRECTORY/NAME.tr) as
// examples/NAME.json; returns how many there are (0 without a transcript).
function writeExamples({ root, site, transcript }, { name, directory }) {
  const caseFile = path.join(root, directory, `${name}.tr`);
  if (!fs.existsSync(caseFile)) return 0;
  const json = execFileSync(transcript, ['--export-json', caseFile], { encoding: 'utf8', maxBuffer: 1 << 26 });
  writeFile(path.join(site, 'examples', `${name}.json`), json);
  return JSON.parse(json).length;
}

// The web app manifest, which lets a browser install the page, and its
// icons. Its colours are the page's own (style.css's --accent and --bg).
function writeAppManifest(site) {
  const style = fs.readFileSync(path.join(site, 'style.css'), 'utf8');
  const colour = (name) => style.match(new RegExp(`--${name}:\\s*(#[0-9a-fA-F]+)`))[1];
  const icons = [192, 512].map((size) => {
    const src = `icons/icon-${size}.png`;
    writeFile(path.join(site, src), iconPng(size));
    return { src, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' };
  });
  const manifest = {
    name: 'Kurzus', short_name: 'Kurzus', lang: 'hu',
    description: 'A tanfolyam harminc konzolos programja a böngészőben, a forráskódjuk mellett futtatva.',
    start_url: './', scope: './', display: 'standalone',
    theme_color: colour('accent'), background_color: colour('bg'), icons,
  };
  writeFile(path.join(site, 'app.webmanifest'), JSON.stringify(manifest, null, 1) + '\n');
}

function build(args) {
  const { root, modules, site } = args;
  copyTree(path.join(here, '..', 'page'), site);
  for (const [target, source] of Object.entries(vendored))
    writeFile(path.join(site, target), fs.readFileSync(path.join(modules, source)));
  writeAppManifest(site);

  const table = readCp852Table(fs.readFileSync(path.join(root, 'runtime/cp852.h'), 'utf8'));
  writeFile(path.join(site, 'js/cp852-table.js'),
            '// Generated from runtime/cp852.h: the code points of the bytes 128..255.\n' +
            `export default [${table.map((c) => '0x' + c.toString(16).toUpperCase()).join(', ')}];\n`);

  const catalog = readCatalog(fs.readFileSync(path.join(root, 'tools/programs.tsv'), 'utf8'));
  for (const program of catalog.programs) {
    program.sources = programSources(root, program.directory, program.name);
    program.examples = writeExamples(args, program);
    for (const file of program.sources)
      writeFile(path.join(site, 'sources', file), fs.readFileSync(path.join(root, file)));
  }
  writeFile(path.join(site, 'manifest.json'), JSON.stringify(catalog, null, 1) + '\n');
}

build(parseArgs(process.argv.slice(2)));
