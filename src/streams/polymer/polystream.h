// The polymer stream: a material stream between two unit models that also carries the attributes
// of its polymer and catalyst components (segment flows, chain-length moments, branching, isomers,
// catalyst site states and the per-site attributes of the live, aggregate and dissociated polymer),
// with six optional property sub-models, assays, blends, a stream sensor and the sample points of
// the molecular-weight distribution.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "control/strmsensor.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "frame/script.h"
#include "ports/assay.h"
#include "ports/ports.h"
#include "properties/flash2/flash2.h"
#include "properties/flash3/flash3.h"
#include "properties/free_water/flash2w.h"
#include "properties/liquid_liquid/lwe.h"
#include "properties/single_phase/liquid.h"
#include "properties/single_phase/vapor.h"

// The assignment methods share one numbering that runs from the globals (1 to 48) through the
// index sets (49 to 56) to the body (57 to 326). Tables take their numbers from a base plus the
// row's position, so a row put in the middle of one shifts the numbers of the rows after it and
// can run into the next group's range.
class QX_POLYMERSTREAM : public qx::Container<QX_POLYMERSTREAM, QX_GENERICSTREAM> {
    QX_CONTAINER(QX_POLYMERSTREAM, "Model POLYMERSTREAM\tV8.0")
    QX_SCRIPT(QX_POLYMERSTREAM)

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    // Decides which optional elements exist before the body assigns to them. VALIDPHASES can match
    // only one of the six phase names, so at most one sub-model set becomes {1}, and a connected
    // inlet leaves all six empty. The number is 49 plus the table position: "Vapor-Liquid" is at
    // position 3, so its set is assignment 52.
    void IndexSets(qx::Assigner& as);
    // Sends the plain defaults first because the later groups read them: FLASHBASIS, for example,
    // must hold its value before it is copied into the sub-model that exists. The polymer groups
    // come last and build on one another, from component options to sets, then starts, sample
    // points and feed specifications.
    void Assignments(qx::Assigner& as);

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 656;

    // The set of the distribution's sample points held in RARRAY, each value once: one static set
    // that every call refills, valid until the next call.
    QX_SetValue& UnionFn110647688();

    // Evaluation helpers: sums over a set of the stream's, its inlet's, assays' and blends' current
    // values. The library never calls them; a name or site that an array does not hold adds
    // nothing.
    double Sigma117078912(QX_StringSetIter& it);
    double Sigma117030856(QX_StringSetIter& it);
    double Sigma117032296(QX_StringSetIter& it);
    double Sigma117370472(QX_StringSetIter& it);
    double Sigma117372360();
    double Sigma117373448(QX_StringSetIter& it);
    double Sigma117375336();
    double Sigma117380840();
    double Sigma117077752();
    double Sigma117078472(QX_StringSetIter& it);
    double Sigma117099032(QX_StringSetIter& it);
    double Sigma117028360(QX_StringSetIter& it);
    double Sigma117370856(QX_StringSetIter& it);
    double Sigma117029512(QX_StringSetIter& it);
    double Sigma117376808(QX_StringSetIter& it);
    double Sigma117031144(QX_StringSetIter& it);
    double Sigma117032584(QX_StringSetIter& it);
    double Sigma117034024(QX_StringSetIter& it);
    double Sigma117373832(QX_StringSetIter& it);
    double Sigma117033736(QX_StringSetIter& it);
    double Sigma117376424(QX_StringSetIter& it);
    double Sigma117378312();
    double Sigma117080152(QX_StringSetIter& it);
    double Sigma117081072(QX_StringSetIter& it);
    double Sigma117082872(QX_StringSetIter& it);
    double Sigma117084672(QX_StringSetIter& it);
    double Sigma117086472(QX_StringSetIter& it);
    double Sigma117088352(QX_StringSetIter& it);
    double Sigma117090112(QX_StringSetIter& it);
    double Sigma117091992(QX_StringSetIter& it);
    double Sigma117093752(QX_StringSetIter& it);
    double Sigma117095632(QX_StringSetIter& it);
    double Sigma117081432(QX_StringSetIter& it);
    double Sigma117083232(QX_StringSetIter& it);
    double Sigma117085032(QX_StringSetIter& it);
    double Sigma117086832(QX_StringSetIter& it);
    double Sigma117088712(QX_StringSetIter& it);
    double Sigma117090472(QX_StringSetIter& it);
    double Sigma117092352(QX_StringSetIter& it);
    double Sigma117094112(QX_StringSetIter& it);
    double Sigma117095992(QX_StringSetIter& it);
    double Sigma117081952(QX_StringSetIter& it);
    double Sigma117083752(QX_StringSetIter& it);
    double Sigma117085552(QX_StringSetIter& it);
    double Sigma117087352(QX_StringSetIter& it);
    double Sigma117089232(QX_StringSetIter& it);
    double Sigma117090992(QX_StringSetIter& it);
    double Sigma117092872(QX_StringSetIter& it);
    double Sigma117094632(QX_StringSetIter& it);
    double Sigma117096512(QX_StringSetIter& it);
    double Sigma117097512();
    double Sigma117098272();
    double Sigma117406760();
    double Sigma117407784(QX_StringSetIter& it);
    double Sigma117731112();
    double Sigma117739176();
    double Sigma117731336();
    double Sigma117739752();
    double Sigma117734984();
    double Sigma117477160();
    double Sigma117485640();
    double Sigma117500160();
    double Sigma117498440();
    double Sigma117741640(QX_IntegerSetIter& it);
    double Sigma117753448(QX_IntegerSetIter& it);
    double Sigma117753672(QX_IntegerSetIter& it);
    double Sigma117755720(QX_IntegerSetIter& it);
    double Sigma117755944(QX_IntegerSetIter& it);
    double Sigma117757992(QX_IntegerSetIter& it);
    double Sigma117758216(QX_IntegerSetIter& it);
    double Sigma117481280(QX_IntegerSetIter& it);
    double Sigma117494000(QX_IntegerSetIter& it);
    double Sigma117506040(QX_IntegerSetIter& it);
    double Sigma117507760(QX_IntegerSetIter& it);
    double Sigma117509480(QX_IntegerSetIter& it);
    double Sigma117395880(QX_IntegerSetIter& it);
    double Sigma117419048(QX_StringSetIter& it);
    double Sigma117419560();
    double Sigma117420296();
    double Sigma117421384();
    double Sigma117421960();
    double Sigma117425160();
    double Sigma117426600(QX_StringSetIter& it);
    double Sigma117422376();
    double Sigma117423720(QX_StringSetIter& it);
    double Sigma117424456();
    double Sigma117422600();
    double Sigma117423016();
    double Sigma117424072(QX_StringSetIter& it);
    double Sigma117427720(QX_IntegerSetIter& it);
    double Sigma117428264(QX_IntegerSetIter& it);
    double Sigma117428840(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117429192(QX_IntegerSetIter& it);
    double Sigma117430184(QX_IntegerSetIter& it);
    double Sigma117430728(QX_IntegerSetIter& it);
    double Sigma117431272(QX_IntegerSetIter& it);
    double Sigma117431688(QX_IntegerSetIter& it);
    double Sigma117433000(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117433704(QX_IntegerSetIter& it);
    double Sigma117431912(QX_IntegerSetIter& it);
    double Sigma117432328(QX_IntegerSetIter& it);
    double Sigma117433352(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117434120(QX_IntegerSetIter& it);
    double Sigma117435048(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117727336(QX_IntegerSetIter& it);
    double Sigma117434344(QX_IntegerSetIter& it);
    double Sigma117434568(QX_IntegerSetIter& it);
    double Sigma117726984(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117727560(QX_IntegerSetIter& it);
    double Sigma117728488(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117729192(QX_IntegerSetIter& it);
    double Sigma117727784(QX_IntegerSetIter& it);
    double Sigma117728008(QX_IntegerSetIter& it);
    double Sigma117728840(QX_IntegerSetIter& it, QX_StringSetIter& it2);
    double Sigma117740840();
    double Sigma117741864();
    double Sigma117744776();
    double Sigma117746696();
    double Sigma117748168();
    double Sigma117749384();
    double Sigma117750600();
    double Sigma117751816();
    double Sigma117729768(QX_StringSetIter& it);
    double Sigma117729992(QX_StringSetIter& it);
    double Sigma117741416(QX_StringSetIter& it);
    double Sigma117410280();
    double Sigma117732424();
    double Sigma117742600();
    double Sigma117764360();
    double Sigma117411624();
    double Sigma117745000();
    double Sigma117747144();
    double Sigma117765000();
    double Sigma117746920();
    double Sigma117748392();
    double Sigma117749608();
    double Sigma117750824();
    double Sigma117410600(QX_StringSetIter& it);
    double Sigma117743272(QX_StringSetIter& it);
    double Sigma117764680(QX_StringSetIter& it);
    double Sigma117730216(QX_StringSetIter& it);
    double Sigma117730664(QX_StringSetIter& it);
    double Sigma117396264(QX_IntegerSetIter& it);
    double Sigma117428488(QX_IntegerSetIter& it);
    double Sigma117742376();
    double Sigma117743496(QX_StringSetIter& it);
    double Sigma117745224();
    double Sigma117748616();
    double Sigma117749832();
    double Sigma117751048();
    double Sigma117730440(QX_StringSetIter& it);
    double Sigma117731560();
    double Sigma117730888(QX_StringSetIter& it);
    double Sigma117731784();
    double Sigma117732200();

    // The scale globals reach the stream through POLSCALES, keyed by attribute name. Some serve
    // two attributes: ZMOM_SCALE feeds both "ZMOM" and "SZMOM", so changing it rescales the
    // composite and the per-site value together. The aggregate and dissociated attributes (AS...,
    // DS...) have scales of their own.
    QX_Global<QX_REALPARAMETER> ASEFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> ASSFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> ASSMOM_SCALE;
    QX_Global<QX_REALPARAMETER> ASTMOM_SCALE;
    // The names that count as composite attributes. ATTS is the intersection of this set with the
    // component list's selection, so a selected name missing here does not reach ATTS and the feed
    // values keyed on it stay unfixed.
    QX_Global<QX_STRINGSET> ATTSET;
    QX_Global<QX_STRINGSET> CATATTSET;
    QX_Global<QX_STRINGSET> CATSITEATTSET;
    QX_Global<QX_REALPARAMETER> CDSFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> CIONFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> CIS_FLOW_SCALE;
    QX_Global<QX_REALPARAMETER> CISFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> CPSFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> CVSFLOW_SCALE;
    // Sample points exist only while this is "On" and POLYMER_IN_STREAM is "Yes"; either one alone
    // gives a count of 0. For a polymer feed, "On" also sets the inlet's W to zero at each point
    // of the inlet's RSET and then fixes it.
    QX_Global<QX_ONOFF> DISTRIBUTION;
    QX_Global<QX_DISTTYPES> DISTTYPE;
    QX_Global<QX_REALPARAMETER> DSEFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> DSSFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> DSSMOM_SCALE;
    QX_Global<QX_REALPARAMETER> DSTMOM_SCALE;
    QX_Global<QX_REALPARAMETER> FRAGFLOW_SCALE;
    // Supplies the default of FLASHBASIS, which is then copied into the free-water liquid
    // sub-model or whichever of the three flash sub-models exists. The vapor-only and liquid-only
    // sub-models are not given a flash basis.
    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_NOTYPE> GLOBALMAX_SITES;
    QX_Global<QX_LOGICALPARAMETER> GLOBALPDRIVEN;
    QX_Global<QX_REALPARAMETER> HTHFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> LCB_SCALE;
    QX_Global<QX_REALPARAMETER> LEFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> LSFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> LSMOM_SCALE;
    QX_Global<QX_REALPARAMETER> LSTMOM_SCALE;
    // Serves both as the number of points and as the divisor in the spacing formula. A value of 0
    // makes the range of points empty, so the division is not reached.
    QX_Global<QX_INTEGERPARAMETER> NPTSMWD;
    QX_Global<QX_REALPARAMETER> P0FLOW_SCALE;
    QX_Global<QX_YESNO> POLYMERSTREAMATTS;
    QX_Global<QX_REALPARAMETER> PT0FLOW_SCALE;
    QX_Global<QX_REALPARAMETER> SATFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> SCB_SCALE;
    QX_Global<QX_STRINGSET> SEGATTSET;
    QX_Global<QX_REALPARAMETER> SFLOW_SCALE;
    QX_Global<QX_STRINGSET> SITEATTSET;
    QX_Global<QX_STRINGSET> SITESEGATTSET;
    QX_Global<QX_REALPARAMETER> SMOM_SCALE;
    QX_Global<QX_REALPARAMETER> TDBFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> TMOM_SCALE;
    QX_Global<QX_REALPARAMETER> TRANSFLO_SCALE;
    QX_Global<QX_REALPARAMETER> UPDATEVERSION;
    // The top of the logarithmic scale: point i of n is UPPER to the power i/n, truncated. With
    // UPPER 10000 and 8 points the values are 3, 10, 31, 100, 316, 1000, 3162 and 10000. The last
    // point is UPPER itself, apart from rounding in the power.
    QX_Global<QX_INTEGERPARAMETER> UPPER;
    QX_Global<QX_REALPARAMETER> XFLOW_SCALE;
    QX_Global<QX_REALPARAMETER> ZMOM_SCALE;
    // Whether this port is connected decides the stream's role. With an open inlet the stream is a
    // feed: a property sub-model may exist, the feed sets are filled and the selected polymer or
    // catalyst attributes are fixed. With a connected inlet none of these happen.
    QX_MATERIALPORTRP IN_F;
    // Both ports start with equal fractions, over the port's own components but divided by the
    // stream's component count, so a stream of 4 components gives 0.25 each. The step is skipped
    // for an empty component list, which would leave nothing to divide by.
    QX_MATERIALPORTRP OUT_P;
    // Its text is compared with the six names in the sub-model table, so a new phase setting needs
    // a table row, an index set and a branch in PolymerSubModels to take effect. An active sensor
    // receives a copy of the value.
    QX_VALIDFWPHASETYPE VALIDPHASES;
    QX_FLOWBASISVAL_POLYMERSTREAM FLOWBASIS;
    QX_COMPBASISVAL_POLYMERSTREAM COMPBASIS;
    QX_LOGICALPARAMETER TOTFLOWSPEC;
    QX_LOGICALPARAMETER PDRIVEN;
    QX_SOLVENTTYPE_POLYMERSTREAM SOLVENT;
    QX_LOGICALPARAMETER ASSAYBLEND;
    // This set and the others down to BLENDNAMES are cleared among the defaults. The step that
    // fills the feed's and the phases' sets runs afterwards, and only for an open inlet; clearing
    // them later would wipe out its result.
    QX_STRINGSET FEEDCOMPS;
    QX_STRINGSET FEEDINDEX;
    QX_STRINGSET FEEDINDEX1;
    QX_STRINGSET VCOMPS;
    QX_STRINGSET LCOMPS;
    QX_STRINGSET L1COMPS;
    QX_STRINGSET L2COMPS;
    QX_STRINGSET ASSAYNAMES;
    QX_STRINGSET BLENDNAMES;
    // "Yes" creates the single sensor element, whether or not the inlet is connected. The same
    // test guards the assignments to the sensor, so the two must stay in step.
    QX_YESNO SENSORACTIVE;
    // "Cut" applies the feed specifications even though the inlet is connected. In that case the
    // inlet's pressure specification is applied as well, so both groups run.
    QX_PASSTHROUGHVAL_POLYMERSTREAM PASSTHROUGH;
    QX_FLASHMODE FLASHBASIS;
    QX_FLOW_MOL_REV F;
    QX_FLOW_MASS FM;
    QX_FLOW_VOL_REV FV;
    QX_FLOW_VOL FVLSTD;
    QX_FLOW_MOL FR;
    QX_FLOW_MASS FMR;
    QX_FLOW_VOL FVR;
    QX_FLOW_VOL FVLSTDR;
    QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE> ZR;
    QX_ARRAY_S<QX_MASSFRACTION_WIDE, QX_MASSFRACTION_WIDE> ZMR;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> ZVLSTDR;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> FCR;
    QX_ARRAY_S<QX_FLOW_MASS, QX_FLOW_MASS> FMCR;
    QX_ARRAY_S<QX_FLOW_VOL, QX_FLOW_VOL> FVLSTDCR;
    QX_ARRAY_S<QX_MOLEFRACTION_WIDE, QX_MOLEFRACTION_WIDE> Z;
    QX_ARRAY_S<QX_MASSFRACTION_WIDE, QX_MASSFRACTION_WIDE> ZM;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> ZVLSTD;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> FC;
    QX_ARRAY_S<QX_FLOW_MASS, QX_FLOW_MASS> FMC;
    QX_ARRAY_S<QX_FLOW_VOL, QX_FLOW_VOL> FVLSTDC;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZN;
    QX_ARRAY_S<QX_MASSFRACTION, QX_MASSFRACTION> ZMN;
    QX_ARRAY_S<QX_FRACTION, QX_FRACTION> ZVLSTDN;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> FCN;
    QX_ARRAY_S<QX_FLOW_MASS, QX_FLOW_MASS> FMCN;
    QX_ARRAY_S<QX_FLOW_VOL, QX_FLOW_VOL> FVLSTDCN;
    QX_ARRAY_S<QX_CONC_MOLE, QX_CONC_MOLE> C;
    QX_ARRAY_S<QX_CONC_MASS, QX_CONC_MASS> CM;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_NOTYPE VFR;
    QX_NOTYPE VFMR;
    QX_ENTH_MOL H;
    QX_MOLWEIGHT MW;
    QX_DENS_MOL RHO;
    QX_DENS_MASS RHOM;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X1;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X2;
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
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MWC;
    QX_ARRAY_S<QX_VOL_MOL_LIQ, QX_VOL_MOL_LIQ> VLSTDC;
    QX_NOTYPE AV_DIFF;
    QX_NOTYPE F_DIFF;
    QX_NOTYPE T_DIFF;
    QX_NOTYPE P_DIFF;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> Z_DIFF;
    QX_NOTYPE H_DIFF;
    QX_NOTYPE V_DIFF;
    QX_NOTYPE SLIP_DIFF;
    // The optional property sub-models: each array holds element 1 exactly while its index set is
    // {1} (the head statements of the assignments decide).
    QX_ARRAY_I<QX_PROPS_VAPOR, QX_PROPS_VAPOR> PVAP;
    // Holds {1} for "Vapor-Only" with an open inlet and is empty otherwise. The other sub-model
    // sets follow the same rule with their own phase names, and the body repeats that test before
    // it assigns a flash basis to an element.
    QX_INTEGERSET QX_PVAP_SET1;
    QX_ARRAY_I<QX_PROPS_LIQUID, QX_PROPS_LIQUID> PLIQ;
    QX_INTEGERSET QX_PLIQ_SET1;
    QX_ARRAY_I<QX_PROPS_LWE, QX_PROPS_LWE> PLIQW;
    QX_INTEGERSET QX_PLIQW_SET1;
    QX_ARRAY_I<QX_PROPS_FLASH2, QX_PROPS_FLASH2> PFLASH2;
    QX_INTEGERSET QX_PFLASH2_SET1;
    QX_ARRAY_I<QX_PROPS_FLASH2W, QX_PROPS_FLASH2W> PFLASH2W;
    QX_INTEGERSET QX_PFLASH2W_SET1;
    QX_ARRAY_I<QX_PROPS_FLASH3, QX_PROPS_FLASH3> PFLASH3;
    QX_INTEGERSET QX_PFLASH3_SET1;
    QX_ARRAY_S<QX_ASSAY, QX_ASSAY> ASSAYS;
    QX_ARRAY_S<QX_BLEND, QX_BLEND> BLENDS;
    QX_ARRAY_I<QX_STRMSENSOR, QX_STRMSENSOR> SSENSOR;
    QX_INTEGERSET QX_SSENSOR_SET1;
    // The polymer and catalyst components, segments, sites and selected attributes, and the
    // attribute values of a feed.
    QX_REALPARAMETER EPS;
    // Starts as "No", which keeps the sample points at 0 and limits the port sets to those of the
    // catalyst. The code tests for "No" in one place and for "Yes" in others: any value but "No"
    // takes the polymer branch of the attribute specifications, while the sub-models' and the
    // sensor's polymer options need exactly "Yes".
    QX_YESNO POLYMER_IN_STREAM;
    // Matters to the attribute specifications only while the stream has no polymer. It must then
    // be "Yes" and SITES must not be empty; otherwise that step returns without copying any set to
    // the ports or fixing any catalyst value.
    QX_YESNO CATALYST_IN_STREAM;
    QX_YESNO DERIVEDATTRIBUTES;
    QX_STRINGSET POLYMER;
    QX_STRINGSET CATALYST;
    QX_STRINGSET SEGMENTS;
    // Assigned once for each member of SEGMENTS, so the last segment in the set's iteration order
    // is the last value sent. With segments A and B visited in that order it is B; with no
    // segments nothing is sent.
    QX_STRINGPARAMETER ASEG;
    // Converted from the component list's "SITES" option and used for the range of SITES, which
    // must therefore be assigned after it. Zero makes SITES empty and skips the equal site shares,
    // which would otherwise divide by zero.
    QX_INTEGERPARAMETER NSITES;
    // Besides indexing the per-site arrays, this set selects the table of fixed values for a
    // polymer feed: empty means the composite attributes, anything else the per-site ones together
    // with the catalyst's. A feed is not given both.
    QX_INTEGERSET SITES;
    QX_STRINGSET POLYATTSEL;
    QX_STRINGSET CATATTSEL;
    QX_STRINGSET ATTS;
    QX_STRINGSET SEGATTS;
    QX_STRINGSET SITEATTS;
    // Decides the paired attributes per site. The live polymer's site fractions are fixed only
    // when "LSSFLOW" and "LSEFLOW" are both present; one of them alone fixes none of the pair's
    // values. The aggregate and dissociated polymer follow the same rule with their own pairs.
    QX_STRINGSET SITESEGATTS;
    // Drawn from the catalyst selection, not the polymer one, so a catalyst attribute named only
    // under the polymer option does not enter this set.
    QX_STRINGSET CATATTS;
    QX_STRINGSET CATSITEATTS;
    // The union of both selections as they were given, not of the filtered sets. A selected name
    // that no known set contains therefore still appears here, although it is absent from ATTS,
    // SEGATTS and the rest.
    QX_STRINGSET ALLATTS;
    // Filled by looking up each name of the scale table and skipping those without an element.
    // Names must match exactly, including the hyphen in "CIS-FLOW", whose member is spelled
    // CIS_FLOW; a misspelt name is passed over silently.
    QX_ARRAY_S<QX_REALPARAMETER, QX_REALPARAMETER> POLSCALES;
    QX_ARRAY_S<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSCALAR;
    QX_ARRAY_SS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSEG;
    QX_ARRAY_IS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSITE;
    QX_ARRAY_SIS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> POLSITESEG;
    QX_ARRAY_S<QX_POLATTRIBUTES, QX_POLATTRIBUTES> CATSCALAR;
    QX_ARRAY_IS<QX_POLATTRIBUTES, QX_POLATTRIBUTES> CATSITE;
    // The polymer attributes: composite, per site, and per site of the aggregate, dissociated and
    // live polymer; the catalyst site states and initiator flows.
    QX_FLOW_MASS RATE_POL;
    QX_FLOW_MASS RATE_CAT;
    QX_FLOW_MOL ZMOM;
    QX_FLOW_MOL FMOM;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> SFLOW;
    QX_FLOW_MOL SMOM;
    QX_FLOW_MOL LSMOM;
    QX_FLOW_MOL TMOM;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
    QX_TMOM_MASS TMOMC;
    QX_FLOW_MOL LCB;
    QX_FLOW_MOL SCB;
    // Fixed directly as a flow when "FRAGFLOW" is selected. Most other composite values of a feed
    // are fixed as a fraction, a frequency or an average, as with HTHFRAC, which is fixed when
    // "HTHFLOW" is selected.
    QX_FLOW_MOL FRAGFLOW;
    QX_FLOW_MOL HTHFLOW;
    QX_MOLEFRACTION HTHFRAC;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> LSFLOW;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> LEFLOW;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> CIS_FLOW;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> CIS_FRAC;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> TRANSFLO;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> TRANSFRA;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> TDBFLOW;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> TDBFRAC;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> VINYLFLO;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> VINYLFRA;
    QX_ARRAY_S<QX_FLOW_MOL, QX_FLOW_MOL> XFLOW;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> XDENSITY;
    QX_MOLWEIGHT MWSEG;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MWSEGS;
    // For a polymer feed without sites this and DPN are fixed whatever attributes are selected;
    // the other composite values depend on the selection.
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> SFRAC;
    // Only the lower bound is set here, to 0, and no starting value is given. The other number,
    // weight and z average molar weights, composite and per site, are treated the same way.
    QX_MOLWEIGHT MWN;
    QX_MOLWEIGHT MWW;
    QX_MOLWEIGHT MWZ;
    QX_POSITIVE DPN;
    // Fixed for a feed without sites only when "SMOM" is in ATTS, just as DPZ needs "TMOM". The
    // key is the name of the attribute and not of the member that gets fixed.
    QX_POSITIVE DPW;
    QX_POSITIVE DPZ;
    QX_POSITIVE PDI;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> LSFRAC;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> LEFRAC;
    QX_MOLWEIGHT LMWSEG;
    QX_POSITIVE FLCB;
    QX_POSITIVE FSCB;
    QX_MOLWEIGHT LMWN;
    QX_MOLWEIGHT LMWW;
    QX_POSITIVE LDPN;
    // Depends on "LSMOM" in ATTS alone, whereas LSFRAC, LEFRAC, LPFRAC and LDPN need both "LSFLOW"
    // and "LEFLOW" in SEGATTS. The two conditions are independent, so one group can be fixed
    // without the other.
    QX_POSITIVE LDPW;
    QX_POSITIVE LPDI;
    QX_FLOW_MOL LZMOM;
    QX_FLOW_MOL LFMOM;
    QX_MOLEFRACTION LPFRAC;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> SZMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> SFMOM;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> SSFLOW;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> SSMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> STMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> SLCB;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> SSCB;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> SATFLOW;
    QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION> SATFRAC;
    QX_FLOW_MOL ATFLOW;
    QX_MOLEFRACTION ATFRAC;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> ASEFLOW;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> ASSFLOW;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> ASSMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> ASTMOM;
    // Indexed by segment and then site, the order in which the starting and fixing loops walk such
    // arrays. The key order passed to the loop has to match the array's, or the elements would not
    // be found.
    QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION> ASSFRAC;
    QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION> ASEFRAC;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> ASMWSEG;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> ASMWN;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> ASMWW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> ASDPN;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> ASDPW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> ASPDI;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> ASZMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> ASFMOM;
    QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION> ASPFRAC;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> DSEFLOW;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> DSSFLOW;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> DSSMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> DSTMOM;
    QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION> DSSFRAC;
    QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION> DSEFRAC;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> DSMWSEG;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> DSMWN;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> DSMWW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> DSDPN;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> DSDPW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> DSPDI;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> DSZMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> DSFMOM;
    QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION> DSPFRAC;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> LSEFLOW;
    QX_ARRAY_SI<QX_FLOW_MOL, QX_FLOW_MOL> LSSFLOW;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> LSSMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> LSTMOM;
    QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION> LSSFRAC;
    QX_ARRAY_SI<QX_MOLEFRACTION, QX_MOLEFRACTION> LSEFRAC;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> LSMWSEG;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> LSMWN;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> LSMWW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> LSDPN;
    // Selected by "LSSMOM" in SITEATTS, not by the flow pair that governs LSDPN. ASDPW and DSDPW
    // likewise depend on "ASSMOM" and "DSSMOM".
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> LSDPW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> LSPDI;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> LSZMOM;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> LSFMOM;
    QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION> LSPFRAC;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> SMWSEG;
    // With sites present, a polymer feed has this, SDPN and SPFRAC fixed without any selection
    // test.
    QX_ARRAY_SI<QX_FRACTION, QX_FRACTION> SSFRAC;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> SMWN;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> SMWW;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> SMWZ;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> SDPN;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> SDPW;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> SDPZ;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> SPDI;
    QX_FLOW_MOL CPSFLOW;
    // Starts at 1 while the dead, vacant and inhibited fractions start at 0, so the starting site
    // fractions add up to 1 for any number of sites. For a feed it is fixed when "CPSFLOW" is in
    // CATATTS.
    QX_CAT_FRACTION CPSFRAC;
    QX_FLOW_MOL CDSFLOW;
    QX_CAT_FRACTION CDSFRAC;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> CVSFLOW;
    QX_ARRAY_I<QX_CAT_FRACTION, QX_CAT_FRACTION> CVSFRAC;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> CISFLOW;
    QX_ARRAY_I<QX_CAT_FRACTION, QX_CAT_FRACTION> CISFRAC;
    // P0FLOW, PT0FLOW and CIONFLOW are fixed as flows, unlike the site states above, which are
    // fixed as fractions. They start at 0, so a feed whose values are not changed brings none.
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> P0FLOW;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> PT0FLOW;
    QX_ARRAY_I<QX_FLOW_MOL, QX_FLOW_MOL> CIONFLOW;
    QX_NOTYPE MAX_SITES;
    // Starts as an equal share, 1/NSITES: with 4 sites each gets 0.25. It is written only when
    // there is at least one site.
    QX_ARRAY_I<QX_MOLEFRACTION, QX_MOLEFRACTION> SPFRAC;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> SFLCB;
    QX_ARRAY_I<QX_POSITIVE, QX_POSITIVE> SFSCB;
    // The sample points of the molecular-weight distribution.
    QX_INTEGERSET RSET;
    // Different indices can hold the same value because the points are truncated. With UPPER 10
    // and 10 points the elements are 1, 1, 1, 2, 3, 3, 5, 6, 7 and 10, so RSET has 7 members for
    // 10 elements. Do not take the size of one for the size of the other.
    QX_ARRAY_I<QX_INTEGERPARAMETER, QX_INTEGERPARAMETER> RARRAY;
    // Built from the same count that later drives the loop over the points. An index without an
    // element is skipped there, and adds nothing to RSET.
    QX_INTEGERSET QX_RARRAY_SET1;
    QX_ARRAY_I<QX_POS_LARGE, QX_POS_LARGE> N;

    // The equation section, written once for both passes. Equations holds the chain of blocks and
    // calls them in statement order; each block holds its own statements' tests.
    template <class Pass>
    void Equations(Pass& eq);

private:
    // Links of the property sub-model element, "QX_Eqn1" to "QX_Eqn69" (groups G+1 to G+69).
    template <class Pass>
    QX_INTERNAL void SubModelLinks(Pass& eq);
    // The inlet connected to the outlet as the pass-through mode says (G+70).
    template <class Pass>
    QX_INTERNAL void Connection(Pass& eq);
    // The stream's state from the outlet, its molar weights and mass density (G+71 to G+78).
    template <class Pass>
    QX_INTERNAL void OutletState(Pass& eq);
    // The stream's own flows, densities, fractions and specified compositions (G+79).
    template <class Pass>
    QX_INTERNAL void FlowsAndFractions(Pass& eq);
    // The flows of a stream that its connected inlet feeds (G+80).
    template <class Pass>
    QX_INTERNAL void InletFed(Pass& eq);
    // The distribution's sample points (G+81).
    template <class Pass>
    QX_INTERNAL void Distribution(Pass& eq);
    // The polymer and catalyst attributes (G+82).
    template <class Pass>
    QX_INTERNAL void Attributes(Pass& eq);
    // The parts of the attribute block: a stream of catalyst alone; the inlet's attributes passed
    // to the outlet (or held at zero); the inlet's attributes from the stream's own composite or
    // site variables; the stream's attributes derived from the inlet's; the stream's attribute
    // flows from the inlet's.
    template <class Pass>
    QX_INTERNAL void CatalystOnly(Pass& eq);
    template <class Pass>
    QX_INTERNAL void AttributePassThrough(Pass& eq);
    template <class Pass>
    QX_INTERNAL void CompositeAttributes(Pass& eq);
    template <class Pass>
    QX_INTERNAL void SiteAttributes(Pass& eq);
    template <class Pass>
    QX_INTERNAL void DerivedFromInlet(Pass& eq);
    template <class Pass>
    QX_INTERNAL void DerivedSites(Pass& eq);
    template <class Pass>
    QX_INTERNAL void AttributeFlows(Pass& eq);
    template <class Pass>
    QX_INTERNAL void SiteAttributeFlows(Pass& eq);
    // Statements written alike in several places of the block, under the names given: the
    // catalyst attributes passed from the inlet to the outlet; the inlet's catalyst attributes
    // from the stream's site fractions (the first count of potential, dead, vacant, inhibited and
    // initiator flows); the catalyst mass flow from the inlet's composition.
    template <class Pass>
    QX_INTERNAL void CatalystPassThrough(Pass& eq, const char* scalars, const char* sites);
    template <class Pass>
    QX_INTERNAL void CatalystFromFractions(Pass& eq, const char* const* names, int count);
    template <class Pass>
    QX_INTERNAL void CatalystRate(Pass& eq, const char* name);
    // The attributes handed to the property sub-model and the sensor (G+83).
    template <class Pass>
    QX_INTERNAL void AttributesToSubModels(Pass& eq);

    // The bodies' groups, in the order they run.
    void PortCompositions(qx::Assigner& as);
    void FeedSets(qx::Assigner& as);
    void StartValues(qx::Assigner& as);
    // The total flow specification runs in all cases. After it, an open inlet gets the feed
    // specifications, a connected one the inlet pressure specification, and a connected one in
    // "Cut" mode gets both.
    void Specifications(qx::Assigner& as);
    // The order inside matters: the selections must be read from the component options before they
    // are intersected with the known attribute sets, and NSITES before SITES. The scales come
    // last.
    void PolymerSets(qx::Assigner& as);
    void AttributeStarts(qx::Assigner& as);
    // RSET is emptied first, then the points are written, then RSET is rebuilt as the union of
    // their values. Taking the union before the points are written would collect the values they
    // held earlier.
    void DistributionPoints(qx::Assigner& as);
    // Must follow DistributionPoints, since the ports receive a copy of RSET and the inlet's W is
    // then reached through the inlet's own copy. Numbers run on across the ports: with polymer the
    // inlet takes 246 to 254 and the outlet 255 to 263, so another copied set would collide with
    // 264.
    void AttributeSpecifications(qx::Assigner& as);
    // Each sub-model takes two numbers, one for its polymer option and one for its segments;
    // "Vapor-Liquid", for example, uses 319 and 320. The sub-model part needs an open inlet, while
    // the sensor's part depends only on SENSORACTIVE and the presence of polymer.
    void PolymerSubModels(qx::Assigner& as);
};
