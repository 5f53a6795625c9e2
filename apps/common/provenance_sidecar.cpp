/*
 * Derives a sidecar path from an output path and writes provenance either there or into a
 * document, each guarded by records_provenance, so outputs made with the model's default
 * parameters stay untouched.
 */
#include "common/provenance_sidecar.h"

#include <utility>

#include "common/output.h"

namespace orrery::common {

std::string provenance_sidecar_path(const std::string& output_path) {
    if (output_path.empty() || output_path == "-") return {};
    return output_path + ".provenance.json";
}

bool records_provenance(const Parameters& parameters) { return !is_model_default(parameters); }

std::string with_recorded_provenance(std::string document, const Provenance& provenance) {
    if (!records_provenance(provenance.parameters)) return document;
    return with_provenance_metadata(std::move(document), provenance);
}

void write_provenance_sidecar(const std::string& output_path, const Provenance& provenance) {
    const std::string path = provenance_sidecar_path(output_path);
    // Both checks come before Output is built, so standard output and default parameters never
    // create a file.
    if (path.empty() || !records_provenance(provenance.parameters)) return;
    Output out(path);
    out.write(provenance_json(provenance) + "\n");
    out.commit();
}

}  // namespace orrery::common
