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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/census.h>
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

// The version that a checkpoint records: a resume by another version would
// mix two models' systems.
std::string program_version();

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

// One chunk as its checkpoint holds it.
struct Chunk {
    Census census;
    std::string catalogue;  // its part of the catalogue, in seed order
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

    // Writes chunk c's census and catalogue part; throws OutputError.
    void write_chunk(const Layout& layout, std::uint64_t c, const Census& census, std::string_view catalogue) const;

    // Reads chunk c back; throws OutputError when it is missing or does not
    // check out.
    Chunk read_chunk(const Layout& layout, std::uint64_t c, const std::string& questions) const;

private:
    std::string path_;
};

}  // namespace orrery::census
