// The liquid-liquid equilibrium property sub-models: a liquid split into two liquid phases by
// component balances, an enthalpy balance, equilibrium ratios (rigorous, local or by correlation)
// and slack conditions for a vanishing phase. The second type works on its holder's temperature,
// pressure, phase compositions, phase fractions and phase enthalpies through references.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

// Declares two containers that describe the same split and differ in who owns the phase state.
// Each registers its members, sizes its arrays, takes in flowsheet-wide values, fills index sets,
// assigns defaults and states its equations through one set of methods with matching signatures.
// The member lists agree name for name; eight quantities are plain members in the first type and
// external references in the second. Values held through QX_Global come from outside the model,
// while the options, the overall composition and the property results belong to each instance.
class QX_PROPS_LLE : public qx::Container<QX_PROPS_LLE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LLE, "Model PROPS_LLE\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    // The body is not in this header, so the source that defines it must instantiate it explicitly
    // for each pass type in use; otherwise the link fails.
    template <class Pass>
    void Equations(Pass& eq);

    // Sums over the components of the current values, kept for other libraries (never called here):
    // the phases' molar weights, standard liquid volumes and mole-fraction sums.
    double Sigma114109360(QX_StringSetIter& unused);
    // The iterator is unused but belongs to the signature that outside callers link against, so it
    // has to stay.
    double Sigma114110640(QX_StringSetIter& unused);
    double Sigma114111400(QX_StringSetIter& unused);
    double Sigma114112680(QX_StringSetIter& unused);
    double Sigma114498960();
    double Sigma114499184();

    QX_Global<QX_REALPARAMETER> C_TO_K;
    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALLLSTABILITYCHECK;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    // This and the next three options have the same types as the GLOBAL... members above wrap, so
    // a flowsheet value can be assigned to them directly while each instance keeps its own
    // setting.
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_ONOFF LLSTABILITYCHECK;
    // KLLSPEC and KLLBASIS have a separate type in each model, unlike the other options, so code
    // shared by both models must take these types as template parameters or deduce them.
    QX_KLLSPECTYPE_PROPS_LLE KLLSPEC;
    QX_KLLBASISTYPE_PROPS_LLE KLLBASIS;
    QX_STRINGSET KEYCOMPS;
    // The array is built before its index set, which is registered first.
    QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER> KEYCOMPSA;
    QX_STRINGSET QX_KEYCOMPSA_SET1;
    QX_LIQIDMETHODPARAM LIQIDMETHOD;
    QX_TEMPERATURE T;
    QX_PRESSURE P;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X1;
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> X2;
    // The free-water model ties its like-named members by Z = LF1*X1 + LF2*X2 for each component:
    // fractions 0.25 and 0.75 with 0.8 and 0.4 give 0.2 + 0.3 = 0.5.
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_FRACTION LF1;
    QX_FRACTION LF2;
    QX_ENTH_MOL H;
    QX_ENTH_MOL_LIQ HL1;
    QX_ENTH_MOL_LIQ HL2;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_A;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_B;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_C;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_D;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K;
    // Mass densities, next to the molar RHOL1 and RHOL2; dividing by the phase's molar weight
    // converts one to the other, so 900 at a molar weight of 18 gives 50.
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
    QX_NOTYPE LOCK1;
    QX_NOTYPE LOCK2;
    // Slacks for a vanishing phase. In the free-water model L1FACTOR + sum(X1) equals L2FACTOR +
    // sum(X2), so with phase 1 present (slack 0, sum 1) a slack of 0.1 on an absent phase 2 lets
    // its fractions sum to 0.9.
    QX_PHASEFACTOR L1FACTOR;
    QX_PHASEFACTOR L2FACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MWC;
    QX_ARRAY_S<QX_VOL_MOL_LIQ, QX_VOL_MOL_LIQ> VLSTDC;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};

// Writing to one of the eight references changes the holder's variable, and a reference may be
// unbound, so code has to check the binding before it reads through it.
class QX_PROPS_LLE_EXT : public qx::Container<QX_PROPS_LLE_EXT, QX_GENERICMODEL> {
    QX_CONTAINER(QX_PROPS_LLE_EXT, "Model PROPS_LLE_EXT\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The same six sums as the own-variable model's, over the referenced compositions (0.0 while
    // a composition is not bound).
    double Sigma114117200(QX_StringSetIter& unused);
    double Sigma114118480(QX_StringSetIter& unused);
    double Sigma114119240(QX_StringSetIter& unused);
    double Sigma114120520(QX_StringSetIter& unused);
    double Sigma114519856();
    double Sigma114520080();

    QX_Global<QX_REALPARAMETER> C_TO_K;
    QX_Global<QX_FLASHMODE> GLOBALFLASHBASIS;
    QX_Global<QX_FLASHSMOOTHTOL> GLOBALFLASHSMOOTHTOL;
    QX_Global<QX_ONOFF> GLOBALLLSTABILITYCHECK;
    QX_Global<QX_PROPERTYMODE> GLOBALPROPMODE;
    QX_Global<QX_REALPARAMETER> P_MAX;
    QX_Global<QX_REALPARAMETER> P_MIN;
    QX_Global<QX_REALPARAMETER> T_MAX;
    QX_Global<QX_REALPARAMETER> T_MIN;
    QX_External<QX_ENTH_MOL_LIQ> HL1;
    QX_External<QX_ENTH_MOL_LIQ> HL2;
    QX_External<QX_FRACTION> LF1;
    QX_External<QX_FRACTION> LF2;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_TEMPERATURE> T;
    // Both arrays belong to the holder and so does their sizing; Z, EFF, K and the other plain
    // arrays are this model's own.
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X1;
    QX_External<QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>> X2;
    QX_PROPERTYMODE PROPMODE;
    QX_FLASHMODE FLASHBASIS;
    QX_FLASHSMOOTHTOL FLASHSMOOTHTOL;
    QX_ONOFF LLSTABILITYCHECK;
    QX_KLLSPECTYPE_PROPS_LLE_EXT KLLSPEC;
    QX_KLLBASISTYPE_PROPS_LLE_EXT KLLBASIS;
    QX_STRINGSET KEYCOMPS;
    // Members are constructed in declaration order, so this array again precedes its index set;
    // swapping the two lines would change that.
    QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER> KEYCOMPSA;
    QX_STRINGSET QX_KEYCOMPSA_SET1;
    QX_LIQIDMETHODPARAM LIQIDMETHOD;
    // Z and H stay the model's own even here: the balances link them to the referenced phase
    // values.
    QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION> Z;
    QX_ENTH_MOL H;
    QX_DENS_MOL_LIQ RHOL1;
    QX_DENS_MOL_LIQ RHOL2;
    QX_MOLWEIGHT MWL1;
    QX_MOLWEIGHT MWL2;
    QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL> EFF;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_A;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_B;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_C;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> KLL_D;
    QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE> K;
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
    QX_NOTYPE LOCK1;
    QX_NOTYPE LOCK2;
    QX_PHASEFACTOR L1FACTOR;
    QX_PHASEFACTOR L2FACTOR;
    QX_NOTYPE ZFACTOR;
    QX_NOTYPE DSID;
    QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT> MWC;
    QX_ARRAY_S<QX_VOL_MOL_LIQ, QX_VOL_MOL_LIQ> VLSTDC;
    QX_YESNO POLYMERPROP;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;
};
