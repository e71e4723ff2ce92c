// The recorder and the host sequence: records that outlive their objects, queries that refer to
// the records instead of copying them, and runs that keep no records of single terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "frame/container.h"
#include "library.h"
#include "qxrec/session.h"

namespace {

template <class T>
QX_Container* Make() {
    T* object = new T(true);
    if (object) object->AddRef();
    return object;
}

// A model whose body assigns to an element outside its array's set, made on demand, and whose
// second pass head then widens the set: the array drops that element before the report is made.
class QX_DROPPER : public qx::Container<QX_DROPPER, QX_GENERICMODEL> {
    QX_CONTAINER(QX_DROPPER, "Model DROPPER\tV8.0")

    void Register() {
        qx::Register(this, S, "S", nullptr);
        qx::Register(this, X, "X", nullptr);
    }
    void Dims() { X.SetDim(S); }
    void IndexSets(qx::Assigner& as) {
        as.IndexSet(1, *this, S, as.pass == 0 ? QX_IntSetValue(1, 2) : QX_IntSetValue(1, 3));
    }
    void Assignments(qx::Assigner& as) { as.Set(2, X(7), 1.5); }

    QX_INTEGERSET S;
    QX_ARRAY_I<QX_REALVARIABLE> X;
};

std::vector<std::string> Lines(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& a : r.assignments) out.push_back(std::to_string(a.ordinal) + " " + a.target + " " + a.value);
    return out;
}

TEST(Session, AnAssignmentToAnElementDroppedBeforeTheReportKeepsItsTarget) {
    qxrec::Report report;
    std::string error;
    ASSERT_TRUE(qxrec::RunType(Make<QX_DROPPER>, {}, report, error)) << error;
    EXPECT_EQ(Lines(report), (std::vector<std::string>{"1 S {1, 2}", "2 X(7) 1.5", "1 S {1, 2, 3}"}));
    EXPECT_EQ(report.missingElements, 1);
    EXPECT_EQ(report.allocationsLive, 0);
}

// The reported crash: the adsorption class and the adsorption-law reaction given their term set
// as texts, which the host takes. The coefficients their statements then address by number are
// not elements of the array: the statements are skipped, no element is made on demand, and the
// run reaches its report.
TEST(Session, AdsorptionStructuresGivenTheirTermSetAsTextsRunToTheirReport) {
    for (auto factory : {Make<QX_GLHHWCLSPARAM>, Make<QX_LHHWRXNPARAM>}) {
        qxrec::Session session(factory);
        std::string error;
        QX_VarParamProp* terms = qxrec::FindTarget(&session.Container(), "ADSTERMSET", error);
        ASSERT_NE(terms, nullptr) << error;
        ASSERT_TRUE(terms->SetUser(QX_StrSetValue("1\"")));
        session.Run();
        qxrec::Report report = session.Finish();
        auto lines = Lines(report);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("KADSCOEF(") != std::string::npos; }),
                  0)
            << report.id;
        EXPECT_EQ(report.missingElements, 0) << report.id;
        EXPECT_EQ(report.allocationsLive, 0) << report.id;
    }
}

// A run-time conditional whose branches send their equation only while their switch is on, as a
// statement skipped for a missing element or an unbound reference sends none.
class QX_HALFCOND : public qx::Container<QX_HALFCOND, QX_GENERICMODEL> {
    QX_CONTAINER(QX_HALFCOND, "Model HALFCOND\tV8.0")

    void Register() {
        qx::Register(this, THEN, "THEN", nullptr);
        qx::Register(this, ELSE, "ELSE", nullptr);
        qx::Register(this, Y, "Y", nullptr);
    }
    template <class Pass>
    void Equations(Pass& eq) {
        eq.If(
            1, 1, qx::V(Y) > qx::R(0.0),
            [&] {
                if (THEN.v()) eq.Equation(1, "Then", qx::V(Y), qx::R(1.0));
            },
            [&] {
                if (ELSE.v()) eq.Equation(1, "Else", qx::V(Y), qx::R(2.0));
            });
        eq.Equation(2, "After", qx::V(Y), qx::R(3.0));
    }

public:
    QX_LOGICALPARAMETER THEN, ELSE;
    QX_REALVARIABLE Y;
};

// Both passes send a conditional only when both branches send: with one branch left empty the
// other does not go out unconditionally, so it cannot hold whatever the condition.
TEST(Session, AConditionalWithABranchLeftEmptyIsSkippedWhole) {
    struct Row {
        const char* then;
        const char* otherwise;
        std::vector<std::string> equations;
        size_t conditions;
        int32_t count;
    };
    const std::vector<Row> rows = {
        {"true", "true", {"Then", "Else", "After"}, 1, 2},  // the branches share their number
        {"false", "true", {"After"}, 0, 1},
        {"true", "false", {"After"}, 0, 1},
        {"false", "false", {"After"}, 0, 1},
    };
    for (const Row& row : rows) {
        qxrec::RunRequest request;
        request.values = {{"THEN", row.then}, {"ELSE", row.otherwise}};
        qxrec::Report report;
        std::string error;
        ASSERT_TRUE(qxrec::RunType(Make<QX_HALFCOND>, request, report, error)) << error;
        std::vector<std::string> names;
        for (auto& e : report.equations) names.push_back(e.name);
        const std::string label = std::string("then ") + row.then + ", else " + row.otherwise;
        EXPECT_EQ(names, row.equations) << label;
        EXPECT_EQ(report.conditions.size(), row.conditions) << label;
        EXPECT_EQ(report.equationCount, row.count) << label;
        EXPECT_TRUE(report.twin) << label << ": " << report.twinDetail;
    }
}

// The equations of a run as group and tokens, sorted: a variant sends its statements in its own
// order and under its own labels. A variable shows by its path below its container, and the
// holder's members have the names of the plain model's own.
std::vector<std::string> EquationLines(const qxrec::Report& r) {
    std::vector<std::string> out;
    for (auto& e : r.equations) {
        std::string line = std::to_string(e.group) + ":";
        for (auto& t : e.tokens) line += " " + t;
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Bound to a holder, each property model on its holder's variables sends the same statements and
// tokens as its plain model.
TEST(Session, ABoundModelOnItsHoldersVariablesSendsWhatItsPlainModelSends) {
    const std::vector<std::pair<QX_Container* (*)(), QX_Container* (*)()>> pairs = {
        {Make<QX_PROPS_FLASH2>, Make<QX_PROPS_FLASH2_EXT>}, {Make<QX_PROPS_FLASH2W>, Make<QX_PROPS_FLASH2W_EXT>},
        {Make<QX_PROPS_FLASH3>, Make<QX_PROPS_FLASH3_EXT>}, {Make<QX_PROPS_LIQUID>, Make<QX_PROPS_LIQUID_EXT>},
        {Make<QX_PROPS_LLE>, Make<QX_PROPS_LLE_EXT>},       {Make<QX_PROPS_LWE>, Make<QX_PROPS_LWE_EXT>},
        {Make<QX_PROPS_EFLASH>, Make<QX_PROPS_EFLASH_EXT>},
    };
    for (auto& [plainFactory, extFactory] : pairs) {
        qxrec::RunRequest request;
        request.components = {"WATER", "METHANE"};
        qxrec::Report plain, ext;
        std::string error;
        ASSERT_TRUE(qxrec::RunType(plainFactory, request, plain, error)) << error;
        request.bind = true;
        ASSERT_TRUE(qxrec::RunType(extFactory, request, ext, error)) << error;
        EXPECT_FALSE(ext.equations.empty()) << ext.id;
        EXPECT_EQ(EquationLines(ext), EquationLines(plain)) << ext.id;
        EXPECT_TRUE(ext.twin) << ext.id << ": " << ext.twinDetail;
        EXPECT_EQ(ext.missingElements, 0) << ext.id;
        EXPECT_EQ(ext.allocationsLive, 0) << ext.id;
    }
}

// A plug-flow rate model holds its reaction model, which holds a union per reaction, which holds
// the reaction's rate law: each level is made by the assignments of the one above it. Bound with
// its sub-models, every rate law is bound as it is made, down to its reaction name in its union,
// and its rate statement reads the reaction model's rate of that reaction through its union.
TEST(Session, APlugFlowRateModelsRateLawsAreBoundAndSendTheirReactionsRates) {
    qxrec::RunRequest request;
    request.components = {"A", "B", "C"};
    request.bind = true;
    request.subModels = true;
    request.structureFactory = [](const std::string& type) -> QX_Container* {
        return type == "QEVRXNCFG" ? Make<QX_QEVRXNCFG>() : nullptr;
    };
    // The default configuration's reactions R1 to R4, of the classes whose law sends the rate.
    const std::vector<std::vector<std::string>> laws = {
        {"IRXNMODEL(1).RXNDIST(\"R1\").POWERLAW(1)", "ReactionRate", "(IRXNMODEL(1).RATE(\"R1\") - "},
        {"IRXNMODEL(1).RXNDIST(\"R2\").LHHW(1)", "ReactionRate",
         "((IRXNMODEL(1).RATE(\"R2\") * IRXNMODEL(1).RXNDIST(\"R2\").LHHW(1).ADSEXPRESS) - "},
        {"IRXNMODEL(1).RXNDIST(\"R3\").GLHHW(1)", "ReactionRate",
         "((IRXNMODEL(1).RATE(\"R3\") * IRXNMODEL(1).CLSDIST(3).GLHHW(1).ADSEXPRESS) - "},
        {"IRXNMODEL(1).RXNDIST(\"R4\").EQUIL(1)", "DynEquilRate", "(IRXNMODEL(1).RATE(\"R4\") - "},
    };
    std::map<std::string, std::vector<std::string>> sent;  // by sub-model path: "NAME: INFIX"
    qxrec::Report report;
    std::string error;
    ASSERT_TRUE(qxrec::RunType(Make<QX_QEVPLUGRXNRATE>, request, report, error, [&](qxrec::Session& session) {
        QX_Container& top = session.Container();
        std::function<void(QX_Containable*)> walk = [&](QX_Containable* object) {
            if (auto* model = dynamic_cast<QX_ModelType*>(object); model && dynamic_cast<QX_Container*>(object))
                for (auto& e : model->Expressions().equations)
                    sent[qxrec::PathOf(object, &top)].push_back(e.name + ": " + qxrec::Infix(e.tokens, &top));
            for (QX_Containable* member : object->Members()) walk(member);
            if (auto* array = dynamic_cast<QX_Matrix*>(object))
                for (size_t i = 0; i < array->ElementCount(); ++i) walk(array->ElementAt(i));
        };
        walk(&top);
    })) << error;
    for (auto& law : laws) {
        const std::vector<std::string>& statements = sent[law[0]];
        const std::string wanted = law[1] + ": " + law[2];
        EXPECT_TRUE(std::any_of(statements.begin(), statements.end(),
                                [&](const std::string& s) { return s.rfind(wanted, 0) == 0; }))
            << law[0] << " sends no " << wanted << "...: " << ::testing::PrintToString(statements);
    }
    for (auto& note : report.notes) EXPECT_NE(note.rfind("unbound:", 0), 0u) << note;
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.missingElements, 0);
    EXPECT_EQ(report.allocationsLive, 0);
}

// An internal index set holds the library's value after the container initialises it, whoever gave
// it one before: the arrays it sizes then hold every element that the statements address (a user's
// shorter set of size intervals once left the port's statements looking up ones it did not hold).
TEST(Session, AnInternalIndexSetHoldsTheLibrarysValue) {
    qxrec::RunRequest request;
    request.components = {"W"};
    request.options = {{"SOLIDSPRESENT", "Yes"}, {"STREAMCLASS", "MCINCPSD"}};
    request.componentLists = {{"NC1", {"COAL"}}};
    request.values = {{"IN_F.QX_PSD_NC_SET2", "1\":4\""}};
    request.subModels = true;
    qxrec::Report report;
    std::string error;
    ASSERT_TRUE(qxrec::RunType(Make<QX_MATERIALSTREAM>, request, report, error)) << error;
    EXPECT_EQ(report.missingElements, 0);
    int initialised = 0;
    for (const qxrec::ModelReport& sub : report.subModels) {
        for (const qxrec::AssignmentReport& a : sub.assignments) {
            if (a.target != "IN_F.QX_PSD_NC_SET2") continue;
            ++initialised;
            EXPECT_FALSE(a.kept) << a.note;
            EXPECT_EQ(a.note, "");
            EXPECT_EQ(a.value, "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}");
        }
    }
    EXPECT_EQ(initialised, 2);  // both passes of the head
}

// A value below a replaceable member reaches the object of the type that the member's text names,
// as a value below a plain sub-model reaches the sub-model (the fixed twin), whatever the values'
// order: in an element of a replaceable array too, one that the run makes included.
TEST(Session, AValueBelowAReplaceableMemberReachesTheChosenType) {
    struct Case {
        std::function<QX_Container*()> factory;
        std::vector<std::pair<std::string, std::string>> values;
        std::string temperature;  // the path of the chosen reaction model's temperature
    };
    const std::pair<std::string, std::string> model = {"IRXNMODEL", "QEVRXNMODEL"};
    const std::pair<std::string, std::string> configuration = {"IRXNCFGMODEL", "QEVRXNCFGMODEL"};
    const std::vector<Case> cases = {
        {Make<QX_QEVRXNRATE>, {{"IRXNMODEL.T", "400"}, {"IRXNMODEL.T.SPEC", "4"}}, "IRXNMODEL.T"},
        {Make<QX_QEVRXNRATECUSTOM>,
         {{"IRXNMODEL.T", "400"}, model, configuration, {"IRXNMODEL.T.SPEC", "4"}},
         "IRXNMODEL.T"},
        {Make<QX_QEVPLUGRXNRATECUSTOM>,
         {model, configuration, {"IRXNMODEL(1).T", "400"}, {"IRXNMODEL(1).T.SPEC", "4"}},
         "IRXNMODEL(1).T"},
        {Make<QX_QEVPLUGRXNRATECUSTOM>,
         {{"NPOINTS", "2"}, {"IRXNMODEL(2).T", "400"}, {"IRXNMODEL(2).T.SPEC", "4"}, configuration, model},
         "IRXNMODEL(2).T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.front().first + " ... " + c.values.back().first);
        qxrec::RunRequest request;
        request.components = {"A", "B"};
        request.values = c.values;
        request.structureFactory = [](const std::string& type) -> QX_Container* {
            if (type == "QEVRXNMODEL") return Make<QX_QEVRXNMODEL>();
            return type == "QEVRXNCFGMODEL" ? Make<QX_QEVRXNCFGMODEL>() : nullptr;
        };
        qxrec::Report report;
        std::string error;
        ASSERT_TRUE(qxrec::RunType(c.factory, request, report, error, [&](qxrec::Session& session) {
            std::string lost;
            auto* t = dynamic_cast<QX_VarParam*>(session.Find(c.temperature, lost));
            ASSERT_NE(t, nullptr) << lost;
            EXPECT_EQ(t->Attribute(QX_Attr::VALUE).Real(), 400.0);
            EXPECT_EQ(t->Attribute(QX_Attr::SPEC).Integer(), 4);
            auto* owner = dynamic_cast<QX_Container*>(t->Owner());
            ASSERT_NE(owner, nullptr);
            EXPECT_STREQ(owner->QX_DefaultDESCRIPTION(), "Model QEVRXNMODEL\tV8.0");
        })) << error;
        EXPECT_EQ(report.missingElements, 0);
    }
}

// An option of an element that only a value makes, in a structure (a reaction's union, made from
// the configuration's reaction set) and in the container (a reaction type, made from its count):
// it waits for the values and reaches its element; one that then names nothing, or whose text is
// outside its valid set, is refused.
TEST(Session, AnOptionReachesAnElementThatAValueMakes) {
    struct Case {
        std::function<QX_Container*()> factory;
        std::vector<std::pair<std::string, std::string>> structures, options, values;
        std::string refused;  // a part of the message, or empty where the option is given
    };
    const std::vector<Case> cases = {
        {Make<QX_QEVRXNCFGMODEL>,
         {{"QEVRXNCFG", "CFG"}},
         {{"CFG.RXNPARAM(\"R1\").REVERSIBLE", "Yes"}},
         {{"CFG.RXNSET", "R1"}, {"IRXNCFG", "CFG"}},
         ""},
        {Make<QX_CHEMISTRY>, {}, {{"RXN_TYPE(3)", "salt"}}, {{"NRXN", "1\":3\""}}, ""},
        {Make<QX_QEVRXNCFGMODEL>,
         {{"QEVRXNCFG", "CFG"}},
         {{"CFG.RXNPARAM(\"R2\").REVERSIBLE", "Yes"}},
         {{"CFG.RXNSET", "R1"}},
         "\"RXNPARAM(\"R2\")\" is not an element of \"RXNPARAM\" of CFG"},
        {Make<QX_CHEMISTRY>,
         {},
         {{"RXN_TYPE(3)", "Nope"}},
         {{"NRXN", "1\":3\""}},
         "RXN_TYPE(3): \"Nope\" is not a valid text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front().first + "=" + c.options.front().second);
        qxrec::RunRequest request;
        request.components = {"A", "B", "C"};
        request.structures = c.structures;
        request.structureFactory = [](const std::string& type) -> QX_Container* {
            return type == "QEVRXNCFG" ? Make<QX_QEVRXNCFG>() : nullptr;
        };
        request.options = c.options;
        request.values = c.values;
        // As the driver checks a user's option: a text of its valid set.
        request.check = [](QX_VarParamProp& target, const std::string& path, const std::string& text,
                           std::string& error) {
            auto* option = dynamic_cast<QX_STRINGPARAMETER*>(&target);
            const SUValue& valid = option ? option->Attribute(QX_Attr::VALID) : SUValue();
            if (option == nullptr || valid.SetSize() == 0 || (valid >= text.c_str())) return true;
            error = path + ": \"" + text + "\" is not a valid text";
            return false;
        };
        std::string given;
        qxrec::Report report;
        std::string error;
        const bool ran = qxrec::RunType(c.factory, request, report, error, [&](qxrec::Session& session) {
            std::string lost;
            auto* option = dynamic_cast<QX_STRINGPARAMETER*>(session.Find(c.options.front().first, lost));
            if (option && option->v()) given = option->v();
        });
        if (c.refused.empty()) {
            ASSERT_TRUE(ran) << error;
            EXPECT_EQ(given, c.options.front().second);
        } else {
            EXPECT_FALSE(ran);
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        }
    }
}

// A structure named again (case ignored) replaces the first in the flowsheet and in the run,
// which then never reaches the one that the flowsheet released.
TEST(Session, AStructureNamedAgainReplacesTheFirst) {
    qxrec::RunRequest request;
    request.components = {"A", "B"};
    request.structures = {{"QEVRXNCFG", "CFG"}, {"CHEMISTRY", "cfg"}};
    request.structureFactory = [](const std::string& type) -> QX_Container* {
        return type == "QEVRXNCFG" ? Make<QX_QEVRXNCFG>() : Make<QX_CHEMISTRY>();
    };
    request.values = {{"IRXNCFG", "cfg"}};
    request.bind = true;
    qxrec::Report report;
    std::string error;
    size_t count = 0;
    bool replaced = false;
    ASSERT_TRUE(qxrec::RunType(Make<QX_CALCDHRXN>, request, report, error, [&](qxrec::Session& session) {
        count = session.Structures().size();
        QX_ModelType* named = session.Globals().FindStructure("CFG");
        replaced = count == 1 && static_cast<QX_Containable*>(session.Structures()[0]) == named &&
                   dynamic_cast<QX_CHEMISTRY*>(named) != nullptr;
    })) << error;
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(replaced);
}

void Note(const char* text) {
    zkt::Event e;
    e.kind = zkt::EventKind::Note;
    e.text = text;
    zkt::Emit(e);
}

TEST(Recorder, QueriesReferToTheRecordsAndStayValidAsMoreAreMade) {
    qxrec::Recorder trace;
    Note("first");
    QX_REALVARIABLE x;
    QX_Value v(2.0, 0u, 1u, 1);
    x.Assign(&v);
    auto notes = trace.Select(nullptr, {zkt::EventKind::Note});
    auto all = trace.Since(0);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&notes[0], &trace.Records()[0]);  // the record itself, not a copy
    EXPECT_EQ(&all[1], &trace.Records()[1]);
    for (int i = 0; i < 100000; ++i) Note("more");
    EXPECT_EQ(notes[0].text, "first");
    EXPECT_EQ(all[1].kind, zkt::EventKind::Assign);
    EXPECT_EQ(trace.Since(100001).size(), 1u);
}

// A run that wants only its report keeps no records of single terms, yet compares both equation
// passes term by term as they are made.
TEST(Recorder, WithoutTermRecordsTheListenerStillSeesEveryTerm) {
    qxrec::Recorder trace;
    trace.KeepTerms(false);
    std::vector<zkt::EventKind> seen;
    trace.SetListener([&](const qxrec::Record& r) { seen.push_back(r.kind); });
    QX_GENERICMODEL owner(true);
    QX_REALVARIABLE x;
    QX_ModelExtensions& expressions = owner;
    int32_t buffer[4];
    int32_t* p = buffer;
    int32_t* q = buffer + 2;
    int32_t index = 1;
    owner.AddEquation("QX_Eqn1", index, 1);
    expressions.AddOp(EOP_SUB, 1);
    expressions.AddTerm(x, p, q, 1);
    expressions.AddTerm(2.0, 1);
    EXPECT_EQ(seen, (std::vector<zkt::EventKind>{zkt::EventKind::Equation, zkt::EventKind::Op, zkt::EventKind::TermVar,
                                                 zkt::EventKind::TermReal}));
    ASSERT_EQ(trace.Records().size(), 1u);
    EXPECT_EQ(trace.Records()[0].kind, zkt::EventKind::Equation);
}

}  // namespace
