/*
 * Turns find's Python keyword arguments into a Criteria, and writes the help text that lists them.
 * read_criteria starts from the default Criteria, or from Criteria::none() when no_defaults is
 * True. It then reads each keyword: an interval criterion of the library's table through
 * read_interval, kind through parse_planet_kind, the flags through read_flag. An unknown keyword
 * raises TypeError naming every accepted one. Once all are read, why_nothing_can_match refuses a
 * set no planet can meet. criteria_help walks the same table and the same five other keywords, so
 * the help lists the names read_criteria accepts.
 */
#include "search.h"

#include <cmath>
#include <stdexcept>

namespace py = pybind11;

namespace orrery::python {

namespace {

// The keywords beside the library's interval criteria, each the option of
// orrery-lab find with '-' as '_'.
constexpr const char* KIND = "kind";
constexpr const char* ALLOW_RUNAWAY = "allow_runaway";
constexpr const char* NO_DEFAULTS = "no_defaults";
// Of the planet's world, as orrery-lab find's --breathable and --moon-mass.
constexpr const char* BREATHABLE = "breathable";
constexpr const char* MOON_MASS = "moon_mass";

// The list for the unknown-keyword message: every keyword of the interval table, then the five
// others, separated by ", " with nothing after the last.
std::string keywords() {
    std::string list;
    for (const IntervalCriterion& c : interval_criteria()) list += std::string(c.keyword) + ", ";
    return list + KIND + ", " + ALLOW_RUNAWAY + ", " + BREATHABLE + ", " + MOON_MASS + ", " + NO_DEFAULTS;
}

// Only a real bool passes: breathable=1 or breathable=0 raises TypeError rather than reading as
// True or False.
bool read_flag(py::handle value, const std::string& keyword) {
    if (!PyBool_Check(value.ptr()))
        throw py::type_error(keyword + " is True or False, not " + py::repr(value).cast<std::string>());
    return value.cast<bool>();
}

// One end of a (lo, hi) pair: a number, or None for an open end.
double end_value(py::handle v, double open, const char* keyword) {
    if (v.is_none()) return open;
    // A bool is refused before the number check because Python counts True as an int and it would
    // pass PyIndex_Check as 1; floats and anything with __index__ are accepted.
    if (PyBool_Check(v.ptr()) || !(PyFloat_Check(v.ptr()) || PyIndex_Check(v.ptr())))
        throw py::type_error(std::string(keyword) + ": an end of an interval is a number or None, not " +
                             py::repr(v).cast<std::string>());
    const double d = v.cast<double>();
    // Every comparison with NaN is false, so the lo > hi check in read_interval would let a NaN
    // end through.
    if (std::isnan(d)) throw py::value_error(std::string(keyword) + ": an end of an interval cannot be NaN");
    return d;
}

Interval read_interval(py::handle value, const char* keyword) {
    // None gives a default-constructed Interval, which read_criteria stores over the criterion's
    // default rather than leaving that default in place.
    if (value.is_none()) return Interval{};
    if (py::isinstance<py::str>(value)) {
        try {
            return parse_interval(value.cast<std::string>());
        } catch (const std::invalid_argument& e) {
            throw py::value_error(std::string(keyword) + ": " + e.what());
        }
    }
    // Only a tuple or a list of exactly two counts; any other pair-like value falls through to the
    // TypeError. For example, (None, 30) reads as (-inf, 30).
    if ((py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) && py::len(value) == 2) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
        const Interval i{end_value(pair[0], -HUGE_VAL, keyword), end_value(pair[1], HUGE_VAL, keyword)};
        // Equal ends are allowed: (15, 15) is a one-point interval, while (30, 10) raises
        // ValueError.
        if (i.lo > i.hi)
            throw py::value_error(std::string(keyword) + ": " + py::repr(value).cast<std::string>() +
                                  " is not an interval: lo is above hi");
        return i;
    }
    throw py::type_error(std::string(keyword) + ": an interval is \"lo:hi\", a pair (lo, hi) or None, not " +
                         py::repr(value).cast<std::string>());
}

}  // namespace

Criteria read_criteria(const py::kwargs& kwargs) {
    // no_defaults decides where the others start from, wherever it stands.
    Criteria criteria;
    // Reading no_defaults before the loop makes its place among the keywords irrelevant; read
    // inside the loop, it would wipe any criterion that came before it.
    if (kwargs.contains(NO_DEFAULTS) && read_flag(kwargs[NO_DEFAULTS], NO_DEFAULTS)) criteria = Criteria::none();
    for (const auto& [key, value] : kwargs) {
        const std::string name = key.cast<std::string>();
        const IntervalCriterion* interval = find_interval_criterion(name);
        // A table entry found under a spelling other than its keyword is not taken here. Such a
        // name falls through the other cases to the unknown-criterion TypeError.
        if (interval && name == interval->keyword) {
            criteria.*(interval->interval) = read_interval(value, interval->keyword);
        } else if (name == KIND) {
            if (!py::isinstance<py::str>(value))
                throw py::type_error("kind is \"rocky\", \"gas giant\" or \"any\", not " + py::repr(value).cast<std::string>());
            try {
                criteria.kind = parse_planet_kind(value.cast<std::string>());
            } catch (const std::invalid_argument&) {
                // The library's message names the command line's spelling
                // (gas-giant); here the kinds are spelled as in the frames.
                throw py::value_error("kind: " + py::repr(value).cast<std::string>() +
                                      " is not a kind of planet: choose \"rocky\", \"gas giant\" or \"any\"");
            }
        } else if (name == ALLOW_RUNAWAY) {
            criteria.allow_runaway_greenhouse = read_flag(value, name);
        } else if (name == BREATHABLE) {
            criteria.breathable = read_flag(value, name);
        } else if (name == MOON_MASS) {
            criteria.moon_mass_earth = read_interval(value, MOON_MASS);
        } else if (name != NO_DEFAULTS) {
            // no_defaults was applied before the loop and is only skipped here.
            throw py::type_error("find() has no criterion '" + name + "'; the criteria are " + keywords());
        }
    }
    // A search that cannot find anything would run to its end for nothing.
    const std::string hopeless = why_nothing_can_match(criteria, CriterionNames::keywords);
    if (!hopeless.empty()) throw py::value_error(hopeless);
    return criteria;
}

// The defaults shown come from a default-constructed Criteria, not Criteria::none(), so
// no_defaults does not change this text.
std::string criteria_help() {
    const Criteria defaults;
    std::string text;
    for (const IntervalCriterion& c : interval_criteria()) {
        // A default that accepts everything is shown as "any"; any other default is shown in the
        // "lo:hi" text that interval_text gives.
        const Interval d = defaults.*(c.interval);
        text += std::string("    ") + c.keyword + ": " + c.help +
                (d.is_everything() ? " (default: any)" : " (default \"" + interval_text(d) + "\")") + "\n";
    }
    text += std::string("    ") + KIND + ": \"rocky\", \"gas giant\" or \"any\" (default \"" +
            planet_kind_name(defaults.kind) + "\")\n";
    text += std::string("    ") + ALLOW_RUNAWAY + ": also accept rocky planets with a runaway greenhouse effect (default " +
            (defaults.allow_runaway_greenhouse ? "True" : "False") + ")\n";
    text += std::string("    ") + BREATHABLE + ": " + breathable_help() + " (default False)\n";
    text += std::string("    ") + MOON_MASS + ": " + moon_mass_help() + " (default: any)\n";
    text += std::string("    ") + NO_DEFAULTS +
            ": only the criteria given count: the others accept anything, of any kind (default False)\n";
    return text;
}

}  // namespace orrery::python
