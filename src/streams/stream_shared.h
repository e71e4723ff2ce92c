// What the material and the polymer stream share: the option and port tests, set intersections
// and element lookups, the element loops and statement groups of their assignments, the sums of
// their evaluation helpers, the sensor's map of references and the reconcile script.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "frame/assign.h"
#include "frame/evaluation.h"
#include "frame/exports.h"
#include "frame/expr.h"
#include "frame/helpers.h"
#include "zktexp/wrappers.h"

namespace qx::stream {

QX_INTERNAL_BEGIN

// Name pairs of the sensor's references that differ from the stream members they refer to: each
// text ends with a NUL, and an empty text closes the list. "TSTREAM" is the stream's T and "Z" its
// ZN; the others carry the names of the stream members they refer to.
inline constexpr char kSensorExternals[] = "TSTREAM\0T\0Z\0ZN\0";
static_assert(sizeof kSensorExternals == 16);

// Copies the specified fractions or component flows of the chosen composition basis from the
// stream's current values.
inline constexpr const char* kReconcileScript[] = {
    "Reconcile",
    "RECONCILE\n",
    "\n",
    "Function RECONCILE\n",
    " SET RTCOMPS = ComponentList.components\n",
    "  FOR each comp in rtcomps\n",
    "   IF (CompBasis.value = \"Mole-Frac\") THEN\n",
    "    ZR(comp).value = Zn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mass-Frac\") THEN\n",
    "    ZmR(comp).value = Zmn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"StdVol-Frac\") THEN\n",
    "    ZvlstdR(comp).value = Zvlstdn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mole-Flow\") THEN\n",
    "    FcR(comp).value = Fcn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"Mass-Flow\") THEN\n",
    "    FmcR(comp).value = Fmcn(comp).value\n",
    "   ELSEIF (CompBasis.value = \"StdVol-Flow\") THEN\n",
    "    FvlstdcR(comp).value = Fvlstdcn(comp).value\n",
    "   END IF\n",
    "  Next\n",
    "End Function \n",
    nullptr,
};

// Whether an option holds the text, without regard to case.
inline bool Is(const char* literal, const QX_STRINGPARAMETER& option) {
    return SUValue::CompareCI(literal, option.v()) == 0;
}

// Whether a port's logical flag is set: the host's mark of a connected port.
inline bool Connected(QX_GENERICPORT& port) { return LogicalNot((*port.m_logicalFlag).v()) == 0; }

// Whether an option's text is an element of the set text.
inline bool IsOneOf(const QX_STRINGPARAMETER& option, const char* setText) {
    return ValueContains(option.v(), QX_StrSetValue(setText)) != 0;
}

// The element of an array with that key, or null; unlike the lookup it never makes one.
inline QX_Type* Existing(const QX_Matrix& array, const std::vector<zkt::Index>& key) { return array.FindElement(key); }
inline zkt::Index Key(int32_t i) { return zkt::Index::Int(i); }
inline zkt::Index Key(const char* s) { return zkt::Index::Text(s); }

// Calls f with each element of a text-indexed array named by the set, in the set's order; names
// that the array does not hold are passed over.
template <class Array, class F>
void Each(Array& array, const SUValue& set, const F& f) {
    QX_StringSetIter s(set);
    while (s.Next())
        if (Existing(array, {Key(s.v())}) != nullptr) f(array(s.v()));
}

// The loop form of an optional sub-model: the range 1..n, n = 1 while its head condition holds;
// f runs for the element that exists.
template <class Array, class F>
void EachElement(Array& array, bool exists, const F& f) {
    QX_IntegerSetIter i(RangeTo(exists ? 1 : 0));
    while (i.Next())
        if (Existing(array, {Key(i.v())}) != nullptr) f(array(i.v()));
}

// Calls f with each element of the array whose key runs over the product of the index sets, the
// first set outermost; keys that the array does not hold are passed over.
inline void EachKey(QX_Matrix& array, const std::vector<const SUValue*>& sets, const std::function<void(QX_Type&)>& f,
                    std::vector<zkt::Index> key = {}) {
    if (key.size() == sets.size()) {
        if (QX_Type* x = Existing(array, key)) f(*x);
        return;
    }
    const SUValue& set = *sets[key.size()];
    for (int i = 0; i < set.SetSize(); ++i) {
        auto next = key;
        next.push_back(set.IsTextSet() ? Key(set.String(i)) : Key(set.Integer(i)));
        EachKey(array, sets, f, next);
    }
}

// The element of an array at that key, or null; never makes one.
template <class Array, class... K>
auto* At(Array& array, K... key) {
    using T = std::remove_reference_t<decltype(array(key...))>;
    return static_cast<T*>(array.FindElement({Key(key)...}));
}

// Sums over a text set; a name that one of the arrays does not hold adds nothing.
template <class A>
double Sum(const SUValue& set, A& a) {
    return eval::Sigma(set, [&](QX_StringSetIter& i) {
        auto* x = At(a, i.v());
        return x != nullptr ? x->v() : 0.0;
    });
}
template <class A, class B>
double SumOfProducts(const SUValue& set, A& a, B& b) {
    return eval::Sigma(set, [&](QX_StringSetIter& i) {
        auto* x = At(a, i.v());
        auto* y = At(b, i.v());
        return x != nullptr && y != nullptr ? x->v() * y->v() : 0.0;
    });
}
template <class A, class B>
double SumOfQuotients(const SUValue& set, A& a, B& b) {
    return eval::Sigma(set, [&](QX_StringSetIter& i) {
        auto* x = At(a, i.v());
        auto* y = At(b, i.v());
        return x != nullptr && y != nullptr ? x->v() / y->v() : 0.0;
    });
}

// The names of first that second also holds, in first's order.
inline QX_StrSetValue Common(const SUValue& first, const SUValue& second) {
    QX_StrSetValue common(first);
    common *= second;
    return common;
}

// The names of the first set that the two others also hold, in the first set's order.
inline QX_StrSetValue Common(const SUValue& a, const SUValue& b, const SUValue& c) {
    QX_StrSetValue s = Common(a, b);
    s *= c;
    return s;
}

// Whether the array has an element for the name, and for every name of the set.
inline bool Holds(const QX_Matrix& array, const char* name) { return Existing(array, {Key(name)}) != nullptr; }
inline bool HoldsAll(const QX_Matrix& array, const SUValue& set) {
    QX_StringSetIter i(set);
    while (i.Next())
        if (!Holds(array, i.v())) return false;
    return true;
}

// The phase settings with a vapour and a liquid phase, as one set text.
inline constexpr const char* kVapourLiquid = "Vapor-Liquid\"Vapor-Liquid-FreeWater\"Vapor-Liquid-Liquid\"";

// f(name) for each name of the set, in its order.
template <class F>
void ForEach(const SUValue& set, const F& f) {
    QX_StringSetIter i(set);
    while (i.Next()) f(i.v());
}

// The row lhs = rhs of statement label in group G+k, sent only when both variables exist: a
// statement never names an element that its array does not hold.
template <class Pass>
void Equate(Pass& eq, int32_t k, const char* label, QX_VarParam* lhs, QX_VarParam* rhs) {
    if (lhs != nullptr && rhs != nullptr) eq.Equation(k, label, V(*lhs), V(*rhs));
}

// a(c) = b(c) for each name c of the set in its order; a name that either array lacks gets none.
template <class Pass, class A, class B>
void Pairwise(Pass& eq, int32_t k, const char* label, const SUValue& set, A& a, B& b) {
    ForEach(set, [&](const char* c) { Equate(eq, k, label, At(a, c), At(b, c)); });
}

// The list item of a sum over a set: the element of the array at the list's name. The array
// outlives the statement that walks the list.
template <class A>
auto Item(A& x) {
    return [&x](QX_StringSetIter& j) { return V(x(j.v())); };
}

// The component when the feed index holds it; empty otherwise: the component's own specified
// value counts only where the user could give one.
inline QX_StrSetValue FedElement(const SUValue& feedIndex, const char* component) {
    QX_StrSetValue one(nullptr);
    one += component;
    one *= feedIndex;
    return one;
}
// The same for the caller's current element.
inline QX_StrSetValue FedElement(const SUValue& feedIndex, QX_StringSetIter& it) {
    return FedElement(feedIndex, it.v());
}

// The mixing rule of assays or blends for the caller's component e: over the names j of the set,
// the specified value of j times model j's composition of e.
template <class Spec, class Models, class Pick>
double Mix(const SUValue& names, Spec& spec, Models& models, const Pick& pick, const char* e) {
    return eval::Sigma(names, [&](QX_StringSetIter& j) {
        auto* x = At(spec, j.v());
        auto* model = At(models, j.v());
        if (x == nullptr || model == nullptr) return 0.0;
        auto* z = At(pick(*model), e);
        return z != nullptr ? x->v() * z->v() : 0.0;
    });
}
inline constexpr auto Moles = [](auto& model) -> auto& { return model.ZN; };
inline constexpr auto Masses = [](auto& model) -> auto& { return model.ZMN; };
inline constexpr auto Volumes = [](auto& model) -> auto& { return model.ZVLSTDN; };

// The statement groups that both streams send, each from its first ordinal on; S is the stream.

// Equal fractions in a port's array z over the port's own components, divided by the stream's
// count.
template <class S, class Port, class Array>
void EqualPortFractions(Assigner& as, S& s, int32_t ordinal, Port& port, Array& z) {
    Each(z, port.Components().v(),
         [&](QX_VarParamProp& x) { as.Set(ordinal, x, 1.0 / ValueSetSize(s.Components().v())); });
}

// The feed's index sets and the component sets of the valid phases, for a stream fed by itself:
// the feed index (first, first + 1), the standard-volume index (first + 2), then the phase sets;
// a stream with solids has the solid phase's set after the liquid's.
template <class S>
void FeedSets(Assigner& as, S& s, int32_t first) {
    const QX_SetValue components(s.Components().v());
    if ((*s.ASSAYBLEND).v())
        as.Set(first, *s.FEEDINDEX, QX_SetValue((*s.FEEDCOMPS).v()));
    else
        as.Set(first + 1, *s.FEEDINDEX, components);
    if (Is("StdVol", *s.FLOWBASIS) || IsOneOf(*s.COMPBASIS, "Mass-Conc\"Mole-Conc\"StdVol-Flow\"StdVol-Frac\""))
        as.Set(first + 2, *s.FEEDINDEX1, components);
    constexpr bool solids = requires { &S::SCOMPS; };
    const int32_t k = first + (solids ? 6 : 5);
    const QX_STRINGPARAMETER& phases = *s.VALIDPHASES;
    if (Is("Vapor-Only", phases)) {
        as.Set(first + 3, *s.VCOMPS, components);
    } else if (Is("Liquid-Only", phases)) {
        as.Set(first + 4, *s.LCOMPS, components);
    } else if (solids && Is("Solid-Only", phases)) {
        if constexpr (solids) as.Set(first + 5, *s.SCOMPS, components);
    } else if (Is("Liquid-FreeWater", phases)) {
        as.Set(k, *s.L1COMPS, components);
        as.Set(k + 1, *s.L2COMPS, components);
    } else if (Is("Vapor-Liquid", phases)) {
        as.Set(k + 2, *s.VCOMPS, components);
        as.Set(k + 3, *s.LCOMPS, components);
    } else if (Is("Vapor-Liquid-FreeWater", phases)) {
        as.Set(k + 4, *s.VCOMPS, components);
        as.Set(k + 5, *s.L1COMPS, components);
        as.Set(k + 6, *s.L2COMPS, components);
    } else if (Is("Vapor-Liquid-Liquid", phases)) {
        as.Set(k + 7, *s.VCOMPS, components);
        as.Set(k + 8, *s.L1COMPS, components);
        as.Set(k + 9, *s.L2COMPS, components);
    }
}

// Equal starting fractions, one over the number of components (first to first + 5); without
// components (a feed index set copied from the feed components can still hold names) there is no
// equal fraction to give.
template <class S>
void EqualFractions(Assigner& as, S& s, int32_t first) {
    auto equal = [&](int32_t ordinal, auto& array, const SUValue& set) {
        if (ValueSetSize(s.Components().v()) == 0) return;
        Each(array, set, [&](QX_VarParamProp& x) { as.Set(ordinal, x, 1.0 / ValueSetSize(s.Components().v())); });
    };
    equal(first, s.ZR, (*s.FEEDINDEX).v());
    equal(first + 1, s.ZMR, (*s.FEEDINDEX).v());
    equal(first + 2, s.ZVLSTDR, (*s.FEEDINDEX).v());
    equal(first + 3, s.ZN, s.Components().v());
    equal(first + 4, s.ZMN, s.Components().v());
    equal(first + 5, s.ZVLSTDN, (*s.FEEDINDEX1).v());
}

// The specified total flow of the flow basis (first to first + 7): free (code 1) where something
// else fixes the flow, else fixed (code 4, four ordinals on).
template <class S>
void TotalFlowSpec(Assigner& as, S& s, int32_t first) {
    const bool free = Connected(s.IN_F) || (*s.PDRIVEN).v() || Is("Cut", *s.PASSTHROUGH) ||
                      (!(*s.TOTFLOWSPEC).v() && IsOneOf(*s.COMPBASIS, "Mass-Flow\"Mole-Flow\"StdVol-Flow\""));
    const int32_t code = free ? 1 : 4;
    const int32_t k = first + (free ? 0 : 4);
    if (Is("Mole", *s.FLOWBASIS))
        as.Spec(k, *s.FR, code);
    else if (Is("Mass", *s.FLOWBASIS))
        as.Spec(k + 1, *s.FMR, code);
    else if (Is("Volume", *s.FLOWBASIS))
        as.Spec(k + 2, *s.FVR, code);
    else if (Is("StdVol", *s.FLOWBASIS))
        as.Spec(k + 3, *s.FVLSTDR, code);
}

// A feed (first to first + 10): temperature and pressure unless a vapour fraction is given, the
// composition of the composition basis, and the components' standard volumes on the
// standard-volume bases.
template <class S>
void FeedSpecs(Assigner& as, S& s, int32_t first) {
    if ((*s.VFR).SPEC().v() != 4 && (*s.VFMR).SPEC().v() != 4) {
        as.Spec(first, *s.T, 4);
        as.Spec(first + 1, *s.P, 4);
    }
    auto fix = [&](int32_t k, auto& array) {
        Each(array, (*s.FEEDINDEX).v(), [&](QX_Variable& x) { as.Spec(k, x, 4); });
    };
    const QX_STRINGPARAMETER& basis = *s.COMPBASIS;
    if (Is("Mole-Frac", basis))
        fix(first + 2, s.ZR);
    else if (Is("Mass-Frac", basis))
        fix(first + 3, s.ZMR);
    else if (Is("StdVol-Frac", basis))
        fix(first + 4, s.ZVLSTDR);
    else if (Is("Mole-Flow", basis))
        fix(first + 5, s.FCR);
    else if (Is("Mass-Flow", basis))
        fix(first + 6, s.FMCR);
    else if (Is("StdVol-Flow", basis))
        fix(first + 7, s.FVLSTDCR);
    else if (Is("Mole-Conc", basis))
        fix(first + 8, s.C);
    else if (Is("Mass-Conc", basis))
        fix(first + 9, s.CM);
    if (Is("StdVol", *s.FLOWBASIS) || IsOneOf(basis, "StdVol-Flow\"StdVol-Frac\""))
        Each(s.VLSTDC, s.Components().v(), [&](QX_Variable& x) { as.Spec(first + 10, x, 4); });
}

// The pressure of a stream with a connected inlet (first to first + 3): the stream's own, fixed
// where it drives an open outlet, or the inlet's when the connection is cut.
template <class S>
void InletPressureSpec(Assigner& as, S& s, int32_t first) {
    if (!Is("Cut", *s.PASSTHROUGH)) {
        if ((*s.PDRIVEN).v() && !Connected(s.OUT_P))
            as.Spec(first, *s.P, 4);
        else
            as.Spec(first + 1, *s.P, 1);
    } else if ((*s.PDRIVEN).v()) {
        as.Spec(first + 2, *s.IN_F.P, 4);
    } else {
        as.Spec(first + 3, *s.IN_F.P, 1);
    }
}

// The state of the stream, registered in this order: flows, compositions, temperature and
// pressure, phase properties and the differences between inlet and outlet.
template <class S>
void RegisterState(S& s) {
    Register(&s, s.F, "F", "Total mole flow");
    Register(&s, s.FM, "FM", "Total mass flow");
    Register(&s, s.FV, "FV", "Total volume flow");
    Register(&s, s.FVLSTD, "FVLSTD", "Total std. liq. vol. flow");
    Register(&s, s.FR, "FR", "Specified total molar flow");
    Register(&s, s.FMR, "FMR", "Specified total mass flow");
    Register(&s, s.FVR, "FVR", "Specified total volume flow");
    Register(&s, s.FVLSTDR, "FVLSTDR", "Specified total std. liq. vol. flow");
    Register(&s, s.ZR, "ZR", "Specified mole fraction");
    Register(&s, s.ZMR, "ZMR", "Specified mass fraction");
    Register(&s, s.ZVLSTDR, "ZVLSTDR", "Specified std. liq. vol. fraction");
    Register(&s, s.FCR, "FCR", "Specified component mole flow");
    Register(&s, s.FMCR, "FMCR", "Specified component mass flow");
    Register(&s, s.FVLSTDCR, "FVLSTDCR", "Specified component std. liq. vol. flow");
    Register(&s, s.Z, "Z", nullptr);
    Register(&s, s.ZM, "ZM", nullptr);
    Register(&s, s.ZVLSTD, "ZVLSTD", nullptr);
    Register(&s, s.FC, "FC", nullptr);
    Register(&s, s.FMC, "FMC", nullptr);
    Register(&s, s.FVLSTDC, "FVLSTDC", nullptr);
    Register(&s, s.ZN, "ZN", "Mole fraction");
    Register(&s, s.ZMN, "ZMN", "Mass fraction");
    Register(&s, s.ZVLSTDN, "ZVLSTDN", "std. liq. vol. fraction");
    Register(&s, s.FCN, "FCN", "Component mole flow");
    Register(&s, s.FMCN, "FMCN", "Component mass flow");
    Register(&s, s.FVLSTDCN, "FVLSTDCN", "Component std. liq. vol. flow");
    Register(&s, s.C, "C", "Mole concentration");
    Register(&s, s.CM, "CM", "Mass concentration");
    Register(&s, s.T, "T", "Temperature");
    Register(&s, s.P, "P", "Pressure");
    Register(&s, s.VFR, "VFR", "Specified molar vapor fraction");
    Register(&s, s.VFMR, "VFMR", "Specified mass vapor fraction");
    Register(&s, s.H, "H", "Molar enthalpy");
    Register(&s, s.MW, "MW", "Molar weight");
    Register(&s, s.RHO, "RHO", "Molar density");
    Register(&s, s.RHOM, "RHOM", "Mass density");
    Register(&s, s.Y, "Y", "Vapor mole fraction");
    Register(&s, s.X, "X", "Liquid mole fraction");
    Register(&s, s.X1, "X1", "Liquid 1 mole fraction");
    Register(&s, s.X2, "X2", "Liquid 2 mole fraction");
    Register(&s, s.VF, "VF", "Molar vapor fraction");
    Register(&s, s.LF, "LF", "Molar liquid fraction");
    Register(&s, s.LF1, "LF1", "Molar liquid 1 fraction");
    Register(&s, s.LF2, "LF2", "Molar liquid 2 fraction");
    Register(&s, s.BETA, "BETA", "Molar ratio of the first liquid phase to the total liquid mixture");
    Register(&s, s.HV, "HV", "Vapor molar enthalpy");
    Register(&s, s.HL, "HL", "Liquid molar enthalpy");
    Register(&s, s.HL1, "HL1", "Liquid 1 molar enthalpy");
    Register(&s, s.HL2, "HL2", "Liquid 2 molar enthalpy");
    Register(&s, s.RHOV, "RHOV", "Vapor molar density");
    Register(&s, s.RHOL, "RHOL", "Liquid molar density");
    Register(&s, s.RHOL1, "RHOL1", "Liquid 1 molar density");
    Register(&s, s.RHOL2, "RHOL2", "Liquid 2 molar density");
    Register(&s, s.MWV, "MWV", "Vapor molar weight ");
    Register(&s, s.MWL, "MWL", "Liquid molar weight");
    Register(&s, s.MWL1, "MWL1", "Liquid 1 molar weight");
    Register(&s, s.MWL2, "MWL2", "Liquid 2 molar weight");
    Register(&s, s.MWC, "MWC", "Component molar weight");
    Register(&s, s.VLSTDC, "VLSTDC", "Component std. liq. volume");
    Register(&s, s.AV_DIFF, "AV_DIFF", "In/Out diff");
    Register(&s, s.F_DIFF, "F_DIFF", "In/Out diff");
    Register(&s, s.T_DIFF, "T_DIFF", "In/Out diff");
    Register(&s, s.P_DIFF, "P_DIFF", "In/Out diff");
    Register(&s, s.Z_DIFF, "Z_DIFF", "In/Out diff");
    Register(&s, s.H_DIFF, "H_DIFF", "In/Out diff");
    Register(&s, s.V_DIFF, "V_DIFF", "In/Out diff");
    Register(&s, s.SLIP_DIFF, "SLIP_DIFF", "In/Out diff");
}

// The arrays of the stream's state: the specified component arrays over the feed index, the
// standard-volume arrays over their own index, the concentrations over the given set, the phase
// compositions over their phases' components and the rest over the component list.
template <class S>
void StateDims(S& s, QX_Set& concentrations) {
    QX_COMPONENTLISTNAME& components = s.Components();
    (*s.ZR).SetDim(*s.FEEDINDEX);
    (*s.ZMR).SetDim(*s.FEEDINDEX);
    (*s.ZVLSTDR).SetDim(*s.FEEDINDEX);
    (*s.FCR).SetDim(*s.FEEDINDEX);
    (*s.FMCR).SetDim(*s.FEEDINDEX);
    (*s.FVLSTDCR).SetDim(*s.FEEDINDEX);
    (*s.Z).SetDim(components);
    (*s.ZM).SetDim(components);
    (*s.ZVLSTD).SetDim(*s.FEEDINDEX1);
    (*s.FC).SetDim(components);
    (*s.FMC).SetDim(components);
    (*s.FVLSTDC).SetDim(*s.FEEDINDEX1);
    (*s.ZN).SetDim(components);
    (*s.ZMN).SetDim(components);
    (*s.ZVLSTDN).SetDim(*s.FEEDINDEX1);
    (*s.FCN).SetDim(components);
    (*s.FMCN).SetDim(components);
    (*s.FVLSTDCN).SetDim(*s.FEEDINDEX1);
    (*s.C).SetDim(concentrations);
    (*s.CM).SetDim(concentrations);
    (*s.Y).SetDim(*s.VCOMPS);
    (*s.X).SetDim(*s.LCOMPS);
    (*s.X1).SetDim(*s.L1COMPS);
    (*s.X2).SetDim(*s.L2COMPS);
    (*s.MWC).SetDim(components);
    (*s.VLSTDC).SetDim(components);
    (*s.Z_DIFF).SetDim(components);
}

QX_INTERNAL_END

}  // namespace qx::stream
