// Offline use: the page registers its service worker (sw.js, which keeps
// this build of the site in the browser's cache), hands it the files the
// page fetched before the worker took it over, and "make all offline" has
// it fetch every program. Service workers need a secure context (https or
// localhost); elsewhere the page goes on without one.
import { t } from './messages.js';

const $ = (id) => document.getElementById(id);
let status = null;  // the offline status line: [message key, ...arguments]

function setStatus(key, ...args) {
  status = [key, ...args];
  $('offline-status').textContent = t(key, ...args);
}

// Hands the worker the page's files among ENTRIES (resource timings), for
// it to cache those it lacks: the files fetched before it took the page
// over (the shell, a program run, its sources) did not pass through it.
function keep(entries) {
  const urls = entries.map((entry) => entry.name).filter((url) => url.startsWith(location.origin));
  if (urls.length > 0) navigator.serviceWorker.controller?.postMessage({ type: 'keep', urls });
}

const keepAll = () => keep(performance.getEntriesByType('resource'));

// Keeps what was fetched so far whenever a worker takes the page over, and
// then each fetch that ends past the worker (one started before it took over).
function keepFetched() {
  navigator.serviceWorker.addEventListener('controllerchange', keepAll);
  keepAll();
  new PerformanceObserver((list) => keep(list.getEntries().filter((entry) => entry.workerStart === 0)))
    .observe({ type: 'resource' });
}

// Has the worker cache every file of the site, showing its progress.
async function makeAllOffline() {
  const button = $('offline-all');
  button.disabled = true;
  setStatus('offlineStarting');
  const { active } = await navigator.serviceWorker.ready;
  const channel = new MessageChannel();
  channel.port1.onmessage = ({ data }) => {
    if (data.finished) setStatus('offlineDone');
    else if (data.error) setStatus('offlineFailed', data.error);
    else setStatus('offlineProgress', data.done, data.total);
    if (data.finished || data.error) button.disabled = false;
  };
  active.postMessage({ type: 'cache-all' }, [channel.port2]);
}

export async function setUpOffline() {
  if (!('serviceWorker' in navigator)) return;
  keepFetched();
  await navigator.serviceWorker.register('sw.js');
  $('offline-all').addEventListener('click', () => makeAllOffline().catch((e) => setStatus('offlineFailed', e.message)));
  $('offline').hidden = false;
}

// The status line in the language now chosen.
export function showOfflineStatus() {
  if (status) setStatus(...status);
}
