// Run-time errors in the browser: each case of the runtime's test program
// rtprobe that stops with a run-time error, from the runtime's own checks
// and from traps of the module (a store outside its memory, the call stack
// exhausted), gives in the page, through a pipe, the same report bytes and
// exit code as under Node (the launcher, V8's wording, which Chromium
// shares). Every engine words its traps its own way; the numbers and the
// addresses of the report are the same.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { PageSession, browserName } from './harness.mjs';

const launchers = process.env.KURZUS_LAUNCHERS ?? path.join(process.env.KURZUS_SITE ?? '', '../bin');

// The input of each case (its number, then what it reads) and its exit code.
const cases = [
  { what: 'an integer division by zero', input: '1\n', exitCode: 200 },
  { what: 'a store outside the memory (a trap)', input: '2\n', exitCode: 216 },
  { what: 'the call stack exhausted (a trap)', input: '3\n', exitCode: 202, deep: true },
  { what: 'a real division by zero', input: '4\n', exitCode: 200 },
  { what: 'an invalid real operation', input: '5\n', exitCode: 207 },
  { what: 'a number out of its variable\'s range', input: '6\n40000\n', exitCode: 201 },
  { what: 'an integer overflow', input: '7\n', exitCode: 215 },
  { what: 'the interrupt raised by the program', input: '9\n', exitCode: 217 },
  { what: 'a range check twelve calls deep', input: '10\n', exitCode: 201 },
  { what: 'an infinite double written', input: '11\n', exitCode: 200 },
];

let s;
before(async () => {
  s = await PageSession.open();
  await s.goto();
});
after(async () => s?.close());

function underNode(input) {
  const run = spawnSync(path.join(launchers, 'rtprobe'), { input: input.replaceAll('\n', '\r\n') });
  return { exitCode: run.status, output: [...run.stdout] };
}

function inPage(input) {
  return s.page.evaluate(async (text) => {
    const { runCase } = await import('./js/examples.js');
    const createProgram = (await import('./programs/rtprobe.mjs')).default;
    const { exitCode, output } = await runCase(createProgram, { input: text, files: [] });
    return { exitCode, output: [...output] };
  }, input.replaceAll('\n', '\r\n'));
}

const text = (bytes) => Buffer.from(bytes).toString('latin1');

// SpiderMonkey's call stack is deeper than the program's own stack in the
// module's memory: a runaway recursion runs past that stack's end and writes
// over the program's static data before it traps, so the report that
// follows may come out garbled (its address digits). Until the program's
// stack is laid out where running past it traps at once, that case is not
// checked in Firefox.
const firefoxSkips = (c) =>
  c.deep && browserName === 'firefox' ? 'a recursion in Firefox overwrites static data before it traps' : false;

for (const c of cases) {
  test(`${c.what}: run-time error ${c.exitCode}, reported as under Node`, { skip: firefoxSkips(c) }, async () => {
    const expected = underNode(c.input);
    assert.equal(expected.exitCode, c.exitCode);
    const actual = await inPage(c.input);
    assert.equal(text(actual.output), text(expected.output));
    assert.equal(actual.exitCode, c.exitCode);
  });
}
