// Keeps the whole build in the browser's cache, so after one visit the game starts with no
// network. The build writes its own version below: a new build is a new service worker,
// which fetches every file again before it takes over, so the page never mixes files of
// two builds.
const VERSION = "@PUMPWICK_BUILD@";
const CACHE = "pumpwick-" + VERSION;
const FILES = [
  "./",
  "index.html",
  "pumpwick.js",
  "pumpwick.wasm",
  "pumpwick.data",
  "manifest.webmanifest",
  "icons/icon-192.png",
  "icons/icon-512.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith("pumpwick-") && name !== CACHE)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The build's files from the cache; anything else (a page with a query, say) from the
// network, falling back to the cached page.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: request.mode === "navigate" }).then(
        (cached) =>
          cached ||
          fetch(request).catch(() =>
            request.mode === "navigate" ? cache.match("index.html") : Response.error(),
          ),
      ),
    ),
  );
});
