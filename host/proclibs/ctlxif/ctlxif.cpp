// The stand-in predictive-control interface "CTLXif": one entry, a controller that moves each
// manipulated variable by the error of the controlled variable it is paired with.
//
// The entry has the C convention: offsets count from 0, texts are NUL-terminated within their
// 40-character fields, and a text vector is handed over as a table of the addresses of its fields.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#define CTLX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kTextWidth = 40;
constexpr int32_t kValues = 0;
constexpr int32_t kValuesAndDerivatives = 4;

struct Buffer {
    const double* cells;
    const int32_t* offsets;

    const unsigned char* At(int32_t i) const { return reinterpret_cast<const unsigned char*>(cells + offsets[i]); }
    double Real(int32_t i, int32_t e = 0) const {
        double value;
        std::memcpy(&value, At(i) + sizeof(double) * e, sizeof value);
        return value;
    }
    int32_t Integer(int32_t i) const {
        int32_t value;
        std::memcpy(&value, At(i), sizeof value);
        return value;
    }
    std::string Text(int32_t i) const {
        const char* field = reinterpret_cast<const char*>(At(i));
        return std::string(field, strnlen(field, kTextWidth));
    }
    // Element e of a text vector, through its address table.
    std::string Text(int32_t i, int32_t e) const {
        const char* field;
        std::memcpy(&field, At(i) + sizeof(const char*) * e, sizeof field);
        return field ? std::string(field, strnlen(field, kTextWidth)) : std::string();
    }
};

}  // namespace

// Inputs:
//   0 the controller's name (not empty)
//   1 the tags of the m manipulated variables (MVs)
//   2 the tags of the c controlled variables (CVs)
//   3 per MV, the tag of the CV it acts on (m entries, each one of the CV tags)
//   4, 5, 6 further tag lists of the interface (engineering units, disturbances, constraints); the
//     stand-in passes them by
//   7 the MVs' current values (m), 8 the CVs' measured values (c), 9 the CVs' set points (c)
//   10 the mode: 0 manual, 1 automatic
//   11 the gain k: the move of an MV per unit of its CV's error
// Output 12: the MVs' targets (m): in automatic MV_i + k (SP_j - CV_j) with j the CV paired with MV i,
// in manual MV_i. Held at their targets, the MVs drive every paired CV to its set point.
// A pre-call or a post-call leaves the outputs as they are. Sizes that do not match, an unknown
// pairing, another mode or a gain that is no finite number fail.
CTLX_EXPORT void spctlx(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                        const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*,
                        int32_t* callType) {
    *ifail = 1;
    const Buffer a{in, offIn};
    // The sizes of the array inputs 1 to 9 in order, then the output's.
    const int32_t m = dimsIn[0], c = dimsIn[1];
    if (a.Text(0).empty() || dimsIn[2] != m || dimsIn[6] != m || dimsIn[7] != c || dimsIn[8] != c || dimsOut[0] != m)
        return;
    const int32_t mode = a.Integer(10);
    const double gain = a.Real(11);
    if ((mode != 0 && mode != 1) || !std::isfinite(gain)) return;
    if (*callType != kValues && *callType != kValuesAndDerivatives) {
        *ifail = 0;
        return;
    }
    double* targets = out + offOut[0];
    for (int32_t i = 0; i < m && mode == 1; ++i) {
        int32_t j = 0;
        while (j < c && a.Text(2, j) != a.Text(3, i)) ++j;
        if (j == c) return;
    }
    for (int32_t i = 0; i < m; ++i) {
        double move = 0.0;
        if (mode == 1) {
            int32_t j = 0;
            while (a.Text(2, j) != a.Text(3, i)) ++j;
            move = gain * (a.Real(9, j) - a.Real(8, j));
        }
        targets[i] = a.Real(7, i) + move;
    }
    *ifail = 0;
}
