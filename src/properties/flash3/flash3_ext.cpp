// Registrations, assignments and equations of the three-phase flash on its holder's variables.
#include "properties/flash3/flash3_ext.h"

#include "frame/evaluation.h"
#include "properties/flash3/flash3_equations.h"
#include "properties/flash3/flash3_members.h"

using qx::props::Bound;
using qx::props::EachElement;
using qx::props::SumOf;

namespace {

using qx::props::Flash3Fractions;

// This type's call identifiers, one running count along its own statements: the equation basis,
// the rigorous block (stability, relations, phase properties), the local block, then the
// procedure bases; and its generated and shortened labels. There are no polymer statements, so
// their entries stay empty.
constexpr qx::props::Flash3Layout Flash3ExtLayout() {
    qx::props::Flash3Layout layout{};
    layout.ids.phaseL1 = 113912280;
    layout.ids.phaseL2 = 113912408;
    layout.ids.phaseV = 113912536;
    layout.ids.rigParamsOff = 113913112;
    layout.ids.rigParamsOn = 113913240;
    layout.ids.rigEnthV = 113914072;
    layout.ids.rigDensV = 113914200;
    layout.ids.rigMwL1 = 113915224;
    layout.ids.rigMwL2 = 113915352;
    layout.ids.rigMwV = 113915480;
    layout.ids.rigEnthL1 = 113914328;
    layout.ids.rigDensL1 = 113914456;
    layout.ids.rigEnthL2 = 113914648;
    layout.ids.rigDensL2 = 113914776;
    layout.ids.rigK1 = 113914968;
    layout.ids.rigK2 = 113915096;
    layout.ids.rigYkx1 = 113913560;
    layout.ids.rigYkx2 = 113913688;
    layout.ids.rigYkxMurphree1 = 113913816;
    layout.ids.rigYkxMurphree2 = 113913944;
    layout.ids.locParamsOff = 113915672;
    layout.ids.locParamsOn = 113915800;
    layout.ids.locYkx1 = 113915992;
    layout.ids.locYkx2 = 113916120;
    layout.ids.locYkxMurphree1 = 113916248;
    layout.ids.locYkxMurphree2 = 113916376;
    layout.ids.locEnthV = 113916504;
    layout.ids.locDensV = 113916632;
    layout.ids.locEnthL1 = 113916760;
    layout.ids.locDensMassL1 = 113916888;
    layout.ids.locMwL1 = 113917016;
    layout.ids.locEnthL2 = 113917208;
    layout.ids.locDensMassL2 = 113917336;
    layout.ids.locMwL2 = 113917464;
    layout.ids.locMwV = 113917656;
    layout.ids.locK1 = 113917784;
    layout.ids.locK2 = 113917912;
    layout.ids.procPhaseL1 = 113918040;
    layout.ids.procPhaseL2 = 113918168;
    layout.ids.procPhaseV = 113918296;
    layout.ids.flashPH = 113918552;
    layout.ids.flashPV = 113918808;
    layout.ids.flashTV = 113919064;
    layout.ids.flashTP = 113919320;
    layout.ids.procDensL1 = 113919576;
    layout.ids.procK1 = 113920344;
    layout.ids.procDensL2 = 113919768;
    layout.ids.procK2 = 113920472;
    layout.ids.procDensV = 113919448;
    layout.ids.procMwL1 = 113919960;
    layout.ids.procMwL2 = 113920088;
    layout.ids.procMwV = 113920216;
    layout.labels.lock1 = "QX_Eqn16";
    layout.labels.lock2 = "QX_Eqn17";
    layout.labels.flashPH = "QX_Eqn58";
    layout.labels.flashPV = "Proc_flashPV";
    layout.labels.flashTV = "Proc_flashTV";
    layout.labels.flashTP = "QX_Eqn64";
    layout.block = 3;
    return layout;
}

constexpr qx::props::Flash3Layout kFlash3ExtLayout = Flash3ExtLayout();

// The objects the host bound to the references, read afresh at each pass; null where unbound.
qx::props::Flash3Vars References(QX_PROPS_FLASH3_EXT& m) {
    return {Bound(m.T),  Bound(m.P),   Bound(m.X1),  Bound(m.X2), Bound(m.Y),    Bound(m.LF1), Bound(m.LF2),
            Bound(m.VF), Bound(m.HL1), Bound(m.HL2), Bound(m.HV), Bound(m.RHOV), Bound(m.MWV), Bound(m.EFFTYPE)};
}

// The key-component flash of a procedure basis: "ProcedurePH", "ProcedurePV", "ProcedureTV" or
// "Procedure", with the enthalpy balance ahead of all but the PH flash. Nothing for another text;
// no flash while a reference it reads is unbound or an element it names is missing.
template <class S>
void ProcedureFlash(S& s, QX_PROPS_FLASH3_EXT& m, const char* basis, const qx::props::Flash3Layout& layout) {
    const qx::props::Flash3CallIds& id = layout.ids;
    const qx::props::Flash3Labels& label = layout.labels;
    auto in = [](QX_VarParam& a, QX_VarParam& c) {
        return [&a, &c](auto& w) {
            w.Argument(a);
            w.Argument(c);
        };
    };
    // The solved variable, the three compositions, the liquid-2 fraction and the enthalpies.
    auto given = [&s](QX_VarParam& out) {
        return [&s, &out](auto& w) {
            w.Argument(out);
            s.Compositions(w);
            s.FractionAndEnthalpies(w);
        };
    };
    const bool flash = s.FlashState() && s.Keys();
    if (SUValue::CompareCI("ProcedurePH", basis) == 0) {
        if (flash)
            s.template FlashKeyComponents<QXProc_PFLASH3PHKC>(label.flashPH, id.flashPH, in(*s.P, *m.H), [&](auto& w) {
                w.Argument(*s.T);
                w.Argument(*s.VF);
                s.Compositions(w);
                s.FractionAndEnthalpies(w);
            });
    } else if (SUValue::CompareCI("ProcedurePV", basis) == 0) {
        s.EnthalpyBalance();
        if (flash)
            s.template FlashKeyComponents<QXProc_PFLASH3PVKC>(label.flashPV, id.flashPV, in(*s.P, *s.VF), given(*s.T));
    } else if (SUValue::CompareCI("ProcedureTV", basis) == 0) {
        s.EnthalpyBalance();
        if (flash)
            s.template FlashKeyComponents<QXProc_PFLASH3TVKC>(label.flashTV, id.flashTV, in(*s.T, *s.VF), given(*s.P));
    } else if (SUValue::CompareCI("Procedure", basis) == 0) {
        s.EnthalpyBalance();
        if (flash)
            s.template FlashKeyComponents<QXProc_PFLASH3KC>(label.flashTP, id.flashTP, in(*s.T, *s.P), [&](auto& w) {
                s.Compositions(w);
                w.Argument(*s.VF);
                s.FractionAndEnthalpies(w);
            });
    }
}

}  // namespace

void QX_PROPS_FLASH3_EXT::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALLLSTABILITYCHECK);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    qx::props::RegisterLimits(*this);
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
    qx::Register(this, LLSTABILITYCHECK, "LLSTABILITYCHECK", "Check for liquid-liquid stability");
    qx::Register(this, KEYCOMPS, "KEYCOMPS", "Key components");
    qx::Register(this, QX_KEYCOMPSA_SET1, "QX_KEYCOMPSA_SET1", nullptr);
    qx::Register(this, KEYCOMPSA, "KEYCOMPSA", nullptr);
    qx::Register(this, LIQIDMETHOD, "LIQIDMETHOD", "Liquid phase identification method");
    qx::Register(this, VALIDPHASES, "VALIDPHASES", nullptr);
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
    qx::Register(this, K2, "K2", nullptr);
    qx::Register(this, RHOML1, "RHOML1", nullptr);
    qx::Register(this, RHOML2, "RHOML2", nullptr);
    qx::Register(this, LOCK1, "LOCK1", nullptr);
    qx::Register(this, LOCK2, "LOCK2", nullptr);
    qx::Register(this, VFACTOR, "VFACTOR", nullptr);
    qx::Register(this, L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(this, L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(this, ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
}

// The key-component texts by their internal set, the own component arrays by the component list;
// the referenced compositions belong to the holder, which sizes them.
void QX_PROPS_FLASH3_EXT::Dims() {
    (*KEYCOMPSA).SetDim(*QX_KEYCOMPSA_SET1);
    (*Z).SetDim(*Components());
    (*EFF1).SetDim(*Components());
    (*EFF2).SetDim(*Components());
    (*YIN).SetDim(*Components());
    (*RESID).SetDim(*Components());
    (*K1).SetDim(*Components());
    (*K2).SetDim(*Components());
}

void QX_PROPS_FLASH3_EXT::Globals(qx::Assigner& as) { qx::props::Flash3Globals(as, *this); }

void QX_PROPS_FLASH3_EXT::IndexSets(qx::Assigner& as) { qx::props::Flash3IndexSets(as, *this); }

// The options follow the flowsheet's settings; the holder's T and P take its limits (passed over
// while a reference is not bound); no key components; the efficiencies at 1 and the relation
// residuals at 0, both fixed. The compositions and the efficiency type are the holder's.
void QX_PROPS_FLASH3_EXT::Assignments(qx::Assigner& as) {
    as.Set(11, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(12, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(13, *RIGOR, "FULL");
    as.Set(14, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(15, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    as.Set(16, *LLSTABILITYCHECK, (*GLOBALLLSTABILITYCHECK).v());
    as.Set(17, *KEYCOMPS, QX_SetValue(SU_SET));
    {
        const QX_SetValue keys((*KEYCOMPS).v());
        QX_StringSetIter k(keys);
        while (k.Next())
            if (qx::props::Existing(*KEYCOMPSA, k.v()) != nullptr) as.Set(18, (*KEYCOMPSA)(k.v()), k.v());
    }
    as.Set(19, *VALIDPHASES, "Vapor-Liquid-Liquid");
    qx::props::LimitBounds(as, *this, Bound(T), Bound(P), 20);
    as.Set(24, (*VFR).LOWER(), int32_t{-1});
    as.Set(25, (*VFR).UPPER(), int32_t{1001});
    const QX_SetValue components((*Components()).v());
    qx::props::FixedElements(as, 26, *EFF1, components, 1.0);
    qx::props::FixedElements(as, 28, *EFF2, components, 1.0);
    qx::props::FixedElements(as, 30, *RESID, components, 0.0);
}

// The plain flash's statements in this type's order: the framing equations, then by the flash
// basis either the equation-basis flash with its property-mode block, or a key-component procedure
// flash with its properties. No polymer alternatives; the stability check reads LLSTABILITYCHECK
// alone; the relations stand ahead of the rigorous phase properties. A statement that reads an
// unbound reference or names a missing element is not sent.
template <class Pass>
void QX_PROPS_FLASH3_EXT::Equations(Pass& eq) {
    const qx::props::Flash3Vars vars = References(*this);
    const qx::props::Flash3Layout& layout = kFlash3ExtLayout;
    const qx::props::Flash3CallIds& id = layout.ids;
    qx::props::Flash3Statements<Pass, QX_PROPS_FLASH3_EXT> s(eq, *this, vars, layout.block);
    auto& L1 = s.L1;
    auto& L2 = s.L2;

    s.PhaseFractions();
    s.RequiredVF();

    const char* basis = (*FLASHBASIS).fv();
    const bool equation = SUValue::CompareCI("Equation", basis) == 0;
    if (equation || SUValue::CompareCI("SmoothEquation", basis) == 0) {
        s.EquationBasis(equation, id);
        if (s.Is(*PROPMODE, "Rigorous")) {
            if (s.Is(*LLSTABILITYCHECK, "On")) {
                s.LocalParameters(id.rigParamsOff, id.rigParamsOn);
            } else {
                s.LockZero(layout.labels.lock1, L1);
                s.LockZero(layout.labels.lock2, L2);
            }
            if (s.Vaporization()) {
                s.Relation("Rig_Equilibrium1a", id.rigYkx1, L1);
                s.Relation("Rig_Equilibrium2a", id.rigYkx2, L2);
            } else {
                s.RelationMurphree("Rig_Equilibrium1b", id.rigYkxMurphree1, L1);
                s.RelationMurphree("Rig_Equilibrium2b", id.rigYkxMurphree2, L2);
            }
            s.EnthVapour("Rig_enth_mol_vap", id.rigEnthV);
            s.DensVapour("Rig_dens_mol_vap", id.rigDensV);
            s.EnthLiquid("Rig_enth_mol_liq1", id.rigEnthL1, L1);
            s.DensLiquid("Rig_dens_mol_liq1", id.rigDensL1, L1);
            s.MoleDensity("Rig_mole_dens_liq1", L1);
            s.EnthLiquid("Rig_enth_mol_liq2", id.rigEnthL2, L2);
            s.DensLiquid("Rig_dens_mol_liq2", id.rigDensL2, L2);
            s.MoleDensity("Rig_mole_dens_liq2", L2);
            s.KValues("Rig_kvalues1", id.rigK1, L1);
            s.KValues("Rig_kvalues2", id.rigK2, L2);
            s.MolWeight("Rig_MW_liq1", id.rigMwL1, L1.X, &L1.MWL);
            s.MolWeight("Rig_MW_liq2", id.rigMwL2, L2.X, &L2.MWL);
            s.MolWeight("Rig_MW_vap", id.rigMwV, s.Y, s.MWV);
        } else {
            s.LocalParameters(id.locParamsOff, id.locParamsOn);
            s.LocalRelations(s.Vaporization(), id);
            s.LocEnthVapour(id.locEnthV);
            s.LocDensVapour(id.locDensV);
            s.LocEnthLiquid("Loc_enth_mol_liq1", id.locEnthL1, L1);
            s.LocDensMassLiquid("Loc_dens_mass_liq1", id.locDensMassL1, L1);
            s.LocMolWeight("Loc_MW_liq1", id.locMwL1, L1.X, &L1.MWL);
            s.MoleDensity("Loc_mole_dens_liq1", L1);
            s.LocEnthLiquid("Loc_enth_mol_liq2", id.locEnthL2, L2);
            s.LocDensMassLiquid("Loc_dens_mass_liq2", id.locDensMassL2, L2);
            s.LocMolWeight("Loc_MW_liq2", id.locMwL2, L2.X, &L2.MWL);
            s.MoleDensity("Loc_mole_dens_liq2", L2);
            s.LocMolWeight("Loc_MW_vap", id.locMwV, s.Y, s.MWV);
            s.LocKValues("Loc_kvalues1", id.locK1, L1);
            s.LocKValues("Loc_kvalues2", id.locK2, L2);
        }
        return;
    }

    // Procedure bases: the phase factors, the flash of the basis, then the phase properties.
    s.PhaseFactors(id.procPhaseL1, id.procPhaseL2, id.procPhaseV);
    s.ZFactorOne();
    ProcedureFlash(s, *this, basis, layout);
    s.DensVapour("Proc_dens_mol_vap", id.procDensV);
    s.DensLiquid("Proc_dens_mol_liq1", id.procDensL1, L1);
    s.MoleDensity("Proc_mole_dens_liq1", L1);
    s.DensLiquid("Proc_dens_mol_liq2", id.procDensL2, L2);
    s.MoleDensity("Proc_mole_dens_liq2", L2);
    s.MolWeight("Proc_MW_liq1", id.procMwL1, L1.X, &L1.MWL);
    s.MolWeight("Proc_MW_liq2", id.procMwL2, L2.X, &L2.MWL);
    s.MolWeight("Proc_MW_vap", id.procMwV, s.Y, s.MWV);
    s.KValues("Proc_kvalues1", id.procK1, L1);
    s.KValues("Proc_kvalues2", id.procK2, L2);
}

template void QX_PROPS_FLASH3_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH3_EXT::Equations(qx::EmitPass&);

double QX_PROPS_FLASH3_EXT::Sigma113778096() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3_EXT::Sigma113778320() { return SumOf(Bound(X1), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3_EXT::Sigma113778544() { return SumOf(Bound(Y), QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH3_EXT::Sigma113778768() { return SumOf(Bound(X2), QX_SetValue((*Components()).v())); }
