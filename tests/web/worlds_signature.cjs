// The worlds signature of seeds first..last from the npm package's
// worlds(seed) objects alone: the text append_worlds_text writes in C++
// (each double as the 16 hexadecimal digits of its bits, each int in
// decimal, each name as it is), hashed with FNV-1a 64 in seed order. It must
// reach the reference "worlds 1..1000" of tests/golden/bench-signatures.txt.
// A CommonJS module under node.
'use strict';

function worldsSignature(worldsOf, first, last) {
  const view = new DataView(new ArrayBuffer(8));
  let lo = 0x84222325, hi = 0xcbf29ce4;  // the FNV-1a 64 offset basis
  function add(text) {
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      if (c > 127) throw new Error('not ASCII: ' + text);
      lo ^= c;
      // times the prime 2^40 + 0x1b3, modulo 2^64, in 32-bit halves
      const t = (lo >>> 0) * 0x1b3;
      const carry = Math.floor(t / 4294967296);
      hi = (Math.imul(hi, 0x1b3) + carry + (lo << 8)) >>> 0;
      lo = t >>> 0;
    }
  }
  function double(v) {
    if (typeof v !== 'number') throw new TypeError('not a number: ' + v);
    view.setFloat64(0, v);
    return ' ' + view.getUint32(0).toString(16).padStart(8, '0') + view.getUint32(4).toString(16).padStart(8, '0');
  }
  function int(v) {
    if (!Number.isInteger(v)) throw new TypeError('not a whole number: ' + v);
    return ' ' + v;
  }
  const values = (o, doubles, ints) => doubles.map((k) => double(o[k])).join('') + ints.map((k) => int(o[k])).join('');
  for (let seed = first; seed <= last; ++seed) {
    const w = worldsOf(seed);
    if (w.seed !== seed) throw new Error(`worlds(${seed}) has the seed ${w.seed}`);
    let text = `worlds ${seed} ${w.star_name}\n`;
    w.planets.forEach((p, i) => {
      if (p.number !== i + 1 || p.moon_count !== p.moons.length) throw new Error(`seed ${seed} world ${i + 1}`);
      text += `world ${p.name}` + values(p, [], ['world_class', 'colour_r', 'colour_g', 'colour_b']) +
        values(p, ['equilibrium_temp', 'hill_radius', 'roche_limit'], []) + '\n';
      text += 'rings' + values(p.rings, [], ['present', 'icy']) + values(p.rings, ['inner', 'outer', 'mass'], []) + '\n';
      for (const m of p.moons) {
        text += `moon ${m.name}` + values(m, ['mass', 'radius', 'density', 'distance', 'eccentricity', 'inclination',
          'period', 'despin_time', 'equilibrium_temp'], ['icy', 'tidally_locked', 'impact']) + '\n';
      }
      text += `air ${p.air.mixture}` + int(p.air.verdict) +
        Object.values(p.air.partial_pressure).map(double).join('') + '\n';
      for (const r of p.air.reasons) text += 'reason' + values(r, [], ['kind', 'gas']) + values(r, ['value', 'limit'], []) + '\n';
    });
    for (const b of w.belts) {
      text += 'belt' + int(b.outer) + values(b, ['inner_edge', 'outer_edge', 'mass'], ['inner_planet', 'outer_planet']) + '\n';
    }
    add(text);
  }
  return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
}

module.exports = worldsSignature;
