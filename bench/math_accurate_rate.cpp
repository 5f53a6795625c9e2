// How often the fast paths of cr_exp, cr_log and cr_pow give up and take
// the accurate path, over a real workload: the calls of pow, exp and log that
// a program made, as logged by scripts/libm-calls/libm_calls.c
// (LIBM_CALLS_LOG: "pow CALLER X Y R", "exp CALLER X R", ... in hex floats).
// The library itself keeps no counter: this program compiles the fast paths
// again with the accurate path's names bound to counting wrappers of its
// own, which then call the library's accurate path.
//
//   LD_PRELOAD=libm_calls.so LIBM_CALLS_LOG=calls.txt <a build that calls libm> ...
//   build/release/bench/math_accurate_rate calls.txt
//
// Prints, per function and exponent, the number of calls and how many went
// to the accurate path (the logged results, the C library's, are not used).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "math/accurate.h"
#include "math/correctly_rounded.h"

namespace {

struct Tally {
    long calls = 0;
    long accurate = 0;
};

std::map<std::string, Tally> tallies;
std::string current;

}  // namespace

// The names the fast paths call, bound here by the build (see
// bench/CMakeLists.txt) to these counting wrappers.
namespace orrery::math {
double counted_accurate_exp(double x) {
    ++tallies[current].accurate;
    return accurate_exp(x);
}
double counted_accurate_log(double x) {
    ++tallies[current].accurate;
    return accurate_log(x);
}
double counted_accurate_pow(double x, double y) {
    ++tallies[current].accurate;
    return accurate_pow(x, y);
}
}  // namespace orrery::math

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CALLS_LOG\n", argv[0]);
        return 2;
    }
    FILE* f = std::fopen(argv[1], "r");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    char line[512], fn[16], site[64], a[64], b[64], c[64];
    long total = 0, accurate = 0;
    while (std::fgets(line, sizeof line, f)) {
        int n = std::sscanf(line, "%15s %63s %63s %63s %63s", fn, site, a, b, c);
        double x = std::strtod(a, nullptr);
        if (std::strcmp(fn, "pow") == 0 && n == 5) {
            current = std::string("pow y=") + b;
            orrery::math::cr_pow(x, std::strtod(b, nullptr));
        } else if (std::strcmp(fn, "exp") == 0 && n >= 4) {
            current = "exp";
            orrery::math::cr_exp(x);
        } else if (std::strcmp(fn, "log") == 0 && n >= 4) {
            current = "log";
            orrery::math::cr_log(x);
        } else {
            continue;
        }
        ++tallies[current].calls;
    }
    std::fclose(f);
    std::printf("%-32s %10s %10s\n", "function", "calls", "accurate");
    for (const auto& [name, t] : tallies) {
        if (t.calls < 100 && t.accurate == 0) continue;  // the star's own exponents: one or two each
        std::printf("%-32s %10ld %10ld\n", name.c_str(), t.calls, t.accurate);
    }
    for (const auto& [name, t] : tallies) {
        total += t.calls;
        accurate += t.accurate;
    }
    std::printf("%-32s %10ld %10ld (%.2g of the calls)\n", "all", total, accurate,
                total ? double(accurate) / double(total) : 0.0);
    return 0;
}
