// The object that the stand-in host makes for a reference's holder, included where the reference
// wrappers are explicitly instantiated over complete types.
#pragma once

#include "zktexp/wrappers.h"

template <class T>
QX_Containable* QX_External<T>::NewReferencedObject() {
    return zkt::NewObject<T>();
}
