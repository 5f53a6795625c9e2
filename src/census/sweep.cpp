// The sweep file read into its points, and the table of a sweep's results.
#include <orrery/sweep.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/decimal.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

// Writes the shortest decimal that shortest_decimal produces for the value. r.ptr marks where its
// characters end in the 64-byte buffer.
std::string number_text(double value) {
    char buffer[64];
    const std::to_chars_result r = shortest_decimal(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A key that appears twice in one object: JSON readers disagree on which
// value wins, so the file is refused rather than read one way.
struct RepeatedKey {
    // Thrown from inside the parser callback to stop the parse. parse catches it and turns it into
    // a Refused that names the key.
    std::string key;
};

// Marks problems with the file itself. read_sweep_json turns only these into a message and lets
// any other exception pass on.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json parse(std::string_view text) {
    // A stack of key sets, one for each object that is still open. An object nested inside another
    // gets its own set, so {"a": {"a": 1}} is read, while {"a": 1, "a": 2} is refused.
    std::vector<std::set<std::string>> keys;
    const Json::parser_callback_t check = [&keys](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        if (event == Json::parse_event_t::key && !keys.empty()) {
            const std::string key = parsed.get<std::string>();
            if (!keys.back().insert(key).second) throw RepeatedKey{key};
        }
        // Returning true keeps every parsed value in the result.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), check);
    } catch (const RepeatedKey& r) {
        throw Refused("\"" + r.key + "\" appears twice in one object");
    } catch (const Json::parse_error& e) {
        // nlohmann's message after its own prefix: "parse error at line L,
        // column C: ...".
        std::string what = e.what();
        const std::size_t at = what.find("parse error");
        // If the message has no "parse error", the whole message is kept.
        throw Refused("not JSON: " + (at == std::string::npos ? what : what.substr(at)));
    }
}

double number(const Json& j, const std::string& where) {
    // Strings, booleans, null, arrays and objects are refused, and the message shows the value as
    // it was found.
    if (!j.is_number()) throw Refused(where + " must be a number, not " + j.dump());
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw Refused(where + " must be a finite number");
    return v + 0.0;  // -0 is 0, as the parameter file reads it
}

// is_number_unsigned is false for negative integers and for numbers written with a fraction or
// exponent, so both -3 and 2.0 are refused. The value must lie from least to MAX_SWEEP_POINTS.
std::uint64_t count(const Json& j, const std::string& where, std::uint64_t least) {
    if (!j.is_number_unsigned() || j.get<std::uint64_t>() < least || j.get<std::uint64_t>() > MAX_SWEEP_POINTS)
        throw Refused(where + " must be a whole number from " + std::to_string(least) + " to " +
                      std::to_string(MAX_SWEEP_POINTS) + ", not " + j.dump());
    return j.get<std::uint64_t>();
}

// Refuses the first key that is not allowed. The message lists the keys that are accepted, for
// example ("from", "to").
void only_keys(const Json& object, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            std::string names;
            for (const char* a : allowed) names += std::string(names.empty() ? "" : ", ") + "\"" + a + "\"";
            throw Refused(where + " has an unknown key \"" + it.key() + "\" (it takes " + names + ")");
        }
    }
}

// A range {"from", "to"} (and, in a grid, "count").
struct Range {
    double from = 0.0;
    double to = 0.0;
    std::uint64_t count = 0;
};

Range read_range(const Json& j, const std::string& name, bool with_count) {
    const std::string where = "\"" + name + "\"";
    if (with_count)
        only_keys(j, where, {"from", "to", "count"});
    else
        only_keys(j, where, {"from", "to"});
    for (const char* k : {"from", "to"})
        if (!j.contains(k)) throw Refused(where + " has no \"" + k + "\"");
    Range r;
    r.from = number(j["from"], where + "'s \"from\"");
    r.to = number(j["to"], where + "'s \"to\"");
    if (with_count) {
        if (!j.contains("count")) throw Refused(where + " has no \"count\" (the number of values, 2 or more)");
        // The least count is 2, so the step that divides by count - 1 never divides by zero.
        r.count = count(j["count"], where + "'s \"count\"", 2);
    }
    // Refuses equal bounds as well as reversed ones.
    if (!(r.from < r.to)) throw Refused(where + "'s \"from\" must be below its \"to\"");
    return r;
}

// info ties the axis to its parameter's member. values holds a grid's values, whether listed or
// expanded from a range. range is kept for Sobol points and for writing the file back. is_range
// chooses which form is written.
struct Axis {
    const ParameterInfo* info = nullptr;
    std::vector<double> values;  // a grid's
    Range range;
    bool is_range = false;
};

std::string list_text(const std::vector<double>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + number_text(values[i]);
    return out + "]";
}

std::string range_text(const Range& r, bool with_count) {
    return "{\"from\": " + number_text(r.from) + ", \"to\": " + number_text(r.to) +
           (with_count ? ", \"count\": " + std::to_string(r.count) : std::string()) + "}";
}

// Lists each varied parameter with its value at this point, such as "a=1, b=0.5", for the refusal
// message.
std::string point_words(const Sweep& sweep, const Parameters& p) {
    std::string out;
    for (const std::string& name : sweep.names)
        out += (out.empty() ? "" : ", ") + name + "=" + number_text(p.*find_parameter(name)->member);
    return out;
}

Sweep read(std::string_view text, const Parameters& base) {
    const Json doc = parse(text);
    if (!doc.is_object()) throw Refused("a sweep file is one JSON object");
    only_keys(doc, "the sweep", {"kind", "points", "parameters"});
    if (!doc.contains("kind")) throw Refused("the sweep has no \"kind\" (\"grid\" or \"sobol\")");
    const Json& kind = doc["kind"];
    Sweep sweep;
    // A kind that is not a string never equals either name, so it is refused and shown as dumped
    // JSON.
    if (kind == "grid")
        sweep.kind = SweepKind::grid;
    else if (kind == "sobol")
        sweep.kind = SweepKind::sobol;
    else
        throw Refused("\"kind\" must be \"grid\" or \"sobol\", not " + kind.dump());
    const bool grid = sweep.kind == SweepKind::grid;
    std::uint64_t sobol_points = 0;
    if (grid && doc.contains("points"))
        throw Refused("a grid has no \"points\": its points are every combination of its parameters' values");
    if (!grid) {
        if (!doc.contains("points")) throw Refused("a Sobol sample needs \"points\", the number of points");
        sobol_points = count(doc["points"], "\"points\"", 1);
    }
    if (!doc.contains("parameters") || !doc["parameters"].is_object() || doc["parameters"].empty())
        throw Refused("the sweep needs \"parameters\": an object of the parameters to vary, one at least");

    std::vector<Axis> axes;
    std::uint64_t grid_points = 1;
    // ordered_json keeps the parameters in the file's order. That order fixes the order of
    // sweep.names, the axes, the CSV columns and which axis of the grid varies fastest.
    for (auto it = doc["parameters"].begin(); it != doc["parameters"].end(); ++it) {
        const std::string name = it.key();
        Axis axis;
        axis.info = find_parameter(name);
        if (!axis.info) {
            std::string names;
            for (const ParameterInfo& info : PARAMETER_INFOS)
                names += std::string(names.empty() ? "" : ", ") + info.name;
            throw Refused("\"" + name + "\" is not a parameter a sweep can vary (they are " + names + ")");
        }
        const Json& v = it.value();
        // A list is accepted only in a grid. In a Sobol sample a list reaches the final else and
        // is refused.
        if (grid && v.is_array()) {
            if (v.empty()) throw Refused("\"" + name + "\" lists no value");
            for (std::size_t i = 0; i < v.size(); ++i) {
                const double x = number(v[i], "\"" + name + "\"'s value " + std::to_string(i + 1));
                // A value listed twice would give two identical grid points, so the list is
                // refused.
                for (double seen : axis.values)
                    if (seen == x) throw Refused("\"" + name + "\" lists " + number_text(x) + " twice");
                axis.values.push_back(x);
            }
        } else if (v.is_object()) {
            axis.range = read_range(v, name, grid);
            axis.is_range = true;
            // The values are spaced evenly from "from" to "to". The last value is set to "to"
            // exactly, so rounding cannot move it. For example, from 0 to 1 with count 5 gives 0,
            // 0.25, 0.5, 0.75, 1.
            if (grid)
                for (std::uint64_t i = 0; i < axis.range.count; ++i)
                    axis.values.push_back(i + 1 == axis.range.count
                                              ? axis.range.to
                                              : axis.range.from + (axis.range.to - axis.range.from) *
                                                                      (static_cast<double>(i) /
                                                                       static_cast<double>(axis.range.count - 1)));
        } else {
            throw Refused("\"" + name + "\" must be " +
                          (grid ? std::string("a list of values or {\"from\", \"to\", \"count\"}")
                                : std::string("{\"from\", \"to\"}")));
        }
        if (grid) {
            grid_points *= axis.values.size();
            // The running product is checked after each axis, so the sweep is refused as soon as
            // it passes the limit.
            if (grid_points > MAX_SWEEP_POINTS)
                throw Refused("the grid has more than " + std::to_string(MAX_SWEEP_POINTS) + " points");
        }
        sweep.names.push_back(name);
        axes.push_back(axis);
    }

    // The file in one form.
    std::string t = "{\n  \"kind\": \"" + std::string(grid ? "grid" : "sobol") + "\",\n";
    if (!grid) t += "  \"points\": " + std::to_string(sobol_points) + ",\n";
    t += "  \"parameters\": {\n";
    for (std::size_t a = 0; a < axes.size(); ++a)
        t += "    \"" + sweep.names[a] +
             "\": " + (axes[a].is_range ? range_text(axes[a].range, grid) : list_text(axes[a].values)) +
             (a + 1 < axes.size() ? ",\n" : "\n");
    // sweep.text holds the file in one fixed layout: ranges and lists as they were given, with
    // numbers in shortest form.
    sweep.text = t + "  }\n}\n";

    if (grid) {
        for (std::uint64_t i = 0; i < grid_points; ++i) {
            Parameters p = base;
            std::uint64_t rest = i;
            // Point i is read as a mixed-radix number, with the last axis varying fastest. With
            // axes of 2 and 3 values, i = 4 picks value 4 % 3 = 1 of the last axis, then 4 / 3 = 1
            // of the first.
            for (std::size_t a = axes.size(); a-- > 0;) {
                const std::size_t n = axes[a].values.size();
                p.*axes[a].info->member = axes[a].values[rest % n];
                rest /= n;
            }
            sweep.points.push_back(p);
        }
    } else {
        for (std::uint64_t i = 0; i < sobol_points; ++i) {
            const std::vector<double> u = sobol_point(i, static_cast<unsigned>(axes.size()));
            Parameters p = base;
            for (std::size_t a = 0; a < axes.size(); ++a)
                p.*axes[a].info->member = axes[a].range.from + u[a] * (axes[a].range.to - axes[a].range.from);
            sweep.points.push_back(p);
        }
    }
    // Every point is checked. The first one with a problem refuses the whole sweep, named by its
    // 1-based number and its values.
    for (std::size_t i = 0; i < sweep.points.size(); ++i)
        if (const std::optional<std::string> problem = parameters_problem(sweep.points[i]))
            throw Refused("point " + std::to_string(i + 1) + " (" + point_words(sweep, sweep.points[i]) +
                          "): " + *problem);
    return sweep;
}

// A NaN becomes an empty field.
std::string csv_number(double v) { return std::isnan(v) ? std::string() : number_text(v); }
// Values that are not finite are written as null, since JSON has no NaN or infinity.
std::string json_number(double v) { return std::isfinite(v) ? number_text(v) : std::string("null"); }

// Results must match the points one for one and in the same order. They are read by the same index
// below.
void check_results(const Sweep& sweep, const std::vector<SweepPointResult>& results) {
    if (results.size() != sweep.points.size())
        throw std::invalid_argument("a sweep of " + std::to_string(sweep.points.size()) + " points has " +
                                    std::to_string(results.size()) + " results");
}

}  // namespace

SweepReading read_sweep_json(std::string_view text, const Parameters& base) {
    SweepReading reading;
    try {
        // If the file is refused, the reading keeps the message and a default Sweep.
        reading.sweep = read(text, base);
    } catch (const Refused& e) {
        reading.error = e.what();
    }
    return reading;
}

std::string sweep_points_csv(const Sweep& sweep, const std::vector<SweepPointResult>& results) {
    check_results(sweep, results);
    std::string out = "point";
    for (const std::string& name : sweep.names) {
        out += ',';
        out += name;
    }
    // The columns after the varied parameters follow the order in which each row writes its fields
    // below.
    out +=
        ",parameters,systems,planets,matching_systems,matching_planets,matching_planets_squared,share,share_low,"
        "share_high,per_system,per_system_low,per_system_high\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Parameters& p = sweep.points[i];
        const CriteriaRates& r = results[i].rates;
        out += std::to_string(i + 1);
        const auto field = [&out](const std::string& text) {
            out += ',';
            out += text;
        };
        for (const std::string& name : sweep.names) field(number_text(p.*find_parameter(name)->member));
        field(parameters_identity(p));
        // The counts appear in the header's order: systems, planets, matching_systems,
        // matching_planets, matching_planets_squared.
        for (std::uint64_t count :
             {r.systems, results[i].planets, r.matching_systems, r.matching_planets, r.matching_planets_squared})
            field(std::to_string(count));
        // Each estimate writes value, low and high, first for share and then for per_system.
        for (const Estimate& e : {r.share, r.per_system})
            for (double v : {e.value, e.low, e.high}) field(csv_number(v));
        out += "\n";
    }
    return out;
}

std::string sweep_points_json(const Sweep& sweep, const std::vector<SweepPointResult>& results) {
    check_results(sweep, results);
    std::string out = "{\n  \"kind\": \"" + std::string(sweep.kind == SweepKind::grid ? "grid" : "sobol") +
                      "\",\n  \"parameters\": [";
    for (std::size_t a = 0; a < sweep.names.size(); ++a) out += (a ? ", \"" : "\"") + sweep.names[a] + "\"";
    out += "],\n  \"points\": [";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Parameters& p = sweep.points[i];
        const CriteriaRates& r = results[i].rates;
        // Points are numbered from 1, as in the CSV.
        out += std::string(i ? "," : "") + "\n    {\"point\": " + std::to_string(i + 1) + ", \"values\": {";
        for (std::size_t a = 0; a < sweep.names.size(); ++a)
            out += (a ? ", \"" : "\"") + sweep.names[a] +
                   "\": " + number_text(p.*find_parameter(sweep.names[a])->member);
        out += "}, \"parameters\": \"" + parameters_identity(p) + "\", \"systems\": " + std::to_string(r.systems) +
               ", \"planets\": " + std::to_string(results[i].planets) +
               ", \"matching_systems\": " + std::to_string(r.matching_systems) +
               ", \"matching_planets\": " + std::to_string(r.matching_planets) +
               ", \"matching_planets_squared\": " + std::to_string(r.matching_planets_squared);
        const char* names[] = {"share", "per_system"};
        const Estimate* estimates[] = {&r.share, &r.per_system};
        for (int k = 0; k < 2; ++k)
            out += ", \"" + std::string(names[k]) + "\": " + json_number(estimates[k]->value) + ", \"" + names[k] +
                   "_low\": " + json_number(estimates[k]->low) + ", \"" + names[k] +
                   "_high\": " + json_number(estimates[k]->high);
        out += "}";
    }
    // With no results, the points array closes as "[]" on the same line.
    out += results.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace orrery
