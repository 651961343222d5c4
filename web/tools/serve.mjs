// A small static file server for the site:
//   node serve.mjs SITE_DIR [--port N] [--host H]
// prints the page's URL when it listens. Also used by the browser tests.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
  '.cpp': 'text/plain; charset=utf-8', '.h': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

// Text and modules travel gzipped to a browser that accepts it, as from any
// web host: a third of the bytes on a slow line. Each file is compressed
// once per version of it.
const compressible = (ext) => ext in types && ext !== '.png';
const gzipped = new Map();
function gzip(file, data, stat) {
  const key = `${stat.mtimeMs}:${stat.size}`;
  const known = gzipped.get(file);
  if (known?.key === key) return known.data;
  const compressed = zlib.gzipSync(data, { level: 9 });
  gzipped.set(file, { key, data: compressed });
  return compressed;
}

function accepts(request, encoding) {
  return (request.headers['accept-encoding'] ?? '').split(',')
    .some((part) => part.trim().split(';')[0] === encoding);
}

// Serves the files under ROOT; resolves with the server once it listens.
export function serve(root, { port = 0, host = '127.0.0.1' } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    if (!file.startsWith(base + path.sep) || request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (statError, stat) => fs.readFile(file, (error, data) => {
      if (statError || error) {
        response.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
        return;
      }
      const headers = { 'content-type': types[path.extname(file)] ?? 'application/octet-stream',
                        'cache-control': 'no-cache', vary: 'accept-encoding' };
      let body = data;
      if (compressible(path.extname(file)) && accepts(request, 'gzip')) {
        body = gzip(file, data, stat);
        headers['content-encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    }));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, ...rest] = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = rest.indexOf(name);
    return i >= 0 ? rest[i + 1] : fallback;
  };
  if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
    console.error('usage: serve.mjs SITE_DIR [--port N] [--host H]   (SITE_DIR holds index.html)');
    process.exit(2);
  }
  const host = option('--host', '127.0.0.1');
  const first = Number(option('--port', 8000));
  // A port in use is no reason to give up: the next free one of a few serves.
  let server;
  for (let port = first; !server; port++) {
    try {
      server = await serve(root, { port, host });
    } catch (e) {
      if (e.code !== 'EADDRINUSE' || port >= first + 20) throw e;
    }
  }
  console.log(`The course page is at http://${host}:${server.address().port}/  (Ctrl+C stops the server)`);
}
