// SPDX-License-Identifier: GPL-3.0-or-later
// The browser front end in headless Chromium: the size of the page's files, the time from the
// start of loading to the title screen, the busy waits' poll rate, and what a waiting page costs the
// whole browser (CPU time and voluntary context switches of every Chromium process) at the title
// and at an entry after a bell, against an empty page in the same run.
// Usage (after the web preset's build and the test folder's npm ci):
//   node bench/web_page.mjs [build/web] [seconds of waiting]
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const tests = new URL('../tests/end_to_end/web_page/', import.meta.url);
const { chromium } = createRequire(new URL('package.json', tests))('playwright-core');
const { startServer } = await import(new URL('static_server.mjs', tests));

const build = process.argv[2] || new URL('../build/web', import.meta.url).pathname;
const site = join(build, 'site');
const idleSeconds = Number(process.argv[3] || 30);
const ticksPerSecond = 100;

function sizeLine(name, bytes) {
  return `${name.padEnd(24)} ${String(bytes.length).padStart(8)} bytes, ${String(gzipSync(bytes, { level: 9 }).length).padStart(7)} gzipped`;
}
for (const name of readdirSync(site).sort()) console.log(sizeLine(name, readFileSync(join(site, name))));
console.log(sizeLine('combustion.html (one file)', readFileSync(join(build, 'combustion.html'))));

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

const server = await startServer({ '/': site });
const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
const titleShown = () => /Appuyez sur une touche/.test(document.querySelectorAll('#screen-text > div')[22].textContent);

const loads = [];
for (let run = 0; run < 5; ++run) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(server.url, { waitUntil: 'commit' });
  await page.waitForFunction(titleShown, null, { polling: 1 });
  loads.push(await page.evaluate(() => performance.now()));
  await context.close();
}
loads.sort((a, b) => a - b);
console.log(`load to the title: median ${loads[2].toFixed(0)} ms (of 5: ${loads.map((t) => t.toFixed(0)).join(', ')})`);

const report = (what, usage, empty) =>
  console.log(`${what.padEnd(28)} ${(100 * usage.cpu).toFixed(2).padStart(6)} % of one core, ` +
              `${usage.switches.toFixed(0).padStart(5)} context switches a second` +
              (empty ? ` (${(usage.cpu / empty.cpu).toFixed(2)} and ${(usage.switches / empty.switches).toFixed(2)} times the empty page's)` : ''));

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

await browser.close();
await server.close();
