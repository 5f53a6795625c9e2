// The team of one: a census in this process alone, on its threads.
#include <chrono>

#include "orrery-census/team.h"

namespace orrery::census {

namespace {

// Every call meant for several processes comes down to the single one: share returns its own value
// as the leader's, fold_to_leader has nothing to receive or hand up, and fail has no other process
// to end.
class Solo final : public Team {
public:
    int rank() const override { return 0; }
    int size() const override { return 1; }
    unsigned default_threads() const override { return usable_cores(); }
    long long share(long long value) override { return value; }
    int fail(int status) override { return status; }
    void fold_to_leader(const std::function<void(std::string_view)>&, const std::function<std::string()>&) override {}

    void work(const std::vector<std::uint64_t>& todo, unsigned threads, const RunChunk& run,
              ProgressLine& progress) override {
        Dispenser dispenser(todo);
        WorkerPool pool(threads, dispenser, run);
        while (!pool.wait_for(std::chrono::milliseconds(100))) progress.draw_if_due();
        pool.join();
    }
};

}  // namespace

std::unique_ptr<Team> Team::join(int&, char**&) { return std::make_unique<Solo>(); }

// No launcher names a rank here, so this process always leads.
bool Team::first_by_environment() { return true; }

}  // namespace orrery::census
