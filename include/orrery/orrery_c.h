/* Orrery for C and for every language that calls C (C#, Rust, Python's
 * ctypes, game engines). C99. No function throws or aborts: failures are
 * return values.
 *
 *   orrery_system *s = orrery_system_new(42);
 *   if (s) {
 *       char buf[65536];
 *       orrery_system_report(s, buf, sizeof buf);
 *       fputs(buf, stdout);
 *       orrery_system_free(s);
 *   }
 *
 * Units are the model's: distances in AU, masses in solar masses, radii in
 * km, velocities in cm/s, acceleration in cm/s2, gravity in Earth gravities,
 * pressure in millibars, temperatures in kelvin, year in days, day in hours,
 * the star's lifetime and age in years. A gas giant's surface values hold
 * ORRERY_HUGE_VALUE.
 *
 * Thread safety: a system is immutable once made; any number of threads may
 * read one at once. orrery_system_new may be called from any thread, and so
 * may the readers of text and the helpers, which share nothing.
 */
#ifndef ORRERY_ORRERY_C_H
#define ORRERY_ORRERY_C_H

#include <stddef.h>
#include <stdint.h>

#include <orrery/parameters.h>
#include <orrery/record_fields.h>
#include <orrery/worlds_fields.h>

/* Exported from the shared library, which hides everything else. On
 * Windows: exported while orrery.dll is built, imported by code that uses
 * it, and unmarked for code that links the static library, which defines
 * ORRERY_STATIC (the CMake target orrery::orrery does so for its users). */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(ORRERY_STATIC)
#define ORRERY_C_API
#elif defined(ORRERY_BUILDING_SHARED)
#define ORRERY_C_API __declspec(dllexport)
#else
#define ORRERY_C_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define ORRERY_C_API __attribute__((visibility("default")))
#else
#define ORRERY_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a gas giant's surface values as not applicable; test a value with
 * orrery_is_not_applicable. */
#define ORRERY_HUGE_VALUE 9.9999e37

/* Earth masses in one solar mass, as the model and its report count them:
 * a planet's mass * ORRERY_EARTH_MASSES_PER_SOLAR_MASS is its mass in Earth
 * masses. */
#define ORRERY_EARTH_MASSES_PER_SOLAR_MASS 332775.64

/* One generated system; opaque. */
typedef struct orrery_system orrery_system;

/* The central star: its values in the order, types and units that
 * orrery/record_fields.h lists them (docs/record.md has them as a table). */
#define ORRERY_C_RECORD_MEMBER(name, type, kind, unit, surface_only, help) type name;
typedef struct orrery_star {
    ORRERY_STAR_FIELDS(ORRERY_C_RECORD_MEMBER)
} orrery_star;

/* One planet: every field of the planet record, same names, order and
 * types (orrery/record_fields.h; docs/record.md). Flags are ints holding 0
 * or 1. The bare runaway_greenhouse flag is also 1 on many airless planets,
 * where it means nothing: ask orrery_planet_has_runaway_greenhouse. */
typedef struct orrery_planet {
    ORRERY_PLANET_FIELDS(ORRERY_C_RECORD_MEMBER)
} orrery_planet;
#undef ORRERY_C_RECORD_MEMBER

/* The layout of the records this library copies out: stores
 * sizeof(orrery_star) and sizeof(orrery_planet) as it was built with them
 * into the pointers that are not NULL, and returns the ORRERY_RECORD_VERSION
 * it was built with. A program, or a binding in another language, that was
 * made with another header checks these before it copies a record:
 *
 *   size_t star_size, planet_size;
 *   if (orrery_record_layout(&star_size, &planet_size) != ORRERY_RECORD_VERSION
 *       || star_size != sizeof(orrery_star) || planet_size != sizeof(orrery_planet))
 *       ... refuse: this library's record is not the one compiled in ...
 */
ORRERY_C_API int orrery_record_layout(size_t *star_size, size_t *planet_size);

/* The system the model grows from seed (the same seed gives the same system
 * everywhere). NULL when memory runs out. Free it with orrery_system_free. */
ORRERY_C_API orrery_system *orrery_system_new(uint32_t seed);

/* The model's parameters (orrery/parameters.h lists them, with their units,
 * ranges and the model's own values; docs/parameters.md has them as a
 * table). Every double is the parameter of the same name; the flag is 0 or
 * 1. Fill one with orrery_parameters_defaults, change what you want, and
 * pass sizeof the struct with it, so that a caller built against another
 * layout is refused instead of misread:
 *
 *   orrery_parameters p;
 *   char why[300];
 *   orrery_system *s;
 *   orrery_parameters_defaults(&p, sizeof p);
 *   p.dust_density = 0.004;
 *   if (orrery_system_new_with_parameters(42, &p, sizeof p, &s, why, sizeof why) != 0)
 *       fprintf(stderr, "%s\n", why);
 *
 * Every function below that takes one returns non-zero, with the reason in
 * error (written like snprintf, as the readers of seeds write theirs), for
 * a null pointer or a size other than sizeof(orrery_parameters) as this
 * library was built. */
#define ORRERY_C_PARAMETER_MEMBER(name, unit, lowest, highest, model_value, help) double name;
typedef struct orrery_parameters {
    ORRERY_PARAMETER_LIST(ORRERY_C_PARAMETER_MEMBER)
    int allow_star_mass_outside_model;
} orrery_parameters;
#undef ORRERY_C_PARAMETER_MEMBER

/* The layout of orrery_parameters as this library was built: stores its
 * sizeof into *size (when not NULL) and returns ORRERY_PARAMETERS_VERSION. */
ORRERY_C_API int orrery_parameters_layout(size_t *size);

/* Fills *out with the model's own values, which give the systems that
 * orrery_system_new gives. 0 on success. */
ORRERY_C_API int orrery_parameters_defaults(orrery_parameters *out, size_t out_size);

/* 0 when the parameters may be generated with; otherwise non-zero, and the
 * reason, naming the parameter and its valid range, in error. */
ORRERY_C_API int orrery_parameters_check(const orrery_parameters *p, size_t size, char *error, size_t error_size);

/* Sets one parameter from "NAME=VALUE" (for the flag, true or false), as
 * orrery-lab's --param takes it; *p is untouched on failure. The range is
 * checked by orrery_parameters_check, once every value is set. */
ORRERY_C_API int orrery_parameters_set(orrery_parameters *p, size_t size, const char *assignment, char *error,
                                       size_t error_size);

/* The parameter file (JSON; docs/parameters.md): read from length bytes of
 * text into *p (keys left out keep the model's values; *p untouched on
 * failure, the reason naming the line and column), and written into buf
 * like orrery_system_json (0 for a null p or a wrong size). */
ORRERY_C_API int orrery_parameters_from_json(const char *text, size_t length, orrery_parameters *p, size_t size,
                                             char *error, size_t error_size);
ORRERY_C_API size_t orrery_parameters_json(const orrery_parameters *p, size_t size, char *buf, size_t buf_size);

/* The system the model grows from seed with these parameters, as a new
 * system in *out to free with orrery_system_free; the same seed and
 * parameters give the same system everywhere. Non-zero, *out untouched, for
 * parameters that orrery_parameters_check refuses (with its reason) or when
 * memory runs out. */
ORRERY_C_API int orrery_system_new_with_parameters(uint32_t seed, const orrery_parameters *p, size_t size,
                                                   orrery_system **out, char *error, size_t error_size);

/* The seed the system was made from; 0 for a null s. */
ORRERY_C_API uint32_t orrery_system_seed(const orrery_system *s);

/* The number of planets; 0 for a null s. */
ORRERY_C_API size_t orrery_system_planet_count(const orrery_system *s);

/* Copies the star into *out. 0 on success; non-zero, *out untouched, for a
 * null s or out. */
ORRERY_C_API int orrery_system_star(const orrery_system *s, orrery_star *out);

/* Copies planet number index (from 0, in the report's order) into *out. 0 on
 * success; non-zero, *out untouched, for a null s or out or an index at or
 * beyond the planet count. */
ORRERY_C_API int orrery_system_planet(const orrery_system *s, size_t index, orrery_planet *out);

/* The same two copies, told the size of the caller's struct: they refuse
 * (non-zero, *out untouched) when out_size is not the size of this
 * library's record, so that a caller built against another layout can
 * never have its struct overrun or half filled. Pass sizeof *out. */
ORRERY_C_API int orrery_system_star_sized(const orrery_system *s, orrery_star *out, size_t out_size);
ORRERY_C_API int orrery_system_planet_sized(const orrery_system *s, size_t index, orrery_planet *out,
                                            size_t out_size);

/* The report, exactly the text of "New.System", like snprintf: writes at
 * most size - 1 bytes and a terminating NUL into buf (nothing when size is
 * 0; buf may then be NULL) and returns the report's whole length, so that a
 * return >= size means the text was cut short. Returns 0 for a null s or
 * when memory runs out; a report is never empty. */
ORRERY_C_API size_t orrery_system_report(const orrery_system *s, char *buf, size_t size);

/* The system as one line of JSON (no newline), as orrery-lab batch writes
 * it; the same conventions as orrery_system_report. */
ORRERY_C_API size_t orrery_system_json(const orrery_system *s, char *buf, size_t size);

/* Frees a system; NULL is fine. */
ORRERY_C_API void orrery_system_free(orrery_system *s);

/* The library's version, e.g. "5.0.0". */
ORRERY_C_API const char *orrery_version(void);

/* Whether the planet has a runaway greenhouse that means something, as the
 * report marks it: a rocky planet with an atmosphere whose flag is set.
 * The bare runaway_greenhouse field is 1 on airless planets too (seed 42's
 * planets 1 and 2, for instance), where the report says nothing of it.
 * 0 for a null p. */
ORRERY_C_API int orrery_planet_has_runaway_greenhouse(const orrery_planet *p);

/* "rocky" or "gas giant", as the JSON and CSV write the planet's kind; a
 * static string. NULL for a null p. */
ORRERY_C_API const char *orrery_planet_kind(const orrery_planet *p);

/* The Earth Similarity Index of the planet, from 0 (nothing alike) to 1
 * (the Earth itself), of its radius, density, escape velocity and surface
 * temperature, as the census ranks planets by it. NaN for a gas giant, for
 * a value the model could not compute, and for a null p. */
ORRERY_C_API double orrery_planet_esi(const orrery_planet *p);

/* Whether value is the ORRERY_HUGE_VALUE marker of a value that does not
 * apply (a gas giant's surface gravity, pressure, boiling point,
 * hydrosphere, volatile inventory and surface temperature): 1 or 0. */
ORRERY_C_API int orrery_is_not_applicable(double value);

/* A planet's orbit placed in space (orrery/orbit_in_space.h, docs/worlds.md
 * "Orbits in space"): the model's distance (AU), eccentricity and year
 * (days), and the angles drawn for it, in radians. */
typedef struct orrery_orbit {
    double semi_major_axis;
    double eccentricity;
    double period_days;
    double inclination;
    double ascending_node;
    double argument_of_periapsis;
    double mean_anomaly_at_epoch;
} orrery_orbit;

/* Position (AU, the star at the origin) and velocity (AU per day) in the
 * system's frame: x and y in the reference plane, z toward its pole. */
typedef struct orrery_state {
    double x, y, z;
    double vx, vy, vz;
} orrery_state;

/* The orbit of planet number index (from 0, in the report's order) into
 * *out. 0 on success; non-zero, *out untouched, for a null s or out or an
 * index at or beyond the planet count. */
ORRERY_C_API int orrery_system_orbit(const orrery_system *s, size_t index, orrery_orbit *out);

/* The planet's position and velocity at each of count times (days from the
 * epoch) into out[0..count-1], the same bits as the C++ state_at. NaN
 * throughout for an orbit that cannot be followed or a time that is not
 * finite. 0 on success; non-zero, out untouched, for a null orbit, or null
 * t_days or out with count above 0. */
ORRERY_C_API int orrery_orbit_states(const orrery_orbit *orbit, const double *t_days, size_t count,
                                     orrery_state *out);

/* Reading a user's text. Each returns 0 on success, having stored the
 * result; otherwise non-zero, the results untouched, with the reason (the
 * library's message, quoting the text) written into error like snprintf: at most
 * error_size - 1 bytes and a NUL, nothing when error is NULL or error_size
 * is 0. On success error holds the empty string. text is NUL-terminated;
 * a null text or result pointer is a failure too. */

/* A seed in decimal, "0" to "4294967295" (leading zeros allowed; no sign,
 * space or other character). */
ORRERY_C_API int orrery_parse_seed(const char *text, uint32_t *seed, char *error, size_t error_size);

/* A range of seeds "A..B" with A <= B, both included, or one seed "A" for
 * A..A. */
ORRERY_C_API int orrery_parse_seed_range(const char *text, uint32_t *first, uint32_t *last, char *error,
                                         size_t error_size);

/* The seed orrery takes in the second "YYYY-MM-DD HH:MM:SS" of UTC (a 'T'
 * may stand for the space; years 0000 to 9999): the moment's seconds since
 * 1970-01-01 00:00:00, their low 32 bits. A date or time that does not
 * exist is a failure. */
ORRERY_C_API int orrery_seed_from_utc(const char *text, uint32_t *seed, char *error, size_t error_size);

/* Systems read back from their JSON (the save file a game keeps, the
 * catalogue a researcher shares): to_json's object, orrery-lab batch's JSON
 * lines, a JSON array of systems, and the versioned save form that
 * orrery_system_saved_json writes (docs/save-format.md). Each value comes
 * back bit for bit. Each returns 0 on success; otherwise non-zero, *out
 * untouched, with the reason (it names the field and the line, column and
 * byte offset) written into error as the readers of seeds write theirs.
 * text need not be NUL-terminated: length bytes are read, NUL bytes among
 * them being a fault. A null text with length 0 is the empty text. */

/* One system, as a new system to free with orrery_system_free. */
ORRERY_C_API int orrery_system_from_json(const char *text, size_t length, orrery_system **out, char *error,
                                         size_t error_size);

/* A list of systems, in the order of the text; opaque. */
typedef struct orrery_system_list orrery_system_list;

/* Every system of the text, as a new list to free with
 * orrery_system_list_free; an empty or white text is an empty list. */
ORRERY_C_API int orrery_systems_from_json(const char *text, size_t length, orrery_system_list **out,
                                          char *error, size_t error_size);

/* The number of systems in a list; 0 for a null list. */
ORRERY_C_API size_t orrery_system_list_count(const orrery_system_list *list);

/* System number index (from 0) of a list, owned by the list and valid until
 * it is freed; NULL for a null list or an index at or beyond the count. */
ORRERY_C_API const orrery_system *orrery_system_list_at(const orrery_system_list *list, size_t index);

/* A copy of a system (of a list's, say) to keep after the list is freed:
 * a new system to free with orrery_system_free; NULL for a null s or when
 * memory runs out. */
ORRERY_C_API orrery_system *orrery_system_copy(const orrery_system *s);

/* Frees a list and its systems; NULL is fine. */
ORRERY_C_API void orrery_system_list_free(orrery_system_list *list);

/* The save form of a list's systems, one line of JSON with a newline; the
 * same conventions as orrery_system_report (0 for a null list). */
ORRERY_C_API size_t orrery_system_list_saved_json(const orrery_system_list *list, char *buf, size_t size);

/* The system's save form, one line of JSON with a newline, naming its format
 * and version and the library's version; the same conventions as
 * orrery_system_report. */
ORRERY_C_API size_t orrery_system_saved_json(const orrery_system *s, char *buf, size_t size);

/* Worlds (orrery/worlds.h, docs/worlds.md): for each planet a class and a
 * suggested colour, its rings, its moons and its air with the verdict for a
 * person; for the system its star's name and its belts. The structs hold
 * the values that orrery/worlds_fields.h lists, in its order, types and
 * units; a text is a NUL-terminated char array. Worlds are computed from a
 * finished system and never change it; the same system gives the same
 * worlds, to the bit, everywhere. */
#define ORRERY_C_WORLDS_MEMBER_double(name) double name;
#define ORRERY_C_WORLDS_MEMBER_int(name) int name;
#define ORRERY_C_WORLDS_MEMBER_text(name) char name[ORRERY_WORLDS_TEXT_SIZE];
#define ORRERY_C_WORLDS_MEMBER_gases(name) double name[ORRERY_GAS_COUNT];
#define ORRERY_C_WORLDS_MEMBER(name, type, kind, unit, help) ORRERY_C_WORLDS_MEMBER_##type(name)
typedef struct orrery_world {
    ORRERY_WORLD_FIELDS(ORRERY_C_WORLDS_MEMBER)
} orrery_world;
typedef struct orrery_rings {
    ORRERY_RINGS_FIELDS(ORRERY_C_WORLDS_MEMBER)
} orrery_rings;
typedef struct orrery_moon {
    ORRERY_MOON_FIELDS(ORRERY_C_WORLDS_MEMBER)
} orrery_moon;
typedef struct orrery_air {
    ORRERY_AIR_FIELDS(ORRERY_C_WORLDS_MEMBER)
} orrery_air;
typedef struct orrery_air_reason {
    ORRERY_REASON_FIELDS(ORRERY_C_WORLDS_MEMBER)
} orrery_air_reason;
typedef struct orrery_belt {
    ORRERY_BELT_FIELDS(ORRERY_C_WORLDS_MEMBER)
} orrery_belt;
#undef ORRERY_C_WORLDS_MEMBER
#undef ORRERY_C_WORLDS_MEMBER_double
#undef ORRERY_C_WORLDS_MEMBER_int
#undef ORRERY_C_WORLDS_MEMBER_text
#undef ORRERY_C_WORLDS_MEMBER_gases

/* The layout of the worlds' structs as this library was built: stores the
 * sizeof of each into the pointers that are not NULL and returns the
 * ORRERY_WORLDS_VERSION it was built with, as orrery_record_layout does for
 * the record. Every copy below is told the size of the caller's struct and
 * refuses (non-zero, *out untouched) any other. */
ORRERY_C_API int orrery_worlds_layout(size_t *world_size, size_t *rings_size, size_t *moon_size, size_t *air_size,
                                      size_t *reason_size, size_t *belt_size);

/* A system's worlds; opaque, immutable once made. */
typedef struct orrery_worlds orrery_worlds;

/* The worlds of a system, as new worlds to free with orrery_worlds_free.
 * NULL for a null s or when memory runs out. */
ORRERY_C_API orrery_worlds *orrery_worlds_new(const orrery_system *s);

/* The worlds of a system kept as its record: its seed, its star and its
 * planet_count planets in list order (what orrery_system_star and
 * orrery_system_planet copy out), the same worlds as the system's.
 * star_size and planet_size are sizeof the caller's orrery_star and
 * orrery_planet. NULL for a null star, a null planets with planet_count
 * above 0, a size other than this library's, or when memory runs out. */
ORRERY_C_API orrery_worlds *orrery_worlds_of_record(uint32_t seed, const orrery_star *star, size_t star_size,
                                                    const orrery_planet *planets, size_t planet_count,
                                                    size_t planet_size);

/* Frees worlds; NULL is fine. */
ORRERY_C_API void orrery_worlds_free(orrery_worlds *w);

/* The seed the worlds were made from; 0 for a null w. */
ORRERY_C_API uint32_t orrery_worlds_seed(const orrery_worlds *w);

/* The star's name, like orrery_system_report: at most size - 1 bytes and a
 * NUL into buf, returning the name's whole length; 0 for a null w. */
ORRERY_C_API size_t orrery_worlds_star_name(const orrery_worlds *w, char *buf, size_t size);

/* The number of planets (each has a world), and of belts; 0 for a null w. */
ORRERY_C_API size_t orrery_worlds_planet_count(const orrery_worlds *w);
ORRERY_C_API size_t orrery_worlds_belt_count(const orrery_worlds *w);

/* Copies of the worlds' parts into *out, out_size being sizeof *out: the
 * world of planet number planet (from 0, in list order), its rings, its
 * moon number moon (from 0, by distance from the planet; the world's
 * moon_count says how many), its air, its air's reason number reason (from
 * 0; the air's reason_count), and belt number belt (from 0, by distance
 * from the star). 0 on success; non-zero, *out untouched, for a null w or
 * out, a number at or beyond its count, or another size. */
ORRERY_C_API int orrery_worlds_world(const orrery_worlds *w, size_t planet, orrery_world *out, size_t out_size);
ORRERY_C_API int orrery_worlds_rings(const orrery_worlds *w, size_t planet, orrery_rings *out, size_t out_size);
ORRERY_C_API int orrery_worlds_moon(const orrery_worlds *w, size_t planet, size_t moon, orrery_moon *out,
                                    size_t out_size);
ORRERY_C_API int orrery_worlds_air(const orrery_worlds *w, size_t planet, orrery_air *out, size_t out_size);
ORRERY_C_API int orrery_worlds_reason(const orrery_worlds *w, size_t planet, size_t reason, orrery_air_reason *out,
                                      size_t out_size);
ORRERY_C_API int orrery_worlds_belt(const orrery_worlds *w, size_t belt, orrery_belt *out, size_t out_size);

/* The worlds as one line of JSON (no newline), as orrery-lab show --format
 * worlds writes it indented; the same conventions as orrery_system_report. */
ORRERY_C_API size_t orrery_worlds_json(const orrery_worlds *w, char *buf, size_t size);

/* The words of a world class, a gas, a verdict and a reason's kind by their
 * numbers (orrery/worlds_fields.h lists them): static strings, NULL for a
 * number outside the list. */
ORRERY_C_API const char *orrery_world_class_name(int world_class);
ORRERY_C_API const char *orrery_gas_formula(int gas);
ORRERY_C_API const char *orrery_verdict_name(int verdict);
ORRERY_C_API const char *orrery_reason_kind_name(int kind);

#ifdef __cplusplus
}
#endif

#endif /* ORRERY_ORRERY_C_H */
