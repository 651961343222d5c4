// The page's console with a stand-in program that answers every line with
// the bytes it received: line editing, CR LF, code page 852 input, the end
// of input, Ctrl+C, and a module that fails.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openEchoSession } from './harness.mjs';

let s;
before(async () => {
  s = await openEchoSession();
});
after(async () => s?.close());

const lastLines = async (n) => (await s.screen()).split('\n').slice(-n).join('\n');

async function runAgain() {
  await s.press('Enter');
  await s.waitForScreen((t) => t === 'Line:', 'a fresh run');
}

test('an edited line reaches the program whole, with CR LF', async () => {
  // "abd", Left, "c" -> "abcd"; Home, Delete -> "bcd"; End, Backspace -> "bc";
  // Home, Right, "x" -> "bxc".
  await s.type('abd');
  await s.press('ArrowLeft');
  await s.type('c');
  await s.press('Home', 'Delete', 'End', 'Backspace', 'Home', 'ArrowRight');
  await s.type('x\r');
  await s.waitForScreen('got 62 78 63 0d 0a');
  assert.equal(await lastLines(3), 'Line: bxc\ngot 62 78 63 0d 0a\nLine:');
});

test('Up and Down bring back earlier lines of the run', async () => {
  await s.type('one\r');
  await s.type('two\r');
  await s.waitForScreen('got 74 77 6f 0d 0a');
  await s.press('ArrowUp', 'ArrowUp', 'ArrowDown');
  await s.type('!\r');
  await s.waitForScreen('got 74 77 6f 21 0d 0a');
});

test('accented letters are sent as code page 852 bytes, in pieces the program asks for', async () => {
  // ő = 8B, ű = FB, Á = B5; the line is longer than one read of 8 bytes.
  await s.type('őrűlt Árvíztűrő\r');
  const text = await s.waitForScreen('got 8b 72 fb 6c 74 20 b5 72 76 a1 7a 74 fb 72 8b 0d 0a');
  assert.match(text, /Line: őrűlt Árvíztűrő\n/);
});

test('a line longer than the terminal is wide is edited in place', async () => {
  const long = 'x'.repeat(100);
  await s.type(long);
  await s.press('Home', 'Delete');
  await s.type('y\r');
  await s.waitForScreen(`got 79 ${'78 '.repeat(99)}0d 0a`);
  assert.match(await s.screen(), new RegExp(`\nLine: yx{99}\ngot`));
});

test('Ctrl+Z then Enter ends the input; Enter starts the next run', async () => {
  await s.type('ab');
  await s.control('z');
  await s.type('\r');
  await s.waitForScreen('end of input after 2 bytes');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  assert.match(await s.screen(), /Line: ab\^Z\nend of input after 2 bytes\n/);
  await runAgain();
});

test('Ctrl+D on an empty line ends the input', async () => {
  await s.type('x');
  await s.press('Home');
  await s.control('d');  // deletes the x
  await s.control('d');
  await s.waitForScreen('Line:\nend of input after 0 bytes');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  await runAgain();
});

test('Ctrl+C answers the waiting read with null and the program stops', async () => {
  await s.type('half a line');
  await s.control('c');
  await s.waitForScreen('Runtime error 217');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 217');
  assert.match(await s.screen(), /Line: half a line\^C\n\nRuntime error 217/);
  await s.screenshot('console-ctrl-c');
  await runAgain();
});

test('a module that fails leaves the terminal usable and the program can run again', async () => {
  await s.type('fail\r');
  const status = await s.waitForEnd();
  assert.equal(status, 'Hiba — lásd a terminált');
  assert.match(await s.screen(), /a lap nem tudta futtatni: the module failed/);
  await runAgain();
  await s.type('ok\r');
  await s.waitForScreen('got 6f 6b 0d 0a');
});

test('Tab leaves the terminal, so the keyboard alone moves through the page', async () => {
  await s.page.focus('#terminal textarea');
  await s.page.keyboard.press('Tab');
  assert.equal(await s.page.evaluate(() => document.activeElement.closest('#terminal')), null);
  await s.page.keyboard.down('Shift');
  await s.page.keyboard.press('Tab');
  await s.page.keyboard.up('Shift');
  assert.equal(await s.page.evaluate(() => document.activeElement.closest('#terminal') !== null), true);
});
