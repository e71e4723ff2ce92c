// Entry points with known results and derivatives, failures on request and call counters, so that
// tests can follow a procedure call from the wrapper through the loader to the entry and back.
// Every entry takes one of the host's two argument lists; offsets are 1-based (Fortran
// convention) except in tp_textc, which uses the C convention.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#define TP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Control {
    int32_t calls = 0;
    int32_t lastType = -1;
    int32_t failSkip = 0;   // successful calls before failures start
    int32_t failCount = 0;  // failing calls from then on; -1 without end
    int32_t failMode = 0;   // 1: failure cell, 2: a result that is no number
};

std::map<std::string, Control>& Controls() {
    static std::map<std::string, Control> controls;
    return controls;
}

// Counts the call and tells how it shall fail (0: it shall not).
int32_t Begin(const char* entry, int32_t type) {
    Control& c = Controls()[entry];
    ++c.calls;
    c.lastType = type;
    if (c.failCount == 0) return 0;
    if (c.failSkip > 0) {
        --c.failSkip;
        return 0;
    }
    if (c.failCount > 0) --c.failCount;
    return c.failMode;
}

void Finish(int32_t mode, int32_t* ifail, double* firstResult) {
    *ifail = mode == 1 ? 1 : 0;
    if (mode == 2) *firstResult = std::nan("");
}

// The 40-character blank-padded text of a Fortran field, without trailing blanks.
int32_t NonBlank(const char* field, int32_t width) {
    int32_t n = 0;
    for (int32_t i = 0; i < width && field[i] != '\0'; ++i)
        if (field[i] != ' ') ++n;
    return n;
}

}  // namespace

TP_EXPORT void testproc_reset() { Controls().clear(); }
TP_EXPORT int32_t testproc_calls(const char* entry) { return Controls()[entry].calls; }
TP_EXPORT int32_t testproc_last_type(const char* entry) { return Controls()[entry].lastType; }
TP_EXPORT void testproc_fail(const char* entry, int32_t skip, int32_t count, int32_t mode) {
    Control& c = Controls()[entry];
    c.failSkip = skip;
    c.failCount = count;
    c.failMode = mode;
}

// y = a b + c from three real inputs; with call type 4 the derivatives b, a, 1.
TP_EXPORT void tp_axpb(double* in, int32_t*, double* out, int32_t*, const int32_t* offIn, const int32_t* offOut,
                       int32_t* ifail, int32_t*, double*, int32_t*, double* deriv, int32_t* nOut, int32_t* nIn,
                       int32_t* type) {
    const int32_t mode = Begin("tp_axpb", *type);
    const double a = in[offIn[0] - 1], b = in[offIn[1] - 1], c = in[offIn[2] - 1];
    out[offOut[0] - 1] = a * b + c;
    if (*type == 4 && deriv && *nOut == 1 && *nIn == 3) {
        deriv[0] = b;
        deriv[1] = a;
        deriv[2] = 1.0;
    }
    Finish(mode, ifail, &out[offOut[0] - 1]);
}

// The same function on the 16-argument list: each derivative entry finds its output and input
// element through the index arrays.
TP_EXPORT void tp_axpb4(int32_t* type, double* in, int32_t*, double* out, int32_t*, const int32_t* offIn,
                        const int32_t* offOut, int32_t*, double*, int32_t*, int32_t* count, int32_t* rows,
                        int32_t* columns, int32_t*, double* deriv, int32_t* ifail) {
    const int32_t mode = Begin("tp_axpb4", *type);
    const double x[3] = {in[offIn[0] - 1], in[offIn[1] - 1], in[offIn[2] - 1]};
    out[offOut[0] - 1] = x[0] * x[1] + x[2];
    const double d[3] = {x[1], x[0], 1.0};
    if (*type == 4 && rows && columns)
        for (int32_t i = 0; i < *count; ++i)
            deriv[i] = rows[i] == 1 && columns[i] >= 1 && columns[i] <= 3 ? d[columns[i] - 1] : 0.0;
    Finish(mode, ifail, &out[offOut[0] - 1]);
}

// Inputs T and the vector Z (n elements); outputs the vector Y with y_i = T z_i^2 and S = sum z_i.
TP_EXPORT void tp_poly(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut, const int32_t* offIn,
                       const int32_t* offOut, int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*,
                       int32_t* type) {
    const int32_t mode = Begin("tp_poly", *type);
    const int32_t n = dimsIn[0];
    const double t = in[offIn[0] - 1];
    const double* z = &in[offIn[1] - 1];
    double* y = &out[offOut[0] - 1];
    double s = 0.0;
    for (int32_t i = 0; i < n && i < dimsOut[0]; ++i) {
        y[i] = t * z[i] * z[i];
        s += z[i];
    }
    out[offOut[1] - 1] = s;
    Finish(mode, ifail, &out[offOut[1] - 1]);
}

// Inputs: a text, an integer, a text vector (n), an integer vector (m) and a real x; output the
// number of non-blank characters of all texts plus the sum of all integers plus x.
TP_EXPORT void tp_text(double* in, int32_t* dimsIn, double* out, int32_t*, const int32_t* offIn, const int32_t* offOut,
                       int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*, int32_t* type) {
    const int32_t mode = Begin("tp_text", *type);
    const auto* bytes = reinterpret_cast<const char*>(in);
    auto at = [&](int32_t i) { return bytes + 8 * (offIn[i] - 1); };
    double y = NonBlank(at(0), 40);
    int32_t k;
    std::memcpy(&k, at(1), 4);
    y += k;
    for (int32_t e = 0; e < dimsIn[0]; ++e) y += NonBlank(at(2) + 40 * e, 40);
    for (int32_t e = 0; e < dimsIn[1]; ++e) {
        std::memcpy(&k, at(3) + 4 * e, 4);
        y += k;
    }
    double x;
    std::memcpy(&x, at(4), 8);
    out[offOut[0] - 1] = y + x;
    Finish(mode, ifail, &out[offOut[0] - 1]);
}

// tp_text with the C convention: offsets from 0, NUL-terminated texts, and a text vector given as
// a table of element addresses.
TP_EXPORT void tp_textc(double* in, int32_t* dimsIn, double* out, int32_t*, const int32_t* offIn, const int32_t* offOut,
                        int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*, int32_t* type) {
    const int32_t mode = Begin("tp_textc", *type);
    const auto* bytes = reinterpret_cast<const char*>(in);
    auto at = [&](int32_t i) { return bytes + 8 * offIn[i]; };
    double y = static_cast<double>(strnlen(at(0), 40));
    int32_t k;
    std::memcpy(&k, at(1), 4);
    y += k;
    for (int32_t e = 0; e < dimsIn[0]; ++e) {
        const char* text;
        std::memcpy(&text, at(2) + sizeof(const char*) * e, sizeof text);
        y += static_cast<double>(strnlen(text, 40));
    }
    for (int32_t e = 0; e < dimsIn[1]; ++e) {
        std::memcpy(&k, at(3) + 4 * e, 4);
        y += k;
    }
    double x;
    std::memcpy(&x, at(4), 8);
    out[offOut[0]] = y + x;
    Finish(mode, ifail, &out[offOut[0]]);
}

// No inputs: the result is the number of calls so far.
TP_EXPORT void tp_count(double*, int32_t*, double* out, int32_t*, const int32_t*, const int32_t* offOut, int32_t* ifail,
                        int32_t*, double*, int32_t*, double*, int32_t*, int32_t*, int32_t* type) {
    const int32_t mode = Begin("tp_count", *type);
    out[offOut[0] - 1] = Controls()["tp_count"].calls;
    Finish(mode, ifail, &out[offOut[0] - 1]);
}

// Inputs: an integer limit and a real x; x is clipped to [0, limit] in place (a result that the
// wrapper writes back into x's variable) and the output is 2 x of the clipped value.
TP_EXPORT void tp_clip(double* in, int32_t*, double* out, int32_t*, const int32_t* offIn, const int32_t* offOut,
                       int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*, int32_t* type) {
    const int32_t mode = Begin("tp_clip", *type);
    int32_t limit;
    std::memcpy(&limit, &in[offIn[0] - 1], 4);
    double& x = in[offIn[1] - 1];
    x = std::fmin(std::fmax(x, 0.0), static_cast<double>(limit));
    out[offOut[0] - 1] = 2.0 * x;
    Finish(mode, ifail, &out[offOut[0] - 1]);
}

// Inputs: an integer limit and a real vector x (n elements), each clipped to [0, limit] in place
// (results that the wrapper writes back); the output is the sum of the clipped elements.
TP_EXPORT void tp_clipv(double* in, int32_t* dimsIn, double* out, int32_t*, const int32_t* offIn, const int32_t* offOut,
                        int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*, int32_t* type) {
    const int32_t mode = Begin("tp_clipv", *type);
    int32_t limit;
    std::memcpy(&limit, &in[offIn[0] - 1], 4);
    double* x = &in[offIn[1] - 1];
    double sum = 0.0;
    for (int32_t e = 0; e < dimsIn[0]; ++e) {
        x[e] = std::fmin(std::fmax(x[e], 0.0), static_cast<double>(limit));
        sum += x[e];
    }
    out[offOut[0] - 1] = sum;
    Finish(mode, ifail, &out[offOut[0] - 1]);
}

// The cheapest useful entry for measuring the wrapper: the input vector X (n elements), the
// output y = sum of x_i squared. It keeps no counters.
TP_EXPORT void tp_sumsq(double* in, int32_t* dimsIn, double* out, int32_t*, const int32_t* offIn, const int32_t* offOut,
                        int32_t* ifail, int32_t*, double*, int32_t*, double*, int32_t*, int32_t*, int32_t*) {
    const double* x = &in[offIn[0] - 1];
    double y = 0.0;
    for (int32_t i = 0; i < dimsIn[0]; ++i) y += x[i] * x[i];
    out[offOut[0] - 1] = y;
    *ifail = 0;
}
