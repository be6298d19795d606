// Keeps the game on the phone once it has loaded, so it starts with no connection. The cache
// is named after the build (make web writes BUILD), so a new build is fetched whole, served
// from its next start on, and the old one dropped.
'use strict';
const BUILD = 'unstamped';
const CACHE = 'huedrop-' + BUILD;
const SHELL = ['./', 'index.html', 'huedrop.js', 'huedrop.wasm', 'huedrop.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Checked with the server, so what goes in is this build, yet what the page has just
    // loaded is not fetched twice.
    await cache.addAll(SHELL.map((url) => new Request(url, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('huedrop-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(req, { ignoreSearch: req.mode === 'navigate' }) ||
      (req.mode === 'navigate' ? await cache.match('index.html') : undefined);
    if (kept) return kept;
    return fetch(req);
  })());
});
