// The processes that share one census: this process alone, or the ranks of
// an MPI job (one rank hands out the chunks and draws the progress, every
// rank works with its own threads). Which of the two is built depends on
// whether MPI was found; the rest of the program is the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orrery-census/progress_line.h"
#include "orrery-census/work.h"

namespace orrery::census {

class Team {
public:
    // Joins the team (under MPI: initialises it, from main's arguments).
    // Throws std::runtime_error saying why when the team cannot start,
    // before anything of it is started.
    static std::unique_ptr<Team> join(int& argc, char**& argv);
    // Before joining: whether this process will lead, as far as its launcher's
    // environment tells (mpirun and srun name each process's rank); true
    // when nothing says otherwise.
    static bool first_by_environment();
    virtual ~Team() = default;  // leaves the team

    virtual int rank() const = 0;
    virtual int size() const = 0;
    // The leader checks the directory, hands out the chunks, draws the
    // progress and writes the result.
    bool leader() const { return rank() == 0; }

    // Threads per process when none are asked for: the cores this process
    // may use, shared with the team's other processes on the same machine.
    virtual unsigned default_threads() const = 0;

    // The leader's value, on every process (every process must call it).
    virtual long long share(long long value) = 0;

    // Hands out the chunks to do (`todo`, known to the leader; the others
    // pass an empty list) to the workers of every process, `threads` per
    // process, until none is left or a stop signal comes; returns when this
    // process's part is over. Rethrows a worker's failure.
    virtual void work(const std::vector<std::uint64_t>& todo, unsigned threads, const RunChunk& run,
                      ProgressLine& progress) = 0;

    // The final merge's last step, a binary tree over the ranks: each rank
    // receives the parts of up to log2(ranks) others, passing each to
    // `absorb` (bytes of Census::serialise), then hands its own, made by
    // `hand_up`, to the rank above; the leader hands nothing up and ends
    // holding every part. Every process must call it.
    virtual void fold_to_leader(const std::function<void(std::string_view)>& absorb,
                                const std::function<std::string()>& hand_up) = 0;

    // After a failure that this process has reported: the exit status of
    // the program, having ended the other processes where there are any
    // (they cannot finish the run without this one).
    virtual int fail(int status) = 0;
};

}  // namespace orrery::census
