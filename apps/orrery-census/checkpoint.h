// The census directory on disk: a manifest that says what the census covers,
// and in chunks/ one checkpoint per finished chunk of seeds. Every file is
// written to a temporary name, flushed to the disk and renamed into place, so
// that a checkpoint is either whole or absent whatever happens to the
// process or the machine.
//
//   DIR/manifest               what the census covers: seeds, chunk size, version,
//                              criteria, top list, catalogue format
//   DIR/chunks/chunk-0000000007 the census of chunk 7's seeds and its part of the
//                              catalogue, with its length and a checksum
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/census.h>
#include <orrery/parameters.h>
#include <orrery/seed.h>

namespace orrery::census {

// A checkpoint per chunk: millions of files would swamp the directory (and
// the list of chunks to do, the memory). The command line, a manifest and
// the checkpoints are all held to it.
constexpr std::uint64_t MAX_CHUNKS = std::uint64_t(1) << 20;

// How a range of seeds is cut into chunks of consecutive seeds; the last
// chunk may be shorter.
struct Layout {
    SeedRange range;
    std::uint64_t chunk_size = 1;
    std::uint64_t chunk_count() const { return (range.size() + chunk_size - 1) / chunk_size; }
    SeedRange chunk(std::uint64_t c) const;
};

// The chunk size when none is given: about a thousandth of the range, at
// least 4096 seeds (a checkpoint every fraction of a second would cost more
// than it saves) and at most 1,048,576 (under a minute of one core's work).
std::uint64_t default_chunk_size(SeedRange range);
// The same for a team of `workers` threads in all (every rank's): smaller
// where that leaves a thread fewer than a dozen chunks, so that a slow
// thread holds up the end by little, down to 4096 seeds. Up to 85 workers
// it is the size above whatever the range.
std::uint64_t default_chunk_size(SeedRange range, std::uint64_t workers);

// The version that a checkpoint records: a resume by another version would
// mix two models' systems. The model's parameters are part of it: with
// parameters other than the model's own it is the program's version,
// "+parameters." and the parameters' identity (parameters_identity), so that
// a census of other parameters is never resumed into this one.
std::string program_version();
// Sets the parameters program_version names; called once, before any
// thread starts (the model's own until then).
void set_program_parameters(const Parameters& parameters);
// The parameters' part of a version ("" for the model's own).
std::string parameters_of_version(const std::string& version);

// What a manifest records. questions: the census's options as the
// manifest's lines give them (criteria_lines).
struct Manifest {
    Layout layout;
    std::string version;
    std::string questions;
};

// The options as lines of the manifest: "criteria ...", "top N", "rank-by
// F", "order highest|lowest", "catalogue none|jsonl|csv". A census of
// another question cannot be resumed into this one.
std::string criteria_lines(const CensusOptions& options);

// "seeds A..B in chunks of K seeds, by orrery-census V", for messages, and
// the questions on one line.
std::string describe(const Manifest& m);
std::string describe_questions(const std::string& questions);

// The manifest's text: its lines and a checksum of them.
std::string manifest_text(const Manifest& m);

// The manifest that `text` is, when the program wrote it (the current
// layout byte for byte, its checksum included, or an older layout's exact
// lines); otherwise `why` says what is wrong with it. Sizes are held to the
// command line's limits.
Manifest parse_manifest(std::string_view text, std::string& why);

// A chunk's part of the catalogue while it is counted: spilled to a file
// without a name (made in chunks/, removed at once, so that a killed run
// leaves nothing behind) whenever a piece of it is ready, so that a
// thread's memory stays bounded whatever the chunk size and the criteria.
class CatalogueSpool {
public:
    explicit CatalogueSpool(const std::string& dir);  // throws OutputError
    ~CatalogueSpool();
    CatalogueSpool(const CatalogueSpool&) = delete;
    CatalogueSpool& operator=(const CatalogueSpool&) = delete;
    // Moves `text` to the file once it holds a piece (1 MiB), or whatever it
    // holds when `all`; throws OutputError.
    void spill(std::string& text, bool all = false);
    std::uint64_t size() const { return size_; }
    // The bytes spilled so far, in pieces, in order.
    void copy(const std::function<void(std::string_view)>& to) const;

private:
    std::string dir_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

class CensusDir {
public:
    explicit CensusDir(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    std::string manifest_path() const { return path_ + "/manifest"; }
    std::string chunk_path(std::uint64_t c) const;

    // Creates the directory and chunks/ when missing. Throws OutputError.
    void create() const;

    // Whether a manifest is there; reads it (throws UsageError when it is not
    // a census manifest, OutputError when it cannot be read).
    bool has_manifest() const;
    Manifest read_manifest() const;
    void write_manifest(const Manifest& m) const;

    // The manifest that the checkpoints imply, for a census of `range` whose
    // manifest is lost or damaged: every checkpoint names its chunk, the
    // chunk size, its seeds, the version and the census's options. The first
    // sound checkpoint (in chunk order) that fits the range gives them;
    // nothing when none does. count: how many checkpoint files there are.
    // Throws UsageError when a sound checkpoint belongs to a census of
    // another range (one that starts elsewhere, or ends elsewhere), rather
    // than let the census of `range` throw it away.
    std::optional<Manifest> manifest_from_checkpoints(SeedRange range, std::size_t& count) const;

    // Which chunks have a sound checkpoint. Temporary files that a killed
    // run left (in chunks/ and beside the results) are removed; a
    // checkpoint that does not check out (another layout, a bad checksum,
    // not a regular file) is moved into chunks/damaged/ and reported on
    // standard error with where it went, so that its seeds are counted
    // again and nothing is lost.
    // A checkpoint must hold a census of `questions` (criteria_lines).
    std::vector<bool> finished_chunks(const Layout& layout, const std::string& questions) const;

    // Writes chunk c's census and catalogue part (all of it spilled; null:
    // none); throws OutputError. The file is written in pieces.
    void write_chunk(const Layout& layout, std::uint64_t c, const Census& census,
                     const CatalogueSpool* catalogue) const;

    // Reads chunk c back into `census`, its part of the catalogue passed in
    // pieces to `catalogue`; throws OutputError when it is missing or does
    // not check out (before any of the catalogue is passed on, except for a
    // file changed while it is read).
    // An empty `catalogue` leaves the catalogue part unread.
    void read_chunk(const Layout& layout, std::uint64_t c, const std::string& questions, Census& census,
                    const std::function<void(std::string_view)>& catalogue) const;

private:
    std::string path_;
};

}  // namespace orrery::census
