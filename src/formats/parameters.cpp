// The model's parameters checked, set from text, written to and read from
// their file, and named by a short identity.
#include <orrery/parameters.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include <orrery/signature.h>

#include "text/decimal.h"

namespace orrery {

namespace {

// Gives the shortest text that reads back as the same double. The file and the identity use it, so
// the same double always writes the same text.
std::string number_text(double value) {
    char buffer[64];
    const std::to_chars_result r = shortest_decimal(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A number for people: the fewest significant digits that read back as the
// same double, without an exponent where one is not needed (500 and 0.0001
// rather than 5e+02 and 1e-04; 1e-07 keeps its exponent).
std::string message_number(double value) {
    // Tries 1 to 17 significant digits; 17 is enough for any double to read back exactly. For 500,
    // 1 digit gives 5e+02, which reads back exact but has an exponent, so it is only kept. At 3
    // digits, 500 is returned. If no precision reads back (for NaN, since NaN != NaN), number_text
    // gives the text.
    char buffer[64];
    std::string first_exact;
    for (int digits = 1; digits <= 17; ++digits) {
        const std::to_chars_result r = general_decimal(buffer, buffer + sizeof buffer, value, digits);
        double back = 0.0;
        read_decimal(buffer, r.ptr, back);
        if (!(back == value)) continue;
        std::string text(buffer, r.ptr);
        if (text.find('e') == std::string::npos) return text;
        if (first_exact.empty()) first_exact = text;
    }
    return first_exact.empty() ? number_text(value) : first_exact;
}

// An empty unit gives no text; otherwise the unit follows a space.
std::string with_unit(const char* unit) { return *unit ? std::string(" ") + unit : std::string(); }

// Recognises the two star-mass entries by comparing pointers-to-member, not names.
bool is_star_mass(const ParameterInfo& info) {
    return info.member == &Parameters::star_mass_min || info.member == &Parameters::star_mass_max;
}

// Every name a user may write, for the message about a name that is none.
std::string every_name() {
    // Every table name is followed by ", ", and the flag's name comes last with no trailing
    // separator.
    std::string names;
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        names += info.name;
        names += ", ";
    }
    names += ALLOW_STAR_MASS_OUTSIDE_MODEL;
    return names;
}

std::string not_a_parameter(std::string_view name) {
    return "'" + std::string(name) + "' is not a parameter (the parameters are " + every_name() + ")";
}

// A whole text as a finite number, as --param and the file write it.
bool read_whole_number(std::string_view text, double& value) {
    // Fails on empty text, on text left after the number, and on a non-finite result. In every
    // failing case `value` is left untouched.
    if (text.empty()) return false;
    double v = 0.0;
    const std::from_chars_result r = read_decimal(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    value = v + 0.0;  // -0 is 0: equal parameters write the same file
    return true;
}

}  // namespace

// A linear search for an exact, case-sensitive match. The flag's name is not in the table and
// gives nullptr here.
const ParameterInfo* find_parameter(std::string_view name) {
    for (const ParameterInfo& info : PARAMETER_INFOS)
        if (name == info.name) return &info;
    return nullptr;
}

// True only when every member compares equal to a default-constructed Parameters.
bool is_model_default(const Parameters& parameters) { return parameters == Parameters{}; }

// True only when the flag is set and at least one star-mass bound lies outside that entry's
// lowest..highest range.
bool star_mass_outside_model(const Parameters& parameters) {
    if (!parameters.allow_star_mass_outside_model) return false;
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        if (!is_star_mass(info)) continue;
        const double v = parameters.*info.member;
        if (v < info.lowest || v > info.highest) return true;
    }
    return false;
}

std::optional<std::string> parameters_problem(const Parameters& parameters) {
    // Checks the table in order and reports only the first problem found. A NaN fails every range
    // test here, so the two cross-checks after the loop see only finite values.
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        const double v = parameters.*info.member;
        const std::string unit = with_unit(info.unit);
        // With the flag set, the star masses are checked against the wider
        // ORRERY_STAR_MASS_OUTSIDE bounds instead of the entry's own range.
        if (is_star_mass(info) && parameters.allow_star_mass_outside_model) {
            if (v >= ORRERY_STAR_MASS_OUTSIDE_LOWEST && v <= ORRERY_STAR_MASS_OUTSIDE_HIGHEST) continue;
            return std::string(info.name) + " " + message_number(v) + " is out of range: even with " +
                   ALLOW_STAR_MASS_OUTSIDE_MODEL + " it must be from " +
                   message_number(ORRERY_STAR_MASS_OUTSIDE_LOWEST) + " to " +
                   message_number(ORRERY_STAR_MASS_OUTSIDE_HIGHEST) + unit;
        }
        if (v >= info.lowest && v <= info.highest) continue;  // false for a NaN
        std::string problem = std::string(info.name) + " " + message_number(v) +
                              " is out of range: it must be from " + message_number(info.lowest) + " to " +
                              message_number(info.highest) + unit;
        // The hint about the flag is added only for a finite mass, since no range admits a NaN.
        if (is_star_mass(info) && std::isfinite(v))
            problem += ", the range the model was made for (" + std::string(ALLOW_STAR_MASS_OUTSIDE_MODEL) +
                       " allows " + message_number(ORRERY_STAR_MASS_OUTSIDE_LOWEST) + " to " +
                       message_number(ORRERY_STAR_MASS_OUTSIDE_HIGHEST) + ")";
        return problem;
    }
    // Equal bounds are allowed and mean every star drawn has that one mass.
    if (parameters.star_mass_min > parameters.star_mass_max)
        return "star_mass_min " + message_number(parameters.star_mass_min) + " is above star_mass_max " +
               message_number(parameters.star_mass_max) +
               ": the lightest star drawn cannot be heavier than the heaviest";
    // Equal values are rejected here, not only inner above outer.
    if (!(parameters.injection_inner < parameters.injection_outer))
        return "injection_inner " + message_number(parameters.injection_inner) + " is not below injection_outer " +
               message_number(parameters.injection_outer) + ": the zone where nuclei are injected would be empty";
    return std::nullopt;
}

std::optional<std::string> set_parameter(Parameters& parameters, std::string_view assignment) {
    // Splits at the first '='. In "a=b=c" the value is "b=c", which then fails as a number. "=3"
    // has an empty name, which matches no parameter.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos)
        return "'" + std::string(assignment) +
               "' is not a parameter's value: write NAME=VALUE, e.g. dust_density=0.003";
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view text = assignment.substr(equals + 1);
    if (name == ALLOW_STAR_MASS_OUTSIDE_MODEL) {
        // Only the exact texts true and false are accepted. True, 1 and yes are refused.
        if (text == "true" || text == "false") {
            parameters.allow_star_mass_outside_model = text == "true";
            return std::nullopt;
        }
        return "'" + std::string(text) + "' is not a value of " + ALLOW_STAR_MASS_OUTSIDE_MODEL + " (true or false)";
    }
    const ParameterInfo* info = find_parameter(name);
    if (!info) return not_a_parameter(name);
    double value = 0.0;
    if (!read_whole_number(text, value))
        return "'" + std::string(text) + "' is not a value of " + std::string(name) +
               " (a finite decimal number, e.g. " + message_number(info->model_value) + ")";
    // No range check is made here; parameters_problem judges the finished set.
    parameters.*info->member = value;
    return std::nullopt;
}

// Writes every table entry in table order, then the flag, two-space indented, ending with a
// newline. This text is both what read_parameters_json reads back and what parameters_identity
// hashes, so key order and number text fix the identity.
std::string to_parameters_json(const Parameters& parameters) {
    std::string out = "{\n";
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        out += "  \"";
        out += info.name;
        out += "\": ";
        out += number_text(parameters.*info.member);
        out += ",\n";
    }
    out += "  \"";
    out += ALLOW_STAR_MASS_OUTSIDE_MODEL;
    out += parameters.allow_star_mass_outside_model ? "\": true\n}\n" : "\": false\n}\n";
    return out;
}

namespace {

// The parameter file's reader: one flat JSON object, strictly.
class ParameterFileReader {
public:
    // text_ is only a view, so the text must outlive the reader.
    explicit ParameterFileReader(std::string_view text) : text_(text) {}

    ParametersReading read() {
        ParametersReading reading;
        Parameters parameters;
        // One slot per table entry, plus a last slot for the flag. Keys may come in any order. A
        // missing key keeps its Parameters{} default, and a repeated key is an error.
        bool seen[std::size(PARAMETER_INFOS) + 1] = {};
        skip_space();
        if (!take('{')) return fail("the parameter file must be one JSON object, starting with '{'");
        skip_space();
        if (!take('}')) {
            for (;;) {
                skip_space();
                // The key's start is kept so that errors about an unknown or repeated key point at
                // the key, not at its value.
                const std::size_t key_at = at_;
                std::string key;
                // read_string has already filled failed_ through fail(), so it only needs
                // returning.
                if (!read_string(key)) return failed_;
                skip_space();
                if (!take(':')) return fail("expected ':' after the key \"" + key + "\"");
                skip_space();
                std::size_t slot = std::size(PARAMETER_INFOS);
                const ParameterInfo* info = find_parameter(key);
                if (info) {
                    // The slot is the entry's index in the table, found by pointer difference.
                    slot = static_cast<std::size_t>(info - PARAMETER_INFOS);
                } else if (key != ALLOW_STAR_MASS_OUTSIDE_MODEL) {
                    at_ = key_at;
                    return fail(not_a_parameter(key));
                }
                if (seen[slot]) {
                    at_ = key_at;
                    return fail("\"" + key + "\" appears twice");
                }
                seen[slot] = true;
                if (info) {
                    double value = 0.0;
                    if (!read_number(key, value)) return failed_;
                    parameters.*info->member = value;
                } else if (text_.substr(at_, 4) == "true") {
                    parameters.allow_star_mass_outside_model = true;
                    at_ += 4;
                } else if (text_.substr(at_, 5) == "false") {
                    parameters.allow_star_mass_outside_model = false;
                    at_ += 5;
                } else {
                    return fail(key + " must be true or false");
                }
                skip_space();
                if (take('}')) break;
                if (!take(',')) return fail("expected ',' or '}' after the value of " + key);
            }
        }
        skip_space();
        // Only whitespace may follow the closing brace.
        if (at_ != text_.size()) return fail("unexpected text after the parameter file's object");
        reading.parameters = parameters;
        return reading;
    }

private:
    // Line and column are 1-based and counted up to at_. Column counts bytes, and a tab counts as
    // one. The result is also kept in failed_, so helpers that return only false leave it for
    // read() to return.
    ParametersReading fail(const std::string& message) {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        failed_.parameters.reset();
        failed_.error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
        return failed_;
    }

    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // A key: a JSON string. Escapes are kept as written, so a key spelt with
    // one is no parameter's name.
    bool read_string(std::string& out) {
        // Reaching the end here means a key or closing brace was still owed, hence the message
        // about the object ending.
        if (!take('"')) {
            fail(at_ == text_.size() ? "the parameter file ends inside its object"
                                     : "expected a key in double quotes");
            return false;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (static_cast<unsigned char>(text_[at_]) < 0x20) {
                fail("a control character inside a key");
                return false;
            }
            // A backslash skips the byte after it, so an escaped quote does not end the key.
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
            ++at_;
        }
        if (at_ == text_.size()) {
            // Moves back to the opening quote so the error points at where the key began.
            at_ = start - 1;
            fail("a key without its closing quote");
            return false;
        }
        out.assign(text_.substr(start, at_ - start));
        ++at_;
        return true;
    }

    // A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool read_number(const std::string& key, double& value) {
        // The JSON grammar is checked before converting, so text JSON forbids is refused. Examples
        // are +1, .5, 1. and 1e; in 01 the number ends after the 0 and the 1 then fails at the
        // separator check.
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        take('-');
        bool ok = false;
        if (take('0')) {
            ok = true;
        } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
            ok = digits();
        }
        if (ok && take('.')) ok = digits();
        if (ok && (take('e') || take('E'))) {
            if (!take('+')) take('-');
            ok = digits();
        }
        const std::string_view number = text_.substr(start, at_ - start);
        // Text that passes the grammar is rejected by read_whole_number only when its value is not
        // finite, as with 1e999. That is why this case gets the out-of-range message.
        if (ok && read_whole_number(number, value)) return true;
        // Returns to the value's start so the error's line and column point at the value.
        at_ = start;
        if (ok) {
            fail("the value of " + key + ", " + std::string(number) + ", is beyond the range of a double");
        } else {
            fail("the value of " + key + " must be a number");
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    ParametersReading failed_;
};

}  // namespace

ParametersReading read_parameters_json(std::string_view text) { return ParameterFileReader(text).read(); }

std::string parameters_identity(const Parameters& parameters) {
    // The identity is an FNV-1a 64 hash of the parameter file's text. It therefore changes with
    // any written value, with the flag, and with the table's order.
    return signature_hex(fnv1a64(FNV1A64_OFFSET, to_parameters_json(parameters)));
}

}  // namespace orrery
