// The four plain exports of every exported type: factory, property-information word,
// compatibility number and Jacobian-data block.
#pragma once

#include <cstdint>

// A function of the library's own, kept out of its exports (the Windows build exports only what
// its module-definition file and the marked functions name).
#if defined(_WIN32)
#define QX_INTERNAL
#else
#define QX_INTERNAL __attribute__((visibility("hidden")))
#endif

// The declarations between the two are the library's own, none of them exported. Types held by
// the lambdas of exported types' members stay outside: a visible closure may not hold a hidden type.
#if defined(_WIN32)
#define QX_INTERNAL_BEGIN
#define QX_INTERNAL_END
#else
#define QX_INTERNAL_BEGIN _Pragma("GCC visibility push(hidden)")
#define QX_INTERNAL_END _Pragma("GCC visibility pop")
#endif

#if defined(_WIN32)
#define QX_PLAIN_EXPORT extern "C" __declspec(dllexport)
// The module-definition file exports the data under their names; marking them as well would
// export the C++ names beside them.
#define QX_DATA_EXPORT
#define QX_SYMBOL(TEXT)
#else
#define QX_PLAIN_EXPORT extern "C" __attribute__((visibility("default")))
#define QX_DATA_EXPORT __attribute__((visibility("default")))
// The data exports' names begin with an underscore and a capital, which C++ reserves: they are
// given their exported names as assembler labels (the Windows build names them in its .def file).
#define QX_SYMBOL(TEXT) __asm__(TEXT)
#endif

// Creates an instance with the flag set and takes one reference; null, with no further call,
// when the host allocator gives no memory.
template <class T>
T* QxFactory() {
    T* object = new T(true);
    if (object == nullptr) return nullptr;
    object->AddRef();
    return object;
}

#define QX_EXPORT_TYPE(NAME)                                                                  \
    QX_PLAIN_EXPORT QX_##NAME* NAME##Factory() { return QxFactory<QX_##NAME>(); }             \
    namespace qx_exports {                                                                    \
    QX_INTERNAL int32_t propertyInfo##NAME = 0;                                               \
    }                                                                                         \
    QX_PLAIN_EXPORT int32_t* NAME##PropertyInfo() { return &qx_exports::propertyInfo##NAME; } \
    QX_DATA_EXPORT int32_t qxCompatibility##NAME QX_SYMBOL("_Compatibility" #NAME) = 6;       \
    QX_DATA_EXPORT int32_t qxJacData##NAME[55] QX_SYMBOL("_JacData" #NAME) = {};
