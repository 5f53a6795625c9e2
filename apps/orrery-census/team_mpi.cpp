// The team as the ranks of an MPI job. Rank 0 keeps the list of chunks to
// do: its own threads take from it directly, and the other ranks ask for one
// chunk at a time, each time a thread of theirs comes free, so a slow rank
// simply asks less often. Only each process's main thread calls MPI; it waits
// by polling with short sleeps, so that it leaves the cores to the workers.
// A chunk handed to a rank that dies is never checkpointed, and the next run
// with --resume counts it again.
#include <mpi.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "orrery-census/stop_signals.h"
#include "orrery-census/team.h"

namespace orrery::census {

namespace {

constexpr int TAG_TO_LEADER = 1;  // {systems counted since the last message, WANT or BYE}
constexpr int TAG_CHUNK = 2;      // the chunk handed out, or NO_CHUNK
constexpr int TAG_PART = 3;       // a rank's part of the final merge: a serialised census
constexpr long long WANT = 0;     // a thread of the sender wants a chunk
constexpr long long BYE = 1;      // the sender's threads have all ended
constexpr long long NO_CHUNK = -1;

constexpr auto POLL = std::chrono::milliseconds(1);

// A rank's threads ask the rank's main thread for chunks; it asks the
// leader, one request at a time.
class FromLeader final : public ChunkSource {
public:
    std::optional<std::uint64_t> next() override {
        std::unique_lock lock(mutex_);
        if (closed_) return std::nullopt;
        ++wanted_;
        asked_.notify_one();
        answered_.wait(lock, [&] { return closed_ || !answers_.empty(); });
        if (answers_.empty()) return std::nullopt;
        const std::uint64_t c = answers_.front();
        answers_.pop_front();
        return c;
    }

    // Waits at most `limit` for a thread to want a chunk; takes the wish.
    bool take_wish(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (!asked_.wait_for(lock, limit, [&] { return wanted_ > 0; })) return false;
        --wanted_;
        return true;
    }

    void answer(long long chunk) {
        std::lock_guard lock(mutex_);
        if (chunk == NO_CHUNK)
            closed_ = true;
        else
            answers_.push_back(std::uint64_t(chunk));
        answered_.notify_all();
    }

    // No more chunks for this rank: every waiting and later next() gets none.
    void close() { answer(NO_CHUNK); }

private:
    std::mutex mutex_;
    std::condition_variable asked_, answered_;
    unsigned wanted_ = 0;
    bool closed_ = false;
    std::deque<std::uint64_t> answers_;
};

// Open MPI's start-up writes its session files and shared-memory stores
// (several MiB) before MPI_Init returns. Under a smaller file-size limit
// (ulimit -f) the writes end the start-up by SIGXFSZ, half-way, with pages
// of messages from the library, and can leave its daemon behind; 8 MiB was
// enough for a job of one process here, 1 MiB was not.
constexpr rlim_t MPI_START_FILE_SIZE = rlim_t(8) << 20;

std::string kib(rlim_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

// Refuses to start MPI under a file-size limit it cannot start under, so
// that nothing of it is left running.
void check_file_size_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= MPI_START_FILE_SIZE)
        return;
    throw std::runtime_error("MPI cannot start under a file-size limit of " + kib(limit.rlim_cur) + " (ulimit -f " +
                             std::to_string(limit.rlim_cur / 1024) +
                             "): its start-up writes files of several MiB; "
                             "raise the limit to " +
                             kib(MPI_START_FILE_SIZE) + " or more (ulimit -f " +
                             std::to_string(MPI_START_FILE_SIZE / 1024) + "), or lift it");
}

class Ranks final : public Team {
public:
    Ranks(int& argc, char**& argv) {
        check_file_size_limit();
        int provided = 0;
        // Only the main thread calls MPI.
        MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
        MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
        MPI_Comm_size(MPI_COMM_WORLD, &size_);
        MPI_Comm node;
        MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &node);
        MPI_Comm_size(node, &on_this_node_);
        MPI_Comm_free(&node);
    }
    ~Ranks() override { MPI_Finalize(); }

    int rank() const override { return rank_; }
    int size() const override { return size_; }

    unsigned default_threads() const override {
        // A rank bound to a few cores uses those; an unbound one shares the
        // machine's cores with the other ranks on it.
        const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
        return std::max(1u, std::min(usable_cores(), machine / unsigned(std::max(1, on_this_node_))));
    }

    long long share(long long value) override {
        MPI_Bcast(&value, 1, MPI_LONG_LONG, 0, MPI_COMM_WORLD);
        return value;
    }

    void fold_to_leader(const std::function<void(std::string_view)>& absorb,
                        const std::function<std::string()>& hand_up) override {
        // Step s pairs the ranks 2^s apart: the one whose bit s is set hands
        // its part down and is done; the other takes it in. After
        // ceil(log2(size)) steps rank 0 holds them all.
        for (int step = 1; step < size_; step <<= 1) {
            if (rank_ & step) {
                const std::string bytes = hand_up();
                if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
                    throw std::runtime_error("a census of " + std::to_string(bytes.size()) +
                                             " bytes is too large to hand to another rank");
                MPI_Send(bytes.data(), static_cast<int>(bytes.size()), MPI_BYTE, rank_ - step, TAG_PART,
                         MPI_COMM_WORLD);
                return;
            }
            if (rank_ + step < size_) {
                MPI_Status status;
                MPI_Probe(rank_ + step, TAG_PART, MPI_COMM_WORLD, &status);
                int size = 0;
                MPI_Get_count(&status, MPI_BYTE, &size);
                std::string bytes(std::size_t(size), '\0');
                MPI_Recv(bytes.data(), size, MPI_BYTE, rank_ + step, TAG_PART, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
                absorb(bytes);
            }
        }
    }

    int fail(int status) override {
        std::fflush(stderr);
        if (size_ > 1) MPI_Abort(MPI_COMM_WORLD, status);
        return status;
    }

    void work(const std::vector<std::uint64_t>& todo, unsigned threads, const RunChunk& run,
              ProgressLine& progress) override {
        if (size_ == 1)
            alone(todo, threads, run, progress);
        else if (rank_ == 0)
            lead(todo, threads, run, progress);
        else
            follow(threads, run, progress);
    }

private:
    // A job of one rank has nobody to hand chunks to: no polling.
    void alone(const std::vector<std::uint64_t>& todo, unsigned threads, const RunChunk& run,
               ProgressLine& progress) {
        Dispenser dispenser(todo);
        WorkerPool pool(threads, dispenser, run);
        while (!pool.wait_for(std::chrono::milliseconds(100))) progress.draw_if_due();
        pool.join();
    }

    void lead(const std::vector<std::uint64_t>& todo, unsigned threads, const RunChunk& run, ProgressLine& progress) {
        Dispenser dispenser(todo);
        WorkerPool pool(threads, dispenser, run);
        int following = size_ - 1;  // ranks that have not said BYE
        bool local_done = false;
        for (;;) {
            int waiting = 0;
            MPI_Status status;
            MPI_Iprobe(MPI_ANY_SOURCE, TAG_TO_LEADER, MPI_COMM_WORLD, &waiting, &status);
            if (waiting) {
                long long message[2];
                MPI_Recv(message, 2, MPI_LONG_LONG, status.MPI_SOURCE, TAG_TO_LEADER, MPI_COMM_WORLD,
                         MPI_STATUS_IGNORE);
                progress.add(std::uint64_t(message[0]));
                if (message[1] == WANT) {
                    const std::optional<std::uint64_t> c = dispenser.next();
                    long long chunk = c ? static_cast<long long>(*c) : NO_CHUNK;
                    MPI_Send(&chunk, 1, MPI_LONG_LONG, status.MPI_SOURCE, TAG_CHUNK, MPI_COMM_WORLD);
                } else {
                    --following;
                }
                continue;
            }
            if (!local_done)
                local_done = pool.wait_for(POLL);
            else
                std::this_thread::sleep_for(POLL);
            progress.draw_if_due();
            // After a stop signal the other ranks end by theirs (the launcher
            // passes it on) or when the launcher ends them: none is waited for.
            if (local_done && (following == 0 || stop_requested())) break;
        }
        pool.join();
    }

    void follow(unsigned threads, const RunChunk& run, ProgressLine& progress) {
        FromLeader source;
        WorkerPool pool(threads, source, run);
        for (;;) {
            if (stop_requested()) {
                source.close();
                pool.join();
                return;
            }
            if (source.take_wish(POLL)) {
                long long message[2] = {static_cast<long long>(progress.take_new()), WANT};
                MPI_Send(message, 2, MPI_LONG_LONG, 0, TAG_TO_LEADER, MPI_COMM_WORLD);
                long long chunk = NO_CHUNK;
                MPI_Request request;
                MPI_Irecv(&chunk, 1, MPI_LONG_LONG, 0, TAG_CHUNK, MPI_COMM_WORLD, &request);
                for (int received = 0; !received;) {
                    MPI_Test(&request, &received, MPI_STATUS_IGNORE);
                    if (!received) std::this_thread::sleep_for(POLL / 4);
                }
                source.answer(chunk);
            } else if (pool.wait_for(std::chrono::milliseconds(0))) {
                break;
            }
        }
        source.close();
        pool.join();  // a failure is rethrown before BYE: the leader never takes this rank for done
        long long message[2] = {static_cast<long long>(progress.take_new()), BYE};
        MPI_Send(message, 2, MPI_LONG_LONG, 0, TAG_TO_LEADER, MPI_COMM_WORLD);
    }

    int rank_ = 0, size_ = 1, on_this_node_ = 1;
};

}  // namespace

std::unique_ptr<Team> Team::join(int& argc, char**& argv) { return std::make_unique<Ranks>(argc, argv); }

bool Team::first_by_environment() {
    // Open MPI's mpirun, PMIx launchers, MPICH's and Slurm's srun.
    for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "PMI_RANK", "SLURM_PROCID"})
        if (const char* rank = std::getenv(name)) return std::string(rank) == "0";
    return true;
}

}  // namespace orrery::census
