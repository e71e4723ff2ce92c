// The two equation passes. A type writes its equation section once, as a template over the pass;
// SetUpEquations runs it as the structure pass and JacPattern as the emit pass, so both walk the
// same statements, loops and choices by construction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "frame/expr.h"

namespace qx {

// What JacPattern returns when one of its procedure statements could not hand over its equations
// for lack of memory: the host learns that it holds fewer equations than SetUpEquations declared.
inline constexpr int32_t kEquationsMissing = -1;

// A procedure wrapper W for a statement: constructed with the flag, the class's mode and, where the
// class takes one, the container's component list. The structure pass builds it locally, the emit
// pass through the class operator new, which yields null when the host has no memory.
template <class W>
constexpr bool kTakesList = std::is_constructible_v<W, bool, int32_t, QX_COMPONENTLISTNAME*>;

template <class W>
QX_INTERNAL W* NewWrapper(QX_COMPONENTLISTNAME* list) {
    if constexpr (kTakesList<W>)
        return new W(false, W::kMode, list);
    else
        return new W(false, W::kMode);
}

// The owner a procedure call is declared for: a model or a structure; other containers take none.
template <class F>
QX_INTERNAL void WithOwner(QX_ModelType& model, const F& f) {
    if (auto* m = dynamic_cast<QX_ModelTypeEx*>(&model))
        f(m);
    else if (auto* s = dynamic_cast<QX_StructureTypeEx*>(&model))
        f(s);
}

// Releases the nodes of a top-level statement when it ends; nested statements keep them.
class QX_INTERNAL StatementScope {
public:
    StatementScope(int32_t& depth, size_t mark) : m_depth(depth), m_mark(mark) { ++m_depth; }
    ~StatementScope() {
        if (--m_depth == 0) Arena::Release(m_mark);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    int32_t& m_depth;
    size_t m_mark;
};

// Whether a branch of a run-time conditional sends anything, found without sending it: both passes
// ask before the conditional, so that a branch left empty (its statements skipped for a missing
// element or an unbound reference) skips the whole conditional instead of letting the other
// branch hold unconditionally.
class BranchProbe {
protected:
    template <class Branch>
    QX_INTERNAL bool Sends(const Branch& branch) {
        ++m_probing;
        const int32_t before = m_probed;
        branch();
        --m_probing;
        return m_probed != before;
    }
    // Inside a probe a statement only counts itself.
    QX_INTERNAL bool Probing() const { return m_probing > 0; }
    QX_INTERNAL void Probed() { ++m_probed; }

private:
    int32_t m_probing = 0;
    int32_t m_probed = 0;
};

// Declares groups, equation counts and nonzeros (SetUpEquations).
class StructurePass final : private Walker, private BranchProbe {
public:
    static constexpr bool kEmits = false;

    QX_INTERNAL StructurePass(QX_ModelType& model, int32_t groupBase, int32_t& count)
        : m_model(model), m_groupBase(groupBase), m_count(count), m_mark(Arena::Mark()) {}

    // Equation lhs = rhs of statement k, sent in residual form.
    QX_INTERNAL void Equation(int32_t k, const char* name, Ex lhs, Ex rhs) { Tree(k, name, Residual(lhs, rhs)); }

    // An equation given directly as its residual tree.
    QX_INTERNAL void Tree(int32_t k, const char*, Ex tree) {
        if (Probing()) return Probed();
        StatementScope scope(m_depth, m_mark);
        m_model.SetGroupLimits(m_groupBase + k);
        ++m_count;
        Walk(tree.n);
    }

    // A run-time conditional: both branches are declared and share the equation numbers. With a
    // branch that sends nothing there is nothing to choose between: no conditional at all, and
    // the other branch is not sent either, as it would then hold whatever the condition.
    template <class Then, class Else>
    QX_INTERNAL void If(int32_t, int32_t, Ex, const Then& thenBranch, const Else& elseBranch) {
        if (Probing()) {
            thenBranch();
            elseBranch();
            return;
        }
        StatementScope scope(m_depth, m_mark);
        if (!Sends(thenBranch) || !Sends(elseBranch)) return;
        const int32_t start = m_count;
        thenBranch();
        if (m_count == start) return;
        m_model.AddConditional();
        m_count = start;
        elseBranch();
        m_model.AddConditional();
    }

    // A procedure call statement: one counting wrapper, its arguments declared once, and the
    // call's equations and nonzeros added to the container's counts.
    template <class W, class Declare>
    QX_INTERNAL void Procedure(int32_t k, int32_t, const char*, int32_t, QX_COMPONENTLISTNAME* list,
                               const Declare& declare) {
        if (Probing()) return Probed();
        StatementScope scope(m_depth, m_mark);
        WithOwner(m_model, [&](auto* owner) {
            auto wrapper = [&] {
                if constexpr (kTakesList<W>)
                    return W(true, W::kMode, list);
                else
                    return W(true, W::kMode);
            };
            W w = wrapper();
            declare(w);
            m_model.m_nProcNonZeros += w.NZAndEqnContribution(owner, m_groupBase + k, m_count);
        });
    }

private:
    QX_INTERNAL void Operator(int32_t) override {}
    QX_INTERNAL void Variable(QX_VarParam& variable) override { m_model.AddNonZero(variable); }
    QX_INTERNAL void Iterator(QX_IntegerSetIter& iterator) override { m_model.AddNonZero(iterator); }
    QX_INTERNAL void Integer(int32_t) override {}
    QX_INTERNAL void Real(double) override {}
    QX_INTERNAL void Text(const char*) override {}

    QX_ModelType& m_model;
    int32_t m_groupBase;
    int32_t& m_count;
    size_t m_mark;
    int32_t m_depth = 0;
};

// Sends equations, their tokens and the conditions of run-time conditionals (JacPattern).
class EmitPass final : private Walker, private BranchProbe {
public:
    static constexpr bool kEmits = true;

    QX_INTERNAL EmitPass(QX_ModelType& model, QX_ModelExtensions& expressions, int32_t groupBase, int32_t& counter,
                         int32_t*& p, int32_t*& q)
        : m_model(model),
          m_x(expressions),
          m_groupBase(groupBase),
          m_counter(counter),
          m_p(p),
          m_q(q),
          m_mark(Arena::Mark()) {}

    QX_INTERNAL void Equation(int32_t k, const char* name, Ex lhs, Ex rhs) { Tree(k, name, Residual(lhs, rhs)); }

    QX_INTERNAL void Tree(int32_t k, const char* name, Ex tree) {
        if (Probing()) return Probed();
        StatementScope scope(m_depth, m_mark);
        m_model.AddEquation(name, m_counter, m_groupBase + k);
        m_eqn = m_counter - 1;
        Walk(tree.n);
    }

    // The same choices as the structure pass's.
    template <class Then, class Else>
    QX_INTERNAL void If(int32_t, int32_t label, Ex condition, const Then& thenBranch, const Else& elseBranch) {
        if (Probing()) {
            thenBranch();
            elseBranch();
            return;
        }
        StatementScope scope(m_depth, m_mark);
        if (!Sends(thenBranch) || !Sends(elseBranch)) return;
        ++m_level;
        const int32_t start = m_counter;
        thenBranch();
        if (m_counter == start) {
            --m_level;
            return;
        }
        m_model.AddConditional();
        char text[32];
        std::snprintf(text, sizeof text, "QX_If%d", label);
        m_x.AddCondExpress(start, text, m_level);
        m_eqn = m_counter - 1;
        Walk(condition.n);
        m_x.EndCondExpress(m_counter - 1);
        m_counter = start;
        elseBranch();
        m_model.AddConditional();
        --m_level;
    }

    // A procedure call statement: the wrapper is made, its arguments declared twice (sizing, then
    // storing), turned into the call's equations and released to the host. Without memory for the
    // wrapper (or for its buffers or one of its equations) the statement sends what it can and
    // the pass goes on to its end, but it has failed: the structure pass has counted the
    // statement's equations, and the mismatch shows in the trace.
    template <class W, class Declare>
    QX_INTERNAL void Procedure(int32_t k, int32_t callId, const char* name, int32_t tear, QX_COMPONENTLISTNAME* list,
                               const Declare& declare) {
        if (Probing()) return Probed();
        StatementScope scope(m_depth, m_mark);
        WithOwner(m_model, [&](auto* owner) {
            W* w = NewWrapper<W>(list);
            if (w == nullptr) {
                m_failed = true;
                return;
            }
            for (int pass = 0; pass < 2; ++pass) {
                declare(*w);
                w->LastArgument();
            }
            w->CreateEquationsAndSetGroup(m_groupBase + k, callId, m_p, m_q, m_counter, owner, name, tear);
            if (w->NoMemory()) m_failed = true;
            w->Release();
        });
    }

    // Whether a procedure statement could not hand over all its equations for lack of memory.
    QX_INTERNAL bool Failed() const { return m_failed; }

private:
    QX_INTERNAL void Operator(int32_t op) override { m_x.AddOp(static_cast<EOp>(op), m_eqn); }
    QX_INTERNAL void Variable(QX_VarParam& variable) override { m_x.AddTerm(variable, m_p, m_q, m_eqn); }
    QX_INTERNAL void Iterator(QX_IntegerSetIter& iterator) override { m_x.AddTerm(iterator, m_p, m_q, m_eqn); }
    QX_INTERNAL void Integer(int32_t value) override { m_x.AddTerm(value, m_eqn); }
    QX_INTERNAL void Real(double value) override { m_x.AddTerm(value, m_eqn); }
    QX_INTERNAL void Text(const char* text) override { m_x.AddTerm(text, m_eqn); }

    QX_ModelType& m_model;
    QX_ModelExtensions& m_x;
    int32_t m_groupBase;
    int32_t& m_counter;
    int32_t*& m_p;
    int32_t*& m_q;
    size_t m_mark;
    int32_t m_depth = 0;
    int32_t m_level = 0;
    int32_t m_eqn = 0;
    bool m_failed = false;
};

// A procedure call statement k of a type's equation section, written once for both passes:
// declare(w) declares the call's arguments on whatever wrapper the pass hands it, and the pass
// decides how often that happens. callId is the statement's call identifier, name its equation
// name, tear its tear flag; list the container's component list for classes that take one.
template <class W, class Pass, class Declare>
QX_INTERNAL void Call(Pass& eq, int32_t k, int32_t callId, const char* name, int32_t tear, const Declare& declare) {
    eq.template Procedure<W>(k, callId, name, tear, nullptr, declare);
}
template <class W, class Pass, class Declare>
QX_INTERNAL void Call(Pass& eq, int32_t k, int32_t callId, const char* name, int32_t tear, QX_COMPONENTLISTNAME& list,
                      const Declare& declare) {
    eq.template Procedure<W>(k, callId, name, tear, &list, declare);
}

}  // namespace qx
