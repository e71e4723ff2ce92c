// Embedded scripts: a type's script table and the pair of host records built on the first request.
#pragma once

#include <cstdint>

#include "frame/exports.h"
#include "zktexp/script.h"

namespace qx {

// The length of a script: every character of its lines, line feeds included; the name in the
// first entry does not count.
constexpr int32_t ScriptLength(const char* const* table) {
    int32_t length = 0;
    for (const char* const* line = table + 1; *line; ++line)
        for (const char* c = *line; *c; ++c) ++length;
    return length;
}

// Answers a script request of type D from its two records (the script, and the list's end),
// built on the first request and kept until the library is unloaded.
template <class D>
QX_INTERNAL const char16_t* StaticScriptOf(const char16_t* text, int32_t number) {
    static QX_Script records[2] = {{D::kScript, 0, D::kScriptLength}, {D::kScript, -1, 0}};
    return QX_Script::Script(&records[0], text, number);
}

}  // namespace qx

// Within a container type that declares kScript and kScriptLength (the type's source file checks
// the length against the table with a static_assert on qx::ScriptLength, and defines StaticScript
// with QX_SCRIPT_DEFINE, so that the library exports it like every method of the type).
#define QX_SCRIPT(NAME)                                                        \
    static const char16_t* StaticScript(const char16_t* text, int32_t number); \
    const char16_t* Script(const char16_t* text, int32_t number) override { return StaticScript(text, number); }

#define QX_SCRIPT_DEFINE(NAME)                                                 \
    const char16_t* NAME::StaticScript(const char16_t* text, int32_t number) { \
        return ::qx::StaticScriptOf<NAME>(text, number);                       \
    }
