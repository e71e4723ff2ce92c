// Registrations, assignments and equations of the liquid-liquid equilibrium models.
#include "properties/liquid_liquid/lle.h"

#include <cstdint>

#include "frame/arguments.h"
#include "procedures/classes.h"

using qx::I;
using qx::R;
using qx::V;

using qx::props::Bound;
using qx::props::KeySet;

namespace {

using MoleFractions = QX_ARRAY_S<QX_MOLEFRACTION, QX_MOLEFRACTION>;
using KeyTexts = QX_ARRAY_S<QX_STRINGPARAMETER, QX_STRINGPARAMETER>;

// The call identifiers of the 24 procedure statements in emission order (phase factors, the
// stability parameters, the rigorous, polymer and local properties, the local equilibrium
// ratios and the rigorous ones of the local branch). The reference model's are 9152 higher.
enum Call : int32_t {
    // The values count up from 0 and serve as indices into kLleIds, so an enumerator that is moved
    // here without moving its table entry gives its statement another one's identifier.
    kPhase1,
    kPhase2,
    kRigParams,
    kRigMolweight1,
    kRigMolweight2,
    kRigEnth1,
    kRigDens1,
    kRigEnth2,
    kRigDens2,
    kRigKll,
    kPolKll,
    kPolEnth1,
    kPolDens1,
    kPolEnth2,
    kPolDens2,
    kLocParams,
    kLocEnth1,
    kLocDens1,
    kLocMolweight1,
    kLocEnth2,
    kLocDens2,
    kLocMolweight2,
    kLocKll,
    kLocRigKll,
    // Not a statement: its value is the number of enumerators before it, 24, and it sizes kLleIds.
    kCalls
};

// Indexed by Call. An enumerator added without an entry here still compiles, because the array's
// remaining elements are filled with zeros, and the last calls would then go out with wrong
// identifiers.
constexpr int32_t kLleIds[kCalls] = {114581984, 114582112, 114582432, 114582816, 114582944, 114583136,
                                     114583264, 114583392, 114583520, 114583712, 114583904, 114584032,
                                     114584160, 114584288, 114584416, 114584544, 114584672, 114584800,
                                     114584928, 114585120, 114585248, 114585376, 114585632, 114585824};
// Added to the table entry by the id lambda in LleEquations, so kPhase1 is 114581984 in the plain
// model and 114591136 in the reference one. It applies to procedure calls; equations carry a group
// number and a name instead.
constexpr int32_t kExtOffset = 9152;

// The variables that the reference model reaches through its references; null where one is not
// to be had (an unbound reference, or a composition without an element for some component), and
// then every statement that reads it is left out.
struct Phases {
    // These are plain pointers into a model or its holder and own nothing. Own and Referenced fill
    // them by position, and the members of a pair such as x1 and x2 have the same type, so a swap
    // there would compile unnoticed.
    QX_TEMPERATURE* t = nullptr;
    QX_PRESSURE* p = nullptr;
    MoleFractions* x1 = nullptr;
    MoleFractions* x2 = nullptr;
    QX_FRACTION* lf1 = nullptr;
    QX_FRACTION* lf2 = nullptr;
    QX_ENTH_MOL_LIQ* hl1 = nullptr;
    QX_ENTH_MOL_LIQ* hl2 = nullptr;
};

// The addresses of the model's own members, so none is null here. A composition can still be
// dropped later by the coverage test in LleEquations.
Phases Own(QX_PROPS_LLE& m) { return {&*m.T, &*m.P, &*m.X1, &*m.X2, &*m.LF1, &*m.LF2, &*m.HL1, &*m.HL2}; }

// Bound is asked again at each call, so the result reflects the references as they are bound at
// that moment and should not be kept between passes.
Phases Referenced(QX_PROPS_LLE_EXT& m) {
    return {Bound(m.T), Bound(m.P), Bound(m.X1), Bound(m.X2), Bound(m.LF1), Bound(m.LF2), Bound(m.HL1), Bound(m.HL2)};
}

// Calls f with each element of an own array for the names of the set, passing over names that
// have no element (the array follows its set, so this happens only when the host skipped SetDims).
template <class Array, class F>
void ForEach(Array& array, const SUValue& set, const F& f) {
    // f receives the element as a plain QX_Type, and callers cast it down without a check; an
    // array passed here must really hold the type its caller casts to.
    QX_StringSetIter i(set);
    while (i.Next()) {
        QX_Type* element = qx::props::Existing(array, i.v());
        if (element != nullptr) f(*element, i.v());
    }
}

// A SPEC code for every element of an array over the components.
template <class Array>
void SpecEach(const qx::Assigner& as, int32_t ordinal, Array& array, const SUValue& set) {
    // The elements share one ordinal, since together they stand for a single assignment statement
    // over the set. The cast requires an array of variables, not of parameters.
    ForEach(array, set, [&](QX_Type& e, const char*) { as.Spec(ordinal, static_cast<QX_Variable&>(e), 4); });
}

// Written once for both models, which must therefore declare these members under the same names.
// Both call it before registering anything else.
template <class M>
void RegisterGlobals(M& m) {
    qx::RegisterGlobal<qx::global::C_TO_K>(&m, m.C_TO_K);
    qx::RegisterGlobal<qx::global::GLOBALFLASHBASIS>(&m, m.GLOBALFLASHBASIS);
    qx::RegisterGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(&m, m.GLOBALFLASHSMOOTHTOL);
    qx::RegisterGlobal<qx::global::GLOBALLLSTABILITYCHECK>(&m, m.GLOBALLLSTABILITYCHECK);
    qx::RegisterGlobal<qx::global::GLOBALPROPMODE>(&m, m.GLOBALPROPMODE);
    qx::RegisterGlobal<qx::global::P_MAX>(&m, m.P_MAX);
    qx::RegisterGlobal<qx::global::P_MIN>(&m, m.P_MIN);
    qx::RegisterGlobal<qx::global::T_MAX>(&m, m.T_MAX);
    qx::RegisterGlobal<qx::global::T_MIN>(&m, m.T_MIN);
}

// The options of both models, PROPMODE to LIQIDMETHOD, the key set just before its array.
template <class M>
void RegisterOptions(M& m) {
    qx::Register(&m, m.PROPMODE, "PROPMODE", "Physical property calculation method");
    qx::Register(&m, m.FLASHBASIS, "FLASHBASIS", "Basis for solving flash");
    qx::Register(&m, m.FLASHSMOOTHTOL, "FLASHSMOOTHTOL", "Tolerance for SmoothEquation Flash");
    qx::Register(&m, m.LLSTABILITYCHECK, "LLSTABILITYCHECK", "Check for liquid-liquid stability");
    qx::Register(&m, m.KLLSPEC, "KLLSPEC", "KLL calculation option");
    qx::Register(&m, m.KLLBASIS, "KLLBASIS", "KLL basis");
    qx::Register(&m, m.KEYCOMPS, "KEYCOMPS", "Key components");
    // The key components pass through three members: KeyIndexSet fills this set from KEYCOMPS,
    // Dims sizes KEYCOMPSA by this set, and Defaults writes the component names into KEYCOMPSA.
    qx::Register(&m, m.QX_KEYCOMPSA_SET1, "QX_KEYCOMPSA_SET1", nullptr);
    qx::Register(&m, m.KEYCOMPSA, "KEYCOMPSA", nullptr);
    qx::Register(&m, m.LIQIDMETHOD, "LIQIDMETHOD", "Liquid phase identification method");
}

// Both models' members from RHOL1 on, in the same order.
template <class M>
void RegisterTail(M& m) {
    qx::Register(&m, m.RHOL1, "RHOL1", nullptr);
    qx::Register(&m, m.RHOL2, "RHOL2", nullptr);
    qx::Register(&m, m.MWL1, "MWL1", nullptr);
    qx::Register(&m, m.MWL2, "MWL2", nullptr);
    qx::Register(&m, m.EFF, "EFF", "Component equilibrium efficiency");
    qx::Register(&m, m.KLL_A, "KLL_A", "First polynominal coefficient");
    qx::Register(&m, m.KLL_B, "KLL_B", "Second polynominal coefficient");
    qx::Register(&m, m.KLL_C, "KLL_C", "Third polynominal coefficient");
    qx::Register(&m, m.KLL_D, "KLL_D", "Fourth polynominal coefficient");
    qx::Register(&m, m.K, "K", nullptr);
    qx::Register(&m, m.RHOML1, "RHOML1", nullptr);
    qx::Register(&m, m.RHOML2, "RHOML2", nullptr);
    qx::Register(&m, m.LOCK1, "LOCK1", nullptr);
    qx::Register(&m, m.LOCK2, "LOCK2", nullptr);
    qx::Register(&m, m.L1FACTOR, "L1FACTOR", nullptr);
    qx::Register(&m, m.L2FACTOR, "L2FACTOR", nullptr);
    qx::Register(&m, m.ZFACTOR, "ZFACTOR", nullptr);
    qx::Register(&m, m.DSID, "DSID", nullptr);
    qx::Register(&m, m.MWC, "MWC", "Component molar weight");
    qx::Register(&m, m.VLSTDC, "VLSTDC", "Component std. liq. volume");
    qx::Register(&m, m.POLYMERPROP, "POLYMERPROP", nullptr);
    qx::Register(&m, m.SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(&m, m.ZMOMC, "ZMOMC", nullptr);
    qx::Register(&m, m.SFLOWC, "SFLOWC", nullptr);
    qx::Register(&m, m.SMOMC, "SMOMC", nullptr);
}

// The own per-component arrays other than the compositions, the segment flows last.
template <class M>
void DimsTail(M& m) {
    (*m.Z).SetDim(*m.Components());
    (*m.EFF).SetDim(*m.Components());
    (*m.KLL_A).SetDim(*m.Components());
    (*m.KLL_B).SetDim(*m.Components());
    (*m.KLL_C).SetDim(*m.Components());
    (*m.KLL_D).SetDim(*m.Components());
    (*m.K).SetDim(*m.Components());
    (*m.MWC).SetDim(*m.Components());
    (*m.VLSTDC).SetDim(*m.Components());
    (*m.SFLOWC).SetDim(*m.SEGMENTS);
}

// Ordinals 1 to 9: the defaults of the bound globals.
template <class M>
void GlobalDefaults(qx::Assigner& as, M& m) {
    // Four of these globals are the sources of options in Defaults and the limits serve its
    // bounds, so they need their values before ordinal 11. C_TO_K is read later, by the
    // equilibrium-ratio correlation.
    qx::AssignGlobal<qx::global::C_TO_K>(as, 1, m.C_TO_K);
    qx::AssignGlobal<qx::global::GLOBALFLASHBASIS>(as, 2, m.GLOBALFLASHBASIS);
    qx::AssignGlobal<qx::global::GLOBALFLASHSMOOTHTOL>(as, 3, m.GLOBALFLASHSMOOTHTOL);
    qx::AssignGlobal<qx::global::GLOBALLLSTABILITYCHECK>(as, 4, m.GLOBALLLSTABILITYCHECK);
    qx::AssignGlobal<qx::global::GLOBALPROPMODE>(as, 5, m.GLOBALPROPMODE);
    qx::AssignGlobal<qx::global::P_MAX>(as, 6, m.P_MAX);
    qx::AssignGlobal<qx::global::P_MIN>(as, 7, m.P_MIN);
    qx::AssignGlobal<qx::global::T_MAX>(as, 8, m.T_MAX);
    qx::AssignGlobal<qx::global::T_MIN>(as, 9, m.T_MIN);
}

// Ordinal 10, the head of both passes: the key-component array follows the key set.
template <class M>
void KeyIndexSet(qx::Assigner& as, M& m) {
    // Reads KEYCOMPS as it stands at the call. Its default is assigned under the later ordinal 15,
    // so a changed key set reaches the index set, and with it the size of KEYCOMPSA, when this
    // runs again.
    const QX_StrSetValue set = KeySet(*m.KEYCOMPS);
    QX_Value value(static_cast<const SUValue&>(set), as.B(), as.A(), 10);
    m.InitialiseInternalIndexSet(*m.QX_KEYCOMPSA_SET1, &value, as.pass);
}

// Ordinals 11 to 33: options from the globals, no key components, the flowsheet's temperature
// and pressure limits, even compositions, fixed efficiencies, correlation coefficients, molar
// weights and standard volumes, no polymer, and a polymer liquid always rigorous.
template <class M>
void Defaults(qx::Assigner& as, M& m, const Phases& ph) {
    as.Set(11, *m.PROPMODE, (*m.GLOBALPROPMODE).v());
    as.Set(12, *m.FLASHBASIS, (*m.GLOBALFLASHBASIS).v());
    as.Set(13, *m.FLASHSMOOTHTOL, (*m.GLOBALFLASHSMOOTHTOL).v());
    as.Set(14, *m.LLSTABILITYCHECK, (*m.GLOBALLLSTABILITYCHECK).v());
    as.Set(15, *m.KEYCOMPS, QX_SetValue(SU_SET));
    // The set is read back from KEYCOMPS after its default, so the loop follows whatever the
    // option then holds. Each element receives its own index as its value: the element for
    // component A holds the text A.
    ForEach(*m.KEYCOMPSA, (*m.KEYCOMPS).v(),
            [&](QX_Type& e, const char* name) { as.Set(16, static_cast<QX_VarParamProp&>(e), name); });
    // The call has ordinals 17 to 20 to itself, which is why the compositions go on at 21. In the
    // referencing model either pointer can be null.
    qx::props::LimitBounds(as, m, ph.t, ph.p, 17);
    const QX_SetValue components((*m.Components()).v());
    // In the referencing model these are the holder's arrays, so the even start is written into
    // the holder's own compositions. Z is the model's own in both cases and needs no test.
    if (ph.x1 != nullptr) qx::props::EqualFractions(as, 21, *ph.x1, components);
    if (ph.x2 != nullptr) qx::props::EqualFractions(as, 22, *ph.x2, components);
    qx::props::EqualFractions(as, 23, *m.Z, components);
    // The efficiencies get a SPEC code and the value 1, which leaves the equilibrium relation
    // unscaled. The coefficients, molar weights and standard volumes below get the SPEC code
    // alone; no value for them is set here.
    SpecEach(as, 24, *m.EFF, components);
    ForEach(*m.EFF, components, [&](QX_Type& e, const char*) { as.Set(25, static_cast<QX_VarParamProp&>(e), 1.0); });
    SpecEach(as, 26, *m.KLL_A, components);
    SpecEach(as, 27, *m.KLL_B, components);
    SpecEach(as, 28, *m.KLL_C, components);
    SpecEach(as, 29, *m.KLL_D, components);
    SpecEach(as, 30, *m.MWC, components);
    SpecEach(as, 31, *m.VLSTDC, components);
    as.Set(32, *m.POLYMERPROP, "No");
    // Reads POLYMERPROP back after its default, so it acts when the option still holds "Yes" at
    // this point. It must stay behind ordinal 11, whose PROPMODE it replaces.
    if (SUValue::CompareCI("Yes", (*m.POLYMERPROP).v()) == 0) as.Set(33, *m.PROPMODE, "Rigorous");
}

// The whole text has to match, so "Property method" does not also select "Property method,
// rigorous". A text that no test recognises falls into the caller's last else, or sends nothing
// where there is none.
bool Is(const char* text, QX_STRINGPARAMETER& option) { return SUValue::CompareCI(text, option.fv()) == 0; }

// Both models' equation section, seven statements in groups 1 to 7. The option tests choose
// what is sent; a statement that reads a variable missing from ph is left out in both passes.
template <class Pass, class M>
void LleEquations(Pass& eq, M& m, Phases ph, int32_t idOffset) {
    // One component set is taken at the start and used for the loops, sums and array arguments
    // below, so that they agree within a pass. The list itself is handed to the procedures that
    // take it.
    QX_COMPONENTLISTNAME& list = m.Components();
    const QX_SetValue components(list.v());
    // A composition lacking an element for some component cannot be summed or passed on.
    if (ph.x1 != nullptr && !qx::props::Covers(*ph.x1, components)) ph.x1 = nullptr;
    // ph is a copy, so clearing a pointer drops the composition for this pass and leaves the
    // model's binding alone. With components A, B and C and an X2 holding only A and B, groups 1,
    // 4 and 5 go, while statements on liquid 1 alone, such as its molar weight, remain.
    if (ph.x2 != nullptr && !qx::props::Covers(*ph.x2, components)) ph.x2 = nullptr;
    // These flags must be formed after the coverage tests; taken earlier they would still report a
    // composition that has just been cleared.
    const bool x12 = ph.x1 != nullptr && ph.x2 != nullptr;
    const bool lf12 = ph.lf1 != nullptr && ph.lf2 != nullptr;
    const bool tp = ph.t != nullptr && ph.p != nullptr;
    auto id = [&](Call c) { return kLleIds[c] + idOffset; };
    // x1 and x2 follow the pointers without a test, so they may be used only where x12 holds.
    auto x1 = [&](const char* i) { return V((*ph.x1)(i)); };
    auto x2 = [&](const char* i) { return V((*ph.x2)(i)); };

    // 1: component balances.
    if (lf12 && x12) {
        // One balance for each component. With LF1 = 0.25, LF2 = 0.75, X1 = 0.8 and X2 = 0.4 for a
        // component, its Z is 0.2 + 0.3 = 0.5.
        QX_StringSetIter i(components);
        while (i.Next())
            eq.Equation(1, "Comp_constraint", V((*m.Z)(i.v())), V(*ph.lf1) * x1(i.v()) + V(*ph.lf2) * x2(i.v()));
    }
    // 2: enthalpy balance; 3: phase fractions.
    if (lf12 && ph.hl1 != nullptr && ph.hl2 != nullptr)
        eq.Equation(2, "Enth_constraint", V(*m.H), V(*ph.lf1) * V(*ph.hl1) + V(*ph.lf2) * V(*ph.hl2));
    // Summed over the components, group 1 with this equation gives both compositions the sum of Z
    // whenever group 5 makes their sums equal. No equation here sets a composition's sum to 1
    // directly.
    if (lf12) eq.Equation(3, "Phase_fractions", R(1.0), V(*ph.lf1) + V(*ph.lf2));

    // 4: the equilibrium relation on the chosen basis, with both lock factors.
    if (x12) {
        // A lock variable of 0 gives the factor 1 and leaves the relation as it is; the rigorous
        // branch of group 7 sets both to 0 when it does not call the stability procedure.
        auto lock = [&](QX_NOTYPE& l) { return I(1) + V(l); };
        QX_StringSetIter i(components);
        // The branches share the iterator i, and one of them at most runs it through. Defaults
        // assigns KLLBASIS no value, and a text other than the three tested here sends no
        // equilibrium relation at all.
        if (Is("Mole", *m.KLLBASIS)) {
            while (i.Next()) {
                const char* n = i.v();
                // With both locks at 0 this is x2 = EFF K x1: for K = 2 and x1 = 0.1, x2 is 0.2 at
                // an efficiency of 1 and 0.1 at 0.5.
                eq.Equation(4, "Equilibrium1", x2(n) * lock(*m.LOCK2),
                            (lock(*m.LOCK1) * V((*m.EFF)(n))) * (V((*m.K)(n)) * x1(n)));
            }
        } else {
            // Mass or standard-volume fractions, multiplied out over both sums.
            auto fractions = [&](auto& weight) {
                // The relation is K times the weighted fraction in liquid 1 equals that in liquid
                // 2, cleared of its divisions. For weights 20 and 40, x1 = 0.5 and 0.5, and K =
                // 1.5 for the first component, x2 = 2/3 and 1/3 satisfies it: the sums are 30 and
                // 26.67, and both sides come to 400.
                auto w = [&](const char* j) { return V(weight(j)); };
                auto sum1 = [&](QX_StringSetIter& j) { return x1(j.v()) * w(j.v()); };
                auto sum2 = [&](QX_StringSetIter& j) { return x2(j.v()) * w(j.v()); };
                while (i.Next()) {
                    const char* n = i.v();
                    // Both sums are built anew for each component, so the size of this group grows
                    // with the square of the number of components.
                    eq.Equation(4, "Equilibrium1", (x2(n) * w(n)) * (qx::Sum(components, sum1) * lock(*m.LOCK2)),
                                (lock(*m.LOCK1) * V((*m.EFF)(n))) *
                                    ((V((*m.K)(n)) * x1(n)) * (w(n) * qx::Sum(components, sum2))));
                }
            };
            // MWC makes K a ratio of mass fractions and VLSTDC one of standard-volume fractions.
            // The weight arrays are the model's own and are sized over the components in DimsTail.
            if (Is("Mass", *m.KLLBASIS))
                fractions(*m.MWC);
            else if (Is("StdVol", *m.KLLBASIS))
                fractions(*m.VLSTDC);
        }
    }

    // 5: the phases' mole-fraction sums differ by their slacks.
    if (x12) {
        // With both slacks near 0 the sums must agree. When a phase vanishes, group 6 lets its
        // slack grow, and the sum of its composition may then fall short of the other's by that
        // amount.
        auto sum1 = [&](QX_StringSetIter& j) { return x1(j.v()); };
        auto sum2 = [&](QX_StringSetIter& j) { return x2(j.v()); };
        eq.Equation(5, "Equilibrium2", V(*m.L1FACTOR) + qx::Sum(components, sum1),
                    V(*m.L2FACTOR) + qx::Sum(components, sum2));
    }

    // 6: the slack conditions, smoothed or through the phase-factor procedure.
    if (Is("SmoothEquation", *m.FLASHBASIS)) {
        // Squaring out the root shows that slack times fraction equals a quarter of the tolerance,
        // so one of them is nearly 0 while both stay positive. With a tolerance of 0.0004 and a
        // fraction of 0.5, d is -0.4998, the root 0.5002 and the slack 0.0002. At a tolerance of 0
        // the root would have a kink where d = 0.
        auto smooth = [&](const char* name, QX_PHASEFACTOR& slack, QX_FRACTION& fraction) {
            const qx::Ex d = V(slack) - V(fraction);
            eq.Equation(6, name, V(slack), R(0.5) * (d + qx::Sqrt(qx::Sqr(d) + V(*m.FLASHSMOOTHTOL))));
        };
        if (ph.lf1 != nullptr) smooth("Equilibrium3", *m.L1FACTOR, *ph.lf1);
        if (ph.lf2 != nullptr) smooth("Equilibrium4", *m.L2FACTOR, *ph.lf2);
    } else {
        auto phase = [&](Call c, const char* name, QX_FRACTION& fraction, QX_PHASEFACTOR& slack) {
            // The procedure takes the place of the smoothed equation for the same pair of fraction
            // and slack. The arguments are positional, so their order has to be kept.
            qx::Call<QXProc_PPHASEFAC>(eq, 6, id(c), name, 0, [&](auto& w) {
                w.Argument(fraction);
                w.Argument(slack);
                w.Argument(*m.ZFACTOR);
            });
        };
        if (ph.lf1 != nullptr) phase(kPhase1, "Equilibrium3", *ph.lf1, *m.L1FACTOR);
        if (ph.lf2 != nullptr) phase(kPhase2, "Equilibrium4", *ph.lf2, *m.L2FACTOR);
        // Sent even when a phase fraction is missing, because ZFACTOR is the model's own. The
        // smoothed branch neither reads nor fixes it.
        eq.Equation(6, "Equilibrium5", V(*m.ZFACTOR), R(1.0));
    }

    // 7: phase properties, lock variables and equilibrium ratios by the property mode.
    auto x1Arg = [&](auto& w) { qx::props::ArrayArgument(w, *ph.x1, components); };
    // The argument helpers for x1 and x2 dereference their pointers, so the calls that use them
    // are guarded first.
    auto x2Arg = [&](auto& w) { qx::props::ArrayArgument(w, *ph.x2, components); };
    auto kArg = [&](auto& w) { qx::props::ArrayArgument(w, *m.K, components); };
    // False when KEYCOMPSA has no element for some current key component, for instance after the
    // key set changed but the array was not sized again. The stability call is then left out.
    const bool keys = qx::props::Covers(*m.KEYCOMPSA, KeySet(*m.KEYCOMPS));
    auto params = [&](Call c) {
        // The procedure has one long argument list that cannot be sent in part, so a single
        // missing variable drops the whole call, its lock variables included.
        if (!(tp && x12 && lf12 && ph.hl1 != nullptr && ph.hl2 != nullptr && keys)) return;
        qx::Call<QXProc_PLLEKC_PAR>(eq, 7, id(c), "Loc_lle_par", 1, list, [&](auto& w) {
            w.Argument(*ph.t);
            w.Argument(*ph.p);
            x1Arg(w);
            x2Arg(w);
            w.Argument(*ph.lf1);
            w.Argument(*ph.lf2);
            kArg(w);
            w.Argument(*ph.hl1);
            w.Argument(*ph.hl2);
            w.Argument(*m.RHOML1);
            w.Argument(*m.RHOML2);
            w.Argument(*m.RHOL1);
            w.Argument(*m.RHOL2);
            w.Argument(*m.MWL1);
            w.Argument(*m.MWL2);
            w.Argument(*m.LIQIDMETHOD);
            qx::props::ArrayArgument(w, *m.KEYCOMPSA, KeySet(*m.KEYCOMPS));
            w.Argument(*m.DSID);
            w.Argument(*m.LOCK1);
            w.Argument(*m.LOCK2);
        });
    };
    // Shared by the rigorous branch and the local one, which pass different identifiers under the
    // same statement name.
    auto rigorousKll = [&](Call c) {
        if (!(tp && x12)) return;
        qx::Call<QXProc_PKLLVALUES>(eq, 7, id(c), "Rig_kllvalues", 0, list, [&](auto& w) {
            w.Argument(*ph.t);
            w.Argument(*ph.p);
            x1Arg(w);
            x2Arg(w);
            kArg(w);
        });
    };
    // K(i) = exp(KLL_A(i) + KLL_B(i)/Tk + KLL_C(i) ln Tk + KLL_D(i) Tk), Tk = T + C_TO_K in K.
    auto correlation = [&] {
        // This needs the temperature alone, so it is still sent when the compositions or the
        // pressure are missing. With KLL_A = 0.5, KLL_B = 300, the other two 0 and Tk = 300, K is
        // exp(1.5), about 4.48. The exponential keeps K positive; Tk must be above 0 for the
        // division and the logarithm.
        if (ph.t == nullptr) return;
        QX_StringSetIter i(components);
        while (i.Next()) {
            const char* n = i.v();
            auto tk = [&] { return V(*ph.t) + V(*m.C_TO_K); };
            eq.Equation(7, "Poly_kllvalues", V((*m.K)(n)),
                        qx::Exp((V((*m.KLL_A)(n)) + V((*m.KLL_B)(n)) / tk()) +
                                (V((*m.KLL_C)(n)) * qx::Ln(tk()) + V((*m.KLL_D)(n)) * tk())));
        }
    };
    // RHOL = RHOML / MWL, both sides scaled by 0.05.
    auto density = [&](const char* name, QX_DENS_MASS_LIQ& mass, QX_MOLWEIGHT& weight, QX_DENS_MOL_LIQ& molar) {
        // In the rigorous branch a procedure takes RHOL and this relation ties RHOML to it; in the
        // local branch the roles are swapped. For a mass density of 900 and a molar weight of 18,
        // both sides are 2.5 at a molar density of 50. The weight must not be 0.
        eq.Equation(7, name, R(0.05) * V(mass) / V(weight), R(0.05) * V(molar));
    };
    // In the rigorous branch without a polymer both texts lead to the same procedure; in the local
    // branch they choose different ones. Any other text selects the correlation.
    const bool pm = Is("Property method", *m.KLLSPEC);
    const bool pmr = Is("Property method, rigorous", *m.KLLSPEC);

    if (Is("Rigorous", *m.PROPMODE)) {
        if (Is("No", *m.POLYMERPROP) && Is("On", *m.LLSTABILITYCHECK)) {
            params(kRigParams);
        } else {
            // These equations stand in for the stability call, which would otherwise take both
            // lock variables as arguments. Without them the factors in group 4 would have nothing
            // to fix them.
            eq.Equation(7, "QX_Eqn14", V(*m.LOCK1), I(0));
            eq.Equation(7, "QX_Eqn15", V(*m.LOCK2), I(0));
        }
        density("Rig_mole_dens_liq1", *m.RHOML1, *m.MWL1, *m.RHOL1);
        density("Rig_mole_dens_liq2", *m.RHOML2, *m.MWL2, *m.RHOL2);
        // A molar weight depends on the composition alone, so the test is weaker than for the
        // enthalpy and density calls, which also need T and P.
        if (ph.x1 != nullptr)
            qx::Call<QXProc_PMOLWEIGHT>(eq, 7, id(kRigMolweight1), "Rig_molweight1", 0, list, [&](auto& w) {
                x1Arg(w);
                w.Argument(*m.MWL1);
            });
        if (ph.x2 != nullptr)
            qx::Call<QXProc_PMOLWEIGHT>(eq, 7, id(kRigMolweight2), "Rig_molweight2", 0, list, [&](auto& w) {
                x2Arg(w);
                w.Argument(*m.MWL2);
            });
        // The test is for "No" while Defaults tests for "Yes", so any other text takes the polymer
        // procedures here without having forced PROPMODE.
        if (Is("No", *m.POLYMERPROP)) {
            // The plain liquid procedures of one phase: enthalpy, then molar density.
            auto plain = [&](Call enth, const char* enthName, Call dens, const char* densName, MoleFractions* x,
                             QX_ENTH_MOL_LIQ* h, QX_DENS_MOL_LIQ& rho) {
                if (!tp || x == nullptr) return;
                // A missing enthalpy drops that call only; the density goes to the model's own
                // RHOL and is still sent.
                if (h != nullptr)
                    qx::Call<QXProc_PENTH_MOL_LIQ>(eq, 7, id(enth), enthName, 0, list, [&](auto& w) {
                        w.Argument(*ph.t);
                        w.Argument(*ph.p);
                        qx::props::ArrayArgument(w, *x, components);
                        w.Argument(*h);
                    });
                qx::Call<QXProc_PDENS_MOL_LIQ>(eq, 7, id(dens), densName, 0, list, [&](auto& w) {
                    w.Argument(*ph.t);
                    w.Argument(*ph.p);
                    qx::props::ArrayArgument(w, *x, components);
                    w.Argument(rho);
                });
            };
            plain(kRigEnth1, "Rig_enth_mol_liq1", kRigDens1, "Rig_dens_mol_liq1", ph.x1, ph.hl1, *m.RHOL1);
            plain(kRigEnth2, "Rig_enth_mol_liq2", kRigDens2, "Rig_dens_mol_liq2", ph.x2, ph.hl2, *m.RHOL2);
            if (pm || pmr)
                rigorousKll(kRigKll);
            else
                correlation();
        } else {
            // The polymer procedures take the polymer attributes after the composition.
            auto polymer = [&](auto& w, MoleFractions& x) {
                // Both phases pass the same polymer attributes and differ just in composition.
                // SFLOWC runs over SEGMENTS rather than the components, as DimsTail sizes it.
                w.Argument(*ph.t);
                w.Argument(*ph.p);
                qx::props::ArrayArgument(w, x, components);
                w.Argument(*m.ZMOMC);
                qx::props::ArrayArgument(w, *m.SFLOWC, QX_SetValue((*m.SEGMENTS).v()));
                w.Argument(*m.SMOMC);
            };
            // KLLSPEC is not consulted for a polymer, so neither the correlation nor the plain
            // procedure can supply K here. The attributes accompany liquid 1; liquid 2 is passed
            // as a bare composition.
            if (tp && x12)
                qx::Call<QXProc_PKLLVALUESP_MOL>(eq, 7, id(kPolKll), "QX_Eqn26", 0, list, [&](auto& w) {
                    polymer(w, *ph.x1);
                    x2Arg(w);
                    kArg(w);
                });
            if (tp && ph.x1 != nullptr) {
                if (ph.hl1 != nullptr)
                    qx::Call<QXProc_PENTH_MOL_LIQP>(eq, 7, id(kPolEnth1), "QX_Eqn27", 0, list, [&](auto& w) {
                        polymer(w, *ph.x1);
                        w.Argument(*ph.hl1);
                    });
                qx::Call<QXProc_PDENS_MOL_LIQP>(eq, 7, id(kPolDens1), "QX_Eqn28", 0, list, [&](auto& w) {
                    polymer(w, *ph.x1);
                    w.Argument(*m.RHOL1);
                });
            }
            if (tp && ph.x2 != nullptr) {
                if (ph.hl2 != nullptr)
                    qx::Call<QXProc_PENTH_MOL_LIQP>(eq, 7, id(kPolEnth2), "QX_Eqn29", 0, list, [&](auto& w) {
                        polymer(w, *ph.x2);
                        w.Argument(*ph.hl2);
                    });
                qx::Call<QXProc_PDENS_MOL_LIQP>(eq, 7, id(kPolDens2), "QX_Eqn30", 0, list, [&](auto& w) {
                    polymer(w, *ph.x2);
                    w.Argument(*m.RHOL2);
                });
            }
        }
    } else {
        // Sent whatever LLSTABILITYCHECK says, unlike in the rigorous branch, and no equations set
        // the locks to 0 here. The call also carries DSID, which the local procedures below take
        // as an argument.
        params(kLocParams);
        // The local evaluations of one phase: enthalpy, mass density, molar weight, molar density.
        auto local = [&](int32_t phase, Call enth, const char* enthName, Call dens, const char* densName, Call mw,
                         const char* mwName, const char* relation, MoleFractions* x, QX_ENTH_MOL_LIQ* h,
                         QX_DENS_MASS_LIQ& rhom, QX_MOLWEIGHT& weight, QX_DENS_MOL_LIQ& rho) {
            // The local procedures take no pressure, so each is tested for just what it reads: T,
            // the composition and the enthalpy here, T alone for the mass density, the composition
            // alone for the molar weight.
            if (ph.t != nullptr && x != nullptr && h != nullptr)
                qx::Call<QXProc_PENTH_MOL_LIQL>(eq, 7, id(enth), enthName, 0, [&](auto& w) {
                    w.Argument(*ph.t);
                    qx::props::ArrayArgument(w, *x, components);
                    w.Argument(*m.DSID);
                    w.Argument(phase);
                    w.Argument(*h);
                });
            if (ph.t != nullptr)
                qx::Call<QXProc_PDENS_MASS_LIQL>(eq, 7, id(dens), densName, 0, [&](auto& w) {
                    w.Argument(*ph.t);
                    w.Argument(*m.DSID);
                    // The density call has no composition among its arguments; the phase number, 1
                    // or 2, is what tells the two liquids apart.
                    w.Argument(phase);
                    w.Argument(rhom);
                });
            if (x != nullptr)
                qx::Call<QXProc_PMOLWEIGHTL>(eq, 7, id(mw), mwName, 0, [&](auto& w) {
                    qx::props::ArrayArgument(w, *x, components);
                    w.Argument(*m.DSID);
                    w.Argument(weight);
                });
            // Needs no test, since its three variables are the model's own in both models.
            density(relation, rhom, weight, rho);
        };
        local(1, kLocEnth1, "Loc_enth_mol_liq1", kLocDens1, "Loc_dens_mass_liq1", kLocMolweight1, "Loc_molewt_liq1",
              "Loc_mole_dens_liq1", ph.x1, ph.hl1, *m.RHOML1, *m.MWL1, *m.RHOL1);
        local(2, kLocEnth2, "Loc_enth_mol_liq2", kLocDens2, "Loc_dens_mass_liq2", kLocMolweight2, "Loc_molewt_liq2",
              "Loc_mole_dens_liq2", ph.x2, ph.hl2, *m.RHOML2, *m.MWL2, *m.RHOL2);
        if (pm) {
            // K is obtained here from T and DSID without the compositions, whereas the rigorous
            // variant below needs both of them and the pressure.
            if (ph.t != nullptr)
                qx::Call<QXProc_PKLLVALUESL>(eq, 7, id(kLocKll), "Loc_kllvalues", 0, [&](auto& w) {
                    w.Argument(*ph.t);
                    w.Argument(*m.DSID);
                    kArg(w);
                });
        } else if (pmr) {
            rigorousKll(kLocRigKll);
        } else {
            correlation();
        }
    }
}

// A sum over the components of a composition's elements, each weighted by an own array or by 1.
template <class M, class Weight>
double SumOver(M& m, MoleFractions* x, const Weight& weight) {
    if (x == nullptr) return 0.0;
    const QX_SetValue components((*m.Components()).v());
    double sum = 0.0;
    QX_StringSetIter i(components);
    while (i.Next()) {
        // A component without an element is skipped, so a partial composition still gives a sum,
        // whereas LleEquations drops such a composition altogether.
        QX_Type* element = qx::props::Existing(*x, i.v());
        if (element == nullptr) continue;
        // The result is not divided by the sum of the fractions, so with MWC it is a mean molar
        // weight only if they add up to 1: fractions 0.5 and 0.5 with weights 20 and 40 give 30.
        sum = static_cast<QX_MOLEFRACTION&>(*element).v() * weight(i.v()) + sum;
    }
    return sum;
}

}  // namespace

// ---- QX_PROPS_LLE ----

void QX_PROPS_LLE::Register() {
    RegisterGlobals(*this);
    RegisterOptions(*this);
    // These stand between the options and the tail here, but the referencing model registers its
    // references before the options. Moving them into a shared helper would change the member
    // order of one of the two.
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, H, "H", nullptr);
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    RegisterTail(*this);
}

// KEYCOMPSA takes its size from the index set, so the set has to be filled by IndexSets before the
// elements for the keys can exist.
void QX_PROPS_LLE::Dims() {
    (*KEYCOMPSA).SetDim(*QX_KEYCOMPSA_SET1);
    (*X1).SetDim(*Components());
    (*X2).SetDim(*Components());
    DimsTail(*this);
}

void QX_PROPS_LLE::Globals(qx::Assigner& as) { GlobalDefaults(as, *this); }
// Ordinal 10, between the globals' 1 to 9 and the assignments from 11 on; the three methods share
// one numbering.
void QX_PROPS_LLE::IndexSets(qx::Assigner& as) { KeyIndexSet(as, *this); }
void QX_PROPS_LLE::Assignments(qx::Assigner& as) { Defaults(as, *this, Own(*this)); }

template <class Pass>
void QX_PROPS_LLE::Equations(Pass& eq) {
    LleEquations(eq, *this, Own(*this), 0);
}

// The template's body is in this source file, so other units can link only to the passes
// instantiated here. A new kind of pass needs its own line, in both models.
template void QX_PROPS_LLE::Equations(qx::StructurePass&);
template void QX_PROPS_LLE::Equations(qx::EmitPass&);

// The iterator argument is not used: the sum is the same for every component and matches the
// weighted sum of liquid 1 in group 4 on the mass basis.
double QX_PROPS_LLE::Sigma114109360(QX_StringSetIter&) {
    return SumOver(*this, &*X1, [&](const char* i) { return (*MWC)(i).v(); });
}
double QX_PROPS_LLE::Sigma114110640(QX_StringSetIter&) {
    return SumOver(*this, &*X2, [&](const char* i) { return (*MWC)(i).v(); });
}
// The counterpart for the standard-volume basis, with VLSTDC as the weight.
double QX_PROPS_LLE::Sigma114111400(QX_StringSetIter&) {
    return SumOver(*this, &*X1, [&](const char* i) { return (*VLSTDC)(i).v(); });
}
double QX_PROPS_LLE::Sigma114112680(QX_StringSetIter&) {
    return SumOver(*this, &*X2, [&](const char* i) { return (*VLSTDC)(i).v(); });
}
// A weight of 1 gives the plain sum of the mole fractions, the one that group 5 compares between
// the phases.
double QX_PROPS_LLE::Sigma114498960() {
    return SumOver(*this, &*X1, [](const char*) { return 1.0; });
}
double QX_PROPS_LLE::Sigma114499184() {
    return SumOver(*this, &*X2, [](const char*) { return 1.0; });
}

// ---- QX_PROPS_LLE_EXT ----

void QX_PROPS_LLE_EXT::Register() {
    RegisterGlobals(*this);
    // The eight references come in the order of their names, ahead of the options; only Z and H
    // are left to register between the options and the tail.
    qx::Register(this, HL1, "HL1", nullptr);
    qx::Register(this, HL2, "HL2", nullptr);
    qx::Register(this, LF1, "LF1", nullptr);
    qx::Register(this, LF2, "LF2", nullptr);
    qx::Register(this, P, "P", nullptr);
    qx::Register(this, T, "T", nullptr);
    qx::Register(this, X1, "X1", nullptr);
    qx::Register(this, X2, "X2", nullptr);
    RegisterOptions(*this);
    qx::Register(this, Z, "Z", nullptr);
    qx::Register(this, H, "H", nullptr);
    RegisterTail(*this);
}

// The compositions are the holder's arrays: only the own arrays are sized here.
void QX_PROPS_LLE_EXT::Dims() {
    (*KEYCOMPSA).SetDim(*QX_KEYCOMPSA_SET1);
    DimsTail(*this);
}

void QX_PROPS_LLE_EXT::Globals(qx::Assigner& as) { GlobalDefaults(as, *this); }
void QX_PROPS_LLE_EXT::IndexSets(qx::Assigner& as) { KeyIndexSet(as, *this); }
// The defaults reach the holder's variables through the references, so the bounds on T and P and
// the starting compositions are written there; whatever is unbound at this moment gets none.
void QX_PROPS_LLE_EXT::Assignments(qx::Assigner& as) { Defaults(as, *this, Referenced(*this)); }

template <class Pass>
void QX_PROPS_LLE_EXT::Equations(Pass& eq) {
    // The same statements as in the plain model, with the call identifiers shifted and with those
    // left out whose variables the holder has not bound.
    LleEquations(eq, *this, Referenced(*this), kExtOffset);
}

template void QX_PROPS_LLE_EXT::Equations(qx::StructurePass&);
template void QX_PROPS_LLE_EXT::Equations(qx::EmitPass&);

// Bound gives null while X1 has no holder, and SumOver then returns 0.0 without touching the
// weights.
double QX_PROPS_LLE_EXT::Sigma114117200(QX_StringSetIter&) {
    return SumOver(*this, Bound(X1), [&](const char* i) { return (*MWC)(i).v(); });
}
double QX_PROPS_LLE_EXT::Sigma114118480(QX_StringSetIter&) {
    return SumOver(*this, Bound(X2), [&](const char* i) { return (*MWC)(i).v(); });
}
double QX_PROPS_LLE_EXT::Sigma114119240(QX_StringSetIter&) {
    return SumOver(*this, Bound(X1), [&](const char* i) { return (*VLSTDC)(i).v(); });
}
double QX_PROPS_LLE_EXT::Sigma114120520(QX_StringSetIter&) {
    return SumOver(*this, Bound(X2), [&](const char* i) { return (*VLSTDC)(i).v(); });
}
// Reads the holder's current mole fractions at each call; nothing is kept from one call to the
// next.
double QX_PROPS_LLE_EXT::Sigma114519856() {
    return SumOver(*this, Bound(X1), [](const char*) { return 1.0; });
}
double QX_PROPS_LLE_EXT::Sigma114520080() {
    return SumOver(*this, Bound(X2), [](const char*) { return 1.0; });
}
