/* A diagnostic library, loaded into orrery's programs with LD_PRELOAD, that
 * stands between them and the C library's pow, exp, log and log10. Not part of
 * any build of Orrery: scripts/libm-calls/run builds it on its own.
 *
 *   LIBM_CALLS_LOG=FILE        write one line per call to FILE:
 *                              "pow CALLER X Y R" (exp, log, log10 with one
 *                              argument), every number a hex float, CALLER
 *                              the call's return address as an offset in the
 *                              calling object (for addr2line).
 *   LIBM_CALLS_RESULT=correct  return the correctly rounded result (MPFR)
 *                              instead of the C library's: the systems as a
 *                              correctly rounded libm would make them.
 *
 * Threads may call at once: the log is written under a lock, one whole line
 * at a time. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <mpfr.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef double (*fn1)(double);
typedef double (*fn2)(double, double);

static fn2 real_pow;
static fn1 real_exp, real_log, real_log10;
static FILE* log_file;
static int correct;
static pthread_mutex_t log_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_once_t once = PTHREAD_ONCE_INIT;

static void setup(void) {
    /* The versions a program built against glibc 2.29 or later binds to. */
    real_pow = (fn2)dlvsym(RTLD_NEXT, "pow", "GLIBC_2.29");
    real_exp = (fn1)dlvsym(RTLD_NEXT, "exp", "GLIBC_2.29");
    real_log = (fn1)dlvsym(RTLD_NEXT, "log", "GLIBC_2.29");
    real_log10 = (fn1)dlvsym(RTLD_NEXT, "log10", "GLIBC_2.2.5");
    if (!real_pow || !real_exp || !real_log || !real_log10) {
        fprintf(stderr, "libm_calls: cannot find the C library's functions\n");
        abort();
    }
    const char* path = getenv("LIBM_CALLS_LOG");
    if (path && *path) {
        log_file = fopen(path, "w");
        if (!log_file) {
            perror(path);
            abort();
        }
    }
    const char* result = getenv("LIBM_CALLS_RESULT");
    correct = result && strcmp(result, "correct") == 0;
}

/* The double nearest the exact value, with IEEE double's exponent range and
 * subnormals. */
static double rounded(int (*f1)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t),
                      int (*f2)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), double x, double y) {
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t a, b, r;
    mpfr_inits2(53, a, b, r, (mpfr_ptr)0);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    int t = f2 ? f2(r, a, b, MPFR_RNDN) : f1(r, a, MPFR_RNDN);
    t = mpfr_subnormalize(r, t, MPFR_RNDN);
    double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(a, b, r, (mpfr_ptr)0);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return d;
}

static void note(const char* name, void* caller, int args, double x, double y, double r) {
    if (!log_file) return;
    Dl_info info;
    uintptr_t offset = (uintptr_t)caller;
    if (dladdr(caller, &info) && info.dli_fbase) offset -= (uintptr_t)info.dli_fbase;
    pthread_mutex_lock(&log_lock);
    if (args == 2)
        fprintf(log_file, "%s %#lx %a %a %a\n", name, (unsigned long)offset, x, y, r);
    else
        fprintf(log_file, "%s %#lx %a %a\n", name, (unsigned long)offset, x, r);
    pthread_mutex_unlock(&log_lock);
}

double pow(double x, double y) {
    pthread_once(&once, setup);
    double r = correct ? rounded(0, mpfr_pow, x, y) : real_pow(x, y);
    note("pow", __builtin_return_address(0), 2, x, y, r);
    return r;
}

double exp(double x) {
    pthread_once(&once, setup);
    double r = correct ? rounded(mpfr_exp, 0, x, 0) : real_exp(x);
    note("exp", __builtin_return_address(0), 1, x, 0, r);
    return r;
}

double log(double x) {
    pthread_once(&once, setup);
    double r = correct ? rounded(mpfr_log, 0, x, 0) : real_log(x);
    note("log", __builtin_return_address(0), 1, x, 0, r);
    return r;
}

double log10(double x) {
    pthread_once(&once, setup);
    double r = correct ? rounded(mpfr_log10, 0, x, 0) : real_log10(x);
    note("log10", __builtin_return_address(0), 1, x, 0, r);
    return r;
}

__attribute__((destructor)) static void finish(void) {
    if (log_file) fclose(log_file);
}
