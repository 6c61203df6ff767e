// SPDX-License-Identifier: GPL-3.0-or-later
// The panel "Explications": what a pupil reads and hears after a wrong c (the carbon atoms of each
// side, no sentence giving the value), one announcement per check, the PC's English marked as such,
// "BRAVO !" before its prompt, reading aloud through a stand-in speechSynthesis, and the
// explanations off for a class test.
// Usage: node explanation_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { coefficientsOnScreen, geometry, newContext, openPage, rows, serveSite, timeout, waitForRow } from './page_support.mjs';

const served = serveSite();

// A speechSynthesis that keeps what it is asked to say, with a French voice or none; and every
// text the live region held, one entry per announcement.
async function openWithSpeech({ voices = [{ name: 'Test', lang: 'fr-FR' }], query = '', viewport } = {}) {
  const context = await newContext(served.browser, viewport ? { viewport } : {});
  await context.addInitScript((given) => {
    window.spoken = [];
    window.SpeechSynthesisUtterance = class {
      constructor(text) { this.text = text; }
    };
    const synthesis = new EventTarget();
    synthesis.getVoices = () => given;
    synthesis.speak = (utterance) => window.spoken.push({ text: utterance.text, lang: utterance.lang });
    synthesis.cancel = () => {};
    Object.defineProperty(window, 'speechSynthesis', { value: synthesis, configurable: true });
    window.announcements = [];
    document.addEventListener('DOMContentLoaded', () => {
      const announcer = document.getElementById('announce');
      new MutationObserver(() => window.announcements.push(announcer.textContent)).observe(announcer, { childList: true });
    });
  }, voices);
  const page = await openPage(context, served.server.url + query);
  return page;
}

const explanationText = (page) => page.$$eval('#explanation-lines p', (lines) => lines.map((line) => line.textContent));

async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

test('a wrong c: the carbon atoms of each side, said once, beside the picture, never the value', async () => {
  const page = await openWithSpeech({ viewport: { width: 1366, height: 768 } });
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  const right = await coefficientsOnScreen(page);
  const screen = await rows(page);
  const x = parseInt(screen[10].slice(2, 6), 10);
  await typeLine(page, String(right.a));
  await waitForRow(page, 14, /^c=\?/);
  // A decimal comma first: refused, with its reason, the PC's words marked as English.
  await typeLine(page, '2,5');
  await page.waitForFunction(() => /séparateur décimal est le point : 2\.5/.test(document.getElementById('explanation').textContent),
                             null, { timeout });
  assert.equal(await page.getAttribute('#screen-meaning p:nth-child(4)', 'lang'), 'en');
  assert.equal(await page.textContent('#screen-meaning p:nth-child(4)'), 'Redo from start');
  const announcementsBefore = await page.evaluate(() => window.announcements.length);
  await typeLine(page, String(right.c + 1));
  await waitForRow(page, 14, /^d=\?/);
  await typeLine(page, String(right.d));
  await waitForRow(page, 14, /^b=\?/);
  await typeLine(page, String(right.b));
  await page.waitForFunction(() => /Carbone/.test(document.getElementById('explanation').textContent), null, { timeout });
  await waitForRow(page, 14, /^c=\?/);

  const lines = await explanationText(page);
  assert.equal(lines.find((line) => line.startsWith('Carbone')),
    `Carbone : à gauche ${right.a} x ${x} = ${right.a * x} ; à droite c = ${right.c + 1} (tapé) : ${right.c + 1} ; pas autant.`);
  assert.ok(lines.some((line) => /^c est refusé/.test(line)), lines.join('\n'));
  assert.ok(lines.some((line) => /^b est refusé parce qu'il est vérifié avec le c tapé/.test(line)), lines.join('\n'));
  // The right c is a count of atoms, never a value given for c (the pupil's own values are named as typed).
  assert.ok(!lines.some((line) => new RegExp(`c = ${right.c}\\b`).test(line)), lines.join('\n'));
  // One announcement for the check, with the explanation and not the grid's raw rows.
  await page.waitForFunction(() => /c = \?/.test(document.getElementById('announce').textContent), null, { timeout });
  const heard = (await page.evaluate(() => window.announcements)).slice(announcementsBefore);
  const checks = heard.filter((text) => text.includes('Carbone'));
  assert.equal(checks.length, 1, heard.join('\n---\n'));
  assert.ok(!checks[0].includes('H O'), checks[0]);
  assert.ok(checks[0].indexOf('c est refusé') < checks[0].indexOf('c = ?'), 'the prompt comes last');
  // Beside the picture on a wide screen, within the picture's height.
  const g = await geometry(page);
  const panel = await page.$eval('#explanation', (box) => box.getBoundingClientRect().toJSON());
  assert.ok(panel.left >= g.frame.right && panel.top < g.frame.bottom, JSON.stringify({ panel, frame: g.frame }));
  assert.ok(panel.bottom <= g.frame.bottom + 1 && panel.right <= g.viewport.width, JSON.stringify({ panel, g }));
  // Nothing read aloud until asked.
  assert.deepEqual(await page.evaluate(() => window.spoken), []);
  await page.context().close();
});

test('read aloud on request, in the French voice, remembered; said when there is no French voice', async () => {
  const page = await openWithSpeech();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'false');
  await page.click('#speak');
  assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'true');
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  // The first check, then the prompt: the equation, the explanation and "a = ?" spoken in French.
  await page.waitForFunction(() => window.spoken.some((said) => said.text === 'a = ?'), null, { timeout });
  const spoken = await page.evaluate(() => window.spoken);
  assert.ok(spoken.some((said) => /^a C\d*H\d+ \+ b O2 -> c CO2 \+ d H2O$/.test(said.text)), JSON.stringify(spoken));
  assert.ok(spoken.some((said) => said.text.startsWith('Carbone : à gauche a x')), JSON.stringify(spoken));
  assert.ok(spoken.every((said) => said.lang === 'fr-FR'));
  // Remembered at the next visit.
  await page.reload();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'true');
  await page.context().close();

  const mute = await openWithSpeech({ voices: [{ name: 'English', lang: 'en-US' }] });
  await waitForRow(mute, 23, /Appuyez sur une touche/);
  await mute.click('#speak');
  await mute.waitForFunction(() => /pas de voix française/.test(document.getElementById('speech-said').textContent), null, { timeout });
  assert.deepEqual(await mute.evaluate(() => window.spoken), []);
  await mute.context().close();
});

test('"BRAVO !" is heard before its prompt', async () => {
  const page = await openWithSpeech();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  const right = await coefficientsOnScreen(page);
  for (const letter of ['a', 'c', 'd', 'b']) await typeLine(page, String(right[letter]));
  await page.waitForFunction(() => /BRAVO/.test(document.getElementById('announce').textContent), null, { timeout });
  const heard = await page.textContent('#announce');
  assert.ok(heard.indexOf('BRAVO !') < heard.indexOf('Appuyez sur une touche'), heard);
  assert.match(heard, /Tout est juste/);
  await page.context().close();
});

test('a class test: ?explications=0 shows no panel and explains nothing; another value starts nothing', async () => {
  const page = await openWithSpeech({ query: '?explications=0' });
  await waitForRow(page, 23, /Appuyez sur une touche/);
  assert.equal(await page.isVisible('#explanation'), false);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  assert.ok(!(await page.textContent('#announce')).includes('Carbone'));
  assert.ok(!(await page.textContent('#explanation')).includes('Carbone'));
  await page.context().close();

  const on = await openWithSpeech({ query: '?explications=1' });
  await waitForRow(on, 23, /Appuyez sur une touche/);
  assert.equal(await on.isVisible('#explanation'), true);
  await on.context().close();

  const wrong = await openWithSpeech({ query: '?explications=oui' });
  await wrong.waitForSelector('#status.failed', { timeout });
  assert.match(await wrong.textContent('#status'), /« explications=oui » \(explications vaut 1, ou 0 pour une évaluation\)/);
  await wrong.context().close();
});

test('read as a screen reader reads: what the screen means first, the raw rows one step away', async () => {
  const page = await openWithSpeech();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= \?/);
  await page.waitForFunction(() => /a = \?/.test(document.getElementById('screen-meaning').textContent), null, { timeout });
  const tree = await page.locator('#text').ariaSnapshot();
  assert.match(tree, /a = \?/);
  assert.match(tree, /Les 25 lignes de l'écran, telles quelles/);
  assert.doesNotMatch(tree, /Nota:/, 'the raw rows stay folded');
  // Asked for, they are there.
  await page.click('#show-text');
  assert.match(await page.locator('#text').ariaSnapshot(), /Nota:/);
  await page.context().close();
});
