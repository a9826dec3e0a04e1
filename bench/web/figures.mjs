// Figures of the browser build, side by side with the native build in the same run:
//   node bench/web/figures.mjs [NATIVE_BINARY]      (default build/orbitleap, Release)
// - the download: each file of build-web/site, raw, gzipped (level 9) and as sent (its .br copy)
// - time to the first frame in headless chromium (fresh profile each load, pixel ratio 2)
// - frame times over the same seeded 3,600-frame autoplay run: browser against native
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { ROOT, SITE, openGame, startBrowser, waitFirstFrame, webBuildPresent } from '../../web/browser.mjs';

if (!webBuildPresent()) {
  console.log('no web build: run scripts/build-web first');
  process.exit(1);
}
const native = process.argv[2] || join(ROOT, 'build', 'orbitleap');
const RUN = ['--autoplay', '--seed', '7', '--frames', '3600', '--fixed-dt', '0.0166667', '--report'];
const VIEW = { width: 450, height: 800 };
const fmt = (v, d = 2) => Number(v).toFixed(d);

console.log('download (build-web/site)');
let raw = 0, packed = 0;
let brotli = 0;
// The build's own Brotli copy where it made one (what the server sends), else the file.
for (const name of readdirSync(SITE).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
  const bytes = readFileSync(join(SITE, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  const br = existsSync(join(SITE, name + '.br')) ? statSync(join(SITE, name + '.br')).size : bytes.length;
  raw += bytes.length;
  packed += gz;
  brotli += br;
  console.log(`  ${name.padEnd(28)} ${String(bytes.length).padStart(9)} B  gzip ${String(gz).padStart(9)} B  sent ${String(br).padStart(9)} B`);
}
console.log(`  ${'all'.padEnd(28)} ${String(raw).padStart(9)} B  gzip ${String(packed).padStart(9)} B  sent ${String(brotli).padStart(9)} B`);

const env = await startBrowser();
try {
  const ttff = [];
  for (let i = 0; i < 5; i++) {
    const ctx = await env.browser.newContext({ viewport: VIEW, deviceScaleFactor: 2, hasTouch: true });
    const game = await openGame(ctx, env.base);
    ttff.push(await waitFirstFrame(game.page));
    await ctx.close();
  }
  ttff.sort((a, b) => a - b);
  console.log(`time to first frame (ms from navigation, 5 loads from loopback): min ${fmt(ttff[0], 0)} median ${fmt(ttff[2], 0)} max ${fmt(ttff[4], 0)}`);

  const rows = [];
  for (const dpr of [1, 2]) {
    const ctx = await env.browser.newContext({ viewport: VIEW, deviceScaleFactor: dpr, hasTouch: true });
    const game = await openGame(ctx, env.base, RUN);
    await waitFirstFrame(game.page);
    const t1 = Date.now();
    const r = JSON.parse(await game.waitLine(/^\{"best_score"/, 900000));
    const wall = (Date.now() - t1) / r.frames;
    rows.push({ what: `browser, pixel ratio ${dpr} (${VIEW.width * dpr}x${VIEW.height * dpr})`, r, wall });
    await ctx.close();
  }
  for (const mode of [['--headless'], ['--headless', '--no-render']]) {
    const data = mkdtempSync(join(tmpdir(), 'orbit-figures-'));
    const t1 = Date.now();
    const out = execFileSync(native, [...mode, '--data-dir', data, ...RUN], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    const wallAll = Date.now() - t1;
    rmSync(data, { recursive: true, force: true });
    const r = JSON.parse(out.split('\n').filter((l) => l.startsWith('{')).pop());
    rows.push({ what: `native ${mode.join(' ')} (450x800)`, r, wall: wallAll / r.frames });
  }
  console.log('frame times over the seeded 3,600-frame autoplay run (ms; p50/p95/p99 of the frame\'s own work, wall = run time / frames)');
  for (const { what, r, wall } of rows) {
    console.log(`  ${what.padEnd(44)} p50 ${fmt(r.frame_ms_p50)} p95 ${fmt(r.frame_ms_p95)} p99 ${fmt(r.frame_ms_p99)} wall ${fmt(wall)}  games ${r.games} scores ${JSON.stringify(r.scores)}`);
  }
} finally {
  await env.close();
}
