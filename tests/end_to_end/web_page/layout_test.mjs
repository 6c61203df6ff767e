// SPDX-License-Identifier: GPL-3.0-or-later
// The page's layout on phones, tablets and a desktop, both ways up and zoomed: the picture as large
// as the viewport allows (whole device pixels where that keeps 80 % of the largest fit, the largest
// fit on a touch screen of 2 device pixels per CSS pixel or more), the keypad in view beside the
// picture on a touch screen held sideways, every button in view, touch targets of 44 CSS pixels.
// Usage: node layout_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { geometry, newContext, openPage, serveSite, waitForRow } from './page_support.mjs';

const served = serveSite();

const touch = { hasTouch: true, isMobile: true };

// The page at the title in a context made with `options`; with `bilan`, the buttons under the
// screen get one more, as the teacher's record will add.
async function titleAt(options) {
  const context = await newContext(served.browser, options);
  const page = await openPage(context, served.server.url);
  await waitForRow(page, 23, /Appuyez sur une touche/);
  // The sizes below are with the teacher's "Bilan" among the buttons.
  assert.equal(await page.locator('#controls button', { hasText: 'Bilan' }).count(), 1);
  return page;
}

const inside = (box, viewport) =>
  box.left >= -0.5 && box.top >= -0.5 && box.right <= viewport.width + 0.5 && box.bottom <= viewport.height + 0.5;

// `scale`: the whole number of device pixels per picture pixel expected; `beside`: the keypad
// stands beside the picture, which then takes all the width the keypad leaves (the whole scale
// below it would keep less than 80 % of that).
const cases = [
  { name: 'phone upright', options: { viewport: { width: 390, height: 844 }, ...touch }, scale: 1 },
  // 3 device pixels per CSS pixel: fine enough for the largest fit, the whole width.
  { name: 'phone upright, 3 device pixels per CSS pixel', options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, ...touch },
    fills: true },
  { name: 'phone sideways, 3 device pixels per CSS pixel', options: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, ...touch },
    beside: true },
  { name: 'phone sideways', options: { viewport: { width: 844, height: 390 }, ...touch }, beside: true },
  { name: 'tablet upright', options: { viewport: { width: 820, height: 1180 }, ...touch }, scale: 2 },
  { name: 'tablet sideways', options: { viewport: { width: 1180, height: 820 }, ...touch }, beside: true },
  { name: 'desktop', options: { viewport: { width: 1366, height: 768 } }, scale: 3 },
  // Zoom: the same window at 150 % and 200 %. The picture keeps its device pixels.
  { name: 'desktop at 150 %', options: { viewport: { width: 911, height: 512 }, deviceScaleFactor: 1.5 }, scale: 3 },
  { name: 'desktop at 200 %', options: { viewport: { width: 683, height: 384 }, deviceScaleFactor: 2 }, scale: 3 },
];

for (const c of cases) {
  test(`the picture's size: ${c.name}`, async () => {
    const page = await titleAt(c.options);
    const g = await geometry(page);
    const where = JSON.stringify(g);
    assert.ok(Math.abs(g.canvas.height - g.canvas.width * 200 / 320) < 1, where);
    if (c.scale) {
      assert.equal(g.scale, c.scale, where);
      // On whole device pixels too, so that every picture pixel is as wide as the next.
      assert.equal(g.canvas.left * g.ratio, Math.round(g.canvas.left * g.ratio), where);
      assert.equal(g.canvas.top * g.ratio, Math.round(g.canvas.top * g.ratio), where);
    }
    if (c.beside) {
      assert.ok(g.keypad.left >= g.frame.right && g.keypad.top < g.frame.bottom, `the keypad beside the picture: ${where}`);
      assert.ok(inside(g.keypad, g.viewport), `the keypad in view: ${where}`);
      assert.ok(Math.abs(g.side.left - 8 - g.frame.right) < 1.5, `the picture takes the width left: ${where}`);
      if (g.ratio < 2) assert.ok(Math.floor(g.scale) < 0.8 * g.scale, `a whole scale would keep 80 %: ${where}`);
    }
    if (c.fills) assert.ok(Math.abs(g.frame.width - (g.viewport.width - 16)) < 1, `the picture as wide as the page: ${where}`);
    if (c.options.hasTouch) {
      // Every button, the keypad's and the program's, in view without a scroll.
      const outside = await page.$$eval('#side button', (buttons, viewport) => buttons.filter((button) => {
        const box = button.getBoundingClientRect();
        return box.left < -0.5 || box.top < -0.5 || box.right > viewport.width + 0.5 || box.bottom > viewport.height + 0.5;
      }).map((button) => button.textContent), g.viewport);
      assert.deepEqual(outside, [], `buttons out of view: ${where}`);
    }
    if (c.options.deviceScaleFactor && !c.options.hasTouch) {
      // At a zoom the frame stays in view; the buttons under it may need a scroll.
      assert.ok(inside(g.frame, g.viewport), `the picture in view: ${where}`);
    } else {
      assert.ok(inside(g.frame, g.viewport), `the picture in view: ${where}`);
      const under = c.options.hasTouch ? g.keypad : g.side;
      assert.ok(inside(under, g.viewport), `what the pupil needs in view: ${where}`);
    }
    await page.context().close();
  });
}

test('touch targets: every button at least 44 x 44 CSS pixels with its label inside, at 320 pixels of width and sideways', async () => {
  for (const viewport of [{ width: 320, height: 568 }, { width: 844, height: 390 }]) {
    const page = await titleAt({ viewport, ...touch });
    const problems = await page.$$eval('#side button', (buttons) => buttons.flatMap((button) => {
      const box = button.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(button);
      const label = range.getBoundingClientRect();
      const wrong = [];
      if (box.width < 44 || box.height < 44) wrong.push(`${button.textContent} is ${box.width} x ${box.height}`);
      if (label.left < box.left || label.right > box.right || label.top < box.top || label.bottom > box.bottom ||
          button.scrollWidth > button.clientWidth) {
        wrong.push(`the label of ${button.textContent} spills out`);
      }
      return wrong;
    }));
    assert.deepEqual(problems, [], `at ${viewport.width} x ${viewport.height}`);
    // "Arrêt" is not among the editing keys.
    assert.equal(await page.$$eval('#keypad [data-key="Cancel"]', (keys) => keys.length), 0);
    await page.context().close();
  }
});
