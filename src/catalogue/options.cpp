// Default texts and valid sets of the option types, expanded from the catalogue table. Each
// value is built on the accessor's first call and kept for the library's lifetime; the set
// value outlives the value object that wraps it, since statics are destroyed in reverse order.
#include "catalogue/options.h"

// See options.h: the text of an own default, or nothing for an inherited one.
#define QX_OPTION_OWN_TEXT_OWN(TEXT) TEXT
#define QX_OPTION_OWN_TEXT_INH

#define QX_DEFINE_OPTION_DEFAULT(NAME, ...)                    \
    __VA_OPT__(const QX_Value* NAME::QX_DefaultVALUE() const { \
        static const QX_Value Default(__VA_ARGS__, 0u);        \
        return &Default;                                       \
    })

#define QX_DEFINE_OPTION(NAME, VALID, ...)                                  \
    NAME::NAME(bool flag) : QX_STRINGPARAMETER(false) {                     \
        if (flag) InitializeSystemAttributes();                             \
    }                                                                       \
    NAME::~NAME() = default;                                                \
    QX_DEFINE_OPTION_DEFAULT(NAME, __VA_ARGS__)                             \
    const QX_Value* NAME::QX_DefaultVALID() const {                         \
        static const QX_StrSetValue Value(static_cast<const char*>(VALID)); \
        static const QX_Value Default(Value, 0u);                           \
        return &Default;                                                    \
    }

#define QX_OPTION_TYPE(NAME, DEFAULT, VALID) QX_DEFINE_OPTION(NAME, VALID, QX_OPTION_OWN_TEXT_##DEFAULT)
#include "catalogue/option_types.def"
#undef QX_OPTION_TYPE
