// Frame rate of the browser build as a phone plays it: 390x844 CSS px at a pixel ratio of 3,
// touch, the autoplay bot tapping for one minute of real time, once per drawing-buffer cap.
//   node bench/web/phone_fps.mjs [SECONDS] [SHOTS_DIR]      (default 60 s, no screenshots)
// Frame times are the gaps between the page's animation frames (what the player sees), not
// the game's own work; the target is 60 fps with p95 <= 17 ms. Each cap's screenshot (the same
// seeded field, at the phone's own 3x) goes to SHOTS_DIR to compare sharpness by eye.
import { join } from 'node:path';

import { SITE, findChromium, loadPlaywright, webBuildPresent } from '../../web/browser.mjs';
import { serve } from '../../web/serve.mjs';

if (!webBuildPresent()) {
  console.log('no web build: run scripts/build-web first');
  process.exit(1);
}
const seconds = Number(process.argv[2]) || 60;
const shots = process.argv[3] || '';
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const { chromium } = loadPlaywright();
const browser = await chromium.launch({
  executablePath: findChromium(), headless: true,
  args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const server = await serve(SITE);
const base = `http://127.0.0.1:${server.address().port}/`;
const q = (a, p) => a[Math.min(a.length - 1, Math.floor(p * a.length))];

console.log(`390x844 CSS px, device pixel ratio 3, autoplay bot, ${seconds} s per line (frame gaps in ms)`);
// 'auto': the page's own choice (from 2, lowered while frames come slow), timed once it settled.
for (const cap of [1, 2, 3, 'auto']) {
  const ctx = await browser.newContext(PHONE);
  const page = await ctx.newPage();
  const fixed = cap === 'auto' ? '' : `max-ratio=${cap}&`;
  await page.goto(`${base}?${fixed}args=${encodeURIComponent('--scene Scene --autoplay --seed 7')}`);
  await page.waitForFunction(() => window.orbitFirstFrameMs !== undefined, null, { timeout: 120000 });
  await page.waitForTimeout(cap === 'auto' ? 8000 : 3000);  // the field settles in (and the ratio)
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const gaps = await page.evaluate((ms) => new Promise((done) => {
    const out = [];
    let last = 0;
    const end = performance.now() + ms;
    const frame = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(frame); else done(out);
    };
    requestAnimationFrame(frame);
  }), seconds * 1000);
  if (shots) {
    await page.screenshot({ path: join(shots, `ratio-${cap}.png`) });
    // The top bar's buttons and score, where a soft edge shows first.
    await page.screenshot({ path: join(shots, `ratio-${cap}-crop.png`), clip: { x: 0, y: 0, width: 200, height: 120 } });
  }
  await ctx.close();
  const sorted = [...gaps].sort((a, b) => a - b);
  const fps = gaps.length / (gaps.reduce((a, b) => a + b, 0) / 1000);
  const over = (ms) => gaps.filter((g) => g > ms).length;
  console.log(`  cap ${cap} (${canvas[0]}x${canvas[1]}): ${fps.toFixed(1)} fps  p50 ${q(sorted, 0.5).toFixed(1)}  ` +
    `p95 ${q(sorted, 0.95).toFixed(1)}  p99 ${q(sorted, 0.99).toFixed(1)}  max ${sorted[sorted.length - 1].toFixed(1)}  ` +
    `${over(17)} of ${gaps.length} over 17 ms, ${over(33)} over 33 ms`);
}
server.close();
await browser.close();
