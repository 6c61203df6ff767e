// SPDX-License-Identifier: GPL-3.0-or-later
// The class page: the files the teacher drops or picks are read here (nothing is sent anywhere),
// merged by classRecords, and shown as sortable tables, printed, or downloaded as one record.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var files = [];
  var merged = { rows: [], repeats: 0 };
  var shownPupil = null;
  // Each table's sort: the column's index and its direction.
  var sorts = {};
  var largest = 50 * 1024 * 1024;

  var outcomeText = { first: 'du premier coup', later: 'plus tard', open: 'non résolue' };

  function plural(n, one, many) {
    return n + ' ' + (n <= 1 ? one : many);
  }

  function number(n, digits) {
    return n.toLocaleString('fr-FR', { minimumFractionDigits: digits || 0, maximumFractionDigits: digits || 0 });
  }

  function duration(seconds) {
    if (seconds < 60) return seconds + ' s';
    var minutes = Math.floor(seconds / 60);
    if (minutes < 60) return minutes + ' min ' + (seconds % 60 < 10 ? '0' : '') + seconds % 60 + ' s';
    var rest = minutes % 60;
    return Math.floor(minutes / 60) + ' h ' + (rest < 10 ? '0' : '') + rest + ' min';
  }

  // 2027-01-04 10:05:12 as 04/01/2027 10:05; a day alone as 04/01/2027.
  function frenchDate(text) {
    var date = text.slice(8, 10) + '/' + text.slice(5, 7) + '/' + text.slice(0, 4);
    return text.length > 10 ? date + ' ' + text.slice(11, 16) : date;
  }

  function element(tag, text, className) {
    var made = document.createElement(tag);
    if (text !== undefined && text !== null) made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  // A table of `items` under `columns` ({ label, value(item), text(item) or node(item), kind }):
  // each header is a button that sorts by its column, the header saying how (aria-sort).
  function drawTable(id, caption, columns, items, options) {
    var table = $(id);
    var sort = sorts[id] || (sorts[id] = options.sort);
    var column = columns[sort.index];
    var ordered = items.map(function (item, index) { return { item: item, index: index }; });
    ordered.sort(function (p, q) {
      var a = column.value(p.item);
      var b = column.value(q.item);
      var order = typeof a === 'string' ? a.localeCompare(b, 'fr', { numeric: true }) : a - b;
      return (sort.ascending ? order : -order) || p.index - q.index;
    });
    var focused = document.activeElement && table.contains(document.activeElement) ?
      document.activeElement.getAttribute('data-column') : null;
    table.textContent = '';
    // The caption stays in view while a wide table scrolls sideways.
    table.appendChild(element('caption')).appendChild(element('span', caption));
    var head = element('thead');
    var headRow = element('tr');
    columns.forEach(function (col, index) {
      var th = element('th', null, col.kind);
      th.scope = 'col';
      var button = element('button', col.label);
      button.type = 'button';
      button.setAttribute('data-column', String(index));
      if (index === sort.index) {
        th.setAttribute('aria-sort', sort.ascending ? 'ascending' : 'descending');
        button.appendChild(element('span', sort.ascending ? ' ▲' : ' ▼', 'arrow')).setAttribute('aria-hidden', 'true');
      }
      button.addEventListener('click', function () {
        sorts[id] = { index: index, ascending: index === sort.index ? !sort.ascending : !col.descendingFirst };
        drawTable(id, caption, columns, items, options);
      });
      th.appendChild(button);
      // Chromium leaves buttons out of a table's header repeated on each printed page: paper
      // gets the label as text.
      th.appendChild(element('span', col.label, 'printed-label')).setAttribute('aria-hidden', 'true');
      headRow.appendChild(th);
    });
    head.appendChild(headRow);
    table.appendChild(head);
    var body = element('tbody');
    ordered.forEach(function (entry) {
      var tr = element('tr');
      columns.forEach(function (col, index) {
        var cell = element(index === 0 ? 'th' : 'td', null, col.kind);
        if (index === 0) cell.scope = 'row';
        if (col.node) {
          cell.appendChild(col.node(entry.item));
        } else {
          cell.textContent = col.text ? col.text(entry.item) : String(col.value(entry.item));
        }
        if (col.cellClass) cell.className += ' ' + col.cellClass(entry.item);
        tr.appendChild(cell);
      });
      body.appendChild(tr);
    });
    table.appendChild(body);
    if (options.foot) {
      var foot = element('tfoot');
      var footRow = element('tr');
      options.foot.forEach(function (text, index) {
        var cell = element(index === 0 ? 'th' : 'td', text, columns[index].kind);
        if (index === 0) cell.scope = 'row';
        footRow.appendChild(cell);
      });
      foot.appendChild(footRow);
      table.appendChild(foot);
    }
    if (focused !== null) table.querySelector('button[data-column="' + focused + '"]').focus();
  }

  var count = function (label, key, kind) {
    return { label: label, value: function (group) { return group[key]; }, kind: 'number' + (kind ? ' ' + kind : ''), descendingFirst: true };
  };
  var refusals = function (label, index) {
    return { label: label, value: function (group) { return group.refused[index]; }, kind: 'number', descendingFirst: true };
  };
  var time = { label: 'Temps passé', value: function (group) { return group.seconds; },
               text: function (group) { return duration(group.seconds); }, kind: 'number', descendingFirst: true };
  var outcomes = [count('Du premier coup', 'first', 'first'), count('Plus tard', 'later', 'later'),
                  count('Non résolues', 'open', 'open')];
  var allRefusals = [refusals('Refus a', 0), refusals('Refus b', 1), refusals('Refus c', 2), refusals('Refus d', 3)];

  function totalsOf(group, label) {
    return [label, String(group.sessionCount), String(group.equations), String(group.solved), String(group.first),
            String(group.later), String(group.open)].concat(group.refused.map(String), [duration(group.seconds), '']);
  }

  function drawPupils(figures) {
    var name = {
      label: 'Élève', value: function (group) { return group.name; },
      node: function (group) {
        var button = element('button', group.name === '' ? '(sans nom)' : group.name, 'pupil');
        button.type = 'button';
        button.setAttribute('aria-controls', 'detail');
        button.setAttribute('aria-expanded', shownPupil === group.name ? 'true' : 'false');
        button.addEventListener('click', function () { showPupil(group.name); });
        return button;
      },
    };
    var columns = [name, count('Séances', 'sessionCount'), count('Équations', 'equations'), count('Résolues', 'solved')]
      .concat(outcomes, allRefusals, [time, {
        label: 'Dernière séance', value: function (group) { return group.last; },
        text: function (group) { return frenchDate(group.last); }, kind: 'date', descendingFirst: true,
      }]);
    drawTable('pupils-table', 'Les résultats de chaque élève, toutes séances comprises', columns, figures.pupils,
              { sort: { index: 0, ascending: true }, foot: totalsOf(figures.total, 'Classe (' + plural(figures.total.pupilCount, 'élève', 'élèves') + ')') });
  }

  function drawDetail() {
    var figures = classRecords.figures(merged.rows);
    var group = null;
    figures.pupils.forEach(function (candidate) { if (candidate.name === shownPupil) group = candidate; });
    $('detail').hidden = group === null;
    if (group === null) return;
    $('detail-title').textContent = 'Les équations de ' + (group.name === '' ? '(sans nom)' : group.name);
    var columns = [
      { label: 'Séance', value: function (row) { return row.start.text; }, text: function (row) { return frenchDate(row.start.text); }, kind: 'date' },
      { label: 'N°', value: function (row) { return row.number; }, kind: 'number' },
      { label: 'Composé', value: function (row) { return row.carbons * 1000 + row.hydrogens; }, text: function (row) { return row.compound; } },
      { label: 'Résultat', value: function (row) { return ['first', 'later', 'open'].indexOf(classRecords.outcome(row)); },
        text: function (row) {
          var what = classRecords.outcome(row);
          return what === 'later' ? 'plus tard (' + plural(row.attempts, 'essai', 'essais') + ')' : outcomeText[what];
        },
        cellClass: function (row) { return 'outcome ' + classRecords.outcome(row); } },
    ].concat(['a', 'b', 'c', 'd'].map(function (letter, index) {
      return { label: 'Refus ' + letter, value: function (row) { return row.refused[index]; }, kind: 'number', descendingFirst: true };
    }), [
      { label: 'Essais', value: function (row) { return row.attempts; }, kind: 'number', descendingFirst: true },
      { label: 'Durée', value: function (row) { return row.seconds; }, text: function (row) { return duration(row.seconds); }, kind: 'number', descendingFirst: true },
    ]);
    drawTable('detail-table', 'Une ligne par équation, dans l\'ordre des séances', columns, group.rows,
              { sort: { index: 0, ascending: true } });
  }

  function showPupil(name) {
    shownPupil = shownPupil === name ? null : name;
    sorts['detail-table'] = null;
    draw();
    if (shownPupil !== null) {
      $('detail').scrollIntoView({ block: 'start' });
      $('detail-title').focus();
    }
  }

  var letterPlaces = { a: 'devant CxHy', b: 'devant O2', c: 'devant CO2', d: 'devant H2O' };

  function drawCoefficients(figures) {
    var columns = [
      { label: 'Coefficient', value: function (group) { return group.letter; },
        text: function (group) { return group.letter + ' (' + letterPlaces[group.letter] + ')'; } },
      count('Valeurs refusées', 'refused'), count('Équations où il a été refusé', 'equations'),
      count('Élèves concernés', 'pupilCount'),
    ];
    drawTable('coefficients-table', 'Les valeurs refusées pour chaque coefficient, le plus refusé en premier', columns,
              figures.coefficients, { sort: { index: 1, ascending: false } });
  }

  function drawCompounds(figures) {
    var columns = [
      { label: 'Composé', value: function (group) { return group.carbons * 1000 + group.hydrogens; },
        text: function (group) { return group.compound; } },
      { label: 'Famille', value: function (group) { return group.family; } },
      count('Équations', 'equations'), count('Élèves', 'pupilCount'),
    ].concat(outcomes, allRefusals, [
      count('Valeurs refusées', 'refusedTotal'),
      { label: 'Refus par équation', value: function (group) { return group.refusedTotal / group.equations; },
        text: function (group) { return number(group.refusedTotal / group.equations, 1); }, kind: 'number', descendingFirst: true },
    ]);
    drawTable('compounds-table', 'Les composés, le plus refusé en premier', columns, figures.compounds,
              { sort: { index: columns.length - 2, ascending: false } });
  }

  function drawWeeks(figures) {
    var columns = [
      { label: 'Semaine', value: function (group) { return group.monday; },
        text: function (group) { return 'du lundi ' + frenchDate(group.monday); }, kind: 'date' },
      count('Élèves', 'pupilCount'), count('Séances', 'sessionCount'), count('Équations', 'equations'),
    ].concat(outcomes, [count('Valeurs refusées', 'refusedTotal'), time]);
    drawTable('weeks-table', 'Semaine par semaine, la plus ancienne en premier', columns, figures.weeks,
              { sort: { index: 0, ascending: true } });
  }

  function fileLine(file) {
    var item = element('li');
    var name = element('strong', file.name);
    item.appendChild(name);
    if (file.refused) {
      item.className = 'refused';
      item.appendChild(document.createTextNode(' : pas lu, ' + file.refused + '.'));
      return item;
    }
    var parts = [plural(file.rows.length, 'ligne lue', 'lignes lues')];
    if (file.repeats > 0) {
      parts.push(file.repeats === file.rows.length ? 'toutes déjà lues dans un autre fichier, comptées une fois' :
                 'dont ' + file.repeats + ' déjà ' + (file.repeats === 1 ? 'lue' : 'lues') + ' dans un autre fichier, comptées une fois');
    }
    var text = ' : ' + parts.join(', ');
    if (file.broken.length > 0) {
      item.className = 'broken';
      text += ' ; ' + plural(file.broken.length, 'ligne illisible, laissée de côté', 'lignes illisibles, laissées de côté') + ' : ' +
        file.broken.map(function (broken) { return 'ligne ' + broken.line + ' (' + broken.why + ')'; }).join(', ');
    }
    item.appendChild(document.createTextNode(text + '.'));
    return item;
  }

  function draw() {
    var list = $('file-list');
    list.textContent = '';
    files.forEach(function (file) { list.appendChild(fileLine(file)); });
    var figures = classRecords.figures(merged.rows);
    var total = figures.total;
    $('results').hidden = merged.rows.length === 0;
    $('period').textContent = merged.rows.length === 0 ? '' :
      'Du ' + frenchDate(total.earliest.slice(0, 10)) + ' au ' + frenchDate(total.last.slice(0, 10)) + ' : ' +
      plural(total.pupilCount, 'élève', 'élèves') + ', ' + plural(total.sessionCount, 'séance', 'séances') + ', ' +
      plural(total.equations, 'équation', 'équations') + '.';
    if (merged.rows.length === 0) return;
    var read = files.filter(function (file) { return !file.refused; }).length;
    var broken = files.reduce(function (sum, file) { return sum + file.broken.length; }, 0);
    var summary = [
      plural(total.equations, 'équation', 'équations') + ' : ' + total.first + ' du premier coup, ' + total.later +
        ' plus tard, ' + total.open + ' non ' + (total.open <= 1 ? 'résolue' : 'résolues') + ' ; ' +
        plural(total.refusedTotal, 'valeur refusée', 'valeurs refusées') + ' ; ' + duration(total.seconds) + ' en tout.',
      plural(read, 'fichier lu', 'fichiers lus') + (files.length > read ? ', ' + plural(files.length - read, 'refusé', 'refusés') : '') +
        (merged.repeats > 0 ? ', ' + plural(merged.repeats, 'ligne en double comptée', 'lignes en double comptées') + ' une fois' : '') +
        (broken > 0 ? ', ' + plural(broken, 'ligne illisible laissée', 'lignes illisibles laissées') + ' de côté (voir la liste des fichiers)' : '') + '.',
    ];
    $('summary').textContent = summary.join(' ');
    drawPupils(figures);
    drawCoefficients(figures);
    drawCompounds(figures);
    drawWeeks(figures);
    drawDetail();
  }

  // Records are UTF-8; a spreadsheet may have saved one in Windows' own code page.
  function decode(buffer) {
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(buffer);
    } catch (error) {
      return new TextDecoder('windows-1252').decode(buffer);
    }
  }

  function readFile(file, name) {
    if (file.size > largest) {
      return Promise.resolve({ name: name, rows: [], broken: [], columns: [], refused: 'le fichier est trop gros pour un bilan (plus de 50 Mo)' });
    }
    return file.arrayBuffer().then(function (buffer) {
      return classRecords.readRecord(name, decode(buffer));
    }, function () {
      return { name: name, rows: [], broken: [], columns: [], refused: 'le navigateur n\'a pas pu le lire' };
    });
  }

  function add(picked) {
    if (picked.length === 0) return;
    $('said').textContent = 'Lecture de ' + plural(picked.length, 'fichier', 'fichiers') + '…';
    Promise.all(picked.map(function (entry) { return readFile(entry.file, entry.name); })).then(function (read) {
      files = files.concat(read);
      merged = classRecords.merge(files);
      draw();
      var refused = read.filter(function (file) { return file.refused; }).length;
      $('said').textContent = plural(read.length, 'fichier ajouté', 'fichiers ajoutés') +
        (refused > 0 ? ', dont ' + refused + ' qui n\'' + (refused === 1 ? 'est' : 'sont') + ' pas un bilan' : '') +
        ' ; ' + plural(merged.rows.length, 'équation', 'équations') + ' en tout.';
    });
  }

  function fromInput(input) {
    var picked = Array.prototype.map.call(input.files, function (file) {
      return { file: file, name: file.webkitRelativePath || file.name };
    });
    input.value = '';
    add(picked);
  }

  // A dropped folder's files, and its folders' (the browser gives them a batch at a time).
  function entryFiles(entry) {
    if (entry.isFile) {
      return new Promise(function (resolve) {
        entry.file(function (file) { resolve([{ file: file, name: entry.fullPath.replace(/^\//, '') }]); },
                   function () { resolve([]); });
      });
    }
    if (!entry.isDirectory) return Promise.resolve([]);
    var reader = entry.createReader();
    var all = [];
    return new Promise(function (resolve) {
      (function next() {
        reader.readEntries(function (batch) {
          if (batch.length === 0) {
            Promise.all(all.map(entryFiles)).then(function (lists) { resolve([].concat.apply([], lists)); });
            return;
          }
          all = all.concat(Array.prototype.slice.call(batch));
          next();
        }, function () { resolve([]); });
      }());
    });
  }

  function dropped(transfer) {
    var items = transfer.items ? Array.prototype.slice.call(transfer.items) : [];
    var entries = items.map(function (item) { return item.webkitGetAsEntry ? item.webkitGetAsEntry() : null; });
    if (entries.length > 0 && entries.every(Boolean)) {
      Promise.all(entries.map(entryFiles)).then(function (lists) { add([].concat.apply([], lists)); });
    } else {
      add(Array.prototype.map.call(transfer.files, function (file) { return { file: file, name: file.name }; }));
    }
  }

  function download() {
    var text = classRecords.mergedCsv(merged.rows, classRecords.extraColumns(files));
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
    link.download = 'bilan-classe.csv';
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    $('said').textContent = 'Fichier fusionné : bilan-classe.csv, ' + plural(merged.rows.length, 'ligne', 'lignes') +
      ', qui s\'ouvre en colonnes dans un tableur.';
  }

  function stamp() {
    var now = new Date();
    $('printed').textContent = 'Imprimé le ' + now.toLocaleDateString('fr-FR') + ' à ' +
      now.toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit' }) + '.';
  }

  var folder = $('folder');
  if ('webkitdirectory' in folder) {
    folder.webkitdirectory = true;
    $('pick-folder').hidden = false;
  }
  $('pick-files').addEventListener('click', function () { $('files').click(); });
  $('pick-folder').addEventListener('click', function () { folder.click(); });
  $('files').addEventListener('change', function () { fromInput($('files')); });
  folder.addEventListener('change', function () { fromInput(folder); });
  var drop = $('drop');
  ['dragenter', 'dragover'].forEach(function (type) {
    drop.addEventListener(type, function (event) {
      event.preventDefault();
      drop.classList.add('over');
    });
  });
  drop.addEventListener('dragleave', function () { drop.classList.remove('over'); });
  drop.addEventListener('drop', function (event) {
    event.preventDefault();
    drop.classList.remove('over');
    dropped(event.dataTransfer);
  });
  // A file dropped beside the zone is not opened in place of the page.
  window.addEventListener('dragover', function (event) { event.preventDefault(); });
  window.addEventListener('drop', function (event) { event.preventDefault(); });
  $('class-name').addEventListener('input', function () {
    $('class-name-shown').textContent = $('class-name').value.trim();
  });
  $('print').addEventListener('click', function () {
    stamp();
    window.print();
  });
  window.addEventListener('beforeprint', stamp);
  $('download').addEventListener('click', download);
  $('clear').addEventListener('click', function () {
    files = [];
    merged = { rows: [], repeats: 0 };
    shownPupil = null;
    draw();
    $('said').textContent = 'Fichiers retirés.';
    $('pick-files').focus();
  });
  $('detail-close').addEventListener('click', function () {
    var name = shownPupil;
    shownPupil = null;
    draw();
    var buttons = document.querySelectorAll('#pupils-table button.pupil');
    var label = name === '' ? '(sans nom)' : name;
    Array.prototype.forEach.call(buttons, function (button) { if (button.textContent === label) button.focus(); });
  });
}());
