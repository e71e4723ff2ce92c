// The polymer stream: its members and their order, what its registration hands the host, the
// switching of its sub-models and sample points through both passes of its assignments, its
// defaults and specifications, its polymer sets, scales and attribute starts and specifications,
// the sample points of the distribution, its reconcile script and its evaluation helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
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

// The order of the names shows in expected texts such as SOLVENT.VALID and the specifications per
// component, and their number gives the default share of 1/3. PS and TICL4 are also the names that
// the Polymer and Catalyst options below select, so a rename has to reach both tables.
const Names kComponents = {"STYRENE", "PS", "TICL4"};

// A polymer of two segments on two catalyst sites, with attributes of every kind selected.
const Options kPolymer = {{"Polymer", {"PS"}},
                          {"Catalyst", {"TICL4"}},
                          {"Segments", {"STY-SEG", "BD-SEG"}},
                          {"SITES", {"2"}},
                          {"POLY-ATT",
                           {"ZMOM", "SFLOW", "SMOM", "LSFLOW", "LEFLOW", "CIS-FLOW", "SSFLOW", "SZMOM", "LSSFLOW",
                            "LSEFLOW", "SSMOM", "LSSMOM"}},
                          {"CATA-ATT", {"CPSFLOW", "CVSFLOW"}}};

// A stream through the host sequence with the given component-list options and user values.
struct StreamRun : stream_test::StreamSession<QX_POLYMERSTREAM> {
    // The order is fixed: the component list and its options size the stream first, because user
    // values may address single elements such as ZN("STYRENE"), which exist once the sets do. The
    // host sequence runs last, so a finished StreamRun already holds its assignments and its sized
    // arrays, and the tests can read the live stream before they call Finish.
    explicit StreamRun(const Values& values, const Options& options = {}, const Names& components = kComponents)
        : StreamSession(true) {
        Size(components, options);
        Give(values);
        session.Run();
    }
};

// The distinct ordinals of the last call's assignments from first to last, in order.
std::vector<int32_t> Ordinals(const qxrec::Report& report, int32_t first, int32_t last) {
    // Entries with pass 0 or 1 belong to the two heads and are left out by the test for a negative
    // pass. Only neighbours are merged: 119, 119, 119 becomes 119, but an ordinal that comes back
    // after another one is listed again. The comparison therefore checks the sequence of the
    // statements as well as their presence.
    std::vector<int32_t> out;
    for (auto& a : report.assignments)
        if (a.ordinal >= first && a.ordinal <= last && a.pass < 0 && (out.empty() || out.back() != a.ordinal))
            out.push_back(a.ordinal);
    return out;
}

// The number of equations of each statement from first to last, and the group of each.
std::map<int32_t, size_t> Counts(const qxrec::Report& report, int32_t first, int32_t last,
                                 std::map<int32_t, int32_t>* groups = nullptr) {
    // A statement that sends no equation gets no key at all, not a zero, so expected maps must
    // leave such statements out. Where groups is given, the last equation of a statement decides
    // the group that is kept.
    std::map<int32_t, size_t> out;
    for (auto& e : report.equations) {
        // Six characters, "QX_Eqn", are cut off and stoi reads the digits up to the first other
        // character, so "QX_Eqn97" gives 97 and a name with a bracketed suffix counts under the
        // same number. A name without digits at that place would throw.
        const int32_t k = std::stoi(e.name.substr(6));
        if (k < first || k > last) continue;
        ++out[k];
        if (groups) (*groups)[k] = e.group;
    }
    return out;
}

// Both ends are included, so Range(1, 3) is 1, 2, 3, and a first above last gives an empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t k = first; k <= last; ++k) out.push_back(k);
    return out;
}

// The first list is taken by value and extended, so the caller's copy stays as it was. Nothing is
// sorted or merged; where the result is compared with Ordinals, the arguments have to be given in
// sending order.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row per registered member: name, type, description (null where there is none) and a number
// that is 4 for IN_F, 8 for OUT_P and 0 elsewhere. The 47 QX_Global rows come first, and the 313
// rows in total match the registration counts checked further down, so a new member needs its row
// at the right place and both counts raised. The letters after QX_ARRAY_ follow the order of the
// indices in use: SSFLOW, an SI array, is addressed as ("STY-SEG",1).
const Member kMembers[] = {
    {"ASEFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"ASSFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"ASSMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"ASTMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"ATTSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"CATATTSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"CATSITEATTSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"CDSFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"CIONFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"CIS_FLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"CISFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"CPSFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"CVSFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"DISTRIBUTION", "QX_Global<QX_ONOFF>", "Switch for Polymer MWD", 0},
    {"DISTTYPE", "QX_Global<QX_DISTTYPES>", "Distribution plot style: MWD or CLD", 0},
    {"DSEFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"DSSFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"DSSMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"DSTMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"FRAGFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"GLOBALFLASHBASIS", "QX_Global<QX_FLASHMODE>", "Global flash calculation method", 0},
    {"GLOBALMAX_SITES", "QX_Global<QX_NOTYPE>", nullptr, 0},
    {"GLOBALPDRIVEN", "QX_Global<QX_LOGICALPARAMETER>", "Simulation is pressure driven", 0},
    {"HTHFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"LCB_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"LEFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"LSFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"LSMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"LSTMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"NPTSMWD", "QX_Global<QX_INTEGERPARAMETER>", "Number of points sampled in calculation of MWD", 0},
    {"P0FLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"POLYMERSTREAMATTS", "QX_Global<QX_YESNO>", nullptr, 0},
    {"PT0FLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"SATFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"SCB_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"SEGATTSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"SFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"SITEATTSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"SITESEGATTSET", "QX_Global<QX_STRINGSET>", nullptr, 0},
    {"SMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"TDBFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"TMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"TRANSFLO_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"UPDATEVERSION", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"UPPER", "QX_Global<QX_INTEGERPARAMETER>", "Upper limit on distribution", 0},
    {"XFLOW_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"ZMOM_SCALE", "QX_Global<QX_REALPARAMETER>", nullptr, 0},
    {"IN_F", "QX_MATERIALPORTRP", "Input, (Optional)", 4},
    {"OUT_P", "QX_MATERIALPORTRP", "Output, (Optional)", 8},
    {"VALIDPHASES", "QX_VALIDFWPHASETYPE", "Valid phases", 0},
    {"FLOWBASIS", "QX_FLOWBASISVAL_POLYMERSTREAM", "Flow basis", 0},
    {"COMPBASIS", "QX_COMPBASISVAL_POLYMERSTREAM", "Composition basis", 0},
    {"TOTFLOWSPEC", "QX_LOGICALPARAMETER", "Normalize component flows", 0},
    {"PDRIVEN", "QX_LOGICALPARAMETER", "Model is pressure driven", 0},
    {"SOLVENT", "QX_SOLVENTTYPE_POLYMERSTREAM", "Component ID of solvent", 0},
    {"ASSAYBLEND", "QX_LOGICALPARAMETER", "Use petroleum assays/blends", 0},
    {"FEEDCOMPS", "QX_STRINGSET", nullptr, 0},
    {"FEEDINDEX", "QX_STRINGSET", nullptr, 0},
    {"FEEDINDEX1", "QX_STRINGSET", nullptr, 0},
    {"VCOMPS", "QX_STRINGSET", nullptr, 0},
    {"LCOMPS", "QX_STRINGSET", nullptr, 0},
    {"L1COMPS", "QX_STRINGSET", nullptr, 0},
    {"L2COMPS", "QX_STRINGSET", nullptr, 0},
    {"ASSAYNAMES", "QX_STRINGSET", nullptr, 0},
    {"BLENDNAMES", "QX_STRINGSET", nullptr, 0},
    {"SENSORACTIVE", "QX_YESNO", "Stream sensor is active", 0},
    {"PASSTHROUGH", "QX_PASSTHROUGHVAL_POLYMERSTREAM", "Input to output connection", 0},
    {"FLASHBASIS", "QX_FLASHMODE", "Basis for solving flash", 0},
    {"F", "QX_FLOW_MOL_REV", "Total mole flow", 0},
    {"FM", "QX_FLOW_MASS", "Total mass flow", 0},
    {"FV", "QX_FLOW_VOL_REV", "Total volume flow", 0},
    {"FVLSTD", "QX_FLOW_VOL", "Total std. liq. vol. flow", 0},
    {"FR", "QX_FLOW_MOL", "Specified total molar flow", 0},
    {"FMR", "QX_FLOW_MASS", "Specified total mass flow", 0},
    {"FVR", "QX_FLOW_VOL", "Specified total volume flow", 0},
    {"FVLSTDR", "QX_FLOW_VOL", "Specified total std. liq. vol. flow", 0},
    {"ZR", "QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE>", "Specified mole fraction", 0},
    {"ZMR", "QX_ARRAY_S<QX_MASSFRACTION_WIDE, QX_MASSFRACTION_WIDE>", "Specified mass fraction", 0},
    {"ZVLSTDR", "QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>", "Specified std. liq. vol. fraction", 0},
    {"FCR", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Specified component mole flow", 0},
    {"FMCR", "QX_ARRAY_S<QX_FLOW_MASS, QX_FLOW_MASS>", "Specified component mass flow", 0},
    {"FVLSTDCR", "QX_ARRAY_S<QX_FLOW_VOL, QX_FLOW_VOL>", "Specified component std. liq. vol. flow", 0},
    {"Z", "QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE>", nullptr, 0},
    {"ZM", "QX_ARRAY_S<QX_MASSFRACTION_WIDE, QX_MASSFRACTION_WIDE>", nullptr, 0},
    {"ZVLSTD", "QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE>", nullptr, 0},
    {"FC", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", nullptr, 0},
    {"FMC", "QX_ARRAY_S<QX_FLOW_MASS, QX_FLOW_MASS>", nullptr, 0},
    {"FVLSTDC", "QX_ARRAY_S<QX_FLOW_VOL, QX_FLOW_VOL>", nullptr, 0},
    {"ZN", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Mole fraction", 0},
    {"ZMN", "QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION>", "Mass fraction", 0},
    {"ZVLSTDN", "QX_ARRAY_S<QX_FRACTION, QX_FRACTION>", "std. liq. vol. fraction", 0},
    {"FCN", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Component mole flow", 0},
    {"FMCN", "QX_ARRAY_S<QX_FLOW_MASS, QX_FLOW_MASS>", "Component mass flow", 0},
    {"FVLSTDCN", "QX_ARRAY_S<QX_FLOW_VOL, QX_FLOW_VOL>", "Component std. liq. vol. flow", 0},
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
    {"QX_PVAP_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PVAP", "QX_ARRAY_I<QX_PROPS_VAPOR, QX_PROPS_VAPOR>", nullptr, 0},
    {"QX_PLIQ_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PLIQ", "QX_ARRAY_I<QX_PROPS_LIQUID, QX_PROPS_LIQUID>", nullptr, 0},
    {"QX_PLIQW_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PLIQW", "QX_ARRAY_I<QX_PROPS_LWE, QX_PROPS_LWE>", nullptr, 0},
    {"QX_PFLASH2_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH2", "QX_ARRAY_I<QX_PROPS_FLASH2, QX_PROPS_FLASH2>", nullptr, 0},
    {"QX_PFLASH2W_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH2W", "QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W>", nullptr, 0},
    {"QX_PFLASH3_SET1", "QX_INTEGERSET", nullptr, 0},
    {"PFLASH3", "QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3>", nullptr, 0},
    {"ASSAYS", "QX_ARRAY_S<QX_ASSAY, QX_ASSAY>", nullptr, 0},
    {"BLENDS", "QX_ARRAY_S<QX_BLEND, QX_BLEND>", nullptr, 0},
    {"QX_SSENSOR_SET1", "QX_INTEGERSET", nullptr, 0},
    {"SSENSOR", "QX_ARRAY_I<QX_STRMSENSOR, QX_STRMSENSOR>", nullptr, 0},
    {"EPS", "QX_REALPARAMETER", nullptr, 0},
    {"POLYMER_IN_STREAM", "QX_YESNO", "Yes if stream contains any polymer", 0},
    {"CATALYST_IN_STREAM", "QX_YESNO", "Yes if stream contains any ZN catalyst", 0},
    {"DERIVEDATTRIBUTES", "QX_YESNO", "Calculate derived polymer attributes?", 0},
    {"POLYMER", "QX_STRINGSET", nullptr, 0},
    {"CATALYST", "QX_STRINGSET", nullptr, 0},
    {"SEGMENTS", "QX_STRINGSET", nullptr, 0},
    {"ASEG", "QX_STRINGPARAMETER", nullptr, 0},
    {"NSITES", "QX_INTEGERPARAMETER", nullptr, 0},
    {"SITES", "QX_INTEGERSET", nullptr, 0},
    {"POLYATTSEL", "QX_STRINGSET", nullptr, 0},
    {"CATATTSEL", "QX_STRINGSET", nullptr, 0},
    {"ATTS", "QX_STRINGSET", nullptr, 0},
    {"SEGATTS", "QX_STRINGSET", nullptr, 0},
    {"SITEATTS", "QX_STRINGSET", nullptr, 0},
    {"SITESEGATTS", "QX_STRINGSET", nullptr, 0},
    {"CATATTS", "QX_STRINGSET", nullptr, 0},
    {"CATSITEATTS", "QX_STRINGSET", nullptr, 0},
    {"ALLATTS", "QX_STRINGSET", nullptr, 0},
    {"POLSCALES", "QX_ARRAY_S<QX_REALPARAMETER, QX_REALPARAMETER>", nullptr, 0},
    {"POLSCALAR", "QX_ARRAY_S<QX_POLATTRIBUTES, QX_POLATTRIBUTES>", "Scalar atts feed", 0},
    {"POLSEG", "QX_ARRAY_SS<QX_POLATTRIBUTES, QX_POLATTRIBUTES>", "Seg atts feed", 0},
    {"POLSITE", "QX_ARRAY_IS<QX_POLATTRIBUTES, QX_POLATTRIBUTES>", "Scalar atts feed", 0},
    {"POLSITESEG", "QX_ARRAY_SIS<QX_POLATTRIBUTES, QX_POLATTRIBUTES>", "Seg atts feed", 0},
    {"CATSCALAR", "QX_ARRAY_S<QX_POLATTRIBUTES, QX_POLATTRIBUTES>", "Scalar atts feed", 0},
    {"CATSITE", "QX_ARRAY_IS<QX_POLATTRIBUTES, QX_POLATTRIBUTES>", "Scalar atts feed", 0},
    {"RATE_POL", "QX_FLOW_MASS", "Polymer mass flow", 0},
    {"RATE_CAT", "QX_FLOW_MASS", "Catalyst mass flow", 0},
    {"ZMOM", "QX_FLOW_MOL", "Composite zeroth moment", 0},
    {"FMOM", "QX_FLOW_MOL", "Composite first moment", 0},
    {"SFLOW", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Composite segment flow", 0},
    {"SMOM", "QX_FLOW_MOL", "Composite second moment", 0},
    {"LSMOM", "QX_FLOW_MOL", "Composite live second moment", 0},
    {"TMOM", "QX_FLOW_MOL", "Composite third moment", 0},
    {"ZMOMC", "QX_ZMOM_MASS", nullptr, 0},
    {"SFLOWC", "QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS>", nullptr, 0},
    {"SMOMC", "QX_SMOM_MASS", nullptr, 0},
    {"TMOMC", "QX_TMOM_MASS", nullptr, 0},
    {"LCB", "QX_FLOW_MOL", "Composite long chain branching", 0},
    {"SCB", "QX_FLOW_MOL", "Composite short chain branching", 0},
    {"FRAGFLOW", "QX_FLOW_MOL", "Undecomposed initiator fragments", 0},
    {"HTHFLOW", "QX_FLOW_MOL", "Head-to-head flow", 0},
    {"HTHFRAC", "QX_MOLEFRACTION", "Head-to-head fraction", 0},
    {"LSFLOW", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Composite live segments", 0},
    {"LEFLOW", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Composite live end segments", 0},
    {"CIS_FLOW", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Cis isomer flow", 0},
    {"CIS_FRAC", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Cis isomer fraction", 0},
    {"TRANSFLO", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Trans isomer", 0},
    {"TRANSFRA", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Trans isomer fraction", 0},
    {"TDBFLOW", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Terminal double bonds", 0},
    {"TDBFRAC", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Terminal double bonds fraction", 0},
    {"VINYLFLO", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Vinyl isomer", 0},
    {"VINYLFRA", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Vinyl isomer fraction", 0},
    {"XFLOW", "QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL>", "Cross link flow", 0},
    {"XDENSITY", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Cross link density", 0},
    {"MWSEG", "QX_MOLWEIGHT", "Average segment MW", 0},
    {"MWSEGS", "QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Segment molweights", 0},
    {"SFRAC", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Segment molefractions", 0},
    {"MWN", "QX_MOLWEIGHT", "Average distribution MW", 0},
    {"MWW", "QX_MOLWEIGHT", "Average distribution MW", 0},
    {"MWZ", "QX_MOLWEIGHT", "Average distribution MW", 0},
    {"DPN", "QX_POSITIVE", "Av degree of polymerization", 0},
    {"DPW", "QX_POSITIVE", "Av degree of polymerization", 0},
    {"DPZ", "QX_POSITIVE", "Av degree of polymerization", 0},
    {"PDI", "QX_POSITIVE", "Polydispersity Index", 0},
    {"LSFRAC", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Live Segment molefractions (1st)", 0},
    {"LEFRAC", "QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Live End Segment molefractions (0th)", 0},
    {"LMWSEG", "QX_MOLWEIGHT", "Average live segment MW", 0},
    {"FLCB", "QX_POSITIVE", "Long chain branching frequency", 0},
    {"FSCB", "QX_POSITIVE", "Short chain branching frequency", 0},
    {"LMWN", "QX_MOLWEIGHT", "Live average distribution MW", 0},
    {"LMWW", "QX_MOLWEIGHT", "Live average distribution MW", 0},
    {"LDPN", "QX_POSITIVE", "Live Av degree of polymerization", 0},
    {"LDPW", "QX_POSITIVE", "Live Av degree of polymerization", 0},
    {"LPDI", "QX_POSITIVE", "Live Polydispersity Index", 0},
    {"LZMOM", "QX_FLOW_MOL", "Live zeroth moment", 0},
    {"LFMOM", "QX_FLOW_MOL", "Live first moment", 0},
    {"LPFRAC", "QX_MOLEFRACTION", "Fraction of live polymer", 0},
    {"SZMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site zeroth moment", 0},
    {"SFMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site first moment", 0},
    {"SSFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site segment flow", 0},
    {"SSMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site second moment", 0},
    {"STMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site third moment", 0},
    {"SLCB", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site long chain branching", 0},
    {"SSCB", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site short chain branching", 0},
    {"SATFLOW", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site atactic segment flow", 0},
    {"SATFRAC", "QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site atactic segment fraction", 0},
    {"ATFLOW", "QX_FLOW_MOL", "Composite atactic segment flow", 0},
    {"ATFRAC", "QX_MOLEFRACTION", "Composite atactic segment fraction", 0},
    {"ASEFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site aggregate end segments", 0},
    {"ASSFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site aggregate segments", 0},
    {"ASSMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site second moment of aggregate polymer", 0},
    {"ASTMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site third moment of aggregate polymer", 0},
    {"ASSFRAC", "QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site aggregate Segment molefractions (1st)", 0},
    {"ASEFRAC", "QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site aggregate End Segment molefractions (0th)", 0},
    {"ASMWSEG", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Site aggregate average  segment MW", 0},
    {"ASMWN", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Site aggregate average distribution MW", 0},
    {"ASMWW", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Site aggregate average distribution MW", 0},
    {"ASDPN", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Site aggregate Av degree of polymerization", 0},
    {"ASDPW", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Site aggregate Av degree of polymerization", 0},
    {"ASPDI", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Site aggregate Polydispersity Index", 0},
    {"ASZMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site aggregate zeroth moment", 0},
    {"ASFMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site aggregate first moment", 0},
    {"ASPFRAC", "QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site aggregate fraction of polymer", 0},
    {"DSEFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site dissociated end segments", 0},
    {"DSSFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site dissociated segments", 0},
    {"DSSMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site second moment of dissociated polymer", 0},
    {"DSTMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site third moment of dissociated polymer", 0},
    {"DSSFRAC", "QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site dissociated Segment molefractions (1st)", 0},
    {"DSEFRAC", "QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site dissociated end Segment molefractions (0th)", 0},
    {"DSMWSEG", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Site dissociated average segment MW", 0},
    {"DSMWN", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Site dissociated average distribution MW", 0},
    {"DSMWW", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Site dissociated average distribution MW", 0},
    {"DSDPN", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Site dissociated Av degree of polymerization", 0},
    {"DSDPW", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Site dissociated Av degree of polymerization", 0},
    {"DSPDI", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Site dissociated Polydispersity Index", 0},
    {"DSZMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site dissociated zeroth moment", 0},
    {"DSFMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site dissociated first moment", 0},
    {"DSPFRAC", "QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Site dissociated fraction of polymer", 0},
    {"LSEFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site live end segments", 0},
    {"LSSFLOW", "QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL>", "Site live segments", 0},
    {"LSSMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site live second moment", 0},
    {"LSTMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Site live third moment", 0},
    {"LSSFRAC", "QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Live Segment molefractions (1st)", 0},
    {"LSEFRAC", "QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Live End Segment molefractions (0th)", 0},
    {"LSMWSEG", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Average live segment MW", 0},
    {"LSMWN", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Live average distribution MW", 0},
    {"LSMWW", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Live average distribution MW", 0},
    {"LSDPN", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Live Av degree of polymerization", 0},
    {"LSDPW", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Live Av degree of polymerization", 0},
    {"LSPDI", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Live Polydispersity Index", 0},
    {"LSZMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Live zeroth moment", 0},
    {"LSFMOM", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Live first moment", 0},
    {"LSPFRAC", "QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Fraction of live polymer", 0},
    {"SMWSEG", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Average segment MW", 0},
    {"SSFRAC", "QX_ARRAY_SI<QX_FRACTION, QX_FRACTION>", "Segment molefractions", 0},
    {"SMWN", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Average distribution MW", 0},
    {"SMWW", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Average distribution MW", 0},
    {"SMWZ", "QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT>", "Average distribution MW", 0},
    {"SDPN", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Av degree of polymerization", 0},
    {"SDPW", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Av degree of polymerization", 0},
    {"SDPZ", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Av degree of polymerization", 0},
    {"SPDI", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Polydispersity Index", 0},
    {"CPSFLOW", "QX_FLOW_MOL", "Catalyst potential sites", 0},
    {"CPSFRAC", "QX_CAT_FRACTION", "Catalyst potential site fraction", 0},
    {"CDSFLOW", "QX_FLOW_MOL", "Catalyst dead sites", 0},
    {"CDSFRAC", "QX_CAT_FRACTION", "Catalyst dead site fraction", 0},
    {"CVSFLOW", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Catalyst vacant sites", 0},
    {"CVSFRAC", "QX_ARRAY_I<QX_CAT_FRACTION, QX_CAT_FRACTION>", "Catalyst vacant site fraction", 0},
    {"CISFLOW", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Catalyst inhibited sites", 0},
    {"CISFRAC", "QX_ARRAY_I<QX_CAT_FRACTION, QX_CAT_FRACTION>", "Catalyst inhibited site fraction", 0},
    {"P0FLOW", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Initiator P0 flow", 0},
    {"PT0FLOW", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Initiator PT0 flow", 0},
    {"CIONFLOW", "QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL>", "Initiator counter-ion flow", 0},
    {"MAX_SITES", "QX_NOTYPE", "Moles of catalytic sites per unit mass of catalyst", 0},
    {"SPFRAC", "QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION>", "Fraction of polymer at this site", 0},
    {"SFLCB", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Long chain branching frequency", 0},
    {"SFSCB", "QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE>", "Short chain branching frequency", 0},
    {"RSET", "QX_INTEGERSET", nullptr, 0},
    {"QX_RARRAY_SET1", "QX_INTEGERSET", nullptr, 0},
    {"RARRAY", "QX_ARRAY_I<QX_INTEGERPARAMETER, QX_INTEGERPARAMETER>", nullptr, 0},
    {"N", "QX_ARRAY_I<QX_POS_LARGE, QX_POS_LARGE>", "DPN or MWN", 0},
};

// Six runs, three component lists by two option sets, are held against the same table: what is
// registered, and in which order, must not depend on the data that later sizes the arrays.
TEST(PolymerStream, MembersInRegistrationOrder) {
    for (const Names& components : {Names{}, Names{"STYRENE"}, kComponents}) {
        for (const Options& options : {Options{}, kPolymer}) {
            StreamRun run(Values{}, options, components);
            qxrec::Report report = run.Finish();
            stream_test::ExpectMembers(report, kMembers, std::to_string(components.size()) + " components");
        }
    }
}

// Every array follows its sets: one element per component, segment, site and selected attribute.
TEST(PolymerStream, ArraysFollowTheirSets) {
    // Counts names just the arrays of interest for a case; arrays that are not listed are not
    // checked.
    struct Case {
        Options options;
        Names components;
        std::vector<std::pair<const char*, size_t>> counts;
    };
    // Options are reached by position: entry 3 of kPolymer is SITES and entry 4 is POLY-ATT.
    // Reordering kPolymer would silently change another option here and in the later tests that
    // edit copies in the same way.
    Options oneSite = kPolymer;
    oneSite[3].second = {"1"};
    Options noSites = kPolymer;
    noSites[3].second = {};
    // The products follow from the kinds of the selected attributes. Of the twelve polymer
    // attributes two are scalar, four are per segment, three per site and three per site and
    // segment. With two segments and two sites this gives POLSEG 2 * 4 = 8, POLSITE 2 * 3 = 6 and
    // POLSITESEG 2 * 2 * 3 = 12, and POLSCALES counts 12 + 2 catalyst attributes = 14. Without
    // sites the arrays over sites are empty while SFLOW keeps its two segments.
    for (const Case& c : std::vector<Case>{
             {kPolymer,
              kComponents,
              {{"FCN", 3},
               {"FCR", 3},
               {"SFLOW", 2},
               {"SZMOM", 2},
               {"SSFLOW", 4},
               {"ASSFRAC", 4},
               {"POLSCALAR", 2},
               {"POLSEG", 2 * 4},
               {"POLSITE", 2 * 3},
               {"POLSITESEG", 2 * 2 * 3},
               {"CATSCALAR", 1},
               {"CATSITE", 2},
               {"POLSCALES", 14},
               {"PFLASH2", 1},
               {"RARRAY", 0},
               {"N", 0}}},
             {oneSite, {"STYRENE"}, {{"FCN", 1}, {"SZMOM", 1}, {"SSFLOW", 2}, {"POLSITESEG", 2 * 3}}},
             {noSites, {}, {{"FCN", 0}, {"FCR", 0}, {"SFLOW", 2}, {"SZMOM", 0}, {"SSFLOW", 0}, {"CATSITE", 0}}},
             {{}, kComponents, {{"SFLOW", 0}, {"SZMOM", 0}, {"POLSCALES", 0}, {"POLSEG", 0}, {"SSENSOR", 0}}},
         }) {
        StreamRun run(Values{}, c.options, c.components);
        for (auto& [name, count] : c.counts) {
            QX_Matrix* array = nullptr;
            // The array is found by its registered name. A name that is missing, or that belongs
            // to a member which is no QX_Matrix, leaves the pointer null and ends the test before
            // the count is read.
            for (QX_Containable* member : run.stream().Members())
                if (std::string(member->Name()) == name) array = dynamic_cast<QX_Matrix*>(member);
            ASSERT_NE(array, nullptr) << name;
            EXPECT_EQ(array->ElementCount(), count) << name << " with " << c.components.size() << " components";
        }
        run.Finish();
    }
}

// The ports are marked before the next member registers, and the sensor array gets its map of
// references right after its own registration.
TEST(PolymerStream, RegistrationIdentityAndCopy) {
    // The recorder has to exist before the stream, since the stream registers its members while it
    // is constructed.
    qxrec::Recorder recorder;
    QX_POLYMERSTREAM s(true);
    std::vector<qxrec::Record> own;
    // Keeps the stream's own events and those of the two ports and the sensor array, still in
    // order. Events of other nested objects are dropped, so that "next" below means the next event
    // that concerns these members.
    for (auto& r : recorder.Records())
        if (r.owner == &s || r.object == &s.IN_F || r.object == &s.OUT_P || r.object == &s.SSENSOR) own.push_back(r);
    // Gives the event straight after the registration of the named member. The bound i + 1 keeps
    // the look-ahead inside the list, so a registration with no successor counts as not found: a
    // failure is added and an empty record returned, which then fails the caller's comparison too.
    auto after = [&](const char* name) {
        for (size_t i = 0; i + 1 < own.size(); ++i)
            if (own[i].kind == zkt::EventKind::Register && own[i].name == name) return own[i + 1];
        ADD_FAILURE() << "no registration of " << name;
        return qxrec::Record{};
    };
    // Marking a port must follow its own registration and come before the next one; a mark sent
    // later would put another Register event in this place.
    for (const char* port : {"IN_F", "OUT_P"}) {
        const qxrec::Record next = after(port);
        EXPECT_EQ(next.kind, zkt::EventKind::HostPortType) << port;
        EXPECT_EQ(next.n0, 1) << port;
    }
    // Counted over the whole recording, not just the filtered list, so a port mark sent for some
    // other object would show as a third.
    size_t portTypes = 0;
    for (auto& r : recorder.Records()) portTypes += r.kind == zkt::EventKind::HostPortType ? 1 : 0;
    EXPECT_EQ(portTypes, 2u);
    const qxrec::Record map = after("SSENSOR");
    EXPECT_EQ(map.kind, zkt::EventKind::ExternalsMap);
    // The length is given because the text holds zero characters; without it the string would end
    // after TSTREAM. The names and their terminators take 8 + 2 + 2 + 3 = 15 characters, and the
    // sixteenth is the literal's own closing zero, so the list ends in two zeros.
    EXPECT_EQ(map.text, std::string("TSTREAM\0T\0Z\0ZN\0", 16));
    const auto registered = recorder.Select(&s, {zkt::EventKind::Register});
    // 313 is the number of rows in kMembers, and the 47 registrations with n2 equal to 1 are as
    // many as its QX_Global rows. The counts fail separately, which tells a lost member from one
    // registered with the wrong scope.
    EXPECT_EQ(registered.size(), 313u);
    size_t globals = 0;
    for (auto& r : registered) globals += r.n2 == 1 ? 1 : 0;
    EXPECT_EQ(globals, 47u);

    // A stream built with false must stay silent: neither members nor the sensor's map of
    // references are announced. The recording is cleared first so that events of the first stream
    // cannot be taken for its own.
    recorder.Clear();
    QX_POLYMERSTREAM bare(false);
    EXPECT_TRUE(recorder.Select(&bare, {zkt::EventKind::Register}).empty());
    EXPECT_TRUE(recorder.Select(&bare.SSENSOR, {zkt::EventKind::ExternalsMap}).empty());

    // The identifier is compared without regard to case, as the lower-case spelling matches the
    // mixed-case default description. The base's identifier is accepted as well, while that of
    // another stream model is not.
    EXPECT_TRUE(s.ContainerDerivesFrom("model polymerstream\tv8.0"));
    EXPECT_TRUE(s.ContainerDerivesFrom(QX_GENERICSTREAM::QX_ContainerId()));
    EXPECT_FALSE(s.ContainerDerivesFrom("Model MATERIALSTREAM\tV8.0"));
    EXPECT_STREQ(s.QX_DefaultDESCRIPTION(), "Model POLYMERSTREAM\tV8.0");
    // Three different values, so that a copy which mixes up the counters would show. Assignment
    // has to carry them even into a stream that registered nothing.
    s.groupBase = 7;
    s.eqnCount = 3;
    s.nzCount = 11;
    bare = s;
    EXPECT_EQ(bare.groupBase, 7);
    EXPECT_EQ(bare.eqnCount, 3);
    EXPECT_EQ(bare.nzCount, 11);
}

// The globals once, the head with pass 0, the body, the head with pass 1; the base's result.
TEST(PolymerStream, GlobalDefaultsThenTwoHeadsAroundTheBody) {
    // This test drives the stream directly instead of through StreamRun, because it needs the raw
    // events of one single call: the stream is bound and sized first, then the recording is
    // cleared.
    qxrec::Recorder recorder;
    QX_POLYMERSTREAM s(true);
    zkt::Flowsheet flowsheet;
    flowsheet.Bind(&s);
    s.SetDims();
    recorder.Clear();
    // The result must be what the base gives for a first argument one lower, 4 instead of 5, with
    // the second unchanged. Evaluating the expected side calls the base once more, and its events
    // land in the same recording.
    EXPECT_EQ(s.ExecuteAssignments(5, 2), s.QX_GENERICSTREAM::ExecuteAssignments(4, 2));
    std::vector<int32_t> ordinals;
    std::vector<int32_t> passes;
    for (auto& r : recorder.Records()) {
        // Just value assignments and index sets are looked at. Events with ordinal 0 come from the
        // base and are skipped; what remains must carry the arguments 5 and 2 of this call
        // unchanged.
        if (r.kind != zkt::EventKind::Assign && r.kind != zkt::EventKind::IndexSet) continue;
        if (r.ordinal == 0) continue;  // the base's call
        EXPECT_EQ(r.a, 5u);
        EXPECT_EQ(r.b, 2u);
        // Repeats in a row are merged, so a statement that sends one value per element counts
        // once, while the second head still shows as a new run of 49 to 56.
        if (ordinals.empty() || ordinals.back() != r.ordinal) ordinals.push_back(r.ordinal);
        if (r.kind == zkt::EventKind::IndexSet) passes.push_back(r.n0);
    }
    // At least 48 global statements and two heads of eight are needed before the list is indexed
    // at 56 and from its end; a shorter list ends the test here.
    ASSERT_GE(ordinals.size(), 48u + 8 + 8);
    EXPECT_EQ(std::vector<int32_t>(ordinals.begin(), ordinals.begin() + 56), Range(1, 56));
    // The body starts at 57 directly after the first head, and the eight last ordinals are the
    // head again. If the second head were missing, or followed by further statements, the
    // comparison of the tail would fail.
    EXPECT_EQ(ordinals[56], 57);
    EXPECT_EQ(std::vector<int32_t>(ordinals.end() - 8, ordinals.end()), Range(49, 56));
    // Eight index sets with pass 0, then the same eight with pass 1. The number tells the two
    // heads apart, since their ordinals are equal.
    EXPECT_EQ(passes, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));

    // Returns the kind and text of the first event with the given ordinal, so of several
    // assignments by one statement the first is compared. An ordinal that was never sent gives
    // "none", which fails with a readable text.
    auto value = [&](int32_t ordinal) {
        for (auto& r : recorder.Records())
            if (r.ordinal == ordinal) return std::string(ValueKindName(r.valueKind)) + " " + r.valueText;
        return std::string("none");
    };
    // The 47 globals take 48 statements because 23 sends a specification right after the value of
    // 22. The integers 100 and 100000 come back in the test of the sample points, as their number
    // and their last value.
    EXPECT_EQ(value(1), "real 1e-09");
    EXPECT_EQ(value(6), "set {\"CDSFLOW\", \"CPSFLOW\"}");
    EXPECT_EQ(value(14), "text Off");
    EXPECT_EQ(value(22), "real 1");
    EXPECT_EQ(value(23), "spec 1");
    EXPECT_EQ(value(24), "logical false");
    EXPECT_EQ(value(31), "integer 100");
    EXPECT_EQ(value(37), "set {\"CIS-FLOW\", \"LEFLOW\", \"LSFLOW\", \"SFLOW\", \"TDBFLOW\", \"TRANSFLO\", \"XFLOW\"}");
    EXPECT_EQ(value(45), "real 13.2");
    EXPECT_EQ(value(46), "integer 100000");
    EXPECT_EQ(value(48), "real 0.001");
}

// Which sets hold 1 after either head, by phases, the inlet, the sensor and the distribution.
TEST(PolymerStream, HeadsFollowPhasesInletSensorAndDistribution) {
    // Sets lists the index sets expected to be switched on, by name; a set that is on without
    // being listed fails the comparison as well.
    struct Case {
        Values values;
        Names sets;
    };
    // The settings act together. Without a connected inlet the phases choose one sub-model, and
    // their spelling may differ in case; Solid-Only chooses none. A connected inlet switches the
    // sub-model off but leaves the sensor on. The distribution set needs polymer in the stream
    // too: with DISTRIBUTION alone the result is the same as the default.
    for (const Case& c : std::vector<Case>{
             {{}, {"QX_PFLASH2_SET1"}},
             {{{"VALIDPHASES", "vapor-only"}}, {"QX_PVAP_SET1"}},
             {{{"VALIDPHASES", "Liquid-Only"}}, {"QX_PLIQ_SET1"}},
             {{{"VALIDPHASES", "Liquid-FreeWater"}}, {"QX_PLIQW_SET1"}},
             {{{"VALIDPHASES", "Vapor-Liquid-FreeWater"}}, {"QX_PFLASH2W_SET1"}},
             {{{"VALIDPHASES", "Vapor-Liquid-Liquid"}, {"SENSORACTIVE", "Yes"}},
              {"QX_PFLASH3_SET1", "QX_SSENSOR_SET1"}},
             {{{"VALIDPHASES", "Solid-Only"}}, {}},
             {{{"IN_F.FLAG", "true"}, {"SENSORACTIVE", "Yes"}}, {"QX_SSENSOR_SET1"}},
             {{{"DISTRIBUTION", "On"}, {"NPTSMWD", "1"}}, {"QX_PFLASH2_SET1"}},
             {{{"DISTRIBUTION", "On"}, {"NPTSMWD", "1"}, {"POLYMER_IN_STREAM", "Yes"}},
              {"QX_PFLASH2_SET1", "QX_RARRAY_SET1"}},
         }) {
        StreamRun run(c.values);
        std::string label;
        for (auto& [k, v] : c.values) label += k + "=" + v + " ";
        qxrec::Report report = run.Finish();
        // Both passes must end with the same sets. A difference between them would mean that the
        // body changed a setting on which the head depends.
        EXPECT_EQ(SetsOn(report, 1), c.sets) << label;
        EXPECT_EQ(SetsOn(report, 0), c.sets) << label;
    }
}

// A new stream with every default: a feed of the two-phase flash, its total mole flow and
// component mole flows fixed with its temperature and pressure.
TEST(PolymerStream, DefaultsOfANewFeed) {
    StreamRun run(Values{});
    qxrec::Report report = run.Finish();
    // SOLVENT.VALID lists the run's components in their given order, so the valid answers follow
    // the component list and not a fixed table.
    EXPECT_EQ(Statements(report, 57, 63),
              (Names{"57 VALIDPHASES := Vapor-Liquid", "58 FLOWBASIS := Mole", "59 COMPBASIS := Mole-Flow",
                     "60 TOTFLOWSPEC := true", "61 PDRIVEN := false",
                     "62 SOLVENT.VALID := {\"STYRENE\", \"PS\", \"TICL4\"}", "63 ASSAYBLEND := false"}));
    // The gaps in the list are as binding as its entries: 77 and 79 to 83, for example, must not
    // be sent for a plain new feed. Statements sent once per component are merged to one entry.
    EXPECT_EQ(Ordinals(report, 64, 101), Join(Range(64, 76), {78, 84, 85, 92, 93, 94, 95, 96, 97, 98, 100, 101}));
    // With three components the equal starting share is 1/3, and the text keeps all sixteen
    // digits, so a value rounded on its way to the host would fail.
    EXPECT_EQ(Statements(report, 75, 75).front(), "75 IN_F.Z(\"STYRENE\") := 0.3333333333333333");
    // The list is complete for 102 to 129. One total, T, P and the three component flows get the
    // specification 4; the other flow and composition forms stay without a statement, so the feed
    // is fixed in one form and not in two at once.
    EXPECT_EQ(Statements(report, 102, 129),
              (Names{"103 PFLASH2(1).FLASHBASIS := Equation", "110 FR.SPEC := 4", "114 T.SPEC := 4", "115 P.SPEC := 4",
                     "119 FCR(\"STYRENE\").SPEC := 4", "119 FCR(\"PS\").SPEC := 4", "119 FCR(\"TICL4\").SPEC := 4"}));
    // All three switches start at No, which is why the whole block for polymer and catalyst below
    // stays silent.
    EXPECT_EQ(Statements(report, 130, 133), (Names{"130 EPS := 1e-10", "131 POLYMER_IN_STREAM := No",
                                                   "132 CATALYST_IN_STREAM := No", "133 DERIVEDATTRIBUTES := No"}));
    // Without polymer or catalyst no port receives a set and nothing is fixed.
    EXPECT_TRUE(Statements(report, 233, 326).empty());
}

// The specified total flow of the flow basis and the feed composition of the composition basis,
// by the inlet's connection, the pass-through mode and the pressure-driven switch.
TEST(PolymerStream, SpecificationsPerBasisAndConnection) {
    // The expected texts include the value of the specification, since the same variable can
    // receive 4 from one statement and 1 from another: FR gets 4 from 110 in a default feed and 1
    // from 106 behind a connected inlet.
    struct Case {
        Values values;
        Names statements;  // 106 to 128
    };
    // The first five cases set VFR.SPEC or VFMR.SPEC to 4, and 114 and 115 for T and P are then
    // absent: a vapor fraction given by the user takes their place. With TOTFLOWSPEC false the
    // total gets 1 while the component flows keep 4. The spellings Moles and Flow are no known
    // basis and send nothing. PDRIVEN gives P a 4 behind a connected inlet, but a connected outlet
    // turns it back to 1. A cut stream moves the pressure statement to IN_F.P, again with 4 when
    // pressure driven and 1 when not.
    for (const Case& c : std::vector<Case>{
             {{{"TOTFLOWSPEC", "false"}, {"FLOWBASIS", "mass"}, {"COMPBASIS", "Mass-Flow"}, {"VFMR.SPEC", "4"}},
              {"107 FMR.SPEC := 1", "120 FMCR(\"STYRENE\").SPEC := 4", "120 FMCR(\"PS\").SPEC := 4",
               "120 FMCR(\"TICL4\").SPEC := 4"}},
             {{{"FLOWBASIS", "Mass"}, {"COMPBASIS", "Mass-Frac"}, {"VFMR.SPEC", "4"}},
              {"111 FMR.SPEC := 4", "117 ZMR(\"STYRENE\").SPEC := 4", "117 ZMR(\"PS\").SPEC := 4",
               "117 ZMR(\"TICL4\").SPEC := 4"}},
             {{{"FLOWBASIS", "StdVol"}, {"COMPBASIS", "StdVol-Flow"}, {"VFR.SPEC", "4"}},
              {"113 FVLSTDR.SPEC := 4", "121 FVLSTDCR(\"STYRENE\").SPEC := 4", "121 FVLSTDCR(\"PS\").SPEC := 4",
               "121 FVLSTDCR(\"TICL4\").SPEC := 4", "124 VLSTDC(\"STYRENE\").SPEC := 4", "124 VLSTDC(\"PS\").SPEC := 4",
               "124 VLSTDC(\"TICL4\").SPEC := 4"}},
             {{{"FLOWBASIS", "Volume"}, {"COMPBASIS", "Mole-Conc"}, {"VFR.SPEC", "4"}},
              {"112 FVR.SPEC := 4", "122 C(\"STYRENE\").SPEC := 4", "122 C(\"PS\").SPEC := 4",
               "122 C(\"TICL4\").SPEC := 4"}},
             {{{"FLOWBASIS", "Moles"}, {"COMPBASIS", "Flow"}, {"VFR.SPEC", "4"}}, {}},
             {{{"IN_F.FLAG", "true"}}, {"106 FR.SPEC := 1", "126 P.SPEC := 1"}},
             {{{"IN_F.FLAG", "true"}, {"PDRIVEN", "true"}}, {"106 FR.SPEC := 1", "125 P.SPEC := 4"}},
             {{{"IN_F.FLAG", "true"}, {"PDRIVEN", "true"}, {"OUT_P.FLAG", "true"}},
              {"106 FR.SPEC := 1", "126 P.SPEC := 1"}},
             // A cut stream takes its feed as given, over a feed index that a connected inlet leaves empty.
             {{{"IN_F.FLAG", "true"}, {"PASSTHROUGH", "cut"}},
              {"106 FR.SPEC := 1", "114 T.SPEC := 4", "115 P.SPEC := 4", "128 IN_F.P.SPEC := 1"}},
             {{{"IN_F.FLAG", "true"}, {"PASSTHROUGH", "Cut"}, {"PDRIVEN", "true"}},
              {"106 FR.SPEC := 1", "114 T.SPEC := 4", "115 P.SPEC := 4", "127 IN_F.P.SPEC := 4"}},
         }) {
        StreamRun run(c.values);
        std::string label;
        for (auto& [k, v] : c.values) label += k + "=" + v + " ";
        EXPECT_EQ(Statements(run.Finish(), 106, 128), c.statements) << label;
    }
}

// Equal starting fractions divide by the number of components: without components there is no
// such fraction, even where the feed index holds the names of the feed components.
TEST(PolymerStream, NoEqualFractionsWithoutComponents) {
    // The feed index is filled through ASSAYBLEND and FEEDCOMPS while the component list stays
    // empty, so the loop over the index has two names but the divisor is 0. A guard that looked at
    // the index alone would divide by zero.
    StreamRun run(Values{{"ASSAYBLEND", "true"}, {"FEEDCOMPS", "CRUDE,NAPHTHA"}}, {}, {});
    qxrec::Report report = run.Finish();
    // Statement 77 takes the index from FEEDCOMPS in its given order, and 78 must stay out; the
    // two are alternatives, as the default feed sends 78 and not 77.
    EXPECT_EQ(Statements(report, 77, 78), (Names{"77 FEEDINDEX := {\"CRUDE\", \"NAPHTHA\"}"}));
    EXPECT_EQ(Statements(report, 62, 62), (Names{"62 SOLVENT.VALID := {}"}));
    EXPECT_TRUE(Statements(report, 75, 76).empty());
    EXPECT_TRUE(Statements(report, 94, 99).empty());
    // A floating-point 1/0 prints as "inf", so the search covers statements outside the ranges
    // checked above, too.
    for (auto& a : report.assignments) EXPECT_EQ(a.value.find("inf"), std::string::npos) << a.ordinal;
}

// The attribute sets are the selected attributes of each kind; ALLATTS holds every selected one,
// also those of no kind.
TEST(PolymerStream, AttributeSetsFromTheComponentListOptions) {
    struct Case {
        Names polyAtt;
        Names cataAtt;
        Names sets;  // 142 to 148
    };
    // The second case has an attribute of each kind plus CIS_FLOW, whose underscore makes it
    // differ from the known CIS-FLOW: it joins no kind but still appears in ALLATTS. In the third
    // case each name stands in the wrong option, and neither falls into a set of its kind. ALLATTS
    // holds the polymer selection first, then the catalyst selection, in the given order.
    for (const Case& c : std::vector<Case>{
             {{},
              {},
              {"142 ATTS := {}", "143 SEGATTS := {}", "144 SITEATTS := {}", "145 SITESEGATTS := {}",
               "146 CATATTS := {}", "147 CATSITEATTS := {}", "148 ALLATTS := {}"}},
             {{"ZMOM", "CIS-FLOW", "SSMOM", "LSSFLOW", "CIS_FLOW"},
              {"CPSFLOW", "P0FLOW"},
              {"142 ATTS := {\"ZMOM\"}", "143 SEGATTS := {\"CIS-FLOW\"}", "144 SITEATTS := {\"SSMOM\"}",
               "145 SITESEGATTS := {\"LSSFLOW\"}", "146 CATATTS := {\"CPSFLOW\"}", "147 CATSITEATTS := {\"P0FLOW\"}",
               "148 ALLATTS := {\"ZMOM\", \"CIS-FLOW\", \"SSMOM\", \"LSSFLOW\", \"CIS_FLOW\", \"CPSFLOW\", "
               "\"P0FLOW\"}"}},
             {{"CPSFLOW"},
              {"ZMOM"},
              {"142 ATTS := {}", "143 SEGATTS := {}", "144 SITEATTS := {}", "145 SITESEGATTS := {}",
               "146 CATATTS := {}", "147 CATSITEATTS := {}", "148 ALLATTS := {\"CPSFLOW\", \"ZMOM\"}"}},
         }) {
        StreamRun run(Values{}, {{"POLY-ATT", c.polyAtt}, {"CATA-ATT", c.cataAtt}});
        // The number of selected polymer attributes, 0, 5 or 1, tells the cases apart in a failure
        // message.
        EXPECT_EQ(Statements(run.Finish(), 142, 148), c.sets) << c.polyAtt.size();
    }
}

// The polymer's components, segments and sites come from the component list; each segment passes
// through ASEG, and only the selected attributes' scales are sent.
TEST(PolymerStream, PolymerSetsAndScales) {
    StreamRun run(Values{}, kPolymer);
    qxrec::Report report = run.Finish();
    // ASEG appears once per segment, so it is overwritten and ends with BD-SEG, the last one. The
    // option text "2" becomes the number NSITES, from which SITES is built as 1 to 2. The two
    // selections keep the order of the options.
    EXPECT_EQ(
        Statements(report, 134, 141),
        (Names{"134 POLYMER := {\"PS\"}", "135 CATALYST := {\"TICL4\"}", "136 SEGMENTS := {\"STY-SEG\", \"BD-SEG\"}",
               "137 ASEG := STY-SEG", "137 ASEG := BD-SEG", "138 NSITES := 2", "139 SITES := {1, 2}",
               "140 POLYATTSEL := {\"ZMOM\", \"SFLOW\", \"SMOM\", \"LSFLOW\", \"LEFLOW\", \"CIS-FLOW\", "
               "\"SSFLOW\", \"SZMOM\", \"LSSFLOW\", \"LSEFLOW\", \"SSMOM\", \"LSSMOM\"}",
               "141 CATATTSEL := {\"CPSFLOW\", \"CVSFLOW\"}"}));
    // Scales go out in the order of the statements, not of the selection: SZMOM is selected after
    // SSFLOW but sent before it. The missing numbers, such as 152 to 156, are attributes that were
    // not selected, and sending them would address elements that POLSCALES does not have.
    EXPECT_EQ(Statements(report, 149, 189),
              (Names{"149 POLSCALES(\"ZMOM\") := 0.001", "150 POLSCALES(\"SFLOW\") := 0.001",
                     "151 POLSCALES(\"SMOM\") := 1", "157 POLSCALES(\"LSFLOW\") := 1e-06",
                     "158 POLSCALES(\"LEFLOW\") := 1e-06", "159 POLSCALES(\"CIS-FLOW\") := 0.001",
                     "164 POLSCALES(\"SZMOM\") := 0.001", "165 POLSCALES(\"SSFLOW\") := 0.001",
                     "166 POLSCALES(\"SSMOM\") := 1", "170 POLSCALES(\"LSSFLOW\") := 1e-06",
                     "171 POLSCALES(\"LSEFLOW\") := 1e-06", "172 POLSCALES(\"LSSMOM\") := 0.001",
                     "174 POLSCALES(\"CPSFLOW\") := 1e-06", "176 POLSCALES(\"CVSFLOW\") := 1e-06"}));

    // An empty SITES option counts as zero sites and not as an error.
    StreamRun empty(Values{}, {{"SITES", {}}});
    qxrec::Report none = empty.Finish();
    EXPECT_EQ(Statements(none, 136, 139), (Names{"136 SEGMENTS := {}", "138 NSITES := 0", "139 SITES := {}"}));
    // Without selected attributes no scale is sent. Statement 229 shares 1 out among the sites, so
    // with none of them it must be left out instead of dividing by zero.
    EXPECT_TRUE(Statements(none, 149, 189).empty());
    EXPECT_TRUE(Statements(none, 229, 229).empty());
}

// Starting values go to every element over the segments and sites.
TEST(PolymerStream, AttributeStartsAndSiteShares) {
    StreamRun run(Values{}, kPolymer);
    qxrec::Report report = run.Finish();
    // The segment is the outer loop and the site the inner one, so both sites of STY-SEG come
    // before BD-SEG. The value is a plain 1 in each element and is not shared between the
    // segments.
    EXPECT_EQ(Statements(report, 201, 201),
              (Names{"201 ASSFRAC(\"STY-SEG\",1) := 1", "201 ASSFRAC(\"STY-SEG\",2) := 1",
                     "201 ASSFRAC(\"BD-SEG\",1) := 1", "201 ASSFRAC(\"BD-SEG\",2) := 1"}));
    // SPFRAC starts at 1/NSITES, here 1/2 = 0.5, so the shares of the sites add up to 1. MAX_SITES
    // receives its specification before its value.
    EXPECT_EQ(Statements(report, 226, 229),
              (Names{"226 CIONFLOW(1) := 0", "226 CIONFLOW(2) := 0", "227 MAX_SITES.SPEC := 4", "228 MAX_SITES := 1",
                     "229 SPFRAC(1) := 0.5", "229 SPFRAC(2) := 0.5"}));
    EXPECT_EQ(Statements(report, 191, 191), (Names{"191 MWN.LOWER := 0"}));
}

// The sample points grow geometrically to the upper limit; their values form RSET. A limit that
// is not positive gives defined points.
TEST(PolymerStream, DistributionSamplePoints) {
    // Both settings are needed for points to be made at all; the last run of this test drops
    // DISTRIBUTION and gets none.
    const Values on = {{"DISTRIBUTION", "On"}, {"POLYMER_IN_STREAM", "Yes"}};
    {
        StreamRun run(on);
        // N follows RSET, the set of distinct values, and not RARRAY: of 100 points, 11 repeat an
        // earlier one. The count is read from the live stream before Finish.
        EXPECT_EQ(run.stream().N.ElementCount(), 89u);  // one value per distinct sample point
        qxrec::Report report = run.Finish();
        const Names points = Statements(report, 231, 231);
        ASSERT_EQ(points.size(), 100u);
        // The points agree with 100000^(i/100) cut down to a whole number. Point 6 is 10^0.3 =
        // 1.995 and gives 1, where rounding would give 2; point 7 is 2.24 and point 9 is 2.82,
        // both 2; point 20 is 10^1 = 10; point 100 is the limit itself.
        EXPECT_EQ(points[0], "231 RARRAY(1) := 1");
        EXPECT_EQ(points[5], "231 RARRAY(6) := 1");
        EXPECT_EQ(points[6], "231 RARRAY(7) := 2");
        EXPECT_EQ(points[8], "231 RARRAY(9) := 2");
        EXPECT_EQ(points[19], "231 RARRAY(20) := 10");
        EXPECT_EQ(points[99], "231 RARRAY(100) := 100000");
        const Names rsets = Statements(report, 230, 232);
        // One statement empties RSET, a hundred set the points and one sends the collected set: 1
        // + 100 + 1 = 102. The emptying comes first, so that no points of an earlier run stay in
        // the set.
        ASSERT_EQ(rsets.size(), 102u);
        EXPECT_EQ(rsets.front(), "230 RSET := {}");
        EXPECT_EQ(rsets.back().substr(0, 17), "232 RSET := {1, 2");
        // A set of 89 numbers has 88 commas between them. The first twenty points give 9 different
        // values and the next 80 are all distinct.
        EXPECT_EQ(std::count(rsets.back().begin(), rsets.back().end(), ','), 88);  // 89 distinct points
    }
    // Zero has no geometric growth, and a negative limit raised to a fraction has no real value,
    // so all three points are 0. Being equal they merge, and RSET holds the single value 0.
    for (const char* upper : {"0", "-5"}) {
        Values values = on;
        values.push_back({"UPPER", upper});
        values.push_back({"NPTSMWD", "3"});
        StreamRun run(values);
        EXPECT_EQ(Statements(run.Finish(), 231, 232),
                  (Names{"231 RARRAY(1) := 0", "231 RARRAY(2) := 0", "231 RARRAY(3) := 0", "232 RSET := {0}"}))
            << upper;
    }
    // With polymer but without the distribution, RSET is still sent twice, both times empty, and
    // no point is. The set is thus defined whether or not the distribution is on.
    StreamRun off(Values{{"POLYMER_IN_STREAM", "Yes"}});
    EXPECT_EQ(Statements(off.Finish(), 230, 232), (Names{"230 RSET := {}", "232 RSET := {}"}));
}

// A polymer feed fixes its attributes by the selection, with or without sites; the ports always
// receive the polymer sets; a catalyst without polymer fixes its site states.
TEST(PolymerStream, AttributeSpecifications) {
    const Values polymer = {{"POLYMER_IN_STREAM", "Yes"}};
    // The same positional edit as above: entry 3 is SITES, so this keeps the segments and the
    // selected attributes and removes just the sites.
    Options noSites = kPolymer;
    noSites[3].second = {};
    struct Case {
        const char* label;
        Values values;
        Options options;
        std::vector<int32_t> ordinals;  // 233 to 326
    };
    // Statements 246 to 263 are in every case with polymer, connected or not. Behind them the feed
    // takes one of two routes: 266 to 281 for composite attributes without sites, 283 to 308 for
    // attributes per site. The distribution adds 264 and 265. A connected inlet drops both routes
    // together with 319 and 320, as nothing of the feed is fixed here then. A catalyst alone needs
    // sites; without them the range is empty.
    for (const Case& c : std::vector<Case>{
             {"without sites", polymer, noSites,
              Join(Range(246, 263), {266, 267, 268, 274, 278, 279, 280, 281, 319, 320})},
             {"with sites", polymer, kPolymer,
              Join(Range(246, 263), {283, 284, 285, 286, 291, 292, 293, 294, 295, 306, 308, 319, 320})},
             {"with the distribution", Values{{"POLYMER_IN_STREAM", "Yes"}, {"DISTRIBUTION", "On"}, {"NPTSMWD", "3"}},
              kPolymer, Join(Range(246, 265), {283, 284, 285, 286, 291, 292, 293, 294, 295, 306, 308, 319, 320})},
             {"connected", Values{{"POLYMER_IN_STREAM", "Yes"}, {"IN_F.FLAG", "true"}, {"SENSORACTIVE", "Yes"}},
              kPolymer, Join(Range(246, 263), {325, 326})},
             {"catalyst", Values{{"CATALYST_IN_STREAM", "Yes"}}, kPolymer, Join(Range(233, 239), {241})},
             {"catalyst without sites", Values{{"CATALYST_IN_STREAM", "Yes"}}, noSites, {}},
         }) {
        StreamRun run(c.values, c.options);
        EXPECT_EQ(Ordinals(run.Finish(), 233, 326), c.ordinals) << c.label;
    }
    // The table above compares numbers only, so a second run of the polymer feed looks at the
    // texts of some of these statements.
    StreamRun run(polymer, kPolymer);
    qxrec::Report report = run.Finish();
    // RSET reaches the port even though it is empty with the distribution off, so the port's
    // arrays are sized in either case.
    EXPECT_EQ(Statements(report, 246, 247),
              (Names{"246 IN_F.SEGMENTS := {\"STY-SEG\", \"BD-SEG\"}", "247 IN_F.RSET := {}"}));
    // Two segments by two sites give four specifications, the segment in the outer loop as for the
    // starting values.
    EXPECT_EQ(Statements(report, 291, 291),
              (Names{"291 LSSFRAC(\"STY-SEG\",1).SPEC := 4", "291 LSSFRAC(\"STY-SEG\",2).SPEC := 4",
                     "291 LSSFRAC(\"BD-SEG\",1).SPEC := 4", "291 LSSFRAC(\"BD-SEG\",2).SPEC := 4"}));
    // The sub-model told about the polymer is the one that the phases chose, here element 1 of
    // PFLASH2, the default. It gets the segments as well as the switch.
    EXPECT_EQ(Statements(report, 319, 320),
              (Names{"319 PFLASH2(1).POLYMERPROP := yes", "320 PFLASH2(1).SEGMENTS := {\"STY-SEG\", \"BD-SEG\"}"}));
}

// Each phase setting links the element of its own sub-model, each statement in its own group, one
// composition link per component; a connected inlet or solids link none.
TEST(PolymerStream, SubModelLinksPerPhaseSetting) {
    // Twenty generated names, C1 to C20, make a list long enough to show a statement that handles
    // just the first few components.
    Names twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back("C" + std::to_string(i));
    struct Case {
        Values values;
        std::vector<int32_t> scalars;       // one equation each
        std::vector<int32_t> compositions;  // one equation per component
    };
    // Each phase setting owns one unbroken run of numbers: 1 to 5, 6 to 10, 11 to 22, 23 to 35, 36
    // to 52 and 53 to 69. The numbers are split here by how often they are sent. Vapor-Only with
    // twenty components thus gives 4 + 20 = 24 equations.
    for (const Case& c : std::vector<Case>{
             {{{"VALIDPHASES", "Vapor-Only"}}, {1, 2, 4, 5}, {3}},
             {{{"VALIDPHASES", "liquid-only"}}, {6, 7, 9, 10}, {8}},
             {{{"VALIDPHASES", "Liquid-FreeWater"}}, {11, 12, 16, 17, 18, 19, 20, 21, 22}, {13, 14, 15}},
             {{}, {23, 24, 28, 29, 30, 31, 32, 33, 34, 35}, {25, 26, 27}},
             {{{"VALIDPHASES", "VAPOR-LIQUID-FREEWATER"}},
              {36, 37, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52},
              {38, 39, 40, 41}},
             {{{"VALIDPHASES", "Vapor-Liquid-Liquid"}},
              {53, 54, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69},
              {55, 56, 57, 58}},
             {{{"VALIDPHASES", "Solid-Only"}}, {}, {}},
             {{{"IN_F.FLAG", "true"}}, {}, {}},
         }) {
        // Each setting runs with 0, 1, 3 and 20 components; the empty list shows that the scalar
        // links do not depend on there being a component.
        for (const Names& components : {Names{}, Names{"STYRENE"}, kComponents, twenty}) {
            StreamRun run(c.values, {}, components);
            std::string label;
            for (auto& [k, v] : c.values) label += k + "=" + v + " ";
            label += std::to_string(components.size()) + " components";
            std::map<int32_t, size_t> expected;
            for (int32_t k : c.scalars) expected[k] = 1;
            // Counts has no key for a statement without equations, so with an empty component list
            // the compositions must be left out of the map instead of being entered with 0.
            if (!components.empty())
                for (int32_t k : c.compositions) expected[k] = components.size();
            std::map<int32_t, int32_t> groups;
            EXPECT_EQ(Counts(run.Finish(), 1, 69, &groups), expected) << label;
            // In this block the group number equals the statement number. Later blocks put several
            // statements in one group, so this holds up to 69 and not beyond.
            for (auto& [k, group] : groups) EXPECT_EQ(group, k) << label;
        }
    }
}

// The links' tokens: the residual operator, the element's variable, then the stream's or the
// inlet's.
TEST(PolymerStream, SubModelLinkTokens) {
    StreamRun run(Values{{"VALIDPHASES", "Liquid-FreeWater"}}, {}, {"STYRENE"});
    qxrec::Report report = run.Finish();
    Names infix;
    // The upper limit keeps the connection, state and flow equations, which start at 70, out of
    // the comparison.
    for (auto& e : report.equations)
        if (std::stoi(e.name.substr(6)) <= 69) infix.push_back(e.name + ": " + e.infix);
    // With one component each of the twelve statements 11 to 22 sends a single equation, so the
    // list shows them all. T and P are tied to the stream's own variables, but Z and H to those of
    // the inlet, although the inlet is not connected here: the port serves as the holder of the
    // feed.
    EXPECT_EQ(infix, (Names{"QX_Eqn11: (PLIQW(1).T - T)", "QX_Eqn12: (PLIQW(1).P - P)",
                            "QX_Eqn13: (PLIQW(1).Z(\"STYRENE\") - IN_F.Z(\"STYRENE\"))",
                            "QX_Eqn14: (PLIQW(1).X1(\"STYRENE\") - X1(\"STYRENE\"))",
                            "QX_Eqn15: (PLIQW(1).X2(\"STYRENE\") - X2(\"STYRENE\"))", "QX_Eqn16: (PLIQW(1).LF1 - LF1)",
                            "QX_Eqn17: (PLIQW(1).LF2 - LF2)", "QX_Eqn18: (PLIQW(1).H - IN_F.H)",
                            "QX_Eqn19: (PLIQW(1).RHOL1 - RHOL1)", "QX_Eqn20: (PLIQW(1).RHOL2 - RHOL2)",
                            "QX_Eqn21: (PLIQW(1).MWL1 - MWL1)", "QX_Eqn22: (PLIQW(1).MWL2 - MWL2)"}));
    // The first element is read next, so an empty report has to end the test here. A link is three
    // tokens in prefix order, the operator and then its two operands.
    ASSERT_FALSE(report.equations.empty());
    EXPECT_EQ(report.equations[0].tokens.size(), 3u);
}

// The inlet reaches the outlet as the pass-through mode says; the stream's state is the outlet's
// in every mode, with its molar weights from the property procedures.
TEST(PolymerStream, ConnectionAndOutletState) {
    // These eight statements are expected in every pass-through mode. With three components 97 and
    // 99 send three equations each and the rest one, twelve in all.
    const std::map<int32_t, size_t> state = {{94, 1}, {95, 1}, {96, 1}, {97, 3}, {98, 1}, {99, 3}, {100, 1}, {101, 1}};
    // The block is taken by value and the state inserted into it. A map's insert does not replace
    // existing keys, which does not matter here, as the blocks end at 93 and the state begins at
    // 94.
    auto with = [&](std::map<int32_t, size_t> block) {
        block.insert(state.begin(), state.end());
        return block;
    };
    struct Case {
        const char* mode;
        std::map<int32_t, size_t> counts;  // 70 to 101
    };
    // The tear modes share 77 to 82 and differ in one statement, 83 or 84, so exactly one of the
    // two may appear. The spellings vary in case on purpose. None of the modes sends a statement
    // of another mode's block.
    for (const Case& c : std::vector<Case>{
             {"NORMAL", with({{70, 1}, {71, 1}, {72, 1}, {73, 1}, {74, 3}, {75, 1}, {76, 1}})},
             {"Tear_ForwardP", with({{77, 1}, {78, 1}, {79, 1}, {80, 3}, {81, 1}, {82, 1}, {83, 1}})},
             {"tear_reversep", with({{77, 1}, {78, 1}, {79, 1}, {80, 3}, {81, 1}, {82, 1}, {84, 1}})},
             {"Cut", with({{85, 1}, {86, 1}, {87, 1}, {88, 1}, {89, 1}, {90, 3}, {91, 1}, {92, 1}, {93, 1}})},
         }) {
        StreamRun run(Values{{"PASSTHROUGH", c.mode}});
        std::map<int32_t, int32_t> groups;
        EXPECT_EQ(Counts(run.Finish(), 70, 101, &groups), c.counts) << c.mode;
        // The connection is one group, 70, whatever its mode. From 94 on each statement has its
        // own group again: 94 is in 71 and 101 in 78, which explains the offset of 23.
        for (auto& [k, group] : groups) EXPECT_EQ(group, k <= 93 ? 70 : k - 23) << c.mode << " " << k;
    }

    // In a cut the ports are not set equal: AV_DIFF takes up the difference between outlet and
    // inlet, so both sides can hold their own values. A second equation then sets OUT_P.AV to 1.
    // One component keeps the compared list short.
    StreamRun cut(Values{{"PASSTHROUGH", "Cut"}}, {}, {"STYRENE"});
    qxrec::Report report = cut.Finish();
    Names infix;
    for (auto& e : report.equations) {
        const int32_t k = std::stoi(e.name.substr(6));
        if (k == 85 || k == 86 || k == 90 || k == 101) infix.push_back(e.name + ": " + e.infix);
        if (k == 86) {
            // The infix text shows -1 in the same way for both kinds of constant, so the kind has
            // to be checked in the tokens.
            EXPECT_EQ(e.tokens, (Names{"op:19", "real:-1", "var:OUT_P.AV"}));  // a real constant, not an integer
        }
    }
    EXPECT_EQ(infix, (Names{"QX_Eqn85: (AV_DIFF + (OUT_P.AV - IN_F.AV))", "QX_Eqn86: (-1 + OUT_P.AV)",
                            "QX_Eqn90: (Z_DIFF(\"STYRENE\") + (OUT_P.Z(\"STYRENE\") - IN_F.Z(\"STYRENE\")))",
                            "QX_Eqn101: (RHOM - (RHO * MW))"}));

    // Without components the compositions and the molar weights of the components have no
    // equation, the molar weight still has its one.
    StreamRun none(Values{}, {}, {});
    // Statements 97 and 99 have no entry at all, in line with Counts giving no key to what is not
    // sent.
    EXPECT_EQ(Counts(none.Finish(), 97, 100), (std::map<int32_t, size_t>{{98, 1}, {100, 1}}));
}

// The stream's own flows and compositions, or the inlet's: which statements each setting sends,
// once or once per component, at 0, 1, 3 and 20 components.
TEST(PolymerStream, FlowBlocksPerSetting) {
    Names twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back("C" + std::to_string(i));
    // The three statements that each case without a pass-through feed from the inlet sends once.
    const std::vector<int32_t> common = {113, 114, 115};
    struct Case {
        Values values;
        std::vector<int32_t> once;
        std::vector<int32_t> perComponent;
    };
    // The first number follows the basis of the flow: 102 for Mole, 104 for Mass, 106 for Volume,
    // and 103 or 109 where the total is not specified. Three phases replace 111 by 112, and
    // Liquid-Only drops both 111 and 160. A connected inlet leaves the whole block for 164 to 175;
    // there the matched slip turns 173 into 172, and a given FMR turns 175 into 174. The numbers
    // in these lists need no order, as they go into a map.
    for (const Case& c : std::vector<Case>{
             {{}, Join({102, 111}, Join(common, {160, 163})), {118, 120, 123, 137}},
             {{{"FLOWBASIS", "Mass"}, {"COMPBASIS", "mass-frac"}},
              Join({104, 111}, Join(common, {160, 163})),
              {118, 121, 123, 131}},
             {{{"FLOWBASIS", "StdVol"}, {"COMPBASIS", "StdVol-Flow"}, {"TOTFLOWSPEC", "false"}},
              Join({109, 111}, Join(common, {116, 155, 160, 163})),  // the total is summed, not fixed
              {118, 119, 121, 123, 124, 154}},
             {{{"FLOWBASIS", "Volume"}, {"COMPBASIS", "Mole-Conc"}},
              Join({106, 111}, Join(common, {117, 160, 163})),
              {118, 121, 123, 156}},
             {{{"VALIDPHASES", "Liquid-Only"}}, Join({102}, Join(common, {163})), {118, 120, 123, 137}},
             {{{"VALIDPHASES", "Vapor-Liquid-Liquid"}, {"COMPBASIS", "Mole-Flow"}, {"TOTFLOWSPEC", "false"}},
              Join({103, 112}, Join(common, {141, 160, 163})),
              {118, 120, 123, 140}},
             {{{"ASSAYBLEND", "true"}, {"COMPBASIS", "Mole-Frac"}},
              Join({102, 111}, Join(common, {160, 163})),
              {118, 121, 123, 126, 127}},
             {{{"IN_F.FLAG", "true"}}, {167, 168, 169, 171, 173, 175}, {164, 165, 166}},
             {{{"IN_F.FLAG", "true"}, {"IN_F.SLIP.ISMATCHED", "true"}, {"FMR.SPEC", "4"}},
              {167, 168, 169, 171, 172, 174},
              {164, 165, 166}},
             // A cut stream has no feed index: the specified flows have nothing to normalise.
             {{{"IN_F.FLAG", "true"}, {"PASSTHROUGH", "Cut"}}, Join({103, 111}, Join(common, {160, 162})), {118, 123}},
         }) {
        for (const Names& components : {Names{}, Names{"STYRENE"}, kComponents, twenty}) {
            StreamRun run(c.values, {}, components);
            std::string label;
            for (auto& [k, v] : c.values) label += k + "=" + v + " ";
            label += std::to_string(components.size()) + " components";
            // The default case has seven statements sent once and four per component, so twenty
            // components give 7 + 4 * 20 = 87 equations and an empty list gives 7. The range runs
            // to 178, so the distribution's equations, 176 to 178, must be absent too.
            std::map<int32_t, size_t> expected;
            for (int32_t k : c.once) expected[k] = 1;
            if (!components.empty())
                for (int32_t k : c.perComponent) expected[k] = components.size();
            std::map<int32_t, int32_t> groups;
            EXPECT_EQ(Counts(run.Finish(), 102, 178, &groups), expected) << label;
            // The stream's own flows are one group, 79, and the ones fed by the inlet another, 80.
            // The border lies between 163 and 164.
            for (auto& [k, group] : groups) EXPECT_EQ(group, k <= 163 ? 79 : 80) << label << " " << k;
        }
    }
}

// The expressions of the block: integer and real constants apart, lists over the components, the
// gross fractions through the assays, the component's own term an empty list where the feed index
// lacks it.
TEST(PolymerStream, FlowBlockExpressions) {
    // The names are chosen to miss each other: PS is a component but not in the feed, HEAVY is in
    // the feed but not a component and can reach the components through its assay alone.
    StreamRun run(Values{{"ASSAYBLEND", "true"},
                         {"COMPBASIS", "Mole-Frac"},
                         {"FEEDCOMPS", "STYRENE,HEAVY"},
                         {"ASSAYNAMES", "HEAVY"}},
                  {}, {"STYRENE", "PS"});
    qxrec::Report report = run.Finish();
    // Equations of one statement are collected under one name in sending order, so the list for
    // 126 has STYRENE first and PS second.
    std::map<std::string, Names> infix;
    for (auto& e : report.equations) infix[e.name].push_back(e.infix);
    // With the default phases the specific volume is the sum of the vapor and the liquid part, and
    // RHO times that sum has to be 1.
    EXPECT_EQ(infix["QX_Eqn111"], (Names{"(1 - (RHO * ((VF / RHOV) + ((1 - VF) / RHOL))))"}));
    EXPECT_EQ(infix["QX_Eqn113"], (Names{"(1 - (IN_F.V * RHO))"}));
    // Each component gets three sums: its own fraction, the share from the assays and the share
    // from the blends. PS is not in the feed index, so its first sum is empty, but it still
    // receives ZR("HEAVY") times the assay's fraction. No blends are named, so the last sum is
    // empty in both. An empty sum keeps its place instead of being dropped.
    EXPECT_EQ(
        infix["QX_Eqn126"],
        (Names{"(Z(\"STYRENE\") - ((sum(ZR(\"STYRENE\")) + sum((ZR(\"HEAVY\") * ASSAYS(\"HEAVY\").ZN(\"STYRENE\")))) "
               "+ sum()))",
               "(Z(\"PS\") - ((sum() + sum((ZR(\"HEAVY\") * ASSAYS(\"HEAVY\").ZN(\"PS\")))) + sum()))"}));
    // Z need not add up to 1, so ZN is defined by ZN * sum(Z) = Z. Written as a product, the
    // equation has no division by a sum that might be zero.
    EXPECT_EQ(infix["QX_Eqn127"].front(), "((ZN(\"STYRENE\") * sum(Z(\"STYRENE\"), Z(\"PS\"))) - Z(\"STYRENE\"))");
    // Both expressions print their constant as 1, but 111 sends an integer and 113 a real number.
    // The token after the leading operator is the first place where they differ.
    for (auto& e : report.equations) {
        if (e.name == "QX_Eqn111") {
            EXPECT_EQ(e.tokens[1], "int:1");
        }
        if (e.name == "QX_Eqn113") {
            EXPECT_EQ(e.tokens[1], "real:1");
        }
    }
}

// The distribution's points: the chain length itself, or the point over the inlet's scaled
// segment flows, with or without sites; a scale that is not selected sends nothing.
TEST(PolymerStream, DistributionPoints) {
    // Three points keep the counts small. With the default limit they are 46, 2154 and 100000, all
    // distinct, so N has three elements and each statement below sends three equations.
    const Values on = {{"POLYMER_IN_STREAM", "Yes"}, {"DISTRIBUTION", "On"}, {"NPTSMWD", "3"}};
    Options noSites = kPolymer;
    noSites[3].second = {};
    // Copied from noSites, then entry 4, POLY-ATT, is cut down to ZMOM. SFLOW is then not
    // selected, so its element of POLSCALES does not exist.
    Options unscaled = noSites;
    unscaled[4].second = {"ZMOM"};
    struct Case {
        const char* label;
        Values values;
        Options options;
        std::map<int32_t, size_t> counts;
    };
    Values cld = on;
    cld.push_back({"DISTTYPE", "cld"});
    // One statement of three is sent at most: 176 for chain lengths, 177 without sites, 178 with
    // sites. Where the scale it needs is missing, or the distribution is off, the expected map is
    // empty.
    for (const Case& c : std::vector<Case>{
             {"sites", on, kPolymer, {{178, 3}}},
             {"no sites", on, noSites, {{177, 3}}},
             {"chain lengths", cld, kPolymer, {{176, 3}}},
             {"no segment flow scale", on, unscaled, {}},
             {"off", Values{{"POLYMER_IN_STREAM", "Yes"}}, kPolymer, {}},
         }) {
        StreamRun run(c.values, c.options);
        qxrec::Report report = run.Finish();
        EXPECT_EQ(Counts(report, 176, 178), c.counts) << c.label;
        for (auto& e : report.equations) {
            // The chain length is the point itself: the equation is an operator, the element of N
            // and the loop's current value, which appears as an iterator token and not as a
            // constant.
            if (e.name == "QX_Eqn176") {
                EXPECT_EQ(e.tokens.size(), 3u);
                EXPECT_EQ(e.tokens[2].substr(0, 5), "iter:");
            }
            if (e.name == "QX_Eqn178") {
                EXPECT_EQ(e.infix.substr(0, 5), "(sum(") << e.infix;
                // The scaled segment flows have to arrive as one list over segments and sites.
                // Nested sums would carry the list operator more than once and fail this count.
                EXPECT_EQ(std::count(e.tokens.begin(), e.tokens.end(), "op:44"), 1) << e.infix;  // one list
                EXPECT_EQ(std::count(e.tokens.begin(), e.tokens.end(), "op:0"), 1) << e.infix;
                EXPECT_NE(e.infix.find("(1e-05 + (N("), std::string::npos) << e.infix;
            }
        }
    }
}

// At a consistent state of a stream that its inlet feeds, every equation the stream sends (the
// procedures' aside) has a zero residual; a flow out of balance shows.
TEST(PolymerStream, ResidualsVanishAtAConsistentInletFedState) {
    // The state is given in full before the run, so that the residuals can be evaluated without a
    // solver. Inlet and outlet get identical values, as the normal pass-through sets them equal.
    Values state = {{"IN_F.FLAG", "true"}, {"OUT_P.SLIP", "1"}, {"FR", "2"}, {"FMR", "50"}};
    for (const char* port : {"IN_F", "OUT_P"}) {
        const std::string p = port;
        for (auto [member, value] : std::vector<std::pair<const char*, const char*>>{
                 {"AV", "1"}, {"F", "2"}, {"T", "300"}, {"P", "1e5"}, {"H", "-10"}, {"V", "0.5"}})
            state.push_back({p + "." + member, value});
        state.push_back({p + ".Z(\"STYRENE\")", "0.25"});
        state.push_back({p + ".Z(\"PS\")", "0.75"});
    }
    // The numbers fit together: MW = 0.25 * 10 + 0.75 * 30 = 25, FM = 2 * 25 = 50, RHOM = 2 * 25 =
    // 50, FV = 2 / 2 = 1, and V = 1 / 2 = 0.5 at the ports. FCN is 2 * 0.25 = 0.5 and 2 * 0.75 =
    // 1.5; times 10 and 30 this gives FMCN 5 and 45, and over 50 the mass fractions 0.1 and 0.9. A
    // change to one of them means changing the ones derived from it.
    for (auto [member, value] : std::vector<std::pair<const char*, const char*>>{{"F", "2"},
                                                                                 {"T", "300"},
                                                                                 {"P", "1e5"},
                                                                                 {"H", "-10"},
                                                                                 {"MW", "25"},
                                                                                 {"RHO", "2"},
                                                                                 {"RHOM", "50"},
                                                                                 {"FV", "1"},
                                                                                 {"FM", "50"},
                                                                                 {"ZN(\"STYRENE\")", "0.25"},
                                                                                 {"ZN(\"PS\")", "0.75"},
                                                                                 {"MWC(\"STYRENE\")", "10"},
                                                                                 {"MWC(\"PS\")", "30"},
                                                                                 {"FCN(\"STYRENE\")", "0.5"},
                                                                                 {"FCN(\"PS\")", "1.5"},
                                                                                 {"ZMN(\"STYRENE\")", "0.1"},
                                                                                 {"ZMN(\"PS\")", "0.9"},
                                                                                 {"FMCN(\"STYRENE\")", "5"},
                                                                                 {"FMCN(\"PS\")", "45"}})
        state.push_back({member, value});
    StreamRun run(state, {}, {"STYRENE", "PS"});
    size_t checked = 0;
    for (auto& e : run.stream().Expressions().equations) {
        // A bracket in the name marks an equation of a property procedure, which has no expression
        // to evaluate here.
        if (e.name.find('[') != std::string::npos) continue;
        EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-12) << e.name;
        ++checked;
    }
    // The count guards against a loop that checks too little. With two components the connection
    // has 6 + 2 = 8 equations, the state 10 less the 3 of the procedures, and the inlet-fed block
    // 6 + 3 * 2 = 12.
    EXPECT_EQ(checked, 8u + 7 + 12);  // connection, state, inlet-fed block
    std::string error;
    // The mass flow is now 49 against the 50 that the rest of the state implies.
    ASSERT_TRUE(qxrec::SetUserValue(*qxrec::FindTarget(&run.stream(), "FM", error), "49", error));
    for (auto& e : run.stream().Expressions().equations)
        if (e.name == "QX_Eqn167") {
            // 49 - 50 is exactly -1 in floating point, so the comparison needs no tolerance, and
            // the sign shows that FM comes first in the difference.
            EXPECT_EQ(qxrec::Evaluate(e.tokens), -1.0);
        }
    run.Finish();
}

// The mass-based polymer attributes reach the property sub-model and the sensor; a stream fed
// through its inlet takes them for the sensor from the inlet's attributes, composite or per site.
TEST(PolymerStream, AttributesHandedToSubModelsAndSensor) {
    const Values polymer = {{"POLYMER_IN_STREAM", "Yes"}, {"SENSORACTIVE", "Yes"}};
    // Appends further settings to a copy of the first list, so the shared polymer settings stay
    // unchanged from case to case.
    auto with = [](Values a, const Values& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    Options noSites = kPolymer;
    noSites[3].second = {};
    // Built on noSites with just ZMOM and SFLOW selected, so that SMOM is missing while the other
    // two inputs of the composite route are there.
    Options noSecondMoment = noSites;
    noSecondMoment[4].second = {"ZMOM", "SFLOW"};
    struct Case {
        const char* label;
        Values values;
        Options options;
        std::map<int32_t, size_t> counts;
    };
    // The equations come in threes: a scalar, one per segment, a scalar. The phases choose the
    // first triple, 405 for vapor or 414 for the default flash; solids or a connected inlet have
    // none. The active sensor adds 423 to 425. A connected inlet adds the definitions, composite
    // in 426 to 428 or per site in 430 to 432, but just when the sensor asks for them. Without
    // polymer nothing is sent, sensor or not.
    for (const Case& c : std::vector<Case>{
             {"flash and sensor", polymer, kPolymer, {{414, 1}, {415, 2}, {416, 1}, {423, 1}, {424, 2}, {425, 1}}},
             {"vapour, no sensor",
              Values{{"POLYMER_IN_STREAM", "Yes"}, {"VALIDPHASES", "Vapor-Only"}},
              kPolymer,
              {{405, 1}, {406, 2}, {407, 1}}},
             {"solids", with(polymer, {{"VALIDPHASES", "Solid-Only"}}), kPolymer, {{423, 1}, {424, 2}, {425, 1}}},
             {"fed, composite",
              with(polymer, {{"IN_F.FLAG", "true"}}),
              noSites,
              {{423, 1}, {424, 2}, {425, 1}, {426, 1}, {427, 2}, {428, 1}}},
             {"fed, composite, no second moment",
              with(polymer, {{"IN_F.FLAG", "true"}}),
              noSecondMoment,
              {{423, 1}, {424, 2}, {425, 1}, {426, 1}, {427, 2}, {429, 1}}},
             {"fed, sites",
              with(polymer, {{"IN_F.FLAG", "true"}}),
              kPolymer,
              {{423, 1}, {424, 2}, {425, 1}, {430, 1}, {431, 2}, {432, 1}}},
             {"fed, no sensor", Values{{"POLYMER_IN_STREAM", "Yes"}, {"IN_F.FLAG", "true"}}, kPolymer, {}},
             {"no polymer", Values{{"SENSORACTIVE", "Yes"}}, kPolymer, {}},
         }) {
        StreamRun run(c.values, c.options);
        qxrec::Report report = run.Finish();
        std::map<int32_t, int32_t> groups;
        EXPECT_EQ(Counts(report, 405, 433, &groups), c.counts) << c.label;
        // All of these statements share group 83, whichever sub-model they serve.
        for (auto& [k, group] : groups) EXPECT_EQ(group, 83) << c.label << " " << k;
        for (auto& e : report.equations) {
            if (e.name == "QX_Eqn426") {
                // The inlet's value is scaled, so the stream's is divided by the same scale. With
                // the scale 0.001 the factors cancel: ZMOMC = 5 gives 0.001 * 5 / 0.001 = 5 for
                // the inlet's element.
                EXPECT_EQ(e.infix, "(((0.001 * ZMOMC) / POLSCALES(\"ZMOM\")) - IN_F.POLSCALAR(\"ZMOM\"))");
            }
            if (e.name == "QX_Eqn429") {
                // SMOMC is the sole operand, so the residual vanishes at zero. The variable keeps
                // an equation even though the inlet has no second moment to offer, and the number
                // of equations does not fall short.
                EXPECT_EQ(e.tokens, (Names{"op:1", "var:SMOMC"}));
            }
            if (e.name == "QX_Eqn430") {
                // The same relation turned round for sites: the inlet's values are summed over
                // both sites, then scaled, and 1000 stands in place of the division by 0.001.
                EXPECT_EQ(e.infix,
                          "(ZMOMC - (1000 * (sum(IN_F.POLSITE(1,\"SZMOM\"), IN_F.POLSITE(2,\"SZMOM\")) * "
                          "POLSCALES(\"SZMOM\"))))");
            }
        }
    }
}

TEST(PolymerStream, ReconcileScript) {
    // The table ends with a null pointer, and the loop counts up to it. The comparisons below then
    // touch the first and the last of the 21 entries and two between them, line ends and blanks
    // included.
    const char* const* table = QX_POLYMERSTREAM::kScript;
    size_t entries = 0;
    while (table[entries] != nullptr) ++entries;
    EXPECT_EQ(entries, 21u);
    EXPECT_STREQ(table[0], "Reconcile");
    EXPECT_STREQ(table[2], "\n");
    EXPECT_STREQ(table[17], "    FvlstdcR(comp).value = Fvlstdcn(comp).value\n");
    EXPECT_STREQ(table[20], "End Function \n");
    // The length is counted over the joined pieces, so changing a single blank in the table
    // changes this number and the one at the end of the test.
    EXPECT_EQ(qx::ScriptLength(table), 656);

    QX_POLYMERSTREAM a(false), b(false);
    // Records may already be live from elsewhere, so the test compares differences and not
    // absolute counts.
    const int32_t before = QX_Script::LiveRecords();
    const char16_t* first = a.Script(u"Reconcile", 0);
    ASSERT_NE(first, nullptr);
    // The first request may create up to two records; later ones must create none.
    const int32_t built = QX_Script::LiveRecords() - before;
    EXPECT_LE(built, 2);
    // A second stream asks with other capitals and must get the same pointer, not just an equal
    // text: the converted script is shared between streams and the name is matched without regard
    // to case. The unchanged count below confirms that nothing was built anew.
    EXPECT_EQ(b.Script(u"RECONCILE", 0), first);
    EXPECT_EQ(QX_Script::LiveRecords() - before, built);
    // The wide text has as many units as the table has characters, so the conversion neither drops
    // nor adds one.
    EXPECT_EQ(std::u16string(first).size(), 656u);
}

// The helpers read current values; a name or site outside a helper's set, or missing from an
// array, adds nothing; helpers of one sum agree.
TEST(PolymerStream, EvaluationHelpers) {
    StreamRun run(Values{{"POLYMER_IN_STREAM", "Yes"},
                         {"ASSAYBLEND", "true"},
                         {"FEEDCOMPS", "STYRENE,PS,HEAVY"},
                         {"ASSAYNAMES", "HEAVY"}},
                  kPolymer);
    QX_POLYMERSTREAM& s = run.stream();
    // The sets reach the arrays of the stream and of its inlet.
    s.SetDims();
    // The inlet is sized on its own, after the stream has handed it the segments, sites and
    // attributes; its elements are written further down and have to exist by then.
    s.IN_F.SetDims();
    // Each assignment is itself a check: a refused value fails here and not later as a puzzling
    // sum.
    auto set = [](QX_REALVARIABLE& x, double value) { EXPECT_TRUE(x.SetUser(SUValue(value))); };
    const char* segments[] = {"STY-SEG", "BD-SEG"};
    for (int32_t k = 0; k < 2; ++k) {
        const char* g = segments[k];
        // The factor is 1 for STY-SEG and 2 for BD-SEG, so the values differ by segment and a
        // helper that reads one segment twice gives a wrong sum.
        const double j = k + 1;
        set(s.SFLOW(g), 10.0 * j);
        set(s.MWSEGS(g), 50.0 * j);
        set(s.SFRAC(g), 0.25 * j);
        // SSFLOW becomes 1 and 2 for the first segment and 2 and 4 for the second; the inlet's
        // elements become 101, 102, 201 and 202. The hundreds show the segment and the units the
        // site, so a wrong sum tells which elements were taken.
        for (int32_t site = 1; site <= 2; ++site) {
            set(s.SSFLOW(g, site), j * site);
            set(s.SSFRAC(g, site), 0.1 * j * site);
            set(s.IN_F.POLSITESEG(g, site, "SSFLOW"), 100.0 * j + site);
        }
        set(s.IN_F.POLSEG(g, "SFLOW"), 7.0 * j);
    }
    // SZMOM is 3 and 6, sum 9, and the inlet's SSMOM is 0.5 and 1, sum 1.5.
    for (int32_t site = 1; site <= 2; ++site) {
        set(s.SZMOM(site), 3.0 * site);
        set(s.IN_F.POLSITE(site, "SSMOM"), 0.5 * site);
    }
    set(s.FCR("STYRENE"), 2.0);
    set(s.FCR("PS"), 3.0);
    set(s.FCR("HEAVY"), 4.0);
    set(s.ZR("HEAVY"), 0.5);
    set(s.ASSAYS("HEAVY").ZN("STYRENE"), 0.4);
    set(s.MWC("STYRENE"), 104.0);
    set(s.ZN("STYRENE"), 0.5);
    set(s.ZN("PS"), 0.0);
    set(s.ZN("TICL4"), 0.0);

    // Builds an iterator that stands on one given name. The set text closes the name with a
    // quotation mark, and Next moves onto the element, since a fresh iterator has none yet.
    auto text = [](const char* element) {
        QX_StringSetIter it(QX_StrSetValue((std::string(element) + "\"").c_str()));
        it.Next();
        return it;
    };
    // The same for a site: a range whose two ends are equal holds one number. The element need not
    // belong to the stream's SITES, which the test uses for site 3.
    auto site = [](int32_t element) {
        QX_IntegerSetIter it(QX_IntSetValue(element, element));
        it.Next();
        return it;
    };
    // CRUDE is not in the feed index and 3 is not among the sites; they stand for an outer loop
    // that is somewhere the helper's own set does not reach.
    QX_StringSetIter styrene = text("STYRENE"), outside = text("CRUDE"), bd = text("BD-SEG");
    QX_IntegerSetIter one = site(1), two = site(2), three = site(3);
    struct Case {
        const char* label;
        double value;
        double expected;
    };
    // Some helpers take an iterator and do not use it: FCR over the feed index gives 2 + 3 + 4 = 9
    // for CRUDE as well. Others depend on it and give 0 outside their set. The mixing rule uses
    // FCR, 4 * 0.4, and not the ZR of 0.5 that is also set. ZN is zero for PS and TICL4, so that
    // their MWC, which is never set here, cannot enter the sum. Twins must agree exactly.
    for (const Case& c : std::vector<Case>{
             {"FCR over the feed index", s.Sigma117028360(outside), 9.0},
             {"FCR over the feed index, twin", s.Sigma117370856(styrene), 9.0},
             {"FCR of an element of the feed index", s.Sigma117086472(styrene), 2.0},
             {"FCR of an element outside it", s.Sigma117086472(outside), 0.0},
             {"the assays' mixing rule", s.Sigma117086832(styrene), 4.0 * 0.4},
             {"no blends", s.Sigma117087352(styrene), 0.0},
             {"ZN * MWC", s.Sigma117099032(outside), 0.5 * 104.0},
             {"SFLOW over the segments", s.Sigma117734984(), 30.0},
             {"MWSEGS * SFRAC", s.Sigma117477160(), 50.0 * 0.25 + 100.0 * 0.5},
             {"SSFLOW at site 2", s.Sigma117741640(two), 2.0 + 4.0},
             {"SSFLOW at a site the array does not hold", s.Sigma117741640(three), 0.0},
             {"MWSEGS * SSFRAC at site 1", s.Sigma117481280(one), 50.0 * 0.1 + 100.0 * 0.2},
             {"SSFLOW of one segment over the sites", s.Sigma117741416(bd), 2.0 + 4.0},
             {"SZMOM over the sites", s.Sigma117740840(), 9.0},
             {"the inlet's SFLOW", s.Sigma117395880(three), 21.0},
             {"the inlet's SFLOW, twin without argument", s.Sigma117419560(), 21.0},
             {"the inlet's SSMOM over the sites", s.Sigma117411624(), 1.5},
             {"the inlet's SSFLOW at site 1", s.Sigma117427720(one), 101.0 + 201.0},
             {"the inlet's SSFLOW of one segment", s.Sigma117410600(bd), 201.0 + 202.0},
             {"the inlet's SSFLOW over segments and sites", s.Sigma117396264(three), 101.0 + 102.0 + 201.0 + 202.0},
             {"the inlet's SSFLOW over segments and sites, twin", s.Sigma117742376(), 606.0},
         })
        EXPECT_EQ(c.value, c.expected) << c.label;
    // The values have been read by now; Finish ends this run before the second stream starts.
    run.Finish();

    // A segment and no sites: the sums over the sites are empty, also inside the double sum.
    StreamRun bare(Values{}, {{"Segments", {"STY-SEG"}}});
    QX_POLYMERSTREAM& b = bare.stream();
    // The iterator names site 1 although this stream has none. All three helpers must return
    // exactly 0.0, the double sum because its inner loop over the sites finds nothing for the one
    // segment.
    QX_IntegerSetIter first = site(1);
    EXPECT_EQ(b.Sigma117396264(first), 0.0);
    EXPECT_EQ(b.Sigma117740840(), 0.0);
    EXPECT_EQ(b.Sigma117410600(bd), 0.0);
    bare.Finish();
}

}  // namespace
