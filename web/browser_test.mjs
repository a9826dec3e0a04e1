// The browser build in headless chromium (playwright-core, loopback only):
//   node --no-experimental-fetch web/browser_test.mjs [NATIVE_BINARY]
// Exits 77 (skipped) only when turned off with ORBIT_WEB=0; a missing web build fails.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import {
  cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { request as httpRequest } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';

import {
  BUILD_WEB, CHECKS, ROOT, SITE, colourShares, imageDifference, openGame, reportOf, siteFiles, startBrowser, waitFirstFrame,
  waitSaved,
  webBuildPresent,
} from './browser.mjs';
import { serve } from './serve.mjs';

const SKIP = 77;
if (process.env.ORBIT_WEB === '0') {
  console.log('SKIP: the browser test is turned off (ORBIT_WEB=0)');
  process.exit(SKIP);
}
// A failed browser build must not pass for a skipped test.
if (!webBuildPresent()) {
  console.log(`FAIL: no web build in ${BUILD_WEB}: scripts/build-web failed or was not run ` +
    '(scripts/test prints its log; ORBIT_WEB=0 turns this test off)');
  process.exit(1);
}
const nativeBinary = process.argv[2] || '';

const SEEDED = ['--autoplay', '--seed', '7', '--frames', '3600', '--fixed-dt', '0.0166667', '--report'];
const REPORT = /^\{"best_score"/;
const VIEW = { width: 450, height: 800 };
const DPR = 2;

const steps = [];
function step(name, fn) { steps.push({ name, fn }); }

// A phone-like context: touch, a pixel ratio of 2, its own IndexedDB.
async function phone(browser, extra = {}) {
  return browser.newContext({ viewport: VIEW, deviceScaleFactor: DPR, hasTouch: true, ...extra });
}
// Scripted runs draw at a pixel ratio of 1: chromium's software GL here fills a quarter of
// the pixels and the run takes a quarter of the time. The game's logic is the same.
async function scripted(browser) {
  return browser.newContext({ viewport: VIEW, deviceScaleFactor: 1, hasTouch: true });
}

const IDB_BLOCKED = () => {
  // What a private window does: IndexedDB throws on open.
  const open = () => { throw new DOMException('The user denied permission to access the database.', 'InvalidStateError'); };
  Object.defineProperty(window.indexedDB, 'open', { value: open });
};

let env;
let webSeeded;

// The start-up scene (logo) gives way to the main scene after a few seconds: its striped
// orange side walls are the sign.
async function waitMainScene(ctx, page, ms = 30000) {
  const until = Date.now() + ms;
  for (;;) {
    const c = await colourShares(ctx, await page.screenshot());
    if (c.orange > 0.02) {
      await page.waitForTimeout(500);  // the field settles in
      return c;
    }
    if (Date.now() > until) throw new Error(`no main scene within ${ms} ms: ${JSON.stringify(c)}`);
    await page.waitForTimeout(250);
  }
}

step('the page loads, the logo then the main scene show in the game colours and fill the window', async () => {
  const ctx = await phone(env.browser);
  // The drawing buffer held at 2: this step checks its size, not the frame rate's hold.
  const game = await openGame(ctx, env.base + '?max-ratio=2');
  const ttff = await waitFirstFrame(game.page);
  assert.ok(ttff > 0);
  await game.page.waitForTimeout(300);
  // The logo: the plane on its cyan circle and the title on the night, no walls yet.
  const logo = await colourShares(ctx, await game.page.screenshot());
  assert.ok(logo.dark > 0.8 && logo.cyan > 0.005 && logo.white > 0.002 && logo.orange < 0.02,
    `not the logo: ${JSON.stringify(logo)}`);
  await waitMainScene(ctx, game.page);
  const shot = await game.page.screenshot();
  const c = await colourShares(ctx, shot);
  assert.equal(c.width, VIEW.width * DPR);
  assert.ok(c.distinct > 200, `a blank or flat frame: ${JSON.stringify(c)}`);
  assert.ok(c.dark > 0.4, `little of the night sky: ${JSON.stringify(c)}`);
  assert.ok(c.cyan > 0.005 && c.orange > 0.003, `no circles or walls: ${JSON.stringify(c)}`);
  const size = await game.page.evaluate(() => {
    const cv = document.getElementById('canvas');
    return { w: cv.width, h: cv.height, cssW: cv.clientWidth, cssH: cv.clientHeight };
  });
  assert.deepEqual(size, { w: VIEW.width * DPR, h: VIEW.height * DPR, cssW: VIEW.width, cssH: VIEW.height });
  // Turned to landscape: the backing store follows at the same pixel ratio.
  await game.page.setViewportSize({ width: 800, height: 450 });
  await game.page.waitForFunction(() => document.getElementById('canvas').width === 1600, null, { timeout: 5000 });
  assert.equal(await game.page.evaluate(() => document.getElementById('canvas').height), 900);
  await ctx.close();
  console.log(`  first frame after ${ttff.toFixed(0)} ms`);
});

step('a tap begins the game and launches the plane, which then comes down to a finished game', async () => {
  const ctx = await phone(env.browser);
  const game = await openGame(ctx, env.base);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  await game.page.waitForTimeout(1500);
  // Untouched, the plane waits on its start circle: no game ends.
  assert.ok(!game.lines.some((l) => /gameState:Failed/.test(l)), 'a game ended with no tap');
  const before = await colourShares(ctx, await game.page.screenshot({ clip: { x: 60, y: 500, width: 330, height: 70 } }));
  await game.page.touchscreen.tap(225, 420);
  await game.page.waitForTimeout(500);
  // The prompt ("Tap To Begin", white) is gone.
  const after = await colourShares(ctx, await game.page.screenshot({ clip: { x: 60, y: 500, width: 330, height: 70 } }));
  assert.ok(before.white > 0.03, `no prompt before the tap: ${JSON.stringify(before)}`);
  assert.ok(after.white < before.white / 4, `the prompt stayed: ${JSON.stringify({ before, after })}`);
  // Launched and never tapped again, the plane lands and its circle fades, or it flies off:
  // either way the game ends after the revive offer runs out.
  await game.waitLine(/gameState:Failed/, 60000);
  await ctx.close();
});

// A brisk tap on a slow phone: touchstart and touchend handled in the same task, so the
// game sees the finger's down and up in one frame.
async function tapInOneTask(page, x, y) {
  await page.evaluate(([px, py]) => {
    const cv = document.getElementById('canvas');
    const t = new Touch({ identifier: 7, target: cv, clientX: px, clientY: py });
    const init = (touches) => ({ touches, targetTouches: touches, changedTouches: [t], bubbles: true, cancelable: true });
    cv.dispatchEvent(new TouchEvent('touchstart', init([t])));
    cv.dispatchEvent(new TouchEvent('touchend', init([])));
  }, [x, y]);
}

step('a tap whose down and up come in one task presses Replay', async () => {
  const ctx = await phone(env.browser);
  const game = await openGame(ctx, env.base);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  await game.page.touchscreen.tap(225, 420);
  await game.waitLine(/gameState:Failed/, 60000);
  await game.page.waitForTimeout(3500);  // the game-over screen, its count done
  const playing = () => game.lines.filter((l) => /gameState:Playing/.test(l)).length;
  const before = playing();
  await tapInOneTask(game.page, 225, 555);  // the Replay button
  await game.page.waitForTimeout(1500);
  assert.equal(playing(), before + 1, 'Replay did not take a tap whose down and up came together');
  await ctx.close();
});

step('Escape is the back key: it opens the quit dialog', async () => {
  const ctx = await phone(env.browser);
  const game = await openGame(ctx, env.base);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  assert.ok(!game.lines.some((l) => /dialog show/.test(l)), 'a dialog before the key');
  await game.page.keyboard.press('Escape');
  await game.waitLine(/dialog show Quit/, 5000);
  await ctx.close();
});

step('a hidden tab opens the pause panel', async () => {
  const ctx = await phone(env.browser);
  const game = await openGame(ctx, env.base);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  // The panel's Resume button, yellow, fills this strip when the panel is up.
  const strip = { x: 120, y: 385, width: 200, height: 40 };
  const shares = async () => colourShares(ctx, await game.page.screenshot({ clip: strip }));
  const before = await shares();
  const visibility = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await game.page.waitForTimeout(300);
  await visibility(false);
  await game.page.waitForTimeout(500);
  const after = await shares();
  assert.ok(before.orange < 0.5, `a yellow strip before: ${JSON.stringify(before)}`);
  assert.ok(after.orange > 0.5, `no pause panel: ${JSON.stringify(after)}`);
  await ctx.close();
});

step('a seeded autoplay run finishes games, prints its report, and a reload keeps the best score', async () => {
  const ctx = await scripted(env.browser);
  const game = await openGame(ctx, env.base, SEEDED);
  const report = reportOf(await game.waitLine(REPORT, 300000));
  assert.ok(report.games >= 2, JSON.stringify(report));
  assert.equal(report.frames, 3600);
  assert.equal(report.best_score, Math.max(...report.scores));
  await waitSaved(game.page);
  webSeeded = report;
  // The same store, read by the next start of the page.
  const again = await openGame(ctx, env.base, ['--frames', '30', '--report']);
  const next = reportOf(await again.waitLine(REPORT));
  assert.equal(next.best_score, report.best_score);
  assert.equal(next.progress, report.progress);
  // IndexedDB failing (as in a private window) on a later visit: the game plays, says so in
  // one line, and the progress already stored is still there afterwards.
  const noIdb = await ctx.newPage();  // same profile, same stored data
  await noIdb.addInitScript(IDB_BLOCKED);
  const lines = [];
  noIdb.on('console', (m) => lines.push(m.text()));
  await noIdb.goto(env.base + '?args=' + encodeURIComponent('--autoplay --seed 3 --frames 1200 --fixed-dt 0.0166667 --report'));
  await noIdb.waitForFunction(() => window.orbitExitCode !== undefined, null, { timeout: 120000 });
  const storageLines = lines.filter((l) => /^storage:/.test(l));
  assert.equal(storageLines.length, 1, storageLines.join('\n'));
  const played = reportOf(lines.find((l) => REPORT.test(l)));
  assert.equal(played.frames, 1200);
  await noIdb.close();
  const later = await openGame(ctx, env.base, ['--frames', '30', '--report']);
  const kept = reportOf(await later.waitLine(REPORT));
  assert.equal(kept.best_score, report.best_score);
  assert.equal(kept.progress, report.progress);
  await ctx.close();
});

step('the rank server down: the game plays its games, each failed request said once', async () => {
  const ctx = await scripted(env.browser);
  const port = await closedPort();
  const game = await openGame(ctx, env.base, ['--autoplay', '--seed', '7', '--frames', '2400', '--fixed-dt', '0.0166667',
    '--report', '--rank-server', `http://127.0.0.1:${port}/`]);
  const report = reportOf(await game.waitLine(REPORT, 300000));
  assert.equal(report.frames, 2400);
  assert.ok(report.games >= 1, JSON.stringify(report));
  assert.equal(report.rank, null);
  const engineLines = game.lines.filter((l) => l.includes(`web error http://127.0.0.1:${port}/`));
  const gameLines = game.lines.filter((l) => /^WARN: rank: ((query|upload) failed|no ticket)/.test(l));
  assert.ok(engineLines.length >= 2, engineLines.join('\n'));  // the first query and an upload at least
  assert.equal(gameLines.length, engineLines.length, [...engineLines, ...gameLines].join('\n'));
  // Nothing of the games is lost with the server: stored, and there on the next visit.
  const sum = report.scores.reduce((a, b) => a + b, 0);
  assert.deepEqual([report.best_score, report.progress], [Math.max(...report.scores), sum], JSON.stringify(report));
  await waitSaved(game.page);
  const again = await openGame(ctx, env.base, ['--frames', '30', '--report', '--rank-server', `http://127.0.0.1:${port}/`]);
  const next = reportOf(await again.waitLine(REPORT));
  assert.deepEqual([next.best_score, next.progress], [report.best_score, report.progress]);
  await ctx.close();
});

step('a private window (no IndexedDB at all): the game plays and says one line', async () => {
  const ctx = await scripted(env.browser);
  await ctx.addInitScript(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
  const game = await openGame(ctx, env.base, ['--autoplay', '--seed', '5', '--frames', '1200', '--fixed-dt', '0.0166667', '--report']);
  const report = reportOf(await game.waitLine(REPORT, 120000));
  assert.equal(report.frames, 1200);
  assert.equal(game.lines.filter((l) => /^storage:/.test(l)).length, 1);
  await ctx.close();
});

// --- the phone web app: download, loading bar, install, offline, phone habits ---------------

// Each response of one first visit: what went over the wire and the headers it came with.
async function firstVisit(ctx, url) {
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Network.enable');
  const answers = new Map();
  cdp.on('Network.responseReceived', (e) => {
    const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    answers.set(e.requestId, { url: e.response.url, headers: h });
  });
  const files = new Map();
  cdp.on('Network.loadingFinished', (e) => {
    const a = answers.get(e.requestId);
    if (a) files.set(basename(new URL(a.url).pathname) || 'index.html', { ...a, wire: e.encodedDataLength });
  });
  await page.goto(url);
  await waitFirstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);  // the worker's own fetches finish
  return { page, files };
}

step('the download: Brotli by Accept-Encoding, hashed names kept a year, a first visit under 2.0 MB', async () => {
  // A server of its own, which counts every body it sends: the page's and its worker's.
  const sent = [];
  const server = await serve(SITE, 0, { sent });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const ctx = await phone(env.browser);
  const { page, files } = await firstVisit(ctx, base);
  const byPlain = siteFiles();
  for (const plain of ['orbitleap.js', 'orbitleap.wasm', 'orbitleap.data']) {
    const f = files.get(byPlain[plain]);
    assert.ok(f, `${plain} not loaded: ${[...files.keys()]}`);
    assert.equal(f.headers['content-encoding'], 'br', plain);
    assert.match(f.headers.vary || '', /accept-encoding/i, plain);
    assert.equal(f.headers['cache-control'], 'public, max-age=31536000, immutable', plain);
    const raw = statSync(join(SITE, byPlain[plain])).size;
    assert.ok(f.wire < raw, `${plain}: ${f.wire} over the wire, ${raw} raw`);
  }
  assert.equal(files.get('index.html').headers['cache-control'], 'no-cache');
  assert.match(files.get('index.html').headers.etag || '', /^"[0-9a-f]+"$/);
  // The worker's install took the big files from the browser's cache, not the wire again.
  for (const plain of ['orbitleap.wasm', 'orbitleap.data']) {
    assert.equal(sent.filter((s) => s.path === '/' + byPlain[plain]).length, 1, `${plain} sent twice`);
  }
  const wire = sent.reduce((n, s) => n + s.bytes, 0);
  assert.ok(wire <= 2.0e6, `first visit ${wire} bytes: ${JSON.stringify(sent)}`);
  // The bar counted every byte of the three files.
  assert.equal(await page.evaluate(() => window.orbitLoadPercent), 100);
  await ctx.close();
  server.closeAllConnections();
  await new Promise((ok) => server.close(ok));
  // Without br the gzip copy, without either the file itself.
  const wasm = byPlain['orbitleap.wasm'];
  for (const [accept, coding, size] of [
    ['gzip, deflate', 'gzip', statSync(join(SITE, wasm + '.gz')).size],
    ['br;q=0, gzip', 'gzip', statSync(join(SITE, wasm + '.gz')).size],
    ['identity', undefined, statSync(join(SITE, wasm)).size],
  ]) {
    const a = await httpGet(env.base + wasm, { 'accept-encoding': accept });
    assert.deepEqual([a.status, a.headers['content-encoding'], a.body.length], [200, coding, size], accept);
  }
  console.log(`  first visit ${wire} bytes of bodies (${sent.length} files, the worker's install too)`);
});

function httpGet(url, headers = {}) {
  return new Promise((ok, fail) => {
    httpRequest(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail).end();
  });
}

step('the quantised art stays within a small pixel difference of the original', async () => {
  const art = join(BUILD_WEB, 'art');
  const ctx = await env.browser.newContext();
  const page = await ctx.newPage();
  const pngs = execFileSync('find', [art, '-name', '*.png'], { encoding: 'utf8' }).trim().split('\n');
  let worst = { mean: 0 };
  for (const file of pngs) {
    const rel = file.slice(art.length + 1);
    const a = readFileSync(join(ROOT, 'assets', rel));
    const b = readFileSync(file);
    if (a.equals(b)) continue;
    // Premultiplied, so a colour under full transparency counts for nothing.
    const d = await page.evaluate(async ([x, y]) => {
      const pixels = async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const bm = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none' });
        const c = new OffscreenCanvas(bm.width, bm.height).getContext('2d');
        c.drawImage(bm, 0, 0);
        return c.getImageData(0, 0, bm.width, bm.height).data;
      };
      const p = await pixels(x), q = await pixels(y);
      if (p.length !== q.length) return { mean: 999 };
      let sum = 0, n = 0;
      for (let i = 0; i < p.length; i += 4) {
        const ap = p[i + 3] / 255, aq = q[i + 3] / 255;
        for (let k = 0; k < 3; k++) { sum += Math.abs(p[i + k] * ap - q[i + k] * aq); n++; }
        sum += Math.abs(p[i + 3] - q[i + 3]); n++;
      }
      return { mean: sum / n };
    }, [a.toString('base64'), b.toString('base64')]);
    if (d.mean > worst.mean) worst = { ...d, rel };
    assert.ok(d.mean <= 2.0, `${rel}: mean difference ${d.mean.toFixed(2)} of 255`);
  }
  await ctx.close();
  console.log(`  worst ${worst.rel}: mean difference ${worst.mean.toFixed(2)} of 255`);
});

step('installable: the manifest names the game, its colours, fullscreen portrait and both icons', async () => {
  const ctx = await phone(env.browser);
  const page = await ctx.newPage();
  await page.goto(env.base);
  const m = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const manifest = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of manifest.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      icons.push({ sizes: icon.sizes, type: icon.type, w: img.naturalWidth, h: img.naturalHeight });
    }
    return { ...manifest, icons };
  });
  assert.deepEqual([m.name, m.short_name, m.display, m.orientation, m.start_url],
    ['Orbit Leap', 'Orbit Leap', 'fullscreen', 'portrait', './']);
  assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(m.background_color, /^#[0-9a-f]{6}$/);
  assert.deepEqual(m.icons, [
    { sizes: '192x192', type: 'image/png', w: 192, h: 192 },
    { sizes: '512x512', type: 'image/png', w: 512, h: 512 },
  ]);
  await ctx.close();
});

step('offline: after one visit the worker controls the page, and with the site down a reload plays', async () => {
  const server = await serve(SITE);
  const base = `http://127.0.0.1:${server.address().port}/`;
  let up = true;
  const stop = async () => {
    if (!up) return;
    up = false;
    server.closeAllConnections();
    await new Promise((ok) => server.close(ok));
  };
  try {
    const ctx = await scripted(env.browser);
    const { page } = await firstVisit(ctx, base);
    await page.reload();
    await waitFirstFrame(page);
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true, 'no worker after a reload');
    await stop();
    const game = await openGame(ctx, base, SEEDED);
    const report = reportOf(await game.waitLine(REPORT, 300000));
    assert.equal(report.frames, 3600);
    assert.ok(report.games >= 1, JSON.stringify(report));
    assert.equal(report.rank, null);
    if (process.env.ORBIT_WEB_SHOTS) {
      const shot = await openGame(ctx, base);
      await waitFirstFrame(shot.page);
      await waitMainScene(ctx, shot.page);
      await shot.page.screenshot({ path: join(process.env.ORBIT_WEB_SHOTS, 'offline-start.png') });
    }
    await ctx.close();
  } finally {
    await stop();
  }
});

step('a new build replaces the cached one on the next visit', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'orbit-web-site-'));
  let server;
  try {
    cpSync(SITE, dir, { recursive: true });
    // Only the plain files: the server must not send a stale compressed copy of them.
    for (const f of ['index.html', 'sw.js']) for (const s of ['.br', '.gz']) rmSync(join(dir, f + s), { force: true });
    server = await serve(dir);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const ctx = await phone(env.browser);
    const page = await ctx.newPage();
    await page.goto(base);
    await waitFirstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const before = await page.evaluate(() => caches.keys());
    assert.equal(before.length, 1, JSON.stringify(before));
    // The next build: another index.html, hence another worker with another cache name.
    writeFileSync(join(dir, 'index.html'), readFileSync(join(dir, 'index.html'), 'utf8').replace('<title>', '<title data-next-build="1">'));
    writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8').replace(/const VERSION = "[^"]*"/, 'const VERSION = "next-build"'));
    const t0 = Date.now();
    await page.reload();  // still the old build; the browser finds the new worker
    await waitFirstFrame(page);
    assert.equal(await page.evaluate(() => !!document.querySelector('title[data-next-build]')), false);
    let until = Date.now() + 120000;
    while (!await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting)) {
      assert.ok(Date.now() < until, 'the new build\'s worker did not install');
      await page.waitForTimeout(200);
    }
    console.log(`  the new worker waiting after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    // The next visit, once the old page is closed: the new build, and only its cache.
    await page.close();
    const next = await ctx.newPage();
    await next.goto(base);
    await waitFirstFrame(next);
    assert.equal(await next.evaluate(() => !!document.querySelector('title[data-next-build]')), true, 'still the old build');
    let keys;
    until = Date.now() + 120000;
    while (JSON.stringify(keys = await next.evaluate(() => caches.keys())) !== '["orbitleap-next-build"]') {
      assert.ok(Date.now() < until, `caches ${JSON.stringify(keys)}`);
      await next.waitForTimeout(200);
    }
    await ctx.close();
  } finally {
    if (server) {
      server.closeAllConnections();
      await new Promise((ok) => server.close(ok));
    }
    rmSync(dir, { recursive: true, force: true });
  }
});

step('the loading bar: a failed file says so with a retry, and the retry loads the game', async () => {
  const ctx = await phone(env.browser);
  const page = await ctx.newPage();
  let refused = 0;
  await page.route(/orbitleap\.[0-9a-f]+\.wasm$/, (route) => {
    if (refused++ === 0) return route.fulfill({ status: 503, body: 'busy' });
    return route.continue();
  });
  await page.goto(env.base);
  await page.waitForFunction(() => window.orbitLoadError !== undefined, null, { timeout: 60000 });
  const error = await page.evaluate(() => ({
    text: document.querySelector('#loading .error').textContent,
    retry: getComputedStyle(document.querySelector('#loading button')).display,
  }));
  assert.match(error.text, /could not load.*503/);
  assert.notEqual(error.retry, 'none');
  if (process.env.ORBIT_WEB_SHOTS) await page.screenshot({ path: join(process.env.ORBIT_WEB_SHOTS, 'loading-error.png') });
  await page.click('#loading button');
  await waitFirstFrame(page);
  assert.equal(refused, 2);
  await ctx.close();
});

step('phone habits: the back gesture opens the quit dialog; on its side a phone asks to be turned', async () => {
  const ctx = await phone(env.browser);
  const game = await openGame(ctx, env.base);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  assert.ok(!game.lines.some((l) => /dialog show/.test(l)), 'a dialog before the gesture');
  await game.page.goBack();
  await game.waitLine(/dialog show Quit/, 5000);
  assert.equal(await game.page.evaluate(() => location.href), game.url, 'the gesture left the page');
  const turned = () => game.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  assert.equal(await turned(), false);
  await game.page.setViewportSize({ width: 844, height: 390 });
  await game.page.waitForTimeout(300);
  assert.equal(await turned(), true, 'no card on a phone on its side');
  if (process.env.ORBIT_WEB_SHOTS) await game.page.screenshot({ path: join(process.env.ORBIT_WEB_SHOTS, 'landscape-phone.png') });
  await game.page.setViewportSize(VIEW);
  await game.page.waitForTimeout(300);
  assert.equal(await turned(), false);
  await ctx.close();
});

step('one origin: orbitleap-server --site serves the page compressed, the rank API and the more-games list', async () => {
  const serverBinary = nativeBinary && join(dirname(nativeBinary), 'orbitleap-server');
  if (!serverBinary || !existsSync(serverBinary)) {
    console.log('  (no orbitleap-server beside the native binary: skipped)');
    return;
  }
  const data = mkdtempSync(join(tmpdir(), 'orbit-web-site-server-'));
  const child = spawn(serverBinary, ['--listen', '127.0.0.1:0', '--data', data, '--site', SITE,
    '--static', join(ROOT, 'server', 'static'), '--replay-workers', '0'],
  { stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  try {
    const port = await new Promise((ok, fail) => {
      let out = '';
      child.stdout.on('data', (c) => {
        out += c;
        const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
        if (m) ok(Number(m[1]));
      });
      child.on('exit', (code) => fail(new Error(`orbitleap-server exited ${code}`)));
    });
    const base = `http://127.0.0.1:${port}/`;
    const ctx = await scripted(env.browser);
    const { files } = await firstVisit(ctx, base);
    const wasm = files.get(siteFiles()['orbitleap.wasm']);
    assert.equal(wasm.headers['content-encoding'], 'br');
    assert.equal(wasm.headers['cache-control'], 'public, max-age=31536000, immutable');
    // The page names no server: it asks its own origin for the rank and the more games.
    const game = await openGame(ctx, base, ['--autoplay', '--seed', '7', '--frames', '3600', '--fixed-dt', '0.0166667', '--report']);
    const report = reportOf(await game.waitLine(REPORT, 300000));
    assert.ok(report.games >= 1, JSON.stringify(report));
    assert.notEqual(report.rank, null, `no world rank from ${base}: ${JSON.stringify(report)}`);
    // The game says nothing of the more-games list when it came and its icons with it.
    const moreGames = game.lines.filter((l) => /more games: (?!using the cached list)/.test(l));
    assert.deepEqual(moreGames, []);
    await ctx.close();
  } finally {
    child.kill('SIGTERM');
    await new Promise((ok) => (child.exitCode !== null ? ok() : child.once('exit', ok)));
    rmSync(data, { recursive: true, force: true });
  }
});

step('frames too slow at a pixel ratio of 2 lower the drawing buffer\'s ratio by halves', async () => {
  const ctx = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(env.base);
  await waitFirstFrame(page);
  assert.equal(await page.evaluate(() => document.getElementById('canvas').width), 780);  // capped at 2
  // A phone far slower than this machine: every frame late.
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
  await page.waitForFunction(() => document.getElementById('canvas').width < 780, null, { timeout: 60000, polling: 500 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const width = await page.evaluate(() => document.getElementById('canvas').width);
  assert.ok([585, 390].includes(width), `canvas ${width} px wide`);
  assert.ok(lines.some((l) => /^display: pixel ratio 1\.5 /.test(l)), lines.filter((l) => /display/.test(l)).join('\n'));
  await ctx.close();
});

// A loopback port that nobody listens on: taken, then let go.
async function closedPort() {
  const s = createServer();
  await new Promise((ok) => s.listen(0, '127.0.0.1', ok));
  const { port } = s.address();
  await new Promise((ok) => s.close(ok));
  return port;
}

step('web requests on the browser\'s fetch: answered at a later poll, a 404, the server down, a form, a file, the limit, a release', async () => {
  assert.ok(existsSync(join(CHECKS, 'web_client_check.wasm')), `no ${CHECKS}/web_client_check.wasm`);
  const server = await serve(CHECKS, 0, { echo: true });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const closed = await closedPort();
  const ctx = await env.browser.newContext();
  try {
    const page = await ctx.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(`${origin}/web_check.html?origin=${encodeURIComponent(origin)}&closed=${closed}`);
    const deadline = Date.now() + 60000;
    while (!lines.some((l) => l.startsWith('web-check ')) && Date.now() < deadline) await page.waitForTimeout(100);
    const line = lines.find((l) => l.startsWith('web-check '));
    assert.ok(line, `no result line:\n${lines.join('\n')}`);
    const r = JSON.parse(line.slice('web-check '.length));
    for (const name of ['page', 'missing', 'server_down', 'post', 'file', 'over_limit']) {
      assert.equal(r[name].done, true, name);
      assert.equal(r[name].done_before_poll, false, `${name} ended inside the call, not at a poll`);
      assert.equal(r[name].callbacks, 1, name);
    }
    assert.equal(r.page.status, 200);
    assert.equal(r.page.error, '');
    assert.match(r.page.text, /<title>web requests check<\/title>/);
    assert.deepEqual([r.missing.status, r.missing.error], [404, '']);  // an answer, not an error
    assert.equal(r.server_down.status, 0);
    assert.notEqual(r.server_down.error, '');
    const downLines = lines.filter((l) => l.includes(`127.0.0.1:${closed}`));
    assert.equal(downLines.length, 1, downLines.join('\n'));
    assert.equal(r.post.status, 200);
    assert.equal(r.post.text, 'application/x-www-form-urlencoded\nid=2024_01_02%2003&score=37');
    assert.deepEqual([r.file.status, r.file.text, r.file.error], [0, 'a file of ours', '']);
    assert.match(r.over_limit.error, /body over limit 64 bytes/);
    assert.equal(r.over_limit.text, '');
    assert.equal(r.released.callbacks, 0);
  } finally {
    await ctx.close();
    await new Promise((ok) => server.close(ok));
  }
});

// Frame 630 of the seeded run is a few frames into its first crash: the shock wave's ring
// bends the picture on the right. The page's WebGL context has no alpha; the ring's copy of
// the picture must match it, or WebGL refuses the copy and the ring is drawn black.
const CRASH_FRAME = ['--autoplay', '--seed', '7', '--frames', '630', '--fixed-dt', '0.0166667'];
step('a crash\'s shock wave looks in the browser as it does natively', async () => {
  // The same servers on both sides (the page would name its own origin): a game with a rank
  // server plays its crash otherwise than one with none.
  const port = await closedPort();
  const run = [...CRASH_FRAME, '--rank-server', `http://127.0.0.1:${port}/`, '--moregame-server', `http://127.0.0.1:${port}/`];
  const ctx = await scripted(env.browser);
  const game = await openGame(ctx, env.base, run);
  await game.page.waitForFunction(() => window.orbitExitCode !== undefined, null, { timeout: 200000 });
  const web = await game.page.screenshot();
  const refused = game.lines.filter((l) => /glCopyTexSubImage2D|GL_INVALID/.test(l));
  assert.equal(refused.length, 0, refused.slice(0, 3).join('\n'));
  const shots = process.env.ORBIT_WEB_SHOTS;  // a folder to keep both pictures in, to look at
  if (shots) writeFileSync(join(shots, 'shockwave-web.png'), web);
  if (!nativeBinary) {
    console.log('  (no native binary given: only the refused copies checked)');
    await ctx.close();
    return;
  }
  const data = mkdtempSync(join(tmpdir(), 'orbit-web-native-'));
  try {
    const file = join(data, 'native.png');
    execFileSync(nativeBinary, ['--headless', '--data-dir', join(data, 'data'), '--screenshot', file, ...run],
      { stdio: 'ignore', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
    const native = readFileSync(file);
    if (shots) writeFileSync(join(shots, 'shockwave-native.png'), native);
    const d = await imageDifference(ctx, web, native);
    // Two rasterisers differ a little at edges; a black ring is several percent of the frame.
    assert.ok(d.meanDiff < 6, `the frames differ: ${JSON.stringify(d)}`);
    assert.ok(d.blackA < d.blackB + 0.003, `black in the browser's frame: ${JSON.stringify(d)}`);
    console.log(`  browser against native: ${JSON.stringify(d)}`);
  } finally {
    rmSync(data, { recursive: true, force: true });
    await ctx.close();
  }
});

// Off a phone a link the player asks for opens in a new tab, and a toast says so. The tab's
// address is answered here: nothing leaves the machine.
step('the social button opens its page in a new tab and toasts that it did', async () => {
  const ctx = await phone(env.browser);
  await ctx.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.fulfill({ status: 200, body: 'elsewhere' }));
  const game = await openGame(ctx, env.base, ['--ads', 'nofill']);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  await game.page.touchscreen.tap(225, 420);
  await game.waitLine(/gameState:Failed/, 60000);
  await game.page.waitForTimeout(2500);  // the game-over buttons grow in
  const shots = process.env.ORBIT_WEB_SHOTS;
  if (shots) writeFileSync(join(shots, 'game-over.png'), await game.page.screenshot());
  // The social button: (100, -420) from the centre of the 720x1280 layout.
  const [tab] = await Promise.all([ctx.waitForEvent('page', { timeout: 10000 }), game.page.touchscreen.tap(287, 662)]);
  await tab.waitForLoadState();
  assert.equal(tab.url(), 'https://www.facebook.com/orbitleapgames');
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab can reach back into the game');
  await game.waitLine(/toast Opened in your browser: https:\/\/www\.facebook\.com\/orbitleapgames/, 5000);
  await ctx.close();
});

// A page cannot close itself: after Quit -> Yes it says goodbye and offers to play again.
step('Quit -> Yes shows the goodbye, and Play again starts the game anew', async () => {
  const ctx = await phone(env.browser);
  const game = await openGame(ctx, env.base);
  await waitFirstFrame(game.page);
  await waitMainScene(ctx, game.page);
  const shown = () => game.page.evaluate(() => {
    const thanks = document.getElementById('thanks');
    return !!thanks && getComputedStyle(thanks).display !== 'none';
  });
  assert.equal(await shown(), false, 'the goodbye before any quit');
  await game.page.keyboard.press('Escape');
  await game.waitLine(/dialog show Quit/, 5000);
  await game.page.waitForTimeout(300);
  await game.page.touchscreen.tap(140, 445);  // "Yes", left of the dialog's two buttons
  await game.page.waitForFunction(() => window.orbitExitCode !== undefined, null, { timeout: 10000 });
  assert.equal(await shown(), true, 'the stopped game was left on the screen');
  const shot = await game.page.screenshot();
  const shots = process.env.ORBIT_WEB_SHOTS;
  if (shots) writeFileSync(join(shots, 'thanks.png'), shot);
  assert.match(await game.page.textContent('#thanks'), /Thanks for playing!\s*Play again/);
  const c = await colourShares(ctx, shot);
  assert.ok(c.orange < 0.005, `the game still shows through: ${JSON.stringify(c)}`);
  await Promise.all([game.page.waitForNavigation(), game.page.click('#again')]);
  await game.page.waitForFunction(() => window.orbitFirstFrameMs !== undefined, null, { timeout: 120000 });
  assert.equal(await shown(), false, 'the goodbye stayed over the new game');
  await waitMainScene(ctx, game.page);
  await ctx.close();
});

step('the same seeded run natively: the same games and scores', async () => {
  if (!nativeBinary) {
    console.log('  (no native binary given: comparison skipped)');
    return;
  }
  const data = mkdtempSync(join(tmpdir(), 'orbit-web-native-'));
  try {
    const out = execFileSync(nativeBinary, ['--headless', '--no-render', '--data-dir', data, ...SEEDED],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
    const native = reportOf(out.split('\n').filter((l) => REPORT.test(l)).pop());
    // Both start from an empty store, so what is stored after the games agrees too.
    const same = (r) => ({ games: r.games, scores: r.scores, best_score: r.best_score, progress: r.progress,
      revives_landed: r.revives_landed });
    assert.deepEqual(same(webSeeded), same(native));
    console.log(`  in both: ${JSON.stringify(same(native))}`);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});

env = await startBrowser();
let failed = 0;
try {
  // ORBIT_WEB_ONLY=text runs only the steps whose name holds it (while working on one).
  const only = process.env.ORBIT_WEB_ONLY;
  for (const { name, fn } of steps.filter((s) => !only || s.name.includes(only))) {
    const t0 = Date.now();
    try {
      await fn();
      console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}\n  ${e.stack || e}`);
    }
  }
} finally {
  await env.close();
}
process.exit(failed ? 1 : 0);
