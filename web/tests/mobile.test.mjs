// The page on a phone or a tablet, in Chromium's mobile emulation with touch:
// the source, the console and the examples are tabs; the terminal keeps its
// 80 columns and pans inside its own box to follow the cursor, which stays
// above the on-screen keyboard; a tap on the console opens the keyboard, and
// text comes in as a phone's keyboard gives it: inserted and composed text
// (the DevTools protocol's IME input), Enter and Backspace.
// Chromium only (web/CMakeLists.txt registers no Firefox run): WebDriver
// BiDi, which drives Firefox, has no mobile emulation with touch events and
// no IME input; its keyboard actions are a desktop keyboard's keys, which
// the console test already types in both browsers.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { PageSession } from './harness.mjs';

const SIZES = [[390, 844], [844, 390]];

let s;
let input;  // a DevTools session for the keyboard's input
before(async () => {
  s = await PageSession.open({ fixtures: { echo: 'echo.mjs' } });
  input = await s.page.createCDPSession();
});
after(async () => s?.close());

async function openPhone([width, height], name) {
  await s.page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await s.goto(name);
  await s.reload();
}

const frame = () => s.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Waits until the terminal's box meets the condition, or gives up after a
// while and leaves the judgement to the assertion that follows.
async function settle(condition) {
  await s.page.waitForFunction(`(${condition})(document.querySelector('.console'))`, { timeout: 10000 })
    .catch(() => {});
  await frame();
}

async function tap(selector) {
  const box = await (await s.page.$(selector)).boundingBox();
  await s.page.touchscreen.tap(box.x + Math.min(box.width / 2, 100), box.y + Math.min(box.height / 2, 60));
}

// The keyboard of a phone: text committed at once, text composed first (a
// letter made with a dead key), and the keys it sends as keys.
const insert = (text) => input.send('Input.insertText', { text });
async function compose(pieces) {
  for (const text of pieces.slice(0, -1))
    await input.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await insert(pieces.at(-1));
  // The terminal takes a composed letter a task after the browser's events.
  await s.page.evaluate(() => new Promise((r) => setTimeout(r)));
}
async function key(name, code) {
  for (const type of ['rawKeyDown', 'keyUp'])
    await input.send('Input.dispatchKeyEvent', { type, key: name, code: name, windowsVirtualKeyCode: code });
}
const enter = () => key('Enter', 13);
const backspace = () => key('Backspace', 8);

// What a reader sees: the tab bar, the panes shown, sideways scrolling.
const sight = () => s.page.evaluate(() => {
  const shown = (selector) => document.querySelector(selector).getClientRects().length > 0;
  const tabs = [...document.querySelectorAll('#view-tabs button')].filter((b) => !b.hidden);
  return {
    tabs: tabs.map((b) => b.textContent),
    selected: tabs.filter((b) => b.getAttribute('aria-selected') === 'true').map((b) => b.dataset.view),
    shown: ['#source-view', '#terminal', '#examples-view'].filter(shown),
    pageScrolls: document.documentElement.scrollWidth > window.innerWidth,
  };
});

// The cursor's cell and the parts of the screen that show it: the terminal's
// box, and the visual viewport (what the on-screen keyboard leaves).
const cursorPlace = () => s.page.evaluate(() => {
  const term = window.kurzus.terminal;
  const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
  const box = document.querySelector('.console');
  const frame = box.getBoundingClientRect();
  const width = screen.width / term.cols;
  const height = screen.height / term.rows;
  const left = screen.left + term.buffer.active.cursorX * width;
  const top = screen.top + term.buffer.active.cursorY * height;
  const view = window.visualViewport;
  return {
    inBox: left >= frame.left && left + width <= frame.left + box.clientWidth,
    inView: top >= view.offsetTop && top + height <= view.offsetTop + view.height,
    panned: box.scrollLeft,
    focused: document.activeElement === term.textarea,
  };
});

for (const size of SIZES) {
  test(`at ${size.join('×')} the source, the console and the examples are tabs`, async () => {
    await openPhone(size, 'cplxrec');
    await s.waitForScreen(':');
    assert.deepEqual(await sight(), { tabs: ['Forrás', 'Konzol', 'Példák'], selected: ['console'],
                                      shown: ['#terminal'], pageScrolls: false });
    await s.screenshot(`mobile-${size.join('x')}`);
    await tap('#view-tabs [data-view="source"]');
    await s.page.waitForSelector('#source-view .line');
    assert.deepEqual(await sight(), { tabs: ['Forrás', 'Konzol', 'Példák'], selected: ['source'],
                                      shown: ['#source-view'], pageScrolls: false });
    assert.equal(new URL(s.page.url()).hash, '#cplxrec/source');
    await tap('#language');
    await tap('#view-tabs [data-view="examples"]');
    await s.page.waitForSelector('#examples-view .example');
    assert.deepEqual(await sight(), { tabs: ['Source', 'Console', 'Examples'], selected: ['examples'],
                                      shown: ['#examples-view'], pageScrolls: false });
    await s.screenshot(`mobile-${size.join('x')}-examples`);
    await tap('#language');
    await tap('#view-tabs [data-view="console"]');
    assert.deepEqual((await sight()).shown, ['#terminal']);
    assert.equal(new URL(s.page.url()).hash, '#cplxrec/console');
  });
}

test('a program without examples has no examples tab', async () => {
  await openPhone(SIZES[0], 'echo');
  assert.deepEqual((await sight()).tabs, ['Forrás', 'Konzol']);
});

test('a tap opens the keyboard, and cplxrec runs to its end on inserted text and Enter', async () => {
  await openPhone(SIZES[0], 'cplxrec');
  await s.waitForScreen('valós része   :');
  await tap('#terminal');
  assert.equal((await cursorPlace()).focused, true);
  for (const answer of ['1', '2', '3', '4']) {
    await insert(answer);
    await enter();
  }
  const text = await s.waitForScreen('Az osztás eredménye:');
  assert.match(text, /\nAz összeadás eredménye: *\n\(   1\.0\+   2\.0i\) \+\(   3\.0\+   4\.0i\) = \(   4\.0\+   6\.0i\)\n/);
  await s.screenshot('mobile-390x844-cplxrec');
  await enter();
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
});

test('a letter composed on the keyboard reaches the program, and Backspace takes one back', async () => {
  await openPhone(SIZES[0], 'kozepre');
  await s.waitForScreen('Szöveg:');
  await tap('#terminal');
  await insert('kört');
  await compose(['´', 'é']);
  await compose(['´', 'é']);
  assert.match(await s.screen(), /Szöveg: körtéé$/);
  await backspace();
  await enter();
  // kozepre centres its text: five letters start in column 38.
  assert.match(await s.waitForScreen(`\n${' '.repeat(37)}körté`), new RegExp(`\n {37}körté\n?$`));
});

for (const size of SIZES) {
  test(`at ${size.join('×')} the terminal's box follows the cursor, above the keyboard`, async () => {
    await openPhone(size, 'echo');
    await s.waitForScreen('Line:');
    await tap('#terminal');
    // The on-screen keyboard takes the lower half of the screen.
    await s.page.setViewport({ width: size[0], height: size[1] / 2, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await frame();
    assert.deepEqual(await cursorPlace(), { inBox: true, inView: true, panned: 0, focused: true });
    await insert('x'.repeat(70));
    // The terminal draws the echo and its box pans in later frames; how many
    // depends on the machine's load, so wait for the result.
    await s.waitForScreen('x'.repeat(70));
    if (size[0] < 800) await settle((box) => box.scrollLeft > 0);
    const far = await cursorPlace();
    assert.equal(far.inBox && far.inView, true);
    assert.ok(size[0] > 800 || far.panned > 0, 'a phone upright pans to column 76');
    for (let i = 0; i < 3; i++) await enter();
    await s.waitForScreen((t) => t.endsWith('got 0d 0a\nLine:'), 'the third line');
    await settle((box) => box.scrollLeft === 0);
    assert.deepEqual(await cursorPlace(), { inBox: true, inView: true, panned: 0, focused: true });
    assert.equal((await sight()).pageScrolls, false);
  });
}

test('a sideways swipe on the terminal pans its box, not the page', async () => {
  await openPhone(SIZES[0], 'cplxrec');
  await s.waitForScreen(':');
  const box = await (await s.page.$('#terminal')).boundingBox();
  const y = box.y + box.height / 2;
  await input.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 300, y }] });
  for (let x = 280; x >= 100; x -= 20)
    await input.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
  await input.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await s.page.waitForFunction(() => document.querySelector('.console').scrollLeft > 0);
  assert.equal((await sight()).pageScrolls, false);
  assert.equal(await s.page.evaluate(() => window.scrollX), 0);
});

test('the page reported no errors on the way', () => {
  assert.deepEqual(s.errors.map(String), []);
  assert.deepEqual(s.consoleErrors, []);
});
