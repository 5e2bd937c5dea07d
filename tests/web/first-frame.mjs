// How long a first visit waits for the title: from the page's navigation to the game's first frame,
// in headless Chromium on a phone viewport, each visit in a fresh profile (nothing cached).
// usage: node tests/web/first-frame.mjs DIST TARGET_MS   (prints the median of three visits)
import { Game, startBrowser } from './harness.mjs';

const [dist, target = '2000'] = process.argv.slice(2);
const visits = 3;
const { browser, url, close } = await startBrowser(dist);
const times = [];
try {
  for (let i = 0; i < visits; ++i) {
    const context = await browser.createBrowserContext();
    const game = await Game.open(context, url, { query: '' });
    times.push(await game.page.evaluate(() => window.hoshifuru.firstFrameMs));
    await context.close();
  }
} finally {
  await close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`build-web: the title's first frame after ${median.toFixed(0)} ms (median of ${visits} first visits: ` +
            `${times.map((t) => t.toFixed(0)).join(', ')} ms); target <= ${target} ms`);
if (median > Number(target)) console.log('build-web: the first frame is slower than its target');
