// The material stream: its members and their order, what its registration hands the host, the
// switching of its sub-models through both passes of its assignments, its defaults and
// specifications per basis, port state and pass-through mode, its reconcile script and its
// evaluation helpers.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "../stream_fixture.h"

namespace {

using stream_test::Member;
using stream_test::Names;
using stream_test::Options;
using stream_test::SetOf;
using stream_test::SetsOn;
using stream_test::Statements;
using stream_test::Values;

// The order matters as well as the names: the expected statement lists name the elements as WATER,
// METHANE, ETHANE, and the molar weights in EvaluationHelpers are matched to them by position.
// With three components an equal starting fraction is 1/3, the 0.3333333333333333 seen in the
// expected texts.
const Names kComponents = {"WATER", "METHANE", "ETHANE"};

// A stream through the host sequence with the given user values; prepare runs on the stream
// before them (component-list options, values that need a stream of its own).
struct StreamRun : stream_test::StreamSession<QX_MATERIALSTREAM> {
    // lists: named component lists of the flowsheet, as (name, components).
    explicit StreamRun(const Values& values, const Names& components = kComponents,
                       const std::function<void(QX_MATERIALSTREAM&)>& prepare = {}, const Options& lists = {})
        : StreamSession(true) {
        // The named lists are defined before the session runs, because a stream that names a list
        // the flowsheet does not have gets an empty substream and a note, as SolidSubstreams
        // shows.
        for (auto& [name, names] : lists) session.DefineComponentList(name, names);
        Size(components);
        // The hook runs after the stream has its components, so it can reach
        // Components().OPTIONS(), and before session.Run(), so the assignments already see the
        // options it sets.
        if (prepare) prepare(stream());
        // User values go in before the run because the assignments choose by them: a given
        // TRUECOMPS of Yes, for example, keeps the electrolyte flash that the default stream
        // loses.
        Give(values);
        session.Run();
    }
};

// The expected members in the order they register: name, host type name, description (nullptr for
// none) and a number that is 4 for the inlet port, 8 for the outlet and 0 elsewhere. There are 186
// rows, 29 globals followed by 157 others, and PortKindsAndTheSensorsExternalsMap checks the same
// 186 as a count. A member added to the stream needs its row at the matching place here and a
// change to that count.
const Member kMembers[] = {
    {"CAUSR1COMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSR1 attribute", 0},
    {"CAUSR2COMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSR2 attribute", 0},
    {"CAUSR3COMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSR3 attribute", 0},
    {"CAUSR4COMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSR4 attribute", 0},
    {"CAUSR5COMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSR5 attribute", 0},
    {"CAUSRACOMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSRA attribute", 0},
    {"CAUSRATTS", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"CAUSRBCOMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSRB attribute", 0},
    {"CAUSRCCOMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSRC attribute", 0},
    {"CAUSRDCOMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSRD attribute", 0},
    {"CAUSRECOMPS", "QX_Global<QX_STRINGSET>", "Components with CAUSRE attribute", 0},
    {"GENANALATTS", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"GENANALCOMPS", "QX_Global<QX_STRINGSET>", "Components with GENANAL attribute", 0},
    {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method", 0},
    {"GLOBALPDRIVEN", "QX_Global<QX_LOGICALPARAMETER>", "Simulation is pressure driven", 0},
    {"GLOBALRFLOW", "QX_Global<QX_LOGICALPARAMETER>", "Simulation supports reverse flow", 0},
    {"GLOBALSTREAMCLASS", "QX_Global<QX_COMPONENTS>", "Global Stream Class", 0},
    {"NINTERVALSCI", "QX_Global<QX_INTEGERPARAMETER>", "Number of intervals for CI substreams", 0},
    {"NINTERVALSNC", "QX_Global<QX_INTEGERPARAMETER>", "Number of intervals for NC substreams", 0},
    {"PROXANALATTS", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"PROXANALCOMPS", "QX_Global<QX_STRINGSET>", "Components with PROXANAL attribute", 0},
    {"STREAMCLASSSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"SULFANALATTS", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"SULFANALCOMPS", "QX_Global<QX_STRINGSET>", "Components with SULFANAL attribute", 0},
    {"T_MAX", "QX_Global<QX_REALPARAMETER>", "Temperature upper limit (C)", 0},
    {"T_MIN", "QX_Global<QX_REALPARAMETER>", "Temperature lower limit (C)", 0},
    {"ULTANALATTS", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"ULTANALCOMPS", "QX_Global<QX_STRINGSET>", "Components with ULTANAL attribute", 0},
    {"UPDATEVERSION", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"IN_F", "QX_XSPORT", "Input, (Optional)", 4},
    {"OUT_P", "QX_XSPORT", "Output, (Optional)", 8},
    {"VALIDPHASES", "QX_VALIDFWPHASETYPE", "Valid phases", 0},
    {"FLOWBASIS", "QX_FLOWBASISVAL_MATERIALSTREAM", "Flow basis", 0},
    {"COMPBASIS", "QX_COMPBASISVAL_MATERIALSTREAM", "Composition basis", 0},
    {"TOTFLOWSPEC", "QX_LOGICALPARAMETER", "Normalize component flows", 0},
    {"PDRIVEN", "QX_LOGICALPARAMETER", "Model is pressure driven", 0},
    {"SOLVENT", "QX_SOLVENTTYPE_MATERIALSTREAM", "Component ID of solvent", 0},
    {"ASSAYBLEND", "QX_LOGICALPARAMETER", "Use petroleum assays/blends", 0},
    {"FEEDCOMPS", "QX_STRINGSET", nullptr, 0},
    {"FEEDINDEX", "QX_STRINGSET", nullptr, 0},
    {"FEEDINDEX1", "QX_STRINGSET", nullptr, 0},
    {"VCOMPS", "QX_STRINGSET", nullptr, 0},
    {"LCOMPS", "QX_STRINGSET", nullptr, 0},
    {"SCOMPS", "QX_STRINGSET", nullptr, 0},
    {"L1COMPS", "QX_STRINGSET", nullptr, 0},
    {"L2COMPS", "QX_STRINGSET", nullptr, 0},
    {"ASSAYNAMES", "QX_STRINGSET", nullptr, 0},
    {"BLENDNAMES", "QX_STRINGSET", nullptr, 0},
    {"SENSORACTIVE", "QX_YESNO", "Stream sensor is active", 0},
    {"PASSTHROUGH", "QX_PASSTHROUGHVAL_MATERIALSTREAM", "Input to output connection", 0},
    {"TEARSTREAM", "QX_LOGICALPARAMETER", "Tear the stream", 0},
    {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash", 0},
    {"F", "QX_FLOW_MOL_REV", "Total mole flow", 0},
    {"FM", "QX_FLOW_MASS_REV", "Total mass flow", 0},
    {"FV", "QX_FLOW_VOL_REV", "Total volume flow", 0},
    {"FVLSTD", "QX_FLOW_VOL_REV", "Total std. liq. vol. flow", 0},
    {"FR", "QX_FLOW_MOL_REV", "Specified total molar flow", 0},
    {"FMR", "QX_FLOW_MASS_REV", "Specified total mass flow", 0},
    {"FVR", "QX_FLOW_VOL_REV", "Specified total volume flow", 0},
    {"FVLSTDR", "QX_FLOW_VOL_REV", "Specified total std. liq. vol. flow", 0},
    {"ZR", "QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE>", "Specified mole fraction", 0},
    {"ZMR", "QX_ARRAY_S<QX_MASSFRACTION_WIDE, QX_MASSFRACTION_WIDE>", "Specified mass fraction", 0},
    {"ZVLSTDR", "QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>", "Specified std. liq. vol. fraction", 0},
    {"FCR", "QX_ARRAY_S<QX_FLOW_MOL_REV, QX_FLOW_MOL_REV>", "Specified component mole flow", 0},
    {"FMCR", "QX_ARRAY_S<QX_FLOW_MASS_REV, QX_FLOW_MASS_REV>", "Specified component mass flow", 0},
    {"FVLSTDCR", "QX_ARRAY_S<QX_FLOW_VOL_REV, QX_FLOW_VOL_REV>", "Specified component std. liq. vol. flow", 0},
    {"Z", "QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE>", nullptr, 0},
    {"ZM", "QX_ARRAY_S<QX_MASSFRACTION_WIDE, QX_MASSFRACTION_WIDE>", nullptr, 0},
    {"ZVLSTD", "QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>", nullptr, 0},
    {"FC", "QX_ARRAY_S<QX_FLOW_MOL_REV, QX_FLOW_MOL_REV>", nullptr, 0},
    {"FMC", "QX_ARRAY_S<QX_FLOW_MASS_REV, QX_FLOW_MASS_REV>", nullptr, 0},
    {"FVLSTDC", "QX_ARRAY_S<QX_FLOW_VOL_REV, QX_FLOW_VOL_REV>", nullptr, 0},
    {"ZN", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Mole fraction", 0},
    {"ZMN", "QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION>", "Mass fraction", 0},
    {"ZVLSTDN", "QX_ARRAY_S<QX_FRACTION, QX_FRACTION>", "std. liq. vol. fraction", 0},
    {"FCN", "QX_ARRAY_S<QX_FLOW_MOL_REV, QX_FLOW_MOL_REV>", "Component mole flow", 0},
    {"FMCN", "QX_ARRAY_S<QX_FLOW_MASS_REV, QX_FLOW_MASS_REV>", "Component mass flow", 0},
    {"FVLSTDCN", "QX_ARRAY_S<QX_FLOW_VOL_REV, QX_FLOW_VOL_REV>", "Component std. liq. vol. flow", 0},
    {"C", "QX_ARRAY_S<QX_CONC_MOLE, QX_CONC_MOLE>", "Mole concentration", 0},
    {"CM", "QX_ARRAY_S<QX_CONC_MASS, QX_CONC_MASS>", "Mass concentration", 0},
    {"T", "QX_TEMPERATURE", "Temperature", 0},
    {"P", "QX_PRESSURE", "Pressure", 0},
    {"VFR", "QX_NOTYPE", "Specified molar vapor fraction", 0},
    {"VFMR", "QX_NOTYPE", "Specified mass vapor fraction", 0},
    {"H", "QX_ENTH_MOL", "Molar enthalpy", 0},
    {"MW", "QX_MOLWEIGHT", "Molar weight", 0},
    {"RHO", "QX_DENS_MOL", "Molar density", 0},
    {"RHOM", "QX_DENS_MASS", "Mass density", 0},
    {"Y", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Vapor mole fraction", 0},
    {"X", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Liquid mole fraction", 0},
    {"X1", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Liquid 1 mole fraction", 0},
    {"X2", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Liquid 2 mole fraction", 0},
    {"VF", "QX_FRACTION", "Molar vapor fraction", 0},
    {"LF", "QX_FRACTION", "Molar liquid fraction", 0},
    {"LF1", "QX_FRACTION", "Molar liquid 1 fraction", 0},
    {"LF2", "QX_FRACTION", "Molar liquid 2 fraction", 0},
    {"BETA", "QX_FRACTION", "Molar ratio of the first liquid phase to the total liquid mixture", 0},
    {"HV", "QX_ENTH_MOL_VAP", "Vapor molar enthalpy", 0},
    {"HL", "QX_ENTH_MOL_LIQ", "Liquid molar enthalpy", 0},
    {"HL1", "QX_ENTH_MOL_LIQ", "Liquid 1 molar enthalpy", 0},
    {"HL2", "QX_ENTH_MOL_LIQ", "Liquid 2 molar enthalpy", 0},
    {"RHOV", "QX_DENS_MOL_VAP", "Vapor molar density", 0},
    {"RHOL", "QX_DENS_MOL_LIQ", "Liquid molar density", 0},
    {"RHOL1", "QX_DENS_MOL_LIQ", "Liquid 1 molar density", 0},
    {"RHOL2", "QX_DENS_MOL_LIQ", "Liquid 2 molar density", 0},
    {"MWV", "QX_MOLWEIGHT", "Vapor molar weight ", 0},
    {"MWL", "QX_MOLWEIGHT", "Liquid molar weight", 0},
    {"MWL1", "QX_MOLWEIGHT", "Liquid 1 molar weight", 0},
    {"MWL2", "QX_MOLWEIGHT", "Liquid 2 molar weight", 0},
    {"MWC", "QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Component molar weight", 0},
    {"VLSTDC", "QX_ARRAY_S<QX_VOL_MOL_LIQ, QX_VOL_MOL_LIQ>", "Component std. liq. volume", 0},
    {"AV_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"F_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"T_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"P_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"Z_DIFF", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>", "In/Out diff", 0},
    {"H_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"V_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"SLIP_DIFF", "QX_NOTYPE", "In/Out diff", 0},
    {"CHEMID", "QX_STRINGPARAMETER", nullptr, 0},
    {"F_T", "QX_FLOW_MOL_REV", "True total mole flow", 0},
    {"GEN", "QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>", "Electrolyte Chemistry Component Generation", 0},
    {"GLOBALCHEM", "QX_STRINGSET", nullptr, 0},
    {"MW_A", "QX_MOLWEIGHT", "Molar weight of specified feed", 0},
    {"RHO_A", "QX_DENS_MOL_LIQ", "Liquid molar density", 0},
    {"SIMAPP", "QX_STRINGSET", "Simulation approach", 0},
    {"SSIMAPP", "QX_STRINGPARAMETER", nullptr, 0},
    {"TRUECOMPS", "QX_YESNO", "Flash uses True Components", 0},
    {"EFLASH", "QX_YESNO", "Flash uses True Components", 0},
    {"ZR_N", "QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE>", nullptr, 0},
    {"CHEMISTRYNAME", "QX_GLOBALSTRUCTUREREFNAME<QX_CHEMISTRY>",
     "Name of the Global Structure of Electrolyte Chemistry Information", 0},
    {"MIXEDSUBSTREAM", "QX_YESNO", "Mixed substream is present", 0},
    {"QX_PSOL_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PSOL", "QX_ARRAY_I<QX_PROPS_SOLID, QX_PROPS_SOLID>", nullptr, 0},
    {"QX_PVAP_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PVAP", "QX_ARRAY_I<QX_PROPS_VAPOR, QX_PROPS_VAPOR>", nullptr, 0},
    {"QX_PEVAP_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PEVAP", "QX_ARRAY_I<QX_PROPS_EFLASH, QX_PROPS_EFLASH>", nullptr, 0},
    {"QX_PLIQ_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PLIQ", "QX_ARRAY_I<QX_PROPS_LIQUID, QX_PROPS_LIQUID>", nullptr, 0},
    {"QX_PELIQ_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PELIQ", "QX_ARRAY_I<QX_PROPS_EFLASH, QX_PROPS_EFLASH>", nullptr, 0},
    {"QX_PLIQW_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PLIQW", "QX_ARRAY_I<QX_PROPS_LWE, QX_PROPS_LWE>", nullptr, 0},
    {"QX_PFLASH2_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH2", "QX_ARRAY_I<QX_PROPS_FLASH2, QX_PROPS_FLASH2>", nullptr, 0},
    {"QX_PEFLASH2_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PEFLASH2", "QX_ARRAY_I<QX_PROPS_EFLASH, QX_PROPS_EFLASH>", nullptr, 0},
    {"QX_PFLASH2W_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH2W", "QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>", nullptr, 0},
    {"QX_PFLASH3_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH3", "QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>", nullptr, 0},
    {"QX_PSOL_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PSOL_REV", "QX_ARRAY_I<QX_PROPS_SOLID, QX_PROPS_SOLID>", nullptr, 0},
    {"QX_PVAP_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PVAP_REV", "QX_ARRAY_I<QX_PROPS_VAPOR, QX_PROPS_VAPOR>", nullptr, 0},
    {"QX_PEVAP_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PEVAP_REV", "QX_ARRAY_I<QX_PROPS_EFLASH, QX_PROPS_EFLASH>", nullptr, 0},
    {"QX_PLIQ_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PLIQ_REV", "QX_ARRAY_I<QX_PROPS_LIQUID, QX_PROPS_LIQUID>", nullptr, 0},
    {"QX_PELIQ_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PELIQ_REV", "QX_ARRAY_I<QX_PROPS_EFLASH, QX_PROPS_EFLASH>", nullptr, 0},
    {"QX_PLIQW_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PLIQW_REV", "QX_ARRAY_I<QX_PROPS_LWE, QX_PROPS_LWE>", nullptr, 0},
    {"QX_PFLASH2_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH2_REV", "QX_ARRAY_I<QX_PROPS_FLASH2, QX_PROPS_FLASH2>", nullptr, 0},
    {"QX_PEFLASH2_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PEFLASH2_REV", "QX_ARRAY_I<QX_PROPS_EFLASH, QX_PROPS_EFLASH>", nullptr, 0},
    {"QX_PFLASH2W_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH2W_REV", "QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>", nullptr, 0},
    {"QX_PFLASH3_REV_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH3_REV", "QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>", nullptr, 0},
    {"ASSAYS", "QX_ARRAY_S<QX_ASSAY, QX_ASSAY>", nullptr, 0},
    {"BLENDS", "QX_ARRAY_S<QX_BLEND, QX_BLEND>", nullptr, 0},
    {"QX_SSENSOR_SET1", "QX_INTEGERSET", nullptr, 0},
    {"SSENSOR", "QX_ARRAY_I<QX_STRMSENSOR, QX_STRMSENSOR>", nullptr, 0},
    {"STREAMCLASS", "QX_COMPONENTS", "Local stream class", 0},
    {"SOLIDSPRESENT", "QX_YESNO", "NC or CI solids present?", 0},
    {"NCSOLID", "QX_INTEGERSET", nullptr, 0},
    {"CISOLID", "QX_INTEGERSET", nullptr, 0},
    {"PSDCI", "QX_INTEGERPARAMETER", nullptr, 0},
    {"PSDNC", "QX_INTEGERPARAMETER", nullptr, 0},
    {"NCSOLIDS", "QX_COMPONENTLISTNAME", "Componentlist name of NC substream", 0},
    {"CISOLIDS", "QX_COMPONENTLISTNAME", "Componentlist name of CI substream", 0},
    {"RHOM_NC", "QX_POS_SMALL", nullptr, 0},
    {"RHO_CI", "QX_DENS_MOL", nullptr, 0},
};

TEST(MaterialStream, MembersInRegistrationOrder) {
    // No component, one and three: the number of components changes how many elements the arrays
    // hold, but the list of members must stay the same, even for an empty component list.
    for (const Names& components : {Names{}, Names{"WATER"}, kComponents}) {
        StreamRun run(Values{}, components);
        qxrec::Report report = run.Finish();
        stream_test::ExpectMembers(report, kMembers, std::to_string(components.size()) + " components");
    }
}

// The ports are marked before the next member registers, and the sensor array gets its map of
// references right after its own registration: exactly the four texts and the closing NUL.
TEST(MaterialStream, PortKindsAndTheSensorsExternalsMap) {
    // The recorder is made before the stream because registration happens inside the stream's
    // constructor; made afterwards it would have missed those events.
    qxrec::Recorder recorder;
    QX_MATERIALSTREAM s(true);
    std::vector<qxrec::Record> own;
    // The filter keeps the stream's own events and those about the two ports and the sensor array.
    // The ports also register members of their own, and those records would otherwise stand
    // between a port's registration and the event that has to follow it.
    for (auto& r : recorder.Records())
        if (r.owner == &s || r.object == &s.IN_F || r.object == &s.OUT_P || r.object == &s.SSENSOR) own.push_back(r);
    // Returns the record that comes directly after the registration of the named member. The bound
    // i + 1 keeps the read inside the list. A name that is not found, or is the last record, fails
    // the test and gives an empty record, so the checks after it can still run.
    auto after = [&](const char* name) {
        for (size_t i = 0; i + 1 < own.size(); ++i)
            if (own[i].kind == zkt::EventKind::Register && own[i].name == name) return own[i + 1];
        ADD_FAILURE() << "no registration of " << name;
        return qxrec::Record{};
    };
    // The event after each port's registration has to carry the port type, with the same value 1
    // for the inlet and the outlet. Taking the direct successor is what proves that no other
    // member registers in between.
    for (const char* port : {"IN_F", "OUT_P"}) {
        const qxrec::Record next = after(port);
        EXPECT_EQ(next.kind, zkt::EventKind::HostPortType) << port;
        EXPECT_EQ(next.n0, 1) << port;
    }
    const qxrec::Record map = after("SSENSOR");
    EXPECT_EQ(map.kind, zkt::EventKind::ExternalsMap);
    // The length has to be given, since a string built from the bare literal would end at the
    // first NUL. The count is 8 for TSTREAM with its NUL, 2 for T, 2 for Z, 3 for ZN and 1 for the
    // literal's own closing NUL, 16 in total. The texts are read in pairs: TSTREAM goes to T, and
    // Z goes to ZN.
    EXPECT_EQ(map.text, std::string("TSTREAM\0T\0Z\0ZN\0", 16));
    // Only events owned by the stream are counted, so what the ports register for themselves does
    // not add to the number. It equals the row count of kMembers.
    EXPECT_EQ(recorder.Select(&s, {zkt::EventKind::Register}).size(), 186u);

    // Without the flag the members are built (the ports register their own) but none registers
    // with the stream until Construct.
    recorder.Clear();
    QX_MATERIALSTREAM bare(false);
    EXPECT_TRUE(recorder.Select(&bare, {zkt::EventKind::Register}).empty());
    EXPECT_FALSE(recorder.Select(&bare.IN_F, {zkt::EventKind::Register}).empty());
    // A later Construct has to give the same 186 registrations as the constructor with the flag
    // set, so the two ways of building a stream cannot drift apart. Selecting by owner keeps the
    // events of the first stream out of the count.
    bare.Construct();
    EXPECT_EQ(recorder.Select(&bare, {zkt::EventKind::Register}).size(), 186u);

    // The id is accepted here in lower case, with a tab between name and version. The base
    // stream's id is accepted as well, while the sensor's, a model that the stream only contains,
    // is refused.
    EXPECT_TRUE(s.ContainerDerivesFrom("model materialstream\tv8.0"));
    EXPECT_TRUE(s.ContainerDerivesFrom(QX_GENERICSTREAM::QX_ContainerId()));
    EXPECT_FALSE(s.ContainerDerivesFrom("Model STRMSENSOR\tV8.0"));
    EXPECT_EQ(s.groupBase, 0);
    EXPECT_EQ(s.eqnCount, 0);
    EXPECT_EQ(s.nzCount, 0);
    // Three different values, none of them the initial 0, so that an assignment which skips one of
    // the counters or swaps two of them shows up in the checks on the copy.
    s.groupBase = 7;
    s.eqnCount = 3;
    s.nzCount = 11;
    bare = s;
    EXPECT_EQ(bare.groupBase, 7);
    EXPECT_EQ(bare.eqnCount, 3);
    EXPECT_EQ(bare.nzCount, 11);
}

// The sensor element's references lead to the stream's members: the two pairs of the map, the
// others by their own names.
TEST(MaterialStream, SensorReadsTheStreamThroughItsReferences) {
    // The sensor array holds element 1 only while the sensor is active; without this value
    // FindElement would have nothing to return and the assertion on the pointer would end the
    // test.
    StreamRun run(Values{{"SENSORACTIVE", "Yes"}});
    QX_MATERIALSTREAM& s = run.stream();
    auto* sensor = static_cast<QX_STRMSENSOR*>(s.SSENSOR.FindElement({zkt::Index::Int(1)}));
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->TSTREAM.ExternalLink(), &s.T);
    // The stream has a member called Z as well, so this link tells the map from plain matching by
    // name: the sensor's Z has to lead to the normalised ZN. The references checked after it have
    // no entry in the map and lead to the members that share their names.
    EXPECT_EQ(sensor->Z.ExternalLink(), &s.ZN);
    EXPECT_EQ(sensor->F.ExternalLink(), &s.F);
    EXPECT_EQ(sensor->FV.ExternalLink(), &s.FV);
    EXPECT_EQ(sensor->H.ExternalLink(), &s.H);
    EXPECT_EQ(sensor->MWC.ExternalLink(), &s.MWC);
    EXPECT_EQ(sensor->P.ExternalLink(), &s.P);
    EXPECT_EQ(sensor->Components().v(), SetOf(kComponents));
    qxrec::Report report = run.Finish();
    // Statement 204 hands the stream's phases to the sensor, here the default Vapor-Liquid. The
    // expected text has the form used throughout these tests: the statement's ordinal, the path of
    // the target, then the value.
    EXPECT_EQ(Statements(report, 204, 204), (Names{"204 SSENSOR(1).VALIDPHASES := Vapor-Liquid"}));
    ASSERT_FALSE(report.elements.empty());
    // Starts as false so that a report without SSENSOR(1) fails the test too, not only one where
    // the element is listed with no equations.
    bool sensorRan = false;
    for (auto& e : report.elements)
        if (e.path == "SSENSOR(1)") sensorRan = e.equationCount > 0;
    EXPECT_TRUE(sensorRan);  // with its references bound, the sensor sends its temperature link
}

// The globals once, the head with pass 0, the body, the head with pass 1; the base's result.
TEST(MaterialStream, GlobalDefaultsThenTwoHeadsAroundTheBody) {
    qxrec::Recorder recorder;
    QX_MATERIALSTREAM s(true);
    // The stream is bound to a flowsheet and sized by hand, in that order, instead of through a
    // session. A session runs the assignments more than once, and this test needs the events of
    // exactly one call.
    zkt::Flowsheet flowsheet;
    flowsheet.Bind(&s);
    s.SetDims();
    // Drops what construction and sizing recorded, so the ordinals collected below begin with the
    // first global default.
    recorder.Clear();
    // The stream gets 5 and 2 and the base is called with 4 and 2; the two results must agree.
    // Records with ordinal 0 are passed over in the loop below, and the remaining ones must carry
    // the stream's own arguments 5 and 2.
    EXPECT_EQ(s.ExecuteAssignments(5, 2), s.QX_GENERICSTREAM::ExecuteAssignments(4, 2));
    std::vector<int32_t> ordinals;
    std::vector<int32_t> passes;
    for (auto& r : recorder.Records()) {
        if (r.kind != zkt::EventKind::Assign && r.kind != zkt::EventKind::IndexSet) continue;
        if (r.ordinal == 0) continue;  // the base's call
        EXPECT_EQ(r.a, 5u);
        EXPECT_EQ(r.b, 2u);
        // A statement that runs over several elements records one event for each, so consecutive
        // repeats are folded into one entry. Only neighbours are folded: ordinals 30 to 50
        // therefore appear twice in the list, once for each head.
        if (ordinals.empty() || ordinals.back() != r.ordinal) ordinals.push_back(r.ordinal);
        // For an index set n0 holds the pass number of the head that made it, 0 or 1.
        if (r.kind == zkt::EventKind::IndexSet) passes.push_back(r.n0);
    }
    // The head is the 21 statements 30 to 50, which set the index sets that switch the sub-models
    // on and off.
    std::vector<int32_t> heads;
    for (int32_t k = 30; k <= 50; ++k) heads.push_back(k);
    // At least 71 entries are needed, 29 globals and two heads of 21, before the iterator
    // arithmetic below can stay inside the list. That is why this is an assertion that stops the
    // test and not an expectation.
    ASSERT_GE(ordinals.size(), 29u + 21 + 21);
    for (int32_t k = 1; k <= 29; ++k) EXPECT_EQ(ordinals[k - 1], k);
    // Entries 0 to 28 are the globals, entries 29 to 49 the first head, entry 50 the first
    // statement of the body, and the last 21 entries the second head. The end is counted from the
    // back because the length of the body depends on which of its statements run.
    EXPECT_EQ(std::vector<int32_t>(ordinals.begin() + 29, ordinals.begin() + 50), heads);
    EXPECT_EQ(std::vector<int32_t>(ordinals.end() - 21, ordinals.end()), heads);
    EXPECT_EQ(ordinals[50], 51);
    // 21 zeros, then the resize to 42 appends 21 ones. An exact match means that each head
    // statement set its index set once per pass and that neither the globals nor the body recorded
    // an index set.
    EXPECT_EQ(passes, [] {
        std::vector<int32_t> p(21, 0);
        p.resize(42, 1);
        return p;
    }());

    // Gives the kind and text of the first record with that ordinal, or "none" when the statement
    // did not run. The first record is enough for the globals, which run once, before the first
    // head.
    auto value = [&](int32_t ordinal) {
        for (auto& r : recorder.Records())
            if (r.ordinal == ordinal) return std::string(ValueKindName(r.valueKind)) + " " + r.valueText;
        return std::string("none");
    };
    // The ordinals checked here fit the places in kMembers: 7 is CAUSRATTS, 14 GLOBALFLASHBASIS,
    // 18 NINTERVALSCI, 25 T_MAX and 26 T_MIN. The set's elements are in text order, which is why
    // ELEM10 comes before ELEM2.
    EXPECT_EQ(value(7),
              "set {\"ELEM1\", \"ELEM10\", \"ELEM2\", \"ELEM3\", \"ELEM4\", \"ELEM5\", \"ELEM6\", \"ELEM7\", "
              "\"ELEM8\", \"ELEM9\"}");
    EXPECT_EQ(value(1), "set {}");
    EXPECT_EQ(value(14), "text Equation");
    EXPECT_EQ(value(16), "logical false");
    EXPECT_EQ(value(18), "integer 10");
    // The limits are in Celsius, as their descriptions in kMembers say: 9726.85 is 10000 K and
    // -253.15 is 20 K.
    EXPECT_EQ(value(25), "real 9726.85");
    EXPECT_EQ(value(26), "real -253.15");
    EXPECT_EQ(value(29), "real 13.2");
}

// "Vapor-Liquid" with true components at the first head: the body finds no chemistry in the
// component list and turns them off, so the second head switches to the plain two-phase flash.
// The host's next call reaches the flash that exists then.
TEST(MaterialStream, SwitchingFollowsTheBodyIntoTheSecondHead) {
    StreamRun run(Values{});
    std::vector<std::pair<std::string, int32_t>> first;
    for (auto& r : run.session.Trace().Records()) {
        // Events that empty a set are skipped, so what remains shows only what each head switched
        // on. The owner test keeps out sets that belong to the ports and sub-models.
        if (r.kind != zkt::EventKind::IndexSet || r.owner != &run.stream() || r.valueText != "{1}") continue;
        first.push_back({qxrec::PathOf(r.object, &run.stream()), r.n0});
        // Four events reach just into the following call: two from the first head, one from the
        // second, and one from the first head of the next call. The session goes on to run the
        // assignments again, so reading further would only repeat the settled choice.
        if (first.size() == 4) break;
    }
    // Each pair is the set and its pass. At pass 0 the electrolyte flash and the sensor are both
    // on; the body then settles the options, and at pass 1 only the plain flash remains. The last
    // pair, with pass 0 again, shows that the next call begins from the settled options and does
    // not build the electrolyte flash a second time.
    EXPECT_EQ(first,
              (std::vector<std::pair<std::string, int32_t>>{
                  {"QX_PEFLASH2_SET1", 0}, {"QX_SSENSOR_SET1", 0}, {"QX_PFLASH2_SET1", 1}, {"QX_PFLASH2_SET1", 0}}));
    qxrec::Report report = run.Finish();
    // In the report of the host's last call the two heads agree. A difference would mean that the
    // options had not yet settled and that sub-models were still being exchanged.
    EXPECT_EQ(SetsOn(report, 0), (Names{"QX_PFLASH2_SET1"}));
    EXPECT_EQ(SetsOn(report, 1), (Names{"QX_PFLASH2_SET1"}));
    EXPECT_EQ(Statements(report, 113, 140),
              (Names{"116 EFLASH := No", "117 TRUECOMPS := No", "119 CHEMISTRYNAME := ", "120 MIXEDSUBSTREAM := Yes",
                     "126 PFLASH2(1).FLASHBASIS := Equation"}));
}

// Which sets hold 1 after the second head, by phases, electrolyte options, ports and switches.
TEST(MaterialStream, HeadsFollowPhasesPortsAndSwitches) {
    // Both switches are needed for the reverse sub-models: the case below with GLOBALRFLOW alone
    // gives only the forward flash.
    const Values reverse = {{"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}};
    auto with = [](Values a, const Values& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        Values values;
        Names sets;
    };
    // Phases and Yes are matched whatever their case, while "Solid" matches no mode and leaves the
    // sets empty. A user's TRUECOMPS or EFLASH of Yes stands against the body, which would turn it
    // off, and picks the electrolyte set. Under reverse flow a connected inlet drops the forward
    // flash and a connected outlet the reverse one. Without a mixed substream the property sets
    // stay empty, but the sensor is still switched on.
    for (const Case& c : std::vector<Case>{
             {{{"VALIDPHASES", "solid-only"}}, {"QX_PSOL_SET1"}},
             {{{"VALIDPHASES", "Vapor-Only"}, {"EFLASH", "No"}}, {"QX_PVAP_SET1"}},
             {{{"VALIDPHASES", "Vapor-Only"}, {"EFLASH", "yes"}}, {"QX_PEVAP_SET1"}},
             {{{"VALIDPHASES", "Liquid-Only"}}, {"QX_PLIQ_SET1"}},
             {{{"VALIDPHASES", "Liquid-Only"}, {"TRUECOMPS", "Yes"}}, {"QX_PELIQ_SET1"}},
             {{{"VALIDPHASES", "Liquid-FreeWater"}}, {"QX_PLIQW_SET1"}},
             {{{"TRUECOMPS", "Yes"}}, {"QX_PEFLASH2_SET1"}},
             {{{"VALIDPHASES", "VAPOR-LIQUID-FREEWATER"}}, {"QX_PFLASH2W_SET1"}},
             {{{"VALIDPHASES", "Vapor-Liquid-Liquid"}, {"SENSORACTIVE", "Yes"}},
              {"QX_PFLASH3_SET1", "QX_SSENSOR_SET1"}},
             {{{"VALIDPHASES", "Solid"}}, {}},
             {reverse, {"QX_PFLASH2_SET1", "QX_PFLASH2_REV_SET1"}},
             {with(reverse, {{"VALIDPHASES", "Vapor-Only"}, {"EFLASH", "Yes"}}),
              {"QX_PEVAP_SET1", "QX_PEVAP_REV_SET1"}},
             {with(reverse, {{"IN_F.FLAG", "true"}}), {"QX_PFLASH2_REV_SET1"}},
             {with(reverse, {{"OUT_P.FLAG", "true"}}), {"QX_PFLASH2_SET1"}},
             {{{"GLOBALRFLOW", "true"}}, {"QX_PFLASH2_SET1"}},
             {with(reverse, {{"MIXEDSUBSTREAM", "No"}, {"SENSORACTIVE", "Yes"}}), {"QX_SSENSOR_SET1"}},
         }) {
        StreamRun run(c.values);
        std::string label;
        for (auto& [k, v] : c.values) label += k + "=" + v + " ";
        qxrec::Report report = run.Finish();
        EXPECT_EQ(SetsOn(report, 1), c.sets) << label;
        EXPECT_EQ(SetsOn(report, 0), c.sets) << label;  // the host's last call starts from the same options
        for (auto& set : c.sets) {
            // Cuts the 3 characters of "QX_" from the front and the 5 of "_SET1" from the back to
            // get the array's name: "QX_PFLASH2_REV_SET1" has 19 characters, the 11 kept are
            // "PFLASH2_REV", and the element sought is "PFLASH2_REV(1)". A new set has to follow
            // the same naming to be used in these cases.
            const std::string element = set.substr(3, set.size() - 8) + "(1)";
            bool exists = false;
            // A set that holds 1 is not enough: the sub-model for that index must also have been
            // created and appear in the report.
            for (auto& e : report.elements) exists = exists || e.path == element;
            EXPECT_TRUE(exists) << label << element;
        }
    }
}

// The specified total flow of the flow basis and the feed composition of the composition basis,
// by the port state, the pass-through mode and the normalising switch.
TEST(MaterialStream, SpecificationsPerFlowAndCompositionBasis) {
    // The composition fixed by default is the component mole flow. In these texts a SPEC of 4
    // marks a variable as given and 1 leaves it to be solved for.
    const Names fcr = {"178 FCR(\"WATER\").SPEC := 4", "178 FCR(\"METHANE\").SPEC := 4",
                       "178 FCR(\"ETHANE\").SPEC := 4"};
    // The statements of an open inlet in ordinal order: temperature and pressure, then the
    // composition of the chosen basis, then the inlet's AV set to 1 and fixed. The lists are
    // compared exactly, so the composition has to stand between 174 and 184.
    auto feed = [](Names composition) {
        Names out = {"173 T.SPEC := 4", "174 P.SPEC := 4"};
        out.insert(out.end(), composition.begin(), composition.end());
        out.push_back("184 IN_F.AV := 1");
        out.push_back("185 IN_F.AV.SPEC := 4");
        return out;
    };
    auto plus = [](Names a, const Names& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        Values values;
        Names statements;  // 165 to 203
    };
    // With TOTFLOWSPEC false FR is left free and the component flows alone carry the total. The
    // StdVol-Frac basis fixes the standard volumes VLSTDC too. With flow basis Moles and VFR
    // given, neither a total flow nor T and P is fixed. A connected inlet supplies the state, so
    // FR and P are freed. With reverse flow added, P is fixed instead, and ZR and the outlet's
    // TREV are fixed with the starting values 1/3 and 25. Matching goes by single elements: only
    // METHANE's ZREV is fixed in the last case.
    for (const Case& c : std::vector<Case>{
             {{}, plus({"169 FR.SPEC := 4"}, feed(fcr))},
             {{{"TOTFLOWSPEC", "false"}}, plus({"165 FR.SPEC := 1"}, feed(fcr))},
             {{{"FLOWBASIS", "Mass"}, {"COMPBASIS", "Mass-Frac"}},
              plus({"170 FMR.SPEC := 4"}, feed({"176 ZMR(\"WATER\").SPEC := 4", "176 ZMR(\"METHANE\").SPEC := 4",
                                                "176 ZMR(\"ETHANE\").SPEC := 4"}))},
             {{{"FLOWBASIS", "Volume"}, {"COMPBASIS", "Mole-Conc"}},
              plus({"171 FVR.SPEC := 4"}, feed({"181 C(\"WATER\").SPEC := 4", "181 C(\"METHANE\").SPEC := 4",
                                                "181 C(\"ETHANE\").SPEC := 4"}))},
             {{{"FLOWBASIS", "StdVol"}, {"COMPBASIS", "StdVol-Frac"}},
              plus({"172 FVLSTDR.SPEC := 4"},
                   feed({"177 ZVLSTDR(\"WATER\").SPEC := 4", "177 ZVLSTDR(\"METHANE\").SPEC := 4",
                         "177 ZVLSTDR(\"ETHANE\").SPEC := 4", "183 VLSTDC(\"WATER\").SPEC := 4",
                         "183 VLSTDC(\"METHANE\").SPEC := 4", "183 VLSTDC(\"ETHANE\").SPEC := 4"}))},
             {{{"FLOWBASIS", "Moles"}, {"COMPBASIS", "Mass-Conc"}, {"VFR.SPEC", "4"}},
              {"182 CM(\"WATER\").SPEC := 4", "182 CM(\"METHANE\").SPEC := 4", "182 CM(\"ETHANE\").SPEC := 4",
               "184 IN_F.AV := 1", "185 IN_F.AV.SPEC := 4"}},
             {{{"IN_F.FLAG", "true"}}, {"165 FR.SPEC := 1", "193 P.SPEC := 1"}},
             // A cut stream takes its feed as given, over a feed index that a connected inlet leaves empty.
             {{{"IN_F.FLAG", "true"}, {"PASSTHROUGH", "cut"}},
              plus(plus({"165 FR.SPEC := 1"}, feed({})), {"195 IN_F.P.SPEC := 1"})},
             {{{"IN_F.FLAG", "true"}, {"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}},
              {"165 FR.SPEC := 1", "188 ZR(\"WATER\").SPEC := 4", "188 ZR(\"METHANE\").SPEC := 4",
               "188 ZR(\"ETHANE\").SPEC := 4", "189 ZR(\"WATER\") := 0.3333333333333333",
               "189 ZR(\"METHANE\") := 0.3333333333333333", "189 ZR(\"ETHANE\") := 0.3333333333333333",
               "190 OUT_P.TREV.SPEC := 4", "191 OUT_P.TREV := 25", "192 P.SPEC := 4"}},
             {{{"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}, {"OUT_P.FLAG", "true"}, {"OUT_P.HREV.ISMATCHED", "true"}},
              plus({"165 FR.SPEC := 1"},
                   plus(feed(fcr), {"196 OUT_P.TREV.SPEC := 4", "197 OUT_P.ZREV(\"WATER\").SPEC := 4",
                                    "197 OUT_P.ZREV(\"METHANE\").SPEC := 4", "197 OUT_P.ZREV(\"ETHANE\").SPEC := 4",
                                    "199 OUT_P.AVREV.SPEC := 4"}))},
             {{{"IN_F.FLAG", "true"}, {"IN_F.TREV.ISMATCHED", "true"}, {"IN_F.ZREV(\"METHANE\").ISMATCHED", "true"}},
              {"165 FR.SPEC := 1", "193 P.SPEC := 1", "200 IN_F.TREV.SPEC := 4",
               "202 IN_F.ZREV(\"METHANE\").SPEC := 4"}},
         }) {
        StreamRun run(c.values);
        std::string label;
        for (auto& [k, v] : c.values) label += k + "=" + v + " ";
        // The range starts at 165 to leave out the lower bounds of 148 to 164, which
        // FlowBoundsAndTheStreamWithoutMixedSubstream checks.
        EXPECT_EQ(Statements(run.Finish(), 165, 203), c.statements) << label;
    }
}

// Flows keep their types' lower bounds only under reverse flow; a stream without a mixed
// substream fixes its outlet instead of its specifications.
TEST(MaterialStream, FlowBoundsAndTheStreamWithoutMixedSubstream) {
    {
        StreamRun run(Values{});
        Names bounds = Statements(run.Finish(), 148, 164);
        // Eight statements on single flows and seven over arrays of three components, 8 + 21 = 29
        // texts.
        EXPECT_EQ(bounds.size(), 8u + 3 * 7);  // FEEDINDEX1 is empty on the mole bases
        EXPECT_EQ(bounds.front(), "148 F.LOWER := 0");
    }
    {
        StreamRun run(Values{{"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}});
        // Under reverse flow a flow may become negative, so none of the lower bounds of 0 may be
        // written; one left in would keep the solve from turning the flow round.
        EXPECT_TRUE(Statements(run.Finish(), 148, 164).empty());
    }
    {
        StreamRun run(Values{{"MIXEDSUBSTREAM", "No"}});
        EXPECT_EQ(
            Statements(run.Finish(), 141, 203),
            (Names{"141 OUT_P.AV.SPEC := 4", "142 OUT_P.F.SPEC := 4", "143 OUT_P.T.SPEC := 4", "144 OUT_P.P.SPEC := 4",
                   "145 OUT_P.Z(\"WATER\").SPEC := 4", "145 OUT_P.Z(\"METHANE\").SPEC := 4",
                   "145 OUT_P.Z(\"ETHANE\").SPEC := 4", "146 OUT_P.H.SPEC := 4", "147 OUT_P.V.SPEC := 4"}));
    }
    {
        // With the inlet connected as well, the outlet is not fixed either: the range from 141 to
        // 203 holds no statement at all.
        StreamRun run(Values{{"MIXEDSUBSTREAM", "No"}, {"IN_F.FLAG", "true"}});
        EXPECT_TRUE(Statements(run.Finish(), 141, 203).empty());
    }
}

// Equal starting fractions divide by the number of components: without components there is no
// such fraction, even where the feed index holds the names of the feed components.
TEST(MaterialStream, NoEqualFractionsWithoutComponents) {
    // The empty component list is the point here: the feed index still gets CRUDE and NAPHTHA from
    // FEEDCOMPS, so a loop over it would run and divide by a component count of 0.
    StreamRun run(Values{{"ASSAYBLEND", "true"}, {"FEEDCOMPS", "CRUDE,NAPHTHA"}}, {});
    qxrec::Report report = run.Finish();
    EXPECT_EQ(Statements(report, 76, 77), (Names{"76 FEEDINDEX := {\"CRUDE\", \"NAPHTHA\"}"}));
    EXPECT_TRUE(Statements(report, 72, 75).empty());
    EXPECT_TRUE(Statements(report, 98, 103).empty());
    // A division of 1.0 by 0 gives infinity in floating point and raises no error, so the text of
    // each assigned value is searched for it, whichever statement wrote it.
    for (auto& a : report.assignments) EXPECT_EQ(a.value.find("inf"), std::string::npos) << a.ordinal;

    // The same feed names with three components: the fraction is 1/3 and not 1/2, because the
    // divisor is the number of components and not the length of the feed index.
    StreamRun three(Values{{"ASSAYBLEND", "true"}, {"FEEDCOMPS", "CRUDE,NAPHTHA"}});
    EXPECT_EQ(Statements(three.Finish(), 98, 98),
              (Names{"98 ZR(\"CRUDE\") := 0.3333333333333333", "98 ZR(\"NAPHTHA\") := 0.3333333333333333"}));
}

// A component list with a chemistry on true components makes the flashes electrolyte flashes; the
// chemistry's name reaches the electrolyte flash through the stream's reference.
TEST(MaterialStream, ChemistryOfTheComponentList) {
    // The options belong to the component list and not to the stream, so they are set through the
    // hook instead of being passed as user values.
    StreamRun run(Values{}, kComponents, [](QX_MATERIALSTREAM& s) {
        (*s.Components().OPTIONS()).Set("CHEMISTRY", SetOf({"GLOBAL"}));
        (*s.Components().OPTIONS()).Set("TRUE-COMP", SetOf({"No", "Yes"}));
    });
    QX_MATERIALSTREAM& s = run.stream();
    EXPECT_STREQ((*s.CHEMID).v(), "Chemistry.GLOBAL");
    EXPECT_STREQ(static_cast<QX_StructureType&>(*s.CHEMISTRYNAME).v(), "Chemistry.GLOBAL");
    qxrec::Report report = run.Finish();
    EXPECT_EQ(SetsOn(report, 1), (Names{"QX_PEFLASH2_SET1"}));
    // Statement 112 runs once for each element of the TRUE-COMP option, No and then Yes, and the
    // last value stands. That is why 113 and 114 turn the electrolyte options on, and why 127 can
    // pass the chemistry's name on to the flash.
    EXPECT_EQ(
        Statements(report, 112, 140),
        (Names{"112 SSIMAPP := No", "112 SSIMAPP := Yes", "113 EFLASH := Yes", "114 TRUECOMPS := Yes",
               "118 CHEMID := Chemistry.GLOBAL", "119 CHEMISTRYNAME := Chemistry.GLOBAL", "120 MIXEDSUBSTREAM := Yes",
               "127 PEFLASH2(1).CHEMISTRYNAME := Chemistry.GLOBAL", "128 PEFLASH2(1).VALIDPHASES := Vapor-Liquid"}));
    StreamRun none(Values{}, kComponents, [](QX_MATERIALSTREAM& other) {
        (*other.Components().OPTIONS()).Set("CHEMISTRY", QX_StrSetValue("<none>\""));
        (*other.Components().OPTIONS()).Set("TRUE-COMP", SetOf({"Yes"}));
    });
    EXPECT_EQ(Statements(none.Finish(), 113, 117), (Names{"116 EFLASH := No", "117 TRUECOMPS := No"}));
}

// The solid substreams of a class with both: the lists that the stream names, copied to the
// ports by name, and an open inlet fixes every solid variable that its arrays hold over them.
TEST(MaterialStream, SolidSubstreams) {
    StreamRun run(Values{{"SOLIDSPRESENT", "Yes"}, {"STREAMCLASS", "MCINCPSD"}}, kComponents, {},
                  Options{{"NC1", {"COAL", "CHAR"}}, {"CI1", {"ASH"}}});
    QX_MATERIALSTREAM& s = run.stream();
    // The set {1}: one NC substream, which gives the port's arrays their first index.
    EXPECT_EQ((*s.IN_F.NCSOLID).v(), QX_IntSetValue(1, 1));
    for (QX_XSPORT* port : {&s.IN_F, &s.OUT_P}) {
        EXPECT_EQ((*port->NCSOLIDS).v(), SetOf({"COAL", "CHAR"}));
        EXPECT_EQ((*port->CISOLIDS).v(), SetOf({"ASH"}));
        // One substream times the two components of NC1, COAL and CHAR; the CI array holds one
        // element, for ASH.
        EXPECT_EQ(port->ZM_NC.ElementCount(), 2u);
        EXPECT_EQ(port->Z_CI.ElementCount(), 1u);
    }
    // The port's own assignments share its compositions out over the lists it was named.
    s.IN_F.ExecuteAssignments(1, 0);
    // Equal shares over the named list: two components in NC1 give 1/2 each, and the single
    // component of CI1 gets 1.
    EXPECT_EQ((*s.IN_F.ZM_NC)(1, "CHAR").v(), 0.5);
    EXPECT_EQ((*s.IN_F.Z_CI)(1, "ASH").v(), 1.0);
    qxrec::Report report = run.Finish();
    const Names head = Statements(report, 205, 223);
    // Statements 205 to 209 write the defaults, and the class then raises PSDCI and PSDNC from 0
    // to 1 at 214 and 215. The No of 207 does not undo the user's Yes, since the solid statements
    // after it still run. Each port receives the list's name, its index set and its PSDNC from the
    // stream.
    EXPECT_EQ(head,
              (Names{"205 STREAMCLASS := CONVEN",
                     "206 STREAMCLASS.VALID := {\"CONVEN\", \"MCINCPSD\", "
                     "\"MIXCINC\", \"MIXCIPSD\", \"MIXCISLD\", \"MIXNC\", \"MIXNCPSD\"}",
                     "207 SOLIDSPRESENT := No", "208 PSDCI := 0", "209 PSDNC := 0", "210 NCSOLIDS := NC1",
                     "211 NCSOLID := {1}", "212 CISOLIDS := CI1", "213 CISOLID := {1}", "214 PSDCI := 1",
                     "215 PSDNC := 1", "218 IN_F.NCSOLIDS := NC1", "219 IN_F.NCSOLID := {1}", "220 IN_F.PSDNC := 1",
                     "221 OUT_P.NCSOLIDS := NC1", "222 OUT_P.NCSOLID := {1}", "223 OUT_P.PSDNC := 1"}));
    // Counts the texts of one statement, so a statement over an array counts once for each element
    // and one that did not run counts as 0.
    auto count = [&](int32_t ordinal) { return Statements(report, ordinal, ordinal).size(); };
    EXPECT_EQ(count(224), 1u);
    EXPECT_EQ(count(225), 1u);
    EXPECT_EQ(count(226), 2u);  // ZM_NC(1, c) for each component of NC1
    EXPECT_EQ(count(228), 0u);  // no component carries a proximate analysis
    EXPECT_EQ(count(238), 1u);
    EXPECT_EQ(count(239), 1u);
    EXPECT_EQ(count(240), 1u);
    EXPECT_EQ(count(251), 0u);
    // The front of the notes is read only when the expectation fails, and then the list has at
    // least one entry.
    EXPECT_TRUE(report.notes.empty()) << report.notes.front();

    // A list that the flowsheet does not have leaves its substream out, with a note.
    StreamRun none(Values{{"SOLIDSPRESENT", "Yes"}, {"STREAMCLASS", "MCINCPSD"}}, kComponents, {},
                   Options{{"CI1", {"ASH"}}});
    // Only the missing list's substream drops out: the NC index set is empty, while the CI set
    // still holds its one index.
    EXPECT_EQ((*none.stream().NCSOLID).v().SetSize(), 0);
    EXPECT_EQ((*none.stream().CISOLID).v().SetSize(), 1);
    const qxrec::Report noted = none.Finish();
    // Stops the test unless there is exactly one note, because the next check reads the first
    // entry.
    ASSERT_EQ(noted.notes.size(), 1u);
    EXPECT_NE(noted.notes[0].find("NCSOLIDS no component list of the flowsheet is named \"NC1\"; the list holds no "
                                  "component"),
              std::string::npos)
        << noted.notes[0];
}

TEST(MaterialStream, ReconcileScript) {
    const char* const* table = QX_MATERIALSTREAM::kScript;
    size_t entries = 0;
    while (table[entries] != nullptr) ++entries;
    // The table ends with a null pointer, which the loop does not count. A line added to the
    // script changes this number, the entry positions checked below and the total length.
    EXPECT_EQ(entries, 21u);
    EXPECT_STREQ(table[0], "Reconcile");
    EXPECT_STREQ(table[2], "\n");
    EXPECT_STREQ(table[6], "   IF (CompBasis.value = \"Mole-Frac\") THEN\n");
    EXPECT_STREQ(table[20], "End Function \n");
    EXPECT_EQ(qx::ScriptLength(table), 656);
    // The length is also kept as a constant beside the table. It has to be changed together with
    // the text, and the computed 656 on the line before shows when the two differ.
    EXPECT_EQ(QX_MATERIALSTREAM::kScriptLength, 656);

    QX_MATERIALSTREAM a(false), b(false);
    // Live records are compared with this starting count because an earlier test in the same
    // process may already have built the script. For the same reason the number built below has an
    // upper bound of 2 and no exact value.
    const int32_t before = QX_Script::LiveRecords();
    const char16_t* first = a.Script(u"Reconcile", 0);
    ASSERT_NE(first, nullptr);
    const int32_t built = QX_Script::LiveRecords() - before;
    EXPECT_LE(built, 2);
    // A second stream, asking with the name in capitals, gets the very same pointer: the text is
    // shared between streams and the lookup ignores case. The unchanged record count on the next
    // line shows that nothing was built again.
    EXPECT_EQ(b.Script(u"RECONCILE", 0), first);
    EXPECT_EQ(QX_Script::LiveRecords() - before, built);
    EXPECT_EQ(std::u16string(first).size(), 656u);
    // The text begins with the name in capitals although the table spells it "Reconcile"; the 11
    // characters are its 9 letters and two line ends.
    EXPECT_EQ(std::u16string(first).substr(0, 11), u"RECONCILE\n\n");
}

// The helpers read current values; a name outside a helper's set, or missing from an array,
// adds nothing.
TEST(MaterialStream, EvaluationHelpers) {
    // Two assays mixed into the feed: their names are feed components of their own.
    StreamRun run(Values{{"COMPBASIS", "StdVol-Flow"},
                         {"ASSAYBLEND", "true"},
                         {"FEEDCOMPS", "WATER,METHANE,ETHANE,HEAVY,LIGHT"},
                         {"ASSAYNAMES", "HEAVY,LIGHT"}});
    QX_MATERIALSTREAM& s = run.stream();
    // Each value is set as a user would set it, and the lambda checks that it was accepted; a
    // refused value would otherwise show up only as a wrong sum further down.
    auto set = [](QX_REALVARIABLE& x, double value) { EXPECT_TRUE(x.SetUser(SUValue(value))); };
    // Matched to kComponents by position. The weights differ from one another, so a helper that
    // picks the wrong component gives a different result.
    const double mw[] = {18.0, 16.0, 30.0};
    for (size_t i = 0; i < kComponents.size(); ++i) {
        // For WATER, METHANE and ETHANE the flows FCR and FMCR become 10, 20 and 30, FVLSTDCR 1, 2
        // and 3, and the inlet's Z 0.1, 0.2 and 0.1 * 3. HEAVY and LIGHT are in the feed index
        // too, so their FCR is set to 0 below and the sum over the index stays 10 + 20 + 30 = 60.
        const char* c = kComponents[i].c_str();
        set(s.MWC(c), mw[i]);
        set(s.FCR(c), 10.0 * static_cast<double>(i + 1));
        set(s.FMCR(c), 10.0 * static_cast<double>(i + 1));
        set(s.FVLSTDCR(c), static_cast<double>(i + 1));
        set(s.VLSTDC(c), 0.5);
        set(s.ZN(c), 0.25);
        set(s.IN_F.Z(c), 0.1 * static_cast<double>(i + 1));
    }
    set(s.FCR("HEAVY"), 0.0);
    set(s.FCR("LIGHT"), 0.0);
    set(s.ZR("HEAVY"), 0.75);
    set(s.ZR("LIGHT"), 0.25);
    set(s.ASSAYS("HEAVY").ZN("METHANE"), 0.2);
    set(s.ASSAYS("LIGHT").ZN("METHANE"), 0.6);

    // Builds a string set with one element and steps its iterator onto that element. A fresh
    // iterator stands before the first element, so without the call to Next the helpers would have
    // no current name to read.
    auto at = [](const char* element) {
        QX_StringSetIter it(QX_StrSetValue((std::string(element) + "\"").c_str()));
        it.Next();
        return it;
    };
    // METHANE is in the feed index and in both assays, CRUDE in neither, and WATER is passed where
    // the result does not depend on the iterator.
    QX_StringSetIter methane = at("METHANE"), outside = at("CRUDE"), any = at("WATER");
    // The helpers run while the table of cases is being built, so the values set above must be in
    // place by then. Results are compared exactly, which is why the expected values are written as
    // the same sums and products, 0.1 * 3 for example and not 0.3.
    struct Case {
        const char* label;
        double value;
        double expected;
    };
    // The Max helpers take an index: -1 gives the largest molar weight, 30; 0 to 2 give 1 if that
    // component's weight equals the last argument and 0 if not; any other index gives -DBL_MAX,
    // the start value of a maximum over nothing. FVLSTDCR / VLSTDC is 1/0.5 + 2/0.5 + 3/0.5 = 12.
    // The assays' rule weighs each assay's METHANE fraction by the assay's ZR: 0.75 * 0.2 + 0.25 *
    // 0.6 = 0.3.
    for (const Case& c : std::vector<Case>{
             {"largest molar weight", s.Max116221856(any, -1, 0.0), 30.0},
             {"first molar weight is 18", s.Max116223096(any, 0, 18.0), 1.0},
             {"second molar weight is not 18", s.Max117035472(any, 1, 18.0), 0.0},
             {"last molar weight is 30", s.Max116221856(any, 2, 30.0), 1.0},
             {"past the last component", s.Max116221856(any, 3, 30.0), -DBL_MAX},
             {"below -1", s.Max116221856(any, -2, 30.0), -DBL_MAX},
             {"FCR of an element of the feed index", s.Sigma117040712(methane), 20.0},
             {"FCR of an element outside it", s.Sigma117040712(outside), 0.0},
             {"FCR over the feed index", s.Sigma116974856(), 60.0},
             {"an argument that is not read", s.Sigma116698808(outside), 60.0},
             {"FMCR / MWC over the common components", s.Sigma116213576(any), 10.0 / 18.0 + 20.0 / 16.0 + 1.0},
             {"FVLSTDCR / VLSTDC", s.Sigma116215656(any), 2.0 + 4.0 + 6.0},
             {"ZN * VLSTDC", s.Sigma116210616(), 0.125 + 0.125 + 0.125},
             {"MWC * IN_F.Z over both lists", s.Sigma117053112(), 18.0 * 0.1 + 16.0 * 0.2 + 30.0 * (0.1 * 3)},
             {"IN_F.Z over the port's list", s.Sigma117053872(), 0.1 + 0.2 + 0.1 * 3},
             {"the assays' mixing rule", s.Sigma116218016(methane), 0.75 * 0.2 + 0.25 * 0.6},
             {"no assay holds the element", s.Sigma116218016(outside), 0.0},
             {"no blends", s.Sigma116218536(methane), 0.0},
             {"no generation", s.Sigma116688344(), 0.0},
         })
        EXPECT_EQ(c.value, c.expected) << c.label;
    run.Finish();
}

}  // namespace
