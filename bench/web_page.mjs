// The browser front end in headless Chromium: the size of the page's files, the time from the
// start of loading to the title screen, the busy waits' poll rate and the CPU while the title waits.
// Usage (after the web preset's build and the test folder's npm ci):
//   node bench/web_page.mjs [build/web/site] [seconds of waiting]
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const tests = new URL('../tests/end_to_end/web_page/', import.meta.url);
const { chromium } = createRequire(new URL('package.json', tests))('playwright-core');
const { startServer } = await import(new URL('static_server.mjs', tests));

const site = process.argv[2] || new URL('../build/web/site', import.meta.url).pathname;
const idleSeconds = Number(process.argv[3] || 10);
const ticksPerSecond = 100;

let total = 0;
for (const name of readdirSync(site).sort()) {
  const bytes = readFileSync(join(site, name));
  if (name !== 'index.html') total += bytes.length;
  console.log(`${name.padEnd(16)} ${String(bytes.length).padStart(8)} bytes, ${String(gzipSync(bytes, { level: 9 }).length).padStart(7)} gzipped`);
}
console.log(`.js + .wasm      ${String(total).padStart(8)} bytes`);

// CPU time (user + system) of a process and all its descendants, in seconds.
function treeCpuSeconds(root) {
  const children = new Map();
  const cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch {
      // gone meanwhile
    }
  }
  let sum = 0;
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop();
    sum += cpu.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return sum;
}

const server = await startServer({ '/': site });
const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
const titleShown = () => /Appuyez sur une touche/.test(document.querySelectorAll('#screen-text > div')[22].textContent);

const loads = [];
for (let run = 0; run < 5; ++run) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url, { waitUntil: 'commit' });
  await page.waitForFunction(titleShown, null, { polling: 1 });
  loads.push(await page.evaluate(() => performance.now()));
  await context.close();
}
loads.sort((a, b) => a - b);
console.log(`load to the title: median ${loads[2].toFixed(0)} ms (of 5: ${loads.map((t) => t.toFixed(0)).join(', ')})`);

// The same browser with an empty page, for comparison: what the browser costs by itself.
async function idleCpu(seconds) {
  const before = browserCpu();
  const started = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  return { cpu: (browserCpu() - before) / ((Date.now() - started) / 1000), elapsed: (Date.now() - started) / 1000 };
}
// The browser's processes are this process's descendants; this one's own time is taken out.
const ownCpu = () => { const usage = process.cpuUsage(); return (usage.user + usage.system) / 1e6; };
const browserCpu = () => treeCpuSeconds(process.pid) - ownCpu();
const blank = await browser.newPage();
await blank.goto('about:blank');
const empty = await idleCpu(idleSeconds);
await blank.close();

const page = await browser.newPage();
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
const session = await page.context().newCDPSession(page);
await session.send('Performance.enable');
const mainThread = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
const taskBefore = await mainThread();
const { cpu, elapsed } = await idleCpu(idleSeconds);
const polls = await page.evaluate(() => window.polls);
const task = ((await mainThread()) - taskBefore) / elapsed;
console.log(`waiting at the title for ${elapsed.toFixed(1)} s: ${(polls / elapsed).toFixed(0)} polls a second, ` +
            `the page's main thread busy ${(100 * task).toFixed(1)} % of the time, ` +
            `the whole browser ${(100 * cpu).toFixed(1)} % of one core (${(100 * empty.cpu).toFixed(1)} % with an empty page)`);

await browser.close();
await server.close();
