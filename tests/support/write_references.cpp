// orrery_reference_writer DIR: writes the reference outputs of every seed
// kept in DIR (tests/golden) again, from this build's runs: for each
// directory seed-N, its New.System, stdout.txt and dump.json, and its
// trace.txt where it keeps one. Nothing else is written. Run by
// scripts/accept-references when a value changes on purpose.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/reference_outputs.h"

namespace fs = std::filesystem;

namespace {

bool write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "orrery_reference_writer: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// The seed a directory named seed-N keeps, if it is one.
bool seed_of(const fs::path& dir, std::uint32_t& seed) {
    const std::string name = dir.filename().string();
    if (name.rfind("seed-", 0) != 0 || name.size() == 5 || name.size() > 15) return false;
    std::uint64_t v = 0;
    for (char c : name.substr(5)) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xffffffffu) return false;
    seed = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orrery_reference_writer DIR\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<std::pair<std::uint32_t, fs::path>> seeds;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        std::uint32_t seed = 0;
        if (e.is_directory() && seed_of(e.path(), seed)) seeds.emplace_back(seed, e.path());
    }
    if (ec || seeds.empty()) {
        std::cerr << "orrery_reference_writer: no seed-N directories in " << root.string() << "\n";
        return 1;
    }
    bool ok = true;
    for (const auto& [seed, dir] : seeds) {
        const bool with_trace = fs::exists(dir / "trace.txt");
        const orrery::testing::ReferenceOutputs out = orrery::testing::make_reference_outputs(seed, with_trace);
        ok = write_file(dir / "New.System", out.report) && ok;
        ok = write_file(dir / "stdout.txt", out.progress) && ok;
        ok = write_file(dir / "dump.json", out.dump) && ok;
        if (with_trace) ok = write_file(dir / "trace.txt", out.trace) && ok;
    }
    return ok ? 0 : 1;
}
