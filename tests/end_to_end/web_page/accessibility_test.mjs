// SPDX-License-Identifier: GPL-3.0-or-later
// axe-core on the page at each step a pupil meets: the title, an entry, "BRAVO !" and the ended
// page, on a desktop and on a phone: no violation.
// Usage: node accessibility_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AxeBuilder } from '@axe-core/playwright';
import { newContext, openPage, serveSite, solveEquation, timeout, waitForRow } from './page_support.mjs';

const served = serveSite();

async function violations(page) {
  const results = await new AxeBuilder({ page }).analyze();
  return results.violations.map((violation) =>
    `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(' ')).join(', ')})`);
}

const devices = [
  { name: 'a desktop', options: { viewport: { width: 1366, height: 768 } } },
  { name: 'a phone', options: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true } },
];

for (const device of devices) {
  test(`no violation on ${device.name}: the title, an entry, "BRAVO !", the ended page`, async () => {
    const context = await newContext(served.browser, device.options);
    const page = await openPage(context, served.server.url);
    const press = (key) => page.keyboard.press(key);
    await waitForRow(page, 23, /Appuyez sur une touche/);
    assert.deepEqual(await violations(page), [], 'the title');
    await press('x');
    await waitForRow(page, 14, /^a= \?/);
    assert.deepEqual(await violations(page), [], 'an entry');
    await solveEquation(page, press);
    assert.deepEqual(await violations(page), [], 'BRAVO');
    await press('Space');
    await waitForRow(page, 14, /^[abcd]= ?\?/);
    await press('Control+Pause');
    await page.waitForFunction(() => /Hit any key/.test(document.getElementById('screen-text').textContent), null, { timeout });
    for (let tries = 0; !(await page.isVisible('#ended')) && tries < 50; ++tries) {
      await press('Enter');
      await page.waitForTimeout(100);
    }
    await page.waitForSelector('#ended:not([hidden])', { timeout });
    assert.deepEqual(await violations(page), [], 'the ended page');
    await context.close();
  });
}
