// The data files of the course's folder, kept in the browser's IndexedDB so
// that they survive a reload: one record per file, name -> bytes.
const DB_NAME = 'kurzus';
const STORE = 'files';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

let opened = null;
function open() {
  if (!opened) {
    const r = indexedDB.open(DB_NAME, 1);
    r.onupgradeneeded = () => r.result.createObjectStore(STORE);
    opened = request(r);
  }
  return opened;
}

async function transaction(mode, work) {
  const db = await open();
  const tx = db.transaction(STORE, mode);
  const result = await work(tx.objectStore(STORE));
  await new Promise((resolve, reject) => {
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new Error('the storage transaction was aborted'));
  });
  return result;
}

// Every file, as a Map sorted by name.
export async function loadAll() {
  return transaction('readonly', async (store) => {
    const [names, contents] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    return new Map(names.map((name, i) => [name, new Uint8Array(contents[i])]));
  });
}

export async function save(name, bytes) {
  await transaction('readwrite', (store) => request(store.put(bytes, name)));
}

export async function remove(name) {
  await transaction('readwrite', (store) => request(store.delete(name)));
}

// Makes the folder hold exactly FILES (after a run), in one transaction.
export async function replaceAll(files) {
  await transaction('readwrite', async (store) => {
    const names = await request(store.getAllKeys());
    for (const name of names) if (!files.has(name)) store.delete(name);
    for (const [name, bytes] of files) store.put(bytes, name);
  });
}
