// The out-of-line definitions of the test procedure classes.
#include "test_procedures.h"

#undef QX_PROCEDURE
#define QX_PROCEDURE(...) QX_PROCEDURE_DEFINE(__VA_ARGS__)
#include "test_procedures.def"
