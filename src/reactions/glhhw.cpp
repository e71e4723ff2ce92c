// Registrations, assignments, evaluation helpers and equations of the generalised adsorption
// expression of one sub-class, and the class-level union that holds one per sub-class.
#include "reactions/glhhw.h"

#include <cmath>
#include <optional>
#include <string>

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/adsorption.h"
#include "reactions/laws.h"

using qx::V;
using qx::rxn::Bound;
using qx::rxn::ConfigurationModel;
using qx::rxn::Current;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::TermCoefficients;
using qx::rxn::TermProduct;

namespace {

// The class element of the union's or the distribution's class, or null.
template <class M>
QX_QEVCLSPARAMUNION* ClassUnion(M& m, int32_t cls) {
    return Find<QX_QEVCLSPARAMUNION>((*m.IRXNCFG).CLSPARAM, cls);
}

// The parameters of the distribution's class and sub-class, or null.
QX_GLHHWCLSPARAM* ClassParameters(QX_GLHHWCLSDIST& m) {
    if (!qx::Linked(m.ICLS)) return nullptr;
    QX_QEVCLSPARAMUNION* c = ClassUnion(m, (*m.ICLS).v());
    return c ? Find<QX_GLHHWCLSPARAM>(c->GLHHW, m.ISUBCLS.v()) : nullptr;
}

// The last concentration type of the configuration whose phase and basis are the class's, if any.
std::optional<int32_t> MatchingType(QX_QEVRXNCFG& cfg, QX_GLHHWCLSPARAM& cp) {
    std::optional<int32_t> found;
    const QX_SetValue types(cfg.CONCTYPESET.v());
    for (QX_IntegerSetIter k(types); k.Next();) {
        auto* phase = Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, k.v(), 1);
        auto* basis = Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, k.v(), 2);
        if (phase && basis && Is(phase->v(), cp.PHASE.v()) && Is(basis->v(), cp.CBASIS.v())) found = k.v();
    }
    return found;
}

}  // namespace

// ---- adsorption expression of one sub-class ----

void QX_GLHHWCLSDIST::Register() {
    QX_REGISTER_GLOBAL(BAR_TO_N_M2);
    QX_REGISTER_GLOBAL(C_TO_K);
    qx::Register(this, CATEFF, "CATEFF", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, HOLDUP, "HOLDUP", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, ICLS, "ICLS", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", "QEV internal parameter; do not modify.");
    qx::Register(this, ICLSCONCTYPE, "ICLSCONCTYPE", "QEV internal parameter; do not modify.");
    qx::Register(this, ADSTERMSET, "ADSTERMSET", "Set for adsorption terms");
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", nullptr);
    qx::Register(this, CONCUSER, "CONCUSER", "Concentration is user-specified units");
    qx::Register(this, LNKADS, "LNKADS", nullptr);
    qx::Register(this, KADS, "KADS", nullptr);
    qx::Register(this, ADSEXPRESS, "ADSEXPRESS", nullptr);
    qx::Register(this, ADSSCALE, "ADSSCALE", "Scaling factor for the adsorption expression");
    qx::Register(this, KADTERMSCALE, "KADTERMSCALE", "Scaling factor for kadterm");
    qx::Register(this, ADSCOMPDRVFORCETERM, "ADSCOMPDRVFORCETERM", nullptr);
}

void QX_GLHHWCLSDIST::Dims() {
    CONCUSER.SetDim(ACTIVECOMPS);
    LNKADS.SetDim(ADSTERMSET);
    KADS.SetDim(ADSTERMSET);
    KADTERMSCALE.SetDim(ADSTERMSET);
    ADSCOMPDRVFORCETERM.SetDim(ADSTERMSET, Components());
}

void QX_GLHHWCLSDIST::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, BAR_TO_N_M2);
    QX_ASSIGN_GLOBAL(as, 2, C_TO_K);
}

// The class's terms and components, its concentration type, and the fixed scales: with partial
// pressures in N/sqm each term's constant at 25 C and the expression at 25 C and one bar, else 1.
// Without the class's parameters only what needs none is assigned.
void QX_GLHHWCLSDIST::Assignments(qx::Assigner& as) {
    QX_GLHHWCLSPARAM* cp = ClassParameters(*this);
    if (cp) {
        as.Set(3, ADSTERMSET, QX_SetValue(qx::RangeTo(cp->NADSTERM.v())));
        as.Set(4, ACTIVECOMPS, QX_SetValue(UnionFn102165408()));
    }
    const QX_SetValue own(ACTIVECOMPS.v());
    for (QX_StringSetIter c(own); c.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(CONCUSER, c.v())) as.Set(5, x->LOWER(), int32_t{0});
    if (cp) {
        QX_QEVRXNCFG& cfg = *IRXNCFG;
        const QX_SetValue types(cfg.CONCTYPESET.v());
        for (QX_IntegerSetIter k(types); k.Next();) {
            auto* phase = Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, k.v(), 1);
            auto* basis = Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, k.v(), 2);
            if (phase && basis && Is(phase->v(), cp->PHASE.v()) && Is(basis->v(), cp->CBASIS.v()))
                as.Set(6, ICLSCONCTYPE, k.v());
        }
    }
    as.Spec(7, ADSSCALE, 4);
    as.Set(8, ADSSCALE, 1.0);
    const QX_SetValue terms(ADSTERMSET.v());
    for (QX_IntegerSetIter i(terms); i.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(KADTERMSCALE, i.v())) as.Spec(9, *x, 4);
    for (QX_IntegerSetIter i(terms); i.Next();)
        if (auto* x = Find<QX_REALVARIABLE>(KADTERMSCALE, i.v())) as.Set(10, *x, 1.0);
    const QX_SetValue components(Components().v());
    auto eachFactor = [&](const auto& statement) {
        for (QX_IntegerSetIter i(terms); i.Next();)
            for (QX_StringSetIter c(components); c.Next();)
                if (auto* x = Find<QX_REALVARIABLE>(ADSCOMPDRVFORCETERM, i.v(), c.v())) statement(*x);
    };
    eachFactor([&](QX_REALVARIABLE& x) { as.Spec(11, x, 4); });
    eachFactor([&](QX_REALVARIABLE& x) { as.Set(12, x, 1.0); });
    eachFactor([&](QX_REALVARIABLE& x) { as.Set(13, x.LOWER(), int32_t{0}); });
    const bool pp = cp && Is(cp->CBASIS.v(), "Partial pressure") && Is(cp->PRESUNIT.v(), "N/sqm");
    if (cp) {
        const double t25 = (*C_TO_K).v() + 25;
        for (QX_IntegerSetIter i(terms); i.Next();) {
            auto* x = Find<QX_REALVARIABLE>(KADTERMSCALE, i.v());
            QX_REALVARIABLE* c[4];
            if (x == nullptr) continue;
            if (!pp)
                as.Set(15, *x, int32_t{1});
            else if (TermCoefficients(*cp, i.v(), c))
                as.Set(14, *x, std::exp((c[0]->v() + c[1]->v() / t25) + c[2]->v() * std::log(t25) + c[3]->v() * t25));
        }
        for (QX_IntegerSetIter i(terms); i.Next();) {
            auto* term = Find<QX_ADSPARAM>(cp->ADSPARAM, i.v());
            if (term == nullptr) continue;
            const QX_SetValue active(term->ACTIVECOMPS.v());
            for (QX_StringSetIter c(active); c.Next();)
                if (auto* x = Find<QX_REALVARIABLE>(ADSCOMPDRVFORCETERM, i.v(), c.v())) as.Spec(16, *x, 1);
        }
    }
    if (pp && cp->NADSTERM.v() > 0)
        as.Set(17, ADSSCALE, std::pow(Sigma102186488(), cp->ADS_POWER.v()));
    else
        as.Set(18, ADSSCALE, 1.0);
}

SUValue& QX_GLHHWCLSDIST::UnionFn102165408() {
    static QX_SetValue result(8);
    return qx::rxn::AdsorptionUnion(result, *this, ClassParameters(*this));
}

double QX_GLHHWCLSDIST::Prod102186408(QX_IntegerSetIter& iter, int32_t k) {
    return TermProduct(ClassParameters(*this), iter, k, [&](QX_ADSPARAM& ads, QX_StringSetIter& c) {
        return std::pow((*BAR_TO_N_M2).v(), Current(Find<QX_REALVARIABLE>(ads.EXPONENT, c.v())));
    });
}

double QX_GLHHWCLSDIST::Sigma102186488() {
    return qx::eval::Sigma(ADSTERMSET.v(), [&](QX_IntegerSetIter& i) {
        return Prod102186408(i, -1) * Current(Find<QX_REALVARIABLE>(KADTERMSCALE, i.v()));
    });
}

double QX_GLHHWCLSDIST::Prod111420328(QX_IntegerSetIter& iter, int32_t k) {
    return TermProduct(ClassParameters(*this), iter, k, [&](QX_ADSPARAM&, QX_StringSetIter& c) {
        return Current(Find<QX_REALVARIABLE>(ADSCOMPDRVFORCETERM, iter.v(), c.v()));
    });
}

double QX_GLHHWCLSDIST::Sigma111420128() {
    return qx::eval::Sigma(ADSTERMSET.v(), [&](QX_IntegerSetIter& i) {
        return Prod111420328(i, -1) * Current(Find<QX_REALVARIABLE>(KADS, i.v()));
    });
}

// Adsorption constants, concentrations in the class's units, concentration factors and the
// expression, one group each. Without the class's parameters nothing is sent. The concentrations
// are sent only when a concentration type of the configuration has the class's phase and basis:
// otherwise ICLSCONCTYPE still holds an earlier or default number that names no such type.
template <class Pass>
void QX_GLHHWCLSDIST::Equations(Pass& eq) {
    QX_GLHHWCLSPARAM* cp = ClassParameters(*this);
    if (cp == nullptr) return;
    if (qx::Linked(T)) qx::rxn::AdsorptionConstants(eq, 1, *this, *cp, *T);
    if (MatchingType(*IRXNCFG, *cp) && qx::Linked(DRVFORCE))
        if (auto* drv = Find<QX_MF2CONC>(*DRVFORCE, ICLSCONCTYPE.v())) {
            const QX_SetValue own(ACTIVECOMPS.v());
            for (QX_StringSetIter c(own); c.Next();) {
                auto* conc = Find<QX_POS_LARGE>(drv->CONC, c.v());
                auto* user = Find<QX_REALVARIABLE>(CONCUSER, c.v());
                if (conc && user)
                    eq.Equation(2, "QX_Eqn3", V(*user), (V(*conc) - V(cp->CONCUNITCONV2)) / V(cp->CONCUNITCONV1));
            }
        }
    if (QX_QEVRXNCFGMODEL* cm = ConfigurationModel(*this))
        qx::rxn::AdsorptionFactors(eq, 3, *this, *cp, *cm, "QX_Eqn4", "QX_Eqn5", 111486152);
    qx::rxn::AdsorptionExpression(eq, 4, *this, *cp, "QX_Eqn6");
}

template void QX_GLHHWCLSDIST::Equations(qx::StructurePass&);
template void QX_GLHHWCLSDIST::Equations(qx::EmitPass&);

// ---- class-level union ----

void QX_QEVCLSDISTUNION::Register() {
    qx::Register(this, CATEFF, "CATEFF", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, HOLDUP, "HOLDUP", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, ICLS, "ICLS", "QEV internal parameter; do not modify.");
    qx::Register(this, ICLSCONCTYPE, "ICLSCONCTYPE", "QEV internal parameter; do not modify.");
    qx::Register(this, QX_GLHHW_SET1, "QX_GLHHW_SET1", nullptr);
    qx::Register(this, GLHHW, "GLHHW", nullptr);
}

void QX_QEVCLSDISTUNION::Dims() { GLHHW.SetDim(QX_GLHHW_SET1); }

namespace {

// The number of sub-classes of the union's class when it is a generalised adsorption class,
// else 0; 0 for a class the configuration does not hold.
int64_t SubClasses(QX_QEVCLSDISTUNION& m) {
    QX_QEVCLSPARAMUNION* c = ClassUnion(m, m.ICLS.v());
    if (c == nullptr) return 0;
    return int64_t{Is(c->RXNCLASS.v(), "GLHHW") ? 1 : 0} * c->NSUBCLS.v();
}

}  // namespace

void QX_QEVCLSDISTUNION::IndexSets(qx::Assigner& as) {
    as.IndexSet(1, *this, QX_GLHHW_SET1, qx::RangeTo(SubClasses(*this)));
}

// Each sub-class's expression gets the union's configuration and its sub-class number k, for the
// k of 1 to the sub-class count (worked out anew for each statement) that the set holds.
void QX_QEVCLSDISTUNION::Assignments(qx::Assigner& as) {
    auto each = [&](const auto& statement) {
        const int64_t n = SubClasses(*this);
        const QX_SetValue set(QX_GLHHW_SET1.v());
        for (QX_IntegerSetIter k(set); k.Next();)
            if (k.v() >= 1 && k.v() <= n)
                if (auto* element = Find<QX_GLHHWCLSDIST>(GLHHW, k.v())) statement(*element, k.v());
    };
    each([&](QX_GLHHWCLSDIST& e, int32_t) { qx::rxn::PassConfiguration(as, 2, *this, e); });
    each([&](QX_GLHHWCLSDIST& e, int32_t k) { as.Set(3, e.ISUBCLS, k); });
}
