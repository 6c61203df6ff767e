// End to end in a real browser: Debian's chromium, driven by playwright-core, loads the page from a
// server on 127.0.0.1 and plays it with the keyboard, the on-page keypad and the text mirror.
// Usage: node page_test.mjs SITE_FOLDER TITLE_PICTURE_PNG
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { basename, dirname } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from './static_server.mjs';

const [site, titlePicture] = process.argv.slice(2);
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
const timeout = 15000;

let server;
let browser;

before(async () => {
  server = await startServer({ '/': site, '/reference/': dirname(titlePicture) });
  // Chromium's sandbox does not run as root (CI containers).
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({ executablePath, args });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A page whose bells are counted: each tone is one oscillator.
async function openPage(contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 }, ...contextOptions });
  await context.addInitScript(() => {
    window.tones = 0;
    const create = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      window.tones += 1;
      return create.call(this);
    };
  });
  const page = await context.newPage();
  const errors = [];
  const requests = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('request', (request) => {
    if (!request.url().startsWith('data:')) requests.push(request.url().replace(server.url, '/'));
  });
  await page.goto(server.url);
  page.errors = errors;
  page.requests = requests;
  return page;
}

// The text mirror, rows 1 to 25.
function rows(page) {
  return page.$$eval('#screen-text > div', (divs) => divs.map((div) => div.textContent.trimEnd()));
}

// Waits until the mirror's row matches; on a timeout the error shows the screen.
async function waitForRow(page, row, pattern) {
  try {
    await page.waitForFunction(
      ([index, source]) => new RegExp(source).test(document.querySelectorAll('#screen-text > div')[index].textContent),
      [row - 1, pattern.source], { timeout });
  } catch (error) {
    throw new Error(`row ${row} never matched ${pattern}; the screen:\n${(await rows(page)).join('\n')}`);
  }
}

// The smallest whole coefficients of a CxHy + b O2 -> c CO2 + d H2O, read from the mirror's rows
// 10 and 11 (the atom counts stand at columns 3 and 7 of row 11).
async function coefficientsOnScreen(page) {
  const screen = await rows(page);
  assert.match(screen[9], /^a C\s+H\s+\+b\s+O\s+->c\s+C O\s+\+d\s+H O/);
  const x = parseInt(screen[10].slice(2, 6), 10);
  const y = parseInt(screen[10].slice(6, 10), 10);
  const gcd = (p, q) => (q === 0 ? p : gcd(q, p % q));
  const a = 4, c = 4 * x, d = 2 * y, b = (2 * c + d) / 2;
  const g = gcd(gcd(a, b), gcd(c, d));
  return { a: a / g, b: b / g, c: c / g, d: d / g };
}

// Answers the prompts of row 14 until BRAVO shows on row 18; `press` types a key by its name. The
// slots keep their answers from one equation to the next, so a right one is not asked again.
async function solveEquation(page, press) {
  const answers = await coefficientsOnScreen(page);
  for (let asked = 0; ; ++asked) {
    assert.ok(asked <= 4, 'right answers are asked once');
    await page.waitForFunction(() => {
      const all = document.querySelectorAll('#screen-text > div');
      return /^[abcd]= ?\?/.test(all[13].textContent) || /BRAVO !/.test(all[17].textContent);
    }, null, { timeout });
    const screen = await rows(page);
    if (/BRAVO !/.test(screen[17])) return;
    const prompt = screen[13];
    for (const digit of String(answers[prompt[0]])) await press(digit);
    await press('Enter');
    // A right answer is not asked again: its prompt leaves row 14.
    await page.waitForFunction((letter) => !document.querySelectorAll('#screen-text > div')[13].textContent.startsWith(letter + '='),
                               prompt[0], { timeout });
  }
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

test('the title: a French page, the focus on the application, the picture pixel for pixel', async () => {
  const page = await openPage();
  assert.equal(await page.getAttribute('html', 'lang'), 'fr');
  assert.match(await page.title(), /^Combustion/);
  assert.match(await page.textContent('#help'), /Entrée/);
  await waitForRow(page, 23, /Appuyez sur une touche/);
  // The page, the program's .js and its .wasm, and nothing else.
  assert.deepEqual(page.requests, ['/', '/combustion.js', '/combustion.wasm']);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'application');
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
  // Smaller, the page shows the picture at the largest whole scale that still fits.
  await page.setViewportSize({ width: 700, height: 500 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 320);
  // The border colour around the canvas: bright white after the title's colours.
  assert.equal(await page.$eval('#frame', (frame) => getComputedStyle(frame).backgroundColor), 'rgb(255, 255, 255)');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a whole session with the keyboard: answers, BRAVO, é, the bell, Ctrl+Break, the ended page', async () => {
  const page = await openPage();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  assert.match((await rows(page))[0], /^ {30}1 /);
  // The question is announced to screen readers.
  await page.waitForFunction(() => /Equilibrez/.test(document.getElementById('announce').textContent), null, { timeout });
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
  await page.keyboard.press('Escape');

  // é arrives as a keydown only through the DevTools protocol; code page 437 shows it.
  const session = await page.context().newCDPSession(page);
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'é', text: 'é', unmodifiedText: 'é' });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'é' });
  await waitForRow(page, 14, /^[abcd]= ?\? é$/);

  // PgUp means nothing in an entry: the bell.
  const tones = await page.evaluate(() => window.tones);
  await page.keyboard.press('PageUp');
  await page.waitForFunction((before) => window.tones === before + 1, tones, { timeout });

  // The page's button for Ctrl+T, which the browser keeps: the key labels on row 25.
  await page.click('#controls button[data-key="t"]');
  await waitForRow(page, 25, /^1 {7}2 {7}3 {7}4 {7}5/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'console');

  await page.keyboard.press('Control+Pause');
  await waitForRow(page, 14, /\*Break\*/);
  await page.waitForFunction(() => /Hit any key to return to system/.test(document.getElementById('screen-text').textContent), null, { timeout });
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

test('a tablet: the keypad plays an equation by taps alone', async () => {
  const page = await openPage({ hasTouch: true, isMobile: true, viewport: { width: 800, height: 1100 } });
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.equal(await page.isVisible('#keypad'), true);
  const names = { Enter: 'Enter' };
  const tap = (key) => page.tap(`#keypad button[data-key="${names[key] || key}"]`);
  await tap('Enter');
  await waitForRow(page, 14, /^a= \?/);
  await solveEquation(page, tap);
  await tap('0');
  await waitForRow(page, 14, /^[abcd]= ?\?/);
  // The focus never left the program.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'console');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
