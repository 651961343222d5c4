// The page's service worker. offline.mjs writes it into the site as sw.js,
// after three constants: BUILD, the hash of the site's files, SHELL, the
// files of the page itself, and FILES, every file of the site ("./" stands
// for index.html in both).
//
// It keeps one build of the site in a cache named by that hash: the shell
// when it is installed, each program's files when they are first fetched,
// and the rest when the page asks for everything ("make all offline").
//
// Every request goes to the network first, and to the cache only when the
// network fails. So while the server can be reached the page is the build
// it serves now, never a stale copy, and the page's files always come from
// one build; the cache stands in only when the server cannot be reached,
// and then it serves the one build it holds. A cache-first worker would
// serve a new build's page with the old build's scripts, or go on serving
// the old page until its successor takes over.
//
// A new build has a new sw.js (its hash differs), which the browser finds
// at the next visit. The new worker caches its own shell, takes over at
// once (skipWaiting and clients.claim: the pages it takes over already run
// the files the server gives, which are its build's) and deletes every other
// cache, so that nothing of an old build stays.
const CACHE = `kurzus-${BUILD}`;

// The cache's key of an address: without its query and fragment, and a
// folder for its index.html.
function keyOf(url) {
  const key = new URL(url, self.registration.scope);
  key.search = '';
  key.hash = '';
  return key.href.replace(/\/index\.html$/, '/');
}

const SHELL_KEYS = new Set(SHELL.map(keyOf));
const KNOWN_KEYS = new Set(FILES.map(keyOf));

// A request for the server's current copy, past the browser's HTTP cache.
const fresh = (key) => new Request(key, { cache: 'no-cache' });

// Once a newer build's worker is on its way, what the network gives belongs
// to that build, not in this build's cache.
const superseded = () => Boolean(self.registration.installing || self.registration.waiting);

// Caches each of KEYS that the cache lacks, a few at a time; calls
// PROGRESS(done, total) after each, counting those cached before.
async function cacheMissing(keys, progress = () => {}) {
  const cache = await caches.open(CACHE);
  const cached = new Set((await cache.keys()).map((request) => request.url));
  const missing = keys.filter((key) => !cached.has(key));
  let done = keys.length - missing.length;
  const fetchNext = async () => {
    for (let key = missing.shift(); key; key = missing.shift()) {
      await cache.add(fresh(key));
      progress(++done, keys.length);
    }
  };
  await Promise.all([1, 2, 3, 4].map(fetchNext));
  return done;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll([...SHELL_KEYS].map(fresh)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function networkFirst(event, key) {
  try {
    const response = await fetch(event.request);
    // The shell is cached whole when installed; a program's files when
    // first fetched. (The copy is taken now, before the page reads the body.)
    if (response.ok && !SHELL_KEYS.has(key) && !superseded()) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(key, copy)));
    }
    return response;
  } catch (error) {
    const cached = await caches.match(key, { cacheName: CACHE });
    if (cached) return cached;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const key = keyOf(request.url);
  if (request.method !== 'GET' || !KNOWN_KEYS.has(key)) return;  // the browser fetches it itself
  // (A request for the HTTP cache alone, which DevTools makes, cannot be passed on.)
  if (request.cache === 'only-if-cached' && request.mode !== 'same-origin') return;
  event.respondWith(networkFirst(event, key));
});

// "keep" (URLS): the page's files fetched before this worker took the page
// over, cached as if fetched through it. "cache-all": every file, with the
// progress ({done, total}) and the end ({finished} or {error}) told
// through the message's port.
self.addEventListener('message', (event) => {
  const { type, urls = [] } = event.data ?? {};
  if (type === 'keep') {
    const keys = [...new Set(urls.map(keyOf))].filter((key) => KNOWN_KEYS.has(key) && !SHELL_KEYS.has(key));
    event.waitUntil(cacheMissing(keys).catch(() => {}));  // kept at the next fetch instead
  } else if (type === 'cache-all') {
    const [port] = event.ports;
    event.waitUntil(cacheMissing([...KNOWN_KEYS], (done, total) => port.postMessage({ done, total }))
      .then((done) => port.postMessage({ done, total: KNOWN_KEYS.size, finished: true }),
            (error) => port.postMessage({ error: error.message })));
  }
});
