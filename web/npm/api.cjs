// The package's calls over the WebAssembly module: the same for every way of
// loading it (index.cjs and index.mjs with the module inside, streaming.cjs
// with orrery-streaming.wasm beside it, the classic script orrery.iife.js).
// Each call that takes a seed checks it first: a seed is a whole number from
// 0 to 4294967295, and anything else is refused with an error that names it,
// rather than being wrapped or truncated into another seed by the module.
'use strict';

// The library's calls that give text, as the module names them (web/bindings.cpp).
const CALLS = [
  'showSystem', 'showFormation', 'reportOf', 'jsonOf', 'readSeed', 'readMoment', 'readSeedRange',
  'seedAt', 'rangeSignature', 'valuesSignature', 'partsStyle', 'glossary', 'differs', 'systemPage', 'compareSystems',
  'orbitViewScript', 'readSystem', 'readSystems', 'savedJsonOf', 'worldsSignature',
  'valuesSignatureWith',
];

// How many of each call's first arguments are seeds.
const SEED_ARGUMENTS = {
  showSystem: 1, showFormation: 1, reportOf: 1, jsonOf: 1, systemPage: 1, compareSystems: 2,
  rangeSignature: 2, valuesSignature: 2, worldsSignature: 2, valuesSignatureWith: 2, savedJsonOf: 1,
};

// The readers' systems as objects too: each line of their JSON parsed, every
// number the exact double that was written, null where a value does not
// apply.
const PARSED = {
  readSystem: (r) => Object.assign(r, { system: r.ok ? JSON.parse(r.json) : null }),
  readSystems: (r) => Object.assign(r, {
    systems: r.ok ? r.json.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line)) : [],
  }),
};

const LAST_SEED = 4294967295;

// A value as an error message shows it: '42' quoted, so that text is told
// from a number, and -0, NaN, 2 ** 32 as they are.
function shown(value) {
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'number') return Object.is(value, -0) ? '-0' : String(value);
  if (typeof value === 'bigint') return `${value}n`;
  try {
    return String(value);
  } catch (e) {
    return Object.prototype.toString.call(value);
  }
}

// The seed, or a TypeError (not a number) or RangeError (a number that is not
// a whole number from 0 to 4294967295) naming what was given; `which` says
// which of a call's seeds it is, when it takes two.
function checkSeed(value, call, which) {
  const where = which ? `, given as the ${which} seed` : '';
  if (typeof value !== 'number') {
    throw new TypeError(`orrery.${call}: ${shown(value)} is not a number${where}; ` +
      'a seed is a whole number from 0 to 4294967295');
  }
  if (!Number.isInteger(value) || value < 0 || value > LAST_SEED) {
    throw new RangeError(`orrery.${call}: ${shown(value)} is not a seed${where} ` +
      '(a whole number from 0 to 4294967295)');
  }
  return value;
}

const ORBIT_KEYS = ['semiMajorAxis', 'eccentricity', 'periodDays', 'inclination', 'ascendingNode',
  'argumentOfPeriapsis', 'meanAnomalyAtEpoch'];

// An orbit as orbitsOf gives it: an object with every element a number.
function checkOrbit(orbit) {
  if (orbit === null || typeof orbit !== 'object') {
    throw new TypeError(`orrery.orbitStates: ${shown(orbit)} is not an orbit; pass one of orbitsOf(seed)`);
  }
  for (const key of ORBIT_KEYS) {
    if (typeof orbit[key] !== 'number') {
      throw new TypeError(`orrery.orbitStates: the orbit's ${key} is ${shown(orbit[key])}, not a number`);
    }
  }
  return orbit;
}

// Times in days: one number, or an array (or typed array) of numbers.
function checkTimes(times) {
  const list = typeof times === 'number' ? [times] : times;
  const ok = Array.isArray(list) ? list.every((t) => typeof t === 'number')
    : ArrayBuffer.isView(list) && !(list instanceof DataView) && !(list instanceof BigInt64Array) &&
      !(list instanceof BigUint64Array);
  if (!ok) {
    throw new TypeError(`orrery.orbitStates: ${shown(times)} is not a time in days nor a list of them`);
  }
  return list;
}

function seedChecked(module, name, count) {
  const call = module[name];
  const which = count === 1 ? [''] : ['first', 'second'];
  return function (...args) {
    for (let i = 0; i < count; ++i) checkSeed(args[i], name, which[i]);
    return call(...args);
  };
}

// The calls of a loaded module, as one frozen object.
function makeOrrery(module) {
  const orrery = {};
  for (const name of CALLS) {
    if (typeof module[name] !== 'function') throw new Error(`orrery: the module has no ${name}`);
    if (SEED_ARGUMENTS[name]) orrery[name] = seedChecked(module, name, SEED_ARGUMENTS[name]);
    else if (PARSED[name]) orrery[name] = (text) => PARSED[name](module[name](text));
    else orrery[name] = module[name];
  }
  for (const name of ['recordOf', 'libraryVersion', 'orbitsOf', 'orbitStates', 'worldsOf']) {
    if (typeof module[name] !== 'function') throw new Error(`orrery: the module has no ${name}`);
  }
  // The system of a seed as objects: its star, and its planets with every
  // field of the record, null where a field has no value.
  orrery.system = (seed) => module.recordOf(checkSeed(seed, 'system', ''));
  // Each planet's orbit placed in space, and where it is and how it moves
  // at any times, computed by the library: the same bits as in C++.
  orrery.orbitsOf = (seed) => module.orbitsOf(checkSeed(seed, 'orbitsOf', ''));
  orrery.orbitStates = (orbit, times) => module.orbitStates(checkOrbit(orbit), checkTimes(times));
  // The worlds of a seed as objects: the star's name, each planet's class,
  // colour, rings, moons and air, and the belts (docs/worlds.md).
  orrery.worlds = (seed) => module.worldsOf(checkSeed(seed, 'worlds', ''));
  orrery.version = module.libraryVersion();
  addParameters(orrery, module);
  return Object.freeze(orrery);
}

// The model's parameters (docs/parameters.md): the calls that grow a system
// take { parameters: { dust_density: 0.004, ... } } after their seeds, each
// value a number (allow_star_mass_outside_model: a boolean), a name left out
// keeping the model's value. The library reads and checks them: a value out
// of its range throws a RangeError with its sentence naming the range.
const PARAMETER_CALLS = ['parameterList', 'checkParameters', 'recordWith', 'jsonWith', 'savedJsonWith', 'reportWith',
  'pageWith', 'valuesSignatureOf', 'provenanceOf'];
const STAR_MASS_FLAG = 'allow_star_mass_outside_model';

function addParameters(orrery, module) {
  for (const name of PARAMETER_CALLS) {
    if (typeof module[name] !== 'function') throw new Error(`orrery: the module has no ${name}`);
  }
  const list = module.parameterList().map((p) => Object.freeze(p));
  const names = list.map((p) => p.name).concat([STAR_MASS_FLAG]);
  const defaults = {};
  for (const p of list) defaults[p.name] = p.default;
  defaults[STAR_MASS_FLAG] = false;

  // The parameter file's text of an object of values, its names and types
  // checked here (their ranges by the library); null for none given.
  function fileText(call, options) {
    if (options === undefined || options === null) return null;
    if (typeof options !== 'object') {
      throw new TypeError(`orrery.${call}: the options are an object such as { parameters: { dust_density: 0.004 } }, ` +
        `not ${shown(options)}`);
    }
    const values = options.parameters;
    if (values === undefined || values === null) return null;
    if (typeof values !== 'object' || Array.isArray(values)) {
      throw new TypeError(`orrery.${call}: parameters is an object of parameter values, not ${shown(values)}`);
    }
    const file = {};
    for (const key of Object.keys(values)) {
      const value = values[key];
      if (!names.includes(key)) {
        throw new TypeError(`orrery.${call}: '${key}' is not a parameter (the parameters are ${names.join(', ')})`);
      }
      if (key === STAR_MASS_FLAG ? typeof value !== 'boolean' : typeof value !== 'number') {
        throw new TypeError(`orrery.${call}: ${key} is ${key === STAR_MASS_FLAG ? 'true or false' : 'a number'}, ` +
          `not ${shown(value)}`);
      }
      if (typeof value === 'number' && !Number.isFinite(value)) {
        throw new RangeError(`orrery.${call}: ${key} ${shown(value)} is not a finite number`);
      }
      file[key] = value;
    }
    return JSON.stringify(file);
  }

  const oneSeed = (name, plain, withParameters) => (seed, options) => {
    checkSeed(seed, name, '');
    const text = fileText(name, options);
    return text === null ? plain(seed) : withParameters(seed, text);
  };
  orrery.system = oneSeed('system', module.recordOf, module.recordWith);
  orrery.jsonOf = oneSeed('jsonOf', module.jsonOf, module.jsonWith);
  orrery.savedJsonOf = oneSeed('savedJsonOf', module.savedJsonOf, module.savedJsonWith);
  orrery.reportOf = oneSeed('reportOf', module.reportOf, module.reportWith);
  orrery.systemPage = oneSeed('systemPage', module.systemPage, module.pageWith);
  orrery.valuesSignature = (first, last, options) => {
    checkSeed(first, 'valuesSignature', 'first');
    checkSeed(last, 'valuesSignature', 'second');
    const text = fileText('valuesSignature', options);
    return text === null ? module.valuesSignature(first, last) : module.valuesSignatureOf(first, last, text);
  };
  orrery.parameters = Object.freeze(list);
  orrery.defaultParameters = () => Object.assign({}, defaults);
  orrery.checkParameters = (values) => {
    const text = fileText('checkParameters', { parameters: values === undefined ? {} : values });
    return module.checkParameters(text === null ? '{}' : text);
  };
  orrery.provenance = (format, options) => {
    if (typeof format !== 'string') throw new TypeError(`orrery.provenance: the format is a string, not ${shown(format)}`);
    const seeds = options && options.seeds !== undefined ? String(options.seeds) : '';
    const version = options && Number.isInteger(options.formatVersion) ? options.formatVersion : 1;
    return JSON.parse(module.provenanceOf(format, version, fileText('provenance', options) || '{}', seeds));
  };
}

// One load per program: the first call starts it, every later one shares it;
// a failed load may be tried again.
function loader(create) {
  let loading = null;
  return function load(options) {
    if (loading === null) {
      loading = create(options || {}).then(makeOrrery);
      loading.catch(() => { loading = null; });
    }
    return loading;
  };
}

if (typeof module === 'object' && module && module.exports) {
  module.exports = { CALLS, checkSeed, makeOrrery, loader };
}
