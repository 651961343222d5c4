// The built site: every program of the course is there as a module and its
// WebAssembly file. (The page's speed and the download sizes are measured
// by bench/web-page, not checked here.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { site } from './harness.mjs';

test('each of the thirty listed programs has its module and WebAssembly file', () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.json'), 'utf8'));
  const names = manifest.programs.map((p) => p.name);
  assert.equal(names.length, 30, 'thirty programs in the manifest');
  const missing = names.flatMap((name) => ['mjs', 'wasm'].map((ext) => `programs/${name}.${ext}`))
                       .filter((file) => !fs.existsSync(path.join(site, file)));
  assert.deepEqual(missing, []);
});
