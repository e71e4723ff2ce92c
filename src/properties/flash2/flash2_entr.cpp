// Registrations, assignments and equations of the two-phase flash property sub-model with entropies.
#include "properties/flash2/flash2_entr.h"

#include "frame/evaluation.h"
#include "properties/flash2/flash2_equations.h"
#include "properties/flash2/flash2_members.h"

using qx::V;

using qx::props::EachElement;
using qx::props::SumOf;

namespace {

// The flash section under this type's own identifiers: they rise in the order in which JacPattern
// can send the statements, the entropy statements (sent by the hook) taking their places between.
// The entropy balance moves the flash-basis block to the fourth group, the rigorous branch has no
// liquid density relation, and the polymer statements are the 22nd, 23rd and 25th statements of the
// type (the 24th is the polymer liquid entropy).
constexpr qx::props::Flash2Layout kLayout = {
    {// Equation-based flash.
     0x6C3B620, 0x6C3B6A0,
     // Rigorous.
     0x6C3B820, 0x6C3B8A0, 0x6C3B920, 0x6C3B9A0, 0x6C3BAE0, 0x6C3BB60, 0x6C3BCA0, 0x6C3BD20, 0x6C3BDA0, 0x6C3BE20,
     0x6C3BF20, 0x6C3BFE0,
     // Local.
     0x6C3C120, 0x6C3C1E0, 0x6C3C2A0, 0x6C3C320, 0x6C3C3A0, 0x6C3C420, 0x6C3C4A0, 0x6C3C520, 0x6C3C5A0, 0x6C3C660,
     0x6C3C6E0,
     // Procedure flashes.
     0x6C3C960, 0x6C3C9E0, 0x6C3CB20, 0x6C3CBA0, 0x6C3CCE0, 0x6C3CD60, 0x6C3CEA0, 0x6C3CF20, 0x6C3D060, 0x6C3D0E0,
     0x6C3D1A0, 0x6C3D220, 0x6C3D320, 0x6C3D3A0, 0x6C3D4A0, 0x6C3D560, 0x6C3D5E0},
    {"QX_Eqn22", "QX_Eqn23", "QX_Eqn25", "Loc_MW_liq", "Loc_kvalues"},
    4,
    false};

// Group of the entropy balance, between "Required_VF" and the flash-basis block.
constexpr int32_t kEntropyGroup = 3;

// Call identifiers of the entropy statements.
namespace entropy_ids {
constexpr int32_t kRigVap = 0x6C3BA20;
constexpr int32_t kRigLiq = 0x6C3BBE0;
constexpr int32_t kRigLiqPolymer = 0x6C3BEA0;
constexpr int32_t kLocLiqParams = 0x6C3C760;
constexpr int32_t kLocVapParams = 0x6C3C7E0;
constexpr int32_t kLocVap = 0x6C3C860;
constexpr int32_t kLocLiq = 0x6C3C8E0;
constexpr int32_t kProcLiq = 0x6C3D2A0;
constexpr int32_t kProcLiqPolymer = 0x6C3D420;
constexpr int32_t kProcVap = 0x6C3D660;
}  // namespace entropy_ids

}  // namespace

void QX_PROPS_FLASH2_ENTR::Register() {
    QX_REGISTER_GLOBAL(GLOBALFLASHBASIS);
    QX_REGISTER_GLOBAL(GLOBALFLASHSMOOTHTOL);
    QX_REGISTER_GLOBAL(GLOBALPROPDAMPING);
    qx::props::RegisterLimits(*this);
    qx::Register(this, PROPMODE, "PROPMODE", "Property calculation method");
    qx::Register(this, EFFTYPE, "EFFTYPE", "Efficiency type");
    qx::Register(this, FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(this, PROPDAMPING, "PROPDAMPING", "Local property damping flag");
    qx::Register(this, FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(this, VALIDPHASES, "VALIDPHASES", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X, "X", nullptr);
    qx::Register(this, Y, "Y", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, LF, "LF", nullptr);
    qx::Register(this, VF, "VF", nullptr);
    qx::Register(this, VFR, "VFR", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, HL, "HL", nullptr);
    qx::Register(this, HV, "HV", nullptr);
    qx::Register(this, RHOL, "RHOL", nullptr);
    qx::Register(this, RHOV, "RHOV", nullptr);
    qx::Register(this, MWL, "MWL", nullptr);
    qx::Register(this, MWV, "MWV", nullptr);
    qx::Register(this, EFF, "EFF", "Component VLE efficiency");
    qx::Register(this, YIN, "YIN", nullptr);
    qx::Register(this, RESID, "RESID", nullptr);
    qx::Register(this, S, "S", nullptr);
    qx::Register(this, SL, "SL", nullptr);
    qx::Register(this, SV, "SV", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, RHOML, "RHOML", nullptr);
    qx::Register(this, VFACTOR, "VFACTOR", nullptr);
    qx::Register(this, LFACTOR, "LFACTOR", nullptr);
    qx::Register(this, ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(this, DSID, "DSID", nullptr);
    qx::Register(this, DSID_ENTR_VAP, "DSID_ENTR_VAP", nullptr);
    qx::Register(this, DSID_ENTR_LIQ, "DSID_ENTR_LIQ", nullptr);
    qx::Register(this, POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, ZMOMC, "ZMOMC", nullptr);
    qx::Register(this, SFLOWC, "SFLOWC", nullptr);
    qx::Register(this, SMOMC, "SMOMC", nullptr);
}

void QX_PROPS_FLASH2_ENTR::Dims() { qx::props::Flash2Dims(*this); }

void QX_PROPS_FLASH2_ENTR::Globals(qx::Assigner& as) { qx::props::Flash2Globals(as, *this); }

// As the plain flash, in this type's member order: the phase setting comes right after the options,
// and the Murphree inlet composition is fixed (SPEC 4) at its type's default instead of
// starting even. The entropies keep their types' defaults.
void QX_PROPS_FLASH2_ENTR::Assignments(qx::Assigner& as) {
    as.Set(9, *PROPMODE, (*GLOBALPROPMODE).v());
    as.Set(10, *EFFTYPE, "Vaporization");
    as.Set(11, *FLASHBASIS, (*GLOBALFLASHBASIS).v());
    as.Set(12, *PROPDAMPING, (*GLOBALPROPDAMPING).v());
    as.Set(13, *FLASHSMOOTHTOL, (*GLOBALFLASHSMOOTHTOL).v());
    as.Set(14, *VALIDPHASES, "Vapor-Liquid");
    qx::props::LimitBounds(as, *this, &*T, &*P, 15);
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    qx::props::EqualFractions(as, 19, *X, components);
    qx::props::EqualFractions(as, 20, *Y, components);
    qx::props::EqualFractions(as, 21, *Z, components);
    as.Set(22, (*VFR).LOWER(), int32_t{-1});
    as.Set(23, (*VFR).UPPER(), int32_t{2});
    qx::props::FixedElements(as, 24, *EFF, components, 1.0);
    EachElement(*YIN, components, [&](QX_MOLEFRACTION& y) { as.Spec(26, y, 4); });
    qx::props::FixedElements(as, 27, *RESID, components, 0.0);
    as.Set(29, *POLYMERPROP, "No");
    as.Set(30, *SEGMENTS, QX_SetValue((*list.OPTIONS())("SEGMENTS").v()));
    if (SUValue::CompareCI("Yes", (*POLYMERPROP).v()) == 0) as.Set(31, *PROPMODE, "Rigorous");
}

// The plain flash's section with the entropy statements added: the mixture entropy balance after
// the common equations, and in every branch the procedures that give the vapour and the liquid
// entropy (rigorous ones, or local models fitted by parameter statements of their own).
template <class Pass>
void QX_PROPS_FLASH2_ENTR::Equations(Pass& eq) {
    using qx::props::Flash2Point;
    namespace id = entropy_ids;
    QX_COMPONENTLISTNAME& list = *Components();
    const QX_SetValue components(list.v());
    const int32_t b = kLayout.block;
    auto tpx = [&](auto& w, qx::props::Flash2Fractions& x) {
        w.Argument(*T);
        w.Argument(*P);
        qx::props::ArrayArgument(w, *x, components);
    };
    auto polymerLiquid = [&](auto& w) {
        tpx(w, X);
        w.Argument(*ZMOMC);
        qx::props::ArrayArgument(w, *SFLOWC, QX_SetValue((*SEGMENTS).v()));
        w.Argument(*SMOMC);
        w.Argument(*SL);
    };
    auto rigorousVapour = [&](int32_t callId, const char* name) {
        qx::Call<QXProc_PENTR_MOL_VAP>(eq, b, callId, name, 0, list, [&](auto& w) {
            tpx(w, Y);
            w.Argument(*SV);
        });
    };
    auto rigorousLiquid = [&](int32_t callId, const char* name) {
        qx::Call<QXProc_PENTR_MOL_LIQ>(eq, b, callId, name, 0, list, [&](auto& w) {
            tpx(w, X);
            w.Argument(*SL);
        });
    };
    auto polymer = [&](int32_t callId, const char* name) {
        qx::Call<QXProc_PENTR_MOL_LIQP>(eq, b, callId, name, 0, list, polymerLiquid);
    };

    auto hook = [&](Pass&, Flash2Point point) {
        switch (point) {
            case Flash2Point::kAfterCommon:
                eq.Equation(kEntropyGroup, "Entr_constraint", V(*S), V(*VF) * V(*SV) + V(*LF) * V(*SL));
                break;
            case Flash2Point::kAfterRigorousVapour: rigorousVapour(id::kRigVap, "Rig_entr_mol_vap"); break;
            case Flash2Point::kAfterRigorousLiquid: rigorousLiquid(id::kRigLiq, "Rig_entr_mol_liq"); break;
            case Flash2Point::kAfterPolymerDensity: polymer(id::kRigLiqPolymer, "QX_Eqn24"); break;
            case Flash2Point::kAfterLocal:
                // Each phase's local entropy model: its parameters fitted first, then evaluated.
                qx::Call<QXProc_PLIQ_ENTR_PAR>(eq, b, id::kLocLiqParams, "Loc_entr_liq_par", 1, list, [&](auto& w) {
                    tpx(w, X);
                    w.Argument(*DSID_ENTR_LIQ);
                });
                qx::Call<QXProc_PVAP_ENTR_PAR>(eq, b, id::kLocVapParams, "Loc_entr_vap_par", 1, list, [&](auto& w) {
                    tpx(w, Y);
                    w.Argument(*DSID_ENTR_VAP);
                });
                qx::Call<QXProc_PENTR_MOL_VAPL>(eq, b, id::kLocVap, "Loc_entr_mol_vap", 0, [&](auto& w) {
                    tpx(w, Y);
                    w.Argument(*DSID_ENTR_VAP);
                    w.Argument(*SV);
                });
                qx::Call<QXProc_PENTR_MOL_LIQL>(eq, b, id::kLocLiq, "Loc_entr_mol_liq", 0, [&](auto& w) {
                    w.Argument(*T);
                    qx::props::ArrayArgument(w, *X, components);
                    w.Argument(*DSID_ENTR_LIQ);
                    w.Argument(*SL);
                });
                break;
            case Flash2Point::kAfterProcKValues: rigorousLiquid(id::kProcLiq, "Proc_entr_mol_liq"); break;
            case Flash2Point::kAfterProcKValuesPolymer: polymer(id::kProcLiqPolymer, "Proc_entr_mol_pol"); break;
            case Flash2Point::kAfterProcedure: rigorousVapour(id::kProcVap, "Proc_entr_mol_vap"); break;
        }
    };

    const qx::props::Flash2Vars vars{&T, &P, &X, &Y, &LF, &VF, &HL, &HV, &RHOV, &MWV, &EFFTYPE};
    qx::props::Flash2Equations(eq, *this, vars, kLayout, hook);
}

template void QX_PROPS_FLASH2_ENTR::Equations(qx::StructurePass&);
template void QX_PROPS_FLASH2_ENTR::Equations(qx::EmitPass&);

double QX_PROPS_FLASH2_ENTR::Sigma113630472() { return SumOf(*Y, QX_SetValue((*Components()).v())); }
double QX_PROPS_FLASH2_ENTR::Sigma113630696() { return SumOf(*X, QX_SetValue((*Components()).v())); }
