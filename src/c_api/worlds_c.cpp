// The worlds in C: the C++ worlds behind the plain structs that
// orrery/worlds_fields.h describes. Nothing may unwind into a C caller, so
// every entry that allocates catches everything.
#include <orrery/orrery_c.h>
#include <orrery/system.h>
#include <orrery/worlds.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <cstring>
#include <string>
#include <string_view>

// Opaque handle for the C side. It owns the Worlds built by worlds_of, and orrery_worlds_free is
// the only thing that deletes it.
struct orrery_worlds {
    orrery::Worlds worlds;
};

namespace {

using orrery::Worlds;

// The C structs' words are the library's own, in the same order.
static_assert(ORRERY_GAS_COUNT == orrery::GAS_COUNT, "the C gases must be the library's");

// A text into its char array. A text that would not fit is refused rather
// than cut: a name is never shortened.
bool put(char (&out)[ORRERY_WORLDS_TEXT_SIZE], std::string_view text) {
    // The array must also hold the terminating NUL. A text of ORRERY_WORLDS_TEXT_SIZE - 1 chars
    // fits, but one of ORRERY_WORLDS_TEXT_SIZE is refused, and out is not written to at all.
    if (text.size() >= ORRERY_WORLDS_TEXT_SIZE) return false;
    std::memcpy(out, text.data(), text.size());
    // The whole tail is zeroed, not just one terminator, so no stray bytes of the scratch struct
    // in copy_out reach the caller.
    std::memset(out + text.size(), 0, ORRERY_WORLDS_TEXT_SIZE - text.size());
    return true;
}

// Members named as the description names them are copied by the lists;
// the others are filled by hand beside them.
#define ORRERY_C_COPY_double(name) c.name = v.name;
// Enumerations and counts reach C as plain int, through their numeric value.
#define ORRERY_C_COPY_int(name) c.name = static_cast<int>(v.name);
// A refused text makes the whole to_c return false. copy_out then leaves the caller's struct as it
// was.
#define ORRERY_C_COPY_text(name) \
    if (!put(c.name, v.name)) return false;

// Each to_c expands its description list into one assignment per member. It can return false only
// through a text member that put refuses.
bool to_c(const orrery::Moon& v, orrery_moon& c) {
#define ORRERY_C_COPY(name, type, kind, unit, help) ORRERY_C_COPY_##type(name)
    ORRERY_MOON_FIELDS(ORRERY_C_COPY)
#undef ORRERY_C_COPY
    return true;
}

bool to_c(const orrery::Rings& v, orrery_rings& c) {
#define ORRERY_C_COPY(name, type, kind, unit, help) ORRERY_C_COPY_##type(name)
    ORRERY_RINGS_FIELDS(ORRERY_C_COPY)
#undef ORRERY_C_COPY
    return true;
}

bool to_c(const orrery::Belt& v, orrery_belt& c) {
#define ORRERY_C_COPY(name, type, kind, unit, help) ORRERY_C_COPY_##type(name)
    ORRERY_BELT_FIELDS(ORRERY_C_COPY)
#undef ORRERY_C_COPY
    return true;
}

// A reason's text is made from its other values.
struct ReasonView {
    // The members are named as ORRERY_REASON_FIELDS names them, because the copy macros reach them
    // by those names.
    orrery::AirReason::Kind kind;
    orrery::Gas gas;
    double value, limit;
    std::string text;
};

bool to_c(const orrery::AirReason& r, orrery_air_reason& c) {
    // reason_text builds a std::string, so this conversion allocates and may throw. For that
    // reason orrery_worlds_reason is the one copy entry that wraps copy_out in try.
    const ReasonView v{r.kind, r.gas, r.value, r.limit, orrery::reason_text(r)};
#define ORRERY_C_COPY(name, type, kind, unit, help) ORRERY_C_COPY_##type(name)
    ORRERY_REASON_FIELDS(ORRERY_C_COPY)
#undef ORRERY_C_COPY
    return true;
}

// The world's values as the description lists them, the colour's channels
// and the count of moons among them.
struct WorldView {
    // This is a reference, not a copy: the view lives only for the duration of this to_c.
    const std::string& name;
    orrery::WorldClass world_class;
    int colour_r, colour_g, colour_b;
    double equilibrium_temp, hill_radius, roche_limit;
    // The moons vector's size, which is also the bound orrery_worlds_moon checks its index
    // against.
    std::size_t moon_count;
};

bool to_c(const orrery::World& w, orrery_world& c) {
    const WorldView v{w.name,        w.world_class, w.colour.r,    w.colour.g, w.colour.b, w.equilibrium_temp,
                      w.hill_radius, w.roche_limit, w.moons.size()};
#define ORRERY_C_COPY(name, type, kind, unit, help) ORRERY_C_COPY_##type(name)
    ORRERY_WORLD_FIELDS(ORRERY_C_COPY)
#undef ORRERY_C_COPY
    return true;
}

struct AirView {
    const char* mixture;
    orrery::Breath verdict;
    // A reference to the library's array, read one element at a time by the gases copy below.
    const std::array<double, orrery::GAS_COUNT>& partial_pressure;
    std::size_t reason_count;
};

bool to_c(const orrery::Air& a, orrery_air& c) {
    const AirView v{a.mixture, a.verdict, a.partial_pressure, a.reasons.size()};
// The loop copies ORRERY_GAS_COUNT entries, which the static_assert above ties to the library's
// gas count.
#define ORRERY_C_COPY_gases(name) \
    for (int g = 0; g < ORRERY_GAS_COUNT; ++g) c.name[g] = v.name[g];
#define ORRERY_C_COPY(name, type, kind, unit, help) ORRERY_C_COPY_##type(name)
    ORRERY_AIR_FIELDS(ORRERY_C_COPY)
#undef ORRERY_C_COPY
#undef ORRERY_C_COPY_gases
    return true;
}

#undef ORRERY_C_COPY_double
#undef ORRERY_C_COPY_int
#undef ORRERY_C_COPY_text

// Copies one part into the caller's struct through a scratch copy, so that
// *out is untouched on any failure.
template <class C, class V>
int copy_out(const V& value, C* out, size_t out_size) {
    // out_size must equal the size of the struct this code was built with. A caller compiled
    // against another layout gets 1 and no write; orrery_worlds_layout reports the sizes to check
    // against.
    if (!out || out_size != sizeof(C)) return 1;
    C c;
    // c is only scratch. On failure *out keeps its previous contents, and only success overwrites
    // it in one assignment.
    if (!to_c(value, c)) return 1;
    *out = c;
    return 0;
}

const orrery::World* world_at(const orrery_worlds* w, size_t planet) {
    // A null handle and an index past the last planet both give nullptr. Each per-planet entry
    // turns that into a return of 1.
    return w && planet < w->worlds.planets.size() ? &w->worlds.planets[planet] : nullptr;
}

orrery_worlds* worlds_of(const orrery::System& system) {
    try {
        // make_worlds and new may throw. Any exception becomes nullptr, so nothing unwinds into C.
        return new orrery_worlds{orrery::make_worlds(system)};
    } catch (...) {
        return nullptr;
    }
}

// The record back into the C++ structs, member by member as the record's
// description lists them.
void from_c(const orrery_star& c, orrery::Star& star) {
// The surface_only column is not used here: every member in the list is copied.
#define ORRERY_FROM_C(name, type, kind, unit, surface_only, help) star.name = c.name;
    ORRERY_STAR_FIELDS(ORRERY_FROM_C)
#undef ORRERY_FROM_C
}

void from_c(const orrery_planet& c, orrery::Planet& p) {
#define ORRERY_FROM_C(name, type, kind, unit, surface_only, help) p.name = c.name;
    ORRERY_PLANET_FIELDS(ORRERY_FROM_C)
#undef ORRERY_FROM_C
}

// The words, from the description's lists.
template <std::size_t N>
const char* word(const char* const (&words)[N], int number) {
    // Negative and too-large numbers both give nullptr. For example, -1 fails the first test, and
    // N fails the second.
    return number >= 0 && static_cast<std::size_t>(number) < N ? words[number] : nullptr;
}

#define ORRERY_C_WORD(number, text, help) text,
// Each array keeps its list's order, so a word's index is its enumerator's number.
constexpr const char* WORLD_CLASS_WORDS[] = {ORRERY_WORLD_CLASSES(ORRERY_C_WORD)};
constexpr const char* GAS_WORDS[] = {ORRERY_GASES(ORRERY_C_WORD)};
constexpr const char* VERDICT_WORDS[] = {ORRERY_VERDICTS(ORRERY_C_WORD)};
constexpr const char* REASON_KIND_WORDS[] = {ORRERY_REASON_KINDS(ORRERY_C_WORD)};
#undef ORRERY_C_WORD
// Guarantees that orrery_gas_formula has a word for every gas index.
static_assert(std::size(GAS_WORDS) == ORRERY_GAS_COUNT, "one word per gas");

}  // namespace

extern "C" {

// Any pointer may be null and is then skipped. The layout version is returned so that a caller can
// check the version and the sizes before passing out_size to the copy entries.
int orrery_worlds_layout(size_t* world_size, size_t* rings_size, size_t* moon_size, size_t* air_size,
                         size_t* reason_size, size_t* belt_size) {
    if (world_size) *world_size = sizeof(orrery_world);
    if (rings_size) *rings_size = sizeof(orrery_rings);
    if (moon_size) *moon_size = sizeof(orrery_moon);
    if (air_size) *air_size = sizeof(orrery_air);
    if (reason_size) *reason_size = sizeof(orrery_air_reason);
    if (belt_size) *belt_size = sizeof(orrery_belt);
    return ORRERY_WORLDS_VERSION;
}

orrery_worlds* orrery_worlds_new(const orrery_system* s) {
    if (!s) return nullptr;
    try {
        orrery::System system;
        system.seed = orrery_system_seed(s);
        orrery_star star;
        // If the star or any planet cannot be fetched, the result is nullptr, and the partly
        // filled System is simply dropped.
        if (orrery_system_star(s, &star) != 0) return nullptr;
        from_c(star, system.star);
        // resize can throw bad_alloc. The catch below turns that into nullptr.
        system.planets.resize(orrery_system_planet_count(s));
        for (size_t i = 0; i < system.planets.size(); ++i) {
            orrery_planet planet;
            if (orrery_system_planet(s, i, &planet) != 0) return nullptr;
            from_c(planet, system.planets[i]);
        }
        return worlds_of(system);
    } catch (...) {
        return nullptr;
    }
}

orrery_worlds* orrery_worlds_of_record(uint32_t seed, const orrery_star* star, size_t star_size,
                                       const orrery_planet* planets, size_t planet_count, size_t planet_size) {
    // These checks cannot throw, so they sit outside the try. When planet_count is 0, planets may
    // be null. Both sizes must match this build's structs.
    if (!star || (planet_count > 0 && !planets) || star_size != sizeof(orrery_star) ||
        planet_size != sizeof(orrery_planet))
        return nullptr;
    try {
        orrery::System system;
        system.seed = seed;
        from_c(*star, system.star);
        system.planets.resize(planet_count);
        // Reads exactly planet_count records, each of sizeof(orrery_planet), from the caller's
        // array.
        for (size_t i = 0; i < planet_count; ++i) from_c(planets[i], system.planets[i]);
        return worlds_of(system);
    } catch (...) {
        return nullptr;
    }
}

// Deleting nullptr does nothing, so freeing a null handle is harmless.
void orrery_worlds_free(orrery_worlds* w) { delete w; }

// A null handle gives 0, which cannot be told apart from a real seed of 0.
uint32_t orrery_worlds_seed(const orrery_worlds* w) { return w ? w->worlds.seed : 0; }

size_t orrery_worlds_star_name(const orrery_worlds* w, char* buf, size_t size) {
    if (!w) return 0;
    const std::string& name = w->worlds.star_name;
    if (buf && size > 0) {
        // The copy is truncated to size - 1 bytes and always NUL-terminated. For example, "Sol"
        // with size 3 writes "So" and returns 3.
        const size_t n = name.size() < size - 1 ? name.size() : size - 1;
        std::memcpy(buf, name.data(), n);
        buf[n] = '\0';
    }
    // The full length is returned without the NUL. A return of size or more means the copy was
    // truncated, and a call with buf null or size 0 just asks for the length.
    return name.size();
}

size_t orrery_worlds_planet_count(const orrery_worlds* w) { return w ? w->worlds.planets.size() : 0; }

size_t orrery_worlds_belt_count(const orrery_worlds* w) { return w ? w->worlds.belts.size() : 0; }

int orrery_worlds_world(const orrery_worlds* w, size_t planet, orrery_world* out, size_t out_size) {
    const orrery::World* world = world_at(w, planet);
    return world ? copy_out(*world, out, out_size) : 1;
}

int orrery_worlds_rings(const orrery_worlds* w, size_t planet, orrery_rings* out, size_t out_size) {
    const orrery::World* world = world_at(w, planet);
    return world ? copy_out(world->rings, out, out_size) : 1;
}

int orrery_worlds_moon(const orrery_worlds* w, size_t planet, size_t moon, orrery_moon* out, size_t out_size) {
    const orrery::World* world = world_at(w, planet);
    // The moon index is checked against moons.size() before indexing. An index past the end gives
    // 1.
    if (!world || moon >= world->moons.size()) return 1;
    return copy_out(world->moons[moon], out, out_size);
}

int orrery_worlds_air(const orrery_worlds* w, size_t planet, orrery_air* out, size_t out_size) {
    const orrery::World* world = world_at(w, planet);
    return world ? copy_out(world->air, out, out_size) : 1;
}

int orrery_worlds_reason(const orrery_worlds* w, size_t planet, size_t reason, orrery_air_reason* out,
                         size_t out_size) {
    const orrery::World* world = world_at(w, planet);
    // The same index check, against this planet's reasons.
    if (!world || reason >= world->air.reasons.size()) return 1;
    try {
        return copy_out(world->air.reasons[reason], out, out_size);
    } catch (...) {
        return 1;
    }
}

int orrery_worlds_belt(const orrery_worlds* w, size_t belt, orrery_belt* out, size_t out_size) {
    // Belts belong to the whole system rather than to a planet, so world_at is not used.
    if (!w || belt >= w->worlds.belts.size()) return 1;
    return copy_out(w->worlds.belts[belt], out, out_size);
}

size_t orrery_worlds_json(const orrery_worlds* w, char* buf, size_t size) {
    if (!w) return 0;
    try {
        // The JSON is built again on every call. Asking for the length and then filling a buffer
        // builds it twice.
        const std::string text = orrery::worlds_to_json(w->worlds);
        if (buf && size > 0) {
            // Truncates and terminates just as orrery_worlds_star_name does. The full length comes
            // back so the caller can size a buffer.
            const size_t n = text.size() < size - 1 ? text.size() : size - 1;
            std::memcpy(buf, text.data(), n);
            buf[n] = '\0';
        }
        return text.size();
    } catch (...) {
        // Failure returns 0, the same as a null handle.
        return 0;
    }
}

// The returned pointers point to string literals that live as long as the program. Callers must
// not free them. A number out of range gives nullptr.
const char* orrery_world_class_name(int world_class) { return word(WORLD_CLASS_WORDS, world_class); }
const char* orrery_gas_formula(int gas) { return word(GAS_WORDS, gas); }
const char* orrery_verdict_name(int verdict) { return word(VERDICT_WORDS, verdict); }
const char* orrery_reason_kind_name(int kind) { return word(REASON_KIND_WORDS, kind); }

}  // extern "C"
