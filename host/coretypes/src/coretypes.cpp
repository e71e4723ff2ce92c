// Generic container bases and the length parameter of the base-model library.
#include "coretypes.h"

#include "zktexp/trace.h"

namespace zkt {

// Returns before the event is built when nothing is tracing, so an untraced run pays only for the
// check. The two numbers carry the arguments of ExecuteAssignments; the other entry points pass 0
// for both.
void BaseCall(const QX_Containable* container, const char* operation, int32_t n0, int32_t n1) {
    if (!Tracing()) return;
    Event e;
    e.kind = EventKind::BaseCall;
    e.owner = container;
    e.name = operation;
    e.n0 = n0;
    e.n1 = n1;
    Emit(e);
}

}  // namespace zkt

// The generic bases register nothing, have no arrays, assign nothing and add no equation; their
// entry points only report themselves and hand the host's starting counts back.
#define CORETYPES_GENERIC_IMPL(NAME, BASE, KIND)                           \
    NAME::NAME(bool) {}                                                    \
    NAME::NAME(const NAME& other) : BASE(other) {}                         \
    NAME& NAME::operator=(const NAME& other) {                             \
        BASE::operator=(other);                                            \
        return *this;                                                      \
    }                                                                      \
    NAME::~NAME() = default;                                               \
    const char* NAME::QX_ContainerId() { return KIND " " #NAME "\tV8.0"; } \
    void NAME::Construct() {}                                              \
    void NAME::SetDims() {}                                                \
    QX_Long NAME::ExecuteAssignments(int32_t a, int32_t b) {               \
        zkt::BaseCall(this, #NAME "::ExecuteAssignments", a, b);           \
        return 0;                                                          \
    }                                                                      \
    int32_t NAME::SetUpEquations() {                                       \
        zkt::BaseCall(this, #NAME "::SetUpEquations", 0, 0);               \
        return zkt::EquationStart();                                       \
    }                                                                      \
    int32_t NAME::JacPattern(int32_t*&, int32_t*&, QX_EquationType**) {    \
        zkt::BaseCall(this, #NAME "::JacPattern", 0, 0);                   \
        return zkt::EquationStart();                                       \
    }                                                                      \
    bool NAME::ContainerDerivesFrom(const char* id) const { return SUValue::CompareCI(id, QX_ContainerId()) == 0; }

// The kind and the name are joined into the identifier, here "Model QX_GENERICMODEL", a tab and
// "V8.0". ContainerDerivesFrom compares against that whole text, so the bare class name does not
// match. Copying and assigning pass through the base class only: a copy starts with a fresh
// component list, and an assignment leaves the target's own list as it was.
CORETYPES_GENERIC_IMPL(QX_GENERICMODEL, QX_ModelTypeEx2, "Model")
CORETYPES_GENERIC_IMPL(QX_GENERICSTREAM, QX_ModelTypeEx2, "Model")
CORETYPES_GENERIC_IMPL(QX_GENERICSTRUCTURE, QX_StructureTypeEx, "Structure")
CORETYPES_GENERIC_IMPL(QX_GENERICPORT, QX_PortTypeEx, "Port")

#undef CORETYPES_GENERIC_IMPL

QX_LENGTHPARAMETER::QX_LENGTHPARAMETER(bool flag) : QX_REALPARAMETER(false) {
    // The base is constructed with false so that this call is made here, once the object is a
    // QX_LENGTHPARAMETER: during a base constructor, virtual calls would not reach the overrides
    // below. With flag false the call is left out, which lets a derived class make it from its own
    // constructor.
    if (flag) InitializeSystemAttributes();
}
QX_LENGTHPARAMETER::~QX_LENGTHPARAMETER() = default;
int32_t QX_LENGTHPARAMETER::QX_PQCol() const { return 1; }
int32_t QX_LENGTHPARAMETER::QX_PQRow() const { return 17; }
const QX_Value* QX_LENGTHPARAMETER::QX_DefaultPHYSICALQUANTITY() const {
    // Built at the first call and shared by all length parameters; the pointer stays valid until
    // the program ends, and the caller must not delete it.
    static const QX_Value value("Length", 0u);
    return &value;
}
const QX_Value* QX_LENGTHPARAMETER::QX_DefaultBASEUOMNAME() const {
    // Shared in the same way. The unit belongs to the quantity "Length" above, so change the two
    // together.
    static const QX_Value value("m", 0u);
    return &value;
}
