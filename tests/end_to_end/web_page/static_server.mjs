// SPDX-License-Identifier: GPL-3.0-or-later
// A static file server on 127.0.0.1 for the tests that play another host than the site's nginx
// (site_server.mjs): a learning platform, a host that redirects. Each root is served under its own
// prefix ("/" for the page's folder).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// roots: { '/': folder, '/reference/': folder, ... }; port 0 takes a free one. close() also ends
// the connections that the browser keeps open, so that the server is gone at once. `redirects`
// sends a path elsewhere (301, as the hosts that give pretty addresses do); `headers` are added to
// every answer.
export async function startServer(roots, port = 0, { redirects = {}, headers = {} } = {}) {
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    for (const [name, value] of Object.entries(headers)) response.setHeader(name, value);
    if (Object.hasOwn(redirects, path)) {
      response.writeHead(301, { Location: redirects[path] }).end();
      return;
    }
    const prefix = prefixes.find((p) => path.startsWith(p));
    const relative = normalize(path.slice(prefix.length) || 'index.html');
    if (relative.startsWith('..')) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(join(roots[prefix], relative === '.' ? 'index.html' : relative));
      response.writeHead(200, { 'Content-Type': types[extname(relative)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
