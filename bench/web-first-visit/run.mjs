// A phone's first visit to the web build: Debian's Chromium through puppeteer-core on a mid-range
// phone's preset (4x slower CPU, 1.6 Mbit/s down, 150 ms round trips, 412 x 915 at pixel ratio
// 2.625, touch, a fresh profile each visit), served with compression by tests/web/serve.mjs; then
// Lighthouse's mobile run. Prints each figure (median of the visits) beside its target.
//
//   bench/web-first-visit/run [DIST] [--visits N] [--lighthouse N] [--shots DIR]
//   (DIST: build-web/dist; 3 visits and 3 Lighthouse runs; --shots: the poster and the title as PNG)
//
// Times are from the navigation's start: the poster painted (its element timing; the first
// contentful paint for a page without a poster), the game's first frame, and the first tap on START
// the game takes (real touches at START, every 100 ms once it can be reached, until the fade to the
// town covers it).
// Bytes are what came over the wire until that tap. TBT: the main thread's tasks over 50 ms, from
// the first paint to that tap, each counted beyond its first 50 ms, from a trace.
import puppeteer from 'puppeteer-core';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs, promisify } from 'node:util';

import { serve } from '../../tests/web/serve.mjs';

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: { visits: { type: 'string', default: '3' }, lighthouse: { type: 'string', default: '3' }, shots: { type: 'string' } },
});
const visits = Number(options.visits);
const lighthouseRuns = Number(options.lighthouse);
const shots = options.shots ?? null;
const dist = resolve(positionals[0] || join(import.meta.dirname, '../../build-web/dist'));
const chrome = process.env.CHROME_PATH || '/usr/bin/chromium';

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const CPU_SLOWDOWN = 4;
const CHROME_ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                     '--no-first-run', '--no-default-browser-check', '--disable-background-networking'];

// Collected in the page from its first script on: the poster's paint and the first contentful paint.
function watchPaints() {
  window.__paints = {};
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (e.identifier === 'poster') window.__paints.poster = e.renderTime || e.loadTime;
  }).observe({ type: 'element', buffered: true });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (e.name === 'first-contentful-paint') window.__paints.fcp = e.startTime;
  }).observe({ type: 'paint', buffered: true });
}

async function visit(browser, url, n) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: (await browser.userAgent()) + ' Mobile' });
  await page.evaluateOnNewDocument(watchPaints);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', NETWORK);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  // Chromium asks for brotli only over https; a phone on the real site would get it.
  await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': 'br, gzip' } });
  let bytes = 0;
  let counting = true;
  cdp.on('Network.loadingFinished', (e) => { if (counting) bytes += e.encodedDataLength; });

  await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing', 'loading'] });
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
  if (shots) {
    await page.waitForFunction(() => window.__paints.poster || window.__paints.fcp, { polling: 50, timeout: 60000 });
    await page.screenshot({ path: join(shots, `visit${n}-poster.png`) });
  }
  await page.waitForFunction(() => window.hoshifuru && window.hoshifuru.firstFrameMs !== null, { polling: 50, timeout: 120000 });
  const firstFrame = await page.evaluate(() => window.hoshifuru.firstFrameMs);
  // START where the game's driver says it is, tapped until the game takes it (the title's fade-in
  // covers it at first: there is no button to tap yet, and the player's taps go nowhere).
  const where = () => page.evaluate(() => window.hoshifuru.run('where START').then((l) => l[0], () => null));
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
  let start = null;
  for (let i = 0; i < 600 && (start = await where()) === null; ++i) await sleep(50);
  const [sx, sy] = start.split(' ').map(Number);
  const at = await page.evaluate((x, y) => window.hoshifuru.toClient(x, y), sx, sy);
  let tapTaken = null;
  for (let i = 0; i < 300 && tapTaken === null; ++i) {
    const before = await page.evaluate(() => performance.now());
    await page.touchscreen.tap(at.x, at.y);
    // Taken: the title's fade to the town covers START (a real-time page keeps no event log).
    if ((await where()) === null) tapTaken = before;
    else await sleep(100);
  }
  counting = false;
  const paints = await page.evaluate(() => window.__paints);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  if (shots) await page.screenshot({ path: join(shots, `visit${n}-title.png`) });
  // The next visit, offline: the service worker alone (once it holds the game), on the same CPU.
  const offlineFrame = await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && !r.installing && navigator.serviceWorker.controller);
  }, { polling: 200, timeout: 120000 }).then(async () => {
    await cdp.send('Network.emulateNetworkConditions', { ...NETWORK, offline: true });
    await page.reload({ waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.hoshifuru && window.hoshifuru.firstFrameMs !== null, { polling: 50, timeout: 60000 });
    return page.evaluate(() => window.hoshifuru.firstFrameMs);
  }, () => null);
  await context.close();
  return {
    offlineFrame,
    poster: paints.poster ?? null,
    fcp: paints.fcp ?? null,
    firstFrame,
    tapTaken,
    bytes,
    tbt: blockingTime(trace, url, (paints.poster ?? paints.fcp) * 1000, tapTaken * 1000),
  };
}

// The page's main thread's long tasks between two page times (microseconds after its time origin).
function blockingTime(trace, url, fromUs, toUs) {
  const events = trace.traceEvents;
  // The page's navigation: its thread is the main thread, its time the page's time origin.
  const nav = events.find((e) => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL?.startsWith(url));
  if (!nav) return null;
  let blocking = 0;
  for (const e of events) {
    if (e.pid !== nav.pid || e.tid !== nav.tid || e.name !== 'RunTask' || e.ph !== 'X') continue;
    const start = e.ts - nav.ts;
    if (start + e.dur < fromUs || start > toUs) continue;
    if (e.dur > 50000) blocking += (e.dur - 50000) / 1000;
  }
  return blocking;
}

// Lighthouse in a process of its own, while this one serves the page.
async function lighthouse(url) {
  const dir = mkdtempSync(join(tmpdir(), 'hoshifuru-lh-'));
  try {
    const out = join(dir, 'report.json');
    await promisify(execFile)(join(import.meta.dirname, 'node_modules/.bin/lighthouse'), [
      url, '--form-factor=mobile', '--only-categories=performance', '--output=json', `--output-path=${out}`,
      '--quiet', `--chrome-flags=--headless=new ${CHROME_ARGS.join(' ')}`,
    ], { env: { ...process.env, CHROME_PATH: chrome }, timeout: 300000 });
    const report = JSON.parse(readFileSync(out, 'utf8'));
    return {
      score: Math.round(report.categories.performance.score * 100),
      fcp: report.audits['first-contentful-paint'].numericValue,
      lcp: report.audits['largest-contentful-paint'].numericValue,
      tbt: report.audits['total-blocking-time'].numericValue,
      si: report.audits['speed-index'].numericValue,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const median = (list) => {
  const known = list.filter((v) => v !== null && !Number.isNaN(v)).sort((a, b) => a - b);
  return known.length ? known[Math.floor(known.length / 2)] : null;
};

if (shots) mkdirSync(shots, { recursive: true });
const { server, url } = await serve(dist);
const results = [];
const lighthouseResults = [];
try {
  const browser = await puppeteer.launch({ executablePath: chrome, headless: true, args: CHROME_ARGS });
  try {
    for (let i = 0; i < visits; ++i) {
      const r = await visit(browser, url, i + 1);
      console.error(`visit ${i + 1}: ${JSON.stringify(r)}`);
      results.push(r);
    }
  } finally {
    await browser.close();
  }
  for (let i = 0; i < lighthouseRuns; ++i) {
    const r = await lighthouse(url);
    console.error(`lighthouse ${i + 1}: ${JSON.stringify(r)}`);
    lighthouseResults.push(r);
  }
} finally {
  await new Promise((ok) => server.close(ok));
}

const pick = (list, key) => median(list.map((r) => r[key]));
const all = (list, key, f) => list.map((r) => (r[key] === null ? '-' : f(r[key]))).join(', ');
const ms = (v) => v.toFixed(0);
const mb = (v) => (v / 1e6).toFixed(2);
const rows = [
  ['poster painted', pick(results, 'poster'), '<= 2500 ms', (v) => v <= 2500, ms, all(results, 'poster', ms)],
  ['first contentful paint', pick(results, 'fcp'), '', null, ms, all(results, 'fcp', ms)],
  ['first frame (title)', pick(results, 'firstFrame'), '', null, ms, all(results, 'firstFrame', ms)],
  ['next visit offline: first frame', pick(results, 'offlineFrame'), '<= 1000 ms', (v) => v <= 1000, ms, all(results, 'offlineFrame', ms)],
  ['first tap taken (START)', pick(results, 'tapTaken'), '<= 8000 ms', (v) => v <= 8000, ms, all(results, 'tapTaken', ms)],
  ['MB over the wire before the town', pick(results, 'bytes'), '<= 1.50 MB', (v) => v <= 1.5e6, mb, all(results, 'bytes', mb)],
  ['TBT, trace (ms)', pick(results, 'tbt'), '<= 200 ms', (v) => v <= 200, ms, all(results, 'tbt', ms)],
  ['Lighthouse performance', pick(lighthouseResults, 'score'), '>= 90', (v) => v >= 90, String, all(lighthouseResults, 'score', String)],
  ['Lighthouse TBT (ms)', pick(lighthouseResults, 'tbt'), '<= 200 ms', (v) => v <= 200, ms, all(lighthouseResults, 'tbt', ms)],
  ['Lighthouse FCP (ms)', pick(lighthouseResults, 'fcp'), '', null, ms, all(lighthouseResults, 'fcp', ms)],
  ['Lighthouse LCP (ms)', pick(lighthouseResults, 'lcp'), '', null, ms, all(lighthouseResults, 'lcp', ms)],
];
console.log(`| ${dist} | median | target | | runs |`);
console.log('|---|---:|---|---|---|');
for (const [name, value, target, ok, f, runs] of rows) {
  const verdict = value === null || !ok ? '' : ok(value) ? 'met' : 'missed';
  console.log(`| ${name} | ${value === null ? '-' : f(value)} | ${target} | ${verdict} | ${runs} |`);
}
