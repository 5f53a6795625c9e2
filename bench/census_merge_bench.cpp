// How the final merge of a census grows with the ranks of a job: rank 0
// merging every checkpoint alone, against each rank folding its own block
// of checkpoints and the ranks' censuses merging up a binary tree, as
// orrery-census does. The ranks are simulated in this one process, one
// after another: each operation is timed where it runs, and the tree's
// clock follows the critical path (a rank takes in a partner's census once
// both are ready).
//
//   census_merge_bench [--ranks 1024,4096] [--chunks-per-rank 12] [--chunk-seeds 16384]
//                      [--distinct 4] [--top 100] [--serial-sample 2000]
//
// The checkpoints are `distinct` real censuses of `chunk-seeds` consecutive
// seeds each (their bytes, as a checkpoint holds them), used in turn, each
// use with its seeds moved to a chunk of its own (a census refuses a list
// that names a planet twice): the merge's cost is set by the size of the
// sets and lists, which these have.
// Reading the files is left out: it is the file system's, not the merge's.
// The serial merge is timed over `serial-sample` checkpoints and scaled to
// the job's count (its cost per checkpoint is flat once the total holds
// every bin).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <algorithm>
#include <vector>

#include <orrery/census.h>
#include <orrery/generator.h>

namespace {

using namespace orrery;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::vector<unsigned long> list_of(const char* s) {
    std::vector<unsigned long> out;
    for (char* end = nullptr; *s; s = *end ? end + 1 : end) out.push_back(std::strtoul(s, &end, 10));
    return out;
}

// Where a census's bytes name a planet: its seed (4 bytes, little-endian),
// its number (one byte below 128) and its value (8 bytes), found by
// searching for those 13 bytes in the order the bytes hold them (the
// extremes, the index list, the top list: a planet may be on both lists),
// with the most-planets system's seed before them.
std::vector<std::size_t> seed_places(const Census& c, const std::string& bytes) {
    std::vector<std::size_t> places;
    std::size_t from = 0;
    if (const auto m = c.most_planets()) {
        char pattern[5];
        for (int i = 0; i < 4; ++i) pattern[i] = char((m->seed >> (8 * i)) & 0xFF);
        pattern[4] = char(m->planets);
        from = bytes.find(std::string_view(pattern, 5));
        if (from == std::string::npos) std::abort();
        places.push_back(from++);
    }
    std::vector<CensusPlanet> named;
    for (const auto& p : {c.hottest_rocky(), c.coldest_rocky(), c.heaviest_gas_giant()})
        if (p) named.push_back(*p);
    named.insert(named.end(), c.top_esi().begin(), c.top_esi().end());
    const std::vector<CensusPlanet> top = c.top();
    named.insert(named.end(), top.begin(), top.end());
    for (const CensusPlanet& p : named) {
        char pattern[13];
        for (int i = 0; i < 4; ++i) pattern[i] = char((p.seed >> (8 * i)) & 0xFF);
        pattern[4] = char(p.planet);
        std::memcpy(pattern + 5, &p.value, 8);
        from = bytes.find(std::string_view(pattern, 13), from);
        if (from == std::string::npos) std::abort();
        places.push_back(from++);
    }
    return places;
}

// The bytes with every seed they name moved up by `by`.
std::string moved(std::string bytes, const std::vector<std::size_t>& places, std::uint32_t by) {
    for (std::size_t at : places) {
        std::uint32_t seed = 0;
        for (int i = 0; i < 4; ++i) seed |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
        seed += by;
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((seed >> (8 * i)) & 0xFF);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned long> ranks_list = {1024, 4096};
    unsigned long per_rank = 12, chunk_seeds = 16384, distinct = 4, top = 100, serial_sample = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string o = argv[i];
        if (o == "--ranks")
            ranks_list = list_of(argv[i + 1]);
        else if (o == "--chunks-per-rank")
            per_rank = std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--chunk-seeds")
            chunk_seeds = std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--distinct")
            distinct = std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--top")
            top = std::strtoul(argv[i + 1], nullptr, 10);
        else if (o == "--serial-sample")
            serial_sample = std::strtoul(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "census_merge_bench: unknown option %s\n", o.c_str());
            return 2;
        }
    }
    CensusOptions options;
    options.top_size = top;
    std::vector<std::string> checkpoints;
    std::vector<std::vector<std::size_t>> places;
    {
        Generator generator;
        System system;
        const auto t = Clock::now();
        for (unsigned long k = 0; k < distinct; ++k) {
            Census c(options);
            for (unsigned long s = 0; s < chunk_seeds; ++s) {
                generator.generate(std::uint32_t(k * chunk_seeds + s), system);
                c.add(system);
            }
            checkpoints.push_back(c.serialise());
            places.push_back(seed_places(c, checkpoints.back()));
        }
        std::printf("%lu checkpoints of %lu seeds made in %.1f s; %zu bytes each (the first)\n", distinct,
                    chunk_seeds, seconds_since(t), checkpoints[0].size());
    }
    // One checkpoint read into a census: what rank 0 did for every chunk.
    const auto absorb = [&](Census& into, const std::string& bytes) { into.merge(Census::deserialise(bytes)); };
    // Checkpoint i of the job (untimed): a distinct census's bytes, moved.
    const auto checkpoint = [&](unsigned long i) {
        return moved(checkpoints[i % distinct], places[i % distinct],
                     std::uint32_t((i / distinct) * distinct * chunk_seeds));
    };

    // The serial merge, per checkpoint.
    double serial_each = 0;
    {
        Census total(options);
        for (unsigned long i = 0; i < 64; ++i) absorb(total, checkpoint(i));  // every bin held
        for (unsigned long i = 64; i < 64 + serial_sample; ++i) {
            const std::string bytes = checkpoint(i);
            const auto t = Clock::now();
            absorb(total, bytes);
            serial_each += seconds_since(t);
        }
        serial_each /= double(serial_sample);
    }
    std::printf("serial merge: %.3f ms a checkpoint (over %lu)\n", serial_each * 1e3, serial_sample);
    std::printf(
        "\n| ranks | checkpoints | serial merge on rank 0 | tree: rank 0's merge work | tree: merge by the clock "
        "| tree steps | largest census handed on |\n|---|---|---|---|---|---|---|\n");

    for (unsigned long ranks : ranks_list) {
        // Each rank folds its block; its clock is the time that took.
        std::vector<Census> part;
        std::vector<double> ready(ranks), work(ranks);
        part.reserve(ranks);
        for (unsigned long r = 0; r < ranks; ++r) {
            Census c(options);
            double took = 0;
            for (unsigned long i = 0; i < per_rank; ++i) {
                const std::string bytes = checkpoint(r * per_rank + i);
                const auto t = Clock::now();
                absorb(c, bytes);
                took += seconds_since(t);
            }
            part.push_back(std::move(c));
            ready[r] = work[r] = took;
        }
        // The tree: at step s the rank with bit s set hands its census down.
        unsigned steps = 0;
        std::size_t largest = 0;
        for (unsigned long step = 1; step < ranks; step <<= 1, ++steps)
            for (unsigned long r = 0; r + step < ranks; r += 2 * step) {
                const auto t = Clock::now();
                const std::string bytes = part[r + step].serialise();  // by the sender
                const double sent = seconds_since(t);
                largest = std::max(largest, bytes.size());
                const auto u = Clock::now();
                absorb(part[r], bytes);  // by the receiver
                const double taken = seconds_since(u);
                work[r + step] += sent;
                work[r] += taken;
                ready[r] = std::max(ready[r], ready[r + step] + sent) + taken;
                part[r + step] = Census(options);
            }
        const unsigned long chunks = ranks * per_rank;
        std::printf("| %lu | %lu | %.2f s | %.4f s | %.4f s | %u | %zu bytes |\n", ranks, chunks,
                    serial_each * double(chunks), work[0], ready[0], steps, largest);
    }
    return 0;
}
