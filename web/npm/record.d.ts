// generated from include/orrery/record_fields.h by orrery_record_faces; do not edit.
// The star and a planet as the library's JSON holds them (system.schema.json): every
// value in the record's units, null where it does not apply or is not a finite number.

/** The central star. */
export interface Star {
  /** Mass, solar masses (332,775.64 Earth masses each). */
  mass_ratio: number | null;
  /** Luminosity relative to the sun (the sun is 1), solar luminosities. */
  luminosity_ratio: number | null;
  /** Main-sequence lifetime, years. */
  main_sequence_life: number | null;
  /** Current age of the star and its planets, years. */
  age: number | null;
  /** Radius of the ecosphere, AU: where the star warms a planet as the sun warms the Earth (the
  square root of the luminosity ratio). */
  ecosphere_radius: number | null;
  /** Distance inside which a rocky planet of orbital zone 1 gets the runaway_greenhouse flag, AU
  (0.93 times the ecosphere radius). */
  greenhouse_radius: number | null;
}

/** One planet, as an object of the JSON's "planets" list. */
export interface Planet {
  /** Place in the system's list of planets, from 1, as the report numbers them. */
  number: number;
  /** "rocky" or "gas giant", as is_gas_giant says (a word, no unit). */
  kind: 'rocky' | 'gas giant';
  /** Semi-major axis of the orbit, AU. */
  distance: number | null;
  /** Eccentricity of the orbit, dimensionless, 0 (a circle) to 1. */
  eccentricity: number | null;
  /** Mass, solar masses (times 332,775.64 for Earth masses, as the report gives it). */
  mass: number | null;
  /** 1 for a gas giant, 0 for a rocky planet (a flag, no unit). */
  is_gas_giant: 0 | 1;
  /** Orbital zone, 1 (inner) to 3 (outer), by distance scaled to the star's luminosity; no unit. */
  orbit_zone: 1 | 2 | 3;
  /** Equatorial radius, km. */
  radius: number | null;
  /** Mean density, g/cm3. */
  density: number | null;
  /** Length of the year (the orbital period), days; the report gives it in years of 365.25 days. */
  year_days: number | null;
  /** Length of the day, hours. */
  day_hours: number | null;
  /** 1 when the spin is locked in resonance with the orbit, else 0 (a flag, no unit). */
  in_resonance: 0 | 1;
  /** Axial tilt, whole degrees. */
  axial_tilt: number;
  /** Escape velocity at the surface, cm/s. */
  escape_velocity: number | null;
  /** Gravitational acceleration at the surface, cm/s2. */
  surface_accel: number | null;
  /** Surface gravity, Earth gravities. Null for a gas giant. */
  surface_gravity: number | null;
  /** Root-mean-square speed of a molecule of weight 28 (nitrogen) in the exosphere, cm/s. */
  rms_velocity: number | null;
  /** Smallest molecular weight the planet retains: a relative molecular mass, dimensionless (28 for
  nitrogen, 2 for hydrogen). */
  min_molecular_weight: number | null;
  /** Volatile gas inventory relative to the Earth's (dimensionless, Earth = 1). Null for a gas
  giant. */
  volatile_inventory: number | null;
  /** Surface pressure, millibars (the report's atmospheres are millibars / 1000). Null for a gas
  giant. */
  surface_pressure: number | null;
  /** The model's runaway-greenhouse flag (no unit): 1 for a rocky planet of orbital zone 1 inside
  the star's greenhouse_radius, with or without air, so also on airless planets; 0 for a gas giant.
  has_runaway_greenhouse says whether it means something. */
  runaway_greenhouse: 0 | 1;
  /** Boiling point of water at the surface pressure, kelvin (the report's degrees C are kelvin -
  273.0). Null for a gas giant. */
  boiling_point: number | null;
  /** Albedo: the fraction of starlight reflected, dimensionless (not clamped: a rocky planet's can
  be below 0). */
  albedo: number | null;
  /** Surface temperature, kelvin (the report's degrees C are kelvin - 273.0). Null for a gas giant.
  */
  surface_temp: number | null;
  /** Fraction of the surface covered by water, dimensionless, 0 to 1. Null for a gas giant. */
  hydrosphere: number | null;
  /** Fraction of the surface covered by cloud, dimensionless, 0 to 1. Null for a gas giant. */
  cloud_cover: number | null;
  /** Fraction of the surface covered by ice, dimensionless, 0 to 1. Null for a gas giant. */
  ice_cover: number | null;
}
