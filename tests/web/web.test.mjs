// The web build on a phone in Chromium: it loads clean, answers fingers, and remembers.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  copyFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync,
} from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  Fingers, LOAD_MS, PHONE, ROOT, STEP_MS, WEB, controlAt, dropProfile, freshProfile, keepScreenshot, launch,
  ballRows, gameView, open, serve, state, until, zoneAt,
} from './driver.mjs';

// The scene the game reports, or the run's state while a run is on (runStateName).
const isHome = (s) => s.scene === 'home';
const isPlaying = (s) => s.scene === 'playing';

// The ball's colours; the camera keeps the ball at about a third of the way down the game's
// area, and its diameter is about a twentieth of the area's height.
const BALL = { blue: [61, 140, 255], green: [61, 224, 107], pink: [255, 94, 181], yellow: [255, 230, 26] };
const VIEW = gameView();
const BALL_BAND = [VIEW.top + 0.28 * VIEW.h, VIEW.top + 0.42 * VIEW.h];
const BALL_DIAMETER = 0.049 * VIEW.h;

// Taps through the privacy panel a first start shows: tick the box, then accept.
async function acceptPrivacy(page, fingers) {
  await until(page, 'the privacy panel', (s) => s.scene === 'home' && s.privacy_shown, LOAD_MS);
  await fingers.tap(controlAt('Home', 'ConsentToggle'));
  await page.waitForTimeout(150);
  await fingers.tap(controlAt('Home', 'ConsentAccept'));
  return until(page, 'Home with the panel gone', (s) => s.scene === 'home' && !s.privacy_shown);
}

// A suite served from a folder of its own, filled by `fill(dir)`, to one fresh browser: what it
// holds (`dir`, `server`, `context`) is there once the suite's set-up ran.
function servedFromACopy(prefix, fill) {
  const held = {};
  let profile;
  before(async () => {
    held.dir = mkdtempSync(path.join(tmpdir(), prefix));
    fill(held.dir);
    held.server = await serve(held.dir);
    profile = freshProfile();
    held.context = await launch(profile);
  });
  after(async () => {
    await held.context?.close();
    await held.server?.close();
    dropProfile(profile);
    rmSync(held.dir, { recursive: true, force: true });
  });
  return held;
}

describe('a page that cannot load the game', () => {
  const copy = servedFromACopy('huedrop-web-broken-', (dir) =>
    copyFileSync(path.join(ROOT, 'web', 'index.html'), path.join(dir, 'index.html')));

  test('says so in one clear line instead of a blank screen', async () => {
    const { server, context } = copy;
    const cases = [
      ['the game script is missing', null, /could not be loaded.*reload/i],
      ['the browser has no WebAssembly', () => { delete window.WebAssembly; }, /no WebAssembly/],
    ];
    for (const [what, before, message] of cases) {
      const page = await context.newPage();
      if (before) await page.addInitScript(before);
      await page.goto(server.url, { timeout: LOAD_MS });
      const problem = page.locator('#problem');
      await problem.waitFor({ state: 'visible' });
      assert.match(await problem.textContent(), message, what);
      await page.close();
    }
  });
});

describe('the game on a phone', () => {
  let server, profile, context, page, errors, fingers;
  before(async () => {
    server = await serve();
    profile = freshProfile();
    context = await launch(profile);
    ({ page, errors } = await open(context, server.url));
    fingers = new Fingers(page);
  });
  after(async () => {
    await context?.close();
    await server?.close();
    dropProfile(profile);
  });

  test('fills the screen at its own pixels, with no scrolling', async () => {
    await until(page, 'the first frame', (s) => s.frame > 0, LOAD_MS);
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, css: [r.width, r.height], left: r.left, top: r.top,
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        touch: getComputedStyle(document.body).touchAction };
    });
    const { width, height } = PHONE.viewport;
    assert.deepEqual(layout.css, [width, height]);
    assert.deepEqual([layout.left, layout.top], [0, 0]);
    // Whole pixels, rounded either way (SDL rounds down).
    assert.ok(Math.abs(layout.w - width * PHONE.deviceScaleFactor) <= 1 &&
      Math.abs(layout.h - height * PHONE.deviceScaleFactor) <= 1, `canvas ${layout.w}x${layout.h}`);
    assert.deepEqual(layout.scroll, [width, height]);
    assert.equal(layout.touch, 'none');
  });

  test('shows the privacy panel first, and tapping through it reaches Home', async () => {
    const home = await acceptPrivacy(page, fingers);
    assert.equal(home.ball_colour, 'white');
    await page.waitForTimeout(300);
    await keepScreenshot(page, 'home.png');
  });

  test('a touch on Play starts a run, and a finger held in each zone colours the ball', async () => {
    await until(page, 'Home', isHome);
    await fingers.tap(controlAt('Home', 'PlayButton'));
    await until(page, 'a run', isPlaying, LOAD_MS);
    // The ball keeps its height on the screen and roams across it: in its band, rows as wide
    // as the ball must be of its colour, and of no other. A screenshot is taken while the
    // frames go on, so a busy machine may catch the ball at its band's edge: a few shots are
    // looked at while the finger stays down, and one must show it whole.
    const names = Object.keys(BALL);
    for (const colour of ['blue', 'green', 'pink', 'yellow']) {
      const finger = await fingers.press(...zoneAt(colour));
      const s = await until(page, `a ${colour} ball`, new Function('s',
        `return s.ball_colour === ${JSON.stringify(colour)}`));
      assert.equal(s.scene, 'playing');
      let found = '';
      let shown = false;
      for (let shot = 0; shot < 8 && !shown; ++shot) {
        const png = await keepScreenshot(page, `run-${colour}.png`);
        const rows = await ballRows(page, png, ...BALL_BAND, BALL_DIAMETER, names.map((n) => BALL[n]));
        const mine = rows[names.indexOf(colour)];
        found = JSON.stringify(Object.fromEntries(names.map((n, k) => [n, rows[k]])));
        shown = mine >= 0.4 * BALL_DIAMETER * PHONE.deviceScaleFactor &&
          rows.every((n, k) => names[k] === colour || n < mine / 4);
      }
      assert.ok(shown, `a ${colour} ball, but rows as wide as the ball in its band were ${found}`);
      await fingers.lift(finger);
    }
    await keepScreenshot(page, 'run.png');
  });

  test('can be installed: Chromium finds the manifest, its icons and the offline worker', async () => {
    const cdp = await context.newCDPSession(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.equal(JSON.parse(manifest.data).short_name, 'Huedrop');
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  });

  test('logs no console error on the way', () => {
    assert.deepEqual(errors, []);
  });
});

describe('saves on a phone', () => {
  let server, profile;
  before(async () => {
    server = await serve();
    profile = freshProfile();
  });
  after(async () => {
    await server?.close();
    dropProfile(profile);
  });

  test('banked coins and the best depth survive a reload and a new browser process', async () => {
    let context = await launch(profile);
    let { page, errors } = await open(context, `${server.url}?arg=--autoplay&arg=--hasty&arg=--seed&arg=5`);
    // The autoplayer consents, plays, dies and collects.
    await until(page, 'coins banked from a first run', (s) => s.coins > 0 && s.best_depth > 0, 120000);
    // Written out to IndexedDB: a write still going when the page goes is not promised.
    await page.waitForFunction(() => !Module.huedrop.saving, null, { timeout: STEP_MS, polling: 20 });
    const banked = await state(page);
    await page.goto(server.url, { timeout: LOAD_MS });
    let again = await until(page, 'Home after the reload', isHome, LOAD_MS);
    assert.deepEqual([again.coins, again.best_depth, again.privacy_shown],
      [banked.coins, banked.best_depth, false]);
    assert.deepEqual(errors, []);
    await context.close();

    context = await launch(profile);
    try {
      ({ page, errors } = await open(context, server.url));
      again = await until(page, 'Home in a new browser process', isHome, LOAD_MS);
      assert.deepEqual([again.coins, again.best_depth], [banked.coins, banked.best_depth]);

      // Loaded once, the game starts with no connection, and knows it is offline.
      await context.setOffline(true);
      await page.reload({ timeout: LOAD_MS });
      again = await until(page, 'Home with no connection', isHome, LOAD_MS);
      assert.deepEqual([again.coins, again.best_depth], [banked.coins, banked.best_depth]);
      assert.equal(await page.evaluate(() => navigator.onLine), false);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('saves on a phone left at once', () => {
  let server;
  before(async () => { server = await serve(); });
  after(async () => { await server?.close(); });

  // A write to IndexedDB takes longer than a player's thumb: the save must not depend on it.
  const ways = [
    ['a reload', async (context, page) => {
      await page.goto(server.url, { timeout: LOAD_MS });
      return { context, page };
    }],
    ['closing the browser', async (context, page, profile) => {
      await context.close();
      context = await launch(profile);
      ({ page } = await open(context, server.url));
      return { context, page };
    }],
  ];
  for (const [way, leave] of ways) {
    test(`keeps the coins and best depth banked the moment before ${way}`, async () => {
      const profile = freshProfile();
      let context = await launch(profile);
      try {
        let { page, errors } = await open(context, `${server.url}?arg=--autoplay&arg=--hasty&arg=--seed&arg=5`);
        await until(page, 'a run', isPlaying, LOAD_MS);
        // From here on no write to IndexedDB ends, as for a page ended in the middle of one.
        await page.evaluate(() => {
          const sync = FS.syncfs;
          FS.syncfs = (populate, done) => (populate ? sync(populate, done) : undefined);
        });
        const banked = await until(page, 'coins banked from a first run',
          (s) => s.coins > 0 && s.best_depth > 0, 120000);
        assert.deepEqual(errors, []);
        ({ context, page } = await leave(context, page, profile));
        const again = await until(page, `Home after ${way}`, isHome, LOAD_MS);
        assert.deepEqual([again.coins, again.best_depth, again.privacy_shown],
          [banked.coins, banked.best_depth, false]);
        // Once IndexedDB has caught up the journal goes.
        await page.waitForFunction(() => localStorage.getItem('huedrop.saves') === null, null,
          { timeout: STEP_MS, polling: 50 });
      } finally {
        await context.close();
        dropProfile(profile);
      }
    });
  }
});

describe('a new build', () => {
  // A copy of the build, so that it can be built anew here.
  const copy = servedFromACopy('huedrop-web-update-', (dir) => {
    for (const name of readdirSync(WEB))
      if (/^(huedrop|index|sw|manifest|icon)/.test(name))
        cpSync(path.join(WEB, name), path.join(dir, name), { preserveTimestamps: true });
  });

  test('is what the phone runs from its next start, and the old one is dropped', async () => {
    const { server, context, dir } = copy;
    const { page, errors } = await open(context, server.url);
    await until(page, 'the first frame', (s) => s.frame > 0, LOAD_MS);
    const caches = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return (await caches.keys()).filter((k) => k.startsWith('huedrop-'));
    });
    const [first] = await caches();
    assert.ok(first, 'a cache for the first build');

    const index = path.join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('</title>', '</title><meta name="build" content="next">'));
    execFileSync(process.execPath, [path.join(ROOT, 'scripts', 'web-pack.mjs'), dir]);
    await page.reload({ timeout: LOAD_MS });
    // The worker looks for a new build as the game starts; the new one replaces the old.
    for (const deadline = Date.now() + LOAD_MS; ;) {
      const names = await caches();
      if (names.length === 1 && names[0] !== first) break;
      assert.ok(Date.now() < deadline, `the caches stayed ${JSON.stringify(names)}`);
      await page.waitForTimeout(100);
    }

    await context.setOffline(true);
    await page.reload({ timeout: LOAD_MS });
    assert.equal(await page.locator('meta[name=build]').getAttribute('content'), 'next');
    await until(page, 'the new build running offline', (s) => s.frame > 0, LOAD_MS);
    assert.deepEqual(errors, []);
  });
});
