// The groups of arguments on which a set of exp, log and pow functions is
// compared with MPFR bit for bit: the accurate path's and the public
// functions' tests run the same groups.
#pragma once

#include <string>

#include "math/function_sets.h"

namespace orrery::testing {

// Compares each call with MPFR's correctly rounded result. A mismatch is a
// test failure naming the call with its arguments in hex (%a); after ten,
// only their number is reported.
class MpfrChecker {
public:
    explicit MpfrChecker(MathFunctions functions);
    ~MpfrChecker();
    MpfrChecker(const MpfrChecker&) = delete;
    MpfrChecker& operator=(const MpfrChecker&) = delete;

    void exp(double x);
    void log(double x);
    void pow(double x, double y);

private:
    void report(double expected, double actual, const std::string& call);
    MathFunctions f_;
    long failures_ = 0;
};

// The number of random arguments per group: ORRERY_MATH_ARGUMENTS if set,
// else the given default (kept modest for CI).
int random_count(int default_count);

// Published hard-to-round arguments of exp and log.
void check_hard_cases(MpfrChecker& check);
// Ulp by ulp around the borders of overflow, of the normal range, of the
// least subnormal and of its half, and around 1 for log.
void check_borders(MpfrChecker& check);
// pow's exact and midpoint families: odd integers and their exact roots
// times powers of two, constructed midpoints, powers of two.
void check_pow_families(MpfrChecker& check);
// Random arguments, count of each kind: uniform in bit patterns and over
// the ranges the model uses (its fixed exponents of pow included).
void check_random(MpfrChecker& check, int count, unsigned long long seed);

}  // namespace orrery::testing
