// The wrapper instantiations of every type, expanded from the type tables: a reference and a
// replaceable wrapper per variable, parameter, option, container and named multiport type, and per
// array instantiation, so that other libraries' models can hold any of them. Every array is
// instantiated here too, where every element type is complete.
#include "library.h"
#include "zktexp/external_object.h"

#define QX_WRAPPERS(T)             \
    template class QX_External<T>; \
    template class QX_Virtual<T>;
#define QX_COMMA ,

#define QX_VARIABLE_TYPE(NAME, ...) QX_WRAPPERS(NAME)
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE

#define QX_OPTION_TYPE(NAME, ...) QX_WRAPPERS(NAME)
#include "catalogue/option_types.def"
#undef QX_OPTION_TYPE

#define QX_ARRAY_TYPE(LETTERS, ELEMENT)                  \
    template class QX_ARRAY_##LETTERS<ELEMENT, ELEMENT>; \
    QX_WRAPPERS(QX_ARRAY_##LETTERS<ELEMENT QX_COMMA ELEMENT>)
#include "frame/array_types.def"
#undef QX_ARRAY_TYPE

// A port type, its three named multiports and the connection array that they share.
#define QX_PORT_TYPE(NAME)                           \
    QX_WRAPPERS(QX_##NAME)                           \
    template class QX_MULTIPORT<QX_##NAME>;          \
    QX_WRAPPERS(QX_QX_MI##NAME)                      \
    QX_WRAPPERS(QX_QX_MO##NAME)                      \
    QX_WRAPPERS(QX_QX_MIO##NAME)                     \
    template class QX_ARRAY_S<QX_##NAME, QX_##NAME>; \
    QX_WRAPPERS(QX_ARRAY_S<QX_##NAME QX_COMMA QX_##NAME>)
#include "frame/port_types.def"
#undef QX_PORT_TYPE

#define QX_EXPORTED_TYPE(NAME) QX_WRAPPERS(QX_##NAME)
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
