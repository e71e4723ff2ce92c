// Member wrappers: references bound by the host, replaceable members, global parameters and
// multiports, with the flowsheet's registry of global parameters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "zktexp/arrays.h"
#include "zktexp/model.h"

// A member that refers to an object of another container; the host binds it.
class ZKT_API QX_ExternalBase : public QX_Containable {
public:
    explicit QX_ExternalBase(QX_Containable* owner);
    QX_ExternalBase(const QX_ExternalBase& other);
    QX_ExternalBase& operator=(const QX_ExternalBase& other);
    ~QX_ExternalBase() override;

    void UpdateInitialise() override;
    virtual const char* ExternalTypeName() const = 0;

    QX_ExternalBase* AddProperty(QX_Containable* owner, const char* name, const char* description,
                                 QX_Direction direction, bool flag);

    // The bound object; null (and reported) for a reference the host has not bound.
    QX_Containable* ExternalLink();

    // Stand-in: binds the reference.
    void ExternalBind(QX_Containable* target) { m_target = target; }
    bool Bound() const { return m_target != nullptr; }

    // Stand-in: a new object of the referenced type, for the holder that the stand-in host makes
    // in place of a real one; the caller owns it. Null when there is no memory.
    virtual QX_Containable* NewReferencedObject() = 0;

private:
    QX_Containable* m_target = nullptr;
};

// A replaceable member: a string parameter whose linked object the host chooses; by default
// the wrapper's own default object.
class ZKT_API QX_VirtualBase : public QX_STRINGPARAMETER {
public:
    explicit QX_VirtualBase(QX_Type* type);
    QX_VirtualBase& operator=(const QX_VirtualBase& other);
    ~QX_VirtualBase() override;

    void PropertyChanged() override;
    virtual QX_Type* NewDefaultVirtual() = 0;
    virtual const char* VirtualBaseType() const = 0;

    QX_Type* AddProperty(QX_Containable* owner, const char* name, const char* description, QX_Direction direction,
                         bool flag);

    // The linked object; the host links the default object on first use.
    QX_Type* VirtualLink();

    // Stand-in: links another object (the caller keeps it).
    void VirtualLinkTo(QX_Type* object);
    // Stand-in: links an object of the type the user chose in place of the default, which the
    // member then holds and destroys as it does its default.
    void VirtualLinkOwned(QX_Type* object);
    // Stand-in: the type name that the host last acted on for the member (linked, or refused and
    // said so); empty until it has.
    const std::string& NamedType() const { return m_named; }
    void SetNamedType(const std::string& type) { m_named = type; }

private:
    void DropDefault();
    QX_Type* m_linked = nullptr;
    QX_Type* m_default = nullptr;  // made by NewDefaultVirtual, owned by the host
    std::string m_named;
};

// A member bound to a global parameter of the flowsheet.
class ZKT_API QX_GlobalBase : public QX_Containable {
public:
    explicit QX_GlobalBase(QX_Containable* owner);
    QX_GlobalBase& operator=(const QX_GlobalBase& other);
    ~QX_GlobalBase() override;

    void UpdateInitialise() override;
    void SetDescription(const char* text) override;
    virtual QX_Containable* NewDefaultGlobal() = 0;

    QX_GlobalBase* AddProperty(QX_Containable* owner, const char* name, const char* description, QX_Direction direction,
                               bool flag);

    // The bound global. An unbound member is reported and gets a default object of its own.
    QX_Containable* GlobalLink();

    // Stand-in: binds the member to a flowsheet's global.
    void GlobalBind(QX_Containable* global) { m_global = global; }
    bool Bound() const { return m_global != nullptr; }

private:
    QX_Containable* m_global = nullptr;
    QX_Containable* m_own = nullptr;  // default made for an unbound member
};

namespace zkt {
class Flowsheet;
}  // namespace zkt

// A member that names a structure instance of the flowsheet: a string parameter whose text is the
// instance's name, resolved by the host each time the owner reaches through it.
class ZKT_API QX_GlobalStructureRefBase : public QX_STRINGPARAMETER {
public:
    explicit QX_GlobalStructureRefBase(QX_ModelType* owner);
    QX_GlobalStructureRefBase& operator=(const QX_GlobalStructureRefBase& other);
    ~QX_GlobalStructureRefBase() override;

    // A new instance of the referenced type, made and registered by the library; the host owns it.
    virtual QX_ModelType* CreateDummyInstance() = 0;
    // Whether a candidate instance is of the referenced type or one derived from it.
    virtual bool CheckCompatibleStructureType(QX_ModelType* candidate) = 0;

    QX_Type* AddProperty(QX_Containable* owner, const char* name, const char* description, QX_Direction direction,
                         bool flag);

    // The instance the name refers to: the flowsheet's structure of that name when there is one
    // of a compatible type, otherwise the member's own dummy instance (made and dimensioned on
    // first use). Never null.
    QX_ModelType* Dereference();

    // Stand-in: the flowsheet whose named structures the member resolves against.
    void StructureBind(zkt::Flowsheet* flowsheet) { m_flowsheet = flowsheet; }

private:
    QX_ModelType* Dummy();

    zkt::Flowsheet* m_flowsheet = nullptr;
    QX_ModelType* m_dummy = nullptr;  // holds one reference
};

// The multiport base: the set of connection names and the port's own bookkeeping.
class ZKT_API QX_MULTIPORT_BaseType : public QX_PortType {
public:
    QX_MULTIPORT_BaseType();
    QX_MULTIPORT_BaseType(const QX_MULTIPORT_BaseType& other);
    QX_MULTIPORT_BaseType& operator=(const QX_MULTIPORT_BaseType& other);
    ~QX_MULTIPORT_BaseType() override;
    static const char* QX_ContainerId();

    bool IsAMultiport() const override { return true; }
    const char* QX_DefaultDESCRIPTION() const override { return QX_ContainerId(); }
    bool ContainerDerivesFrom(const char* id) const override;
    bool Connect(QX_PortType* other) override;
    bool Disconnect(QX_PortType* other) override;

    // The names of the active connections.
    QX_STRINGSET m_ConnectionNames;
};

namespace zkt {

// The identifier a reference or replaceable member reports for its type: a container's own id,
// otherwise the id of the host base class of the type's family.
template <class T>
const char* HostTypeId() {
    if constexpr (std::is_base_of_v<QX_MULTIPORT_BaseType, T>)
        return QX_MULTIPORT_BaseType::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_Container, T>)
        return T::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_Matrix, T>)
        return QX_Matrix::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_REALVARIABLE, T>)
        return QX_REALVARIABLE::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_REALPARAMETER, T>)
        return QX_REALPARAMETER::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_INTEGERPARAMETER, T>)
        return QX_INTEGERPARAMETER::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_LOGICALPARAMETER, T>)
        return QX_LOGICALPARAMETER::QX_ContainerId();
    else if constexpr (std::is_base_of_v<QX_STRINGPARAMETER, T>)
        return QX_STRINGPARAMETER::QX_ContainerId();
    else
        return T::QX_ContainerId();
}

// Makes a T with the host allocator: with the flag set where its constructor takes one,
// without argument otherwise. Null, with no constructor run, when there is no memory.
template <class T>
T* NewObject() {
    if constexpr (std::is_constructible_v<T, bool>)
        return new T(true);
    else
        return new T();
}

// One flowsheet's global parameters: one object per name, shared by every member bound to it.
class ZKT_API Flowsheet {
public:
    Flowsheet();
    ~Flowsheet();
    Flowsheet(const Flowsheet&) = delete;
    Flowsheet& operator=(const Flowsheet&) = delete;

    // Binds every global member below root (members, array elements, linked objects) to the
    // flowsheet's global of its name, made by the first binder's default factory.
    // Also makes every structure reference below root resolve against the flowsheet's
    // named structures.
    void Bind(QX_Containable* root);
    QX_Containable* Find(const char* name) const;
    size_t Count() const { return m_globals.size(); }

    // Named structure instances (case ignored): the flowsheet takes a reference on each and
    // gives it back when it goes; naming another instance the same replaces the first.
    void AddStructure(const char* name, QX_ModelType* structure);
    QX_ModelType* FindStructure(const char* name) const;

    // Named component lists (case ignored), which a component list reads when it is assigned
    // the name. Defining a name again gives that list the new components; either way the list
    // is returned, so that its options can be given.
    QX_COMPONENTLISTNAME& DefineComponentList(const char* name, const SUValue& components);
    const QX_COMPONENTLISTNAME* FindComponentList(const char* name) const;

private:
    std::vector<std::pair<std::string, QX_Containable*>> m_globals;
    std::vector<std::pair<std::string, QX_ModelType*>> m_structures;
    std::vector<std::unique_ptr<QX_COMPONENTLISTNAME, HostDelete>> m_lists;
};

// The name under which the flowsheet holds the run's own component list, the one that every
// model's component list starts from.
inline constexpr const char* kRunComponentList = "Default";

}  // namespace zkt

// A reference to an object of type T held by another container.
template <class T>
class QX_External : public QX_ExternalBase {
public:
    QX_External() : QX_ExternalBase(nullptr) {}
    QX_External(const QX_External& other) : QX_ExternalBase(other) {}
    QX_External& operator=(const QX_External& other) {
        QX_ExternalBase::operator=(other);
        return *this;
    }
    ~QX_External() override = default;
    T& operator*() { return static_cast<T&>(*ExternalLink()); }
    const char* ExternalTypeName() const override { return zkt::HostTypeId<T>(); }
    // Defined in zktexp/external_object.h for the explicit instantiations only: a holder of a
    // reference need not see the complete referenced type.
    QX_Containable* NewReferencedObject() override;
};

// A member whose concrete type is chosen at run time, with a default object of type T.
template <class T>
class QX_Virtual : public QX_VirtualBase {
public:
    QX_Virtual() : QX_VirtualBase(nullptr) { InitializeSystemAttributes(); }
    QX_Virtual& operator=(const QX_Virtual& other) {
        QX_VirtualBase::operator=(other);
        return *this;
    }
    ~QX_Virtual() override = default;
    T& operator*() { return static_cast<T&>(*VirtualLink()); }
    QX_Type* NewDefaultVirtual() override { return zkt::NewObject<T>(); }
    const char* VirtualBaseType() const override { return zkt::HostTypeId<T>(); }
};

// A member bound to a global parameter of type T. A library keeps its instantiations to itself
// (the model library hides them with its linker version script).
template <class T>
class QX_Global : public QX_GlobalBase {
public:
    QX_Global() : QX_GlobalBase(nullptr) {}
    QX_Global& operator=(const QX_Global& other) {
        QX_GlobalBase::operator=(other);
        return *this;
    }
    ~QX_Global() override = default;
    T& operator*() { return static_cast<T&>(*GlobalLink()); }
    QX_Containable* NewDefaultGlobal() override { return zkt::NewObject<T>(); }
};

// The host's own instantiations over its value classes.
extern template class ZKT_API QX_External<QX_INTEGERPARAMETER>;
extern template class ZKT_API QX_External<QX_STRINGPARAMETER>;
extern template class ZKT_API QX_External<QX_REALPARAMETER>;
extern template class ZKT_API QX_External<QX_STRINGSET>;
