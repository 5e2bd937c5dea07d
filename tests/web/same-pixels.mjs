// Whether two web builds draw the same pixels: the title, a town, a conversation, the map and an
// ending, each the game's own screenshot on the test clock at a phone's size, in headless Chromium.
// For a change that should move no pixel (a library's options, the fonts' cut); by hand, as it needs
// both builds:
//
//   node tests/web/same-pixels.mjs BEFORE_DIST AFTER_DIST [SHOTS_DIR]
//
// Exits 1 naming each picture that differs (SHOTS_DIR keeps both builds' PNGs to look at).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { Game, startBrowser } from './harness.mjs';

const [before, after, shots] = process.argv.slice(2);
if (!before || !after) {
  console.error('usage: node tests/web/same-pixels.mjs BEFORE_DIST AFTER_DIST [SHOTS_DIR]');
  process.exit(2);
}

// The moments shot, each after the driver lines before it.
const MOMENTS = [
  ['title', ['wait 1.5']],
  ['town', ['press START', 'wait 2.5', 'wait 4.1']],
  ['conversation', ['press HUMAN1', 'wait 1.6']],
  ['conversation-next', ['press MESS_NEXT', 'wait 0.6', 'press MESS_NEXT', 'wait 0.6']],
  ['conversation-end', Array(30).fill(['press MESS_NEXT', 'wait 0.4']).flat()],
  ['map', ['wait 3', 'press MAP', 'wait 1']],
  ...[6, 3, 0, 3, 6, 6].map((town, i) => [`travel-${i + 1}`, ['press MAP', 'wait 1', `press place:${town}`, 'wait 0.5',
                                                             'press MAP_MOVE', 'wait 0.5', 'press CONFIRM_OK', 'wait 5.1']]),
  ['ending', ['press MAP', 'wait 1', 'press place:3', 'wait 0.5', 'press MAP_MOVE', 'wait 0.5', 'press CONFIRM_OK', 'wait 6.1']],
  ['ending-later', ['wait 4', 'press NEXT', 'wait 1', 'press NEXT', 'wait 1']],
];

async function shoot(dist) {
  const browser = await startBrowser(dist);
  const pictures = {};
  try {
    const context = await browser.browser.createBrowserContext();
    const game = await Game.open(context, browser.url);
    for (const [name, lines] of MOMENTS) {
      // A line that finds no button (a conversation already over) is no fault of the pictures.
      for (const line of lines) await game.run(line).catch(() => {});
      await game.run(`shot /data/${name}.png`);
      pictures[name] = Buffer.from(await game.page.evaluate((f) => [...FS.readFile(f)], `/data/${name}.png`));
    }
    await context.close();
  } finally {
    await browser.close();
  }
  return pictures;
}

const a = await shoot(before);
const b = await shoot(after);
const differ = MOMENTS.map(([name]) => name).filter((name) => !a[name].equals(b[name]));
if (shots) {
  mkdirSync(shots, { recursive: true });
  for (const [name] of MOMENTS) {
    writeFileSync(join(shots, `${name}-before.png`), a[name]);
    writeFileSync(join(shots, `${name}-after.png`), b[name]);
  }
}
for (const [name] of MOMENTS) console.log(`${differ.includes(name) ? 'DIFFERS' : 'same   '}  ${name} (${a[name].length} bytes)`);
process.exit(differ.length ? 1 : 0);
