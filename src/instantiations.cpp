// The wrapper instantiations of every type, expanded from the type tables: a reference and a
// replaceable wrapper per variable, parameter, container and named multiport type, and per array
// instantiation, so that other libraries' models can hold any of them.
#include "library.h"
#include "zktexp/external_object.h"

#define QX_WRAPPERS(T)             \
    template class QX_External<T>; \
    template class QX_Virtual<T>;

#define QX_VARIABLE_TYPE(NAME, ...) QX_WRAPPERS(NAME)
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE

#define QX_ARRAY_TYPE(LETTERS, ELEMENT)                  \
    template class QX_ARRAY_##LETTERS<ELEMENT, ELEMENT>; \
    QX_WRAPPERS(QX_ARRAY_##LETTERS<ELEMENT QX_COMMA ELEMENT>)
#define QX_COMMA ,
#include "frame/array_types.def"

#define QX_PORT_TYPE(NAME)                  \
    QX_WRAPPERS(QX_##NAME)                  \
    template class QX_MULTIPORT<QX_##NAME>; \
    QX_WRAPPERS(QX_QX_MI##NAME)             \
    QX_WRAPPERS(QX_QX_MO##NAME)             \
    QX_WRAPPERS(QX_QX_MIO##NAME)
#include "frame/port_types.def"
#undef QX_PORT_TYPE
#undef QX_ARRAY_TYPE

#define QX_EXPORTED_TYPE(NAME) QX_WRAPPERS(QX_##NAME)
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE

// The arrays of containers and ports are instantiated where a type holds them; a reference to one
// makes its holder's object here, where every element type is complete.
#define QX_REFERENCED_ARRAYS(T)                                                    \
    template QX_Containable* QX_External<QX_ARRAY_I<T, T>>::NewReferencedObject(); \
    template QX_Containable* QX_External<QX_ARRAY_S<T, T>>::NewReferencedObject(); \
    template QX_Containable* QX_External<QX_ARRAY_SS<T, T>>::NewReferencedObject();

#define QX_EXPORTED_TYPE(NAME) QX_REFERENCED_ARRAYS(QX_##NAME)
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE

#define QX_PORT_TYPE(NAME) QX_REFERENCED_ARRAYS(QX_##NAME)
#include "frame/port_types.def"
#undef QX_PORT_TYPE
