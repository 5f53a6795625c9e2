// The model's parameters in the npm package, installed from its tarball into
// a project of its own: every point of the parameters signature, the model's
// own parameters changing nothing, refusals naming the range, and the types
// made from the list of parameters checked by TypeScript.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const TARBALL = process.env.ORRERY_NPM_TARBALL;
const GOLDEN = process.env.ORRERY_GOLDEN_DIR;
const SCRATCH = process.env.ORRERY_NPM_SCRATCH;
const TOOLS = process.env.ORRERY_BROWSER_TOOLS;

function run(command, args, what) {
  const r = spawnSync(command, args, { cwd: SCRATCH, encoding: 'utf8', timeout: 300000 });
  assert.equal(r.error, undefined, String(r.error));
  assert.equal(r.status, 0, `${what}:\n${r.stdout}${r.stderr}`);
  return r.stdout;
}

function node(file, code) {
  writeFileSync(path.join(SCRATCH, file), code);
  return JSON.parse(run(process.execPath, [file], `node ${file}`));
}

before(() => {
  rmSync(SCRATCH, { recursive: true, force: true });
  mkdirSync(SCRATCH, { recursive: true });
  writeFileSync(path.join(SCRATCH, 'package.json'), JSON.stringify({ name: 'scratch', private: true }));
  run('npm', ['install', '--offline', '--ignore-scripts', '--no-audit', '--no-fund', TARBALL], 'npm install');
});

// The points of tests/golden/parameters-signatures.txt, their values as the
// package takes them.
const POINTS = readFileSync(path.join(GOLDEN, 'parameters-signatures.txt'), 'utf8').split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => {
    const fields = line.split(' ');
    const [first, last] = fields[0].split('..').map(Number);
    const parameters = {};
    for (const assignment of fields.slice(1, -1)) {
      const [name, text] = assignment.split('=');
      parameters[name] = text === 'true' ? true : text === 'false' ? false : Number(text);
    }
    return { first, last, parameters, signature: fields[fields.length - 1] };
  });

test('every point of the parameters signature gives its reference, from import and require', () => {
  const made = node('points.mjs', `
import { valuesSignature } from 'orrery';
import { createRequire } from 'node:module';
const points = ${JSON.stringify(POINTS)};
const loaded = await createRequire(import.meta.url)('orrery').load();
console.log(JSON.stringify(points.map((p) => [valuesSignature(p.first, p.last, { parameters: p.parameters }),
  loaded.valuesSignature(p.first, p.first + 49, { parameters: p.parameters }) ===
    valuesSignature(p.first, p.first + 49, { parameters: p.parameters })])));`);
  POINTS.forEach((p, i) => {
    assert.equal(made[i][0], p.signature, JSON.stringify(p.parameters));
    assert.ok(made[i][1]);
  });
});

test('the model\'s own parameters change nothing, and other ones change the system everywhere alike', () => {
  const out = node('defaults.mjs', `
import orrery from 'orrery';
const seeds = [0, 42, 1546, 4294967295];
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const defaults = orrery.defaultParameters();
const heavy = { star_mass_min: 1.2, star_mass_max: 1.2, dust_density: 0.004 };
console.log(JSON.stringify({
  defaults: seeds.every((s) => same(orrery.system(s), orrery.system(s, { parameters: {} })) &&
    same(orrery.system(s), orrery.system(s, { parameters: defaults })) &&
    orrery.jsonOf(s) === orrery.jsonOf(s, { parameters: defaults }) &&
    orrery.savedJsonOf(s) === orrery.savedJsonOf(s, { parameters: {} }) &&
    orrery.reportOf(s) === orrery.reportOf(s, { parameters: defaults }) &&
    orrery.systemPage(s) === orrery.systemPage(s, { parameters: defaults }) &&
    same(orrery.system(s), orrery.system(s, {})) && same(orrery.system(s), orrery.system(s, undefined))),
  signature: orrery.valuesSignature(1, 100) === orrery.valuesSignature(1, 100, { parameters: defaults }),
  heavyStar: orrery.system(42, { parameters: heavy }).star.mass_ratio,
  differs: !same(orrery.system(42), orrery.system(42, { parameters: heavy })),
  // The objects, the JSON and the save form of one grown system agree.
  objectsAreJson: same(orrery.system(42, { parameters: heavy }).planets.map((p) => p.mass),
    JSON.parse(orrery.jsonOf(42, { parameters: heavy })).planets.map((p) => p.mass)),
  savedReadsBack: (() => {
    const back = orrery.readSystem(orrery.savedJsonOf(42, { parameters: heavy })).system;
    const made = orrery.system(42, { parameters: heavy });
    return same(back.star, made.star) && same(back.planets.map((p) => [p.mass, p.distance, p.albedo]),
      made.planets.map((p) => [p.mass, p.distance, p.albedo]));
  })(),
  list: orrery.parameters.map((p) => [p.name, p.lowest <= p.default && p.default <= p.highest, p.unit, p.help !== '']),
  defaultsObject: defaults,
  check: orrery.checkParameters(heavy),
  checkDefaults: orrery.checkParameters(),
  provenance: orrery.provenance('planets csv', { parameters: heavy, seeds: '1..10' }),
}));`);
  assert.ok(out.defaults, 'the model\'s own parameters gave another system, JSON, report or page');
  assert.ok(out.signature);
  assert.equal(out.heavyStar, 1.2);
  assert.ok(out.differs);
  assert.ok(out.objectsAreJson);
  assert.ok(out.savedReadsBack);
  assert.ok(out.list.length > 0 && out.list.every(([, inRange, , help]) => inRange && help));
  assert.deepEqual(Object.keys(out.defaultsObject), [...out.list.map(([n]) => n), 'allow_star_mass_outside_model']);
  assert.equal(out.defaultsObject.dust_density, 0.002);
  assert.equal(out.check.ok, true);
  assert.match(out.check.identity, /^[0-9a-f]{16}$/);
  assert.notEqual(out.check.identity, out.checkDefaults.identity);
  assert.match(out.check.json, /"dust_density": 0.004/);
  assert.equal(out.provenance.parameters_identity, out.check.identity);
  assert.equal(out.provenance.model_parameters, false);
  assert.equal(out.provenance.seeds, '1..10');
  assert.equal(out.provenance.parameters.star_mass_min, 1.2);
});

test('bad parameters are refused: ranges with a RangeError naming them, names and types with a TypeError', () => {
  const cases = [
    [{ dust_density: 0.5 }, 'RangeError', 'dust_density 0.5 is out of range: it must be from 0.0001 to 0.02'],
    [{ star_mass_max: 1.5 }, 'RangeError', 'allow_star_mass_outside_model allows 0.1 to 3'],
    [{ star_mass_min: 1.2, star_mass_max: 1 }, 'RangeError', 'star_mass_min 1.2 is above star_mass_max 1'],
    [{ gas_to_dust: NaN }, 'RangeError', 'gas_to_dust'],
    [{ dust: 1 }, 'TypeError', "'dust' is not a parameter"],
    [{ dust_density: '0.004' }, 'TypeError', 'dust_density is a number'],
    [{ allow_star_mass_outside_model: 1 }, 'TypeError', 'true or false'],
  ];
  const out = node('refusals.mjs', `
import orrery from 'orrery';
const cases = ${JSON.stringify(cases.map(([p]) => p), (k, v) => (Number.isNaN(v) ? '__NaN' : v))}
  .map((p) => Object.fromEntries(Object.entries(p).map(([k, v]) => [k, v === '__NaN' ? NaN : v])));
const caught = (f) => { try { f(); return null; } catch (e) { return [e.constructor.name, e.message]; } };
console.log(JSON.stringify({
  calls: cases.map((p) => [caught(() => orrery.system(1, { parameters: p })),
    caught(() => orrery.jsonOf(1, { parameters: p })), caught(() => orrery.valuesSignature(1, 2, { parameters: p }))]),
  notOptions: caught(() => orrery.system(1, 42)),
  notObject: caught(() => orrery.system(1, { parameters: [1] })),
  badSeed: caught(() => orrery.system(-1, { parameters: {} })),
  check: orrery.checkParameters({ dust_density: 0.5 }),
  outside: orrery.checkParameters({ allow_star_mass_outside_model: true, star_mass_min: 0.3 }),
}));`);
  cases.forEach(([parameters, kind, words], i) => {
    for (const got of out.calls[i]) {
      assert.ok(got, `${JSON.stringify(parameters)} was not refused`);
      assert.equal(got[0], kind, got[1]);
      assert.ok(got[1].includes(words), got[1]);
    }
  });
  assert.equal(out.notOptions[0], 'TypeError');
  assert.equal(out.notObject[0], 'TypeError');
  assert.equal(out.badSeed[0], 'RangeError');
  assert.equal(out.check.ok, false);
  assert.match(out.check.message, /from 0.0001 to 0.02/);
  assert.equal(out.outside.ok, true);
  assert.equal(out.outside.starMassOutsideModel, true);
});

test('TypeScript takes the parameters by the types made from their list, and refuses others', () => {
  writeFileSync(path.join(SCRATCH, 'params.mts'), `
import orrery, { system, checkParameters, type Parameters, type ParameterInfo } from 'orrery';
const p: Parameters = { dust_density: 0.004, allow_star_mass_outside_model: false };
const mass: number | null = system(42, { parameters: p }).star.mass_ratio;
const info: ParameterInfo = orrery.parameters[0];
const unit: string = info.unit;
const ok: boolean = checkParameters(p).ok;
const json: string = orrery.jsonOf(1, { parameters: { gas_to_dust: 80 } });
// @ts-expect-error there is no such parameter
system(1, { parameters: { dust: 1 } });
// @ts-expect-error a parameter is a number
system(1, { parameters: { dust_density: '0.004' } });
// @ts-expect-error the flag is a boolean
system(1, { parameters: { allow_star_mass_outside_model: 1 } });
export { mass, unit, ok, json };
`);
  writeFileSync(path.join(SCRATCH, 'tsconfig.params.json'), JSON.stringify({
    compilerOptions: { strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext',
      target: 'es2022', types: [] },
    files: ['params.mts'],
  }));
  const tsc = path.join(TOOLS, 'node_modules', 'typescript', 'bin', 'tsc');
  run(process.execPath, [tsc, '-p', 'tsconfig.params.json'], 'tsc');
});
