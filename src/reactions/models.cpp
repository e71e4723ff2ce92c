// Registrations, assignments and equations of the per-configuration reaction models.
#include "reactions/models.h"

#include <string>
#include <type_traits>

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "procedures/classes.h"
#include "reactions/laws.h"
#include "reactions/shared.h"

using qx::I;
using qx::R;
using qx::V;
using qx::rxn::Find;
using qx::rxn::Is;

namespace {

// The equation statements of the heat-of-reaction procedures, in the order of the model text.
struct EnthalpyCall {
    // Label sent with the procedure call. It shares one numbering with the labels written directly
    // in QX_CALCDHRXN::Equations, where these four sit between QX_Eqn8 and QX_Eqn13.
    const char* name;
    int32_t callId;
};
// Each entry has its own id, although the two vapour entries use one procedure and the two liquid
// entries another. A reaction sends one pair or the other, or neither when the property option is
// not "Rigorous".
constexpr EnthalpyCall kVapourReactants = {"QX_Eqn9", 111473928};
constexpr EnthalpyCall kVapourProducts = {"QX_Eqn10", 111474056};
constexpr EnthalpyCall kLiquidReactants = {"QX_Eqn11", 111474184};
constexpr EnthalpyCall kLiquidProducts = {"QX_Eqn12", 111474312};

// The set of the range 1 to n.
QX_SetValue UpTo(int32_t n) { return QX_SetValue(qx::RangeTo(n)); }

}  // namespace

// ---- base configuration model ----

void QX_QEVRXNBASECFGMODEL::Register() {
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, MWS, "MWS", nullptr);
    qx::Register(this, BEDVOIDAGE, "BEDVOIDAGE", nullptr);
    qx::Register(this, CATDENSITY, "CATDENSITY", nullptr);
    qx::Register(this, DHRXNREF, "DHRXNREF", "Heat of reaction at specified reference conditions");
    qx::Register(this, DHRXNCORR, "DHRXNCORR", "Heat of reaction correction(0 if no heat of reaction specified)");
    qx::Register(this, DHRXNCORRPHASE, "DHRXNCORRPHASE", "Heat of reaction correction in each phase");
    qx::Register(this, PROPOPTION, "PROPOPTION", nullptr);
    qx::Register(this, CPMC, "CPMC", "component mass capacity");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, COMPPRIMARYPHASE, "COMPPRIMARYPHASE", nullptr);
    qx::Register(this, HREACTION, "HREACTION", "Calculated heat of reaction for simple properties");
}

// The configuration is reached anew for every array.
void QX_QEVRXNBASECFGMODEL::Dims() {
    MWS.SetDim(Components());
    DHRXNREF.SetDim((*IRXNCFG).RXNSET);
    DHRXNCORR.SetDim((*IRXNCFG).RXNSET);
    // Phase comes first and reaction second. Every lookup in this array has to keep that order, as
    // the zero assignments in Assignments do.
    DHRXNCORRPHASE.SetDim((*IRXNCFG).ACTIVEPHASE, (*IRXNCFG).RXNSET);
    CPMC.SetDim(Components());
    COMPPRIMARYPHASE.SetDim(Components());
    HREACTION.SetDim((*IRXNCFG).RXNSET);
}

void QX_QEVRXNBASECFGMODEL::Assignments(qx::Assigner& as) {
    QX_QEVRXNBASECFG& cfg = *IRXNCFG;
    const QX_SetValue reactions(cfg.RXNSET.v());
    // The arrays are sized by the configuration's sets once the host has settled them: an element
    // it has not made yet is skipped, and assigned on a later call.
    for (QX_StringSetIter r(reactions); r.Next();)
        if (auto* h = Find<QX_ENTH_MOL>(DHRXNREF, r.v())) as.Set(1, h->UPPER(), 10000.0);
    for (QX_StringSetIter r(reactions); r.Next();)
        if (auto* h = Find<QX_ENTH_MOL>(DHRXNCORR, r.v())) as.Set(2, *h, 0.0);
    const QX_SetValue phases(cfg.ACTIVEPHASE.v());
    for (QX_StringSetIter p(phases); p.Next();)
        for (QX_StringSetIter r(reactions); r.Next();)
            if (auto* h = Find<QX_ENTH_MOL>(DHRXNCORRPHASE, p.v(), r.v())) as.Set(3, *h, 0.0);
    // The default goes first and the configuration's option after it. In the reverse order
    // "Rigorous" would replace whatever the configuration had chosen.
    as.Set(4, PROPOPTION, "Rigorous");
    as.Set(5, PROPOPTION, (*IRXNCFG).PROPOPTION.v());
}

// ---- heat of reaction ----

void QX_CALCDHRXN::Register() {
    QX_REGISTER_GLOBAL(C_TO_K);
    qx::Register(this, DHRXNCORR, "DHRXNCORR", nullptr);
    qx::Register(this, DHRXNCORRPHASE, "DHRXNCORRPHASE", nullptr);
    qx::Register(this, DHRXNREF, "DHRXNREF", nullptr);
    qx::Register(this, HREACTION, "HREACTION", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, IRXN, "IRXN", nullptr);
    qx::Register(this, DHPROP, "DHPROP", nullptr);
    qx::Register(this, HREAC, "HREAC", "Enthalpy of mixture containing reactants at stoichiometric composition");
    qx::Register(this, HPROD, "HPROD", "Enthalpy of mixture containing products at stoichiometric composition");
    qx::Register(this, ZREAC, "ZREAC", "Mole fractions in mixture containing reactants at stoichiometric composition");
    qx::Register(this, ZPROD, "ZPROD", "Mole fractions in mixture containing products at stoichiometric composition");
    qx::Register(this, SUMREAC, "SUMREAC", "Sum of reactant stoichiometric coefficients");
    qx::Register(this, SUMPROD, "SUMPROD", "Sum of product stoichiometric coefficients");
    qx::Register(this, INERTS, "INERTS", "component id of inerts");
    qx::Register(this, PROPOPTION, "PROPOPTION", nullptr);
    qx::Register(this, CPMC, "CPMC", "component mass capacity");
    qx::Register(this, MWC, "MWC", "Component molar weights");
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, COMPPRIMARYPHASE, "COMPPRIMARYPHASE", nullptr);
}

void QX_CALCDHRXN::Dims() {
    DHPROP.SetDim((*IRXNCFG).RXNSET);
    HREAC.SetDim((*IRXNCFG).RXNSET);
    HPROD.SetDim((*IRXNCFG).RXNSET);
    // The reaction is the first index and the component the second, so each reaction owns a full
    // row of fractions over the whole component list, including species that take no part in it.
    ZREAC.SetDim((*IRXNCFG).RXNSET, Components());
    ZPROD.SetDim((*IRXNCFG).RXNSET, Components());
    SUMREAC.SetDim((*IRXNCFG).RXNSET);
    SUMPROD.SetDim((*IRXNCFG).RXNSET);
    INERTS.SetDim((*IRXNCFG).RXNSET);
    CPMC.SetDim(Components());
    MWC.SetDim(Components());
    COMPPRIMARYPHASE.SetDim(Components());
}

// This takes statement number 1, which is why the numbering in Assignments starts at 2.
void QX_CALCDHRXN::Globals(qx::Assigner& as) { QX_ASSIGN_GLOBAL(as, 1, C_TO_K); }

void QX_CALCDHRXN::Assignments(qx::Assigner& as) {
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    const QX_SetValue reactions(cfg.RXNSET.v());
    const QX_SetValue components(Components().v());
    // The arrays over the reactions are sized once the host has settled the configuration's set: an
    // element it has not made yet is skipped, and assigned on a later call.
    for (QX_StringSetIter r(reactions); r.Next();)
        if (auto* h = Find<QX_ENTH_MOL>(DHPROP, r.v())) as.Set(2, h->UPPER(), 10000.0);
    // Zero is only a starting value here. The first equation group later ties each fraction to a
    // coefficient ratio or to zero.
    for (QX_StringSetIter r(reactions); r.Next();)
        for (QX_StringSetIter c(components); c.Next();)
            if (auto* z = Find<QX_MOLEFRACTION>(ZREAC, r.v(), c.v())) as.Set(3, *z, 0.0);
    for (QX_StringSetIter r(reactions); r.Next();)
        for (QX_StringSetIter c(components); c.Next();)
            if (auto* z = Find<QX_MOLEFRACTION>(ZPROD, r.v(), c.v())) as.Set(4, *z, 0.0);
    // A default that holds until the owning QX_QEVRXNCFGMODEL hands down the configuration's
    // option in its statement 9.
    as.Set(5, PROPOPTION, "Rigorous");
    for (QX_StringSetIter r(reactions); r.Next();) {
        auto* u = Find<QX_QEVRXNPARAMUNION>(cfg.RXNPARAM, r.v());
        auto* target = Find<QX_STRINGSET>(INERTS, r.v());
        if (u == nullptr || target == nullptr) continue;
        // Inerts are what remains of the component list once both sides of the reaction are
        // removed. With components A, B, C and D, reactants A and B and product C, the result is
        // D. A species on both sides is already gone after the first subtraction, so the second
        // changes nothing for it.
        QX_SetValue inerts(components);
        inerts -= u->PRODUCTS.v();
        inerts -= u->REACTANTS.v();
        as.Set(6, *target, inerts);
    }
}

// Two statements over the reactions: the stoichiometric mixtures (first group), then their
// enthalpies and the heats of reaction (second group). The option and phase texts choose the
// equations while they are sent. An equation on a holder's member the host has not bound is not
// sent.
template <class Pass>
void QX_CALCDHRXN::Equations(Pass& eq) {
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    QX_COMPONENTLISTNAME& list = Components();
    const QX_SetValue components(list.v());
    const QX_SetValue reactions(cfg.RXNSET.v());
    // These four arrays belong to a holder and may be unbound. A null pointer stands for that, and
    // each equation below first tests every pointer it is about to use, so one unbound array drops
    // only the equations that mention it.
    auto* dhrxncorr = qx::Linked(DHRXNCORR) ? &*DHRXNCORR : nullptr;
    auto* dhrxncorrphase = qx::Linked(DHRXNCORRPHASE) ? &*DHRXNCORRPHASE : nullptr;
    auto* dhrxnref = qx::Linked(DHRXNREF) ? &*DHRXNREF : nullptr;
    auto* hreaction = qx::Linked(HREACTION) ? &*HREACTION : nullptr;

    // For each reaction the components fall into separate groups, so no fraction is given two
    // equations. ZREAC is covered by the reactants, the products that are not reactants, and the
    // inerts; ZPROD by the products, the reactants that are not products, and the inerts. A change
    // to one group must keep the others complementary, or a fraction ends up with two equations or
    // none.
    for (QX_StringSetIter r(reactions); r.Next();) {
        const char* rn = r.v();
        QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM(rn);
        // Kept as a string of its own because the lambdas below read it by reference each time a
        // coefficient is looked up, including while a sum is being sent.
        const std::string phase = u.PHASE.v();
        // A coefficient the stoichiometry does not hold, or a fraction for a species outside the
        // component list, is a missing element: the statements that need it are skipped.
        auto coef = [&](const char* c) { return qx::rxn::Coefficient(cfg, phase.c_str(), c, rn); };
        // A sum is sent whole or not at all, since coefItem dereferences the coefficient without a
        // test. One missing coefficient therefore suppresses the entire sum, while in the fraction
        // loops it suppresses only that species' equation.
        auto allCoefs = [&](const SUValue& set) {
            for (QX_StringSetIter c(set); c.Next();)
                if (coef(c.v()) == nullptr) return false;
            return true;
        };
        // The term of the coefficient sums; a list keeps its term maker until the equation is sent.
        auto coefItem = [&](QX_StringSetIter& c) { return V(*coef(c.v())); };
        // With coefficients -1 for A, -2 for B and 1 for C, SUMREAC is -3 and SUMPROD is 1.
        if (allCoefs(u.REACTANTS.v())) eq.Equation(1, "QX_Eqn1", V(SUMREAC(rn)), qx::Sum(u.REACTANTS.v(), coefItem));
        if (allCoefs(u.PRODUCTS.v())) eq.Equation(1, "QX_Eqn2", V(SUMPROD(rn)), qx::Sum(u.PRODUCTS.v(), coefItem));
        const QX_SetValue reactants(u.REACTANTS.v());
        const QX_SetValue products(u.PRODUCTS.v());
        for (QX_StringSetIter c(reactants); c.Next();) {
            auto* z = Find<QX_MOLEFRACTION>(ZREAC, rn, c.v());
            auto* nu = coef(c.v());
            // Dividing by the sum cancels the sign: coefficients -1 and -2 over a sum of -3 give
            // fractions 1/3 and 2/3. The sum has to be non-zero for the ratio to exist.
            if (z && nu) eq.Equation(1, "QX_Eqn3", V(*z), V(*nu) / V(SUMREAC(rn)));
        }
        // A species that is both reactant and product already has its fraction from the loop
        // above, so it is removed here to avoid a second, conflicting equation.
        QX_SetValue productsOnly(products);
        productsOnly -= reactants;
        for (QX_StringSetIter c(productsOnly); c.Next();)
            if (auto* z = Find<QX_MOLEFRACTION>(ZREAC, rn, c.v())) eq.Equation(1, "QX_Eqn4", V(*z), I(0));
        for (QX_StringSetIter c(products); c.Next();) {
            auto* z = Find<QX_MOLEFRACTION>(ZPROD, rn, c.v());
            auto* nu = coef(c.v());
            if (z && nu) eq.Equation(1, "QX_Eqn5", V(*z), V(*nu) / V(SUMPROD(rn)));
        }
        QX_SetValue reactantsOnly(reactants);
        reactantsOnly -= products;
        for (QX_StringSetIter c(reactantsOnly); c.Next();)
            if (auto* z = Find<QX_MOLEFRACTION>(ZPROD, rn, c.v())) eq.Equation(1, "QX_Eqn6", V(*z), I(0));
        // The set comes from statement 6 of Assignments and holds only names from the component
        // list that sizes both fraction arrays, so the elements are addressed directly, without
        // the lookup used for the other groups.
        const QX_SetValue inerts(INERTS(rn).v());
        for (QX_StringSetIter c(inerts); c.Next();) {
            eq.Equation(1, "QX_Eqn7", V(ZREAC(rn, c.v())), I(0));
            eq.Equation(1, "QX_Eqn8", V(ZPROD(rn, c.v())), I(0));
        }
    }

    const bool rigorous = Is(PROPOPTION.v(), "Rigorous");
    const bool simple = Is(PROPOPTION.v(), "Simple");
    for (QX_StringSetIter r(reactions); r.Next();) {
        const char* rn = r.v();
        QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM(rn);

        // Enthalpy of each mixture at the reference state.
        auto enthalpy = [&](auto procedure, const EnthalpyCall& call, QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>& z,
                            QX_ENTH_MOL& h) {
            using W = typename decltype(procedure)::type;
            // The procedure parameter is an empty tag whose type selects the wrapper at compile
            // time. The arguments are positional: reference temperature and pressure first, then
            // the fractions in component list order, and the enthalpy last. The declared dimension
            // size must match the number of fractions the loop adds.
            qx::Call<W>(eq, 2, call.callId, call.name, 0, list, [&](auto& w) {
                w.Argument(u.TREF_DH);
                w.Argument(u.PREF_DH);
                w.Argument();
                w.SetDimensionSize(qx::ValueSetSize(components));
                for (QX_StringSetIter c(components); c.Next();) w.Element(z(rn, c.v()));
                w.Argument(h);
            });
        };
        auto sensible = [&](const char* name, QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION>& z, QX_ENTH_MOL& h) {
            // Each term is fraction times CPMC times MWC times the temperature rise above TREF_DH.
            // With one component at fraction 1, CPMC 4, MWC 18 and a rise of 10, the sum is 720
            // and h is 0.00072. At T equal to TREF_DH the enthalpy is zero.
            eq.Equation(2, name, R(1000000.0) * V(h), qx::Sum(components, [&](QX_StringSetIter& c) {
                            return (V(z(rn, c.v())) * V(CPMC(c.v()))) * (V(MWC(c.v())) * (V(T) - V(u.TREF_DH)));
                        }));
        };
        // Under "Rigorous", any phase text other than "Vapor" takes the liquid procedure. Any
        // option other than "Rigorous" takes the sensible form, whatever the phase.
        if (rigorous && Is(u.PHASE_DH.v(), "Vapor")) {
            enthalpy(std::type_identity<QXProc_PENTH_MOL_VAP>{}, kVapourReactants, ZREAC, HREAC(rn));
            enthalpy(std::type_identity<QXProc_PENTH_MOL_VAP>{}, kVapourProducts, ZPROD, HPROD(rn));
        } else if (rigorous) {
            enthalpy(std::type_identity<QXProc_PENTH_MOL_LIQ>{}, kLiquidReactants, ZREAC, HREAC(rn));
            enthalpy(std::type_identity<QXProc_PENTH_MOL_LIQ>{}, kLiquidProducts, ZPROD, HPROD(rn));
        } else {
            sensible("QX_Eqn13", ZREAC, HREAC(rn));
            sensible("QX_Eqn14", ZPROD, HPROD(rn));
        }

        // The enthalpies are per mole of mixture, so each is scaled back by its coefficient sum.
        // The two parts are added because the sign lies in the sums: with -3 and 1 the result is
        // HPROD less three times HREAC.
        eq.Equation(2, "QX_Eqn15", V(DHPROP(rn)), (V(HREAC(rn)) * V(SUMREAC(rn))) + (V(HPROD(rn)) * V(SUMPROD(rn))));

        // Reference heat of reaction and the correction between specified and property values.
        if (simple) {
            // In the simple case DHPROP holds only the sensible part, so the calculated heat is
            // the specified reference plus that part: -100 and 5 give -95. Nothing is left to
            // correct, hence the zero in QX_Eqn18. HREACTION gets an equation in this branch only.
            if (dhrxnref) eq.Equation(2, "QX_Eqn16", V((*dhrxnref)(rn)), V(u.DHRXNREF));
            if (hreaction && dhrxnref)
                eq.Equation(2, "QX_Eqn17", V((*hreaction)(rn)), V((*dhrxnref)(rn)) + V(DHPROP(rn)));
            if (dhrxncorr) eq.Equation(2, "QX_Eqn18", V((*dhrxncorr)(rn)), I(0));
        } else if (Is(u.DHOPT.v(), "User-Specified")) {
            // For a specified heat of -100 and a DHPROP of -90, QX_Eqn20 is satisfied by a
            // correction of 10, since 10 + (-100 - (-90)) is zero.
            if (dhrxnref) eq.Equation(2, "QX_Eqn19", V((*dhrxnref)(rn)), V(u.DHRXNREF));
            // The correction is the property value less the specified one: a sum, not a difference.
            if (dhrxncorr && dhrxnref)
                eq.Tree(2, "QX_Eqn20",
                        qx::Op(EOP_ADD, V((*dhrxncorr)(rn)), qx::Op(EOP_SUB, V((*dhrxnref)(rn)), V(DHPROP(rn)))));
        } else {
            // The reference is the property value itself here, so the correction is zero by
            // definition.
            if (dhrxnref) eq.Equation(2, "QX_Eqn21", V((*dhrxnref)(rn)), V(DHPROP(rn)));
            if (dhrxncorr) eq.Equation(2, "QX_Eqn22", V((*dhrxncorr)(rn)), I(0));
        }

        // The correction belongs to the reaction's own phase; every other phase has none.
        if (dhrxncorrphase == nullptr) continue;
        const std::string phase = u.PHASE.v();
        const QX_SetValue phases(cfg.ACTIVEPHASE.v());
        // If the reaction's phase is not among the active phases, every entry is set to zero and
        // the correction appears nowhere. If DHRXNCORR is unbound, the entry of the reaction's own
        // phase gets no equation while the others still get theirs.
        for (QX_StringSetIter p(phases); p.Next();) {
            if (Is(p.v(), phase.c_str())) {
                if (dhrxncorr) eq.Equation(2, "QX_Eqn23", V((*dhrxncorrphase)(phase.c_str(), rn)), V((*dhrxncorr)(rn)));
            } else {
                eq.Equation(2, "QX_Eqn24", V((*dhrxncorrphase)(p.v(), rn)), I(0));
            }
        }
    }
}

// The template body is in this source file, so both passes are instantiated here for callers
// elsewhere. Running the same body for both keeps their statements in step; a further pass type
// would need its own line.
template void QX_CALCDHRXN::Equations(qx::StructurePass&);
template void QX_CALCDHRXN::Equations(qx::EmitPass&);

// Numeric counterpart of the sum in QX_Eqn1. Unlike the equation it does not test for absent
// coefficients, so each reactant must have one in the reaction's phase.
double QX_CALCDHRXN::Sigma111578960(QX_StringSetIter& r) {
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM(r.v());
    const std::string phase = u.PHASE.v();
    return qx::eval::Sigma(u.REACTANTS.v(),
                           [&](QX_StringSetIter& c) { return cfg.CSTOICH(phase.c_str(), c.v()).COEF(r.v()).v(); });
}

// The same sum over the products, matching QX_Eqn2.
double QX_CALCDHRXN::Sigma111579184(QX_StringSetIter& r) {
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    QX_QEVRXNPARAMUNION& u = cfg.RXNPARAM(r.v());
    const std::string phase = u.PHASE.v();
    return qx::eval::Sigma(u.PRODUCTS.v(),
                           [&](QX_StringSetIter& c) { return cfg.CSTOICH(phase.c_str(), c.v()).COEF(r.v()).v(); });
}

// Evaluates the right side of QX_Eqn13 at the current values. The result is the bare sum, that is
// 1000000 times HREAC and not HREAC itself. The factors are grouped differently from the equation,
// which can change only the rounding.
double QX_CALCDHRXN::Sigma111413048(QX_StringSetIter& r) {
    const double tref = (*IRXNCFG).RXNPARAM(r.v()).TREF_DH.v();
    return qx::eval::Sigma(Components().v(), [&](QX_StringSetIter& c) {
        return ((T.v() - tref) * MWC(c.v()).v()) * (CPMC(c.v()).v() * ZREAC(r.v(), c.v()).v());
    });
}

// As above with the product mixture, matching QX_Eqn14.
double QX_CALCDHRXN::Sigma111414288(QX_StringSetIter& r) {
    const double tref = (*IRXNCFG).RXNPARAM(r.v()).TREF_DH.v();
    return qx::eval::Sigma(Components().v(), [&](QX_StringSetIter& c) {
        return ((T.v() - tref) * MWC(c.v()).v()) * (CPMC(c.v()).v() * ZPROD(r.v(), c.v()).v());
    });
}

// ---- configuration model ----

void QX_QEVRXNCFGMODEL::Register() {
    qx::Register(this, RXNACT, "RXNACT", nullptr);
    qx::Register(this, TOTALACT, "TOTALACT", nullptr);
    qx::Register(this, HOMFRACREAC, "HOMFRACREAC", "Fraction varied by Homotopy when initializing reactions");
    qx::Register(this, RXNSTATUS, "RXNSTATUS", nullptr);
    qx::Register(this, CALCHEATOFREACTION, "CALCHEATOFREACTION", nullptr);
    qx::Register(this, QX_CALCDHRXN_SET1, "QX_CALCDHRXN_SET1", nullptr);
    qx::Register(this, CALCDHRXN, "CALCDHRXN", nullptr);
    qx::Register(this, POWMETHOD, "POWMETHOD", nullptr);
    qx::Register(this, EPSPOW, "EPSPOW", nullptr);
}

void QX_QEVRXNCFGMODEL::Dims() {
    RXNACT.SetDim((*IRXNCFG).RXNACTDEF);
    TOTALACT.SetDim((*IRXNCFG).RXNSET);
    RXNSTATUS.SetDim((*IRXNCFG).RXNSET);
    // The dimension is the index set filled by IndexSets, so the array has one element or none,
    // depending on the switch.
    CALCDHRXN.SetDim(QX_CALCDHRXN_SET1);
}

// One heat-of-reaction model when the model's own switch reads "Yes" at the head.
void QX_QEVRXNCFGMODEL::IndexSets(qx::Assigner& as) {
    as.IndexSet(1, *this, QX_CALCDHRXN_SET1, qx::RangeTo(Is(CALCHEATOFREACTION.v(), "Yes") ? 1 : 0));
}

// The configuration's settings are copied, and the configuration and property data handed to
// the heat-of-reaction model. Its element may not exist yet when the switch was off at the head
// of this pass and the configuration's is on: its statements are then passed over until the next
// call, after the second head has made the element.
void QX_QEVRXNCFGMODEL::Assignments(qx::Assigner& as) {
    QX_QEVRXNBASECFG& cfg = *IRXNCFG;
    const QX_SetValue classes(cfg.RXNACTDEF.v());
    for (QX_StringSetIter a(classes); a.Next();) as.Spec(2, RXNACT(a.v()), 4);
    for (QX_StringSetIter a(classes); a.Next();) as.Set(3, RXNACT(a.v()), (*IRXNCFG).RXNACT(a.v()).v());
    for (QX_StringSetIter a(classes); a.Next();) as.Set(4, RXNACT(a.v()), (*IRXNCFG).RXNACT(a.v()).v());
    as.Set(5, HOMFRACREAC, int32_t{1});
    as.Spec(6, HOMFRACREAC, 4);
    // This must come before the set below, which tests the copied switch. Otherwise the statements
    // that follow would act on the model's previous setting.
    as.Set(7, CALCHEATOFREACTION, (*IRXNCFG).CALCHEATOFREACTION.v());

    const QX_SetValue models(UpTo(Is(CALCHEATOFREACTION.v(), "Yes") ? 1 : 0));
    for (QX_IntegerSetIter k(models); k.Next();) {
        auto* sub = Find<QX_CALCDHRXN>(CALCDHRXN, k.v());
        if (sub == nullptr) continue;
        // The sub-model is pointed at the same configuration by name. A null name becomes an empty
        // text because a std::string cannot be built from null. The 8 is this statement's number,
        // between 7 and 9.
        const char* named = static_cast<QX_StructureType&>(*IRXNCFG).v();
        const std::string name = named ? named : "";
        QX_Value value(name.c_str(), as.B(), as.A(), 8);
        static_cast<QX_StructureType&>(*sub->IRXNCFG).Assign(&value);
    }
    for (QX_IntegerSetIter k(models); k.Next();)
        if (auto* sub = Find<QX_CALCDHRXN>(CALCDHRXN, k.v())) as.Set(9, sub->PROPOPTION, (*IRXNCFG).PROPOPTION.v());
    // Only the simple option needs component data from here: CPMC enters the sensible enthalpy
    // sums, while the rigorous option gets its enthalpies from the property procedures.
    if (Is((*IRXNCFG).PROPOPTION.v(), "Simple")) {
        const QX_SetValue components(Components().v());
        for (QX_StringSetIter c(components); c.Next();) {
            for (QX_IntegerSetIter k(models); k.Next();) {
                auto* sub = Find<QX_CALCDHRXN>(CALCDHRXN, k.v());
                auto* phase = sub ? Find<QX_PRIMARYPHASETYPE>(sub->COMPPRIMARYPHASE, c.v()) : nullptr;
                if (phase) as.Set(10, *phase, COMPPRIMARYPHASE(c.v()).v());
            }
            for (QX_IntegerSetIter k(models); k.Next();) {
                auto* sub = Find<QX_CALCDHRXN>(CALCDHRXN, k.v());
                auto* cp = sub ? Find<QX_CPMASSPARAM>(sub->CPMC, c.v()) : nullptr;
                if (cp) as.Set(11, *cp, CPMC(c.v()).v());
            }
        }
    }
    as.Set(12, POWMETHOD, (*IRXNCFG).POWMETHOD.v());
    // A default first, then the configuration's value, so the order of these two statements
    // matters.
    as.Set(13, EPSPOW, 0.0001);
    as.Set(14, EPSPOW, (*IRXNCFG).EPSPOW.v());
}

// The total activity of every reaction and, for the simple property option, the links of the
// heat-of-reaction model's molar weights and temperature to the model's own.
template <class Pass>
void QX_QEVRXNCFGMODEL::Equations(Pass& eq) {
    QX_QEVRXNBASECFG& cfg = *IRXNCFG;
    const QX_SetValue reactions(cfg.RXNSET.v());
    // One equation per reaction: with two active classes at 0.5 and 0.8 the total activity is 0.4,
    // and a single class at zero makes the whole product zero.
    for (QX_StringSetIter r(reactions); r.Next();)
        eq.Equation(1, "QX_Eqn1", V(TOTALACT(r.v())),
                    qx::Product(cfg.ACTIVEACT(r.v()).v(), [&](QX_StringSetIter& a) { return V(RXNACT(a.v())); }));
    // Past this point there are only links that feed the sensible enthalpy sums, so under any
    // other option the sub-model's molar weights and temperature get no equations from here.
    if (!Is(cfg.PROPOPTION.v(), "Simple")) return;
    const QX_SetValue models(UpTo(Is(CALCHEATOFREACTION.v(), "Yes") ? 1 : 0));
    const QX_SetValue components(Components().v());
    for (QX_StringSetIter c(components); c.Next();)
        for (QX_IntegerSetIter k(models); k.Next();) {
            auto* sub = Find<QX_CALCDHRXN>(CALCDHRXN, k.v());
            auto* mw = sub ? Find<QX_MOLWEIGHT>(sub->MWC, c.v()) : nullptr;
            if (mw) eq.Equation(2, "QX_Eqn2", V(*mw), V(MWS(c.v())));
        }
    // Temperature is one scalar per sub-model, so this loop stays outside the component loop;
    // inside it, the same equation would be sent once for every component.
    for (QX_IntegerSetIter k(models); k.Next();)
        if (auto* sub = Find<QX_CALCDHRXN>(CALCDHRXN, k.v())) eq.Equation(2, "QX_Eqn3", V(sub->T), V(T));
}

template void QX_QEVRXNCFGMODEL::Equations(qx::StructurePass&);
template void QX_QEVRXNCFGMODEL::Equations(qx::EmitPass&);

// Evaluates the product of the total activity equation, passing k on as the position to leave out.
// Leaving out one factor gives the derivative of the product with respect to that activity: for
// 0.5 and 0.8, omitting the first leaves 0.8. This also works when the omitted activity is zero,
// where dividing the full product by it would fail.
double QX_QEVRXNCFGMODEL::Prod111585488(QX_StringSetIter& r, int32_t k) {
    return qx::eval::Prod((*IRXNCFG).ACTIVEACT(r.v()).v(), k, [&](QX_StringSetIter& a) { return RXNACT(a.v()).v(); });
}
