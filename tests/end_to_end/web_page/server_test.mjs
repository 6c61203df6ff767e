// SPDX-License-Identifier: GPL-3.0-or-later
// The site as ./scripts/web serves it (nginx with the README's lines): the compressed copies are the
// files themselves, sent with their encoding to the browsers that take it and plain to the others,
// with the types and headers the page needs; nothing outside the folder nor behind a link planted
// in it; this machine only; the page keeps to its Content-Security-Policy; its loading shown.
// Usage: node server_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, mkdirSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { networkInterfaces, tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { launchBrowser, newContext, openPage, site, timeout, waitForRow } from './page_support.mjs';
import { startSite } from './site_server.mjs';

const readme = readFileSync(new URL('../../../README.md', import.meta.url), 'utf8');
const work = mkdtempSync(join(tmpdir(), 'combustion-served-'));
const folder = join(work, 'site');
const configuration = join(work, 'nginx.conf');
let server;
let browser;
before(async () => {
  // A copy of the site, with links planted in it: to a file outside, and to a folder outside.
  cpSync(site, folder, { recursive: true });
  mkdirSync(join(work, 'outside'));
  cpSync(join(site, 'index.html'), join(work, 'outside', 'secret.html'));
  symlinkSync(join(work, 'outside', 'secret.html'), join(folder, 'planted.html'));
  symlinkSync(join(work, 'outside'), join(folder, 'planted'));
  server = await startSite(folder, 0, { COMBUSTION_SERVE_CONFIG: configuration });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(work, { recursive: true, force: true });
});

// One request as a client sends it: the path as written (no normalising), the headers given.
function get(path, headers = {}, host = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const asked = request({ host, port: server.port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    asked.on('error', reject);
    asked.end();
  });
}

test("the server runs the README's nginx lines, as they are", () => {
  const block = /^```nginx\n([\s\S]*?)^```$/m.exec(readme);
  assert.ok(block, 'the README has an nginx block');
  const served = readFileSync(configuration, 'utf8');
  assert.ok(served.includes(block[1]), 'the configuration holds the block whole');
  for (const line of block[1].trim().split('\n')) assert.match(line, /;$/, 'one directive a line');
});

const texts = ['index.html', 'page.css', 'noscript.css', 'page.js', 'combustion.js', 'combustion.wasm',
               'combustion.webmanifest', 'service-worker.js', 'classe.html', 'classe.css', 'classe_records.js', 'classe.js',
               'enseignant.html', 'enseignant.css', 'enseignant.js', 'qr_code.js', 'scorm_zip.js', 'enseignant-programme.js'];
const types = {
  html: 'text/html; charset=utf-8', css: 'text/css; charset=utf-8', js: 'application/javascript; charset=utf-8',
  wasm: 'application/wasm', webmanifest: 'application/octet-stream', png: 'image/png',
};

test('the compressed copies are the files, each sent with its encoding, and the plain file to a client that takes none', async () => {
  const compressed = readdirSync(site).filter((name) => /\.(gz|br)$/.test(name) && !name.endsWith('.tar.gz')).sort();
  assert.deepEqual(compressed, texts.flatMap((name) => [name + '.br', name + '.gz']).sort());
  for (const name of texts) {
    const plain = readFileSync(join(site, name));
    assert.deepEqual(gunzipSync(readFileSync(join(site, name + '.gz'))), plain, name);
    assert.deepEqual(brotliDecompressSync(readFileSync(join(site, name + '.br'))), plain, name);
    const type = types[name.split('.').pop()];
    for (const [accepted, encoding, bytes] of [['', undefined, plain], ['gzip', 'gzip', readFileSync(join(site, name + '.gz'))],
                                                ['gzip, deflate, br', 'br', readFileSync(join(site, name + '.br'))]]) {
      const response = await get('/' + name, { 'Accept-Encoding': accepted });
      assert.equal(response.status, 200, name);
      assert.equal(response.headers['content-encoding'], encoding, `${name} for "${accepted}"`);
      assert.deepEqual(response.body, bytes, `${name} for "${accepted}"`);
      assert.equal(response.headers['content-type'], type, name);
      assert.equal(response.headers.vary, 'Accept-Encoding', name);
    }
  }
});

test('every file: its type, not sniffed, checked with the server at each use, a Content-Security-Policy', async () => {
  for (const path of ['/', '/icon-192.png', '/combustion.wasm']) {
    const response = await get(path, { 'Accept-Encoding': 'gzip' });
    assert.equal(response.headers['x-content-type-options'], 'nosniff', path);
    assert.equal(response.headers['cache-control'], 'no-cache', path);
    assert.match(response.headers['content-security-policy'], /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval';/, path);
    assert.doesNotMatch(response.headers['content-security-policy'], /'unsafe-(eval|inline)'/, path);
    // The same file again: "not modified", so a changed one comes through and an unchanged one costs nothing.
    const again = await get(path, { 'Accept-Encoding': 'gzip', 'If-None-Match': response.headers.etag });
    assert.equal(again.status, 304, path);
  }
  assert.equal((await get('/icon-192.png')).headers['content-type'], types.png);
});

test('nothing outside the folder, nor behind a link planted in it', async () => {
  for (const path of ['/../outside/secret.html', '/%2e%2e/outside/secret.html', '/..%2foutside/secret.html',
                      '/planted.html', '/planted/secret.html']) {
    const response = await get(path);
    assert.ok([400, 403, 404].includes(response.status), `${path}: ${response.status}`);
    assert.doesNotMatch(response.body.toString(), /Combustion/, path);
  }
  assert.ok(existsSync(join(folder, 'planted.html')));
});

test('this machine only: 127.0.0.1, not its other addresses', async () => {
  const others = Object.values(networkInterfaces()).flat().filter((address) => !address.internal).map((address) => address.address);
  for (const host of ['::1', ...others]) {
    const refused = await new Promise((resolve) => {
      const socket = connect({ host, port: server.port });
      socket.on('connect', () => { socket.destroy(); resolve(false); });
      socket.on('error', () => resolve(true));
    });
    assert.ok(refused, `${host} answers`);
  }
});

test("the page keeps to its Content-Security-Policy, and shows the program's share received on a slow network", async () => {
  const context = await newContext(browser);
  await context.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.violatedDirective));
    window.shares = [];
    new MutationObserver(() => {
      const shown = document.getElementById('status')?.textContent.trim();
      if (shown && window.shares[window.shares.length - 1] !== shown) window.shares.push(shown);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  const page = await context.newPage();
  // About two seconds for the module: several reads of it, each shown.
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 40000, uploadThroughput: 40000 });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(server.url);
  await waitForRow(page, 23, /Appuyez sur une touche/);
  const shares = await page.evaluate(() => window.shares);
  const percents = shares.map((text) => /^Chargement… (\d+) %$/.exec(text)).filter(Boolean).map((match) => Number(match[1]));
  assert.ok(percents.length >= 3, shares.join(' | '));
  assert.deepEqual([...percents].sort((a, b) => a - b), percents, 'the share only grows');
  assert.ok(percents.every((percent) => percent < 100));
  assert.equal(shares[0], 'Chargement…');
  assert.ok(shares.includes('Démarrage…'), shares.join(' | '));
  // Screen readers hear the loading once, and the start: the share is not read out.
  assert.equal(await page.getAttribute('#status-share', 'aria-hidden'), 'true');
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  // The policy is in force: a script put inside the page does not run.
  assert.equal(await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.inside = true;';
    document.head.append(script);
    return window.inside === true;
  }), false);
  await page.waitForFunction(() => window.violations.length === 1, null, { timeout });
  assert.deepEqual(page.errors, []);
  await context.close();
});
