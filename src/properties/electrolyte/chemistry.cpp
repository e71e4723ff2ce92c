// Registrations and assignments of the electrolyte chemistry structure.
#include "properties/electrolyte/chemistry.h"

#include <cmath>

#include "frame/arguments.h"
#include "frame/evaluation.h"
#include "frame/helpers.h"

using qx::props::Is;

// Declares the chemistry's data to the host, sizes its arrays and, in the assignment pass, turns
// the reactions the user gives into species and reaction sets. Register names the members, Dims
// ties the arrays to the reaction set and the component list, and Assignments fills them. The
// order inside Assignments matters: each derived set is a union over scratch elements written just
// before it, and those depend on the reaction types, species and coefficients held by then. The
// UnionFn methods return static storage, so each result is copied before the same method runs
// again.
void QX_CHEMISTRY::Register() {
    qx::Register(this, NRXN, "NRXN", "Total number of reactions");
    qx::Register(this, NSRXN, "NSRXN", "Number of salt reactions");
    qx::Register(this, METHOD, "METHOD", "Log-transformed formulation option");
    qx::Register(this, STATUS, "STATUS", "Reaction Status");
    qx::Register(this, CTYPE, "CTYPE", "Component types");
    qx::Register(this, CSALT, "CSALT", "Index of corresponding salt reaction number by component");
    qx::Register(this, RXN_STATUS, "RXN_STATUS", "Reaction status");
    qx::Register(this, RXN_TYPE, "RXN_TYPE", "Reaction type");
    qx::Register(this, RXN_FORM, "RXN_FORM", "Reaction form");
    qx::Register(this, STOIC, "STOIC", "Reaction stoichiomerty");
    qx::Register(this, REAC, "REAC", "List of reactants");
    qx::Register(this, PROD, "PROD", "List of products");
    qx::Register(this, ESCALE, "ESCALE", "Equation Scale Factor");
    qx::Register(this, XTOL, "XTOL", "Composition smoothing tolerance");
    qx::Register(this, XTOL2, "XTOL2", "Composition smoothing tolerance squared");
    qx::Register(this, STOL, "STOL", "Salt smoothing tolerance");
    qx::Register(this, ALOG, "ALOG", "Log of composition smoothing tolerance");
    qx::Register(this, DLOG, "DLOG", "Inverse of Composition smoothing tolerance");
    qx::Register(this, R1ARRAY, "R1ARRAY", nullptr);
    qx::Register(this, R2ARRAY, "R2ARRAY", nullptr);
    qx::Register(this, P1ARRAY, "P1ARRAY", nullptr);
    qx::Register(this, P2ARRAY, "P2ARRAY", nullptr);
    qx::Register(this, R1, "R1", nullptr);
    qx::Register(this, R2, "R2", nullptr);
    qx::Register(this, P1, "P1", nullptr);
    qx::Register(this, P2, "P2", nullptr);
    qx::Register(this, GENARRAY, "GENARRAY", nullptr);
    qx::Register(this, RXNSET, "RXNSET", nullptr);
}

void QX_CHEMISTRY::Dims() {
    // Arrays over this list get elements for its members only. A reaction may still name a species
    // outside the list, which is why several reads by species name go through ValueOrFresh instead
    // of indexing directly.
    QX_COMPONENTLISTNAME& list = Components();
    CTYPE.SetDim(list);
    CSALT.SetDim(list);
    RXN_STATUS.SetDim(NRXN);
    RXN_TYPE.SetDim(NRXN);
    RXN_FORM.SetDim(NRXN);
    STOIC.SetDim(NRXN, list);
    REAC.SetDim(NRXN);
    PROD.SetDim(NRXN);
    R1ARRAY.SetDim(NRXN, list);
    R2ARRAY.SetDim(NRXN, list);
    P1ARRAY.SetDim(NRXN, list);
    P2ARRAY.SetDim(NRXN, list);
    R1.SetDim(NRXN);
    R2.SetDim(NRXN);
    P1.SetDim(NRXN);
    P2.SetDim(NRXN);
    GENARRAY.SetDim(NRXN, list);
    RXNSET.SetDim(list);
}

// The defaults of what the user gives (reactions, coefficients, species, tolerances), then the
// derived sets, afresh from the values the host holds during this pass.
void QX_CHEMISTRY::Assignments(qx::Assigner& as) {
    const QX_COMPONENTLISTNAME& list = Components();
    as.Set(1, NRXN, QX_SetValue(8));
    as.Set(2, NSRXN, QX_SetValue(8));
    as.Set(3, METHOD.VALID(), QX_StrSetValue("Log\"NoLog\""));
    as.Set(4, METHOD, "NoLog");
    // Zero stands for no salt reaction, so a component left at the default matches no salt phase
    // unless a reaction carries the number 0.
    for (QX_StringSetIter k(list.v()); k.Next();) as.Set(5, CSALT(k.v()), int32_t{0});
    for (QX_IntegerSetIter i(NRXN.v()); i.Next();)
        for (QX_StringSetIter k(list.v()); k.Next();) as.Set(6, STOIC(i.v(), k.v()), int32_t{0});
    for (QX_IntegerSetIter i(NRXN.v()); i.Next();) as.Set(7, REAC(i.v()), QX_SetValue(8));
    for (QX_IntegerSetIter i(NRXN.v()); i.Next();) as.Set(8, PROD(i.v()), QX_SetValue(8));
    as.Set(9, ESCALE, 1.0);
    as.Set(10, XTOL, 1e-30);
    // The tolerance as the host holds it after the statement above.
    as.Set(11, XTOL2, qx::Square(XTOL.v()));
    as.Set(12, STOL, 0.001);
    // With the default XTOL of 1e-30 this is about -69.08, while XTOL2 is 1e-60 and DLOG is 1e30.
    // All three follow a changed XTOL, which must be above zero for the logarithm and the inverse.
    as.Set(13, ALOG, std::log(XTOL.v()));
    as.Set(14, DLOG, 1 / XTOL.v());

    // The species of each reaction with a coefficient of 1 or 2 (sign ignored). In a salt
    // reaction the salt and dissociating species are left out. A species outside the component
    // list reads as the defaults of its missing elements (coefficient 0): it is left out too.
    auto sort = [&](int32_t i, const QX_STRINGSET& species, QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER>& one,
                    QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER>& two, int32_t ordinal) {
        const bool salt = Is(RXN_TYPE(i).v(), "Salt");
        for (QX_StringSetIter k(species.v()); k.Next();) {
            const double s = std::fabs(qx::props::Coefficient(*this, i, k.v()));
            QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER>* target = nullptr;
            int32_t n = ordinal;
            // An exact comparison works because whole coefficients are exact in a double. A
            // species with a coefficient of 3 or 0.5 finds no target and enters neither set.
            if (s == 1.0) {
                target = &one;
            } else if (s == 2.0) {
                target = &two;
                // Each call spans four ordinals: first coefficient 1, then coefficient 2, each
                // with a salt and a non-salt statement. Starting from 15, a non-salt species with
                // coefficient -2 gets 15 + 2 + 1 = 18.
                n += 2;
            }
            if (target == nullptr) continue;
            if (salt) {
                const char* type = qx::props::ComponentType(*this, k.v());
                if (!Is(type, "Salt") && !Is(type, "Dis")) as.Set(n, (*target)(i, k.v()), k.v());
            } else {
                as.Set(n + 1, (*target)(i, k.v()), k.v());
            }
        }
    };
    for (QX_IntegerSetIter i(NRXN.v()); i.Next();) {
        // Fills the scratch elements first, as the two unions below read them back. Reactants use
        // ordinals 15 to 18 and products 21 to 24, which leaves 19, 20, 25 and 26 for the sets.
        sort(i.v(), REAC(i.v()), R1ARRAY, R2ARRAY, 15);
        SUValue& r1 = UnionFn103414560(i);
        r1 -= "";
        as.Set(19, R1(i.v()), QX_SetValue(r1));
        SUValue& r2 = UnionFn103415160(i);
        r2 -= "";
        as.Set(20, R2(i.v()), QX_SetValue(r2));
        sort(i.v(), PROD(i.v()), P1ARRAY, P2ARRAY, 21);
        SUValue& p1 = UnionFn103418800(i);
        p1 -= "";
        as.Set(25, P1(i.v()), QX_SetValue(p1));
        SUValue& p2 = UnionFn103419400(i);
        p2 -= "";
        as.Set(26, P2(i.v()), QX_SetValue(p2));
    }

    // The reactions each component takes part in.
    for (QX_IntegerSetIter i(NRXN.v()); i.Next();)
        for (QX_StringSetIter k(list.v()); k.Next();) as.Set(27, GENARRAY(i.v(), k.v()), int32_t{0});
    for (QX_StringSetIter k(list.v()); k.Next();) {
        for (QX_IntegerSetIter i(NRXN.v()); i.Next();) {
            // Reactants and products are merged, so a component on both sides of a reaction is
            // still recorded once for it.
            QX_StrSetValue species(REAC(i.v()).v());
            species += PROD(i.v()).v();
            if (qx::ValueContains(k.v(), species)) as.Set(28, GENARRAY(i.v(), k.v()), i.v());
        }
        SUValue& reactions = UnionFn103421000(k);
        // Zero marks a reaction the component has no part in and must not survive as a reaction
        // number. A component in reactions 1 and 3 of three gives {1, 0, 3}, which becomes {1, 3}.
        reactions -= int32_t{0};
        as.Set(29, RXNSET(k.v()), QX_SetValue(reactions));
    }
}

SUValue& QX_CHEMISTRY::UnionFn103414560(QX_IntegerSetIter& i) {
    // One set serves all chemistry instances. The caller edits it in place and then copies it; R1
    // and R2 have separate sets, so building the second leaves the first intact.
    static QX_SetValue result(8);
    return qx::eval::Union(result, REAC(i.v()).v(), [&](QX_StringSetIter& k) {
        return qx::eval::SetOf(qx::ValueOrFresh<QX_STRINGPARAMETER>(R1ARRAY, i.v(), k.v()));
    });
}

SUValue& QX_CHEMISTRY::UnionFn103415160(QX_IntegerSetIter& i) {
    static QX_SetValue result(8);
    return qx::eval::Union(result, REAC(i.v()).v(), [&](QX_StringSetIter& k) {
        return qx::eval::SetOf(qx::ValueOrFresh<QX_STRINGPARAMETER>(R2ARRAY, i.v(), k.v()));
    });
}

SUValue& QX_CHEMISTRY::UnionFn103418800(QX_IntegerSetIter& i) {
    // Runs over the products of reaction i, so it has to follow the sort call that fills P1ARRAY
    // for that same reaction.
    static QX_SetValue result(8);
    return qx::eval::Union(result, PROD(i.v()).v(), [&](QX_StringSetIter& k) {
        return qx::eval::SetOf(qx::ValueOrFresh<QX_STRINGPARAMETER>(P1ARRAY, i.v(), k.v()));
    });
}

SUValue& QX_CHEMISTRY::UnionFn103419400(QX_IntegerSetIter& i) {
    static QX_SetValue result(8);
    return qx::eval::Union(result, PROD(i.v()).v(), [&](QX_StringSetIter& k) {
        return qx::eval::SetOf(qx::ValueOrFresh<QX_STRINGPARAMETER>(P2ARRAY, i.v(), k.v()));
    });
}

SUValue& QX_CHEMISTRY::UnionFn103421000(QX_StringSetIter& k) {
    static QX_SetValue result(8);
    // Indexes GENARRAY directly, unlike the unions above, because statement 27 has already written
    // an element for every reaction and listed component.
    return qx::eval::Union(result, NRXN.v(),
                           [&](QX_IntegerSetIter& i) { return qx::eval::SetOf(GENARRAY(i.v(), k.v()).v()); });
}

// The structure reference over the chemistry.
template class QX_GLOBALSTRUCTUREREFNAME<QX_CHEMISTRY>;
