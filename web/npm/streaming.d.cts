// Types of 'orrery/streaming': the calls of 'orrery', with the WebAssembly
// in orrery-streaming.wasm, fetched and compiled as it downloads.
import type { Orrery } from './index.cjs';

export type {
  Orrery, Planet, PlanetarySystem, ReadSeeds, ShownFormation, ShownSystem, Star, SystemPlanet,
} from './index.cjs';

/** Where the WebAssembly is. */
export interface LoadOptions {
  /** The URL (or, under node, the path) of orrery-streaming.wasm; by default beside the script. */
  wasmUrl?: string | URL;
}

/** The library, once its WebAssembly is compiled: one instance, shared by every call (the options
 * of the first call are the ones taken). */
export function load(options?: LoadOptions): Promise<Orrery>;

/** The names of the library's calls that give text. */
export const CALLS: readonly (keyof Orrery)[];

/** The package's version, the library's. */
export const version: string;
