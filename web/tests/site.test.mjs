// The built site: every program of the course is there as a module and its
// WebAssembly file, the service worker is the one for these files, the
// icons are what the web app manifest says, and the server compresses what
// a browser accepts compressed. (The page's speed and the download sizes are measured
// by bench/web-page, not checked here.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import zlib from 'node:zlib';
import { buildHash } from '../tools/offline.mjs';
import { serve } from '../tools/serve.mjs';
import { site } from './harness.mjs';

test('each of the thirty listed programs has its module and WebAssembly file', () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.json'), 'utf8'));
  const names = manifest.programs.map((p) => p.name);
  assert.equal(names.length, 30, 'thirty programs in the manifest');
  const missing = names.flatMap((name) => ['mjs', 'wasm'].map((ext) => `programs/${name}.${ext}`))
                       .filter((file) => !fs.existsSync(path.join(site, file)));
  assert.deepEqual(missing, []);
});

test('the service worker names the hash of the site as built', () => {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  assert.equal(worker.match(/^const BUILD = "([0-9a-f]+)";$/m)?.[1], buildHash(site));
});

test('each icon of the web app manifest is a PNG of the size it states', () => {
  const { icons } = JSON.parse(fs.readFileSync(path.join(site, 'app.webmanifest'), 'utf8'));
  assert.deepEqual(icons.map((i) => i.sizes), ['192x192', '512x512']);
  for (const { src, sizes } of icons) {
    const png = fs.readFileSync(path.join(site, src));
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes, src);
  }
});

test('the server sends text and modules gzipped only to a client that accepts it', async () => {
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const get = (file, encoding) => new Promise((resolve, reject) => {
    http.get(`${base}${file}`, { headers: encoding ? { 'accept-encoding': encoding } : {} }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ encoding: response.headers['content-encoding'],
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
  try {
    for (const file of ['index.html', 'programs/cplxrec.wasm', 'icons/icon-192.png']) {
      const bytes = fs.readFileSync(path.join(site, file));
      const plain = await get(file);
      assert.equal(plain.encoding, undefined, file);
      assert.ok(plain.body.equals(bytes), file);
      const zipped = await get(file, 'br;q=1.0, gzip;q=0.8');
      const text = file.endsWith('.png') ? undefined : 'gzip';
      assert.equal(zipped.encoding, text, file);
      assert.ok((text ? zlib.gunzipSync(zipped.body) : zipped.body).equals(bytes), file);
    }
  } finally {
    server.close();
  }
});
