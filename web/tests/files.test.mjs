// The files panel and the browser's storage, with the stand-in program that
// writes a data file on "save NAME TEXT": files a run writes reach the next
// run and survive a reload; the panel edits (keeping CR LF), uploads,
// downloads and deletes them; one click loads the sample vonat.txt.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { cp852, openEchoSession } from './harness.mjs';

let s;
before(async () => {
  s = await openEchoSession();
});
after(async () => s?.close());

const stored = async (name) => (await s.storedFiles()).get(name);
const rowOf = (name) => `#file-list li[data-name="${name}"]`;

async function runAndEnd(lines) {
  await s.type(lines);
  await s.control('d');
  await s.waitForEnd();
}

test('a file a run writes is listed, survives a reload and reaches the next run', async () => {
  await runAndEnd('save notes.txt hello\r');
  await s.page.waitForSelector(rowOf('notes.txt'));
  await s.reload();
  await s.page.waitForSelector(rowOf('notes.txt'));
  assert.deepEqual(await stored('notes.txt'), [...Buffer.from('hello')]);
  // The stand-in keeps the files it is given, so the next run hands it back.
  await s.goto('echo');
  await runAndEnd('save other.txt x\r');
  assert.deepEqual([...(await s.storedFiles()).keys()].sort(), ['notes.txt', 'other.txt']);
});

test('an edited file is saved with CR LF line ends and code page 852 letters', async () => {
  await s.page.click(`${rowOf('notes.txt')} .file-name`);
  await s.page.$eval('#file-text', (e) => { e.value = ''; });
  await s.page.type('#file-text', 'első sor\nmásodik sor\nvége');
  await s.page.click('#file-save');
  await s.page.waitForFunction(() => /elmentve/.test(document.getElementById('file-message').textContent));
  assert.deepEqual(await stored('notes.txt'), await cp852('első sor\r\nmásodik sor\r\nvége'));
});

test('a letter code page 852 lacks is named, and the file is left as it was', async () => {
  const before = await stored('notes.txt');
  await s.page.click(`${rowOf('notes.txt')} .file-name`);
  await s.page.type('#file-text', ' 5 €');
  await s.page.click('#file-save');
  assert.equal(await s.page.$eval('#file-message', (e) => e.textContent),
               'notes.txt mentése nem sikerült: a(z) „€” karakter nincs meg a 852-es kódlapon.');
  assert.deepEqual(await stored('notes.txt'), before);
});

test('the sample vonat.txt loads with one click', async () => {
  await s.page.click('#file-sample');
  await s.page.waitForSelector(rowOf('vonat.txt'));
  const bytes = await stored('vonat.txt');
  const text = Buffer.from(bytes).toString('latin1');
  assert.match(text, /^(\d+ [\d.]+ \d+ [^\r\n]+\r\n)+$/);
  assert.ok(bytes.includes(0xA0), 'the sample has an accented letter (á, A0 in code page 852)');
});

test('upload stores a file byte for byte, download gives the same bytes back', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kurzus-upload-'));
  const bytes = Buffer.from([0x01, 0x00, 0xff, 0x7f, 0x0d, 0x0a, 0x1a]);
  fs.writeFileSync(path.join(dir, 'szamok.dat'), bytes);
  const input = await s.page.$('#file-upload');
  await input.uploadFile(path.join(dir, 'szamok.dat'));
  await s.page.waitForSelector(rowOf('szamok.dat'));
  assert.deepEqual(await stored('szamok.dat'), [...bytes]);
  // A binary file is shown as bytes and cannot be edited.
  await s.page.click(`${rowOf('szamok.dat')} .file-name`);
  assert.equal(await s.page.$eval('#file-text', (e) => e.readOnly), true);
  assert.match(await s.page.$eval('#file-text', (e) => e.value), /^000000 {2}01 00 ff 7f 0d 0a 1a$/);

  const click = () => s.page.click(`${rowOf('szamok.dat')} button[title$="letöltése"]`);
  assert.deepEqual(await s.download(click, 'szamok.dat'), bytes);
  fs.rmSync(dir, { recursive: true, force: true });
  await s.screenshot('files-panel');
});

test('delete asks first and removes the file', async () => {
  s.page.once('dialog', (dialog) => dialog.accept());
  await s.page.click(`${rowOf('other.txt')} button[title$="törlése"]`);
  await s.page.waitForSelector(rowOf('other.txt'), { hidden: true });
  assert.equal(await stored('other.txt'), undefined);
});
