// Containers, equation structure and the expression interface through which equations are sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zktexp/objects.h"

// Expression opcodes.
enum EOp : int32_t {
#define QX_EOP(value, name, arity, printed) EOP_##name = value,
#include "zktexp/eop.def"
#undef QX_EOP
};

namespace zkt {

struct OpInfo {
    int32_t value;
    const char* name;
    int32_t arity;  // -1: list closed by END
    const char* printed;
};
// The facts of an opcode, or null for a value the host does not know.
ZKT_API const OpInfo* FindOp(int32_t value);

enum class TokenKind : uint8_t { Op, Var, Iter, Int, Real, Text };

// The host's table of the texts that equations send: each distinct text once, by number.
ZKT_API int32_t TextNumber(const char* text);       // adds a text it does not hold yet
ZKT_API const std::string& TextOf(int32_t number);  // "" for a number it never gave

// One token as the host keeps it. Tokens stay small (32 bytes): an equation of a flash over a
// thousand components holds thousands of them, so a text constant is kept in the host's table
// of texts and named here by its number.
struct Token {
    TokenKind kind = TokenKind::Op;
    int32_t eqn = 0;     // equation index the token was sent with
    int32_t number = 0;  // opcode, integer constant, iterator element, or the number of a text
    double real = 0.0;
    const QX_Containable* object = nullptr;  // variable operand
    const std::string& Text() const { return TextOf(number); }
};

struct EquationRecord {
    std::string name;
    int32_t index = 0;
    int32_t group = 0;
    bool procedure = false;  // a procedure equation: its tokens are the output, then the inputs
    std::vector<Token> tokens;
};

struct ConditionRecord {
    int32_t first = 0;
    std::string label;
    int32_t level = 0;
    int32_t endIndex = 0;
    std::vector<Token> tokens;
    // Equations sent before the condition: the then-branch ends here and the else-branch, whose
    // equations reuse the indices from first on, starts here.
    size_t position = 0;
};

// What the host keeps of one container's expressions until the next ResetExpressions.
struct ExpressionList {
    std::vector<EquationRecord> equations;
    std::vector<ConditionRecord> conditions;
    int32_t conditionalEnds = 0;
    bool inCondition = false;
};

// Pattern buffers the host hands to JacPattern: terms beyond the end are refused and noted.
ZKT_API void SetPatternLimit(const int32_t* pEnd, const int32_t* qEnd);
// The equation counter and running count that a generic base starts a container with.
ZKT_API void SetEquationStart(int32_t start);
ZKT_API int32_t EquationStart();

}  // namespace zkt

class QX_ProcedureType;
class QX_ModelTypeEx;

// An equation object of the host (procedure equations derive from it).
class ZKT_API QX_EquationType : public QX_PtrVectorObject {
public:
    ~QX_EquationType() override;
};

// A container of members: models, streams, ports and structures.
class ZKT_API QX_Container : public QX_Type {
public:
    virtual QX_Long ExecuteAssignments(int32_t a, int32_t b);
    virtual int32_t SetUpEquations();
    virtual QX_Type* CreateConnectionPort(const char* name, uint32_t number);
    virtual QX_Type* FindConnectionPort(const char* name);
    // A script request: the host's own answer is none (a type with a script answers it).
    virtual const char16_t* Script(const char16_t* text, int32_t number);
    virtual int32_t Precall();
    virtual int32_t Postcall();

    // Gives an internal index set its value; arrays over the set follow at once.
    void InitialiseInternalIndexSet(QX_Set& set, QX_Value* value, int32_t pass);
};

// The host's model base: equation groups, nonzero declarations and equation bookkeeping.
class ZKT_API QX_ModelType : public QX_Container {
public:
    QX_ModelType() = default;
    // A copy holds none of the other's equation objects and procedures.
    QX_ModelType(const QX_ModelType& other);
    QX_ModelType& operator=(const QX_ModelType& other);

    // The last equation group in use.
    static int32_t m_stLastGroup;

    void SetGroupLimits(int32_t group);
    void AddNonZero(QX_VarParam& variable);
    void AddNonZero(QX_SetIter& iterator);
    void AddConditional();
    int32_t SetLocalEqnCount(int32_t count);
    void AddEquation(const char* name, int32_t& index, int32_t group);
    // An equation object (a procedure equation): the host takes a reference and keeps it until the
    // container's expressions are reset or the container goes.
    void AddEquation(QX_EquationType* equation, int32_t& index, int32_t group);
    // A procedure call (null when it has no output element): the host takes a reference as above.
    void AddProcCall(QX_ProcedureType* procedure, int32_t group);

    int32_t SetUpEquations() override;
    int32_t JacPattern(int32_t*& p, int32_t*& q, QX_EquationType** r) override;

    // Nonzeros that procedure call statements add for this container.
    int32_t m_nProcNonZeros = 0;

    // Stand-in: the expressions received since the last reset.
    const zkt::ExpressionList& Expressions() const { return m_expressions; }

protected:
    zkt::ExpressionList m_expressions;
    std::vector<QX_ProcedureType*> m_procedures;
    std::vector<QX_EquationType*> m_equationObjects;
    friend class QX_ModelExtensionsImpl;

private:
    void ReleaseHeldObjects();

public:
    ~QX_ModelType() override;
};

// The expression interface, in slot order.
class ZKT_API QX_ModelExtensions {
public:
    virtual int32_t Compatibility() = 0;
    virtual void ResetExpressions() = 0;
    virtual void AddOp(EOp op, int32_t eqn) = 0;
    virtual void AddTerm(QX_StrSetValue& set, int32_t eqn) = 0;
    virtual void AddTerm(QX_IntSetValue& set, int32_t eqn) = 0;
    virtual void AddTerm(QX_SetValue& set, int32_t eqn) = 0;
    virtual void AddTerm(QX_SpecType spec, int32_t eqn) = 0;
    virtual void AddTerm(const char* text, int32_t eqn) = 0;
    virtual void AddTerm(double value, int32_t eqn) = 0;
    virtual void AddTerm(int32_t value, int32_t eqn) = 0;
    virtual void AddTerm(QX_VarParam& variable, int32_t*& p, int32_t*& q, int32_t eqn) = 0;
    virtual void AddTerm(QX_IntegerSetIter& iterator, int32_t*& p, int32_t*& q, int32_t eqn) = 0;
    virtual void AddTerm(QX_StringSetIter& iterator, int32_t*& p, int32_t*& q, int32_t eqn) = 0;
    virtual void AddCondExpress(int32_t first, const char* label, int32_t level) = 0;
    virtual void EndCondExpress(int32_t eqn) = 0;
    virtual bool Linearity(int32_t* a, int32_t b, int32_t* c, int32_t d) = 0;
    virtual bool Evaluate(double* x, double* y, int32_t a, int32_t b) = 0;
    virtual void ConcatLists(void** tree, void* trees) = 0;
    virtual void AddProcExpression(QX_ProcedureType* procedure, int32_t output, int32_t eqn, const char* name) = 0;
    virtual void GroupVars(int32_t group, void* variables) = 0;
    virtual bool ActivityPattern(int32_t a, bool b, bool c, int32_t d, void* e, unsigned char* f) = 0;
    virtual int32_t JacEx(double* values, int32_t a, int32_t b, int32_t c) = 0;

protected:
    ~QX_ModelExtensions() = default;
};

class ZKT_API QX_ModelDiscontinuity {
public:
    virtual bool HasDiscontinuity();
    virtual void EventReset();
    virtual bool Changed();
    virtual bool Tripped();

protected:
    ~QX_ModelDiscontinuity() = default;
};

class ZKT_API QX_ModelExtensions2 {
public:
    virtual bool Evaluate2(double* x, double* y, int32_t a, int32_t b);
    virtual int32_t JacEx2(double* values, int32_t a, int32_t b, int32_t c);

protected:
    ~QX_ModelExtensions2() = default;
};

// The host's implementation of the expression interface over a model base: it records every
// token in the container's expression list.
class ZKT_API QX_ModelExtensionsImpl : public QX_ModelExtensions {
public:
    explicit QX_ModelExtensionsImpl(QX_ModelType* model) : m_model(model) {}

    int32_t Compatibility() override;
    void ResetExpressions() override;
    void AddOp(EOp op, int32_t eqn) override;
    void AddTerm(QX_StrSetValue& set, int32_t eqn) override;
    void AddTerm(QX_IntSetValue& set, int32_t eqn) override;
    void AddTerm(QX_SetValue& set, int32_t eqn) override;
    void AddTerm(QX_SpecType spec, int32_t eqn) override;
    void AddTerm(const char* text, int32_t eqn) override;
    void AddTerm(double value, int32_t eqn) override;
    void AddTerm(int32_t value, int32_t eqn) override;
    void AddTerm(QX_VarParam& variable, int32_t*& p, int32_t*& q, int32_t eqn) override;
    void AddTerm(QX_IntegerSetIter& iterator, int32_t*& p, int32_t*& q, int32_t eqn) override;
    void AddTerm(QX_StringSetIter& iterator, int32_t*& p, int32_t*& q, int32_t eqn) override;
    void AddCondExpress(int32_t first, const char* label, int32_t level) override;
    void EndCondExpress(int32_t eqn) override;
    bool Linearity(int32_t* a, int32_t b, int32_t* c, int32_t d) override;
    bool Evaluate(double* x, double* y, int32_t a, int32_t b) override;
    void ConcatLists(void** tree, void* trees) override;
    void AddProcExpression(QX_ProcedureType* procedure, int32_t output, int32_t eqn, const char* name) override;
    void GroupVars(int32_t group, void* variables) override;
    bool ActivityPattern(int32_t a, bool b, bool c, int32_t d, void* e, unsigned char* f) override;
    int32_t JacEx(double* values, int32_t a, int32_t b, int32_t c) override;

protected:
    ~QX_ModelExtensionsImpl() = default;

private:
    void Push(zkt::Token token);
    void Pattern(const QX_Containable* object, int32_t*& p, int32_t*& q, int32_t eqn);
    QX_ModelType* m_model;
};

class ZKT_API QX_ModelTypeEx : public QX_ModelType,
                               public QX_ModelExtensionsImpl,
                               public QX_ModelDiscontinuity,
                               public QX_ModelExtensions2 {
public:
    QX_ModelTypeEx() : QX_ModelExtensionsImpl(this) {}
    QX_ModelTypeEx(const QX_ModelTypeEx& other)
        : QX_ModelType(other), QX_ModelExtensionsImpl(this), QX_ModelDiscontinuity(), QX_ModelExtensions2() {}
    QX_ModelTypeEx& operator=(const QX_ModelTypeEx& other) {
        QX_ModelType::operator=(other);
        return *this;
    }
};

class ZKT_API QX_ModelTypeEx2 : public QX_ModelTypeEx {};

// A structure: a container that other containers refer to by name.
class ZKT_API QX_StructureType : public QX_ModelType {
public:
    QX_StructureType() = default;
    QX_StructureType(const QX_StructureType& other) = default;
    QX_StructureType& operator=(const QX_StructureType& other) = default;
    ~QX_StructureType() override;

    // The name of the structure instance referred to. Reached through a structure reference
    // (the instance its Dereference just returned), both act on that reference: assigning a
    // text names the instance it refers to from then on, and v() reads its name. Otherwise they
    // act on a name the structure keeps itself.
    QX_AssignStatus Assign(const QX_Value* value);
    const char* v() const;

protected:
    std::string Apply(const QX_Value& value) override;

private:
    std::string m_refName;
};

namespace zkt {
// The structure reference through which a structure was last reached; a reference or a
// structure that goes away is forgotten.
ZKT_API void NoteReferrer(const QX_StructureType* structure, QX_STRINGPARAMETER* reference);
ZKT_API void ForgetReferrer(const void* referenceOrStructure);
}  // namespace zkt

class ZKT_API QX_StructureTypeEx : public QX_StructureType,
                                   public QX_ModelExtensionsImpl,
                                   public QX_ModelDiscontinuity {
public:
    QX_StructureTypeEx() : QX_ModelExtensionsImpl(this) {}
    QX_StructureTypeEx(const QX_StructureTypeEx& other)
        : QX_StructureType(other), QX_ModelExtensionsImpl(this), QX_ModelDiscontinuity() {}
    QX_StructureTypeEx& operator=(const QX_StructureTypeEx& other) {
        QX_StructureType::operator=(other);
        return *this;
    }
};

class ZKT_API QX_PortType : public QX_ModelType {
public:
    bool IsAPort() const override { return true; }
    virtual void RegisterNotifier(void* notifier);
    virtual bool Connect(QX_PortType* other);
    virtual bool Disconnect(QX_PortType* other);
};

class ZKT_API QX_PortTypeEx : public QX_PortType, public QX_ModelExtensionsImpl {
public:
    QX_PortTypeEx() : QX_ModelExtensionsImpl(this) {}
    QX_PortTypeEx(const QX_PortTypeEx& other) : QX_PortType(other), QX_ModelExtensionsImpl(this) {}
    QX_PortTypeEx& operator=(const QX_PortTypeEx& other) {
        QX_PortType::operator=(other);
        return *this;
    }
};
