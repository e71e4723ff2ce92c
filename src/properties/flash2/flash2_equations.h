// The equation section of the two-phase flash models, written once for the plain model and its
// variants: the common equations, the equation-based flash ("Equation", "SmoothEquation") with
// rigorous or local properties, and the procedure flashes. A variant supplies the members it holds
// as references (Flash2Vars), its call identifiers and labels (Flash2Layout), and a hook that adds
// its own statements at the places named by Flash2Point.
#pragma once

#include <cstdint>

#include "frame/arguments.h"
#include "frame/exports.h"
#include "frame/expr.h"
#include "frame/pass.h"
#include "procedures/classes.h"

namespace qx::props {

QX_INTERNAL_BEGIN

using Flash2Fractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;

// The call identifier of every procedure statement, in the order in which JacPattern can send them.
struct Flash2CallIds {
    // Equation-based flash: the phase factors.
    int32_t phaseLiq;
    int32_t phaseVap;
    // Rigorous properties.
    int32_t rigEnthVap;
    int32_t rigDensVap;
    int32_t rigMwLiq;
    int32_t rigMwVap;
    int32_t rigEnthLiq;
    int32_t rigDensLiq;
    int32_t rigYkx;
    int32_t rigYkxMurphree;
    int32_t polEnthLiq;
    int32_t polDensLiq;
    int32_t polKValues;
    int32_t polYkx;
    // Local properties.
    int32_t locParamsOff;
    int32_t locParamsOn;
    int32_t locYkx;
    int32_t locYkxMurphree;
    int32_t locEnthVap;
    int32_t locDensVap;
    int32_t locEnthLiq;
    int32_t locDensMassLiq;
    int32_t locMwLiq;
    int32_t locMwVap;
    int32_t locKValues;
    // Procedure flashes.
    int32_t procPhaseLiq;
    int32_t procPhaseVap;
    int32_t flashPH;
    int32_t flashPHPolymer;
    int32_t flashPV;
    int32_t flashPVPolymer;
    int32_t flashTV;
    int32_t flashTVPolymer;
    int32_t flashTP;
    int32_t flashTPPolymer;
    int32_t procDensLiq;
    int32_t procKValues;
    int32_t procDensLiqPolymer;
    int32_t procKValuesPolymer;
    int32_t procDensVap;
    int32_t procMwLiq;
    int32_t procMwVap;
};

// The same identifiers moved by a fixed offset: a twin type sends the same statements under its own.
constexpr Flash2CallIds Offset(Flash2CallIds ids, int32_t by) {
    int32_t* all[] = {&ids.phaseLiq,
                      &ids.phaseVap,
                      &ids.rigEnthVap,
                      &ids.rigDensVap,
                      &ids.rigMwLiq,
                      &ids.rigMwVap,
                      &ids.rigEnthLiq,
                      &ids.rigDensLiq,
                      &ids.rigYkx,
                      &ids.rigYkxMurphree,
                      &ids.polEnthLiq,
                      &ids.polDensLiq,
                      &ids.polKValues,
                      &ids.polYkx,
                      &ids.locParamsOff,
                      &ids.locParamsOn,
                      &ids.locYkx,
                      &ids.locYkxMurphree,
                      &ids.locEnthVap,
                      &ids.locDensVap,
                      &ids.locEnthLiq,
                      &ids.locDensMassLiq,
                      &ids.locMwLiq,
                      &ids.locMwVap,
                      &ids.locKValues,
                      &ids.procPhaseLiq,
                      &ids.procPhaseVap,
                      &ids.flashPH,
                      &ids.flashPHPolymer,
                      &ids.flashPV,
                      &ids.flashPVPolymer,
                      &ids.flashTV,
                      &ids.flashTVPolymer,
                      &ids.flashTP,
                      &ids.flashTPPolymer,
                      &ids.procDensLiq,
                      &ids.procKValues,
                      &ids.procDensLiqPolymer,
                      &ids.procKValuesPolymer,
                      &ids.procDensVap,
                      &ids.procMwLiq,
                      &ids.procMwVap};
    for (int32_t* id : all) *id += by;
    return ids;
}

// The labels that depend on the type: the polymer statements carry the generated "QX_Eqn" label of
// their position in the type's statement order, and two local statements are named per type.
struct Flash2Labels {
    const char* polEnthLiq;
    const char* polDensLiq;
    const char* polKValues;
    const char* locMwLiq;
    const char* locKValues;
};

// Everything of the equation section that differs between the types.
struct Flash2Layout {
    Flash2CallIds ids;
    Flash2Labels labels;
    int32_t block;             // group offset of the flash-basis block (3, or 4 after an inserted statement)
    bool rigorousDensityLink;  // whether the rigorous branch sends "Rig_mole_dens_liq"
};

// The places where a variant adds statements of its own; the hook is called at each with the pass.
enum class Flash2Point {
    kAfterCommon,              // after "Required_VF", before the flash-basis block
    kAfterRigorousVapour,      // rigorous, after "Rig_MW_vap"
    kAfterRigorousLiquid,      // rigorous, no polymer, after "Rig_dens_mol_liq"
    kAfterPolymerDensity,      // rigorous polymer, after the liquid density, before the K-values
    kAfterLocal,               // local, after the K-values (the last local statement)
    kAfterProcKValues,         // procedure flash, no polymer, after "Proc_kvalues"
    kAfterProcKValuesPolymer,  // procedure flash, polymer, after "Proc_kvaluesPol"
    kAfterProcedure,           // procedure flash, after "Proc_MW_vap" (the last statement)
};

// The hook of a type that adds nothing.
struct NoFlash2Statements {
    template <class Pass>
    void operator()(Pass&, Flash2Point) const {}
};

// The members that a variant may hold as references to its holder's; the others are the model's own
// and are reached by name. A null entry is a reference the host has not bound.
struct Flash2Vars {
    QX_TEMPERATURE* T;
    QX_PRESSURE* P;
    Flash2Fractions* X;
    Flash2Fractions* Y;
    QX_LIQFRACTION* LF;
    QX_VAPFRACTION* VF;
    QX_ENTH_MOL_LIQ* HL;
    QX_ENTH_MOL_VAP* HV;
    QX_DENS_MOL_VAP* RHOV;
    QX_MOLWEIGHT* MWV;
    QX_STRINGPARAMETER* EFFTYPE;
};

// The plain model's identifiers and labels; its polymer statements are the 20th to 22nd statements
// of the equation section.
inline constexpr Flash2Layout kFlash2Layout = {
    {// Equation-based flash.
     0x6C35C20, 0x6C35CA0,
     // Rigorous.
     0x6C35E20, 0x6C35EA0, 0x6C35F60, 0x6C35FE0, 0x6C360A0, 0x6C36120, 0x6C361E0, 0x6C36260, 0x6C362E0, 0x6C36360,
     0x6C363E0, 0x6C364A0,
     // Local.
     0x6C365E0, 0x6C366A0, 0x6C36760, 0x6C367E0, 0x6C36860, 0x6C368E0, 0x6C36960, 0x6C369E0, 0x6C36A60, 0x6C36B20,
     0x6C36BA0,
     // Procedure flashes.
     0x6C36C20, 0x6C36CA0, 0x6C36DE0, 0x6C36E60, 0x6C36FA0, 0x6C37020, 0x6C37160, 0x6C371E0, 0x6C37320, 0x6C373A0,
     0x6C37460, 0x6C374E0, 0x6C37560, 0x6C375E0, 0x6C37660, 0x6C37720, 0x6C377A0},
    {"QX_Eqn20", "QX_Eqn21", "QX_Eqn22", "Loc_MW_liq1", "Loc_kvalues1"},
    3,
    true};

// The offset moves every identifier, the first and the last included.
static_assert(Offset(kFlash2Layout.ids, 0x2A00).phaseLiq == 0x6C38620 &&
              Offset(kFlash2Layout.ids, 0x2A00).procMwVap == 0x6C3A1A0);

// The equation section. M is the model (its own members by their registered names), v the members
// it may hold by reference, layout its identifiers and labels, hook its own statements.
template <class Pass, class M, class Hook>
void Flash2Equations(Pass& eq, M& m, const Flash2Vars& v, const Flash2Layout& layout, const Hook& hook) {
    QX_COMPONENTLISTNAME& list = m.Components();
    const QX_SetValue components(list.v());
    const QX_SetValue segments((*m.SEGMENTS).v());

    const Flash2CallIds& id = layout.ids;
    const Flash2Labels& label = layout.labels;
    const int32_t b = layout.block;
    QX_TEMPERATURE* const T = v.T;
    QX_PRESSURE* const P = v.P;
    Flash2Fractions* const X = v.X;
    Flash2Fractions* const Y = v.Y;
    QX_LIQFRACTION* const LF = v.LF;
    QX_VAPFRACTION* const VF = v.VF;
    QX_ENTH_MOL_LIQ* const HL = v.HL;
    QX_ENTH_MOL_VAP* const HV = v.HV;
    QX_DENS_MOL_VAP* const RHOV = v.RHOV;
    QX_MOLWEIGHT* const MWV = v.MWV;

    // A statement is sent only when every reference it reads is bound and every element it names
    // exists: these are the tests of the arrays read whole (an argument list, a sum).
    const bool x = Covers(X, components);
    const bool y = Covers(Y, components);
    const bool tp = All(T, P);
    const bool z = Covers(*m.Z, components);
    const bool eff = Covers(*m.EFF, components);
    const bool yin = Covers(*m.YIN, components);
    const bool resid = Covers(*m.RESID, components);
    const bool k = Covers(*m.K, components);
    const bool seg = Covers(*m.SFLOWC, segments);

    // Argument sequences shared by several statements.
    auto array = [](auto& w, auto&& a, const SUValue& set) { ArrayArgument(w, *a, set); };
    auto tpx = [&](auto& w, Flash2Fractions& f) {
        w.Argument(*T);
        w.Argument(*P);
        array(w, &f, components);
    };
    auto polymer = [&](auto& w) {
        w.Argument(*m.ZMOMC);
        array(w, m.SFLOWC, segments);
        w.Argument(*m.SMOMC);
    };
    // The liquid's molar density from its mass density and molar weight, both sides scaled.
    auto densityLink = [&](const char* name) {
        eq.Equation(b, name, (0.05 * V(*m.RHOML)) / V(*m.MWL), 0.05 * V(*m.RHOL));
    };
    auto enthalpyBalance = [&] {
        if (All(VF, HV, LF, HL)) eq.Equation(b, "Enth_constraint", V(*m.H), V(*VF) * V(*HV) + V(*LF) * V(*HL));
    };
    auto phaseFactors = [&](int32_t liq, int32_t vap) {
        if (LF)
            qx::Call<QXProc_PPHASEFAC>(eq, b, liq, "Equilibrium3", 0, [&](auto& w) {
                w.Argument(*LF);
                w.Argument(*m.LFACTOR);
                w.Argument(*m.ZFACTOR);
            });
        if (VF)
            qx::Call<QXProc_PPHASEFAC>(eq, b, vap, "Equilibrium4", 0, [&](auto& w) {
                w.Argument(*VF);
                w.Argument(*m.VFACTOR);
                w.Argument(*m.ZFACTOR);
            });
        eq.Equation(b, "Equilibrium5", V(*m.ZFACTOR), R(1.0));
    };
    auto noPolymer = [&] { return SUValue::CompareCI("No", (*m.POLYMERPROP).fv()) == 0; };
    // The relations are chosen by the efficiency type: without it neither is sent.
    auto vaporization = [&] { return SUValue::CompareCI("Vaporization", (*v.EFFTYPE).fv()) == 0; };

    if (All(VF, LF)) eq.Equation(1, "Phase_fractions", R(1.0), V(*VF) + V(*LF));
    if (VF) eq.Equation(2, "Required_VF", V(*m.VFR), (V(*VF) - V(*m.VFACTOR)) + V(*m.LFACTOR));
    hook(eq, Flash2Point::kAfterCommon);

    const char* basis = (*m.FLASHBASIS).fv();
    const bool equationFlash = SUValue::CompareCI("Equation", basis) == 0;
    if (equationFlash || SUValue::CompareCI("SmoothEquation", basis) == 0) {
        // The flash as equations: energy and component balances, the summation condition with the
        // phase slacks, and each phase fraction tied to its slack.
        enthalpyBalance();
        if (All(VF, LF, X, Y)) {
            QX_StringSetIter i(components);
            while (i.Next())
                if (Existing(*m.Z, i.v()) && Existing(*Y, i.v()) && Existing(*X, i.v()))
                    eq.Equation(b, "Comp_constraint", V((*m.Z)(i.v())),
                                V(*VF) * V((*Y)(i.v())) + V(*LF) * V((*X)(i.v())));
        }
        if (x && y)
            eq.Equation(b, "Equilibrium2",
                        V(*m.VFACTOR) + qx::Sum(components, [&](QX_StringSetIter& i) { return V((*Y)(i.v())); }),
                        V(*m.LFACTOR) + qx::Sum(components, [&](QX_StringSetIter& i) { return V((*X)(i.v())); }));
        if (equationFlash) {
            phaseFactors(id.phaseLiq, id.phaseVap);
        } else {
            // The smaller of slack and fraction is 0, smoothed by the tolerance.
            auto smooth = [&](const char* name, QX_VarParam& slack, QX_VarParam& fraction) {
                eq.Equation(
                    b, name, V(slack),
                    0.5 * ((V(slack) - V(fraction)) + Sqrt(Sqr(V(slack) - V(fraction)) + V(*m.FLASHSMOOTHTOL))));
            };
            if (LF) smooth("Equilibrium3", *m.LFACTOR, *LF);
            if (VF) smooth("Equilibrium4", *m.VFACTOR, *VF);
        }

        if (SUValue::CompareCI("Rigorous", (*m.PROPMODE).fv()) == 0) {
            if (tp && y && HV)
                qx::Call<QXProc_PENTH_MOL_VAP>(eq, b, id.rigEnthVap, "Rig_enth_mol_vap", 0, list, [&](auto& w) {
                    tpx(w, *Y);
                    w.Argument(*HV);
                });
            if (tp && y && RHOV)
                qx::Call<QXProc_PDENS_MOL_VAP>(eq, b, id.rigDensVap, "Rig_dens_mol_vap", 0, list, [&](auto& w) {
                    tpx(w, *Y);
                    w.Argument(*RHOV);
                });
            if (layout.rigorousDensityLink) densityLink("Rig_mole_dens_liq");
            if (x)
                qx::Call<QXProc_PMOLWEIGHT>(eq, b, id.rigMwLiq, "Rig_MW_liq", 0, list, [&](auto& w) {
                    array(w, X, components);
                    w.Argument(*m.MWL);
                });
            if (y && MWV)
                qx::Call<QXProc_PMOLWEIGHT>(eq, b, id.rigMwVap, "Rig_MW_vap", 0, list, [&](auto& w) {
                    array(w, Y, components);
                    w.Argument(*MWV);
                });
            hook(eq, Flash2Point::kAfterRigorousVapour);
            if (noPolymer()) {
                if (tp && x && HL)
                    qx::Call<QXProc_PENTH_MOL_LIQ>(eq, b, id.rigEnthLiq, "Rig_enth_mol_liq", 0, list, [&](auto& w) {
                        tpx(w, *X);
                        w.Argument(*HL);
                    });
                if (tp && x)
                    qx::Call<QXProc_PDENS_MOL_LIQ>(eq, b, id.rigDensLiq, "Rig_dens_mol_liq", 0, list, [&](auto& w) {
                        tpx(w, *X);
                        w.Argument(*m.RHOL);
                    });
                hook(eq, Flash2Point::kAfterRigorousLiquid);
                const bool relation = v.EFFTYPE && tp && x && y && eff && resid;
                if (relation && vaporization()) {
                    qx::Call<QXProc_PYKX>(eq, b, id.rigYkx, "Rig_Equilibrium1a", 0, list, [&](auto& w) {
                        array(w, Y, components);
                        array(w, X, components);
                        array(w, m.EFF, components);
                        w.Argument(0.0);
                        w.Argument(*T);
                        w.Argument(*P);
                        w.Argument(*m.VALIDPHASES);
                        array(w, m.RESID, components);
                    });
                } else if (relation && yin) {
                    qx::Call<QXProc_PYKX_MURPHREE>(eq, b, id.rigYkxMurphree, "Rig_Equilibrium1b", 0, list,
                                                   [&](auto& w) {
                                                       array(w, Y, components);
                                                       array(w, X, components);
                                                       array(w, m.EFF, components);
                                                       w.Argument(0.0);
                                                       array(w, m.YIN, components);
                                                       w.Argument(*T);
                                                       w.Argument(*P);
                                                       w.Argument(*m.VALIDPHASES);
                                                       array(w, m.RESID, components);
                                                   });
                }
            } else {
                const bool liquid = tp && x && seg;
                if (liquid && HL)
                    qx::Call<QXProc_PENTH_MOL_LIQP>(eq, b, id.polEnthLiq, label.polEnthLiq, 0, list, [&](auto& w) {
                        tpx(w, *X);
                        polymer(w);
                        w.Argument(*HL);
                    });
                if (liquid)
                    qx::Call<QXProc_PDENS_MOL_LIQP>(eq, b, id.polDensLiq, label.polDensLiq, 0, list, [&](auto& w) {
                        tpx(w, *X);
                        polymer(w);
                        w.Argument(*m.RHOL);
                    });
                hook(eq, Flash2Point::kAfterPolymerDensity);
                if (liquid && y && k)
                    qx::Call<QXProc_PKVALUESP_MOL>(eq, b, id.polKValues, label.polKValues, 0, list, [&](auto& w) {
                        tpx(w, *X);
                        polymer(w);
                        array(w, Y, components);
                        array(w, m.K, components);
                    });
                if (v.EFFTYPE == nullptr) {
                    // Neither relation without the efficiency type.
                } else if (vaporization()) {
                    if (liquid && y && eff && resid)
                        qx::Call<QXProc_PYKXP>(eq, b, id.polYkx, "Rig_Equilibrium1a", 0, list, [&](auto& w) {
                            array(w, Y, components);
                            array(w, X, components);
                            array(w, m.EFF, components);
                            w.Argument(0.0);
                            w.Argument(*T);
                            w.Argument(*P);
                            polymer(w);
                            w.Argument(*m.VALIDPHASES);
                            array(w, m.RESID, components);
                        });
                } else if (X && Y) {
                    // The Murphree relation on the polymer K-values, as equations.
                    QX_StringSetIter i(components);
                    while (i.Next()) {
                        const char* c = i.v();
                        if (Existing(*Y, c) && Existing(*m.YIN, c) && Existing(*m.EFF, c) && Existing(*m.K, c) &&
                            Existing(*X, c))
                            eq.Equation(b, "Rig_Equilibrium1b", V((*Y)(c)),
                                        V((*m.YIN)(c)) + V((*m.EFF)(c)) * (V((*m.K)(c)) * V((*X)(c)) - V((*m.YIN)(c))));
                    }
                }
            }
        } else {
            // Local properties: one parameter call fits the local models, every evaluation reads them.
            const bool damping = SUValue::CompareCI("Off", (*m.PROPDAMPING).fv()) != 0;
            if (tp && x && y && k && All(LF, HL, HV, RHOV, MWV))
                qx::Call<QXProc_PFLASH2_PAR>(eq, b, damping ? id.locParamsOn : id.locParamsOff, "Loc_flash2_par", 1,
                                             list, [&](auto& w) {
                                                 tpx(w, *X);
                                                 array(w, Y, components);
                                                 w.Argument(*LF);
                                                 array(w, m.K, components);
                                                 w.Argument(*HL);
                                                 w.Argument(*HV);
                                                 w.Argument(*m.RHOML);
                                                 w.Argument(*RHOV);
                                                 w.Argument(*m.MWL);
                                                 w.Argument(*MWV);
                                                 w.Argument(int32_t{damping ? 1 : 0});
                                                 w.Argument(*m.DSID);
                                             });
            if (v.EFFTYPE && tp && X && Y) {
                const bool vap = vaporization();
                QX_StringSetIter i(components);
                while (i.Next()) {
                    const char* c = i.v();
                    if (!(Existing(*Y, c) && Existing(*X, c) && Existing(*m.EFF, c) && Existing(*m.RESID, c) &&
                          (vap || Existing(*m.YIN, c))))
                        continue;
                    auto relation = [&](auto& w, bool murphree) {
                        w.Argument((*Y)(c));
                        w.Argument((*X)(c));
                        w.Argument((*m.EFF)(c));
                        w.Argument(0.0);
                        if (murphree) w.Argument((*m.YIN)(c));
                        w.Argument(*T);
                        w.Argument(*P);
                        w.Argument(i);
                        w.Argument(*m.DSID);
                        w.Argument(int32_t{1});
                        w.Argument((*m.RESID)(c));
                    };
                    if (vap)
                        qx::Call<QXProc_PYKXL>(eq, b, id.locYkx, "Loc_Equilibrium1a", 0, list,
                                               [&](auto& w) { relation(w, false); });
                    else
                        qx::Call<QXProc_PYKX_MURPHREEL>(eq, b, id.locYkxMurphree, "Loc_Equilibrium1b", 0, list,
                                                        [&](auto& w) { relation(w, true); });
                }
            }
            if (tp && y && HV)
                qx::Call<QXProc_PENTH_MOL_VAPL>(eq, b, id.locEnthVap, "Loc_enth_mol_vap", 0, [&](auto& w) {
                    tpx(w, *Y);
                    w.Argument(*m.DSID);
                    w.Argument(*HV);
                });
            if (tp && RHOV)
                qx::Call<QXProc_PDENS_MOL_VAPL>(eq, b, id.locDensVap, "Loc_dens_mol_vap", 0, [&](auto& w) {
                    w.Argument(*T);
                    w.Argument(*P);
                    w.Argument(*m.DSID);
                    w.Argument(*RHOV);
                });
            if (T && x && HL)
                qx::Call<QXProc_PENTH_MOL_LIQL>(eq, b, id.locEnthLiq, "Loc_enth_mol_liq", 0, [&](auto& w) {
                    w.Argument(*T);
                    array(w, X, components);
                    w.Argument(*m.DSID);
                    w.Argument(int32_t{1});
                    w.Argument(*HL);
                });
            if (T)
                qx::Call<QXProc_PDENS_MASS_LIQL>(eq, b, id.locDensMassLiq, "Loc_dens_mass_liq", 0, [&](auto& w) {
                    w.Argument(*T);
                    w.Argument(*m.DSID);
                    w.Argument(int32_t{1});
                    w.Argument(*m.RHOML);
                });
            if (x)
                qx::Call<QXProc_PMOLWEIGHTL>(eq, b, id.locMwLiq, label.locMwLiq, 0, [&](auto& w) {
                    array(w, X, components);
                    w.Argument(*m.DSID);
                    w.Argument(*m.MWL);
                });
            densityLink("Loc_mole_dens_liq");
            if (y && MWV)
                qx::Call<QXProc_PMOLWEIGHTL>(eq, b, id.locMwVap, "Loc_MW_vap", 0, [&](auto& w) {
                    array(w, Y, components);
                    w.Argument(*m.DSID);
                    w.Argument(*MWV);
                });
            if (tp && k)
                qx::Call<QXProc_PKVALUESL>(eq, b, id.locKValues, label.locKValues, 0, [&](auto& w) {
                    w.Argument(*T);
                    w.Argument(*P);
                    w.Argument(*m.DSID);
                    w.Argument(int32_t{1});
                    array(w, m.K, components);
                });
            hook(eq, Flash2Point::kAfterLocal);
        }
        return;
    }

    // A procedure flash: the phase split from the property library's flash at the chosen
    // specification, the phase properties from its rigorous procedures whatever PROPMODE says.
    phaseFactors(id.procPhaseLiq, id.procPhaseVap);
    const bool plain = noPolymer();
    auto overall = [&](auto& w, QX_VarParam& first, QX_VarParam& second) {
        w.Argument(first);
        w.Argument(second);
        array(w, m.Z, components);
        if (!plain) polymer(w);
    };
    auto phases = [&](auto& w) {
        array(w, Y, components);
        array(w, X, components);
    };
    // Every flash reads the whole state: temperature, pressure, the phases and their enthalpies.
    const bool flash = tp && x && y && z && (plain || seg) && All(VF, HV, HL);
    if (SUValue::CompareCI("ProcedurePH", basis) == 0) {
        auto args = [&](auto& w) {
            overall(w, *P, *m.H);
            w.Argument(*T);
            w.Argument(*VF);
            phases(w);
            w.Argument(*HV);
            w.Argument(*HL);
        };
        if (flash && plain)
            qx::Call<QXProc_PFLASHPH>(eq, b, id.flashPH, "Proc_flashPH", 0, list, args);
        else if (flash)
            qx::Call<QXProc_PFLASHPHP>(eq, b, id.flashPHPolymer, "Proc_flashPHPol", 0, list, args);
    } else if (SUValue::CompareCI("ProcedurePV", basis) == 0) {
        enthalpyBalance();
        auto args = [&](auto& w) {
            overall(w, *P, *VF);
            w.Argument(*T);
            phases(w);
            w.Argument(*HV);
            w.Argument(*HL);
        };
        if (flash && plain)
            qx::Call<QXProc_PFLASHPV>(eq, b, id.flashPV, "Proc_flashPV", 0, list, args);
        else if (flash)
            qx::Call<QXProc_PFLASHPVP>(eq, b, id.flashPVPolymer, "Proc_flashPVOL", 0, list, args);
    } else if (SUValue::CompareCI("ProcedureTV", basis) == 0) {
        enthalpyBalance();
        auto args = [&](auto& w) {
            overall(w, *T, *VF);
            w.Argument(*P);
            phases(w);
            w.Argument(*HV);
            w.Argument(*HL);
        };
        if (flash && plain)
            qx::Call<QXProc_PFLASHTV>(eq, b, id.flashTV, "Proc_flashTV", 0, list, args);
        else if (flash)
            qx::Call<QXProc_PFLASHTVP>(eq, b, id.flashTVPolymer, "Proc_flashTVOL", 0, list, args);
    } else if (SUValue::CompareCI("Procedure", basis) == 0) {
        enthalpyBalance();
        auto args = [&](auto& w) {
            overall(w, *T, *P);
            phases(w);
            w.Argument(*VF);
            w.Argument(*HV);
            w.Argument(*HL);
        };
        if (flash && plain)
            qx::Call<QXProc_PFLASH>(eq, b, id.flashTP, "Proc_flash", 0, list, args);
        else if (flash)
            qx::Call<QXProc_PFLASHP_MOL>(eq, b, id.flashTPPolymer, "Proc_flashPol", 0, list, args);
    }
    if (plain) {
        if (tp && x)
            qx::Call<QXProc_PDENS_MOL_LIQ>(eq, b, id.procDensLiq, "Proc_dens_mol_liq", 0, list, [&](auto& w) {
                tpx(w, *X);
                w.Argument(*m.RHOL);
            });
        if (tp && x && y && k)
            qx::Call<QXProc_PKVALUES>(eq, b, id.procKValues, "Proc_kvalues", 0, list, [&](auto& w) {
                tpx(w, *X);
                array(w, Y, components);
                array(w, m.K, components);
            });
        hook(eq, Flash2Point::kAfterProcKValues);
    } else {
        if (tp && x && seg)
            qx::Call<QXProc_PDENS_MOL_LIQP>(eq, b, id.procDensLiqPolymer, "Proc_dens_mol_liqPol", 0, list,
                                            [&](auto& w) {
                                                tpx(w, *X);
                                                polymer(w);
                                                w.Argument(*m.RHOL);
                                            });
        if (tp && x && seg && y && k)
            qx::Call<QXProc_PKVALUESP_MOL>(eq, b, id.procKValuesPolymer, "Proc_kvaluesPol", 0, list, [&](auto& w) {
                tpx(w, *X);
                polymer(w);
                array(w, Y, components);
                array(w, m.K, components);
            });
        hook(eq, Flash2Point::kAfterProcKValuesPolymer);
    }
    if (tp && y && RHOV)
        qx::Call<QXProc_PDENS_MOL_VAP>(eq, b, id.procDensVap, "Proc_dens_mol_vap", 0, list, [&](auto& w) {
            tpx(w, *Y);
            w.Argument(*RHOV);
        });
    densityLink("Proc_mole_dens_liq");
    if (x)
        qx::Call<QXProc_PMOLWEIGHT>(eq, b, id.procMwLiq, "Proc_MW_liq", 0, list, [&](auto& w) {
            array(w, X, components);
            w.Argument(*m.MWL);
        });
    if (y && MWV)
        qx::Call<QXProc_PMOLWEIGHT>(eq, b, id.procMwVap, "Proc_MW_vap", 0, list, [&](auto& w) {
            array(w, Y, components);
            w.Argument(*MWV);
        });
    hook(eq, Flash2Point::kAfterProcedure);
}

QX_INTERNAL_END

}  // namespace qx::props
