// Registrations, assignments and equations of the four rate models. The one-point models share
// their equation section, and so do the profile models; they differ in call identifiers, in the
// order of the last two statements and in whether the catalyst data are linked.
#include "reactions/ratemodel.h"

#include "frame/helpers.h"
#include "procedures/classes.h"
#include "reactions/laws.h"

using qx::I;
using qx::V;
using qx::rxn::Find;
using qx::rxn::Is;
using qx::rxn::PassConfiguration;

namespace {

// Equation names by number, so that a statement whose number moves with the variant is named
// from a table.
constexpr const char* kEqn[] = {"",         "QX_Eqn1",  "QX_Eqn2",  "QX_Eqn3",  "QX_Eqn4",
                                "QX_Eqn5",  "QX_Eqn6",  "QX_Eqn7",  "QX_Eqn8",  "QX_Eqn9",
                                "QX_Eqn10", "QX_Eqn11", "QX_Eqn12", "QX_Eqn13", "QX_Eqn14"};

// The call identifiers of a variant's molar-weight and density statements.
struct Calls {
    // Each of the four Equations methods passes its own three identifiers, so the shared templates
    // below can serve every variant. The liquid and vapour values are alternatives: Density uses
    // at most one of them, chosen by the phase text.
    int32_t weights;
    int32_t liquid;
    int32_t vapour;
};

// The reacting phase's text, "" for none.
const char* PhaseOf(QX_STRINGPARAMETER& phase) { return phase.v() ? phase.v() : ""; }

// A liquid phase takes the liquid density, "Vapor" the vapour density, any other text none.
bool Liquid(QX_STRINGPARAMETER& phase) {
    // The quote marks separate the entries, so the set holds Liquid, Liquid1 and Liquid2. It is
    // static, so it is built on the first call and reused afterwards.
    static const QX_SetValue liquids(QX_StrSetValue("Liquid\"Liquid1\"Liquid2\""));
    return qx::ValueContains(PhaseOf(phase), liquids) != 0;
}

// The molar-weight procedure over the model's component list, as statement k.
template <class Pass, class M>
void MolarWeights(Pass& eq, M& m, const Calls& calls) {
    // The component list fixes both the size and the element order of the weights argument. The
    // two loops below must therefore walk the same set: the first proves that each element exists,
    // the second sends them.
    QX_COMPONENTLISTNAME& list = m.Components();
    const QX_SetValue components(list.v());
    // One missing weight drops the whole call. The declared size is that of the full list, so a
    // shorter run of elements would not match it.
    for (QX_StringSetIter i(components); i.Next();)
        if (Find<QX_Type>(m.MWS, i.v()) == nullptr) return;
    // The call has a single argument, an array. For a list of three components it declares size 3
    // and then three elements in list order.
    qx::Call<QXProc_PMOLWEIGHTS>(eq, 1, calls.weights, "QX_Eqn1", 0, list, [&](auto& w) {
        w.Argument();
        w.SetDimensionSize(qx::ValueSetSize(components));
        for (QX_StringSetIter i(components); i.Next();) w.Element(m.MWS(i.v()));
    });
}

// The density procedure of the reacting phase at one point (statement k, label name for the
// liquid and name + 1 for the vapour): temperature, pressure, the mole fractions of the component
// list (z(c) gives each, null when it is missing) and the density. Sent only when every argument
// exists.
template <class Pass, class M, class Fraction>
void Density(Pass& eq, M& m, int32_t k, int32_t name, const Calls& calls, QX_VarParam* t, QX_VarParam* p,
             const Fraction& z, QX_VarParam* rho) {
    // The statement number and the equation name are passed in because the callers number their
    // statements differently. OnePoint passes 7 and 8, which gives QX_Eqn8 for a liquid and
    // QX_Eqn9 for a vapour; both names stay reserved, whichever phase is active.
    QX_COMPONENTLISTNAME& list = m.Components();
    const QX_SetValue components(list.v());
    // A profile model looks up its temperature, pressure and density by point number, so any of
    // them can be null here. The one-point models pass addresses of members, for which this test
    // has no effect.
    if (t == nullptr || p == nullptr || rho == nullptr) return;
    for (QX_StringSetIter i(components); i.Next();)
        if (z(i.v()) == nullptr) return;
    // Both density procedures take the same arguments in the same order, so one declaration serves
    // them. The order is part of the call: temperature, pressure, the fraction array, then density
    // last. Dereferencing z(c) is valid because the loop above has returned if any fraction was
    // missing.
    auto declare = [&](auto& w) {
        w.Argument(*t);
        w.Argument(*p);
        w.Argument();
        w.SetDimensionSize(qx::ValueSetSize(components));
        for (QX_StringSetIter i(components); i.Next();) w.Element(*z(i.v()));
        w.Argument(*rho);
    };
    // A phase that is neither in the liquid set nor "Vapor" falls through both branches. No
    // density statement is then written, and the caller's other statements are unaffected.
    if (Liquid(m.PHASE))
        qx::Call<QXProc_PDENS_MOL_LIQ>(eq, k, calls.liquid, kEqn[name], 0, list, declare);
    else if (Is(PhaseOf(m.PHASE), "Vapor"))
        qx::Call<QXProc_PDENS_MOL_VAP>(eq, k, calls.vapour, kEqn[name + 1], 0, list, declare);
}

// Each component's molar weight in the configuration model equals the model's, for the components
// the two lists share (statement 2).
template <class Pass, class M, class CM>
void WeightLinks(Pass& eq, M& m, CM* cm) {
    // The callers look up the configuration model as element 1 of an array, and the lookup gives
    // null while that element does not exist.
    if (cm == nullptr) return;
    // The product of two sets is their intersection. With lists A, B, C and B, C, D, for example,
    // only B and C are linked; A and D get no equation from here.
    QX_SetValue shared(cm->Components().v());
    shared *= m.Components().v();
    for (QX_StringSetIter i(shared); i.Next();) {
        auto* theirs = Find<QX_MOLWEIGHT>(cm->MWS, i.v());
        auto* own = Find<QX_MOLWEIGHT>(m.MWS, i.v());
        if (theirs && own) eq.Equation(2, "QX_Eqn2", V(*theirs), V(*own));
    }
}

// The catalyst's density and voidage in the configuration model, when a solid catalyst is present
// (statement 3).
template <class Pass, class M, class CM>
void CatalystLinks(Pass& eq, M& m, CM* cm) {
    // The flag is read from the rate model, whose Assignments set it to "No" by default, so these
    // two equations appear only after it becomes "Yes". They share statement 3 and are told apart
    // by name.
    if (cm == nullptr || !Is(m.SOLIDCATALYSTPRESENT.v(), "Yes")) return;
    eq.Equation(3, "QX_Eqn3", V(cm->CATDENSITY), V(m.CATDENSITY));
    eq.Equation(3, "QX_Eqn4", V(cm->BEDVOIDAGE), V(m.BEDVOIDAGE));
}

// The reference heats of the reactions both configurations hold, when the model's configuration
// calculates heats of reaction.
template <class Pass, class M, class CM>
void ReferenceHeats(Pass& eq, int32_t k, int32_t name, M& m, CM* cm) {
    // The switch comes from the structure the rate model refers to, not from the one of the
    // configuration model. The reaction sets of both are then intersected, because each DHRXNREF
    // array is looked up by reaction name.
    if (cm == nullptr || !Is((*m.IRXNCFG).CALCHEATOFREACTION.v(), "Yes")) return;
    QX_SetValue both((*m.IRXNCFG).RXNSET.v());
    both *= (*cm->IRXNCFG).RXNSET.v();
    for (QX_StringSetIter r(both); r.Next();) {
        // The rate model's own heat stands on the left here, whereas WeightLinks puts the
        // configuration model's value there. Weights are handed down to the sub-model, while
        // reference heats are brought back up from it.
        auto* own = Find<QX_ENTH_MOL>(m.DHRXNREF, r.v());
        auto* theirs = Find<QX_ENTH_MOL>(cm->DHRXNREF, r.v());
        if (own && theirs) eq.Equation(k, kEqn[name], V(*own), V(*theirs));
    }
}

// Every active phase of the reaction model holds all of the point (statement k).
template <class Pass, class RM>
void Holdups(Pass& eq, int32_t k, int32_t name, RM& rm) {
    // Each active phase gets the full value 1, not a share. With two active phases both holdups
    // are 1, so rates from the reaction model refer to the volume of the phase itself.
    const QX_SetValue phases((*rm.IRXNCFG).ACTIVEPHASE.v());
    for (QX_StringSetIter p(phases); p.Next();)
        if (auto* h = Find<QX_FRACTION>(rm.HOLDUP, p.v())) eq.Equation(k, kEqn[name], V(*h), I(1));
}

// The equation section of a one-point model over its reaction model rm and configuration model cm
// (null when the array lacks element 1). dutyFirst: the duty link comes before the reference heats.
template <class Pass, class M, class RM, class CM>
void OnePoint(Pass& eq, M& m, RM& rm, CM* cm, const Calls& calls, bool dutyFirst) {
    // The statements run in three stages: data for the configuration model (1 to 3), the state
    // handed to the reaction model (4 to 9), and the results taken back from it (10 to 12).
    // Numbers and names are written out here, so inserting a statement means renumbering those
    // after it and extending kEqn if a name goes beyond QX_Eqn14.
    const char* phase = PhaseOf(m.PHASE);
    const QX_SetValue components(m.Components().v());
    MolarWeights(eq, m, calls);
    WeightLinks(eq, m, cm);
    CatalystLinks(eq, m, cm);
    eq.Equation(4, "QX_Eqn5", V(rm.T), V(m.T));
    eq.Equation(5, "QX_Eqn6", V(rm.P), V(m.P));
    Holdups(eq, 6, 7, rm);
    // The lambda hides the difference in indexing: here Z is looked up by component alone, in
    // Profile by component and point. It returns null for a missing fraction, which makes Density
    // skip the call.
    Density(
        eq, m, 7, 8, calls, &m.T, &m.P, [&](const char* c) { return Find<QX_MOLEFRACTION>(m.Z, c); }, &m.RHO);
    // The reaction model holds fractions by phase and component, the rate model only by component.
    // The reacting phase picks the row to fill; no equation is written here for the fractions of
    // other phases.
    for (QX_StringSetIter i(components); i.Next();) {
        auto* theirs = Find<QX_MOLEFRACTION>(rm.Z, phase, i.v());
        auto* own = Find<QX_MOLEFRACTION>(m.Z, i.v());
        if (theirs && own) eq.Equation(8, "QX_Eqn10", V(*theirs), V(*own));
    }
    if (auto* rho = Find<QX_DENS_MOL>(rm.RHO, phase)) eq.Equation(9, "QX_Eqn11", V(*rho), V(m.RHO));
    // From here on the results flow back. COMPRATE is read for the reacting phase only, so
    // generation in another phase of the reaction model does not enter RATE.
    for (QX_StringSetIter i(components); i.Next();) {
        auto* own = Find<QX_REACTION>(m.RATE, i.v());
        auto* theirs = Find<QX_REACTION>(rm.COMPRATE, phase, i.v());
        if (own && theirs) eq.Equation(10, "QX_Eqn12", V(*own), V(*theirs));
    }
    // The duty link takes its numbers as parameters because its place depends on the variant. It
    // writes nothing when the reaction model has no duty element for the phase.
    auto duty = [&](int32_t k, int32_t name) {
        if (auto* q = Find<QX_HEAT_REACT>(rm.QRXNCORRPHASE, phase)) eq.Equation(k, kEqn[name], V(m.QRXNCORR), V(*q));
    };
    // The number and the name belong to the position, not to the content. Statement 11 is QX_Eqn13
    // and statement 12 is QX_Eqn14 in either order, so QX_Eqn13 is the duty in one variant and a
    // reference heat in the other.
    if (dutyFirst) {
        duty(11, 13);
        ReferenceHeats(eq, 12, 14, m, cm);
    } else {
        ReferenceHeats(eq, 11, 13, m, cm);
        duty(12, 14);
    }
}

// The equation section of a profile model over its reaction-model array rms and configuration
// model cm, for the points 1 to NPOINTS. With catalyst links the statements after them move by
// one group and two names.
template <class RMElement, class Pass, class M, class Models, class CM>
void Profile(Pass& eq, M& m, Models& rms, CM* cm, const Calls& calls, bool catalyst) {
    const char* phase = PhaseOf(m.PHASE);
    const QX_SetValue components(m.Components().v());
    // The points are numbered from 1. With NPOINTS at 3 the loops visit 1, 2 and 3, and each
    // number selects the profile elements as well as the reaction model of that point.
    const QX_SetValue points(qx::RangeTo(m.NPOINTS.v()));
    // The shift covers statement 3 and its names QX_Eqn3 and QX_Eqn4, which the catalyst links
    // use. The rates, for example, are statement 4 and QX_Eqn10 without the links, but statement 5
    // and QX_Eqn12 with them. The shift follows the variant, not SOLIDCATALYSTPRESENT, so the
    // numbering does not change when the user switches the catalyst on.
    const int32_t g = catalyst ? 1 : 0;
    const int32_t n = catalyst ? 2 : 0;
    MolarWeights(eq, m, calls);
    WeightLinks(eq, m, cm);
    if (catalyst) CatalystLinks(eq, m, cm);
    // This loop sends the state of each point down to its reaction model. All its equations, the
    // density call included, share the statement number 3 + g and differ by name.
    for (QX_IntegerSetIter j(points); j.Next();) {
        auto* t = Find<QX_TEMPERATURE>(m.T, j.v());
        auto* p = Find<QX_PRESSURE>(m.P, j.v());
        auto* rho = Find<QX_DENS_MOL>(m.RHO, j.v());
        // The density call comes before the lookup of the reaction model because it needs only the
        // rate model's own profile. A point without a reaction model still gets its density.
        Density(
            eq, m, 3 + g, 3 + n, calls, t, p, [&](const char* c) { return Find<QX_MOLEFRACTION>(m.Z, c, j.v()); }, rho);
        RMElement* rm = Find<RMElement>(rms, j.v());
        if (rm == nullptr) continue;
        if (t) eq.Equation(3 + g, kEqn[5 + n], V(rm->T), V(*t));
        if (p) eq.Equation(3 + g, kEqn[6 + n], V(rm->P), V(*p));
        for (QX_StringSetIter i(components); i.Next();) {
            auto* theirs = Find<QX_MOLEFRACTION>(rm->Z, phase, i.v());
            auto* own = Find<QX_MOLEFRACTION>(m.Z, i.v(), j.v());
            if (theirs && own) eq.Equation(3 + g, kEqn[7 + n], V(*theirs), V(*own));
        }
        // The density computed above is handed on as a link, so the reaction model does not need a
        // density call of its own for this phase. The local rho may be null and is tested again.
        auto* theirs = Find<QX_DENS_MOL>(rm->RHO, phase);
        if (theirs && rho) eq.Equation(3 + g, kEqn[8 + n], V(*theirs), V(*rho));
        Holdups(eq, 3 + g, 9 + n, *rm);
    }
    // The rates need a second pass over the points because they form a statement of their own.
    // Merging this loop into the first would mix statement 4 + g of one point with statement 3 + g
    // of the next.
    for (QX_IntegerSetIter j(points); j.Next();) {
        RMElement* rm = Find<RMElement>(rms, j.v());
        if (rm == nullptr) continue;
        for (QX_StringSetIter i(components); i.Next();) {
            auto* own = Find<QX_REACTION>(m.RATE, i.v(), j.v());
            auto* theirs = Find<QX_REACTION>(rm->COMPRATE, phase, i.v());
            if (own && theirs) eq.Equation(4 + g, kEqn[10 + n], V(*own), V(*theirs));
        }
    }
    ReferenceHeats(eq, 5 + g, 11 + n, m, cm);
    // Each point has its own duty correction, taken from the reaction model of that point. A
    // missing reaction model yields a null source, and the point is skipped.
    for (QX_IntegerSetIter j(points); j.Next();) {
        RMElement* rm = Find<RMElement>(rms, j.v());
        auto* own = Find<QX_HEAT_REACT>(m.QRXNCORR, j.v());
        QX_HEAT_REACT* theirs = rm ? Find<QX_HEAT_REACT>(rm->QRXNCORRPHASE, phase) : nullptr;
        if (own && theirs) eq.Equation(6 + g, kEqn[12 + n], V(*own), V(*theirs));
    }
}

// The configuration's name for element 1 of a configuration-model array (statement ordinal).
template <class M, class Element, class Array>
void NameConfigurationModel(const qx::Assigner& as, int32_t ordinal, M& m, Array& models) {
    // Element cannot be deduced from the array argument, so callers name M and Element explicitly.
    // The range matches the index set 1 to 1 that every variant gives its configuration-model
    // array; if the element does not exist yet, nothing is assigned.
    const QX_SetValue one(qx::RangeTo(1));
    for (QX_IntegerSetIter n(one); n.Next();)
        if (auto* cm = Find<Element>(models, n.v())) PassConfiguration(as, ordinal, m, *cm);
}

}  // namespace

// ---- one point ----

void QX_QEVRXNRATE::Register() {
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, PHASE, "PHASE", "Phase in which reaction occurs");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, Z, "Z", "Mole fractions in specified phase");
    qx::Register(this, MWS, "MWS", nullptr);
    qx::Register(this, RHO, "RHO", "Molar density in specified phase");
    qx::Register(this, SOLIDCATALYSTPRESENT, "SOLIDCATALYSTPRESENT", "Are solid-catalyzed reactions taking place?");
    qx::Register(this, BEDVOIDAGE, "BEDVOIDAGE", "Bed voidage");
    qx::Register(this, CATDENSITY, "CATDENSITY", "Catalyst mass density");
    qx::Register(this, RATE, "RATE", "Component generation rates per unit phase volume");
    qx::Register(this, DHRXNREF, "DHRXNREF", "Heat of reaction at reference conditions");
    qx::Register(this, QRXNCORR, "QRXNCORR", nullptr);
    qx::Register(this, QX_IRXNCFGMODEL_SET1, "QX_IRXNCFGMODEL_SET1", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNMODEL, "IRXNMODEL", nullptr);
}

// Most arrays follow the component list, but DHRXNREF follows the reaction set of the referenced
// configuration. The configuration-model array takes its size from the set that IndexSets fills.
void QX_QEVRXNRATE::Dims() {
    Z.SetDim(Components());
    MWS.SetDim(Components());
    RATE.SetDim(Components());
    DHRXNREF.SetDim((*IRXNCFG).RXNSET);
    IRXNCFGMODEL.SetDim(QX_IRXNCFGMODEL_SET1);
}

// The set holds the single number 1, which is also the element that Equations looks up. Both must
// agree, or the configuration links would silently disappear.
void QX_QEVRXNRATE::IndexSets(qx::Assigner& as) { as.IndexSet(1, *this, QX_IRXNCFGMODEL_SET1, qx::RangeTo(1)); }

void QX_QEVRXNRATE::Assignments(qx::Assigner& as) {
    // With "No" as default, CatalystLinks writes nothing until the flag is changed.
    as.Set(2, SOLIDCATALYSTPRESENT, "No");
    NameConfigurationModel<QX_QEVRXNRATE, QX_QEVRXNCFGMODEL>(as, 3, *this, IRXNCFGMODEL);
    // The reaction model is a plain member here, not an array, so it needs no lookup before it
    // receives the configuration.
    PassConfiguration(as, 4, *this, IRXNMODEL);
}

// With false as the last argument, the reference heats are statement 11 and the duty link is
// statement 12.
template <class Pass>
void QX_QEVRXNRATE::Equations(Pass& eq) {
    OnePoint(eq, *this, IRXNMODEL, Find<QX_QEVRXNCFGMODEL>(IRXNCFGMODEL, 1), {112771520, 112772288, 112772480}, false);
}

// The template body is visible only in this source file, so both passes are instantiated here for
// use elsewhere. A further pass type would need its own line for each of the four models.
template void QX_QEVRXNRATE::Equations(qx::StructurePass&);
template void QX_QEVRXNRATE::Equations(qx::EmitPass&);

// ---- one point, user sub-models ----

void QX_QEVRXNRATECUSTOM::Register() {
    qx::Register(this, QX_IRXNCFGMODEL_SET1, "QX_IRXNCFGMODEL_SET1", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, IRXNMODEL, "IRXNMODEL", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, PHASE, "PHASE", nullptr);
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, Z, "Z", "Mole fractions in specified phase");
    qx::Register(this, MWS, "MWS", nullptr);
    qx::Register(this, RHO, "RHO", "Molar density");
    qx::Register(this, SOLIDCATALYSTPRESENT, "SOLIDCATALYSTPRESENT", "Are solid-catalyzed reactions taking place?");
    qx::Register(this, BEDVOIDAGE, "BEDVOIDAGE", "Reactor bed voidage");
    qx::Register(this, CATDENSITY, "CATDENSITY", "Catalyst mass density");
    qx::Register(this, RATE, "RATE", "Component generation rates per unit phase volume");
    qx::Register(this, DHRXNREF, "DHRXNREF", "Heat of reaction at reference conditions");
    qx::Register(this, QRXNCORR, "QRXNCORR", "Heat of reaction correction to duty");
}

// The sub-model members are reached through a dereference in this variant, here and in Assignments
// and Equations. The remaining dimensions match those of QX_QEVRXNRATE.
void QX_QEVRXNRATECUSTOM::Dims() {
    (*IRXNCFGMODEL).SetDim(QX_IRXNCFGMODEL_SET1);
    Z.SetDim(Components());
    MWS.SetDim(Components());
    RATE.SetDim(Components());
    DHRXNREF.SetDim((*IRXNCFG).RXNSET);
}

void QX_QEVRXNRATECUSTOM::IndexSets(qx::Assigner& as) { as.IndexSet(1, *this, QX_IRXNCFGMODEL_SET1, qx::RangeTo(1)); }

void QX_QEVRXNRATECUSTOM::Assignments(qx::Assigner& as) {
    as.Set(2, SOLIDCATALYSTPRESENT, "No");
    // The correction gets a default of zero, which the plain one-point model does not set.
    // OnePoint still writes an equation for it when the reaction model has a duty element for the
    // phase.
    as.Set(3, QRXNCORR, 0.0);
    // The lookup uses the base configuration type, since the user's sub-model is known here only
    // through that interface.
    NameConfigurationModel<QX_QEVRXNRATECUSTOM, QX_QEVRXNBASECFGMODEL>(as, 4, *this, *IRXNCFGMODEL);
    PassConfiguration(as, 5, *this, *IRXNMODEL);
}

template <class Pass>
void QX_QEVRXNRATECUSTOM::Equations(Pass& eq) {
    // The final argument true puts the duty link at statement 11 and the reference heats at 12,
    // the reverse of QX_QEVRXNRATE.
    OnePoint(eq, *this, *IRXNMODEL, Find<QX_QEVRXNBASECFGMODEL>(*IRXNCFGMODEL, 1), {112774528, 112775296, 112775488},
             true);
}

template void QX_QEVRXNRATECUSTOM::Equations(qx::StructurePass&);
template void QX_QEVRXNRATECUSTOM::Equations(qx::EmitPass&);

// ---- profile ----

void QX_QEVPLUGRXNRATE::Register() {
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, NPOINTS, "NPOINTS", "Number of points at which rates are calculated");
    qx::Register(this, PHASE, "PHASE", "Phase in which reaction occurs");
    qx::Register(this, QX_T_SET1, "QX_T_SET1", nullptr);
    qx::Register(this, T, "T", "Temperature at each point");
    qx::Register(this, QX_P_SET1, "QX_P_SET1", nullptr);
    qx::Register(this, P, "P", "Pressure at each point");
    qx::Register(this, QX_Z_SET2, "QX_Z_SET2", nullptr);
    qx::Register(this, Z, "Z", "Mole fractions in specified phase");
    qx::Register(this, MWS, "MWS", nullptr);
    qx::Register(this, QX_RHO_SET1, "QX_RHO_SET1", nullptr);
    qx::Register(this, RHO, "RHO", "Molar density of specified phase at each point");
    qx::Register(this, SOLIDCATALYSTPRESENT, "SOLIDCATALYSTPRESENT", "Are solid-catalyzed reactions taking place?");
    qx::Register(this, BEDVOIDAGE, "BEDVOIDAGE", "Reactor bed voidage");
    qx::Register(this, CATDENSITY, "CATDENSITY", "Catalyst mass density");
    qx::Register(this, QX_RATE_SET2, "QX_RATE_SET2", nullptr);
    qx::Register(this, RATE, "RATE", "Component generation rates per unit phase volume at each point");
    qx::Register(this, DHRXNREF, "DHRXNREF", nullptr);
    qx::Register(this, QX_QRXNCORR_SET1, "QX_QRXNCORR_SET1", nullptr);
    qx::Register(this, QRXNCORR, "QRXNCORR", nullptr);
    qx::Register(this, QX_IRXNCFGMODEL_SET1, "QX_IRXNCFGMODEL_SET1", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, QX_IRXNMODEL_SET1, "QX_IRXNMODEL_SET1", nullptr);
    qx::Register(this, IRXNMODEL, "IRXNMODEL", nullptr);
}

// Each profile array has a point set of its own, although IndexSets gives all of them the same
// range. Z and RATE are indexed by component first and point second, the order in which Profile
// looks them up.
void QX_QEVPLUGRXNRATE::Dims() {
    T.SetDim(QX_T_SET1);
    P.SetDim(QX_P_SET1);
    Z.SetDim(Components(), QX_Z_SET2);
    MWS.SetDim(Components());
    RHO.SetDim(QX_RHO_SET1);
    RATE.SetDim(Components(), QX_RATE_SET2);
    DHRXNREF.SetDim((*IRXNCFG).RXNSET);
    QRXNCORR.SetDim(QX_QRXNCORR_SET1);
    IRXNCFGMODEL.SetDim(QX_IRXNCFGMODEL_SET1);
    IRXNMODEL.SetDim(QX_IRXNMODEL_SET1);
}

void QX_QEVPLUGRXNRATE::IndexSets(qx::Assigner& as) {
    // The lambda reads NPOINTS at each use, so all point sets follow the same count. With NPOINTS
    // at 4 the seven point sets become 1 to 4.
    auto points = [&] { return QX_SetValue(qx::RangeTo(NPOINTS.v())); };
    as.IndexSet(1, *this, QX_T_SET1, points());
    as.IndexSet(2, *this, QX_P_SET1, points());
    as.IndexSet(3, *this, QX_Z_SET2, points());
    as.IndexSet(4, *this, QX_RHO_SET1, points());
    as.IndexSet(5, *this, QX_RATE_SET2, points());
    as.IndexSet(6, *this, QX_QRXNCORR_SET1, points());
    // One configuration model serves the whole profile, while the reaction models are one per
    // point.
    as.IndexSet(7, *this, QX_IRXNCFGMODEL_SET1, qx::RangeTo(1));
    as.IndexSet(8, *this, QX_IRXNMODEL_SET1, points());
}

// One point unless the user says otherwise, no catalyst, and the configuration for every
// sub-model the arrays hold.
void QX_QEVPLUGRXNRATE::Assignments(qx::Assigner& as) {
    as.Set(9, NPOINTS, int32_t{1});
    as.Set(10, SOLIDCATALYSTPRESENT, "No");
    NameConfigurationModel<QX_QEVPLUGRXNRATE, QX_QEVRXNCFGMODEL>(as, 11, *this, IRXNCFGMODEL);
    // The configuration is passed to each point's reaction model separately, under the one
    // statement number 12. A point whose element does not exist is left out.
    const QX_SetValue points(qx::RangeTo(NPOINTS.v()));
    for (QX_IntegerSetIter j(points); j.Next();)
        if (auto* rm = Find<QX_QEVRXNMODEL>(IRXNMODEL, j.v())) PassConfiguration(as, 12, *this, *rm);
}

template <class Pass>
void QX_QEVPLUGRXNRATE::Equations(Pass& eq) {
    // The value true includes the catalyst links, so this variant runs to statement 7 and
    // QX_Eqn14, the last entry of kEqn.
    Profile<QX_QEVRXNMODEL>(eq, *this, IRXNMODEL, Find<QX_QEVRXNCFGMODEL>(IRXNCFGMODEL, 1),
                            {112765696, 112766272, 112766464}, true);
}

template void QX_QEVPLUGRXNRATE::Equations(qx::StructurePass&);
template void QX_QEVPLUGRXNRATE::Equations(qx::EmitPass&);

// ---- profile, user sub-models ----

void QX_QEVPLUGRXNRATECUSTOM::Register() {
    qx::Register(this, QX_IRXNCFGMODEL_SET1, "QX_IRXNCFGMODEL_SET1", nullptr);
    qx::Register(this, IRXNCFGMODEL, "IRXNCFGMODEL", nullptr);
    qx::Register(this, QX_IRXNMODEL_SET1, "QX_IRXNMODEL_SET1", nullptr);
    qx::Register(this, IRXNMODEL, "IRXNMODEL", nullptr);
    qx::RegisterStructureRef(this, IRXNCFG, "IRXNCFG", nullptr);
    qx::Register(this, NPOINTS, "NPOINTS", nullptr);
    qx::Register(this, PHASE, "PHASE", nullptr);
    qx::Register(this, QX_T_SET1, "QX_T_SET1", nullptr);
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, QX_P_SET1, "QX_P_SET1", nullptr);
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, QX_Z_SET2, "QX_Z_SET2", nullptr);
    qx::Register(this, Z, "Z", "Mole fractions");
    qx::Register(this, MWS, "MWS", nullptr);
    qx::Register(this, QX_RHO_SET1, "QX_RHO_SET1", nullptr);
    qx::Register(this, RHO, "RHO", "Molar density in specified phase");
    qx::Register(this, SOLIDCATALYSTPRESENT, "SOLIDCATALYSTPRESENT", nullptr);
    qx::Register(this, BEDVOIDAGE, "BEDVOIDAGE", "Reactor bed voidage");
    qx::Register(this, CATDENSITY, "CATDENSITY", "Catalyst mass density");
    qx::Register(this, QX_RATE_SET2, "QX_RATE_SET2", nullptr);
    qx::Register(this, RATE, "RATE", "Component generation rates per unit phase volume at each point");
    qx::Register(this, DHRXNREF, "DHRXNREF", "Heat of reaction at reference conditions");
    qx::Register(this, QX_QRXNCORR_SET1, "QX_QRXNCORR_SET1", nullptr);
    qx::Register(this, QRXNCORR, "QRXNCORR", "Heat of reaction correction to duty");
}

// The two sub-model arrays are sized through their references, one by the single configuration set
// and the other by the points.
void QX_QEVPLUGRXNRATECUSTOM::Dims() {
    (*IRXNCFGMODEL).SetDim(QX_IRXNCFGMODEL_SET1);
    (*IRXNMODEL).SetDim(QX_IRXNMODEL_SET1);
    T.SetDim(QX_T_SET1);
    P.SetDim(QX_P_SET1);
    Z.SetDim(Components(), QX_Z_SET2);
    MWS.SetDim(Components());
    RHO.SetDim(QX_RHO_SET1);
    RATE.SetDim(Components(), QX_RATE_SET2);
    DHRXNREF.SetDim((*IRXNCFG).RXNSET);
    QRXNCORR.SetDim(QX_QRXNCORR_SET1);
}

// The sub-model sets take statements 1 and 2 here, where the plain profile model gives them 7 and
// 8. The profile sets keep their relative order.
void QX_QEVPLUGRXNRATECUSTOM::IndexSets(qx::Assigner& as) {
    auto points = [&] { return QX_SetValue(qx::RangeTo(NPOINTS.v())); };
    as.IndexSet(1, *this, QX_IRXNCFGMODEL_SET1, qx::RangeTo(1));
    as.IndexSet(2, *this, QX_IRXNMODEL_SET1, points());
    as.IndexSet(3, *this, QX_T_SET1, points());
    as.IndexSet(4, *this, QX_P_SET1, points());
    as.IndexSet(5, *this, QX_Z_SET2, points());
    as.IndexSet(6, *this, QX_RHO_SET1, points());
    as.IndexSet(7, *this, QX_RATE_SET2, points());
    as.IndexSet(8, *this, QX_QRXNCORR_SET1, points());
}

void QX_QEVPLUGRXNRATECUSTOM::Assignments(qx::Assigner& as) {
    as.Set(9, NPOINTS, int32_t{1});
    as.Set(10, SOLIDCATALYSTPRESENT, "No");
    const QX_SetValue points(qx::RangeTo(NPOINTS.v()));
    // Each point's duty correction defaults to zero, one assignment per existing element. Profile
    // links the element to the reaction model's duty for the phase where there is one.
    for (QX_IntegerSetIter j(points); j.Next();)
        if (auto* q = Find<QX_HEAT_REACT>(QRXNCORR, j.v())) as.Set(11, *q, 0.0);
    NameConfigurationModel<QX_QEVPLUGRXNRATECUSTOM, QX_QEVRXNBASECFGMODEL>(as, 12, *this, *IRXNCFGMODEL);
    // The reaction models are looked up by their base type, the same type that Equations gives to
    // Profile as RMElement.
    for (QX_IntegerSetIter j(points); j.Next();)
        if (auto* rm = Find<QX_QEVRXNBASEMODEL>(*IRXNMODEL, j.v())) PassConfiguration(as, 13, *this, *rm);
}

template <class Pass>
void QX_QEVPLUGRXNRATECUSTOM::Equations(Pass& eq) {
    // The value false leaves the catalyst links out and keeps the unshifted numbers, so the last
    // statement is 6 and the last name QX_Eqn12.
    Profile<QX_QEVRXNBASEMODEL>(eq, *this, *IRXNMODEL, Find<QX_QEVRXNBASECFGMODEL>(*IRXNCFGMODEL, 1),
                                {112768832, 112769152, 112769344}, false);
}

template void QX_QEVPLUGRXNRATECUSTOM::Equations(qx::StructurePass&);
template void QX_QEVPLUGRXNRATECUSTOM::Equations(qx::EmitPass&);
