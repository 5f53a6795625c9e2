#include "orrery-census/checkpoint.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <memory>
#include <stdexcept>

#include <orrery/signature.h>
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
// Manifest 2 named them; manifest 3 ends with a checksum of the lines
// before it, as a checkpoint does, so that a flipped bit in its chunk size
// is found rather than taken for another census.
constexpr char MANIFEST_FIRST_LINE[] = "orrery-census manifest 3";
constexpr char MANIFEST_2_FIRST_LINE[] = "orrery-census manifest 2";
constexpr char OLD_MANIFEST_FIRST_LINE[] = "orrery-census manifest 1";
// Far more than any manifest the program writes (a few hundred bytes).
constexpr std::size_t MAX_MANIFEST_SIZE = 1 << 16;

[[noreturn]] void fail(const std::string& name, int err) { throw OutputError(name + ": " + std::strerror(err)); }

std::uint64_t fnv1a(std::string_view bytes) { return fnv1a64(FNV1A64_OFFSET, bytes); }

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
void write_atomically(const std::string& dir, const std::string& name,
                      const std::function<void(int fd, const std::string& target)>& write_body) {
    const std::string target = dir + "/" + name;
    std::string temp = dir + "/." + name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) fail(target, errno);
    try {
        if (::fchmod(fd, file_mode()) != 0) fail(target, errno);
        write_body(fd, target);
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

void write_atomically(const std::string& dir, const std::string& name, std::string_view bytes) {
    write_atomically(dir, name, [&](int fd, const std::string& target) { write_all(fd, bytes, target); });
}

// Checkpoints are read and written in pieces of this size: a chunk's part
// of the catalogue can be gigabytes, and never needs to be in memory whole.
constexpr std::size_t PIECE = std::size_t(1) << 20;

// A checkpoint's file, open for reading: a regular file (opened without
// blocking, so that a FIFO in its place cannot hold the run up).
class CheckpointFile {
public:
    // why: empty when the file is open; otherwise missing (ENOENT) or the
    // reason it is not a file to read. Other errors throw OutputError.
    CheckpointFile(const std::string& path, std::string& why, bool& missing) : path_(path) {
        why.clear();
        missing = false;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) {
            if (errno != ENOENT) fail(path, errno);
            missing = true;
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) fail(path, errno);
        if (!S_ISREG(st.st_mode)) {
            why = "it is not a regular file";
            return;
        }
        size_ = std::uint64_t(st.st_size);
    }
    ~CheckpointFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    CheckpointFile(const CheckpointFile&) = delete;
    CheckpointFile& operator=(const CheckpointFile&) = delete;
    std::uint64_t size() const { return size_; }
    // Bytes [at, at + n) appended to out; a file that shrank meanwhile throws
    // std::runtime_error.
    void read_at(std::uint64_t at, std::uint64_t n, std::string& out) const {
        const std::size_t from = out.size();
        out.resize(from + std::size_t(n));
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, out.data() + from + done, std::size_t(n) - done, off_t(at + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                fail(path_, errno);
            }
            if (got == 0) throw std::runtime_error("it changed while it was read");
            done += std::size_t(got);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// A file read whole, or why it cannot be: it is missing, it is not a
// regular file (a FIFO would block, a device never end), or it is longer
// than `most` bytes. Opened without blocking and checked before any byte
// is read or any room is made for them.
struct FileBytes {
    std::optional<std::string> bytes;  // nullopt: see why
    std::string why;                   // "": the file does not exist
};

FileBytes read_regular(const std::string& path, std::uint64_t most) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        fail(path, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        fail(path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {std::nullopt, "it is not a regular file"};
    }
    if (std::uint64_t(st.st_size) > most) {
        ::close(fd);
        return {std::nullopt, "it is longer than " + std::to_string(most) + " bytes"};
    }
    std::string out;
    try {
        out.reserve(std::size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return {std::nullopt, "its " + std::to_string(st.st_size) + " bytes do not fit in memory"};
    }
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
        if (out.size() + std::size_t(n) > std::size_t(st.st_size)) {  // grew while read: another writer
            ::close(fd);
            return {std::nullopt, "it grew while it was read"};
        }
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return {std::move(out), ""};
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
// its head and its census's bytes, and where its part of the catalogue lies
// in the file. The file is read in pieces (twice: the checksum first, then
// the parts), so that a checkpoint of any size costs a piece of memory.
// Throws std::runtime_error saying why it does not check out.
ChunkHead open_chunk(const CheckpointFile& f, std::string& census, std::uint64_t& catalogue_at,
                     std::uint64_t& catalogue_size) {
    const std::string version = program_version();
    std::string start;
    f.read_at(0, std::min<std::uint64_t>(f.size(), CHUNK_TAG_SIZE + 8), start);
    const std::string_view bytes = start;
    if (bytes.size() >= CHUNK_TAG_SIZE && bytes.substr(0, CHUNK_TAG_SIZE) == OLD_CHUNK_TAG)
        throw std::runtime_error("written in an older layout, without the census's criteria");
    if (f.size() < CHUNK_TAG_SIZE + 8) throw std::runtime_error("cut short: " + std::to_string(f.size()) + " bytes");
    if (bytes.substr(0, CHUNK_TAG_SIZE) != std::string_view(CHUNK_TAG, CHUNK_TAG_SIZE))
        throw std::runtime_error("not a census checkpoint");
    const std::uint64_t length = get_u64(bytes, CHUNK_TAG_SIZE);
    if (f.size() < length)
        throw std::runtime_error("cut short: " + std::to_string(f.size()) + " of its " + std::to_string(length) +
                                 " bytes");
    if (f.size() > length) throw std::runtime_error("longer than its " + std::to_string(length) + " bytes");
    if (length < CHUNK_TAG_SIZE + 8 * 8) throw std::runtime_error("too short for a census checkpoint");
    const std::uint64_t end = length - 8;
    std::uint64_t hash = FNV1A64_OFFSET;
    std::string piece;
    for (std::uint64_t at = 0; at < end; at += PIECE) {
        piece.clear();
        f.read_at(at, std::min<std::uint64_t>(PIECE, end - at), piece);
        hash = fnv1a64(hash, piece);
    }
    piece.clear();
    f.read_at(end, 8, piece);
    if (hash != get_u64(piece, 0)) throw std::runtime_error("its checksum does not match its contents");
    std::uint64_t at = CHUNK_TAG_SIZE + 8;
    auto take_u64 = [&] {
        if (end - at < 8) throw std::runtime_error("its parts do not add up to its length");
        std::string b;
        f.read_at(at, 8, b);
        at += 8;
        return get_u64(b, 0);
    };
    auto take_bytes = [&](std::uint64_t n, std::string& out) {
        if (end - at < n) throw std::runtime_error("its parts do not add up to its length");
        out.clear();
        f.read_at(at, n, out);
        at += n;
    };
    const std::uint64_t version_size = take_u64();
    std::string written_by;
    if (version_size != version.size() || (take_bytes(version_size, written_by), written_by != version))
        throw std::runtime_error("written by another version");
    ChunkHead head;
    head.chunk = take_u64();
    head.chunk_size = take_u64();
    head.first = take_u64();
    head.last = take_u64();
    take_bytes(take_u64(), census);
    catalogue_size = take_u64();
    if (end - at != catalogue_size) throw std::runtime_error("its parts do not add up to its length");
    catalogue_at = at;
    return head;
}

// The chunk checked against what it must be, its part of the catalogue
// passed in pieces to `catalogue` (when given) once everything else checks
// out: a file that does not check out throws std::runtime_error saying why.
Census decode_chunk(const CheckpointFile& f, const Layout& layout, std::uint64_t c, const std::string& questions,
                    const std::function<void(std::string_view)>* catalogue) {
    std::string census_bytes;
    std::uint64_t catalogue_at = 0, catalogue_size = 0;
    const ChunkHead head = open_chunk(f, census_bytes, catalogue_at, catalogue_size);
    const SeedRange seeds = layout.chunk(c);
    if (head.chunk != c || head.chunk_size != layout.chunk_size || head.first != seeds.first || head.last != seeds.last)
        throw std::runtime_error("it holds another chunk");
    Census census = Census::deserialise(census_bytes);
    if (census.systems() != seeds.size()) throw std::runtime_error("it holds another number of systems");
    // Every seed it names is one of its own: the summary makes those
    // systems again, and a message about one names the chunk it came from.
    const auto outside = [&](std::uint32_t seed) { return seed < seeds.first || seed > seeds.last; };
    bool stray = census.most_planets() && outside(census.most_planets()->seed);
    for (const auto& p : {census.hottest_rocky(), census.coldest_rocky(), census.heaviest_gas_giant()})
        stray = stray || (p && outside(p->seed));
    const std::vector<CensusPlanet> top = census.top();
    for (const auto* list : {&top, &census.top_esi()})
        for (const CensusPlanet& p : *list) stray = stray || outside(p.seed);
    if (stray) throw std::runtime_error("it names a seed of another chunk");
    if (criteria_lines(census.options()) != questions)
        throw std::runtime_error("it answers other questions (" + describe_questions(criteria_lines(census.options())) +
                                 ")");
    if (catalogue) {
        std::string piece;
        for (std::uint64_t at = 0; at < catalogue_size; at += PIECE) {
            piece.clear();
            f.read_at(catalogue_at + at, std::min<std::uint64_t>(PIECE, catalogue_size - at), piece);
            (*catalogue)(piece);
        }
    }
    return census;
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

std::uint64_t default_chunk_size(SeedRange range, std::uint64_t workers) {
    const std::uint64_t chunks = 12 * std::max<std::uint64_t>(1, workers);
    const std::uint64_t dozen = (range.size() + chunks - 1) / chunks;
    return std::max<std::uint64_t>(4096, std::min(default_chunk_size(range), dozen));
}

namespace {
// Set once by set_program_parameters before any thread starts, read after.
std::string version_with_parameters = ORRERY_VERSION_STRING;
constexpr std::string_view PARAMETERS_MARK = "+parameters.";
}  // namespace

std::string program_version() { return version_with_parameters; }

void set_program_parameters(const Parameters& parameters) {
    version_with_parameters = ORRERY_VERSION_STRING;
    if (!is_model_default(parameters))
        version_with_parameters += std::string(PARAMETERS_MARK) + parameters_identity(parameters);
}

std::string parameters_of_version(const std::string& version) {
    const std::size_t at = version.find(PARAMETERS_MARK);
    return at == std::string::npos ? std::string() : version.substr(at + PARAMETERS_MARK.size());
}

std::string criteria_lines(const CensusOptions& o) {
    return "criteria " + criteria_arguments(o.criteria) + "\ntop " + std::to_string(o.top_size) + "\nrank-by " +
           o.rank_by + "\norder " + (o.lowest_first ? "lowest" : "highest") + "\ncatalogue " +
           catalogue_word(o.catalogue) + "\n" + (o.observables ? "observables yes\n" : "");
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

namespace {

// A whole number as the program writes it: decimal digits, no sign, no
// leading zero, at most `most`.
bool canonical_number(std::string_view text, std::uint64_t most, std::uint64_t& value) {
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = std::uint64_t(c - '0');
        if (digit > most || v > (most - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

// Printable ASCII, no control character: what the program's options give.
bool plain_text(std::string_view text) {
    for (char c : text)
        if (c < ' ' || c > '~') return false;
    return true;
}

// The manifest's text without its checksum line.
std::string manifest_body(const Manifest& m) {
    return std::string(MANIFEST_FIRST_LINE) + "\nversion " + m.version + "\nseeds " +
           std::to_string(m.layout.range.first) + ".." + std::to_string(m.layout.range.last) + "\nchunk " +
           std::to_string(m.layout.chunk_size) + "\n" + m.questions;
}

std::string checksum_line(std::string_view body) {
    char line[32];
    std::snprintf(line, sizeof line, "checksum %016llx\n", static_cast<unsigned long long>(fnv1a(body)));
    return line;
}

}  // namespace

std::string manifest_text(const Manifest& m) {
    const std::string body = manifest_body(m);
    return body + checksum_line(body);
}

Manifest parse_manifest(std::string_view text, std::string& why) {
    why.clear();
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t eol = text.find('\n', at);
        if (eol == std::string_view::npos) {
            why = "its last line is cut short";
            return {};
        }
        lines.push_back(text.substr(at, eol - at));
        at = eol + 1;
    }
    Manifest m;
    const auto value_of = [&](std::size_t i, std::string_view key, std::string_view& value) {
        if (i >= lines.size() || lines[i].substr(0, key.size()) != key) return false;
        value = lines[i].substr(key.size());
        return true;
    };
    if (lines.empty()) {
        why = "it is empty";
        return {};
    }
    const std::string_view first = lines[0];
    const int layout = first == MANIFEST_FIRST_LINE ? 3 : first == MANIFEST_2_FIRST_LINE ? 2
                                                        : first == OLD_MANIFEST_FIRST_LINE ? 1 : 0;
    std::string_view version, seeds, chunk;
    std::uint64_t lo = 0, hi = 0, size = 0;
    const std::size_t dots = value_of(2, "seeds ", seeds) ? seeds.find("..") : std::string_view::npos;
    if (layout == 0 || !value_of(1, "version ", version) || version.empty() || !plain_text(version) ||
        version.find(' ') != std::string_view::npos || dots == std::string_view::npos ||
        !canonical_number(seeds.substr(0, dots), 0xFFFFFFFFull, lo) ||
        !canonical_number(seeds.substr(dots + 2), 0xFFFFFFFFull, hi) || lo > hi || !value_of(3, "chunk ", chunk) ||
        !canonical_number(chunk, std::uint64_t(1) << 32, size) || size == 0) {
        why = "its head is not a census manifest's";
        return {};
    }
    m.version = std::string(version);
    m.layout.range = {static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi)};
    m.layout.chunk_size = size;
    std::size_t next = 4;
    if (layout == 1) {
        m.questions = criteria_lines(CensusOptions{});
    } else {
        // The questions' five lines, as criteria_lines writes them.
        std::string_view criteria, top, rank_by, order, catalogue;
        std::uint64_t top_size = 0;
        const std::vector<std::string> fields = census_rank_fields();
        if (!value_of(4, "criteria ", criteria) || !plain_text(criteria) || !value_of(5, "top ", top) ||
            !canonical_number(top, CensusOptions::MAX_TOP_SIZE, top_size) || !value_of(6, "rank-by ", rank_by) ||
            std::find(fields.begin(), fields.end(), rank_by) == fields.end() || !value_of(7, "order ", order) ||
            (order != "highest" && order != "lowest") || !value_of(8, "catalogue ", catalogue) ||
            (catalogue != "none" && catalogue != "jsonl" && catalogue != "csv")) {
            why = "its criteria, top list or catalogue are not a census manifest's";
            return {};
        }
        for (std::size_t i = 4; i <= 8; ++i) m.questions += std::string(lines[i]) + "\n";
        next = 9;
        // The catalogue's observables, a line only when asked for.
        if (layout == 3 && next < lines.size() && lines[next] == "observables yes") {
            m.questions += "observables yes\n";
            ++next;
        }
    }
    if (layout == 3) {
        std::string_view sum;
        if (!value_of(next, "checksum ", sum)) {
            why = "its checksum is missing";
            return {};
        }
        ++next;
    }
    if (next != lines.size()) {
        why = "it has lines after its end";
        return {};
    }
    // Read back exactly as it would be written, the checksum included.
    const std::string want = layout == 3 ? manifest_text(m) : std::string();
    if (layout == 3 && text != want) {
        why = text.substr(0, text.rfind("checksum ")) == manifest_body(m) ? "its checksum does not match its contents"
                                                                         : "it is not written as the program writes it";
        return {};
    }
    if (layout != 3) {  // the older layouts, without a checksum: their lines as they wrote them
        std::string older = std::string(first) + "\nversion " + m.version + "\nseeds " + std::to_string(lo) + ".." +
                            std::to_string(hi) + "\nchunk " + std::to_string(size) + "\n" +
                            (layout == 2 ? m.questions : std::string());
        if (text != older) {
            why = "it is not written as the program writes it";
            return {};
        }
    }
    if (m.layout.chunk_count() > MAX_CHUNKS) {
        why = "its chunk size makes " + std::to_string(m.layout.chunk_count()) + " chunks, more than the " +
              std::to_string(MAX_CHUNKS) + " allowed";
        return {};
    }
    return m;
}

Manifest CensusDir::read_manifest() const {
    const std::string path = manifest_path();
    FileBytes file = read_regular(path, MAX_MANIFEST_SIZE);
    if (!file.bytes && file.why.empty()) fail(path, ENOENT);
    std::string why = file.why;
    Manifest m;
    if (file.bytes) m = parse_manifest(*file.bytes, why);
    if (!why.empty())
        throw UsageError(path + " is not a census manifest (" + why +
                         "); choose another directory, or add --resume to recover the census from its checkpoints");
    return m;
}

void CensusDir::write_manifest(const Manifest& m) const { write_atomically(path_, "manifest", manifest_text(m)); }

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
    std::optional<Manifest> found;
    for (const auto& [name, c] : names) {
        std::string why;
        bool missing = false;
        const CheckpointFile file(dir + "/" + name, why, missing);
        if (missing || !why.empty()) continue;
        try {
            std::string census_bytes;
            std::uint64_t catalogue_at = 0, catalogue_size = 0;
            const ChunkHead head = open_chunk(file, census_bytes, catalogue_at, catalogue_size);
            if (head.chunk != c || head.chunk_size == 0 || head.chunk_size > (1ull << 32) || head.first > head.last ||
                head.last > 0xFFFFFFFFull || head.last - head.first >= head.chunk_size ||
                (c != 0 && head.first / c < head.chunk_size))
                continue;  // finished_chunks names it
            // The range this checkpoint is part of: where it starts, and
            // where it ends when this is its last (short) chunk, or at least.
            const std::uint64_t starts = head.first - c * head.chunk_size;
            const bool last_chunk = head.last - head.first + 1 < head.chunk_size;
            if (starts != range.first || head.last > range.last || (last_chunk && head.last != range.last)) {
                const std::string census_range =
                    std::to_string(starts) + ".." + std::to_string(head.last) + (last_chunk ? "" : " or beyond");
                throw UsageError("cannot resume: " + dir + "/" + name + " holds seeds " + std::to_string(head.first) +
                                 ".." + std::to_string(head.last) + " of a census of seeds " + census_range +
                                 ", and this run asks for seeds " + std::to_string(range.first) + ".." +
                                 std::to_string(range.last) +
                                 "; resume with the census's range, or choose another directory");
            }
            const Layout layout{range, head.chunk_size};
            if (found || layout.chunk_count() > MAX_CHUNKS) continue;
            const Census census = Census::deserialise(census_bytes);
            found = Manifest{layout, program_version(), criteria_lines(census.options())};
        } catch (const std::runtime_error& e) {
            if (dynamic_cast<const UsageError*>(&e)) throw;
            continue;  // finished_chunks names it
        }
    }
    return found;
}

namespace {

// Moves a checkpoint that does not check out into chunks/damaged/ (under a
// name of its own there), and returns where it went.
std::string move_aside(const std::string& chunks, const std::string& name) {
    const std::string damaged = chunks + "/damaged";
    make_directory(damaged);
    std::string target = damaged + "/" + name;
    struct stat st {};
    for (int n = 1; ::lstat(target.c_str(), &st) == 0; ++n) target = damaged + "/" + name + "." + std::to_string(n);
    if (::rename((chunks + "/" + name).c_str(), target.c_str()) != 0) fail(chunks + "/" + name, errno);
    return target;
}

// The temporary files of the results (".summary.json.tmp-XXXXXX") that a run
// killed while writing them left beside them: the catalogue's may be large.
void remove_leftover_results(const std::string& dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) fail(dir, errno);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) names.emplace_back(e->d_name);
    static const char* const RESULTS[] = {"manifest", "catalogue.jsonl", "catalogue.csv", "summary.json",
                                          "summary.txt", "index.html"};
    for (const std::string& name : names) {
        const std::size_t tmp = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || name.size() != tmp + 11) continue;
        const std::string base = name.substr(1, tmp - 1);
        bool ours = base.size() > 4 && base.compare(base.size() - 4, 4, ".svg") == 0;
        for (const char* r : RESULTS) ours = ours || base == r;
        if (ours) ::unlink((dir + "/" + name).c_str());
    }
}

}  // namespace

std::vector<bool> CensusDir::finished_chunks(const Layout& layout, const std::string& questions) const {
    std::vector<bool> done(layout.chunk_count(), false);
    const std::string dir = path_ + "/chunks";
    remove_leftover_results(path_);
    std::vector<std::string> leftovers;
    const auto names = checkpoint_names(dir, &leftovers);
    for (const std::string& name : leftovers) ::unlink((dir + "/" + name).c_str());  // a killed run's
    for (const auto& [name, c] : names) {
        const std::string path = dir + "/" + name;
        std::string why;
        if (c >= layout.chunk_count()) {
            why = "it lies beyond the range";
        } else {
            bool missing = false;
            const CheckpointFile file(path, why, missing);
            if (missing) continue;  // gone meanwhile
            try {
                if (!why.empty()) throw std::runtime_error(why);
                decode_chunk(file, layout, c, questions, nullptr);
                done[c] = true;
                continue;
            } catch (const std::runtime_error& e) {
                why = e.what();
            }
        }
        const std::string moved = move_aside(dir, name);
        std::fprintf(stderr, "orrery-census: %s: %s; moved to %s, and its seeds are counted again\n", path.c_str(),
                     why.c_str(), moved.c_str());
    }
    return done;
}

void CensusDir::write_chunk(const Layout& layout, std::uint64_t c, const Census& census,
                            const CatalogueSpool* catalogue) const {
    const std::string version = program_version();
    const SeedRange seeds = layout.chunk(c);
    const std::string census_bytes = census.serialise();
    const std::uint64_t catalogue_size = catalogue ? catalogue->size() : 0;
    std::string head(CHUNK_TAG, CHUNK_TAG_SIZE);
    const std::uint64_t length = CHUNK_TAG_SIZE + 8 + 8 + version.size() + 4 * 8 + 8 + census_bytes.size() + 8 +
                                 catalogue_size + 8;
    put_u64(head, length);
    put_u64(head, version.size());
    head += version;
    put_u64(head, c);
    put_u64(head, layout.chunk_size);
    put_u64(head, seeds.first);
    put_u64(head, seeds.last);
    put_u64(head, census_bytes.size());
    head += census_bytes;
    put_u64(head, catalogue_size);
    const std::string path = chunk_path(c);
    write_atomically(path_ + "/chunks", path.substr(path.rfind('/') + 1), [&](int fd, const std::string& target) {
        std::uint64_t hash = fnv1a64(FNV1A64_OFFSET, head);
        write_all(fd, head, target);
        if (catalogue)
            catalogue->copy([&](std::string_view piece) {
                hash = fnv1a64(hash, piece);
                write_all(fd, piece, target);
            });
        std::string sum;
        put_u64(sum, hash);
        write_all(fd, sum, target);
    });
}

void CensusDir::read_chunk(const Layout& layout, std::uint64_t c, const std::string& questions, Census& census,
                           const std::function<void(std::string_view)>& catalogue) const {
    const std::string path = chunk_path(c);
    std::string why;
    bool missing = false;
    const CheckpointFile file(path, why, missing);
    if (missing) fail(path, ENOENT);
    try {
        if (!why.empty()) throw std::runtime_error(why);
        census = decode_chunk(file, layout, c, questions, catalogue ? &catalogue : nullptr);
    } catch (const common::OutputError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw OutputError(path + ": " + e.what() + "; add --resume to count its seeds again");
    } catch (const std::bad_alloc&) {
        throw OutputError(path + ": its contents do not fit in memory");
    }
}

CatalogueSpool::CatalogueSpool(const std::string& dir) : dir_(dir) {
    std::string temp = dir + "/.chunk-catalogue.tmp-XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) fail(dir, errno);
    // Nameless from the start: a killed run leaves nothing of it behind.
    ::unlink(temp.c_str());
}

CatalogueSpool::~CatalogueSpool() {
    if (fd_ >= 0) ::close(fd_);
}

void CatalogueSpool::spill(std::string& text, bool all) {
    if (text.empty() || (!all && text.size() < PIECE)) return;
    write_all(fd_, text, dir_ + " (a chunk's catalogue)");
    size_ += text.size();
    text.clear();
}

void CatalogueSpool::copy(const std::function<void(std::string_view)>& to) const {
    std::string piece;
    for (std::uint64_t at = 0; at < size_; at += PIECE) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(PIECE, size_ - at));
        piece.resize(n);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, piece.data() + done, n - done, off_t(at + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) fail(dir_ + " (a chunk's catalogue)", got < 0 ? errno : EIO);
            done += std::size_t(got);
        }
        to(piece);
    }
}

}  // namespace orrery::census
