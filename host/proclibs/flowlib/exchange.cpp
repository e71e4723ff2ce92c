// The phase factor of the flash models, the log-mean temperature difference and a pseudo-random
// binary test signal.
#include "flowlib.h"

using flowlib::Buffer;

namespace {

struct Mean {
    double value, dA, dB;  // the mean and its derivatives by the two differences
};

// Log-mean of two positive temperature differences a and b, (a - b) / ln(a / b). Where the two are
// nearly equal the quotient loses its digits, so there the series about the arithmetic mean m is
// used: with u = (a - b) / (a + b), the log-mean is m (1 - u^2 / 3) to within 0.1 u^4 m.
Mean LogMean(double a, double b) {
    const double u = (a - b) / (a + b);
    if (std::fabs(u) < 1e-3) {
        const double m = (a + b) / 2.0;
        const double k = 1.0 - u * u / 3.0;
        return {m * k, k / 2.0 - 2.0 * u / 3.0 * b / (a + b), k / 2.0 + 2.0 * u / 3.0 * a / (a + b)};
    }
    const double l = std::log(a / b);
    return {(a - b) / l, (l - (a - b) / a) / (l * l), ((a - b) / b - l) / (l * l)};
}

// Hash of a text (FNV-1a), to seed a signal by its name.
uint32_t Hash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Bit k of the maximal-length sequence of the 7-bit shift register with feedback x^7 + x^6 + 1
// (period 127), started from a state of 1 to 127.
int32_t SequenceBit(uint32_t state, int64_t k) {
    for (int64_t i = 0; i < k % 127; ++i) state = ((state << 1) | (((state >> 6) ^ (state >> 5)) & 1u)) & 0x7Fu;
    return static_cast<int32_t>(state & 1u);
}

}  // namespace

// Inputs a phase fraction and the factor of that phase; output 1 + min(fraction, factor), which is 1
// exactly when the fraction or the factor is 0, so that a model holding the output at 1 lets a phase
// either exist (factor 0) or vanish (fraction 0). With call type 4 the derivatives: 1 by the smaller
// of the two, 0 by the other, one half each when they are equal.
FLOWLIB_ENTRY(VI55ZE_spphasef) {
    const Buffer a{in, offIn};
    const double fraction = a.Real(0), factor = a.Real(1);
    if (!flowlib::Finite({fraction, factor})) {
        *ifail = 1;
        return;
    }
    out[offOut[0] - 1] = 1.0 + std::fmin(fraction, factor);
    if (*callType == flowlib::kValuesAndDerivatives && derivatives && *outputCount == 1 && *inputCount == 2) {
        derivatives[0] = fraction < factor ? 1.0 : fraction > factor ? 0.0 : 0.5;
        derivatives[1] = 1.0 - derivatives[0];
    }
    *ifail = 0;
}

// Inputs the hot side's inlet and outlet temperatures, the cold side's inlet and outlet temperatures
// and the flow arrangement ("COUNTERCURRENT" or "COCURRENT"); output the log-mean temperature
// difference of the two end differences (Th,in - Tc,out and Th,out - Tc,in in counter-current flow,
// Th,in - Tc,in and Th,out - Tc,out in co-current flow). A temperature cross (an end difference not
// above 0) fails. With call type 4 the derivatives by the four temperatures and 0 by the text.
FLOWLIB_ENTRY(VI55ZE_splmtd) {
    const Buffer a{in, offIn};
    const double hotIn = a.Real(0), hotOut = a.Real(1), coldIn = a.Real(2), coldOut = a.Real(3);
    const std::string arrangement = a.Text(4);
    const bool counter = arrangement == "COUNTERCURRENT";
    if (!flowlib::Finite({hotIn, hotOut, coldIn, coldOut}) || (!counter && arrangement != "COCURRENT")) {
        *ifail = 1;
        return;
    }
    const double first = hotIn - (counter ? coldOut : coldIn);
    const double second = hotOut - (counter ? coldIn : coldOut);
    if (!(first > 0.0 && second > 0.0)) {
        *ifail = 1;
        return;
    }
    const Mean m = LogMean(first, second);
    out[offOut[0] - 1] = m.value;
    if (*callType == flowlib::kValuesAndDerivatives && derivatives && *outputCount == 1 && *inputCount == 5) {
        derivatives[0] = m.dA;
        derivatives[1] = m.dB;
        derivatives[2] = counter ? -m.dB : -m.dA;
        derivatives[3] = counter ? -m.dA : -m.dB;
        derivatives[4] = 0.0;
    }
    *ifail = 0;
}

// A pseudo-random binary sequence for plant tests. Inputs: the signal's name (it seeds the sequence,
// so that signals of different names are independent), the time, the switching interval (above 0),
// the low and the high level, and the start time. From the start time on the output is the low or
// the high level by the bits of a maximal-length sequence of period 127 intervals, one bit per
// interval. Before the start time the output keeps the value it had (the host puts the current value
// in the output before each call).
FLOWLIB_ENTRY(VI55ZE_spprbs) {
    const Buffer a{in, offIn};
    const double t = a.Real(1), interval = a.Real(2), low = a.Real(3), high = a.Real(4), start = a.Real(5);
    if (!flowlib::Finite({t, interval, low, high, start}) || !(interval > 0.0)) {
        *ifail = 1;
        return;
    }
    *ifail = 0;
    if (t < start) return;
    const double k = std::floor((t - start) / interval);
    const uint32_t seed = 1u + Hash(a.Text(0)) % 127u;
    out[offOut[0] - 1] = SequenceBit(seed, static_cast<int64_t>(std::fmod(k, 127.0))) ? high : low;
}
