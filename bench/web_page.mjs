// SPDX-License-Identifier: GPL-3.0-or-later
// The browser front end in headless Chromium: the size of the page's files; the navigation to the
// title screen, in turn with an empty page on the same server (the site as ./scripts/web serves
// it), as it is, with the CPU slowed 4 times and on a slow network (400 ms round trips, 50,000
// bytes a second), throttled through the browser's DevTools protocol, with the bytes to the title
// and where the time goes; then the busy waits' poll rate, and what a waiting page costs the whole
// browser (CPU time and voluntary context switches of every Chromium process) at the title and at
// an entry after a bell, against an empty page in the same run.
// Usage (after the web preset's build and the test folder's npm ci):
//   node bench/web_page.mjs [build/web] [seconds of waiting] [rounds]
// Ends with status 1 when a target of the page's load is missed.
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';

const tests = new URL('../tests/end_to_end/web_page/', import.meta.url);
const { chromium } = createRequire(new URL('package.json', tests))('playwright-core');
const { startSite } = await import(new URL('site_server.mjs', tests));

const build = process.argv[2] || new URL('../build/web', import.meta.url).pathname;
const site = join(build, 'site');
const idleSeconds = Number(process.argv[3] || 30);
const rounds = Number(process.argv[4] || 9);
const ticksPerSecond = 100;

function sizeLine(name, bytes) {
  return `${name.padEnd(28)} ${String(bytes.length).padStart(8)} bytes, ${String(gzipSync(bytes, { level: 9 }).length).padStart(7)} gzipped, ` +
         `${String(brotliCompressSync(bytes).length).padStart(7)} brotli`;
}
for (const name of readdirSync(site).sort()) {
  if (!/\.(gz|br)$/.test(name) || name.endsWith('.tar.gz')) console.log(sizeLine(name, readFileSync(join(site, name))));
}
const oneFileBytes = readFileSync(join(build, 'combustion.html'));
console.log(sizeLine('combustion.html (one file)', oneFileBytes));

// The processes below `root`, with their CPU time (user + system, in seconds) and voluntary
// context switches (of all their threads).
function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const pending = [...(children.get(root) || [])];
  while (pending.length > 0) {
    const pid = pending.pop();
    found.push(pid);
    pending.push(...(children.get(pid) || []));
  }
  return found;
}

function browserUsage() {
  let cpu = 0;
  let switches = 0;
  for (const pid of descendants(process.pid)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      cpu += (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
        switches += Number(/voluntary_ctxt_switches:\s+(\d+)/.exec(status)[1]);
      }
    } catch {
      // gone meanwhile
    }
  }
  return { cpu, switches };
}

// What the whole browser spends while nothing happens, per second, once a new page has settled
// (a new page's processes keep busy for some seconds after it loads: 15 s is plenty here).
const settle = () => new Promise((resolve) => setTimeout(resolve, 15000));
async function idle(seconds) {
  await settle();
  const before = browserUsage();
  const started = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = browserUsage();
  const elapsed = (Date.now() - started) / 1000;
  return { cpu: (after.cpu - before.cpu) / elapsed, switches: (after.switches - before.switches) / elapsed, elapsed };
}

// The site as ./scripts/web serves it, with an empty page beside it.
const served = mkdtempSync(join(tmpdir(), 'combustion-bench-'));
cpSync(site, served, { recursive: true });
writeFileSync(join(served, 'empty.html'), '<!DOCTYPE html>\n<html lang="fr"><head><meta charset="utf-8"><title>Vide</title></head><body></body></html>\n');
const server = await startSite(served);
const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
const titleShown = () => /Appuyez sur une touche/.test(document.querySelectorAll('#screen-text > div')[22]?.textContent);
const emptyShown = () => document.readyState === 'complete';

const conditions = {
  'as it is': {},
  'the CPU slowed 4 times': { cpu: 4 },
  'a slow network': { latency: 400, bytesPerSecond: 50000 },
};

// One cold navigation (a new context: nothing cached) to `path`, until `shown` holds: the time
// from the navigation's start, the bytes of the requests made by then (decoded and as they came),
// and for the page where its time went (performance marks of page.js).
async function navigate(path, shown, condition) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  if (condition.cpu) await session.send('Emulation.setCPUThrottlingRate', { rate: condition.cpu });
  if (condition.latency) {
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: condition.latency, downloadThroughput: condition.bytesPerSecond, uploadThroughput: condition.bytesPerSecond,
    });
  }
  await page.goto(server.url + path, { waitUntil: 'commit' });
  await page.waitForFunction(shown, null, { polling: 1, timeout: 60000 });
  const result = await page.evaluate(() => {
    const at = performance.now();
    const navigation = performance.getEntriesByType('navigation')[0];
    const files = [navigation, ...performance.getEntriesByType('resource').filter((entry) => entry.startTime < at)];
    const mark = (name) => performance.getEntriesByName(name)[0]?.startTime;
    const wasm = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('/combustion.wasm'));
    return {
      at,
      decoded: files.reduce((sum, entry) => sum + entry.decodedBodySize, 0),
      encoded: files.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
      requests: files.length,
      // Requests that wait for another: the page's files wait for the page; none waits for a file.
      waiting: files.length - 1,
      encodings: files.map((entry) => `${entry.name.replace(/^.*\//, '/')} ${entry.encodedBodySize}/${entry.decodedBodySize}`),
      moduleArrived: wasm?.responseEnd,
      compiled: mark('combustion: compiled'),
      running: mark('combustion: running'),
    };
  });
  await context.close();
  return result;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;
const ms = (values) => `${median(values).toFixed(0)} ms (${range(values)})`;
const measured = {};
for (const [name, condition] of Object.entries(conditions)) {
  const pages = [];
  const empties = [];
  // In turn, so that the machine's other work weighs on both alike.
  for (let round = 0; round < rounds; ++round) {
    pages.push(await navigate('', titleShown, condition));
    empties.push(await navigate('empty.html', emptyShown, condition));
  }
  const times = pages.map((load) => load.at);
  const emptyTimes = empties.map((load) => load.at);
  const ratios = pages.map((load, index) => load.at / emptyTimes[index]);
  measured[name] = { pages, times, emptyTimes, ratios };
  console.log(`navigation to the title, ${name}, ${rounds} rounds: ${ms(times)}; an empty page ${ms(emptyTimes)}; ` +
              `${median(times) / median(emptyTimes) < 10 ? (median(times) / median(emptyTimes)).toFixed(2) : (median(times) / median(emptyTimes)).toFixed(1)} times ` +
              `(round by round ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)})`);
  const last = pages[pages.length - 1];
  const part = (key) => pages.map((load) => load[key]);
  console.log(`  the module's last byte ${ms(part('moduleArrived'))}, compiled ${ms(part('compiled'))}, ` +
              `the program at its title ${ms(part('running'))}`);
  console.log(`  ${last.requests} requests, ${last.decoded} bytes of bodies, ${last.encoded} as they came: ${last.encodings.join(', ')}`);
}

// The targets of the page's load.
let missed = false;
const verdict = (met) => { if (!met) missed = true; return met ? 'met' : 'MISSED'; };
// The most bytes any navigation had asked for by its title (the tab's icon comes when the browser
// gets to it, before the title or after).
const plain = Object.values(measured).flatMap((condition) => condition.pages).reduce((most, load) => (load.encoded > most.encoded ? load : most));
console.log(`body bytes to the title: ${plain.decoded} (target <= 160000: ${verdict(plain.decoded <= 160000)}), ` +
            `as served ${plain.encoded} (target <= 60000: ${verdict(plain.encoded <= 60000)})`);
for (const name of ['as it is', 'the CPU slowed 4 times']) {
  const ratio = median(measured[name].times) / median(measured[name].emptyTimes);
  console.log(`navigation to the title / an empty page, ${name}: ${ratio.toFixed(2)} times (target <= 3: ${verdict(ratio <= 3)})`);
}
const slow = measured['a slow network'];
const slowPage = slow.pages.reduce((most, load) => (load.encoded > most.encoded ? load : most));
const floor = 1000 * (slowPage.encoded / conditions['a slow network'].bytesPerSecond) + conditions['a slow network'].latency * slowPage.waiting;
const slowRatio = median(slow.times) / floor;
console.log(`slow network, to the title: ${ms(slow.times)}; the floor ${floor.toFixed(0)} ms (${slowPage.encoded} bytes at 50,000 a second, ` +
            `${slowPage.waiting} requests waiting for another at 400 ms): ${slowRatio.toFixed(2)} times (target <= 1.3: ${verdict(slowRatio <= 1.3)})`);
console.log(`the page in one file: ${oneFileBytes.length} bytes (target <= 250000: ${verdict(oneFileBytes.length <= 250000)})`);

const report = (what, usage, empty) =>
  console.log(`${what.padEnd(28)} ${(100 * usage.cpu).toFixed(2).padStart(6)} % of one core, ` +
              `${usage.switches.toFixed(0).padStart(5)} context switches a second` +
              (empty ? ` (${(usage.cpu / empty.cpu).toFixed(2)} and ${(usage.switches / empty.switches).toFixed(2)} times the empty page's)` : ''));

// What a waiting page costs (0 seconds of waiting: not measured).
if (idleSeconds > 0) {
// One page at a time in the browser, each in its own context. The empty page is measured before and after the program's page, against drift.
async function emptyPage() {
  const blankContext = await browser.newContext();
  const blank = await blankContext.newPage();
  await blank.goto('about:blank');
  const usage = await idle(idleSeconds);
  await blankContext.close();
  return usage;
}
console.log(`waiting ${idleSeconds} s, the whole browser:`);
const emptyBefore = await emptyPage();
report('an empty page', emptyBefore);

const context = await browser.newContext({ serviceWorkers: 'block' });
const page = await context.newPage();
await page.goto(server.url);
await page.waitForFunction(titleShown);
await page.evaluate(() => {
  window.polls = 0;
  const wait = WebPage.wait;
  WebPage.wait = (milliseconds) => {
    window.polls += 1;
    return wait(milliseconds);
  };
});
const title = await idle(idleSeconds);
const polls = await page.evaluate(() => window.polls);
report('the title', title, emptyBefore);
console.log(`  (${(polls / title.elapsed).toFixed(1)} polls a second at the title)`);

// An entry, after a bell (PgUp rings in an entry): the audio context is suspended once it ends.
await page.keyboard.press('x');
await page.waitForFunction(() => /^a= \?/.test(document.querySelectorAll('#screen-text > div')[13].textContent));
await page.evaluate(() => {
  window.audioContexts = [];
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    window.audioContexts.push(this);
    return resume.call(this);
  };
});
await page.keyboard.press('PageUp');
await page.waitForFunction(() => window.audioContexts.length > 0 && window.audioContexts.every((audio) => audio.state === 'suspended'));
const entry = await idle(idleSeconds);
await context.close();
const emptyAfter = await emptyPage();
const empty = { cpu: (emptyBefore.cpu + emptyAfter.cpu) / 2, switches: (emptyBefore.switches + emptyAfter.switches) / 2 };
report('an entry after a bell', entry, emptyBefore);
report('an empty page again', emptyAfter);
console.log('against the mean of the two empty pages:');
report('the title', title, empty);
report('an entry after a bell', entry, empty);

}

await browser.close();
await server.close();
rmSync(served, { recursive: true, force: true });
process.exit(missed ? 1 : 0);
