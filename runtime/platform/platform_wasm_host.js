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

// A trap deep in the program's calls keeps every one of them in its trace.
Error.stackTraceLimit = Infinity;

function kurzusParseCalls(stack) {
  var calls = [];
  var re = /wasm-function\[\d+\]:0x([0-9a-fA-F]+)/;
  String(stack || '').split('\n').forEach(function(line) {
    var m = re.exec(line);
    if (m) calls.push(parseInt(m[1], 16));
  });
  return calls;
}

function kurzusCaptureCalls() {
  kurzusCalls = kurzusParseCalls(new Error().stack);
  return kurzusCalls.length;
}

function kurzusCaptureTrap() {
  kurzusCalls = kurzusTrapCalls;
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

// The fault a trap stands for, numbered as platform::FaultKind.
function kurzusFaultKind(e) {
  if (e instanceof RangeError && /call stack/i.test(e.message)) return 4;
  if (!(e instanceof WebAssembly.RuntimeError)) return 15;
  var message = String(e.message);
  if (/out of bounds/.test(message)) return 0;
  if (/divide by zero/.test(message)) return 5;
  if (/integer overflow/.test(message)) return 6;
  if (/unrepresentable/.test(message)) return 8;
  if (/unreachable/.test(message)) return 2;
  if (/call stack/.test(message)) return 4;
  return 15;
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

function kurzusTrap(e) {
  if (kurzusEnded) return;
  // An error that is no trap of the program (the host failed), or a trap
  // while the report of one is written, ends the run at once.
  if (kurzusReporting || !(e instanceof WebAssembly.RuntimeError || e instanceof RangeError)) {
    if (typeof console != 'undefined') console.error(e);
    kurzusExit(255);
    return;
  }
  kurzusTrapCalls = kurzusParseCalls(e.stack);
  stackRestore(kurzusStackTop);
  Asyncify.state = Asyncify.State.Normal;
  Asyncify.currData = null;
  kurzusReporting = true;
  kurzusRunExport(function() { Module['_kurzus_fault'](kurzusFaultKind(e)); });
}

Module['preRun'] = [].concat(Module['preRun'] || [], [kurzusSetUpFiles]);
Module['noInitialRun'] = true;
Module['onRuntimeInitialized'] = function() {
  kurzusStackTop = stackSave();
  kurzusRunExport(function() { Module['_main'](0, 0); });
};
