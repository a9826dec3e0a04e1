// Shared by the browser test and the figures script: Debian's chromium driven by
// playwright-core, the build served on 127.0.0.1, the game's console collected.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const ROOT = resolve(here, '..');
export const BUILD_WEB = process.env.ORBIT_BUILD_WEB || join(ROOT, 'build-web');
export const SITE = join(BUILD_WEB, 'site');
export const CHECKS = join(BUILD_WEB, 'checks');

// playwright-core comes from build-web/npm (scripts/build-web installs it); it never
// downloads a browser: we give it the chromium found on PATH (or ORBIT_CHROMIUM).
export function loadPlaywright() {
  const require = createRequire(join(BUILD_WEB, 'npm', 'package.json'));
  return require('playwright-core');
}

export function findChromium() {
  if (process.env.ORBIT_CHROMIUM) return process.env.ORBIT_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return '';
}

// The site's files by their plain names: orbitleap.wasm -> orbitleap.<hash>.wasm.
export function siteFiles() {
  const names = existsSync(SITE) ? readdirSync(SITE) : [];
  const byPlain = {};
  for (const n of names) {
    const m = /^(orbitleap)\.[0-9a-f]{10}(\.(js|wasm|data))$/.exec(n);
    byPlain[m ? m[1] + m[2] : n] = n;
  }
  return byPlain;
}

export function webBuildPresent() {
  const files = siteFiles();
  return ['index.html', 'sw.js', 'manifest.webmanifest', 'orbitleap.js', 'orbitleap.wasm', 'orbitleap.data'].every((f) => files[f])
    && existsSync(join(BUILD_WEB, 'npm', 'node_modules', 'playwright-core'));
}

// Without the background-networking flags chromium keeps dialling out of a closed network.
// WebGL runs on SwiftShader: there is no GPU here.
const CHROMIUM_ARGS = [
  '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-default-apps',
  '--autoplay-policy=user-gesture-required',
  // A page in a hidden or background tab keeps its timers: the test decides what is hidden.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

export async function startBrowser() {
  const { chromium } = loadPlaywright();
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (set ORBIT_CHROMIUM)');
  const server = await serve(SITE);
  const browser = await chromium.launch({ executablePath, headless: true, args: CHROMIUM_ARGS });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const close = async () => {
    await browser.close();
    await new Promise((ok) => server.close(ok));
  };
  return { browser, base, close };
}

// A page whose console lines are kept; `waitLine(re)` resolves with the first line (seen
// before or after the call) that matches.
export async function openGame(context, base, args = [], { timeoutMs = 120000 } = {}) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    if (process.env.ORBIT_WEB_VERBOSE) console.log('  [page]', text);
    for (const w of [...waiters]) {
      if (w.re.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        w.ok(text);
      }
    }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  const join = base.includes('?') ? '&' : '?';
  const url = base + (args.length ? join + 'args=' + encodeURIComponent(args.join(' ')) : '');
  await page.goto(url);
  const waitLine = (re, ms = timeoutMs) => {
    const seen = lines.find((l) => re.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((ok, fail) => {
      const w = { re, ok };
      waiters.push(w);
      setTimeout(() => {
        const i = waiters.indexOf(w);
        if (i < 0) return;
        waiters.splice(i, 1);
        fail(new Error(`no console line ${re} within ${ms} ms; last lines:\n  ${lines.slice(-15).join('\n  ')}`));
      }, ms);
    });
  };
  return { page, lines, waitLine, url };
}

export async function waitFirstFrame(page, ms = 120000) {
  await page.waitForFunction(() => window.orbitFirstFrameMs !== undefined, null, { timeout: ms });
  return page.evaluate(() => window.orbitFirstFrameMs);
}

// The game's stores are written to IndexedDB asynchronously; wait until nothing is pending.
export async function waitSaved(page) {
  await page.waitForFunction(() => !(window.Module && window.Module.orbitSaving && window.Module.orbitSaving()),
    null, { timeout: 20000 });
}

export function reportOf(line) {
  return JSON.parse(line);
}

// Colour classes of a screenshot, counted in a blank page of the same browser (it decodes
// the PNG for us). Shares of all pixels, and the number of distinct colours.
export async function colourShares(context, png) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const { data } = g.getImageData(0, 0, bitmap.width, bitmap.height);
      const n = data.length / 4;
      const count = { dark: 0, cyan: 0, orange: 0, white: 0 };
      const distinct = new Set();
      for (let i = 0; i < data.length; i += 4) {
        const r = data[i], gr = data[i + 1], b = data[i + 2];
        distinct.add((r >> 3) << 10 | (gr >> 3) << 5 | (b >> 3));
        if (Math.max(r, gr, b) < 100) count.dark++;                             // the night sky
        else if (b > 180 && gr > 140 && r < 140) count.cyan++;                  // circles, buttons
        else if (r > 200 && gr > 70 && gr < 190 && b < 90) count.orange++;      // walls, spikes
        else if (r > 225 && gr > 225 && b > 225) count.white++;                 // texts
      }
      const shares = {};
      for (const k of Object.keys(count)) shares[k] = count[k] / n;
      return { ...shares, distinct: distinct.size, width: bitmap.width, height: bitmap.height };
    }, png.toString('base64'));
  } finally {
    await page.close();
  }
}

// Two screenshots of the same size compared pixel by pixel in a blank page: the mean of the
// absolute channel differences, and each one's share of near-black pixels (the night sky is
// a dark blue, never black).
export async function imageDifference(context, pngA, pngB) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ([a64, b64]) => {
      const pixels = async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = canvas.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        return { w: bitmap.width, h: bitmap.height, data: g.getImageData(0, 0, bitmap.width, bitmap.height).data };
      };
      const a = await pixels(a64);
      const b = await pixels(b64);
      if (a.w !== b.w || a.h !== b.h) return { sizes: [a.w, a.h, b.w, b.h] };
      let sum = 0, blackA = 0, blackB = 0;
      const black = (d, i) => Math.max(d[i], d[i + 1], d[i + 2]) < 10;
      for (let i = 0; i < a.data.length; i += 4) {
        sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
        blackA += black(a.data, i);
        blackB += black(b.data, i);
      }
      const n = a.data.length / 4;
      return { meanDiff: sum / (3 * n), blackA: blackA / n, blackB: blackB / n };
    }, [pngA.toString('base64'), pngB.toString('base64')]);
  } finally {
    await page.close();
  }
}
