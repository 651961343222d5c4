// The course page: the program list, a program's sources beside its console,
// and its runs.
import { Console } from './console.js';
import { download, element } from './dom.js';
import { markExample, showExamples } from './examples.js';
import { FilesPanel } from './files.js';
import { setUpPanes, sourceLines } from './layout.js';
import * as messages from './messages.js';
import { localized, t } from './messages.js';
import { setUpOffline, showOfflineStatus } from './offline.js';
import * as storage from './storage.js';

const $ = (id) => document.getElementById(id);

// Loads a script. ORDERED ones download at once and run in the order they
// were asked for.
function loadScript(src, ordered = false) {
  return new Promise((resolve, reject) => {
    const script = Object.assign(document.createElement('script'), { src, async: !ordered });
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} could not be loaded`));
    document.head.append(script);
  });
}

// The terminal and the highlighter load while the program list is shown.
window.Prism = { manual: true };
const terminalLoaded = loadScript('vendor/xterm.js');
const highlighterLoaded = Promise.all(['vendor/prism.js', 'vendor/prism-c.js', 'vendor/prism-cpp.js']
  .map((src) => loadScript(src, true)));

let manifest;
let current = null;        // the chosen program's manifest entry
let started = null;        // the program chosen last, whose run started then
let run = null;            // the run in progress: { id, program }
let runCount = 0;
let terminal;
let konsole;
let files;
let status = null;         // the status line: [message key, ...arguments]

function showList() {
  const nav = $('programs');
  nav.replaceChildren();
  for (const chapter of manifest.chapters) {
    const items = manifest.programs.filter((p) => p.chapter === chapter.number).map((p) => {
      const link = element('a', { href: `#${p.name}` }, element('b', { textContent: p.name }),
                           element('span', { textContent: localized(p, 'description') }));
      link.dataset.name = p.name;
      return element('li', {}, link);
    });
    nav.append(element('h2', { textContent: t('chapter', chapter.number, localized(chapter, 'title')) }),
               element('ul', {}, ...items));
  }
}

// The status line, kept as a message so that it follows a switch of language.
function setStatus(key, ...args) {
  status = [key, ...args];
  $('run-status').textContent = t(key, ...args);
}

// The view a narrow screen shows alone, chosen in its tab bar: "source",
// "console" or "examples". A wide screen shows the source or the examples
// beside the console whatever it is.
function setView(view) {
  document.querySelector('.panes').dataset.view = view;
  for (const tab of $('view-tabs').children) tab.setAttribute('aria-selected', String(tab.dataset.view === view));
}

// Shows the tab KEY beside the terminal: a source file's name, or "examples".
function selectTab(key) {
  for (const tab of $('source-tabs').children) tab.setAttribute('aria-selected', String(tab.dataset.key === key));
  $('source-view').hidden = key === 'examples';
  $('examples-view').hidden = key !== 'examples';
  setView(key === 'examples' ? 'examples' : 'source');
}

async function showSource(program, file) {
  selectTab(file);
  const code = $('source-view').firstChild;
  code.textContent = t('loading');
  try {
    const response = await fetch(`sources/${file}`);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    const text = await response.text();
    await highlighterLoaded.catch(() => {});  // unhighlighted, if need be
    if (current !== program) return;
    code.replaceChildren(...sourceLines(text, window.Prism, window.Prism?.languages?.cpp));
  } catch (e) {
    code.textContent = t('sourceFailed', file, e.message);
  }
}

function describeProgram(program) {
  const dataFiles = localized(program, 'dataFiles');
  $('program-about').textContent = localized(program, 'description') + (dataFiles ? t('dataFiles', dataFiles) : '');
  document.title = t('programTitle', program.name);
}

// Once a program is chosen the list folds into a menu, which opens again.
function openMenu(open) {
  $('programs').classList.toggle('open', open);
  $('programs-menu').setAttribute('aria-expanded', String(open));
  if (open) ($('programs').querySelector('[aria-current]') ?? $('programs').querySelector('a'))?.focus();
}

// Marks PROGRAM's link in the list as the current page.
function markCurrent(program) {
  for (const link of $('programs').querySelectorAll('a')) {
    if (link.dataset.name === program.name) link.setAttribute('aria-current', 'page');
    else link.removeAttribute('aria-current');
  }
}

// The tabs beside the terminal: each source file, then the examples when
// the program has cases.
function showTabs(program) {
  const tab = (key, props, open) => {
    const button = element('button', { type: 'button', role: 'tab', ...props });
    button.dataset.key = key;
    button.addEventListener('click', open);
    return button;
  };
  const tabs = program.sources.map((file) =>
    tab(file, { textContent: file.split('/').pop(), title: file }, () => {
      nameView(program, 'source');
      showSource(program, file);
    }));
  if (program.examples > 0)
    tabs.push(tab('examples', { className: 'examples-tab', textContent: t('examplesTab') }, () => {
      nameView(program, 'examples');
      openExamples(program);
    }));
  $('source-tabs').replaceChildren(...tabs);
  $('examples-view').dataset.program = '';
  $('view-tabs').querySelector('[data-view="examples"]').hidden = !(program.examples > 0);
}

// The tab bar of a narrow screen: each tab shows its view, as its address does.
function setUpViewTabs() {
  $('view-tabs').addEventListener('click', (e) => {
    const view = e.target.closest('[data-view]')?.dataset.view;
    if (!view || !current) return;
    nameView(current, view);
    showView(current, { view }).catch(console.error);
  });
}

// The menu button opens and closes the folded list; choosing a program or
// Escape closes it.
function setUpMenu() {
  $('programs-menu').addEventListener('click', () => openMenu(!$('programs').classList.contains('open')));
  $('programs').addEventListener('click', (e) => { if (e.target.closest('a')) openMenu(false); });
  $('programs').addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || !document.body.classList.contains('chosen')) return;
    openMenu(false);
    $('programs-menu').focus();
  });
}

function showProgram(program) {
  current = program;
  document.body.classList.add('chosen');
  openMenu(false);
  $('program').hidden = false;
  $('program-name').textContent = program.name;
  describeProgram(program);
  markCurrent(program);
  showTabs(program);
  showSource(program, program.sources[0]);
}

// The examples tab of PROGRAM, its cases fetched once per program and language.
let examplesShown = Promise.resolve();
function openExamples(program) {
  selectTab('examples');
  const view = $('examples-view');
  if (view.dataset.program !== program.name) {
    view.dataset.program = program.name;
    const loadProgram = () => import(`../programs/${program.name}.mjs`).then((m) => m.default);
    examplesShown = showExamples(view, program, loadProgram).catch((e) => {
      view.textContent = t('examplesFailed', e.message);
    });
  }
  return examplesShown;
}

// The page's own text in the language now chosen; a run goes on.
function showLanguage() {
  messages.applyTo();
  $('language').lang = messages.language() === 'hu' ? 'en' : 'hu';
  if (!manifest) return;
  showList();
  if (current) {
    describeProgram(current);
    for (const tab of $('source-tabs').querySelectorAll('.examples-tab')) tab.textContent = t('examplesTab');
    $('examples-view').dataset.program = '';
    if (!$('examples-view').hidden) openExamples(current);
    markCurrent(current);
  } else {
    document.title = t('pageTitle');
  }
  if (status) setStatus(...status);
  showOfflineStatus();
  files?.refresh();
}

// Ends the run in progress as Ctrl+C does; a run that is not reading ends at
// its next read.
function stopRun() {
  if (run) konsole.interrupt();
}

function finish(id, what) {
  if (!run || run.id !== id) return false;
  run = null;
  konsole.stop();
  konsole.writeText(`\r\n\x1b[2m── ${t('endLine', what)} ──\x1b[0m`);
  $('run-stop').disabled = true;
  $('run-again').disabled = false;
  files.refresh();
  return true;
}

// A failure of the page or the module (not of the program, whose run-time
// errors end it normally): the run ends and the terminal is free again.
function fault(id, error) {
  console.error(error);
  if (finish(id, t('couldNotRun', error?.message ?? error))) setStatus('failed');
}

async function startRun(program) {
  if (run) stopRun();
  const id = ++runCount;
  run = { id, program };
  performance.clearMarks('first-output');
  let first = true;
  konsole.start();
  setStatus('running', program.name);
  $('run-stop').disabled = false;
  $('run-again').disabled = true;
  terminal.focus();
  try {
    const [module, folder] = await Promise.all([import(`../programs/${program.name}.mjs`), storage.loadAll()]);
    if (!run || run.id !== id) return;
    const live = () => run && run.id === id;
    await module.default({
      kurzus: {
        read: (max) => (live() ? konsole.read(max) : Promise.resolve(null)),
        write: (fd, bytes) => {
          if (!live()) return;
          if (first) {
            first = false;
            performance.mark('first-output');
          }
          konsole.write(bytes);
        },
        files: folder,
        onExit: ({ exitCode, files: after }) => {
          // A run left for another one still keeps the files it wrote.
          if (!live()) {
            storage.replaceAll(after).then(() => files.refresh(), console.error);
            return;
          }
          storage.replaceAll(after).catch((e) => fault(id, e)).finally(() => {
            if (finish(id, t('exitCode', exitCode))) setStatus('ended', exitCode);
          });
        },
      },
    });
  } catch (e) {
    fault(id, e);
  }
}

// The view the address names: #NAME, #NAME/source, #NAME/console,
// #NAME/examples or #NAME/examples/ID (a case's id).
function parseView(hash) {
  const [name = '', view = '', id = ''] = hash.replace(/^#/, '').split('/').map(decodeURIComponent);
  return { name, view, id };
}

// Puts the view shown by a click into the address, without going there again.
function nameView(program, view) {
  history.replaceState(null, '', `#${program.name}/${view}`);
}

// The run's whole text as the terminal shows it, its scrollback included:
// each wrapped row joined to its line, blanks at a line's end dropped, and
// every line ended by CR LF.
function dialogueText() {
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; i++) {
    const line = buffer.getLine(i);
    const text = line.translateToString(!buffer.getLine(i + 1)?.isWrapped);
    if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
    else lines.push(text);
  }
  const trimmed = lines.map((l) => l.trimEnd());
  while (trimmed.length > 0 && trimmed.at(-1) === '') trimmed.pop();
  return trimmed.map((l) => `${l}\r\n`).join('');
}

function saveDialogue() {
  if (!current) return;
  download(new Blob([dialogueText()], { type: 'text/plain;charset=utf-8' }), t('dialogueFile', current.name));
}

// Without a view the address shows the source beside the console, or on a
// narrow screen the console, where the program is already running.
async function showView(program, { view, id }) {
  if (view === 'examples' && program.examples > 0) {
    await openExamples(program);
    markExample($('examples-view'), id);
    return;
  }
  if (view !== 'console' && $('source-view').hidden) showSource(program, program.sources[0]);
  setView(view === 'source' ? 'source' : 'console');
  if (view === 'console') {
    $('terminal').scrollIntoView({ block: 'nearest' });
    terminal.focus();
  }
}

// The view the address names, and its program if there is one.
function addressed() {
  const wanted = parseView(location.hash);
  return { wanted, program: manifest.programs.find((p) => p.name === wanted.name) };
}

function choose() {
  const { wanted, program } = addressed();
  if (!program) {
    $('program').hidden = true;
    return;
  }
  // Another view of the program in hand leaves its run alone.
  if (program !== current) showProgram(program);
  if (program !== started) {
    started = program;
    performance.clearMarks('program-chosen');
    performance.mark('program-chosen');
    startRun(program);
  }
  showView(program, wanted).catch(console.error);
}

// The program the address names, in the view it names, shown while the
// terminal still loads.
function showAddressedProgram() {
  const { wanted, program } = addressed();
  if (!program) return;
  showProgram(program);
  if (wanted.view !== 'examples') setView(wanted.view === 'source' ? 'source' : 'console');
}

async function main() {
  showLanguage();
  $('language').addEventListener('click', () => {
    messages.setLanguage(messages.language() === 'hu' ? 'en' : 'hu');
    showLanguage();
  });
  setUpOffline().catch(console.error);
  const response = await fetch('manifest.json');
  manifest = await response.json();
  showList();
  performance.mark('list-ready');
  showAddressedProgram();
  await terminalLoaded;
  terminal = new window.Terminal({
    cols: 80, rows: 25, scrollback: 2000, convertEol: false, cursorBlink: true,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', fontSize: 14,
  });
  terminal.open($('terminal'));
  // Tab moves the focus on, so the terminal never traps the keyboard.
  terminal.attachCustomKeyEventHandler((e) => e.key !== 'Tab');
  konsole = new Console(terminal);
  konsole.onIdleEnter = () => { if (current && !run) startRun(current); };
  files = new FilesPanel($('files'), { onMessage: (text) => { $('file-message').textContent = text; } });
  await files.refresh();
  $('run-again').addEventListener('click', () => current && startRun(current));
  $('run-stop').addEventListener('click', () => { stopRun(); terminal.focus(); });
  $('save-dialogue').addEventListener('click', saveDialogue);
  setUpMenu();
  setUpViewTabs();
  setUpPanes(terminal, document.querySelector('.panes'), $('divider'), document.querySelector('.console'));
  window.addEventListener('hashchange', choose);
  window.addEventListener('unhandledrejection', (e) => run && fault(run.id, e.reason));
  window.addEventListener('error', (e) => run && fault(run.id, e.error ?? e.message));
  // The page's handle for tests and debugging.
  window.kurzus = { terminal, files, ready: true };
  choose();
}

main().catch((e) => {
  $('programs').textContent = t('couldNotStart', e.message);
  throw e;
});
