// The equation section of the three-phase flash models, written once: every statement of the
// vapour-liquid-liquid flash as a member of Flash3Statements (over the members a variant may hold
// as references, Flash3Vars, and the model's own members by name), and the plain model's order of
// them in Flash3Equations, with its call identifiers and generated labels in a Flash3Layout and
// hook points where a variant adds statements of its own.
#pragma once

#include <cstdint>

#include "frame/arguments.h"
#include "frame/exports.h"
#include "frame/expr.h"
#include "frame/pass.h"
#include "procedures/classes.h"

namespace qx::props {

QX_INTERNAL_BEGIN

using Flash3Fractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The call identifier of every procedure statement of the plain model's statement order.
struct Flash3CallIds {
    // Equation basis "Equation": the phase factors of liquid 1, liquid 2 and the vapour.
    int32_t phaseL1;
    int32_t phaseL2;
    int32_t phaseV;
    // Rigorous properties: the liquid-liquid stability parameters (damping off, on).
    int32_t rigParamsOff;
    int32_t rigParamsOn;
    int32_t rigEnthV;
    int32_t rigDensV;
    int32_t rigMwL1;
    int32_t rigMwL2;
    int32_t rigMwV;
    int32_t rigEnthL1;
    int32_t rigDensL1;
    int32_t rigEnthL2;
    int32_t rigDensL2;
    int32_t rigK1;
    int32_t rigK2;
    int32_t rigYkx1;
    int32_t rigYkx2;
    int32_t rigYkxMurphree1;
    int32_t rigYkxMurphree2;
    // Rigorous properties with polymer attributes.
    int32_t polEnthL1;
    int32_t polDensL1;
    int32_t polEnthL2;
    int32_t polDensL2;
    int32_t polK1;
    int32_t polK2;
    int32_t polYkx1;
    int32_t polYkx2;
    // Local properties.
    int32_t locParamsOff;
    int32_t locParamsOn;
    int32_t locYkx1;
    int32_t locYkx2;
    int32_t locYkxMurphree1;
    int32_t locYkxMurphree2;
    int32_t locEnthV;
    int32_t locDensV;
    int32_t locEnthL1;
    int32_t locDensMassL1;
    int32_t locMwL1;
    int32_t locEnthL2;
    int32_t locDensMassL2;
    int32_t locMwL2;
    int32_t locMwV;
    int32_t locK1;
    int32_t locK2;
    // Procedure bases: phase factors, the flashes (key-component, polymer), the properties.
    int32_t procPhaseL1;
    int32_t procPhaseL2;
    int32_t procPhaseV;
    int32_t flashPH;
    int32_t flashPHPolymer;
    int32_t flashPV;
    int32_t flashPVPolymer;
    int32_t flashTV;
    int32_t flashTVPolymer;
    int32_t flashTP;
    int32_t flashTPPolymer;
    int32_t procDensL1;
    int32_t procK1;
    int32_t procDensL2;
    int32_t procK2;
    int32_t procPolDensL1;
    int32_t procPolK1;
    int32_t procPolDensL2;
    int32_t procPolK2;
    int32_t procDensV;
    int32_t procMwL1;
    int32_t procMwL2;
    int32_t procMwV;
};

// The labels that depend on the type: generated "QX_Eqn" labels count the type's own statements,
// and the flash statements are named per type.
struct Flash3Labels {
    const char* lock1;
    const char* lock2;
    const char* polEnthL1;
    const char* polDensL1;
    const char* polEnthL2;
    const char* polDensL2;
    const char* polK1;
    const char* polK2;
    const char* polMurphree1;
    const char* polMurphree2;
    const char* flashPH;
    const char* flashPHPolymer;
    const char* flashPV;
    const char* flashPVPolymer;
    const char* flashTV;
    const char* flashTVPolymer;
    const char* flashTP;
    const char* flashTPPolymer;
    const char* procPolDensL1;
    const char* procPolK1;
    const char* procPolDensL2;
    const char* procPolK2;
};

// Everything of the plain statement order that differs between the types using it.
struct Flash3Layout {
    Flash3CallIds ids;
    Flash3Labels labels;
    int32_t block;  // group offset of every statement after "Required_VF" (3; 4 after an inserted group)
};

// The places where a variant adds statements; the hook is called at each with the pass.
enum class Flash3Point {
    kAfterCommon,             // after "Required_VF", before the flash-basis branch
    kAfterRigEnthV,           // rigorous, after "Rig_enth_mol_vap"
    kAfterRigEnthL1,          // rigorous, no polymer, after "Rig_enth_mol_liq1"
    kAfterRigEnthL2,          // rigorous, no polymer, after "Rig_enth_mol_liq2"
    kAfterPolEnthL1,          // rigorous polymer, after the liquid-1 enthalpy
    kAfterPolEnthL2,          // rigorous polymer, after the liquid-2 enthalpy
    kAfterLocEquilibria,      // local, after the per-component relations
    kAfterLocEnthV,           // local, after "Loc_enth_mol_vap"
    kAfterLocEnthL1,          // local, after "Loc_enth_mol_liq1"
    kAfterLocEnthL2,          // local, after "Loc_enth_mol_liq2"
    kAfterProcK1,             // procedure basis, no polymer, after "Proc_kvalues1"
    kAfterProcK2,             // procedure basis, no polymer, after "Proc_kvalues2"
    kAfterProcPolK1,          // procedure basis, polymer, after the liquid-1 K-values
    kAfterProcPolK2,          // procedure basis, polymer, after the liquid-2 K-values
    kAfterProcMoleDensities,  // procedure basis, after "Proc_mole_dens_liq2"
};

// The hook of a type that adds nothing.
struct NoFlash3Statements {
    template <class Pass>
    void operator()(Pass&, Flash3Point) const {}
};

// The members that a variant may hold as references to its holder's; the others are the model's
// own and are reached by name. A null entry is a reference the host has not bound.
struct Flash3Vars {
    QX_TEMPERATURE* T;
    QX_PRESSURE* P;
    Flash3Fractions* X1;
    Flash3Fractions* X2;
    Flash3Fractions* Y;
    QX_LIQFRACTION* LF1;
    QX_LIQFRACTION* LF2;
    QX_VAPFRACTION* VF;
    QX_ENTH_MOL_LIQ* HL1;
    QX_ENTH_MOL_LIQ* HL2;
    QX_ENTH_MOL_VAP* HV;
    QX_DENS_MOL_VAP* RHOV;
    QX_MOLWEIGHT* MWV;
    QX_STRINGPARAMETER* EFFTYPE;

    bool Bound() const {
        return T && P && X1 && X2 && Y && LF1 && LF2 && VF && HL1 && HL2 && HV && RHOV && MWV && EFFTYPE;
    }
};

// Whether the plain models' statements can all be made: every reference bound and every array the
// statements read with an element for each name of its set (components, key components). The plain
// models send none of them otherwise; the variant on its holder's variables tests statement by
// statement.
template <class M>
bool Flash3Complete(M& m, const Flash3Vars& v, const SUValue& components) {
    return v.Bound() && Covers(*v.X1, components) && Covers(*v.X2, components) && Covers(*v.Y, components) &&
           Covers(*m.Z, components) && Covers(*m.EFF1, components) && Covers(*m.EFF2, components) &&
           Covers(*m.YIN, components) && Covers(*m.RESID, components) && Covers(*m.K1, components) &&
           Covers(*m.K2, components) && Covers(*m.KEYCOMPSA, KeySet(*m.KEYCOMPS));
}

// Every statement of the three-phase flash, for one pass over one model. Statements after
// "Required_VF" go to the group block; procedure statements take their call identifier (and where
// types differ, their label) as arguments. Members named in Flash3Vars are read through it, the
// others by their names on the model; the polymer statements need the polymer members. A statement
// is sent only when every reference it reads is bound (a member of Flash3Vars is null while its
// reference is not) and every element it names exists.
template <class Pass, class M>
class Flash3Statements {
public:
    // The members that differ between the two liquids, and the liquid's number.
    struct Liquid {
        Flash3Fractions* X;
        QX_ARRAY_S<QX_POS_SMALL, QX_POS_SMALL>& EFF;
        QX_NOTYPE& LOCK;
        QX_ARRAY_S<QX_K_VALUE, QX_K_VALUE>& K;
        QX_LIQFRACTION* LF;
        QX_PHASEFACTOR& FACTOR;
        QX_ENTH_MOL_LIQ* HL;
        QX_DENS_MOL_LIQ& RHOL;
        QX_DENS_MASS_LIQ& RHOML;
        QX_MOLWEIGHT& MWL;
        int32_t number;
    };

    Flash3Statements(Pass& pass, M& model, const Flash3Vars& vars, int32_t block)
        : eq(pass),
          m(model),
          list(model.Components()),
          components(list.v()),
          b(block),
          T(vars.T),
          P(vars.P),
          Y(vars.Y),
          VF(vars.VF),
          HV(vars.HV),
          RHOV(vars.RHOV),
          MWV(vars.MWV),
          EFFTYPE(vars.EFFTYPE),
          L1{vars.X1,  *model.EFF1,  *model.LOCK1,  *model.K1,   vars.LF1, *model.L1FACTOR,
             vars.HL1, *model.RHOL1, *model.RHOML1, *model.MWL1, 1},
          L2{vars.X2,  *model.EFF2,  *model.LOCK2,  *model.K2,   vars.LF2, *model.L2FACTOR,
             vars.HL2, *model.RHOL2, *model.RHOML2, *model.MWL2, 2} {}

    // Option tests, each without regard to case.
    static bool Is(QX_STRINGPARAMETER& option, const char* text) { return SUValue::CompareCI(text, option.fv()) == 0; }
    bool NoPolymer() { return Is(*m.POLYMERPROP, "No"); }
    // The relations are chosen by the efficiency type; without it every relation is skipped.
    bool Vaporization() { return EFFTYPE != nullptr && Is(*EFFTYPE, "Vaporization"); }
    bool DampingOff() { return Is(*m.PROPDAMPING, "Off"); }

    // --- Always sent ---

    // --- What the statements read ---

    // An array read whole (an argument list, a sum) with an element for every component.
    bool Has(const QX_Matrix* array) const { return Covers(array, components); }
    bool Has(const QX_Matrix& array) const { return Covers(array, components); }
    bool State() const { return All(T, P); }
    bool Keys() { return Covers(*m.KEYCOMPSA, KeySet(*m.KEYCOMPS)); }
    bool Segments() {
        if constexpr (requires { m.SFLOWC; })
            return Covers(*m.SFLOWC, QX_SetValue((*m.SEGMENTS).v()));
        else
            return false;
    }
    // What every procedure flash reads or returns besides its two givens and the feed.
    bool FlashState() {
        return State() && All(VF, L2.LF, HV, L1.HL, L2.HL) && Has(Y) && Has(L1.X) && Has(L2.X) && Has(*m.Z);
    }

    void PhaseFractions() {
        if (All(VF, L1.LF, L2.LF)) eq.Equation(1, "Phase_fractions", R(1.0), (V(*VF) + V(*L1.LF)) + V(*L2.LF));
    }

    void RequiredVF() {
        if (!VF) return;
        eq.Equation(2, "Required_VF", V(*m.VFR), (V(*VF) - V(*m.VFACTOR)) + 1000 * (V(*m.L1FACTOR) * V(*m.L2FACTOR)));
    }

    // --- Balances and the equation-basis flash ---

    void EnthalpyBalance() {
        if (!All(VF, HV, L1.LF, L1.HL, L2.LF, L2.HL)) return;
        eq.Equation(b, "Enth_constraint", V(*m.H), (V(*VF) * V(*HV) + V(*L1.LF) * V(*L1.HL)) + V(*L2.LF) * V(*L2.HL));
    }

    void ComponentBalances() {
        if (!All(VF, Y, L1.LF, L1.X, L2.LF, L2.X)) return;
        QX_StringSetIter i(components);
        while (i.Next()) {
            const char* c = i.v();
            if (!(Existing(*m.Z, c) && Existing(*Y, c) && Existing(*L1.X, c) && Existing(*L2.X, c))) continue;
            eq.Equation(b, "Comp_constraint", V((*m.Z)(c)),
                        (V(*VF) * V((*Y)(c)) + V(*L1.LF) * V((*L1.X)(c))) + V(*L2.LF) * V((*L2.X)(c)));
        }
    }

    // "Equilibrium3" (liquid 1) or "Equilibrium4" (liquid 2): vapour factor and sum of the vapour
    // fractions equal the liquid's factor and sum.
    void Summation(const char* label, Liquid& l) {
        if (!(Has(Y) && Has(l.X))) return;
        eq.Equation(b, label, V(*m.VFACTOR) + Sum(components, [&](QX_StringSetIter& i) { return V((*Y)(i.v())); }),
                    V(l.FACTOR) + Sum(components, [&](QX_StringSetIter& i) { return V((*l.X)(i.v())); }));
    }

    // The phase-factor procedure on a phase fraction and its factor, into ZFACTOR.
    void PhaseFactor(const char* label, int32_t id, QX_VarParam& fraction, QX_VarParam& factor) {
        Call<QXProc_PPHASEFAC>(eq, b, id, label, 0, [&](auto& w) {
            w.Argument(fraction);
            w.Argument(factor);
            w.Argument(*m.ZFACTOR);
        });
    }

    void PhaseFactors(int32_t idL1, int32_t idL2, int32_t idV) {
        if (L1.LF) PhaseFactor("Equilibrium5", idL1, *L1.LF, L1.FACTOR);
        if (L2.LF) PhaseFactor("Equilibrium6", idL2, *L2.LF, L2.FACTOR);
        if (VF) PhaseFactor("Equilibrium7", idV, *VF, *m.VFACTOR);
    }

    void ZFactorOne() { eq.Equation(b, "Equilibrium8", V(*m.ZFACTOR), R(1.0)); }

    // The smaller of factor and fraction is 0, smoothed by the tolerance.
    void Smoothed(const char* label, QX_VarParam& factor, QX_VarParam& fraction) {
        eq.Equation(b, label, V(factor),
                    0.5 * ((V(factor) - V(fraction)) + Sqrt(Sqr(V(factor) - V(fraction)) + V(*m.FLASHSMOOTHTOL))));
    }

    void SmoothedFactors() {
        if (L1.LF) Smoothed("Equilibrium5", L1.FACTOR, *L1.LF);
        if (L2.LF) Smoothed("Equilibrium6", L2.FACTOR, *L2.LF);
        if (VF) Smoothed("Equilibrium7", *m.VFACTOR, *VF);
    }

    // The balances and the phase split of the equation bases, up to the property-mode block.
    void EquationBasis(bool equation, const Flash3CallIds& id) {
        EnthalpyBalance();
        ComponentBalances();
        Summation("Equilibrium3", L1);
        Summation("Equilibrium4", L2);
        if (equation) {
            PhaseFactors(id.phaseL1, id.phaseL2, id.phaseV);
            ZFactorOne();
        } else {
            SmoothedFactors();
        }
    }

    // --- Shared property statements (rigorous and procedure bases) ---

    // The liquid's molar density from its mass density and molar weight, both sides scaled.
    void MoleDensity(const char* label, Liquid& l) {
        eq.Equation(b, label, (0.05 * V(l.RHOML)) / V(l.MWL), 0.05 * V(l.RHOL));
    }

    void EnthVapour(const char* label, int32_t id) {
        if (!(State() && Has(Y) && HV)) return;
        Call<QXProc_PENTH_MOL_VAP>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *Y);
            w.Argument(*HV);
        });
    }
    void DensVapour(const char* label, int32_t id) {
        if (!(State() && Has(Y) && RHOV)) return;
        Call<QXProc_PDENS_MOL_VAP>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *Y);
            w.Argument(*RHOV);
        });
    }
    void MolWeight(const char* label, int32_t id, Flash3Fractions* x, QX_MOLWEIGHT* mw) {
        if (!(Has(x) && mw)) return;
        Call<QXProc_PMOLWEIGHT>(eq, b, id, label, 0, list, [&](auto& w) {
            ArrayArgument(w, *x, components);
            w.Argument(*mw);
        });
    }
    void EnthLiquid(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.X) && l.HL)) return;
        Call<QXProc_PENTH_MOL_LIQ>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *l.X);
            w.Argument(*l.HL);
        });
    }
    void DensLiquid(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.X))) return;
        Call<QXProc_PDENS_MOL_LIQ>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *l.X);
            w.Argument(l.RHOL);
        });
    }
    void KValues(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.X) && Has(Y) && Has(l.K))) return;
        Call<QXProc_PKVALUES>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *l.X);
            ArrayArgument(w, *Y, components);
            ArrayArgument(w, l.K, components);
        });
    }
    void EnthLiquidPolymer(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.X) && Segments() && l.HL)) return;
        Call<QXProc_PENTH_MOL_LIQP>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *l.X);
            Polymer(w);
            w.Argument(*l.HL);
        });
    }
    void DensLiquidPolymer(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.X) && Segments())) return;
        Call<QXProc_PDENS_MOL_LIQP>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *l.X);
            Polymer(w);
            w.Argument(l.RHOL);
        });
    }
    void KValuesPolymer(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.X) && Segments() && Has(Y) && Has(l.K))) return;
        Call<QXProc_PKVALUESP_MOL>(eq, b, id, label, 0, list, [&](auto& w) {
            State(w, *l.X);
            Polymer(w);
            ArrayArgument(w, *Y, components);
            ArrayArgument(w, l.K, components);
        });
    }

    // --- Vapour-liquid relations over the whole component list ---

    // Whether a relation of the liquid can be made: the choice of relation reads the efficiency type.
    bool RelationState(Liquid& l) { return EFFTYPE && State() && Has(Y) && Has(l.X) && Has(l.EFF) && Has(*m.RESID); }

    void Relation(const char* label, int32_t id, Liquid& l) {
        if (!RelationState(l)) return;
        Call<QXProc_PYKX>(eq, b, id, label, 0, list, [&](auto& w) {
            RelationHead(w, l);
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(*m.VALIDPHASES);
            ArrayArgument(w, *m.RESID, components);
        });
    }
    void RelationMurphree(const char* label, int32_t id, Liquid& l) {
        if (!(RelationState(l) && Has(*m.YIN))) return;
        Call<QXProc_PYKX_MURPHREE>(eq, b, id, label, 0, list, [&](auto& w) {
            RelationHead(w, l);
            ArrayArgument(w, *m.YIN, components);
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(*m.VALIDPHASES);
            ArrayArgument(w, *m.RESID, components);
        });
    }
    void RelationPolymer(const char* label, int32_t id, Liquid& l) {
        if (!(RelationState(l) && Segments())) return;
        Call<QXProc_PYKXP>(eq, b, id, label, 0, list, [&](auto& w) {
            RelationHead(w, l);
            w.Argument(*T);
            w.Argument(*P);
            Polymer(w);
            w.Argument(*m.VALIDPHASES);
            ArrayArgument(w, *m.RESID, components);
        });
    }
    // The Murphree relation on the liquid's K-values scaled by 1 + its lock, per component.
    void MurphreeEquations(const char* label, Liquid& l) {
        if (!All(EFFTYPE, Y, l.X)) return;
        QX_StringSetIter i(components);
        while (i.Next()) {
            const char* c = i.v();
            if (!(Existing(*Y, c) && Existing(*m.YIN, c) && Existing(l.EFF, c) && Existing(l.K, c) &&
                  Existing(*l.X, c)))
                continue;
            eq.Equation(b, label, V((*Y)(c)),
                        V((*m.YIN)(c)) + V(l.EFF(c)) * (((1 + V(l.LOCK)) * V(l.K(c))) * V((*l.X)(c)) - V((*m.YIN)(c))));
        }
    }

    // The liquid lock held at zero, without the stability check.
    void LockZero(const char* label, Liquid& l) { eq.Tree(b, label, Op(EOP_UPLUS, V(l.LOCK))); }

    // --- Local models ---

    // The local-model fit of all three phases, with the liquid identification and locks.
    void LocalParameters(int32_t idOff, int32_t idOn) {
        if (!(State() && Has(L1.X) && Has(L2.X) && Has(Y) && Has(L1.K) && Has(L2.K) &&
              All(L1.LF, L2.LF, L1.HL, L2.HL, HV, RHOV, MWV) && Keys()))
            return;
        const bool off = DampingOff();
        Call<QXProc_PFLASH3KC_PAR>(eq, b, off ? idOff : idOn, "Loc_flash3_par", 1, list, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            ArrayArgument(w, *L1.X, components);
            ArrayArgument(w, *L2.X, components);
            ArrayArgument(w, *Y, components);
            w.Argument(*L1.LF);
            w.Argument(*L2.LF);
            ArrayArgument(w, L1.K, components);
            ArrayArgument(w, L2.K, components);
            w.Argument(*L1.HL);
            w.Argument(*L2.HL);
            w.Argument(*HV);
            w.Argument(L1.RHOML);
            w.Argument(L2.RHOML);
            w.Argument(L1.RHOL);
            w.Argument(L2.RHOL);
            w.Argument(*RHOV);
            w.Argument(L1.MWL);
            w.Argument(L2.MWL);
            w.Argument(*MWV);
            w.Argument(int32_t{off ? 0 : 1});
            w.Argument(*m.LIQIDMETHOD);
            ArrayArgument(w, *m.KEYCOMPSA, KeySet(*m.KEYCOMPS));
            w.Argument(*m.DSID);
            w.Argument(*m.LOCK1);
            w.Argument(*m.LOCK2);
        });
    }

    // The local relations, per component liquid 1 then liquid 2, one wrapper each.
    void LocalRelations(bool vaporization, const Flash3CallIds& id) {
        QX_StringSetIter i(components);
        while (i.Next()) {
            if (vaporization) {
                LocalRelation("Loc_Equilibrium1a", id.locYkx1, L1, i, false);
                LocalRelation("Loc_Equilibrium2a", id.locYkx2, L2, i, false);
            } else {
                LocalRelation("Loc_Equilibrium1b", id.locYkxMurphree1, L1, i, true);
                LocalRelation("Loc_Equilibrium2b", id.locYkxMurphree2, L2, i, true);
            }
        }
    }

    void LocEnthVapour(int32_t id) {
        if (!(State() && Has(Y) && HV)) return;
        Call<QXProc_PENTH_MOL_VAPL>(eq, b, id, "Loc_enth_mol_vap", 0, [&](auto& w) {
            State(w, *Y);
            w.Argument(*m.DSID);
            w.Argument(*HV);
        });
    }
    void LocDensVapour(int32_t id) {
        if (!(State() && RHOV)) return;
        Call<QXProc_PDENS_MOL_VAPL>(eq, b, id, "Loc_dens_mol_vap", 0, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(*m.DSID);
            w.Argument(*RHOV);
        });
    }
    void LocEnthLiquid(const char* label, int32_t id, Liquid& l) {
        if (!(T && Has(l.X) && l.HL)) return;
        Call<QXProc_PENTH_MOL_LIQL>(eq, b, id, label, 0, [&](auto& w) {
            w.Argument(*T);
            ArrayArgument(w, *l.X, components);
            w.Argument(*m.DSID);
            w.Argument(l.number);
            w.Argument(*l.HL);
        });
    }
    void LocDensMassLiquid(const char* label, int32_t id, Liquid& l) {
        if (!T) return;
        Call<QXProc_PDENS_MASS_LIQL>(eq, b, id, label, 0, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*m.DSID);
            w.Argument(l.number);
            w.Argument(l.RHOML);
        });
    }
    void LocMolWeight(const char* label, int32_t id, Flash3Fractions* x, QX_MOLWEIGHT* mw) {
        if (!(Has(x) && mw)) return;
        Call<QXProc_PMOLWEIGHTL>(eq, b, id, label, 0, [&](auto& w) {
            ArrayArgument(w, *x, components);
            w.Argument(*m.DSID);
            w.Argument(*mw);
        });
    }
    void LocKValues(const char* label, int32_t id, Liquid& l) {
        if (!(State() && Has(l.K))) return;
        Call<QXProc_PKVALUESL>(eq, b, id, label, 0, [&](auto& w) {
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(*m.DSID);
            w.Argument(l.number);
            ArrayArgument(w, l.K, components);
        });
    }

    // --- Procedure flashes ---

    // A key-component flash W on two given inputs: outputs from the given lambda.
    template <class W, class Inputs, class Outputs>
    void FlashKeyComponents(const char* label, int32_t id, const Inputs& inputs, const Outputs& outputs) {
        if (!(FlashState() && Keys())) return;
        Call<W>(eq, b, id, label, 0, list, [&](auto& w) {
            inputs(w);
            ArrayArgument(w, *m.Z, components);
            w.Argument(*m.RIGOR);
            w.Argument(*m.LIQIDMETHOD);
            ArrayArgument(w, *m.KEYCOMPSA, KeySet(*m.KEYCOMPS));
            outputs(w);
        });
    }
    template <class W, class Inputs, class Outputs>
    void FlashPolymer(const char* label, int32_t id, const Inputs& inputs, const Outputs& outputs) {
        if (!(FlashState() && Segments())) return;
        Call<W>(eq, b, id, label, 0, list, [&](auto& w) {
            inputs(w);
            ArrayArgument(w, *m.Z, components);
            Polymer(w);
            outputs(w);
        });
    }

    // The three compositions, then the liquid-2 fraction and the three phase enthalpies.
    template <class W>
    void Compositions(W& w) {
        ArrayArgument(w, *Y, components);
        ArrayArgument(w, *L1.X, components);
        ArrayArgument(w, *L2.X, components);
    }
    template <class W>
    void FractionAndEnthalpies(W& w) {
        w.Argument(*L2.LF);
        w.Argument(*HV);
        w.Argument(*L1.HL);
        w.Argument(*L2.HL);
    }

    // The flash of the basis: "ProcedurePH", "ProcedurePV", "ProcedureTV" or "Procedure", with the
    // enthalpy balance ahead of all but the PH flash; key components or polymer attributes.
    // Nothing for any other text. The lambdas over the state are made only once the flash can be.
    void ProcedureFlash(const char* basis, bool polymer, const Flash3CallIds& id, const Flash3Labels& label) {
        const bool flash = FlashState();
        auto ph = [&](auto& w) {
            w.Argument(*T);
            w.Argument(*VF);
            Compositions(w);
            FractionAndEnthalpies(w);
        };
        auto given = [&](QX_VarParam& out) {
            return [&](auto& w) {
                w.Argument(out);
                Compositions(w);
                FractionAndEnthalpies(w);
            };
        };
        auto tp = [&](auto& w) {
            Compositions(w);
            w.Argument(*VF);
            FractionAndEnthalpies(w);
        };
        auto in = [](QX_VarParam& a, QX_VarParam& c) {
            return [&](auto& w) {
                w.Argument(a);
                w.Argument(c);
            };
        };
        if (SUValue::CompareCI("ProcedurePH", basis) == 0) {
            if (flash && !polymer)
                FlashKeyComponents<QXProc_PFLASH3PHKC>(label.flashPH, id.flashPH, in(*P, *m.H), ph);
            else if (flash)
                FlashPolymer<QXProc_PFLASH3PHP>(label.flashPHPolymer, id.flashPHPolymer, in(*P, *m.H), ph);
        } else if (SUValue::CompareCI("ProcedurePV", basis) == 0) {
            EnthalpyBalance();
            if (flash && !polymer)
                FlashKeyComponents<QXProc_PFLASH3PVKC>(label.flashPV, id.flashPV, in(*P, *VF), given(*T));
            else if (flash)
                FlashPolymer<QXProc_PFLASH3PVP>(label.flashPVPolymer, id.flashPVPolymer, in(*P, *VF), given(*T));
        } else if (SUValue::CompareCI("ProcedureTV", basis) == 0) {
            EnthalpyBalance();
            if (flash && !polymer)
                FlashKeyComponents<QXProc_PFLASH3TVKC>(label.flashTV, id.flashTV, in(*T, *VF), given(*P));
            else if (flash)
                FlashPolymer<QXProc_PFLASH3TVP>(label.flashTVPolymer, id.flashTVPolymer, in(*T, *VF), given(*P));
        } else if (SUValue::CompareCI("Procedure", basis) == 0) {
            EnthalpyBalance();
            if (flash && !polymer)
                FlashKeyComponents<QXProc_PFLASH3KC>(label.flashTP, id.flashTP, in(*T, *P), tp);
            else if (flash)
                FlashPolymer<QXProc_PFLASH3P_MOL>(label.flashTPPolymer, id.flashTPPolymer, in(*T, *P), tp);
        }
    }

    Pass& eq;
    M& m;
    QX_COMPONENTLISTNAME& list;
    const QX_SetValue components;
    const int32_t b;
    QX_TEMPERATURE* T;
    QX_PRESSURE* P;
    Flash3Fractions* Y;
    QX_VAPFRACTION* VF;
    QX_ENTH_MOL_VAP* HV;
    QX_DENS_MOL_VAP* RHOV;
    QX_MOLWEIGHT* MWV;
    QX_STRINGPARAMETER* EFFTYPE;
    Liquid L1;
    Liquid L2;

private:
    // Temperature, pressure and a composition: the head of most property calls.
    template <class W>
    void State(W& w, Flash3Fractions& x) {
        w.Argument(*T);
        w.Argument(*P);
        ArrayArgument(w, x, components);
    }
    // The polymer attributes: zeroth moment, segment flows over the segments, second moment.
    template <class W>
    void Polymer(W& w) {
        w.Argument(*m.ZMOMC);
        ArrayArgument(w, *m.SFLOWC, QX_SetValue((*m.SEGMENTS).v()));
        w.Argument(*m.SMOMC);
    }
    // Vapour and liquid compositions, the liquid's efficiencies and its lock.
    template <class W>
    void RelationHead(W& w, Liquid& l) {
        ArrayArgument(w, *Y, components);
        ArrayArgument(w, *l.X, components);
        ArrayArgument(w, l.EFF, components);
        w.Argument(l.LOCK);
    }
    void LocalRelation(const char* label, int32_t id, Liquid& l, QX_StringSetIter& i, bool murphree) {
        const char* c = i.v();
        if (!(EFFTYPE && State() && Y && l.X)) return;
        if (!(Existing(*Y, c) && Existing(*l.X, c) && Existing(l.EFF, c) && Existing(*m.RESID, c) &&
              (!murphree || Existing(*m.YIN, c))))
            return;
        auto declare = [&](auto& w) {
            w.Argument((*Y)(c));
            w.Argument((*l.X)(c));
            w.Argument(l.EFF(c));
            w.Argument(l.LOCK);
            if (murphree) w.Argument((*m.YIN)(c));
            w.Argument(*T);
            w.Argument(*P);
            w.Argument(i);
            w.Argument(*m.DSID);
            w.Argument(l.number);
            w.Argument((*m.RESID)(c));
        };
        if (murphree)
            Call<QXProc_PYKX_MURPHREEL>(eq, b, id, label, 0, list, declare);
        else
            Call<QXProc_PYKXL>(eq, b, id, label, 0, list, declare);
    }
};

// The plain model's statement order: the framing equations, then by the flash basis either the
// equation-basis flash with its property-mode block, or a procedure flash with its properties.
// Hook points let a variant that keeps this order add statements of its own.
template <class Pass, class M, class Hook>
void Flash3Equations(Pass& eq, M& m, const Flash3Vars& v, const Flash3Layout& layout, const Hook& hook) {
    Flash3Statements<Pass, M> s(eq, m, v, layout.block);
    const Flash3CallIds& id = layout.ids;
    const Flash3Labels& label = layout.labels;
    auto& L1 = s.L1;
    auto& L2 = s.L2;

    s.PhaseFractions();
    s.RequiredVF();
    hook(eq, Flash3Point::kAfterCommon);

    const char* basis = (*m.FLASHBASIS).fv();
    const bool equation = SUValue::CompareCI("Equation", basis) == 0;
    if (equation || SUValue::CompareCI("SmoothEquation", basis) == 0) {
        s.EquationBasis(equation, id);
        if (s.Is(*m.PROPMODE, "Rigorous")) {
            // Liquid-liquid stability: the local fit supplies the locks, or both stay at zero.
            if (s.NoPolymer() && s.Is(*m.LLSTABILITYCHECK, "On")) {
                s.LocalParameters(id.rigParamsOff, id.rigParamsOn);
            } else {
                s.LockZero(label.lock1, L1);
                s.LockZero(label.lock2, L2);
            }
            s.EnthVapour("Rig_enth_mol_vap", id.rigEnthV);
            hook(eq, Flash3Point::kAfterRigEnthV);
            s.DensVapour("Rig_dens_mol_vap", id.rigDensV);
            s.MoleDensity("Rig_mole_dens_liq1", L1);
            s.MoleDensity("Rig_mole_dens_liq2", L2);
            s.MolWeight("Rig_MW_liq1", id.rigMwL1, L1.X, &L1.MWL);
            s.MolWeight("Rig_MW_liq2", id.rigMwL2, L2.X, &L2.MWL);
            s.MolWeight("Rig_MW_vap", id.rigMwV, s.Y, s.MWV);
            if (s.NoPolymer()) {
                s.EnthLiquid("Rig_enth_mol_liq1", id.rigEnthL1, L1);
                hook(eq, Flash3Point::kAfterRigEnthL1);
                s.DensLiquid("Rig_dens_mol_liq1", id.rigDensL1, L1);
                s.EnthLiquid("Rig_enth_mol_liq2", id.rigEnthL2, L2);
                hook(eq, Flash3Point::kAfterRigEnthL2);
                s.DensLiquid("Rig_dens_mol_liq2", id.rigDensL2, L2);
                s.KValues("Rig_kvalues1", id.rigK1, L1);
                s.KValues("Rig_kvalues2", id.rigK2, L2);
                if (s.Vaporization()) {
                    s.Relation("Rig_Equilibrium1a", id.rigYkx1, L1);
                    s.Relation("Rig_Equilibrium2a", id.rigYkx2, L2);
                } else {
                    s.RelationMurphree("Rig_Equilibrium1b", id.rigYkxMurphree1, L1);
                    s.RelationMurphree("Rig_Equilibrium2b", id.rigYkxMurphree2, L2);
                }
            } else {
                s.EnthLiquidPolymer(label.polEnthL1, id.polEnthL1, L1);
                hook(eq, Flash3Point::kAfterPolEnthL1);
                s.DensLiquidPolymer(label.polDensL1, id.polDensL1, L1);
                s.EnthLiquidPolymer(label.polEnthL2, id.polEnthL2, L2);
                hook(eq, Flash3Point::kAfterPolEnthL2);
                s.DensLiquidPolymer(label.polDensL2, id.polDensL2, L2);
                s.KValuesPolymer(label.polK1, id.polK1, L1);
                s.KValuesPolymer(label.polK2, id.polK2, L2);
                if (s.Vaporization()) {
                    s.RelationPolymer("Rig_Equilibrium1a", id.polYkx1, L1);
                    s.RelationPolymer("Rig_Equilibrium2a", id.polYkx2, L2);
                } else {
                    s.MurphreeEquations(label.polMurphree1, L1);
                    s.MurphreeEquations(label.polMurphree2, L2);
                }
            }
        } else {
            s.LocalParameters(id.locParamsOff, id.locParamsOn);
            s.LocalRelations(s.Vaporization(), id);
            hook(eq, Flash3Point::kAfterLocEquilibria);
            s.LocEnthVapour(id.locEnthV);
            hook(eq, Flash3Point::kAfterLocEnthV);
            s.LocDensVapour(id.locDensV);
            s.LocEnthLiquid("Loc_enth_mol_liq1", id.locEnthL1, L1);
            hook(eq, Flash3Point::kAfterLocEnthL1);
            s.LocDensMassLiquid("Loc_dens_mass_liq1", id.locDensMassL1, L1);
            s.LocMolWeight("Loc_MW_liq1", id.locMwL1, L1.X, &L1.MWL);
            s.MoleDensity("Loc_mole_dens_liq1", L1);
            s.LocEnthLiquid("Loc_enth_mol_liq2", id.locEnthL2, L2);
            hook(eq, Flash3Point::kAfterLocEnthL2);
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
    const bool polymer = !s.NoPolymer();
    s.ProcedureFlash(basis, polymer, id, label);
    if (!polymer) {
        s.DensLiquid("Proc_dens_mol_liq1", id.procDensL1, L1);
        s.KValues("Proc_kvalues1", id.procK1, L1);
        hook(eq, Flash3Point::kAfterProcK1);
        s.DensLiquid("Proc_dens_mol_liq2", id.procDensL2, L2);
        s.KValues("Proc_kvalues2", id.procK2, L2);
        hook(eq, Flash3Point::kAfterProcK2);
    } else {
        s.DensLiquidPolymer(label.procPolDensL1, id.procPolDensL1, L1);
        s.KValuesPolymer(label.procPolK1, id.procPolK1, L1);
        hook(eq, Flash3Point::kAfterProcPolK1);
        s.DensLiquidPolymer(label.procPolDensL2, id.procPolDensL2, L2);
        s.KValuesPolymer(label.procPolK2, id.procPolK2, L2);
        hook(eq, Flash3Point::kAfterProcPolK2);
    }
    s.DensVapour("Proc_dens_mol_vap", id.procDensV);
    s.MoleDensity("Proc_mole_dens_liq1", L1);
    s.MoleDensity("Proc_mole_dens_liq2", L2);
    hook(eq, Flash3Point::kAfterProcMoleDensities);
    s.MolWeight("Proc_MW_liq1", id.procMwL1, L1.X, &L1.MWL);
    s.MolWeight("Proc_MW_liq2", id.procMwL2, L2.X, &L2.MWL);
    s.MolWeight("Proc_MW_vap", id.procMwV, s.Y, s.MWV);
}

QX_INTERNAL_END

}  // namespace qx::props
