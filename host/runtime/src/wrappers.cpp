// The host side of references, replaceable members, global members and multiports.
#include "zktexp/wrappers.h"

#include <string>

#include "zktexp/alloc.h"
#include "zktexp/arrays.h"
#include "zktexp/external_object.h"
#include "zktexp/trace.h"

namespace {

// Only records an event while tracing is on. The caller carries on with a null target or a default
// object, so this must not be relied on to stop anything.
void Unbound(const QX_Containable* member, const char* what) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::UnboundLink;
    e.owner = member->Owner();
    e.object = member;
    e.text = what;
    zkt::Emit(e);
}

void RecordRegistration(QX_Containable* member, QX_Containable* owner, const char* name, const char* description,
                        QX_Direction direction, bool flag, int32_t kind) {
    if (!zkt::Tracing()) return;
    zkt::Event e;
    e.kind = zkt::EventKind::Register;
    e.owner = owner;
    e.object = member;
    e.name = name ? name : "";
    e.text = description ? description : "";
    // The text is empty for both a null and an empty description; the note tells them apart.
    e.note = description ? "" : "null";
    e.n0 = direction;
    e.n1 = flag ? 1 : 0;
    // The AddProperty methods pass 1 for global members, 2 for references, 3 for replaceable
    // members and 4 for structure references.
    e.n2 = kind;
    zkt::Emit(e);
}

}  // namespace

// ---- references ----

QX_ExternalBase::QX_ExternalBase(QX_Containable*) {}
QX_ExternalBase::QX_ExternalBase(const QX_ExternalBase& other) : QX_Containable(other), m_target(other.m_target) {}
// Only the target is taken over; the base assignment is not called. The target is not owned, so
// several references may point at one object and none deletes it.
QX_ExternalBase& QX_ExternalBase::operator=(const QX_ExternalBase& other) {
    m_target = other.m_target;
    return *this;
}
QX_ExternalBase::~QX_ExternalBase() = default;
void QX_ExternalBase::UpdateInitialise() {}

QX_ExternalBase* QX_ExternalBase::AddProperty(QX_Containable* owner, const char* name, const char* description,
                                              QX_Direction direction, bool flag) {
    Adopt(owner, name, description);
    RecordRegistration(this, owner, name, description, direction, flag, 2);
    return this;
}

// Can return null. Unlike the other kinds of link it makes no default object, and each use while
// unbound records another event.
QX_Containable* QX_ExternalBase::ExternalLink() {
    if (m_target == nullptr) Unbound(this, ExternalTypeName());
    return m_target;
}

// ---- replaceable members ----

QX_VirtualBase::QX_VirtualBase(QX_Type*) : QX_STRINGPARAMETER(false) {}

QX_VirtualBase& QX_VirtualBase::operator=(const QX_VirtualBase& other) {
    QX_STRINGPARAMETER::operator=(other);
    // Only a link to an object that other does not own is taken over. Copying a link to its
    // default would leave two members pointing at an object that other deletes. In that case this
    // member keeps its present link.
    if (other.m_linked != other.m_default) {
        DropDefault();
        m_linked = other.m_linked;
    }
    return *this;
}

QX_VirtualBase::~QX_VirtualBase() { DropDefault(); }

void QX_VirtualBase::DropDefault() {
    // Clears the link only if it points at the default about to be deleted; a link to an outside
    // object survives.
    if (m_linked == m_default) m_linked = nullptr;
    delete m_default;
    m_default = nullptr;
}

void QX_VirtualBase::PropertyChanged() {}

QX_Type* QX_VirtualBase::AddProperty(QX_Containable* owner, const char* name, const char* description,
                                     QX_Direction direction, bool flag) {
    Adopt(owner, name, description);
    RecordRegistration(this, owner, name, description, direction, flag, 3);
    return this;
}

QX_Type* QX_VirtualBase::VirtualLink() {
    if (m_linked) return m_linked;
    // With m_linked null, m_default is null too, since the linking methods set or drop them
    // together. No earlier default is lost here.
    m_default = NewDefaultVirtual();
    if (m_default == nullptr) m_default = NewDefaultVirtual();  // one retry: a single failed allocation
    if (m_default == nullptr) {
        zkt::cannot_make("the replaceable member " + std::string(Name()) + " cannot make its default object");
    }
    // Uses m_default unchecked, so cannot_make must not return. The new object is placed under
    // this member before it gets components from the owner.
    m_default->Place(this, "");
    zkt::GiveHoldersComponents(m_default, Owner());
    m_linked = m_default;
    return m_linked;
}

// The object stays the property of the caller. Null removes the link, and the next VirtualLink()
// then makes a new default. Do not pass the present default, because DropDefault deletes it first.
void QX_VirtualBase::VirtualLinkTo(QX_Type* object) {
    DropDefault();
    m_linked = object;
}

// Takes ownership by storing the object as the default, so DropDefault deletes it later and
// assignment does not pass the link on to other members.
void QX_VirtualBase::VirtualLinkOwned(QX_Type* object) {
    DropDefault();
    m_default = object;
    m_linked = object;
    if (object == nullptr) return;
    object->Place(this, "");
    zkt::GiveHoldersComponents(object, Owner());
}

// ---- global members ----

QX_GlobalBase::QX_GlobalBase(QX_Containable*) {}
// The fallback object in m_own is not shared; each member makes and deletes its own.
QX_GlobalBase& QX_GlobalBase::operator=(const QX_GlobalBase& other) {
    m_global = other.m_global;
    return *this;
}
QX_GlobalBase::~QX_GlobalBase() { delete m_own; }
void QX_GlobalBase::UpdateInitialise() {}
void QX_GlobalBase::SetDescription(const char* text) { QX_Containable::SetDescription(text); }

QX_GlobalBase* QX_GlobalBase::AddProperty(QX_Containable* owner, const char* name, const char* description,
                                          QX_Direction direction, bool flag) {
    Adopt(owner, name, description);
    RecordRegistration(this, owner, name, description, direction, flag, 1);
    return this;
}

// A bound global wins over the fallback. The fallback is never written to m_global, so a later
// bind still takes effect. The unbound event is recorded once, when the fallback is first needed.
QX_Containable* QX_GlobalBase::GlobalLink() {
    if (m_global) return m_global;
    if (m_own == nullptr) {
        Unbound(this, Name());
        m_own = NewDefaultGlobal();
        if (m_own == nullptr) m_own = NewDefaultGlobal();  // one retry: a single failed allocation
        if (m_own == nullptr) {
            zkt::cannot_make("the global member " + std::string(Name()) + " cannot make its default object");
        }
        m_own->Place(this, "");
    }
    return m_own;
}

// ---- structure references ----

QX_GlobalStructureRefBase::QX_GlobalStructureRefBase(QX_ModelType*) : QX_STRINGPARAMETER(false) {}

// The name and the flowsheet are copied; the dummy instance stays each member's own.
QX_GlobalStructureRefBase& QX_GlobalStructureRefBase::operator=(const QX_GlobalStructureRefBase& other) {
    QX_STRINGPARAMETER::operator=(other);
    m_flowsheet = other.m_flowsheet;
    return *this;
}

QX_GlobalStructureRefBase::~QX_GlobalStructureRefBase() {
    // Dereference enters this reference as a referrer of its structure. Without this call that
    // record would outlive the reference.
    zkt::ForgetReferrer(this);
    if (m_dummy) m_dummy->Release();
}

QX_Type* QX_GlobalStructureRefBase::AddProperty(QX_Containable* owner, const char* name, const char* description,
                                                QX_Direction direction, bool flag) {
    Adopt(owner, name, description);
    RecordRegistration(this, owner, name, description, direction, flag, 4);
    return this;
}

QX_ModelType* QX_GlobalStructureRefBase::Dummy() {
    if (m_dummy) return m_dummy;
    m_dummy = CreateDummyInstance();
    if (m_dummy == nullptr) m_dummy = CreateDummyInstance();  // one retry: a single failed allocation
    if (m_dummy == nullptr) {
        zkt::cannot_make("the structure reference " + std::string(Name()) + " cannot make its dummy instance");
    }
    // This count is the member's own hold on the dummy, given back by Release in the destructor.
    m_dummy->AddRef();
    m_dummy->Place(this, "");
    m_dummy->SetDims();
    return m_dummy;
}

QX_ModelType* QX_GlobalStructureRefBase::Dereference() {
    QX_ModelType* target = nullptr;
    const char* name = v();
    // A reference of an object made since the host last bound (an array element that an
    // assignment made) belongs to the flowsheet of the structure references above it.
    for (QX_Containable* up = Owner(); up != nullptr && m_flowsheet == nullptr; up = up->Owner())
        for (QX_Containable* member : up->Members())
            if (auto* above = dynamic_cast<QX_GlobalStructureRefBase*>(member); above && above->m_flowsheet) {
                m_flowsheet = above->m_flowsheet;
                break;
            }
    if (name != nullptr && name[0] != '\0') {
        target = m_flowsheet ? m_flowsheet->FindStructure(name) : nullptr;
        // A structure of an incompatible type counts as not found, so a wrong name and a wrong
        // type both end at the dummy.
        if (target && !CheckCompatibleStructureType(target)) target = nullptr;
        // An empty name goes to the dummy without an event; only a name that fails to resolve is
        // recorded.
        if (target == nullptr) Unbound(this, name);
    }
    if (target == nullptr) target = Dummy();
    if (auto* structure = dynamic_cast<QX_StructureType*>(target)) zkt::NoteReferrer(structure, this);
    return target;
}

// ---- multiports ----

QX_MULTIPORT_BaseType::QX_MULTIPORT_BaseType() { m_ConnectionNames.Place(this, "CONNECTIONNAMES"); }
// The connection names of other are not copied: the new port starts with its own member and places
// it under itself. Assignment leaves them alone too.
QX_MULTIPORT_BaseType::QX_MULTIPORT_BaseType(const QX_MULTIPORT_BaseType& other) : QX_PortType(other) {
    m_ConnectionNames.Place(this, "CONNECTIONNAMES");
}
QX_MULTIPORT_BaseType& QX_MULTIPORT_BaseType::operator=(const QX_MULTIPORT_BaseType& other) {
    QX_PortType::operator=(other);
    return *this;
}
QX_MULTIPORT_BaseType::~QX_MULTIPORT_BaseType() = default;
const char* QX_MULTIPORT_BaseType::QX_ContainerId() { return "MULTIPORT"; }
bool QX_MULTIPORT_BaseType::ContainerDerivesFrom(const char* id) const {
    return SUValue::CompareCI(id, QX_ContainerId()) == 0;
}
// Accepts every port and records nothing.
bool QX_MULTIPORT_BaseType::Connect(QX_PortType*) { return true; }
bool QX_MULTIPORT_BaseType::Disconnect(QX_PortType*) { return true; }

// ---- the flowsheet's globals ----

namespace zkt {

Flowsheet::Flowsheet() = default;

// Structures are counted, so the flowsheet only gives up its hold; globals are its own and are
// deleted. Both go in reverse order of entry.
Flowsheet::~Flowsheet() {
    for (auto it = m_structures.rbegin(); it != m_structures.rend(); ++it) it->second->Release();
    for (auto it = m_globals.rbegin(); it != m_globals.rend(); ++it) delete it->second;
}

void Flowsheet::AddStructure(const char* name, QX_ModelType* structure) {
    if (name == nullptr || structure == nullptr) return;
    // Counted before the old entry is released, so adding the same structure again under its name
    // cannot drop its last count in between.
    structure->AddRef();
    for (auto& s : m_structures) {
        if (SUValue::CompareCI(s.first.c_str(), name) == 0) {
            s.second->Release();
            s.second = structure;
            return;
        }
    }
    m_structures.emplace_back(name, structure);
}

QX_ModelType* Flowsheet::FindStructure(const char* name) const {
    for (auto& s : m_structures)
        if (SUValue::CompareCI(s.first.c_str(), name) == 0) return s.second;
    return nullptr;
}

QX_COMPONENTLISTNAME& Flowsheet::DefineComponentList(const char* name, const SUValue& components) {
    QX_COMPONENTLISTNAME* list = const_cast<QX_COMPONENTLISTNAME*>(FindComponentList(name));
    if (list == nullptr) {
        m_lists.push_back(MakeHost<QX_COMPONENTLISTNAME>());
        list = m_lists.back().get();
        list->Place(nullptr, name ? name : "");
        list->ListBind(this);
    }
    // An existing list is refilled in place, so pointers to it from earlier calls see the new
    // components. It keeps the spelling of its first name.
    list->Reset(QX_NamedStrSetValue(list->Name(), components));
    return *list;
}

const QX_COMPONENTLISTNAME* Flowsheet::FindComponentList(const char* name) const {
    for (auto& list : m_lists)
        if (SUValue::CompareCI(list->Name(), name) == 0) return list.get();
    return nullptr;
}

QX_Containable* Flowsheet::Find(const char* name) const {
    for (auto& g : m_globals)
        if (SUValue::CompareCI(g.first.c_str(), name) == 0) return g.second;
    return nullptr;
}

void Flowsheet::Bind(QX_Containable* root) {
    if (root == nullptr) return;
    if (auto* global = dynamic_cast<QX_GlobalBase*>(root)) {
        // Members with the same name, ignoring case, share one object. The first one bound creates
        // it, so its type decides.
        QX_Containable* object = Find(global->Name());
        if (object == nullptr) {
            object = global->NewDefaultGlobal();
            if (object == nullptr) object = global->NewDefaultGlobal();
            if (object == nullptr) return;  // left unbound: it makes its own default when used
            object->Place(nullptr, global->Name());
            m_globals.emplace_back(global->Name(), object);
        }
        global->GlobalBind(object);
        // The walk ends at a global member; neither its members nor the shared object are visited.
        return;
    }
    if (auto* reference = dynamic_cast<QX_GlobalStructureRefBase*>(root)) reference->StructureBind(this);
    if (auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(root)) list->ListBind(this);
    if (auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(root->ComponentList())) list->ListBind(this);
    for (QX_Containable* member : root->Members()) Bind(member);
    // Array elements are visited through the array itself, in addition to its members.
    if (auto* array = dynamic_cast<QX_Matrix*>(root))
        for (size_t i = 0; i < array->ElementCount(); ++i) Bind(array->ElementAt(i));
    // VirtualLink() makes the default object if nothing is linked, so binding a tree also creates
    // its replaceable parts and then binds inside them.
    if (auto* replaceable = dynamic_cast<QX_VirtualBase*>(root)) Bind(replaceable->VirtualLink());
}

}  // namespace zkt

// Explicit instantiation emits the QX_External members for these four types here, so other units
// can link to them.
template class QX_External<QX_INTEGERPARAMETER>;
template class QX_External<QX_STRINGPARAMETER>;
template class QX_External<QX_REALPARAMETER>;
template class QX_External<QX_STRINGSET>;
