// The three-phase flash, key-component, liquid-liquid and liquid-free-water K-value procedure
// classes: their argument tables, names and hooks, the equations a call statement registers, and
// calls end to end through the host's loader into the stand-in property library.
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

#include "../../host/proclibs/pkprops/balance.h"
#include "../common/sanitizer.h"
#include "test_procedures.h"

namespace {

using proctest::Fix;
using proctest::Set;
using proctest::Store;

// The members that the calling models pass, by their names in the models, over a component list
// of n components, the key components and s polymer segments. KEYCOMPSA runs over {"0"} and the
// key components; its "0" element keeps an empty text, as the models leave it.
struct Members {
    Members(const char* components, std::vector<const char*> keys, int32_t segments) {
        list.Reset(QX_StrSetValue(components));
        const auto n = static_cast<size_t>(list.v().SetSize());
        for (auto* v : {&Z, &Y, &X1, &X2, &K}) *v = std::vector<QX_REALVARIABLE>(n);
        SFLOWC = std::vector<QX_REALVARIABLE>(static_cast<size_t>(segments));
        KEYCOMPSA = std::vector<QX_STRINGPARAMETER>(keys.size() + 1);
        for (size_t e = 0; e < keys.size(); ++e) Text(KEYCOMPSA[e + 1], keys[e]);
        Text(RIGOR, "FULL");
        Text(LIQIDMETHOD, "Key components");
        for (auto& z : Z) Set(z, 1.0 / static_cast<double>(n));
        for (auto& f : SFLOWC) Set(f, 2.0);
        Set(ZMOMC, 1.0);
        Set(SMOMC, 0.5);
        Set(T, 25.0);
        Set(P, 1.0);
    }

    static void Text(QX_STRINGPARAMETER& p, const char* text) { p.SetUser(SUValue(text, SU_TEXT)); }

    // The elements of a member: one for a scalar, one per set element for an array.
    std::vector<QX_VarParam*> Elements(const std::string& name) {
        const std::map<std::string, QX_VarParam*> scalars = {{"T", &T},
                                                             {"P", &P},
                                                             {"H", &H},
                                                             {"VF", &VF},
                                                             {"LF2", &LF2},
                                                             {"HV", &HV},
                                                             {"HL1", &HL1},
                                                             {"HL2", &HL2},
                                                             {"KLW", &KLW},
                                                             {"ZMOMC", &ZMOMC},
                                                             {"SMOMC", &SMOMC},
                                                             {"RIGOR", &RIGOR},
                                                             {"LIQIDMETHOD", &LIQIDMETHOD}};
        if (auto s = scalars.find(name); s != scalars.end()) return {s->second};
        std::vector<QX_VarParam*> out;
        auto collect = [&](auto& array) {
            for (auto& e : array) out.push_back(&e);
        };
        const std::map<std::string, std::vector<QX_REALVARIABLE>*> arrays = {
            {"Z", &Z}, {"Y", &Y}, {"X1", &X1}, {"X2", &X2}, {"K", &K}, {"SFLOWC", &SFLOWC}};
        if (auto a = arrays.find(name); a != arrays.end())
            collect(*a->second);
        else if (name == "KEYCOMPSA")
            collect(KEYCOMPSA);
        else
            ADD_FAILURE() << "no member " << name;
        return out;
    }
    static bool IsArray(const std::string& name) {
        for (const char* array : {"Z", "Y", "X1", "X2", "K", "SFLOWC", "KEYCOMPSA"})
            if (name == array) return true;
        return false;
    }

    // One argument pass as the models make it; "|" separates inputs from outputs.
    template <class W>
    void Declare(W& w, const std::string& args) {
        std::istringstream names(args);
        for (std::string name; names >> name;) {
            if (name == "|") continue;
            auto elements = Elements(name);
            if (!IsArray(name)) {
                w.Argument(*elements.front());
                continue;
            }
            w.Argument();
            w.SetDimensionSize(static_cast<int32_t>(elements.size()));
            for (QX_VarParam* e : elements) w.Element(*e);
        }
    }

    QX_COMPONENTLISTNAME list;
    QX_REALVARIABLE T, P, H, VF, LF2, HV, HL1, HL2, KLW, ZMOMC, SMOMC;
    std::vector<QX_REALVARIABLE> Z, Y, X1, X2, K, SFLOWC;
    QX_STRINGPARAMETER RIGOR, LIQIDMETHOD;
    std::vector<QX_STRINGPARAMETER> KEYCOMPSA;
};

// An owner that shows the procedure equations the host keeps.
class Holder : public proctest::Owner {
public:
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto* e : m_equationObjects) out.push_back(e->Name());
        return out;
    }
};

// What one call statement registers.
struct Registered {
    bool refused = false;
    int32_t inputElements = 0, counted = 0, nonzeros = 0, freeInputs = 0;
    std::vector<std::string> names;
};

// What one evaluation gives: the status and the results of the output elements in order.
struct Evaluated {
    int32_t status = 0;
    std::vector<double> results;
};

template <class W>
std::string Shape() {
    QX_COMPONENTLISTNAME list;
    W w(true, W::kMode, &list);
    EXPECT_EQ(w.ComponentListName(), &list);
    std::string s = std::string(w.ProcedureName()) + "@" + w.DLLName() + " " + std::to_string(W::InputArgs()) + "/" +
                    std::to_string(W::OutputArgs()) + " types ";
    auto table = [&](auto entry) {
        for (int i = 0; i < W::TotalArgs(); ++i) s += (i == W::InputArgs() ? "|" : "") + std::to_string(entry(i));
    };
    table(&W::Type);
    s += " dims ";
    table(&W::Dimensions);
    s += " var ";
    for (int i = 0; i < W::InputArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
    return s + " mode " + std::to_string(W::kMode) + (w.PresetOutputs() ? " preset" : "") +
           (W::ReturnsDerivatives() ? " derivatives" : "");
}

// The statement of a model's JacPattern with its counting twin of SetUpEquations.
template <class W>
Registered Register(Members& m, const std::string& args) {
    Registered r;
    Holder owner;
    W counting(true, W::kMode, &m.list);
    m.Declare(counting, args);
    r.nonzeros = counting.NZAndEqnContribution(&owner, 3, r.counted);
    auto* w = new W(false, W::kMode, &m.list);
    Store(*w, [&](auto& d) { m.Declare(d, args); });
    r.refused = w->Refused();
    r.inputElements = w->InputElements();
    r.freeInputs = w->FreeInputElements();
    std::vector<int32_t> pb(256), qb(256);
    int32_t *p = pb.data(), *q = qb.data(), counter = 0;
    w->CreateEquationsAndSetGroup(3, 0x6C000001, p, q, counter, &owner, "Proc_flash", 0);
    r.names = owner.Names();
    w->Release();
    return r;
}

template <class W>
Evaluated Evaluate(Members& m, const std::string& args) {
    Evaluated e;
    W w(false, W::kMode, &m.list);
    Store(w, [&](auto& d) { m.Declare(d, args); });
    std::vector<double> residuals(static_cast<size_t>(w.OutputElements()) + 1);
    int32_t count = 0;
    e.status = w.Residuals(residuals.data(), count);
    const double* out = w.ArgumentBuffer() + w.FirstOutputUnit();
    if (e.status == 0) e.results.assign(out, out + w.OutputElements());
    return e;
}

struct Case {
    const char* name;
    const char* args;       // the members the models pass, inputs | outputs
    const char* shape;      // entry@library nIn/nOut, argument table, mode and hooks
    int32_t inputElements;  // with 3 components, the key components WATER and BENZENE, 2 segments
    std::string (*shapeOf)();
    Registered (*registers)(Members&, const std::string&);
    Evaluated (*evaluate)(Members&, const std::string&);
};

template <class W>
Case Of(const char* name, const char* args, const char* shape, int32_t inputElements) {
    return {name, args, shape, inputElements, &Shape<W>, &Register<W>, &Evaluate<W>};
}

#define FLASH3_CASE(NAME, ...) Of<QXProc_##NAME>(#NAME, __VA_ARGS__)

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        FLASH3_CASE(PFLASH3, "T P Z RIGOR | Y X1 X2 VF LF2 HV HL1 HL2",
                    "VI55ZE_gpi3fh@pkprops 4/8 types 4445|44444444 dims 0010|11100000 var 1110 mode 100 preset", 6),
        FLASH3_CASE(PFLASH3PH, "P H Z RIGOR | T VF Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3ph@pkprops 4/9 types 4445|444444444 dims 0010|001110000 var 1110 mode 100 preset", 6),
        FLASH3_CASE(PFLASH3PV, "P VF Z RIGOR | T Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3pv@pkprops 4/8 types 4445|44444444 dims 0010|01110000 var 1110 mode 100 preset", 6),
        FLASH3_CASE(PFLASH3TV, "T VF Z RIGOR | P Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3tv@pkprops 4/8 types 4445|44444444 dims 0010|01110000 var 1110 mode 100 preset", 6),
        FLASH3_CASE(PFLASH3P_MOL, "T P Z ZMOMC SFLOWC SMOMC | Y X1 X2 VF LF2 HV HL1 HL2",
                    "VI55ZE_gpipfl3@pkprops 6/8 types 444444|44444444 dims 001010|11100000 var 111111 mode 100", 9),
        FLASH3_CASE(PFLASH3PHP, "P H Z ZMOMC SFLOWC SMOMC | T VF Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpip3ph@pkprops 6/9 types 444444|444444444 dims 001010|001110000 var 111111 mode 100", 9),
        FLASH3_CASE(PFLASH3PVP, "P VF Z ZMOMC SFLOWC SMOMC | T Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpip3pv@pkprops 6/8 types 444444|44444444 dims 001010|01110000 var 111111 mode 100", 9),
        FLASH3_CASE(PFLASH3TVP, "T VF Z ZMOMC SFLOWC SMOMC | P Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpip3tv@pkprops 6/8 types 444444|44444444 dims 001010|01110000 var 111111 mode 100", 9),
        FLASH3_CASE(PFLASH3KC, "T P Z RIGOR LIQIDMETHOD KEYCOMPSA | Y X1 X2 VF LF2 HV HL1 HL2",
                    "VI55ZE_gpi3fhkc@pkprops 6/8 types 444555|44444444 dims 001001|11100000 var 111001 mode 100 preset",
                    10),
        FLASH3_CASE(PFLASH3PHKC, "P H Z RIGOR LIQIDMETHOD KEYCOMPSA | T VF Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3phkc@pkprops 6/9 types 444555|444444444 dims 001001|001110000 var 111001 mode 100 "
                    "preset",
                    10),
        FLASH3_CASE(PFLASH3PVKC, "P VF Z RIGOR LIQIDMETHOD KEYCOMPSA | T Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3pvkc@pkprops 6/8 types 444555|44444444 dims 001001|01110000 var 111001 mode 100 preset",
                    10),
        FLASH3_CASE(PFLASH3TVKC, "T VF Z RIGOR LIQIDMETHOD KEYCOMPSA | P Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3tvkc@pkprops 6/8 types 444555|44444444 dims 001001|01110000 var 111001 mode 100 preset",
                    10),
        FLASH3_CASE(PFLASH3THKC, "T H Z RIGOR LIQIDMETHOD KEYCOMPSA | P VF Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3thkc@pkprops 6/9 types 444555|444444444 dims 001001|001110000 var 111001 mode 0 preset",
                    10),
        FLASH3_CASE(PFLASH3TH, "T H Z RIGOR | P VF Y X1 X2 LF2 HV HL1 HL2",
                    "VI55ZE_gpi3th@pkprops 4/9 types 4445|444444444 dims 0010|001110000 var 1110 mode 0 preset", 6),
        FLASH3_CASE(PKLLVALUES, "T P X1 X2 | K",
                    "VI55ZE_gpidkll@pkprops 4/1 types 4444|4 dims 0011|1 var 1111 mode 0 derivatives", 8),
        FLASH3_CASE(PKLLVALUESP_MOL, "T P X1 ZMOMC SFLOWC SMOMC X2 | K",
                    "VI55ZE_gpipkll@pkprops 7/1 types 4444444|4 dims 0010101|1 var 1111111 mode 0", 12),
        FLASH3_CASE(PKLWVALUES, "T P X1 | KLW", "VI55ZE_gpiklw@pkprops 3/1 types 444|4 dims 001|0 var 111 mode 0", 5),
        FLASH3_CASE(PKLWVALUESP, "T P X1 ZMOMC SFLOWC SMOMC | KLW",
                    "VI55ZE_gpipklw@pkprops 6/1 types 444444|4 dims 001010|0 var 111111 mode 0", 9),
    };
    return cases;
}

const Case& Named(const std::string& name) {
    for (const Case& c : Cases())
        if (name == c.name) return c;
    throw std::logic_error("no case " + name);
}

TEST(Flash3Procedures, ArgumentTablesNamesAndHooks) {
    EXPECT_EQ(Cases().size(), 18u);
    for (const Case& c : Cases()) EXPECT_EQ(c.shapeOf(), c.shape) << c.name;
}

// The labels of an output list: "[k]" for a scalar output k, "[k_e]" for element e of an array.
std::vector<std::string> Labels(const std::string& args, int32_t n) {
    std::vector<std::string> out;
    std::istringstream names(args.substr(args.find('|') + 1));
    int k = 0;
    for (std::string name; names >> name;) {
        const std::string head = "Proc_flash[" + std::to_string(++k);
        if (!Members::IsArray(name)) out.push_back(head + "]");
        for (int32_t e = 1; Members::IsArray(name) && e <= n; ++e) out.push_back(head + "_" + std::to_string(e) + "]");
    }
    return out;
}

// Every class takes the models' argument sequence whole; its statement registers one equation per
// output element with the element labels, and the counting wrapper of SetUpEquations counts the
// same equations with one nonzero for the output and one per free input. Over no components only
// the scalar outputs remain. KEYCOMPSA holds the "0" element besides the key components.
TEST(Flash3Procedures, EquationsOfAStatement) {
    for (const char* components : {"WATER\"N-HEXANE\"BENZENE\"", ""}) {
        Members m(components, {"WATER", "BENZENE"}, 2);
        Fix(m.P);
        const int32_t n = m.list.v().SetSize();
        ASSERT_EQ(n, *components ? 3 : 0);
        for (const Case& c : Cases()) {
            SCOPED_TRACE(testing::Message() << c.name << " over " << n << " components");
            const Registered r = c.registers(m, c.args);
            EXPECT_FALSE(r.refused);
            EXPECT_EQ(r.names, Labels(c.args, n));
            EXPECT_EQ(r.counted, static_cast<int32_t>(r.names.size()));
            if (n == 3) {
                EXPECT_EQ(r.inputElements, c.inputElements);
            }
            EXPECT_EQ(r.nonzeros, r.counted * (r.freeInputs + 1));
        }
    }
}

// The three-phase flash through every pair of given values and every form: water, n-hexane and
// benzene at 65.75 C and 1 bar split into a vapour, a hydrocarbon liquid and a water liquid. The
// other pairs, given what the first flash found, find the same state again.
class Flash3ProcedureCall : public ::testing::Test {
protected:
    Flash3ProcedureCall() : m("WATER\"N-HEXANE\"BENZENE\"", {"WATER"}, 2) {
        const double z[3] = {0.5, 0.3, 0.2};
        for (int i = 0; i < 3; ++i) Set(m.Z[static_cast<size_t>(i)], z[i]);
        Set(m.T, 65.75);
        Set(m.P, 1.0);
        Members::Text(m.RIGOR, "FULL");
    }

    // The results by member name.
    std::map<std::string, std::vector<double>> ByName(const Case& c, const std::vector<double>& results) {
        std::map<std::string, std::vector<double>> out;
        std::istringstream names(std::string(c.args).substr(std::string(c.args).find('|') + 1));
        size_t at = 0;
        for (std::string name; names >> name;) {
            const size_t size = m.Elements(name).size();
            out[name].assign(results.begin() + static_cast<long>(at), results.begin() + static_cast<long>(at + size));
            at += size;
        }
        return out;
    }

    std::map<std::string, std::vector<double>> Flash(const char* name) {
        const Case& c = Named(name);
        const Evaluated e = c.evaluate(m, c.args);
        EXPECT_EQ(e.status, 0) << name;
        return e.status == 0 ? ByName(c, e.results) : std::map<std::string, std::vector<double>>{};
    }

    Members m;
};

TEST_F(Flash3ProcedureCall, EveryPairOfGivenValuesFindsTheSameState) {
    auto state = Flash("PFLASH3");
    ASSERT_FALSE(state.empty());
    const double vf = state["VF"][0], lf2 = state["LF2"][0], lf1 = 1.0 - vf - lf2;
    EXPECT_GT(vf, 0.01);
    EXPECT_GT(lf2, 0.01);
    EXPECT_GT(lf1, 0.01);
    const double z[3] = {0.5, 0.3, 0.2};
    for (size_t i = 0; i < 3; ++i)  // each component's balance
        EXPECT_NEAR(vf * state["Y"][i] + lf1 * state["X1"][i] + lf2 * state["X2"][i], z[i], 1e-12) << i;
    for (const char* x : {"Y", "X1", "X2"}) EXPECT_NEAR(state[x][0] + state[x][1] + state[x][2], 1.0, 1e-12) << x;
    EXPECT_GT(state["X2"][0], 0.999);  // the second liquid is the water, the first holds little of it
    EXPECT_LT(state["X1"][0], 0.01);
    EXPECT_GT(state["HV"][0], state["HL1"][0]);
    const double h = vf * state["HV"][0] + lf1 * state["HL1"][0] + lf2 * state["HL2"][0];
    state["T"] = {65.75};
    state["P"] = {1.0};

    // Given values from the state; the key-component forms name the water (the "0" element's
    // empty text names no component) or tell the liquids apart by density.
    Set(m.H, h);
    Set(m.VF, vf);
    for (const char* method : {"Key components", "Density"}) {
        Members::Text(m.LIQIDMETHOD, method);
        for (const Case& c : Cases()) {
            if (std::string(c.name).rfind("PFLASH3", 0) != 0) continue;
            SCOPED_TRACE(testing::Message() << c.name << ", " << method);
            Members::Text(m.RIGOR, "FULL");
            for (auto& [name, values] : Flash(c.name)) {
                ASSERT_EQ(values.size(), state[name].size()) << name;
                for (size_t e = 0; e < values.size(); ++e)
                    EXPECT_NEAR(values[e], state[name][e], 1e-7 * (1.0 + std::fabs(state[name][e]))) << name << e;
            }
        }
    }
}

// With the rigour "DECANT" of the free-water models the second liquid is free water: the water alone,
// with the first liquid holding the water's solubility and the balances kept.
TEST_F(Flash3ProcedureCall, DecantMakesTheSecondLiquidFreeWater) {
    Members::Text(m.RIGOR, "DECANT");
    auto state = Flash("PFLASH3");
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state["X2"], (std::vector<double>{1.0, 0.0, 0.0}));
    EXPECT_NEAR(state["X1"][0], 5e-4 * std::exp(0.0307 * (65.75 - 25.0)), 1e-12);
    const double vf = state["VF"][0], lf2 = state["LF2"][0], lf1 = 1.0 - vf - lf2;
    EXPECT_GT(lf2, 0.01);
    const double z[3] = {0.5, 0.3, 0.2};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(vf * state["Y"][i] + lf1 * state["X1"][i] + lf2 * state["X2"][i], z[i], 1e-12) << i;
}

// A component that is not fed, or fed as a trace of 1e-12, at cryogenic temperatures, where every
// K-value but nitrogen's lies at its floor and the nitrogen boils: the free-water (DECANT) and the
// three-phase (FULL) flash answer each state with every component's balance kept, as checked here
// from the reported fractions and compositions, a component not fed absent from every present phase, and a
// trace that moves the phase fractions by no more than its own size. Water and nitrogen, 0.2 and 0.8,
// at -195 C and 1 bar are vapour 0.8 and water 0.2.
// Every temperature of the sweep, or a sample of them under the address sanitizer.
constexpr int kSweepStep = flowtest::kAddressSanitizer ? 5 : 1;  // 5: -200, -195, -190 and -185 C

TEST(Flash3Balance, ZeroAndTraceFeedsAtCryogenicTemperatures) {
    struct Split {
        double vf, lf2;
    };
    // The flash of one feed, checked apart from it; its phase fractions.
    auto flash = [](const char* rigour, double t, double p, const std::vector<double>& z, const std::string& at) {
        Members m("WATER\"N-HEXANE\"NITROGEN\"", {"WATER"}, 2);
        Members::Text(m.RIGOR, rigour);
        for (size_t i = 0; i < 3; ++i) Set(m.Z[i], z[i]);
        Set(m.T, t);
        Set(m.P, p);
        const Case& c = Named("PFLASH3");
        const Evaluated e = c.evaluate(m, c.args);
        EXPECT_EQ(e.status, 0) << at;
        if (e.status != 0) return Split{-1.0, -1.0};
        const std::vector<double>& r = e.results;  // Y, X1, X2, VF, LF2, then the enthalpies
        const double vf = r[9], lf2 = r[10], lf1 = 1.0 - vf - lf2;
        EXPECT_TRUE(vf >= 0.0 && lf2 >= 0.0 && lf1 >= -1e-15) << at;
        for (size_t phase = 0; phase < 3; ++phase) {
            const auto x = r.begin() + static_cast<long>(3 * phase);
            EXPECT_GE(*std::min_element(x, x + 3), 0.0) << at;
            EXPECT_NEAR(x[0] + x[1] + x[2], 1.0, 1e-12) << at << ", phase " << phase;
        }
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(vf * r[i] + lf1 * r[3 + i] + lf2 * r[6 + i], z[i], 1e-12 * z[i] + 1e-15)
                << at << ", component " << i;
            if (z[i] == 0.0) {  // in no phase that is present (free water is water when incipient)
                EXPECT_TRUE((vf == 0.0 || r[i] == 0.0) && (lf1 <= 1e-15 || r[3 + i] == 0.0) &&
                            (lf2 == 0.0 || r[6 + i] == 0.0))
                    << at;
            }
        }
        return Split{vf, lf2};
    };
    for (const char* rigour : {"DECANT", "FULL"})
        for (double p : {1.0, 10.0})
            for (int t = -200; t <= -185; t += kSweepStep)
                for (size_t absent = 0; absent < 3; ++absent)
                    for (double share : {0.2, 0.5, 0.9}) {
                        std::vector<double> z(3);
                        const size_t first = absent == 0 ? 1 : 0, second = 3 - absent - first;
                        z[first] = share;
                        z[second] = 1.0 - share;
                        std::ostringstream at;
                        at << rigour << " at " << t << " C, " << p << " bar, z " << z[0] << " " << z[1] << " " << z[2];
                        const Split none = flash(rigour, t, p, z, at.str());
                        z[absent] = 1e-12;
                        z[second] -= 1e-12;
                        const Split trace = flash(rigour, t, p, z, at.str() + " with a trace");
                        EXPECT_NEAR(trace.vf, none.vf, 1e-9) << at.str();
                        EXPECT_NEAR(trace.lf2, none.lf2, 1e-9) << at.str();
                        if (t == -195 && p == 1.0 && absent == 1 && share == 0.2) {
                            EXPECT_NEAR(none.vf, 0.8, 1e-6) << at.str();
                            EXPECT_NEAR(none.lf2, 0.2, 1e-6) << at.str();
                        }
                    }
}

// The balance that every direct flash checks before it answers. A state whose phases hold each
// component's feed passes, with a trace in a liquid of 1e-11 of the feed whose fraction is known
// only to the rounding of 1 - VF - LF2 (even a unit of the last place off); a state 1e-10 off one component's feed, the
// state of a flash that lost nearly all of the water, a composition that is no number and a negative fraction do not.
TEST(Flash3Balance, TheGuardOfEveryDirectFlash) {
    struct Reported {
        std::vector<double> z{0.2, 1e-12, 0.8 - 1e-12};
        double vf = 0.8 - 1e-11, lf2 = 0.2;
        std::vector<double> y{0.0, 0.0, 1.0}, x1{0.0, 0.1, 0.9}, x2{1.0, 0.0, 0.0};
    };
    struct Row {
        const char* what;
        std::function<void(Reported&)> change;
        bool holds;
    };
    const std::vector<Row> rows = {
        {"the state as it is", [](Reported&) {}, true},
        {"liquid 1 off by a unit of the last place of 1", [](Reported& s) { s.lf2 -= 1.1e-16; }, true},
        {"the water fed off by 1e-10 of it", [](Reported& s) { s.z[0] *= 1.0 + 1e-10; }, false},
        {"the water lost to a vapour of 0.9999985",
         [](Reported& s) {
             s.z = {0.2, 0.0, 0.8};
             s.vf = 0.9999985, s.lf2 = 1.5e-6;
             s.x1 = {0.0969, 0.0, 0.9031};
         },
         false},
        {"a vapour composition that is no number", [](Reported& s) { s.y[2] = std::nan(""); }, false},
        {"a negative fraction", [](Reported& s) { s.vf = -0.1, s.lf2 = 1.1; }, false},
    };
    for (const Row& row : rows) {
        Reported s;
        row.change(s);
        const double lf1 = 1.0 - s.vf - s.lf2;  // as the flash's caller has it
        EXPECT_EQ(pk::BalanceHolds(s.z, {{s.vf, &s.y}, {lf1, &s.x1}, {s.lf2, &s.x2}}), row.holds) << row.what;
    }
}

// The K-values between the liquids at the compositions of the flash are the flash's own ratios:
// K(i) = X2(i) / X1(i), and KLW that of the water. The plain liquid-liquid entry returns dK/dT
// with its values: the Jacobian row of each K is 1, then the negated derivatives of the free
// inputs (T, P, X1, X2), of which only the temperature's is not 0.
TEST_F(Flash3ProcedureCall, KValuesBetweenTheLiquids) {
    auto state = Flash("PFLASH3");
    ASSERT_FALSE(state.empty());
    for (size_t i = 0; i < 3; ++i) Set(m.X1[i], state["X1"][i]), Set(m.X2[i], state["X2"][i]);
    for (const char* name : {"PKLLVALUES", "PKLLVALUESP_MOL"}) {
        auto k = Flash(name)["K"];
        ASSERT_EQ(k.size(), 3u) << name;
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(k[i], state["X2"][i] / state["X1"][i], 1e-9 * k[i]) << name << i;
    }
    for (const char* name : {"PKLWVALUES", "PKLWVALUESP"})
        EXPECT_NEAR(Flash(name)["KLW"][0], state["X2"][0] / state["X1"][0], 1e-9 * state["X2"][0] / state["X1"][0])
            << name;

    QXProc_PKLLVALUES w(false, 0, &m.list);
    Store(w, [&](auto& d) { m.Declare(d, Named("PKLLVALUES").args); });
    std::vector<double> jacobian(3 * 9 + 1, -1.0);
    int32_t count = 0;
    ASSERT_EQ(w.Jacobian(jacobian.data(), count), 0);
    EXPECT_EQ(count, 3 * 9);
    const double t = 65.75, h = 1e-4;
    auto kAt = [&](double temperature) {
        Set(m.T, temperature);
        auto k = Flash("PKLLVALUES")["K"];
        Set(m.T, t);
        return k;
    };
    const auto up = kAt(t + h), down = kAt(t - h);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jacobian[i * 9], 1.0);
        EXPECT_NEAR(jacobian[i * 9 + 1], -(up[i] - down[i]) / (2 * h), 1e-6 * std::fabs(up[i]));
        for (size_t col = 2; col < 9; ++col) EXPECT_EQ(jacobian[i * 9 + col], 0.0) << col;
    }
    EXPECT_GT(jacobian[1], 0.0);  // the water dissolves better in the hydrocarbon when warmer: its K falls
}

// Inputs outside the stand-in's range, texts it does not know, key components that name no
// component and arrays that do not match the component list make the call fail.
TEST_F(Flash3ProcedureCall, InputsOutsideTheRangeFail) {
    struct Failure {
        const char* what;
        const char* name;
        std::function<void(Members&)> change;
    };
    const std::vector<Failure> failures = {
        {"no pressure", "PFLASH3", [](Members& x) { Set(x.P, 0.0); }},
        {"a temperature above the range", "PFLASH3", [](Members& x) { Set(x.T, 5100.0); }},
        {"a negative mole fraction", "PFLASH3", [](Members& x) { Set(x.Z[1], -0.1); }},
        {"an unknown rigour", "PFLASH3", [](Members& x) { Members::Text(x.RIGOR, "HALF"); }},
        {"an unknown method", "PFLASH3KC", [](Members& x) { Members::Text(x.LIQIDMETHOD, "Colour"); }},
        {"no key component", "PFLASH3KC", [](Members& x) { Members::Text(x.KEYCOMPSA[1], "ARGON"); }},
        {"a vapour fraction above 1", "PFLASH3PV", [](Members& x) { Set(x.VF, 1.5); }},
        {"an enthalpy out of reach", "PFLASH3PH", [](Members& x) { Set(x.H, 1e3); }},
        {"a negative polymer attribute", "PFLASH3P_MOL", [](Members& x) { Set(x.SFLOWC[0], -1.0); }},
        {"a temperature below the range", "PKLWVALUES", [](Members& x) { Set(x.T, -260.0); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        Members x("WATER\"N-HEXANE\"BENZENE\"", {"WATER"}, 2);
        Set(x.VF, 0.5);
        Set(x.H, -0.01);
        for (auto& v : x.X1) Set(v, 1.0 / 3.0);
        const Case& c = Named(f.name);
        ASSERT_EQ(c.evaluate(x, c.args).status, 0);
        f.change(x);
        EXPECT_EQ(c.evaluate(x, c.args).status, zkt::kProcFailed);
    }
    // Arrays of two elements while the list holds three components.
    Members x("WATER\"N-HEXANE\"BENZENE\"", {"WATER"}, 2);
    Members two("WATER\"N-HEXANE\"", {"WATER"}, 2);
    QXProc_PFLASH3 w(false, 100, &x.list);
    Store(w, [&](auto& d) { two.Declare(d, Named("PFLASH3").args); });
    std::vector<double> r(16);
    int32_t count = 0;
    EXPECT_EQ(w.Residuals(r.data(), count), zkt::kProcFailed);
}

// Beside free water liquid 1 is the others' liquid, whatever it holds: KLW is the free-water flash's
// own x2(w) / x1(w) also where the water makes up more than half of liquid 1 (at 260 C, where it
// dissolves there to some two thirds).
TEST_F(Flash3ProcedureCall, KLWIsTheFreeWaterFlashsRatioAtLiquid1MostlyWater) {
    Members::Text(m.RIGOR, "DECANT");
    Set(m.T, 260.0);
    Set(m.P, 100.0);
    const double z[3] = {0.8, 0.12, 0.08};
    for (size_t i = 0; i < 3; ++i) Set(m.Z[i], z[i]);
    auto state = Flash("PFLASH3");
    ASSERT_FALSE(state.empty());
    ASSERT_GT(1.0 - state["VF"][0] - state["LF2"][0], 0.01);  // liquid 1 present
    ASSERT_GT(state["LF2"][0], 0.01);
    ASSERT_EQ(state["X2"][0], 1.0);  // the free water
    ASSERT_GT(state["X1"][0], 0.5);
    for (size_t i = 0; i < 3; ++i) Set(m.X1[i], state["X1"][i]);
    for (const char* name : {"PKLWVALUES", "PKLWVALUESP"})
        EXPECT_NEAR(Flash(name)["KLW"][0], 1.0 / state["X1"][0], 1e-12) << name;
}

// An absent phase's fraction is exactly 0 and the present ones sum to 1 to the last bit, so that the
// model's liquid 1, what VF and LF2 leave of 1, is no rounding leftover: a feed whose fractions sum
// to 1 less a unit of the last place (0.6 + 0.3 + 0.1), all vapour, whose incipient liquids the
// numbering swaps; the CO2-rich liquid, absent and denser than the water, which the numbering makes
// liquid 2; two liquids without a vapour; free water from a list without water (none: it has no
// composition, and no component's balance is lost).
TEST(Flash3Balance, AnAbsentPhaseHasNoFractionLeft) {
    struct Feed {
        const char* label;
        const char* components;
        const char* form;  // the procedure class
        const char* rigour;
        double t, p;
        std::vector<double> z;
        double vf, lf2;  // exactly where the phase is absent or the only one, to 1e-4 otherwise
    };
    const std::vector<Feed> feeds = {
        {"all vapour, by density", "WATER\"CO2\"METHANE\"", "PFLASH3KC", "FULL", 113, 1, {0.6, 0.3, 0.1}, 1, 0},
        {"all vapour, plain", "WATER\"CO2\"METHANE\"", "PFLASH3", "FULL", 113, 1, {0.6, 0.3, 0.1}, 1, 0},
        {"all vapour, free water", "WATER\"CO2\"METHANE\"", "PFLASH3", "DECANT", 113, 1, {0.6, 0.3, 0.1}, 1, 0},
        {"CO2-rich liquid absent", "WATER\"CO2\"METHANE\"", "PFLASH3KC", "FULL", 0, 20, {0.6, 0.32, 0.08}, 0.4001, 0},
        {"two liquids, no vapour", "WATER\"N-HEXANE\"", "PFLASH3KC", "FULL", 25, 20, {0.7, 0.3}, 0, 0.6998},
        {"no water to decant", "N-HEXANE\"METHANE\"", "PFLASH3", "DECANT", 25, 1, {0.5, 0.5}, 0.6197, 0},
    };
    for (const Feed& k : feeds) {
        SCOPED_TRACE(k.label);
        Members m(k.components, {}, 2);
        Members::Text(m.RIGOR, k.rigour);
        Members::Text(m.LIQIDMETHOD, "Density");
        const size_t n = k.z.size();
        for (size_t i = 0; i < n; ++i) Set(m.Z[i], k.z[i]);
        Set(m.T, k.t);
        Set(m.P, k.p);
        const auto& c = Named(k.form);
        const Evaluated e = c.evaluate(m, c.args);
        ASSERT_EQ(e.status, 0);
        const std::vector<double>& r = e.results;  // Y, X1, X2, VF, LF2, then the enthalpies
        const double vf = r[3 * n], lf2 = r[3 * n + 1], lf1 = 1.0 - vf - lf2;
        for (auto [got, want] : {std::pair{vf, k.vf}, {lf2, k.lf2}, {lf1, 1.0 - k.vf - k.lf2}}) {
            if (want == 0.0 || want == 1.0)
                EXPECT_EQ(got, want);
            else
                EXPECT_NEAR(got, want, 1e-4);
        }
        const double fraction[3] = {vf, lf1, lf2};
        for (size_t i = 0; i < n; ++i) {
            double amount = 0.0;
            for (size_t phase = 0; phase < 3; ++phase) amount += fraction[phase] * r[phase * n + i];
            EXPECT_NEAR(amount, k.z[i], 1e-12 * k.z[i]) << "component " << i;
        }
        if (std::string(k.rigour) == "DECANT" && std::string(k.components).rfind("WATER", 0) != 0) {
            EXPECT_EQ(std::vector<double>(r.begin() + static_cast<long>(2 * n), r.begin() + static_cast<long>(3 * n)),
                      std::vector<double>(n, 0.0));
        }
    }
}

}  // namespace

// A trace that water alone beside it leaves without a phase of its own (1e-30 or 1e-300 of a
// hydrocarbon or a gas) is held by the phase that takes it, at a fraction of its own size, which
// the closure of the fractions cannot show but its composition and the vapour fraction can: a
// gas's vapour holds the trace and the water's vapour pressure, P_sat / P of it, at VF = z / (1 -
// y_water) exactly; a hydrocarbon's liquid 1 is the hydrocarbon with the water's solubility
// s1(T) = 5e-4 exp(0.0307 (T - 25 C)), beside no vapour. That is free water's case; with two full
// liquids the trace dissolves in the water's liquid (far below its solubility there), which holds
// all of it beside no vapour.
TEST(Flash3Balance, ATraceAloneHasAPhaseOfItsOwn) {
    struct Row {
        const char* other;
        double t, p;
        bool vapour;  // the vapour holds the trace, else liquid 1
    };
    const Row rows[] = {{"N-HEXANE", 25, 1, false},
                        {"N-DECANE", -20, 5, false},
                        {"TOLUENE", 150, 20, false},
                        {"NITROGEN", 25, 1, true},
                        {"METHANE", 80, 1, true}};
    for (const char* rigour : {"DECANT", "FULL"})
        for (const Row& row : rows)
            for (double trace : {1e-30, 1e-300}) {
                std::ostringstream at;
                at << rigour << ", " << trace << " of " << row.other << " at " << row.t << " C, " << row.p << " bar";
                SCOPED_TRACE(at.str());
                Members m((std::string("WATER\"") + row.other + "\"").c_str(), {"WATER"}, 2);
                Members::Text(m.RIGOR, rigour);
                Set(m.Z[0], 1.0);
                Set(m.Z[1], trace);
                Set(m.T, row.t);
                Set(m.P, row.p);
                const Case& c = Named("PFLASH3");
                const Evaluated e = c.evaluate(m, c.args);
                ASSERT_EQ(e.status, 0);
                const std::vector<double>& r = e.results;  // Y, X1, X2, VF, LF2, then the enthalpies
                const double vf = r[6], lf2 = r[7];
                EXPECT_EQ(lf2, 1.0);
                if (std::string(rigour) == "FULL") {
                    EXPECT_EQ(vf, 0.0);
                    EXPECT_NEAR(r[5], trace, 1e-12 * trace);
                } else if (row.vapour) {
                    EXPECT_NEAR(vf * r[1], trace, 1e-12 * trace);
                    EXPECT_NEAR(vf, trace / (1.0 - r[0]), 1e-12 * vf);
                    EXPECT_GT(r[1], 0.5);
                } else {
                    const double s1 = 5e-4 * std::exp(0.0307 * (row.t - 25.0));
                    EXPECT_EQ(vf, 0.0);
                    EXPECT_NEAR(r[2], s1, 1e-12);
                    EXPECT_NEAR(r[3], 1.0 - s1, 1e-12);
                }
            }
}

namespace {

// The bubble point (C) that the flash at P and VF = 0 gives of feed z (the water first, as m's
// list has it) on rigour, with m left holding the feed and P for the flashes at T and P that follow;
// no number where the flash fails.
double BubblePointOf(Members& m, const char* rigour, const std::vector<double>& z, double p) {
    Members::Text(m.RIGOR, rigour);
    for (size_t i = 0; i < z.size(); ++i) Set(m.Z[i], z[i]);
    Set(m.P, p);
    Set(m.VF, 0.0);
    const Case& pv = Named("PFLASH3PV");
    const Evaluated bubble = pv.evaluate(m, pv.args);
    EXPECT_EQ(bubble.status, 0);
    return bubble.status == 0 ? bubble.results[0] : std::nan("");
}

}  // namespace

// Water with 1e-10 to 1e-7 of one other component, drawn from a seed at 0.001 to 60 bar: the bubble
// point that the flash at P and VF = 0 gives is where the flash at T and P first holds a vapour,
// none 1e-9 of T (in kelvin) below it and some 1e-9 above, on the free-water (DECANT) and the
// three-phase (FULL) flash. With two components the vapour forms where liquid 1 vanishes, at one
// temperature, and the phase split there cannot tell the three phases apart by their curvature; a
// flash that kept liquid 1 above it met its bubble point some 1e-8 of T from where its vapour forms.
TEST(Flash3Balance, TheBubblePointIsWhereTheFlashAtTAndPFirstHoldsAVapour) {
    std::mt19937_64 draw(20261224);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const char* others[] = {"ETHANOL", "BENZENE", "N-HEXANE", "TOLUENE", "METHANOL", "N-PENTANE", "N-BUTANE"};
    const size_t stride = flowtest::SanitizerStride(4);
    for (size_t k = 0; k < 96; ++k) {
        const char* other = others[draw() % std::size(others)];
        const double trace = std::pow(10.0, uniform(-10.0, -7.0)), p = std::pow(10.0, uniform(-3.0, std::log10(60.0)));
        const char* rigour = k % 2 == 0 ? "DECANT" : "FULL";
        if (k % stride != 0) continue;
        std::ostringstream at;
        at << rigour << ", " << trace << " of " << other << " at " << p << " bar";
        SCOPED_TRACE(at.str());
        Members m((std::string("WATER\"") + other + "\"").c_str(), {"WATER"}, 2);
        const double bubble = BubblePointOf(m, rigour, {1.0 - trace, trace}, p);
        ASSERT_FALSE(std::isnan(bubble));
        const double tK = bubble + 273.15;
        for (double side : {-1.0, 1.0}) {
            Set(m.T, tK * (1.0 + side * 1e-9) - 273.15);
            const Case& tp = Named("PFLASH3");
            const Evaluated e = tp.evaluate(m, tp.args);
            ASSERT_EQ(e.status, 0);
            const double vf = e.results[6];  // Y, X1, X2, then VF
            if (side < 0.0)
                EXPECT_EQ(vf, 0.0) << "below the bubble point at " << bubble << " C";
            else
                EXPECT_GT(vf, 0.0) << "above the bubble point at " << bubble << " C";
        }
    }
}

// Water with two traces whose amounts lie beyond doubles' reach of each other (a liquid's former at
// 1e-60 to 1e-20, a gas at 1e-150 to 1e-20 of that), drawn from a seed at 1 to 10 bar: below the
// bubble point that the flash at P and VF = 0 gives, the flash at T and P holds no vapour, and
// above it one. The gas dissolves in the liquid that holds the other trace; a vapour of its own
// could be told from that liquid by no term of the phases' sums, and stood at 8e-160 of the feed
// some 50 K below the bubble point (ethanol 7e-45 and ethane 8e-160 at 1 bar), a liquid 1 lost.
TEST(Flash3Balance, ATraceBeyondTheReachOfAnothersShareIsHeldInItsPhase) {
    std::mt19937_64 draw(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const char* liquids[] = {"ETHANOL", "BENZENE", "N-HEXANE", "TOLUENE", "METHANOL"};
    const char* gases[] = {"ETHANE", "METHANE", "NITROGEN", "PROPANE"};
    const size_t stride = flowtest::SanitizerStride(4);
    for (size_t k = 0; k < 48; ++k) {
        const char* liquid = liquids[draw() % std::size(liquids)];
        const char* gas = gases[draw() % std::size(gases)];
        const double z1 = std::pow(10.0, uniform(-60.0, -20.0)), z2 = z1 * std::pow(10.0, uniform(-150.0, -20.0));
        const double p = std::pow(10.0, uniform(0.0, 1.0));
        const double below[] = {uniform(1.0, 60.0), uniform(1.0, 60.0), uniform(1.0, 60.0)};
        const char* rigour = k % 2 == 0 ? "DECANT" : "FULL";
        if (k % stride != 0) continue;
        std::ostringstream at;
        at << rigour << ", " << z1 << " of " << liquid << " and " << z2 << " of " << gas << " at " << p << " bar";
        SCOPED_TRACE(at.str());
        Members m((std::string("WATER\"") + liquid + "\"" + gas + "\"").c_str(), {"WATER"}, 2);
        const double bubble = BubblePointOf(m, rigour, {1.0 - z1, z1, z2}, p);
        ASSERT_FALSE(std::isnan(bubble));
        const double tK = bubble + 273.15;
        const Case& tp = Named("PFLASH3");
        for (double kelvin : below) {
            Set(m.T, bubble - kelvin);
            const Evaluated e = tp.evaluate(m, tp.args);
            ASSERT_EQ(e.status, 0);
            EXPECT_EQ(e.results[9], 0.0) << kelvin << " K below the bubble point at " << bubble << " C";
        }
        Set(m.T, tK * (1.0 + 1e-9) - 273.15);
        const Evaluated e = tp.evaluate(m, tp.args);
        ASSERT_EQ(e.status, 0);
        EXPECT_GT(e.results[9], 0.0) << "above the bubble point at " << bubble << " C";
    }
}

// Water with a light gas near its boiling point (nitrogen at -205 to -185 C, 0.3 to 3 bar: K-values
// about 1 to 3) and a deeper trace of a liquid of 1e-60 to 1e-30, drawn from a seed, on the
// free-water flash at T and P: liquid 1 is the deep trace's, which holds the gas too, beside the gas's
// vapour over the free water. The nested split put the vapour at some 1e-3 there and the polishing
// stopped at 1e-8, ten times the gas's feed, so that the balance failed and so did the call. Each
// state answers, its phases holding the gas's feed to 1e-12 of it beside the rounding that liquid 1's
// fraction, 1 less the others, carries.
TEST(Flash3Balance, AGasBesideItsBoilingPointOverFreeWaterWithADeepTracesLiquidIsSplit) {
    std::mt19937_64 draw(20261227);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (int n = 0; n < 40; ++n) {
        const double gas = std::pow(10.0, uniform(-10.0, -6.0)), deep = std::pow(10.0, uniform(-60.0, -30.0));
        const double t = uniform(-205.0, -185.0), p = std::exp(uniform(std::log(0.3), std::log(3.0)));
        std::ostringstream at;
        at << gas << " of nitrogen and " << deep << " of ethanol at " << t << " C, " << p << " bar";
        SCOPED_TRACE(at.str());
        Members m("WATER\"NITROGEN\"ETHANOL\"", {"WATER"}, 2);
        Members::Text(m.RIGOR, "DECANT");
        Set(m.Z[0], 1.0 - gas - deep);
        Set(m.Z[1], gas);
        Set(m.Z[2], deep);
        Set(m.T, t);
        Set(m.P, p);
        const Case& c = Named("PFLASH3");
        const Evaluated e = c.evaluate(m, c.args);
        ASSERT_EQ(e.status, 0);
        const std::vector<double>& r = e.results;  // Y, X1, X2, VF, LF2, then the enthalpies
        const double vf = r[9], lf2 = r[10];
        EXPECT_NEAR(vf * r[1] + (1.0 - vf - lf2) * r[4], gas,
                    1e-12 * gas + 64.0 * std::numeric_limits<double>::epsilon() * (r[1] + r[4]));
    }
}
