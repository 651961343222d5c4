// The measurements of bench/web-page: drives the built site with the page
// tests' harness and prints the figures as Markdown. Nothing here passes or
// fails; a time is a figure to compare between commits and machines.
import { parseArgs } from 'node:util';
import { PageSession, site } from '../web/tests/harness.mjs';
import { siteSizes } from '../web/tools/sizes.mjs';

// The aim for a program's first prompt: most of that time is the module's
// own start-up, which the page cannot shorten.
const FIRST_PROMPT_AIM_MS = 300;

const { values: options } = parseArgs({ options: { loads: { type: 'string', default: '5' } } });
const loads = Number(options.loads);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(0)} ms`;

const mark = (s, name) =>
  s.page.evaluate((n) => performance.getEntriesByName(n).at(-1)?.startTime, name);

// The browser is running already, as a user's is: a page of the server that
// is not the site warms it up and leaves the site's files uncached.
async function listReady(s) {
  await s.page.goto(`${s.url}warm-up`);
  const times = [];
  for (let i = 0; i < loads; i++) {
    await (i === 0 ? s.goto() : s.reload());
    times.push(await mark(s, 'list-ready'));
  }
  return { first: times[0], median: median(times) };
}

async function firstPrompts(s) {
  await s.goto();
  const names = await s.page.$$eval('nav a[data-name]', (links) => links.map((a) => a.dataset.name));
  const times = {};
  for (const name of names) {
    // Once a program is chosen the list is a menu, opened first.
    await s.page.evaluate(() => {
      if (document.body.classList.contains('chosen')) document.getElementById('programs-menu').click();
    });
    await s.page.click(`nav a[data-name="${name}"]`);
    await s.page.waitForFunction(() => performance.getEntriesByName('first-output').length > 0);
    times[name] = (await mark(s, 'first-output')) - (await mark(s, 'program-chosen'));
  }
  return times;
}

function report(list, prompts, sizes) {
  const values = Object.values(prompts);
  const slow = Object.keys(prompts).filter((name) => prompts[name] >= FIRST_PROMPT_AIM_MS);
  const lines = [
    `List ready: ${ms(list.first)} on the first load, ${ms(list.median)} median of ${loads} loads.`,
    `First prompt after choosing a program: ${ms(median(values))} median, ` +
      `${ms(Math.max(...values))} at most over the ${values.length}; ` +
      `${slow.length} took ${FIRST_PROMPT_AIM_MS} ms or more` + (slow.length ? ` (${slow.join(', ')}).` : '.'),
    `Whole site: ${sizes.site.files} files, ${kib(sizes.site.raw)}, ${kib(sizes.site.gzip)} compressed (gzip -9).`,
    '', '| program | first prompt | download | compressed |', '|---|---:|---:|---:|',
  ];
  for (const [name, size] of Object.entries(sizes.programs).sort())
    lines.push(`| \`${name}\` | ${prompts[name] === undefined ? '' : ms(prompts[name])} | ` +
               `${kib(size.raw)} | ${kib(size.gzip)} |`);
  return lines.join('\n');
}

const s = await PageSession.open();
try {
  const list = await listReady(s);
  const prompts = await firstPrompts(s);
  console.log(report(list, prompts, siteSizes(site)));
} finally {
  await s.close();
}
