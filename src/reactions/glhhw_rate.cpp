// Registrations, assignments, evaluation helpers and equations of the generalised adsorption
// (GLHHW) rate law.
#include <cmath>
#include <string>

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/adsorption.h"
#include "reactions/glhhw.h"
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

namespace {

// The adsorption expression of the reaction's class and sub-class, or null.
QX_GLHHWCLSDIST* Distribution(QX_GLHHWRXNRATE& m) {
    // Both links are tested first because the lookups below dereference them. The class number
    // picks the union and the sub-class number picks the expression inside it. A union whose class
    // is not GLHHW holds no expressions, so the result is null there too and callers must test it.
    if (!qx::Linked(m.ICLS) || !qx::Linked(m.ISUBCLS)) return nullptr;
    auto* u = Bound<QX_QEVCLSDISTUNION>(m.CLSDIST, (*m.ICLS).v());
    return u ? Find<QX_GLHHWCLSDIST>(u->GLHHW, (*m.ISUBCLS).v()) : nullptr;
}

}  // namespace

// K, KREV, DRVFORCETERM, DRVFORCETERMREV, KEQ and RATE are external arrays looked up by reaction
// name, and the methods below take the one element named by IRXN from each. The members from DFC
// on are the model's own.
void QX_GLHHWRXNRATE::Register() {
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
    qx::Register(this, COMPDRVFORCETERM, "COMPDRVFORCETERM", "Driving force contribution of a component");
    qx::Register(this, COMPDRVFORCETERMREV, "COMPDRVFORCETERMREV", "Reverse driving force contribution of a component");
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", nullptr);
    qx::Register(this, CONCUSER, "CONCUSER", "Concentration in user-specified units");
    qx::Register(this, DRVSCALE, "DRVSCALE", "Scaling factor for driving force");
    qx::Register(this, QX_EQUILCALC_SET1, "QX_EQUILCALC_SET1", nullptr);
    qx::Register(this, EQUILCALC, "EQUILCALC", nullptr);
}

// The reaction's component arrays follow its sets; without a reaction they stay as they are.
void QX_GLHHWRXNRATE::Dims() {
    // Forward and reverse factors are sized over separate sets, because a component may act in one
    // direction and not in the other. CONCUSER is sized over the joint set, so one concentration
    // serves both directions.
    if (QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this)) {
        COMPDRVFORCETERM.SetDim(rx->ACTIVECOMPS);
        COMPDRVFORCETERMREV.SetDim(rx->ACTIVECOMPSREV);
    }
    CONCUSER.SetDim(ACTIVECOMPS);
    EQUILCALC.SetDim(QX_EQUILCALC_SET1);
}

// Statement numbers run on through Globals (1 to 4), IndexSets (5) and Assignments (6 to 34), so a
// new statement must not reuse a number from another of these methods.
void QX_GLHHWRXNRATE::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, BAR_TO_N_M2);
    QX_ASSIGN_GLOBAL(as, 2, C_TO_K);
    QX_ASSIGN_GLOBAL(as, 3, HR_TO_S);
    QX_ASSIGN_GLOBAL(as, 4, R);
}

void QX_GLHHWRXNRATE::IndexSets(qx::Assigner& as) {
    // The range is 1 to 1 when the reverse constant is derived from the equilibrium constant and
    // empty otherwise, so EQUILCALC holds one element or none.
    as.IndexSet(5, *this, QX_EQUILCALC_SET1, qx::RangeTo(AutomaticReverse(ReactionParameters(*this)) ? 1 : 0));
}

// Defaults, the driving-force scale and starting values of the variables the equations determine,
// in the equations' forms but with additive guards (1e-35 on a concentration, 1e-05 on a divisor).
// A statement on an element that is not there (an unbound reference, a reaction, its coefficients
// or its class's expression missing) is passed over.
void QX_GLHHWRXNRATE::Assignments(qx::Assigner& as) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    as.Set(6, DFC, 1.0);
    as.Set(7, DFCREV, 0.0);
    // Sets a lower bound of 0 on each element the array already holds. A negative concentration
    // raised to a fractional exponent has no real value.
    auto lowerZero = [&](int32_t ordinal, QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& array, const SUValue& set) {
        for (QX_StringSetIter c(set); c.Next();)
            if (auto* x = Find<QX_REALVARIABLE>(array, c.v())) as.Set(ordinal, x->LOWER(), int32_t{0});
    };
    if (rx) {
        lowerZero(8, COMPDRVFORCETERM, QX_SetValue(rx->ACTIVECOMPS.v()));
        lowerZero(9, COMPDRVFORCETERMREV, QX_SetValue(rx->ACTIVECOMPSREV.v()));
        // The joint set holds a component once even if it acts in both directions: forward {A, B}
        // and reverse {B, C} give {A, B, C}.
        QX_SetValue all(rx->ACTIVECOMPS.v());
        all += rx->ACTIVECOMPSREV.v();
        as.Set(10, ACTIVECOMPS, all);
    }
    // Comes after statement 10 because it walks the set assigned there.
    lowerZero(11, CONCUSER, QX_SetValue(ACTIVECOMPS.v()));
    as.Spec(12, DRVSCALE, 4);
    // With a scale of 1, dividing the driving forces by it and multiplying the rate by it change
    // nothing. Statement 20 replaces it for pressures in pascal.
    as.Set(13, DRVSCALE, 1.0);
    const int32_t n = AutomaticReverse(rx) ? 1 : 0;
    for (int32_t k = 1; k <= n; ++k)
        if (auto* sub = Find<QX_CALCKEQ>(EQUILCALC, k)) qx::rxn::PassConfiguration(as, 14, *this, *sub);
    // Everything below reads the reaction's parameters; the statements above also serve a model
    // that has none yet.
    if (rx == nullptr) return;

    QX_QEVRXNPARAMUNION& u = *rx;
    const std::string rxn = (*IRXN).v();
    // r points into rxn's buffer, so rxn must stay alive and unchanged for as long as r is used.
    const char* r = rxn.c_str();
    QX_POS_LARGE* k = Bound<QX_POS_LARGE>(K, r);
    QX_POS_LARGE* krev = Bound<QX_POS_LARGE>(KREV, r);
    QX_POS_LARGE* term = Bound<QX_POS_LARGE>(DRVFORCETERM, r);
    QX_POS_LARGE* termrev = Bound<QX_POS_LARGE>(DRVFORCETERMREV, r);
    const bool hasT = qx::Linked(T);
    const double ck = (*C_TO_K).v();
    // The 0.0 merely fills in for an unlinked temperature; each use of t below is guarded by hasT.
    const double t = hasT ? (*T).v() : 0.0;
    const double rgas = (*R).v();
    if (k) {
        if (Is(u.KMETHOD.v(), "Standard")) {
            if (hasT)
                as.Set(15, *k,
                       (u.PRE_EXP.v() * std::pow(ck + t, u.TEMP_EXP.v())) *
                           std::exp((-1000000 * u.ACT_ENERGY.v()) / ((ck + t) * rgas)));
        } else if (Is(u.KMETHOD.v(), "Reference")) {
            // At the reference temperature the ratio is 1 and the exponent 0, so the constant
            // equals PRE_EXP. For 35 C against 25 C the difference of reciprocals is about
            // -0.0001088; if 1000000 * ACT_ENERGY / R is 6014 and TEMP_EXP is 0, the constant is
            // PRE_EXP times exp(0.655), about 1.92.
            if (hasT)
                as.Set(16, *k,
                       (u.PRE_EXP.v() * std::pow((ck + t) / (ck + u.TREF.v()), u.TEMP_EXP.v())) *
                           std::exp(-((1 / (ck + t) - 1 / (ck + u.TREF.v())) * (1000000 * u.ACT_ENERGY.v() / rgas))));
        } else {
            // Any other method starts the constant at zero, and the reverse constant derived from
            // it below then starts at zero as well.
            as.Set(17, *k, int32_t{0});
        }
    }
    // Must precede the factors, which read the values of CONCUSER.
    qx::rxn::UserConcentrationValues(as, 18, *this, u.CONCUNITCONV1, u.CONCUNITCONV2);
    // The guard keeps a zero concentration with a negative exponent finite: an exponent of -1
    // gives 1e35 instead of infinity. An exponent of 0.5 gives about 3.2e-18, close enough to zero
    // for a starting value.
    auto power = [&](int32_t ordinal, QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& factors, const SUValue& set,
                     QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& exponents) {
        for (QX_StringSetIter c(set); c.Next();) {
            auto* x = Find<QX_REALVARIABLE>(factors, c.v());
            auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v());
            auto* e = Find<QX_REALVARIABLE>(exponents, c.v());
            if (x && user && e) as.Set(ordinal, *x, std::pow(user->v() + 1e-35, e->v()));
        }
    };
    power(19, COMPDRVFORCETERM, QX_SetValue(u.ACTIVECOMPS.v()), u.EXPONENT);
    // The scale is the forward product with every concentration at one bar. With exponents 1 and
    // 0.5 it is 100000 to the power 1.5, about 3.2e7, which brings the driving force near 1 for
    // pressures around one bar.
    if (qx::rxn::PascalPressures(u)) as.Set(20, DRVSCALE, Prod102697912(-1));
    // Reads the factors from statement 19 and the scale from statement 20, so it has to follow
    // both.
    if (term) as.Set(21, *term, Prod102699472(-1) * (DFC.v() * (1 / DRVSCALE.v())));
    if (Is(u.REVERSIBLE.v(), "Yes")) {
        if (Is(u.REVPARAMCALC.v(), "User-Specified")) {
            auto* c = Find<QX_GLHHWRXNPARAM>(u.GLHHW, 1);
            if (c && hasT) {
                const double tk = ck + t;
                // Both constants are the exponential of a four-term correlation in absolute
                // temperature, so they are positive whatever the coefficients; all coefficients at
                // zero give 1.
                as.Set(22, DFC, std::exp((c->AF.v() + c->BF.v() / tk) + c->CF.v() * std::log(tk) + c->DF.v() * tk));
                as.Set(23, DFCREV, std::exp((c->AR.v() + c->BR.v() / tk) + c->CR.v() * std::log(tk) + c->DR.v() * tk));
            }
            // With user-given constants the two directions share one rate constant, and their
            // difference lies wholly in DFC and DFCREV.
            if (krev && k) as.Set(24, *krev, k->v());
        } else {
            // Here the driving-force constants are neutral and equilibrium enters through the
            // reverse constant. With k at 2 and an equilibrium constant of 4 it starts at about
            // 0.5; with an equilibrium constant of 0 the guard gives 200000 instead of a division
            // by zero.
            as.Set(25, DFC, 1.0);
            as.Set(26, DFCREV, 1.0);
            auto* keq = Bound<QX_NOTYPE>(KEQ, r);
            if (krev && k && keq) as.Set(27, *krev, k->v() / (keq->v() + 1e-05));
        }
        power(28, COMPDRVFORCETERMREV, QX_SetValue(u.ACTIVECOMPSREV.v()), u.EXPONENTREV);
        // The reverse term is divided by the same scale as the forward one, though that scale
        // comes from the forward exponents. Only then can a single multiplication in the rate undo
        // it for both.
        if (termrev) as.Set(29, *termrev, Prod102806032(-1) * (DFCREV.v() * (1 / DRVSCALE.v())));
    } else {
        // For an irreversible reaction the reverse term and constant are both zero, so the second
        // product in the rate vanishes.
        as.Set(30, DFC, 1.0);
        if (termrev) as.Set(31, *termrev, 0.0);
        if (krev) as.Set(32, *krev, 0.0);
    }

    // Rate, over the class's adsorption expression.
    QX_REACTION* rate = Bound<QX_REACTION>(RATE, r);
    QX_GLHHWCLSDIST* dist = Distribution(*this);
    // The rate reads all of these, so it keeps its earlier value when one is absent.
    if (rate == nullptr || k == nullptr || krev == nullptr || term == nullptr || termrev == nullptr || !dist) return;
    const double driving = term->v() * k->v() - termrev->v() * krev->v();
    // Restores the true magnitudes: the driving forces were divided by DRVSCALE, and the full
    // denominator is ADSSCALE times ADSEXPRESS. With scales of 1e5 and 1e10 the factor is 1e-5.
    const double scales = DRVSCALE.v() / dist->ADSSCALE.v();
    if (Is(u.RBASIS.v(), "Reac-Vol")) {
        as.Set(33, *rate,
               (driving * (u.RATEUNITCONV.v() * (*HR_TO_S).v())) * (scales * (1 / (dist->ADSEXPRESS.v() + 1e-05))));
    } else if (Is(u.RBASIS.v(), "Cat-Wt")) {
        // A rate per catalyst weight is multiplied by the catalyst mass per bed volume: a density
        // of 1200 and a voidage of 0.4 give 720. The phase's holdup stands inside the guarded
        // divisor, so a holdup of zero divides by 1e-05. A basis other than these two leaves the
        // rate untouched.
        QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
        auto* cateff = Bound<QX_FRACTION>(CATEFF, u.PHASE.v());
        auto* holdup = Bound<QX_FRACTION>(HOLDUP, u.PHASE.v());
        if (cm && cateff && holdup)
            as.Set(34, *rate,
                   (((driving * cateff->v()) * (cm->CATDENSITY.v() * (1 - cm->BEDVOIDAGE.v()))) *
                    (u.RATEUNITCONV.v() * (*HR_TO_S).v())) *
                       (scales * (1 / (holdup->v() * dist->ADSEXPRESS.v() + 1e-05))));
    }
}

double QX_GLHHWRXNRATE::Prod102697912(int32_t k) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    // The false flag selects the forward components, and rx is captured because the exponents are
    // read from it.
    return ReactionProduct(rx, false, k, [&](QX_StringSetIter& c) {
        return std::pow((*BAR_TO_N_M2).v(), Current(Find<QX_REALVARIABLE>(rx->EXPONENT, c.v())));
    });
}

// Leaving out position k gives the partial derivative of the product with respect to that factor.
double QX_GLHHWRXNRATE::Prod112600200(int32_t k) {
    return ReactionProduct(ReactionParameters(*this), false, k, [&](QX_StringSetIter& c) {
        return Current(Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c.v()));
    });
}

// A second name for the same product, used for the starting value of the forward driving force.
// Delegating keeps the two identical.
double QX_GLHHWRXNRATE::Prod102699472(int32_t k) { return Prod112600200(k); }

double QX_GLHHWRXNRATE::Prod112603112(int32_t k) {
    // The true flag selects the reverse components, which must match the array read here:
    // COMPDRVFORCETERMREV is sized over that set.
    return ReactionProduct(ReactionParameters(*this), true, k, [&](QX_StringSetIter& c) {
        return Current(Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, c.v()));
    });
}

double QX_GLHHWRXNRATE::Prod102806032(int32_t k) { return Prod112603112(k); }

// Rate constant, user-unit concentrations, forward factors, forward driving force, reverse side
// and rate over the class's expression, one group each. The options choose the equations while
// they are sent. Without the reaction's parameters nothing is sent; an equation on an element that
// is not there (the class's expression included) is not sent either.
template <class Pass>
void QX_GLHHWRXNRATE::Equations(Pass& eq) {
    QX_QEVRXNPARAMUNION* rx = ReactionParameters(*this);
    if (rx == nullptr) return;
    QX_QEVRXNPARAMUNION& u = *rx;
    const std::string rxn = (*IRXN).v();
    const char* r = rxn.c_str();
    QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this);
    QX_POS_LARGE* k = Bound<QX_POS_LARGE>(K, r);
    QX_POS_LARGE* krev = Bound<QX_POS_LARGE>(KREV, r);
    QX_POS_LARGE* term = Bound<QX_POS_LARGE>(DRVFORCETERM, r);
    QX_POS_LARGE* termrev = Bound<QX_POS_LARGE>(DRVFORCETERMREV, r);
    QX_TEMPERATURE* t = qx::Linked(T) ? &*T : nullptr;
    // Both sets are taken once, so the factor loop, the completeness test and the product all run
    // over the same components.
    const QX_SetValue forward(u.ACTIVECOMPS.v());
    const QX_SetValue reverse(u.ACTIVECOMPSREV.v());

    // The groups state the same relations as the starting values in Assignments. A change to the
    // rate law has to be made in both places, or the solver starts from values that belong to
    // another law.
    if (k && t) qx::rxn::RateConstant(eq, 1, *this, u, *k, *t);
    qx::rxn::UserConcentrations(eq, 2, "ConcU", *this, u.CONCUNITCONV1, u.CONCUNITCONV2);
    // A component outside the model's own active components has no concentration in the user's
    // units, and one that the law has not sized its factors over yet has no factor: neither sends a
    // factor, and the driving force waits for every factor.
    if (cm)
        for (QX_StringSetIter c(forward); c.Next();)
            if (auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v()))
                if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERM, c.v()))
                    qx::rxn::PowerFactor(eq, 3, *cm, "QX_Eqn7", "QX_Eqn8", 112745600, *user, u.EXPONENT(c.v()), *x);
    // The product indexes each factor directly, without a null test, so Holds must confirm first
    // that every forward component has one.
    if (term && qx::rxn::Holds(COMPDRVFORCETERM, forward))
        eq.Equation(4, "DFTerm", V(*term),
                    ((qx::R(1.0) / V(DRVSCALE)) * V(DFC)) *
                        qx::Product(forward, [&](QX_StringSetIter& c) { return V(COMPDRVFORCETERM(c.v())); }));

    if (Is(u.REVERSIBLE.v(), "Yes")) {
        if (Is(u.REVPARAMCALC.v(), "User-Specified")) {
            if (auto* c = Find<QX_GLHHWRXNPARAM>(u.GLHHW, 1); c && t) {
                eq.Equation(5, "DFConst", V(DFC), qx::rxn::Correlation(*this, *t, c->AF, c->BF, c->CF, c->DF));
                eq.Equation(5, "DFConstRev", V(DFCREV), qx::rxn::Correlation(*this, *t, c->AR, c->BR, c->CR, c->DR));
            }
            // Mirrors statement 24: the temperature dependence of the equilibrium is carried by
            // the two constants above.
            if (krev && k) eq.Equation(5, "RateConstantRev", V(*krev), V(*k));
        } else {
            eq.Equation(5, "QX_Eqn13", V(DFC), I(1));
            eq.Equation(5, "QX_Eqn14", V(DFCREV), I(1));
            auto* keq = Bound<QX_NOTYPE>(KEQ, r);
            // Written as a product, not a quotient, so the equation needs no guard against an
            // equilibrium constant of zero and holds exactly, unlike the guarded starting value.
            if (krev && k && keq) eq.Equation(5, "QX_Eqn15", V(*krev) * V(*keq), V(*k));
        }
        if (cm)
            for (QX_StringSetIter c(reverse); c.Next();)
                if (auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v()))
                    if (auto* x = Find<QX_REALVARIABLE>(COMPDRVFORCETERMREV, c.v()))
                        qx::rxn::PowerFactor(eq, 5, *cm, "QX_Eqn16", "QX_Eqn17", 112747072, *user, u.EXPONENTREV(c.v()),
                                             *x);
        if (termrev && qx::rxn::Holds(COMPDRVFORCETERMREV, reverse))
            eq.Equation(5, "DFTermrev", V(*termrev),
                        ((qx::R(1.0) / V(DRVSCALE)) * V(DFCREV)) *
                            qx::Product(reverse, [&](QX_StringSetIter& c) { return V(COMPDRVFORCETERMREV(c.v())); }));
    } else {
        // These equations pin the forward constant at 1 and the reverse term and constant at 0, so
        // the rate equation below keeps one form for reversible and irreversible reactions.
        eq.Equation(5, "QX_Eqn19", V(DFC), I(1));
        if (termrev) eq.Equation(5, "QX_Eqn20", V(*termrev), I(0));
        if (krev) eq.Equation(5, "QX_Eqn21", V(*krev), I(0));
    }

    QX_REACTION* rate = Bound<QX_REACTION>(RATE, r);
    QX_GLHHWCLSDIST* dist = Distribution(*this);
    // The expression and its scale belong to the class's distribution, so reactions with the same
    // class and sub-class numbers divide by the same variable. The configuration element is passed
    // as a pointer and is not part of this test.
    if (rate && k && krev && term && termrev && dist)
        qx::rxn::AdsorptionRate(eq, 6, *this, u, cm, *rate, *k, *krev, *term, *termrev, dist->ADSEXPRESS,
                                dist->ADSSCALE);
}

// The template body lives in this source file, so each pass type used elsewhere needs an
// instantiation here; a new pass without one fails at link time.
template void QX_GLHHWRXNRATE::Equations(qx::StructurePass&);
template void QX_GLHHWRXNRATE::Equations(qx::EmitPass&);
