// The equation section of the free-water flash models, written once for the plain model and its
// variants: the phase split, the molar weight of the free water, the flash as equations
// ("Equation", "SmoothEquation") with rigorous or local properties, and the three-phase flash
// procedures. A variant supplies the members it holds as references (Flash2WVars), its call
// identifiers, labels and groups (Flash2WLayout), and a hook that adds its own statements at the
// places named by Flash2WPoint; a variant whose statements stand in another order composes that
// order from the statement methods of Flash2WSection.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "frame/arguments.h"
#include "frame/exports.h"
#include "frame/expr.h"
#include "frame/pass.h"
#include "procedures/classes.h"

namespace qx::props {

QX_INTERNAL_BEGIN

using Flash2WFractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The call identifier of every procedure statement, in the order of the model text.
struct Flash2WCallIds {
    // Flash as equations: the phase factors.
    int32_t phase1;
    int32_t phase2;
    int32_t phaseV;
    // Rigorous properties.
    int32_t rigDensVap;
    int32_t rigMwLiq1;
    int32_t rigMwVap;
    int32_t rigEnthVap;
    int32_t rigDensLiq2;
    int32_t rigEnthLiq2;
    int32_t rigDensLiq1;
    int32_t rigEnthLiq1;
    int32_t rigKValues1;
    int32_t rigKValues2;
    int32_t rigYkx;
    int32_t rigYkxMurphree;
    int32_t polDensLiq1;
    int32_t polEnthLiq1;
    int32_t polKValues1;
    int32_t polKValues2;
    // Local properties.
    int32_t locYkx;
    int32_t locYkxMurphree;
    int32_t locParams;
    int32_t locEnthVap;
    int32_t locDensVap;
    int32_t locEnthLiq1;
    int32_t locDensMassLiq1;
    int32_t locMwLiq1;
    int32_t locEnthLiq2;
    int32_t locDensMassLiq2;
    int32_t locMwVap;
    int32_t locKValues1;
    int32_t locKValues2;
    // Three-phase flash procedures.
    int32_t procPhase1;
    int32_t procPhase2;
    int32_t procPhaseV;
    int32_t flashPH;
    int32_t flashPHPolymer;
    int32_t flashPV;
    int32_t flashPVPolymer;
    int32_t flashTV;
    int32_t flashTVPolymer;
    int32_t flashTP;
    int32_t flashTPPolymer;
    int32_t procDensVap;
    int32_t procDensLiq2;
    int32_t procMwLiq1;
    int32_t procMwVap;
    int32_t procDensLiq1;
    int32_t procKValues1;
    int32_t procKValues2;
    int32_t procPolDensLiq1;
    int32_t procPolKValues1;
    int32_t procPolKValues2;
};

// The labels that depend on the type: statements without a name of their own carry the generated
// "QX_Eqn" label of their place in the type's statement order.
struct Flash2WLabels {
    const char* waterMolWeight;  // MWW = MWL2
    // Rigorous polymer statements.
    const char* polDensLiq1;
    const char* polEnthLiq1;
    const char* polKValues1;
    const char* polKValues2;
    const char* polYkx;
    const char* polYkxWater;
    const char* polMurphree;
    const char* polMurphreeWater;
    // Three-phase flash procedures.
    const char* flashPH;
    const char* flashTP;
    const char* procPolDensLiq1;
    const char* procPolKValues1;
    const char* procPolKValues2;
};

// Everything of the equation section that differs between the types.
struct Flash2WLayout {
    Flash2WCallIds ids;
    Flash2WLabels labels;
    int32_t block;  // group offset of the flash-basis statement; the molar weight of water stands one before
};

// The places where a variant adds statements of its own; the hook is called at each with the pass.
enum class Flash2WPoint {
    kAfterRequiredVF,          // after "Required_VF", before the molar weight of water
    kAfterRigorousWater,       // rigorous, after "Rig_enth_mol_liq2"
    kAfterRigorousKValues,     // rigorous, no polymer, after "Rig_kvalues2"
    kAfterPolymerKValues,      // rigorous polymer, after the water K-values
    kAfterProcMolWeights,      // flash procedure, after "Proc_MW_vap"
    kAfterProcKValues,         // flash procedure, no polymer, after "Proc_kvalues2"
    kAfterProcPolymerKValues,  // flash procedure, polymer, after the water K-values
};

// The hook of a type that adds nothing.
struct NoFlash2WStatements {
    template <class Pass>
    void operator()(Pass&, Flash2WPoint) const {}
};

// The members that a variant may hold as references to its holder's; the others are the model's
// own and are reached by name. A null entry is a reference the host has not bound.
struct Flash2WVars {
    QX_TEMPERATURE* T;
    QX_PRESSURE* P;
    Flash2WFractions* X1;
    Flash2WFractions* X2;
    Flash2WFractions* Y;
    QX_LIQFRACTION* LF1;
    QX_LIQFRACTION* LF2;
    QX_VAPFRACTION* VF;
    QX_ENTH_MOL_LIQ* HL1;
    QX_ENTH_MOL_LIQ* HL2;
    QX_ENTH_MOL_VAP* HV;
    QX_DENS_MOL_VAP* RHOV;
    QX_MOLWEIGHT* MWV;
    QX_STRINGPARAMETER* EFFTYPE;
};

// Whether the model has the polymer members (the reference variant has none: its statements are
// always the ones without polymer).
template <class M>
concept Flash2WPolymer = requires(M& m) {
    m.POLYMERPROP;
    m.SEGMENTS;
    m.ZMOMC;
    m.SFLOWC;
    m.SMOMC;
};

// One section run: Run() sends the plain model's statements in its order; the statement methods are
// public so that a variant with another order can compose its own run from them.
template <class Pass, class M, class Hook = NoFlash2WStatements>
class Flash2WSection {
public:
    Flash2WSection(Pass& pass, M& model, const Flash2WVars& vars, const Flash2WLayout& types, Hook own = {})
        : eq(pass),
          m(model),
          v(vars),
          layout(types),
          hook(own),
          list(model.Components()),
          components(list.v()),
          segments(Segments(model)),
          b(types.block) {}

    // A statement is sent only when every reference it reads is bound and every element it names
    // exists. Whether an array read whole (an argument list, a sum) has every element of the list:
    bool Has(const QX_Matrix* array) const { return Covers(array, components); }
    bool Has(const QX_Matrix& array) const { return Covers(array, components); }
    // Temperature and pressure, read by every property procedure.
    bool State() const { return All(v.T, v.P); }
    // The relations are chosen by the efficiency type: without it neither is sent.
    bool Relations() const { return v.EFFTYPE != nullptr; }
    // What every flash procedure reads or returns: the state, the three compositions, the fractions
    // and the phase enthalpies, the overall composition, the segment flows of a polymer.
    bool FlashState() const {
        bool polymer = true;
        if constexpr (Flash2WPolymer<M>) polymer = NoPolymer() || Covers(*m.SFLOWC, segments);
        return State() && Has(v.Y) && Has(v.X1) && Has(v.X2) && All(v.VF, v.LF2, v.HV, v.HL1, v.HL2) && Has(*m.Z) &&
               polymer;
    }
    // Liquid 1 with the polymer attributes.
    bool PolymerLiquidState() const {
        if constexpr (Flash2WPolymer<M>)
            return State() && Has(v.X1) && Covers(*m.SFLOWC, segments);
        else
            return false;
    }

    // The plain model's order: the phase split, the required vapour fraction, the molar weight of
    // water, then the flash-basis statement.
    void Run() {
        PhaseFractions();
        RequiredVF();
        hook(eq, Flash2WPoint::kAfterRequiredVF);
        WaterMolWeight();
        if (EquationBasis())
            EquationFlash();
        else
            ProcedureFlash();
    }

    // ---- statements sent always ----

    void PhaseFractions() {
        if (All(v.VF, v.LF1, v.LF2)) eq.Equation(1, "Phase_fractions", R(1.0), V(*v.VF) + V(*v.LF1) + V(*v.LF2));
    }

    void RequiredVF() {
        if (v.VF)
            eq.Equation(2, "Required_VF", V(*m.VFR),
                        (V(*v.VF) - V(*m.VFACTOR)) + 1000 * (V(*m.L1FACTOR) * V(*m.L2FACTOR)));
    }

    void WaterMolWeight() { eq.Equation(b - 1, layout.labels.waterMolWeight, V(*m.MWW), V(*m.MWL2)); }

    // Whether the flash stays in equations: "Equation" or "SmoothEquation", the option read anew for
    // each comparison.
    bool EquationBasis() const { return Is(m.FLASHBASIS, "Equation") || Is(m.FLASHBASIS, "SmoothEquation"); }

    // ---- the flash as equations ----

    void EquationFlash() {
        EnthalpyBalance();
        MoleFractions();
        PhaseSums();
        if (Is(m.FLASHBASIS, "Equation")) {
            PhaseFactors(layout.ids.phase1, layout.ids.phase2, layout.ids.phaseV);
        } else {
            if (v.LF1) Smoothed("Equilibrium5", *m.L1FACTOR, *v.LF1);
            if (v.LF2) Smoothed("Equilibrium6", *m.L2FACTOR, *v.LF2);
            if (v.VF) Smoothed("Equilibrium7", *m.VFACTOR, *v.VF);
        }
        FreeWater();
        if (Is(m.PROPMODE, "Rigorous"))
            Rigorous();
        else
            Local();
    }

    void EnthalpyBalance() {
        if (!All(v.VF, v.HV, v.LF1, v.HL1, v.LF2, v.HL2)) return;
        eq.Equation(b, "Enth_constraint", V(*m.H), V(*v.VF) * V(*v.HV) + V(*v.LF1) * V(*v.HL1) + V(*v.LF2) * V(*v.HL2));
    }

    void MoleFractions() {
        if (!All(v.VF, v.LF1, v.LF2, v.Y, v.X1, v.X2)) return;
        QX_StringSetIter i(components);
        while (i.Next()) {
            const char* c = i.v();
            if (!(Existing(*m.Z, c) && Existing(*v.Y, c) && Existing(*v.X1, c) && Existing(*v.X2, c))) continue;
            eq.Equation(b, "Mole_fractions", V((*m.Z)(c)),
                        V(*v.VF) * V((*v.Y)(c)) + V(*v.LF1) * V((*v.X1)(c)) + V(*v.LF2) * V((*v.X2)(c)));
        }
    }

    // Each phase's composition sum plus its factor is the same for the three phases.
    void PhaseSums() {
        // The item factories live for the statement in which their lists are walked.
        auto y = [&](QX_StringSetIter& i) { return V((*v.Y)(i.v())); };
        auto x1 = [&](QX_StringSetIter& i) { return V((*v.X1)(i.v())); };
        auto x2 = [&](QX_StringSetIter& i) { return V((*v.X2)(i.v())); };
        if (Has(v.Y) && Has(v.X1))
            eq.Equation(b, "Equilibrium3", V(*m.VFACTOR) + qx::Sum(components, y),
                        V(*m.L1FACTOR) + qx::Sum(components, x1));
        if (Has(v.Y) && Has(v.X2))
            eq.Equation(b, "Equilibrium4", V(*m.VFACTOR) + qx::Sum(components, y),
                        V(*m.L2FACTOR) + qx::Sum(components, x2));
    }

    // The phase-factor procedure for each phase, all three answering ZFACTOR, which is held at 1.
    void PhaseFactors(int32_t id1, int32_t id2, int32_t idV) {
        if (v.LF1) PhaseFactor("Equilibrium5", id1, *v.LF1, *m.L1FACTOR);
        if (v.LF2) PhaseFactor("Equilibrium6", id2, *v.LF2, *m.L2FACTOR);
        if (v.VF) PhaseFactor("Equilibrium7", idV, *v.VF, *m.VFACTOR);
        eq.Tree(b, "Equilibrium8", Op(EOP_ADD, R(-1.0), V(*m.ZFACTOR)));
    }

    // factor = 0.5 (factor - fraction + sqrt((factor - fraction)^2 + tolerance)): the smaller of the
    // two is 0, smoothed by the tolerance.
    void Smoothed(const char* name, QX_PHASEFACTOR& factor, QX_VarParam& fraction) {
        eq.Equation(b, name, V(factor),
                    0.5 * ((V(factor) - V(fraction)) + Sqrt(Sqr(V(factor) - V(fraction)) + V(*m.FLASHSMOOTHTOL))));
    }

    // The free water holds no component but water.
    void FreeWater() {
        QX_StrSetValue others(components);
        {
            QX_StrSetValue water(nullptr);
            water += Water();
            others -= water;
        }
        if (v.X2 == nullptr) return;
        QX_StringSetIter i(others);
        while (i.Next())
            if (Existing(*v.X2, i.v())) eq.Tree(b, "FW_Constraint", Op(EOP_UPLUS, V((*v.X2)(i.v()))));
    }

    // ---- rigorous properties ----

    void Rigorous() {
        RigDensVap();
        MolarDensity1("Rig_mole_dens_liq1");
        MolarDensity2("Rig_mole_dens_liq2");
        RigMwLiq1();
        RigMwVap();
        RigEnthVap();
        RigDensLiq2();
        RigEnthLiq2();
        hook(eq, Flash2WPoint::kAfterRigorousWater);
        if (NoPolymer()) {
            RigDensLiq1();
            RigEnthLiq1();
            RigKValues1();
            RigKValues2();
            hook(eq, Flash2WPoint::kAfterRigorousKValues);
            RigEquilibrium();
        } else if constexpr (Flash2WPolymer<M>) {
            const Flash2WCallIds& id = layout.ids;
            const Flash2WLabels& label = layout.labels;
            const bool liquid = PolymerLiquidState();
            if (liquid)
                Call<QXProc_PDENS_MOL_LIQP>(eq, b, id.polDensLiq1, label.polDensLiq1, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    w.Argument(*m.RHOL1);
                });
            if (liquid && v.HL1)
                Call<QXProc_PENTH_MOL_LIQP>(eq, b, id.polEnthLiq1, label.polEnthLiq1, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    w.Argument(*v.HL1);
                });
            if (liquid && Has(v.Y) && Has(*m.K1))
                Call<QXProc_PKVALUESP_MOL>(eq, b, id.polKValues1, label.polKValues1, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    ArrayArgument(w, *v.Y, components);
                    ArrayArgument(w, *m.K1, components);
                });
            if (liquid && Has(v.Y))
                Call<QXProc_PKVALUESP_WAT>(eq, b, id.polKValues2, label.polKValues2, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    ArrayArgument(w, *v.Y, components);
                    w.Argument(*m.K1W);
                    w.Argument(*m.K2W);
                });
            hook(eq, Flash2WPoint::kAfterPolymerKValues);
            if (!Relations() || v.Y == nullptr || v.X1 == nullptr) return;
            QX_StringSetIter i(components);
            if (Vaporization()) {
                while (i.Next()) {
                    const char* c = i.v();
                    if (Existing(*v.Y, c) && Existing(*m.EFF1, c) && Existing(*m.K1, c) && Existing(*v.X1, c))
                        eq.Equation(b, label.polYkx, V((*v.Y)(c)), V((*m.EFF1)(c)) * V((*m.K1)(c)) * V((*v.X1)(c)));
                }
                WaterEquation(2, {v.Y, v.X2}, [&](const char* w) {
                    eq.Equation(b, label.polYkxWater, V((*v.Y)(w)), V(*m.EFF2) * V(*m.K2W) * V((*v.X2)(w)));
                });
            } else {
                while (i.Next()) {
                    const char* c = i.v();
                    if (!(Existing(*v.Y, c) && Existing(*m.YIN, c) && Existing(*m.EFF1, c) && Existing(*m.K1, c) &&
                          Existing(*v.X1, c)))
                        continue;
                    eq.Equation(b, label.polMurphree, V((*v.Y)(c)),
                                V((*m.YIN)(c)) + V((*m.EFF1)(c)) * (V((*m.K1)(c)) * V((*v.X1)(c)) - V((*m.YIN)(c))));
                }
                MurphreeWater(label.polMurphreeWater);
            }
        }
    }

    void RigDensVap() {
        if (State() && Has(v.Y) && v.RHOV)
            Call<QXProc_PDENS_MOL_VAP>(eq, b, layout.ids.rigDensVap, "Rig_dens_mol_vap", 0, list, [&](auto& w) {
                StateAnd(w, *v.Y);
                w.Argument(*v.RHOV);
            });
    }
    void RigMwLiq1() {
        if (Has(v.X1)) MolWeight("Rig_MW_liq1", layout.ids.rigMwLiq1, *v.X1, *m.MWL1);
    }
    void RigMwVap() {
        if (Has(v.Y) && v.MWV) MolWeight("Rig_MW_vap", layout.ids.rigMwVap, *v.Y, *v.MWV);
    }
    void RigEnthVap() {
        if (State() && Has(v.Y) && v.HV)
            Call<QXProc_PENTH_MOL_VAP>(eq, b, layout.ids.rigEnthVap, "Rig_enth_mol_vap", 0, list, [&](auto& w) {
                StateAnd(w, *v.Y);
                w.Argument(*v.HV);
            });
    }
    void RigDensLiq2() {
        if (State()) WaterDensity("Rig_dens_mol_liq2", layout.ids.rigDensLiq2);
    }
    void RigEnthLiq2() {
        if (State() && v.HL2)
            Call<QXProc_PENTH_MOL_WAT>(eq, b, layout.ids.rigEnthLiq2, "Rig_enth_mol_liq2", 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(*v.HL2);
            });
    }
    void RigDensLiq1() {
        if (State() && Has(v.X1)) Liquid1Density("Rig_dens_mol_liq1", layout.ids.rigDensLiq1);
    }
    void RigEnthLiq1() {
        if (State() && Has(v.X1) && v.HL1)
            Call<QXProc_PENTH_MOL_LIQ>(eq, b, layout.ids.rigEnthLiq1, "Rig_enth_mol_liq1", 0, list, [&](auto& w) {
                StateAnd(w, *v.X1);
                w.Argument(*v.HL1);
            });
    }
    void RigKValues1() {
        if (State() && Has(v.X1) && Has(v.Y) && Has(*m.K1)) KValues1("Rig_kvalues1", layout.ids.rigKValues1);
    }
    void RigKValues2() {
        if (State() && Has(v.X1) && Has(v.Y)) KValues2("Rig_kvalues2", layout.ids.rigKValues2);
    }

    // y = K x of liquid 1 for every component by procedure, and of the free water for water, by
    // vaporization efficiency or by Murphree efficiency.
    void RigEquilibrium() {
        if (!Relations()) return;
        const bool relation = State() && Has(v.Y) && Has(v.X1) && Has(*m.EFF1) && Has(*m.RESID);
        if (Vaporization()) {
            if (relation)
                Call<QXProc_PYKX_WAT>(eq, b, layout.ids.rigYkx, "Rig_Equilibrium1a", 0, list, [&](auto& w) {
                    ArrayArgument(w, *v.Y, components);
                    ArrayArgument(w, *v.X1, components);
                    ArrayArgument(w, *m.EFF1, components);
                    w.Argument(*v.T);
                    w.Argument(*v.P);
                    ArrayArgument(w, *m.RESID, components);
                });
            VaporizationWater("Rig_Equilibrium2a");
        } else {
            if (relation && Has(*m.YIN))
                Call<QXProc_PYKX_MURPHREE_WAT>(eq, b, layout.ids.rigYkxMurphree, "Rig_Equilibrium1b", 0, list,
                                               [&](auto& w) {
                                                   ArrayArgument(w, *v.Y, components);
                                                   ArrayArgument(w, *v.X1, components);
                                                   ArrayArgument(w, *m.EFF1, components);
                                                   ArrayArgument(w, *m.YIN, components);
                                                   w.Argument(*v.T);
                                                   w.Argument(*v.P);
                                                   ArrayArgument(w, *m.RESID, components);
                                               });
            MurphreeWater("Rig_Equilibrium2b");
        }
    }

    // ---- local properties ----

    void Local() {
        const Flash2WCallIds& id = layout.ids;
        if (!Relations()) {
            // Neither relation without the efficiency type.
        } else if (Vaporization()) {
            LocalRelations<QXProc_PYKXL>("Loc_Equilibrium1a", id.locYkx, false);
            VaporizationWater("Loc_Equilibrium2a");
        } else {
            LocalRelations<QXProc_PYKX_MURPHREEL>("Loc_Equilibrium1b", id.locYkxMurphree, true);
            MurphreeWater("Loc_Equilibrium2b");
        }
        if (State() && Has(v.X1) && Has(v.Y) && Has(*m.K1) && All(v.LF1, v.LF2, v.HL1, v.HL2, v.HV, v.RHOV, v.MWV))
            Call<QXProc_PFLASH2W_PAR>(eq, b, id.locParams, "Loc_flash2w_par", 1, list, [&](auto& w) {
                StateAnd(w, *v.X1);
                ArrayArgument(w, *v.Y, components);
                w.Argument(*v.LF1);
                w.Argument(*v.LF2);
                ArrayArgument(w, *m.K1, components);
                w.Argument(*m.K2W);
                w.Argument(*v.HL1);
                w.Argument(*v.HL2);
                w.Argument(*v.HV);
                w.Argument(*m.RHOML1);
                w.Argument(*m.RHOML2);
                w.Argument(*m.RHOL1);
                w.Argument(*m.RHOL2);
                w.Argument(*v.RHOV);
                w.Argument(*m.MWL1);
                w.Argument(*v.MWV);
                w.Argument(*m.DSID);
            });
        if (State() && Has(v.Y) && v.HV)
            Call<QXProc_PENTH_MOL_VAPL>(eq, b, id.locEnthVap, "Loc_enth_mol_vap", 0, [&](auto& w) {
                StateAnd(w, *v.Y);
                w.Argument(*m.DSID);
                w.Argument(*v.HV);
            });
        if (State() && v.RHOV)
            Call<QXProc_PDENS_MOL_VAPL>(eq, b, id.locDensVap, "Loc_dens_mol_vap", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(*m.DSID);
                w.Argument(*v.RHOV);
            });
        if (v.T && Has(v.X1) && v.HL1)
            Call<QXProc_PENTH_MOL_LIQL>(eq, b, id.locEnthLiq1, "Loc_enth_mol_liq1", 0, [&](auto& w) {
                w.Argument(*v.T);
                ArrayArgument(w, *v.X1, components);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument(*v.HL1);
            });
        if (v.T)
            Call<QXProc_PDENS_MASS_LIQL>(eq, b, id.locDensMassLiq1, "Loc_dens_mass_liq1", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument(*m.RHOML1);
            });
        if (Has(v.X1)) LocalMolWeight("Loc_molewt_liq1", id.locMwLiq1, *v.X1, *m.MWL1);
        MolarDensity1("Loc_mole_dens_liq1");
        if (v.T && v.HL2)
            Call<QXProc_PENTH_MOL_WATL>(eq, b, id.locEnthLiq2, "Loc_enth_mol_liq2", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(*v.HL2);
            });
        if (v.T)
            Call<QXProc_PDENS_MASS_WATL>(eq, b, id.locDensMassLiq2, "Loc_dens_mass_liq2", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(*m.RHOML2);
            });
        MolarDensity2("Loc_mole_dens_liq2");
        if (Has(v.Y) && v.MWV) LocalMolWeight("Loc_molewt_vap", id.locMwVap, *v.Y, *v.MWV);
        if (State() && Has(*m.K1))
            Call<QXProc_PKVALUESL>(eq, b, id.locKValues1, "Loc_kvalues1", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                ArrayArgument(w, *m.K1, components);
            });
        // The water K-value of liquid 1 is the water element of the liquid 1 K-values.
        WaterEquation(1, {&*m.K1}, [&](const char* w) { eq.Equation(b, "Loc_K1W", V(*m.K1W), V((*m.K1)(w))); });
        if (State())
            Call<QXProc_PKVALUES_WATL>(eq, b, id.locKValues2, "Loc_kvalues2", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(*m.DSID);
                w.Argument(*m.K2W);
            });
    }

    // ---- three-phase flash procedures ----

    void ProcedureFlash() {
        const Flash2WCallIds& id = layout.ids;
        PhaseFactors(id.procPhase1, id.procPhase2, id.procPhaseV);
        if (Is(m.FLASHBASIS, "ProcedurePH")) {
            FlashPH();
        } else if (Is(m.FLASHBASIS, "ProcedurePV")) {
            EnthalpyBalance();
            FlashPV();
        } else if (Is(m.FLASHBASIS, "ProcedureTV")) {
            EnthalpyBalance();
            FlashTV();
        } else if (Is(m.FLASHBASIS, "Procedure")) {
            EnthalpyBalance();
            FlashTP();
        }
        ProcDensVap();
        ProcDensLiq2();
        MolarDensity1("Proc_mole_dens_liq1");
        MolarDensity2("Proc_mole_dens_liq2");
        ProcMwLiq1();
        ProcMwVap();
        hook(eq, Flash2WPoint::kAfterProcMolWeights);
        if (NoPolymer()) {
            ProcDensLiq1();
            ProcKValues1();
            ProcKValues2();
            hook(eq, Flash2WPoint::kAfterProcKValues);
        } else if constexpr (Flash2WPolymer<M>) {
            const Flash2WLabels& label = layout.labels;
            const bool liquid = PolymerLiquidState();
            if (liquid)
                Call<QXProc_PDENS_MOL_LIQP>(eq, b, id.procPolDensLiq1, label.procPolDensLiq1, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    w.Argument(*m.RHOL1);
                });
            if (liquid && Has(v.Y) && Has(*m.K1))
                Call<QXProc_PKVALUESP_MOL>(eq, b, id.procPolKValues1, label.procPolKValues1, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    ArrayArgument(w, *v.Y, components);
                    ArrayArgument(w, *m.K1, components);
                });
            if (liquid && Has(v.Y))
                Call<QXProc_PKVALUESP_WAT>(eq, b, id.procPolKValues2, label.procPolKValues2, 0, list, [&](auto& w) {
                    PolymerLiquid(w);
                    ArrayArgument(w, *v.Y, components);
                    w.Argument(*m.K1W);
                    w.Argument(*m.K2W);
                });
            hook(eq, Flash2WPoint::kAfterProcPolymerKValues);
        }
    }

    // Pressure and enthalpy given: temperature, vapour fraction and the rest of the split returned.
    void FlashPH() {
        if (!FlashState()) return;
        const bool plain = NoPolymer();
        auto outputs = [&](auto& w) {
            w.Argument(*v.T);
            w.Argument(*v.VF);
            Split(w);
        };
        if (plain) {
            Call<QXProc_PFLASH3PH>(eq, b, layout.ids.flashPH, layout.labels.flashPH, 0, list, [&](auto& w) {
                w.Argument(*v.P);
                w.Argument(*m.H);
                ArrayArgument(w, *m.Z, components);
                w.Argument(*m.RIGOR);
                outputs(w);
            });
        } else if constexpr (Flash2WPolymer<M>) {
            Call<QXProc_PFLASH3PHP>(eq, b, layout.ids.flashPHPolymer, "Proc_flashPHPol", 0, list, [&](auto& w) {
                w.Argument(*v.P);
                w.Argument(*m.H);
                PolymerFeed(w);
                outputs(w);
            });
        }
    }

    // Pressure and vapour fraction given: the temperature returned.
    void FlashPV() {
        if (!FlashState()) return;
        auto outputs = [&](auto& w) {
            w.Argument(*v.T);
            Split(w);
        };
        if (NoPolymer()) {
            Call<QXProc_PFLASH3PV>(eq, b, layout.ids.flashPV, "Proc_flashPV", 0, list, [&](auto& w) {
                w.Argument(*v.P);
                w.Argument(*v.VF);
                ArrayArgument(w, *m.Z, components);
                w.Argument(*m.RIGOR);
                outputs(w);
            });
        } else if constexpr (Flash2WPolymer<M>) {
            Call<QXProc_PFLASH3PVP>(eq, b, layout.ids.flashPVPolymer, "Proc_flashPVPol", 0, list, [&](auto& w) {
                w.Argument(*v.P);
                w.Argument(*v.VF);
                PolymerFeed(w);
                outputs(w);
            });
        }
    }

    // Temperature and vapour fraction given: the pressure returned.
    void FlashTV() {
        if (!FlashState()) return;
        auto outputs = [&](auto& w) {
            w.Argument(*v.P);
            Split(w);
        };
        if (NoPolymer()) {
            Call<QXProc_PFLASH3TV>(eq, b, layout.ids.flashTV, "Proc_flashTV", 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.VF);
                ArrayArgument(w, *m.Z, components);
                w.Argument(*m.RIGOR);
                outputs(w);
            });
        } else if constexpr (Flash2WPolymer<M>) {
            Call<QXProc_PFLASH3TVP>(eq, b, layout.ids.flashTVPolymer, "Proc_flashTVPol", 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.VF);
                PolymerFeed(w);
                outputs(w);
            });
        }
    }

    // Temperature and pressure given: the compositions, then the vapour fraction and the rest.
    void FlashTP() {
        if (!FlashState()) return;
        auto outputs = [&](auto& w) {
            ArrayArgument(w, *v.Y, components);
            ArrayArgument(w, *v.X1, components);
            ArrayArgument(w, *v.X2, components);
            w.Argument(*v.VF);
            Scalars(w);
        };
        if (NoPolymer()) {
            Call<QXProc_PFLASH3>(eq, b, layout.ids.flashTP, layout.labels.flashTP, 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                ArrayArgument(w, *m.Z, components);
                w.Argument(*m.RIGOR);
                outputs(w);
            });
        } else if constexpr (Flash2WPolymer<M>) {
            Call<QXProc_PFLASH3P_MOL>(eq, b, layout.ids.flashTPPolymer, "Proc_flashPol", 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                PolymerFeed(w);
                outputs(w);
            });
        }
    }

    void ProcDensVap() {
        if (State() && Has(v.Y) && v.RHOV)
            Call<QXProc_PDENS_MOL_VAP>(eq, b, layout.ids.procDensVap, "Proc_dens_mol_vap", 0, list, [&](auto& w) {
                StateAnd(w, *v.Y);
                w.Argument(*v.RHOV);
            });
    }
    void ProcDensLiq2() {
        if (State()) WaterDensity("Proc_dens_mol_liq2", layout.ids.procDensLiq2);
    }
    void ProcMwLiq1() {
        if (Has(v.X1)) MolWeight("Proc_MW_liq1", layout.ids.procMwLiq1, *v.X1, *m.MWL1);
    }
    void ProcMwVap() {
        if (Has(v.Y) && v.MWV) MolWeight("Proc_MW_vap", layout.ids.procMwVap, *v.Y, *v.MWV);
    }
    void ProcDensLiq1() {
        if (State() && Has(v.X1)) Liquid1Density("Proc_dens_mol_liq1", layout.ids.procDensLiq1);
    }
    void ProcKValues1() {
        if (State() && Has(v.X1) && Has(v.Y) && Has(*m.K1)) KValues1("Proc_kvalues1", layout.ids.procKValues1);
    }
    void ProcKValues2() {
        if (State() && Has(v.X1) && Has(v.Y)) KValues2("Proc_kvalues2", layout.ids.procKValues2);
    }

    // ---- shared pieces ----

    // Liquid 1's molar density from its mass density and molar weight, both sides scaled.
    void MolarDensity1(const char* name) {
        eq.Equation(b, name, (0.05 * V(*m.RHOML1)) / V(*m.MWL1), 0.05 * V(*m.RHOL1));
    }
    // The free water's, with the molar weight of water.
    void MolarDensity2(const char* name) {
        eq.Equation(b, name, (0.05 * V(*m.RHOML2)) / V(*m.MWW), 0.05 * V(*m.RHOL2));
    }

    // The water relations of the free water: EFF2 K2W x2 = y, and y = yin + EFF2 (K2W x2 - yin).
    void VaporizationWater(const char* name) {
        WaterEquation(2, {v.Y, v.X2}, [&](const char* w) {
            eq.Equation(b, name, V(*m.EFF2) * V(*m.K2W) * V((*v.X2)(w)), V((*v.Y)(w)));
        });
    }
    void MurphreeWater(const char* name) {
        WaterEquation(4, {v.Y, &*m.YIN, v.X2}, [&](const char* w) {
            eq.Equation(b, name, V((*v.Y)(w)),
                        V((*m.YIN)(w)) + V(*m.EFF2) * (V(*m.K2W) * V((*v.X2)(w)) - V((*m.YIN)(w))));
        });
    }

    // A statement over the water set of a relation with that many indexed references: as many
    // one-element sets of the water component's name, the last built intersected with each earlier
    // one, latest first. The statement is skipped for a name that the arrays it addresses have no
    // element for (the water component not in the component list), or for an array that is an
    // unbound reference.
    template <class Body>
    void WaterEquation(int32_t references, std::initializer_list<const QX_Matrix*> arrays, const Body& body) {
        QX_StringSetIter i(WaterSet(references));
        while (i.Next()) {
            const char* w = i.v();
            bool present = true;
            for (const QX_Matrix* a : arrays) present = present && a != nullptr && Existing(*a, w) != nullptr;
            if (present) body(w);
        }
    }

    QX_SetValue WaterSet(int32_t references) const {
        QX_StrSetValue sets[4] = {QX_StrSetValue(nullptr), QX_StrSetValue(nullptr), QX_StrSetValue(nullptr),
                                  QX_StrSetValue(nullptr)};
        const int32_t k = references < 1 ? 1 : references > 4 ? 4 : references;
        for (int32_t j = 0; j < k; ++j) sets[j] += Water();
        for (int32_t j = k - 2; j >= 0; --j) sets[k - 1] *= sets[j];
        return sets[k - 1];
    }

    const char* Water() const { return (*m.WATERID).v(); }

    bool NoPolymer() const {
        if constexpr (Flash2WPolymer<M>)
            return Is(m.POLYMERPROP, "No");
        else
            return true;
    }
    bool Vaporization() const { return SUValue::CompareCI("Vaporization", (*v.EFFTYPE).v()) == 0; }

    Pass& eq;
    M& m;
    const Flash2WVars v;
    const Flash2WLayout layout;
    Hook hook;
    QX_COMPONENTLISTNAME& list;
    const QX_SetValue components;
    const QX_SetValue segments;
    const int32_t b;

private:
    static QX_SetValue Segments(M& model) {
        if constexpr (Flash2WPolymer<M>)
            return QX_SetValue((*model.SEGMENTS).v());
        else
            return QX_SetValue(QX_StrSetValue(nullptr));
    }

    template <class Option>
    static bool Is(Option& option, const char* text) {
        return SUValue::CompareCI(text, (*option).v()) == 0;
    }

    void PhaseFactor(const char* name, int32_t id, QX_VarParam& fraction, QX_PHASEFACTOR& factor) {
        Call<QXProc_PPHASEFAC>(eq, b, id, name, 0, [&](auto& w) {
            w.Argument(fraction);
            w.Argument(factor);
            w.Argument(*m.ZFACTOR);
        });
    }

    // Temperature, pressure and a composition over the component list.
    template <class W>
    void StateAnd(W& w, Flash2WFractions& x) {
        w.Argument(*v.T);
        w.Argument(*v.P);
        ArrayArgument(w, x, components);
    }

    // Liquid 1 with the polymer attributes: T, P, X1, ZMOMC, SFLOWC, SMOMC.
    template <class W>
    void PolymerLiquid(W& w) {
        StateAnd(w, *v.X1);
        PolymerAttributes(w);
    }
    // The feed of a polymer flash: Z, then the polymer attributes in place of the rigour text.
    template <class W>
    void PolymerFeed(W& w) {
        ArrayArgument(w, *m.Z, components);
        PolymerAttributes(w);
    }
    template <class W>
    void PolymerAttributes(W& w) {
        if constexpr (Flash2WPolymer<M>) {
            w.Argument(*m.ZMOMC);
            ArrayArgument(w, *m.SFLOWC, segments);
            w.Argument(*m.SMOMC);
        }
    }

    // The outputs every flash closes with: the three compositions, then the free-water fraction and
    // the phase enthalpies.
    template <class W>
    void Split(W& w) {
        ArrayArgument(w, *v.Y, components);
        ArrayArgument(w, *v.X1, components);
        ArrayArgument(w, *v.X2, components);
        Scalars(w);
    }
    template <class W>
    void Scalars(W& w) {
        w.Argument(*v.LF2);
        w.Argument(*v.HV);
        w.Argument(*v.HL1);
        w.Argument(*v.HL2);
    }

    void MolWeight(const char* name, int32_t id, Flash2WFractions& x, QX_MOLWEIGHT& mw) {
        Call<QXProc_PMOLWEIGHT>(eq, b, id, name, 0, list, [&](auto& w) {
            ArrayArgument(w, x, components);
            w.Argument(mw);
        });
    }
    void LocalMolWeight(const char* name, int32_t id, Flash2WFractions& x, QX_MOLWEIGHT& mw) {
        Call<QXProc_PMOLWEIGHTL>(eq, b, id, name, 0, [&](auto& w) {
            ArrayArgument(w, x, components);
            w.Argument(*m.DSID);
            w.Argument(mw);
        });
    }
    void WaterDensity(const char* name, int32_t id) {
        Call<QXProc_PDENS_MOL_WAT>(eq, b, id, name, 0, list, [&](auto& w) {
            w.Argument(*v.T);
            w.Argument(*v.P);
            w.Argument(*m.RHOL2);
        });
    }
    void Liquid1Density(const char* name, int32_t id) {
        Call<QXProc_PDENS_MOL_LIQ>(eq, b, id, name, 0, list, [&](auto& w) {
            StateAnd(w, *v.X1);
            w.Argument(*m.RHOL1);
        });
    }
    void KValues1(const char* name, int32_t id) {
        Call<QXProc_PKVALUES>(eq, b, id, name, 0, list, [&](auto& w) {
            StateAnd(w, *v.X1);
            ArrayArgument(w, *v.Y, components);
            ArrayArgument(w, *m.K1, components);
        });
    }
    void KValues2(const char* name, int32_t id) {
        Call<QXProc_PKVALUES_WAT>(eq, b, id, name, 0, list, [&](auto& w) {
            StateAnd(w, *v.X1);
            ArrayArgument(w, *v.Y, components);
            w.Argument(*m.K1W);
            w.Argument(*m.K2W);
        });
    }

    // One local relation object per component, each answering that component's residual.
    template <class W>
    void LocalRelations(const char* name, int32_t id, bool murphree) {
        if (!State() || v.Y == nullptr || v.X1 == nullptr) return;
        QX_StringSetIter i(components);
        while (i.Next()) {
            const char* c = i.v();
            if (!(Existing(*v.Y, c) && Existing(*v.X1, c) && Existing(*m.EFF1, c) && Existing(*m.RESID, c) &&
                  (!murphree || Existing(*m.YIN, c))))
                continue;
            Call<W>(eq, b, id, name, 0, list, [&](auto& w) {
                w.Argument((*v.Y)(c));
                w.Argument((*v.X1)(c));
                w.Argument((*m.EFF1)(c));
                w.Argument(0.0);
                if (murphree) w.Argument((*m.YIN)(c));
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(i);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument((*m.RESID)(c));
            });
        }
    }
};

QX_INTERNAL_END

}  // namespace qx::props
