#!/usr/bin/env node
// Figures of the web build: bytes over the wire on a first visit (plain, gzip, Brotli), the
// time from navigation to the first frames of the loading screen and of Home, and a run's
// frame rate with the game's own time a frame, in headless Chromium as a phone.
//   node scripts/web-measure.mjs        (make web-measure; HUEDROP_WEB_DIR names the folder)
import http from 'node:http';
import { existsSync } from 'node:fs';
import path from 'node:path';
import {
  WEB, dropProfile, freshProfile, launch, open, serve, until,
} from '../tests/web/driver.mjs';

const FIRST_LOAD = ['index.html', 'huedrop.js', 'huedrop.wasm', 'huedrop.data',
  'manifest.webmanifest', 'icon-192.png', 'sw.js'];

function bytesOver(url, encoding) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      let n = 0;
      res.on('data', (chunk) => { n += chunk.length; });
      res.on('end', () => (res.statusCode === 200 ? resolve(n) : reject(new Error(`${url}: ${res.statusCode}`))));
    });
    req.on('error', reject);
    req.setTimeout(30000, () => req.destroy(new Error(`${url}: no answer in 30 s`)));
  });
}

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

async function measureRun(page, seconds = 5) {
  await until(page, 'a run', (s) => s.scene === 'playing', 30000);
  await page.waitForTimeout(1000);
  return page.evaluate(async (seconds) => {
    const f0 = Module.huedrop.state().frame, t0 = performance.now();
    const ms = [];
    await new Promise((done) => {
      const tick = () => {
        ms.push(Module.huedrop.frameMs);
        if (performance.now() - t0 < seconds * 1000) requestAnimationFrame(tick); else done();
      };
      requestAnimationFrame(tick);
    });
    const wall = performance.now() - t0;
    return { fps: (Module.huedrop.state().frame - f0) * 1000 / wall, wall,
      frameMs: ms.reduce((a, b) => a + b, 0) / ms.length, scene: Module.huedrop.state().scene };
  }, seconds);
}

async function main() {
  if (!existsSync(path.join(WEB, 'huedrop.wasm'))) throw new Error(`${WEB} has no build: run make web`);
  const server = await serve();
  const profile = freshProfile();
  let context;
  try {
    console.log('first load, bytes over the wire:');
    console.log('  file'.padEnd(24) + 'plain'.padStart(12) + 'gzip'.padStart(12) + 'brotli'.padStart(12));
    const total = { plain: 0, gzip: 0, br: 0 };
    for (const name of FIRST_LOAD) {
      const url = server.url + name;
      const sizes = { plain: await bytesOver(url), gzip: await bytesOver(url, 'gzip'), br: await bytesOver(url, 'br') };
      for (const k of Object.keys(total)) total[k] += sizes[k];
      console.log(`  ${name}`.padEnd(24) + kb(sizes.plain).padStart(12) + kb(sizes.gzip).padStart(12) + kb(sizes.br).padStart(12));
    }
    console.log('  all'.padEnd(24) + kb(total.plain).padStart(12) + kb(total.gzip).padStart(12) + kb(total.br).padStart(12));

    context = await launch(profile);
    const { page } = await open(context, server.url);
    await until(page, 'Home', (s) => s.scene === 'home', 30000);
    await page.waitForTimeout(500);
    const times = await page.evaluate(() => Module.huedrop.times);
    console.log(`navigation to first frame: loading ${times.loading.toFixed(0)} ms, Home ${times.home.toFixed(0)} ms`);

    await context.close();
    context = null;

    // A run the autoplayer plays (it also answers the privacy panel), at the phone's pixels
    // and at one pixel a point: Chromium here draws WebGL in software, on the processor.
    for (const ratio of [2.6, 1]) {
      const runProfile = freshProfile();
      context = await launch(runProfile, { deviceScaleFactor: ratio });
      try {
        const run = await measureRun((await open(context, `${server.url}?arg=--autoplay&arg=--seed&arg=3`)).page);
        console.log(`a run at ${ratio} pixels a point: ${run.fps.toFixed(1)} fps over ${(run.wall / 1000).toFixed(1)} s, ` +
          `${run.frameMs.toFixed(2)} ms of JS and wasm a frame (${run.scene} at the end)`);
      } finally {
        await context.close();
        context = null;
        dropProfile(runProfile);
      }
    }
  } finally {
    await context?.close();
    await server.close();
    dropProfile(profile);
  }
}

main().catch((err) => {
  console.error(`web-measure: ${err.message}`);
  process.exit(1);
});
