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

// Layout 2 records its own length first, so that a file cut short says so,
// and holds the chunk's part of the catalogue after its census.
constexpr char CHUNK_TAG[] = "ORRCHNK2";  // a chunk checkpoint, layout 2
constexpr char OLD_CHUNK_TAG[] = "ORRCHNK1";
constexpr std::size_t CHUNK_TAG_SIZE = sizeof CHUNK_TAG - 1;
// Manifest 1 named no criteria: it stood for find's Earth-like ones and the
// list of 100 by the index, without a catalogue.
constexpr char MANIFEST_FIRST_LINE[] = "orrery-census manifest 2";
constexpr char OLD_MANIFEST_FIRST_LINE[] = "orrery-census manifest 1";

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

// What a checkpoint's head says of it.
struct ChunkHead {
    std::uint64_t chunk = 0, chunk_size = 0, first = 0, last = 0;
};

// A checkpoint checked for itself (its tag, length, checksum and version):
// its head, and the census and catalogue bytes. Throws std::runtime_error
// saying why it does not check out.
ChunkHead open_chunk(std::string_view bytes, std::string_view& census, std::string_view& catalogue) {
    const std::string version = program_version();
    if (bytes.size() >= CHUNK_TAG_SIZE && bytes.substr(0, CHUNK_TAG_SIZE) == OLD_CHUNK_TAG)
        throw std::runtime_error("written in an older layout, without the census's criteria");
    if (bytes.size() < CHUNK_TAG_SIZE + 8) throw std::runtime_error("cut short: " + std::to_string(bytes.size()) + " bytes");
    if (bytes.substr(0, CHUNK_TAG_SIZE) != std::string_view(CHUNK_TAG, CHUNK_TAG_SIZE))
        throw std::runtime_error("not a census checkpoint");
    const std::uint64_t length = get_u64(bytes, CHUNK_TAG_SIZE);
    if (bytes.size() < length)
        throw std::runtime_error("cut short: " + std::to_string(bytes.size()) + " of its " + std::to_string(length) +
                                 " bytes");
    if (bytes.size() > length) throw std::runtime_error("longer than its " + std::to_string(length) + " bytes");
    if (length < CHUNK_TAG_SIZE + 8 * 8) throw std::runtime_error("too short for a census checkpoint");
    if (fnv1a(bytes.substr(0, bytes.size() - 8)) != get_u64(bytes, bytes.size() - 8))
        throw std::runtime_error("its checksum does not match its contents");
    std::size_t at = CHUNK_TAG_SIZE + 8;
    const std::size_t end = bytes.size() - 8;
    auto take_u64 = [&] {
        if (end - at < 8) throw std::runtime_error("its parts do not add up to its length");
        const std::uint64_t v = get_u64(bytes, at);
        at += 8;
        return v;
    };
    auto take_bytes = [&](std::uint64_t n) {
        if (end - at < n) throw std::runtime_error("its parts do not add up to its length");
        const std::string_view part = bytes.substr(at, std::size_t(n));
        at += std::size_t(n);
        return part;
    };
    const std::uint64_t version_size = take_u64();
    if (version_size != version.size() || take_bytes(version_size) != version)
        throw std::runtime_error("written by another version");
    ChunkHead head;
    head.chunk = take_u64();
    head.chunk_size = take_u64();
    head.first = take_u64();
    head.last = take_u64();
    census = take_bytes(take_u64());
    catalogue = take_bytes(take_u64());
    if (at != end) throw std::runtime_error("its parts do not add up to its length");
    return head;
}

// The chunk checked against what it must be: bytes that do not check out
// throw std::runtime_error saying why.
Chunk decode_chunk(std::string_view bytes, const Layout& layout, std::uint64_t c, const std::string& questions) {
    std::string_view census_bytes, catalogue;
    const ChunkHead head = open_chunk(bytes, census_bytes, catalogue);
    const SeedRange seeds = layout.chunk(c);
    if (head.chunk != c || head.chunk_size != layout.chunk_size || head.first != seeds.first || head.last != seeds.last)
        throw std::runtime_error("it holds another chunk");
    Chunk chunk{Census::deserialise(census_bytes), std::string(catalogue)};
    if (chunk.census.systems() != seeds.size()) throw std::runtime_error("it holds another number of systems");
    if (criteria_lines(chunk.census.options()) != questions)
        throw std::runtime_error("it answers other questions (" +
                                 describe_questions(criteria_lines(chunk.census.options())) + ")");
    return chunk;
}

const char* catalogue_word(CatalogueFormat f) {
    switch (f) {
        case CatalogueFormat::jsonl: return "jsonl";
        case CatalogueFormat::csv: return "csv";
        case CatalogueFormat::none: break;
    }
    return "none";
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

std::string criteria_lines(const CensusOptions& o) {
    return "criteria " + criteria_arguments(o.criteria) + "\ntop " + std::to_string(o.top_size) + "\nrank-by " +
           o.rank_by + "\norder " + (o.lowest_first ? "lowest" : "highest") + "\ncatalogue " +
           catalogue_word(o.catalogue) + "\n";
}

std::string describe(const Manifest& m) {
    return "seeds " + std::to_string(m.layout.range.first) + ".." + std::to_string(m.layout.range.last) +
           " in chunks of " + std::to_string(m.layout.chunk_size) + " seeds, by orrery-census " + m.version;
}

std::string describe_questions(const std::string& questions) {
    std::string s;
    std::size_t from = 0;
    while (from < questions.size()) {
        std::size_t to = questions.find('\n', from);
        if (to == std::string::npos) to = questions.size();
        std::string line = questions.substr(from, to - from);
        if (line == "criteria ") line = "criteria: find's Earth-like defaults";
        s += (s.empty() ? "" : ", ") + line;
        from = to + 1;
    }
    return s;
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
    bool ok =
        std::sscanf(text->c_str(), "%63[^\n]\nversion %63s\nseeds %llu..%llu\nchunk %llu\n%n", first_line, version,
                    &first, &last, &chunk, &used) == 5 &&
        std::strlen(text->c_str()) == text->size() && first <= last && last <= 0xFFFFFFFFull && chunk >= 1 &&
        chunk <= (1ull << 32);
    const std::string rest = ok ? text->substr(std::size_t(used)) : std::string();
    if (ok && std::string(first_line) == OLD_MANIFEST_FIRST_LINE) {
        ok = rest.empty();
        m.questions = criteria_lines(CensusOptions{});
    } else if (ok && std::string(first_line) == MANIFEST_FIRST_LINE) {
        // The questions' five lines, as criteria_lines writes them.
        static const char* const KEYS[] = {"criteria ", "top ", "rank-by ", "order ", "catalogue "};
        std::size_t at = 0;
        for (const char* key : KEYS) {
            const std::size_t eol = rest.find('\n', at);
            ok = ok && eol != std::string::npos && rest.compare(at, std::strlen(key), key) == 0;
            if (!ok) break;
            at = eol + 1;
        }
        ok = ok && at == rest.size();
        m.questions = rest;
    } else {
        ok = false;
    }
    if (!ok)
        throw UsageError(path + " is not a census manifest; choose another directory, or add --resume to recover "
                                "the census from its checkpoints");
    m.layout.range = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)};
    m.layout.chunk_size = chunk;
    m.version = version;
    return m;
}

void CensusDir::write_manifest(const Manifest& m) const {
    const std::string text = std::string(MANIFEST_FIRST_LINE) + "\nversion " + m.version + "\nseeds " +
                             std::to_string(m.layout.range.first) + ".." + std::to_string(m.layout.range.last) +
                             "\nchunk " + std::to_string(m.layout.chunk_size) + "\n" + m.questions;
    write_atomically(path_, "manifest", text);
}

namespace {

// The names of the checkpoints in chunks/, in chunk order, with their
// chunk numbers.
std::vector<std::pair<std::string, std::uint64_t>> checkpoint_names(const std::string& dir,
                                                                     std::vector<std::string>* leftovers) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) fail(dir, errno);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end());
    std::vector<std::pair<std::string, std::uint64_t>> found;
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        if (name.rfind(".chunk-", 0) == 0 && name.find(".tmp-") != std::string::npos) {
            if (leftovers) leftovers->push_back(name);
            continue;
        }
        unsigned long long c = 0;
        int used = 0;
        if (std::sscanf(name.c_str(), "chunk-%10llu%n", &c, &used) != 1 || std::size_t(used) != name.size() ||
            name.size() != 16)
            continue;  // not ours: left alone
        found.emplace_back(name, c);
    }
    return found;
}

}  // namespace

std::optional<Manifest> CensusDir::manifest_from_checkpoints(SeedRange range, std::size_t& count) const {
    const std::string dir = path_ + "/chunks";
    const auto names = checkpoint_names(dir, nullptr);
    count = names.size();
    for (const auto& [name, c] : names) {
        const std::optional<std::string> bytes = read_whole(dir + "/" + name);
        if (!bytes) continue;
        try {
            std::string_view census_bytes, catalogue;
            const ChunkHead head = open_chunk(*bytes, census_bytes, catalogue);
            if (head.chunk != c || head.chunk_size == 0 || head.chunk_size > (1ull << 32)) continue;
            const Layout layout{range, head.chunk_size};
            if (c >= layout.chunk_count()) continue;
            const SeedRange seeds = layout.chunk(c);
            if (head.first != seeds.first || head.last != seeds.last) continue;
            const Census census = Census::deserialise(census_bytes);
            return Manifest{layout, program_version(), criteria_lines(census.options())};
        } catch (const std::runtime_error&) {
            continue;  // finished_chunks names it
        }
    }
    return std::nullopt;
}

std::vector<bool> CensusDir::finished_chunks(const Layout& layout, const std::string& questions) const {
    std::vector<bool> done(layout.chunk_count(), false);
    const std::string dir = path_ + "/chunks";
    std::vector<std::string> leftovers;
    const auto names = checkpoint_names(dir, &leftovers);
    for (const std::string& name : leftovers) ::unlink((dir + "/" + name).c_str());  // a killed run's
    for (const auto& [name, c] : names) {
        const std::string path = dir + "/" + name;
        std::string why;
        if (c >= layout.chunk_count()) {
            why = "it lies beyond the range";
        } else {
            const std::optional<std::string> bytes = read_whole(path);
            if (!bytes) continue;  // gone meanwhile
            try {
                decode_chunk(*bytes, layout, c, questions);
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

void CensusDir::write_chunk(const Layout& layout, std::uint64_t c, const Census& census,
                            std::string_view catalogue) const {
    const std::string version = program_version();
    const SeedRange seeds = layout.chunk(c);
    const std::string census_bytes = census.serialise();
    std::string bytes(CHUNK_TAG, CHUNK_TAG_SIZE);
    const std::size_t length = CHUNK_TAG_SIZE + 8 + 8 + version.size() + 4 * 8 + 8 + census_bytes.size() + 8 +
                               catalogue.size() + 8;
    bytes.reserve(length);
    put_u64(bytes, length);
    put_u64(bytes, version.size());
    bytes += version;
    put_u64(bytes, c);
    put_u64(bytes, layout.chunk_size);
    put_u64(bytes, seeds.first);
    put_u64(bytes, seeds.last);
    put_u64(bytes, census_bytes.size());
    bytes += census_bytes;
    put_u64(bytes, catalogue.size());
    bytes += catalogue;
    put_u64(bytes, fnv1a(bytes));
    const std::string path = chunk_path(c);
    write_atomically(path_ + "/chunks", path.substr(path.rfind('/') + 1), bytes);
}

Chunk CensusDir::read_chunk(const Layout& layout, std::uint64_t c, const std::string& questions) const {
    const std::string path = chunk_path(c);
    const std::optional<std::string> bytes = read_whole(path);
    if (!bytes) fail(path, ENOENT);
    try {
        return decode_chunk(*bytes, layout, c, questions);
    } catch (const std::runtime_error& e) {
        throw OutputError(path + ": " + e.what());
    }
}

}  // namespace orrery::census
