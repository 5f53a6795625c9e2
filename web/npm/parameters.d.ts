// generated from include/orrery/parameters.h by orrery_record_faces; do not edit.
// The model's parameters (docs/parameters.md) as the package's calls take them:
// { parameters: { dust_density: 0.004 } }. A name left out keeps the model's value; a value
// out of its range is refused with a RangeError naming the range.

/** The model's parameters, each in its unit. */
export interface Parameters {
  /** Lightest star drawn, solar masses; the star's mass is drawn uniformly between star_mass_min
  and star_mass_max (equal for a fixed mass). From 0.6 to 1.3 solar masses; the model's value 0.6.
  */
  star_mass_min?: number;
  /** Heaviest star drawn, solar masses (see star_mass_min). From 0.6 to 1.3 solar masses; the
  model's value 1.3. */
  star_mass_max?: number;
  /** Dust density of the disc at the star for a star of one solar mass, solar masses per cubic AU;
  it grows with the square root of the star's mass. From 0.0001 to 0.02 solar masses per AU^3; the
  model's value 0.002. */
  dust_density?: number;
  /** How fast the dust thins outward: the density falls as e^(-dust_falloff *
  distance^dust_falloff_power), distance in AU. From 0.5 to 20 per AU^power; the model's value 5. */
  dust_falloff?: number;
  /** The power of the distance in the dust's fall-off (see dust_falloff), a pure number. From 0.1
  to 1; the model's value 0.3333333333333333. */
  dust_falloff_power?: number;
  /** Gas-to-dust ratio of the disc: how many times denser than its dust the disc is for a body
  above its critical mass, which takes gas too; a pure number. From 1 to 500; the model's value 50.
  */
  gas_to_dust?: number;
  /** The eccentricity law's exponent k: a nucleus's eccentricity is 1 - u^k for u uniform in (0,
  1); a larger k gives more eccentric orbits. A pure number. From 0.01 to 0.5; the model's value
  0.077. */
  eccentricity_exponent?: number;
  /** Inner edge of the zone where nuclei are injected, AU for a star of one solar mass; it scales
  with the cube root of the star's mass. From 0.01 to 10 AU; the model's value 0.3. */
  injection_inner?: number;
  /** Outer edge of the zone where nuclei are injected, AU for a star of one solar mass; it scales
  with the cube root of the star's mass. From 1 to 200 AU; the model's value 50. */
  injection_outer?: number;
  /** Outer edge of the dust disc, AU for a star of one solar mass; it scales with the cube root of
  the star's mass. From 10 to 1000 AU; the model's value 200. */
  disc_outer?: number;
  /** Critical mass above which a body takes gas, solar masses, for a periapsis of 1 AU around a
  star of one solar luminosity; it falls with the periapsis times the square root of the luminosity
  to the power 3/4. From 1e-07 to 0.001 solar masses; the model's value 1.2e-05. */
  critical_mass?: number;
  /** Eccentricity of the dust's own orbits, which widens the reach of every body; a pure number.
  From 0 to 0.5; the model's value 0.2. */
  cloud_eccentricity?: number;
  /** Opens the star's mass to 0.1 to 3 solar masses, outside the range the model was made for;
  every output made with it says so. The model's value false. */
  allow_star_mass_outside_model?: boolean;
}

/** The name of one of the model's numeric parameters. */
export type ParameterName =
  | 'star_mass_min'
  | 'star_mass_max'
  | 'dust_density'
  | 'dust_falloff'
  | 'dust_falloff_power'
  | 'gas_to_dust'
  | 'eccentricity_exponent'
  | 'injection_inner'
  | 'injection_outer'
  | 'disc_outer'
  | 'critical_mass'
  | 'cloud_eccentricity'
  ;

/** One parameter as the library describes it (orrery.parameters). */
export interface ParameterInfo {
  readonly name: ParameterName;
  /** Its unit in short; '' for a pure number. */
  readonly unit: string;
  /** The range it may take, both ends included. */
  readonly lowest: number;
  readonly highest: number;
  /** The model's own value. */
  readonly default: number;
  readonly help: string;
}

/** Options of a call that grows systems. */
export interface GrowOptions {
  /** The model's parameters; left out, the model's own. */
  parameters?: Parameters;
}

/** What checkParameters says of a set of parameters. */
export interface CheckedParameters {
  /** true when they may be grown with. */
  ok: boolean;
  /** When ok is false, the library's sentence naming the parameter and its range. */
  message: string;
  /** Their parameter file, as orrery-lab --params reads it. */
  json: string;
  /** Their identity: 16 hexadecimal digits. */
  identity: string;
  /** Whether the star may be drawn outside the range the model was made for. */
  starMassOutsideModel: boolean;
}
