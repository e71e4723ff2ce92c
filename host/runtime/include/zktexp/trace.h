// Observation hook: every call that a model library makes on the host is reported here.
#pragma once

#include <cstdint>
#include <string>

#include "zktexp/export.h"

class QX_Containable;
class QX_Value;

namespace zkt {

enum class EventKind : uint8_t {
    Register,          // object=member, owner=container, name, text=description, n0=direction, n1=flag,
                       // n2=member kind (0 plain, 1 global, 2 external, 3 virtual, 4 structure reference)
    HostPortType,      // object=port, n0=kind
    ExternalsMap,      // object=member, text
    Assign,            // object=target, value, note (kept user value, kind mismatch, outside valid set),
                       // text=the user's value that the target kept
    IndexSet,          // object=set, value, n0=pass, note (why the value was not applied)
    MissingElement,    // object=array, text=index
    ResetExpressions,  // owner=container
    GroupLimits,       // n0=group
    NonZero,           // object=variable
    NonZeroIter,       // n0=current element
    Conditional,       //
    LocalEqnCount,     // n0=count
    Equation,          // name, n0=index, n1=group
    Op,                // n0=opcode, n1=equation index
    TermVar,           // object, n1=equation index
    TermIter,          // n0=current element, n1=equation index
    TermInt,           // n0=value, n1=equation index
    TermReal,          // real, n1=equation index
    TermText,          // text, n1=equation index
    CondExpress,       // n0=first equation, name=label, n2=level
    EndCondExpress,    // n1=equation index
    ProcExpression,    // object=procedure, n0=output, n1=equation index, name
    ProcCall,          // object=procedure (null when none), n0=group
    PatternOverflow,   // a term was refused because the pattern buffer was full
    UnboundLink,       // object=wrapper: an unbound reference or global was dereferenced
    BaseCall,          // a generic base's entry point: name, n0 and n1 its numbers
    ProcContribution,  // a counting wrapper's declaration: name=entry, n0=group, n1=equations, n2=nonzeros
    ProcLoad,          // name=library, text=entry, note=file, n0=result of loading and resolving
    PropertiesBegin,   // object=component list, n0=components: a procedure call is opened
    ProcEntry,         // name=entry, n0=argument list (2: 14 arguments, 4: 16): the entry is handed out
    PropertiesEnd,     // object=component list, n0=components: the procedure call is closed
    ProcCheck,         // name=entry, n0=failure cell, n1=mapped call type, n2=result
    Note,              // text
};

ZKT_API const char* EventKindName(EventKind kind);

struct Event {
    EventKind kind = EventKind::Note;
    const QX_Containable* owner = nullptr;  // the container on which the call was made
    const QX_Containable* object = nullptr;
    const QX_Value* value = nullptr;
    std::string name;
    std::string text;
    std::string note;
    double real = 0.0;
    int32_t n0 = 0;
    int32_t n1 = 0;
    int32_t n2 = 0;
};

class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void On(const Event& event) = 0;
};

// Installs the sink (null: none) and returns the previous one.
ZKT_API TraceSink* SetTraceSink(TraceSink* sink);
ZKT_API TraceSink* GetTraceSink();

// The installed sink itself, for the inline test below: every call of a procedure asks whether a
// trace is kept, twice, so the answer is one load rather than a call into the runtime. Written
// only by SetTraceSink.
extern ZKT_API TraceSink* g_traceSink;

inline bool Tracing() { return g_traceSink != nullptr; }
inline void Emit(const Event& event) {
    if (TraceSink* sink = GetTraceSink()) sink->On(event);
}

}  // namespace zkt
