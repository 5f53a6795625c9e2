// The reference orbits (tests/golden/orbits-in-space.txt: the C++ library's
// values, each double as the 16 hex digits of its bits) against the package's
// orbitsOf and orbitStates. Plain JavaScript, so that node and the browser
// can both run it.
'use strict';

const KEYS = ['semiMajorAxis', 'eccentricity', 'periodDays', 'inclination', 'ascendingNode',
  'argumentOfPeriapsis', 'meanAnomalyAtEpoch'];

function bits(v) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, v);
  return view.getBigUint64(0).toString(16).padStart(16, '0');
}

function fromBits(hex) {
  const view = new DataView(new ArrayBuffer(8));
  view.setBigUint64(0, BigInt('0x' + hex));
  return view.getFloat64(0);
}

// What differs, and how many orbits and states were compared.
function compareOrbits(orrery, text) {
  const differ = [];
  const systems = new Map();
  let orbits = 0, states = 0;
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [kind, seed, index, ...values] = line.split(' ');
    if (!systems.has(seed)) systems.set(seed, orrery.orbitsOf(Number(seed)));
    const orbit = systems.get(seed)[Number(index)];
    const where = `seed ${seed} planet ${index}`;
    if (!orbit) { differ.push(`${where}: no orbit`); continue; }
    if (kind === 'orbit') {
      KEYS.forEach((key, k) => { if (bits(orbit[key]) !== values[k]) differ.push(`${where}: ${key}`); });
      if (orbit.number !== Number(index) + 1) differ.push(`${where}: number ${orbit.number}`);
      ++orbits;
    } else {
      const t = fromBits(values[0]);
      // One time alone, and the same time among others: the same bits.
      const one = orrery.orbitStates(orbit, t);
      const many = orrery.orbitStates(orbit, new Float64Array([0, t, 1]));
      for (let k = 0; k < 6; ++k) {
        if (bits(one[k]) !== values[1 + k]) differ.push(`${where} t ${t}: value ${k}`);
        if (bits(many[6 + k]) !== values[1 + k]) differ.push(`${where} t ${t}: value ${k} among several`);
      }
      ++states;
    }
  }
  return { differ, orbits, states };
}

module.exports = { compareOrbits, bits, fromBits };
