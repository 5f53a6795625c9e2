// The model's parameters for JavaScript: their description, and the calls
// that grow systems with them. The package's JavaScript (web/npm/api.cjs)
// turns an object of values into the parameter file's text, which is read
// here by the library's own reader, so that every value and every refusal is
// the library's; a call given parameters that are refused throws an Error
// with the library's sentence naming the range.
#include <optional>
#include <stdexcept>
#include <string>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/parameters.h>
#include <orrery/pictures.h>
#include <orrery/provenance.h>
#include <orrery/read.h>
#include <orrery/report.h>
#include <orrery/signature.h>

#include "record_value.h"

namespace {

using emscripten::val;

// The parameters a file's text names, or an Error thrown into JavaScript.
orrery::Parameters parameters_of(const std::string& text) {
    orrery::ParametersReading r = orrery::read_parameters_json(text);
    if (!r.parameters) val::global("Error").new_(std::string("orrery: ") + r.error).throw_();
    if (std::optional<std::string> problem = orrery::parameters_problem(*r.parameters))
        val::global("RangeError").new_(std::string("orrery: ") + *problem).throw_();
    return *r.parameters;
}

// Every parameter as the library describes it, for the package's checks,
// its types and its help.
val parameter_list() {
    val list = val::array();
    unsigned i = 0;
    for (const orrery::ParameterInfo& info : orrery::PARAMETER_INFOS) {
        val entry = val::object();
        entry.set("name", std::string(info.name));
        entry.set("unit", std::string(info.unit));
        entry.set("lowest", info.lowest);
        entry.set("highest", info.highest);
        entry.set("default", info.model_value);
        entry.set("help", std::string(info.help));
        list.set(i++, entry);
    }
    return list;
}

// What the parameters are, checked: ok, the problem's sentence, their file's
// text and their identity. Never throws.
val check_parameters(const std::string& text) {
    val result = val::object();
    orrery::ParametersReading r = orrery::read_parameters_json(text);
    std::optional<std::string> problem;
    if (!r.parameters)
        problem = r.error;
    else
        problem = orrery::parameters_problem(*r.parameters);
    result.set("ok", !problem.has_value());
    result.set("message", problem.value_or(std::string()));
    result.set("json", r.parameters ? orrery::to_parameters_json(*r.parameters) : std::string());
    result.set("identity", r.parameters ? orrery::parameters_identity(*r.parameters) : std::string());
    result.set("starMassOutsideModel", r.parameters ? orrery::star_mass_outside_model(*r.parameters) : false);
    return result;
}

val record_with(std::uint32_t seed, const std::string& parameters) {
    return orrery_web::record_value(orrery::make_system(seed, parameters_of(parameters)));
}

std::string json_with(std::uint32_t seed, const std::string& parameters) {
    return orrery::to_json_document(orrery::make_system(seed, parameters_of(parameters)));
}

std::string saved_json_with(std::uint32_t seed, const std::string& parameters) {
    return orrery::to_saved_json(orrery::make_system(seed, parameters_of(parameters)));
}

std::string report_with(std::uint32_t seed, const std::string& parameters) {
    return orrery::format_report(orrery::make_system(seed, parameters_of(parameters)));
}

std::string page_with(std::uint32_t seed, const std::string& parameters) {
    return orrery::system_page(orrery::make_system(seed, parameters_of(parameters)));
}

std::string values_signature_of(std::uint32_t first, std::uint32_t last, const std::string& parameters) {
    return orrery::signature_hex(orrery::values_signature({first, last}, parameters_of(parameters)));
}

// How an output was made (docs/provenance.schema.json), as one JSON object.
std::string provenance_of(const std::string& format, int format_version, const std::string& parameters,
                          const std::string& seeds) {
    return orrery::provenance_json(orrery::Provenance{format, format_version, parameters_of(parameters), seeds});
}

}  // namespace

EMSCRIPTEN_BINDINGS(orrery_parameters) {
    emscripten::function("parameterList", &parameter_list);
    emscripten::function("checkParameters", &check_parameters);
    emscripten::function("recordWith", &record_with);
    emscripten::function("jsonWith", &json_with);
    emscripten::function("savedJsonWith", &saved_json_with);
    emscripten::function("reportWith", &report_with);
    emscripten::function("pageWith", &page_with);
    emscripten::function("valuesSignatureOf", &values_signature_of);
    emscripten::function("provenanceOf", &provenance_of);
}
