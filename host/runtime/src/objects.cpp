// The host's object model: reference counts, registration, assignment, value members and sets.
#include "zktexp/objects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "zktexp/model.h"
#include "zktexp/trace.h"
#include "zktexp/wrappers.h"

namespace {

// Shared by the whole process: a time set through any QX_Variable::SetTime is what
// QX_Variable::Time gives for every variable afterwards.
double g_time = 0.0;

// Puts free text into the trace. A null object is acceptable here; Release passes one when the
// object is no QX_Containable.
void Note(const QX_Containable* object, const std::string& text) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::Note;
    e.object = object;
    e.text = text;
    zkt::Emit(e);
}

}  // namespace

namespace zkt {

// Null until a sink is set. The pointer is only borrowed, so the sink must stay alive until
// another one, or null, replaces it.
TraceSink* g_traceSink = nullptr;

// Hands back the sink it replaces, so that a caller can trace a stretch of work and then restore
// the earlier sink by passing it in again. Neither sink is deleted.
TraceSink* SetTraceSink(TraceSink* sink) {
    TraceSink* previous = g_traceSink;
    g_traceSink = sink;
    return previous;
}

TraceSink* GetTraceSink() { return g_traceSink; }

// The table is indexed by the number behind the kind, so its order must follow the EventKind
// enumeration. A kind added to the enumeration needs its name at the same position here, or all
// later names shift by one.
const char* EventKindName(EventKind kind) {
    static const char* const names[] = {"register",       "hostporttype", "externalsmap",
                                        "assign",         "indexset",     "missing",
                                        "reset",          "group",        "nonzero",
                                        "nonzero-iter",   "conditional",  "count",
                                        "equation",       "op",           "term-var",
                                        "term-iter",      "term-int",     "term-real",
                                        "term-text",      "condexpress",  "endcondexpress",
                                        "procexpression", "proccall",     "pattern-overflow",
                                        "unbound",        "base",         "proc-contribution",
                                        "proc-load",      "proc-begin",   "proc-entry",
                                        "proc-end",       "proc-check",   "note"};
    auto i = static_cast<size_t>(kind);
    // A kind beyond the table reads as "?" instead of running past its end.
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

namespace {
zkt::DestroyedObjects* g_destroyedWatch = nullptr;  // the innermost watch, or null
}  // namespace

// Watches form a stack linked through m_outer. They must end in the reverse order of their start,
// as local objects do; an outer watch that ended first would later be put back as the current one
// by the inner destructor.
DestroyedObjects::DestroyedObjects() : m_outer(g_destroyedWatch) { g_destroyedWatch = this; }
DestroyedObjects::~DestroyedObjects() { g_destroyedWatch = m_outer; }

// Records the object in all open watches, not just the innermost, so that an outer watch also
// learns of what died while an inner one was open. The address serves as an identity only: the
// call comes from the object's own destructor, so it must not be followed later.
void DestroyedObjects::Note(const QX_Containable* object) {
    for (DestroyedObjects* watch = g_destroyedWatch; watch; watch = watch->m_outer) watch->m_gone.insert(object);
}

namespace {
const QX_Containable* g_assigning = nullptr;  // the container whose assignments run, or null
}  // namespace

// Names the container whose assignments run until the scope ends. Assign reads it to decide
// whether an owner's value stands. Scopes nest, and the end of an inner one brings back the
// container around it.
AssignmentScope::AssignmentScope(const QX_Containable* container) : m_outer(g_assigning) { g_assigning = container; }
AssignmentScope::~AssignmentScope() { g_assigning = m_outer; }
const QX_Containable* AssignmentScope::Current() { return g_assigning; }

namespace {
zkt::AbsentLookups* g_absentWatch = nullptr;  // the innermost watch, or null
}  // namespace

AbsentLookups::AbsentLookups() : m_outer(g_absentWatch) { g_absentWatch = this; }
AbsentLookups::~AbsentLookups() { g_absentWatch = m_outer; }

// As with destroyed objects, all open watches are told, each keeping its own record of what it has
// already seen.
void AbsentLookups::Note(const QX_Containable* array, const std::string& key) {
    for (AbsentLookups* watch = g_absentWatch; watch; watch = watch->m_outer) {
        // The array's address joined to the key makes the identity, so the same key looked up in
        // two arrays counts as two lookups.
        const std::string id = std::to_string(reinterpret_cast<uintptr_t>(array)) + key;
        // The insertion succeeds only the first time an identity appears, which keeps m_seen free
        // of repeats and in the order of first lookup.
        if (watch->m_keys.insert(id).second) watch->m_seen.push_back({array, key});
    }
}

bool AbsentLookups::Watching() { return g_absentWatch != nullptr; }

}  // namespace zkt

// ---- component-object interfaces ----

int32_t IUnknown::QueryInterface(const void*, void** object) {
    // The output is cleared before the call fails, so a caller that overlooks the negative result
    // finds null and not a stale pointer.
    if (object) *object = nullptr;
    return -1;
}
int32_t IDispatch::GetTypeInfoCount(uint32_t* count) {
    // Success with a count of zero says that no type information is offered, which agrees with
    // GetTypeInfo failing below.
    if (count) *count = 0;
    return 0;
}
int32_t IDispatch::GetTypeInfo(uint32_t, uint32_t, void** info) {
    if (info) *info = nullptr;
    return -1;
}
int32_t IDispatch::GetIDsOfNames(const void*, char16_t**, uint32_t, uint32_t, int32_t*) { return -1; }
int32_t IDispatch::Invoke(int32_t, const void*, uint32_t, uint16_t, void*, void*, void*, uint32_t*) { return -1; }

// ---- QX_PtrVectorObject ----

uint32_t QX_PtrVectorObject::AddRef() { return static_cast<uint32_t>(++m_refs); }

// Drops one reference and destroys the object with the last one. The result is the count that
// remains, and 0 also when nothing was held.
uint32_t QX_PtrVectorObject::Release() {
    // Checked before the decrement, so an object that never had a reference, such as one embedded
    // in another, is neither deleted nor driven to a negative count.
    if (m_refs <= 0) {
        // The cast yields null for an object that is no QX_Containable; the note is then written
        // without an object.
        Note(dynamic_cast<QX_Containable*>(this), "Release on an object that holds no reference was ignored");
        return 0;
    }
    if (--m_refs == 0) {
        // After this the object is gone, so the result below is a literal and m_refs must not be
        // read again.
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(m_refs);
}

QX_PtrVectorObject::~QX_PtrVectorObject() = default;
// Ends nothing by itself: in this base class the lifetime depends on Release alone.
void QX_PtrVectorObject::Destroy() {}
const char* QX_PtrVectorObject::Name() const { return ""; }

// ---- QX_Update ----

void QX_Update::UpdateInitialise() {}
void QX_Update::UpdateAssignments() {}
void QX_Update::UpdateEquations() {}
int32_t QX_Update::ValidateProblem() { return 0; }
int32_t QX_Update::UpdateProblem() { return 0; }
void QX_Update::OnDependencyChange() {}

// ---- QX_Containable ----

QX_Containable::QX_Containable(const QX_Containable&) : QX_Update() {}

// Tells the open watches first, then leaves the owner's member list, which holds plain pointers
// and would otherwise keep a dead one. The owner's list must still exist at this point. It does
// when the member is a field of a class derived from QX_Containable, since such fields are
// destroyed before the base part.
QX_Containable::~QX_Containable() {
    zkt::DestroyedObjects::Note(this);
    // Both conditions are needed: an object put in place by Place has an owner but was never
    // entered in its list.
    if (m_owner && m_registered) m_owner->Disown(this);
}

bool QX_Containable::IsTopObject() const { return m_owner == nullptr; }
void QX_Containable::SetDescription(const char* text) { m_description = text ? text : ""; }
QX_Containable* QX_Containable::Containment() const { return m_owner; }
int32_t QX_Containable::ContainedObjects() const { return static_cast<int32_t>(m_members.size()); }
// An index below zero or past the last member gives null, so callers can pass an id of -1 from
// PropertyNameToId straight on through FindPropertyById.
QX_Containable* QX_Containable::ContainedObject(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_members.size() ? m_members[static_cast<size_t>(index)]
                                                                       : nullptr;
}
void QX_Containable::AddPropertyToContainer(QX_Containable* member) {
    // A second registration of the same member changes nothing and keeps its first position, so
    // its id stays as it was. Null is ignored. The list does not own its members.
    if (member && std::find(m_members.begin(), m_members.end(), member) == m_members.end()) m_members.push_back(member);
}
void QX_Containable::ReplacePropertyInContainer(QX_Containable*) {}
// Externals share one list with the properties, which is why FindExternal can simply use
// FindProperty.
void QX_Containable::AddExternalToContainer(QX_Containable* member) { AddPropertyToContainer(member); }
// The map's bytes are recorded whole: its NUL-ended texts and the empty text that closes it.
void QX_Containable::ExternalsMap(const char* text) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::ExternalsMap;
    e.owner = m_owner;
    e.object = this;
    // A null map leaves the text empty, whereas a map without entries is recorded as one NUL byte,
    // so the trace can tell them apart.
    if (text != nullptr) {
        // Steps from text to text until one is empty. For the bytes a, NUL, b, c, NUL, NUL, end
        // moves from 0 to 2 to 5 and stops there; the length of 5 + 1 = 6 takes in the closing
        // NUL. A map without that closing empty text would be read past its end.
        const char* end = text;
        while (*end != '\0') end += std::strlen(end) + 1;
        e.text.assign(text, static_cast<size_t>(end - text) + 1);
    }
    zkt::Emit(e);
}
// Compares without regard to case and takes the first match in the order of registration. A null
// or unknown name gives null.
QX_Containable* QX_Containable::FindProperty(const char* name) const {
    if (name == nullptr) return nullptr;
    for (auto* m : m_members)
        if (SUValue::CompareCI(m->Name(), name) == 0) return m;
    return nullptr;
}
QX_Containable* QX_Containable::FindPropertyById(int32_t id) const { return ContainedObject(id); }
// The id is the member's present position, not a lasting handle. With members A, B and C, B has id
// 1; once A is destroyed and Disown closes the gap, B has id 0. An unknown name gives -1.
int32_t QX_Containable::PropertyNameToId(const char* name) const {
    for (size_t i = 0; i < m_members.size(); ++i)
        if (SUValue::CompareCI(m_members[i]->Name(), name) == 0) return static_cast<int32_t>(i);
    return -1;
}
QX_Containable* QX_Containable::CreateMissingProperty(const char*) { return nullptr; }
QX_Containable* QX_Containable::FindExternal(const char* name) const { return FindProperty(name); }
void QX_Containable::RegisterComponentListManager(void*) {}
void* QX_Containable::ComponentListManager() const { return nullptr; }
void QX_Containable::SetUpdateController(void*) {}
void* QX_Containable::UpdateController() const { return nullptr; }
void QX_Containable::RemoveDependenceOn(QX_Containable*) {}
void QX_Containable::CheckForInactiveAssignmentsNeedingResetting() {}
void QX_Containable::RetractNonModelAssignment() {}
void QX_Containable::ClipValue() {}
void QX_Containable::ReconcileEOToSM() {}
void QX_Containable::DestroyingEO() {}
QX_Containable* QX_Containable::ComponentList() { return nullptr; }
bool QX_Containable::IsMatched() const { return false; }
bool QX_Containable::IsConnected() const { return false; }
void QX_Containable::RefreshComponents() {}
void QX_Containable::RefreshOptions() {}
void QX_Containable::SetVirtualHolder(QX_Containable*) {}
QX_Containable* QX_Containable::VirtualHolder() const { return nullptr; }
bool QX_Containable::IsAnArray() const { return false; }
bool QX_Containable::IsAMultiport() const { return false; }
bool QX_Containable::IsAPort() const { return false; }
bool QX_Containable::IsComponentListName() const { return false; }
bool QX_Containable::IsStructureType() const { return false; }
bool QX_Containable::HasValue() const { return false; }
bool QX_Containable::IsValue() const { return false; }
bool QX_Containable::IsSolverVariable() const { return false; }
// Unlike the other yes-or-no defaults around it, this one answers true: an object counts as active
// unless a derived class says otherwise.
bool QX_Containable::IsActive() const { return true; }
QX_Containable* QX_Containable::FindPortVariable(const char* name) const { return FindProperty(name); }
void QX_Containable::MatchPortVariables() {}
void QX_Containable::DumpStructure() {}
void* QX_Containable::PropertyIterator() { return nullptr; }

// Gives an object its owner and name without entering it in the owner's list. Sub-properties and
// derivatives use this: they can find their owner, yet ContainedObject and FindProperty on the
// owner do not list them.
void QX_Containable::Place(QX_Containable* owner, std::string name) {
    m_owner = owner;
    m_name = std::move(name);
}

// The full registration: the object knows its owner, and the owner lists it. A null owner makes a
// top object, and null texts become empty. It is meant for one call per object, as the list of an
// earlier owner is left as it is.
void QX_Containable::Adopt(QX_Containable* owner, const char* name, const char* description) {
    m_owner = owner;
    m_name = name ? name : "";
    m_description = description ? description : "";
    // Tells the destructor that an entry in the owner's list has to be taken out again.
    m_registered = true;
    if (owner) owner->AddPropertyToContainer(this);
}

// Erasing keeps the order of the remaining members but lowers the position of those behind it. A
// member that is not listed is ignored.
void QX_Containable::Disown(QX_Containable* member) {
    auto it = std::find(m_members.begin(), m_members.end(), member);
    if (it != m_members.end()) m_members.erase(it);
}

// ---- QX_VarParamProp ----

bool QX_VarParamProp::IsReadOnly() const { return false; }
bool QX_VarParamProp::IsTRIXSupported() const { return false; }
const char* QX_VarParamProp::QX_DESCRIPTIONValue() const { return Description().c_str(); }
QX_VarParamProp* QX_VarParamProp::OwnerVarParam() const { return dynamic_cast<QX_VarParamProp*>(Owner()); }
void QX_VarParamProp::RemoveActivityAndCancelDependencyForPropertiesControlledBy(QX_Containable*) {}
void QX_VarParamProp::PropertyChanged() {}
void QX_VarParamProp::RemoveFromDependencySystem() {}
void QX_VarParamProp::GetParamsAndActiveVars(void*, void*) {}
bool QX_VarParamProp::UserHeld() const { return false; }
// The returned note carries the outcome for Assign and SetUser: empty means applied, a text
// starting with "accepted" means applied with a remark, and any other text means refused. This
// default refuses everything.
std::string QX_VarParamProp::Apply(const QX_Value&) { return "the target takes no value"; }
std::string QX_VarParamProp::ApplyUser(const SUValue&) { return "the target takes no value"; }
void QX_VarParamProp::MarkUser() {}

namespace {

// The text of a target's current value: a value member's VALUE or a sub-property's attribute; a
// component list's, the name of the list, as it is given.
std::string CurrentText(const QX_VarParamProp& target) {
    // Must come before the test for QX_VarParam, since a component list is one as well and would
    // otherwise be described by its set instead of its name.
    if (auto* list = dynamic_cast<const QX_COMPONENTLISTNAME*>(&target)) return list->ListName();
    if (auto* sub = dynamic_cast<const QX_SubProperty*>(&target)) return sub->Current().Describe();
    if (auto* value = dynamic_cast<const QX_VarParam*>(&target)) return value->Attribute(QX_Attr::VALUE).Describe();
    return {};
}

// Whether ancestor is object's owner, or its owner's owner, and so on.
bool Above(const QX_Containable* ancestor, const QX_Containable* object) {
    // The walk begins at the owner, so an object is not above itself. Assign relies on this: the
    // container that holds a value may assign it again.
    for (const QX_Containable* o = object ? object->Owner() : nullptr; o; o = o->Owner())
        if (o == ancestor) return true;
    return false;
}

// Whether a container's assignment to target reaches into one of its sub-models: another
// container lies between them.
bool IntoSubModel(const QX_Containable* container, const QX_Containable* target) {
    // Walks up from the target and remembers whether a container was passed. Take F holding B,
    // which holds x. When F assigns x, the walk meets B, then F, and the answer is true; when B
    // assigns x, it meets B at once and the answer is false.
    bool between = false;
    for (const QX_Containable* o = target->Owner(); o; o = o->Owner()) {
        // Tested before the container check below, so the assigning container never counts as
        // lying between itself and the target.
        if (o == container) return between;
        if (dynamic_cast<const QX_Container*>(o)) between = true;
    }
    // The assigning container is not among the target's owners, so this is no assignment into a
    // sub-model.
    return false;
}

}  // namespace

// Decides whether a model's value reaches the target. The order of the tests sets the precedence:
// a value held by the user comes before one held by an owner, and Apply runs only when neither
// stands in the way. Each outcome, refusals included, is traced.
QX_AssignStatus QX_VarParamProp::Assign(const QX_Value* value) {
    std::string note;
    std::string kept;
    QX_AssignStatus status = QX_ASSIGN_OK;
    // Null when no AssignmentScope is open; the owner's hold is then neither respected nor taken,
    // though a user's value still stands.
    const QX_Containable* assigning = zkt::AssignmentScope::Current();
    if (value == nullptr) {
        note = "null value";
        status = QX_ASSIGN_REJECTED;
    } else if (UserHeld()) {
        note = "kept the user's value";
        // The standing value goes into the trace, so that a reader sees what prevailed over the
        // value offered.
        kept = CurrentText(*this);
        status = QX_ASSIGN_KEPT;
    } else if (m_ownerHeld.by && assigning && Above(m_ownerHeld.by, assigning)) {
        // An owner's assignment to a member of its sub-model prevails over the sub-model's own.
        note = "kept its owner's value";
        kept = CurrentText(*this);
        status = QX_ASSIGN_KEPT;
    } else {
        // The virtual call lets the target convert and check the value. Its note decides the
        // status by the convention described at the default Apply.
        note = Apply(*value);
        // A note that starts with "accepted" was applied all the same (a text outside a valid set).
        if (!note.empty() && note.rfind("accepted", 0) != 0) status = QX_ASSIGN_REJECTED;
        // Remembers the outermost assigner. With F above B above x, F assigning x makes F the
        // holder, and a later assignment by B is kept out because F is above B. A container G
        // above F still gets through and becomes the new holder. A refused value leaves the holder
        // unchanged.
        if (status != QX_ASSIGN_REJECTED && assigning && IntoSubModel(assigning, this)) m_ownerHeld.by = assigning;
    }
    // The event carries the value as offered, possibly null, even if it was kept out or refused.
    if (zkt::Tracing()) {
        zkt::Event e;
        e.kind = zkt::EventKind::Assign;
        e.owner = Owner();
        e.object = this;
        e.value = value;
        e.text = kept;
        e.note = note;
        zkt::Emit(e);
    }
    return status;
}

// Enters a user's value past the holds that Assign respects, so a user can replace both an earlier
// value of their own and one set by an owner.
bool QX_VarParamProp::SetUser(const SUValue& value) {
    std::string note = ApplyUser(value);
    // A refused value returns before MarkUser; otherwise the target would be shielded from the
    // model's assignments without holding anything the user gave.
    if (!note.empty() && note.rfind("accepted", 0) != 0) return false;
    MarkUser();
    return true;
}

// ---- QX_Type ----

void QX_Type::SetDims() {}
void QX_Type::SetDirection(QX_Direction direction) { m_direction = direction; }
QX_Direction QX_Type::Direction() const { return static_cast<QX_Direction>(m_direction); }
bool QX_Type::IsToBeExported() const { return m_export; }
void QX_Type::UnsetIsToBeExported() { m_export = false; }
// The kind is stored whether or not tracing is on; only the event depends on the trace.
void QX_Type::HostPortType(int32_t kind) {
    m_hostPortType = kind;
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::HostPortType;
    e.owner = Owner();
    e.object = this;
    e.n0 = kind;
    zkt::Emit(e);
}
int32_t QX_Type::HostPortType() const { return m_hostPortType; }
void QX_Type::UpdateStatus() {}
const char* QX_Type::QX_DefaultDESCRIPTION() const { return nullptr; }
bool QX_Type::ContainerDerivesFrom(const char*) const { return false; }
int32_t QX_Type::PortCount(bool) const { return IsAPort() ? 1 : 0; }
// The index counts down across calls, so a caller can pass the same variable to several objects in
// turn. Starting at 2 with three single ports, the first leaves 1 and the second 0, both returning
// null; the third finds 0 and returns itself. An object that is no port leaves the index
// untouched.
QX_Type* QX_Type::GetPort(int32_t& index, bool) {
    if (!IsAPort()) return nullptr;
    return index-- == 0 ? this : nullptr;
}
int32_t QX_Type::JacPattern(int32_t*&, int32_t*&, QX_EquationType**) { return 0; }
int32_t QX_Type::Jacobian(double*, int32_t, int32_t) { return 0; }
int32_t QX_Type::Residuals(double*, int32_t, int32_t) { return 0; }
void QX_Type::Reset() {}
// Both outputs are set to zero, so a type without equations adds nothing to a caller's totals and
// leaves no stale number behind.
void QX_Type::CountEqnsAndNZs(int32_t& equations, int32_t& nonzeros) { equations = nonzeros = 0; }
int32_t QX_Type::Dimensions() const { return 0; }
int32_t QX_Type::MaxGroupNo() const { return 0; }

// Registers the object with its owner and traces the registration. It returns the object itself,
// so the call can stand inside an expression. The flag has no effect beyond the trace.
QX_Type* QX_Type::AddProperty(QX_Containable* owner, const char* name, const char* description, QX_Direction direction,
                              bool flag) {
    Adopt(owner, name, description);
    m_direction = direction;
    if (zkt::Tracing()) {
        zkt::Event e;
        e.kind = zkt::EventKind::Register;
        e.owner = owner;
        e.object = this;
        e.name = name ? name : "";
        e.text = description ? description : "";
        // Tells a null description from an empty one, since both leave an empty text in the event.
        e.note = description ? "" : "null";
        e.n0 = direction;
        e.n1 = flag ? 1 : 0;
        zkt::Emit(e);
    }
    return this;
}

// ---- attributes and sub-properties ----

const char* AttrName(QX_Attr attr) {
    // The order must follow QX_Attr, as the number of the attribute is the index. The names also
    // serve as the names of the sub-properties.
    static const char* const names[] = {
        "VALUE", "LOWER", "UPPER", "SPEC", "RECORD", "SCALE", "ISCONNECTED", "ISMATCHED", "ISCONNECTEDASOUTPUT",
        "VALID"};
    auto i = static_cast<size_t>(attr);
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

// A sub-property is a view of one attribute: it stores no value and passes reads and writes to its
// owner. The owner must therefore outlive it.
QX_SubProperty::QX_SubProperty(QX_VarParam* owner, QX_Attr attr) : m_target(owner), m_attr(attr) {
    // Placed and not adopted, so that attributes do not show up among the contained objects of the
    // value member.
    Place(owner, AttrName(attr));
}
const char* QX_SubProperty::Name() const { return AttrName(m_attr); }
const SUValue& QX_SubProperty::Current() const { return m_target->Attribute(m_attr); }
bool QX_SubProperty::UserHeld() const { return m_target->AttributeIsUser(m_attr); }
// Goes through the owner's virtual method, so the rules of its class, such as the valid-set check
// of a string parameter, hold for writes through the sub-property too.
std::string QX_SubProperty::Apply(const QX_Value& value) { return m_target->ApplyAttribute(m_attr, value); }
std::string QX_SubProperty::ApplyUser(const SUValue& value) {
    // Stores the value and the user mark together, which is why MarkUser of a sub-property has
    // nothing left to do.
    m_target->SetUserAttribute(m_attr, value);
    return {};
}
void QX_SubProperty::MarkUser() {}

// ---- QX_VarParam ----

QX_VarParam::QX_VarParam() = default;

QX_VarParam::QX_VarParam(const QX_VarParam& other) : QX_Type(other) {
    // Values are copied along with their user marks. The sub-properties are not, since those of
    // the source point back to the source; Sub makes new ones for the copy when they are asked
    // for.
    for (int i = 0; i < static_cast<int>(QX_Attr::Count); ++i) m_attrs[i] = other.m_attrs[i];
}

QX_VarParam& QX_VarParam::operator=(const QX_VarParam& other) {
    // Self-assignment is skipped, which also spares a false notice of change.
    if (this != &other) {
        QX_Type::operator=(other);
        for (int i = 0; i < static_cast<int>(QX_Attr::Count); ++i) m_attrs[i] = other.m_attrs[i];
        // The attributes were written directly, so the notice has to be given here; without it the
        // observers of a set would keep working with its former contents.
        ValueChanged();
    }
    return *this;
}

QX_VarParam::~QX_VarParam() = default;

QX_SpecType QX_VarParam::CurrSpec() const { return static_cast<QX_SpecType>(Attribute(QX_Attr::SPEC).Integer()); }
int32_t QX_VarParam::QX_PQCol() const { return 0; }
int32_t QX_VarParam::QX_PQRow() const { return 0; }
bool QX_VarParam::IsDerivative() const { return false; }
bool QX_VarParam::IsRealVariable() const { return false; }
void* QX_VarParam::VarPtr() { return this; }

// Makes the sub-property on first use and keeps it, so repeated calls return the same object. The
// class chosen here must match the casts in the accessors: SPEC, VALID, ISCONNECTED, ISMATCHED and
// ISCONNECTEDASOUTPUT cast the result without a check, so a different class here would make them
// undefined behaviour.
QX_SubProperty& QX_VarParam::Sub(QX_Attr attr) {
    auto& slot = m_subs[static_cast<int>(attr)];
    if (!slot) {
        switch (attr) {
            case QX_Attr::SPEC: slot = zkt::MakeHost<QX_SpecVarParamProp>(this, attr); break;
            case QX_Attr::ISCONNECTED:
            case QX_Attr::ISMATCHED:
            case QX_Attr::ISCONNECTEDASOUTPUT: slot = zkt::MakeHost<QX_LogicalVarParamProp>(this, attr); break;
            case QX_Attr::VALID: slot = zkt::MakeHost<QX_SetVarParamProp>(this, attr); break;
            default: slot = zkt::MakeHost<QX_SubProperty>(this, attr); break;
        }
    }
    return *slot;
}

// Says which type an attribute holds, and thereby which conversion ApplyAttribute performs.
// Derived classes answer for the attributes they store differently and leave the rest to this one.
uint16_t QX_VarParam::AttributeCode(QX_Attr attr) const {
    switch (attr) {
        case QX_Attr::SPEC: return SU_INTEGER;
        case QX_Attr::RECORD:
        case QX_Attr::ISCONNECTED:
        case QX_Attr::ISMATCHED:
        case QX_Attr::ISCONNECTEDASOUTPUT: return SU_LOGICAL;
        case QX_Attr::VALID: return SU_SET;
        default: return SU_REAL;
    }
}

// Converts a model's value to the attribute's type and stores it. An empty result means success; a
// refusal returns before anything is written, so the old value stays.
std::string QX_VarParam::ApplyAttribute(QX_Attr attr, const QX_Value& value) {
    uint16_t code = AttributeCode(attr);
    QX_ValueKind kind = value.Kind();
    if (code == SU_REAL && (kind == QX_ValueKind::Real || kind == QX_ValueKind::Integer)) {
        // A number into a real attribute, as the solve writes every variable at each evaluation of
        // the rows: set in place, without a general value on its way.
        m_attrs[static_cast<int>(attr)].value.SetReal(value.Real());
        // Only a change of VALUE is announced; bounds, scale and the other attributes change
        // silently.
        if (attr == QX_Attr::VALUE) ValueChanged();
        return {};
    }
    SUValue converted;
    switch (code) {
        // Numbers have already been handled above, so whatever arrives here for a real attribute
        // does not fit.
        case SU_REAL: return std::string("a ") + ValueKindName(kind) + " value does not fit " + AttrName(attr);
        case SU_INTEGER:
            if (attr == QX_Attr::SPEC) {
                // A specification is stored as an integer, yet a plain integer is refused: the
                // value must have been built as a specification.
                if (kind != QX_ValueKind::Spec)
                    return std::string("a ") + ValueKindName(kind) + " value is no specification";
            } else if (kind != QX_ValueKind::Integer) {
                // No rounding takes place: a real 2.0 is refused by an integer attribute, even
                // though the number is whole.
                return std::string("a ") + ValueKindName(kind) + " value does not fit " + AttrName(attr);
            }
            converted = SUValue(value.Integer());
            break;
        case SU_LOGICAL:
            // Integers are taken as logicals too, converted by the value itself.
            if (kind != QX_ValueKind::Logical && kind != QX_ValueKind::Integer)
                return std::string("a ") + ValueKindName(kind) + " value does not fit " + AttrName(attr);
            converted = SUValue(value.Logical());
            break;
        case SU_TEXT:
            if (kind != QX_ValueKind::Text && kind != QX_ValueKind::General)
                return std::string("a ") + ValueKindName(kind) + " value does not fit " + AttrName(attr);
            // A null text is stored as an empty one.
            converted = SUValue(value.Text() ? value.Text() : "", SU_TEXT);
            break;
        default:  // sets
            if (kind != QX_ValueKind::Set && kind != QX_ValueKind::General)
                return std::string("a ") + ValueKindName(kind) + " value does not fit " + AttrName(attr);
            converted = QX_SetValue(value.Set());
            break;
    }
    SetAttribute(attr, converted);
    if (attr == QX_Attr::VALUE) ValueChanged();
    return {};
}

// Stores the user's value as it is given, without the type check that ApplyAttribute makes. The
// mark is set afterwards by MarkUser, called from SetUser.
std::string QX_VarParam::ApplyUser(const SUValue& value) {
    SetAttribute(QX_Attr::VALUE, value);
    ValueChanged();
    return {};
}

void QX_VarParam::MarkUser() { m_attrs[static_cast<int>(QX_Attr::VALUE)].user = true; }

// Writes the value and its mark in one step, then gives notice for VALUE alone, as ApplyAttribute
// does.
void QX_VarParam::SetUserAttribute(QX_Attr attr, const SUValue& value) {
    auto& slot = m_attrs[static_cast<int>(attr)];
    slot.value = value;
    slot.user = true;
    if (attr == QX_Attr::VALUE) ValueChanged();
}

// A hook for classes that have others to inform; QX_Set uses it to tell its observers.
void QX_VarParam::ValueChanged() {}

// ---- variables ----

QX_Variable::QX_Variable() = default;
QX_Variable::~QX_Variable() = default;

QX_SpecVarParamProp& QX_Variable::SPEC() { return static_cast<QX_SpecVarParamProp&>(Sub(QX_Attr::SPEC)); }

// The derivative is a host-owned variable; it is made with the global allocator so that the
// model library's allocation counts stay its own.
QX_VarParam& QX_Variable::DERIVATIVE() {
    // Made on first use. As the derivative is a variable with a DERIVATIVE of its own, making it
    // during construction would never come to an end.
    if (!m_derivative) {
        // With false, the attributes are not filled from the defaults of a real variable, whose
        // VALUE would start at 1.
        auto d = zkt::MakeHost<QX_REALVARIABLE>(false);
        d->Place(this, "DERIVATIVE");
        m_derivative.reset(d.release());
    }
    return *m_derivative;
}

double QX_Variable::Time() { return g_time; }
void QX_Variable::SetTime(double time) { g_time = time; }

void QX_Variable::InitializeSystemAttributes() { InitializeAttributesFromDefaults(); }

namespace {

// Host defaults of the value classes.
const QX_Value* HostReal(double v) {
    // One value per distinct number; built on first use.
    static thread_local std::vector<std::unique_ptr<QX_Value>> pool;
    // A linear search, suited to the few distinct numbers that occur as defaults and bounds. The
    // pool holds pointers, so a returned value stays where it is while the pool grows. Each thread
    // has its own pool, and a value lasts no longer than its thread.
    for (auto& p : pool)
        if (p->Real() == v && p->Kind() == QX_ValueKind::Real) return p.get();
    pool.push_back(std::make_unique<QX_Value>(v, 0u));
    return pool.back().get();
}

const QX_Value* HostText(const char* t) {
    static thread_local std::vector<std::unique_ptr<QX_Value>> pool;
    // Texts are compared by content, so equal texts at different addresses share one value. The
    // text must not be null.
    for (auto& p : pool)
        if (std::strcmp(p->Text(), t) == 0) return p.get();
    pool.push_back(std::make_unique<QX_Value>(t, 0u));
    return pool.back().get();
}

}  // namespace

// Virtual calls made during this constructor stop at this class. A derived class with defaults of
// its own therefore has to pass false and initialise from its own constructor, as otherwise the
// defaults found here would be used.
QX_REALVARIABLE::QX_REALVARIABLE(bool flag) {
    if (flag) InitializeSystemAttributes();
}
QX_REALVARIABLE::~QX_REALVARIABLE() = default;
const char* QX_REALVARIABLE::QX_ContainerId() { return "REALVARIABLE"; }

QX_LogicalVarParamProp& QX_REALVARIABLE::ISCONNECTED() {
    return static_cast<QX_LogicalVarParamProp&>(Sub(QX_Attr::ISCONNECTED));
}
QX_LogicalVarParamProp& QX_REALVARIABLE::ISMATCHED() {
    return static_cast<QX_LogicalVarParamProp&>(Sub(QX_Attr::ISMATCHED));
}
QX_LogicalVarParamProp& QX_REALVARIABLE::ISCONNECTEDASOUTPUT() {
    return static_cast<QX_LogicalVarParamProp&>(Sub(QX_Attr::ISCONNECTEDASOUTPUT));
}

QX_SpecType QX_REALVARIABLE::CurrSpec() const { return QX_VarParam::CurrSpec(); }
int32_t QX_REALVARIABLE::QX_PQCol() const { return 0; }
int32_t QX_REALVARIABLE::QX_PQRow() const { return 0; }
const QX_Value* QX_REALVARIABLE::QX_DefaultDERIVATIVE() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultSPEC() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultVALUE() const { return HostReal(1.0); }
// A snapshot of the present bound: the returned value does not follow a later change of LOWER, so
// it has to be asked for again.
const QX_Value* QX_REALVARIABLE::QX_LOWERValue() const { return HostReal(Attribute(QX_Attr::LOWER).Real()); }
const QX_Value* QX_REALVARIABLE::QX_UPPERValue() const { return HostReal(Attribute(QX_Attr::UPPER).Real()); }
void QX_REALVARIABLE::QX_SetUOMSet(const char*) {}
const QX_Value* QX_REALVARIABLE::QX_UOMSetValue() const { return HostText(""); }
bool QX_REALVARIABLE::IsState() const { return false; }
const QX_Value* QX_REALVARIABLE::QX_DefaultDIRECTION() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultISCONNECTED() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultISMATCHED() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultLLAGRANGE() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultLOWER() const { return HostReal(-1e30); }
const QX_Value* QX_REALVARIABLE::QX_DefaultPHYSICALQUANTITY() const { return HostText(""); }
const QX_Value* QX_REALVARIABLE::QX_DefaultBASEUOMNAME() const { return HostText(""); }
const QX_Value* QX_REALVARIABLE::QX_DefaultRECORD() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultSCALE() const { return HostReal(1.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultTAG() const { return HostText(""); }
const QX_Value* QX_REALVARIABLE::QX_DefaultULAGRANGE() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultUNITS() const { return HostText(""); }
const QX_Value* QX_REALVARIABLE::QX_DefaultUPPER() const { return HostReal(1e30); }
const QX_Value* QX_REALVARIABLE::QX_DefaultISCONNECTEDASOUTPUT() const { return HostReal(0.0); }
const QX_Value* QX_REALVARIABLE::QX_DefaultINTEGERPHYSICALQUANTITY() const { return HostReal(0.0); }

// Fills the attributes from the virtual defaults, so a derived class changes a starting value by
// overriding the matching function. Earlier values are overwritten, and m_initCount tells how
// often this has run.
void QX_REALVARIABLE::InitializeAttributesFromDefaults() {
    ++m_initCount;
    SetAttribute(QX_Attr::VALUE, SUValue(QX_DefaultVALUE()->Real()));
    SetAttribute(QX_Attr::LOWER, SUValue(QX_DefaultLOWER()->Real()));
    SetAttribute(QX_Attr::UPPER, SUValue(QX_DefaultUPPER()->Real()));
    SetAttribute(QX_Attr::SCALE, SUValue(QX_DefaultSCALE()->Real()));
    // From here to ISCONNECTEDASOUTPUT the starting values are fixed and the matching QX_Default
    // functions are not asked.
    SetAttribute(QX_Attr::SPEC, SUValue(int32_t{0}));
    SetAttribute(QX_Attr::RECORD, SUValue(false));
    SetAttribute(QX_Attr::ISCONNECTED, SUValue(false));
    SetAttribute(QX_Attr::ISMATCHED, SUValue(false));
    SetAttribute(QX_Attr::ISCONNECTEDASOUTPUT, SUValue(false));
    const char* q = QX_DefaultPHYSICALQUANTITY()->Text();
    const char* u = QX_DefaultBASEUOMNAME()->Text();
    // The texts are copied into strings of the variable's own, with null taken as empty.
    m_quantity = q ? q : "";
    m_unit = u ? u : "";
}

uint16_t QX_REALVARIABLE::AttributeCode(QX_Attr attr) const { return QX_VarParam::AttributeCode(attr); }

// ---- parameters ----

QX_REALPARAMETER::QX_REALPARAMETER(bool flag) {
    if (flag) InitializeSystemAttributes();
}
QX_REALPARAMETER::~QX_REALPARAMETER() = default;
const char* QX_REALPARAMETER::QX_ContainerId() { return "REALPARAMETER"; }
const char* QX_REALPARAMETER::QX_DefaultDESCRIPTION() const { return nullptr; }
int32_t QX_REALPARAMETER::QX_PQCol() const { return 0; }
int32_t QX_REALPARAMETER::QX_PQRow() const { return 0; }
const QX_Value* QX_REALPARAMETER::QX_DefaultVALUE() const { return HostReal(0.0); }
const QX_Value* QX_REALPARAMETER::QX_DefaultLOWER() const { return HostReal(-1e30); }
const QX_Value* QX_REALPARAMETER::QX_DefaultPHYSICALQUANTITY() const { return HostText(""); }
const QX_Value* QX_REALPARAMETER::QX_DefaultBASEUOMNAME() const { return HostText(""); }
const QX_Value* QX_REALPARAMETER::QX_DefaultTAG() const { return HostText(""); }
const QX_Value* QX_REALPARAMETER::QX_DefaultUNITS() const { return HostText(""); }
const QX_Value* QX_REALPARAMETER::QX_DefaultUPPER() const { return HostReal(1e30); }
const QX_Value* QX_REALPARAMETER::QX_DefaultINTEGERPHYSICALQUANTITY() const { return HostReal(0.0); }

// Sets only the value and its bounds; a parameter gets no starting SPEC, RECORD or connection
// state here.
void QX_REALPARAMETER::InitializeSystemAttributes() {
    ++m_initCount;
    SetAttribute(QX_Attr::VALUE, SUValue(QX_DefaultVALUE()->Real()));
    SetAttribute(QX_Attr::LOWER, SUValue(QX_DefaultLOWER()->Real()));
    SetAttribute(QX_Attr::UPPER, SUValue(QX_DefaultUPPER()->Real()));
    // A null default leaves the present description alone, so one given at registration is not
    // wiped out.
    if (const char* d = QX_DefaultDESCRIPTION()) SetDescription(d);
}

uint16_t QX_REALPARAMETER::AttributeCode(QX_Attr attr) const { return QX_VarParam::AttributeCode(attr); }

namespace {
const QX_Value* HostInt(int32_t v) {
    static thread_local std::vector<std::unique_ptr<QX_Value>> pool;
    // The pool holds integers only, so no test of the kind is needed, unlike in HostReal.
    for (auto& p : pool)
        if (p->Integer() == v) return p.get();
    pool.push_back(std::make_unique<QX_Value>(v, 0u));
    return pool.back().get();
}
const QX_Value* HostLogical(bool v) {
    // Two values suffice for all threads; the language guarantees that such local statics are
    // built exactly once.
    static const QX_Value t(true, 0u), f(false, 0u);
    return v ? &t : &f;
}
}  // namespace

QX_INTEGERPARAMETER::QX_INTEGERPARAMETER(bool flag) {
    if (flag) InitializeSystemAttributes();
}
QX_INTEGERPARAMETER::~QX_INTEGERPARAMETER() = default;
const char* QX_INTEGERPARAMETER::QX_ContainerId() { return "INTEGERPARAMETER"; }
// The host starts an integer parameter at 1, a count that addresses a first element.
const QX_Value* QX_INTEGERPARAMETER::QX_DefaultVALUE() const { return HostInt(1); }
const QX_Value* QX_INTEGERPARAMETER::QX_DefaultLOWER() const { return HostInt(INT32_MIN); }
const QX_Value* QX_INTEGERPARAMETER::QX_DefaultTAG() const { return HostText(""); }
const QX_Value* QX_INTEGERPARAMETER::QX_DefaultUPPER() const { return HostInt(INT32_MAX); }

// The three attributes are stored as integers, in agreement with AttributeCode below; reals here
// would give them one type at the start and another after the first assignment.
void QX_INTEGERPARAMETER::InitializeSystemAttributes() {
    ++m_initCount;
    SetAttribute(QX_Attr::VALUE, SUValue(QX_DefaultVALUE()->Integer()));
    SetAttribute(QX_Attr::LOWER, SUValue(QX_DefaultLOWER()->Integer()));
    SetAttribute(QX_Attr::UPPER, SUValue(QX_DefaultUPPER()->Integer()));
}

// The value and its bounds are integers here, so ApplyAttribute leaves its short path for reals
// and refuses a real number for them.
uint16_t QX_INTEGERPARAMETER::AttributeCode(QX_Attr attr) const {
    switch (attr) {
        case QX_Attr::VALUE:
        case QX_Attr::LOWER:
        case QX_Attr::UPPER: return SU_INTEGER;
        default: return QX_VarParam::AttributeCode(attr);
    }
}

QX_LOGICALPARAMETER::QX_LOGICALPARAMETER(bool flag) {
    // The default is named with its class, which states what a constructor would do anyway: an
    // override in a derived class is not reached.
    if (flag) SetAttribute(QX_Attr::VALUE, SUValue(QX_LOGICALPARAMETER::QX_DefaultVALUE()->Logical()));
}
QX_LOGICALPARAMETER::~QX_LOGICALPARAMETER() = default;
const char* QX_LOGICALPARAMETER::QX_ContainerId() { return "LOGICALPARAMETER"; }
const QX_Value* QX_LOGICALPARAMETER::QX_DefaultVALUE() const { return HostLogical(false); }
uint16_t QX_LOGICALPARAMETER::AttributeCode(QX_Attr attr) const {
    return attr == QX_Attr::VALUE ? SU_LOGICAL : QX_VarParam::AttributeCode(attr);
}

// The base gets false, so it sets no value; this class then fills in VALUE once, from its own
// default.
QX_FalseLOGICALPARAMETER::QX_FalseLOGICALPARAMETER(bool flag) : QX_LOGICALPARAMETER(false) {
    if (flag) SetAttribute(QX_Attr::VALUE, SUValue(QX_DefaultVALUE()->Logical()));
}
const QX_Value* QX_FalseLOGICALPARAMETER::QX_DefaultVALUE() const { return HostLogical(false); }

// ---- options ----

QX_STRINGPARAMETER::QX_STRINGPARAMETER(bool flag) {
    // Both attributes get their types before the flag is looked at, so that even a parameter built
    // with false holds a text and a string set for the valid-set check to work on.
    SetAttribute(QX_Attr::VALUE, SUValue("", SU_TEXT));
    SetAttribute(QX_Attr::VALID, QX_SetValue(SU_STRSET));
    if (flag) InitializeSystemAttributes();
}
QX_STRINGPARAMETER::~QX_STRINGPARAMETER() = default;
const char* QX_STRINGPARAMETER::QX_ContainerId() { return "STRINGPARAMETER"; }
QX_SetVarParamProp& QX_STRINGPARAMETER::VALID() { return static_cast<QX_SetVarParamProp&>(Sub(QX_Attr::VALID)); }
const QX_Value* QX_STRINGPARAMETER::QX_DefaultVALUE() const { return HostText(""); }
const QX_Value* QX_STRINGPARAMETER::QX_DefaultTAG() const { return HostText(""); }
const QX_Value* QX_STRINGPARAMETER::QX_DefaultVALID() const {
    // Built from null, this is the empty set, which ApplyAttribute reads as no restriction on the
    // text.
    static const QX_StrSetValue empty(nullptr);
    static const QX_Value value(empty, 0u);
    return &value;
}
const QX_Value* QX_STRINGPARAMETER::QX_VALIDValue() const { return QX_DefaultVALID(); }

void QX_STRINGPARAMETER::InitializeSystemAttributes() {
    ++m_initCount;
    const char* text = QX_DefaultVALUE()->Text();
    SetAttribute(QX_Attr::VALUE, SUValue(text ? text : "", SU_TEXT));
    SetAttribute(QX_Attr::VALID, QX_StrSetValue(QX_DefaultVALID()->Set()));
}

uint16_t QX_STRINGPARAMETER::AttributeCode(QX_Attr attr) const {
    return attr == QX_Attr::VALUE ? SU_TEXT : QX_VarParam::AttributeCode(attr);
}

// The text is stored first and judged afterwards, so a text outside the valid set still becomes
// the value.
std::string QX_STRINGPARAMETER::ApplyAttribute(QX_Attr attr, const QX_Value& value) {
    std::string note = QX_VarParam::ApplyAttribute(attr, value);
    // A note at this point means that the base refused the value; the set is looked at only for a
    // VALUE that was stored.
    if (!note.empty() || attr != QX_Attr::VALUE) return note;
    // Texts outside the valid set are accepted; the trace says so.
    const SUValue& valid = Attribute(QX_Attr::VALID);
    // An empty set allows any text. With the valid set A and B, the text C is stored and reported;
    // with an empty set it passes without remark. The opening word "accepted" keeps Assign from
    // counting it as refused.
    if (valid.SetSize() > 0 && (valid >= v()) == 0) return "accepted outside the valid set";
    return {};
}

// ---- sets ----

QX_Set::QX_Set(uint16_t code) { SetAttribute(QX_Attr::VALUE, QX_SetValue(code)); }

// Tells the observers that the set is going, so they can drop their pointers. The parts of derived
// classes are already destroyed, so an observer may use the object only as a QX_Set.
QX_Set::~QX_Set() {
    // The list is copied and emptied first, so an observer that calls Forget in reply does not
    // disturb the loop.
    auto observers = m_observers;
    m_observers.clear();
    for (auto* o : observers) o->SetGone(*this);
}

// Registering twice has no effect, so an observer is told once per change. The set does not own
// its observers; one that dies before the set has to call Forget first.
void QX_Set::Observe(QX_SetObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void QX_Set::Forget(QX_SetObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// Replaces the contents directly, without asking whether a user or an owner holds the value, and
// then informs the observers.
void QX_Set::Reset(const SUValue& value) {
    SetAttribute(QX_Attr::VALUE, QX_SetValue(value));
    ValueChanged();
}

void QX_Set::ValueChanged() {
    // Works on a copy because SetChanged may add or remove observers. One added during the round
    // is not told until the next change; one removed during the round is still called, so it has
    // to stay alive until the round ends.
    auto observers = m_observers;
    for (auto* o : observers) o->SetChanged(*this);
}

uint16_t QX_Set::AttributeCode(QX_Attr attr) const {
    return attr == QX_Attr::VALUE ? SU_SET : QX_VarParam::AttributeCode(attr);
}

// The argument is ignored; a string set starts empty in either case.
QX_STRINGSET::QX_STRINGSET(bool) : QX_Set(SU_STRSET) {}
QX_STRINGSET::~QX_STRINGSET() = default;
const char* QX_STRINGSET::QX_ContainerId() { return "STRINGSET"; }

QX_INTEGERSET::QX_INTEGERSET() : QX_Set(SU_INTSET) {}
QX_INTEGERSET::~QX_INTEGERSET() = default;
const char* QX_INTEGERSET::QX_ContainerId() { return "INTEGERSET"; }

// ---- component lists ----

QX_ComponentListOption& QX_ComponentListOptionArray::operator()(const char* name) {
    for (auto& o : m_options)
        if (SUValue::CompareCI(o->Name().c_str(), name) == 0) return *o;
    // An unknown name yields an empty option, kept so that the reference stays valid.
    m_options.push_back(std::make_unique<QX_ComponentListOption>(name ? name : ""));
    return *m_options.back();
}

// An unknown name is not an error: the lookup creates the option, and the value is set on it.
void QX_ComponentListOptionArray::Set(const char* name, const SUValue& value) { (*this)(name).Set(value); }

QX_ComponentListOptionArray& QX_ComponentListOptionArray::operator=(const QX_ComponentListOptionArray& other) {
    // Without this test, the clearing below would empty the source before it is copied.
    if (this == &other) return *this;
    // The options held so far are destroyed, so references obtained earlier from this array must
    // not be used after an assignment.
    m_options.clear();
    for (auto& o : other.m_options) {
        // Each option is built anew, so later changes in one array do not show in the other.
        m_options.push_back(std::make_unique<QX_ComponentListOption>(o->Name()));
        m_options.back()->Set(o->v());
    }
    return *this;
}

QX_COMPONENTLISTNAME::QX_COMPONENTLISTNAME() : QX_STRINGSET(true) {}
QX_COMPONENTLISTNAME::~QX_COMPONENTLISTNAME() = default;

// Makes this list a copy of another: its options, name and components. Later changes to the source
// do not follow.
void QX_COMPONENTLISTNAME::Take(const QX_COMPONENTLISTNAME& list) {
    if (&list == this) return;
    // Comes before Reset because Reset informs the observers, which then find the new options in
    // place beside the new components.
    m_options = list.m_options;
    Reset(QX_NamedStrSetValue(list.ListName(), list.v()));
}

// Finds the flowsheet whose lists can be searched by name: this list's own if it has one, else
// that of the nearest owner whose component list has one. Null means that no name can be resolved.
zkt::Flowsheet* QX_COMPONENTLISTNAME::Registry() const {
    if (m_flowsheet) return m_flowsheet;
    for (QX_Containable* up = Owner(); up; up = up->Owner()) {
        auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(up->ComponentList());
        // Only the flowsheet stored in that list is read. Calling its Registry instead would walk
        // the same owners again.
        if (list && list != this && list->m_flowsheet) return list->m_flowsheet;
    }
    return nullptr;
}

std::string QX_COMPONENTLISTNAME::ApplyAttribute(QX_Attr attr, const QX_Value& value) {
    // Only a text is a name to look up; sets and other attributes take the usual path of a string
    // set.
    if (attr != QX_Attr::VALUE || value.Kind() != QX_ValueKind::Text) return QX_STRINGSET::ApplyAttribute(attr, value);
    const char* name = value.Text() ? value.Text() : "";
    zkt::Flowsheet* flowsheet = Registry();
    // A missing flowsheet and an unknown name lead to the same outcome, an empty list that bears
    // the name.
    if (const QX_COMPONENTLISTNAME* list = flowsheet ? flowsheet->FindComponentList(name) : nullptr) {
        Take(*list);
        return {};
    }
    // Named after no list: it holds no component and no option. Said once for each such name
    // it takes, however often the assignment runs again.
    const bool first = SUValue::CompareCI(ListName(), name) != 0 || v().SetSize() > 0;
    // The test for a first mention has to be made before this, since Reset replaces the name and
    // components it compares. The first time an unknown name X arrives, the stored name differs
    // and the note is written; when the assignment repeats, the name matches, the set is empty and
    // nothing more is said.
    m_options = QX_ComponentListOptionArray();
    Reset(QX_NamedStrSetValue(name, QX_SetValue(SU_STRSET)));
    const std::string why = std::string("no component list of the flowsheet is named \"") + name + "\"";
    if (first) Note(this, why + "; the list holds no component");
    // The opening "accepted" makes the assignment count as done: the list now bears the name, even
    // without components.
    return "accepted, but " + why;
}

// A name typed by a user is resolved just like one assigned by a model. An unknown name comes back
// as accepted, so SetUser marks it as the user's and it stands against later assignments.
std::string QX_COMPONENTLISTNAME::ApplyUser(const SUValue& value) {
    if (value.ValueType() != SU_TEXT) return QX_STRINGSET::ApplyUser(value);
    return ApplyAttribute(QX_Attr::VALUE, QX_Value(value.String(), 0));
}
