// Tabs of one game in one browser share one writer of the saves (a Web Lock) and lose nothing:
// an ending reached in one tab survives a run started in another, a tab that does not write keeps
// what it reaches, and when the writer closes, the next tab writes from then on.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { Game, startBrowser } from './harness.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';

let chrome;
before(async () => { chrome = await startBrowser(dist); });
after(async () => { await chrome?.close(); });

// A whole run to the ending of the empty hand, by the driver, from the title.
const RUN = ['press START', 'wait 2.5', 'wait 4.1'];
for (const [town, dayChange] of [[6, 5.1], [3, 5.1], [0, 5.1], [3, 5.1], [6, 5.1], [6, 5.1], [3, 6.1]])
  RUN.push('press MAP', 'wait 0.4', `press place:${town}`, 'wait 0.4', 'press MAP_MOVE', 'wait 0.4', 'press CONFIRM_OK', 'wait 0.4', `wait ${dayChange}`);

const count = async (game) => (await game.node('clearCountText')).text;
const saved = (game) => game.page.evaluate(() => window.hoshifuru.saved());
const writes = (game) => game.page.evaluate(() => Module.hoshiStore.writer);

test('two tabs keep both endings, and a third tab shows them', async () => {
  const context = await chrome.browser.createBrowserContext();
  const a = await Game.open(context, chrome.url);
  await a.useStore({ DATA_HAVING_ITEM: 'ITEM_FISH' });  // a holds the fish, as read at its start
  const b = await Game.open(context, chrome.url);
  assert.deepEqual([await writes(a), await writes(b)], [true, false], 'the first tab writes');
  await b.run('wait 1.5');
  assert.equal(await count(b), '0 / 9');

  // a reaches the fish's ending while b is on the title; b then starts a run and turns the sound off.
  await a.script(['load EndingScene', 'wait 2']);
  await saved(a);
  // With an ending to keep, the page asks for storage the browser keeps, and says what it was told.
    const asked = () => a.console.some((l) => /^hoshifuru: persistent storage: (granted|refused|already)$/.test(l));
  for (let i = 0; i < 50 && !asked(); ++i) await new Promise((ok) => setTimeout(ok, 100));
  assert.ok(asked(), a.console.join('\n'));
  await b.script(['press START', 'wait 2.5', 'wait 4.1', 'press MENU', 'wait 0.4', 'press MENU_SOUND', 'wait 0.4', 'press MENU_CLOSE']);
  await saved(a);
  const c = await Game.open(context, chrome.url);
  await c.run('wait 1.5');
  assert.equal(await count(c), '1 / 9', "a's ending survives b's run");
  await c.script(['press START', 'wait 2.5', 'wait 4.1', 'press MENU', 'wait 0.4']);
  assert.match((await c.node('winMenuSoundImg')).image, /sound_off/, "b's sound setting is kept");
  await c.page.close();

  // b, which does not write, reaches an ending of its own; it is kept, and b's title counts both.
  await b.script(['press MENU', 'wait 0.4', 'press MENU_TITLE', 'wait 0.4', 'press CONFIRM_OK', 'wait 1.5', 'wait 1.5']);
  await b.script(RUN);
  assert.equal(await b.scene(), 'EndingScene');
  await saved(a);
  await b.script(['load TitleScene', 'wait 1.5']);
  assert.equal(await count(b), '2 / 9');

  // The writer closes: b takes over, and a new tab reads both endings from what b writes.
  await a.page.close();
  await b.page.waitForFunction(() => Module.hoshiStore.writer, { timeout: 10000 });
  await saved(b);
  const d = await Game.open(context, chrome.url);
  await d.run('wait 1.5');
  assert.equal(await count(d), '2 / 9');
  assert.equal(await writes(d), false);
  assert.ok(b.console.some((l) => l.includes('this tab now writes the saves')), b.console.join('\n'));
  await context.close();
});
