// Registrations, assignments, equations and script of the sensor.
#include "control/sensor.h"

#include "procedures/classes.h"

using qx::I;
using qx::R;
using qx::V;

namespace {

// Repeats the static part of the equations: gain, offset and clipping, without noise, lag or dead
// time. A failed read leaves In1 at 50; with a gain of 2 and an offset of 5 that gives 105, which
// clipping cuts to an OPMax of 100.
constexpr const char* kSensorScript[] = {
    "Initialize",
    "' Initialize controller parameters using steady state values\n",
    "' of measured and manipulated variables\n",
    "\n",
    "On Error Resume Next\n",
    "In1 = 50  ' Default value in case not connected and next statement fails\n",
    "In1 = Input_.InputVariable.Value\n",
    "Input_.Value = In1\n",
    "\n",
    "OP = Gain.value*In1 + Offset.value\n",
    "\n",
    "Output_.value = OP\n",
    "If (Clipping = \"Yes\") Then\n",
    "  If (OP<OPMin.value) Then\n",
    "    Output_.value = OPMin.value\n",
    "  Elseif (OP>OPMax.value) Then\n",
    "      Output_.value = OPMax.value\n",
    "  End if\n",
    "End if\n",
    nullptr,
};

}  // namespace

// Ties the header's length constant to the text, so both have to change together.
static_assert(QX_SENSOR::kScriptLength == qx::ScriptLength(kSensorScript));
const char* const* const QX_SENSOR::kScript = kSensorScript;
QX_SCRIPT_DEFINE(QX_SENSOR)

void QX_SENSOR::Register() {
    QX_REGISTER_GLOBAL(GLOBALTIMESCALER);
    qx::Register(this, TIMESCALER, "TIMESCALER", nullptr);
    qx::Register(this, INPUT_, "INPUT_", "Input signal");
    qx::Register(this, OUTPUT_, "OUTPUT_", "Output signal");
    qx::Register(this, CLIPPING, "CLIPPING", "Clip output between Min and Max");
    qx::Register(this, FAILED, "FAILED", "0=Operational, 1=Failed");
    qx::Register(this, NOISESTDDEV, "NOISESTDDEV", "Standard deviation of input noise");
    qx::Register(this, GAIN, "GAIN", "Sensor gain");
    qx::Register(this, OFFSET, "OFFSET", "Sensor offset");
    qx::Register(this, TAU, "TAU", "Sensor lag time constant");
    qx::Register(this, INTERVAL, "INTERVAL", "Sample interval");
    qx::Register(this, DEADTIME, "DEADTIME", "Dead time");
    qx::Register(this, OPMIN, "OPMIN", "Minimum output");
    qx::Register(this, OPMAX, "OPMAX", "Maximum output");
    qx::Register(this, OPFAILED, "OPFAILED", "Output when sensor fails");
    qx::Register(this, NOISE, "NOISE", nullptr);
    qx::Register(this, INTERVALS, "INTERVALS", nullptr);
    qx::Register(this, INTERVALSINT, "INTERVALSINT", nullptr);
    qx::Register(this, SIG1, "SIG1", nullptr);
    qx::Register(this, SIG2, "SIG2", nullptr);
    qx::Register(this, SIG3, "SIG3", nullptr);
    qx::Register(this, SIG4, "SIG4", nullptr);
    qx::Register(this, SIG5, "SIG5", nullptr);
}

void QX_SENSOR::Globals(qx::Assigner& as) { QX_ASSIGN_GLOBAL(as, 1, GLOBALTIMESCALER); }

// Every stage passes the signal through unchanged until the user sets it; the lag's state SIG3
// gets SPEC code 8.
void QX_SENSOR::Assignments(qx::Assigner& as) {
    // A copy of the global value; the equations use this local one.
    as.Set(2, *TIMESCALER, (*GLOBALTIMESCALER).v());
    as.Spec(3, *INPUT_, 4);
    as.Set(4, *OUTPUT_, 0);
    as.Set(5, *CLIPPING, "No");
    as.Spec(6, *FAILED, 4);
    as.Set(7, *FAILED, 0);
    // With this bound FAILED runs up to 1, and group 8 switches at 0.5.
    as.Set(8, (*FAILED).UPPER(), 1);
    as.Spec(9, *NOISESTDDEV, 4);
    as.Set(10, *NOISESTDDEV, 0);
    as.Spec(11, *GAIN, 4);
    as.Set(12, *GAIN, 1);
    as.Spec(13, *OFFSET, 4);
    as.Set(14, *OFFSET, 0);
    as.Spec(15, *TAU, 4);
    as.Set(16, *TAU, 0);
    as.Spec(17, *INTERVAL, 4);
    as.Set(18, *INTERVAL, 0);
    as.Spec(19, *DEADTIME, 4);
    as.Set(20, *DEADTIME, 0);
    as.Spec(21, *OPMIN, 4);
    as.Set(22, *OPMIN, 0);
    as.Spec(23, *OPMAX, 4);
    as.Set(24, *OPMAX, 100);
    as.Spec(25, *OPFAILED, 4);
    as.Set(26, *OPFAILED, 0);
    as.Spec(27, *SIG3, 8);
}

template <class Pass>
void QX_SENSOR::Equations(Pass& eq) {
    // Minutes per model time unit.
    auto minutes = [&] { return R(0.016666666666666666) * V(*TIMESCALER); };
    // Group 1 ties NOISE to the model time. Group 2 multiplies it by NOISESTDDEV, so the default
    // of 0 removes it from the signal.
    qx::Call<QXProc_PGAUSS>(eq, 1, 0x6E4BE18, "QX_Eqn1", 0, [&](auto& w) {
        w.Argument(QX_Variable::Time());
        w.Argument(*NOISE);
    });
    eq.Equation(2, "QX_Eqn2", V(*SIG1), V(*INPUT_) + V(*NOISESTDDEV) * V(*NOISE));
    eq.Equation(3, "QX_Eqn3", V(*SIG2), V(*GAIN) * V(*SIG1) + V(*OFFSET));
    // A TAU of 0 drops the derivative and leaves SIG3 equal to SIG2. With TIMESCALER 3600,
    // minutes() is 60 and a TAU of 30 becomes 0.5 time units.
    eq.Equation(4, "QX_Eqn4", V(*SIG2), (V(*TAU) / minutes()) * qx::Der(*SIG3) + V(*SIG3));
    // Sampling: SIG4 holds what SIG3 was one dead time before the last sampling instant.
    eq.If(
        5, 1, V(*INTERVAL) > R(1e-05),
        [&] {
            // Counts the intervals since time zero: with TIMESCALER 3600, a time of 0.26 is 15.6
            // minutes, and an INTERVAL of 5 gives 3.12.
            eq.Equation(5, "QX_Eqn5", V(*INTERVALS),
                        (R(0.016666666666666666) * (V(*TIMESCALER) * qx::Time())) / V(*INTERVAL));
            // The second term is the time since the last sample. Continuing the example,
            // INTERVALSINT is 3, the sample was taken at 15 / 60 = 0.25, and 0.01 is added to the
            // dead time. Abs keeps this term from going negative when the integer lies slightly
            // ahead of the time.
            eq.Equation(5, "QX_Eqn6", V(*SIG4),
                        qx::Delay(V(*SIG3), V(*DEADTIME) / minutes() +
                                                Abs(qx::Time() - (V(*INTERVALSINT) * V(*INTERVAL)) / minutes())));
        },
        [&] {
            // Avoids dividing by an interval near zero, and still gives group 6 a defined input.
            eq.Equation(5, "QX_Eqn7", V(*INTERVALS), I(0));
            eq.Equation(5, "QX_Eqn8", V(*SIG4), qx::Delay(V(*SIG3), V(*DEADTIME) / minutes()));
        });
    // Group 6 closes the loop with group 5: it takes INTERVALS and supplies the INTERVALSINT used
    // in the delay.
    qx::Call<QXProc_PINT>(eq, 6, 0x6E4C098, "QX_Eqn9", 0, [&](auto& w) {
        w.Argument(*INTERVALS);
        w.Argument(*INTERVALSINT);
    });
    // The option is read when Equations runs. Max is outermost, so OPMIN wins if the limits are
    // crossed.
    if (SUValue::CompareCI("Yes", (*CLIPPING).fv()) == 0)
        eq.Equation(7, "QX_Eqn10", V(*SIG5), qx::Max(V(*OPMIN), qx::Min(V(*SIG4), V(*OPMAX))));
    else
        eq.Equation(7, "QX_Eqn11", V(*SIG5), V(*SIG4));
    // A failed sensor bypasses the whole chain, so OPFAILED reaches the output without clipping.
    // The earlier groups stay active.
    eq.If(
        8, 3, V(*FAILED) < R(0.5), [&] { eq.Equation(8, "QX_Eqn12", V(*OUTPUT_), V(*SIG5)); },
        [&] { eq.Equation(8, "QX_Eqn13", V(*OUTPUT_), V(*OPFAILED)); });
}

// Both passes use the body above and need their instantiations in this source file.
template void QX_SENSOR::Equations(qx::StructurePass&);
template void QX_SENSOR::Equations(qx::EmitPass&);
