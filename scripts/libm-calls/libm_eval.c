/* Evaluates calls of pow, exp, log and log10 read from standard input, one a
 * line as "pow X Y" or "exp X" (hex floats), and prints each line again with
 * two results: the C library's, by whatever code it picked for this processor
 * (run it again with GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2 for its code
 * without FMA), and the correctly rounded one, from MPFR.
 *
 * With --fma it only tells whether the C library takes its FMA code in this
 * process: "fma on" or "fma off". */
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/platform/x86.h>

static double rounded(const char* fn, double x, double y) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t a, b, r;
    mpfr_inits2(53, a, b, r, (mpfr_ptr)0);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    int t;
    if (strcmp(fn, "pow") == 0) t = mpfr_pow(r, a, b, MPFR_RNDN);
    else if (strcmp(fn, "exp") == 0) t = mpfr_exp(r, a, MPFR_RNDN);
    else if (strcmp(fn, "log") == 0) t = mpfr_log(r, a, MPFR_RNDN);
    else t = mpfr_log10(r, a, MPFR_RNDN);
    t = mpfr_subnormalize(r, t, MPFR_RNDN);
    double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(a, b, r, (mpfr_ptr)0);
    return d;
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--fma") == 0) {
        puts(CPU_FEATURE_ACTIVE(FMA) ? "fma on" : "fma off");
        return 0;
    }
    char line[256], fn[16], xs[64], ys[64];
    while (fgets(line, sizeof line, stdin)) {
        int n = sscanf(line, "%15s %63s %63s", fn, xs, ys);
        if (n < 2) continue;
        double x = strtod(xs, 0), y = n == 3 ? strtod(ys, 0) : 0, r;
        if (strcmp(fn, "pow") == 0 && n == 3) r = pow(x, y);
        else if (strcmp(fn, "exp") == 0) r = exp(x);
        else if (strcmp(fn, "log") == 0) r = log(x);
        else if (strcmp(fn, "log10") == 0) r = log10(x);
        else {
            fprintf(stderr, "libm_eval: cannot read: %s", line);
            return 2;
        }
        if (n == 3) printf("%s %a %a %a %a\n", fn, x, y, r, rounded(fn, x, y));
        else printf("%s %a %a %a\n", fn, x, r, rounded(fn, x, 0));
    }
    return 0;
}
