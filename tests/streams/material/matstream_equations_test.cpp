// The material stream's equations: the links of every property sub-model by the options that
// select it, the coupling of the ports (pass-through, tear, cut, reverse flow), the inlet state
// with its flow-direction conditionals, the molar weights and the true-component feed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../stream_fixture.h"

namespace {

using props_test::Texts;
using stream_test::SetOf;
using stream_test::Values;
using stream_test::With;

Texts Twenty() {
    Texts out;
    for (int i = 1; i <= 20; ++i) out.push_back("C" + std::to_string(i));
    return out;
}

const std::vector<Texts> kComponentLists = {{}, {"A"}, {"A", "B", "C"}, Twenty()};

const Values kReverse = {{"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}};

// A stream through the host sequence with the given components and user values; prepare runs on
// the stream before the values (to give a port a component list of its own).
struct StreamRun : stream_test::StreamSession<QX_MATERIALSTREAM> {
    StreamRun(const Values& values, const Texts& components,
              const std::function<void(QX_MATERIALSTREAM&)>& prepare = {})
        : StreamSession(false) {
        Size(components);
        if (prepare) prepare(stream());
        Give(values);
        session.Run();
    }
};

// Each row of the groups first to last as "label@group infix".
Texts Rows(const qxrec::Report& report, int32_t first, int32_t last) {
    Texts out;
    for (auto& e : report.equations)
        if (e.group >= first && e.group <= last) out.push_back(e.name + "@" + std::to_string(e.group) + " " + e.infix);
    return out;
}

// The statement number of a label "QX_Eqn<n>" or "QX_Eqn<n>[...]".
int32_t Number(const std::string& label) { return std::stoi(label.substr(6)); }

// The statements with numbers first to last, each once per run of rows, as their numbers.
std::vector<int32_t> Statements(const qxrec::Report& report, int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (auto& e : report.equations) {
        const int32_t n = Number(e.name);
        if (n >= first && n <= last && (out.empty() || out.back() != n)) out.push_back(n);
    }
    return out;
}

// "153-159 188 190" as the numbers it names.
std::vector<int32_t> Numbers(const std::string& text) {
    std::vector<int32_t> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const size_t dash = item.find('-');
        const int32_t first = std::stoi(item.substr(0, dash));
        const int32_t last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int32_t n = first; n <= last; ++n) out.push_back(n);
    }
    return out;
}

// ---- links of the property sub-models ----

// The links of each array, written element member = partner, one per statement from first on; a
// member written with (c) is linked per component.
struct ArrayLinks {
    const char* array;
    int32_t first;
    const char* links;
};

const ArrayLinks kLinks[] = {
    {"PSOL", 1, "T=T P=P X(c)=IN_F.Z(c) H=IN_F.H RHO=RHO"},
    {"PVAP", 6, "T=T P=P Y(c)=IN_F.Z(c) H=IN_F.H RHO=RHO"},
    {"PEVAP", 11, "T=T P=P Y(c)=IN_F.Z(c) HV=IN_F.H RHOV=RHO"},
    {"PLIQ", 16, "T=T P=P X(c)=IN_F.Z(c) H=IN_F.H RHO=RHO"},
    {"PELIQ", 21, "T=T P=P XS(c)=IN_F.Z(c) RHOLS=RHO RHOL=RHO_A HLS=IN_F.H GEN(c)=GEN(c)"},
    {"PLIQW", 28,
     "T=T P=P Z(c)=IN_F.Z(c) X1(c)=X1(c) X2(c)=X2(c) LF1=LF1 LF2=LF2 H=IN_F.H RHOL1=RHOL1 RHOL2=RHOL2 MWL1=MWL1 "
     "MWL2=MWL2"},
    {"PFLASH2", 40,
     "T=T P=P Z(c)=IN_F.Z(c) X(c)=X(c) Y(c)=Y(c) VF=VF VFR=VFR LF=LF H=IN_F.H RHOV=RHOV RHOL=RHOL MWV=MWV MWL=MWL"},
    {"PEFLASH2", 53,
     "T=T P=P ZT(c)=IN_F.Z(c) XS(c)=X(c) Y(c)=Y(c) VF=VF VFR=VFR LSF=LF HT=IN_F.H RHOV=RHOV RHOLS=RHOL RHOL=RHO_A "
     "MWV=MWV MWLS=MWL GEN(c)=GEN(c)"},
    {"PFLASH2W", 68,
     "T=T P=P Z(c)=IN_F.Z(c) X1(c)=X1(c) X2(c)=X2(c) Y(c)=Y(c) VF=VF VFR=VFR LF1=LF1 LF2=LF2 H=IN_F.H RHOV=RHOV "
     "RHOL1=RHOL1 RHOL2=RHOL2 MWV=MWV MWL1=MWL1 MWL2=MWL2"},
    {"PFLASH3", 85,
     "T=T P=P Z(c)=IN_F.Z(c) X1(c)=X1(c) X2(c)=X2(c) Y(c)=Y(c) VF=VF VFR=VFR LF1=LF1 LF2=LF2 H=IN_F.H RHOV=RHOV "
     "RHOL1=RHOL1 RHOL2=RHOL2 MWV=MWV MWL1=MWL1 MWL2=MWL2"},
    {"PSOL_REV", 102, "T=OUT_P.TREV P=P X(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
    {"PVAP_REV", 106, "T=OUT_P.TREV P=P Y(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
    {"PEVAP_REV", 110, "T=OUT_P.TREV P=P Y(c)=OUT_P.ZREV(c) HV=OUT_P.HREV"},
    {"PLIQ_REV", 114, "T=OUT_P.TREV P=P X(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
    {"PELIQ_REV", 118, "T=OUT_P.TREV P=P XS(c)=OUT_P.ZREV(c) HLS=OUT_P.HREV GEN(c)=GEN(c)"},
    {"PLIQW_REV", 123, "T=OUT_P.TREV P=P Z(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
    {"PFLASH2_REV", 127, "T=OUT_P.TREV P=P Z(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
    {"PEFLASH2_REV", 131, "T=OUT_P.TREV P=P ZT(c)=OUT_P.ZREV(c) HT=OUT_P.HREV GEN(c)=GEN(c)"},
    {"PFLASH2W_REV", 136, "T=OUT_P.TREV P=P Z(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
    {"PFLASH3_REV", 140, "T=OUT_P.TREV P=P Z(c)=OUT_P.ZREV(c) H=OUT_P.HREV"},
};

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string Replaced(std::string text, const std::string& c) {
    for (size_t at; (at = text.find("(c)")) != std::string::npos;) text.replace(at, 3, "(\"" + c + "\")");
    return text;
}

// The rows that an array's links send when the element, the ports and the stream list the same
// components.
Texts ExpectedLinks(const std::string& array, const Texts& components) {
    Texts out;
    for (const ArrayLinks& a : kLinks) {
        if (array != a.array) continue;
        int32_t n = a.first;
        for (const std::string& link : Words(a.links)) {
            const std::string lhs = array + "(1)." + link.substr(0, link.find('='));
            const std::string rhs = link.substr(link.find('=') + 1);
            const std::string head = "QX_Eqn" + std::to_string(n) + "@" + std::to_string(n) + " (";
            if (link.find("(c)") == std::string::npos)
                out.push_back(head + lhs + " - " + rhs + ")");
            else
                for (const std::string& c : components) out.push_back(head + Replaced(lhs + " - " + rhs, c) + ")");
            ++n;
        }
    }
    return out;
}

// The table above covers the statements 1 to 143, each once, in order.
TEST(MaterialStreamEquations, LinkTableCoversEveryLinkStatement) {
    int32_t next = 1;
    for (const ArrayLinks& a : kLinks) {
        EXPECT_EQ(a.first, next) << a.array;
        next = a.first + static_cast<int32_t>(Words(a.links).size());
    }
    EXPECT_EQ(next, 144);
}

// Exactly the selected sub-models' links, per element of each link, at 0, 1, 3 and 20 components:
// the phases and the electrolyte switches select the forward model, reverse flow adds its twin,
// a connected port or no mixed substream switches a side off.
TEST(MaterialStreamEquations, LinksOfTheSelectedSubModels) {
    struct Case {
        Values values;
        Texts arrays;
        bool everyList = true;  // else at three components only
    };
    std::vector<Case> cases;
    struct Phase {
        const char* phases;
        const char* option;
        const char* plain;
        const char* electrolyte;
    };
    for (const Phase& p : std::vector<Phase>{{"solid-only", nullptr, "PSOL", nullptr},
                                             {"Vapor-Only", "EFLASH", "PVAP", "PEVAP"},
                                             {"Liquid-Only", "TRUECOMPS", "PLIQ", "PELIQ"},
                                             {"Liquid-FreeWater", nullptr, "PLIQW", nullptr},
                                             {"vapor-liquid", "TRUECOMPS", "PFLASH2", "PEFLASH2"},
                                             {"Vapor-Liquid-FreeWater", nullptr, "PFLASH2W", nullptr},
                                             {"Vapor-Liquid-Liquid", nullptr, "PFLASH3", nullptr}}) {
        for (bool electrolyte : {false, true}) {
            if (electrolyte && p.option == nullptr) continue;
            const std::string model = electrolyte ? p.electrolyte : p.plain;
            Values values = {{"VALIDPHASES", p.phases}};
            if (p.option) values.push_back({p.option, electrolyte ? "Yes" : "No"});
            cases.push_back({values, {model}});
            cases.push_back({With(values, kReverse), {model, model + "_REV"}});
            // A connected port switches its side's models off; so does a stream without a mixed
            // substream both sides.
            cases.push_back({With(With(values, kReverse), {{"IN_F.FLAG", "true"}}), {model + "_REV"}, false});
            cases.push_back({With(With(values, kReverse), {{"OUT_P.FLAG", "true"}}), {model}, false});
            cases.push_back({With(With(values, kReverse), {{"MIXEDSUBSTREAM", "No"}}), {}, false});
        }
    }
    cases.push_back({{{"GLOBALRFLOW", "true"}}, {"PFLASH2"}});
    cases.push_back({{{"PDRIVEN", "true"}}, {"PFLASH2"}});
    cases.push_back({{{"VALIDPHASES", "Solid"}}, {}});

    for (const Texts& components : kComponentLists) {
        for (const Case& c : cases) {
            if (!c.everyList && components.size() != 3) continue;
            const std::string label = props_test::Label(c.values) + "with " + std::to_string(components.size());
            StreamRun run(c.values, components);
            Texts expected;
            for (const std::string& array : c.arrays) {
                const Texts rows = ExpectedLinks(array, components);
                expected.insert(expected.end(), rows.begin(), rows.end());
            }
            EXPECT_EQ(Rows(run.Finish(label), 1, 143), expected) << label;
        }
    }
}

// A component link runs over the names that the element and its partner both list, in the
// element's order: the inlet's list here lacks one name and holds another first.
TEST(MaterialStreamEquations, ComponentLinksOverTheSharedNames) {
    StreamRun run({}, {"A", "B", "C"}, [](QX_MATERIALSTREAM& s) { s.IN_F.Components().Reset(SetOf({"C", "D", "A"})); });
    const qxrec::Report report = run.Finish("inlet C, D, A");
    Texts feed, liquid;
    for (const std::string& row : Rows(report, 42, 43)) (Number(row) == 42 ? feed : liquid).push_back(row);
    EXPECT_EQ(feed, (Texts{"QX_Eqn42@42 (PFLASH2(1).Z(\"A\") - IN_F.Z(\"A\"))",
                           "QX_Eqn42@42 (PFLASH2(1).Z(\"C\") - IN_F.Z(\"C\"))"}));
    EXPECT_EQ(liquid.size(), 3u);  // the stream's phase compositions cover its whole list
}

// Options changed after the host last sized the arrays: the test of the flash with two liquids
// holds, but its array has no element yet. Its links are left out in both passes, and no element
// is made on demand.
TEST(MaterialStreamEquations, LinksLeaveOutAnElementTheArrayDoesNotHold) {
    StreamRun run({}, {"A", "B"});
    QX_MATERIALSTREAM& s = run.stream();
    std::string error;
    QX_VarParamProp* phases = qxrec::FindTarget(&s, "VALIDPHASES", error);
    ASSERT_NE(phases, nullptr) << error;
    ASSERT_TRUE(qxrec::SetUserValue(*phases, "Vapor-Liquid-Liquid", error)) << error;

    QX_ModelType::m_stLastGroup = 0;
    const int32_t count = s.SetUpEquations();
    std::vector<int32_t> p(4096), q(4096);
    int32_t* pp = p.data();
    int32_t* qq = q.data();
    EXPECT_EQ(s.JacPattern(pp, qq, nullptr), count);
    for (auto& e : s.Expressions().equations) EXPECT_GT(e.group, 143) << e.name;
    run.Finish("PFLASH3 without its element");
}

// ---- the stream's own statements of group G+144 up to the true-component feed ----

// The statements 144 to 205 that the stream sent, a procedure statement with its call identifier
// and flag.
Texts PortAndInletStatements(QX_MATERIALSTREAM& s) {
    Texts out;
    for (const std::string& t : props_test::Statements(s, props_test::CallIds::kDecimal))
        if (Number(t) >= 144 && Number(t) <= 205) out.push_back(t);
    return out;
}

// Which statements exist, by the mixed substream, the pass-through mode, the tear switch, reverse
// flow, the inlet's connection and true components; every row in group G+144.
TEST(MaterialStreamEquations, ChainOfThePortAndInletStatements) {
    const char* const kForward = "188 189 190 198 199 200-202";
    const char* const kConnected = "188 189 193 198 199 200-202";
    auto join = [](const char* a, const char* b) { return std::string(a) + " " + b; };
    // Options, then the statements 144 to 205 that exist.
    const std::vector<std::pair<Values, std::string>> cases = {
        {{}, join("153-159", kForward)},
        {{{"IN_F.FLAG", "true"}}, join("153-159", kConnected)},
        {{{"MIXEDSUBSTREAM", "no"}}, "144-152"},
        {{{"MIXEDSUBSTREAM", "No"}, {"IN_F.FLAG", "true"}, {"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}}, "144-152"},
        {{{"TEARSTREAM", "true"}}, join("160-166", kForward)},
        {{{"PASSTHROUGH", "Tear_ForwardP"}}, join("160-166", kForward)},
        {{{"PASSTHROUGH", "Tear_ReverseP"}}, join("160-165 167", kForward)},
        {{{"PASSTHROUGH", "Tear_ReverseP"}, {"TEARSTREAM", "true"}}, join("160-166", kForward)},
        {{{"PASSTHROUGH", "cut"}}, join("168-176", kForward)},
        {{{"PASSTHROUGH", "Bypass"}}, join("168-176", kForward)},
        {{{"PASSTHROUGH", "Bypass"}, {"TEARSTREAM", "true"}}, join("160-166", kForward)},
        {{{"PASSTHROUGH", "Cut"}, {"IN_F.FLAG", "true"}}, join("168-176", kConnected)},
        {{{"PASSTHROUGH", "Cut"}, {"IN_F.FLAG", "true"}, {"TRUECOMPS", "Yes"}},
         join("168-176", kConnected) + " 203-205"},
        {{{"TRUECOMPS", "Yes"}}, join("153-159", kForward) + " 203-205"},
        {{{"TRUECOMPS", "Yes"}, {"IN_F.FLAG", "true"}}, join("153-159", kConnected)},
        {{{"GLOBALRFLOW", "true"}}, join("153-159", kForward)},
        {kReverse, "177-187 188 189 190 194-197 200-202"},
        {With(kReverse, {{"PASSTHROUGH", "Cut"}, {"TEARSTREAM", "true"}}), "177-187 188 189 190 194-197 200-202"},
        {With(kReverse, {{"IN_F.FLAG", "true"}}), "177-187 188 189 191 192 194-197 200-202"},
    };
    for (const Texts& components : kComponentLists) {
        for (const auto& [values, statements] : cases) {
            const std::string label = props_test::Label(values) + "with " + std::to_string(components.size());
            StreamRun run(values, components);
            const qxrec::Report report = run.Finish(label);
            std::vector<int32_t> expected = Numbers(statements);
            if (components.empty())  // the statements per component send no row
                std::erase_if(expected, [](int32_t n) {
                    for (int32_t k : {149, 157, 163, 173, 180, 186, 195, 197, 199, 200, 204})
                        if (n == k) return true;
                    return false;
                });
            EXPECT_EQ(Statements(report, 144, 205), expected) << label;
            for (auto& e : report.equations)
                if (Number(e.name) >= 144 && Number(e.name) <= 205) {
                    EXPECT_EQ(e.group, 144) << label << e.name;
                }
        }
    }
}

// The rows of the statements 144 to 205 token by token, per component.
Texts Tokens(const qxrec::Report& report) {
    Texts out;
    for (auto& e : report.equations) {
        if (Number(e.name) < 144 || Number(e.name) > 205) continue;
        std::string s = e.name + ":";
        for (auto& t : e.tokens) s += " " + t;
        out.push_back(s);
    }
    return out;
}

// Every row without a mixed substream, and the cut: residuals with their exact constants.
TEST(MaterialStreamEquations, UnmixedAndCutRows) {
    StreamRun unmixed({{"MIXEDSUBSTREAM", "No"}}, {"A", "B"});
    EXPECT_EQ(Tokens(unmixed.Finish("unmixed")),
              (Texts{"QX_Eqn144: op:20 var:OUT_P.AV var:IN_F.AV", "QX_Eqn145: op:20 var:OUT_P.F var:IN_F.F",
                     "QX_Eqn146: op:20 var:OUT_P.T var:IN_F.T", "QX_Eqn147: op:20 var:OUT_P.P var:IN_F.P",
                     "QX_Eqn148: op:20 var:OUT_P.P var:P", "QX_Eqn149: op:20 var:OUT_P.Z(\"A\") var:IN_F.Z(\"A\")",
                     "QX_Eqn149: op:20 var:OUT_P.Z(\"B\") var:IN_F.Z(\"B\")", "QX_Eqn150: op:20 var:OUT_P.H var:IN_F.H",
                     "QX_Eqn151: op:20 var:OUT_P.V var:IN_F.V", "QX_Eqn152: op:19 real:-1 var:OUT_P.SLIP"}));

    // The composition of the cut runs over the names that the stream and both ports list.
    StreamRun cut({{"PASSTHROUGH", "Cut"}, {"IN_F.FLAG", "true"}}, {"A", "B", "C"}, [](QX_MATERIALSTREAM& s) {
        s.OUT_P.Components().Reset(SetOf({"C", "B"}));
    });
    Texts rows = Tokens(cut.Finish("cut"));
    rows.resize(10);
    EXPECT_EQ(rows, (Texts{"QX_Eqn168: op:19 var:AV_DIFF op:20 var:OUT_P.AV var:IN_F.AV",
                           "QX_Eqn169: op:19 real:-1 var:OUT_P.AV",
                           "QX_Eqn170: op:19 var:F_DIFF op:20 var:OUT_P.F var:IN_F.F",
                           "QX_Eqn171: op:19 var:T_DIFF op:20 var:OUT_P.T var:IN_F.T",
                           "QX_Eqn172: op:19 var:P_DIFF op:20 var:OUT_P.P var:IN_F.P",
                           "QX_Eqn173: op:19 var:Z_DIFF(\"B\") op:20 var:OUT_P.Z(\"B\") var:IN_F.Z(\"B\")",
                           "QX_Eqn173: op:19 var:Z_DIFF(\"C\") op:20 var:OUT_P.Z(\"C\") var:IN_F.Z(\"C\")",
                           "QX_Eqn174: op:19 var:H_DIFF op:20 var:OUT_P.H var:IN_F.H",
                           "QX_Eqn175: op:19 var:V_DIFF op:20 var:OUT_P.V var:IN_F.V",
                           "QX_Eqn176: op:19 var:SLIP_DIFF op:20 var:OUT_P.SLIP var:IN_F.SLIP"}));
}

// The tear copies each inlet value to the outlet, and the composition component by component
// over the names both ports list, in the outlet's order, whatever order and length the two lists
// have; the pressure runs forward unless only the reverse-pressure tear is asked for.
TEST(MaterialStreamEquations, TearCopiesEachFractionToItsOwnComponent) {
    for (const Texts& outlet : std::vector<Texts>{{"A", "B", "C"}, {"C", "B", "A"}, {"C", "A", "D"}, {}}) {
        const std::string label = "outlet list of " + std::to_string(outlet.size());
        StreamRun run({{"TEARSTREAM", "true"}}, {"A", "B", "C"},
                      [&](QX_MATERIALSTREAM& s) { s.OUT_P.Components().Reset(SetOf(outlet)); });
        QX_MATERIALSTREAM& s = run.stream();
        Texts statements = {"QX_Eqn160#116813000/1",
                            "QX_Eqn161#116813128/1",
                            "QX_Eqn162#116813256/1",
                            "QX_Eqn163#116813384/1",
                            "QX_Eqn164#116813512/1",
                            "QX_Eqn165#116813640/1",
                            "QX_Eqn166#116813832/1",
                            "QX_Eqn188",
                            "QX_Eqn189",
                            "QX_Eqn190",
                            "QX_Eqn198",
                            "QX_Eqn199",
                            "QX_Eqn200#116816456/1",
                            "QX_Eqn201#116816584",
                            "QX_Eqn202"};
        if (outlet.empty()) statements.erase(statements.begin() + 3);  // no name to copy: no row
        EXPECT_EQ(PortAndInletStatements(s), statements) << label;

        const char* inlet[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) props_test::Put(s.IN_F.Z(inlet[i]), 0.1 * (i + 1));
        Texts copied;
        for (QX_ProcedureEquationType* e : props_test::Procedures(s)) {
            if (std::string(e->Name()).rfind("QX_Eqn163", 0) != 0) continue;
            std::vector<double> r(64, 0.0);
            int32_t count = 0;
            ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << label;
            QX_VarParam& out = *e->OutputVar();
            props_test::Put(out, props_test::Get(out) - r[static_cast<size_t>(e->Element() - 1)]);
            copied.push_back(std::string(e->Name()) + " " + out.Name() + " " + std::to_string(props_test::Get(out)));
        }
        Texts expected;
        int k = 0;
        for (const std::string& c : outlet) {
            if (c == "D") continue;
            const int i = c[0] - 'A';
            expected.push_back("QX_Eqn163[1_" + std::to_string(++k) + "] (\"" + c + "\") " +
                               std::to_string(0.1 * (i + 1)));
        }
        EXPECT_EQ(copied, expected) << label;
        run.Finish(label);
    }

    StreamRun reverse({{"PASSTHROUGH", "Tear_ReverseP"}}, {"A"});
    EXPECT_EQ(PortAndInletStatements(reverse.stream())[6], "QX_Eqn167#116813960/1");
    const qxrec::Report report = reverse.Finish("reverse pressure");
    const qxrec::EquationReport* pressure = props_test::Find(report, "QX_Eqn167[1]");
    ASSERT_NE(pressure, nullptr);
    EXPECT_EQ(pressure->tokens, (Texts{"var:IN_F.P", "var:OUT_P.P"}));  // the inlet's pressure is the output
}

// The inlet state: the temperature by the inlet's connection and reverse flow, the enthalpy and
// the composition from the outlet's reverse-flow members while the flow runs backwards, each
// conditional's branches under one equation index.
TEST(MaterialStreamEquations, InletStateAndFlowDirection) {
    StreamRun run(With(kReverse, {{"IN_F.FLAG", "true"}}), {"A", "B", "C"},
                  [](QX_MATERIALSTREAM& s) { s.OUT_P.Components().Reset(SetOf({"B"})); });
    const qxrec::Report report = run.Finish("reverse flow through a connected inlet");
    Texts rows;
    for (auto& e : report.equations)
        if (Number(e.name) >= 188 && Number(e.name) <= 199) rows.push_back(std::to_string(e.index) + " " + e.name);
    const int32_t first = report.equations.empty() ? 0 : props_test::Find(report, "QX_Eqn188")->index;
    auto at = [&](int32_t offset, const char* name) { return std::to_string(first + offset) + " " + name; };
    EXPECT_EQ(rows, (Texts{at(0, "QX_Eqn188"), at(1, "QX_Eqn189"), at(2, "QX_Eqn191"), at(2, "QX_Eqn192"),
                           at(3, "QX_Eqn194"), at(4, "QX_Eqn195"), at(5, "QX_Eqn195"), at(6, "QX_Eqn195"),
                           at(3, "QX_Eqn196"), at(4, "QX_Eqn197")}));
    ASSERT_EQ(report.conditions.size(), 2u);
    EXPECT_EQ(report.conditions[0].label, "QX_If29");
    EXPECT_EQ(report.conditions[0].first, first + 2);
    EXPECT_EQ(report.conditions[1].label, "QX_If31");
    EXPECT_EQ(report.conditions[1].first, first + 3);
    for (auto& c : report.conditions) {
        EXPECT_EQ(c.level, 1);
        EXPECT_EQ(c.tokens, (Texts{"op:11", "var:F", "int:0"}));
    }
    EXPECT_EQ(props_test::Find(report, "QX_Eqn197")->infix, "(ZN(\"B\") - OUT_P.ZREV(\"B\"))");
    // The molar weights follow the conditionals: the count goes on from the end of the else branch.
    EXPECT_EQ(props_test::Find(report, "QX_Eqn200[1_1]")->index, first + 5);
}

// The molar weights and the mass density, and the feed of a stream on true components: the
// specified flow and composition from the true flow less the generation.
TEST(MaterialStreamEquations, MolarWeightsAndTrueComponentFeed) {
    for (const Texts& components : kComponentLists) {
        const std::string label = std::to_string(components.size()) + " components";
        StreamRun run({{"TRUECOMPS", "Yes"}, {"PASSTHROUGH", "Cut"}, {"IN_F.FLAG", "true"}}, components);
        Texts weightsAndFeed;
        for (const std::string& t : PortAndInletStatements(run.stream()))
            if (Number(t) >= 200) weightsAndFeed.push_back(t);
        EXPECT_EQ(weightsAndFeed,
                  (components.empty() ? Texts{"QX_Eqn201#116816584", "QX_Eqn202", "QX_Eqn203", "QX_Eqn205#116819464"}
                                      : Texts{"QX_Eqn200#116816456/1", "QX_Eqn201#116816584", "QX_Eqn202", "QX_Eqn203",
                                              "QX_Eqn204", "QX_Eqn205#116819464"}))
            << label;
        const qxrec::Report report = run.Finish(label);
        std::string sum = "op:44";
        for (auto& c : components) sum += " var:GEN(\"" + c + "\")";
        std::string feed;
        for (auto& e : report.equations) {
            if (e.name == "QX_Eqn203") {
                std::string s;
                for (auto& t : e.tokens) s += (s.empty() ? "" : " ") + t;
                EXPECT_EQ(s, "op:20 var:FR op:21 var:F_T op:20 real:1 " + sum + " op:0") << label;
            }
            if (e.name == "QX_Eqn202") {
                EXPECT_EQ(e.infix, "(RHOM - (RHO * MW))");
            }
            if (e.name == "QX_Eqn204") feed += e.infix + ";";
        }
        std::string expected;
        for (auto& c : components) {
            const std::string q = "(\"" + c + "\")";
            expected += "((FR * ZR_N" + q + ") - (F_T * (IN_F.Z" + q + " - GEN" + q + ")));";
        }
        EXPECT_EQ(feed, expected) << label;
        int32_t weights = 0;
        for (auto& e : report.equations) weights += e.name.rfind("QX_Eqn200[", 0) == 0;
        EXPECT_EQ(weights, static_cast<int32_t>(components.size())) << label;
    }
}

}  // namespace
