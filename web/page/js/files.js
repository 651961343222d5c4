// The files panel: the data files of the folder, to view, edit, upload,
// download and delete, and the sample vonat.txt for railstat.
import { decode, encode } from './cp852.js';
import { download, element } from './dom.js';
import { t } from './messages.js';
import * as storage from './storage.js';
import { sampleVonat } from './samples.js';

// A text file holds no control bytes but tab, CR, LF and Ctrl+Z; any other
// file is shown as hexadecimal bytes and cannot be edited here.
export function isText(bytes) {
  return bytes.every((b) => b >= 0x20 || b === 9 || b === 10 || b === 13 || b === 26);
}

// The editor shows line ends as the browser's text areas do (LF); saving
// gives every line end back as CR LF.
export function toEditor(bytes) { return decode(bytes).replace(/\r\n/g, '\n'); }
export function fromEditor(text) { return encode(text.replace(/\r?\n/g, '\r\n')); }

function hexDump(bytes) {
  const lines = [];
  for (let i = 0; i < bytes.length; i += 16) {
    const row = [...bytes.subarray(i, i + 16)].map((b) => b.toString(16).padStart(2, '0'));
    lines.push(i.toString(16).padStart(6, '0') + '  ' + row.join(' '));
  }
  return lines.join('\n');
}

export class FilesPanel {
  constructor(root, { onMessage }) {
    this.root = root;
    this.list = root.querySelector('#file-list');
    this.editor = root.querySelector('#file-editor');
    this.text = root.querySelector('#file-text');
    this.title = root.querySelector('#file-title');
    this.say = onMessage;
    root.querySelector('#file-upload').addEventListener('change', (e) => this.#upload(e.target));
    root.querySelector('#file-sample').addEventListener('click', () => this.#sample());
    root.querySelector('#file-save').addEventListener('click', () => this.#save());
    root.querySelector('#file-close').addEventListener('click', () => this.#close());
  }

  async refresh() {
    this.files = await storage.loadAll();
    this.list.replaceChildren();
    if (this.files.size === 0) this.list.append(element('li', { className: 'empty', textContent: t('noFiles') }));
    for (const [name, bytes] of this.files) this.list.append(this.#row(name, bytes));
    if (this.openName && !this.files.has(this.openName)) this.#close();
  }

  #row(name, bytes) {
    const open = element('button', { className: 'file-name', textContent: name, title: t('open', name) });
    open.addEventListener('click', () => this.open(name));
    const download = element('button', { textContent: t('download'), title: t('downloadTitle', name) });
    download.addEventListener('click', () => this.#download(name));
    const del = element('button', { textContent: t('delete'), title: t('deleteTitle', name) });
    del.addEventListener('click', () => this.#delete(name));
    const size = element('span', { className: 'file-size', textContent: t('size', bytes.length) });
    const row = element('li', {}, open, size, download, del);
    row.dataset.name = name;
    return row;
  }

  open(name) {
    const bytes = this.files.get(name);
    if (!bytes) return;
    this.openName = name;
    const text = isText(bytes);
    this.title.textContent = text ? name : t('binary', name);
    this.text.value = text ? toEditor(bytes) : hexDump(bytes);
    this.text.readOnly = !text;
    this.root.querySelector('#file-save').disabled = !text;
    this.editor.hidden = false;
    this.text.focus();
  }

  #close() {
    this.openName = null;
    this.editor.hidden = true;
  }

  async #save() {
    let bytes;
    try {
      bytes = fromEditor(this.text.value);
    } catch (e) {
      this.say(t('notSaved', this.openName, e.character ? t('noCp852Byte', e.character) : e.message));
      return;
    }
    await storage.save(this.openName, bytes);
    this.say(t('saved', this.openName, bytes.length));
    await this.refresh();
  }

  async #upload(input) {
    for (const file of input.files) {
      await storage.save(file.name, new Uint8Array(await file.arrayBuffer()));
      this.say(t('uploaded', file.name, file.size));
    }
    input.value = '';
    await this.refresh();
  }

  #download(name) {
    download(new Blob([this.files.get(name)], { type: 'application/octet-stream' }), name);
  }

  async #delete(name) {
    if (!window.confirm(t('confirmDelete', name))) return;
    await storage.remove(name);
    this.say(t('deleted', name));
    await this.refresh();
  }

  async #sample() {
    if (this.files?.has('vonat.txt') && !window.confirm(t('confirmSample'))) return;
    await storage.save('vonat.txt', sampleVonat);
    this.say(t('sampleLoaded'));
    await this.refresh();
  }
}
