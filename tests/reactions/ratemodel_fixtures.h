// What the rate model tests share: a small power-law configuration, and a rate model tree driven
// as the host drives it (references bound by name, every container sized and assigned until
// nothing changes, every model below the top one sending its equations).
#pragma once

#include <functional>
#include <vector>

#include "ratelaw_fixtures.h"

namespace rxntest {

// A: A -> B in the vapour, first order in A, heats of reaction calculated; with second, also
// R2: A -> C.
inline QX_QEVRXNCFG* Config(bool second = false, const char* heats = "Yes") {
    ConfigSpec spec;
    spec.components = {"A", "B", "C"};
    spec.classes = {"PowerLaw"};
    spec.reactions = {{"R1", 1, 1, "Vapor", {{"A", -1}, {"B", 1}}, {{"A", 1}}, {}, false, {}}};
    if (second) spec.reactions.push_back({"R2", 1, 1, "Vapor", {{"A", -1}, {"C", 1}}, {{"A", 1}}, {}, false, {}});
    spec.extra = [heats](QX_QEVRXNCFG& cfg) {
        cfg.CALCHEATOFREACTION.SetUser(Text(heats));
        cfg.NCONCTYPE.SetUser(SUValue(int32_t{1}));
    };
    QX_QEVRXNCFG* cfg = BuildConfig(spec);
    // One concentration type: mole fractions of the vapour, for the class and every reaction.
    cfg->ACTIVECONCTYPE(1, 1).SetUser(Text("Vapor"));
    cfg->ACTIVECONCTYPE(1, 2).SetUser(Text("Mole fraction"));
    cfg->CLSCONCTYPE(1).SetUser(SUValue(int32_t{1}));
    for (auto& r : spec.reactions) cfg->RXNCONCTYPE(r.name.c_str()).SetUser(SUValue(int32_t{1}));
    Settle(cfg, 1);
    return cfg;
}

// Every model container below the top one.
inline void EachModel(QX_Containable* object, const std::function<void(QX_ModelType&)>& f) {
    for (QX_Containable* member : object->Members()) {
        if (auto* m = dynamic_cast<QX_ModelType*>(member); m && dynamic_cast<QX_Container*>(member)) f(*m);
        EachModel(member, f);
    }
    if (auto* array = dynamic_cast<QX_Matrix*>(object))
        for (size_t i = 0; i < array->ElementCount(); ++i) {
            if (auto* m = dynamic_cast<QX_ModelType*>(array->ElementAt(i))) f(*m);
            EachModel(array->ElementAt(i), f);
        }
}

// A rate model of type M over the configuration named "CFG": the tree is sized, bound and
// assigned until it settles, the rate model runs through the host's sequence, and every model
// below it sends its equations.
template <class M>
struct TreeRun {
    TreeRun(QX_QEVRXNCFG* cfg, const Names& components, const std::function<void(M&)>& user = {}) : session(Make<M>) {
        session.Globals().AddStructure("CFG", cfg);
        m().IRXNCFG.SetUser(Text("CFG"));
        if (user) user(m());
        for (int round = 0; round < 6; ++round) {
            Prepare(components);
            AssignAll(&m());
        }
        Prepare(components);
        session.Run();
        EachModel(&m(), [&](QX_ModelType& model) {
            std::vector<int32_t> p(100000), q(100000);
            int32_t* pp = p.data();
            int32_t* qq = q.data();
            QX_ModelType::m_stLastGroup = 0;
            static_cast<QX_Container&>(model).SetUpEquations();
            static_cast<QX_Container&>(model).JacPattern(pp, qq, nullptr);
        });
    }
    void Prepare(const Names& components) {
        SizeAll(&m());
        session.Globals().Bind(&m());
        session.SetComponents(components);
        SizeAll(&m());
        session.BindHolder();  // the references below, to the members of their names above them
    }
    M& m() { return static_cast<M&>(session.Container()); }
    qxrec::Session session;
};

}  // namespace rxntest
