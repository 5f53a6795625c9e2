// orrery-node.js: the WebAssembly build of the library under node, as a small
// command line, so that the browser's core can be checked and timed against
// the native programs.
//
//   node orrery-node.js show --seed N [--format text|json]
//   node orrery-node.js show --at "YYYY-MM-DD HH:MM:SS" [--format text|json]
//   node orrery-node.js bench --seeds A..B [--values [--param NAME=VALUE]... | --worlds]
//
// show prints what orrery-lab show prints; bench prints what orrery-lab bench
// --threads 1 prints, the signature (with --values, the values signature;
// with --worlds, the worlds signature) made by the same library function;
// with --param, the values signature of systems grown with those parameters
// of the model, as orrery-lab's. The
// module is the page's own, byte for byte, so that what is checked here is
// what the page runs.
'use strict';

//@ORRERY_MODULE@

const USAGE = `usage: orrery-node.js show (--seed N | --at "YYYY-MM-DD HH:MM:SS") [--format text|json]
       orrery-node.js bench --seeds A..B [--values [--param NAME=VALUE]... | --worlds]
`;

class UsageError extends Error {}

// --name value pairs, each name at most once and from the given set.
function readOptions(args, names) {
  const options = {};
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i];
    if (!names.includes(name)) throw new UsageError(`unknown option '${name}'`);
    if (i + 1 >= args.length) throw new UsageError(`${name} needs a value`);
    if (name in options) throw new UsageError(`${name} given twice`);
    options[name] = args[i + 1];
  }
  return options;
}

function read(result, option) {
  if (!result.ok) throw new UsageError(`${option}: ${result.message}`);
  return result;
}

function show(orrery, args) {
  const options = readOptions(args, ['--seed', '--at', '--format']);
  if (('--seed' in options) === ('--at' in options)) throw new UsageError('give one of --seed and --at');
  const seed = '--seed' in options
    ? read(orrery.readSeed(options['--seed']), '--seed').first
    : read(orrery.readMoment(options['--at']), '--at').first;
  const format = options['--format'] || 'text';
  if (format === 'text') return orrery.reportOf(seed);
  if (format === 'json') return orrery.jsonOf(seed);
  throw new UsageError(`--format: '${format}' is not one of text, json`);
}

function bench(orrery, args) {
  // --values and --worlds are flags, one at most; the other options each
  // take a value.
  let flag = null;
  const pairs = [];
  const assignments = [];
  for (let i = 0; i < args.length; ) {
    if (args[i] === '--values' || args[i] === '--worlds') {
      if (flag === args[i]) throw new UsageError(`${flag} given twice`);
      if (flag !== null) throw new UsageError('give one of --values and --worlds');
      flag = args[i];
      i += 1;
    } else if (args[i] === '--param') {
      if (i + 1 >= args.length) throw new UsageError('--param needs a value');
      if (args[i + 1].includes(' ')) throw new UsageError(`--param: '${args[i + 1]}' holds a space`);
      assignments.push(args[i + 1]);
      i += 2;
    } else {
      pairs.push(...args.slice(i, i + 2));
      i += 2;
    }
  }
  const options = readOptions(pairs, ['--seeds']);
  if (!('--seeds' in options)) throw new UsageError('bench needs --seeds A..B');
  const range = read(orrery.readSeedRange(options['--seeds']), '--seeds');
  if (assignments.length > 0 && flag !== '--values') throw new UsageError('--param signs values only: add --values');
  const start = performance.now();
  let signature;
  if (assignments.length > 0) {
    const r = orrery.valuesSignatureWith(range.first, range.last, assignments.join(' '));
    if (!r.ok) throw new UsageError(r.message);
    signature = r.signature;
  } else {
    signature = flag === '--values' ? orrery.valuesSignature(range.first, range.last)
      : flag === '--worlds' ? orrery.worldsSignature(range.first, range.last)
      : orrery.rangeSignature(range.first, range.last);
  }
  const seconds = (performance.now() - start) / 1000;
  const count = range.last - range.first + 1;
  return `seeds ${range.first}..${range.last} on 1 thread: ${seconds.toFixed(3)} s\n` +
    `${(seconds > 0 ? count / seconds : 0).toFixed(0)} systems/s\n` +
    `${flag === '--values' ? 'values signature' : flag === '--worlds' ? 'worlds signature' : 'signature'} ` +
    `${signature}\n`;
}

function main(orrery) {
  const [command, ...args] = process.argv.slice(2);
  try {
    let text;
    if (command === 'show') text = show(orrery, args);
    else if (command === 'bench') text = bench(orrery, args);
    else throw new UsageError(command === undefined ? 'no command' : `unknown command '${command}'`);
    process.stdout.write(text);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    process.stderr.write(`orrery-node: ${error.message}\n${USAGE}`);
    process.exitCode = 2;
  }
}

if (require.main === module) {
  createOrrery().then(main);
}
