// What the rate-law tests share: reading procedure calls and equation names from a run, and the
// holder of a rate law, whose members the law's references are bound to, run through the host's
// sequence over a configuration.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "reaction_fixtures.h"
#include "zktexp/procedure.h"

namespace rxntest {

struct Held : QX_ModelType {
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// "name#call id" of every procedure equation handed to the host, in order.
inline Names Calls(QX_ModelType& m) {
    Names out;
    for (QX_EquationType* e : Held::Objects(m))
        if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e))
            out.push_back(std::string(p->Name()) + "#" + std::to_string(p->CallId()));
    return out;
}

// Equation names in order, a run of one name shown once with its count.
inline Names Statements(const qxrec::Report& r, int32_t group = 0) {
    Names out;
    std::string last;
    int count = 0;
    auto flush = [&] {
        if (count) out.push_back(count > 1 ? last + " x" + std::to_string(count) : last);
    };
    for (auto& e : r.equations) {
        if (group && e.group != group) continue;
        if (e.name == last) {
            ++count;
            continue;
        }
        flush();
        last = e.name;
        count = 1;
    }
    flush();
    return out;
}

inline const qxrec::EquationReport* Named(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return &e;
    return nullptr;
}

// The tokens of the first equation of that name, a variable shown by the last name of its path
// (the holder's arrays are unnamed, so their elements show as ("R1")).
inline Names Shape(const qxrec::Report& r, const std::string& name) {
    Names out;
    const qxrec::EquationReport* e = Named(r, name);
    if (e == nullptr) return out;
    for (auto& t : e->tokens) {
        if (t.rfind("var:", 0) != 0) {
            out.push_back(t);
            continue;
        }
        const size_t dot = t.rfind('.');
        out.push_back(dot == std::string::npos ? t.substr(4) : t.substr(dot + 1));
    }
    return out;
}

inline void Set(QX_VarParam& v, double x) { v.SetUser(SUValue(x)); }

// The procedure equations handed to the host, in order.
inline std::vector<QX_ProcedureEquationType*> Procedures(QX_ModelType& m) {
    std::vector<QX_ProcedureEquationType*> out;
    for (QX_EquationType* e : Held::Objects(m))
        if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
    return out;
}

// The residual of a procedure equation at the current values, from its stand-in procedure.
inline double ProcedureResidual(QX_ProcedureEquationType& e) {
    std::vector<double> r(256, 0.0);
    int32_t count = 0;
    EXPECT_EQ(e.ProcedureEquation()->Residuals(r.data(), count), 0) << e.Name();
    return r[static_cast<size_t>(e.Element() - 1)];
}

// Every procedure output set to what its procedure returns, in emission order.
inline void SolveProcedures(QX_ModelType& m) {
    for (QX_ProcedureEquationType* e : Procedures(m)) {
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << e->Name();
        QX_ProcedureType::SetCurrentValue(*out, QX_ProcedureType::Real(*out) - ProcedureResidual(*e));
    }
}

// Every equation's residual at the current values, relative to scale: the plain ones from their
// tokens, the procedure ones from their procedures. Returns how many were checked.
inline size_t ExpectResidualsVanish(QX_ModelType& m, double scale, double tolerance, const std::string& label) {
    size_t n = 0;
    for (const zkt::EquationRecord& e : m.Expressions().equations) {
        if (e.procedure) continue;
        EXPECT_NEAR(qxrec::Evaluate(e.tokens) / scale, 0.0, tolerance) << label << " " << e.name;
        ++n;
    }
    for (QX_ProcedureEquationType* e : Procedures(m)) {
        EXPECT_NEAR(ProcedureResidual(*e) / scale, 0.0, tolerance) << label << " " << e->Name();
        ++n;
    }
    return n;
}

// The members of the rate model tree that a rate law's references are bound to: the reaction's
// elements of the rate-constant, driving-force and rate arrays, the phase arrays, one
// configuration model and one concentration model (type 1), and the indices.
struct Holder {
    explicit Holder(QX_QEVRXNCFG& cfg, const Names& components) {
        one.SetUser(QX_IntSetValue(1, 1));
        phases.SetUser(TextSet({"Vapor", "Liquid", "Liquid1", "Liquid2"}));
        for (auto* a : {&k, &krev, &term, &termrev}) a->SetDim(cfg.RXNSET);
        keq.SetDim(cfg.RXNSET);
        lnkeq.SetDim(cfg.RXNSET);
        rate.SetDim(cfg.RXNSET);
        cateff.SetDim(phases);
        holdup.SetDim(phases);
        models.SetDim(one);
        drv.SetDim(one);
        drv(1).Components().Reset(TextSet(components));
        drv(1).SetDims();
        z.SetDim(phases, drv(1).Components());
        Set(models(1).EPSPOW, 1e-4);
        icfg.SetUser(SUValue(int32_t{1}));
        icls.SetUser(SUValue(int32_t{1}));
        isubcls.SetUser(SUValue(int32_t{1}));
        irxn.SetUser(Text("R1"));
        Set(t, 150.0);
        Set(p, 2.0);
    }

    // Binds a reference to the holder's member; a member of the law's own of that name stays.
    template <class Member>
    static void Bind(Member& member, QX_Containable& target) {
        if constexpr (std::is_base_of_v<QX_ExternalBase, Member>) member.ExternalBind(&target);
    }

    // Binds every reference the law has to the holder's member of the same name.
    template <class M>
    void Bind(M& m) {
        if constexpr (requires { m.CATEFF; }) Bind(m.CATEFF, cateff);
        if constexpr (requires { m.CLSDIST; }) Bind(m.CLSDIST, clsdist);
        if constexpr (requires { m.DRVFORCE; }) Bind(m.DRVFORCE, drv);
        if constexpr (requires { m.DRVFORCETERM; }) Bind(m.DRVFORCETERM, term);
        if constexpr (requires { m.DRVFORCETERMREV; }) Bind(m.DRVFORCETERMREV, termrev);
        if constexpr (requires { m.HOLDUP; }) Bind(m.HOLDUP, holdup);
        if constexpr (requires { m.ICFG; }) Bind(m.ICFG, icfg);
        if constexpr (requires { m.ICLS; }) Bind(m.ICLS, icls);
        if constexpr (requires { m.IRXN; }) Bind(m.IRXN, irxn);
        if constexpr (requires { m.IRXNCFGMODEL; }) Bind(m.IRXNCFGMODEL, models);
        if constexpr (requires { m.IRXNCONCTYPE; }) Bind(m.IRXNCONCTYPE, icfg);
        if constexpr (requires { m.ISUBCLS; }) Bind(m.ISUBCLS, isubcls);
        if constexpr (requires { m.K; }) Bind(m.K, k);
        if constexpr (requires { m.KEQ; }) Bind(m.KEQ, keq);
        if constexpr (requires { m.KREV; }) Bind(m.KREV, krev);
        if constexpr (requires { m.LNKEQ; }) Bind(m.LNKEQ, lnkeq);
        if constexpr (requires { m.P; }) Bind(m.P, p);
        if constexpr (requires { m.RATE; }) Bind(m.RATE, rate);
        if constexpr (requires { m.T; }) Bind(m.T, t);
        if constexpr (requires { m.Z; }) Bind(m.Z, z);
    }

    QX_INTEGERSET one;
    QX_STRINGSET phases;
    QX_ARRAY_S<QX_POS_LARGE, QX_POS_LARGE> k, krev, term, termrev;
    QX_ARRAY_S<QX_NOTYPE, QX_NOTYPE> keq, lnkeq;
    QX_ARRAY_S<QX_REACTION, QX_REACTION> rate;
    QX_ARRAY_S<QX_FRACTION, QX_FRACTION> cateff, holdup;
    QX_ARRAY_I<QX_QEVRXNCFGMODEL, QX_QEVRXNCFGMODEL> models;
    QX_ARRAY_I<QX_MF2CONC, QX_MF2CONC> drv;
    QX_ARRAY_I<QX_QEVCLSDISTUNION, QX_QEVCLSDISTUNION> clsdist;
    QX_ARRAY_SS<QX_MOLEFRACTION, QX_MOLEFRACTION> z;
    QX_INTEGERPARAMETER icfg, icls, isubcls;
    QX_STRINGPARAMETER irxn;
    QX_TEMPERATURE t;
    QX_PRESSURE p;
};

// A rate law of type M over a configuration named "CFG", bound to a holder and run twice through
// the host's sequence, so that what its first assignments sized is assigned and sent. prepare
// gives the holder's values and own the model's before the runs.
template <class M>
struct LawRun {
    LawRun(QX_QEVRXNCFG* configuration, const Names& components, const char* powMethod = nullptr,
           const std::function<void(Holder&)>& prepare = {}, const std::function<void(M&)>& own = {})
        : cfg(configuration), holder(*cfg, components), session(Make<M>) {
        if (powMethod) holder.models(1).POWMETHOD.SetUser(Text(powMethod));
        if (prepare) prepare(holder);
        if (own) own(m());
        holder.Bind(m());
        session.Globals().AddStructure("CFG", cfg);
        m().IRXNCFG.SetUser(Text("CFG"));
        session.Globals().Bind(&m());
        session.SetComponents(components);
        session.Run();
        session.SetComponents(components);
        SizeAll(&m());
        session.Run();
    }
    M& m() { return static_cast<M&>(session.Container()); }
    QX_QEVRXNCFG* cfg;
    Holder holder;
    qxrec::Session session;
};

}  // namespace rxntest
