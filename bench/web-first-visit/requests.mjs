// Where a first visit's bytes go: each response over the wire (brotli where the server has it) until
// the game's first frame, on the bench's phone (a fresh profile, no throttling: the bytes are the
// same). Quick, beside run.mjs, for choosing what to cut.
//
//   node bench/web-first-visit/requests.mjs [DIST]    (DIST: build-web/dist)
import puppeteer from 'puppeteer-core';
import { join, resolve } from 'node:path';

import { serve } from '../../tests/web/serve.mjs';

const dist = resolve(process.argv[2] || join(import.meta.dirname, '../../build-web/dist'));
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

const { server, url } = await serve(dist);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROME_PATH || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.emulate({ viewport: PHONE, userAgent: (await browser.userAgent()) + ' Mobile' });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  // Chromium asks for brotli only over https; a phone on the real site would get it.
  await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': 'br, gzip' } });
  const names = {};
  const received = [];
  cdp.on('Network.requestWillBeSent', (e) => { names[e.requestId] = e.request.url.slice(url.length) || '(the page)'; });
  cdp.on('Network.loadingFinished', (e) => received.push([names[e.requestId], e.encodedDataLength]));
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.hoshifuru && window.hoshifuru.firstFrameMs !== null, { polling: 50, timeout: 60000 });
  const seen = received.slice();
  for (const [name, bytes] of seen) console.log(`${String(bytes).padStart(9)}  ${name}`);
  console.log(`${String(seen.reduce((sum, [, bytes]) => sum + bytes, 0)).padStart(9)}  in all, by the first frame`);
} finally {
  await browser.close();
  server.close();
}
