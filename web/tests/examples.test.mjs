// The Examples tab: a program's transcript cases, each run in the page on a
// fresh run with its files in a scratch folder and compared strictly by the
// transcript runner's matcher (WebAssembly); the cases the page cannot run
// are listed with the reason.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';
import { PageSession, site } from './harness.mjs';

const sessions = [];
async function open(options) {
  const s = await PageSession.open(options);
  sessions.push(s);
  return s;
}
after(() => Promise.all(sessions.map((s) => s.close())));

async function openExamples(s, name) {
  await s.goto(name);
  await s.page.click('#source-tabs .examples-tab');
  await s.page.waitForSelector('#examples-view .example');
}

// Runs the example ID and returns its verdict and the text shown.
async function runExample(s, id) {
  const example = `#examples-view .example[data-id="${id}"]`;
  await s.page.click(`${example} .run-example`);
  await s.page.waitForFunction((sel) => ['matches', 'differs', 'failed']
    .includes(document.querySelector(`${sel} .example-result`).dataset.verdict), {}, example);
  return s.page.$eval(`${example} .example-result`, (e) => ({ verdict: e.dataset.verdict, text: e.innerText }));
}

test('the examples tab lists the cases with their Hungarian titles, input and expected output', async () => {
  const s = await open();
  await openExamples(s, 'cplxrec');
  assert.equal(await s.page.$eval('#source-tabs .examples-tab', (e) => e.textContent), 'Példák');
  assert.equal(await s.page.$eval('#source-view', (e) => e.hidden), true);
  const first = await s.page.$eval('#examples-view .example', (e) => ({
    id: e.dataset.id, title: e.querySelector('h3 span').textContent, button: e.querySelector('button').textContent,
    text: e.innerText,
  }));
  assert.equal(first.id, 'the-example-of-the-exercise');
  assert.equal(first.title, 'a feladat példája');
  assert.equal(first.button, 'Példa futtatása');
  assert.match(first.text, /Bemenet\n1\n2\n3\n4\n/);
  assert.match(first.text, /\(   1\.0\+   2\.0i\) \+\(   3\.0\+   4\.0i\) = \(   4\.0\+   6\.0i\)/);
  assert.match(first.text, /Várt kilépési kód: 0/);
  // In English the cases take their English names.
  await s.page.click('#language');
  await s.page.waitForFunction(() => document.querySelector('#examples-view .example h3 span')?.textContent ===
                                     'the example of the exercise');
  assert.equal(await s.page.$eval('#source-tabs .examples-tab', (e) => e.textContent), 'Examples');
  assert.equal(await s.page.$eval('#examples-view .run-example', (e) => e.textContent), 'Run this example');
  await s.page.click('#language');
});

test('running examples: output, a run-time error report and files match exactly, and the student\'s files stay as they were', async () => {
  const s = await open();
  await openExamples(s, 'cplxrec');
  assert.equal((await runExample(s, 'the-example-of-the-exercise')).verdict, 'matches');
  // Its addresses are matched too, each name bound to the same digits.
  await openExamples(s, 'railstat');
  assert.equal((await runExample(s, 'a-missing-vonattxt-stops-before-any-output')).verdict, 'matches');
  // A data file before the run and one after it.
  assert.equal((await runExample(s, 'three-trains')).verdict, 'matches');
  await openExamples(s, 'aruk');
  const result = await runExample(s, 'the-two-items-of-the-example');
  assert.deepEqual(result, { verdict: 'matches',
    text: 'Egyezik: a kimenet, a kilépési kód és a fájlok pontosan a vártak.' });
  assert.deepEqual([...(await s.storedFiles()).keys()], []);
  assert.equal(await s.page.$eval('#file-list', (e) => e.textContent), 'Még nincs fájl.');
  await s.screenshot('examples-match');
});

test('an altered expectation shows the first difference, with the line and column marked', async () => {
  const s = await open({ replace: {
    '/examples/cplxrec.json': (text) => text.replace('(   4.0+   6.0i)', '(   4.0+   6.5i)'),
    '/examples/aruk.json': (text) => text.replace('"   5      120.50     csavar"', '"   5      120.55     csavar"'),
  } });
  await openExamples(s, 'cplxrec');
  const output = await runExample(s, 'the-example-of-the-exercise');
  assert.equal(output.verdict, 'differs');
  assert.match(output.text, /^Nem egyezik. A kimenet eltér:\nthe bytes differ, at offset \d+:\nexpected, line 6 column 51:/);
  assert.match(output.text, /> +6 \| \(   1\.0\+   2\.0i\) \+\(   3\.0\+   4\.0i\) = \(   4\.0\+   6\.5i\)\n +\| +\^\n/);
  assert.match(output.text, /actual, line 6 column 51:[^]*> +6 \| .*= \(   4\.0\+   6\.0i\)/);
  await openExamples(s, 'aruk');
  const file = await runExample(s, 'the-two-items-of-the-example');
  assert.equal(file.verdict, 'differs');
  assert.match(file.text, /^Nem egyezik. aruk\.txt tartalma eltér:\nthe bytes differ/);
  await s.screenshot('examples-differ');
});

test('the cases the page cannot run are listed with the reason, and a program without cases has no tab', async () => {
  const s = await open();
  await openExamples(s, 'vowelswap');
  const notRunnable = async () => s.page.$$eval('#examples-view .not-runnable li',
    (items) => Object.fromEntries(items.map((li) => [li.dataset.id, li.textContent])));
  assert.deepEqual(await notRunnable(), {
    'an-empty-answer-on-a-console': 'üres válasz konzolon — csak terminálon futtatható',
  });
  assert.equal(await s.page.$('#examples-view .example[data-id="an-empty-answer-on-a-console"]'), null);
  await openExamples(s, 'aruk');
  const aruk = await notRunnable();
  assert.match(aruk['a-read-only-aruktxt-cannot-be-rewritten'], /^az írásvédett aruk\.txt nem írható újra — fájljogosultságokat/);
  await s.goto('mathfuncs');
  assert.equal(await s.page.$('#source-tabs .examples-tab'), null);
  assert.equal(await s.page.$eval('#source-view', (e) => e.hidden), false);
});

test('every example the page can run, of every program, comes out as its transcript says', async () => {
  const s = await open();
  await s.goto();
  const names = fs.readdirSync(path.join(site, 'examples')).map((file) => path.basename(file, '.json'));
  const results = await s.page.evaluate(async (programs) => {
    const examples = await import('./js/examples.js');
    const out = [];
    for (const name of programs) {
      const cases = await (await fetch(`examples/${name}.json`)).json();
      const createProgram = (await import(`./programs/${name}.mjs`)).default;
      for (const c of cases.filter((k) => !examples.whyNotRunnable(k))) {
        const difference = await examples.firstDifference(c, await examples.runCase(createProgram, c));
        out.push({ name, id: c.id, difference });
      }
    }
    return out;
  }, names);
  assert.ok(results.length > 200, `${results.length} cases run`);
  assert.deepEqual(results.filter((r) => r.difference), []);
});
