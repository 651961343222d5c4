// Code page 852 <-> Unicode, with the runtime's table (cp852-table.js is
// generated from runtime/cp852.h when the site is built).
import highHalf from './cp852-table.js';

const byteOf = new Map(highHalf.map((code, i) => [code, 0x80 + i]));

// The byte of one character, or -1 when code page 852 has none for it.
export function byteOfChar(ch) {
  const code = ch.codePointAt(0);
  if (code < 0x80) return code;
  return byteOf.get(code) ?? -1;
}

export function decode(bytes) {
  let text = '';
  for (const b of bytes) text += String.fromCodePoint(b < 0x80 ? b : highHalf[b - 0x80]);
  return text;
}

// The bytes of TEXT; throws a RangeError whose `character` is the first
// character code page 852 lacks.
export function encode(text) {
  const bytes = [];
  for (const ch of text) {
    const b = byteOfChar(ch);
    if (b < 0) throw Object.assign(new RangeError(`"${ch}" has no code page 852 byte`), { character: ch });
    bytes.push(b);
  }
  return Uint8Array.from(bytes);
}
