// The course programs in the page, each check ending with a screenshot in the
// test artifacts: cplxrec with its example input, aruk writing aruk.txt,
// a Ctrl+C stop, accented input into lettercount, and diskmenu's hdd.TXT
// kept across a reload; and all that without an error in the page's console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { PageSession, cp852 } from './harness.mjs';

let s;
before(async () => { s = await PageSession.open(); });
after(async () => s?.close());

// Opens program NAME from the list, as a user does, and waits for its first output.
async function choose(name, firstOutput) {
  await s.goto();
  await s.page.click(`nav a[data-name="${name}"]`);
  return s.waitForScreen(firstOutput);
}

test('cplxrec with the example input shows the example on the terminal', async () => {
  await choose('cplxrec', 'valós része');
  await s.type('1\r2\r3\r4\r');
  await s.waitForScreen('Az osztás eredménye');
  await s.type('\r');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  await s.screenshot('cplxrec');
  assert.equal(await s.screen(), [
    '',
    '1. komplex szám valós része   : 1',
    '                képzetes része: 2',
    '',
    '2. komplex szám valós része   : 3',
    '                képzetes része: 4',
    '',
    'Műveletek',
    'Az összeadás eredménye:',
    '(   1.0+   2.0i) +(   3.0+   4.0i) = (   4.0+   6.0i)',
    'A kivonás eredménye:',
    '(   1.0+   2.0i) -(   3.0+   4.0i) = (  -2.0+  -2.0i)',
    'A szorzás eredménye:',
    '(   1.0+   2.0i) *(   3.0+   4.0i) = (  -5.0+  10.0i)',
    'Az osztás eredménye:',
    '(   1.0+   2.0i) /(   3.0+   4.0i) = (   0.4+   0.1i)',
    '',
    '',
    '── kilépési kód: 0 · Enter: újraindítás ──',
  ].join('\n'));
});

test('aruk with two items writes aruk.txt, which the files panel shows byte for byte', async () => {
  await choose('aruk', 'Az áruk száma:');
  await s.type('2\rcsavar\r5\r120.5\ranya\r12\r3.25\r');
  await s.waitForScreen('legdrágább: 120.50');
  await s.type('\r');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  const expected = '   5      120.50     csavar\r\n  12        3.25       anya\r\n';
  assert.deepEqual((await s.storedFiles()).get('aruk.txt'), await cp852(expected));
  const row = await s.page.waitForSelector('#file-list li[data-name="aruk.txt"]');
  assert.equal(await row.$eval('.file-size', (e) => e.textContent), `${expected.length} bájt`);
  await s.page.click('#file-list li[data-name="aruk.txt"] .file-name');
  assert.equal(await s.page.$eval('#file-text', (e) => e.value), expected.replaceAll('\r\n', '\n'));
  await s.screenshot('aruk');
});

test('Ctrl+C stops a program waiting for input with run-time error 217', async () => {
  await choose('cplxrec', 'valós része');
  await s.type('12');
  await s.control('c');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 217');
  const text = await s.screen();
  assert.match(text, /valós része {3}: 12\^C\nRuntime error 217 at \$[0-9A-F]{8}\n( {2}\$[0-9A-F]{8}\n)+/);
  await s.screenshot('ctrl-c');
});

test('accented letters typed into lettercount reach it as code page 852', async () => {
  await choose('lettercount', 'Szöveg:');
  await s.type('Úton egy őz a fán\r');
  await s.type('\r');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  assert.match(await s.screen(), new RegExp([
    'Szöveg: Úton egy őz a fán', 'a betűk száma: 1', 'e betűk száma: 1',
    'o betűk száma: 1', 'u betűk száma: 0'].join('\n')));
  await s.screenshot('lettercount');
});

test('hdd.TXT written by diskmenu is still there after a reload', async () => {
  await choose('diskmenu', 'Menü:');
  await s.type('1\r2\rHD01\r80\rSSD-2000\r512\r\r4\r\r');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
  await s.reload();
  await s.page.waitForSelector('#file-list li[data-name="hdd.TXT"]');
  assert.deepEqual((await s.storedFiles()).get('hdd.TXT'), await cp852('  80 HD01\r\n 512 SSD-2000\r\n'));
  // The run the reload starts reads it.
  await s.waitForScreen('Menü:');
  await s.type('2\r');
  await s.waitForScreen('  SSD-2000       512');
  await s.screenshot('diskmenu-reload');
});

test('railstat reads the sample vonat.txt that one click loads', async () => {
  await s.goto();
  await s.page.click('#file-sample');
  await s.page.waitForSelector('#file-list li[data-name="vonat.txt"]');
  await s.page.click('nav a[data-name="railstat"]');
  const text = await s.waitForScreen('Vonatok száma');
  assert.match(text, /\n {7}120 {4}1500\.5 {3}1 {10}IC512\n/);
  assert.match(text, /\n {7}140 {4}2100\.0 {3}2 {9}Kálmán\n/);
  assert.match(text, /Átlagsebesség {3}: 120\.00\nHálókocsik száma: 2\nLegdrágább jegy : 2890\.00\nVonatok száma {3}: 5/);
  await s.type('\r');
  assert.equal(await s.waitForEnd(), 'Véget ért, kilépési kód: 0');
});

test('the page logged no errors to its console on the way', () => {
  assert.deepEqual(s.consoleErrors, []);
  assert.deepEqual(s.errors.map(String), []);
});
