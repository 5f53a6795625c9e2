// The C interface: the C++ library behind plain structs and status codes.
// Nothing may unwind into a C caller, so every entry catches everything.
#include <orrery/orrery_c.h>

#include <orrery/esi.h>
#include <orrery/fields.h>
#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/orbit_in_space.h>
#include <orrery/read.h>
#include <orrery/report.h>
#include <orrery/seed.h>
#include <orrery/system.h>
#include <orrery/version.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The handle C callers hold. It owns one System by value, is created with new by the functions
// here, and is released by orrery_system_free.
struct orrery_system {
    orrery::System system;
};

// Holds its systems by value. The pointers that orrery_system_list_at hands out therefore live
// only as long as the list, and orrery_system_list_free releases them with it.
struct orrery_system_list {
    std::vector<orrery_system> systems;
};

// orrery_is_not_applicable compares against the C marker exactly, so it has to equal the model's
// value bit for bit.
static_assert(ORRERY_HUGE_VALUE == orrery::HUGE_VALUE, "the C marker must be the model's");
static_assert(ORRERY_EARTH_MASSES_PER_SOLAR_MASS == orrery::EARTH_MASSES_PER_SOLAR_MASS,
              "the C constant must be the model's");

namespace {

// The C records and the C++ ones are made from the same description: the
// same members in the same order with the same types, so the same layout.
#define ORRERY_SAME_STAR_MEMBER(name, type, kind, unit, surface_only, help) \
    static_assert(offsetof(orrery_star, name) == offsetof(orrery::Star, name));
#define ORRERY_SAME_PLANET_MEMBER(name, type, kind, unit, surface_only, help) \
    static_assert(offsetof(orrery_planet, name) == offsetof(orrery::Planet, name));
// Produces one offset assertion per described member. With the size assertion below, they let to_c
// and from_c copy member by member between records of the same layout.
ORRERY_STAR_FIELDS(ORRERY_SAME_STAR_MEMBER)
ORRERY_PLANET_FIELDS(ORRERY_SAME_PLANET_MEMBER)
#undef ORRERY_SAME_STAR_MEMBER
#undef ORRERY_SAME_PLANET_MEMBER
static_assert(sizeof(orrery_star) == sizeof(orrery::Star) && sizeof(orrery_planet) == sizeof(orrery::Planet),
              "the C records must be the C++ ones");

// Copies through the same field list, so a member added to the description is copied without any
// change here.
orrery_star to_c(const orrery::Star& star) {
    orrery_star c;
#define ORRERY_COPY(name, type, kind, unit, surface_only, help) c.name = star.name;
    ORRERY_STAR_FIELDS(ORRERY_COPY)
#undef ORRERY_COPY
    return c;
}

orrery_planet to_c(const orrery::Planet& p) {
    orrery_planet c;
#define ORRERY_COPY(name, type, kind, unit, surface_only, help) c.name = p.name;
    ORRERY_PLANET_FIELDS(ORRERY_COPY)
#undef ORRERY_COPY
    return c;
}

// Lets the planet queries below run the C++ functions on a record the caller may have filled in by
// hand.
orrery::Planet from_c(const orrery_planet& c) {
    orrery::Planet p;
#define ORRERY_COPY(name, type, kind, unit, surface_only, help) p.name = c.name;
    ORRERY_PLANET_FIELDS(ORRERY_COPY)
#undef ORRERY_COPY
    return p;
}

// Writes at most size-1 bytes plus a terminator and returns the full length. A caller can pass
// size 0 to learn the length, then call again with length+1. For example, "abcdef" with size 4
// writes "abc" and returns 6.
size_t copy_out(const std::string& text, char* buf, size_t size) {
    if (size > 0 && buf) {
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(buf, text.data(), n);
        buf[n] = '\0';
    }
    return text.size();
}

// Runs a parse of the user's text: 0 and an empty error when it succeeds,
// otherwise non-zero and the reason in error. parse stores its results only
// once the whole text has been read, so a failure leaves them untouched.
template <class Parse>
int parse_text(const char* text, bool results_given, char* error, size_t error_size, Parse&& parse) {
    // reason ends up pointing either at a literal or at message, and both outlive the copy into
    // error at the end.
    const char* reason = nullptr;
    std::string message;
    if (!text) {
        reason = "no text was given (a null pointer)";
    } else if (!results_given) {
        reason = "no place for the result was given (a null pointer)";
    } else {
        try {
            parse(std::string_view(text));
            // On success, error is cleared to an empty string whenever there is room for one.
            copy_out(std::string(), error, error_size);
            return 0;
        } catch (const std::exception& e) {
            // Copying what() can itself throw, so the inner try falls back to a literal and the
            // failure path never throws.
            try {
                message = e.what();
                reason = message.c_str();
            } catch (...) {
                reason = "out of memory";
            }
        } catch (...) {
            reason = "the text could not be read";
        }
    }
    // The same truncation as copy_out, done on a C string so that no std::string is built.
    if (error_size > 0 && error) {
        const size_t length = std::strlen(reason);
        const size_t n = length < error_size - 1 ? length : error_size - 1;
        std::memcpy(error, reason, n);
        error[n] = '\0';
    }
    return 1;
}

// A failed reading of systems: the reason written into error, with no
// allocation (it may be the report of memory running out).
int read_failure(const char* reason, char* error, size_t error_size) {
    // The readers also call this with an empty reason to clear error after a successful read.
    if (error_size > 0 && error) {
        const size_t length = std::strlen(reason);
        const size_t n = length < error_size - 1 ? length : error_size - 1;
        std::memcpy(error, reason, n);
        error[n] = '\0';
    }
    return 1;
}

}  // namespace

extern "C" {

// There are two levels of try. The outer one catches a failed allocation of the handle; the inner
// one deletes the handle if generation throws. Either way the result is null and nothing leaks.
orrery_system* orrery_system_new(uint32_t seed) {
    try {
        auto* s = new orrery_system;
        try {
            s->system = orrery::make_system(seed);
        } catch (...) {
            delete s;
            return nullptr;
        }
        return s;
    } catch (...) {
        return nullptr;
    }
}

// A null handle gives 0, as does the planet count below.
uint32_t orrery_system_seed(const orrery_system* s) { return s ? s->system.seed : 0; }

size_t orrery_system_planet_count(const orrery_system* s) { return s ? s->system.planets.size() : 0; }

// Returns 0 on success and 1 on a null argument, which is the status convention of the
// int-returning entries here.
int orrery_system_star(const orrery_system* s, orrery_star* out) {
    if (!s || !out) return 1;
    *out = to_c(s->system.star);
    return 0;
}

// Any index from the planet count upward gives 1 and leaves *out untouched.
int orrery_system_planet(const orrery_system* s, size_t index, orrery_planet* out) {
    if (!s || !out || index >= s->system.planets.size()) return 1;
    *out = to_c(s->system.planets[index]);
    return 0;
}

// The brace list fills OrbitInSpace in declaration order, so it depends on that order matching the
// C record's.
static orrery::OrbitInSpace from_c(const orrery_orbit& o) {
    return {o.semi_major_axis, o.eccentricity,          o.period_days,          o.inclination,
            o.ascending_node,  o.argument_of_periapsis, o.mean_anomaly_at_epoch};
}

int orrery_system_orbit(const orrery_system* s, size_t index, orrery_orbit* out) {
    if (!s || !out || index >= s->system.planets.size()) return 1;
    // The index has already been checked, so orbit_in_space only ever sees an existing planet.
    const orrery::OrbitInSpace o = orrery::orbit_in_space(s->system, index);
    *out = {o.semi_major_axis, o.eccentricity,          o.period_days,          o.inclination,
            o.ascending_node,  o.argument_of_periapsis, o.mean_anomaly_at_epoch};
    return 0;
}

int orrery_orbit_states(const orrery_orbit* orbit, const double* t_days, size_t count, orrery_state* out) {
    // A count of 0 is accepted with null t_days and out; it returns 0 without touching either.
    if (!orbit || (count > 0 && (!t_days || !out))) return 1;
    const orrery::OrbitInSpace o = from_c(*orbit);
    // In blocks, so that the orbit's turning is worked out once a block
    // and nothing is allocated.
    constexpr size_t BLOCK = 64;
    orrery::StateInSpace block[BLOCK];
    for (size_t first = 0; first < count; first += BLOCK) {
        // For example, a count of 150 runs as blocks of 64, 64 and 22; the last block is shortened
        // to what remains.
        const size_t n = count - first < BLOCK ? count - first : BLOCK;
        orrery::states_at(o, t_days + first, n, block);
        for (size_t k = 0; k < n; ++k) {
            const orrery::StateInSpace& st = block[k];
            out[first + k] = {st.x, st.y, st.z, st.vx, st.vy, st.vz};
        }
    }
    return 0;
}

// The sized forms reject a caller whose record has a different size before anything is written,
// then behave exactly as the plain forms do.
int orrery_system_star_sized(const orrery_system* s, orrery_star* out, size_t out_size) {
    if (out_size != sizeof(orrery_star)) return 1;
    return orrery_system_star(s, out);
}

int orrery_system_planet_sized(const orrery_system* s, size_t index, orrery_planet* out, size_t out_size) {
    if (out_size != sizeof(orrery_planet)) return 1;
    return orrery_system_planet(s, index, out);
}

namespace {

// Members in the parameter list copy straight across. The flag is converted separately because C
// holds it as an int, where any non-zero value means true.
orrery::Parameters from_c(const orrery_parameters& c) {
    orrery::Parameters p;
#define ORRERY_FROM_C(name, unit, lowest, highest, model_value, help) p.name = c.name;
    ORRERY_PARAMETER_LIST(ORRERY_FROM_C)
#undef ORRERY_FROM_C
    p.allow_star_mass_outside_model = c.allow_star_mass_outside_model != 0;
    return p;
}

orrery_parameters to_c(const orrery::Parameters& p) {
    // Value-initialised, so anything the list does not cover is zero.
    orrery_parameters c{};
#define ORRERY_TO_C(name, unit, lowest, highest, model_value, help) c.name = p.name;
    ORRERY_PARAMETER_LIST(ORRERY_TO_C)
#undef ORRERY_TO_C
    c.allow_star_mass_outside_model = p.allow_star_mass_outside_model ? 1 : 0;
    return c;
}

// Why a parameters struct cannot be read, or null when it can.
const char* parameters_fault(const void* p, size_t size) {
    if (!p) return "no parameters were given (a null pointer)";
    if (size != sizeof(orrery_parameters))
        return "the parameters struct has another size than this library's (a header of another version)";
    return nullptr;
}

}  // namespace

// Writes the struct size when size is non-null and returns the layout version, so a caller can
// compare both with its header.
int orrery_parameters_layout(size_t* size) {
    if (size) *size = sizeof(orrery_parameters);
    return ORRERY_PARAMETERS_VERSION;
}

// Fills out with the defaults of a value-initialised Parameters.
int orrery_parameters_defaults(orrery_parameters* out, size_t out_size) {
    if (parameters_fault(out, out_size)) return 1;
    *out = to_c(orrery::Parameters{});
    return 0;
}

// Returns 1 with the problem text, or 0 with error cleared. A failure while building the text is
// reported as out of memory.
int orrery_parameters_check(const orrery_parameters* p, size_t size, char* error, size_t error_size) {
    if (const char* fault = parameters_fault(p, size)) return read_failure(fault, error, error_size);
    try {
        const std::optional<std::string> problem = orrery::parameters_problem(from_c(*p));
        copy_out(problem.value_or(std::string()), error, error_size);
        return problem ? 1 : 0;
    } catch (...) {
        return read_failure("out of memory", error, error_size);
    }
}

int orrery_parameters_set(orrery_parameters* p, size_t size, const char* assignment, char* error,
                          size_t error_size) {
    if (const char* fault = parameters_fault(p, size)) return read_failure(fault, error, error_size);
    if (!assignment) return read_failure("no text was given (a null pointer)", error, error_size);
    try {
        // Works on a copy and writes back only when set_parameter finds nothing wrong, so a
        // rejected assignment leaves *p unchanged.
        orrery::Parameters changed = from_c(*p);
        if (std::optional<std::string> why = orrery::set_parameter(changed, assignment)) {
            copy_out(*why, error, error_size);
            return 1;
        }
        *p = to_c(changed);
        copy_out(std::string(), error, error_size);
        return 0;
    } catch (...) {
        return read_failure("out of memory", error, error_size);
    }
}

int orrery_parameters_from_json(const char* text, size_t length, orrery_parameters* p, size_t size, char* error,
                                size_t error_size) {
    // A null text is accepted only with length 0, and is then read as empty. length bounds the
    // reading, so the text need not be terminated.
    if (!text && length > 0) return read_failure("no text was given (a null pointer)", error, error_size);
    if (const char* fault = parameters_fault(p, size)) return read_failure(fault, error, error_size);
    try {
        const orrery::ParametersReading reading =
            orrery::read_parameters_json(std::string_view(text ? text : "", length));
        if (!reading.parameters) {
            copy_out(reading.error, error, error_size);
            return 1;
        }
        *p = to_c(*reading.parameters);
        copy_out(std::string(), error, error_size);
        return 0;
    } catch (...) {
        return read_failure("out of memory", error, error_size);
    }
}

size_t orrery_parameters_json(const orrery_parameters* p, size_t size, char* buf, size_t buf_size) {
    // Returns 0 when p is rejected or when formatting throws; otherwise it returns the full JSON
    // length, as copy_out gives it.
    if (parameters_fault(p, size)) return 0;
    try {
        return copy_out(orrery::to_parameters_json(from_c(*p)), buf, buf_size);
    } catch (...) {
        return 0;
    }
}

int orrery_system_new_with_parameters(uint32_t seed, const orrery_parameters* p, size_t size, orrery_system** out,
                                      char* error, size_t error_size) {
    if (const char* fault = parameters_fault(p, size)) return read_failure(fault, error, error_size);
    if (!out) return read_failure("no place for the result was given (a null pointer)", error, error_size);
    try {
        const orrery::Parameters parameters = from_c(*p);
        // Parameters are checked before any generation, so a rejected set returns 1 with the
        // problem and leaves *out untouched.
        if (std::optional<std::string> problem = orrery::parameters_problem(parameters)) {
            copy_out(*problem, error, error_size);
            return 1;
        }
        // The unique_ptr frees the handle if make_system throws, and release gives ownership to
        // the caller only after generation has succeeded. Any exception from make_system is
        // reported by the catch below as out of memory.
        auto s = std::make_unique<orrery_system>();
        s->system = orrery::make_system(seed, parameters);
        *out = s.release();
        copy_out(std::string(), error, error_size);
        return 0;
    } catch (...) {
        return read_failure("out of memory", error, error_size);
    }
}

// Works like orrery_parameters_layout for the star and planet records; either pointer may be null.
int orrery_record_layout(size_t* star_size, size_t* planet_size) {
    if (star_size) *star_size = sizeof(orrery_star);
    if (planet_size) *planet_size = sizeof(orrery_planet);
    return ORRERY_RECORD_VERSION;
}

// A null handle, or any exception while formatting, gives 0.
size_t orrery_system_report(const orrery_system* s, char* buf, size_t size) {
    if (!s) return 0;
    try {
        return copy_out(orrery::format_report(s->system), buf, size);
    } catch (...) {
        return 0;
    }
}

size_t orrery_system_json(const orrery_system* s, char* buf, size_t size) {
    if (!s) return 0;
    try {
        return copy_out(orrery::to_json(s->system), buf, size);
    } catch (...) {
        return 0;
    }
}

// Deleting null does nothing, so freeing a null handle is allowed.
void orrery_system_free(orrery_system* s) { delete s; }

const char* orrery_version(void) { return orrery::version(); }

// A null planet gives 0, the same answer as a planet without a runaway greenhouse.
int orrery_planet_has_runaway_greenhouse(const orrery_planet* p) {
    return p && orrery::has_runaway_greenhouse(from_c(*p)) ? 1 : 0;
}

const char* orrery_planet_kind(const orrery_planet* p) { return p ? orrery::planet_kind(from_c(*p)) : nullptr; }

// Returns NaN when p is null.
double orrery_planet_esi(const orrery_planet* p) {
    return p ? orrery::earth_similarity(from_c(*p)) : std::numeric_limits<double>::quiet_NaN();
}

int orrery_is_not_applicable(double value) { return value == ORRERY_HUGE_VALUE ? 1 : 0; }

// seed is written inside the lambda only after parse_seed returns, so a failed parse leaves it
// unchanged.
int orrery_parse_seed(const char* text, uint32_t* seed, char* error, size_t error_size) {
    return parse_text(text, seed != nullptr, error, error_size,
                      [&](std::string_view t) { *seed = orrery::parse_seed(t); });
}

int orrery_parse_seed_range(const char* text, uint32_t* first, uint32_t* last, char* error, size_t error_size) {
    return parse_text(text, first != nullptr && last != nullptr, error, error_size, [&](std::string_view t) {
        // Both ends are assigned only after parse_seed_range returns, so a throw leaves first and
        // last as they were.
        const orrery::SeedRange range = orrery::parse_seed_range(t);
        *first = range.first;
        *last = range.last;
    });
}

int orrery_seed_from_utc(const char* text, uint32_t* seed, char* error, size_t error_size) {
    return parse_text(text, seed != nullptr, error, error_size,
                      [&](std::string_view t) { *seed = orrery::seed_from_utc(t); });
}

int orrery_system_from_json(const char* text, size_t length, orrery_system** out, char* error, size_t error_size) {
    if (!text && length > 0) return read_failure("no text was given (a null pointer)", error, error_size);
    if (!out) return read_failure("no place for the result was given (a null pointer)", error, error_size);
    try {
        orrery::SystemReading r = orrery::read_system(std::string_view(text ? text : "", length));
        // The reader's message is copied before r goes out of scope.
        if (!r.ok()) return read_failure(r.error.message.c_str(), error, error_size);
        // Moves the system that was read into the new handle; the empty read_failure that follows
        // clears error.
        auto* s = new orrery_system{std::move(r.system)};
        read_failure("", error, error_size);
        *out = s;
        return 0;
    } catch (...) {
        return read_failure("out of memory", error, error_size);
    }
}

int orrery_systems_from_json(const char* text, size_t length, orrery_system_list** out, char* error,
                             size_t error_size) {
    if (!text && length > 0) return read_failure("no text was given (a null pointer)", error, error_size);
    if (!out) return read_failure("no place for the result was given (a null pointer)", error, error_size);
    try {
        orrery::SystemsReading r = orrery::read_systems(std::string_view(text ? text : "", length));
        if (!r.ok()) return read_failure(r.error.message.c_str(), error, error_size);
        auto* list = new orrery_system_list;
        // If moving the systems in throws, the list is deleted and the exception rethrown, so the
        // outer catch reports it and nothing leaks.
        try {
            list->systems.reserve(r.systems.size());
            for (orrery::System& s : r.systems) list->systems.push_back(orrery_system{std::move(s)});
        } catch (...) {
            delete list;
            throw;
        }
        read_failure("", error, error_size);
        *out = list;
        return 0;
    } catch (...) {
        return read_failure("out of memory", error, error_size);
    }
}

// A null list counts as empty.
size_t orrery_system_list_count(const orrery_system_list* list) { return list ? list->systems.size() : 0; }

const orrery_system* orrery_system_list_at(const orrery_system_list* list, size_t index) {
    // The pointer belongs to the list and stays valid until orrery_system_list_free; it is not
    // released on its own.
    return list && index < list->systems.size() ? &list->systems[index] : nullptr;
}

// A separate copy owned by the caller, to be released with orrery_system_free; null on a null
// handle or a failed copy.
orrery_system* orrery_system_copy(const orrery_system* s) {
    if (!s) return nullptr;
    try {
        return new orrery_system{s->system};
    } catch (...) {
        return nullptr;
    }
}

void orrery_system_list_free(orrery_system_list* list) { delete list; }

size_t orrery_system_list_saved_json(const orrery_system_list* list, char* buf, size_t size) {
    if (!list) return 0;
    try {
        // Copies each system out of its handle, because to_saved_json takes a vector of System
        // while the list holds handles.
        std::vector<orrery::System> systems;
        systems.reserve(list->systems.size());
        for (const orrery_system& s : list->systems) systems.push_back(s.system);
        return copy_out(orrery::to_saved_json(systems), buf, size);
    } catch (...) {
        return 0;
    }
}

// Returns 0 for a null handle or on any exception, and otherwise the full length, as copy_out
// gives it.
size_t orrery_system_saved_json(const orrery_system* s, char* buf, size_t size) {
    if (!s) return 0;
    try {
        return copy_out(orrery::to_saved_json(s->system), buf, size);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
