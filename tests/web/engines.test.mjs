// The game in each browser engine a phone may have, as far as each can be driven here: Chromium as a
// phone with touch, Firefox ESR and WebKitGTK (the engine of Safari) with the mouse. In each: the
// title, a tap on START reaching the town, a conversation, the map opened in landscape and closed in
// portrait, a run to an ending, the gallery after a reload, the sound context running after the
// first tap where the engine has a sound device, and two tabs sharing one writer of the saves. An
// engine whose Debian package is missing is skipped, and the skip says which package.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { Game, chromiumPath, startBrowser } from './harness.mjs';
import { serve } from './serve.mjs';
import { startWebKit, webkitMissing } from './webdriver.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';
const FIREFOX = '/usr/bin/firefox-esr';
const VIEWPORT = { width: 390, height: 844 };

// Each engine: why it is skipped (or null), how a tab of it opens (a Game and its close()), and
// whether its sound context can run here. Firefox ESR headless keeps its context suspended on a
// machine without a sound device (its resume() never settles there); WebKitGTK and Chromium run theirs.
const ENGINES = {
  chromium: {
    missing: () => (chromiumPath() ? null : 'Chromium is not installed (Debian package chromium)'),
    sound: true,
    async start() {
      const chrome = await startBrowser(dist);
      return {
        open: async () => {
          const context = await chrome.browser.createBrowserContext();
          const game = await Game.open(context, chrome.url);
          return { game, close: () => context.close(), another: () => Game.open(context, chrome.url) };
        },
        close: () => chrome.close(),
      };
    },
  },
  firefox: {
    missing: () => (existsSync(FIREFOX) ? null : 'Firefox ESR is not installed (Debian package firefox-esr)'),
    sound: false,
    async start() {
      const { server, url } = await serve(dist);
      const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: FIREFOX, headless: true,
        // No network of its own: no updates, no captive-portal or telemetry pings.
        extraPrefsFirefox: { 'network.captive-portal-service.enabled': false, 'app.update.enabled': false,
                             'toolkit.telemetry.enabled': false, 'network.connectivity-service.enabled': false },
      });
      return {
        open: async () => {
          const context = await browser.createBrowserContext();
          const tab = async () => {
            const page = await context.newPage();
            await page.setViewport({ ...VIEWPORT, deviceScaleFactor: 3 });
            const game = new Game(page);
            game.pointer = 'mouse';
            await game.load(url + '?test');
            return game;
          };
          return { game: await tab(), close: () => context.close(), another: tab };
        },
        close: async () => {
          await browser.close();
          await new Promise((ok) => server.close(ok));
        },
      };
    },
  },
  webkit: {
    missing: webkitMissing,
    sound: true,
    async start() {
      const { server, url } = await serve(dist);
      const webkit = await startWebKit();
      return {
        // A session of its own is a fresh profile: MiniBrowser's automation keeps nothing between them.
        open: async () => {
          const first = await webkit.newSession();
          const tab = async (page) => {
            await page.goto(url + '?test');
            await page.setViewport(VIEWPORT);
            const game = new Game(page);
            game.pointer = 'mouse';
            await game.waitForFirstFrame();
            return game;
          };
          return { game: await tab(first), close: () => first.close(), another: async () => tab(await first.newTab()) };
        },
        close: async () => {
          await webkit.close();
          await new Promise((ok) => server.close(ok));
        },
      };
    },
  },
};

const shots = process.env.HOSHI_WEB_SHOTS;  // a folder for screenshots of each engine, to look at
async function keepShot(game, name) {
  if (!shots) return;
  const png = await game.page.screenshot();
  writeFileSync(join(shots, `${name}.png`), typeof png === 'string' ? Buffer.from(png, 'base64') : png);
}

const only = process.env.HOSHI_WEB_ENGINES ? process.env.HOSHI_WEB_ENGINES.split(',') : Object.keys(ENGINES);

// Turns the page's viewport to landscape or portrait (WebKit: its window, whose width has a floor of
// its own) and lets the game lay itself out again.
async function turn(game, to) {
  const [w, h] = await game.page.evaluate(() => [innerWidth, innerHeight]);
  if ((to === 'landscape') === (w > h)) return;
  const now = typeof game.page.viewport === 'function' ? game.page.viewport() : null;
  await game.page.setViewport(now ? { ...now, width: h, height: w } : { width: h, height: w });
  await game.page.waitForFunction((wide) => (innerWidth > innerHeight) === wide, { timeout: 5000 }, to === 'landscape');
  await game.settle();
  await game.run('wait 0.1');
  const l = await game.page.evaluate(() => window.hoshifuru.layout());
  assert.equal(l.width > l.height, to === 'landscape', `the picture turned to ${to}: ${JSON.stringify(l)}`);
}

const audioState = (game) => game.page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
const visible = async (game, name) => (await game.node(name)).visible;
const reachable = (game, action) => game.run(`where ${action}`).then(() => true, () => false);

for (const [name, engine] of Object.entries(ENGINES)) {
  const why = engine.missing() || (!only.includes(name) && 'not asked for in HOSHI_WEB_ENGINES');
  if (why) console.log(`# ${name}: skipped: ${why}`);
  describe(`the game in ${name}`, { skip: why || false }, () => {
    let browser;
    after(async () => { await browser?.close(); });

    test('plays from the title to an ending, and the gallery keeps it after a reload', async () => {
      browser ??= await engine.start();
      const { game, close } = await browser.open();
      await game.run('wait 1.5');
      assert.equal((await game.node('clearCountText')).text, '0 / 9');
      assert.equal(await audioState(game), 'suspended', 'silent until the first tap');
      // The whole picture is drawn (read back as the game's own screenshot), WebGL or not.
      await game.run('shot /data/title.png');
      const layout = await game.page.evaluate(() => window.hoshifuru.layout());
      const size = await game.page.evaluate(() => {
        const v = new DataView(FS.readFile('/data/title.png').buffer);
        return [v.getUint32(16), v.getUint32(20)];
      });
      assert.deepEqual(size, [layout.width, layout.height]);
      await keepShot(game, `${name}-title`);

      await game.tap('START');
      if (engine.sound) {
        await game.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
      }
      await game.run('wait 2.5');
      assert.equal(await game.scene(), 'GameScene');
      // The clips after the title's, made from the first tap by the synthesiser in a worker.
      await game.page.waitForFunction(() => FS.analyzePath('/sounds/end_attack.wav').exists, { timeout: 20000 });
      await game.run('wait 4.1');

      // A conversation: the first person of the town, page by page to its end.
      await game.tap('HUMAN1');
      await game.run('wait 1.6');  // the text box is out of reach for its first 1.5 s
      assert.equal(await visible(game, 'vWinMessageObj'), true, 'the conversation opened');
      await keepShot(game, `${name}-conversation`);
      for (let i = 0; i < 30 && (await reachable(game, 'MESS_NEXT')); ++i) {
        await game.tap('MESS_NEXT');
        await game.run('wait 0.8');
      }
      await game.run('wait 1.5');
      assert.equal(await visible(game, 'vWinMessageObj'), false, 'the conversation ended');

      // The phone turned: the map opens by a tap in landscape and closes by a tap in portrait.
      await turn(game, 'landscape');
      await game.tap('MAP');
      await game.run('wait 0.4');
      assert.equal(await visible(game, 'winMapObj'), true, 'the map opened in landscape');
      await keepShot(game, `${name}-map-landscape`);
      await turn(game, 'portrait');
      await game.tap('MAP_CLOSE');
      await game.run('wait 0.4');
      assert.equal(await visible(game, 'winMapObj'), false, 'the map closed in portrait');

      // The map, by taps: to town 6; then the rest of the run to the landing town by the driver.
      await game.tap('MAP');
      await game.run('wait 0.4');
      assert.equal(await visible(game, 'winMapObj'), true, 'the map opened');
      for (const action of ['place:6', 'MAP_MOVE', 'CONFIRM_OK']) {
        await game.tap(action);
        await game.run('wait 0.4');
      }
      await game.run('wait 5.1');
      assert.match((await game.node('hDayText')).text, /^2日目/, 'the move took a day');
      for (const [town, dayChange] of [[3, 5.1], [0, 5.1], [3, 5.1], [6, 5.1], [6, 5.1], [3, 6.1]])
        await game.script(['press MAP', 'wait 0.4', `press place:${town}`, 'wait 0.4', 'press MAP_MOVE', 'wait 0.4',
                           'press CONFIRM_OK', 'wait 0.4', `wait ${dayChange}`]);
      assert.equal(await game.scene(), 'EndingScene');

      await game.page.evaluate(() => window.hoshifuru.saved());
      await game.reload();
      await game.run('wait 1.5');
      assert.equal((await game.node('clearCountText')).text, '1 / 9', 'the ending is kept');
      await game.tap('ENDING');
      await game.run('wait 0.5');
      assert.equal(await visible(game, 'rowMgrArray[0].clearObj'), true, 'the gallery marks it reached');
      await close();
    });

    test('two tabs share one writer: an ending in one survives a run started in the other', async () => {
      browser ??= await engine.start();
      const { game: a, close, another } = await browser.open();
      await a.useStore({ DATA_HAVING_ITEM: 'ITEM_FISH' });
      const b = await another();
      const writes = (g) => g.page.evaluate(() => Module.hoshiStore.writer);
      assert.deepEqual([await writes(a), await writes(b)], [true, false]);
      await a.script(['load EndingScene', 'wait 2']);
      await a.page.evaluate(() => window.hoshifuru.saved());
      await b.script(['wait 1.5', 'press START', 'wait 2.5', 'wait 4.1', 'press MENU', 'wait 0.4', 'press MENU_SOUND']);
      await a.page.evaluate(() => window.hoshifuru.saved());
      const c = await another();
      await c.run('wait 1.5');
      assert.equal((await c.node('clearCountText')).text, '1 / 9', "a's ending survives b's run");
      await c.script(['press START', 'wait 2.5', 'wait 4.1', 'press MENU', 'wait 0.4']);
      assert.match((await c.node('winMenuSoundImg')).image, /sound_off/, "b's sound setting is kept");
      await close();
    });
  });
}
