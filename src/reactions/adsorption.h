// What the two adsorption laws share: the adsorption terms of a reaction (plain law) or of a class
// (generalised law) turned into adsorption constants, concentration factors and the scaled
// adsorption expression. M is the law's model (LNKADS, KADS, ADSCOMPDRVFORCETERM, CONCUSER,
// ADSEXPRESS, ADSSCALE, ADSTERMSET, C_TO_K); P the adsorption parameters (NADSTERM, KADSCOEF,
// ADS_POWER, ADSPARAM).
#pragma once

#include <cstdint>

#include "frame/evaluation.h"
#include "frame/exports.h"
#include "reactions/laws.h"

namespace qx::rxn {

QX_INTERNAL_BEGIN

// The four correlation coefficients of adsorption term i, or false when one is missing.
template <class P>
bool TermCoefficients(P& params, int32_t i, QX_REALVARIABLE* (&c)[4]) {
    for (int32_t j = 0; j < 4; ++j)
        if ((c[j] = Find<QX_REALVARIABLE>(params.KADSCOEF, i, j + 1)) == nullptr) return false;
    return true;
}

// The union over the model's terms of their active components, into the helper's static set;
// empty without parameters.
template <class M, class P>
SUValue& AdsorptionUnion(QX_SetValue& result, M& m, P* params) {
    if (params == nullptr) {
        result.Clear();
        return result;
    }
    return eval::Union(result, m.ADSTERMSET.v(), [&](QX_IntegerSetIter& i) -> QX_SetValue {
        auto* term = Find<QX_ADSPARAM>(params->ADSPARAM, i.v());
        return term ? QX_SetValue(term->ACTIVECOMPS.v()) : QX_SetValue(SU_STRSET);
    });
}

// A product over the active components of the term iter holds, leaving out position k; 1 when
// the term is not there.
template <class P, class Term>
double TermProduct(P* params, QX_IntegerSetIter& iter, int32_t k, const Term& term) {
    QX_ADSPARAM* ads = params ? Find<QX_ADSPARAM>(params->ADSPARAM, iter.v()) : nullptr;
    if (ads == nullptr) return 1.0;
    return eval::Prod(ads->ACTIVECOMPS.v(), k, [&](QX_StringSetIter& c) { return term(*ads, c); });
}

// Statement k: per term, "LnKadsTerm" ln KADS = A + B/Tk + C ln Tk + D Tk and "KadsTerm"
// KADS = exp(ln KADS).
template <class Pass, class M, class P>
void AdsorptionConstants(Pass& eq, int32_t k, M& m, P& params, QX_TEMPERATURE& T) {
    auto tk = [&] { return V(T) + V(*m.C_TO_K); };
    const QX_SetValue terms(m.ADSTERMSET.v());
    for (QX_IntegerSetIter i(terms); i.Next();) {
        QX_REALVARIABLE* c[4];
        auto* lnk = Find<QX_REALVARIABLE>(m.LNKADS, i.v());
        auto* kads = Find<QX_REALVARIABLE>(m.KADS, i.v());
        if (lnk && TermCoefficients(params, i.v(), c))
            eq.Equation(k, "LnKadsTerm", V(*lnk),
                        (V(*c[0]) + (V(*c[1]) / tk())) + ((V(*c[2]) * Ln(tk())) + (V(*c[3]) * tk())));
        if (lnk && kads) eq.Equation(k, "KadsTerm", V(*kads), Exp(V(*lnk)));
    }
}

// Statement k: per term and active component c the factor max(CONCUSER(c), 1e-35)^exponent, an
// equation (name) or the power procedure (procName, callId). A component outside the model's list
// has no factor and is passed over.
template <class Pass, class M, class P>
void AdsorptionFactors(Pass& eq, int32_t k, M& m, P& params, QX_QEVRXNCFGMODEL& cm, const char* name,
                       const char* procName, int32_t callId) {
    const QX_SetValue terms(m.ADSTERMSET.v());
    for (QX_IntegerSetIter i(terms); i.Next();) {
        auto* ads = Find<QX_ADSPARAM>(params.ADSPARAM, i.v());
        if (ads == nullptr) continue;
        for (QX_StringSetIter c(ads->ACTIVECOMPS.v()); c.Next();) {
            auto* x = Find<QX_REALVARIABLE>(m.ADSCOMPDRVFORCETERM, i.v(), c.v());
            auto* user = Find<QX_REALVARIABLE>(m.CONCUSER, c.v());
            auto* e = Find<QX_REALVARIABLE>(ads->EXPONENT, c.v());
            if (x && user && e) PowerFactor(eq, k, cm, name, procName, callId, *user, *e, *x);
        }
    }
}

// Statement k: ADSEXPRESS = 1 without terms (constantName), else "AdsExpressTerm" ADSEXPRESS =
// (1.0 / ADSSCALE) * (sum over terms of KADS(i) * prod of its factors) ^ ADS_POWER, sent only when
// every term's constant, structure and factors are there.
template <class Pass, class M, class P>
void AdsorptionExpression(Pass& eq, int32_t k, M& m, P& params, const char* constantName) {
    if (params.NADSTERM.v() == 0) {
        eq.Equation(k, constantName, V(m.ADSEXPRESS), I(1));
        return;
    }
    const QX_SetValue terms(m.ADSTERMSET.v());
    auto complete = [&](int32_t i) {
        auto* ads = Find<QX_ADSPARAM>(params.ADSPARAM, i);
        if (ads == nullptr || Find<QX_REALVARIABLE>(m.KADS, i) == nullptr) return false;
        for (QX_StringSetIter c(ads->ACTIVECOMPS.v()); c.Next();)
            if (Find<QX_REALVARIABLE>(m.ADSCOMPDRVFORCETERM, i, c.v()) == nullptr) return false;
        return true;
    };
    for (QX_IntegerSetIter i(terms); i.Next();)
        if (!complete(i.v())) return;
    int32_t current = 0;
    auto factor = [&](QX_StringSetIter& c) { return V(m.ADSCOMPDRVFORCETERM(current, c.v())); };
    auto term = [&](QX_IntegerSetIter& i) {
        current = i.v();
        return V(m.KADS(current)) * Product(params.ADSPARAM(current).ACTIVECOMPS.v(), factor);
    };
    eq.Equation(k, "AdsExpressTerm", V(m.ADSEXPRESS),
                (R(1.0) / V(m.ADSSCALE)) * Pow(Sum(terms, term), V(params.ADS_POWER)));
}

// Statement k, "ReactionRate": RATE x ADSEXPRESS = (DRVSCALE / ADSSCALE) x HR_TO_S x RATEUNITCONV x
// (K x DRVFORCETERM - KREV x DRVFORCETERMREV) per reactor volume ("Reac-Vol"); per catalyst weight
// ("Cat-Wt") the left side times HOLDUP(phase) and the right side times (1 - BEDVOIDAGE) x
// CATDENSITY x CATEFF(phase); no equation for another basis. The model supplies CATEFF, HOLDUP,
// DRVSCALE and HR_TO_S; the expression and its scale are the law's or its class's.
template <class Pass, class M>
void AdsorptionRate(Pass& eq, int32_t k, M& m, QX_QEVRXNPARAMUNION& u, QX_QEVRXNCFGMODEL* cm, QX_VarParam& rate,
                    QX_VarParam& K, QX_VarParam& KREV, QX_VarParam& term, QX_VarParam& termrev, QX_VarParam& expression,
                    QX_VarParam& scale) {
    auto driving = [&] { return (V(K) * V(term)) - (V(KREV) * V(termrev)); };
    auto scales = [&] { return (V(m.DRVSCALE) / V(scale)) * V(*m.HR_TO_S); };
    if (Is(u.RBASIS.v(), "Reac-Vol")) {
        eq.Equation(k, "ReactionRate", V(rate) * V(expression), scales() * (V(u.RATEUNITCONV) * driving()));
    } else if (Is(u.RBASIS.v(), "Cat-Wt")) {
        auto* cateff = Bound<QX_FRACTION>(m.CATEFF, u.PHASE.v());
        auto* holdup = Bound<QX_FRACTION>(m.HOLDUP, u.PHASE.v());
        if (cm && cateff && holdup)
            eq.Equation(k, "ReactionRate", (V(rate) * V(expression)) * V(*holdup),
                        scales() * ((V(u.RATEUNITCONV) * (R(1.0) - V(cm->BEDVOIDAGE))) *
                                    ((V(cm->CATDENSITY) * V(*cateff)) * driving())));
    }
}

QX_INTERNAL_END

}  // namespace qx::rxn
