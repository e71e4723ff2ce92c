// Registrations, assignments, evaluation helpers and equations of the reaction model of one point,
// its concentration copy and the container of a replaceable reaction model.
#include "reactions/rxnmodel.h"

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/laws.h"

using qx::I;
using qx::V;
using qx::rxn::Bound;
using qx::rxn::Current;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::PassConfiguration;

namespace {

// A text parameter's text, "" for none.
const char* TextOf(QX_STRINGPARAMETER* p) {
    // Both a missing parameter and a parameter without text end as "", so callers can pass the
    // result of Find straight in and use the text without a null test.
    const char* t = p ? p->v() : nullptr;
    return t ? t : "";
}

// The configuration model that the reaction model's ICFG selects, or null.
QX_QEVRXNCFGMODEL* SelectedModel(QX_QEVRXNMODEL& m) { return Bound<QX_QEVRXNCFGMODEL>(m.IRXNCFGMODEL, m.ICFG.v()); }

// The elements of a text set for which keep(element) holds, in the set's order.
template <class Keep>
QX_SetValue Having(const SUValue& set, const Keep& keep) {
    // Starts from an empty text set and adds one kept element at a time. The test may return a
    // pointer, as the Find calls below do, and then null means that the element is dropped.
    QX_SetValue out(SU_STRSET);
    for (QX_StringSetIter i(set); i.Next();)
        if (keep(i.v())) out += i.v();
    return out;
}

}  // namespace

// ---- concentration copy ----

void QX_CALCCONC::Register() {
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, ICFG, "ICFG", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, MW, "MW", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, RHO, "RHO", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
}

// One statement: for each concentration type, its conversion's density, mole fractions and molar
// weight equal the reaction model's for the type's phase. An unbound reference or a component that
// the conversion does not hold sends nothing; the reaction model's element of a phase is looked up
// as the host looks it up, so that one it lacks is made and reported, never dropped in silence.
template <class Pass>
void QX_CALCCONC::Equations(Pass& eq) {
    // This test has to come before the loop, which dereferences DRVFORCE for each type. RHO, Z and
    // MW are tested one by one further down, so an unbound one leaves out just its own equations.
    if (!qx::Linked(DRVFORCE)) return;
    QX_QEVRXNCFG& cfg = *IRXNCFG;
    const QX_SetValue types(cfg.CONCTYPESET.v());
    const QX_SetValue components(Components().v());
    // ACTIVECONCTYPE is keyed by concentration type and then by 1 for the phase or 2 for the
    // basis; here the phase is needed. Two types that name the same phase each get their own
    // equations against the same RHO, Z and MW elements.
    auto phase = [&](int32_t i) { return TextOf(Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, i, 1)); };
    for (QX_IntegerSetIter i(types); i.Next();) {
        // Find makes no element, so a type whose conversion is not in the array yet is passed over
        // whole, and its three groups of equations are left out.
        QX_MF2CONC* drv = Find<QX_MF2CONC>(*DRVFORCE, i.v());
        if (drv == nullptr) continue;
        if (qx::Linked(RHO)) eq.Equation(1, "QX_Eqn1", V(drv->RHO), V((*RHO)(phase(i.v()))));
        for (QX_StringSetIter s(components); s.Next();) {
            // The component list is the model's, while the conversion may hold fewer. The
            // conversion's own element decides, so the lookup in the model's Z is made just for
            // components that the conversion holds.
            auto* own = Find<QX_MOLEFRACTION>(drv->Z, s.v());
            if (own && qx::Linked(Z)) eq.Equation(1, "QX_Eqn2", V(*own), V((*Z)(phase(i.v()), s.v())));
        }
        if (qx::Linked(MW)) eq.Equation(1, "QX_Eqn3", V(drv->MW), V((*MW)(phase(i.v()))));
    }
}

// The template's body is in this source file, so each pass that other sources use must be
// instantiated here. A further kind of pass needs its own line, or the program fails to link.
template void QX_CALCCONC::Equations(qx::StructurePass&);
template void QX_CALCCONC::Equations(qx::EmitPass&);

// ---- state of a point ----

void QX_QEVRXNBASEMODEL::Register() {
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, ICFG, "ICFG", "QEV internal parameter; do not modify.");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, Z, "Z", "Mole fraction");
    qx::Register(this, RHO, "RHO", "Mixed molar density");
    qx::Register(this, MW, "MW", "Total molar weight");
    qx::Register(this, HOLDUP, "HOLDUP", "Holdup for each phase");
    qx::Register(this, CATEFF, "CATEFF", "Catalyst efficiency for each phase");
    qx::Register(this, K, "K", "Rate constant");
    qx::Register(this, KREV, "KREV", "Reverse reaction rate constant");
    qx::Register(this, KEQ, "KEQ", "Equilibrium constant");
    qx::Register(this, LNKEQ, "LNKEQ", "Natural log of equilibrium constant");
    qx::Register(this, DRVFORCETERM, "DRVFORCETERM", nullptr);
    qx::Register(this, DRVFORCETERMREV, "DRVFORCETERMREV", nullptr);
    qx::Register(this, RATE, "RATE", "Reaction rate");
    qx::Register(this, COMPRATE, "COMPRATE", "Species net generation rate");
    qx::Register(this, QRXNCORR, "QRXNCORR", "Heat of reaction correction to duty");
    qx::Register(this, QRXNCORRPHASE, "QRXNCORRPHASE", "Heat of reaction correction to duty in a given phase");
    qx::Register(this, QREACTION, "QREACTION", "Heat of reaction calculated for simple properties only");
}

// The configuration is reached anew for every array.
void QX_QEVRXNBASEMODEL::Dims() {
    // The key order is phase first, then component. The lookups in Z and COMPRATE below pass their
    // keys in that order, so a change here must be made in each of them as well.
    Z.SetDim((*IRXNCFG).ACTIVEPHASE, Components());
    RHO.SetDim((*IRXNCFG).ACTIVEPHASE);
    MW.SetDim((*IRXNCFG).ACTIVEPHASE);
    HOLDUP.SetDim((*IRXNCFG).ACTIVEPHASE);
    CATEFF.SetDim((*IRXNCFG).ACTIVEPHASE);
    // From here to RATE the arrays are keyed by reaction name and share RXNSET, so one reaction's
    // values are found under the same key in each of them.
    K.SetDim((*IRXNCFG).RXNSET);
    KREV.SetDim((*IRXNCFG).RXNSET);
    KEQ.SetDim((*IRXNCFG).RXNSET);
    LNKEQ.SetDim((*IRXNCFG).RXNSET);
    DRVFORCETERM.SetDim((*IRXNCFG).RXNSET);
    DRVFORCETERMREV.SetDim((*IRXNCFG).RXNSET);
    RATE.SetDim((*IRXNCFG).RXNSET);
    COMPRATE.SetDim((*IRXNCFG).ACTIVEPHASE, Components());
    QRXNCORRPHASE.SetDim((*IRXNCFG).ACTIVEPHASE);
}

// Defaults of a point: an even composition, no holdup, full catalyst efficiency, no reverse
// reaction and no rates. An element that the arrays do not hold yet (the configuration changed
// since the host last sized them) is passed over.
void QX_QEVRXNBASEMODEL::Assignments(qx::Assigner& as) {
    QX_QEVRXNBASECFG& cfg = *IRXNCFG;
    const QX_SetValue phases(cfg.ACTIVEPHASE.v());
    const QX_SetValue reactions(cfg.RXNSET.v());
    const QX_SetValue components(Components().v());
    // Runs one statement over all phases before the next statement begins. Each call below is
    // therefore one numbered statement whose elements share an ordinal; merging the loops would
    // interleave the statements.
    auto eachPhase = [&](const auto& statement) {
        for (QX_StringSetIter ph(phases); ph.Next();) statement(ph.v());
    };
    auto eachReaction = [&](const auto& statement) {
        for (QX_StringSetIter r(reactions); r.Next();) statement(r.v());
    };
    // The share is one over the number of components: with four components each element gets 0.25.
    // The division stands inside the component loop, so an empty component set never reaches it.
    for (QX_StringSetIter ph(phases); ph.Next();)
        for (QX_StringSetIter s(components); s.Next();)
            if (auto* z = Find<QX_MOLEFRACTION>(Z, ph.v(), s.v()))
                as.Set(1, *z, 1.0 / static_cast<double>(qx::ValueSetSize(components)));
    eachPhase([&](const char* ph) {
        if (auto* h = Find<QX_FRACTION>(HOLDUP, ph)) as.Set(2, *h, 0.0);
    });
    // The upper limit lies slightly above one, so a holdup of 1.005 is still within its bounds.
    eachPhase([&](const char* ph) {
        if (auto* h = Find<QX_FRACTION>(HOLDUP, ph)) as.Set(3, h->UPPER(), 1.01);
    });
    eachPhase([&](const char* ph) {
        if (auto* c = Find<QX_FRACTION>(CATEFF, ph)) as.Spec(4, *c, 4);
    });
    eachPhase([&](const char* ph) {
        if (auto* c = Find<QX_FRACTION>(CATEFF, ph)) as.Set(5, *c, 1.0);
    });
    eachReaction([&](const char* r) {
        if (auto* k = Find<QX_POS_LARGE>(KREV, r)) as.Set(6, *k, 0.0);
    });
    eachReaction([&](const char* r) {
        if (auto* k = Find<QX_NOTYPE>(KEQ, r)) as.Set(7, k->LOWER(), int32_t{0});
    });
    eachReaction([&](const char* r) {
        if (auto* k = Find<QX_NOTYPE>(KEQ, r)) as.Set(8, k->UPPER(), 1e15);
    });
    // The limits of the logarithm are chosen beside those of KEQ. The natural log of 1e15 is about
    // 34.5, just inside 35, and exp(-35) is about 6.3e-16, so the logarithm has a finite lower
    // limit where KEQ itself may go down to 0.
    eachReaction([&](const char* r) {
        if (auto* k = Find<QX_NOTYPE>(LNKEQ, r)) as.Set(9, k->LOWER(), -35.0);
    });
    eachReaction([&](const char* r) {
        if (auto* k = Find<QX_NOTYPE>(LNKEQ, r)) as.Set(10, k->UPPER(), 35.0);
    });
    eachReaction([&](const char* r) {
        if (auto* d = Find<QX_POS_LARGE>(DRVFORCETERMREV, r)) as.Set(11, *d, 0.0);
    });
    eachReaction([&](const char* r) {
        if (auto* x = Find<QX_REACTION>(RATE, r)) as.Set(12, *x, 0.0);
    });
    // COMPRATE needs both keys, so this statement has its own nested loops in place of the one-key
    // helpers. It still counts as a single statement, number 13.
    for (QX_StringSetIter ph(phases); ph.Next();)
        for (QX_StringSetIter s(components); s.Next();)
            if (auto* c = Find<QX_REACTION>(COMPRATE, ph.v(), s.v())) as.Set(13, *c, 0.0);
    // QRXNCORR is a plain member and not an array element, so it needs no lookup and is set even
    // when the configuration has no phases or reactions.
    as.Set(14, QRXNCORR, 0.0);
    eachPhase([&](const char* ph) {
        if (auto* q = Find<QX_HEAT_REACT>(QRXNCORRPHASE, ph)) as.Set(15, *q, 0.0);
    });
    as.Set(16, QREACTION, 1.5);
    as.Spec(17, QREACTION, 4);
}

// ---- reaction model ----

void QX_QEVRXNMODEL::Register() {
    // Lists just the members that this class adds. The state of the point, from T to QREACTION, is
    // registered by the base class under its own names.
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, RXNSTATUS, "RXNSTATUS", nullptr);
    qx::Register(this, DRVFORCE, "DRVFORCE", nullptr);
    qx::Register(this, IDRVFORCE, "IDRVFORCE", nullptr);
    qx::Register(this, CLSDIST, "CLSDIST", nullptr);
    qx::Register(this, RXNDIST, "RXNDIST", nullptr);
}

// Each array takes its keys from the same configuration set that Assignments walks below, so the
// keys looked up there match the ones made here. IDRVFORCE is a single sub-model and has no
// dimension.
void QX_QEVRXNMODEL::Dims() {
    RXNSTATUS.SetDim((*IRXNCFG).RXNSET);
    DRVFORCE.SetDim((*IRXNCFG).CONCTYPESET);
    CLSDIST.SetDim((*IRXNCFG).CLSSET);
    RXNDIST.SetDim((*IRXNCFG).RXNSET);
}

// The sub-models' parts of the configuration: each conversion's phase and basis, the
// configuration's name for every sub-model, each class union's class and concentration type, and
// each listed reaction's name, class, sub-class and concentration type. A sub-model the arrays do
// not hold yet gets its values once the host has made it.
void QX_QEVRXNMODEL::Assignments(qx::Assigner& as) {
    QX_QEVRXNBASECFG& cfg = *IRXNCFG;
    const QX_SetValue types(cfg.CONCTYPESET.v());
    for (QX_IntegerSetIter i(types); i.Next();) {
        QX_MF2CONC* drv = Find<QX_MF2CONC>(DRVFORCE, i.v());
        if (drv == nullptr) continue;
        // For type 3, ACTIVECONCTYPE(3, 2) goes to the CBASIS of DRVFORCE(3) and ACTIVECONCTYPE(3,
        // 1) to its PHASE. An entry that does not exist sends no assignment at all, whereas an
        // entry without text sends "".
        if (auto* basis = Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, i.v(), 2)) as.Set(1, drv->CBASIS, TextOf(basis));
        if (auto* phase = Find<QX_STRINGPARAMETER>(cfg.ACTIVECONCTYPE, i.v(), 1)) as.Set(2, drv->PHASE, TextOf(phase));
    }
    // The ordinals 3, 4 and 5 stand for the single copy, the class unions and the reaction unions.
    // The elements of one array share an ordinal, and all three statements are sent before any
    // class or reaction number is set.
    PassConfiguration(as, 3, *this, IDRVFORCE);
    const QX_SetValue classes(cfg.CLSSET.v());
    for (QX_IntegerSetIter k(classes); k.Next();)
        if (auto* c = Find<QX_QEVCLSDISTUNION>(CLSDIST, k.v())) PassConfiguration(as, 4, *this, *c);
    const QX_SetValue reactions(cfg.RXNSET.v());
    for (QX_StringSetIter r(reactions); r.Next();)
        if (auto* u = Find<QX_QEVRXNDISTUNION>(RXNDIST, r.v())) PassConfiguration(as, 5, *this, *u);
    for (QX_IntegerSetIter k(classes); k.Next();) {
        auto* c = Find<QX_QEVCLSDISTUNION>(CLSDIST, k.v());
        if (c == nullptr) continue;
        // The union is given its own array key, since ICLS has to equal the key under which
        // CLSDIST holds it.
        as.Set(6, c->ICLS, k.v());
        if (auto* t = Find<QX_INTEGERPARAMETER>(cfg.CLSCONCTYPE, k.v())) as.Set(7, c->ICLSCONCTYPE, t->v());
    }
    const QX_SetValue list(cfg.RXNLISTSET.v());
    for (QX_IntegerSetIter j(list); j.Next();) {
        // RXNLISTSET holds positions, while the reaction arrays are keyed by name, so the position
        // is first turned into a name. If RXNLIST(2) holds "R2", position 2 fills RXNDIST("R2")
        // from RXNCLS("R2", 1), RXNCLS("R2", 2) and RXNCONCTYPE("R2").
        const char* n = TextOf(Find<QX_STRINGPARAMETER>(cfg.RXNLIST, j.v()));
        auto* u = Find<QX_QEVRXNDISTUNION>(RXNDIST, n);
        if (u == nullptr) continue;
        as.Set(8, u->IRXN, n);
        // The second key of RXNCLS tells the two numbers apart: 1 is the class and 2 the
        // sub-class. Each is sent just when its entry exists, so a reaction may get one without
        // the other.
        if (auto* c = Find<QX_INTEGERPARAMETER>(cfg.RXNCLS, n, 1)) as.Set(9, u->ICLS, c->v());
        if (auto* c = Find<QX_INTEGERPARAMETER>(cfg.RXNCLS, n, 2)) as.Set(10, u->ISUBCLS, c->v());
        if (auto* t = Find<QX_INTEGERPARAMETER>(cfg.RXNCONCTYPE, n)) as.Set(11, u->IRXNCONCTYPE, t->v());
    }
}

// Adds up current values and sends no equation, unlike the sums in Equations. Reading through Find
// means that asking for a sum does not add elements to Z.
double QX_QEVRXNMODEL::Sigma112832848(QX_StringSetIter& ph) {
    return qx::eval::Sigma(Components().v(),
                           [&](QX_StringSetIter& s) { return Current(Find<QX_MOLEFRACTION>(Z, ph.v(), s.v())); });
}

double QX_QEVRXNMODEL::Sigma112833128(QX_StringSetIter& ph) {
    QX_QEVRXNCFGMODEL* cm = SelectedModel(*this);
    if (cm == nullptr) return 0.0;
    // Starts from the configuration model's components and keeps those that the reaction model
    // also has: {A, B, C} against {B, C, D} leaves {B, C}. A component known to one side alone
    // adds nothing.
    QX_SetValue shared(cm->Components().v());
    shared *= Components().v();
    return qx::eval::Sigma(shared, [&](QX_StringSetIter& s) {
        return Current(Find<QX_MOLEFRACTION>(Z, ph.v(), s.v())) * Current(Find<QX_MOLWEIGHT>(cm->MWS, s.v()));
    });
}

// The parameters come as component, then phase, but the stoichiometry is keyed by phase, then
// component. Both are text iterators, so the compiler does not notice if a caller swaps them.
double QX_QEVRXNMODEL::Sigma112834608(QX_StringSetIter& s, QX_StringSetIter& ph) {
    QX_QEVRXNCFGMODEL* cm = SelectedModel(*this);
    auto* cell = Find<QX_CSTOICHPARAM>((*IRXNCFG).CSTOICH, ph.v(), s.v());
    if (cm == nullptr || cell == nullptr) return 0.0;
    // Adds coefficient times rate times activity over the reactions active in this cell.
    // Coefficients -1 and 2, rates 2 and 3 and activities of 0.5 give -1 + 3 = 2. HOLDUP and
    // HOMFRACREAC are not factors here; the equation for COMPRATE applies them outside its sum.
    return qx::eval::Sigma(cell->ACTIVERXN.v(), [&](QX_StringSetIter& r) {
        return Current(Find<QX_REALVARIABLE>(cell->COEF, r.v())) *
               (Current(Find<QX_REACTION>(RATE, r.v())) * Current(Find<QX_REALVARIABLE>(cm->TOTALACT, r.v())));
    });
}

double QX_QEVRXNMODEL::Sigma112836088(QX_StringSetIter& ph) {
    QX_QEVRXNCFGMODEL* cm = SelectedModel(*this);
    if (cm == nullptr) return 0.0;
    // HOLDUP is a factor of each term, so the result already carries the phase's holdup. The sum
    // runs over the whole reaction set, not just the reactions active for some component.
    return qx::eval::Sigma((*IRXNCFG).RXNSET.v(), [&](QX_StringSetIter& r) {
        return Current(Find<QX_FRACTION>(HOLDUP, ph.v())) *
               (Current(Find<QX_REACTION>(RATE, r.v())) *
                Current(Find<QX_ENTH_MOL>(cm->DHRXNCORRPHASE, ph.v(), r.v())));
    });
}

// Adds the current QRXNCORRPHASE values as they stand; it does not work them out again from rates
// and heats.
double QX_QEVRXNMODEL::Sigma112621256() {
    return qx::eval::Sigma((*IRXNCFG).ACTIVEPHASE.v(),
                           [&](QX_StringSetIter& ph) { return Current(Find<QX_HEAT_REACT>(QRXNCORRPHASE, ph.v())); });
}

// Three statements: each phase's molar weight, each component's net generation in each phase, and
// the heat corrections (from the reactions' heats when the configuration model calculates them,
// else zero). Without a selected configuration model the molar weight has no known component on
// its right side and the generations are not sent; a term whose element either side lacks is left
// out of its sum.
template <class Pass>
void QX_QEVRXNMODEL::Equations(Pass& eq) {
    QX_QEVRXNBASECFG& cfg = *IRXNCFG;
    QX_QEVRXNCFGMODEL* cm = SelectedModel(*this);
    const QX_SetValue phases(cfg.ACTIVEPHASE.v());
    const QX_SetValue reactions(cfg.RXNSET.v());
    const QX_SetValue components(Components().v());
    QX_SetValue shared(SU_STRSET);
    // The set is filled first and cut down afterwards, because cutting an empty set would leave it
    // empty. Without a configuration model it stays empty, and the later lambdas that read cm
    // through it are then not called.
    if (cm) {
        shared += cm->Components().v();
        shared *= components;
    }

    for (QX_StringSetIter ph(phases); ph.Next();) {
        auto* mw = Find<QX_MOLWEIGHT>(MW, ph.v());
        if (mw == nullptr) continue;
        // Two sets are needed because the sides of the equation ask for different elements: the
        // left side needs just the fraction, the right side also the component's weight.
        const QX_SetValue all = Having(components, [&](const char* s) { return Find<QX_Type>(Z, ph.v(), s); });
        const QX_SetValue known =
            Having(shared, [&](const char* s) { return Find<QX_Type>(Z, ph.v(), s) && Find<QX_Type>(cm->MWS, s); });
        // The result of Find is dereferenced without a test. That holds because each sum runs over
        // a set already filtered for the same elements, so a new factor in a term needs a matching
        // condition in its filter.
        const auto z = [&](QX_StringSetIter& s) { return V(*Find<QX_MOLEFRACTION>(Z, ph.v(), s.v())); };
        const auto weighted = [&](QX_StringSetIter& s) {
            return V(*Find<QX_MOLWEIGHT>(cm->MWS, s.v())) * V(*Find<QX_MOLEFRACTION>(Z, ph.v(), s.v()));
        };
        // The weight is multiplied by the sum of the fractions instead of the right side being
        // divided by it, so no division by zero can arise and the fractions need not add up to
        // one. Fractions 0.4 and 0.4 with weights 18 and 44 give MW * 0.8 = 24.8, hence MW = 31.
        eq.Equation(1, "QX_Eqn1", V(*mw) * qx::Sum(all, z), qx::Sum(known, weighted));
    }

    if (cm)
        for (QX_StringSetIter s(components); s.Next();)
            for (QX_StringSetIter ph(phases); ph.Next();) {
                // Both elements appear in the equation outside the sum, so a pair that lacks
                // either of them gets no equation. A missing stoichiometry cell is treated
                // differently just below.
                auto* rate = Find<QX_REACTION>(COMPRATE, ph.v(), s.v());
                auto* holdup = Find<QX_FRACTION>(HOLDUP, ph.v());
                if (rate == nullptr || holdup == nullptr) continue;
                auto* cell = Find<QX_CSTOICHPARAM>(cfg.CSTOICH, ph.v(), s.v());
                // Without a cell the active set is empty and the equation is still sent, so
                // COMPRATE does not go without one. The filter reads cell just in the branch where
                // it exists, and it tests the three elements that term multiplies.
                const QX_SetValue active = cell ? Having(cell->ACTIVERXN.v(),
                                                         [&](const char* r) {
                                                             return Find<QX_Type>(cm->TOTALACT, r) &&
                                                                    Find<QX_Type>(RATE, r) &&
                                                                    Find<QX_Type>(cell->COEF, r);
                                                         })
                                                : QX_SetValue(SU_STRSET);
                const auto term = [&](QX_StringSetIter& r) {
                    return (V(*Find<QX_REALVARIABLE>(cm->TOTALACT, r.v())) * V(*Find<QX_REACTION>(RATE, r.v()))) *
                           V(*Find<QX_REALVARIABLE>(cell->COEF, r.v()));
                };
                // With HOMFRACREAC 1, a holdup of 0.5 and one reaction of activity 1, rate 4 and
                // coefficient -2, the component rate is 0.5 * -8 = -4: a negative coefficient
                // consumes the component.
                eq.Equation(2, "QX_Eqn2", V(*rate), (V(cm->HOMFRACREAC) * V(*holdup)) * qx::Sum(active, term));
            }

    // The null test must come first, as the option is read from the model itself. The text is
    // compared without regard to case, and any text other than "Yes" takes the zero branch, as
    // does a missing model.
    if (cm && Is(cm->CALCHEATOFREACTION.v(), "Yes")) {
        for (QX_StringSetIter ph(phases); ph.Next();) {
            auto* q = Find<QX_HEAT_REACT>(QRXNCORRPHASE, ph.v());
            auto* holdup = Find<QX_FRACTION>(HOLDUP, ph.v());
            if (q == nullptr || holdup == nullptr) continue;
            const QX_SetValue known = Having(reactions, [&](const char* r) {
                return Find<QX_Type>(cm->DHRXNCORRPHASE, ph.v(), r) && Find<QX_Type>(RATE, r);
            });
            const auto term = [&](QX_StringSetIter& r) {
                return (V(*Find<QX_ENTH_MOL>(cm->DHRXNCORRPHASE, ph.v(), r.v())) * V(*Find<QX_REACTION>(RATE, r.v()))) *
                       V(*holdup);
            };
            // A holdup of 0.5, heats 10 and -4 and rates 2 and 3 give 0.5 * 20 + 0.5 * -12 = 4.
            // Unlike the component rates, this sum has neither HOMFRACREAC nor the activity as a
            // factor.
            eq.Equation(3, "QX_Eqn3", V(*q), qx::Sum(known, term));
        }
        const QX_SetValue own = Having(phases, [&](const char* ph) { return Find<QX_Type>(QRXNCORRPHASE, ph); });
        const auto phase = [&](QX_StringSetIter& ph) { return V(*Find<QX_HEAT_REACT>(QRXNCORRPHASE, ph.v())); };
        // The total refers to the phase variables instead of repeating their sums, so it follows
        // whatever the phase equations give. It shares the ordinal 3 with them and is told apart
        // by its name.
        eq.Equation(3, "QX_Eqn4", V(QRXNCORR), qx::Sum(own, phase));
    } else {
        // The corrections are held at zero by equations, not just left alone, so that turning the
        // heat calculation off does not leave these variables without an equation.
        for (QX_StringSetIter ph(phases); ph.Next();)
            if (auto* q = Find<QX_HEAT_REACT>(QRXNCORRPHASE, ph.v())) eq.Equation(3, "QX_Eqn5", V(*q), I(0));
        eq.Equation(3, "QX_Eqn6", V(QRXNCORR), I(0));
    }
}

template void QX_QEVRXNMODEL::Equations(qx::StructurePass&);
template void QX_QEVRXNMODEL::Equations(qx::EmitPass&);

// ---- container of a replaceable reaction model ----

void QX_QEVRXNCONTAINER::Register() {
    qx::Register(this, QX_IRXNCFGMODEL_SET1, "QX_IRXNCFGMODEL_SET1", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNMODEL, "IRXNMODEL", nullptr);
    qx::Register(this, IMAXCFGS, "IMAXCFGS", nullptr);
}

// The array sits behind a replaceable member, so it is reached by dereferencing before it is
// sized. Its keys come from the set that IndexSets fills below.
void QX_QEVRXNCONTAINER::Dims() { (*IRXNCFGMODEL).SetDim(QX_IRXNCFGMODEL_SET1); }

// The length of the array is controlled through IMAXCFGS alone: a value of 3 makes a set of three
// keys, and Dims sizes the array by that set.
void QX_QEVRXNCONTAINER::IndexSets(qx::Assigner& as) {
    as.IndexSet(1, *this, QX_IRXNCFGMODEL_SET1, qx::RangeTo(IMAXCFGS.v()));
}
