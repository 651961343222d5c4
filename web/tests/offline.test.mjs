// The page offline. Its service worker caches the page and each program
// run, so that with the server stopped a reload still runs cplxrec; a new
// build's worker replaces the old build's cache; "make all offline" caches
// every file of the site; and the page passes Chromium's checks for
// installing it (manifest, icons, worker).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, test } from 'node:test';
import { buildHash, siteFiles, writeWorker } from '../tools/offline.mjs';
import { PATIENCE_MS, PageSession, site } from './harness.mjs';

let s;
const scratch = [];
afterEach(async () => {
  await s?.close();
  for (const dir of scratch.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
});

// The caches of the page's origin: name -> the paths they hold, sorted.
const cacheContents = () => s.page.evaluate(async () => {
  const contents = {};
  for (const name of await caches.keys()) {
    const requests = await (await caches.open(name)).keys();
    contents[name] = requests.map((r) => new URL(r.url).pathname).sort();
  }
  return contents;
});

// Waits until the worker of build HASH controls the page and its cache, the
// only one, holds PATHS.
async function waitForCache(hash, paths) {
  await s.page.waitForFunction(async (name, paths) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1 || names[0] !== name) return false;
    const cache = await caches.open(name);
    return (await Promise.all(paths.map((p) => cache.match(p)))).every(Boolean);
  }, { timeout: PATIENCE_MS, polling: 100 }, `kurzus-${hash}`, paths);
}

// Runs cplxrec, chosen already, with its example input to its end; returns the terminal's text.
async function runCplxrec() {
  await s.waitForScreen('valós része');
  await s.type('1\r2\r3\r4\r');
  await s.waitForScreen('Az osztás eredménye');
  await s.type('\r');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  return s.screen();
}

const SHELL = ['/', '/js/app.js', '/vendor/xterm.js', '/manifest.json', '/app.webmanifest'];

test('with the server stopped, a reload runs cplxrec from the cache', async () => {
  s = await PageSession.open();
  await s.goto();
  await s.page.click('nav a[data-name="cplxrec"]');
  const online = await runCplxrec();
  await waitForCache(buildHash(site), [...SHELL, '/programs/cplxrec.mjs', '/programs/cplxrec.wasm']);
  await s.stopServer();
  await s.reload();
  assert.equal(await runCplxrec(), online);
  await s.screenshot('offline-cplxrec');
  assert.deepEqual(s.errors, []);
});

// A copy of the site with a changed page, as a new build: its worker has a
// new hash.
function newBuild() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'kurzus-site-'));
  scratch.push(copy);
  fs.cpSync(site, copy, { recursive: true });
  const index = path.join(copy, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>Kurzus</h1>', '<h1>Kurzus 2</h1>'));
  return { root: copy, hash: writeWorker(copy) };
}

test("a new build's worker replaces the old build's cache and page", async () => {
  s = await PageSession.open();
  await s.goto();
  const first = buildHash(site);
  await waitForCache(first, SHELL);
  const next = newBuild();
  assert.notEqual(next.hash, first);
  await s.stopServer();
  await s.serveAgain(next.root);
  await s.reload();
  assert.equal(await s.page.$eval('h1', (e) => e.textContent), 'Kurzus 2');
  await waitForCache(next.hash, SHELL);
  assert.deepEqual(Object.keys(await cacheContents()), [`kurzus-${next.hash}`]);
  // Offline again, the page is the new build's, from the new cache.
  await s.stopServer();
  await s.reload();
  assert.equal(await s.page.$eval('h1', (e) => e.textContent), 'Kurzus 2');
  assert.deepEqual(s.errors, []);
});

test('"make all offline" caches every file of the site, each program with it', async () => {
  s = await PageSession.open();
  await s.goto();
  await waitForCache(buildHash(site), SHELL);
  const started = Date.now();
  await s.page.click('#offline-all');
  await s.page.waitForFunction(() => document.getElementById('offline-status').textContent ===
                               'Minden program elérhető offline.', { timeout: PATIENCE_MS });
  const seconds = (Date.now() - started) / 1000;
  const [cached] = Object.values(await cacheContents());
  const files = siteFiles(site).map((f) => (f === 'index.html' ? '/' : `/${f}`));
  assert.deepEqual(cached, files.sort());
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.json'), 'utf8'));
  const programs = manifest.programs.flatMap(({ name }) => [`/programs/${name}.mjs`, `/programs/${name}.wasm`]);
  assert.equal(programs.length, 60);
  assert.deepEqual(programs.filter((p) => !cached.includes(p)), []);
  const bytes = siteFiles(site).reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
  console.log(`made ${files.length} files (${(bytes / 1048576).toFixed(1)} MiB) available offline in ${seconds} s`);
  assert.deepEqual(s.errors, []);
});

test('the page can be installed: Chromium finds no installability errors', async () => {
  s = await PageSession.open();
  await s.goto();
  await waitForCache(buildHash(site), SHELL);
  const client = await s.page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await (await fetch(`${s.url}app.webmanifest`)).json();
  assert.deepEqual([manifest.name, manifest.display], ['Kurzus', 'standalone']);
  // The theme is the page's accent colour, in the manifest and the page alike.
  const colours = await s.page.evaluate(() => [
    document.querySelector('meta[name="theme-color"]').content,
    getComputedStyle(document.documentElement).getPropertyValue('--accent').trim(),
  ]);
  assert.deepEqual(colours, [manifest.theme_color, manifest.theme_color]);
});
