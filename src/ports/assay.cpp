// Registrations, assignments and equations of the assay and blend models.
#include "ports/assay.h"

#include "frame/evaluation.h"
#include "frame/helpers.h"

using qx::Op;
using qx::V;

template <class D>
void QX_AssayMembers<D>::Register() {
    qx::Register(this, COMPBASIS, "COMPBASIS", nullptr);
    qx::Register(this, FLOWBASIS, "FLOWBASIS", nullptr);
    qx::Register(this, MWC, "MWC", nullptr);
    qx::Register(this, VLSTDC, "VLSTDC", nullptr);
    qx::Register(this, ZN, "ZN", nullptr);
    qx::Register(this, ZMN, "ZMN", nullptr);
    qx::Register(this, ZVLSTDN, "ZVLSTDN", nullptr);
}

template <class D>
void QX_AssayMembers<D>::Dims() {
    (*ZN).SetDim(*this->Components());
    (*ZMN).SetDim(*this->Components());
    (*ZVLSTDN).SetDim(*this->Components());
}

// The mole fractions are the assay's data: 0 and specified, whatever the type's default.
template <class D>
void QX_AssayMembers<D>::Assignments(qx::Assigner& as) {
    QX_StringSetIter i((*this->Components()).v());
    while (i.Next()) as.Set(1, (*ZN)(i.v()), 0.0);
    i = QX_StringSetIter((*this->Components()).v());
    while (i.Next()) as.Spec(2, (*ZN)(i.v()), 4);
}

// Whether the parent stream works on a standard-liquid-volume basis, by its flow basis or its
// composition basis. Only the library decides it; the host never sees the test. A basis the host
// has not bound counts as no standard-volume basis.
template <class D>
bool QX_AssayMembers<D>::StandardVolume(bool emits) {
    if (qx::Linked(FLOWBASIS)) {
        const char* flow = emits ? (*FLOWBASIS).fv() : (*FLOWBASIS).v();
        if (SUValue::CompareCI("StdVol", flow) == 0) return true;
    }
    if (qx::Linked(COMPBASIS)) {
        const char* composition = emits ? (*COMPBASIS).fv() : (*COMPBASIS).v();
        return qx::ValueContains(composition, QX_StrSetValue("StdVol-Flow\"StdVol-Frac\"")) != 0;
    }
    return false;
}

// ZMN(i) * sum(MWC(k) * ZN(k)) = sum(ZN(k)) * ZN(i) * MWC(i), and likewise with the standard
// liquid volumes: the fractions add up to the same total as the mole fractions. The factor order
// within each product is part of the equation code. An equation that reads a component array of
// the parent that the host has not bound is not sent.
template <class D>
template <class Pass>
void QX_AssayMembers<D>::Equations(Pass& eq) {
    const QX_SetValue components((*this->Components()).v());
    if (qx::Linked(MWC)) {
        QX_StringSetIter i(components);
        while (i.Next()) {
            auto& mwc = *MWC;
            eq.Tree(1, "QX_Eqn1",
                    Op(EOP_SUB,
                       Op(EOP_MUL, V((*ZMN)(i.v())),
                          qx::Sum(components,
                                  [&](QX_StringSetIter& k) { return Op(EOP_MUL, V(mwc(k.v())), V((*ZN)(k.v()))); })),
                       Op(EOP_MUL,
                          Op(EOP_MUL, qx::Sum(components, [&](QX_StringSetIter& k) { return V((*ZN)(k.v())); }),
                             V((*ZN)(i.v()))),
                          V(mwc(i.v())))));
        }
    }
    if (StandardVolume(Pass::kEmits) && qx::Linked(VLSTDC)) {
        QX_StringSetIter i(components);
        while (i.Next()) {
            auto& vlstdc = *VLSTDC;
            eq.Tree(2, "QX_Eqn2",
                    Op(EOP_SUB,
                       Op(EOP_MUL, V((*ZVLSTDN)(i.v())),
                          qx::Sum(components,
                                  [&](QX_StringSetIter& k) { return Op(EOP_MUL, V((*ZN)(k.v())), V(vlstdc(k.v()))); })),
                       Op(EOP_MUL,
                          Op(EOP_MUL, qx::Sum(components, [&](QX_StringSetIter& k) { return V((*ZN)(k.v())); }),
                             V((*ZN)(i.v()))),
                          V(vlstdc(i.v())))));
        }
    }
}

template <class D>
double QX_AssayMembers<D>::MassSum() {
    auto& mwc = *MWC;
    return qx::eval::Sigma((*this->Components()).v(),
                           [&](QX_StringSetIter& k) { return (*ZN)(k.v()).v() * mwc(k.v()).v(); });
}

template <class D>
double QX_AssayMembers<D>::MoleSum() {
    return qx::eval::Sigma((*this->Components()).v(), [&](QX_StringSetIter& k) { return (*ZN)(k.v()).v(); });
}

template <class D>
double QX_AssayMembers<D>::VolumeSum() {
    auto& vlstdc = *VLSTDC;
    return qx::eval::Sigma((*this->Components()).v(),
                           [&](QX_StringSetIter& k) { return (*ZN)(k.v()).v() * vlstdc(k.v()).v(); });
}

template class QX_AssayMembers<QX_ASSAY>;
template class QX_AssayMembers<QX_BLEND>;
template void QX_AssayMembers<QX_ASSAY>::Equations(qx::StructurePass&);
template void QX_AssayMembers<QX_ASSAY>::Equations(qx::EmitPass&);
template void QX_AssayMembers<QX_BLEND>::Equations(qx::StructurePass&);
template void QX_AssayMembers<QX_BLEND>::Equations(qx::EmitPass&);
