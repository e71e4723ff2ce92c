// The work port and the work stream: power and driver speed passed from port to port.
#pragma once

#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"

class QX_WORKPORT : public qx::Container<QX_WORKPORT, QX_GENERICPORT> {
    QX_CONTAINER(QX_WORKPORT, "Port WORKPORT\tV8.0")

    void Register() {
        qx::Register(this, W, "W", "Power");
        qx::Register(this, SPEED, "SPEED", "Driver speed");
    }

    QX_POWER W;
    QX_VEL_ANGULAR SPEED;
};

class QX_WORKSTREAM : public qx::Container<QX_WORKSTREAM, QX_GENERICSTREAM> {
    QX_CONTAINER(QX_WORKSTREAM, "Model WORKSTREAM\tV8.0")

    void Register();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    QX_WORKPORT IN_WS;
    QX_WORKPORT OUT_WS;
    QX_POWER W;
    QX_VEL_ANGULAR SPEED;
};

QX_NAMED_MULTIPORTS(WORKPORT)
