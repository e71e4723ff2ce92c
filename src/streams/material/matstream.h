// The material stream: a multi-component process stream between two unit models, with its flows
// and compositions on several bases, its state and phase properties, two optional ports, twenty
// optional property sub-models, assays, blends, a stream sensor, electrolyte members and the NC and
// CI solid substreams.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "control/strmsensor.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/script.h"
#include "frame/structure_ref.h"
#include "ports/assay.h"
#include "ports/xsport.h"
#include "properties/electrolyte/chemistry.h"
#include "properties/electrolyte/eflash.h"
#include "properties/flash2/flash2.h"
#include "properties/flash3/flash3.h"
#include "properties/free_water/flash2w.h"
#include "properties/liquid_liquid/lwe.h"
#include "properties/single_phase/liquid.h"
#include "properties/single_phase/solid.h"
#include "properties/single_phase/vapor.h"

class QX_MATERIALSTREAM : public qx::Container<QX_MATERIALSTREAM, QX_GENERICSTREAM> {
    QX_CONTAINER(QX_MATERIALSTREAM, "Model MATERIALSTREAM\tV8.0")
    QX_SCRIPT(QX_MATERIALSTREAM)

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 656;

    // Whether the optional sub-model of head statement k (30 to 50) exists by the options, port
    // flags and global switches as they stand now.
    bool HeadHolds(int32_t k);

    // Evaluation helpers: sums over a set of the stream's, its ports', assays' and blends' current
    // values, and the maximum (or an indexed test) of the component molar weights. The library
    // never calls them; a name that an array does not hold adds nothing.
    double Sigma116688344();
    double Sigma116984392();
    double Sigma116210056();
    double Sigma116210616();
    double Sigma116211176(QX_StringSetIter& it);
    double Sigma116211616(QX_StringSetIter& it);
    double Sigma116212416(QX_StringSetIter& it);
    double Sigma116698808(QX_StringSetIter& it);
    double Sigma116699096(QX_StringSetIter& it);
    double Sigma116213576(QX_StringSetIter& it);
    double Sigma116214896(QX_StringSetIter& it);
    double Sigma116215656(QX_StringSetIter& it);
    double Sigma116216656(QX_StringSetIter& it);
    double Sigma116217656(QX_StringSetIter& it);
    double Sigma117064072(QX_StringSetIter& it);
    double Sigma116218016(QX_StringSetIter& it);
    double Sigma117064432(QX_StringSetIter& it);
    double Sigma116218536(QX_StringSetIter& it);
    double Sigma117064952(QX_StringSetIter& it);
    double Sigma116702744(QX_StringSetIter& it);
    double Sigma116993320(QX_StringSetIter& it);
    double Sigma116703032(QX_StringSetIter& it);
    double Sigma116703320(QX_StringSetIter& it);
    double Sigma116993608(QX_StringSetIter& it);
    double Sigma116993896(QX_StringSetIter& it);
    double Sigma116219656(QX_StringSetIter& it);
    double Sigma117057112(QX_StringSetIter& it);
    double Sigma116220016(QX_StringSetIter& it);
    double Sigma117057472(QX_StringSetIter& it);
    double Sigma116220536(QX_StringSetIter& it);
    double Sigma117057992(QX_StringSetIter& it);
    double Sigma116221416(QX_StringSetIter& it);
    double Max116221856(QX_StringSetIter& it, int32_t k, double v);
    double Max116223096(QX_StringSetIter& it, int32_t k, double v);
    double Max117035472(QX_StringSetIter& it, int32_t k, double v);
    double Sigma116222576(QX_StringSetIter& it);
    double Sigma117034952(QX_StringSetIter& it);
    double Sigma117036152(QX_StringSetIter& it);
    double Sigma117036512(QX_StringSetIter& it);
    double Sigma117037032(QX_StringSetIter& it);
    double Sigma117037872(QX_StringSetIter& it);
    double Sigma117038792(QX_StringSetIter& it);
    double Sigma117039792(QX_StringSetIter& it);
    double Sigma117040712(QX_StringSetIter& it);
    double Sigma117042512(QX_StringSetIter& it);
    double Sigma117041072(QX_StringSetIter& it);
    double Sigma117042872(QX_StringSetIter& it);
    double Sigma117041592(QX_StringSetIter& it);
    double Sigma117043392(QX_StringSetIter& it);
    double Sigma116973448(QX_StringSetIter& it);
    double Sigma116974856();
    double Sigma116975400();
    double Sigma117044392(QX_StringSetIter& it);
    double Sigma117046192(QX_StringSetIter& it);
    double Sigma117044752(QX_StringSetIter& it);
    double Sigma117046552(QX_StringSetIter& it);
    double Sigma117045272(QX_StringSetIter& it);
    double Sigma117047072(QX_StringSetIter& it);
    double Sigma116976552(QX_StringSetIter& it);
    double Sigma116977960();
    double Sigma116978504();
    double Sigma116986024();
    double Sigma117048072(QX_StringSetIter& it);
    double Sigma117049872(QX_StringSetIter& it);
    double Sigma117048432(QX_StringSetIter& it);
    double Sigma117050232(QX_StringSetIter& it);
    double Sigma117048952(QX_StringSetIter& it);
    double Sigma117050752(QX_StringSetIter& it);
    double Sigma116979592(QX_StringSetIter& it);
    double Sigma116981064();
    double Sigma116981416();
    double Sigma117051992(QX_StringSetIter& it);
    double Sigma117052432(QX_StringSetIter& it);
    double Sigma117053112();
    double Sigma117053872();
    double Sigma117054912(QX_StringSetIter& it);
    double Sigma117058632(QX_StringSetIter& it);
    double Sigma117060432(QX_StringSetIter& it);
    double Sigma117062152(QX_StringSetIter& it);
    double Sigma117059352(QX_StringSetIter& it);
    double Sigma117059712(QX_StringSetIter& it);
    double Sigma117061432(QX_StringSetIter& it);
    double Sigma117063232(QX_StringSetIter& it);
    double Sigma117061072(QX_StringSetIter& it);
    double Sigma117062872(QX_StringSetIter& it);

    template <class T>
    using ByName = QX_ARRAY_S<T, T>;
    template <class T>
    using Optional = QX_ARRAY_I<T, T>;

    QX_Global<QX_STRINGSET> CAUSR1COMPS;
    QX_Global<QX_STRINGSET> CAUSR2COMPS;
    QX_Global<QX_STRINGSET> CAUSR3COMPS;
    QX_Global<QX_STRINGSET> CAUSR4COMPS;
    QX_Global<QX_STRINGSET> CAUSR5COMPS;
    QX_Global<QX_STRINGSET> CAUSRACOMPS;
    QX_Global<QX_STRINGSET> CAUSRATTS;
    QX_Global<QX_STRINGSET> CAUSRBCOMPS;
    QX_Global<QX_STRINGSET> CAUSRCCOMPS;
    QX_Global<QX_STRINGSET> CAUSRDCOMPS;
    QX_Global<QX_STRINGSET> CAUSRECOMPS;
    QX_Global<QX_STRINGSET> GENANALATTS;
    QX_Global<QX_STRINGSET> GENANALCOMPS;
    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_LOGICALPARAMETER> GLOBALPDRIVEN;
    QX_Global<QX_LOGICALPARAMETER> GLOBALRFLOW;
    QX_Global<QX_COMPONENTS> GLOBALSTREAMCLASS;
    QX_Global<QX_INTEGERPARAMETER> NINTERVALSCI;
    QX_Global<QX_INTEGERPARAMETER> NINTERVALSNC;
    QX_Global<QX_STRINGSET> PROXANALATTS;
    QX_Global<QX_STRINGSET> PROXANALCOMPS;
    QX_Global<QX_STRINGSET> STREAMCLASSSET;
    QX_Global<QX_STRINGSET> SULFANALATTS;
    QX_Global<QX_STRINGSET> SULFANALCOMPS;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_Global<QX_STRINGSET> ULTANALATTS;
    QX_Global<QX_STRINGSET> ULTANALCOMPS;
    QX_Global<QX_REALPARAMETER> UPDATEVERSION;
    QX_XSPORT IN_F;
    QX_XSPORT OUT_P;
    QX_VALIDFWPHASETYPE VALIDPHASES;
    QX_FLOWBASISVAL_MATERIALSTREAM FLOWBASIS;
    QX_COMPBASISVAL_MATERIALSTREAM COMPBASIS;
    QX_LOGICALPARAMETER TOTFLOWSPEC;
    QX_LOGICALPARAMETER PDRIVEN;
    QX_SOLVENTTYPE_MATERIALSTREAM SOLVENT;
    QX_LOGICALPARAMETER ASSAYBLEND;
    QX_STRINGSET FEEDCOMPS;
    QX_STRINGSET FEEDINDEX;
    QX_STRINGSET FEEDINDEX1;
    QX_STRINGSET VCOMPS;
    QX_STRINGSET LCOMPS;
    QX_STRINGSET SCOMPS;
    QX_STRINGSET L1COMPS;
    QX_STRINGSET L2COMPS;
    QX_STRINGSET ASSAYNAMES;
    QX_STRINGSET BLENDNAMES;
    QX_YESNO SENSORACTIVE;
    QX_PASSTHROUGHVAL_MATERIALSTREAM PASSTHROUGH;
    QX_LOGICALPARAMETER TEARSTREAM;
    QX_FLASHMODE FLASHBASIS;
    QX_FLOW_MOL_REV F;
    QX_FLOW_MASS_REV FM;
    QX_FLOW_VOL_REV FV;
    QX_FLOW_VOL_REV FVLSTD;
    QX_FLOW_MOL_REV FR;
    QX_FLOW_MASS_REV FMR;
    QX_FLOW_VOL_REV FVR;
    QX_FLOW_VOL_REV FVLSTDR;
    ByName<QX_MOLEFRACTION_WIDE> ZR;
    ByName<QX_MASSFRACTION_WIDE> ZMR;
    ByName<QX_POS_LARGE> ZVLSTDR;
    ByName<QX_FLOW_MOL_REV> FCR;
    ByName<QX_FLOW_MASS_REV> FMCR;
    ByName<QX_FLOW_VOL_REV> FVLSTDCR;
    ByName<QX_MOLEFRACTION_WIDE> Z;
    ByName<QX_MASSFRACTION_WIDE> ZM;
    ByName<QX_POS_LARGE> ZVLSTD;
    ByName<QX_FLOW_MOL_REV> FC;
    ByName<QX_FLOW_MASS_REV> FMC;
    ByName<QX_FLOW_VOL_REV> FVLSTDC;
    ByName<QX_MOLEFRACTION> ZN;
    ByName<QX_MASSFRACTION> ZMN;
    ByName<QX_FRACTION> ZVLSTDN;
    ByName<QX_FLOW_MOL_REV> FCN;
    ByName<QX_FLOW_MASS_REV> FMCN;
    ByName<QX_FLOW_VOL_REV> FVLSTDCN;
    ByName<QX_CONC_MOLE> C;
    ByName<QX_CONC_MASS> CM;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_NOTYPE VFR;
    QX_NOTYPE VFMR;
    QX_ENTH_MOL H;
    QX_MOLWEIGHT MW;
    QX_DENS_MOL RHO;
    QX_DENS_MASS RHOM;
    ByName<QX_MOLEFRACTION> Y;
    ByName<QX_MOLEFRACTION> X;
    ByName<QX_MOLEFRACTION> X1;
    ByName<QX_MOLEFRACTION> X2;
    QX_FRACTION VF;
    QX_FRACTION LF;
    QX_FRACTION LF1;
    QX_FRACTION LF2;
    QX_FRACTION BETA;
    QX_ENTH_MOL_VAP HV;
    QX_ENTH_MOL_LIQ HL;
    QX_ENTH_MOL_LIQ HL1;
    QX_ENTH_MOL_LIQ HL2;
    QX_DENS_MOL_VAP RHOV;
    QX_DENS_MOL_LIQ RHOL;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_MOLWEIGHT MWV;
    QX_MOLWEIGHT MWL;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    ByName<QX_MOLWEIGHT> MWC;
    ByName<QX_VOL_MOL_LIQ> VLSTDC;
    QX_NOTYPE AV_DIFF;
    QX_NOTYPE F_DIFF;
    QX_NOTYPE T_DIFF;
    QX_NOTYPE P_DIFF;
    ByName<QX_NOTYPE> Z_DIFF;
    QX_NOTYPE H_DIFF;
    QX_NOTYPE V_DIFF;
    QX_NOTYPE SLIP_DIFF;
    QX_STRINGPARAMETER CHEMID;
    QX_FLOW_MOL_REV F_T;
    ByName<QX_NOTYPE> GEN;
    QX_STRINGSET GLOBALCHEM;
    QX_MOLWEIGHT MW_A;
    QX_DENS_MOL_LIQ RHO_A;
    QX_STRINGSET SIMAPP;
    QX_STRINGPARAMETER SSIMAPP;
    QX_YESNO TRUECOMPS;
    QX_YESNO EFLASH;
    ByName<QX_MOLEFRACTION_WIDE> ZR_N;
    QX_GLOBALSTRUCTUREREFNAME<QX_CHEMISTRY> CHEMISTRYNAME;
    QX_YESNO MIXEDSUBSTREAM;
    // The optional property sub-models, forward and for reverse flow: each array holds element 1
    // exactly while its index set is {1} (the head statements of the assignments decide).
    Optional<QX_PROPS_SOLID> PSOL;
    QX_INTEGERSET QX_PSOL_SET1;
    Optional<QX_PROPS_VAPOR> PVAP;
    QX_INTEGERSET QX_PVAP_SET1;
    Optional<QX_PROPS_EFLASH> PEVAP;
    QX_INTEGERSET QX_PEVAP_SET1;
    Optional<QX_PROPS_LIQUID> PLIQ;
    QX_INTEGERSET QX_PLIQ_SET1;
    Optional<QX_PROPS_EFLASH> PELIQ;
    QX_INTEGERSET QX_PELIQ_SET1;
    Optional<QX_PROPS_LWE> PLIQW;
    QX_INTEGERSET QX_PLIQW_SET1;
    Optional<QX_PROPS_FLASH2> PFLASH2;
    QX_INTEGERSET QX_PFLASH2_SET1;
    Optional<QX_PROPS_EFLASH> PEFLASH2;
    QX_INTEGERSET QX_PEFLASH2_SET1;
    Optional<QX_PROPS_FLASH2W> PFLASH2W;
    QX_INTEGERSET QX_PFLASH2W_SET1;
    Optional<QX_PROPS_FLASH3> PFLASH3;
    QX_INTEGERSET QX_PFLASH3_SET1;
    Optional<QX_PROPS_SOLID> PSOL_REV;
    QX_INTEGERSET QX_PSOL_REV_SET1;
    Optional<QX_PROPS_VAPOR> PVAP_REV;
    QX_INTEGERSET QX_PVAP_REV_SET1;
    Optional<QX_PROPS_EFLASH> PEVAP_REV;
    QX_INTEGERSET QX_PEVAP_REV_SET1;
    Optional<QX_PROPS_LIQUID> PLIQ_REV;
    QX_INTEGERSET QX_PLIQ_REV_SET1;
    Optional<QX_PROPS_EFLASH> PELIQ_REV;
    QX_INTEGERSET QX_PELIQ_REV_SET1;
    Optional<QX_PROPS_LWE> PLIQW_REV;
    QX_INTEGERSET QX_PLIQW_REV_SET1;
    Optional<QX_PROPS_FLASH2> PFLASH2_REV;
    QX_INTEGERSET QX_PFLASH2_REV_SET1;
    Optional<QX_PROPS_EFLASH> PEFLASH2_REV;
    QX_INTEGERSET QX_PEFLASH2_REV_SET1;
    Optional<QX_PROPS_FLASH2W> PFLASH2W_REV;
    QX_INTEGERSET QX_PFLASH2W_REV_SET1;
    Optional<QX_PROPS_FLASH3> PFLASH3_REV;
    QX_INTEGERSET QX_PFLASH3_REV_SET1;
    ByName<QX_ASSAY> ASSAYS;
    ByName<QX_BLEND> BLENDS;
    Optional<QX_STRMSENSOR> SSENSOR;
    QX_INTEGERSET QX_SSENSOR_SET1;
    QX_COMPONENTS STREAMCLASS;
    QX_YESNO SOLIDSPRESENT;
    QX_INTEGERSET NCSOLID;
    QX_INTEGERSET CISOLID;
    QX_INTEGERPARAMETER PSDCI;
    QX_INTEGERPARAMETER PSDNC;
    QX_COMPONENTLISTNAME NCSOLIDS;
    QX_COMPONENTLISTNAME CISOLIDS;
    QX_POS_SMALL RHOM_NC;
    QX_DENS_MOL RHO_CI;

    // The equation section, written once for both passes. Equations holds the chain of enclosing
    // tests of group G+144 and calls the blocks below in statement order; each block holds its
    // own statements' tests.
    template <class Pass>
    void Equations(Pass& eq);

private:
    // Links of the property sub-model elements, "QX_Eqn1" to "QX_Eqn143" (groups G+1 to G+143).
    template <class Pass>
    QX_INTERNAL void SubModelLinks(Pass& eq);
    // Outlet tied to inlet without a mixed substream, "QX_Eqn144" to "QX_Eqn152".
    template <class Pass>
    QX_INTERNAL void UnmixedPassThrough(Pass& eq);
    // Pass-through, tear, cut or reverse-flow coupling of the ports, "QX_Eqn153" to "QX_Eqn187".
    template <class Pass>
    QX_INTERNAL void PortCoupling(Pass& eq);
    // Inlet state, flow direction, molar weights and mass density, "QX_Eqn188" to "QX_Eqn202".
    template <class Pass>
    QX_INTERNAL void InletStateAndWeights(Pass& eq);
    // The feed block's true-component statements, "QX_Eqn203" to "QX_Eqn205".
    template <class Pass>
    QX_INTERNAL void TrueComponentFeed(Pass& eq);
    // Whether the head of the assignments switches on the property sub-model array sized by that
    // internal index set, by the options, port flags and global switches as they stand now: the
    // array's links exist under exactly this test.
    bool SubModelHolds(const QX_INTEGERSET& indexSet);
    // The rest of the feed block: flows, densities, compositions, specified bases,
    // concentrations and slip, "QX_Eqn206" to "QX_Eqn307".
    template <class Pass>
    QX_INTERNAL void FeedBlock(Pass& eq);
    // The block of a stream with a connected inlet, "QX_Eqn308" to "QX_Eqn340".
    template <class Pass>
    QX_INTERNAL void ConnectedInletBlock(Pass& eq);
    // The stream sensor's vapour-fraction tie (group G+145).
    template <class Pass>
    QX_INTERNAL void SensorTie(Pass& eq);
    // The solid substreams (group G+146).
    template <class Pass>
    QX_INTERNAL void SolidSubstreams(Pass& eq);
    // The feed block's parts, in statement order: the total flow of the flow basis, the density
    // and total flows, the compositions and component flows, the specified composition bases,
    // then the concentrations, specified fractions and slip.
    template <class Pass>
    QX_INTERNAL void TotalFlow(Pass& eq);
    template <class Pass>
    QX_INTERNAL void DensityAndTotals(Pass& eq);
    template <class Pass>
    QX_INTERNAL void CompositionBases(Pass& eq);
    template <class Pass>
    QX_INTERNAL void SpecifiedComposition(Pass& eq);
    template <class Pass>
    QX_INTERNAL void FeedConcentrations(Pass& eq);
    // The connected-inlet block's reverse-flow outlet composition and outlet slip.
    template <class Pass>
    QX_INTERNAL void ReverseOutlet(Pass& eq);
    // Whether the standard liquid volume is in use, as flow basis or in the composition basis.
    bool StandardVolumes();

    // The bodies' groups, in the order they run.
    void PortCompositions(qx::Assigner& as);
    void FeedSets(qx::Assigner& as);
    void StartValues(qx::Assigner& as);
    void Chemistry(qx::Assigner& as);
    void ElementOptions(qx::Assigner& as);
    void Specifications(qx::Assigner& as);
    void ConnectedInlet(qx::Assigner& as);
    void Solids(qx::Assigner& as);
};
