// SPDX-License-Identifier: GPL-3.0-or-later
// The class page's reading of the pupils' records, with no page around it: a file's text as rows
// (whatever form a program or a spreadsheet gave it), the rows of every file merged once each, the
// class's figures, and the merged file.
//
// classRecords.readRecord(name, text) -> { name, rows, broken: [{ line, why }], refused: why | null }
// classRecords.merge(files) -> { rows, repeats } in the order of pupil, then date, then equation
// classRecords.figures(rows) -> { pupils, coefficients, compounds, weeks, total }
// classRecords.mergedCsv(rows) -> the text of one record: byte-order mark, header, rows
var classRecords = (function () {
  'use strict';

  // The record's columns as the programs write them; a spreadsheet may add its own after them.
  var recordColumns = ['debut', 'version', 'interface', 'serie', 'niveau', 'eleve', 'equation', 'compose', 'x', 'y',
                       'a', 'b', 'c', 'd', 'refus_a', 'refus_b', 'refus_c', 'refus_d', 'essais', 'duree_s', 'resolu'];
  // The ones the figures are made of: without them a file is not a record.
  var neededColumns = ['debut', 'eleve', 'equation', 'compose', 'refus_a', 'refus_b', 'refus_c', 'refus_d',
                       'essais', 'duree_s', 'resolu'];
  var letters = ['a', 'b', 'c', 'd'];

  // RFC 4180 fields split by `separator`; a record ends at CR LF, LF or a lone CR outside quotes.
  // Each record keeps the line it starts on, for the teacher's message.
  function parseCsv(text, separator) {
    var records = [];
    var fields = [];
    var field = '';
    var quoted = false;
    var line = 1;
    var startLine = 1;
    var any = false;
    function endRecord() {
      fields.push(field);
      records.push({ line: startLine, fields: fields });
      fields = [];
      field = '';
      any = false;
    }
    for (var i = 0; i < text.length; ++i) {
      var c = text[i];
      if (!any) {
        startLine = line;
        any = true;
      }
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') {
          field += '"';
          ++i;
        } else if (c === '"') {
          quoted = false;
        } else {
          if (c === '\n' || (c === '\r' && text[i + 1] !== '\n')) ++line;
          field += c;
        }
      } else if (c === '"') {
        quoted = true;
      } else if (c === separator) {
        fields.push(field);
        field = '';
      } else if (c === '\r' || c === '\n') {
        if (c === '\r' && text[i + 1] === '\n') ++i;
        ++line;
        endRecord();
      } else {
        field += c;
      }
    }
    if (any) endRecord();
    return records;
  }

  function columnName(text) {
    return text.replace(/^\uFEFF/, '').trim().toLowerCase();
  }

  // The separator of the header line: the one of ; , and tab that splits it into the most of the
  // record's columns.
  function headerSeparator(text) {
    var best = null;
    var bestCount = 0;
    [';', ',', '\t'].forEach(function (separator) {
      var first = parseCsv(text.slice(0, 4096), separator)[0];
      if (!first) return;
      var names = first.fields.map(columnName);
      var count = neededColumns.filter(function (name) { return names.indexOf(name) >= 0; }).length;
      if (count > bestCount) {
        best = separator;
        bestCount = count;
      }
    });
    return best;
  }

  function pad(n, width) {
    var text = String(n);
    while (text.length < width) text = '0' + text;
    return text;
  }

  // A session's start in the forms the programs and spreadsheets write it: 2027-01-05 14:30:00,
  // 2027-01-05T14:30, 05/01/2027 14:30:00, 05/01/27 14:30 (day first, as in France). Seconds is
  // null where the form dropped them.
  function parseStart(text) {
    var t = text.trim();
    var m = /^(\d{4})-(\d{1,2})-(\d{1,2})[ T](\d{1,2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?$/.exec(t);
    var year, month, day;
    if (m) {
      year = Number(m[1]);
      month = Number(m[2]);
      day = Number(m[3]);
    } else {
      m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})[ T](\d{1,2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?$/.exec(t);
      if (!m) return null;
      day = Number(m[1]);
      month = Number(m[2]);
      year = m[3].length === 2 ? 2000 + Number(m[3]) : Number(m[3]);
    }
    var hour = Number(m[4]);
    var minute = Number(m[5]);
    var second = m[6] === undefined ? null : Number(m[6]);
    var check = new Date(Date.UTC(year, month - 1, day));
    if (check.getUTCMonth() !== month - 1 || check.getUTCDate() !== day || hour > 23 || minute > 59 ||
        (second !== null && second > 59)) return null;
    var date = pad(year, 4) + '-' + pad(month, 2) + '-' + pad(day, 2);
    var minuteText = date + ' ' + pad(hour, 2) + ':' + pad(minute, 2);
    return { day: date, minute: minuteText, second: second, text: minuteText + ':' + pad(second || 0, 2) };
  }

  // A text a spreadsheet would run as a formula gets a leading ' in the record; the page shows
  // the name without it, and two forms of one name are one pupil.
  var formulaStart = /^(?:[=+\-@\t\r\n]| +[=+\-@])/;
  function unprotected(text) {
    return text.charAt(0) === '\'' && formulaStart.test(text.slice(1)) ? text.slice(1) : text;
  }
  function protectedText(text) {
    return formulaStart.test(text) ? '\'' + text : text;
  }

  function wholeNumber(text) {
    var t = text.trim();
    return /^\d{1,9}$/.test(t) ? Number(t) : null;
  }

  // One record's row as the figures need it, or the reason it cannot be read.
  function readRow(named) {
    var start = parseStart(named.debut);
    if (!start) return { why: 'la date de début « ' + named.debut + ' » ne se lit pas' };
    var number = wholeNumber(named.equation);
    if (number === null || number < 1) return { why: 'le numéro d\'équation « ' + named.equation + ' » ne se lit pas' };
    var compound = named.compose.trim();
    var formula = /^C(\d*)H(\d+)$/.exec(compound);
    if (!formula) return { why: 'le composé « ' + named.compose + ' » ne se lit pas' };
    var refused = letters.map(function (letter) { return wholeNumber(named['refus_' + letter]); });
    if (refused.indexOf(null) >= 0) return { why: 'les valeurs refusées ne se lisent pas' };
    var attempts = wholeNumber(named.essais);
    var seconds = wholeNumber(named.duree_s);
    if (attempts === null || seconds === null) return { why: 'les essais ou la durée ne se lisent pas' };
    var solved = named.resolu.trim().toLowerCase();
    if (solved !== 'oui' && solved !== 'non') return { why: 'la colonne resolu ne dit ni oui ni non' };
    var pupil = unprotected(named.eleve);
    return {
      row: {
        start: start,
        pupil: pupil,
        pupilKey: pupil.trim().normalize('NFC'),
        number: number,
        compound: compound,
        carbons: formula[1] === '' ? 1 : Number(formula[1]),
        hydrogens: Number(formula[2]),
        refused: refused,
        attempts: attempts,
        seconds: seconds,
        solved: solved === 'oui',
        fields: named,
      },
    };
  }

  function readRecord(name, text) {
    var file = { name: name, rows: [], broken: [], refused: null, columns: [] };
    text = text.replace(/^\uFEFF/, '');
    if (text.trim() === '') {
      file.refused = 'le fichier est vide';
      return file;
    }
    if (text.indexOf('\u0000') >= 0) {
      file.refused = 'ce n\'est pas un fichier de texte (un tableur l\'enregistre en CSV)';
      return file;
    }
    var separator = headerSeparator(text);
    if (separator === null) {
      file.refused = 'ce n\'est pas un bilan de Combustion : sa première ligne ne nomme pas les colonnes d\'un bilan';
      return file;
    }
    var records = parseCsv(text, separator);
    var header = records[0].fields.map(columnName);
    var missing = neededColumns.filter(function (column) { return header.indexOf(column) < 0; });
    if (missing.length > 0) {
      file.refused = 'ce n\'est pas un bilan de Combustion complet : il lui manque ' +
        (missing.length === 1 ? 'la colonne ' : 'les colonnes ') + missing.join(', ');
      return file;
    }
    file.columns = header;
    records.slice(1).forEach(function (record) {
      var fields = record.fields;
      // A line with nothing in it (a spreadsheet's last lines) holds no row.
      if (fields.every(function (field) { return field.trim() === ''; })) return;
      // A spreadsheet may add empty columns after the record's own.
      while (fields.length > header.length && fields[fields.length - 1] === '') fields = fields.slice(0, -1);
      if (fields.length !== header.length) {
        file.broken.push({ line: record.line, why: fields.length + ' colonnes au lieu de ' + header.length });
        return;
      }
      var named = {};
      header.forEach(function (column, index) { named[column] = fields[index]; });
      var read = readRow(named);
      if (read.why) {
        file.broken.push({ line: record.line, why: read.why });
      } else {
        read.row.file = name;
        read.row.line = record.line;
        file.rows.push(read.row);
      }
    });
    return file;
  }

  // Of two copies of one row, the later state of the equation: a record is brought up to date as
  // the pupil goes on, so an earlier copy may hold it unsolved, or with less time.
  function later(p, q) {
    if (p.solved !== q.solved) return p.solved ? p : q;
    return q.seconds > p.seconds ? q : p;
  }

  // Rows are the same row when their session's start, pupil, equation number and compound agree.
  // A spreadsheet may have dropped the start's seconds: a row without them is the same as any row
  // of its minute, and the start that has them is the one kept.
  function merge(files) {
    var byMinute = {};
    var kept = [];
    var repeats = 0;
    files.forEach(function (file) {
      file.repeats = 0;
      file.rows.forEach(function (row) {
        var key = [row.pupilKey, row.number, row.compound, row.start.minute].join('\u0000');
        var same = byMinute[key] || (byMinute[key] = []);
        var match = null;
        for (var i = 0; i < same.length; ++i) {
          if (same[i].start.second === null || row.start.second === null || same[i].start.second === row.start.second) {
            match = i;
            break;
          }
        }
        if (match === null) {
          same.push(row);
          kept.push(row);
          return;
        }
        repeats += 1;
        file.repeats += 1;
        var old = same[match];
        var chosen = later(old, row);
        var start = old.start.second === null ? row.start : old.start;
        if (chosen === old && start === old.start) return;
        chosen = Object.assign({}, chosen, { start: start });
        kept[kept.indexOf(old)] = chosen;
        same[match] = chosen;
      });
    });
    var collator = new Intl.Collator('fr', { sensitivity: 'base', numeric: true });
    kept.sort(function (p, q) {
      return collator.compare(p.pupilKey, q.pupilKey) || (p.pupilKey < q.pupilKey ? -1 : p.pupilKey > q.pupilKey ? 1 : 0) ||
        (p.start.text < q.start.text ? -1 : p.start.text > q.start.text ? 1 : 0) || p.number - q.number;
    });
    return { rows: kept, repeats: repeats };
  }

  // First try: solved in the attempt where the pupil first typed, or with the answers carried
  // from the previous equation.
  function outcome(row) {
    if (!row.solved) return 'open';
    return row.attempts <= 1 ? 'first' : 'later';
  }

  function family(row) {
    if (row.hydrogens === 2 * row.carbons + 2) return 'alcane';
    if (row.hydrogens === 2 * row.carbons) return 'alcène';
    if (row.hydrogens === 2 * row.carbons - 2) return 'alcyne';
    return '';
  }

  function tally() {
    return { equations: 0, first: 0, later: 0, open: 0, refused: [0, 0, 0, 0], seconds: 0, sessions: {}, pupils: {},
             last: '', earliest: '' };
  }

  function count(into, row) {
    into.equations += 1;
    into[outcome(row)] += 1;
    row.refused.forEach(function (n, index) { into.refused[index] += n; });
    into.seconds += row.seconds;
    into.sessions[row.pupilKey + '\u0000' + row.start.text] = true;
    into.pupils[row.pupilKey] = true;
    if (row.start.text > into.last) into.last = row.start.text;
    if (into.earliest === '' || row.start.text < into.earliest) into.earliest = row.start.text;
  }

  function finished(group) {
    group.sessionCount = Object.keys(group.sessions).length;
    group.pupilCount = Object.keys(group.pupils).length;
    group.solved = group.first + group.later;
    group.refusedTotal = group.refused.reduce(function (sum, n) { return sum + n; }, 0);
    return group;
  }

  // The Monday of a day's week, as 2027-01-04.
  function weekOf(day) {
    var parts = day.split('-').map(Number);
    var date = new Date(Date.UTC(parts[0], parts[1] - 1, parts[2]));
    date.setUTCDate(date.getUTCDate() - (date.getUTCDay() + 6) % 7);
    return date.toISOString().slice(0, 10);
  }

  function grouped(rows, keyOf, make) {
    var groups = {};
    var order = [];
    rows.forEach(function (row) {
      var key = keyOf(row);
      if (!groups[key]) {
        groups[key] = make(row);
        order.push(key);
      }
      count(groups[key], row);
      if (groups[key].rows) groups[key].rows.push(row);
    });
    return order.map(function (key) { return finished(groups[key]); });
  }

  function figures(rows) {
    var pupils = grouped(rows, function (row) { return row.pupilKey; }, function (row) {
      var group = tally();
      group.name = row.pupil;
      group.rows = [];
      return group;
    });
    var compounds = grouped(rows, function (row) { return row.compound; }, function (row) {
      var group = tally();
      group.compound = row.compound;
      group.carbons = row.carbons;
      group.hydrogens = row.hydrogens;
      group.family = family(row);
      return group;
    });
    var weeks = grouped(rows, function (row) { return weekOf(row.start.day); }, function (row) {
      var group = tally();
      group.monday = weekOf(row.start.day);
      return group;
    });
    var coefficients = letters.map(function (letter, index) {
      var equations = 0;
      var who = {};
      var total = 0;
      rows.forEach(function (row) {
        if (row.refused[index] > 0) {
          equations += 1;
          who[row.pupilKey] = true;
          total += row.refused[index];
        }
      });
      return { letter: letter, refused: total, equations: equations, pupilCount: Object.keys(who).length };
    });
    var total = tally();
    rows.forEach(function (row) { count(total, row); });
    return { pupils: pupils, compounds: compounds, weeks: weeks, coefficients: coefficients, total: finished(total) };
  }

  // A field as the record writes it, quoted where a spreadsheet would split or break it whatever
  // separator it guesses.
  function csvField(text) {
    return /[;,"\t\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  function mergedCsv(rows, extraColumns) {
    var columns = recordColumns.concat(extraColumns || []);
    var lines = [columns.join(';')];
    rows.forEach(function (row) {
      lines.push(columns.map(function (column) {
        if (column === 'debut') return row.start.text;
        if (column === 'eleve') return csvField(protectedText(row.pupil));
        var value = row.fields[column];
        return csvField(value === undefined ? '' : value);
      }).join(';'));
    });
    return '\uFEFF' + lines.join('\r\n') + '\r\n';
  }

  // The columns some file had beyond the record's own, in the order first met.
  function extraColumns(files) {
    var extra = [];
    files.forEach(function (file) {
      file.columns.forEach(function (column) {
        if (column !== '' && recordColumns.indexOf(column) < 0 && extra.indexOf(column) < 0) extra.push(column);
      });
    });
    return extra;
  }

  return {
    readRecord: readRecord,
    merge: merge,
    figures: figures,
    outcome: outcome,
    mergedCsv: mergedCsv,
    extraColumns: extraColumns,
    parseStart: parseStart,
  };
}());
