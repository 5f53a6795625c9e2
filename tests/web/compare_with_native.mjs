// By hand, with both builds at hand: the WebAssembly library against the
// native orrery-lab, seed by seed, for everything the page shows: the
// report, the page's parts (as they stand in orrery-lab page) and the JSON.
// Prints the seeds whose JSON differs; exits 1 if anything else does.
//   node tests/web/compare_with_native.mjs [path/to/orrery-lab]
// (default build/release/apps/orrery-lab; orrery-node.js from build/web)
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const lab = process.argv[2] || path.join(root, 'build/release/apps/orrery-lab');
const orrery = await createRequire(import.meta.url)(path.join(root, 'build/web/orrery-node.js'))();

const seeds = new Set();
for (let s = 0; s < 400; ++s) seeds.add(s);
for (let s = 4294966896; s <= 4294967295; s += 7) seeds.add(s);
for (const s of [1546, 2450, 123456789, 3000000000]) seeds.add(s);

const native = (...args) => execFileSync(lab, args, { encoding: 'utf8' });
// The values a JSON document holds: its numbers and its nulls.
const countValues = (v) => (v === null || typeof v === 'number' ? 1
  : typeof v === 'object' ? Object.values(v).reduce((n, x) => n + countValues(x), 0) : 0);
let values = 0;
const jsonDiffers = [];
let failed = false;
for (const seed of seeds) {
  const web = orrery.showSystem(seed);
  const page = native('page', '--seed', String(seed));
  // The page holds each part whole (among others: the diagram with the
  // Solar System's row, which the page shows by a switch).
  if (!page.includes(web.diagram) || !page.includes('<h2>The star</h2>\n' + web.star) ||
      !page.includes('<h2>The planets</h2>\n' + web.planets) || !page.includes(orrery.partsStyle())) {
    console.log(`seed ${seed}: the page's parts differ`);
    failed = true;
  }
  if (native('show', '--seed', String(seed)) !== web.report) {
    console.log(`seed ${seed}: the report differs`);
    failed = true;
  }
  const nativeJson = native('show', '--format', 'json', '--seed', String(seed));
  if (nativeJson !== web.json) jsonDiffers.push(seed);
  values += countValues(JSON.parse(nativeJson));
}
console.log(`${seeds.size} seeds; reports and page parts ${failed ? 'DIFFER' : 'the same'}; ` +
  `JSON (${values} values) differs for ${jsonDiffers.length}${jsonDiffers.length ? ': ' + jsonDiffers.join(' ') : ''}`);
process.exitCode = failed ? 1 : 0;
