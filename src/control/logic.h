// Control blocks without procedure calls: the logic comparison, the signal selector and the
// logic gate, each with its "Initialize" script.
#pragma once

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/globals.h"
#include "frame/script.h"

// OUTPUT_ is 1 while INPUT1 stands in the chosen relation to INPUT2, else 0.
class QX_LOGICCOMPARE : public qx::Container<QX_LOGICCOMPARE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_LOGICCOMPARE, "Model LOGICCOMPARE\tV8.0")
    QX_SCRIPT(QX_LOGICCOMPARE)

    void Register();
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 478;

    QX_LOGICCOMPTYPE_LOGICCOMPARE LOGICCOMP;
    QX_CONTROL_SIGNAL INPUT1;
    QX_CONTROL_SIGNAL INPUT2;
    QX_CONTROL_SIGNAL OUTPUT_;
};

// OUTPUT_ is the input whose number lies within 0.4 of SELSIG, or 0.
class QX_SIGNALSELECTOR : public qx::Container<QX_SIGNALSELECTOR, QX_GENERICMODEL> {
    QX_CONTAINER(QX_SIGNALSELECTOR, "Model SIGNALSELECTOR\tV8.0")
    QX_SCRIPT(QX_SIGNALSELECTOR)

    void Register();
    void Dims();
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);
    double Sigma116097992();

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 321;

    QX_INTEGERPARAMETER NSIGNAL;
    QX_POSITIVE SELSIG;
    QX_ARRAY_I<QX_CONTROL_SIGNAL, QX_CONTROL_SIGNAL> INPUT_;
    QX_INTEGERSET QX_INPUT__SET1;
    QX_CONTROL_SIGNAL OUTPUT_;
    QX_ARRAY_I<QX_NOTYPE, QX_NOTYPE> SIG;
    QX_INTEGERSET QX_SIG_SET1;
};

// A binary output from binary inputs: seven combinational gates, two delays and a latch.
class QX_LOGICGATE : public qx::Container<QX_LOGICGATE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_LOGICGATE, "Model LOGICGATE\tV8.0")
    QX_SCRIPT(QX_LOGICGATE)

    void Register();
    void Dims();
    void Globals(qx::Assigner& as);
    void IndexSets(qx::Assigner& as);
    void Assignments(qx::Assigner& as);
    template <class Pass>
    void Equations(Pass& eq);

    // Minimum or maximum over the inputs (k = -1), or whether input k (from 0) equals v.
    double Min116078344(int32_t k, double v);
    double Max116078568(int32_t k, double v);
    double Min116078792(int32_t k, double v);
    double Max116078952(int32_t k, double v);
    double Min116079304(int32_t k, double v);
    double Max116079528(int32_t k, double v);
    double Max116079752(int32_t k, double v);
    double Min116079912(int32_t k, double v);

    static const char* const* const kScript;
    static constexpr int32_t kScriptLength = 578;

    QX_Global<QX_TIMESCALERPARAMETER> GLOBALTIMESCALER;
    QX_LOGICGATYPE_LOGICGATE LOGICGA;
    QX_TIMESCALERPARAMETER TIMESCALER;
    QX_INTEGERPARAMETER NINPUTS;
    QX_ARRAY_I<QX_CONTROL_SIGNAL, QX_CONTROL_SIGNAL> INPUT_;
    QX_INTEGERSET QX_INPUT__SET1;
    QX_CONTROL_SIGNAL OUTPUT_;
    QX_TIMEMIN DURATION;
    QX_CONTROL_SIGNAL DEFAULT;
    QX_TIMEMIN INPUTFILTER;

private:
    double Extreme(bool minimum, int32_t k, double v);
};
