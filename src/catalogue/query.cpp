// The driver's query interface to the catalogues: what a variable, parameter or option type
// answers, read from a live object of the type.
//
// Both exports take a type's class name (QX_TEMPERATURE, QX_YESNO), create one object of that
// type through its class operator new with the flag true, report its answers through the
// callback in a fixed order, and delete the object again. They return 0 when the type was
// answered, 1 when the name is no type of that catalogue, and 2 when the host allocator gave no
// memory (nothing is reported then).
//
// Each answer is reported as (key, kind, number, text, own):
//   kind   QxAnswerNone where the type's host class has no such accessor, QxAnswerReal,
//          QxAnswerInteger (in number) or QxAnswerText (in text; a null text stays null);
//   own    1 when the type defines the accessor itself, 0 when its base or the host answers.
// Texts stay valid for as long as the library is loaded.
//
// QxCatalogueVariable reports, in this order: "type" and "base" (texts), then "value", "lower",
// "upper", "scale", "quantity", "unit", "row", "col" and "description".
// QxCatalogueOption reports "type", then "default" (the text the type answers, own or the
// host's), then one "valid" answer per element of its valid set, in the set's order.
#include <cstdint>
#include <cstring>

#include "catalogue/columns.h"
#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/exports.h"

extern "C" {
enum QxAnswerKind : int32_t { QxAnswerNone = 0, QxAnswerReal = 1, QxAnswerInteger = 2, QxAnswerText = 3 };
typedef void (*QxCatalogueAnswer)(void* context, const char* key, int32_t kind, double number, const char* text,
                                  int32_t own);
}

namespace {

enum class Family { REAL_VARIABLE, REAL_PARAMETER, INTEGER_PARAMETER };

// Which accessors a row defines itself, one bit per answer.
enum OwnBit : uint32_t {
    kValue = 1u << 0,
    kLower = 1u << 1,
    kUpper = 1u << 2,
    kScale = 1u << 3,
    kQuantity = 1u << 4,
    kUnit = 1u << 5,
    kPosition = 1u << 6,
    kDescription = 1u << 7,
};

template <class C>
constexpr uint32_t OwnIf(uint32_t bit) {
    return ::qx::kOwn<C> ? bit : 0u;
}

struct VariableRow {
    const char* name;
    const char* base;
    Family family;
    uint32_t own;
    QX_VarParam* (*make)();
};

constexpr VariableRow kVariables[] = {
#define QX_VARIABLE_TYPE(NAME, BASE, FAMILY, VALUE, LOWER, UPPER, SCALE, QUANTITY, UNIT, POSITION, DESCRIPTION) \
    {#NAME, #BASE, Family::FAMILY,                                                                              \
     OwnIf<decltype(VALUE)>(kValue) | OwnIf<decltype(LOWER)>(kLower) | OwnIf<decltype(UPPER)>(kUpper) |         \
         OwnIf<decltype(SCALE)>(kScale) | OwnIf<decltype(QUANTITY)>(kQuantity) | OwnIf<decltype(UNIT)>(kUnit) | \
         OwnIf<decltype(POSITION)>(kPosition) | OwnIf<decltype(DESCRIPTION)>(kDescription),                     \
     []() -> QX_VarParam* { return new NAME(true); }},
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE
};

struct OptionRow {
    const char* name;
    bool ownDefault;
    QX_STRINGPARAMETER* (*make)();
};

constexpr OptionRow kOptions[] = {
#define QX_OPTION_TYPE(NAME, DEFAULT, VALID) \
    {#NAME, ::qx::kOwn<decltype(DEFAULT)>, []() -> QX_STRINGPARAMETER* { return new NAME(true); }},
#include "catalogue/option_types.def"
#undef QX_OPTION_TYPE
};

template <class Row, size_t N>
const Row* Find(const Row (&rows)[N], const char* name) {
    if (name == nullptr) return nullptr;
    for (const Row& row : rows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

// Hands answers to the caller's callback, marking those that the row defines itself.
class Reporter {
public:
    Reporter(QxCatalogueAnswer answer, void* context, uint32_t own)
        : m_answer(answer), m_context(context), m_own(own) {}

    void Text(const char* key, const char* text, uint32_t bit = 0) const {
        m_answer(m_context, key, QxAnswerText, 0.0, text, (m_own & bit) != 0);
    }
    void Real(const char* key, const QX_Value* value, uint32_t bit) const {
        m_answer(m_context, key, QxAnswerReal, value->Real(), nullptr, (m_own & bit) != 0);
    }
    void Integer(const char* key, int32_t value, uint32_t bit) const {
        m_answer(m_context, key, QxAnswerInteger, value, nullptr, (m_own & bit) != 0);
    }
    void ValueText(const char* key, const QX_Value* value, uint32_t bit) const { Text(key, value->Text(), bit); }
    void None(const char* key) const { m_answer(m_context, key, QxAnswerNone, 0.0, nullptr, 0); }

private:
    QxCatalogueAnswer m_answer;
    void* m_context;
    uint32_t m_own;
};

void AnswerRealVariable(const QX_REALVARIABLE& v, const Reporter& r) {
    r.Real("value", v.QX_DefaultVALUE(), kValue);
    r.Real("lower", v.QX_DefaultLOWER(), kLower);
    r.Real("upper", v.QX_DefaultUPPER(), kUpper);
    r.Real("scale", v.QX_DefaultSCALE(), kScale);
    r.ValueText("quantity", v.QX_DefaultPHYSICALQUANTITY(), kQuantity);
    r.ValueText("unit", v.QX_DefaultBASEUOMNAME(), kUnit);
    r.Integer("row", v.QX_PQRow(), kPosition);
    r.Integer("col", v.QX_PQCol(), kPosition);
    r.Text("description", v.QX_DefaultDESCRIPTION(), kDescription);
}

void AnswerRealParameter(const QX_REALPARAMETER& p, const Reporter& r) {
    r.Real("value", p.QX_DefaultVALUE(), kValue);
    r.Real("lower", p.QX_DefaultLOWER(), kLower);
    r.Real("upper", p.QX_DefaultUPPER(), kUpper);
    r.None("scale");
    r.ValueText("quantity", p.QX_DefaultPHYSICALQUANTITY(), kQuantity);
    r.ValueText("unit", p.QX_DefaultBASEUOMNAME(), kUnit);
    r.Integer("row", p.QX_PQRow(), kPosition);
    r.Integer("col", p.QX_PQCol(), kPosition);
    r.Text("description", p.QX_DefaultDESCRIPTION(), kDescription);
}

void AnswerIntegerParameter(const QX_INTEGERPARAMETER& p, const Reporter& r) {
    r.Integer("value", p.QX_DefaultVALUE()->Integer(), kValue);
    r.Integer("lower", p.QX_DefaultLOWER()->Integer(), kLower);
    r.Integer("upper", p.QX_DefaultUPPER()->Integer(), kUpper);
    r.None("scale");
    r.None("quantity");
    r.None("unit");
    r.Integer("row", p.QX_PQRow(), kPosition);
    r.Integer("col", p.QX_PQCol(), kPosition);
    r.Text("description", p.QX_DefaultDESCRIPTION(), kDescription);
}

}  // namespace

QX_PLAIN_EXPORT int32_t QxCatalogueVariable(const char* name, QxCatalogueAnswer answer, void* context) {
    const VariableRow* row = Find(kVariables, name);
    if (row == nullptr) return 1;
    QX_VarParam* object = row->make();
    if (object == nullptr) return 2;
    Reporter r(answer, context, row->own);
    r.Text("type", row->name);
    r.Text("base", row->base);
    switch (row->family) {
        case Family::REAL_VARIABLE: AnswerRealVariable(static_cast<QX_REALVARIABLE&>(*object), r); break;
        case Family::REAL_PARAMETER: AnswerRealParameter(static_cast<QX_REALPARAMETER&>(*object), r); break;
        case Family::INTEGER_PARAMETER: AnswerIntegerParameter(static_cast<QX_INTEGERPARAMETER&>(*object), r); break;
    }
    delete object;
    return 0;
}

QX_PLAIN_EXPORT int32_t QxCatalogueOption(const char* name, QxCatalogueAnswer answer, void* context) {
    const OptionRow* row = Find(kOptions, name);
    if (row == nullptr) return 1;
    QX_STRINGPARAMETER* object = row->make();
    if (object == nullptr) return 2;
    answer(context, "type", QxAnswerText, 0.0, row->name, 0);
    answer(context, "default", QxAnswerText, 0.0, object->QX_DefaultVALUE()->Text(), row->ownDefault);
    const SUValue& valid = object->QX_DefaultVALID()->Set();
    for (int i = 0; i < valid.SetSize(); ++i) answer(context, "valid", QxAnswerText, 0.0, valid.String(i), 1);
    delete object;
    return 0;
}
