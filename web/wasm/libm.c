/* sin, cos and atan2 rounded correctly, from the 113-bit long double routines
   of the wasm libc. Native builds use glibc, which is correctly rounded for all
   but about 0.1 % of arguments; the wasm libc's own double routines differ from
   glibc's in the last bit for about 3 % (sin, cos) and 18 % (atan2) of them.
   Now and then such a last bit moves a bullet by a pixel, and the page would
   drift from the native game; with these it stays in step far longer. */
#include <math.h>

double sin(double x) { return (double)sinl((long double)x); }
double cos(double x) { return (double)cosl((long double)x); }
double atan2(double y, double x) { return (double)atan2l((long double)y, (long double)x); }
