// The procedure bases, the constant values, the update controller and procedure equations.
#include "zktexp/procedure.h"
#include "zktexp/proclib_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "zktexp/alloc.h"
#include "zktexp/trace.h"

namespace {

// Both constructors start m_nLastCall at this value; CopyBlocks then replaces it with the
// source's, so a copy goes on from the source's last call.
constexpr int32_t kNoCall = std::numeric_limits<int32_t>::min();
constexpr int32_t kTextSize = ConstProcValue::kTextWidth;

// Counting wrappers alive now, innermost last; SetGroupLimits reports the innermost one.
std::vector<QX_ProcedureType*>& CountingWrappers() {
    // Built on first use, so a wrapper made during static initialisation finds it ready. The
    // pointers own nothing: a wrapper has to leave the list before it dies, which its destructor
    // sees to.
    static std::vector<QX_ProcedureType*> wrappers;
    return wrappers;
}

// A block of count elements of size bytes from the host allocator, or null; sizes that do not fit
// 32 bits are refused rather than shortened.
void* Block(int64_t count, size_t size) {
    // An empty request answers null just as a failed one does, so callers that need a block even
    // for an empty list ask for at least one element.
    if (count <= 0) return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    // Dividing back exposes a product that wrapped at 64 bits: 2^61 elements of 8 bytes give 0
    // bytes, and 0 / 8 is not 2^61.
    if (bytes / size != static_cast<uint64_t>(count) || bytes >= zkt::kAllocSizeLimit) return nullptr;
    return MyAllocate(static_cast<size_t>(bytes));
}

// Copies raw bytes, so T must be trivially copyable. For the variable list this copies the
// pointers, and both lists then name the same variables.
template <class T>
T* Duplicate(const T* source, int64_t count) {
    if (source == nullptr || count <= 0) return nullptr;
    auto* copy = static_cast<T*>(Block(count, sizeof(T)));
    if (copy) std::memcpy(copy, source, static_cast<size_t>(count) * sizeof(T));
    return copy;
}

int64_t ElementCount(int32_t dimensions, const int32_t* sizes) {
    int64_t n = 1;
    // A negative extent counts as 0 and empties the whole array: {3, 4} gives 12, {3, -1} gives 0.
    // With no dimensions the result stays 1, a scalar.
    for (int32_t d = 0; d < dimensions; ++d) n *= std::max(sizes[d], 0);
    return n;
}

void Emit(zkt::EventKind kind, const char* name, int32_t n0, int32_t n1 = 0, int32_t n2 = 0,
          const QX_Containable* object = nullptr, std::string text = {}) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = kind;
    e.object = object;
    e.name = name ? name : "";
    e.text = std::move(text);
    e.n0 = n0;
    e.n1 = n1;
    e.n2 = n2;
    zkt::Emit(e);
}

}  // namespace

namespace zkt {

// Speaks for the innermost counting wrapper only, and only while its m_bReported is unset. With
// tracing off it returns before setting that flag, so a later contribution can still be reported.
void NoteProcContribution(const QX_ModelType* owner, int32_t group) {
    auto& wrappers = CountingWrappers();
    if (wrappers.empty() || wrappers.back()->m_bReported || !Tracing()) return;
    QX_ProcedureType& w = *wrappers.back();
    w.m_bReported = true;
    Event e;
    e.kind = EventKind::ProcContribution;
    e.owner = owner;
    e.name = w.ProcedureName();
    e.n0 = group;
    e.n1 = w.m_nOutputElements;
    // Multiplied in 64 bits and capped, since the event field holds 32. With 3 output elements and
    // 4 free inputs the value is 3 * (4 + 1) = 15.
    e.n2 = static_cast<int32_t>(
        std::min<int64_t>(int64_t{w.m_nOutputElements} * (w.m_nFreeInputs + 1), std::numeric_limits<int32_t>::max()));
    Emit(e);
}

}  // namespace zkt

// ---- ConstProcValue ----

ConstProcValue& ConstProcValue::operator=(int32_t value) {
    // Assignments leave the members of the other kinds as they were; the readers below test m_kind
    // first and never return a stale one.
    m_kind = kInt;
    m_int = value;
    return *this;
}

ConstProcValue& ConstProcValue::operator=(double value) {
    m_kind = kReal;
    m_real = value;
    return *this;
}

ConstProcValue& ConstProcValue::operator=(const char* text) {
    m_kind = kText;
    // Clearing comes first because strncpy writes no terminator once the text fills kTextWidth;
    // the end must then come from a zeroed byte behind it. For the same reason text must not point
    // into m_text.
    std::memset(m_text, 0, sizeof m_text);
    if (text) std::strncpy(m_text, text, kTextWidth);
    return *this;
}

int32_t ConstProcValue::Integer() const {
    if (m_kind == kInt) return m_int;
    // Texts, infinities and NaN read as 0.
    if (m_kind != kReal || !std::isfinite(m_real)) return 0;
    const double t = std::trunc(m_real);
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined. So 3e9 gives 2147483647, while -2.7 was truncated to -2 and passes through.
    if (t >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

double ConstProcValue::Real() const {
    if (m_kind == kReal) return m_real;
    return m_kind == kInt ? m_int : 0.0;
}

// The pointer refers to the object's own buffer, so it lasts no longer than the object, and a
// later text assignment changes what it shows.
const char* ConstProcValue::String() const { return m_kind == kText ? m_text : ""; }

// ---- QX_IncrementalUpdate ----

QX_IncrementalUpdate::~QX_IncrementalUpdate() = default;
// The base controller takes in every variable and ignores changes; a controller that is selective
// has to override both.
bool QX_IncrementalUpdate::IncludesVariable(QX_VarParam*) { return true; }
void QX_IncrementalUpdate::VariableChanged(QX_VarParam*, int32_t) {}

// ---- QX_ProcedureType ----

QX_ProcedureType::QX_ProcedureType() : m_pHostReals(m_hostReals), m_nLastCall(kNoCall) { AddRef(); }

// m_pHostReals is set to this object's own array rather than taken from other, where it would
// point into the other object and dangle after its death.
QX_ProcedureType::QX_ProcedureType(const QX_ProcedureType& other)
    : QX_PtrVectorObject(other), m_pHostReals(m_hostReals), m_nLastCall(kNoCall) {
    AddRef();
    CopyBlocks(other);
}

QX_ProcedureType& QX_ProcedureType::operator=(const QX_ProcedureType& other) {
    // Without this test a self-assignment would free the very blocks that it is about to copy.
    if (this != &other) {
        QX_PtrVectorObject::operator=(other);
        // CopyBlocks overwrites the block pointers without freeing them, so the old blocks have to
        // go first.
        FreeBlocks();
        CopyBlocks(other);
    }
    return *this;
}

QX_ProcedureType::~QX_ProcedureType() {
    auto& wrappers = CountingWrappers();
    // Removes every entry of this wrapper, wherever it stands, so that NoteProcContribution cannot
    // reach a destroyed object.
    wrappers.erase(std::remove(wrappers.begin(), wrappers.end(), this), wrappers.end());
    FreeBlocks();
}

void QX_ProcedureType::FreeBlocks() {
    MyFree(m_pArgs);
    MyFree(m_ppVars);
    MyFree(m_pFree);
    MyFree(m_pDerivStore);
    MyFree(m_pDerivBlock);
    // The pointers are cleared so that a second call cannot free a block twice. The counts stay as
    // they are; CopyBlocks sets them anew.
    m_pArgs = m_pDerivStore = m_pDerivBlock = nullptr;
    m_ppVars = m_ppVarCursor = nullptr;
    m_pFree = nullptr;
}

// Counts and flags are taken over; every block is copied, so that the two objects never free the
// same memory. A block that cannot be copied stays null (an object without a buffer refuses calls).
void QX_ProcedureType::CopyBlocks(const QX_ProcedureType& o) {
    // The variable list holds the inputs first and the host outputs directly behind them; the sum
    // is taken in 64 bits.
    const int64_t listSize = int64_t{o.m_nListInputs} + o.m_nHostOutputs;
    m_pArgs = Duplicate(o.m_pArgs, o.m_nUnits);
    m_ppVars = Duplicate(o.m_ppVars, listSize);
    m_pFree = Duplicate(o.m_pFree, o.m_nListInputs);
    m_pDerivStore = Duplicate(o.m_pDerivStore, int64_t{o.m_nInputElements} * o.m_nHostOutputs);
    m_pDerivBlock = Duplicate(o.m_pDerivBlock, o.m_nDerivCount);
    // The cursor is carried over as an offset: if the source's stood at entry 3 of its list, the
    // copy's stands at entry 3 of its own.
    m_ppVarCursor = m_ppVars && o.m_ppVarCursor ? m_ppVars + (o.m_ppVarCursor - o.m_ppVars) : nullptr;
    m_nHostInt2 = o.m_nHostInt2;
    // The count follows the block: if the copy failed it becomes 0, so no loop runs over a null
    // pointer. m_nUnits is handled the same way below.
    m_nDerivCount = m_pDerivBlock ? o.m_nDerivCount : 0;
    m_pEntry = o.m_pEntry;
    m_nHostInt = o.m_nHostInt;
    m_nFreeInputs = o.m_nFreeInputs;
    m_nInputVarElements = o.m_nInputVarElements;
    m_nHostOutputs = o.m_nHostOutputs;
    m_nInputElements = o.m_nInputElements;
    m_nOutputElements = o.m_nOutputElements;
    m_bHostFlag = o.m_bHostFlag;
    m_bChanged = o.m_bChanged;
    m_nListInputs = o.m_nListInputs;
    m_nUnits = m_pArgs ? o.m_nUnits : 0;
    m_nFirstOutputUnit = o.m_nFirstOutputUnit;
    m_nMode = o.m_nMode;
    m_nLastCall = o.m_nLastCall;
    m_pController = o.m_pController;
    std::memcpy(m_hostReals, o.m_hostReals, sizeof m_hostReals);
}

// The base has no component list, and its Precall and Postcall do nothing and answer 0.
QX_COMPONENTLISTNAME* QX_ProcedureType::ComponentListName() const { return nullptr; }
int32_t QX_ProcedureType::Precall(bool) { return 0; }
int32_t QX_ProcedureType::Postcall(bool) { return 0; }

// Elements count from 1 and the outputs lie behind the inputs: with 4 list inputs, element 2 is
// entry 4 + 2 - 1 = 5.
QX_VarParam* QX_ProcedureType::OutputVar(int32_t element) const {
    if (m_ppVars == nullptr || element < 1 || element > m_nHostOutputs) return nullptr;
    return m_ppVars[m_nListInputs + element - 1];
}

void QX_ProcedureType::SetMode(bool flag, int32_t mode) {
    m_nMode = mode;
    // Only the change from not counting to counting adds an entry, so repeated calls with flag set
    // do not list the wrapper twice.
    if (flag && !m_bCounting) CountingWrappers().push_back(this);
    m_bCounting = flag;
}

// Bytes of one element by type code, 0 for an unknown code. The sizes match the strides of the
// array packers: 4 for integers, 8 for reals, kTextSize for texts.
int32_t QX_ProcedureType::TypeSize(int32_t type) {
    switch (type) {
        case 2:
        case 3: return 4;
        case 4: return 8;
        case 5: return kTextSize;
        default: return 0;
    }
}

// Needs m_nInputVarElements and m_nOutputElements to be final, as the list is sized from them. It
// may run again, since it frees the earlier argument, list and flag blocks first.
void QX_ProcedureType::FinalizeConstruction(int32_t firstOutputUnit, int32_t totalUnits) {
    MyFree(m_pArgs);
    MyFree(m_ppVars);
    MyFree(m_pFree);
    m_nFirstOutputUnit = firstOutputUnit;
    m_nListInputs = m_nInputVarElements;
    m_nHostOutputs = m_nOutputElements;
    // At least one unit is requested, because Block answers null for zero and a procedure without
    // arguments would look like a failed allocation.
    m_pArgs = static_cast<double*>(Block(std::max(totalUnits, 1), sizeof(double)));
    m_ppVars = static_cast<QX_VarParam**>(
        Block(std::max<int64_t>(int64_t{m_nListInputs} + m_nHostOutputs, 1), sizeof(QX_VarParam*)));
    m_pFree = static_cast<uint8_t*>(Block(std::max(m_nListInputs, 1), 1));
    // All three blocks or none: after a partial failure the rest is released, and null pointers
    // mark the object as unusable.
    if (m_pArgs == nullptr || m_ppVars == nullptr || m_pFree == nullptr) {
        MyFree(m_pArgs);
        MyFree(m_ppVars);
        MyFree(m_pFree);
        m_pArgs = nullptr;
        m_ppVars = nullptr;
        m_pFree = nullptr;
        m_nUnits = 0;
        return;
    }
    m_nUnits = std::max(totalUnits, 1);
    std::memset(m_pArgs, 0, static_cast<size_t>(m_nUnits) * sizeof(double));
    // Until an entry is filled in, OutputVar answers null for it instead of a stray pointer.
    std::memset(m_ppVars, 0, static_cast<size_t>(m_nListInputs + m_nHostOutputs) * sizeof(QX_VarParam*));
    std::memset(m_pFree, 0, static_cast<size_t>(std::max(m_nListInputs, 1)));
    m_ppVarCursor = m_ppVars;
}

// Fortran texts are blank-padded to the field's width; C texts are NUL-terminated within it.
bool QX_ProcedureType::WriteText(char* field, const char* text, bool blankPadded) {
    char fresh[kTextSize];
    std::memset(fresh, blankPadded ? ' ' : '\0', sizeof fresh);
    // A blank-padded text may use the whole field; a C text gives up the last byte to its NUL.
    // Longer texts are cut to that limit.
    const size_t limit = blankPadded ? kTextSize : kTextSize - 1;
    const size_t length = text ? strnlen(text, limit) : 0;
    if (length) std::memcpy(fresh, text, length);
    // The whole field is compared, padding included, so going from a longer text to its own
    // beginning counts as a change.
    if (std::memcmp(field, fresh, sizeof fresh) == 0) return false;
    std::memcpy(field, fresh, sizeof fresh);
    // The packers only ever set this flag. Their return value is therefore the state gathered over
    // all slots so far, not the answer for one slot.
    m_bChanged = true;
    return true;
}

bool QX_ProcedureType::PackStr(void* slot, const char* text) {
    WriteText(static_cast<char*>(slot), text, true);
    return m_bChanged;
}

bool QX_ProcedureType::PackIntegerArray(void* slot, int32_t dimensions, const int32_t* sizes) {
    auto* cells = static_cast<unsigned char*>(slot);
    const int64_t n = ElementCount(dimensions, sizes);
    for (int64_t e = 0; e < n; ++e) {
        // Each element consumes one list entry, so arrays must be packed in the order in which the
        // list was filled, with the cursor at the first entry of this array.
        const int32_t value = Integer(**m_ppVarCursor++);
        int32_t old;
        // Integers lie 4 bytes apart, three of them in 12 bytes; memcpy reads them without needing
        // the storage to be aligned or typed as int32_t.
        std::memcpy(&old, cells + 4 * e, 4);
        if (old != value) {
            std::memcpy(cells + 4 * e, &value, 4);
            m_bChanged = true;
        }
    }
    return m_bChanged;
}

bool QX_ProcedureType::PackRealArray(void* slot, int32_t dimensions, const int32_t* sizes) {
    auto* cells = static_cast<double*>(slot);
    const int64_t n = ElementCount(dimensions, sizes);
    for (int64_t e = 0; e < n; ++e) {
        const double value = Real(**m_ppVarCursor++);
        // A NaN is unequal even to itself, so a NaN input marks a change on every call. 0.0 and
        // -0.0 are equal, so the old sign stays.
        if (!(cells[e] == value)) {
            cells[e] = value;
            m_bChanged = true;
        }
    }
    return m_bChanged;
}

bool QX_ProcedureType::PackStringArray(void* slot, int32_t dimensions, const int32_t* sizes) {
    auto* fields = static_cast<char*>(slot);
    const int64_t n = ElementCount(dimensions, sizes);
    for (int64_t e = 0; e < n; ++e) WriteText(fields + kTextSize * e, String(**m_ppVarCursor++), true);
    return m_bChanged;
}

// Works in two steps: with negate false it provides a zeroed block for the derivatives, with
// negate true it writes that block's negated values to m_pDerivStore. The first step must come
// before the second, which otherwise returns without effect.
void QX_ProcedureType::HandleDerivatives(bool negate) {
    if (!negate) {
        MyFree(m_pDerivBlock);
        m_nDerivCount = 0;
        const int64_t count = int64_t{m_nOutputElements} * m_nInputElements;
        m_pDerivBlock = static_cast<double*>(Block(count, sizeof(double)));
        if (m_pDerivBlock == nullptr) return;
        // Set only once the block exists, so a failed allocation leaves the count at 0. Two output
        // elements and three input elements give 6 entries.
        m_nDerivCount = static_cast<int32_t>(count);
        std::fill_n(m_pDerivBlock, m_nDerivCount, 0.0);
        return;
    }
    if (m_pDerivBlock == nullptr) return;
    const int64_t storeSize = int64_t{m_nInputElements} * m_nHostOutputs;
    // The store is allocated once and reused by later calls; only the block is made anew each
    // time.
    if (m_pDerivStore == nullptr) {
        m_pDerivStore = static_cast<double*>(Block(storeSize, sizeof(double)));
        if (m_pDerivStore == nullptr) return;
    }
    // The block is sized by m_nOutputElements and the store by m_nHostOutputs, which can differ.
    // With 3 inputs, 2 output elements and 1 host output, only min(6, 3) = 3 values are copied.
    const int64_t n = std::min<int64_t>(m_nDerivCount, storeSize);
    for (int64_t i = 0; i < n; ++i) m_pDerivStore[i] = -m_pDerivBlock[i];
}

namespace {
// The component list of the bracketed call in progress, for the procedure libraries.
const QX_COMPONENTLISTNAME* g_activeList = nullptr;
}  // namespace

void QX_ProcedureType::BeginPropertiesCall(QX_COMPONENTLISTNAME& list) {
    // Only the address is kept, so the list must live until EndPropertiesCall. There is one slot
    // for the process: brackets cannot nest, since the inner end would clear the outer list.
    g_activeList = &list;
    Emit(zkt::EventKind::PropertiesBegin, list.Name(), list.v().SetSize(), 0, 0, &list);
}

void QX_ProcedureType::EndPropertiesCall(QX_COMPONENTLISTNAME& list) {
    g_activeList = nullptr;
    Emit(zkt::EventKind::PropertiesEnd, list.Name(), list.v().SetSize(), 0, 0, &list);
}

// Outside a bracketed call the answer is 0, and zkt_component_name answers null for every index.
int32_t zkt_component_count() { return g_activeList ? g_activeList->v().SetSize() : 0; }

// Indices count from 0 here, unlike the output elements of OutputVar.
const char* zkt_component_name(int32_t i) {
    if (g_activeList == nullptr || i < 0 || i >= g_activeList->v().SetSize()) return nullptr;
    return g_activeList->v().String(i);
}

// Lets a procedure library record its own failed allocation the same way as memory denied to the
// host.
void zkt_out_of_memory() { zkt::note_denied(); }

// The trace's record of a judged call.
void QX_ProcedureType::ReportCheck(int32_t ifail, int32_t callType, int32_t result, bool flag) const {
    // A call judged without the flag is still recorded, marked "quiet" in the text.
    Emit(zkt::EventKind::ProcCheck, ProcedureName(), ifail, callType, result, nullptr, flag ? "" : "quiet");
}

// ---- variable access ----

bool QX_ProcedureType::IsSolverVariable(const QX_VarParam& variable) {
    return variable.IsRealVariable() && !zkt::IsFixedSpec(variable.Attribute(QX_Attr::SPEC).Integer());
}

// What a real variable's QX_LOWERValue and QX_UPPERValue answer: its LOWER and UPPER attributes,
// read here without the pooled value objects that those hand out (a forward difference reads the
// bounds of every free input on every Jacobian).
void QX_ProcedureType::Bounds(const QX_VarParam& variable, double& lower, double& upper) {
    // A variable without bounds of its own gets an infinite range, so callers can compare against
    // both limits without a special case.
    if (HasBounds(variable)) {
        OwnBounds(variable, lower, upper);
    } else {
        lower = -std::numeric_limits<double>::infinity();
        upper = std::numeric_limits<double>::infinity();
    }
}

bool QX_ProcedureType::HasBounds(const QX_VarParam& variable) {
    // The class is checked besides the kind, so OwnBounds is reached only for an actual
    // QX_REALVARIABLE.
    return variable.IsRealVariable() && dynamic_cast<const QX_REALVARIABLE*>(&variable) != nullptr;
}

bool QX_ProcedureType::IsDefaultAssignment(const QX_VarParam& variable) { return !variable.UserHeld(); }

void QX_ProcedureType::SetCurrentValue(QX_VarParam& variable, double value) {
    variable.ApplyAttribute(QX_Attr::VALUE, QX_Value(value, 0u));
}

void QX_ProcedureType::SetCurrentValue(QX_VarParam& variable, const char* text) {
    variable.ApplyAttribute(QX_Attr::VALUE, QX_Value(text, 0u));
}

// ---- QX_ProcedureType_C ----

bool QX_ProcedureType_C::PackStr(void* slot, const char* text) {
    WriteText(static_cast<char*>(slot), text, false);
    return m_bChanged;
}

bool QX_ProcedureType_C::PackStringArray(void* slot, int32_t dimensions, const int32_t* sizes) {
    const int64_t n = ElementCount(dimensions, sizes);
    // The fields start behind a table of one pointer per element, rounded up to 8 bytes. Three
    // 4-byte pointers take 12 bytes, rounded to 16; three 8-byte ones take exactly 24.
    const int64_t tableBytes = (n * static_cast<int64_t>(sizeof(const char*)) + 7) / 8 * 8;
    char* fields = static_cast<char*>(slot) + tableBytes;
    for (int64_t e = 0; e < n; ++e) WriteText(fields + kTextSize * e, String(**m_ppVarCursor++), false);
    return m_bChanged;
}

void QX_ProcedureType_C::FinalizeConstruction(int32_t firstOutputUnit, int32_t totalUnits) {
    QX_ProcedureType::FinalizeConstruction(firstOutputUnit, totalUnits);
    // Runs after the base has made the argument block, and is skipped when that allocation failed.
    if (m_pArgs) InitializeCStrings();
}

// ---- QX_ProcedureEquationType ----

QX_ProcedureEquationType::QX_ProcedureEquationType(QX_ProcedureType* procedure, int32_t element, int32_t callId,
                                                   QX_Containable* owner, const char* name, int32_t row, int32_t tear,
                                                   const char* label)
    : m_procedure(procedure),
      m_element(element),
      m_callId(callId),
      m_owner(owner),
      m_row(row),
      m_tear(tear),
      m_label(label ? label : ""),
      m_fullName(std::string(name ? name : "") + m_label) {
    // The equation holds its own reference for its lifetime, given back in the destructor. As
    // m_fullName is built from m_label, the class must declare m_label first: members are
    // initialised in declaration order.
    if (m_procedure) m_procedure->AddRef();
}

QX_ProcedureEquationType::~QX_ProcedureEquationType() {
    if (m_procedure) m_procedure->Release();
}

// An equation without a procedure answers 0 here and null from OutputVar, so callers need no check
// of their own.
int32_t QX_ProcedureEquationType::Precall(bool flag) { return m_procedure ? m_procedure->Precall(flag) : 0; }
int32_t QX_ProcedureEquationType::Postcall(bool flag) { return m_procedure ? m_procedure->Postcall(flag) : 0; }
QX_VarParam* QX_ProcedureEquationType::OutputVar() const {
    return m_procedure ? m_procedure->OutputVar(m_element) : nullptr;
}
