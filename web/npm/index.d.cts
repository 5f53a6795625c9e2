// Types of the Orrery library compiled to WebAssembly. Seeds are whole
// numbers from 0 to 4294967295: every call that takes one throws a TypeError
// for what is not a number and a RangeError for a number that is not a seed
// (-1, 42.7, NaN, 2 ** 32), naming the value. Every text is made by the
// library itself, the same bytes the native programs write.
import type { Planet, Star } from './record';
import type { Worlds } from './worlds';
import type { CheckedParameters, GrowOptions, ParameterInfo, ParameterName, Parameters } from './parameters';

export type { Planet, Star } from './record';
export type {
  Air, AirReason, Belt, Gas, Moon, ReasonKind, Rings, Verdict, World, WorldClass, Worlds,
} from './worlds';

export type { CheckedParameters, GrowOptions, ParameterInfo, ParameterName, Parameters } from './parameters';

/** How an output was made (docs/provenance.schema.json). */
export interface Provenance {
  library: 'orrery';
  library_version: string;
  format: string;
  format_version: number;
  parameters: Required<Parameters>;
  parameters_identity: string;
  model_parameters: boolean;
  star_mass_outside_model: boolean;
  seeds: string;
}

/** A planet of system(): the record's fields, with its number (1 for the first in the list) and
 * kind. */
export interface SystemPlanet extends Planet {
  number: number;
  kind: 'rocky' | 'gas giant';
}

/** The system of a seed as objects: the values the native library gives, to the last bit. */
export interface PlanetarySystem {
  seed: number;
  star: Star;
  planets: SystemPlanet[];
}

/** A planet's orbit placed in space (docs/worlds.md, "Orbits in space"): the model's distance (AU),
 * eccentricity and year (days), and the angles drawn for it, in radians. */
export interface OrbitInSpace {
  /** The planet's number, 1 for the first in the list. */
  number: number;
  semiMajorAxis: number;
  eccentricity: number;
  periodDays: number;
  inclination: number;
  ascendingNode: number;
  argumentOfPeriapsis: number;
  meanAnomalyAtEpoch: number;
}

/** Everything a page shows of one system, from one generation. */
export interface ShownSystem {
  /** The seed the system grew from. */
  seed: number;
  /** The report, byte for byte the program orrery's New.System. */
  report: string;
  /** The system as an indented JSON document (orrery-lab show --format json): each number at
   * full precision, null where a value does not apply (a gas giant's surface). */
  json: string;
  /** The diagram: a <figure> with the SVG inline. */
  diagram: string;
  /** The star as HTML: <dl class="star">. */
  star: string;
  /** The planets as an HTML table, or a sentence when there are none. */
  planets: string;
  /** The diagram with the Solar System's eight planets as a faint reference row. */
  diagramWithSolarSystem: string;
  /** The orbits seen from above: a <section class="orbit-view"> holding the values; orbitViewScript()
   * brings it to life. */
  orbits: string;
  /** The pupil's worksheet for a class about this system, without its answers: a whole HTML page. */
  worksheet: string;
}

/** How the system formed, from one generation watched step by step. */
export interface ShownFormation {
  seed: number;
  /** The story page of orrery-lab story, whole, its player inside it. */
  page: string;
  /** The events as JSON lines (orrery-lab story --format jsonl). */
  events: string;
}

/** What a reader typed, read as the library reads it. */
export interface ReadSeeds {
  /** true when the text was read; first and last are then the seeds (equal for one seed). */
  ok: boolean;
  first: number;
  last: number;
  /** When ok is false, the library's message saying what is accepted; otherwise empty. */
  message: string;
}

/** A system read back from its JSON: the same objects as system() gives, every value the exact
 * double that was written, null where a value does not apply. */
export type SystemRecord = PlanetarySystem;
export type StarRecord = Star;
export type PlanetRecord = SystemPlanet;

/** Systems read back from their JSON, or why they could not be. */
export interface ReadSystems {
  /** true when the whole text was read. */
  ok: boolean;
  /** How many systems were read. */
  count: number;
  /** The systems as the library writes them again: one line of JSON each (jsonOf's values,
   * compact), newline-terminated; the same bytes as a text the library wrote. */
  json: string;
  /** The save form, which names its format and version: of the system (readSystem) or of the list
   * (readSystems). */
  saved: string;
  /** When ok is false, the library's message: the field, then the line, column and byte offset. */
  message: string;
  /** The field at fault, e.g. "planets[2].mass"; empty for a fault of the JSON itself. */
  field: string;
  /** Where the fault is: line and column from 1 (the column in bytes), offset in bytes from 0. */
  line: number;
  column: number;
  offset: number;
}

/** The library's calls. Each is synchronous and pure: the same arguments give the same text. */
export interface Orrery {
  /** The seed's star and planets as objects, every field of the record, null where a field has no
   * value; grown with options.parameters when given (a RangeError, naming the range, for a value
   * out of it). */
  system(seed: number, options?: GrowOptions): PlanetarySystem;
  /** The library's version, "3.1.0". */
  readonly version: string;
  /** The report, JSON, diagram, star and planets of the seed's system. */
  showSystem(seed: number): ShownSystem;
  /** The story page and the event lines of the seed's formation. */
  showFormation(seed: number): ShownFormation;
  /** The report of the seed's system (New.System), grown with options.parameters when given. */
  reportOf(seed: number, options?: GrowOptions): string;
  /** The seed's system as an indented JSON document, grown with options.parameters when given. */
  jsonOf(seed: number, options?: GrowOptions): string;
  /** A seed as the programs read it: a whole number from 0 to 4294967295 in decimal; never throws. */
  readSeed(text: string): ReadSeeds;
  /** The seed of a moment, "YYYY-MM-DD HH:MM:SS" (or with T for the space) in UTC; never throws. */
  readMoment(text: string): ReadSeeds;
  /** A range of seeds, "A..B" or one seed, both ends included; never throws. */
  readSeedRange(text: string): ReadSeeds;
  /** The seed of a moment given as seconds since 1970-01-01 00:00:00 UTC (Date.now() / 1000). */
  seedAt(seconds: number): number;
  /** The signature of the systems of seeds first to last (orrery-lab bench), in hexadecimal. */
  rangeSignature(first: number, last: number): string;
  /** The signature of every value of those systems (orrery-lab bench --values), in hexadecimal;
   * with options.parameters, the parameters signature's value for them. */
  valuesSignature(first: number, last: number, options?: GrowOptions): string;
  /** The signature of every value of those systems' worlds (moons, rings, air, belts, names), in hexadecimal. */
  worldsSignature(first: number, last: number): string;
  /**
   * The values signature of seeds first to last grown with other parameters of the model: each
   * "NAME=VALUE" of `assignments` (separated by spaces) set in turn, as orrery-lab's --param sets them
   * (docs/parameters.md). Never throws: `ok` false with the `message` of the value or range refused.
   */
  valuesSignatureWith(first: number, last: number, assignments: string): { ok: boolean; signature: string; message: string };
  /** The style sheet the page's parts (diagram, star, planets, comparison, orbit view) need. */
  partsStyle(): string;
  /** The glossary of the words a newcomer meets on the page: a <dl class="glossary">. */
  glossary(): string;
  /** Where this model differs from real planets, with how often over seeds 1..2000: a <section id="differs">. */
  differs(): string;
  /** The page of orrery-lab page for the seed's system: a whole HTML document; grown with
   * options.parameters when given. */
  systemPage(seed: number, options?: GrowOptions): string;
  /** Two systems on one distance axis and a table of what sets them apart: a <section> fragment;
   * solarSystem adds the Solar System's row to both diagrams. */
  compareSystems(first: number, second: number, solarSystem: boolean): string;
  /** The script of the orbit views (JavaScript text): run once, it starts each orbit view in the
   * document and defines window.orreryOrbits(root) for those added later. */
  orbitViewScript(): string;
  /** One system read back from its JSON (jsonOf's document, a line of orrery-lab batch, or the save
   * form savedJsonOf writes); system is it as an object, null when ok is false. Never throws;
   * the format is docs/save-format.md. */
  readSystem(text: string): ReadSystems & { system: SystemRecord | null };
  /** Systems read back from JSON lines, a JSON array of systems, or the save form of a list; systems
   * are they as objects, in order. Never throws. */
  readSystems(text: string): ReadSystems & { systems: SystemRecord[] };
  /** The seed's system in the save form, which names its format, the format's version and the
   * library's version (orrery-lab show --format save); grown with options.parameters when given. */
  savedJsonOf(seed: number, options?: GrowOptions): string;
  /** The model's parameters as the library describes them, in its order. */
  readonly parameters: readonly ParameterInfo[];
  /** Every parameter's model value, and allow_star_mass_outside_model false: a fresh object. */
  defaultParameters(): Required<Parameters>;
  /** The library's check of parameters; never throws for values out of range (ok false, with the
   * message naming the range), throws a TypeError for a name that is none or a value of the wrong
   * type. */
  checkParameters(parameters?: Parameters): CheckedParameters;
  /** How an output of `format` was made with these parameters and seeds, as the library records it. */
  provenance(format: string, options?: GrowOptions & { seeds?: string; formatVersion?: number }): Provenance;
  /** Each planet's orbit placed in space, in list order. */
  orbitsOf(seed: number): OrbitInSpace[];
  /** Position (AU, the star at the origin; x and y in the reference plane) and velocity (AU per day)
   * at each time (days from the epoch), by Kepler's equation, computed by the library: the same bits
   * as in C++. Six numbers a time, [x, y, z, vx, vy, vz], one time after another; NaN for a time
   * that is not finite. Throws a TypeError for what is not an orbit or not times. */
  orbitStates(orbit: OrbitInSpace, times: number | readonly number[] | Float64Array): Float64Array;
  /** The seed's worlds as objects (docs/worlds.md): the star's name, each planet's class, colour,
   * rings, moons and air with its gases and verdict, and the belts; every value under its name in
   * the library, the same bits as in C++. */
  worlds(seed: number): Worlds;
}

/** The library, once its WebAssembly is compiled: one instance, shared by every call. */
export function load(): Promise<Orrery>;

/** The names of the library's calls that give text. */
export const CALLS: readonly (keyof Orrery)[];

/** The package's version, the library's. */
export const version: string;
