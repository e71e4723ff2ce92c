// The member through which a container names a structure instance of the flowsheet (a chemistry,
// a reaction configuration) and reads that instance's members.
#pragma once

#include "coretypes.h"
#include "zktexp/wrappers.h"

namespace qx {

// Registers a structure reference through its own host base: direction 0, flag false.
inline void RegisterStructureRef(QX_Containable* owner, QX_GlobalStructureRefBase& member, const char* name,
                                 const char* description) {
    member.AddProperty(owner, name, description, static_cast<QX_Direction>(0), false);
}

}  // namespace qx

// A reference by name to an instance of the structure type T. The host keeps the name and
// resolves it at every use, so an owner never keeps the instance: each access goes through
// operator* again.
template <class T>
class QX_GLOBALSTRUCTUREREFNAME : public QX_GlobalStructureRefBase {
public:
    QX_GLOBALSTRUCTUREREFNAME() : QX_GlobalStructureRefBase(nullptr) {}
    QX_GLOBALSTRUCTUREREFNAME& operator=(const QX_GLOBALSTRUCTUREREFNAME& other) {
        QX_GlobalStructureRefBase::operator=(other);
        return *this;
    }
    ~QX_GLOBALSTRUCTUREREFNAME() override = default;

    // The instance the member names, as the host resolves it.
    T& operator*() { return static_cast<T&>(*Dereference()); }
    operator T&() { return **this; }

    // A registered instance of T for the host, which owns it; null without memory.
    QX_ModelType* CreateDummyInstance() override { return new T(true); }

    bool CheckCompatibleStructureType(QX_ModelType* candidate) override {
        return candidate != nullptr && candidate->ContainerDerivesFrom(T::QX_ContainerId());
    }
};
