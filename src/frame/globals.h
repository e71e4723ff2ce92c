// The flowsheet's global parameters, one descriptor per row of the global parameter table: its
// name, its type, the description every binder registers and the default every binder assigns.
#pragma once

#include <cstdint>

#include "catalogue/options.h"
#include "catalogue/variables.h"
#include "frame/assign.h"
#include "zktexp/wrappers.h"

namespace qx::global {

#define REAL(x) static_cast<double>(x)
#define INT(x) static_cast<int32_t>(x)
#define LOGICAL(x) static_cast<bool>(x)
#define TEXT(x) static_cast<const char*>(x)
#define SET(x) QX_SetValue(QX_StrSetValue(x))
#define QX_GLOBAL_PARAMETER(NAME, T, DESCRIPTION, DEFAULT)      \
    struct NAME {                                               \
        using Type = T;                                         \
        static constexpr const char* name = #NAME;              \
        static constexpr const char* description = DESCRIPTION; \
        static auto Default() { return DEFAULT; }               \
    };
#include "frame/global_parameters.def"
#undef QX_GLOBAL_PARAMETER
#undef REAL
#undef INT
#undef LOGICAL
#undef TEXT
#undef SET

}  // namespace qx::global

namespace qx {

// Registers a global member under the parameter's name and description.
template <class G>
void RegisterGlobal(QX_Containable* owner, QX_Global<typename G::Type>& member) {
    member.AddProperty(owner, G::name, G::description, static_cast<QX_Direction>(0), false);
}

// Assigns the parameter's default to the global the member is bound to.
template <class G>
void AssignGlobal(Assigner& as, int32_t ordinal, QX_Global<typename G::Type>& member) {
    as.Set(ordinal, *member, G::Default());
}

}  // namespace qx

// Within a container: the member named after the global parameter.
#define QX_REGISTER_GLOBAL(NAME) ::qx::RegisterGlobal<::qx::global::NAME>(this, NAME)
#define QX_ASSIGN_GLOBAL(AS, ORDINAL, NAME) ::qx::AssignGlobal<::qx::global::NAME>(AS, ORDINAL, NAME)
