// A static file server for the web build, on the loopback address only, that answers as an ordinary
// static host does: the precompressed copy (FILE.br, FILE.gz) where the browser accepts it, an ETag
// and 304 for an unchanged file, and a short lifetime in the HTTP cache, none for the page itself.
// As a program: node tests/web/serve.mjs build-web/dist [PORT]   (then open http://127.0.0.1:PORT/)
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.webmanifest': 'application/manifest+json',
};

// What may change without its address changing is asked again each time; the rest lives 10 minutes.
const REVALIDATED = new Set(['.html', '.webmanifest']);
const isWorker = (file) => file.endsWith('/sw.js');

// The encodings the request accepts, in our order of preference.
function accepted(header = '') {
  const names = header.split(',').map((part) => {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return q && Number(q.slice(2)) === 0 ? null : name;
  });
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => names.includes(name) || names.includes('*'));
}

async function readIfFile(file) {
  try {
    return (await stat(file)).isFile() ? await readFile(file) : null;
  } catch {
    return null;
  }
}

// Serves DIR; resolves to { server, url, serveFrom, sent } once listening (PORT 0: any free port);
// serveFrom(OTHER) puts another folder at the same address, as a host's update does; sent lists
// each answer ({ path, status }).
export function serve(dir, port = 0) {
  let root = resolve(dir);
  const sent = [];
  const server = createServer(async (req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    // Nothing outside the folder is served.
    if (!file.startsWith(root + '/')) {
      res.writeHead(403).end();
      return;
    }
    if ((await readIfFile(file)) === null) {
      res.writeHead(404).end();
      return;
    }
    let body = null;
    let encoding = null;
    for (const [name, suffix] of accepted(req.headers['accept-encoding'])) {
      body = await readIfFile(file + suffix);
      if (body !== null) {
        encoding = name;
        break;
      }
    }
    if (body === null) body = await readFile(file);
    const etag = `"${createHash('sha256').update(body).digest('hex').slice(0, 20)}"`;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': REVALIDATED.has(extname(file)) || isWorker(file) ? 'no-cache' : 'max-age=600',
      'ETag': etag,
      'Vary': 'Accept-Encoding',
      ...(encoding ? { 'Content-Encoding': encoding } : {}),
    };
    if (req.headers['if-none-match']?.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(etag)) {
      sent.push({ path, status: 304 });
      res.writeHead(304, headers).end();
      return;
    }
    sent.push({ path, status: 200 });
    res.writeHead(200, { ...headers, 'Content-Length': body.length });
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => {
    ok({ server, url: `http://127.0.0.1:${server.address().port}/`, serveFrom: (other) => { root = resolve(other); }, sent });
  }));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir = 'build-web/dist', port = '8080'] = process.argv.slice(2);
  const { url } = await serve(dir, Number(port));
  console.log(`serving ${dir} at ${url}`);
}
