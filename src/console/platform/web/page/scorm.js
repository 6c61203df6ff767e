// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of a learning platform (SCORM 1.2): the teacher's settings in, each pupil's
// results out to the platform's grade book. Without a platform every call does nothing.
//
// window.combustionScorm, for the page:
//   start(options) -> settings or null
//     Once, before the program runs. Finds the platform, opens the session and returns
//     { objective, series, level, explanations, pupil, solvedBefore, equationsBefore, completed }:
//     the equations to solve (5 unless the teacher set `objectif`), the teacher's `serie`, `niveau`
//     and `explications` (0 for a class test, 1; null when not set), the pupil's name as the
//     platform gives it ('' when none; cut to 100 characters, with a note), the equations solved
//     in earlier launches, the equations of the teacher's series already solved, after which the
//     program is to go on (--reprise; 0 without a series, or when the series or the level changed
//     since), and whether the objective was already reached. null: no platform (or it would not
//     open the session); the page plays as it does without one.
//     options.unfinishedEquation: an optional function called when the page is left, returning the
//     equation on the screen (as for equationDone, with solved false) or null.
//   equationDone({ number, values: [a, b, c, d], refused, seconds, solved })
//     When an equation is solved (solved true, the default), and at the end for the one left
//     unfinished (solved false): its number on the screen, the last value typed for each
//     coefficient as the screen shows it (null when none), whether any typed value was refused,
//     its time in seconds.
//   end(equation)
//     When the program ends; `equation` (optional) is the unfinished one, recorded first. Leaving
//     the page ends the session too; it is ended once, whichever comes first.
//
// What the platform reports as an error is shown on the page, in French, and the drill goes on;
// so is any answer of its API, a throw of anything or a value of any type. The progress towards
// the objective ("2 équations sur 5", then "Objectif atteint") stands above the buttons.
var combustionScorm = (function () {
  var defaultObjective = 5;
  var longestName = 100;
  var longestText = 4096;
  var parentsSearched = 10;
  var settingRules = {
    objectif: { name: 'objective', low: 1, high: 999, what: "l'objectif est un nombre d'équations de 1 à 999" },
    serie: { name: 'series', low: 1, high: 65535, what: 'la série est un nombre de 1 à 65535' },
    niveau: { name: 'level', low: 1, high: 3, what: 'le niveau est 1, 2 ou 3' },
    explications: { name: 'explanations', low: 0, high: 1, what: 'explications vaut 1, ou 0 pour une évaluation' },
  };

  var api = null;
  var open = false;
  var settings = null;
  var solved = 0;
  var bestScore = 0;
  var interactionCount = 0;
  var startedAt = 0;
  var unfinishedEquation = null;
  var statusElement = null;
  var progressElement = null;
  var shown = {};
  // The series passed over in this launch and the earlier ones: its equations solved, in order.
  var seriesDone = 0;

  // Any value as text, whatever it is: a platform's answer or what it threw (a Symbol, an object
  // with no prototype or whose conversion throws), never longer than `longest`.
  function textOf(value, longest) {
    var text;
    try {
      if (typeof value === 'string') text = value;
      else if (value === null || value === undefined) text = '';
      else if (typeof value === 'object' && typeof value.message === 'string') text = value.message;
      else text = String(value);
    } catch (error) {
      text = '';
    }
    if (typeof text !== 'string') text = '';
    return text.length > longest ? text.slice(0, longest) : text;
  }

  function described(error) {
    var text = textOf(error, 200);
    return text === '' ? 'une erreur sans description' : text;
  }

  function showProgress() {
    if (!settings) return;
    if (!progressElement) {
      progressElement = document.createElement('p');
      progressElement.id = 'scorm-progress';
      progressElement.setAttribute('role', 'status');
      progressElement.style.cssText = 'margin: 0.3rem auto; padding: 0.2rem 0.6rem; border: 2px solid #5a9; ' +
                                      'border-radius: 0.3rem; background: #10302a; color: #fff; text-align: center;';
      // Above the buttons, under the screen, where the pupil looks.
      var side = document.getElementById('side');
      if (side) side.insertBefore(progressElement, side.firstChild);
      else document.body.insertBefore(progressElement, document.body.firstChild);
      window.dispatchEvent(new Event('resize'));
    }
    var count = Math.min(solved, settings.objective);
    var equations = count + (count <= 1 ? ' équation' : ' équations') + ' sur ' + settings.objective;
    progressElement.textContent = settings.completed ? 'Objectif atteint : ' + equations + ' résolues.' :
                                                       'Progression : ' + equations + '.';
  }

  function show(message) {
    if (shown[message]) {
      shown[message].count += 1;
      shown[message].line.textContent = message + ' (' + shown[message].count + ' fois)';
      return;
    }
    if (!statusElement) {
      statusElement = document.createElement('div');
      statusElement.id = 'scorm-status';
      statusElement.setAttribute('role', 'status');
      statusElement.setAttribute('aria-label', "Plateforme d'apprentissage");
      statusElement.style.cssText = 'margin: 0.4rem 0; padding: 0.3rem 0.6rem; border: 2px solid #e8a33d; ' +
                                    'border-radius: 0.3rem; background: #3a2a10; color: #fff;';
      var header = document.querySelector('header');
      if (header) header.insertAdjacentElement('afterend', statusElement);
      else document.body.insertBefore(statusElement, document.body.firstChild);
      // The page sizes its screen from the room left: tell it the room changed.
      window.dispatchEvent(new Event('resize'));
    }
    var line = document.createElement('p');
    line.style.margin = '0.2rem 0';
    line.textContent = message;
    statusElement.appendChild(line);
    shown[message] = { line: line, count: 1 };
  }

  // The platform's API object: in this window or one of its parents, then in the window that
  // opened this one and its parents. A frame of another origin is skipped, not an error.
  function apiIn(win) {
    for (var step = 0; win && step <= parentsSearched; ++step) {
      try {
        if (win.API && typeof win.API.LMSInitialize === 'function') return win.API;
        if (!win.parent || win.parent === win) return null;
        win = win.parent;
      } catch (error) {
        return null;
      }
    }
    return null;
  }

  function findApi() {
    var found = apiIn(window);
    if (found) return found;
    try {
      return window.opener ? apiIn(window.opener) : null;
    } catch (error) {
      return null;
    }
  }

  // One call to the platform, then its error state: an error is shown, with what was being done
  // ("à l'écriture de cmi.core.score.raw").
  // Every answer is taken as text (textOf), whatever its type. `longest`: the text kept of a
  // value read.
  function call(when, method, args, longest) {
    var result;
    try {
      result = textOf(api[method].apply(api, args), longest || 100);
    } catch (error) {
      show("La plateforme d'apprentissage a échoué " + when + ' : ' + described(error) + '. L\'exercice continue.');
      return null;
    }
    var code = '0';
    try {
      code = textOf(api.LMSGetLastError(), 20);
    } catch (error) {
      show("La plateforme d'apprentissage n'a pas donné son code d'erreur " + when + ' : ' + described(error) + '.');
      return result;
    }
    if (code !== '0' && code !== '') {
      var text = '';
      try {
        text = textOf(api.LMSGetErrorString(code), 200);
        var diagnostic = textOf(api.LMSGetDiagnostic(code), 200);
        if (diagnostic !== '' && diagnostic !== text && diagnostic !== code) text += ' ; ' + diagnostic;
      } catch (error) {
        text = described(error);
      }
      show("Erreur de la plateforme d'apprentissage " + when + ' : ' + code + (text ? ' (« ' + text + ' »)' : '') + '.');
      return method === 'LMSGetValue' ? '' : 'false';
    }
    if (method !== 'LMSGetValue' && result !== 'true') {
      show("La plateforme d'apprentissage a répondu non, sans code d'erreur, " + when + '.');
    }
    return result;
  }

  function get(element, longest) {
    var value = call('à la lecture de ' + element, 'LMSGetValue', [element], longest || longestText);
    return value === null ? '' : value;
  }

  function set(element, value) {
    call("à l'écriture de " + element, 'LMSSetValue', [element, String(value)]);
  }

  function commit() {
    call("à l'enregistrement des résultats", 'LMSCommit', ['']);
  }

  // `objectif=5;serie=12;niveau=2`: any order, spaces anywhere, `;` or `&` between; a value out of
  // its range or a key the drill does not know is ignored and said.
  function parseSettings(text) {
    var parsed = { objective: defaultObjective, series: null, level: null, explanations: null };
    text.split(/[;&\n]/).forEach(function (part) {
      if (part.trim() === '') return;
      var pair = part.split('=');
      var key = pair[0].trim().toLowerCase();
      var value = pair.slice(1).join('=').trim();
      var rule = settingRules[key];
      if (!rule) {
        show('Réglage inconnu ignoré : « ' + part.trim() + ' » (les réglages sont objectif, serie, niveau et explications).');
        return;
      }
      var number = /^[0-9]+$/.test(value) ? Number(value) : NaN;
      if (!(number >= rule.low && number <= rule.high)) {
        show('Réglage ignoré : « ' + part.trim() + ' » (' + rule.what + ').');
        return;
      }
      parsed[rule.name] = number;
    });
    return parsed;
  }

  // What earlier launches kept: `resolues=7;serie=42;niveau=2;suite=7`, the equations solved, and
  // the series (with its level) and how many of its equations the pupil solved, in its order;
  // `resolues=7` alone from an earlier version.
  function progressIn(suspendData) {
    var kept = { solved: 0, series: null, level: null, seriesDone: 0 };
    if (suspendData.trim() === '') return kept;
    var fields = {};
    var readable = suspendData.split(';').every(function (part) {
      var match = /^\s*(resolues|serie|niveau|suite)\s*=\s*([0-9]{1,6})\s*$/.exec(part);
      if (match) fields[match[1]] = Number(match[2]);
      return match !== null;
    });
    if (!readable || fields.resolues === undefined) {
      show('Les données de reprise de la plateforme sont illisibles (« ' + suspendData.slice(0, 40) +
           ' ») : le compte des équations résolues repart de 0.');
      return kept;
    }
    kept.solved = fields.resolues;
    if (fields.serie !== undefined && fields.suite !== undefined) {
      kept.series = fields.serie;
      kept.level = fields.niveau === undefined ? 3 : fields.niveau;
      kept.seriesDone = fields.suite;
    }
    return kept;
  }

  function progressText() {
    var text = 'resolues=' + solved;
    if (settings.series !== null) {
      text += ';serie=' + settings.series + ';niveau=' + (settings.level !== null ? settings.level : 3) + ';suite=' + seriesDone;
    }
    return text;
  }

  // HHHH:MM:SS.SS, as the platform's time spans are written.
  function timespan(seconds) {
    var hundredths = Math.min(Math.round(Math.max(0, Number(seconds) || 0) * 100), 9999 * 360000 + 359999);
    var pad = function (n, width) { return String(n).padStart(width, '0'); };
    return pad(Math.floor(hundredths / 360000), 4) + ':' + pad(Math.floor(hundredths / 6000) % 60, 2) + ':' +
           pad(Math.floor(hundredths / 100) % 60, 2) + '.' + pad(hundredths % 100, 2);
  }

  function scoreOf(count) {
    return Math.floor(100 * Math.min(count, settings.objective) / settings.objective);
  }

  function writeProgress() {
    set('cmi.suspend_data', progressText());
    set('cmi.core.exit', settings.completed ? '' : 'suspend');
    showProgress();
  }

  function record(equation) {
    if (!open || !equation) return;
    var index = interactionCount++;
    var prefix = 'cmi.interactions.' + index + '.';
    var number = Math.floor(Number(equation.number));
    var values = (Array.isArray(equation.values) ? equation.values : []).slice(0, 4);
    // A solved equation of the series, numbered after those of earlier launches, is passed
    // over at the next launch.
    if (equation.solved !== false && settings.series !== null && number > seriesDone && number <= 65535) seriesDone = number;
    while (values.length < 4) values.push(null);
    var finished = equation.solved !== false;
    set(prefix + 'id', 'eq' + (number >= 1 ? number : index + 1));
    set(prefix + 'type', 'fill-in');
    set(prefix + 'student_response', values.map(function (value) {
      return value === null || value === undefined ? '' : String(value).replace(/,/g, '').slice(0, 60);
    }).join(','));
    // An equation left on the screen was not answered: neither right nor wrong unless refused.
    set(prefix + 'result', equation.refused ? 'wrong' : finished ? 'correct' : 'neutral');
    set(prefix + 'latency', timespan(equation.seconds));
    if (finished) solved += 1;
    bestScore = Math.max(bestScore, scoreOf(solved));
    set('cmi.core.score.raw', bestScore);
    set('cmi.core.score.min', 0);
    set('cmi.core.score.max', 100);
    if (!settings.completed && solved >= settings.objective) {
      settings.completed = true;
      set('cmi.core.lesson_status', 'completed');
    }
    writeProgress();
    commit();
  }

  function finish() {
    if (!open) return;
    set('cmi.core.session_time', timespan((Date.now() - startedAt) / 1000));
    writeProgress();
    open = false;
    window.removeEventListener('pagehide', leave);
    call('à la fermeture de la session', 'LMSFinish', ['']);
  }

  function leave() {
    var equation = null;
    if (unfinishedEquation) {
      try {
        equation = unfinishedEquation();
      } catch (error) {
        equation = null;
      }
    }
    try {
      record(equation);
      finish();
    } catch (error) {
      open = false;
    }
  }

  function copyOf(object) {
    return Object.assign({}, object);
  }

  function start(options) {
    try {
      return openSession(options);
    } catch (error) {
      // Whatever the platform's API did, the drill plays.
      show("La plateforme d'apprentissage a échoué à l'ouverture de la session : " + described(error) +
           ". Les résultats de cette séance ne seront pas enregistrés.");
      open = false;
      settings = null;
      return null;
    }
  }

  function openSession(options) {
    if (api) return settings && copyOf(settings);
    api = findApi();
    if (!api) return null;
    var opened = call("à l'ouverture de la session", 'LMSInitialize', ['']);
    if (String(opened) !== 'true') {
      show("Les résultats de cette séance ne seront pas enregistrés par la plateforme d'apprentissage.");
      return null;
    }
    open = true;
    startedAt = Date.now();
    unfinishedEquation = options && typeof options.unfinishedEquation === 'function' ? options.unfinishedEquation : null;
    settings = parseSettings(get('cmi.launch_data'));
    var name = get('cmi.core.student_name', 4 * longestName).trim();
    if (Array.from(name).length > longestName) {
      name = Array.from(name).slice(0, longestName).join('');
      show('Le nom donné par la plateforme a plus de ' + longestName + ' caractères : le bilan en garde les ' +
           longestName + ' premiers.');
    }
    settings.pupil = name;
    var kept = progressIn(get('cmi.suspend_data'));
    solved = kept.solved;
    settings.solvedBefore = solved;
    var sameSeries = settings.series !== null && kept.series === settings.series &&
                     kept.level === (settings.level !== null ? settings.level : 3);
    seriesDone = sameSeries ? kept.seriesDone : 0;
    settings.equationsBefore = seriesDone;
    var status = get('cmi.core.lesson_status');
    var earlier = Number(get('cmi.core.score.raw'));
    bestScore = Math.max(earlier >= 0 && earlier <= 100 ? earlier : 0, scoreOf(solved));
    interactionCount = Math.max(0, Math.floor(Number(get('cmi.interactions._count')) || 0));
    settings.completed = status === 'completed' || status === 'passed';
    if (!settings.completed) {
      settings.completed = solved >= settings.objective;
      set('cmi.core.lesson_status', settings.completed ? 'completed' : 'incomplete');
    }
    if (solved > 0) {
      set('cmi.core.score.raw', bestScore);
      set('cmi.core.score.min', 0);
      set('cmi.core.score.max', 100);
    }
    writeProgress();
    commit();
    window.addEventListener('pagehide', leave);
    return copyOf(settings);
  }

  // Past the start, nothing the platform does stops the page.
  function guarded(action) {
    return function (equation) {
      try {
        action(equation);
      } catch (error) {
        show("La plateforme d'apprentissage a échoué : " + described(error) + ". L'exercice continue.");
      }
    };
  }

  return {
    start: start,
    equationDone: guarded(record),
    end: guarded(function (equation) {
      record(equation);
      finish();
    }),
  };
})();
window.combustionScorm = combustionScorm;
