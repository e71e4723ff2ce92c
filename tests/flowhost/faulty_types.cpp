// A model library whose types the driver loads by FLOWHOST_LIBRARY to show how it reports what
// no type of the model library gives: a faulty report (assignments that reach an element that
// the array does not hold, two equation passes that differ), and a report that takes far more
// memory to make than the run takes.
#include <string>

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

// A sound type whose id, 32 MB of quotes, doubles in length as a JSON report writes it escaped:
// its run fits in memory that its report does not.
const char* WideId() {
    static const std::string id = "Model WIDE\t" + std::string(std::size_t{16} << 20, '"');
    return id.c_str();
}

class QX_WIDE : public qx::Container<QX_WIDE, QX_GENERICMODEL> {
    QX_CONTAINER(QX_WIDE, WideId())

    void Register() { qx::Register(this, X, "X", nullptr); }
    void Dims() {}
    void IndexSets(qx::Assigner&) {}
    void Assignments(qx::Assigner&) {}
    template <class Pass>
    void Equations(Pass& eq) {
        eq.Equation(1, "QX_Eqn1", qx::V(X), qx::R(1.0));
    }

    QX_REALVARIABLE X;
};

}  // namespace

// Under the names of exported types, which the driver looks for.
extern "C" __attribute__((visibility("default"))) QX_Container* WORKSTREAMFactory() { return QxFactory<QX_FAULTY>(); }
extern "C" __attribute__((visibility("default"))) QX_Container* HEATSTREAMFactory() { return QxFactory<QX_WIDE>(); }
