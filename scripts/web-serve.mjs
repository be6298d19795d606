#!/usr/bin/env node
// Serves the web build on this machine, for a phone on the same network (through a tunnel or
// a forwarded port) or a desktop browser, and for the web tests.
//   node scripts/web-serve.mjs [DIR] [--port N] [--host ADDRESS] [--quiet]
// Files go out with Brotli or gzip when the browser takes them: a `.br` or `.gz` beside the
// file (scripts/web-pack.mjs writes them) is sent as it is, otherwise the file is compressed
// once, quickly, and kept until it changes.
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

export const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// Pictures are compressed already; everything else of ours shrinks well.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json',
  '.css', '.svg', '.txt']);

// The encodings a request takes, best first, from its Accept-Encoding header.
export function pickEncoding(header) {
  const taken = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    taken.set(name, q ? Number(q.slice(2)) : 1);
  }
  const ok = (name) => (taken.get(name) ?? taken.get('*') ?? 0) > 0;
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

function compress(body, encoding) {
  if (encoding === 'br') {
    return zlib.brotliCompressSync(body, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 5,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      },
    });
  }
  return zlib.gzipSync(body, { level: 6 });
}

// Starts the server; resolves to { server, port, url, close() } once it listens.
export function startServer({ dir, port = 8080, host = '127.0.0.1', log = () => {} }) {
  const root = path.resolve(dir);
  const packed = new Map(); // "file|encoding" -> { mtimeMs, size, body }

  async function encoded(file, stat, encoding) {
    for (const [suffix, enc] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (enc !== encoding) continue;
      try {
        const side = await fs.stat(file + suffix);
        if (side.mtimeMs >= stat.mtimeMs) return fs.readFile(file + suffix);
      } catch { /* none beside it: compress here */ }
    }
    const key = `${file}|${encoding}`;
    const kept = packed.get(key);
    if (kept && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept.body;
    const body = compress(await fs.readFile(file), encoding);
    packed.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, body });
    return body;
  }

  async function handle(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      return res.end();
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400);
      return res.end('bad address\n');
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403);
      return res.end('outside the served folder\n');
    }
    let stat;
    try {
      stat = await fs.stat(file);
      if (!stat.isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      return res.end('not found\n');
    }
    const ext = path.extname(file).toLowerCase();
    const encoding = COMPRESSIBLE.has(ext) ? pickEncoding(req.headers['accept-encoding']) : null;
    // Asked again for a file it has (the service worker checking, a reload), the browser is
    // told so in a few bytes.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${encoding || 'id'}"`;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, { ETag: etag, 'Cache-Control': 'no-cache' });
      return res.end();
    }
    const body = encoding ? await encoded(file, stat, encoding) : await fs.readFile(file);
    const headers = {
      'Content-Type': MIME[ext] || 'application/octet-stream',
      'Content-Length': body.length,
      // The service worker keeps the game for offline play; the server always says what is
      // newest, so a new build is seen on the next visit.
      'Cache-Control': 'no-cache',
      ETag: etag,
      'X-Content-Type-Options': 'nosniff',
    };
    if (COMPRESSIBLE.has(ext)) headers.Vary = 'Accept-Encoding';
    if (encoding) headers['Content-Encoding'] = encoding;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    log(`${req.method} ${rel} ${encoding || 'identity'} ${body.length}`);
  }

  const server = createServer((req, res) => {
    handle(req, res).catch((err) => {
      if (!res.headersSent) res.writeHead(500);
      res.end();
      log(`error serving ${req.url}: ${err.message}`);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      resolve({
        server,
        port: actual,
        url: `http://${host}:${actual}/`,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(() => done());
        }),
      });
    });
  });
}

function parseArgs(argv) {
  const o = { dir: 'build-web', port: Number(process.env.PORT || 8080), host: '127.0.0.1', quiet: false };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--port') {
      const v = value();
      if (!/^\d+$/.test(v) || Number(v) > 65535) throw new Error(`--port needs 0 to 65535, got "${v}"`);
      o.port = Number(v);
    } else if (a === '--host') o.host = value();
    else if (a === '--quiet') o.quiet = true;
    else if (a.startsWith('-')) throw new Error(`unknown option "${a}"`);
    else o.dir = a;
  }
  return o;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
    const stat = await fs.stat(path.join(o.dir, 'index.html')).catch(() => null);
    if (!stat) throw new Error(`${o.dir}/index.html not found: run make web first`);
  } catch (err) {
    console.error(`web-serve: ${err.message}`);
    process.exit(2);
  }
  try {
    const s = await startServer({ ...o, log: o.quiet ? () => {} : (line) => console.log(line) });
    console.log(`serving ${path.resolve(o.dir)} on ${s.url} (Ctrl-C stops)`);
  } catch (err) {
    console.error(`web-serve: cannot listen on ${o.host}:${o.port}: ${err.message}`);
    process.exit(1);
  }
}
