// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's class page, classe.html: the records of the fixture (native, page download, saved
// back by LibreOffice with French and with default options, a copy whose dates a spreadsheet
// rewrote, a list of pupils that is no record, a broken row, unfinished equations, a name with a
// comma) and 30 generated ones read into the tables' figures, counted by hand or by the generator;
// the merged file read back by Python's csv module and by the page itself; sorting; file://; the
// print on A4 landscape; axe-core on a desktop and a phone.
// Usage: node classe_test.mjs BUILD_FOLDER TITLE_PICTURE_PNG
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import AxeBuilder from '@axe-core/playwright';
import { newContext, openPage, serveSite, site, timeout } from './page_support.mjs';

const fixture = new URL('classe/', import.meta.url).pathname;
const header = 'debut;version;interface;serie;niveau;eleve;equation;compose;x;y;a;b;c;d;' +
               'refus_a;refus_b;refus_c;refus_d;essais;duree_s;resolu';
const served = serveSite();
let work;

before(() => {
  work = mkdtempSync(join(tmpdir(), 'combustion-classe-'));
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

// The fixture's files, and martin-lea.csv once more under the name a second download gets.
function fixtureFiles() {
  const twice = join(work, 'martin-lea (1).csv');
  copyFileSync(join(fixture, 'martin-lea.csv'), twice);
  return readdirSync(fixture).sort().map((name) => join(fixture, name)).concat(twice);
}

async function openClassPage(options = {}) {
  const context = await newContext(served.browser, options);
  const page = await openPage(context, served.server.url + 'classe.html', { base: served.server.url });
  return page;
}

async function give(page, paths) {
  await page.setInputFiles('#files', paths);
  await page.waitForFunction((count) => document.querySelectorAll('#file-list li').length === count, paths.length, { timeout });
}

// A table's body (or foot) as rows of cell texts.
function cells(page, selector) {
  return page.$$eval(`${selector} tr`, (trs) => trs.map((tr) => Array.from(tr.children, (cell) => cell.textContent)));
}

async function mergedDownload(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'bilan-classe.csv');
  return readFileSync(await download.path());
}

// The merged file as Python's csv module reads it: its rows as lists of fields.
function readByPython(path) {
  const script = 'import csv, json, sys\n' +
    'with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:\n' +
    '    print(json.dumps(list(csv.reader(f, delimiter=";"))))\n';
  const run = spawnSync('python3', ['-c', script, path], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

test('the fixture: every file named with what was read, the figures counted by hand, the pupil\'s equations, sorting', async () => {
  const page = await openClassPage();
  await give(page, fixtureFiles());
  const files = await page.$$eval('#file-list li', (items) => items.map((item) => item.textContent));
  assert.deepEqual(files, [
    'bernard-zoe.csv : 2 lignes lues.',
    'bilan-tableur.csv : 4 lignes lues ; 1 ligne illisible, laissée de côté : ligne 6 (le composé « C6H » ne se lit pas).',
    'bilan.csv : 4 lignes lues, toutes déjà lues dans un autre fichier, comptées une fois ; ' +
      '1 ligne illisible, laissée de côté : ligne 6 (8 colonnes au lieu de 21).',
    'liste-eleves.csv : pas lu, ce n\'est pas un bilan de Combustion : sa première ligne ne nomme pas les colonnes d\'un bilan.',
    'martin-lea-excel.csv : 5 lignes lues.',
    'martin-lea.csv : 5 lignes lues, toutes déjà lues dans un autre fichier, comptées une fois.',
    'martin-lea (1).csv : 5 lignes lues, toutes déjà lues dans un autre fichier, comptées une fois.',
  ]);
  assert.equal(await page.textContent('#period'), 'Du 04/01/2027 au 12/01/2027 : 3 élèves, 4 séances, 11 équations.');
  assert.match(await page.textContent('#summary'),
               /^11 équations : 4 du premier coup, 5 plus tard, 2 non résolues ; 14 valeurs refusées ; 8 min 36 s en tout\. 6 fichiers lus, 1 refusé, 14 lignes en double comptées une fois, 2 lignes illisibles/);

  // Élève, séances, équations, résolues, du premier coup, plus tard, non résolues, refus a-d, temps, dernière séance.
  assert.deepEqual(await cells(page, '#pupils-table tbody'), [
    ['Martin, Léa', '2', '5', '4', '2', '2', '1', '1', '3', '1', '0', '3 min 46 s', '11/01/2027 10:02'],
    ['Tom Petit', '1', '4', '3', '1', '2', '1', '1', '4', '1', '0', '3 min 28 s', '05/01/2027 14:30'],
    ['Zoé Bernard', '1', '2', '2', '1', '1', '0', '0', '0', '0', '3', '1 min 22 s', '12/01/2027 09:00'],
  ]);
  assert.deepEqual(await cells(page, '#pupils-table tfoot'),
                   [['Classe (3 élèves)', '4', '11', '9', '4', '5', '2', '2', '7', '2', '3', '8 min 36 s', '']]);
  assert.deepEqual(await cells(page, '#coefficients-table tbody'), [
    ['b (devant O2)', '7', '5', '2'], ['d (devant H2O)', '3', '1', '1'], ['a (devant CxHy)', '2', '2', '2'], ['c (devant CO2)', '2', '2', '2'],
  ]);
  assert.deepEqual(await cells(page, '#compounds-table tbody'), [
    ['C4H10', 'alcane', '4', '3', '0', '4', '0', '0', '4', '1', '3', '8', '2,0'],
    ['C3H4', 'alcyne', '1', '1', '0', '1', '0', '1', '1', '1', '0', '3', '3,0'],
    ['C5H12', 'alcane', '1', '1', '0', '0', '1', '0', '2', '0', '0', '2', '2,0'],
    ['C2H6', 'alcane', '1', '1', '0', '0', '1', '1', '0', '0', '0', '1', '1,0'],
    ['C7H14', 'alcène', '4', '3', '4', '0', '0', '0', '0', '0', '0', '0', '0,0'],
  ]);
  assert.deepEqual(await cells(page, '#weeks-table tbody'), [
    ['du lundi 04/01/2027', '2', '2', '6', '2', '3', '1', '9', '5 min 58 s'],
    ['du lundi 11/01/2027', '2', '2', '5', '2', '2', '1', '5', '2 min 38 s'],
  ]);

  // A pupil's name opens the pupil's equations, each outcome in words.
  await page.click('#pupils-table button.pupil:text-is("Tom Petit")');
  assert.equal(await page.getAttribute('#pupils-table button.pupil:text-is("Tom Petit")', 'aria-expanded'), 'true');
  assert.equal(await page.textContent('#detail-title'), 'Les équations de Tom Petit');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'detail-title');
  assert.deepEqual(await cells(page, '#detail-table tbody'), [
    ['05/01/2027 14:30', '1', 'C7H14', 'du premier coup', '0', '0', '0', '0', '1', '25 s'],
    ['05/01/2027 14:30', '2', 'C4H10', 'plus tard (2 essais)', '0', '1', '0', '0', '2', '48 s'],
    ['05/01/2027 14:30', '3', 'C3H4', 'plus tard (3 essais)', '1', '1', '1', '0', '3', '1 min 35 s'],
    ['05/01/2027 14:30', '4', 'C5H12', 'non résolue', '0', '2', '0', '0', '2', '40 s'],
  ]);
  await page.click('#detail-close');
  assert.equal(await page.isHidden('#detail'), true);

  // The header's button sorts, most first, then least; aria-sort says which.
  const refusedB = '#pupils-table thead th:nth-child(9)';
  const names = () => page.$$eval('#pupils-table tbody th', (ths) => ths.map((th) => th.textContent));
  await page.click(`${refusedB} button`);
  assert.equal(await page.getAttribute(refusedB, 'aria-sort'), 'descending');
  assert.equal(await page.getAttribute('#pupils-table thead th:nth-child(1)', 'aria-sort'), null);
  assert.deepEqual(await names(), ['Tom Petit', 'Martin, Léa', 'Zoé Bernard']);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Refus b ▼');
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute(refusedB, 'aria-sort'), 'ascending');
  assert.deepEqual(await names(), ['Zoé Bernard', 'Martin, Léa', 'Tom Petit']);

  // Nothing is asked of the network but the page's own files; the pupils' page does not carry it.
  assert.deepEqual([...new Set(page.requests)].filter((path) => path !== '/icon-192.png').sort(),
                   ['/classe.css', '/classe.html', '/classe.js', '/classe_records.js']);
  assert.doesNotMatch(readFileSync(join(site, 'service-worker.js'), 'utf8'), /classe/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the merged file: one byte-order mark, one header, each row once in the order of pupil then date; read back, it adds nothing', async () => {
  const page = await openClassPage();
  await give(page, fixtureFiles());
  const merged = await mergedDownload(page);
  const text = merged.toString('utf8');
  assert.ok(text.startsWith('\uFEFF' + header + '\r\n'));
  assert.equal(text.split('\uFEFF').length, 2, 'one byte-order mark');
  assert.equal(text.split(header).length, 2, 'one header');
  assert.ok(text.endsWith('\r\n') && !/[^\r]\n/.test(text), 'CR LF after every line');
  const path = join(work, 'bilan-classe.csv');
  writeFileSync(path, merged);
  const rows = readByPython(path);
  assert.deepEqual(rows[0], header.split(';'));
  assert.ok(rows.every((row) => row.length === 21), 'every row has the record\'s columns');
  assert.deepEqual(rows.slice(1).map((row) => [row[0], row[5], row[6], row[7], row[20]]), [
    ['2027-01-04 10:05:12', 'Martin, Léa', '1', 'C7H14', 'oui'],
    ['2027-01-04 10:05:12', 'Martin, Léa', '2', 'C4H10', 'oui'],
    ['2027-01-11 10:02:07', 'Martin, Léa', '1', 'C7H14', 'oui'],
    ['2027-01-11 10:02:07', 'Martin, Léa', '2', 'C4H10', 'oui'],
    ['2027-01-11 10:02:07', 'Martin, Léa', '3', 'C2H6', 'non'],
    ['2027-01-05 14:30:00', 'Tom Petit', '1', 'C7H14', 'oui'],
    ['2027-01-05 14:30:00', 'Tom Petit', '2', 'C4H10', 'oui'],
    ['2027-01-05 14:30:00', 'Tom Petit', '3', 'C3H4', 'oui'],
    ['2027-01-05 14:30:00', 'Tom Petit', '4', 'C5H12', 'non'],
    ['2027-01-12 09:00:00', 'Zoé Bernard', '1', 'C7H14', 'oui'],
    ['2027-01-12 09:00:00', 'Zoé Bernard', '2', 'C4H10', 'oui'],
  ]);
  // The unfinished equation's coefficients stay as blank as its record had them.
  assert.deepEqual(rows[5].slice(10, 14), ['', '', '', '']);

  // The merged file given with the records it was made of adds no row.
  await page.click('#clear');
  await give(page, fixtureFiles().concat(path));
  assert.match(await page.textContent('#period'), /3 élèves, 4 séances, 11 équations\.$/);
  assert.equal((await mergedDownload(page)).toString('utf8'), text);
  await page.context().close();
});

// Records of the forms a class brings: the programs', and spreadsheets' saved-back copies.
const forms = {
  native: { bom: true, separator: ';', end: '\r\n', quoteAll: false, date: (d) => d },
  calcFrench: { bom: false, separator: ';', end: '\n', quoteAll: true, date: (d) => d },
  calcDefault: { bom: false, separator: ',', end: '\n', quoteAll: true, date: (d) => d },
  excel: { bom: true, separator: ';', end: '\r\n', quoteAll: false,
           date: (d) => `${d.slice(8, 10)}/${d.slice(5, 7)}/${d.slice(0, 4)} ${d.slice(11, 16)}` },
  tabs: { bom: false, separator: '\t', end: '\r\n', quoteAll: false, date: (d) => d.replace(' ', 'T') },
};

function recordText(form, rows) {
  const field = (value, isText) => {
    const text = String(value);
    return (form.quoteAll && isText) || /[;,"\t\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
  };
  const lines = [header.split(';').map((name) => field(name, true)).join(form.separator)];
  for (const row of rows) {
    lines.push([field(form.date(row.start), false), field('1.0.0', true), field('page', true), '42', '2', field(row.pupil, true),
                row.number, field(row.compound, true), row.x, row.y].concat(row.coefficients, row.refused,
                [row.attempts, row.seconds, field(row.solved ? 'oui' : 'non', true)]).join(form.separator));
  }
  return (form.bom ? '\uFEFF' : '') + lines.join(form.end) + form.end;
}

// A class of 30: each pupil one to three sessions of two to six equations, from a fixed seed;
// `expected` counts each pupil's figures from what was generated, not from any file.
function generatedClass() {
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % n;
  };
  const files = [];
  const expected = [];
  for (let pupilIndex = 0; pupilIndex < 30; ++pupilIndex) {
    const pupil = pupilIndex % 7 === 3 ? `Nom${pupilIndex}, Prénom "${pupilIndex}"` : `Élève ${String(pupilIndex).padStart(2, '0')}`;
    const figures = { pupil, sessions: 0, equations: 0, first: 0, later: 0, open: 0, refused: [0, 0, 0, 0], seconds: 0 };
    const rows = [];
    const sessions = 1 + random(3);
    for (let session = 0; session < sessions; ++session) {
      const day = String(4 + session * 7 + random(5)).padStart(2, '0');
      const start = `2027-01-${day} ${String(8 + random(9)).padStart(2, '0')}:${String(random(60)).padStart(2, '0')}:${String(random(60)).padStart(2, '0')}`;
      figures.sessions += 1;
      const count = 2 + random(5);
      for (let number = 1; number <= count; ++number) {
        const x = 1 + random(10);
        const y = x === 1 ? 4 : 2 * x + 2 - 2 * random(3);
        const outcome = number === count && random(2) === 0 ? 'open' : ['first', 'later'][random(2)];
        const refused = outcome === 'first' ? [0, 0, 0, 0] : [random(2), random(3), random(2), random(2)];
        if (outcome === 'later' && refused.every((n) => n === 0)) refused[1] = 1;
        const attempts = outcome === 'first' ? 1 : 2 + random(3);
        const seconds = 10 + random(200);
        rows.push({ start, pupil, number, compound: `C${x === 1 ? '' : x}H${y}`, x, y,
                    coefficients: outcome === 'open' ? ['', '', '', ''] : [1, 2, 3, 4], refused, attempts, seconds, solved: outcome !== 'open' });
        figures.equations += 1;
        figures[outcome] += 1;
        refused.forEach((n, i) => { figures.refused[i] += n; });
        figures.seconds += seconds;
      }
    }
    const formNames = Object.keys(forms);
    const name = `eleve-${pupilIndex}.csv`;
    writeFileSync(join(work, name), recordText(forms[formNames[pupilIndex % formNames.length]], rows));
    files.push(join(work, name));
    // Every fourth pupil also hands in a spreadsheet's copy of the same record.
    if (pupilIndex % 4 === 0) {
      writeFileSync(join(work, `copie-${pupilIndex}.csv`), recordText(forms.calcFrench, rows));
      files.push(join(work, `copie-${pupilIndex}.csv`));
    }
    expected.push(figures);
  }
  return { files, expected };
}

test('30 generated records in five forms, some handed in twice: each pupil\'s figures as generated, the merged file complete', async () => {
  const { files, expected } = generatedClass();
  const page = await openClassPage();
  await give(page, files);
  assert.equal(await page.$$eval('#file-list li.refused, #file-list li.broken', (items) => items.length), 0);
  const duration = (s) => (s < 60 ? `${s} s` : s < 3600 ? `${Math.floor(s / 60)} min ${String(s % 60).padStart(2, '0')} s`
    : `${Math.floor(s / 3600)} h ${String(Math.floor(s / 60) % 60).padStart(2, '0')} min`);
  const table = (await cells(page, '#pupils-table tbody')).map((row) => row.slice(0, 12));
  const byName = new Map(table.map((row) => [row[0], row]));
  assert.equal(table.length, 30);
  for (const figures of expected) {
    assert.deepEqual(byName.get(figures.pupil), [figures.pupil, String(figures.sessions), String(figures.equations),
      String(figures.first + figures.later), String(figures.first), String(figures.later), String(figures.open)]
      .concat(figures.refused.map(String), [duration(figures.seconds)]), figures.pupil);
  }
  const equations = expected.reduce((sum, figures) => sum + figures.equations, 0);
  const merged = await mergedDownload(page);
  const path = join(work, 'classe-30.csv');
  writeFileSync(path, merged);
  const rows = readByPython(path).slice(1);
  assert.equal(rows.length, equations);
  const keys = rows.map((row) => [row[5], row[0], row[6].padStart(3, '0')].join('|'));
  assert.equal(new Set(keys).size, equations, 'each row once');
  const collator = new Intl.Collator('fr', { sensitivity: 'base', numeric: true });
  const names = rows.map((row) => row[5]);
  for (let i = 1; i < rows.length; ++i) {
    const order = collator.compare(names[i - 1], names[i]);
    assert.ok(order < 0 || (order === 0 && names[i - 1] === names[i] && `${rows[i - 1][0]}|${rows[i - 1][6].padStart(3, '0')}` <
                                            `${rows[i][0]}|${rows[i][6].padStart(3, '0')}`), `row ${i + 1} in order`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the reader\'s edge cases: line ends, quotes, dates, and rows it cannot read', async () => {
  const page = await openClassPage();
  const row = (start, pupil, tail = ';1;C3H8;3;8;1;5;3;4;0;0;0;0;1;20;oui') => `${start};1.0.0;page;;3;${pupil}${tail}`;
  const cases = [
    // [what, text, rows read, broken lines, the first pupil's name, the first row's start]
    ['line ends inside a quoted name, CR alone at the ends', `${header}\r${row('2027-01-05 10:00:00', '"Léa\nMartin"')}\r`, 1, [], 'Léa\nMartin', '2027-01-05 10:00:00'],
    ['a quote in a name, no line end at the end', `${header}\n${row('2027-01-05 10:00:00', '"Le ""chef"""')}`, 1, [], 'Le "chef"', '2027-01-05 10:00:00'],
    ['a protected formula', `${header}\r\n${row('5/1/27 9:07', '\'=Bob')}\r\n`, 1, [], '=Bob', '2027-01-05 09:07:00'],
    ['a date that is no date, a wrong answer word, an empty line', `${header}\r\n${row('2027-02-30 10:00:00', 'A')}\r\n\r\n` +
      `${row('2027-01-05 10:00:00', 'B', ';1;C3H8;3;8;1;5;3;4;0;0;0;0;1;20;peut-être')}\r\n${row('2027-01-05 10:00:00', 'C')}\r\n`, 1, [2, 4], 'C', '2027-01-05 10:00:00'],
  ];
  for (const [what, text, rows, broken, pupil, start] of cases) {
    const read = await page.evaluate((t) => classRecords.readRecord('f.csv', t), text);
    assert.equal(read.refused, null, what);
    assert.equal(read.rows.length, rows, what);
    assert.deepEqual(read.broken.map((b) => b.line), broken, what);
    assert.equal(read.rows[0].pupil, pupil, what);
    assert.equal(read.rows[0].start.text, start, what);
  }
  const refused = [
    ['', 'le fichier est vide'],
    ['debut;eleve;equation\r\n2027-01-05 10:00:00;A;1\r\n', 'il lui manque les colonnes compose, refus_a'],
  ];
  for (const [text, why] of refused) {
    assert.ok((await page.evaluate((t) => classRecords.readRecord('f.csv', t), text)).refused.includes(why), why);
  }

  // An earlier copy of a record, taken while the pupil was still on an equation, and the later
  // one, whose dates a spreadsheet cut to the minute: the equation once, solved, to the second.
  const early = `\uFEFF${header}\r\n${row('2027-01-05 10:00:09', 'Léa', ';2;C3H8;3;8;;;;;0;1;0;0;1;20;non')}\r\n`;
  const later = `${header}\n${row('05/01/2027 10:00', 'Léa', ';2;C3H8;3;8;1;5;3;4;0;1;0;0;2;45;oui')}\n`;
  for (const order of [[early, later], [later, early]]) {
    const merged = await page.evaluate((texts) => classRecords.merge(texts.map((t) => classRecords.readRecord('f.csv', t))).rows, order);
    assert.deepEqual(merged.map((r) => [r.start.text, r.solved, r.seconds, r.fields.a]), [['2027-01-05 10:00:09', true, 45, '1']]);
  }
  await page.context().close();
});

test('from file:// too: files dropped, then a folder picked', async () => {
  const context = await newContext(served.browser);
  const page = await openPage(context, pathToFileURL(join(site, 'classe.html')).href);
  const texts = ['bilan.csv', 'bernard-zoe.csv'].map((name) => [name, readFileSync(join(fixture, name), 'utf8')]);
  await page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const [name, text] of files) transfer.items.add(new File([text], name, { type: 'text/csv' }));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, texts);
  await page.waitForFunction(() => document.querySelectorAll('#file-list li').length === 2, null, { timeout });
  assert.equal(await page.textContent('#period'), 'Du 05/01/2027 au 12/01/2027 : 2 élèves, 2 séances, 6 équations.');
  assert.equal(await page.isVisible('#pick-folder'), true);
  await page.setInputFiles('#folder', fixture);
  await page.waitForFunction(() => document.querySelectorAll('#file-list li').length === 8, null, { timeout });
  assert.match(await page.textContent('#file-list'), /classe\/liste-eleves\.csv : pas lu/);
  assert.match(await page.textContent('#period'), /3 élèves, 4 séances, 11 équations\.$/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the print: A4 landscape, the class, the dates and the totals, without the page\'s controls', async () => {
  const page = await openClassPage();
  await give(page, fixtureFiles());
  await page.fill('#class-name', '4e B');
  await page.emulateMedia({ media: 'print' });
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  assert.equal(await page.textContent('h1'), 'Bilan de la classe 4e B');
  assert.match(await page.textContent('#printed'), /^Imprimé le \d\d\/\d\d\/\d{4} à \d\d:\d\d\.$/);
  for (const hidden of ['#intake', '#result-actions', 'footer']) assert.equal(await page.isVisible(hidden), false, hidden);
  for (const shown of ['#period', '#printed', '#pupils-table tfoot', '#coefficients-table', '#compounds-table', '#weeks-table']) {
    assert.equal(await page.isVisible(shown), true, shown);
  }
  const pdf = (await page.pdf({ preferCSSPageSize: true, printBackground: true })).toString('latin1');
  const boxes = [...pdf.matchAll(/\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/g)].map((m) => [Number(m[1]), Number(m[2])]);
  assert.ok(boxes.length >= 1);
  for (const [width, height] of boxes) {
    assert.ok(Math.abs(width - 842) < 2 && Math.abs(height - 595) < 2, `A4 landscape, not ${width} x ${height}`);
  }
  await page.context().close();
});

const devices = [
  { name: 'a desktop', options: { viewport: { width: 1366, height: 768 } } },
  { name: 'a phone', options: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true } },
];

for (const device of devices) {
  test(`axe-core: no violation on ${device.name}, before the files, with the tables and a pupil's equations`, async () => {
    const page = await openClassPage(device.options);
    const violations = async () => (await new AxeBuilder({ page }).analyze()).violations.map((violation) =>
      `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(' ')).join(', ')})`);
    assert.deepEqual(await violations(), [], 'before the files');
    await give(page, fixtureFiles());
    await page.click('#pupils-table button.pupil:text-is("Martin, Léa")');
    assert.deepEqual(await violations(), [], 'the tables');
    await page.context().close();
  });
}
