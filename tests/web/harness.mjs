// The web build in headless Chromium as a phone: a 390 x 844 viewport at pixel ratio 3 with touch,
// the game driven through window.hoshifuru.run and tapped with real touch events.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serve } from './serve.mjs';

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function chromiumPath() {
  return process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
}

// Serves DIST and starts Chromium; close() ends both (serveFrom and sent: see serve.mjs).
export async function startBrowser(dist) {
  const { server, url, serveFrom, sent } = await serve(dist);
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--no-sandbox',  // root in CI
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',  // WebGL without a GPU
      '--autoplay-policy=user-gesture-required',  // as on a phone: sound only after a tap
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    ],
  });
  return {
    browser,
    url,
    serveFrom,
    sent,
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

// Headless Chromium lets Web Audio play without a gesture; a phone's browser does not. The phone's
// rule, put in place in the page: a new AudioContext starts suspended, and resume() works only while
// the page has a user gesture's activation.
function phoneAudioRule() {
  const Native = window.AudioContext;
  window.AudioContext = class extends Native {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      if (navigator.userActivation && navigator.userActivation.isActive) return super.resume();
      return Promise.reject(new DOMException('a gesture is needed', 'NotAllowedError'));
    }
  };
}

export class Game {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on('console', (m) => this.console.push(m.text()));
    page.on('pageerror', (e) => this.console.push('page error: ' + e.message));
  }

  // A fresh phone tab (its own storage when `context` is a new browser context). `setup` runs in the
  // page before any of its own scripts, on every load; `insets` are the safe-area insets in CSS
  // pixels ({top, right, bottom, left}) the phone reports, as a notch and a home bar do.
  static async open(context, url, { query = '?test', setup = null, insets = null } = {}) {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(phoneAudioRule);
    if (setup) await page.evaluateOnNewDocument(setup);
    await page.emulate({ viewport: PHONE, userAgent: (await context.browser().userAgent()) + ' Mobile' });
    if (insets) {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    }
    const game = new Game(page);
    await game.load(url + query);
    return game;
  }

  async load(address) {
    await this.page.goto(address, { waitUntil: 'load' });
    await this.waitForFirstFrame();
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load' });
    await this.waitForFirstFrame();
  }

  // Starts the page again on a save store holding exactly these keys (SQLite's own file, made by
  // Debian's python3), as a player who got that far would have it.
  async useStore(values) {
    const script = `import sqlite3, sys, json
db = sqlite3.connect(sys.argv[1])
db.execute('CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)')
db.executemany('INSERT INTO prefs VALUES (?, ?)', json.loads(sys.argv[2]).items())
db.commit()`;
    const dir = mkdtempSync(join(tmpdir(), 'hoshifuru-store-'));
    try {
      execFileSync('/usr/bin/python3', ['-c', script, join(dir, 'save.db'), JSON.stringify(values)]);
      const bytes = [...readFileSync(join(dir, 'save.db'))];
      await this.page.evaluate(async (b) => {
        for (const f of FS.readdir('/data')) if (f.startsWith('save.db')) FS.unlink('/data/' + f);
        FS.writeFile('/data/save.db', new Uint8Array(b));
        Module.hoshiSaveData();
        await window.hoshifuru.saved();
      }, bytes);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    await this.reload();
  }

  async waitForFirstFrame() {
    await this.page.waitForFunction(() => window.hoshifuru && window.hoshifuru.firstFrameMs !== null, { timeout: 30000 });
  }

  // One driver command; its output lines. A failing command throws with the game's message.
  async run(line) {
    return this.page.evaluate(async (l) => {
      try {
        return { lines: await window.hoshifuru.run(l) };
      } catch (e) {
        return { error: e.message, code: e.code };
      }
    }, line).then((r) => {
      if (r.error !== undefined) throw Object.assign(new Error(`${line}: ${r.error}`), { code: r.code });
      return r.lines;
    });
  }

  async script(lines) {
    const out = [];
    for (const line of lines) out.push(...(await this.run(line)));
    return out;
  }

  async node(name) {
    return JSON.parse((await this.run(`node ${name}`))[0]);
  }

  async scene() {
    return (await this.run('scene'))[0];
  }

  async events() {
    return (await this.run('events')).map((l) => JSON.parse(l));
  }

  // Where a point is on the page in CSS pixels: an action (where `press` would tap its button) or a
  // frame pixel [x, y].
  async clientPoint(at) {
    const [x, y] = typeof at === 'string' ? (await this.run(`where ${at}`))[0].split(' ').map(Number) : at;
    return this.page.evaluate((fx, fy) => window.hoshifuru.toClient(fx, fy), x, y);
  }

  // The game takes a touch on its next animation frame.
  async settle() {
    await this.page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  }

  // Taps the button of ACTION where `press` would tap it, with a real touch, or the mouse's click
  // where the engine emulates no touch (`pointer` = 'mouse').
  async tap(action) {
    if (this.pointer !== 'mouse') return this.touch(action);
    const p = await this.clientPoint(action);
    await this.page.mouse.click(p.x, p.y);
    await this.settle();
  }

  // Taps the button of ACTION with a real touch, where `press` would tap it.
  async touch(action) {
    const p = await this.clientPoint(action);
    await this.page.touchscreen.tap(p.x, p.y);
    await this.settle();
  }

  // A finger put down at a point (as clientPoint takes it); it moves to other points and lifts.
  async fingerDown(at) {
    const p = await this.clientPoint(at);
    const touch = await this.page.touchscreen.touchStart(p.x, p.y);
    await this.settle();
    return {
      move: async (to) => {
        const q = await this.clientPoint(to);
        await touch.move(q.x, q.y);
        await this.settle();
      },
      lift: async () => {
        await touch.end();
        await this.settle();
      },
    };
  }

  // The page as the player sees it, from a screenshot in device pixels: its size, the mean
  // brightness (0-255) and, inside `rect` ([x, y, w, h] in device pixels), how many pixels are
  // within `tolerance` of `colour` ([r, g, b]).
  async look({ rect = null, colour = [0, 0, 0], tolerance = 40 } = {}) {
    const png = await this.page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
    return this.page.evaluate(async (b64, rect, colour, tolerance) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let luma = 0;
      for (let i = 0; i < d.length; i += 4) luma += 0.299 * d[i] + 0.587 * d[i + 1] + 0.114 * d[i + 2];
      let matches = 0;
      if (rect) {
        const [rx, ry, rw, rh] = rect.map(Math.round);
        for (let y = Math.max(0, ry); y < Math.min(bitmap.height, ry + rh); ++y)
          for (let x = Math.max(0, rx); x < Math.min(bitmap.width, rx + rw); ++x) {
            const i = (y * bitmap.width + x) * 4;
            if (Math.abs(d[i] - colour[0]) <= tolerance && Math.abs(d[i + 1] - colour[1]) <= tolerance &&
                Math.abs(d[i + 2] - colour[2]) <= tolerance) ++matches;
          }
      }
      return { width: bitmap.width, height: bitmap.height, meanLuma: luma / (d.length / 4), matches };
    }, png, rect, colour, tolerance);
  }
}
