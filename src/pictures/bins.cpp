// The statistics' histograms: counters in a window of neighbouring bins that
// grows to take in new ones, up to a bound; a bin far outside (an absurd
// value the model let through) goes to a map instead.
#include <algorithm>

#include <orrery/stats.h>

namespace orrery {

namespace {

constexpr std::int64_t FIRST_WINDOW = 64;
constexpr std::int64_t MAX_WINDOW = 4096;

}  // namespace

template <class Key>
void SystemStats::Bins<Key>::add_outside(Key bin, std::uint64_t n) {
    const std::int64_t b = std::int64_t(bin);
    if (window_.empty()) {
        first_ = b - FIRST_WINDOW / 2;
        window_.assign(std::size_t(FIRST_WINDOW), 0);
    } else {
        const std::int64_t last = first_ + std::int64_t(window_.size()) - 1;
        const std::int64_t lo = std::min(first_, b), hi = std::max(last, b);
        if (hi - lo + 1 > MAX_WINDOW) {
            far_[bin] += n;
            return;
        }
        // Grown by half again beyond the new bin, so that a run of new bins
        // on one side does not rebuild the window each time.
        const std::int64_t slack = std::min(MAX_WINDOW - (hi - lo + 1), (hi - lo + 1) / 2);
        const std::int64_t new_first = b < first_ ? lo - slack : lo;
        const std::int64_t new_size = hi - lo + 1 + slack;
        std::vector<std::uint64_t> grown(std::size_t(new_size), 0);
        std::copy(window_.begin(), window_.end(), grown.begin() + (first_ - new_first));
        window_.swap(grown);
        first_ = new_first;
    }
    window_[std::size_t(b - first_)] += n;
}

template <class Key>
std::map<Key, std::uint64_t> SystemStats::Bins<Key>::counts() const {
    std::map<Key, std::uint64_t> out = far_;
    for (std::size_t i = 0; i < window_.size(); ++i)
        if (window_[i]) out[static_cast<Key>(first_ + std::int64_t(i))] += window_[i];
    return out;
}

template class SystemStats::Bins<int>;
template class SystemStats::Bins<long long>;

}  // namespace orrery
