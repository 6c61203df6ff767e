// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the teacher's record (the "Bilan" panel): the program gives the CSV of its
// session (the header line and a row per equation, as the native --bilan file holds them); the
// page keeps it in the tab's sessionStorage with the tab's earlier sessions, so that it outlives
// "Recommencer" and a reload but not the tab (school computers are shared), and shows it as a
// table with its totals, to download as the same CSV, print or copy. The record gives the right
// coefficients of solved equations alone; the panel shows beside them the pupil's own last values,
// which the drill tells after each attempt's checks (valuesChecked) and the tab keeps too.
//
// pageRecord(settings) -> { sessionChanged(csv), valueTyped(slot, value), valuesChecked(number, values),
//                           programEnded(), unfinishedRow() }
//   settings: { series, level, pupil } as the program was given them (null when not), for the
//   panel's caption and the printed page when no row says otherwise.
function pageRecord(settings) {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var storageKey = 'combustion.bilan';
  var header = '\uFEFFdebut;version;interface;serie;niveau;eleve;equation;compose;x;y;a;b;c;d;' +
               'refus_a;refus_b;refus_c;refus_d;essais;duree_s;resolu\r\n';
  var panel = $('record');
  var body = $('record-rows');
  var totals = $('record-totals');
  var empty = $('record-empty');
  var said = $('record-said');
  var buttons = document.querySelectorAll('.show-record');

  // What the tab keeps: the rows of its earlier sessions, and this page's own session, whose rows
  // the program gives anew at each change; `skip` of them were cleared by "Effacer".
  var earlier = '';
  var current = '';
  var skip = 0;
  var ended = false;
  // The pupil's last values, by session start and equation number: "2027-01-05 08:05:09|3".
  var values = {};
  var dropped = 0;

  function storage() {
    try {
      return window.sessionStorage;
    } catch (error) {
      return null;
    }
  }

  function load() {
    var kept = null;
    try {
      kept = JSON.parse((storage() && storage().getItem(storageKey)) || 'null');
    } catch (error) {
      kept = null;
    }
    if (!kept || typeof kept.earlier !== 'string') return;
    // The session of the page before this one (before a reload) is now an earlier one. What the
    // tab kept is checked: text that is not a record's row (a storage changed by hand) is dropped.
    var text = kept.earlier + (typeof kept.current === 'string' ? rowsAfter(kept.current, kept.skip | 0) : '');
    var whole = '';
    var from = 0;
    parse(text).forEach(function (record) {
      if (isRow(record.fields)) whole += text.slice(from, record.end);
      else dropped += 1;
      from = record.end;
    });
    if (from < text.length) dropped += 1;
    earlier = whole;
    if (kept.values && typeof kept.values === 'object') {
      Object.keys(kept.values).forEach(function (key) {
        var shown = kept.values[key];
        if (Array.isArray(shown) && shown.length === 4 && shown.every(function (v) { return v === null || typeof v === 'string'; })) {
          values[key] = shown.map(function (v) { return v === null ? null : v.slice(0, 16); });
        }
      });
    }
  }

  function save() {
    var store = storage();
    if (!store) return;
    try {
      store.setItem(storageKey, JSON.stringify({ earlier: earlier, current: current, skip: skip, values: values }));
    } catch (error) {
      said.textContent = 'Le navigateur ne garde pas le bilan : il sera perdu au rechargement de la page.';
    }
  }

  // CSV as the program writes it: ";" between fields, quotes doubled inside quoted fields, CR LF
  // after each row (a quoted field may hold line ends).
  function parse(text) {
    var records = [];
    var fields = [];
    var field = '';
    var quoted = false;
    for (var i = 0; i < text.length; ++i) {
      var c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') {
          field += '"';
          ++i;
        } else if (c === '"') {
          quoted = false;
        } else {
          field += c;
        }
      } else if (c === '"') {
        quoted = true;
      } else if (c === ';') {
        fields.push(field);
        field = '';
      } else if (c === '\r' && text[i + 1] === '\n') {
        fields.push(field);
        records.push({ fields: fields, end: i + 2 });
        fields = [];
        field = '';
        ++i;
      } else {
        field += c;
      }
    }
    return records;
  }

  function rowsAfter(rowsText, count) {
    if (count <= 0) return rowsText;
    var rows = parse(rowsText);
    return count >= rows.length ? '' : rowsText.slice(rows[count - 1].end);
  }

  function allRows() {
    return earlier + rowsAfter(current, skip);
  }

  var columns = parse(header.slice(1))[0].fields;
  function named(fields) {
    var row = {};
    columns.forEach(function (name, index) { row[name] = fields[index] || ''; });
    return row;
  }

  // A row as the program writes it: every column, an equation number, solved or not.
  function isRow(fields) {
    if (fields.length !== columns.length) return false;
    var row = named(fields);
    return /^[0-9]{1,9}$/.test(row.equation) && (row.resolu === 'oui' || row.resolu === 'non');
  }

  // "2027-01-05 08:05:09" as the French write it: "05/01/2027 08:05".
  function frenchDate(text) {
    var parts = /^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d)/.exec(text);
    return parts ? parts[3] + '/' + parts[2] + '/' + parts[1] + ' ' + parts[4] + ':' + parts[5] : text;
  }

  function valuesKey(row) {
    return row.debut + '|' + row.equation;
  }

  // The pupil's last values: a solved equation's are the right ones, which the record gives.
  function pupilValues(row) {
    if (row.resolu === 'oui') return [row.a, row.b, row.c, row.d];
    var shown = values[valuesKey(row)];
    return shown ? shown.map(function (value) { return value === null ? '–' : value; }) : ['–', '–', '–', '–'];
  }

  function distinct(rows, name) {
    var seen = [];
    rows.forEach(function (row) {
      if (seen.indexOf(row[name]) < 0) seen.push(row[name]);
    });
    return seen;
  }

  function cell(tag, text, scope) {
    var element = document.createElement(tag);
    element.textContent = text;
    if (scope) element.scope = scope;
    return element;
  }

  function render() {
    var rows = parse(allRows()).filter(function (record) { return isRow(record.fields); })
      .map(function (record) { return named(record.fields); });
    var playing = !ended && parse(rowsAfter(current, skip)).length > 0;
    body.textContent = '';
    var solved = 0;
    var refusedBy = [0, 0, 0, 0];
    var attempts = 0;
    var seconds = 0;
    rows.forEach(function (row, index) {
      var line = document.createElement('tr');
      var refusals = ['a', 'b', 'c', 'd'].map(function (letter) { return Number(row['refus_' + letter]) || 0; });
      line.appendChild(cell('td', frenchDate(row.debut)));
      line.appendChild(cell('td', row.eleve));
      line.appendChild(cell('th', row.equation, 'row'));
      line.appendChild(cell('td', row.compose));
      line.appendChild(cell('td', pupilValues(row).join(' ; ')));
      line.appendChild(cell('td', refusals.join(' ; ')));
      line.appendChild(cell('td', row.essais));
      line.appendChild(cell('td', row.duree_s));
      // The equation on the screen, which the file records as not solved should the program stop.
      var onScreen = playing && index === rows.length - 1 && row.resolu !== 'oui';
      line.appendChild(cell('td', onScreen ? 'en cours' : row.resolu));
      body.appendChild(line);
      if (row.resolu === 'oui') solved += 1;
      refusals.forEach(function (n, slot) { refusedBy[slot] += n; });
      attempts += Number(row.essais) || 0;
      seconds += Number(row.duree_s) || 0;
    });
    var refused = refusedBy.reduce(function (sum, n) { return sum + n; }, 0);
    totals.textContent = '';
    var total = document.createElement('tr');
    var label = cell('th', 'Total', 'row');
    label.colSpan = 5;
    total.appendChild(label);
    total.appendChild(cell('td', refusedBy.join(' ; ')));
    total.appendChild(cell('td', String(attempts)));
    total.appendChild(cell('td', String(seconds)));
    total.appendChild(cell('td', solved + ' sur ' + rows.length));
    totals.appendChild(total);
    empty.hidden = rows.length > 0;
    $('record-summary').textContent = rows.length === 0 ? '' :
      solved + (solved <= 1 ? ' équation résolue' : ' équations résolues') + ' sur ' + rows.length + ', ' +
      refused + (refused <= 1 ? ' valeur refusée' : ' valeurs refusées') + ' (a ; b ; c ; d : ' + refusedBy.join(' ; ') +
      '), ' + attempts + (attempts <= 1 ? ' essai, ' : ' essais, ') + seconds + ' s en tout.';
    $('record-dropped').hidden = dropped === 0;
    $('record-dropped').textContent = dropped === 0 ? '' : (dropped === 1 ? 'Une ligne abîmée du bilan gardé dans cet onglet a été écartée.' :
      dropped + ' lignes abîmées du bilan gardé dans cet onglet ont été écartées.');
    describe(rows);
  }

  // Who and what the rows are about: each row names its pupil, so that the rows of several
  // pupils in one tab are never put under one name.
  function describe(rows) {
    var parts = [];
    if (rows.length > 0) {
      var pupils = distinct(rows, 'eleve').filter(function (name) { return name !== ''; });
      if (pupils.length > 0) parts.push((pupils.length === 1 ? 'Élève : ' : 'Élèves : ') + pupils.join(', '));
      var series = distinct(rows, 'serie').map(function (n) { return n === '' ? 'sans série' : 'série ' + n; });
      parts.push(series.join(', '));
      parts.push((distinct(rows, 'niveau').length === 1 ? 'niveau ' : 'niveaux ') + distinct(rows, 'niveau').join(', '));
    } else {
      if (settings.pupil) parts.push('Élève : ' + settings.pupil);
      parts.push(settings.series !== null ? 'série ' + settings.series : 'sans série');
      parts.push('niveau ' + (settings.level !== null ? settings.level : 3));
    }
    $('record-about').textContent = parts.join(', ') + '.';
    var now = new Date();
    $('record-date').textContent = 'Imprimé le ' + now.toLocaleDateString('fr-FR') + ' à ' +
      now.toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit' }) + '.';
  }

  function show(shown) {
    panel.hidden = !shown;
    buttons.forEach(function (button) { button.setAttribute('aria-pressed', shown ? 'true' : 'false'); });
    if (shown) {
      render();
      panel.scrollIntoView({ block: 'nearest' });
    }
  }

  function csvText() {
    return header + allRows();
  }

  // The table as tab-separated lines, which a spreadsheet pastes as columns and a mail shows.
  function copyText() {
    var lines = [columns.join('\t')];
    parse(allRows()).forEach(function (record) {
      lines.push(record.fields.map(function (field) { return field.replace(/[\t\r\n]+/g, ' '); }).join('\t'));
    });
    return lines.join('\n') + '\n';
  }

  function copyByCommand(text) {
    var area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (error) {
      copied = false;
    }
    document.body.removeChild(area);
    return copied;
  }

  function copied(done) {
    said.textContent = done ? 'Bilan copié : collez-le dans un tableur ou un courriel.' :
      'Le navigateur n\'a pas permis de copier le bilan : utilisez « Télécharger ».';
  }

  buttons.forEach(function (button) {
    button.addEventListener('click', function () { show(panel.hidden); });
  });
  $('record-download').addEventListener('click', function () {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([csvText()], { type: 'text/csv;charset=utf-8' }));
    link.download = 'bilan.csv';
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  });
  $('record-print').addEventListener('click', function () {
    render();
    window.print();
  });
  window.addEventListener('beforeprint', function () {
    render();
  });
  $('record-copy').addEventListener('click', function () {
    var text = copyText();
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { copied(true); }, function () { copied(copyByCommand(text)); });
    } else {
      copied(copyByCommand(text));
    }
  });
  $('record-clear').addEventListener('click', function () {
    if (!window.confirm('Effacer le bilan de toutes les séances de cet onglet ?')) return;
    // The equation on the screen, not yet done, stays: its row comes back at its next change.
    var rows = parse(current).map(function (record) { return named(record.fields); });
    var solvedRows = rows.filter(function (row) { return row.resolu === 'oui'; }).length;
    earlier = '';
    skip = ended ? rows.length : solvedRows;
    dropped = 0;
    var kept = {};
    rows.slice(skip).forEach(function (row) {
      if (values[valuesKey(row)]) kept[valuesKey(row)] = values[valuesKey(row)];
    });
    values = kept;
    save();
    render();
    said.textContent = 'Bilan effacé.';
  });

  load();
  save();
  render();

  return {
    sessionChanged: function (csv) {
      var firstLine = csv.indexOf('\r\n');
      current = firstLine < 0 ? '' : csv.slice(firstLine + 2);
      save();
      if (!panel.hidden) render();
    },
    // After an attempt's checks: the pupil's values for the equation on the screen (texts, null
    // where there is none yet).
    valuesChecked: function (number, shown) {
      var rows = parse(current);
      if (rows.length === 0 || !Array.isArray(shown)) return;
      var key = named(rows[0].fields).debut + '|' + number;
      values[key] = [0, 1, 2, 3].map(function (slot) {
        return typeof shown[slot] === 'string' ? shown[slot].slice(0, 16) : null;
      });
      save();
      if (!panel.hidden) render();
    },
    // A value the pupil typed for the equation on the screen, before the checks.
    valueTyped: function (slot, value) {
      var rows = parse(current);
      if (rows.length === 0 || !(slot >= 0 && slot < 4) || typeof value !== 'string') return;
      var row = named(rows[rows.length - 1].fields);
      if (row.resolu === 'oui') return;
      var shown = values[valuesKey(row)] || [null, null, null, null];
      shown[slot] = value.slice(0, 16);
      values[valuesKey(row)] = shown;
      save();
      if (!panel.hidden) render();
    },
    programEnded: function () {
      ended = true;
      if (!panel.hidden) render();
    },
    // The last row of this session when it is not solved: the equation on the screen.
    unfinishedRow: function () {
      var rows = parse(current);
      if (rows.length === 0) return null;
      var row = named(rows[rows.length - 1].fields);
      if (row.resolu === 'oui') return null;
      var shown = values[valuesKey(row)];
      return {
        number: Number(row.equation),
        values: shown ? shown.slice() : [null, null, null, null],
        refused: ['a', 'b', 'c', 'd'].some(function (letter) { return Number(row['refus_' + letter]) > 0; }),
        seconds: Number(row.duree_s) || 0,
      };
    },
  };
}
