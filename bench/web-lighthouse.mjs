// The measurements of bench/web-lighthouse: Lighthouse's scores and
// performance metrics for the built site, printed as Markdown. Nothing here
// passes or fails; the performance figures depend on the machine's load.
import path from 'node:path';
import { parseArgs } from 'node:util';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { serve } from '../web/tools/serve.mjs';
import { site } from '../web/tests/harness.mjs';

const { values: options } = parseArgs({ options: { runs: { type: 'string', default: '3' } } });
const runs = Number(options.runs);
const modules = process.env.KURZUS_NODE_MODULES ?? path.resolve('web/node_modules');
const resolve = createRequire(path.join(modules, 'x.js')).resolve;
const lighthouse = (await import(pathToFileURL(resolve('lighthouse')).href)).default;
const chromeLauncher = await import(pathToFileURL(resolve('chrome-launcher')).href);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const METRICS = [
  ['FCP', 'first-contentful-paint', 'ms'],
  ['LCP', 'largest-contentful-paint', 'ms'],
  ['TBT', 'total-blocking-time', 'ms'],
  ['CLS', 'cumulative-layout-shift', ''],
  ['SI', 'speed-index', 'ms'],
];
const show = (value, unit) => (unit === 'ms' ? `${value.toFixed(0)} ms` : value.toFixed(3));

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
console.log(`\n| page | ${CATEGORIES.join(' | ')} | ${METRICS.map(([name]) => name).join(' | ')} |`);
console.log(`|---|${'---|'.repeat(CATEGORIES.length + METRICS.length)}`);
for (const [name, hash] of [['home', ''], ['#cplxrec', '#cplxrec']]) {
  const results = [];
  for (let i = 0; i < runs; i++) {
    // A fresh browser each run, so that no run finds the site cached.
    const chrome = await chromeLauncher.launch({
      chromePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    });
    try {
      const { lhr } = await lighthouse(`${base}${hash}`, {
        port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES,
      });
      results.push(lhr);
    } finally {
      await chrome.kill();
    }
  }
  const scores = CATEGORIES.map((c) => median(results.map((r) => r.categories[c].score)).toFixed(2));
  const metrics = METRICS.map(([, id, unit]) => show(median(results.map((r) => r.audits[id].numericValue)), unit));
  console.log(`| ${name} | ${scores.join(' | ')} | ${metrics.join(' | ')} |`);
}
server.close();
