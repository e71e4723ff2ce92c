// Every option type against the catalogue tables: default text, valid set element by element,
// first-use statics, the host's default where a type has none, and texts compared without
// regard to case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "catalogue/options.h"
#include "qxrec/recorder.h"

// The query answers through the callback, passing the context back with each call; the arguments
// that Collect reads are the key, a kind, the text and an own flag. The tests at the end of the
// file expect 0 for a known option name, 1 for a name that is not an option and 2 when allocation
// fails. The signature here must match the library's definition, since C linkage carries no
// parameter types for the linker to compare.
extern "C" int32_t QxCatalogueOption(const char* name,
                                     void (*answer)(void*, const char*, int32_t, double, const char*, int32_t),
                                     void* context);

namespace {

// What one probe learned about a type. The two pointers are read after the probed object is gone,
// so they must lead to objects that outlive it, and the tests compare their addresses as well as
// their contents.
struct OptionAnswers {
    const QX_Value* deflt = nullptr;
    const QX_Value* valid = nullptr;
    std::string text;   // the VALUE attribute that initialisation set
    SUValue validAttr;  // the VALID attribute that initialisation set
    // Read after the other answers, so the expected 1 also shows that asking for them did not
    // initialise the object again.
    int32_t initialised = 0;
};

// Instantiated once per option type. Every instantiation has the same signature, which lets the
// table hold them as plain function pointers.
template <class T>
OptionAnswers ProbeOption() {
    // Default construction runs the type's initialisation, which the text, the VALID attribute and
    // the count below depend on; the constructor taking false skips it.
    T object;
    OptionAnswers a;
    a.deflt = object.QX_DefaultVALUE();
    a.valid = object.QX_DefaultVALID();
    a.text = object.v();
    a.validAttr = object.Attribute(QX_Attr::VALID);
    a.initialised = object.InitializeCount();
    // This has to be an EXPECT: the ASSERT macros return without a value, which a function
    // returning OptionAnswers cannot do. The check runs again on every probe.
    EXPECT_EQ(T(false).Attribute(QX_Attr::VALID).SetSize(), 0) << "the flag false initialises nothing";
    return a;
}

// One expected catalogue entry together with the function that fetches the real answers for it.
struct Row {
    const char* name;
    // A function rather than a stored result, so each call builds a new object and two calls can
    // show what belongs to the type and not to the object.
    OptionAnswers (*probe)();
    const char* deflt;  // null: none of its own, the host's default stands
    std::vector<std::string> valid;
};

// Transcribed from the catalogue tables: default text and the valid set in stored order.
const std::vector<Row>& Rows() {
    // Built on the first call and kept until the program ends, so references to rows stay valid
    // across tests. Adding or removing a row also means changing the counts 89, 84 and 5 in the
    // tests below, and the library's table must list the same names.
    static const std::vector<Row> rows = {
        // clang-format off
        {"QX_COMPONENTS", ProbeOption<QX_COMPONENTS>, nullptr, {}},
        {"QX_ONOFF", ProbeOption<QX_ONOFF>, "Off", {"Off", "On"}},
        {"QX_YESNO", ProbeOption<QX_YESNO>, "Yes", {"No", "Yes"}},
        {"QX_YESNOHIDE", ProbeOption<QX_YESNOHIDE>, "Yes", {"Hide", "No", "Yes"}},
        {"QX_PROPERTYMODE", ProbeOption<QX_PROPERTYMODE>, "Rigorous", {"Local", "Rigorous"}},
        {"QX_FLASHMODE", ProbeOption<QX_FLASHMODE>, "Equation", {"Equation", "Procedure", "ProcedurePH", "ProcedurePV", "ProcedureTV", "SmoothEquation"}},
        {"QX_EFFICTYPE", ProbeOption<QX_EFFICTYPE>, "Vaporization", {"Murphree", "Vaporization"}},
        {"QX_LIQIDMETHODPARAM", ProbeOption<QX_LIQIDMETHODPARAM>, "Density", {"Density", "Key components"}},
        {"QX_KLLBASISTYPE_PROPS_LLE", ProbeOption<QX_KLLBASISTYPE_PROPS_LLE>, "Mole", {"Mass", "Mole", "StdVol"}},
        {"QX_KLLBASISTYPE_PROPS_LLE_EXT", ProbeOption<QX_KLLBASISTYPE_PROPS_LLE_EXT>, "Mole", {"Mass", "Mole", "StdVol"}},
        {"QX_KLLSPECTYPE_PROPS_LLE", ProbeOption<QX_KLLSPECTYPE_PROPS_LLE>, "Property method", {"KLL correlation", "Property method", "Property method, rigorous"}},
        {"QX_KLLSPECTYPE_PROPS_LLE_EXT", ProbeOption<QX_KLLSPECTYPE_PROPS_LLE_EXT>, "Property method", {"KLL correlation", "Property method", "Property method, rigorous"}},
        {"QX_PROPPHASETYPE_STRMSENSOR", ProbeOption<QX_PROPPHASETYPE_STRMSENSOR>, "Total", {"1st liquid", "2nd liquid", "Liquid", "Total", "Vapor"}},
        {"QX_VALIDFWPHASETYPE", ProbeOption<QX_VALIDFWPHASETYPE>, "Vapor-Liquid", {"Liquid-FreeWater", "Liquid-Only", "Solid-Only", "Vapor-Liquid", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid", "Vapor-Only"}},
        {"QX_VALIDPHASETYPE", ProbeOption<QX_VALIDPHASETYPE>, "Vapor-Liquid", {"Liquid-Only", "Solid-Only", "Vapor-Liquid", "Vapor-Liquid-Liquid", "Vapor-Only"}},
        {"QX_VALIDFWFLASHPHASETYPE", ProbeOption<QX_VALIDFWFLASHPHASETYPE>, "Vapor-Liquid", {"Vapor-Liquid", "Vapor-Liquid-FreeWater", "Vapor-Liquid-Liquid"}},
        {"QX_VALIDFLASHPHASETYPE", ProbeOption<QX_VALIDFLASHPHASETYPE>, "Vapor-Liquid", {"Vapor-Liquid", "Vapor-Liquid-Liquid"}},
        {"QX_VALIDPETFLASHPHASETYPE", ProbeOption<QX_VALIDPETFLASHPHASETYPE>, "Vapor-Liquid", {"Vapor-Liquid", "Vapor-Liquid-FreeWater"}},
        {"QX_VALIDPOLLIQS", ProbeOption<QX_VALIDPOLLIQS>, "L1-only", {"L1-L2", "L1-only", "L2-only"}},
        {"QX_VALIDSHORTPHASETYPE", ProbeOption<QX_VALIDSHORTPHASETYPE>, "V", {"L", "L1", "L2", "V"}},
        {"QX_SUBSTREAMTYPES", ProbeOption<QX_SUBSTREAMTYPES>, "MIXED", {"CISOLID", "MIXED", "NC"}},
        {"QX_SUBSTREAMNAMESTYPE", ProbeOption<QX_SUBSTREAMNAMESTYPE>, nullptr, {}},
        {"QX_COMPBASISVAL_MATERIALSTREAM", ProbeOption<QX_COMPBASISVAL_MATERIALSTREAM>, "Mole-Flow", {"Mass-Conc", "Mass-Flow", "Mass-Frac", "Mole-Conc", "Mole-Flow", "Mole-Frac", "StdVol-Flow", "StdVol-Frac"}},
        {"QX_COMPBASISVAL_POLYMERSTREAM", ProbeOption<QX_COMPBASISVAL_POLYMERSTREAM>, "Mole-Flow", {"Mass-Conc", "Mass-Flow", "Mass-Frac", "Mole-Conc", "Mole-Flow", "Mole-Frac", "StdVol-Flow", "StdVol-Frac"}},
        {"QX_FLOWBASISVAL_MATERIALSTREAM", ProbeOption<QX_FLOWBASISVAL_MATERIALSTREAM>, "Mole", {"Mass", "Mole", "StdVol", "Volume"}},
        {"QX_FLOWBASISVAL_POLYMERSTREAM", ProbeOption<QX_FLOWBASISVAL_POLYMERSTREAM>, "Mole", {"Mass", "Mole", "StdVol", "Volume"}},
        {"QX_PASSTHROUGHVAL_MATERIALSTREAM", ProbeOption<QX_PASSTHROUGHVAL_MATERIALSTREAM>, "Normal", {"Cut", "Normal", "Tear_ForwardP", "Tear_ReverseP"}},
        {"QX_PASSTHROUGHVAL_POLYMERSTREAM", ProbeOption<QX_PASSTHROUGHVAL_POLYMERSTREAM>, "Normal", {"Cut", "Normal", "Tear_ForwardP", "Tear_ReverseP"}},
        {"QX_SOLVENTTYPE_MATERIALSTREAM", ProbeOption<QX_SOLVENTTYPE_MATERIALSTREAM>, nullptr, {}},
        {"QX_SOLVENTTYPE_POLYMERSTREAM", ProbeOption<QX_SOLVENTTYPE_POLYMERSTREAM>, nullptr, {}},
        {"QX_DISTTYPES", ProbeOption<QX_DISTTYPES>, "MWD", {"CLD", "MWD"}},
        {"QX_EXPORTPARAM", ProbeOption<QX_EXPORTPARAM>, "Ignore", {"Ignore", "MoleFractionPort", "UnknownPort"}},
        {"QX_EXPORTFLASHTYPE", ProbeOption<QX_EXPORTFLASHTYPE>, "Pressure & enthalpy", {"Do not flash stream", "Pressure & enthalpy", "Pressure & vapor fraction", "Temperature & enthalpy", "Temperature & pressure", "Temperature & vapor fraction"}},
        {"QX_ACTIONTYPE_ONOFFCONTROL", ProbeOption<QX_ACTIONTYPE_ONOFFCONTROL>, "Direct", {"Direct", "Reverse"}},
        {"QX_LOGICCOMPTYPE_LOGICCOMPARE", ProbeOption<QX_LOGICCOMPTYPE_LOGICCOMPARE>, "GT", {"EQ", "GE", "GT", "LE", "LT", "NEQ"}},
        {"QX_LOGICGATYPE_LOGICGATE", ProbeOption<QX_LOGICGATYPE_LOGICGATE>, "AND", {"AND", "Latch", "NAND", "NOR", "NOT", "OffDelay", "OnDelay", "OR", "XNOR", "XOR"}},
        {"QX_STATUSTYPE_CHEMISTRY", ProbeOption<QX_STATUSTYPE_CHEMISTRY>, "On", {"Off", "On"}},
        {"QX_CTYPETYPE", ProbeOption<QX_CTYPETYPE>, "VLE", {"Dis", "Ion", "Salt", "VLE"}},
        {"QX_STATUSTYPE", ProbeOption<QX_STATUSTYPE>, "On", {"Off", "On"}},
        {"QX_RXN_TYPETYPE", ProbeOption<QX_RXN_TYPETYPE>, "Equil", {"Dis", "Equil", "Salt"}},
        {"QX_RXN_FORMTYPE", ProbeOption<QX_RXN_FORMTYPE>, "SmallK", {"BigK", "SmallK"}},
        {"QX_RXNCLASSDEF_RXNCLSDEFSTRUCT", ProbeOption<QX_RXNCLASSDEF_RXNCLSDEFSTRUCT>, "PowerLaw", {"Custom", "Equil", "GLHHW", "LHHW", "PowerLaw"}},
        {"QX_PROPMODETYPE", ProbeOption<QX_PROPMODETYPE>, "Rigorous", {"Rigorous", "Simple"}},
        {"QX_POWMETHODDEF", ProbeOption<QX_POWMETHODDEF>, "Standard", {"Procedure", "Standard"}},
        {"QX_PRIMARYPHASETYPE", ProbeOption<QX_PRIMARYPHASETYPE>, "Liquid", {"Liquid", "Solid", "Vapor"}},
        {"QX_QEVRXNSTATUS", ProbeOption<QX_QEVRXNSTATUS>, "On", {"Off", "On"}},
        {"QX_RXNSTATUSDEF", ProbeOption<QX_RXNSTATUSDEF>, "On", {"Off", "On"}},
        {"QX_RXNPHASEDEF", ProbeOption<QX_RXNPHASEDEF>, "Vapor", {"Liquid", "Liquid1", "Liquid2", "Vapor"}},
        {"QX_CBASISDEF", ProbeOption<QX_CBASISDEF>, "Molarity", {"Activity", "Fugacity", "Mass concentration", "Mass fraction", "Molal gamma", "Molality", "Molarity", "Mole fraction", "Mole gamma", "Partial pressure"}},
        {"QX_RBASISDEF", ProbeOption<QX_RBASISDEF>, "Reac-Vol", {"Cat-Wt", "Reac-Vol"}},
        {"QX_KMETHODDEF", ProbeOption<QX_KMETHODDEF>, "Standard", {"Reference", "Standard"}},
        {"QX_RATEUNITVOLDEF", ProbeOption<QX_RATEUNITVOLDEF>, "kmol/cum-s", {"kmol/cum-hr", "kmol/cum-s", "lbmol/cuft-hr", "mol/cc-s"}},
        {"QX_RATEUNITCATWTDEF", ProbeOption<QX_RATEUNITCATWTDEF>, "kmol/kg-s", {"kmol/kg-hr", "kmol/kg-s", "lbmol/lb-hr", "mol/gm-s"}},
        {"QX_PRESUNITDEF", ProbeOption<QX_PRESUNITDEF>, "N/sqm", {"atm", "atmg", "bar", "barg", "in-water", "kg/sqcm", "kg/sqcmg", "kPa", "lbf/sqft", "mbar", "mm-water", "mmHg", "N/sqm", "psi", "psig", "torr"}},
        {"QX_REVPARAMCALCTYPE_QEVRXNPARAMUNION", ProbeOption<QX_REVPARAMCALCTYPE_QEVRXNPARAMUNION>, "Automatic", {"Automatic", "User-Specified"}},
        {"QX_KEQMETHODDEF_QEVRXNPARAMUNION", ProbeOption<QX_KEQMETHODDEF_QEVRXNPARAMUNION>, "Correlation", {"Correlation", "Rigorous"}},
        {"QX_QEVRXNPHASE", ProbeOption<QX_QEVRXNPHASE>, "Vapor", {"Liquid", "Vapor"}},
        {"QX_DHOPTTYPE_QEVRXNPARAMUNION", ProbeOption<QX_DHOPTTYPE_QEVRXNPARAMUNION>, "Calculated", {"Calculated", "Not-Calculated", "User-Specified"}},
        {"QX_CUSTOMVARTYPEPARAM_CUSTOMVARSTRUCT", ProbeOption<QX_CUSTOMVARTYPEPARAM_CUSTOMVARSTRUCT>, "Reaction Parameter", {"Concentration", "Intermediate Variable", "Pressure", "Reaction Parameter", "Temperature"}},
        {"QX_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT", ProbeOption<QX_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT>, nullptr, {}},
        {"QX_CUSTOMVARPHASEPARAM_CUSTOMVARSTRUCT", ProbeOption<QX_CUSTOMVARPHASEPARAM_CUSTOMVARSTRUCT>, "Liquid", {"Liquid", "Vapor"}},
        {"QX_RATEVALIDPARAM_CUSTOMRXNPARAM", ProbeOption<QX_RATEVALIDPARAM_CUSTOMRXNPARAM>, "Not validated", {"Invalid", "Not validated", "Valid"}},
        {"QX_QEVRXNTYPE", ProbeOption<QX_QEVRXNTYPE>, "Homogeneous", {"Heterogeneous", "Homogeneous"}},
        {"QX_CBASEVAL", ProbeOption<QX_CBASEVAL>, "Molarity", {"Mass concentration", "Mass fraction", "Molality", "Molarity", "Mole fraction", "Partial pressure"}},
        {"QX_PHASETYPE_QEVRXNRATE", ProbeOption<QX_PHASETYPE_QEVRXNRATE>, "Vapor", {"Liquid", "Liquid1", "Liquid2", "Vapor"}},
        {"QX_PHASETYPE_QEVRXNRATECUSTOM", ProbeOption<QX_PHASETYPE_QEVRXNRATECUSTOM>, "Vapor", {"Liquid", "Liquid1", "Liquid2", "Vapor"}},
        {"QX_PHASETYPE_QEVPLUGRXNRATE", ProbeOption<QX_PHASETYPE_QEVPLUGRXNRATE>, "Vapor", {"Liquid", "Liquid1", "Liquid2", "Vapor"}},
        {"QX_PHASETYPE_QEVPLUGRXNRATECUSTOM", ProbeOption<QX_PHASETYPE_QEVPLUGRXNRATECUSTOM>, "Vapor", {"Liquid", "Liquid1", "Liquid2", "Vapor"}},
        {"QX_RPHASEVAL", ProbeOption<QX_RPHASEVAL>, "L", {"L", "L1", "L2", "V"}},
        {"QX_POLKINETICSMETHOD", ProbeOption<QX_POLKINETICSMETHOD>, "Procedure", {"Equation", "Procedure"}},
        {"QX_POLKINETICSTYPE", ProbeOption<QX_POLKINETICSTYPE>, "Free-Radical", {"", "Free-Radical", "Zeigler Natta"}},
        {"QX_COOLTYPEOPT", ProbeOption<QX_COOLTYPEOPT>, "Adiabatic", {"Adiabatic", "Co-Cool", "Counter-Cool", "QFlux-Prof", "T-Spec", "TCool-Prof", "TCool-Spec"}},
        {"QX_FLOODINGCALCMETHOD", ProbeOption<QX_FLOODINGCALCMETHOD>, "Fair", {"Fair", "Kister-Haas"}},
        {"QX_FRICTIONTYPE", ProbeOption<QX_FRICTIONTYPE>, "Beggs-Brill", {"Angel-Welchon-Ros", "Beggs-Brill", "Darcy", "Dukler", "Ergun", "Hagedorn-Brown", "TPLX", "Lockhart-Martinelli", "Orkiszewski", "Slack"}},
        {"QX_HEADTYPE", ProbeOption<QX_HEADTYPE>, "Elliptical", {"Elliptical", "Flat", "Hemispherical"}},
        {"QX_HEATOPTTYPE", ProbeOption<QX_HEATOPTTYPE>, "Constant duty", {"Condensing", "Constant duty", "Constant temperature", "Dynamic", "Evaporating", "LMTD"}},
        {"QX_HOLDUPTYPE", ProbeOption<QX_HOLDUPTYPE>, "Beggs-Brill", {"Angel-Welchon-Ros", "Beggs-Brill", "Darcy", "Eaton", "Flanigan", "Hagedorn-Brown", "Hoogendorn", "TPLX", "Hughmark", "Lockhart-Martinelli", "Orkiszewski", "Rouhani", "Slack"}},
        {"QX_LMTDFLOWDIRTYPE", ProbeOption<QX_LMTDFLOWDIRTYPE>, "Countercurrent", {"Cocurrent", "Countercurrent"}},
        {"QX_MODEVAL", ProbeOption<QX_MODEVAL>, "Instantaneous", {"Dynamic", "Instantaneous"}},
        {"QX_PACKFLOODINGCALCMETHOD", ProbeOption<QX_PACKFLOODINGCALCMETHOD>, "Eckert", {"Eckert", "Kister-Gill"}},
        {"QX_PIPEMETHOD", ProbeOption<QX_PIPEMETHOD>, "Integrate", {"Const-dp-dl", "Integrate"}},
        {"QX_PIPHTOPTION", ProbeOption<QX_PIPHTOPTION>, "Constant temperature", {"Adiabatic", "Constant temperature", "Linear temperature profile", "Thermal"}},
        {"QX_PRESOPTION", ProbeOption<QX_PRESOPTION>, "Simple-Mixed", {"Linear", "Rigorous", "Simple-Correlation", "Simple-Mixed", "User"}},
        {"QX_PRESOPTTYPE", ProbeOption<QX_PRESOPTTYPE>, "Fixed", {"Calculated", "Fixed"}},
        {"QX_REBOILERTYPEVAL", ProbeOption<QX_REBOILERTYPEVAL>, "Kettle", {"Kettle", "None", "Thermosyphon"}},
        {"QX_TEMPDIFFMODELTYPE", ProbeOption<QX_TEMPDIFFMODELTYPE>, "Point", {"Approximate-LMTD", "LMTD", "Point"}},
        {"QX_THERMALEFFICTYPE", ProbeOption<QX_THERMALEFFICTYPE>, "None", {"Liquid", "None", "Vapor"}},
        {"QX_TRAYFLOODINGCALCMETHOD", ProbeOption<QX_TRAYFLOODINGCALCMETHOD>, "Fair", {"Fair", "Kister-Haas"}},
        {"QX_VESSTYPE", ProbeOption<QX_VESSTYPE>, "Vertical", {"Horizontal", "Vertical"}},
        // clang-format on
    };
    return rows;
}

// The temporary is gone when this returns, so the pointer must lead to something longer-lived. The
// address comparisons below also need every call to give the same object.
const QX_Value* HostDefault() { return QX_STRINGPARAMETER(false).QX_DefaultVALUE(); }

// Copies the elements in index order, without sorting, so that comparing with a row checks the
// order as well as the contents. An empty set gives an empty vector, which equals the {} of the
// rows without a valid set.
std::vector<std::string> Elements(const SUValue& set) {
    std::vector<std::string> out;
    for (int i = 0; i < set.SetSize(); ++i) out.push_back(set.String(i));
    return out;
}

// Works on its own copy of the text. The cast to unsigned char is needed because the cctype
// functions are undefined for negative values other than EOF, and plain char may be signed. The
// parameter's type also picks the right overload of std::tolower and std::toupper.
std::string Folded(std::string s, int (*fold)(int)) {
    for (char& c : s) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
    return s;
}

// Compares the library with the table in both forms: what the type's own methods return and what
// initialisation left in the object's attributes.
TEST(OptionCatalogue, EveryTypeAnswersItsDefaultAndValidSetElementByElement) {
    int hostDefaults = 0;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        const OptionAnswers a = r.probe();
        // Fatal, because the next lines dereference the pointer. A failure ends the whole test, so
        // later rows and the final counts are then not checked.
        ASSERT_NE(a.valid, nullptr);
        // Holds for the empty sets too: a type without choices must still answer with a text set,
        // not merely with something of size 0.
        EXPECT_TRUE(a.valid->Set().IsTextSet());
        EXPECT_EQ(Elements(a.valid->Set()), r.valid);
        EXPECT_EQ(Elements(a.validAttr), r.valid) << "the host took the valid set from the type";
        EXPECT_EQ(a.initialised, 1);
        if (r.deflt == nullptr) {
            ++hostDefaults;
            // Compares addresses, not texts: a separate object with the same text would fail.
            EXPECT_EQ(a.deflt, HostDefault()) << "the host's very default object";
            EXPECT_TRUE(r.valid.empty());
        } else {
            // The converse for types with a default: they must answer with an object other than
            // the host's, whatever its text.
            EXPECT_NE(a.deflt, HostDefault());
            EXPECT_STREQ(a.deflt->Text(), r.deflt);
            EXPECT_EQ(a.text, r.deflt) << "initialised from the type's own default";
            // Looks in the row itself, and with exact case, so a default spelled differently from
            // its element fails even though the library ignores case. For QX_YESNO, "Yes" is found
            // as the second element of "No", "Yes".
            EXPECT_NE(std::find(r.valid.begin(), r.valid.end(), r.deflt), r.valid.end())
                << "the default is an element of the valid set";
        }
    }
    // Catches a row lost from or added to the table, which the loop alone would pass over in
    // silence.
    EXPECT_EQ(Rows().size(), 89u);
    EXPECT_EQ(hostDefaults, 5);
}

// Names the five types directly instead of filtering the table, so a wrong null in a row cannot
// hide a change here.
TEST(OptionCatalogue, TheFiveEmptySetTypesKeepTheHostsDefaultText) {
    for (const OptionAnswers& a :
         {ProbeOption<QX_COMPONENTS>(), ProbeOption<QX_SUBSTREAMNAMESTYPE>(),
          ProbeOption<QX_SOLVENTTYPE_MATERIALSTREAM>(), ProbeOption<QX_SOLVENTTYPE_POLYMERSTREAM>(),
          ProbeOption<QX_CUSTOMVARCOMPPARAM_CUSTOMVARSTRUCT>()}) {
        EXPECT_EQ(a.deflt, HostDefault());
        // The expected text is read from a plain QX_STRINGPARAMETER, so the test does not depend
        // on what the host's default says.
        EXPECT_EQ(a.text, QX_STRINGPARAMETER().v());
        EXPECT_EQ(a.valid->Set().SetSize(), 0);
        EXPECT_EQ(a.validAttr.SetSize(), 0);
    }
}

TEST(OptionCatalogue, StaticsAreBuiltOnceAndNeverShared) {
    // Sets of addresses: their sizes count distinct objects, so two types answering from one
    // static would make a size fall short.
    std::set<const QX_Value*> defaults, valids;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        const OptionAnswers first = r.probe();
        // A second object of the same type. Equal pointers show that the statics are made once per
        // type, not once per object.
        const OptionAnswers second = r.probe();
        EXPECT_EQ(first.valid, second.valid);
        EXPECT_EQ(first.deflt, second.deflt);
        valids.insert(first.valid);
        // Types without a default are left out because they share the host's object; including
        // them would add one more address and give 85 instead of 84.
        if (r.deflt) defaults.insert(first.deflt);
    }
    // Twin types with equal values (the four phase types, the two flooding methods) each answer
    // from statics of their own.
    EXPECT_EQ(valids.size(), 89u);
    // The 89 types less the five that fall back on the host's default.
    EXPECT_EQ(defaults.size(), 84u);
}

// The sets are stored as given: ascending without regard to case, except the friction and
// holdup correlations, whose order is their own.
TEST(OptionCatalogue, SetsKeepTheirStoredOrder) {
    for (const Row& r : Rows()) {
        const std::vector<std::string> got = Elements(r.probe().valid->Set());
        std::vector<std::string> folded;
        // Folding is needed for the comparison: in QX_PRESUNITDEF "kPa" follows "kg/sqcmg", which
        // is ascending as "kpa" but not in raw ASCII, where "P" comes before "g".
        for (const std::string& e : got) folded.push_back(Folded(e, std::tolower));
        // An empty set counts as sorted, so the types without choices pass. Equal neighbours would
        // pass too; the next test rules those out.
        const bool sorted = std::is_sorted(folded.begin(), folded.end());
        const std::string name = r.name;
        // Checks both directions: the two exceptions must really be out of order, so sorting them
        // would fail as well. In both, "TPLX" stands before a name that sorts ahead of it,
        // "Lockhart-Martinelli" in one and "Hughmark" in the other.
        EXPECT_EQ(sorted, name != "QX_FRICTIONTYPE" && name != "QX_HOLDUPTYPE") << name;
    }
}

TEST(OptionCatalogue, OptionTextsCompareWithoutRegardToCase) {
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        // The OptionAnswers temporary ends with this statement, but its valid pointer leads to the
        // type's static, so the set can still be read in the loops below.
        const SUValue& set = r.probe().valid->Set();
        for (size_t i = 0; i < r.valid.size(); ++i) {
            const std::string& e = r.valid[i];
            // Here >= is the set's membership test, not an ordering. Both foldings are tried
            // because one alone may leave the text as it is: "GT" in upper case is unchanged, and
            // only "gt" tests the matching.
            EXPECT_NE(set >= Folded(e, std::toupper).c_str(), 0) << e;
            EXPECT_NE(set >= Folded(e, std::tolower).c_str(), 0) << e;
            // Starting at i + 1 compares each pair once: three elements give (0,1), (0,2) and
            // (1,2). Two elements equal but for case could not be told apart by a lookup that
            // ignores case.
            for (size_t j = i + 1; j < r.valid.size(); ++j)
                EXPECT_NE(SUValue::CompareCI(e.c_str(), r.valid[j].c_str()), 0) << "two elements equal but for case";
        }
    }

    // A text that differs from an element only in case is a valid choice; another text is
    // accepted all the same, with a note.
    qxrec::Recorder trace;
    // Declared after the recorder, so the recorder is already in place when the assignments are
    // made.
    QX_ONOFF onoff;
    QX_Value on("oN", 0u, 1u, 1), maybe("Maybe", 0u, 1u, 2);
    // Both assignments return the same code, so a caller cannot tell from it whether the text was
    // in the valid set; only the recorded note differs.
    EXPECT_EQ(onoff.Assign(&on), QX_ASSIGN_OK);
    EXPECT_EQ(onoff.Assign(&maybe), QX_ASSIGN_OK);
    // Picks out the assignment events, so other kinds of event do not disturb the count or the
    // indices below.
    const auto assigned = trace.Select(nullptr, {zkt::EventKind::Assign});
    // Fatal, because the next lines index elements 0 and 1.
    ASSERT_EQ(assigned.size(), 2u);
    EXPECT_EQ(assigned[0].note, "");
    EXPECT_EQ(assigned[1].note, "accepted outside the valid set");
}

// The table above and the library's table name the same 89 types.
TEST(OptionCatalogue, CoversEveryRowOfTheLibrarysTable) {
    // Each entry of the included list expands to its name as a string and a comma; the variadic
    // part swallows the entry's other fields, so those can change without touching this test.
    std::set<std::string> library = {
#define QX_OPTION_TYPE(NAME, ...) #NAME,
#include "catalogue/option_types.def"
#undef QX_OPTION_TYPE
    };
    std::set<std::string> table;
    for (const Row& r : Rows()) table.insert(r.name);
    // Comparing sets ignores the order of the two lists but fails on a name missing from either
    // side. A name listed twice would collapse into one here, which is why the row count is
    // checked separately.
    EXPECT_EQ(table, library);
}

// Gathers the answers of one query. Each query in the loop below gets a new one, since keys and
// valid only ever grow.
struct Reported {
    // Every key in order of arrival, repeats included: "valid" comes once per element.
    std::vector<std::string> keys;
    std::string type;
    std::string deflt;
    bool ownDefault = false;
    std::vector<std::string> valid;
};

// The callback for QxCatalogueOption; context must point to a Reported. Texts are copied into
// strings, so nothing here relies on the caller's buffers after the call returns.
void Collect(void* context, const char* key, int32_t kind, double, const char* text, int32_t own) {
    auto& r = *static_cast<Reported*>(context);
    r.keys.push_back(key);
    EXPECT_EQ(kind, 3);
    // Held as a string so that the comparisons below look at the characters and not at the
    // pointers.
    const std::string k = key;
    if (k == "type") r.type = text;
    if (k == "default") {
        r.deflt = text;
        // The own flag is kept for the default alone; for other keys it is ignored.
        r.ownDefault = own != 0;
    }
    // Appending keeps the order of the calls, which is what lets the test compare the set's order.
    if (k == "valid") r.valid.push_back(text);
}

TEST(OptionQuery, ReportsTheDefaultAndTheValidSetInOrder) {
    // Taken before the first query, as the baseline for the check after the loop.
    const auto live = zkt::alloc_stats().live;
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        Reported rep;
        ASSERT_EQ(QxCatalogueOption(r.name, Collect, &rep), 0);
        EXPECT_EQ(rep.type, r.name);
        ASSERT_GE(rep.keys.size(), 2u);
        // For QX_YESNO the answers are the type, then the default "Yes" marked as its own, and the
        // valid elements "No" and "Yes" in that order.
        EXPECT_EQ(rep.keys[1], "default");
        EXPECT_EQ(rep.ownDefault, r.deflt != nullptr);
        // A type without a default still reports a text, the host's, and only the own flag tells
        // the two cases apart.
        EXPECT_EQ(rep.deflt, r.deflt ? r.deflt : HostDefault()->Text());
        EXPECT_EQ(rep.valid, r.valid);
    }
    EXPECT_EQ(zkt::alloc_stats().live, live) << "every object the query made is freed";

    // Shared by the four failing queries below, so the final check that it is empty covers them
    // all.
    Reported rep;
    EXPECT_EQ(QxCatalogueOption("QX_NOSUCHOPTION", Collect, &rep), 1);
    // A name with the usual prefix that is not in the option table is refused like an unknown one.
    EXPECT_EQ(QxCatalogueOption("QX_TEMPERATURE", Collect, &rep), 1);
    // Type names are matched with regard to case, unlike the option texts.
    EXPECT_EQ(QxCatalogueOption("qx_yesno", Collect, &rep), 1);
    zkt::alloc_exhaust(true);
    // The result is kept and checked only after allocation works again, so the simulated shortage
    // covers this one call and not the test's own checks.
    const int32_t rc = QxCatalogueOption("QX_YESNO", Collect, &rep);
    zkt::alloc_exhaust(false);
    EXPECT_EQ(rc, 2);
    // A failed query must report nothing at all, not even the type's name before it runs out of
    // memory, so a caller never has partial answers to discard.
    EXPECT_TRUE(rep.keys.empty());
}

}  // namespace
