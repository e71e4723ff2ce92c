// What the reaction tests share: making types, reading reports, giving user values, and a small
// reaction set built and settled the way the host fills and sizes a named configuration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"

namespace rxntest {

using Names = std::vector<std::string>;
using Options = std::vector<std::pair<std::string, std::string>>;

template <class T>
QX_Container* Make() {
    T* object = new T(true);
    if (object) object->AddRef();
    return object;
}

inline QX_StrSetValue TextSet(const Names& names) {
    QX_StrSetValue set(nullptr);
    for (auto& n : names) set += n.c_str();
    return set;
}
inline SUValue Text(const char* text) { return SUValue(text, SU_TEXT); }

// "ordinal target kind value" of every assignment, in order.
inline Names Lines(const qxrec::Report& r) {
    Names out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " " + a.kind + " " + a.value);
    return out;
}

inline Names MemberNames(const qxrec::Report& r) {
    Names out;
    for (auto& m : r.members) out.push_back(m.name);
    return out;
}

// Sizes every container of the tree, as the host does before and between assignment calls.
inline void SizeAll(QX_Containable* object) {
    if (auto* c = dynamic_cast<QX_Container*>(object)) c->SetDims();
    for (QX_Containable* member : object->Members()) SizeAll(member);
    if (auto* array = dynamic_cast<QX_Matrix*>(object))
        for (size_t i = 0; i < array->ElementCount(); ++i) SizeAll(array->ElementAt(i));
}

// Runs the assignments of every container of the tree, the host's order: owner first.
inline void AssignAll(QX_Containable* object) {
    if (auto* c = dynamic_cast<QX_Container*>(object)) c->ExecuteAssignments(1, 0);
    for (QX_Containable* member : object->Members())
        if (dynamic_cast<QX_Container*>(member) || dynamic_cast<QX_Matrix*>(member)) AssignAll(member);
    if (auto* array = dynamic_cast<QX_Matrix*>(object))
        for (size_t i = 0; i < array->ElementCount(); ++i) AssignAll(array->ElementAt(i));
}

inline void Settle(QX_Containable* root, int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
        SizeAll(root);
        AssignAll(root);
    }
    SizeAll(root);
}

// A reaction of the test configuration: class number and sub-class, phase, species with their
// coefficients (negative for reactants), forward exponents, and reverse data.
struct Reaction {
    std::string name;
    int32_t cls;
    int32_t sub;
    std::string phase;
    std::vector<std::pair<std::string, double>> stoichiometry;
    std::vector<std::pair<std::string, double>> exponents;
    Names reverse;  // ACTIVECOMPSREV as the user gives it (empty: leave the union's)
    bool reversible = false;
    Names activities;  // ACTIVEACT
};

struct ConfigSpec {
    Names components;
    Names classes;  // ACTIVECLS by class number
    std::vector<Reaction> reactions;
    Names activityClasses;
    std::function<void(QX_QEVRXNCFG&)> extra;  // further user values once the elements exist
};

// A configuration filled as the user fills it, then settled: every member the library does not
// assign is given as the user's value once its element exists.
inline QX_QEVRXNCFG* BuildConfig(const ConfigSpec& spec) {
    auto* cfg = new QX_QEVRXNCFG(true);
    cfg->Components().Reset(TextSet(spec.components));
    Names names;
    for (auto& r : spec.reactions) names.push_back(r.name);
    cfg->RXNSET.SetUser(TextSet(names));
    cfg->NCLS.SetUser(SUValue(static_cast<int32_t>(spec.classes.size())));
    cfg->RXNACTDEF.SetUser(TextSet(spec.activityClasses));
    Settle(cfg, 1);
    for (size_t c = 0; c < spec.classes.size(); ++c)
        cfg->ACTIVECLS(static_cast<int32_t>(c + 1)).SetUser(Text(spec.classes[c].c_str()));
    for (size_t i = 0; i < spec.reactions.size(); ++i) {
        const Reaction& r = spec.reactions[i];
        cfg->RXNLIST(static_cast<int32_t>(i + 1)).SetUser(Text(r.name.c_str()));
        cfg->RXNCLS(r.name.c_str(), 1).SetUser(SUValue(r.cls));
        cfg->RXNCLS(r.name.c_str(), 2).SetUser(SUValue(r.sub));
        cfg->ACTIVEACT(r.name.c_str()).SetUser(TextSet(r.activities));
        QX_QEVRXNPARAMUNION& u = cfg->RXNPARAM(r.name.c_str());
        u.PHASE.SetUser(Text(r.phase.c_str()));
        Names reactants, products, active;
        for (auto& [x, c] : r.stoichiometry) (c < 0 ? reactants : products).push_back(x);
        for (auto& e : r.exponents) active.push_back(e.first);
        u.REACTANTS.SetUser(TextSet(reactants));
        u.PRODUCTS.SetUser(TextSet(products));
        u.ACTIVECOMPS.SetUser(TextSet(active));
        if (r.reversible) u.REVERSIBLE.SetUser(Text("Yes"));
        if (!r.reverse.empty()) u.ACTIVECOMPSREV.SetUser(TextSet(r.reverse));
    }
    if (spec.extra) spec.extra(*cfg);
    Settle(cfg, 2);
    // The stoichiometry, once the phases exist.
    for (auto& r : spec.reactions)
        for (auto& [x, c] : r.stoichiometry) {
            QX_CSTOICHPARAM& s = cfg->CSTOICH(r.phase.c_str(), x.c_str());
            QX_StrSetValue reactions(s.ACTIVERXN.v());
            reactions += r.name.c_str();
            s.ACTIVERXN.SetUser(reactions);
            s.SetDims();
            s.COEF(r.name.c_str()).SetUser(SUValue(c));
        }
    for (auto& r : spec.reactions) {
        QX_QEVRXNPARAMUNION& u = cfg->RXNPARAM(r.name.c_str());
        for (auto& [x, e] : r.exponents) u.EXPONENT(x.c_str()).SetUser(SUValue(e));
    }
    Settle(cfg, 2);
    return cfg;
}

}  // namespace rxntest
