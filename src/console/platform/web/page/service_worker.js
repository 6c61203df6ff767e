// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page's files so that the page installs and plays with no network. The build fills in
// the list of files and a version made from their contents: a new version is a new service worker,
// which takes over at once and drops the caches of the old ones. Each file is asked of the server
// first (revalidated, never stale), and the copy kept here answers when the server cannot, so that
// a page changed on the server is the one shown at the next visit.
var version = '@VERSION@';
var files = @FILES@;
var cacheName = 'combustion-' + version;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('combustion-') === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The file of the page that a request asks for, or nothing for any other request.
function pageFile(request) {
  if (request.method !== 'GET') return null;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return files.indexOf(name) >= 0 ? name : null;
}

self.addEventListener('fetch', function (event) {
  var name = pageFile(event.request);
  if (name === null) return;
  var key = new URL(name, self.registration.scope).href;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return fetch(key, { cache: 'no-cache', credentials: 'same-origin' }).then(function (response) {
      if (response.ok) {
        cache.put(key, response.clone());
        return response;
      }
      return cache.match(key).then(function (kept) { return kept || response; });
    }, function (error) {
      return cache.match(key).then(function (kept) {
        if (kept) return kept;
        throw error;
      });
    });
  }));
});
