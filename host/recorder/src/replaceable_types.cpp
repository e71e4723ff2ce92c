// Replaceable members' types: the object (or the array's elements) of the type that a replaceable
// member's text names, in place of the member's default.
#include <string>

#include "qxrec/session.h"
#include "session_parts.h"

namespace qxrec {

// A replaceable member whose text names an exported type gets an object of that type in place of
// its default, as the host links the concrete type chosen at run time; a replaceable array gets
// elements of that type. The type must derive from the default's (the element's): the library
// reads the object through the default's members. A name that no type has, or a type of another
// line, is the user's input not used: said as such, and the default stays.
void Session::ChooseType(QX_VirtualBase& replaceable) {
    const std::string type = replaceable.v() ? replaceable.v() : "";
    const std::string named = replaceable.NamedType();
    if (type.empty() || named == type) return;
    const std::string path = PathOf(&replaceable, m_container);
    if (!named.empty()) {
        // What was bound to the member's object or elements reads them as the first type.
        m_heldFailures->push_back(path + ": " + type + " is not taken; the member's type was named " + named);
        return;
    }
    replaceable.SetNamedType(type);
    auto* array = dynamic_cast<QX_Matrix*>(replaceable.VirtualLink());
    std::string base;
    if (array == nullptr) {
        base = replaceable.VirtualBaseType();
    } else {
        // The element type of a replaceable array, from an element of its own made aside, unrecorded.
        zkt::TraceSink* sink = zkt::SetTraceSink(nullptr);
        if (QX_Type* probe = array->NewElement()) {
            if (auto* container = dynamic_cast<QX_Container*>(probe); container && container->QX_DefaultDESCRIPTION())
                base = container->QX_DefaultDESCRIPTION();
            delete probe;
        }
        zkt::SetTraceSink(sink);
    }
    QX_Container* object = m_makeType && !base.empty() ? m_makeType(type) : nullptr;
    if (object == nullptr || !object->ContainerDerivesFrom(base.c_str())) {
        m_heldFailures->push_back(
            path + ": " + type +
            (object ? " does not derive from the member's type " + OneLine(base) : " is not an exported type") +
            "; the member keeps its default");
        if (object) object->Release();
        return;
    }
    if (array == nullptr) {
        replaceable.VirtualLinkOwned(object);
        return;
    }
    object->Release();
    array->MakeElementsWith([make = m_makeType, type]() -> QX_Type* { return make(type); });
}

QX_Containable* ThroughReplaceable(QX_VirtualBase& replaceable, const std::string& segment, const std::string& name,
                                   bool subscripted, bool ends, bool toAttribute, std::string& error) {
    if (!subscripted) return ends || toAttribute ? &replaceable : replaceable.VirtualLink();
    auto* array = dynamic_cast<QX_Matrix*>(replaceable.VirtualLink());
    if (array == nullptr) {
        error = "\"" + name + "\" is a replaceable member whose object is no array: " + name +
                "=TYPE names the object's type, and " + name + ".MEMBER reaches a member of the object";
        return nullptr;
    }
    if (ends) {
        error = "\"" + segment + "\" takes no value: the replaceable array " + name +
                " names the type of all its elements at once (" + name + "=TYPE), and " + segment +
                ".MEMBER reaches a member of one element";
        return nullptr;
    }
    return array;
}

}  // namespace qxrec
