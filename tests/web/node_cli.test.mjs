// orrery-node.js, the browser's core under node, run as a user runs it: its
// reports must be the native program's to the byte, its signature the native
// bench's, and bad seeds must be refused with the range named.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

const NODE_CLI = process.env.ORRERY_NODE;
const GOLDEN = process.env.ORRERY_GOLDEN_DIR;

function run(...args) {
  const r = spawnSync(process.execPath, [NODE_CLI, ...args], { encoding: 'utf8', timeout: 300000 });
  assert.equal(r.error, undefined, String(r.error));
  return r;
}

const goldenSeeds = readdirSync(GOLDEN)
  .filter((d) => d.startsWith('seed-'))
  .map((d) => d.slice('seed-'.length));

// The native reference for a run of seeds, kept beside the reports.
function referenceSignature(range) {
  for (const line of readFileSync(path.join(GOLDEN, 'bench-signatures.txt'), 'utf8').split('\n'))
    if (line.startsWith(range + ' ')) return line.slice(range.length + 1);
  throw new Error(`no reference signature for ${range}`);
}

test('the report of every reference seed is the native one, byte for byte', () => {
  assert.ok(goldenSeeds.length >= 6, `reference seeds in ${GOLDEN}: ${goldenSeeds}`);
  for (const seed of goldenSeeds) {
    const r = run('show', '--seed', seed);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stderr, '');
    assert.equal(r.stdout, readFileSync(path.join(GOLDEN, `seed-${seed}`, 'New.System'), 'utf8'), `seed ${seed}`);
  }
});

test('a moment names the seed of its second, and the JSON holds the same system', () => {
  // 1970-01-01 00:00:42 is second 42; 2106-02-07 06:28:16 is second 2^32,
  // where the seeds come round to 0.
  for (const [moment, seed] of [['1970-01-01 00:00:42', '42'], ['2106-02-07T06:28:16', '0']]) {
    const r = run('show', '--at', moment);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stdout, readFileSync(path.join(GOLDEN, `seed-${seed}`, 'New.System'), 'utf8'), moment);
  }
  const json = run('show', '--seed', '42', '--format', 'json');
  assert.equal(json.status, 0, json.stderr);
  const system = JSON.parse(json.stdout);
  const dump = JSON.parse(readFileSync(path.join(GOLDEN, 'seed-42', 'dump.json'), 'utf8'));
  assert.equal(system.seed, 42);
  assert.equal(system.planets.length, dump.planets.length);
  // Each double written as the shortest text that reads back as itself.
  system.planets.forEach((p, i) => assert.equal(p.distance, dump.planets[i].distance, `planet ${i + 1}`));
  assert.equal(system.star.mass_ratio, dump.star.mass_ratio);
});

test('the bench signs seeds 1 to 5000 as the native bench does', () => {
  const r = run('bench', '--seeds', '1..5000');
  assert.equal(r.status, 0, r.stderr);
  const lines = r.stdout.split('\n');
  assert.match(lines[0], /^seeds 1\.\.5000 on 1 thread: \d+\.\d{3} s$/);
  assert.match(lines[1], /^\d+ systems\/s$/);
  assert.equal(lines[2], 'signature ' + referenceSignature('1..5000'));
  assert.equal(lines.length, 4);
});

// Every value at full precision: the JSON of each reference seed holds the
// dump's doubles bit for bit (a double's shortest text reads back as itself,
// so equal numbers are equal bits), and the values signature of seeds
// 1..20000 is the reference one, that of correctly rounded pow, exp and log.
function dumpValue(v) {
  if (v === 'NaN') return NaN;
  if (v === 'Infinity') return Infinity;
  if (v === '-Infinity') return -Infinity;
  return v;
}

test('the JSON of every reference seed carries every value of its dump, bit for bit', () => {
  for (const seed of goldenSeeds) {
    const r = run('show', '--seed', seed, '--format', 'json');
    assert.equal(r.status, 0, r.stderr);
    const system = JSON.parse(r.stdout);
    const dump = JSON.parse(readFileSync(path.join(GOLDEN, `seed-${seed}`, 'dump.json'), 'utf8'));
    assert.equal(String(system.seed), seed);
    const starFields = Object.keys(dump.star);
    assert.equal(starFields.length, 6);
    for (const f of starFields) assert.ok(Object.is(system.star[f], dumpValue(dump.star[f])), `seed ${seed} star ${f}`);
    assert.equal(system.planets.length, dump.planets.length, `seed ${seed}`);
    dump.planets.forEach((want, i) => {
      const got = system.planets[i];
      const fields = Object.keys(want);
      assert.equal(fields.length, 25, `seed ${seed} planet ${i + 1}`);
      for (const f of fields) {
        // The JSON has no value (null) for a gas giant's surface or a value
        // that is not a finite number; the dump holds what the record keeps.
        const kept = dumpValue(want[f]);
        if (got[f] === null && (want.is_gas_giant || kept === null || !Number.isFinite(kept))) continue;
        assert.ok(Object.is(got[f], kept),
          `seed ${seed} planet ${i + 1} ${f}: ${got[f]}, dump ${want[f]}`);
      }
    });
  }
});

test('the values signature of seeds 1 to 20000 is the reference one', () => {
  const r = run('bench', '--seeds', '1..20000', '--values');
  assert.equal(r.status, 0, r.stderr);
  const lines = r.stdout.split('\n');
  assert.match(lines[0], /^seeds 1\.\.20000 on 1 thread: \d+\.\d{3} s$/);
  assert.equal(lines[2], 'values signature ' + referenceSignature('values 1..20000'));
  assert.equal(lines.length, 4);
});

test('the parameters signature of every reference point is the native one', () => {
  const points = readFileSync(path.join(GOLDEN, 'parameters-signatures.txt'), 'utf8')
    .split('\n').filter((line) => line !== '' && !line.startsWith('#'));
  assert.ok(points.length > 0, 'no points in parameters-signatures.txt');
  for (const point of points) {
    const words = point.split(/ +/);
    const args = ['bench', '--values', '--seeds', words[0]];
    for (const assignment of words.slice(1, -1)) args.push('--param', assignment);
    const r = run(...args);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stdout.split('\n')[2], 'values signature ' + words[words.length - 1], point);
  }
});

test('the worlds signature of seeds 1 to 20000 is the reference one', () => {
  const r = run('bench', '--seeds', '1..20000', '--worlds');
  assert.equal(r.status, 0, r.stderr);
  const lines = r.stdout.split('\n');
  assert.equal(lines[2], 'worlds signature ' + referenceSignature('worlds 1..20000'));
  assert.equal(lines.length, 4);
});

test('bad seeds, moments and commands are refused with what is accepted', () => {
  const cases = [
    [['show', '--seed', '4294967296'], '0 to 4294967295'],
    [['show', '--seed', '-1'], '0 to 4294967295'],
    [['show', '--seed', '12a'], '0 to 4294967295'],
    [['show', '--seed', ''], '0 to 4294967295'],
    [['show', '--at', '2023-02-29 12:00:00'], 'is not a date and time that exists'],
    [['show', '--at', 'tomorrow'], 'YYYY-MM-DD HH:MM:SS'],
    [['show', '--seed', '1', '--at', '1970-01-01 00:00:01'], 'give one of --seed and --at'],
    [['show', '--seed', '1', '--format', 'csv'], "'csv' is not one of text, json"],
    [['show', '--seed'], '--seed needs a value'],
    [['bench', '--seeds', '9..1'], 'starts after it ends'],
    [['bench'], 'bench needs --seeds'],
    [['bench', '--values'], 'bench needs --seeds'],
    [['bench', '--seeds', '1..2', '--values', '--values'], '--values given twice'],
    [['bench', '--seeds', '1..2', '--values', '--param', 'gas_to_dust=0'],
      'gas_to_dust 0 is out of range: it must be from 1 to 500'],
    [['bench', '--seeds', '1..2', '--values', '--param', 'gas=1'], "'gas' is not a parameter"],
    [['bench', '--seeds', '1..2', '--param', 'gas_to_dust=80'], '--param signs values only'],
    [['bench', '--seeds', '1..2', '--values', '--worlds'], 'give one of --values and --worlds'],
    [['draw', '--seed', '1'], "unknown command 'draw'"],
    [[], 'no command'],
  ];
  for (const [args, says] of cases) {
    const r = run(...args);
    assert.equal(r.status, 2, `${args.join(' ')}: ${r.stderr}`);
    assert.equal(r.stdout, '', args.join(' '));
    assert.ok(r.stderr.includes(says), `${args.join(' ')}: ${r.stderr}`);
    assert.ok(r.stderr.includes('usage: orrery-node.js'), args.join(' '));
  }
});
