// The sweep's judgement of a refusal against the direct flash, on states drawn around a family:
// a refusal that names K-values held at their type's bound is right only where the state that meets
// the given values on the run's basis lies beyond that bound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cases.h"
#include "check.h"
#include "direct.h"

namespace {

using namespace flowsweep;

const Family& FamilyNamed(const std::string& name) {
    for (const Family& f : Families())
        if (name == f.name) return f;
    ADD_FAILURE() << "no family " << name;
    return Families().front();
}

// A flash alone on the procedure basis, its feed z of names given as its Z, at P p with the
// given value of kind (its free one starting at 25 C or 1 bar).
Case FlashCase(const std::string& family, Kind kind, const std::vector<std::string>& names,
               const std::vector<double>& z, double p, double value) {
    Case c;
    c.family = &FamilyNamed(family);
    c.kind = c.given = kind;
    c.names = names;
    c.z = z;
    c.p = p;
    c.value = value;
    c.options = {{"FLASHBASIS", "Procedure"}};
    for (size_t i = 0; i < c.names.size(); ++i) {
        c.values.push_back({"Z(\"" + c.names[i] + "\")", Number(c.z[i])});
        c.values.push_back({"Z(\"" + c.names[i] + "\").SPEC", "4"});
    }
    Give(c);
    return c;
}

class SweepCheck : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(LoadLibraries(why)) << why;
    }
};

// A nearly pure liquid with traces of water, of a light component and of another liquid, given
// by mass flows of 5e-5 to 1e-3 kmol/h, whose feed the equation basis sums to N / (1e-05 + N)
// (0.83 to 0.99), and H given as the normalised feed's at -150 to -60 C: the equation basis meets
// that H where the scaled enthalpy of all but the free water meets it, colder, where the K-values
// of the water or of the major component may lie below their type's bound (nearly pure ethanol of
// 1e-4 kmol/h at 136 bar, whose feed sums to 0.905, drawn at -101 C meets its H at -153 C,
// ethanol's K some 6e-18). Each state is answered right, or refused naming K-values at their bound
// where the direct flash's at the steps' T, whose enthalpy on the basis's feed is the given one,
// lie beyond it too.
TEST_F(SweepCheck, AFreeWaterStreamOfSmallFlowsIsJudgedWhereItsOwnFeedMeetsH) {
    const Family& family = FamilyNamed("STREAM Vapor-Liquid-FreeWater");
    const std::vector<std::string> majors = {"ETHANOL", "METHANOL", "TOLUENE", "N-HEXANE", "BENZENE"};
    const std::vector<std::string> traces = {"PROPANE", "N-BUTANE", "N-PENTANE", "METHANE", "CO2"};
    std::mt19937_64 rng(20261219);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int answered = 0, refused = 0;
    for (size_t m = 0; m < 16; ++m) {
        Case c;
        c.family = &family;
        c.kind = c.given = Kind::kPH;
        c.names = {majors[m % majors.size()], "WATER", traces[m % traces.size()], majors[(m + 2) % majors.size()]};
        std::vector<double> z = {0.0, std::pow(10.0, uniform(-5.0, -3.0)), std::pow(10.0, uniform(-12.0, -6.0)),
                                 std::pow(10.0, uniform(-12.0, -6.0))};
        z[0] = 1.0 - z[1] - z[2] - z[3];
        c.z = z;
        c.p = std::exp(uniform(std::log(1.0), std::log(150.0)));
        c.t = uniform(-150.0, -60.0);
        const State drawn = Direct(family.split, c.names, c.t, c.p, c.z);
        ASSERT_TRUE(drawn.ok);
        c.value = drawn.h;
        c.composition = "Mass-Flow";
        const double moles = std::exp(uniform(std::log(5e-5), std::log(1e-3)));  // kmol/h
        c.options = {{"FLASHBASIS", "Equation"}, {"VALIDPHASES", family.phases}, {"COMPBASIS", c.composition}};
        for (size_t i = 0; i < c.names.size(); ++i)
            c.values.push_back({"FMCR(\"" + c.names[i] + "\")", Number(c.z[i] * moles * MolarWeight(c.names[i]))});
        Give(c);
        const std::string label =
            c.names[0] + " at " + Number(c.p) + " bar, H at T = " + Number(c.t) + ", " + Number(moles) + " kmol/h";
        const flowsweep::Run run = Solve(c, "Equation");
        ASSERT_TRUE(run.ran) << label;
        if (run.converged) {
            ++answered;
            EXPECT_EQ(Check(c, run), "") << label;
            continue;
        }
        ++refused;
        ASSERT_EQ(Refusal(run), Verdict::kKBound) << label << ": " << run.message;
        EXPECT_TRUE(BeyondKBound(c, run, "Equation")) << label << ": " << run.message;
        // The steps' own T meets the given H, and the direct flash's K-values there, between the
        // vapour and liquid 1, lie below the bound.
        const double t = run.values.at("PFLASH2W(1).T");
        EXPECT_NEAR(run.values.at("PFLASH2W(1).H"), c.value, 1e-9 * std::fabs(c.value)) << label;
        const State there = Direct(family.split, c.names, t, c.p, c.z);
        ASSERT_TRUE(there.ok) << label;
        const std::vector<double> k = KValues(c.names, t, c.p, there.c[1], there.c[0]);
        bool beyond = false;
        for (double v : k) beyond = beyond || v < kKLow;
        EXPECT_TRUE(beyond) << label << ": the direct flash's K-values at T = " << t << " lie within their bounds";
    }
    // Both outcomes among the states.
    EXPECT_GT(answered, 0);
    EXPECT_GT(refused, 0);
}

// Methanol with 30 to 90 % of water by mass at 88.15 to 88.35 bar, a vapour fraction given inside
// the jump where the free-water flash first boils (from two liquids at once to a vapour beside the
// free water, near 246 C): the fraction falls back to two liquids some kelvins above and meets the
// given value again smoothly near 280 C, which the sweep's own search over the whole range of T
// may find in place of the jump. The procedure basis's start lands at the jump, and its refusal
// names it (inside the jump, or between the adjacent doubles across it): judged as one with its
// reason. The same line with its T moved some kelvins off the jump, where the direct flash has
// none, is judged as the sweep's search alone judges the state.
TEST_F(SweepCheck, AJumpRefusalIsJudgedAtTheJumpItNames) {
    const Family& family = FamilyNamed("STREAM Vapor-Liquid-FreeWater");
    const std::vector<std::string> names = {"METHANOL", "WATER"};
    std::mt19937_64 rng(20261220);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int refused = 0, elsewhere = 0;
    for (int m = 0; m < 10; ++m) {
        Case c;
        c.family = &family;
        c.kind = c.given = Kind::kPVF;
        c.names = names;
        const double water = uniform(0.3, 0.9), mass = uniform(1000.0, 2000.0);  // kg/h
        const double flows[2] = {(1.0 - water) * mass, water * mass};
        const double moles[2] = {flows[0] / MolarWeight(names[0]), flows[1] / MolarWeight(names[1])};
        c.z = {moles[0] / (moles[0] + moles[1]), moles[1] / (moles[0] + moles[1])};
        c.p = uniform(88.15, 88.35);
        // The first T where the direct flash has a vapour, halved to adjacent doubles, and the
        // vapour fraction just above it: the jump's top.
        auto vf = [&](double t) { return Direct(family.split, names, t, c.p, c.z).fraction[0]; };
        double lo = 150.0, hi = 150.0;
        while (hi < 350.0 && vf(hi) == 0.0) lo = hi, hi += 1.0;
        for (double mid = 0.5 * (lo + hi); mid != lo && mid != hi; mid = 0.5 * (lo + hi))
            (vf(mid) > 0.0 ? hi : lo) = mid;
        const double top = vf(hi + 1e-9 * (hi + 273.15));
        const std::string label =
            Number(water) + " water by mass at " + Number(c.p) + " bar, jump at " + Number(hi) + " to " + Number(top);
        if (!(top > 0.1)) continue;
        c.value = uniform(0.1, 0.9) * top;
        c.t = 25.0;
        c.composition = "Mass-Flow";
        c.options = {{"FLASHBASIS", "Procedure"}, {"VALIDPHASES", family.phases}, {"COMPBASIS", c.composition}};
        for (size_t i = 0; i < names.size(); ++i) c.values.push_back({"FMCR(\"" + names[i] + "\")", Number(flows[i])});
        Give(c);
        const flowsweep::Run run = Solve(c, "Procedure");
        ASSERT_TRUE(run.ran) << label;
        if (run.converged) {
            EXPECT_EQ(Check(c, run), "") << label;
            continue;
        }
        ++refused;
        ASSERT_EQ(Refusal(run), Verdict::kJump) << label << ": " << run.message;
        EXPECT_TRUE(Jumps(c, run)) << label << ": " << run.message;
        const bool searched = Jumps(c);
        if (!searched) ++elsewhere;
        // The line's T moved off the jump, where the direct flash has none: the line names no jump
        // of the direct flash, and the state is judged as the sweep's search alone judges it.
        static const std::regex kNamed(R"((state at T = |adjacent doubles of T, )([^, ]+)(,| and ([^, ]+),))");
        std::smatch named;
        ASSERT_TRUE(std::regex_search(run.message, named, kNamed)) << run.message;
        for (double off : {-4.0, 3.0}) {
            std::string forged =
                named.prefix().str() + named[1].str() + Number(std::strtod(named[2].str().c_str(), nullptr) + off);
            if (named[4].matched)
                forged += " and " + Number(std::strtod(named[4].str().c_str(), nullptr) + off) + ",";
            else
                forged += ",";
            flowsweep::Run moved = run;
            moved.message = forged + named.suffix().str();
            EXPECT_EQ(Jumps(c, moved), searched) << label << ": " << moved.message;
        }
    }
    // Refusals among the states, and states whose value the sweep's search meets elsewhere.
    EXPECT_GT(refused, 0);
    EXPECT_GT(elsewhere, 0);
}

// Nitrogen and oxygen with a trace of butane or propane of 1e-200 to 1e-20 at 0.5 to 5 bar, a vapour fraction of
// 1 - 1e-10 to 1 - 1e-8 given, T free: beside the dew point the liquid, and the trace nearly all in
// it, moves by some 1e-5 of itself with T's last bit, and the bases stand at the double of T
// nearest the given value, each answering the direct flash's state there. Both answer, and the
// sweep takes them for one state.
TEST_F(SweepCheck, BasesAtTheDoubleOfTNearestAVapourFractionBesideADewPointAgree) {
    const Family& family = FamilyNamed("PROPS_FLASH2_ENTR");
    const std::vector<std::string> traces = {"N-BUTANE", "PROPANE"};
    std::mt19937_64 rng(20261221);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (int m = 0; m < 12; ++m) {
        const double trace = std::pow(10.0, uniform(-200.0, -20.0)), nitrogen = uniform(0.05, 0.5);
        const double p = std::exp(uniform(std::log(0.5), std::log(5.0)));
        const double value = 1.0 - std::pow(10.0, uniform(-10.0, -8.0));
        const Case c =
            FlashCase(family.name, Kind::kPVF, {traces[static_cast<size_t>(m) % traces.size()], "NITROGEN", "OXYGEN"},
                      {trace, nitrogen, 1.0 - nitrogen - trace}, p, value);
        const std::string label = c.names[0] + " at " + Number(trace) + ", nitrogen " + Number(nitrogen) + " at " +
                                  Number(c.p) + " bar, VF = " + Number(c.value);
        const flowsweep::Run procedure = Solve(c, "Procedure"), equation = Solve(c, "Equation");
        ASSERT_TRUE(procedure.converged) << label << ": " << procedure.message;
        ASSERT_TRUE(equation.converged) << label << ": " << equation.message;
        EXPECT_EQ(Check(c, procedure), "") << label;
        EXPECT_EQ(Check(c, equation), "") << label;
        EXPECT_EQ(Differ(c, procedure, equation), "") << label;
    }
}

// Water with oxygen and nitrogen and a trace of n-pentane in the three-phase stream by mole flows,
// drawn from a seed about the sweep's state (water 0.25 of the feed at 38 bar), a vapour fraction
// of 1e-12 given beside the bubble point, T free, procedure basis: the fraction moves by some
// 1e-14 a unit in the last place of T there, so that neither double beside the crossing may meet
// it, and the refusal that says doubles cannot tell the state is judged as one with its reason,
// the direct flash taken of the feed that the stream's equations hand it, as they round it.
TEST_F(SweepCheck, AVapourFractionThatDoublesCannotTellIsJudgedOnTheFeedTheFlashWasHanded) {
    const Family& family = FamilyNamed("STREAM Vapor-Liquid-Liquid");
    std::mt19937_64 rng(20261222);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int told = 0;
    for (int m = 0; m < 12; ++m) {
        Case c;
        c.family = &family;
        c.kind = c.given = Kind::kPVF;
        c.names = {"OXYGEN", "WATER", "NITROGEN", "N-PENTANE"};
        const double flows[4] = {m == 0 ? 5099.9794067747007 : 5100.0 * uniform(0.9, 1.1),
                                 m == 0 ? 9043.3718247315555 : 9043.0 * uniform(0.9, 1.1),
                                 m == 0 ? 21684.95714983407 : 21685.0 * uniform(0.9, 1.1),
                                 m == 0 ? 0.03339645479832748 : 0.0334 * uniform(0.5, 2.0)};  // kmol/h
        const double total = flows[0] + flows[1] + flows[2] + flows[3];
        for (double f : flows) c.z.push_back(f / total);
        c.p = m == 0 ? 38.068678502038566 : uniform(36.0, 40.0);
        c.t = 25.0;
        c.value = 1e-12;
        c.composition = "Mole-Flow";
        c.options = {{"FLASHBASIS", "Procedure"}, {"VALIDPHASES", family.phases}, {"COMPBASIS", c.composition}};
        for (size_t i = 0; i < c.names.size(); ++i)
            c.values.push_back({"FCR(\"" + c.names[i] + "\")", Number(flows[i])});
        Give(c);
        const std::string label =
            "water " + Number(c.z[1]) + ", n-pentane " + Number(c.z[3]) + " at " + Number(c.p) + " bar";
        const flowsweep::Run run = Solve(c, "Procedure");
        ASSERT_TRUE(run.ran) << label;
        if (run.converged) {
            EXPECT_EQ(Check(c, run), "") << label;
            continue;
        }
        if (run.message.find("doubles cannot tell the state") == std::string::npos) continue;
        ++told;
        EXPECT_TRUE(Jumps(c, run)) << label << ": " << run.message;
    }
    EXPECT_GT(told, 0);
}

// A vapour fraction given inside carbon dioxide's boiling jump beside a trace of water at -80 C,
// T free, on the three-phase flash with its parameters bound, procedure basis (the sweep's state),
// as the closure of the fractions once left it: liquid 1, absent in the direct flash, at 8.8e-16,
// within the absolute rounding of fractions that sum to 1, and its composition, an absent phase's,
// summing to 1 - 9e-9. The answer is judged right, as the library's checks judge such a phase
// absent; the same liquid at 1e-12, beyond that rounding, is judged wrong.
TEST_F(SweepCheck, ALiquidThatTheClosureLeavesWithinItsRoundingIsJudgedAbsent) {
    const Case c = FlashCase("PROPS_FLASH3_EXT", Kind::kPVF, {"WATER", "CO2"},
                             {5.4090576595018622e-11, 0.99999999994590938}, 1.5987727481452747, 0.46850686397949798);
    const flowsweep::Run run = Solve(c, "Procedure");
    ASSERT_TRUE(run.converged) << run.message;
    auto left = [&](double liquid) {
        flowsweep::Run closed = run;
        closed.values["LF1"] = liquid;
        closed.values["LF2"] -= liquid;
        for (const std::string& name : c.names) closed.values["X1(\"" + name + "\")"] *= 1.0 - 9e-9;
        return closed;
    };
    EXPECT_EQ(Check(c, left(8.8e-16)), "");
    EXPECT_NE(Check(c, left(1e-12)), "");
}

// A dew point (VFR = 1, T free) of nearly pure methane with 2.7e-16 of toluene at 3.7 bar on the
// three-phase flash, procedure basis: the vapour fraction stays 1 to its last bit over a band below
// the point, where the first liquid holds some of the toluene. The answer at the point is judged
// right; the state 3.6e-8 K below it that the solve once gave (a liquid 1 of 3.8e-17 holding
// 1.8e-5 of the toluene, each value the direct flash's there) is judged wrong for the vapour's
// toluene.
TEST_F(SweepCheck, ADewPointInsideTheBandWhereTheVapourFractionReads1IsJudgedWrong) {
    const Case c = FlashCase("PROPS_FLASH3", Kind::kDew, {"TOLUENE", "METHANE"},
                             {2.6577745018042523e-16, 0.99999999999999978}, 3.70348606323845, 1.0);
    const flowsweep::Run run = Solve(c, "Procedure");
    ASSERT_TRUE(run.converged) << run.message;
    EXPECT_EQ(Check(c, run), "");
    flowsweep::Run banded = run;
    const std::pair<const char*, double> band[] = {
        {"T", -143.00960262510432},
        {"X1(\"TOLUENE\")", 0.00012223605204748634},
        {"X1(\"METHANE\")", 0.9998777639479525},
        {"X2(\"TOLUENE\")", 0.00012223605204748634},
        {"X2(\"METHANE\")", 0.9998777639479525},
        {"Y(\"TOLUENE\")", 2.6577278763342815e-16},
        {"Y(\"METHANE\")", 0.9999999999999998},
        {"LF1", 3.814379570493732e-17},
        {"LF2", 0.0},
        {"VF", 1.0},
        {"H", -0.005997942813716227},
        {"K1(\"TOLUENE\")", 2.1742586019563275e-12},
        {"K1(\"METHANE\")", 1.000122250995526},
        {"K2(\"TOLUENE\")", 2.1742586019563275e-12},
        {"K2(\"METHANE\")", 1.000122250995526},
    };
    for (const auto& [name, value] : band) banded.values[name] = value;
    EXPECT_NE(Check(c, banded).find("dew point: the vapour holds"), std::string::npos) << Check(c, banded);
}

// A vapour fraction of 1 - 1e-9 given with T free beside the dew point of nitrogen with 8.8e-10 of
// hexane and 1.8e-12 of methanol at 0.0035 bar (-217 C), on the two-phase flash with entropies: the
// fraction's last bit spans 3.5e-6 K there, and the bases' answers, each the direct flash's state at
// its own T, lie that far apart, the hexane's vapour share 5.8e-6 of itself apart with them. They
// are judged to agree.
TEST_F(SweepCheck, BasesWhoseTsBothMeetTheGivenFractionAgreeAsTheDirectFlashAtTheTwo) {
    const Case c = FlashCase("PROPS_FLASH2_ENTR", Kind::kPVF, {"NITROGEN", "N-HEXANE", "METHANOL"},
                             {0.99999999911975335, 8.7840955451753083e-10, 1.8371026897096295e-12},
                             0.0035292730916390859, 0.99999999900000003);
    const flowsweep::Run procedure = Solve(c, "Procedure"), equation = Solve(c, "Equation");
    ASSERT_TRUE(procedure.converged) << procedure.message;
    ASSERT_TRUE(equation.converged) << equation.message;
    EXPECT_EQ(Check(c, procedure), "");
    EXPECT_EQ(Check(c, equation), "");
    EXPECT_EQ(Differ(c, procedure, equation), "");
}

// A vapour fraction of 1 - 1e-10 given with T free, nearly pure carbon dioxide with 3.8e-9 of
// methane and traces of water and benzene at 0.13 bar, on the two-phase flash: the vapour fraction
// jumps from 0.2 to 1 between adjacent doubles of T, a jump that is no whole one. The equation
// basis's answer is judged right; the procedure basis's that the library once gave, the flash's
// vapour composition at T beside the closure's liquid of 1e-10, is judged wrong for its water,
// 5.8 % beyond its feed, however far the fractions move within the rounding of T.
TEST_F(SweepCheck, AStateInsideAJumpHoldsEachBalanceToItsFeed) {
    const Case c =
        FlashCase("PROPS_FLASH2", Kind::kPVF, {"CO2", "METHANE", "WATER", "BENZENE"},
                  {0.99999999620314639, 3.7968536638186929e-09, 9.3759705254740383e-120, 2.4578478357481829e-144},
                  0.12903971135963999, 0.9999999998998842);
    const flowsweep::Run run = Solve(c, "Equation");
    ASSERT_TRUE(run.converged) << run.message;
    EXPECT_EQ(Check(c, run), "");
    flowsweep::Run unmixed = run;
    const std::pair<const char*, double> procedure[] = {
        {"T", -115.32260179366968},
        {"X(\"CO2\")", 0.9999999999664455},
        {"X(\"METHANE\")", 3.355451581636138e-11},
        {"X(\"WATER\")", 5.4267886947481656e-111},
        {"X(\"BENZENE\")", 1.2556992066796195e-138},
        {"Y(\"CO2\")", 0.9999999962031464},
        {"Y(\"METHANE\")", 3.796853663818693e-09},
        {"Y(\"WATER\")", 9.375970525474038e-120},
        {"Y(\"BENZENE\")", 2.457847835748183e-144},
        {"LF", 1.0011591555780797e-10},
    };
    for (const auto& [name, value] : procedure) unmixed.values[name] = value;
    EXPECT_NE(Check(c, unmixed).find("balance: the phases hold"), std::string::npos) << Check(c, unmixed);
}

// An enthalpy given with T free between the states of adjacent doubles of T beside nearly pure
// propane's boiling point with 3.8e-11 of water at 0.014 bar, on the free-water flash: its vapour
// fraction falls from 1 to 1 - 3.9e-9 and its enthalpy by 8.5e-11 a unit in the last place of T.
// The procedure basis's line that doubles cannot tell the state is judged a jump that is there,
// and the same line moved to a pair of doubles away from the crossing is judged a jump that is not.
TEST_F(SweepCheck, AnEnthalpyThatDoublesCannotTellIsJudgedAtTheDoublesItNames) {
    const Case c = FlashCase("PROPS_FLASH2W", Kind::kPH, {"PROPANE", "WATER", "ETHANOL"},
                             {0.99999999996154931, 3.8450665956989811e-11, 3.6020059268289183e-113},
                             0.01384742828107351, -0.009768413613907078);
    const flowsweep::Run run = Solve(c, "Procedure");
    ASSERT_FALSE(run.converged);
    ASSERT_EQ(Refusal(run), Verdict::kJump) << run.message;
    EXPECT_TRUE(Jumps(c, run)) << run.message;
    flowsweep::Run moved = run;
    moved.message = std::regex_replace(run.message, std::regex("-107\\.72301052493154 and -107\\.72301052493152"),
                                       "-107.72301052493 and -107.72301052492999");
    ASSERT_NE(moved.message, run.message);
    EXPECT_FALSE(Jumps(c, moved)) << moved.message;
}

// Water and toluene at 45 to 55 bar, H given inside the jump of the three-phase temperature (near
// 250 C), on the three-phase and free-water flashes: above that temperature the stand-in library's
// enthalpy falls again with T, as the water's own liquid boils away and the toluene's liquid takes
// up water, so that a state some 20 K hotter may meet P and H too. Each basis's answer is judged
// right; where they lie apart, the direct flash's H halfway between leaves the given value, and the
// sweep takes them for two states, not for bases that differ. Answers a hair apart in T still
// compare.
TEST_F(SweepCheck, TwoStatesThatMeetAGivenEnthalpyAreEachRightAndDoNotCompare) {
    std::mt19937_64 rng(20261228);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const std::vector<std::string> names = {"WATER", "TOLUENE"};
    int apart = 0;
    for (int m = 0; m < 16; ++m) {
        const std::string family = m % 2 == 0 ? "PROPS_FLASH3" : "PROPS_FLASH2W";
        const Split split = FamilyNamed(family).split;
        const double water = uniform(0.55, 0.85), p = uniform(45.0, 55.0);
        const std::vector<double> z = {water, 1.0 - water};
        // The three-phase temperature: no vapour below it, some above.
        double below = 150.0, above = 350.0;
        while (std::nextafter(below, above) < above) {
            const double mid = 0.5 * (below + above);
            (Direct(split, names, mid, p, z).fraction[0] > 0.0 ? above : below) = mid;
        }
        const State cold = Direct(split, names, below, p, z), hot = Direct(split, names, above, p, z);
        ASSERT_TRUE(cold.ok && hot.ok);
        const Case c = FlashCase(family, Kind::kPH, names, z, p, cold.h + uniform(0.05, 0.95) * (hot.h - cold.h));
        const std::string label =
            family + ", water " + Number(water) + " at " + Number(p) + " bar, H = " + Number(c.value);
        const flowsweep::Run procedure = Solve(c, "Procedure"), equation = Solve(c, "Equation");
        if (!procedure.converged || !equation.converged) continue;
        EXPECT_EQ(Check(c, procedure), "") << label;
        EXPECT_EQ(Check(c, equation), "") << label;
        EXPECT_EQ(Differ(c, procedure, equation), "") << label;
        const double u = procedure.values.at("T"), w = equation.values.at("T");
        if (std::fabs(u - w) <= 1e-9 * (u + 273.15)) continue;
        ++apart;
        const State halfway = Direct(split, names, 0.5 * (u + w), p, z);
        EXPECT_GT(std::fabs(halfway.h - c.value), 1e-6 * (1.0 + std::fabs(c.value))) << label;
        flowsweep::Run near = procedure;
        near.values["T"] = u * (1.0 + 1e-8);
        EXPECT_NE(Differ(c, procedure, near), "") << label;
    }
    EXPECT_GT(apart, 0);
}

}  // namespace
