// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's tests share: Debian's chromium through playwright-core, a page opened in a
// context of its own, the text mirror read back, and an equation solved by its prompts.
// Each test file is run as: node FILE BUILD_FOLDER TITLE_PICTURE_PNG
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { startSite } from './site_server.mjs';

export const [buildFolder, titlePicture] = process.argv.slice(2);
export const site = join(buildFolder, 'site');
export const oneFile = join(buildFolder, 'combustion.html');
export const timeout = 15000;

// A test file's site served as ./scripts/web serves it and its browser launched before its tests,
// both closed after them: served.server and served.browser. Other folders to serve beside the
// site ({ 'reference/': folder }) go into a copy of it, since the server follows no link.
export function serveSite(beside = {}) {
  const served = {};
  let copy = null;
  before(async () => {
    let folder = site;
    if (Object.keys(beside).length > 0) {
      copy = mkdtempSync(join(tmpdir(), 'combustion-site-'));
      cpSync(site, copy, { recursive: true });
      for (const [name, from] of Object.entries(beside)) cpSync(from, join(copy, name), { recursive: true });
      folder = copy;
    }
    served.server = await startSite(folder);
    served.browser = await launchBrowser();
  });
  after(async () => {
    await served.browser?.close();
    await served.server?.close();
    if (copy) rmSync(copy, { recursive: true, force: true });
  });
  return served;
}

export function launchBrowser() {
  // Chromium's sandbox does not run as root (CI containers).
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
}

// A context whose bells are counted (each is one buffer source) and whose audio contexts are kept
// in window.audioContexts; service workers are blocked unless the test asks for them.
export async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 }, serviceWorkers: 'block', ...options });
  await context.addInitScript(() => {
    window.tones = 0;
    window.audioContexts = [];
    if (!window.AudioContext) return;
    const create = AudioContext.prototype.createBufferSource;
    AudioContext.prototype.createBufferSource = function () {
      window.tones += 1;
      return create.call(this);
    };
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
      constructor(...settings) {
        super(...settings);
        window.audioContexts.push(this);
      }
    };
  });
  return context;
}

// A new page in `context` at `url`, with the page's errors, the console's errors and warnings and
// the addresses it asked for (relative to `base`) gathered on the page object.
export async function openPage(context, url, { base = url, waitUntil = 'load' } = {}) {
  const page = await context.newPage();
  page.errors = [];
  page.warnings = [];
  page.requests = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') page.warnings.push(message.text());
  });
  page.on('request', (request) => {
    if (!request.url().startsWith('data:')) page.requests.push(request.url().replace(base, '/'));
  });
  await page.goto(url, { waitUntil });
  return page;
}

// The text mirror, rows 1 to 25.
export function rows(page) {
  return page.$$eval('#screen-text > div', (divs) => divs.map((div) => div.textContent.trimEnd()));
}

// Waits until the mirror's row matches; on a timeout the error shows the screen.
export async function waitForRow(page, row, pattern) {
  try {
    await page.waitForFunction(
      ([index, source]) => new RegExp(source).test(document.querySelectorAll('#screen-text > div')[index].textContent),
      [row - 1, pattern.source], { timeout });
  } catch (error) {
    throw new Error(`row ${row} never matched ${pattern}; the screen:\n${(await rows(page)).join('\n')}`);
  }
}

// The smallest whole coefficients of a CxHy + b O2 -> c CO2 + d H2O, read from the mirror's rows
// 10 and 11 (the atom counts stand at columns 3 and 7 of row 11; a coefficient carried right from
// the previous equation stands in place of its letter).
export async function coefficientsOnScreen(page) {
  const screen = await rows(page);
  assert.match(screen[9], /^(a|\d+) C\s+H\s+\+(b|\d+)\s+O\s+->(c|\d+)\s+C O\s+\+(d|\d+)\s+H O/);
  const x = parseInt(screen[10].slice(2, 6), 10);
  const y = parseInt(screen[10].slice(6, 10), 10);
  const gcd = (p, q) => (q === 0 ? p : gcd(q, p % q));
  const a = 4, c = 4 * x, d = 2 * y, b = (2 * c + d) / 2;
  const g = gcd(gcd(a, b), gcd(c, d));
  return { a: a / g, b: b / g, c: c / g, d: d / g };
}

// Answers the prompts of row 14 until BRAVO shows on row 18; `press` types a key by its name. The
// slots keep their answers from one equation to the next, so a right one is not asked again.
export async function solveEquation(page, press) {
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

// The picture's box in CSS pixels, its scale in device pixels per picture pixel, and the boxes of
// the frame around it and of the keypad.
export function geometry(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const canvas = box(document.getElementById('screen'));
    return {
      canvas,
      frame: box(document.getElementById('frame')),
      keypad: document.getElementById('keypad').hidden ? null : box(document.getElementById('keypad')),
      side: box(document.getElementById('side')),
      ratio: window.devicePixelRatio,
      scale: canvas.width * window.devicePixelRatio / 320,
      viewport: { width: document.documentElement.clientWidth, height: window.innerHeight },
    };
  });
}
