// The program's console in an xterm.js terminal: output in code page 852
// shown as Unicode, and a line editor that echoes what is typed and hands the
// program whole lines (ending in CR LF) only when Enter is pressed.
//
// Keys: Left, Right, Home, End, Backspace, Delete edit the line; Up and Down
// bring back the lines typed earlier in the run; Ctrl+C stops the program
// (it shows ^C and drops the lines typed ahead); Ctrl+D on an empty line, or
// Enter on a line with Ctrl+Z, is the end of input.
import { byteOfChar, decode, encode } from './cp852.js';

const CTRL_C = '\x03';
const CTRL_D = '\x04';
const CTRL_Z = '\x1a';
const EOF_MARK = Symbol('end of input');

// A line being typed: its characters and the cursor between them.
class LineState {
  constructor(text = '') {
    this.chars = [...text];
    this.cursor = this.chars.length;
  }
  get text() { return this.chars.join(''); }
}

export class Console {
  // TERM is an xterm.js Terminal, already open.
  constructor(term) {
    this.term = term;
    this.active = false;
    this.column = 0;
    term.onData((data) => this.#onData(data));
  }

  // Starts a run: empties the line, the history and the typed-ahead input.
  start() {
    this.term.write('\x1bc');  // a full reset, in order with earlier output
    this.column = 0;
    this.active = true;
    this.line = new LineState();
    this.history = [];
    this.historyIndex = 0;
    this.pending = [];       // Uint8Array pieces and EOF_MARKs not yet read
    this.waiting = null;     // the resolve function of a read in progress
    this.interrupted = false;
    this.#anchor();
  }

  // Ends a run: typing no longer reaches a program, and a read still waiting
  // is answered with the end of input.
  stop() {
    if (!this.active) return;
    this.#erase();
    this.active = false;
    const resolve = this.waiting;
    this.waiting = null;
    if (resolve) resolve(new Uint8Array(0));
  }

  // Shows program output (code page 852 bytes) above the line being edited.
  write(bytes) { this.writeText(decode(bytes)); }

  // Shows text (Unicode) above the line being edited.
  writeText(text) {
    if (this.active) this.#erase();
    this.#output(text);
    if (this.active) {
      this.#anchor();
      this.#draw();
    }
  }

  // The host's read: up to MAX bytes of finished lines, an empty array at the
  // end of input, null after Ctrl+C.
  read(max) {
    if (this.interrupted) return Promise.resolve(null);
    const ready = this.#take(max);
    if (ready) return Promise.resolve(ready);
    return new Promise((resolve) => {
      this.waiting = resolve;
      this.waitingMax = max;
    });
  }

  #take(max) {
    const head = this.pending[0];
    if (head === undefined) return null;
    if (head === EOF_MARK) {
      this.pending.shift();
      return new Uint8Array(0);
    }
    if (head.length <= max) {
      this.pending.shift();
      return head;
    }
    this.pending[0] = head.subarray(max);
    return head.subarray(0, max);
  }

  #deliver(item) {
    this.pending.push(item);
    const resolve = this.waiting;
    if (!resolve) return;
    this.waiting = null;
    // A read asks for at most as many bytes as its caller has room for;
    // the rest waits for the next read.
    resolve(this.#take(this.waitingMax));
  }

  #onData(data) {
    if (!this.active) {
      if (data === '\r') this.onIdleEnter?.();
      return;
    }
    // Escape sequences (arrow keys and the like) come as one piece; typed or
    // pasted text can come as several characters.
    if (data.startsWith('\x1b')) {
      this.#key(data);
      return;
    }
    for (const ch of data) this.#char(ch);
  }

  #key(seq) {
    const line = this.line;
    const moves = {
      '\x1b[D': () => { if (line.cursor > 0) line.cursor--; },
      '\x1b[C': () => { if (line.cursor < line.chars.length) line.cursor++; },
      '\x1b[H': () => { line.cursor = 0; },
      '\x1bOH': () => { line.cursor = 0; },
      '\x1b[1~': () => { line.cursor = 0; },
      '\x1b[F': () => { line.cursor = line.chars.length; },
      '\x1bOF': () => { line.cursor = line.chars.length; },
      '\x1b[4~': () => { line.cursor = line.chars.length; },
      '\x1b[3~': () => { if (line.cursor < line.chars.length) line.chars.splice(line.cursor, 1); },
      '\x1b[A': () => this.#recall(-1),
      '\x1b[B': () => this.#recall(+1),
    };
    const move = moves[seq];
    if (!move) return;  // other keys (function keys, Insert...) do nothing
    this.#erase();
    move();
    this.#draw();
  }

  #recall(step) {
    const index = this.historyIndex + step;
    if (index < 0 || index > this.history.length) return;
    this.historyIndex = index;
    this.line = new LineState(index < this.history.length ? this.history[index] : '');
  }

  #char(ch) {
    if (ch === '\r') return this.#enter();
    if (ch === '\n') return;  // a pasted CR LF is one Enter
    if (ch === CTRL_C) return this.interrupt();
    if (ch === CTRL_D) {
      // On an empty line the end of input; otherwise it deletes as Delete does.
      if (this.line.chars.length > 0) return this.#key('\x1b[3~');
      this.term.write('\r\n');
      this.column = 0;
      this.#anchor();
      this.#endOfInput('');
      return;
    }
    if (ch === '\x7f' || ch === '\b') {
      if (this.line.cursor === 0) return;
      this.#erase();
      this.line.chars.splice(--this.line.cursor, 1);
      this.#draw();
      return;
    }
    if (ch !== CTRL_Z && (ch < ' ' || byteOfChar(ch) < 0)) {
      this.term.write('\x07');  // a control key or a letter code page 852 lacks
      return;
    }
    this.#erase();
    this.line.chars.splice(this.line.cursor++, 0, ch);
    this.#draw();
  }

  #enter() {
    const text = this.line.text;
    if (text !== '') this.history.push(text);
    this.historyIndex = this.history.length;
    this.#moveTo(this.line.chars.length);
    this.term.write('\r\n');
    this.column = 0;
    this.line = new LineState();
    this.#anchor();
    const stop = text.indexOf(CTRL_Z);
    if (stop >= 0) {
      this.#endOfInput(text.slice(0, stop));
      return;
    }
    this.#deliver(encode(text + '\r\n'));
  }

  // Ctrl+Z in a line, or Ctrl+D: the text before it, then the end of input.
  #endOfInput(text) {
    if (text !== '') this.#deliver(encode(text));
    this.#deliver(EOF_MARK);
  }

  // Ctrl+C: the read in progress, or the next one, answers null.
  interrupt() {
    if (!this.active) return;
    this.#moveTo(this.line.chars.length);
    this.column = nextColumn(this.startColumn, ' '.repeat(this.#cells(this.line.chars.length)), this.term.cols);
    this.#output('^C\r\n');
    this.line = new LineState();
    this.#anchor();
    // Lines typed ahead are dropped with the program, as a terminal drops them.
    this.pending = [];
    this.interrupted = true;
    const resolve = this.waiting;
    this.waiting = null;
    if (resolve) resolve(null);
  }

  // Line drawing. The terminal writes asynchronously, so the console keeps
  // the column of the output's end itself (#column), and the line starts
  // there (after the program's prompt) and wraps at the terminal's width.
  // Every character takes one cell but Ctrl+Z, shown as ^Z. The cursor's
  // place is known from the line, so moves are relative and work however
  // far the terminal has scrolled.
  #anchor() {
    if (this.column >= this.term.cols) {
      // The output ended at the right margin: the line starts on the next row.
      this.term.write('\r\n');
      this.column = 0;
    }
    this.startColumn = this.column;
    this.drawnAt = 0;    // where the terminal cursor is, as an index into the line
    this.drawnLength = 0;
  }

  #cells(index) {
    let cells = 0;
    for (let i = 0; i < index; i++) cells += this.line.chars[i] === CTRL_Z ? 2 : 1;
    return cells;
  }

  #cell(index) {
    const offset = this.startColumn + this.#cells(index);
    const cols = this.term.cols;
    return { row: Math.floor(offset / cols), col: offset % cols };
  }

  #moveTo(index) {
    const from = this.#cell(this.drawnAt);
    const to = this.#cell(index);
    let seq = '';
    if (to.row < from.row) seq += `\x1b[${from.row - to.row}A`;
    if (to.row > from.row) seq += `\x1b[${to.row - from.row}B`;
    if (to.col < from.col) seq += `\x1b[${from.col - to.col}D`;
    if (to.col > from.col) seq += `\x1b[${to.col - from.col}C`;
    if (seq) this.term.write(seq);
    this.drawnAt = index;
  }

  // Removes the drawn line from the screen, leaving the cursor at its start.
  #erase() {
    if (this.drawnLength === 0) return;
    this.#moveTo(0);
    this.term.write('\x1b[J');
    this.drawnLength = 0;
  }

  // Draws the line from its start and puts the cursor in place.
  #draw() {
    const chars = this.line.chars;
    if (chars.length === 0) return;
    this.term.write(chars.map((c) => (c === CTRL_Z ? '^Z' : c)).join(''));
    // At the right margin the terminal holds the cursor on the last column
    // until the next character; a blank and CR take it to the next row.
    if ((this.startColumn + this.#cells(chars.length)) % this.term.cols === 0) this.term.write(' \r');
    this.drawnAt = chars.length;
    this.drawnLength = chars.length;
    this.#moveTo(this.line.cursor);
  }

  // Writes program or page text and follows the column where it ends.
  #output(text) {
    this.term.write(text);
    this.column = nextColumn(this.column, text, this.term.cols);
  }
}

// The column after TEXT is written from column COLUMN on a terminal COLS
// wide; COLS itself means the cursor waits at the right margin.
export function nextColumn(column, text, cols) {
  for (const ch of text) {
    if (ch === '\r') column = 0;
    else if (ch === '\b') column = Math.max(0, Math.min(column, cols - 1) - 1);
    else if (ch === '\t') column = Math.min(cols - 1, (Math.floor(column / 8) + 1) * 8);
    else if (ch === '\n' || ch === '\v' || ch === '\f') column = Math.min(column, cols - 1);
    else if (ch >= ' ' && ch !== '\x7f') column = column >= cols ? 1 : column + 1;
  }
  return column;
}
