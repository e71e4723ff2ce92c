// Component lists: the run's own list, which every container's list holds, and the flowsheet's
// other named lists, which a component-list member reads by the name it holds; and what the stand-in
// property library says of their components.
#include <string>
#include <vector>

#include "qxrec/session.h"
#include "zktexp/procedure.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace qxrec {

void* PropertySymbol(const char* name) {
#if defined(_WIN32)
    (void)name;
    return nullptr;
#else
    // The library that the procedures call, loaded once; one that cannot be loaded for want of
    // memory counts as memory denied to the run, and is asked for again on the next call.
    void* const library = zkt::LoadProcedureLibrary("pkprops");
    return library ? dlsym(library, name) : nullptr;
#endif
}

namespace {

using Identity = int32_t (*)(const char*);

// The property library's identity of a component by name, resolved once; null without the library.
Identity ComponentIdentity() {
    static const auto identity = reinterpret_cast<Identity>(PropertySymbol("pk_component_identity"));
    return identity;
}

}  // namespace

bool WaterKnown() { return ComponentIdentity() != nullptr; }

bool IsWater(const char* name) {
    const Identity identity = ComponentIdentity();
    return identity != nullptr && name != nullptr && identity(name) == 1;
}

void Session::SetComponents(const std::vector<std::string>& names) {
    // The flowsheet's list of the run's components, which every model's own list holds.
    const SUValue& set = DefineComponentList(zkt::kRunComponentList, names).v();
    auto give = [&](QX_Containable* object) {
        if (object->IsComponentListName()) return;
        if (auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(object->ComponentList())) list->Reset(set);
    };
    Walk(m_container, give);
    if (Holder()) Walk(Holder(), give);
    for (QX_Container* structure : m_structures) Walk(structure, give);
    NameTheWater();
}

const QX_COMPONENTLISTNAME& Session::DefineComponentList(const std::string& name,
                                                         const std::vector<std::string>& names) {
    QX_StrSetValue components(nullptr);
    for (auto& n : names) components += n.c_str();
    return m_flowsheet->DefineComponentList(name.c_str(), components);
}

// The flowsheet's water component ID (the global WATERID) names the water of its component list, as
// a flowsheet is set up: the library's default "Water" names no component of a list that calls its
// water H2O, and the free-water equations would then hold no water. A value that the user gave
// stays, and so does the default where the list has no water or calls it by the default's name.
void Session::NameTheWater() {
    auto* id = dynamic_cast<QX_STRINGPARAMETER*>(m_flowsheet->Find("WATERID"));
    const QX_COMPONENTLISTNAME* list = m_flowsheet->FindComponentList(zkt::kRunComponentList);
    if (id == nullptr || list == nullptr) return;
    const char* now = id->v() ? id->v() : "";
    if (id->UserHeld() && now != m_namedWater) return;  // the user's
    for (int32_t i = 0; i < list->v().SetSize(); ++i) {
        const char* name = list->v().String(i);
        if (!IsWater(name)) continue;
        if (SUValue::CompareCI(now, name) != 0) {
            id->SetUser(SUValue(name, SU_TEXT));
            m_namedWater = name;
        }
        return;
    }
}

}  // namespace qxrec
