#!/usr/bin/env node
// Readies the web build in DIR for serving, after make web has built it:
//  - names the service worker's cache after the build (a digest of the files it keeps), so a
//    new build gives the browser a new sw.js, which fetches the new game and drops the old;
//  - writes Brotli (.br) and gzip (.gz) copies beside the files that shrink, at the best
//    settings, which web-serve sends as they are instead of compressing on each start.
//   node scripts/web-pack.mjs DIR
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, renameSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const dir = process.argv[2];
if (!dir || process.argv.length > 3) {
  console.error('usage: web-pack.mjs DIR');
  process.exit(2);
}

// Written whole or not at all: a failed write leaves the old file.
function writeWhole(file, bytes) {
  writeFileSync(file + '.new', bytes);
  renameSync(file + '.new', file);
}

const kept = ['index.html', 'huedrop.js', 'huedrop.wasm', 'huedrop.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];
const shrinks = /\.(html|js|wasm|data|webmanifest|json|css|svg|txt)$/;
// What the browser gets: the game and the page's files (DIR is also the build's own folder).
const served = new Set(['huedrop.js', 'huedrop.wasm', 'huedrop.data',
  ...readdirSync(new URL('../web/', import.meta.url))]);

try {
  const digest = createHash('sha256');
  for (const name of kept) digest.update(name).update(readFileSync(path.join(dir, name)));
  const sw = path.join(dir, 'sw.js');
  const text = readFileSync(sw, 'utf8');
  const line = /^const BUILD = '[^']*';$/m;
  if (!line.test(text)) throw new Error(`${sw} has no "const BUILD = '...';" line`);
  const build = digest.digest('hex').slice(0, 16);
  const stamped = text.replace(line, `const BUILD = '${build}';`);
  if (stamped !== text) writeWhole(sw, stamped);

  for (const name of served) {
    const file = path.join(dir, name);
    if (!shrinks.test(name) || !statSync(file, { throwIfNoEntry: false })?.isFile()) continue;
    const mtime = statSync(file).mtimeMs;
    const fresh = (side) => { try { return statSync(side).mtimeMs >= mtime; } catch { return false; } };
    if (fresh(file + '.br') && fresh(file + '.gz')) continue;
    const body = readFileSync(file);
    writeWhole(file + '.br', zlib.brotliCompressSync(body, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } }));
    writeWhole(file + '.gz', zlib.gzipSync(body, { level: 9 }));
  }
} catch (err) {
  console.error(`web-pack: ${err.message}`);
  process.exit(1);
}
