// Types of the Orrery library for import: the calls themselves, ready at
// import, and the same as one object (the default export, or load()).
import type { Orrery } from './index.cjs';

export type {
  OrbitInSpace, Orrery, Planet, PlanetarySystem, PlanetRecord, ReadSeeds, ReadSystems, ShownFormation, ShownSystem, Star,
  StarRecord, SystemPlanet, SystemRecord, CheckedParameters, GrowOptions, ParameterInfo, ParameterName, Parameters,
  Provenance,
} from './index.cjs';
export { CALLS, load, version } from './index.cjs';

declare const orrery: Orrery;
export default orrery;

export declare const system: Orrery['system'];
export declare const showSystem: Orrery['showSystem'];
export declare const showFormation: Orrery['showFormation'];
export declare const reportOf: Orrery['reportOf'];
export declare const jsonOf: Orrery['jsonOf'];
export declare const readSeed: Orrery['readSeed'];
export declare const readMoment: Orrery['readMoment'];
export declare const readSeedRange: Orrery['readSeedRange'];
export declare const seedAt: Orrery['seedAt'];
export declare const rangeSignature: Orrery['rangeSignature'];
export declare const valuesSignature: Orrery['valuesSignature'];
export declare const worldsSignature: Orrery['worldsSignature'];
export declare const valuesSignatureWith: Orrery['valuesSignatureWith'];
export declare const partsStyle: Orrery['partsStyle'];
export declare const glossary: Orrery['glossary'];
export declare const differs: Orrery['differs'];
export declare const systemPage: Orrery['systemPage'];
export declare const compareSystems: Orrery['compareSystems'];
export declare const orbitViewScript: Orrery['orbitViewScript'];
export declare const readSystem: Orrery['readSystem'];
export declare const readSystems: Orrery['readSystems'];
export declare const savedJsonOf: Orrery['savedJsonOf'];
export declare const orbitsOf: Orrery['orbitsOf'];
export declare const orbitStates: Orrery['orbitStates'];
export declare const worlds: Orrery['worlds'];
export declare const parameters: Orrery['parameters'];
export declare const defaultParameters: Orrery['defaultParameters'];
export declare const checkParameters: Orrery['checkParameters'];
export declare const provenance: Orrery['provenance'];
