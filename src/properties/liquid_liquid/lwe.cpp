// Registrations, assignments and equations of the liquid and free-water equilibrium sub-models.
#include "properties/liquid_liquid/lwe.h"

#include <cstdint>

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "procedures/classes.h"

using qx::R;
using qx::V;

using qx::props::Bound;
using qx::props::SumOf;

namespace {

using MoleFractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The reference model's call identifiers are the plain model's moved by this much.
constexpr int32_t kExtCallIdShift = 6272;

// The members that the reference model holds as references to its holder's; the others are the
// model's own and are reached by name. A null entry is a reference the host has not bound.
struct LweVars {
    QX_TEMPERATURE* T;
    QX_PRESSURE* P;
    MoleFractions* X1;
    MoleFractions* X2;
    QX_FRACTION* LF1;
    QX_FRACTION* LF2;
    QX_ENTH_MOL_LIQ* HL1;
    QX_ENTH_MOL_LIQ* HL2;
};

// The equation section of both models: nine statements in groups 1 to 9. The organic liquid is
// phase 1, the free water phase 2; the free water holds only the component that WATERID names,
// found by name (ASCII case ignored), and its molar weight and mass density go with MWW.
//
// A statement whose member is missing is passed over, in both passes alike: a reference the host
// has not bound, a composition without an element for a component, or the water's element when
// the component list does not name the water (then the equilibrium relation of the water is not
// sent and every component counts as "other than water").
template <class Pass, class M>
void LweEquations(Pass& eq, M& m, const LweVars& v, int32_t shift) {
    QX_COMPONENTLISTNAME& list = m.Components();
    const QX_SetValue components(list.v());
    const QX_SetValue segments((*m.SEGMENTS).v());
    const char* water = (*m.WATERID).fv();
    QX_StrSetValue others(components);
    others -= water;

    const bool x1 = v.X1 != nullptr && qx::props::Covers(*v.X1, components);
    const bool x2 = v.X2 != nullptr && qx::props::Covers(*v.X2, components);
    const bool fractions = v.LF1 != nullptr && v.LF2 != nullptr;
    const bool state = v.T != nullptr && v.P != nullptr;
    const bool polymer = qx::props::Covers(*m.SFLOWC, segments);

    eq.Equation(1, "QX_Eqn1", V(*m.MWW), V(*m.MWL2));

    if (fractions && x1 && x2 && qx::props::Covers(*m.Z, components)) {
        QX_StringSetIter i(components);
        while (i.Next())
            eq.Equation(2, "Comp_constraint", V((*m.Z)(i.v())),
                        V(*v.LF1) * V((*v.X1)(i.v())) + V(*v.LF2) * V((*v.X2)(i.v())));
    }
    if (fractions && v.HL1 != nullptr && v.HL2 != nullptr)
        eq.Equation(3, "Enth_constraint", V(*m.H), V(*v.LF1) * V(*v.HL1) + V(*v.LF2) * V(*v.HL2));
    if (fractions) eq.Equation(4, "Phase_fractions", R(1.0), V(*v.LF1) + V(*v.LF2));
    if (v.X1 != nullptr && v.X2 != nullptr && qx::props::Existing(*v.X1, water) != nullptr &&
        qx::props::Existing(*v.X2, water) != nullptr)
        eq.Equation(5, "Equilibrium1", V((*v.X2)(water)), V(*m.KLW) * V(*m.EFF) * V((*v.X1)(water)));
    if (x1 && x2) {
        auto item1 = [&](QX_StringSetIter& i) { return V((*v.X1)(i.v())); };
        auto item2 = [&](QX_StringSetIter& i) { return V((*v.X2)(i.v())); };
        eq.Equation(6, "Equilibrium2", V(*m.L1FACTOR) + qx::Sum(components, item1),
                    V(*m.L2FACTOR) + qx::Sum(components, item2));
    }

    // A vanishing phase: with "SmoothEquation" the smaller of slack and fraction is held at 0 in
    // smoothed form (the tolerance itself under the root); otherwise by the phase-factor procedure,
    // whose output is held at 1.
    if (SUValue::CompareCI("SmoothEquation", (*m.FLASHBASIS).fv()) == 0) {
        auto smooth = [&](QX_PHASEFACTOR& slack, QX_FRACTION& fraction) {
            const qx::Ex gap = V(slack) - V(fraction);
            return 0.5 * (gap + qx::Sqrt(qx::Sqr(gap) + V(*m.FLASHSMOOTHTOL)));
        };
        if (v.LF1 != nullptr) eq.Equation(7, "Equilibrium3", V(*m.L1FACTOR), smooth(*m.L1FACTOR, *v.LF1));
        if (v.LF2 != nullptr) eq.Equation(7, "Equilibrium4", V(*m.L2FACTOR), smooth(*m.L2FACTOR, *v.LF2));
    } else {
        if (v.LF1 != nullptr)
            qx::Call<QXProc_PPHASEFAC>(eq, 7, 114567328 + shift, "Equilibrium3", 0, [&](auto& w) {
                w.Argument(*v.LF1);
                w.Argument(*m.L1FACTOR);
                w.Argument(*m.ZFACTOR);
            });
        if (v.LF2 != nullptr)
            qx::Call<QXProc_PPHASEFAC>(eq, 7, 114567456 + shift, "Equilibrium4", 0, [&](auto& w) {
                w.Argument(*v.LF2);
                w.Argument(*m.L2FACTOR);
                w.Argument(*m.ZFACTOR);
            });
        eq.Tree(7, "Equilibrium5", R(-1.0) + V(*m.ZFACTOR));
    }

    if (v.X2 != nullptr && qx::props::Covers(*v.X2, others)) {
        QX_StringSetIter i(others);
        while (i.Next()) eq.Tree(8, "FW_constraint", qx::Op(EOP_UPLUS, V((*v.X2)(i.v()))));
    }

    // The phase properties and the water's K value: rigorous (with the polymer procedures for the
    // organic liquid when POLYMERPROP is anything but "No"), or from the local model that the
    // parameter procedure fits. One statement in the ninth group.
    auto x1Argument = [&](auto& w) { qx::props::ArrayArgument(w, *v.X1, components); };
    auto liquid = [&](auto& w) {
        w.Argument(*v.T);
        w.Argument(*v.P);
        x1Argument(w);
    };
    auto polymerLiquid = [&](auto& w) {
        liquid(w);
        w.Argument(*m.ZMOMC);
        qx::props::ArrayArgument(w, *m.SFLOWC, segments);
        w.Argument(*m.SMOMC);
    };
    if (SUValue::CompareCI("Rigorous", (*m.PROPMODE).fv()) == 0) {
        if (state && v.HL2 != nullptr)
            qx::Call<QXProc_PENTH_MOL_WAT>(eq, 9, 114567776 + shift, "Rig_enth_mol_liq2", 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(*v.HL2);
            });
        if (state)
            qx::Call<QXProc_PDENS_MOL_WAT>(eq, 9, 114567904 + shift, "Rig_dens_mol_liq2", 0, list, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*v.P);
                w.Argument(*m.RHOL2);
            });
        if (x1)
            qx::Call<QXProc_PMOLWEIGHT>(eq, 9, 114568032 + shift, "Rig_molweight1", 0, list, [&](auto& w) {
                x1Argument(w);
                w.Argument(*m.MWL1);
            });
        eq.Equation(9, "Rig_mole_dens_liq1", 0.05 * V(*m.RHOML1) / V(*m.MWL1), 0.05 * V(*m.RHOL1));
        eq.Equation(9, "Rig_mole_dens_liq2", 0.05 * V(*m.RHOML2) / V(*m.MWW), 0.05 * V(*m.RHOL2));
        if (state && x1) {
            if (SUValue::CompareCI("No", (*m.POLYMERPROP).fv()) == 0) {
                if (v.HL1 != nullptr)
                    qx::Call<QXProc_PENTH_MOL_LIQ>(eq, 9, 114568352 + shift, "Rig_enth_mol_liq1", 0, list,
                                                   [&](auto& w) {
                                                       liquid(w);
                                                       w.Argument(*v.HL1);
                                                   });
                qx::Call<QXProc_PDENS_MOL_LIQ>(eq, 9, 114568480 + shift, "Rig_dens_mol_liq1", 0, list, [&](auto& w) {
                    liquid(w);
                    w.Argument(*m.RHOL1);
                });
                qx::Call<QXProc_PKLWVALUES>(eq, 9, 114568608 + shift, "Rig_klwvalues", 0, list, [&](auto& w) {
                    liquid(w);
                    w.Argument(*m.KLW);
                });
            } else if (polymer) {
                if (v.HL1 != nullptr)
                    qx::Call<QXProc_PENTH_MOL_LIQP>(eq, 9, 114568736 + shift, "QX_Eqn21", 0, list, [&](auto& w) {
                        polymerLiquid(w);
                        w.Argument(*v.HL1);
                    });
                qx::Call<QXProc_PDENS_MOL_LIQP>(eq, 9, 114568864 + shift, "QX_Eqn22", 0, list, [&](auto& w) {
                    polymerLiquid(w);
                    w.Argument(*m.RHOL1);
                });
                qx::Call<QXProc_PKLWVALUESP>(eq, 9, 114568992 + shift, "QX_Eqn23", 0, list, [&](auto& w) {
                    polymerLiquid(w);
                    w.Argument(*m.KLW);
                });
            }
        }
    } else {
        if (state && x1 && fractions && v.HL1 != nullptr && v.HL2 != nullptr)
            qx::Call<QXProc_PLWE_PAR>(eq, 9, 114569184 + shift, "Loc_lwe_par", 1, list, [&](auto& w) {
                liquid(w);
                w.Argument(*v.LF1);
                w.Argument(*v.LF2);
                w.Argument(*m.KLW);
                w.Argument(*v.HL1);
                w.Argument(*v.HL2);
                w.Argument(*m.RHOML1);
                w.Argument(*m.RHOML2);
                w.Argument(*m.RHOL1);
                w.Argument(*m.RHOL2);
                w.Argument(*m.MWL1);
                w.Argument(*m.DSID);
            });
        if (v.T != nullptr && x1 && v.HL1 != nullptr)
            qx::Call<QXProc_PENTH_MOL_LIQL>(eq, 9, 114569312 + shift, "Loc_enth_mol_liq1", 0, [&](auto& w) {
                w.Argument(*v.T);
                x1Argument(w);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument(*v.HL1);
            });
        if (v.T != nullptr)
            qx::Call<QXProc_PDENS_MASS_LIQL>(eq, 9, 114569440 + shift, "Loc_dens_mass_liq1", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(int32_t{1});
                w.Argument(*m.RHOML1);
            });
        if (x1)
            qx::Call<QXProc_PMOLWEIGHTL>(eq, 9, 114569568 + shift, "Loc_molewt_liq1", 0, [&](auto& w) {
                x1Argument(w);
                w.Argument(*m.DSID);
                w.Argument(*m.MWL1);
            });
        eq.Equation(9, "Loc_mole_dens_liq1", 0.05 * V(*m.RHOML1) / V(*m.MWL1), 0.05 * V(*m.RHOL1));
        if (v.T != nullptr && v.HL2 != nullptr)
            qx::Call<QXProc_PENTH_MOL_WATL>(eq, 9, 114569760 + shift, "Loc_enth_mol_liq2", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(*v.HL2);
            });
        if (v.T != nullptr)
            qx::Call<QXProc_PDENS_MASS_WATL>(eq, 9, 114569888 + shift, "Loc_dens_mass_liq2", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(*m.RHOML2);
            });
        eq.Equation(9, "Loc_mole_dens_liq2", 0.05 * V(*m.RHOML2) / V(*m.MWW), 0.05 * V(*m.RHOL2));
        if (v.T != nullptr)
            qx::Call<QXProc_PKLWVALUEL>(eq, 9, 114570080 + shift, "Loc_klwvalues", 0, [&](auto& w) {
                w.Argument(*v.T);
                w.Argument(*m.DSID);
                w.Argument(*m.KLW);
            });
    }
}

// Registrations of the global members, first of both models' members.
template <class M>
void RegisterGlobals(M& m) {
    qx::RegisterGlobal<qx::global::GLOBALFLASHBASIS>(&m, m.GLOBALFLASHBASIS);
    qx::RegisterGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(&m, m.GLOBALFLASHSMOOTHTOL);
    qx::RegisterGlobal<qx::global::GLOBALPROPMODE>(&m, m.GLOBALPROPMODE);
    qx::RegisterGlobal<qx::global::MWW>(&m, m.MWW);
    qx::RegisterGlobal<qx::global::P_MAX>(&m, m.P_MAX);
    qx::RegisterGlobal<qx::global::P_MIN>(&m, m.P_MIN);
    qx::RegisterGlobal<qx::global::T_MAX>(&m, m.T_MAX);
    qx::RegisterGlobal<qx::global::T_MIN>(&m, m.T_MIN);
    qx::RegisterGlobal<qx::global::WATERID>(&m, m.WATERID);
}

// The options and the smoothing tolerance, in both models right after the globals and references.
template <class M>
void RegisterOptions(M& m) {
    qx::Register(&m, m.PROPMODE, "PROPMODE", "Physical property calculation method");
    qx::Register(&m, m.FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(&m, m.FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
}

// The phase properties to the end of the members, registered alike by both models.
template <class M>
void RegisterProperties(M& m) {
    qx::Register(&m, m.RHOL1, "RHOL1", nullptr);
    qx::Register(&m, m.RHOL2, "RHOL2", nullptr);
    qx::Register(&m, m.MWL1, "MWL1", nullptr);
    qx::Register(&m, m.MWL2, "MWL2", nullptr);
    qx::Register(&m, m.EFF, "EFF", "Water equilibrium efficiency");
    qx::Register(&m, m.KLW, "KLW", nullptr);
    qx::Register(&m, m.RHOML1, "RHOML1", nullptr);
    qx::Register(&m, m.RHOML2, "RHOML2", nullptr);
    qx::Register(&m, m.L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(&m, m.L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(&m, m.ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(&m, m.DSID, "DSID", nullptr);
    qx::Register(&m, m.POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(&m, m.SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(&m, m.ZMOMC, "ZMOMC", nullptr);
    qx::Register(&m, m.SFLOWC, "SFLOWC", nullptr);
    qx::Register(&m, m.SMOMC, "SMOMC", nullptr);
}

// The flowsheet defaults of the bound globals, ordinals 1 to 9.
template <class M>
void GlobalDefaults(qx::Assigner& as, M& m) {
    qx::AssignGlobal<qx::global::GLOBALFLASHBASIS>(as, 1, m.GLOBALFLASHBASIS);
    qx::AssignGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(as, 2, m.GLOBALFLASHSMOOTHTOL);
    qx::AssignGlobal<qx::global::GLOBALPROPMODE>(as, 3, m.GLOBALPROPMODE);
    qx::AssignGlobal<qx::global::MWW>(as, 4, m.MWW);
    qx::AssignGlobal<qx::global::P_MAX>(as, 5, m.P_MAX);
    qx::AssignGlobal<qx::global::P_MIN>(as, 6, m.P_MIN);
    qx::AssignGlobal<qx::global::T_MAX>(as, 7, m.T_MAX);
    qx::AssignGlobal<qx::global::T_MIN>(as, 8, m.T_MIN);
    qx::AssignGlobal<qx::global::WATERID>(as, 9, m.WATERID);
}

// Ordinals 10 to 24 of both models: the options and the tolerance follow the flowsheet's, the
// temperature and pressure bounds its limits, the compositions start even, the free water has the
// water's molar weight, the water efficiency is fixed at 1, no polymer, and a polymer liquid is
// always rigorous. Statements on a reference the host has not bound are passed over.
template <class M>
void LweDefaults(qx::Assigner& as, M& m, const LweVars& v) {
    as.Set(10, *m.PROPMODE, (*m.GLOBALPROPMODE).v());
    as.Set(11, *m.FLASHBASIS, (*m.GLOBALFLASHBASIS).v());
    as.Set(12, *m.FLASHSMOOTHTOL, (*m.GLOBALFLASHSMOOTHTOL).v());
    qx::props::LimitBounds(as, m, v.T, v.P, 13);
    const QX_SetValue components(m.Components().v());
    if (v.X1 != nullptr) qx::props::EqualFractions(as, 17, *v.X1, components);
    if (v.X2 != nullptr) qx::props::EqualFractions(as, 18, *v.X2, components);
    qx::props::EqualFractions(as, 19, *m.Z, components);
    as.Set(20, *m.MWL2, (*m.MWW).v());
    as.Spec(21, *m.EFF, 4);
    as.Set(22, *m.EFF, 1.0);
    as.Set(23, *m.POLYMERPROP, "No");
    if (SUValue::CompareCI("Yes", (*m.POLYMERPROP).v()) == 0) as.Set(24, *m.PROPMODE, "Rigorous");
}

}  // namespace

void QX_PROPS_LWE::Register() {
    RegisterGlobals(*this);
    RegisterOptions(*this);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    RegisterProperties(*this);
}

void QX_PROPS_LWE::Dims() {
    (*X1).SetDim(*Components());
    (*X2).SetDim(*Components());
    (*Z).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

void QX_PROPS_LWE::Globals(qx::Assigner& as) { GlobalDefaults(as, *this); }

void QX_PROPS_LWE::Assignments(qx::Assigner& as) {
    LweDefaults(as, *this, {&*T, &*P, &*X1, &*X2, &*LF1, &*LF2, &*HL1, &*HL2});
}

template <class Pass>
void QX_PROPS_LWE::Equations(Pass& eq) {
    LweEquations(eq, *this, {&*T, &*P, &*X1, &*X2, &*LF1, &*LF2, &*HL1, &*HL2}, 0);
}

template void QX_PROPS_LWE::Equations(qx::StructurePass&);
template void QX_PROPS_LWE::Equations(qx::EmitPass&);

double QX_PROPS_LWE::Sigma114472048() { return SumOf(&*X1, QX_SetValue((*Components()).v())); }
double QX_PROPS_LWE::Sigma114472272() { return SumOf(&*X2, QX_SetValue((*Components()).v())); }

void QX_PROPS_LWE_EXT::Register() {
    RegisterGlobals(*this);
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    RegisterOptions(*this);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, H, "H", nullptr);
    RegisterProperties(*this);
}

// The compositions of the two phases are the holder's arrays: only the overall composition and the
// segment flows are sized here.
void QX_PROPS_LWE_EXT::Dims() {
    (*Z).SetDim(*Components());
    (*SFLOWC).SetDim(*SEGMENTS);
}

void QX_PROPS_LWE_EXT::Globals(qx::Assigner& as) { GlobalDefaults(as, *this); }

void QX_PROPS_LWE_EXT::Assignments(qx::Assigner& as) {
    LweDefaults(as, *this, {Bound(T), Bound(P), Bound(X1), Bound(X2), Bound(LF1), Bound(LF2), Bound(HL1), Bound(HL2)});
}

template <class Pass>
void QX_PROPS_LWE_EXT::Equations(Pass& eq) {
    LweEquations(eq, *this, {Bound(T), Bound(P), Bound(X1), Bound(X2), Bound(LF1), Bound(LF2), Bound(HL1), Bound(HL2)},
                 kExtCallIdShift);
}

template void QX_PROPS_LWE_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_LWE_EXT::Equations(qx::EmitPass&);

double QX_PROPS_LWE_EXT::Sigma114483760() { return SumOf(Bound(X1), QX_SetValue((*Components()).v())); }
double QX_PROPS_LWE_EXT::Sigma114483984() { return SumOf(Bound(X2), QX_SetValue((*Components()).v())); }
