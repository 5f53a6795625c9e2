// generated from include/orrery/worlds_fields.h by orrery_record_faces; do not edit.
// The worlds of a system as the npm package's worlds(seed) gives them: every value under its
// name in the library (orrery/worlds.h, docs/worlds.md), the same bits as in C++.

/** World classes, in the order of their numbers from 0. */
export type WorldClass = 'rocky' | 'desert' | 'ocean' | 'ice' | 'lava' | 'greenhouse' | 'ammonia_giant' | 'water_giant' | 'cloudless_giant' | 'alkali_giant' | 'silicate_giant';

/** Gases, in the order of their numbers from 0. */
export type Gas = 'N2' | 'O2' | 'CO2' | 'H2O' | 'CH4' | 'NH3' | 'Ar' | 'He' | 'H2' | 'Ne' | 'CO' | 'SO2';

/** Verdicts, in the order of their numbers from 0. */
export type Verdict = 'no air' | 'breathable' | 'unbreathable' | 'toxic';

/** Kinds of reason, in the order of their numbers from 0. */
export type ReasonKind = 'gas_above' | 'pressure_below' | 'gas_below';

/** One planet's world: its class and colour, its rings, moons and air, in the system's list order. */
export interface World {
  /** The planet's place in its system's list, from 1, as the report numbers them. */
  number: number;
  /** The planet's name: the star's name and a letter, b for the first planet, as exoplanets are named ("Avelo
  b"). */
  name: string;
  /** The world's class for a renderer, a number of ORRERY_WORLD_CLASSES (rocky, desert, ocean, ice, lava,
  greenhouse, then the gas giants by temperature); no unit. */
  world_class: number;
  /** Red of the suggested colour, sRGB, 0 to 255. */
  colour_r: number;
  /** Green of the suggested colour, sRGB, 0 to 255. */
  colour_g: number;
  /** Blue of the suggested colour, sRGB, 0 to 255. */
  colour_b: number;
  /** Equilibrium temperature from the star's light and the planet's albedo, kelvin. */
  equilibrium_temp: number;
  /** Hill radius at periapsis, a(1 - e)(m / 3M)^(1/3), km. */
  hill_radius: number;
  /** Roche limit for a moon of the density its moons have (icy or rocky), km from the planet's centre. */
  roche_limit: number;
  /** Number of moons. */
  moon_count: number;
  /** The class's word. */
  class_name: WorldClass;
  rings: Rings;
  /** By distance from the planet. */
  moons: Moon[];
  air: Air;
}

/** A planet's rings; present is 0, and every other value 0, without rings. */
export interface Rings {
  /** 1 when the planet has rings, else 0 (and every other value of its rings is 0). */
  present: 0 | 1;
  /** 1 for rings of bright water ice, 0 for dark dust. */
  icy: 0 | 1;
  /** Inner edge of the rings, km from the planet's centre. */
  inner: number;
  /** Outer edge of the rings, km from the planet's centre, inside the Roche limit of the rings' particles. */
  outer: number;
  /** Mass of the rings, solar masses. */
  mass: number;
}

/** One moon, by distance from its planet. */
export interface Moon {
  /** The moon's name: its planet's name and a Roman numeral ("Avelo b I"). */
  name: string;
  /** Mass, solar masses. */
  mass: number;
  /** Radius, km. */
  radius: number;
  /** Mean density, g/cm3. */
  density: number;
  /** Semi-major axis of the moon's orbit, km from the planet's centre. */
  distance: number;
  /** Eccentricity of the moon's orbit, dimensionless, 0 to 1. */
  eccentricity: number;
  /** Inclination of the moon's orbit to the planet's equator, degrees. */
  inclination: number;
  /** Orbital period about the planet, days. */
  period: number;
  /** Time the planet's tides take to stop the moon's spin, years. */
  despin_time: number;
  /** Equilibrium temperature by the star's light alone, kelvin. */
  equilibrium_temp: number;
  /** 1 for a moon of ice and rock, 0 for rock. */
  icy: 0 | 1;
  /** 1 when the moon's despin time is shorter than the system's age: it keeps one face to its planet; else 0.
  */
  tidally_locked: 0 | 1;
  /** 1 for the moon of a giant impact, 0 for a moon formed in the planet's disc. */
  impact: 0 | 1;
}

/** A planet's air: its mixture, the gases' partial pressures and the verdict. */
export interface Air {
  /** The published mixture the air starts from: solar, venus, earth, archean, mars or titan; empty when there
  is no air. */
  mixture: string;
  /** What the air is to a person at rest, a number of ORRERY_VERDICTS (no air, breathable, unbreathable,
  toxic); no unit. */
  verdict: number;
  /** Partial pressure of each gas of ORRERY_GASES, millibars; added in order from 0.0 they give the planet's
  surface pressure exactly. */
  partial_pressure: Record<Gas, number>;
  /** Number of reasons the verdict is not breathable; 0 when breathable or without air. */
  reason_count: number;
  /** The verdict's word. */
  verdict_name: Verdict;
  /** Why the verdict is not breathable, each a limit passed. */
  reasons: AirReason[];
}

/** One limit of breath the air passes. */
export interface AirReason {
  /** Which limit is passed, a number of ORRERY_REASON_KINDS; no unit. */
  kind: number;
  /** The gas, a number of ORRERY_GASES (O2, unused, for the total pressure). */
  gas: number;
  /** The gas's partial pressure, or the total pressure, millibars. */
  value: number;
  /** The limit it passes, millibars. */
  limit: number;
  /** The reason as a person reads it, numbers to three significant digits: "CO2 21 mb > 5.07 mb". */
  text: string;
}

/** A belt of small bodies about the star. */
export interface Belt {
  /** 0 for an asteroid belt between two planets, 1 for the belt beyond the last planet. */
  outer: 0 | 1;
  /** Inner edge, AU from the star. */
  inner_edge: number;
  /** Outer edge, AU from the star. */
  outer_edge: number;
  /** Mass of the belt, solar masses. */
  mass: number;
  /** The planet inside the belt, numbered from 1 in list order. */
  inner_planet: number;
  /** The planet outside the belt, from 1; 0 for the outer belt. */
  outer_planet: number;
}

/** What the worlds add to a system: its star's name, a World per planet, its belts. */
export interface Worlds {
  seed: number;
  star_name: string;
  planets: World[];
  belts: Belt[];
}
