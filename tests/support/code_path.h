// Which code the C library took for pow, exp and log. glibc on x86-64 picks
// its FMA code or its SSE2 code by processor, and GLIBC_TUNABLES can tell it
// to leave FMA and AVX2 aside; the suite runs some tests a second time that
// way, and those runs must first make sure the setting took.
#pragma once

#include <string>

namespace orrery::testing {

// When GLIBC_TUNABLES turns FMA off (glibc.cpu.hwcaps=-FMA,-AVX2): "" if FMA
// and AVX2 are off in this process and the C library's pow gives its result
// without FMA on an argument where the two codes differ, else what is wrong. "" when
// the setting asks nothing of the kind, and on platforms whose C library has no
// such choice to report (other than x86-64 glibc).
std::string fma_setting_not_taken();

}  // namespace orrery::testing
