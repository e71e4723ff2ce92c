// The procedure wrapper template: how a call of an external procedure is declared argument by
// argument, laid out in the argument buffer, turned into procedure equations, called, and answered
// with residuals and derivatives. A procedure class (classes.h) supplies only its argument table,
// its names and its hooks.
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
    bool isVar;    // inputs: written back after a call when the class writes inputs back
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
            if (a.type != REAL || a.isVar) return false;
            ++outputs;
        } else {
            if (outputs > 0 || a.type < 2 || a.type > 5) return false;
            ++inputs;
        }
        dims += a.dims;
    }
    return inputs == nIn && outputs == nOut && dims == nDims;
}

template <int N, size_t M>
constexpr std::array<bool, static_cast<size_t>(N)> InputFlags(const Arg (&args)[M]) {
    std::array<bool, static_cast<size_t>(N)> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = args[i].isVar;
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

}  // namespace qx::proc

template <class Proc, int nIn, int nOut, int nDims, class Base, int Version>
class QX_ProcedureTemplate : public Base {
    static_assert(Version == 1 || Version == 2 || Version == 4, "interface versions are 1, 2 and 4");
    static_assert(nIn >= 0 && nOut >= 0 && nIn + nOut > 0 && nDims >= 0, "a procedure has arguments");
    static constexpr int kTotal = nIn + nOut;

public:
    QX_ProcedureTemplate() = default;
    // Everything but the owned blocks is copied; the copy makes its own when it needs them.
    QX_ProcedureTemplate(const QX_ProcedureTemplate& other) : Base(other) { CopyFrom(other); }
    QX_ProcedureTemplate& operator=(const QX_ProcedureTemplate& other) {
        if (this != &other) {
            Base::operator=(other);
            FreeOwned();
            Free(m_elementConsts);
            CopyFrom(other);
        }
        return *this;
    }
    ~QX_ProcedureTemplate() override {
        FreeOwned();
        Free(m_elementConsts);
    }

    Proc& P() { return static_cast<Proc&>(*this); }
    const Proc& P() const { return static_cast<const Proc&>(*this); }

    static int InputArgs() { return nIn; }
    static int OutputArgs() { return nOut; }
    static int TotalArgs() { return kTotal; }

    // ---- declaration of the arguments ----
    //
    // The arguments are declared in the order of the argument table, in a sizing pass and a storing
    // pass, each ended by LastArgument. A declaration that breaks the table (too many arguments,
    // a constant for an output or an array, sizes or elements that do not match) is refused: the
    // wrapper then counts nothing, makes no equations and is never called. A wrapper that the host
    // had no memory for (its buffers, its constant elements, one of its equations) says so through
    // NoMemory.

    void SetArg(bool byReference) {
        if (m_refused) return;
        if (m_sizing && !ArgumentComplete()) return Refuse();
        if (m_argCursor + 1 >= kTotal) return Refuse();
        ++m_argCursor;
        m_byRef[m_argCursor] = byReference;
        if (!m_sizing) return;
        SetOffset(m_units);
        m_dimsLeft = Proc::Dimensions(m_argCursor);
        if (m_dimsLeft == 0) {
            AddUnits(this->TypeSize(Proc::Type(m_argCursor)));
            m_pending = byReference ? 1 : 0;
        } else {
            m_elementProduct = 1;
            m_pending = -1;  // known once the last size is given
        }
        if (m_argCursor == nIn) m_firstOutputDim = m_dimCursor;
    }

    void Argument(QX_VarParam& variable) {
        SetArg(true);
        Element(variable);
    }
    void Argument(const char* text) {
        if (Constant()) m_consts[m_argCursor] = text;
    }
    void Argument(QX_StringSetIter& iterator) {
        if (Constant()) m_consts[m_argCursor] = iterator.v();
    }
    void Argument(int32_t value) {
        if (Constant()) m_consts[m_argCursor] = value;
    }
    void Argument(QX_IntegerSetIter& iterator) {
        if (Constant()) m_consts[m_argCursor] = iterator.v();
    }
    void Argument(double value) {
        if (Constant()) m_consts[m_argCursor] = value;
    }
    // Opens an array argument: its sizes and then its elements follow.
    void Argument() { SetArg(true); }

    void SetDimensionSize(int32_t size) {
        if (m_refused || !m_sizing) return;
        const auto slot = static_cast<size_t>(m_dimCursor);
        if constexpr (nDims == 0) return Refuse();  // a class without array arguments takes no size
        if (m_argCursor < 0 || m_dimsLeft <= 0 || slot >= static_cast<size_t>(nDims)) return Refuse();
        size = std::max(size, 0);
        m_dimSizes[slot] = size;
        ++m_dimCursor;
        m_elementProduct *= size;
        if (--m_dimsLeft > 0) return;
        const int32_t type = Proc::Type(m_argCursor);
        // Texts of the C convention are reached through a table of their addresses.
        if (!Base::FortranConvention() && type == qx::proc::TEXT)
            AddUnits(m_elementProduct * static_cast<int64_t>(sizeof(const char*)));
        AddUnits(m_elementProduct * this->TypeSize(type));
        m_pending = m_elementProduct;
    }

    void Element(QX_VarParam& variable) {
        if (m_refused) return;
        if (m_argCursor < 0) return Refuse();
        if (m_sizing) {
            if (m_pending <= 0) return Refuse();
            --m_pending;
        } else if (this->m_ppVars == nullptr) {
            return Refuse();
        }
        if (m_argCursor < nIn) {
            if (m_sizing) {
                if (Base::IsSolverVariable(variable)) ++this->m_nFreeInputs;
            } else {
                if (this->m_nInputVarElements >= this->m_nListInputs) return Refuse();
                // The free inputs are fixed here: the pattern, the derivative columns and the
                // forward differences all follow this one decision.
                const bool isFree = Base::IsSolverVariable(variable);
                this->m_ppVars[this->m_nInputVarElements] = &variable;
                this->m_pFree[this->m_nInputVarElements] = isFree ? 1 : 0;
                if (isFree) ++this->m_nFreeInputs;
            }
            ++this->m_nInputVarElements;
            ++this->m_nInputElements;
        } else {
            if (!m_sizing) {
                if (this->m_nOutputElements >= this->m_nHostOutputs || this->m_nInputVarElements != this->m_nListInputs)
                    return Refuse();
                this->m_ppVars[this->m_nInputVarElements + this->m_nOutputElements] = &variable;
            }
            ++this->m_nOutputElements;
        }
    }

    // A constant element of an array input, where the element has no variable (a structure that
    // does not list the component holds no element for it, and the element's default stands in).
    // It takes its place among the input elements and is packed with its array, but it is no
    // variable: never a free input, never given a derivative column, never written back.
    void Element(double value) { ConstantElement(value); }
    void Element(int32_t value) { ConstantElement(value); }
    void Element(const char* text) { ConstantElement(text); }

    // Ends a pass. At the end of the sizing pass the host makes the argument buffer and the
    // variable list; the counts start again for the storing pass.
    void LastArgument() {
        if (!m_sizing) {
            Stored();
            return;
        }
        if (!m_refused && !(m_argCursor == kTotal - 1 && ArgumentComplete())) Refuse();
        if (!m_refused) {
            P().CreateDerivatives();
            this->FinalizeConstruction(nOut > 0 ? GetOffset(nIn) : m_units, m_units);
            if (this->m_pArgs == nullptr) RefuseForMemory();
        }
        if (!m_refused && m_nConstElements > 0) {
            m_elementConsts = Allocate<ElementConst>(m_nConstElements);
            if (m_elementConsts == nullptr) {
                RefuseForMemory();
            } else {
                for (int32_t c = 0; c < m_nConstElements; ++c) new (&m_elementConsts[c]) ElementConst();
            }
        }
        m_constCursor = 0;
        this->m_nInputVarElements = 0;
        this->m_nOutputElements = 0;
        this->m_nInputElements = 0;
        this->m_nFreeInputs = 0;
        m_argCursor = -1;
        m_sizing = false;
    }

    void SetOffset(int32_t unit) { m_offsets[m_argCursor] = unit + Base::LanguageBaseIndex(); }
    int32_t GetOffset(int32_t position) const { return m_offsets[position] - Base::LanguageBaseIndex(); }
    const int32_t* GetOffsets(int32_t position) const { return m_offsets.data() + position; }
    int32_t GetIntegerArg(int32_t position) const { return m_consts[position].Integer(); }
    double GetRealArg(int32_t position) const { return m_consts[position].Real(); }
    const char* GetStringArg(int32_t position) const { return m_consts[position].String(); }
    bool ByReference(int32_t position) const { return m_byRef[position]; }
    // Stand-in view for tests: the dimension sizes and the index of the first output's.
    int32_t DimensionSize(int32_t index) const { return m_dimSizes[index]; }
    int32_t FirstOutputDimension() const { return m_firstOutputDim; }
    bool Refused() const { return m_refused; }
    bool NoMemory() const { return m_noMemory; }
    int32_t ConstantElements() const { return m_nConstElements; }

    // ---- procedure equations ----

    // One procedure equation per output element in group, each with its output element and the
    // free input elements as occurring variables; then the call is handed to the owner.
    void CreateEquationsAndSetGroup(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter,
                                    QX_ModelTypeEx* owner, const char* name, int32_t tear) {
        CreateEquations(group, callId, p, q, counter, owner, name, tear);
    }
    void CreateEquationsAndSetGroup(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter,
                                    QX_StructureTypeEx* owner, const char* name, int32_t tear) {
        CreateEquations(group, callId, p, q, counter, owner, name, tear);
    }

    // What the call adds to the owner's structure: its output elements as equations, and one
    // nonzero per output element for the output and one per free input element.
    int32_t NZAndEqnContribution(QX_ModelTypeEx* owner, int32_t group, int32_t& count) {
        return Contribution(owner, group, count);
    }
    int32_t NZAndEqnContribution(QX_StructureTypeEx* owner, int32_t group, int32_t& count) {
        return Contribution(owner, group, count);
    }

    // ---- calling the procedure ----

    int32_t CallFn(int32_t type, bool flag) {
        if (!Ready()) return zkt::kProcNotReady;
        switch (type) {
            case QX_ProcedureType::kPrecall:
                if (this->LastCall(QX_ProcedureType::kPrecall)) return 0;
                if (this->m_pDerivBlock) std::fill_n(this->m_pDerivBlock, this->m_nDerivCount, 0.0);
                this->m_bChanged = true;
                break;
            case QX_ProcedureType::kPostcall:
                if (this->LastCall(QX_ProcedureType::kPostcall) || this->LastCall(-1)) return 0;
                this->m_bChanged = true;
                break;
            case QX_ProcedureType::kValues:
            case QX_ProcedureType::kDerivatives:
                type = Proc::ReturnsDerivatives() ? QX_ProcedureType::kValuesAndDerivatives : QX_ProcedureType::kValues;
                [[fallthrough]];
            case QX_ProcedureType::kValuesAndDerivatives:
                this->m_bChanged = !(this->LastCall(type) && !Proc::AlwaysCall() && nIn > 0);
                break;
            default: return zkt::kProcBadCallType;
        }
        PackInputVars();
        if (!this->m_bChanged) return 0;
        m_fresh = true;
        if (P().PresetOutputs()) PackOutputVars();
        int32_t ifail = 1;
        int32_t callType = type;
        int32_t hostCopy = this->m_nHostInt2;
        int32_t result = this->EnsureCompatibleDLLLoaded(Version);
        if (result < 0) return result;
        QX_COMPONENTLISTNAME* list = this->ComponentListName();
        if (list) Base::BeginPropertiesCall(*list);
        result = Enter(callType, ifail, hostCopy);
        if (list) Base::EndPropertiesCall(*list);
        if (result < 0) return result;
        result = this->CheckIFailAndOutputs(ifail, callType, flag);
        if (result < 0) return result;
        if (!(this->LastCall(QX_ProcedureType::kValues) || this->LastCall(QX_ProcedureType::kValuesAndDerivatives)))
            return result;
        // Inputs are written back after real calls only, never while a derivative probe holds a
        // perturbed input.
        if (Proc::PostsetInputs() && !m_probing) UnpackInputVars();
        if (this->LastCall(QX_ProcedureType::kValuesAndDerivatives)) P().NegateDerivatives();
        return result;
    }

    // Packs every input at its slot; raises the changed flag when a stored value differs.
    void PackInputVars() {
        m_dimCursor = 0;
        m_argCursor = 0;
        this->m_ppVarCursor = this->m_ppVars;
        int64_t element = 0;   // the argument's first input element
        int32_t constant = 0;  // the next constant element
        while (m_argCursor < nIn) {
            const int32_t dims = Proc::Dimensions(m_argCursor);
            const int64_t n = ElementsAt(m_dimCursor, dims);
            const int64_t first = element;
            element += n;
            if (dims > 0 && ConstantWithin(constant, first + n)) {
                PackElements(dims, n, first, constant);
                continue;
            }
            switch (Proc::Type(m_argCursor)) {
                case 2:
                case 3:
                    if (ByReference(m_argCursor))
                        PackVarInteger();
                    else
                        PackVal(GetIntegerArg(m_argCursor));
                    break;
                case 4:
                    if (ByReference(m_argCursor))
                        PackVarReal();
                    else
                        PackVal(GetRealArg(m_argCursor));
                    break;
                case 5:
                    if (ByReference(m_argCursor))
                        PackVarString();
                    else
                        PackVal(GetStringArg(m_argCursor));
                    break;
                default: ++m_argCursor; break;
            }
        }
    }

    // The current values of the output variables, into the output slots.
    void PackOutputVars() {
        double* out = this->m_pArgs + (nOut > 0 ? GetOffset(nIn) : 0);
        for (int32_t k = 0; k < this->m_nOutputElements; ++k) out[k] = Base::Real(*this->m_ppVarCursor[k]);
    }

    bool PackVal(int32_t value) {
        unsigned char* slot = Slot(m_argCursor++);
        int32_t old;
        std::memcpy(&old, slot, sizeof old);
        if (old != value) {
            std::memcpy(slot, &value, sizeof value);
            this->m_bChanged = true;
        }
        return this->m_bChanged;
    }
    bool PackVal(double value) {
        double* slot = reinterpret_cast<double*>(Slot(m_argCursor++));
        if (!(*slot == value)) {  // a value that is no number always counts as changed
            *slot = value;
            this->m_bChanged = true;
        }
        return this->m_bChanged;
    }
    bool PackVal(const char* text) { return this->PackStr(Slot(m_argCursor++), text); }

    bool PackVarInteger() {
        if (Proc::Dimensions(m_argCursor) == 0) return PackVal(Base::Integer(**this->m_ppVarCursor++));
        return PackArray(&Base::PackIntegerArray);
    }
    bool PackVarReal() {
        if (Proc::Dimensions(m_argCursor) == 0) return PackVal(Base::Real(**this->m_ppVarCursor++));
        return PackArray(&Base::PackRealArray);
    }
    bool PackVarString() {
        if (Proc::Dimensions(m_argCursor) == 0) return PackVal(Base::String(**this->m_ppVarCursor++));
        return PackArray(&Base::PackStringArray);
    }

    // An array input that holds constant elements, element by element: a constant element from
    // its constant, every other from the next variable, in the cells the host's array packing
    // would use.
    bool PackElements(int32_t dims, int64_t n, int64_t first, int32_t& constant) {
        const int32_t type = Proc::Type(m_argCursor);
        unsigned char* cells = Slot(m_argCursor++);
        m_dimCursor += dims;
        if (type == qx::proc::TEXT && !Base::FortranConvention()) cells += TextTableBytes(n);
        for (int64_t e = 0; e < n; ++e) {
            const ConstProcValue* c = ConstantAt(constant, first + e);
            const QX_VarParam* v = c ? nullptr : *this->m_ppVarCursor++;
            if (type == 2 || type == 3) {
                const int32_t value = c ? c->Integer() : Base::Integer(*v);
                int32_t old;
                std::memcpy(&old, cells + 4 * e, sizeof old);
                if (old != value) {
                    std::memcpy(cells + 4 * e, &value, sizeof value);
                    this->m_bChanged = true;
                }
            } else if (type == qx::proc::REAL) {
                const double value = c ? c->Real() : Base::Real(*v);
                double old;
                std::memcpy(&old, cells + 8 * e, sizeof old);
                if (!(old == value)) {
                    std::memcpy(cells + 8 * e, &value, sizeof value);
                    this->m_bChanged = true;
                }
            } else if (type == qx::proc::TEXT) {
                this->PackStr(cells + ConstProcValue::kTextWidth * e, c ? c->String() : Base::String(*v));
            }
        }
        return this->m_bChanged;
    }

    // ---- residuals and derivatives ----

    // Output minus result for every output element; a failed call skips its rows.
    int32_t Residuals(double* values, int32_t& count) override {
        const int32_t r = CallFn(QX_ProcedureType::kValues, true);
        if (r < 0) {
            count += this->m_nHostOutputs;
            return r;
        }
        const double* results = Results();
        QX_VarParam* const* outputs = this->m_ppVars + this->m_nListInputs;
        for (int32_t k = 0; k < this->m_nHostOutputs; ++k) values[count++] = Base::Real(*outputs[k]) - results[k];
        return r;
    }

    // One row per output element: 1 for the output itself, then one entry per free input element.
    int32_t Jacobian(double* values, int32_t& count) override {
        if (this->m_pDerivStore == nullptr) {
            // Cleared, so that nothing unset is ever handed out before derivatives were stored.
            const int64_t size = int64_t{this->m_nInputElements} * this->m_nHostOutputs;
            this->m_pDerivStore = Allocate<double>(size);
            if (this->m_pDerivStore) std::fill_n(this->m_pDerivStore, size, 0.0);
        }
        const int32_t r = CallFn(QX_ProcedureType::kDerivatives, true);
        if (r < 0 || Proc::ReturnsDerivatives() || !m_fresh) return CopyDerivatives(values, count, r);
        return ForwardDifferences(values, count, r);
    }

    // ---- write-back of inputs ----

    // Inputs that the procedure changed go back into their variables, argument by argument; only
    // inputs marked in the argument table, and only solver variables.
    void UnpackInputVars() {
        int32_t dim = 0;
        int32_t var = 0;
        int64_t element = 0;
        int32_t constant = 0;
        for (int32_t i = 0; i < nIn; ++i) {
            const int32_t dims = Proc::Dimensions(i);
            const int64_t n = ElementsAt(dim, dims);
            const int64_t first = element;
            dim += dims;
            element += n;
            if (!ByReference(i)) continue;
            const unsigned char* cells = Slot(i);
            const int32_t type = Proc::Type(i);
            if (type == qx::proc::TEXT && dims > 0 && !Base::FortranConvention())
                cells += TextTableBytes(n);  // past the address table
            for (int64_t e = 0; e < n; ++e) {
                if (ConstantAt(constant, first + e)) continue;
                QX_VarParam& v = *this->m_ppVars[var++];
                if (!Proc::IsVariableInput(i)) continue;
                if (type == 2 || type == 3) {
                    int32_t returned;
                    std::memcpy(&returned, cells + 4 * e, sizeof returned);
                    if (Base::IsSolverVariable(v) && Base::Integer(v) != returned) WriteBack(v, returned);
                } else if (type == qx::proc::REAL) {
                    double returned;
                    std::memcpy(&returned, cells + 8 * e, sizeof returned);
                    if (Base::IsSolverVariable(v) && !(Base::Real(v) == returned)) WriteBack(v, returned);
                } else if (type == qx::proc::TEXT) {
                    char text[ConstProcValue::kTextWidth + 1] = {};
                    std::memcpy(text, cells + ConstProcValue::kTextWidth * e, ConstProcValue::kTextWidth);
                    for (int32_t c = static_cast<int32_t>(std::strlen(text)) - 1; c >= 0 && text[c] == ' '; --c)
                        text[c] = '\0';
                    const char* current = Base::String(v);
                    if (text[0] != '\0' && Base::IsSolverVariable(v) && current && std::strcmp(current, text) != 0)
                        WriteBack(v, text);
                }
            }
        }
        m_dimCursor = 0;
        m_argCursor = 0;
    }

    // Addresses of the C convention's text array elements; called by the host once the buffer exists.
    // It overrides the C base's hook and is a plain member over the other base.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    void InitializeCStrings() {
        int32_t dim = 0;
        for (int32_t i = 0; i < nIn; ++i) {
            const int32_t dims = Proc::Dimensions(i);
            if (dims == 0) continue;
            const int64_t n = ElementsAt(dim, dims);
            dim += dims;
            if (Proc::Type(i) != qx::proc::TEXT || Base::FortranConvention()) continue;
            unsigned char* table = Slot(i);
            char* field = reinterpret_cast<char*>(table + TextTableBytes(n));
            for (int64_t e = 0; e < n; ++e, field += ConstProcValue::kTextWidth) {
                const char* address = field;
                std::memcpy(table + sizeof(const char*) * e, &address, sizeof address);
            }
        }
    }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

private:
    void CopyFrom(const QX_ProcedureTemplate& o) {
        m_elementProduct = o.m_elementProduct;
        m_dimsLeft = o.m_dimsLeft;
        m_dimCursor = o.m_dimCursor;
        m_firstOutputDim = o.m_firstOutputDim;
        m_dimSizes = o.m_dimSizes;
        m_argCursor = o.m_argCursor;
        m_units = o.m_units;
        m_offsets = o.m_offsets;
        m_sizing = o.m_sizing;
        m_byRef = o.m_byRef;
        std::memcpy(static_cast<void*>(m_consts), o.m_consts, sizeof m_consts);
        m_fresh = o.m_fresh;
        m_refused = o.m_refused;
        m_ready = o.m_ready;
        m_pending = o.m_pending;
        m_snapshot = nullptr;
        m_rows = nullptr;
        m_cols = nullptr;
        m_noMemory = o.m_noMemory;
        // The constant elements belong to the declaration: the copy has its own, or cannot be
        // called.
        m_nConstElements = o.m_nConstElements;
        m_constCursor = o.m_constCursor;
        m_elementConsts = nullptr;
        if (o.m_elementConsts != nullptr) {
            m_elementConsts = Allocate<ElementConst>(m_nConstElements);
            if (m_elementConsts != nullptr) {
                std::memcpy(static_cast<void*>(m_elementConsts), o.m_elementConsts,
                            sizeof(ElementConst) * static_cast<size_t>(m_nConstElements));
            } else {
                m_refused = true;
                m_noMemory = true;
            }
        }
    }

    void FreeOwned() {
        Free(m_snapshot);
        Free(m_rows);
        Free(m_cols);
        m_snapshot = nullptr;
        m_rows = nullptr;
        m_cols = nullptr;
    }

    // Arrays the wrapper owns come from the host allocator; a count whose byte size does not fit
    // 32 bits asks for the refused size instead of a short block.
    template <class T>
    static T* Allocate(int64_t count) {
        if (count <= 0) return nullptr;
        const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
        const bool fits = bytes / sizeof(T) == static_cast<uint64_t>(count) && bytes < zkt::kAllocSizeLimit;
        return static_cast<T*>(QX_PtrVectorObject::operator new[](fits ? static_cast<size_t>(bytes)
                                                                       : static_cast<size_t>(zkt::kAllocSizeLimit)));
    }
    static void Free(void* block) { QX_PtrVectorObject::operator delete[](block); }

    void Refuse() {
        m_refused = true;
        this->m_nFreeInputs = 0;
        this->m_nInputVarElements = 0;
        this->m_nInputElements = 0;
        this->m_nOutputElements = 0;
    }
    void RefuseForMemory() {
        m_noMemory = true;
        Refuse();
    }

    template <class V>
    void ConstantElement(V value) {
        if (m_refused) return;
        if (m_argCursor < 0 || m_argCursor >= nIn || Proc::Dimensions(m_argCursor) == 0) return Refuse();
        if (m_sizing) {
            if (m_pending <= 0) return Refuse();
            --m_pending;
            ++m_nConstElements;
        } else {
            if (m_elementConsts == nullptr || m_constCursor >= m_nConstElements) return Refuse();
            ElementConst& c = m_elementConsts[m_constCursor++];
            c.element = this->m_nInputElements;
            c.value = value;
        }
        ++this->m_nInputElements;
    }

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

    // A constant is a scalar input.
    bool Constant() {
        SetArg(false);
        if (m_refused) return false;
        if constexpr (nIn == 0) {
            // A class without inputs has no constant slot to store into.
            Refuse();
            return false;
        } else {
            if (m_argCursor >= nIn || Proc::Dimensions(m_argCursor) != 0) {
                Refuse();
                return false;
            }
            ++this->m_nInputElements;
            return true;
        }
    }

    // Units of bytes, rounded up; a buffer beyond 2 GiB is refused.
    void AddUnits(int64_t bytes) {
        const int64_t units = m_units + (bytes + 7) / 8;
        if (units > std::numeric_limits<int32_t>::max() / 8) return Refuse();
        m_units = static_cast<int32_t>(units);
    }

    int64_t ElementsAt(int32_t dim, int32_t dims) const {
        int64_t n = 1;
        for (int32_t d = 0; d < dims; ++d) n *= m_dimSizes[dim + d];
        return n;
    }

    // The end of the storing pass: it must have declared exactly what the sizing pass sized.
    bool Stored() {
        if (m_ready || m_refused || m_sizing) return m_ready;
        if (this->m_pArgs && this->m_ppVars && m_argCursor == kTotal - 1 &&
            this->m_nInputVarElements == this->m_nListInputs && this->m_nOutputElements == this->m_nHostOutputs &&
            m_constCursor == m_nConstElements)
            m_ready = true;
        else
            Refuse();
        return m_ready;
    }

    // A wrapper can be called once its storing pass is complete.
    bool Ready() const { return m_ready && !m_refused && this->m_pArgs && this->m_ppVars; }

    unsigned char* Slot(int32_t position) const {
        return reinterpret_cast<unsigned char*>(this->m_pArgs + GetOffset(position));
    }
    const double* Results() const { return this->m_pArgs + (nOut > 0 ? GetOffset(nIn) : 0); }

    bool PackArray(bool (Base::*pack)(void*, int32_t, const int32_t*)) {
        const int32_t dims = Proc::Dimensions(m_argCursor);
        unsigned char* slot = Slot(m_argCursor++);
        (this->*pack)(slot, dims, m_dimSizes.data() + m_dimCursor);
        m_dimCursor += dims;
        return this->m_bChanged;
    }

    template <class Owner>
    int32_t Contribution(Owner* owner, int32_t group, int32_t& count) {
        // A counting wrapper's declaration must be complete, as the storing wrapper's will be checked.
        if (!m_refused && m_sizing && !(m_argCursor == kTotal - 1 && ArgumentComplete())) Refuse();
        owner->SetGroupLimits(group);
        count += this->m_nOutputElements;
        const int64_t nz = int64_t{this->m_nOutputElements} * (this->m_nFreeInputs + 1);
        return static_cast<int32_t>(std::min<int64_t>(nz, std::numeric_limits<int32_t>::max()));
    }

    template <class Owner>
    void CreateEquations(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter, Owner* owner,
                         const char* name, int32_t tear) {
        if (!Stored()) {
            owner->AddProcCall(nullptr, group);
            return;
        }
        QX_ModelExtensions& x = *owner;
        int32_t element = 1;
        int32_t outCursor = this->m_nInputVarElements;
        int32_t dim = m_firstOutputDim;
        char label[1024];
        for (int32_t arg = nIn; arg < kTotal; ++arg) {
            const int32_t dims = Proc::Dimensions(arg);
            const int64_t elements = ElementsAt(dim, dims);
            dim += dims;
            const int head = std::snprintf(label, sizeof label, "[%d", arg - nIn + 1);
            for (int64_t k = 1; k <= elements; ++k, ++element, ++outCursor) {
                if (dims == 0)
                    std::snprintf(label + head, sizeof label - static_cast<size_t>(head), "]");
                else
                    std::snprintf(label + head, sizeof label - static_cast<size_t>(head), "_%lld]",
                                  static_cast<long long>(k));
                auto* equation = new QX_ProcedureEquationType(this, element, callId, owner, name, counter, tear, label);
                if (equation == nullptr) {  // no memory: this equation is not handed over
                    m_noMemory = true;
                    continue;
                }
                owner->AddEquation(equation, counter, group);
                const int32_t row = counter - 1;
                x.AddProcExpression(this, element, row, name);
                x.AddTerm(*this->m_ppVars[outCursor], p, q, row);
                for (int32_t i = 0; i < this->m_nInputVarElements; ++i)
                    if (this->m_pFree[i]) x.AddTerm(*this->m_ppVars[i], p, q, row);
            }
        }
        owner->AddProcCall(this->m_nOutputElements > 0 ? this : nullptr, group);
    }

    // Calls the entry point with the argument list of the interface version; negative when the
    // version 4 index arrays could not be made or the host gave no entry.
    int32_t Enter(int32_t& callType, int32_t& ifail, int32_t& hostCopy) {
        double* args = this->m_pArgs;
        int32_t* dims = m_dimSizes.data();
        int32_t* dimsOut = m_dimSizes.data() + m_firstOutputDim;
        if constexpr (Version == 4) {
            if (this->m_nDerivCount != 0 && m_rows == nullptr && !BuildIndexArrays()) return zkt::kProcNoMemory;
            QX_ProcEntry4 entry = this->GetProcedure13Address(this->m_pEntry);
            if (entry == nullptr) return zkt::kProcNoEntry;
            int32_t scratch = 0;
            const bool indexed = this->m_nDerivCount != 0;
            entry(&callType, args, dims, args, dimsOut, GetOffsets(0), GetOffsets(nIn), &this->m_nHostInt,
                  this->m_pHostReals, &hostCopy, &this->m_nDerivCount, indexed ? m_rows : nullptr,
                  indexed ? m_cols : nullptr, &scratch, this->m_pDerivBlock, &ifail);
        } else {
            QX_ProcEntry entry = this->GetProcedureAddress(this->m_pEntry);
            if (entry == nullptr) return zkt::kProcNoEntry;
            entry(args, dims, args, dimsOut, GetOffsets(0), GetOffsets(nIn), &ifail, &this->m_nHostInt,
                  this->m_pHostReals, &hostCopy, this->m_pDerivBlock, &this->m_nOutputElements, &this->m_nInputElements,
                  &callType);
        }
        return 0;
    }

    // Row and column (from 1) of every derivative entry, row-major over output and input elements.
    bool BuildIndexArrays() {
        m_rows = Allocate<int32_t>(this->m_nDerivCount);
        m_cols = m_rows ? Allocate<int32_t>(this->m_nDerivCount) : nullptr;
        if (m_cols == nullptr) {
            FreeOwned();
            return false;
        }
        int32_t i = 0;
        for (int32_t j = 0; j < this->m_nOutputElements; ++j)
            for (int32_t k = 0; k < this->m_nInputElements && i < this->m_nDerivCount; ++k, ++i) {
                m_rows[i] = j + 1;
                m_cols[i] = k + 1;
            }
        return true;
    }

    // The stored derivatives: 1 for each row's output, then the store's entries of the free inputs.
    int32_t CopyDerivatives(double* values, int32_t& count, int32_t r) {
        const double* store = this->m_pDerivStore;
        int64_t k = 0;
        for (int32_t row = 0; row < this->m_nHostOutputs; ++row) {
            values[count++] = 1.0;
            int32_t dim = 0;
            int32_t var = 0;
            int32_t constant = 0;
            const int64_t rowStart = k;
            for (int32_t i = 0; i < nIn; ++i) {
                const int32_t dims = Proc::Dimensions(i);
                const int64_t n = ElementsAt(dim, dims);
                dim += dims;
                if (!ByReference(i)) {
                    ++k;
                    continue;
                }
                for (int64_t e = 0; e < n; ++e, ++k) {
                    if (ConstantAt(constant, k - rowStart)) continue;
                    if (this->m_pFree[var++]) values[count++] = store ? store[k] : 0.0;
                }
            }
        }
        return r;
    }

    // The perturbed value of one input and its step: 1e-6, relative above 1 in magnitude, turned
    // round or moved to the farther bound where the bounds leave no room (a tie goes to the upper
    // bound); a step of 0 when both bounds equal the value.
    struct Probe {
        double value;
        double step;
    };
    static Probe Step(double x, double lower, double upper) {
        double h = std::fabs(x) > 1.0 ? std::fabs(x) * 1e-6 : 1e-6;
        double xp = x + h;
        if (lower > xp || upper < xp) {
            h = -h;
            xp = x + h;
        }
        if (lower > xp || upper < xp) {
            if (x - lower <= upper - x)
                xp = upper;
            else
                xp = lower;
            h = xp - x;
        }
        return {xp, h};
    }

    // Perturbs each free input element once and calls the procedure. A column whose probe cannot
    // be made (zero step, excluded by the update controller) or whose call fails holds 0; after a
    // failed probe the derivatives stay marked for recomputation, so the failure is never later
    // handed out as a result.
    int32_t ForwardDifferences(double* values, int32_t& count, int32_t r) {
        const int32_t outputs = this->m_nHostOutputs;
        const int32_t width = this->m_nFreeInputs + 1;
        const int32_t base = count;
        if (m_snapshot == nullptr) m_snapshot = Allocate<double>(outputs);
        if (m_snapshot == nullptr && outputs > 0) {
            for (int32_t i = 0; i < outputs * width; ++i) values[count + i] = i % width == 0 ? 1.0 : 0.0;
            count += outputs * width;
            return zkt::kProcNoMemory;
        }
        std::copy_n(Results(), outputs, m_snapshot);
        QX_IncrementalUpdate* controller = this->UpdateController();
        bool probeFailed = false;
        int32_t column = 0;
        int32_t dim = 0;
        int32_t var = 0;
        int32_t constant = 0;
        int32_t element = 0;  // input element index in the store's rows
        for (int32_t i = 0; i < nIn; ++i) {
            const int32_t dims = Proc::Dimensions(i);
            const int64_t n = ElementsAt(dim, dims);
            dim += dims;
            if (!ByReference(i)) {
                ++element;
                continue;
            }
            for (int64_t e = 0; e < n; ++e, ++element) {
                if (ConstantAt(constant, element)) continue;
                QX_VarParam& v = *this->m_ppVars[var];
                if (!this->m_pFree[var++]) continue;
                ++column;
                auto put = [&](int32_t row, double d) {
                    values[base + row * width + column] = d;
                    if (this->m_pDerivStore) this->m_pDerivStore[int64_t{row} * this->m_nInputElements + element] = d;
                };
                const double x = Base::Real(v);
                const Probe probe = Step(x, Base::LowerBound(v), Base::UpperBound(v));
                const double xp = probe.value;
                const double h = probe.step;
                if ((controller && !controller->IncludesVariable(&v)) || h == 0.0) {
                    for (int32_t row = 0; row < outputs; ++row) put(row, 0.0);
                    continue;
                }
                if (Base::IsDefaultAssignment(v)) {
                    const QX_Value value(xp, qx::proc::kProbeValueCode);
                    v.Assign(&value);
                } else {
                    Base::SetCurrentValue(v, xp);
                }
                m_probing = true;
                const int32_t r2 = CallFn(QX_ProcedureType::kValues, true);
                m_probing = false;
                Base::SetCurrentValue(v, x);
                if (r2 < 0) {
                    if (r >= 0) r = r2;
                    probeFailed = true;
                    for (int32_t row = 0; row < outputs; ++row) put(row, 0.0);
                    continue;
                }
                const double* results = Results();
                for (int32_t row = 0; row < outputs; ++row) {
                    const double d = results[row] - m_snapshot[row];
                    double entry;
                    if (std::fabs(h) <= 1.0 && std::fabs(h) * qx::proc::kDerivativeLimit < std::fabs(d))
                        entry = (h < 0) == (d < 0) ? -qx::proc::kDerivativeLimit : qx::proc::kDerivativeLimit;
                    else
                        entry = -d / h;
                    put(row, entry);
                }
            }
        }
        for (int32_t row = 0; row < outputs; ++row) values[base + row * width] = 1.0;
        count += outputs * width;
        PackInputVars();
        std::copy_n(m_snapshot, outputs, this->m_pArgs + (nOut > 0 ? GetOffset(nIn) : 0));
        if (!probeFailed) m_fresh = false;
        return r;
    }

    template <class T>
    void WriteBack(QX_VarParam& v, T value) {
        if (Base::IsDefaultAssignment(v)) {
            const QX_Value assigned(value, qx::proc::kProbeValueCode);
            v.Assign(&assigned);
        } else {
            Base::SetCurrentValue(v, value);
        }
        if (QX_IncrementalUpdate* controller = this->UpdateController()) controller->VariableChanged(&v, 0);
    }
    void WriteBack(QX_VarParam& v, int32_t value) { WriteBack(v, static_cast<double>(value)); }
    void WriteBack(QX_VarParam& v, char* text) { WriteBack<const char*>(v, text); }

    int64_t m_elementProduct = 0;
    int32_t m_dimsLeft = 0;
    int32_t m_dimCursor = 0;
    int32_t m_firstOutputDim = 0;
    std::array<int32_t, static_cast<size_t>(nDims) + 1> m_dimSizes{};
    int32_t m_argCursor = -1;
    int32_t m_units = 0;
    std::array<int32_t, static_cast<size_t>(kTotal)> m_offsets{};
    double* m_snapshot = nullptr;
    bool m_sizing = true;
    std::array<bool, static_cast<size_t>(kTotal)> m_byRef{};
    ConstProcValue m_consts[nIn + 1];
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
