// The procedure wrapper template: how a call of an external procedure is declared argument by
// argument, laid out in the argument buffer, turned into procedure equations, called, and answered
// with residuals and derivatives. A procedure class (classes.h) supplies only its argument table,
// its names and its hooks. The work itself is done once per base (qx::proc::Wrapper, wrapper.cpp)
// over the class's row as data, so the library's hundreds of classes share one copy of the code.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "zktexp/procedure.h"

namespace qx::proc {

// Element type codes of arguments.
enum ArgType : uint8_t { INTEGER = 2, REAL = 4, TEXT = 5 };

// One row of an argument table.
struct Arg {
    uint8_t type;
    uint8_t dims;  // 0 scalar, 1 vector, 2 matrix, 3 three-dimensional
    bool isVar;    // inputs: written back after a call when the class writes inputs back; never read at an output
    bool output;
};

// The optional hooks of a procedure class.
enum Hook : uint32_t {
    kHookDerivatives =
        1,             // the procedure returns derivatives (ReturnsDerivatives, CreateDerivatives, NegateDerivatives)
    kHookPreset = 2,   // the outputs' current values go into the buffer before each call (PresetOutputs)
    kHookAlways = 4,   // every request calls the procedure (AlwaysCall)
    kHookPostset = 8,  // inputs the procedure changed are written back (PostsetInputs)
    kHookPre = 16,     // the class answers the host's pre-call (Precall)
    kHookPost = 32,    // the class answers the host's post-call (Postcall)
};

// Whether an argument table has the shape its row states: inputs first, then outputs; the stated
// counts; every output real; known type codes; at most three dimensions.
template <size_t N>
constexpr bool TableMatches(const Arg (&args)[N], int nIn, int nOut, int nDims) {
    int inputs = 0, outputs = 0, dims = 0;
    for (size_t i = 0; i < N; ++i) {
        const Arg& a = args[i];
        if (a.dims > 3) return false;
        if (a.output) {
            if (a.type != REAL) return false;
            ++outputs;
        } else {
            if (outputs > 0 || a.type < 2 || a.type > 5) return false;
            ++inputs;
        }
        dims += a.dims;
    }
    return inputs == nIn && outputs == nOut && dims == nDims;
}

template <size_t M>
constexpr std::array<bool, M> FlagTable(const Arg (&args)[M]) {
    std::array<bool, M> out{};
    for (size_t i = 0; i < M; ++i) out[i] = args[i].isVar;
    return out;
}

template <size_t M>
constexpr std::array<uint8_t, M> DimTable(const Arg (&args)[M]) {
    std::array<uint8_t, M> out{};
    for (size_t i = 0; i < M; ++i) out[i] = args[i].dims;
    return out;
}

template <size_t M>
constexpr std::array<uint8_t, M> TypeTable(const Arg (&args)[M]) {
    std::array<uint8_t, M> out{};
    for (size_t i = 0; i < M; ++i) out[i] = args[i].type;
    return out;
}

// The largest value that a forward difference may take (a little below the largest double).
inline constexpr double kDerivativeLimit = 1.79769313486231e308;

// The value object's code with which a perturbed or written-back value is assigned.
inline constexpr uint32_t kProbeValueCode = 0x3E000000u;

// A procedure class's row as data: its counts, interface version, hooks and argument table.
struct Shape {
    int32_t nIn;
    int32_t nOut;
    int32_t nDims;
    int32_t version;
    uint32_t hooks;
    const Arg* args;  // nIn + nOut rows
};

// Where a wrapper keeps what its row sizes: the dimension sizes (nDims + 1), the offsets and the
// by-reference flags of the arguments (nIn + nOut), and the constants of the inputs (nIn + 1).
struct Slots {
    int32_t* dimSizes;
    int32_t* offsets;
    bool* byRef;
    ConstProcValue* consts;
};

// What every procedure class on a base (QX_ProcedureType_F or QX_ProcedureType_C) shares: the
// declaration passes, the procedure equations, the calls, the residuals and the derivatives. The
// class template below holds the storage its row sizes and hands it over with the row.
template <class Base>
class Wrapper : public Base {
public:
    // ---- declaration of the arguments ----
    //
    // The arguments are declared in the order of the argument table, in a sizing pass and a storing
    // pass, each ended by LastArgument. A declaration that breaks the table (too many arguments,
    // a constant for an output or an array, sizes or elements that do not match) is refused: the
    // wrapper then counts nothing, makes no equations and is never called. A wrapper that the host
    // had no memory for (its buffers, its constant elements, one of its equations) says so through
    // NoMemory.
    void SetArg(bool byReference);
    void Argument(QX_VarParam& variable);
    void Argument(const char* text);
    void Argument(QX_StringSetIter& iterator);
    void Argument(int32_t value);
    void Argument(QX_IntegerSetIter& iterator);
    void Argument(double value);
    // Opens an array argument: its sizes and then its elements follow.
    void Argument() { SetArg(true); }
    void SetDimensionSize(int32_t size);
    void Element(QX_VarParam& variable);
    // A constant element of an array input, where the element has no variable (a structure that
    // does not list the component holds no element for it, and the element's default stands in).
    // It takes its place among the input elements and is packed with its array, but it is no
    // variable: never a free input, never given a derivative column, never written back.
    void Element(double value);
    void Element(int32_t value);
    void Element(const char* text);
    // Ends a pass. At the end of the sizing pass the host makes the argument buffer and the
    // variable list; the counts start again for the storing pass.
    void LastArgument();

    void SetOffset(int32_t unit) { m_slots.offsets[m_argCursor] = unit + Base::LanguageBaseIndex(); }
    int32_t GetOffset(int32_t position) const { return m_slots.offsets[position] - Base::LanguageBaseIndex(); }
    const int32_t* GetOffsets(int32_t position) const { return m_slots.offsets + position; }
    int32_t GetIntegerArg(int32_t position) const { return m_slots.consts[position].Integer(); }
    double GetRealArg(int32_t position) const { return m_slots.consts[position].Real(); }
    const char* GetStringArg(int32_t position) const { return m_slots.consts[position].String(); }
    bool ByReference(int32_t position) const { return m_slots.byRef[position]; }
    // Stand-in view for tests: the dimension sizes and the index of the first output's.
    int32_t DimensionSize(int32_t index) const { return m_slots.dimSizes[index]; }
    int32_t FirstOutputDimension() const { return m_firstOutputDim; }
    bool Refused() const { return m_refused; }
    bool NoMemory() const { return m_noMemory; }
    int32_t ConstantElements() const { return m_nConstElements; }

    // ---- procedure equations ----

    // One procedure equation per output element in group, each with its output element and the
    // free input elements as occurring variables; then the call is handed to the owner.
    void CreateEquationsAndSetGroup(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter,
                                    QX_ModelTypeEx* owner, const char* name, int32_t tear);
    void CreateEquationsAndSetGroup(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter,
                                    QX_StructureTypeEx* owner, const char* name, int32_t tear);

    // What the call adds to the owner's structure: its output elements as equations, and one
    // nonzero per output element for the output and one per free input element.
    int32_t NZAndEqnContribution(QX_ModelTypeEx* owner, int32_t group, int32_t& count);
    int32_t NZAndEqnContribution(QX_StructureTypeEx* owner, int32_t group, int32_t& count);

    // ---- calling the procedure ----

    int32_t CallFn(int32_t type, bool flag);
    // Packs every input at its slot; raises the changed flag when a stored value differs.
    void PackInputVars();
    // The current values of the output variables, into the output slots.
    void PackOutputVars();

    // ---- residuals and derivatives ----

    // Output minus result for every output element; a failed call skips its rows.
    int32_t Residuals(double* values, int32_t& count) override;
    // One row per output element: 1 for the output itself, then one entry per free input element.
    int32_t Jacobian(double* values, int32_t& count) override;

    // ---- write-back of inputs ----

    // Inputs that the procedure changed go back into their variables, argument by argument; only
    // inputs marked in the argument table, and only solver variables.
    void UnpackInputVars();

    // Addresses of the C convention's text array elements; called by the host once the buffer exists.
    // It overrides the C base's hook and is a plain member over the other base.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    void InitializeCStrings();
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

protected:
    explicit Wrapper(const Shape& shape) : m_shape(shape) {}
    // Everything but the owned blocks and the storage is copied; the class template copies its
    // storage and binds it, and the copy makes its own blocks when it needs them.
    Wrapper(const Wrapper& other);
    Wrapper& operator=(const Wrapper& other);
    ~Wrapper() override;
    // The storage of the class template, bound once its members exist.
    void Bind(const Slots& slots) { m_slots = slots; }

private:
    struct Probe {
        double value;
        double step;
    };
    // One column of a forward difference: a free input element, where it is packed and where its
    // derivatives go. The columns follow from the declaration alone, so they are laid out on the
    // first forward difference and kept.
    struct Column {
        QX_VarParam* variable;
        double* slot;     // its real cell in the argument buffer; null: probed through the variable
        int32_t element;  // its input element, the column of the derivative store
        bool bounded;     // the host reads bounds of the variable's own (HasBounds)
    };

    int32_t InputCount() const { return m_shape.nIn; }
    int32_t TotalCount() const { return m_shape.nIn + m_shape.nOut; }
    int32_t Dimensions(int32_t position) const { return m_shape.args[position].dims; }
    int32_t Type(int32_t position) const { return m_shape.args[position].type; }
    bool IsVariableInput(int32_t position) const {
        return position >= 0 && position < m_shape.nIn && m_shape.args[position].isVar;
    }
    bool Hook(uint32_t hook) const { return (m_shape.hooks & hook) != 0; }
    bool ReturnsDerivatives() const { return Hook(kHookDerivatives); }

    void CopyFrom(const Wrapper& other);
    void FreeOwned();
    template <class T>
    static T* Allocate(int64_t count);
    static void Free(void* block);
    void Refuse();
    void RefuseForMemory() {
        m_noMemory = true;
        Refuse();
    }
    template <class V>
    void ConstantElement(V value);
    // The constant of input element k, or null where the element has a variable; cursor walks
    // the constant elements in element order beside a walk over the input elements.
    const ConstProcValue* ConstantAt(int32_t& cursor, int64_t k) const {
        if (m_elementConsts == nullptr || cursor >= m_nConstElements || m_elementConsts[cursor].element != k)
            return nullptr;
        return &m_elementConsts[cursor++].value;
    }
    // Whether the next constant element lies before input element end.
    bool ConstantWithin(int32_t cursor, int64_t end) const {
        return m_elementConsts != nullptr && cursor < m_nConstElements && m_elementConsts[cursor].element < end;
    }
    // Bytes of the address table in front of a C-convention text array of n elements.
    static int64_t TextTableBytes(int64_t n) { return (n * static_cast<int64_t>(sizeof(const char*)) + 7) / 8 * 8; }
    bool ArgumentComplete() const { return m_dimsLeft == 0 && m_pending == 0; }
    bool Constant();
    void AddUnits(int64_t bytes);
    int64_t ElementsAt(int32_t dim, int32_t dims) const;
    bool Stored();
    bool Ready() const { return m_ready && !m_refused && this->m_pArgs && this->m_ppVars; }
    unsigned char* Slot(int32_t position) const {
        return reinterpret_cast<unsigned char*>(this->m_pArgs + GetOffset(position));
    }
    const double* Results() const { return this->m_pArgs + (m_shape.nOut > 0 ? GetOffset(m_shape.nIn) : 0); }
    bool PackVal(int32_t value);
    bool PackVal(double value);
    bool PackVal(const char* text);
    bool PackVar(int32_t type);
    // Request, Pack, Call and PackReals make up every request of the host: they are inlined into
    // it rather than called through the library's symbol table.
    [[gnu::always_inline]] inline int32_t Request(int32_t type, bool flag);
    [[gnu::always_inline]] inline void Pack();
    [[gnu::always_inline]] inline void PackReals(int32_t dims, int64_t n);
    bool PackElements(int32_t dims, int64_t n, int64_t first, int32_t& constant);
    bool PlainReals();
    [[gnu::always_inline]] inline int32_t Call(int32_t type, bool flag);
    template <class Owner>
    int32_t Contribution(Owner* owner, int32_t group, int32_t& count);
    template <class Owner>
    void CreateEquations(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter, Owner* owner,
                         const char* name, int32_t tear);
    // What every call of the entry is handed of the argument buffer: fixed once the arguments are
    // declared, so a forward difference takes it once for all its probes.
    struct Frame {
        double* args;
        int32_t* dims;
        int32_t* dimsOut;
        const int32_t* offsetsIn;
        const int32_t* offsetsOut;
    };
    Frame CallFrame() const {
        return {this->m_pArgs, m_slots.dimSizes, m_slots.dimSizes + m_firstOutputDim, GetOffsets(0),
                GetOffsets(InputCount())};
    }
    // What a forward difference's probes share besides the frame.
    struct Pass {
        Frame frame;
        QX_COMPONENTLISTNAME* list;
        bool repack;  // the class writes its inputs back (kHookPostset)
        bool preset;  // the class presets its outputs (kHookPreset)
    };
    // Enter, Step and ProbeInPlace run once per probe of a forward difference: they are part of its
    // loop rather than calls of their own.
    [[gnu::always_inline]] inline int32_t Enter(const Frame& frame, int32_t& callType, int32_t& ifail,
                                                int32_t& hostCopy);
    bool BuildIndexArrays();
    int32_t CopyDerivatives(double* values, int32_t& count, int32_t r);
    [[gnu::always_inline]] static inline Probe Step(double x, double lower, double upper);
    int32_t ForwardDifferences(double* values, int32_t& count, int32_t r);
    bool LayOutColumns();
    [[gnu::always_inline]] inline int32_t ProbeInPlace(const Pass& pass, double* slot, double value);
    int32_t ProbeThroughVariable(QX_VarParam& v, double value, double x);
    template <class T>
    void WriteBack(QX_VarParam& v, T value);
    void WriteBack(QX_VarParam& v, int32_t value) { WriteBack(v, static_cast<double>(value)); }
    void WriteBack(QX_VarParam& v, char* text) { WriteBack<const char*>(v, text); }

    const Shape& m_shape;
    Slots m_slots{};
    int64_t m_elementProduct = 0;
    int32_t m_dimsLeft = 0;
    int32_t m_dimCursor = 0;
    int32_t m_firstOutputDim = 0;
    int32_t m_argCursor = -1;
    int32_t m_units = 0;
    double* m_snapshot = nullptr;
    Column* m_columns = nullptr;
    int32_t m_nColumns = -1;  // -1 until the columns are laid out
    // Whether every input is a by-reference real without constant elements and the inputs lie in
    // one run of cells, in variable order: -1 until known, then 0 or 1.
    int8_t m_plainReals = -1;
    int32_t m_inputDims = 0;  // the dimensions of all inputs, where the packing leaves m_dimCursor
    bool m_sizing = true;
    int32_t* m_rows = nullptr;
    int32_t* m_cols = nullptr;
    bool m_fresh = true;
    bool m_probing = false;
    bool m_refused = false;
    bool m_noMemory = false;
    bool m_ready = false;
    int64_t m_pending = 0;  // elements still expected for the argument being sized

    // The constant elements of array inputs, in element order: counted in the sizing pass, the
    // block made at its end and filled in the storing pass.
    struct ElementConst {
        int32_t element = 0;  // position among the input elements, from 0
        ConstProcValue value;
    };
    ElementConst* m_elementConsts = nullptr;
    int32_t m_nConstElements = 0;
    int32_t m_constCursor = 0;
};

// The two instances live in the library (wrapper.cpp).
extern template class Wrapper<QX_ProcedureType_F>;
extern template class Wrapper<QX_ProcedureType_C>;

}  // namespace qx::proc

template <class Proc, int nIn, int nOut, int nDims, class Base, int Version>
class QX_ProcedureTemplate : public qx::proc::Wrapper<Base> {
    static_assert(Version == 1 || Version == 2 || Version == 4, "interface versions are 1, 2 and 4");
    static_assert(nIn >= 0 && nOut >= 0 && nIn + nOut > 0 && nDims >= 0, "a procedure has arguments");
    static constexpr int kTotal = nIn + nOut;
    using Shared = qx::proc::Wrapper<Base>;

public:
    QX_ProcedureTemplate() : Shared(TheShape()) { this->Bind(Storage()); }
    QX_ProcedureTemplate(const QX_ProcedureTemplate& other)
        : Shared(other), m_dimSizes(other.m_dimSizes), m_offsets(other.m_offsets), m_byRef(other.m_byRef) {
        std::memcpy(static_cast<void*>(m_consts), other.m_consts, sizeof m_consts);
        this->Bind(Storage());
    }
    QX_ProcedureTemplate& operator=(const QX_ProcedureTemplate& other) {
        if (this != &other) {
            Shared::operator=(other);
            m_dimSizes = other.m_dimSizes;
            m_offsets = other.m_offsets;
            m_byRef = other.m_byRef;
            std::memcpy(static_cast<void*>(m_consts), other.m_consts, sizeof m_consts);
        }
        return *this;
    }
    ~QX_ProcedureTemplate() override;

    Proc& P() { return static_cast<Proc&>(*this); }
    const Proc& P() const { return static_cast<const Proc&>(*this); }

    static int InputArgs() { return nIn; }
    static int OutputArgs() { return nOut; }
    static int TotalArgs() { return kTotal; }

private:
    // The row of the class: its hooks (which its hook functions answer) and its argument table.
    static const qx::proc::Shape& TheShape() {
        static constexpr qx::proc::Shape shape{nIn, nOut, nDims, Version, Proc::kHooks, Proc::kArgs};
        return shape;
    }
    qx::proc::Slots Storage() { return {m_dimSizes.data(), m_offsets.data(), m_byRef.data(), m_consts}; }

    std::array<int32_t, static_cast<size_t>(nDims) + 1> m_dimSizes{};
    std::array<int32_t, static_cast<size_t>(kTotal)> m_offsets{};
    std::array<bool, static_cast<size_t>(kTotal)> m_byRef{};
    ConstProcValue m_consts[nIn + 1];
};

// Out of line, so that every instance of the template defines its destructor.
template <class Proc, int nIn, int nOut, int nDims, class Base, int Version>
QX_ProcedureTemplate<Proc, nIn, nOut, nDims, Base, Version>::~QX_ProcedureTemplate() = default;
