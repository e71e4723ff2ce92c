// The electrolyte chemistry of a flowsheet: its reactions among the components of its component
// list, their types, forms, status and stoichiometry, the type of each component, and the reactant,
// product and per-component reaction sets that its assignments derive for the flash models.
#pragma once

#include "catalogue/options.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"
#include "frame/structure_ref.h"

class QX_CHEMISTRY : public qx::Container<QX_CHEMISTRY, QX_GENERICSTRUCTURE> {
    QX_CONTAINER(QX_CHEMISTRY, "Structure CHEMISTRY\tV8.0")

    void Register();
    void Dims();
    void Assignments(qx::Assigner& as);

    // The texts of R1ARRAY, R2ARRAY (over reaction i's reactants), P1ARRAY, P2ARRAY (over its
    // products) and the integers of GENARRAY over every reaction for component k. Each returns
    // its own static set, cleared and refilled by every call.
    SUValue& UnionFn103414560(QX_IntegerSetIter& i);
    SUValue& UnionFn103415160(QX_IntegerSetIter& i);
    SUValue& UnionFn103418800(QX_IntegerSetIter& i);
    SUValue& UnionFn103419400(QX_IntegerSetIter& i);
    SUValue& UnionFn103421000(QX_StringSetIter& k);

    QX_INTEGERSET NRXN;
    QX_INTEGERSET NSRXN;
    QX_COMPONENTS METHOD;
    QX_STATUSTYPE_CHEMISTRY STATUS;
    QX_ARRAY_S<QX_CTYPETYPE, QX_CTYPETYPE> CTYPE;
    QX_ARRAY_S<QX_INTEGERPARAMETER, QX_INTEGERPARAMETER> CSALT;
    QX_ARRAY_I<QX_STATUSTYPE, QX_STATUSTYPE> RXN_STATUS;
    QX_ARRAY_I<QX_RXN_TYPETYPE, QX_RXN_TYPETYPE> RXN_TYPE;
    QX_ARRAY_I<QX_RXN_FORMTYPE, QX_RXN_FORMTYPE> RXN_FORM;
    QX_ARRAY_IS<QX_REALPARAMETER, QX_REALPARAMETER> STOIC;
    QX_ARRAY_I<QX_STRINGSET, QX_STRINGSET> REAC;
    QX_ARRAY_I<QX_STRINGSET, QX_STRINGSET> PROD;
    QX_REALPARAMETER ESCALE;
    QX_REALPARAMETER XTOL;
    QX_REALPARAMETER XTOL2;
    QX_REALPARAMETER STOL;
    QX_REALPARAMETER ALOG;
    QX_REALPARAMETER DLOG;
    QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER> R1ARRAY;
    QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER> R2ARRAY;
    QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER> P1ARRAY;
    QX_ARRAY_IS<QX_STRINGPARAMETER, QX_STRINGPARAMETER> P2ARRAY;
    QX_ARRAY_I<QX_STRINGSET, QX_STRINGSET> R1;
    QX_ARRAY_I<QX_STRINGSET, QX_STRINGSET> R2;
    QX_ARRAY_I<QX_STRINGSET, QX_STRINGSET> P1;
    QX_ARRAY_I<QX_STRINGSET, QX_STRINGSET> P2;
    QX_ARRAY_IS<QX_INTEGERPARAMETER, QX_INTEGERPARAMETER> GENARRAY;
    QX_ARRAY_S<QX_INTEGERSET, QX_INTEGERSET> RXNSET;
};

namespace qx::props {

QX_INTERNAL_BEGIN

// The chemistry's data of a component. A component that the chemistry does not list (a bystander
// such as nitrogen in an aqueous flash) has no elements in its arrays and reads as their types'
// defaults: type "VLE", salt reaction 0, no reactions, coefficient 0 in every reaction. That is
// what the elements made on demand would hold, and none is made.
inline const char* ComponentType(QX_CHEMISTRY& chemistry, const char* name) {
    return ValueOrFresh<QX_CTYPETYPE>(chemistry.CTYPE, name);
}
inline int32_t SaltReaction(QX_CHEMISTRY& chemistry, const char* name) {
    return ValueOrFresh<QX_INTEGERPARAMETER>(chemistry.CSALT, name);
}
inline QX_SetValue ReactionsOf(QX_CHEMISTRY& chemistry, const char* name) {
    return ValueOrFresh<QX_INTEGERSET>(chemistry.RXNSET, name);
}
inline double Coefficient(QX_CHEMISTRY& chemistry, int32_t r, const char* name) {
    return ValueOrFresh<QX_REALPARAMETER>(chemistry.STOIC, r, name);
}

// A procedure's array element of the chemistry's data: the element where the chemistry has one,
// else its default as a constant element.
template <class W>
void TypeElement(W& w, QX_CHEMISTRY& chemistry, const char* name) {
    if (QX_Type* element = chemistry.CTYPE.FindElement({zkt::Index::Text(name)}))
        w.Element(static_cast<QX_CTYPETYPE&>(*element));
    else
        w.Element(ComponentType(chemistry, name));
}
template <class W>
void CoefficientElement(W& w, QX_CHEMISTRY& chemistry, int32_t r, const char* name) {
    if (QX_Type* element = chemistry.STOIC.FindElement({zkt::Index::Int(r), zkt::Index::Text(name)}))
        w.Element(static_cast<QX_REALPARAMETER&>(*element));
    else
        w.Element(Coefficient(chemistry, r, name));
}

QX_INTERNAL_END

}  // namespace qx::props
