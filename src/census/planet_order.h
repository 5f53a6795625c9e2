// The orders a census picks planets by. Values are never NaN here (the census
// passes such planets over), so each order is strict and total: two
// different planets never tie, and a pick never depends on which came first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include <orrery/census.h>

namespace orrery {

// The higher value first; ties to the lower seed, then the lower planet number.
inline bool higher_first(const CensusPlanet& a, const CensusPlanet& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.seed != b.seed) return a.seed < b.seed;
    return a.planet < b.planet;
}

// The lower value first; ties as above.
inline bool lower_first(const CensusPlanet& a, const CensusPlanet& b) {
    if (a.value != b.value) return a.value < b.value;
    if (a.seed != b.seed) return a.seed < b.seed;
    return a.planet < b.planet;
}

template <class Order>
void keep_if_first(std::optional<CensusPlanet>& kept, const CensusPlanet& candidate, Order first) {
    if (!kept || first(candidate, *kept)) kept = candidate;
}

// Puts candidate into a list kept in `first` order, if it ranks among the
// first `size`.
template <class Order>
void offer_to_top(std::vector<CensusPlanet>& top, const CensusPlanet& candidate, std::size_t size, Order first) {
    if (size == 0 || (top.size() == size && !first(candidate, top.back()))) return;
    top.insert(std::lower_bound(top.begin(), top.end(), candidate, first), candidate);
    if (top.size() > size) top.pop_back();
}

// The same list for long lists: kept as a heap whose front is the entry that
// ranks last, so that a candidate is taken in or turned away in O(log size)
// steps (a sorted vector moves half the list on every insertion, which at
// 100,000 entries costs seconds per chunk). The heap holds exactly the
// entries the sorted list would hold; sorted_top gives them in its order.
template <class Order>
void offer_to_heap(std::vector<CensusPlanet>& heap, const CensusPlanet& candidate, std::size_t size, Order first) {
    if (size == 0) return;
    if (heap.size() < size) {
        heap.push_back(candidate);
        std::push_heap(heap.begin(), heap.end(), first);
        return;
    }
    if (!first(candidate, heap.front())) return;
    std::pop_heap(heap.begin(), heap.end(), first);
    heap.back() = candidate;
    std::push_heap(heap.begin(), heap.end(), first);
}

// A heap of offer_to_heap's as the list in `first` order, best first.
template <class Order>
std::vector<CensusPlanet> sorted_top(std::vector<CensusPlanet> heap, Order first) {
    std::sort_heap(heap.begin(), heap.end(), first);
    return heap;
}

}  // namespace orrery
