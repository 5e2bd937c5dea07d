// WebKitGTK for the browser tests: Debian's WebKitWebDriver driving its MiniBrowser (--automation)
// under an X display of our own (Xvfb), through a page object with the few calls the tests make of
// a puppeteer page: goto, reload, evaluate, waitForFunction, mouse.click, screenshot, setViewport.
// WebDriver (classic) has no console events and no touch on this engine: a tap is the mouse's.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';

export const WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser']
  .find((p) => existsSync(p));

export function webkitMissing() {
  if (!existsSync(WEBKIT_DRIVER)) return 'WebKitWebDriver is not installed (Debian package webkit2gtk-driver)';
  if (!MINIBROWSER) return 'the MiniBrowser of WebKitGTK is not installed (Debian package libwebkit2gtk-4.1-0)';
  if (!existsSync('/usr/bin/Xvfb')) return 'Xvfb is not installed (Debian package xvfb)';
  return null;
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
    s.on('error', fail);
  });
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Starts Xvfb and the driver; close() ends both.
export async function startWebKit() {
  const display = `:${100 + Math.floor(Math.random() * 800)}`;
  const xvfb = spawn('/usr/bin/Xvfb', [display, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; ++i) {
    try { if ((await fetch(base + '/status')).ok) break; } catch { /* not up yet */ }
    await sleep(100);
  }
  return {
    async newSession() {
      const s = await command(base, 'POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
        timeouts: { script: 120000 } } } });
      return new WebKitPage(base, s.sessionId);
    },
    async close() {
      driver.kill();
      xvfb.kill();
    },
  };
}

async function command(base, method, path, body) {
  const r = await fetch(base + path, { method, headers: { 'content-type': 'application/json' },
                                       body: body === undefined ? undefined : JSON.stringify(body) });
  const reply = await r.json();
  if (reply.value && reply.value.error) throw new Error(`${path}: ${reply.value.error}: ${reply.value.message}`);
  return reply.value;
}

// A window of a session; the windows of one session share their storage, as a phone's tabs do.
class WebKitPage {
  constructor(base, id, handle = null, shared = { current: null }) {
    this.base = base;
    this.id = id;
    this.handle = handle;
    this.shared = shared;  // the window the session's commands go to now
    this.mouse = { click: (x, y) => this.click(x, y) };
  }
  async send(method, path, body) {
    if (!this.handle) this.handle = this.shared.current = await command(this.base, 'GET', `/session/${this.id}/window`);
    if (this.shared.current !== this.handle) {
      await command(this.base, 'POST', `/session/${this.id}/window`, { handle: this.handle });
      this.shared.current = this.handle;
    }
    return command(this.base, method, `/session/${this.id}${path}`, body);
  }
  // Another tab of the same browser, in a window of its own: a tab behind another runs no animation
  // frames in WebKitGTK, so its game would not draw its first frame until it came to the front.
  async newTab() {
    const { handle } = await this.send('POST', '/window/new', { type: 'window' });
    return new WebKitPage(this.base, this.id, handle, this.shared);
  }
  on() {}  // no console events over WebDriver
  async goto(url) { await this.send('POST', '/url', { url }); }
  async reload() { await this.send('POST', '/refresh', {}); }
  async close() { await this.send('DELETE', ''); }
  // The function runs in the page with the arguments given; its value (or its promise's) comes back.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, ${JSON.stringify(args)}))
        .then((v) => done({ value: v === undefined ? null : v }), (e) => done({ error: String(e && e.message || e) }));`;
    const r = await this.send('POST', '/execute/async', { script, args: [] });
    if (r && r.error !== undefined) throw new Error(r.error);
    return r.value;
  }
  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      if (await this.evaluate(fn, ...args).catch(() => false)) return;
      await sleep(100);
    }
    throw new Error(`waited ${timeout} ms for ${fn}`);
  }
  // The window made so that the page's own viewport is WIDTH x HEIGHT CSS pixels.
  async setViewport({ width, height }) {
    for (let i = 0; i < 3; ++i) {
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      const rect = await this.send('GET', '/window/rect');
      if (inner[0] === width && inner[1] === height) return;
      await this.send('POST', '/window/rect', { width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
    }
  }
  async click(x, y) {
    const at = { type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' };
    await this.send('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [at, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
  }
  async screenshot() { return this.send('GET', '/screenshot'); }
}
