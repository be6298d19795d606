#!/usr/bin/env node
// Names the service worker's cache after the build in DIR: a digest of the files it keeps.
// A new build then gives the browser a new sw.js, which fetches the new game and drops the
// old one.  node scripts/web-stamp.mjs DIR
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
if (!dir || process.argv.length > 3) {
  console.error('usage: web-stamp.mjs DIR');
  process.exit(2);
}
const kept = ['index.html', 'huedrop.js', 'huedrop.wasm', 'huedrop.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];
const digest = createHash('sha256');
try {
  for (const name of kept) digest.update(name).update(readFileSync(path.join(dir, name)));
  const sw = path.join(dir, 'sw.js');
  const text = readFileSync(sw, 'utf8');
  const line = /^const BUILD = '[^']*';$/m;
  if (!line.test(text)) throw new Error(`${sw} has no "const BUILD = '...';" line`);
  const build = digest.digest('hex').slice(0, 16);
  writeFileSync(sw + '.new', text.replace(line, `const BUILD = '${build}';`));
  renameSync(sw + '.new', sw);
} catch (err) {
  console.error(`web-stamp: ${err.message}`);
  process.exit(1);
}
