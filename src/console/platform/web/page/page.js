// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the web host: the layout, the canvas, the text mirror, the keys, the bell, the
// waits, and the loading of the program with its failures. The build puts it in the page itself, after
// the markup and before the program's script, so that the screen's size is set before the first
// paint and keys are taken from the start. The host calls WebPage; the module is loaded through
// Module.instantiateWasm, from combustion.wasm or from the copy that the page in one file carries.
var WebPage = (function () {
  'use strict';
  // Should anything below fail, the page shows once the document is read (see html.sizing).
  document.addEventListener('DOMContentLoaded', function () { document.documentElement.classList.remove('sizing'); });
  var $ = function (id) { return document.getElementById(id); };
  var page = $('page');
  var consoleElement = $('console');
  var frame = $('frame');
  var canvas = $('screen');
  var context = canvas.getContext('2d');
  var image = context.createImageData(320, 200);
  var statusBox = $('status');
  var side = $('side');
  var controls = $('controls');
  var keypad = $('keypad');
  var screenText = $('screen-text');
  var screenMeaning = $('screen-meaning');
  var rawRows = $('raw-rows');
  var entryLine = $('entry-line');
  var announcer = $('announce');
  var explanationBox = $('explanation');
  var explanationLines = $('explanation-lines');
  var speakButton = $('speak');
  var speechSaid = $('speech-said');
  var touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  var rows = [];
  var lines = [];
  var changedRows = new Set();
  var meaningLines = null;
  var changedMeaning = new Set();
  var explanation = [];
  var newExplanation = [];
  var waitingExplanation = explanationLines.textContent.trim();
  var cursor = { row: 0, column: 0 };
  var announcedCursorRow = 0;
  var tall = false;
  var wake = null;
  var wakePending = false;
  var timer = 0;
  // A timer's wake-up comes back through a message, so that the next timer does not count as
  // nested in this one: nested timers are held to 4 ms, and each wait is a poll of about 1 ms.
  var channel = new MessageChannel();
  // The program runs once the host first shows or waits; keys typed before then are kept here.
  var running = false;
  var earlyKeys = [];
  var failed = false;
  var ended = false;
  var waitingForAnyKey = false;
  var anyKeyReported = false;

  for (var i = 0; i < 25; ++i) {
    var row = document.createElement('div');
    row.textContent = ' ';
    screenText.appendChild(row);
    rows.push(row);
    lines.push('');
  }

  function wakeUp() {
    var resolve = wake;
    if (!resolve) {
      wakePending = true;
      return;
    }
    wake = null;
    clearTimeout(timer);
    resolve();
  }
  channel.port1.onmessage = wakeUp;

  // The picture fills what the viewport leaves it: under it the buttons (and the keypad when shown),
  // or on a touch screen the keypad, under it or, held sideways, beside it, and the buttons after.
  // Whole device pixels per picture pixel where that keeps 80 % of the largest fit, so that every
  // pixel is as wide as the next; otherwise the largest fit. On a desktop a zoom must not shrink
  // the picture: what stands below it is counted in device pixels at its size in CSS pixels, as at
  // 100 %, and the page scrolls to it.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var sideways = touch && !keypad.hidden && window.innerWidth > window.innerHeight;
    page.classList.toggle('side', sideways);
    var spacing = 8;
    var width;
    var height;
    page.style.removeProperty('--side-width');
    page.style.removeProperty('--explain-width');
    if (sideways) {
      // The side column widens, a step at a time, until its buttons all stand in view.
      page.style.setProperty('--side-height', (window.innerHeight - 2 * spacing) + 'px');
      while (side.scrollHeight > side.clientHeight + 0.5 && side.offsetWidth < page.clientWidth / 2) {
        page.style.setProperty('--side-width', (side.offsetWidth + 16) + 'px');
      }
      width = page.clientWidth - side.offsetWidth - 3 * spacing;
      height = window.innerHeight - 2 * spacing;
    } else {
      var below = (touch && !keypad.hidden ? keypad.offsetHeight : side.offsetHeight) + 3 * spacing;
      width = page.clientWidth - 2 * spacing;
      height = window.innerHeight - (touch ? below : below / ratio);
    }
    var rowsScale = tall ? 1.2 : 1;
    // A phone's or a tablet's screen of 2 device pixels or more per CSS pixel is fine enough for the
    // largest fit to look even; a desktop's ratio may be a zoom, which keeps the picture's pixels.
    var fit = function (room) {
      var largest = Math.max(0.25, Math.min(room * ratio / 336, height * ratio / (200 * rowsScale + 16)));
      var whole = Math.floor(largest);
      return { scale: whole >= 1 && whole >= 0.8 * largest && !(touch && ratio >= 2) ? whole : largest, whole: whole };
    };
    var fitted = fit(width);
    // The explanations beside the picture, in the width it leaves, where that keeps nearly all of
    // its size (all of it, on whole device pixels); else under the buttons.
    page.classList.remove('explained-beside');
    if (!sideways && !explanationBox.hidden) {
      var least = 14 * parseFloat(getComputedStyle(document.documentElement).fontSize);
      var room = function (fitting) { return width - 336 * fitting.scale / ratio - spacing; };
      var beside = room(fitted) >= least ? fitted : fit(width - least - spacing);
      // A picture on whole device pixels keeps them.
      var keepsPixels = fitted.scale !== fitted.whole || beside.scale === fitted.scale;
      if (keepsPixels && beside.scale >= 0.9 * fitted.scale) {
        fitted = beside;
        page.classList.add('explained-beside');
        page.style.setProperty('--explain-width', Math.floor(room(fitted)) + 'px');
      }
    }
    var scale = fitted.scale;
    var whole = fitted.whole;
    canvas.style.left = canvas.style.top = '0px';
    canvas.style.width = (320 * scale / ratio) + 'px';
    canvas.style.height = (Math.round(200 * rowsScale * scale) / ratio) + 'px';
    frame.style.padding = (8 * scale / ratio) + 'px';
    if (scale === whole) {
      // The canvas on whole device pixels, or each picture pixel would be drawn across two.
      var box = canvas.getBoundingClientRect();
      canvas.style.left = ((Math.round(box.left * ratio) - box.left * ratio) / ratio) + 'px';
      canvas.style.top = ((Math.round(box.top * ratio) - box.top * ratio) / ratio) + 'px';
    }
    wakeUp();
  }

  // The help line names what the pupil has: taps on a touch screen, the keyboard elsewhere.
  function writeHelp() {
    if (!touch) return;
    $('help').textContent = 'Touchez les chiffres du clavier à l\'écran pour chaque coefficient de l\'équation (a, puis c, d et b), ' +
      'puis « Entrée ». Pour corriger avant « Entrée » : ⌫ efface un chiffre, « Échap » efface la ligne. ' +
      (anyKeyReported ? 'Quand le programme attend une touche, touchez l\'écran. ' : '') +
      'Pour arrêter : « Arrêt ». Avec un clavier, Alt+Flèche bas mène aux boutons.';
  }

  // The bell: the tone the program gives (the PC speaker's square wave, with ramps at both ends
  // so that it does not click). Between bells the audio context is suspended, so that a waiting
  // page wakes up no more than an empty one.
  var bell = null;
  var audio = null;
  var bellSamples = null;
  var bellKey = '';
  var bellsPlaying = 0;
  var bellEnd = 0;

  function bellBuffer(tone) {
    var rate = audio.sampleRate;
    var count = Math.floor(tone.seconds * rate);
    var buffer = audio.createBuffer(1, count, rate);
    var samples = buffer.getChannelData(0);
    for (var i = 0; i < count; ++i) {
      var t = i / rate;
      var edge = Math.min(1, Math.min(t, tone.seconds - t) / tone.rampSeconds);
      var high = (t * tone.frequency) % 1 < 0.5;
      samples[i] = (high ? 1 : -1) * tone.level * edge;
    }
    return buffer;
  }

  function suspendIfQuiet() {
    if (audio && bellsPlaying === 0 && audio.state === 'running') audio.suspend();
  }

  // Browsers let a page start its audio only from a key or a tap.
  function unlockAudio() {
    if (audio !== null) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    audio.resume().then(suspendIfQuiet, function () {});
  }

  // A tone is put after the one that plays, on the context's clock, which stands still while the
  // context sleeps; the context wakes for it and sleeps again once the last tone has ended.
  function ringBell(tone) {
    if (!audio || !tone) return;
    // Bells in a quick row join into one tone rather than piling up: while most of a tone is still
    // to play (the context's clock may move between two calls of one row), no other is added.
    if (bellsPlaying > 0 && bellEnd - audio.currentTime > tone.seconds / 2) return;
    var key = [tone.frequency, tone.seconds, tone.level, tone.rampSeconds].join(' ');
    if (bellKey !== key) {
      bellSamples = bellBuffer(tone);
      bellKey = key;
    }
    var source = audio.createBufferSource();
    source.buffer = bellSamples;
    source.connect(audio.destination);
    var start = Math.max(audio.currentTime, bellEnd);
    bellEnd = start + bellSamples.duration;
    bellsPlaying += 1;
    source.onended = function () {
      bellsPlaying -= 1;
      suspendIfQuiet();
    };
    source.start(start);
    audio.resume().catch(function () {});
  }

  function modifierBits(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  }

  // The key's code and name go to the program in its own memory, 64 bytes each, NUL-terminated.
  var encoder = new TextEncoder();
  function writeText(text, address) {
    var room = Module.HEAPU8.subarray(address, address + 63);
    var written = encoder.encodeInto(text, room).written;
    Module.HEAPU8[address + written] = 0;
  }

  function deliverKey(code, key, modifiers) {
    var text = Module._combustionKeyText();
    writeText(code, text);
    writeText(key, text + 64);
    var taken = Module._combustionKeyDown(modifiers);
    wakeUp();
    return taken !== 0;
  }

  // Whether the program would take this key, for keys typed before it runs: the PC has a pair for
  // every key that gives one character, and for these named keys.
  var namedKeys = /^(Enter|Escape|Backspace|Tab|Insert|Delete|Home|End|PageUp|PageDown|Arrow(Up|Down|Left|Right)|F([1-9]|1[0-2])|Cancel|Pause)$/;
  function pcWouldTake(key) {
    return Array.from(key).length === 1 || namedKeys.test(key);
  }

  function sendKey(code, key, modifiers) {
    if (failed || ended) return false;
    if (running) return deliverKey(code, key, modifiers);
    if (!pcWouldTake(key)) return false;
    earlyKeys.push([code, key, modifiers]);
    return true;
  }

  function startRunning() {
    if (running) return;
    running = true;
    performance.mark('combustion: running');
    statusBox.hidden = true;
    var keys = earlyKeys;
    earlyKeys = [];
    keys.forEach(function (k) { deliverKey(k[0], k[1], k[2]); });
  }

  function focusProgram() {
    consoleElement.focus({ preventScroll: true });
  }

  consoleElement.addEventListener('keydown', function (event) {
    unlockAudio();
    if (event.metaKey || event.isComposing) return;
    // The way out for the keyboard: a key that the PC drops, since Tab is the program's.
    if (event.key === 'ArrowDown' && event.altKey && !event.ctrlKey && !event.shiftKey) {
      event.preventDefault();
      controls.querySelector('button:not([hidden])').focus();
      return;
    }
    if (sendKey(event.code, event.key, modifierBits(event))) event.preventDefault();
  });

  // A tap on the screen is Entrée while the program waits for any key, and only gives the focus
  // otherwise; one tap gives one key, until the program says again that it waits.
  frame.addEventListener('click', function () {
    unlockAudio();
    if (!waitingForAnyKey) return;
    waitingForAnyKey = false;
    sendKey('Enter', 'Enter', 0);
  });

  // The page's keys: a pointer leaves the focus on the program; a key of the keyboard on one of the
  // buttons under the screen gives the program its key and the focus back.
  document.querySelectorAll('button[data-key]').forEach(function (button) {
    if (button.closest('#keypad')) button.tabIndex = -1;
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function () {
      unlockAudio();
      sendKey(button.dataset.code || '', button.dataset.key, Number(button.dataset.modifiers || 0));
      focusProgram();
    });
  });

  function toggle(button, on) {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  // A switch pressed with the mouse or a finger gives the keys back to the program; pressed from
  // the keyboard it keeps the focus, for the next button.
  function afterSwitch(event) {
    if (event.detail !== 0) focusProgram();
  }
  $('show-keypad').addEventListener('click', function (event) {
    keypad.hidden = !keypad.hidden;
    toggle(this, !keypad.hidden);
    layout();
    afterSwitch(event);
  });
  $('show-text').addEventListener('click', function (event) {
    var shown = screenText.classList.toggle('concealed') === false;
    screenMeaning.classList.toggle('concealed', !shown);
    // The rows as the grid has them, one step after what the screen means: folded until asked.
    rawRows.classList.toggle('concealed', !shown);
    rawRows.open = shown;
    toggle(this, shown);
    afterSwitch(event);
  });
  $('aspect').addEventListener('click', function (event) {
    tall = !tall;
    toggle(this, tall);
    layout();
    afterSwitch(event);
  });
  // "Arrêt" is a tap away from the keypad's keys: it asks once more before it ends the session.
  $('stop').addEventListener('pointerdown', function (event) { event.preventDefault(); });
  $('stop').addEventListener('click', function () {
    unlockAudio();
    if (window.confirm('Arrêter le programme ?')) sendKey('', 'Cancel', 0);
    focusProgram();
  });
  $('restart').addEventListener('click', function () { location.reload(); });
  // A click anywhere but on a button or the screen's text gives the keys back to the program.
  document.addEventListener('click', function (event) {
    if (!event.target.closest('button, #text, #status')) focusProgram();
  });

  // Tablets and phones get the keypad from the start.
  if (touch) {
    page.classList.add('touch');
    keypad.hidden = false;
    toggle($('show-keypad'), true);
  }
  writeHelp();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  layout();
  document.documentElement.classList.remove('sizing');
  focusProgram();

  // Loading and its failures: a French message on the screen's area, with what to do.
  function fail(message) {
    if (failed) return;
    failed = true;
    earlyKeys = [];
    page.classList.add('failed');
    statusBox.textContent = '';
    statusBox.hidden = false;
    statusBox.classList.add('failed');
    statusBox.setAttribute('role', 'alert');
    var paragraph = document.createElement('p');
    paragraph.textContent = message;
    var reload = document.createElement('button');
    reload.type = 'button';
    reload.textContent = 'Recharger la page';
    reload.addEventListener('click', function () { location.reload(); });
    statusBox.appendChild(paragraph);
    statusBox.appendChild(reload);
    reload.focus({ preventScroll: true });
  }

  function stoppedOnError(error) {
    if (ended || !error || error.name === 'ExitStatus' || error === 'unwind') return;
    fail('Le programme s\'est arrêté sur une erreur (' + (error.message || String(error)) + '). ' +
         'Rechargez la page pour recommencer ; si l\'erreur revient, notez ce message pour la signaler.');
  }

  var cannotRun = 'Ce navigateur ne peut pas faire tourner le programme : il lui faut WebAssembly, qui manque ici ou y est ' +
                  'désactivé. Ouvrez la page dans un navigateur à jour (Firefox, Chromium, Edge ou Safari).';
  if (typeof WebAssembly !== 'object' || typeof Promise === 'undefined') fail(cannotRun);

  window.addEventListener('error', function (event) {
    var target = event.target;
    if (target instanceof Element) {
      if (target.tagName !== 'SCRIPT') return;
      fail('Le programme n\'a pas pu être chargé : le fichier ' + target.getAttribute('src') + ' n\'est pas arrivé. ' +
           'Vérifiez la connexion au réseau, puis rechargez la page ; sur le serveur, ce fichier doit être à côté de index.html.');
    } else {
      stoppedOnError(event.error || new Error(event.message));
    }
  }, true);
  window.addEventListener('unhandledrejection', function (event) { stoppedOnError(event.reason); });

  function fetchFailure(message) {
    var error = new Error(message);
    error.pageMessage = message;
    return error;
  }

  // The program's module, compiled: from the copy that the page in one file carries (deflated, with
  // inflate.js beside it), else fetched
  // from the server as soon as this script runs (the page's head already asked for it), compiled
  // while it arrives where the browser can, its share received shown on the screen's area.
  var programBytes = @PROGRAM_BYTES@;
  var statusStep = $('status-step');
  var statusShare = $('status-share');
  function showShare(received) {
    statusShare.textContent = Math.min(99, Math.floor(100 * received / programBytes)) + ' %';
  }
  function counted(response) {
    if (!response.body || typeof ReadableStream !== 'function') return response;
    var reader = response.body.getReader();
    var received = 0;
    var stream = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            controller.close();
            return;
          }
          received += chunk.value.length;
          showShare(received);
          controller.enqueue(chunk.value);
        });
      },
      cancel: function (reason) { return reader.cancel(reason); },
    });
    // The server's own type does not matter: the module is what the page asked for.
    return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
  }
  function compiled(response) {
    if (typeof WebAssembly.compileStreaming === 'function') return WebAssembly.compileStreaming(counted(response));
    return counted(response).arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  }
  function loadModule() {
    if (typeof combustionWasm === 'string') {
      var text = atob(combustionWasm);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return WebAssembly.compile(combustionInflate(bytes));
    }
    return fetch('combustion.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) {
        throw fetchFailure('Le programme n\'a pas pu être chargé : le serveur répond « ' + response.status + ' ' +
          response.statusText + ' » pour combustion.wasm. Ce fichier doit être à côté de index.html sur le serveur ; ' +
          'copiez-le, puis rechargez la page.');
      }
      return compiled(response);
    }, function () {
      if (location.protocol === 'file:') {
        throw fetchFailure('Ouverte depuis un fichier, cette page ne peut pas charger son programme. Ouvrez plutôt ' +
          'combustion.html, la page en un seul fichier, dans ce même dossier, ou mettez ce dossier sur un serveur web.');
      }
      throw fetchFailure('Le programme n\'a pas pu être chargé : le serveur ne répond pas. Vérifiez la connexion au ' +
                         'réseau, puis rechargez la page.');
    });
  }
  var programModule = failed ? null : loadModule();
  // Its failure is said when the program's script asks for it (instantiateWasm), not before.
  if (programModule) programModule.catch(function () {});

  // The program's options: the teacher's settings from the learning platform, else the address's
  // ?serie=N, ?niveau=N and ?eleve=NOM, refused as the program's own options refuse them.
  var unfinished = null;
  var scorm = combustionScorm.start({
    unfinishedEquation: function () {
      var shown = record.unfinishedRow();
      if (!shown) return null;
      return { number: shown.number, values: shown.values, refused: shown.refused, seconds: shown.seconds, solved: false };
    },
  });
  var address = new URLSearchParams(location.search);
  var settings = { series: null, level: null, pupil: null };
  var addressProblems = [];
  function wholeNumber(name, high, what) {
    if (!address.has(name)) return null;
    var text = address.get(name);
    var number = /^[0-9]+$/.test(text) ? Number(text) : NaN;
    if (number >= 1 && number <= high) return number;
    addressProblems.push('« ' + name + '=' + text + ' » (' + what + ')');
    return null;
  }
  settings.series = wholeNumber('serie', 65535, 'la série est un nombre de 1 à 65535');
  settings.level = wholeNumber('niveau', 3, 'le niveau est 1, 2 ou 3');
  settings.explanations = null;
  if (address.has('explications')) {
    var explanationsSetting = address.get('explications');
    if (explanationsSetting === '0' || explanationsSetting === '1') settings.explanations = Number(explanationsSetting);
    else addressProblems.push('« explications=' + explanationsSetting + ' » (explications vaut 1, ou 0 pour une évaluation)');
  }
  // A pupil's name has 100 characters at most, as the program's --eleve: a longer one in the
  // address is refused (it is never shown: it may be megabytes long).
  if (address.has('eleve')) {
    var name = address.get('eleve');
    var characters = name.length > 400 ? name.length : Array.from(name).length;
    if (characters <= 100) settings.pupil = name;
    else addressProblems.push('un nom d\'élève de ' + (name.length > 400 ? 'plus de 400' : characters) +
                              ' caractères (« eleve=… » : 100 au plus)');
  }
  if (scorm) {
    if (scorm.series !== null) settings.series = scorm.series;
    if (scorm.level !== null) settings.level = scorm.level;
    if (scorm.explanations !== null && scorm.explanations !== undefined) settings.explanations = scorm.explanations;
    if (scorm.pupil !== '') settings.pupil = scorm.pupil;
  }
  var programArguments = [];
  if (settings.series !== null) programArguments.push('--serie', String(settings.series));
  if (settings.level !== null) programArguments.push('--niveau', String(settings.level));
  if (settings.pupil !== null) programArguments.push('--eleve', settings.pupil);
  // A class test: no explanations, and no panel for them.
  if (settings.explanations === 0) {
    programArguments.push('--sans-explications');
    explanationBox.hidden = true;
    layout();
  }
  // A series the pupil began in an earlier launch goes on after the equations solved then.
  if (scorm && settings.series !== null && scorm.equationsBefore > 0) programArguments.push('--reprise', String(scorm.equationsBefore));
  if (addressProblems.length > 0) {
    fail('L\'adresse de la page demande ' + addressProblems.join(' et ') + ' : le programme ne démarre pas. ' +
         'Corrigez l\'adresse (par exemple …/index.html?serie=42&niveau=2&eleve=Léa), puis rechargez la page.');
  }

  var record = pageRecord(settings);

  var moduleStarted = false;
  window.Module = {
    arguments: programArguments,
    // The program writes here only when it refuses to start: said on the page.
    printErr: function (text) {
      if (running) console.warn(text);
      else fail('Le programme n\'a pas démarré : ' + String(text).replace(/^combustion: /, '') + '.');
    },
    instantiateWasm: function (imports, receiveInstance) {
      if (failed || !programModule) return {};
      programModule.then(function (module) {
        // The benchmark's marks: the module compiled, then the program's first wait.
        performance.mark('combustion: compiled');
        statusStep.textContent = 'Démarrage…';
        statusShare.textContent = '';
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          moduleStarted = true;
          receiveInstance(instance, module);
        });
      }).catch(function (error) {
        if (moduleStarted) {
          stoppedOnError(error);
        } else {
          fail(error.pageMessage || 'Le programme n\'a pas pu démarrer dans ce navigateur (' + error.message + '). ' +
               'Rechargez la page ; si ce message revient, le fichier combustion.wasm du serveur est abîmé ou ' +
               'd\'une autre version que la page : copiez de nouveau les fichiers de la page.');
        }
      });
      return {};
    },
    onAbort: function (what) {
      if (typeof WebAssembly !== 'object') fail(cannotRun);
      else stoppedOnError(new Error(String(what)));
    },
  };

  // Offline: where a service worker may run (HTTPS, or this machine), it keeps the page's files.
  window.addEventListener('load', function () {
    // The page in one file and the learning platform's page have no web app manifest: the one has
    // no other files to keep, the platform serves the other.
    if (!document.querySelector('link[rel="manifest"]') || !window.isSecureContext || !('serviceWorker' in navigator)) return;
    if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
    navigator.serviceWorker.register('service-worker.js').catch(function () {});
  });

  function hex(rgb) { return '#' + (0x1000000 + rgb).toString(16).slice(1); }

  // The PC's own messages are English: marked so, for a screen reader to read them in English.
  var englishMessage = /^(Redo from start|Overflow|Type mismatch|Hit any key|\*Break\*|Input past end|Illegal function|Division by zero|Out of memory|Device |Permission denied|Disk|Unprintable|Requires DOS)/;
  function markLanguage(element, text) {
    if (englishMessage.test(text.trim())) element.lang = 'en';
    else element.removeAttribute('lang');
  }
  function paragraphOf(text) {
    var paragraph = document.createElement('p');
    paragraph.textContent = text;
    markLanguage(paragraph, text);
    return paragraph;
  }

  // Read aloud, on request: what is announced, in a French voice, the PC's English words left to the
  // French lines that explain them.
  var speaking = false;
  try { speaking = localStorage.getItem('combustion-lire-a-voix-haute') === '1'; } catch (error) {}
  var voicesAwaited = false;
  function frenchVoice() {
    return window.speechSynthesis.getVoices().find(function (voice) { return /^fr\b/i.test(voice.lang); });
  }
  function speak(texts) {
    if (!speaking) return;
    texts = texts.filter(function (text) { return text !== '' && !englishMessage.test(text); });
    if (texts.length === 0) return;
    if (!window.speechSynthesis || typeof SpeechSynthesisUtterance !== 'function') {
      speechSaid.textContent = 'Ce navigateur ne sait pas lire à voix haute.';
      return;
    }
    var voice = frenchVoice();
    if (!voice) {
      speechSaid.textContent = 'Ce navigateur n\'a pas de voix française : il ne peut pas lire à voix haute.';
      // The voices may come a moment after the page.
      if (!voicesAwaited) {
        voicesAwaited = true;
        window.speechSynthesis.addEventListener('voiceschanged', function () { speak(texts); }, { once: true });
      }
      return;
    }
    speechSaid.textContent = '';
    window.speechSynthesis.cancel();
    texts.forEach(function (text) {
      var utterance = new SpeechSynthesisUtterance(text);
      utterance.voice = voice;
      utterance.lang = voice.lang;
      window.speechSynthesis.speak(utterance);
    });
  }
  toggle(speakButton, speaking);
  speakButton.addEventListener('click', function (event) {
    speaking = !speaking;
    toggle(speakButton, speaking);
    try { localStorage.setItem('combustion-lire-a-voix-haute', speaking ? '1' : '0'); } catch (error) {}
    if (speaking) {
      var now = meaningLines || [];
      speak([now[0] || ''].concat(explanation, [now[3] || '', now[2] || '']));
    } else if (window.speechSynthesis) {
      window.speechSynthesis.cancel();
      speechSaid.textContent = '';
    }
    afterSwitch(event);
  });

  function announceTexts(texts) {
    if (texts.length === 0) return;
    announcer.textContent = '';
    texts.forEach(function (text) { announcer.appendChild(paragraphOf(text)); });
    speak(texts);
  }

  // Heard in this order: the equation, the counters, the message ("BRAVO !", a refusal), what the
  // explanation says new, then the prompt.
  var heardOrder = [0, 1, 3, 2];
  function announce() {
    if (meaningLines !== null) {
      changedRows.clear();
      var texts = [];
      heardOrder.forEach(function (index) {
        if (index === 2) {
          texts = texts.concat(newExplanation);
          newExplanation = [];
        }
        if (changedMeaning.has(index) && meaningLines[index]) texts.push(meaningLines[index]);
      });
      changedMeaning.clear();
      announceTexts(texts);
      return;
    }
    if (changedRows.size === 0) return;
    var changed = Array.from(changedRows).sort(function (a, b) { return a - b; });
    changedRows.clear();
    // Editing the line being typed is echoed by the screen reader itself.
    var typing = changed.length === 1 && changed[0] === cursor.row - 1 && announcedCursorRow === cursor.row;
    announcedCursorRow = cursor.row;
    if (typing) return;
    announceTexts(changed.map(function (index) { return lines[index].trim(); })
                         .filter(function (text) { return text !== ''; }));
  }

  return {
    showPicture: function (rgba, borderRgb) {
      startRunning();
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      frame.style.backgroundColor = hex(borderRgb);
    },
    showText: function (text, cursorRow, cursorColumn) {
      startRunning();
      var next = text.split('\n');
      for (var i = 0; i < 25; ++i) {
        var line = next[i] || '';
        if (line === lines[i]) continue;
        lines[i] = line;
        rows[i].textContent = line === '' ? ' ' : line;
        markLanguage(rows[i], line);
        changedRows.add(i);
      }
      cursor = { row: cursorRow, column: cursorColumn };
      entryLine.textContent = cursorRow === 0 ? '' :
        'Ligne ' + cursorRow + ' : « ' + lines[cursorRow - 1] + ' », curseur en colonne ' + cursorColumn + '.';
    },
    // The tone's numbers come from the program; without them, the last tone it gave.
    ringBell: function (frequency, seconds, level, rampSeconds) {
      if (frequency) bell = { frequency: frequency, seconds: seconds, level: level, rampSeconds: rampSeconds };
      ringBell(bell);
    },
    // A negative wait has no timer: only a key or a resize ends it. A key that came since the
    // last wait ends it at once.
    wait: function (milliseconds) {
      startRunning();
      announce();
      if (wakePending) {
        wakePending = false;
        return Promise.resolve();
      }
      return new Promise(function (resolve) {
        wake = resolve;
        if (milliseconds >= 0) timer = setTimeout(function () { channel.port2.postMessage(0); }, milliseconds);
      });
    },
    programEnded: function () {
      combustionScorm.end(unfinished);
      unfinished = null;
      record.programEnded();
      announce();
      ended = true;
      $('stage').hidden = true;
      side.hidden = true;
      $('ended').hidden = false;
      announcer.textContent = 'Le programme est terminé.';
      $('restart').focus();
      layout();
    },
    // From the drill: whether it waits for any key (the title, "BRAVO !", the stop's prompt), when
    // a tap on the screen gives it Entrée.
    setWaitingForAnyKey: function (waiting) {
      waitingForAnyKey = !!waiting;
      if (!anyKeyReported) {
        anyKeyReported = true;
        writeHelp();
      }
    },
    // From the drill: what its screen means, one line each (the equation, the counters, the prompt,
    // the message), for screen readers. The mirror shows these lines before the grid's rows, and
    // the announcements follow them instead of the rows.
    setMeaning: function (text) {
      var next = text.split('\n');
      var previous = meaningLines || [];
      meaningLines = next;
      screenMeaning.textContent = '';
      next.forEach(function (line, index) {
        screenMeaning.appendChild(paragraphOf(line));
        if (line !== previous[index]) changedMeaning.add(index);
      });
      screenMeaning.hidden = false;
    },
    // From the drill: why, in French, after each check, a refused line, the stop; shown in the
    // panel, and its new lines announced with the next announcement.
    setExplanation: function (text) {
      var next = text === '' ? [] : text.split('\n');
      var before = new Set(explanation);
      newExplanation = newExplanation.filter(function (line) { return next.indexOf(line) >= 0; });
      next.forEach(function (line) {
        if (!before.has(line) && newExplanation.indexOf(line) < 0) newExplanation.push(line);
      });
      explanation = next;
      explanationLines.textContent = '';
      if (next.length === 0) explanationLines.appendChild(paragraphOf(waitingExplanation));
      next.forEach(function (line) { explanationLines.appendChild(paragraphOf(line)); });
    },
    // From the drill: the teacher's record of this session as CSV (the header line, then a row
    // per equation), which the page keeps with the tab's earlier sessions.
    setRecord: function (csv) { record.sessionChanged(csv); },
    // From the drill, after each attempt's checks: the pupil's values for the equation on the
    // screen, for the Bilan and for the one a pupil leaves the page on.
    equationChecked: function (checked) { record.valuesChecked(checked.number, checked.values); },
    valueTyped: function (value) { record.valueTyped(value.slot, value.value); },
    // From the drill: an equation solved, or the one on the screen when the program stops.
    equationRecorded: function (equation) {
      if (equation.solved) {
        combustionScorm.equationDone(equation);
      } else {
        unfinished = equation;
      }
    },
    started: startRunning,
  };
})();
