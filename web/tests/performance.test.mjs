// How fast the page is on localhost, and how large its downloads are. The
// program list must be ready within 1 s of opening the page. A program's
// first prompt is timed from choosing it (its module fetched, compiled and
// started for the first time) for each of the thirty; the aim is 300 ms, and
// the check fails only on a start that takes seconds, since most of the time
// is the module's own start-up, which the page cannot shorten. The figures
// go to performance.md and performance.json in the test artifacts.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { PageSession, artifacts, site } from './harness.mjs';
import { siteSizes } from '../tools/sizes.mjs';

const LIST_READY_MS = 1000;
const FIRST_PROMPT_AIM_MS = 300;
const FIRST_PROMPT_LIMIT_MS = 5000;

let s;
const figures = {};
before(async () => { s = await PageSession.open(); });
after(async () => {
  await s?.close();
  writeReport();
});

const mark = (name) => s.page.evaluate((n) => performance.getEntriesByName(n).at(-1)?.startTime, name);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

test('the program list is ready within 1 s of opening the page', async () => {
  // The browser is running already, as a user's is: a page of the server that
  // is not the site warms it up and leaves the site's files uncached.
  await s.page.goto(`${s.url}warm-up`);
  const times = [];
  for (let i = 0; i < 5; i++) {
    await (i === 0 ? s.goto() : s.reload());
    times.push(await mark('list-ready'));
  }
  figures.listReady = { first: times[0], median: median(times) };
  assert.ok(times[0] < LIST_READY_MS, `the list was ready after ${times[0].toFixed(0)} ms`);
});

test("each program's first prompt appears soon after choosing it", async () => {
  await s.goto();
  const names = await s.page.$$eval('nav a[data-name]', (links) => links.map((a) => a.dataset.name));
  const times = {};
  for (const name of names) {
    await s.page.click(`nav a[data-name="${name}"]`);
    await s.page.waitForFunction(() => performance.getEntriesByName('first-output').length > 0);
    times[name] = (await mark('first-output')) - (await mark('program-chosen'));
  }
  const values = Object.values(times);
  const over = (limit) => Object.keys(times).filter((name) => times[name] >= limit);
  figures.firstPrompt = { median: median(values), max: Math.max(...values), programs: times,
                          overAim: over(FIRST_PROMPT_AIM_MS) };
  assert.deepEqual(over(FIRST_PROMPT_LIMIT_MS), [], 'programs whose first prompt took seconds');
});

test('the sizes of the downloads, compressed', () => {
  figures.sizes = siteSizes(site);
  assert.equal(Object.keys(figures.sizes.programs).length, 30, 'thirty programs in programs/');
});

function writeReport() {
  fs.mkdirSync(artifacts, { recursive: true });
  fs.writeFileSync(path.join(artifacts, 'performance.json'), JSON.stringify(figures, null, 1) + '\n');
  const lines = [];
  if (figures.listReady)
    lines.push(`List ready: ${figures.listReady.first.toFixed(0)} ms on the first load, ` +
               `${figures.listReady.median.toFixed(0)} ms median of 5 loads.`);
  if (figures.firstPrompt)
    lines.push(`First prompt after choosing a program: ${figures.firstPrompt.median.toFixed(0)} ms median, ` +
               `${figures.firstPrompt.max.toFixed(0)} ms at most over the thirty; ` +
               `${figures.firstPrompt.overAim.length} took ${FIRST_PROMPT_AIM_MS} ms or more` +
               (figures.firstPrompt.overAim.length ? ` (${figures.firstPrompt.overAim.join(', ')}).` : '.'));
  if (figures.sizes) {
    const { programs, site: whole } = figures.sizes;
    lines.push(`Whole site: ${whole.files} files, ${kib(whole.raw)}, ${kib(whole.gzip)} compressed (gzip -9).`, '',
               '| program | download | compressed |', '|---|---:|---:|');
    for (const [name, size] of Object.entries(programs).sort())
      lines.push(`| \`${name}\` | ${kib(size.raw)} | ${kib(size.gzip)} |`);
  }
  fs.writeFileSync(path.join(artifacts, 'performance.md'), lines.join('\n') + '\n');
  console.log(lines.join('\n'));
}
