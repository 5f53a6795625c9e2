/* The worlds through the C interface, from C99: every value of seeds
 * 1..1000's worlds, read through the structs, signs to the C++ library's
 * reference "worlds 1..1000" (tests/golden/bench-signatures.txt); the
 * worlds of a kept record are the system's; the words are the library's;
 * and every misuse is refused with *out untouched.
 *
 *   orrery_worlds_c_test GOLDEN_DIR */
#include <orrery/orrery_c.h>

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts every failed check across the whole run; main turns any nonzero count into exit status 1. */
static int failures = 0;

/* Reports and counts a failed condition but never aborts, so one run lists every failing check.
   The do/while(0) makes it a single statement, which matters where it follows an unbraced if. */
#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                        \
        }                                                                      \
    } while (0)

/* FNV-1a 64, as <orrery/signature.h> computes it, over text as it is
 * written, so that no system's text need be kept whole. */
static uint64_t hash = 0xcbf29ce484222325ull;

/* Folds each byte into the running hash: xor, then multiply by the FNV prime. It stops at the
   terminator, so the NUL is never hashed. The unsigned char cast keeps bytes above 127 from
   sign-extending into the xor. */
static void add(const char* text) {
    for (; *text; ++text) {
        hash ^= (unsigned char)*text;
        hash *= 0x100000001b3ull;
    }
}

/* Hashes the decimal text with a leading space, e.g. 42 becomes " 42" and -1 becomes " -1". 24
   bytes hold INT_MIN with its space. */
static void add_int(int value) {
    char buf[24];
    snprintf(buf, sizeof buf, " %d", value);
    add(buf);
}

/* Hashes the double's bit pattern as 16 zero-padded hex digits, e.g. 1.0 gives "
   3ff0000000000000". Values therefore match only bit for bit: -0.0 and 0.0 differ, and a NaN
   counts by its exact bits. */
static void add_double(double value) {
    unsigned long long bits;
    char buf[24];
    memcpy(&bits, &value, sizeof bits);
    snprintf(buf, sizeof buf, " %016llx", bits);
    add(buf);
}

/* Text fields get a separating space like numbers, then their raw characters. */
static void add_text(const char* text) {
    add(" ");
    add(text);
}

/* Each value in the order of its list, as the worlds signature writes it. */
#define ADD_double(v, name) add_double((v).name);
/* The field-list macros call the given callback with (name, type, kind, unit, help). Pasting type
   onto ADD_ picks add_double, add_int or add_text, applied to a variable of the fixed name (world,
   rings, moon or belt) that must be in scope where the list is expanded. */
#define ADD_int(v, name) add_int((v).name);
#define ADD_text(v, name) add_text((v).name);
#define ADD_WORLD(name, type, kind, unit, help) ADD_##type(world, name)
#define ADD_RINGS(name, type, kind, unit, help) ADD_##type(rings, name)
#define ADD_MOON(name, type, kind, unit, help) ADD_##type(moon, name)
#define ADD_BELT(name, type, kind, unit, help) ADD_##type(belt, name)

/* The worlds' text of the C++ worlds signature, from the C structs alone. */
static void add_worlds(const orrery_worlds* w) {
    /* The name must fit, since the check below requires the returned length to be below the buffer
       size; an equal or larger return means it was cut. */
    char star_name[ORRERY_WORLDS_TEXT_SIZE], line[64];
    size_t p, m, r, b, g;
    CHECK(orrery_worlds_star_name(w, star_name, sizeof star_name) < sizeof star_name);
    /* The header line is "worlds <seed> <star name>" followed by a newline. */
    snprintf(line, sizeof line, "worlds %lu", (unsigned long)orrery_worlds_seed(w));
    add(line);
    add_text(star_name);
    add("\n");
    /* For each planet, in order: a world line, a rings line, one line per moon, an air line, then
       one line per reason. */
    for (p = 0; p < orrery_worlds_planet_count(w); ++p) {
        orrery_world world;
        orrery_rings rings;
        orrery_air air;
        double sum = 0.0;
        /* Every copy passes the caller's struct size so the library can check it against its own
           layout; 0 means the copy was made. */
        CHECK(orrery_worlds_world(w, p, &world, sizeof world) == 0);
        CHECK(orrery_worlds_rings(w, p, &rings, sizeof rings) == 0);
        CHECK(orrery_worlds_air(w, p, &air, sizeof air) == 0);
        add("world");
        /* The signature writes the name, the class and the colour, then the
         * doubles; the count of moons it shows by their lines. */
        add_text(world.name);
        add_int(world.world_class);
        add_int(world.colour_r);
        add_int(world.colour_g);
        add_int(world.colour_b);
        add_double(world.equilibrium_temp);
        add_double(world.hill_radius);
        add_double(world.roche_limit);
        add("\nrings");
        ORRERY_RINGS_FIELDS(ADD_RINGS)
        add("\n");
        /* Moon indexes run from 0 to moon_count - 1, as reported in the world struct. */
        for (m = 0; m < (size_t)world.moon_count; ++m) {
            orrery_moon moon;
            CHECK(orrery_worlds_moon(w, p, m, &moon, sizeof moon) == 0);
            add("moon");
            ORRERY_MOON_FIELDS(ADD_MOON)
            add("\n");
        }
        /* Here m equals moon_count, so one past the last moon must be refused, even with a NULL
           out pointer. */
        CHECK(orrery_worlds_moon(w, p, m, NULL, sizeof(orrery_moon)) != 0);
        /* The mixture follows "air " directly, not through add_text, so only one space precedes
           it. */
        add("air ");
        add(air.mixture);
        add_int(air.verdict);
        /* All ORRERY_GAS_COUNT pressures are hashed, and their sum feeds the no-air check below. */
        for (g = 0; g < ORRERY_GAS_COUNT; ++g) {
            add_double(air.partial_pressure[g]);
            sum += air.partial_pressure[g];
        }
        add("\n");
        /* Reasons are fetched by index up to the reason_count that the air struct reports. */
        for (r = 0; r < (size_t)air.reason_count; ++r) {
            orrery_air_reason reason;
            CHECK(orrery_worlds_reason(w, p, r, &reason, sizeof reason) == 0);
            add("reason");
            add_int(reason.kind);
            add_int(reason.gas);
            add_double(reason.value);
            add_double(reason.limit);
            add("\n");
            /* Its words name its gas, or the pressure. */
            CHECK(strstr(reason.text, reason.kind == 1 ? "pressure" : orrery_gas_formula(reason.gas)) == reason.text);
        }
        /* Without air, no gas and no reason. */
        if (air.verdict == 0) CHECK(sum == 0.0 && air.reason_count == 0 && air.mixture[0] == '\0');
        /* Breathable exactly when no limit is passed. */
        CHECK((air.verdict == 1) == (air.mixture[0] != '\0' && air.reason_count == 0));
    }
    /* Belts follow all planets, so their lines close each system's text. */
    for (b = 0; b < orrery_worlds_belt_count(w); ++b) {
        orrery_belt belt;
        CHECK(orrery_worlds_belt(w, b, &belt, sizeof belt) == 0);
        add("belt");
        ORRERY_BELT_FIELDS(ADD_BELT)
        add("\n");
    }
}

/* "worlds 1..1000 HEX" of the references. */
static int reference(const char* golden_dir, const char* name, char* hex) {
    /* Scans the golden file line by line for one starting with name followed by a space, and
       copies the 16 characters after that space into hex. hex needs 17 bytes. Returns 0 if the
       file cannot be opened or no line matches. */
    char path[1024], line[256];
    size_t n = strlen(name);
    FILE* f;
    snprintf(path, sizeof path, "%s/bench-signatures.txt", golden_dir);
    f = fopen(path, "r");
    if (!f) return 0;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, name, n) == 0 && line[n] == ' ') {
            memcpy(hex, line + n + 1, 16);
            hex[16] = '\0';
            fclose(f);
            return 1;
        }
    fclose(f);
    return 0;
}

/* One global hash runs over seeds 1 to 1000 in ascending order, so both the seed order and the
   text layout in add_worlds must stay as the reference expects. */
static void check_signature(const char* golden_dir) {
    char expected[17], got[17];
    uint32_t seed;
    CHECK(reference(golden_dir, "worlds 1..1000", expected));
    for (seed = 1; seed <= 1000; ++seed) {
        /* A failed system reaches orrery_worlds_new as NULL, which yields NULL worlds, so the
           check below catches it. */
        orrery_system* s = orrery_system_new(seed);
        orrery_worlds* w = orrery_worlds_new(s);
        CHECK(w != NULL && orrery_worlds_seed(w) == seed);
        if (w) add_worlds(w);
        orrery_worlds_free(w);
        orrery_system_free(s);
    }
    snprintf(got, sizeof got, "%016llx", (unsigned long long)hash);
    /* Both hex values are printed before the check, so a mismatch shows what C computed. */
    if (strcmp(got, expected) != 0) fprintf(stderr, "worlds 1..1000: %s from C, %s the reference\n", got, expected);
    CHECK(strcmp(got, expected) == 0);
}

/* The worlds of a record kept by a program are the worlds of its system. */
static void check_record(void) {
    /* The seeds include the largest uint32_t value, so the record path is tried at the top of the
       seed range. */
    static const uint32_t seeds[] = {1, 42, 1234, 4294967295u};
    size_t i, p;
    for (i = 0; i < sizeof seeds / sizeof seeds[0]; ++i) {
        orrery_system* s = orrery_system_new(seeds[i]);
        size_t count = orrery_system_planet_count(s);
        orrery_star star;
        /* Allocating at least one element avoids a zero-byte malloc when a system has no planets. */
        orrery_planet* planets = malloc((count ? count : 1) * sizeof *planets);
        orrery_worlds *a = orrery_worlds_new(s), *b;
        char *ja, *jb;
        size_t na, nb;
        CHECK(orrery_system_star(s, &star) == 0);
        for (p = 0; p < count; ++p) CHECK(orrery_system_planet(s, p, &planets[p]) == 0);
        /* Rebuilds worlds from the copied-out star and planets, passing both struct sizes so a
           layout mismatch can be refused. */
        b = orrery_worlds_of_record(seeds[i], &star, sizeof star, planets, count, sizeof *planets);
        CHECK(a && b);
        /* With a NULL buffer the JSON call returns only the needed length, without the terminator.
           The second call, with na + 1 bytes, must return that same length and leave a string that
           can be compared. */
        na = orrery_worlds_json(a, NULL, 0);
        nb = orrery_worlds_json(b, NULL, 0);
        CHECK(na > 0 && na == nb);
        ja = malloc(na + 1);
        jb = malloc(nb + 1);
        CHECK(orrery_worlds_json(a, ja, na + 1) == na && orrery_worlds_json(b, jb, nb + 1) == nb);
        CHECK(strcmp(ja, jb) == 0);
        /* A record of another layout, or none, makes no worlds. */
        CHECK(orrery_worlds_of_record(seeds[i], &star, sizeof star - 1, planets, count, sizeof *planets) == NULL);
        CHECK(orrery_worlds_of_record(seeds[i], &star, sizeof star, planets, count, sizeof *planets + 8) == NULL);
        CHECK(orrery_worlds_of_record(seeds[i], NULL, sizeof star, planets, count, sizeof *planets) == NULL);
        CHECK(orrery_worlds_of_record(seeds[i], &star, sizeof star, NULL, 1, sizeof *planets) == NULL);
        free(ja);
        free(jb);
        free(planets);
        orrery_worlds_free(a);
        orrery_worlds_free(b);
        orrery_system_free(s);
    }
}

/* A record a program made up or damaged, every planet field and every star
 * value in turn at a value outside the model (zero, negative, NaN,
 * infinite, huge, tiny): the worlds are made or refused, never a crash or a
 * hang, and every part made is copied out whole. */
static void check_records_outside_the_model(void) {
    /* One value per inner-loop step; both arrays hold exactly 8 values, matching the w < 8 bound
       below. */
    const double weird_double[] = {0.0, -1.0, 1e300, 1e-300, 5e-324, NAN, INFINITY, -INFINITY};
    static const int weird_int[] = {0, -1, 2, 3, 4, 99, INT_MAX, INT_MIN};
    orrery_system* s = orrery_system_new(42);
    size_t count = orrery_system_planet_count(s), field, w, p, k, made = 0, tried = 0;
    orrery_star star;
    /* copy is scratch space, reset from planets before every try, so only one field differs from
       the system at a time. */
    orrery_planet *planets = malloc(count * sizeof *planets), *copy = malloc(count * sizeof *copy);
    int found = 1;
    /* count > 7 is needed because the planet setter writes copy[4] and copy[7]. */
    CHECK(count > 7 && planets && copy && orrery_system_star(s, &star) == 0);
    for (p = 0; p < count; ++p) CHECK(orrery_system_planet(s, p, &planets[p]) == 0);
        /* Value number `field` of the star's values then the planet's fields,
     * set on planet 5 (rocky) and planet 8 (a giant). */
#define WEIRD_double(w) weird_double[w]
#define WEIRD_int(w) weird_int[w]
/* at counts star values and then planet fields in list order. Only the field whose position equals
   field is set, to the w-th odd value, and found records that such a field exists. */
#define SET_STAR(name, type, kind, unit, surface_only, help) \
    if (at++ == field) st.name = WEIRD_##type(w), found = 1;
#define SET_PLANET(name, type, kind, unit, surface_only, help) \
    if (at++ == field) copy[4].name = copy[7].name = WEIRD_##type(w), found = 1;
    /* found starts at 1 so the first pass runs. Once field passes the last field of both lists,
       nothing matches, the inner loop breaks and the outer loop ends. With S star values and P
       planet fields, tried ends at 8 × (S + P). */
    for (field = 0; found; ++field)
        for (w = 0; w < 8; ++w) {
            orrery_star st = star;
            orrery_worlds* worlds;
            size_t at = 0;
            memcpy(copy, planets, count * sizeof *copy);
            found = 0;
            ORRERY_STAR_FIELDS(SET_STAR)
            ORRERY_PLANET_FIELDS(SET_PLANET)
            if (!found) break;
            ++tried;
            worlds = orrery_worlds_of_record(42, &st, sizeof st, copy, count, sizeof *copy);
            /* Refusing such a record is allowed; only worlds that were made must copy out whole. */
            if (!worlds) continue;
            ++made;
            CHECK(orrery_worlds_planet_count(worlds) == count);
            for (p = 0; p < count; ++p) {
                orrery_world world;
                orrery_air air;
                orrery_rings rings;
                /* A planet whose world copy is refused is skipped. Once a world copies, its rings,
                   air, every moon and every reason must copy too. */
                if (orrery_worlds_world(worlds, p, &world, sizeof world) != 0) continue;
                CHECK(orrery_worlds_rings(worlds, p, &rings, sizeof rings) == 0);
                CHECK(orrery_worlds_air(worlds, p, &air, sizeof air) == 0);
                for (k = 0; k < (size_t)world.moon_count; ++k) {
                    orrery_moon moon;
                    CHECK(orrery_worlds_moon(worlds, p, k, &moon, sizeof moon) == 0);
                }
                for (k = 0; k < (size_t)air.reason_count; ++k) {
                    orrery_air_reason reason;
                    CHECK(orrery_worlds_reason(worlds, p, k, &reason, sizeof reason) == 0);
                }
            }
            orrery_worlds_free(worlds);
        }
#undef SET_STAR
#undef SET_PLANET
#undef WEIRD_double
#undef WEIRD_int
    /* tried > 100 requires at least 13 fields across the two lists (8 tries each). made > 0
       requires that some odd record still makes worlds. */
    CHECK(tried > 100 && made > 0);
    free(planets);
    free(copy);
    orrery_system_free(s);
}

/* The sizes this program was built with are the library's, and a copy into
 * a struct of another size, or past a count, leaves it untouched. */
static void check_layout_and_misuse(void) {
    /* The layout call fills six sizes in the order world, rings, moon, air, reason, belt, and
       returns the layout version. */
    size_t sizes[6];
    orrery_system* s = orrery_system_new(42);
    orrery_worlds* w = orrery_worlds_new(s);
    orrery_world world;
    orrery_rings rings;
    orrery_moon moon;
    orrery_air air;
    orrery_air_reason reason;
    orrery_belt belt;
    size_t planets = orrery_worlds_planet_count(w), belts = orrery_worlds_belt_count(w);
    CHECK(orrery_worlds_layout(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5]) ==
          ORRERY_WORLDS_VERSION);
    CHECK(sizes[0] == sizeof world && sizes[1] == sizeof rings && sizes[2] == sizeof moon);
    CHECK(sizes[3] == sizeof air && sizes[4] == sizeof reason && sizes[5] == sizeof belt);
    /* NULL size pointers must be accepted, and the version still returned. */
    CHECK(orrery_worlds_layout(NULL, NULL, NULL, NULL, NULL, NULL) == ORRERY_WORLDS_VERSION);
    CHECK(planets == orrery_system_planet_count(s) && planets > 0);

    /* A fixed fill pattern, so that any byte a refused call writes shows up in the scan below. */
    memset(&world, 0x5a, sizeof world);
    memset(&moon, 0x5a, sizeof moon);
    memset(&belt, 0x5a, sizeof belt);
    {
        /* Each refusal, then the bytes of the struct it was given. */
        struct {
            int status;
            const void* out;
            size_t size;
        } cases[12];
        size_t n = 0, k, j;
        /* The first three cases are a struct one byte short, a planet index one past the end, and
           NULL worlds. */
        cases[n].status = orrery_worlds_world(w, 0, &world, sizeof world - 1), cases[n].out = &world,
        cases[n++].size = sizeof world;
        cases[n].status = orrery_worlds_world(w, planets, &world, sizeof world), cases[n].out = &world,
        cases[n++].size = sizeof world;
        cases[n].status = orrery_worlds_world(NULL, 0, &world, sizeof world), cases[n].out = &world,
        cases[n++].size = sizeof world;
        /* Moon index 1000 is taken as past any planet's moon list; the third moon case passes a
           struct 8 bytes too large. */
        cases[n].status = orrery_worlds_moon(w, 0, 1000, &moon, sizeof moon), cases[n].out = &moon,
        cases[n++].size = sizeof moon;
        cases[n].status = orrery_worlds_moon(w, planets, 0, &moon, sizeof moon), cases[n].out = &moon,
        cases[n++].size = sizeof moon;
        cases[n].status = orrery_worlds_moon(w, 0, 0, &moon, sizeof moon + 8), cases[n].out = &moon,
        cases[n++].size = sizeof moon;
        cases[n].status = orrery_worlds_belt(w, belts, &belt, sizeof belt), cases[n].out = &belt,
        cases[n++].size = sizeof belt;
        /* A size of 0 must be refused like any other wrong size. */
        cases[n].status = orrery_worlds_belt(w, 0, &belt, 0), cases[n].out = &belt, cases[n++].size = sizeof belt;
        cases[n].status = orrery_worlds_reason(w, 0, 1000, &reason, sizeof reason), cases[n].out = NULL,
        cases[n++].size = 0;
        cases[n].status = orrery_worlds_rings(w, planets, &rings, sizeof rings), cases[n].out = NULL,
        cases[n++].size = 0;
        cases[n].status = orrery_worlds_air(w, 0, NULL, sizeof air), cases[n].out = NULL, cases[n++].size = 0;
        cases[n].status = orrery_worlds_air(w, 0, &air, sizeof air - 1), cases[n].out = NULL, cases[n++].size = 0;
        for (k = 0; k < n; ++k) {
            const unsigned char* bytes = cases[k].out;
            if (cases[k].status == 0) fprintf(stderr, "misuse case %lu was not refused\n", (unsigned long)k);
            CHECK(cases[k].status != 0);
            /* Scans the struct the case was given and stops at the first byte that is not the fill
               pattern, counting one failure per case. */
            for (j = 0; j < cases[k].size; ++j)
                if (bytes[j] != 0x5a) {
                    fprintf(stderr, "misuse case %lu wrote into the caller's struct\n", (unsigned long)k);
                    ++failures;
                    break;
                }
        }
    }
    /* Null worlds are empty, and freeing nothing is fine. */
    CHECK(orrery_worlds_new(NULL) == NULL);
    CHECK(orrery_worlds_planet_count(NULL) == 0 && orrery_worlds_belt_count(NULL) == 0);
    CHECK(orrery_worlds_seed(NULL) == 0 && orrery_worlds_json(NULL, NULL, 0) == 0);
    CHECK(orrery_worlds_star_name(NULL, NULL, 0) == 0);
    orrery_worlds_free(NULL);
    /* A short buffer takes what fits, and the length says it was cut. */
    {
        /* cut holds two characters plus the terminator. */
        char name[ORRERY_WORLDS_TEXT_SIZE], cut[3];
        /* Like snprintf, the call returns the full name length even when the buffer cuts it. With
           a 7-character name, cut gets the first 2 characters and a NUL, and the call still
           returns 7. */
        size_t length = orrery_worlds_star_name(w, name, sizeof name);
        CHECK(length > 2 && orrery_worlds_star_name(w, cut, sizeof cut) == length);
        CHECK(strncmp(cut, name, 2) == 0 && cut[2] == '\0');
        CHECK(orrery_worlds_world(w, 0, &world, sizeof world) == 0);
        /* The first planet's name is the star's name followed by " b". */
        CHECK(strncmp(world.name, name, length) == 0 && strcmp(world.name + length, " b") == 0);
    }
    orrery_worlds_free(w);
    orrery_system_free(s);
}

/* The words by number, NULL outside their lists. */
static void check_words(void) {
    /* Each case pairs a word function with a number and the expected text; a NULL expected means
       the number lies outside that list. */
    static const struct {
        const char* (*word)(int);
        int number;
        const char* expected;
    } cases[] = {
        {orrery_world_class_name, 0, "rocky"},
        {orrery_world_class_name, 2, "ocean"},
        {orrery_world_class_name, 10, "silicate_giant"},
        {orrery_world_class_name, 11, NULL},
        {orrery_world_class_name, -1, NULL},
        {orrery_gas_formula, 0, "N2"},
        {orrery_gas_formula, 2, "CO2"},
        {orrery_gas_formula, ORRERY_GAS_COUNT - 1, "SO2"},
        {orrery_gas_formula, ORRERY_GAS_COUNT, NULL},
        {orrery_verdict_name, 0, "no air"},
        {orrery_verdict_name, 3, "toxic"},
        {orrery_verdict_name, 4, NULL},
        {orrery_reason_kind_name, 1, "pressure_below"},
        {orrery_reason_kind_name, 3, NULL},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const char* got = cases[i].word(cases[i].number);
        /* strcmp runs only when both are non-NULL. Otherwise pointer equality is true only when
           both are NULL. */
        int same = got && cases[i].expected ? strcmp(got, cases[i].expected) == 0 : got == cases[i].expected;
        if (!same)
            fprintf(stderr, "word case %lu: %s, expected %s\n", (unsigned long)i, got ? got : "NULL",
                    cases[i].expected ? cases[i].expected : "NULL");
        CHECK(same);
    }
}

/* Exit status is 2 for wrong usage, 1 if any check failed, and 0 otherwise. Every check group runs
   even after earlier failures. */
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: worlds_c_test GOLDEN_DIR\n");
        return 2;
    }
    check_signature(argv[1]);
    check_record();
    check_records_outside_the_model();
    check_layout_and_misuse();
    check_words();
    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
