#include "support/code_path.h"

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
    if (on.empty()) return "";
    return std::string("GLIBC_TUNABLES=") + tunables + " left on:" + on;
#else
    return "";
#endif
}

}  // namespace orrery::testing
