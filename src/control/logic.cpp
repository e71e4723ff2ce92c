// The logic comparison, the signal selector and the logic gate: registrations, assignments,
// equations, evaluation helpers and scripts.
#include "control/logic.h"

#include <cfloat>
#include <cmath>

#include "frame/helpers.h"

using qx::I;
using qx::It;
using qx::R;
using qx::V;

namespace {

// The same option text test as the assignments and the equations make: case is ignored.
bool Is(const QX_STRINGPARAMETER& option, const char* text) { return SUValue::CompareCI(text, option.v()) == 0; }

}  // namespace

// ---- logic comparison ----

constexpr const char* kLogicCompareScript[] = {
    "Initialize",
    "' Initialize controller parameters using steady state values\n",
    "' of measured and manipulated variables\n",
    "\n",
    "On Error Resume Next\n",
    "In1 = 50  ' Default value in case not connected and next statement fails\n",
    "In1 = Input1.InputVariable.Value\n",
    "In2 = 50  ' Default value in case not connected and next statement fails\n",
    "In2 = Input2.InputVariable.Value\n",
    "Input1.Value = In1\n",
    "Input2.Value = In2\n",
    "\n",
    "If Output_.OutputVariables.Count > 0 Then  ' Only initialize if output is connected\n",
    "  Output_.value = 0\n",
    nullptr,
};
// Ties the length constant in the class to the table above, so a script line added or removed
// without changing kScriptLength stops the build.
static_assert(QX_LOGICCOMPARE::kScriptLength == qx::ScriptLength(kLogicCompareScript));
const char* const* const QX_LOGICCOMPARE::kScript = kLogicCompareScript;
QX_SCRIPT_DEFINE(QX_LOGICCOMPARE)

void QX_LOGICCOMPARE::Register() {
    qx::Register(this, LOGICCOMP, "LOGICCOMP", "Logic comparison type");
    qx::Register(this, INPUT1, "INPUT1", "Input signal 1");
    qx::Register(this, INPUT2, "INPUT2", "Input signal 2");
    qx::Register(this, OUTPUT_, "OUTPUT_", "Logic output");
}

void QX_LOGICCOMPARE::Assignments(qx::Assigner& as) {
    as.Spec(1, *INPUT1, 4);
    as.Set(2, (*INPUT1).RECORD(), true);
    as.Spec(3, *INPUT2, 4);
    as.Set(4, (*INPUT2).RECORD(), true);
    as.Set(5, (*OUTPUT_).RECORD(), true);
}

// One run-time conditional for the chosen relation: OUTPUT_ = 1 where it holds, else 0.
template <class Pass>
void QX_LOGICCOMPARE::Equations(Pass& eq) {
    // One relation: the option text that selects it, the names of the equations for the true and
    // the false case, the label passed to the conditional and the comparison operator.
    struct Branch {
        const char* option;
        const char* then;
        const char* otherwise;
        int32_t label;
        EOp op;
    };
    // The equation names are distinct across the rows, and each label equals the number of the
    // row's second equation. For GE the conditional gets label 6, QX_Eqn5 sets 1 and QX_Eqn6 sets
    // 0.
    static constexpr Branch kBranches[] = {
        {"GT", "QX_Eqn1", "QX_Eqn2", 2, EOP_GT},   {"LT", "QX_Eqn3", "QX_Eqn4", 4, EOP_LT},
        {"GE", "QX_Eqn5", "QX_Eqn6", 6, EOP_GE},   {"LE", "QX_Eqn7", "QX_Eqn8", 8, EOP_LE},
        {"EQ", "QX_Eqn9", "QX_Eqn10", 10, EOP_EQ}, {"NEQ", "QX_Eqn11", "QX_Eqn12", 12, EOP_NE},
    };
    // The relation is picked while the pass runs, not by the model's equations, so only the
    // matching row reaches the pass. A text that matches no row adds no equation, and OUTPUT_ gets
    // none from here.
    for (const Branch& b : kBranches) {
        if (!Is(*LOGICCOMP, b.option)) continue;
        // Both branches define OUTPUT_ under the same equation number, so the block contributes
        // one equation whichever way the comparison goes. With both inputs at 50, GT gives 0 and
        // GE gives 1.
        eq.If(
            1, b.label, qx::Op(b.op, V(*INPUT1), V(*INPUT2)), [&] { eq.Equation(1, b.then, V(*OUTPUT_), R(1.0)); },
            [&] { eq.Equation(1, b.otherwise, V(*OUTPUT_), I(0)); });
        break;
    }
}

// The template's body is in this file, so other files can link only to the passes instantiated
// here; a new kind of pass needs its own line.
template void QX_LOGICCOMPARE::Equations(qx::StructurePass&);
template void QX_LOGICCOMPARE::Equations(qx::EmitPass&);

// ---- signal selector ----

constexpr const char* kSignalSelectorScript[] = {
    "Initialize",
    "' Initialize controller parameters using steady state values\n",
    "' of measured and manipulated variables\n",
    "\n",
    "On Error Resume Next\n",
    "for i = 1 to NSignal.value\n",
    "  In_ = 50\n",
    "  In_ = Input_(i).InputVariable.Value\n",
    "  Input_(i).value = In_\n",
    "  If (i-Selsig.value<0.4) Then\n",
    "    Out = In_\n",
    "  else\n",
    "    Out = 0\n",
    "  end if\n",
    "next\n",
    "Output_.value = Out\n",
    nullptr,
};
static_assert(QX_SIGNALSELECTOR::kScriptLength == qx::ScriptLength(kSignalSelectorScript));
const char* const* const QX_SIGNALSELECTOR::kScript = kSignalSelectorScript;
QX_SCRIPT_DEFINE(QX_SIGNALSELECTOR)

void QX_SIGNALSELECTOR::Register() {
    qx::Register(this, NSIGNAL, "NSIGNAL", "Number of input signals");
    qx::Register(this, SELSIG, "SELSIG", "Signal selected");
    qx::Register(this, QX_INPUT__SET1, "QX_INPUT__SET1", nullptr);
    qx::Register(this, INPUT_, "INPUT_", "Input signals");
    qx::Register(this, OUTPUT_, "OUTPUT_", "Output signal");
    qx::Register(this, QX_SIG_SET1, "QX_SIG_SET1", nullptr);
    qx::Register(this, SIG, "SIG", nullptr);
}

// Inputs and SIG are indexed by two separate sets. IndexSets fills both from NSIGNAL, and they
// have to stay equal because Equations uses one index for both arrays.
void QX_SIGNALSELECTOR::Dims() {
    (*INPUT_).SetDim(*QX_INPUT__SET1);
    (*SIG).SetDim(*QX_SIG_SET1);
}

void QX_SIGNALSELECTOR::IndexSets(qx::Assigner& as) {
    as.IndexSet(1, *this, *QX_INPUT__SET1, qx::RangeTo((*NSIGNAL).v()));
    as.IndexSet(2, *this, *QX_SIG_SET1, qx::RangeTo((*NSIGNAL).v()));
}

// The statement numbers carry on from IndexSets, which uses 1 and 2.
void QX_SIGNALSELECTOR::Assignments(qx::Assigner& as) {
    as.Set(3, *NSIGNAL, 2);
    as.Spec(4, *SELSIG, 4);
    as.Set(5, *SELSIG, 1.0);
    as.Set(6, (*SELSIG).LOWER(), 1);
    // The bound is read from the signal count rather than fixed, so the range of SELSIG grows with
    // NSIGNAL: 1 to 2 for two signals, 1 to 5 for five.
    as.Set(7, (*SELSIG).UPPER(), (*NSIGNAL).v());
    // On the first call the inputs follow the signal count from before statement 3: an input that
    // the array does not hold yet gets its start values on the next call.
    auto held = [&](int32_t k) { return (*INPUT_).FindElement({zkt::Index::Int(k)}) != nullptr; };
    QX_IntegerSetIter i(qx::RangeTo((*NSIGNAL).v()));
    while (i.Next())
        if (held(i.v())) as.Spec(8, (*INPUT_)(i.v()), 4);
    // The iterator is made anew because the loop above has run it to its end. Two loops keep the
    // statements in order, with 8 done for all held inputs before 9 begins.
    i = QX_IntegerSetIter(qx::RangeTo((*NSIGNAL).v()));
    while (i.Next())
        if (held(i.v())) as.Set(9, (*INPUT_)(i.v()), 0);
}

// SIG(i) follows INPUT_(i) while i lies within 0.4 of SELSIG, else 0; OUTPUT_ is their sum.
template <class Pass>
void QX_SIGNALSELECTOR::Equations(Pass& eq) {
    // Produces one conditional per signal. They share the equation names QX_Eqn1 and QX_Eqn2 and
    // differ only by the index i.
    QX_IntegerSetIter i(qx::RangeTo((*NSIGNAL).fv()));
    while (i.Next()) {
        // Indexes are at least 1 apart and the window is only 0.8 wide, so at most one signal can
        // pass. With SELSIG at 2.3, index 2 is 0.3 away and passes while index 3 is 0.7 away and
        // does not. At 2.5 both are 0.5 away, so every SIG is 0. The comparison uses SELSIG's
        // running value, so the selection can change without building the equations again.
        eq.If(
            1, 1, Abs(It(i) - V(*SELSIG)) < R(0.4),
            [&] { eq.Equation(1, "QX_Eqn1", V((*SIG)(i.v())), V((*INPUT_)(i.v()))); },
            [&] { eq.Equation(1, "QX_Eqn2", V((*SIG)(i.v())), I(0)); });
    }
    const QX_IntSetValue all = qx::RangeTo((*NSIGNAL).fv());
    // As at most one SIG term follows its input, the sum is that input's value, or 0 when SELSIG
    // lies between two windows. It takes equation number 2 because the conditionals above use 1.
    eq.Equation(2, "QX_Eqn3", V(*OUTPUT_), qx::Sum(all, [&](QX_IntegerSetIter& j) { return V((*SIG)(j.v())); }));
}

template void QX_SIGNALSELECTOR::Equations(qx::StructurePass&);
template void QX_SIGNALSELECTOR::Equations(qx::EmitPass&);

// Computes the sum of QX_Eqn3 from the current values of SIG, so its range and terms must stay in
// step with that equation. An empty range gives 0.
double QX_SIGNALSELECTOR::Sigma116097992() {
    double sum = 0.0;
    QX_IntegerSetIter j(qx::RangeTo((*NSIGNAL).v()));
    while (j.Next()) sum += (*SIG)(j.v()).v();
    return sum;
}

// ---- logic gate ----

constexpr const char* kLogicGateScript[] = {
    "Initialize",
    "' Initialize controller parameters using steady state values\n",
    "' of measured and manipulated variables\n",
    "\n",
    "On Error Resume Next\n",
    "for i = 1 to NInputs.value\n",
    "  In_ = 0 ' Default value in case not connected and next statement fails\n",
    "  In_ = Input_(i).InputVariable.Value\n",
    "  Input_(i).value = In_\n",
    "next\n",
    "If LogicGa.value=\"Latch\" Then\n",
    "Default.Value = In_\n",
    "End if\n",
    "If Output_.OutputVariables.Count > 0 Then  ' Only initialize if output is connected\n",
    "Output_.value = Input_(1).Value\n",
    "If LogicGa.value=\"OnDelay\" Then\n",
    "Output_.Value = 0\n",
    "End if\n",
    "If LogicGa.value=\"OffDelay\" Then\n",
    "Output_.Value = 1\n",
    "End if\n",
    nullptr,
};
static_assert(QX_LOGICGATE::kScriptLength == qx::ScriptLength(kLogicGateScript));
const char* const* const QX_LOGICGATE::kScript = kLogicGateScript;
QX_SCRIPT_DEFINE(QX_LOGICGATE)

void QX_LOGICGATE::Register() {
    QX_REGISTER_GLOBAL(GLOBALTIMESCALER);
    qx::Register(this, LOGICGA, "LOGICGA", "Logic gate type");
    qx::Register(this, TIMESCALER, "TIMESCALER", nullptr);
    qx::Register(this, NINPUTS, "NINPUTS", nullptr);
    qx::Register(this, QX_INPUT__SET1, "QX_INPUT__SET1", nullptr);
    qx::Register(this, INPUT_, "INPUT_", "Binary input");
    qx::Register(this, OUTPUT_, "OUTPUT_", "Binary output");
    qx::Register(this, DURATION, "DURATION", "time interval");
    qx::Register(this, DEFAULT, "DEFAULT", "Input tracking signal");
    qx::Register(this, INPUTFILTER, "INPUTFILTER", "Input filter time constant");
}

void QX_LOGICGATE::Dims() { (*INPUT_).SetDim(*QX_INPUT__SET1); }

// Takes statement number 1; IndexSets follows with 2 and Assignments starts at 3.
void QX_LOGICGATE::Globals(qx::Assigner& as) { QX_ASSIGN_GLOBAL(as, 1, GLOBALTIMESCALER); }

void QX_LOGICGATE::IndexSets(qx::Assigner& as) { as.IndexSet(2, *this, *QX_INPUT__SET1, qx::RangeTo((*NINPUTS).v())); }

// The gate types fix or bound the number of inputs: two for XOR, XNOR and Latch, at most one
// for NOT and the delays, any number from 1 for the others.
void QX_LOGICGATE::Assignments(qx::Assigner& as) {
    // Copies the global time scale into the gate's own TIMESCALER, which is the one that the delay
    // and filter equations divide by.
    as.Set(3, *TIMESCALER, (*GLOBALTIMESCALER).v());
    // This general lower limit of 1 stands for the gates below that set only an upper limit; the
    // two-input gates replace it with 2.
    as.Set(4, (*NINPUTS).LOWER(), 1);
    QX_IntegerSetIter i(qx::RangeTo((*NINPUTS).v()));
    while (i.Next()) as.Spec(5, (*INPUT_)(i.v()), 4);
    // A fresh iterator is needed, since the loop for statement 5 has used up the first one.
    i = QX_IntegerSetIter(qx::RangeTo((*NINPUTS).v()));
    while (i.Next()) as.Set(6, (*INPUT_)(i.v()).RECORD(), true);
    as.Set(7, (*OUTPUT_).RECORD(), true);
    as.Spec(8, *DURATION, 4);
    as.Set(9, *DURATION, 10);
    as.Spec(10, *DEFAULT, 2);
    as.Spec(11, *INPUTFILTER, 4);
    as.Set(12, *INPUTFILTER, 0.03333333333333333);
    // INPUTFILTER is a divisor in the Latch equation, so its lower bound is kept above zero.
    as.Set(13, (*INPUTFILTER).LOWER(), 0.001);
    // These gates take any number of inputs and need nothing beyond statement 4. The empty branch
    // only marks the types as handled.
    if (Is(*LOGICGA, "AND") || Is(*LOGICGA, "OR")) {
    } else if (Is(*LOGICGA, "XOR")) {
        // Setting the value and both bounds to 2 fixes the count. The equation is the maximum
        // minus the minimum, which for three inputs would mean "not all equal" rather than an odd
        // number of ones.
        as.Set(14, *NINPUTS, 2);
        as.Set(15, (*NINPUTS).LOWER(), 2);
        as.Set(16, (*NINPUTS).UPPER(), 2);
    } else if (Is(*LOGICGA, "NOT")) {
        // Together with the lower bound from statement 4 this leaves exactly one input. The NOT
        // branch of Equations writes one equation for OUTPUT_ per input, so a second input would
        // define the output twice.
        as.Set(17, (*NINPUTS).UPPER(), 1);
    } else if (Is(*LOGICGA, "NAND") || Is(*LOGICGA, "NOR")) {
    } else if (Is(*LOGICGA, "XNOR")) {
        as.Set(18, *NINPUTS, 2);
        as.Set(19, (*NINPUTS).LOWER(), 2);
        as.Set(20, (*NINPUTS).UPPER(), 2);
    } else if (Is(*LOGICGA, "OnDelay")) {
        // The delay equations read INPUT_(1) alone, so a further input would have no effect on the
        // output.
        as.Set(21, (*NINPUTS).UPPER(), 1);
    } else if (Is(*LOGICGA, "OffDelay")) {
        as.Set(22, (*NINPUTS).UPPER(), 1);
    } else if (Is(*LOGICGA, "Latch")) {
        // Latch gives its two inputs different roles: INPUT_(1) is the signal to follow and
        // INPUT_(2) enables the following.
        as.Set(23, *NINPUTS, 2);
        as.Set(24, (*NINPUTS).LOWER(), 2);
        as.Set(25, (*NINPUTS).UPPER(), 2);
    }
}

// The gate type is tested while the pass runs, so only the chosen gate's equations are produced,
// and a type that matches no branch produces none. The gates are plain arithmetic on signals taken
// to be 0 or 1; values in between are not rounded.
template <class Pass>
void QX_LOGICGATE::Equations(Pass& eq) {
    const QX_IntSetValue inputs = qx::RangeTo((*NINPUTS).fv());
    auto input = [&](QX_IntegerSetIter& i) { return V((*INPUT_)(i.v())); };
    // The delay of the delay gates: DURATION (minutes) in model time units.
    auto delayTime = [&] { return V(*DURATION) / (R(0.016666666666666666) * V(*TIMESCALER)); };

    if (Is(*LOGICGA, "AND")) {
        // The minimum is 1 only if all the inputs are 1: 1, 0, 1 gives 0.
        eq.Equation(1, "QX_Eqn1", V(*OUTPUT_), qx::MinOf(inputs, input));
    } else if (Is(*LOGICGA, "OR")) {
        // The maximum is 1 as soon as one input is 1: 0, 0, 1 gives 1.
        eq.Equation(1, "QX_Eqn2", V(*OUTPUT_), qx::MaxOf(inputs, input));
    } else if (Is(*LOGICGA, "XOR")) {
        // The difference is 1 only when the inputs disagree: 1 and 0 give 1 - 0 = 1, while 1 and 1
        // give 0.
        eq.Equation(1, "QX_Eqn3", V(*OUTPUT_), qx::MaxOf(inputs, input) - qx::MinOf(inputs, input));
    } else if (Is(*LOGICGA, "NOT")) {
        QX_IntegerSetIter i(inputs);
        while (i.Next()) eq.Equation(1, "QX_Eqn4", V(*OUTPUT_), R(1.0) - V((*INPUT_)(i.v())));
    } else if (Is(*LOGICGA, "NAND")) {
        eq.Equation(1, "QX_Eqn5", V(*OUTPUT_), R(1.0) - qx::MinOf(inputs, input));
    } else if (Is(*LOGICGA, "NOR")) {
        eq.Equation(1, "QX_Eqn6", V(*OUTPUT_), R(1.0) - qx::MaxOf(inputs, input));
    } else if (Is(*LOGICGA, "XNOR")) {
        // The complement of the XOR expression: 1 and 0 give (1 - 1) + 0 = 0, while 0 and 0 give
        // (1 - 0) + 0 = 1.
        eq.Equation(1, "QX_Eqn7", V(*OUTPUT_), (I(1) - qx::MaxOf(inputs, input)) + qx::MinOf(inputs, input));
    } else if (Is(*LOGICGA, "OnDelay")) {
        // While the input is 1 the output is the input as it was one delay ago, so a rise shows
        // late; once the input leaves 1 the output follows at once. With DURATION 10 and
        // TIMESCALER 60 the delay is 10 / (0.01667 * 60), about 10 time units. An input that rises
        // at 5 then raises the output at 15. The test is for equality with 1, so an input of 0.5
        // takes the undelayed branch.
        eq.If(
            1, 9, I(1) == V((*INPUT_)(1)),
            [&] { eq.Equation(1, "QX_Eqn8", V(*OUTPUT_), qx::Delay(V((*INPUT_)(1)), delayTime())); },
            [&] { eq.Equation(1, "QX_Eqn9", V(*OUTPUT_), V((*INPUT_)(1))); });
    } else if (Is(*LOGICGA, "OffDelay")) {
        // The mirror of OnDelay: a fall to 0 reaches the output one delay late, while a rise
        // passes at once.
        eq.If(
            1, 11, I(0) == V((*INPUT_)(1)),
            [&] { eq.Equation(1, "QX_Eqn10", V(*OUTPUT_), qx::Delay(V((*INPUT_)(1)), delayTime())); },
            [&] { eq.Equation(1, "QX_Eqn11", V(*OUTPUT_), V((*INPUT_)(1))); });
    } else if (Is(*LOGICGA, "Latch")) {
        // While the enable input is 1, DEFAULT follows the first input through a first-order filter.
        eq.If(
            1, 13, I(1) == V((*INPUT_)(2)),
            [&] {
                // Solved for the derivative, DEFAULT moves at (INPUT_(1) - DEFAULT) * TIMESCALER /
                // (60 * INPUTFILTER), so the time constant is 60 * INPUTFILTER / TIMESCALER. The
                // preset filter of 1/30 with TIMESCALER 1 gives 2 time units. In the other branch
                // the derivative is 0, so DEFAULT keeps its last value while the gate is not
                // enabled.
                eq.Equation(1, "QX_Eqn12", (I(3600) * qx::Der(*DEFAULT)) / V(*TIMESCALER),
                            (I(60) / V(*INPUTFILTER)) * (V((*INPUT_)(1)) - V(*DEFAULT)));
            },
            [&] { eq.Equation(1, "QX_Eqn13", qx::Der(*DEFAULT), I(0)); });
        // Stands outside the conditional because the output is taken from DEFAULT in both states,
        // whether it is following the input or held.
        eq.Equation(1, "QX_Eqn14", V(*OUTPUT_), qx::Latch(V(*DEFAULT)));
    }
}

template void QX_LOGICGATE::Equations(qx::StructurePass&);
template void QX_LOGICGATE::Equations(qx::EmitPass&);

// The running value starts at the largest finite double (or its negative) and takes each input in
// turn; with k other than -1, the helper answers whether input k (from 0) equals v exactly.
double QX_LOGICGATE::Extreme(bool minimum, int32_t k, double v) {
    double running = minimum ? DBL_MAX : -DBL_MAX;
    // A k of -1 asks for the extreme over all inputs; otherwise k picks the one input to test.
    const bool test = k != -1;
    QX_IntegerSetIter i(qx::RangeTo((*NINPUTS).v()));
    while (i.Next()) {
        const double x = (*INPUT_)(i.v()).v();
        // For the minimum, a NaN replaces the running value and is itself replaced by the next
        // input, since both comparisons are unordered: 3, NaN, 5 ends at 5, not 3. The order of
        // the inputs therefore matters once a NaN is among them.
        if (!test) {
            // Ties and values that do not compare keep or take the newer value as the helpers do.
            running = minimum ? ((x < running || std::isunordered(x, running)) ? x : running) : qx::MaxReal(running, x);
            continue;
        }
        // k is counted down once per input passed, so k = 1 skips the first input and tests the
        // second.
        if (k == 0) return x == v ? 1.0 : 0.0;
        --k;
    }
    // A test with k below the number of inputs has already returned inside the loop, so this is
    // the extreme over all inputs, or the start value if there are none.
    return running;
}

// The eight helpers differ only in the direction they pass on. With k other than -1 the direction
// plays no part in the equality test, so a minimum and a maximum helper give the same answer for a
// valid k.
double QX_LOGICGATE::Min116078344(int32_t k, double v) { return Extreme(true, k, v); }
double QX_LOGICGATE::Max116078568(int32_t k, double v) { return Extreme(false, k, v); }
double QX_LOGICGATE::Min116078792(int32_t k, double v) { return Extreme(true, k, v); }
double QX_LOGICGATE::Max116078952(int32_t k, double v) { return Extreme(false, k, v); }
double QX_LOGICGATE::Min116079304(int32_t k, double v) { return Extreme(true, k, v); }
double QX_LOGICGATE::Max116079528(int32_t k, double v) { return Extreme(false, k, v); }
double QX_LOGICGATE::Max116079752(int32_t k, double v) { return Extreme(false, k, v); }
double QX_LOGICGATE::Min116079912(int32_t k, double v) { return Extreme(true, k, v); }
