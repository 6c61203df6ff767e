// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page's files so that the page installs and plays with no network. The build fills in
// the list of files and a version made from their contents and this script's: a new version is a
// new service worker, which takes over at once and drops the caches of the old ones. Each file is
// asked of the server first (revalidated, never stale), and the copy kept here answers only when
// the server cannot, so that a page changed on the server is the one shown at the next visit.
// The worker must never do worse than no worker: it keeps only what the server itself answered
// for the file, and whenever an answer is anything else (a redirect, another origin's, an error)
// the page gets the network's answer as it came.
var version = '@VERSION@';
var files = @FILES@;
var cacheName = 'combustion-' + version;

// An answer worth keeping under the file's own name: the server's own, for that very address.
function keepable(response, key) {
  return response.ok && response.type === 'basic' && !response.redirected && response.url === key;
}

function fileKey(name) {
  return new URL(name, self.registration.scope).href;
}

// A host may give the page at the folder's address only (index.html redirected to ./): the page is
// then kept from there. A file that cannot be kept is no failure: the network still serves it.
function keepFile(cache, name) {
  var key = fileKey(name);
  var addresses = name === 'index.html' ? [key, self.registration.scope] : [key];
  function attempt(index) {
    if (index === addresses.length) return undefined;
    return fetch(addresses[index], { cache: 'no-cache', credentials: 'same-origin' }).then(function (response) {
      if (!keepable(response, addresses[index])) return attempt(index + 1);
      return cache.put(key, response);
    }, function () { return attempt(index + 1); });
  }
  return attempt(0);
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return Promise.all(files.map(function (name) { return keepFile(cache, name); }));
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

// The request itself goes to the network, so that a navigation keeps its own way of meeting a
// redirect (the browser follows it, and the address bar shows where it led); only the cache mode
// changes, to revalidate.
function networkAnswer(request) {
  return fetch(new Request(request, { cache: 'no-cache' }));
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var name = pageFile(request);
  if (name === null) return;
  var key = fileKey(name);
  var url = request.url.split('#')[0];
  event.respondWith(caches.open(cacheName).then(function (cache) {
    // A kept copy that a navigation could not show is no copy.
    var kept = function () {
      return cache.match(key).then(function (copy) {
        return copy && !copy.redirected && copy.type === 'basic' ? copy : undefined;
      });
    };
    return networkAnswer(request).then(function (response) {
      if (keepable(response, url)) {
        cache.put(key, response.clone());
        return response;
      }
      // A server that answers with an error leaves the kept copy in use; any other answer
      // (a redirect, another origin's file) goes to the page as the network gave it.
      if (response.type !== 'basic' || response.ok || response.redirected) return response;
      return kept().then(function (copy) { return copy || response; });
    }, function (error) {
      return kept().then(function (copy) {
        if (copy) return copy;
        throw error;
      });
    });
  }));
});
