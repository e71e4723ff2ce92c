// The stream sensor: reads the state of the material or polymer stream that holds it and
// calculates the properties its property list asks for: phase properties through one optional
// property sub-model chosen by the valid phases, petroleum properties, pH, true-component flows
// and cumulative flows.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"
#include "frame/globals.h"
#include "properties/flash2/flash2.h"
#include "properties/flash3/flash3.h"
#include "properties/free_water/flash2w.h"
#include "properties/liquid_liquid/lwe.h"
#include "properties/single_phase/liquid.h"
#include "properties/single_phase/vapor.h"

class QX_STRMSENSOR : public qx::Container<QX_STRMSENSOR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_STRMSENSOR, "Model STRMSENSOR\tV8.0")

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Sums over the component list from current values: the stream's mole fractions times its
    // component molar weights (the first three), the cumulative component mole and mass flows.
    // 0.0 while a stream reference they read is unbound.
    double Sigma116189576();
    double Sigma116190416();
    double Sigma116191256();
    double Sigma116650648();
    double Sigma116650872();

    using Fractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;
    using TrueFlows = QX_ARRAY_S<QX_FLOW_MOL_REV, QX_FLOW_MOL_REV>;

    QX_Global<QX_TIMESCALERPARAMETER> GLOBALTIMESCALER;
    // The state of the holding stream.
    QX_External<QX_FLOW_MOL_REV> F;
    QX_External<QX_FLOW_VOL_REV> FV;
    QX_External<QX_ENTH_MOL> H;
    QX_External<QX_ARRAY_S<QX_MOLWEIGHT, QX_MOLWEIGHT>> MWC;
    QX_External<QX_PRESSURE> P;
    QX_External<QX_TEMPERATURE> TSTREAM;
    QX_External<Fractions> Z;
    QX_TIMESCALERPARAMETER TIMESCALER;
    QX_STRINGSET VALIDPROPERTIES;
    QX_VALIDFWPHASETYPE VALIDPHASES;
    QX_YESNO CALCPHASEPROPS;
    QX_STRINGSET PROPERTYLIST;
    QX_PROPPHASETYPE_STRMSENSOR PROPPHASE;
    QX_PRESSURE PROPPRESSURE;
    QX_PERCENT PROPLVOLPCDIST;
    QX_REALVARIABLE SG;
    QX_REALVARIABLE WAT;
    QX_REALVARIABLE CETANENO;
    QX_PRESSURE REIDVP;
    QX_TEMPERATURE D86T;
    QX_TEMPERATURE D1160T;
    QX_ENTH_MASS QVALGRS;
    QX_ENTH_MASS QVALNET;
    QX_PH PH;
    QX_ARRAY_S<QX_HOLDUP_MOL, QX_HOLDUP_MOL> FCCUM;
    QX_ARRAY_S<QX_HOLDUP_MASS, QX_HOLDUP_MASS> FMCCUM;
    QX_HOLDUP_MOL FCUM;
    QX_HOLDUP_MASS FMCUM;
    QX_VOLUME FVCUM;
    Fractions TRUE_Y;
    Fractions TRUE_X;
    Fractions TRUE_S;
    QX_VAPFRACTION TRUE_VF;
    QX_SOLFRACTION TRUE_SF;
    QX_RATIO_ TRUEAPPRATIO;
    QX_FLOW_MOL_REV TRUETOTALFLOW;
    QX_FLOW_MOL_REV TRUETOTALLIQUIDFLOW;
    QX_FLOW_MOL_REV TRUETOTALSOLIDFLOW;
    QX_FLOW_MOL_REV TRUETOTALVAPORFLOW;
    TrueFlows TRUESOLIDFLOW;
    TrueFlows TRUELIQUIDFLOW;
    TrueFlows TRUEVAPORFLOW;
    TrueFlows TRUEFLOW;
    QX_TEMPERATURE T;
    QX_TEMPERATURE TFLASH;
    Fractions ZPROPS;
    Fractions Y;
    Fractions X;
    Fractions X1;
    Fractions X2;
    QX_FRACTION VF;
    QX_FRACTION LF;
    QX_FRACTION LF1;
    QX_FRACTION LF2;
    QX_MOLWEIGHT MW;
    QX_DENS_MOL RHO;
    QX_DENS_MASS RHOM;
    QX_DENS_MASS_VAP RHOMV;
    QX_DENS_MASS_LIQ RHOML;
    QX_DENS_MASS_LIQ RHOML1;
    QX_DENS_MASS_LIQ RHOML2;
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
    QX_NOTYPE SOLMODE;
    // The optional property sub-models: at most one exists, element 1 of the array that the valid
    // phases select while phase properties are calculated.
    QX_ARRAY_I<QX_PROPS_VAPOR, QX_PROPS_VAPOR> PVAP;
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
    QX_YESNO POLYMER_IN_STREAM;
    QX_STRINGSET SEGMENTS;
    QX_ZMOM_MASS ZMOMC;
    QX_ARRAY_S<QX_SEG_MASS, QX_SEG_MASS> SFLOWC;
    QX_SMOM_MASS SMOMC;

    // Whether the phase sub-model for the valid-phases text exists by the options as they stand:
    // the valid phases equal the text and phase properties are calculated (case ignored).
    bool PhaseSelected(const char* phases);
    // The ASTM D1160 statement of group 89. It has a source file of its own: in one translation
    // unit with the D86 statement the compiler folds the two classes' identical argument code and
    // then warns about the larger class's layout on the smaller object.
    template <class Pass>
    QX_INTERNAL void D1160Statement(Pass& eq);
};
