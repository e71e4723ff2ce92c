// The one-point rate model over a power-law configuration solved by the stand-in host with its
// conditions fixed: the whole tree below it (configuration model, heats of reaction, reaction
// model, driving-force conversion, rate law) solves to the generation rates of the power law.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qxrec/solve.h"
#include "ratemodel_fixtures.h"

namespace {

using namespace rxntest;

void Fix(QX_VarParam& v, double x) {
    QX_ProcedureType::SetCurrentValue(v, x);
    v.SetUserAttribute(QX_Attr::SPEC, SUValue(zkt::kSpecFixed));
}

TEST(RateModelSolve, OnePointReachesThePowerLawsRates) {
    constexpr double kPreExponential = 0.25, kActivation = 0.02, kTemperatureExponent = 0.5;
    for (double t : {150.0, 300.0}) {
        QX_QEVRXNCFG* cfg = Config();
        QX_QEVRXNPARAMUNION& u = cfg->RXNPARAM("R1");
        u.PRE_EXP.SetUser(SUValue(kPreExponential));
        u.ACT_ENERGY.SetUser(SUValue(kActivation));
        u.TEMP_EXP.SetUser(SUValue(kTemperatureExponent));
        TreeRun<QX_QEVRXNRATE> run(cfg, {"A", "B"});
        QX_QEVRXNRATE& m = run.m();
        Fix(m.T, t);
        Fix(m.P, 2.0);
        Fix(m.Z("A"), 0.6);
        Fix(m.Z("B"), 0.4);
        // The reactants' coefficient sum starts at its sign: from the default 1, the first step
        // crosses 0, the pole of ZREAC = COEF / SUMREAC, and takes the mixture's fractions below 0,
        // where its enthalpy procedure fails.
        QX_CALCDHRXN& heats = m.IRXNCFGMODEL(1).CALCDHRXN(1);
        QX_ProcedureType::SetCurrentValue(heats.SUMREAC("R1"), -1.0);

        const qxrec::SolveReport r = qxrec::Solve(m);
        ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged) << t << ": " << r.message;
        EXPECT_EQ(r.equations, r.unknowns);
        EXPECT_LE(r.residualNorm, 1e-12);

        // First order in A's mole fraction, an Arrhenius constant with a power of T (K).
        QX_POWERLAWRXNRATE& law = m.IRXNMODEL.RXNDIST("R1").POWERLAW(1);
        const double tk = t + (*law.C_TO_K).v();
        const double k =
            kPreExponential * std::pow(tk, kTemperatureExponent) * std::exp(-1.0e6 * kActivation / ((*law.R).v() * tk));
        const double rate = (*law.HR_TO_S).v() * u.RATEUNITCONV.v() * k * 0.6;
        ASSERT_GT(rate, 0.0);
        EXPECT_NEAR(m.IRXNMODEL.RATE("R1").v(), rate, 1e-10 * rate) << t;
        const double generation = m.IRXNCFGMODEL(1).HOMFRACREAC.v() * rate;
        EXPECT_NEAR(m.RATE("A").v(), -generation, 1e-10 * generation) << t;
        EXPECT_NEAR(m.RATE("B").v(), generation, 1e-10 * generation) << t;
        EXPECT_EQ(m.IRXNMODEL.T.v(), t);
        EXPECT_EQ(m.IRXNMODEL.Z("Vapor", "A").v(), 0.6);
    }
}

}  // namespace
