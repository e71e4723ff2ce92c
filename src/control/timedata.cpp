// Registrations, assignments, equations and evaluation helpers of the time-data model.
#include "control/timedata.h"

#include <cmath>

#include "frame/helpers.h"

using qx::I;
using qx::It;
using qx::R;
using qx::V;

namespace {
bool Is(const QX_STRINGPARAMETER& option, const char* text) { return SUValue::CompareCI(text, option.v()) == 0; }

// An index computed from two integer parameters, kept in the 32-bit range.
int32_t Clamp(int64_t value) {
    // With both factors at their upper bound, 32767 * 32767 = 1073676289 still fits; 70000 * 32767
    // = 2293690000 does not and becomes 2147483647.
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}
}  // namespace

void QX_TIMEDATA::Register() {
    QX_REGISTER_GLOBAL(GLOBALTIMESCALER);
    qx::Register(this, SAMPLE_TIME, "SAMPLE_TIME", "Seconds between data points");
    qx::Register(this, NPTS, "NPTS", "Number of data points");
    qx::Register(this, MODE, "MODE", "Step or ramp between points");
    qx::Register(this, TIMESET, "TIMESET", nullptr);
    qx::Register(this, TIMESET2, "TIMESET2", nullptr);
    qx::Register(this, ACTIVE, "ACTIVE", "Output active");
    qx::Register(this, CYCLE, "CYCLE", "Cycle over data");
    qx::Register(this, TIMESCALER, "TIMESCALER", nullptr);
    qx::Register(this, X, "X", "Data point");
    qx::Register(this, OUTPUT_, "OUTPUT_", "Output signal");
    qx::Register(this, TIMESEC, "TIMESEC", nullptr);
    qx::Register(this, ENDTIME, "ENDTIME", nullptr);
    qx::Register(this, FRACTIME, "FRACTIME", nullptr);
    qx::Register(this, TIME1, "TIME1", nullptr);
    qx::Register(this, TIME2, "TIME2", nullptr);
}

void QX_TIMEDATA::Globals(qx::Assigner& as) { QX_ASSIGN_GLOBAL(as, 1, GLOBALTIMESCALER); }

// Order matters: the time sets and ENDTIME are computed from the NPTS and SAMPLE_TIME values set
// above them.
void QX_TIMEDATA::Assignments(qx::Assigner& as) {
    as.Set(2, *SAMPLE_TIME, 36);
    // SAMPLE_TIME is a divisor in the equations, so its range has to exclude zero.
    as.Set(3, (*SAMPLE_TIME).LOWER(), 1);
    as.Set(4, (*SAMPLE_TIME).UPPER(), 32767);
    as.Set(5, *NPTS, 1);
    as.Set(6, (*NPTS).LOWER(), 1);
    as.Set(7, (*NPTS).UPPER(), 32767);
    as.Set(8, (*MODE).VALID(), QX_SetValue(QX_StrSetValue("Ramp\"Step\"")));
    as.Set(9, *MODE, "Ramp");
    as.Set(10, *TIMESET, QX_SetValue(UnionFn107659336()));
    as.Set(11, *TIMESET2, QX_SetValue(UnionFn107659736()));
    as.Set(12, *ACTIVE, "On");
    as.Set(13, *CYCLE, "No");
    // The frame runs Globals before this body, so the global scaler already has its default here.
    as.Set(14, *TIMESCALER, (*GLOBALTIMESCALER).v());
    if (HasPoint(0)) as.Set(15, *OUTPUT_, (*X)(0).v());
    // One step beyond the last point, so that point also lasts a full step before the cycle
    // restarts: 5 points 36 apart end at 180, not 144.
    if (!Is(*CYCLE, "No")) as.Set(16, *ENDTIME, Clamp(qx::Product((*NPTS).v(), (*SAMPLE_TIME).v())));
}

// Points count from time 0, so 5 points 36 apart put the last one at 144.
int32_t QX_TIMEDATA::LastTime() { return Clamp(qx::Product((*NPTS).fv() - 1, (*SAMPLE_TIME).fv())); }

int32_t QX_TIMEDATA::NextTime(int32_t time) { return Clamp(int64_t{time} + (*SAMPLE_TIME).fv()); }

bool QX_TIMEDATA::HasPoint(int32_t time) { return (*X).FindElement({zkt::Index::Int(time)}) != nullptr; }

// Whether every time of TIMESET2 has its data point and, for ramps, the point a step later too.
bool QX_TIMEDATA::HasIntervalPoints(bool ramp) {
    // An empty TIMESET2, as with a single point, passes the check; callers test the last point
    // separately.
    for (QX_IntegerSetIter k((*TIMESET2).v()); k.Next();)
        if (!HasPoint(k.v()) || (ramp && !HasPoint(NextTime(k.v())))) return false;
    return true;
}

// The output follows the data points as steps or ramps; the interval is looked up through
// comparisons that the host evaluates. The times come from NPTS and SAMPLE_TIME unless the user
// gives TIMESET or TIMESET2: an output statement that reads a time without a data point is skipped.
template <class Pass>
void QX_TIMEDATA::Equations(Pass& eq) {
    // The pass type decides whether the statements are counted or emitted, so the branches below
    // must choose alike in both passes.
    auto seconds = [&] { return qx::Time() * V(*TIMESCALER); };
    if (Is(*CYCLE, "No")) {
        eq.Equation(1, "QX_Eqn1", V(*TIMESEC), seconds());
    } else {
        // Keeps the fraction of the current cycle: at 200 scaled seconds with ENDTIME 180 it is
        // 0.111, which puts TIMESEC back at 20.
        eq.Equation(1, "QX_Eqn2", V(*FRACTIME), seconds() / V(*ENDTIME) - qx::IntPart(seconds() / V(*ENDTIME)));
        eq.Equation(1, "QX_Eqn3", V(*TIMESEC), V(*FRACTIME) * V(*ENDTIME));
    }
    // Start of the current interval: TIMESEC 100 with step 36 gives TIME1 72, leaving TIME2 28.
    eq.Equation(2, "QX_Eqn4", V(*TIME1), V(*SAMPLE_TIME) * qx::IntPart(V(*TIMESEC) / V(*SAMPLE_TIME)));
    eq.Equation(3, "QX_Eqn5", V(*TIME2), V(*TIMESEC) - V(*TIME1));
    // The last point holds from its time on.
    auto last = [&] { return (V(*TIMESEC) >= ((V(*NPTS) - I(1)) * V(*SAMPLE_TIME))) * V((*X)(LastTime())); };
    // The comparison acts as a factor of 1 or 0. A tolerance of a tenth of a step absorbs rounding
    // in TIME1 yet matches only one of the evenly spaced times.
    auto inInterval = [&](QX_IntegerSetIter& k) { return Abs(It(k) - V(*TIME1)) < (R(0.1) * V(*SAMPLE_TIME)); };
    const bool active = Is(*ACTIVE, "On"), steps = Is(*MODE, "Step");
    if (active && steps) {
        auto step = [&](QX_IntegerSetIter& k) { return inInterval(k) * V((*X)(k.v())); };
        // TIMESET2 leaves out the last point, so the sum drops to zero where last() takes over and
        // the two never add up together.
        if (HasPoint(LastTime()) && HasIntervalPoints(false))
            eq.Equation(4, "QX_Eqn6", V(*OUTPUT_), qx::Sum((*TIMESET2).v(), step) + last());
    } else if (active) {
        auto ramp = [&](QX_IntegerSetIter& k) {
            // Linear interpolation: 28 into a step of 36 weighs the interval's start by 0.222 and
            // the next point by 0.778.
            return inInterval(k) * (((I(1) - (V(*TIME2) / V(*SAMPLE_TIME))) * V((*X)(k.v()))) +
                                    ((V(*TIME2) / V(*SAMPLE_TIME)) * V((*X)(NextTime(k.v())))));
        };
        if (HasPoint(LastTime()) && HasIntervalPoints(true))
            eq.Equation(4, "QX_Eqn7", V(*OUTPUT_), qx::Sum((*TIMESET2).v(), ramp) + last());
    } else if (HasPoint(0)) {
        // An inactive output stays at the first data point.
        eq.Equation(4, "QX_Eqn8", V(*OUTPUT_), V((*X)(0)));
    }
}

template void QX_TIMEDATA::Equations(qx::StructurePass&);
template void QX_TIMEDATA::Equations(qx::EmitPass&);

// Each call empties the static set and refills it: the first time as the set, the others added.
SUValue& QX_TIMEDATA::Times(SUValue& result, int64_t last) {
    result.Clear();
    QX_IntegerSetIter k(last < 0 ? QX_IntSetValue(0, -1) : QX_IntSetValue(0, Clamp(last)));
    bool first = true;
    while (k.Next()) {
        // Each time is a range with equal ends, for example 3 * 36 gives 108 to 108.
        QX_IntSetValue one(Clamp(qx::Product(k.v(), (*SAMPLE_TIME).v())),
                           Clamp(qx::Product(k.v(), (*SAMPLE_TIME).v())));
        if (first)
            result = one;
        else
            result += one;
        first = false;
    }
    return result;
}

// The returned set is one static shared by all instances, so the next call overwrites it; use the
// result before calling again.
SUValue& QX_TIMEDATA::UnionFn107659336() {
    static QX_SetValue result(8);
    // Widening before the subtraction keeps the lowest 32-bit value from overflowing.
    return Times(result, int64_t{(*NPTS).v()} - 1);
}

SUValue& QX_TIMEDATA::UnionFn107659736() {
    static QX_SetValue result(8);
    return Times(result, int64_t{(*NPTS).v()} - 2);
}

// Numeric counterpart of the step sum in QX_Eqn6, without the last-point term. Missing points add
// nothing here, whereas there one missing point drops the whole statement.
double QX_TIMEDATA::Sigma115196448() {
    double sum = 0.0;
    QX_IntegerSetIter k((*TIMESET2).v());
    while (k.Next())
        if (std::fabs(k.v() - (*TIME1).v()) < 0.1 * (*SAMPLE_TIME).v() && HasPoint(k.v())) sum += (*X)(k.v()).v();
    return sum;
}

double QX_TIMEDATA::Sigma115197688() {
    double sum = 0.0;
    const double s = (*SAMPLE_TIME).v();
    QX_IntegerSetIter k((*TIMESET2).v());
    while (k.Next()) {
        // A zero step makes the tolerance zero, so nothing matches and the division below is not
        // reached.
        if (!(std::fabs(k.v() - (*TIME1).v()) < 0.1 * s) || !HasPoint(k.v()) || !HasPoint(NextTime(k.v()))) continue;
        const double t = (*TIME2).v() / s;
        sum += (1 - t) * (*X)(k.v()).v() + t * (*X)(NextTime(k.v())).v();
    }
    return sum;
}
