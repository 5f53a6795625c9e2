#include "orrery-census/checkpoint.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <orrery/version.h>

#include "common/errors.h"

namespace orrery::census {

using common::OutputError;
using common::UsageError;

namespace {

constexpr char CHUNK_TAG[] = "ORRCHNK1";  // a chunk checkpoint, layout 1
constexpr std::size_t CHUNK_TAG_SIZE = sizeof CHUNK_TAG - 1;
constexpr char MANIFEST_FIRST_LINE[] = "orrery-census manifest 1";

[[noreturn]] void fail(const std::string& name, int err) { throw OutputError(name + ": " + std::strerror(err)); }

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::uint64_t get_u64(std::string_view in, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

mode_t file_mode() {
    // Read once, by the first caller (the main thread, before any worker).
    static const mode_t mode = [] {
        const mode_t mask = umask(022);
        umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

void write_all(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(name, errno);
        }
        bytes.remove_prefix(std::size_t(n));
    }
}

// Writes the file under a temporary name beside it, flushes it to the disk,
// renames it into place and flushes the directory, so that after a crash the
// name holds either the whole file or nothing.
void write_atomically(const std::string& dir, const std::string& name, std::string_view bytes) {
    const std::string target = dir + "/" + name;
    std::string temp = dir + "/." + name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) fail(target, errno);
    try {
        if (::fchmod(fd, file_mode()) != 0) fail(target, errno);
        write_all(fd, bytes, target);
        if (::fsync(fd) != 0) fail(target, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail(target, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail(target, err);
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) fail(dir, errno);
    const int synced = ::fsync(dfd);
    const int err = errno;
    ::close(dfd);
    if (synced != 0 && err != EINVAL) fail(dir, err);  // some file systems cannot sync a directory
}

// The whole file; nullopt when it does not exist.
std::optional<std::string> read_whole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(path, errno);
    }
    std::string out;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fail(path, err);
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

void make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    fail(path, err);
}

// The census of one chunk checked against what it must be: bytes that do
// not check out throw std::runtime_error saying why.
Census decode_chunk(std::string_view bytes, const Layout& layout, std::uint64_t c) {
    const std::string version = program_version();
    const std::size_t head = CHUNK_TAG_SIZE + 8 + version.size() + 4 * 8;
    if (bytes.size() < head + 8) throw std::runtime_error("cut short");
    if (bytes.substr(0, CHUNK_TAG_SIZE) != std::string_view(CHUNK_TAG, CHUNK_TAG_SIZE))
        throw std::runtime_error("not a census checkpoint");
    if (fnv1a(bytes.substr(0, bytes.size() - 8)) != get_u64(bytes, bytes.size() - 8))
        throw std::runtime_error("its checksum does not match its contents");
    std::size_t at = CHUNK_TAG_SIZE;
    const std::uint64_t version_size = get_u64(bytes, at);
    at += 8;
    if (version_size != version.size() || bytes.substr(at, version.size()) != version)
        throw std::runtime_error("written by another version");
    at += version.size();
    const SeedRange seeds = layout.chunk(c);
    if (get_u64(bytes, at) != c || get_u64(bytes, at + 8) != layout.chunk_size ||
        get_u64(bytes, at + 16) != seeds.first || get_u64(bytes, at + 24) != seeds.last)
        throw std::runtime_error("it holds another chunk");
    at += 32;
    Census census = Census::deserialise(bytes.substr(at, bytes.size() - 8 - at));
    if (census.systems() != seeds.size()) throw std::runtime_error("it holds another number of systems");
    return census;
}

}  // namespace

SeedRange Layout::chunk(std::uint64_t c) const {
    const std::uint64_t first = std::uint64_t(range.first) + c * chunk_size;
    const std::uint64_t last = std::min<std::uint64_t>(first + chunk_size - 1, range.last);
    return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)};
}

std::uint64_t default_chunk_size(SeedRange range) {
    return std::clamp<std::uint64_t>((range.size() + 1023) / 1024, 4096, std::uint64_t(1) << 20);
}

std::string program_version() { return ORRERY_VERSION_STRING; }

std::string describe(const Manifest& m) {
    return "seeds " + std::to_string(m.layout.range.first) + ".." + std::to_string(m.layout.range.last) +
           " in chunks of " + std::to_string(m.layout.chunk_size) + " seeds, by orrery-census " + m.version;
}

std::string CensusDir::chunk_path(std::uint64_t c) const {
    char name[32];
    std::snprintf(name, sizeof name, "chunk-%010llu", static_cast<unsigned long long>(c));
    return path_ + "/chunks/" + name;
}

void CensusDir::create() const {
    file_mode();
    make_directory(path_);
    make_directory(path_ + "/chunks");
}

bool CensusDir::has_manifest() const {
    struct stat st {};
    return ::lstat(manifest_path().c_str(), &st) == 0;
}

Manifest CensusDir::read_manifest() const {
    const std::string path = manifest_path();
    const std::optional<std::string> text = read_whole(path);
    if (!text) fail(path, ENOENT);
    Manifest m;
    unsigned long long first = 0, last = 0, chunk = 0;
    char version[64] = {};
    char first_line[64] = {};
    int used = 0;
    const bool ok =
        std::sscanf(text->c_str(), "%63[^\n]\nversion %63s\nseeds %llu..%llu\nchunk %llu\n%n", first_line, version,
                    &first, &last, &chunk, &used) == 5 &&
        std::string(first_line) == MANIFEST_FIRST_LINE && std::size_t(used) == text->size() && first <= last &&
        last <= 0xFFFFFFFFull && chunk >= 1 && chunk <= (1ull << 32);
    if (!ok) throw UsageError(path + " is not a census manifest; choose another directory");
    m.layout.range = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)};
    m.layout.chunk_size = chunk;
    m.version = version;
    return m;
}

void CensusDir::write_manifest(const Manifest& m) const {
    const std::string text = std::string(MANIFEST_FIRST_LINE) + "\nversion " + m.version + "\nseeds " +
                             std::to_string(m.layout.range.first) + ".." + std::to_string(m.layout.range.last) +
                             "\nchunk " + std::to_string(m.layout.chunk_size) + "\n";
    write_atomically(path_, "manifest", text);
}

std::vector<bool> CensusDir::finished_chunks(const Layout& layout) const {
    std::vector<bool> done(layout.chunk_count(), false);
    const std::string dir = path_ + "/chunks";
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) fail(dir, errno);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        if (name.rfind(".chunk-", 0) == 0 && name.find(".tmp-") != std::string::npos) {
            ::unlink(path.c_str());  // a checkpoint a killed run did not finish
            continue;
        }
        unsigned long long c = 0;
        int used = 0;
        if (std::sscanf(name.c_str(), "chunk-%10llu%n", &c, &used) != 1 || std::size_t(used) != name.size() ||
            name.size() != 16)
            continue;  // not ours: left alone
        std::string why;
        if (c >= layout.chunk_count()) {
            why = "it lies beyond the range";
        } else {
            const std::optional<std::string> bytes = read_whole(path);
            if (!bytes) continue;  // gone meanwhile
            try {
                decode_chunk(*bytes, layout, c);
                done[c] = true;
                continue;
            } catch (const std::runtime_error& e) {
                why = e.what();
            }
        }
        std::fprintf(stderr, "orrery-census: %s: %s; its seeds are counted again\n", path.c_str(), why.c_str());
        if (::unlink(path.c_str()) != 0) fail(path, errno);
    }
    return done;
}

void CensusDir::write_chunk(const Layout& layout, std::uint64_t c, const Census& census) const {
    const std::string version = program_version();
    const SeedRange seeds = layout.chunk(c);
    std::string bytes(CHUNK_TAG, CHUNK_TAG_SIZE);
    put_u64(bytes, version.size());
    bytes += version;
    put_u64(bytes, c);
    put_u64(bytes, layout.chunk_size);
    put_u64(bytes, seeds.first);
    put_u64(bytes, seeds.last);
    bytes += census.serialise();
    put_u64(bytes, fnv1a(bytes));
    const std::string path = chunk_path(c);
    write_atomically(path_ + "/chunks", path.substr(path.rfind('/') + 1), bytes);
}

Census CensusDir::read_chunk(const Layout& layout, std::uint64_t c) const {
    const std::string path = chunk_path(c);
    const std::optional<std::string> bytes = read_whole(path);
    if (!bytes) fail(path, ENOENT);
    try {
        return decode_chunk(*bytes, layout, c);
    } catch (const std::runtime_error& e) {
        throw OutputError(path + ": " + e.what());
    }
}

}  // namespace orrery::census
