// Runs a course program's WebAssembly module under Node with this process's
// standard input and output, its exit code, and the current directory's
// files as the program's data files.
'use strict';
const fs = require('fs');
const path = require('path');
const url = require('url');

// Waits a little without returning to the event loop (a non-blocking
// standard stream with nothing to give or take yet).
function pause() {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
}

function isConsole(fd) {
  try {
    return fs.fstatSync(fd).isCharacterDevice();
  } catch (e) {
    return false;
  }
}

// Standard input, at most `max` bytes a read. A terminal ends its lines in
// LF; the program gets CR LF, as from a console. Bytes that do not fit wait.
function stdinReader(console) {
  let pending = Buffer.alloc(0);
  return function read(max) {
    while (pending.length === 0) {
      const buffer = Buffer.alloc(Math.max(max, 256));
      let got;
      try {
        got = fs.readSync(0, buffer, 0, buffer.length, null);
      } catch (e) {
        if (e.code === 'EAGAIN') {
          pause();
          continue;
        }
        if (e.code === 'EOF') return new Uint8Array(0);
        throw e;
      }
      if (got === 0) return new Uint8Array(0);
      pending = buffer.subarray(0, got);
      if (console)
        pending = Buffer.from(pending.toString('latin1').replace(/\n/g, '\r\n'),
                              'latin1');
    }
    const piece = pending.subarray(0, max);
    pending = pending.subarray(piece.length);
    return new Uint8Array(piece);
  };
}

function writeAll(fd, bytes) {
  let done = 0;
  while (done < bytes.length) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (e) {
      if (e.code !== 'EAGAIN') throw e;
      pause();
    }
  }
}

module.exports = async function launch(modulePath) {
  // The module's Node parts expect CommonJS's require and its own folder.
  globalThis.require = require;
  globalThis.__dirname = path.dirname(modulePath);
  const {default: createProgram} =
      await import(url.pathToFileURL(modulePath).href);
  const read = stdinReader(isConsole(0));
  await createProgram({
    wasmBinary: fs.readFileSync(modulePath.replace(/\.mjs$/, '.wasm')),
    kurzus: {
      read: async (max) => read(max),
      write: writeAll,
      files: new Map(),
      mountCurrentDirectory: true,
      isConsole,
      onExit: ({exitCode}) => {
        process.exitCode = exitCode;
      },
    },
  });
};
