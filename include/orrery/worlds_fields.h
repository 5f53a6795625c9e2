/* The worlds of a system (orrery/worlds.h), described once: a planet's
 * world, its rings, each moon, its air and each reason of the air's
 * verdict, each belt, and the words of the classes, gases and verdicts.
 * Every face of the worlds is made from these lists: the C structs
 * (orrery_c.h), Python's attributes, help, units and moons frame, the
 * npm package's TypeScript declarations, the C# classes, the moons' JSON
 * and CSV and their lines of the worlds signature, and the tables of
 * docs/worlds.md.
 *
 * Adding a value: add its line here in its place, fill it in make_worlds,
 * raise ORRERY_WORLDS_VERSION, rebuild and run the target
 * orrery_record_faces_update.
 *
 * C99 and C++. Each list of values applies a macro X to every entry:
 *
 *   X(name, type, kind, unit, help)
 *
 *   name   the value's name in every language and output (C# and
 *          TypeScript spell it in their own case);
 *   type   double; int; text, a name or a word of at most
 *          ORRERY_WORLDS_TEXT_SIZE - 1 bytes (a NUL-terminated char array
 *          in C); or gases, ORRERY_GAS_COUNT doubles, one per gas in the
 *          order of ORRERY_GASES;
 *   kind   what values it takes: REAL (a number), WHOLE (a count or an
 *          integer), FLAG (0 or 1), TEXT, CLASS (a world class's number,
 *          ORRERY_WORLD_CLASSES), CHANNEL (0 to 255), VERDICT (a verdict's
 *          number, ORRERY_VERDICTS), GAS (a gas's number, ORRERY_GASES),
 *          REASON (a reason's kind, ORRERY_REASON_KINDS), PLANET (a planet's
 *          number from 1, 0 for none) or PRESSURES (the gases' partial
 *          pressures);
 *   unit   its unit in short, "" for a pure number, a flag or a text;
 *   help   one line saying what it holds, naming its unit: the one text
 *          every binding and document shows.
 *
 * The word lists apply W(number, word, help) to each word, in the order of
 * its number from 0.
 *
 * Thread safety: macros only. */
#ifndef ORRERY_WORLDS_FIELDS_H
#define ORRERY_WORLDS_FIELDS_H

/* The layout of the C structs of the worlds: raised by one whenever a value
 * is added, removed, moved or changes its type, so that a binding made for
 * another layout refuses to run (orrery_worlds_layout). */
#define ORRERY_WORLDS_VERSION 1

/* Room for a name or a word, its terminating NUL included. */
#define ORRERY_WORLDS_TEXT_SIZE 64

/* The gases of the air (and the length of a PRESSURES value). */
#define ORRERY_GAS_COUNT 12

/* clang-format off */
/* A planet's world, one per planet in the system's list order. */
#define ORRERY_WORLD_FIELDS(X)                                                                                      \
    X(name, text, TEXT, "", "The planet's name: the star's name and a letter, b for the first planet, as "         \
      "exoplanets are named (\"Avelo b\").")                                                                        \
    X(world_class, int, CLASS, "", "The world's class for a renderer, a number of ORRERY_WORLD_CLASSES (rocky, "    \
      "desert, ocean, ice, lava, greenhouse, then the gas giants by temperature); no unit.")                         \
    X(colour_r, int, CHANNEL, "", "Red of the suggested colour, sRGB, 0 to 255.")                                  \
    X(colour_g, int, CHANNEL, "", "Green of the suggested colour, sRGB, 0 to 255.")                                \
    X(colour_b, int, CHANNEL, "", "Blue of the suggested colour, sRGB, 0 to 255.")                                 \
    X(equilibrium_temp, double, REAL, "kelvin", "Equilibrium temperature from the star's light and the planet's "  \
      "albedo, kelvin.")                                                                                            \
    X(hill_radius, double, REAL, "km", "Hill radius at periapsis, a(1 - e)(m / 3M)^(1/3), km.")                  \
    X(roche_limit, double, REAL, "km", "Roche limit for a moon of the density its moons have (icy or rocky), km " \
      "from the planet's centre.")                                                                                  \
    X(moon_count, int, WHOLE, "", "Number of moons.")

/* A planet's rings; present is 0 for a planet without rings, and every
 * other value is then 0. */
#define ORRERY_RINGS_FIELDS(X)                                                                                      \
    X(present, int, FLAG, "", "1 when the planet has rings, else 0 (and every other value of its rings is 0).")    \
    X(icy, int, FLAG, "", "1 for rings of bright water ice, 0 for dark dust.")                                     \
    X(inner, double, REAL, "km", "Inner edge of the rings, km from the planet's centre.")                          \
    X(outer, double, REAL, "km", "Outer edge of the rings, km from the planet's centre, inside the Roche limit "   \
      "of the rings' particles.")                                                                                   \
    X(mass, double, REAL, "solar masses", "Mass of the rings, solar masses.")

/* One moon, by distance from its planet; its orbit is about the planet,
 * inclined to the planet's equator. */
#define ORRERY_MOON_FIELDS(X)                                                                                       \
    X(name, text, TEXT, "", "The moon's name: its planet's name and a Roman numeral (\"Avelo b I\").")            \
    X(mass, double, REAL, "solar masses", "Mass, solar masses.")                                                   \
    X(radius, double, REAL, "km", "Radius, km.")                                                                   \
    X(density, double, REAL, "g/cm3", "Mean density, g/cm3.")                                                      \
    X(distance, double, REAL, "km", "Semi-major axis of the moon's orbit, km from the planet's centre.")           \
    X(eccentricity, double, REAL, "", "Eccentricity of the moon's orbit, dimensionless, 0 to 1.")                  \
    X(inclination, double, REAL, "degrees", "Inclination of the moon's orbit to the planet's equator, degrees.")   \
    X(period, double, REAL, "days", "Orbital period about the planet, days.")                                      \
    X(despin_time, double, REAL, "years", "Time the planet's tides take to stop the moon's spin, years.")          \
    X(equilibrium_temp, double, REAL, "kelvin", "Equilibrium temperature by the star's light alone, kelvin.")      \
    X(icy, int, FLAG, "", "1 for a moon of ice and rock, 0 for rock.")                                             \
    X(tidally_locked, int, FLAG, "", "1 when the moon's despin time is shorter than the system's age: it keeps "   \
      "one face to its planet; else 0.")                                                                            \
    X(impact, int, FLAG, "", "1 for the moon of a giant impact, 0 for a moon formed in the planet's disc.")

/* A planet's air. A gas giant, and a rocky planet without air, has the
 * verdict 0 (no air), the mixture "" and no partial pressure above 0. */
#define ORRERY_AIR_FIELDS(X)                                                                                        \
    X(mixture, text, TEXT, "", "The published mixture the air starts from: solar, venus, earth, archean, mars or " \
      "titan; empty when there is no air.")                                                                         \
    X(verdict, int, VERDICT, "", "What the air is to a person at rest, a number of ORRERY_VERDICTS (no air, "      \
      "breathable, unbreathable, toxic); no unit.")                                                                 \
    X(partial_pressure, gases, PRESSURES, "millibars", "Partial pressure of each gas of ORRERY_GASES, millibars; " \
      "added in order from 0.0 they give the planet's surface pressure exactly.")                                   \
    X(reason_count, int, WHOLE, "", "Number of reasons the verdict is not breathable; 0 when breathable or "      \
      "without air.")

/* One reason of the air's verdict: a limit of breath the air passes. In
 * order: gases above their limits of harm (O2, N2, CO2, NH3, CO, SO2), then
 * the total pressure below the Armstrong limit, then too little oxygen. */
#define ORRERY_REASON_FIELDS(X)                                                                                     \
    X(kind, int, REASON, "", "Which limit is passed, a number of ORRERY_REASON_KINDS; no unit.")                   \
    X(gas, int, GAS, "", "The gas, a number of ORRERY_GASES (O2, unused, for the total pressure).")                \
    X(value, double, REAL, "millibars", "The gas's partial pressure, or the total pressure, millibars.")            \
    X(limit, double, REAL, "millibars", "The limit it passes, millibars.")                                          \
    X(text, text, TEXT, "", "The reason as a person reads it, numbers to three significant digits: "              \
      "\"CO2 21 mb > 5.07 mb\".")

/* A belt of small bodies about the star, by distance from the star. */
#define ORRERY_BELT_FIELDS(X)                                                                                       \
    X(outer, int, FLAG, "", "0 for an asteroid belt between two planets, 1 for the belt beyond the last planet.")  \
    X(inner_edge, double, REAL, "AU", "Inner edge, AU from the star.")                                             \
    X(outer_edge, double, REAL, "AU", "Outer edge, AU from the star.")                                             \
    X(mass, double, REAL, "solar masses", "Mass of the belt, solar masses.")                                       \
    X(inner_planet, int, PLANET, "", "The planet inside the belt, numbered from 1 in list order.")                 \
    X(outer_planet, int, PLANET, "", "The planet outside the belt, from 1; 0 for the outer belt.")

/* The words. */
#define ORRERY_WORLD_CLASSES(W)                                                                                     \
    W(0, "rocky", "Bare rock, airless or nearly so.")                                                               \
    W(1, "desert", "Air, but little or no water.")                                                                  \
    W(2, "ocean", "Water over more than half the surface.")                                                         \
    W(3, "ice", "Ice over at least half the surface.")                                                              \
    W(4, "lava", "A surface hotter than rock's solidus.")                                                           \
    W(5, "greenhouse", "A runaway greenhouse under thick cloud.")                                                   \
    W(6, "ammonia_giant", "A gas giant with ammonia clouds, below 150 K (Sudarsky class I).")                       \
    W(7, "water_giant", "A gas giant with water clouds, 150 K to 300 K (class II).")                                \
    W(8, "cloudless_giant", "A gas giant without clouds, 300 K to 850 K (class III).")                              \
    W(9, "alkali_giant", "A gas giant with alkali metals, 850 K to 1500 K (class IV).")                             \
    W(10, "silicate_giant", "A gas giant with silicate clouds, 1500 K and hotter (class V).")

#define ORRERY_GASES(W)                                                                                             \
    W(0, "N2", "Nitrogen.")                                                                                         \
    W(1, "O2", "Oxygen.")                                                                                           \
    W(2, "CO2", "Carbon dioxide.")                                                                                  \
    W(3, "H2O", "Water vapour.")                                                                                    \
    W(4, "CH4", "Methane.")                                                                                         \
    W(5, "NH3", "Ammonia.")                                                                                         \
    W(6, "Ar", "Argon.")                                                                                            \
    W(7, "He", "Helium.")                                                                                           \
    W(8, "H2", "Hydrogen.")                                                                                         \
    W(9, "Ne", "Neon.")                                                                                             \
    W(10, "CO", "Carbon monoxide.")                                                                                 \
    W(11, "SO2", "Sulphur dioxide.")

#define ORRERY_VERDICTS(W)                                                                                          \
    W(0, "no air", "No atmosphere to speak of (gas giants too).")                                                   \
    W(1, "breathable", "Within every limit.")                                                                       \
    W(2, "unbreathable", "Too thin, or too little oxygen: not poisonous, but not enough.")                         \
    W(3, "toxic", "A gas above its limit of harm.")

#define ORRERY_REASON_KINDS(W)                                                                                      \
    W(0, "gas_above", "The gas's partial pressure is above the limit: toxic.")                                      \
    W(1, "pressure_below", "The surface pressure is below the limit (the Armstrong limit): unbreathable.")          \
    W(2, "gas_below", "The gas's partial pressure is below the limit: unbreathable.")
/* clang-format on */

#endif /* ORRERY_WORLDS_FIELDS_H */
