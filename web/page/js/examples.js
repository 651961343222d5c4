// The Examples tab: a program's transcript cases (examples/NAME.json, which
// the transcript tool exports when the site is built), each shown with its
// input, expected output and files, and run on request in a fresh run of
// its own, with its files in a scratch folder. What came out is compared
// strictly by the transcript runner's own matcher, compiled to WebAssembly
// (casematch.mjs), as ./test compares it on a terminal.
import { encode } from './cp852.js';
import { element } from './dom.js';
import { language, t } from './messages.js';

let matcher = null;

function loadMatcher() {
  matcher ??= import('./casematch.mjs').then((m) => m.default());
  return matcher;
}

// Whether BYTES are what the expected body LINES stand for: null when they
// are, otherwise the description of the first difference.
export async function compare(lines, bytes) {
  const m = await loadMatcher();
  const text = new TextEncoder().encode(lines.map((line) => `${line}\n`).join(''));
  const buffer = m._malloc(text.length + bytes.length + 1);
  try {
    m.HEAPU8.set(text, buffer);
    m.HEAPU8.set(bytes, buffer + text.length);
    const ok = m._casematch_compare(buffer, text.length, buffer + text.length, bytes.length);
    return ok ? null : m.UTF8ToString(m._casematch_report());
  } finally {
    m._free(buffer);
  }
}

// Why the page cannot run case C; null when it can. A run in the page is
// a run through a pipe, with no heap limit and no file permissions.
export function whyNotRunnable(c) {
  if (c.files.some((f) => f.mode !== null)) return t('fileModes');
  if (!c.modes.includes('pipe')) return t('terminalOnly');
  if (c.heapLimit > 0) return t('heapLimit');
  if (c.tied) return t('tied', c.tied);
  if (c.notPossible.length > 0) return t('notPossible', c.notPossible[0].condition, c.notPossible[0].reason);
  return null;
}

export function caseTitle(c) { return language() === 'hu' && c.titleHu ? c.titleHu : c.name; }

function joined(pieces) {
  const all = new Uint8Array(pieces.reduce((n, piece) => n + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

// Runs case C on PROGRAM's module (created by createProgram) as a pipe
// would: all of its input at once, then the end of input. Resolves to the
// exit code, the standard output and the files afterwards.
export function runCase(createProgram, c) {
  return new Promise((resolve, reject) => {
    let input = encode(c.input);
    const output = [];
    const files = new Map(c.files.map((f) => [f.name, encode(f.text)]));
    const kurzus = {
      read: (max) => {
        const piece = input.subarray(0, max);
        input = input.subarray(piece.length);
        return Promise.resolve(piece);
      },
      write: (fd, bytes) => { if (fd === 1) output.push(bytes.slice()); },
      isConsole: () => false,
      files,
      onExit: ({ exitCode, files: after }) => resolve({ exitCode, output: joined(output), files: after }),
    };
    Promise.resolve(createProgram({ kurzus })).catch(reject);
  });
}

// The first way OUTCOME differs from what case C expects, as
// { what, report }; null when it is exactly as expected.
export async function firstDifference(c, outcome) {
  const output = await compare(c.output.pipe, outcome.output);
  if (output) return { what: t('outputDiffers'), report: output };
  if (outcome.exitCode !== c.exitCode) return { what: t('exitDiffers', c.exitCode, outcome.exitCode), report: '' };
  for (const f of c.after) {
    const bytes = outcome.files.get(f.name);
    if (!bytes) return { what: t('fileMissing', f.name), report: '' };
    const report = await compare(f.lines, bytes);
    if (report) return { what: t('fileDiffers', f.name), report };
  }
  for (const name of c.afterMissing)
    if (outcome.files.has(name)) return { what: t('fileLeft', name), report: '' };
  return null;
}

function block(title, text) {
  return element('div', { className: 'example-part' }, element('h4', { textContent: title }),
                 element('pre', { textContent: text }));
}

// The parts of case C: input, files before, expected output, exit code and
// files after.
function caseParts(c) {
  const parts = [block(t('input'), c.input)];
  for (const f of c.files) parts.push(block(`${t('filesBefore')}: ${f.name}`, f.text));
  parts.push(block(t('output'), c.output.pipe.join('\n')));
  parts.push(element('p', { textContent: t('expectedExit', c.exitCode) }));
  for (const f of c.after) parts.push(block(`${t('filesAfter')}: ${f.name}`, f.lines.join('\n')));
  for (const name of c.afterMissing) parts.push(element('p', { textContent: t('missingAfter', name) }));
  return parts;
}

// Runs case C and shows the verdict in RESULT.
async function runAndShow(loadProgram, c, result) {
  result.dataset.verdict = 'running';
  result.replaceChildren(t('exampleRunning'));
  try {
    const difference = await firstDifference(c, await runCase(await loadProgram(), c));
    result.dataset.verdict = difference ? 'differs' : 'matches';
    if (!difference) {
      result.replaceChildren(t('exampleMatches'));
      return;
    }
    result.replaceChildren(element('strong', { textContent: `${t('exampleDiffers')} ${difference.what}` }));
    if (difference.report) result.append(element('pre', { className: 'difference', textContent: difference.report }));
  } catch (e) {
    result.dataset.verdict = 'failed';
    result.replaceChildren(t('couldNotRun', e?.message ?? e));
  }
}

function caseView(program, c, loadProgram) {
  const result = element('div', { className: 'example-result', role: 'status' });
  const run = element('button', { type: 'button', className: 'run-example', textContent: t('runExample') });
  run.addEventListener('click', () => runAndShow(loadProgram, c, result));
  const link = element('a', { href: `#${program.name}/examples/${c.id}`, className: 'example-link',
                              textContent: '#', title: t('exampleLink') });
  const view = element('article', { className: 'example', id: `example-${c.id}`, tabIndex: -1 },
                       element('h3', {}, element('span', { textContent: caseTitle(c) }), ' ', link),
                       run, result, ...caseParts(c));
  view.dataset.id = c.id;
  return view;
}

// Shows the cases of PROGRAM in ROOT: those the page can run, then the
// others with the reason. LOAD_PROGRAM gives the program's createProgram.
export async function showExamples(root, program, loadProgram) {
  root.replaceChildren(t('loading'));
  const response = await fetch(`examples/${program.name}.json`);
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  const cases = await response.json();
  const runnable = cases.filter((c) => !whyNotRunnable(c));
  const others = cases.filter((c) => whyNotRunnable(c));
  root.replaceChildren(...runnable.map((c) => caseView(program, c, loadProgram)));
  if (others.length === 0) return;
  const list = others.map((c) => {
    const item = element('li', { tabIndex: -1 }, element('span', { textContent: caseTitle(c) }),
                         ` — ${whyNotRunnable(c)}`);
    item.dataset.id = c.id;
    return item;
  });
  root.append(element('section', { className: 'not-runnable' }, element('h3', { textContent: t('notRunnable') }),
                      element('ul', {}, ...list)));
}

// Marks the case ID in ROOT as the one a link named, and brings it into
// view; false when there is no such case (an empty ID clears the mark).
export function markExample(root, id) {
  let found = false;
  for (const e of root.querySelectorAll('[data-id]')) {
    const named = e.dataset.id === id;
    e.toggleAttribute('data-named', named);
    if (!named) continue;
    found = true;
    e.scrollIntoView({ block: 'start' });
    e.focus({ preventScroll: true });
  }
  return found;
}
