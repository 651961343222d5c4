// The source beside the terminal: at the common laptop and desktop sizes the
// source's lines show without sideways scrolling (a longer line wraps with a
// marker), the program list folds into a menu, the divider moves and stays
// where it was put, and the terminal keeps 80 columns with a font that fits,
// down to 11 px, below which it pans inside its own box.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { PageSession } from './harness.mjs';

let s;
before(async () => { s = await PageSession.open(); });
after(async () => s?.close());

async function openAt(width, height, name) {
  await s.page.setViewport({ width, height });
  await s.goto(name);
  await s.reload();
  await s.page.waitForSelector('#source-view .line');
  await s.waitForScreen(':');
  // The terminal's font follows the pane after a frame.
  await s.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// The source pane's sideways scroll, and each line's length and rows.
const sourceFacts = () => s.page.evaluate(() => {
  const view = document.getElementById('source-view');
  const row = parseFloat(getComputedStyle(view.querySelector('.line')).lineHeight);
  return {
    scrolls: view.scrollWidth > view.clientWidth,
    lines: [...view.querySelectorAll('.line')].map((l) => ({
      length: l.textContent.length, rows: Math.round(l.getBoundingClientRect().height / row),
      marker: getComputedStyle(l).backgroundImage.includes('svg'),
    })),
  };
});

const terminalFacts = () => s.page.evaluate(() => {
  const pane = document.querySelector('.console');
  return { font: window.kurzus.terminal.options.fontSize, cols: window.kurzus.terminal.cols,
           pans: pane.scrollWidth > pane.clientWidth,
           pageScrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth };
});

for (const [width, height] of [[1366, 768], [1920, 1080]]) {
  test(`at ${width}×${height} the course's lines show whole, and a longer one wraps with a marker`, async () => {
    for (const name of ['farpoints', 'cplxptr', 'aruk']) {
      await openAt(width, height, name);
      const { scrolls, lines } = await sourceFacts();
      assert.equal(scrolls, false, `${name} scrolls sideways`);
      assert.deepEqual(lines.filter((l) => l.length <= 80 && l.rows !== 1), [], `${name}: a line of 80 wraps`);
      assert.ok(lines.every((l) => l.marker));
      // At 1366 px aruk's longest line (87) does not fit and wraps once;
      // its other longer one (a column or two over 80) fits or wraps as the
      // browser's scrollbars leave room.
      if (name === 'aruk' && width === 1366) {
        const longer = lines.filter((l) => l.length > 80);
        assert.equal(longer.length, 2);
        assert.ok(longer.every((l) => l.rows <= 2));
        assert.equal(longer.find((l) => l.length === 87)?.rows, 2);
      }
      const terminal = await terminalFacts();
      assert.equal(terminal.cols, 80);
      assert.ok(terminal.font >= 11 && terminal.font <= 14, `font ${terminal.font}`);
      assert.equal(terminal.pans, false);
      assert.equal(terminal.pageScrolls, false);
    }
    await s.screenshot(`layout-${width}`);
  });
}

test('on a phone the terminal keeps 80 columns at 11 px and pans inside its box', async () => {
  await openAt(390, 844, 'cplxrec');
  // A file's row in the files panel fits too.
  await s.page.click('#file-sample');
  await s.page.waitForSelector('#file-list li[data-name="vonat.txt"]');
  assert.deepEqual(await terminalFacts(), { font: 11, cols: 80, pans: true, pageScrolls: false });
  assert.equal((await sourceFacts()).scrolls, false);
  await s.screenshot('layout-390');
});

test('once a program is chosen the list folds into a menu that opens again', async () => {
  await openAt(1366, 768, 'cplxrec');
  const listShown = () => s.page.$eval('#programs', (e) => getComputedStyle(e).display !== 'none');
  assert.equal(await listShown(), false);
  await s.page.click('#programs-menu');
  assert.equal(await listShown(), true);
  assert.equal(await s.page.$eval('#programs-menu', (e) => e.getAttribute('aria-expanded')), 'true');
  await s.page.keyboard.press('Escape');
  assert.equal(await listShown(), false);
  await s.page.click('#programs-menu');
  await s.page.click('nav a[data-name="calc"]');
  await s.page.waitForFunction(() => document.getElementById('program-name').textContent === 'calc');
  assert.equal(await listShown(), false);
});

test('the divider moves the boundary, by mouse and by key, and the page remembers it', async () => {
  await openAt(1366, 768, 'cplxrec');
  const sourceWidth = () => s.page.$eval('.source', (e) => Math.round(e.getBoundingClientRect().width));
  const before = await sourceWidth();
  const box = await (await s.page.$('#divider')).boundingBox();
  await s.page.mouse.move(box.x + box.width / 2, box.y + 40);
  await s.page.mouse.down();
  await s.page.mouse.move(box.x + box.width / 2 - 200, box.y + 40, { steps: 5 });
  await s.page.mouse.up();
  const dragged = await sourceWidth();
  assert.ok(Math.abs(before - 200 - dragged) <= 3, `${before} -> ${dragged}`);
  // The terminal's font grows with its wider pane.
  assert.equal((await terminalFacts()).font, 14);
  await s.reload();
  await s.page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  assert.equal(await sourceWidth(), dragged);
  await s.page.focus('#divider');
  await s.page.keyboard.press('ArrowRight');
  assert.ok(await sourceWidth() > dragged);
  await s.page.evaluate(() => localStorage.removeItem('kurzus.split'));
});
