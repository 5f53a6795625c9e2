/*
 * Creates a uniquely named temporary directory for a test and deletes it, with everything inside,
 * when the ScratchDir is destroyed. On POSIX, mkdtemp picks the name. On Windows, names are built
 * from the process id and a counter until one is new. Small helpers also read and write whole
 * files in binary mode and list a directory's names in sorted order.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#endif

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orrery::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& tag) {
#ifdef _WIN32
    // No mkdtemp: a name not yet taken, made by create_directory, which
    // says whether it made the directory or found one there.
    static unsigned serial = 0;
    // serial is static, so later ScratchDirs in the process skip names already tried. After 1000
    // taken names the constructor throws.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path p = fs::temp_directory_path() /
                           ("orrery-" + tag + "-" + std::to_string(_getpid()) + "-" + std::to_string(serial++));
        if (fs::create_directory(p)) {
            path_ = p.string();
            return;
        }
    }
    throw std::runtime_error("no scratch directory for " + tag);
#else
    std::string pattern = (fs::temp_directory_path() / ("orrery-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
#endif
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Owner permissions are restored so remove_all can delete entries a test made read-only.
    // Errors go to ec, so the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::entries() const { return list_dir(path_); }

// If the file cannot be opened, the result is empty text.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is closed before the check, so a failure while flushing also throws.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> list_dir(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // directory_iterator's order is unspecified, so the names are sorted to compare stably.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace orrery::testing
