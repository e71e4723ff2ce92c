// The polymer stream solved by the stand-in host: a feed without polymer, its temperature,
// pressure, total flow and composition given, reaches the state of its vapour sub-model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"
#include "qxrec/solve.h"

namespace {

// Walks the solved values in order and returns the first one whose path matches. An absent path
// adds a non-fatal failure and gives 0.0, so the caller's own check still runs on that zero while
// the test as a whole is failed.
double ValueOf(const qxrec::SolveReport& r, const std::string& path) {
    for (auto& [p, v] : r.values)
        if (p == path) return v;
    ADD_FAILURE() << path << " is not among the solved values";
    return 0.0;
}

TEST(PolymerStreamSolve, AFeedWithoutPolymerConverges) {
    qxrec::Session session([] {
        auto* s = new QX_POLYMERSTREAM(true);
        s->AddRef();
        return static_cast<QX_Container*>(s);
    });
    session.RunSubModels(true);
    session.SetComponents({"WATER", "METHANE"});
    for (auto [path, text] : std::vector<std::pair<std::string, std::string>>{
             {"VALIDPHASES", "Vapor-Only"}, {"COMPBASIS", "Mole-Frac"}, {"T", "300"}, {"P", "1"}, {"FR", "3"}}) {
        std::string error;
        // An unknown path gives a null target; ASSERT_NE then leaves the test body, so the
        // dereference that follows is not reached, and the message shows the text in error.
        QX_VarParamProp* target = qxrec::FindTarget(&session.Container(), path, error);
        ASSERT_NE(target, nullptr) << error;
        ASSERT_TRUE(qxrec::SetUserValue(*target, text, error)) << error;
    }
    session.Run();
    const qxrec::SolveReport r = qxrec::Solve(session.Container());
    // Without convergence the test ends here, before it compares values that a failed solve does
    // not vouch for.
    ASSERT_TRUE(r.converged) << r.message;
    EXPECT_EQ(r.equations, r.unknowns);
    EXPECT_LE(r.residualNorm, 1e-12);
    EXPECT_DOUBLE_EQ(ValueOf(r, "F"), 3.0);
    EXPECT_DOUBLE_EQ(ValueOf(r, "OUT_P.F"), 3.0);
    EXPECT_DOUBLE_EQ(ValueOf(r, "IN_F.F"), 3.0);
    // The loop above gives no fractions, so 0.5 is the equal share of two components, and
    // FCN("METHANE") is 3 * 0.5 = 1.5.
    EXPECT_NEAR(ValueOf(r, "ZN(\"WATER\")"), 0.5, 1e-12);
    EXPECT_NEAR(ValueOf(r, "FCN(\"METHANE\")"), 1.5, 1e-12);
    EXPECT_NEAR(ValueOf(r, "FM"), 3.0 * ValueOf(r, "MW"), 1e-9);
    EXPECT_NEAR(ValueOf(r, "RHOM"), ValueOf(r, "RHO") * ValueOf(r, "MW"), 1e-12);
    EXPECT_NEAR(ValueOf(r, "RHO"), ValueOf(r, "PVAP(1).RHO"), 1e-15);
    EXPECT_NEAR(ValueOf(r, "ZMN(\"WATER\")") + ValueOf(r, "ZMN(\"METHANE\")"), 1.0, 1e-12);
    const qxrec::Report report = session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.missingElements, 0);
}

}  // namespace
