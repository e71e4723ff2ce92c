// What the solve tests of property models and streams share: the stand-in property library's
// procedures called directly, for the state a solve must reach, and the comparisons with it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../common/sanitizer.h"
#include "fixture.h"
#include "library.h"
#include "procedures/classes.h"
#include "qxrec/session.h"
#include "qxrec/solve.h"

namespace props_test {

using flowtest::kAddressSanitizer;

// Every how many feeds of a grid a test takes (flowtest::SanitizerStride).
inline size_t GridStride(size_t sanitizerStride) { return flowtest::SanitizerStride(sanitizerStride); }

// A procedure of the stand-in library whose inputs are T (C), P (bar) and one or more compositions
// (a flash, an enthalpy, K-values), called directly through its procedure class: texts passes the
// text arguments that follow the compositions. The outputs, in argument order, element by element.
template <class W>
inline std::vector<double> DirectCallWith(const std::vector<std::string>& components, double t, double p,
                                          const std::vector<std::vector<double>>& compositions,
                                          const std::function<void(W&)>& texts) {
    QX_COMPONENTLISTNAME list;
    QX_StrSetValue names(nullptr);
    for (auto& c : components) names += c.c_str();
    list.Reset(names);
    std::deque<QX_REALVARIABLE> vars;
    auto variable = [&](double value) -> QX_REALVARIABLE& {
        QX_REALVARIABLE& v = vars.emplace_back();
        QX_ProcedureType::SetCurrentValue(v, value);
        v.SetUserAttribute(QX_Attr::SPEC, SUValue(zkt::kSpecFixed));
        return v;
    };
    QX_REALVARIABLE& T = variable(t);
    QX_REALVARIABLE& P = variable(p);
    std::vector<std::vector<QX_REALVARIABLE*>> Z;
    for (const std::vector<double>& z : compositions) {
        Z.emplace_back();
        for (double e : z) Z.back().push_back(&variable(e));
    }
    std::vector<std::vector<QX_REALVARIABLE*>> outputs;
    for (int32_t pos = W::InputArgs(); pos < W::TotalArgs(); ++pos) {
        auto& out = outputs.emplace_back();
        for (size_t k = 0; k < (W::Dimensions(pos) == 0 ? 1 : components.size()); ++k) out.push_back(&variable(0.0));
    }
    W* w = new W(false, W::kMode, &list);
    for (int pass = 0; pass < 2; ++pass) {
        w->Argument(T);
        w->Argument(P);
        for (const std::vector<QX_REALVARIABLE*>& z : Z) {
            w->Argument();
            w->SetDimensionSize(static_cast<int32_t>(z.size()));
            for (QX_REALVARIABLE* e : z) w->Element(*e);
        }
        texts(*w);
        for (size_t k = 0; k < outputs.size(); ++k) {
            if (W::Dimensions(W::InputArgs() + static_cast<int32_t>(k)) == 0) {
                w->Argument(*outputs[k][0]);
                continue;
            }
            w->Argument();
            w->SetDimensionSize(static_cast<int32_t>(outputs[k].size()));
            for (QX_REALVARIABLE* e : outputs[k]) w->Element(*e);
        }
        w->LastArgument();
    }
    std::vector<double> r(static_cast<size_t>(w->HostOutputs()));
    int32_t count = 0;
    const int32_t result = w->Residuals(r.data(), count);
    w->Release();
    EXPECT_EQ(result, 0);
    for (double& e : r) e = -e;  // output 0 minus result
    return r;
}
// The same with at most one text argument.
template <class W>
inline std::vector<double> DirectCall(const std::vector<std::string>& components, double t, double p,
                                      const std::vector<std::vector<double>>& compositions,
                                      const char* text = nullptr) {
    return DirectCallWith<W>(components, t, p, compositions, [text](W& w) {
        if (text) w.Argument(text);
    });
}
template <class W>
inline std::vector<double> DirectCall(const std::vector<std::string>& components, double t, double p,
                                      const std::vector<double>& z, const char* text = nullptr) {
    return DirectCall<W>(components, t, p, std::vector<std::vector<double>>{z}, text);
}

// Relative agreement to 1e-8 (absolute below 1e-15, for values that are 0).
inline void ExpectClose(double solved, double direct, const std::string& what) {
    EXPECT_NEAR(solved, direct, 1e-8 * std::fabs(direct) + 1e-15) << what;
}

inline double ValueOf(const qxrec::SolveReport& r, const std::string& path) {
    for (auto& [p, v] : r.values)
        if (p == path) return v;
    ADD_FAILURE() << path << " is not among the solved values";
    return std::nan("");
}

// Every equation that a container and the models in its tree sent, evaluated again at the current
// values: the plain ones from their tokens (where no run-time conditional chooses among them), the
// procedure ones through their procedures. check takes the name, the residual and its tolerance;
// a procedure that fails is named in why.
inline void Reevaluate(QX_Containable& root, const std::function<void(const std::string&, double, double)>& check,
                       std::ostringstream& why) {
    qxrec::Walk(&root, [&](QX_Containable* object) {
        if (auto* model = dynamic_cast<QX_ModelType*>(object)) {
            if (model->Expressions().conditions.empty())
                for (const zkt::EquationRecord& e : model->Expressions().equations)
                    if (!e.procedure) check(e.name, qxrec::Evaluate(e.tokens), 1e-8);
            for (QX_ProcedureEquationType* e : Procedures(*model)) {
                std::vector<double> r(static_cast<size_t>(e->ProcedureEquation()->HostOutputs()), 1.0);
                int32_t count = 0;
                if (e->ProcedureEquation()->Residuals(r.data(), count) < 0) {
                    why << e->Name() << " fails; ";
                    continue;
                }
                check(e->Name(), r[static_cast<size_t>(e->Element() - 1)],
                      1e-9 * (1.0 + std::fabs(Get(*e->OutputVar()))));
            }
        }
    });
}

}  // namespace props_test
