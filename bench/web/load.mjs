// What a first visit costs, as a phone (390x844, pixel ratio 3, touch) sees it:
//   node bench/web/load.mjs [SITE_DIR ...]          (default build-web/site)
// - each file's bytes over the wire (the encoded length chromium reports), compressed as
//   web/serve.mjs sends it (Brotli or gzip copies when the folder has them)
// - time from navigation to the game's first frame, five fresh profiles per line: on loopback,
//   and with chromium's network emulation at 9 Mbps / 85 ms and 1.6 Mbps / 150 ms
// Give two folders (say a copy of an older build-web/site, then this one) to compare them
// in the same run.
import { basename } from 'node:path';

import { SITE, findChromium, loadPlaywright, webBuildPresent } from '../../web/browser.mjs';
import { serve } from '../../web/serve.mjs';

const sites = process.argv.slice(2);
if (sites.length === 0) {
  if (!webBuildPresent()) {
    console.log('no web build: run scripts/build-web first');
    process.exit(1);
  }
  sites.push(SITE);
}
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const LINES = [
  { name: 'loopback', conditions: null },
  { name: '9 Mbps / 85 ms', conditions: { latency: 85, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 } },
  { name: '1.6 Mbps / 150 ms', conditions: { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 } },
];
const RUNS = 5;

const { chromium } = loadPlaywright();
const browser = await chromium.launch({
  executablePath: findChromium(), headless: true,
  args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// One fresh profile: the page loaded under the line's conditions until the first frame.
async function visit(base, conditions) {
  const ctx = await browser.newContext(PHONE);
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Network.enable');
  if (conditions) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
  const urls = new Map();
  const wire = new Map();
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, { url: e.response.url, coding: e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '' }));
  cdp.on('Network.loadingFinished', (e) => {
    const r = urls.get(e.requestId);
    if (r && r.url.startsWith('http')) wire.set(basename(new URL(r.url).pathname) || 'index.html', { bytes: e.encodedDataLength, coding: r.coding });
  });
  await page.goto(base);
  await page.waitForFunction(() => window.orbitFirstFrameMs !== undefined, null, { timeout: 180000, polling: 50 });
  const ms = await page.evaluate(() => window.orbitFirstFrameMs);
  await page.waitForTimeout(300);  // the last loadingFinished events
  await ctx.close();
  return { ms, wire };
}

const pad = (v, n) => String(v).padStart(n);
for (const dir of sites) {
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  console.log(`\n${dir}`);
  for (const line of LINES) {
    const times = [];
    let wire;
    for (let i = 0; i < RUNS; i++) {
      const v = await visit(base, line.conditions);
      times.push(v.ms);
      wire = v.wire;
    }
    if (line.conditions === null) {
      let all = 0;
      console.log('  over the wire, first visit (bytes, headers included):');
      for (const [name, { bytes, coding }] of [...wire].sort()) {
        all += bytes;
        console.log(`    ${name.padEnd(34)} ${pad(bytes, 9)} ${coding || 'identity'}`);
      }
      console.log(`    ${'all'.padEnd(34)} ${pad(all, 9)}`);
    }
    times.sort((a, b) => a - b);
    console.log(`  first frame, ${line.name.padEnd(18)} min ${pad(times[0].toFixed(0), 6)}  median ${pad(times[2].toFixed(0), 6)}  max ${pad(times[4].toFixed(0), 6)} ms`);
  }
  await new Promise((ok) => server.close(ok));
}
await browser.close();
