// What counting a system into a census costs next to generating it: the
// census must keep pace with the generation (orrery-lab find's speed).
//
//   census_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <orrery/census.h>
#include <orrery/generator.h>

namespace {

using namespace orrery;

// A census run counts chunks of consecutive seeds, each into a census of its
// own; its size sets how large the census's sets grow.
constexpr std::uint32_t CHUNK = 16384;

void BM_Generate(benchmark::State& state) {
    Generator generator;
    System system;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        generator.generate(seed++, system);
        benchmark::DoNotOptimize(system.planets.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("systems; generation alone, consecutive seeds from 1");
}
BENCHMARK(BM_Generate);

void BM_GenerateAndCount(benchmark::State& state) {
    Generator generator;
    System system;
    Census census;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        generator.generate(seed, system);
        census.add(system);
        if (seed++ % CHUNK == 0) census = Census();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("systems; generation and census, a fresh census every 16384 seeds");
}
BENCHMARK(BM_GenerateAndCount);

// The census alone, over systems generated beforehand.
void BM_Count(benchmark::State& state) {
    std::vector<System> systems;
    Generator generator;
    for (std::uint32_t seed = 1; seed <= CHUNK; ++seed) systems.push_back(generator.generate(seed));
    Census census;
    std::size_t i = 0;
    for (auto _ : state) {
        census.add(systems[i]);
        if (++i == systems.size()) {
            i = 0;
            census = Census();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("systems; census of systems already made, a fresh census every 16384");
}
BENCHMARK(BM_Count);

}  // namespace

BENCHMARK_MAIN();
