// Keeps one whole build of the game in the browser's cache, so it starts offline after the first
// visit. The build writes its version (a hash of its files) and its files' addresses: the game's
// code and files carry the version (?b=), so an address names one build's bytes, and a page whose
// build is replaced while it loads still gets every file of its own.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'hoshifuru-';
const CACHE = PREFIX + VERSION;

// Filled from what the page has just fetched: a versioned address is in the HTTP cache only with
// this build's bytes; the page and the unversioned files are asked again (a 304 when unchanged).
// A page that is not this build's (a host halfway through an update) fails the install, which the
// browser tries again on a later visit.
async function precache() {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    const response = await fetch(file, { cache: file.includes('?b=') ? 'default' : 'no-cache' });
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    if (file === './' && !(await response.clone().text()).includes(`'${VERSION}'`))
      throw new Error('the page is of another build');
    await cache.put(file, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(precache().then(() => self.skipWaiting()));
});

// The build before stays for a page still running it; older ones go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((n) => n.startsWith(PREFIX) && n !== CACHE);
    await Promise.all(older.slice(0, -1).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

// A page that loaded while this worker was activating asks for it (see page/hoshifuru.js).
self.addEventListener('message', (event) => {
  if (event.data === 'claim') event.waitUntil(self.clients.claim());
});

// A versioned address from its own build's cache; the page and the other files from this build's
// (the page's own query, such as ?test, does not change the file); anything else from the network.
// Each file is kept once, decoded: the host's Vary (Accept-Encoding) must not turn a request whose
// headers differ from the precache's (a browser's, DevTools') into a miss, offline a failure.
async function respond(request) {
  const build = new URL(request.url).searchParams.get('b');
  const hit = build ? await caches.match(request, { cacheName: PREFIX + build, ignoreVary: true })
                    : await caches.match(request, { cacheName: CACHE, ignoreSearch: true, ignoreVary: true });
  return hit || fetch(request);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(respond(event.request));
});
