// SPDX-License-Identifier: GPL-3.0-or-later
// Assembles the page from its sources and the built program, at build time:
// - the folder for a web server: index.html with the page's scripts in it, the program's .js and
//   .wasm, the web app manifest, its icons, and a service worker that lists them all with a
//   version made from their contents;
// - combustion.html, the whole page in one file (the module in base64), for a USB stick or a mail:
//   no manifest, no service worker, no learning platform's link; beside the build's folders and in
//   the site's folder;
// - the folder for a learning platform, which serves the page itself: the page, the program and
//   the page's icon, with no manifest and no service worker (a page without a manifest registers none);
// - beside the pupils' page in the web server's folder, the teacher's class page (classe.html, its
//   style and scripts as files of their own): the service worker does not keep it, since it is not
//   the pupils', and it needs no network anyway; and the page for preparing a session
//   (enseignant.html), which is the teacher's too.
// The page names the program's version (@PROJECT_VERSION@ in index.html), as its source archive does.
// Usage: node assemble.mjs PAGE_SOURCES PROGRAM_JS PROGRAM_WASM ICON_FOLDER SITE_FOLDER ONE_FILE VERSION PLATFORM_FOLDER
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [sources, programPath, modulePath, iconFolder, site, oneFilePath, projectVersion, platformFolder] = process.argv.slice(2);
if (!platformFolder) {
  console.error('usage: node assemble.mjs PAGE_SOURCES PROGRAM_JS PROGRAM_WASM ICON_FOLDER SITE_FOLDER ONE_FILE VERSION PLATFORM_FOLDER');
  process.exit(2);
}

const text = (path) => readFileSync(path, 'utf8');
const template = text(join(sources, 'index.html')).replaceAll('@PROJECT_VERSION@', projectVersion);
const program = text(programPath);
const module = readFileSync(modulePath);
const icons = { 'icon-192.png': readFileSync(join(iconFolder, 'icon-192.png')), 'icon-512.png': readFileSync(join(iconFolder, 'icon-512.png')) };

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

// The page's own scripts go inside it: the learning platform's link (`platformLink`), the record,
// then the page script.
function pageWith(platformLink) {
  let html = template;
  for (const name of ['scorm.js', 'record.js', 'page.js']) {
    const source = name === 'scorm.js' ? platformLink : compact(text(join(sources, name)));
    html = replaceOnce(html, `<script src="${name}"></script>`, inlineScript(source, name));
  }
  return html;
}
const withPageScript = pageWith(compact(text(join(sources, 'scorm.js'))));
// The page in one file plays from a file, which no learning platform frames (the platform's
// package is made from its own folder): in its place, a link that finds no platform, as the real
// one does without one.
const noPlatform = 'var combustionScorm = { start: function () { return null; }, equationDone: function () {}, ' +
                   'end: function () {} };\nwindow.combustionScorm = combustionScorm;\n';

const files = {
  'index.html': Buffer.from(withPageScript),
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

mkdirSync(site, { recursive: true });
for (const [name, bytes] of Object.entries(files)) writeFileSync(join(site, name), bytes);
writeFileSync(join(site, 'classe.html'), text(join(sources, 'classe.html')).replaceAll('@PROJECT_VERSION@', projectVersion));
for (const name of ['classe.css', 'classe_records.js', 'classe.js']) writeFileSync(join(site, name), readFileSync(join(sources, name)));
// The page for preparing a session, beside it and likewise left out of the service worker. It draws
// the worksheet with the program's module; opened as a file, where no .wasm can be fetched, it takes
// the module from enseignant-programme.js, a script that holds it in base64.
writeFileSync(join(site, 'enseignant.html'), text(join(sources, 'enseignant.html')).replaceAll('@PROJECT_VERSION@', projectVersion));
for (const name of ['enseignant.css', 'enseignant.js', 'qr_code.js', 'scorm_zip.js']) writeFileSync(join(site, name), readFileSync(join(sources, name)));
writeFileSync(join(site, 'enseignant-programme.js'), `var combustionProgram = "${module.toString('base64')}";\n`);

const withoutManifest = replaceOnce(withPageScript, '<link rel="manifest" href="combustion.webmanifest">\n', '');
mkdirSync(platformFolder, { recursive: true });
for (const [name, bytes] of Object.entries({ 'index.html': Buffer.from(withoutManifest), 'combustion.js': files['combustion.js'],
                                              'combustion.wasm': module, 'icon-192.png': icons['icon-192.png'] })) {
  writeFileSync(join(platformFolder, name), bytes);
}

let oneFile = replaceOnce(pageWith(noPlatform), '<link rel="manifest" href="combustion.webmanifest">\n', '');
oneFile = replaceOnce(oneFile, '<link rel="icon" href="icon-192.png">',
                      `<link rel="icon" href="data:image/png;base64,${icons['icon-192.png'].toString('base64')}">`);
oneFile = replaceOnce(oneFile, '<script src="combustion.js"></script>',
                      `<script>var combustionWasm = "${module.toString('base64')}";</script>\n${inlineScript(program, 'combustion.js')}`);
writeFileSync(oneFilePath, oneFile);
// Also in the site's folder, where index.html opened as a file says to look; the service worker does
// not list it, so that no visit of the site fetches it.
writeFileSync(join(site, 'combustion.html'), oneFile);
