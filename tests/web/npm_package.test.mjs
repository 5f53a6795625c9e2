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
import http from 'node:http';
import recordSignature from './record_signature.cjs';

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

// The native reference of the record of seeds 1..1000, as recordSignature
// computes it from the objects of system(seed).
const RECORD_SIGNATURE = (() => {
  for (const line of readFileSync(path.join(GOLDEN, 'bench-signatures.txt'), 'utf8').split('\n'))
    if (line.startsWith('record 1..1000 ')) return line.slice('record 1..1000 '.length);
  throw new Error('no record 1..1000 in bench-signatures.txt');
})();
const RECORD_SIGNATURE_SOURCE = new URL('./record_signature.cjs', import.meta.url);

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
  assert.deepEqual(out.keys, [...out.calls, 'system', 'orbitsOf', 'orbitStates', 'worlds', 'version', 'parameters',
    'defaultParameters', 'checkParameters', 'provenance']);
  assert.ok(out.from.includes('/node_modules/orrery/'), out.from);
});

// The module's calls that the package hands out under other names:
// recordOf as system(seed), libraryVersion() as the value version.
const INTERNAL = { recordOf: 'system', libraryVersion: null, worldsOf: 'worlds' };
// (orbitsOf and orbitStates keep their names, behind checks of their arguments.)
// The parameters' calls (web/parameters.cpp): the list as the value
// parameters, the calls that grow with parameters behind the options of the
// calls above, the provenance as provenance().
const PARAMETERS_INTERNAL = { parameterList: 'parameters', recordWith: null, jsonWith: null, savedJsonWith: null,
  reportWith: null, pageWith: null, valuesSignatureOf: null, provenanceOf: 'provenance' };
// Made by the package's JavaScript alone.
const PACKAGE_ONLY = ['defaultParameters'];

test('the package declares every call of the module, and nothing more', () => {
  const bound = [...readFileSync(BINDINGS, 'utf8').matchAll(/\bfunction\("(\w+)"/g)].map((m) => m[1])
    .map((name) => (name in INTERNAL ? INTERNAL[name] : name))
    .concat([...readFileSync(path.join(path.dirname(BINDINGS), 'parameters.cpp'), 'utf8')
      .matchAll(/\bfunction\("(\w+)"/g)].map((m) => m[1])
      .map((name) => (name in PARAMETERS_INTERNAL ? PARAMETERS_INTERNAL[name] : name)))
    .concat(PACKAGE_ONLY).filter((name) => name !== null).sort();
  assert.ok(bound.length > 0, `no function("...") in ${BINDINGS}`);
  const installed = path.join(SCRATCH, 'node_modules', 'orrery');
  const declarations = readFileSync(path.join(installed, 'index.d.cts'), 'utf8');
  const orreryInterface = declarations.slice(declarations.indexOf('export interface Orrery {'));
  const declared = [...orreryInterface.slice(0, orreryInterface.indexOf('\n}')).matchAll(/^  (?:readonly )?(\w+)[(:]/gm)]
    .map((m) => m[1]).filter((name) => name !== 'version').sort();
  assert.deepEqual(declared, bound, 'the interface Orrery in index.d.cts');
  const named = [...readFileSync(path.join(installed, 'index.d.mts'), 'utf8')
    .matchAll(/^export declare const (\w+):/gm)].map((m) => m[1]).sort();
  assert.deepEqual(named, bound, 'the named calls in index.d.mts');
  const exported = JSON.parse(node('names.mjs', `
import * as orrery from 'orrery';
console.log(JSON.stringify(Object.keys(orrery)));`));
  assert.deepEqual(exported.filter((n) => !['default', 'load', 'CALLS', 'version'].includes(n)).sort(), bound);
  for (const f of ['README.md', 'LICENSE', 'package.json', 'orrery-module.cjs', 'orrery-streaming.cjs', 'orrery-streaming.wasm',
    'orrery.iife.js', 'record.d.ts', 'worlds.d.ts', 'parameters.d.ts', 'streaming.d.cts']) assert.ok(existsSync(path.join(installed, f)), f);
});

test('orbits in space: every orbit and state of the C++ reference, bit for bit, and bad arguments refused', () => {
  const out = JSON.parse(node('orbits.mjs', `
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import * as orrery from 'orrery';
const { compareOrbits } = createRequire(import.meta.url)(${JSON.stringify(new URL('./orbit_reference.cjs', import.meta.url).pathname)});
const result = compareOrbits(orrery, readFileSync(${JSON.stringify(path.join(GOLDEN, 'orbits-in-space.txt'))}, 'utf8'));
const orbit = orrery.orbitsOf(42)[0];
const refused = [];
for (const [what, call] of [
  ['no orbit', () => orrery.orbitStates(null, [0])],
  ['an orbit without its period', () => orrery.orbitStates({ ...orbit, periodDays: '365' }, [0])],
  ['text for times', () => orrery.orbitStates(orbit, '0')],
  ['a list holding text', () => orrery.orbitStates(orbit, [0, '1'])],
  ['a bad seed', () => orrery.orbitsOf(-1)],
]) {
  try { call(); } catch (e) { refused.push(what + ': ' + e.name); continue; }
  refused.push(what + ': taken');
}
const none = orrery.orbitStates(orbit, []);
const nan = orrery.orbitStates(orbit, [NaN]);
console.log(JSON.stringify({ ...result, refused, none: none.length, nan: Array.from(nan).every(Number.isNaN) }));`));
  assert.deepEqual(out.differ, []);
  assert.ok(out.orbits > 30 && out.states === 4 * out.orbits, JSON.stringify(out));
  assert.deepEqual(out.refused, ['no orbit: TypeError', 'an orbit without its period: TypeError',
    'text for times: TypeError', 'a list holding text: TypeError', 'a bad seed: RangeError']);
  assert.equal(out.none, 0);
  assert.equal(out.nan, true);
});

test('worlds: every value of seeds 1..1000 signs as the C++ library\'s, with the gases by formula and bad seeds refused', () => {
  const out = JSON.parse(node('worlds.mjs', `
import { createRequire } from 'node:module';
import * as orrery from 'orrery';
const worldsSignature = createRequire(import.meta.url)(${JSON.stringify(new URL('./worlds_signature.cjs', import.meta.url).pathname)});
const refused = [];
for (const seed of [-1, 2 ** 32, '42']) {
  try { orrery.worlds(seed); } catch (e) { refused.push(e.name); continue; }
  refused.push('taken');
}
const w = orrery.worlds(42);
console.log(JSON.stringify({ signature: worldsSignature(orrery.worlds, 1, 1000), refused,
  gases: Object.keys(w.planets[0].air.partial_pressure), verdict: w.planets.map((p) => p.air.verdict_name) }));`));
  const expected = readFileSync(path.join(GOLDEN, 'bench-signatures.txt'), 'utf8').split('\n')
    .find((line) => line.startsWith('worlds 1..1000 ')).slice('worlds 1..1000 '.length);
  assert.equal(out.signature, expected);
  assert.deepEqual(out.refused, ['RangeError', 'RangeError', 'TypeError']);
  assert.deepEqual(out.gases, ['N2', 'O2', 'CO2', 'H2O', 'CH4', 'NH3', 'Ar', 'He', 'H2', 'Ne', 'CO', 'SO2']);
  assert.ok(out.verdict.every((v) => ['no air', 'breathable', 'unbreathable', 'toxic'].includes(v)), out.verdict.join());
});

test('systems read back from their JSON: seeds 1 to 20000, lists, and refusals with their place', () => {
  const out = JSON.parse(node('read.mjs', `
import { jsonOf, savedJsonOf, readSystem, readSystems } from 'orrery';
let differ = [];
const lines = [];
const documents = [];
for (let seed = 1; seed <= 20000; seed++) documents.push(jsonOf(seed));
// Seeds 1..20000 read back in one list: every value as the native JSON
// holds it, and the systems read back write the same bytes again.
const all = readSystems('[' + documents.join(',') + ']');
const allSame = all.ok && all.count === 20000 &&
  JSON.stringify(all.systems) === JSON.stringify(documents.map((d) => JSON.parse(d))) &&
  readSystems(all.json).json === all.json;
// The first 2000 one by one, each also from its own line and its save form.
for (let seed = 1; seed <= 2000; seed++) {
  const document = documents[seed - 1];
  const r = readSystem(document);
  if (!r.ok || r.count !== 1 || r.system.seed !== seed) differ.push(seed);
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
console.log(JSON.stringify({ differ, allSame, count: batch.count, systems: batch.systems.length, savedSame: saved.json === batch.json,
  savedHead: batch.saved.slice(0, 70), one: one.ok && one.system.seed, bad, newer: newer.message, list: list.ok,
  empty: readSystems('').count }));
`));
  assert.deepEqual(out.differ, []);
  assert.ok(out.allSame);
  assert.equal(out.count, 300);
  assert.equal(out.systems, 300);
  assert.ok(out.savedSame);
  assert.ok(out.savedHead.startsWith('{"format":"orrery-systems","format_version":"1.0","library_version":"'),
    out.savedHead);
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
  writeFileSync(path.join(SCRATCH, 'typed.mts'), `
import { system, version, type PlanetarySystem, type SystemPlanet, type Star } from 'orrery';
const s: PlanetarySystem = system(42);
const star: Star = s.star;
const planet: SystemPlanet = s.planets[0];
const mass: number | null = planet.mass, zone: number = planet.orbit_zone, n: number = planet.number;
const kind: 'rocky' | 'gas giant' = planet.kind;
const v: string = version;
// @ts-expect-error a gas giant's surface temperature is null
const temp: number = planet.surface_temp;
// @ts-expect-error there is no such field
planet.surface_temperature;
export { star, mass, zone, n, kind, v, temp };
`);
  writeFileSync(path.join(SCRATCH, 'streaming.cts'), `
import streaming = require('orrery/streaming');
const v: string = streaming.version;
streaming.load({ wasmUrl: new URL('https://example.org/orrery-streaming.wasm') }).then((o) => o.system(1).star.age);
// @ts-expect-error the URL of the WebAssembly is text or a URL
streaming.load({ wasmUrl: 42 });
export = v;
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
  project('tsconfig.json', ['check.mts', 'check.cts', 'typed.mts', 'streaming.cts']);
  run(process.execPath, [tsc, '-p', 'tsconfig.json'], 'tsc');
  // The checker itself: a program that is wrong must fail.
  writeFileSync(path.join(SCRATCH, 'wrong.mts'), "import { reportOf } from 'orrery';\nconst n: number = reportOf(42);\n");
  project('tsconfig.wrong.json', ['wrong.mts']);
  const r = spawnSync(process.execPath, [tsc, '-p', 'tsconfig.wrong.json'], { cwd: SCRATCH, encoding: 'utf8' });
  assert.notEqual(r.status, 0, 'tsc passed a program that gives text to a number');
  assert.match(r.stdout, /TS2322/);
});

test('a bundler takes the package for the browser, where it gives seed 42 and the native values of seeds 1..1000', { skip: !existsSync(CHROMIUM) && `no ${CHROMIUM}` }, async () => {
  const tools = createRequire(path.join(TOOLS, 'package.json'));
  writeFileSync(path.join(SCRATCH, 'app.mjs'), `
import { reportOf, readSeed, system } from 'orrery';
import recordSignature from ${JSON.stringify(RECORD_SIGNATURE_SOURCE.pathname)};
document.getElementById('report').textContent = reportOf(42);
document.getElementById('message').textContent = readSeed('x').message;
document.getElementById('record').textContent = recordSignature(system, 1, 1000);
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
  writeFileSync(page, `<!doctype html><meta charset="utf-8"><pre id="report"></pre><p id="message"></p><p id="record"></p>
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
    assert.equal(await tab.$eval('#record', (e) => e.textContent), RECORD_SIGNATURE, 'system(seed) of seeds 1..1000');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});

test('system(seed) gives every native value of seeds 1..1000, to the last bit, from require and import', () => {
  const scripts = {
    'typed.cjs': `
const sign = require(${JSON.stringify(RECORD_SIGNATURE_SOURCE.pathname)});
const { load, version } = require('orrery');
load().then((o) => console.log(JSON.stringify({
  signature: sign(o.system, 1, 1000), version, library: o.version,
  seed42: o.system(42), json42: JSON.parse(o.jsonOf(42)),
})));`,
    'typed.mjs': `
import { createRequire } from 'node:module';
import { system, version } from 'orrery';
const sign = createRequire(import.meta.url)(${JSON.stringify(RECORD_SIGNATURE_SOURCE.pathname)});
console.log(JSON.stringify({ signature: sign(system, 1, 1000), version }));`,
    'typed-streaming.cjs': `
const sign = require(${JSON.stringify(RECORD_SIGNATURE_SOURCE.pathname)});
const { load, version } = require('orrery/streaming');
load().then((o) => console.log(JSON.stringify({ signature: sign(o.system, 1, 1000), version, library: o.version })));`,
  };
  const pkg = JSON.parse(readFileSync(path.join(SCRATCH, 'node_modules', 'orrery', 'package.json'), 'utf8'));
  for (const [file, code] of Object.entries(scripts)) {
    const out = JSON.parse(node(file, code));
    assert.equal(out.signature, RECORD_SIGNATURE, `${file}: the record of seeds 1..1000`);
    assert.equal(out.version, pkg.version, `${file}: version`);
    if (out.library !== undefined) assert.equal(out.library, pkg.version, `${file}: the library's version`);
    if (out.seed42) {
      // The objects hold what the JSON writes, null for null, in its order.
      const { seed42, json42 } = out;
      assert.deepEqual(seed42.star, json42.star);
      assert.deepEqual(seed42.planets, json42.planets);
      assert.ok(seed42.planets.some((p) => p.kind === 'gas giant' && p.surface_temp === null));
    }
  }
});

test('every call that takes a seed refuses what is not one, naming it', () => {
  const out = JSON.parse(node('bad-seeds.cjs', `
const { load } = require('orrery');
const bad = [[-1, 'RangeError', '-1'], [NaN, 'RangeError', 'NaN'], [42.7, 'RangeError', '42.7'],
  [Infinity, 'RangeError', 'Infinity'], ['42', 'TypeError', '"42"'], [2 ** 32, 'RangeError', '4294967296'],
  [-0.5, 'RangeError', '-0.5'], [undefined, 'TypeError', 'undefined'], [42n, 'TypeError', '42n']];
load().then((o) => {
  const calls = {
    system: (s) => o.system(s), showSystem: (s) => o.showSystem(s), showFormation: (s) => o.showFormation(s),
    reportOf: (s) => o.reportOf(s), jsonOf: (s) => o.jsonOf(s), systemPage: (s) => o.systemPage(s),
    'compareSystems first': (s) => o.compareSystems(s, 1, false), 'compareSystems second': (s) => o.compareSystems(1, s, false),
    'rangeSignature first': (s) => o.rangeSignature(s, 1), 'rangeSignature second': (s) => o.rangeSignature(1, s),
    'valuesSignature first': (s) => o.valuesSignature(s, 1), 'valuesSignature second': (s) => o.valuesSignature(1, s),
  };
  const problems = [];
  for (const [name, call] of Object.entries(calls)) {
    for (const [value, type, shown] of bad) {
      try {
        call(value);
        problems.push(name + '(' + shown + ') returned');
      } catch (e) {
        if (e.constructor.name !== type || !e.message.includes(' ' + shown + ' '))
          problems.push(name + '(' + shown + '): ' + e.constructor.name + ': ' + e.message);
      }
    }
  }
  // The ends of the range are seeds.
  const ends = [o.system(0).seed, o.system(4294967295).seed, o.reportOf(4294967295).length > 0];
  console.log(JSON.stringify({ problems, ends }));
});`));
  assert.deepEqual(out.problems, []);
  assert.deepEqual(out.ends, [0, 4294967295, true]);
});

function launchChromium(tools, profile) {
  return tools('puppeteer-core').launch({
    executablePath: CHROMIUM, headless: true, userDataDir: path.join(SCRATCH, profile),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--no-first-run', '--disable-sync'],
  });
}

// A web server on the loopback address for the files of one folder, every
// answer under a strict content-security policy: scripts only from the
// server's own files, no inline script, no eval or Function made from text
// (only 'wasm-unsafe-eval', which a browser needs to compile WebAssembly).
const CSP = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'";
function serveStrictly(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.cjs': 'text/javascript', '.wasm': 'application/wasm' };
  const requests = [];
  const server = http.createServer((request, response) => {
    const file = path.join(root, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    requests.push(path.basename(file));
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Security-Policy': CSP });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, requests })));
}

test('in chromium, under a strict content-security policy: the classic script and a bundle of orrery/streaming ' +
     'compile orrery-streaming.wasm as it downloads and give the native values of seeds 1..1000',
{ skip: !existsSync(CHROMIUM) && `no ${CHROMIUM}` }, async () => {
  const tools = createRequire(path.join(TOOLS, 'package.json'));
  const installed = path.join(SCRATCH, 'node_modules', 'orrery');
  const site = path.join(SCRATCH, 'site');
  rmSync(site, { recursive: true, force: true });
  mkdirSync(site, { recursive: true });
  for (const f of ['orrery.iife.js', 'orrery-streaming.wasm'])
    writeFileSync(path.join(site, f), readFileSync(path.join(installed, f)));
  writeFileSync(path.join(site, 'record_signature.js'), readFileSync(RECORD_SIGNATURE_SOURCE));
  // Each page's own script reports into the page: the signature, the
  // versions, and every policy violation.
  const report = `
var violations = [];
document.addEventListener('securitypolicyviolation', function (e) { violations.push(e.violatedDirective + ' ' + e.blockedURI); });
function show(loading) {
  loading.then(function (o) {
    document.getElementById('out').textContent = JSON.stringify({
      signature: recordSignature(o.system, 1, 1000), version: o.version, violations: violations });
  }, function (e) {
    document.getElementById('out').textContent = JSON.stringify({ error: String(e), violations: violations });
  });
}`;
  writeFileSync(path.join(site, 'classic-app.js'), report + '\nshow(Orrery.load());\n');
  writeFileSync(path.join(site, 'classic.html'), '<!doctype html><meta charset="utf-8"><title>classic</title>' +
    '<pre id="out"></pre><script src="record_signature.js"></script><script src="orrery.iife.js"></script>' +
    '<script src="classic-app.js"></script>');
  // A bundler's classic (IIFE) bundle of the streaming entry: no top-level
  // await may stand in its way.
  writeFileSync(path.join(SCRATCH, 'streaming-app.mjs'), report +
    "\nimport { load } from 'orrery/streaming';\nshow(load({ wasmUrl: 'orrery-streaming.wasm' }));\n");
  const built = await tools('esbuild').build({
    entryPoints: [path.join(SCRATCH, 'streaming-app.mjs')], absWorkingDir: SCRATCH, bundle: true,
    platform: 'browser', format: 'iife', write: false, logLevel: 'silent',
  });
  writeFileSync(path.join(site, 'streaming-bundle.js'), built.outputFiles[0].text);
  writeFileSync(path.join(site, 'streaming.html'), '<!doctype html><meta charset="utf-8"><title>streaming</title>' +
    '<pre id="out"></pre><script src="record_signature.js"></script><script src="streaming-bundle.js"></script>');

  const { server, requests } = await serveStrictly(site);
  const browser = await launchChromium(tools, 'chromium-profile-csp');
  try {
    for (const page of ['classic.html', 'streaming.html']) {
      const tab = await browser.newPage();
      const problems = [];
      tab.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') problems.push(m.text()); });
      tab.on('pageerror', (e) => problems.push(String(e)));
      // Count the compilations that stream, and any that take the whole
      // file first.
      await tab.evaluateOnNewDocument(() => {
        window.compiled = { streaming: 0, whole: 0 };
        const streaming = WebAssembly.instantiateStreaming, whole = WebAssembly.instantiate;
        WebAssembly.instantiateStreaming = (...a) => { ++window.compiled.streaming; return streaming.apply(WebAssembly, a); };
        WebAssembly.instantiate = (...a) => { if (a[0] instanceof ArrayBuffer || ArrayBuffer.isView(a[0])) ++window.compiled.whole; return whole.apply(WebAssembly, a); };
      });
      await tab.goto(`http://127.0.0.1:${server.address().port}/${page}`);
      await tab.waitForFunction(() => document.getElementById('out').textContent !== '', { timeout: 120000 });
      const out = JSON.parse(await tab.$eval('#out', (e) => e.textContent));
      assert.equal(out.error, undefined, `${page}: ${out.error}`);
      assert.equal(out.signature, RECORD_SIGNATURE, `${page}: the record of seeds 1..1000`);
      assert.match(out.version, /^\d+\.\d+\.\d+$/);
      assert.deepEqual(out.violations, [], `${page}: content-security policy violations`);
      assert.deepEqual(await tab.evaluate(() => window.compiled), { streaming: 1, whole: 0 }, page);
      assert.deepEqual(problems, [], page);
      await tab.close();
    }
    assert.ok(requests.filter((r) => r === 'orrery-streaming.wasm').length >= 2, requests.join(' '));
  } finally {
    await browser.close();
    server.close();
  }
});
