// How an output was made, as JSON and as comment lines.
#include <orrery/provenance.h>

#include <charconv>
#include <utility>
#include <string>

#include <orrery/version.h>

#include "text/decimal.h"

namespace orrery {

namespace {

std::string number_text(double value) {
    char buffer[64];
    const std::to_chars_result r = shortest_decimal(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A JSON string of text that holds no control characters (the formats'
// names and seed lists are plain printable text); quotes and backslashes
// are escaped all the same.
void append_json_string(std::string& out, std::string_view text) {
    // Quote and backslash get a backslash before them. A control character becomes a space rather
    // than an escape. Bytes of 0x80 and above pass through unchanged.
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
            continue;
        }
        out += c;
    }
    out += '"';
}

}  // namespace

// Each range is written as first..last, or as one number when first equals last, and ranges are
// joined by commas. Ranges 1..5 and 9..9 give "1..5,9".
std::string seed_list_text(const SeedList& seeds) {
    std::string out;
    for (const SeedRange& r : seeds.parts()) {
        if (!out.empty()) out += ',';
        out += std::to_string(r.first);
        if (r.last != r.first) out += ".." + std::to_string(r.last);
    }
    return out;
}

std::string provenance_json(const Provenance& p) {
    // Built by hand in a fixed key order: library, versions, format, parameters in table order
    // with the flag last, identity, the two flags, and seeds. The seed list is written as a
    // string.
    std::string out = "{\"library\":\"orrery\",\"library_version\":";
    append_json_string(out, version());
    out += ",\"format\":";
    append_json_string(out, p.format);
    out += ",\"format_version\":" + std::to_string(p.format_version) + ",\"parameters\":{";
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        out += '"';
        out += info.name;
        out += "\":" + number_text(p.parameters.*info.member) + ",";
    }
    out += '"';
    out += ALLOW_STAR_MASS_OUTSIDE_MODEL;
    out += p.parameters.allow_star_mass_outside_model ? "\":true}" : "\":false}";
    out += ",\"parameters_identity\":\"" + parameters_identity(p.parameters) + "\"";
    out += is_model_default(p.parameters) ? ",\"model_parameters\":true" : ",\"model_parameters\":false";
    out += star_mass_outside_model(p.parameters) ? ",\"star_mass_outside_model\":true"
                                                 : ",\"star_mass_outside_model\":false";
    out += ",\"seeds\":";
    append_json_string(out, p.seeds);
    out += '}';
    return out;
}

// Every line begins with `prefix`. The parameters line lists only the values that differ from the
// defaults.
std::string provenance_lines(const Provenance& p, std::string_view prefix) {
    const std::string start(prefix);
    std::string out = start + "made by orrery " + version() + ", " + p.format + " format " +
                      std::to_string(p.format_version) + "\n";
    out += start + "seeds " + (p.seeds.empty() ? std::string("not recorded") : p.seeds) + "\n";
    out += start + "parameters " + parameters_identity(p.parameters);
    if (is_model_default(p.parameters)) {
        out += " (the model's own)\n";
    } else {
        // A default-constructed Parameters is the reference each value is compared against.
        const Parameters model;
        std::string changed;
        for (const ParameterInfo& info : PARAMETER_INFOS) {
            if (p.parameters.*info.member == model.*info.member) continue;
            changed += (changed.empty() ? "" : " ") + std::string(info.name) + "=" +
                       number_text(p.parameters.*info.member);
        }
        // The flag is listed whenever it is true; it is not compared with the default.
        if (p.parameters.allow_star_mass_outside_model)
            changed += (changed.empty() ? "" : " ") + std::string(ALLOW_STAR_MASS_OUTSIDE_MODEL) + "=true";
        out += " (" + changed + ")\n";
    }
    if (star_mass_outside_model(p.parameters)) {
        // Takes the range and unit from the table's first entry.
        const ParameterInfo& mass = PARAMETER_INFOS[0];
        out += start + "the star's mass may lie outside the range the model was made for (" +
               number_text(mass.lowest) + " to " + number_text(mass.highest) + " " + mass.unit + ")\n";
    }
    return out;
}

namespace {

// Text escaped for an XML or HTML attribute value and element content.
std::string escaped(std::string_view text) {
    // Only &, <, > and " are escaped. The output's attribute is delimited by double quotes, so the
    // escaped JSON holds no raw quote that could end it.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Matching is done at each position in turn, so &amp;lt; gives & and then the text lt;, which is
// &lt;. That correctly reverses escaping "&lt;". Unknown entities are kept as written.
std::string unescaped(std::string_view text) {
    static constexpr std::pair<std::string_view, char> ENTITIES[] = {{"&amp;", '&'},
                                                                     {"&lt;", '<'},
                                                                     {"&gt;", '>'},
                                                                     {"&quot;", '"'}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool done = false;
        for (const auto& [entity, c] : ENTITIES) {
            if (text.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                done = true;
                break;
            }
        }
        if (!done) out += text[i++];
    }
    return out;
}

constexpr std::string_view META_START = "<meta name=\"orrery-provenance\" content=\"";
constexpr std::string_view METADATA_START = "<metadata id=\"orrery-provenance\">";

}  // namespace

std::string with_provenance_metadata(std::string document, const Provenance& provenance) {
    const std::string json = escaped(provenance_json(provenance));
    // An HTML head is preferred: the meta element goes right after <head>, plus one newline if
    // present. The 6 is the length of "<head>".
    const std::size_t head = document.find("<head>");
    if (head != std::string::npos) {
        std::size_t at = head + 6;
        if (at < document.size() && document[at] == '\n') ++at;
        document.insert(at, std::string(META_START) + json + "\">\n");
        return document;
    }
    // Otherwise the metadata element goes just inside the first <svg tag. A document with neither
    // tag comes back unchanged.
    const std::size_t svg = document.find("<svg");
    if (svg != std::string::npos) {
        std::size_t at = document.find('>', svg);
        // An <svg with no closing '>' leaves the document unchanged.
        if (at == std::string::npos) return document;
        ++at;
        if (at < document.size() && document[at] == '\n') ++at;
        document.insert(at, std::string(METADATA_START) + json + "</metadata>\n");
    }
    return document;
}

std::string provenance_in_metadata(std::string_view document) {
    // The meta form is tried first, and it ends at the next double quote. The svg form ends at
    // </metadata>.
    std::size_t at = document.find(META_START);
    std::string_view end = "\"";
    if (at != std::string_view::npos) {
        at += META_START.size();
    } else {
        at = document.find(METADATA_START);
        if (at == std::string_view::npos) return {};
        at += METADATA_START.size();
        end = "</metadata>";
    }
    const std::size_t stop = document.find(end, at);
    // A missing start marker or end marker gives an empty string.
    if (stop == std::string_view::npos) return {};
    return unescaped(document.substr(at, stop - at));
}

}  // namespace orrery
