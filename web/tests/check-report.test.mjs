// A teacher's class check (kurzus-check --each, the build machine's checker)
// of three submissions, one of them printing markup and control bytes: its
// report.html, opened in the headless browser, shows every byte as text, runs
// no script, and is saved as a screenshot.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { artifacts, browserName, launchBrowser } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const zoo = path.join(here, '../../checker/zoo');

// A class folder every user may read: the superuser's checker runs the
// submissions as an ordinary user.
function makeClass() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kurzus-class-'));
  fs.chmodSync(root, 0o755);
  const entries = {
    'anna': path.join(zoo, 'hostile/nasty_bytes.sh'),
    'bela': path.join(zoo, 'faulty/killed.sh'),
  };
  for (const [name, script] of Object.entries(entries)) {
    fs.mkdirSync(path.join(root, 'class', name), { recursive: true });
    fs.copyFileSync(script, path.join(root, 'class', name, 'main.sh'));
    fs.writeFileSync(path.join(root, 'class', name, 'run'), 'bash main.sh\n');
  }
  fs.mkdirSync(path.join(root, 'class', 'cecil'));
  fs.writeFileSync(path.join(root, 'class', 'cecil', 'cplxrec.cpp'), 'int main() {}\n');
  for (const dir of ['class', 'class/anna', 'class/bela', 'class/cecil'])
    fs.chmodSync(path.join(root, dir), 0o755);
  return root;
}

test('a class report shows what the submissions printed as text and runs no script', async () => {
  const check = process.env.KURZUS_CHECK;
  assert.ok(check, 'KURZUS_CHECK names the checker');
  const root = makeClass();
  try {
    const run = spawnSync(check, ['--lang', 'hu', '--timeout', '2', '--each', 'class', 'cplxrec'],
                          { cwd: root, encoding: 'utf8' });
    assert.equal(run.status, 1, run.stdout + run.stderr);
    assert.match(run.stdout, /\nanna +0\/14\n/);
    assert.match(run.stdout, /\ncecil +- +nincs futtatható fájl/);

    fs.mkdirSync(artifacts, { recursive: true });
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `kurzus-${browserName}-`));
    const browser = await launchBrowser(profile, profile);
    try {
      const page = await browser.newPage();
      const dialogs = [];
      page.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });
      await page.setViewport({ width: 1000, height: 900 });
      await page.goto(pathToFileURL(path.join(root, 'report.html')).href);
      const facts = await page.evaluate(() => ({
        scripts: document.querySelectorAll('script').length,
        policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
        text: document.body.innerText,
        lang: document.documentElement.lang,
      }));
      assert.equal(facts.scripts, 0);
      assert.equal(dialogs.length, 0);
      assert.match(facts.policy, /default-src 'none'/);
      assert.equal(facts.lang, 'hu');
      assert.ok(facts.text.includes('<script>alert(1)</script>'), 'the markup shows as text');
      assert.ok(facts.text.includes('␛[2J'), 'ESC shows as its symbol');
      await page.screenshot({ path: path.join(artifacts, `class-report.${browserName}.png`), fullPage: true });
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});
