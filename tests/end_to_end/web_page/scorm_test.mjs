// SPDX-License-Identifier: GPL-3.0-or-later
// The package for a learning platform, in Debian's chromium: scorm-again's SCORM 1.2 API stands
// for the platform in a parent page (scorm/platform.html) that frames the course, either the page's
// link to the platform alone (scorm/course.html, driven from here as the page will drive it) or
// the unzipped package's own page. Then the zip itself and its manifest.
// Usage: node scorm_test.mjs PLATFORM_SITE_FOLDER (the build's scorm-site)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from './static_server.mjs';

const [site] = process.argv.slice(2);
const here = fileURLToPath(new URL('.', import.meta.url));
const top = join(here, '..', '..', '..');
const packager = join(top, 'packaging', 'scorm_package.py');
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
const timeout = 15000;

let work;
let zip;
let launchData;
let server;
let browser;

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.error) throw result.error;
  return result;
}

function pack(folder, output, ...settings) {
  return run('python3', [packager, folder, output, ...settings]);
}

function zipNames(file) {
  const listed = run('python3', ['-c', 'import sys, zipfile; print("\\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))', file]);
  assert.equal(listed.status, 0, listed.stderr);
  return listed.stdout.trim().split('\n');
}

function xpath(file, expression) {
  const result = run('xmllint', ['--xpath', expression, file]);
  assert.equal(result.status, 0, `${expression}: ${result.stderr}`);
  return result.stdout.trim();
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'combustion-scorm-'));
  // The site as it may grow: files for offline use that stay out of the package, a subfolder.
  cpSync(site, join(work, 'site'), { recursive: true });
  for (const name of ['sw.js', 'service-worker-v2.js', 'combustion.webmanifest', 'manifest.json']) {
    writeFileSync(join(work, 'site', name), '{}\n');
  }
  mkdirSync(join(work, 'site', 'icons'));
  writeFileSync(join(work, 'site', 'icons', 'icon-192.png'), 'png');
  zip = join(work, 'combustion-scorm12.zip');
  const made = pack(join(work, 'site'), zip);
  assert.equal(made.status, 0, made.stderr);
  const unzipped = run('python3', ['-m', 'zipfile', '-e', zip, join(work, 'package')]);
  assert.equal(unzipped.status, 0, unzipped.stderr);
  launchData = xpath(join(work, 'package', 'imsmanifest.xml'), "string(//*[local-name()='datafromlms'])");

  server = await startServer({
    '/': join(here, 'scorm'),
    '/scorm-again/': join(here, 'node_modules', 'scorm-again', 'dist'),
    '/module/': join(top, 'src', 'console', 'platform', 'web', 'page'),
    '/package/': join(work, 'package'),
  });
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({ executablePath, args });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function openPlatform() {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(server.url + 'platform.html');
  return page;
}

// A new launch of `url` in the platform, the API loaded with `cmi`: the framed course.
async function launch(page, cmi, settings = {}, url = '/course.html') {
  await page.evaluate(([u, c, s]) => window.launch(u, c, s), [url, cmi, settings]);
  return page.frame({ url: new RegExp(url.replace(/[.?]/g, '\\$&') + '$') });
}

function calls(page) {
  return page.evaluate(() => window.calls);
}

// What the course did since call number `from`: the values it set, and the calls by name.
async function since(page, from) {
  const made = (await calls(page)).slice(from);
  for (const call of made) assert.equal(call.error, '0', `${call.name}(${call.args}) gave error ${call.error}`);
  const values = {};
  for (const call of made) if (call.name === 'LMSSetValue') values[call.args[0]] = call.args[1];
  return { values, names: made.map((call) => call.name), count: made.length };
}

// The step's values set, then one commit, the last call.
async function step(page, from, action) {
  await action();
  const made = await since(page, from);
  assert.deepEqual(made.names.filter((name) => name === 'LMSCommit' || name === 'LMSFinish'), ['LMSCommit']);
  assert.equal(made.names.at(-1), 'LMSCommit');
  return made;
}

function interaction(index, id, response, result, latency) {
  const prefix = `cmi.interactions.${index}.`;
  return {
    [prefix + 'id']: id, [prefix + 'type']: 'fill-in', [prefix + 'student_response']: response,
    [prefix + 'result']: result, [prefix + 'latency']: latency,
  };
}

function progress(score, solved, exit) {
  return {
    'cmi.core.score.raw': String(score), 'cmi.core.score.min': '0', 'cmi.core.score.max': '100',
    'cmi.suspend_data': `resolues=${solved}`, 'cmi.core.exit': exit,
  };
}

function statusText(frame) {
  return frame.evaluate(() => document.getElementById('scorm-status')?.textContent ?? null);
}

async function countOf(page, name) {
  return (await calls(page)).filter((call) => call.name === name).length;
}

// The course's frame taken away, as when the pupil leaves the activity.
async function leave(page) {
  await page.evaluate(() => { document.getElementById('course').src = 'about:blank'; });
  await page.waitForFunction(() => document.getElementById('course').contentWindow.location.href === 'about:blank', null, { timeout });
}

test('the package: a manifest xmllint accepts, one SCO listing every file of the zip, nothing for offline use', () => {
  const manifest = join(work, 'package', 'imsmanifest.xml');
  const checked = run('xmllint', ['--noout', manifest]);
  assert.equal(checked.status, 0, checked.stderr);
  assert.equal(xpath(manifest, 'namespace-uri(/*)'), 'http://www.imsproject.org/xsd/imscp_rootv1p1p2');
  assert.equal(xpath(manifest, "string(//*[local-name()='schemaversion'])"), '1.2');
  assert.equal(xpath(manifest, "count(//*[local-name()='organization'])"), '1');
  assert.equal(xpath(manifest, "count(//*[local-name()='item'])"), '1');
  assert.equal(xpath(manifest, "count(//*[local-name()='resource'])"), '1');
  assert.equal(xpath(manifest, "string(//*[local-name()='organizations']/@default)"),
               xpath(manifest, "string(//*[local-name()='organization']/@identifier)"));
  assert.equal(xpath(manifest, "string(//*[local-name()='item']/@identifierref)"),
               xpath(manifest, "string(//*[local-name()='resource']/@identifier)"));
  assert.equal(xpath(manifest, "string(//*[local-name()='resource']/@*[local-name()='scormtype'])"), 'sco');
  assert.equal(xpath(manifest, "namespace-uri(//*[local-name()='resource']/@*[local-name()='scormtype'])"),
               'http://www.adlnet.org/xsd/adlcp_rootv1p2');
  assert.equal(xpath(manifest, "string(//*[local-name()='resource']/@href)"), 'index.html');
  assert.equal(launchData, 'objectif=5');

  const names = zipNames(zip);
  assert.deepEqual(names, [...names].sort());
  const listed = xpath(manifest, "//*[local-name()='file']/@href").split(/\s+/).map((attribute) => attribute.replace(/^href="|"$/g, ''));
  assert.deepEqual(listed, names.filter((name) => name !== 'imsmanifest.xml'));
  // The page's source archive goes with it into the platform, when the build made one.
  const source = readdirSync(site).filter((name) => /^combustion-.*-source\.tar\.gz$/.test(name));
  assert.deepEqual(names, [...source, 'combustion.js', 'combustion.wasm', 'icon-32.png',
                           'icons/icon-192.png', 'imsmanifest.xml', 'index.html'].sort());
  // Its page names no web app manifest, without which it registers no service worker.
  const index = readFileSync(join(work, 'package', 'index.html'), 'utf8');
  assert.doesNotMatch(index, /<link rel="manifest"|href="[^"]*\.webmanifest"/);
  assert.match(index, /if \(!document\.querySelector\('link\[rel="manifest"\]'\)/);

  // The same folder gives the same bytes, whatever its files' times.
  const later = new Date(Date.now() + 3600 * 1000);
  for (const name of ['index.html', 'combustion.js']) utimesSync(join(work, 'site', name), later, later);
  const again = join(work, 'again.zip');
  assert.equal(pack(join(work, 'site'), again).status, 0);
  assert.ok(readFileSync(again).equals(readFileSync(zip)), 'the zip is made the same way twice');
});

test("the package's settings: the teacher's go into the manifest, bad ones are refused and nothing is written", () => {
  const set = join(work, 'set.zip');
  assert.equal(pack(join(work, 'site'), set, 'objectif=8;serie=42;niveau=2').status, 0);
  const folder = join(work, 'set');
  assert.equal(run('python3', ['-m', 'zipfile', '-e', set, folder]).status, 0);
  assert.equal(xpath(join(folder, 'imsmanifest.xml'), "string(//*[local-name()='datafromlms'])"), 'objectif=8;serie=42;niveau=2');

  const cases = [
    ['objectif=0', /objectif is a whole number from 1 to 999/],
    ['serie=65536', /serie is a whole number from 1 to 65535/],
    ['niveau=deux', /niveau is a whole number from 1 to 3/],
    ['explications=2', /explications is a whole number from 0 to 1/],
    ['objectif=5;couleur=bleu', /unknown setting 'couleur=bleu'/],
  ];
  const refused = join(work, 'refused.zip');
  for (const [settings, message] of cases) {
    const result = pack(join(work, 'site'), refused, settings);
    assert.equal(result.status, 2, settings);
    assert.match(result.stderr, message);
    assert.equal(existsSync(refused), false, settings);
  }
  const missing = pack(join(work, 'nowhere'), refused);
  assert.equal(missing.status, 1);
  assert.match(missing.stderr, /has no index\.html/);
});

test("the link finds the platform in a parent frame or the opener, reads the teacher's settings, and says which it ignores", async () => {
  const page = await openPlatform();
  const cases = [
    { data: launchData, expected: { objective: 5, series: null, level: null, explanations: null }, notes: [] },
    { data: 'objectif=3;serie=42;niveau=2', expected: { objective: 3, series: 42, level: 2, explanations: null }, notes: [] },
    { data: '  Objectif = 8 ;  niveau=1 ; ', expected: { objective: 8, series: null, level: 1, explanations: null }, notes: [] },
    { data: 'serie=12&niveau=3', expected: { objective: 5, series: 12, level: 3, explanations: null }, notes: [] },
    { data: '', expected: { objective: 5, series: null, level: null, explanations: null }, notes: [] },
    { data: 'explications=0', expected: { objective: 5, series: null, level: null, explanations: 0 }, notes: [] },
    {
      data: 'objectif=0;serie=70000;niveau=deux;couleur=bleu;objectif=4;explications=oui',
      expected: { objective: 4, series: null, level: null, explanations: null },
      notes: [/« objectif=0 »/, /« serie=70000 »/, /« niveau=deux »/, /inconnu ignoré : « couleur=bleu »/, /« explications=oui »/],
    },
  ];
  for (const { data, expected, notes } of cases) {
    const frame = await launch(page, { launch_data: data, core: { student_name: '  Dupont, Marie ' } });
    const settings = await frame.evaluate(() => window.combustionScorm.start());
    assert.deepEqual(settings, { ...expected, pupil: 'Dupont, Marie', solvedBefore: 0, equationsBefore: 0, completed: false }, data);
    const text = await statusText(frame);
    if (notes.length === 0) assert.equal(text, null, data);
    for (const note of notes) assert.match(text, note, data);
  }

  // Data from an earlier launch that is not the drill's: the count starts again, and it is said.
  let frame = await launch(page, { launch_data: launchData, suspend_data: 'page=4' });
  assert.equal((await frame.evaluate(() => window.combustionScorm.start())).solvedBefore, 0);
  assert.match(await statusText(frame), /reprise .*illisibles/);

  // Two frames down, then from a window the platform opened.
  await launch(page, { launch_data: 'objectif=7' }, {}, 'about:blank');
  await page.evaluate(() => {
    const inner = document.getElementById('course').contentDocument.createElement('iframe');
    inner.src = '/course.html';
    document.getElementById('course').contentDocument.body.appendChild(inner);
  });
  await page.waitForFunction(() => document.getElementById('course').contentDocument.querySelector('iframe')
    ?.contentWindow.combustionScorm, null, { timeout });
  frame = page.frame({ url: /\/course\.html$/ });
  assert.equal((await frame.evaluate(() => window.combustionScorm.start())).objective, 7);
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.evaluate(() => window.open('/course.html'))]);
  await popup.waitForFunction(() => window.combustionScorm, null, { timeout });
  await page.evaluate(() => window.launch('/course.html', { launch_data: 'objectif=9' }));
  assert.equal((await popup.evaluate(() => window.combustionScorm.start())).objective, 9);
  await popup.close();

  // Without a platform: nothing, and nothing shown.
  const alone = await browser.newPage();
  await alone.goto(server.url + 'course.html');
  assert.equal(await alone.evaluate(() => {
    const started = window.combustionScorm.start();
    window.combustionScorm.equationDone({ number: 1, values: [1, 2, 3, 4], refused: false, seconds: 1 });
    window.combustionScorm.end();
    return started;
  }), null);
  assert.equal(await statusText(alone.mainFrame()), null);
  await alone.close();
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('two launches: an interaction, the score and a commit per equation, completed at the objective, a score that never drops', async () => {
  const page = await openPlatform();
  // The first launch: two equations solved, the third left on the screen when the program ends.
  let frame = await launch(page, { launch_data: launchData, core: { student_name: 'Dupont, Marie' } });
  let made = await step(page, 0, () => frame.evaluate(() => window.combustionScorm.start()));
  assert.equal(made.names[0], 'LMSInitialize');
  assert.deepEqual(made.values, { 'cmi.core.lesson_status': 'incomplete', 'cmi.suspend_data': 'resolues=0', 'cmi.core.exit': 'suspend' });
  const equations = [
    [{ number: 1, values: [2, 25, 16, 18], refused: false, seconds: 83.456 },
     { ...interaction(0, 'eq1', '2,25,16,18', 'correct', '0000:01:23.46'), ...progress(20, 1, 'suspend') }],
    [{ number: 2, values: [1, 3, 2, 2], refused: true, seconds: 3725.1 },
     { ...interaction(1, 'eq2', '1,3,2,2', 'wrong', '0001:02:05.10'), ...progress(40, 2, 'suspend') }],
  ];
  for (const [equation, expected] of equations) {
    const from = (await calls(page)).length;
    made = await step(page, from, () => frame.evaluate((e) => window.combustionScorm.equationDone(e), equation));
    assert.deepEqual(made.values, expected, `equation ${equation.number}`);
  }
  let from = (await calls(page)).length;
  await frame.evaluate(() => window.combustionScorm.end({ number: 3, values: [2, null, null, null], refused: false, seconds: 12, solved: false }));
  made = await since(page, from);
  assert.deepEqual(made.names.filter((name) => name !== 'LMSSetValue'), ['LMSCommit', 'LMSFinish']);
  assert.equal(made.names.at(-1), 'LMSFinish');
  const { 'cmi.core.session_time': sessionTime, ...values } = made.values;
  assert.match(sessionTime, /^\d{4}:\d{2}:\d{2}\.\d{2}$/);
  assert.deepEqual(values, { ...interaction(2, 'eq3', '2,,,', 'neutral', '0000:00:12.00'), ...progress(40, 2, 'suspend') });
  // Once only: neither a second end nor leaving the page calls the platform again.
  from = (await calls(page)).length;
  await frame.evaluate(() => window.combustionScorm.end());
  await leave(page);
  assert.equal((await calls(page)).length, from);
  let kept = await page.evaluate(() => window.kept());
  assert.equal(kept.core.lesson_status, 'incomplete');
  assert.equal(kept.core.score.raw, '40');
  assert.equal(kept.suspend_data, 'resolues=2');

  // The second launch, given what the platform kept: it goes on from two solved.
  const again = (k, data) => ({
    launch_data: data, suspend_data: k.suspend_data, interactions: k.interactions,
    core: { student_name: 'Dupont, Marie', lesson_status: k.core.lesson_status, score: k.core.score },
  });
  frame = await launch(page, again(kept, launchData));
  made = await step(page, 0, () => frame.evaluate(() => window.combustionScorm.start({
    unfinishedEquation: () => ({ number: 5, values: [1, null, null, null], refused: true, seconds: 2, solved: false }),
  })));
  assert.deepEqual(await frame.evaluate(() => window.combustionScorm.start()),
                   { objective: 5, series: null, level: null, explanations: null, pupil: 'Dupont, Marie', solvedBefore: 2,
                     equationsBefore: 0, completed: false });
  assert.deepEqual(made.values, { 'cmi.core.lesson_status': 'incomplete', ...progress(40, 2, 'suspend') });
  const second = [
    [3, { ...interaction(3, 'eq1', '1,2,1,2', 'correct', '0000:00:05.00'), ...progress(60, 3, 'suspend') }],
    [4, { ...interaction(4, 'eq2', '1,2,1,2', 'correct', '0000:00:05.00'), ...progress(80, 4, 'suspend') }],
    [5, { ...interaction(5, 'eq3', '1,2,1,2', 'correct', '0000:00:05.00'), ...progress(100, 5, ''), 'cmi.core.lesson_status': 'completed' }],
    [6, { ...interaction(6, 'eq4', '1,2,1,2', 'correct', '0000:00:05.00'), ...progress(100, 6, '') }],
  ];
  for (const [solved, expected] of second) {
    from = (await calls(page)).length;
    made = await step(page, from, () => frame.evaluate((number) => window.combustionScorm.equationDone(
      { number, values: [1, 2, 1, 2], refused: false, seconds: 5 }), solved - 2));
    assert.deepEqual(made.values, expected, `${solved} solved`);
  }
  // Leaving the page records the equation on the screen and ends the session, once.
  from = (await calls(page)).length;
  await leave(page);
  made = await since(page, from);
  assert.deepEqual(made.names.filter((name) => name !== 'LMSSetValue'), ['LMSCommit', 'LMSFinish']);
  const { 'cmi.core.session_time': leftAfter, ...left } = made.values;
  assert.match(leftAfter, /^\d{4}:\d{2}:\d{2}\.\d{2}$/);
  assert.deepEqual(left, { ...interaction(7, 'eq5', '1,,,', 'wrong', '0000:00:02.00'), ...progress(100, 6, '') });
  assert.equal(await countOf(page, 'LMSFinish'), 1);
  kept = await page.evaluate(() => window.kept());
  assert.equal(kept.core.lesson_status, 'completed');

  // A third launch after the teacher raised the objective to 10: still completed, still 100.
  frame = await launch(page, again(kept, 'objectif=10'));
  made = await step(page, 0, () => frame.evaluate(() => window.combustionScorm.start()));
  assert.deepEqual(made.values, progress(100, 6, ''));
  from = (await calls(page)).length;
  made = await step(page, from, () => frame.evaluate(() => window.combustionScorm.equationDone(
    { number: 1, values: [1, 2, 1, 2], refused: true, seconds: 1 })));
  assert.deepEqual(made.values, { ...interaction(8, 'eq1', '1,2,1,2', 'wrong', '0000:00:01.00'), ...progress(100, 7, '') });
  assert.equal(await statusText(frame), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the platform's errors are shown on the page in French, and the drill goes on", async () => {
  const page = await openPlatform();
  // A platform whose server does not save: each commit fails.
  let frame = await launch(page, { launch_data: launchData }, { lmsCommitUrl: '/nowhere', useAsynchronousCommits: false });
  assert.notEqual(await frame.evaluate(() => window.combustionScorm.start()), null);
  assert.match(await statusText(frame), /^Erreur de la plateforme d'apprentissage à l'enregistrement des résultats : 101 \(« General Exception/);
  await frame.evaluate(() => window.combustionScorm.equationDone({ number: 1, values: [1, 2, 1, 2], refused: false, seconds: 1 }));
  assert.match(await statusText(frame), /\(2 fois\)$/);
  assert.equal(await countOf(page, 'LMSCommit'), 2);
  assert.equal(await frame.evaluate(() => document.getElementById('scorm-status').getAttribute('role')), 'status');
  assert.ok(await frame.isVisible('#scorm-status'));

  // A platform that will not open the session (it was already closed): said, and nothing more asked.
  frame = await launch(page, { launch_data: launchData });
  await page.evaluate(() => { window.API.LMSInitialize(''); window.API.LMSFinish(''); window.calls = []; });
  assert.equal(await frame.evaluate(() => window.combustionScorm.start()), null);
  assert.match(await statusText(frame), /à l'ouverture de la session : 101 .*LMS is already finished.*ne seront pas enregistrés/s);
  await frame.evaluate(() => window.combustionScorm.equationDone({ number: 1, values: [1, 2, 1, 2], refused: false, seconds: 1 }));
  assert.deepEqual((await calls(page)).map((call) => call.name), ['LMSInitialize']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the package's page in a platform: the session opens before the program plays and closes when it ends", async () => {
  const page = await openPlatform();
  const frame = await launch(page, { launch_data: launchData }, {}, '/package/index.html');
  await frame.waitForFunction(() => /Appuyez sur une touche/.test(document.getElementById('screen-text').textContent), null, { timeout });
  const made = await since(page, 0);
  assert.equal(made.names[0], 'LMSInitialize');
  assert.deepEqual(made.values, { 'cmi.core.lesson_status': 'incomplete', 'cmi.suspend_data': 'resolues=0', 'cmi.core.exit': 'suspend' });
  assert.equal(await statusText(frame), null);

  // At the first equation, Ctrl+Break, then the key prompt's key: the program ends, and so does the session.
  await frame.focus('#console');
  await page.keyboard.press('x');
  await frame.waitForFunction(() => /^a= \?/.test(document.querySelectorAll('#screen-text > div')[13].textContent), null, { timeout });
  await page.keyboard.press('Control+Pause');
  await frame.waitForFunction(() => /Hit any key to return to system/.test(document.getElementById('screen-text').textContent), null, { timeout });
  for (let tries = 0; !(await frame.isVisible('#ended')) && tries < 50; ++tries) {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(100);
  }
  await frame.waitForSelector('#ended:not([hidden])', { timeout });
  assert.equal((await calls(page)).at(-1).name, 'LMSFinish');
  await leave(page);
  assert.equal(await countOf(page, 'LMSFinish'), 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Answers the prompts on row 14 of the framed page until BRAVO shows on row 18, reading the
// compound from rows 10 and 11; the values on the screen are returned, a, b, c, d (a slot whose
// right answer was carried from the previous equation and not asked has it too).
async function solveFramed(page, frame) {
  const row = (index) => frame.evaluate((i) => document.querySelectorAll('#screen-text > div')[i].textContent, index);
  await frame.waitForFunction(() => /^[abcd]= ?\?/.test(document.querySelectorAll('#screen-text > div')[13].textContent), null, { timeout });
  const atoms = await row(10);
  const x = parseInt(atoms.slice(2, 6), 10);
  const y = parseInt(atoms.slice(6, 10), 10);
  const gcd = (p, q) => (q === 0 ? p : gcd(q, p % q));
  const a = 4, c = 4 * x, d = 2 * y, b = (2 * c + d) / 2;
  const g = gcd(gcd(a, b), gcd(c, d));
  const answers = { a: a / g, b: b / g, c: c / g, d: d / g };
  for (let asked = 0; asked <= 4; ++asked) {
    await frame.waitForFunction(() => {
      const all = document.querySelectorAll('#screen-text > div');
      return /^[abcd]= ?\?/.test(all[13].textContent) || /BRAVO !/.test(all[17].textContent);
    }, null, { timeout });
    // A value carried over from the previous equation and accepted untyped is on the screen all
    // the same: the platform gets it.
    if (/BRAVO !/.test(await row(17))) return [answers.a, answers.b, answers.c, answers.d].map(String);
    const letter = (await row(13))[0];
    await page.keyboard.type(String(answers[letter]));
    await page.keyboard.press('Enter');
    await frame.waitForFunction((l) => !document.querySelectorAll('#screen-text > div')[13].textContent.startsWith(l + '='), letter, { timeout });
  }
  throw new Error('right answers are asked once');
}

test("the package's page in a platform, played: two equations by keys give their interactions, the score and completed", async () => {
  const page = await openPlatform();
  const settings = launchData.replace(/objectif=\d+/, 'objectif=2') + ';serie=42;niveau=2;explications=0';
  const frame = await launch(page, { launch_data: settings, core: { student_name: 'Martin, Léa' } }, {}, '/package/index.html');
  await frame.waitForFunction(() => /Appuyez sur une touche/.test(document.getElementById('screen-text').textContent), null, { timeout });
  // A class test: no explanations beside the screen.
  assert.equal(await frame.isVisible('#explanation'), false);
  await frame.focus('#console');
  await page.keyboard.press('x');
  const solved = [];
  for (let equation = 1; equation <= 2; ++equation) {
    const from = (await calls(page)).length;
    const typed = await solveFramed(page, frame);
    await page.waitForFunction((n) => window.calls.slice(n).some((call) => call.name === 'LMSCommit'), from, { timeout });
    const made = await since(page, from);
    const prefix = `cmi.interactions.${equation - 1}.`;
    assert.equal(made.values[prefix + 'id'], `eq${equation}`);
    assert.equal(made.values[prefix + 'type'], 'fill-in');
    assert.equal(made.values[prefix + 'student_response'], typed.join(','));
    assert.equal(made.values[prefix + 'result'], 'correct');
    assert.match(made.values[prefix + 'latency'], /^0000:\d\d:\d\d\.00$/);
    assert.equal(made.values['cmi.core.score.raw'], String(50 * equation));
    assert.equal(made.values['cmi.suspend_data'], `resolues=${equation};serie=42;niveau=2;suite=${equation}`);
    assert.equal(made.names.at(-1), 'LMSCommit');
    solved.push(made);
    if (equation === 1) await page.keyboard.press('Space');
  }
  assert.equal(solved[0].values['cmi.core.lesson_status'], undefined);
  assert.equal(solved[1].values['cmi.core.lesson_status'], 'completed');
  assert.equal(solved[1].values['cmi.core.exit'], '');
  // The teacher's series and level, and the platform's name for the pupil, reached the program's record.
  await frame.click('#show-record');
  const row = await frame.$$eval('#record-rows tr', (rows) => rows.map((tr) => tr.textContent));
  assert.equal(row.length, 2);
  assert.match(await frame.textContent('#record-about'), /Élève : Martin, Léa, série 42, niveau 2/);
  const kept = await page.evaluate(() => window.kept());
  assert.equal(kept.core.lesson_status, 'completed');
  assert.equal(kept.core.score.raw, '100');
  assert.equal(await statusText(frame), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The compound of the equation on the framed page's screen, and its number, from the drill's meaning.
async function equationOf(frame) {
  await frame.waitForFunction(() => /^[abcd]= ?\?/.test(document.querySelectorAll('#screen-text > div')[13].textContent), null, { timeout });
  const line = await frame.textContent('#screen-meaning p:first-child');
  const counters = await frame.textContent('#screen-meaning p:nth-child(2)');
  return { compound: / (C\d*H\d+) /.exec(line)[1], number: Number(/Équation (\d+)/.exec(counters)[1]) };
}

// Plays `count` equations of the framed package's page from its title.
async function playFramed(page, frame, count) {
  await frame.waitForFunction(() => /Appuyez sur une touche/.test(document.getElementById('screen-text').textContent), null, { timeout });
  await frame.focus('#console');
  await page.keyboard.press('x');
  const played = [];
  for (let n = 0; n < count; ++n) {
    played.push(await equationOf(frame));
    const from = (await calls(page)).length;
    await solveFramed(page, frame);
    await page.waitForFunction((k) => window.calls.slice(k).some((call) => call.name === 'LMSCommit'), from, { timeout });
    if (n + 1 < count) await page.keyboard.press('Space');
  }
  return played;
}

test('three launches of a series with an objective of 5: its five equations in its order, the progress shown, then "Objectif atteint"', async () => {
  const settings = 'objectif=5;serie=42;niveau=2';
  const page = await openPlatform();
  // The series' order: one launch that plays all five.
  let frame = await launch(page, { launch_data: settings }, {}, '/package/index.html');
  const order = (await playFramed(page, frame, 5)).map((equation) => equation.compound);
  await leave(page);

  let cmi = { launch_data: settings };
  const played = [];
  for (const [count, progressed] of [[2, 'Progression : 2 équations sur 5.'], [2, 'Progression : 4 équations sur 5.'],
                                     [1, 'Objectif atteint : 5 équations sur 5 résolues.']]) {
    frame = await launch(page, cmi, {}, '/package/index.html');
    if (played.length === 0) assert.equal(await frame.textContent('#scorm-progress'), 'Progression : 0 équation sur 5.');
    played.push(...await playFramed(page, frame, count));
    assert.equal(await frame.textContent('#scorm-progress'), progressed);
    assert.equal(await frame.getAttribute('#scorm-progress', 'role'), 'status');
    await leave(page);
    cmi = Object.assign(await page.evaluate(() => window.kept()), { launch_data: settings });
    assert.ok(cmi.suspend_data.length < 4096);
  }
  assert.deepEqual(played.map((equation) => equation.compound), order, 'the series in its order, nothing solved drawn again');
  assert.deepEqual(played.map((equation) => equation.number), [1, 2, 3, 4, 5], 'numbered after the earlier launches');
  assert.equal(cmi.core.lesson_status, 'completed');
  assert.equal(cmi.suspend_data, 'resolues=5;serie=42;niveau=2;suite=5');
  // Another series, or a suspend_data from before: the series starts from its first equation.
  for (const kept of ['resolues=3;serie=41;niveau=2;suite=3', 'resolues=3']) {
    frame = await launch(page, { launch_data: settings, suspend_data: kept }, {}, '/package/index.html');
    assert.equal((await playFramed(page, frame, 1))[0].compound, order[0], kept);
    await leave(page);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A platform's API that misbehaves every way it can: the page's own French message, and the drill
// plays.
test("an API that throws a Symbol, an object with no prototype, or answers values that cannot be made text: said, and the drill plays", async () => {
  const page = await openPlatform();
  const cases = {
    symbol: `window.API.LMSInitialize = () => { throw Symbol('boom'); };`,
    bare: `window.API.LMSSetValue = () => { throw Object.create(null); };`,
    poisoned: `const bad = { toString() { throw new Error('no text'); } };
               window.API.LMSGetValue = () => bad; window.API.LMSGetLastError = () => bad; window.API.LMSCommit = () => bad;`,
    huge: `const get = window.API.LMSGetValue.bind(window.API);
           window.API.LMSGetValue = (name) => name === 'cmi.core.student_name' ? 'L'.repeat(10000000) : get(name);`,
  };
  for (const [name, sabotage] of Object.entries(cases)) {
    // Applied to the new API before the course is framed.
    await page.evaluate((code) => { window.beforeCourse = new Function(code); }, sabotage);
    const course = await launch(page, { launch_data: launchData }, {}, '/package/index.html');
    await course.waitForFunction(() => /Appuyez sur une touche/.test(document.getElementById('screen-text').textContent), null, { timeout });
    await course.focus('#console');
    await page.keyboard.press('x');
    await equationOf(course);
    const said = await statusText(course);
    assert.ok(said === null || /plateforme/.test(said), `${name}: ${said}`);
    if (name !== 'huge') assert.match(said, /La plateforme d'apprentissage|Erreur de la plateforme/, name);
    if (name === 'huge') {
      assert.match(said, /Le nom donné par la plateforme a plus de 100 caractères/);
      await course.click('#show-record');
      assert.match(await course.textContent('#record-about'), /^Élève : L{100}, /);
    }
    assert.deepEqual(page.errors, [], name);
    await leave(page);
  }
  await page.evaluate(() => { window.beforeCourse = null; });
  await page.close();
});

// A strict SCORM 1.2 stand-in: every element's rules as SCORM 1.2's run-time data model
// gives them (vocabularies, types, lengths, read-only and write-only elements, the calls' order);
// each breach is kept in window.breaches and answered with its error code.
const strictApi = `
  const state = { stage: 'new', values: Object.assign({}, window.strictStart || {}), breaches: [], last: '0', interactions: 0 };
  window.breaches = state.breaches;
  window.strictKept = state.values;
  const vocabulary = {
    'cmi.core.lesson_status': ['passed', 'completed', 'failed', 'incomplete', 'browsed', 'not attempted'],
    'cmi.core.exit': ['time-out', 'suspend', 'logout', ''],
  };
  const readOnly = ['cmi.core.student_name', 'cmi.core.student_id', 'cmi.launch_data', 'cmi.interactions._count', 'cmi.core.lesson_mode'];
  const writeOnly = ['cmi.core.exit', 'cmi.core.session_time'];
  const timespan = /^\\d{2,4}:\\d{2}:\\d{2}(\\.\\d{1,2})?$/;
  const breach = (code, what) => { state.breaches.push(what); state.last = code; return code === '0'; };
  function check(name, value) {
    if (readOnly.includes(name)) return breach('403', 'read-only ' + name);
    if (vocabulary[name]) return vocabulary[name].includes(value) || breach('405', name + '=' + value);
    if (name === 'cmi.suspend_data') return value.length <= 4096 || breach('405', 'suspend_data of ' + value.length);
    if (/^cmi\\.core\\.score\\.(raw|min|max)$/.test(name)) return (/^\\d{1,3}(\\.\\d+)?$/.test(value) && Number(value) <= 100) || breach('405', name + '=' + value);
    if (name === 'cmi.core.session_time') return timespan.test(value) || breach('405', name + '=' + value);
    const interaction = /^cmi\\.interactions\\.(\\d+)\\.(id|type|student_response|result|latency)$/.exec(name);
    if (interaction) {
      const index = Number(interaction[1]);
      if (index > state.interactions) return breach('201', 'interaction ' + index + ' out of order');
      if (index === state.interactions) state.interactions += 1;
      const field = interaction[2];
      if (field === 'id') return /^[^\\s]{1,255}$/.test(value) || breach('405', name + '=' + value);
      if (field === 'type') return ['true-false', 'choice', 'fill-in', 'matching', 'performance', 'sequencing', 'likert', 'numeric'].includes(value) || breach('405', name);
      if (field === 'result') return ['correct', 'wrong', 'unanticipated', 'neutral'].includes(value) || /^\\d+(\\.\\d+)?$/.test(value) || breach('405', name);
      if (field === 'latency') return timespan.test(value) || breach('405', name + '=' + value);
      return value.length <= 255 || breach('405', name + ' too long');
    }
    return breach('401', 'not an element: ' + name);
  }
  window.API = {
    LMSInitialize(arg) {
      if (arg !== '') return breach('201', 'LMSInitialize(' + arg + ')') && 'false';
      if (state.stage !== 'new') { breach('101', 'LMSInitialize twice'); return 'false'; }
      state.stage = 'open'; state.last = '0'; return 'true';
    },
    LMSFinish(arg) {
      if (state.stage !== 'open') { breach('301', 'LMSFinish when ' + state.stage); return 'false'; }
      state.stage = 'done'; state.last = '0'; return 'true';
    },
    LMSGetValue(name) {
      if (state.stage !== 'open') { breach('301', 'LMSGetValue when ' + state.stage); return ''; }
      if (writeOnly.includes(name)) { breach('404', 'write-only ' + name); return ''; }
      state.last = '0';
      if (name === 'cmi.interactions._count') return String(state.interactions);
      return name in state.values ? state.values[name] : '';
    },
    LMSSetValue(name, value) {
      if (state.stage !== 'open') { breach('301', 'LMSSetValue when ' + state.stage); return 'false'; }
      if (typeof value !== 'string') { breach('405', name + ' not a string'); return 'false'; }
      state.last = '0';
      if (!check(name, value)) return 'false';
      state.values[name] = value;
      return 'true';
    },
    LMSCommit(arg) {
      if (state.stage !== 'open') { breach('301', 'LMSCommit when ' + state.stage); return 'false'; }
      state.last = '0'; return 'true';
    },
    LMSGetLastError() { return state.last; },
    LMSGetErrorString(code) { return 'error ' + code; },
    LMSGetDiagnostic(code) { return ''; },
  };
`;

test('under a strict SCORM 1.2 stand-in: two launches of a series, no breach of the data model, the second going on', async () => {
  const page = await openPlatform();
  const settings = 'objectif=3;serie=7;niveau=1';
  let start = { 'cmi.launch_data': settings, 'cmi.core.student_name': 'Martin, Léa', 'cmi.core.lesson_status': 'not attempted' };
  const played = [];
  for (const count of [2, 1]) {
    await page.evaluate(([code, values]) => { window.strictStart = values; window.beforeCourse = new Function(code); }, [strictApi, start]);
    const frame = await launch(page, {}, {}, '/package/index.html');
    played.push(...await playFramedStrict(page, frame, count));
    await leave(page);
    assert.deepEqual(await page.evaluate(() => window.breaches), []);
    assert.equal(await statusText(frame).catch(() => null), null);
    start = Object.assign({}, await page.evaluate(() => window.strictKept));
  }
  assert.deepEqual(played.map((equation) => equation.number), [1, 2, 3]);
  assert.equal(start['cmi.core.lesson_status'], 'completed');
  assert.equal(start['cmi.suspend_data'], 'resolues=3;serie=7;niveau=1;suite=3');
  await page.evaluate(() => { window.beforeCourse = null; });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// playFramed, for a platform that keeps no call log: waits on the screen alone.
async function playFramedStrict(page, frame, count) {
  await frame.waitForFunction(() => /Appuyez sur une touche/.test(document.getElementById('screen-text').textContent), null, { timeout });
  await frame.focus('#console');
  await page.keyboard.press('x');
  const played = [];
  for (let n = 0; n < count; ++n) {
    played.push(await equationOf(frame));
    await solveFramed(page, frame);
    await frame.waitForFunction((k) => new RegExp('Progression : ' + k + ' |Objectif atteint').test(document.getElementById('scorm-progress').textContent),
                                played[n].number, { timeout });
    if (n + 1 < count) await page.keyboard.press('Space');
  }
  return played;
}
