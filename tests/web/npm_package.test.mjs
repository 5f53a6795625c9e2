// The npm package orrery-<version>.tgz as a user meets it: installed from the
// tarball into a project of its own (no registry), imported and required
// from there under node, its report and JSON the native ones, and a small
// TypeScript file checked against its declarations; and bundled for the
// browser by esbuild, run in Debian's chromium.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const TARBALL = process.env.ORRERY_NPM_TARBALL;
const GOLDEN = process.env.ORRERY_GOLDEN_DIR;
const SCRATCH = process.env.ORRERY_NPM_SCRATCH;
const TOOLS = process.env.ORRERY_BROWSER_TOOLS;
const BINDINGS = process.env.ORRERY_WEB_BINDINGS;
const CHROMIUM = process.env.ORRERY_CHROMIUM || '/usr/bin/chromium';

function run(command, args, what) {
  const r = spawnSync(command, args, { cwd: SCRATCH, encoding: 'utf8', timeout: 300000 });
  assert.equal(r.error, undefined, String(r.error));
  assert.equal(r.status, 0, `${what}:\n${r.stdout}${r.stderr}`);
  return r.stdout;
}

function node(file, code) {
  writeFileSync(path.join(SCRATCH, file), code);
  return run(process.execPath, [file], `node ${file}`);
}

before(() => {
  rmSync(SCRATCH, { recursive: true, force: true });
  mkdirSync(SCRATCH, { recursive: true });
  writeFileSync(path.join(SCRATCH, 'package.json'), JSON.stringify({ name: 'scratch', private: true }));
  run('npm', ['install', '--offline', '--ignore-scripts', '--no-audit', '--no-fund', TARBALL], 'npm install');
});

const golden = (seed, name) => readFileSync(path.join(GOLDEN, `seed-${seed}`, name), 'utf8');

function dumpValue(v) {
  return v === 'NaN' ? NaN : v === 'Infinity' ? Infinity : v === '-Infinity' ? -Infinity : v;
}

// Every value of the JSON against the seed's dump from the native build,
// bit for bit; null only where the dump's value does not apply.
function assertJsonIsNative(seed, text) {
  const system = JSON.parse(text);
  const dump = JSON.parse(golden(seed, 'dump.json'));
  assert.equal(system.seed, seed);
  for (const [f, v] of Object.entries(dump.star)) assert.ok(Object.is(system.star[f], dumpValue(v)), `star ${f}`);
  assert.equal(system.planets.length, dump.planets.length);
  dump.planets.forEach((want, i) => {
    for (const [f, v] of Object.entries(want)) {
      const got = system.planets[i][f], kept = dumpValue(v);
      if (got === null && (want.is_gas_giant || !Number.isFinite(kept))) continue;
      assert.ok(Object.is(got, kept), `planet ${i + 1} ${f}: ${got}, native ${v}`);
    }
  });
}

test('import { ... } from "orrery" gives seed 42 as the native build does', () => {
  const out = JSON.parse(node('esm.mjs', `
import orrery, { reportOf, jsonOf, showSystem, readSeed, load } from 'orrery';
const loaded = await load();
console.log(JSON.stringify({
  report: reportOf(42), json: jsonOf(42), shown: showSystem(42), bad: readSeed('4294967296'),
  same: loaded === orrery && loaded.reportOf === reportOf,
  from: (await import.meta.resolve('orrery')),
}));`));
  assert.equal(out.report, golden(42, 'New.System'));
  assertJsonIsNative(42, out.json);
  assert.equal(out.shown.report, out.report);
  assert.equal(out.shown.json, out.json);
  assert.match(out.shown.diagram, /^<figure[^]*<svg[^]*<\/figure>/);
  assert.equal(out.bad.ok, false);
  assert.match(out.bad.message, /4294967295/);
  assert.ok(out.same, 'load() and the named calls are one instance');
  assert.ok(out.from.includes('/node_modules/orrery/'), out.from);
});

test('require("orrery") gives the same by load()', () => {
  const out = JSON.parse(node('cjs.cjs', `
const { load, CALLS } = require('orrery');
load().then((orrery) => console.log(JSON.stringify({
  report: orrery.reportOf(1546), json: orrery.jsonOf(1546), calls: CALLS, keys: Object.keys(orrery),
  from: require.resolve('orrery'),
})));`));
  assert.equal(out.report, golden(1546, 'New.System'));
  assertJsonIsNative(1546, out.json);
  assert.deepEqual(out.keys, out.calls);
  assert.ok(out.from.includes('/node_modules/orrery/'), out.from);
});

test('the package declares every call of the module, and nothing more', () => {
  const bound = [...readFileSync(BINDINGS, 'utf8').matchAll(/\bfunction\("(\w+)"/g)].map((m) => m[1]).sort();
  assert.ok(bound.length > 0, `no function("...") in ${BINDINGS}`);
  const installed = path.join(SCRATCH, 'node_modules', 'orrery');
  const declarations = readFileSync(path.join(installed, 'index.d.cts'), 'utf8');
  const orreryInterface = declarations.slice(declarations.indexOf('export interface Orrery {'));
  const declared = [...orreryInterface.slice(0, orreryInterface.indexOf('\n}')).matchAll(/^  (\w+)\(/gm)]
    .map((m) => m[1]).sort();
  assert.deepEqual(declared, bound, 'the interface Orrery in index.d.cts');
  const named = [...readFileSync(path.join(installed, 'index.d.mts'), 'utf8')
    .matchAll(/^export declare const (\w+):/gm)].map((m) => m[1]).sort();
  assert.deepEqual(named, bound, 'the named calls in index.d.mts');
  const exported = JSON.parse(node('names.mjs', `
import * as orrery from 'orrery';
console.log(JSON.stringify(Object.keys(orrery)));`));
  assert.deepEqual(exported.filter((n) => !['default', 'load', 'CALLS'].includes(n)).sort(), bound);
  for (const f of ['README.md', 'package.json', 'orrery-module.cjs']) assert.ok(existsSync(path.join(installed, f)), f);
});

test('systems read back from their JSON: seeds 1 to 20000, lists, and refusals with their place', () => {
  const out = JSON.parse(node('read.mjs', `
import { jsonOf, savedJsonOf, readSystem, readSystems } from 'orrery';
let differ = [];
const lines = [];
for (let seed = 1; seed <= 20000; seed++) {
  const document = jsonOf(seed);
  const r = readSystem(document);
  const line = JSON.stringify(JSON.parse(document));
  if (!r.ok || r.count !== 1 || r.system.seed !== seed) differ.push(seed);
  // Every value as the native JSON holds it: the same objects, and the
  // library's own line of them.
  else if (JSON.stringify(r.system) !== JSON.stringify(JSON.parse(document))) differ.push(seed);
  else if (readSystem(r.json).json !== r.json || readSystem(r.saved).json !== r.json) differ.push(seed);
  if (seed <= 300) lines.push(r.json);
}
const batch = readSystems(lines.join(''));
const saved = readSystems(batch.saved);
const one = readSystem(savedJsonOf(42));
const bad = readSystem(jsonOf(42).replace('"seed": 42', '"seed": -1'));
const newer = readSystem(savedJsonOf(42).replace('"format_version":"1.0"', '"format_version":"2.0"'));
const list = readSystem(batch.saved);
console.log(JSON.stringify({ differ, count: batch.count, systems: batch.systems.length, savedSame: saved.json === batch.json,
  savedHead: batch.saved.slice(0, 60), one: one.ok && one.system.seed, bad, newer: newer.message, list: list.ok,
  empty: readSystems('').count }));
`));
  assert.deepEqual(out.differ, []);
  assert.equal(out.count, 300);
  assert.equal(out.systems, 300);
  assert.ok(out.savedSame);
  assert.equal(out.savedHead, '{"format":"orrery-systems","format_version":"1.0","library_ve');
  assert.equal(out.one, 42);
  assert.equal(out.bad.ok, false);
  assert.equal(out.bad.field, 'seed');
  assert.deepEqual([out.bad.line, out.bad.column, out.bad.offset], [2, 11, 12]);
  assert.match(out.bad.message, /^line 2, column 11 \(offset 12\): seed: -1 is out of range/);
  assert.equal(out.bad.system, null);
  assert.match(out.newer, /format version 2\.0 is newer than this reader's 1\.0/);
  assert.equal(out.list, false);
  assert.equal(out.empty, 0);
});

test('TypeScript checks a program against the declarations, for import and require', () => {
  writeFileSync(path.join(SCRATCH, 'check.mts'), `
import orrery, { reportOf, readSeedRange, showSystem, load, CALLS, type Orrery, type ReadSeeds } from 'orrery';
const report: string = reportOf(42);
const range: ReadSeeds = readSeedRange('1..10');
const first: number = range.first, ok: boolean = range.ok;
const diagram: string = showSystem(7).diagram;
const again: Promise<Orrery> = load();
const name: keyof Orrery = CALLS[0];
const json: string = orrery.jsonOf(1);
const read = orrery.readSystem(orrery.savedJsonOf(1));
const planets: number = read.system ? read.system.planets.length : 0;
const where: number = orrery.readSystems(json).line;
// @ts-expect-error a seed is a number, not text
reportOf('42');
// @ts-expect-error the report is text
const wrong: number = reportOf(42);
// @ts-expect-error there is no such call
orrery.reportOF(42);
export { report, first, ok, diagram, again, name, json, wrong, planets, where };
`);
  writeFileSync(path.join(SCRATCH, 'check.cts'), `
import orrery = require('orrery');
orrery.load().then((o) => {
  const text: string = o.valuesSignature(1, 10);
  // @ts-expect-error signatures take two seeds
  o.rangeSignature(1);
  return text;
});
// @ts-expect-error require gives load(), not the calls themselves
orrery.reportOf(42);
`);
  const tsc = path.join(TOOLS, 'node_modules', 'typescript', 'bin', 'tsc');
  // Strict, resolving 'orrery' as node does (its exports), with no other types.
  const project = (name, files) => writeFileSync(path.join(SCRATCH, name), JSON.stringify({
    compilerOptions: { strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext',
      target: 'es2022', types: [] },
    files,
  }));
  project('tsconfig.json', ['check.mts', 'check.cts']);
  run(process.execPath, [tsc, '-p', 'tsconfig.json'], 'tsc');
  // The checker itself: a program that is wrong must fail.
  writeFileSync(path.join(SCRATCH, 'wrong.mts'), "import { reportOf } from 'orrery';\nconst n: number = reportOf(42);\n");
  project('tsconfig.wrong.json', ['wrong.mts']);
  const r = spawnSync(process.execPath, [tsc, '-p', 'tsconfig.wrong.json'], { cwd: SCRATCH, encoding: 'utf8' });
  assert.notEqual(r.status, 0, 'tsc passed a program that gives text to a number');
  assert.match(r.stdout, /TS2322/);
});

test('a bundler takes the package for the browser, where it gives seed 42', { skip: !existsSync(CHROMIUM) && `no ${CHROMIUM}` }, async () => {
  const tools = createRequire(path.join(TOOLS, 'package.json'));
  writeFileSync(path.join(SCRATCH, 'app.mjs'), `
import { reportOf, readSeed } from 'orrery';
document.getElementById('report').textContent = reportOf(42);
document.getElementById('message').textContent = readSeed('x').message;
`);
  // Node's fs, path and crypto must stay out of a browser's bundle: a
  // bundler that would take them fails here.
  const built = await tools('esbuild').build({
    entryPoints: [path.join(SCRATCH, 'app.mjs')], absWorkingDir: SCRATCH, bundle: true, platform: 'browser',
    format: 'esm', write: false, logLevel: 'silent',
  });
  const script = built.outputFiles[0].text;
  assert.ok(!script.includes('</script'), 'the bundle would end its script element');
  const page = path.join(SCRATCH, 'bundle.html');
  writeFileSync(page, `<!doctype html><meta charset="utf-8"><pre id="report"></pre><p id="message"></p>
<script type="module">${script}</script>`);
  const browser = await tools('puppeteer-core').launch({
    executablePath: CHROMIUM, headless: true, userDataDir: path.join(SCRATCH, 'chromium-profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--no-first-run', '--disable-sync'],
  });
  try {
    const tab = await browser.newPage();
    const problems = [];
    tab.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') problems.push(m.text()); });
    tab.on('pageerror', (e) => problems.push(String(e)));
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => document.getElementById('report').textContent !== '', { timeout: 60000 });
    assert.equal(await tab.$eval('#report', (e) => e.textContent), golden(42, 'New.System'));
    assert.match(await tab.$eval('#message', (e) => e.textContent), /not a seed/);
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});
