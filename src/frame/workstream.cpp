// The work stream's registrations, assignments and equations.
#include "frame/workstream.h"

#include "frame/helpers.h"

using qx::V;

void QX_WORKSTREAM::Register() {
    qx::RegisterPort(this, IN_WS, "IN_WS", "Input, (Optional)", qx::kInput, 2);
    qx::RegisterPort(this, OUT_WS, "OUT_WS", "Output, (Optional)", qx::kOutput, 2);
    qx::Register(this, W, "W", "Power");
    qx::Register(this, SPEED, "SPEED", "Driver speed");
}

// The speed default is the integer 3600; the specifications follow the inlet port's flag:
// code 4 while it is false, code 1 once it is true.
void QX_WORKSTREAM::Assignments(qx::Assigner& as) {
    as.Set(1, *SPEED, 3600);
    if (qx::LogicalNot((*IN_WS.m_logicalFlag).v())) {
        as.Spec(2, *W, 4);
        as.Spec(3, *SPEED, 4);
    } else {
        as.Spec(4, *W, 1);
        as.Spec(5, *SPEED, 1);
    }
}

template <class Pass>
void QX_WORKSTREAM::Equations(Pass& eq) {
    eq.Equation(1, "QX_Eqn1", V(*W), V(*IN_WS.W));
    eq.Equation(2, "QX_Eqn2", V(*OUT_WS.W), V(*W));
    eq.Equation(3, "QX_Eqn3", V(*SPEED), V(*IN_WS.SPEED));
    eq.Equation(4, "QX_Eqn4", V(*OUT_WS.SPEED), V(*SPEED));
}

template void QX_WORKSTREAM::Equations(qx::StructurePass&);
template void QX_WORKSTREAM::Equations(qx::EmitPass&);
