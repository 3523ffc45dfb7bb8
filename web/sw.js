// Keeps the page's files for offline use. Each build has its own cache,
// named by a hash of all its files; a new build's worker fills its cache
// whole, checks it against that hash, and only then takes over and drops
// the old one, so that a visit is served one build, never a mix.
// The build step fills in BUILD, FILES and PROGRAM (the program's script
// and WebAssembly, named by their content).
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PROGRAM = @PROGRAM@;
const CACHE = 'prechod-' + BUILD;
const scope = new URL(self.registration.scope);

async function digest(buffers) {
  const hashes = await Promise.all(buffers.map(b => crypto.subtle.digest('SHA-256', b)));
  const all = await crypto.subtle.digest('SHA-256', await new Blob(hashes).arrayBuffer());
  return Array.from(new Uint8Array(all).slice(0, 8), b => b.toString(16).padStart(2, '0')).join('');
}

async function install() {
  // Checked with the server, not taken from the browser's HTTP cache as it
  // stands (it may hold the build before); a file the visit has just loaded
  // comes back as "not modified", not a second time.
  const responses = await Promise.all(FILES.map(async name => {
    const response = await fetch(new URL(name, scope), {cache: 'no-cache', credentials: 'same-origin'});
    if (!response.ok)
      throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return response;
  }));
  const bodies = await Promise.all(responses.map(r => r.clone().arrayBuffer()));
  // A server caught half-way through an upload serves a mix: not kept.
  if (await digest(bodies) !== BUILD)
    throw new Error('the files on the server are not this build\'s');
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map((name, i) => cache.put(new URL(name, scope), responses[i])));
  await self.skipWaiting();
}

async function activate() {
  for (const key of await caches.keys()) {
    if (key.startsWith('prechod-') && key !== CACHE)
      await caches.delete(key);
  }
  await self.clients.claim();
}

self.addEventListener('install', event => {
  // Where the browser can, it answers the program's files from this cache
  // itself, without starting the worker: a visit starts sooner.
  if (event.addRoutes && self.URLPattern) {
    event.waitUntil(event.addRoutes(PROGRAM.map(name => ({
      condition: {urlPattern: new URLPattern({pathname: new URL(name, scope).pathname})},
      source: {cacheName: CACHE},
    }))).catch(() => {}));
  }
  event.waitUntil(install());
});
self.addEventListener('activate', event => event.waitUntil(activate()));

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET')
    return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname))
    return;
  // The page's query (?trace, ?until=...) is for the program, not the file.
  let name = url.pathname.substring(scope.pathname.length);
  if (name === '')
    name = 'index.html';
  if (!FILES.includes(name))
    return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(new URL(name, scope))) || fetch(request);
  })());
});
