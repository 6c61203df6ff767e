// The page's side of the web host: the canvas, the text mirror, the keys, the bell and the waits.
// It runs before the program's module starts (as its pre-js) and is called back by the host.
var WebPage = (function () {
  var $ = function (id) { return document.getElementById(id); };
  var consoleElement = $('console');
  var frame = $('frame');
  var canvas = $('screen');
  var context = canvas.getContext('2d');
  var image = context.createImageData(320, 200);
  var keypad = $('keypad');
  var screenText = $('screen-text');
  var entryLine = $('entry-line');
  var announcer = $('announce');
  var rows = [];
  var lines = [];
  var changedRows = new Set();
  var cursor = { row: 0, column: 0 };
  var announcedCursorRow = 0;
  var tall = false;
  var audio = null;
  var wake = null;
  var timer = 0;
  // A timer's wake-up comes back through a message, so that the next timer does not count as
  // nested in this one: nested timers are held to 4 ms, and each wait is a poll of about 1 ms.
  var channel = new MessageChannel();
  var started = false;

  for (var i = 0; i < 25; ++i) {
    var row = document.createElement('div');
    row.textContent = ' ';
    screenText.appendChild(row);
    rows.push(row);
    lines.push('');
  }

  function wakeUp() {
    var resolve = wake;
    if (!resolve) return;
    wake = null;
    clearTimeout(timer);
    resolve();
  }
  channel.port1.onmessage = wakeUp;

  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var aspect = tall ? 1.2 : 1;
    canvas.style.left = canvas.style.top = '0px';
    var top = frame.getBoundingClientRect().top + window.scrollY;
    var below = $('controls').offsetHeight + (keypad.hidden ? 0 : keypad.offsetHeight) + 40;
    var width = document.documentElement.clientWidth - 16;
    var height = window.innerHeight - top - below;
    // The largest whole number of device pixels per picture pixel that fits, with a border of
    // 8 picture pixels all round; at least one.
    var scale = Math.max(1, Math.floor(Math.min(width * ratio / 336, height * ratio / (200 * aspect + 16))));
    canvas.style.width = (320 * scale / ratio) + 'px';
    canvas.style.height = (Math.round(200 * aspect * scale) / ratio) + 'px';
    frame.style.padding = (8 * scale / ratio) + 'px';
    // The canvas on whole device pixels, or each picture pixel would be drawn across two.
    var box = canvas.getBoundingClientRect();
    canvas.style.left = ((Math.round(box.left * ratio) - box.left * ratio) / ratio) + 'px';
    canvas.style.top = ((Math.round(box.top * ratio) - box.top * ratio) / ratio) + 'px';
    wakeUp();
  }

  function unlockAudio() {
    if (audio === null && (window.AudioContext || window.webkitAudioContext)) {
      audio = new (window.AudioContext || window.webkitAudioContext)();
    }
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function modifierBits(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  }

  function sendKey(code, key, modifiers) {
    if (!started) return false;
    var text = Module['_combustionKeyText']();
    stringToUTF8(code, text, 64);
    stringToUTF8(key, text + 64, 64);
    var taken = Module['_combustionKeyDown'](modifiers);
    wakeUp();
    return taken !== 0;
  }

  consoleElement.addEventListener('keydown', function (event) {
    unlockAudio();
    if (event.metaKey || event.isComposing) return;
    if (sendKey(event.code, event.key, modifierBits(event))) event.preventDefault();
  });

  // The on-page keys: they leave the focus where it is, on the program.
  document.querySelectorAll('button[data-key]').forEach(function (button) {
    button.tabIndex = -1;
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function () {
      unlockAudio();
      sendKey(button.dataset.code || '', button.dataset.key, Number(button.dataset.modifiers || 0));
      consoleElement.focus();
    });
  });

  function toggle(button, on) {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  $('show-keypad').addEventListener('click', function () {
    keypad.hidden = !keypad.hidden;
    toggle(this, !keypad.hidden);
    layout();
    consoleElement.focus();
  });
  $('show-text').addEventListener('click', function () {
    var shown = screenText.classList.toggle('concealed') === false;
    toggle(this, shown);
    consoleElement.focus();
  });
  $('aspect').addEventListener('click', function () {
    tall = !tall;
    toggle(this, tall);
    layout();
    consoleElement.focus();
  });
  $('restart').addEventListener('click', function () { location.reload(); });
  // A click anywhere but on a button or the screen's text gives the keys back to the program.
  document.addEventListener('click', function (event) {
    if (!event.target.closest('button, #screen-text')) consoleElement.focus();
  });

  // Tablets and phones get the keypad from the start.
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) {
    keypad.hidden = false;
    toggle($('show-keypad'), true);
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  layout();
  consoleElement.focus();

  if (location.protocol === 'file:') {
    $('help').textContent = 'Cette page doit être servie par un serveur web (par exemple ./scripts/web), ' +
                            'le navigateur ne charge pas le programme depuis un fichier.';
  }

  function hex(rgb) { return '#' + (0x1000000 + rgb).toString(16).slice(1); }

  function announce() {
    if (changedRows.size === 0) return;
    var changed = Array.from(changedRows).sort(function (a, b) { return a - b; });
    changedRows.clear();
    // Editing the line being typed is echoed by the screen reader itself.
    var typing = changed.length === 1 && changed[0] === cursor.row - 1 && announcedCursorRow === cursor.row;
    announcedCursorRow = cursor.row;
    if (typing) return;
    var texts = changed.map(function (index) { return lines[index].trim(); }).filter(function (text) { return text !== ''; });
    if (texts.length === 0) return;
    announcer.textContent = '';
    texts.forEach(function (text) {
      var paragraph = document.createElement('p');
      paragraph.textContent = text;
      announcer.appendChild(paragraph);
    });
  }

  return {
    showPicture: function (rgba, borderRgb) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      frame.style.backgroundColor = hex(borderRgb);
    },
    showText: function (text, cursorRow, cursorColumn) {
      var next = text.split('\n');
      for (var i = 0; i < 25; ++i) {
        var line = next[i] || '';
        if (line === lines[i]) continue;
        lines[i] = line;
        rows[i].textContent = line === '' ? ' ' : line;
        changedRows.add(i);
      }
      cursor = { row: cursorRow, column: cursorColumn };
      entryLine.textContent = cursorRow === 0 ? '' :
        'Ligne ' + cursorRow + ' : « ' + lines[cursorRow - 1] + ' », curseur en colonne ' + cursorColumn + '.';
    },
    ringBell: function () {
      if (!audio || audio.state !== 'running') return;
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.value = 0.06;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    },
    // A negative wait has no timer: only a key or a resize ends it.
    wait: function (milliseconds) {
      announce();
      return new Promise(function (resolve) {
        wake = resolve;
        if (milliseconds >= 0) timer = setTimeout(function () { channel.port2.postMessage(0); }, milliseconds);
      });
    },
    programEnded: function () {
      combustionScorm.end();  // SCORM: the unfinished equation is to be passed here
      announce();
      consoleElement.hidden = true;
      $('controls').hidden = true;
      keypad.hidden = true;
      $('ended').hidden = false;
      announcer.textContent = 'Le programme est terminé.';
      $('restart').focus();
    },
    started: function () { started = true; },
  };
})();

Module['onRuntimeInitialized'] = function () { WebPage.started(); };

// SCORM (scorm.js): the learning platform's session opens before the program runs and closes when
// it ends or the page is left. Still to wire: these settings into the program, and
// combustionScorm.equationDone for each equation the drill reports.
var scormSettings = combustionScorm.start();
