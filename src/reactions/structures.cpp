// Registrations, dimensions and default assignments of the reaction parameter structures.
#include "reactions/structures.h"

#include "frame/helpers.h"
#include "reactions/shared.h"

using qx::rxn::Is;

namespace {

// The eight driving-force coefficients, each with its value, fixed, between -1e15 and 1e15:
// four statements per coefficient from the ordinal first on.
template <class S>
void DrivingForceCoefficients(qx::Assigner& as, int32_t first, S& s) {
    // The order of this list fixes the statement numbers, so moving an entry renumbers the
    // statements. Counted from first, AF takes offsets 0 to 3, BF 4 to 7, and so on up to DR with
    // 28 to 31.
    QX_REALVARIABLE* const coefficients[] = {&s.AF, &s.BF, &s.CF, &s.DF, &s.AR, &s.BR, &s.CR, &s.DR};
    int32_t ordinal = first;
    for (QX_REALVARIABLE* c : coefficients) {
        // The entry is recognised by its address, as the list holds pointers to the members
        // themselves. AR starts at -10 while the other seven start at 0.
        as.Set(ordinal, *c, c == &s.AR ? -10.0 : 0.0);
        as.Spec(ordinal + 1, *c, 4);
        as.Set(ordinal + 2, c->LOWER(), -1e15);
        as.Set(ordinal + 3, c->UPPER(), 1e15);
        // The step must equal the number of statements sent above. A fifth statement per
        // coefficient would need a step of 5, and callers that number statements after this block
        // would have to move theirs.
        ordinal += 4;
    }
}

// Works on any structure that has the eight members under these names, with no common base class.
// The power-law, generalised and adsorption-law structures all register them through here, so
// their names and descriptions stay the same.
template <class S>
void RegisterDrivingForceCoefficients(S& s) {
    qx::Register(&s, s.AF, "AF", "First coef for calculation of forward driving force constant");
    qx::Register(&s, s.BF, "BF", "Second coef for calculation of forward driving force constant");
    qx::Register(&s, s.CF, "CF", "Third coef for calculation of forward driving force constant");
    qx::Register(&s, s.DF, "DF", "Fourth coef for calculation of forward driving force constant");
    qx::Register(&s, s.AR, "AR", "First coef for calculation of reverse driving force constant");
    qx::Register(&s, s.BR, "BR", "Second coef for calculation of reverse driving force constant");
    qx::Register(&s, s.CR, "CR", "Third coef for calculation of reverse driving force constant");
    qx::Register(&s, s.DR, "DR", "Fourth coef for calculation of reverse driving force constant");
}

// The literal range 1 to 4 of the adsorption-constant coefficients.
QX_IntSetValue OneToFour() { return QX_IntSetValue("1\":4\""); }

// Calls statement with each adsorption coefficient KADSCOEF(t, k) of the terms and the four
// coefficients. The array is sized by the coefficient index set and the terms: until the host has
// sized it, the elements are missing and the statements for them skipped.
template <class Array, class Statement>
void EachAdsorptionCoefficient(Array& coefficients, const SUValue& terms, const Statement& statement) {
    // The terms are the outer loop and the coefficients the inner one, so two terms lead to up to
    // eight calls in the order (1,1) to (1,4), then (2,1) to (2,4). The lookup needs the same key
    // order as SetDim gives KADSCOEF.
    for (QX_IntegerSetIter t(terms); t.Next();)
        for (QX_IntegerSetIter k(OneToFour()); k.Next();)
            if (auto* c = qx::rxn::Find<QX_REALVARIABLE>(coefficients, t.v(), k.v())) statement(*c);
}

}  // namespace

// ---- class definition ----

void QX_RXNCLSDEFSTRUCT::Register() { qx::Register(this, RXNCLASS, "RXNCLASS", nullptr); }

// ---- stoichiometry ----

void QX_CSTOICHPARAM::Register() {
    qx::Register(this, ACTIVERXN, "ACTIVERXN", "Reactions in which component participates");
    qx::Register(this, COEF, "COEF", "Stoichiometric coeff of component in reaction");
}

// COEF has one element for each reaction in which the component takes part, so a reaction must be
// in ACTIVERXN before its coefficient has a place.
void QX_CSTOICHPARAM::Dims() { COEF.SetDim(ACTIVERXN); }

void QX_CSTOICHPARAM::Assignments(qx::Assigner& as) {
    // No default value is sent for a coefficient, just its specification. The lookup is the
    // array's own, which makes an element that is missing, so no null test is needed here.
    for (QX_StringSetIter r(ACTIVERXN.v()); r.Next();) as.Spec(1, COEF(r.v()), 4);
}

// ---- driving-force coefficients ----

void QX_POWERLAWRXNPARAM::Register() { RegisterDrivingForceCoefficients(*this); }
// Starts at ordinal 1, so the eight coefficients use the statements 1 to 32 of this structure.
void QX_POWERLAWRXNPARAM::Assignments(qx::Assigner& as) { DrivingForceCoefficients(as, 1, *this); }

void QX_GLHHWRXNPARAM::Register() { RegisterDrivingForceCoefficients(*this); }
void QX_GLHHWRXNPARAM::Assignments(qx::Assigner& as) { DrivingForceCoefficients(as, 1, *this); }

// ---- adsorption terms ----

void QX_ADSPARAM::Register() {
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", "Active adsorption component");
    qx::Register(this, EXPONENT, "EXPONENT", "Exponent for active adsorption components");
}

// The exponents are keyed by the active components, the same set that Assignments below walks.
void QX_ADSPARAM::Dims() { EXPONENT.SetDim(ACTIVECOMPS); }

// Each statement is a whole loop of its own; the three numbers are integers.
void QX_ADSPARAM::Assignments(qx::Assigner& as) {
    const QX_SetValue components(ACTIVECOMPS.v());
    for (QX_StringSetIter i(components); i.Next();) as.Set(1, EXPONENT(i.v()), int32_t{0});
    for (QX_StringSetIter i(components); i.Next();) as.Spec(2, EXPONENT(i.v()), 4);
    // With its limits an exponent may lie between 0 and 5, and its default of 0 sits on the lower
    // limit.
    for (QX_StringSetIter i(components); i.Next();) as.Set(3, EXPONENT(i.v()).LOWER(), int32_t{0});
    for (QX_StringSetIter i(components); i.Next();) as.Set(4, EXPONENT(i.v()).UPPER(), int32_t{5});
}

// ---- generalised adsorption class ----

void QX_GLHHWCLSPARAM::Register() {
    qx::Register(this, PHASE, "PHASE", nullptr);
    qx::Register(this, CBASIS, "CBASIS", nullptr);
    qx::Register(this, NADSTERM, "NADSTERM", "Number of terms in the Adsorption expression");
    qx::Register(this, ADSTERMSET, "ADSTERMSET", "Set for adsorption terms");
    qx::Register(this, QX_KADSCOEF_SET2, "QX_KADSCOEF_SET2", nullptr);
    qx::Register(this, KADSCOEF, "KADSCOEF", "Coef for calculating adsorption constants for each adsorption term");
    qx::Register(this, ADS_POWER, "ADS_POWER", "Adsorption power");
    qx::Register(this, ADSPARAM, "ADSPARAM", "Active adsorption component in each adsorption term");
    qx::Register(this, PRESUNIT, "PRESUNIT", nullptr);
    qx::Register(this, CONCUNITCONV1, "CONCUNITCONV1", nullptr);
    qx::Register(this, CONCUNITCONV2, "CONCUNITCONV2", nullptr);
}

void QX_GLHHWCLSPARAM::Dims() {
    // The key is term first, then coefficient. EachAdsorptionCoefficient looks elements up in that
    // order, and the two must be changed together.
    KADSCOEF.SetDim(ADSTERMSET, QX_KADSCOEF_SET2);
    ADSPARAM.SetDim(ADSTERMSET);
}

// Takes statement number 1, which is why Assignments of this structure starts counting at 2.
void QX_GLHHWCLSPARAM::IndexSets(qx::Assigner& as) { as.IndexSet(1, *this, QX_KADSCOEF_SET2, OneToFour()); }

void QX_GLHHWCLSPARAM::Assignments(qx::Assigner& as) {
    as.Set(2, NADSTERM, int32_t{1});
    // The range is built from NADSTERM after statement 2, and the terms are read after statement
    // 3. Reading them earlier would make the loops below run over the set as it was before that
    // statement. A count of 1 gives one term with four coefficients.
    as.Set(3, ADSTERMSET, QX_SetValue(qx::RangeTo(NADSTERM.v())));
    const QX_SetValue terms(ADSTERMSET.v());
    auto each = [&](const auto& statement) { EachAdsorptionCoefficient(KADSCOEF, terms, statement); };
    each([&](QX_REALVARIABLE& c) { as.Set(4, c, int32_t{0}); });
    each([&](QX_REALVARIABLE& c) { as.Spec(5, c, 4); });
    as.Set(6, ADS_POWER, int32_t{0});
    as.Spec(7, ADS_POWER, 4);
    as.Set(8, ADS_POWER.LOWER(), int32_t{0});
    as.Set(9, ADS_POWER.UPPER(), int32_t{5});
    // A factor of 1 and an offset of 0 leave a value unchanged. They are set before the unit is
    // looked at, so they remain when the basis is not partial pressure or the unit is not in the
    // table.
    as.Spec(10, CONCUNITCONV1, 4);
    as.Set(11, CONCUNITCONV1, 1.0);
    as.Spec(12, CONCUNITCONV2, 4);
    as.Set(13, CONCUNITCONV2, 0.0);
    // Continues the numbering at 14. The twelve units without a gauge offset take 14 to 25 and the
    // four gauge units two numbers each from 26 on. "bar" is the fifth row, so statement 18 sets
    // the factor to 100000 and the offset stays 0; "barg" uses statement 30 for the factor and 31
    // for an offset of 100000.
    if (Is(CBASIS.v(), "Partial pressure")) qx::rxn::PressureUnit(as, 14, PRESUNIT.v(), CONCUNITCONV1, CONCUNITCONV2);
}

// ---- adsorption-law reaction ----

void QX_LHHWRXNPARAM::Register() {
    qx::Register(this, NADSTERM, "NADSTERM", "Number of term in the Adsoprtion expression");
    qx::Register(this, ADSTERMSET, "ADSTERMSET", "Set of adsorption terms");
    qx::Register(this, QX_KADSCOEF_SET2, "QX_KADSCOEF_SET2", nullptr);
    qx::Register(this, KADSCOEF, "KADSCOEF", "Coef for calculating adsorption constants for each adsorption term");
    qx::Register(this, ADS_POWER, "ADS_POWER", "Adsorption power");
    qx::Register(this, ADSPARAM, "ADSPARAM", "Active adsorption component in each adsorption term");
    RegisterDrivingForceCoefficients(*this);
}

void QX_LHHWRXNPARAM::Dims() {
    KADSCOEF.SetDim(ADSTERMSET, QX_KADSCOEF_SET2);
    ADSPARAM.SetDim(ADSTERMSET);
}

// The coefficient keys are an index set of their own with the statement number 1, so Assignments
// here also begins at 2.
void QX_LHHWRXNPARAM::IndexSets(qx::Assigner& as) { as.IndexSet(1, *this, QX_KADSCOEF_SET2, OneToFour()); }

void QX_LHHWRXNPARAM::Assignments(qx::Assigner& as) {
    as.Set(2, NADSTERM, int32_t{1});
    // The same order matters as in the generalised class: the count first, then the set made from
    // it, then the terms read from that set.
    as.Set(3, ADSTERMSET, QX_SetValue(qx::RangeTo(NADSTERM.v())));
    const QX_SetValue terms(ADSTERMSET.v());
    auto each = [&](const auto& statement) { EachAdsorptionCoefficient(KADSCOEF, terms, statement); };
    each([&](QX_REALVARIABLE& c) { as.Set(4, c, int32_t{0}); });
    each([&](QX_REALVARIABLE& c) { as.Spec(5, c, 4); });
    // The coefficients get limits here as well, which takes two more statements than in
    // QX_GLHHWCLSPARAM. ADS_POWER therefore starts at 8 and not at 6.
    each([&](QX_REALVARIABLE& c) { as.Set(6, c.LOWER(), -1e15); });
    each([&](QX_REALVARIABLE& c) { as.Set(7, c.UPPER(), 1e15); });
    as.Set(8, ADS_POWER, int32_t{0});
    as.Spec(9, ADS_POWER, 4);
    as.Set(10, ADS_POWER.LOWER(), int32_t{0});
    as.Set(11, ADS_POWER.UPPER(), int32_t{5});
    // The first free number after ADS_POWER is 12, so the driving-force block covers 12 to 43. A
    // statement added above must raise this argument too.
    DrivingForceCoefficients(as, 12, *this);
}

// ---- equilibrium class ----

void QX_EQUILCLSPARAM::Register() {
    qx::Register(this, USEDISTINCTSSRATEEQN, "USEDISTINCTSSRATEEQN", nullptr);
    qx::Register(this, USECONCPRODUCT, "USECONCPRODUCT", nullptr);
    qx::Register(this, K, "K", nullptr);
}

// The rate constant follows the form of the rate equations, read after statement 2.
void QX_EQUILCLSPARAM::Assignments(qx::Assigner& as) {
    as.Set(1, USEDISTINCTSSRATEEQN, "No");
    as.Set(2, USECONCPRODUCT, true);
    as.Spec(3, K, 4);
    as.Set(4, K, 1000.0);
    // The value that USECONCPRODUCT holds at this point picks one of two statements: 1000 when it
    // is true, 100000 when it is false. Either one replaces the 1000 of statement 4, so it has to
    // come after it.
    if (USECONCPRODUCT.v())
        as.Set(5, K, 1000.0);
    else
        as.Set(6, K, 100000.0);
}

// ---- custom rates ----

void QX_CUSTOMVARSTRUCT::Register() {
    qx::Register(this, VARTYPE, "VARTYPE", nullptr);
    qx::Register(this, VARCOMP, "VARCOMP", nullptr);
    qx::Register(this, VARPHASE, "VARPHASE", nullptr);
    qx::Register(this, VARVALUE, "VARVALUE", nullptr);
    qx::Register(this, VARUNITS, "VARUNITS", nullptr);
    qx::Register(this, VAREQN, "VAREQN", nullptr);
}

// The component may be any of the list; the units text follows the kind of quantity.
void QX_CUSTOMVARSTRUCT::Assignments(qx::Assigner& as) {
    // Limits the choice of component to the structure's current component list instead of giving
    // it a default.
    as.Set(1, VARCOMP.VALID(), QX_SetValue(Components().v()));
    as.Spec(2, VARVALUE, 4);
    // One of the three statements is sent, and each keeps its own number whichever is taken: 3 for
    // a temperature, 4 for a pressure, 5 for any other kind. The kind is compared without regard
    // to case, and other kinds get an empty units text.
    if (Is(VARTYPE.v(), "Temperature"))
        as.Set(3, VARUNITS, "C");
    else if (Is(VARTYPE.v(), "Pressure"))
        as.Set(4, VARUNITS, "bar");
    else
        as.Set(5, VARUNITS, "");
}

void QX_CUSTOMRXNPARAM::Register() {
    qx::Register(this, VARNAMELIST, "VARNAMELIST", nullptr);
    qx::Register(this, CUSTOMVARS, "CUSTOMVARS", nullptr);
    qx::Register(this, RATEEXPRESSION, "RATEEXPRESSION", nullptr);
    qx::Register(this, RATEEXPRESSIONSTATUS, "RATEEXPRESSIONSTATUS", nullptr);
}

// Each name in VARNAMELIST has one variable structure under that name, so the list decides which
// variables exist.
void QX_CUSTOMRXNPARAM::Dims() { CUSTOMVARS.SetDim(VARNAMELIST); }

// The references and replaceable members over the structures and the arrays of them that other
// libraries' models may hold; the arrays are the unions' and holders' members.
QX_STRUCTURE_WRAPPERS(QX_QEVRXNATTRDEF)
QX_STRUCTURE_WRAPPERS(QX_RXNCLSDEFSTRUCT)
QX_STRUCTURE_WRAPPERS(QX_CSTOICHPARAM)
QX_STRUCTURE_WRAPPERS(QX_POWERLAWRXNPARAM)
QX_STRUCTURE_WRAPPERS(QX_GLHHWRXNPARAM)
QX_STRUCTURE_WRAPPERS(QX_ADSPARAM)
QX_STRUCTURE_WRAPPERS(QX_GLHHWCLSPARAM)
QX_STRUCTURE_WRAPPERS(QX_LHHWRXNPARAM)
QX_STRUCTURE_WRAPPERS(QX_EQUILRXNPARAM)
QX_STRUCTURE_WRAPPERS(QX_EQUILCLSPARAM)
QX_STRUCTURE_WRAPPERS(QX_CUSTOMVARSTRUCT)
QX_STRUCTURE_WRAPPERS(QX_CUSTOMRXNPARAM)
