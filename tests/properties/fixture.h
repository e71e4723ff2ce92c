// What the property models' tests share: a model run through the host sequence with user values,
// its statements and procedure objects in emission order, the report's assignments as texts, and
// the procedure solving and residual checks of a consistent state.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace props_test {

using Values = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// A model of type M, made as the host's factory makes it.
template <class M>
QX_Container* Make() {
    auto* model = new M(true);
    if (model) model->AddRef();
    return model;
}

// The equation objects the host holds for a model after JacPattern.
struct Held : QX_ModelType {
    static std::vector<QX_EquationType*>& Objects(QX_ModelType& m) { return m.*(&Held::m_equationObjects); }
};

// The procedure statements' objects in emission order.
inline std::vector<QX_ProcedureEquationType*> Procedures(QX_ModelType& m) {
    std::vector<QX_ProcedureEquationType*> out;
    for (QX_EquationType* e : Held::Objects(m))
        if (auto* p = dynamic_cast<QX_ProcedureEquationType*>(e)) out.push_back(p);
    return out;
}

// How a statement text shows a procedure's call identifier.
enum class CallIds { kDecimal, kHex };

// The statements in emission order: a plain equation by its name, a procedure statement by its
// label, call identifier and, when set, its equation flag; consecutive equations of one statement
// (per component, or per output element) appear once.
inline Texts Statements(QX_ModelType& m, CallIds format) {
    Texts out;
    auto procedures = Procedures(m);
    size_t next = 0;
    for (const zkt::EquationRecord& e : m.Expressions().equations) {
        std::string s = e.name.substr(0, e.name.find('['));
        if (e.procedure && next < procedures.size()) {
            const QX_ProcedureEquationType* p = procedures[next++];
            if (format == CallIds::kHex) {
                char id[16];
                std::snprintf(id, sizeof id, "#%X", static_cast<unsigned>(p->CallId()));
                s += id;
            } else {
                s += "#" + std::to_string(p->CallId());
            }
            if (p->TearFlag() != 0) s += "/" + std::to_string(p->TearFlag());
        }
        if (out.empty() || out.back() != s) out.push_back(s);
    }
    return out;
}

// Sets each user value: a flowsheet global by its name, else a member path of the model.
inline void SetUserValues(qxrec::Session& session, QX_Container& model, const Values& values) {
    for (auto& [path, text] : values) {
        std::string error;
        auto* target = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
        if (target == nullptr) target = qxrec::FindTarget(&model, path, error);
        EXPECT_NE(target, nullptr) << error;
        if (target) {
            EXPECT_TRUE(qxrec::SetUserValue(*target, text, error)) << path << ": " << error;
        }
    }
}

// A model of type M through the host sequence with the given components and user values; its
// statements show call identifiers in the given format.
template <class M, CallIds kFormat = CallIds::kDecimal>
struct ModelRun {
    ModelRun(const Texts& components, const Values& values) : session(Make<M>) {
        session.SetComponents(components);
        model().SetDims();
        SetUserValues(session, model(), values);
        session.Run();
    }
    M& model() { return static_cast<M&>(session.Container()); }
    std::vector<QX_ProcedureEquationType*> Procedures() { return props_test::Procedures(model()); }
    Texts Statements() { return props_test::Statements(model(), kFormat); }
    qxrec::Session session;
};

// Assignment ordinals, targets, values and kinds of a report.
inline Texts Assignments(const qxrec::Report& r) {
    Texts out;
    for (auto& a : r.assignments)
        out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value + " [" + a.kind + "]");
    return out;
}

inline Texts Join(std::initializer_list<Texts> parts) {
    Texts out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A case's label for failure messages: its options, or "defaults".
inline std::string Label(const Values& options) {
    std::string s;
    for (auto& [k, v] : options) s += k + "=" + v + " ";
    return s.empty() ? "defaults" : s;
}

// The first equation of that name in a report.
inline const qxrec::EquationReport* Find(const qxrec::Report& r, const std::string& name) {
    for (auto& e : r.equations)
        if (e.name == name) return &e;
    return nullptr;
}

inline double Get(QX_VarParam& v) { return QX_ProcedureType::Real(v); }
inline void Put(QX_VarParam& v, double x) { QX_ProcedureType::SetCurrentValue(v, x); }

// Every procedure output set to what its procedure returns, in emission order.
template <class Run>
void SolveProcedures(Run& run) {
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        std::vector<double> r(64, 0.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << e->Name();
        QX_VarParam* out = e->OutputVar();
        ASSERT_NE(out, nullptr) << e->Name();
        Put(*out, Get(*out) - r[static_cast<size_t>(e->Element() - 1)]);
    }
}

// Every equation's residual at the current values: the plain ones from their tokens, the procedure
// ones from their procedures; procedure statements whose label starts with skip are passed over.
template <class Run>
void ExpectAllResidualsVanish(Run& run, const std::string& label, const std::string& skip = "-") {
    for (const zkt::EquationRecord& e : run.model().Expressions().equations)
        if (!e.procedure) {
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9) << label << " " << e.name;
        }
    for (QX_ProcedureEquationType* e : run.Procedures()) {
        if (std::string(e->Name()).rfind(skip, 0) == 0) continue;
        std::vector<double> r(64, 1.0);
        int32_t count = 0;
        ASSERT_EQ(e->ProcedureEquation()->Residuals(r.data(), count), 0) << label << " " << e->Name();
        EXPECT_NEAR(r[static_cast<size_t>(e->Element() - 1)], 0.0, 1e-9 * (1 + std::fabs(Get(*e->OutputVar()))))
            << label << " " << e->Name();
    }
}

// The equations of a report grouped by statement: a plain equation alone, a procedure call's
// equations together (a call's first equation is its first output's, "[1]" or "[1_1]").
inline std::vector<std::vector<const qxrec::EquationReport*>> ByStatement(const qxrec::Report& r) {
    std::vector<std::vector<const qxrec::EquationReport*>> out;
    std::string previous;
    for (const qxrec::EquationReport& e : r.equations) {
        const size_t open = e.name.find('[');
        const std::string prefix = e.name.substr(0, open);
        const std::string index = open == std::string::npos ? "" : e.name.substr(open);
        if (out.empty() || open == std::string::npos || index == "[1]" || index == "[1_1]" || prefix != previous)
            out.emplace_back();
        out.back().push_back(&e);
        previous = prefix;
    }
    return out;
}

// The names of the equations of the report's statements of which no equation reads (reads(e) is
// false): what a model sends when the references those equations read are unbound.
template <class Reads>
Texts EquationsNotReading(const qxrec::Report& r, const Reads& reads) {
    Texts out;
    for (auto& statement : ByStatement(r)) {
        bool read = false;
        for (const qxrec::EquationReport* e : statement) read = read || reads(*e);
        if (!read)
            for (const qxrec::EquationReport* e : statement) out.push_back(e->name);
    }
    return out;
}

// The names of the report's equations in the order sent.
inline Texts EquationNames(const qxrec::Report& r) {
    Texts out;
    for (auto& e : r.equations) out.push_back(e.name);
    return out;
}

// Whether an equation reads the variable of that name: the name as a whole word of its text.
inline bool ReadsWord(const qxrec::EquationReport& e, const std::string& word) {
    auto part = [&](size_t at) {
        return at < e.infix.size() && (std::isalnum(static_cast<unsigned char>(e.infix[at])) || e.infix[at] == '_');
    };
    for (size_t at = e.infix.find(word); at != std::string::npos; at = e.infix.find(word, at + 1))
        if (!(at > 0 && part(at - 1)) && !part(at + word.size())) return true;
    return false;
}

}  // namespace props_test
