// How long the page takes to show a system: from opening orrery.html to the
// first system, and from a seed's submission to the frame after the system
// is in place (generation, the library's text and the browser's layout and
// paint), in headless chromium on this machine. Builds nothing; it takes the
// page from build/web and puppeteer-core from where the page's tests
// installed it (ctest --preset web). Then the same with How it formed open:
// to the story's frame loaded, and to the frame after it.
// Usage: node bench/web-page-latency.mjs [SEEDS]   (default 200 seeds: 1 to 200)
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const page = path.join(root, 'build/web/orrery.html');
const tools = path.join(root, 'build/web/tests/web/browser-tools');
for (const needed of [page, path.join(tools, 'node_modules/puppeteer-core')]) {
  if (!existsSync(needed)) {
    console.error(`${needed} is missing: cmake --workflow --preset web builds and installs it`);
    process.exit(2);
  }
}
const puppeteer = createRequire(path.join(tools, 'package.json'))('puppeteer-core');
const count = Number(process.argv[2] || 200);

const profile = mkdtempSync(path.join(os.tmpdir(), 'orrery-latency-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--no-first-run', '--disable-sync'],
});
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1280, height: 900 });
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    await tab.goto(pathToFileURL(page).href + '#seed=' + (1000 + i));
    await tab.waitForSelector('html[data-ready="true"]');
    loads.push(await tab.evaluate(() => performance.now()));
  }
  const script = [], frame = [];
  for (let seed = 1; seed <= count; ++seed) {
    const [s, f] = await tab.evaluate(async (seed) => {
      const field = document.getElementById('seed');
      const start = performance.now();
      field.value = String(seed);
      field.form.requestSubmit();
      const shown = performance.now();
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      return [shown - start, performance.now() - start];
    }, seed);
    script.push(s);
    frame.push(f);
  }
  // How it formed open: the story is made and loaded into a new frame too.
  await tab.click('#formation-toggle');
  const story = [], storyFrame = [];
  for (let seed = 1; seed <= count; ++seed) {
    const [s, f] = await tab.evaluate(async (seed) => {
      const field = document.getElementById('seed');
      const start = performance.now();
      field.value = String(seed);
      field.form.requestSubmit();
      const frame = document.querySelector('#formation-frame iframe');
      await new Promise((done) => frame.addEventListener('load', done, { once: true }));
      const loaded = performance.now();
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      return [loaded - start, performance.now() - start];
    }, seed);
    story.push(s);
    storyFrame.push(f);
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const ms = (v) => v.toFixed(1) + ' ms';
  console.log(`opening the page to its first system: median ${ms(median(loads))} of ${loads.length} loads`);
  console.log(`seed submitted to system in place: median ${ms(median(script))}, slowest ${ms(Math.max(...script))}`);
  console.log(`seed submitted to the next frame:  median ${ms(median(frame))}, slowest ${ms(Math.max(...frame))}`);
  console.log(`with How it formed open, to the story loaded: median ${ms(median(story))}, slowest ${ms(Math.max(...story))}`);
  console.log(`with How it formed open, to the next frame:  median ${ms(median(storyFrame))}, slowest ${ms(Math.max(...storyFrame))}`);
  console.log(`seeds 1 to ${count} at 1280 px; ${os.cpus().length} cores, load ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
