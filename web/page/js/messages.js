// The page's own text, one table per language: Hungarian, the course's
// language, unless the reader has switched to English (kept in the
// browser's storage). Program output is never translated.
const STORAGE_KEY = 'kurzus.lang';
export const LANGUAGES = ['hu', 'en'];

const hu = {
  pageTitle: 'Kurzus — a tanfolyam programjai',
  programTitle: (name) => `${name} — Kurzus`,
  skip: 'Ugrás a terminálhoz',
  tagline: 'A tanfolyam harminc programja, mindegyik a böngészőben fut, ahogy a konzolján.',
  switchLanguage: 'English',
  switchLanguageLabel: 'Switch the page to English',
  programsLabel: 'Programok fejezetenként',
  programsMenu: 'Programok',
  loadingList: 'A programlista betöltése…',
  chapter: (number, title) => `${number}. ${title}`,
  dataFiles: (files) => ` — adatfájlok: ${files}`,
  runAgain: 'Újraindítás',
  stop: 'Leállítás (Ctrl+C)',
  stopTitle: 'Leállítja a programot, ahogy a Ctrl+C',
  saveDialogue: 'Párbeszéd mentése',
  saveDialogueTitle: 'Letölti a futás teljes szövegét',
  dialogueFile: (name) => `${name}-parbeszed.txt`,
  sourceLabel: 'Forrásfájlok',
  viewsLabel: 'Nézetek',
  sourceTab: 'Forrás',
  consoleTab: 'Konzol',
  examplesTab: 'Példák',
  consoleLabel: 'Konzol',
  divider: 'A forrás és a terminál közti elválasztó',
  keys: 'Enter: a sor elküldése · Fel/Le: korábbi sorok · Ctrl+C: leállítás · ' +
        'Ctrl+D vagy Ctrl+Z Enter: a bemenet vége · Tab: kilépés a terminálból',
  loading: 'Betöltés…',
  sourceFailed: (file, why) => `A(z) ${file} forrás nem tölthető be: ${why}`,
  running: (name) => `${name} fut`,
  ended: (code) => `Véget ért, kilépési kód: ${code}`,
  failed: 'Hiba — lásd a terminált',
  endLine: (what) => `${what} · Enter: újraindítás`,
  exitCode: (code) => `kilépési kód: ${code}`,
  couldNotRun: (why) => `a lap nem tudta futtatni: ${why}`,
  couldNotStart: (why) => `A lap nem tudott elindulni: ${why}`,
  filesHeading: 'Adatfájlok',
  filesHint: 'A programok ezeket a fájlokat olvassák és írják; ebben a böngészőben maradnak.',
  upload: 'Feltöltés…',
  loadSample: 'Minta vonat.txt betöltése',
  save: 'Mentés',
  close: 'Bezárás',
  noFiles: 'Még nincs fájl.',
  open: (name) => `${name} megnyitása`,
  download: 'Letöltés',
  downloadTitle: (name) => `${name} letöltése`,
  delete: 'Törlés',
  deleteTitle: (name) => `${name} törlése`,
  size: (n) => `${n} bájt`,
  binary: (name) => `${name} (bináris, bájtonként mutatva)`,
  notSaved: (name, why) => `${name} mentése nem sikerült: ${why}.`,
  noCp852Byte: (ch) => `a(z) „${ch}” karakter nincs meg a 852-es kódlapon`,
  saved: (name, n) => `${name} elmentve (${n} bájt).`,
  uploaded: (name, n) => `${name} feltöltve (${n} bájt).`,
  confirmDelete: (name) => `Biztosan törlöd: ${name}?`,
  deleted: (name) => `${name} törölve.`,
  confirmSample: 'Lecseréled a vonat.txt-t a mintára?',
  sampleLoaded: 'A minta vonat.txt betöltve.',
  runExample: 'Példa futtatása',
  input: 'Bemenet',
  output: 'Várt kimenet',
  filesBefore: 'Adatfájlok a futás előtt',
  filesAfter: 'Adatfájlok a futás után',
  missingAfter: (name) => `${name} nem létezhet a futás után`,
  expectedExit: (code) => `Várt kilépési kód: ${code}`,
  exampleRunning: 'Fut…',
  exampleMatches: 'Egyezik: a kimenet, a kilépési kód és a fájlok pontosan a vártak.',
  exampleDiffers: 'Nem egyezik.',
  outputDiffers: 'A kimenet eltér:',
  exitDiffers: (expected, actual) => `A kilépési kód ${actual}, a várt ${expected}.`,
  fileDiffers: (name) => `${name} tartalma eltér:`,
  fileMissing: (name) => `${name} hiányzik a futás után.`,
  fileLeft: (name) => `${name} nem létezhetne a futás után.`,
  notRunnable: 'A lapon nem futtatható példák',
  terminalOnly: 'csak terminálon futtatható',
  tied: (why) => `csak ehhez a megvalósításhoz kötött (${why})`,
  notPossible: (condition, why) => `nem értelmezhető, ha ${condition}: ${why}`,
  heapLimit: 'halomkorlátot állít be, amely a böngészőben nem köt',
  fileModes: 'fájljogosultságokat állít be, amelyek a böngészőben nincsenek',
  examplesFailed: (why) => `A példák nem tölthetők be: ${why}`,
  exampleLink: 'Hivatkozás erre a példára',
  offlineAll: 'Minden program offline elérhetővé tétele',
  offlineStarting: 'Offline mentés…',
  offlineProgress: (done, total) => `Offline mentés: ${done}/${total} fájl`,
  offlineDone: 'Minden program elérhető offline.',
  offlineFailed: (why) => `Az offline mentés nem sikerült: ${why}`,
};

const en = {
  pageTitle: 'Kurzus — the course programs',
  programTitle: (name) => `${name} — Kurzus`,
  skip: 'Skip to the terminal',
  tagline: "The course's thirty programs, each running in your browser as on its console.",
  switchLanguage: 'Magyar',
  switchLanguageLabel: 'Az oldal magyarul',
  programsLabel: 'Programs by chapter',
  programsMenu: 'Programs',
  loadingList: 'Loading the program list…',
  chapter: (number, title) => `${number}. ${title}`,
  dataFiles: (files) => ` — data files: ${files}`,
  runAgain: 'Run again',
  stop: 'Stop (Ctrl+C)',
  stopTitle: 'Stops the program as Ctrl+C does',
  saveDialogue: 'Save the dialogue',
  saveDialogueTitle: "Downloads the run's whole text",
  dialogueFile: (name) => `${name}-dialogue.txt`,
  sourceLabel: 'Source files',
  viewsLabel: 'Views',
  sourceTab: 'Source',
  consoleTab: 'Console',
  examplesTab: 'Examples',
  consoleLabel: 'Console',
  divider: 'The divider between the source and the terminal',
  keys: 'Enter sends the line · Up/Down recall lines · Ctrl+C stops · ' +
        'Ctrl+D or Ctrl+Z Enter ends the input · Tab leaves the terminal',
  loading: 'Loading…',
  sourceFailed: (file, why) => `The source ${file} could not be loaded: ${why}`,
  running: (name) => `Running ${name}`,
  ended: (code) => `Ended with exit code ${code}`,
  failed: 'Failed — see the terminal',
  endLine: (what) => `${what} · Enter runs it again`,
  exitCode: (code) => `exit code ${code}`,
  couldNotRun: (why) => `the page could not run it: ${why}`,
  couldNotStart: (why) => `The page could not start: ${why}`,
  filesHeading: 'Data files',
  filesHint: 'The programs read and write these files; they stay in this browser.',
  upload: 'Upload…',
  loadSample: 'Load a sample vonat.txt',
  save: 'Save',
  close: 'Close',
  noFiles: 'No files yet.',
  open: (name) => `Open ${name}`,
  download: 'Download',
  downloadTitle: (name) => `Download ${name}`,
  delete: 'Delete',
  deleteTitle: (name) => `Delete ${name}`,
  size: (n) => `${n} bytes`,
  binary: (name) => `${name} (binary, shown as bytes)`,
  notSaved: (name, why) => `${name} was not saved: ${why}.`,
  noCp852Byte: (ch) => `"${ch}" has no code page 852 byte`,
  saved: (name, n) => `${name} saved (${n} bytes).`,
  uploaded: (name, n) => `${name} uploaded (${n} bytes).`,
  confirmDelete: (name) => `Delete ${name}?`,
  deleted: (name) => `${name} deleted.`,
  confirmSample: 'Replace vonat.txt with the sample?',
  sampleLoaded: 'The sample vonat.txt is loaded.',
  runExample: 'Run this example',
  input: 'Input',
  output: 'Expected output',
  filesBefore: 'Data files before the run',
  filesAfter: 'Data files after the run',
  missingAfter: (name) => `${name} must not exist after the run`,
  expectedExit: (code) => `Expected exit code: ${code}`,
  exampleRunning: 'Running…',
  exampleMatches: 'Matches: the output, the exit code and the files are exactly as expected.',
  exampleDiffers: 'Does not match.',
  outputDiffers: 'The output differs:',
  exitDiffers: (expected, actual) => `The exit code is ${actual}, not ${expected}.`,
  fileDiffers: (name) => `${name} differs:`,
  fileMissing: (name) => `${name} is missing after the run.`,
  fileLeft: (name) => `${name} should not exist after the run.`,
  notRunnable: 'Examples the page cannot run',
  terminalOnly: 'runs on a terminal only',
  tied: (why) => `binds this implementation only (${why})`,
  notPossible: (condition, why) => `cannot mean what it says under ${condition}: ${why}`,
  heapLimit: 'sets a heap limit, which does not bind in the browser',
  fileModes: 'sets file permissions, which the browser does not have',
  examplesFailed: (why) => `The examples could not be loaded: ${why}`,
  exampleLink: 'Link to this example',
  offlineAll: 'Make all programs available offline',
  offlineStarting: 'Saving for offline use…',
  offlineProgress: (done, total) => `Saving for offline use: ${done} of ${total} files`,
  offlineDone: 'All programs are available offline.',
  offlineFailed: (why) => `Saving for offline use failed: ${why}`,
};

const tables = { hu, en };

function stored() {
  try {
    return localStorage.getItem(STORAGE_KEY);
  } catch {
    return null;  // storage turned off: the default language
  }
}

let current = LANGUAGES.includes(stored()) ? stored() : 'hu';

export function language() { return current; }

// Switches the page's language and remembers the choice.
export function setLanguage(lang) {
  if (!LANGUAGES.includes(lang)) return;
  current = lang;
  try {
    localStorage.setItem(STORAGE_KEY, lang);
  } catch {
    // not remembered, but switched for this visit
  }
}

// The text named KEY in the current language; a function entry is called
// with ARGS.
export function t(key, ...args) {
  const entry = tables[current][key] ?? tables.en[key];
  if (entry === undefined) throw new Error(`no message named ${key}`);
  return typeof entry === 'function' ? entry(...args) : entry;
}

// Of a manifest entry's field, the one in the current language: FIELD, or
// FIELD + "Hu" in Hungarian when the entry has it.
export function localized(entry, field) {
  return (current === 'hu' && entry[`${field}Hu`]) || entry[field];
}

// Sets the document's language and the static text: an element's
// data-text names its text, data-title its title, data-label its
// aria-label.
export function applyTo(root = document) {
  document.documentElement.lang = current;
  for (const e of root.querySelectorAll('[data-text]')) e.textContent = t(e.dataset.text);
  for (const e of root.querySelectorAll('[data-title]')) e.title = t(e.dataset.title);
  for (const e of root.querySelectorAll('[data-label]')) e.setAttribute('aria-label', t(e.dataset.label));
}

export const testing = { tables };
