// The server of the web build: what a browser asks for, it gets, compressed as it takes it,
// named as it needs, and nothing outside the folder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { pickEncoding, startServer } from '../../scripts/web-serve.mjs';

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

describe('web-serve', () => {
  let dir, server;
  const wasm = Buffer.alloc(64 * 1024, 7);
  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'huedrop-serve-'));
    writeFileSync(path.join(dir, 'index.html'), '<!doctype html><p>page</p>'.repeat(50));
    writeFileSync(path.join(dir, 'huedrop.wasm'), wasm);
    writeFileSync(path.join(dir, 'manifest.webmanifest'), '{"name": "Huedrop"}');
    writeFileSync(path.join(dir, 'icon-192.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
    server = await startServer({ dir, port: 0 });
  });
  after(async () => {
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  });

  test('picks the best encoding the browser takes', () => {
    const cases = [
      ['gzip, deflate, br', 'br'],
      ['gzip', 'gzip'],
      ['br;q=0, gzip', 'gzip'],
      ['*', 'br'],
      ['identity', null],
      ['', null],
      [undefined, null],
    ];
    for (const [header, want] of cases) assert.equal(pickEncoding(header), want, `Accept-Encoding: ${header}`);
  });

  test('names each file for what it is and sends it whole in every encoding', async () => {
    const cases = [
      ['huedrop.wasm', 'br', 'application/wasm', (b) => zlib.brotliDecompressSync(b)],
      ['huedrop.wasm', 'gzip', 'application/wasm', (b) => zlib.gunzipSync(b)],
      ['huedrop.wasm', undefined, 'application/wasm', (b) => b],
      ['manifest.webmanifest', 'gzip', 'application/manifest+json', (b) => zlib.gunzipSync(b)],
      ['', 'br', 'text/html; charset=utf-8', (b) => zlib.brotliDecompressSync(b)],
    ];
    for (const [name, encoding, type, decode] of cases) {
      const res = await get(server.url + name, encoding ? { 'Accept-Encoding': encoding } : {});
      assert.equal(res.status, 200, name);
      assert.equal(res.headers['content-type'], type, name);
      assert.equal(res.headers['content-encoding'], encoding, `${name} ${encoding}`);
      if (name === 'huedrop.wasm') assert.deepEqual(decode(res.body), wasm);
      else assert.ok(decode(res.body).length > 0);
    }
    const png = await get(server.url + 'icon-192.png', { 'Accept-Encoding': 'br' });
    assert.equal(png.headers['content-encoding'], undefined, 'a picture goes as it is');
  });

  test('answers a repeated request for an unchanged file in a few bytes', async () => {
    const first = await get(server.url + 'huedrop.wasm', { 'Accept-Encoding': 'gzip' });
    const again = await get(server.url + 'huedrop.wasm',
      { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await get(server.url + 'huedrop.wasm',
      { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    assert.equal(other.status, 200, 'a tag of the gzip body does not stand for the Brotli one');
  });

  test('sends nothing from outside its folder, and says what is missing', async () => {
    writeFileSync(path.join(dir, '..', `${path.basename(dir)}-secret.txt`), 'not for the web');
    const outside = `${path.basename(dir)}-secret.txt`;
    for (const [address, want] of [[`/../${outside}`, 'refused'], [`/%2e%2e/${outside}`, 'refused'],
      [`/..%2f${outside}`, 'refused'], ['/nothing.js', 404], ['/%E0%A4%A', 400]]) {
      const res = await new Promise((resolve, reject) => {
        // Sent raw: a client would tidy the dots away before they reach the server.
        const req = http.request({ host: '127.0.0.1', port: server.port, path: address }, resolve);
        req.on('error', reject);
        req.end();
      });
      res.resume();
      if (want === 'refused') assert.ok([403, 404].includes(res.statusCode), `${address}: ${res.statusCode}`);
      else assert.equal(res.statusCode, want, address);
    }
    rmSync(path.join(dir, '..', outside));
  });
});
