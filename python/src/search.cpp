#include "search.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace py = pybind11;

namespace orrery::python {

namespace {

// The criteria of orrery-lab find, one line each; the keyword is the
// option's name without its dashes, '-' written '_'.
struct IntervalCriterion {
    const char* keyword;
    Interval Criteria::*interval;
    const char* help;
};
constexpr IntervalCriterion INTERVAL_CRITERIA[] = {
    {"temp_c", &Criteria::temp_c, "surface temperature, degrees C (kelvin - 273.0)"},
    {"gravity", &Criteria::gravity, "surface gravity, Earth gravities"},
    {"pressure", &Criteria::pressure_atm, "surface pressure, atmospheres as the report counts them (millibars / 1000)"},
    {"hydrosphere", &Criteria::hydrosphere_pct, "surface covered by water, percent"},
};

struct FlagCriterion {
    const char* keyword;
    bool Criteria::*flag;
    const char* help;
};
constexpr FlagCriterion FLAG_CRITERIA[] = {
    {"allow_runaway", &Criteria::allow_runaway_greenhouse, "also accept planets with a runaway greenhouse effect"},
};

std::string keywords() {
    std::string list;
    for (const auto& c : INTERVAL_CRITERIA) list += std::string(list.empty() ? "" : ", ") + c.keyword;
    for (const auto& c : FLAG_CRITERIA) list += std::string(", ") + c.keyword;
    return list;
}

std::string number_text(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string interval_text(Interval i) {
    return (std::isinf(i.lo) ? "" : number_text(i.lo)) + ":" + (std::isinf(i.hi) ? "" : number_text(i.hi));
}

// One end of a (lo, hi) pair: a number, or None for an open end.
double end_value(py::handle v, double open, const char* keyword) {
    if (v.is_none()) return open;
    if (PyBool_Check(v.ptr()) || !(PyFloat_Check(v.ptr()) || PyIndex_Check(v.ptr())))
        throw py::type_error(std::string(keyword) + ": an end of an interval is a number or None, not " +
                             py::repr(v).cast<std::string>());
    const double d = v.cast<double>();
    if (std::isnan(d)) throw py::value_error(std::string(keyword) + ": an end of an interval cannot be NaN");
    return d;
}

Interval read_interval(py::handle value, const char* keyword) {
    if (value.is_none()) return Interval{-HUGE_VAL, HUGE_VAL};
    if (py::isinstance<py::str>(value)) {
        try {
            return parse_interval(value.cast<std::string>());
        } catch (const std::invalid_argument& e) {
            throw py::value_error(std::string(keyword) + ": " + e.what());
        }
    }
    if ((py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) && py::len(value) == 2) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
        const Interval i{end_value(pair[0], -HUGE_VAL, keyword), end_value(pair[1], HUGE_VAL, keyword)};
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
    Criteria criteria;
    for (const auto& [key, value] : kwargs) {
        const std::string name = key.cast<std::string>();
        bool known = false;
        for (const auto& c : INTERVAL_CRITERIA) {
            if (name != c.keyword) continue;
            criteria.*(c.interval) = read_interval(value, c.keyword);
            known = true;
        }
        for (const auto& c : FLAG_CRITERIA) {
            if (name != c.keyword) continue;
            if (!PyBool_Check(value.ptr()))
                throw py::type_error(name + " is True or False, not " + py::repr(value).cast<std::string>());
            criteria.*(c.flag) = value.cast<bool>();
            known = true;
        }
        if (!known) throw py::type_error("find() has no criterion '" + name + "'; the criteria are " + keywords());
    }
    return criteria;
}

std::string criteria_help() {
    const Criteria defaults;
    std::string text;
    for (const auto& c : INTERVAL_CRITERIA)
        text += std::string("    ") + c.keyword + ": " + c.help + " (default \"" + interval_text(defaults.*(c.interval)) +
                "\")\n";
    for (const auto& c : FLAG_CRITERIA)
        text += std::string("    ") + c.keyword + ": " + c.help + " (default " +
                (defaults.*(c.flag) ? "True" : "False") + ")\n";
    return text;
}

}  // namespace orrery::python
