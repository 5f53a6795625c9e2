// The Orrery library compiled to WebAssembly, for require():
//   const { load } = require('orrery');
//   load().then((orrery) => process.stdout.write(orrery.reportOf(42)));
// The WebAssembly module is inside orrery-module.cjs: nothing is fetched.
'use strict';

const createOrrery = require('./orrery-module.cjs');
const { CALLS, loader } = require('./api.cjs');
const { version } = require('./package.json');

// The library, once its WebAssembly is compiled: one instance per program,
// made on the first call and shared by every later one.
const load = loader(() => createOrrery());

module.exports = { load, CALLS, version };
