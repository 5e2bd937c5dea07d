// How long a first visit waits for the title: from the page's navigation to the game's first frame,
// in headless Chromium on a phone viewport, each visit in a fresh profile (nothing cached).
//
// usage: node tests/web/first-frame.mjs DIST [TARGET_MS] [--visits N] [--vs DIST_B]
//   prints the median of N visits (default 3); with --vs, the visits go to DIST and DIST_B in turn,
//   so that both see the same machine load, and both medians are printed.
import { Game, startBrowser } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const [, value] = args.splice(at, 2);
  return value;
};
const visits = Number(option('--visits', '3'));
const baseline = option('--vs', null);
const [dist, target = '2000'] = args;

const { browser, url, close } = await startBrowser(dist);
const other = baseline ? await startBrowser(baseline) : null;
const times = { [dist]: [], ...(baseline ? { [baseline]: [] } : {}) };
try {
  for (let i = 0; i < visits; ++i) {
    for (const [folder, b, address] of [[dist, browser, url], ...(other ? [[baseline, other.browser, other.url]] : [])]) {
      const context = await b.createBrowserContext();
      const game = await Game.open(context, address, { query: '' });
      times[folder].push(await game.page.evaluate(() => window.hoshifuru.firstFrameMs));
      await context.close();
    }
  }
} finally {
  await close();
  if (other) await other.close();
}

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
const shown = (list) => list.map((t) => t.toFixed(0)).join(', ');
const first = median(times[dist]);
console.log(`build-web: the title's first frame after ${first.toFixed(0)} ms (median of ${visits} first visits: ` +
            `${shown(times[dist])} ms); target <= ${target} ms`);
if (baseline)
  console.log(`build-web: against ${baseline}: ${median(times[baseline]).toFixed(0)} ms (${shown(times[baseline])} ms)`);
if (first > Number(target)) console.log('build-web: the first frame is slower than its target');
