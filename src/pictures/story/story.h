// The story page's pieces: the accretion events read as steps (one per
// injected nucleus), the words that tell each step, and the player that
// shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/formation.h>
#include <orrery/system.h>

namespace orrery::story {

// One sweep of a growing body.
struct Sweep {
    double mass = 0.0;  // solar masses, after the sweep
    double inner_reach = 0.0;
    double outer_reach = 0.0;  // AU
    bool takes_gas = false;
};

// A body's growth and the disc it leaves.
struct Growth {
    std::vector<Sweep> sweeps;
    std::vector<DiscBand> disc;
};

// A planet at one moment; number is its place in the finished system's list,
// from 1.
struct Body {
    double distance = 0.0;
    double eccentricity = 0.0;
    double mass = 0.0;
    bool gas_giant = false;
    int number = 0;
};

// One injected nucleus, from the empty passes before it to its fate.
struct Step {
    std::uint64_t pass = 0;
    std::vector<double> tries;  // AU: the distances the empty passes just before it drew
    double distance = 0.0;      // AU
    double eccentricity = 0.0;
    double critical_mass = 0.0;  // solar masses
    Growth growth;
    AccretionEventKind fate = AccretionEventKind::fail;  // fail, insert or merge
    std::size_t index = 0;                               // insert, merge: the planet's place in the list then, from 0
    Body partner;                                        // merge: the planet it ran into, as it was
    Growth regrowth;                                     // merge: the merged body's growth
    Body result;                                         // insert, merge: the planet afterwards
    std::size_t planets = 0;                             // in the list after the step
    std::size_t gas_giants = 0;
};

struct Story {
    std::vector<Step> steps;
    std::uint64_t passes = 0;  // every pass of the run, empty ones included
    double disc_outer = 0.0;   // AU: the outer edge of the disc
    double zone_inner = 0.0;   // AU: where nuclei are injected
    double zone_outer = 0.0;
};

// The formation's events as steps. Throws std::invalid_argument naming the
// first event that does not follow the accretion's order.
Story read_story(const Formation& formation);

// The words: a short account of the model, the opening, one caption per
// step, and the close.
std::string model_summary();
std::string opening_caption(const Story& story, const Star& star);
std::string step_caption(const Story& story, std::size_t step);
std::string closing_caption(const Story& story, const System& system);
// A range of distances in words: "1.52 to 2.21 AU" (two decimals, or three
// significant digits for smaller distances).
std::string distance_words(double from, double to);
// A planet as the lists name it: "Planet 3: rocky, 1.234 AU, 0.52 Earth
// masses", the distance to three decimals as the report prints it.
std::string planet_line(const Planet& planet, std::size_t number);

// The player's style sheet and script.
std::string_view player_style();
std::string player_script();

}  // namespace orrery::story
