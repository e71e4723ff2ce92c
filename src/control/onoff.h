// The on/off controller: a filtered process variable against a set point with a dead band drives
// the output to either end of its range, in automatic, manual and steady-state modes.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/container.h"
#include "frame/globals.h"
#include "frame/script.h"

class QX_ONOFFCONTROL : public qx::Container<QX_ONOFFCONTROL, QX_GENERICMODEL> {
    QX_CONTAINER(QX_ONOFFCONTROL, "Model ONOFFCONTROL\tV8.0")
    QX_SCRIPT(QX_ONOFFCONTROL)

    void Register();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 1287;

    QX_Global<QX_TIMESCALERPARAMETER> GLOBALTIMESCALER;
    QX_ACTIONTYPE_ONOFFCONTROL ACTION;
    QX_YESNO PVCLIPPING;
    QX_YESNO SPCLIPPING;
    QX_YESNO OPCLIPPING;
    QX_YESNO PVTRACK;
    QX_TIMESCALERPARAMETER TIMESCALER;
    QX_CONTROL_SIGNAL PV;
    QX_CONTROL_SIGNAL OP;
    QX_CONTROL_SIGNAL SP;
    QX_FRACTION AUTOMAN;
    QX_CONTROL_SIGNAL SPO;
    QX_CONTROL_SIGNAL DBLOW;
    QX_CONTROL_SIGNAL DBHI;
    QX_CONTROL_SIGNAL OPMAN;
    QX_CONTROL_SIGNAL OPSS;
    QX_CONTROL_SIGNAL OPMIN;
    QX_CONTROL_SIGNAL OPMAX;
    QX_CONTROL_SIGNAL PVMIN;
    QX_CONTROL_SIGNAL PVMAX;
    QX_TIMEMIN PVFILTER;
    QX_REALPARAMETER SPFILTER;
    QX_PERCENTU OPS;
    QX_PERCENTU PVS;
    QX_PERCENTU PVSF;
    QX_PERCENTU SPS;
    QX_PERCENTU DBHIS;
    QX_PERCENTU DBLOWS;
    QX_REALPARAMETER TOL;
    QX_PERCENTU OPMANS;
    QX_NOTYPE SOLMODE;
};
