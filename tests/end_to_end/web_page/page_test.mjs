// SPDX-License-Identifier: GPL-3.0-or-later
// End to end in a real browser: Debian's chromium, driven by playwright-core, loads the page from a
// server on 127.0.0.1 and plays it with the keyboard, the on-page keypad, taps and the text mirror.
// Usage: node page_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { basename, dirname } from 'node:path';
import { newContext, openPage, rows, serveSite, solveEquation, timeout, titlePicture, waitForRow } from './page_support.mjs';

const served = serveSite({ 'reference/': dirname(titlePicture) });

async function open(options = {}) {
  return openPage(await newContext(served.browser, options), served.server.url);
}

// Compares, in the page, an image (a URL the browser decodes) with the canvas's own pixels
// enlarged `scale` times: the first differing pixel, or null when they are equal.
function compareWithCanvas(page, url, scale) {
  return page.evaluate(async ([source, factor]) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    if (image.width !== 320 * factor || image.height !== 200 * factor) return `size ${image.width} x ${image.height}`;
    const work = document.createElement('canvas');
    work.width = image.width;
    work.height = image.height;
    const context = work.getContext('2d');
    context.drawImage(image, 0, 0);
    const other = context.getImageData(0, 0, image.width, image.height).data;
    const picture = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const i = (y * image.width + x) * 4;
        const j = (Math.floor(y / factor) * 320 + Math.floor(x / factor)) * 4;
        for (let k = 0; k < 4; ++k) if (other[i + k] !== picture[j + k]) return `pixel (${x}, ${y})`;
      }
    }
    return null;
  }, [url, scale]);
}

// What the console said, but Playwright's own word that it blocks the service worker.
const ownWarnings = (page) => page.warnings.filter((text) => !/Service Worker registration blocked/.test(text));

test('the title: a French page, the focus on the application, the picture pixel for pixel', async () => {
  const page = await open({ viewport: { width: 1366, height: 768 } });
  assert.equal(await page.getAttribute('html', 'lang'), 'fr');
  assert.match(await page.title(), /^Combustion/);
  assert.match(await page.getAttribute('meta[name="description"]', 'content'), /combustion/);
  assert.match(await page.textContent('#help'), /Entrée/);
  await waitForRow(page, 23, /Appuyez sur une touche/);
  // The page's own files, and nothing else.
  assert.deepEqual(page.requests.filter((url) => !/^\/icon-/.test(url)).sort(),
                   ['/', '/combustion.js', '/combustion.wasm', '/page.css', '/page.js']);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'application');
  assert.equal(await page.isVisible('#status'), false);
  // Nothing to warn of on the way: the tests' own reading of the canvas below makes the browser talk.
  assert.deepEqual(ownWarnings(page), []);
  const screen = await rows(page);
  assert.equal(screen[4].trim(), 'Combustion');
  assert.equal(screen[12].trim(), 'Flamivolbures');

  // The canvas read back is the window front end's picture of the title.
  assert.equal(await compareWithCanvas(page, '/reference/' + basename(titlePicture), 1), null);

  // Shown at a whole scale, nearest pixel: a screenshot of the canvas is the picture enlarged.
  const box = await page.locator('#screen').boundingBox();
  const scale = box.width / 320;
  assert.ok(Number.isInteger(scale) && scale >= 2 && box.height === 200 * scale, `scale ${scale}`);
  const shot = await page.locator('#screen').screenshot();
  assert.equal(await compareWithCanvas(page, 'data:image/png;base64,' + shot.toString('base64'), scale), null);
  // The 4:3 option stretches the rows by 1.2, as on a PC monitor.
  await page.click('#aspect');
  const tall = await page.locator('#screen').boundingBox();
  assert.equal(tall.height, Math.round(240 * (tall.width / 320)));
  await page.click('#aspect');
  // Smaller, the page shows the picture at a smaller whole scale, once the window is resized.
  await page.setViewportSize({ width: 800, height: 560 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 640);
  // The border colour around the canvas: bright white after the title's colours.
  assert.equal(await page.$eval('#frame', (frame) => getComputedStyle(frame).backgroundColor), 'rgb(255, 255, 255)');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a whole session with the keyboard: answers, BRAVO, é, the bell, Ctrl+Break, the ended page', async () => {
  const page = await open();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  assert.match((await rows(page))[0], /^ {30}1 /);
  // The question is announced to screen readers, in the drill's words.
  await page.waitForFunction(() => /a = \?/.test(document.getElementById('announce').textContent), null, { timeout });
  await solveEquation(page, (key) => page.keyboard.press(key));
  assert.match(await page.textContent('#announce'), /BRAVO !/);
  await page.keyboard.press('Space');
  await waitForRow(page, 1, /^ {30}2 /);
  await waitForRow(page, 14, /^[abcd]= ?\?/);

  // Keys the PC needs stay with the program: Tab and F5 reach no browser action.
  await page.evaluate(() => {
    window.seen = [];
    document.addEventListener('keydown', (event) => window.seen.push(`${event.key}:${event.defaultPrevented}`));
  });
  await page.keyboard.press('Tab');
  await page.keyboard.press('F5');
  assert.deepEqual(await page.evaluate(() => window.seen), ['Tab:true', 'F5:true']);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'console');
  await page.keyboard.press('Escape');

  // é arrives as a keydown only through the DevTools protocol; code page 437 shows it.
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'é', text: 'é', unmodifiedText: 'é' });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'é' });
  await waitForRow(page, 14, /^[abcd]= ?\? é$/);

  // PgUp means nothing in an entry: the bell, after which the audio context sleeps again.
  const tones = await page.evaluate(() => window.tones);
  await page.keyboard.press('PageUp');
  await page.waitForFunction((before) => window.tones === before + 1, tones, { timeout });
  await page.waitForFunction(() => window.audioContexts.length === 1 && window.audioContexts[0].state === 'suspended', null, { timeout });
  // Bells in a quick row make one tone at most, not a long one (none when they come while the
  // last one is still to play).
  const added = await page.evaluate(() => {
    const before = window.tones;
    for (let i = 0; i < 10; ++i) WebPage.ringBell();
    return window.tones - before;
  });
  assert.ok(added <= 1, `${added} tones for a quick row of bells`);
  await page.waitForFunction(() => window.audioContexts[0].state === 'suspended', null, { timeout });

  // The buttons for the keys that the browser keeps: Ctrl+W types its character, which the line
  // refuses; Ctrl+T shows the key labels on row 25.
  await page.keyboard.press('Escape');
  await page.click('#controls button[data-key="w"]');
  await waitForRow(page, 14, /^[abcd]= ?\? ↨$/);
  await page.keyboard.press('Enter');
  await waitForRow(page, 16, /^Redo from start/);
  await page.click('#controls button[data-key="t"]');
  await waitForRow(page, 25, /^1 {7}2 {7}3 {7}4 {7}5/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'console');

  await page.keyboard.press('Control+Pause');
  await page.waitForFunction(() => /\*Break\*[^]*Hit any key to return to system/.test(document.getElementById('screen-text').textContent),
                             null, { timeout });
  // Keys typed during the prompt's short pause are discarded, as on the PC: press until it ends.
  for (let tries = 0; !(await page.isVisible('#ended')) && tries < 50; ++tries) {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(100);
  }
  await page.waitForSelector('#ended:not([hidden])', { timeout });
  assert.match(await page.textContent('#ended'), /Le programme est terminé/);
  assert.equal(await page.isVisible('#console'), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
  await page.click('#restart');
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the way out: Alt+Flèche bas leaves the program for the buttons, which the keyboard alone works', async () => {
  const page = await open();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.match(await page.textContent('#help'), /Alt\+Flèche bas/);
  const description = await page.$eval('#console', (element) =>
    element.getAttribute('aria-describedby').split(' ').map((id) => document.getElementById(id).textContent).join(' '));
  assert.match(description, /Alt\+Flèche bas/);

  await page.keyboard.press('Alt+ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Ctrl+T');
  // The title still waits: the program never had the key.
  await waitForRow(page, 23, /Appuyez sur une touche/);
  let focused = '';
  for (let tabs = 0; focused !== 'Texte de l\'écran' && tabs < 10; ++tabs) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement.textContent);
  }
  assert.equal(focused, 'Texte de l\'écran');
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute('#show-text', 'aria-pressed'), 'true');
  assert.equal(await page.isVisible('#screen-text > div:nth-child(5)'), true);
  // Back into the program with Shift+Tab, where keys play again.
  for (let tabs = 0; (await page.evaluate(() => document.activeElement.id)) !== 'console' && tabs < 10; ++tabs) {
    await page.keyboard.press('Shift+Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'console');
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a phone: the keypad plays an equation by taps alone; a tap on the screen is Entrée only while the drill waits for a key; "Arrêt" asks first', async () => {
  const page = await open({ hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.equal(await page.isVisible('#keypad'), true);
  assert.match(await page.textContent('#help'), /Touchez/);
  // The drill says that its title waits for any key: the help names the tap, which is Entrée.
  await page.waitForFunction(() => /touchez l'écran/.test(document.getElementById('help').textContent), null, { timeout });
  await page.tap('#screen');
  await waitForRow(page, 14, /^a= \?/);
  // In an entry a tap only gives the focus: the entry gets no Entrée.
  await page.tap('#screen');
  await page.waitForTimeout(200);
  assert.doesNotMatch((await rows(page))[15], /Redo from start/);

  const tap = (key) => page.tap(`#keypad button[data-key="${key}"]`);
  await solveEquation(page, tap);
  // BRAVO waits for any key: a tap on the screen brings the next equation. A tap that comes before
  // the drill says it waits is only a tap: on a busy machine BRAVO may show a moment before.
  for (let tries = 0; tries < 20 && !/^[abcd]= ?\?/.test((await rows(page))[13]); ++tries) {
    await page.tap('#screen');
    await page.waitForTimeout(250);
  }
  await waitForRow(page, 1, /^ {30}2 /);
  await waitForRow(page, 14, /^[abcd]= ?\?/);
  // The focus never left the program.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'console');
  // "Arrêt" asks first: a "no" leaves the equation as it was, a "yes" stops the program.
  const questions = [];
  page.once('dialog', (dialog) => { questions.push(dialog.message()); dialog.dismiss(); });
  await page.tap('#stop');
  await page.waitForTimeout(200);
  await waitForRow(page, 14, /^[abcd]= ?\?/);
  assert.doesNotMatch((await rows(page)).join('\n'), /\*Break\*/);
  page.once('dialog', (dialog) => { questions.push(dialog.message()); dialog.accept(); });
  await page.tap('#stop');
  await page.waitForFunction(() => /\*Break\*/.test(document.getElementById('screen-text').textContent), null, { timeout });
  assert.deepEqual(questions, ['Arrêter le programme ?', 'Arrêter le programme ?']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('what the drill says its screen means goes to the mirror and to the announcements', async () => {
  const page = await open();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  const meaning = () => page.$$eval('#screen-meaning p', (lines) => lines.map((line) => line.textContent));
  await page.waitForFunction(() => /Flamivolbures/.test(document.getElementById('screen-meaning').textContent), null, { timeout });
  assert.deepEqual(await meaning(), ['', '', 'Appuyez sur une touche', 'Combustion (complete) des Flamivolbures']);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  // The compound in one piece, as the grid's rows 10 and 11 show it in two.
  const screen = await rows(page);
  const x = parseInt(screen[10].slice(2, 6), 10);
  const y = parseInt(screen[10].slice(6, 10), 10);
  const equation = `a C${x === 1 ? '' : x}H${y} + b O2 -> c CO2 + d H2O`;
  await page.waitForFunction((text) => document.getElementById('announce').textContent.includes(text), equation, { timeout });
  await page.waitForFunction(() => /a = \?/.test(document.getElementById('screen-meaning').textContent), null, { timeout });
  assert.deepEqual(await meaning(), [equation, 'Équation 1, vérifications avec un coefficient à trouver : 1', 'a = ?', '']);
  // The grid's rows are still there.
  await waitForRow(page, 10, /^a C\s+H/);
  await page.context().close();
});
