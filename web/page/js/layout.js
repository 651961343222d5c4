// The page's layout beside the program: the source shown one element per
// line (so that a long line wraps with a marker on its further rows), the
// divider between the source and the terminal, which the reader drags and
// the page remembers, and the terminal's font, as large as its pane allows
// for 80 columns, down to 11 px. On a phone the terminal's box pans to
// follow its cursor, and the page keeps the cursor above the on-screen
// keyboard.
import { element } from './dom.js';

const SPLIT_KEY = 'kurzus.split';
const SPLIT_RANGE = [20, 80];  // the source's share of the width, in percent
const FONT_SIZES = [14, 11];   // the terminal's largest and smallest font

// The lines of TEXT, each a span.line, highlighted with Prism's GRAMMAR
// when there is one: the tokens of the whole text, split at the line ends
// (a token that spans lines is split with them).
export function sourceLines(text, prism, grammar) {
  const lines = [[]];
  const walk = (tokens, wrap) => {
    for (const token of tokens) {
      if (typeof token !== 'string') {
        const classes = ['token', token.type, ...[token.alias ?? []].flat()].join(' ');
        const content = Array.isArray(token.content) ? token.content : [token.content];
        walk(content, (node) => wrap(element('span', { className: classes }, node)));
        continue;
      }
      token.split('\n').forEach((piece, i) => {
        if (i > 0) lines.push([]);
        if (piece !== '') lines.at(-1).push(wrap(document.createTextNode(piece)));
      });
    }
  };
  walk(grammar ? prism.tokenize(text, grammar) : [text], (node) => node);
  if (lines.length > 1 && lines.at(-1).length === 0) lines.pop();  // the final line end
  return lines.map((nodes) => element('span', { className: 'line' }, ...nodes));
}

function storedSplit() {
  try {
    return Number(localStorage.getItem(SPLIT_KEY)) || 50;
  } catch {
    return 50;
  }
}

// Makes DIVIDER move the boundary between the panes of PANES (the CSS
// variable --split); ON_CHANGE follows every move. The page keeps the place.
function setUpDivider(panes, divider, onChange) {
  let split = storedSplit();
  const apply = (percent) => {
    split = Math.min(SPLIT_RANGE[1], Math.max(SPLIT_RANGE[0], percent));
    panes.style.setProperty('--split', `${split}%`);
    divider.setAttribute('aria-valuenow', String(Math.round(split)));
    onChange();
  };
  const keep = () => {
    try {
      localStorage.setItem(SPLIT_KEY, String(split));
    } catch {
      // kept for this visit only
    }
  };
  divider.setAttribute('aria-valuemin', String(SPLIT_RANGE[0]));
  divider.setAttribute('aria-valuemax', String(SPLIT_RANGE[1]));
  divider.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    divider.setPointerCapture(e.pointerId);
    // The boundary keeps its distance from the pointer where it was taken.
    const start = { x: e.clientX, split };
    const move = (ev) => apply(start.split + ((ev.clientX - start.x) / panes.clientWidth) * 100);
    const end = () => {
      divider.removeEventListener('pointermove', move);
      keep();
    };
    divider.addEventListener('pointermove', move);
    divider.addEventListener('pointerup', end, { once: true });
    divider.addEventListener('pointercancel', end, { once: true });
  });
  divider.addEventListener('keydown', (e) => {
    const step = { ArrowLeft: -2, ArrowRight: 2 }[e.key];
    if (!step) return;
    e.preventDefault();
    apply(split + step);
    keep();
  });
  apply(split);
}

// The panes of PANES with their DIVIDER, and TERMINAL's font following the
// width of its pane CONSOLE_PANE (not its height, which the font sets),
// once the layout has settled.
export function setUpPanes(terminal, panes, divider, consolePane) {
  const fit = () => fitTerminal(terminal, consolePane);
  setUpDivider(panes, divider, fit);
  let fittedWidth = -1;
  new ResizeObserver(() => {
    if (consolePane.clientWidth === fittedWidth) return;
    fittedWidth = consolePane.clientWidth;
    requestAnimationFrame(fit);
  }).observe(consolePane);
  followCursor(terminal, consolePane);
}

// Where TERMINAL's cursor is on the screen, or null when it is not shown
// (the terminal hidden, or scrolled back from its last rows).
function cursorRect(terminal) {
  const screen = terminal.element?.querySelector('.xterm-screen');
  const buffer = terminal.buffer.active;
  const box = screen?.getBoundingClientRect();
  if (!box || box.width === 0 || buffer.viewportY !== buffer.baseY) return null;
  const width = box.width / terminal.cols;
  const height = box.height / terminal.rows;
  const left = box.left + Math.min(buffer.cursorX, terminal.cols - 1) * width;
  const top = box.top + buffer.cursorY * height;
  return { left, right: left + width, top, bottom: top + height, width };
}

// Pans BOX sideways so that CURSOR shows, with a few columns to spare.
function panTo(box, cursor) {
  const left = box.getBoundingClientRect().left + box.clientLeft;
  const right = left + box.clientWidth;
  const spare = Math.min(4 * cursor.width, box.clientWidth / 4);
  if (cursor.left < left) box.scrollLeft -= left - cursor.left + spare;
  else if (cursor.right > right) box.scrollLeft += cursor.right - right + spare;
}

// Scrolls the page so that CURSOR shows in the visual viewport, the part of
// the page that the on-screen keyboard leaves.
function liftAbove(cursor) {
  const view = window.visualViewport;
  const top = view?.offsetTop ?? 0;
  const bottom = top + (view?.height ?? window.innerHeight);
  if (cursor.bottom > bottom) window.scrollBy(0, cursor.bottom - bottom);
  else if (cursor.top < top) window.scrollBy(0, cursor.top - top);
}

// Keeps TERMINAL's cursor in sight in BOX as the terminal writes, and, while
// the terminal has the focus (and so the on-screen keyboard is up), in the
// visual viewport as the keyboard opens or closes (a scroll of the reader's
// own is left alone). The page's foot
// gets room (--keyboard) for the part the keyboard covers.
function followCursor(terminal, box) {
  let queued = false;
  const follow = () => {
    queued = false;
    const cursor = cursorRect(terminal);
    if (!cursor) return;
    panTo(box, cursor);
    if (terminal.element.contains(document.activeElement)) liftAbove(cursorRect(terminal));
  };
  const later = () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(follow);
  };
  terminal.onCursorMove(later);
  terminal.textarea?.addEventListener('focus', later);
  const view = window.visualViewport;
  if (!view) return;
  const keyboard = () => {
    const covered = Math.max(0, Math.round(window.innerHeight - view.height * view.scale));
    document.body.style.setProperty('--keyboard', `${covered}px`);
  };
  view.addEventListener('resize', () => {
    keyboard();
    later();
  });
}

// Gives TERMINAL the largest font from 14 px down to 11 px at which its 80
// columns fit the width of BOX; at 11 px a narrower box pans sideways.
function fitTerminal(terminal, box) {
  const padding = (e) => {
    const style = getComputedStyle(e);
    return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  };
  const frame = terminal.element?.parentElement;
  const room = frame ? box.clientWidth - padding(box) - padding(frame) : 0;
  const screen = terminal.element?.querySelector('.xterm-screen');
  if (!screen || room <= 0) return;
  // Each size tried re-renders the terminal, so the width now (which grows
  // with the font) makes a guess, and the steps go down from one above it,
  // as the cells' rounding can make the guess one too small.
  const [largest, smallest] = FONT_SIZES;
  const guess = Math.floor((terminal.options.fontSize * room) / screen.offsetWidth);
  for (let size = guess < smallest ? smallest : Math.min(largest, guess + 1); size >= smallest; size--) {
    if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
    if (screen.offsetWidth <= room) return;
  }
}
