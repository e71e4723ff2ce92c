// Registrations, assignments and equations of the main and material ports and the heat stream.
#include "ports/ports.h"

#include "frame/globals.h"
#include "frame/helpers.h"
#include "ports/xsport.h"

using qx::V;

void QX_MAINPORT::Register() {
    qx::Register(this, F, "F", "Molar flow rate");
    qx::Register(this, Z, "Z", "Mole fractions");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, H, "H", "Molar enthalpy");
}

// Equal mole fractions over the port's components, every element with ordinal 1.
void QX_MAINPORT::Assignments(qx::Assigner& as) {
    QX_StringSetIter component((*Components()).v());
    while (component.Next()) {
        const int32_t n = qx::ValueSetSize((*Components()).v());
        as.Set(1, (*Z)(component.v()), 1.0 / n);
    }
}

void QX_MATERIALPORT::Register() {
    QX_REGISTER_GLOBAL(T_MAX);
    QX_REGISTER_GLOBAL(T_MIN);
    qx::Register(this, AV, "AV", nullptr);
}

void QX_MATERIALPORT::Globals(qx::Assigner& as) {
    QX_ASSIGN_GLOBAL(as, 1, T_MAX);
    QX_ASSIGN_GLOBAL(as, 2, T_MIN);
}

// The temperature bounds follow the limits as the host holds them after the defaults.
void QX_MATERIALPORT::Assignments(qx::Assigner& as) {
    as.Set(3, *AV, 1.0);
    as.Set(4, (*T).UPPER(), (*T_MAX).v());
    as.Set(5, (*T).LOWER(), (*T_MIN).v());
}

// The reverse properties start from the forward ones: AVREV 1, TREV within the flowsheet's
// temperature limits, equal reverse fractions; the flow may run backwards down to -1e8 kmol/hr.
template <class D, class B>
void QX_ReverseFlowMembers<D, B>::Assignments(qx::Assigner& as) {
    as.Set(1, *AVREV, 1.0);
    as.Set(2, (*TREV).UPPER(), (*this->T_MAX).v());
    as.Set(3, (*TREV).LOWER(), (*this->T_MIN).v());
    QX_StringSetIter component((*this->Components()).v());
    while (component.Next()) {
        const int32_t n = qx::ValueSetSize((*this->Components()).v());
        as.Set(4, (*ZREV)(component.v()), 1.0 / n);
    }
    as.Set(5, (*this->F).LOWER(), -1e8);
}

template class QX_ReverseFlowMembers<QX_MATERIALPORTREV, QX_MATERIALPORT>;
template class QX_ReverseFlowMembers<QX_MATERIALPORTRREV, QX_MATERIALPORTR>;
template class QX_ReverseFlowMembers<QX_MATERIALPORTRPREV, QX_MATERIALPORTRP>;

void QX_MATERIALPORTRP::Register() {
    qx::Register(this, SEGMENTS, "SEGMENTS", nullptr);
    qx::Register(this, SITES, "SITES", nullptr);
    qx::Register(this, ATTS, "ATTS", nullptr);
    qx::Register(this, SEGATTS, "SEGATTS", nullptr);
    qx::Register(this, SITEATTS, "SITEATTS", nullptr);
    qx::Register(this, SITESEGATTS, "SITESEGATTS", nullptr);
    qx::Register(this, CATATTS, "CATATTS", nullptr);
    qx::Register(this, CATSITEATTS, "CATSITEATTS", nullptr);
    qx::Register(this, POLSCALAR, "POLSCALAR", nullptr);
    qx::Register(this, POLSEG, "POLSEG", nullptr);
    qx::Register(this, POLSITE, "POLSITE", nullptr);
    qx::Register(this, POLSITESEG, "POLSITESEG", nullptr);
    qx::Register(this, CATSCALAR, "CATSCALAR", nullptr);
    qx::Register(this, CATSITE, "CATSITE", nullptr);
    qx::Register(this, RSET, "RSET", nullptr);
    qx::Register(this, W, "W", nullptr);
}

void QX_MATERIALPORTRP::Dims() {
    (*POLSCALAR).SetDim(*ATTS);
    (*POLSEG).SetDim(*SEGMENTS, *SEGATTS);
    (*POLSITE).SetDim(*SITES, *SITEATTS);
    (*POLSITESEG).SetDim(*SEGMENTS, *SITES, *SITESEGATTS);
    (*CATSCALAR).SetDim(*CATATTS);
    (*CATSITE).SetDim(*SITES, *CATSITEATTS);
    (*W).SetDim(*RSET);
}

// Every W element may go down to -1 (an integer value), all with ordinal 1.
void QX_MATERIALPORTRP::Assignments(qx::Assigner& as) {
    QX_IntegerSetIter i((*RSET).v());
    while (i.Next()) as.Set(1, (*W)(i.v()).LOWER(), -1);
}

void QX_HEATSTREAM::Register() {
    qx::RegisterPort(this, IN_HS, "IN_HS", "Input, (Optional)", qx::kInput, 2);
    qx::RegisterPort(this, OUT_HS, "OUT_HS", "Output, (Optional)", qx::kOutput, 2);
    qx::Register(this, Q, "Q", "Heat flow rate");
}

// The heat flow is specified (code 4) while the inlet port's flag is false, else code 1.
void QX_HEATSTREAM::Assignments(qx::Assigner& as) {
    if (qx::LogicalNot((*IN_HS.m_logicalFlag).v()))
        as.Spec(1, *Q, 4);
    else
        as.Spec(2, *Q, 1);
}

template <class Pass>
void QX_HEATSTREAM::Equations(Pass& eq) {
    eq.Equation(1, "QX_Eqn1", V(*Q), V(*IN_HS.Q));
    eq.Equation(2, "QX_Eqn2", V(*OUT_HS.Q), V(*Q));
}

template void QX_HEATSTREAM::Equations(qx::StructurePass&);
template void QX_HEATSTREAM::Equations(qx::EmitPass&);
