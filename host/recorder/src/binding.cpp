// Binding by name: each reference of a container goes to the member of its name of the nearest
// container above it, as the host binds a reference when it makes the object that holds it.
#include <string>
#include <typeinfo>

#include "qxrec/session.h"
#include "session_parts.h"

namespace qxrec {

namespace {

// The member of that name of the nearest container above the reference's owner, followed through
// its own binding when it is a reference itself, or to its object when it is a replaceable member
// (behindReplaceable then says so).
QX_Containable* Enclosing(QX_ExternalBase& reference, bool& behindReplaceable) {
    behindReplaceable = false;
    for (QX_Containable* up = reference.Owner() ? reference.Owner()->Owner() : nullptr; up; up = up->Owner()) {
        if (dynamic_cast<QX_Container*>(up) == nullptr) continue;
        for (QX_Containable* member : up->Members()) {
            if (SUValue::CompareCI(member->Name(), reference.Name()) != 0) continue;
            if (auto* outer = dynamic_cast<QX_ExternalBase*>(member))
                return outer->Bound() ? outer->ExternalLink() : nullptr;
            // A replaceable member stands for the object linked to it.
            if (auto* replaceable = dynamic_cast<QX_VirtualBase*>(member)) {
                behindReplaceable = true;
                return replaceable->VirtualLink();
            }
            return member;
        }
    }
    return nullptr;
}

// A model's type as its description names it, in one line.
std::string TypeOf(const QX_Containable* object) {
    auto* container = dynamic_cast<const QX_Container*>(object);
    return OneLine(container && container->QX_DefaultDESCRIPTION() ? container->QX_DefaultDESCRIPTION() : "");
}

// Whether an object of the class of held may be read as one of the class of wanted: the same
// class, or a model type that derives from wanted's.
bool ReadsAs(QX_Type* held, QX_Type* wanted) {
    if (held == nullptr || wanted == nullptr) return false;
    if (typeid(*held) == typeid(*wanted)) return true;
    auto* want = dynamic_cast<QX_Container*>(wanted);
    auto* is = dynamic_cast<QX_Container*>(held);
    return want && is && want->QX_DefaultDESCRIPTION() && is->ContainerDerivesFrom(want->QX_DefaultDESCRIPTION());
}

// What a reference binds to when the member of its name above it is a replaceable one: the object
// behind the member when it is of a type the reference reads through. An array of another class
// than the reference's (the member's default array of base-type elements, say) is read through a
// view of it in the reference's own class, when the elements it makes are of the reference's
// element type or derive from it: the elements stay the array's, one set of them for every reader.
// Else null, and why gives the reason. The types are read from objects made aside, unrecorded.
QX_Containable* Fit(QX_ExternalBase& reference, QX_Containable* target, std::string& why) {
    zkt::TraceSink* sink = zkt::SetTraceSink(nullptr);
    QX_Containable* bound = nullptr;
    QX_Containable* made = reference.NewReferencedObject();
    if (auto* array = dynamic_cast<QX_Matrix*>(made)) {
        auto* targetArray = dynamic_cast<QX_Matrix*>(target);
        if (targetArray == nullptr) {
            why = "it is no array";
        } else if (typeid(*targetArray) == typeid(*array)) {
            bound = target;
        } else {
            QX_Type* wanted = array->NewElement();
            QX_Type* held = targetArray->NewElementAsMade();
            if (ReadsAs(held, wanted)) {
                bound = targetArray->ViewAs(array);
                made = nullptr;  // the array keeps it
            } else {
                why = "its elements are " + TypeOf(held) + " where " + TypeOf(wanted) + " are read";
            }
            delete held;
            delete wanted;
        }
    } else if (auto* want = dynamic_cast<QX_Container*>(made); want && want->QX_DefaultDESCRIPTION()) {
        auto* is = dynamic_cast<QX_Container*>(target);
        if (is == nullptr || !is->ContainerDerivesFrom(want->QX_DefaultDESCRIPTION()))
            why = "it holds " + (is ? TypeOf(is) : std::string("no model")) + " where " + TypeOf(want) + " is read";
        else
            bound = target;
    } else {
        bound = target;
    }
    delete made;
    zkt::SetTraceSink(sink);
    return bound;
}

// Binds a reference to the member of its name above it, when it is unbound and there is one. An
// object behind a replaceable member of a type the reference cannot read through stays unbound:
// the reason is returned.
std::string BindByName(QX_ExternalBase& reference) {
    if (reference.Bound()) return {};
    bool behindReplaceable = false;
    QX_Containable* target = Enclosing(reference, behindReplaceable);
    if (target == nullptr) return {};
    std::string why;
    if (behindReplaceable) target = Fit(reference, target, why);
    if (target != nullptr) reference.ExternalBind(target);
    return why;
}

}  // namespace

// A reference that the host leaves unbound, its target's type not the one it reads, is said once.
void Session::Bind(QX_ExternalBase& reference) {
    const std::string why = BindByName(reference);
    if (why.empty()) return;
    const std::string note = PathOf(&reference, m_container) + ": not bound: " + why;
    if (std::find(m_heldFailures->begin(), m_heldFailures->end(), note) == m_heldFailures->end())
        m_heldFailures->push_back(note);
}

void Session::BindBelow(QX_Containable* root) {
    Walk(root, [this, root](QX_Containable* object) {
        if (object == root) return;
        if (auto* reference = dynamic_cast<QX_ExternalBase*>(object)) Bind(*reference);
    });
}

}  // namespace qxrec
