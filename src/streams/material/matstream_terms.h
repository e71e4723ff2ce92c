// What the material stream's equation statements share: the variable a member names for a
// component, the loop over the components two lists share, an equality sent only where both of
// its variables exist; the group offsets, specified-flow test, loop and list sets and blended
// value of the statement blocks from the feed block on, and the lookups that keep a statement from
// naming an element that an array does not hold.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "frame/exports.h"
#include "frame/expr.h"
#include "frame/helpers.h"
#include "frame/pass.h"
#include "streams/material/matstream.h"
#include "streams/stream_shared.h"
#include "zktexp/arrays.h"

namespace qx::stream {

QX_INTERNAL_BEGIN

// The class that declares a member and the member's type, from a pointer to the member.
template <class P>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
    using Class = C;
    using Type = T;
};

// Whether the member is an array over component names rather than one variable.
template <auto M>
inline constexpr bool kPerComponent = std::is_base_of_v<QX_Matrix, typename MemberTraits<decltype(M)>::Type>;

// The variable that member M of owner names for component c: the member itself, or its array's
// element for c. Null where the array holds no element for c: the statement that needs it is left
// out rather than the element made.
template <class Owner, auto M>
QX_VarParam* Member(Owner& owner, const char* c) {
    auto& member = owner.*M;
    if constexpr (kPerComponent<M>)
        return At(member, c);
    else
        return &member;
}

// The group offsets of the stream's own statements, the sensor tie and the solid substreams.
inline constexpr int32_t kOwn = 144;
inline constexpr int32_t kSensor = 145;
inline constexpr int32_t kSolids = 146;

// Whether a specified flow is the basis of the stream's flow: fixed by the user, or given by a
// connection. SPEC is read first, the connection only when SPEC does not decide.
inline bool Specified(QX_REALVARIABLE& flow) { return flow.SPEC().v() == 4 || flow.ISCONNECTED().v(); }

// The element of an array with that key, as a variable, or null; unlike the array's lookup it
// never makes one.
inline QX_VarParam* Held(const QX_Matrix& array, const std::vector<zkt::Index>& key) {
    return static_cast<QX_VarParam*>(Existing(array, key));
}

// The product or quotient of two arrays' elements at the list's name. The arrays outlive the
// statement that walks the list.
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
        const QX_StrSetValue fed = FedElement((*s.FEEDINDEX).v(), i);
        // The list items stay alive while the passes walk the row.
        auto assay = [&](QX_StringSetIter& m) { return V((*xr)(m.v())) * V(fraction((*s.ASSAYS)(m.v()))(i)); };
        auto blend = [&](QX_StringSetIter& m) { return V((*xr)(m.v())) * V(fraction((*s.BLENDS)(m.v()))(i)); };
        eq.Equation(kOwn, label, V((*x)(i)),
                    (qx::Sum(fed, Item(*xr)) + qx::Sum(assays, assay)) + qx::Sum(blends, blend));
    });
}

// The fraction member of an assay or blend on each basis.
inline constexpr auto kMoleFractions = [](auto& model) -> auto& { return *model.ZN; };
inline constexpr auto kMassFractions = [](auto& model) -> auto& { return *model.ZMN; };
inline constexpr auto kVolumeFractions = [](auto& model) -> auto& { return *model.ZVLSTDN; };

QX_INTERNAL_END

}  // namespace qx::stream
