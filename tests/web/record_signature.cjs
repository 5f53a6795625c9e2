// The signature of the record as the npm package's system(seed) gives it,
// seeds first..last: FNV-1a 64 over, for each seed, "seed S", the star's
// values and each planet's fields (not its number and kind) in the objects'
// order, each number as the 16 hexadecimal digits of its double's bits and
// "null" for no value. The native build writes the same text from its JSON
// (tests/core/values_signature_test.cpp) and reaches the reference "record
// 1..1000" in tests/golden/bench-signatures.txt. A classic script in the
// browser (it defines recordSignature), a CommonJS module under node.
function recordSignature(systemOf, first, last) {
  var view = new DataView(new ArrayBuffer(8));
  var lo = 0x84222325, hi = 0xcbf29ce4;  // the FNV-1a 64 offset basis
  function add(text) {
    for (var i = 0; i < text.length; ++i) {
      lo ^= text.charCodeAt(i);  // the text is ASCII
      // times the prime 2^40 + 0x1b3, modulo 2^64, in 32-bit halves
      var t = (lo >>> 0) * 0x1b3;
      var carry = Math.floor(t / 4294967296);
      hi = (Math.imul(hi, 0x1b3) + carry + (lo << 8)) >>> 0;
      lo = t >>> 0;
    }
  }
  function value(v) {
    if (v === null) return ' null';
    if (typeof v !== 'number') throw new TypeError('not a number or null: ' + v);
    view.setFloat64(0, v);
    return ' ' + ('0000000' + view.getUint32(0).toString(16)).slice(-8) +
      ('0000000' + view.getUint32(4).toString(16)).slice(-8);
  }
  for (var seed = first; seed <= last; ++seed) {
    var system = systemOf(seed);
    if (system.seed !== seed) throw new Error('system(' + seed + ') has the seed ' + system.seed);
    var text = 'seed ' + seed + '\nstar';
    for (var name in system.star) text += value(system.star[name]);
    text += '\n';
    for (var p = 0; p < system.planets.length; ++p) {
      var planet = system.planets[p];
      if (planet.number !== p + 1 || planet.kind !== (planet.is_gas_giant ? 'gas giant' : 'rocky'))
        throw new Error('seed ' + seed + ' planet ' + (p + 1) + ': number ' + planet.number + ', kind ' + planet.kind);
      text += 'planet';
      for (var field in planet) if (field !== 'number' && field !== 'kind') text += value(planet[field]);
      text += '\n';
    }
    add(text);
  }
  return ('0000000' + hi.toString(16)).slice(-8) + ('0000000' + lo.toString(16)).slice(-8);
}
if (typeof module === 'object' && module && module.exports) module.exports = recordSignature;
