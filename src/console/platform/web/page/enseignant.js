// SPDX-License-Identifier: GPL-3.0-or-later
// The page for preparing a session: the settings are checked as the pupils' page checks its
// address, then the pupils' link and its QR code, the sheet to hand out, and the worksheet with its
// key, whose equations the program itself draws (its module's combustionWorksheet export, the
// program not started), so that they are the very equations the pupils get; and the learning
// platform's package with these settings, made from the one the build made with the defaults.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var svgSpace = 'http://www.w3.org/2000/svg';
  var prepared = null;
  var core = null;
  var levelNames = { 1: 'niveau 1 (alcanes)', 2: 'niveau 2 (jusqu\'à dix atomes de carbone)', 3: 'niveau 3 (tout l\'exercice)' };

  function element(tag, text, className) {
    var made = document.createElement(tag);
    if (text !== undefined && text !== null) made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  // A served page's own folder is where the pupils' page is; a page opened as a file has no address
  // the pupils could reach.
  function siteOfThisPage() {
    if (location.protocol !== 'http:' && location.protocol !== 'https:') return '';
    return location.href.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
  }

  function wholeNumber(text, low, high) {
    var trimmed = text.trim();
    if (!/^[0-9]{1,6}$/.test(trimmed)) return null;
    var number = Number(trimmed);
    return number >= low && number <= high ? number : null;
  }

  function checked(name) {
    var chosen = document.querySelector('input[name="' + name + '"]:checked');
    return chosen ? chosen.value : null;
  }

  // The settings, or the problems with them, each for its field, in French.
  function readSettings() {
    var problems = {};
    var series = wholeNumber($('series').value, 1, 65535);
    if (series === null) {
      problems.series = $('series').value.trim() === ''
        ? 'Choisissez une série, un nombre entier de 1 à 65535, ou tirez-en une au hasard.'
        : '« ' + $('series').value.trim() + ' » n\'est pas une série : la série est un nombre entier de 1 à 65535.';
    }
    var level = wholeNumber(checked('level') || '', 1, 3);
    if (level === null) problems.level = 'Choisissez le niveau : 1, 2 ou 3.';
    var objective = wholeNumber($('objective').value, 1, 100);
    if (objective === null) {
      problems.objective = '« ' + $('objective').value.trim() + ' » ne convient pas : l\'objectif est un nombre entier ' +
        'd\'équations de 1 à 100.';
    }
    // Without the site's address there is no link, but the worksheet is still made.
    var site = null;
    if ($('site').value.trim() !== '') {
      try {
        site = new URL($('site').value.trim());
        if (site.protocol !== 'http:' && site.protocol !== 'https:') site = null;
      } catch (error) {
        site = null;
      }
      if (site === null) {
        problems.site = '« ' + $('site').value.trim() + ' » n\'est pas une adresse de site : elle commence par https:// ' +
          'ou http://, par exemple https://college.example/combustion/.';
      }
    }
    return { problems: problems, series: series, level: level, objective: objective, explanations: checked('explanations') !== '0',
             site: site };
  }

  // The pupils' page with the settings in its address, as it reads them.
  function pupilsLink(settings) {
    var link = new URL(settings.site.href);
    if (!/\/$|\.html?$/.test(link.pathname)) link.pathname += '/';
    link.hash = '';
    link.search = 'serie=' + settings.series + '&niveau=' + settings.level + (settings.explanations ? '' : '&explications=0');
    return link.href;
  }

  function settingsText(settings) {
    return 'Série ' + settings.series + ', ' + levelNames[settings.level] + ', ' +
      (settings.explanations ? 'avec les explications' : 'sans explications') + '.';
  }

  function showProblems(problems) {
    var first = null;
    ['series', 'level', 'objective', 'site'].forEach(function (field) {
      var said = $(field + '-error');
      var input = field === 'level' ? document.querySelector('input[name="level"]') : $(field);
      if (problems[field]) {
        said.textContent = problems[field];
        said.hidden = false;
        if (field !== 'level') input.setAttribute('aria-invalid', 'true');
        if (!first) first = input;
      } else {
        said.textContent = '';
        said.hidden = true;
        if (field !== 'level') input.removeAttribute('aria-invalid');
      }
    });
    var count = Object.keys(problems).length;
    $('refused').hidden = count === 0;
    $('refused').textContent = count === 0 ? '' : (count === 1 ? 'Un réglage ne convient pas' : count + ' réglages ne conviennent pas') +
      ' : rien n\'est préparé. Corrigez ' + (count === 1 ? 'le réglage signalé' : 'les réglages signalés') + ', puis recommencez.';
    if (first) first.focus();
  }

  // The QR code as an SVG drawing: crisp at any size, on the screen and on paper.
  function qrDrawing(text) {
    var code = combustionQrCode(text);
    var margin = 4;
    var side = code.size + 2 * margin;
    var svg = document.createElementNS(svgSpace, 'svg');
    svg.setAttribute('viewBox', '0 0 ' + side + ' ' + side);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'Code QR du lien des élèves');
    svg.setAttribute('shape-rendering', 'crispEdges');
    var background = document.createElementNS(svgSpace, 'rect');
    background.setAttribute('width', side);
    background.setAttribute('height', side);
    background.setAttribute('fill', '#fff');
    svg.appendChild(background);
    var path = [];
    for (var y = 0; y < code.size; ++y) {
      for (var x = 0; x < code.size; ++x) {
        if (code.dark(x, y)) path.push('M' + (x + margin) + ' ' + (y + margin) + 'h1v1h-1z');
      }
    }
    var modules = document.createElementNS(svgSpace, 'path');
    modules.setAttribute('d', path.join(''));
    modules.setAttribute('fill', '#000');
    svg.appendChild(modules);
    return svg;
  }

  // "C3H8" with its counts as subscripts.
  function formula(compound, into) {
    compound.split(/(\d+)/).forEach(function (part, index) {
      if (part === '') return;
      into.appendChild(index % 2 === 1 ? element('sub', part) : document.createTextNode(part));
    });
  }

  // One equation, its coefficients as blanks for the pupil or as numbers for the key.
  function equationLine(equation, withAnswers) {
    var item = element('li');
    var coefficient = function (value) {
      item.appendChild(withAnswers ? element('strong', String(value), 'coefficient') : element('span', '', 'blank coefficient'));
      item.appendChild(document.createTextNode(' '));
    };
    coefficient(equation.a);
    formula(equation.compound, item);
    item.appendChild(document.createTextNode(' + '));
    coefficient(equation.b);
    item.appendChild(document.createTextNode('O'));
    item.appendChild(element('sub', '2'));
    item.appendChild(document.createTextNode(' → '));
    coefficient(equation.c);
    item.appendChild(document.createTextNode('CO'));
    item.appendChild(element('sub', '2'));
    item.appendChild(document.createTextNode(' + '));
    coefficient(equation.d);
    item.appendChild(document.createTextNode('H'));
    item.appendChild(element('sub', '2'));
    item.appendChild(document.createTextNode('O'));
    return item;
  }

  function loadScript(name) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = name;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(name)); };
      document.body.appendChild(script);
    });
  }

  // The program's module: from the server, or, for a page opened as a file (where a browser
  // fetches no .wasm), from the copy in enseignant-programme.js.
  function moduleBytes() {
    if (location.protocol === 'file:') {
      return loadScript('enseignant-programme.js').then(function () {
        var text = atob(window.combustionProgram);
        var bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        return bytes;
      });
    }
    return fetch('combustion.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('combustion.wasm : ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    });
  }

  // The program loaded once, and never started: only its export is called.
  function program() {
    if (core) return core;
    core = new Promise(function (resolve, reject) {
      window.Module = {
        noInitialRun: true,
        instantiateWasm: function (imports, receiveInstance) {
          moduleBytes().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
            .then(function (result) { receiveInstance(result.instance, result.module); }, reject);
          return {};
        },
        onRuntimeInitialized: function () { resolve(window.Module); },
        onAbort: function (what) { reject(new Error(String(what))); },
      };
      loadScript('combustion.js').catch(reject);
    });
    core.catch(function () { core = null; });
    return core;
  }

  function drawnEquations(module, settings) {
    var address = module._combustionWorksheet(settings.series, settings.level, settings.objective);
    var end = address;
    while (module.HEAPU8[end] !== 0) ++end;
    var text = new TextDecoder().decode(module.HEAPU8.slice(address, end));
    return text.split('\n').filter(Boolean).map(function (line) {
      var fields = line.split(' ');
      return { compound: fields[0], a: Number(fields[1]), b: Number(fields[2]), c: Number(fields[3]), d: Number(fields[4]) };
    });
  }

  function showWorksheet(settings) {
    $('print-worksheet').disabled = true;
    $('worksheet-said').textContent = 'Le programme tire les équations…';
    var made = settings;
    program().then(function (module) {
      if (prepared !== made) return;
      var equations = drawnEquations(module, settings);
      ['worksheet-equations', 'answer-key-equations'].forEach(function (id, index) {
        var list = $(id);
        list.textContent = '';
        equations.forEach(function (equation) { list.appendChild(equationLine(equation, index === 1)); });
      });
      $('worksheet-said').textContent = equations.length === 1 ? 'La feuille a une équation, tirée par le programme des élèves.'
        : 'La feuille a ' + equations.length + ' équations, tirées par le programme des élèves, dans l\'ordre où ils les auront.';
      $('print-worksheet').disabled = false;
    }, function (error) {
      if (prepared !== made) return;
      $('worksheet-said').textContent = 'Le programme n\'a pas pu être chargé (' + error.message + ') : la feuille ' +
        'd\'exercices n\'est pas faite. Ouvrez cette page dans le dossier de l\'exercice, à côté de combustion.js, puis rechargez-la.';
    });
  }

  // The package's launch data, in the form ./scripts/scorm takes it.
  function launchData(settings) {
    return 'objectif=' + settings.objective + ';serie=' + settings.series + ';niveau=' + settings.level +
      (settings.explanations ? '' : ';explications=0');
  }

  function packageName(settings) {
    return 'combustion-scorm12-serie' + settings.series + '-niveau' + settings.level + '-objectif' + settings.objective +
      (settings.explanations ? '' : '-sans-explications') + '.zip';
  }

  function downloadScorm() {
    var settings = prepared;
    var said = function (text) { $('scorm-said').textContent = text; };
    said('Le paquet se prépare…');
    fetch('combustion-scorm12.zip', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('le serveur répond « ' + response.status + ' ' + response.statusText + ' » pour combustion-scorm12.zip');
      return response.arrayBuffer();
    }, function () {
      throw new Error(location.protocol === 'file:'
        ? 'ouverte comme fichier, cette page ne peut pas lire le paquet de départ, combustion-scorm12.zip : ouvrez-la à son adresse sur le serveur'
        : 'le serveur ne répond pas');
    }).then(function (bytes) {
      return combustionScormZip(new Uint8Array(bytes), launchData(settings));
    }).then(function (zip) {
      if (prepared !== settings) return;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
      link.download = packageName(settings);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
      said('Le paquet ' + link.download + ' est téléchargé.');
    }).catch(function (error) {
      said('Le paquet n\'a pas pu être fait : ' + error.message + '.');
    });
  }

  function prepare(event) {
    event.preventDefault();
    var settings = readSettings();
    showProblems(settings.problems);
    if (Object.keys(settings.problems).length > 0) {
      $('prepared').hidden = true;
      prepared = null;
      return;
    }
    prepared = settings;
    $('link-made').hidden = !settings.site;
    $('no-link').hidden = !!settings.site;
    $('print-sheet').disabled = !settings.site;
    $('sheet').hidden = !settings.site;
    if (settings.site) showLink(settings);
    ['sheet-settings', 'worksheet-settings', 'answer-key-settings'].forEach(function (id) { $(id).textContent = settingsText(settings); });
    $('sheet-objective').textContent = settings.objective === 1 ? 'une équation' : settings.objective + ' équations';
    $('copied').textContent = '';
    $('launch-data').textContent = launchData(settings);
    $('scorm-said').textContent = '';
    $('prepared').hidden = false;
    showWorksheet(settings);
    $('link-title').focus();
  }

  function showLink(settings) {
    var link = pupilsLink(settings);
    settings.link = link;
    $('link').href = link;
    $('link').textContent = link;
    $('sheet-link').textContent = link;
    ['qr-screen', 'qr-sheet'].forEach(function (id) {
      $(id).textContent = '';
      try {
        $(id).appendChild(qrDrawing(link));
      } catch (error) {
        $(id).appendChild(element('p', 'Ce lien est trop long pour un code QR : donnez-le aux élèves tel quel.', 'error'));
      }
    });
  }

  function copyLink() {
    var link = prepared.link;
    var said = function (text) { $('copied').textContent = text; };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(link).then(function () { said('Le lien est copié.'); },
        function () { said('Le navigateur refuse de copier : sélectionnez le lien et copiez-le vous-même.'); });
    } else {
      var range = document.createRange();
      range.selectNodeContents($('link'));
      var selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      said(document.execCommand && document.execCommand('copy') ? 'Le lien est copié.'
        : 'Le lien est sélectionné : copiez-le avec Ctrl+C.');
    }
  }

  function printPart(part) {
    document.body.dataset.print = part;
    window.print();
  }

  $('site').value = siteOfThisPage();
  $('settings').addEventListener('submit', prepare);
  $('draw-series').addEventListener('click', function () {
    var value = new Uint16Array(1);
    do crypto.getRandomValues(value); while (value[0] === 0);
    $('series').value = String(value[0]);
    $('series').dispatchEvent(new Event('input', { bubbles: true }));
  });
  // What was made belongs to the settings it was made with.
  $('settings').addEventListener('input', function () {
    if (!prepared) return;
    prepared = null;
    $('prepared').hidden = true;
  });
  $('copy-link').addEventListener('click', copyLink);
  $('download-scorm').addEventListener('click', downloadScorm);
  $('print-sheet').addEventListener('click', function () { printPart('sheet'); });
  $('print-worksheet').addEventListener('click', function () { printPart('worksheet'); });
  window.addEventListener('afterprint', function () { delete document.body.dataset.print; });
})();
