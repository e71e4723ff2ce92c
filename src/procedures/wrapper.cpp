// The work of every procedure wrapper, once per base: declaring and laying out the arguments,
// making the procedure equations, calling the entry point, and answering residuals and
// derivatives, over the class's row (qx::proc::Shape) as data.
#include "procedures/template.h"

namespace qx::proc {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

// ---- copies ----

template <class Base>
Wrapper<Base>::Wrapper(const Wrapper& other) : Base(other), m_shape(other.m_shape) {
    CopyFrom(other);
}

template <class Base>
Wrapper<Base>& Wrapper<Base>::operator=(const Wrapper& other) {
    if (this != &other) {
        Base::operator=(other);
        FreeOwned();
        Free(m_elementConsts);
        CopyFrom(other);
    }
    return *this;
}

template <class Base>
Wrapper<Base>::~Wrapper() {
    FreeOwned();
    Free(m_elementConsts);
}

template <class Base>
void Wrapper<Base>::CopyFrom(const Wrapper& o) {
    m_elementProduct = o.m_elementProduct;
    m_dimsLeft = o.m_dimsLeft;
    m_dimCursor = o.m_dimCursor;
    m_firstOutputDim = o.m_firstOutputDim;
    m_argCursor = o.m_argCursor;
    m_units = o.m_units;
    m_sizing = o.m_sizing;
    m_fresh = o.m_fresh;
    m_refused = o.m_refused;
    m_ready = o.m_ready;
    m_pending = o.m_pending;
    m_snapshot = nullptr;
    m_columns = nullptr;
    m_nColumns = -1;
    m_plainReals = -1;
    m_rows = nullptr;
    m_cols = nullptr;
    m_noMemory = o.m_noMemory;
    // The constant elements belong to the declaration: the copy has its own, or cannot be called.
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

template <class Base>
void Wrapper<Base>::FreeOwned() {
    Free(m_snapshot);
    Free(m_columns);
    Free(m_rows);
    Free(m_cols);
    m_snapshot = nullptr;
    m_columns = nullptr;
    m_nColumns = -1;
    m_rows = nullptr;
    m_cols = nullptr;
}

// Arrays the wrapper owns come from the host allocator; a count whose byte size does not fit
// 32 bits asks for the refused size instead of a short block.
template <class Base>
template <class T>
T* Wrapper<Base>::Allocate(int64_t count) {
    if (count <= 0) return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
    const bool fits = bytes / sizeof(T) == static_cast<uint64_t>(count) && bytes < zkt::kAllocSizeLimit;
    return static_cast<T*>(QX_PtrVectorObject::operator new[](fits ? static_cast<size_t>(bytes)
                                                                   : static_cast<size_t>(zkt::kAllocSizeLimit)));
}

template <class Base>
void Wrapper<Base>::Free(void* block) {
    QX_PtrVectorObject::operator delete[](block);
}

// ---- declaration of the arguments ----

template <class Base>
void Wrapper<Base>::SetArg(bool byReference) {
    if (m_refused) return;
    if (m_sizing && !ArgumentComplete()) return Refuse();
    if (m_argCursor + 1 >= TotalCount()) return Refuse();
    ++m_argCursor;
    m_slots.byRef[m_argCursor] = byReference;
    if (!m_sizing) {
        // The forward-difference columns and the plain packing follow the by-reference flags:
        // found again when needed.
        Free(m_columns);
        m_columns = nullptr;
        m_nColumns = -1;
        m_plainReals = -1;
        return;
    }
    SetOffset(m_units);
    m_dimsLeft = Dimensions(m_argCursor);
    if (m_dimsLeft == 0) {
        AddUnits(this->TypeSize(Type(m_argCursor)));
        m_pending = byReference ? 1 : 0;
    } else {
        m_elementProduct = 1;
        m_pending = -1;  // known once the last size is given
    }
    if (m_argCursor == InputCount()) m_firstOutputDim = m_dimCursor;
}

template <class Base>
void Wrapper<Base>::Argument(QX_VarParam& variable) {
    SetArg(true);
    Element(variable);
}

template <class Base>
void Wrapper<Base>::Argument(const char* text) {
    if (Constant()) m_slots.consts[m_argCursor] = text;
}

template <class Base>
void Wrapper<Base>::Argument(QX_StringSetIter& iterator) {
    if (Constant()) m_slots.consts[m_argCursor] = iterator.v();
}

template <class Base>
void Wrapper<Base>::Argument(int32_t value) {
    if (Constant()) m_slots.consts[m_argCursor] = value;
}

template <class Base>
void Wrapper<Base>::Argument(QX_IntegerSetIter& iterator) {
    if (Constant()) m_slots.consts[m_argCursor] = iterator.v();
}

template <class Base>
void Wrapper<Base>::Argument(double value) {
    if (Constant()) m_slots.consts[m_argCursor] = value;
}

template <class Base>
void Wrapper<Base>::SetDimensionSize(int32_t size) {
    if (m_refused || !m_sizing) return;
    const int32_t slot = m_dimCursor;
    // A class without array arguments takes no size.
    if (m_argCursor < 0 || m_dimsLeft <= 0 || slot >= m_shape.nDims) return Refuse();
    size = std::max(size, 0);
    m_slots.dimSizes[slot] = size;
    ++m_dimCursor;
    m_elementProduct *= size;
    if (--m_dimsLeft > 0) return;
    const int32_t type = Type(m_argCursor);
    // Texts of the C convention are reached through a table of their addresses.
    if (!Base::FortranConvention() && type == TEXT)
        AddUnits(m_elementProduct * static_cast<int64_t>(sizeof(const char*)));
    AddUnits(m_elementProduct * this->TypeSize(type));
    m_pending = m_elementProduct;
}

template <class Base>
void Wrapper<Base>::Element(QX_VarParam& variable) {
    if (m_refused) return;
    if (m_argCursor < 0) return Refuse();
    if (m_sizing) {
        if (m_pending <= 0) return Refuse();
        --m_pending;
    } else if (this->m_ppVars == nullptr) {
        return Refuse();
    }
    if (m_argCursor < InputCount()) {
        if (m_sizing) {
            if (Base::IsSolverVariable(variable)) ++this->m_nFreeInputs;
        } else {
            if (this->m_nInputVarElements >= this->m_nListInputs) return Refuse();
            // The free inputs are fixed here: the pattern, the derivative columns and the forward
            // differences all follow this one decision.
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

template <class Base>
void Wrapper<Base>::LastArgument() {
    if (!m_sizing) {
        Stored();
        return;
    }
    if (!m_refused && !(m_argCursor == TotalCount() - 1 && ArgumentComplete())) Refuse();
    if (!m_refused) {
        // The class's CreateDerivatives: the host's derivative block for a class with derivatives.
        if (ReturnsDerivatives()) this->HandleDerivatives(false);
        this->FinalizeConstruction(m_shape.nOut > 0 ? GetOffset(InputCount()) : m_units, m_units);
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

template <class Base>
void Wrapper<Base>::Element(double value) {
    ConstantElement(value);
}

template <class Base>
void Wrapper<Base>::Element(int32_t value) {
    ConstantElement(value);
}

template <class Base>
void Wrapper<Base>::Element(const char* text) {
    ConstantElement(text);
}

template <class Base>
template <class V>
void Wrapper<Base>::ConstantElement(V value) {
    if (m_refused) return;
    if (m_argCursor < 0 || m_argCursor >= InputCount() || Dimensions(m_argCursor) == 0) return Refuse();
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

template <class Base>
void Wrapper<Base>::Refuse() {
    m_refused = true;
    this->m_nFreeInputs = 0;
    this->m_nInputVarElements = 0;
    this->m_nInputElements = 0;
    this->m_nOutputElements = 0;
}

// A constant is a scalar input.
template <class Base>
bool Wrapper<Base>::Constant() {
    SetArg(false);
    if (m_refused) return false;
    // A class without inputs has no constant slot to store into.
    if (m_argCursor >= InputCount() || Dimensions(m_argCursor) != 0) {
        Refuse();
        return false;
    }
    ++this->m_nInputElements;
    return true;
}

// Units of bytes, rounded up; a buffer beyond 2 GiB is refused.
template <class Base>
void Wrapper<Base>::AddUnits(int64_t bytes) {
    const int64_t units = m_units + (bytes + 7) / 8;
    if (units > std::numeric_limits<int32_t>::max() / 8) return Refuse();
    m_units = static_cast<int32_t>(units);
}

template <class Base>
int64_t Wrapper<Base>::ElementsAt(int32_t dim, int32_t dims) const {
    int64_t n = 1;
    for (int32_t d = 0; d < dims; ++d) n *= m_slots.dimSizes[dim + d];
    return n;
}

// The end of the storing pass: it must have declared exactly what the sizing pass sized.
template <class Base>
bool Wrapper<Base>::Stored() {
    if (m_ready || m_refused || m_sizing) return m_ready;
    if (this->m_pArgs && this->m_ppVars && m_argCursor == TotalCount() - 1 &&
        this->m_nInputVarElements == this->m_nListInputs && this->m_nOutputElements == this->m_nHostOutputs &&
        m_constCursor == m_nConstElements)
        m_ready = true;
    else
        Refuse();
    return m_ready;
}

// ---- procedure equations ----

template <class Base>
void Wrapper<Base>::CreateEquationsAndSetGroup(int32_t group, int32_t callId, int32_t*& p, int32_t*& q,
                                               int32_t& counter, QX_ModelTypeEx* owner, const char* name,
                                               int32_t tear) {
    CreateEquations(group, callId, p, q, counter, owner, name, tear);
}

template <class Base>
void Wrapper<Base>::CreateEquationsAndSetGroup(int32_t group, int32_t callId, int32_t*& p, int32_t*& q,
                                               int32_t& counter, QX_StructureTypeEx* owner, const char* name,
                                               int32_t tear) {
    CreateEquations(group, callId, p, q, counter, owner, name, tear);
}

template <class Base>
int32_t Wrapper<Base>::NZAndEqnContribution(QX_ModelTypeEx* owner, int32_t group, int32_t& count) {
    return Contribution(owner, group, count);
}

template <class Base>
int32_t Wrapper<Base>::NZAndEqnContribution(QX_StructureTypeEx* owner, int32_t group, int32_t& count) {
    return Contribution(owner, group, count);
}

template <class Base>
template <class Owner>
int32_t Wrapper<Base>::Contribution(Owner* owner, int32_t group, int32_t& count) {
    // A counting wrapper's declaration must be complete, as the storing wrapper's will be checked.
    if (!m_refused && m_sizing && !(m_argCursor == TotalCount() - 1 && ArgumentComplete())) Refuse();
    owner->SetGroupLimits(group);
    count += this->m_nOutputElements;
    const int64_t nz = int64_t{this->m_nOutputElements} * (this->m_nFreeInputs + 1);
    return static_cast<int32_t>(std::min<int64_t>(nz, std::numeric_limits<int32_t>::max()));
}

template <class Base>
template <class Owner>
void Wrapper<Base>::CreateEquations(int32_t group, int32_t callId, int32_t*& p, int32_t*& q, int32_t& counter,
                                    Owner* owner, const char* name, int32_t tear) {
    if (!Stored()) {
        owner->AddProcCall(nullptr, group);
        return;
    }
    QX_ModelExtensions& x = *owner;
    int32_t element = 1;
    int32_t outCursor = this->m_nInputVarElements;
    int32_t dim = m_firstOutputDim;
    char label[1024];
    for (int32_t arg = InputCount(); arg < TotalCount(); ++arg) {
        const int32_t dims = Dimensions(arg);
        const int64_t elements = ElementsAt(dim, dims);
        dim += dims;
        const int head = std::snprintf(label, sizeof label, "[%d", arg - InputCount() + 1);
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

// ---- calling the procedure ----

template <class Base>
int32_t Wrapper<Base>::CallFn(int32_t type, bool flag) {
    return Request(type, flag);
}

template <class Base>
int32_t Wrapper<Base>::Request(int32_t type, bool flag) {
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
            type = ReturnsDerivatives() ? QX_ProcedureType::kValuesAndDerivatives : QX_ProcedureType::kValues;
            [[fallthrough]];
        case QX_ProcedureType::kValuesAndDerivatives:
            this->m_bChanged = !(this->LastCall(type) && !Hook(kHookAlways) && InputCount() > 0);
            break;
        default: return zkt::kProcBadCallType;
    }
    Pack();
    if (!this->m_bChanged) return 0;
    m_fresh = true;
    return Call(type, flag);
}

// The call itself, on the buffer as it stands: the outputs preset when the class asks for it, the
// library loaded, the entry called (inside its component list's bracket), the call judged, and
// after a successful value call the inputs written back and the derivatives negated as the class
// says.
template <class Base>
int32_t Wrapper<Base>::Call(int32_t type, bool flag) {
    if (Hook(kHookPreset)) PackOutputVars();
    int32_t ifail = 1;
    int32_t callType = type;
    int32_t hostCopy = this->m_nHostInt2;
    int32_t result = this->EnsureCompatibleDLLLoaded(m_shape.version);
    if (result < 0) return result;
    QX_COMPONENTLISTNAME* list = this->ComponentListName();
    if (list) Base::BeginPropertiesCall(*list);
    result = Enter(CallFrame(), callType, ifail, hostCopy);
    if (list) Base::EndPropertiesCall(*list);
    if (result < 0) return result;
    result = this->CheckIFailAndOutputs(ifail, callType, flag);
    // A probe writes nothing back and has no derivatives to negate.
    if (result < 0 || m_probing) return result;
    if (!(this->LastCall(QX_ProcedureType::kValues) || this->LastCall(QX_ProcedureType::kValuesAndDerivatives)))
        return result;
    // Inputs are written back after real calls only, never while a derivative probe holds a
    // perturbed input.
    if (Hook(kHookPostset) && !m_probing) UnpackInputVars();
    // The class's NegateDerivatives: the entry's derivatives into the store.
    if (ReturnsDerivatives() && this->LastCall(QX_ProcedureType::kValuesAndDerivatives)) this->HandleDerivatives(true);
    return result;
}

template <class Base>
void Wrapper<Base>::PackInputVars() {
    Pack();
}

template <class Base>
void Wrapper<Base>::Pack() {
    if (m_plainReals < 0) m_plainReals = PlainReals() ? 1 : 0;
    if (m_plainReals) {
        // Every input element is the next variable's real in the next cell: one loop, with the
        // cursors left where the argument-by-argument packing leaves them.
        double* const cells = reinterpret_cast<double*>(Slot(0));
        QX_VarParam* const* const variables = this->m_ppVars;
        const int32_t n = this->m_nInputVarElements;
        // Stored whether or not it changed, so that the loop has no branch of its own; a value
        // that is no number compares unequal and so always counts as changed.
        bool same = true;
        for (int32_t e = 0; e < n; ++e) {
            const double value = Base::Real(*variables[e]);
            same &= cells[e] == value;
            cells[e] = value;
        }
        if (!same) this->m_bChanged = true;
        this->m_ppVarCursor = this->m_ppVars + n;
        m_argCursor = InputCount();
        m_dimCursor = m_inputDims;
        return;
    }
    m_dimCursor = 0;
    m_argCursor = 0;
    this->m_ppVarCursor = this->m_ppVars;
    int64_t element = 0;   // the argument's first input element
    int32_t constant = 0;  // the next constant element
    while (m_argCursor < InputCount()) {
        const int32_t dims = Dimensions(m_argCursor);
        const int64_t n = ElementsAt(m_dimCursor, dims);
        const int64_t first = element;
        element += n;
        if (dims > 0 && ConstantWithin(constant, first + n)) {
            PackElements(dims, n, first, constant);
            continue;
        }
        const int32_t type = Type(m_argCursor);
        if (type < INTEGER || type > TEXT) {
            ++m_argCursor;
        } else if (ByReference(m_argCursor)) {
            if (type == REAL)
                PackReals(dims, n);
            else
                PackVar(type);
        } else if (type == REAL) {
            PackVal(GetRealArg(m_argCursor));
        } else if (type == TEXT) {
            PackVal(GetStringArg(m_argCursor));
        } else {
            PackVal(GetIntegerArg(m_argCursor));
        }
    }
}

// Whether the inputs can be packed as one run of reals (see m_plainReals): no constant elements,
// every input a by-reference real, each starting where the one before ends, and one variable per
// element.
template <class Base>
bool Wrapper<Base>::PlainReals() {
    m_inputDims = 0;
    for (int32_t i = 0; i < InputCount(); ++i) m_inputDims += Dimensions(i);
    if (m_nConstElements != 0) return false;
    int64_t elements = 0;
    int32_t dim = 0;
    for (int32_t i = 0; i < InputCount(); ++i) {
        const int32_t dims = Dimensions(i);
        if (Type(i) != REAL || !ByReference(i) || GetOffset(i) - int64_t{GetOffset(0)} != elements) return false;
        elements += ElementsAt(dim, dims);
        dim += dims;
    }
    return elements == this->m_nInputVarElements;
}

template <class Base>
void Wrapper<Base>::PackOutputVars() {
    double* out = this->m_pArgs + (m_shape.nOut > 0 ? GetOffset(InputCount()) : 0);
    QX_VarParam* const* outputs = this->m_ppVars + this->m_nListInputs;
    for (int32_t k = 0; k < this->m_nOutputElements; ++k) out[k] = Base::Real(*outputs[k]);
}

template <class Base>
bool Wrapper<Base>::PackVal(int32_t value) {
    unsigned char* slot = Slot(m_argCursor++);
    int32_t old;
    std::memcpy(&old, slot, sizeof old);
    if (old != value) {
        std::memcpy(slot, &value, sizeof value);
        this->m_bChanged = true;
    }
    return this->m_bChanged;
}

template <class Base>
bool Wrapper<Base>::PackVal(double value) {
    double* slot = reinterpret_cast<double*>(Slot(m_argCursor++));
    if (!(*slot == value)) {  // a value that is no number always counts as changed
        *slot = value;
        this->m_bChanged = true;
    }
    return this->m_bChanged;
}

template <class Base>
bool Wrapper<Base>::PackVal(const char* text) {
    return this->PackStr(Slot(m_argCursor++), text);
}

// A by-reference input: a scalar packs its variable's value, an array its elements through the
// base's packing of that type.
template <class Base>
bool Wrapper<Base>::PackVar(int32_t type) {
    const int32_t dims = Dimensions(m_argCursor);
    if (dims == 0) {
        const QX_VarParam& v = **this->m_ppVarCursor++;
        if (type == REAL) return PackVal(Base::Real(v));
        if (type == TEXT) return PackVal(Base::String(v));
        return PackVal(Base::Integer(v));
    }
    unsigned char* slot = Slot(m_argCursor++);
    const int32_t* sizes = m_slots.dimSizes + m_dimCursor;
    m_dimCursor += dims;
    if (type == REAL) return this->PackRealArray(slot, dims, sizes);
    if (type == TEXT) return this->PackStringArray(slot, dims, sizes);
    return this->PackIntegerArray(slot, dims, sizes);
}

// A by-reference real input of n elements (a scalar is one), each from the next variable. Every
// request packs every input to find whether one changed, so this is the wrapper's most frequent
// loop: it keeps the cursor and the flag in locals.
template <class Base>
void Wrapper<Base>::PackReals(int32_t dims, int64_t n) {
    double* const cells = reinterpret_cast<double*>(Slot(m_argCursor++));
    m_dimCursor += dims;
    QX_VarParam* const* const variables = this->m_ppVarCursor;
    bool changed = false;
    for (int64_t e = 0; e < n; ++e) {
        const double value = Base::Real(*variables[e]);
        if (!(cells[e] == value)) {  // a value that is no number always counts as changed
            cells[e] = value;
            changed = true;
        }
    }
    this->m_ppVarCursor += n;
    if (changed) this->m_bChanged = true;
}

// An array input that holds constant elements, element by element: a constant element from its
// constant, every other from the next variable, in the cells the host's array packing would use.
template <class Base>
bool Wrapper<Base>::PackElements(int32_t dims, int64_t n, int64_t first, int32_t& constant) {
    const int32_t type = Type(m_argCursor);
    unsigned char* cells = Slot(m_argCursor++);
    m_dimCursor += dims;
    if (type == TEXT && !Base::FortranConvention()) cells += TextTableBytes(n);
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
        } else if (type == REAL) {
            const double value = c ? c->Real() : Base::Real(*v);
            double old;
            std::memcpy(&old, cells + 8 * e, sizeof old);
            if (!(old == value)) {
                std::memcpy(cells + 8 * e, &value, sizeof value);
                this->m_bChanged = true;
            }
        } else if (type == TEXT) {
            this->PackStr(cells + ConstProcValue::kTextWidth * e, c ? c->String() : Base::String(*v));
        }
    }
    return this->m_bChanged;
}

// Calls the entry point with the argument list of the interface version; negative when the
// version 4 index arrays could not be made or the host gave no entry.
template <class Base>
int32_t Wrapper<Base>::Enter(const Frame& frame, int32_t& callType, int32_t& ifail, int32_t& hostCopy) {
    double* const args = frame.args;
    if (m_shape.version == 4) {
        if (this->m_nDerivCount != 0 && m_rows == nullptr && !BuildIndexArrays()) return zkt::kProcNoMemory;
        QX_ProcEntry4 entry = this->GetProcedure13Address(this->m_pEntry);
        if (entry == nullptr) return zkt::kProcNoEntry;
        int32_t scratch = 0;
        const bool indexed = this->m_nDerivCount != 0;
        entry(&callType, args, frame.dims, args, frame.dimsOut, frame.offsetsIn, frame.offsetsOut, &this->m_nHostInt,
              this->m_pHostReals, &hostCopy, &this->m_nDerivCount, indexed ? m_rows : nullptr,
              indexed ? m_cols : nullptr, &scratch, this->m_pDerivBlock, &ifail);
    } else {
        QX_ProcEntry entry = this->GetProcedureAddress(this->m_pEntry);
        if (entry == nullptr) return zkt::kProcNoEntry;
        entry(args, frame.dims, args, frame.dimsOut, frame.offsetsIn, frame.offsetsOut, &ifail, &this->m_nHostInt,
              this->m_pHostReals, &hostCopy, this->m_pDerivBlock, &this->m_nOutputElements, &this->m_nInputElements,
              &callType);
    }
    return 0;
}

// Row and column (from 1) of every derivative entry, row-major over output and input elements.
template <class Base>
bool Wrapper<Base>::BuildIndexArrays() {
    m_rows = Allocate<int32_t>(this->m_nDerivCount);
    m_cols = m_rows ? Allocate<int32_t>(this->m_nDerivCount) : nullptr;
    if (m_cols == nullptr) {  // frees what it got, and only that
        Free(m_rows);
        m_rows = nullptr;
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

// ---- residuals and derivatives ----

template <class Base>
int32_t Wrapper<Base>::Residuals(double* values, int32_t& count) {
    const int32_t r = Request(QX_ProcedureType::kValues, true);
    if (r < 0) {
        count += this->m_nHostOutputs;
        return r;
    }
    const double* results = Results();
    QX_VarParam* const* outputs = this->m_ppVars + this->m_nListInputs;
    const int32_t n = this->m_nHostOutputs;
    double* const out = values + count;
    for (int32_t k = 0; k < n; ++k) out[k] = Base::Real(*outputs[k]) - results[k];
    count += n;
    return r;
}

template <class Base>
int32_t Wrapper<Base>::Jacobian(double* values, int32_t& count) {
    if (this->m_pDerivStore == nullptr) {
        // Cleared, so that nothing unset is ever handed out before derivatives were stored.
        const int64_t size = int64_t{this->m_nInputElements} * this->m_nHostOutputs;
        this->m_pDerivStore = Allocate<double>(size);
        if (this->m_pDerivStore) std::fill_n(this->m_pDerivStore, size, 0.0);
    }
    const int32_t r = Request(QX_ProcedureType::kDerivatives, true);
    if (r < 0 || ReturnsDerivatives() || !m_fresh) return CopyDerivatives(values, count, r);
    return ForwardDifferences(values, count, r);
}

// The stored derivatives: 1 for each row's output, then the store's entries of the free inputs.
template <class Base>
int32_t Wrapper<Base>::CopyDerivatives(double* values, int32_t& count, int32_t r) {
    const double* store = this->m_pDerivStore;
    int64_t k = 0;
    for (int32_t row = 0; row < this->m_nHostOutputs; ++row) {
        values[count++] = 1.0;
        int32_t dim = 0;
        int32_t var = 0;
        int32_t constant = 0;
        const int64_t rowStart = k;
        for (int32_t i = 0; i < InputCount(); ++i) {
            const int32_t dims = Dimensions(i);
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
template <class Base>
typename Wrapper<Base>::Probe Wrapper<Base>::Step(double x, double lower, double upper) {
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

// Perturbs each free input element once and calls the procedure. The inputs stay packed as the
// preceding call left them: a probe puts its value into its own slot and puts the packed value
// back after the call, so a pass costs one call per free input element and no repacking (the
// variables themselves are not touched). The inputs of a class whose procedure writes its inputs
// back are packed afresh before each probe and after the last; an element packed as an integer or
// a text is probed through its variable, which the packing converts. A column whose probe cannot
// be made (zero step, excluded by the update controller) or whose call fails holds 0; after a
// failed probe the derivatives stay marked for recomputation, so the failure is never later
// handed out as a result.
template <class Base>
int32_t Wrapper<Base>::ForwardDifferences(double* values, int32_t& count, int32_t r) {
    const int32_t outputs = this->m_nHostOutputs;
    const int32_t width = this->m_nFreeInputs + 1;
    const int32_t base = count;
    if (m_snapshot == nullptr) m_snapshot = Allocate<double>(outputs);
    if ((m_snapshot == nullptr && outputs > 0) || !LayOutColumns()) {
        for (int32_t i = 0; i < outputs * width; ++i) values[count + i] = i % width == 0 ? 1.0 : 0.0;
        count += outputs * width;
        return zkt::kProcNoMemory;
    }
    const double* const results = Results();
    std::copy_n(results, outputs, m_snapshot);
    QX_IncrementalUpdate* controller = this->UpdateController();
    const Pass pass{CallFrame(), this->ComponentListName(), Hook(kHookPostset), Hook(kHookPreset)};
    double* const store = this->m_pDerivStore;
    const int64_t storeWidth = this->m_nInputElements;
    bool probeFailed = false;
    const Column* const columns = m_columns;
    const int32_t nColumns = m_nColumns;
    for (int32_t c = 0; c < nColumns; ++c) {
        const Column& column = columns[c];
        QX_VarParam& v = *column.variable;
        double* const entries = values + base + 1 + c;  // row k at entries[k * width]
        const double x = Base::Real(v);
        double lower = -kInfinity;
        double upper = kInfinity;
        if (column.bounded) Base::OwnBounds(v, lower, upper);
        const Probe probe = Step(x, lower, upper);
        const bool skipped = (controller && !controller->IncludesVariable(&v)) || probe.step == 0.0;
        const int32_t r2 = skipped       ? 0
                           : column.slot ? ProbeInPlace(pass, column.slot, probe.value)
                                         : ProbeThroughVariable(v, probe.value, x);
        if (r2 < 0) {
            if (r >= 0) r = r2;
            probeFailed = true;
        }
        double* const stored = store ? store + column.element : nullptr;  // row k at stored[k * storeWidth]
        if (skipped || r2 < 0) {
            for (int32_t row = 0; row < outputs; ++row) {
                entries[int64_t{row} * width] = 0.0;
                if (stored) stored[row * storeWidth] = 0.0;
            }
            continue;
        }
        const double h = probe.step;
        // A difference beyond limit would give a derivative beyond the largest double.
        const double limit = std::fabs(h) <= 1.0 ? std::fabs(h) * kDerivativeLimit : kInfinity;
        for (int32_t row = 0; row < outputs; ++row) {
            const double d = results[row] - m_snapshot[row];
            double entry;
            if (limit < std::fabs(d))
                entry = (h < 0) == (d < 0) ? -kDerivativeLimit : kDerivativeLimit;
            else
                entry = -d / h;
            entries[int64_t{row} * width] = entry;
            if (stored) stored[row * storeWidth] = entry;
        }
    }
    for (int32_t row = 0; row < outputs; ++row) values[base + row * width] = 1.0;
    count += outputs * width;
    if (Hook(kHookPostset)) PackInputVars();  // the last probe's procedure may have changed its inputs
    std::copy_n(m_snapshot, outputs, this->m_pArgs + (m_shape.nOut > 0 ? GetOffset(InputCount()) : 0));
    if (!probeFailed) m_fresh = false;
    return r;
}

// The columns of the forward differences, once: the free input elements in the order of the
// derivative columns, each with its real cell when it is packed as a real, and whether the host
// reads bounds of its own. False when the host had no memory for them.
template <class Base>
bool Wrapper<Base>::LayOutColumns() {
    if (m_nColumns >= 0) return true;
    const int32_t free = this->m_nFreeInputs;
    Column* const columns = Allocate<Column>(free);
    if (free > 0 && columns == nullptr) return false;
    int32_t c = 0;
    int32_t dim = 0;
    int32_t var = 0;
    int32_t constant = 0;
    int32_t element = 0;  // input element index in the store's rows
    for (int32_t i = 0; i < InputCount(); ++i) {
        const int32_t dims = Dimensions(i);
        const int64_t n = ElementsAt(dim, dims);
        dim += dims;
        if (!ByReference(i)) {
            ++element;
            continue;
        }
        double* const reals = Type(i) == REAL ? reinterpret_cast<double*>(Slot(i)) : nullptr;
        for (int64_t e = 0; e < n; ++e, ++element) {
            if (ConstantAt(constant, element)) continue;
            QX_VarParam* const v = this->m_ppVars[var];
            if (!this->m_pFree[var++] || c >= free) continue;
            columns[c++] = Column{v, reals ? reals + e : nullptr, element, Base::HasBounds(*v)};
        }
    }
    m_columns = columns;
    m_nColumns = c;
    return true;
}

// One probe on a real slot of the argument buffer: the slot holds the perturbed value for the
// call and its packed value again after it. The call is the entry's on the buffer as it stands,
// judged by the host; the library was loaded by the call that the pass follows.
template <class Base>
int32_t Wrapper<Base>::ProbeInPlace(const Pass& pass, double* slot, double value) {
    if (pass.repack) PackInputVars();  // the last probe's procedure may have changed its inputs
    const double packed = *slot;
    *slot = value;
    this->m_bChanged = true;
    m_fresh = true;
    if (pass.preset) PackOutputVars();
    int32_t ifail = 1;
    int32_t callType = QX_ProcedureType::kValues;
    int32_t hostCopy = this->m_nHostInt2;
    if (pass.list) Base::BeginPropertiesCall(*pass.list);
    int32_t result = Enter(pass.frame, callType, ifail, hostCopy);
    if (pass.list) Base::EndPropertiesCall(*pass.list);
    if (result >= 0) result = this->CheckIFailAndOutputs(ifail, callType, true);
    *slot = packed;
    return result;
}

// One probe through the variable: it takes the perturbed value (assigned when its value comes
// from a default assignment), the call packs it, it takes its value x back, and the inputs are
// packed again for the probes that follow.
template <class Base>
int32_t Wrapper<Base>::ProbeThroughVariable(QX_VarParam& v, double value, double x) {
    if (Base::IsDefaultAssignment(v)) {
        const QX_Value assigned(value, kProbeValueCode);
        v.Assign(&assigned);
    } else {
        Base::SetCurrentValue(v, value);
    }
    m_probing = true;
    const int32_t r = CallFn(QX_ProcedureType::kValues, true);
    m_probing = false;
    Base::SetCurrentValue(v, x);
    PackInputVars();
    return r;
}

// ---- write-back of inputs ----

template <class Base>
void Wrapper<Base>::UnpackInputVars() {
    int32_t dim = 0;
    int32_t var = 0;
    int64_t element = 0;
    int32_t constant = 0;
    for (int32_t i = 0; i < InputCount(); ++i) {
        const int32_t dims = Dimensions(i);
        const int64_t n = ElementsAt(dim, dims);
        const int64_t first = element;
        dim += dims;
        element += n;
        if (!ByReference(i)) continue;
        const unsigned char* cells = Slot(i);
        const int32_t type = Type(i);
        if (type == TEXT && dims > 0 && !Base::FortranConvention())
            cells += TextTableBytes(n);  // past the address table
        for (int64_t e = 0; e < n; ++e) {
            if (ConstantAt(constant, first + e)) continue;
            QX_VarParam& v = *this->m_ppVars[var++];
            if (!IsVariableInput(i)) continue;
            if (type == 2 || type == 3) {
                int32_t returned;
                std::memcpy(&returned, cells + 4 * e, sizeof returned);
                if (Base::IsSolverVariable(v) && Base::Integer(v) != returned) WriteBack(v, returned);
            } else if (type == REAL) {
                double returned;
                std::memcpy(&returned, cells + 8 * e, sizeof returned);
                if (Base::IsSolverVariable(v) && !(Base::Real(v) == returned)) WriteBack(v, returned);
            } else if (type == TEXT) {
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

template <class Base>
template <class T>
void Wrapper<Base>::WriteBack(QX_VarParam& v, T value) {
    if (Base::IsDefaultAssignment(v)) {
        const QX_Value assigned(value, kProbeValueCode);
        v.Assign(&assigned);
    } else {
        Base::SetCurrentValue(v, value);
    }
    if (QX_IncrementalUpdate* controller = this->UpdateController()) controller->VariableChanged(&v, 0);
}

template <class Base>
void Wrapper<Base>::InitializeCStrings() {
    int32_t dim = 0;
    for (int32_t i = 0; i < InputCount(); ++i) {
        const int32_t dims = Dimensions(i);
        if (dims == 0) continue;
        const int64_t n = ElementsAt(dim, dims);
        dim += dims;
        if (Type(i) != TEXT || Base::FortranConvention()) continue;
        unsigned char* table = Slot(i);
        char* field = reinterpret_cast<char*>(table + TextTableBytes(n));
        for (int64_t e = 0; e < n; ++e, field += ConstProcValue::kTextWidth) {
            const char* address = field;
            std::memcpy(table + sizeof(const char*) * e, &address, sizeof address);
        }
    }
}

template class Wrapper<QX_ProcedureType_F>;
template class Wrapper<QX_ProcedureType_C>;

}  // namespace qx::proc
