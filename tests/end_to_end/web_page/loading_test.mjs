// SPDX-License-Identifier: GPL-3.0-or-later
// The page while it loads and when it cannot: "Chargement…" as soon as the page shows, keys typed then,
// no layout shift, a French message for each failure; the page in one file from file://; the site
// offline through its service worker, and a new version of it at the next visit.
// Usage: node loading_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { startServer } from './static_server.mjs';
import { startSite } from './site_server.mjs';
import { newContext, oneFile, openPage, rows, serveSite, site, timeout, waitForRow } from './page_support.mjs';

const served = serveSite();

const statusText = (page) => page.textContent('#status');
const canvasBox = (page) => page.$eval('#screen', (canvas) => JSON.stringify(canvas.getBoundingClientRect()));

test('a slow load: "Chargement…" as soon as the page shows, keys typed meanwhile reach the program, no layout shift', async () => {
  const context = await newContext(served.browser, { viewport: { width: 1366, height: 768 } });
  await context.addInitScript(() => {
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      // Shifts after the keys typed count too: nothing that the keys bring may move.
      for (const entry of list.getEntries()) window.layoutShift += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  let release;
  const arrived = new Promise((resolve) => { release = resolve; });
  await context.route('**/combustion.wasm', async (route) => {
    await arrived;
    await route.continue();
  });
  const page = await openPage(context, served.server.url, { waitUntil: 'domcontentloaded' });
  assert.equal(await page.isVisible('#status'), true);
  assert.equal((await statusText(page)).trim(), 'Chargement…');
  const loadingBox = await canvasBox(page);
  // The title's key, then a digit for the first prompt.
  await page.keyboard.press('x');
  await page.keyboard.press('7');
  release();
  await waitForRow(page, 14, /^a= \? 7$/);
  assert.equal(await page.isVisible('#status'), false);
  assert.ok(await page.evaluate(() => window.layoutShift) < 0.001, 'no layout shift');
  assert.equal(await canvasBox(page), loadingBox);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Each failure gives its own message on the screen's area, and a way to reload.
const failures = [
  {
    name: 'the .wasm missing on the server',
    prepare: (context) => context.route('**/combustion.wasm', (route) => route.fulfill({ status: 404, body: 'Not Found' })),
    message: /n'a pas pu être chargé : le serveur répond « 404 .*combustion\.wasm.*à côté de index\.html/,
  },
  {
    name: 'no answer for the .wasm',
    prepare: (context) => context.route('**/combustion.wasm', (route) => route.abort('connectionrefused')),
    message: /n'a pas pu être chargé : le serveur ne répond pas\. Vérifiez la connexion/,
  },
  {
    name: 'the .js missing on the server',
    prepare: (context) => context.route('**/combustion.js', (route) => route.fulfill({ status: 404, body: '' })),
    message: /le fichier combustion\.js n'est pas arrivé/,
  },
  {
    name: 'a .wasm that is not a program',
    prepare: (context) => context.route('**/combustion.wasm', (route) => route.fulfill({ status: 200, body: '<html>' })),
    message: /n'a pas pu démarrer dans ce navigateur .*copiez de nouveau/,
  },
  {
    name: 'a browser without WebAssembly',
    prepare: (context) => context.addInitScript(() => { delete window.WebAssembly; }),
    message: /ne peut pas faire tourner le programme : il lui faut WebAssembly/,
  },
];

test('a page that cannot load or run says why in French, and what to do', async () => {
  for (const failure of failures) {
    const context = await newContext(served.browser);
    await failure.prepare(context);
    const page = await openPage(context, served.server.url);
    await page.waitForSelector('#status.failed', { timeout });
    assert.match(await statusText(page), failure.message, failure.name);
    assert.equal(await page.getAttribute('#status', 'role'), 'alert');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Recharger la page', failure.name);
    await context.close();
  }
  // Without JavaScript, no "Chargement…" for ever: what the page needs.
  const context = await newContext(served.browser, { javaScriptEnabled: false });
  const page = await openPage(context, served.server.url);
  assert.equal(await page.isVisible('#status'), false);
  assert.match(await page.textContent('main'), /Cette page a besoin de JavaScript/);
  await context.close();
});

test('a program that stops on an error says so', async () => {
  const context = await newContext(served.browser);
  const page = await openPage(context, served.server.url);
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.evaluate(() => {
    WebPage.showPicture = () => { throw new Error('écran perdu'); };
  });
  await page.keyboard.press('x');
  await page.waitForSelector('#status.failed', { timeout });
  assert.match(await statusText(page), /s'est arrêté sur une erreur \(écran perdu\)\. Rechargez la page/);
  await context.close();
});

test('the page in one file: it plays from file://, under 400 KB, with no service worker and no warning', async () => {
  assert.ok(statSync(oneFile).size < 400 * 1024, `${statSync(oneFile).size} bytes`);
  const context = await newContext(served.browser, { serviceWorkers: 'allow' });
  await context.addInitScript(() => {
    window.registrations = 0;
    if (navigator.serviceWorker) navigator.serviceWorker.register = () => { window.registrations += 1; return new Promise(() => {}); };
  });
  const url = pathToFileURL(oneFile).href;
  const page = await openPage(context, url);
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  assert.deepEqual(page.requests, ['/']);
  assert.equal(await page.isVisible('#status'), false);
  assert.doesNotMatch(await page.textContent('main'), /serveur|fichier/);
  assert.equal(await page.evaluate(() => window.registrations), 0);
  assert.deepEqual([page.errors, page.warnings], [[], []]);

  // The folder's index.html, opened as a file, says where to go instead: to the page in one file
  // beside it, which plays; the service worker does not keep it.
  const folderPage = await openPage(context, pathToFileURL(join(site, 'index.html')).href);
  await folderPage.waitForSelector('#status.failed', { timeout });
  assert.match(await statusText(folderPage), /Ouverte depuis un fichier.*combustion\.html.*dans ce même dossier/);
  assert.ok(readFileSync(join(site, 'combustion.html')).equals(readFileSync(oneFile)));
  assert.doesNotMatch(readFileSync(join(site, 'service-worker.js'), 'utf8'), /combustion\.html/);
  await context.close();
});

// A file of the site changed as a new build changes it: its compressed copies with it.
function rewrite(folder, name, change) {
  const path = join(folder, name);
  const bytes = Buffer.from(change(readFileSync(path, 'utf8')));
  writeFileSync(path, bytes);
  writeFileSync(path + '.gz', gzipSync(bytes));
  writeFileSync(path + '.br', brotliCompressSync(bytes));
}

test('offline: the page plays with its server stopped, and a changed page on the server replaces it at the next visit', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'combustion-site-'));
  try {
    cpSync(site, folder, { recursive: true });
    let local = await startSite(folder);
    const port = local.port;
    const context = await newContext(served.browser, { serviceWorkers: 'allow' });
    const page = await openPage(context, local.url);
    await waitForRow(page, 23, /Appuyez sur une touche/);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout });
    // Installable: the browser finds nothing missing, but that a test's context is a private one.
    const session = await context.newCDPSession(page);
    assert.deepEqual((await session.send('Page.getAppManifest')).errors, []);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((error) => error.errorId).filter((id) => id !== 'in-incognito'), []);

    await local.close();
    await page.reload();
    await waitForRow(page, 23, /Appuyez sur une touche/);
    await page.keyboard.press('x');
    await waitForRow(page, 14, /^a= \?/);

    // A new page on the server is the one shown at the next visit, and kept for the next time
    // the server is away.
    rewrite(folder, 'index.html', (html) => html.replace('<h1>Combustion</h1>', '<h1>Combustion, version 2</h1>'));
    local = await startSite(folder, port);
    await page.reload();
    assert.equal(await page.textContent('h1'), 'Combustion, version 2');
    await waitForRow(page, 23, /Appuyez sur une touche/);
    await local.close();
    await page.reload();
    assert.equal(await page.textContent('h1'), 'Combustion, version 2');

    // A new build has a new service worker, which drops the files kept for the old one.
    rewrite(folder, 'service-worker.js', (worker) => worker.replace(/var version = '[0-9a-f]+'/, "var version = 'essai'"));
    local = await startSite(folder, port);
    await page.reload();
    await page.waitForFunction(async () => (await caches.keys()).join() === 'combustion-essai', null, { timeout, polling: 100 });
    await waitForRow(page, 23, /Appuyez sur une touche/);
    assert.deepEqual(page.errors, []);
    await local.close();
    await context.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a host that redirects: index.html to ./ and the module to another origin; every visit plays, and the worker keeps only the site\'s own answers', async () => {
  const elsewhere = await startServer({ '/': site }, 0, { headers: { 'Access-Control-Allow-Origin': '*' } });
  const host = await startServer({ '/': site }, 0, {
    redirects: { '/index.html': '/', '/combustion.wasm': `${elsewhere.url}combustion.wasm` },
  });
  try {
    const context = await newContext(served.browser, { serviceWorkers: 'allow' });
    const page = await openPage(context, `${host.url}index.html`);
    for (let visit = 1; visit <= 3; ++visit) {
      if (visit > 1) await page.goto(visit === 2 ? `${host.url}index.html` : host.url);
      await waitForRow(page, 23, /Appuyez sur une touche/);
      assert.equal(page.url(), host.url, `visit ${visit}: the address the host gives`);
      await page.keyboard.press('x');
      await waitForRow(page, 14, /^a= \?/);
      if (visit === 1) await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout });
      await page.reload();
      await waitForRow(page, 23, /Appuyez sur une touche/);
    }
    const kept = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      const answers = await Promise.all((await cache.keys()).map((request) => cache.match(request)));
      return answers.map((answer) => ({ url: answer.url, redirected: answer.redirected }));
    });
    const names = kept.map((answer) => answer.url.replace(host.url, ''));
    assert.ok(names.includes('') || names.includes('index.html'), JSON.stringify(kept));
    assert.ok(!names.some((name) => name.endsWith('combustion.wasm')), `the other origin's module is not kept: ${JSON.stringify(kept)}`);
    assert.deepEqual(kept.filter((answer) => answer.redirected || !answer.url.startsWith(host.url)), []);
    assert.deepEqual(page.errors, []);
    await context.close();
  } finally {
    await host.close();
    await elsewhere.close();
  }
});
