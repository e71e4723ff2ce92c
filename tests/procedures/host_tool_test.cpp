// The host tool's procedures and the predictive-control procedure: every class's argument table,
// names, hooks, buffer layout, labels and call identifiers, and each family evaluated end to end
// through the stand-in procedure libraries that the host loads by name.
#include <dlfcn.h>

#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <numeric>

#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Store;
using proctest::Vector;

constexpr double kUnset = -12345.0;  // what the tests put where a wrapper must not write
constexpr double kPi = std::numbers::pi;

// The interface version of a class, from the template instance it derives from.
template <class P, int I, int O, int D, class B, int V>
constexpr int VersionOf(const QX_ProcedureTemplate<P, I, O, D, B, V>*) {
    return V;
}

void Set(QX_VarParam& v, double value) { QX_ProcedureType::SetCurrentValue(v, value); }
double Value(const QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void SetText(QX_STRINGPARAMETER& p, const char* text) { p.SetUser(SUValue(text, SU_TEXT)); }
void SetInteger(QX_INTEGERPARAMETER& p, int32_t value) { p.SetUser(SUValue(value)); }

// An owner that shows the equation objects the host keeps.
class Holder : public proctest::Owner {
public:
    const std::vector<QX_EquationType*>& Held() const { return m_equationObjects; }
};

// Variables for every argument of a class in table order (real variables for real arguments,
// integer and text parameters for the others), every array with `size` elements per dimension.
template <class W>
struct Arguments {
    explicit Arguments(int32_t perDimension) : size(perDimension) {
        for (const qx::proc::Arg& a : W::kArgs) {
            std::vector<QX_VarParam*> elements;
            const int32_t n = static_cast<int32_t>(std::pow(perDimension, a.dims));
            for (int32_t e = 0; e < n; ++e) {
                if (a.type == qx::proc::REAL)
                    elements.push_back(&reals.emplace_back());
                else if (a.type == qx::proc::INTEGER)
                    elements.push_back(&integers.emplace_back());
                else
                    elements.push_back(&texts.emplace_back());
            }
            perArgument.push_back(std::move(elements));
        }
    }
    void Declare(W& w) {
        for (size_t i = 0; i < perArgument.size(); ++i) {
            if (W::kArgs[i].dims == 0) {
                w.Argument(*perArgument[i][0]);
                continue;
            }
            w.Argument();
            for (int d = 0; d < W::kArgs[i].dims; ++d) w.SetDimensionSize(size);
            for (QX_VarParam* e : perArgument[i]) w.Element(*e);
        }
    }

    int32_t size;
    std::deque<QX_REALVARIABLE> reals;
    std::deque<QX_INTEGERPARAMETER> integers;
    std::deque<QX_STRINGPARAMETER> texts;
    std::vector<std::vector<QX_VarParam*>> perArgument;
};

// What a class states: counts, argument table, version, base, mode, hooks and names.
template <class W>
std::string Describe() {
    std::string s = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    W w(false, W::kMode);
    std::vector<std::string> hooks;
    if (W::ReturnsDerivatives()) hooks.push_back("derivatives");
    if (w.PresetOutputs()) hooks.push_back("preset");
    if (W::AlwaysCall()) hooks.push_back("always");
    if (W::PostsetInputs()) hooks.push_back("postset");
    if (W::kHooks & qx::proc::kHookPre) hooks.push_back("pre");
    if (W::kHooks & qx::proc::kHookPost) hooks.push_back("post");
    std::string joined = hooks.empty() ? "none" : hooks[0];
    for (size_t i = 1; i < hooks.size(); ++i) joined += "+" + hooks[i];
    return s + " v" + std::to_string(VersionOf(&w)) + (W::FortranConvention() ? " F" : " C") + " mode " +
           std::to_string(w.Mode()) + " hooks " + joined + " entry " + w.ProcedureName() + "@" + w.DLLName();
}

// A call of the class with every argument a variable and arrays of 2 elements, counted as
// SetUpEquations counts it and made as JacPattern makes it: its units, where the outputs start, its
// nonzeros and its equations' labels; every equation carries the call's identifier, statement and
// tear flag.
template <class W>
std::string Layout(int32_t callId, const char* statement, int32_t tear) {
    Arguments<W> args(2);
    Holder owner;
    W counting(true, W::kMode);
    args.Declare(counting);
    int32_t equations = 0;
    const int32_t nz = counting.NZAndEqnContribution(&owner, 3, equations);

    auto* w = new W(false, W::kMode);
    Store(*w, [&](W& d) { args.Declare(d); });
    int32_t pb[64], qb[64];
    int32_t *p = pb, *q = qb, counter = 0;
    w->CreateEquationsAndSetGroup(3, callId, p, q, counter, &owner, statement, tear);
    EXPECT_EQ(counter, equations);
    EXPECT_EQ(p - pb, nz);
    std::string labels;
    for (QX_EquationType* e : owner.Held()) {
        auto* eq = dynamic_cast<QX_ProcedureEquationType*>(e);
        if (eq == nullptr) continue;
        labels += eq->Label();
        EXPECT_EQ(eq->CallId(), callId);
        EXPECT_EQ(eq->Name(), statement + eq->Label());
        EXPECT_EQ(eq->Torn(), tear != 0);
    }
    const std::string s = "units " + std::to_string(w->ArgumentUnits()) + " out@" +
                          std::to_string(w->FirstOutputUnit()) + " nz " + std::to_string(nz) + " labels " + labels;
    w->Release();
    return s;
}

struct ClassCase {
    const char* description;
    const char* layout;
    int32_t callId;  // a call site's identifier where this library has one
    const char* statement;
    int32_t tear;
};

template <class... W>
void CheckClasses(const std::vector<ClassCase>& table) {
    ASSERT_EQ(table.size(), sizeof...(W));
    size_t i = 0;
    auto check = [&](auto* tag) {
        using C = std::remove_pointer_t<decltype(tag)>;
        const ClassCase& k = table[i++];
        SCOPED_TRACE(k.description);
        EXPECT_EQ(Describe<C>(), k.description);
        EXPECT_EQ(Layout<C>(k.callId, k.statement, k.tear), k.layout);
    };
    (check(static_cast<W*>(nullptr)), ...);
}

TEST(HostToolProcedures, ArgumentTablesNamesLayoutsAndLabels) {
    // Texts take 5 units on the F base; on the C base each text array of 2 takes 2 units of
    // addresses before its 10 units of fields.
    CheckClasses<QXProc_PPOW, QXProc_PSOLMODE, QXProc_PSPRMOD, QXProc_PINT, QXProc_PGAUSS, QXProc_PCOPY1, QXProc_PCOPYZ,
                 QXProc_PLIMIT, QXProc_PDBAND, QXProc_PAWCONESIMPSON, QXProc_PAWTORUSSIMPSON, QXProc_PVHORIZCONE,
                 QXProc_PVOLHORIZTORVL, QXProc_PMANW, QXProc_PPHASEFAC, QXProc_PLMTD, QXProc_PPRBS, QXProc_PCTLX>({
        {"3/1 types 4444 dims 0000 var 000 v4 F mode 0 hooks derivatives entry ZKT13_spPow@Flowlib",
         "units 4 out@3 nz 4 labels [1]", 111493448, "QX_Eqn9", 0},
        {"0/1 types 4 dims 0 var  v2 F mode 0 hooks none entry VI55ZE_spsolmod@flowlib",
         "units 1 out@0 nz 1 labels [1]", 115636120, "QX_Eqn1", 0},
        {"0/1 types 4 dims 0 var  v2 F mode 0 hooks none entry VI55ZE_sprmod@flowlib", "units 1 out@0 nz 1 labels [1]",
         1, "QX_Eqn1", 0},
        {"1/1 types 44 dims 00 var 1 v2 F mode 0 hooks none entry VI55ZE_spint@flowlib",
         "units 2 out@1 nz 2 labels [1]", 115654808, "QX_Eqn9", 0},
        {"1/1 types 44 dims 00 var 0 v2 F mode 0 hooks none entry VI55ZE_spgauss@flowlib",
         "units 2 out@1 nz 2 labels [1]", 115654168, "QX_Eqn1", 0},
        {"1/1 types 44 dims 00 var 0 v1 F mode 0 hooks none entry VI55ZE_spcopy1@flowlib",
         "units 2 out@1 nz 2 labels [1]", 116813000, "QX_Eqn160", 1},
        {"1/1 types 44 dims 11 var 1 v1 F mode 0 hooks none entry VI55ZE_spcopyz@flowlib",
         "units 4 out@2 nz 6 labels [1_1][1_2]", 116863944, "QX_Eqn80", 1},
        {"3/1 types 4444 dims 0000 var 100 v1 F mode 0 hooks derivatives+preset entry VI55ZE_splim@flowlib",
         "units 4 out@3 nz 4 labels [1]", 2, "QX_Eqn2", 0},
        {"5/1 types 444444 dims 000000 var 11111 v2 F mode 0 hooks pre entry VI55ZE_spdband@flowlib",
         "units 6 out@5 nz 6 labels [1]", 3, "QX_Eqn3", 0},
        {"6/1 types 4444424 dims 0000000 var 111111 v4 F mode 0 hooks always entry ZKT13_spAWCSimpson@flowlib",
         "units 7 out@6 nz 6 labels [1]", 4, "QX_Eqn4", 0},
        {"9/1 types 4444444424 dims 0000000000 var 111111111 v4 F mode 0 hooks always entry "
         "ZKT13_spAWTSimpson@flowlib",
         "units 10 out@9 nz 9 labels [1]", 5, "QX_Eqn5", 0},
        {"5/1 types 444444 dims 000000 var 11111 v4 F mode 0 hooks none entry ZKT13_SPVHORIZCONE@flowlib",
         "units 6 out@5 nz 6 labels [1]", 6, "QX_Eqn6", 0},
        {"7/1 types 44444424 dims 00000000 var 1111111 v4 F mode 0 hooks none entry ZKT13_SPVVHORIZTOR@flowlib",
         "units 8 out@7 nz 7 labels [1]", 7, "QX_Eqn7", 0},
        {"12/3 types 554444444445444 dims 000000000000000 var 111111111110 v2 F mode 0 hooks pre entry "
         "VI55ZE_spmanw@flowlib",
         "units 27 out@24 nz 30 labels [1][2][3]", 8, "QX_Eqn8", 0},
        {"2/1 types 444 dims 000 var 11 v1 F mode 20 hooks derivatives entry VI55ZE_spphasef@Flowlib",
         "units 3 out@2 nz 3 labels [1]", 113466400, "Equilibrium3", 0},
        {"5/1 types 444454 dims 000000 var 00000 v1 F mode 0 hooks derivatives entry VI55ZE_splmtd@flowlib",
         "units 10 out@9 nz 5 labels [1]", 9, "QX_Eqn9", 0},
        {"6/1 types 5444444 dims 0000000 var 111110 v2 F mode 0 hooks preset+pre entry VI55ZE_spprbs@flowlib",
         "units 11 out@10 nz 6 labels [1]", 10, "QX_Eqn10", 0},
        {"12/1 types 5555555444244 dims 0111111111001 var 111111111110 v2 C mode 0 hooks preset+pre+post entry "
         "spctlx@CTLXif",
         "units 87 out@85 nz 16 labels [1_1][1_2]", 11, "QX_Eqn11", 0},
    });
}

// ---- end to end, through the stand-in libraries ----

class HostToolCall : public ::testing::Test {
protected:
    // Entry calls and the call types the host judged, for one entry.
    int32_t Calls(const char* entry) const {
        int32_t n = 0;
        for (const auto& r : trace.Select(nullptr, {zkt::EventKind::ProcEntry})) n += r.name == entry;
        return n;
    }
    std::vector<int32_t> CheckedTypes(const char* entry) const {
        std::vector<int32_t> types;
        for (const auto& r : trace.Select(nullptr, {zkt::EventKind::ProcCheck}))
            if (r.name == entry) types.push_back(r.n1);
        return types;
    }
    qxrec::Recorder trace;
};

struct Answer {
    int32_t status;
    std::vector<double> values;
};

template <class W>
Answer Residuals(W& w) {
    Answer a{0, std::vector<double>(static_cast<size_t>(w.HostOutputs()), kUnset)};
    int32_t count = 0;
    a.status = w.Residuals(a.values.data(), count);
    return a;
}

template <class W>
Answer Jacobian(W& w) {
    Answer a{0, std::vector<double>(static_cast<size_t>(w.HostOutputs() * (w.FreeInputElements() + 1)), kUnset)};
    int32_t count = 0;
    a.status = w.Jacobian(a.values.data(), count);
    return a;
}

// The procedure's result for output element k: the output's value minus its residual.
template <class W>
double Result(W& w, const QX_VarParam& output, size_t k = 0) {
    const Answer a = Residuals(w);
    EXPECT_EQ(a.status, 0);
    return Value(output) - a.values[k];
}

// The derivative of the result by an input, by central differences through the procedure.
template <class W>
double Slope(W& w, QX_VarParam& input, const QX_VarParam& output, double step = 1e-6) {
    const double x = Value(input);
    Set(input, x + step);
    const double up = Result(w, output);
    Set(input, x - step);
    const double down = Result(w, output);
    Set(input, x);
    return (up - down) / (2.0 * step);
}

// Power term, solution mode, second mode, integer part and noise.
TEST_F(HostToolCall, PowerModeIntegerPartAndNoise) {
    {
        // Derivatives come from the procedure with every call; the tolerance is a parameter (no column).
        QX_REALVARIABLE base, exponent, power;
        QX_REALPARAMETER eps;
        Set(base, 2.0), Set(exponent, 1.5), Set(eps, 1e-8), Set(power, 3.0);
        QXProc_PPOW w(false, 0);
        Store(w, [&](auto& d) { d.Argument(base), d.Argument(exponent), d.Argument(eps), d.Argument(power); });
        const double y = std::pow(2.0, 1.5);
        EXPECT_DOUBLE_EQ(Residuals(w).values[0], 3.0 - y);
        const Answer j = Jacobian(w);
        EXPECT_EQ(j.status, 0);
        ASSERT_EQ(j.values.size(), 3u);
        EXPECT_DOUBLE_EQ(j.values[1], -1.5 * std::pow(2.0, 0.5));
        EXPECT_DOUBLE_EQ(j.values[2], -y * std::log(2.0));
        EXPECT_EQ(Calls("ZKT13_spPow"), 1);
        EXPECT_EQ(CheckedTypes("ZKT13_spPow"), std::vector<int32_t>{4});

        Set(base, -1.0);  // no power of a base below 0 without a tolerance above 0
        Set(eps, 0.0);
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
    }
    {
        // Below the tolerance the power goes on along its tangent: value and derivatives agree with
        // differences taken through the procedure, on both sides of the tolerance.
        QX_REALVARIABLE base, exponent, eps, power;
        Set(exponent, 0.7), Set(eps, 0.01);
        QXProc_PPOW w(false, 0);
        Store(w, [&](auto& d) { d.Argument(base), d.Argument(exponent), d.Argument(eps), d.Argument(power); });
        for (double b : {0.004, -0.02, 0.05}) {
            SCOPED_TRACE(b);
            Set(base, b);
            const double y = Result(w, power);
            EXPECT_NEAR(y, b < 0.01 ? std::pow(0.01, 0.7) + 0.7 * std::pow(0.01, -0.3) * (b - 0.01) : std::pow(b, 0.7),
                        1e-15);
            const Answer j = Jacobian(w);
            ASSERT_EQ(j.values.size(), 4u);
            EXPECT_NEAR(-j.values[1], Slope(w, base, power, 1e-7), 1e-6);
            EXPECT_NEAR(-j.values[2], Slope(w, exponent, power), 1e-8);
            EXPECT_NEAR(-j.values[3], Slope(w, eps, power, 1e-7), 1e-6);
        }
    }
    {
        // No inputs: every request calls. The stand-in host is steady (1) unless switched to dynamic (2).
        const std::string path = zkt::FindProcedureLibrary("flowlib");
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr);
        auto setMode = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(lib, "flowlib_set_solution_mode"));
        ASSERT_NE(setMode, nullptr);
        QX_REALVARIABLE solmode, second;
        Set(solmode, 1.0);
        QXProc_PSOLMODE w(false, 0);
        Store(w, [&](auto& d) { d.Argument(solmode); });
        EXPECT_EQ(Residuals(w).values[0], 0.0);
        EXPECT_EQ(setMode(2), 2);
        EXPECT_EQ(Residuals(w).values[0], 1.0 - 2.0);
        EXPECT_EQ(setMode(7), 2);  // not a mode: unchanged
        EXPECT_EQ(setMode(1), 1);
        EXPECT_EQ(Calls("VI55ZE_spsolmod"), 2);
        const Answer j = Jacobian(w);
        EXPECT_EQ(j.values, std::vector<double>{1.0});
        dlclose(lib);

        QXProc_PSPRMOD m(false, 0);
        Store(m, [&](auto& d) { d.Argument(second); });
        Set(second, 4.0);
        EXPECT_EQ(Residuals(m).values[0], 4.0);
    }
    {
        // Whole intervals elapsed: the largest whole number not above the value.
        QX_REALVARIABLE intervals, whole;
        QXProc_PINT w(false, 0);
        Store(w, [&](auto& d) { d.Argument(intervals), d.Argument(whole); });
        for (double x : {3.7, 3.0, 0.2, -0.5, -2.0}) {
            Set(intervals, x);
            EXPECT_EQ(Result(w, whole), std::floor(x)) << x;
        }
        const int32_t calls = Calls("VI55ZE_spint");
        Set(whole, 9.0);  // the output alone changed: no call
        EXPECT_EQ(Residuals(w).values[0], 9.0 - (-2.0));
        EXPECT_EQ(Calls("VI55ZE_spint"), calls);
    }
    {
        // The time is a constant read when the arguments are declared; the same time gives the same
        // noise, and a repeated request with it makes no call.
        QX_Variable::SetTime(12.5);
        QX_REALVARIABLE noise;
        QXProc_PGAUSS w(false, 0);
        Store(w, [&](auto& d) { d.Argument(QX_Variable::Time()), d.Argument(noise); });
        QX_Variable::SetTime(0.0);
        const double first = Result(w, noise);
        EXPECT_EQ(Result(w, noise), first);
        EXPECT_EQ(Calls("VI55ZE_spgauss"), 1);
        EXPECT_EQ(Jacobian(w).values, std::vector<double>{1.0});
        EXPECT_EQ(w.GetRealArg(0), 12.5);

        // Over many times: mean 0 and standard deviation 1.
        std::vector<double> samples;
        for (int i = 0; i < 4000; ++i) {
            QXProc_PGAUSS s(false, 0);
            Store(s, [&](auto& d) { d.Argument(0.25 * i), d.Argument(noise); });
            samples.push_back(Result(s, noise));
        }
        const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
        double variance = 0.0;
        for (double x : samples) variance += (x - mean) * (x - mean) / (samples.size() - 1);
        EXPECT_NEAR(mean, 0.0, 0.05);
        EXPECT_NEAR(std::sqrt(variance), 1.0, 0.05);
        EXPECT_EQ(samples[50], first);  // time 12.5 again
    }
}

// Copies (tear copies of a stream), the limit and the dead band.
TEST_F(HostToolCall, CopyLimitAndDeadBand) {
    {
        // A scalar copy holds when the output equals the input; a fixed input leaves the output alone
        // in the equation.
        Holder owner;
        QX_REALVARIABLE in, out;
        Set(in, 350.0), Set(out, 350.0);
        Fix(in);
        auto* w = new QXProc_PCOPY1(false, 0);
        Store(*w, [&](auto& d) { d.Argument(in), d.Argument(out); });
        EXPECT_EQ(Residuals(*w).values[0], 0.0);
        Set(out, 340.0);
        EXPECT_EQ(Residuals(*w).values[0], -10.0);
        EXPECT_EQ(Jacobian(*w).values, std::vector<double>{1.0});
        int32_t pb[4], qb[4];
        int32_t *p = pb, *q = qb, counter = 0;
        w->CreateEquationsAndSetGroup(144, 116813000, p, q, counter, &owner, "QX_Eqn160", 1);
        EXPECT_EQ(p - pb, 1);
        w->Release();
    }
    {
        // The composition copy over three components: three equations of four variables each.
        Holder owner;
        std::vector<QX_REALVARIABLE> x(3), y(3);
        std::vector<QX_REALVARIABLE*> xs, ys;
        const double z[3] = {0.2, 0.3, 0.5};
        for (int i = 0; i < 3; ++i) {
            Set(x[i], z[i]), Set(y[i], 0.1);
            xs.push_back(&x[i]), ys.push_back(&y[i]);
        }
        auto declare = [&](auto& d) { Vector(d, xs), Vector(d, ys); };
        QXProc_PCOPYZ counting(true, 0);
        declare(counting);
        int32_t n = 0;
        EXPECT_EQ(counting.NZAndEqnContribution(&owner, 144, n), 12);
        auto* w = new QXProc_PCOPYZ(false, 0);
        Store(*w, declare);
        const Answer r = Residuals(*w);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r.values[i], 0.1 - z[i]);
        const Answer j = Jacobian(*w);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(j.values[row * 4 + col], col == 0 ? 1.0 : col == row + 1 ? -1.0 : 0.0, 1e-9);
        w->Release();
    }
    {
        // The limit returns its derivatives: by x within the limits, by the limit that holds outside.
        QX_REALVARIABLE x, lower, upper, y;
        Set(lower, 0.0), Set(upper, 3.0), Set(y, 0.0);
        QXProc_PLIMIT w(false, 0);
        Store(w, [&](auto& d) { d.Argument(x), d.Argument(lower), d.Argument(upper), d.Argument(y); });
        struct Case {
            double x, result;
            std::vector<double> row;
        };
        for (const Case& k : {Case{1.5, 1.5, {1, -1, 0, 0}}, Case{5.0, 3.0, {1, 0, 0, -1}},
                              Case{-2.0, 0.0, {1, 0, -1, 0}}, Case{3.0, 3.0, {1, -1, 0, 0}}}) {
            SCOPED_TRACE(k.x);
            Set(x, k.x);
            EXPECT_EQ(Result(w, y), k.result);
            EXPECT_EQ(Jacobian(w).values, k.row);
        }
        Set(lower, 4.0);  // crossed limits
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
    }
    {
        // The dead band: nothing within the band, the excess beyond it times the gain; its pre-call
        // reaches the entry once.
        QX_REALVARIABLE x, centre, below, above, gain, y;
        Set(centre, 10.0), Set(below, 1.0), Set(above, 2.0), Set(gain, 0.5);
        QXProc_PDBAND w(false, 0);
        Store(w, [&](auto& d) {
            d.Argument(x), d.Argument(centre), d.Argument(below), d.Argument(above), d.Argument(gain), d.Argument(y);
        });
        for (auto [input, result] : std::vector<std::pair<double, double>>{
                 {10.0, 0.0}, {11.9, 0.0}, {12.0, 0.0}, {14.0, 1.0}, {9.0, 0.0}, {8.0, -0.5}}) {
            Set(x, input);
            EXPECT_DOUBLE_EQ(Result(w, y), result) << input;
        }
        const int32_t calls = Calls("VI55ZE_spdband");
        EXPECT_EQ(w.Precall(true), 0);
        EXPECT_EQ(w.Precall(true), 0);
        EXPECT_EQ(Calls("VI55ZE_spdband"), calls + 1);
        EXPECT_EQ(CheckedTypes("VI55ZE_spdband").back(), 1);
        Set(below, -1.0);
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
    }
}

// ---- vessel geometry, checked against the textbook solids and by integration in the test ----

// Area of the part of a circle of radius r below the line at height y above its centre.
double SegmentArea(double r, double y) {
    if (y <= -r) return 0.0;
    if (y >= r) return kPi * r * r;
    return r * r * std::acos(-y / r) + y * std::sqrt(r * r - y * y);
}

// Liquid volume of a solid of revolution lying along its axis: the integral over its length of the
// wetted part of each cross-section of radius r(x), by the midpoint rule.
double LyingSolidVolume(const std::function<double(double)>& radius, double length, double y) {
    const int n = 200000;
    double v = 0.0;
    for (int i = 0; i < n; ++i) v += SegmentArea(radius((i + 0.5) * length / n), y);
    return v * length / n;
}

// A torispherical head's radius at distance x from its tangent line (crown Rc, knuckle rk).
double TorisphericalRadius(double R, double Rc, double rk, double x) {
    const double c = std::sqrt((Rc - rk) * (Rc - rk) - (R - rk) * (R - rk));
    const double x1 = rk * c / (Rc - rk);
    if (x <= x1) return R - rk + std::sqrt(rk * rk - x * x);
    return std::sqrt(std::fmax(Rc * Rc - (x + c) * (x + c), 0.0));
}

template <class W>
void DeclareAll(W& w, std::vector<QX_REALVARIABLE>& reals, QX_INTEGERPARAMETER* intervals, QX_REALVARIABLE& out) {
    Store(w, [&](auto& d) {
        for (auto& v : reals) d.Argument(v);
        if (intervals) d.Argument(*intervals);
        d.Argument(out);
    });
}

void SetAll(std::vector<QX_REALVARIABLE>& reals, const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i) Set(reals[i], values[i]);
}

TEST_F(HostToolCall, VesselGeometry) {
    const double D = 2.0, R = 1.0, L = 5.0;
    QX_INTEGERPARAMETER intervals;
    SetInteger(intervals, 1000);
    QX_REALVARIABLE out;
    {
        // Conical heads of lengths 0.5 and 1: full, half full, empty, and a level in between against
        // the integral over the lying solid; a repeated request makes no second call.
        std::vector<QX_REALVARIABLE> v(5);
        QXProc_PVHORIZCONE w(false, 0);
        DeclareAll(w, v, nullptr, out);
        const double full = kPi * R * R * (L + (0.5 + 1.0) / 3.0);
        for (auto [h, volume] : std::vector<std::pair<double, double>>{{D, full}, {R, full / 2}, {0.0, 0.0}}) {
            SetAll(v, {D, L, 0.5, 1.0, h});
            EXPECT_NEAR(Result(w, out), volume, 1e-12) << h;
        }
        const double h = 0.6;
        SetAll(v, {D, L, 0.5, 1.0, h});
        const double cones = LyingSolidVolume([&](double x) { return R * x / 0.5; }, 0.5, h - R) +
                             LyingSolidVolume([&](double x) { return R * x / 1.0; }, 1.0, h - R);
        EXPECT_NEAR(Result(w, out), L * SegmentArea(R, h - R) + cones, 1e-8);
        const int32_t calls = Calls("ZKT13_SPVHORIZCONE");
        Residuals(w);
        EXPECT_EQ(Calls("ZKT13_SPVHORIZCONE"), calls);
        Set(v[4], D + 0.01);  // above the top
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
    }
    {
        // Wetted area with conical heads: full is the shell and the two cones' lateral areas, half
        // full is half of that; every request calls (AlwaysCall).
        std::vector<QX_REALVARIABLE> v(5);
        QXProc_PAWCONESIMPSON w(false, 0);
        DeclareAll(w, v, &intervals, out);
        const double full = 2 * kPi * R * L + kPi * R * std::hypot(R, 0.5) + kPi * R * std::hypot(R, 1.0);
        for (auto [h, area] : std::vector<std::pair<double, double>>{{D, full}, {R, full / 2}, {0.0, 0.0}}) {
            SetAll(v, {D, L, 0.5, 1.0, h});
            EXPECT_NEAR(Result(w, out), area, 1e-9) << h;
        }
        const int32_t calls = Calls("ZKT13_spAWCSimpson");
        Residuals(w);
        EXPECT_EQ(Calls("ZKT13_spAWCSimpson"), calls + 1);
        SetInteger(intervals, 7);  // Simpson's rule takes an even number of intervals
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
        SetInteger(intervals, 1000);
    }
    {
        // Torispherical heads: hemispheres (crown radius R) give the sphere; dished heads (crown D,
        // knuckle 0.1 D) agree with the integral over the lying solid. Straight flanges of 0.05.
        std::vector<QX_REALVARIABLE> v(6);
        QXProc_PVOLHORIZTORVL w(false, 0);
        DeclareAll(w, v, &intervals, out);
        const double shell = kPi * R * R * (L + 0.1);
        for (auto [h, volume] : std::vector<std::pair<double, double>>{
                 {D, shell + 4.0 / 3.0 * kPi * R * R * R}, {R, (shell + 4.0 / 3.0 * kPi * R * R * R) / 2}}) {
            SetAll(v, {D, L, R, 0.2, 0.05, h});
            EXPECT_NEAR(Result(w, out), volume, 1e-9) << h;
        }
        const double Rc = D, rk = 0.1 * D;
        const double depth = Rc - std::sqrt((Rc - rk) * (Rc - rk) - (R - rk) * (R - rk));
        for (double h : {D, 0.3, 1.4}) {
            SetAll(v, {D, L, Rc, rk, 0.05, h});
            const double head =
                LyingSolidVolume([&](double x) { return TorisphericalRadius(R, Rc, rk, x); }, depth, h - R);
            EXPECT_NEAR(Result(w, out), (L + 0.1) * SegmentArea(R, h - R) + 2 * head, 1e-6) << h;
        }
        SetAll(v, {D, L, 0.9, 0.2, 0.05, 1.0});  // a crown smaller than the shell
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
    }
    {
        // Wetted area with torispherical heads, a hemisphere (crown radius R) and a dished head
        // (crown D, knuckle 0.1 D: a spherical cap on a torus zone): full, the shell and both heads;
        // half full, half of that.
        std::vector<QX_REALVARIABLE> v(8);
        QXProc_PAWTORUSSIMPSON w(false, 0);
        DeclareAll(w, v, &intervals, out);
        const double Rc = D, rk = 0.1 * D;
        const double p1 = std::asin((R - rk) / (Rc - rk)), t1 = kPi / 2 - p1;
        const double dished =
            2 * kPi * Rc * Rc * (1 - std::cos(p1)) + 2 * kPi * rk * ((R - rk) * t1 + rk * std::sin(t1));
        const double full = 2 * kPi * R * (L + 0.1) + 2 * kPi * R * R + dished;
        for (auto [h, area] : std::vector<std::pair<double, double>>{{D, full}, {R, full / 2}, {0.0, 0.0}}) {
            SetAll(v, {D, L, R, 0.3, Rc, rk, 0.05, h});
            EXPECT_NEAR(Result(w, out), area, 1e-8) << h;
        }
        SetAll(v, {D, L, R, 1.2, Rc, rk, 0.05, R});  // a knuckle wider than the shell
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
    }
}

// The flow through a manually set valve: liquid, choked vapour and reverse flow; a pre-call reaches
// the entry once.
TEST_F(HostToolCall, ManualValve) {
    QX_STRINGPARAMETER characteristic, phase, tag;
    std::vector<QX_REALVARIABLE> v(9);
    QX_REALVARIABLE mass, molar, volume;
    SetText(tag, "HV-101");
    QXProc_PMANW w(false, 0);
    Store(w, [&](auto& d) {
        d.Argument(characteristic), d.Argument(phase);
        for (auto& x : v) d.Argument(x);
        d.Argument(tag.v());
        d.Argument(mass), d.Argument(molar), d.Argument(volume);
    });
    struct Case {
        const char* characteristic;
        const char* phase;
        std::vector<double> inputs;  // x, Kv, P1, P2, rho, MW, rangeability, leak, xT
        double q;                    // m3/h
    };
    const std::vector<Case> cases = {
        {"linear", "liquid", {0.5, 10, 5, 1, 1000, 18, 50, 0, 0.7}, 10.0 * 0.5 * 2.0},
        {"EQUAL", "LIQUID", {0.5, 10, 5, 1, 1000, 18, 50, 0, 0.7}, 10.0 * std::pow(50.0, -0.5) * 2.0},
        {"Quick", "Liquid", {0.25, 10, 1, 5, 1000, 18, 50, 0.01, 0.7}, -10.0 * (0.01 + 0.99 * 0.5) * 2.0},
        // vapour at 10 bar to 2 bar with xT 0.5: the drop is held at 5 bar, expansion factor 2/3
        {"LINEAR", "VAPOUR", {1.0, 100, 10, 2, 8, 29, 50, 0, 0.5}, 100.0 * std::sqrt(5.0 / 0.008) * (2.0 / 3.0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.characteristic << " " << k.phase << " " << k.q);
        SetText(characteristic, k.characteristic);
        SetText(phase, k.phase);
        SetAll(v, k.inputs);
        const Answer r = Residuals(w);
        ASSERT_EQ(r.status, 0);
        const double q = k.q / 3600.0;
        EXPECT_NEAR(Value(mass) - r.values[0], q * k.inputs[4], 1e-12);
        EXPECT_NEAR(Value(molar) - r.values[1], q * k.inputs[4] / k.inputs[5], 1e-12);
        EXPECT_NEAR(Value(volume) - r.values[2], q, 1e-12);
    }
    const int32_t calls = Calls("VI55ZE_spmanw");
    EXPECT_EQ(w.Precall(true), 0);
    EXPECT_EQ(w.Precall(true), 0);
    EXPECT_EQ(Calls("VI55ZE_spmanw"), calls + 1);
    SetText(characteristic, "BUTTERFLY");
    EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
}

// Phase factor, log-mean temperature difference and PRBS.
TEST_F(HostToolCall, PhaseFactorLmtdAndPrbs) {
    {
        // 1 exactly when the fraction or the factor is 0; derivatives from the procedure. A fixed
        // fraction leaves a row of two entries.
        QX_REALVARIABLE fraction, factor, zfactor;
        Set(zfactor, 1.0);
        QXProc_PPHASEFAC w(false, QXProc_PPHASEFAC::kMode);
        Store(w, [&](auto& d) { d.Argument(fraction), d.Argument(factor), d.Argument(zfactor); });
        struct Case {
            double fraction, factor, residual;
            std::vector<double> row;
        };
        for (const Case& k : {Case{0.3, 0.0, 0.0, {1, 0, -1}}, Case{0.0, 0.2, 0.0, {1, -1, 0}},
                              Case{0.4, 0.1, -0.1, {1, 0, -1}}, Case{0.0, 0.0, 0.0, {1, -0.5, -0.5}}}) {
            SCOPED_TRACE(testing::Message() << k.fraction << " " << k.factor);
            Set(fraction, k.fraction), Set(factor, k.factor);
            EXPECT_NEAR(Residuals(w).values[0], k.residual, 1e-15);
            EXPECT_EQ(Jacobian(w).values, k.row);
        }
        EXPECT_EQ(w.Mode(), 20);

        QX_REALVARIABLE fixedFraction;
        Set(fixedFraction, 0.3);
        Fix(fixedFraction);
        QXProc_PPHASEFAC f(false, 20);
        Store(f, [&](auto& d) { d.Argument(fixedFraction), d.Argument(factor), d.Argument(zfactor); });
        Set(factor, 0.0);
        EXPECT_EQ(Jacobian(f).values, (std::vector<double>{1.0, -1.0}));
    }
    {
        // Counter-current 150 -> 90 against 30 -> 80: end differences 70 and 60. Derivatives agree with
        // differences through the procedure, also where the two ends are nearly equal.
        QX_REALVARIABLE hotIn, hotOut, coldIn, coldOut, lmtd;
        QXProc_PLMTD w(false, 0);
        Store(w, [&](auto& d) {
            d.Argument(hotIn), d.Argument(hotOut), d.Argument(coldIn), d.Argument(coldOut);
            d.Argument("COUNTERCURRENT");
            d.Argument(lmtd);
        });
        Set(hotIn, 150.0), Set(hotOut, 90.0), Set(coldIn, 30.0), Set(coldOut, 80.0);
        EXPECT_NEAR(Result(w, lmtd), 10.0 / std::log(70.0 / 60.0), 1e-12);
        for (auto [first, second] : std::vector<std::pair<double, double>>{{70, 60}, {10.02, 10}, {10, 10}}) {
            SCOPED_TRACE(testing::Message() << first << " " << second);
            Set(coldOut, 80.0), Set(coldIn, 30.0), Set(hotIn, 80.0 + first), Set(hotOut, 30.0 + second);
            const Answer j = Jacobian(w);
            ASSERT_EQ(j.values.size(), 5u);
            QX_REALVARIABLE* inputs[4] = {&hotIn, &hotOut, &coldIn, &coldOut};
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(-j.values[i + 1], Slope(w, *inputs[i], lmtd, 1e-4), 1e-7) << i;
        }
        Set(hotOut, 20.0);  // below the cold inlet: a temperature cross
        EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);

        QXProc_PLMTD co(false, 0);
        Store(co, [&](auto& d) {
            d.Argument(150.0), d.Argument(90.0), d.Argument(30.0), d.Argument(80.0);
            d.Argument("cocurrent");
            d.Argument(lmtd);
        });
        EXPECT_NEAR(Result(co, lmtd), 110.0 / std::log(120.0 / 10.0), 1e-12);
        EXPECT_EQ(Jacobian(co).values, std::vector<double>{1.0});  // constants only
    }
    {
        // A maximal-length sequence: over one period of 127 intervals 64 high and 63 low, then it
        // repeats; before the start the output keeps its value. The pre-call is one entry call of type 1.
        QX_STRINGPARAMETER name;
        SetText(name, "FEED-PRBS");
        QX_REALVARIABLE t, interval, low, high, signal;
        Set(interval, 2.0), Set(low, 9.0), Set(high, 11.0), Set(signal, 10.0);
        QXProc_PPRBS w(false, 0);
        Store(w, [&](auto& d) {
            d.Argument(name), d.Argument(t), d.Argument(interval), d.Argument(low), d.Argument(high);
            d.Argument(100.0);
            d.Argument(signal);
        });
        Set(t, 50.0);
        EXPECT_EQ(Residuals(w).values[0], 0.0);
        std::vector<double> sequence;
        for (int k = 0; k < 2 * 127; ++k) {
            Set(t, 100.0 + 2.0 * k + 0.5);
            sequence.push_back(Result(w, signal));
        }
        EXPECT_EQ(std::count(sequence.begin(), sequence.begin() + 127, 11.0), 64);
        EXPECT_EQ(std::count(sequence.begin(), sequence.begin() + 127, 9.0), 63);
        EXPECT_TRUE(std::equal(sequence.begin(), sequence.begin() + 127, sequence.begin() + 127));
        for (int period = 1; period < 127; ++period)  // no shorter period
            EXPECT_FALSE(std::equal(sequence.begin(), sequence.begin() + 127, sequence.begin() + period)) << period;

        const size_t checks = CheckedTypes("VI55ZE_spprbs").size();
        EXPECT_EQ(w.Precall(true), 0);
        EXPECT_EQ(w.Postcall(true), 0);  // the host's default: no call
        EXPECT_EQ(CheckedTypes("VI55ZE_spprbs").size(), checks + 1);
        EXPECT_EQ(CheckedTypes("VI55ZE_spprbs").back(), 1);
    }
}

// The predictive-control procedure on the C-convention base: its text lists reach the entry through
// tables of the fields' addresses (8 bytes each here), which the host has the wrapper fill once the
// buffer exists.
TEST_F(HostToolCall, PredictiveControlOnTheCBase) {
    const std::vector<std::vector<const char*>> lists = {
        {"FV1", "FV2", "FV3"},     // manipulated variables
        {"TC1", "LC1", "PC1"},     // controlled variables
        {"LC1", "TC1", "PC1"},     // the CV each MV acts on
        {"kg/s", "kg/s", "kg/s"},  // further tag lists, passed by
        {"C", "m", "bar"},        {"FEED", "TEMP", "LEVEL"},
    };
    std::deque<QX_STRINGPARAMETER> texts;
    std::vector<std::vector<QX_STRINGPARAMETER*>> tags;
    for (const auto& list : lists) {
        tags.emplace_back();
        for (const char* t : list) {
            SetText(texts.emplace_back(), t);
            tags.back().push_back(&texts.back());
        }
    }
    QX_STRINGPARAMETER name;
    SetText(name, "APC-1");
    QX_INTEGERPARAMETER mode;
    SetInteger(mode, 1);
    std::vector<QX_REALVARIABLE> mv(3), cv(3), sp(3), target(3);
    auto pointers = [](std::vector<QX_REALVARIABLE>& v) {
        std::vector<QX_REALVARIABLE*> p;
        for (auto& x : v) p.push_back(&x);
        return p;
    };
    SetAll(mv, {10, 20, 30}), SetAll(cv, {50, 2, 5}), SetAll(sp, {55, 3, 5});
    QXProc_PCTLX w(false, 0);
    Store(w, [&](auto& d) {
        d.Argument(name);
        for (auto& list : tags) Vector(d, list);
        Vector(d, pointers(mv)), Vector(d, pointers(cv)), Vector(d, pointers(sp));
        d.Argument(mode);
        d.Argument(0.5);
        Vector(d, pointers(target));
    });
    // A text array of 3: 3 units of addresses and 15 of fields; offsets count from 0.
    EXPECT_EQ(*w.GetOffsets(0), 0);
    EXPECT_EQ(w.GetOffset(1), 5);
    EXPECT_EQ(w.GetOffset(2) - w.GetOffset(1), 3 + 15);
    EXPECT_EQ(w.GetOffset(7), 5 + 6 * 18);
    EXPECT_EQ(*w.GetOffsets(12), 5 + 6 * 18 + 3 * 3 + 2);
    EXPECT_EQ(w.ArgumentUnits(), 127);
    const char* table = reinterpret_cast<const char*>(w.ArgumentBuffer() + w.GetOffset(1));
    for (int e = 0; e < 3; ++e) {
        const char* field;
        std::memcpy(&field, table + sizeof field * e, sizeof field);
        EXPECT_EQ(field, table + 3 * 8 + 40 * e) << e;
    }

    if (zkt::FindProcedureLibrary("CTLXif").empty()) GTEST_SKIP() << "the predictive-control library is not built";
    // Automatic: each MV moves by the gain times its paired CV's error.
    const Answer r = Residuals(w);
    ASSERT_EQ(r.status, 0);
    const double expected[3] = {10 + 0.5 * (3 - 2), 20 + 0.5 * (55 - 50), 30};
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Value(target[i]) - r.values[i], expected[i]) << i;
    EXPECT_STREQ(table + 3 * 8 + 40, "FV2");

    // A pre-call and a post-call reach the entry and leave the outputs' preset values.
    SetAll(target, {1, 2, 3});
    EXPECT_EQ(w.Precall(true), 0);
    EXPECT_EQ(w.Postcall(true), 0);
    EXPECT_EQ(CheckedTypes("spctlx"), (std::vector<int32_t>{0, 1, 2}));
    const double* outputs = w.ArgumentBuffer() + w.GetOffset(12);
    EXPECT_EQ(std::vector<double>(outputs, outputs + 3), (std::vector<double>{1, 2, 3}));

    SetInteger(mode, 0);  // manual: the targets are the MVs
    const Answer manual = Residuals(w);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Value(target[i]) - manual.values[i], Value(mv[i])) << i;
    SetInteger(mode, 1);
    SetText(*tags[2][0], "XC9");  // paired with no CV
    EXPECT_EQ(Residuals(w).status, zkt::kProcFailed);
}

}  // namespace
