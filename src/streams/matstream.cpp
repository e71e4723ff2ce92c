// Registrations, dimensions, script and array instantiations of the material stream.
#include "streams/matstream.h"

namespace {

// Name pairs of the sensor's references that differ from the stream members they refer to: each
// text ends with a NUL, and an empty text closes the list.
constexpr char kSensorExternals[] = "TSTREAM\0T\0Z\0ZN\0";
// The count is 7+1 for TSTREAM, 1+1 for T, 1+1 for Z and 2+1 for ZN, which makes 15, plus the NUL
// the compiler adds to every literal: 16. That last NUL is the empty text that closes the list, so
// the written \0 after ZN has to stay. Without it the size would be 15 and the list would have no
// closing entry. A changed pair needs a new count here.
static_assert(sizeof kSensorExternals == 16);

// Copies the specified fractions or component flows of the chosen composition basis from the
// stream's current values.
constexpr const char* kReconcileScript[] = {
    "Reconcile",
    "RECONCILE\n",
    "\n",
    "Function RECONCILE\n",
    " SET RTCOMPS = ComponentList.components\n",
    "  FOR each comp in rtcomps\n",
    "   IF (CompBasis.value = \"Mole-Frac\") THEN\n",
    "    ZR(comp).value = Zn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mass-Frac\") THEN\n",
    "    ZmR(comp).value = Zmn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"StdVol-Frac\") THEN\n",
    "    ZvlstdR(comp).value = Zvlstdn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mole-Flow\") THEN\n",
    "    FcR(comp).value = Fcn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mass-Flow\") THEN\n",
    "    FmcR(comp).value = Fmcn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"StdVol-Flow\") THEN\n",
    "    FvlstdcR(comp).value = Fvlstdcn(comp).value\n",
    "   END IF\n",
    "  Next\n",
    "End Function \n",
    nullptr,
};

}  // namespace

// The class carries the script length as a constant of its own, while the text lives in this file.
// The two are compared at compile time, so an edit to the script that changes its computed length
// stops the build until kScriptLength is changed as well.
static_assert(QX_MATERIALSTREAM::kScriptLength == qx::ScriptLength(kReconcileScript));
// The member is a bare pointer and carries no size, which is why the table ends in nullptr. The
// table has static storage, so the pointer stays valid for the whole run, although the array's
// name is visible in this file alone. Entry 0 is the script's name, without a newline; the entries
// after it are its lines, each with its own.
const char* const* const QX_MATERIALSTREAM::kScript = kReconcileScript;
QX_SCRIPT_DEFINE(QX_MATERIALSTREAM)

void QX_MATERIALSTREAM::Register() {
    // The macro takes the member alone, whereas the Register calls further down also spell out the
    // owner, a quoted name and a description. The entries are kept in alphabetical order.
    QX_REGISTER_GLOBAL(CAUSR1COMPS);
    QX_REGISTER_GLOBAL(CAUSR2COMPS);
    QX_REGISTER_GLOBAL(CAUSR3COMPS);
    QX_REGISTER_GLOBAL(CAUSR4COMPS);
    QX_REGISTER_GLOBAL(CAUSR5COMPS);
    QX_REGISTER_GLOBAL(CAUSRACOMPS);
    QX_REGISTER_GLOBAL(CAUSRATTS);
    QX_REGISTER_GLOBAL(CAUSRBCOMPS);
    QX_REGISTER_GLOBAL(CAUSRCCOMPS);
    QX_REGISTER_GLOBAL(CAUSRDCOMPS);
    QX_REGISTER_GLOBAL(CAUSRECOMPS);
    QX_REGISTER_GLOBAL(GENANALATTS);
    QX_REGISTER_GLOBAL(GENANALCOMPS);
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALPDRIVEN);
    QX_REGISTER_GLOBAL(GLOBALRFLOW);
    QX_REGISTER_GLOBAL(GLOBALSTREAMCLASS);
    QX_REGISTER_GLOBAL(NINTERVALSCI);
    QX_REGISTER_GLOBAL(NINTERVALSNC);
    QX_REGISTER_GLOBAL(PROXANALATTS);
    QX_REGISTER_GLOBAL(PROXANALCOMPS);
    QX_REGISTER_GLOBAL(STREAMCLASSSET);
    QX_REGISTER_GLOBAL(SULFANALATTS);
    QX_REGISTER_GLOBAL(SULFANALCOMPS);
    QX_REGISTER_GLOBAL(T_MAX);
    QX_REGISTER_GLOBAL(T_MIN);
    QX_REGISTER_GLOBAL(ULTANALATTS);
    QX_REGISTER_GLOBAL(ULTANALCOMPS);
    QX_REGISTER_GLOBAL(UPDATEVERSION);
    // The logical flag of IN_F steers Equations when the mixed substream is present. A clear flag
    // sends the feed block and a set flag sends the connected-inlet block. With the flag set and
    // PASSTHROUGH at "Cut", both are sent, the feed block first.
    qx::RegisterPort(this, IN_F, "IN_F", "Input, (Optional)", qx::kInput, 1);
    qx::RegisterPort(this, OUT_P, "OUT_P", "Output, (Optional)", qx::kOutput, 1);
    // In these calls the quoted name repeats the C++ identifier, but the compiler does not compare
    // the two, so a misspelt text still builds. A null last argument means that the member has no
    // description.
    qx::Register(this, VALIDPHASES, "VALIDPHASES", "Valid phases");
    qx::Register(this, FLOWBASIS, "FLOWBASIS", "Flow basis");
    // The Reconcile script compares this text once per component to choose what it copies. At
    // "Mass-Frac", for example, it writes Zmn(comp) into ZmR(comp) and leaves the other five
    // specified arrays alone. The script has no final ELSE, so a text outside its six spellings
    // copies nothing.
    qx::Register(this, COMPBASIS, "COMPBASIS", "Composition basis");
    qx::Register(this, TOTFLOWSPEC, "TOTFLOWSPEC", "Normalize component flows");
    qx::Register(this, PDRIVEN, "PDRIVEN", "Model is pressure driven");
    qx::Register(this, SOLVENT, "SOLVENT", "Component ID of solvent");
    qx::Register(this, ASSAYBLEND, "ASSAYBLEND", "Use petroleum assays/blends");
    qx::Register(this, FEEDCOMPS, "FEEDCOMPS", nullptr);
    // This set is the index of the six specified arrays, ZR to FVLSTDCR, and also of C and CM. It
    // can hold assay and blend names beside component names, so a name found in it is not
    // necessarily a component of the stream.
    qx::Register(this, FEEDINDEX, "FEEDINDEX", nullptr);
    qx::Register(this, FEEDINDEX1, "FEEDINDEX1", nullptr);
    qx::Register(this, VCOMPS, "VCOMPS", nullptr);
    qx::Register(this, LCOMPS, "LCOMPS", nullptr);
    qx::Register(this, SCOMPS, "SCOMPS", nullptr);
    qx::Register(this, L1COMPS, "L1COMPS", nullptr);
    qx::Register(this, L2COMPS, "L2COMPS", nullptr);
    qx::Register(this, ASSAYNAMES, "ASSAYNAMES", nullptr);
    qx::Register(this, BLENDNAMES, "BLENDNAMES", nullptr);
    qx::Register(this, SENSORACTIVE, "SENSORACTIVE", "Stream sensor is active");
    // The text "Cut", in any case, makes Equations send the stream's own feed statements even when
    // the inlet is connected.
    qx::Register(this, PASSTHROUGH, "PASSTHROUGH", "Input to output connection");
    qx::Register(this, TEARSTREAM, "TEARSTREAM", "Tear the stream");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, F, "F", "Total mole flow");
    qx::Register(this, FM, "FM", "Total mass flow");
    qx::Register(this, FV, "FV", "Total volume flow");
    qx::Register(this, FVLSTD, "FVLSTD", "Total std. liq. vol. flow");
    qx::Register(this, FR, "FR", "Specified total molar flow");
    qx::Register(this, FMR, "FMR", "Specified total mass flow");
    qx::Register(this, FVR, "FVR", "Specified total volume flow");
    qx::Register(this, FVLSTDR, "FVLSTDR", "Specified total std. liq. vol. flow");
    // Blended reads an array of specified values under two kinds of name: the component itself,
    // and each assay or blend. If 0.4 is specified for component A and 0.6 for an assay whose
    // fraction of A is 0.25, the row for A gives 0.4 + 0.6 * 0.25 = 0.55. If A is not in
    // FEEDINDEX, the first term drops out and the row gives 0.15.
    qx::Register(this, ZR, "ZR", "Specified mole fraction");
    qx::Register(this, ZMR, "ZMR", "Specified mass fraction");
    qx::Register(this, ZVLSTDR, "ZVLSTDR", "Specified std. liq. vol. fraction");
    qx::Register(this, FCR, "FCR", "Specified component mole flow");
    qx::Register(this, FMCR, "FMCR", "Specified component mass flow");
    qx::Register(this, FVLSTDCR, "FVLSTDCR", "Specified component std. liq. vol. flow");
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, ZM, "ZM", nullptr);
    // The standard liquid volume arrays ZVLSTD, FVLSTDC, ZVLSTDN and FVLSTDCN are indexed by
    // FEEDINDEX1, while their mole and mass counterparts are indexed by the full component list.
    // Code that walks the components therefore cannot assume that these four hold an element for
    // every name.
    qx::Register(this, ZVLSTD, "ZVLSTD", nullptr);
    qx::Register(this, FC, "FC", nullptr);
    qx::Register(this, FMC, "FMC", nullptr);
    qx::Register(this, FVLSTDC, "FVLSTDC", nullptr);
    qx::Register(this, ZN, "ZN", "Mole fraction");
    qx::Register(this, ZMN, "ZMN", "Mass fraction");
    qx::Register(this, ZVLSTDN, "ZVLSTDN", "std. liq. vol. fraction");
    qx::Register(this, FCN, "FCN", "Component mole flow");
    qx::Register(this, FMCN, "FMCN", "Component mass flow");
    qx::Register(this, FVLSTDCN, "FVLSTDCN", "Component std. liq. vol. flow");
    qx::Register(this, C, "C", "Mole concentration");
    qx::Register(this, CM, "CM", "Mass concentration");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, VFR, "VFR", "Specified molar vapor fraction");
    qx::Register(this, VFMR, "VFMR", "Specified mass vapor fraction");
    qx::Register(this, H, "H", "Molar enthalpy");
    qx::Register(this, MW, "MW", "Molar weight");
    qx::Register(this, RHO, "RHO", "Molar density");
    qx::Register(this, RHOM, "RHOM", "Mass density");
    // Y, X, X1 and X2 each have the set of their own phase as index: VCOMPS, LCOMPS, L1COMPS and
    // L2COMPS. A component absent from a phase's set has no place in that array, so a statement
    // that joins two phases should loop over the names both sets hold, as Both returns them.
    qx::Register(this, Y, "Y", "Vapor mole fraction");
    qx::Register(this, X, "X", "Liquid mole fraction");
    qx::Register(this, X1, "X1", "Liquid 1 mole fraction");
    qx::Register(this, X2, "X2", "Liquid 2 mole fraction");
    qx::Register(this, VF, "VF", "Molar vapor fraction");
    qx::Register(this, LF, "LF", "Molar liquid fraction");
    qx::Register(this, LF1, "LF1", "Molar liquid 1 fraction");
    qx::Register(this, LF2, "LF2", "Molar liquid 2 fraction");
    qx::Register(this, BETA, "BETA", "Molar ratio of the first liquid phase to the total liquid mixture");
    qx::Register(this, HV, "HV", "Vapor molar enthalpy");
    qx::Register(this, HL, "HL", "Liquid molar enthalpy");
    qx::Register(this, HL1, "HL1", "Liquid 1 molar enthalpy");
    qx::Register(this, HL2, "HL2", "Liquid 2 molar enthalpy");
    qx::Register(this, RHOV, "RHOV", "Vapor molar density");
    qx::Register(this, RHOL, "RHOL", "Liquid molar density");
    qx::Register(this, RHOL1, "RHOL1", "Liquid 1 molar density");
    qx::Register(this, RHOL2, "RHOL2", "Liquid 2 molar density");
    qx::Register(this, MWV, "MWV", "Vapor molar weight ");
    qx::Register(this, MWL, "MWL", "Liquid molar weight");
    qx::Register(this, MWL1, "MWL1", "Liquid 1 molar weight");
    qx::Register(this, MWL2, "MWL2", "Liquid 2 molar weight");
    qx::Register(this, MWC, "MWC", "Component molar weight");
    qx::Register(this, VLSTDC, "VLSTDC", "Component std. liq. volume");
    qx::Register(this, AV_DIFF, "AV_DIFF", "In/Out diff");
    qx::Register(this, F_DIFF, "F_DIFF", "In/Out diff");
    qx::Register(this, T_DIFF, "T_DIFF", "In/Out diff");
    qx::Register(this, P_DIFF, "P_DIFF", "In/Out diff");
    // Of the eight differences registered here, this is the one that Dims gives an index, the
    // component list.
    qx::Register(this, Z_DIFF, "Z_DIFF", "In/Out diff");
    qx::Register(this, H_DIFF, "H_DIFF", "In/Out diff");
    qx::Register(this, V_DIFF, "V_DIFF", "In/Out diff");
    qx::Register(this, SLIP_DIFF, "SLIP_DIFF", "In/Out diff");
    qx::Register(this, CHEMID, "CHEMID", nullptr);
    qx::Register(this, F_T, "F_T", "True total mole flow");
    qx::Register(this, GEN, "GEN", "Electrolyte Chemistry Component Generation");
    // Despite its name, this member goes through the ordinary Register call and not through the
    // macro used for the globals above.
    qx::Register(this, GLOBALCHEM, "GLOBALCHEM", nullptr);
    qx::Register(this, MW_A, "MW_A", "Molar weight of specified feed");
    qx::Register(this, RHO_A, "RHO_A", "Liquid molar density");
    qx::Register(this, SIMAPP, "SIMAPP", "Simulation approach");
    qx::Register(this, SSIMAPP, "SSIMAPP", nullptr);
    qx::Register(this, TRUECOMPS, "TRUECOMPS", "Flash uses True Components");
    qx::Register(this, EFLASH, "EFLASH", "Flash uses True Components");
    // Indexed by the stream's components, unlike ZR, which is indexed by FEEDINDEX; the two need
    // not hold the same names.
    qx::Register(this, ZR_N, "ZR_N", nullptr);
    // This member refers to a global structure by name, so it has a registration call of its own.
    qx::RegisterStructureRef(this, CHEMISTRYNAME, "CHEMISTRYNAME",
                             "Name of the Global Structure of Electrolyte Chemistry Information");
    // Equations tests this text first, ignoring case. "No" replaces the port coupling, inlet
    // state, feed and connected-inlet blocks with the unmixed pass-through; any other text takes
    // the longer chain. The sensor tie and the solid substreams follow in both cases.
    qx::Register(this, MIXEDSUBSTREAM, "MIXEDSUBSTREAM", "Mixed substream is present");
    // From here to PFLASH3_REV the entries come in pairs, an index set and then the array that
    // Dims sizes with it. There are ten arrays and ten more with the suffix _REV, each with a set
    // of its own. A new one needs both registrations here and its SetDim line in Dims.
    qx::Register(this, QX_PSOL_SET1, "QX_PSOL_SET1", nullptr);
    qx::Register(this, PSOL, "PSOL", nullptr);
    qx::Register(this, QX_PVAP_SET1, "QX_PVAP_SET1", nullptr);
    qx::Register(this, PVAP, "PVAP", nullptr);
    qx::Register(this, QX_PEVAP_SET1, "QX_PEVAP_SET1", nullptr);
    qx::Register(this, PEVAP, "PEVAP", nullptr);
    qx::Register(this, QX_PLIQ_SET1, "QX_PLIQ_SET1", nullptr);
    qx::Register(this, PLIQ, "PLIQ", nullptr);
    qx::Register(this, QX_PELIQ_SET1, "QX_PELIQ_SET1", nullptr);
    qx::Register(this, PELIQ, "PELIQ", nullptr);
    qx::Register(this, QX_PLIQW_SET1, "QX_PLIQW_SET1", nullptr);
    qx::Register(this, PLIQW, "PLIQW", nullptr);
    qx::Register(this, QX_PFLASH2_SET1, "QX_PFLASH2_SET1", nullptr);
    qx::Register(this, PFLASH2, "PFLASH2", nullptr);
    qx::Register(this, QX_PEFLASH2_SET1, "QX_PEFLASH2_SET1", nullptr);
    qx::Register(this, PEFLASH2, "PEFLASH2", nullptr);
    qx::Register(this, QX_PFLASH2W_SET1, "QX_PFLASH2W_SET1", nullptr);
    qx::Register(this, PFLASH2W, "PFLASH2W", nullptr);
    qx::Register(this, QX_PFLASH3_SET1, "QX_PFLASH3_SET1", nullptr);
    qx::Register(this, PFLASH3, "PFLASH3", nullptr);
    qx::Register(this, QX_PSOL_REV_SET1, "QX_PSOL_REV_SET1", nullptr);
    qx::Register(this, PSOL_REV, "PSOL_REV", nullptr);
    qx::Register(this, QX_PVAP_REV_SET1, "QX_PVAP_REV_SET1", nullptr);
    qx::Register(this, PVAP_REV, "PVAP_REV", nullptr);
    qx::Register(this, QX_PEVAP_REV_SET1, "QX_PEVAP_REV_SET1", nullptr);
    qx::Register(this, PEVAP_REV, "PEVAP_REV", nullptr);
    qx::Register(this, QX_PLIQ_REV_SET1, "QX_PLIQ_REV_SET1", nullptr);
    qx::Register(this, PLIQ_REV, "PLIQ_REV", nullptr);
    qx::Register(this, QX_PELIQ_REV_SET1, "QX_PELIQ_REV_SET1", nullptr);
    qx::Register(this, PELIQ_REV, "PELIQ_REV", nullptr);
    qx::Register(this, QX_PLIQW_REV_SET1, "QX_PLIQW_REV_SET1", nullptr);
    qx::Register(this, PLIQW_REV, "PLIQW_REV", nullptr);
    qx::Register(this, QX_PFLASH2_REV_SET1, "QX_PFLASH2_REV_SET1", nullptr);
    qx::Register(this, PFLASH2_REV, "PFLASH2_REV", nullptr);
    qx::Register(this, QX_PEFLASH2_REV_SET1, "QX_PEFLASH2_REV_SET1", nullptr);
    qx::Register(this, PEFLASH2_REV, "PEFLASH2_REV", nullptr);
    qx::Register(this, QX_PFLASH2W_REV_SET1, "QX_PFLASH2W_REV_SET1", nullptr);
    qx::Register(this, PFLASH2W_REV, "PFLASH2W_REV", nullptr);
    qx::Register(this, QX_PFLASH3_REV_SET1, "QX_PFLASH3_REV_SET1", nullptr);
    qx::Register(this, PFLASH3_REV, "PFLASH3_REV", nullptr);
    // ASSAYS is indexed by ASSAYNAMES and BLENDS by BLENDNAMES. Blended looks up every listed name
    // in these arrays before it sends a row, and a single name without an element withholds the
    // rows of all components.
    qx::Register(this, ASSAYS, "ASSAYS", nullptr);
    qx::Register(this, BLENDS, "BLENDS", nullptr);
    qx::Register(this, QX_SSENSOR_SET1, "QX_SSENSOR_SET1", nullptr);
    // The sensor reads the stream through its references: "TSTREAM" is the stream's T and "Z" its ZN,
    // the others carry the names of the stream members they refer to.
    SSENSOR.AddProperty(this, "SSENSOR", nullptr, qx::kNone, false)->ExternalsMap(kSensorExternals);
    qx::Register(this, STREAMCLASS, "STREAMCLASS", "Local stream class");
    qx::Register(this, SOLIDSPRESENT, "SOLIDSPRESENT", "NC or CI solids present?");
    qx::Register(this, NCSOLID, "NCSOLID", nullptr);
    qx::Register(this, CISOLID, "CISOLID", nullptr);
    qx::Register(this, PSDCI, "PSDCI", nullptr);
    qx::Register(this, PSDNC, "PSDNC", nullptr);
    qx::Register(this, NCSOLIDS, "NCSOLIDS", "Componentlist name of NC substream");
    qx::Register(this, CISOLIDS, "CISOLIDS", "Componentlist name of CI substream");
    qx::Register(this, RHOM_NC, "RHOM_NC", nullptr);
    qx::Register(this, RHO_CI, "RHO_CI", nullptr);
}

// Gives each array the set whose names may index it. The choice matters beyond storage, because
// the statement helpers leave out what an array does not hold. If FEEDINDEX1 is empty, for
// instance, ZVLSTDN has no elements, HoldsAll fails for a stream with components, and Blended
// sends no volume rows.
void QX_MATERIALSTREAM::Dims() {
    // Bound by reference, so the SetDim calls below receive the very list object that Components()
    // returns. Blended takes its rows from the same list, which is why ZN and ZMN are indexed by
    // it.
    QX_COMPONENTLISTNAME& components = Components();
    (*ZR).SetDim(*FEEDINDEX);
    (*ZMR).SetDim(*FEEDINDEX);
    (*ZVLSTDR).SetDim(*FEEDINDEX);
    (*FCR).SetDim(*FEEDINDEX);
    (*FMCR).SetDim(*FEEDINDEX);
    (*FVLSTDCR).SetDim(*FEEDINDEX);
    (*Z).SetDim(components);
    (*ZM).SetDim(components);
    (*ZVLSTD).SetDim(*FEEDINDEX1);
    (*FC).SetDim(components);
    (*FMC).SetDim(components);
    (*FVLSTDC).SetDim(*FEEDINDEX1);
    (*ZN).SetDim(components);
    (*ZMN).SetDim(components);
    (*ZVLSTDN).SetDim(*FEEDINDEX1);
    (*FCN).SetDim(components);
    (*FMCN).SetDim(components);
    (*FVLSTDCN).SetDim(*FEEDINDEX1);
    (*C).SetDim(*FEEDINDEX);
    (*CM).SetDim(*FEEDINDEX);
    (*Y).SetDim(*VCOMPS);
    (*X).SetDim(*LCOMPS);
    (*X1).SetDim(*L1COMPS);
    (*X2).SetDim(*L2COMPS);
    (*MWC).SetDim(components);
    (*VLSTDC).SetDim(components);
    (*Z_DIFF).SetDim(components);
    (*GEN).SetDim(components);
    (*ZR_N).SetDim(components);
    (*PSOL).SetDim(*QX_PSOL_SET1);
    (*PVAP).SetDim(*QX_PVAP_SET1);
    (*PEVAP).SetDim(*QX_PEVAP_SET1);
    (*PLIQ).SetDim(*QX_PLIQ_SET1);
    (*PELIQ).SetDim(*QX_PELIQ_SET1);
    (*PLIQW).SetDim(*QX_PLIQW_SET1);
    (*PFLASH2).SetDim(*QX_PFLASH2_SET1);
    (*PEFLASH2).SetDim(*QX_PEFLASH2_SET1);
    (*PFLASH2W).SetDim(*QX_PFLASH2W_SET1);
    (*PFLASH3).SetDim(*QX_PFLASH3_SET1);
    (*PSOL_REV).SetDim(*QX_PSOL_REV_SET1);
    (*PVAP_REV).SetDim(*QX_PVAP_REV_SET1);
    (*PEVAP_REV).SetDim(*QX_PEVAP_REV_SET1);
    (*PLIQ_REV).SetDim(*QX_PLIQ_REV_SET1);
    (*PELIQ_REV).SetDim(*QX_PELIQ_REV_SET1);
    (*PLIQW_REV).SetDim(*QX_PLIQW_REV_SET1);
    (*PFLASH2_REV).SetDim(*QX_PFLASH2_REV_SET1);
    (*PEFLASH2_REV).SetDim(*QX_PEFLASH2_REV_SET1);
    (*PFLASH2W_REV).SetDim(*QX_PFLASH2W_REV_SET1);
    (*PFLASH3_REV).SetDim(*QX_PFLASH3_REV_SET1);
    (*ASSAYS).SetDim(*ASSAYNAMES);
    (*BLENDS).SetDim(*BLENDNAMES);
    (*SSENSOR).SetDim(*QX_SSENSOR_SET1);
}

// The arrays of assays and blends through which the stream holds them, and their wrappers.
template class QX_ARRAY_S<QX_ASSAY, QX_ASSAY>;
// Instantiating a wrapper does not emit the member functions of the array it wraps, so the array
// class and its two wrappers each need a line. An explicit instantiation may appear only once in
// the program, so these must not be repeated in another source file.
template class QX_External<QX_ARRAY_S<QX_ASSAY, QX_ASSAY>>;
template class QX_Virtual<QX_ARRAY_S<QX_ASSAY, QX_ASSAY>>;
// The same three instantiations for blends; a further model type held through such an array would
// need its own three.
template class QX_ARRAY_S<QX_BLEND, QX_BLEND>;
template class QX_External<QX_ARRAY_S<QX_BLEND, QX_BLEND>>;
template class QX_Virtual<QX_ARRAY_S<QX_BLEND, QX_BLEND>>;
