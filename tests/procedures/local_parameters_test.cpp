// The parameter procedures of the local property models: their argument tables, their equations,
// and calls end to end through the stand-in local property-model library: the fitted sets, the
// write-back of numbers and of key-component texts, and derivative probes that leave the model as
// it was.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "../../host/proclibs/qxpropmod/local_models.h"
#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Owner;
using proctest::Set;
using proctest::Store;
using proctest::Vector;
using qxpm::SetKind;

// A text parameter that the host reports as a solver variable: the write-back of key-component
// texts stores only into such parameters, and the stand-in host reports none of its own so.
class SolverText : public QX_STRINGPARAMETER {
public:
    bool IsRealVariable() const override { return true; }
};

// The stand-in library's fitted sets, looked up by link.
class LocalModels {
public:
    LocalModels() {
        const std::string path = zkt::FindProcedureLibrary("QXPropMod");
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) find = reinterpret_cast<decltype(find)>(dlsym(handle, "qxpm_local_set"));
    }
    ~LocalModels() {
        if (handle) dlclose(handle);
    }
    LocalModels(const LocalModels&) = delete;
    LocalModels& operator=(const LocalModels&) = delete;

    void* handle = nullptr;
    const qxpm::LocalSet* (*find)(double) = nullptr;
};

class LocalParameters : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(models.find, nullptr) << "the local property-model library was not found"; }
    LocalModels models;
};

// A line of codes, one per position: fill, with the listed positions set to code.
std::string Codes(int count, char fill, std::initializer_list<std::pair<std::vector<int>, char>> marks) {
    std::string s(static_cast<size_t>(count), fill);
    for (const auto& [positions, code] : marks)
        for (int p : positions) s[static_cast<size_t>(p)] = code;
    return s;
}

template <class W>
std::string Shape() {
    QX_COMPONENTLISTNAME list;
    const W w(true, W::kMode, &list);
    std::string s = std::to_string(W::InputArgs()) + "/" + std::to_string(W::OutputArgs()) + " types ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Type(i));
    s += " dims ";
    for (int i = 0; i < W::TotalArgs(); ++i) s += std::to_string(W::Dimensions(i));
    s += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    s += " mode " + std::to_string(W::kMode) + (w.PresetOutputs() ? " preset" : "") +
         (W::AlwaysCall() ? " always" : "") + (W::PostsetInputs() ? " postset" : "") +
         (W::ReturnsDerivatives() ? " derivatives" : "") + " " + w.ProcedureName() + " " + w.DLLName();
    if (w.ComponentListName() != &list) s += " without its list";
    return s;
}

struct Expected {
    int in, out;
    std::vector<int> vectors, integers, texts, fixedInputs;
    std::string rest;  // mode, hooks, entry and library

    std::string Line() const {
        const int total = in + out;
        return std::to_string(in) + "/" + std::to_string(out) + " types " +
               Codes(total, '4', {{integers, '2'}, {texts, '5'}}) + " dims " + Codes(total, '0', {{vectors, '1'}}) +
               " var " + Codes(in, '1', {{fixedInputs, '0'}}) + " mode " + rest + " QXPropMod";
    }
};

// The argument tables, modes, hooks and names of every class; the expectations list, per class,
// the positions of vectors, integers and texts and the inputs that are not written back.
TEST(LocalParameterClass, ArgumentTablesNamesAndHooks) {
    const std::vector<std::pair<std::string, Expected>> cases = {
        {Shape<QXProc_PLIQUID_PAR>(), {3, 1, {2}, {}, {}, {}, "5 preset always VI55ZE_gpllpr"}},
        {Shape<QXProc_PVAPOR_PAR>(), {3, 1, {2}, {}, {}, {}, "5 preset always VI55ZE_gplvpr"}},
        {Shape<QXProc_PWAT_PAR>(), {2, 1, {}, {}, {}, {}, "0 preset always VI55ZE_gplwpr"}},
        {Shape<QXProc_PFLASH2_PAR>(), {13, 1, {2, 3, 5}, {12}, {}, {12}, "10 preset always postset VI55ZE_gpl2pf"}},
        {Shape<QXProc_PFLASH2W_PAR>(), {18, 1, {2, 3, 6}, {}, {}, {}, "10 postset VI55ZE_gpl2pw"}},
        {Shape<QXProc_PLIQ_ENTR_PAR>(), {3, 1, {2}, {}, {}, {}, "5 preset always VI55ZE_gpllsp"}},
        {Shape<QXProc_PVAP_ENTR_PAR>(), {3, 1, {2}, {}, {}, {}, "5 preset always VI55ZE_gplvsp"}},
        {Shape<QXProc_PWAT_ENTR_PAR>(), {2, 1, {}, {}, {}, {}, "5 preset always VI55ZE_gplwsp"}},
        {Shape<QXProc_PFLASH3_PAR>(),
         {21, 3, {2, 3, 4, 7, 8}, {20}, {}, {20}, "0 preset always postset VI55ZE_gpl3pf"}},
        {Shape<QXProc_PFLASH3KC_PAR>(),
         {23, 3, {2, 3, 4, 7, 8, 22}, {20}, {21, 22}, {20, 21}, "25 preset always postset VI55ZE_gpl3pfkc"}},
        {Shape<QXProc_PLLE_PAR>(), {15, 3, {2, 3, 6}, {}, {}, {}, "0 preset always postset VI55ZE_gpllle"}},
        {Shape<QXProc_PLLEKC_PAR>(),
         {17, 3, {2, 3, 6, 16}, {}, {15, 16}, {15}, "20 preset always postset VI55ZE_gplllekc"}},
        {Shape<QXProc_PLWE_PAR>(), {13, 1, {2}, {}, {}, {}, "10 postset VI55ZE_gpllwe"}},
    };
    for (const auto& [shape, expected] : cases) EXPECT_EQ(shape, expected.Line());
}

// Variables for every argument of a class, from its own table: real scalars and vectors over the
// components at 0.5 (a value in range for every input), integers 0, the identification method
// "Density" and key components "0" (blank) and the second component.
template <class W>
class Arguments {
public:
    explicit Arguments(const QX_COMPONENTLISTNAME& list) {
        const int32_t n = list.v().SetSize();
        for (int k = 0; k < W::TotalArgs(); ++k) {
            std::vector<QX_VarParam*>& at = m_at.emplace_back();
            if (W::Type(k) == qx::proc::INTEGER) continue;
            if (W::Type(k) == qx::proc::TEXT) {
                for (int32_t e = 0; e < (W::Dimensions(k) ? 2 : 1); ++e) {
                    QX_STRINGPARAMETER& t = m_texts.emplace_back();
                    t.SetUser(SUValue(W::Dimensions(k) == 0 ? "Density" : e == 0 ? "" : list.v().String(1), SU_TEXT));
                    at.push_back(&t);
                }
                continue;
            }
            for (int32_t e = 0; e < (W::Dimensions(k) ? n : 1); ++e) {
                QX_REALVARIABLE& v = m_reals.emplace_back();
                Set(v, k < W::InputArgs() ? 0.5 : 0.0);
                at.push_back(&v);
                if (k < W::InputArgs()) ++freeInputs;
            }
        }
    }

    void Declare(W& w) {
        for (int k = 0; k < W::TotalArgs(); ++k) {
            if (W::Type(k) == qx::proc::INTEGER)
                w.Argument(int32_t{0});
            else if (W::Dimensions(k) == 0)
                w.Argument(*m_at[static_cast<size_t>(k)][0]);
            else
                Vector(w, m_at[static_cast<size_t>(k)]);
        }
    }
    int freeInputs = 0;

private:
    std::deque<QX_REALVARIABLE> m_reals;
    std::deque<QX_STRINGPARAMETER> m_texts;
    std::vector<std::vector<QX_VarParam*>> m_at;
};

// Every class through both equation passes and two evaluations: one equation per output labelled
// "[1]" to "[3]" after the statement, with the free inputs; every evaluation fits the set that the
// object owns, of the class's kind, and returns its number.
template <class W>
void EquationsAndEvaluation(const LocalModels& models, SetKind kind, std::vector<double>& links) {
    SCOPED_TRACE(testing::Message() << "entry " << W(true, 0, nullptr).ProcedureName());
    QX_COMPONENTLISTNAME list;
    list.Reset(QX_StrSetValue("WATER\"METHANOL\""));
    Arguments<W> args(list);
    Owner owner;
    W counting(true, W::kMode, &list);
    args.Declare(counting);
    int32_t equations = 0;
    EXPECT_EQ(counting.NZAndEqnContribution(&owner, 3, equations), W::OutputArgs() * (args.freeInputs + 1));
    EXPECT_EQ(equations, W::OutputArgs());

    qxrec::Recorder trace;
    auto* w = new W(false, W::kMode, &list);
    Store(*w, [&](W& d) { args.Declare(d); });
    std::vector<int32_t> pb(256), qb(256);
    int32_t *p = pb.data(), *q = qb.data(), counter = 0;
    w->CreateEquationsAndSetGroup(3, 41, p, q, counter, &owner, "Loc_par", 1);
    std::vector<std::string> names;
    for (auto& e : trace.Select(&owner, {zkt::EventKind::Equation})) names.push_back(e.name);
    const std::vector<std::string> labels = {"Loc_par[1]", "Loc_par[2]", "Loc_par[3]"};
    EXPECT_EQ(names, std::vector<std::string>(labels.begin(), labels.begin() + W::OutputArgs()));
    EXPECT_EQ(p - pb.data(), W::OutputArgs() * (args.freeInputs + 1));

    std::vector<double> r(3), first;
    for (int call = 0; call < 2; ++call) {
        int32_t count = 0;
        ASSERT_EQ(w->Residuals(r.data(), count), 0);
        EXPECT_EQ(count, W::OutputArgs());
        if (call == 0) first = r;
    }
    EXPECT_EQ(r, first);
    const double link = -r[0];  // DSID is 0: the residual is minus the link
    const qxpm::LocalSet* set = models.find(link);
    ASSERT_NE(set, nullptr) << link;
    EXPECT_EQ(set->kind, kind);
    EXPECT_EQ(set->Count(), 2u);
    links.push_back(link);
    w->Release();
}

TEST_F(LocalParameters, EveryClassMakesItsEquationsAndFitsItsOwnSet) {
    std::vector<double> links;
    EquationsAndEvaluation<QXProc_PLIQUID_PAR>(models, SetKind::kLiquid, links);
    EquationsAndEvaluation<QXProc_PVAPOR_PAR>(models, SetKind::kVapour, links);
    EquationsAndEvaluation<QXProc_PWAT_PAR>(models, SetKind::kWater, links);
    EquationsAndEvaluation<QXProc_PFLASH2_PAR>(models, SetKind::kFlash2, links);
    EquationsAndEvaluation<QXProc_PFLASH2W_PAR>(models, SetKind::kFlash2W, links);
    EquationsAndEvaluation<QXProc_PLIQ_ENTR_PAR>(models, SetKind::kLiquidEntropy, links);
    EquationsAndEvaluation<QXProc_PVAP_ENTR_PAR>(models, SetKind::kVapourEntropy, links);
    EquationsAndEvaluation<QXProc_PWAT_ENTR_PAR>(models, SetKind::kWaterEntropy, links);
    EquationsAndEvaluation<QXProc_PFLASH3_PAR>(models, SetKind::kFlash3, links);
    EquationsAndEvaluation<QXProc_PFLASH3KC_PAR>(models, SetKind::kFlash3, links);
    EquationsAndEvaluation<QXProc_PLLE_PAR>(models, SetKind::kLiquidLiquid, links);
    EquationsAndEvaluation<QXProc_PLLEKC_PAR>(models, SetKind::kLiquidLiquid, links);
    EquationsAndEvaluation<QXProc_PLWE_PAR>(models, SetKind::kLiquidWater, links);
    std::sort(links.begin(), links.end());
    EXPECT_EQ(std::adjacent_find(links.begin(), links.end()), links.end());  // a set per object
}

// The vapour-liquid parameter procedure over water and methanol.
struct Flash2 {
    QX_COMPONENTLISTNAME list;
    QX_REALVARIABLE t, p, x1, x2, y1, y2, lf, k1, k2, hl, hv, rhoml, rhov, mwl, mwv, dsid;
    Flash2() {
        list.Reset(QX_StrSetValue("WATER\"METHANOL\""));
        for (auto [v, value] : std::vector<std::pair<QX_REALVARIABLE*, double>>{{&t, 80.0},
                                                                                {&p, 1.5},
                                                                                {&x1, 0.6},
                                                                                {&x2, 0.4},
                                                                                {&y1, 0.3},
                                                                                {&y2, 0.7},
                                                                                {&lf, 0.5},
                                                                                {&k1, 0.5},
                                                                                {&k2, 1.75},
                                                                                {&hl, -0.2805},
                                                                                {&hv, -0.2302},
                                                                                {&rhoml, 850.0},
                                                                                {&rhov, 0.05},
                                                                                {&mwl, 23.63},
                                                                                {&mwv, 27.84},
                                                                                {&dsid, 0.0}})
            Set(*v, value);
    }
    void Declare(QXProc_PFLASH2_PAR& w) {
        Store(w, [&](auto& d) {
            d.Argument(t);
            d.Argument(p);
            Vector(d, std::vector<QX_REALVARIABLE*>{&x1, &x2});
            Vector(d, std::vector<QX_REALVARIABLE*>{&y1, &y2});
            d.Argument(lf);
            Vector(d, std::vector<QX_REALVARIABLE*>{&k1, &k2});
            for (QX_REALVARIABLE* v : {&hl, &hv, &rhoml, &rhov, &mwl, &mwv}) d.Argument(*v);
            d.Argument(int32_t{1});
            d.Argument(dsid);
        });
    }
    std::vector<double> Values() const {
        std::vector<double> v;
        for (const QX_REALVARIABLE* x :
             {&t, &p, &x1, &x2, &y1, &y2, &lf, &k1, &k2, &hl, &hv, &rhoml, &rhov, &mwl, &mwv})
            v.push_back(x->v());
        return v;
    }
};

// The fit takes the property library's values at the model's state (T, P, X, Y), not the values
// the model hands in: under the local property mode those are the local model's own, and a fit to
// them fits any state to itself. Fits from very different handed values give the same set; the link
// is the set's number, the same at every call, so its derivatives are 0.
TEST_F(LocalParameters, TheFitsTakeTheLibrarysValuesAtTheStateNotTheHandedOnes) {
    Flash2 other;
    for (auto [v, value] : std::vector<std::pair<QX_REALVARIABLE*, double>>{{&other.k1, 3.0},
                                                                            {&other.k2, 0.01},
                                                                            {&other.hl, 5.0},
                                                                            {&other.hv, -5.0},
                                                                            {&other.rhoml, 10.0},
                                                                            {&other.rhov, 40.0},
                                                                            {&other.mwl, 1.0},
                                                                            {&other.mwv, 100.0}})
        Set(*v, value);
    QXProc_PFLASH2_PAR wo(false, 10, &other.list);
    other.Declare(wo);
    double ro[1];
    int32_t count = 0;
    ASSERT_EQ(wo.Residuals(ro, count), 0);
    const qxpm::LocalSet* fromOther = models.find(-ro[0]);
    ASSERT_NE(fromOther, nullptr);

    Flash2 m;
    QXProc_PFLASH2_PAR w(false, 10, &m.list);
    m.Declare(w);
    double r[1];
    count = 0;
    ASSERT_EQ(w.Residuals(r, count), 0);
    const qxpm::LocalSet* set = models.find(-r[0]);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set, fromOther);
    const double x[2] = {0.6, 0.4}, y[2] = {0.3, 0.7};
    for (const qxpm::LocalSet* s : {set, fromOther}) {
        EXPECT_NE(qxpm::LiquidEnthalpy(*s, 1, 80.0, x), -0.2805);
        EXPECT_EQ(qxpm::LiquidEnthalpy(*s, 1, 80.0, x), qxpm::LiquidEnthalpy(*set, 1, 80.0, x));
        EXPECT_EQ(qxpm::VapourEnthalpy(*s, 80.0, y), qxpm::VapourEnthalpy(*set, 80.0, y));
        EXPECT_EQ(qxpm::LiquidMassDensity(*s, 1, 80.0), qxpm::LiquidMassDensity(*set, 1, 80.0));
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(qxpm::KValue(*s, 1, i, 80.0, 1.5), qxpm::KValue(*set, 1, i, 80.0, 1.5));
        // The library's vapour is an ideal gas and its liquid an ideal solution (enthalpy of mixing 0).
        EXPECT_NEAR(qxpm::VapourMolarDensity(*s, 80.0, 1.5), 150.0 / (8.31446 * 353.15), 1e-12);
        const double pure[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
        EXPECT_NEAR(qxpm::LiquidEnthalpy(*s, 1, 80.0, x),
                    0.6 * qxpm::LiquidEnthalpy(*s, 1, 80.0, pure[0]) + 0.4 * qxpm::LiquidEnthalpy(*s, 1, 80.0, pure[1]),
                    1e-12);
        EXPECT_NEAR(qxpm::MolarWeight(*s, x), 0.6 * 18.015 + 0.4 * 32.042, 1e-9);  // the component data
    }
    // Raoult's K-values: methanol is the more volatile, and both are inversely proportional to P.
    EXPECT_GT(qxpm::KValue(*set, 1, 1, 80.0, 1.5), qxpm::KValue(*set, 1, 0, 80.0, 1.5));
    EXPECT_NEAR(qxpm::KValue(*set, 1, 0, 80.0, 3.0), 0.5 * qxpm::KValue(*set, 1, 0, 80.0, 1.5), 1e-12);
    // Away from the fit point: volatility rises with temperature, the liquid expands and its
    // enthalpy rises.
    EXPECT_GT(qxpm::KValue(*set, 1, 0, 90.0, 1.5), qxpm::KValue(*set, 1, 0, 80.0, 1.5));
    EXPECT_LT(qxpm::LiquidMassDensity(*set, 1, 90.0), qxpm::LiquidMassDensity(*set, 1, 80.0));
    EXPECT_GT(qxpm::LiquidEnthalpy(*set, 1, 90.0, x), qxpm::LiquidEnthalpy(*set, 1, 80.0, x));

    std::vector<double> j(16, -1.0);
    count = 0;
    EXPECT_EQ(w.Jacobian(j.data(), count), 0);
    EXPECT_EQ(count, 16);  // DSID and 15 free inputs
    std::vector<double> expected(16, 0.0);
    expected[0] = 1.0;
    EXPECT_EQ(j, expected);
    EXPECT_EQ(models.find(-r[0]), set);  // refitted in place
}

// An update controller that counts the variables that a write-back changed.
struct Counter : QX_IncrementalUpdate {
    void VariableChanged(QX_VarParam* v, int32_t) override { changed.push_back(v); }
    std::vector<QX_VarParam*> changed;
};

// Inputs out of their range are written back as the procedure took them, after an evaluation and
// into solver variables only; a pre-call, a failed call and the derivative probes write nothing.
TEST_F(LocalParameters, WriteBackOfNumbers) {
    Flash2 m;
    Set(m.x1, 1.02);
    Set(m.x2, -0.02);
    Set(m.lf, 1.05);
    Set(m.k1, -0.1);
    Set(m.y1, -0.01);
    Fix(m.y1);
    QXProc_PFLASH2_PAR w(false, 10, &m.list);
    Counter controller;
    w.SetUpdateController(&controller);
    m.Declare(w);

    const std::vector<double> before = m.Values();
    EXPECT_EQ(w.Precall(true), 0);
    EXPECT_EQ(m.Values(), before);
    EXPECT_GE(w.ArgumentBuffer()[w.FirstOutputUnit()], 1.0);  // the call was made: the link came back
    EXPECT_TRUE(controller.changed.empty());

    double r[1];
    int32_t count = 0;
    ASSERT_EQ(w.Residuals(r, count), 0);
    EXPECT_EQ(m.x1.v(), 1.0);
    EXPECT_EQ(m.x2.v(), 0.0);
    EXPECT_EQ(m.lf.v(), 1.0);
    EXPECT_EQ(m.k1.v(), qxpm::kRatioFloor);
    EXPECT_EQ(m.y1.v(), -0.01);  // fixed: never changed
    EXPECT_EQ(controller.changed, (std::vector<QX_VarParam*>{&m.x1, &m.x2, &m.lf, &m.k1}));

    // The probe of LF at 1 + 1e-6 is taken back to 1 by the procedure: not written back.
    controller.changed.clear();
    const std::vector<double> settled = m.Values();
    std::vector<double> j(16);
    count = 0;
    EXPECT_EQ(w.Jacobian(j.data(), count), 0);
    EXPECT_EQ(m.Values(), settled);
    EXPECT_TRUE(controller.changed.empty());

    // A failed call writes nothing back.
    Set(m.x1, 1.1);
    Set(m.p, 0.0);
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), zkt::kProcFailed);
    EXPECT_EQ(m.x1.v(), 1.1);
    EXPECT_TRUE(controller.changed.empty());
}

// The three-phase parameter procedure with key components over water, methanol and n-hexane.
struct Flash3 {
    QX_COMPONENTLISTNAME list;
    std::deque<QX_REALVARIABLE> reals;  // the real inputs in argument order
    std::vector<QX_REALVARIABLE*> x1, x2, y, k1, k2;
    QX_STRINGPARAMETER method;
    SolverText zero, hexane, water;
    QX_STRINGPARAMETER methanol;  // a text parameter as the host reports it: no solver variable
    QX_REALVARIABLE dsid, lock1, lock2;

    Flash3() {
        list.Reset(QX_StrSetValue("WATER\"METHANOL\"N-HEXANE\""));
        auto vector = [&](std::vector<QX_REALVARIABLE*>& v, std::vector<double> values) {
            for (double value : values) Set(*v.emplace_back(&reals.emplace_back()), value);
        };
        auto scalar = [&](double value) { Set(reals.emplace_back(), value); };
        scalar(60.0);
        scalar(1.2);
        vector(x1, {0.80, 0.15, 0.05});
        vector(x2, {0.02, 0.08, 0.90});
        vector(y, {0.25, 0.30, 0.45});
        scalar(0.3);
        scalar(0.5);
        vector(k1, {0.3, 2.0, 9.0});
        vector(k2, {12.0, 3.75, 0.5});
        for (double value : {-0.28, -0.20, -0.15, 950.0, 640.0, 50.0, 7.5, 0.045, 20.0, 80.0, 50.0}) scalar(value);
        method.SetUser(SUValue("Key components", SU_TEXT));
        hexane.SetUser(SUValue("n-hexane", SU_TEXT));
        methanol.SetUser(SUValue("methanol", SU_TEXT));
        water.SetUser(SUValue("WATER", SU_TEXT));
        for (QX_REALVARIABLE* v : {&dsid, &lock1, &lock2}) Set(*v, 0.0);
    }
    void Declare(QXProc_PFLASH3KC_PAR& w) {
        Store(w, [&](auto& d) {
            size_t at = 0;
            auto next = [&] { d.Argument(reals[at++]); };
            auto vector = [&](const std::vector<QX_REALVARIABLE*>& v) {
                Vector(d, v);
                at += v.size();
            };
            next();
            next();
            vector(x1);
            vector(x2);
            vector(y);
            next();
            next();
            vector(k1);
            vector(k2);
            while (at < reals.size()) next();
            d.Argument(int32_t{0});
            d.Argument(method);
            Vector(d, std::vector<QX_STRINGPARAMETER*>{&zero, &hexane, &methanol, &water});
            for (QX_REALVARIABLE* v : {&dsid, &lock1, &lock2}) d.Argument(*v);
        });
    }
};

// The key components come back in the component list's spelling and are stored, each into its own
// parameter after the integer constant, where the host reports the parameter as a solver variable;
// a blank field and an unchanged text store nothing. The locks close the equilibrium relations of
// both liquids in sum.
TEST_F(LocalParameters, WriteBackOfKeyComponentTexts) {
    Flash3 m;
    QXProc_PFLASH3KC_PAR w(false, 25, &m.list);
    Counter controller;
    w.SetUpdateController(&controller);
    m.Declare(w);
    double r[3];
    int32_t count = 0;
    ASSERT_EQ(w.Residuals(r, count), 0);
    EXPECT_STREQ(m.hexane.v(), "N-HEXANE");
    EXPECT_STREQ(m.zero.v(), "");
    EXPECT_STREQ(m.methanol.v(), "methanol");
    EXPECT_STREQ(m.water.v(), "WATER");
    EXPECT_STREQ(m.method.v(), "Key components");
    EXPECT_EQ(controller.changed, (std::vector<QX_VarParam*>{&m.hexane}));
    EXPECT_EQ(r[1], 0.0);  // the locks: the relations need no correction
    EXPECT_EQ(r[2], 0.0);

    // A key component that is not in the list fails when key components identify the liquids, and
    // is left as it is when the densities do; an unknown method fails.
    m.hexane.SetUser(SUValue("Benzene", SU_TEXT));
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), zkt::kProcFailed);
    m.method.SetUser(SUValue("density", SU_TEXT));
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), 0);
    EXPECT_STREQ(m.hexane.v(), "Benzene");
    m.method.SetUser(SUValue("Volume", SU_TEXT));
    count = 0;
    EXPECT_EQ(w.Residuals(r, count), zkt::kProcFailed);
}

}  // namespace
