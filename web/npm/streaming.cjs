// The Orrery library with its WebAssembly in a file of its own,
// orrery-streaming.wasm, compiled while it downloads, and no code made from
// text (it runs under a content-security policy without 'unsafe-eval'; the
// browser still needs 'wasm-unsafe-eval' to compile WebAssembly at all).
// No top-level await, so that any bundle format takes it:
//   import { load } from 'orrery/streaming';
//   const orrery = await load({ wasmUrl: '/assets/orrery-streaming.wasm' });
// Without wasmUrl the file is looked for beside the script that loads it
// (under node, beside this file; there wasmUrl may be a path or a file: URL).
'use strict';

const createOrrery = require('./orrery-streaming.cjs');
const { CALLS, loader } = require('./api.cjs');
const { version } = require('./package.json');

// Under node the file is read and handed over: the module's loader would
// otherwise ask node's fetch() for a path, which it does not take.
const underNode = typeof process === 'object' && process !== null && typeof process.versions === 'object' &&
  typeof process.versions.node === 'string' && typeof window === 'undefined';

const load = loader((options) => {
  const settings = {};
  if (underNode) {
    const wasm = options.wasmUrl || require('path').join(__dirname, 'orrery-streaming.wasm');
    settings.wasmBinary = require('fs').readFileSync(wasm instanceof URL ? wasm : String(wasm));
  } else if (options.wasmUrl) {
    settings.locateFile = (file) => (file.endsWith('.wasm') ? String(options.wasmUrl) : file);
  }
  return createOrrery(settings);
});

module.exports = { load, CALLS, version };
