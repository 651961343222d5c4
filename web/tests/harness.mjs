// Drives the course page in a headless browser for the browser tests:
// Debian's Chromium (through the DevTools protocol) or Firefox ESR (through
// WebDriver BiDi), both through puppeteer-core. Settings come from the
// environment that CTest gives:
//   KURZUS_SITE          the built site
//   KURZUS_NODE_MODULES  the node_modules folder holding puppeteer-core
//   KURZUS_ARTIFACTS     where screenshots and measurements go
//   KURZUS_BROWSER       chromium (the default) or firefox
//   CHROMIUM, FIREFOX    the browsers (default /usr/bin/chromium and
//                        /usr/bin/firefox-esr)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { serve } from '../tools/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const site = process.env.KURZUS_SITE ?? path.join(here, '../../build/web/site');
const modules = process.env.KURZUS_NODE_MODULES ?? path.join(here, '../node_modules');
export const artifacts = process.env.KURZUS_ARTIFACTS ?? path.join(os.tmpdir(), 'kurzus-web-artifacts');
const puppeteer = createRequire(path.join(modules, 'x.js'))('puppeteer-core');

// How long a wait for the page may take before the test fails: a program's
// first start in the browser takes seconds on a busy machine. (Puppeteer's
// own waits have the same default.)
export const PATIENCE_MS = 30000;

export const browserName = process.env.KURZUS_BROWSER ?? 'chromium';

// The launch options of each browser. Firefox saves downloads into the
// folder its preferences name without asking; Chromium is told the folder
// through the DevTools protocol once it runs.
const launchOptions = {
  chromium: () => ({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
  }),
  firefox: (downloads) => ({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      // The offline test runs in Chromium; here the page's service worker
      // would only fetch stand-in programs past the request interception.
      'dom.serviceWorkers.enabled': false,
    },
  }),
};

// Starts the browser of the test run headless, with its profile in
// PROFILE and its downloads going to DOWNLOADS.
export async function launchBrowser(profile, downloads) {
  const options = launchOptions[browserName];
  assert.ok(options, `KURZUS_BROWSER is chromium or firefox, not ${browserName}`);
  const browser = await puppeteer.launch({ headless: true, userDataDir: profile, ...options(downloads) });
  if (browserName === 'chromium') {
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  return browser;
}

// A stand-in program served as programs/NAME.mjs and listed in the manifest.
function fixtureRoutes(fixtures) {
  return new Map(Object.entries(fixtures).map(([name, file]) =>
    [`/programs/${name}.mjs`, fs.readFileSync(path.join(here, 'fixtures', file))]));
}

export class PageSession {
  // FIXTURES: stand-in programs, name -> file in fixtures/. REPLACE: files
  // of the site served changed, path -> function of the file's text.
  static async open({ fixtures = {}, replace = {} } = {}) {
    const session = new PageSession();
    session.server = await serve(site);
    session.port = session.server.address().port;
    session.url = `http://127.0.0.1:${session.port}/`;
    session.profile = fs.mkdtempSync(path.join(os.tmpdir(), `kurzus-${browserName}-`));
    session.downloads = path.join(session.profile, 'downloads');
    fs.mkdirSync(session.downloads);
    session.browser = await launchBrowser(session.profile, session.downloads);
    session.page = await session.browser.newPage();
    await session.page.setViewport({ width: 1500, height: 1000 });
    session.errors = [];
    session.page.on('pageerror', (e) => session.errors.push(e));
    // What the page logged as errors: its own, and resources that failed.
    session.consoleErrors = [];
    session.page.on('console', (m) => {
      if (m.type() === 'error') session.consoleErrors.push(m.text());
    });
    if (Object.keys(fixtures).length + Object.keys(replace).length > 0)
      await session.#serveFixtures(fixtures, replace);
    return session;
  }

  async #serveFixtures(fixtures, replace) {
    const routes = fixtureRoutes(fixtures);
    // The page's service worker would fetch these itself, past the
    // interception (Firefox runs without service workers).
    if (browserName === 'chromium') await this.page.setBypassServiceWorker(true);
    await this.page.setRequestInterception(true);
    this.page.on('request', async (request) => {
      const url = new URL(request.url());
      if (routes.has(url.pathname)) {
        request.respond({ status: 200, contentType: 'text/javascript', body: routes.get(url.pathname) });
      } else if (replace[url.pathname]) {
        const text = fs.readFileSync(path.join(site, url.pathname), 'utf8');
        request.respond({ status: 200, contentType: 'application/json', body: replace[url.pathname](text) });
      } else if (url.pathname === '/manifest.json' && Object.keys(fixtures).length > 0) {
        const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.json'), 'utf8'));
        for (const name of Object.keys(fixtures))
          manifest.programs.push({ name, chapter: manifest.chapters[0].number, directory: 'tests',
                                   description: 'a test program', dataFiles: '',
                                   sources: manifest.programs[0].sources });
        request.respond({ status: 200, contentType: 'application/json', body: JSON.stringify(manifest) });
      } else {
        request.continue();
      }
    });
  }

  async close() {
    await this.browser?.close();
    await this.stopServer();
    fs.rmSync(this.profile, { recursive: true, force: true });
  }

  // Stops the site's server, its open connections too, so that the page
  // finds no server at all, as when it is offline.
  async stopServer() {
    if (!this.server?.listening) return;
    const closed = new Promise((resolve) => this.server.close(resolve));
    this.server.closeAllConnections();
    await closed;
  }

  // Serves the site in ROOT at the same address (after stopServer).
  async serveAgain(root) {
    this.server = await serve(root, { port: this.port });
  }

  // Opens the page (at #NAME when given) and waits for the program list.
  async goto(name = '') {
    await this.page.goto(this.url + (name ? `#${name}` : ''));
    await this.page.waitForFunction(() => window.kurzus?.ready);
  }

  async reload() {
    await this.page.reload();
    await this.page.waitForFunction(() => window.kurzus?.ready);
  }

  // The terminal's lines (scrollback included, a wrapped line joined again),
  // trailing blanks removed, and the lines after the last non-empty one
  // dropped.
  async screen() {
    const lines = await this.page.evaluate(() => {
      const buffer = window.kurzus.terminal.buffer.active;
      const out = [];
      for (let i = 0; i < buffer.length; i++) {
        const line = buffer.getLine(i);
        const text = line.translateToString(!buffer.getLine(i + 1)?.isWrapped);
        if (line.isWrapped && out.length > 0) out[out.length - 1] += text;
        else out.push(text);
      }
      return out.map((l) => l.trimEnd());
    });
    while (lines.length > 0 && lines.at(-1) === '') lines.pop();
    return lines.join('\n');
  }

  async waitForScreen(predicate, what, timeout = PATIENCE_MS) {
    const until = Date.now() + timeout;
    let text = '';
    while (Date.now() < until) {
      text = await this.screen();
      if (typeof predicate === 'string' ? text.includes(predicate) : predicate(text)) return text;
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    throw new Error(`timed out waiting for ${what ?? JSON.stringify(predicate)}; the terminal shows:\n${text}`);
  }

  async status() { return this.page.$eval('#run-status', (e) => e.textContent); }

  // Waits until the run has ended and returns the status line.
  async waitForEnd(timeout = PATIENCE_MS) {
    await this.page.waitForFunction(() => !document.getElementById('run-again').disabled, { timeout });
    return this.status();
  }

  // Types TEXT into the terminal as keystrokes; "\r" is Enter.
  async type(text) {
    await this.page.focus('#terminal textarea');
    for (const ch of text) {
      if (ch === '\r') await this.page.keyboard.press('Enter');
      else await this.page.keyboard.sendCharacter(ch);
    }
  }

  async press(...keys) {
    await this.page.focus('#terminal textarea');
    for (const key of keys) await this.page.keyboard.press(key);
  }

  async control(letter) {
    await this.page.focus('#terminal textarea');
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press(letter);
    await this.page.keyboard.up('Control');
  }

  // The data files in the page's storage, name -> bytes as arrays.
  async storedFiles() {
    return new Map(await this.page.evaluate(async () => {
      const { loadAll } = await import('./js/storage.js');
      return [...(await loadAll())].map(([name, bytes]) => [name, [...bytes]]);
    }));
  }

  // Clicks what starts a download and returns the bytes of the file NAME
  // once it is there; the file is removed again.
  async download(click, name) {
    const file = path.join(this.downloads, name);
    fs.rmSync(file, { force: true });
    await click();
    for (const until = Date.now() + PATIENCE_MS; Date.now() < until && !fs.existsSync(file);)
      await new Promise((r) => setTimeout(r, 25));
    const bytes = fs.readFileSync(file);
    fs.rmSync(file);
    return bytes;
  }

  async screenshot(name) {
    fs.mkdirSync(artifacts, { recursive: true });
    const suffix = browserName === 'chromium' ? '' : `.${browserName}`;
    const file = path.join(artifacts, `${name}${suffix}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }
}

// Code page 852 bytes of TEXT, as the tests' expected file contents.
// A page running the stand-in program that answers every line with the
// bytes it received, at its first prompt.
export async function openEchoSession() {
  const s = await PageSession.open({ fixtures: { echo: 'echo.mjs' } });
  await s.goto('echo');
  await s.waitForScreen('Line:');
  return s;
}

export async function cp852(text) {
  const { encode } = await import(pathToFileURL(path.join(site, 'js/cp852.js')).href);
  return [...encode(text)];
}
