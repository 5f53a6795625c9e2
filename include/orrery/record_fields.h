/* The record of a generated system, described once: the star's values, a
 * planet's fields in record order, and the values derived from them. Every
 * face of the record is made from these lists: the C++ structs and field
 * tables (system.h, fields.h), the C structs (orrery_c.h) and their copy,
 * Python's attributes, help, units, frame columns and pickles, the JSON and
 * CSV writers, and, through the program orrery_record_faces, the committed
 * C# structs, Python stubs, TypeScript declarations, JSON Schema, shell
 * completions and the table in docs/record.md.
 *
 * Adding a field: add its line here in its place, compute it in the model,
 * raise ORRERY_RECORD_VERSION, rebuild and run the target
 * orrery_record_faces_update, then accept the new reference outputs
 * (docs/record.md, "Adding a field").
 *
 * C99 and C++. Each list applies a macro X to every entry:
 *
 *   X(name, type, kind, unit, surface_only, help)
 *
 *   name          the field's name in every language and output (C# and
 *                 TypeScript spell it in their own case);
 *   type          its C type: double or int;
 *   kind          what values it takes, for the schemas and the bindings'
 *                 types: REAL (a number; "no value" when not finite), WHOLE
 *                 (an integer), ZONE (1, 2 or 3), FLAG (0 or 1), ROCKY_FLAG
 *                 (0 or 1, always 0 for a gas giant) or GIANT_FLAG (0 or 1,
 *                 1 exactly for a gas giant);
 *   unit          its unit in short, "" for a pure number or a flag;
 *   surface_only  1 when it belongs to a rocky surface: a gas giant has no
 *                 value there (the model leaves it unset or holding
 *                 HUGE_VALUE, and the outputs write "no value");
 *   help          one line saying what it holds, naming its unit: the one
 *                 text every binding, schema and document shows.
 *
 * Thread safety: macros only. */
#ifndef ORRERY_RECORD_FIELDS_H
#define ORRERY_RECORD_FIELDS_H

/* The layout of the C structs orrery_star and orrery_planet: raised by one
 * whenever a field is added, removed, moved or changes its type, so that a
 * binding made for another layout refuses to run (orrery_record_layout). */
#define ORRERY_RECORD_VERSION 1

/* The tables keep one field to an entry, aligned as a table. */
/* clang-format off */
/* The central star. */
#define ORRERY_STAR_FIELDS(X)                                                                                       \
    X(mass_ratio, double, REAL, "solar masses", 0, "Mass, solar masses (332,775.64 Earth masses each).")            \
    X(luminosity_ratio, double, REAL, "solar luminosities",                                                         \
      0, "Luminosity relative to the sun (the sun is 1), solar luminosities.")                                      \
    X(main_sequence_life, double, REAL, "years", 0, "Main-sequence lifetime, years.")                               \
    X(age, double, REAL, "years", 0, "Current age of the star and its planets, years.")                            \
    X(ecosphere_radius, double, REAL, "AU",                                                                         \
      0, "Radius of the ecosphere, AU: where the star warms a planet as the sun warms the Earth (the square root "  \
         "of the luminosity ratio).")                                                                               \
    X(greenhouse_radius, double, REAL, "AU",                                                                        \
      0, "Distance inside which a rocky planet of orbital zone 1 gets the runaway_greenhouse flag, AU (0.93 times " \
         "the ecosphere radius).")

/* One planet, in record order. */
#define ORRERY_PLANET_FIELDS(X)                                                                                     \
    X(distance, double, REAL, "AU", 0, "Semi-major axis of the orbit, AU.")                                        \
    X(eccentricity, double, REAL, "", 0, "Eccentricity of the orbit, dimensionless, 0 (a circle) to 1.")           \
    X(mass, double, REAL, "solar masses",                                                                           \
      0, "Mass, solar masses (times 332,775.64 for Earth masses, as the report gives it).")                         \
    X(is_gas_giant, int, GIANT_FLAG, "", 0, "1 for a gas giant, 0 for a rocky planet (a flag, no unit).")           \
    X(orbit_zone, int, ZONE, "",                                                                                    \
      0, "Orbital zone, 1 (inner) to 3 (outer), by distance scaled to the star's luminosity; no unit.")             \
    X(radius, double, REAL, "km", 0, "Equatorial radius, km.")                                                     \
    X(density, double, REAL, "g/cm3", 0, "Mean density, g/cm3.")                                                   \
    X(year_days, double, REAL, "days",                                                                              \
      0, "Length of the year (the orbital period), days; the report gives it in years of 365.25 days.")             \
    X(day_hours, double, REAL, "hours", 0, "Length of the day, hours.")                                            \
    X(in_resonance, int, FLAG, "",                                                                                  \
      0, "1 when the spin is locked in resonance with the orbit, else 0 (a flag, no unit).")                        \
    X(axial_tilt, int, WHOLE, "degrees", 0, "Axial tilt, whole degrees.")                                          \
    X(escape_velocity, double, REAL, "cm/s", 0, "Escape velocity at the surface, cm/s.")                           \
    X(surface_accel, double, REAL, "cm/s2", 0, "Gravitational acceleration at the surface, cm/s2.")                \
    X(surface_gravity, double, REAL, "Earth gravities", 1, "Surface gravity, Earth gravities.")                    \
    X(rms_velocity, double, REAL, "cm/s",                                                                           \
      0, "Root-mean-square speed of a molecule of weight 28 (nitrogen) in the exosphere, cm/s.")                    \
    X(min_molecular_weight, double, REAL, "",                                                                       \
      0, "Smallest molecular weight the planet retains: a relative molecular mass, dimensionless (28 for "          \
         "nitrogen, 2 for hydrogen).")                                                                              \
    X(volatile_inventory, double, REAL, "Earth = 1",                                                                \
      1, "Volatile gas inventory relative to the Earth's (dimensionless, Earth = 1).")                              \
    X(surface_pressure, double, REAL, "millibars",                                                                  \
      1, "Surface pressure, millibars (the report's atmospheres are millibars / 1000).")                            \
    X(runaway_greenhouse, int, ROCKY_FLAG, "",                                                                      \
      0, "The model's runaway-greenhouse flag (no unit): 1 for a rocky planet of orbital zone 1 inside the star's " \
         "greenhouse_radius, with or without air, so also on airless planets; 0 for a gas giant. "                  \
         "has_runaway_greenhouse says whether it means something.")                                                 \
    X(boiling_point, double, REAL, "kelvin",                                                                        \
      1, "Boiling point of water at the surface pressure, kelvin (the report's degrees C are kelvin - 273.0).")    \
    X(albedo, double, REAL, "",                                                                                     \
      0, "Albedo: the fraction of starlight reflected, dimensionless (not clamped: a rocky planet's can be below " \
         "0).")                                                                                                     \
    X(surface_temp, double, REAL, "kelvin",                                                                         \
      1, "Surface temperature, kelvin (the report's degrees C are kelvin - 273.0).")                               \
    X(hydrosphere, double, REAL, "fraction of the surface",                                                         \
      1, "Fraction of the surface covered by water, dimensionless, 0 to 1.")                                        \
    X(cloud_cover, double, REAL, "fraction of the surface",                                                         \
      1, "Fraction of the surface covered by cloud, dimensionless, 0 to 1.")                                        \
    X(ice_cover, double, REAL, "fraction of the surface",                                                           \
      1, "Fraction of the surface covered by ice, dimensionless, 0 to 1.")

/* Values derived from a planet's fields: functions in every language
 * (C++ planet_kind, has_runaway_greenhouse and earth_similarity; C
 * orrery_planet_<name>), never written into the JSON or CSV beyond the
 * kind they already carry. D(name, kind, unit, help); kind is TEXT, FLAG
 * or REAL as above, and a REAL has no value where it does not apply. */
#define ORRERY_PLANET_DERIVED(D)                                                                                    \
    D(kind, TEXT, "", "\"rocky\" or \"gas giant\", as is_gas_giant says (a word, no unit).")                        \
    D(has_runaway_greenhouse, FLAG, "",                                                                             \
      "Whether the runaway greenhouse means something, as the report marks it: a rocky planet with an "             \
      "atmosphere (surface_pressure above 1e-5 millibars) whose runaway_greenhouse flag is set (a flag, no unit).") \
    D(esi, REAL, "",                                                                                                \
      "Earth Similarity Index, dimensionless, from 0 (nothing alike) to 1 (the Earth itself), of radius, "          \
      "density, escape velocity and surface temperature; no value for a gas giant, which has no surface.")

/* clang-format on */

#endif /* ORRERY_RECORD_FIELDS_H */
