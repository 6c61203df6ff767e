// SPDX-License-Identifier: GPL-3.0-or-later
// The page's folder served as ./scripts/web serves it: nginx with the README's lines, through
// scripts/serve, on 127.0.0.1. The page's tests and benchmark load the page from it.
import { spawn } from 'node:child_process';
import { connect, createServer } from 'node:net';

const serve = new URL('../../../scripts/serve', import.meta.url).pathname;

// A port nobody listens on now (nginx cannot be told to take any free one itself).
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function answers(port) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.on('connect', () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

async function startOnce(folder, port, environment) {
  const child = spawn(serve, [folder, String(port)], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, ...environment } });
  let said = '';
  child.stderr.on('data', (chunk) => { said += chunk; });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  let gone = false;
  ended.then(() => { gone = true; });
  for (let waited = 0; waited < 10000; waited += 20) {
    if (gone) return { said };
    if (await answers(port)) {
      return {
        server: {
          url: `http://127.0.0.1:${port}/`,
          port,
          close: async () => {
            if (!gone) child.kill('SIGTERM');
            await ended;
          },
        },
      };
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  child.kill('SIGTERM');
  await ended;
  throw new Error(`scripts/serve did not answer on port ${port}: ${said}`);
}

// folder served at the address's root; port 0 takes a free one (tried again should another
// program take it first). `environment` goes to scripts/serve (COMBUSTION_SERVE_CONFIG).
export async function startSite(folder, port = 0, environment = {}) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const started = await startOnce(folder, port || await freePort(), environment);
    if (started.server) return started.server;
    if (port || !/Address already in use/.test(started.said)) throw new Error(`scripts/serve failed: ${started.said}`);
  }
  throw new Error('scripts/serve found no free port');
}
