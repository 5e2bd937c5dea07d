// The service worker and the host's updates, in headless Chromium as a phone: a first visit fetches
// each of the game's files once (the worker keeps what the page fetched); a build replaced on the
// host moves a player's page to the new build only whole, and keeps the saves.
//   HOSHI_WEB_DIST   the built dist/ folder
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Game, startBrowser } from './harness.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';
const repo = join(dirname(fileURLToPath(import.meta.url)), '../..');
const PICTURE = 'assets/images/title/title_bg.svg';
// The page's own, then the sound worker's (which makes the clips after the title's).
const PAGE_FILES = ['/hoshifuru.js', '/hoshifuru.wasm', '/hoshifuru.data'];
const GAME_FILES = [...PAGE_FILES, '/sound-worker.js', '/hoshifuru-synth.js', '/hoshifuru-synth.wasm'];

const buildOf = (folder) => readFileSync(join(folder, 'index.html'), 'utf8').match(/var build = '([0-9a-f]+)'/)[1];

// Build B: build A with one picture changed inside the packed game files (same length, so the
// package's table of files holds), stamped as the build script stamps a dist.
function makeBuildB(a, b) {
  cpSync(a, b, { recursive: true });
  for (const f of readdirSync(b)) if (/\.(br|gz)$/.test(f) || f === 'index.html' || f === 'sw.js') rmSync(join(b, f));
  const data = readFileSync(join(b, 'hoshifuru.data'));
  const picture = readFileSync(join(repo, PICTURE));
  const at = data.indexOf(picture);
  assert.ok(at >= 0, `${PICTURE} is in the packed files`);
  const colour = picture.indexOf('#') + 1;
  const changed = Buffer.from(picture);
  changed[colour] = changed[colour] === 0x30 ? 0x31 : 0x30;  // one hex digit of the first colour
  changed.copy(data, at);
  writeFileSync(join(b, 'hoshifuru.data'), data);
  execFileSync('bash', [join(repo, 'scripts/web/stamp-dist.sh'), b], { stdio: 'inherit' });
  return changed;
}

// A player's first tap (on the sky, away from every button): the page makes the clips after the
// title's, then registers its worker.
const firstTap = (game) => game.page.touchscreen.tap(2, 2);

// The page's worker is this build's and controls the page.
async function workerOf(game, build) {
  await game.page.waitForFunction(async (b) => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && !r.installing && !r.waiting && navigator.serviceWorker.controller &&
              (await caches.keys()).includes('hoshifuru-' + b));
  }, { polling: 100, timeout: 30000 }, build);
}

// The game's files the page fetched, once the package fetched after the first frame is in.
async function gameFilesFetched(game) {
  await firstTap(game);
  await game.page.waitForFunction(() => FS.analyzePath('/sounds/game_click.wav').exists, { polling: 50, timeout: 30000 });
  return game.page.evaluate(() => performance.getEntriesByType('resource')
    .map((e) => new URL(e.name)).filter((u) => /^\/hoshifuru[.-]/.test(u.pathname)).map((u) => u.pathname + u.search));
}

let chrome;
let work;
before(async () => {
  work = mkdtempSync(join(tmpdir(), 'hoshifuru-update-'));
  cpSync(dist, join(work, 'a'), { recursive: true });
  chrome = await startBrowser(join(work, 'a'));
});
after(async () => {
  await chrome?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('the service worker', () => {
  test('a first visit fetches each of the game files once, and the worker keeps them', async () => {
    const context = await chrome.browser.createBrowserContext();
    chrome.sent.length = 0;
    const game = await Game.open(context, chrome.url);
    await firstTap(game);
    await workerOf(game, buildOf(join(work, 'a')));
    for (const file of GAME_FILES) {
      const bodies = chrome.sent.filter((s) => s.path === file && s.status === 200).length;
      assert.equal(bodies, 1, `${file} sent ${bodies} times: ${JSON.stringify(chrome.sent)}`);
    }
    const cached = await game.page.evaluate(async () => (await caches.open((await caches.keys())[0])).keys());
    assert.ok(cached.length >= GAME_FILES.length + 1);
    await context.close();
  });

  test('build A, a visit, build B with a changed picture, two reloads: the page runs B whole, saves kept', async () => {
    const context = await chrome.browser.createBrowserContext();
    const a = buildOf(join(work, 'a'));
    const game = await Game.open(context, chrome.url);
    await game.useStore({ DATA_CLEAR_INFO: '1,1,1,1,1,1,1,1,1' });
    await firstTap(game);
    await workerOf(game, a);
    const pictureA = await game.page.evaluate((p) => [...FS.readFile('/' + p)], PICTURE);

    const changed = makeBuildB(join(work, 'a'), join(work, 'b'));
    const b = buildOf(join(work, 'b'));
    assert.notEqual(a, b);
    chrome.serveFrom(join(work, 'b'));

    // The first reload is still A, whole (the worker of A has every file of A); B installs meanwhile.
    await game.reload();
    assert.equal(await game.page.evaluate(() => Module.hoshiBuild), a);
    assert.deepEqual(await game.page.evaluate((p) => [...FS.readFile('/' + p)], PICTURE), pictureA);
    assert.ok((await gameFilesFetched(game)).every((f) => f.endsWith('?b=' + a)));
    await workerOf(game, b);

    await game.reload();
    assert.equal(await game.page.evaluate(() => Module.hoshiBuild), b);
    const fetched = await gameFilesFetched(game);
    for (const file of PAGE_FILES) assert.equal(fetched.filter((f) => f.startsWith(file + '?')).length, 1, fetched.join(' '));
    assert.ok(fetched.every((f) => f.endsWith('?b=' + b)), fetched.join(' '));
    assert.deepEqual(await game.page.evaluate((p) => [...FS.readFile('/' + p)], PICTURE), [...changed]);
    // The saves of A: every ending seen, so the title's share button is there.
    await game.run('wait 1.5');
    assert.equal((await game.node('shareBtnObj')).shown, true);
    chrome.serveFrom(join(work, 'a'));
    await context.close();
  });
});
