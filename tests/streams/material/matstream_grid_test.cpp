// A grid of everyday feeds of the material stream with its property sub-models, solved from the
// stream's own start values on both flash bases: water, methane and ethane at 0 to 250 C and 0.1 to
// 50 bar, pure, trace, liquid-rich, gas-rich and two-phase compositions, small and large flows.
// Each converged answer is checked against the stand-in library's direct flash called on its own,
// against the stream's balances and by evaluating every sent equation again at the answer; each
// failure must say why in one line. At least 95 % converge on each basis, and none to a wrong
// state. The whole grid (600 feeds) takes about 2 s; a build with the address sanitizer, 50 times
// slower, runs every seventh feed unless FLOW_FULL_GRID=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../properties/solve_fixture.h"
#include "../stream_fixture.h"

namespace {

using props_test::DirectCall;
using props_test::Values;
using stream_test::Names;

const Names kComponents = {"WATER", "METHANE", "ETHANE"};

struct Feed {
    std::string basis;
    double t, p;
    std::vector<double> z;
    double flow;
    std::string Label() const {
        std::ostringstream o;
        o << basis << " T=" << t << " P=" << p << " z=(" << z[0] << "," << z[1] << "," << z[2] << ") FR=" << flow;
        return o.str();
    }
};

std::vector<Feed> Grid() {
    const size_t stride = props_test::GridStride(7);
    const std::vector<std::vector<double>> compositions = {
        {1, 0, 0}, {0, 0, 1}, {0.999, 0.0005, 0.0005}, {0.9, 0.05, 0.05}, {0.05, 0.6, 0.35}, {0.5, 0.25, 0.25}};
    std::vector<Feed> out;
    size_t k = 0;
    for (const char* basis : {"Procedure", "Equation"})
        for (double t : {0.0, 25.0, 100.0, 180.0, 250.0})
            for (double p : {0.1, 1.0, 5.0, 20.0, 50.0})
                for (const auto& z : compositions)
                    for (double flow : {10.0, 2e5})
                        if (k++ % stride == 0) out.push_back({basis, t, p, z, flow});
    return out;
}

// The stream through the host sequence with its sub-models, the feed given as a user gives it.
struct FeedRun : stream_test::StreamSession<QX_MATERIALSTREAM> {
    explicit FeedRun(const Feed& f) : StreamSession(true) {
        Size(kComponents);
        Values user = {{"FLASHBASIS", f.basis},
                       {"COMPBASIS", "Mole-Frac"},
                       {"T", std::to_string(f.t)},
                       {"P", std::to_string(f.p)},
                       {"FR", std::to_string(f.flow)}};
        for (size_t i = 0; i < kComponents.size(); ++i)
            user.push_back({"ZR(\"" + kComponents[i] + "\")", std::to_string(f.z[i])});
        for (auto& [path, text] : user) {
            std::string error;
            if (!session.SetUser(path, text, error)) throw std::runtime_error(path + ": " + error);
        }
        session.Run();
    }
    double Value(const std::string& path) {
        std::string error;
        auto* v = dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&stream(), path, error));
        if (v == nullptr) throw std::runtime_error(path + ": " + error);
        return props_test::Get(*v);
    }
    double Of(const std::string& name, size_t i) { return Value(name + "(\"" + kComponents[i] + "\")"); }
};

// What is wrong with a converged answer, or empty.
std::string Wrong(FeedRun& run, const Feed& f) {
    std::ostringstream why;
    auto check = [&](const std::string& what, double got, double want, double tolerance) {
        if (!(std::fabs(got - want) <= tolerance * (1.0 + std::fabs(want))))
            why << what << " is " << got << ", not " << want << "; ";
    };
    const size_t n = kComponents.size();
    // The feed as given: T, P, the flow and the normalised composition.
    check("T", run.Value("T"), f.t, 1e-12);
    check("P", run.Value("P"), f.p, 1e-12);
    check("F", run.Value("F"), f.flow, 1e-9);
    double total = 0.0;
    for (double e : f.z) total += e;
    std::vector<double> z;
    for (size_t i = 0; i < n; ++i) {
        z.push_back(f.z[i] / total);
        check("ZN" + std::to_string(i), run.Of("ZN", i), z[i], 1e-9);
    }
    // The state of the library's own flash at the feed: phase fraction, enthalpy and (normalised,
    // as an absent phase's composition need not sum to 1) the phases' compositions.
    const std::vector<double> direct = DirectCall<QXProc_PFLASH>(kComponents, f.t, f.p, z);  // Y, X, VF, HV, HL
    const double vf = direct[2 * n];
    check("VF", run.Value("VF"), vf, 1e-7);
    check("H", run.Value("H"), vf * direct[2 * n + 1] + (1.0 - vf) * direct[2 * n + 2], 1e-7);
    double sumX = 0.0, sumY = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sumX += run.Of("X", i);
        sumY += run.Of("Y", i);
    }
    for (size_t i = 0; i < n; ++i) {
        check("Y" + std::to_string(i), run.Of("Y", i) / sumY, direct[i], 1e-7);
        check("X" + std::to_string(i), run.Of("X", i) / sumX, direct[n + i], 1e-7);
    }
    // The stream's balances.
    const double flow = run.Value("F"), mw = run.Value("MW");
    double mwSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        mwSum += run.Of("ZN", i) * run.Of("MWC", i);
        check("FCN" + std::to_string(i), run.Of("FCN", i), flow * run.Of("ZN", i), 1e-9);
        const double vfs = run.Value("VF");
        check("component balance " + std::to_string(i), vfs * run.Of("Y", i) + (1.0 - vfs) * run.Of("X", i), z[i],
              1e-7);
    }
    check("MW", mw, mwSum, 1e-9);
    check("FM", run.Value("FM"), flow * mw, 1e-9);
    // Every equation that the stream and its sub-models sent, evaluated again at the answer: the
    // plain ones from their tokens, the procedure ones through their procedures.
    props_test::Reevaluate(
        run.stream(), [&](const std::string& what, double got, double tolerance) { check(what, got, 0.0, tolerance); },
        why);
    return why.str();
}

TEST(StreamGrid, EverydayFeedsConvergeRightOnBothBases) {
    struct Tally {
        int feeds = 0, converged = 0;
    };
    std::map<std::string, Tally> tally;
    for (const Feed& f : Grid()) {
        FeedRun run(f);
        const qxrec::SolveReport r = qxrec::Solve(run.stream());
        Tally& t = tally[f.basis];
        ++t.feeds;
        if (r.outcome != qxrec::SolveReport::Outcome::kConverged) {
            // A failure says why, in one line.
            EXPECT_FALSE(r.message.empty()) << f.Label();
            EXPECT_EQ(r.message.find('\n'), std::string::npos) << f.Label();
            std::cout << "  no solution: " << f.Label() << ": " << r.message << "\n";
            continue;
        }
        ++t.converged;
        EXPECT_LE(r.residualNorm, 1e-9) << f.Label();
        const std::string wrong = Wrong(run, f);
        EXPECT_EQ(wrong, "") << f.Label();
    }
    for (auto& [basis, t] : tally) {
        std::cout << "  " << basis << " basis: " << t.converged << " of " << t.feeds << " feeds converged\n";
        EXPECT_GE(t.converged * 100, t.feeds * 95) << basis;
    }
    EXPECT_EQ(tally.size(), 2u);
}

}  // namespace
