// Keeping and sharing a run: the dialogue saved as a UTF-8 text file with
// CR LF line ends, scrollback included, and the address that names a view
// of a program, down to one example.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { PageSession, openEchoSession } from './harness.mjs';

let s;
before(async () => { s = await PageSession.open(); });
after(async () => s?.close());

const view = () => s.page.evaluate(() => ({
  hash: location.hash,
  source: !document.getElementById('source-view').hidden,
  examples: !document.getElementById('examples-view').hidden,
  inTerminal: document.activeElement?.closest('#terminal') !== null,
  named: [...document.querySelectorAll('#examples-view [data-named]')].map((e) => e.dataset.id),
}));

test('a link to one example opens the program on it, and its run matches', async () => {
  await s.goto('cplxrec/examples/a-malformed-number');
  await s.page.waitForSelector('#examples-view [data-named]');
  const shown = await view();
  assert.deepEqual(shown, { hash: '#cplxrec/examples/a-malformed-number', source: false,
                            examples: true, inTerminal: false, named: ['a-malformed-number'] });
  assert.equal(await s.page.evaluate(() => document.activeElement.dataset.id), 'a-malformed-number');
  // It is scrolled into the examples' box, far down the list as it is.
  assert.equal(await s.page.evaluate(() => {
    const box = document.getElementById('examples-view').getBoundingClientRect();
    const top = document.querySelector('#examples-view [data-named]').getBoundingClientRect().top;
    return top >= box.top && top < box.bottom && document.getElementById('examples-view').scrollTop > 0;
  }), true);
  // The program runs beside it as always.
  await s.waitForScreen('valós része');
  assert.equal(await s.page.$eval('#examples-view [data-named] .example-link', (e) => e.getAttribute('href')),
               '#cplxrec/examples/a-malformed-number');
});

test('the source, console and examples views change by the address without restarting the run', async () => {
  await s.goto('cplxrec');
  await s.reload();
  await s.waitForScreen('valós része');
  await s.type('7\r');
  await s.page.evaluate(() => { location.hash = '#cplxrec/examples'; });
  await s.page.waitForFunction(() => !document.getElementById('examples-view').hidden);
  const { inTerminal: _, ...examples } = await view();
  assert.deepEqual(examples, { hash: '#cplxrec/examples', source: false, examples: true, named: [] });
  await s.page.evaluate(() => {
    document.activeElement.blur();
    location.hash = '#cplxrec/console';
  });
  await s.page.waitForFunction(() => document.activeElement?.closest('#terminal'));
  await s.page.evaluate(() => { location.hash = '#cplxrec/source'; });
  await s.page.waitForFunction(() => !document.getElementById('source-view').hidden);
  assert.match(await s.screen(), /valós része {3}: 7\n/, 'the same run goes on');
  // A click on a tab names its view in the address.
  await s.page.click('#source-tabs .examples-tab');
  assert.equal((await view()).hash, '#cplxrec/examples');
  await s.page.click('#source-tabs button:first-child');
  assert.equal((await view()).hash, '#cplxrec/source');
});

test('the saved dialogue is UTF-8 text with CR LF line ends and the scrollback', async () => {
  const echo = await openEchoSession();
  try {
    // Sixty lines scroll far past the terminal's 25 rows.
    for (let i = 1; i <= 60; i++) await echo.type(`sor ${i} ő\r`);
    await echo.waitForScreen('got 73 6f 72 20 36 30 20 8b 0d 0a');
    const bytes = await echo.download(() => echo.page.click('#save-dialogue'), 'echo-parbeszed.txt');
    const text = bytes.toString('utf8');
    assert.equal(Buffer.from(text, 'utf8').equals(bytes), true, 'valid UTF-8');
    assert.equal(text.replaceAll('\r\n', '').includes('\n'), false, 'no bare LF');
    assert.equal(text.replaceAll('\r\n', '').includes('\r'), false, 'no bare CR');
    const lines = text.split('\r\n');
    assert.equal(lines[0], 'Line: sor 1 ő');
    assert.equal(lines[1], 'got 73 6f 72 20 31 20 8b 0d 0a');
    assert.equal(lines.at(-2), 'Line:');
    assert.equal(lines.at(-1), '', 'the last line ends too');
    assert.equal(lines.length, 60 * 2 + 2);
  } finally {
    await echo.close();
  }
});
