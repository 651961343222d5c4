// Lighthouse's audit of the page, with its default (mobile) profile, on the
// home page and on a program's page: accessibility and best practices must
// stay clean. Performance is not asserted: it depends on how busy the
// machine is. The report goes to the artifacts folder. Chromium only:
// Lighthouse drives its browser through the DevTools protocol.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { serve } from '../tools/serve.mjs';
import { site, artifacts } from './harness.mjs';

const modules = process.env.KURZUS_NODE_MODULES ?? new URL('../node_modules', import.meta.url).pathname;
const resolve = createRequire(path.join(modules, 'x.js')).resolve;
const lighthouse = (await import(pathToFileURL(resolve('lighthouse')).href)).default;
const chromeLauncher = await import(pathToFileURL(resolve('chrome-launcher')).href);

const LEAST = 0.95;
const CATEGORIES = ['accessibility', 'best-practices'];

// Audits that count towards a category's score and did not pass, as
// "id (title)" lines, so that a failure says what to fix.
function failing(lhr, category) {
  return lhr.categories[category].auditRefs
    .filter((ref) => ref.weight > 0)
    .map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit.score !== null && audit.score < 1)
    .map((audit) => `${audit.id} (${audit.title})`);
}

for (const [name, hash] of [['home', ''], ['cplxrec', '#cplxrec']]) {
  test(`Lighthouse finds the ${name} page accessible and well made`, { timeout: 240000 }, async () => {
    const server = await serve(site);
    const chrome = await chromeLauncher.launch({
      chromePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    });
    try {
      const url = `http://127.0.0.1:${server.address().port}/${hash}`;
      const { lhr, report } = await lighthouse(url, {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        onlyCategories: CATEGORIES,
        maxWaitForLoad: 120000,
      });
      fs.mkdirSync(artifacts, { recursive: true });
      fs.writeFileSync(path.join(artifacts, `lighthouse-${name}.json`), report);
      assert.equal(lhr.runtimeError, undefined, JSON.stringify(lhr.runtimeError));
      for (const category of CATEGORIES) {
        const score = lhr.categories[category].score;
        assert.ok(score >= LEAST,
          `${category} ${score} < ${LEAST}; failing: ${failing(lhr, category).join(', ')}`);
      }
    } finally {
      await chrome.kill();
      await new Promise((done) => server.close(done));
    }
  });
}
