// The host's procedure bases: what a procedure wrapper of a model library stands on (argument
// buffer, variable list, packing, call bookkeeping, derivative blocks, the procedure-library
// loader) and the procedure equation through which a call becomes equations of its owner.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "zktexp/model.h"
#include "zktexp/trace.h"

class QX_ProcedureType;

// Negative results of the procedure services; a wrapper hands them on unchanged. ProcResultText
// says what each means.
namespace zkt {
inline constexpr int32_t kProcNoLibrary = -11;
inline constexpr int32_t kProcNoEntry = -12;
inline constexpr int32_t kProcFailed = -13;
inline constexpr int32_t kProcNotReady = -14;
inline constexpr int32_t kProcNoMemory = -15;
inline constexpr int32_t kProcBadCallType = -16;

// What a result of the procedure services means, in words; an empty text for a value that is none
// of them.
inline const char* ProcResultText(int32_t result) {
    switch (result) {
        case kProcNoLibrary: return "no procedure library of that name on the search path";
        case kProcNoEntry: return "the library has no entry point of that name";
        case kProcFailed: return "the procedure reported a failure or a result that is no number";
        case kProcNotReady: return "no argument buffer: the declaration was refused or memory ran out";
        case kProcNoMemory:
            return "a derivative or index block could not be allocated, or the procedure library could not be "
                   "loaded for want of memory";
        case kProcBadCallType: return "a call type outside 0 to 4";
        default: return "";
    }
}

// The environment variable that holds the search path of procedure libraries: absolute folders
// separated by ':'. Without it the folder of the host runtime itself is searched.
inline constexpr const char* kProcPathVariable = "ZKT_PROCLIB_PATH";

// The file that a procedure library of this name would be loaded from (the name matched without
// regard to case, as lib<name>.so or <name>.so), or an empty text when there is none.
ZKT_API std::string FindProcedureLibrary(const char* name);

// Loads the library file at path as the host loads libraries (on Linux: dlopen, every symbol bound
// at once, none made global). Null when it cannot be loaded: why then holds the loader's reason,
// and noMemory says whether it was for want of memory (the loader could not allocate, or could not
// map the library where the process is refused the same mappings: the address space that the
// library spans, or its writable pages, which a data limit counts; a mapping refused for another
// reason, as on a file system that forbids running code, is not).
ZKT_API void* OpenLibraryFile(const std::string& path, std::string& why, bool& noMemory);

// The procedure library of this name (FindProcedureLibrary), loaded once for the whole process:
// the procedure bases resolve their entries in the same library, however it was first loaded.
// Null when there is none or it cannot be loaded; one that cannot be loaded for want of memory
// sets noMemory, when given, and counts as memory denied to the run (AllocStats::denied).
ZKT_API void* LoadProcedureLibrary(const char* name, bool* noMemory = nullptr);

// Stand-in bookkeeping for the trace: SetGroupLimits reports here so that the contribution of a
// counting wrapper alive at that moment is recorded under its owner and group.
void NoteProcContribution(const QX_ModelType* owner, int32_t group);
}  // namespace zkt

// An entry point of a procedure library as the host resolved it; the loader keeps one per library
// and entry name for the whole process.
struct DLLFunction {
    std::string library;
    std::string entry;
    void* address = nullptr;
};

// The two argument lists of entry points: interface versions 1 and 2, and version 4. Entry points
// are plain C functions taking every argument by address (the C calling convention on Windows).
#if defined(_WIN32)
#define QX_PROC_CALL __cdecl
#else
#define QX_PROC_CALL
#endif
extern "C" {
typedef void(QX_PROC_CALL* QX_ProcEntry)(double* in, int32_t* dimsIn, double* out, int32_t* dimsOut,
                                         const int32_t* offsetsIn, const int32_t* offsetsOut, int32_t* ifail,
                                         int32_t* hostInt, double* hostReals, int32_t* hostInt2, double* derivatives,
                                         int32_t* outputCount, int32_t* inputCount, int32_t* callType);
typedef void(QX_PROC_CALL* QX_ProcEntry4)(int32_t* callType, double* in, int32_t* dimsIn, double* out, int32_t* dimsOut,
                                          const int32_t* offsetsIn, const int32_t* offsetsOut, int32_t* hostInt,
                                          double* hostReals, int32_t* hostInt2, int32_t* derivativeCount, int32_t* rows,
                                          int32_t* columns, int32_t* scratch, double* derivatives, int32_t* ifail);
}

// The constant given for one input position: an integer, a real or a text (40 characters at most,
// the width of a text element). Trivially copyable, so a wrapper may copy it as plain bytes.
class ZKT_API ConstProcValue {
public:
    static constexpr int kTextWidth = 40;

    ConstProcValue() = default;
    ConstProcValue& operator=(int32_t value);
    ConstProcValue& operator=(double value);
    ConstProcValue& operator=(const char* text);

    // Each reads the constant as the asked type: a real is truncated toward zero into the 32-bit
    // range, an integer widened, and a text reads as 0 (and numbers as an empty text).
    int32_t Integer() const;
    double Real() const;
    const char* String() const;

private:
    enum Kind : uint8_t { kNone, kInt, kReal, kText };
    Kind m_kind = kNone;
    int32_t m_int = 0;
    double m_real = 0.0;
    char m_text[kTextWidth + 1] = {};
};

// The host's update controller: it may exclude variables from derivative probes and is told when
// a procedure wrote an input back.
class ZKT_API QX_IncrementalUpdate {
public:
    virtual ~QX_IncrementalUpdate();
    virtual bool IncludesVariable(QX_VarParam* variable);
    virtual void VariableChanged(QX_VarParam* variable, int32_t how);
};

// The procedure base. Its members are those a wrapper reads and writes itself (argument buffer,
// variable list, counts, derivative blocks, entry handle) plus the host's own bookkeeping.
// A procedure object starts with one reference, its creator's.
class ZKT_API QX_ProcedureType : public QX_PtrVectorObject {
public:
    enum CallType : int32_t { kValues = 0, kPrecall = 1, kPostcall = 2, kDerivatives = 3, kValuesAndDerivatives = 4 };

    QX_ProcedureType();
    // A copy has its own blocks (copies of the other's) and its own one reference.
    QX_ProcedureType(const QX_ProcedureType& other);
    QX_ProcedureType& operator=(const QX_ProcedureType& other);
    ~QX_ProcedureType() override;

    virtual const char* ProcedureName() const = 0;
    virtual const char* DLLName() const = 0;
    virtual QX_COMPONENTLISTNAME* ComponentListName() const;
    virtual int32_t Jacobian(double* values, int32_t& count) = 0;
    virtual int32_t Residuals(double* values, int32_t& count) = 0;
    virtual int32_t Precall(bool flag);
    virtual int32_t Postcall(bool flag);
    // The variable of output element k, counting from 1 over all output elements; null outside.
    virtual QX_VarParam* OutputVar(int32_t element) const;

    // Ends every wrapper constructor. A true flag marks a counting wrapper (SetUpEquations).
    void SetMode(bool flag, int32_t mode);

    // Bytes of one element of a type code: 4 for integers (2 and 3), 8 for reals (4), 40 for
    // texts (5), 0 for any other code.
    static int32_t TypeSize(int32_t type);

    // End of a sizing pass: makes the argument buffer (zero-filled) and the variable list from the
    // counts of the pass; the host output count becomes the output element count. Without memory
    // both stay null and the object cannot be called.
    void FinalizeConstruction(int32_t firstOutputUnit, int32_t totalUnits);

    // Packing. Each stores into a slot of the argument buffer and raises the changed flag when the
    // slot's content changes; the array forms take their variables from the variable cursor on.
    bool PackStr(void* slot, const char* text);
    bool PackIntegerArray(void* slot, int32_t dimensions, const int32_t* sizes);
    bool PackRealArray(void* slot, int32_t dimensions, const int32_t* sizes);
    bool PackStringArray(void* slot, int32_t dimensions, const int32_t* sizes);

    // Whether the last call that went through CheckIFailAndOutputs had this mapped type; after a
    // failed call only -1 answers true, so a failure is never taken for a result.
    bool LastCall(int32_t type) const { return m_nLastCall == type; }

    // Defaults of the class hooks.
    static bool ReturnsDerivatives() { return false; }
    static bool AlwaysCall() { return false; }
    static bool PostsetInputs() { return false; }
    static void CreateDerivatives() {}
    static void NegateDerivatives() {}
    bool PresetOutputs() const { return false; }

    // false: makes the derivative block (output elements x input elements, zero-filled) from the
    // counts of the sizing pass. true: stores the negated block into the derivative store.
    void HandleDerivatives(bool negate);

    // Loads the procedure library by DLLName and resolves ProcedureName; negative on failure. Every
    // call of a procedure asks first and only the first resolves anything, so the answer for a
    // resolved entry, and the handing out of the entry, are inline; the trace's record of each
    // entry handed out is made out of line, and only with a trace.
    int32_t EnsureCompatibleDLLLoaded(int32_t /*version*/) {
        if (m_pEntry && m_pEntry->address) return 0;
        return ResolveEntry();
    }
    QX_ProcEntry GetProcedureAddress(DLLFunction* entry) {
        if (entry == nullptr) return nullptr;
        if (zkt::Tracing()) ReportEntry(*entry, 2);
        return reinterpret_cast<QX_ProcEntry>(entry->address);
    }
    QX_ProcEntry4 GetProcedure13Address(DLLFunction* entry) {
        if (entry == nullptr) return nullptr;
        if (zkt::Tracing()) ReportEntry(*entry, 4);
        return reinterpret_cast<QX_ProcEntry4>(entry->address);
    }

    // Bracketing of a call of a procedure with a component list.
    static void BeginPropertiesCall(QX_COMPONENTLISTNAME& list);
    static void EndPropertiesCall(QX_COMPONENTLISTNAME& list);

    // Judges a call: a failure cell other than 0, or a value or derivative call that left an output
    // that is no finite number, fails (the record of LastCall becomes -1). Otherwise the mapped call
    // type is recorded for LastCall and 0 returned. Inline, as every call of a procedure is judged;
    // the trace's record of it is made out of line, and only with a trace.
    int32_t CheckIFailAndOutputs(int32_t ifail, int32_t callType, bool flag) {
        bool ok = ifail == 0;
        if (ok && (callType == kValues || callType == kValuesAndDerivatives) && m_pArgs)
            ok = AllFinite(m_pArgs + m_nFirstOutputUnit, m_nHostOutputs);
        if (ok && callType == kValuesAndDerivatives && m_pDerivBlock) ok = AllFinite(m_pDerivBlock, m_nDerivCount);
        m_nLastCall = ok ? callType : -1;
        const int32_t result = ok ? 0 : zkt::kProcFailed;
        if (zkt::Tracing()) ReportCheck(ifail, callType, result, flag);
        return result;
    }

    QX_IncrementalUpdate* UpdateController() const { return m_pController; }
    void SetUpdateController(QX_IncrementalUpdate* controller) { m_pController = controller; }

    // Variable access for wrappers. Only free real variables are solver variables: a real variable
    // fixed by its SPEC code (zkt::IsFixedSpec), parameters, options and sets are not.
    static bool IsSolverVariable(const QX_VarParam& variable);
    static double Real(const QX_VarParam& variable) { return variable.Attribute(QX_Attr::VALUE).Real(); }
    static int32_t Integer(const QX_VarParam& variable) { return variable.Attribute(QX_Attr::VALUE).Integer(); }
    static const char* String(const QX_VarParam& variable) { return variable.Attribute(QX_Attr::VALUE).String(); }
    // The bounds of a real variable (QX_LOWERValue and QX_UPPERValue); -inf and +inf for any other.
    static void Bounds(const QX_VarParam& variable, double& lower, double& upper);
    // Whether Bounds reads the variable's own bounds (it is a real variable). A variable's kind never
    // changes, so a wrapper that probes the same variables on every Jacobian asks once per variable
    // and then reads the bounds with OwnBounds.
    static bool HasBounds(const QX_VarParam& variable);
    static void OwnBounds(const QX_VarParam& variable, double& lower, double& upper) {
        lower = variable.Attribute(QX_Attr::LOWER).Real();
        upper = variable.Attribute(QX_Attr::UPPER).Real();
    }
    // Whether the current value stems from an assignment rather than the user's input.
    static bool IsDefaultAssignment(const QX_VarParam& variable);
    // The solver's change of a current value: no assignment is recorded.
    static void SetCurrentValue(QX_VarParam& variable, double value);
    static void SetCurrentValue(QX_VarParam& variable, const char* text);

    // Stand-in: what the host recorded about the object.
    int32_t Mode() const { return m_nMode; }
    bool Counting() const { return m_bCounting; }
    int32_t ArgumentUnits() const { return m_nUnits; }
    int32_t FirstOutputUnit() const { return m_nFirstOutputUnit; }
    const double* ArgumentBuffer() const { return m_pArgs; }
    QX_VarParam* const* VariableList() const { return m_ppVars; }
    int32_t FreeInputElements() const { return m_nFreeInputs; }
    int32_t InputVariableElements() const { return m_nInputVarElements; }
    int32_t InputElements() const { return m_nInputElements; }
    int32_t OutputElements() const { return m_nOutputElements; }
    int32_t HostOutputs() const { return m_nHostOutputs; }
    int32_t DerivativeCount() const { return m_nDerivCount; }
    const double* DerivativeStore() const { return m_pDerivStore; }

protected:
    // Members the wrapper works with.
    double* m_pArgs = nullptr;         // argument buffer, 8-byte units
    double* m_pDerivStore = nullptr;   // input elements x output elements, row per output element
    double* m_pDerivBlock = nullptr;   // filled by the entry point
    double* m_pHostReals = nullptr;    // handed to the entry point unchanged
    int32_t m_nHostInt2 = 0;           // a copy goes to the entry point
    int32_t m_nDerivCount = 0;         // doubles in the derivative block
    DLLFunction* m_pEntry = nullptr;   // the resolved entry point
    int32_t m_nHostInt = 0;            // handed to the entry point by address
    int32_t m_nFreeInputs = 0;         // input elements that are solver variables
    int32_t m_nInputVarElements = 0;   // input elements declared with variables
    int32_t m_nHostOutputs = 0;        // output elements as recorded at the end of the sizing pass
    int32_t m_nInputElements = 0;      // input elements, a constant counting one
    int32_t m_nOutputElements = 0;     // output elements declared
    QX_VarParam** m_ppVars = nullptr;  // input variable elements, then output elements
    QX_VarParam** m_ppVarCursor = nullptr;
    bool m_bHostFlag = false;
    bool m_bChanged = false;
    uint8_t* m_pFree = nullptr;  // per input variable element: 1 when it is a free input of the pattern
    int32_t m_nListInputs = 0;   // input variable elements the list has room for

private:
    void FreeBlocks();
    void CopyBlocks(const QX_ProcedureType& other);
    bool WriteText(char* field, const char* text, bool blankPadded);
    static bool AllFinite(const double* values, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (!std::isfinite(values[i])) return false;
        return true;
    }
    void ReportCheck(int32_t ifail, int32_t callType, int32_t result, bool flag) const;
    int32_t ResolveEntry();
    static void ReportEntry(const DLLFunction& entry, int32_t list);

    int32_t m_nUnits = 0;
    int32_t m_nFirstOutputUnit = 0;
    int32_t m_nMode = 0;
    int32_t m_nLastCall;
    bool m_bCounting = false;
    bool m_bReported = false;  // a counting wrapper's contribution went to the trace
    QX_IncrementalUpdate* m_pController = nullptr;
    double m_hostReals[8] = {};

    friend void zkt::NoteProcContribution(const QX_ModelType* owner, int32_t group);
    friend class QX_ProcedureType_C;
};

// The base of wrappers with Fortran-convention entry points: offsets count from 1 and text
// elements are blank-padded fields inside the buffer.
class ZKT_API QX_ProcedureType_F : public QX_ProcedureType {
public:
    static int32_t LanguageBaseIndex() { return 1; }
    static bool FortranConvention() { return true; }
};

// The base of wrappers with C-convention entry points: offsets count from 0, texts are
// NUL-terminated, and a text array starts with a table of its elements' addresses.
class ZKT_API QX_ProcedureType_C : public QX_ProcedureType {
public:
    static int32_t LanguageBaseIndex() { return 0; }
    static bool FortranConvention() { return false; }

    bool PackStr(void* slot, const char* text);
    // The slot starts with the address table (one sizeof(const char*) entry per element, rounded up
    // to whole units); the fields follow it.
    bool PackStringArray(void* slot, int32_t dimensions, const int32_t* sizes);
    // As the base's, then has the wrapper fill its address tables.
    void FinalizeConstruction(int32_t firstOutputUnit, int32_t totalUnits);
    virtual void InitializeCStrings() = 0;
};

// One equation of a procedure call: output element k of the call. It holds a reference to its
// procedure for as long as it lives.
class ZKT_API QX_ProcedureEquationType : public QX_EquationType {
public:
    QX_ProcedureEquationType(QX_ProcedureType* procedure, int32_t element, int32_t callId, QX_Containable* owner,
                             const char* name, int32_t row, int32_t tear, const char* label);
    ~QX_ProcedureEquationType() override;
    QX_ProcedureEquationType(const QX_ProcedureEquationType&) = delete;
    QX_ProcedureEquationType& operator=(const QX_ProcedureEquationType&) = delete;

    virtual QX_ProcedureType* ProcedureEquation() const { return m_procedure; }
    virtual int32_t Precall(bool flag);
    virtual int32_t Postcall(bool flag);
    virtual bool Torn() const { return m_tear != 0; }
    virtual QX_VarParam* OutputVar() const;

    // The statement's name followed by the element label ("QX_Eqn1[2_3]").
    const char* Name() const override { return m_fullName.c_str(); }
    int32_t Element() const { return m_element; }
    int32_t CallId() const { return m_callId; }
    QX_Containable* EquationOwner() const { return m_owner; }
    int32_t Row() const { return m_row; }
    int32_t TearFlag() const { return m_tear; }
    const std::string& Label() const { return m_label; }

private:
    QX_ProcedureType* m_procedure;
    int32_t m_element;
    int32_t m_callId;
    QX_Containable* m_owner;
    int32_t m_row;
    int32_t m_tear;
    std::string m_label;
    std::string m_fullName;
};
