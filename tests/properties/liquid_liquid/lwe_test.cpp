// The liquid and free-water equilibrium models and their twin on references: members, defaults,
// the statements under each option (names, groups, call identifiers, flags, counts), the token
// trees, the water found by name, and residuals that vanish at a consistent state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../fixture.h"
#include "library.h"
#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace {

// The factory that LweRun hands to the session. The model comes back with one reference already
// counted on behalf of whoever receives the pointer.
template <class T>
QX_Container* Make() {
    T* model = new T(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    // Deriving from QX_ModelType is what permits naming the member here. The pointer to member can
    // then be applied to a model that is not itself a Held. The result is a reference to the
    // model's own list, not a copy, so it follows what the model holds at the time of reading.
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

using Values = std::vector<std::pair<std::string, std::string>>;

// A run of a model of type T: components, user values (a flowsheet global by its name, else a
// member path), an optional binding, the host sequence.
template <class T>
struct LweRun {
    // The order of the steps matters. The binding comes first, so that the references already
    // point at a holder when the sizes are set and the defaults run. The components must be known
    // before SetDims, and the arrays must have their elements before a value such as X1("WATER")
    // can be looked up. Run comes last and finds the user values in place.
    LweRun(const std::vector<std::string>& components, const Values& values, const std::function<void(T&)>& bind = {})
        : session(Make<T>) {
        // With no binding the std::function is empty, and calling it would throw, hence the test.
        if (bind) bind(model());
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            // The cast gives null both for a name that is no global and for a global of another
            // kind, and either way the text is then tried as a member path. A name known in both
            // places therefore reaches the global.
            auto* target = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
            if (target == nullptr) target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            // EXPECT_NE does not stop the constructor, so a path that was not found must be
            // skipped here; the remaining values are still set and the run still takes place.
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
            }
        }
        session.Run();
    }
    // The static cast holds because the session was built with Make<T>, so its container is a T.
    T& model() { return static_cast<T&>(session.Container()); }
    // Filters the held equation objects by dynamic type and keeps their order, which Equations()
    // relies on to pair them with the records. The pointers still belong to the model and must not
    // outlive this run.
    std::vector<QX_ProcedureEquationType*> Procedures() {
        std::vector<QX_ProcedureEquationType*> out;
        for (QX_EquationType* e : Held::Objects(model()))
            if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
        return out;
    }
    // Every equation in emission order: its name, and for a procedure equation its call identifier
    // and flag, as "name#id/flag".
    std::vector<std::string> Equations() {
        std::vector<std::string> out;
        auto procedures = Procedures();
        size_t next = 0;
        for (const zkt::EquationRecord& e : model().Expressions().equations) {
            std::string s = e.name;
            // Records and objects are matched by position: next moves on at procedure records
            // alone, so the n-th procedure record gets the n-th procedure object. If there are
            // fewer objects than records, the surplus names stay without "#id/flag" and the
            // comparison with the expected list fails instead of reading past the end.
            if (e.procedure && next < procedures.size()) {
                const QX_ProcedureEquationType* p = procedures[next++];
                s += "#" + std::to_string(p->CallId()) + "/" + std::to_string(p->TearFlag());
            }
            out.push_back(s);
        }
        return out;
    }
    qxrec::Session session;
};

// The default water name is "Water", so these lists also depend on the name being matched without
// regard to case.
const std::vector<std::string> kComponents = {"WATER", "BENZENE", "TOLUENE"};

// The holder's variables that the reference model is bound to.
struct Holder {
    // The set has to be filled before the two SetDim calls, which size the arrays from it. A
    // holder built with fewer names than the model's components is a deliberate case in the tests
    // below.
    explicit Holder(const std::vector<std::string>& names) {
        QX_StrSetValue set(nullptr);
        for (auto& n : names) set += n.c_str();
        components.Reset(set);
        x1.SetDim(components);
        x2.SetDim(components);
    }
    // Binds by address: the model reads and writes the holder's own objects, so the holder must
    // stay alive as long as the model uses them. The tests declare the holder ahead of the run,
    // and it is therefore destroyed after it.
    void Bind(QX_PROPS_LWE_EXT& m) {
        m.HL1.ExternalBind(&hl1);
        m.HL2.ExternalBind(&hl2);
        m.LF1.ExternalBind(&lf1);
        m.LF2.ExternalBind(&lf2);
        m.P.ExternalBind(&p);
        m.T.ExternalBind(&t);
        m.X1.ExternalBind(&x1);
        m.X2.ExternalBind(&x2);
    }
    QX_STRINGSET components;
    QX_TEMPERATURE t;
    QX_PRESSURE p;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> x1;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> x2;
    QX_FRACTION lf1;
    QX_FRACTION lf2;
    QX_ENTH_MOL_LIQ hl1;
    QX_ENTH_MOL_LIQ hl2;
};

// Turns each assignment into one line of text such as "17 X1("A") := 0.5". A statement over an
// array gives one line per element under the same ordinal, so a position in the result is not the
// ordinal less one once an array has been assigned.
std::vector<std::string> Assignments(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments) out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
    return out;
}

using Names = std::vector<std::string>;

Names Concat(std::initializer_list<Names> parts) {
    Names out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Procedure equation "name[1]" with the plain model's call identifier moved by shift.
std::string Proc(const char* name, int32_t id, int32_t shift, int32_t flag = 0) {
    // For example, Proc("Loc_lwe_par", 114569184, 6272, 1) gives "Loc_lwe_par[1]#114575456/1", the
    // same form that LweRun::Equations() builds from the emitted equation.
    return std::string(name) + "[1]#" + std::to_string(id + shift) + "/" + std::to_string(flag);
}

// The statements of groups 7 and 9 by option texts; everything else is the same in every case.
struct StructureCase {
    const char* basis;
    const char* mode;
    const char* polymer;
    int32_t eqnCount;  // with three components, water among them
    // Both blocks are functions of the shift, so that one row of the table yields the expected
    // names for the plain model and for the model on references.
    std::function<Names(int32_t)> basisBlock;
    std::function<Names(int32_t)> propertyBlock;
};

// These two are plain equations without a call identifier, so the shift is unused; the parameter
// is there to fit the type of basisBlock.
Names Smooth(int32_t) { return {"Equilibrium3", "Equilibrium4"}; }
// The two procedure equations both have ZFACTOR as their output, and the plain Equilibrium5 then
// fixes that output. This makes three statements where the smooth form has two, which accounts for
// the difference of one between the counts in the table.
Names PhaseFactors(int32_t s) {
    return {Proc("Equilibrium3", 114567328, s), Proc("Equilibrium4", 114567456, s), "Equilibrium5"};
}
// The five statements that the rigorous and the polymer variants share. The variants differ in the
// three procedures that follow, which give the first liquid's enthalpy and density and the K
// value.
Names RigorousHead(int32_t s) {
    return {Proc("Rig_enth_mol_liq2", 114567776, s), Proc("Rig_dens_mol_liq2", 114567904, s),
            Proc("Rig_molweight1", 114568032, s), "Rig_mole_dens_liq1", "Rig_mole_dens_liq2"};
}
Names Rigorous(int32_t s) {
    return Concat({RigorousHead(s),
                   {Proc("Rig_enth_mol_liq1", 114568352, s), Proc("Rig_dens_mol_liq1", 114568480, s),
                    Proc("Rig_klwvalues", 114568608, s)}});
}
Names Polymer(int32_t s) {
    return Concat({RigorousHead(s),
                   {Proc("QX_Eqn21", 114568736, s), Proc("QX_Eqn22", 114568864, s), Proc("QX_Eqn23", 114568992, s)}});
}
// The parameter fit is sent first although it reads properties that the evaluations after it
// produce, while those evaluations read its output DSID. It is the one call in these lists that
// carries flag 1.
Names Local(int32_t s) {
    return {Proc("Loc_lwe_par", 114569184, s, 1),
            Proc("Loc_enth_mol_liq1", 114569312, s),
            Proc("Loc_dens_mass_liq1", 114569440, s),
            Proc("Loc_molewt_liq1", 114569568, s),
            "Loc_mole_dens_liq1",
            Proc("Loc_enth_mol_liq2", 114569760, s),
            Proc("Loc_dens_mass_liq2", 114569888, s),
            "Loc_mole_dens_liq2",
            Proc("Loc_klwvalues", 114570080, s)};
}

// Each count is 10 fixed statements plus the two blocks. Fixed are QX_Eqn1, three component
// balances, the enthalpy and phase fraction relations, Equilibrium1 and Equilibrium2, and two
// free-water constraints. The basis block adds 2 when smooth and 3 otherwise, the property block 8
// when rigorous or polymer and 9 when local. So smooth with rigorous gives 10 + 2 + 8 = 20, and
// Equation with local gives 10 + 3 + 9 = 22.
const StructureCase kStructureCases[] = {
    {"SmoothEquation", "Rigorous", "No", 20, Smooth, Rigorous},
    {"smoothequation", "rigorous", "no", 20, Smooth, Rigorous},
    {"Equation", "Rigorous", "No", 21, PhaseFactors, Rigorous},
    {"Procedure", "Rigorous", "Yes", 21, PhaseFactors, Polymer},
    {"ProcedurePH", "RIGOROUS", "maybe", 21, PhaseFactors, Polymer},  // anything but "No" is polymer
    {"SmoothEquation", "Local", "No", 21, Smooth, Local},
    {"Equation", "Local", "Yes", 22, PhaseFactors, Local},  // no local polymer variant
    {"Equation", "", "No", 22, PhaseFactors, Local},        // anything but "Rigorous" is local
};

// The groups of the emitted equations, by name: groups 1 to 6 hold one statement each, the basis
// block group 7, the free-water constraints group 8 and the properties group 9.
int32_t GroupOf(const std::string& name) {
    // The exact names are tried before the prefix below, because Equilibrium1 and Equilibrium2
    // have groups of their own and would otherwise land in group 7. The caller passes the name
    // without its "[1]" suffix.
    static const std::vector<std::pair<std::string, int32_t>> heads = {
        {"QX_Eqn1", 1},      {"Comp_constraint", 2}, {"Enth_constraint", 3}, {"Phase_fractions", 4},
        {"Equilibrium1", 5}, {"Equilibrium2", 6},    {"FW_constraint", 8}};
    for (auto& [head, group] : heads)
        if (name == head) return group;
    // A search from the back limited to position 0 is a test for "starts with". What is left for
    // the final return are the Rig_, Loc_ and polymer statements of group 9.
    if (name.rfind("Equilibrium", 0) == 0) return 7;
    return 9;
}

TEST(LweModels, StatementsGroupsCallIdsAndCountsByOptions) {
    for (const StructureCase& c : kStructureCases) {
        const std::string label = std::string(c.basis) + "/" + c.mode + "/" + c.polymer;
        const Values options = {{"FLASHBASIS", c.basis}, {"PROPMODE", c.mode}, {"POLYMERPROP", c.polymer}};
        // Declared before the runs so that it is destroyed after the model bound to it. A new one
        // per case keeps the values written by one case out of the next.
        Holder holder(kComponents);
        LweRun<QX_PROPS_LWE> own(kComponents, options);
        LweRun<QX_PROPS_LWE_EXT> ext(kComponents, options, [&](QX_PROPS_LWE_EXT& m) { holder.Bind(m); });
        // Shift 0 belongs to the plain model and 6272 to the model on references: both send the
        // same statements in the same order, and their call identifiers differ by this constant.
        for (int32_t shift : {0, 6272}) {
            const Names expected = Concat({{"QX_Eqn1", "Comp_constraint", "Comp_constraint", "Comp_constraint",
                                            "Enth_constraint", "Phase_fractions", "Equilibrium1", "Equilibrium2"},
                                           c.basisBlock(shift),
                                           {"FW_constraint", "FW_constraint"},
                                           c.propertyBlock(shift)});
            // The equations are read from the live models here, before Finish() is called on the
            // sessions below.
            EXPECT_EQ(shift == 0 ? own.Equations() : ext.Equations(), expected) << label << " shift " << shift;
        }
        for (qxrec::Report r : {own.session.Finish(), ext.session.Finish()}) {
            EXPECT_TRUE(r.twin) << label << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label;
            EXPECT_EQ(r.equationCount, c.eqnCount) << label;
            // The size is asserted apart from equationCount, so that the reported number and the
            // list of equations have to agree with each other as well as with the table.
            ASSERT_EQ(r.equations.size(), static_cast<size_t>(c.eqnCount)) << label;
            // Cuts the name at the bracket, so "Equilibrium3[1]" is looked up as "Equilibrium3". A
            // name without a bracket is kept whole, since find then gives npos and substr takes
            // everything.
            for (auto& e : r.equations) EXPECT_EQ(e.group, GroupOf(e.name.substr(0, e.name.find('[')))) << e.name;
        }
    }
}

TEST(LweModels, TheWaterIsFoundByNameOrItsRelationIsLeftOut) {
    // The water's name in another case, and water elsewhere than first: X2 of the others is held
    // at 0, the relation takes the water's elements.
    LweRun<QX_PROPS_LWE> named({"BENZENE", "water", "TOLUENE"}, {});
    qxrec::Report r = named.session.Finish();
    Names fw, eq1;
    for (auto& e : r.equations) {
        if (e.name == "FW_constraint") fw.push_back(e.infix);
        if (e.name == "Equilibrium1") eq1.push_back(e.infix);
    }
    EXPECT_EQ(fw, (Names{"+(X2(\"BENZENE\"))", "+(X2(\"TOLUENE\"))"}));
    // The element shows the component list's spelling "water", not the "Water" of the default
    // WATERID: the name is used to find the component and the component's own name is what gets
    // indexed.
    EXPECT_EQ(eq1, (Names{"(X2(\"water\") - ((KLW * EFF) * X1(\"water\")))"}));

    // Water only: no free-water constraint. No water: no relation, every component constrained.
    // A user's water name follows the flowsheet's WATERID.
    struct Case {
        std::vector<std::string> components;
        Values values;
        size_t fwConstraints;
        size_t relations;
    };
    // The constraints number the components other than the water, and the relation is there once
    // if the water is in the list. In the last row BENZENE is declared to be the water, so WATER
    // becomes an ordinary component and gets the one constraint. The empty list must pass without
    // either statement.
    const Case cases[] = {{{"WATER"}, {}, 0, 1},
                          {{"BENZENE", "TOLUENE"}, {}, 2, 0},
                          {{}, {}, 0, 0},
                          {{"WATER", "BENZENE"}, {{"WATERID", "BENZENE"}}, 1, 1}};
    for (const Case& c : cases) {
        LweRun<QX_PROPS_LWE> run(c.components, c.values);
        qxrec::Report rc = run.session.Finish();
        const std::string label = std::to_string(c.components.size()) + " components";
        EXPECT_TRUE(rc.twin) << label << ": " << rc.twinDetail;
        EXPECT_EQ(rc.missingElements, 0) << label;
        size_t fwCount = 0, relations = 0;
        for (auto& e : rc.equations) {
            // The comparison adds 1 or 0 to the count.
            fwCount += e.name == "FW_constraint";
            relations += e.name == "Equilibrium1";
        }
        EXPECT_EQ(fwCount, c.fwConstraints) << label;
        EXPECT_EQ(relations, c.relations) << label;
        // Picks out the row with the user's water name; the other row with two components has no
        // values and is passed over.
        if (c.components.size() == 2 && !c.values.empty()) {
            ASSERT_EQ(relations, 1u);
            for (auto& e : rc.equations)
                if (e.name == "FW_constraint") {
                    EXPECT_EQ(e.infix, "+(X2(\"WATER\"))");
                }
        }
    }
}

// The token trees of the documented equations, by name (the first equation of that name).
TEST(LweModels, TokenTrees) {
    using T = std::vector<std::string>;
    // The tokens are in prefix order, each operator ahead of its operands. Equilibrium1, for
    // instance, reads op:20, X2, op:21, op:21, KLW, EFF, X1, which is the tree of the text X2 -
    // ((KLW * EFF) * X1) expected in the test above. A name that was not sent is reported as a
    // failure, and the empty list lets the remaining checks go on.
    auto tokens = [](const qxrec::Report& r, const std::string& name) {
        for (auto& e : r.equations)
            if (e.name == name) return e.tokens;
        ADD_FAILURE() << name << " not sent";
        return T{};
    };
    LweRun<QX_PROPS_LWE> plain({"WATER", "BENZENE"}, {});
    const qxrec::Report p = plain.session.Finish();
    EXPECT_EQ(tokens(p, "QX_Eqn1"), (T{"op:20", "var:MWW", "var:MWL2"}));
    EXPECT_EQ(tokens(p, "Comp_constraint"), (T{"op:20", "var:Z(\"WATER\")", "op:19", "op:21", "var:LF1",
                                               "var:X1(\"WATER\")", "op:21", "var:LF2", "var:X2(\"WATER\")"}));
    EXPECT_EQ(tokens(p, "Enth_constraint"),
              (T{"op:20", "var:H", "op:19", "op:21", "var:LF1", "var:HL1", "op:21", "var:LF2", "var:HL2"}));
    EXPECT_EQ(tokens(p, "Phase_fractions"), (T{"op:20", "real:1", "op:19", "var:LF1", "var:LF2"}));
    EXPECT_EQ(tokens(p, "Equilibrium1"),
              (T{"op:20", "var:X2(\"WATER\")", "op:21", "op:21", "var:KLW", "var:EFF", "var:X1(\"WATER\")"}));
    // The elements between op:44 and op:0 follow the component list, so two components give two
    // entries on each side. Equating each factor plus its sum of fractions is what lets the sum of
    // a vanishing phase differ from 1; CloseState solves this same relation for L2FACTOR.
    EXPECT_EQ(tokens(p, "Equilibrium2"),
              (T{"op:20", "op:19", "var:L1FACTOR", "op:44", "var:X1(\"WATER\")", "var:X1(\"BENZENE\")", "op:0", "op:19",
                 "var:L2FACTOR", "op:44", "var:X2(\"WATER\")", "var:X2(\"BENZENE\")", "op:0"}));
    // The residual is -1 + ZFACTOR, so the output shared by Equilibrium3 and Equilibrium4 must be
    // 1 in a solution.
    EXPECT_EQ(tokens(p, "Equilibrium5"), (T{"op:19", "real:-1", "var:ZFACTOR"}));
    EXPECT_EQ(tokens(p, "FW_constraint"), (T{"op:1", "var:X2(\"BENZENE\")"}));
    EXPECT_EQ(tokens(p, "Rig_mole_dens_liq1"),
              (T{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML1", "var:MWL1", "op:21", "real:0.05", "var:RHOL1"}));
    // The second liquid divides by MWW directly and not by MWL2, although QX_Eqn1 makes the two
    // equal. CloseState uses MWW for the same reason.
    EXPECT_EQ(tokens(p, "Rig_mole_dens_liq2"),
              (T{"op:20", "op:22", "op:21", "real:0.05", "var:RHOML2", "var:MWW", "op:21", "real:0.05", "var:RHOL2"}));
    // Procedure equations: the output, then the inputs that are solver variables.
    EXPECT_EQ(tokens(p, "Equilibrium3[1]"), (T{"var:ZFACTOR", "var:LF1", "var:L1FACTOR"}));
    EXPECT_EQ(tokens(p, "Equilibrium4[1]"), (T{"var:ZFACTOR", "var:LF2", "var:L2FACTOR"}));

    // Water alone is enough here, because the smooth equations and the density relations read no
    // composition. That is also why the density trees can be compared with those of the run with
    // two components.
    LweRun<QX_PROPS_LWE> smooth({"WATER"}, {{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "Local"}});
    const qxrec::Report s = smooth.session.Finish();
    EXPECT_EQ(tokens(s, "Equilibrium3"),
              (T{"op:20", "var:L1FACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:L1FACTOR", "var:LF1", "op:35",
                 "op:19", "op:40", "op:20", "var:L1FACTOR", "var:LF1", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(tokens(s, "Equilibrium4"),
              (T{"op:20", "var:L2FACTOR", "op:21", "real:0.5", "op:19", "op:20", "var:L2FACTOR", "var:LF2", "op:35",
                 "op:19", "op:40", "op:20", "var:L2FACTOR", "var:LF2", "var:FLASHSMOOTHTOL"}));
    EXPECT_EQ(tokens(s, "Loc_mole_dens_liq1"), tokens(p, "Rig_mole_dens_liq1"));
    EXPECT_EQ(tokens(s, "Loc_mole_dens_liq2"), tokens(p, "Rig_mole_dens_liq2"));
}

TEST(LweModels, ProcedureArguments) {
    // The local parameter fit takes the liquid's state, both fractions and every property; the
    // local evaluations take the phase number as a constant, which is no equation term.
    LweRun<QX_PROPS_LWE> local({"WATER", "BENZENE"}, {{"PROPMODE", "Local"}});
    const qxrec::Report l = local.session.Finish();
    // A missing equation comes back as the text "not sent", which then shows up in the failed
    // comparison.
    auto infix = [](const qxrec::Report& r, const std::string& name) {
        for (auto& e : r.equations)
            if (e.name == name) return e.infix;
        return std::string("not sent");
    };
    EXPECT_EQ(infix(l, "Loc_lwe_par[1]"),
              "procedure output DSID of T, P, X1(\"WATER\"), X1(\"BENZENE\"), LF1, LF2, "
              "KLW, HL1, HL2, RHOML1, RHOML2, RHOL1, RHOL2, MWL1");
    EXPECT_EQ(infix(l, "Loc_enth_mol_liq1[1]"), "procedure output HL1 of T, X1(\"WATER\"), X1(\"BENZENE\"), DSID");
    EXPECT_EQ(infix(l, "Loc_klwvalues[1]"), "procedure output KLW of T, DSID");
    // The polymer procedures take the polymer attributes after the composition.
    LweRun<QX_PROPS_LWE> polymer({"WATER"}, {{"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1,S2"}});
    const qxrec::Report p = polymer.session.Finish();
    EXPECT_EQ(infix(p, "QX_Eqn23[1]"),
              "procedure output KLW of T, P, X1(\"WATER\"), ZMOMC, SFLOWC(\"S1\"), SFLOWC(\"S2\"), SMOMC");
    // The second liquid takes T and P alone even when the polymer option is on, as its procedures
    // come from the part shared with the plain rigorous variant.
    EXPECT_EQ(infix(p, "Rig_enth_mol_liq2[1]"), "procedure output HL2 of T, P");
    EXPECT_EQ(infix(p, "Rig_molweight1[1]"), "procedure output MWL1 of X1(\"WATER\")");
    EXPECT_TRUE(p.twin) << p.twinDetail;
}

TEST(LweModels, Members) {
    // The lists are compared as sequences, so the order of declaration is checked as well as the
    // names. The nine flowsheet globals come first.
    const Names own = {"GLOBALFLASHBASIS",
                       "GLOBALFLASHSMOOTHTOL",
                       "GLOBALPROPMODE",
                       "MWW",
                       "P_MAX",
                       "P_MIN",
                       "T_MAX",
                       "T_MIN",
                       "WATERID",
                       "PROPMODE",
                       "FLASHBASIS",
                       "FLASHSMOOTHTOL",
                       "T",
                       "P",
                       "X1",
                       "X2",
                       "Z",
                       "LF1",
                       "LF2",
                       "H",
                       "HL1",
                       "HL2",
                       "RHOL1",
                       "RHOL2",
                       "MWL1",
                       "MWL2",
                       "EFF",
                       "KLW",
                       "RHOML1",
                       "RHOML2",
                       "L1FACTOR",
                       "L2FACTOR",
                       "ZFACTOR",
                       "DSID",
                       "POLYMERPROP",
                       "SEGMENTS",
                       "ZMOMC",
                       "SFLOWC",
                       "SMOMC"};
    // The same 39 names as above in another order: the eight members that are references here
    // stand directly after the globals, and the rest keep their relative order.
    const Names ext = {"GLOBALFLASHBASIS",
                       "GLOBALFLASHSMOOTHTOL",
                       "GLOBALPROPMODE",
                       "MWW",
                       "P_MAX",
                       "P_MIN",
                       "T_MAX",
                       "T_MIN",
                       "WATERID",
                       "HL1",
                       "HL2",
                       "LF1",
                       "LF2",
                       "P",
                       "T",
                       "X1",
                       "X2",
                       "PROPMODE",
                       "FLASHBASIS",
                       "FLASHSMOOTHTOL",
                       "Z",
                       "H",
                       "RHOL1",
                       "RHOL2",
                       "MWL1",
                       "MWL2",
                       "EFF",
                       "KLW",
                       "RHOML1",
                       "RHOML2",
                       "L1FACTOR",
                       "L2FACTOR",
                       "ZFACTOR",
                       "DSID",
                       "POLYMERPROP",
                       "SEGMENTS",
                       "ZMOMC",
                       "SFLOWC",
                       "SMOMC"};
    // A member that is not in this list is expected to have no description at all. The loop below
    // tells the two cases apart by an empty text, so an entry with an empty text could not be
    // expressed here.
    const std::vector<std::pair<std::string, std::string>> descriptions = {
        {"GLOBALFLASHBASIS", "Global flash calculation method"},
        {"GLOBALFLASHSMOOTHTOL", "Global tolerance for SmoothEquation flash"},
        {"GLOBALPROPMODE", "Global property mode"},
        {"P_MAX", "Pressure upper limit (bar)"},
        {"P_MIN", "Pressure lower limit (bar)"},
        {"T_MAX", "Temperature upper limit (C)"},
        {"T_MIN", "Temperature lower limit (C)"},
        {"WATERID", "Water component ID"},
        {"PROPMODE", "Physical property calculation method"},
        {"FLASHBASIS", "Basis for solving flash"},
        {"FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash"},
        {"EFF", "Water equilibrium efficiency"}};
    Holder holder(kComponents);
    LweRun<QX_PROPS_LWE> a(kComponents, {{"SEGMENTS", "S1,S2"}});
    LweRun<QX_PROPS_LWE_EXT> b(kComponents, {{"SEGMENTS", "S1"}}, [&](QX_PROPS_LWE_EXT& m) { holder.Bind(m); });
    // The own arrays follow the component list and the segments.
    EXPECT_EQ((*a.model().X1).ElementCount(), 3u);
    EXPECT_EQ((*a.model().X2).ElementCount(), 3u);
    EXPECT_EQ((*a.model().Z).ElementCount(), 3u);
    EXPECT_EQ((*a.model().SFLOWC).ElementCount(), 2u);
    EXPECT_EQ((*b.model().Z).ElementCount(), 3u);
    EXPECT_EQ((*b.model().SFLOWC).ElementCount(), 1u);
    // Both reports are finished and copied into the pairs before the first pass of the loop, so
    // nothing in the loop depends on the live models.
    for (auto [run, names] : {std::pair{a.session.Finish(), own}, std::pair{b.session.Finish(), ext}}) {
        Names got;
        for (auto& m : run.members) {
            got.push_back(m.name);
            std::string description;
            for (auto& [name, text] : descriptions)
                if (name == m.name) description = text;
            EXPECT_EQ(m.nullDescription, description.empty()) << m.name;
            EXPECT_EQ(m.description, description) << m.name;
            EXPECT_EQ(m.direction, 0) << m.name;
        }
        EXPECT_EQ(got, names);
    }
}

TEST(LweModels, DefaultsAndThePolymerLiquidIsRigorous) {
    LweRun<QX_PROPS_LWE> plain({"A", "B"}, {});
    const qxrec::Report r = plain.session.Finish();
    // Two components give the composition default 1/2 for X1, X2 and Z. None of them is water,
    // which leaves these assignments as they are. The globals come before PROPMODE, FLASHBASIS,
    // FLASHSMOOTHTOL and the limits, which take their values from them.
    EXPECT_EQ(Assignments(r), (Names{"1 GLOBALFLASHBASIS := Equation",
                                     "2 GLOBALFLASHSMOOTHTOL := 1e-06",
                                     "3 GLOBALPROPMODE := Rigorous",
                                     "4 MWW := 18.01528",
                                     "5 P_MAX := 500",
                                     "6 P_MIN := 1e-05",
                                     "7 T_MAX := 9726.85",
                                     "8 T_MIN := -253.15",
                                     "9 WATERID := Water",
                                     "10 PROPMODE := Rigorous",
                                     "11 FLASHBASIS := Equation",
                                     "12 FLASHSMOOTHTOL := 1e-06",
                                     "13 T.LOWER := -253.15",
                                     "14 T.UPPER := 9726.85",
                                     "15 P.LOWER := 1e-05",
                                     "16 P.UPPER := 500",
                                     "17 X1(\"A\") := 0.5",
                                     "17 X1(\"B\") := 0.5",
                                     "18 X2(\"A\") := 0.5",
                                     "18 X2(\"B\") := 0.5",
                                     "19 Z(\"A\") := 0.5",
                                     "19 Z(\"B\") := 0.5",
                                     "20 MWL2 := 18.01528",
                                     "21 EFF.SPEC := 4",
                                     "22 EFF := 1",
                                     "23 POLYMERPROP := No"}));
    // Index 23 is EFF.SPEC, ordinal 21: ordinals 1 to 16 fill indices 0 to 15, the three arrays
    // with two elements each fill 16 to 21, and MWL2 is at 22.
    EXPECT_EQ(r.assignments[23].kind, "spec");
    EXPECT_EQ(r.assignments[0].kind, "text");
    EXPECT_EQ(r.assignments[1].kind, "real");
    for (auto& a : r.assignments) {
        EXPECT_EQ(a.a, 1u) << a.target;
        EXPECT_EQ(a.b, 0u) << a.target;
    }
    // The flowsheet's values are read when the statements run; the KLW keeps its type's default.
    LweRun<QX_PROPS_LWE> flowsheet({}, {{"MWW", "18.5"}, {"GLOBALPROPMODE", "Local"}, {"POLYMERPROP", "yes"}});
    EXPECT_DOUBLE_EQ(QX_ProcedureType::Real(*flowsheet.model().MWL2), 18.5);
    EXPECT_DOUBLE_EQ(QX_ProcedureType::Real(*flowsheet.model().KLW), 1.0);
    const Names a = Assignments(flowsheet.session.Finish());
    // A polymer liquid ("yes" in any case) is rigorous whatever the flowsheet's mode; no component,
    // no composition default (and no division by zero).
    EXPECT_EQ(a[9], "10 PROPMODE := Local");
    // The override is a further assignment at the end and does not replace the tenth one. Both
    // therefore stay in the report, and the later one decides the mode.
    EXPECT_EQ(a.back(), "24 PROPMODE := Rigorous");
    for (auto& s : a) {
        // The space belongs to the prefix and ends the ordinal, so the match is on the whole
        // number.
        EXPECT_NE(s.substr(0, 3), "17 ") << s;
        EXPECT_NE(s.substr(0, 3), "19 ") << s;
    }
}

TEST(LweExtModel, DefaultsGoToTheHoldersVariables) {
    Holder holder(kComponents);
    LweRun<QX_PROPS_LWE_EXT> run(kComponents, {}, [&](QX_PROPS_LWE_EXT& m) { holder.Bind(m); });
    // The limits are read from the holder's own objects, which shows that the model's assignments
    // to T and P pass through the references instead of stopping at the model.
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::LOWER).Real(), -253.15);
    EXPECT_DOUBLE_EQ(holder.t.Attribute(QX_Attr::UPPER).Real(), 9726.85);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::LOWER).Real(), 1e-5);
    EXPECT_DOUBLE_EQ(holder.p.Attribute(QX_Attr::UPPER).Real(), 500);
    for (const std::string& n : kComponents) {
        EXPECT_DOUBLE_EQ((*holder.x1)(n.c_str()).v(), 1.0 / 3) << n;
        EXPECT_DOUBLE_EQ((*holder.x2)(n.c_str()).v(), 1.0 / 3) << n;
        EXPECT_DOUBLE_EQ((*run.model().Z)(n.c_str()).v(), 1.0 / 3) << n;
    }
    // Three elements of 1/3 each, summed through the bound arrays.
    EXPECT_DOUBLE_EQ(run.model().Sigma114483760(), 1.0);
    EXPECT_DOUBLE_EQ(run.model().Sigma114483984(), 1.0);
    const qxrec::Report r = run.session.Finish();
    std::vector<int32_t> ordinals;
    for (auto& a : r.assignments) ordinals.push_back(a.ordinal);
    // The ordinals match those of the plain model. With three components the ordinals 17, 18 and
    // 19 occur three times each, giving 29 entries, and there is no 24 since the liquid is not a
    // polymer.
    EXPECT_EQ(ordinals, (std::vector<int32_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                              16, 17, 17, 17, 18, 18, 18, 19, 19, 19, 20, 21, 22, 23}));
}

TEST(LweExtModel, StatementsOnMissingReferencesArePassedOver) {
    // Unbound, the model sends only what reads its own members; a holder's composition without an
    // element for a component leaves out the statements over the compositions.
    LweRun<QX_PROPS_LWE_EXT> unbound(kComponents, {});
    EXPECT_DOUBLE_EQ(unbound.model().Sigma114483760(), 0.0);
    const qxrec::Report u = unbound.session.Finish();
    Names names;
    for (auto& e : u.equations) names.push_back(e.name);
    // These four read MWW, MWL2, ZFACTOR, the densities and the molecular weight, which are the
    // model's own members; everything else touches at least one of the eight references.
    EXPECT_EQ(names, (Names{"QX_Eqn1", "Equilibrium5", "Rig_mole_dens_liq1", "Rig_mole_dens_liq2"}));
    Holder partial({"WATER", "BENZENE"});
    // The holder has no TOLUENE element. The default of its other elements is still 1/3 and not
    // 1/2, because the divisor is the number of the model's components and not of the elements the
    // holder has.
    LweRun<QX_PROPS_LWE_EXT> incomplete(kComponents, {}, [&](QX_PROPS_LWE_EXT& m) { partial.Bind(m); });
    names.clear();
    const qxrec::Report i = incomplete.session.Finish();
    for (auto& e : i.equations) names.push_back(e.name);
    // Equilibrium1 remains because it reads the water's elements alone. Gone are Equilibrium2 and
    // the procedures that take the whole composition, and also the component balances and
    // free-water constraints as complete groups, including the ones for WATER and BENZENE, whose
    // elements exist.
    EXPECT_EQ(names, (Names{"QX_Eqn1", "Enth_constraint", "Phase_fractions", "Equilibrium1", "Equilibrium3[1]",
                            "Equilibrium4[1]", "Equilibrium5", "Rig_enth_mol_liq2[1]", "Rig_dens_mol_liq2[1]",
                            "Rig_mole_dens_liq1", "Rig_mole_dens_liq2"}));
    for (const qxrec::Report* r : {&u, &i}) {
        EXPECT_TRUE(r->twin) << r->twinDetail;
        EXPECT_EQ(r->missingElements, 0);
    }
    // The holder's elements that exist still get their default.
    EXPECT_DOUBLE_EQ((*partial.x1)("BENZENE").v(), 1.0 / 3);
}

// With one reference unbound at a time, the statements that read it are not sent and every other
// statement is sent as bound; both passes agree.
TEST(LweExtModel, AStatementIsSentWhenEveryReferenceItReadsIsBound) {
    // The holder's members under names of their own, which the equations' texts show.
    auto named = [](Holder& h) {
        const std::vector<std::pair<QX_Containable*, const char*>> names = {
            {&h.t, "HOLDER_T"},     {&h.p, "HOLDER_P"},     {&h.x1, "HOLDER_X1"},   {&h.x2, "HOLDER_X2"},
            {&h.lf1, "HOLDER_LF1"}, {&h.lf2, "HOLDER_LF2"}, {&h.hl1, "HOLDER_HL1"}, {&h.hl2, "HOLDER_HL2"}};
        // Must happen before the run, since the names are to appear in the texts of the equations.
        // The HOLDER_ prefix keeps a reference such as T apart from the model's own member names
        // when the texts are searched.
        for (auto& [object, name] : names) object->Place(nullptr, name);
    };
    using Unbind = void (*)(QX_PROPS_LWE_EXT&);
    // The lambdas capture nothing and so convert to the plain function pointer type Unbind. The
    // first entry of each pair is also the tail of the matching HOLDER_ name, so the two lists
    // have to be kept in step.
    const std::vector<std::pair<std::string, Unbind>> references = {
        {"T", [](QX_PROPS_LWE_EXT& m) { m.T.ExternalBind(nullptr); }},
        {"P", [](QX_PROPS_LWE_EXT& m) { m.P.ExternalBind(nullptr); }},
        {"X1", [](QX_PROPS_LWE_EXT& m) { m.X1.ExternalBind(nullptr); }},
        {"X2", [](QX_PROPS_LWE_EXT& m) { m.X2.ExternalBind(nullptr); }},
        {"LF1", [](QX_PROPS_LWE_EXT& m) { m.LF1.ExternalBind(nullptr); }},
        {"LF2", [](QX_PROPS_LWE_EXT& m) { m.LF2.ExternalBind(nullptr); }},
        {"HL1", [](QX_PROPS_LWE_EXT& m) { m.HL1.ExternalBind(nullptr); }},
        {"HL2", [](QX_PROPS_LWE_EXT& m) { m.HL2.ExternalBind(nullptr); }},
    };
    const std::vector<Values> cases = {
        {},
        {{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "Rigorous"}},
        {{"FLASHBASIS", "Equation"}, {"PROPMODE", "Local"}},
        {{"FLASHBASIS", "Procedure"}, {"PROPMODE", "Rigorous"}, {"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}},
    };
    for (const Values& options : cases) {
        std::string label;
        for (auto& [k, v] : options) label += k + "=" + v + " ";
        Holder holder(kComponents);
        named(holder);
        LweRun<QX_PROPS_LWE_EXT> bound(kComponents, options, [&](QX_PROPS_LWE_EXT& m) { holder.Bind(m); });
        // The fully bound run is the yardstick: for each reference the expected list is this one
        // without the equations whose text mentions it. Without HL1, for example, Enth_constraint
        // drops out while the component balances stay.
        const qxrec::Report all = bound.session.Finish();
        for (auto& [reference, unbind] : references) {
            // A new holder for each reference, because a run writes defaults into the objects it
            // is bound to.
            Holder h(kComponents);
            named(h);
            const Unbind leave = unbind;  // a lambda takes a copy, not the binding
            LweRun<QX_PROPS_LWE_EXT> run(kComponents, options, [&](QX_PROPS_LWE_EXT& m) {
                // Everything is bound first and one reference is then released, so each run
                // differs from the full one in a single binding. The reverse order would bind it
                // again.
                h.Bind(m);
                leave(m);
            });
            const std::string word = "HOLDER_" + reference;
            qxrec::Report r = run.session.Finish();
            EXPECT_EQ(props_test::EquationNames(r),
                      props_test::EquationsNotReading(
                          all, [&](const qxrec::EquationReport& e) { return props_test::ReadsWord(e, word); }))
                << label << "without " << reference;
            EXPECT_TRUE(r.twin) << label << "without " << reference << ": " << r.twinDetail;
            EXPECT_EQ(r.missingElements, 0) << label << "without " << reference;
        }
    }
}

TEST(LweModels, AncestryAndSums) {
    // Created directly, without a session or components; the checks on identity and the sum over
    // an empty list need neither.
    QX_PROPS_LWE plain;
    QX_PROPS_LWE_EXT ext;
    EXPECT_STREQ(plain.QX_DefaultDESCRIPTION(), "Model PROPS_LWE\tV8.0");
    EXPECT_STREQ(QX_PROPS_LWE_EXT::QX_ContainerId(), "Model PROPS_LWE_EXT\tV8.0");
    // The identifier contains a tab before the version and is compared without regard to case.
    // Neither model counts as derived from the other, although they send the same statements.
    EXPECT_TRUE(plain.ContainerDerivesFrom("model props_lwe\tv8.0"));
    EXPECT_TRUE(ext.ContainerDerivesFrom("MODEL PROPS_LWE_EXT\tV8.0"));
    EXPECT_FALSE(ext.ContainerDerivesFrom("Model PROPS_LWE\tV8.0"));
    EXPECT_FALSE(plain.ContainerDerivesFrom("Model PROPS_LWE_EXT\tV8.0"));
    // Over an empty list both sums are 0; otherwise the current fractions in the list's order.
    EXPECT_EQ(plain.Sigma114472048(), 0.0);
    // The user's 0.5 for B survives the default of 1/4 that the other elements receive, so the
    // second sum is 3 * 0.25 + 0.5 = 1.25, while the untouched X1 adds up to 1.
    LweRun<QX_PROPS_LWE> run({"A", "B", "C", "D"}, {{"X2(\"B\")", "0.5"}});
    EXPECT_DOUBLE_EQ(run.model().Sigma114472048(), 1.0);
    EXPECT_DOUBLE_EQ(run.model().Sigma114472272(), 1.25);
}

// A consistent state with the free water vanishing: the liquid is all organic (LF1 = 1, X1 = Z
// with little water), each procedure output is what its procedure returns, the free water's
// composition follows the K value, its slack takes the difference of the mole-fraction sums, and
// the mixture enthalpy and density relations close. Then every residual vanishes.
double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

// Goes through the procedures in the order they were sent, so a later one already sees the outputs
// of the earlier ones. A failed assertion leaves this helper but not the test that called it.
void SolveProcedures(LweRun<QX_PROPS_LWE>& run, const std::string& label) {
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        double r = 0;
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
        // The residual is the current output less the value the procedure computes, so subtracting
        // it puts that value in place: an output of 5 with a computed value of 3 has the residual
        // 2, and 5 - 2 = 3.
        Put(*e->OutputVar(), Get(*e->OutputVar()) - r);
    }
}

// Solves the plain equations one by one for the variable that no procedure supplies. It needs K
// value, enthalpies and densities from SolveProcedures first, and it sets X2 before the sums,
// which depend on it.
void CloseState(QX_PROPS_LWE& m, bool rigorous) {
    const double x1w = (*m.X1)("WATER").v();
    for (const std::string& n : kComponents) Put((*m.X2)(n.c_str()), 0.0);
    Put((*m.X2)("WATER"), Get(*m.KLW) * Get(*m.EFF) * x1w);
    double sum1 = 0, sum2 = 0;
    for (const std::string& n : kComponents) {
        sum1 += (*m.X1)(n.c_str()).v();
        sum2 += (*m.X2)(n.c_str()).v();
    }
    // This is Equilibrium2 solved for L2FACTOR. With L1FACTOR 0 and X1 adding up to 1, it becomes
    // 1 less the water's X2; a water fraction of 0.2 would give 0.8. The slack is thus positive
    // exactly while that fraction stays below 1.
    Put(*m.L2FACTOR, Get(*m.L1FACTOR) + sum1 - sum2);
    Put(*m.H, Get(*m.LF1) * Get(*m.HL1) + Get(*m.LF2) * Get(*m.HL2));
    // The direction depends on the mode. The rigorous procedures return molar densities, so the
    // mass densities follow from them; the local ones return mass densities, and the molar ones
    // follow by division by the molecular weight.
    if (rigorous) {
        Put(*m.RHOML1, Get(*m.RHOL1) * Get(*m.MWL1));
        Put(*m.RHOML2, Get(*m.RHOL2) * Get(*m.MWW));
    } else {
        Put(*m.RHOL1, Get(*m.RHOML1) / Get(*m.MWL1));
        Put(*m.RHOL2, Get(*m.RHOML2) / Get(*m.MWW));
    }
}

TEST(LweResiduals, VanishAtAConsistentState) {
    // The first entry must be FLASHBASIS and the second PROPMODE, since the loop reads both by
    // position. The smooth equations contain the tolerance as an added term, so it is set to 0
    // there for the residuals to close within 1e-9.
    const Values kStates[] = {
        {{"FLASHBASIS", "Equation"}, {"PROPMODE", "Rigorous"}},
        {{"FLASHBASIS", "SmoothEquation"}, {"PROPMODE", "Rigorous"}, {"FLASHSMOOTHTOL", "0"}},
        {{"FLASHBASIS", "Equation"}, {"PROPMODE", "Local"}},
        {{"FLASHBASIS", "Procedure"}, {"PROPMODE", "Rigorous"}, {"POLYMERPROP", "Yes"}, {"SEGMENTS", "S1"}},
    };
    // Taken by value, because the state is appended to the options below.
    for (Values values : kStates) {
        const std::string label = values[0].second + "/" + values[1].second + "/" + std::to_string(values.size());
        const bool rigorous = values[1].second == "Rigorous";
        // The fractions add up to 0.0002 + 0.6 + 0.3998 = 1, and Z equals X1. With LF1 = 1 and LF2
        // = 0 the component balances and the phase fraction relation close whatever X2 turns out
        // to be.
        for (auto& [name, x] : Values{{"X1(\"WATER\")", "0.0002"},
                                      {"X1(\"BENZENE\")", "0.6"},
                                      {"X1(\"TOLUENE\")", "0.3998"},
                                      {"Z(\"WATER\")", "0.0002"},
                                      {"Z(\"BENZENE\")", "0.6"},
                                      {"Z(\"TOLUENE\")", "0.3998"},
                                      {"LF1", "1"},
                                      {"LF2", "0"},
                                      {"L1FACTOR", "0"}})
            values.push_back({name, x});
        LweRun<QX_PROPS_LWE> run(kComponents, values);
        QX_PROPS_LWE& m = run.model();
        // The local fit reads what the local evaluations give: two rounds settle it.
        for (int round = 0; round < 2; ++round) {
            // The procedures go first because CloseState uses their outputs. The second round is
            // needed also because Equilibrium4 reads L2FACTOR, which CloseState sets after the
            // first round's procedures have run.
            SolveProcedures(run, label);
            CloseState(m, rigorous);
        }
        EXPECT_LT(Get((*m.X2)("WATER")), 1.0) << label << ": the water is below saturation";
        EXPECT_GT(Get(*m.L2FACTOR), 0.0) << label;
        size_t plain = 0;
        for (const zkt::EquationRecord& e : m.Expressions().equations)
            if (!e.procedure) {
                ++plain;
                EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << label << " " << e.name;
            }
        // Guards against a loop that had nothing to check. The four cases send 13 or 14 plain
        // equations: ten fixed ones, two density relations, and either Equilibrium5 or the two
        // smooth equations.
        EXPECT_GE(plain, 12u) << label;
        for (QX_ProcedureEquationType* e : run.Procedures()) {
            // Starts at 1 so that a call which leaves the residual unwritten fails the check
            // below.
            double r = 1;
            int32_t count = 0;
            ASSERT_EQ(e->ProcedureEquation()->Residuals(&r, count), 0) << label << " " << e->Name();
            // The tolerance grows with the size of the output: 1e-9 for an output near 0, about
            // 1e-6 for one of 1000.
            EXPECT_NEAR(r, 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar())))) << label << " " << e->Name();
        }
        // The smooth form does not send Equilibrium5 or the procedures that produce ZFACTOR, so
        // nothing fixes that variable there.
        if (values[0].second != "SmoothEquation") {
            EXPECT_DOUBLE_EQ(Get(*m.ZFACTOR), 1.0) << label;
        }
        if (rigorous) {
            // The organic liquid's molecular weight at the chosen composition.
            EXPECT_NEAR(Get(*m.MWL1), 0.0002 * 18.015 + 0.6 * 78.114 + 0.3998 * 92.141, 1e-3) << label;
        }
    }
}

}  // namespace
