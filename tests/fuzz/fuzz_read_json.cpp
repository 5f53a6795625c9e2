// Systems read from JSON, as a game's save file or a shared catalogue
// arrives: any text gives systems or a refusal with its position, never a
// crash; and what is read writes JSON that reads back to the same system and
// writes the same bytes again.
#include <cstring>
#include <string>

#include <orrery/fields.h>
#include <orrery/formats.h>
#include <orrery/read.h>

#include "fuzz_input.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_system(const orrery::System& a, const orrery::System& b) {
    using namespace orrery;
    if (a.seed != b.seed || a.planets.size() != b.planets.size()) return false;
    for (const StarField& f : STAR_FIELDS)
        if (!same_bits(a.star.*(f.real), b.star.*(f.real))) return false;
    for (std::size_t i = 0; i < a.planets.size(); ++i)
        for (const PlanetField& f : PLANET_FIELDS)
            if (f.integer ? a.planets[i].*(f.integer) != b.planets[i].*(f.integer)
                          : !same_bits(a.planets[i].*(f.real), b.planets[i].*(f.real)))
                return false;
    return true;
}

// A system read from any text is one the writers write and the reader reads
// back unchanged.
void check_round_trip(const orrery::System& s) {
    using namespace orrery;
    const std::string json = to_json(s);
    const SystemReading again = read_system(json);
    fuzz::require(again.ok());
    fuzz::require(same_system(s, again.system));
    fuzz::require(to_json(again.system) == json);
    const SystemReading saved = read_system(to_saved_json(s));
    fuzz::require(saved.ok() && same_system(s, saved.system));
}

void check_refusal(const orrery::ReadError& e, std::size_t size) {
    using namespace orrery;
    fuzz::require(!e.message.empty());
    fuzz::require(e.offset <= size && e.line >= 1 && e.column >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    const std::string_view text = fuzz::as_text(data, size);
    const SystemReading one = read_system(text);
    if (one.ok()) {
        check_round_trip(one.system);
    } else {
        check_refusal(one.error, size);
        fuzz::require(one.system.planets.empty() && one.system.seed == 0);
    }
    const SystemsReading many = read_systems(text);
    if (many.ok()) {
        for (const System& s : many.systems) check_round_trip(s);
        const SystemsReading again = read_systems(to_saved_json(many.systems));
        fuzz::require(again.ok() && again.systems.size() == many.systems.size());
    } else {
        check_refusal(many.error, size);
        fuzz::require(many.systems.empty());
    }
    return 0;
}
