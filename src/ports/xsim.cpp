// Registrations, assignments and equations of the SI mole-fraction port and of the companion
// simulator's feed and product models.
#include "ports/xsim.h"

namespace {

// From the input port's units to the output port's: flow, pressure and enthalpy are scaled,
// the temperature shifted.
struct Conversion {
    double flow;
    double temperatureOffset;
    double pressure;
    double enthalpy;
};

// Seconds per hour, degrees between kelvin and Celsius, pascal per bar, J per GJ.
constexpr Conversion kFromSI{3600.0, -273.15, 0.00001, 0.000000001};
constexpr Conversion kToSI{1.0 / 3600.0, 273.15, 100000.0, 1000000000.0};

// The five state equations, then one composition equation for every component of the input
// port's list that the output port's list also holds, in the input list's order.
template <class Pass, class In, class Out>
void Convert(Pass& eq, In& in, Out& out, const Conversion& c) {
    using qx::Op;
    using qx::R;
    using qx::V;
    eq.Tree(1, "QX_Eqn1", Op(EOP_SUB, Op(EOP_MUL, R(c.flow), V(*in.F)), V(*out.F)));
    eq.Tree(2, "QX_Eqn2", Op(EOP_SUB, Op(EOP_ADD, R(c.temperatureOffset), V(*in.T)), V(*out.T)));
    eq.Tree(3, "QX_Eqn3", Op(EOP_SUB, Op(EOP_MUL, R(c.pressure), V(*in.P)), V(*out.P)));
    eq.Tree(4, "QX_Eqn4", Op(EOP_SUB, Op(EOP_MUL, R(c.enthalpy), V(*in.H)), V(*out.H)));
    eq.Tree(5, "QX_Eqn5", Op(EOP_SUB, V(*in.V), V(*out.V)));
    QX_StrSetValue common((*in.Components()).v());
    common *= (*out.Components()).v();
    QX_StringSetIter i(common);
    while (i.Next()) eq.Tree(6, "QX_Eqn6", Op(EOP_SUB, V((*in.Z)(i.v())), V((*out.Z)(i.v()))));
}

}  // namespace

void QX_MOLEFRACTIONPORT_SI::Register() {
    qx::Register(this, EXPORTAS, "EXPORTAS", nullptr);
    qx::Register(this, F, "F", "Molar flow rate");
    qx::Register(this, T, "T", "Temperature");
    qx::Register(this, P, "P", "Pressure");
    qx::Register(this, H, "H", "Molar enthalpy");
    qx::Register(this, V, "V", "Molar volume");
    qx::Register(this, Z, "Z", "Mole fractions");
}

void QX_XSIMFEED::Register() {
    qx::RegisterPort(this, EXPORT, "EXPORT", nullptr, qx::kInput, 0);
    qx::RegisterPort(this, FEED, "FEED", nullptr, qx::kOutput, 0);
}

// Everything the companion simulator delivers is specified (code 4), every composition of its
// list included.
void QX_XSIMFEED::Assignments(qx::Assigner& as) {
    as.Spec(1, *EXPORT.F, 4);
    as.Spec(2, *EXPORT.T, 4);
    as.Spec(3, *EXPORT.P, 4);
    as.Spec(4, *EXPORT.H, 4);
    as.Spec(5, *EXPORT.V, 4);
    QX_StringSetIter component((*EXPORT.Components()).v());
    while (component.Next()) as.Spec(6, (*EXPORT.Z)(component.v()), 4);
}

template <class Pass>
void QX_XSIMFEED::Equations(Pass& eq) {
    Convert(eq, EXPORT, FEED, kFromSI);
}

template void QX_XSIMFEED::Equations(qx::StructurePass&);
template void QX_XSIMFEED::Equations(qx::EmitPass&);

void QX_XSIMPRODUCT::Register() {
    qx::Register(this, FLASHTYPE, "FLASHTYPE", "Flash type for the XSIM stream to be attached to this port");
    qx::Register(this, VALIDPHASES, "VALIDPHASES", "Valid phases");
    qx::RegisterPort(this, PROD, "PROD", nullptr, qx::kInput, 0);
    qx::RegisterPort(this, EXPORT, "EXPORT", nullptr, qx::kOutput, 0);
}

template <class Pass>
void QX_XSIMPRODUCT::Equations(Pass& eq) {
    Convert(eq, PROD, EXPORT, kToSI);
}

template void QX_XSIMPRODUCT::Equations(qx::StructurePass&);
template void QX_XSIMPRODUCT::Equations(qx::EmitPass&);
