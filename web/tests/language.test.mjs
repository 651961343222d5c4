// The page's own text: Hungarian by default, English at a switch that the
// page remembers; program output is never translated.
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { PageSession, site } from './harness.mjs';

let s;
before(async () => { s = await PageSession.open(); });
after(async () => s?.close());

// What a reader sees first: the document's language, a few of the page's
// texts, and one chapter heading and description from the program list.
const firstSight = () => s.page.evaluate(() => ({
  lang: document.documentElement.lang,
  runAgain: document.getElementById('run-again').textContent,
  files: document.querySelector('#files h2').textContent,
  hint: document.querySelector('#files .hint').textContent,
  keys: document.querySelector('.keys').textContent,
  lastChapter: [...document.querySelectorAll('#programs h2')].at(-1).textContent,
  aruk: document.querySelector('#programs a[data-name="aruk"] span').textContent,
  switchTo: document.getElementById('language').textContent,
}));

test('every message exists in both languages', async () => {
  const { testing } = await import(pathToFileURL(path.join(site, 'js/messages.js')).href);
  const { hu, en } = testing.tables;
  assert.deepEqual(Object.keys(hu).sort(), Object.keys(en).sort());
  for (const key of Object.keys(hu)) assert.equal(typeof hu[key], typeof en[key], key);
});

test('the page is Hungarian, with accents, until English is chosen', async () => {
  await s.goto();
  assert.deepEqual(await firstSight(), {
    lang: 'hu',
    runAgain: 'Újraindítás',
    files: 'Adatfájlok',
    hint: 'A programok ezeket a fájlokat olvassák és írják; ebben a böngészőben maradnak.',
    keys: 'Enter: a sor elküldése · Fel/Le: korábbi sorok · Ctrl+C: leállítás · ' +
          'Ctrl+D vagy Ctrl+Z Enter: a bemenet vége · Tab: kilépés a terminálból',
    lastChapter: '12. Adatfájlok',
    aruk: 'árukészlet szövegfájlba írva és összesítve',
    switchTo: 'English',
  });
  assert.equal(await s.page.title(), 'Kurzus — a tanfolyam programjai');
});

test('the English switch translates a running program\'s page, and a reload keeps it', async () => {
  await s.goto('cplxrec');
  await s.waitForScreen('valós része');
  assert.equal(await s.status(), 'cplxrec fut');
  await s.page.click('#language');
  assert.equal(await s.status(), 'Running cplxrec');
  assert.equal(await s.page.$eval('#program-about', (e) => e.textContent),
               'complex-number calculator with records');
  await s.reload();
  const english = await firstSight();
  assert.equal(english.lang, 'en');
  assert.equal(english.runAgain, 'Run again');
  assert.equal(english.lastChapter, '12. Data files');
  assert.equal(english.aruk, 'goods inventory written to a text file and summed up');
  assert.equal(english.switchTo, 'Magyar');
  // The program's own text stays as it is.
  await s.waitForScreen('1. komplex szám valós része');
  await s.page.click('#language');
  await s.reload();
  assert.equal((await firstSight()).lang, 'hu');
});

test('a run\'s end line and the data files are in the page\'s language', async () => {
  await s.goto('railstat');
  await s.waitForScreen('Runtime error 2');
  assert.match(await s.waitForEnd(), /^Véget ért, kilépési kód: 2$/);
  await s.waitForScreen('── kilépési kód: 2 · Enter: újraindítás ──');
  assert.equal(await s.page.$eval('#program-about', (e) => e.textContent),
               'vonatmenetrend-statisztika — adatfájlok: vonat.txt (csak olvassa)');
  await s.page.click('#file-sample');
  const row = await s.page.waitForSelector('#file-list li[data-name="vonat.txt"]');
  assert.match(await row.$eval('.file-size', (e) => e.textContent), /^\d+ bájt$/);
  assert.equal(await s.page.$eval('#file-message', (e) => e.textContent), 'A minta vonat.txt betöltve.');
  await s.screenshot('language-hu');
});
