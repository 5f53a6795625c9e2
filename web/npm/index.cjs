// The Orrery library compiled to WebAssembly, for require():
//   const { load } = require('orrery');
//   load().then((orrery) => process.stdout.write(orrery.reportOf(42)));
// The WebAssembly module is inside orrery-module.cjs: nothing is fetched.
'use strict';

const createOrrery = require('./orrery-module.cjs');

// The library's calls, as the module names them (web/bindings.cpp).
const CALLS = [
  'showSystem', 'showFormation', 'reportOf', 'jsonOf', 'readSeed', 'readMoment', 'readSeedRange',
  'seedAt', 'rangeSignature', 'valuesSignature', 'partsStyle', 'glossary', 'systemPage', 'compareSystems',
  'orbitViewScript', 'readSystem', 'readSystems', 'savedJsonOf',
];

// The readers' systems as objects too: each line of their JSON parsed, every
// number the exact double that was written, null where a value does not
// apply.
const PARSED = {
  readSystem: (r) => Object.assign(r, { system: r.ok ? JSON.parse(r.json) : null }),
  readSystems: (r) => Object.assign(r, {
    systems: r.ok ? r.json.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line)) : [],
  }),
};

let loading = null;

// The library, once its WebAssembly is compiled: one instance per program,
// made on the first call and shared by every later one.
function load() {
  if (loading === null) {
    loading = createOrrery().then((module) => {
      const orrery = {};
      for (const name of CALLS) {
        if (typeof module[name] !== 'function') throw new Error(`orrery: the module has no ${name}`);
        const call = module[name];
        orrery[name] = PARSED[name] ? (text) => PARSED[name](call(text)) : call;
      }
      return Object.freeze(orrery);
    });
    // A failed load may be tried again.
    loading.catch(() => { loading = null; });
  }
  return loading;
}

module.exports = { load, CALLS };
