// The page as players get it (no ?test): no simulated advertising, the hints open at once, the
// privacy and credits pages are there; and where the host set up the ad placement API for HTML5
// games, the hints' rewarded videos go through it (a stub of adBreak here, which plays its "video"
// at once and is watched to the end or closed early as the test asks).
//   HOSHI_WEB_DIST   the built dist/ folder
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { Game, startBrowser } from './harness.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';
let chrome;
before(async () => { chrome = await startBrowser(dist); });
after(async () => { await chrome?.close(); });

async function playersGame(setup = null) {
  const context = await chrome.browser.createBrowserContext();
  const game = await Game.open(context, chrome.url, { query: '', setup });
  game.context = context;
  await game.run('wait 1.5');  // the fade-in, in real time
  return game;
}

// adBreak as the API's own snippet and script would provide it, answering at once.
function adPlacementStub() {
  window.adCalls = [];
  window.adWatchToTheEnd = true;
  window.adBreak = (o) => {
    window.adCalls.push(o.type + ':' + o.name);
    if (window.adNoFill) return setTimeout(() => o.adBreakDone({ breakStatus: 'notReady' }), 10);
    setTimeout(() => o.beforeReward(() => {
      window.adCalls.push('shown');
      o.beforeAd();
      setTimeout(() => {
        o.afterAd();
        if (window.adWatchToTheEnd) o.adViewed(); else o.adDismissed();
        o.adBreakDone({ breakStatus: window.adWatchToTheEnd ? 'viewed' : 'dismissed' });
      }, 20);
    }), 10);
  };
}

// A player's page keeps no event log (only ?test pages do): what the game did is read off its nodes
// and off the stub's own log of calls.
const shown = async (game, name) => (await game.node(name)).visible;
const flag = async (game, name) => (await game.node(name)).shown;  // inside a closed window too
const calls = (game) => game.page.evaluate(() => window.adCalls);

// The endings gallery's row 7 tapped: its reveal window, or on a players' page the row at once.
async function tapRow7(game, { gallery = true } = {}) {
  if (gallery) {
    await game.touch('ENDING');
    await game.run('wait 0.4');
  }
  await game.touch('row:7');
  await game.run('wait 0.4');
}

describe('the players\' page', () => {
  test('shows no test banner and opens a hint without a video', async () => {
    const game = await playersGame();
    assert.equal(await shown(game, 'adBannerObj'), false);
    await tapRow7(game);
    await game.run('wait 1.6');
    assert.equal(await shown(game, 'eHintWindowObj'), false, 'no offer of a video');
    assert.equal(await shown(game, 'adVideoObj'), false);
    assert.equal(await shown(game, 'rowMgrArray[7].rowBtnObj'), false, 'the row is open');
    await game.context.close();
  });

  test('carries the privacy policy and the credits with every licence they name', async () => {
    for (const page of ['privacy.html', 'credits.html']) {
      const res = await fetch(chrome.url + page);
      assert.equal(res.status, 200, page);
    }
    const credits = await (await fetch(chrome.url + 'credits.html')).text();
    const links = [...credits.matchAll(/href="(licenses\/[^"]+)"/g)].map((m) => m[1]);
    assert.ok(links.length >= 10, links.join(' '));
    for (const l of links) assert.equal((await fetch(chrome.url + l)).status, 200, l);
    const game = await playersGame();
    assert.ok(await game.run('where CREDITS'), 'the title offers the credits');
    await game.context.close();
  });

  test('a browser without WebAssembly\'s exceptions is told it cannot play, and no code is fetched', async () => {
    const context = await chrome.browser.createBrowserContext();
    const page = await context.newPage();
    // As such a browser answers: a module with a try block does not validate.
    await page.evaluateOnNewDocument(() => {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0x06) && validate(bytes);
    });
    const asked = [];
    page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    await page.goto(chrome.url, { waitUntil: 'load' });
    await new Promise((ok) => setTimeout(ok, 1000));
    assert.ok(!asked.some((p) => p.endsWith('.wasm')), 'the code is not fetched: ' + asked.join(' '));
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'このブラウザでは遊べません（WebAssembly が必要です）');
    assert.equal(await page.evaluate(() => window.hoshifuru?.firstFrameMs ?? null), null, 'no game frame');
    await context.close();
  });
});

describe('the ad placement API', () => {
  test('a rewarded break is offered, watched, rewarded and closed, and the hint opens', async () => {
    const game = await playersGame(adPlacementStub);
    assert.deepEqual(await calls(game), ['reward:hint'], 'one rewarded break asked for');
    assert.equal(await flag(game, 'eHintBtnObj'), true, 'beforeReward offered the video');
    assert.equal(await shown(game, 'adBannerObj'), false, 'the API has no banner');
    await tapRow7(game);
    assert.equal(await shown(game, 'eHintWindowObj'), true, 'the reveal window offers the video');
    await game.touch('HINT_YES');
    await game.run('wait 2.5');
    assert.equal(await shown(game, 'adVideoObj'), false, 'the API plays it, not our panel');
    assert.equal(await shown(game, 'rowMgrArray[7].rowBtnObj'), false, 'adViewed opened the row');
    assert.deepEqual(await calls(game), ['reward:hint', 'shown', 'reward:hint'], 'adBreakDone closed it; the next is asked for');
    assert.equal(await flag(game, 'eHintBtnObj'), true);
    await game.context.close();
  });

  test('a video closed early earns nothing, and no fill is a failed load, asked again', async () => {
    const game = await playersGame(adPlacementStub);
    await game.page.evaluate(() => { window.adWatchToTheEnd = false; });
    await tapRow7(game);
    await game.touch('HINT_YES');
    await game.run('wait 2.5');
    assert.equal(await shown(game, 'rowMgrArray[7].rowBtnObj'), true, 'dismissed: still hidden');
    assert.deepEqual(await calls(game), ['reward:hint', 'shown', 'reward:hint']);

    await game.page.evaluate(() => { window.adNoFill = true; });
    await tapRow7(game, { gallery: false });
    await game.touch('HINT_YES');
    await game.run('wait 4.5');
    const after = (await calls(game)).slice(3);
    assert.equal(after[0], 'shown');
    assert.ok(after.filter((c) => c === 'reward:hint').length >= 2, 'no fill: asked again every 2 s: ' + after.join(' '));
    assert.equal(await flag(game, 'eHintWaitObj'), true, 'the waiting sign while none is offered');
    await game.context.close();
  });
});
