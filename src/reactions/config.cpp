// Registrations, dimensions and assignments of the reaction-set configuration and its unions.
#include "reactions/config.h"

#include "frame/evaluation.h"
#include "frame/helpers.h"
#include "reactions/shared.h"

using qx::rxn::Find;
using qx::rxn::Is;

namespace {

// The range 1 to 1 when the test holds, else the empty range 1 to 0.
QX_SetValue OneIf(bool on) { return QX_SetValue(QX_IntSetValue(1, on ? 1 : 0)); }

// A text set: the first set copied, the others added in order.
QX_SetValue Joined(std::initializer_list<const SUValue*> sets) {
    // The sources arrive as pointers and are read at once, so callers can pass the addresses of
    // their own members. The result is a new set, and the members themselves stay unchanged.
    QX_SetValue out(SU_STRSET);
    for (const SUValue* s : sets) out += *s;
    return out;
}

}  // namespace

// ---- base configuration ----

void QX_QEVRXNBASECFG::Register() {
    qx::Register(this, ACTIVEPHASE, "ACTIVEPHASE", "list of active phases");
    qx::Register(this, RXNSET, "RXNSET", "set for reaction names");
    qx::Register(this, CLSSET, "CLSSET", "set for active classes ");
    qx::Register(this, RXNLISTSET, "RXNLISTSET", "set for reaction list");
    qx::Register(this, CONCTYPESET, "CONCTYPESET", "set for conctype");
    qx::Register(this, NRXN, "NRXN", "Total number of reaction");
    qx::Register(this, NCLS, "NCLS", "Total number of active kinetic classes");
    qx::Register(this, NCONCTYPE, "NCONCTYPE", "Total number of Conc");
    qx::Register(this, QEVVERSION, "QEVVERSION", nullptr);
    qx::Register(this, CSTOICH, "CSTOICH", nullptr);
    qx::Register(this, QX_RXNLIST_SET1, "QX_RXNLIST_SET1", nullptr);
    qx::Register(this, RXNLIST, "RXNLIST", nullptr);
    qx::Register(this, QX_ACTIVECLS_SET1, "QX_ACTIVECLS_SET1", nullptr);
    qx::Register(this, ACTIVECLS, "ACTIVECLS", nullptr);
    qx::Register(this, QX_RXNCLS_SET2, "QX_RXNCLS_SET2", nullptr);
    qx::Register(this, RXNCLS, "RXNCLS", nullptr);
    qx::Register(this, QX_ACTIVECONCTYPE_SET1, "QX_ACTIVECONCTYPE_SET1", nullptr);
    qx::Register(this, QX_ACTIVECONCTYPE_SET2, "QX_ACTIVECONCTYPE_SET2", nullptr);
    qx::Register(this, ACTIVECONCTYPE, "ACTIVECONCTYPE", nullptr);
    qx::Register(this, CLSCONCTYPE, "CLSCONCTYPE", nullptr);
    qx::Register(this, RXNCONCTYPE, "RXNCONCTYPE", nullptr);
    qx::Register(this, RXNACTDEF, "RXNACTDEF", "Reaction activity classes");
    qx::Register(this, RXNACT, "RXNACT", "default Reaction activity value");
    qx::Register(this, ACTIVEACT, "ACTIVEACT", "Active Activity classes for each reaction");
    qx::Register(this, PROPOPTION, "PROPOPTION", "Property calculation option(Simple or Rigorous)");
    qx::Register(this, CALCHEATOFREACTION, "CALCHEATOFREACTION", nullptr);
    qx::Register(this, POWMETHOD, "POWMETHOD", nullptr);
    qx::Register(this, EPSPOW, "EPSPOW", nullptr);
    qx::Register(this, REACTIONSVALID, "REACTIONSVALID", "Parameter used by QDL GUI to validity");
    qx::Register(this, DUMMYCUSTOMVAR, "DUMMYCUSTOMVAR", nullptr);
}

// Ties each array to the set or sets that size it. Arrays over a QX_..._SET follow the ranges made
// in IndexSets, while CSTOICH, CLSCONCTYPE, RXNCONCTYPE, RXNACT and ACTIVEACT follow sets of names
// or numbers held by the configuration or its component list.
void QX_QEVRXNBASECFG::Dims() {
    CSTOICH.SetDim(ACTIVEPHASE, Components());
    RXNLIST.SetDim(QX_RXNLIST_SET1);
    ACTIVECLS.SetDim(QX_ACTIVECLS_SET1);
    RXNCLS.SetDim(RXNSET, QX_RXNCLS_SET2);
    ACTIVECONCTYPE.SetDim(QX_ACTIVECONCTYPE_SET1, QX_ACTIVECONCTYPE_SET2);
    CLSCONCTYPE.SetDim(CLSSET);
    RXNCONCTYPE.SetDim(RXNSET);
    RXNACT.SetDim(RXNACTDEF);
    ACTIVEACT.SetDim(RXNSET);
}

// The numbering sets follow the counts as they stand at each head: the reaction count is
// assigned in the body, so the second head rebuilds the reaction list from the new count.
void QX_QEVRXNBASECFG::IndexSets(qx::Assigner& as) {
    as.IndexSet(1, *this, QX_RXNLIST_SET1, qx::RangeTo(NRXN.v()));
    // ACTIVECLS runs over the same numbers as CLSSET, which statement 7 builds from NCLS too, so a
    // class number from CLSSET also addresses its entry here.
    as.IndexSet(2, *this, QX_ACTIVECLS_SET1, qx::RangeTo(NCLS.v()));
    // Two entries per reaction: QX_QEVRXNCFG reads entry 1 as the number of the reaction's class,
    // an index into ACTIVECLS and CLSPARAM, and entry 2 as its sub-class number.
    as.IndexSet(3, *this, QX_RXNCLS_SET2, QX_IntSetValue("1\":2\""));
    as.IndexSet(4, *this, QX_ACTIVECONCTYPE_SET1, qx::RangeTo(NCONCTYPE.v()));
    as.IndexSet(5, *this, QX_ACTIVECONCTYPE_SET2, QX_IntSetValue("1\":2\""));
}

// Statement numbers go on from the five index sets. NCLS and NCONCTYPE are read here but not
// assigned, so the sets built from them are only as good as the counts already in place.
void QX_QEVRXNBASECFG::Assignments(qx::Assigner& as) {
    as.Set(6, QEVVERSION, "20.0");
    as.Set(7, CLSSET, QX_SetValue(qx::RangeTo(NCLS.v())));
    as.Set(8, CONCTYPESET, QX_SetValue(qx::RangeTo(NCONCTYPE.v())));
    // The count comes from the reaction names and must precede statement 10, which turns it into
    // the numbers 1 to NRXN. With three names in RXNSET, NRXN is 3 and RXNLISTSET is 1 to 3.
    as.Set(9, NRXN, qx::ValueSetSize(RXNSET.v()));
    as.Set(10, RXNLISTSET, QX_SetValue(qx::RangeTo(NRXN.v())));
    const QX_SetValue classes(RXNACTDEF.v());
    // Value and specification are two statements, hence two loops over the same classes. An empty
    // RXNACTDEF sends neither.
    for (QX_StringSetIter a(classes); a.Next();) as.Set(11, RXNACT(a.v()), int32_t{1});
    for (QX_StringSetIter a(classes); a.Next();) as.Spec(12, RXNACT(a.v()), 4);
    // The per-reaction unions read this option in CorrelatedConstant. "Simple" in its place would
    // call for correlation coefficients in every reaction with reverse data, whatever its
    // KEQMETHOD.
    as.Set(13, PROPOPTION, "Rigorous");
    as.Set(14, CALCHEATOFREACTION, "Yes");
    as.Set(15, EPSPOW, 0.0001);
    as.Set(16, REACTIONSVALID, true);
}

// ---- per-reaction union ----

void QX_QEVRXNPARAMUNION::Register() {
    qx::Register(this, ACTIVEPHASE, "ACTIVEPHASE", nullptr);
    // Here a reference to an option held elsewhere, unlike the base configuration's own
    // PROPOPTION, so it has to be tested with Linked before it is read.
    qx::Register(this, PROPOPTION, "PROPOPTION", nullptr);
    qx::Register(this, STATUS, "STATUS", nullptr);
    qx::Register(this, PHASE, "PHASE", nullptr);
    qx::Register(this, CBASIS, "CBASIS", nullptr);
    qx::Register(this, RBASIS, "RBASIS", nullptr);
    qx::Register(this, KMETHOD, "KMETHOD", nullptr);
    qx::Register(this, REVERSIBLE, "REVERSIBLE", nullptr);
    qx::Register(this, ISUBCLS, "ISUBCLS", nullptr);
    qx::Register(this, PRE_EXP, "PRE_EXP", "Pre-exponential constant or rate constant at reference temperature");
    qx::Register(this, ACT_ENERGY, "ACT_ENERGY", "Activation energy");
    qx::Register(this, TEMP_EXP, "TEMP_EXP", "Temperature exponent for rate constant");
    qx::Register(this, TREF, "TREF", "Reference temperature for kinetic factor");
    qx::Register(this, ACTIVECOMPS, "ACTIVECOMPS", "Components that contribute to the driving force");
    qx::Register(this, EXPONENT, "EXPONENT", "component exponents");
    qx::Register(this, RATEUNITVOL, "RATEUNITVOL", nullptr);
    qx::Register(this, RATEUNITCATWT, "RATEUNITCATWT", nullptr);
    qx::Register(this, PRESUNIT, "PRESUNIT", nullptr);
    qx::Register(this, REACTANTS, "REACTANTS", "component id of reactants");
    qx::Register(this, PRODUCTS, "PRODUCTS", "component id of products");
    qx::Register(this, RXNCOMPS, "RXNCOMPS", "component id of all species relevant to the reaction");
    qx::Register(this, REVPARAMCALC, "REVPARAMCALC", nullptr);
    qx::Register(this, ACTIVECOMPSREV, "ACTIVECOMPSREV", "Components that contribute to the reverse driving force");
    qx::Register(this, EXPONENTREV, "EXPONENTREV", "component exponents for reverse reaction");
    qx::Register(this, KEQMETHOD, "KEQMETHOD", nullptr);
    qx::Register(this, QX_KEQCOEF_SET1, "QX_KEQCOEF_SET1", nullptr);
    qx::Register(this, QX_KEQCOEF_SET2, "QX_KEQCOEF_SET2", nullptr);
    qx::Register(this, KEQCOEF, "KEQCOEF", "Coef for calculating equilibrium constant");
    qx::Register(this, QX_DTEQ_SET1, "QX_DTEQ_SET1", nullptr);
    qx::Register(this, DTEQ, "DTEQ", "Temperature approach to equilibrium");
    qx::Register(this, TREF_DH, "TREF_DH", "Reference temperature for heat of reaction");
    qx::Register(this, PREF_DH, "PREF_DH", "Reference pressure for heat of reaction");
    qx::Register(this, PHASE_DH, "PHASE_DH", "Reference phase for heat of reaction");
    qx::Register(this, DHOPT, "DHOPT", "Option for calculation of heat of reaction");
    qx::Register(this, DHRXNREF, "DHRXNREF", "Specified heat of reaction at reference conditions");
    qx::Register(this, ZREAC, "ZREAC", "Mole fractions in mixture containing reactants at stoichiometric composition");
    qx::Register(this, ZPROD, "ZPROD", "Mole fractions in mixture containing products at stoichiometric composition");
    qx::Register(this, SUMREAC, "SUMREAC", "Sum of reactant stoichiometric coefficients");
    qx::Register(this, SUMPROD, "SUMPROD", "Sum of product stoichiometric coefficients");
    qx::Register(this, HASIONS, "HASIONS", nullptr);
    qx::Register(this, QX_POWERLAW_SET1, "QX_POWERLAW_SET1", nullptr);
    qx::Register(this, POWERLAW, "POWERLAW", nullptr);
    qx::Register(this, QX_LHHW_SET1, "QX_LHHW_SET1", nullptr);
    qx::Register(this, LHHW, "LHHW", nullptr);
    qx::Register(this, QX_GLHHW_SET1, "QX_GLHHW_SET1", nullptr);
    qx::Register(this, GLHHW, "GLHHW", nullptr);
    qx::Register(this, QX_EQUIL_SET1, "QX_EQUIL_SET1", nullptr);
    qx::Register(this, EQUIL, "EQUIL", nullptr);
    qx::Register(this, QX_CUSTOM_SET1, "QX_CUSTOM_SET1", nullptr);
    qx::Register(this, CUSTOM, "CUSTOM", nullptr);
    qx::Register(this, RATEUNITCONV, "RATEUNITCONV", nullptr);
    qx::Register(this, CONCUNITCONV1, "CONCUNITCONV1", nullptr);
    qx::Register(this, CONCUNITCONV2, "CONCUNITCONV2", nullptr);
}

// The exponent arrays have one element per active component of their direction. The five class
// arrays hang on switch sets that are either 1 to 1 or empty, so a reaction carries a parameter
// structure only for the class it belongs to.
void QX_QEVRXNPARAMUNION::Dims() {
    EXPONENT.SetDim(ACTIVECOMPS);
    EXPONENTREV.SetDim(ACTIVECOMPSREV);
    KEQCOEF.SetDim(QX_KEQCOEF_SET1, QX_KEQCOEF_SET2);
    DTEQ.SetDim(QX_DTEQ_SET1);
    ZREAC.SetDim(Components());
    ZPROD.SetDim(Components());
    POWERLAW.SetDim(QX_POWERLAW_SET1);
    LHHW.SetDim(QX_LHHW_SET1);
    GLHHW.SetDim(QX_GLHHW_SET1);
    EQUIL.SetDim(QX_EQUIL_SET1);
    CUSTOM.SetDim(QX_CUSTOM_SET1);
}

// Tells whether the reaction needs equilibrium data. An equilibrium reaction does whatever its
// other options say; one of another class does only when it is reversible and its reverse
// parameters are automatic. The answer switches DTEQ directly and KEQCOEF through
// CorrelatedConstant.
bool QX_QEVRXNPARAMUNION::ReverseData() {
    return (Is(REVERSIBLE.v(), "Yes") && Is(REVPARAMCALC.v(), "Automatic")) || Is(RXNCLASS.v(), "Equil");
}

// The configuration's property option through the reference: an unbound reference is not
// "Simple".
bool QX_QEVRXNPARAMUNION::CorrelatedConstant() {
    // Reverse data is a condition for both alternatives: an irreversible power-law reaction gets
    // no coefficients even with KEQMETHOD "Correlation". Linked stands before the dereference so
    // that an unbound option is never read.
    return ReverseData() &&
           (Is(KEQMETHOD.v(), "Correlation") || (qx::Linked(PROPOPTION) && Is((*PROPOPTION).v(), "Simple")));
}

// The equilibrium-constant data, the temperature approach and the class arrays follow the
// options as they stand at each head.
void QX_QEVRXNPARAMUNION::IndexSets(qx::Assigner& as) {
    // With the set below, KEQCOEF is one row of four coefficients, (1,1) to (1,4), or has no
    // element at all.
    as.IndexSet(1, *this, QX_KEQCOEF_SET1, OneIf(CorrelatedConstant()));
    as.IndexSet(2, *this, QX_KEQCOEF_SET2, QX_IntSetValue("1\":4\""));
    as.IndexSet(3, *this, QX_DTEQ_SET1, OneIf(ReverseData()));
    // RXNCLASS holds one class name, so at most one of these five sets is 1 to 1. QX_QEVRXNCFG
    // assigns that name in its statement 3, and a new class shows in the arrays only once these
    // heads are evaluated after it.
    as.IndexSet(4, *this, QX_POWERLAW_SET1, OneIf(Is(RXNCLASS.v(), "PowerLaw")));
    as.IndexSet(5, *this, QX_LHHW_SET1, OneIf(Is(RXNCLASS.v(), "LHHW")));
    as.IndexSet(6, *this, QX_GLHHW_SET1, OneIf(Is(RXNCLASS.v(), "GLHHW")));
    as.IndexSet(7, *this, QX_EQUIL_SET1, OneIf(Is(RXNCLASS.v(), "Equil")));
    as.IndexSet(8, *this, QX_CUSTOM_SET1, OneIf(Is(RXNCLASS.v(), "Custom")));
}

// Statement numbers go on from the eight index sets. Several targets get a plain default first and
// a value chosen by case afterwards, as RATEUNITCONV does in 54 and then 55 to 62, so the order of
// the statements matters.
void QX_QEVRXNPARAMUNION::Assignments(qx::Assigner& as) {
    as.Set(9, REVERSIBLE, "No");
    as.Set(10, ISUBCLS, int32_t{1});
    as.Spec(11, PRE_EXP, 4);
    as.Set(12, PRE_EXP, int32_t{0});
    // The lower bound equals the default: the pre-exponential factor may rise from 0 but not
    // become negative.
    as.Set(13, PRE_EXP.LOWER(), int32_t{0});
    as.Spec(14, ACT_ENERGY, 4);
    as.Set(15, ACT_ENERGY, int32_t{0});
    as.Spec(16, TEMP_EXP, 4);
    as.Set(17, TEMP_EXP, int32_t{0});
    as.Set(18, TEMP_EXP.LOWER(), int32_t{-10});
    as.Set(19, TEMP_EXP.UPPER(), int32_t{10});
    as.Spec(20, TREF, 4);
    as.Set(21, TREF, int32_t{25});

    // Forward exponents, each statement a loop of its own.
    auto exponents = [&](int32_t first, QX_ARRAY_S<QX_REALVARIABLE, QX_REALVARIABLE>& array, const SUValue& set,
                         int32_t value) {
        // The four loops take four consecutive numbers. With first = 22 they are 22 for the
        // specification, 23 for the value, 24 for the lower bound of -5 and 25 for the upper bound
        // of 5. The second use starts at 27 and ends at 30, which leaves 26 for the reverse
        // component set. An empty set sends nothing.
        const QX_SetValue names(set);
        for (QX_StringSetIter x(names); x.Next();) as.Spec(first, array(x.v()), 4);
        for (QX_StringSetIter x(names); x.Next();) as.Set(first + 1, array(x.v()), value);
        for (QX_StringSetIter x(names); x.Next();) as.Set(first + 2, array(x.v()).LOWER(), int32_t{-5});
        for (QX_StringSetIter x(names); x.Next();) as.Set(first + 3, array(x.v()).UPPER(), int32_t{5});
    };
    exponents(22, EXPONENT, ACTIVECOMPS.v(), 1);
    // The reverse set must be assigned before statements 27 to 30 walk through it. It takes in the
    // forward active components as well, since a component that is neither reactant nor product
    // can still carry a forward exponent.
    if (Is(REVERSIBLE.v(), "Yes") && !Is(RXNCLASS.v(), "Equil"))
        as.Set(26, ACTIVECOMPSREV,
               static_cast<const SUValue&>(Joined({&REACTANTS.v(), &PRODUCTS.v(), &ACTIVECOMPS.v()})));
    // Zero is only the starting value. For reversible reactions with automatic reverse data,
    // QX_QEVRXNCFG::Assignments works out the exponents in its statements 9 to 12.
    exponents(27, EXPONENTREV, ACTIVECOMPSREV.v(), 0);

    // The equilibrium-constant coefficients and temperature approach, the conditions tested anew.
    const QX_SetValue k(OneIf(CorrelatedConstant()));
    const QX_IntSetValue four("1\":4\"");
    // Applies one statement to KEQCOEF(1,1) to KEQCOEF(1,4), or to nothing when k is empty. The
    // condition is the one that sizes the array in IndexSets, so no coefficient is addressed when
    // the array is meant to have none.
    auto coefficients = [&](const auto& statement) {
        for (QX_IntegerSetIter j(k); j.Next();)
            for (QX_IntegerSetIter c(four); c.Next();) statement(KEQCOEF(j.v(), c.v()));
    };
    coefficients([&](QX_REALVARIABLE& c) { as.Set(31, c, int32_t{0}); });
    coefficients([&](QX_REALVARIABLE& c) { as.Spec(32, c, 4); });
    coefficients([&](QX_REALVARIABLE& c) { as.Set(33, c.LOWER(), -1e15); });
    coefficients([&](QX_REALVARIABLE& c) { as.Set(34, c.UPPER(), 1e15); });
    const QX_SetValue d(OneIf(ReverseData()));
    // A temperature approach of 0 means equilibrium is taken at the reaction temperature itself,
    // with no offset.
    for (QX_IntegerSetIter j(d); j.Next();) as.Set(35, DTEQ(j.v()), 0.0);
    for (QX_IntegerSetIter j(d); j.Next();) as.Spec(36, DTEQ(j.v()), 4);

    // Reference state of the heat of reaction.
    as.Spec(37, TREF_DH, 4);
    as.Set(38, TREF_DH, 25.0);
    as.Spec(39, PREF_DH, 4);
    as.Set(40, PREF_DH, 1.01325);
    as.Set(41, PHASE_DH, "Vapor");
    // The three liquid phase names share one reference phase: a reaction in "Liquid2" gets
    // "Liquid". Any other phase name, or none, ends with "Vapor".
    if (qx::ValueContains(PHASE.v(), QX_StrSetValue("Liquid\"Liquid1\"Liquid2\"")))
        as.Set(42, PHASE_DH, "Liquid");
    else
        as.Set(43, PHASE_DH, "Vapor");
    as.Set(44, DHOPT, "Calculated");
    as.Spec(45, DHRXNREF, 4);
    const QX_SetValue components(Components().v());
    // One mole fraction per component of the list, all starting at 0, so components that take no
    // part in the reaction need no entry of their own.
    for (QX_StringSetIter x(components); x.Next();) as.Spec(46, ZREAC(x.v()), 4);
    for (QX_StringSetIter x(components); x.Next();) as.Set(47, ZREAC(x.v()), 0.0);
    for (QX_StringSetIter x(components); x.Next();) as.Spec(48, ZPROD(x.v()), 4);
    for (QX_StringSetIter x(components); x.Next();) as.Set(49, ZPROD(x.v()), 0.0);
    as.Spec(50, SUMREAC, 4);
    as.Spec(51, SUMPROD, 4);
    as.Set(52, HASIONS, "No");

    // Rate unit: kmol/cum-s or kmol/kg-s in one unit of the chosen rate unit.
    as.Spec(53, RATEUNITCONV, 4);
    as.Set(54, RATEUNITCONV, 1.0);
    // Any basis other than "Reac-Vol" takes the catalyst-weight units below. In both branches a
    // unit text that matches none of the cases leaves the factor at the 1.0 of statement 54.
    if (Is(RBASIS.v(), "Reac-Vol")) {
        // The factors turn a rate in the chosen unit into kmol/cum-s. One lbmol/cuft-hr is 0.45359
        // kmol / 0.028317 cum / 3600 s = 0.0044496, and one mol/cc-s is 0.001 kmol / 0.000001 cum
        // = 1000.
        const char* unit = RATEUNITVOL.v();
        if (Is(unit, "kmol/cum-s"))
            as.Set(55, RATEUNITCONV, int32_t{1});
        else if (Is(unit, "lbmol/cuft-hr"))
            as.Set(56, RATEUNITCONV, 0.004449573);
        else if (Is(unit, "kmol/cum-hr"))
            as.Set(57, RATEUNITCONV, 0.00027777778);
        else if (Is(unit, "mol/cc-s"))
            as.Set(58, RATEUNITCONV, 1000.0);
    } else {
        // Per weight, the pound cancels between lbmol and lb, so lbmol/lb-hr and kmol/kg-hr share
        // the factor 1/3600 = 0.00027777778. In mol/gm-s the two factors of a thousand cancel as
        // well, which leaves 1.
        const char* unit = RATEUNITCATWT.v();
        if (Is(unit, "kmol/kg-s"))
            as.Set(59, RATEUNITCONV, int32_t{1});
        else if (Is(unit, "lbmol/lb-hr"))
            as.Set(60, RATEUNITCONV, 0.00027777778);
        else if (Is(unit, "kmol/kg-hr"))
            as.Set(61, RATEUNITCONV, 0.00027777778);
        else if (Is(unit, "mol/gm-s"))
            as.Set(62, RATEUNITCONV, 1.0);
    }

    // Partial pressures in the reaction's pressure unit.
    as.Spec(63, CONCUNITCONV1, 4);
    as.Set(64, CONCUNITCONV1, 1.0);
    as.Spec(65, CONCUNITCONV2, 4);
    as.Set(66, CONCUNITCONV2, 0.0);
    // For every other concentration basis the pair stays at the 1 and 0 set just above.
    // PressureUnit gets 67 as its statement number, so a statement added before it must not use
    // that number.
    if (Is(CBASIS.v(), "Partial pressure")) qx::rxn::PressureUnit(as, 67, PRESUNIT.v(), CONCUNITCONV1, CONCUNITCONV2);
}

// ---- per-class union ----

void QX_QEVCLSPARAMUNION::Register() {
    qx::Register(this, NSUBCLS, "NSUBCLS", "Number of subclasses");
    qx::Register(this, QX_GLHHW_SET1, "QX_GLHHW_SET1", nullptr);
    qx::Register(this, GLHHW, "GLHHW", nullptr);
    qx::Register(this, QX_EQUIL_SET1, "QX_EQUIL_SET1", nullptr);
    qx::Register(this, EQUIL, "EQUIL", nullptr);
}

void QX_QEVCLSPARAMUNION::Dims() {
    GLHHW.SetDim(QX_GLHHW_SET1);
    EQUIL.SetDim(QX_EQUIL_SET1);
}

// A generalised adsorption class gets one class structure per sub-class, with the sub-class
// count as it stands at the head; an equilibrium class gets one.
void QX_QEVCLSPARAMUNION::IndexSets(qx::Assigner& as) {
    // The factor g empties the range for other classes: a GLHHW class with NSUBCLS 1 gets the
    // range up to 1, while an LHHW class gets the range up to 0, which has no elements.
    const int64_t g = Is(RXNCLASS.v(), "GLHHW") ? 1 : 0;
    as.IndexSet(1, *this, QX_GLHHW_SET1, qx::RangeTo(g * NSUBCLS.v()));
    as.IndexSet(2, *this, QX_EQUIL_SET1, OneIf(Is(RXNCLASS.v(), "Equil")));
}

void QX_QEVCLSPARAMUNION::Assignments(qx::Assigner& as) {
    // Default and both bounds are 1, which holds the number of sub-classes at one. It agrees with
    // the default ISUBCLS of 1 in the reaction unions, which is used as the index into GLHHW.
    as.Set(3, NSUBCLS, int32_t{1});
    as.Set(4, NSUBCLS.LOWER(), int32_t{1});
    as.Set(5, NSUBCLS.UPPER(), int32_t{1});
}

// ---- full configuration ----

void QX_QEVRXNCFG::Register() {
    qx::Register(this, ID, "ID", nullptr);
    qx::Register(this, CLSPARAM, "CLSPARAM", nullptr);
    qx::Register(this, RXNPARAM, "RXNPARAM", nullptr);
}

void QX_QEVRXNCFG::Dims() {
    // Class unions are addressed by number and reaction unions by name, so code that starts from a
    // reaction number has to go through RXNLIST first.
    CLSPARAM.SetDim(CLSSET);
    RXNPARAM.SetDim(RXNSET);
}

// The configuration does not check its own consistency; a statement that addresses a union, a
// class or a parameter structure the host has not made (a reaction name outside RXNSET, a class
// number outside CLSSET, a class structure the union's class sets have not switched on yet) is
// passed over, and so is that element's contribution to a union of sets.
void QX_QEVRXNCFG::Assignments(qx::Assigner& as) {
    // The passes build on each other: classes get their kind (2), reactions take theirs from the
    // class (3 and 4), the component sets test that kind (5 to 7), and the phases and reverse
    // exponents (8 to 12) come last.
    as.Set(1, ID, "QEV");
    const QX_SetValue classes(CLSSET.v());
    for (QX_IntegerSetIter cls(classes); cls.Next();) {
        auto* kind = Find<QX_STRINGPARAMETER>(ACTIVECLS, cls.v());
        auto* u = Find<QX_QEVCLSPARAMUNION>(CLSPARAM, cls.v());
        if (kind && u) as.Set(2, u->RXNCLASS, kind->v());
    }

    // The reaction named by number i, its union, and the union's class and sub-class entry.
    auto reaction = [&](int32_t i) -> QX_QEVRXNPARAMUNION* {
        // Goes from number to name through RXNLIST and from name to union through RXNPARAM. A null
        // result means that one of the two steps found nothing, and the callers then pass the
        // reaction over.
        auto* name = Find<QX_STRINGPARAMETER>(RXNLIST, i);
        return name ? Find<QX_QEVRXNPARAMUNION>(RXNPARAM, name->v()) : nullptr;
    };
    const QX_SetValue numbers(RXNLISTSET.v());
    for (QX_IntegerSetIter i(numbers); i.Next();) {
        QX_QEVRXNPARAMUNION* u = reaction(i.v());
        if (u == nullptr) continue;
        // Direct indexing is enough here, since reaction() has just found this element of RXNLIST.
        const char* name = RXNLIST(i.v()).v();
        // The kind is reached in two steps. If RXNCLS("R1", 1) is 2 and ACTIVECLS(2) is "LHHW",
        // reaction R1 gets RXNCLASS "LHHW". The sub-class in entry 2 is taken over on its own,
        // even when the class is not found.
        auto* cls = Find<QX_INTEGERPARAMETER>(RXNCLS, name, 1);
        auto* kind = cls ? Find<QX_STRINGPARAMETER>(ACTIVECLS, cls->v()) : nullptr;
        if (kind) as.Set(3, u->RXNCLASS, kind->v());
        if (auto* sub = Find<QX_INTEGERPARAMETER>(RXNCLS, name, 2)) as.Set(4, u->ISUBCLS, sub->v());
    }

    // The components relevant to each reaction, with those of its adsorption terms.
    for (QX_IntegerSetIter i(numbers); i.Next();) {
        QX_QEVRXNPARAMUNION* u = reaction(i.v());
        if (u == nullptr) continue;
        auto components = [&]() {
            return Joined({&u->REACTANTS.v(), &u->PRODUCTS.v(), &u->ACTIVECOMPS.v(), &u->ACTIVECOMPSREV.v()});
        };
        if (Is(u->RXNCLASS.v(), "LHHW")) {
            QX_SetValue all = components();
            // The helper hands back a reference to its static set, so the contents are added to
            // the local set at once, before the next reaction's call overwrites them.
            all += UnionFn85895648(i);
            as.Set(5, u->RXNCOMPS, all);
        } else if (Is(u->RXNCLASS.v(), "GLHHW")) {
            // Only the reaction's own class RXNCLS(n, 1) holds its adsorption terms: with every
            // generalised class assigning in turn, each reaction would end with the last class's.
            auto* own = Find<QX_INTEGERPARAMETER>(RXNCLS, RXNLIST(i.v()).v(), 1);
            // At most one class passes the test, the reaction's own. The loop is there because the
            // helper takes the class as an iterator. If that class has no union or is not marked
            // "GLHHW", statement 6 is not sent for the reaction.
            for (QX_IntegerSetIter cls(classes); cls.Next();) {
                auto* c = Find<QX_QEVCLSPARAMUNION>(CLSPARAM, cls.v());
                if (own == nullptr || cls.v() != own->v() || c == nullptr || !Is(c->RXNCLASS.v(), "GLHHW")) continue;
                QX_SetValue all = components();
                all += UnionFn85899328(i, cls);
                as.Set(6, u->RXNCOMPS, all);
            }
        } else {
            as.Set(7, u->RXNCOMPS, components());
        }
    }
    // The active phases are the phases in which the reactions take place. CSTOICH is dimensioned
    // by this set, so a phase without a reaction has no stoichiometry entries.
    as.Set(8, ACTIVEPHASE, QX_SetValue(UnionFn85901248()));

    // Reverse exponents of reversible reactions with automatic reverse data: the forward
    // exponent plus the stoichiometric coefficient in the reaction's phase.
    const QX_SetValue reactions(RXNSET.v());
    for (QX_StringSetIter r(reactions); r.Next();) {
        auto* u = Find<QX_QEVRXNPARAMUNION>(RXNPARAM, r.v());
        // Equilibrium reactions are left out even if marked reversible and automatic, in line with
        // statement 26 of the union, which gives them no default reverse component set.
        if (u == nullptr || !Is(u->REVERSIBLE.v(), "Yes") || !Is(u->REVPARAMCALC.v(), "Automatic") ||
            Is(u->RXNCLASS.v(), "Equil"))
            continue;
        const std::string phase = u->PHASE.v();
        auto coefficient = [&](const char* x) -> QX_REALVARIABLE* {
            // Looks up CSTOICH(phase, x).COEF(r) step by step. When the phase, the component or
            // the reaction has no element the result is null, and statements 9 and 10 are then not
            // sent, so the exponent keeps the value it has.
            auto* s = Find<QX_CSTOICHPARAM>(CSTOICH, phase.c_str(), x);
            return s ? Find<QX_REALVARIABLE>(s->COEF, r.v()) : nullptr;
        };
        const QX_SetValue species = Joined({&u->REACTANTS.v(), &u->PRODUCTS.v()});
        const QX_SetValue reverse(u->ACTIVECOMPSREV.v());
        for (QX_StringSetIter x(reverse); x.Next();) {
            auto* target = Find<QX_REALVARIABLE>(u->EXPONENTREV, x.v());
            if (target == nullptr) continue;
            const bool stoichiometric = qx::ValueContains(x.v(), species) != 0;
            const bool forward = qx::ValueContains(x.v(), u->ACTIVECOMPS.v()) != 0;
            // Reverse exponent = forward exponent + coefficient, with a missing part counted as 0.
            // A coefficient of -1 and a forward exponent of 1 give 0; a coefficient of 1 without a
            // forward exponent gives 1; a forward exponent of 0.5 on a component outside the
            // stoichiometry stays 0.5. This keeps the ratio of forward to reverse driving force
            // consistent with the equilibrium expression.
            if (stoichiometric && forward) {
                auto* c = coefficient(x.v());
                if (c) as.Set(9, *target, c->v() + u->EXPONENT(x.v()).v());
            } else if (stoichiometric) {
                if (auto* c = coefficient(x.v())) as.Set(10, *target, c->v());
            } else if (forward) {
                // EXPONENT is dimensioned by ACTIVECOMPS, where x has just been found, so it is
                // indexed without a lookup.
                as.Set(11, *target, u->EXPONENT(x.v()).v());
            } else {
                as.Set(12, *target, 0.0);
            }
        }
    }
}

// Collects the active components of all adsorption terms of reaction i. In the LHHW law the terms
// belong to the reaction itself, so they are read from element 1 of its own LHHW array.
SUValue& QX_QEVRXNCFG::UnionFn85895648(QX_IntegerSetIter& i) {
    // One static set serves every call: the returned reference holds this reaction's components
    // only until the next call, and two calls must not run at the same time.
    static QX_SetValue result(8);
    QX_LHHWRXNPARAM* s = nullptr;
    if (auto* name = Find<QX_STRINGPARAMETER>(RXNLIST, i.v()))
        if (auto* u = Find<QX_QEVRXNPARAMUNION>(RXNPARAM, name->v())) s = Find<QX_LHHWRXNPARAM>(u->LHHW, 1);
    if (s == nullptr) {
        // The static set still holds the previous call's components, so it has to be emptied
        // before it is returned for a reaction without a structure.
        result.Clear();
        return result;
    }
    // A term number in ADSTERMSET without a matching ADSPARAM adds an empty set and does not stop
    // the union.
    return qx::eval::Union(result, s->ADSTERMSET.v(), [&](QX_IntegerSetIter& k) -> QX_SetValue {
        auto* term = Find<QX_ADSPARAM>(s->ADSPARAM, k.v());
        return term ? QX_SetValue(term->ACTIVECOMPS.v()) : QX_SetValue(SU_STRSET);
    });
}

// The counterpart for the generalised law, where the adsorption terms belong to the class. The
// reaction supplies only its sub-class number ISUBCLS, which picks the structure in the class's
// GLHHW array. A missing name, union or structure gives an empty set, and the result is again a
// static set that the next call overwrites.
SUValue& QX_QEVRXNCFG::UnionFn85899328(QX_IntegerSetIter& i, QX_IntegerSetIter& cls) {
    static QX_SetValue result(8);
    QX_GLHHWCLSPARAM* s = nullptr;
    if (auto* name = Find<QX_STRINGPARAMETER>(RXNLIST, i.v()))
        if (auto* u = Find<QX_QEVRXNPARAMUNION>(RXNPARAM, name->v()))
            if (auto* c = Find<QX_QEVCLSPARAMUNION>(CLSPARAM, cls.v()))
                s = Find<QX_GLHHWCLSPARAM>(c->GLHHW, u->ISUBCLS.v());
    if (s == nullptr) {
        result.Clear();
        return result;
    }
    return qx::eval::Union(result, s->ADSTERMSET.v(), [&](QX_IntegerSetIter& k) -> QX_SetValue {
        auto* term = Find<QX_ADSPARAM>(s->ADSPARAM, k.v());
        return term ? QX_SetValue(term->ACTIVECOMPS.v()) : QX_SetValue(SU_STRSET);
    });
}

// Gathers the phase of each reaction in RXNSET as a one-element set and unites them, so two
// reactions in "Liquid" and one in "Vapor" give the two phases. A reaction without a union adds
// nothing. The caller copies the static result into ACTIVEPHASE.
SUValue& QX_QEVRXNCFG::UnionFn85901248() {
    static QX_SetValue result(8);
    return qx::eval::Union(result, RXNSET.v(), [&](QX_StringSetIter& r) -> QX_SetValue {
        auto* u = Find<QX_QEVRXNPARAMUNION>(RXNPARAM, r.v());
        return u ? qx::eval::SetOf(u->PHASE.v()) : QX_SetValue(SU_STRSET);
    });
}

QX_STRUCTURE_WRAPPERS(QX_QEVRXNBASECFG)
QX_STRUCTURE_WRAPPERS(QX_QEVRXNPARAMUNION)
QX_STRUCTURE_WRAPPERS(QX_QEVCLSPARAMUNION)
QX_STRUCTURE_WRAPPERS(QX_QEVRXNCFG)
