// The library's plain exports, one set per exported type of the table.
#include "frame/exports.h"
#include "library.h"

#define QX_EXPORTED_TYPE(NAME) QX_EXPORT_TYPE(NAME)
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
