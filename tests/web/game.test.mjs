// The web build in headless Chromium as a phone (390 x 844 at pixel ratio 3, touch): the title as a
// player sees it, real touches, a whole run to an ending, saves across reloads, sound after the
// first tap, the share sheet, offline start, and the same driver answers as the headless game.
//   HOSHI_WEB_DIST   the built dist/ folder      HOSHI_NATIVE   the native program, for comparison
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Game, PHONE, startBrowser } from './harness.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';
const native = process.env.HOSHI_NATIVE;
const FRAME = { width: PHONE.width * PHONE.deviceScaleFactor, height: PHONE.height * PHONE.deviceScaleFactor };

let chrome;
before(async () => { chrome = await startBrowser(dist); });
after(async () => { await chrome?.close(); });

// Each test plays in its own profile: its own IndexedDB, caches and service worker.
async function freshGame(options) {
  const context = await chrome.browser.createBrowserContext();
  const game = await Game.open(context, chrome.url, options);
  game.context = context;
  return game;
}

// Canvas pixels of a point in canvas units (origin at the centre, y up), as the game maps them on a
// tall phone: 640 units across the safe area.
function canvasToPixels(layout, [x, y]) {
  const ppu = layout.width / 640;
  return [layout.left + layout.width / 2 + x * ppu, layout.top + layout.height / 2 - y * ppu];
}

// A player's touch, then the short look at what it opened (a window takes no tap for 0.3 s).
async function touchAndLook(game, action) {
  await game.touch(action);
  await game.run('wait 0.4');
}

// Moves to (or rests in) a town through the map, and waits out the fade and the day change.
async function travel(game, town, { dayChange = 5.1 } = {}) {
  for (const action of ['MAP', `place:${town}`, 'MAP_MOVE', 'CONFIRM_OK']) await touchAndLook(game, action);
  await game.run(`wait ${dayChange}`);
}

describe('the title on a phone', () => {
  test('fills the screen at the device pixel ratio, with the logo drawn', async () => {
    const game = await freshGame();
    await game.run('wait 1.5');  // the fade-in
    const canvas = await game.page.$eval('#canvas', (c) => ({ w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight }));
    assert.deepEqual(canvas, { w: FRAME.width, h: FRAME.height, cssW: PHONE.width, cssH: PHONE.height });
    const layout = await game.page.evaluate(() => window.hoshifuru.layout());
    assert.deepEqual([layout.width, layout.height], [FRAME.width, FRAME.height]);

    // "ホシフル" in the logo's red, 140 units under the logo panel's centre.
    const logo = await game.node('titleLogoObj');
    const [cx, cy] = canvasToPixels(layout, [logo.pos[0], logo.pos[1] - 140]);
    const half = [220 * layout.width / 640, 40 * layout.width / 640];
    const look = await game.look({ rect: [cx - half[0], cy - half[1], 2 * half[0], 2 * half[1]], colour: [0xe8, 0x50, 0x5b], tolerance: 40 });
    assert.equal(look.width, FRAME.width);
    assert.ok(look.meanLuma > 30, `the title is not black (mean brightness ${look.meanLuma.toFixed(1)})`);
    assert.ok(look.matches > 2000, `the logo's red letters are on screen (${look.matches} pixels)`);
    await game.context.close();
  });

  test('a touch on START is one tap, leads to the town and starts the sound', async () => {
    const game = await freshGame();
    await game.run('wait 1.5');
    const audioState = () => game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    assert.equal(await audioState(), 'suspended', 'silent until the first tap');
    await game.events();
    await game.touch('START');
    assert.equal(await audioState(), 'running');
    // One touch, one tap: a second (mouse) tap would play the click twice.
    const clicks = (await game.events()).filter((e) => e.type === 'sound');
    assert.equal(clicks.length, 1, JSON.stringify(clicks));
    await game.run('wait 2.5');
    assert.equal(await game.scene(), 'GameScene');
    await game.context.close();
  });
});

describe('a phone with a notch and a home bar', () => {
  test('the game keeps to the safe area: black outside, header buttons inside, touches land', async () => {
    const insets = { top: 59, right: 12, bottom: 34, left: 12 };  // CSS pixels
    const game = await freshGame({ insets });
    await game.run('wait 1.5');
    const r = PHONE.deviceScaleFactor;
    const safe = { left: insets.left * r, top: insets.top * r, width: FRAME.width - (insets.left + insets.right) * r,
                   height: FRAME.height - (insets.top + insets.bottom) * r };
    const layout = await game.page.evaluate(() => window.hoshifuru.layout());
    assert.deepEqual(layout, { ratio: r, ...safe });
    assert.deepEqual((await game.run('where START'))[0].split(' ').map(Number).map((v) => v >= 0), [true, true]);

    // Outside the safe area only the bars' black; inside, the title.
    const strips = [[0, 0, FRAME.width, safe.top], [0, safe.top + safe.height, FRAME.width, FRAME.height - safe.top - safe.height],
                    [0, 0, safe.left, FRAME.height], [safe.left + safe.width, 0, FRAME.width - safe.left - safe.width, FRAME.height]];
    for (const rect of strips) {
      const look = await game.look({ rect, colour: [0, 0, 0], tolerance: 2 });
      assert.equal(look.matches, rect[2] * rect[3], `black outside the safe area at ${rect}`);
    }
    const inside = await game.look({ rect: [safe.left, safe.top, safe.width, safe.height], colour: [0, 0, 0], tolerance: 2 });
    assert.ok(inside.matches < safe.width * safe.height / 10, 'the title fills the safe area');
    // A screenshot is of the frame alone: the PNG's own size is the safe area's.
    await game.run('shot /data/title.png');
    const size = await game.page.evaluate(() => {
      const v = new DataView(FS.readFile('/data/title.png').buffer);
      return [v.getUint32(16), v.getUint32(20)];
    });
    assert.deepEqual(size, [safe.width, safe.height]);

    // A real touch at START lands on it; in the town, the header's buttons lie wholly inside the
    // safe area, and a touch on the menu button opens the menu.
    await game.touch('START');
    await game.run('wait 2.5');
    await game.run('wait 4.1');
    assert.equal(await game.scene(), 'GameScene');
    const half = (36 * safe.width / 640) / r;  // the buttons are 72 units square
    for (const action of ['HINT', 'NOTE', 'MENU']) {
      const p = await game.clientPoint(action);
      assert.ok(p.y - half >= insets.top && p.x - half >= insets.left && p.x + half <= PHONE.width - insets.right,
                `${action} at ${p.x.toFixed(1)}, ${p.y.toFixed(1)} is inside the safe area`);
    }
    await game.touch('MENU');
    await game.run('wait 0.4');
    assert.equal((await game.node('winMenuObj')).visible, true, 'the menu opened');
    await game.context.close();
  });
});

describe('a touch on a phone', () => {
  test('acts when the finger lifts on the button it went down on, and only then', async () => {
    const game = await freshGame();
    await game.run('wait 1.5');
    const sky = [FRAME.width / 2, Math.round(FRAME.height * 0.04)];  // above the logo: no button there
    const sounds = async () => (await game.events()).filter((e) => e.type === 'sound').length;
    await game.events();

    const held = await game.fingerDown('START');
    await game.run('wait 0.5');
    assert.deepEqual([await game.scene(), await sounds()], ['TitleScene', 0], 'held down: nothing yet');
    await held.move(sky);
    await held.lift();
    await game.run('wait 2.5');
    assert.deepEqual([await game.scene(), await sounds()], ['TitleScene', 0], 'slid off and lifted: nothing');

    const back = await game.fingerDown('START');
    await back.move(sky);
    await back.move('START');
    await back.lift();
    assert.equal(await sounds(), 1, 'slid off and back, then lifted: one tap');
    await game.run('wait 2.5');
    assert.equal(await game.scene(), 'GameScene');
    await game.context.close();
  });
});

describe('a whole run by touch', () => {
  test('reaches the ending, and a reload keeps its clear record', async () => {
    const game = await freshGame();
    await game.run('wait 1.5');
    assert.equal((await game.node('clearCountText')).text, '0 / 9');
    await game.touch('START');
    await game.run('wait 2.5');
    await game.run('wait 4.1');  // the first day is announced
    for (const town of [6, 3, 0, 3, 6, 6]) await travel(game, town);
    // A night move keeps the night: the last night begins in the landing town.
    await travel(game, 3, { dayChange: 6.1 });
    assert.equal(await game.scene(), 'EndingScene');

    await game.page.evaluate(() => window.hoshifuru.saved());
    await game.reload();
    await game.run('wait 1.5');
    assert.equal(await game.scene(), 'TitleScene');
    assert.equal((await game.node('clearCountText')).text, '1 / 9', 'the ending of the empty hand is kept');
    await game.context.close();
  });

  test('a damaged store is moved aside and the game still starts', async () => {
    const game = await freshGame();
    await game.page.evaluate(async () => {
      // The file and its journal both gone bad: pages in a journal would still be read.
      FS.writeFile('/data/save.db', new Uint8Array(3000).map((_, i) => (i * 7919) & 255));
      if (FS.readdir('/data').includes('save.db-wal')) FS.unlink('/data/save.db-wal');
      Module.hoshiSaveData();
      await window.hoshifuru.saved();
    });
    await game.reload();
    await game.run('wait 1.5');
    assert.equal((await game.node('clearCountText')).text, '0 / 9');
    const files = await game.page.evaluate(() => FS.readdir('/data'));
    assert.ok(files.some((f) => /^save\.db\.damaged-\d{14}$/.test(f)), files.join(' '));
    assert.ok(game.console.some((l) => l.includes('was damaged')), 'the game says so on its console');
    await game.context.close();
  });
});

describe('the phone services', () => {
  test('the share goes to the share sheet with the text and the share picture', async () => {
    // A share sheet that keeps what it was given (headless Chromium has none of its own).
    // The share is offered to a player who has reached every ending.
    const game = await freshGame({
      setup: () => {
        window.shared = [];
        navigator.canShare = (data) => !!data;
        navigator.share = async (data) => {
          window.shared.push({ text: data.text, url: data.url || '', files: (data.files || []).map((f) => [f.name, f.type, f.size]) });
        };
      },
    });
    const page = game.page;
    await game.useStore({ DATA_CLEAR_INFO: '1,1,1,1,1,1,1,1,1' });
    await game.run('wait 1.5');
    await game.touch('test');  // the title's share button
    await game.run('wait 0.1');
    const shared = await page.evaluate(() => window.shared);
    assert.equal(shared.length, 1);
    assert.match(shared[0].text, /ミルテカ ホシフル/);
    assert.equal(shared[0].files.length, 1);
    assert.deepEqual(shared[0].files[0].slice(0, 2), ['icon.png', 'image/png']);
    assert.ok(shared[0].files[0][2] > 1000, 'the picture has its bytes');
    const notices = await game.node('noticeObj');
    assert.equal(notices.visible, false, 'no clipboard notice when the sheet took it');
    await game.context.close();
  });

  test('Chromium finds the page installable to the home screen', async () => {
    // The default profile: Chromium never offers installing from an incognito-like one.
    const game = await Game.open(chrome.browser.defaultBrowserContext(), chrome.url, { query: '' });
    await game.page.touchscreen.tap(2, 2);  // a player's first tap: the page keeps the build after it
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await game.page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'ミルテカ ホシフル');
    assert.deepEqual([data.display, data.orientation], ['standalone', 'portrait']);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await game.page.close();
  });

  test('after the first visit the game starts offline, and knows it is offline', async () => {
    const game = await freshGame();
    await game.run('wait 3');
    assert.ok((await game.events()).some((e) => e.type === 'ad' && e.event === 'loaded'), 'online: the video loads');
    await game.page.touchscreen.tap(2, 2);  // a player's first tap: the page keeps the build after it
    await game.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok, { once: true }));
    });
    await game.page.setOfflineMode(true);
    await game.reload();
    assert.equal(await game.scene(), 'TitleScene');
    await game.run('wait 3');
    const ads = (await game.events()).filter((e) => e.type === 'ad').map((e) => e.event);
    assert.deepEqual(ads, ['load', 'failed_to_load'], 'offline: the video load fails at once');
    await game.page.setOfflineMode(false);
    await game.context.close();
  });
});

describe('a page out of sight', () => {
  test('stops the game clock and resumes where it was, without catching up', async () => {
    const game = await freshGame({ query: '' });  // real time
    const frame = () => game.page.evaluate(() => Module._hoshi_frame_index());
    const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
    // The page's own visibility, as the browser reports it when the player switches away.
    const setHidden = (hidden) => game.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await sleep(300);
    await setHidden(true);
    await sleep(200);
    const hiddenAt = await frame();
    await sleep(1000);
    const stillHidden = await frame();
    assert.ok(stillHidden - hiddenAt <= 1, `no game time while hidden (${stillHidden - hiddenAt} frames)`);
    await setHidden(false);
    await sleep(500);
    const back = (await frame()) - stillHidden;
    assert.ok(back > 5 && back < 45, `the clock goes on from where it was, in real time (${back} frames in 0.5 s)`);
    await game.context.close();
  });
});

describe('the same answers as the headless game', { skip: !native && 'HOSHI_NATIVE is not set' }, () => {
  const scenario = [
    'wait 1.5', 'node clearCountText', 'where START', 'events', 'press START', 'wait 2.5', 'scene', 'wait 4.1',
    'node hDayText', 'where MAP', 'press MAP', 'wait 0.5', 'events',
  ];

  test('a title-to-town scenario prints the same lines', async () => {
    const work = mkdtempSync(join(tmpdir(), 'hoshifuru-web-'));
    try {
      const headless = execFileSync(native, ['--headless', '--size', `${FRAME.width}x${FRAME.height}`, '--data-dir', work, '--script', '-'],
        { input: scenario.join('\n') + '\n', encoding: 'utf8' }).trimEnd().split('\n');
      const game = await freshGame();
      const browser = await game.script(scenario);
      assert.deepEqual(browser, headless);
      await game.context.close();
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });
});
