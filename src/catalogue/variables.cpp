// Default accessors of the variable and parameter types, expanded from the catalogue table.
// An own answer is a value built on first use and kept for the library's lifetime; an inherited
// answer is the base's very object.
#include "catalogue/variables.h"

#include "catalogue/columns.h"

// The static is local to the accessor, so later calls return the same address as the first. With
// RealOf, a column OWN(5) gives a value made from 5.0, while INH returns whatever pointer BASE
// answers. The qualified BASE:: call bypasses virtual dispatch; a plain call would come back to
// this override and never end.
#define QX_VALUE_ACCESSOR(NAME, BASE, ACCESSOR, COLUMN, MAKE) \
    const QX_Value* NAME::ACCESSOR() const {                  \
        if constexpr (::qx::kOwn<decltype(COLUMN)>) {         \
            static const QX_Value Default(MAKE(COLUMN), 0u);  \
            return &Default;                                  \
        } else {                                              \
            return BASE::ACCESSOR();                          \
        }                                                     \
    }

// The answer is returned directly, so nothing is kept between calls. Row and column are both taken
// from the one POSITION column, so a type owns the pair or inherits the pair: OWN_POS(3, 7)
// answers 3 and 7.
#define QX_PLAIN_ACCESSOR(NAME, BASE, TYPE, ACCESSOR, COLUMN, GET) \
    TYPE NAME::ACCESSOR() const {                                  \
        if constexpr (::qx::kOwn<decltype(COLUMN)>)                \
            return GET(COLUMN);                                    \
        else                                                       \
            return BASE::ACCESSOR();                               \
    }

// A type of the table that is passed false skips InitializeSystemAttributes, so along a chain of
// such types only the outermost constructor makes the call. It has to wait for that constructor's
// body, because virtual calls made while a base is being constructed do not reach the derived
// type's accessors.
#define QX_DEFINE_COMMON(NAME, BASE, DESCRIPTION) \
    NAME::NAME(bool flag) : BASE(false) {         \
        if (flag) InitializeSystemAttributes();   \
    }                                             \
    NAME::~NAME() = default;                      \
    QX_PLAIN_ACCESSOR(NAME, BASE, const char*, QX_DefaultDESCRIPTION, DESCRIPTION, ::qx::TextOf)

// The accessors expanded here must match those in QX_DECLARE_REAL_VARIABLE one for one, or the
// build fails.
#define QX_DEFINE_REAL_VARIABLE(NAME, BASE, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION) \
    QX_DEFINE_COMMON(NAME, BASE, DESCRIPTION)                                                                  \
    QX_PLAIN_ACCESSOR(NAME, BASE, int32_t, QX_PQRow, POSITION, ::qx::RowOf)                                    \
    QX_PLAIN_ACCESSOR(NAME, BASE, int32_t, QX_PQCol, POSITION, ::qx::ColOf)                                    \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultVALUE, VALUE, ::qx::RealOf)                                        \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultLOWER, LOWER, ::qx::RealOf)                                        \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultUPPER, UPPER, ::qx::RealOf)                                        \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultSCALE, SCALE, ::qx::RealOf)                                        \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultPHYSICALQUANTITY, QUANTITY, ::qx::TextOf)                          \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultBASEUOMNAME, UNIT, ::qx::TextOf)

// SCALE is taken only so that the three family macros share one argument list. No accessor is made
// from it, so the column has no effect on this family.
#define QX_DEFINE_REAL_PARAMETER(NAME, BASE, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION) \
    QX_DEFINE_COMMON(NAME, BASE, DESCRIPTION)                                                                   \
    QX_PLAIN_ACCESSOR(NAME, BASE, int32_t, QX_PQRow, POSITION, ::qx::RowOf)                                     \
    QX_PLAIN_ACCESSOR(NAME, BASE, int32_t, QX_PQCol, POSITION, ::qx::ColOf)                                     \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultVALUE, VALUE, ::qx::RealOf)                                         \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultLOWER, LOWER, ::qx::RealOf)                                         \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultUPPER, UPPER, ::qx::RealOf)                                         \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultPHYSICALQUANTITY, QUANTITY, ::qx::TextOf)                           \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultBASEUOMNAME, UNIT, ::qx::TextOf)

// IntOf casts to int32_t and so drops any fraction: OWN(2.7) would answer 2. Scale, quantity, unit
// and position are accepted but not used, which leaves the row and column answers to BASE.
#define QX_DEFINE_INTEGER_PARAMETER(NAME, BASE, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION) \
    QX_DEFINE_COMMON(NAME, BASE, DESCRIPTION)                                                                      \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultVALUE, VALUE, ::qx::IntOf)                                             \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultLOWER, LOWER, ::qx::IntOf)                                             \
    QX_VALUE_ACCESSOR(NAME, BASE, QX_DefaultUPPER, UPPER, ::qx::IntOf)

// FAMILY is pasted as a bare token, so REAL_VARIABLE in a row picks QX_DEFINE_REAL_VARIABLE. A new
// family needs a macro of that form here and a matching QX_DECLARE_ one in variables.h.
#define QX_VARIABLE_TYPE(NAME, BASE, FAMILY, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION) \
    QX_DEFINE_##FAMILY(NAME, BASE, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION)
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE
