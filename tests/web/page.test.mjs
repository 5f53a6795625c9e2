// The page orrery.html in a real browser (Debian's chromium, headless, driven
// over DevTools by puppeteer-core): the system a link names, the messages for
// bad input, the keyboard alone, back and forward, narrow and wide screens,
// dark and light colours, and the files it offers. It must never throw to
// the console.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const PAGE = pathToFileURL(process.env.ORRERY_PAGE).href;
const GOLDEN = process.env.ORRERY_GOLDEN_DIR;
const CHROMIUM = process.env.ORRERY_CHROMIUM || '/usr/bin/chromium';
const SHOTS = process.env.ORRERY_SCREENSHOT_DIR;

if (!existsSync(CHROMIUM)) {
  console.log(`skipped: ${CHROMIUM} is not installed (Debian: scripts/setup-deps installs chromium)`);
  process.exit(77);
}
const puppeteer = createRequire(path.join(process.env.ORRERY_BROWSER_TOOLS, 'package.json'))('puppeteer-core');

const golden = (seed) => readFileSync(path.join(GOLDEN, `seed-${seed}`, 'New.System'), 'utf8');

let browser;
let profile;

before(async () => {
  profile = mkdtempSync(path.join(os.tmpdir(), 'orrery-chromium-'));
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--no-first-run', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A page at `address`, ready (with the media features given, such as
// reduced motion, from the start), with every console error and uncaught
// exception gathered in `problems`; nothing may be fetched from the network.
async function open(address, { width = 1280, height = 900, media = [] } = {}) {
  const page = await browser.newPage();
  if (media.length) await page.emulateMediaFeatures(media);
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) problems.push('fetched ' + r.url());
  });
  await page.setViewport({ width, height });
  await page.goto(PAGE + address);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, problems };
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
const shownReport = (page) => text(page, '#report');

async function showsSeed(page, seed) {
  await page.waitForFunction((s) => document.getElementById('seed').value === s &&
    location.hash === '#seed=' + s, {}, String(seed));
  assert.equal(await shownReport(page), golden(seed), `the report of seed ${seed}`);
}

test('a link to seed 42 shows its report as orrery writes it, and its 13 planets', async () => {
  const { page, problems } = await open('#seed=42');
  assert.equal(await shownReport(page), golden(42));
  assert.equal(await page.$$eval('#planets-part table#planets tbody tr', (rows) => rows.length), 13);
  assert.equal(await text(page, '#system-title'), 'Planetary system of seed 42');
  // One drawing of the diagram on the screen, of the three made for widths.
  assert.equal(await page.$$eval('#diagram svg.diagram-view', (s) => s.filter((v) => v.getClientRects().length).length), 1);
  assert.match(await text(page, '#star'), /0\.862 solar masses/);
  assert.equal(await page.$eval('#moment', (e) => e.value), '1970-01-01 00:00:42');
  // The library's own style sheet for its parts is in place.
  assert.match(await text(page, '#parts-style'), /table \{/);
  // One heading names the system: the diagram under it has no headline of its own.
  assert.deepEqual(await page.$$eval('#diagram svg text', (all) =>
    all.map((t) => t.textContent).filter((t) => /seed 42/i.test(t))), []);
  // The library's glossary, the words of the diagram and the table.
  const glossary = await page.$$eval('#glossary dl.glossary dt', (terms) => terms.map((t) => t.textContent));
  for (const term of ['AU', 'Logarithmic scale', 'Luminosity', 'Ecosphere', 'Eccentricity', 'Critical mass',
    'Runaway greenhouse'])
    assert.ok(glossary.some((t) => t.startsWith(term)), `${term} in ${glossary}`);
  assert.match(await text(page, '#glossary'), /often called the habitable zone/);
  // An icon of its own, inline: no request for favicon.ico.
  assert.match(await page.$eval('link[rel="icon"]', (l) => l.href), /^data:image\/svg\+xml,/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a link to a seed beyond the range says what a seed is and shows no system', async () => {
  const { page, problems } = await open('#seed=4294967296');
  const message = await text(page, '#seed-message');
  assert.match(message, /0 to 4294967295/);
  assert.match(message, /4294967296/);
  assert.equal(await page.$eval('#seed', (e) => e.getAttribute('aria-invalid')), 'true');
  assert.equal(await page.$eval('#system', (e) => e.hidden), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a page opened without a seed shows the system of the current second', async () => {
  const before = Math.floor(Date.now() / 1000);
  const { page, problems } = await open('');
  const seed = Number(await page.evaluate(() => location.hash.slice('#seed='.length)));
  assert.ok(seed >= before % 2 ** 32 && seed <= (before + 5) % 2 ** 32, `seed ${seed}, clock ${before}`);
  assert.equal(await page.$eval('#seed', (e) => e.value), String(seed));
  assert.equal(await page.$eval('#system', (e) => e.hidden), false);
  assert.deepEqual(problems, []);
  await page.close();
});

test('bad input gets a message beside its field and the system shown stays', async () => {
  const { page, problems } = await open('#seed=42');
  const cases = [
    ['#seed', 'abc', '#seed-message', /'abc' is not a seed \(a whole number from 0 to 4294967295\)/],
    ['#seed', '-5', '#seed-message', /0 to 4294967295/],
    ['#seed', '4294967296', '#seed-message', /0 to 4294967295/],
    ['#seed', '', '#seed-message', /0 to 4294967295/],
    ['#moment', '2023-02-29 12:00:00', '#moment-message', /'2023-02-29 12:00:00' is not a date and time that exists/],
    ['#moment', '1999-12-31 24:00:00', '#moment-message', /is not a date and time that exists/],
    ['#moment', 'yesterday', '#moment-message', /"YYYY-MM-DD HH:MM:SS" \(UTC\)/],
  ];
  for (const [field, typed, message, says] of cases) {
    await page.$eval(field, (e, v) => { e.value = v; }, typed);
    await page.$eval(field, (e) => e.form.requestSubmit());
    assert.match(await text(page, message), says, `${field} '${typed}'`);
    assert.equal(await page.$eval(field, (e) => e.getAttribute('aria-invalid')), 'true');
    assert.equal(await shownReport(page), golden(42), `after ${field} '${typed}'`);
    assert.equal(await page.evaluate(() => location.hash), '#seed=42');
  }
  // A good seed clears the message.
  await page.$eval('#seed', (e) => { e.value = '21'; e.form.requestSubmit(); });
  await showsSeed(page, 21);
  assert.equal(await text(page, '#seed-message'), '');
  assert.equal(await page.$eval('#seed', (e) => e.hasAttribute('aria-invalid')), false);
  assert.deepEqual(problems, []);
  await page.close();
});

// Where the keyboard's focus is: the element's id, or its text.
const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim());

// Enough presses to go round the whole page once: the system shown has a
// keyboard stop for each box that scrolls (the planets', the worlds' and the
// moons' tables) besides its controls.
async function tabTo(page, id) {
  for (let i = 0; i < 40; ++i) {
    if ((await focused(page)) === id) return;
    await page.keyboard.press('Tab');
  }
  assert.fail(`Tab never reached #${id}`);
}

async function replaceTyped(page, text) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

test('the keyboard alone chooses systems, and back and forward return to them', async () => {
  const { page, problems } = await open('#seed=42');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Skip to the system');
  await tabTo(page, 'seed');
  await replaceTyped(page, '1546');
  await showsSeed(page, 1546);

  await tabTo(page, 'moment');
  await replaceTyped(page, '1970-01-01 00:00:21');
  await showsSeed(page, 21);

  await tabTo(page, 'random');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => location.hash !== '#seed=21');
  const random = await page.evaluate(() => location.hash.slice('#seed='.length));
  assert.match(random, /^\d+$/);
  assert.equal(await page.$eval('#seed', (e) => e.value), random);

  await tabTo(page, 'now');
  const before = Math.floor(Date.now() / 1000);
  await page.keyboard.press('Enter');
  await page.waitForFunction((r) => location.hash !== '#seed=' + r, {}, random);
  const now = Number(await page.evaluate(() => location.hash.slice('#seed='.length)));
  assert.ok(now >= before % 2 ** 32 && now <= (before + 5) % 2 ** 32, `now gave seed ${now}, clock ${before}`);

  for (const seed of [random, 21, 1546, 42]) {
    await page.goBack();
    await page.waitForFunction((s) => location.hash === '#seed=' + s, {}, String(seed));
    await page.waitForFunction((s) => document.getElementById('seed').value === s, {}, String(seed));
    if (seed !== random) assert.equal(await shownReport(page), golden(seed), `back to ${seed}`);
  }
  await page.goForward();
  await showsSeed(page, 1546);

  // The wide boxes can be scrolled from the keyboard: they take the focus.
  assert.equal(await page.$$eval('#system .scroll', (boxes) => boxes.every((b) => b.tabIndex === 0)), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('at 360 and 1280 pixels the page never scrolls sideways', async () => {
  if (SHOTS) mkdirSync(SHOTS, { recursive: true });
  for (const width of [360, 1280]) {
    for (const seed of [42, 1546, 4294967295]) {
      const { page, problems } = await open(`#seed=${seed}`, { width, height: 800 });
      const [scrollWidth, clientWidth] = await page.evaluate(() =>
        [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
      assert.ok(scrollWidth <= clientWidth, `seed ${seed} at ${width}px: ${scrollWidth} > ${clientWidth}`);
      // The diagram drawn for the width: it fits its figure without
      // scrolling, its words are 11 pixels high or more, and its legend is
      // text that wraps inside the figure.
      const diagram = await page.evaluate(() => {
        const view = [...document.querySelectorAll('#diagram svg.diagram-view')]
          .find((v) => v.getClientRects().length);
        const figure = view.closest('figure'), scale = view.getScreenCTM().a;
        const words = [...view.querySelectorAll('text')].filter((t) => t.textContent.trim());
        const legend = [...figure.querySelectorAll('ul.diagram-legend li')];
        return {
          overflow: view.getBoundingClientRect().right - figure.getBoundingClientRect().right,
          scroll: Math.max(...[...figure.querySelectorAll('*')].map((e) => e.scrollWidth - e.clientWidth)),
          smallest: Math.min(...words.map((t) => parseFloat(getComputedStyle(t).fontSize) * scale)),
          legend: legend.length ? Math.min(...legend.map((li) => parseFloat(getComputedStyle(li).fontSize))) : 0,
          legendRight: Math.max(...legend.map((li) => li.getBoundingClientRect().right)) -
            figure.getBoundingClientRect().right,
        };
      });
      const at = `seed ${seed} at ${width}px`;
      assert.ok(diagram.overflow <= 1, `${at}: the diagram is ${diagram.overflow} px wider than its figure`);
      assert.ok(diagram.scroll <= 0, `${at}: the diagram scrolls sideways by ${diagram.scroll} px`);
      assert.ok(diagram.smallest >= 11, `${at}: words of the diagram ${diagram.smallest.toFixed(2)} px high`);
      assert.ok(diagram.legend >= 14, `${at}: the legend's words ${diagram.legend} px high`);
      assert.ok(diagram.legendRight <= 1, `${at}: the legend reaches ${diagram.legendRight} px past the figure`);
      // The controls all fit on the screen.
      const widest = await page.$$eval('input, button, .button', (all) =>
        Math.max(...all.map((e) => e.getBoundingClientRect().right)));
      assert.ok(widest <= clientWidth, `seed ${seed} at ${width}px: a control reaches ${widest}`);
      if (SHOTS && seed === 42)
        await page.screenshot({ path: path.join(SHOTS, `orrery-${width}.png`), fullPage: true });
      assert.deepEqual(problems, []);
      await page.close();
    }
  }
});

test('dark and light colours follow the reader\'s setting', async () => {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.match(/\d+/g).map(Number);
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
  };
  for (const [scheme, dark] of [['dark', true], ['light', false]]) {
    const { page, problems } = await open('#seed=42');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    const [ground, ink, header] = await page.evaluate(() => [
      getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color,
      getComputedStyle(document.querySelector('#planets-part thead th')).backgroundColor]);
    assert.equal(luminance(ground) < 0.2, dark, `${scheme}: ground ${ground}`);
    assert.equal(luminance(ink) > 0.7, dark, `${scheme}: text ${ink}`);
    assert.equal(luminance(header) < 0.3, dark, `${scheme}: table heading ${header}`);
    assert.deepEqual(problems, []);
    await page.close();
  }
});

test('the downloads are New.System and the JSON of the system shown', async () => {
  const { page, problems } = await open('#seed=42');
  const files = await page.evaluate(async () => {
    const read = async (id) => {
      const a = document.getElementById(id);
      return { name: a.download, text: await (await fetch(a.href)).text() };
    };
    return [await read('download-report'), await read('download-json')];
  });
  assert.deepEqual(files[0], { name: 'New.System', text: golden(42) });
  assert.equal(files[1].name, 'system-42.json');
  const system = JSON.parse(files[1].text);
  assert.equal(system.seed, 42);
  assert.equal(system.planets.length, 13);
  assert.deepEqual(problems, []);
  await page.close();
});

// The formation view: the story page of orrery-lab story in a frame, its
// document reached from the page (the frame is the page's own).
const formationFrame = async (page) => (await page.$('#formation-frame iframe')).contentFrame();

// The frame once its player is ready for seed's system.
async function openedFormation(page, seed) {
  await page.waitForFunction((s) => {
    const frame = document.querySelector('#formation-frame iframe');
    const inner = frame && frame.contentDocument;
    return inner && inner.readyState === 'complete' && inner.getElementById('hud-step') !== null &&
      / seed (\d+) /.exec(inner.title)?.[1] === s;
  }, {}, String(seed));
  return formationFrame(page);
}

// What the player shows: its counters, the planets drawn on the disc and
// in the finished system's diagram on the stage (there only at the end).
const played = (frame) => frame.evaluate(() => ({
  step: Number(document.getElementById('hud-step').textContent),
  planets: Number(document.getElementById('hud-planets').textContent),
  drawn: document.querySelectorAll('#layer-planets .planet').length,
  finished: document.querySelectorAll('#stage #finished-diagram .planet').length,
  atEnd: document.getElementById('stage').classList.contains('at-end'),
}));

test('the keyboard opens how seed 42 formed and steps it to the end, where the report\'s planets stand', async () => {
  const { page, problems } = await open('#seed=42');
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  const planets = await page.$$eval('#planets-part table#planets tbody tr', (rows) => rows.length);
  const entries = await page.evaluate(() => history.length);
  assert.equal(await page.$eval('#formation', (e) => e.hidden), true);

  await tabTo(page, 'formation-toggle');
  await page.keyboard.press('Enter');
  const frame = await openedFormation(page, 42);
  assert.equal(await page.$eval('#formation-toggle', (e) => e.getAttribute('aria-expanded')), 'true');
  assert.equal(await page.evaluate(() => location.hash), '#seed=42&view=formation');
  assert.equal(await page.evaluate(() => history.length), entries, 'opening the view is no new system');
  // The reader's reduced-motion setting reaches the player in its frame.
  assert.equal(await frame.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches), true);

  // Tab goes on into the player.
  for (let i = 0; i < 10 && (await frame.evaluate(() => document.activeElement.id)) !== 'to-start'; ++i)
    await page.keyboard.press('Tab');
  assert.equal(await frame.evaluate(() => document.activeElement.id), 'to-start');
  const last = await frame.$$eval('#steps li[data-step]', (items) => items.length - 1);
  assert.ok(last > planets, `${last} steps for ${planets} planets`);
  assert.deepEqual(await played(frame), { step: 0, planets: 0, drawn: 0, finished: 0, atEnd: false });
  for (let k = 1; k <= last; ++k) {
    await page.keyboard.press('ArrowRight');
    await frame.waitForFunction((s) => document.getElementById('hud-step').textContent === s, {}, String(k));
    const shown = await played(frame);
    if (k < last) assert.equal(shown.drawn, shown.planets, `step ${k}: the counter and the drawing disagree`);
    if (k === last - 1) assert.equal(shown.drawn, planets, 'the disc after the last nucleus');
  }
  const end = await played(frame);
  assert.equal(end.planets, planets);
  assert.equal(end.finished, planets);
  assert.equal(end.atEnd, true);
  // The frame is as tall as its page: nothing inside it scrolls.
  assert.equal(await frame.evaluate(() => document.documentElement.scrollHeight <= innerHeight), true);
  // The address follows the player's step, so that it links there; the
  // history is left alone.
  assert.equal(await page.evaluate(() => location.hash), `#seed=42&view=formation&step=${last}`);
  assert.equal(await page.evaluate(() => history.length), entries);

  if (SHOTS) {
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, 'orrery-formation-1280.png'), fullPage: true });
  }
  // The events of the same generation, as orrery-lab story --format jsonl writes them.
  const events = await page.evaluate(async () => {
    const a = document.getElementById('download-events');
    return { name: a.download, text: await (await fetch(a.href)).text() };
  });
  assert.equal(events.name, 'formation-42.jsonl');
  const lines = events.text.trimEnd().split('\n').map((line) => JSON.parse(line));
  assert.equal(lines.filter((e) => e.event === 'inject').length, last - 1);
  assert.equal(lines.filter((e) => e.event === 'insert').length, planets);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the formation view follows the system shown, the address, back and forward', async () => {
  const { page, problems } = await open('#seed=42&view=formation');
  let frame = await openedFormation(page, 42);
  assert.equal(await page.$eval('#formation-toggle', (e) => e.getAttribute('aria-expanded')), 'true');
  assert.equal(await shownReport(page), golden(42));
  const entries = await page.evaluate(() => history.length);

  await page.$eval('#seed', (e) => { e.value = '1546'; e.form.requestSubmit(); });
  frame = await openedFormation(page, 1546);
  assert.equal(await page.evaluate(() => location.hash), '#seed=1546&view=formation');
  assert.equal(await shownReport(page), golden(1546));
  assert.equal(await page.evaluate(() => history.length), entries + 1);
  // The player's own links within its page stay in its frame.
  await frame.click('#to-end');
  await frame.waitForFunction(() => document.getElementById('stage').classList.contains('at-end'));
  assert.equal((await played(frame)).finished,
    await page.$$eval('#planets-part table#planets tbody tr', (rows) => rows.length));
  assert.equal(await page.evaluate(() => location.hash),
    `#seed=1546&view=formation&step=${(await played(frame)).step}`);

  await page.goBack();
  await page.waitForFunction(() => location.hash === '#seed=42&view=formation');
  await openedFormation(page, 42);
  assert.equal(await shownReport(page), golden(42));

  // Closed, the view leaves the address; a seed chosen then opens without it.
  await page.click('#formation-toggle');
  assert.equal(await page.$eval('#formation', (e) => e.hidden), true);
  assert.equal(await page.$eval('#formation-toggle', (e) => e.getAttribute('aria-expanded')), 'false');
  assert.equal(await page.evaluate(() => location.hash), '#seed=42');
  await page.$eval('#seed', (e) => { e.value = '21'; e.form.requestSubmit(); });
  await showsSeed(page, 21);
  assert.equal(await page.$$eval('#formation-frame iframe', (f) => f.length), 0, 'no story made while closed');
  await page.goForward().catch(() => {});  // nothing ahead: choosing 21 cut it off
  await page.goBack();
  await showsSeed(page, 42);
  assert.equal(await page.$eval('#formation', (e) => e.hidden), true);
  assert.deepEqual(problems, []);
  await page.close();
});

// The story laid out for the phone rather than scaled down or scrolled: its
// stage fits the frame with words of 10 pixels or more (measured on screen:
// the type's size times the picture's scale), its legend is the page's text
// at the page's size, and the numbers of the star and the planets keep their
// units on their line.
test('at 360 pixels the formation view fits the screen', async () => {
  const { page, problems } = await open('#seed=42&view=formation&step=12', { width: 360, height: 800 });
  const frame = await openedFormation(page, 42);
  const [scrollWidth, clientWidth] = await page.evaluate(() =>
    [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  assert.ok(scrollWidth <= clientWidth, `${scrollWidth} > ${clientWidth}`);
  const [innerScroll, innerWidth] = await frame.evaluate(() =>
    [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  assert.ok(innerScroll <= innerWidth, `inside the frame: ${innerScroll} > ${innerWidth}`);
  await frame.waitForFunction(() => document.getElementById('hud-step').textContent === '12');
  const stage = await frame.evaluate(() => {
    const box = document.getElementById('stage'), view = document.getElementById('disc-view');
    const scale = view.getScreenCTM().a;
    const words = [...view.querySelectorAll('text')].filter((t) => t.textContent.trim());
    const legend = [...document.querySelectorAll('#stage-legend li')];
    return {
      scroll: box.scrollWidth - box.clientWidth,
      smallest: Math.min(...words.map((t) => parseFloat(getComputedStyle(t).fontSize) * scale)),
      numbers: view.querySelectorAll('#layer-planets .planet text').length,
      legend: legend.length ? Math.min(...legend.map((li) => parseFloat(getComputedStyle(li).fontSize))) : 0,
      legendRight: Math.max(...legend.map((li) => li.getBoundingClientRect().right)) - box.getBoundingClientRect().right,
    };
  });
  assert.ok(stage.scroll <= 0, `the stage scrolls sideways by ${stage.scroll} px`);
  assert.ok(stage.smallest >= 10, `words on the stage ${stage.smallest.toFixed(2)} px high`);
  assert.ok(stage.numbers > 0, 'no planet numbered at step 12');
  assert.ok(stage.legend >= 14, `the legend's words ${stage.legend} px high`);
  assert.ok(stage.legendRight <= 0, `the legend reaches ${stage.legendRight} px past the stage`);
  // A value and its unit on one line, in the star's table and the planets'.
  const broken = await page.evaluate(() => [...document.querySelectorAll('dl.star dd, #planets-part td')]
    .filter((cell) => {
      const range = document.createRange();
      range.selectNodeContents(cell);
      return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size > 1 &&
        /^[-\d.,]+ /.test(cell.textContent.trim());
    }).map((cell) => cell.textContent));
  assert.deepEqual(broken, [], 'a number parted from its unit');
  if (SHOTS) {
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, 'orrery-formation-360.png'), fullPage: true });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// Addresses as people write them and links carry them: keys in any order and
// case, in the query string or the hash. Each opens the view it names, and
// the page then writes the address its own way, without a new entry in the
// history; what it does not know is ignored with a note.
test('any address opens the system, view and step it names, and notes what it ignores', async () => {
  const NOW = 'the current second';
  const cases = [
    // address, seed shown, story's step (null: the story closed), note, address written
    ['#seed=42', 42, null, null, '#seed=42'],
    ['#view=formation&seed=42', 42, 0, null, '#seed=42&view=formation'],
    ['#SEED=42', 42, null, null, '#seed=42'],
    ['#Seed=42&VIEW=Formation', 42, 0, null, '#seed=42&view=formation'],
    ['?seed=42', 42, null, null, '#seed=42'],
    ['?view=formation&seed=21', 21, 0, null, '#seed=21&view=formation'],
    ['?seed=7#seed=42', 42, null, null, '#seed=42'],
    ['#42', 42, null, null, '#seed=42'],
    ['#seed=42&view=nonsense', 42, null, /view 'nonsense' is not one of system, formation/, '#seed=42'],
    ['#seed=42&colour=red', 42, null, /'colour' is not a key of this page's addresses \(seed, view, step, compare\)/,
      '#seed=42'],
    ['#seed=42&view=formation&step=5', 42, 5, null, '#seed=42&view=formation&step=5'],
    ['#step=5&seed=42', 42, 5, null, '#seed=42&view=formation&step=5'],
    ['#seed=42&step=five', 42, null, /step 'five' is not a step of the story/, '#seed=42'],
    ['#seed=42&view=system&step=3', 42, null, /step 3 is a step of the story \(view=formation\); ignored/,
      '#seed=42'],
    ['#seed=42&step=99999', 42, 'end', null, null],
    ['#view=formation', NOW, 0, null, null],
    ['#VIEW=Orbits&seed=42', 42, null, null, '#seed=42&view=orbits'],
    ['?compare=7&seed=42', 42, null, null, '#seed=42&compare=7'],
    ['#seed=42&compare=seven', 42, null, null, '#seed=42'],
    // What the page once followed without a word.
    ['#compare=7', NOW, null, /compare '7' needs a seed to compare with/, 'now'],
    ['#seed=7&seed=42', 42, null, /seed is given more than once; the last, '42', is followed/, '#seed=42'],
    ['#seed=42&' + 'k'.repeat(20000) + '=1', 42, null, new RegExp(`^Ignored in the address: '${'k'.repeat(40)}\u2026' is not a key`),
      '#seed=42'],
  ];
  // The entries of a page opened at an address the page keeps as it is.
  const { page: control } = await open('#seed=42');
  const entries = await control.evaluate(() => history.length);
  await control.close();
  for (const [address, seed, step, note, written] of cases) {
    const { page, problems } = await open(address);
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    const shown = seed === NOW ? Number(await page.$eval('#seed', (e) => e.value)) : seed;
    if (seed === NOW) {
      const clock = Math.floor(Date.now() / 1000) % 2 ** 32;
      assert.ok(shown <= clock && shown >= clock - 10, `${address}: seed ${shown}, clock ${clock}`);
    } else {
      assert.equal(await page.$eval('#seed', (e) => e.value), String(seed), address);
      assert.equal(await shownReport(page), golden(seed), `${address}: the report of seed ${seed}`);
    }
    assert.equal(await text(page, '#seed-message'), '', address);
    assert.equal(await page.$eval('#formation', (e) => e.hidden), step === null, `${address}: the story`);
    let last = null;
    if (step !== null) {
      const frame = await openedFormation(page, shown);
      last = await frame.$$eval('#steps li[data-step]', (items) => items.length - 1);
      const at = step === 'end' ? last : step;
      await frame.waitForFunction((k) => document.getElementById('hud-step').textContent === k, {}, String(at));
    }
    const expected = written === 'now' ? `#seed=${shown}` : written ?? (step === 'end' ? `#seed=${shown}&view=formation&step=${last}`
      : `#seed=${shown}&view=formation`);
    await page.waitForFunction((a) => location.hash === a && location.search === '', {}, expected)
      .catch(() => {});
    assert.equal(await page.evaluate(() => location.search + location.hash), expected, address);
    const shownNote = await page.$eval('#address-note', (e) => (e.hidden ? null : e.textContent));
    if (note) assert.match(shownNote ?? '', note, address);
    if (note) assert.ok(shownNote.length < 300, `${address}: a note of ${shownNote.length} characters`);
    else assert.equal(shownNote, null, address);
    assert.equal(await page.evaluate(() => history.length), entries, `${address}: no entry added to the history`);
    assert.deepEqual(problems, [], address);
    await page.close();
  }
});

// axe-core, the accessibility checker, on every page a reader meets: the
// browser page, the page of orrery-lab page and the story, each in light and
// dark colours, wide and narrow. It must find nothing serious or critical. (A new view is one
// more line of PAGES.)
const AXE = createRequire(path.join(process.env.ORRERY_BROWSER_TOOLS, 'package.json')).resolve('axe-core/axe.min.js');

// The page of orrery-lab page and the story of seed 42, made by the module
// in the browser page itself, as files in dir: their file:// addresses.
async function madePages(dir) {
  const { page } = await open('#seed=42');
  const made = await page.evaluate(async () => {
    const m = await createOrrery();
    return { system: m.systemPage(42), story: m.showFormation(42).page, worksheet: m.showSystem(42).worksheet };
  });
  await page.close();
  const file = (name, text) => {
    writeFileSync(path.join(dir, name), text);
    return pathToFileURL(path.join(dir, name)).href;
  };
  return { system: file('system-42.html', made.system), story: file('story-42.html', made.story),
    worksheet: file('worksheet-42.html', made.worksheet) };
}

// What axe-core finds on the page as it stands, at every level of impact
// (minor, moderate, serious, critical).
async function serious(page) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined'))) await page.addScriptTag({ path: AXE });
  const violations = await page.evaluate(async () =>
    (await axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => ({
      id: v.id, impact: v.impact, help: v.help,
      nodes: v.nodes.slice(0, 3).map((n) => n.target.join(' ')),
    })));
  return violations;
}

test('axe-core finds no fault at any level on the pages, light or dark', async () => {
  // The system page and the story, made by the module in the browser page
  // itself, as files beside each other.
  const dir = mkdtempSync(path.join(os.tmpdir(), 'orrery-axe-'));
  try {
    const made = await madePages(dir);
    const PAGES = [
      ['the browser page', PAGE + '#seed=42'],
      ['the browser page with a note on its address', PAGE + '#seed=42&view=nonsense'],
      ['the orbit view', PAGE + '#seed=42&view=orbits'],
      ['two seeds side by side', PAGE + '#seed=42&compare=7'],
      ['the system page', made.system],
      ['the story', made.story],
      ['the worksheet', made.worksheet],
    ];
    const found = [];
    for (const [name, url] of PAGES) {
      for (const [scheme, width] of [['light', 1280], ['dark', 1280], ['light', 360], ['dark', 360]]) {
        const page = await browser.newPage();
        const problems = [];
        page.on('pageerror', (e) => problems.push(String(e)));
        page.on('request', (r) => {
          if (!/^(file|data|blob):/.test(r.url())) problems.push('fetched ' + r.url());
        });
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height: 900 });
        await page.goto(url);
        if (url.startsWith(PAGE)) await page.waitForSelector('html[data-ready="true"]');
        const violations = await serious(page);
        for (const v of violations) found.push({ page: name, scheme, width, ...v });
        // The checker at work: a planted image without words is found.
        if (scheme === 'light' && width === 1280) {
          await page.evaluate(() => document.body.append(Object.assign(document.createElement('img'),
            { src: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=', width: 20, height: 20 })));
          assert.ok((await serious(page)).some((v) => v.id === 'image-alt'), `${name}: a planted fault went unseen`);
        }
        assert.deepEqual(problems, [], `${name}, ${scheme}, ${width}px`);
        await page.close();
      }
    }
    assert.deepEqual(found, []);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// On paper: the browser page, the page of orrery-lab page and the story, laid
// out for print at the width A4 and Letter leave inside the widest margins
// the pages ask for (12 mm a side). Nothing to press or drag is shown, no
// part is wider than the paper, the story's list of steps is whole, and the
// parts named in order come down the paper in that order (the story's
// finished system under its heading, even where the player, at the end,
// shows it on its stage).
test('printed on A4 or Letter, the pages show no controls and fit the paper', async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'orrery-print-'));
  try {
    const made = await madePages(dir);
    const finished = ['#finished h2', '#finished-diagram', '#planet-list', '#every-step h2'];
    const PAGES = [
      ['the browser page', PAGE + '#seed=42&view=formation', ['#diagram svg', '#planets-part table', '#glossary dl'], []],
      ['the system page', made.system, ['svg', 'table', 'dl.glossary'], []],
      ['the story', made.story, ['#finished-diagram svg', '#steps'], finished],
      ['the story at its end', made.story + '#end', ['#finished-diagram svg', '#steps'], finished],
    ];
    const MM = 96 / 25.4;
    for (const [paper, width] of [['A4', 210], ['Letter', 215.9]]) {
      for (const [name, url, parts, order] of PAGES) {
        const page = await browser.newPage();
        await page.setViewport({ width: Math.floor((width - 24) * MM), height: 1000 });
        await page.emulateMediaType('print');
        await page.goto(url);
        if (url.startsWith(PAGE)) await page.waitForSelector('html[data-ready="true"]');
        const seen = await page.evaluate((parts, order) => {
          const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
          const root = document.documentElement;
          return {
            controls: [...document.querySelectorAll('button, input, select, textarea, iframe, .button')]
              .filter(shown).map((e) => e.id || e.outerHTML.slice(0, 60)),
            overflow: root.scrollWidth - root.clientWidth,
            parts: parts.map((sel) => {
              const e = document.querySelector(sel);
              return e && shown(e) ? Math.ceil(e.getBoundingClientRect().right) - root.clientWidth : 'not shown';
            }),
            steps: (() => {
              const list = document.getElementById('steps');
              return list ? list.scrollHeight - list.clientHeight : 0;
            })(),
            tops: order.map((sel) => {
              const e = document.querySelector(sel);
              return e && shown(e) ? e.getBoundingClientRect().top : null;
            }),
          };
        }, parts, order);
        const where = `${name} on ${paper}`;
        assert.deepEqual(seen.controls, [], `${where}: controls on paper`);
        assert.ok(seen.overflow <= 0, `${where}: ${seen.overflow} px wider than the paper`);
        seen.parts.forEach((over, i) => assert.ok(over !== 'not shown' && over <= 0, `${where}: ${parts[i]}: ${over}`));
        assert.ok(seen.steps <= 1, `${where}: the list of steps is cut by ${seen.steps} px`);
        seen.tops.forEach((top, i) => assert.ok(top !== null && (i === 0 || top > seen.tops[i - 1]),
          `${where}: ${order[i]} is not shown below ${order[i - 1] ?? 'the top'}: ${seen.tops}`));
        await page.close();
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// The orbit view: what a planet shows, its place and the time read out.
const orbitYears = (page) => text(page, '#orbits .orbit-years');
const orbitPlaces = (page) => page.$$eval('#orbits .orbit-planet', (all) =>
  all.map((g) => g.getAttribute('data-planet') + ' ' + g.getAttribute('transform')).sort());

test('a link opens the orbit view, which moves unless the reader prefers less motion, and has keys', async () => {
  const { page, problems } = await open('#seed=42&view=orbits');
  assert.equal(await page.$eval('#orbits', (e) => e.hidden), false);
  assert.equal(await page.$eval('#orbits-toggle', (e) => e.getAttribute('aria-expanded')), 'true');
  assert.equal((await orbitPlaces(page)).length, 13);
  await page.waitForFunction(() => document.querySelector('#orbits .orbit-years').textContent !== '0.00');
  if (SHOTS) {
    mkdirSync(SHOTS, { recursive: true });
    await (await page.$('#orbits')).screenshot({ path: path.join(SHOTS, 'orrery-orbits-1280.png') });
  }
  // Closing it changes the address, not the history.
  await page.click('#orbits-toggle');
  assert.equal(await page.$eval('#orbits', (e) => e.hidden), true);
  assert.equal(await page.evaluate(() => location.hash), '#seed=42');
  assert.deepEqual(problems, []);
  await page.close();

  const still = await open('#seed=42&view=orbits', { media: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  const before = await orbitPlaces(still.page);
  await new Promise((done) => setTimeout(done, 500));
  assert.equal(await orbitYears(still.page), '0.00');
  assert.deepEqual(await orbitPlaces(still.page), before, 'planets moved unasked');
  // The keys, on the view: the speed, the scale, then Space plays.
  await still.page.$eval('#orbits .orbit-stage', (e) => e.focus());
  const speed = await still.page.$eval('#orbits .orbit-speed', (e) => e.selectedIndex);
  await still.page.keyboard.type('+');
  assert.equal(await still.page.$eval('#orbits .orbit-speed', (e) => e.selectedIndex), speed + 1);
  await still.page.keyboard.type('c');
  assert.equal(await still.page.$eval('#orbits input[value=compressed]', (e) => e.checked), true);
  assert.equal(await still.page.$eval('#orbits .orbit-scale-note[data-scale=compressed]', (e) => e.hidden), false);
  await still.page.keyboard.press('Space');
  await still.page.waitForFunction(() => document.querySelector('#orbits .orbit-years').textContent !== '0.00');
  assert.notDeepEqual(await orbitPlaces(still.page), before);
  await still.page.keyboard.press('Space');
  assert.equal(await still.page.$eval('#orbits .orbit-play', (e) => e.getAttribute('aria-pressed')), 'false');
  // Another system: the view follows it.
  await still.page.$eval('#seed', (e) => { e.value = '1546'; e.form.requestSubmit(); });
  await still.page.waitForFunction(() => location.hash === '#seed=1546&view=orbits');
  assert.equal(await still.page.$$eval('#orbits .orbit-view', (v) => v.length), 1);
  assert.deepEqual(still.problems, []);
  await still.page.close();

  // At phone width the view and its controls fit the screen.
  const narrow = await open('#seed=42&view=orbits', { width: 360, height: 800 });
  const [scrollWidth, clientWidth, right] = await narrow.page.evaluate(() => [
    document.documentElement.scrollWidth, document.documentElement.clientWidth,
    Math.max(...Array.from(document.querySelectorAll('#orbits button, #orbits select, #orbits svg'))
      .map((e) => e.getBoundingClientRect().right))]);
  assert.ok(scrollWidth <= clientWidth, `${scrollWidth} > ${clientWidth}`);
  assert.ok(right <= clientWidth, `a control of the orbit view reaches ${right}`);
  assert.deepEqual(narrow.problems, []);
  await narrow.page.close();
});

test('two seeds side by side: a link, the form, the Solar System row and stop comparing', async () => {
  const { page, problems } = await open('#seed=42&compare=7');
  assert.equal(await shownReport(page), golden(42));
  assert.equal(await page.$eval('#comparison', (e) => e.hidden), false);
  assert.equal(await text(page, '#comparison-title'), 'Seed 42 beside seed 7');
  assert.equal(await page.$$eval('#comparison-parts svg.diagram-view',
    (s) => s.filter((v) => v.getClientRects().length).length), 2);
  assert.equal(await page.$eval('#compare-seed', (e) => e.value), '7');
  if (SHOTS) await (await page.$('#comparison')).screenshot({ path: path.join(SHOTS, 'orrery-compare-1280.png') });

  // The Solar System's row, in the diagram and in both of the comparison's.
  const shownSolar = (sel) => page.$$eval(sel, (s) => s.filter((p) => p.getClientRects().length).length);
  assert.equal(await shownSolar('#diagram .solar-planet'), 0);
  await page.click('#solar-system');
  assert.equal(await shownSolar('#diagram .solar-planet'), 8);
  assert.equal(await shownSolar('#comparison-parts .solar-planet'), 16);

  // Compare again with the same seed: nothing new to go back to.
  const before = await page.evaluate(() => history.length);
  await page.$eval('#compare-seed', (e) => { e.value = '7'; e.form.requestSubmit(); });
  assert.equal(await page.evaluate(() => history.length), before, 'the same comparison again added an entry');
  await page.click('#compare-off');
  assert.equal(await page.$eval('#comparison', (e) => e.hidden), true);
  assert.equal(await page.evaluate(() => location.hash), '#seed=42');
  // Stopped, the button is gone: not shown, not reached by Tab, and a
  // click that could still land on it adds nothing to the history.
  const stopped = await page.evaluate(() => history.length);
  assert.equal(await page.$eval('#compare-off', (e) => e.getClientRects().length), 0, 'Stop comparing still shown');
  await page.$eval('#compare-off', (e) => e.click());
  assert.equal(await page.evaluate(() => history.length), stopped, 'a second Stop comparing added an entry');
  await page.focus('#compare-seed');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'compare-off', 'Tab reached Stop comparing');
  await page.$eval('#compare-seed', (e) => { e.value = '1546'; e.form.requestSubmit(); });
  assert.equal(await page.evaluate(() => location.hash), '#seed=42&compare=1546');
  assert.equal(await text(page, '#comparison-title'), 'Seed 42 beside seed 1546');
  await page.goBack();
  await page.waitForFunction(() => location.hash === '#seed=42');
  await page.waitForFunction(() => document.getElementById('comparison').hidden);

  // A bad seed to compare with is said beside its field; the system stays.
  await page.$eval('#compare-seed', (e) => { e.value = 'seven'; e.form.requestSubmit(); });
  assert.match(await text(page, '#compare-message'), /'seven' is not a seed/);
  assert.equal(await page.$eval('#comparison', (e) => e.hidden), true);
  assert.equal(await shownReport(page), golden(42));
  assert.deepEqual(problems, []);
  await page.close();
});

test('the worksheet button opens the pupil\'s sheet of the system shown, without the answers, ready to print', async () => {
  const { page, problems } = await open('#seed=42');
  const sheet = await page.evaluate(async () => {
    const a = document.getElementById('worksheet');
    return { target: a.target, text: await (await fetch(a.href)).text() };
  });
  assert.equal(sheet.target, '_blank');
  assert.match(sheet.text, /<h1>The planets of seed 42<\/h1>/);
  // The pupil's sheet: the answers are the teacher's, on a page of their own.
  assert.doesNotMatch(sheet.text, /id="answers"/);
  assert.match(sheet.text, />Questions<\/h2>/);
  await page.$eval('#seed', (e) => { e.value = '21'; e.form.requestSubmit(); });
  await showsSeed(page, 21);
  const next = await page.evaluate(async () => (await fetch(document.getElementById('worksheet').href)).text());
  assert.match(next, /<h1>The planets of seed 21<\/h1>/);
  assert.deepEqual(problems, []);
  await page.close();
});

// A seed written with a plus is shown as written, and no id is twice on the
// page (the planets' table and the part that holds it once shared one).
test('a seed with a plus sign is shown as written, and every id is the page\'s once', async () => {
  const { page, problems } = await open('#seed=+42');
  await page.waitForFunction(() => document.getElementById('seed-message').textContent !== '');
  assert.match(await text(page, '#seed-message'), /^'\+42' is not a seed/);
  assert.equal(await page.$eval('#seed', (e) => e.value), '+42');
  await page.close();
  const { page: shown } = await open('#seed=42&compare=7&view=orbits');
  const twice = await shown.evaluate(() => {
    const seen = new Map();
    for (const e of document.querySelectorAll('[id]')) seen.set(e.id, (seen.get(e.id) || 0) + 1);
    return [...seen].filter(([, n]) => n > 1).map(([id]) => id);
  });
  assert.deepEqual(twice, []);
  // The link to where the model differs goes there and leaves the address be.
  await shown.click('.differs-link a');
  assert.equal(await shown.evaluate(() => document.activeElement.id), 'differs');
  assert.equal(await shown.evaluate(() => location.hash), '#seed=42&view=orbits&compare=7');
  assert.match(await text(shown, '#differs'), /of 24189 planets/);
  assert.deepEqual(problems, []);
  await shown.close();
});
