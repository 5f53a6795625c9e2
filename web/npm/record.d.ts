// The record's star and planet as JavaScript sees them: every field under its
// record name, a number in the record's unit, null where the field has no
// value (a gas giant's surface values, a result that is not a finite number).
// Flags are numbers holding 0 or 1. A stand-in written by hand, to be
// replaced by the declarations made from the record's one description.

/** The central star. */
export interface Star {
  /** solar masses */ mass_ratio: number | null;
  /** relative to the sun */ luminosity_ratio: number | null;
  /** years */ main_sequence_life: number | null;
  /** years */ age: number | null;
  /** AU */ ecosphere_radius: number | null;
  /** AU */ greenhouse_radius: number | null;
}

/** One planet. */
export interface Planet {
  /** AU, semi-major axis */ distance: number | null;
  eccentricity: number | null;
  /** solar masses */ mass: number | null;
  /** 0 or 1 */ is_gas_giant: number;
  /** 1, 2 or 3 */ orbit_zone: number;
  /** km, equatorial */ radius: number | null;
  /** g/cm3 */ density: number | null;
  /** days */ year_days: number | null;
  /** hours */ day_hours: number | null;
  /** 0 or 1: spin locked in resonance with the orbit */ in_resonance: number;
  /** degrees */ axial_tilt: number;
  /** cm/s */ escape_velocity: number | null;
  /** cm/s2 */ surface_accel: number | null;
  /** Earth gravities; null for a gas giant */ surface_gravity: number | null;
  /** cm/s, molecular weight 28 */ rms_velocity: number | null;
  /** smallest molecular weight retained */ min_molecular_weight: number | null;
  /** Earth-relative; null for a gas giant */ volatile_inventory: number | null;
  /** millibars; null for a gas giant */ surface_pressure: number | null;
  /** 0 or 1 */ runaway_greenhouse: number;
  /** kelvin; null for a gas giant */ boiling_point: number | null;
  albedo: number | null;
  /** kelvin; null for a gas giant */ surface_temp: number | null;
  /** fraction of the surface; null for a gas giant */ hydrosphere: number | null;
  /** fraction of the surface; null for a gas giant */ cloud_cover: number | null;
  /** fraction of the surface; null for a gas giant */ ice_cover: number | null;
}
