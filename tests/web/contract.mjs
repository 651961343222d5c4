// Runs WebAssembly course programs the way the page does: through the
// `kurzus` object of createProgram, with input handed over line by line
// after a delay (as a user types), the data files passed in and handed back,
// and the interrupt and the end of input typed at the console. The output
// is compared only where it is plain ASCII.
//   node contract.mjs PROGRAMS_DIR
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';

const programs = process.argv[2];
// What a Node host gives the module's loader (as the launchers do).
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = programs;
const encode = (text) => Uint8Array.from(Buffer.from(text, 'latin1'));

// Runs a program whose console user types `lines` (strings, null for Ctrl+C)
// and then ends the input; resolves with its output text, exit code, files
// and the number of onExit calls.
async function run(name, lines, files = new Map()) {
  const {default: createProgram} =
      await import(pathToFileURL(path.join(programs, `${name}.mjs`)).href);
  const output = [];
  let exits = 0;
  let waiting = 0;
  return new Promise((resolve) => {
    createProgram({
      wasmBinary: readFileSync(path.join(programs, `${name}.wasm`)),
      kurzus: {
        read: async (max) => {
          ++waiting;
          await new Promise((r) => setTimeout(r, 5));
          const line = lines.shift();
          if (line === null) return null;
          if (line === undefined) return new Uint8Array(0);
          const bytes = encode(line + '\r\n');
          if (bytes.length > max) lines.unshift(line.slice(max));
          return bytes.subarray(0, max);
        },
        write: (fd, bytes) => output.push(Buffer.from(bytes).toString('latin1')),
        files,
        onExit: ({exitCode, files: after}) => {
          ++exits;
          // A second call would come after this one's turn.
          setTimeout(() => resolve({
            text: output.join(''), exitCode, files: after, exits, waiting,
          }), 50);
        },
      },
    });
  });
}

test('a run that waits for typed lines ends normally', async () => {
  const r = await run('cplxrec', ['1', '2', '3', '4', '']);
  assert.equal(r.exitCode, 0);
  assert.equal(r.exits, 1);
  assert.match(r.text, /\(   1\.0\+   2\.0i\) \/\(   3\.0\+   4\.0i\) = \(   0\.4\+   0\.1i\)\r\n$/);
  assert.ok(r.waiting >= 5);
});

test('Ctrl+C stops the program with run-time error 217', async () => {
  const r = await run('cplxrec', ['1', null]);
  assert.equal(r.exitCode, 217);
  assert.match(r.text, /Runtime error 217 at \$[0-9A-F]{8}\r\n  \$[0-9A-F]{8}\r\n/);
});

test('the end of input typed at a prompt is a malformed number', async () => {
  const r = await run('cplxrec', []);
  assert.equal(r.exitCode, 106);
  assert.match(r.text, /Runtime error 106 at \$/);
});

test('a file the program writes is handed back at the end', async () => {
  const r = await run('aruk', ['1', 'csavar', '5', '120.5', '']);
  assert.equal(r.exitCode, 0);
  assert.equal(Buffer.from(r.files.get('aruk.txt')).toString('latin1'),
               '   5      120.50     csavar\r\n');
});

test('the files passed in are the program\'s data files', async () => {
  const hdd = encode('  80 HD01\r\n');
  const r = await run('diskmenu', ['2', '', '4', ''],
                      new Map([['hdd.TXT', hdd]]));
  assert.equal(r.exitCode, 0);
  assert.match(r.text, /HD01/);
  assert.deepEqual(r.files.get('hdd.TXT'), hdd);
});

test('a stack overflow after waiting for input is run-time error 202',
     async () => {
  const r = await run('rtprobe', ['3']);
  assert.equal(r.exitCode, 202);
  assert.equal(r.exits, 1);
  assert.match(r.text, /^Runtime error 202 at \$[0-9A-F]{8}\r\n/);
});
