// The variable and parameter types: each answers the host's default accessors from its row of
// the catalogue table, inheriting what it does not define from its base.
#pragma once

#include "coretypes.h"

// The public label also covers the accessors that the family macros add after this block.
// operator* returns the object itself, so an expression such as (*x).v() reads the same for an
// object as for a pointer to one.
#define QX_DECLARE_COMMON(NAME, BASE)             \
public:                                           \
    explicit NAME(bool flag = true);              \
    NAME(const NAME& other) = default;            \
    NAME& operator=(const NAME& other) = default; \
    ~NAME() override;                             \
    NAME& operator*() { return *this; }           \
    const char* QX_DefaultDESCRIPTION() const override;

// Each accessor is declared whether the row owns the answer or inherits it; the choice is made in
// the definition, which forwards to BASE for INH. An accessor added here therefore needs its
// definition in QX_DEFINE_REAL_VARIABLE too.
#define QX_DECLARE_REAL_VARIABLE(NAME, BASE)                         \
    class NAME : public BASE {                                       \
        QX_DECLARE_COMMON(NAME, BASE)                                \
        int32_t QX_PQCol() const override;                           \
        int32_t QX_PQRow() const override;                           \
        const QX_Value* QX_DefaultVALUE() const override;            \
        const QX_Value* QX_DefaultLOWER() const override;            \
        const QX_Value* QX_DefaultUPPER() const override;            \
        const QX_Value* QX_DefaultSCALE() const override;            \
        const QX_Value* QX_DefaultPHYSICALQUANTITY() const override; \
        const QX_Value* QX_DefaultBASEUOMNAME() const override;      \
    };

// There is no scale accessor in this family, and query.cpp reports the scale of such a type as
// QxAnswerNone.
#define QX_DECLARE_REAL_PARAMETER(NAME, BASE)                        \
    class NAME : public BASE {                                       \
        QX_DECLARE_COMMON(NAME, BASE)                                \
        int32_t QX_PQCol() const override;                           \
        int32_t QX_PQRow() const override;                           \
        const QX_Value* QX_DefaultVALUE() const override;            \
        const QX_Value* QX_DefaultLOWER() const override;            \
        const QX_Value* QX_DefaultUPPER() const override;            \
        const QX_Value* QX_DefaultPHYSICALQUANTITY() const override; \
        const QX_Value* QX_DefaultBASEUOMNAME() const override;      \
    };

// Only the value and its bounds are overridden besides the description, so position queries go to
// BASE.
#define QX_DECLARE_INTEGER_PARAMETER(NAME, BASE)          \
    class NAME : public BASE {                            \
        QX_DECLARE_COMMON(NAME, BASE)                     \
        const QX_Value* QX_DefaultVALUE() const override; \
        const QX_Value* QX_DefaultLOWER() const override; \
        const QX_Value* QX_DefaultUPPER() const override; \
    };

// Each row becomes a class definition, so a type used as BASE must be complete by then: its row
// has to stand above the rows that derive from it. The columns after FAMILY are dropped, which is
// why columns.h is not needed here.
#define QX_VARIABLE_TYPE(NAME, BASE, FAMILY, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION) \
    QX_DECLARE_##FAMILY(NAME, BASE)
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE

#undef QX_DECLARE_REAL_VARIABLE
#undef QX_DECLARE_REAL_PARAMETER
#undef QX_DECLARE_INTEGER_PARAMETER
#undef QX_DECLARE_COMMON
