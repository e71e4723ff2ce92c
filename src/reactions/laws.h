// What the rate laws share: the reaction's parameters, its configuration model and the holder's
// elements they read, the hand-over of the configuration to a sub-model, and the statements that
// several laws write alike (rate constant, user-unit concentrations, power factors, driving-force
// constants).
#pragma once

#include <cstdint>
#include <string>

#include "frame/assign.h"
#include "frame/container.h"
#include "frame/evaluation.h"
#include "frame/exports.h"
#include "frame/pass.h"
#include "procedures/classes.h"
#include "reactions/config.h"
#include "reactions/models.h"
#include "reactions/ratelaws.h"
#include "reactions/shared.h"

namespace qx::rxn {

QX_INTERNAL_BEGIN

// The element of a holder's array that a reference is bound to, or null when the reference is
// unbound or the element does not exist: a statement that needs it is skipped.
template <class T, class A, class... Key>
T* Bound(QX_External<A>& reference, Key... key) {
    if (!qx::Linked(reference)) return nullptr;
    return Find<T>(*reference, key...);
}

// Whether a law's per-component array holds an element for every component of the set: a statement
// over the whole set is sent only then.
inline bool Holds(const QX_Matrix& array, const SUValue& set) {
    for (QX_StringSetIter c(set); c.Next();)
        if (Existing(array, {Key(c.v())}) == nullptr) return false;
    return true;
}

// The configuration model that ICFG selects, or null.
template <class M>
QX_QEVRXNCFGMODEL* ConfigurationModel(M& m) {
    if (!qx::Linked(m.ICFG)) return nullptr;
    return Bound<QX_QEVRXNCFGMODEL>(m.IRXNCFGMODEL, (*m.ICFG).v());
}

// The parameter union of the reaction that IRXN names, or null.
template <class M>
QX_QEVRXNPARAMUNION* ReactionParameters(M& m) {
    if (!qx::Linked(m.IRXN)) return nullptr;
    return Find<QX_QEVRXNPARAMUNION>((*m.IRXNCFG).RXNPARAM, (*m.IRXN).v());
}

// The concentration model of the reaction's concentration type, or null.
template <class M>
QX_MF2CONC* Concentrations(M& m) {
    if (!qx::Linked(m.IRXNCONCTYPE)) return nullptr;
    return Bound<QX_MF2CONC>(m.DRVFORCE, (*m.IRXNCONCTYPE).v());
}

// Hands the model's configuration name on to a sub-model's configuration reference (statement
// `ordinal`).
template <class M, class S>
void PassConfiguration(const Assigner& as, int32_t ordinal, M& m, S& sub) {
    const char* named = static_cast<QX_StructureType&>(*m.IRXNCFG).v();
    const std::string name = named ? named : "";
    QX_Value value(name.c_str(), as.B(), as.A(), ordinal);
    static_cast<QX_StructureType&>(*sub.IRXNCFG).Assign(&value);
}

// One equilibrium-constant model for a reversible reaction whose reverse constant is automatic.
inline bool AutomaticReverse(QX_QEVRXNPARAMUNION* rx) {
    return rx && Is(rx->REVERSIBLE.v(), "Yes") && Is(rx->REVPARAMCALC.v(), "Automatic");
}

// The stoichiometric coefficient of component c in reaction rxn in the phase, or null.
inline QX_REALVARIABLE* Coefficient(QX_QEVRXNCFG& cfg, const char* phase, const char* c, const char* rxn) {
    auto* cell = Find<QX_CSTOICHPARAM>(cfg.CSTOICH, phase, c);
    return cell ? Find<QX_REALVARIABLE>(cell->COEF, rxn) : nullptr;
}

// The reactants of the reaction with its products added, each once.
inline QX_SetValue ReactantsAndProducts(QX_QEVRXNPARAMUNION& u) {
    QX_SetValue species(u.REACTANTS.v());
    species += u.PRODUCTS.v();
    return species;
}

// Partial pressures in N/sqm: the rate constant is stated per unit pre-exponential factor and the
// driving force is scaled by one bar per concentration.
inline bool PascalPressures(QX_QEVRXNPARAMUNION& u) {
    return Is(u.CBASIS.v(), "Partial pressure") && Is(u.PRESUNIT.v(), "N/sqm");
}

// The current value of a variable the caller found, 0 without one.
inline double Current(QX_Type* variable) { return variable ? static_cast<QX_REALVARIABLE*>(variable)->v() : 0.0; }

// A product over the reaction's forward or reverse active components, leaving out position k;
// 1 without a reaction.
template <class Term>
double ReactionProduct(QX_QEVRXNPARAMUNION* rx, bool reverse, int32_t k, const Term& term) {
    if (rx == nullptr) return 1.0;
    return eval::Prod(reverse ? rx->ACTIVECOMPSREV.v() : rx->ACTIVECOMPS.v(), k, term);
}

// The rate constant K of the reaction's KMETHOD as statement k: Arrhenius form about 0 K
// ("Standard") or about TREF ("Reference"), ACT_ENERGY in GJ/kmol and R in kJ/kmol/K; with
// partial pressures in N/sqm the constant is stated per unit (1e-35 + PRE_EXP); any other method
// gives K = 0. The model supplies C_TO_K and R.
template <class Pass, class M>
void RateConstant(Pass& eq, int32_t k, M& m, QX_QEVRXNPARAMUNION& u, QX_VarParam& K, QX_TEMPERATURE& T) {
    auto tk = [&] { return V(T) + V(*m.C_TO_K); };
    auto tr = [&] { return V(u.TREF) + V(*m.C_TO_K); };
    const bool pp = PascalPressures(u);
    auto lhs = [&] { return pp ? V(K) / (R(1e-35) + V(u.PRE_EXP)) : V(K); };
    const char* label = pp ? "RateConstantP" : "RateConstant";
    if (Is(u.KMETHOD.v(), "Standard")) {
        const Ex arrhenius = Exp((R(-1000000.0) * V(u.ACT_ENERGY)) / (V(*m.R) * tk()));
        const Ex power = Pow(tk(), V(u.TEMP_EXP));
        eq.Equation(k, label, lhs(), pp ? power * arrhenius : (V(u.PRE_EXP) * power) * arrhenius);
    } else if (Is(u.KMETHOD.v(), "Reference")) {
        const Ex arrhenius = Exp(-(((R(1000000.0) * V(u.ACT_ENERGY)) / V(*m.R)) * ((I(1) / tk()) - (I(1) / tr()))));
        const Ex power = Pow(tk() / tr(), V(u.TEMP_EXP));
        eq.Equation(k, label, lhs(), pp ? power * arrhenius : (V(u.PRE_EXP) * power) * arrhenius);
    } else {
        eq.Equation(k, "RateConstant", V(K), I(0));
    }
}

// CONCUSER(c) = (DRVFORCE(n).CONC(c) - conv2) / conv1 for every c of the model's ACTIVECOMPS and
// the one n of {IRXNCONCTYPE}, as statement k; a component without a concentration is passed
// over.
template <class Pass, class M>
void UserConcentrations(Pass& eq, int32_t k, const char* name, M& m, QX_REALVARIABLE& conv1, QX_REALVARIABLE& conv2) {
    QX_MF2CONC* drv = Concentrations(m);
    if (drv == nullptr) return;
    const QX_SetValue own(m.ACTIVECOMPS.v());
    for (QX_StringSetIter i(own); i.Next();)
        if (auto* conc = Find<QX_POS_LARGE>(drv->CONC, i.v()))
            if (auto* user = Find<QX_REALVARIABLE>(m.CONCUSER, i.v()))
                eq.Equation(k, name, V(*user), (V(*conc) - V(conv2)) / V(conv1));
}

// The starting value of every CONCUSER(c) from the current concentrations, as statement ordinal.
template <class M>
void UserConcentrationValues(const Assigner& as, int32_t ordinal, M& m, QX_REALVARIABLE& conv1,
                             QX_REALVARIABLE& conv2) {
    QX_MF2CONC* drv = Concentrations(m);
    if (drv == nullptr) return;
    const QX_SetValue own(m.ACTIVECOMPS.v());
    for (QX_StringSetIter i(own); i.Next();) {
        auto* conc = Find<QX_POS_LARGE>(drv->CONC, i.v());
        auto* user = Find<QX_REALVARIABLE>(m.CONCUSER, i.v());
        if (conc && user) as.Set(ordinal, *user, (conc->v() - conv2.v()) / conv1.v());
    }
}

// The factor x = max(c, 1e-35)^e of one concentration c: with the standard power method the
// equation 1 = x / max(c, 1e-35)^e (statement k, name), otherwise the power procedure with c, e
// and the configuration model's EPSPOW (statement k, procName, callId).
template <class Pass>
void PowerFactor(Pass& eq, int32_t k, QX_QEVRXNCFGMODEL& cm, const char* name, const char* procName, int32_t callId,
                 QX_REALVARIABLE& c, QX_VarParam& e, QX_REALVARIABLE& x) {
    if (Is(cm.POWMETHOD.v(), "Standard")) {
        eq.Equation(k, name, I(1), V(x) / Pow(Max(V(c), R(1e-35)), V(e)));
    } else {
        Call<QXProc_PPOW>(eq, k, callId, procName, 0, [&](auto& w) {
            w.Argument(c);
            w.Argument(e);
            w.Argument(cm.EPSPOW);
            w.Argument(x);
        });
    }
}

// exp((a + b / Tk) + (c ln Tk + d Tk)): a driving-force constant from its four coefficients.
template <class M>
Ex Correlation(M& m, QX_TEMPERATURE& T, QX_VarParam& a, QX_VarParam& b, QX_VarParam& c, QX_VarParam& d) {
    auto tk = [&] { return V(T) + V(*m.C_TO_K); };
    return Exp((V(a) + (V(b) / tk())) + ((V(c) * Ln(tk())) + (V(d) * tk())));
}

QX_INTERNAL_END

}  // namespace qx::rxn
