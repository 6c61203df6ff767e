// SPDX-License-Identifier: GPL-3.0-or-later
// Assembles the page from its sources and the built program, at build time:
// - the folder for a web server: index.html, its style sheet page.css (and noscript.css, for a
//   browser without JavaScript), page.js (the page's scripts: the learning platform's link, the
//   record, the page script), the program's .js and .wasm, the web app manifest, its icons, and a
//   service worker that lists them all with a version made from their contents; each text file and
//   the module also compressed beside it (.gz, .br), for a server that sends those as they are;
// - combustion.html, the whole page in one file (its style and scripts inside, the module deflated
//   in base64, with its inflater), for a USB stick or a mail: no manifest, no service worker, no learning
//   platform's link; beside the build's folders and in the site's folder;
// - the folder for a learning platform, which serves the page itself: the page with its style and
//   scripts inside, the program and the page's icon, with no manifest and no service worker (a page
//   without a manifest registers none);
// - beside the pupils' page in the web server's folder, the teacher's class page (classe.html, its
//   style and scripts as files of their own, compressed alike): the service worker does not keep
//   it, since it is not the pupils', and it needs no network anyway; and the page for preparing a
//   session (enseignant.html), which is the teacher's too.
// The page names the program's version (@PROJECT_VERSION@ in index.html), as its source archive does.
// Usage: node assemble.mjs PAGE_SOURCES PROGRAM_JS PROGRAM_WASM ICON_FOLDER SITE_FOLDER ONE_FILE VERSION PLATFORM_FOLDER
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { brotliCompressSync, constants, deflateRawSync, gzipSync } from 'node:zlib';

const [sources, programPath, modulePath, iconFolder, site, oneFilePath, projectVersion, platformFolder] = process.argv.slice(2);
if (!platformFolder) {
  console.error('usage: node assemble.mjs PAGE_SOURCES PROGRAM_JS PROGRAM_WASM ICON_FOLDER SITE_FOLDER ONE_FILE VERSION PLATFORM_FOLDER');
  process.exit(2);
}

const text = (path) => readFileSync(path, 'utf8');
const template = text(join(sources, 'index.html')).replaceAll('@PROJECT_VERSION@', projectVersion);
const program = text(programPath);
const module = readFileSync(modulePath);
const icons = Object.fromEntries(['icon-32.png', 'icon-192.png', 'icon-512.png'].map((name) => [name, readFileSync(join(iconFolder, name))]));

// One exact piece of the template replaced, or the build stops: a changed template must not give a
// page that silently lacks its script.
function replaceOnce(html, piece, replacement) {
  const at = html.indexOf(piece);
  if (at < 0 || html.indexOf(piece, at + piece.length) >= 0) throw new Error(`index.html must hold ${piece} once`);
  return html.slice(0, at) + replacement + html.slice(at + piece.length);
}

// A script put in the page must not end its own element early.
function inlineScript(source, name) {
  if (/<\/script/i.test(source)) throw new Error(`${name} holds "</script", which cannot go inside the page`);
  return `<script>\n${source}</script>`;
}

// The page's scripts as the browser needs them: without their lines of comment and their
// indentation, which the page in one file has no room for (the source archive keeps them). Their
// strings and regular expressions never span lines, so a line is dropped or trimmed whole.
function compact(source) {
  return source.split('\n').map((line) => line.trimStart())
    .filter((line) => line !== '' && !line.startsWith('//')).join('\n') + '\n';
}

// A style sheet put in the page must not end its own element early.
function inlineStyle(source, name) {
  if (/<\/style/i.test(source)) throw new Error(`${name} holds "</style", which cannot go inside the page`);
  return `<style>\n${source}</style>`;
}
// The page in one file plays from a file, which no learning platform frames (the platform's
// package is made from its own folder): in its place, a link that finds no platform, as the real
// one does without one.
const noPlatform = 'var combustionScorm = { start: function () { return null; }, equationDone: function () {}, ' +
                   'end: function () {} };\nwindow.combustionScorm = combustionScorm;\n';

// The style sheets without their comments and indentation, as the scripts (no comment there
// shares a line with a rule).
function compactStyle(source) {
  return source.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((line) => line.trim())
    .filter((line) => line !== '').join('\n') + '\n';
}

// The page's scripts, one after the other: the learning platform's link (`platformLink`), the
// record, then the page script, which is told the module's size to show the share received.
function pageScriptWith(platformLink) {
  return platformLink + ['record.js', 'page.js'].map((name) => compact(text(join(sources, name)))).join('')
    .replace('@PROGRAM_BYTES@', String(module.length));
}
const pageScript = pageScriptWith(compact(text(join(sources, 'scorm.js'))));
const pageStyle = compactStyle(text(join(sources, 'page.css')));
const noscriptStyle = compactStyle(text(join(sources, 'noscript.css')));

const files = {
  'index.html': Buffer.from(template),
  'page.css': Buffer.from(pageStyle),
  'noscript.css': Buffer.from(noscriptStyle),
  'page.js': Buffer.from(pageScript),
  'combustion.js': Buffer.from(program),
  'combustion.wasm': module,
  'combustion.webmanifest': readFileSync(join(sources, 'combustion.webmanifest')),
  ...icons,
};
// The worker's own source counts in the version: a changed worker must not take over the copies
// that the old one kept.
const workerSource = text(join(sources, 'service_worker.js'));
const hash = createHash('sha256');
for (const [name, bytes] of Object.entries(files)) hash.update(name).update('\0').update(bytes).update('\0');
hash.update('service-worker.js').update('\0').update(workerSource).update('\0');
const version = hash.digest('hex').slice(0, 16);
files['service-worker.js'] = Buffer.from(workerSource
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(Object.keys(files))));

// The compressed copies, the same bytes at every build: gzip's header holds no time here, and
// both are at their strongest settings. The pictures and the source archive are compressed already.
const compressed = ['index.html', 'page.css', 'noscript.css', 'page.js', 'combustion.js', 'combustion.wasm',
                    'combustion.webmanifest', 'service-worker.js'];
mkdirSync(site, { recursive: true });
// A file of the site, with its compressed copies when it is text.
function writeSiteFile(name, bytes, compress) {
  writeFileSync(join(site, name), bytes);
  for (const suffix of ['.gz', '.br']) rmSync(join(site, name + suffix), { force: true });
  if (!compress) return;
  writeFileSync(join(site, name + '.gz'), gzipSync(bytes, { level: 9 }));
  writeFileSync(join(site, name + '.br'), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
for (const [name, bytes] of Object.entries(files)) writeSiteFile(name, bytes, compressed.includes(name));
writeSiteFile('classe.html', Buffer.from(text(join(sources, 'classe.html')).replaceAll('@PROJECT_VERSION@', projectVersion)), true);
for (const name of ['classe.css', 'classe_records.js', 'classe.js']) writeSiteFile(name, readFileSync(join(sources, name)), true);
// The page for preparing a session, beside it and likewise left out of the service worker. It draws
// the worksheet with the program's module; opened as a file, where no .wasm can be fetched, it takes
// the module from enseignant-programme.js, a script that holds it in base64.
writeSiteFile('enseignant.html', Buffer.from(text(join(sources, 'enseignant.html')).replaceAll('@PROJECT_VERSION@', projectVersion)), true);
for (const name of ['enseignant.css', 'enseignant.js', 'qr_code.js', 'scorm_zip.js']) writeSiteFile(name, readFileSync(join(sources, name)), true);
writeSiteFile('enseignant-programme.js', Buffer.from(`var combustionProgram = "${module.toString('base64')}";\n`), true);

// The pages that carry their style and scripts inside: the learning platform's, and the one file,
// whose module comes before the page script, which starts on it at once.
function inside(moduleScript, script = pageScript) {
  let html = template;
  html = replaceOnce(html, '<link rel="stylesheet" href="page.css">', inlineStyle(pageStyle, 'page.css'));
  html = replaceOnce(html, '<noscript><link rel="stylesheet" href="noscript.css"></noscript>',
                     `<noscript>${inlineStyle(noscriptStyle, 'noscript.css')}</noscript>`);
  html = replaceOnce(html, '<script src="page.js"></script>', moduleScript + inlineScript(script, 'page.js'));
  return replaceOnce(html, '<link rel="manifest" href="combustion.webmanifest">\n', '');
}
mkdirSync(platformFolder, { recursive: true });
for (const [name, bytes] of Object.entries({ 'index.html': Buffer.from(inside('')), 'combustion.js': files['combustion.js'],
                                              'combustion.wasm': module, 'icon-32.png': icons['icon-32.png'] })) {
  writeFileSync(join(platformFolder, name), bytes);
}

// The one file's module, deflated: its inflater must give the module back, byte for byte.
const inflater = compact(text(join(sources, 'inflate.js')));
const deflated = deflateRawSync(module, { level: 9 });
const inflated = runInNewContext(`${inflater}; combustionInflate(deflated)`, { deflated: new Uint8Array(deflated) });
if (Buffer.compare(Buffer.from(inflated), module) !== 0) throw new Error('inflate.js does not give the module back');
let oneFile = inside(`<script>var combustionWasm = "${deflated.toString('base64')}";</script>\n${inlineScript(inflater, 'inflate.js')}`,
                     pageScriptWith(noPlatform));
oneFile = replaceOnce(oneFile, '<link rel="preload" href="combustion.wasm" as="fetch" type="application/wasm" crossorigin>\n', '');
oneFile = replaceOnce(oneFile, '<link rel="icon" href="icon-32.png">',
                      `<link rel="icon" href="data:image/png;base64,${icons['icon-32.png'].toString('base64')}">`);
oneFile = replaceOnce(oneFile, '<script src="combustion.js"></script>', inlineScript(program, 'combustion.js'));
writeFileSync(oneFilePath, oneFile);
// Also in the site's folder, where index.html opened as a file says to look; the service worker does
// not list it, so that no visit of the site fetches it.
writeFileSync(join(site, 'combustion.html'), oneFile);
