// Registrations, assignments and equations of the free-water flash on its holder's variables.
#include "properties/free_water/flash2w_ext.h"

#include "frame/evaluation.h"
#include "properties/free_water/flash2w_equations.h"
#include "properties/free_water/flash2w_members.h"

using qx::props::Bound;
using qx::props::EachElement;
using qx::props::SumOf;

namespace {

using Fractions = qx::props::Flash2WFractions;

// The reference model's call identifiers, labels and groups. It has no polymer members, so the
// polymer statements have neither identifier nor label; its two plain flashes carry the generated
// labels of their place in its statement order. The flash-basis statement is the fourth.
constexpr qx::props::Flash2WLayout kFlash2WExtLayout = {
    {// Flash as equations: the phase factors.
     113958680, 113958808, 113958936,
     // Rigorous properties: densities, molar weights, enthalpies, K-values, then y = K x (which
     // this model sends first).
     113959896, 113960408, 113960536, 113960664, 113960152, 113960920, 113960024, 113960792, 113961048, 113961176,
     113959512, 113959704,
     // Rigorous polymer statements: none.
     0, 0, 0, 0,
     // Local properties.
     113961368, 113961560, 113961752, 113961880, 113962008, 113962136, 113962264, 113962392, 113962584, 113962712,
     113962904, 113963032, 113963224,
     // Three-phase flash procedures, none for a polymer.
     113963352, 113963480, 113963608, 113963864, 0, 113964120, 0, 113964376, 0, 113964632, 0, 113964760, 113965016,
     113965272, 113965400, 113964888, 113965528, 113965656, 0, 0, 0},
    {"QX_Eqn3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "QX_Eqn54", "QX_Eqn60", nullptr,
     nullptr, nullptr},
    4};

// The reference model's order of the statements. The flash as equations is the plain model's but
// for the rigorous properties, where y = K x comes first and liquid 1's density follows the
// vapour's; behind a flash procedure liquid 1's density likewise follows the vapour's. There is
// no polymer statement.
template <class Section>
void ReferenceOrder(Section& s) {
    auto basis = [&](const char* text) { return SUValue::CompareCI(text, (*s.m.FLASHBASIS).v()) == 0; };
    const qx::props::Flash2WCallIds& id = s.layout.ids;
    s.PhaseFractions();
    s.RequiredVF();
    s.WaterMolWeight();
    if (s.EquationBasis()) {
        s.EnthalpyBalance();
        s.MoleFractions();
        s.PhaseSums();
        if (basis("Equation")) {
            s.PhaseFactors(id.phase1, id.phase2, id.phaseV);
        } else {
            if (s.v.LF1) s.Smoothed("Equilibrium5", *s.m.L1FACTOR, *s.v.LF1);
            if (s.v.LF2) s.Smoothed("Equilibrium6", *s.m.L2FACTOR, *s.v.LF2);
            if (s.v.VF) s.Smoothed("Equilibrium7", *s.m.VFACTOR, *s.v.VF);
        }
        s.FreeWater();
        if (SUValue::CompareCI("Rigorous", (*s.m.PROPMODE).v()) == 0) {
            s.RigEquilibrium();
            s.RigDensVap();
            s.RigDensLiq1();
            s.RigDensLiq2();
            s.MolarDensity1("Rig_mole_dens_liq1");
            s.MolarDensity2("Rig_mole_dens_liq2");
            s.RigMwLiq1();
            s.RigMwVap();
            s.RigEnthVap();
            s.RigEnthLiq1();
            s.RigEnthLiq2();
            s.RigKValues1();
            s.RigKValues2();
        } else {
            s.Local();
        }
        return;
    }
    s.PhaseFactors(id.procPhase1, id.procPhase2, id.procPhaseV);
    if (basis("ProcedurePH")) {
        s.FlashPH();
    } else if (basis("ProcedurePV")) {
        s.EnthalpyBalance();
        s.FlashPV();
    } else if (basis("ProcedureTV")) {
        s.EnthalpyBalance();
        s.FlashTV();
    } else if (basis("Procedure")) {
        s.EnthalpyBalance();
        s.FlashTP();
    }
    s.ProcDensVap();
    s.ProcDensLiq1();
    s.ProcDensLiq2();
    s.MolarDensity1("Proc_mole_dens_liq1");
    s.MolarDensity2("Proc_mole_dens_liq2");
    s.ProcMwLiq1();
    s.ProcMwVap();
    s.ProcKValues1();
    s.ProcKValues2();
}

}  // namespace

// The globals, then the fourteen references in the order of their names, then the own members.
void QX_PROPS_FLASH2W_EXT::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    QX_REGISTER_GLOBAL(GLOBALPROPMODE);
    QX_REGISTER_GLOBAL(MWW);
    QX_REGISTER_GLOBAL(P_MAX);
    QX_REGISTER_GLOBAL(P_MIN);
    QX_REGISTER_GLOBAL(T_MAX);
    QX_REGISTER_GLOBAL(T_MIN);
    QX_REGISTER_GLOBAL(WATERID);
    qx::Register(this, EFFTYPE, "EFFTYPE", nullptr);
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, RIGOR, "RIGOR", nullptr);
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, RHOL1, "RHOL1", nullptr);
    qx::Register(this, RHOL2, "RHOL2", nullptr);
    qx::Register(this, MWL1, "MWL1", nullptr);
    qx::Register(this, MWL2, "MWL2", nullptr);
    qx::Register(this, EFF1, "EFF1", "Liquid 1 component efficiency");
    qx::Register(this, EFF2, "EFF2", "Liquid 2 component efficiency");
    qx::Register(this, YIN, "YIN", nullptr);
    qx::Register(this, RESID, "RESID", nullptr);
    qx::Register(this, K1, "K1", nullptr);
    qx::Register(this, K1W, "K1W", nullptr);
    qx::Register(this, K2W, "K2W", nullptr);
    qx::Register(this, RHOML1, "RHOML1", nullptr);
    qx::Register(this, RHOML2, "RHOML2", nullptr);
    qx::Register(this, VFACTOR, "VFACTOR", nullptr);
    qx::Register(this, L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(this, L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(this, ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
}

// The compositions of the phases are the holder's arrays: only the own ones are sized here.
void QX_PROPS_FLASH2W_EXT::Dims() {
    (*Z).SetDim(*Components());
    (*EFF1).SetDim(*Components());
    (*YIN).SetDim(*Components());
    (*RESID).SetDim(*Components());
    (*K1).SetDim(*Components());
}

void QX_PROPS_FLASH2W_EXT::Globals(qx::Assigner& as) { qx::props::Flash2WGlobals(as, *this); }

// The options follow the flowsheet's settings and the holder's T and P its limits (passed over
// while unbound); the free water has the molar weight of water, the efficiencies are fixed at 1 and
// the relation residuals at 0. The efficiency type and the compositions are the holder's to set.
void QX_PROPS_FLASH2W_EXT::Assignments(qx::Assigner& as) {
    as.Set(11, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(12, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(13, *RIGOR, "DECANT");
    as.Set(14, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(15, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    qx::props::LimitBounds(as, *this, Bound(T), Bound(P), 16);
    as.Set(20, (*VFR).LOWER(), int32_t{-1});
    as.Set(21, (*VFR).UPPER(), int32_t{1001});
    as.Set(22, *MWL2, (*MWW).v());
    const QX_SetValue components((*Components()).v());
    qx::props::FixedElements(as, 23, *EFF1, components, 1.0);
    as.Spec(25, *EFF2, 4);
    as.Set(26, *EFF2, 1.0);
    qx::props::FixedElements(as, 27, *RESID, components, 0.0);
}

template <class Pass>
void QX_PROPS_FLASH2W_EXT::Equations(Pass& eq) {
    const qx::props::Flash2WVars vars{Bound(T),   Bound(P),    Bound(X1),  Bound(X2),     Bound(Y),
                                      Bound(LF1), Bound(LF2),  Bound(VF),  Bound(HL1),    Bound(HL2),
                                      Bound(HV),  Bound(RHOV), Bound(MWV), Bound(EFFTYPE)};
    qx::props::Flash2WSection<Pass, QX_PROPS_FLASH2W_EXT> section(eq, *this, vars, kFlash2WExtLayout);
    ReferenceOrder(section);
}

template void QX_PROPS_FLASH2W_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2W_EXT::Equations(qx::EmitPass&);

double QX_PROPS_FLASH2W_EXT::Sigma114207576() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W_EXT::Sigma114207800() { return SumOf(Bound(X1), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W_EXT::Sigma114208024() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2W_EXT::Sigma114208248() { return SumOf(Bound(X2), QX_SetValue((*Components()).v())); }
