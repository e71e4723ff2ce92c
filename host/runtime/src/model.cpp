// Containers, equation structure and the recording expression interface.
#include "zktexp/model.h"

#include <deque>
#include <unordered_map>

#include "zktexp/procedure.h"
#include "zktexp/trace.h"

namespace {

// Ends of the two pattern buffers, one past the last int. A null end means that Pattern makes no
// range check for that buffer.
const int32_t* g_pEnd = nullptr;
const int32_t* g_qEnd = nullptr;
int32_t g_equationStart = 0;

zkt::Event Make(zkt::EventKind kind, const QX_Containable* owner) {
    zkt::Event e;
    e.kind = kind;
    e.owner = owner;
    return e;
}

}  // namespace

namespace zkt {

// The table is built from eop.def on the first call and searched in order, so the first entry with
// the value wins. A value that is not in the table gives null, which callers have to expect.
const OpInfo* FindOp(int32_t value) {
    static const OpInfo table[] = {
#define QX_EOP(v, n, a, p) {v, #n, a, p},
#include "zktexp/eop.def"
#undef QX_EOP
    };
    for (const auto& op : table)
        if (op.value == value) return &op;
    return nullptr;
}

void SetPatternLimit(const int32_t* pEnd, const int32_t* qEnd) {
    g_pEnd = pEnd;
    g_qEnd = qEnd;
}

// This number is what the default SetUpEquations and JacPattern return, so it has to be set before
// they are called.
void SetEquationStart(int32_t start) { g_equationStart = start; }
int32_t EquationStart() { return g_equationStart; }

namespace {

// The texts equations send are the library's own constants, a handful; kept for the process.
struct TextTable {
    // Maps each text to its place in texts. The two grow together, so a number stays valid for the
    // life of the process. A deque keeps references to its elements valid when it grows at the
    // end, which lets TextOf hand out a reference.
    std::unordered_map<std::string, int32_t> numbers;
    std::deque<std::string> texts;
};

TextTable& Texts() {
    static TextTable table;
    return table;
}

}  // namespace

int32_t TextNumber(const char* text) {
    TextTable& table = Texts();
    // The size before insertion is the new number: the first text gets 0, the next different one
    // 1, and a repeat of the first gets 0 again, as try_emplace leaves an existing entry alone.
    // The text must not be null, since a std::string key is made from it.
    auto [at, added] = table.numbers.try_emplace(text, static_cast<int32_t>(table.texts.size()));
    if (added) table.texts.emplace_back(text);
    return at->second;
}

const std::string& TextOf(int32_t number) {
    static const std::string none;
    const TextTable& table = Texts();
    // A negative number is turned away before the cast to size_t, which would make it huge. Any
    // number that was never given out yields the shared empty text.
    return number >= 0 && static_cast<size_t>(number) < table.texts.size() ? table.texts[static_cast<size_t>(number)]
                                                                           : none;
}

}  // namespace zkt

QX_EquationType::~QX_EquationType() = default;

// ---- QX_Container ----

QX_Long QX_Container::ExecuteAssignments(int32_t, int32_t) { return 0; }
int32_t QX_Container::SetUpEquations() { return zkt::EquationStart(); }
QX_Type* QX_Container::CreateConnectionPort(const char*, uint32_t) { return nullptr; }
QX_Type* QX_Container::FindConnectionPort(const char*) { return nullptr; }
const char16_t* QX_Container::Script(const char16_t*, int32_t) { return nullptr; }
int32_t QX_Container::Precall() { return 0; }
int32_t QX_Container::Postcall() { return 0; }

// An internal index set is the library's own: it takes the library's value whoever gave it one
// before (the driver refuses a user's value for one), so the arrays it sizes hold exactly the
// elements that the container's statements address.
void QX_Container::InitialiseInternalIndexSet(QX_Set& set, QX_Value* value, int32_t pass) {
    // The note is also the verdict: while it stays empty the value is accepted, and any text in it
    // means refusal. The null test has to come first because the second test calls Kind() on the
    // value.
    std::string note;
    if (value == nullptr)
        note = "null value";
    else if (value->Kind() != QX_ValueKind::Set && value->Kind() != QX_ValueKind::General)
        note = std::string("a ") + ValueKindName(value->Kind()) + " value is no set";
    if (zkt::Tracing()) {
        zkt::Event e = Make(zkt::EventKind::IndexSet, this);
        e.object = &set;
        e.value = value;
        e.n0 = pass;
        e.note = note;
        zkt::Emit(e);
    }
    // A refused value leaves the set as it was. The event has already gone out by then, so a trace
    // shows the attempt before the effects of the change.
    if (note.empty()) set.Reset(value->Set());
}

// ---- QX_ModelType ----

int32_t QX_ModelType::m_stLastGroup = 0;

// The copy takes the recorded expressions but not the held equation and procedure objects. Those
// lists own one reference per entry, and copying them without AddRef would release each object
// twice.
QX_ModelType::QX_ModelType(const QX_ModelType& other)
    : QX_Container(other), m_nProcNonZeros(other.m_nProcNonZeros), m_expressions(other.m_expressions) {}

// Held objects stay with the model that took the references, as in the copy constructor.
QX_ModelType& QX_ModelType::operator=(const QX_ModelType& other) {
    if (this != &other) {
        QX_Container::operator=(other);
        m_nProcNonZeros = other.m_nProcNonZeros;
        m_expressions = other.m_expressions;
    }
    return *this;
}

QX_ModelType::~QX_ModelType() { ReleaseHeldObjects(); }

void QX_ModelType::ReleaseHeldObjects() {
    // Both lists are emptied before the first Release, so a call that comes back here while
    // objects are being released finds nothing left and cannot release one twice. The clear()
    // calls make sure of this, since a moved-from vector has no promised content.
    auto equations = std::move(m_equationObjects);
    auto procedures = std::move(m_procedures);
    m_equationObjects.clear();
    m_procedures.clear();
    for (auto* e : equations) e->Release();
    for (auto* p : procedures) p->Release();
}

void QX_ModelType::SetGroupLimits(int32_t group) {
    // The highest group seen by all models together, as the member is static: after groups 3 and 2
    // it is still 3. It is kept up even when nothing is traced.
    if (group > m_stLastGroup) m_stLastGroup = group;
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::GroupLimits, this);
    e.n0 = group;
    zkt::Emit(e);
    zkt::NoteProcContribution(this, group);
}

void QX_ModelType::AddNonZero(QX_VarParam& variable) {
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::NonZero, this);
    e.object = &variable;
    zkt::Emit(e);
}

void QX_ModelType::AddNonZero(QX_SetIter& iterator) {
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::NonZeroIter, this);
    // An integer iterator reports the number it stands on; other kinds have no number to give, so
    // their position is reported.
    auto* numbers = dynamic_cast<QX_IntegerSetIter*>(&iterator);
    e.n0 = numbers ? numbers->v() : iterator.Position();
    zkt::Emit(e);
}

void QX_ModelType::AddConditional() {
    if (!zkt::Tracing()) return;
    zkt::Emit(Make(zkt::EventKind::Conditional, this));
}

int32_t QX_ModelType::SetLocalEqnCount(int32_t count) {
    if (zkt::Tracing()) {
        zkt::Event e = Make(zkt::EventKind::LocalEqnCount, this);
        e.n0 = count;
        zkt::Emit(e);
    }
    return count;
}

// The index is the caller's running counter: the record takes its value on entry and the caller
// gets the next one, so 5 is recorded and 6 comes back. Terms added outside a condition go to the
// newest record, so an equation has to be added before its terms.
void QX_ModelType::AddEquation(const char* name, int32_t& index, int32_t group) {
    zkt::EquationRecord record;
    record.name = name ? name : "";
    record.index = index;
    record.group = group;
    m_expressions.equations.push_back(record);
    if (zkt::Tracing()) {
        zkt::Event e = Make(zkt::EventKind::Equation, this);
        e.name = record.name;
        e.n0 = index;
        e.n1 = group;
        zkt::Emit(e);
    }
    ++index;
}

void QX_ModelType::AddEquation(QX_EquationType* equation, int32_t& index, int32_t group) {
    if (equation == nullptr) return;
    // This reference is given back by ReleaseHeldObjects, on a reset or when the model is
    // destroyed. A null equation returns earlier and uses up no index.
    equation->AddRef();
    m_equationObjects.push_back(equation);
    AddEquation(equation->Name(), index, group);
    // Marks the record that the call above has just appended, so nothing may add an equation in
    // between.
    m_expressions.equations.back().procedure = true;
}

void QX_ModelType::AddProcCall(QX_ProcedureType* procedure, int32_t group) {
    // A null procedure is not held, but the call is still traced. The group goes into the trace
    // only.
    if (procedure) {
        procedure->AddRef();
        m_procedures.push_back(procedure);
    }
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::ProcCall, this);
    e.object = reinterpret_cast<const QX_Containable*>(procedure);
    e.n0 = group;
    zkt::Emit(e);
}

int32_t QX_ModelType::SetUpEquations() { return zkt::EquationStart(); }
int32_t QX_ModelType::JacPattern(int32_t*&, int32_t*&, QX_EquationType**) { return zkt::EquationStart(); }

// ---- the expression interface ----

int32_t QX_ModelExtensionsImpl::Compatibility() { return 6; }

void QX_ModelExtensionsImpl::ResetExpressions() {
    // The records are dropped before the held objects are released, and the event goes out last,
    // when the model is already empty.
    m_model->m_expressions = zkt::ExpressionList{};
    m_model->ReleaseHeldObjects();
    if (zkt::Tracing()) zkt::Emit(Make(zkt::EventKind::ResetExpressions, m_model));
}

// An open condition takes the token ahead of any equation; otherwise it goes to the latest
// equation. With neither present the token is dropped, though the callers still trace the term.
void QX_ModelExtensionsImpl::Push(zkt::Token token) {
    auto& list = m_model->m_expressions;
    if (list.inCondition && !list.conditions.empty())
        list.conditions.back().tokens.push_back(std::move(token));
    else if (!list.equations.empty())
        list.equations.back().tokens.push_back(std::move(token));
}

void QX_ModelExtensionsImpl::AddOp(EOp op, int32_t eqn) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Op;
    t.eqn = eqn;
    t.number = op;
    Push(t);
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::Op, m_model);
    e.n0 = op;
    e.n1 = eqn;
    zkt::Emit(e);
}

namespace {
// A refused term adds no token and leaves the pattern pointers alone; its one effect is a note in
// the trace.
void Refused(QX_ModelType* model, const char* what) {
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::Note, model);
    e.text = std::string("AddTerm with ") + what + " is not part of the expression code";
    zkt::Emit(e);
}
}  // namespace

void QX_ModelExtensionsImpl::AddTerm(QX_StrSetValue&, int32_t) { Refused(m_model, "a text set"); }
void QX_ModelExtensionsImpl::AddTerm(QX_IntSetValue&, int32_t) { Refused(m_model, "an integer set"); }
void QX_ModelExtensionsImpl::AddTerm(QX_SetValue&, int32_t) { Refused(m_model, "a set"); }
void QX_ModelExtensionsImpl::AddTerm(QX_SpecType, int32_t) { Refused(m_model, "a specification"); }

void QX_ModelExtensionsImpl::AddTerm(const char* text, int32_t eqn) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Text;
    t.eqn = eqn;
    // The token carries a number in place of the characters, so the caller's buffer need not
    // outlive the call. Null is recorded as the empty text.
    t.number = zkt::TextNumber(text ? text : "");
    Push(t);
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::TermText, m_model);
    e.text = t.Text();
    e.n1 = eqn;
    zkt::Emit(e);
}

void QX_ModelExtensionsImpl::AddTerm(double value, int32_t eqn) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Real;
    t.eqn = eqn;
    t.real = value;
    Push(t);
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::TermReal, m_model);
    e.real = value;
    e.n1 = eqn;
    zkt::Emit(e);
}

void QX_ModelExtensionsImpl::AddTerm(int32_t value, int32_t eqn) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Int;
    t.eqn = eqn;
    t.number = value;
    Push(t);
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::TermInt, m_model);
    e.n0 = value;
    e.n1 = eqn;
    zkt::Emit(e);
}

// One int per term through each pattern pointer; a term beyond the buffer is refused and noted.
void QX_ModelExtensionsImpl::Pattern(const QX_Containable* object, int32_t*& p, int32_t*& q, int32_t eqn) {
    // Both pointers are tested before either is written, so p and q move together or not at all.
    // With room for two ints in each buffer, the third term writes nothing and leaves both at
    // their ends.
    if ((g_pEnd && p >= g_pEnd) || (g_qEnd && q >= g_qEnd) || p == nullptr || q == nullptr) {
        if (!zkt::Tracing()) return;
        zkt::Event e = Make(zkt::EventKind::PatternOverflow, m_model);
        e.object = object;
        e.n1 = eqn;
        zkt::Emit(e);
        return;
    }
    *p++ = eqn;
    *q++ = eqn;
}

void QX_ModelExtensionsImpl::AddTerm(QX_VarParam& variable, int32_t*& p, int32_t*& q, int32_t eqn) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Var;
    t.eqn = eqn;
    // The token keeps the variable's address and not its value, so the variable has to live as
    // long as the recorded expression is read.
    t.object = &variable;
    Push(t);
    // The token is already stored here, so a term that the pattern refuses is still part of the
    // expression.
    Pattern(&variable, p, q, eqn);
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::TermVar, m_model);
    e.object = &variable;
    e.n1 = eqn;
    zkt::Emit(e);
}

void QX_ModelExtensionsImpl::AddTerm(QX_IntegerSetIter& iterator, int32_t*& p, int32_t*& q, int32_t eqn) {
    zkt::Token t;
    t.kind = zkt::TokenKind::Iter;
    t.eqn = eqn;
    // The iterator's number is read now, so stepping it later does not alter the recorded term.
    t.number = iterator.v();
    Push(t);
    Pattern(nullptr, p, q, eqn);
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::TermIter, m_model);
    e.n0 = t.number;
    e.n1 = eqn;
    zkt::Emit(e);
}

void QX_ModelExtensionsImpl::AddTerm(QX_StringSetIter&, int32_t*&, int32_t*&, int32_t) {
    Refused(m_model, "a text set iterator");
}

void QX_ModelExtensionsImpl::AddCondExpress(int32_t first, const char* label, int32_t level) {
    auto& list = m_model->m_expressions;
    zkt::ConditionRecord c;
    c.first = first;
    c.label = label ? label : "";
    c.level = level;
    // The count of equations so far places the condition among them: with two recorded, position
    // is 2, the index that the next equation will get.
    c.position = list.equations.size();
    list.conditions.push_back(c);
    // From here until EndCondExpress tokens go to this condition and not to the latest equation.
    list.inCondition = true;
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::CondExpress, m_model);
    e.n0 = first;
    e.name = c.label;
    e.n2 = level;
    zkt::Emit(e);
}

void QX_ModelExtensionsImpl::EndCondExpress(int32_t eqn) {
    auto& list = m_model->m_expressions;
    // The record stays in the list, so only the latest condition can be closed. Clearing the flag
    // sends later tokens to the latest equation again.
    if (!list.conditions.empty()) list.conditions.back().endIndex = eqn;
    list.inCondition = false;
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::EndCondExpress, m_model);
    e.n1 = eqn;
    zkt::Emit(e);
}

bool QX_ModelExtensionsImpl::Linearity(int32_t*, int32_t, int32_t*, int32_t) { return false; }
// The numeric calls of this interface compute nothing: they leave the caller's arrays untouched
// and answer false or 0.
bool QX_ModelExtensionsImpl::Evaluate(double*, double*, int32_t, int32_t) { return false; }
void QX_ModelExtensionsImpl::ConcatLists(void**, void*) {}

void QX_ModelExtensionsImpl::AddProcExpression(QX_ProcedureType* procedure, int32_t output, int32_t eqn,
                                               const char* name) {
    // Traced only: no token is added to the equation and no reference to the procedure is taken.
    if (!zkt::Tracing()) return;
    zkt::Event e = Make(zkt::EventKind::ProcExpression, m_model);
    e.object = reinterpret_cast<const QX_Containable*>(procedure);
    e.n0 = output;
    e.n1 = eqn;
    e.name = name ? name : "";
    zkt::Emit(e);
}

void QX_ModelExtensionsImpl::GroupVars(int32_t, void*) {}
bool QX_ModelExtensionsImpl::ActivityPattern(int32_t, bool, bool, int32_t, void*, unsigned char*) { return false; }
int32_t QX_ModelExtensionsImpl::JacEx(double*, int32_t, int32_t, int32_t) { return 0; }

bool QX_ModelDiscontinuity::HasDiscontinuity() { return false; }
void QX_ModelDiscontinuity::EventReset() {}
bool QX_ModelDiscontinuity::Changed() { return false; }
bool QX_ModelDiscontinuity::Tripped() { return false; }
bool QX_ModelExtensions2::Evaluate2(double*, double*, int32_t, int32_t) { return false; }
int32_t QX_ModelExtensions2::JacEx2(double*, int32_t, int32_t, int32_t) { return 0; }

// ---- structures and ports ----

namespace {

// The one structure reached through a reference last, and that reference.
struct Referral {
    // There is one slot for the whole process, so just the latest referral counts. Both pointers
    // are borrowed, which is why ForgetReferrer has to be called before either object goes away.
    const QX_StructureType* structure = nullptr;
    QX_STRINGPARAMETER* reference = nullptr;
};
Referral& LastReferral() {
    static Referral referral;
    return referral;
}

QX_STRINGPARAMETER* ReferrerOf(const QX_StructureType* structure) {
    const Referral& r = LastReferral();
    // Compares addresses only; any structure other than the latest one gets null and uses its own
    // name.
    return r.structure == structure ? r.reference : nullptr;
}

}  // namespace

namespace zkt {

void NoteReferrer(const QX_StructureType* structure, QX_STRINGPARAMETER* reference) {
    // Replaces the earlier referral, so a structure reached before this one falls back to its own
    // m_refName.
    LastReferral() = {structure, reference};
}

// Takes a plain address so that either end of the referral can report its own end. Without this, a
// new structure placed at the old address would be taken for the one referred to.
void ForgetReferrer(const void* referenceOrStructure) {
    Referral& r = LastReferral();
    if (r.structure == referenceOrStructure || r.reference == referenceOrStructure) r = {};
}

}  // namespace zkt

QX_StructureType::~QX_StructureType() { zkt::ForgetReferrer(this); }

QX_AssignStatus QX_StructureType::Assign(const QX_Value* value) {
    // While this structure is the latest one reached through a reference, an assignment changes
    // that reference and leaves m_refName alone. v() follows the same rule, so a read returns the
    // side that was written.
    if (QX_STRINGPARAMETER* reference = ReferrerOf(this)) return reference->Assign(value);
    return QX_VarParamProp::Assign(value);
}

const char* QX_StructureType::v() const {
    if (const QX_STRINGPARAMETER* reference = ReferrerOf(this)) return reference->v();
    // The pointer belongs to m_refName and holds only until the name is next changed.
    return m_refName.c_str();
}

// Returns the reason for a refusal, or an empty text once the name is taken. A refused kind leaves
// the old name in place, while a null text clears it.
std::string QX_StructureType::Apply(const QX_Value& value) {
    if (value.Kind() != QX_ValueKind::Text && value.Kind() != QX_ValueKind::General)
        return std::string("a ") + ValueKindName(value.Kind()) + " value names no structure";
    const char* text = value.Text();
    m_refName = text ? text : "";
    return {};
}

void QX_PortType::RegisterNotifier(void*) {}
bool QX_PortType::Connect(QX_PortType*) { return false; }
bool QX_PortType::Disconnect(QX_PortType*) { return false; }
