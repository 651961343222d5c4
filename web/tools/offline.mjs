// Writes the page's service worker into a built site, once the programs are
// in it:   node offline.mjs --site SITE
// The worker (service-worker.js beside this script) gets the build's hash,
// which names its cache, and the site's files: the page's shell, which it
// caches when installed, and every file, which "make all offline" caches.
// The hash covers every file of the site (names and bytes), so that any
// change makes a new worker, which replaces the cache of the old one.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const WORKER = 'sw.js';
// The folders fetched only for a program: cached once it has run, or by
// "make all offline". Everything else is the page's shell.
const PER_PROGRAM = ['programs/', 'examples/', 'sources/'];

// Every file under DIR, as sorted relative paths with "/".
export function filesUnder(dir) {
  return fs.readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(dir, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join('/'))
    .sort();
}

// The site's files, the worker itself left out.
export function siteFiles(site) {
  return filesUnder(site).filter((file) => file !== WORKER);
}

export function buildHash(site, files = siteFiles(site)) {
  const hash = crypto.createHash('sha256');
  for (const file of files) hash.update(`${file}\0`).update(fs.readFileSync(path.join(site, file))).update('\0');
  return hash.digest('hex').slice(0, 16);
}

// Writes SITE/sw.js for the site as it is now; returns the build's hash.
export function writeWorker(site) {
  const files = siteFiles(site);
  const build = buildHash(site, files);
  const all = ['./', ...files.filter((f) => f !== 'index.html')];
  const shell = all.filter((f) => !PER_PROGRAM.some((p) => f.startsWith(p)));
  const header = `// Written by web/tools/offline.mjs for this build of the site.\n` +
                 `const BUILD = ${JSON.stringify(build)};\n` +
                 `const SHELL = ${JSON.stringify(shell)};\n` +
                 `const FILES = ${JSON.stringify(all)};\n\n`;
  const text = header + fs.readFileSync(path.join(here, 'service-worker.js'), 'utf8');
  const target = path.join(site, WORKER);
  if (!fs.existsSync(target) || fs.readFileSync(target, 'utf8') !== text) fs.writeFileSync(target, text);
  return build;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [option, site] = process.argv.slice(2);
  if (option !== '--site' || !site) {
    console.error('usage: offline.mjs --site SITE');
    process.exit(2);
  }
  writeWorker(site);
}
