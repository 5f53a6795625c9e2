// The story in plain words, for someone who meets the model for the first
// time: what the model does, and for every step what happened and where.
#include <string>

#include "pictures/story/story.h"
#include "text/fixed_decimals.h"
#include "text/fixed_format.h"

namespace orrery::story {
namespace {

using Kind = AccretionEventKind;

// Distances with two decimals, or three significant digits when smaller.
std::string number_of_au(double distance) { return fixed_significant(distance, 2, 3); }
std::string au(double distance) { return number_of_au(distance) + " AU"; }

// Solar masses as Earth masses, with two significant digits at least.
std::string earth_masses(double solar_masses) {
    const double m = solar_masses * EARTH_MASSES_PER_SOLAR_MASS;
    // Only a mass exactly equal to 1.0 takes the singular, so a mass that prints as "1" but is not
    // exactly one still reads "Earth masses".
    return fixed_significant(m, 0, 2) + (m == 1.0 ? " Earth mass" : " Earth masses");
}

std::string kind_of(bool gas_giant) { return gas_giant ? "gas giant" : "rocky planet"; }

std::string count_of(std::size_t n, const char* one, const char* many) {
    // The singular is chosen only for exactly one, so count_of(0, "sweep", "sweeps") gives "0
    // sweeps" and count_of(1, ...) gives "1 sweep".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// True as soon as any sweep took gas; a growth with no sweeps gives false.
bool takes_gas(const Growth& g) {
    for (const Sweep& s : g.sweeps)
        if (s.takes_gas) return true;
    return false;
}

}  // namespace

// The unit is written once, after the second distance, so a range reads as "from to to AU" rather
// than repeating "AU".
std::string distance_words(double from, double to) { return number_of_au(from) + " to " + au(to); }

std::string model_summary() {
    return "The model starts with a star and a flat disc of dust and gas around it. Again and again it "
           "drops a tiny seed of matter, a nucleus, at a random distance from the star. Where dust is left "
           "within its reach, the nucleus sweeps it up; heavier, its pull reaches farther, so it sweeps "
           "again, until it stops growing. Once it is heavier than a critical mass it pulls in gas as well "
           "and becomes a gas giant. The zone it swept is left empty. A body whose orbit comes too close to "
           "a planet's collides with it, and the two become one. When no dust is left where nuclei are "
           "dropped, the planets are complete.";
}

std::string opening_caption(const Story& story, const Star& star) {
    // The disc's outer edge is printed with no decimals, unlike the star's mass, which keeps two.
    return "The start: a star of " + fixed(star.mass_ratio, 2) +
           " solar masses, surrounded by a disc of dust and gas that reaches " + fixed(story.disc_outer, 0) +
           " AU out. Nuclei will be dropped into it one at a time, at random distances from " +
           distance_words(story.zone_inner, story.zone_outer) + ".";
}

std::string step_caption(const Story& story, std::size_t index) {
    const Step& s = story.steps[index];
    std::string t;
    // The tries are the empty passes just before this step's pass, so they are numbered back from
    // it: with pass 7 and three tries the text says "Passes 4 to 6", and with two tries "Passes 5
    // and 6".
    if (s.tries.size() == 1)
        t += "Pass " + std::to_string(s.pass - 1) + " fell at " + au(s.tries.front()) +
             ", where no dust was left within reach: nothing formed. ";
    else if (!s.tries.empty())
        t += "Passes " + std::to_string(s.pass - s.tries.size()) + (s.tries.size() == 2 ? " and " : " to ") +
             std::to_string(s.pass - 1) + " fell where no dust was left within reach: nothing formed. ";
    t += "Pass " + std::to_string(s.pass) + ": a nucleus forms at " + au(s.distance) + ".";

    // Relies on the growth holding at least one sweep, even for a failed step; the last sweep
    // carries the final mass and reach.
    const Sweep& last = s.growth.sweeps.back();
    // A failed step returns here, so neither the gas sentence nor the planet count is written for
    // it.
    if (s.fate == Kind::fail) {
        t += " But the dust within its reach, " + distance_words(last.inner_reach, last.outer_reach) +
             ", has already been swept up by its neighbours: it gathers nothing and is dropped.";
        return t;
    }
    t += " It sweeps up the dust within its reach, and as it grows it reaches farther: after " +
         count_of(s.growth.sweeps.size(), "sweep", "sweeps") + " it holds " + earth_masses(last.mass) +
         " and has cleared " + distance_words(last.inner_reach, last.outer_reach) + ".";
    if (takes_gas(s.growth))
        t += " Heavier than its critical mass (" + earth_masses(s.critical_mass) +
             " here), it pulls in the gas there too.";
    // Any fate other than fail or insert is told as a merge with the partner planet.
    if (s.fate == Kind::insert) {
        t += " It stays as a new " + kind_of(s.result.gas_giant) + ", planet " + std::to_string(s.result.number) +
             " of the finished system.";
    } else {
        // The partner is described by its number, kind and distance, and the result by the merged
        // body's new distance and mass.
        t += " Its orbit comes too close to that of planet " + std::to_string(s.partner.number) + " (" +
             kind_of(s.partner.gas_giant) + ", " + au(s.partner.distance) +
             "): the two collide and become one body at " + au(s.result.distance) +
             ", which sweeps its zone again and ends with " + earth_masses(s.result.mass) + ".";
    }
    // The count is the number of planets after this step, as the story recorded it.
    t += " Planets now: " + std::to_string(s.planets) + ".";
    return t;
}

std::string closing_caption(const Story& story, const System& system) {
    std::size_t giants = 0;
    // Any non-zero is_gas_giant counts as one giant.
    for (const Planet& p : system.planets) giants += p.is_gas_giant != 0;
    // The pass count here is the story's total, which can be larger than the last step's pass when
    // empty passes came at the end.
    std::string t = "After pass " + std::to_string(story.passes) +
                    " no dust is left where nuclei are dropped, and accretion ends: " +
                    count_of(system.planets.size(), "planet", "planets") + " formed, " +
                    count_of(giants, "gas giant", "gas giants") + " among them.";
    t += " The model then works out each planet's size, year, day, atmosphere and climate: here is the "
         "finished system, as orrery-lab draw shows it.";
    return t;
}

// The number comes from the caller, which in story_page passes the planet's list position plus
// one, not from the planet itself.
std::string planet_line(const Planet& p, std::size_t number) {
    std::string distance;
    // The distance is written into its own string first and then joined with the rest of the line.
    append_fixed(distance, p.distance, 0, 3);
    return "Planet " + std::to_string(number) + ": " + (p.is_gas_giant ? "gas giant" : "rocky") + ", " + distance +
           " AU, " + earth_masses(p.mass);
}

}  // namespace orrery::story
