// The download sizes of the site, compressed as a web server sends them
// (gzip, level 9): each program's module and WebAssembly file, and every
// file of the site together.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

function filesUnder(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(file) : [file];
  });
}

const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

export function siteSizes(site) {
  const programs = {};
  const dir = path.join(site, 'programs');
  for (const file of fs.existsSync(dir) ? fs.readdirSync(dir) : []) {
    const match = file.match(/^(.*)\.(mjs|wasm)$/);
    if (!match) continue;
    programs[match[1]] ??= { raw: 0, gzip: 0 };
    programs[match[1]].raw += fs.statSync(path.join(dir, file)).size;
    programs[match[1]].gzip += gzipped(path.join(dir, file));
  }
  const all = filesUnder(site).filter((f) => !f.endsWith('.map'));
  return {
    programs,
    site: {
      files: all.length,
      raw: all.reduce((sum, f) => sum + fs.statSync(f).size, 0),
      gzip: all.reduce((sum, f) => sum + gzipped(f), 0),
    },
  };
}
