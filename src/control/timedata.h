// The time-data signal generator: a table of data points played back over simulation time.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"

class QX_TIMEDATA : public qx::Container<QX_TIMEDATA, QX_GENERICMODEL> {
    QX_CONTAINER(QX_TIMEDATA, "Model TIMEDATA\tV8.0")

    void Register();
    void Dims() { (*X).SetDim(*TIMESET); }
    void Globals(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // The times of the data points {k * SAMPLE_TIME : k = 0 .. NPTS - 1}, and of all but the last.
    SUValue& UnionFn107659336();
    SUValue& UnionFn107659736();
    // The sum terms of the step and ramp profiles, from current values.
    double Sigma115196448();
    double Sigma115197688();

    QX_Global<QX_TIMESCALERPARAMETER> GLOBALTIMESCALER;
    QX_INTEGERPARAMETER SAMPLE_TIME;
    QX_INTEGERPARAMETER NPTS;
    QX_COMPONENTS MODE;
    QX_INTEGERSET TIMESET;
    QX_INTEGERSET TIMESET2;
    QX_ONOFF ACTIVE;
    QX_YESNO CYCLE;
    QX_TIMESCALERPARAMETER TIMESCALER;
    QX_ARRAY_I<QX_REALPARAMETER, QX_REALPARAMETER> X;
    QX_REALVARIABLE OUTPUT_;
    QX_TIMESEC TIMESEC;
    QX_REALPARAMETER ENDTIME;
    QX_FRACTION FRACTIME;
    QX_TIMESEC TIME1;
    QX_TIMESEC TIME2;

private:
    // The data point times over 0 .. last, into the helper's static set.
    SUValue& Times(SUValue& result, int64_t last);
    int32_t LastTime();
    // The time a step after time.
    int32_t NextTime(int32_t time);
    // Whether X holds a data point at that time: looked up without making one.
    bool HasPoint(int32_t time);
    bool HasIntervalPoints(bool ramp);
};
