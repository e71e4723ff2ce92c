// Procedure calls end to end through the host's loader and the test procedure library: residuals,
// the skip rules, failures, derivatives from the procedure and from forward differences, the
// write-back of inputs, bracketing with the component list, and libraries that are not there.
#include <sys/resource.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../common/sanitizer.h"
#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Set;
using proctest::Store;
using proctest::Vector;

constexpr double kUnset = -12345.0;  // what the tests put where a wrapper must not write

using flowtest::kAddressSanitizer;

class ProcedureCall : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(lib.handle, nullptr) << "the test procedure library was not found"; }
    proctest::TestLibrary lib;
};

// y = a b + c with a, b, c and y as variables.
struct Axpb {
    QX_REALVARIABLE a, b, c, y;
    Axpb() {
        Set(a, 2.0);
        Set(b, 3.0);
        Set(c, 1.0);
        Set(y, 10.0);
    }
    template <class W>
    void Declare(W& w) {
        Store(w, [&](auto& d) {
            d.Argument(a);
            d.Argument(b);
            d.Argument(c);
            d.Argument(y);
        });
    }
};

TEST_F(ProcedureCall, ResidualsAndTheSkipOfUnchangedInputs) {
    Axpb v;
    QXProc_TAXPB w(false, 0);
    v.Declare(w);
    double r[2] = {kUnset, kUnset};
    int32_t count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(r[0], 10.0 - 7.0);  // output minus result
    EXPECT_EQ(r[1], kUnset);
    EXPECT_EQ(lib.calls("tp_axpb"), 1);
    EXPECT_EQ(lib.lastType("tp_axpb"), 0);

    count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);  // nothing changed: no call
    EXPECT_EQ(lib.calls("tp_axpb"), 1);
    Set(v.y, 11.0);  // nor does a change of the output alone
    count = 0;
    w.Residuals(r, count);
    EXPECT_EQ(lib.calls("tp_axpb"), 1);
    EXPECT_DOUBLE_EQ(r[0], 4.0);
    Set(v.a, 4.0);
    count = 0;
    w.Residuals(r, count);
    EXPECT_EQ(lib.calls("tp_axpb"), 2);
    EXPECT_DOUBLE_EQ(r[0], 11.0 - 13.0);

    // A procedure without inputs is called on every request.
    QX_REALVARIABLE out;
    QXProc_TCOUNT counter(false, 0);
    Store(counter, [&](auto& d) { d.Argument(out); });
    for (int i = 1; i <= 3; ++i) {
        count = 0;
        counter.Residuals(r, count);
        EXPECT_DOUBLE_EQ(r[0], 1.0 - i);
    }
}

// A real given by value among real variables keeps its constant in its own cell: the variables
// around it are packed into theirs, and a change of the one after it is still a change.
TEST_F(ProcedureCall, AConstantRealAmongVariables) {
    Axpb v;
    QXProc_TAXPB w(false, 0);
    Store(w, [&](auto& d) {
        d.Argument(v.a);
        d.Argument(5.0);
        d.Argument(v.c);
        d.Argument(v.y);
    });
    double r[1];
    int32_t count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_DOUBLE_EQ(r[0], 10.0 - (2.0 * 5.0 + 1.0));
    Set(v.c, 4.0);
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_EQ(lib.calls("tp_axpb"), 2);
    EXPECT_DOUBLE_EQ(r[0], 10.0 - (2.0 * 5.0 + 4.0));
}

// Derivatives from the procedure: every request is a call of type 4, the block arrives negated,
// and a Jacobian with unchanged inputs makes no call. Both argument lists.
template <class W>
void DerivativesFromTheProcedure(proctest::TestLibrary& lib, const char* entry) {
    SCOPED_TRACE(entry);
    Axpb v;
    W w(false, 0);
    v.Declare(w);
    double r[6];
    std::fill_n(r, 6, kUnset);
    int32_t count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_EQ(lib.lastType(entry), 4);
    count = 0;
    EXPECT_EQ(w.Jacobian(r, count), 0);
    EXPECT_EQ(lib.calls(entry), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ((std::vector<double>(r, r + 5)), (std::vector<double>{1.0, -3.0, -2.0, -1.0, kUnset}));
}

TEST_F(ProcedureCall, DerivativesFromTheProcedure) {
    DerivativesFromTheProcedure<QXProc_TAXPBD>(lib, "tp_axpb");
    DerivativesFromTheProcedure<QXProc_TAXPB4>(lib, "tp_axpb4");
}

TEST_F(ProcedureCall, PreAndPostCalls) {
    Axpb v;
    QXProc_TAXPBD w(false, 0);
    v.Declare(w);
    EXPECT_EQ(w.Precall(true), 0);
    EXPECT_EQ(lib.lastType("tp_axpb"), 1);
    EXPECT_EQ(w.Precall(true), 0);  // a pre-call right after a pre-call is skipped
    EXPECT_EQ(lib.calls("tp_axpb"), 1);
    double r[1];
    int32_t count = 0;
    w.Residuals(r, count);
    EXPECT_EQ(w.Postcall(true), 0);
    EXPECT_EQ(w.Postcall(true), 0);
    EXPECT_EQ(lib.calls("tp_axpb"), 3);
    EXPECT_EQ(lib.lastType("tp_axpb"), 2);

    lib.fail("tp_axpb", 0, 1, 1);
    EXPECT_EQ(w.Precall(true), zkt::kProcFailed);
    EXPECT_EQ(w.Postcall(true), 0);  // after a failed call the post-call is skipped
    EXPECT_EQ(lib.calls("tp_axpb"), 4);
}

// A failure reported through the failure cell or as a result that is no number skips the rows,
// and the next request calls again instead of taking the failed results.
TEST_F(ProcedureCall, AFailedCallIsNeverLaterReportedAsSuccess) {
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        lib.reset();
        Axpb v;
        QXProc_TAXPB w(false, 0);
        v.Declare(w);
        lib.fail("tp_axpb", 0, 1, mode);
        double r[2] = {kUnset, kUnset};
        int32_t count = 0;
        EXPECT_EQ(w.Residuals(r, count), zkt::kProcFailed);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(r[0], kUnset);
        count = 0;
        EXPECT_EQ(w.Residuals(r, count), 0);
        EXPECT_EQ(lib.calls("tp_axpb"), 2);
        EXPECT_DOUBLE_EQ(r[0], 3.0);
    }
    // A failure in the middle of forward differences: the column holds 0, the result is the
    // failure, and the next Jacobian computes the derivatives again.
    lib.reset();
    Axpb v;
    QXProc_TAXPB w(false, 0);
    v.Declare(w);
    lib.fail("tp_axpb", 2, 1, 1);  // the base call and the first probe succeed, the second fails
    double j[4];
    int32_t count = 0;
    EXPECT_EQ(w.Jacobian(j, count), zkt::kProcFailed);
    EXPECT_EQ((std::vector<double>(j, j + 4)), (std::vector<double>{1.0, j[1], 0.0, j[3]}));
    EXPECT_NEAR(j[1], -3.0, 1e-6);
    const int32_t calls = lib.calls("tp_axpb");
    count = 0;
    EXPECT_EQ(w.Jacobian(j, count), 0);
    EXPECT_EQ(lib.calls("tp_axpb"), calls + 3);
    EXPECT_NEAR(j[2], -2.0, 1e-6);
}

TEST_F(ProcedureCall, MissingLibraryOrEntry) {
    qxrec::Recorder trace;
    QX_REALVARIABLE x, y;
    QXProc_TNOLIB nolib(false, 0);
    Store(nolib, [&](auto& d) {
        d.Argument(x);
        d.Argument(y);
    });
    double r[3] = {kUnset, kUnset, kUnset};
    int32_t count = 0;
    EXPECT_EQ(nolib.Residuals(r, count), zkt::kProcNoLibrary);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r[0], kUnset);
    count = 0;
    EXPECT_EQ(nolib.Jacobian(r, count), zkt::kProcNoLibrary);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[1], 0.0);  // nothing was ever stored: the store starts cleared
    auto loads = trace.Select(nullptr, {zkt::EventKind::ProcLoad});
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads[0].name, "nosuchlibrary");
    EXPECT_EQ(loads[0].n0, zkt::kProcNoLibrary);

    QXProc_TNOENTRY noentry(false, 0);
    Store(noentry, [&](auto& d) {
        d.Argument(x);
        d.Argument(y);
    });
    count = 0;
    EXPECT_EQ(noentry.Residuals(r, count), zkt::kProcNoEntry);
}

// A procedure library that is there but cannot be loaded for want of memory is no missing library:
// its procedure gets kProcNoMemory and the memory denied is counted (a missing library counts
// none), and once there is memory the same library loads and the call goes through. In a child
// process whose address space is capped at what it holds, over a copy of the test library under a
// name of its own, which nothing has loaded before.
TEST_F(ProcedureCall, ALibraryThatCannotBeLoadedForWantOfMemoryIsNoMissingOne) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
    char name[] = "/tmp/proclib_memory_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path folder = name;
    std::filesystem::copy_file(zkt::FindProcedureLibrary("testproc"), folder / "libtestproccopy.so");
    // Run in the child: 0 when every call ended as it should, what each did on the error stream.
    auto calls = [&folder]() -> int {
        setenv(zkt::kProcPathVariable, folder.c_str(), 1);
        Axpb v;
        QXProc_TAXPBCOPY copy(false, 0);
        v.Declare(copy);
        QX_REALVARIABLE x, y;
        QXProc_TNOLIB nolib(false, 0);
        Store(nolib, [&](auto& d) {
            d.Argument(x);
            d.Argument(y);
        });
        double r[2] = {kUnset, kUnset};
        int32_t count = 0;
        const uint64_t denied = zkt::alloc_stats().denied;
        const int32_t missing = nolib.Residuals(r, count);
        const uint64_t deniedMissing = zkt::alloc_stats().denied - denied;
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) return 10;
        std::fclose(statm);
        const rlimit capped{static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)), limit.rlim_max};
        count = 0;
        if (setrlimit(RLIMIT_AS, &capped) != 0) return 11;
        const int32_t starved = copy.Residuals(r, count);
        setrlimit(RLIMIT_AS, &limit);
        const uint64_t deniedStarved = zkt::alloc_stats().denied - denied - deniedMissing;
        count = 0;
        const int32_t loaded = copy.Residuals(r, count);
        std::fprintf(stderr, "missing %d (denied %d), starved %d (denied %d), loaded %d, r %g\n", missing,
                     static_cast<int>(deniedMissing), starved, static_cast<int>(deniedStarved), loaded, r[0]);
        return missing == zkt::kProcNoLibrary && deniedMissing == 0 && starved == zkt::kProcNoMemory &&
                       deniedStarved == 1 && loaded == 0 && r[0] == 3.0
                   ? 0
                   : 1;
    };
    EXPECT_EXIT(std::_Exit(calls()), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

TEST(ProcedureLoader, FindsLibrariesByNameOnAbsoluteFolders) {
    const std::string path = zkt::FindProcedureLibrary("testproc");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(zkt::FindProcedureLibrary("TestProc"), path);
    EXPECT_EQ(zkt::FindProcedureLibrary("TESTPROC"), path);
    EXPECT_EQ(zkt::FindProcedureLibrary("nosuchlibrary"), "");
    EXPECT_EQ(zkt::FindProcedureLibrary("../lib/testproc"), "");
    EXPECT_EQ(zkt::FindProcedureLibrary(""), "");

    const std::string folder = path.substr(0, path.rfind('/'));
    const char* old = std::getenv(zkt::kProcPathVariable);
    const std::string saved = old ? old : "";
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    setenv(zkt::kProcPathVariable, ".:lib:", 1);  // relative folders and the working folder: never searched
    EXPECT_EQ(zkt::FindProcedureLibrary("testproc"), "");
    setenv(zkt::kProcPathVariable, ("/nonexistent:" + folder).c_str(), 1);
    EXPECT_EQ(zkt::FindProcedureLibrary("TestProc"), path);
    EXPECT_EQ(chdir(cwd), 0);
    if (old)
        setenv(zkt::kProcPathVariable, saved.c_str(), 1);
    else
        unsetenv(zkt::kProcPathVariable);
}

// T and three mole fractions with the second fixed; Y_i = T z_i^2 and S = sum z_i.
struct Poly {
    QX_COMPONENTLISTNAME list;
    QX_REALVARIABLE t, z1, z2, z3, y1, y2, y3, s;
    Poly() {
        list.Reset(QX_StrSetValue("A\"B\"C\""));
        Set(t, 2.0);
        Set(z1, 0.2);
        Set(z2, 0.3);
        Set(z3, 0.5);
        Fix(z2);
    }
    void Declare(QXProc_TPOLY& w) {
        Store(w, [&](auto& d) {
            d.Argument(t);
            Vector(d, std::vector<QX_REALVARIABLE*>{&z1, &z2, &z3});
            Vector(d, std::vector<QX_REALVARIABLE*>{&y1, &y2, &y3});
            d.Argument(s);
        });
    }
};

// Forward differences: one probe per free input, columns exactly for T, z1 and z3, agreeing with
// the known derivatives; a second Jacobian with unchanged inputs hands out the same block.
TEST_F(ProcedureCall, ForwardDifferencesWriteTheFreeColumns) {
    Poly v;
    QXProc_TPOLY w(false, 100, &v.list);
    v.Declare(w);
    std::vector<double> j(17, kUnset);
    int32_t count = 0;
    EXPECT_EQ(w.Jacobian(j.data(), count), 0);
    EXPECT_EQ(count, 16);  // 4 rows of 1 + 3 columns
    EXPECT_EQ(j[16], kUnset);
    EXPECT_EQ(lib.calls("tp_poly"), 1 + 3);
    const double t = 2.0, z[3] = {0.2, 0.3, 0.5};
    const double expected[4][4] = {
        {1.0, -z[0] * z[0], -2 * t * z[0], 0.0},
        {1.0, -z[1] * z[1], 0.0, 0.0},
        {1.0, -z[2] * z[2], 0.0, -2 * t * z[2]},
        {1.0, 0.0, -1.0, -1.0},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(j[static_cast<size_t>(row * 4 + col)], expected[row][col], 1e-5) << row << "," << col;
    EXPECT_EQ(QX_ProcedureType::Real(v.z1), 0.2);  // the probes leave the inputs as they were

    std::vector<double> again(16);
    count = 0;
    EXPECT_EQ(w.Jacobian(again.data(), count), 0);
    EXPECT_EQ(lib.calls("tp_poly"), 4);
    EXPECT_EQ(again, std::vector<double>(j.begin(), j.begin() + 16));
    double r[4];
    count = 0;
    w.Residuals(r, count);  // the restored results answer without a call
    EXPECT_EQ(lib.calls("tp_poly"), 4);
    EXPECT_NEAR(r[3], 1.0 - (0.2 + 0.3 + 0.5), 1e-12);

    // The free inputs were fixed when the arguments were stored: a variable fixed later keeps its
    // column, so the block still matches the pattern.
    Fix(v.t);
    Set(v.z3, 0.6);
    count = 0;
    EXPECT_EQ(w.Jacobian(j.data(), count), 0);
    EXPECT_EQ(count, 16);
}

// The step of each probe: 1e-6, relative above 1, turned round at a bound, the farther bound when
// both are closer (a tie going up), 0 with no call when the bounds pin the value. Each entry is the
// difference quotient of y = z^2 for exactly the step the rule gives.
TEST_F(ProcedureCall, ForwardDifferenceSteps) {
    struct Case {
        double x, lower, upper;
        double perturbed, step;
    };
    const double e = std::ldexp(1.0, -30);
    const double far = 1e30;
    const std::vector<Case> cases = {
        {0.5, -far, far, 0.5 + 1e-6, 1e-6},
        {-4.0, -far, far, -4.0 + 4.0 * 1e-6, 4.0 * 1e-6},
        {0.5, -10.0, 0.5, 0.5 + -1e-6, -1e-6},
        {0.5, 0.5 - 1e-7, 0.5 + 2e-7, 0.5 + 2e-7, (0.5 + 2e-7) - 0.5},  // the upper bound is farther
        {0.5, 0.5 - 2e-7, 0.5 + 1e-7, 0.5 - 2e-7, (0.5 - 2e-7) - 0.5},  // the lower bound is farther
        {0.5, 0.5 - e, 0.5 + e, 0.5 + e, e},                            // a tie goes to the upper bound
        {0.5, 0.5, 0.5, 0.5, 0.0},                                      // no room: no probe
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << " in [" << k.lower << ", " << k.upper << "]");
        lib.reset();
        QX_COMPONENTLISTNAME list;
        QX_REALVARIABLE z, y, s;
        Set(z, k.x);
        z.SetUserAttribute(QX_Attr::LOWER, SUValue(k.lower));
        z.SetUserAttribute(QX_Attr::UPPER, SUValue(k.upper));
        QXProc_TPOLY w(false, 100, &list);
        Store(w, [&](auto& d) {
            d.Argument(1.0);
            Vector(d, std::vector<QX_REALVARIABLE*>{&z});
            Vector(d, std::vector<QX_REALVARIABLE*>{&y});
            d.Argument(s);
        });
        double j[4];
        int32_t count = 0;
        EXPECT_EQ(w.Jacobian(j, count), 0);
        const double h = k.step;
        EXPECT_EQ(j[1], h == 0.0 ? 0.0 : -((1.0 * k.perturbed * k.perturbed) - (1.0 * k.x * k.x)) / h);
        EXPECT_EQ(lib.calls("tp_poly"), h == 0.0 ? 1 : 2);
        EXPECT_EQ(QX_ProcedureType::Real(z), k.x);
    }
}

// A quotient beyond the largest value is clamped, with the sign of the true quotient: y = t z^2
// with t the largest double and z pinned just below 1 steps down by about 1e-9.
TEST_F(ProcedureCall, ForwardDifferencesClampAtTheLargestValue) {
    QX_COMPONENTLISTNAME list;
    QX_REALVARIABLE z, y, s;
    Set(z, 1.0);
    z.SetUserAttribute(QX_Attr::LOWER, SUValue(1.0 - 1e-9));
    z.SetUserAttribute(QX_Attr::UPPER, SUValue(1.0));
    QXProc_TPOLY w(false, 100, &list);
    Store(w, [&](auto& d) {
        d.Argument(DBL_MAX);
        Vector(d, std::vector<QX_REALVARIABLE*>{&z});
        Vector(d, std::vector<QX_REALVARIABLE*>{&y});
        d.Argument(s);
    });
    double j[4];
    int32_t count = 0;
    EXPECT_EQ(w.Jacobian(j, count), 0);
    EXPECT_EQ(j[1], -qx::proc::kDerivativeLimit);
    EXPECT_NEAR(j[3], -1.0, 1e-6);  // the sum's quotient stays as it is
}

// A free variable in an integer argument is probed through the variable, which the packing turns
// into the integer: z = 20.99999999 steps over 21, so the sum of the integers rises by 1. The real
// input next to it is probed in its slot. Both variables keep their values.
TEST_F(ProcedureCall, AVariablePackedAsAnIntegerIsProbedThroughTheVariable) {
    QX_INTEGERPARAMETER k;
    QX_REALVARIABLE z, x, y;
    k.SetUser(SUValue(int32_t{1}));
    Set(z, 20.99999999);
    Set(x, 0.5);
    QXProc_TTEXT w(false, 0);
    Store(w, [&](auto& d) {
        d.Argument("WATER");
        d.Argument(int32_t{4000});
        Vector(d, std::vector<QX_REALVARIABLE*>{});
        Vector(d, std::vector<QX_VarParam*>{&k, &z});
        d.Argument(x);
        d.Argument(y);
    });
    double j[4] = {kUnset, kUnset, kUnset, kUnset};
    int32_t count = 0;
    EXPECT_EQ(w.Jacobian(j, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(lib.calls("tp_text"), 1 + 2);
    EXPECT_DOUBLE_EQ(j[1], -1.0 / (20.99999999 * 1e-6));
    EXPECT_NEAR(j[2], -1.0, 1e-6);
    EXPECT_EQ(j[3], kUnset);
    EXPECT_EQ(QX_ProcedureType::Real(z), 20.99999999);
    EXPECT_EQ(QX_ProcedureType::Real(x), 0.5);
}

// The clipped input goes back into its variable after a real call (the integer constant before
// it does not shift the pairing), never during a probe and never after a failed call.
TEST_F(ProcedureCall, WriteBackOfInputs) {
    qxrec::Recorder trace;
    QX_REALVARIABLE x, y;
    Set(x, 12.0);
    QXProc_TCLIP w(false, 0);
    Store(w, [&](auto& d) {
        d.Argument(int32_t{10});
        d.Argument(x);
        d.Argument(y);
    });
    double r[2];
    int32_t count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_EQ(QX_ProcedureType::Real(x), 10.0);
    EXPECT_DOUBLE_EQ(r[0], 1.0 - 20.0);
    auto assigns = trace.Select(nullptr, {zkt::EventKind::Assign});
    ASSERT_EQ(assigns.size(), 1u);
    EXPECT_EQ(assigns[0].object, &x);
    EXPECT_EQ(assigns[0].b, qx::proc::kProbeValueCode);

    // x = 10 at its upper bound is probed at 10 - 1e-5, inside the procedure's range: the probe
    // changes the argument buffer only, and the probed value is not written back.
    x.SetUserAttribute(QX_Attr::UPPER, SUValue(10.0));
    const size_t mark = trace.Mark();
    count = 0;
    EXPECT_EQ(w.Jacobian(r, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(r[1], -2.0, 1e-6);
    for (auto& a : trace.Since(mark)) EXPECT_NE(a.kind, zkt::EventKind::Assign) << a.valueText;
    EXPECT_EQ(QX_ProcedureType::Real(x), 10.0);

    lib.fail("tp_clip", 0, 1, 1);
    Set(x, 15.0);
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), zkt::kProcFailed);
    EXPECT_EQ(QX_ProcedureType::Real(x), 15.0);
    Fix(x);  // a fixed variable is never changed
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_EQ(QX_ProcedureType::Real(x), 15.0);
}

// A procedure with a component list is called between its list's BeginPropertiesCall and
// EndPropertiesCall, and a skipped request opens nothing.
TEST_F(ProcedureCall, CallsAreBracketedWithTheComponentList) {
    qxrec::Recorder trace;
    Poly v;
    QXProc_TPOLY w(false, 100, &v.list);
    v.Declare(w);
    double r[4];
    for (int i = 0; i < 2; ++i) {
        int32_t count = 0;
        w.Residuals(r, count);
    }
    std::vector<std::string> kinds;
    for (auto& e : trace.Records())
        if (e.kind == zkt::EventKind::PropertiesBegin || e.kind == zkt::EventKind::ProcEntry ||
            e.kind == zkt::EventKind::PropertiesEnd || e.kind == zkt::EventKind::ProcCheck)
            kinds.push_back(zkt::EventKindName(e.kind));
    EXPECT_EQ(kinds, (std::vector<std::string>{"proc-begin", "proc-entry", "proc-end", "proc-check"}));
    EXPECT_EQ(trace.Select(nullptr, {zkt::EventKind::PropertiesBegin})[0].object, &v.list);
}

// Texts, integers and reals reach the entry as packed; on the C base through the address table.
template <class W>
void TextsReachTheEntry(const char* entry, proctest::TestLibrary& lib) {
    SCOPED_TRACE(entry);
    QX_STRINGPARAMETER n1, n2;
    QX_INTEGERPARAMETER k1, k2, k3;
    QX_REALVARIABLE x, y;
    n1.SetUser(SUValue("ABC", SU_TEXT));
    n2.SetUser(SUValue("DE F", SU_TEXT));
    k1.SetUser(SUValue(int32_t{1}));
    k2.SetUser(SUValue(int32_t{20}));
    k3.SetUser(SUValue(int32_t{300}));
    Set(x, 0.5);
    W w(false, 0);
    Store(w, [&](auto& d) {
        d.Argument("WATER");
        d.Argument(int32_t{4000});
        Vector(d, std::vector<QX_STRINGPARAMETER*>{&n1, &n2});
        Vector(d, std::vector<QX_INTEGERPARAMETER*>{&k1, &k2, &k3});
        d.Argument(x);
        d.Argument(y);
    });
    double r[1];
    int32_t count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    const double blanksCount = std::string(entry) == "tp_text" ? 0.0 : 1.0;  // C texts keep their blank
    EXPECT_DOUBLE_EQ(r[0], 1.0 - (5 + 4000 + 3 + 3 + blanksCount + 321 + 0.5));
    EXPECT_EQ(lib.calls(entry), 1);
    n2.SetUser(SUValue("DE", SU_TEXT));  // a changed text is a changed input
    count = 0;
    w.Residuals(r, count);
    EXPECT_EQ(lib.calls(entry), 2);
}

TEST_F(ProcedureCall, TextsReachTheEntry) {
    TextsReachTheEntry<QXProc_TTEXT>("tp_text", lib);
    TextsReachTheEntry<QXProc_TTEXTC>("tp_textc", lib);
}

// An array element without a variable is passed as a constant: it keeps its place among the
// input elements and in the packed array, on both bases and for every type, but it takes no
// derivative column and nothing is ever written back into it or in its place.
TEST_F(ProcedureCall, ConstantElementsOfArrays) {
    // Texts and integers: "VLE" in the middle of the text vector, 20 in the integer vector.
    for (bool cBase : {false, true}) {
        SCOPED_TRACE(cBase ? "C" : "Fortran");
        QX_STRINGPARAMETER n1;
        QX_INTEGERPARAMETER k1, k3;
        QX_REALVARIABLE x, y;
        n1.SetUser(SUValue("ABC", SU_TEXT));
        k1.SetUser(SUValue(int32_t{1}));
        k3.SetUser(SUValue(int32_t{300}));
        Set(x, 0.5);
        auto declare = [&](auto& d) {
            d.Argument("WATER");
            d.Argument(int32_t{4000});
            d.Argument();
            d.SetDimensionSize(2);
            d.Element(n1);
            d.Element("VLE");
            d.Argument();
            d.SetDimensionSize(3);
            d.Element(k1);
            d.Element(int32_t{20});
            d.Element(k3);
            d.Argument(x);
            d.Argument(y);
        };
        double r[1];
        int32_t count = 0;
        if (cBase) {
            QXProc_TTEXTC w(false, 0);
            Store(w, declare);
            EXPECT_EQ(w.Residuals(r, count), 0);
            EXPECT_EQ(w.InputElements(), 8);
            EXPECT_EQ(w.InputVariableElements(), 4);
        } else {
            QXProc_TTEXT w(false, 0);
            Store(w, declare);
            EXPECT_EQ(w.Residuals(r, count), 0);
        }
        EXPECT_DOUBLE_EQ(r[0], 1.0 - (5 + 4000 + 3 + 3 + 321 + 0.5));
    }

    // Forward differences: a constant z2 gives the columns and values of a fixed z2, and the
    // stored derivatives keep their place per input element.
    Poly v;
    QXProc_TPOLY w(false, 100, &v.list);
    Store(w, [&](auto& d) {
        d.Argument(v.t);
        d.Argument();
        d.SetDimensionSize(3);
        d.Element(v.z1);
        d.Element(0.3);
        d.Element(v.z3);
        Vector(d, std::vector<QX_REALVARIABLE*>{&v.y1, &v.y2, &v.y3});
        d.Argument(v.s);
    });
    EXPECT_EQ(w.ConstantElements(), 1);
    EXPECT_EQ(w.FreeInputElements(), 3);
    std::vector<double> j(16, kUnset);
    int32_t count = 0;
    EXPECT_EQ(w.Jacobian(j.data(), count), 0);
    EXPECT_EQ(count, 16);
    const double t = 2.0, z[3] = {0.2, 0.3, 0.5};
    const double expected[4][4] = {
        {1.0, -z[0] * z[0], -2 * t * z[0], 0.0},
        {1.0, -z[1] * z[1], 0.0, 0.0},
        {1.0, -z[2] * z[2], 0.0, -2 * t * z[2]},
        {1.0, 0.0, -1.0, -1.0},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(j[static_cast<size_t>(row * 4 + col)], expected[row][col], 1e-5) << row << "," << col;
    ASSERT_NE(w.DerivativeStore(), nullptr);
    EXPECT_NEAR(w.DerivativeStore()[2 * 4 + 3], -2 * t * z[2], 1e-5);  // row y3, input element z3
    EXPECT_EQ(w.DerivativeStore()[1 * 4 + 2], 0.0);                    // row y2, the constant

    // Write-back: the clipped variables return to their own variables, the clipped constant to
    // none, and the constant is packed afresh for the next call.
    QX_REALVARIABLE x1, x3, sum;
    Set(x1, 12.0);
    Set(x3, -2.0);
    QXProc_TCLIPV clip(false, 0);
    Store(clip, [&](auto& d) {
        d.Argument(int32_t{10});
        d.Argument();
        d.SetDimensionSize(3);
        d.Element(x1);
        d.Element(15.0);
        d.Element(x3);
        d.Argument(sum);
    });
    double r[1];
    for (int call = 1; call <= 2; ++call) {
        count = 0;
        EXPECT_EQ(clip.Residuals(r, count), 0);
        EXPECT_DOUBLE_EQ(r[0], 1.0 - 20.0);
        EXPECT_EQ(QX_ProcedureType::Real(x1), 10.0);
        EXPECT_EQ(QX_ProcedureType::Real(x3), 0.0);
        EXPECT_EQ(lib.calls("tp_clipv"), call);
    }
    // A copy has the constants of its own.
    QXProc_TCLIPV copy(clip);
    Set(x1, 12.0);
    count = 0;
    EXPECT_EQ(copy.Residuals(r, count), 0);
    EXPECT_DOUBLE_EQ(r[0], 1.0 - 20.0);
    EXPECT_EQ(copy.ConstantElements(), 1);
}

// A copy owns its own blocks: both objects work on and free only their own.
TEST_F(ProcedureCall, ACopyOwnsItsBlocks) {
    const auto before = zkt::alloc_stats().live;
    {
        Poly v;
        QXProc_TPOLY w(false, 100, &v.list);
        v.Declare(w);
        std::vector<double> j(16);
        int32_t count = 0;
        w.Jacobian(j.data(), count);
        QXProc_TPOLY copy(w);
        QXProc_TPOLY assigned(false, 100, nullptr);
        assigned = w;
        EXPECT_NE(copy.ArgumentBuffer(), w.ArgumentBuffer());
        EXPECT_EQ(copy.ComponentListName(), &v.list);
        Set(v.t, 3.0);
        for (QXProc_TPOLY* p : {&w, &copy, &assigned}) {
            std::vector<double> k(16);
            count = 0;
            EXPECT_EQ(p->Jacobian(k.data(), count), 0);
            EXPECT_NEAR(k[1], -0.2 * 0.2, 1e-6);
            EXPECT_NEAR(k[2], -2 * 3.0 * 0.2, 1e-5);
        }
    }
    EXPECT_EQ(zkt::alloc_stats().live, before);
}

}  // namespace
