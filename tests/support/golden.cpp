/*
 * Locates and reads the reference files under ORRERY_GOLDEN_DIR: per-seed files in seed-N
 * directories, top-level files and benchmark signatures. It also turns dump values into doubles.
 */
#include "support/golden.h"

#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace orrery::testing {

const std::vector<std::uint32_t>& golden_seeds() {
    // The seeds include both ends of the 32-bit range.
    static const std::vector<std::uint32_t> seeds = {0u, 21u, 42u, 1546u, 2450u, 4294967295u};
    return seeds;
}

std::string golden_path(std::uint32_t seed, const std::string& file) {
    return std::string(ORRERY_GOLDEN_DIR) + "/seed-" + std::to_string(seed) + "/" + file;
}

std::string golden_file(std::uint32_t seed, const std::string& file) { return read_file(golden_path(seed, file)); }

std::string golden_signature(const std::string& range) {
    std::istringstream in(read_file(std::string(ORRERY_GOLDEN_DIR) + "/bench-signatures.txt"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(range + " ", 0) == 0) return line.substr(range.size() + 1);
    // The failure is recorded and the test goes on with an empty signature.
    ADD_FAILURE() << "no reference signature for seeds " << range;
    return {};
}

std::string golden_top_file(const std::string& name) {
    return read_file(std::string(ORRERY_GOLDEN_DIR) + "/" + name);
}

nlohmann::json golden_dump(std::uint32_t seed) { return nlohmann::json::parse(golden_file(seed, "dump.json")); }

double dump_double(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    std::string s = v.get<std::string>();
    // JSON has no NaN or infinities, so the dump writes them as these strings.
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    ADD_FAILURE() << "unexpected dump value " << v;
    return 0.0;
}

}  // namespace orrery::testing
