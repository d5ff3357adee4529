/* sin, cos and atan2 rounded correctly, from the 113-bit long double routines
   of the wasm libc. The native builds use glibc, whose results are within a
   hair of correctly rounded, while the wasm libc's own double routines differ
   from glibc's in the last bit several times as often; those last bits decide
   now and then where a bullet is drawn, so the page would drift from the
   native game. */
#include <math.h>

double sin(double x) { return (double)sinl((long double)x); }
double cos(double x) { return (double)cosl((long double)x); }
double atan2(double y, double x) { return (double)atan2l((long double)y, (long double)x); }
