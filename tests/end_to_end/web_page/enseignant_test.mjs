// SPDX-License-Identifier: GPL-3.0-or-later
// The page for preparing a session, enseignant.html: settings refused in French; the pupils' link,
// which opens the pupils' page, and its QR code read back by zbarimg; the worksheet's key against
// the record of the scripted filter (the native program, --serie and --niveau, answered right) and
// against the pupils' page; the same from file://; the learning platform's package made in the
// browser against ./scripts/scorm's (its packer on the build's platform folder) unzipped; the sheets printed on A4 (pdftotext, and
// pdftoppm's pictures beside the build for looking at); axe-core on a desktop and a phone; the
// page's Content-Security-Policy kept.
// Usage: node enseignant_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import AxeBuilder from '@axe-core/playwright';
import { buildFolder, newContext, openPage, rows, serveSite, site, solveEquation, timeout, waitForRow } from './page_support.mjs';

const top = new URL('../../..', import.meta.url).pathname;
// The scripted filter is the native program, which the test script builds first.
const filter = process.env.COMBUSTION_PROGRAM || join(top, 'build', 'default', 'combustion');
const served = serveSite();
let work;

before(() => {
  work = mkdtempSync(join(tmpdir(), 'combustion-enseignant-'));
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (result.error) throw result.error;
  return result;
}

async function openTeacherPage(url = served.server.url + 'enseignant.html', options = {}) {
  const context = await newContext(served.browser, options);
  return openPage(context, url, { base: served.server.url });
}

// The packer that ./scripts/scorm runs on the platform's folder.
const packer = join(top, 'packaging', 'scorm_package.py');
const platformSite = join(buildFolder, 'scorm-site');

// A zip's files as Python's zipfile reads them, each checked against its CRC: { name: base64 }.
function unzipped(path) {
  const script = 'import base64, json, sys, zipfile\n' +
    'z = zipfile.ZipFile(sys.argv[1])\n' +
    'assert z.testzip() is None\n' +
    'print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))\n';
  const result = run('python3', ['-c', script, path], { maxBuffer: 1 << 26 });
  assert.equal(result.status, 0, result.stderr);
  return JSON.parse(result.stdout);
}

// Fills the form (a field left out keeps what the page put there) and prepares.
async function prepare(page, { series, level, objective, explanations, site: address } = {}) {
  if (series !== undefined) await page.fill('#series', series);
  if (level !== undefined) await page.check(`input[name="level"][value="${level}"]`);
  if (objective !== undefined) await page.fill('#objective', objective);
  if (explanations !== undefined) await page.check(`input[name="explanations"][value="${explanations ? 1 : 0}"]`);
  if (address !== undefined) await page.fill('#site', address);
  await page.click('#prepare');
}

async function preparedKey(page) {
  await page.waitForFunction(() => !document.getElementById('print-worksheet').disabled, null, { timeout });
  return page.$$eval('#answer-key-equations li', (items) => items.map((item) => {
    const [a, b, c, d] = Array.from(item.querySelectorAll('strong'), (strong) => Number(strong.textContent));
    const compound = item.textContent.match(/^\s*\d+\s+(C\d*H\d+)/)[1];
    return { compound, a, b, c, d };
  }));
}

// What a pupil types to the filter to solve these equations, each at the first try: a key for the
// title and after each "BRAVO !", then the open coefficients in the order they are asked (a, c, d,
// b). The slots keep their values from one equation to the next: a carried value that is right is
// not asked again, and b is checked against the c in its slot with the d of the equation.
function filterInput(equations) {
  const slots = { a: null, b: null, c: null, d: null };
  const open = { a: true, b: true, c: true, d: true };
  let input = 'x';
  equations.forEach((right, index) => {
    for (;;) {
      for (const slot of ['a', 'c', 'd', 'b']) {
        if (!open[slot]) continue;
        input += `${right[slot]}\r`;
        slots[slot] = right[slot];
      }
      const expected = { a: right.a, b: slots.c + right.d / 2, c: right.c, d: right.d };
      for (const slot of ['a', 'b', 'c', 'd']) open[slot] = slots[slot] !== expected[slot];
      if (!Object.values(open).some(Boolean)) break;
    }
    if (index + 1 < equations.length) input += 'x';
  });
  return input;
}

// The filter's record of a session with the worksheet's answers: its compounds and coefficients.
function filterRecord(series, level, equations) {
  assert.ok(existsSync(filter), `${filter} is missing: build the default preset first (./scripts/test does)`);
  const record = join(work, `bilan-${series}-${level}.csv`);
  rmSync(record, { force: true });
  const result = run(filter, ['--serie', String(series), '--niveau', String(level), '--bilan', record],
                     { input: filterInput(equations) });
  assert.equal(result.status, 0, result.stderr);
  const lines = readFileSync(record, 'utf8').replace(/^\uFEFF/, '').trim().split('\r\n').map((line) => line.split(';'));
  const header = lines[0];
  const field = (line, name) => line[header.indexOf(name)];
  return lines.slice(1).map((line) => ({
    compound: field(line, 'compose'), a: Number(field(line, 'a')), b: Number(field(line, 'b')),
    c: Number(field(line, 'c')), d: Number(field(line, 'd')), solved: field(line, 'resolu'),
  }));
}

function assertClean(page) {
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.warnings, [], 'no console errors: the Content-Security-Policy is kept');
}

test('settings out of range are refused in French, field by field, and nothing is made', async () => {
  const page = await openTeacherPage();
  const cases = [
    { fill: { series: '' }, field: 'series', said: /^Choisissez une série, un nombre entier de 1 à 65535/ },
    { fill: { series: '0' }, field: 'series', said: /^« 0 » n'est pas une série : la série est un nombre entier de 1 à 65535\.$/ },
    { fill: { series: '65536' }, field: 'series', said: /^« 65536 » n'est pas une série/ },
    { fill: { series: '4,5' }, field: 'series', said: /^« 4,5 » n'est pas une série/ },
    { fill: { series: '42', objective: '0' }, field: 'objective', said: /^« 0 » ne convient pas : l'objectif est un nombre entier d'équations de 1 à 100\.$/ },
    { fill: { series: '42', objective: '101' }, field: 'objective', said: /^« 101 » ne convient pas/ },
    { fill: { series: '42', objective: 'dix' }, field: 'objective', said: /^« dix » ne convient pas/ },
    { fill: { series: '42', objective: '5', site: 'ftp://college.example/' }, field: 'site',
      said: /^« ftp:\/\/college.example\/ » n'est pas une adresse de site : elle commence par https:\/\/ ou http:\/\//},
    { fill: { series: '42', objective: '5', site: 'college.example' }, field: 'site', said: /^« college.example » n'est pas une adresse de site/ },
  ];
  for (const c of cases) {
    await prepare(page, c.fill);
    assert.equal(await page.isVisible(`#${c.field}-error`), true, JSON.stringify(c.fill));
    assert.match(await page.textContent(`#${c.field}-error`), c.said);
    assert.equal(await page.getAttribute(`#${c.field}`, 'aria-invalid'), 'true');
    assert.equal(await page.evaluate(() => document.activeElement.id), c.field, 'the field is focused');
    assert.match(await page.textContent('#refused'), /^Un réglage ne convient pas : rien n'est préparé\./);
    assert.equal(await page.isVisible('#prepared'), false);
    await page.fill('#site', served.server.url);
  }
  // Two at once, then right: the messages go.
  await prepare(page, { series: '70000', objective: '0' });
  assert.match(await page.textContent('#refused'), /^2 réglages ne conviennent pas/);
  await prepare(page, { series: '42', objective: '5' });
  assert.equal(await page.isVisible('#prepared'), true);
  assert.equal(await page.isVisible('#refused'), false);
  assert.equal(await page.getAttribute('#series', 'aria-invalid'), null);
  // A change to the settings takes away what they made.
  await page.fill('#objective', '6');
  assert.equal(await page.isVisible('#prepared'), false);
  assertClean(page);
  await page.context().close();
});

test('the pupils\' link opens their page with the settings; its QR code reads back as the link', async () => {
  const page = await openTeacherPage();
  assert.equal(await page.inputValue('#site'), served.server.url, 'the site is this page\'s folder');
  await prepare(page, { series: '42', level: 2, explanations: false });
  const link = `${served.server.url}?serie=42&niveau=2&explications=0`;
  assert.equal(await page.textContent('#link'), link);
  assert.equal(await page.textContent('#sheet-link'), link);
  for (const [box, name] of [['#qr-screen svg', 'screen'], ['#qr-sheet svg', 'sheet']]) {
    const picture = join(work, `qr-${name}.png`);
    await page.locator(box).screenshot({ path: picture });
    const read = run('zbarimg', ['--quiet', '--raw', picture]);
    assert.equal(read.status, 0, read.stderr);
    assert.equal(read.stdout.trim(), link, name);
  }
  // Another address for the site: a folder gets its slash, a page is kept.
  await prepare(page, { explanations: true, site: 'https://college.example/sciences/combustion' });
  assert.equal(await page.textContent('#link'), 'https://college.example/sciences/combustion/?serie=42&niveau=2');
  await prepare(page, { site: 'https://college.example/combustion/index.html#x' });
  assert.equal(await page.textContent('#link'), 'https://college.example/combustion/index.html?serie=42&niveau=2');
  await prepare(page, { site: served.server.url });
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('copied').textContent !== '', null, { timeout });
  assert.equal(await page.textContent('#copied'), 'Le lien est copié.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${served.server.url}?serie=42&niveau=2`);
  // The pupils' page takes the link's settings: the class test's has no explanations.
  for (const explanations of [true, false]) {
    await prepare(page, { explanations });
    const pupils = await page.context().newPage();
    await pupils.goto(await page.getAttribute('#link', 'href'));
    await waitForRow(pupils, 23, /Appuyez sur une touche/);
    await pupils.focus('#console');
    await pupils.keyboard.press('x');
    await waitForRow(pupils, 14, /^a= \?/);
    assert.equal(await pupils.isVisible('#explanation'), explanations, `explanations ${explanations}`);
    await pupils.close();
  }
  assertClean(page);
  await page.context().close();
});

test('the worksheet\'s key is what the filter and the pupils\' page give for the series and the level', async () => {
  const page = await openTeacherPage();
  const cases = [{ series: 42, level: 2, count: 5 }, { series: 1, level: 1, count: 4 }, { series: 65535, level: 3, count: 30 }];
  for (const c of cases) {
    await prepare(page, { series: String(c.series), level: c.level, objective: String(c.count) });
    const key = await preparedKey(page);
    assert.equal(key.length, c.count);
    assert.equal(await page.locator('#worksheet-equations li').count(), c.count);
    assert.equal(await page.locator('#worksheet-equations strong').count(), 0, 'the worksheet shows no answer');
    const record = filterRecord(c.series, c.level, key);
    assert.deepEqual(record.map(({ compound, a, b, c: cc, d }) => ({ compound, a, b, c: cc, d })), key, JSON.stringify(c));
    assert.ok(record.every((row) => row.solved === 'oui'), 'every equation solved, none left on the screen');
  }
  // The pupils' page, given the link of the first case, shows the same first three equations.
  await prepare(page, { series: '42', level: 2, objective: '3' });
  const key = await preparedKey(page);
  const pupils = await page.context().newPage();
  await pupils.goto(await page.getAttribute('#link', 'href'));
  await pupils.focus('#console');
  await waitForRow(pupils, 23, /Appuyez sur une touche/);
  await pupils.keyboard.press('x');
  for (const [index, equation] of key.entries()) {
    await waitForRow(pupils, 1, new RegExp(`^ {29} ${index + 1} `));
    const screen = await rows(pupils);
    const x = parseInt(screen[10].slice(2, 6), 10);
    const y = parseInt(screen[10].slice(6, 10), 10);
    assert.equal(x === 1 ? `CH${y}` : `C${x}H${y}`, equation.compound);
    await solveEquation(pupils, (name) => pupils.keyboard.press(name));
    await pupils.keyboard.press('x');
  }
  assertClean(page);
  await page.context().close();
});

test('opened as a file, the page draws the same worksheet, and the link once it is given the site\'s address', async () => {
  const served_ = await openTeacherPage();
  await prepare(served_, { series: '321', level: 3, objective: '8' });
  const expected = await preparedKey(served_);
  await served_.context().close();
  const page = await openTeacherPage(pathToFileURL(join(site, 'enseignant.html')).href);
  assert.equal(await page.inputValue('#site'), '');
  await prepare(page, { series: '321', level: 3, objective: '8' });
  assert.deepEqual(await preparedKey(page), expected);
  assert.equal(await page.isVisible('#no-link'), true, 'no site, no link');
  assert.equal(await page.isVisible('#link'), false);
  assert.equal(await page.isVisible('#sheet'), false);
  assert.equal(await page.isEnabled('#print-sheet'), false);
  await prepare(page, { site: 'https://college.example/combustion/' });
  assert.deepEqual(await preparedKey(page), expected);
  assert.equal(await page.textContent('#link'), 'https://college.example/combustion/?serie=321&niveau=3');
  assert.equal(await page.isVisible('#no-link'), false);
  assertClean(page);
  await page.context().close();
});

test('the package for the learning platform, made in the browser, holds what ./scripts/scorm makes for the settings', async () => {
  const page = await openTeacherPage();
  const cases = [
    { fill: { series: '42', level: 2, objective: '5' }, settings: 'objectif=5;serie=42;niveau=2',
      name: 'combustion-scorm12-serie42-niveau2-objectif5.zip' },
    { fill: { series: '65535', level: 1, objective: '100', explanations: false }, settings: 'objectif=100;serie=65535;niveau=1;explications=0',
      name: 'combustion-scorm12-serie65535-niveau1-objectif100-sans-explications.zip' },
  ];
  for (const c of cases) {
    await prepare(page, c.fill);
    assert.equal(await page.textContent('#launch-data'), c.settings);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-scorm')]);
    assert.equal(download.suggestedFilename(), c.name);
    const made = join(work, c.name);
    await download.saveAs(made);
    const expected = join(work, `expected-${c.name}`);
    const packed = run('python3', [packer, platformSite, expected, c.settings]);
    assert.equal(packed.status, 0, packed.stderr);
    const got = unzipped(made);
    const want = unzipped(expected);
    assert.deepEqual(Object.keys(got), Object.keys(want), 'the same files in the same order');
    for (const name of Object.keys(want)) assert.ok(got[name] === want[name], `${name}: the same bytes`);
    assert.match(Buffer.from(got['imsmanifest.xml'], 'base64').toString(), new RegExp(`<adlcp:datafromlms>${c.settings}</adlcp:datafromlms>`));
    assert.equal(await page.textContent('#scorm-said'), `Le paquet ${c.name} est téléchargé.`);
  }
  // The site's own package is the packer's with the default settings, byte for byte.
  const defaults = join(work, 'defaults.zip');
  assert.equal(run('python3', [packer, platformSite, defaults]).status, 0);
  assert.ok(readFileSync(defaults).equals(readFileSync(join(site, 'combustion-scorm12.zip'))));
  assertClean(page);
  await page.context().close();

  // Opened as a file, the page cannot read the package it starts from, and says so.
  const fromFile = await openTeacherPage(pathToFileURL(join(site, 'enseignant.html')).href);
  await prepare(fromFile, { series: '42', site: 'https://college.example/combustion/' });
  await fromFile.click('#download-scorm');
  await fromFile.waitForFunction(() => /pas pu/.test(document.getElementById('scorm-said').textContent), null, { timeout });
  assert.match(await fromFile.textContent('#scorm-said'), /^Le paquet n'a pas pu être fait : ouverte comme fichier, cette page ne peut pas lire le paquet de départ/);
  await fromFile.context().close();
});

// The printed pages: their sizes, their text, and pictures of them beside the build.
async function printed(page, button, name) {
  await page.evaluate(() => { window.print = () => {}; });
  await page.click(button);
  await page.emulateMedia({ media: 'print' });
  const pdf = join(work, `${name}.pdf`);
  writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  await page.emulateMedia({ media: 'screen' });
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  const boxes = [...readFileSync(pdf, 'latin1').matchAll(/\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/g)].map((m) => [Math.round(m[1]), Math.round(m[2])]);
  const pages = [];
  for (let n = 1; n <= boxes.length; ++n) {
    const text = run('pdftotext', ['-f', String(n), '-l', String(n), '-layout', pdf, '-']);
    assert.equal(text.status, 0, text.stderr);
    pages.push(text.stdout);
  }
  const pictures = join(buildFolder, 'enseignant-prints');
  mkdirSync(pictures, { recursive: true });
  const drawn = run('pdftoppm', ['-png', '-r', '60', pdf, join(pictures, name)]);
  assert.equal(drawn.status, 0, drawn.stderr);
  return { boxes, pages };
}

test('the sheets print on A4: the pupils\' sheet on one page, the worksheet then its key on a page of its own', async () => {
  const page = await openTeacherPage();
  await prepare(page, { series: '42', level: 2, objective: '5' });
  const key = await preparedKey(page);
  const sheet = await printed(page, '#print-sheet', 'fiche');
  assert.deepEqual(sheet.boxes, [[595, 842]], 'one A4 page, upright');
  const link = `${served.server.url}?serie=42&niveau=2`;
  assert.ok(sheet.pages[0].includes(link), sheet.pages[0]);
  assert.match(sheet.pages[0], /Série 42, niveau 2/);
  assert.match(sheet.pages[0], /5 équations/);
  assert.doesNotMatch(sheet.pages[0], /Préparer|Corrigé|Nom :/, 'only the sheet');
  // The QR code on paper reads back too.
  const picture = run('pdftoppm', ['-png', '-r', '150', '-singlefile', join(work, 'fiche.pdf'), join(work, 'fiche')]);
  assert.equal(picture.status, 0, picture.stderr);
  assert.equal(run('zbarimg', ['--quiet', '--raw', join(work, 'fiche.png')]).stdout.trim(), link);

  const worksheet = await printed(page, '#print-worksheet', 'feuille');
  assert.deepEqual(worksheet.boxes, [[595, 842], [595, 842]], 'two A4 pages');
  assert.match(worksheet.pages[0], /Nom :/);
  assert.doesNotMatch(worksheet.pages[0], /Corrigé/);
  assert.match(worksheet.pages[1], /^\s*Corrigé/);
  key.forEach((equation) => {
    const [carbon, hydrogen] = equation.compound.slice(1).split('H');
    assert.match(worksheet.pages[0], new RegExp(`C${carbon}\\s*H${hydrogen}`));
    assert.match(worksheet.pages[1], new RegExp(`${equation.a}\\s+C${carbon}\\s*H${hydrogen}\\s*\\+\\s*${equation.b}\\s+O`));
  });
  assert.equal(await page.evaluate(() => document.body.dataset.print), undefined, 'the page back as it was');
  // A long worksheet goes on over pages, and its key starts a page.
  await prepare(page, { objective: '40' });
  await preparedKey(page);
  const long = await printed(page, '#print-worksheet', 'feuille-longue');
  const keyStart = long.pages.findIndex((text) => /^\s*Corrigé/.test(text));
  assert.ok(keyStart >= 2, `the worksheet takes ${keyStart} pages`);
  assert.ok(long.boxes.every(([w, h]) => w === 595 && h === 842));
  assertClean(page);
  await page.context().close();
});

test('axe-core finds nothing on a desktop and a phone, before and after preparing', async () => {
  for (const options of [{}, { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]) {
    const page = await openTeacherPage(undefined, options);
    const violations = async () => (await new AxeBuilder({ page }).analyze()).violations.map((violation) =>
      `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(' ')).join(', ')})`);
    assert.deepEqual(await violations(), [], 'the form');
    await prepare(page, { series: '0' });
    assert.deepEqual(await violations(), [], 'a refusal');
    await prepare(page, { series: '42' });
    await preparedKey(page);
    assert.deepEqual(await violations(), [], 'what was made');
    if (options.isMobile) {
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 390, `no sideways scroll on a phone (${width})`);
    }
    assertClean(page);
    await page.context().close();
  }
});
