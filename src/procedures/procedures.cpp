// The library's procedure classes: the template instances and the definitions that give every
// class of the procedure table its one home in the library.
#include "procedures/classes.h"

#undef QX_PROCEDURE
#define QX_PROCEDURE(...) QX_PROCEDURE_DEFINE(__VA_ARGS__)
#include "procedures/procedure_classes.def"
