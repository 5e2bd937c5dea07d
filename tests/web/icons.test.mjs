// The icons the page and its manifest name show the game's picture: each is a PNG of its stated size
// with many colours, none of which covers most of it, and a maskable icon keeps that picture inside
// the circle that every launcher's cut leaves (the middle 80 %).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { startBrowser } from './harness.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';

let chrome;
before(async () => { chrome = await startBrowser(dist); });
after(async () => { await chrome?.close(); });

test('every icon of the page and the manifest has a picture', async () => {
  const manifest = JSON.parse(readFileSync(join(dist, 'manifest.webmanifest'), 'utf8'));
  const html = readFileSync(join(dist, 'index.html'), 'utf8');
  const fromPage = [...html.matchAll(/<link rel="(?:icon|apple-touch-icon)"[^>]*href="([^"]+)"/g)].map((m) => ({ src: m[1] }));
  const icons = [...manifest.icons, ...fromPage];
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'the manifest has maskable icons');
  assert.ok(fromPage.length >= 2, 'the page names its icon and its home-screen icon');

  const page = await chrome.browser.newPage();
  await page.goto(chrome.url + 'manifest.webmanifest');
  for (const icon of icons) {
    const look = await page.evaluate(async (src) => {
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
      // Colours counted coarsely (4 bits a channel), over the whole tile and inside the middle circle.
      const count = (inside) => {
        const seen = new Map();
        let n = 0;
        for (let y = 0; y < bitmap.height; ++y)
          for (let x = 0; x < bitmap.width; ++x) {
            if (!inside(x, y)) continue;
            const i = (y * bitmap.width + x) * 4;
            const k = ((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4);
            seen.set(k, (seen.get(k) || 0) + 1);
            ++n;
          }
        return { colours: seen.size, top: Math.max(...seen.values()) / n };
      };
      const r = 0.4 * bitmap.width, cx = bitmap.width / 2, cy = bitmap.height / 2;
      return { width: bitmap.width, height: bitmap.height, whole: count(() => true),
               circle: count((x, y) => (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r) };
    }, icon.src);
    if (icon.sizes) assert.equal(`${look.width}x${look.height}`, icon.sizes, icon.src);
    for (const [where, c] of Object.entries({ whole: look.whole, circle: look.circle })) {
      assert.ok(c.colours >= 24, `${icon.src} (${where}) has a picture: ${c.colours} colours`);
      assert.ok(c.top < 0.5, `${icon.src} (${where}) is not mostly one colour: ${(100 * c.top).toFixed(0)} %`);
    }
  }
  await page.close();
});
