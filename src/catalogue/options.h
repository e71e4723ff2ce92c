// The option types: string parameters that answer their own valid set and, most of them, their
// own default text, each from its row of the catalogue table.
#pragma once

#include "zktexp/objects.h"

// A row's DEFAULT column is OWN("text") or INH. Pasting a prefix onto it yields the text for an
// own default and nothing for an inherited one, so that a type whose default is the host's
// declares no QX_DefaultVALUE at all and keeps the host's entry.
#define QX_OPTION_OWN_TEXT_OWN(TEXT) TEXT
#define QX_OPTION_OWN_TEXT_INH

#define QX_DECLARE_OPTION_DEFAULT(...) __VA_OPT__(const QX_Value* QX_DefaultVALUE() const override;)

#define QX_DECLARE_OPTION(NAME, ...)                      \
    class NAME : public QX_STRINGPARAMETER {              \
    public:                                               \
        explicit NAME(bool flag = true);                  \
        NAME(const NAME& other) = default;                \
        NAME& operator=(const NAME& other) = default;     \
        ~NAME() override;                                 \
        NAME& operator*() { return *this; }               \
        QX_DECLARE_OPTION_DEFAULT(__VA_ARGS__)            \
        const QX_Value* QX_DefaultVALID() const override; \
    };

#define QX_OPTION_TYPE(NAME, DEFAULT, VALID) QX_DECLARE_OPTION(NAME, QX_OPTION_OWN_TEXT_##DEFAULT)
#include "catalogue/option_types.def"
#undef QX_OPTION_TYPE

#undef QX_DECLARE_OPTION
#undef QX_DECLARE_OPTION_DEFAULT
#undef QX_OPTION_OWN_TEXT_INH
#undef QX_OPTION_OWN_TEXT_OWN
