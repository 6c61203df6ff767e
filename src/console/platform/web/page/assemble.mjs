// Assembles the page from its sources and the built program, at build time:
// - the folder for a web server: index.html with the page's scripts in it, the program's .js and
//   .wasm, the web app manifest, its icons, and a service worker that lists them all with a
//   version made from their contents;
// - combustion.html, the whole page in one file (the module in base64), for a USB stick or a mail:
//   no manifest, no service worker.
// The page names the program's version (@PROJECT_VERSION@ in index.html), as its source archive does.
// Usage: node assemble.mjs PAGE_SOURCES PROGRAM_JS PROGRAM_WASM ICON_FOLDER SITE_FOLDER ONE_FILE VERSION
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [sources, programPath, modulePath, iconFolder, site, oneFilePath, projectVersion] = process.argv.slice(2);
if (!projectVersion) {
  console.error('usage: node assemble.mjs PAGE_SOURCES PROGRAM_JS PROGRAM_WASM ICON_FOLDER SITE_FOLDER ONE_FILE VERSION');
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

// The page's own scripts go inside it: the learning platform's link, then the page script.
let withPageScript = template;
for (const name of ['scorm.js', 'page.js']) {
  withPageScript = replaceOnce(withPageScript, `<script src="${name}"></script>`, inlineScript(text(join(sources, name)), name));
}

const files = {
  'index.html': Buffer.from(withPageScript),
  'combustion.js': Buffer.from(program),
  'combustion.wasm': module,
  'combustion.webmanifest': readFileSync(join(sources, 'combustion.webmanifest')),
  ...icons,
};
const hash = createHash('sha256');
for (const [name, bytes] of Object.entries(files)) hash.update(name).update('\0').update(bytes).update('\0');
const version = hash.digest('hex').slice(0, 16);
files['service-worker.js'] = Buffer.from(text(join(sources, 'service_worker.js'))
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(Object.keys(files))));

mkdirSync(site, { recursive: true });
for (const [name, bytes] of Object.entries(files)) writeFileSync(join(site, name), bytes);

let oneFile = replaceOnce(withPageScript, '<link rel="manifest" href="combustion.webmanifest">\n', '');
oneFile = replaceOnce(oneFile, '<link rel="icon" href="icon-192.png">',
                      `<link rel="icon" href="data:image/png;base64,${icons['icon-192.png'].toString('base64')}">`);
oneFile = replaceOnce(oneFile, '<script src="combustion.js"></script>',
                      `<script>var combustionWasm = "${module.toString('base64')}";</script>\n${inlineScript(program, 'combustion.js')}`);
writeFileSync(oneFilePath, oneFile);
