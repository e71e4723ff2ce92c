// Registrations, assignments and equations of the equilibrium-constant model.
#include <string>

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/laws.h"

using qx::I;
using qx::V;
using qx::rxn::Bound;
using qx::rxn::Coefficient;
using qx::rxn::Existing;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::Key;
using qx::rxn::ReactionParameters;

namespace {

// How the constant is computed: the correlation (also for every reaction of a configuration with
// simple properties), the Gibbs energies of the components, the electrolyte procedure for a
// reaction with ions, or not at all.
enum class Method { kNone, kCorrelation, kGibbs, kElectrolyte };

Method KeqMethod(QX_CALCKEQ& m) {
    QX_QEVRXNPARAMUNION* u = ReactionParameters(m);
    if (u == nullptr) return Method::kNone;
    if (Is(u->KEQMETHOD.v(), "Correlation") || Is((*m.IRXNCFG).PROPOPTION.v(), "Simple")) return Method::kCorrelation;
    if (Is(u->KEQMETHOD.v(), "Rigorous")) return Is(u->HASIONS.v(), "No") ? Method::kGibbs : Method::kElectrolyte;
    return Method::kNone;
}

}  // namespace

void QX_CALCKEQ::Register() {
    QX_REGISTER_GLOBAL(C_TO_K);
    QX_REGISTER_GLOBAL(GJ_TO_KJ);
    QX_REGISTER_GLOBAL(HR_TO_S);
    QX_REGISTER_GLOBAL(R);
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, ICLS, "ICLS", nullptr);
    qx::Register(this, IRXN, "IRXN", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNCONCTYPE, "IRXNCONCTYPE", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", nullptr);
    qx::Register(this, KEQ, "KEQ", nullptr);
    qx::Register(this, LNKEQ, "LNKEQ", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, P_REF, "P_REF", nullptr);
    qx::Register(this, EPS, "EPS", nullptr);
    qx::Register(this, G_0, "G_0", nullptr);
    qx::Register(this, DG_0, "DG_0", nullptr);
    qx::Register(this, ZEQ, "ZEQ", nullptr);
    qx::Register(this, TEQ, "TEQ", "Temperature at which equilibrium constant is computed");
    qx::Register(this, STOIC_COEF, "STOIC_COEF", nullptr);
}

void QX_CALCKEQ::Dims() {
    G_0.SetDim(Components());
    ZEQ.SetDim(Components());
    STOIC_COEF.SetDim(Components());
}

void QX_CALCKEQ::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, C_TO_K);
    QX_ASSIGN_GLOBAL(as, 2, GJ_TO_KJ);
    QX_ASSIGN_GLOBAL(as, 3, HR_TO_S);
    QX_ASSIGN_GLOBAL(as, 4, R);
}

// Fixed composition and free stoichiometric coefficients for the procedures, the temperature
// as the first guess of TEQ, and the equimolar composition at which the Gibbs energies are taken.
void QX_CALCKEQ::Assignments(qx::Assigner& as) {
    as.Set(5, P_REF, 1.01325);
    as.Set(6, EPS, 1e-8);
    const QX_SetValue components(Components().v());
    auto each = [&](QX_Matrix& array, const auto& statement) {
        for (QX_StringSetIter c(components); c.Next();)
            if (auto* x = Existing(array, {Key(c.v())})) statement(static_cast<QX_Variable&>(*x));
    };
    each(ZEQ, [&](QX_Variable& x) { as.Spec(7, x, 4); });
    each(STOIC_COEF, [&](QX_Variable& x) { as.Spec(8, x, 1); });
    each(STOIC_COEF, [&](QX_Variable& x) { as.Set(9, x, 0.0); });
    if (qx::Linked(T)) as.Set(10, TEQ, (*T).v());
    const Method method = KeqMethod(*this);
    if (method == Method::kGibbs || method == Method::kElectrolyte) {
        const int32_t n = qx::ValueSetSize(components);
        each(ZEQ, [&](QX_Variable& x) { as.Set(11, x, 1.0 / n); });
    }
}

// A reaction missing from the configuration, or a component without a stoichiometry or Gibbs
// energy element, adds nothing.
double QX_CALCKEQ::Sigma111422768() {
    QX_QEVRXNPARAMUNION* u = ReactionParameters(*this);
    if (u == nullptr) return 0.0;
    const std::string rxn = (*IRXN).v();
    const std::string phase = u->PHASE.v();
    const QX_SetValue species = qx::rxn::ReactantsAndProducts(*u);
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    return qx::eval::Sigma(species, [&](QX_StringSetIter& c) {
        auto* nu = Coefficient(cfg, phase.c_str(), c.v(), rxn.c_str());
        auto* g = Find<QX_GIBBS_MOL_VAP>(G_0, c.v());
        return (nu && g) ? nu->v() * g->v() : 0.0;
    });
}

// The temperature TEQ, then ln K and K by the method, every equation after the first in the second
// group: ln K is capped at 35 (correlation and Gibbs energies), K at 1e15. Without the reaction's
// parameters nothing is sent; an equation on an element that is not there (a stoichiometry cell, a
// coefficient, the holder's KEQ or LNKEQ) is not sent either.
template <class Pass>
void QX_CALCKEQ::Equations(Pass& eq) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    if (rx == nullptr) return;
    QX_QEVRXNPARAMUNION& u = *rx;
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    const std::string rxn = (*IRXN).v();
    const char* r = rxn.c_str();
    const std::string phase = u.PHASE.v();
    const Method method = KeqMethod(*this);
    auto tk = [&] { return V(TEQ) + V(*C_TO_K); };
    auto* lnkeq = Bound<QX_NOTYPE>(LNKEQ, r);
    auto* keq = Bound<QX_NOTYPE>(KEQ, r);
    auto capped = [&](const char* name) {
        if (keq && lnkeq) eq.Equation(2, name, V(*keq), Min(Exp(V(*lnkeq)), qx::R(1e15)));
    };
    auto* dteq = Find<QX_TEMP_DIFF>(u.DTEQ, 1);
    if (qx::Linked(T) && dteq) eq.Equation(1, "QX_Eqn1", V(TEQ), V(*T) + V(*dteq));

    QX_COMPONENTLISTNAME& list = Components();
    const QX_SetValue components(list.v());
    const QX_SetValue species = qx::rxn::ReactantsAndProducts(u);
    auto nu = [&](const char* c) { return Coefficient(cfg, phase.c_str(), c, r); };
    if (method == Method::kCorrelation) {
        QX_REALVARIABLE* k[4];
        bool all = true;
        for (int32_t j = 0; j < 4; ++j) all = (k[j] = Find<QX_REALVARIABLE>(u.KEQCOEF, 1, j + 1)) && all;
        if (lnkeq && all)
            eq.Equation(2, "LnKeqTermCorr", V(*lnkeq),
                        Min((V(*k[0]) + (V(*k[1]) / tk())) + ((V(*k[2]) * Ln(tk())) + (V(*k[3]) * tk())), I(35)));
        capped("KeqTermCorr");
    } else if (method == Method::kGibbs) {
        qx::Call<QXProc_PGIBBS_MOL_IDLGAS>(eq, 2, 111489672, "QX_Eqn4", 0, list, [&](auto& w) {
            w.Argument(TEQ);
            qx::props::ArrayArgument(w, ZEQ, components);
            qx::props::ArrayArgument(w, G_0, components);
        });
        bool all = true;
        for (QX_StringSetIter c(species); c.Next();) all = all && nu(c.v()) && Find<QX_GIBBS_MOL_VAP>(G_0, c.v());
        if (all)
            eq.Equation(2, "QX_Eqn5", V(DG_0),
                        qx::Sum(species, [&](QX_StringSetIter& c) { return V(G_0(c.v())) * V(*nu(c.v())); }));
        if (lnkeq) eq.Equation(2, "LnKeqTermRig", V(*lnkeq), Min(-((V(DG_0) * V(*GJ_TO_KJ)) / (V(*R) * tk())), I(35)));
        capped("QX_Eqn10");
    } else if (method == Method::kElectrolyte) {
        for (QX_StringSetIter c(components); c.Next();) {
            auto* x = Find<QX_NOTYPE>(STOIC_COEF, c.v());
            if (x == nullptr) continue;
            if (qx::ValueContains(c.v(), species) == 0)
                eq.Equation(2, "QX_Eqn8", V(*x), I(0));
            else if (QX_REALVARIABLE* coefficient = nu(c.v()))
                eq.Equation(2, "QX_Eqn7", V(*x), V(*coefficient));
        }
        if (keq)
            qx::Call<QXProc_PKEQ_ELEC>(eq, 2, 111490120, "LnKeqTermRigElec", 0, list, [&](auto& w) {
                w.Argument(TEQ);
                qx::props::ArrayArgument(w, STOIC_COEF, components);
                w.Argument(*keq);
            });
        capped("QX_Eqn10");
    }
}

template void QX_CALCKEQ::Equations(qx::StructurePass&);
template void QX_CALCKEQ::Equations(qx::EmitPass&);
