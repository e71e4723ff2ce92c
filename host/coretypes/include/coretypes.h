// The base-model library: generic container bases, multi-index array bases and the length parameter.
#pragma once

#include <cstdint>

#include "zktexp/arrays.h"
#include "zktexp/model.h"

namespace zkt {
// Reports a generic base's entry point to the trace.
CORETYPES_API void BaseCall(const QX_Containable* container, const char* operation, int32_t n0, int32_t n1);
}  // namespace zkt

// Each generic base holds its own component list; the port base also holds the port's logical flag.
#define CORETYPES_GENERIC_COMMON(NAME)                                              \
public:                                                                             \
    explicit NAME(bool flag = true);                                                \
    NAME(const NAME& other);                                                        \
    NAME& operator=(const NAME& other);                                             \
    ~NAME() override;                                                               \
    static const char* QX_ContainerId();                                            \
    void Construct();                                                               \
    void SetDims() override;                                                        \
    QX_Long ExecuteAssignments(int32_t a, int32_t b) override;                      \
    int32_t SetUpEquations() override;                                              \
    int32_t JacPattern(int32_t*& p, int32_t*& q, QX_EquationType** r) override;     \
    bool ContainerDerivesFrom(const char* id) const override;                       \
    const char* QX_DefaultDESCRIPTION() const override { return QX_ContainerId(); } \
    QX_Containable* ComponentList() override { return &m_componentList; }           \
    QX_COMPONENTLISTNAME& Components() { return m_componentList; }                  \
                                                                                    \
private:                                                                            \
    QX_COMPONENTLISTNAME m_componentList;

// The body comes from CORETYPES_GENERIC_COMMON, and its member functions are defined by
// CORETYPES_GENERIC_IMPL in coretypes.cpp. A change to one macro's list of members therefore needs
// the same change in the other.
class CORETYPES_API QX_GENERICMODEL : public QX_ModelTypeEx2 {
    CORETYPES_GENERIC_COMMON(QX_GENERICMODEL)
};

// This has the same base class and the same "Model" kind in its identifier as QX_GENERICMODEL, so
// only the name part tells the two apart.
class CORETYPES_API QX_GENERICSTREAM : public QX_ModelTypeEx2 {
    CORETYPES_GENERIC_COMMON(QX_GENERICSTREAM)
};

// Although it rests on the structure base, it takes the same equation entry points as the models,
// and they add nothing to the host's count.
class CORETYPES_API QX_GENERICSTRUCTURE : public QX_StructureTypeEx {
    CORETYPES_GENERIC_COMMON(QX_GENERICSTRUCTURE)
};

class CORETYPES_API QX_GENERICPORT : public QX_PortTypeEx {
    // The macro ends in a private section, so members that follow it must open their own public
    // section, as below.
    CORETYPES_GENERIC_COMMON(QX_GENERICPORT)

public:
    // The flag is read on each call, so a change by the host shows at the next query without any
    // further step.
    bool IsConnected() const override { return m_logicalFlag.v(); }
    // The port's built-in logical flag, false unless the host sets it.
    QX_FalseLOGICALPARAMETER m_logicalFlag;
};

#undef CORETYPES_GENERIC_COMMON

// Array bases over two and three index sets.
class CORETYPES_API QX_BASE_II : public QX_Matrix {
public:
    // The 2 passed to the base has to agree with the number of sets in SetDim and of keys in Find.
    QX_BASE_II() : QX_Matrix(2) {}
    void SetDim(QX_Set& a, QX_Set& b) { SetDimSets({&a, &b}); }
    // The keys go in the order of the sets given to SetDim: Find(2, 3) looks up 2 in the first set
    // and 3 in the second. Both are integers, so the compiler can't notice a swap.
    QX_Type* Find(int32_t a, int32_t b) { return FindKey({zkt::Index::Int(a), zkt::Index::Int(b)}); }
};

class CORETYPES_API QX_BASE_IS : public QX_Matrix {
public:
    QX_BASE_IS() : QX_Matrix(2) {}
    void SetDim(QX_Set& a, QX_Set& b) { SetDimSets({&a, &b}); }
    // Each key is wrapped by its kind, so Find(1, "WATER") becomes an integer index followed by a
    // text index.
    QX_Type* Find(int32_t a, const char* b) { return FindKey({zkt::Index::Int(a), zkt::Index::Text(b)}); }
};

// The mirror of QX_BASE_IS: the text key comes first, so SetDim must get the set of texts before
// the set of integers.
class CORETYPES_API QX_BASE_SI : public QX_Matrix {
public:
    QX_BASE_SI() : QX_Matrix(2) {}
    void SetDim(QX_Set& a, QX_Set& b) { SetDimSets({&a, &b}); }
    QX_Type* Find(const char* a, int32_t b) { return FindKey({zkt::Index::Text(a), zkt::Index::Int(b)}); }
};

class CORETYPES_API QX_BASE_SS : public QX_Matrix {
public:
    QX_BASE_SS() : QX_Matrix(2) {}
    void SetDim(QX_Set& a, QX_Set& b) { SetDimSets({&a, &b}); }
    // Both keys are texts, so swapped arguments still compile and ask for another element:
    // Find("A", "B") is not Find("B", "A").
    QX_Type* Find(const char* a, const char* b) { return FindKey({zkt::Index::Text(a), zkt::Index::Text(b)}); }
};

// With three index sets the base is given 3, and SetDim and Find each pass three entries in the
// same order.
class CORETYPES_API QX_BASE_ISS : public QX_Matrix {
public:
    QX_BASE_ISS() : QX_Matrix(3) {}
    void SetDim(QX_Set& a, QX_Set& b, QX_Set& c) { SetDimSets({&a, &b, &c}); }
    // Only the first key is an integer; the two texts after it can be swapped without a compile
    // error, so keep them in SetDim's order.
    QX_Type* Find(int32_t a, const char* b, const char* c) {
        return FindKey({zkt::Index::Int(a), zkt::Index::Text(b), zkt::Index::Text(c)});
    }
};

// The integer key stands in the middle, between two texts, which sets this class apart from
// QX_BASE_ISS.
class CORETYPES_API QX_BASE_SIS : public QX_Matrix {
public:
    QX_BASE_SIS() : QX_Matrix(3) {}
    void SetDim(QX_Set& a, QX_Set& b, QX_Set& c) { SetDimSets({&a, &b, &c}); }
    QX_Type* Find(const char* a, int32_t b, const char* c) {
        return FindKey({zkt::Index::Text(a), zkt::Index::Int(b), zkt::Index::Text(c)});
    }
};

// A length parameter (m), element type of some arrays.
class CORETYPES_API QX_LENGTHPARAMETER : public QX_REALPARAMETER {
public:
    explicit QX_LENGTHPARAMETER(bool flag = true);
    ~QX_LENGTHPARAMETER() override;
    // Returns the object itself, so that an element can be written with a leading star as a
    // pointer would be, without any copy.
    QX_LENGTHPARAMETER& operator*() { return *this; }
    int32_t QX_PQCol() const override;
    int32_t QX_PQRow() const override;
    const QX_Value* QX_DefaultPHYSICALQUANTITY() const override;
    const QX_Value* QX_DefaultBASEUOMNAME() const override;
};
