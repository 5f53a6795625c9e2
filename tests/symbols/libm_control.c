/* Calls the C library's pow, exp, log, sin and cos on purpose: the symbol
 * check must find them here, or it could not find them in the library either. */
#include <math.h>

double orrery_libm_control(double x, double y) { return pow(x, y) + exp(x) + log(y) + sin(x) + cos(y); }
