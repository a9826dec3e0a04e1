// Serves the browser build on 127.0.0.1 only.
//   node web/serve.mjs DIR [PORT] [--rank URL]    PORT 0 (the default) picks a free one
// Prints "serving http://127.0.0.1:PORT/" once it listens; stops on SIGINT/SIGTERM.
// --rank passes /Rank/... on to a rank server: the page then asks its own address, which a
// browser allows without the rank server sending CORS headers.
import { createServer, request as httpRequest } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',  // lets the browser compile while it downloads
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// echo (tests only): POST /echo answers with the body it was sent (at most 64 KiB).
// rank: a base address such as http://127.0.0.1:8123 that /Rank/... is passed on to.
export function serve(dir, port = 0, { echo = false, rank = '' } = {}) {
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
    let size;
    try {
      const st = statSync(file);
      if (!st.isFile()) throw new Error('not a file');
      size = st.size;
    } catch {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') return res.end();
    createReadStream(file).pipe(res);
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
