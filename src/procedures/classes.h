// Procedure classes from their table rows: each row of a procedure table (.def) becomes one class
// QXProc_<name> on QX_ProcedureTemplate with its argument table, names, mode and hooks.
//
// Row: QX_PROCEDURE(NAME, nIn, nOut, nDims, BASE, VERSION, "entry", "library", LIST, MODE, HOOKS, args...)
//   BASE     F (Fortran-convention base) or C (C-convention base)
//   VERSION  interface version of the procedure library: 1, 2 or 4
//   LIST     LIST when the class is constructed with its caller's component list, else NOLIST
//   MODE     the mode integer every call site constructs the class with (0 where none does)
//   HOOKS    0 or hooks of qx::proc joined with |: kHookDerivatives, kHookPreset, kHookAlways,
//            kHookPostset, kHookPre, kHookPost
//   args     QX_IN(type, dims, isVar) per input, then QX_OUT(REAL, dims) per output, in argument
//            order; type INTEGER, REAL or TEXT; dims 0 to 3. QX_OUT_FLAGGED(REAL, dims) is an
//            output whose entry in the variable-input table is set (a flag never read at an output)
// The counts nIn, nOut and nDims are checked against the argument list when the class compiles.
//
// A row expands to the class definition here; QX_PROCEDURE_DEFINE expands the same row to the
// definitions that anchor the class in one library (procedures.cpp): the constructors, the copy,
// the assignment and the destructor, the template instance, and the inline accessors with the
// tables they hold, so that every class is exported whole whether or not a type constructs it.
#pragma once

#include "procedures/template.h"

#define QX_IN(TYPE, DIMS, IS_VAR) \
    qx::proc::Arg { qx::proc::TYPE, DIMS, IS_VAR, false }
#define QX_OUT(TYPE, DIMS) \
    qx::proc::Arg { qx::proc::TYPE, DIMS, false, true }
#define QX_OUT_FLAGGED(TYPE, DIMS) \
    qx::proc::Arg { qx::proc::TYPE, DIMS, true, true }

// The constructors of a row, declared in the class and defined in the library.
#define QX_PROC_CONSTRUCT_NOLIST(CLASS) CLASS(bool flag, int32_t mode);
#define QX_PROC_DEFINE_CONSTRUCT_NOLIST(CLASS) \
    CLASS::CLASS(bool flag, int32_t mode) { this->SetMode(flag, mode); }

#define QX_PROC_CONSTRUCT_LIST(CLASS)                                                    \
    CLASS(bool flag, int32_t mode, QX_COMPONENTLISTNAME* list);                          \
    QX_COMPONENTLISTNAME* ComponentListName() const override { return m_componentList; } \
                                                                                         \
private:                                                                                 \
    QX_COMPONENTLISTNAME* m_componentList;                                               \
                                                                                         \
public:
#define QX_PROC_DEFINE_CONSTRUCT_LIST(CLASS)                                                    \
    CLASS::CLASS(bool flag, int32_t mode, QX_COMPONENTLISTNAME* list) : m_componentList(list) { \
        this->SetMode(flag, mode);                                                              \
    }

#define QX_PROCEDURE(NAME, NIN, NOUT, NDIMS, BASE, VERSION, ENTRY, LIBRARY, LIST, MODE, HOOKS, ...)               \
    class QXProc_##NAME                                                                                           \
        : public QX_ProcedureTemplate<QXProc_##NAME, NIN, NOUT, NDIMS, QX_ProcedureType_##BASE, VERSION> {        \
        using Template = QX_ProcedureTemplate<QXProc_##NAME, NIN, NOUT, NDIMS, QX_ProcedureType_##BASE, VERSION>; \
                                                                                                                  \
    public:                                                                                                       \
        static constexpr qx::proc::Arg kArgs[] = {__VA_ARGS__};                                                   \
        static_assert(qx::proc::TableMatches(kArgs, NIN, NOUT, NDIMS), "QXProc_" #NAME ": argument table");       \
        static constexpr int32_t kMode = MODE;                                                                    \
        static constexpr uint32_t kHooks = [] {                                                                   \
            using namespace qx::proc;                                                                             \
            return static_cast<uint32_t>(HOOKS);                                                                  \
        }();                                                                                                      \
                                                                                                                  \
        QX_PROC_CONSTRUCT_##LIST(QXProc_##NAME) QXProc_##NAME(const QXProc_##NAME& other);                        \
        QXProc_##NAME& operator=(const QXProc_##NAME& other);                                                     \
        ~QXProc_##NAME() override;                                                                                \
                                                                                                                  \
        /* The argument table: bIsVar, nDims and iTypes, one entry per argument (no bIsVar */                     \
        /* without inputs), kept whole even where a caller's position is known. */                                \
        /* A position outside the table is no variable input. */                                                  \
        static bool IsVariableInput(int32_t position) {                                                           \
            if constexpr (NIN == 0) {                                                                             \
                return false;                                                                                     \
            } else {                                                                                              \
                [[gnu::used]] static constexpr auto bIsVar = qx::proc::FlagTable(kArgs);                          \
                if (position < 0 || position >= NIN + NOUT) return false;                                         \
                return bIsVar[static_cast<size_t>(position)];                                                     \
            }                                                                                                     \
        }                                                                                                         \
        static int Dimensions(int32_t position) {                                                                 \
            [[gnu::used]] static constexpr auto nDims = qx::proc::DimTable(kArgs);                                \
            return nDims[static_cast<size_t>(position)];                                                          \
        }                                                                                                         \
        static int Type(int32_t position) {                                                                       \
            [[gnu::used]] static constexpr auto iTypes = qx::proc::TypeTable(kArgs);                              \
            return iTypes[static_cast<size_t>(position)];                                                         \
        }                                                                                                         \
                                                                                                                  \
        const char* ProcedureName() const override { return ENTRY; }                                              \
        const char* DLLName() const override { return LIBRARY; }                                                  \
                                                                                                                  \
        /* Hooks: each answers as the row says; the template asks them through P(). */                            \
        static bool ReturnsDerivatives() { return (kHooks & qx::proc::kHookDerivatives) != 0; }                   \
        void CreateDerivatives() {                                                                                \
            if constexpr ((kHooks & qx::proc::kHookDerivatives) != 0) this->HandleDerivatives(false);             \
        }                                                                                                         \
        void NegateDerivatives() {                                                                                \
            if constexpr ((kHooks & qx::proc::kHookDerivatives) != 0) this->HandleDerivatives(true);              \
        }                                                                                                         \
        bool PresetOutputs() const { return (kHooks & qx::proc::kHookPreset) != 0; }                              \
        static bool AlwaysCall() { return (kHooks & qx::proc::kHookAlways) != 0; }                                \
        static bool PostsetInputs() { return (kHooks & qx::proc::kHookPostset) != 0; }                            \
        int32_t Precall(bool flag) override {                                                                     \
            if constexpr ((kHooks & qx::proc::kHookPre) != 0)                                                     \
                return this->CallFn(QX_ProcedureType::kPrecall, flag);                                            \
            else                                                                                                  \
                return Template::Precall(flag);                                                                   \
        }                                                                                                         \
        int32_t Postcall(bool flag) override {                                                                    \
            if constexpr ((kHooks & qx::proc::kHookPost) != 0)                                                    \
                return this->CallFn(QX_ProcedureType::kPostcall, flag);                                           \
            else                                                                                                  \
                return Template::Postcall(flag);                                                                  \
        }                                                                                                         \
    };

namespace qx::proc {
// The addresses of a class's inline accessors and hooks: taken once in the library, so that each
// is emitted there, with the tables that the accessors hold, whether or not a caller uses it.
template <class P>
struct Accessors {
    bool (*isVariableInput)(int32_t) = &P::IsVariableInput;
    int (*dimensions)(int32_t) = &P::Dimensions;
    int (*type)(int32_t) = &P::Type;
    bool (*returnsDerivatives)() = &P::ReturnsDerivatives;
    bool (*alwaysCall)() = &P::AlwaysCall;
    bool (*postsetInputs)() = &P::PostsetInputs;
    void (P::*createDerivatives)() = &P::CreateDerivatives;
    void (P::*negateDerivatives)() = &P::NegateDerivatives;
    bool (P::*presetOutputs)() const = &P::PresetOutputs;
};
}  // namespace qx::proc

// The out-of-line definitions of a row: the template instance, the constructors, copy, assignment
// and destructor (which anchors the class's virtual table), and the accessors kept.
#define QX_PROCEDURE_DEFINE(NAME, NIN, NOUT, NDIMS, BASE, VERSION, ENTRY, LIBRARY, LIST, ...)                          \
    template class QX_ProcedureTemplate<QXProc_##NAME, NIN, NOUT, NDIMS, QX_ProcedureType_##BASE, VERSION>;            \
    QX_PROC_DEFINE_CONSTRUCT_##LIST(QXProc_##NAME) QXProc_##NAME::QXProc_##NAME(const QXProc_##NAME& other) = default; \
    QXProc_##NAME& QXProc_##NAME::operator=(const QXProc_##NAME& other) = default;                                     \
    QXProc_##NAME::~QXProc_##NAME() = default;                                                                         \
    [[gnu::used]] constexpr qx::proc::Accessors<QXProc_##NAME> kAccessors##NAME{};

// The library's procedure classes.
#include "procedures/procedure_classes.def"
