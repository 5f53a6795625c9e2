/*
 * Turns the criteria options of a command line into a Criteria. add_criteria_options registers
 * each option on a CLI::App so that parsing only records what was asked in a CriteriaChoice, and
 * criteria() builds the Criteria from that record afterwards, so it must be called once parsing is
 * done. The interval options come from interval_criteria(): each one writes its value through the
 * member pointer its table entry gives, so a new entry gets an option with no code here.
 * criteria() refuses, with a UsageError, criteria that no planet could meet.
 */
#include "common/criteria_options.h"

#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "common/errors.h"

namespace orrery::common {

Criteria CriteriaChoice::criteria() const {
    // The options given are laid over this base; a flag can only switch something on, so leaving
    // it out keeps the base's value.
    Criteria c = no_defaults ? Criteria::none() : Criteria::earth_like();
    if (kind) c.kind = *kind;
    // Each pair writes through a pointer to an Interval member of Criteria, replacing the base's
    // range rather than narrowing it; pairs are replayed in the order given, so a repeated
    // option's last value wins.
    for (const auto& [criterion, interval] : intervals) c.*(criterion->interval) = interval;
    if (allow_runaway) c.allow_runaway_greenhouse = true;
    if (breathable) c.breathable = true;
    if (moon_mass) c.moon_mass_earth = *moon_mass;
    const std::string why = why_nothing_can_match(c);
    if (why.empty()) return c;
    // Gas giants and the Earth-like defaults' surface values: the defaults
    // may be all that stands in the way.
    Criteria without_defaults = Criteria::none();
    without_defaults.kind = c.kind;
    for (const auto& [criterion, interval] : intervals) without_defaults.*(criterion->interval) = interval;
    without_defaults.breathable = c.breathable;
    without_defaults.moon_mass_earth = c.moon_mass_earth;
    // The user's own choices are rebuilt on Criteria::none() to see whether the Earth-like base
    // alone causes the conflict; the hint is offered only when --no-defaults was not already given
    // and that rebuilt set can be met.
    const bool defaults_in_the_way = !no_defaults && why_nothing_can_match(without_defaults).empty();
    throw UsageError("no planet can meet these criteria: " + why +
                     (defaults_in_the_way ? "; add --no-defaults to leave out the Earth-like ones" : ""));
}

// The callbacks keep `choice` and write to it while the command line is parsed, so it must outlive
// that parse.
void add_criteria_options(CLI::App& cmd, CriteriaChoice* choice, const std::string& heading) {
    cmd.add_flag("--no-defaults", choice->no_defaults,
                 "Start from no criteria at all instead of the Earth-like defaults: any kind of planet, every "
                 "range open, runaway greenhouse allowed; the options below then add what you ask for")
        ->group(heading);
    cmd.add_option_function<std::string>(
           "--kind",
           [choice](const std::string& s) {
               try {
                   // parse_planet_kind reports unknown text as invalid_argument; it is rethrown
                   // with the option's name as a usage error.
                   choice->kind = parse_planet_kind(s);
               } catch (const std::invalid_argument& e) {
                   throw UsageError(std::string("--kind: ") + e.what());
               }
           },
           "Kind of planet (default rocky; any with --no-defaults)")
        ->type_name("rocky|gas-giant|any")
        ->group(heading);
    // The defaults shown in the help come from the same earth_like() that criteria() starts from,
    // so help and behaviour agree.
    const Criteria earth_like = Criteria::earth_like();
    for (const IntervalCriterion& criterion : interval_criteria()) {
        const std::string name = std::string("--") + criterion.name;
        const Interval& fallback = earth_like.*(criterion.interval);
        std::string help = criterion.help;
        // A range that is already open (is_everything) gets no "(default ...)" note.
        if (!fallback.is_everything()) help += " (default " + interval_text(fallback) + ")";
        const IntervalCriterion* which = &criterion;
        cmd.add_option_function<std::string>(
               name,
               [choice, which, name](const std::string& s) {
                   try {
                       // Each use appends, so a repeated option keeps every value and criteria()
                       // applies them in order.
                       choice->intervals.emplace_back(which, parse_interval(s));
                   } catch (const std::invalid_argument& e) {
                       throw UsageError(name + ": " + e.what());
                   }
               },
               help)
            ->type_name("LO:HI")
            ->group(heading);
    }
    cmd.add_flag("--allow-runaway", choice->allow_runaway,
                 "Also accept planets with a runaway greenhouse effect (as the report marks it)")
        ->group(heading);
    cmd.add_flag("--breathable", choice->breathable, breathable_help())->group(heading);
    cmd.add_option_function<std::string>(
           "--moon-mass",
           [choice](const std::string& s) {
               try {
                   // A repeated --moon-mass replaces the earlier value.
                   choice->moon_mass = parse_interval(s);
               } catch (const std::invalid_argument& e) {
                   throw UsageError("--moon-mass: " + std::string(e.what()));
               }
           },
           moon_mass_help())
        ->type_name("LO:HI")
        ->group(heading);
}

}  // namespace orrery::common
