// Drives the web build in Debian's Chromium as a phone: a 412x915 screen at 2.6 pixels a
// point, touch, and the game's state read from the page.
import { chromium } from 'playwright-core';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../scripts/web-serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, '../..');
export const WEB = path.resolve(process.env.HUEDROP_WEB_DIR || path.join(ROOT, 'build-web'));
export const OUTPUT = path.join(WEB, 'test-output');

export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.6,
  isMobile: true,
  hasTouch: true,
};

// Every wait is bounded, so a broken build fails in seconds rather than hanging the run.
export const LOAD_MS = 30000;
export const STEP_MS = 10000;

export async function serve(dir = WEB) {
  return startServer({ dir, port: 0 });
}

export function freshProfile() {
  return mkdtempSync(path.join(tmpdir(), 'huedrop-web-profile-'));
}

export function dropProfile(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// One browser process on the profile in `profileDir`: a second call on the same folder after
// the first closed is the player opening the browser again.
// `phone` changes the emulated phone (e.g. { deviceScaleFactor: 1 }).
export async function launch(profileDir, phone = {}) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: false,
    timeout: LOAD_MS,
    ...PHONE,
    ...phone,
    // WebGL in software: a test machine has no graphics card.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  context.setDefaultTimeout(STEP_MS);
  return context;
}

// Opens `url` in the context's page, recording every console error and uncaught exception.
export async function open(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e && e.message)));
  await page.goto(url, { timeout: LOAD_MS });
  return { page, errors };
}

export async function state(page) {
  return page.evaluate(() => (window.Module && Module.huedrop ? Module.huedrop.state() : null));
}

// Waits until `test(state)` holds in the page; `test` runs in the page, so it may use only
// its argument. A timeout names what was awaited and the last state seen.
export async function until(page, what, test, timeout = STEP_MS) {
  try {
    await page.waitForFunction(`(() => {
      const h = window.Module && Module.huedrop;
      return !!h && (${test.toString()})(h.state());
    })()`, null, { timeout, polling: 50 });
  } catch (err) {
    let last;
    try { last = JSON.stringify(await state(page)); } catch { last = 'unreadable'; }
    throw new Error(`waited ${timeout} ms for ${what}; last state ${last} (${err.message.split('\n')[0]})`);
  }
  return state(page);
}

// Fingers on the screen through the DevTools protocol, so each has its own id and stays
// down until lifted, as a player's do. Points are CSS pixels from the top left.
export class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
    this.nextId = 1;
  }

  async session() {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    return this.cdp;
  }

  points() {
    return [...this.down].map(([id, [x, y]]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }

  async press(x, y) {
    const id = this.nextId++;
    this.down.set(id, [x, y]);
    await (await this.session()).send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: this.points() });
    return id;
  }

  async lift(id) {
    this.down.delete(id);
    const cdp = await this.session();
    if (this.down.size) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
    else await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async liftAll() {
    this.down.clear();
    await (await this.session()).send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // A press: down, a few frames, up, on the same spot.
  async tap([x, y]) {
    const id = await this.press(x, y);
    await this.page.waitForTimeout(80);
    await this.lift(id);
  }
}

// --- Where the game's controls are on the page -------------------------------------------------
// The game draws the largest 9:16 area that fits the canvas, centred, with bars around it. Its
// scene files lay controls out on a canvas of a reference size, anchored in its parent, y up,
// scaled to that area. This follows the same sums, so the tests tap what a player sees
// without the page telling them.

export function gameView(w = PHONE.viewport.width, h = PHONE.viewport.height) {
  const vw = Math.min(w, (h * 9) / 16), vh = Math.min(h, (w * 16) / 9);
  return { left: (w - vw) / 2, top: (h - vh) / 2, w: vw, h: vh };
}

function rectOf(node) {
  const r = node.rect || {};
  const anchorMin = r.anchorMin || r.anchor || [0.5, 0.5];
  const anchorMax = r.anchorMax || r.anchor || [0.5, 0.5];
  return { anchorMin, anchorMax, pivot: r.pivot || [0.5, 0.5], position: r.position || [0, 0],
    size: r.size || [0, 0] };
}

function childBox(parent, node) {
  if (!node.rect) return parent;
  const r = rectOf(node);
  const span = [parent.max[0] - parent.min[0], parent.max[1] - parent.min[1]];
  const a0 = [0, 1].map((i) => parent.min[i] + span[i] * r.anchorMin[i]);
  const a1 = [0, 1].map((i) => parent.min[i] + span[i] * r.anchorMax[i]);
  const size = [0, 1].map((i) => a1[i] - a0[i] + r.size[i]);
  const pivotAt = [0, 1].map((i) => a0[i] + (a1[i] - a0[i]) * r.pivot[i] + r.position[i]);
  const min = [0, 1].map((i) => pivotAt[i] - size[i] * r.pivot[i]);
  return { min, max: [0, 1].map((i) => min[i] + size[i]) };
}

function findPath(nodes, name, trail = []) {
  for (const node of nodes || []) {
    const here = [...trail, node];
    if (node.name === name) return here;
    const deeper = findPath(node.children, name, here);
    if (deeper) return deeper;
  }
  return null;
}

// The centre of the control `name` of scene `scene`, in CSS pixels of the page.
export function controlAt(scene, name, view = gameView()) {
  const file = path.join(ROOT, 'assets', 'scenes', `${scene}.json`);
  const trail = findPath(JSON.parse(readFileSync(file, 'utf8')).objects, name);
  if (!trail) throw new Error(`${scene}.json has no control "${name}"`);
  const { w, h } = view;
  let box = null, scale = 1;
  for (const node of trail) {
    if (node.canvas) {
      const [rw, rh] = node.canvas.reference;
      const m = Math.min(1, Math.max(0, node.canvas.match || 0));
      scale = 2 ** (Math.log2(w / rw) + (Math.log2(h / rh) - Math.log2(w / rw)) * m);
      box = { min: [0, 0], max: [w / scale, h / scale] };
    } else if (box) {
      box = childBox(box, node);
    }
  }
  if (!box) throw new Error(`"${name}" in ${scene}.json is not on a canvas`);
  const cx = (box.min[0] + box.max[0]) / 2, cy = (box.min[1] + box.max[1]) / 2;
  return [view.left + cx * scale, view.top + h - cy * scale];
}

// The middle of the zone that colours the ball `colour`, in CSS pixels of the page (the game
// places them by fractions of its area, x from the left and y from the bottom).
const ZONES = { blue: [0.25, 1 / 6], green: [0.25, 2 / 3], pink: [0.75, 1 / 6], yellow: [0.75, 2 / 3] };
export function zoneAt(colour, view = gameView()) {
  const [fx, fy] = ZONES[colour];
  return [view.left + fx * view.w, view.top + view.h - fy * view.h];
}

// --- Pictures ----------------------------------------------------------------------------------

// Saves a screenshot of the page under test-output/ and returns its PNG bytes.
export async function keepScreenshot(page, name) {
  mkdirSync(OUTPUT, { recursive: true });
  const png = await page.screenshot({ timeout: STEP_MS });
  writeFileSync(path.join(OUTPUT, name), png);
  return png;
}

// For each of `colours` ([r, g, b], within `tolerance`): how many pixel rows between the
// heights `y0` and `y1` (CSS pixels from the top) of a PNG hold a run of that colour as long
// as a ball of diameter `diameter` (CSS pixels) is wide, give or take, and not much more of it.
// A ball gives many such rows; a row of bricks (many long runs), an outline or a trail
// (shorter ones) give few. Decoded by
// the page's own image decoder.
export async function ballRows(page, png, y0, y1, diameter, colours, tolerance = 70) {
  return page.evaluate(async ({ data, y0, y1, diameter, colours, tolerance, ratio }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const top = Math.round(y0 * ratio), rows = Math.round((y1 - y0) * ratio);
    const px = g.getImageData(0, top, img.width, rows).data;
    const d = diameter * ratio;
    return colours.map(([r, gr, b]) => {
      let ballish = 0;
      for (let y = 0; y < rows; y++) {
        let run = 0, longest = 0, all = 0;
        for (let x = 0; x < img.width; x++) {
          const i = (y * img.width + x) * 4;
          const near = Math.hypot(px[i] - r, px[i + 1] - gr, px[i + 2] - b) < tolerance;
          run = near ? run + 1 : 0;
          all += near;
          longest = Math.max(longest, run);
        }
        if (longest >= 0.5 * d && longest <= 1.3 * d && all <= 2.5 * d) ballish++;
      }
      return ballish;
    });
  }, { data: Buffer.from(png).toString('base64'), y0, y1, diameter, colours, tolerance,
    ratio: PHONE.deviceScaleFactor });
}

export function writeJson(name, value) {
  mkdirSync(OUTPUT, { recursive: true });
  writeFileSync(path.join(OUTPUT, name), JSON.stringify(value, null, 2) + '\n');
}
