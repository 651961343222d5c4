// Reads the code page 852 table out of the runtime's header, so that the page
// and the programs share one table.
export function readCp852Table(header) {
  const match = header.match(/kHighHalf\s*=\s*\{([^}]*)\}/);
  if (!match) throw new Error('cp852.h: the table kHighHalf was not found');
  const codes = match[1].split(',').map((s) => s.trim()).filter((s) => s !== '')
                    .map((s) => {
                      if (!/^0x[0-9A-Fa-f]{4}$/.test(s)) throw new Error(`cp852.h: not a code point: ${s}`);
                      return Number.parseInt(s, 16);
                    });
  if (codes.length !== 128) throw new Error(`cp852.h: the table has ${codes.length} entries, not 128`);
  return codes;
}
