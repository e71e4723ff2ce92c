// What every container type shares, written once: construction and registration order, the
// container id, ancestry, dimensioning, the assignment frames and the two equation passes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "coretypes.h"
#include "frame/assign.h"
#include "frame/pass.h"
#include "zktexp/wrappers.h"

namespace qx {

template <class D, class B>
class Container;

// Whether a member function belongs to the type's own level: declared by D, or by a class between
// D and its frame, and not only inherited from the library base type B.
template <class Frame, class P>
struct OwnLevel : std::false_type {};
template <class Frame, class C, class R, class... A>
struct OwnLevel<Frame, R (C::*)(A...)> : std::is_base_of<Frame, C> {};

template <class D, class B>
concept OwnRegister = requires {
    &D::Register;
}
&&OwnLevel<Container<D, B>, decltype(&D::Register)>::value;
template <class D, class B>
concept OwnDims = requires {
    &D::Dims;
}
&&OwnLevel<Container<D, B>, decltype(&D::Dims)>::value;
template <class D, class B>
concept OwnGlobals = requires {
    &D::Globals;
}
&&OwnLevel<Container<D, B>, decltype(&D::Globals)>::value;
template <class D, class B>
concept OwnIndexSets = requires {
    &D::IndexSets;
}
&&OwnLevel<Container<D, B>, decltype(&D::IndexSets)>::value;
template <class D, class B>
concept OwnAssignments = requires {
    &D::Assignments;
}
&&OwnLevel<Container<D, B>, decltype(&D::Assignments)>::value;
template <class D, class B, class Pass>
concept OwnEquations = requires {
    &D::template Equations<Pass>;
}
&&OwnLevel<Container<D, B>, decltype(&D::template Equations<Pass>)>::value;

inline constexpr QX_Direction kNone = static_cast<QX_Direction>(0);
inline constexpr QX_Direction kInput = static_cast<QX_Direction>(4);
inline constexpr QX_Direction kOutput = static_cast<QX_Direction>(8);

// Registers an ordinary member: direction 0, flag false.
inline void Register(QX_Containable* owner, QX_Type& member, const char* name, const char* description) {
    member.AddProperty(owner, name, description, kNone, false);
}

// Registers a reference, a replaceable member or a global member through its own host base.
inline void Register(QX_Containable* owner, QX_ExternalBase& member, const char* name, const char* description) {
    member.AddProperty(owner, name, description, kNone, false);
}
inline void Register(QX_Containable* owner, QX_VirtualBase& member, const char* name, const char* description) {
    member.AddProperty(owner, name, description, kNone, false);
}
inline void Register(QX_Containable* owner, QX_GlobalBase& member, const char* name, const char* description) {
    member.AddProperty(owner, name, description, kNone, false);
}

// Whether the host has bound a reference: a statement that needs an unbound one is skipped.
inline bool Linked(QX_ExternalBase& reference) { return reference.ExternalLink() != nullptr; }

// Registers a stream port with its direction, then gives it its host port kind.
inline void RegisterPort(QX_Containable* owner, QX_Type& port, const char* name, const char* description,
                         QX_Direction direction, int32_t hostKind) {
    port.AddProperty(owner, name, description, direction, false)->HostPortType(hostKind);
}

// The first number for a base's assignments: one lower as the 32-bit word that the assigned
// values carry, so the lowest number (-2^31, the word 0x80000000) chains to the highest
// (0x7FFFFFFF) instead of overflowing.
constexpr int32_t OneLower(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) - 1u); }

// The frame of a container type D on the base B (a generic host base or another library type).
// D supplies QX_ContainerId() and, where it has them, the public members Register() (its own
// registrations), Dims() (its own arrays), Globals(Assigner&), IndexSets(Assigner&) (the pass
// head), Assignments(Assigner&) (the body) and the template Equations(Pass&).
template <class D, class B>
class Container : public B {
public:
    using Base = B;

    Container() : B(false) {}
    Container(const Container&) = default;
    Container& operator=(const Container&) = default;

    // Base registrations first, then the type's own.
    void Construct() {
        B::Construct();
        if constexpr (OwnRegister<D, B>) Self().Register();
    }

    const char* QX_DefaultDESCRIPTION() const override { return D::QX_ContainerId(); }

    bool ContainerDerivesFrom(const char* id) const override {
        if (SUValue::CompareCI(id, D::QX_ContainerId()) == 0) return true;
        return B::ContainerDerivesFrom(id);
    }

    // Own arrays first, the base last.
    void SetDims() override {
        if constexpr (OwnDims<D, B>) Self().Dims();
        B::SetDims();
    }

    QX_Long ExecuteAssignments(int32_t a, int32_t b) override { return ExecuteAssignments0(a, b, 0); }

    // The base's assignments with the first number lowered by one, the global defaults, then the
    // one-pass frame (body) or the two-pass frame (head, body, head).
    QX_Long ExecuteAssignments0(int32_t a, int32_t b, QX_Long) {
        const QX_Long result = B::ExecuteAssignments(OneLower(a), b);
        Assigner as(a, b);
        D& self = Self();
        if constexpr (OwnGlobals<D, B>) self.Globals(as);
        if constexpr (OwnIndexSets<D, B>) {
            as.pass = 0;
            for (;;) {
                self.IndexSets(as);
                if (as.pass == 1) break;
                as.pass = 1;
                if constexpr (OwnAssignments<D, B>) self.Assignments(as);
            }
        } else if constexpr (OwnAssignments<D, B>) {
            self.Assignments(as);
        }
        return result;
    }

    int32_t SetUpEquations() override {
        int32_t n = B::SetUpEquations();
        if (n < 0) return n;
        groupBase = QX_ModelType::m_stLastGroup;
        eqnCount = 0;
        const int32_t nBase = n;
        StructurePass pass(*this, groupBase, n);
        if constexpr (OwnEquations<D, B, StructurePass>) Self().Equations(pass);
        eqnCount = n - nBase;
        return this->SetLocalEqnCount(n);
    }

    // A failed base pass is returned at once, as SetUpEquations does; a pass of its own that could
    // not hand over every equation runs to its end and then returns kEquationsMissing.
    int32_t JacPattern(int32_t*& p, int32_t*& q, QX_EquationType** r) override {
        QX_ModelExtensions& x = *this;
        x.ResetExpressions();
        int32_t counter = B::JacPattern(p, q, r);
        if (counter < 0) return counter;
        const int32_t* p0 = p;
        EmitPass pass(*this, x, groupBase, counter, p, q);
        if constexpr (OwnEquations<D, B, EmitPass>) Self().Equations(pass);
        nzCount = static_cast<int32_t>(p - p0);
        return pass.Failed() ? kEquationsMissing : counter;
    }

    int32_t Residuals(double*, int32_t, int32_t) override { return 0; }
    int32_t Jacobian(double*, int32_t, int32_t) override { return 0; }

    // The type's own group base, equation count and pattern length.
    int32_t groupBase = 0;
    int32_t eqnCount = 0;
    int32_t nzCount = 0;

protected:
    // The type's constructor calls this as its last step: registration when the flag is set.
    void Finish(bool flag) {
        if (flag) Construct();
    }

private:
    D& Self() { return static_cast<D&>(*this); }
};

}  // namespace qx

// Declarations every container type carries; the class body then holds only its own members.
#define QX_CONTAINER(NAME, KIND_AND_ID)               \
public:                                               \
    explicit NAME(bool flag = true) { Finish(flag); } \
    NAME(const NAME& other) = default;                \
    NAME& operator=(const NAME& other) = default;     \
    ~NAME() override = default;                       \
    NAME& operator*() { return *this; }               \
    static const char* QX_ContainerId() { return KIND_AND_ID; }
