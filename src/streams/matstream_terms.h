// What the material stream's equation statements share: the variable a member names for a
// component, the loop over the components two lists share, and an equality sent only where both
// of its variables exist.
#pragma once

#include <type_traits>

#include "frame/pass.h"
#include "zktexp/arrays.h"

namespace qx::stream {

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
    if constexpr (kPerComponent<M>) {
        if (member.FindElement({zkt::Index::Text(c)}) == nullptr) return nullptr;
        return &member(c);
    } else {
        return &member;
    }
}

// Calls f with each name of a working copy of a intersected with b, in a's order.
template <class F>
void EachCommon(const SUValue& a, const SUValue& b, const F& f) {
    QX_StrSetValue common(a);
    common *= b;
    QX_StringSetIter c(common);
    while (c.Next()) f(c.v());
}

// The row lhs = rhs of statement label in group G+k, sent only when both variables exist.
template <class Pass>
void Equate(Pass& eq, int32_t k, const char* label, QX_VarParam* lhs, QX_VarParam* rhs) {
    if (lhs != nullptr && rhs != nullptr) eq.Equation(k, label, V(*lhs), V(*rhs));
}

}  // namespace qx::stream
