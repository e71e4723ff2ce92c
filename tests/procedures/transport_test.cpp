// Volumetric and transport procedure classes: their argument tables and names, the layouts and
// equation labels of their scalar, vector and matrix results, and calls of every class through the
// stand-in property library: values, derivatives from the procedure, forward differences, the
// call without inputs, the 16-argument call and failures.
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Owner;
using proctest::Set;
using proctest::Store;

// The interface version a class was built with.
template <class P, int I, int O, int D, class B, int V>
constexpr int VersionOf(const QX_ProcedureTemplate<P, I, O, D, B, V>*) {
    return V;
}

// A class's names, counts, version, argument table and hooks in one line.
template <class W>
std::string Row() {
    QX_COMPONENTLISTNAME list;
    const W w(true, 0, &list);
    std::string s = std::string(w.ProcedureName()) + "@" + w.DLLName() + " " + std::to_string(W::InputArgs()) + "/" +
                    std::to_string(W::OutputArgs()) + " v" + std::to_string(VersionOf(static_cast<const W*>(nullptr))) +
                    " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    s += " mode " + std::to_string(W::kMode);
    if (W::kHooks == qx::proc::kHookDerivatives && W::ReturnsDerivatives()) s += " derivatives";
    if (W::kHooks != 0 && W::kHooks != qx::proc::kHookDerivatives) s += " other hooks";
    if (w.ComponentListName() != &list) s += " no list";
    return s;
}

template <class... W>
std::vector<std::string> Rows() {
    return {Row<W>()...};
}

TEST(TransportProcedures, ArgumentTablesAndNames) {
    const std::vector<std::string> rows =
        Rows<QXProc_PMOLWEIGHTS, QXProc_PMOLWEIGHTS_SEG, QXProc_PDENS_MASS_LIQ, QXProc_PDENS_MASS_VAP,
             QXProc_PSURF_TENS, QXProc_PSURF_TENSY, QXProc_PDENS_MASS_SOL, QXProc_PDENS_MOL_SOL, QXProc_PDENS_MOL_CISOL,
             QXProc_PDENS_MASS_NCSOLID, QXProc_PVAP_PRESSURE, QXProc_PVAP_PRESSURE3, QXProc_PVAP_PRESSUREW,
             QXProc_PVAP_PRESSURES, QXProc_PCOND_LIQ, QXProc_PCOND_VAP, QXProc_PCOND_LIQP, QXProc_PVISC_LIQ,
             QXProc_PVISC_VAP, QXProc_PVISC_MOL_LIQP, QXProc_PDIFFUS_BIN_LIQ, QXProc_PDIFFUS_BIN_VAP,
             QXProc_PDIFFUS_LIQ, QXProc_PDIFFUS_VAP>();
    const std::vector<std::string> expected = {
        "VI55ZE_gpizw0@pkprops 0/1 v2 types 4 dims 1 var  mode 0",
        "VI55ZE_gpizsp@pkprops 0/1 v2 types 4 dims 1 var  mode 0",
        "VI55ZE_gpidldx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_gpidvdx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_gpidltx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_gpiltxy@pkprops 4/1 v2 types 44444 dims 00110 var 1111 mode 0",
        "VI55ZE_gpisdx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0",
        "VI55ZE_gpismxci@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0",
        "VI55ZE_gpismxci@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0",
        "ZKT13_gpdens_mass_ncsolid@pkprops 7/1 v4 types 44444444 dims 00122220 var 1111111 mode 0",
        "VI55ZE_gpi0px@pkprops 2/1 v2 types 444 dims 010 var 11 mode 0",
        "VI55ZE_gpi3px@pkprops 2/1 v2 types 444 dims 010 var 11 mode 0",
        "VI55ZE_gpiwpx@pkprops 2/1 v2 types 444 dims 010 var 11 mode 0",
        "VI55ZE_gpizp0@pkprops 1/1 v2 types 44 dims 01 var 1 mode 0",
        "VI55ZE_gpidlkx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_gpidvkx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_GPIPLKX@pkprops 6/1 v2 types 4444444 dims 0010100 var 111111 mode 0",
        "VI55ZE_gpidlvx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_gpidvvx@pkprops 3/1 v2 types 4444 dims 0010 var 111 mode 0 derivatives",
        "VI55ZE_gpipvisc@pkprops 6/1 v2 types 4444444 dims 0010100 var 111111 mode 0",
        "VI55ZE_gpDiffus_bin_liq@pkprops 3/1 v2 types 4444 dims 0012 var 111 mode 0",
        "VI55ZE_gpDiffus_bin_vap@pkprops 3/1 v2 types 4444 dims 0012 var 111 mode 0",
        "VI55ZE_gpidldc@pkprops 3/1 v2 types 4444 dims 0011 var 111 mode 0 derivatives",
        "VI55ZE_gpidvdc@pkprops 3/1 v2 types 4444 dims 0011 var 111 mode 0 derivatives",
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]);
    EXPECT_FALSE(QXProc_PMOLWEIGHTS::IsVariableInput(0));  // no inputs: false for any position
}

// One argument of a call: a scalar or an array of variables with their values (flattened, first
// index fastest), or a scalar constant.
struct Arg {
    std::vector<double> values;
    std::vector<int32_t> sizes = {};  // none for a scalar
    bool constant = false;            // a scalar declared as a constant
    std::vector<size_t> fixed = {};   // elements that are fixed (no solver variables)
};

// A call: the component list (null for none), the inputs, and the sizes of the one output.
struct Statement {
    const char* components;
    std::vector<Arg> inputs;
    std::vector<int32_t> output = {};  // none for a scalar
};

int32_t Product(const std::vector<int32_t>& sizes) {
    int32_t n = 1;
    for (int32_t s : sizes) n *= s;
    return n;
}

// A wrapper of class W over variables that hold a statement's values, declared as a model declares it.
template <class W>
class Bench {
public:
    explicit Bench(const Statement& setup) : m_setup(setup) {
        if (setup.components) m_list.Reset(QX_StrSetValue(setup.components));
        for (const Arg& a : setup.inputs) {
            if (a.constant) continue;
            const size_t first = m_inputs.size();
            for (double v : a.values) Set(m_inputs.emplace_back(), v);
            for (size_t e : a.fixed) Fix(m_inputs[first + e]);
        }
        for (int32_t k = 0; k < Product(setup.output); ++k) Set(m_outputs.emplace_back(), 0.0);
        m_w = new W(false, 0, List());
        Store(*m_w, [&](auto& d) { Declare(d); });
    }
    ~Bench() { m_w->Release(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    QX_COMPONENTLISTNAME* List() { return m_setup.components ? &m_list : nullptr; }
    W& Wrapper() { return *m_w; }
    QX_REALVARIABLE& Input(size_t i) { return m_inputs[i]; }
    size_t Outputs() const { return m_outputs.size(); }

    template <class D>
    void Declare(D& d) {
        size_t var = 0;
        for (const Arg& a : m_setup.inputs) {
            if (a.constant) {
                d.Argument(a.values[0]);
            } else if (a.sizes.empty()) {
                d.Argument(m_inputs[var++]);
            } else {
                d.Argument();
                for (int32_t s : a.sizes) d.SetDimensionSize(s);
                for (size_t e = 0; e < a.values.size(); ++e) d.Element(m_inputs[var++]);
            }
        }
        if (m_setup.output.empty()) return d.Argument(m_outputs[0]);
        d.Argument();
        for (int32_t s : m_setup.output) d.SetDimensionSize(s);
        for (auto& out : m_outputs) d.Element(out);
    }

    // The procedure's results through Residuals (output variables at 0: the result is minus the
    // residual); the status of the call.
    int32_t Results(std::vector<double>& results) {
        std::vector<double> r(m_outputs.size() + 1, kUnset);
        int32_t count = 0;
        const int32_t status = m_w->Residuals(r.data(), count);
        EXPECT_EQ(count, static_cast<int32_t>(m_outputs.size()));
        results.clear();
        for (size_t k = 0; k < m_outputs.size(); ++k) results.push_back(r[k] == kUnset ? kUnset : -r[k]);
        EXPECT_EQ(r.back(), kUnset);
        return status;
    }

    static constexpr double kUnset = -12345.0;

private:
    Statement m_setup;
    QX_COMPONENTLISTNAME m_list;
    std::deque<QX_REALVARIABLE> m_inputs, m_outputs;
    W* m_w = nullptr;
};

// ---- layouts and equations, without calls ----

template <class W>
std::string Layout(const Statement& setup) {
    Bench<W> b(setup);
    const W& w = b.Wrapper();
    std::string s = "units " + std::to_string(w.ArgumentUnits()) + " offsets";
    for (int i = 0; i < W::TotalArgs(); ++i) s += " " + std::to_string(w.GetOffset(i));
    s += " sizes";
    int dims = 0;
    for (int i = 0; i < W::TotalArgs(); ++i) dims += W::Dimensions(i);
    for (int d = 0; d < dims; ++d) s += " " + std::to_string(w.DimensionSize(d));
    return s + " outputs from " + std::to_string(w.FirstOutputDimension());
}

// The equations of a call: labels, occurring variables per equation, the registered procedure
// (null or the wrapper) and the counting wrapper's equations and nonzeros.
struct Equations {
    std::vector<std::string> labels;
    std::vector<size_t> terms;
    bool callIsWrapper = false;
    int32_t counted = 0, nonzeros = 0;
};

template <class W>
Equations Make(const Statement& setup) {
    qxrec::Recorder trace;
    Owner owner;
    Bench<W> b(setup);
    Equations e;
    W counting(true, 0, b.List());
    b.Declare(counting);
    e.nonzeros = counting.NZAndEqnContribution(&owner, 3, e.counted);
    std::vector<int32_t> pb(256), qb(256);
    int32_t *p = pb.data(), *q = qb.data(), counter = 0;
    b.Wrapper().CreateEquationsAndSetGroup(3, 9, p, q, counter, &owner, "P", 0);
    for (auto& r : trace.Select(&owner)) {
        if (r.kind == zkt::EventKind::Equation) e.labels.push_back(r.name), e.terms.push_back(0);
        if (r.kind == zkt::EventKind::TermVar) ++e.terms.back();
        if (r.kind == zkt::EventKind::ProcCall)
            e.callIsWrapper = r.object == reinterpret_cast<QX_Containable*>(&b.Wrapper());
    }
    return e;
}

std::vector<double> Ones(size_t n) { return std::vector<double>(n, 1.0); }
Arg Scalar(double v) { return {{v}}; }
Arg Constant(double v) { return {{v}, {}, true}; }
Arg Vec(std::vector<double> v) { return {v, {static_cast<int32_t>(v.size())}}; }
// Temperature (C), pressure (bar) and a composition, as the mixture classes take them.
std::vector<Arg> State(double t, double p, std::vector<double> x) { return {Scalar(t), Scalar(p), Vec(std::move(x))}; }
Arg Matrix(int32_t rows, int32_t columns) { return {Ones(static_cast<size_t>(rows * columns)), {rows, columns}}; }

TEST(TransportProcedures, BufferLayouts) {
    // No inputs: the output vector starts the buffer.
    EXPECT_EQ(Layout<QXProc_PMOLWEIGHTS>({"A\"B\"C\"", {}, {3}}), "units 3 offsets 0 sizes 3 outputs from 0");
    // Two vectors sized independently, the first first.
    EXPECT_EQ(Layout<QXProc_PSURF_TENSY>({nullptr, {Scalar(1), Scalar(1), Vec({1, 1}), Vec({1, 1, 1})}}),
              "units 8 offsets 0 1 2 4 7 sizes 2 3 outputs from 2");
    // A scalar in and a vector out.
    EXPECT_EQ(Layout<QXProc_PVAP_PRESSURES>({nullptr, {Scalar(1)}, {3}}), "units 4 offsets 0 1 sizes 3 outputs from 0");
    // Four attribute matrices, components first; empty ones take sizes but no units.
    EXPECT_EQ(
        Layout<QXProc_PDENS_MASS_NCSOLID>(
            {nullptr, {Scalar(1), Scalar(1), Vec({1, 1}), Matrix(2, 4), Matrix(0, 3), Matrix(2, 0), Matrix(1, 1)}}),
        "units 14 offsets 0 1 2 4 12 12 12 13 sizes 2 2 4 0 3 2 0 1 1 outputs from 9");
    // A matrix result after a vector.
    EXPECT_EQ(Layout<QXProc_PDIFFUS_BIN_VAP>({nullptr, {Scalar(1), Scalar(1), Vec({1, 1, 1})}, {3, 2}}),
              "units 11 offsets 0 1 2 5 sizes 3 3 2 outputs from 1");
}

// Labels follow the output's shape: "[1]" for a scalar, "[1_k]" over the flattened elements of a
// vector or matrix (first index fastest); every equation holds its output and the free inputs.
TEST(TransportProcedures, EquationsPerShape) {
    struct Case {
        const char* what;
        Equations (*make)(const Statement&);
        Statement setup;
        std::vector<std::string> labels;
        size_t terms;  // per equation
        int32_t nonzeros;
    };
    const std::vector<Case> cases = {
        {"no inputs, three components",
         &Make<QXProc_PMOLWEIGHTS>,
         {"A\"B\"C\"", {}, {3}},
         {"P[1_1]", "P[1_2]", "P[1_3]"},
         1,
         3},
        {"no inputs, one segment", &Make<QXProc_PMOLWEIGHTS_SEG>, {"A\"", {}, {1}}, {"P[1_1]"}, 1, 1},
        {"no inputs, no elements", &Make<QXProc_PMOLWEIGHTS>, {"", {}, {0}}, {}, 0, 0},
        {"a constant and a vector with a fixed element",
         &Make<QXProc_PVAP_PRESSURE>,
         {nullptr, {Constant(25), {{.1, .2, .3, .4}, {4}, false, {1}}}},
         {"P[1]"},
         4,
         4},
        {"a scalar in, a vector out",
         &Make<QXProc_PVAP_PRESSURES>,
         {nullptr, {Scalar(25)}, {3}},
         {"P[1_1]", "P[1_2]", "P[1_3]"},
         2,
         6},
        {"an empty vector out", &Make<QXProc_PVAP_PRESSURES>, {nullptr, {Scalar(25)}, {0}}, {}, 0, 0},
        {"two vectors of their own lengths",
         &Make<QXProc_PSURF_TENSY>,
         {nullptr, {Scalar(25), Scalar(1), Vec({.5, .5}), Vec({.2, .3, .5})}},
         {"P[1]"},
         8,
         8},
        {"six inputs",
         &Make<QXProc_PCOND_LIQP>,
         {nullptr, {Scalar(25), Scalar(1), Vec({.2, .3, .5}), Scalar(1), Vec({1, 2}), Scalar(3)}},
         {"P[1]"},
         10,
         10},
        {"a 3 x 3 matrix out, element (2, 3) the eighth",
         &Make<QXProc_PDIFFUS_BIN_LIQ>,
         {nullptr, {Scalar(25), Scalar(1), Vec({.2, .3, .5})}, {3, 3}},
         {"P[1_1]", "P[1_2]", "P[1_3]", "P[1_4]", "P[1_5]", "P[1_6]", "P[1_7]", "P[1_8]", "P[1_9]"},
         6,
         54},
        {"a vector of 3 out",
         &Make<QXProc_PDIFFUS_LIQ>,
         {nullptr, {Scalar(25), Scalar(1), Vec({.2, .3, .5})}, {3}},
         {"P[1_1]", "P[1_2]", "P[1_3]"},
         6,
         18},
        {"a matrix without elements",
         &Make<QXProc_PDIFFUS_BIN_VAP>,
         {nullptr, {Scalar(25), Scalar(1), Vec({1})}, {1, 0}},
         {},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Equations e = c.make(c.setup);
        EXPECT_EQ(e.labels, c.labels);
        EXPECT_EQ(e.terms, std::vector<size_t>(c.labels.size(), c.terms));
        EXPECT_EQ(e.counted, static_cast<int32_t>(c.labels.size()));
        EXPECT_EQ(e.nonzeros, c.nonzeros);
        EXPECT_EQ(e.callIsWrapper, !c.labels.empty());  // no output element: a null procedure
    }
}

// ---- calls through the stand-in property library ----

class TransportCall : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(zkt::FindProcedureLibrary("pkprops").empty()); }

    // The entry calls that reached the host's check, with the mapped call type of each.
    std::vector<int32_t> Calls(const char* entry) const {
        std::vector<int32_t> types;
        for (auto& r : trace.Select(nullptr, {zkt::EventKind::ProcCheck}))
            if (r.name == entry) types.push_back(r.n1);
        return types;
    }

    // Derivatives from the procedure: each Jacobian entry is minus the derivative of the result and
    // agrees with central differences of the results; Residuals and then Jacobian at one point make one
    // call of the entry, of type 4.
    template <class W>
    void CheckDerivatives(const Statement& setup) {
        Bench<W> b(setup);
        const char* entry = b.Wrapper().ProcedureName();
        std::vector<double> base;
        ASSERT_EQ(b.Results(base), 0);
        const size_t outputs = b.Outputs(), inputs = 2 + setup.inputs[2].values.size(), width = inputs + 1;
        std::vector<double> j(outputs * width + 1, Bench<W>::kUnset);
        int32_t count = 0;
        ASSERT_EQ(b.Wrapper().Jacobian(j.data(), count), 0);
        EXPECT_EQ(count, static_cast<int32_t>(outputs * width));
        EXPECT_EQ(j.back(), Bench<W>::kUnset);
        EXPECT_EQ(Calls(entry), (std::vector<int32_t>{4}));
        for (size_t k = 0; k < outputs; ++k) EXPECT_EQ(j[k * width], 1.0);
        for (size_t i = 0; i < inputs; ++i) {
            QX_REALVARIABLE& v = b.Input(i);
            const double x = QX_ProcedureType::Real(v), h = 1e-5 * std::max(1.0, std::fabs(x));
            std::vector<double> up, down;
            Set(v, x + h);
            ASSERT_EQ(b.Results(up), 0);
            Set(v, x - h);
            ASSERT_EQ(b.Results(down), 0);
            Set(v, x);
            for (size_t k = 0; k < outputs; ++k) {
                const double expected = -(up[k] - down[k]) / (2 * h);
                EXPECT_NEAR(j[k * width + 1 + i], expected, 1e-6 * std::fabs(expected) + 1e-12 * std::fabs(base[k]) / h)
                    << entry << ": output " << k << ", input " << i;
            }
        }
    }

    qxrec::Recorder trace;
};

struct Outcome {
    int32_t status;
    std::vector<double> results;
};

template <class W>
Outcome Evaluate(const Statement& setup) {
    Bench<W> b(setup);
    Outcome o;
    o.status = b.Results(o.results);
    return o;
}

const char* const kBenzeneToluene = "BENZENE\"TOLUENE\"";
const char* const kMethaneEthane = "METHANE\"ETHANE\"";

// Every class once at a state whose property is known, within the accuracy of its correlation.
TEST_F(TransportCall, ValuesOfEveryClass) {
    struct Case {
        const char* what;
        Outcome (*evaluate)(const Statement&);
        Statement setup;
        size_t element;              // the result looked at
        double expected, tolerance;  // relative
    };
    const std::vector<Arg> pure = State(25, 1, {1}), mixture = State(25, 1, {.5, .5});
    const std::vector<Case> cases = {
        {"molar weights", &Evaluate<QXProc_PMOLWEIGHTS>, {"WATER\"METHANOL\"", {}, {2}}, 1, 32.042, 1e-12},
        {"segment molar weights: ethylene units",
         &Evaluate<QXProc_PMOLWEIGHTS_SEG>,
         {"WATER\"", {}, {2}},
         1,
         28.054,
         1e-12},
        {"liquid benzene, 876 kg/m3", &Evaluate<QXProc_PDENS_MASS_LIQ>, {"BENZENE\"", pure}, 0, 876, 0.02},
        {"methane as an ideal gas",
         &Evaluate<QXProc_PDENS_MASS_VAP>,
         {"METHANE\"", pure},
         0,
         100 * 16.043 / (8.31446 * 298.15),
         1e-9},
        {"benzene, 28.2 mN/m", &Evaluate<QXProc_PSURF_TENS>, {"BENZENE\"", pure}, 0, 0.0282, 0.05},
        {"benzene against its vapour",
         &Evaluate<QXProc_PSURF_TENSY>,
         {"BENZENE\"", {Scalar(25), Scalar(0.127), Vec({1}), Vec({1})}},
         0,
         0.0282,
         0.05},
        {"solid benzene, 1.01 g/cm3", &Evaluate<QXProc_PDENS_MASS_SOL>, {"BENZENE\"", pure}, 0, 1010, 0.05},
        {"solid benzene, 12.9 kmol/m3", &Evaluate<QXProc_PDENS_MOL_SOL>, {"BENZENE\"", pure}, 0, 12.9, 0.05},
        {"the same through the CI class", &Evaluate<QXProc_PDENS_MOL_CISOL>, {"BENZENE\"", pure}, 0, 12.9, 0.05},
        {"coal with 10 % ash, 1.37 g/cm3",
         &Evaluate<QXProc_PDENS_MASS_NCSOLID>,
         {"COAL\"",
          {Scalar(25), Scalar(1), Vec({1}), {{5, 45, 40, 10}, {1, 4}}, {{}, {0, 0}}, {{}, {0, 0}}, {{}, {0, 0}}}},
         0,
         1.37,
         0.01},
        {"benzene boils at 80.1 C",
         &Evaluate<QXProc_PVAP_PRESSURE>,
         {"BENZENE\"", {Scalar(80.09), Vec({1})}},
         0,
         1.01325,
         0.03},
        {"the same for a second liquid",
         &Evaluate<QXProc_PVAP_PRESSURE3>,
         {"BENZENE\"", {Scalar(80.09), Vec({1})}},
         0,
         1.01325,
         0.03},
        {"free water boils at 100 C",
         &Evaluate<QXProc_PVAP_PRESSUREW>,
         {"BENZENE\"", {Scalar(100), Vec({1})}},
         0,
         1.01325,
         0.12},
        {"toluene at 80.1 C, 0.39 bar",
         &Evaluate<QXProc_PVAP_PRESSURES>,
         {kBenzeneToluene, {Scalar(80.09)}, {2}},
         1,
         0.39,
         0.05},
        {"liquid benzene, 0.144 W/m/K", &Evaluate<QXProc_PCOND_LIQ>, {"BENZENE\"", pure}, 0, 0.144, 0.05},
        {"methane, 0.034 W/m/K", &Evaluate<QXProc_PCOND_VAP>, {"METHANE\"", pure}, 0, 0.034, 0.12},
        {"liquid benzene with a polymer",
         &Evaluate<QXProc_PCOND_LIQP>,
         {"BENZENE\"", {Scalar(25), Scalar(1), Vec({1}), Scalar(1), Vec({2, 2}), Scalar(4000)}},
         0,
         0.144,
         0.05},
        {"liquid benzene, 0.60 cP", &Evaluate<QXProc_PVISC_LIQ>, {"BENZENE\"", pure}, 0, 0.60, 0.25},
        {"methane, 0.0111 cP", &Evaluate<QXProc_PVISC_VAP>, {"METHANE\"", pure}, 0, 0.0111, 0.03},
        {"benzene with chains of 1000 segments",
         &Evaluate<QXProc_PVISC_MOL_LIQP>,
         {"BENZENE\"", {Scalar(25), Scalar(1), Vec({1}), Scalar(1), Vec({2, 2}), Scalar(4000)}},
         0,
         1.3,
         0.4},
        {"benzene infinitely dilute in toluene, 2.0e-5 cm2/s",
         &Evaluate<QXProc_PDIFFUS_BIN_LIQ>,
         {kBenzeneToluene, mixture, {2, 2}},
         2,
         2.0e-5,
         0.25},
        {"methane in ethane, 0.16 cm2/s",
         &Evaluate<QXProc_PDIFFUS_BIN_VAP>,
         {kMethaneEthane, mixture, {2, 2}},
         2,
         0.16,
         0.25},
        {"benzene in a benzene-toluene liquid",
         &Evaluate<QXProc_PDIFFUS_LIQ>,
         {kBenzeneToluene, mixture, {2}},
         0,
         2.0e-5,
         0.25},
        {"methane in a methane-ethane gas",
         &Evaluate<QXProc_PDIFFUS_VAP>,
         {kMethaneEthane, mixture, {2}},
         0,
         0.18,
         0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = c.evaluate(c.setup);
        ASSERT_EQ(o.status, 0);
        ASSERT_GT(o.results.size(), c.element);
        EXPECT_NEAR(o.results[c.element], c.expected, c.tolerance * c.expected);
    }
}

TEST_F(TransportCall, DerivativesFromTheProcedure) {
    const Statement liquid{kBenzeneToluene, {Scalar(40), Scalar(2), Vec({.3, .7})}};
    const Statement gas{kMethaneEthane, {Scalar(40), Scalar(5), Vec({.4, .6})}};
    CheckDerivatives<QXProc_PDENS_MASS_LIQ>(liquid);
    CheckDerivatives<QXProc_PDENS_MASS_VAP>(gas);
    CheckDerivatives<QXProc_PSURF_TENS>(liquid);
    CheckDerivatives<QXProc_PCOND_LIQ>(liquid);
    CheckDerivatives<QXProc_PCOND_VAP>(gas);
    CheckDerivatives<QXProc_PVISC_LIQ>(liquid);
    CheckDerivatives<QXProc_PVISC_VAP>(gas);
    CheckDerivatives<QXProc_PDIFFUS_LIQ>({kBenzeneToluene, liquid.inputs, {2}});
    CheckDerivatives<QXProc_PDIFFUS_VAP>({kMethaneEthane, gas.inputs, {2}});
}

// A scalar given as a constant has no Jacobian entry, and the composition keeps its columns of
// the derivative store.
TEST_F(TransportCall, AConstantKeepsItsDerivativeSlot) {
    Bench<QXProc_PDENS_MASS_VAP> all({kMethaneEthane, {Scalar(40), Scalar(5), Vec({.4, .6})}});
    Bench<QXProc_PDENS_MASS_VAP> constant({kMethaneEthane, {Scalar(40), Constant(5), Vec({.4, .6})}});
    std::vector<double> a(5), c(4);
    int32_t count = 0;
    ASSERT_EQ(all.Wrapper().Jacobian(a.data(), count), 0);
    count = 0;
    ASSERT_EQ(constant.Wrapper().Jacobian(c.data(), count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(c, (std::vector<double>{a[0], a[1], a[3], a[4]}));
}

// Without inputs the entry is called on every request, each call bracketed by the list, and the
// Jacobian holds one 1 per element: nothing to perturb.
TEST_F(TransportCall, MolarWeightsWithoutInputs) {
    Bench<QXProc_PMOLWEIGHTS> b({"WATER\"METHANOL\"ETHANOL\"", {}, {3}});
    std::vector<double> mw;
    ASSERT_EQ(b.Results(mw), 0);
    EXPECT_EQ(mw, (std::vector<double>{18.015, 32.042, 46.069}));
    ASSERT_EQ(b.Results(mw), 0);
    std::vector<double> j(4, Bench<QXProc_PMOLWEIGHTS>::kUnset);
    int32_t count = 0;
    ASSERT_EQ(b.Wrapper().Jacobian(j.data(), count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(j, (std::vector<double>{1.0, 1.0, 1.0, Bench<QXProc_PMOLWEIGHTS>::kUnset}));
    EXPECT_EQ(Calls("VI55ZE_gpizw0"), (std::vector<int32_t>{0, 0, 0}));
    const auto opened = trace.Select(nullptr, {zkt::EventKind::PropertiesBegin});
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].object, b.List());
    EXPECT_EQ(opened[0].n0, 3);

    // The segment weights go without a list when none is given.
    trace.Clear();
    Bench<QXProc_PMOLWEIGHTS_SEG> segments({nullptr, {}, {2}});
    ASSERT_EQ(segments.Results(mw), 0);
    EXPECT_EQ(mw.size(), 2u);
    EXPECT_EQ(Calls("VI55ZE_gpizsp").size(), 1u);
    EXPECT_EQ(trace.Count(zkt::EventKind::PropertiesBegin), 0u);
}

// Forward differences: one probe per free input whatever the number of outputs, none for a
// second Jacobian at the same point.
TEST_F(TransportCall, ForwardDifferences) {
    Bench<QXProc_PVAP_PRESSURES> b({kBenzeneToluene, {Scalar(80)}, {2}});
    std::vector<double> p;
    ASSERT_EQ(b.Results(p), 0);
    std::vector<double> j(4);
    int32_t count = 0;
    ASSERT_EQ(b.Wrapper().Jacobian(j.data(), count), 0);
    EXPECT_EQ(Calls("VI55ZE_gpizp0"), (std::vector<int32_t>{0, 0}));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(j[2 * k], 1.0);
        EXPECT_LT(j[2 * k + 1], -0.03 * p[k]);  // vapour pressures rise by some 3 % per K near boiling
        EXPECT_GT(j[2 * k + 1], -0.05 * p[k]);
    }
    count = 0;
    ASSERT_EQ(b.Wrapper().Jacobian(j.data(), count), 0);
    EXPECT_EQ(Calls("VI55ZE_gpizp0").size(), 2u);

    // Two vectors and two scalars, one of them fixed: one probe per free element.
    Bench<QXProc_PSURF_TENSY> t({kBenzeneToluene, {Scalar(25), {{0.1}, {}, false, {0}}, Vec({.4, .6}), Vec({.7, .3})}});
    std::vector<double> row(6);
    count = 0;
    ASSERT_EQ(t.Wrapper().Jacobian(row.data(), count), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(Calls("VI55ZE_gpiltxy").size(), 1u + 5u);
    EXPECT_GT(row[1], 0.0);  // minus the derivative: the tension falls as the temperature rises
}

// The 16-argument call: the NC solid density over its mass fractions and the proximate analysis,
// components fastest, with empty analyses before and after a filled one.
TEST_F(TransportCall, NcSolidDensityOnTheVersion4List) {
    const double ash[2] = {0.10, 0.20};
    const Statement setup{"COAL\"LIGNITE\"",
                          {Scalar(25),
                           Scalar(1),
                           Vec({.6, .4}),
                           {{5, 8, 45, 40, 40, 32, 10, 20}, {2, 4}},
                           {{}, {0, 5}},
                           {{}, {2, 0}},
                           {{1, 2}, {2, 1}}}};
    Bench<QXProc_PDENS_MASS_NCSOLID> b(setup);
    std::vector<double> rho;
    ASSERT_EQ(b.Results(rho), 0);
    const double v1 = (1 - ash[0]) / 1.30 + ash[0] / 2.70, v2 = (1 - ash[1]) / 1.30 + ash[1] / 2.70;
    EXPECT_NEAR(rho[0], 1.0 / (0.6 * v1 + 0.4 * v2), 1e-12);
    auto entries = trace.Select(nullptr, {zkt::EventKind::ProcEntry});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].n0, 4);

    // Forward differences over the 2 + 2 + 8 + 2 free elements. rho = sum w / sum w v, so the column
    // of the first mass fraction, minus d rho / d w1, is (rho v1 - 1) / sum w v.
    std::vector<double> j(15);
    int32_t count = 0;
    ASSERT_EQ(b.Wrapper().Jacobian(j.data(), count), 0);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(Calls("ZKT13_gpdens_mass_ncsolid").size(), 1u + 14u);
    EXPECT_NEAR(j[3], (rho[0] * v1 - 1) * rho[0], 1e-6);
    EXPECT_EQ(j[2], 0.0);  // the pressure does not enter
}

// Inputs outside the correlations' range fail through the failure cell: the rows are skipped and
// the next request with sound inputs succeeds.
TEST_F(TransportCall, InputsOutOfRangeFail) {
    struct Case {
        const char* what;
        Outcome (*evaluate)(const Statement&);
        Statement setup;
    };
    const std::vector<Case> cases = {
        {"below 0 K", &Evaluate<QXProc_PDENS_MASS_VAP>, {kMethaneEthane, {Scalar(-300), Scalar(1), Vec({.5, .5})}}},
        {"no pressure", &Evaluate<QXProc_PVISC_LIQ>, {kBenzeneToluene, {Scalar(25), Scalar(0), Vec({.5, .5})}}},
        {"a negative fraction",
         &Evaluate<QXProc_PCOND_LIQ>,
         {kBenzeneToluene, {Scalar(25), Scalar(1), Vec({1.5, -.5})}}},
        {"no amount", &Evaluate<QXProc_PSURF_TENS>, {kBenzeneToluene, {Scalar(25), Scalar(1), Vec({0, 0})}}},
        {"a vector shorter than the list", &Evaluate<QXProc_PVAP_PRESSURE>, {kBenzeneToluene, {Scalar(25), Vec({1})}}},
        {"a vector without a list", &Evaluate<QXProc_PDENS_MOL_CISOL>, {nullptr, {Scalar(25), Scalar(1), Vec({1})}}},
        {"more molar weights than components", &Evaluate<QXProc_PMOLWEIGHTS>, {kBenzeneToluene, {}, {3}}},
        {"a matrix over other components",
         &Evaluate<QXProc_PDIFFUS_BIN_VAP>,
         {kMethaneEthane, {Scalar(25), Scalar(1), Vec({.5, .5})}, {2, 3}}},
        {"a negative segment flow",
         &Evaluate<QXProc_PVISC_MOL_LIQP>,
         {"BENZENE\"", {Scalar(25), Scalar(1), Vec({1}), Scalar(1), Vec({2, -2}), Scalar(4000)}}},
        {"more ash than coal",
         &Evaluate<QXProc_PDENS_MASS_NCSOLID>,
         {"COAL\"",
          {Scalar(25), Scalar(1), Vec({1}), {{0, 0, 0, 150}, {1, 4}}, {{}, {0, 0}}, {{}, {0, 0}}, {{}, {0, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = c.evaluate(c.setup);
        EXPECT_EQ(o.status, zkt::kProcFailed);
        for (double r : o.results) EXPECT_EQ(r, Bench<QXProc_PMOLWEIGHTS>::kUnset);
    }
    Bench<QXProc_PDENS_MASS_VAP> b({kMethaneEthane, {Scalar(-300), Scalar(1), Vec({.5, .5})}});
    std::vector<double> rho;
    EXPECT_EQ(b.Results(rho), zkt::kProcFailed);
    Set(b.Input(0), 25);
    EXPECT_EQ(b.Results(rho), 0);
    EXPECT_GT(rho[0], 0.0);
}

}  // namespace
