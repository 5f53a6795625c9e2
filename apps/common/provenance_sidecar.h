// The provenance of the programs' outputs (docs/provenance.md): for an
// output written to a named file, a sidecar file beside it,
// FILE.provenance.json, so that the output's own bytes stay what they are
// and readers of JSON, JSON lines and CSV that know nothing of it read on
// as before; for a page or a picture, its metadata.
//
// Only for systems grown with other parameters than the model's own: the
// model's own outputs, their bytes and the files beside them, are what they
// have always been (golden files and the users' scripts rely on them), and
// the seed alone names their systems.
#pragma once

#include <string>

#include <orrery/provenance.h>

namespace orrery::common {

// The sidecar's name for an output path; empty for standard output ("" or
// "-"), which has nowhere beside it.
std::string provenance_sidecar_path(const std::string& output_path);

// Whether an output made with these parameters records its provenance.
bool records_provenance(const Parameters& parameters);

// Writes provenance_json(provenance) and a newline to the sidecar of
// output_path, complete or not at all; nothing for standard output, nor for
// the model's own parameters. Throws OutputError as Output does.
void write_provenance_sidecar(const std::string& output_path, const Provenance& provenance);

// A page or a picture with its provenance in its metadata
// (with_provenance_metadata); as it is for the model's own parameters.
std::string with_recorded_provenance(std::string document, const Provenance& provenance);

}  // namespace orrery::common
