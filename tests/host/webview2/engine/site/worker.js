// The site's service worker, as an application's offline support has it: the offline page is its
// own answer, everything else comes from the network through it.
self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  if (new URL(event.request.url).pathname === "/offline.html") {
    event.respondWith(new Response(
      '<!doctype html><meta charset="utf-8"><title>offline</title>' +
      '<body style="background: #ef6c00"><script src="/driver.js"></script>',
      { headers: { "Content-Type": "text/html; charset=utf-8" } }));
    return;
  }
  event.respondWith(fetch(event.request));
});
