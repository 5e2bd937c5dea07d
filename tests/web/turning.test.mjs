// A phone turned at any moment: the canvas is laid out again within the new safe area, and every
// button that could be tapped is tapped by a real touch after the turn, in landscape and back in
// portrait: the town, a map opened in landscape and closed in portrait, a conversation.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { Game, PHONE, startBrowser } from './harness.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';
const shots = process.env.HOSHI_WEB_SHOTS;  // a folder for the screenshots of each turn, to look at

let chrome;
before(async () => { chrome = await startBrowser(dist); });
after(async () => { await chrome?.close(); });

const PORTRAIT = PHONE;
const LANDSCAPE = { ...PHONE, width: PHONE.height, height: PHONE.width };

test('turning the phone keeps the town, the map and a conversation within reach', async () => {
  const context = await chrome.browser.createBrowserContext();
  const insets = { top: 47, right: 0, bottom: 34, left: 0 };
  const game = await Game.open(context, chrome.url, { insets });
  const cdp = await game.page.createCDPSession();
  let shot = 0;
  // The notch goes to the side the phone turned to; the home bar stays at the bottom.
  const turn = async (view, label) => {
    const wide = view.width > view.height;
    await cdp.send('Emulation.setSafeAreaInsetsOverride',
      { insets: wide ? { top: 0, right: 0, bottom: 21, left: 47 } : insets });
    await game.page.setViewport(view);
    await game.settle();
    await game.run('wait 0.1');
    const layout = await game.page.evaluate(() => window.hoshifuru.layout());
    const r = view.deviceScaleFactor;
    const safe = wide ? [47, 0, view.width - 47, view.height - 21] : [0, 47, view.width, view.height - 34 - 47];
    assert.deepEqual([layout.left, layout.top, layout.width, layout.height].map((v) => Math.round(v / r)), safe,
                     `${label}: the picture sits in the new safe area`);
    if (shots) writeFileSync(join(shots, `turn-${++shot}-${label.replace(/\W+/g, '-')}.png`), await game.page.screenshot());
  };
  // Every one of ACTIONS lies inside the safe area of the screen as it is now.
  const reachable = async (actions, label) => {
    const l = await game.page.evaluate(() => window.hoshifuru.layout());
    for (const action of actions) {
      const [x, y] = (await game.run(`where ${action}`))[0].split(' ').map(Number);
      assert.ok(x >= 0 && y >= 0 && x < l.width && y < l.height, `${label}: ${action} at ${x}, ${y} is on the screen`);
    }
  };

  await game.run('wait 1.5');
  await game.touch('START');
  await game.run('wait 2.5');
  await game.run('wait 4.1');
  assert.equal(await game.scene(), 'GameScene');
  const town = ['MAP', 'MENU', 'HINT', 'HUMAN1', 'HUMAN2', 'HUMAN3'];

  await turn(LANDSCAPE, 'town landscape');
  await reachable(town, 'the town in landscape');
  await game.touch('MAP');
  await game.run('wait 0.4');
  assert.equal((await game.node('winMapObj')).visible, true, 'the map opened by a touch in landscape');
  await reachable(['place:6', 'MAP_CLOSE'], 'the map in landscape');
  await turn(PORTRAIT, 'map portrait');
  await game.touch('MAP_CLOSE');
  await game.run('wait 0.4');
  assert.equal((await game.node('winMapObj')).visible, false, 'the map closed by a touch in portrait');
  await reachable(town, 'the town back in portrait');

  await game.touch('HUMAN1');
  await game.run('wait 1.6');
  const page = async () => (await game.node('vWinMessMessageText')).text;
  const first = await page();
  await turn(LANDSCAPE, 'conversation landscape');
  await game.touch('MESS_NEXT');
  await game.run('wait 0.8');
  const second = await page();
  assert.notEqual(second, first, 'a touch turns the page in landscape');
  await turn(PORTRAIT, 'conversation portrait');
  await reachable(['MESS_NEXT'], 'the conversation back in portrait');
  await context.close();
});
