// Registrations, assignments, evaluation helpers and equations of the adsorption (LHHW) rate law.
#include "reactions/lhhw.h"

#include <cmath>
#include <string>

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/adsorption.h"
#include "reactions/laws.h"

using qx::I;
using qx::V;
using qx::rxn::AutomaticReverse;
using qx::rxn::Bound;
using qx::rxn::ConfigurationModel;
using qx::rxn::Current;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::ReactionParameters;
using qx::rxn::ReactionProduct;
using qx::rxn::TermCoefficients;
using qx::rxn::TermProduct;

namespace {

// The reaction's adsorption parameters, or null.
QX_LHHWRXNPARAM* Adsorption(QX_QEVRXNPARAMUNION* rx) { return rx ? Find<QX_LHHWRXNPARAM>(rx->LHHW, 1) : nullptr; }

}  // namespace

void QX_LHHWRXNRATE::Register() {
    QX_REGISTER_GLOBAL(BAR_TO_N_M2);
    QX_REGISTER_GLOBAL(C_TO_K);
    QX_REGISTER_GLOBAL(HR_TO_S);
    QX_REGISTER_GLOBAL(R);
    qx::Register(this, CATEFF, "CATEFF", nullptr);
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, DRVFORCETERM, "DRVFORCETERM", nullptr);
    qx::Register(this, DRVFORCETERMREV, "DRVFORCETERMREV", nullptr);
    qx::Register(this, HOLDUP, "HOLDUP", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, ICLS, "ICLS", nullptr);
    qx::Register(this, IRXN, "IRXN", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNCONCTYPE, "IRXNCONCTYPE", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", nullptr);
    qx::Register(this, K, "K", nullptr);
    qx::Register(this, KEQ, "KEQ", nullptr);
    qx::Register(this, KREV, "KREV", nullptr);
    qx::Register(this, LNKEQ, "LNKEQ", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RATE, "RATE", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, DFC, "DFC", "Driving force constant for forward reaction");
    qx::Register(this, DFCREV, "DFCREV", "Driving force constant for reverse reaction");
    qx::Register(this, ADSTERMSET, "ADSTERMSET", "Set of LHHW adsorption terms");
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", nullptr);
    qx::Register(this, DRVSCALE, "DRVSCALE", "Scaling factor for driving force");
    qx::Register(this, ADSSCALE, "ADSSCALE", "Scaling factor for the adsorption expression");
    qx::Register(this, KADTERMSCALE, "KADTERMSCALE", "Scaling factor for kadterm");
    qx::Register(this, LNKADS, "LNKADS", nullptr);
    qx::Register(this, KADS, "KADS", nullptr);
    qx::Register(this, ADSEXPRESS, "ADSEXPRESS", nullptr);
    qx::Register(this, COMPDRVFORCETERM, "COMPDRVFORCETERM", "Driving force contribution of a component");
    qx::Register(this, COMPDRVFORCETERMREV, "COMPDRVFORCETERMREV", "Reverse driving force contribution of a component");
    qx::Register(this, CONCUSER, "CONCUSER", "Concentration in user-specified units");
    qx::Register(this, ADSCOMPDRVFORCETERM, "ADSCOMPDRVFORCETERM", nullptr);
    // This index set sizes EQUILCALC in Dims and is filled in IndexSets, so the sub-model array
    // has an element only when the reverse constant comes from an equilibrium constant.
    qx::Register(this, QX_EQUILCALC_SET1, "QX_EQUILCALC_SET1", nullptr);
    qx::Register(this, EQUILCALC, "EQUILCALC", nullptr);
}

// The adsorption factors cover every component of the configuration's list in every term; the
// reaction's component arrays follow its sets, and stay as they are without a reaction.
void QX_LHHWRXNRATE::Dims() {
    // The sizes follow ADSTERMSET and ACTIVECOMPS, which statements 8 and 9 of Assignments fill.
    // Code that reaches these arrays therefore looks elements up with Find or checks them with
    // Holds, and does not assume that they are there.
    KADTERMSCALE.SetDim(ADSTERMSET);
    LNKADS.SetDim(ADSTERMSET);
    KADS.SetDim(ADSTERMSET);
    if (QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this)) {
        COMPDRVFORCETERM.SetDim(rx->ACTIVECOMPS);
        COMPDRVFORCETERMREV.SetDim(rx->ACTIVECOMPSREV);
    }
    CONCUSER.SetDim(ACTIVECOMPS);
    ADSCOMPDRVFORCETERM.SetDim(ADSTERMSET, (*IRXNCFG).Components());
    EQUILCALC.SetDim(QX_EQUILCALC_SET1);
}

void QX_LHHWRXNRATE::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, BAR_TO_N_M2);
    QX_ASSIGN_GLOBAL(as, 2, C_TO_K);
    QX_ASSIGN_GLOBAL(as, 3, HR_TO_S);
    QX_ASSIGN_GLOBAL(as, 4, R);
}

void QX_LHHWRXNRATE::IndexSets(qx::Assigner& as) {
    // The range ends at 1 for a reversible reaction with an automatic reverse constant and at 0
    // otherwise. Assignments uses the same condition for its loop over EQUILCALC, so the two must
    // change together.
    as.IndexSet(5, *this, QX_EQUILCALC_SET1, qx::RangeTo(AutomaticReverse(ReactionParameters(*this)) ? 1 : 0));
}

// Defaults, fixed scales and the starting values of the variables the equations determine, in
// the equations' forms but with additive guards (1e-35 on a concentration, 0.00001 on a divisor).
// A statement on an element that is not there (an unbound reference, a reaction or adsorption
// structure missing from the configuration, a component outside the configuration's list) is
// passed over.
void QX_LHHWRXNRATE::Assignments(qx::Assigner& as) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    QX_LHHWRXNPARAM* lh = Adsorption(rx);
    // These defaults describe an irreversible reaction: full forward term, no reverse term. The
    // reversible branches further down replace them, and the equations for an irreversible
    // reaction fix the same pair, 1 and 0.
    as.Set(6, DFC, 1.0);
    as.Set(7, DFCREV, 0.0);
    // The term numbers must be set before they are copied into the local set of terms below,
    // because every later loop over terms runs on that copy.
    if (lh) as.Set(8, ADSTERMSET, QX_SetValue(qx::RangeTo(lh->NADSTERM.v())));
    if (rx) {
        // CONCUSER is sized over this union, so it has to take in every component whose
        // concentration some factor needs. Forward {A, B}, reverse {C} and adsorption {A, D} give
        // {A, B, C, D}.
        QX_SetValue all(rx->ACTIVECOMPS.v());
        all += rx->ACTIVECOMPSREV.v();
        all += UnionFn102424960();
        as.Set(9, ACTIVECOMPS, all);
    }
    // Specification 4 holds a variable fixed and 1 frees it. The scales are fixed because no
    // equation determines them, and they start at 1 because the equations divide by them.
    as.Spec(10, DRVSCALE, 4);
    as.Set(11, DRVSCALE, 1.0);
    as.Spec(12, ADSSCALE, 4);
    as.Set(13, ADSSCALE, 1.0);
    const QX_SetValue terms(ADSTERMSET.v());
    auto eachTerm = [&](QX_ARRAY_I<QX_REALVARIABLE, QX_REALVARIABLE>& array, const auto& statement) {
        for (QX_IntegerSetIter i(terms); i.Next();)
            if (auto* x = Find<QX_REALVARIABLE>(array, i.v())) statement(*x);
    };
    eachTerm(KADTERMSCALE, [&](QX_REALVARIABLE& x) { as.Spec(14, x, 4); });
    eachTerm(KADTERMSCALE, [&](QX_REALVARIABLE& x) { as.Set(15, x, 1.0); });
    auto lowerZero = [&](int32_t ordinal, QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& array, const SUValue& set) {
        // Sets the lower bound, not the value: a power of a concentration and the concentration
        // itself are kept from going below zero. A component without an element is passed over.
        for (QX_StringSetIter c(set); c.Next();)
            if (auto* x = Find<QX_REALVARIABLE>(array, c.v())) as.Set(ordinal, x->LOWER(), int32_t{0});
    };
    if (rx) {
        lowerZero(16, COMPDRVFORCETERM, QX_SetValue(rx->ACTIVECOMPS.v()));
        lowerZero(17, COMPDRVFORCETERMREV, QX_SetValue(rx->ACTIVECOMPSREV.v()));
    }
    const QX_SetValue own(ACTIVECOMPS.v());
    lowerZero(18, CONCUSER, own);
    const QX_SetValue components((*IRXNCFG).Components().v());
    auto eachFactor = [&](const auto& statement) {
        for (QX_IntegerSetIter i(terms); i.Next();)
            for (QX_StringSetIter c(components); c.Next();)
                if (auto* x = Find<QX_REALVARIABLE>(ADSCOMPDRVFORCETERM, i.v(), c.v())) statement(*x);
    };
    // Every factor, for each term and each listed component, is first fixed at the neutral value
    // 1. Statement 27 later frees only the factors of a term's own active components, so it has to
    // stay after this one; the remaining factors need no equation.
    eachFactor([&](QX_REALVARIABLE& x) { as.Spec(19, x, 4); });
    eachFactor([&](QX_REALVARIABLE& x) { as.Set(20, x, 1.0); });
    eachFactor([&](QX_REALVARIABLE& x) { as.Set(21, x.LOWER(), int32_t{0}); });
    // The loop body runs at most once. It gives the equilibrium sub-model the same configuration
    // as this law, so that both look up the reaction in the same place.
    const int32_t n = AutomaticReverse(rx) ? 1 : 0;
    for (int32_t k = 1; k <= n; ++k)
        if (auto* sub = Find<QX_CALCKEQ>(EQUILCALC, k)) qx::rxn::PassConfiguration(as, 22, *this, *sub);
    // Everything above also works without a reaction; everything below reads its parameters.
    if (rx == nullptr) return;
    QX_QEVRXNPARAMUNION& u = *rx;
    const std::string rxn = (*IRXN).v();
    const char* r = rxn.c_str();
    // The concentrations must be started first, since the adsorption, forward and reverse factors
    // below (statements 28, 35 and 45) are all computed from CONCUSER.
    qx::rxn::UserConcentrationValues(as, 23, *this, u.CONCUNITCONV1, u.CONCUNITCONV2);

    // Adsorption constants at the temperature and, for the scale, at 25 C; the factors of the
    // terms' own components are freed and started.
    const bool pp = qx::rxn::PascalPressures(u);
    // Without a bound temperature tabs stays 0. Each statement that takes its logarithm or divides
    // by it tests hasT first, and a new one must do the same.
    const bool hasT = qx::Linked(T);
    const double ck = (*C_TO_K).v();
    const double tabs = hasT ? (*T).v() + ck : 0.0;
    if (lh) {
        // A fixed reference temperature keeps KADTERMSCALE, and through it ADSSCALE, independent
        // of the current temperature. The scale is a constant of the problem and not another
        // function of T.
        const double t25 = ck + 25;
        for (QX_IntegerSetIter i(terms); i.Next();) {
            QX_REALVARIABLE* c[4];
            // A term without its coefficients is skipped here, and its KADTERMSCALE keeps the 1
            // from statement 15.
            if (!TermCoefficients(*lh, i.v(), c)) continue;
            const double c1 = c[0]->v(), c2 = c[1]->v(), c3 = c[2]->v(), c4 = c[3]->v();
            if (pp)
                if (auto* x = Find<QX_REALVARIABLE>(KADTERMSCALE, i.v()))
                    as.Set(24, *x, std::exp(c4 * t25 + c3 * std::log(t25) + (c2 / t25 + c1)));
            auto* lnk = Find<QX_REALVARIABLE>(LNKADS, i.v());
            // The logarithm is set first because statement 26 reads it back to get KADS. With c1 =
            // 2 and the other coefficients 0, LNKADS is 2 and KADS is exp(2), about 7.39, at any
            // temperature.
            if (lnk && hasT) as.Set(25, *lnk, c4 * tabs + c3 * std::log(tabs) + (c2 / tabs + c1));
            auto* kads = Find<QX_REALVARIABLE>(KADS, i.v());
            if (lnk && kads && hasT) as.Set(26, *kads, std::exp(lnk->v()));
        }
        for (QX_IntegerSetIter i(terms); i.Next();) {
            auto* term = Find<QX_ADSPARAM>(lh->ADSPARAM, i.v());
            if (term == nullptr) continue;
            const QX_SetValue active(term->ACTIVECOMPS.v());
            for (QX_StringSetIter c(active); c.Next();) {
                auto* x = Find<QX_REALVARIABLE>(ADSCOMPDRVFORCETERM, i.v(), c.v());
                if (x == nullptr) continue;
                // Frees the factor that statement 19 fixed. If the concentration or the exponent
                // is missing, the factor keeps its starting value of 1.
                as.Spec(27, *x, 1);
                auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v());
                auto* e = Find<QX_REALVARIABLE>(term->EXPONENT, c.v());
                // The small addend keeps a zero concentration with a negative exponent finite: 0
                // with exponent -1 starts at about 1e35 and not at a division by zero.
                if (user && e) as.Set(28, *x, std::pow(user->v() + 1e-35, e->v()));
            }
        }
    }
    // Only pressures in N/sqm need this scale. Without terms the sum is empty, and its power could
    // not serve as a divisor, so the scale falls back to 1. A sum of 2e5 with ADS_POWER 2 gives
    // 4e10.
    if (pp && lh && lh->NADSTERM.v() > 0)
        as.Set(29, ADSSCALE, std::pow(Sigma102533088(), lh->ADS_POWER.v()));
    else
        as.Set(30, ADSSCALE, 1.0);
    // Reads KADS, the factors and ADSSCALE, so it must follow statements 26 to 30. A sum of 7 with
    // ADS_POWER 2 and scale 1 gives 49.
    if (lh && lh->NADSTERM.v() != 0)
        as.Set(31, ADSEXPRESS, std::pow(Sigma102537048(), lh->ADS_POWER.v()) * (1 / ADSSCALE.v()));

    // Rate constant, forward and reverse driving forces.
    QX_POS_LARGE* k = Bound<QX_POS_LARGE>(K, r);
    QX_POS_LARGE* krev = Bound<QX_POS_LARGE>(KREV, r);
    QX_POS_LARGE* term = Bound<QX_POS_LARGE>(DRVFORCETERM, r);
    QX_POS_LARGE* termrev = Bound<QX_POS_LARGE>(DRVFORCETERMREV, r);
    const double rgas = (*R).v();
    if (k) {
        // The factor 1000000 turns GJ into kJ to match R. An activation energy of 0.05 becomes
        // 50000, and with R = 8.314 at 300 K the exponent is about -20.05. The equation for
        // partial pressures is divided by PRE_EXP, but its solution is this same value.
        if (Is(u.KMETHOD.v(), "Standard")) {
            if (hasT)
                as.Set(32, *k,
                       u.PRE_EXP.v() * std::pow(tabs, u.TEMP_EXP.v()) *
                           std::exp((u.ACT_ENERGY.v() * -1000000) / (tabs * rgas)));
        } else if (Is(u.KMETHOD.v(), "Reference")) {
            // At the reference temperature the ratio is 1 and the difference of reciprocals is 0,
            // so K equals PRE_EXP there. TREF is in the unit of T and needs the same shift to
            // absolute temperature.
            const double tref = ck + u.TREF.v();
            if (hasT)
                as.Set(33, *k,
                       u.PRE_EXP.v() * std::pow(tabs / tref, u.TEMP_EXP.v()) *
                           std::exp(-((1 / tabs - 1 / tref) * (u.ACT_ENERGY.v() * 1000000 / rgas))));
        } else {
            as.Set(34, *k, int32_t{0});
        }
    }
    // Shared by the forward and the reverse factors, which differ only in their set, exponents and
    // target array. A factor is started only if its element, concentration and exponent all exist.
    auto power = [&](int32_t ordinal, QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& factors, const SUValue& set,
                     QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& exponents) {
        for (QX_StringSetIter c(set); c.Next();) {
            auto* x = Find<QX_REALVARIABLE>(factors, c.v());
            auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v());
            auto* e = Find<QX_REALVARIABLE>(exponents, c.v());
            if (x && user && e) as.Set(ordinal, *x, std::pow(user->v() + 1e-35, e->v()));
        }
    };
    power(35, COMPDRVFORCETERM, QX_SetValue(u.ACTIVECOMPS.v()), u.EXPONENT);
    // The scale is taken from the forward exponents alone but also divides the reverse term, so
    // both stay comparable. With 1e5 N/sqm per bar, exponents 1 and 0.5 give 1e5^1.5, about
    // 3.16e7. It must be set before the driving-force terms that divide by it.
    if (pp)
        as.Set(36, DRVSCALE, Prod102556848(-1));
    else
        as.Set(37, DRVSCALE, 1.0);
    if (term) as.Set(38, *term, Prod102558488(-1) * (DFC.v() * (1 / DRVSCALE.v())));
    if (Is(u.REVERSIBLE.v(), "Yes")) {
        if (Is(u.REVPARAMCALC.v(), "User-Specified")) {
            if (lh && hasT) {
                const QX_LHHWRXNPARAM& c = *lh;
                as.Set(39, DFC, std::exp((c.DF.v() * tabs + c.CF.v() * std::log(tabs)) + (c.BF.v() / tabs + c.AF.v())));
                as.Set(40, DFCREV,
                       std::exp((c.DR.v() * tabs + c.CR.v() * std::log(tabs)) + (c.BR.v() / tabs + c.AR.v())));
            }
            // With user-specified parameters the two directions differ only through DFC and
            // DFCREV, so the reverse constant is simply the forward one.
            if (krev && k) as.Set(41, *krev, k->v());
        } else {
            // Here the equilibrium constant carries the whole difference between the directions,
            // through KREV, so both driving-force constants are 1. Any REVPARAMCALC other than
            // "User-Specified" ends up in this branch.
            as.Set(42, DFC, 1.0);
            as.Set(43, DFCREV, 1.0);
            auto* keq = Bound<QX_NOTYPE>(KEQ, r);
            // The addend keeps the start finite when KEQ is 0. K = 2 and KEQ = 4 give about 0.5.
            if (krev && k && keq) as.Set(44, *krev, k->v() / (keq->v() + 0.00001));
        }
        // The reverse factors have to be started before the product over them is taken in
        // statement 46.
        power(45, COMPDRVFORCETERMREV, QX_SetValue(u.ACTIVECOMPSREV.v()), u.EXPONENTREV);
        if (termrev) as.Set(46, *termrev, Prod102599512(-1) * (DFCREV.v() * (1 / DRVSCALE.v())));
    }

    // Rate.
    QX_REACTION* rate = Bound<QX_REACTION>(RATE, r);
    if (rate == nullptr || k == nullptr || krev == nullptr || term == nullptr || termrev == nullptr) return;
    // Net driving force, forward minus reverse: 2 * 3 - 4 * 0.5 = 4.
    const double driving = k->v() * term->v() - termrev->v() * krev->v();
    // The driving-force terms were divided by DRVSCALE and ADSEXPRESS by ADSSCALE. This ratio
    // undoes both, so scaling changes the size of the intermediate variables but not the rate.
    // Changing a scale in one place only would break that.
    const double scales = DRVSCALE.v() / ADSSCALE.v();
    if (Is(u.RBASIS.v(), "Reac-Vol")) {
        as.Set(47, *rate, driving * (u.RATEUNITCONV.v() * (*HR_TO_S).v()) * (scales * (1 / ADSEXPRESS.v())));
    } else if (Is(u.RBASIS.v(), "Cat-Wt")) {
        // The rate per catalyst weight is converted with the catalyst mass per bed volume, density
        // times the solid fraction: 1000 and a voidage of 0.4 give 600. It is then divided by the
        // phase's holdup, with 0.00001 added so that a zero holdup does not divide by zero.
        QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
        auto* cateff = Bound<QX_FRACTION>(CATEFF, u.PHASE.v());
        auto* holdup = Bound<QX_FRACTION>(HOLDUP, u.PHASE.v());
        if (cm && cateff && holdup)
            as.Set(48, *rate,
                   driving * cateff->v() * (cm->CATDENSITY.v() * (1 - cm->BEDVOIDAGE.v())) *
                       (u.RATEUNITCONV.v() * (*HR_TO_S).v()) * (scales * 1 / (holdup->v() * ADSEXPRESS.v() + 0.00001)));
    }
}

// ---- evaluation helpers ----

SUValue& QX_LHHWRXNRATE::UnionFn102424960() {
    // The set is static, so one object serves every instance and every call. Merge the result at
    // once, as statement 9 does, and do not keep the reference across another call.
    static QX_SetValue result(8);
    return qx::rxn::AdsorptionUnion(result, *this, Adsorption(ReactionParameters(*this)));
}

// The conversion from bar to N/sqm raised to each component's exponent. A component without an
// exponent counts as exponent 0 and so contributes 1.
double QX_LHHWRXNRATE::Prod102533008(QX_IntegerSetIter& iter, int32_t k) {
    return TermProduct(Adsorption(ReactionParameters(*this)), iter, k, [&](QX_ADSPARAM& ads, QX_StringSetIter& c) {
        return std::pow((*BAR_TO_N_M2).v(), Current(Find<QX_REALVARIABLE>(ads.EXPONENT, c.v())));
    });
}

// Estimates the adsorption sum with every pressure at one bar and the constants at 25 C; statement
// 29 raises it to ADS_POWER. One component with exponent 1 and a KADTERMSCALE of 2 give 2e5.
double QX_LHHWRXNRATE::Sigma102533088() {
    return qx::eval::Sigma(ADSTERMSET.v(), [&](QX_IntegerSetIter& i) {
        return Prod102533008(i, -1) * Current(Find<QX_REALVARIABLE>(KADTERMSCALE, i.v()));
    });
}

// Unlike a missing exponent, a missing factor reads as 0 and makes the whole product 0.
double QX_LHHWRXNRATE::Prod111431568(QX_IntegerSetIter& iter, int32_t k) {
    return TermProduct(Adsorption(ReactionParameters(*this)), iter, k, [&](QX_ADSPARAM&, QX_StringSetIter& c) {
        return Current(Find<QX_REALVARIABLE>(ADSCOMPDRVFORCETERM, iter.v(), c.v()));
    });
}

// The unscaled adsorption sum, each term's constant times its factors: constants 1 and 2 with
// factor products 1 and 3 give 1 + 6 = 7. Sigma102537048 computes the same sum, so keep the two
// alike.
double QX_LHHWRXNRATE::Sigma111431368() {
    return qx::eval::Sigma(ADSTERMSET.v(), [&](QX_IntegerSetIter& i) {
        return Prod111431568(i, -1) * Current(Find<QX_REALVARIABLE>(KADS, i.v()));
    });
}

double QX_LHHWRXNRATE::Prod102536968(QX_IntegerSetIter& iter, int32_t k) { return Prod111431568(iter, k); }

double QX_LHHWRXNRATE::Sigma102537048() {
    return qx::eval::Sigma(ADSTERMSET.v(), [&](QX_IntegerSetIter& i) {
        return Prod102536968(i, -1) * Current(Find<QX_REALVARIABLE>(KADS, i.v()));
    });
}

// The lambda may use rx unchecked, because ReactionProduct returns 1 without calling it when there
// is no reaction.
double QX_LHHWRXNRATE::Prod102556848(int32_t k) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    return ReactionProduct(rx, false, k, [&](QX_StringSetIter& c) {
        return std::pow((*BAR_TO_N_M2).v(), Current(Find<QX_REALVARIABLE>(rx->EXPONENT, c.v())));
    });
}

double QX_LHHWRXNRATE::Prod112590440(int32_t k) {
    return ReactionProduct(ReactionParameters(*this), false, k, [&](QX_StringSetIter& c) {
        return Current(Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c.v()));
    });
}

double QX_LHHWRXNRATE::Prod102558488(int32_t k) { return Prod112590440(k); }

// The flag true selects the reverse active components, and the factors come from the matching
// reverse array. Position -1, which the callers in Assignments pass, leaves no component out.
double QX_LHHWRXNRATE::Prod112593352(int32_t k) {
    return ReactionProduct(ReactionParameters(*this), true, k, [&](QX_StringSetIter& c) {
        return Current(Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, c.v()));
    });
}

double QX_LHHWRXNRATE::Prod102599512(int32_t k) { return Prod112593352(k); }

// ---- equations ----

// Nine statements, one group each: user-unit concentrations, adsorption constants, adsorption
// factors, adsorption expression, rate constant, forward factors, forward driving force, reverse
// side, rate. The options choose the equations while they are sent. Without the reaction's
// parameters nothing is sent; an equation on an element that is not there is not sent either.
template <class Pass>
void QX_LHHWRXNRATE::Equations(Pass& eq) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    if (rx == nullptr) return;
    QX_QEVRXNPARAMUNION& u = *rx;
    QX_LHHWRXNPARAM* lh = Adsorption(rx);
    const std::string rxn = (*IRXN).v();
    const char* r = rxn.c_str();
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
    QX_POS_LARGE* k = Bound<QX_POS_LARGE>(K, r);
    QX_POS_LARGE* krev = Bound<QX_POS_LARGE>(KREV, r);
    QX_POS_LARGE* term = Bound<QX_POS_LARGE>(DRVFORCETERM, r);
    QX_POS_LARGE* termrev = Bound<QX_POS_LARGE>(DRVFORCETERMREV, r);
    // A null pointer stands for an unbound temperature, so each equation that needs T can be
    // skipped with a plain test.
    QX_TEMPERATURE* t = qx::Linked(T) ? &*T : nullptr;
    const QX_SetValue forward(u.ACTIVECOMPS.v());
    const QX_SetValue reverse(u.ACTIVECOMPSREV.v());

    // 1: concentrations in the user's units.
    qx::rxn::UserConcentrations(eq, 1, "QX_Eqn1", *this, u.CONCUNITCONV1, u.CONCUNITCONV2);

    // 2-4: adsorption constants, the factor of each active component in each term, and the
    // scaled adsorption expression (1 without terms).
    if (lh && t) qx::rxn::AdsorptionConstants(eq, 2, *this, *lh, *t);
    // Needs the configuration model as well, unlike the constants before it and the expression
    // after it, which are sent without one.
    if (lh && cm) qx::rxn::AdsorptionFactors(eq, 3, *this, *lh, *cm, "QX_Eqn4", "QX_Eqn5", 112739072);
    if (lh) qx::rxn::AdsorptionExpression(eq, 4, *this, *lh, "QX_Eqn6");

    // 5: rate constant.
    if (k && t) qx::rxn::RateConstant(eq, 5, *this, u, *k, *t);

    // 6, 7: forward factors and driving force. A component outside the model's own active
    // components has no concentration in the user's units, and one that the law has not sized its
    // factors over yet has no factor: neither sends a factor, and the driving force waits for every
    // factor.
    if (cm)
        for (QX_StringSetIter c(forward); c.Next();)
            if (auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v()))
                if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c.v()))
                    qx::rxn::PowerFactor(eq, 6, *cm, "QX_Eqn13", "QX_Eqn14", 112740608, *user, u.EXPONENT(c.v()), *x);
    // The product indexes every forward factor directly, so Holds must confirm first that each
    // element exists. With DFC = 1, DRVSCALE = 1e5 and a single factor of 2e5 the term is 2.
    if (term && qx::rxn::Holds(COMPDRVFORCETERM, forward))
        eq.Equation(7, "DFTerm", V(*term),
                    ((qx::R(1.0) / V(DRVSCALE)) * V(DFC)) *
                        qx::Product(forward, [&](QX_StringSetIter& c) { return V(COMPDRVFORCETERM(c.v())); }));

    // 8: reverse side.
    if (Is(u.REVERSIBLE.v(), "Yes")) {
        if (Is(u.REVPARAMCALC.v(), "User-Specified")) {
            if (lh && t) {
                // The exponential keeps both constants positive. With all four coefficients at 0
                // the constant is exp(0) = 1, the value used in the other branches.
                eq.Equation(8, "DFConst", V(DFC), qx::rxn::Correlation(*this, *t, lh->AF, lh->BF, lh->CF, lh->DF));
                eq.Equation(8, "DFConstRev", V(DFCREV),
                            qx::rxn::Correlation(*this, *t, lh->AR, lh->BR, lh->CR, lh->DR));
            }
            if (krev && k) eq.Equation(8, "RateConstantRev", V(*krev), V(*k));
        } else {
            eq.Equation(8, "QX_Eqn19", V(DFC), I(1));
            eq.Equation(8, "QX_Eqn20", V(DFCREV), I(1));
            auto* keq = Bound<QX_NOTYPE>(KEQ, r);
            // Written as a product, so no division by KEQ is needed. With DFC and DFCREV at 1, the
            // driving force vanishes when the reverse product divided by the forward product
            // equals KEQ.
            if (krev && k && keq) eq.Equation(8, "QX_Eqn21", V(*krev) * V(*keq), V(*k));
        }
        if (cm)
            for (QX_StringSetIter c(reverse); c.Next();)
                if (auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v()))
                    if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, c.v()))
                        qx::rxn::PowerFactor(eq, 8, *cm, "QX_Eqn22", "QX_Eqn23", 112742144, *user, u.EXPONENTREV(c.v()),
                                             *x);
        // Same check and same form as the forward term, including the shared DRVSCALE, which the
        // rate multiplies back in once for both directions.
        if (termrev && qx::rxn::Holds(COMPDRVFORCETERMREV, reverse))
            eq.Equation(8, "DFTermrev", V(*termrev),
                        ((qx::R(1.0) / V(DRVSCALE)) * V(DFCREV)) *
                            qx::Product(reverse, [&](QX_StringSetIter& c) { return V(COMPDRVFORCETERMREV(c.v())); }));
    } else {
        // An irreversible reaction still gets equations for these four variables, so they stay
        // determined and the rate's reverse part becomes zero.
        eq.Equation(8, "QX_Eqn25", V(DFC), I(1));
        eq.Equation(8, "QX_Eqn26", V(DFCREV), I(0));
        if (termrev) eq.Equation(8, "QX_Eqn27", V(*termrev), I(0));
        if (krev) eq.Equation(8, "QX_Eqn28", V(*krev), I(0));
    }

    // 9: rate, per reactor volume or per catalyst weight.
    QX_REACTION* rate = Bound<QX_REACTION>(RATE, r);
    // The reverse elements are required even for an irreversible reaction, because the rate
    // equation has the same form in both cases.
    if (rate == nullptr || k == nullptr || krev == nullptr || term == nullptr || termrev == nullptr) return;
    qx::rxn::AdsorptionRate(eq, 9, *this, u, cm, *rate, *k, *krev, *term, *termrev, ADSEXPRESS, ADSSCALE);
}

// The template body is visible only in this source file, so each pass type used elsewhere needs
// its own instantiation here.
template void QX_LHHWRXNRATE::Equations(qx::StructurePass&);
template void QX_LHHWRXNRATE::Equations(qx::EmitPass&);
