// A whole checkpoint file, as a resumed census finds it in its directory
// (seeded with checkpoints the census writes). The mutator seals each
// mutated file with its length and checksum, so that the fuzzer reaches
// past them into the head and the census. The file goes the way of a
// resume whose manifest is lost: the manifest is recovered from it, it is
// checked, read back with its part of the catalogue, merged, and the
// summaries and plots are made. Every file either reads and merges or is
// refused (moved aside, or a message naming it), never a crash, a hang or
// an allocation out of proportion; and the check that keeps it agrees with
// the read that merges it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <orrery/census.h>
#include <orrery/signature.h>

#include "common/errors.h"
#include "orrery-census/checkpoint.h"
#include "fuzz_input.h"

namespace {

// The range of the census that the corpus's checkpoints are chunks of.
constexpr orrery::SeedRange RANGE{0, 99};
constexpr std::size_t HEAD = 16;  // the tag and the length
constexpr std::size_t MAX_TRIED_CHUNK = 64;

std::uint64_t get_u64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}

void put_u64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The chunk number the head names, where it can be found; 0 otherwise.
std::uint64_t chunk_named(const std::uint8_t* data, std::size_t size) {
    if (size < HEAD + 8) return 0;
    const std::uint64_t version_size = get_u64(data + HEAD);
    if (version_size > size - HEAD - 8 || size - HEAD - 8 - version_size < 8) return 0;
    const std::uint64_t c = get_u64(data + HEAD + 8 + version_size);
    return c < MAX_TRIED_CHUNK ? c : 0;
}

// A directory of its own for the run, removed at exit.
struct Scratch {
    std::string root;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        root = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-checkpoint-XXXXXX";
        if (!::mkdtemp(root.data())) std::abort();
        orrery::census::CensusDir(root).create();
    }
    ~Scratch() {
        const std::string cmd = "rm -rf '" + root + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", root.c_str());
    }
};

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += std::size_t(n);
    }
    ::close(fd);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// What the census says of a checkpoint it moves aside goes to standard
// error; thousands of inputs a second would drown the fuzzer's own lines.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_ = -1;
};

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int /*seed*/) {
    size = LLVMFuzzerMutate(data, size, max_size);
    if (size < HEAD + 8) return size;
    put_u64(data + 8, size);
    put_u64(data + size - 8, orrery::fnv1a64(orrery::FNV1A64_OFFSET, orrery::fuzz::as_text(data, size - 8)));
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    using namespace orrery::census;
    static Scratch scratch;
    const CensusDir dir(scratch.root);
    const std::uint64_t c = chunk_named(data, size);
    const std::string path = dir.chunk_path(c);
    write_file(path, data, size);

    // The manifest the checkpoint implies, as a resume without one finds it.
    std::optional<Manifest> m;
    try {
        std::size_t count = 0;
        m = dir.manifest_from_checkpoints(RANGE, count);
        fuzz::require(count == 1);
    } catch (const common::UsageError&) {
        // A checkpoint of another range: refused, and kept.
        fuzz::require(exists(path));
    }
    if (!m) {
        ::unlink(path.c_str());
        return 0;
    }
    fuzz::require(m->layout.range.first == RANGE.first && m->layout.range.last == RANGE.last);
    fuzz::require(m->layout.chunk_count() <= MAX_CHUNKS);

    // Read back as the final step reads it: the census and its catalogue.
    Census chunk;
    std::uint64_t catalogue_bytes = 0;
    bool read = false;
    try {
        dir.read_chunk(m->layout, c, m->questions, chunk,
                       [&](std::string_view piece) { catalogue_bytes += piece.size(); });
        read = true;
    } catch (const common::OutputError&) {
    }

    // The check a resume makes keeps exactly what the final step can read;
    // what it refuses is moved aside, not deleted.
    std::vector<bool> done;
    {
        const QuietStderr quiet;
        done = dir.finished_chunks(m->layout, m->questions);
    }
    const bool kept = c < done.size() && done[c];
    fuzz::require(kept == read);
    fuzz::require(exists(path) == kept);
    if (!kept) {
        const std::string damaged = scratch.root + "/chunks/damaged";
        fuzz::require(::unlink((damaged + path.substr(path.rfind('/'))).c_str()) == 0);
        fuzz::require(::rmdir(damaged.c_str()) == 0);
        return 0;
    }
    ::unlink(path.c_str());
    fuzz::require(size >= catalogue_bytes);
    fuzz::require(chunk.systems() == m->layout.chunk(c).size());

    // Merged into the total as the final step does, and its results made.
    Census total(chunk.options());
    total.merge(chunk);
    fuzz::require(total.systems() == chunk.systems());
    fuzz::require(total.serialise() == chunk.serialise());
    try {
        const std::vector<PlotFile> plots = total.stats().plots();
        (void)total.stats().index_html("0..99", plots, total.options().criteria);
        (void)total.stats().summary("0..99", total.options().criteria);
        (void)total.stats().to_json("0..99", total.options().criteria);
        (void)total.summary_text(m->layout.range);
        // Each entry of the top list is a system made again: a short list
        // keeps an input's time in bounds.
        if (total.top().size() <= 8) (void)total.summary_json(m->layout.range);
    } catch (const std::runtime_error&) {
        // Refused with a message naming what is wrong: a top-list entry
        // naming a planet its system lacks, or a histogram whose bins lie
        // too far apart to be written; the program names the checkpoints'
        // directory and stops.
    }
    return 0;
}
