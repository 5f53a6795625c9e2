#include "support/code_path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// glibc's header spells its result type _Bool, which G++ takes in C++ and
// Clang does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define ORRERY_GLIBC_X86_FEATURES 1
#endif

namespace orrery::testing {

std::string fma_setting_not_taken() {
#ifdef ORRERY_GLIBC_X86_FEATURES
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (!tunables || std::string(tunables).find("-FMA") == std::string::npos) return "";
    std::string on;
    if (CPU_FEATURE_ACTIVE(FMA)) on += " FMA";
    if (CPU_FEATURE_ACTIVE(AVX2)) on += " AVX2";
    if (!on.empty()) return std::string("GLIBC_TUNABLES=") + tunables + " left on:" + on;
    // And what the setting is for: the C library's own pow takes its code
    // without FMA. Its FMA code and its code without round this cube root
    // (the dust density's, seed 42) to neighbouring doubles; volatile, so
    // that the compiler cannot work it out instead.
    volatile double x = 0x1.55ff03e4ee295p+4, y = 0x1.5555555555555p-2;
    const double got = std::pow(x, y);
    if (got != 0x1.633b094d6d556p+1) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "GLIBC_TUNABLES=%s: the C library's pow still gives %a, not %a", tunables, got,
                      0x1.633b094d6d556p+1);
        return buf;
    }
    return "";
#else
    return "";
#endif
}

}  // namespace orrery::testing
