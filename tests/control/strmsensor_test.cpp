// The stream sensor: its members and their order, the switching of its phase sub-models and its
// other defaults, the statements its options and property list select, the token trees of its
// equations, residuals that vanish on a consistent stream, and what it leaves out while the
// stream's members are unbound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;
using Fractions = QX_STRMSENSOR::Fractions;

// The session calls this to get its sensor. The reference is taken here, so the object arrives
// with an owner already counted, and a null pointer is passed through unchanged.
QX_Container* MakeSensor() {
    auto* s = new QX_STRMSENSOR(true);
    if (s) s->AddRef();
    return s;
}

// Starts from a set built with a null pointer and adds the names one at a time, so an empty list
// returns that starting set as it is.
QX_StrSetValue SetOf(const Names& names) {
    QX_StrSetValue set(nullptr);
    for (auto& n : names) set += n.c_str();
    return set;
}

// The members of the holding stream that the sensor's references are bound to, named STREAM_...
// so that the trace tells them from the sensor's own.
struct Stream {
    // The component set must be filled before the two arrays are dimensioned, because SetDim takes
    // their index from it. Each object is then placed without a parent, so its trace name is the
    // bare text given here, as in STREAM_ZN("A").
    explicit Stream(const Names& names) {
        components.Reset(SetOf(names));
        z.SetDim(components);
        mwc.SetDim(components);
        for (auto [object, name] : std::vector<std::pair<QX_Containable*, const char*>>{{&f, "STREAM_F"},
                                                                                        {&fv, "STREAM_FV"},
                                                                                        {&h, "STREAM_H"},
                                                                                        {&mwc, "STREAM_MWC"},
                                                                                        {&p, "STREAM_P"},
                                                                                        {&t, "STREAM_T"},
                                                                                        {&z, "STREAM_ZN"}})
            object->Place(nullptr, name);
    }
    // Points the sensor's seven external references at this stream's members. The sensor then
    // reads these objects, so the stream has to stay alive as long as the sensor does. A sensor on
    // which this is not called keeps its references unbound, which one of the tests relies on.
    void Bind(QX_STRMSENSOR& s) {
        s.F.ExternalBind(&f);
        s.FV.ExternalBind(&fv);
        s.H.ExternalBind(&h);
        s.MWC.ExternalBind(&mwc);
        s.P.ExternalBind(&p);
        s.TSTREAM.ExternalBind(&t);
        s.Z.ExternalBind(&z);
    }
    // Declared before the arrays that are dimensioned with it, so it is constructed before them
    // and destroyed after them.
    QX_STRINGSET components;
    QX_FLOW_MOL_REV f;
    QX_FLOW_VOL_REV fv;
    QX_ENTH_MOL h;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> mwc;
    QX_PRESSURE p;
    QX_TEMPERATURE t;
    Fractions z;
};

// The default component list. Its order shows in the per-component equations: position 0 is WATER,
// 1 is METHANE and 2 is ETHANE.
const Names kComponents = {"WATER", "METHANE", "ETHANE"};

// A sensor through the host sequence with the given user values. The host runs it twice, the
// second time after the phase sub-model that the first run made has received the component list.
struct SensorRun {
    // With bind false the stream's members stay unconnected. elementComponents, when given,
    // replaces the component list of the phase sub-model between the two runs, so a test can make
    // that list differ from the stream's.
    explicit SensorRun(const Values& values, const Names& components = kComponents, bool bind = true,
                       const Names* elementComponents = nullptr)
        : stream(components), session(MakeSensor) {
        // Binding comes before the component list, the dimensions and both runs, so each of these
        // steps already finds the stream's members in place.
        if (bind) stream.Bind(model());
        session.SetComponents(components);
        model().SetDims();
        for (auto& [path, text] : values) {
            std::string error;
            QX_VarParamProp* target = qxrec::FindTarget(&model(), path, error);
            EXPECT_NE(target, nullptr) << error;
            if (target) {
                EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
            }
        }
        session.Run();
        // The list is given out again because the phase sub-model did not exist at the first call.
        // It has to come before the override below, which would otherwise be overwritten.
        session.SetComponents(components);
        if (elementComponents) {
            for (QX_Matrix* a :
                 std::initializer_list<QX_Matrix*>{&*model().PVAP, &*model().PLIQ, &*model().PLIQW, &*model().PFLASH2,
                                                   &*model().PFLASH2W, &*model().PFLASH3})
                if (auto* e = dynamic_cast<QX_GENERICMODEL*>(a->FindElement({zkt::Index::Int(1)})))
                    e->Components().Reset(SetOf(*elementComponents));
        }
        // The first run creates the sub-model and this one builds the equations that link to it.
        // The equation list and the report used by the tests describe this state.
        session.Run();
    }
    // The unchecked cast holds because MakeSensor is the function that supplies the container.
    QX_STRMSENSOR& model() { return static_cast<QX_STRMSENSOR&>(session.Container()); }
    const std::vector<zkt::EquationRecord>& equations() { return model().Expressions().equations; }

    // The equations as "label/group", a run of equal entries written once with its count
    // ("QX_Eqn3/2 x3"); procedure equations by the label of their statement.
    Names Statements() {
        Names out;
        std::string last;
        int count = 0;
        auto flush = [&] {
            // The count is 0 before the first record, so the first flush writes nothing and an
            // empty equation list gives an empty result.
            if (count) out.push_back(last + (count > 1 ? " x" + std::to_string(count) : ""));
        };
        for (auto& e : equations()) {
            // Cuts the output number off a procedure equation, so QX_Eqn101[1] and QX_Eqn101[2]
            // fall into one run. A name without a bracket is kept whole, because find then returns
            // npos.
            std::string s = e.name.substr(0, e.name.find('[')) + "/" + std::to_string(e.group);
            if (s == last) {
                ++count;
                continue;
            }
            flush();
            last = s;
            count = 1;
        }
        flush();
        return out;
    }
    // The tokens of the n-th equation with that label.
    Names Tokens(const std::string& label, size_t n = 0) {
        for (auto& e : equations())
            if (e.name == label && n-- == 0) return qxrec::TokenTexts(e.tokens, &model());
        ADD_FAILURE() << "no equation " << label;
        return {};
    }
    double Residual(const std::string& label, size_t n = 0) {
        for (auto& e : equations())
            if (e.name == label && n-- == 0) return qxrec::Evaluate(e.tokens);
        // The failure is recorded before 0.0 is returned, so a missing label cannot pass a test
        // that expects a residual of 0.
        ADD_FAILURE() << "no equation " << label;
        return 0.0;
    }
    // Finishes the session and checks what every run must keep: both passes agree, no element is
    // looked up that does not exist, nothing is left allocated.
    void ExpectSound() {
        auto report = session.Finish();
        EXPECT_TRUE(report.twin) << report.twinDetail;
        EXPECT_EQ(report.missingElements, 0);
        EXPECT_EQ(report.allocationsLive, 0);
    }

    Stream stream;
    qxrec::Session session;
};

// Builds the text shown with a failed check, such as "VALIDPHASES=Vapor-Only ". An empty option
// list gives an empty text, which stands for the defaults.
std::string Label(const Values& values) {
    std::string s;
    for (auto& [k, v] : values) s += k + "=" + v + " ";
    return s;
}

// Fixes the public shape of the sensor. A member that is added, moved or renamed changes the order
// in the report and fails here, so the table below has to change along with the class.
TEST(StreamSensorMembers, NamesTypesDescriptionsInRegistrationOrder) {
    SensorRun run(Values{{"SEGMENTS", "S1,S2"}});
    QX_STRMSENSOR& m = run.model();
    EXPECT_STREQ(m.QX_DefaultDESCRIPTION(), "Model STRMSENSOR\tV8.0");
    // The name is given in lower case while the description has capitals, so the comparison must
    // ignore case.
    EXPECT_TRUE(m.ContainerDerivesFrom("model strmsensor\tv8.0"));
    for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&*m.FCCUM, &*m.FMCCUM, &*m.TRUE_Y, &*m.TRUE_X, &*m.TRUE_S,
                                                          &*m.TRUESOLIDFLOW, &*m.TRUELIQUIDFLOW, &*m.TRUEVAPORFLOW,
                                                          &*m.TRUEFLOW, &*m.ZPROPS, &*m.Y, &*m.X, &*m.X1, &*m.X2})
        EXPECT_EQ(a->ElementCount(), 3u);
    EXPECT_EQ((*m.SFLOWC).ElementCount(), 2u);
    // Compares the pointer with the one the base class returns, which shows that the sensor hands
    // out the inherited script.
    EXPECT_EQ(m.Script(u"Initialize", 0), m.QX_ModelType::Script(u"Initialize", 0));  // no script of its own

    const std::string fr = "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>";
    const std::string flows = "QX_ARRAY_S<QX_FLOW_MOL_REV, QX_FLOW_MOL_REV>";
    // Name, type and description; a row of two has no description.
    const std::vector<Names> expected = {
        {"GLOBALTIMESCALER", "QX_Global<QX_TIMESCALERPARAMETER>", "Seconds per model time unit"},
        {"F", "QX_External<QX_FLOW_MOL_REV>"},
        {"FV", "QX_External<QX_FLOW_VOL_REV>"},
        {"H", "QX_External<QX_ENTH_MOL>"},
        {"MWC", "QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> >"},
        {"P", "QX_External<QX_PRESSURE>"},
        {"TSTREAM", "QX_External<QX_TEMPERATURE>"},
        {"Z", "QX_External<" + fr + " >"},
        {"TIMESCALER", "QX_TIMESCALERPARAMETER"},
        {"VALIDPROPERTIES", "QX_STRINGSET"},
        {"VALIDPHASES", "QX_VALIDFWPHASETYPE", "Valid phases"},
        {"CALCPHASEPROPS", "QX_YESNO", "Calculate phase properties"},
        {"PROPERTYLIST", "QX_STRINGSET", "Required properties"},
        {"PROPPHASE", "QX_PROPPHASETYPE_STRMSENSOR", "Calculate properties for phase"},
        {"PROPPRESSURE", "QX_PRESSURE", "Property pressure"},
        {"PROPLVOLPCDIST", "QX_PERCENT", "Property liquid volume % distilled"},
        {"SG", "QX_REALVARIABLE", "Specific Gravity (60/60F)"},
        {"WAT", "QX_REALVARIABLE", "Watson UOP K-factor"},
        {"CETANENO", "QX_REALVARIABLE", "Cetane Number"},
        {"REIDVP", "QX_PRESSURE", "Reid Vapor Pressure"},
        {"D86T", "QX_TEMPERATURE", "ASTM D86 Temperature"},
        {"D1160T", "QX_TEMPERATURE", "ASTM D1160 Temperature"},
        {"QVALGRS", "QX_ENTH_MASS", "Gross heating value"},
        {"QVALNET", "QX_ENTH_MASS", "Net heating value"},
        {"PH", "QX_PH", "pH"},
        {"FCCUM", "QX_ARRAY_S<QX_HOLDUP_MOL, QX_HOLDUP_MOL>", "Cumulative component mole flow"},
        {"FMCCUM", "QX_ARRAY_S<QX_HOLDUP_MASS, QX_HOLDUP_MASS>", "Cumulative component mass flow"},
        {"FCUM", "QX_HOLDUP_MOL", "Cumulative total mole flow"},
        {"FMCUM", "QX_HOLDUP_MASS", "Cumulative total mass flow"},
        {"FVCUM", "QX_VOLUME", "Cumulative total volume flow"},
        {"TRUE_Y", fr, "True vapor phase molefraction"},
        {"TRUE_X", fr, "True liquid phase molefraction"},
        {"TRUE_S", fr, "True solid phase molefraction"},
        {"TRUE_VF", "QX_VAPFRACTION", "True molar vapor fraction"},
        {"TRUE_SF", "QX_SOLFRACTION", "True molar solid fraction"},
        {"TRUEAPPRATIO", "QX_RATIO_", "True to apparent mole ratio"},
        {"TRUETOTALFLOW", "QX_FLOW_MOL_REV", "True total mole flow"},
        {"TRUETOTALLIQUIDFLOW", "QX_FLOW_MOL_REV", "True liquid mole flow"},
        {"TRUETOTALSOLIDFLOW", "QX_FLOW_MOL_REV", "True solid mole flow"},
        {"TRUETOTALVAPORFLOW", "QX_FLOW_MOL_REV", "True vapor mole flow"},
        {"TRUESOLIDFLOW", flows, "True solid component mole flow"},
        {"TRUELIQUIDFLOW", flows, "True liquid component mole flow"},
        {"TRUEVAPORFLOW", flows, "True vapor component mole flow"},
        {"TRUEFLOW", flows, "True total component mole flow"},
        {"T", "QX_TEMPERATURE", "Temperature"},
        {"TFLASH", "QX_TEMPERATURE"},
        {"ZPROPS", fr},
        {"Y", fr, "Vapor mole fraction"},
        {"X", fr, "Liquid mole fraction"},
        {"X1", fr, "Liquid 1 mole fraction"},
        {"X2", fr, "Liquid 2 mole fraction"},
        {"VF", "QX_FRACTION", "Molar vapor fraction"},
        {"LF", "QX_FRACTION", "Molar liquid fraction"},
        {"LF1", "QX_FRACTION", "Molar liquid 1 fraction"},
        {"LF2", "QX_FRACTION", "Molar liquid 2 fraction"},
        {"MW", "QX_MOLWEIGHT", "Molar weight"},
        {"RHO", "QX_DENS_MOL", "Molar density"},
        {"RHOM", "QX_DENS_MASS", "Mass density"},
        {"RHOMV", "QX_DENS_MASS_VAP", "Vapor mass density"},
        {"RHOML", "QX_DENS_MASS_LIQ", "Liquid mass density"},
        {"RHOML1", "QX_DENS_MASS_LIQ", "Liquid1 mass density"},
        {"RHOML2", "QX_DENS_MASS_LIQ", "Liquid2 mass density"},
        {"HV", "QX_ENTH_MOL_VAP", "Vapor molar enthalpy"},
        {"HL", "QX_ENTH_MOL_LIQ", "Liquid molar enthalpy"},
        {"HL1", "QX_ENTH_MOL_LIQ", "Liquid 1 molar enthalpy"},
        {"HL2", "QX_ENTH_MOL_LIQ", "Liquid 2 molar enthalpy"},
        {"RHOV", "QX_DENS_MOL_VAP", "Vapor molar density"},
        {"RHOL", "QX_DENS_MOL_LIQ", "Liquid molar density"},
        {"RHOL1", "QX_DENS_MOL_LIQ", "Liquid 1 molar density"},
        {"RHOL2", "QX_DENS_MOL_LIQ", "Liquid 2 molar density"},
        {"MWV", "QX_MOLWEIGHT", "Vapor molar weight "},
        {"MWL", "QX_MOLWEIGHT", "Liquid molar weight"},
        {"MWL1", "QX_MOLWEIGHT", "Liquid 1 molar weight"},
        {"MWL2", "QX_MOLWEIGHT", "Liquid 2 molar weight"},
        {"SOLMODE", "QX_NOTYPE"},
        {"QX_PVAP_SET1", "QX_INTEGERSET"},
        {"PVAP", "QX_ARRAY_I<QX_PROPS_VAPOR, QX_PROPS_VAPOR>"},
        {"QX_PLIQ_SET1", "QX_INTEGERSET"},
        {"PLIQ", "QX_ARRAY_I<QX_PROPS_LIQUID, QX_PROPS_LIQUID>"},
        {"QX_PLIQW_SET1", "QX_INTEGERSET"},
        {"PLIQW", "QX_ARRAY_I<QX_PROPS_LWE, QX_PROPS_LWE>"},
        {"QX_PFLASH2_SET1", "QX_INTEGERSET"},
        {"PFLASH2", "QX_ARRAY_I<QX_PROPS_FLASH2, QX_PROPS_FLASH2>"},
        {"QX_PFLASH2W_SET1", "QX_INTEGERSET"},
        {"PFLASH2W", "QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>"},
        {"QX_PFLASH3_SET1", "QX_INTEGERSET"},
        {"PFLASH3", "QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>"},
        {"POLYMER_IN_STREAM", "QX_YESNO", "Yes if stream contains any polymer"},
        {"SEGMENTS", "QX_STRINGSET"},
        {"ZMOMC", "QX_ZMOM_MASS"},
        {"SFLOWC", "QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>"},
        {"SMOMC", "QX_SMOM_MASS"},
    };
    auto report = run.session.Finish();
    // Stops the test when the sizes differ, because the loop uses one index for both lists.
    ASSERT_EQ(report.members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& got = report.members[i];
        const Names& want = expected[i];
        EXPECT_EQ(got.name, want[0]) << "member " << i + 1;
        EXPECT_EQ(got.type, want[1]) << want[0];
        // The length of the row decides what is checked. A third entry must match the description
        // to the letter, trailing spaces included, and a row of two asks for a null description
        // rather than an empty one.
        if (want.size() == 3) {
            EXPECT_EQ(got.description, want[2]) << want[0];
        } else {
            EXPECT_TRUE(got.nullDescription) << want[0];
        }
        EXPECT_EQ(got.direction, 0) << want[0];
    }
}

// Assignments of a report as "ordinal target := value", index sets with their pass.
Names Assignments(const qxrec::Report& r) {
    Names out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value +
                      (a.pass >= 0 ? " @" + std::to_string(a.pass) : ""));
    return out;
}

// Builds the full expected list in the order in which the statements execute, so a statement that
// moves, disappears or runs twice is noticed. The component names are one letter long to keep the
// lines short.
TEST(StreamSensorAssignments, DefaultsSwitchPhasePropertiesOff) {
    SensorRun run({}, {"A", "B", "C"});
    auto report = run.session.Finish();
    const Names got = Assignments(report);
    // Three components share the composition equally, so each fraction starts at 1/3, written here
    // as the report prints it.
    const std::string third = "0.3333333333333333";
    Names want = {"1 GLOBALTIMESCALER := 3600"};
    // Both heads hand over the empty set: the sensor's own "No" switches phase properties off.
    auto head = [&](int pass) {
        int ordinal = 2;
        for (const char* set : {"PVAP", "PLIQ", "PLIQW", "PFLASH2", "PFLASH2W", "PFLASH3"})
            want.push_back(std::to_string(ordinal++) + " QX_" + set + "_SET1 := {} @" + std::to_string(pass));
    };
    head(0);
    Names body = {
        "8 TIMESCALER := 3600",
        "9 VALIDPROPERTIES := {\"ASTM D1160 Temperature\", \"ASTM D86 Temperature\", \"Cetane Number\", "
        "\"Cumulative flows\", \"Low Heating Values\", \"pH\", \"Reid Vapor Pressure\", \"Specific Gravity (60/60 "
        "F)\", "
        "\"True Composition\", \"Watson UOP K-factor\"}",
        "10 CALCPHASEPROPS := No",
        "11 PROPPRESSURE.SPEC := 4",
        "12 PROPLVOLPCDIST.SPEC := 4",
        "13 D86T.UPPER := 1e+37",
        "14 D1160T.UPPER := 1e+37",
    };
    want.insert(want.end(), body.begin(), body.end());
    const std::vector<std::pair<std::string, std::string>> perComponent = {
        {"15 FCCUM", ".SPEC := 2"},  {"16 FCCUM", " := 0"},  {"17 FCCUM", ".UPPER := 1e+20"},
        {"18 FMCCUM", ".SPEC := 2"}, {"19 FMCCUM", " := 0"}, {"20 FMCCUM", ".UPPER := 1e+20"}};
    // One statement goes through its components before the next one starts: 15 for A, B and C,
    // then 16 for A, B and C.
    for (auto& [start, tail] : perComponent)
        for (const char* c : {"A", "B", "C"}) want.push_back(start + "(\"" + c + "\")" + tail);
    for (const char* line : {"21 FCUM := 0", "22 FCUM.UPPER := 1e+20", "23 FMCUM := 0", "24 FMCUM.UPPER := 1e+20",
                             "25 FVCUM.SPEC := 2", "26 FVCUM := 0", "27 FVCUM.UPPER := 1e+20"})
        want.push_back(line);
    int ordinal = 28;
    // Eight arrays take the ordinals 28 to 35. The next line expected is 39, because 36 to 38 set
    // a flash basis and these defaults select no flash.
    for (const char* array : {"TRUE_Y", "TRUE_X", "TRUE_S", "ZPROPS", "Y", "X", "X1", "X2"}) {
        for (const char* c : {"A", "B", "C"})
            want.push_back(std::to_string(ordinal) + " " + array + "(\"" + c + "\") := " + third);
        ++ordinal;
    }
    want.push_back("39 POLYMER_IN_STREAM := No");
    head(1);
    EXPECT_EQ(got, want);
    // The integer zeros are integers, the fractions reals.
    for (auto& a : report.assignments) {
        if (a.ordinal == 16 || a.ordinal == 21) {
            EXPECT_EQ(a.kind, "integer") << a.target;
        }
        if (a.ordinal == 28) {
            EXPECT_EQ(a.kind, "real") << a.target;
        }
    }
}

// The valid phases and CALCPHASEPROPS together decide which of six arrays gets element 1.
// Solid-Only has no sub-model, and "No" switches the choice off whatever the phases are. Two rows
// use other letter cases and must select as the usual spelling does.
TEST(StreamSensorAssignments, ThePhasesSelectOneSubModel) {
    struct Case {
        const char* phases;
        const char* calc;
        const char* array;  // the one set that holds 1, or null
        int flashBasis;     // the ordinal that names the flash basis, or 0
    } cases[] = {
        {"Vapor-Only", "Yes", "PVAP", 0},
        {"Liquid-Only", "Yes", "PLIQ", 0},
        {"Liquid-FreeWater", "Yes", "PLIQW", 0},
        {"Vapor-Liquid", "Yes", "PFLASH2", 36},
        {"vapor-liquid-freewater", "yes", "PFLASH2W", 37},
        {"Vapor-Liquid-Liquid", "YES", "PFLASH3", 38},
        {"Solid-Only", "Yes", nullptr, 0},
        {"Vapor-Liquid", "No", nullptr, 0},
    };
    for (auto& c : cases) {
        SensorRun run(Values{{"VALIDPHASES", c.phases}, {"CALCPHASEPROPS", c.calc}});
        QX_STRMSENSOR& m = run.model();
        const std::string label = std::string(c.phases) + "/" + c.calc;
        for (auto [name, array] : std::vector<std::pair<std::string, QX_Matrix*>>{{"PVAP", &*m.PVAP},
                                                                                  {"PLIQ", &*m.PLIQ},
                                                                                  {"PLIQW", &*m.PLIQW},
                                                                                  {"PFLASH2", &*m.PFLASH2},
                                                                                  {"PFLASH2W", &*m.PFLASH2W},
                                                                                  {"PFLASH3", &*m.PFLASH3}})
            EXPECT_EQ(array->ElementCount(), c.array && name == c.array ? 1u : 0u) << label << " " << name;
        // The arrays were counted before this call, which ends the session. What follows reads the
        // report.
        auto report = run.session.Finish();
        int heads = 0;
        Names flash;
        for (auto& a : report.assignments) {
            if (a.pass >= 0) {
                // Six index sets in two passes make twelve assignments. The selected set must be
                // {1} in both passes and the others {}.
                ++heads;
                const bool on = c.array && a.target == std::string("QX_") + c.array + "_SET1";
                EXPECT_EQ(a.value, on ? "{1}" : "{}") << label << " " << a.target;
            }
            if (a.ordinal >= 36 && a.ordinal <= 38) flash.push_back(std::to_string(a.ordinal) + " " + a.target);
        }
        EXPECT_EQ(heads, 12) << label;
        if (c.flashBasis) {
            // The list must hold this one entry and nothing more, so a basis given to a second
            // flash array, or given twice, would fail.
            EXPECT_EQ(flash, Names{std::to_string(c.flashBasis) + " " + c.array + "(1).FLASHBASIS"}) << label;
        } else {
            EXPECT_TRUE(flash.empty()) << label;
        }
    }
}

// Each phase choice with a liquid has two ordinals of its own: the first passes on POLYMERPROP and
// the next the segments. Liquid-Only uses 40 and 41, and Vapor-Liquid-Liquid uses 48 and 49.
// Vapor-Only and Solid-Only assign nothing from this range even though the stream is marked as
// polymer.
TEST(StreamSensorAssignments, APolymerStreamMakesThePhaseSubModelPolymerAware) {
    struct Case {
        const char* phases;
        int first;  // ordinal of POLYMERPROP, or 0
        const char* array;
    } cases[] = {{"Liquid-Only", 40, "PLIQ"},
                 {"Liquid-FreeWater", 42, "PLIQW"},
                 {"Vapor-Liquid", 44, "PFLASH2"},
                 {"Vapor-Liquid-FreeWater", 46, "PFLASH2W"},
                 {"Vapor-Liquid-Liquid", 48, "PFLASH3"},
                 {"Vapor-Only", 0, nullptr},
                 {"Solid-Only", 0, nullptr}};
    for (auto& c : cases) {
        SensorRun run(Values{
            {"VALIDPHASES", c.phases}, {"CALCPHASEPROPS", "Yes"}, {"POLYMER_IN_STREAM", "yes"}, {"SEGMENTS", "S1,S2"}});
        Names got;
        for (auto& a : run.session.Finish().assignments)
            if (a.ordinal >= 40) got.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
        Names want;
        if (c.first) {
            // The expected text is the lower-case "yes" given as the option, so the value is
            // handed on with its spelling unchanged.
            want = {std::to_string(c.first) + " " + c.array + "(1).POLYMERPROP := yes",
                    std::to_string(c.first + 1) + " " + c.array + "(1).SEGMENTS := {\"S1\", \"S2\"}"};
        }
        EXPECT_EQ(got, want) << c.phases;
    }
    // Without phase properties the polymer block is not run.
    SensorRun off(Values{{"VALIDPHASES", "Liquid-Only"}, {"POLYMER_IN_STREAM", "Yes"}});
    for (auto& a : off.session.Finish().assignments) EXPECT_LT(a.ordinal, 40);
}

// The statements of groups 1 to 81 and 92 for each phase setting, with three components in the
// sensor's, the stream's and the sub-model's lists.
TEST(StreamSensorEquations, StatementsFollowThePhaseOptions) {
    const std::string x3 = " x3";
    struct Case {
        Values options;
        Names statements;
    } cases[] = {
        {{}, {"QX_Eqn2/1", "QX_Eqn3/2" + x3}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Only"}, {"PROPPHASE", "Liquid"}},
         {"QX_Eqn1/1", "QX_Eqn3/2" + x3, "QX_Eqn9/3", "QX_Eqn10/4", "QX_Eqn11/5" + x3, "QX_Eqn12/6", "QX_Eqn13/7",
          "QX_Eqn14/8", "QX_Eqn100/81"}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Liquid-Only"}},
         {"QX_Eqn1/1", "QX_Eqn3/2" + x3, "QX_Eqn15/9", "QX_Eqn16/10", "QX_Eqn17/11" + x3, "QX_Eqn18/12", "QX_Eqn19/13",
          "QX_Eqn20/14", "QX_Eqn100/81"}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Liquid-FreeWater"}, {"PROPPHASE", "1st liquid"}},
         {"QX_Eqn1/1",        "QX_Eqn5/2" + x3, "QX_Eqn21/15", "QX_Eqn22/16", "QX_Eqn23/17" + x3, "QX_Eqn24/18" + x3,
          "QX_Eqn25/19" + x3, "QX_Eqn26/20",    "QX_Eqn27/21", "QX_Eqn28/22", "QX_Eqn29/23",      "QX_Eqn30/24",
          "QX_Eqn31/25",      "QX_Eqn32/26",    "QX_Eqn33/27", "QX_Eqn34/28", "QX_Eqn87/81",      "QX_Eqn88/81",
          "QX_Eqn89/81",      "QX_Eqn90/81",    "QX_Eqn100/81"}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Liquid"}, {"PROPPHASE", "Liquid"}},
         {"QX_Eqn1/1",        "QX_Eqn7/2" + x3, "QX_Eqn35/29", "QX_Eqn36/30", "QX_Eqn37/31" + x3, "QX_Eqn38/32" + x3,
          "QX_Eqn39/33" + x3, "QX_Eqn40/34",    "QX_Eqn41/35", "QX_Eqn42/36", "QX_Eqn43/37",      "QX_Eqn44/38",
          "QX_Eqn45/39",      "QX_Eqn46/40",    "QX_Eqn47/41", "QX_Eqn48/42", "QX_Eqn91/81",      "QX_Eqn92/81",
          "QX_Eqn93/81",      "QX_Eqn94/81",    "QX_Eqn100/81"}},
        // Every branch of group 2 fails: no liquid 1 without two liquid phases.
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Liquid"}, {"PROPPHASE", "1st liquid"}},
         {"QX_Eqn1/1",        "QX_Eqn35/29", "QX_Eqn36/30", "QX_Eqn37/31" + x3, "QX_Eqn38/32" + x3,
          "QX_Eqn39/33" + x3, "QX_Eqn40/34", "QX_Eqn41/35", "QX_Eqn42/36",      "QX_Eqn43/37",
          "QX_Eqn44/38",      "QX_Eqn45/39", "QX_Eqn46/40", "QX_Eqn47/41",      "QX_Eqn48/42",
          "QX_Eqn91/81",      "QX_Eqn92/81", "QX_Eqn93/81", "QX_Eqn94/81",      "QX_Eqn100/81"}},
        // Letter case does not matter.
        {{{"CALCPHASEPROPS", "yes"}, {"VALIDPHASES", "vapor-liquid-freewater"}, {"PROPPHASE", "vapor"}},
         {"QX_Eqn1/1",        "QX_Eqn4/2" + x3,   "QX_Eqn49/43", "QX_Eqn50/44", "QX_Eqn51/45" + x3, "QX_Eqn52/46" + x3,
          "QX_Eqn53/47" + x3, "QX_Eqn54/48" + x3, "QX_Eqn55/49", "QX_Eqn56/50", "QX_Eqn57/51",      "QX_Eqn58/52",
          "QX_Eqn59/53",      "QX_Eqn60/54",      "QX_Eqn61/55", "QX_Eqn62/56", "QX_Eqn63/57",      "QX_Eqn64/58",
          "QX_Eqn65/59",      "QX_Eqn66/60",      "QX_Eqn67/61", "QX_Eqn95/81", "QX_Eqn96/81",      "QX_Eqn97/81",
          "QX_Eqn98/81",      "QX_Eqn99/81",      "QX_Eqn100/81"}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Liquid-Liquid"}, {"PROPPHASE", "2nd liquid"}},
         {"QX_Eqn1/1",        "QX_Eqn6/2" + x3,   "QX_Eqn68/62", "QX_Eqn69/63", "QX_Eqn70/64" + x3, "QX_Eqn71/65" + x3,
          "QX_Eqn72/66" + x3, "QX_Eqn73/67" + x3, "QX_Eqn74/68", "QX_Eqn75/69", "QX_Eqn76/70",      "QX_Eqn77/71",
          "QX_Eqn78/72",      "QX_Eqn79/73",      "QX_Eqn80/74", "QX_Eqn81/75", "QX_Eqn82/76",      "QX_Eqn83/77",
          "QX_Eqn84/78",      "QX_Eqn85/79",      "QX_Eqn86/80", "QX_Eqn95/81", "QX_Eqn96/81",      "QX_Eqn97/81",
          "QX_Eqn98/81",      "QX_Eqn99/81",      "QX_Eqn100/81"}},
        // Solid only: no sub-model; group 2 follows the phase choice, the liquids give nothing.
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Solid-Only"}, {"PROPPHASE", "Vapor"}},
         {"QX_Eqn1/1", "QX_Eqn4/2" + x3, "QX_Eqn100/81"}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Solid-Only"}, {"PROPPHASE", "Liquid"}},
         {"QX_Eqn1/1", "QX_Eqn100/81"}},
        // The polymer links of the existing sub-model, over the segments both hold.
        {{{"CALCPHASEPROPS", "Yes"},
          {"VALIDPHASES", "Liquid-Only"},
          {"POLYMER_IN_STREAM", "Yes"},
          {"SEGMENTS", "S1,S2"}},
         {"QX_Eqn1/1", "QX_Eqn3/2" + x3, "QX_Eqn15/9", "QX_Eqn16/10", "QX_Eqn17/11" + x3, "QX_Eqn18/12", "QX_Eqn19/13",
          "QX_Eqn20/14", "QX_Eqn100/81", "QX_Eqn128/92", "QX_Eqn129/92 x2", "QX_Eqn130/92"}},
        {{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Only"}, {"POLYMER_IN_STREAM", "Yes"}},
         {"QX_Eqn1/1", "QX_Eqn3/2" + x3, "QX_Eqn9/3", "QX_Eqn10/4", "QX_Eqn11/5" + x3, "QX_Eqn12/6", "QX_Eqn13/7",
          "QX_Eqn14/8", "QX_Eqn100/81"}},
    };
    for (auto& c : cases) {
        SensorRun run(c.options);
        EXPECT_EQ(run.Statements(), c.statements) << Label(c.options);
        // None of these cases has a run-time conditional, so each record has its own row and the
        // two numbers agree. For Vapor-Only without polymer both are 13: 1 + 3 + 2 + 3 + 3 + 1.
        EXPECT_EQ(run.model().eqnCount, static_cast<int32_t>(run.equations().size())) << Label(c.options);
        run.ExpectSound();
    }
}

// Gives the sub-model a different component list from the stream's and checks that the composition
// link covers their intersection.
TEST(StreamSensorEquations, CompositionLinksRunOverTheSharedComponents) {
    const Values vaporOnly = {{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Only"}};
    const Names some = {"METHANE", "PROPANE"};
    SensorRun shared(vaporOnly, kComponents, true, &some);
    // The stream holds WATER, METHANE and ETHANE, the sub-model METHANE and PROPANE. METHANE is
    // the shared name, so QX_Eqn11 appears once instead of three times. QX_Eqn3 keeps its three
    // entries, as it does not depend on the sub-model's list.
    EXPECT_EQ(shared.Statements(), (Names{"QX_Eqn1/1", "QX_Eqn3/2 x3", "QX_Eqn9/3", "QX_Eqn10/4", "QX_Eqn11/5",
                                          "QX_Eqn12/6", "QX_Eqn13/7", "QX_Eqn14/8", "QX_Eqn100/81"}));
    EXPECT_EQ(shared.Tokens("QX_Eqn11"), (Names{"op:20", "var:PVAP(1).Y(\"METHANE\")", "var:STREAM_ZN(\"METHANE\")"}));
    shared.ExpectSound();

    const Names none = {"PROPANE"};
    SensorRun disjoint(vaporOnly, kComponents, true, &none);
    // With no shared component QX_Eqn11 disappears, while the scalar links before and after it
    // remain. An empty intersection is not an error.
    EXPECT_EQ(disjoint.Statements(), (Names{"QX_Eqn1/1", "QX_Eqn3/2 x3", "QX_Eqn9/3", "QX_Eqn10/4", "QX_Eqn12/6",
                                            "QX_Eqn13/7", "QX_Eqn14/8", "QX_Eqn100/81"}));
    disjoint.ExpectSound();
}

// The order of the operands matters, since it fixes the sign of the residual. Where the quantity
// belongs to the stream, the link reads the stream's member directly, as with STREAM_P and
// STREAM_H. Otherwise it reads the sensor's own variable, such as TFLASH.
TEST(StreamSensorEquations, TheLinksSubtractTheSensorFromTheSubModel) {
    SensorRun run(Values{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Liquid-Liquid"}});
    EXPECT_EQ(run.Tokens("QX_Eqn68"), (Names{"op:20", "var:PFLASH3(1).T", "var:TFLASH"}));
    EXPECT_EQ(run.Tokens("QX_Eqn69"), (Names{"op:20", "var:PFLASH3(1).P", "var:STREAM_P"}));
    EXPECT_EQ(run.Tokens("QX_Eqn77"), (Names{"op:20", "var:PFLASH3(1).H", "var:STREAM_H"}));
    // Position 2 is the third component, ETHANE.
    EXPECT_EQ(run.Tokens("QX_Eqn72", 2), (Names{"op:20", "var:PFLASH3(1).X2(\"ETHANE\")", "var:X2(\"ETHANE\")"}));
    QX_STRMSENSOR& m = run.model();
    (*m.PFLASH3(1).MWL2).SetUser(SUValue(18.0));
    (*m.MWL2).SetUser(SUValue(20.0));
    // 18 in the sub-model minus 20 in the sensor is -2. The opposite order would give +2.
    EXPECT_EQ(run.Residual("QX_Eqn86"), -2.0);
}

TEST(StreamSensorEquations, TokenTreesOfTheMixtureEquations) {
    SensorRun run(Values{{"CALCPHASEPROPS", "Yes"}, {"VALIDPHASES", "Vapor-Liquid-Liquid"}, {"PROPPHASE", "Liquid"}},
                  {"A", "B"});
    // The second entry of QX_Eqn8 is the one for B. Read in prefix order it is (LF1 + LF2) *
    // ZPROPS - (LF1 * X1 + LF2 * X2), so the combined liquid composition is the average of the two
    // liquids weighted by their fractions.
    EXPECT_EQ(run.Tokens("QX_Eqn8", 1),
              (Names{"op:20", "op:21", "op:19", "var:LF1", "var:LF2", "var:ZPROPS(\"B\")", "op:19", "op:21", "var:LF1",
                     "var:X1(\"B\")", "op:21", "var:LF2", "var:X2(\"B\")"}));
    EXPECT_EQ(run.Tokens("QX_Eqn95"),
              (Names{"op:20", "var:MW", "op:44", "op:21", "var:STREAM_MWC(\"A\")", "var:STREAM_ZN(\"A\")", "op:21",
                     "var:STREAM_MWC(\"B\")", "var:STREAM_ZN(\"B\")", "op:0"}));
    // This is 1 - RHO * (VF / RHOV + LF1 / RHOL1 + (1 - VF - LF1) / RHOL2). The share of the
    // second liquid is what the other two leave, so LF2 itself does not occur in the equation.
    EXPECT_EQ(run.Tokens("QX_Eqn96"),
              (Names{"op:20", "int:1", "op:21", "var:RHO", "op:19", "op:19", "op:22", "var:VF", "var:RHOV", "op:22",
                     "var:LF1", "var:RHOL1", "op:22", "op:20", "op:20", "int:1", "var:VF", "var:LF1", "var:RHOL2"}));
    EXPECT_EQ(run.Tokens("QX_Eqn100"), (Names{"op:20", "var:RHOM", "op:21", "var:RHO", "var:MW"}));
    run.ExpectSound();
}

// Values of a consistent vapour-liquid stream and sensor: every equation of groups 81, 82 and 91
// (away from steady state) holds.
TEST(StreamSensorEquations, ResidualsVanishOnAConsistentStream) {
    // The values are chosen by hand so that they satisfy the equations together. Changing one
    // number means recalculating those that depend on it, as the comments and formulas below show.
    SensorRun run(Values{{"CALCPHASEPROPS", "Yes"},
                         {"VALIDPHASES", "Vapor-Liquid"},
                         {"PROPERTYLIST", "True Composition,Cumulative flows"}},
                  {"A", "B"});
    QX_STRMSENSOR& m = run.model();
    Stream& s = run.stream;
    // Takes the common base type, so the same helper writes variables of the stream and the sensor
    // as well as derivatives.
    auto set = [](QX_VarParamProp& v, double x) { v.SetUser(SUValue(x)); };
    // Each pair of fractions adds up to 1. The true compositions differ from one another, which
    // means that mixing up two phases would leave a residual.
    const double z[] = {0.25, 0.75}, mw[] = {18.0, 44.0}, yTrue[] = {0.4, 0.6}, xTrue[] = {0.2, 0.8},
                 sTrue[] = {0.5, 0.5};
    const char* names[] = {"A", "B"};
    double mixture = 0.0;
    for (int i = 0; i < 2; ++i) {
        set(s.z(names[i]), z[i]);
        set(s.mwc(names[i]), mw[i]);
        // Adds up to 18 * 0.25 + 44 * 0.75 = 37.5, the molar weight of the mixture.
        mixture += mw[i] * z[i];
    }
    set(*s.f, 10.0);
    set(*s.fv, 3.0);
    // Molar weight and densities: 1 / RHO = VF / RHOV + (1 - VF) / RHOL.
    set(*m.MW, mixture);
    set(*m.VF, 0.25);
    set(*m.RHOV, 0.5);
    set(*m.RHOL, 10.0);
    set(*m.RHO, 1.0 / (0.25 / 0.5 + 0.75 / 10.0));
    set(*m.MWL, 30.0);
    set(*m.MWV, 20.0);
    set(*m.RHOML, 300.0);
    set(*m.RHOMV, 10.0);
    set(*m.RHOM, (*m.RHO).v() * mixture);
    // True flows from a true-to-apparent ratio of 1.2.
    const double vf = 0.3, sf = 0.1, total = 12.0;
    set(*m.TRUEAPPRATIO, 1.2);
    set(*m.TRUE_VF, vf);
    set(*m.TRUE_SF, sf);
    set(*m.TRUETOTALFLOW, total);
    set(*m.TRUETOTALLIQUIDFLOW, total * (1 - sf - vf));
    set(*m.TRUETOTALSOLIDFLOW, total * sf);
    set(*m.TRUETOTALVAPORFLOW, total * vf);
    // The total of 12 is the stream's flow of 10 times the ratio 1.2. It splits into 1.2 solid,
    // 3.6 vapour and 7.2 liquid.
    for (int i = 0; i < 2; ++i) {
        set(m.TRUE_Y(names[i]), yTrue[i]);
        set(m.TRUE_X(names[i]), xTrue[i]);
        set(m.TRUE_S(names[i]), sTrue[i]);
        // For A this gives 0.6 solid, 1.44 liquid and 1.44 vapour, together 3.48. B has 8.52, so
        // the two component flows add up to the total of 12.
        const double solid = sTrue[i] * total * sf, liquid = xTrue[i] * total * (1 - sf - vf),
                     vapour = yTrue[i] * total * vf;
        set(m.TRUESOLIDFLOW(names[i]), solid);
        set(m.TRUELIQUIDFLOW(names[i]), liquid);
        set(m.TRUEVAPORFLOW(names[i]), vapour);
        set(m.TRUEFLOW(names[i]), solid + liquid + vapour);
        // Accumulating at the stream's flows: 3600 / TIMESCALER model time units per hour.
        set(m.FCCUM(names[i]), 1.0);
        set(m.FMCCUM(names[i]), 2.0);
        set((*m.FCCUM)(names[i]).DERIVATIVE(), 10.0 * z[i]);
        set((*m.FMCCUM)(names[i]).DERIVATIVE(), 10.0 * z[i] * mw[i]);
    }
    set((*m.FVCUM).DERIVATIVE(), 3.0);
    set(*m.FCUM, 2.0);
    set(*m.FMCUM, 4.0);
    set(*m.SOLMODE, 2.0);
    // Reads the first record of each label. SOLMODE is 2, so the equations from QX_Eqn123 to
    // QX_Eqn125 are the branch that applies. The tolerance allows for rounding, because fractions
    // such as 0.1 and 0.3 have no exact binary form.
    for (const char* label : {"QX_Eqn91", "QX_Eqn92", "QX_Eqn100", "QX_Eqn102", "QX_Eqn103", "QX_Eqn104", "QX_Eqn105",
                              "QX_Eqn109", "QX_Eqn123", "QX_Eqn124", "QX_Eqn125", "QX_Eqn126", "QX_Eqn127"})
        EXPECT_NEAR(run.Residual(label), 0.0, 1e-12) << label;
    // These labels occur once for each component, so both entries are checked and not just the
    // first.
    for (size_t i = 0; i < 2; ++i)
        for (const char* label : {"QX_Eqn106", "QX_Eqn107", "QX_Eqn108", "QX_Eqn123", "QX_Eqn124"})
            EXPECT_NEAR(run.Residual(label, i), 0.0, 1e-12) << label << " " << i;
    // RHOML = RHOL * MWL and RHOMV = RHOV * MWV hold too.
    EXPECT_EQ(run.Residual("QX_Eqn93"), 0.0);
    // An exact comparison is possible here, since 10 * 30 = 300 and 0.5 * 20 = 10 involve no
    // rounding.
    EXPECT_EQ(run.Residual("QX_Eqn94"), 0.0);
    // The run-time condition: steady state when SOLMODE lies strictly within 1e-5 of 1.
    auto& conditions = m.Expressions().conditions;
    // Must hold before conditions[0] is read. The reference stays in use while SOLMODE changes,
    // and each evaluation picks up the current value.
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(qxrec::Evaluate(conditions[0].tokens), 0.0);
    set(*m.SOLMODE, 1.0 + 5e-6);
    // The distance from 1 is 5e-6, which is inside the limit of 1e-5.
    EXPECT_EQ(qxrec::Evaluate(conditions[0].tokens), 1.0);
    set(*m.SOLMODE, 1.0 - 2e-5);
    // The distance is now 2e-5, on the other side of 1 and outside the limit.
    EXPECT_EQ(qxrec::Evaluate(conditions[0].tokens), 0.0);
    // The evaluation method must agree with the 37.5 added up by hand above.
    EXPECT_DOUBLE_EQ(m.Sigma116189576(), mixture);
    EXPECT_EQ(m.Sigma116190416(), m.Sigma116191256());
    // Two components at 1.0 in FCCUM make 2, and two at 2.0 in FMCCUM make 4. FCUM and FMCUM were
    // set to these same totals.
    EXPECT_EQ(m.Sigma116650648(), 2.0);
    EXPECT_EQ(m.Sigma116650872(), 4.0);
    run.ExpectSound();
}

// Asks for ten properties at once, with phase properties left off, so the statements of groups 82
// to 91 stand beside the short default list.
TEST(StreamSensorEquations, PropertyListStatementsAndTheCumulativeConditional) {
    SensorRun run(
        Values{{"PROPERTYLIST",
                "ASTM D1160 Temperature,ASTM D86 Temperature,Cetane Number,Cumulative flows,Low Heating Values,"
                "pH,Reid Vapor Pressure,Specific Gravity (60/60 F),True Composition,Watson UOP K-factor"}},
        {"A", "B"});
    // The order shows how the loops are built. QX_Eqn106, QX_Eqn107 and QX_Eqn108 alternate, so
    // their loop goes through the components and sends the three together. QX_Eqn120 and QX_Eqn121
    // come as pairs, so each has a loop of its own.
    EXPECT_EQ(run.Statements(),
              (Names{"QX_Eqn2/1",       "QX_Eqn3/2 x2", "QX_Eqn101/82 x9", "QX_Eqn102/82",    "QX_Eqn103/82",
                     "QX_Eqn104/82",    "QX_Eqn105/82", "QX_Eqn106/82",    "QX_Eqn107/82",    "QX_Eqn108/82",
                     "QX_Eqn106/82",    "QX_Eqn107/82", "QX_Eqn108/82",    "QX_Eqn109/82 x2", "QX_Eqn110/83",
                     "QX_Eqn111/84",    "QX_Eqn112/85", "QX_Eqn113/86",    "QX_Eqn114/87",    "QX_Eqn115/87",
                     "QX_Eqn116/88",    "QX_Eqn117/89", "QX_Eqn118/90",    "QX_Eqn119/91",    "QX_Eqn120/91 x2",
                     "QX_Eqn121/91 x2", "QX_Eqn122/91", "QX_Eqn123/91 x2", "QX_Eqn124/91 x2", "QX_Eqn125/91",
                     "QX_Eqn126/91",    "QX_Eqn127/91"}));
    // Both branches take the same five rows.
    auto& e = run.equations();
    // Gives the row of the first record with that label, which for a repeated equation is the one
    // for A.
    auto rowOf = [&](const std::string& label) {
        for (auto& x : e)
            if (x.name == label) return x.index;
        return -1;
    };
    // Each branch has two component equations for moles, two for mass and one for volume. The
    // first, the last and the row after the block are enough to show that the branches overlap
    // exactly, and QX_Eqn126 continues right behind them.
    EXPECT_EQ(rowOf("QX_Eqn120"), rowOf("QX_Eqn123"));
    EXPECT_EQ(rowOf("QX_Eqn122"), rowOf("QX_Eqn125"));
    EXPECT_EQ(rowOf("QX_Eqn126"), rowOf("QX_Eqn125") + 1);
    auto& conditions = run.model().Expressions().conditions;
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].label, "QX_If22");
    EXPECT_EQ(conditions[0].level, 1);
    // The condition records where its block of rows begins, which has to be the row of the first
    // equation in the branch.
    EXPECT_EQ(conditions[0].first, rowOf("QX_Eqn120"));
    EXPECT_EQ(qxrec::TokenTexts(conditions[0].tokens, &run.model()),
              (Names{"op:10", "op:39", "op:19", "real:-1", "var:SOLMODE", "real:1e-05"}));
    // In the steady-state branch the derivative plus the accumulated amount is 0, so the total
    // decays: at FCCUM = 5 the derivative is -5.
    EXPECT_EQ(run.Tokens("QX_Eqn120"), (Names{"op:19", "var:FCCUM(\"A\").DERIVATIVE", "var:FCCUM(\"A\")"}));
    // The entry for B is derivative * (3600 / TIMESCALER) - F * ZN * MWC. At the default
    // TIMESCALER of 3600 the factor is 1, and the mass accumulates at the component's mass flow.
    EXPECT_EQ(run.Tokens("QX_Eqn124", 1),
              (Names{"op:20", "op:21", "var:FMCCUM(\"B\").DERIVATIVE", "op:22", "int:3600", "var:TIMESCALER", "op:21",
                     "op:21", "var:STREAM_F", "var:STREAM_ZN(\"B\")", "var:STREAM_MWC(\"B\")"}));
    EXPECT_EQ(run.Tokens("QX_Eqn127"),
              (Names{"op:20", "var:FMCUM", "op:44", "var:FMCCUM(\"A\")", "var:FMCCUM(\"B\")", "op:0"}));
    // The procedure outputs, in argument order.
    EXPECT_EQ(run.Tokens("QX_Eqn117[1]").front(), "var:D1160T");
    run.ExpectSound();
}

// Without the stream's members bound, every statement that reads one is left out; the sensor's
// own statements and groups stay.
TEST(StreamSensorEquations, UnboundStreamMembersLeaveTheirStatementsOut) {
    // The final false leaves the stream unbound, and a single component keeps the list short.
    // Compared with a bound Vapor-Liquid sensor, the pressure, composition and enthalpy links
    // QX_Eqn36, QX_Eqn37 and QX_Eqn42 are gone, while links to the sensor's own variables such as
    // QX_Eqn35 remain.
    SensorRun run(Values{{"CALCPHASEPROPS", "Yes"},
                         {"VALIDPHASES", "Vapor-Liquid"},
                         {"PROPERTYLIST", "True Composition,pH,Cumulative flows,Watson UOP K-factor"}},
                  {"A"}, false);
    EXPECT_EQ(run.Statements(),
              (Names{"QX_Eqn1/1",    "QX_Eqn35/29",  "QX_Eqn38/32",  "QX_Eqn39/33",  "QX_Eqn40/34",  "QX_Eqn41/35",
                     "QX_Eqn43/37",  "QX_Eqn44/38",  "QX_Eqn45/39",  "QX_Eqn46/40",  "QX_Eqn47/41",  "QX_Eqn48/42",
                     "QX_Eqn92/81",  "QX_Eqn93/81",  "QX_Eqn94/81",  "QX_Eqn100/81", "QX_Eqn103/82", "QX_Eqn104/82",
                     "QX_Eqn105/82", "QX_Eqn106/82", "QX_Eqn107/82", "QX_Eqn108/82", "QX_Eqn109/82", "QX_Eqn111/84",
                     "QX_Eqn119/91", "QX_Eqn126/91", "QX_Eqn127/91"}));
    // The conditional goes as a whole. QX_Eqn120 is missing too, although its tree names just the
    // sensor's own FCCUM, and the unconditional QX_Eqn126 and QX_Eqn127 stay.
    EXPECT_TRUE(run.model().Expressions().conditions.empty());
    // The same method returned the mixture's molar weight in the bound case. Without the stream's
    // arrays it has nothing to add up and must return 0.
    EXPECT_EQ(run.model().Sigma116189576(), 0.0);
    run.ExpectSound();
}

}  // namespace
