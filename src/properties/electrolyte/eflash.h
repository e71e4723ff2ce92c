// The electrolyte flash property sub-models: a feed split into vapour, liquid and salt phases on
// true components, with the reactions of a named chemistry structure. The second type works on
// twelve members of its holder through references.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "properties/electrolyte/chemistry.h"

namespace qx::props {

QX_INTERNAL_BEGIN

using MoleFractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;
using Untyped = QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>;

// The members an electrolyte flash may hold itself or reach through a reference; null where a
// reference is not bound (or an array of the holder has no element for some component), and the
// statements that need it are then passed over.
struct EflashShared {
    QX_TEMPERATURE* T;
    QX_PRESSURE* P;
    QX_REALVARIABLE* VF;
    QX_REALVARIABLE* LSF;
    QX_ENTH_MOL* HLS;
    QX_ENTH_MOL_VAP* HV;
    QX_DENS_MOL_VAP* RHOV;
    QX_MOLWEIGHT* MWV;
    MoleFractions* Y;
    MoleFractions* XS;
    Untyped* GEN;
    QX_EFFICTYPE* EFFTYPE;
};

QX_INTERNAL_END

}  // namespace qx::props

class QX_PROPS_EFLASH : public qx::Container<QX_PROPS_EFLASH, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_EFLASH, "Model PROPS_EFLASH\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);
    qx::props::EflashShared Shared();

    // The ion product's factors for salt reaction s: the liquid fractions of its products with
    // coefficient 1, and the squares of those with coefficient 2, leaving out the k-th (-1: none).
    double Prod106384120(QX_IntegerSetIter& s, int32_t k);
    double Prod106384640(QX_IntegerSetIter& s, int32_t k);

    // The sums of the equations, from current values; the equations send them as lists and
    // nothing in the library calls these. Over the components: GEN; over the local salt
    // reactions: SF, SF HS and SF SS (true mixture, vapour and liquid, then liquid only), SF, SF HS,
    // SF SS and SF / RHOS (liquid and salt), SF W(., i) for the iterator's component i; over the
    // components: Y and X; over the chemistry's reactions of component i: STOIC(., i) EXT.
    double Sigma115029272();
    double Sigma115030328();
    double Sigma114142320();
    double Sigma114143160();
    double Sigma115032344();
    double Sigma114144360();
    double Sigma114145040();
    double Sigma115035480();
    double Sigma114146080();
    double Sigma114146760();
    double Sigma115142808();
    double Sigma115144008(QX_StringSetIter& i);
    double Sigma115046552();
    double Sigma115046776();
    double Sigma115146208(QX_StringSetIter& i);

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_STRINGPARAMETER CHEMISTRYNAME;
    QX_GLOBALSTRUCTUREREFNAME<QX_CHEMISTRY> CHEM;
    QX_INTEGERSET NRXN;
    QX_INTEGERSET NSRXN;
    QX_VALIDPHASETYPE VALIDPHASES;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_EFFICTYPE EFFTYPE;
    QX_FLASHMODE FLASHBASIS;
    QX_COMPONENTS METHOD;
    QX_REALPARAMETER T_25;
    QX_REALPARAMETER P_1;
    QX_YESNO APPROXSOLIDDEN;
    QX_YESNO ENTROPYCALCULATION;
    QX_YESNO MATERIALBALANCE;
    QX_YESNO ENERGYBALANCE;
    QX_YESNO TCRXNS;
    QX_NOTYPE FF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZF;
    QX_ENTH_MOL HF;
    QX_NOTYPE LSF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> XS;
    QX_ENTH_MOL HLS;
    QX_ENTR_MOL SLS;
    QX_DENS_MOL RHOLS;
    QX_DENS_MASS_LIQ RHOMLS;
    QX_MOLWEIGHT MWLS;
    QX_NOTYPE LF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> XT;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> XLOG;
    QX_ENTH_MOL_LIQ HL;
    QX_ENTR_MOL_LIQ SL;
    QX_DENS_MOL_LIQ RHOL;
    QX_DENS_MASS_LIQ RHOML;
    QX_MOLWEIGHT MWL;
    QX_NOTYPE VF;
    QX_VAPFRACTION_WIDE VFR;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Y;
    QX_ENTH_MOL_VAP HV;
    QX_ENTR_MOL_VAP SV;
    QX_DENS_MOL_VAP RHOV;
    QX_MOLWEIGHT MWV;
    QX_NOTYPE TF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZT;
    QX_ENTH_MOL HT;
    QX_ENTR_MOL ST;
    QX_ARRAY_IS<QX_MOLEFRACTION, QX_MOLEFRACTION> W;
    QX_ARRAY_I<QX_ENTH_MOL_SOL, QX_ENTH_MOL_SOL> HS;
    QX_ARRAY_I<QX_ENTR_MOL_SOL, QX_ENTR_MOL_SOL> SS;
    QX_ARRAY_I<QX_DENS_MOL_SOL, QX_DENS_MOL_SOL> RHOS;
    QX_ARRAY_I<QX_DENS_MASS_SOL, QX_DENS_MASS_SOL> RHOMS;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> MWS;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SF;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SFACTOR;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SFACTORLOG;
    QX_NOTYPE VF1;
    QX_NOTYPE LF1;
    QX_NOTYPE VFACTOR;
    QX_NOTYPE LFACTOR;
    QX_NOTYPE ZFACTOR;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> GEN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KVLE;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> YIN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> RESID;
    QX_REALPARAMETER KTOL;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> EQRESID;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> EXT;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_PRESSURE PT;
    QX_ARRAY_I<QX_REALPARAMETER, QX_REALPARAMETER> XSALT;
    QX_ARRAY_I<QX_REALPARAMETER, QX_REALPARAMETER> XIONPROD;
};

class QX_PROPS_EFLASH_EXT : public qx::Container<QX_PROPS_EFLASH_EXT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_EFLASH_EXT, "Model PROPS_EFLASH_EXT\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);
    qx::props::EflashShared Shared();

    double Prod105995128(QX_IntegerSetIter& s, int32_t k);
    double Prod105995648(QX_IntegerSetIter& s, int32_t k);

    // The plain flash's fifteen sums in the same order; those over GEN and Y read the bound
    // arrays (0.0 while unbound).
    double Sigma114817536();
    double Sigma114818592();
    double Sigma114130240();
    double Sigma114131080();
    double Sigma114820608();
    double Sigma114132280();
    double Sigma114132960();
    double Sigma114823328();
    double Sigma114134000();
    double Sigma114134680();
    double Sigma114135360();
    double Sigma114136560(QX_StringSetIter& i);
    double Sigma114834400();
    double Sigma114834624();
    double Sigma114138760(QX_StringSetIter& i);

    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_External<QX_EFFICTYPE> EFFTYPE;
    QX_External<QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE>> GEN;
    QX_External<QX_ENTH_MOL> HLS;
    QX_External<QX_ENTH_MOL_VAP> HV;
    QX_External<QX_LIQFRACTION> LSF;
    QX_External<QX_MOLWEIGHT> MWV;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_DENS_MOL_VAP> RHOV;
    QX_External<QX_TEMPERATURE> T;
    QX_External<QX_VAPFRACTION> VF;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> XS;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> Y;
    QX_STRINGPARAMETER CHEMISTRYNAME;
    QX_GLOBALSTRUCTUREREFNAME<QX_CHEMISTRY> CHEM;
    QX_INTEGERSET NRXN;
    QX_INTEGERSET NSRXN;
    QX_VALIDPHASETYPE VALIDPHASES;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_FLASHMODE FLASHBASIS;
    QX_COMPONENTS METHOD;
    QX_REALPARAMETER T_25;
    QX_REALPARAMETER P_1;
    QX_YESNO APPROXSOLIDDEN;
    QX_YESNO ENTROPYCALCULATION;
    QX_YESNO MATERIALBALANCE;
    QX_YESNO ENERGYBALANCE;
    QX_YESNO TCRXNS;
    QX_NOTYPE FF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZF;
    QX_ENTH_MOL HF;
    QX_ENTR_MOL SLS;
    QX_DENS_MOL RHOLS;
    QX_DENS_MASS_LIQ RHOMLS;
    QX_MOLWEIGHT MWLS;
    QX_NOTYPE LF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> XT;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> XLOG;
    QX_ENTH_MOL_LIQ HL;
    QX_ENTR_MOL_LIQ SL;
    QX_DENS_MOL_LIQ RHOL;
    QX_DENS_MASS_LIQ RHOML;
    QX_MOLWEIGHT MWL;
    QX_ARRAY_S<QX_ACT_COEFF_LIQ, QX_ACT_COEFF_LIQ> ACTC;
    QX_VAPFRACTION_WIDE VFR;
    QX_ENTR_MOL_VAP SV;
    QX_NOTYPE TF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> ZT;
    QX_ENTH_MOL HT;
    QX_ENTR_MOL ST;
    QX_ARRAY_IS<QX_MOLEFRACTION, QX_MOLEFRACTION> W;
    QX_ARRAY_I<QX_ENTH_MOL_SOL, QX_ENTH_MOL_SOL> HS;
    QX_ARRAY_I<QX_ENTR_MOL_SOL, QX_ENTR_MOL_SOL> SS;
    QX_ARRAY_I<QX_DENS_MOL_SOL, QX_DENS_MOL_SOL> RHOS;
    QX_ARRAY_I<QX_DENS_MASS_SOL, QX_DENS_MASS_SOL> RHOMS;
    QX_ARRAY_I<QX_MOLWEIGHT, QX_MOLWEIGHT> MWS;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SF;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SFACTOR;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SFACTORLOG;
    QX_NOTYPE VF1;
    QX_NOTYPE LF1;
    QX_NOTYPE VFACTOR;
    QX_NOTYPE LFACTOR;
    QX_NOTYPE ZFACTOR;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KVLE;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> YIN;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> RESID;
    QX_REALPARAMETER KTOL;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> EQRESID;
    QX_ARRAY_IS<QX_NOTYPE, QX_NOTYPE> TERMP;
    QX_ARRAY_IS<QX_NOTYPE, QX_NOTYPE> TERMR;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> KCHELOG;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> EXT;
    QX_PRESSURE PT;
    QX_ARRAY_I<QX_REALPARAMETER, QX_REALPARAMETER> XSALT;
    QX_ARRAY_I<QX_REALPARAMETER, QX_REALPARAMETER> XIONPROD;
};
