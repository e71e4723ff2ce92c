// A model library whose one type hands over a faulty report: its assignments reach an element
// that its array does not hold, and its two equation passes differ. The driver loads it by
// FLOWHOST_LIBRARY to show how it reports such a run.
#include "frame/arrays.h"
#include "frame/container.h"
#include "frame/exports.h"

namespace {

class QX_FAULTY : public qx::Container<QX_FAULTY, QX_GENERICMODEL> {
    QX_CONTAINER(QX_FAULTY, "Model FAULTY\tV8.0")

    void Register() {
        qx::Register(this, S, "S", nullptr);
        qx::Register(this, X, "X", nullptr);
    }
    void Dims() { X.SetDim(S); }
    void IndexSets(qx::Assigner& as) { as.IndexSet(1, *this, S, QX_IntSetValue(1, 2)); }
    void Assignments(qx::Assigner& as) { as.Set(2, X(7), 1.5); }

    // The equation only in every other pass: SetUpEquations and JacPattern disagree.
    template <class Pass>
    void Equations(Pass& eq) {
        if (m_passes++ % 2 == 0) eq.Equation(1, "QX_Eqn1", qx::V(X(1)), qx::R(1.0));
    }

    QX_INTEGERSET S;
    QX_ARRAY_I<QX_REALVARIABLE> X;
    int m_passes = 0;
};

}  // namespace

// Under the name of an exported type, which the driver looks for.
extern "C" __attribute__((visibility("default"))) QX_Container* WORKSTREAMFactory() { return QxFactory<QX_FAULTY>(); }
