// What the material stream's statement blocks share: the tests of options, ports and specified
// flows, the sets of their loops and lists, and the lookups that keep a statement from naming an
// element that an array does not hold.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/expr.h"
#include "frame/helpers.h"
#include "frame/pass.h"
#include "streams/matstream.h"

namespace qx::stream {

// The group offsets of the stream's own statements, the sensor tie and the solid substreams.
inline constexpr int32_t kOwn = 144;
inline constexpr int32_t kSensor = 145;
inline constexpr int32_t kSolids = 146;

// Whether an option's text is the literal, case ignored.
inline bool Is(const char* literal, const QX_STRINGPARAMETER& option) {
    return SUValue::CompareCI(literal, option.fv()) == 0;
}

// Whether an option's text is an element of the set text.
inline bool IsOneOf(const QX_STRINGPARAMETER& option, const char* setText) {
    return qx::ValueContains(option.fv(), QX_StrSetValue(setText)) != 0;
}

// The phase settings with a vapour and a liquid phase, as one set text.
inline constexpr const char* kVapourLiquid = "Vapor-Liquid\"Vapor-Liquid-FreeWater\"Vapor-Liquid-Liquid\"";

// Whether a port's logical flag is set: the host's mark of a connected port.
inline bool Connected(QX_GENERICPORT& port) { return qx::LogicalNot((*port.m_logicalFlag).fv()) == 0; }

// Whether a specified flow is the basis of the stream's flow: fixed by the user, or given by a
// connection. The specification is read first, the connection only when it does not decide.
inline bool Specified(QX_REALVARIABLE& flow) { return flow.SPEC().v() == 4 || flow.ISCONNECTED().v(); }

// The names of the first set that the others also hold, in the first set's order.
inline QX_StrSetValue Both(const SUValue& a, const SUValue& b) {
    QX_StrSetValue s(a);
    s *= b;
    return s;
}
inline QX_StrSetValue Both(const SUValue& a, const SUValue& b, const SUValue& c) {
    QX_StrSetValue s(a);
    s *= b;
    s *= c;
    return s;
}

// f(name) for each name of the set, in its order.
template <class F>
void ForEach(const SUValue& set, const F& f) {
    QX_StringSetIter i(set);
    while (i.Next()) f(i.v());
}

// The element of an array with that key, as a variable, or null; unlike the array's lookup it
// never makes one.
inline QX_VarParam* Held(const QX_Matrix& array, const std::vector<zkt::Index>& key) {
    return static_cast<QX_VarParam*>(array.FindElement(key));
}
inline bool Holds(const QX_Matrix& array, const char* name) {
    return array.FindElement({zkt::Index::Text(name)}) != nullptr;
}

// Whether the array has an element for every name of the set.
inline bool HoldsAll(const QX_Matrix& array, const SUValue& set) {
    QX_StringSetIter i(set);
    while (i.Next())
        if (!Holds(array, i.v())) return false;
    return true;
}

// List items: the element of an array at the list's name, and the product or quotient of two
// arrays' elements there. The arrays outlive the statement that walks the list.
template <class A>
auto Item(A& x) {
    return [&x](QX_StringSetIter& j) { return V(x(j.v())); };
}
template <class A, class B>
auto Products(A& x, B& y) {
    return [&x, &y](QX_StringSetIter& j) { return V(x(j.v())) * V(y(j.v())); };
}
template <class A, class B>
auto Quotients(A& x, B& y) {
    return [&x, &y](QX_StringSetIter& j) { return V(x(j.v())) / V(y(j.v())); };
}

// A residual -1.0 + x: the variable held at 1.
inline Ex AtOne(QX_VarParam& x) { return R(-1.0) + V(x); }

// The blended value of a basis, one row per component i of the stream: X(i) is the value
// specified for i itself (when the feed index holds i), plus for every assay and blend the value
// specified under its name times its fraction of i on the same basis. The specified array is
// addressed by the assays' and blends' names, so the user lists them in the feed components; when
// a name is missing there, or an assay or blend lacks a component of the stream, or X lacks one
// (a feed index left empty), the statement is not sent at all, in either pass.
template <class Pass, class X, class XR, class Fraction>
void Blended(QX_MATERIALSTREAM& s, Pass& eq, const char* label, X& x, XR& xr, const Fraction& fraction) {
    const SUValue& components = s.Components().v();
    const SUValue& assays = (*s.ASSAYNAMES).v();
    const SUValue& blends = (*s.BLENDNAMES).v();
    bool complete = HoldsAll(x, components);
    auto covered = [&](auto& models, const SUValue& names) {
        ForEach(names, [&](const char* m) {
            complete = complete && Holds(xr, m) && Holds(models, m) && HoldsAll(fraction((*models)(m)), components);
        });
    };
    covered(s.ASSAYS, assays);
    covered(s.BLENDS, blends);
    if (!complete) return;
    ForEach(components, [&](const char* i) {
        QX_StrSetValue fed(nullptr);
        fed += i;
        fed *= (*s.FEEDINDEX).v();
        // The list items stay alive while the passes walk the row.
        auto assay = [&](QX_StringSetIter& m) { return V((*xr)(m.v())) * V(fraction((*s.ASSAYS)(m.v()))(i)); };
        auto blend = [&](QX_StringSetIter& m) { return V((*xr)(m.v())) * V(fraction((*s.BLENDS)(m.v()))(i)); };
        eq.Equation(kOwn, label, V((*x)(i)), (Sum(fed, Item(*xr)) + Sum(assays, assay)) + Sum(blends, blend));
    });
}

// The fraction member of an assay or blend on each basis.
inline constexpr auto kMoleFractions = [](auto& model) -> auto& { return *model.ZN; };
inline constexpr auto kMassFractions = [](auto& model) -> auto& { return *model.ZMN; };
inline constexpr auto kVolumeFractions = [](auto& model) -> auto& { return *model.ZVLSTDN; };

}  // namespace qx::stream
