// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side of the page: the address's ?serie=, ?niveau= and ?eleve= given to the
// program, and the "Bilan" panel: its table and totals, its download against the native filter's
// --bilan file for the same keys, print, the tab's sessionStorage, "Effacer", and axe-core.
// Usage: node bilan_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import AxeBuilder from '@axe-core/playwright';
import { buildFolder, coefficientsOnScreen, newContext, openPage, rows, serveSite, solveEquation, timeout,
         waitForRow } from './page_support.mjs';

// The native program of the default build, beside the web build, when it was built.
const native = join(buildFolder, '..', 'default', 'combustion');
const pupil = 'Léa Martin';
const address = `?serie=42&niveau=2&eleve=${encodeURIComponent(pupil)}`;

const served = serveSite();
let work;

before(() => {
  work = mkdtempSync(join(tmpdir(), 'combustion-bilan-'));
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

// The record's rows as fields, without the byte-order mark and the header.
function csvRows(text) {
  assert.ok(text.startsWith('\uFEFFdebut;version;interface;serie;niveau;eleve;equation;'), text.slice(0, 80));
  return text.split('\r\n').slice(1, -1).map((line) => line.split(';'));
}

// Plays `count` equations by the keyboard, each key also written down as the byte the filter
// reads for it; returns the compounds the drill's meaning named, in order.
async function play(page, count, keys) {
  const press = async (key) => {
    keys.push(key === 'Enter' ? '\r' : key === 'Space' ? ' ' : key);
    await page.keyboard.press(key);
  };
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await press('x');
  const compounds = [];
  for (let equation = 1; equation <= count; ++equation) {
    await waitForRow(page, 1, new RegExp(`^ {30}${equation} `));
    await waitForRow(page, 14, /^[abcd]= ?\?/);
    const line = await page.textContent('#screen-meaning p:first-child');
    compounds.push(/ (C\d*H\d+) /.exec(line)[1]);
    await solveEquation(page, press);
    if (equation === 2) await checkPanelAfterTwo(page);
    if (equation < count) await press('Space');
  }
  return compounds;
}

async function checkPanelAfterTwo(page) {
  await page.waitForFunction(() => /;2;[^\r]*;oui\r\n$/.test(JSON.parse(sessionStorage.getItem('combustion.bilan')).current), null, { timeout });
  await page.click('#show-record');
  assert.equal(await page.getAttribute('#show-record', 'aria-pressed'), 'true');
  assert.equal(await page.isVisible('#record'), true);
  const table = await page.$$eval('#record-rows tr', (trs) => trs.map((tr) => Array.from(tr.children, (td) => td.textContent)));
  assert.equal(table.length, 2);
  table.forEach((row, index) => {
    assert.match(row[0], /^\d\d\/\d\d\/20\d\d \d\d:\d\d$/, 'the French date');
    assert.equal(row[1], pupil, 'every row its pupil');
    assert.equal(row[2], String(index + 1));
    assert.match(row[3], /^C\d*H\d+$/);
    assert.match(row[4], /^\d+ ; \d+ ; \d+ ; \d+$/);
    assert.deepEqual(row.slice(5, 7), ['0 ; 0 ; 0 ; 0', '1']);
    assert.equal(row[8], 'oui');
  });
  const total = await page.$$eval('#record-totals th, #record-totals td', (cells) => cells.map((cell) => cell.textContent));
  assert.equal(total[0], 'Total');
  assert.deepEqual(total.slice(1, 3), ['0 ; 0 ; 0 ; 0', '2'], 'the refusals per coefficient and the attempts added up');
  assert.equal(total.at(-1), '2 sur 2');
  assert.match(await page.textContent('#record-summary'), /^2 équations résolues sur 2, 0 valeur refusée/);
  assert.match(await page.textContent('#record-about'), /Élève : Léa Martin, série 42, niveau 2/);
  // The panel stands under the screen, never on it.
  const screen = await page.locator('#frame').boundingBox();
  const panel = await page.locator('#record').boundingBox();
  assert.ok(panel.y >= screen.y + screen.height, JSON.stringify({ screen, panel }));
  await page.click('#show-record');
  assert.equal(await page.isVisible('#record'), false);
  await page.evaluate(() => document.getElementById('console').focus());
}

test('ten equations of ?serie=42&niveau=2: the panel after two, the download equal to the filter\'s --bilan file, the same compounds', async () => {
  const page = await openPage(await newContext(served.browser, { acceptDownloads: true }), served.server.url + address);
  const keys = [];
  const compounds = await play(page, 10, keys);
  assert.equal(compounds.length, 10);
  for (const compound of compounds) {
    const [, x] = /^C(\d*)H/.exec(compound);
    assert.ok(Number(x || 1) <= 10, `level 2 draws up to ten carbon atoms: ${compounds}`);
  }

  await page.click('#show-record');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record-download')]);
  assert.equal(download.suggestedFilename(), 'bilan.csv');
  const downloaded = readFileSync(await download.path());
  assert.ok(downloaded.subarray(0, 3).equals(Buffer.from([0xEF, 0xBB, 0xBF])), 'UTF-8 with its byte-order mark');
  const pageRows = csvRows(downloaded.toString('utf8'));
  assert.deepEqual(pageRows.map((row) => row[7]), compounds);
  assert.deepEqual([...new Set(pageRows.map((row) => row.slice(1, 6).join(';')))], [`1.0.0;page;42;2;${pupil}`]);
  assert.deepEqual(pageRows.map((row) => row.at(-1)), Array(10).fill('oui'));

  if (!existsSync(native)) {
    console.log(`# ${native} is not built: the download is checked against the page's own compounds only`);
  } else {
    // The same keys to the filter, with the same options: the same file but for the times and the front end.
    const file = join(work, 'bilan.csv');
    const run = spawnSync(native, ['--serie', '42', '--niveau', '2', '--eleve', pupil, '--bilan', file], { input: keys.join('') });
    assert.equal(run.status, 0, run.stderr.toString());
    const nativeRows = csvRows(readFileSync(file, 'utf8'));
    const comparable = (row) => [row[1], ...row.slice(3, 19), row[20]];
    assert.deepEqual(pageRows.map(comparable), nativeRows.map(comparable));
    assert.deepEqual(nativeRows.map((row) => row[2]), Array(10).fill('filtre'));
    const version = readFileSync(file);
    assert.ok(version.subarray(0, 3).equals(downloaded.subarray(0, 3)));
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the record outlives a reload and prints alone; Effacer asks first; axe finds nothing with the panel open, on a phone too', async () => {
  for (const options of [{ viewport: { width: 1366, height: 768 } }, { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } }]) {
    const page = await openPage(await newContext(served.browser, options), served.server.url + address);
    const tap = options.hasTouch ? (key) => page.tap(`#keypad button[data-key="${key === 'Enter' ? 'Enter' : key}"]`)
                                 : (key) => page.keyboard.press(key);
    await waitForRow(page, 23, /Appuyez sur une touche/);
    await page.keyboard.press('x');
    await waitForRow(page, 14, /^[abcd]= ?\?/);
    await solveEquation(page, tap);
    await page.reload();
    await waitForRow(page, 23, /Appuyez sur une touche/);
    await page.click('#show-record');
    assert.equal(await page.locator('#record-rows tr').count(), 1, 'the first session, kept through the reload');
    // A second session in the same tab adds its rows after the first's.
    await page.focus('#console');
    await page.keyboard.press('x');
    await waitForRow(page, 14, /^[abcd]= ?\?/);
    await page.waitForFunction(() => document.querySelectorAll('#record-rows tr').length === 2, null, { timeout });
    assert.equal(await page.textContent('#record-rows tr:last-child td:last-child'), 'en cours');

    const results = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`), []);
    assert.equal(await page.$$eval('#record th[scope="col"]', (ths) => ths.length), 9);
    assert.equal(await page.getAttribute('#record table', 'aria-labelledby'), 'record-caption');
    // The caption stands above the table's box, whole on a phone too.
    const caption = await page.locator('#record-caption').boundingBox();
    assert.ok(caption.x >= 0 && caption.x + caption.width <= options.viewport.width, JSON.stringify(caption));

    // Printed: the record alone, with the pupil, the series and the date.
    await page.emulateMedia({ media: 'print' });
    for (const hidden of ['#stage', '#side', 'header', 'footer', '#record-actions']) {
      assert.equal(await page.isVisible(hidden), false, hidden);
    }
    assert.equal(await page.isVisible('#record table'), true);
    assert.match(await page.textContent('#record-about'), /Léa Martin, série 42/);
    assert.equal(await page.isVisible('#record-date'), true);
    assert.match(await page.textContent('#record-date'), /^Imprimé le \d\d\/\d\d\/\d{4}/);
    await page.emulateMedia({ media: 'screen' });

    // Effacer: a refusal keeps everything; once accepted the earlier session is gone and the
    // equation on the screen stays.
    page.once('dialog', (dialog) => dialog.dismiss());
    await page.click('#record-clear');
    assert.equal(await page.locator('#record-rows tr').count(), 2);
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#record-clear');
    assert.equal(await page.locator('#record-rows tr').count(), 1);
    assert.equal(await page.textContent('#record-rows tr th'), '1');
    await page.reload();
    await waitForRow(page, 23, /Appuyez sur une touche/);
    await page.click('#show-record');
    assert.equal(await page.locator('#record-rows tr').count(), 1, 'the unfinished equation of the cleared session');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
  // A new tab keeps nothing.
  const fresh = await openPage(await newContext(served.browser), served.server.url);
  await waitForRow(fresh, 23, /Appuyez sur une touche/);
  assert.equal(await fresh.evaluate(() => sessionStorage.getItem('combustion.bilan')), JSON.stringify({ earlier: '', current: '', skip: 0, values: {} }));
  await fresh.context().close();
});

test('an address the program would refuse: a French message, and the program does not start', async () => {
  for (const [query, said] of [['?serie=0', /« serie=0 » \(la série est un nombre de 1 à 65535\)/],
                               ['?serie=42&niveau=4', /« niveau=4 » \(le niveau est 1, 2 ou 3\)/],
                               ['?serie=abc&niveau=x', /« serie=abc » .* et « niveau=x »/]]) {
    const page = await openPage(await newContext(served.browser), served.server.url + query);
    await page.waitForFunction(() => document.getElementById('status').classList.contains('failed'), null, { timeout });
    const text = await page.textContent('#status');
    assert.match(text, said, query);
    assert.match(text, /Corrigez l'adresse/);
    assert.deepEqual((await rows(page)).filter((row) => row !== ''), []);
    await page.context().close();
  }
});

// The equation on the screen: its right coefficients nowhere (panel, print, download) until it
// is solved, the pupil's own values and the refusals per coefficient instead. Then a second
// pupil in the same tab: each row keeps its own name, on the screen and on paper.
test('the panel never gives the answer away; two pupils in one tab keep their names; a print looked at', async () => {
  const context = await newContext(served.browser, { acceptDownloads: true, viewport: { width: 1024, height: 900 } });
  const page = await openPage(context, served.server.url + '?serie=7&eleve=L%C3%A9a');
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^a= ?\?/);
  const right = await coefficientsOnScreen(page);
  // A wrong a, then the panel, mid-attempt.
  const wrongA = String(right.a + 1);
  for (const digit of wrongA) await page.keyboard.press(digit);
  await page.keyboard.press('Enter');
  await waitForRow(page, 14, /^c= ?\?/);
  await page.click('#show-record');
  await page.waitForFunction((a) => document.querySelector('#record-rows tr td:nth-child(5)')?.textContent === a + ' ; – ; – ; –',
                             wrongA, { timeout });
  const rowText = () => page.$$eval('#record-rows tr td, #record-rows tr th', (cells) => cells.map((cell) => cell.textContent));
  let cells = await rowText();
  assert.equal(cells.at(-1), 'en cours');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record-download')]);
  const unfinished = csvRows(readFileSync(await download.path(), 'utf8'))[0];
  assert.deepEqual(unfinished.slice(10, 14), ['', '', '', ''], 'the download keeps the right coefficients to itself');
  assert.equal(unfinished.at(-1), 'non');
  await page.emulateMedia({ media: 'print' });
  assert.equal((await page.textContent('#record')).includes(`${right.a} ; ${right.b} ; ${right.c} ; ${right.d}`), false);
  await page.emulateMedia({ media: 'screen' });
  // The rest of this attempt: c, d and b right; a is asked again, and refused once.
  await page.focus('#console');
  await solveEquation(page, (key) => page.keyboard.press(key));
  await page.waitForFunction(() => document.querySelector('#record-rows tr td:last-child')?.textContent === 'oui', null, { timeout });
  cells = await rowText();
  assert.equal(cells[4], `${right.a} ; ${right.b} ; ${right.c} ; ${right.d}`, 'once solved, the values are the right ones');
  assert.equal(cells[5], '1 ; 0 ; 0 ; 0', 'the refusals per coefficient');

  // The same tab, another pupil.
  await page.goto(served.server.url + '?serie=7&eleve=Tom');
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.keyboard.press('x');
  await waitForRow(page, 14, /^[abcd]= ?\?/);
  await solveEquation(page, (key) => page.keyboard.press(key));
  await page.click('#show-record');
  await page.waitForFunction(() => document.querySelectorAll('#record-rows tr').length === 2 &&
                             document.querySelector('#record-rows tr:last-child td:last-child').textContent === 'oui', null, { timeout });
  const names = await page.$$eval('#record-rows tr td:nth-child(2)', (tds) => tds.map((td) => td.textContent));
  assert.deepEqual(names, ['Léa', 'Tom']);
  await page.emulateMedia({ media: 'print' });
  assert.match(await page.textContent('#record-about'), /^Élèves : Léa, Tom, série 7, niveau 3\.$/);
  await page.screenshot({ path: join(work, 'print.png'), fullPage: true });
  if (process.env.COMBUSTION_KEEP_PRINT) spawnSync('cp', [join(work, 'print.png'), process.env.COMBUSTION_KEEP_PRINT]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('stored rows that are not rows are dropped with a note; a name of more than 100 characters in the address is refused', async () => {
  const page = await openPage(await newContext(served.browser), served.server.url + '?eleve=Zo%C3%A9');
  await waitForRow(page, 23, /Appuyez sur une touche/);
  const good = '2027-01-05 08:05:09;1.0.0;page;;3;Zoé;1;CH4;1;4;1;2;1;2;0;0;0;0;1;9;oui\r\n';
  await page.evaluate((row) => sessionStorage.setItem('combustion.bilan', JSON.stringify({
    earlier: '\r\n'.repeat(500000) + row + 'pas;une;ligne\r\n' + row.replace(';oui', ';peut-être'), current: '', skip: 0,
    values: { x: 'pas un tableau' } })), good);
  await page.reload();
  await waitForRow(page, 23, /Appuyez sur une touche/);
  await page.click('#show-record');
  assert.equal(await page.locator('#record-rows tr').count(), 1);
  assert.match(await page.textContent('#record-dropped'), /^500002 lignes abîmées du bilan gardé dans cet onglet ont été écartées\.$/);
  assert.deepEqual(page.errors, []);
  await page.context().close();

  for (const [length, refused] of [[100, false], [101, true]]) {
    const name = 'é'.repeat(length);
    const named = await openPage(await newContext(served.browser), served.server.url + '?eleve=' + encodeURIComponent(name));
    if (refused) {
      await named.waitForFunction(() => document.getElementById('status').classList.contains('failed'), null, { timeout });
      assert.match(await named.textContent('#status'), /un nom d'élève de 101 caractères \(« eleve=… » : 100 au plus\)/);
    } else {
      await waitForRow(named, 23, /Appuyez sur une touche/);
    }
    await named.context().close();
  }
});
