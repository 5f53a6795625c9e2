// The classic script's entry: window.Orrery, with load() as in the package
// and orrery-streaming.wasm looked for beside this script, unless
// load({ wasmUrl }) says where it is.
var here = typeof document !== 'undefined' && document.currentScript ? document.currentScript.src : '';
var load = loader(function (options) {
  var url = options.wasmUrl ? String(options.wasmUrl) : new URL('orrery-streaming.wasm', here || location.href).href;
  return createOrrery({ locateFile: function (file) { return file.slice(-5) === '.wasm' ? url : file; } });
});
root.Orrery = Object.freeze({ load: load, CALLS: CALLS, version: VERSION });
