// The download sizes of the site, compressed as a web server sends them
// (gzip, level 9): each listed program's module and WebAssembly file, and
// every file of the site together.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { filesUnder } from './offline.mjs';


const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

export function siteSizes(site) {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.json'), 'utf8'));
  const programs = {};
  for (const { name } of manifest.programs) {
    const files = ['mjs', 'wasm'].map((ext) => path.join(site, 'programs', `${name}.${ext}`))
                                  .filter((file) => fs.existsSync(file));
    if (files.length === 0) continue;
    programs[name] = {
      raw: files.reduce((sum, f) => sum + fs.statSync(f).size, 0),
      gzip: files.reduce((sum, f) => sum + gzipped(f), 0),
    };
  }
  const all = filesUnder(site).filter((f) => !f.endsWith('.map')).map((f) => path.join(site, f));
  return {
    programs,
    site: {
      files: all.length,
      raw: all.reduce((sum, f) => sum + fs.statSync(f).size, 0),
      gzip: all.reduce((sum, f) => sum + gzipped(f), 0),
    },
  };
}
