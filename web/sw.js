// The offline copy of the game: every file of this build is cached when the worker installs,
// and served from that cache first. The cache is named after the build: a new build's worker
// fills a cache of its own while the open page keeps playing the build it started with, and
// takes over (deleting the old cache) once no page of the old build is open, so the next
// visit plays the new build whole, never a mix of the two.
// scripts/build-web writes VERSION and FILES.
const VERSION = /*VERSION*/'dev'/*END*/;
const FILES = /*FILES*/['./']/*END*/;
const CACHE = 'orbitleap-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('orbitleap-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

const ours = new Set(FILES.map((f) => new URL(f, self.registration.scope).href));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // The page itself, whatever its query (?args=...), is the cached index; the rank API,
  // tickets and more-games list go to the network as ever.
  const key = request.mode === 'navigate' ? self.registration.scope : url.href;
  if (!ours.has(key)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((hit) => hit || fetch(request)));
});
