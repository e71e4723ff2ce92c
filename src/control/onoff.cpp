// Registrations, assignments, equations and script of the on/off controller.
#include "control/onoff.h"

#include "procedures/classes.h"

using qx::I;
using qx::R;
using qx::T;
using qx::V;

namespace {

// The first entry names the script, the nullptr ends the table, and the lines between are its
// body. A failed read under "On Error Resume Next" leaves MeasVal at 50. The sign of the measured
// value picks the range: 80 gives 0 to 160, -20 gives -40 to 0. A value of 0 makes both ends 0,
// which the closing check reports in a message box.
constexpr const char* kOnOffScript[] = {
    "Initialize",
    "' Initialize controller parameters using steady state values\n",
    "' of measured and manipulated variables\n",
    "\n",
    "On Error Resume Next\n",
    "\n",
    "MeasVal = 50  ' Default value in case not connected and next statement fails\n",
    "MeasVal = PV.InputVariable.Value\n",
    "SPo.value = MeasVal\n",
    "SP.Value = MeasVal\n",
    "PV.Value = MeasVal\n",
    "If MeasVal>0.0 Then\n",
    "  PVmax.Value = 2.0*MeasVal\n",
    "  PVmin.Value = 0.0\n",
    "Else\n",
    "  PVmax.Value = 0.0\n",
    "  PVmin.Value = 2.0*MeasVal\n",
    "End If\n",
    "\n",
    "If OP.OutputVariables.Count > 0 Then  ' Only initialize if output is connected\n",
    "  ManipVal = OP.OutputVariables.item(1).value\n",
    "  OPMan.Value = ManipVal\n",
    "  OP.Value = ManipVal\n",
    "  ' Check if the OP is connected to a valve position\n",
    "  If (OP.OutputVariables.Item(1).Parent.TypeName = \"Valve\") And _\n",
    "     (Right(OP.OutputVariables.Item(1).Name,3) = \"Pos\") Then\n",
    "    ' Set the output range appropriate for a valve position\n",
    "    OPmax.Value = 100.0\n",
    "    OPmin.Value = 0.0\n",
    "  Else\n",
    "    ' Set the output range \n",
    "    If ManipVal>0.0 Then \n",
    "      OPmax.Value = 2.0*ManipVal\n",
    "      OPmin.Value = 0.0\n",
    "    Else\n",
    "      OPmax.Value = 0.0\n",
    "      OPmin.Value = 2.0*ManipVal\n",
    "    End If\n",
    "  End If\n",
    "End If\n",
    "\n",
    "If (Abs(PVmax.value - PVmin.value) < 1E-5) or (Abs(OPmax.value - OPmin.value) < 1E-5) Then\n",
    "  MsgBox \"The range for PV or OP is unusually small.  Please check the values on the Ranges tab.\"\n",
    "End If\n",
    nullptr,
};

// Tests the option's current value in plain C++, so the caller writes one of two equations when
// Equations runs. PVCLIPPING is compared inside an eq.If condition instead, because it is combined
// there with dynamic().
bool Yes(const QX_STRINGPARAMETER& option) { return SUValue::CompareCI("Yes", option.fv()) == 0; }

}  // namespace

// The length constant in the header has to follow each edit that changes the length of the script
// text, or the build stops here.
static_assert(QX_ONOFFCONTROL::kScriptLength == qx::ScriptLength(kOnOffScript));
const char* const* const QX_ONOFFCONTROL::kScript = kOnOffScript;
QX_SCRIPT_DEFINE(QX_ONOFFCONTROL)

void QX_ONOFFCONTROL::Register() {
    QX_REGISTER_GLOBAL(GLOBALTIMESCALER);
    qx::Register(this, ACTION, "ACTION", "Controller action");
    qx::Register(this, PVCLIPPING, "PVCLIPPING", "Clip PV between min and max");
    qx::Register(this, SPCLIPPING, "SPCLIPPING", "Clip SP between min and max");
    qx::Register(this, OPCLIPPING, "OPCLIPPING", "Clip output between min and max");
    qx::Register(this, PVTRACK, "PVTRACK", "SP tracks PV when in manual");
    qx::Register(this, TIMESCALER, "TIMESCALER", nullptr);
    qx::Register(this, PV, "PV", "Process variable");
    qx::Register(this, OP, "OP", "Controller output");
    qx::Register(this, SP, "SP", "Set point");
    qx::Register(this, AUTOMAN, "AUTOMAN", "0=Auto, 1=Manual");
    qx::Register(this, SPO, "SPO", "Steady state set point");
    qx::Register(this, DBLOW, "DBLOW", "Lower dead band");
    qx::Register(this, DBHI, "DBHI", "Upper dead band");
    qx::Register(this, OPMAN, "OPMAN", "Manual/initial output");
    qx::Register(this, OPSS, "OPSS", "Steady state manual output");
    qx::Register(this, OPMIN, "OPMIN", "Output range minimum");
    qx::Register(this, OPMAX, "OPMAX", "Output range maximum");
    qx::Register(this, PVMIN, "PVMIN", "PV range minimum");
    qx::Register(this, PVMAX, "PVMAX", "PV range maximum");
    qx::Register(this, PVFILTER, "PVFILTER", "PV filter time constant");
    qx::Register(this, SPFILTER, "SPFILTER", nullptr);
    qx::Register(this, OPS, "OPS", "Scaled output signal");
    qx::Register(this, PVS, "PVS", "Scaled input signal");
    qx::Register(this, PVSF, "PVSF", nullptr);
    qx::Register(this, SPS, "SPS", "Scaled current set point");
    qx::Register(this, DBHIS, "DBHIS", "Scaled Upper dead band");
    qx::Register(this, DBLOWS, "DBLOWS", "Scaled lower dead band");
    qx::Register(this, TOL, "TOL", nullptr);
    qx::Register(this, OPMANS, "OPMANS", nullptr);
    qx::Register(this, SOLMODE, "SOLMODE", nullptr);
}

// The global takes ordinal 1 and Assignments continues from 2, so both methods share one run of
// statement numbers.
void QX_ONOFFCONTROL::Globals(qx::Assigner& as) { QX_ASSIGN_GLOBAL(as, 1, GLOBALTIMESCALER); }

// SPEC codes: 4 for the inputs and settings, 2 for SP and OPMAN and 8 for PVSF (the
// variables whose derivatives the equations use), 1 for a connected process variable.
void QX_ONOFFCONTROL::Assignments(qx::Assigner& as) {
    as.Set(2, *PVCLIPPING, "Yes");
    as.Set(3, *SPCLIPPING, "Yes");
    as.Set(4, *OPCLIPPING, "Yes");
    as.Set(5, *PVTRACK, "Yes");
    // The equations read this local TIMESCALER and not the global, so a controller can hold a
    // value of its own.
    as.Set(6, *TIMESCALER, (*GLOBALTIMESCALER).v());
    as.Spec(7, *PV, 4);
    as.Set(8, (*PV).RECORD(), true);
    as.Set(9, (*OP).RECORD(), true);
    as.Spec(10, *SP, 2);
    as.Set(11, *SP, 50);
    as.Set(12, (*SP).RECORD(), true);
    as.Spec(13, *AUTOMAN, 4);
    as.Set(14, *AUTOMAN, 0);
    as.Spec(15, *SPO, 4);
    as.Set(16, *SPO, 50);
    as.Spec(17, *DBLOW, 4);
    as.Set(18, *DBLOW, 1);
    as.Spec(19, *DBHI, 4);
    as.Set(20, *DBHI, 1);
    as.Spec(21, *OPMAN, 2);
    as.Set(22, *OPMAN, 50);
    as.Spec(23, *OPSS, 4);
    as.Set(24, *OPSS, 50);
    as.Spec(25, *OPMIN, 4);
    as.Set(26, *OPMIN, 0);
    as.Spec(27, *OPMAX, 4);
    as.Set(28, *OPMAX, 100);
    as.Spec(29, *PVMIN, 4);
    as.Set(30, *PVMIN, 0);
    as.Spec(31, *PVMAX, 4);
    as.Set(32, *PVMAX, 100);
    as.Spec(33, *PVFILTER, 4);
    // The time constant is in minutes, so this is 2 seconds. The lower bound of 0.001 keeps the
    // derivative term in QX_Eqn10; at zero the filter would become a plain equality.
    as.Set(34, *PVFILTER, 0.03333333333333333);
    as.Set(35, (*PVFILTER).LOWER(), 0.001);
    as.Set(36, *SPFILTER, 0.016666666666666666);
    // The scaled signals start at 50 to agree with the defaults: SP and OPMAN at 50 on ranges of 0
    // to 100 give 100 * (50 - 0) / 100 = 50.
    as.Set(37, *OPS, 50);
    as.Set(38, (*OPS).RECORD(), true);
    as.Set(39, *PVS, 50);
    as.Set(40, (*PVS).RECORD(), true);
    as.Spec(41, *PVSF, 8);
    as.Set(42, *PVSF, 50);
    as.Set(43, (*PVSF).RECORD(), true);
    as.Set(44, *SPS, 50);
    as.Set(45, (*SPS).RECORD(), true);
    as.Set(46, *DBHIS, 50);
    as.Set(47, *DBLOWS, 50);
    as.Set(48, *TOL, 0.0001);
    as.Set(49, *OPMANS, 50);
    // A start value of 4 selects the dynamic form, since |4 - 1| = 3 exceeds TOL.
    as.Set(50, *SOLMODE, 4);
    // Stands after statement 7 because it gives the same variable another code once PV is
    // connected.
    if ((*PV).ISCONNECTED().v()) as.Spec(51, *PV, 1);
}

// The path runs from PV over PVS and the filtered PVSF to the comparison with SPS, which drives
// OPMAN in group 10; group 11 turns OPMAN into OP. The lambdas build expressions and do not
// compute numbers. Each branch of a group writes one equation, so switching modes leaves the
// number of equations unchanged; keep that balance when adding a branch.
template <class Pass>
void QX_ONOFFCONTROL::Equations(Pass& eq) {
    // The dynamic form: the solution mode farther than TOL from 1 (the steady-state form).
    auto dynamic = [&] { return Abs(V(*SOLMODE) - R(1.0)) > V(*TOL); };
    // AUTOMAN is a real variable, so the modes are ranges around 0 and 1. Exactly 0.5, or 1.5 and
    // above, is neither manual nor automatic: in the dynamic form the set point and OPMAN then
    // both hold.
    auto manual = [&] { return (V(*AUTOMAN) > R(0.5)) && (V(*AUTOMAN) < R(1.5)); };
    auto automatic = [&] { return V(*AUTOMAN) < R(0.5); };
    // Both spans are divisors below, so the ends of each range must differ.
    auto pvSpan = [&] { return V(*PVMAX) - V(*PVMIN); };
    auto opSpan = [&] { return V(*OPMAX) - V(*OPMIN); };
    // Percent of a range: 30 on a range of 20 to 120 gives 100 * (30 - 20) / 100 = 10.
    auto scaled = [&](QX_VarParam& x, QX_VarParam& low, qx::Ex span) { return (I(100) * (V(x) - V(low))) / span; };
    // With SPS at 50 and both scaled bands at 1, PVSF lies inside from just above 49 to just below
    // 51. The comparisons are strict, so the edges themselves already count as outside.
    auto insideBand = [&] { return ((V(*SPS) - V(*PVSF)) < V(*DBLOWS)) && ((V(*PVSF) - V(*SPS)) < V(*DBHIS)); };
    auto towardMinimum = [&] {
        // With SPS 50 and PVSF 45 the difference is 5: "Direct" goes to OPMIN and "Reverse" to
        // OPMAX. A difference of exactly 0, which gets here only with a zero band, goes to OPMAX
        // under both actions.
        return (((V(*SPS) - V(*PVSF)) > I(0)) && (T("Direct") == V(*ACTION))) ||
               (((V(*SPS) - V(*PVSF)) < I(0)) && (T("Reverse") == V(*ACTION)));
    };
    // OPMAN relaxes almost at once to a target at either end of the output range.
    auto relax = [&](QX_VarParam& target) {
        // The time constant is 0.036 / TIMESCALER / span; with 3600 and a span of 100 that is 1e-7
        // model time units. The span has to be positive, because a negative one turns the sign and
        // drives OPMAN away from the target.
        return std::pair{((R(0.036000000000000004) * qx::Der(*OPMAN)) / V(*TIMESCALER)) / opSpan(),
                         V(target) - V(*OPMAN)};
    };
    // Limits OPSS to the output range whatever OPCLIPPING says: 120 on 0 to 100 gives 100.
    auto steadyOutput = [&] { return qx::Min(qx::Max(V(*OPMIN), V(*OPSS)), V(*OPMAX)); };

    // Group 1 supplies SOLMODE, on which dynamic() and with it the form of groups 2, 9 and 10
    // depend.
    qx::Call<QXProc_PSOLMODE>(eq, 1, 0x6E47798, "QX_Eqn1", 0, [&](auto& w) { w.Argument(*SOLMODE); });

    // Clipping needs the dynamic form as well as the option. A PV of 150 on 0 to 100 gives a PVS
    // of 100 in dynamics but 150 at steady state.
    eq.If(
        2, 2, (T("Yes") == V(*PVCLIPPING)) && dynamic(),
        [&] { eq.Equation(2, "QX_Eqn2", V(*PVS), qx::Max(I(0), qx::Min(I(100), scaled(*PV, *PVMIN, pvSpan())))); },
        [&] { eq.Equation(2, "QX_Eqn3", V(*PVS), scaled(*PV, *PVMIN, pvSpan())); });
    // Unlike PV, the set point is clipped in both solution modes.
    if (Yes(*SPCLIPPING))
        eq.Equation(3, "QX_Eqn4", V(*SPS), qx::Max(I(0), qx::Min(I(100), scaled(*SP, *PVMIN, pvSpan()))));
    else
        eq.Equation(3, "QX_Eqn5", V(*SPS), scaled(*SP, *PVMIN, pvSpan()));
    // The dead bands are widths and not positions, so PVMIN is not subtracted: a band of 1 on a
    // span of 50 becomes 2 percent.
    eq.Equation(4, "QX_Eqn6", V(*DBHIS), (I(100) * V(*DBHI)) / pvSpan());
    eq.Equation(5, "QX_Eqn7", V(*DBLOWS), (I(100) * V(*DBLOW)) / pvSpan());
    eq.Equation(6, "QX_Eqn8", V(*OPS), scaled(*OP, *OPMIN, opSpan()));
    eq.Equation(7, "QX_Eqn9", V(*OPMANS), scaled(*OPMAN, *OPMIN, opSpan()));
    // The factor 60 turns minutes into seconds and TIMESCALER turns these into model time units.
    // The filter acts after any clipping, so PVSF approaches the clipped signal.
    eq.Equation(8, "QX_Eqn10", (R(60.0) * (V(*PVFILTER) * qx::Der(*PVSF))) / V(*TIMESCALER), V(*PVS) - V(*PVSF));

    // The set point.
    eq.If(
        9, 4, dynamic(),
        [&] {
            eq.If(
                9, 5, manual(),
                [&] {
                    // Tracking is a lag of SPFILTER minutes and not an equality, so SP stays a
                    // state without jumps. The divisor Max(1, PVMAX) stands on both sides and
                    // scales the equation without changing its solution; the 1 keeps it from being
                    // zero or negative.
                    if (Yes(*PVTRACK))
                        eq.Equation(9, "QX_Eqn11",
                                    ((I(3600) * qx::Der(*SP)) / V(*TIMESCALER)) / qx::Max(I(1), V(*PVMAX)),
                                    ((I(60) / V(*SPFILTER)) / qx::Max(I(1), V(*PVMAX))) * (V(*PV) - V(*SP)));
                    else
                        eq.Equation(9, "QX_Eqn12", qx::Der(*SP), I(0));
                },
                [&] { eq.Equation(9, "QX_Eqn13", qx::Der(*SP), I(0)); });
        },
        [&] {
            eq.If(
                9, 7, manual(),
                [&] {
                    // At steady state SP is fixed by an equality rather than by its derivative.
                    if (Yes(*PVTRACK))
                        eq.Equation(9, "QX_Eqn14", V(*SP), V(*PV));
                    else
                        eq.Equation(9, "QX_Eqn15", V(*SP), V(*SPO));
                },
                [&] { eq.Equation(9, "QX_Eqn16", V(*SP), V(*SPO)); });
        });

    // The output law: the dynamic part under one of two label sets, chosen by whether OP is
    // connected as an output, and the steady-state part.
    const bool connected = (*OP).ISCONNECTEDASOUTPUT().v();
    // The offsets select the label set: connected uses QX_If10 to 13 and, for the steady part, 14;
    // unconnected uses QX_If15 to 18.
    const int32_t label = connected ? 0 : 5;   // QX_If10.. or QX_If15..
    const int32_t number = connected ? 0 : 6;  // QX_Eqn17.. or QX_Eqn23..
    // The index is the label number minus 17, so number 6 plus 3 gives QX_Eqn26. The labels 21, 22
    // and 27 are written out below, yet their entries must stay to keep the later positions right.
    auto name = [](int32_t n) {
        static const char* const kNames[] = {"QX_Eqn17", "QX_Eqn18", "QX_Eqn19", "QX_Eqn20", "QX_Eqn21", "QX_Eqn22",
                                             "QX_Eqn23", "QX_Eqn24", "QX_Eqn25", "QX_Eqn26", "QX_Eqn27"};
        return kNames[n];
    };
    eq.If(
        10, 10 + label, dynamic(),
        [&] {
            eq.If(
                10, 11 + label, automatic(),
                [&] {
                    // Inside the band OPMAN holds its last value, so the output stays at the end
                    // it was last driven to until PVSF leaves the band on the other side.
                    eq.If(
                        10, 12 + label, insideBand(), [&] { eq.Equation(10, name(number), qx::Der(*OPMAN), I(0)); },
                        [&] {
                            eq.If(
                                10, 13 + label, towardMinimum(),
                                [&] {
                                    auto [lhs, rhs] = relax(*OPMIN);
                                    eq.Equation(10, name(number + 1), lhs, rhs);
                                },
                                [&] {
                                    auto [lhs, rhs] = relax(*OPMAX);
                                    eq.Equation(10, name(number + 2), lhs, rhs);
                                });
                        });
                },
                [&] { eq.Equation(10, name(number + 3), qx::Der(*OPMAN), I(0)); });
        },
        [&] {
            // Where this part fixes OP, the equality in group 11 leaves OPMAN to follow it. A
            // connected controller in automatic holds OPMAN instead and leaves OP to group 11.
            if (connected)
                eq.If(
                    10, 14, automatic(), [&] { eq.Equation(10, "QX_Eqn21", qx::Der(*OPMAN), I(0)); },
                    [&] { eq.Equation(10, "QX_Eqn22", V(*OP), steadyOutput()); });
            else
                eq.Equation(10, "QX_Eqn27", V(*OP), steadyOutput());
        });

    // OPMAN itself is not limited: at 120 on a range of 0 to 100, OP is 100 with clipping and 120
    // without.
    if (Yes(*OPCLIPPING))
        eq.Equation(11, "QX_Eqn28", V(*OP), qx::Max(V(*OPMIN), qx::Min(V(*OPMAX), V(*OPMAN))));
    else
        eq.Equation(11, "QX_Eqn29", V(*OP), V(*OPMAN));
}

// The template body lives in this source file, so each pass type that calls it needs an
// instantiation here.
template void QX_ONOFFCONTROL::Equations(qx::StructurePass&);
template void QX_ONOFFCONTROL::Equations(qx::EmitPass&);
