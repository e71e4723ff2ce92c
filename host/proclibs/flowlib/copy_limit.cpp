// Copies of a real and of a vector (a torn stream ties its outlet to its inlet through them), the
// limit and the dead band.
#include "flowlib.h"

using flowlib::Buffer;

// Input x; output x.
FLOWLIB_ENTRY(VI55ZE_spcopy1) {
    out[offOut[0] - 1] = Buffer{in, offIn}.Real(0);
    *ifail = 0;
}

// Input the vector x; output the vector y of the same size with y_i = x_i.
FLOWLIB_ENTRY(VI55ZE_spcopyz) {
    if (dimsIn[0] != dimsOut[0]) {
        *ifail = 1;
        return;
    }
    const double* x = Buffer{in, offIn}.At(0);
    double* y = out + (offOut[0] - 1);
    for (int32_t i = 0; i < dimsIn[0]; ++i) y[i] = x[i];
    *ifail = 0;
}

// Inputs x, the lower limit and the upper limit; output x held within the limits. With call type 4
// the derivatives by x (1 within the limits, bounds included), by the lower limit (1 below it) and
// by the upper limit (1 above it). Limits that cross fail.
FLOWLIB_ENTRY(VI55ZE_splim) {
    const Buffer a{in, offIn};
    const double x = a.Real(0), lower = a.Real(1), upper = a.Real(2);
    if (!flowlib::Finite({x, lower, upper}) || lower > upper) {
        *ifail = 1;
        return;
    }
    out[offOut[0] - 1] = std::fmin(std::fmax(x, lower), upper);
    if (*callType == flowlib::kValuesAndDerivatives && derivatives && *outputCount == 1 && *inputCount == 3) {
        derivatives[0] = x >= lower && x <= upper ? 1.0 : 0.0;
        derivatives[1] = x < lower ? 1.0 : 0.0;
        derivatives[2] = x > upper ? 1.0 : 0.0;
    }
    *ifail = 0;
}

// Inputs x, the centre c of the band, the band's extent below (dl) and above (du) the centre, and the
// gain k; output k (e - du) above the band, k (e + dl) below it and 0 within it, e = x - c: a dead
// zone that is continuous at both edges. A negative extent fails.
FLOWLIB_ENTRY(VI55ZE_spdband) {
    const Buffer a{in, offIn};
    const double x = a.Real(0), c = a.Real(1), dl = a.Real(2), du = a.Real(3), k = a.Real(4);
    if (!flowlib::Finite({x, c, dl, du, k}) || dl < 0.0 || du < 0.0) {
        *ifail = 1;
        return;
    }
    const double e = x - c;
    out[offOut[0] - 1] = e > du ? k * (e - du) : e < -dl ? k * (e + dl) : 0.0;
    *ifail = 0;
}
