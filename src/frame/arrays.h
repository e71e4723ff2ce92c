// Array members over one to three index sets, and multiports: the element factory and typed
// element access on top of the host's array bases.
#pragma once

#include <type_traits>

#include "coretypes.h"
#include "frame/exports.h"
#include "zktexp/wrappers.h"

// Each template takes the element type twice, as every instantiation passes it.
#define QX_ARRAY_TEMPLATE(NAME, BASE, PARAMS, ARGS)                        \
    template <class T, class U = T>                                        \
    class NAME : public BASE {                                             \
    public:                                                                \
        NAME() = default;                                                  \
        NAME(const NAME& other) : BASE(other) {}                           \
        NAME& operator=(const NAME& other) {                               \
            BASE::operator=(other);                                        \
            return *this;                                                  \
        }                                                                  \
        ~NAME() override = default;                                        \
        NAME& operator*() { return *this; }                                \
        NAME& v() { return *this; }                                        \
        T& operator() PARAMS { return static_cast<T&>(*this->Find ARGS); } \
        QX_Type* NewElement() override { return zkt::NewObject<T>(); }     \
    };

QX_ARRAY_TEMPLATE(QX_ARRAY_I, QX_BASE_I, (int32_t i), (i))
QX_ARRAY_TEMPLATE(QX_ARRAY_S, QX_BASE_S, (const char* s), (s))
QX_ARRAY_TEMPLATE(QX_ARRAY_II, QX_BASE_II, (int32_t a, int32_t b), (a, b))
QX_ARRAY_TEMPLATE(QX_ARRAY_IS, QX_BASE_IS, (int32_t a, const char* b), (a, b))
QX_ARRAY_TEMPLATE(QX_ARRAY_SI, QX_BASE_SI, (const char* a, int32_t b), (a, b))
QX_ARRAY_TEMPLATE(QX_ARRAY_SS, QX_BASE_SS, (const char* a, const char* b), (a, b))
QX_ARRAY_TEMPLATE(QX_ARRAY_ISS, QX_BASE_ISS, (int32_t a, const char* b, const char* c), (a, b, c))
QX_ARRAY_TEMPLATE(QX_ARRAY_SIS, QX_BASE_SIS, (const char* a, int32_t b, const char* c), (a, b, c))

#undef QX_ARRAY_TEMPLATE

namespace qx {

// Per-component data of a structure for a component that the structure does not list: its array
// holds no element for the component. Such data reads as the element type's default, which is
// what an element made on demand would hold; the element is not made.

// The value that a freshly made element of type T holds. A text comes from the type's default
// value object, which outlives the call.
template <class T>
QX_INTERNAL auto FreshValue() {
    if constexpr (std::is_base_of_v<QX_STRINGPARAMETER, T>) {
        const T fresh(false);
        const char* text = fresh.QX_DefaultVALUE()->Text();
        return text ? text : "";
    } else if constexpr (std::is_base_of_v<QX_Set, T>) {
        const T fresh;
        return QX_SetValue(fresh.v());
    } else {
        const T fresh(true);
        return fresh.v();
    }
}

inline zkt::Index IndexOf(int32_t i) { return zkt::Index::Int(i); }
inline zkt::Index IndexOf(const char* s) { return zkt::Index::Text(s); }

// The current value of the element of an array of T at that key, or FreshValue<T>() where the
// array holds no such element.
template <class T, class... Key>
QX_INTERNAL auto ValueOrFresh(const QX_Matrix& array, Key... key) -> decltype(FreshValue<T>()) {
    const QX_Type* element = array.FindElement({IndexOf(key)...});
    if (element == nullptr) return FreshValue<T>();
    using Result = decltype(FreshValue<T>());
    return Result(static_cast<const T*>(element)->v());
}

}  // namespace qx

// A port that stands for any number of connections of the port type T, one connection port per
// connection name.
template <class T>
class QX_MULTIPORT : public QX_MULTIPORT_BaseType {
public:
    QX_MULTIPORT() {
        CONNECTION.AddProperty(this, "CONNECTION", "Active Multiport connections", static_cast<QX_Direction>(0), false);
        CONNECTION.SetDim(m_ConnectionNames);
    }
    QX_MULTIPORT& operator=(const QX_MULTIPORT& other) {
        QX_MULTIPORT_BaseType::operator=(other);
        CONNECTION = other.CONNECTION;
        return *this;
    }
    ~QX_MULTIPORT() override = default;
    QX_MULTIPORT& operator*() { return *this; }

    // Adds a connection and returns its port. The connection array takes the multiport's
    // direction and export attributes first, on every call.
    QX_Type* CreateConnectionPort(const char* name, uint32_t number) override {
        CONNECTION.SetDirection(Direction());
        if (IsToBeExported())
            CONNECTION.HostPortType(QX_PortType::HostPortType());
        else
            CONNECTION.UnsetIsToBeExported();
        QX_StrSetValue names(m_ConnectionNames.v());
        names += name;
        {
            QX_Value value(static_cast<const QX_SetValue&>(names), number);
            m_ConnectionNames.Assign(&value);
        }
        return static_cast<QX_PortType*>(&CONNECTION(name));
    }

    QX_Type* FindConnectionPort(const char* name) override { return static_cast<QX_PortType*>(&CONNECTION(name)); }

    // The multiport counts as a port of its own, ahead of its connection ports.
    int32_t PortCount(bool) const override { return CONNECTION.PortCount(false) + 1; }
    QX_Type* GetPort(int32_t& index, bool) override {
        --index;
        if (index < 0) return this;
        return CONNECTION.GetPort(index, false);
    }
    void DumpStructure() override { QX_PortType::DumpStructure(); }

    QX_ARRAY_S<T, T> CONNECTION;
};

// The three named multiports of a port type, identical but for their class.
#define QX_NAMED_MULTIPORTS(PORT)                                           \
    class QX_QX_MI##PORT : public QX_MULTIPORT<QX_##PORT> {                 \
    public:                                                                 \
        QX_QX_MI##PORT() = default;                                         \
        QX_QX_MI##PORT& operator=(const QX_QX_MI##PORT& other) = default;   \
        ~QX_QX_MI##PORT() override = default;                               \
        QX_QX_MI##PORT& operator*() { return *this; }                       \
    };                                                                      \
    class QX_QX_MO##PORT : public QX_MULTIPORT<QX_##PORT> {                 \
    public:                                                                 \
        QX_QX_MO##PORT() = default;                                         \
        QX_QX_MO##PORT& operator=(const QX_QX_MO##PORT& other) = default;   \
        ~QX_QX_MO##PORT() override = default;                               \
        QX_QX_MO##PORT& operator*() { return *this; }                       \
    };                                                                      \
    class QX_QX_MIO##PORT : public QX_MULTIPORT<QX_##PORT> {                \
    public:                                                                 \
        QX_QX_MIO##PORT() = default;                                        \
        QX_QX_MIO##PORT& operator=(const QX_QX_MIO##PORT& other) = default; \
        ~QX_QX_MIO##PORT() override = default;                              \
        QX_QX_MIO##PORT& operator*() { return *this; }                      \
    };
