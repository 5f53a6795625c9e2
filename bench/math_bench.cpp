// The correctly rounded cr_exp, cr_log and cr_pow against the C library's
// exp, log and pow: latency (each call waits for the one before, through its
// argument) and throughput (independent calls), for pow once per exponent
// the model fixes and once with a variable one. Arguments are drawn from the
// ranges the model gives each function, with a fixed seed; 4096 of them are
// cycled through. See docs/performance.md for the table.
//
//   build/release/bench/math_bench
//   build/release/bench/math_bench --benchmark_filter=Pow
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/correctly_rounded.h"

namespace {

constexpr int kArguments = 4096;

std::vector<double> log_uniform(double lo, double hi, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    std::vector<double> v(kArguments);
    for (double& x : v) x = std::exp(u(g));
    return v;
}

// Throughput: independent calls over the arguments.
template <class F>
void throughput(benchmark::State& state, const std::vector<double>& args, F f) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(args[i]));
        i = (i + 1) & (kArguments - 1);
    }
}

// Latency: each argument depends on the result before (multiplied by zero
// and added, which changes nothing but the order).
template <class F>
void latency(benchmark::State& state, const std::vector<double>& args, F f) {
    std::size_t i = 0;
    double r = 0;
    for (auto _ : state) {
        r = f(args[i] + r * 0.0);
        i = (i + 1) & (kArguments - 1);
    }
    benchmark::DoNotOptimize(r);
}

#define ORRERY_MATH_BENCH(name, lo, hi, cr_call, libm_call)                                            \
    void BM_##name##_cr_throughput(benchmark::State& s) {                                             \
        static const auto a = log_uniform(lo, hi, 1);                                                \
        throughput(s, a, [](double x) { return cr_call; });                                           \
    }                                                                                                  \
    void BM_##name##_libm_throughput(benchmark::State& s) {                                           \
        static const auto a = log_uniform(lo, hi, 1);                                                \
        throughput(s, a, [](double x) { return libm_call; });                                         \
    }                                                                                                  \
    void BM_##name##_cr_latency(benchmark::State& s) {                                                \
        static const auto a = log_uniform(lo, hi, 1);                                                \
        latency(s, a, [](double x) { return cr_call; });                                              \
    }                                                                                                  \
    void BM_##name##_libm_latency(benchmark::State& s) {                                              \
        static const auto a = log_uniform(lo, hi, 1);                                                \
        latency(s, a, [](double x) { return libm_call; });                                            \
    }                                                                                                  \
    BENCHMARK(BM_##name##_cr_throughput);                                                              \
    BENCHMARK(BM_##name##_libm_throughput);                                                            \
    BENCHMARK(BM_##name##_cr_latency);                                                                 \
    BENCHMARK(BM_##name##_libm_latency);

using orrery::math::cr_exp;
using orrery::math::cr_log;
using orrery::math::cr_pow;

// exp's arguments as in the dust density and the cloud cover.
ORRERY_MATH_BENCH(Exp, 1e-3, 30.0, cr_exp(-x), std::exp(-x))
ORRERY_MATH_BENCH(Log, 1e-3, 1e3, cr_log(x), std::log(x))
ORRERY_MATH_BENCH(Pow_0_25, 1e-6, 1e4, cr_pow(x, 0.25), std::pow(x, 0.25))
ORRERY_MATH_BENCH(Pow_0_3333333333333333, 1e-6, 1e4, cr_pow(x, 0.3333333333333333), std::pow(x, 0.3333333333333333))
ORRERY_MATH_BENCH(Pow_0_2, 1e-3, 1e4, cr_pow(x, 0.2), std::pow(x, 0.2))
ORRERY_MATH_BENCH(Pow_0_125, 1e-3, 1e8, cr_pow(x, 0.125), std::pow(x, 0.125))
ORRERY_MATH_BENCH(Pow_0_077, 1e-10, 1.0, cr_pow(x, 0.077), std::pow(x, 0.077))
ORRERY_MATH_BENCH(Pow_minus_0_75, 1e-4, 1e4, cr_pow(x, -0.75), std::pow(x, -0.75))
ORRERY_MATH_BENCH(Pow_0_6666666666666666, 1e-6, 1e4, cr_pow(x, 0.6666666666666666), std::pow(x, 0.6666666666666666))
ORRERY_MATH_BENCH(Pow_1_3333333333333333, 1e-3, 1e4, cr_pow(x, 1.3333333333333333), std::pow(x, 1.3333333333333333))
ORRERY_MATH_BENCH(Pow_3, 1e-3, 1e6, cr_pow(x, 3.0), std::pow(x, 3.0))
ORRERY_MATH_BENCH(Pow_5, 1e-3, 1.0, cr_pow(x, 5.0), std::pow(x, 5.0))
// A variable exponent (the star's luminosity: between 3.3 and 5), through
// the general path.
ORRERY_MATH_BENCH(Pow_variable, 0.3, 3.0, cr_pow(x, 3.3 + x * 0.5), std::pow(x, 3.3 + x * 0.5))

}  // namespace

BENCHMARK_MAIN();
