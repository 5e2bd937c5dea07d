// The built dist/ as a static host serves it: the poster the page shows while the game loads; every
// file over 1 KB has its brotli and gzip copies (pictures compressed already excepted), each the
// same bytes once decompressed; the project server sends the copy the request accepts, with its
// type, validator and lifetime.
//   HOSHI_WEB_DIST   the built dist/ folder
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { serve } from './serve.mjs';

const dist = process.env.HOSHI_WEB_DIST || 'build-web/dist';
const files = readdirSync(dist).filter((f) => !/\.(br|gz)$/.test(f) && statSync(join(dist, f)).isFile());

describe('the poster', () => {
  test('is light WebP pictures, all of them in the page: the background by name, the logo inside it', () => {
    const page = readFileSync(join(dist, 'index.html'), 'utf8');
    const pictures = files.filter((f) => f.startsWith('poster-'));
    assert.deepEqual(pictures.sort(), ['poster-bg-1080.webp', 'poster-bg-540.webp', 'poster-logo.webp']);
    for (const f of pictures) {
      const bytes = readFileSync(join(dist, f));
      assert.equal(bytes.subarray(8, 12).toString('latin1'), 'WEBP', f);
      assert.ok(bytes.length < 60 * 1024, `${f} is ${bytes.length} bytes`);
      if (f === 'poster-logo.webp') assert.ok(page.includes(`data:image/webp;base64,${bytes.toString('base64')}"`), 'the page carries the logo');
      else assert.ok(page.includes(f), `the page shows ${f}`);
    }
  });
});

describe('the precompressed copies', () => {
  test('every file over 1 KB but the pictures has both, decompressing to the file', () => {
    const big = files.filter((f) => !/\.(png|webp)$/.test(f) && statSync(join(dist, f)).size > 1024);
    assert.ok(big.includes('hoshifuru.wasm') && big.includes('hoshifuru.data') && big.includes('index.html'), big.join(' '));
    for (const f of big) {
      const raw = readFileSync(join(dist, f));
      assert.ok(brotliDecompressSync(readFileSync(join(dist, f + '.br'))).equals(raw), `${f}.br`);
      assert.ok(gunzipSync(readFileSync(join(dist, f + '.gz'))).equals(raw), `${f}.gz`);
    }
  });
});

describe('the project server', () => {
  let server;
  let url;
  before(async () => ({ server, url } = await serve(dist)));
  after(() => new Promise((ok) => server.close(ok)));

  const get = (path, headers = {}) => fetch(url + path, { headers, decompress: false });

  test('sends the copy the request accepts, or the file itself', async () => {
    const raw = readFileSync(join(dist, 'hoshifuru.wasm'));
    for (const [accept, encoding, suffix] of [
      ['gzip, deflate, br', 'br', '.br'],
      ['gzip', 'gzip', '.gz'],
      ['br;q=0, gzip;q=0.5', 'gzip', '.gz'],
      ['identity', null, ''],
      ['', null, ''],
    ]) {
      const res = await get('hoshifuru.wasm', { 'Accept-Encoding': accept });
      assert.equal(res.status, 200);
      assert.equal(res.headers.get('content-type'), 'application/wasm');
      assert.equal(res.headers.get('content-encoding'), encoding, accept);
      assert.equal(Number(res.headers.get('content-length')), statSync(join(dist, 'hoshifuru.wasm' + suffix)).size, accept);
      assert.match(res.headers.get('vary'), /Accept-Encoding/);
      await res.arrayBuffer();
    }
    // Node's fetch decodes what it is sent: the bytes come out the same either way.
    const body = Buffer.from(await (await fetch(url + 'hoshifuru.wasm', { headers: { 'Accept-Encoding': 'br' } })).arrayBuffer());
    assert.ok(body.equals(raw));
  });

  test('answers an unchanged file with 304, the page always revalidated and the rest for a while', async () => {
    const first = await get('hoshifuru.js', { 'Accept-Encoding': 'br' });
    await first.arrayBuffer();
    const etag = first.headers.get('etag');
    assert.match(etag, /^"[0-9a-f]+"$/);
    assert.equal((await get('hoshifuru.js', { 'Accept-Encoding': 'br', 'If-None-Match': etag })).status, 304);
    const other = await get('hoshifuru.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': etag });
    assert.equal(other.status, 200, 'another encoding is another representation');
    await other.arrayBuffer();
    for (const [path, cache] of [['', 'no-cache'], ['index.html', 'no-cache'], ['sw.js', 'no-cache'],
                                 ['manifest.webmanifest', 'no-cache'], ['hoshifuru.data', 'max-age=600']]) {
      const res = await get(path);
      await res.arrayBuffer();
      assert.equal(res.headers.get('cache-control'), cache, path || '/');
    }
    assert.equal((await get('nothing-here')).status, 404);
  });
});
