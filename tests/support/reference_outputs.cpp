/*
 * Builds the reference outputs of one seed by running the model twice on one GenerationState. The
 * first run stops after accretion so its planets can be copied before later stages change them.
 * The second run goes through every stage, with progress lines captured and, when asked, each
 * random draw traced. The report, progress, trace and a JSON-style dump are then collected into
 * ReferenceOutputs. Every double in the dump and the trace goes through reference_number, which
 * lays out shortest_decimal's digits. DumpWriter keeps indentation and comma state, so its open,
 * member and close calls must nest in order.
 */
#include "support/reference_outputs.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include <orrery/fields.h>
#include <orrery/progress.h>
#include <orrery/system.h>

#include "generation/run_stages.h"
#include "random/random.h"
#include "report/report.h"
#include "text/decimal.h"

namespace orrery::testing {

namespace {

// The shortest digits of a finite value and where its decimal point goes:
// value = 0.DIGITS x 10^point, DIGITS without leading or trailing zeros.
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Splits shortest_decimal's text into sign, significant digits and point. For "1.25e-07" the
// exponent is -7, the digits are "125" with one before the point, so point = 1 - 7 = -6, giving
// 0.125 x 10^-6. For "0.00123" the two zeros after the point set point to -2, giving 0.123 x
// 10^-2.
Digits shortest_digits(double value) {
    char buf[64];
    const auto [end, ec] = shortest_decimal(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    Digits d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    int exponent = 0;
    if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
        // std::stoi takes the signed exponent text as written, such as "-07" or "+16".
        exponent = std::stoi(std::string(text.substr(e + 1)));
        text = text.substr(0, e);
    }
    int before_point = 0;
    bool seen_point = false;
    for (char c : text) {
        if (c == '.') {
            seen_point = true;
            continue;
        }
        // A leading zero before the point is dropped without counting. Each leading zero after the
        // point moves the point one place left.
        if (d.digits.empty() && c == '0') {
            if (seen_point) --before_point;
            continue;
        }
        d.digits += c;
        if (!seen_point) ++before_point;
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    d.point = before_point + exponent;
    return d;
}

std::string reference_integer(std::uint64_t v) { return std::to_string(v); }

// Writes indented JSON text. depth_ counts the open brackets and sets one space of indent per
// level. first_ tells whether a comma must come before the next member.
class DumpWriter {
public:
    std::string text;

    void open(char bracket) {
        text += bracket;
        ++depth_;
        first_ = true;
    }
    // depth_ drops before the newline, so the bracket lines up with its opening member. An empty
    // container has nothing to break the line and closes as "[]" or "{}".
    void close(char bracket) {
        --depth_;
        if (!first_) newline();
        text += bracket;
        first_ = false;
    }
    // Starts the next member of an object (name given) or of a list.
    void member(std::string_view name = {}) {
        if (!first_) text += ',';
        first_ = false;
        newline();
        if (!name.empty()) {
            text += '"';
            text += name;
            text += "\": ";
        }
    }
    // JSON has no literal for NaN or the infinities, so they are written as quoted strings.
    void number(std::string_view name, double v) {
        member(name);
        if (std::isfinite(v))
            text += reference_number(v);
        else
            text += std::isnan(v) ? "\"NaN\"" : v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    void integer(std::string_view name, std::uint64_t v) {
        member(name);
        text += reference_integer(v);
    }
    void integer(std::string_view name, int v) {
        member(name);
        text += std::to_string(v);
    }
    void null(std::string_view name) {
        member(name);
        text += "null";
    }

private:
    int depth_ = 0;
    bool first_ = true;
    void newline() {
        text += '\n';
        text.append(static_cast<std::size_t>(depth_), ' ');
    }
};

// The planets as accretion leaves them: what it decides of each.
void write_accreted_planets(DumpWriter& w, const std::vector<Planet>& planets) {
    w.member("planets_after_accretion");
    w.open('[');
    for (const Planet& p : planets) {
        w.member();
        w.open('{');
        w.number("distance", p.distance);
        w.number("eccentricity", p.eccentricity);
        w.number("mass", p.mass);
        w.integer("is_gas_giant", p.is_gas_giant);
        w.close('}');
    }
    w.close(']');
}

// Every field of the record as the model left it. A gas giant's surface
// values that the model sets (to HUGE_VALUE) are kept; those it never computes
// for a giant (cloud and ice cover) are null.
void write_planets(DumpWriter& w, const std::vector<Planet>& planets) {
    w.member("planets");
    w.open('[');
    for (const Planet& p : planets) {
        w.member();
        w.open('{');
        for (const PlanetField& f : PLANET_FIELDS) {
            // Each PLANET_FIELDS entry holds a member pointer to either an integer or a real
            // field. A gas giant's surface-only real is written as null unless it holds
            // HUGE_VALUE.
            if (f.integer)
                w.integer(f.name, p.*(f.integer));
            else if (f.surface_only && p.is_gas_giant && p.*(f.real) != HUGE_VALUE)
                w.null(f.name);
            else
                w.number(f.name, p.*(f.real));
        }
        w.close('}');
    }
    w.close(']');
}

// Writes one line per draw, prefixed with the count of outputs the generator has made at that
// moment. `random` must point at the observed generator before any draw. Arguments are printed
// only for two-argument draws.
struct TraceWriter final : DrawObserver {
    const RandomState* random = nullptr;
    std::string text;
    void on_draw(const char* name, int arg_count, double a, double b, std::uint32_t output, double result) override {
        text += std::to_string(random->outputs);
        text += ' ';
        text += name;
        text += '(';
        if (arg_count == 2) {
            text += reference_number(a);
            text += ", ";
            text += reference_number(b);
        }
        text += ") u32=";
        text += std::to_string(output);
        text += " -> ";
        text += reference_number(result);
        text += '\n';
    }
};

}  // namespace

// Uses fixed layout while -4 < point <= 16, and exponent layout otherwise. For example, 0.0001 has
// point -3 and prints "0.0001", but 0.00001 has point -4 and prints "1e-05". Likewise 1e15 has
// point 16 and prints "1000000000000000.0", but 1e16 has point 17 and prints "1e+16".
std::string reference_number(double value) {
    const Digits d = shortest_digits(value);
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty()) return out + "0.0";
    const int n = static_cast<int>(d.digits.size());
    if (d.point > -4 && d.point <= 16) {
        if (d.point <= 0)
            out += "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
        else if (d.point >= n)
            out += d.digits + std::string(static_cast<std::size_t>(d.point - n), '0') + ".0";
        else
            out += d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
                   d.digits.substr(static_cast<std::size_t>(d.point));
        return out;
    }
    out += d.digits[0];
    if (n > 1) out += "." + d.digits.substr(1);
    // Turns point into a scientific exponent. For digits "4892199656178246" with point -6, the
    // result is "4.892199656178246e-07".
    const int exponent = d.point - 1;
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent always has at least two digits.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

ReferenceOutputs make_reference_outputs(std::uint32_t seed, bool with_trace) {
    ReferenceOutputs out;
    auto g = std::make_unique<GenerationState>();
    // The planets as accretion leaves them, from a run that stops there.
    reset_state_for_seed(*g, seed);
    run_star_and_accretion(*g);
    // A copy, because the second run reuses the same state and overwrites planets.
    const std::vector<Planet> accreted = g->planets;

    // The whole run again, its progress lines and draws told.
    StringProgress sink(out.progress);
    TraceWriter trace;
    trace.random = &g->random;
    // The trace holds a pointer into *g, and g holds one back to the local trace. The observer is
    // cleared after the run, so g never keeps pointing at trace.
    if (with_trace) g->random.observer = &trace;
    run_stages_for_seed(*g, seed, &sink);
    g->random.observer = nullptr;

    append_system_report(out.report, g->star, g->planets);
    if (with_trace) out.trace = std::move(trace.text);

    DumpWriter w;
    w.open('{');
    // The seed is widened so that the uint64_t overload writes it.
    w.integer("seed", std::uint64_t{seed});
    w.member("star");
    w.open('{');
    for (const StarField& f : STAR_FIELDS) w.number(f.name, g->star.*(f.real));
    w.close('}');
    w.integer("accretion_passes", g->counts.accretion_passes);
    w.member("draws");
    w.open('{');
    w.integer("total", g->random.outputs);
    w.integer("after_star_mass", g->counts.draws_after_star_mass);
    w.integer("after_accretion", g->counts.draws_after_accretion);
    w.integer("after_age", g->counts.draws_after_age);
    w.integer("after_pipeline", g->counts.draws_after_pipeline);
    w.close('}');
    write_accreted_planets(w, accreted);
    write_planets(w, g->planets);
    w.close('}');
    // The dump ends with a newline after its closing brace.
    w.text += '\n';
    out.dump = std::move(w.text);
    return out;
}

}  // namespace orrery::testing
