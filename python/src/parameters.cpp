/*
 * Turns the parameters Python passes into the library's Parameters, and puts the library's
 * parameter helpers on the module as private functions. read_values only checks types and names.
 * read_parameters adds the whole-set check parameters_problem, which is used before generating.
 * The reporting functions call read_values so that they can describe a set that may not be
 * generated with. to_dict goes the other way, for values read from a parameter file.
 */
#include "parameters.h"

#include <optional>

#include <orrery/provenance.h>
#include <orrery/record_fields.h>
#include <string>

namespace py = pybind11;

namespace orrery::python {

namespace {

// The values without the check of the whole set, for the functions that
// report on a set rather than generate with it.
Parameters read_values(py::handle values) {
    Parameters p;
    // None gives the model's own values untouched. Any key left out of a dict also keeps its value
    // from Parameters{}.
    if (values.is_none()) return p;
    if (!py::isinstance<py::dict>(values))
        throw py::type_error("parameters are an orrery.Parameters, a dict or None, not " +
                             py::type::handle_of(values).attr("__name__").cast<std::string>());
    for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(values)) {
        if (!py::isinstance<py::str>(key))
            throw py::type_error("a parameter's name is a str, not " + py::repr(key).cast<std::string>());
        const std::string name = key.cast<std::string>();
        // The flag is a bool rather than a number, so it is taken before the numeric lookup. Only
        // a real True or False passes; 1 or 0 raises TypeError.
        if (name == ALLOW_STAR_MASS_OUTSIDE_MODEL) {
            if (!PyBool_Check(value.ptr()))
                throw py::type_error(name + " is True or False, not " + py::repr(value).cast<std::string>());
            p.allow_star_mass_outside_model = value.cast<bool>();
            continue;
        }
        const ParameterInfo* info = find_parameter(name);
        if (!info) {
            // The library's sentence lists every name.
            const std::optional<std::string> why = set_parameter(p, name + "=0");
            throw py::type_error(why ? *why : "'" + name + "' is not a parameter");
        }
        // bool is refused even though Python's bool is an int, and str is refused. float, int and
        // anything with __float__, such as a numpy scalar, pass. The unit and its comma are added
        // to the message only when the unit text is not empty.
        if (PyBool_Check(value.ptr()) ||
            !(PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr()) || py::hasattr(value, "__float__")) ||
            py::isinstance<py::str>(value))
            throw py::type_error(name + " is a number, " + info->unit + (*info->unit ? ", " : "") + "not " +
                                 py::repr(value).cast<std::string>());
        // Adding 0.0 turns -0.0 into +0.0, so a negative zero is stored as plain zero. The value
        // is written through the table's member pointer.
        p.*(info->member) = value.cast<double>() + 0.0;
    }
    return p;
}

py::dict to_dict(const Parameters& p) {
    py::dict d;
    // Every table parameter is written as a float, and the flag as a bool, so the dict has the
    // keys read_values accepts.
    for (const ParameterInfo& info : PARAMETER_INFOS) d[info.name] = py::float_(p.*(info.member));
    d[ALLOW_STAR_MASS_OUTSIDE_MODEL] = py::bool_(p.allow_star_mass_outside_model);
    return d;
}

}  // namespace

Parameters read_parameters(py::handle parameters) {
    const Parameters p = read_values(parameters);
    // A wrong type or name fails first, in read_values, as TypeError. Only a well-typed set
    // reaches the range check, which fails as ValueError.
    if (const std::optional<std::string> problem = parameters_problem(p)) throw py::value_error(*problem);
    return p;
}

void bind_parameters(py::module_& m) {
    m.def(
        "_parameter_list",
        [] {
            py::list list;
            for (const ParameterInfo& info : PARAMETER_INFOS)
                list.append(
                    py::make_tuple(info.name, info.unit, info.lowest, info.highest, info.model_value, info.help));
            return list;
        },
        "The parameters as the library describes them: (name, unit, lowest, highest, model's value, help).");
    m.attr("_ALLOW_STAR_MASS_OUTSIDE_MODEL") = ALLOW_STAR_MASS_OUTSIDE_MODEL;
    m.attr("_STAR_MASS_OUTSIDE_LOWEST") = ORRERY_STAR_MASS_OUTSIDE_LOWEST;
    m.attr("_STAR_MASS_OUTSIDE_HIGHEST") = ORRERY_STAR_MASS_OUTSIDE_HIGHEST;
    m.def(
        "_parameters_problem",
        [](py::handle values) -> py::object {
            // read_values is used here rather than read_parameters, so an out-of-range set returns
            // its sentence instead of raising; a wrong type still raises TypeError.
            const std::optional<std::string> problem = parameters_problem(read_values(values));
            return problem ? py::object(py::str(*problem)) : py::object(py::none());
        },
        py::arg("values"), "What is wrong with the values (a dict), in one sentence; None when nothing is.");
    m.def(
        "_parameters_json", [](py::handle values) { return to_parameters_json(read_values(values)); },
        py::arg("values"), "The parameter file's text of the values, as orrery-lab --params reads it.");
    m.def(
        "_parameters_from_json",
        [](const std::string& text) {
            ParametersReading r = read_parameters_json(text);
            // An empty r.parameters means the text was rejected; r.error holds the reason.
            if (!r.parameters) throw py::value_error("not a parameter file: " + r.error);
            return to_dict(*r.parameters);
        },
        py::arg("text"), "Every value of a parameter file's text, as a dict; ValueError with the reason.");
    m.def(
        "_parameters_identity", [](py::handle values) { return parameters_identity(read_values(values)); },
        py::arg("values"), "The parameters' identity: 16 hex digits, as the census records it.");
    m.def(
        "_provenance_json",
        [](const std::string& format, int format_version, py::handle values, const std::string& seeds) {
            // The Provenance fields are filled in order: format, version, values, seeds.
            return provenance_json(Provenance{format, format_version, read_values(values), seeds});
        },
        py::arg("format"), py::arg("format_version"), py::arg("values"), py::arg("seeds"),
        "How an output was made, as the library writes it: one JSON object.");
    m.attr("_RECORD_VERSION") = ORRERY_RECORD_VERSION;
    m.def(
        "_star_mass_outside_model", [](py::handle values) { return star_mass_outside_model(read_values(values)); },
        py::arg("values"), "Whether the star may be drawn outside the range the model was made for.");
}

}  // namespace orrery::python
