/*
 * Connects the library's JSON reading and save form to Python. json_text turns str or bytes into
 * one std::string. The two readers parse it with Python's lock released, then wrap each resulting
 * System through to_python. _saved_json goes the other way: it copies the System held by each
 * Python System object and writes the save form.
 */
#include "reading.h"

#include <string>
#include <utility>
#include <vector>

#include <orrery/read.h>

#include "objects.h"

namespace py = pybind11;

namespace orrery::python {

namespace {

// JSON arrives as text or as the bytes of a file; either is read as UTF-8.
std::string json_text(py::handle text) {
    if (py::isinstance<py::str>(text)) return text.cast<std::string>();
    // bytes are copied exactly as they are; a str is encoded to UTF-8 by the cast.
    if (py::isinstance<py::bytes>(text)) return std::string(py::reinterpret_borrow<py::bytes>(text));
    throw py::type_error("JSON is a str or bytes, not " +
                         py::type::handle_of(text).attr("__name__").cast<std::string>());
}

}  // namespace

void bind_reading(py::module_& m) {
    m.def(
        "_read_system",
        [](py::handle text) {
            // The text is copied out while the lock is held, so the parse that follows touches no
            // Python object.
            const std::string t = json_text(text);
            // r is declared outside the unlocked block so it outlives it. The lock is taken back
            // before raising or building Python objects.
            SystemReading r;
            {
                py::gil_scoped_release unlocked;
                r = read_system(t);
            }
            if (!r.ok()) throw py::value_error(r.error.message);
            return to_python(std::move(r.system));
        },
        py::arg("text"), "orrery.read_system: one system from its JSON; ValueError names the field and place.");
    m.def(
        "_read_systems",
        [](py::handle text) {
            const std::string t = json_text(text);
            SystemsReading r;
            {
                py::gil_scoped_release unlocked;
                r = read_systems(t);
            }
            if (!r.ok()) throw py::value_error(r.error.message);
            py::list out;
            // Each system is moved rather than copied, and the list keeps the order in which they
            // were read.
            for (System& s : r.systems) out.append(to_python(std::move(s)));
            return out;
        },
        py::arg("text"), "orrery.read_systems: a list of systems from JSON lines, a JSON array or the save form.");
    m.def(
        "_saved_json",
        [](py::iterable systems, bool one) {
            std::vector<System> list;
            // Each element must be a System; any other object fails the cast with TypeError. The
            // System value is copied out of its shared pointer.
            for (py::handle h : systems) list.push_back(*h.cast<const SystemObject&>().system);
            // When one is true, only the first system is written and any others are ignored. An
            // empty iterable makes at() throw, which reaches Python as IndexError.
            if (one) return to_saved_json(list.at(0));
            return to_saved_json(list);
        },
        py::arg("systems"), py::arg("one"),
        "orrery.saved_json: the save form of a list of systems, or of the one system in it when one is true.");
}

}  // namespace orrery::python
