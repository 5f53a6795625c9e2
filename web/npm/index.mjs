// The Orrery library compiled to WebAssembly, for import:
//   import { reportOf, jsonOf } from 'orrery';
//   process.stdout.write(reportOf(42));
// The module compiles its WebAssembly once, as it is imported (a top-level
// await); load() gives the same calls as one object. A bundle that cannot
// hold a top-level await (a classic script) takes 'orrery/streaming' or
// require('orrery') instead, whose load() is all there is.
import loader from './index.cjs';

export const { load, CALLS, version } = loader;

const orrery = await load();
export default orrery;
export const {
  system, showSystem, showFormation, reportOf, jsonOf, readSeed, readMoment, readSeedRange,
  seedAt, rangeSignature, valuesSignature, partsStyle, glossary, differs, systemPage, compareSystems,
  orbitViewScript, readSystem, readSystems, savedJsonOf, orbitsOf, orbitStates, worldsSignature,
  valuesSignatureWith, worlds, parameters, defaultParameters, checkParameters, provenance,
} = orrery;
