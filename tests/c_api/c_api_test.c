/* The C interface from C99: each golden seed's report equals its reference
 * New.System byte for byte, what the records hold agrees with what the
 * report prints, text is read as the library reads it, and every misuse is
 * refused with a status. */
#include <orrery/orrery_c.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts every failed check, whether from CHECK or from a hand-written message; main exits with 1
   when it is above zero. */
static int failures = 0;

/* The do/while(0) makes the macro one statement inside if/else. A failure prints the file, the
   line and the condition's own text, then carries on, so a single run reports every failing check. */
#define CHECK(cond)                                                      \
    do {                                                                 \
        if (!(cond)) {                                                   \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                  \
        }                                                                \
    } while (0)

/* Returns a malloc'd copy of the whole file with a NUL after it, which the caller frees, and sets
   *length to its byte count. It opens in binary mode so the byte-for-byte comparison with the
   report sees the file exactly. When the file cannot be opened it returns NULL and leaves *length
   as it was. */
static char *read_file(const char *path, size_t *length) {
    FILE *f = fopen(path, "rb");
    char *text;
    long n;
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    n = ftell(f);
    fseek(f, 0, SEEK_SET);
    text = malloc((size_t)n + 1);
    if (text && fread(text, 1, (size_t)n, f) != (size_t)n) {
        free(text);
        text = NULL;
    }
    fclose(f);
    /* The buffer has room for n + 1 bytes; the NUL lets strstr and strcmp run over the report. */
    if (text) text[n] = '\0';
    *length = (size_t)n;
    return text;
}

/* The text of planet number `number` (from 1) in a report, up to the next
 * planet's heading; NULL when there is none. Cut into buf. */
static const char *planet_section(const char *report, size_t number, char *buf, size_t size) {
    char heading[32];
    const char *start, *end;
    size_t n;
    /* The colon and newline are part of the heading, so asking for planet 1 does not match "Planet
       #10:". */
    sprintf(heading, "Planet #%lu:\n", (unsigned long)number);
    start = strstr(report, heading);
    if (!start) return NULL;
    /* The search starts one byte past the heading so it does not find the same heading again. With
       no later heading, the section runs to the end of the report. */
    end = strstr(start + 1, "Planet #");
    n = end ? (size_t)(end - start) : strlen(start);
    /* A section longer than the buffer is cut to size - 1 bytes, so the strstr checks below see
       only its first part. */
    if (n >= size) n = size - 1;
    memcpy(buf, start, n);
    buf[n] = '\0';
    return buf;
}

/* What a C user reads from the records, against what the report prints of
 * the same planets: the runaway greenhouse where the report marks one (not
 * the bare flag), the markers of values a gas giant has none of, and the
 * mass in Earth masses by the constant. */
static void check_planets_against_report(const orrery_system *s, const char *report) {
    /* These names are used only in messages; their order matches the way surface[] is filled
       below. */
    static const char *const surface_names[] = {"surface_gravity", "volatile_inventory", "surface_pressure",
                                                "boiling_point",   "hydrosphere",        "surface_temp"};
    size_t i, k, count = orrery_system_planet_count(s);
    orrery_planet p;
    char section[4096], mass_line[128];
    for (i = 0; i < count; ++i) {
        double surface[6];
        int marked;
        CHECK(orrery_system_planet(s, i, &p) == 0);
        CHECK(planet_section(report, i + 1, section, sizeof section) != NULL);
        /* The report's marker is compared with the helper, not with the record's bare
           runaway_greenhouse flag, which can differ (see check_runaway_greenhouse_and_markers). */
        marked = strstr(section, "RUNAWAY GREENHOUSE EFFECT") != NULL;
        if (orrery_planet_has_runaway_greenhouse(&p) != marked) {
            fprintf(stderr, "seed %lu planet %lu: runaway greenhouse %d, the report %s\n",
                    (unsigned long)orrery_system_seed(s), (unsigned long)(i + 1),
                    orrery_planet_has_runaway_greenhouse(&p), marked ? "marks one" : "marks none");
            ++failures;
        }
        surface[0] = p.surface_gravity;
        surface[1] = p.volatile_inventory;
        surface[2] = p.surface_pressure;
        surface[3] = p.boiling_point;
        surface[4] = p.hydrosphere;
        surface[5] = p.surface_temp;
        for (k = 0; k < 6; ++k) {
            /* Each of the six surface values must be the not-applicable marker exactly when the
               planet is a gas giant; on a rocky planet none may be. */
            if (orrery_is_not_applicable(surface[k]) != p.is_gas_giant) {
                fprintf(stderr, "seed %lu planet %lu (%s): %s is %g, not applicable says %d\n",
                        (unsigned long)orrery_system_seed(s), (unsigned long)(i + 1),
                        p.is_gas_giant ? "gas giant" : "rocky", surface_names[k], surface[k],
                        orrery_is_not_applicable(surface[k]));
                ++failures;
            }
        }
        CHECK(!orrery_is_not_applicable(p.mass) && !orrery_is_not_applicable(p.radius));
        /* Every planet's mass line carries its mass in Earth masses. */
        sprintf(mass_line, "   Mass (in Earth masses):               %7.3f\n",
                p.mass * ORRERY_EARTH_MASSES_PER_SOLAR_MASS);
        /* The expected line is formatted with %7.3f from the record's mass and the header's
           constant. It must appear verbatim, so the constant and the rounding have to agree with
           the report. */
        if (!strstr(section, mass_line)) {
            fprintf(stderr, "seed %lu planet %lu: no line \"%s\" in its section\n",
                    (unsigned long)orrery_system_seed(s), (unsigned long)(i + 1), mass_line);
            ++failures;
        }
    }
}

static void check_golden(const char *golden_dir, uint32_t seed) {
    char path[4096];
    size_t want_length = 0, length, count, i;
    char *want, *got;
    /* The system is made before the golden file is read; when either is missing, the seed's
       remaining checks are skipped. */
    orrery_system *s = orrery_system_new(seed);
    orrery_star star;
    orrery_planet planet;

    sprintf(path, "%s/seed-%lu/New.System", golden_dir, (unsigned long)seed);
    want = read_file(path, &want_length);
    CHECK(want != NULL);
    CHECK(s != NULL);
    if (!want || !s) return;
    CHECK(orrery_system_seed(s) == seed);

    /* Asked with no room, the length; then the whole text. */
    length = orrery_system_report(s, NULL, 0);
    /* Asking with a NULL buffer and size 0 returns the full length, which must equal the golden
       file's size. */
    CHECK(length == want_length);
    got = malloc(length + 1);
    CHECK(orrery_system_report(s, got, length + 1) == length);
    /* The bytes must match and a NUL must sit right after them in the length + 1 buffer. */
    CHECK(memcmp(got, want, want_length) == 0 && got[length] == '\0');
    /* Seed 42's report is echoed to stdout. */
    if (seed == 42) fputs(got, stdout);

    /* A buffer too small: cut short, always terminated, length still whole. */
    memset(got, 'x', 11);
    /* The first 11 bytes are overwritten with 'x', so strlen == 9 proves the call wrote its own
       NUL. With size 10 it copies 9 characters plus the NUL and still returns the full length, as
       snprintf does. */
    CHECK(orrery_system_report(s, got, 10) == length);
    CHECK(strlen(got) == 9 && memcmp(got, want, 9) == 0);
    /* Size 1 leaves room only for the terminator. */
    CHECK(orrery_system_report(s, got, 1) == length && got[0] == '\0');
    free(got);

    CHECK(orrery_system_star(s, &star) == 0);
    /* These are the default star_mass_min and star_mass_max that check_parameters confirms. */
    CHECK(star.mass_ratio >= 0.6 && star.mass_ratio <= 1.3);
    count = orrery_system_planet_count(s);
    CHECK(count > 0);
    for (i = 0; i < count; ++i) {
        CHECK(orrery_system_planet(s, i, &planet) == 0);
        CHECK(planet.distance > 0.0);
        /* A gas giant's surface temperature is exactly ORRERY_HUGE_VALUE; a rocky planet's must be
           an ordinary value below 1e6. */
        CHECK(planet.is_gas_giant ? planet.surface_temp == ORRERY_HUGE_VALUE : planet.surface_temp < 1e6);
    }

    /* A bad index leaves *out as it was. */
    memset(&planet, 0x5a, sizeof planet);
    /* Both count and (size_t)-1 are past the last planet; the second shows that a wrapped-around
       index is refused too. */
    CHECK(orrery_system_planet(s, count, &planet) != 0);
    CHECK(orrery_system_planet(s, (size_t)-1, &planet) != 0);
    {
        orrery_planet untouched;
        memset(&untouched, 0x5a, sizeof untouched);
        /* After both refusals, planet must still hold the 0x5a fill, byte for byte. */
        CHECK(memcmp(&planet, &untouched, sizeof planet) == 0);
    }

    /* The golden text is passed in; it has just been shown to equal the library's report. */
    check_planets_against_report(s, want);

    length = orrery_system_json(s, NULL, 0);
    CHECK(length > 0);
    got = malloc(length + 1);
    CHECK(orrery_system_json(s, got, length + 1) == length);
    /* The compact JSON starts with the seed key and holds no newline. */
    CHECK(strncmp(got, "{\"seed\":", 8) == 0 && strchr(got, '\n') == NULL);
    free(got);

    free(want);
    orrery_system_free(s);
}

/* The record keeps the model's flag; the helper gives the report's reading.
 * Seed 42's first two planets are airless with the flag set: the trap. */
static void check_runaway_greenhouse_and_markers(void) {
    /* The table pins the helper's reading: the flag counts only on a rocky planet whose surface
       pressure is above 1e-5. At 1e-5 the planet is airless, while 2e-5 still counts. */
    static const struct {
        int is_gas_giant;
        double surface_pressure;
        int flag;
        int want;
    } cases[] = {
        {0, 1000.0, 1, 1},              /* an atmosphere and the flag */
        {0, 2e-5, 1, 1},                /* a thin one still counts */
        {0, 1e-5, 1, 0},                /* at the threshold: airless */
        {0, 0.0, 1, 0},                 /* airless, flag set */
        {0, 1000.0, 0, 0},              /* no flag */
        {1, ORRERY_HUGE_VALUE, 1, 0},   /* a gas giant has no surface */
    };
    /* The edges of the marker test: 9.9999e37 counts as not applicable, but 9.9998e37 and 1e38 do
       not, nor does -ORRERY_HUGE_VALUE. The marker is therefore matched within a narrow band, not
       by a plain lower bound. */
    static const struct {
        double value;
        int want;
    } markers[] = {
        {ORRERY_HUGE_VALUE, 1}, {9.9999e37, 1}, {9.9998e37, 0}, {1e38, 0}, {0.0, 0}, {-ORRERY_HUGE_VALUE, 0},
    };
    size_t i;
    orrery_planet p;
    orrery_system *s = orrery_system_new(42);
    CHECK(s != NULL);
    if (s) {
        /* Seed 42's first two planets have the flag set but no air, so the helper must return 0
           for them. */
        for (i = 0; i < 2; ++i) {
            CHECK(orrery_system_planet(s, i, &p) == 0);
            CHECK(p.runaway_greenhouse == 1 && !p.is_gas_giant && p.surface_pressure <= 1e-5);
            CHECK(orrery_planet_has_runaway_greenhouse(&p) == 0);
        }
        orrery_system_free(s);
    }
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* Zeroing the record means only the three fields under test differ from case to case. */
        memset(&p, 0, sizeof p);
        p.is_gas_giant = cases[i].is_gas_giant;
        p.surface_pressure = cases[i].surface_pressure;
        p.runaway_greenhouse = cases[i].flag;
        if (orrery_planet_has_runaway_greenhouse(&p) != cases[i].want) {
            fprintf(stderr, "runaway greenhouse case %lu: want %d\n", (unsigned long)i, cases[i].want);
            ++failures;
        }
    }
    /* A NULL planet reads as no runaway greenhouse. */
    CHECK(orrery_planet_has_runaway_greenhouse(NULL) == 0);
    for (i = 0; i < sizeof markers / sizeof markers[0]; ++i) {
        if (orrery_is_not_applicable(markers[i].value) != markers[i].want) {
            fprintf(stderr, "not applicable(%g): want %d\n", markers[i].value, markers[i].want);
            ++failures;
        }
    }
    /* The constant is the model's: the Sun in Earth masses. */
    CHECK(ORRERY_EARTH_MASSES_PER_SOLAR_MASS == 332775.64);
}

/* The layout handshake: the library reports the record it copies out, and
 * the sized copies refuse a struct of any other size without touching it.
 * The derived values: kind and esi as the JSON and the census have them. */
/* Two records the same, field by field and to the bit (NaN equals NaN),
 * whatever the padding between their members holds: the fields as the
 * record's description lists them. */
#define SAME_FIELD(name, type, kind, unit, surface_only, help) &&memcmp(&a->name, &b->name, sizeof a->name) == 0
/* SAME_FIELD expands to "&& memcmp(...) == 0" for each listed field after a leading 1, so padding
   bytes are never compared and two NaNs with the same bits count as equal. */
static int same_star(const orrery_star *a, const orrery_star *b) { return 1 ORRERY_STAR_FIELDS(SAME_FIELD); }
static int same_planet(const orrery_planet *a, const orrery_planet *b) { return 1 ORRERY_PLANET_FIELDS(SAME_FIELD); }
#undef SAME_FIELD

/* Seed 0 is used because it has both giants and rocky planets, as the count check at the end
   requires. */
static void check_layout_and_derived(void) {
    size_t star_size = 0, planet_size = 0, i, n;
    /* The guard is 16 bytes larger than a planet record, which leaves room for the
       one-double-larger wrong size passed below. */
    unsigned char guard[sizeof(orrery_planet) + 16];
    unsigned char untouched[sizeof guard];
    orrery_planet p, q;
    orrery_star st, st2;
    orrery_system *s;
    int giants = 0, rocky = 0;

    /* The call returns ORRERY_RECORD_VERSION and writes both sizes; it accepts NULL for either
       pointer. */
    CHECK(orrery_record_layout(&star_size, &planet_size) == ORRERY_RECORD_VERSION);
    CHECK(star_size == sizeof(orrery_star) && planet_size == sizeof(orrery_planet));
    CHECK(orrery_record_layout(NULL, NULL) == ORRERY_RECORD_VERSION);

    s = orrery_system_new(0);
    CHECK(s != NULL);
    if (!s) return;
    memset(guard, 0xAB, sizeof guard);
    memcpy(untouched, guard, sizeof guard);
    {
        /* A struct one double smaller or larger than the library's. */
        const size_t wrong[] = {sizeof(orrery_planet) - sizeof(double), sizeof(orrery_planet) + sizeof(double), 0};
        for (i = 0; i < sizeof wrong / sizeof wrong[0]; ++i) {
            /* Every wrong size, including 0, must be refused for the planet and for the star
               alike. */
            CHECK(orrery_system_planet_sized(s, 0, (orrery_planet *)(void *)guard, wrong[i]) != 0);
            CHECK(orrery_system_star_sized(s, (orrery_star *)(void *)guard, wrong[i]) != 0);
        }
    }
    /* None of the refusals may have written a single byte of the guard. */
    CHECK(memcmp(guard, untouched, sizeof guard) == 0);
    CHECK(orrery_system_star_sized(s, &st, sizeof st) == 0 && orrery_system_star(s, &st2) == 0);
    CHECK(same_star(&st, &st2));
    CHECK(orrery_system_planet_sized(NULL, 0, &p, sizeof p) != 0);
    CHECK(orrery_system_planet_sized(s, 0, NULL, sizeof p) != 0);
    n = orrery_system_planet_count(s);
    CHECK(orrery_system_planet_sized(s, n, &p, sizeof p) != 0);
    for (i = 0; i < n; ++i) {
        double esi;
        /* The sized and unsized copies must give the same record, field by field. */
        CHECK(orrery_system_planet_sized(s, i, &p, sizeof p) == 0 && orrery_system_planet(s, i, &q) == 0);
        CHECK(same_planet(&p, &q));
        CHECK(strcmp(orrery_planet_kind(&p), p.is_gas_giant ? "gas giant" : "rocky") == 0);
        esi = orrery_planet_esi(&p);
        if (p.is_gas_giant) {
            /* A NaN is the only value that differs from itself, so this checks that a gas giant's
               index has no value. */
            CHECK(esi != esi); /* no value: NaN */
            ++giants;
        } else {
            CHECK(esi >= 0.0 && esi <= 1.0);
            ++rocky;
        }
    }
    CHECK(giants > 0 && rocky > 0); /* seed 0 has both kinds */
    orrery_system_free(s);

    /* The Earth itself, as the index measures it, is exactly 1. */
    memset(&p, 0, sizeof p);
    /* These Earth values must give exactly 1.0; setting is_gas_giant on the same record must then
       give NaN. */
    p.radius = 6378.0;
    p.density = 5.51;
    p.escape_velocity = 11.19 * 100000.0;
    p.surface_temp = 288.0;
    CHECK(orrery_planet_esi(&p) == 1.0);
    p.is_gas_giant = 1;
    CHECK(orrery_planet_esi(&p) != orrery_planet_esi(&p));
    /* A NULL planet gives a NULL kind and a NaN index. */
    CHECK(orrery_planet_kind(NULL) == NULL);
    CHECK(orrery_planet_esi(NULL) != orrery_planet_esi(NULL));
}

/* Seeds, ranges and moments from text: the values, and the library's reason
 * for every refusal, with the results left as they were. */
static void check_parsers(void) {
    enum { SEED, RANGE, UTC };
    static const struct {
        int kind;
        const char *text;
        uint32_t first, last; /* when it parses */
        const char *reason;   /* the error when it does not */
    } cases[] = {
        {SEED, "0", 0, 0, NULL},
        {SEED, "42", 42, 42, NULL},
        {SEED, "0004294967295", 4294967295u, 4294967295u, NULL},
        {SEED, "4294967296", 0, 0, "'4294967296' is not a seed (a whole number from 0 to 4294967295)"},
        {SEED, "-1", 0, 0, "'-1' is not a seed (a whole number from 0 to 4294967295)"},
        {SEED, " 42", 0, 0, "' 42' is not a seed (a whole number from 0 to 4294967295)"},
        {SEED, "", 0, 0, "'' is not a seed (a whole number from 0 to 4294967295)"},
        {RANGE, "7", 7, 7, NULL},
        {RANGE, "10..4294967295", 10, 4294967295u, NULL},
        {RANGE, "9..3", 0, 0, "seed range '9..3' starts after it ends"},
        {RANGE, "5..x", 0, 0,
         "'5..x' is not a seed range A..B ('x' is not a seed (a whole number from 0 to 4294967295))"},
        {UTC, "1970-01-01 00:00:00", 0, 0, NULL},
        {UTC, "2026-12-13T12:00:00", 1797163200u, 0, NULL},
        {UTC, "2000-02-29 23:59:59", 951868799u, 0, NULL},
        {UTC, "2106-02-07 06:28:15", 4294967295u, 0, NULL},
        {UTC, "2106-02-07 06:28:16", 0, 0, NULL}, /* the seeds come round again */
        {UTC, "0000-01-01 00:00:00", 2257290240u, 0, NULL},
        {UTC, "1900-02-29 00:00:00", 0, 0, "'1900-02-29 00:00:00' is not a date and time that exists"},
        {UTC, "2026-12-13 24:00:00", 0, 0, "'2026-12-13 24:00:00' is not a date and time that exists"},
        {UTC, "2026-12-13", 0, 0, "'2026-12-13' is not a moment of the form \"YYYY-MM-DD HH:MM:SS\" (UTC)"},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* These sentinels show whether a refused parse wrote its results. */
        uint32_t first = 12345, last = 67890;
        char error[256];
        int status;
        /* The error buffer starts non-empty, so a successful parse has to clear it to "". */
        strcpy(error, "not written");
        switch (cases[i].kind) {
        case SEED: status = orrery_parse_seed(cases[i].text, &first, error, sizeof error); break;
        case RANGE: status = orrery_parse_seed_range(cases[i].text, &first, &last, error, sizeof error); break;
        default: status = orrery_seed_from_utc(cases[i].text, &first, error, sizeof error); break;
        }
        /* A success needs status 0, the expected first value (and last, for a range) and an empty
           error. A refusal needs a non-zero status, exactly the listed reason and both sentinels
           unchanged. */
        if (cases[i].reason == NULL) {
            if (status != 0 || first != cases[i].first || error[0] != '\0' ||
                (cases[i].kind == RANGE && last != cases[i].last)) {
                fprintf(stderr, "'%s': status %d, %lu..%lu, error '%s'\n", cases[i].text, status,
                        (unsigned long)first, (unsigned long)last, error);
                ++failures;
            }
        } else if (status == 0 || strcmp(error, cases[i].reason) != 0 || first != 12345 || last != 67890) {
            fprintf(stderr, "'%s': status %d, %lu..%lu, error '%s', want '%s'\n", cases[i].text, status,
                    (unsigned long)first, (unsigned long)last, error, cases[i].reason);
            ++failures;
        }
    }
    {
        /* The error is cut like snprintf's, may be left out, and a null
         * text or result is refused with a reason. */
        uint32_t seed = 5, last = 6;
        char small[8];
        memset(small, 'x', sizeof small);
        CHECK(orrery_parse_seed("abc", &seed, small, sizeof small) != 0);
        /* An 8-byte buffer holds the reason's first 7 characters plus a NUL, and the seed keeps
           its earlier value. */
        CHECK(strcmp(small, "'abc' i") == 0 && seed == 5);
        small[0] = 'x';
        /* With size 0 nothing is written, not even a NUL. */
        CHECK(orrery_parse_seed("abc", &seed, small, 0) != 0 && small[0] == 'x');
        /* A NULL error buffer with a non-zero size is still a refusal, not a write. */
        CHECK(orrery_parse_seed("abc", &seed, NULL, 100) != 0);
        /* A success needs no error buffer at all. */
        CHECK(orrery_parse_seed("17", &seed, NULL, 0) == 0 && seed == 17);
        {
            char error[128] = "";
            /* A NULL text, a NULL result or a NULL range end are each refused with a non-empty
               reason. */
            CHECK(orrery_parse_seed(NULL, &seed, error, sizeof error) != 0 && error[0] != '\0');
            error[0] = '\0';
            CHECK(orrery_parse_seed("17", NULL, error, sizeof error) != 0 && error[0] != '\0');
            error[0] = '\0';
            CHECK(orrery_parse_seed_range("1..2", &seed, NULL, error, sizeof error) != 0 && error[0] != '\0');
            error[0] = '\0';
            CHECK(orrery_seed_from_utc(NULL, &seed, error, sizeof error) != 0 && error[0] != '\0');
            /* The seed still holds 17 from the success above, and last was never written. */
            CHECK(seed == 17 && last == 6);
        }
    }
}


/* Systems read back from their JSON: seeds 1 to 2000 come back with every
 * record bit for bit and the same JSON; a list in the save form; and a
 * refusal with its field and position, the result left untouched. */
static int same_record(const orrery_system *a, const orrery_system *b) {
    /* Two systems match when their seeds, planet counts, stars and every planet match, using the
       field-by-field comparisons above. */
    orrery_star sa, sb;
    orrery_planet pa, pb;
    size_t i, count = orrery_system_planet_count(a);
    if (orrery_system_seed(a) != orrery_system_seed(b) || count != orrery_system_planet_count(b)) return 0;
    if (orrery_system_star(a, &sa) != 0 || orrery_system_star(b, &sb) != 0) return 0;
    if (!same_star(&sa, &sb)) return 0;
    for (i = 0; i < count; ++i) {
        if (orrery_system_planet(a, i, &pa) != 0 || orrery_system_planet(b, i, &pb) != 0) return 0;
        if (!same_planet(&pa, &pb)) return 0;
    }
    return 1;
}

/* True when text begins with head, comparing only head's length. */
static int starts_with(const char *text, const char *head) { return strncmp(text, head, strlen(head)) == 0; }

static void check_reading(void) {
    /* These buffers are static, which keeps 192 KiB off the stack; n < sizeof json shows each
       seed's JSON fitted. */
    static char json[65536], again[65536], saved[65536];
    char error[512];
    uint32_t seed;
    for (seed = 1; seed <= 2000; ++seed) {
        orrery_system *s = orrery_system_new(seed), *back = NULL;
        size_t n = orrery_system_json(s, json, sizeof json);
        CHECK(n > 0 && n < sizeof json);
        /* Not NUL-terminated: the length is what counts. */
        json[n] = 'x';
        if (orrery_system_from_json(json, n, &back, error, sizeof error) != 0 || back == NULL) {
            fprintf(stderr, "seed %lu: %s\n", (unsigned long)seed, error);
            ++failures;
        } else {
            CHECK(error[0] == '\0');
            CHECK(same_record(s, back));
            /* Writing the read-back system must give the very same JSON bytes. */
            CHECK(orrery_system_json(back, again, sizeof again) == n && memcmp(again, json, n) == 0);
        }
        if (seed == 42) {
            orrery_system *from_saved = NULL;
            char head[128];
            n = orrery_system_saved_json(s, saved, sizeof saved);
            /* The saved form ends with a newline and opens with the format, format_version and
               this library's version. */
            CHECK(n > 0 && n < sizeof saved && saved[n - 1] == '\n');
            snprintf(head, sizeof head, "{\"format\":\"orrery-system\",\"format_version\":\"1.0\",\"library_version\":\"%s\",",
                     orrery_version());
            CHECK(starts_with(saved, head));
            CHECK(orrery_system_from_json(saved, n, &from_saved, error, sizeof error) == 0 &&
                  same_record(s, from_saved));
            orrery_system_free(from_saved);
        }
        orrery_system_free(back);
        orrery_system_free(s);
    }
    {
        /* A list, as orrery-lab batch writes it. */
        orrery_system_list *list = NULL;
        orrery_system *a = orrery_system_new(3), *b = orrery_system_new(4);
        size_t n = orrery_system_json(a, json, sizeof json);
        /* Two compact objects separated by a newline make a two-system list. */
        json[n++] = '\n';
        n += orrery_system_json(b, json + n, sizeof json - n);
        CHECK(orrery_systems_from_json(json, n, &list, error, sizeof error) == 0);
        CHECK(orrery_system_list_count(list) == 2);
        CHECK(same_record(orrery_system_list_at(list, 0), a) && same_record(orrery_system_list_at(list, 1), b));
        /* An index past the end and a NULL list both give NULL. */
        CHECK(orrery_system_list_at(list, 2) == NULL && orrery_system_list_at(NULL, 0) == NULL);
        {
            /* The list's save form reads back to the same list. */
            orrery_system_list *again_list = NULL;
            size_t saved_length = orrery_system_list_saved_json(list, saved, sizeof saved);
            CHECK(saved_length > 0 && saved_length < sizeof saved);
            CHECK(starts_with(saved, "{\"format\":\"orrery-systems\",\"format_version\":\"1.0\","));
            CHECK(orrery_systems_from_json(saved, saved_length, &again_list, error, sizeof error) == 0 &&
                  orrery_system_list_count(again_list) == 2 &&
                  same_record(orrery_system_list_at(again_list, 1), b));
            orrery_system_list_free(again_list);
            /* A NULL list saves nothing and returns 0. */
            CHECK(orrery_system_list_saved_json(NULL, saved, sizeof saved) == 0);
        }
        {
            /* A copy outlives its list. */
            orrery_system *kept = orrery_system_copy(orrery_system_list_at(list, 1));
            /* The copy must stay valid after its list is freed. */
            orrery_system_list_free(list);
            list = NULL;
            CHECK(kept != NULL && same_record(kept, b));
            orrery_system_free(kept);
            CHECK(orrery_system_copy(NULL) == NULL);
        }
        CHECK(orrery_system_list_count(NULL) == 0);
        orrery_system_list_free(list);
        orrery_system_list_free(NULL);
        list = NULL;
        /* A NULL text of length 0 reads as an empty list with status 0; freeing a NULL list is
           allowed. */
        CHECK(orrery_systems_from_json(NULL, 0, &list, error, sizeof error) == 0 &&
              orrery_system_list_count(list) == 0);
        orrery_system_list_free(list);
        orrery_system_free(a);
        orrery_system_free(b);
    }
    {
        /* Refusals: the result untouched, the reason with field and place. */
        static const struct {
            const char *text;
            const char *reason;
        } cases[] = {
            {"{\"seed\":4294967296}", "line 1, column 9 (offset 8): seed: 4294967296 is out of range: expected 0 to 4294967295"},
            {"{\"seed\":1,\"star\":[]}", "line 1, column 18 (offset 17): star: expected an object, found a list"},
            {"{\"format\":\"orrery-system\",\"format_version\":\"2.1\"}",
             "line 1, column 44 (offset 43): format_version: format version 2.1 is newer than this reader's 1.0"},
            {"", "line 1, column 1 (offset 0): expected a system (an object), found the end of the text"},
        };
        size_t i;
        for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            /* The address of failures is a non-null pointer that is never a system, so any write
               to out during a refusal shows up. */
            orrery_system *untouched = (orrery_system *)&failures, *out = untouched;
            error[0] = '\0';
            /* The reason is compared as a prefix of the error, up to the listed reason's length. */
            if (orrery_system_from_json(cases[i].text, strlen(cases[i].text), &out, error, sizeof error) == 0 ||
                out != untouched || strncmp(error, cases[i].reason, strlen(cases[i].reason)) != 0) {
                fprintf(stderr, "'%s': error '%s', want '%s'\n", cases[i].text, error, cases[i].reason);
                ++failures;
            }
        }
        /* With no place to put the result, the call refuses and gives a reason. */
        CHECK(orrery_system_from_json("{}", 2, NULL, error, sizeof error) != 0 && error[0] != '\0');
        {
            orrery_system *none = NULL;
            CHECK(orrery_system_from_json(NULL, 5, &none, error, sizeof error) != 0 && none == NULL);
            /* The byte count includes the NUL after the object, and that text is refused; no error
               buffer is needed for a refusal. */
            CHECK(orrery_system_from_json("{\"seed\":1}\0", 11, &none, NULL, 0) != 0 && none == NULL);
        }
        CHECK(orrery_system_saved_json(NULL, saved, sizeof saved) == 0);
    }
}

/* A double from the 16 hex digits of its IEEE bits. */
static double from_bits(const char *hex) {
    /* The hex digits are read as an unsigned 64-bit value and their bits copied into a double with
       memcpy. */
    unsigned long long u = strtoull(hex, NULL, 16);
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

/* Compares the bits rather than the values, so NaN matches NaN and 0.0 is told apart from -0.0. */
static int same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

/* Orbits in space: every orbit and state of tests/golden/orbits-in-space.txt
 * (the C++ library's values) bit for bit, and the refusals of misuse. */
static void check_orbits(const char *golden_dir) {
    char path[1024], *text, *line, *next;
    size_t length;
    int orbits = 0, states = 0;
    orrery_system *s = NULL;
    uint32_t current = 0;
    snprintf(path, sizeof path, "%s/orbits-in-space.txt", golden_dir);
    text = read_file(path, &length);
    CHECK(text != NULL);
    if (!text) return;
    for (line = text; *line; line = next) {
        /* The kind holds up to 7 characters and each field 16 hex digits, matching the %7s and
           %16s widths in the sscanf below. */
        char kind[8], f[7][17];
        unsigned long seed, index;
        next = strchr(line, '\n');
        /* Each line is cut in place at its newline; the last line may have none. */
        if (next) *next++ = '\0';
        else next = line + strlen(line);
        if (line[0] == '#') continue;
        /* Each line must give a kind, a seed, an index and seven hex fields. */
        if (sscanf(line, "%7s %lu %lu %16s %16s %16s %16s %16s %16s %16s", kind, &seed, &index, f[0], f[1], f[2], f[3],
                   f[4], f[5], f[6]) != 10) {
            /* The string literal is non-null, so negating it always fails and its text shows up in
               the message. */
            CHECK(!"a line of orbits-in-space.txt reads");
            continue;
        }
        /* A system is made again only when the seed changes, so the lines for one seed share it. */
        if (!s || current != (uint32_t)seed) {
            orrery_system_free(s);
            s = orrery_system_new((uint32_t)seed);
            current = (uint32_t)seed;
            CHECK(s != NULL);
            if (!s) break;
        }
        {
            orrery_orbit o;
            CHECK(orrery_system_orbit(s, (size_t)index, &o) == 0);
            /* An orbit line holds seven orbital elements; any other line is a state: a time, then
               position and velocity. */
            if (strcmp(kind, "orbit") == 0) {
                CHECK(same_bits(o.semi_major_axis, from_bits(f[0])) && same_bits(o.eccentricity, from_bits(f[1])) &&
                      same_bits(o.period_days, from_bits(f[2])) && same_bits(o.inclination, from_bits(f[3])) &&
                      same_bits(o.ascending_node, from_bits(f[4])) &&
                      same_bits(o.argument_of_periapsis, from_bits(f[5])) &&
                      same_bits(o.mean_anomaly_at_epoch, from_bits(f[6])));
                ++orbits;
            } else {
                double t = from_bits(f[0]);
                orrery_state st;
                CHECK(orrery_orbit_states(&o, &t, 1, &st) == 0);
                CHECK(same_bits(st.x, from_bits(f[1])) && same_bits(st.y, from_bits(f[2])) &&
                      same_bits(st.z, from_bits(f[3])) && same_bits(st.vx, from_bits(f[4])) &&
                      same_bits(st.vy, from_bits(f[5])) && same_bits(st.vz, from_bits(f[6])));
                ++states;
            }
        }
    }
    /* More than 30 orbits, each with exactly four states. */
    CHECK(orbits > 30 && states == 4 * orbits);
    free(text);
    orrery_system_free(s);

    {
        orrery_system *seven = orrery_system_new(7);
        orrery_orbit o;
        /* The preset values show, at 1262, that refused calls left st unwritten. */
        orrery_state st = {1, 2, 3, 4, 5, 6};
        double t = 0;
        CHECK(orrery_system_orbit(NULL, 0, &o) != 0);
        CHECK(orrery_system_orbit(seven, 0, NULL) != 0);
        CHECK(orrery_system_orbit(seven, orrery_system_planet_count(seven), &o) != 0);
        CHECK(orrery_system_orbit(seven, 0, &o) == 0);
        CHECK(orrery_orbit_states(NULL, &t, 1, &st) != 0);
        CHECK(orrery_orbit_states(&o, NULL, 1, &st) != 0);
        CHECK(orrery_orbit_states(&o, &t, 1, NULL) != 0);
        CHECK(st.x == 1 && st.vz == 6);
        /* Zero times with NULL arrays is a success that touches nothing. */
        CHECK(orrery_orbit_states(&o, NULL, 0, NULL) == 0);
        orrery_system_free(seven);
    }
}

/* Parameters: the defaults give orrery_system_new's systems, a changed one
 * changes them, and refusals carry their reason. */
static void check_parameters(void) {
    orrery_parameters p, before;
    char error[400];
    char json[2048];
    size_t size = 0;
    orrery_system *plain = orrery_system_new(42), *with = NULL, *changed = NULL, *untouched = NULL;
    static char a[65536], b[65536];
    CHECK(orrery_parameters_layout(&size) == ORRERY_PARAMETERS_VERSION && size == sizeof(orrery_parameters));
    CHECK(orrery_parameters_defaults(&p, sizeof p) == 0);
    /* The defaults are compared exactly, bit for bit, since these are double comparisons with ==. */
    CHECK(p.star_mass_min == 0.6 && p.star_mass_max == 1.3 && p.gas_to_dust == 50.0 && p.critical_mass == 1.2e-5);
    CHECK(p.allow_star_mass_outside_model == 0);
    /* A size one byte short is refused. */
    CHECK(orrery_parameters_defaults(&p, sizeof p - 1) != 0);
    CHECK(orrery_parameters_check(&p, sizeof p, error, sizeof error) == 0 && error[0] == '\0');

    /* The defaults: the same bytes as the system of the seed alone. */
    CHECK(orrery_system_new_with_parameters(42, &p, sizeof p, &with, error, sizeof error) == 0 && with != NULL);
    CHECK(orrery_system_json(plain, a, sizeof a) < sizeof a && orrery_system_json(with, b, sizeof b) < sizeof b);
    /* Default parameters must give the same JSON as orrery_system_new for the same seed. */
    CHECK(strcmp(a, b) == 0);

    /* Changed: another system; refused: the reason, and nothing made. */
    CHECK(orrery_parameters_set(&p, sizeof p, "dust_density=0.004", error, sizeof error) == 0);
    /* A name=value text sets one field. */
    CHECK(p.dust_density == 0.004);
    CHECK(orrery_system_new_with_parameters(42, &p, sizeof p, &changed, error, sizeof error) == 0);
    CHECK(orrery_system_json(changed, b, sizeof b) < sizeof b && strcmp(a, b) != 0);
    before = p;
    CHECK(orrery_parameters_set(&p, sizeof p, "dust=1", error, sizeof error) != 0);
    CHECK(strncmp(error, "'dust' is not a parameter", 25) == 0);
    /* An unknown name is refused and p stays exactly as it was. */
    CHECK(memcmp(&p, &before, sizeof p) == 0);
    /* A value below the allowed range of 1 to 500. */
    p.gas_to_dust = 0.5;
    CHECK(orrery_parameters_check(&p, sizeof p, error, sizeof error) != 0);
    CHECK(strcmp(error, "gas_to_dust 0.5 is out of range: it must be from 1 to 500") == 0);
    CHECK(orrery_system_new_with_parameters(1, &p, sizeof p, &untouched, error, sizeof error) != 0);
    /* The refusal makes no system and leaves the result NULL, giving the same reason as the check. */
    CHECK(untouched == NULL && strcmp(error, "gas_to_dust 0.5 is out of range: it must be from 1 to 500") == 0);
    /* A record 8 bytes short is refused as being of another size. */
    CHECK(orrery_system_new_with_parameters(1, &p, sizeof p - 8, &untouched, error, sizeof error) != 0);
    CHECK(untouched == NULL && strstr(error, "another size") != NULL);
    /* NULL parameters are refused even with no error buffer. */
    CHECK(orrery_system_new_with_parameters(1, NULL, sizeof p, &untouched, NULL, 0) != 0);

    /* The file, both ways. */
    p.gas_to_dust = 80.0;
    /* The changed parameters are written out; resetting p to the defaults means only reading the
       JSON back can restore them. */
    CHECK(orrery_parameters_json(&p, sizeof p, json, sizeof json) < sizeof json);
    before = p;
    CHECK(orrery_parameters_defaults(&p, sizeof p) == 0);
    CHECK(orrery_parameters_from_json(json, strlen(json), &p, sizeof p, error, sizeof error) == 0);
    CHECK(memcmp(&p, &before, sizeof p) == 0);
    /* An unknown key in the file is refused with its line and column, and p stays as before. */
    CHECK(orrery_parameters_from_json("{\"gas\": 1}", 11, &p, sizeof p, error, sizeof error) != 0);
    CHECK(strncmp(error, "line 1, column 2: 'gas' is not a parameter", 42) == 0);
    CHECK(memcmp(&p, &before, sizeof p) == 0);

    orrery_system_free(plain);
    orrery_system_free(with);
    orrery_system_free(changed);
}

/* argv[1] is the golden directory and every later argument a seed read in base 10; fewer than two
   arguments exits with 2. */
int main(int argc, char **argv) {
    int i;
    orrery_star star;
    orrery_planet planet;
    /* The text shows that the report call with a NULL system wrote nothing to buf. */
    char buf[8] = "unset";
    if (argc < 3) {
        fprintf(stderr, "usage: c_api_test GOLDEN_DIR SEED...\n");
        return 2;
    }
    for (i = 2; i < argc; ++i) check_golden(argv[1], (uint32_t)strtoul(argv[i], NULL, 10));

    /* Null arguments are refused, never a crash. */
    CHECK(orrery_system_planet_count(NULL) == 0);
    CHECK(orrery_system_seed(NULL) == 0);
    CHECK(orrery_system_star(NULL, &star) != 0);
    CHECK(orrery_system_planet(NULL, 0, &planet) != 0);
    CHECK(orrery_system_report(NULL, buf, sizeof buf) == 0);
    CHECK(strcmp(buf, "unset") == 0);
    CHECK(orrery_system_json(NULL, buf, sizeof buf) == 0);
    {
        orrery_system *s = orrery_system_new(7);
        CHECK(s != NULL);
        CHECK(orrery_system_star(s, NULL) != 0);
        CHECK(orrery_system_planet(s, 0, NULL) != 0);
        orrery_system_free(s);
    }
    orrery_system_free(NULL);
    /* The version must be exactly this text. */
    CHECK(strcmp(orrery_version(), "5.0.0") == 0);

    check_runaway_greenhouse_and_markers();
    check_layout_and_derived();
    check_parsers();
    check_reading();
    check_orbits(argv[1]);
    check_parameters();

    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    /* Exits with 1 when any check failed, otherwise 0. */
    return failures ? 1 : 0;
}
