// The sensor: noise, gain and offset, first-order lag, sampling with dead time, clipping and
// failure between a measured signal and the signal a controller sees.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/container.h"
#include "frame/globals.h"
#include "frame/script.h"

class QX_SENSOR : public qx::Container<QX_SENSOR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_SENSOR, "Model SENSOR\tV8.0")
    QX_SCRIPT(QX_SENSOR)

    void Register();
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 471;

    QX_Global<QX_TIMESCALERPARAMETER> GLOBALTIMESCALER;
    QX_TIMESCALERPARAMETER TIMESCALER;
    QX_CONTROL_SIGNAL INPUT_;
    QX_CONTROL_SIGNAL OUTPUT_;
    QX_YESNO CLIPPING;
    QX_FRACTION FAILED;
    QX_CONTROL_SIGNAL NOISESTDDEV;
    QX_CONTROL_SIGNAL GAIN;
    QX_CONTROL_SIGNAL OFFSET;
    QX_TIMEMIN TAU;
    QX_TIMEMIN INTERVAL;
    QX_TIMEMIN DEADTIME;
    QX_CONTROL_SIGNAL OPMIN;
    QX_CONTROL_SIGNAL OPMAX;
    QX_CONTROL_SIGNAL OPFAILED;
    QX_NOTYPE NOISE;
    QX_POS_LARGE INTERVALS;
    QX_POS_LARGE INTERVALSINT;
    QX_CONTROL_SIGNAL SIG1;
    QX_CONTROL_SIGNAL SIG2;
    QX_CONTROL_SIGNAL SIG3;
    QX_CONTROL_SIGNAL SIG4;
    QX_CONTROL_SIGNAL SIG5;
};
