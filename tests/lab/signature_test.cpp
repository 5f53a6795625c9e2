// The promise made to everyone who shares a seed: the same systems, byte for
// byte, whatever the compiler, the processor or the C library's choice of
// code path. orrery-lab's bench over its default seeds is the check anyone
// can run on their own machine; here it is run as they would run it, and its
// signature compared with the one the first, plain version of the core gave.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/code_path.h"
#include "support/golden.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

#ifdef ORRERY_LAB_BINARY

std::string last_line(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

// Run on its own by the suite a second time with GLIBC_TUNABLES telling the
// C library to take its code paths for processors without FMA and AVX2 (the
// child inherits the setting); that run checks first that the setting took.
TEST(Signature, DefaultSeedsOfTheBenchKeepTheirSignature) {
    ASSERT_EQ(fma_setting_not_taken(), "");
    ScratchDir dir("signature");
    // A couple of seconds natively; the limit leaves room for an emulator.
    auto child = run_child({ORRERY_LAB_BINARY, "bench"}, {.dir = dir.path()}, std::chrono::minutes(10));
    ASSERT_TRUE(child->exited()) << child->describe() << "\n" << child->err();
    ASSERT_EQ(child->exit_code(), 0) << child->err();
    EXPECT_EQ(child->err(), "");
    EXPECT_NE(child->out().find("seeds 1..40000 on "), std::string::npos) << child->out();
    EXPECT_NE(child->out().find("\nsignature " + golden_signature("1..40000") + "\n"), std::string::npos)
        << child->out();
    // The default range says for itself whether it matches.
    EXPECT_EQ(last_line(child->out()),
              "matches the published signature " + golden_signature("1..40000") + " of seeds 1..40000")
        << child->out();
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

// Every value at full precision, as anyone checks it with the program: with
// pow, exp and log correctly rounded, the reference of seeds 1..20000 on every
// platform, and with FMA off too (the same second run as above).
TEST(Signature, ValuesOfTheBenchKeepTheirSignature) {
    ASSERT_EQ(fma_setting_not_taken(), "");
    ScratchDir dir("values-signature");
    const std::string want = golden_signature("values 1..20000");
    auto child = run_child({ORRERY_LAB_BINARY, "bench", "--values", "--seeds", "1..20000", "--expect", want},
                           {.dir = dir.path()}, std::chrono::minutes(10));
    ASSERT_TRUE(child->exited()) << child->describe() << "\n" << child->err();
    EXPECT_NE(child->out().find("seeds 1..20000 on "), std::string::npos) << child->out();
    EXPECT_NE(child->out().find("\nvalues signature " + want + "\n"), std::string::npos) << child->out();
    EXPECT_EQ(last_line(child->out()), "matches the expected signature " + want) << child->out();
    EXPECT_EQ(child->exit_code(), 0) << child->err();
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});
}

#endif

}  // namespace
}  // namespace orrery::testing
