// Serves the browser build on 127.0.0.1 only, as orbitleap-server --site does: the Brotli or
// gzip copy beside a file when the browser accepts it, a year's caching for content-hashed
// names (orbitleap.<10 hex>.wasm) and a revalidation (strong ETag) for the rest.
//   node web/serve.mjs DIR [PORT] [--rank URL]    PORT 0 (the default) picks a free one
// Prints "serving http://127.0.0.1:PORT/" once it listens; stops on SIGINT/SIGTERM.
// --rank passes /Rank/... on to a rank server: the page then asks its own address, which a
// browser allows without the rank server sending CORS headers.
import { createServer, request as httpRequest } from 'node:http';
import { createHash } from 'node:crypto';
import { readFileSync, statSync } from 'node:fs';
import { extname, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',  // lets the browser compile while it downloads
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;

// The encodings a request accepts (q=0 refuses one), e.g. "gzip, deflate, br".
function accepts(header, coding) {
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (name !== coding && name !== '*') continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (!q || Number(q.slice(2)) > 0) return true;
  }
  return false;
}

// The file to send: its Brotli copy, its gzip copy or itself.
function variant(file, acceptEncoding) {
  for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepts(acceptEncoding, coding)) continue;
    try {
      if (statSync(file + suffix).isFile()) return { path: file + suffix, coding };
    } catch {
      // no such copy
    }
  }
  return { path: file, coding: '' };
}

// echo (tests only): POST /echo answers with the body it was sent (at most 64 KiB).
// rank: a base address such as http://127.0.0.1:8123 that /Rank/... is passed on to.
// sent (tests only): an array that gets { path, bytes, coding } for each file's body sent.
export function serve(dir, port = 0, { echo = false, rank = '', sent = null } = {}) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    if (rank && req.url.startsWith('/Rank/')) {
      const target = new URL(req.url, rank);
      const headers = { 'content-type': req.headers['content-type'] || 'text/plain' };
      if (req.headers['content-length']) headers['content-length'] = req.headers['content-length'];
      const out = httpRequest(target, { method: req.method, headers }, (answer) => {
        res.writeHead(answer.statusCode, { 'Content-Type': answer.headers['content-type'] || 'text/plain' });
        answer.pipe(res);
      });
      out.on('error', () => res.writeHead(502).end());
      req.pipe(out);
      return;
    }
    if (echo && req.method === 'POST' && req.url === '/echo') {
      const chunks = [];
      let size = 0;
      req.on('data', (c) => {
        size += c.length;
        if (size > 65536) req.destroy();
        else chunks.push(c);
      });
      req.on('end', () => {
        // The content type it came with on the first line, then the body.
        res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8' });
        res.end(`${req.headers['content-type'] || ''}\n${Buffer.concat(chunks)}`);
      });
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(root, '.' + path);
    // Nothing outside the build folder, whatever the address says.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404).end();
      return;
    }
    const chosen = variant(file, req.headers['accept-encoding']);
    const body = readFileSync(chosen.path);
    const etag = `"${createHash('sha256').update(body).digest('hex').slice(0, 20)}"`;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'Vary': 'Accept-Encoding',
      'ETag': etag,
    };
    if (chosen.coding) headers['Content-Encoding'] = chosen.coding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    if (sent && req.method !== 'HEAD') sent.push({ path, bytes: body.length, coding: chosen.coding });
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node web/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const rankAt = process.argv.indexOf('--rank');
  const rank = rankAt > 0 ? process.argv[rankAt + 1] || '' : '';
  const portArg = process.argv[3] && process.argv[3] !== '--rank' ? Number(process.argv[3]) : 0;
  const server = await serve(dir, portArg, { rank });
  const base = `http://127.0.0.1:${server.address().port}/`;
  console.log(`serving ${base}`);
  if (rank) console.log(`with the rank server: ${base}?args=${encodeURIComponent(`--rank-server ${base}`)}`);
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
}
