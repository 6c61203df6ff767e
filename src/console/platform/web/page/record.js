// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the teacher's record (the "Bilan" panel): the program gives the CSV of its
// session (the header line and a row per equation, as the native --bilan file holds them); the
// page keeps it in the tab's sessionStorage with the tab's earlier sessions, so that it outlives
// "Recommencer" and a reload but not the tab (school computers are shared), and shows it as a
// table with its totals, to download as the same CSV, print or copy.
//
// pageRecord(settings) -> { sessionChanged(csv), programEnded(), unfinishedRow() }
//   settings: { series, level, pupil } as the program was given them (null when not), for the
//   panel's caption and the printed page.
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
    // The session of the page before this one (before a reload) is now an earlier one.
    earlier = kept.earlier + (typeof kept.current === 'string' ? rowsAfter(kept.current, kept.skip | 0) : '');
  }

  function save() {
    var store = storage();
    if (!store) return;
    try {
      store.setItem(storageKey, JSON.stringify({ earlier: earlier, current: current, skip: skip }));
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

  function cell(tag, text, scope) {
    var element = document.createElement(tag);
    element.textContent = text;
    if (scope) element.scope = scope;
    return element;
  }

  function render() {
    var rows = parse(allRows()).map(function (record) { return named(record.fields); });
    var playing = !ended && parse(rowsAfter(current, skip)).length > 0;
    body.textContent = '';
    var solved = 0;
    var refused = 0;
    var seconds = 0;
    rows.forEach(function (row, index) {
      var line = document.createElement('tr');
      var refusals = ['a', 'b', 'c', 'd'].map(function (letter) { return Number(row['refus_' + letter]) || 0; });
      var rowRefused = refusals.reduce(function (sum, n) { return sum + n; }, 0);
      line.appendChild(cell('td', row.debut));
      line.appendChild(cell('th', row.equation, 'row'));
      line.appendChild(cell('td', row.compose));
      line.appendChild(cell('td', [row.a, row.b, row.c, row.d].join(' ; ')));
      line.appendChild(cell('td', String(rowRefused)));
      line.appendChild(cell('td', row.essais));
      line.appendChild(cell('td', row.duree_s));
      // The equation on the screen, which the file records as not solved should the program stop.
      var onScreen = playing && index === rows.length - 1 && row.resolu !== 'oui';
      line.appendChild(cell('td', onScreen ? 'en cours' : row.resolu));
      body.appendChild(line);
      if (row.resolu === 'oui') solved += 1;
      refused += rowRefused;
      seconds += Number(row.duree_s) || 0;
    });
    totals.textContent = '';
    var total = document.createElement('tr');
    var label = cell('th', 'Total', 'row');
    label.colSpan = 4;
    total.appendChild(label);
    total.appendChild(cell('td', String(refused)));
    total.appendChild(cell('td', ''));
    total.appendChild(cell('td', String(seconds)));
    total.appendChild(cell('td', solved + ' sur ' + rows.length));
    totals.appendChild(total);
    empty.hidden = rows.length > 0;
    $('record-summary').textContent = rows.length === 0 ? '' :
      solved + (solved <= 1 ? ' équation résolue' : ' équations résolues') + ' sur ' + rows.length + ', ' +
      refused + (refused <= 1 ? ' valeur refusée' : ' valeurs refusées') + ', ' + seconds + ' s en tout.';
  }

  function describe() {
    var parts = [];
    if (settings.pupil) parts.push('Élève : ' + settings.pupil);
    parts.push(settings.series !== null ? 'série ' + settings.series : 'sans série');
    parts.push('niveau ' + (settings.level !== null ? settings.level : 3));
    $('record-about').textContent = parts.join(', ') + '.';
    var now = new Date();
    $('record-date').textContent = 'Imprimé le ' + now.toLocaleDateString('fr-FR') + ' à ' +
      now.toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit' }) + '.';
  }

  function show(shown) {
    panel.hidden = !shown;
    buttons.forEach(function (button) { button.setAttribute('aria-pressed', shown ? 'true' : 'false'); });
    if (shown) {
      describe();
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
    describe();
    window.print();
  });
  window.addEventListener('beforeprint', function () {
    describe();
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
      return {
        number: Number(row.equation),
        refused: ['a', 'b', 'c', 'd'].some(function (letter) { return Number(row['refus_' + letter]) > 0; }),
        seconds: Number(row.duree_s) || 0,
      };
    },
  };
}
