// The JavaScript side of the WebAssembly platform layer (platform_wasm.cpp),
// placed before the module's own code. The host that creates the module
// passes `kurzus`:
//   read(max)       a promise of 1..max bytes of console input, an empty
//                   array at the end of input, null for the interrupt (Ctrl+C)
//   write(fd, bytes)  console output (1 standard output, 2 standard error)
//   files           Map of the data files of the folder (name -> bytes)
//   onExit({exitCode, files})  once, when the program has ended in any way
//   isConsole(fd)   optional: false when that stream is not a console
//   mountCurrentDirectory  optional (Node): the data files are the real
//                   files of the current directory, and `files` is unused
// The module runs the program itself as soon as it is ready.

var kurzusHost = Module['kurzus'] || {};
var kurzusDir = '/kurzus';
var kurzusEnded = false;
var kurzusStackTop = 0;
// The calls of the last capture, innermost first, as code offsets.
var kurzusCalls = [];
// The calls of the trap being reported.
var kurzusTrapCalls = [];
// Whether the last capture, or the trap's, was cut short by the engine.
var kurzusCallsCut = false;
var kurzusTrapCut = false;

// The compiled module, whose custom sections the program may read.
var kurzusModule = null;

// The module is instantiated here rather than by the loader, so that its
// compiled form is kept (the loader keeps only the instance). A host may
// instantiate it itself: the program then reads no sections.
if (!Module['instantiateWasm']) {
  Module['instantiateWasm'] = function(imports, receive) {
    var binary = Module['wasmBinary']
        ? Promise.resolve(Module['wasmBinary'])
        : fetch(wasmBinaryFile, {credentials: 'same-origin'}).then(function(response) {
            if (!response.ok) throw new Error('cannot load ' + wasmBinaryFile);
            return response.arrayBuffer();
          });
    binary.then(function(bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function(result) {
      kurzusModule = result.module;
      receive(result.instance, result.module);
    }).catch(function(e) {
      if (typeof console != 'undefined') console.error(e);
      kurzusExit(255);
    });
    return {};
  };
}

function kurzusSection(name) {
  var sections = kurzusModule ? WebAssembly.Module.customSections(kurzusModule, name) : [];
  return sections.length ? new Uint8Array(sections[0]) : new Uint8Array(0);
}

// A trap deep in the program's calls keeps every one of them in its trace,
// where the engine allows: SpiderMonkey keeps the innermost 128 calls
// whatever the limit says, V8 all of them.
Error.stackTraceLimit = Infinity;

// The most lines the engine writes in a stack trace (Infinity when it
// wrote every call of a probe deeper than any fixed limit).
var kurzusTraceLines = (function probe(depth) {
  if (depth > 0) return probe(depth - 1);
  var lines = String(new Error().stack).split('\n').filter(Boolean).length;
  return lines > 256 ? Infinity : lines;
})(256);

// A frame of the module in either engine's trace: V8's "at NAME
// (URL:wasm-function[N]:0xOFFSET)", SpiderMonkey's "NAME@URL:wasm-function[N]:0xOFFSET".
function kurzusParseCalls(stack) {
  var calls = [];
  var re = /wasm-function\[\d+\]:0x([0-9a-fA-F]+)/;
  String(stack || '').split('\n').forEach(function(line) {
    var m = re.exec(line);
    if (m) calls.push(parseInt(m[1], 16));
  });
  return calls;
}

function kurzusTraceCut(stack) {
  return String(stack || '').split('\n').filter(Boolean).length >= kurzusTraceLines;
}

function kurzusCaptureCalls() {
  var stack = new Error().stack;
  kurzusCalls = kurzusParseCalls(stack);
  kurzusCallsCut = kurzusTraceCut(stack);
  return kurzusCalls.length;
}

function kurzusCaptureTrap() {
  kurzusCalls = kurzusTrapCalls;
  kurzusCallsCut = kurzusTrapCut;
  return kurzusCalls.length;
}

async function kurzusRead(buffer, size) {
  var bytes;
  try {
    bytes = await kurzusHost.read(size);
  } catch (e) {
    return -1;
  }
  if (bytes === null) return -2;
  if (!bytes || bytes.length === 0) return 0;
  bytes = bytes.subarray(0, size);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
}

function kurzusWrite(fd, data, size) {
  try {
    kurzusHost.write(fd, HEAPU8.slice(data, data + size));
    return size;
  } catch (e) {
    return -1;
  }
}

function kurzusIsConsole(fd) {
  return !kurzusHost.isConsole || kurzusHost.isConsole(fd) ? 1 : 0;
}

// The regular files of the program's folder.
function kurzusFiles() {
  var files = new Map();
  if (kurzusHost.mountCurrentDirectory) return files;
  try {
    FS.readdir(kurzusDir).forEach(function(name) {
      var path = kurzusDir + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(name, FS.readFile(path));
    });
  } catch (e) {
  }
  return files;
}

function kurzusExit(code) {
  if (kurzusEnded) return;
  kurzusEnded = true;
  if (kurzusHost.onExit) kurzusHost.onExit({exitCode: code & 255, files: kurzusFiles()});
}

function kurzusSetUpFiles() {
  FS.mkdir(kurzusDir);
  if (kurzusHost.mountCurrentDirectory) {
    FS.mount(NODEFS, {root: '.'}, kurzusDir);
  } else if (kurzusHost.files) {
    kurzusHost.files.forEach(function(bytes, name) {
      // A name that is no plain file name of the folder is left out.
      try {
        FS.writeFile(kurzusDir + '/' + name, bytes);
      } catch (e) {
        if (typeof console != 'undefined') console.error(e);
      }
    });
  }
  FS.chdir(kurzusDir);
}

// The traps of the program as the JavaScript engines throw them: the
// error's type, a pattern of its message in V8 (Chromium, Node) or in
// SpiderMonkey (Firefox), and the fault it stands for, numbered as
// platform::FaultKind. The first row that fits counts; an error that no row
// fits is no trap of the program.
var kurzusTraps = [
  // The engine's call stack exhausted: V8 throws a RangeError "Maximum call
  // stack size exceeded", SpiderMonkey an InternalError "too much recursion".
  ['RangeError', /call stack/i, 4],
  ['InternalError', /too much recursion/i, 4],
  ['RuntimeError', /call stack|too much recursion/i, 4],
  // A memory access outside the module: V8 "memory access out of bounds",
  // SpiderMonkey "index out of bounds".
  ['RuntimeError', /out of bounds/i, 0],
  // Integer division by zero: V8 "divide by zero" and "remainder by zero",
  // SpiderMonkey "integer divide by zero".
  ['RuntimeError', /(divide|remainder) by zero/i, 5],
  // A quotient or a converted real outside the integer's range: V8 "divide
  // result unrepresentable" and "float unrepresentable in integer range",
  // SpiderMonkey "integer overflow" and "invalid conversion to integer".
  ['RuntimeError', /unrepresentable|integer overflow|conversion to integer/i, 8],
  // V8 "unreachable", SpiderMonkey "unreachable executed".
  ['RuntimeError', /unreachable/i, 2],
  // Any other trap of the module (an indirect call that fails, ...).
  ['RuntimeError', /(?:)/, 15],
];

// The error type NAME of this engine: WebAssembly's own or a global one
// (InternalError exists in SpiderMonkey only).
function kurzusErrorType(name) {
  return name === 'RuntimeError' ? WebAssembly.RuntimeError : globalThis[name];
}

// The fault the error E stands for, or -1 when it is no trap.
function kurzusFaultKind(e) {
  var message = String(e && e.message);
  var row = kurzusTraps.find(function(t) {
    var type = kurzusErrorType(t[0]);
    return typeof type == 'function' && e instanceof type && t[1].test(message);
  });
  return row ? row[2] : -1;
}

// Runs an export of the program; a trap in it, now or after the program
// waited for input, is reported as its run-time error.
async function kurzusRunExport(run) {
  try {
    run();
    if (Asyncify.currData) await Asyncify.whenDone();
  } catch (e) {
    kurzusTrap(e);
  }
}

var kurzusReporting = false;

// Whether the program's own stack (in the module's memory, below the
// base it starts from) is exhausted: its pointer has passed the end or
// wrapped around below address 0. A deep recursion exhausts it before the
// engine's call stack in SpiderMonkey, and the access beyond it traps as
// one outside the memory.
function kurzusStackExhausted() {
  var sp = stackSave() >>> 0;
  return sp < (_emscripten_stack_get_end() >>> 0) || sp > (_emscripten_stack_get_base() >>> 0);
}

function kurzusTrap(e) {
  if (kurzusEnded) return;
  // An error that is no trap of the program (the host failed), or a trap
  // while the report of one is written, ends the run at once.
  var kind = kurzusFaultKind(e);
  if (kind === 0 && kurzusStackExhausted()) kind = 4;
  if (kurzusReporting || kind < 0) {
    if (typeof console != 'undefined') console.error(e);
    kurzusExit(255);
    return;
  }
  kurzusTrapCalls = kurzusParseCalls(e.stack);
  kurzusTrapCut = kurzusTraceCut(e.stack);
  stackRestore(kurzusStackTop);
  Asyncify.state = Asyncify.State.Normal;
  Asyncify.currData = null;
  kurzusReporting = true;
  kurzusRunExport(function() { Module['_kurzus_fault'](kind); });
}

Module['preRun'] = [].concat(Module['preRun'] || [], [kurzusSetUpFiles]);
Module['noInitialRun'] = true;
Module['onRuntimeInitialized'] = function() {
  kurzusStackTop = stackSave();
  kurzusRunExport(function() { Module['_main'](0, 0); });
};
