// Component lists: the run's own list, which every container's list holds, and the flowsheet's
// other named lists, which a component-list member reads by the name it holds.
#include <string>
#include <vector>

#include "qxrec/session.h"

namespace qxrec {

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

}  // namespace qxrec
