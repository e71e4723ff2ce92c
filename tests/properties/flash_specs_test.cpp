// The flashes with given values other than T and P: P and H with T free (the adiabatic flash), P
// and VF with T free, T and VF with P free, and VFR at 0 or 1 with T free (the bubble and dew
// points), on every flash family, alone and in the stream, on both flash bases, run on the host as
// the driver runs them. Each answer is checked apart from the solve, by the direct flash of the
// family's own model at the solved T and P: that flash's state is the solved one (an absent phase
// at 0 exactly), and it meets the given value; a bubble (dew) point has vapour (liquid) a little
// beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "solve_fixture.h"

namespace {

using props_test::DirectCall;
using props_test::DirectCallWith;

enum class Kind { kTwoPhase, kThreePhase, kFreeWater };

struct Family {
    const char* type;    // the exported type, or the material stream
    const char* phases;  // the stream's VALIDPHASES; null for a flash alone
    Kind kind;
    bool bind = false;  // its references bound to a stand-in holder (a flash whose T, P and phases are external)
};

// A state from the direct flash: the phase fractions (VF and the liquids: LF of the two-phase
// flash as liquid 1), the normalised compositions (incipient where a phase is absent) and H.
struct State {
    double fraction[3] = {0.0, 0.0, 0.0};
    std::vector<double> c[3];
    double h = 0.0;
};

State Direct(Kind kind, const std::vector<std::string>& names, double t, double p, const std::vector<double>& z) {
    const size_t n = names.size();
    State s;
    if (kind == Kind::kTwoPhase) {
        const std::vector<double> r = DirectCall<QXProc_PFLASH>(names, t, p, z);  // Y, X, VF, HV, HL
        if (r.size() != 2 * n + 3) return s;
        s.c[0].assign(r.begin(), r.begin() + n);
        s.c[1].assign(r.begin() + n, r.begin() + 2 * n);
        s.fraction[0] = r[2 * n], s.fraction[1] = 1.0 - r[2 * n];
        s.h = s.fraction[0] * r[2 * n + 1] + s.fraction[1] * r[2 * n + 2];
        return s;
    }
    // Y, X1, X2, VF, LF2, HV, HL1, HL2; the liquids numbered by density, free water liquid 2.
    const std::vector<double> r = kind == Kind::kFreeWater
                                      ? DirectCall<QXProc_PFLASH3>(names, t, p, {z}, "DECANT")
                                      : DirectCallWith<QXProc_PFLASH3KC>(names, t, p, {z}, [](QXProc_PFLASH3KC& w) {
                                            w.Argument("FULL");
                                            w.Argument("Density");
                                            w.Argument();
                                            w.SetDimensionSize(1);
                                            w.Element("0");
                                        });
    if (r.size() != 3 * n + 5) return s;
    for (size_t k = 0; k < 3; ++k) s.c[k].assign(r.begin() + k * n, r.begin() + (k + 1) * n);
    s.fraction[0] = r[3 * n], s.fraction[2] = r[3 * n + 1];
    s.fraction[1] = 1.0 - s.fraction[0] - s.fraction[2];
    if (std::fabs(s.fraction[1]) <= 4.0 * std::numeric_limits<double>::epsilon()) s.fraction[1] = 0.0;
    s.h = s.fraction[0] * r[3 * n + 2] + s.fraction[1] * r[3 * n + 3] + s.fraction[2] * r[3 * n + 4];
    return s;
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

struct Feed {
    const char* label;
    std::vector<std::string> names;
    std::vector<double> z;
    double t, p;  // the state whose H and VF the specifications take
    bool water;   // a feed for the free-water flash, whose list must hold water
    // Its bubble and dew points in the table too: on none of the families, on the two-phase flash
    // alone (whose equation basis has no second liquid beside the incipient vapour), or on all.
    enum class Points { kNone, kTwoPhase, kAll } points;
};

// A specification: the member given beside T or P and the feed, and which of T and P is free.
enum class Spec { kPH, kPVF, kTVF, kBubble, kDew };
const char* Name(Spec s) {
    const char* names[] = {"P and H", "P and VF", "T and VF", "bubble point", "dew point"};
    return names[static_cast<int>(s)];
}

// The solved values of one run on the host, by path, or the line that says why there are none.
struct Solved {
    std::string line;
    std::map<std::string, double> values;
};

// A stream's feed given otherwise than by the feed's mole fractions at 10 kmol/hr: the options
// (COMPBASIS, FLOWBASIS) and values that give it.
struct StreamFeed {
    props_test::Values options, values;
};

Solved Solve(const Family& f, const Feed& feed, const char* basis, const props_test::Values& given,
             const StreamFeed* stream = nullptr) {
    using Factory = QX_Container* (*)();
    const std::string type = f.phases ? "MATERIALSTREAM" : f.type;
    const auto factory = reinterpret_cast<Factory>(dlsym(RTLD_DEFAULT, (type + "Factory").c_str()));
    Solved out;
    if (factory == nullptr) {
        out.line = type + " has no factory";
        return out;
    }
    qxrec::RunRequest request;
    request.components = feed.names;
    request.options = {{"FLASHBASIS", basis}};
    request.values = given;
    request.bind = f.bind;
    if (f.phases && stream != nullptr) {
        request.options.push_back({"VALIDPHASES", f.phases});
        request.options.insert(request.options.end(), stream->options.begin(), stream->options.end());
        request.subModels = true;
        request.values.insert(request.values.end(), stream->values.begin(), stream->values.end());
    } else if (f.phases) {
        request.options.insert(request.options.end(), {{"VALIDPHASES", f.phases}, {"COMPBASIS", "Mole-Frac"}});
        request.subModels = true;
        request.values.push_back({"FR", "10"});
        for (size_t i = 0; i < feed.names.size(); ++i)
            request.values.push_back({"ZR(\"" + feed.names[i] + "\")", Number(feed.z[i])});
    } else {
        for (size_t i = 0; i < feed.names.size(); ++i) {
            request.values.push_back({"Z(\"" + feed.names[i] + "\")", Number(feed.z[i])});
            request.values.push_back({"Z(\"" + feed.names[i] + "\").SPEC", "4"});
        }
    }
    qxrec::Report report;
    std::string error;
    const bool ran = qxrec::RunType(factory, request, report, error, [&](qxrec::Session& session) {
        const qxrec::SolveReport r = qxrec::Solve(session.Container());
        if (r.outcome != qxrec::SolveReport::Outcome::kConverged) {
            out.line = r.message.empty() ? "not converged" : r.message;
            return;
        }
        for (const auto& [path, value] : r.values) out.values[path] = value;
    });
    if (!ran) out.line = error;
    return out;
}

// What the phases of a flash's solved state hold of component name (at: the flash's path in the
// stream, or empty): each phase's fraction times its share; a vapour fraction that was given, and
// so is not among the solved values, is vf.
double HeldOf(const Solved& run, const std::string& at, const std::string& name, double vf = std::nan("")) {
    double held = 0.0;
    for (const auto& [fraction, share] : {std::pair{"VF", "Y"}, {"LF", "X"}, {"LF1", "X1"}, {"LF2", "X2"}}) {
        const auto x = run.values.find(at + share + "(\"" + name + "\")");
        if (x == run.values.end()) continue;
        const auto found = run.values.find(at + fraction);
        held += (found != run.values.end()       ? found->second
                 : std::string(fraction) == "VF" ? vf
                                                 : std::nan("")) *
                x->second;
    }
    return held;
}

// The feed that a solved flash takes, normalised: alone z, its Z; in the stream the one that the
// stream hands its flash.
std::vector<double> FlashFeed(const Family& f, const std::vector<std::string>& names, std::vector<double> z,
                              const Solved& run) {
    if (f.phases) {
        z.clear();
        for (const std::string& name : names) z.push_back(run.values.at(std::string(f.type) + ".Z(\"" + name + "\")"));
    }
    const double sum = std::accumulate(z.begin(), z.end(), 0.0);
    for (double& e : z) e /= sum;
    return z;
}

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"PROPS_FLASH2", nullptr, Kind::kTwoPhase},
        {"PROPS_FLASH2_ENTR", nullptr, Kind::kTwoPhase},
        {"PROPS_FLASH3", nullptr, Kind::kThreePhase},
        {"PROPS_FLASH3_ENTR", nullptr, Kind::kThreePhase},
        {"PROPS_FLASH2W", nullptr, Kind::kFreeWater},
        {"PROPS_FLASH2W_ENTR", nullptr, Kind::kFreeWater},
        {"PFLASH2(1)", "Vapor-Liquid", Kind::kTwoPhase},
        {"PFLASH3(1)", "Vapor-Liquid-Liquid", Kind::kThreePhase},
        {"PFLASH2W(1)", "Vapor-Liquid-FreeWater", Kind::kFreeWater},
    };
    return families;
}

// The molar weight (kg/kmol) of a component of the stand-in library's table that a test gives to the
// stream by mass.
double MolarWeight(const std::string& name) {
    static const std::map<std::string, double> weights = {
        {"WATER", 18.015},     {"METHANE", 16.043},  {"ETHANE", 30.070},  {"PROPANE", 44.097},
        {"N-PENTANE", 72.150}, {"N-HEXANE", 86.177}, {"BENZENE", 78.114}, {"NITROGEN", 28.014},
        {"METHANOL", 32.042},  {"OXYGEN", 31.999},   {"CO2", 44.010}};
    return weights.at(name);
}

// States with a vapour and a liquid or two, traces among them, and their bubble and dew points. The
// bubble points of the feeds of methane or nitrogen lie some 150 C below 0 and more at these
// pressures, where water's K-values lie beyond their type's bound of 1e-14 (a basis that solves for
// K holds them there): of those only the two-phase flash's, which the equation basis answers.
const std::vector<Feed>& Feeds() {
    using Points = Feed::Points;
    static const std::vector<Feed> feeds = {
        {"water, hexane, methane",
         {"WATER", "N-HEXANE", "METHANE"},
         {0.3, 0.3, 0.4},
         25.0,
         1.0,
         true,
         Points::kTwoPhase},
        {"1e-300 of toluene",
         {"WATER", "TOLUENE", "OXYGEN"},
         {0.5759750650802257, 1e-300, 0.42402493491977444},
         -67.738,
         29.46658,
         true,
         Points::kAll},
        {"1 ppm of decane, 1e-200 of methane",
         {"N-DECANE", "WATER", "NITROGEN", "METHANE"},
         {1e-6, 0.5596918339897848, 0.44030716601021513, 1e-200},
         49.486,
         3.91534,
         true,
         Points::kNone},
        {"water, toluene, hexane", {"WATER", "TOLUENE", "N-HEXANE"}, {0.3, 0.3, 0.4}, 80.0, 1.0, true, Points::kAll},
        {"no water", {"PROPANE", "N-HEXANE", "N-DECANE"}, {0.4, 0.35, 0.25}, 120.0, 5.0, false, Points::kAll},
    };
    return feeds;
}

// The direct flash's states 64 units in the last place of the free T (in kelvin) or P below and
// above t and p: as far as the checks after the solve move the free one.
std::array<State, 2> BesideFree(Kind kind, const std::vector<std::string>& names, double t, double p,
                                const std::vector<double>& z, bool tFree) {
    const double magnitude = tFree ? t + 273.15 : p;
    const double units = 64.0 * (std::nextafter(magnitude, HUGE_VAL) - magnitude);
    std::array<State, 2> out;
    for (size_t side = 0; side < 2; ++side) {
        const double move = side == 0 ? -units : units;
        out[side] = tFree ? Direct(kind, names, t + move, p, z) : Direct(kind, names, t, p + move, z);
    }
    return out;
}

// A member's solved value (in the stream, its flash's), or otherwise where the solve did not
// report it (a given value).
double SolvedValue(const Family& f, const Solved& run, const std::string& member, double otherwise) {
    const auto it = run.values.find((f.phases ? std::string(f.type) + "." : "") + member);
    return it == run.values.end() ? otherwise : it->second;
}

// Why the solved state is not the direct flash's at its T and P, or where that flash does not meet
// the given value; empty when it is and does.
std::string Check(const Family& f, const Feed& feed, Spec spec, double value, const Solved& run) {
    auto solved = [&](const std::string& member, double given) { return SolvedValue(f, run, member, given); };
    const double t = solved("T", feed.t), p = solved("P", feed.p);
    const State d = Direct(f.kind, feed.names, t, p, feed.z);
    if (d.c[0].empty()) return "the direct flash fails at T = " + Number(t) + ", P = " + Number(p);
    const bool two = f.kind == Kind::kTwoPhase;
    const char* fractions[3] = {"VF", two ? "LF" : "LF1", "LF2"};
    const char* compositions[3] = {"Y", two ? "X" : "X1", "X2"};
    for (int k = 0; k < (two ? 2 : 3); ++k) {
        // The vapour fraction where it is given is not among the solved values.
        const double got =
            solved(fractions[k], k == 0 && (spec == Spec::kPVF || spec == Spec::kTVF) ? value : std::nan(""));
        // An absent phase's fraction to the absolute rounding of fractions that sum to 1.
        if (d.fraction[k] == 0.0 ? !(std::fabs(got) <= 16.0 * DBL_EPSILON) : !(std::fabs(got - d.fraction[k]) <= 1e-9))
            return std::string(fractions[k]) + " = " + Number(got) + " where the direct flash has " +
                   Number(d.fraction[k]);
        if (d.fraction[k] == 0.0) continue;  // an absent phase's composition is the model's own choice
        double sum = 0.0;
        std::vector<double> x;
        for (const std::string& c : feed.names)
            x.push_back(solved(std::string(compositions[k]) + "(\"" + c + "\")", std::nan(""))), sum += x.back();
        for (size_t i = 0; i < x.size(); ++i)
            if (!(std::fabs(x[i] / sum - d.c[k][i]) <= 1e-7 * d.c[k][i] + 1e-12 * (d.c[k][i] < DBL_MIN ? 0.0 : 1.0)))
                return std::string(compositions[k]) + "(" + feed.names[i] + ") = " + Number(x[i] / sum) +
                       " where the direct flash has " + Number(d.c[k][i]);
    }
    switch (spec) {
        case Spec::kPH:
            if (!(std::fabs(d.h - value) <= 1e-9 * (1.0 + std::fabs(value))))
                return "the direct flash's H is " + Number(d.h) + ", not " + Number(value);
            break;
        case Spec::kPVF:
        case Spec::kTVF:
            if (!(std::fabs(d.fraction[0] - value) <= 1e-9))
                return "the direct flash's VF is " + Number(d.fraction[0]) + ", not " + Number(value);
            break;
        case Spec::kBubble:
        case Spec::kDew: {
            // The direct flash has the one phase at the point and the other a little beyond it.
            const bool bubble = spec == Spec::kBubble;
            const double beyond = t + (bubble ? 1e-6 : -1e-6) * (t + 273.15);
            const double there = Direct(f.kind, feed.names, beyond, p, feed.z).fraction[0];
            if (!(std::fabs(d.fraction[0] - (bubble ? 0.0 : 1.0)) <= 1e-9) ||
                !(bubble ? there > 1e-9 : there < 1.0 - 1e-9))
                return "not the " + std::string(Name(spec)) + ": VF = " + Number(d.fraction[0]) +
                       " at T = " + Number(t) + " and " + Number(there) + " at " + Number(beyond);
            break;
        }
    }
    return {};
}

// The given values of a flash whose T (tFree) or P is free, starting at 25 C or at 1 bar, the other
// at the feed's: member fixed at value.
props_test::Values Given(const Feed& feed, bool tFree, const std::string& member, double value) {
    return {{"T", Number(tFree ? 25.0 : feed.t)}, {"T.SPEC", tFree ? "1" : "4"}, {"P", Number(tFree ? feed.p : 1.0)},
            {"P.SPEC", tFree ? "4" : "1"},        {member, Number(value)},       {member + ".SPEC", "4"}};
}

// The given values of a flash at T and P.
props_test::Values GivenTP(double t, double p) {
    return {{"T", Number(t)}, {"T.SPEC", "4"}, {"P", Number(p)}, {"P.SPEC", "4"}};
}

// The adjacent doubles of T (C, within -100 and 400 unless given) between which the direct flash's
// vapour fraction at p (the two-phase flash's unless kind is given) comes to meet reached: below it
// does not, above it does.
template <class Reached>
std::pair<double, double> TwoPhaseCrossing(const Feed& feed, double p, const Reached& reached, double below = -100.0,
                                           double above = 400.0, Kind kind = Kind::kTwoPhase) {
    while (true) {
        const double mid = 0.5 * (below + above);
        if (mid <= below || mid >= above) break;
        (reached(Direct(kind, feed.names, mid, p, feed.z).fraction[0]) ? above : below) = mid;
    }
    return {below, above};
}

// Expects an answer's VF (at T, P given) and the given H to be the direct flash's of that kind at
// the answer's T: each to its own size, or to what T's rounding moves it by.
void ExpectTheDirectFlashsVFAndH(Kind kind, const Feed& feed, double p, double t, double vf, double h,
                                 const std::string& label) {
    const State there = Direct(kind, feed.names, t, p, feed.z);
    double roomVF = 1e-7 * std::min(vf, 1.0 - vf) + 16.0 * DBL_EPSILON, roomH = 1e-9 * (1.0 + std::fabs(h));
    for (double r : {-64.0 * DBL_EPSILON, 64.0 * DBL_EPSILON}) {
        const State s = Direct(kind, feed.names, t + r * (t + 273.15), p, feed.z);
        roomVF = std::max(roomVF, std::fabs(s.fraction[0] - there.fraction[0]) + 16.0 * DBL_EPSILON);
        roomH = std::max(roomH, std::fabs(s.h - there.h) + 1e-9 * (1.0 + std::fabs(h)));
    }
    EXPECT_LE(std::fabs(there.fraction[0] - vf), roomVF)
        << label << ": VF = " << Number(vf) << " where the direct flash at T = " << Number(t) << " has "
        << Number(there.fraction[0]);
    EXPECT_LE(std::fabs(there.h - h), roomH)
        << label << ": the direct flash's H at T = " << Number(t) << " is " << Number(there.h);
}

TEST(FlashSpecifications, EverySpecificationSolvesToTheDirectFlashsStateOnBothBases) {
    const std::vector<Spec> specs = {Spec::kPH, Spec::kPVF, Spec::kTVF, Spec::kBubble, Spec::kDew};
    // Under the address sanitizer a sample: every seventh combination of family, feed and
    // specification (seven is prime to the five specifications, so each comes in turn).
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (const Family& f : Families())
        for (const Feed& feed : Feeds()) {
            const State start = Direct(f.kind, feed.names, feed.t, feed.p, feed.z);
            ASSERT_FALSE(start.c[0].empty()) << feed.label;
            if (f.kind == Kind::kFreeWater && !feed.water) continue;
            for (Spec spec : specs) {
                if (count++ % stride != 0) continue;
                const bool fraction = spec == Spec::kPVF || spec == Spec::kTVF;
                if (fraction && !(start.fraction[0] > 0.0 && start.fraction[0] < 1.0)) continue;
                const bool points = feed.points == Feed::Points::kAll ||
                                    (feed.points == Feed::Points::kTwoPhase && f.kind == Kind::kTwoPhase);
                if ((spec == Spec::kBubble || spec == Spec::kDew) && !points) continue;
                const double value = spec == Spec::kPH    ? start.h
                                     : fraction           ? start.fraction[0]
                                     : spec == Spec::kDew ? 1.0
                                                          : 0.0;
                // The free one starts elsewhere: at 25 C, or at 1 bar.
                const bool tFree = spec != Spec::kTVF;
                const char* member = spec == Spec::kPH ? "H" : fraction ? "VF" : "VFR";
                const props_test::Values given = Given(feed, tFree, member, value);
                for (const char* basis : {"Procedure", "Equation"}) {
                    SCOPED_TRACE(std::string(f.phases ? f.phases : f.type) + ", " + feed.label + ", " + Name(spec) +
                                 ", " + basis);
                    const Solved run = Solve(f, feed, basis, given);
                    // At the two-phase flash's bubble point of this feed (-149 C) the water's
                    // K-value is some 2.3e-15, below its type's bound of 1e-14: the procedure
                    // basis, which solves for K, has no answer within the bounds and names K at its
                    // bound; the equation basis, which has no K, answers.
                    if (spec == Spec::kBubble && f.kind == Kind::kTwoPhase && std::string(basis) == "Procedure" &&
                        std::string(feed.label) == "water, hexane, methane") {
                        EXPECT_NE(run.line.find("held at their bounds: "), std::string::npos) << run.line;
                        EXPECT_NE(run.line.find("K(\"WATER\")"), std::string::npos) << run.line;
                        continue;
                    }
                    EXPECT_EQ(run.line, "");
                    if (run.line.empty()) {
                        EXPECT_EQ(Check(f, feed, spec, value, run), "");
                    }
                }
            }
        }
}

// Given values that no state within the free one's bounds meets are refused in one line that says
// so, on every family and both bases: an enthalpy beyond what T's range reaches at its P (the line
// gives that reach), and a vapour fraction whose T needs a pressure above P's bound (the line names
// the pressure and the bound), where the solve alone ended at its iteration limit or where no step
// lowered the residuals. A VFR beyond 0 and 1, to which only the phase factors of the equation
// basis extend the vapour fraction, is answered on the procedure basis, or refused there in one
// line that names VFR and says why; so is a vapour fraction given at a pure component's boiling
// point, T or P free, where the state jumps from the liquid to the vapour.
TEST(FlashSpecifications, GivenValuesThatNoStateWithinTheBoundsMeetsAreRefusedInOneLine) {
    const Feed& hexane = Feeds()[0];
    const Feed water = {"water alone", {"WATER"}, {1.0}, 25.0, 1.0, true, Feed::Points::kNone};
    const Feed nitrogen = {"nitrogen, 2 ppm of oxygen", {"NITROGEN", "OXYGEN"}, {0.999998, 2e-6}, 25.0, 1.0, false,
                           Feed::Points::kNone};
    struct Case {
        const Feed* feed;
        const char* member;
        double value;
        bool tFree;
        const char* says;
        bool procedureOnly = false;  // said on the procedure basis where it gives no answer
    };
    const Case cases[] = {
        {&hexane, "H", 1e3, true, " lies outside what the states within T's bounds reach: H runs from "},
        {&hexane, "H", -1e3, true, " lies outside what the states within T's bounds reach: H runs from "},
        {&nitrogen, "VF", 0.4, false, "VF = 0.4 at T = 25 needs P = "},
        {&water, "VF", 0.4, true, "VF = 0.4 lies inside the jump of the flash's state at T = ", true},
        {&water, "VF", 0.4, false, "VF = 0.4 lies inside the jump of the flash's state at T = ", true},
        {&hexane, "VFR", -0.5, true, "VFR = -0.5 lies outside 0 and 1, ", true},
        {&hexane, "VFR", 1.5, true, "VFR = 1.5 lies outside 0 and 1, ", true},
    };
    // Under the address sanitizer a sample: every thirty-first combination of family and case
    // (thirty-one is prime to the seven cases, so each comes in turn); a refusal there runs the solve
    // to its end first.
    const size_t stride = props_test::GridStride(31);
    size_t count = 0;
    for (const Family& f : Families())
        for (const Case& c : cases) {
            if ((f.kind == Kind::kFreeWater && !c.feed->water) || (c.procedureOnly && f.phases)) continue;
            if (count++ % stride != 0) continue;
            const props_test::Values given = {{"T", Number(c.tFree ? 25.0 : c.feed->t)},
                                              {"T.SPEC", c.tFree ? "1" : "4"},
                                              {"P", Number(c.tFree ? 5.0 : 1.0)},
                                              {"P.SPEC", c.tFree ? "4" : "1"},
                                              {c.member, Number(c.value)},
                                              {std::string(c.member) + ".SPEC", "4"}};
            for (const char* basis : {"Procedure", "Equation"}) {
                SCOPED_TRACE(std::string(f.phases ? f.phases : f.type) + ", " + c.feed->label + ", " + c.member +
                             " = " + Number(c.value) + ", " + basis);
                const std::string line = Solve(f, *c.feed, basis, given).line;
                if (c.procedureOnly && (std::string(basis) == "Equation" || line.empty())) continue;
                EXPECT_NE(line.find(c.says), std::string::npos) << line;
                EXPECT_EQ(line.find('\n'), std::string::npos) << line;
                if (c.feed == &nitrogen) {
                    EXPECT_NE(line.find(", above its upper bound, 500: "), std::string::npos) << line;
                }
            }
        }
}

// The bubble point of a feed of water, methanol, nitrogen and others at 0.51 bar lies near -191 C,
// where water's K-values beside the liquids lie far below their type's bound of 1e-14: on the
// three-phase and free-water flashes, alone and in their streams, neither basis has an answer within
// the bounds, and each names the K-value that its bound holds, also where the K-value's row reads
// the free T as well (as the equation basis's rows do).
TEST(FlashSpecifications, AKValueThatTheStateAsksBeyondItsBoundIsNamedOnBothBases) {
    const Feed feed = {"water, methanol, nitrogen",
                       {"CO2", "N-HEXANE", "PROPANE", "WATER", "NITROGEN", "METHANOL"},
                       {0.015381066027163527, 0.14622375480714467, 0.10521598011627188, 0.39588151327508725,
                        0.18132946993822358, 0.15596821583610906},
                       -191.0,
                       0.50981702747600477,
                       true,
                       Feed::Points::kNone};
    const props_test::Values given = {{"T", "25"},     {"T.SPEC", "1"}, {"P", Number(feed.p)},
                                      {"P.SPEC", "4"}, {"VFR", "0"},    {"VFR.SPEC", "4"}};
    // Under the address sanitizer every thirteenth family and basis in turn (one on each basis):
    // each runs to the iteration limit first.
    const size_t stride = props_test::GridStride(13);
    size_t count = 0;
    for (const Family& f : Families()) {
        if (f.kind == Kind::kTwoPhase) continue;
        for (const char* basis : {"Procedure", "Equation"}) {
            if (count++ % stride != 0) continue;
            SCOPED_TRACE(std::string(f.phases ? f.phases : f.type) + ", " + basis);
            const std::string line = Solve(f, feed, basis, given).line;
            const size_t held = line.find("held at their bounds: ");
            const bool named =
                held != std::string::npos && std::regex_search(line.substr(held), std::regex(R"(K[12]?W?\("WATER"\))"));
            EXPECT_TRUE(named) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
}

// Why the answer's T and P do not give the vapour fraction vf in the direct flash there, to its own
// size and to its distance from 1 (within the rounding of fractions that sum to 1), or to what the
// direct flash's moves within some units in the last places of T (in kelvin) and P, where rounded
// (a given one is exact); empty where they do. The solved T and P, or else the feed's.
std::string VapourFractionMissed(const Family& f, const Feed& feed, const Solved& run, double vf, bool tRounded,
                                 bool pRounded) {
    auto solved = [&](const char* member, double otherwise) { return SolvedValue(f, run, member, otherwise); };
    const double t = solved("T", feed.t), p = solved("P", feed.p);
    auto vapour = [&](double tk, double pk) { return Direct(f.kind, feed.names, tk, pk, feed.z).fraction[0]; };
    const double there = vapour(t, p);
    double room = 1e-7 * std::min(vf, 1.0 - vf) + 16.0 * DBL_EPSILON;
    for (double r : {-64.0 * DBL_EPSILON, 64.0 * DBL_EPSILON}) {
        if (tRounded) room = std::max(room, std::fabs(vapour(t + r * (t + 273.15), p) - there) + 16.0 * DBL_EPSILON);
        if (pRounded) room = std::max(room, std::fabs(vapour(t, p * (1.0 + r)) - there) + 16.0 * DBL_EPSILON);
    }
    if (std::fabs(there - vf) <= room) return {};
    return "VF = " + Number(vf) + " where the direct flash at T = " + Number(t) + ", P = " + Number(p) + " has " +
           Number(there) + ", beyond " + Number(room);
}

// A vapour fraction given within 1e-9 or 1e-12 of 0 or 1, T or P free, on the two-phase,
// three-phase and free-water flashes alone and in their streams, on both bases: each answer's T and
// P give that vapour fraction in the direct flash there, to its own size and to its distance from 1
// (within the rounding of fractions that sum to 1), never a state past the phase border; where
// there is no answer, one line says why, and on the two-phase flash never that the value lies
// inside a jump.
TEST(FlashSpecifications, AVapourFractionNearItsEndsIsMetToItsOwnSize) {
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[4],
                                &Families()[6], &Families()[7], &Families()[8]};
    const double fractions[] = {1e-9, 1e-12, 1.0 - 1e-9, 1.0 - 1e-12};
    // Beside the table's feeds, water with a little ethane and a trace of pentane, whose vapour
    // fraction near 1 at 23.5 bar changes by 1e-5 within 1e-9 of T.
    std::vector<Feed> feeds = Feeds();
    feeds.push_back({"water, 0.09 % ethane, pentane",
                     {"N-PENTANE", "ETHANE", "WATER"},
                     {1.5318472620717135e-10, 0.000924258570910618, 0.99907574127590466},
                     25.0,
                     23.483553274543013,
                     true,
                     Feed::Points::kNone});
    std::map<std::string, int> answered;
    // Under the address sanitizer a sample: every thirty-seventh state (thirty-seven is prime to the
    // eight values and frees of each feed, so each comes in turn).
    const size_t stride = props_test::GridStride(37);
    size_t count = 0;
    for (const Family* f : families)
        for (const Feed& feed : feeds)
            for (double vf : fractions)
                for (bool tFree : {true, false}) {
                    if ((f->kind == Kind::kFreeWater && !feed.water) || count++ % stride != 0) continue;
                    const props_test::Values given = Given(feed, tFree, "VF", vf);
                    for (const char* basis : {"Procedure", "Equation"}) {
                        const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + feed.label +
                                                  ", VF = " + Number(vf) + (tFree ? ", T free, " : ", P free, ") +
                                                  basis;
                        const Solved run = Solve(*f, feed, basis, given);
                        if (!run.line.empty()) {
                            // None of these mixtures boils at one temperature in the two-phase flash: a
                            // vapour fraction near its ends changes steeply there, but no hair closes a
                            // jump. (Beside free water or a second liquid a component may: oxygen with
                            // water.)
                            if (f->kind == Kind::kTwoPhase) {
                                EXPECT_EQ(run.line.find("inside the jump"), std::string::npos)
                                    << label << ": " << run.line;
                            }
                            EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                            continue;
                        }
                        ++answered[basis];
                        EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, true, true), "") << label;
                    }
                }
    // Of the 272 on each basis some lie beyond P's bounds or in a jump beside free water or a second
    // liquid. The equation basis answers 232, the procedure basis 222.
    if (stride == 1) {
        EXPECT_GE(answered["Equation"], 228);
        EXPECT_GE(answered["Procedure"], 218);
    }
}

// A vapour fraction with T free near 0 C, where the procedures take T in kelvin, whose units in the
// last place hold some 500 of T's in C, and a steep fraction moves by some 1e-15 or more between
// them (near its ends, or beside a nearly pure component's boiling point): states drawn from a seed
// (two to four components, plain or one major with the others at 1e-6 to 1e-3; a fraction within
// 1e-10 to 1e-6 of 0 or 1, or from 0.05 to 0.95; P where the direct flash has it at a T from -1 to
// 1 C), on the two-phase, three-phase and free-water flashes alone and the two-phase one in its
// stream, procedure basis. Each is answered, with T giving the fraction in the direct flash to its
// own size: none ends at the iteration limit between two doubles of T in kelvin.
TEST(FlashSpecifications, AVapourFractionWithTNearZeroCelsiusIsMetBetweenTsKelvinDoubles) {
    const char* names[] = {"PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE", "METHANOL", "ETHANOL", "BENZENE", "CO2"};
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[4], &Families()[6]};
    std::mt19937_64 draw(20261241);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth run, the families in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0, drawn = 0;
    while (drawn < 32) {
        std::vector<std::string> list = {"WATER"};
        std::vector<double> z = {uniform(0.05, 1.0)};
        const size_t n = 2 + draw() % 3;
        const bool nearlyPure = draw() % 2;
        while (list.size() < n) {
            const char* name = names[draw() % 8];
            if (std::find(list.begin(), list.end(), name) != list.end()) continue;
            list.push_back(name);
            z.push_back(nearlyPure ? std::pow(10.0, uniform(-6.0, -3.0)) : uniform(0.05, 1.0));
        }
        // The major (nearly pure) is the first after water, whose share is then a trace as well.
        if (nearlyPure) z[0] = std::pow(10.0, uniform(-6.0, -3.0)), z[1] = 1.0;
        const double sum = std::accumulate(z.begin(), z.end(), 0.0);
        for (double& e : z) e /= sum;
        const double gap = std::pow(10.0, uniform(-10.0, -6.0));
        const int where = static_cast<int>(draw() % 3);
        const double vf = where == 0 ? gap : where == 1 ? 1.0 - gap : uniform(0.05, 0.95), t = uniform(-1.0, 1.0);
        // The direct flash's vapour fraction falls with P: the P of the given one at t, by bisection.
        double low = 1e-3, high = 100.0;
        auto vapour = [&](double p) { return Direct(Kind::kTwoPhase, list, t, p, z).fraction[0]; };
        if (!(vapour(low) > vf && vapour(high) < vf)) continue;
        for (int k = 0; k < 200; ++k) (vapour(std::sqrt(low * high)) > vf ? low : high) = std::sqrt(low * high);
        ++drawn;
        const Feed feed = {"drawn", list, z, t, std::sqrt(low * high), true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            std::string label = std::string(f->phases ? f->phases : f->type) + ",";
            for (size_t i = 0; i < n; ++i) label += " " + list[i] + " " + Number(z[i]);
            label += " at " + Number(feed.p) + " bar, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VF", vf));
            EXPECT_EQ(run.line.find("iteration limit"), std::string::npos) << label << ": " << run.line;
            if (run.line.empty()) {
                EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, true, false), "") << label;
            }
        }
    }
}

// A vapour fraction with T free within 4 C of 0, where the procedures take T in kelvin and 64 units
// in the last place of T in C make a half or a quarter of one of the kelvin's, beside a nearly pure
// component's boiling point, where a unit of the kelvin's moves the fraction by some 1e-11 to 1e-9:
// states drawn from a seed (hexane, pentane or benzene with 1e-6 to 1e-4 of water, or water with
// 1e-6 to 1e-4 of hexane, each with or without 1e-12 to 1e-9 of oxygen or carbon dioxide; a fraction
// from 0.05 to 0.95; P where the family's direct flash has it at a T from -4 to 4 C, moved by up to
// 1e-9 of itself, so that the fraction lies between the procedure's values at adjacent doubles of T
// in kelvin), on the two-phase, three-phase and free-water flashes, procedure basis. The outputs at
// either double (a trace's share in the vapour beside an incipient water liquid) are off the given
// fraction's state by as much as such a unit moves them: each state is answered, with T giving the
// fraction in the direct flash as far as those doubles tell it, and each phase's shares there to
// their own size.
TEST(FlashSpecifications, AVapourFractionBesideANearlyPureBoilingPointNearZeroCelsiusIsMetBetweenTsKelvinDoubles) {
    const char* majors[] = {"N-HEXANE", "N-PENTANE", "BENZENE", "WATER"};
    const char* deep[] = {"OXYGEN", "CO2"};
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[3], &Families()[5]};
    std::mt19937_64 draw(20261263);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth run, the families in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    int answered = 0;
    for (int n = 0; n < 24; ++n) {
        const std::string major = majors[draw() % 4];
        std::vector<std::string> list = {major, major == "WATER" ? "N-HEXANE" : "WATER"};
        std::vector<double> z = {1.0, std::pow(10.0, uniform(-6.0, -4.0))};
        if (draw() % 2) list.push_back(deep[draw() % 2]), z.push_back(std::pow(10.0, uniform(-12.0, -9.0)));
        const double sum = std::accumulate(z.begin(), z.end(), 0.0);
        for (double& e : z) e /= sum;
        const double vf = uniform(0.05, 0.95), t = uniform(-4.0, 4.0);
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            // The direct flash's vapour fraction falls with P: the P of the given one at t, by bisection.
            double low = 1e-4, high = 10.0;
            auto vapour = [&](double p) { return Direct(f->kind, list, t, p, z).fraction[0]; };
            if (!(vapour(low) > vf && vapour(high) < vf)) continue;
            for (int k = 0; k < 200; ++k) (vapour(std::sqrt(low * high)) > vf ? low : high) = std::sqrt(low * high);
            const double p = std::sqrt(low * high) * (1.0 + 1e-9 * uniform(-1.0, 1.0));
            const Feed feed = {"drawn", list, z, t, p, true, Feed::Points::kNone};
            std::string label = std::string(f->type) + ",";
            for (size_t i = 0; i < list.size(); ++i) label += " " + list[i] + " " + Number(z[i]);
            label += " at " + Number(feed.p) + " bar, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VF", vf));
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            ++answered;
            EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, true, false), "") << label;
            // Each present phase's shares: the direct flash's at the answer's T, to 1e-7 of their own.
            const State there = Direct(f->kind, list, run.values.at("T"), feed.p, z);
            const bool two = f->kind == Kind::kTwoPhase;
            const char* compositions[3] = {"Y", two ? "X" : "X1", "X2"};
            for (int k = 0; k < (two ? 2 : 3); ++k) {
                for (size_t i = 0; there.fraction[k] > 0.0 && i < list.size(); ++i) {
                    const double share = run.values.at(std::string(compositions[k]) + "(\"" + list[i] + "\")");
                    EXPECT_NEAR(share, there.c[k][i], 1e-7 * there.c[k][i] + DBL_MIN)
                        << label << ": " << compositions[k] << "(" << list[i] << ")";
                }
            }
        }
    }
    // P is found for each of the 96 runs.
    if (stride == 1) {
        EXPECT_GE(answered, 90);
    }
}

// A vapour fraction within 1e-9 of 1, T free, on the three-phase flashes, procedure basis, whose
// procedures give the liquids that it leaves as phase fractions of their own: states drawn from a
// seed (water with one or two others and a trace of 1e-35 to 1e-6, at 1 to 50 bar). The liquids'
// fractions move by some 1e-15 between the doubles of T in kelvin, and the closure of the fractions
// is met as far as those doubles tell it. Each answer has T giving the vapour fraction in the
// direct flash to its own size; each refusal is one line, and few are the iteration limit.
TEST(FlashSpecifications, ALiquidLeftBesideAVapourNearOneIsMetBetweenTsKelvinDoubles) {
    const char* others[] = {"NITROGEN", "METHANE", "N-BUTANE", "N-PENTANE", "ETHANOL", "BENZENE", "CO2", "PROPANE"};
    const Family* families[] = {&Families()[2], &Families()[3]};
    std::mt19937_64 draw(20261243);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth run, the families in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    int answered = 0, limits = 0;
    for (int n = 0; n < 60; ++n) {
        std::vector<std::string> list = {"WATER"};
        std::vector<double> z = {uniform(0.05, 1.0)};
        const size_t size = 3 + draw() % 2;
        while (list.size() < size) {
            const char* name = others[draw() % 8];
            if (std::find(list.begin(), list.end(), name) != list.end()) continue;
            list.push_back(name);
            z.push_back(list.size() == size ? std::pow(10.0, uniform(-35.0, -6.0)) : uniform(0.05, 1.0));
        }
        const double sum = std::accumulate(z.begin(), z.end(), 0.0);
        for (double& e : z) e /= sum;
        const double vf = 1.0 - 1e-9, p = std::exp(uniform(0.0, std::log(50.0)));
        const Feed feed = {"drawn", list, z, 25.0, p, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            std::string label = std::string(f->type) + ",";
            for (size_t i = 0; i < list.size(); ++i) label += " " + list[i] + " " + Number(z[i]);
            label += " at " + Number(p) + " bar";
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VF", vf));
            if (run.line.empty()) {
                ++answered;
                EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, true, false), "") << label;
                continue;
            }
            EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
            if (run.line.find("iteration limit") != std::string::npos) ++limits;
        }
    }
    if (stride == 1) {
        // 116 of the 120 are answered. Four end at the iteration limit, where the procedure's
        // liquid 1 forms at some 1e-12 beside the steps' point, which its bound holds at 0.
        EXPECT_GE(answered, 114);
        EXPECT_LE(limits, 6);
    }
}

// A gas with a trace of a component that condenses first (1e-13 to 1e-9 of methanol, ethanol,
// hexane or toluene; no water) at its dew point on the three-phase flashes, equation basis, drawn
// from a seed: the liquid that the trace's balance leaves, however small (some 1e-23), is one
// liquid without water, numbered liquid 1, and liquid 2 is absent.
TEST(FlashSpecifications, ADewPointsFirstLiquidWithoutWaterIsLiquid1) {
    const char* gases[] = {"METHANE", "NITROGEN", "ETHANE", "OXYGEN"};
    const char* traces[] = {"METHANOL", "ETHANOL", "N-HEXANE", "TOLUENE"};
    const Family* families[] = {&Families()[2], &Families()[3]};
    std::mt19937_64 draw(20261242);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state and family in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (int n = 0; n < 12; ++n) {
        const double trace = std::pow(10.0, uniform(-13.0, -9.0)), p = std::pow(10.0, uniform(-0.5, 1.3));
        const char *gas = gases[draw() % 4], *heavy = traces[draw() % 4];
        const Feed feed = {"gas", {gas, heavy}, {1.0 - trace, trace}, 25.0, p, false, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->type) + ", " + gas + " with " + Number(trace) + " of " + heavy +
                                      " at " + Number(p) + " bar";
            const Solved run = Solve(*f, feed, "Equation", Given(feed, true, "VFR", 1.0));
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                continue;
            }
            EXPECT_EQ(run.values.at("LF2"), 0.0) << label << ", LF1 = " << run.values.at("LF1");
        }
    }
}

// A vapour fraction given beside a nearly pure component's boiling point, where it changes by up
// to 1e-6 of itself between adjacent doubles of the free T or P: states drawn from a seed (a major
// component with a trace of 1e-12 to 1e-6 of another, a vapour fraction from 1e-12 to 0.5 or as far
// from 1), on the two-phase flash alone and in the stream and on the three-phase flash (where the
// liquid that a vapour given near 1 leaves is as given as the vapour), on both bases. Each answer's
// free T or P gives the vapour fraction in the direct flash there to its own size and to its
// distance from 1, or to what the direct flash's moves within some units in the last place of that
// free one: not of the one given, which is exact. The equation basis answers every state; the
// procedure basis answers most and refuses the others in one line (beside the lone phase's flat its
// steps do not always find the border).
TEST(FlashSpecifications, AVapourFractionBesideANearlyPureBoilingPointIsMetAsFarAsDoublesTell) {
    struct Major {
        const char* name;
        double boils;  // near 1 bar, C
    };
    const Major majors[] = {{"WATER", 100.0}, {"ETHANOL", 78.0}, {"N-HEXANE", 69.0}, {"BENZENE", 80.0}};
    const char* traces[] = {"N-BUTANE", "ETHANE", "TOLUENE", "METHANOL", "N-PENTANE"};
    const Family* families[] = {&Families()[0], &Families()[6], &Families()[2]};
    std::mt19937_64 draw(20261214);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    std::map<std::string, int> answered;
    const int states = 48;
    // Under the address sanitizer every twenty-third state, family and basis in turn.
    const size_t stride = props_test::GridStride(23);
    size_t count = 0;
    for (int n = 0; n < states; ++n) {
        const Major& major = majors[draw() % 4];
        const char* trace = traces[draw() % 5];
        if (std::string(major.name) == "WATER" && std::string(trace) == "METHANOL") trace = "N-BUTANE";
        const double z = std::pow(10.0, uniform(-12.0, -6.0)), near = std::pow(10.0, uniform(-12.0, std::log10(0.5)));
        const double vf = draw() % 2 ? near : 1.0 - near;
        const bool tFree = draw() % 2;
        const Feed feed = {"nearly pure", {major.name, trace}, {1.0 - z, z}, major.boils, 1.0,
                           false,         Feed::Points::kNone};
        const props_test::Values given = Given(feed, tFree, "VF", vf);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + major.name + " with " +
                                          Number(z) + " of " + trace + ", VF = " + Number(vf) +
                                          (tFree ? ", T free, " : ", P free, ") + basis;
                const Solved run = Solve(*f, feed, basis, given);
                if (!run.line.empty()) {
                    EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                    EXPECT_EQ(std::string(basis), "Procedure") << label << ": " << run.line;
                    continue;
                }
                ++answered[basis];
                EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, tFree, !tFree), "") << label;
            }
    }
    if (stride == 1) {
        // The procedure basis answers 130 of the 144.
        EXPECT_EQ(answered["Equation"], states * 3);
        EXPECT_GE(answered["Procedure"], 126);
    }
}

namespace {

// A table of vapour fractions given beside a nearly pure major component, P free, on the procedure
// basis: for each of states draws from seed a major (with its critical temperature), two others of
// traces at 10^lower to 10^upper each (distinct puts two that clash, with each other or with the
// major, apart), T at cold to warm of the major's critical temperature and a fraction of
// fractions, each family solving it in every stride-th run. Each answer's P gives the vapour
// fraction in the direct flash there to what it moves within some units in the last place of P;
// a refusal is one line. The number answered.
struct NearlyPureMajor {
    const char* name;
    double critical;  // K
};
struct NearlyPureTable {
    std::vector<NearlyPureMajor> majors;
    std::vector<const char*> traces;
    std::function<void(const char* major, const char*& first, const char*& second)> distinct;
    std::vector<double> fractions;
    std::vector<const Family*> families;
    uint64_t seed;
    int states;
    double lower, upper;  // the others' amounts, as powers of 10
    double cold, warm;    // T, as parts of the major's critical temperature
    size_t stride;
};

// Where line says that vf lies inside a jump of the state at its T and P (P free), a double within
// 64 units in the last place of that P whose direct flash meets vf as the checks hold it (to 1e-7
// of its own size and of its distance from 1): doubles tell the state there, and there is no jump.
std::string JumpThatDoublesTell(const Family& f, const Feed& feed, const std::string& line, double vf) {
    static const std::regex at("inside the jump of the flash's state at T = (\\S+), P = (\\S+?), where");
    std::smatch m;
    if (!std::regex_search(line, m, at)) return {};
    const double t = std::stod(m[1].str()), p0 = std::stod(m[2].str());
    const double room = 1e-7 * std::min(vf, 1.0 - vf) + 16.0 * DBL_EPSILON;
    double p = p0;
    for (int k = 0; k < 64; ++k) p = std::nextafter(p, 0.0);
    for (int k = 0; k <= 128; ++k, p = std::nextafter(p, HUGE_VAL)) {
        const double there = Direct(f.kind, feed.names, t, p, feed.z).fraction[0];
        if (std::fabs(there - vf) <= room)
            return "a jump where the direct flash at P = " + Number(p) + " has VF = " + Number(there);
    }
    return {};
}

int SolveNearlyPure(const NearlyPureTable& table) {
    std::mt19937_64 draw(table.seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    int answered = 0;
    size_t count = 0;
    for (int n = 0; n < table.states; ++n) {
        const NearlyPureMajor& major = table.majors[draw() % table.majors.size()];
        const char* first = table.traces[draw() % table.traces.size()];
        const char* second = table.traces[draw() % table.traces.size()];
        table.distinct(major.name, first, second);
        const double a = std::pow(10.0, uniform(table.lower, table.upper));
        const double b = std::pow(10.0, uniform(table.lower, table.upper));
        const double t = uniform(table.cold, table.warm) * major.critical - 273.15;
        const double vf = table.fractions[draw() % table.fractions.size()];
        const Feed feed = {"nearly pure", {major.name, first, second}, {1.0 - a - b, a, b}, t, 1.0,
                           false,         Feed::Points::kNone};
        const props_test::Values given = Given(feed, false, "VF", vf);
        for (const Family* f : table.families) {
            if (count++ % table.stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + major.name + " with " +
                                      Number(a) + " of " + first + " and " + Number(b) + " of " + second + " at " +
                                      Number(t) + " C, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", given);
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                // A point that the steps end at and the checks refuse is no reason.
                EXPECT_EQ(run.line.find("not the direct flash's"), std::string::npos) << label << ": " << run.line;
                EXPECT_EQ(JumpThatDoublesTell(*f, feed, run.line, vf), "") << label << ": " << run.line;
                continue;
            }
            ++answered;
            EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, false, true), "") << label;
        }
    }
    return answered;
}

// Where the two others came out alike, the second is spare, or other where the first is spare.
auto ApartBy(const char* spare, const char* other) {
    return [spare, other](const char*, const char*& first, const char*& second) {
        if (std::string(first) == second) second = std::string(first) == spare ? other : spare;
    };
}

}  // namespace

// A vapour fraction given within 1e-9 or 1e-12 of 0 or 1 beside a nearly pure liquid (a major
// component with 1e-9 to 1e-6 of two others), drawn from a seed at 0.5 to 0.9 of the major's
// critical temperature, P free, in the two-phase and the three-phase stream on the procedure basis.
// The phase border's pressure lies within some units in the last place of where the given fraction
// is met, and a step whose slope across the border is none carries P far into the lone phase's
// flat, where no step leads back (1.5e-5 bar beside nearly pure butane at 145 C). Each answer's P
// gives the vapour fraction in the direct flash there to what it moves within some units in the
// last place of P; where there is none, one line says why.
TEST(FlashSpecifications, AVapourFractionAtItsPhaseBordersKinkInTheStream) {
    // Under the address sanitizer every twenty-fifth run, the two streams in turn: two runs, a
    // stream that stalls beside the border costing tens of seconds there.
    const size_t stride = props_test::GridStride(25);
    const int answered = SolveNearlyPure(
        {{{"N-BUTANE", 425.1}, {"N-HEXANE", 507.6}, {"BENZENE", 562.0}, {"WATER", 647.1}, {"ETHANOL", 513.9}},
         {"OXYGEN", "METHANE", "TOLUENE", "N-PENTANE", "ETHANE"},
         ApartBy("ETHANE", "OXYGEN"),
         {1e-12, 1e-9, 1.0 - 1e-9, 1.0 - 1e-12},
         {&Families()[6], &Families()[7]},
         20261226,
         24,
         -9.0,
         -6.0,
         0.5,
         0.9,
         stride});
    // The streams answer all 48.
    if (stride == 1) {
        EXPECT_GE(answered, 44);
    }
}

// A vapour fraction given within 1e-9 or 1e-12 of 0 or 1 at a low pressure (a major component with
// 1e-7 to 1e-5 of two others, at 0.35 to 0.6 of the major's critical temperature), P free, on the
// procedure basis, alone and in the stream. There a unit in P's last place is far below P's type
// scale, and a slope of the fraction taken across the border's kink would take a point some seventy
// units beyond the border, where the direct flash has no such phase, for one met within the rounding
// of P. Each answer is the direct flash's to what it moves within some units in the last place of P.
TEST(FlashSpecifications, AVapourFractionNearItsEndsAtALowPressureIsMetAtThePhaseBorder) {
    // Under the address sanitizer every thirteenth run, the flash alone and the stream in turn.
    const size_t stride = props_test::GridStride(13);
    const int answered =
        SolveNearlyPure({{{"BENZENE", 562.0}, {"N-HEXANE", 507.6}, {"TOLUENE", 591.8}, {"WATER", 647.1}},
                         {"N-PENTANE", "PROPANE", "ETHANOL", "N-BUTANE", "METHANOL"},
                         ApartBy("PROPANE", "N-PENTANE"),
                         {1e-12, 1e-9, 1.0 - 1e-9, 1.0 - 1e-12},
                         {&Families()[0], &Families()[6]},
                         20261215,
                         96,
                         -7.0,
                         -5.0,
                         0.35,
                         0.6,
                         stride});
    // The flash alone and the stream answer all 192.
    if (stride == 1) {
        EXPECT_GE(answered, 188);
    }
}

// A vapour fraction given at a fixed T beside a nearly pure component (1e-9 to 1e-6 of two others,
// 0.4 to 0.95 of its critical temperature, a fraction from 1e-12 to 0.99), P free, on the procedure
// basis, in the three-phase stream and on the three-phase flash, where the fraction may change
// steeply with P. The given T carries no rounding of the solve's, and P's is a few units in the last
// place of its own value: a row met within more (the fixed T's rounding over the fraction's slope in
// T, or P's over its type's scale of 1 bar) may miss the fraction by 4e-7, which the direct flash
// does not move within the rounding of P. Each answer is the direct flash's to that rounding.
TEST(FlashSpecifications, AVapourFractionAtAFixedTemperatureIsMetToTheRoundingOfP) {
    // Under the address sanitizer every eleventh run, the stream and the flash in turn.
    const size_t stride = props_test::GridStride(11);
    // Two others alike, or one of them the major, are nitrogen and ethane.
    auto distinct = [](const char* major, const char*& first, const char*& second) {
        if (std::string(first) == second || std::string(first) == major || std::string(second) == major)
            first = "NITROGEN", second = "ETHANE";
    };
    const int answered =
        SolveNearlyPure({{{"N-BUTANE", 425.1}, {"BENZENE", 562.0}, {"WATER", 647.1}, {"TOLUENE", 591.8}},
                         {"WATER", "NITROGEN", "CO2", "N-PENTANE", "ETHANE"},
                         distinct,
                         {1e-12, 4.5e-8, 0.3, 0.9, 1.0 - 5e-6},
                         {&Families()[7], &Families()[2]},
                         20261216,
                         40,
                         -9.0,
                         -6.0,
                         0.4,
                         0.95,
                         stride});
    // The stream and the flash answer all 80.
    if (stride == 1) {
        EXPECT_GE(answered, 78);
    }
}

// A vapour fraction of 0.2 to 0.8 given beside the boiling point of a nearly pure cold gas (1e-10 to
// 1e-8 of two heavier others, 0.35 to 0.6 of its critical temperature), P free, on the procedure
// basis, on the two-phase and three-phase flashes and in the stream. There the procedure's fraction
// climbs in stairs of some 6e-8 over a few units in the last place of P, which its slope from
// differences misjudges: a point met only within what 64 units of P move the fraction by lies some
// seventy units from the one that meets it, where the direct flash's fraction is off by 1e-6. Each
// answer is the direct flash's to what it moves within some units in the last place of P.
TEST(FlashSpecifications, AVapourFractionBesideAColdGasBoilingPointIsMetAsFarAsItsStairsTell) {
    // Under the address sanitizer every eleventh run, the families in turn.
    const size_t stride = props_test::GridStride(11);
    // An other that clashes with the major or with the first is the first cold gas left.
    auto distinct = [](const char* major, const char*& first, const char*& second) {
        auto left = [](const char* a, const char* b) {
            for (const char* gas : {"OXYGEN", "NITROGEN", "METHANE"})
                if (std::string(gas) != a && std::string(gas) != b) return gas;
            return "CO2";
        };
        if (std::string(first) == major) first = left(major, major);
        if (std::string(second) == major || std::string(second) == first) second = left(major, first);
    };
    const int answered = SolveNearlyPure({{{"OXYGEN", 154.6}, {"NITROGEN", 126.2}, {"METHANE", 190.6}},
                                          {"OXYGEN", "NITROGEN", "METHANE", "CO2", "ETHANE"},
                                          distinct,
                                          {0.2, 0.5, 0.8},
                                          {&Families()[0], &Families()[2], &Families()[6]},
                                          20261251,
                                          32,
                                          -10.0,
                                          -8.0,
                                          0.33,
                                          0.45,
                                          stride});
    // The three answer 93 of the 96; the others lie inside a jump or hold a K-value at its bound.
    if (stride == 1) {
        EXPECT_GE(answered, 93);
    }
}

// A vapour fraction of 0.27 to 0.8 given beside nearly pure water's boiling point (1e-12 to 1e-9 of
// two hydrocarbons, 0.55 to 0.65 of water's critical temperature), P free, on the procedure basis,
// on the three-phase and free-water flashes. The fraction moves by some 2e-8 from one double of P to
// the next, and the nearest meets the given one to a few 1e-9, within its room; the closure of the
// fractions left that miss to liquid 1 as a phase that the flash does not have. Each answer is the
// direct flash's to what it moves within some units in the last place of P, liquid 1 absent.
TEST(FlashSpecifications, AVapourFractionBesideNearlyPureWatersBoilingPointLeavesNoLiquidOfItsMiss) {
    // Under the address sanitizer every eleventh run, the two flashes in turn.
    const size_t stride = props_test::GridStride(11);
    const int answered = SolveNearlyPure({{{"WATER", 647.1}},
                                          {"ETHANE", "N-BUTANE", "N-PENTANE", "N-HEXANE", "METHANE"},
                                          ApartBy("ETHANE", "METHANE"),
                                          {0.27, 0.5, 0.8},
                                          {&Families()[2], &Families()[4]},
                                          20261256,
                                          32,
                                          -12.0,
                                          -9.0,
                                          0.55,
                                          0.65,
                                          stride});
    // The two answer 61 of the 64; the others say why in one line.
    if (stride == 1) {
        EXPECT_GE(answered, 61);
    }
}

// A vapour fraction given beside the boiling point of nearly pure water with 1e-7 to 1e-6 of toluene
// or benzene (0.04 to 0.08 bar, a fraction of 0.85 to 0.95) or of CO2 with 1e-6 to 1e-5 of ethane
// and 1e-12 to 1e-10 of water (15 to 35 bar, 0.3 to 0.95), drawn from a seed, T free, on the
// procedure basis, on the three-phase flash with entropies and in the three-phase stream. The
// fraction moves by some 1e-8 a unit in the last place of T in kelvin, the nearest double meets the
// given one within its room, and the closure of the fractions leaves the miss to liquid 1, which the
// flash does not have; moved to liquid 2, it left the flash's entropy (or, in the stream, the
// flash's enthalpy that the stream's rows read) off by the miss times the liquids' difference, and
// the steps ended at the iteration limit with the liquid kept, which the checks refused. Each
// answer is the direct flash's to what it moves within some units in the last place of T, liquid 1
// absent where the direct flash has it so.
TEST(FlashSpecifications, AVapourFractionBesideANearlyPureBoilingPointWithTFreeLeavesNoLiquidOfItsMiss) {
    const Family* families[] = {&Families()[3], &Families()[7]};
    std::mt19937_64 draw(20261302);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    auto power = [&](double a, double b) { return std::pow(10.0, uniform(a, b)); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int answered = 0;
    const int states = 24;
    for (int n = 0; n < states; ++n) {
        // First the state that the seeded sweep drew: water with 3.3e-7 of toluene at 0.058 bar.
        Feed feed = {"nearly pure",
                     {"WATER", "TOLUENE"},
                     {0.99999967058083639, 3.294191635850576e-07},
                     25.0,
                     0.058267896697354118,
                     false,
                     Feed::Points::kNone};
        double vf = 0.92136183370165003;
        if (n > 0 && draw() % 2) {
            const double z = power(-7.0, -6.0);
            feed.names = {"WATER", draw() % 2 ? "TOLUENE" : "BENZENE"}, feed.z = {1.0 - z, z};
            feed.p = std::exp(uniform(std::log(0.04), std::log(0.08))), vf = uniform(0.85, 0.95);
        } else if (n > 0) {
            const double a = power(-6.0, -5.0), b = power(-12.0, -10.0);
            feed.names = {"CO2", "ETHANE", "WATER"}, feed.z = {1.0 - a - b, a, b};
            feed.p = uniform(15.0, 35.0), vf = uniform(0.3, 0.95);
        }
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            std::string label = std::string(f->phases ? f->phases : f->type) + ", " + feed.names[0] + " with";
            for (size_t i = 1; i < feed.names.size(); ++i) label += " " + Number(feed.z[i]) + " of " + feed.names[i];
            label += " at " + Number(feed.p) + " bar, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VF", vf));
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                // A point that the steps end at and the checks refuse is no reason.
                EXPECT_EQ(run.line.find("not the direct flash's"), std::string::npos) << label << ": " << run.line;
                continue;
            }
            ++answered;
            EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, true, false), "") << label;
            const double t = SolvedValue(*f, run, "T", feed.t);
            if (Direct(f->kind, feed.names, t, feed.p, feed.z).fraction[1] == 0.0) {
                EXPECT_LE(std::fabs(SolvedValue(*f, run, "LF1", 1.0)), 16.0 * DBL_EPSILON)
                    << label << " at T = " << Number(t);
            }
        }
    }
    // The two answer 47 of the 48; the other (CO2 with 1.1e-6 of ethane at 34.6 bar on the flash
    // alone) ends at the iteration limit with an incipient liquid's share off its procedure's.
    if (stride == 1) {
        EXPECT_GE(answered, 47);
    }
}

// A vapour fraction of 0.2 to 0.7 given inside the narrow two phases of nearly pure methane (1e-9 to
// 2.5e-9 of ethane, 1e-15 to 1e-13 of methanol) at 0.5 to 0.6 of its critical temperature, P free,
// on the procedure basis, alone and in the stream. There the fraction moves by some 4e-8 a unit in
// the last place of P and by more than 1e-7 over a few: a steep band that doubles still tell, not a
// jump. Methanol's K-value lies below its type's bound there, which stops the solve: the line says
// so rather than that the value lies inside a jump. An answer is the direct flash's to what it moves
// within some units in the last place of P.
TEST(FlashSpecifications, ARefusalInsideANearlyPureComponentsNarrowBandNamesItsCause) {
    const Family* families[] = {&Families()[0], &Families()[6]};
    std::mt19937_64 draw(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth run, the flash alone and the stream in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    for (int n = 0; n < 12; ++n) {
        const double ethane = std::pow(10.0, uniform(-9.0, -8.6)), methanol = std::pow(10.0, uniform(-15.0, -13.0));
        const double t = uniform(0.5, 0.6) * 190.6 - 273.15, vf = uniform(0.2, 0.7);
        const Feed feed = {"nearly pure methane",
                           {"METHANE", "ETHANE", "METHANOL"},
                           {1.0 - ethane - methanol, ethane, methanol},
                           t,
                           1.0,
                           false,
                           Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", methane with " +
                                      Number(ethane) + " of ethane and " + Number(methanol) + " of methanol at " +
                                      Number(t) + " C, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, false, "VF", vf));
            if (run.line.empty()) {
                EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, false, true), "") << label;
                continue;
            }
            EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
            EXPECT_EQ(JumpThatDoublesTell(*f, feed, run.line, vf), "") << label << ": " << run.line;
        }
    }
}

// Cold states given by T and P (-185 to -150 C, 0.1 to 10 bar) of water or hexane with one or two of
// the light or polar components, on the three-phase and free-water flashes alone and in their
// streams, on the equation basis. There the K-values of the heavier components lie below their
// type's bound of 1e-14, which holds them: the share of such a component in an incipient liquid
// is then told by no row but its K-value's, and the line names the K-values held at their bounds
// rather than a solution that is not unique. An answer's vapour fraction is the direct flash's.
TEST(FlashSpecifications, AColdStateWhoseKValuesLieBelowTheirBoundIsRefusedForThem) {
    const Family* families[] = {&Families()[2], &Families()[4], &Families()[7], &Families()[8]};
    const char* majors[] = {"WATER", "N-HEXANE"};
    const char* others[] = {"NITROGEN", "ETHANOL", "CO2", "METHANOL", "METHANE", "WATER"};
    std::mt19937_64 draw(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh run, the families in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 24; ++n) {
        std::vector<std::string> names = {majors[draw() % 2]};
        for (int k = 0, more = 1 + static_cast<int>(draw() % 2); k < more; ++k) {
            const std::string other = others[draw() % 6];
            if (std::find(names.begin(), names.end(), other) == names.end()) names.push_back(other);
        }
        std::vector<double> z;
        double sum = 0.0;
        for (size_t k = 0; k < names.size(); ++k) sum += z.emplace_back(uniform(0.05, 1.0));
        for (double& v : z) v /= sum;
        const bool water = std::find(names.begin(), names.end(), "WATER") != names.end();
        const Feed feed = {
            "cold", names, z, uniform(-185.0, -150.0), std::pow(10.0, uniform(-1.0, 1.0)), water, Feed::Points::kNone};
        for (const Family* f : families) {
            if (f->kind == Kind::kFreeWater && !water) continue;
            if (count++ % stride != 0) continue;
            std::string label = std::string(f->phases ? f->phases : f->type) + ",";
            for (size_t k = 0; k < names.size(); ++k) label += " " + Number(z[k]) + " " + names[k];
            label += " at " + Number(feed.t) + " C, " + Number(feed.p) + " bar";
            const Solved run = Solve(*f, feed, "Equation", GivenTP(feed.t, feed.p));
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                EXPECT_EQ(run.line.find("not unique"), std::string::npos) << label << ": " << run.line;
                EXPECT_NE(run.line.find("held at their bounds: "), std::string::npos) << label << ": " << run.line;
                continue;
            }
            const auto vf = run.values.find(std::string(f->phases ? std::string(f->type) + "." : "") + "VF");
            ASSERT_NE(vf, run.values.end()) << label;
            EXPECT_NEAR(vf->second, Direct(f->kind, names, feed.t, feed.p, z).fraction[0], 1e-7) << label;
        }
    }
}

// Bubble points (VFR = 0, T free) of a light gas with two heavier components and no water, drawn
// from a seed, on the three-phase flash alone and in the stream, on the equation basis. They lie
// some 150 C below 0, where a heavy component's K-value lies below its type's bound: the absent
// second liquid's composition is then told only by relations whose terms are the vapour's traces
// (5e-13 of benzene, its K-value 1e-12), and a move of it by 1e-3 misses them by 2e-3 of themselves,
// however little it weighs beside the scales. The line names the K-values held at their bounds, as
// the procedure basis does, never a solution that is not unique; an answer is the direct flash's
// bubble point.
TEST(FlashSpecifications, AColdBubblePointWithoutWaterNamesTheKValuesHeldAtTheirBounds) {
    const Family* families[] = {&Families()[2], &Families()[3], &Families()[7]};
    const char* gases[] = {"NITROGEN", "METHANE", "OXYGEN", "CO2"};
    const char* heavies[] = {"BENZENE", "TOLUENE", "METHANOL", "N-HEXANE", "N-PENTANE", "N-BUTANE", "ETHANOL"};
    std::mt19937_64 draw(20261260);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh run, the families in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 8; ++n) {
        std::vector<std::string> names = {gases[draw() % 4]};
        while (names.size() < 3) {
            const std::string heavy = heavies[draw() % 7];
            if (std::find(names.begin(), names.end(), heavy) == names.end()) names.push_back(heavy);
        }
        std::vector<double> z;
        double sum = 0.0;
        for (size_t k = 0; k < names.size(); ++k) sum += z.emplace_back(uniform(0.05, 1.0));
        for (double& v : z) v /= sum;
        const Feed feed = {"cold", names, z, 25.0, std::pow(10.0, uniform(-1.0, 1.0)), false, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            std::string label = std::string(f->phases ? f->phases : f->type) + ",";
            for (size_t k = 0; k < names.size(); ++k) label += " " + Number(z[k]) + " " + names[k];
            label += " at " + Number(feed.p) + " bar";
            const Solved run = Solve(*f, feed, "Equation", Given(feed, true, "VFR", 0.0));
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                EXPECT_EQ(run.line.find("not unique"), std::string::npos) << label << ": " << run.line;
                EXPECT_NE(run.line.find("held at their bounds: "), std::string::npos) << label << ": " << run.line;
                continue;
            }
            EXPECT_EQ(Check(*f, feed, Spec::kBubble, 0.0, run), "") << label;
        }
    }
}

// Bubble points (VFR = 0, T free) of a light gas with a heavier component, drawn from a seed, at
// 1e-3 to 1 bar, on the two-phase and three-phase flashes alone and the two-phase stream, on both
// bases: some 200 C below 0, where the heavy component's K-value lies below its type's bound of
// 1e-14. The steps go to and fro against that bound; taking the procedures' slopes from the host's
// fine differences there, the solve reported such states converged with the K-value held at the
// bound, the incipient vapour's share of the heavy component 1e6 times its own. An answer holds no
// K-value at its bound; a refusal names the K-values held at their bounds.
TEST(FlashSpecifications, AColdBubblePointIsNeverAnsweredWithAKValueAtItsBound) {
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[6]};
    const char* gases[] = {"NITROGEN", "OXYGEN", "METHANE"};
    const char* heavies[] = {"N-PENTANE", "N-HEXANE", "TOLUENE", "BENZENE", "METHANOL"};
    std::mt19937_64 draw(20261227);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh run, the families and bases in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 12; ++n) {
        const double heavy = uniform(0.05, 0.7);
        const Feed feed = {"cold",
                           {gases[draw() % 3], heavies[draw() % 5]},
                           {1.0 - heavy, heavy},
                           25.0,
                           std::pow(10.0, uniform(-3.0, 0.0)),
                           false,
                           Feed::Points::kNone};
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + Number(heavy) + " " +
                                          feed.names[1] + " in " + feed.names[0] + " at " + Number(feed.p) + " bar, " +
                                          basis;
                const Solved run = Solve(*f, feed, basis, Given(feed, true, "VFR", 0.0));
                if (!run.line.empty()) {
                    EXPECT_NE(run.line.find("held at their bounds: "), std::string::npos) << label << ": " << run.line;
                    continue;
                }
                for (const auto& [path, value] : run.values) {
                    const std::string member = path.substr(path.rfind('.') + 1);
                    if (member.rfind("K", 0) == 0 && member.find('(') != std::string::npos) {
                        EXPECT_GT(value, 1e-14) << label << ": " << path;
                    }
                }
            }
    }
}

// Water and hexane, two liquids that boil together: at 5 bar their vapour forms at one temperature,
// where the vapour fraction takes every value from 0 to some 0.72 (the state jumps there, and the
// enthalpy with it). An enthalpy or a vapour fraction given between the ends is met there only:
// the equation basis answers it with the ends' mix (the three phases of the ends' compositions, in
// fractions on the line between the ends'), alone and in the stream; the procedure basis, whose
// flash at T and P gives only the ends, refuses in one line that says so.
TEST(FlashSpecifications, AValueGivenInsideTheJumpOfThreePhasesIsTheirMix) {
    const Feed feed = {"water and hexane", {"WATER", "N-HEXANE"}, {0.5, 0.5}, 0.0, 5.0, true, Feed::Points::kNone};
    // Under the address sanitizer every fifth family and given value in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    std::map<Kind, std::pair<double, std::array<State, 2>>> jumps;  // the temperature, and the ends
    for (const Family& f : Families()) {
        if (f.kind == Kind::kTwoPhase) continue;
        if (count % stride != 0 && (count + 1) % stride != 0) {  // neither of its two values in the sample
            count += 2;
            continue;
        }
        // The temperature of the jump, by bisection on the direct flash's vapour fraction, once for
        // each kind of flash.
        if (jumps.count(f.kind) == 0) {
            double below = 110.0, above = 120.0;
            while (above - below > 1e-13 * (above + 273.15)) {
                const double mid = 0.5 * (below + above);
                (Direct(f.kind, feed.names, mid, feed.p, feed.z).fraction[0] > 0.0 ? above : below) = mid;
            }
            jumps[f.kind] = {
                below,
                {Direct(f.kind, feed.names, below, feed.p, feed.z), Direct(f.kind, feed.names, above, feed.p, feed.z)}};
        }
        const double below = jumps[f.kind].first;
        const std::array<State, 2>& ends = jumps[f.kind].second;
        ASSERT_EQ(ends[0].fraction[0], 0.0);
        ASSERT_GT(ends[1].fraction[0], 0.5);
        struct Given {
            const char* member;
            double value, lambda;  // the value, and where it lies between the ends
        };
        const double vf = 0.3, h = 0.5 * (ends[0].h + ends[1].h);
        for (const Given& g : {Given{"H", h, 0.5}, Given{"VF", vf, vf / ends[1].fraction[0]}}) {
            if (count++ % stride != 0) continue;
            const props_test::Values given = {{"T", "25"},
                                              {"T.SPEC", "1"},
                                              {"P", "5"},
                                              {"P.SPEC", "4"},
                                              {g.member, Number(g.value)},
                                              {std::string(g.member) + ".SPEC", "4"}};
            SCOPED_TRACE(std::string(f.phases ? f.phases : f.type) + ", " + g.member + " given");
            const Solved procedure = Solve(f, feed, "Procedure", given);
            EXPECT_NE(procedure.line.find(std::string(g.member) + " = "), std::string::npos) << procedure.line;
            EXPECT_NE(procedure.line.find("lies inside the jump of the flash's state"), std::string::npos)
                << procedure.line;
            const Solved equation = Solve(f, feed, "Equation", given);
            ASSERT_EQ(equation.line, "");
            const std::string at = f.phases ? std::string(f.type) + "." : "";
            EXPECT_NEAR(equation.values.at(at + "T"), below, 1e-9);
            const char* fractions[3] = {"VF", "LF1", "LF2"};
            const char* compositions[3] = {"Y", "X1", "X2"};
            for (int k = 0; k < 3; ++k) {
                const double want = ends[0].fraction[k] + g.lambda * (ends[1].fraction[k] - ends[0].fraction[k]);
                const auto solved = equation.values.find(at + fractions[k]);
                EXPECT_NEAR(solved == equation.values.end() ? vf : solved->second, want, 1e-9) << fractions[k];
                double sum = 0.0;
                for (const std::string& c : feed.names)
                    sum += equation.values.at(at + compositions[k] + "(\"" + c + "\")");
                for (size_t i = 0; i < feed.names.size(); ++i) {
                    const double x = equation.values.at(at + compositions[k] + "(\"" + feed.names[i] + "\")") / sum;
                    EXPECT_NEAR(x, ends[0].c[k][i], 1e-7) << compositions[k] << "(" << feed.names[i] << ")";
                    EXPECT_NEAR(x, ends[1].c[k][i], 1e-7) << compositions[k] << "(" << feed.names[i] << ")";
                }
            }
        }
    }
}

namespace {

// A table of deep traces at nearly pure boiling points: for each of states draws from seed a major
// and a trace of traces at 10^lower to 10^upper of it, P from low to high (bar, log-uniform) and a
// vapour fraction (fraction), T free, each family solving it on both bases in every stride-th run.
// The state jumps at the boiling point from the liquid to the vapour. The equation basis answers
// with the ends' mix: T at the jump, the trace shared between the vapour and the liquid as the
// ends' compositions share it (their K-value there) and met to its feed to its own size, or refuses
// in one line that is not the checks'; the procedure basis, whose flash gives only the ends,
// refuses in one line that says so. The number that the equation basis answers.
struct TraceAtBoilingTable {
    std::vector<const char*> majors, traces;
    std::vector<const Family*> families;
    uint64_t seed;
    int states;
    double lower, upper;  // the trace's amount, as powers of 10
    double low, high;     // P, bar
    std::function<double(std::mt19937_64&)> fraction;
    size_t stride;
};

int ShareATraceAtABoilingPoint(const TraceAtBoilingTable& table) {
    std::mt19937_64 draw(table.seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    size_t count = 0;
    int answered = 0;
    for (int n = 0; n < table.states; ++n) {
        const char* major = table.majors[draw() % table.majors.size()];
        const char* trace = table.traces[draw() % table.traces.size()];
        const double z = std::pow(10.0, uniform(table.lower, table.upper));
        const double p = std::exp(uniform(std::log(table.low), std::log(table.high)));
        const double vf = table.fraction(draw);
        const Feed feed = {"nearly pure", {major, trace}, {1.0, z}, 25.0, p, false, Feed::Points::kNone};
        // The jump's ends: the last double of T with the liquid alone and the first with the vapour
        // alone, adjacent but where the double between has a vapour fraction of its own (the major's
        // K-value 1 there to its last bit).
        auto last = [&](const std::function<bool(double)>& reached) {
            double lower = -200.0, upper = 400.0;
            while (true) {
                const double mid = 0.5 * (lower + upper);
                if (mid <= lower || mid >= upper) break;
                (reached(Direct(Kind::kThreePhase, feed.names, mid, p, feed.z).fraction[0]) ? upper : lower) = mid;
            }
            return std::make_pair(lower, upper);
        };
        const double below = last([](double fraction) { return fraction > 0.0; }).first;
        const double above = last([](double fraction) { return fraction >= 1.0; }).second;
        const State ends[2] = {Direct(Kind::kThreePhase, feed.names, below, p, feed.z),
                               Direct(Kind::kThreePhase, feed.names, above, p, feed.z)};
        EXPECT_EQ(ends[0].fraction[0], 0.0) << major << " at " << p << " bar";
        EXPECT_EQ(ends[1].fraction[0], 1.0) << major << " at " << p << " bar";
        if (ends[0].fraction[0] != 0.0 || ends[1].fraction[0] != 1.0) continue;
        const size_t liquid = ends[0].fraction[1] > ends[0].fraction[2] ? 1 : 2;
        const double k = ends[0].c[0][1] / ends[0].c[liquid][1];  // the trace's, incipient vapour over liquid
        // The liquid that forms at the dew point is the major's, whichever number the liquids'
        // identification gives it beside the other incipient one.
        const size_t other = 3 - liquid;
        const size_t formed = std::fabs(ends[1].c[other][0] - ends[0].c[liquid][0]) <
                                      std::fabs(ends[1].c[liquid][0] - ends[0].c[liquid][0])
                                  ? other
                                  : liquid;
        EXPECT_NEAR(ends[1].c[0][1] / ends[1].c[formed][1], k, 1e-9 * k) << major << " at " << p << " bar";
        const props_test::Values given = Given(feed, true, "VF", vf);
        for (const Family* f : table.families) {
            if (count++ % table.stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + major + " with " +
                                      Number(z) + " of " + trace + " at " + Number(p) + " bar, VF = " + Number(vf);
            const Solved procedure = Solve(*f, feed, "Procedure", given);
            EXPECT_NE(procedure.line.find("lies inside the jump of the flash's state"), std::string::npos)
                << label << ": " << procedure.line;
            const Solved equation = Solve(*f, feed, "Equation", given);
            if (!equation.line.empty()) {
                EXPECT_EQ(equation.line.find('\n'), std::string::npos) << label;
                // The checks' refusal of the steps' own state is no reason.
                EXPECT_EQ(equation.line.find("not the direct flash's"), std::string::npos)
                    << label << ": " << equation.line;
                continue;
            }
            ++answered;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            auto of = [&](const char* member, size_t i) {
                return equation.values.at(at + member + "(\"" + feed.names[i] + "\")");
            };
            const double t = equation.values.at(at + "T");
            EXPECT_NEAR(t, below, 1e-12 * (below + 273.15)) << label;
            // The one liquid whole, under the number that the rule gives it over its own liquids
            // (the solve's checks hold that).
            const double fractions[3] = {vf, equation.values.at(at + "LF1"), equation.values.at(at + "LF2")};
            const size_t present = fractions[1] >= fractions[2] ? 1 : 2;
            EXPECT_NEAR(fractions[present], 1.0 - vf, 1e-12) << label;
            EXPECT_EQ(fractions[3 - present], 0.0) << label;
            const char* compositions[3] = {"Y", "X1", "X2"};
            double held = 0.0;
            for (size_t q = 0; q < 3; ++q) held += fractions[q] * of(compositions[q], 1);
            EXPECT_NEAR(held, z, 1e-9 * z) << label;
            const double ratio = of("Y", 1) / of(compositions[present], 1);
            EXPECT_NEAR(ratio, k, 1e-6 * k) << label;
        }
    }
    return answered;
}

}  // namespace

// A nearly pure component's boiling point beside a deep trace (1e-150 to 1e-30 of another
// component), a vapour fraction from 0.05 to 0.95 given inside it, on the three-phase flashes. The
// equation basis answers most states.
TEST(FlashSpecifications, ATraceAtANearlyPureBoilingPointIsSharedByTheJumpsEnds) {
    // Under the address sanitizer every twenty-ninth state, the families in turn.
    const TraceAtBoilingTable table = {
        {"TOLUENE", "BENZENE", "PROPANE", "N-HEXANE", "N-PENTANE"},
        {"WATER", "ETHANOL", "METHANOL", "N-BUTANE", "ETHANE"},
        {&Families()[2], &Families()[3]},
        20261215,
        40,
        -150.0,
        -30.0,
        0.2,
        10.0,
        [](std::mt19937_64& draw) { return std::uniform_real_distribution<double>(0.05, 0.95)(draw); },
        props_test::GridStride(29)};
    const int answered = ShareATraceAtABoilingPoint(table);
    if (table.stride == 1) {
        // The equation basis answers 73 of the 80; the others end at its iteration limit with the
        // trace's balance unmet to its own size, in one line.
        EXPECT_GE(answered, 70);
    }
}

// A deep trace of water (1e-26 to 1e-18) at the boiling point of oxygen or CO2 from 20 to 48 bar,
// a vapour fraction within 1e-12 to 0.5 of 0 or from 0.05 to 0.95 given inside it, on the
// three-phase flash alone, on the one that names its identification method and in the stream, all
// numbering the liquids by density. These liquids are denser than water's: at the dew point the
// water's incipient liquid (the major with 1e-9 to 1e-3 of water) is the lighter, and so liquid 1,
// beside the major's own liquid that forms there, where the bubble point has the major's liquid
// as liquid 1. The checks took the one for the other in the ends' mix and refused the answer:
// oxygen with 4.5e-22 of water at 45 bar and VF = 7.5e-7, where the ends' liquids 1 differ; CO2
// with 5e-19 of water at 30 bar and VF = 0.61, where they lie within 1e-6 of each other and the
// mix gave the vapour the water's incipient liquid's share over 5e8. The equation basis answers
// each.
TEST(FlashSpecifications, AWaterTraceAtTheBoilingPointOfALiquidDenserThanWaterIsSharedByTheJumpsEnds) {
    static const Family byDensity = {"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    auto fraction = [](std::mt19937_64& draw) {
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
        return draw() % 2 ? std::pow(10.0, uniform(-12.0, std::log10(0.5))) : uniform(0.05, 0.95);
    };
    // Under the address sanitizer every seventeenth run, the families in turn.
    const TraceAtBoilingTable table = {{"OXYGEN", "CO2"},
                                       {"WATER"},
                                       {&Families()[2], &byDensity, &Families()[7]},
                                       20261265,
                                       16,
                                       -26.0,
                                       -18.0,
                                       20.0,
                                       48.0,
                                       fraction,
                                       props_test::GridStride(17)};
    const int answered = ShareATraceAtABoilingPoint(table);
    if (table.stride == 1) {
        EXPECT_EQ(answered, table.states * 3);
    }
}

// A deep trace of water (1e-23 to 1e-20) at CO2's boiling point from 0.1 to 5 bar, a vapour
// fraction from 0.5 to 1 - 1e-12 given inside it, on the three-phase flashes that number the
// liquids by density, alone and in the stream. The bubble point's liquid lies within 1e-9 of its
// incipient one: one liquid, liquid 1. At the dew point the water's incipient liquid (CO2 with up to
// 3e-7 of water) mostly lies apart from the CO2's liquid that forms there and is the lighter, so
// that the rule numbers the forming liquid liquid 2 there. The mix from the dew point kept that
// incipient liquid as liquid 2 beside the present liquid 1, and the check refused it as numbered
// against the density (5e-21 of water at 0.26 bar and VF = 1 - 1e-12). The equation basis answers
// each with the liquid numbered as the rule numbers the mix's own two: liquid 2 beside the water's
// incipient liquid where that stays apart, liquid 1 where the mix's traces make the two alike.
TEST(FlashSpecifications, AWaterTraceOnTheDewSideOfCO2sBoilingPointIsNumberedByTheMixsOwnLiquids) {
    static const Family byDensity = {"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    auto fraction = [](std::mt19937_64& draw) {
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
        return draw() % 2 ? 1.0 - std::pow(10.0, uniform(-12.0, std::log10(0.5))) : uniform(0.5, 0.95);
    };
    // Under the address sanitizer every seventeenth run, the families in turn.
    const TraceAtBoilingTable table = {{"CO2"},
                                       {"WATER"},
                                       {&Families()[3], &byDensity, &Families()[7]},
                                       20261267,
                                       16,
                                       -23.0,
                                       -20.0,
                                       0.1,
                                       5.0,
                                       fraction,
                                       props_test::GridStride(17)};
    const int answered = ShareATraceAtABoilingPoint(table);
    if (table.stride == 1) {
        EXPECT_EQ(answered, table.states * 3);
    }
}

// A vapour fraction of 1e-12 to 1e-3 given beside the bubble point of nearly pure water with 1e-9
// to 1.6e-9 of propane, butane or pentane, from 380 to 450 C (where water dissolves in the others'
// liquid at every fraction, and the stand-in carries water's vapour pressure past its critical
// point), P free, on the three-phase flash alone and in the stream. The state jumps there along P
// from the liquid to the vapour. At the dew point's end the two incipient liquids hold the trace
// within 1e-9 of each other and come out as one; at the bubble point's end the liquid stands beside
// the water's incipient liquid, which holds the solubility's 1 to 5 % of its share of the trace.
// From the dew point's end the start gave the absent liquid the present one's composition, the
// steps then split the one liquid in two, or the liquid went whole to liquid 2, and the checks
// refused it (water with 1.3e-9 of butane at 426 C and VF = 1e-9). With propane the end a hair
// below P has a vapour of 0.54 beside a liquid 2 alike its incipient liquid 1, and the mix from it
// put 1.3e-6 of the liquid in liquid 2 (water with 1.2e-9 of propane at 403 C and VF = 1.6e-6). The
// equation basis answers each with the liquid whole where the direct flash at the solved T and P
// numbers it, the other absent with that flash's share of the trace; the procedure basis answers
// so, or says why in one line.
TEST(FlashSpecifications, AVapourBesideTheBubblePointOfNearlyPureWaterLeavesTheWatersIncipientLiquidApart) {
    const char* traces[] = {"N-BUTANE", "N-PENTANE", "PROPANE"};
    std::mt19937_64 draw(20261266);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state, the families in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 24; ++n) {
        const char* trace = traces[draw() % (sizeof traces / sizeof *traces)];
        const double z = std::pow(10.0, uniform(-9.0, -8.8)), t = uniform(380.0, 450.0);
        const double vf = std::pow(10.0, uniform(-12.0, -3.0));
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, t, 1.0, true, Feed::Points::kNone};
        const props_test::Values given = Given(feed, false, "VF", vf);
        for (const Family* f : {&Families()[2], &Families()[7]}) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + trace + " at " + Number(t) + " C, VF = " + Number(vf);
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            for (const char* basis : {"Equation", "Procedure"}) {
                SCOPED_TRACE(label + ", " + basis);
                const Solved run = Solve(*f, feed, basis, given);
                if (basis[0] == 'P' && !run.line.empty()) {
                    EXPECT_EQ(run.line.find('\n'), std::string::npos);
                    EXPECT_EQ(run.line.find("came out alike"), std::string::npos) << run.line;
                    EXPECT_EQ(run.line.find("not the direct flash's"), std::string::npos) << run.line;
                    continue;
                }
                EXPECT_EQ(run.line, "");
                if (!run.line.empty()) continue;
                // T is given (the flash's in the stream is solved to it).
                const auto solvedT = run.values.find(at + "T");
                const State direct =
                    Direct(Kind::kThreePhase, feed.names, solvedT == run.values.end() ? t : solvedT->second,
                           run.values.at(at + "P"), FlashFeed(*f, feed.names, feed.z, run));
                const size_t liquid = direct.fraction[1] >= direct.fraction[2] ? 1 : 2;
                const char* fractions[3] = {"VF", "LF1", "LF2"};
                EXPECT_EQ(run.values.at(at + fractions[3 - liquid]), 0.0);
                EXPECT_NEAR(run.values.at(at + fractions[liquid]), 1.0 - vf, 1e-12);
                // The trace's share of the absent liquid over the present one's, normalised, the direct
                // flash's (the vapour's share of it is the jump's, which the flash at P does not have).
                auto share = [&](const char* x) {
                    const double water = run.values.at(at + x + "(\"WATER\")"),
                                 other = run.values.at(at + x + "(\"" + trace + "\")");
                    return other / (water + other);
                };
                const double ratio = direct.c[3 - liquid][1] / direct.c[liquid][1];
                EXPECT_NEAR(share(liquid == 1 ? "X2" : "X1") / share(liquid == 1 ? "X1" : "X2"), ratio, 1e-6 * ratio);
            }
        }
    }
}

// A vapour fraction within 1e-10 to 1e-4 of 1 given beside the dew point of nearly pure water with
// 3e-11 to 1e-8 of toluene, benzene, n-hexane or n-pentane at 120 to 215 bar, T free, on the
// three-phase flashes alone and in the stream. The bubble point's liquid is alike its incipient one,
// one liquid, liquid 2 as the water's; a hair below the dew point the forming liquid holds the trace
// over its K-value, apart from the water-richer incipient liquid beside it, and the direct flash
// numbers it liquid 1. The mix from the dew point took the bubble point's number, a root of the rows
// with the absent liquid 1 the present one's copy, which the check refused as not the direct
// flash's (water with 5.4e-10 of toluene at 207 bar and VF = 1 - 1e-9). The equation basis answers
// each with the liquid whole where the direct flash beside the solved T numbers it; the procedure
// basis answers so, or says why in one line.
TEST(FlashSpecifications, AVapourBesideTheDewPointOfNearlyPureWaterIsNumberedAsTheDirectFlashBesideIt) {
    const char* traces[] = {"TOLUENE", "BENZENE", "N-HEXANE", "N-PENTANE"};
    std::mt19937_64 draw(20261219);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state, the families in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 24; ++n) {
        const char* trace = traces[draw() % (sizeof traces / sizeof *traces)];
        const double z = std::pow(10.0, uniform(-10.5, -8.0)), p = uniform(120.0, 215.0);
        const double vf = 1.0 - std::pow(10.0, uniform(-10.0, -4.0));
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, 25.0, p, false, Feed::Points::kNone};
        const props_test::Values given = Given(feed, true, "VF", vf);
        for (const Family* f : {&Families()[2], &Families()[3], &Families()[7]}) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + trace + " at " + Number(p) + " bar, VF = " + Number(vf);
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            for (const char* basis : {"Equation", "Procedure"}) {
                SCOPED_TRACE(label + ", " + basis);
                const Solved run = Solve(*f, feed, basis, given);
                if (basis[0] == 'P' && !run.line.empty()) {
                    EXPECT_EQ(run.line.find('\n'), std::string::npos);
                    EXPECT_EQ(run.line.find("not the direct flash's"), std::string::npos) << run.line;
                    continue;
                }
                EXPECT_EQ(run.line, "");
                if (!run.line.empty()) continue;
                // The direct flash at the solved T, or at the nearest double below it whose flash
                // has a liquid where the flash at T has the vapour alone: the state jumps between
                // adjacent doubles there, and the procedure basis's T may lie some units in the last
                // place beyond the jump (its rounding, as the sweep takes it: 64 of them at most).
                double t = run.values.at(at + "T");
                const std::vector<double> flashFeed = FlashFeed(*f, feed.names, feed.z, run);
                State direct = Direct(Kind::kThreePhase, feed.names, t, p, flashFeed);
                for (int unit = 0; unit < 64 && direct.fraction[1] == 0.0 && direct.fraction[2] == 0.0; ++unit) {
                    t = std::nextafter(t, -HUGE_VAL);
                    direct = Direct(Kind::kThreePhase, feed.names, t, p, flashFeed);
                }
                ASSERT_TRUE(direct.fraction[1] > 0.0 || direct.fraction[2] > 0.0);
                const size_t liquid = direct.fraction[1] >= direct.fraction[2] ? 1 : 2;
                const char* fractions[3] = {"VF", "LF1", "LF2"};
                // The absent liquid is 0, or in the stream the rounding that its closure leaves.
                EXPECT_LE(std::fabs(run.values.at(at + fractions[3 - liquid])),
                          4.0 * std::numeric_limits<double>::epsilon());
                EXPECT_NEAR(run.values.at(at + fractions[liquid]), 1.0 - vf, 1e-12);
            }
        }
    }
}

// A vapour fraction given with P free at -212 to -195 C, on the free-water flash alone and in the
// stream: two of methane, oxygen and nitrogen with 1e-20 to 1e-17 of water, the fraction the direct
// flash's at a P from 1e-5 to 5 bar, that of one drawn from 0.05 to 0.95. The flash procedure's search for P runs over
// the library's whole range, down to 1e-30 bar, and may close on a step of its continued vapour fraction far below P's
// bound, where the water's trace meets its own vapour pressure: methane and oxygen with 7e-19 of water at -209 C and a
// fraction of 0.26, whose state lies at 4e-3 bar, gave 9.3e-14, and both bases refused the state as needing a P below
// P's bound. Each state is answered (the direct flash's fraction at the solved P) or refused in one line that names the
// water's K-value held at its type's bound (at these temperatures its vapour pressure puts it below 1e-14).
TEST(FlashSpecifications, AVapourFractionOfGasesWithADeepWaterTraceFindsItsPWithinPsBounds) {
    const char* gases[] = {"METHANE", "OXYGEN", "NITROGEN"};
    std::mt19937_64 draw(20261220);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth run, family and basis in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    for (int n = 0; n < 4; ++n) {
        const size_t first = draw() % 3, second = (first + 1 + draw() % 2) % 3;
        const double a = uniform(0.1, 0.9), w = std::pow(10.0, uniform(-20.0, -17.0));
        const double t = uniform(-212.0, -195.0), target = uniform(0.05, 0.95);
        const std::vector<std::string> names = {gases[first], gases[second], "WATER"};
        const std::vector<double> z = {a * (1.0 - w), (1.0 - a) * (1.0 - w), w};
        // The P within 1e-5 to 5 bar where the direct flash's vapour fraction (falling with P) is
        // nearest the target, by bisection in ln P; that P's own fraction is given.
        double low = std::log(1e-5), high = std::log(5.0);
        for (int k = 0; k < 60; ++k) {
            const double middle = 0.5 * (low + high);
            (Direct(Kind::kFreeWater, names, t, std::exp(middle), z).fraction[0] > target ? low : high) = middle;
        }
        const double p = std::exp(low), vf = Direct(Kind::kFreeWater, names, t, p, z).fraction[0];
        ASSERT_TRUE(vf > 0.0 && vf < 1.0) << names[0] << " and " << names[1] << " at " << t << " C";
        const Feed feed = {"gases", names, z, t, 1.0, true, Feed::Points::kNone};
        const props_test::Values given = Given(feed, false, "VF", vf);
        for (const Family* f : {&Families()[4], &Families()[8]})
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + basis + ", " +
                                          names[0] + " and " + names[1] + " with " + Number(w) + " of water at " +
                                          Number(t) + " C, VF = " + Number(vf) + " (drawn at " + Number(p) + " bar)";
                const Solved run = Solve(*f, feed, basis, given);
                if (!run.line.empty()) {
                    EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                    EXPECT_NE(run.line.find("K1(\"WATER\")"), std::string::npos) << label << ": " << run.line;
                    continue;
                }
                const std::string at = f->phases ? std::string(f->type) + "." : "";
                const double solved = run.values.at(at + "P");
                EXPECT_NEAR(Direct(Kind::kFreeWater, names, t, solved, FlashFeed(*f, names, z, run)).fraction[0], vf,
                            1e-9)
                    << label << " at " << Number(solved) << " bar";
            }
    }
}

// An enthalpy given beside a nearly pure component's boiling point, where the vapour fraction moves
// by up to 1e7 per kelvin of T: states drawn from a seed (a major component with 1e-9 to 1e-6 of
// another, at 0.5 to 30 bar, the enthalpy of a vapour fraction from 0.02 to 0.98), T free, on the
// two-phase flashes alone and in the stream, on both bases. Each answer is the direct flash's state
// at its T: the vapour fraction and the given enthalpy, to what they move within some units in the
// last place of T. Where there is none, one line says why: beside nearly pure water the state jumps
// between adjacent doubles of T, and the procedure basis's flash gives only the ends.
TEST(FlashSpecifications, AnEnthalpyBesideANearlyPureBoilingPointIsTheDirectFlashsStateAtItsT) {
    const char* majors[] = {"WATER", "ETHANOL", "N-HEXANE", "BENZENE"};
    const char* traces[] = {"N-BUTANE", "ETHANE", "TOLUENE", "N-PENTANE"};
    const Family* families[] = {&Families()[0], &Families()[1], &Families()[6]};
    std::mt19937_64 draw(20261216);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every thirteenth state, family and basis in turn.
    const size_t stride = props_test::GridStride(13);
    size_t count = 0;
    std::map<std::string, int> answered;
    const int states = 64;
    for (int n = 0; n < states; ++n) {
        const char* major = majors[draw() % 4];
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-9.0, -6.0)), p = std::exp(uniform(std::log(0.5), std::log(30.0)));
        const double target = uniform(0.02, 0.98);
        const Feed feed = {"nearly pure", {major, trace}, {1.0 - z, z}, 25.0, p, false, Feed::Points::kNone};
        if (count / stride == (count + 5) / stride && count % stride != 0) {  // none of its six runs sampled
            count += 6;
            continue;
        }
        // The temperature where the direct flash's vapour fraction reaches the target, and its H.
        const auto [below, above] = TwoPhaseCrossing(feed, p, [&](double fraction) { return fraction >= target; });
        const double h = Direct(Kind::kTwoPhase, feed.names, above, p, feed.z).h;
        const props_test::Values given = Given(feed, true, "H", h);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + major + " with " +
                                          Number(z) + " of " + trace + " at " + Number(p) + " bar, H = " + Number(h) +
                                          ", " + basis;
                const Solved run = Solve(*f, feed, basis, given);
                if (!run.line.empty()) {
                    EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                    continue;
                }
                ++answered[basis];
                const std::string at = f->phases ? std::string(f->type) + "." : "";
                const double t = run.values.at(at + "T"), vf = run.values.at(at + "VF");
                ExpectTheDirectFlashsVFAndH(f->kind, feed, p, t, vf, h, label);
            }
    }
    if (stride == 1) {
        // Both bases answer all 192. (Beside water with 1e-9 of pentane at 16 bar, and beside
        // benzene with 5e-7 of ethane at 1.7 bar, the procedure basis's steps go to and fro across
        // the crossing of the given H by more than the rounding of T, and are brought to the
        // adjacent doubles there.)
        EXPECT_EQ(answered["Equation"], states * 3);
        EXPECT_EQ(answered["Procedure"], states * 3);
    }
}

// Nearly pure water with 1e-10 to 1e-7 of a light gas, drawn from a seed, H given at a vapour
// fraction of 0.02 to 0.98, T free, on the free-water flash alone and in the stream, procedure basis.
// The band of two phases spans some 1e-8 K beside the dew point, far less than the procedures' own
// step of 1e-9 of T, and the point's Jacobian is singular there (the free water and the absent liquid
// 1 both water alone). Each is answered with the direct flash's state at its T. (With the procedures'
// differences kept over that step at such a point, the steps went to and fro by some 1e-11 K beside
// water with 2.7e-10 of methane at 0.82 bar to the iteration limit.)
TEST(FlashSpecifications, AnEnthalpyInsideNearlyPureWatersNarrowBandOnTheFreeWaterFlashIsTheDirectFlashsState) {
    const char* gases[] = {"NITROGEN", "OXYGEN", "METHANE"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261224);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int answered = 0;
    const int states = 400;
    for (int n = 0; n < states; ++n) {
        const char* gas = gases[draw() % 3];
        const double z = std::pow(10.0, uniform(-10.0, -7.0)), p = std::exp(uniform(std::log(0.01), std::log(2.0)));
        const double target = uniform(0.02, 0.98);
        const Feed feed = {"nearly pure water", {gas, "WATER"}, {z, 1.0 - z}, 25.0, p, true, Feed::Points::kNone};
        const double above =
            TwoPhaseCrossing(
                feed, p, [&](double fraction) { return fraction >= target; }, -100.0, 400.0, Kind::kFreeWater)
                .second;
        const double h = Direct(Kind::kFreeWater, feed.names, above, p, feed.z).h;
        const props_test::Values given = Given(feed, true, "H", h);
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + gas + " at " + Number(p) + " bar, H = " + Number(h);
            const Solved run = Solve(*f, feed, "Procedure", given);
            if (!run.line.empty()) {
                ADD_FAILURE() << label << ": " << run.line;
                continue;
            }
            ++answered;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            const double t = run.values.at(at + "T"), vf = run.values.at(at + "VF");
            ExpectTheDirectFlashsVFAndH(f->kind, feed, p, t, vf, h, label);
        }
    }
    EXPECT_GT(answered, 0);
}

// Nearly pure water with 1e-90 to 1e-60 of ethanol, ethane or oxygen, drawn from a seed, at 0.005
// to 1 bar, H given at the direct flash's state 1e-11 to 5e-10 of T below the water's boiling point,
// where the trace's own vapour (below 1e-20) is the only phase beside the free water, T free, on the
// free-water flash alone and in the stream, on both bases. The flashes a hair beside T at which the
// start looks for a jump have a vapour and all vapour, and the given H lies between theirs; the
// start took the first end's state at T, whose vapour holds the trace at some 100 times the direct
// flash's share there, and from it the equation basis put the trace into an absent liquid 1 of
// 4e-17 beside no vapour (water with 1.2e-78 of ethanol at 0.0085 bar), which the check refused;
// started at the direct flash's state at T, the absent liquid 1 came out of water alone where the
// direct flash gives it so (oxygen at 0.54 bar), with the same end. Each is answered with the
// direct flash's state at its T.
TEST(FlashSpecifications, AnEnthalpyWhereADeepTracesOwnVapourStandsBesideTheFreeWaterIsTheDirectFlashsState) {
    const char* traces[] = {"ETHANOL", "ETHANE", "OXYGEN"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261290);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int asked = 0;
    for (int n = 0; n < 16; ++n) {
        const char* trace = traces[draw() % 3];
        const double z = std::pow(10.0, uniform(-90.0, -60.0)), p = std::exp(uniform(std::log(0.005), std::log(1.0)));
        const double below = uniform(1e-11, 5e-10);
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, 25.0, p, true, Feed::Points::kNone};
        const double boils =
            TwoPhaseCrossing(
                feed, p, [](double fraction) { return fraction >= 0.5; }, -100.0, 400.0, Kind::kFreeWater)
                .first;
        const double t = boils - below * (boils + 273.15);
        const State there = Direct(Kind::kFreeWater, feed.names, t, p, feed.z);
        // Only where the trace's vapour is the direct flash's there.
        if (!(there.fraction[0] > 0.0 && there.fraction[0] < 1e-20)) continue;
        const props_test::Values given = Given(feed, true, "H", there.h);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + basis +
                                          ", water with " + Number(z) + " of " + trace + " at " + Number(p) +
                                          " bar, H = " + Number(there.h) + " at T = " + Number(t);
                ++asked;
                const Solved run = Solve(*f, feed, basis, given);
                if (!run.line.empty()) {
                    ADD_FAILURE() << label << ": " << run.line;
                    continue;
                }
                const std::string at = f->phases ? std::string(f->type) + "." : "";
                ExpectTheDirectFlashsVFAndH(f->kind, feed, p, run.values.at(at + "T"), run.values.at(at + "VF"),
                                            there.h, label);
            }
    }
    EXPECT_GT(asked, 0);
}

// Nearly pure water with 1e-20 to 1e-17 of a hydrocarbon, drawn from a seed, at 0.3 to 10 bar, H
// given at the direct flash's state at a double of T drawn inside its band of two phases, T free,
// on the three-phase flash alone and in the stream, procedure basis. The band spans from a few to
// some thousands of units in the last place of T, and where it is narrow the enthalpy goes to and
// fro between adjacent doubles: the start's halving crossed the given H at another pair than the
// drawn double, some 1e-6 of H off it, and the steps from there, whose slopes span the band, left
// it for the flats beside (water with 1.1e-20 of butane at 1 bar, where they ended with no step
// that lowered the residuals; elsewhere refused as a jump or as a state off the direct flash's).
// Each is answered with the direct flash's state at its T.
TEST(FlashSpecifications, AnEnthalpyInsideABandOfAFewDoublesOfTIsMetAtTheDoubleThatHasIt) {
    const char* traces[] = {"N-BUTANE", "PROPANE", "N-PENTANE", "N-HEXANE"};
    const Family* families[] = {&Families()[2], &Families()[7]};
    std::mt19937_64 draw(20261262);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state and family in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    int asked = 0;
    for (int n = 0; n < 24; ++n) {
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-20.0, -17.0)), p = std::exp(uniform(std::log(0.3), std::log(10.0)));
        const uint64_t pick = draw();
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, 25.0, p, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            // The doubles of T where the direct flash has both phases, and one of them; none where
            // the band lies within one (the state jumps there, as a pure component's).
            const double first = TwoPhaseCrossing(
                                     feed, p, [](double fraction) { return fraction > 0.0; }, -100.0, 400.0, f->kind)
                                     .second;
            const double past = TwoPhaseCrossing(
                                    feed, p, [](double fraction) { return fraction >= 1.0; }, -100.0, 400.0, f->kind)
                                    .second;
            std::vector<double> band;
            for (double t = first; t < past && band.size() < 4096; t = std::nextafter(t, HUGE_VAL)) band.push_back(t);
            if (band.empty()) continue;
            const double t = band[pick % band.size()];
            const double h = Direct(f->kind, feed.names, t, p, feed.z).h;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + trace + " at " + Number(p) + " bar, H = " + Number(h) +
                                      " at T = " + Number(t) + " (" + std::to_string(band.size()) +
                                      " doubles of two phases)";
            ++asked;
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "H", h));
            if (!run.line.empty()) {
                ADD_FAILURE() << label << ": " << run.line;
                continue;
            }
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            ExpectTheDirectFlashsVFAndH(f->kind, feed, p, run.values.at(at + "T"), run.values.at(at + "VF"), h, label);
        }
    }
    EXPECT_GT(asked, 0);
}

// A hydrocarbon with 0.2 to 0.8 of water, drawn from a seed, at 0.01 to 1 bar, H given at 1e-8 to
// 1e-4 K below the temperature where the free water forms, T free, on the free-water flash alone and
// in the stream, procedure basis. The procedures' own step of 1e-6 of T spans that border, and the
// steps went to and fro across it to the iteration limit (pentane with 0.29 of water at 0.19 bar,
// alone and in the stream). Each is answered with the direct flash's state at its T.
TEST(FlashSpecifications, AnEnthalpyBesideWhereTheFreeWaterFormsIsTheDirectFlashsState) {
    const char* hydrocarbons[] = {"N-HEXANE", "N-PENTANE", "BENZENE", "TOLUENE"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261225);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int answered = 0;
    const int states = 400;
    for (int n = 0; n < states; ++n) {
        const char* hydrocarbon = hydrocarbons[draw() % 4];
        const double w = uniform(0.2, 0.8), p = std::exp(uniform(std::log(0.01), std::log(1.0)));
        const double below = std::pow(10.0, uniform(-8.0, -4.0));
        const Feed feed = {"a hydrocarbon with water", {hydrocarbon, "WATER"}, {1.0 - w, w}, 25.0, p, true,
                           Feed::Points::kNone};
        // The first double of T above which the direct flash has no free water.
        double lo = -50.0, hi = 300.0;
        for (double mid = 0.5 * (lo + hi); mid > lo && mid < hi; mid = 0.5 * (lo + hi))
            (Direct(Kind::kFreeWater, feed.names, mid, p, feed.z).fraction[2] > 0.0 ? lo : hi) = mid;
        const double h = Direct(Kind::kFreeWater, feed.names, hi - below, p, feed.z).h;
        const props_test::Values given = Given(feed, true, "H", h);
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + hydrocarbon + " with " +
                                      Number(w) + " of water at " + Number(p) + " bar, H = " + Number(h);
            const Solved run = Solve(*f, feed, "Procedure", given);
            if (!run.line.empty()) {
                ADD_FAILURE() << label << ": " << run.line;
                continue;
            }
            ++answered;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            const double t = run.values.at(at + "T");
            const State there = Direct(f->kind, feed.names, t, p, feed.z);
            // Each to its own size, or to what T's rounding moves it by.
            const char* fractions[3] = {"VF", "LF1", "LF2"};
            double room[3], roomH = 1e-9 * (1.0 + std::fabs(h));
            for (int k = 0; k < 3; ++k) room[k] = 1e-7 * std::min(1.0, there.fraction[k]) + 16.0 * DBL_EPSILON;
            for (double r : {-64.0 * DBL_EPSILON, 64.0 * DBL_EPSILON}) {
                const State s = Direct(f->kind, feed.names, t + r * (t + 273.15), p, feed.z);
                for (int k = 0; k < 3; ++k)
                    room[k] = std::max(room[k], std::fabs(s.fraction[k] - there.fraction[k]) + 16.0 * DBL_EPSILON);
                roomH = std::max(roomH, std::fabs(s.h - there.h) + 1e-9 * (1.0 + std::fabs(h)));
            }
            for (int k = 0; k < 3; ++k) {
                const double got = run.values.at(at + fractions[k]);
                EXPECT_LE(std::fabs(got - there.fraction[k]), room[k])
                    << label << ": " << fractions[k] << " = " << Number(got)
                    << " where the direct flash at T = " << Number(t) << " has " << Number(there.fraction[k]);
            }
            EXPECT_LE(std::fabs(there.h - h), roomH)
                << label << ": the direct flash's H at T = " << Number(t) << " is " << Number(there.h);
        }
    }
    EXPECT_GT(answered, 0);
}

// Water with one or two of pentane, hexane, benzene and toluene, drawn from a seed, at 0.2 to 5
// bar, H given 1e-11 to 1e-7 K above or below the temperature where the hydrocarbons' liquid boils
// away beside the free water, T free, on the free-water flashes alone and in the stream, on both
// bases. With one hydrocarbon the state jumps there, from the two liquids to the vapour beside the
// free water. The steps came within 1.6e-11 K above that jump, where the host's differences on both
// sides of T took each output's steeper, the one across the jump: a vapour fraction's slope of
// 2.7e10 per kelvin in place of 1.2e-3 held T where it stood, and the answer's VF off its
// procedure's value by 2.3e-12 left the water's balance off by 5e-12 (pentane with 0.42 of water at
// 0.62 bar, 6.5e-10 K above the jump), or a hydrocarbons' liquid of 4e-14 where the direct flash has
// none (toluene with 0.51 of water at 0.45 bar). Each is answered with the direct flash's state at
// its T.
TEST(FlashSpecifications, AnEnthalpyBesideWhereTheHydrocarbonsLiquidBoilsAwayBesideTheFreeWaterIsTheDirectFlashsState) {
    const char* hydrocarbons[] = {"N-PENTANE", "N-HEXANE", "BENZENE", "TOLUENE"};
    static const Family external = {"PROPS_FLASH2W_EXT", nullptr, Kind::kFreeWater, true};
    const Family* families[] = {&Families()[4], &Families()[5], &external, &Families()[8]};
    std::mt19937_64 draw(20261295);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int answered = 0;
    for (int n = 0; n < 400; ++n) {
        const bool two = draw() % 2;
        const char* first = hydrocarbons[draw() % 4];
        const char* second = hydrocarbons[draw() % 4];
        if (two && first == second) continue;
        const double w = uniform(0.2, 0.8), p = std::exp(uniform(std::log(0.2), std::log(5.0)));
        const double share = two ? uniform(0.2, 0.8) : 1.0, beside = std::pow(10.0, uniform(-11.0, -7.0));
        const bool above = draw() % 2;
        Feed feed = {"water with hydrocarbons", {"WATER", first}, {w, (1.0 - w) * share}, 25.0, p, true,
                     Feed::Points::kNone};
        if (two) feed.names.push_back(second), feed.z.push_back((1.0 - w) * (1.0 - share));
        // The first double of T above which the direct flash has no hydrocarbons' liquid.
        double lo = -50.0, hi = 300.0;
        for (double mid = 0.5 * (lo + hi); mid > lo && mid < hi; mid = 0.5 * (lo + hi))
            (Direct(Kind::kFreeWater, feed.names, mid, p, feed.z).fraction[1] > 0.0 ? lo : hi) = mid;
        const double h = Direct(Kind::kFreeWater, feed.names, above ? hi + beside : lo - beside, p, feed.z).h;
        const props_test::Values given = Given(feed, true, "H", h);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + basis + ", " + first +
                                          (two ? std::string(" and ") + second : "") + " with " + Number(w) +
                                          " of water at " + Number(p) + " bar, H = " + Number(h);
                const Solved run = Solve(*f, feed, basis, given);
                if (!run.line.empty()) {
                    ADD_FAILURE() << label << ": " << run.line;
                    continue;
                }
                ++answered;
                const std::string why = Check(*f, feed, Spec::kPH, h, run);
                EXPECT_EQ(why, "") << label;
            }
    }
    EXPECT_GT(answered, 0);
}

// Nearly pure methanol with 2.4e-4 of n-pentane and 4.2e-10 of water by mass at 1.06 bar, its
// flow and H drawn from a seed, H given 1e-10 to 5e-10 K below or above the bubble point, T free,
// on the procedure basis of the flashes of a vapour and two liquids, alone and in the stream given
// by mass fractions. Their start left VFR at its default beside the liquids' factors, and the step
// that set it moved T off the start by what the start met to its rounding: where the liquid alone
// met H some 4e-10 K below the bubble point, the first step took T 3.7e-10 K further down, to a
// vapour fraction of 1.3e-12 where the procedure gives none, which the steps then kept. Each is
// answered with the direct flash's state at its T.
TEST(FlashSpecifications,
     AnEnthalpyBesideANearlyPureLiquidsBubblePointOnTheProcedureBasisOfTwoLiquidsIsTheDirectFlashsState) {
    const Family* families[] = {&Families()[2], &Families()[4], &Families()[7], &Families()[8]};
    const std::vector<std::string> names = {"WATER", "METHANOL", "N-PENTANE"};
    const double mass[3] = {4.2352066490520517e-10, 0.99975935429871132, 0.000240645277768138};
    const double p = 1.0575495962538173;
    std::vector<double> z;
    for (size_t i = 0; i < 3; ++i) z.push_back(mass[i] / MolarWeight(names[i]));
    const double sum = std::accumulate(z.begin(), z.end(), 0.0);
    for (double& e : z) e /= sum;
    std::mt19937_64 draw(20261347);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    int answered = 0;
    for (int n = 0; n < 24; ++n) {
        const double beside = uniform(1e-10, 5e-10), flow = std::pow(10.0, uniform(0.0, 1.0));
        const bool above = draw() % 2;
        StreamFeed byMass{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}}, {{"FR", Number(flow)}}};
        for (size_t i = 0; i < 3; ++i) byMass.values.push_back({"ZMR(\"" + names[i] + "\")", Number(mass[i])});
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            // The last double of T at which the direct flash has no vapour.
            double lo = -50.0, hi = 300.0;
            for (double mid = 0.5 * (lo + hi); mid > lo && mid < hi; mid = 0.5 * (lo + hi))
                (Direct(f->kind, names, mid, p, z).fraction[0] > 0.0 ? hi : lo) = mid;
            const double h = Direct(f->kind, names, above ? hi + beside : lo - beside, p, z).h;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", FR = " + Number(flow) +
                                      ", H = " + Number(h) + ", " + Number(beside) + " K" +
                                      (above ? " above" : " below") + " the bubble point";
            Feed feed = {"nearly pure methanol", names, z, 25.0, p, true, Feed::Points::kNone};
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "H", h), f->phases ? &byMass : nullptr);
            if (!run.line.empty()) {
                ADD_FAILURE() << label << ": " << run.line;
                continue;
            }
            ++answered;
            // In the stream, the feed that it hands its flash.
            feed.z = FlashFeed(*f, names, z, run);
            EXPECT_EQ(Check(*f, feed, Spec::kPH, h, run), "") << label;
        }
    }
    EXPECT_GT(answered, 0);
}

// A cold gas (two of methane, nitrogen and oxygen) with water some 1e-7 to 1e-4 of itself beyond
// what its vapour holds (1e-14 to 1e-11 of it), so that free water of some 1e-15 to 1e-20 forms,
// drawn from a seed, at -148 to -130 C and 0.1 to 1 bar, equation basis: at T and P alone, and H
// given, T free, in the stream; and so with two full liquids, the water's liquid either one as
// they are numbered. The start took the flash procedure's free water below a few units in the last
// place of 1 for a closure's rounding and put its water into an incipient liquid 1 of some 1e-15,
// which the steps then took for water's own liquid (the vapour's water some 1e-8 for a feed of
// 1e-14), to the iteration limit; the three-phase flash's liquid 2 likewise. Each is now the direct
// flash's state, its water's liquid to its own size.
TEST(FlashSpecifications, FreeWaterBesideAColdGasIsTheDirectFlashsStateToItsOwnSize) {
    const char* gases[] = {"METHANE", "NITROGEN", "OXYGEN"};
    std::mt19937_64 draw(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 48; ++n) {
        const size_t a = draw() % 3, b = (a + 1 + draw() % 2) % 3;
        const double t = uniform(-148.0, -130.0), p = std::pow(10.0, uniform(-1.0, 0.0)), x = uniform(0.05, 0.95);
        const double beyond = std::pow(10.0, uniform(-7.0, -4.0));
        const bool alone = n % 2 == 0;
        const Family& f = Families()[n < 16 ? (alone ? 4 : 8) : (alone ? 3 : 7)];
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {gases[a], "WATER", gases[b]};
        const double held = Direct(f.kind, names, t, p, {0.99 * x, 0.01, 0.99 * (1.0 - x)}).c[0][1];
        const double w = held * (1.0 + beyond);
        const Feed feed = {"cold gas",         names, {x * (1.0 - w), w, (1.0 - x) * (1.0 - w)}, t, p, true,
                           Feed::Points::kNone};
        const State d = Direct(f.kind, names, t, p, feed.z);
        // The water's liquid, which the numbering may call liquid 1, whose fraction the direct flash
        // gives only as what the others leave of 1: from the water's balance.
        const int water = d.c[2][1] >= d.c[1][1] ? 2 : 1;
        const double liquid = (w - d.fraction[0] * d.c[0][1]) / d.c[water][1];
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + names[0] + " and " + names[2] +
                                  " with " + Number(w) + " of water at " + Number(t) + " C and " + Number(p) +
                                  " bar, water's liquid " + Number(liquid);
        ASSERT_GT(liquid, 0.0) << label;
        const Solved run = Solve(f, feed, "Equation", alone ? GivenTP(t, p) : Given(feed, true, "H", d.h));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(f, feed, Spec::kPH, d.h, run), "") << label;
        const double lf = SolvedValue(f, run, water == 2 ? "LF2" : "LF1", std::nan(""));
        EXPECT_LE(std::fabs(lf - liquid), 1e-6 * liquid) << label << ": LF" << water << " = " << Number(lf);
    }
}

// A deep trace (1e-300 to 1e-30 of one component beside two or three others), drawn from a seed,
// with a vapour fraction given inside the two phases or within 1e-9 or 1e-12 of 0 or 1, T or P
// free, on the two-phase and three-phase flashes alone and in the stream, on the equation basis,
// where the main steps, sized by the variables' types, can take the trace's shares to 0. Each
// answer is the direct flash's state at its T and P, and the phases hold the trace's feed to 1e-9
// of it; where there is none, one line says why.
TEST(FlashSpecifications, ADeepTraceIsHeldToItsFeedOnTheEquationBasis) {
    // No water: beside water's liquid the three-phase flash's state may jump, which Check does not
    // know.
    const char* names[] = {"METHANE", "ETHANE",   "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE", "BENZENE",
                           "TOLUENE", "NITROGEN", "CO2",     "METHANOL", "ETHANOL",   "OXYGEN"};
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[6]};
    std::mt19937_64 draw(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every twenty-ninth state and family in turn (a trace that ends at
    // the iteration limit costs some seconds there).
    const size_t stride = props_test::GridStride(29);
    size_t count = 0;
    int answered = 0, states = 0;
    while (states < 32) {
        std::vector<std::string> list;
        while (list.size() < 3 + draw() % 2) {
            const std::string name = names[draw() % 13];
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        }
        std::vector<double> z;
        double sum = 0.0;
        for (size_t i = 0; i + 1 < list.size(); ++i) z.push_back(uniform(0.1, 1.0)), sum += z.back();
        for (double& v : z) v /= sum;
        const double trace = std::pow(10.0, uniform(-300.0, -30.0));
        z.push_back(trace);
        const double t = uniform(-150.0, 250.0), p = std::exp(uniform(std::log(0.5), std::log(30.0)));
        const Feed feed = {"deep trace", list, z, t, p, false, Feed::Points::kNone};
        const double ends[] = {1e-9, 1e-12, 1.0 - 1e-9, 1.0 - 1e-12};
        const double vf = draw() % 2 ? ends[draw() % 4] : Direct(Kind::kTwoPhase, list, t, p, z).fraction[0];
        if (!(vf > 0.0 && vf < 1.0)) continue;
        ++states;
        const bool tFree = draw() % 2;
        const props_test::Values given = Given(feed, tFree, "VF", vf);
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + Number(trace) + " of " +
                                      list.back() + " at T = " + Number(t) + ", P = " + Number(p) +
                                      ", VF = " + Number(vf) + (tFree ? ", T free" : ", P free");
            const Solved run = Solve(*f, feed, "Equation", given);
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                continue;
            }
            ++answered;
            EXPECT_EQ(Check(*f, feed, tFree ? Spec::kPVF : Spec::kTVF, vf, run), "") << label;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            const bool two = f->kind == Kind::kTwoPhase;
            const char* fractions[3] = {"VF", two ? "LF" : "LF1", "LF2"};
            const char* compositions[3] = {"Y", two ? "X" : "X1", "X2"};
            double held = 0.0;
            for (int k = 0; k < (two ? 2 : 3); ++k) {
                const auto fraction = run.values.find(at + fractions[k]);
                held += (fraction == run.values.end() ? vf : fraction->second) *
                        run.values.at(at + compositions[k] + "(\"" + list.back() + "\")");
            }
            EXPECT_NEAR(held, trace, 1e-9 * trace) << label;
        }
    }
    if (stride == 1) {
        // The equation basis answers all 96.
        EXPECT_EQ(answered, 96);
    }
}

// A hydrocarbon liquid with a few % of methanol and water, another hydrocarbon at 1e-7 to 1e-6, a
// deep trace of a light gas (1e-45 to 1e-30) and a deeper one (1e-250 to 1e-200), drawn from a
// seed, a vapour fraction of 1e-9 given at 180 to 230 C, P free (some 10 to 30 bar), on the
// three-phase flashes alone, on both bases. The polishing's steps left the rounding of the traces'
// rows in the flash's LOCK1, which its procedure gives as 0 with no slope, and the polishing took
// that for a miss of all of LOCK1's row and refused them: the equation basis then left the absent
// liquid 2 at some 1e-31, or a light trace's balance off by 4e-10 of its feed (ethane at 4e-40 in
// benzene at 200 C). Each state is answered on both bases, each trace held to its feed.
TEST(FlashSpecifications, DeepTracesBesideAPolarLiquidsBubblePointAreHeldToTheirFeeds) {
    const char* majors[] = {"BENZENE", "TOLUENE", "N-HEXANE"};
    const char* lights[] = {"METHANE", "ETHANE", "PROPANE", "NITROGEN"};
    const char* deeps[] = {"N-BUTANE", "N-PENTANE", "OXYGEN", "CO2"};
    const Family* families[] = {&Families()[2], &Families()[3]};
    std::mt19937_64 draw(20261262);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state.
    const size_t stride = props_test::GridStride(7);
    for (size_t n = 0; n < 100; ++n) {
        const std::string major = majors[draw() % 3];
        std::string minor = majors[draw() % 3];
        while (minor == major) minor = majors[draw() % 3];
        const std::string gas = lights[draw() % 4], deeper = deeps[draw() % 4];
        const std::vector<std::string> list = {"WATER", "METHANOL", gas, major, deeper, minor};
        const double water = uniform(0.005, 0.03), methanol = uniform(0.02, 0.1), small = uniform(1e-7, 1e-6);
        const double light = std::pow(10.0, uniform(-45.0, -30.0)), deep = std::pow(10.0, uniform(-250.0, -200.0));
        const std::vector<double> z = {water, methanol, light, 1.0 - water - methanol - small, deep, small};
        const double t = uniform(180.0, 230.0), vf = 1e-9;
        if (n % stride != 0) continue;
        const Feed feed = {"deep traces beside a polar liquid", list, z, t, 1.0, false, Feed::Points::kNone};
        const std::string label = major + " with " + Number(methanol) + " of methanol, " + Number(water) +
                                  " of water, " + Number(small) + " of " + minor + ", " + Number(light) + " of " + gas +
                                  " and " + Number(deep) + " of " + deeper + " at T = " + Number(t);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                const std::string on = label + ", " + f->type + ", " + basis;
                const Solved run = Solve(*f, feed, basis, Given(feed, false, "VF", vf));
                EXPECT_EQ(run.line, "") << on;
                if (!run.line.empty()) continue;
                EXPECT_EQ(Check(*f, feed, Spec::kTVF, vf, run), "") << on;
                for (size_t i : {size_t{2}, size_t{4}})
                    EXPECT_LE(std::fabs(HeldOf(run, "", list[i], vf) - z[i]), 1e-12 * z[i]) << on << ": " << list[i];
            }
    }
}

// A component with two deep traces (mass fractions of 1e-300 to 1e-250 and 1e-200 to 1e-150),
// drawn from a seed, in the two-phase stream given by mass fractions at 1e-3 to 1e7 kmol/h, a vapour
// fraction of 1e-6 to 1e-4 given at 1 to 250 bar, T free, on the equation basis. The stream keeps its
// own copy of each share of its flash; where a trace's shares were solved from its own rows with
// that copy held beside them, the copy's row held the vapour's share to its old 0 (ethanol at 3e-295
// beside propane), to the iteration limit. Each is answered, the traces held to their feeds (the
// component boils at one T, where its state jumps: the answer is the jump's ends' mix).
TEST(FlashSpecifications, DeepTracesInAStreamGivenByMassAreHeldToTheirFeeds) {
    const char* names[] = {"METHANE", "ETHANE",   "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE", "BENZENE",
                           "TOLUENE", "NITROGEN", "CO2",     "METHANOL", "ETHANOL",   "OXYGEN"};
    const Family& f = Families()[6];
    std::mt19937_64 draw(20261226);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state.
    const size_t stride = props_test::GridStride(5);
    int answered = 0;
    for (size_t n = 0; n < 160; ++n) {
        std::vector<std::string> list;
        while (list.size() < 3) {
            const std::string name = names[draw() % 13];
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        }
        const double w[3] = {1.0, std::pow(10.0, uniform(-300.0, -250.0)), std::pow(10.0, uniform(-200.0, -150.0))};
        const double p = std::exp(uniform(std::log(1.0), std::log(250.0))), flow = std::pow(10.0, uniform(-3.0, 7.0));
        const double vf = std::pow(10.0, uniform(-6.0, -4.0));
        if (n % stride != 0) continue;
        StreamFeed byMass{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}}, {{"FR", Number(flow)}}};
        for (size_t i = 0; i < list.size(); ++i) byMass.values.push_back({"ZMR(\"" + list[i] + "\")", Number(w[i])});
        const Feed feed = {"deep traces by mass", list, {}, 25.0, p, false, Feed::Points::kNone};
        const std::string label = list[0] + " with " + Number(w[1]) + " of " + list[1] + " and " + Number(w[2]) +
                                  " of " + list[2] + " by mass at P = " + Number(p) + ", VF = " + Number(vf) +
                                  ", FR = " + Number(flow);
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", vf), &byMass);
        if (!run.line.empty()) {
            // A T beyond its bounds or a K-value beyond its type's: no state meets the given values.
            EXPECT_NE(run.line.find("bound"), std::string::npos) << label << ": " << run.line;
            continue;
        }
        ++answered;
        const std::string at = std::string(f.type) + ".";
        for (size_t i = 1; i < list.size(); ++i) {
            const double feedOf = run.values.at(at + "Z(\"" + list[i] + "\")");
            const double held = vf * run.values.at(at + "Y(\"" + list[i] + "\")") +
                                run.values.at(at + "LF") * run.values.at(at + "X(\"" + list[i] + "\")");
            EXPECT_LE(std::fabs(held - feedOf), 1e-9 * feedOf) << label << ": " << list[i] << "'s balance";
        }
    }
    EXPECT_GT(answered, 0);
}

// Water with a deep trace of a gas or a hydrocarbon (1e-250 to 1e-200 of its flow), drawn from a
// seed, in the three-phase stream given by component flows of 10 to 1e6 kmol/h, a vapour fraction of
// 1e-12 to 1e-10 given at 0.01 to 1 bar, T free, on the equation basis. The flash's rows of its
// phases' molar masses hold each share beside the phase's molar mass, which is blind to a deep trace
// (water alone enters it with a slope of 0); where the trace's shares were solved from its own rows
// with those rows among them, they held the shares to what the molar masses made of them (pentane at
// 4e-228 kmol/h in water: its liquid share solved to half its balance), to the iteration limit. Each
// is answered, the trace held to its feed.
TEST(FlashSpecifications, ADeepTraceInWaterIsHeldToItsFeedOnTheThreePhaseStream) {
    const char* traces[] = {"METHANE", "ETHANE",  "PROPANE",  "N-BUTANE", "N-PENTANE", "N-HEXANE",
                            "BENZENE", "TOLUENE", "NITROGEN", "CO2",      "OXYGEN"};
    const Family& f = Families()[7];
    std::mt19937_64 draw(20261228);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state.
    const size_t stride = props_test::GridStride(5);
    for (size_t n = 0; n < 60; ++n) {
        // In either order (the trace first, the molar masses' rows come first among its own).
        std::vector<std::string> list = {"WATER", traces[draw() % 11]};
        if (draw() % 2) std::swap(list[0], list[1]);
        const std::string& of = list[0] == "WATER" ? list[1] : list[0];
        const double flow = std::pow(10.0, uniform(1.0, 6.0)), trace = flow * std::pow(10.0, uniform(-250.0, -200.0));
        const double p = std::pow(10.0, uniform(-2.0, 0.0)), vf = std::pow(10.0, uniform(-12.0, -10.0));
        if (n % stride != 0) continue;
        const StreamFeed byFlow{{{"COMPBASIS", "Mole-Flow"}},
                                {{"FCR(\"WATER\")", Number(flow)}, {"FCR(\"" + of + "\")", Number(trace)}}};
        const Feed feed = {"a deep trace in water by flow", list, {}, 25.0, p, false, Feed::Points::kNone};
        const std::string label = Number(flow) + " kmol/h of water with " + Number(trace) + " of " + of +
                                  " at P = " + Number(p) + ", VF = " + Number(vf);
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", vf), &byFlow);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = std::string(f.type) + ".";
        const double feedOf = run.values.at(at + "Z(\"" + of + "\")");
        EXPECT_LE(std::fabs(HeldOf(run, at, of, vf) - feedOf), 1e-9 * feedOf) << label << ": " << of << "'s balance";
    }
}

// Two of pentane, hexane, benzene and toluene with deep traces of water (mass fractions of 1e-300
// to 1e-290) and of a gas (1e-220 to 1e-150) and a light trace of another gas (1e-14 to 1e-10),
// drawn from a seed, in the free-water stream given by mass fractions, a vapour fraction of 1e-10
// to 1e-6 given at 0.5 to 5 bar, T free, on the equation basis. The free water is absent, its water
// tied to the vapour's by its K-value; where the deep traces' shares were solved from their own
// rows with the free water's water held beside them, it held the vapour's water to its old 0, the
// liquid's came out at half its balance, and the point was not kept, nor the gas's shares with it
// (n-pentane with 4 % of methanol, 1e-293 of water and 3e-192 of methane at 1.3 bar), to the
// iteration limit. Each is answered, the direct flash's state, both deep traces held to their feeds.
TEST(FlashSpecifications, DeepTracesOfWaterAndAGasBesideAnAbsentFreeWaterAreHeldToTheirFeeds) {
    const char* liquids[] = {"N-PENTANE", "N-HEXANE", "BENZENE", "TOLUENE"};
    const char* gases[] = {"METHANE", "ETHANE", "PROPANE", "NITROGEN"};
    const Family& f = Families()[8];
    std::mt19937_64 draw(20261229);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state.
    const size_t stride = props_test::GridStride(5);
    for (size_t n = 0; n < 60; ++n) {
        // Two liquids that boil some kelvin apart: beside a nearly pure liquid's boiling point (or
        // an azeotrope's, as of hexane and methanol) the given fraction lies between adjacent
        // doubles of T, farther from the direct flash's than Check allows.
        const size_t major = draw() % 4;
        std::vector<std::string> list = {liquids[major]};
        std::vector<double> w = {1.0};
        list.push_back(liquids[(major + 1 + draw() % 3) % 4]), w.push_back(uniform(0.1, 1.0));
        const size_t deep = draw() % 4, light = (deep + 1 + draw() % 3) % 4;
        list.insert(list.end(), {gases[deep], gases[light], "WATER"});
        w.insert(w.end(), {std::pow(10.0, uniform(-220.0, -150.0)), std::pow(10.0, uniform(-14.0, -10.0)),
                           std::pow(10.0, uniform(-300.0, -290.0))});
        const double p = std::exp(uniform(std::log(0.5), std::log(5.0))), vf = std::pow(10.0, uniform(-10.0, -6.0));
        const double flow = std::pow(10.0, uniform(-3.0, 2.0));
        if (n % stride != 0) continue;
        StreamFeed byMass{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}}, {{"FMR", Number(flow)}}};
        for (size_t i = 0; i < list.size(); ++i) byMass.values.push_back({"ZMR(\"" + list[i] + "\")", Number(w[i])});
        Feed feed = {"deep traces beside an absent free water", list, {}, 25.0, p, true, Feed::Points::kNone};
        std::string label = list[0];
        for (size_t i = 1; i < list.size(); ++i) label += ", " + Number(w[i]) + " of " + list[i];
        label += " by mass at P = " + Number(p) + ", VF = " + Number(vf);
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", vf), &byMass);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        feed.z = FlashFeed(f, list, {}, run);
        EXPECT_EQ(Check(f, feed, Spec::kPVF, vf, run), "") << label;
        const std::string at = std::string(f.type) + ".";
        for (const std::string& trace : {list[list.size() - 3], list.back()}) {
            const double feedOf = run.values.at(at + "Z(\"" + trace + "\")");
            EXPECT_LE(std::fabs(HeldOf(run, at, trace, vf) - feedOf), 1e-9 * feedOf) << label << ": " << trace;
        }
    }
}

// Nearly pure water with light components at 1e-8 to 1e-5 of it, drawn from a seed, T and P given
// beside its bubble point at 1 to 300 bar, on the free-water and three-phase flashes alone and in
// their streams, on both bases: the liquid of the others, where it forms, is some 1e-6 and what the
// other phases leave of 1, so that it carries the closure's rounding (some 4e-16), which the
// balance of a component that it holds carries too. Each state is answered, and is the direct
// flash's.
TEST(FlashSpecifications, NearlyPureWaterBesideItsBubblePointKeepsEveryBalance) {
    const char* lights[] = {"METHANE", "ETHANE", "N-PENTANE", "N-HEXANE", "BENZENE", "OXYGEN", "NITROGEN", "CO2"};
    const Family* families[] = {&Families()[4], &Families()[2], &Families()[8]};
    std::mt19937_64 draw(20261219);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state, family and basis in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    const int states = 12;
    for (int n = 0; n < states; ++n) {
        std::vector<std::string> list = {"WATER"};
        std::vector<double> z = {1.0};
        while (list.size() < 3 + draw() % 3) {
            const std::string name = lights[draw() % 8];
            if (std::find(list.begin(), list.end(), name) != list.end()) continue;
            list.push_back(name);
            z.push_back(std::pow(10.0, uniform(-8.0, -5.0)));
            z[0] -= z.back();
        }
        const double p = std::exp(uniform(0.0, std::log(300.0)));
        // The bubble point of the three-phase flash, by bisection, and T beside it.
        double below = -50.0, above = 450.0;
        while (true) {
            const double mid = 0.5 * (below + above);
            if (mid <= below || mid >= above) break;
            (Direct(Kind::kThreePhase, list, mid, p, z).fraction[0] > 0.0 ? above : below) = mid;
        }
        const double t = above + (draw() % 2 ? 1.0 : -1.0) * std::pow(10.0, uniform(-9.0, -3.0)) * (above + 273.15);
        const Feed feed = {"nearly pure water", list, z, t, p, true, Feed::Points::kNone};
        const props_test::Values given = GivenTP(t, p);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + feed.label +
                                          " at T = " + Number(t) + ", P = " + Number(p) + ", " + basis;
                const Solved run = Solve(*f, feed, basis, given);
                EXPECT_EQ(run.line, "") << label;
                if (run.line.empty()) {
                    EXPECT_EQ(Check(*f, feed, Spec::kPH, Direct(f->kind, list, t, p, z).h, run), "") << label;
                }
            }
    }
}

// A vapour fraction of 1e-12 to 1e-8 given beside the bubble point of a nearly pure liquid (1e-7
// to 1e-5 of another component, and in half the states 1e-4 to 1e-3 of water, which the three-phase
// flashes hold in a liquid of its own), drawn from a seed, P given from 0.002 to 30 bar and T free,
// on the two-phase and three-phase flashes alone and in the stream, on the procedure basis. There a
// unit in the last place of T moves the vapour fraction by more than it is, so that its row is met
// only as far as T's rounding allows. Each answer's T is within that rounding of the point (the
// direct flash's vapour fraction reaches the given one within 64 units in the last place of T), the
// major liquid's composition is its procedure's at T and P, each component's to 1e-9 of itself, and
// each component's balance holds to 1e-9 of its feed beside what each phase's fraction moves within
// that rounding times the phase's share of it. Where there is no answer, one line says why.
TEST(FlashSpecifications, ATinyVapourFractionBesideANearlyPureBubblePointLeavesEveryOutputAtItsProceduresValue) {
    const char* majors[] = {"N-BUTANE", "BENZENE", "N-HEXANE", "ETHANOL", "OXYGEN"};
    const char* traces[] = {"WATER", "METHANE", "TOLUENE", "N-PENTANE"};
    const Family* families[] = {&Families()[0], &Families()[3], &Families()[7]};
    std::mt19937_64 draw(20261220);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every forty-first state and family in turn (a state that ends at
    // the iteration limit costs some seconds there).
    const size_t stride = props_test::GridStride(41);
    size_t count = 0;
    for (int n = 0; n < 32; ++n) {
        const char* major = majors[draw() % 5];
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-7.0, -5.0)), p = std::exp(uniform(std::log(0.002), std::log(30.0)));
        const double vf = std::pow(10.0, uniform(-12.0, -8.0)), water = std::pow(10.0, uniform(-4.0, -3.0));
        Feed feed = {"nearly pure", {major, trace}, {1.0 - z, z}, 25.0, p, false, Feed::Points::kNone};
        if (draw() % 2 && feed.names[1] != "WATER") {
            feed.names.push_back("WATER");
            feed.z.push_back(water);
            feed.z[0] -= water;
        }
        const props_test::Values given = Given(feed, true, "VF", vf);
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + major + " with " +
                                      Number(z) + " of " + trace +
                                      (feed.names.size() > 2 ? " and " + Number(water) + " of water" : "") + " at " +
                                      Number(p) + " bar, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", given);
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                continue;
            }
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            const bool two = f->kind == Kind::kTwoPhase;
            const double t = run.values.at(at + "T");
            const State d = Direct(f->kind, feed.names, t, p, feed.z);
            // The direct flash 64 units in the last place of T (in kelvin) on either side.
            const double kelvin = t + 273.15, units = 64.0 * (std::nextafter(kelvin, HUGE_VAL) - kelvin);
            const State beside[2] = {Direct(f->kind, feed.names, t - units, p, feed.z),
                                     Direct(f->kind, feed.names, t + units, p, feed.z)};
            double reach[3] = {0.0, 0.0, 0.0};
            for (const State& b : beside)
                for (size_t q = 0; q < 3; ++q) reach[q] = std::max(reach[q], std::fabs(b.fraction[q] - d.fraction[q]));
            EXPECT_LE(std::fabs(d.fraction[0] - vf), reach[0])
                << label << ": the direct flash at T = " << Number(t) << " has VF = " << Number(d.fraction[0]);
            const size_t liquid = two || d.fraction[1] >= d.fraction[2] ? 1 : 2;
            const char* fractions[3] = {"VF", two ? "LF" : "LF1", "LF2"};
            const char* compositions[3] = {"Y", two ? "X" : "X1", "X2"};
            for (size_t i = 0; i < feed.names.size(); ++i) {
                auto of = [&](size_t q) { return run.values.at(at + compositions[q] + "(\"" + feed.names[i] + "\")"); };
                const double want = d.c[liquid][i];
                double moves = 0.0;
                for (const State& b : beside) moves = std::max(moves, std::fabs(b.c[liquid][i] - want));
                EXPECT_NEAR(of(liquid), want, 1e-9 * want + moves)
                    << label << ": " << compositions[liquid] << "(" << feed.names[i] << ") at T = " << Number(t);
                double held = 0.0, room = 1e-9 * feed.z[i];
                for (size_t q = 0; q < (two ? 2 : 3); ++q) {
                    const auto fraction = run.values.find(at + fractions[q]);
                    held += (fraction == run.values.end() ? vf : fraction->second) * of(q);
                    room += (reach[q] + 4.0 * DBL_EPSILON) * of(q);
                }
                EXPECT_NEAR(held, feed.z[i], room) << label << ": the balance of " << feed.names[i];
            }
        }
    }
}

// Pure water a little above its boiling point at 0.05 to 150 bar, drawn from a seed, with the
// enthalpy of its vapour there given and T free, on the free-water flash alone and in its stream,
// on both bases. The free-water flash's liquid 1 is the others' liquid, in which water is dissolved
// as its own K-value over that liquid has it (some 20 to 700 of the vapour's over the free
// water's), so that the start's incipient liquid 1 holds that much less water. Each state is
// answered and is the direct flash's.
TEST(FlashSpecifications, PureWaterVapourBesideItsBoilingPointOnTheFreeWaterFlash) {
    const Family* families[] = {&Families()[4], &Families()[8]};
    std::mt19937_64 draw(20261221);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state, family and basis in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (int n = 0; n < 8; ++n) {
        const double p = std::exp(uniform(std::log(0.05), std::log(150.0)));
        const Feed probe = {"water", {"WATER"}, {1.0}, 25.0, p, true, Feed::Points::kNone};
        // The boiling point, by bisection on the direct flash's vapour, and T above it.
        double below = 0.0, above = 400.0;
        while (true) {
            const double mid = 0.5 * (below + above);
            if (mid <= below || mid >= above) break;
            (Direct(Kind::kFreeWater, probe.names, mid, p, probe.z).fraction[0] > 0.5 ? above : below) = mid;
        }
        const double t = above + std::pow(10.0, uniform(-9.0, -3.0)) * (above + 273.15);
        const double h = Direct(Kind::kFreeWater, probe.names, t, p, probe.z).h;
        const Feed feed = {"water", {"WATER"}, {1.0}, t, p, true, Feed::Points::kNone};
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", water at " + Number(p) +
                                          " bar, H = " + Number(h) + ", " + basis;
                const Solved run = Solve(*f, feed, basis, Given(feed, true, "H", h));
                EXPECT_EQ(run.line, "") << label;
                if (run.line.empty()) {
                    EXPECT_EQ(Check(*f, feed, Spec::kPH, h, run), "") << label;
                }
            }
    }
}

// A pure component's enthalpy given inside its boiling point's jump, drawn from a seed (one of six
// components at 0.1 to 30 bar, the enthalpy of a vapour fraction from 0.02 to 0.98 between the
// jump's ends, and then of one within 1e-9 to 1e-7 of an end; then one of six more, cold gases
// among them, within 1e-16 to 1e-10 of an end), T free, on the two-phase flash alone and in the
// stream, on the equation basis: the answer is the ends' mix at the boiling point, in the stream as
// alone, where the direct flash at T gives only an end. The procedure basis's flash gives only the
// ends, and says so in one line, however near an end the enthalpy lies, or gives the end within
// its rounding. And the sweep's state, oxygen's vapour's enthalpy a hair below the boiling point's
// double of T, which the double gives as the liquid: the equation basis's start, that liquid, met
// the enthalpy as a mix within 1e-7 of the vapour, which it took for the direct flash's own end,
// and the steps ended on a vapour some 350 units in the last place of T below the boiling point,
// which the checks refused.
TEST(FlashSpecifications, APureComponentsEnthalpyInsideItsBoilingJumpIsTheEndsMixAloneAndInTheStream) {
    const char* names[] = {"WATER", "BENZENE", "N-HEXANE", "ETHANOL", "TOLUENE", "METHANOL"};
    const char* more[] = {"OXYGEN", "NITROGEN", "METHANE", "WATER", "BENZENE", "N-HEXANE"};
    const Family* families[] = {&Families()[0], &Families()[6]};
    std::mt19937_64 draw(20261222);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state, family and basis in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 18; ++n) {
        const char* name = n < 12 ? names[draw() % 6] : more[draw() % 6];
        const double p = std::exp(uniform(std::log(0.1), std::log(30.0)));
        const double near = n < 8 ? 0.0 : std::pow(10.0, n < 12 ? uniform(-9.0, -7.0) : uniform(-16.0, -10.0));
        const double vf = n < 8 ? uniform(0.02, 0.98) : draw() % 2 ? near : 1.0 - near;
        const Feed feed = {"pure", {name}, {1.0}, 25.0, p, false, Feed::Points::kNone};
        // The boiling point: the adjacent doubles between the direct flash's liquid and vapour.
        const auto [below, above] = TwoPhaseCrossing(
            feed, p, [](double fraction) { return fraction > 0.5; }, -250.0);
        const State liquid = Direct(Kind::kTwoPhase, feed.names, below, p, feed.z),
                    vapour = Direct(Kind::kTwoPhase, feed.names, above, p, feed.z);
        ASSERT_EQ(liquid.fraction[0], 0.0) << name << " at " << p << " bar";
        ASSERT_EQ(vapour.fraction[0], 1.0) << name << " at " << p << " bar";
        const double h = liquid.h + vf * (vapour.h - liquid.h);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + name + " at " +
                                          Number(p) + " bar, H = " + Number(h) + ", " + basis;
                const Solved run = Solve(*f, feed, basis, Given(feed, true, "H", h));
                if (std::string(basis) == "Procedure" &&
                    (n < 12 || run.line.find("lies inside the jump of the flash's state") != std::string::npos)) {
                    EXPECT_NE(run.line.find("lies inside the jump of the flash's state"), std::string::npos)
                        << label << ": " << run.line;
                    continue;
                }
                EXPECT_EQ(run.line, "") << label;
                if (!run.line.empty()) continue;
                const std::string at = f->phases ? std::string(f->type) + "." : "";
                EXPECT_NEAR(run.values.at(at + "T"), below, 1e-12 * (below + 273.15)) << label;
                EXPECT_NEAR(run.values.at(at + "VF"), vf, 1e-9) << label;
            }
    }
    const double p = 1.2472306665257535, h = -0.0060518925524441752;
    const Feed oxygen = {"pure", {"OXYGEN"}, {1.0}, 25.0, p, false, Feed::Points::kNone};
    const auto [below, above] = TwoPhaseCrossing(
        oxygen, p, [](double fraction) { return fraction > 0.5; }, -250.0);
    for (const char* basis : {"Procedure", "Equation"}) {
        const Solved run = Solve(Families()[0], oxygen, basis, Given(oxygen, true, "H", h));
        EXPECT_EQ(run.line, "") << "oxygen, " << basis;
        if (!run.line.empty()) continue;
        EXPECT_NEAR(run.values.at("T"), below, 1e-12 * (below + 273.15)) << "oxygen, " << basis;
        EXPECT_NEAR(run.values.at("VF"), 1.0, 1e-9) << "oxygen, " << basis;
    }
}

// Nearly pure water (1e-12 to 1e-8 of a gas) with a vapour fraction given at 1 - 1e-9, drawn from a
// seed (P from 0.05 to 5 bar, T free, or T from 20 to 150 C, P free), on the three-phase flashes
// alone and in the stream, on the equation basis. The liquid of 1e-9 is water, liquid 2 by the
// "Density" rule of the flashes' liquids; the equations left it in liquid 1, and gathering its
// fraction alone in liquid 2 led the steps back, liquid 2's composition being the absent one's,
// short of 1. The answer holds the liquid in liquid 2, liquid 1 absent.
TEST(FlashSpecifications, NearlyPureWatersLiquidBesideItsVapourIsLiquid2) {
    const char* gases[] = {"OXYGEN", "NITROGEN", "METHANE", "CO2", "ETHANE"};
    const Family* families[] = {&Families()[2], &Families()[3], &Families()[7]};
    std::mt19937_64 draw(20261255);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 16; ++n) {
        const char* gas = gases[draw() % 5];
        const double z = std::pow(10.0, uniform(-12.0, -8.0));
        const bool tFree = draw() % 2;
        const double t = uniform(20.0, 150.0), p = std::exp(uniform(std::log(0.05), std::log(5.0)));
        const double vf = 1.0 - 1e-9;
        const Feed feed = {"nearly pure water", {"WATER", gas}, {1.0 - z, z}, t, p, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + gas + (tFree ? " at " + Number(p) + " bar" : " at " + Number(t) + " C");
            const Solved run = Solve(*f, feed, "Equation", Given(feed, tFree, "VF", vf));
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            EXPECT_EQ(run.values.at(at + "LF1"), 0.0) << label;
            EXPECT_NEAR(run.values.at(at + "LF2"), 1e-9, 16.0 * DBL_EPSILON) << label;
        }
    }
}

// A trace of another component in nearly pure water boiling at 90 to 200 bar (300 to 365 C), where
// water dissolves in the others' liquid at every fraction, drawn from a seed: a vapour of 1e-12 to
// 1e-8 or a liquid of that size given, T free, on the equation basis, on the three-phase flashes
// alone and in the stream. The direct flash holds the trace in a liquid of the others' class there
// (its K-value Raoult's), present or incipient, and the vapour's share of it over the liquid's is
// the direct flash's just below the answer's T, not 1/s2 (100 to 250) times it.
TEST(FlashSpecifications, ATraceInWaterAboveTheTemperatureOfFullSolubilityKeepsRaoultsKValue) {
    const char* traces[] = {"ETHANOL", "BENZENE", "N-HEXANE", "TOLUENE", "METHANOL"};
    const Family* families[] = {&Families()[2], &Families()[3], &Families()[7]};
    std::mt19937_64 draw(20261257);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 12; ++n) {
        const char* trace = traces[draw() % 5];
        const double z = std::pow(10.0, uniform(-200.0, -9.0)), p = uniform(90.0, 200.0);
        const double small = std::pow(10.0, uniform(-12.0, -8.0)), vf = draw() % 2 ? small : 1.0 - small;
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, 25.0, p, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + trace + " at " + Number(p) + " bar, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Equation", Given(feed, true, "VF", vf));
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            auto share = [&](const char* phase) {
                const double w = run.values.at(at + phase + "(\"WATER\")");
                const double o = run.values.at(at + phase + "(\"" + trace + "\")");
                return o / (w + o);
            };
            const double t = run.values.at(at + "T");
            const State below = Direct(f->kind, feed.names, t - 1e-6, p, feed.z);
            const State above = Direct(f->kind, feed.names, t + 1e-6, p, feed.z);
            ASSERT_FALSE(below.c[0].empty() || above.c[0].empty()) << label;
            const double k = share("Y") / share("X2"), direct = below.c[0][1] / below.c[2][1];
            EXPECT_NEAR(k, direct, 1e-6 * direct) << label << " at T = " << Number(t);
            EXPECT_NEAR(above.c[0][1] / above.c[2][1], direct, 1e-6 * direct) << label << ", the dew point's liquid";
        }
    }
}

// A vapour of a hundredth to half of a hydrocarbon's trace (1e-12 to 1e-8) in nearly pure water,
// drawn from a seed, T or P free, on the free-water flashes alone and in the stream, on both bases.
// It forms at the three-phase point of the free water, the trace's liquid and the vapour, where the
// state jumps: the answer is their mix there. The direct flash let a phase form only where its
// composition sum passed 1 by 1e-12, and so put the jump some 4,000 units in the last place of P
// from where the equations have it exactly, which refused the equation basis's answer. The bases
// now meet the point within some units in the last place; the procedure basis may instead say that
// the value lies between the states of adjacent doubles, as a jump of a vapour of 1e-12 can.
TEST(FlashSpecifications, AVapourInsideTheJumpAtAFreeWaterThreePhasePointIsMetAlikeOnBothBases) {
    const char* traces[] = {"BENZENE", "TOLUENE", "N-HEXANE", "N-PENTANE", "N-BUTANE", "PROPANE"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261258);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 12; ++n) {
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-12.0, -8.0)), vf = z * uniform(0.01, 0.5);
        const bool tFree = draw() % 2;
        const double t = uniform(20.0, 150.0), p = std::exp(uniform(std::log(0.05), std::log(5.0)));
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, t, p, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label =
                std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) + " of " + trace +
                (tFree ? " at " + Number(p) + " bar" : " at " + Number(t) + " C") + ", VF = " + Number(vf);
            const Solved equation = Solve(*f, feed, "Equation", Given(feed, tFree, "VF", vf));
            const Solved procedure = Solve(*f, feed, "Procedure", Given(feed, tFree, "VF", vf));
            EXPECT_EQ(equation.line, "") << label;
            if (!procedure.line.empty()) {
                EXPECT_NE(procedure.line.find("adjacent doubles"), std::string::npos)
                    << label << ": " << procedure.line;
            }
            if (!equation.line.empty() || !procedure.line.empty()) continue;
            const std::string free = (f->phases ? std::string(f->type) + "." : "") + (tFree ? "T" : "P");
            const double a = equation.values.at(free), b = procedure.values.at(free);
            const double unit = std::nextafter(tFree ? b + 273.15 : b, HUGE_VAL) - (tFree ? b + 273.15 : b);
            EXPECT_LE(std::fabs(a - b), 64.0 * unit) << label << ": " << Number(a) << " and " << Number(b);
        }
    }
}

// A cold gas with a trace of water at its three-phase point, T given and P free: there the vapour
// fraction jumps between adjacent doubles of P from the gas beside the free water (no liquid 1) to
// the gas beside its own liquid (no free water). A vapour fraction given a little above the lower
// end leaves a free water of some 3e-11 to 3e-8 beside the two. The equation basis answers with P
// at the jump and the free water of the ends' mix there, to its own size and the rounding of the
// fractions: the checks that took the ends a rounding of P away, each moved along its own branch,
// held the mix's free water off the steps' state by more than that and refused it.
TEST(FlashSpecifications, AVapourGivenAtAColdGasThreePhasePointLeavesTheFreeWaterOfTheEndsMix) {
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261296);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 32; ++n) {
        // Less water than liquid 1 holds at T (1.08e-5 at -100 C), so that it forms without free water.
        const double z = std::pow(10.0, uniform(-5.5, -5.0)), t = uniform(-100.0, -85.0);
        const double share = std::pow(10.0, uniform(-5.0, -2.5));
        const Feed feed = {"nitrogen", {"WATER", "NITROGEN"}, {z, 1.0 - z}, t, 1.0, true, Feed::Points::kNone};
        // The adjacent doubles of P between which liquid 1 forms, and the ends there.
        double below = 1.0, above = 500.0;
        while (true) {
            const double mid = 0.5 * (below + above);
            if (mid <= below || mid >= above) break;
            (Direct(Kind::kFreeWater, feed.names, t, mid, feed.z).fraction[1] > 0.0 ? above : below) = mid;
        }
        const State ends[2] = {Direct(Kind::kFreeWater, feed.names, t, below, feed.z),
                               Direct(Kind::kFreeWater, feed.names, t, above, feed.z)};
        ASSERT_EQ(ends[0].fraction[1], 0.0) << t;
        ASSERT_EQ(ends[1].fraction[2], 0.0) << t;
        const double vf = ends[1].fraction[0] + share * (ends[0].fraction[0] - ends[1].fraction[0]);
        const double water = share * ends[0].fraction[2];  // the free water of the ends' mix
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", nitrogen with " + Number(z) +
                                      " of water at " + Number(t) + " C, VF = " + Number(vf);
            const Solved equation = Solve(*f, feed, "Equation", Given(feed, false, "VF", vf));
            EXPECT_EQ(equation.line, "") << label;
            if (!equation.line.empty()) continue;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            const double p = equation.values.at(at + "P");
            EXPECT_LE(std::fabs(p - above), 64.0 * (std::nextafter(above, HUGE_VAL) - above)) << label;
            const double lf2 = equation.values.at(at + "LF2");
            EXPECT_NEAR(lf2, water, 1e-7 * water + 16.0 * DBL_EPSILON) << label;
        }
    }
}

// An enthalpy given beside the bubble point of a light gas with a heavy trace: states that the
// seeded sweep drew, on the procedure basis, T free, each of which the checks refused. There the
// vapour fraction moves by up to 1e-10 a unit in the last place of T, and the slopes that
// differences take over a trace's shares overstate what T's rounding moves them by: the answer held
// a trace's share up to 4.5e-6 of itself off its procedure's value, which broke its balance or left
// it off the direct flash's. Each share is now its procedure's value at the answer's T.
TEST(FlashSpecifications, AnEnthalpyBesideALightGasBubblePointHoldsEachTraceAtItsProceduresValue) {
    const Feed oxygen = {"oxygen with a trace of propane",
                         {"OXYGEN", "PROPANE"},
                         {1.0, 2.2554770527682627e-93},
                         25.0,
                         0.093132792829050431,
                         false,
                         Feed::Points::kNone};
    const Solved alone = Solve(Families()[0], oxygen, "Procedure", Given(oxygen, true, "H", -0.014122461226006964));
    EXPECT_EQ(alone.line, "") << oxygen.label;
    if (alone.line.empty()) {
        EXPECT_EQ(Check(Families()[0], oxygen, Spec::kPH, -0.014122461226006964, alone), "") << oxygen.label;
    }
    // In the two-phase stream, given by mass flows and by mass fractions.
    struct Drawn {
        Feed feed;
        StreamFeed stream;
        double h;
    };
    const Drawn streams[] = {
        {{"nitrogen with 1.6e-41 kg/hr of ethane",
          {"NITROGEN", "ETHANE"},
          {},
          25.0,
          1.9768713907426885,
          false,
          Feed::Points::kNone},
         {{{"COMPBASIS", "Mass-Flow"}},
          {{"FMCR(\"NITROGEN\")", "0.0026369780682033613"}, {"FMCR(\"ETHANE\")", "1.6185120488210842e-41"}}},
         -0.011537186702301836},
        {{"nitrogen with 5.3e-13 of propane by mass",
          {"PROPANE", "NITROGEN"},
          {},
          25.0,
          93.10208695807691,
          false,
          Feed::Points::kNone},
         {{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}},
          {{"FMR", "0.01272390388937338"},
           {"ZMR(\"PROPANE\")", "5.2686652567387186e-13"},
           {"ZMR(\"NITROGEN\")", "0.9999999999994732"}}},
         -0.0042626677048393773},
    };
    for (const Drawn& d : streams) {
        const Solved run = Solve(Families()[6], d.feed, "Procedure", Given(d.feed, true, "H", d.h), &d.stream);
        EXPECT_EQ(run.line, "") << d.feed.label;
    }
    // A vapour fraction given beside nearly pure methanol's boiling point, met within P's rounding:
    // the flash's compositions stay those that hold the trace of water's balance at the given
    // fraction, not the flash's own at P, which belong to its own fraction there (4e-7 of the
    // water's balance apart).
    const Feed methanol = {
        "methanol with 3.4e-9 of water", {"WATER", "METHANOL"}, {}, 57.448651925954593, 1.0, true, Feed::Points::kNone};
    const StreamFeed byMole{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mass"}},
                            {{"FMR", "0.2718071564484727"},
                             {"ZR(\"WATER\")", "3.4083506043694161e-09"},
                             {"ZR(\"METHANOL\")", "0.9999999965916494"}}};
    const Solved run =
        Solve(Families()[7], methanol, "Procedure", Given(methanol, false, "VF", 0.13118650281814376), &byMole);
    EXPECT_EQ(run.line, "") << methanol.label;
}

// A liquid that the closure of the fractions leaves at some units in the last place of 1, where the
// procedures give a vapour and one liquid that sum to 1 less 7 or 9 of them: states that the seeded
// sweep drew, each of which the checks refused as a present phase (the absent phase's rounding was
// held to 4 units, a fraction's to 16). On the procedure basis, H given, T free, the answer is the
// direct flash's, the liquid absent.
TEST(FlashSpecifications, ALiquidAtTheClosuresRoundingIsAbsent) {
    struct Drawn {
        const Family& family;
        Feed feed;
        double h;
    };
    const Drawn states[] = {
        {Families()[3],
         {"carbon dioxide with water",
          {"METHANOL", "WATER", "CO2"},
          {1.0484664522451522e-12, 0.00032649962432021234, 0.99967350037463132},
          25.0,
          79.519416774982531,
          true,
          Feed::Points::kNone},
         0.00033930308009509164},
        {Families()[5],
         {"eight components",
          {"NITROGEN", "BENZENE", "WATER", "TOLUENE", "ETHANOL", "N-PENTANE", "OXYGEN", "ETHANE"},
          {0.08194267462606844, 0.17044690751131042, 0.23766561769629779, 0.069186594188502093, 0.021571343410521034,
           0.21757801572776625, 0.068214083394772196, 0.13339476344476175},
          25.0,
          4.7263761493960983,
          true,
          Feed::Points::kNone},
         0.0054914050446714796},
    };
    for (const Drawn& d : states) {
        const Solved run = Solve(d.family, d.feed, "Procedure", Given(d.feed, true, "H", d.h));
        EXPECT_EQ(run.line, "") << d.family.type << ", " << d.feed.label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(d.family, d.feed, Spec::kPH, d.h, run), "") << d.feed.label;
    }
    // A vapour that a procedure's output keeps at 4e-16, within its inputs' rounding, beside the
    // bubble point in the three-phase stream given by mass fractions: absent as the liquids are.
    const std::vector<std::string> names = {"BENZENE", "WATER", "ETHANE", "ETHANOL", "TOLUENE", "OXYGEN"};
    const std::vector<std::string> masses = {"0.031474842953534345", "0.018746237717283152", "0.68029426717002339",
                                             "0.17241680001514212",  "0.062169319947947499", "0.034898532196069539"};
    StreamFeed byMass{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}}, {{"FR", "2917.1233423762769"}}};
    for (size_t i = 0; i < names.size(); ++i) byMass.values.push_back({"ZMR(\"" + names[i] + "\")", masses[i]});
    const Feed feed = {"six components by mass", names, {}, 25.0, 1.329027784744323, true, Feed::Points::kNone};
    const Solved run = Solve(Families()[7], feed, "Procedure", Given(feed, true, "H", -0.031013935749780466), &byMass);
    EXPECT_EQ(run.line, "") << feed.label;
}

// An absent phase that the steps leave at a rounding's size (2.5e-323, 7e-20) beside a factor
// that is no rounding: states that the seeded sweep drew, on the equation basis, each of which the
// checks refused as a phase that the direct flash does not have. Zeroing such values together
// failed where one of them was needed (a present liquid's factor of 3e-23, which a given vapour
// fraction of 1e-9 reads through the factors' product): each is now put at 0 alone where together
// they are not. The answer is the direct flash's, the phase absent.
TEST(FlashSpecifications, AnAbsentPhaseAtARoundingsSizeIsPutAtZeroAlone) {
    const Feed hexane = {"hexane and benzene with 7e-15 of water",
                         {"BENZENE", "WATER", "N-HEXANE"},
                         {0.050822668265664152, 7.398751662308044e-15, 0.9491773317343285},
                         25.0,
                         14.359035444350145,
                         true,
                         Feed::Points::kNone};
    const StreamFeed byMole{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mole"}},
                            {{"FR", "0.013363697863747543"},
                             {"ZR(\"BENZENE\")", "0.050822668265664152"},
                             {"ZR(\"WATER\")", "7.398751662308044e-15"},
                             {"ZR(\"N-HEXANE\")", "0.9491773317343285"}}};
    const Solved stream = Solve(Families()[8], hexane, "Equation", Given(hexane, true, "VF", 1e-9), &byMole);
    EXPECT_EQ(stream.line, "") << hexane.label;
    const Feed nitrogen = {"nitrogen with 1.9e-7 of water",
                           {"WATER", "NITROGEN"},
                           {1.9312010577885874e-07, 0.9999998068798942},
                           25.0,
                           0.08018913107433305,
                           true,
                           Feed::Points::kNone};
    const Solved alone = Solve(Families()[2], nitrogen, "Equation", Given(nitrogen, true, "H", -0.0035523733548764621));
    EXPECT_EQ(alone.line, "") << nitrogen.label;
    const Feed propane = {"propane with 8.6e-8 of water",
                          {"PROPANE", "WATER"},
                          {0.99999991419224488, 8.5807755131726217e-08},
                          -113.36816425372911,
                          0.0043013629598165687,
                          true,
                          Feed::Points::kNone};
    const Solved tp = Solve(Families()[3], propane, "Equation", GivenTP(propane.t, propane.p));
    EXPECT_EQ(tp.line, "") << propane.label;
    if (tp.line.empty()) {
        EXPECT_EQ(tp.values.at("LF1"), 0.0) << propane.label;
    }
}

// A dew point given (VFR = 1) of a cold gas with a heavy trace of 1e-12 to 1e-9, drawn from a seed
// (a major of three, a trace of four, P from 0.01 to 1 bar), T free, on the procedure basis, on the
// two-phase and three-phase flashes alone and in the stream. Below such a dew point the liquid grows
// by some 1e-11 a kelvin, and the procedure's vapour fraction stays 1 to its last bit over some
// 1e-5 K: the residuals hold the point only as far as that band, and its border is the answer, as
// far as doubles tell it (the solve took the band for a set of solutions). The direct flash at the
// answer's T has the vapour alone to the rounding of a fraction, and the liquid 1e-4 of T below.
TEST(FlashSpecifications, ATracesDewPointOnTheProcedureBasisIsTheBorderOfItsBand) {
    const char* majors[] = {"OXYGEN", "NITROGEN", "METHANE"};
    const char* traces[] = {"N-PENTANE", "N-HEXANE", "BENZENE", "TOLUENE"};
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[6], &Families()[7]};
    std::mt19937_64 draw(20261253);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 16; ++n) {
        const char* major = majors[draw() % 3];
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-12.0, -9.0)), p = std::pow(10.0, uniform(-2.0, 0.0));
        const Feed feed = {"a gas with a trace", {major, trace}, {1.0 - z, z}, 25.0, p, false, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + major + " with " +
                                      Number(z) + " of " + trace + " at " + Number(p) + " bar";
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VFR", 1.0));
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            const double t = run.values.at((f->phases ? std::string(f->type) + "." : "") + "T");
            const double vapour = Direct(f->kind, feed.names, t, p, feed.z).fraction[0];
            const double below = Direct(f->kind, feed.names, t - 1e-4 * (t + 273.15), p, feed.z).fraction[0];
            EXPECT_LE(1.0 - vapour, 16.0 * DBL_EPSILON) << label << " at T = " << Number(t);
            EXPECT_LT(below, 1.0) << label << " at T = " << Number(t);
        }
    }
}

// A pure component's enthalpy at its boiling line above its critical pressure, drawn from a seed
// (one of four components at 1.05 to 1.4 times that pressure), T free, on every flash family alone
// and in the stream, on both bases. The phase's fraction still jumps there, but the liquid's and the
// vapour's enthalpies are alike: the enthalpy tells no mix of the jump's ends, and the answer is the
// direct flash's lone phase at T (the equation basis started from a mix that no flash has).
TEST(FlashSpecifications, APureComponentsEnthalpyAtItsBoilingLineAboveItsCriticalPressureIsALonePhase) {
    struct Pure {
        const char* name;
        double critical;  // bar
    };
    const Pure pures[] = {{"WATER", 220.6}, {"BENZENE", 48.9}, {"N-HEXANE", 30.2}, {"TOLUENE", 41.1}};
    std::mt19937_64 draw(20261252);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state, family and basis in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 8; ++n) {
        const Pure& pure = pures[draw() % 4];
        const double p = uniform(1.05, 1.4) * pure.critical;
        const bool water = std::string(pure.name) == "WATER";
        const Feed feed = {"pure", {pure.name}, {1.0}, 25.0, p, water, Feed::Points::kNone};
        const auto [below, above] = TwoPhaseCrossing(feed, p, [](double fraction) { return fraction > 0.5; });
        const State liquid = Direct(Kind::kTwoPhase, feed.names, below, p, feed.z),
                    vapour = Direct(Kind::kTwoPhase, feed.names, above, p, feed.z);
        ASSERT_EQ(liquid.fraction[0], 0.0) << pure.name << " at " << p << " bar";
        ASSERT_EQ(vapour.fraction[0], 1.0) << pure.name << " at " << p << " bar";
        ASSERT_NEAR(liquid.h, vapour.h, 1e-9 * std::fabs(vapour.h)) << pure.name << " at " << p << " bar";
        for (const Family& f : Families())
            for (const char* basis : {"Procedure", "Equation"}) {
                if ((f.kind == Kind::kFreeWater && !water) || count++ % stride != 0) continue;
                const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + pure.name + " at " +
                                          Number(p) + " bar, H = " + Number(vapour.h) + ", " + basis;
                const Solved run = Solve(f, feed, basis, Given(feed, true, "H", vapour.h));
                EXPECT_EQ(run.line, "") << label;
                if (!run.line.empty()) continue;
                EXPECT_EQ(Check(f, feed, Spec::kPH, vapour.h, run), "") << label;
            }
    }
}

// A pure component's vapour fraction given within 1e-12 to 1e-8 of 0 or 1, drawn from a seed (one
// of six components at its boiling point between 0.1 and 30 bar), T given and P free, on the two-
// and three-phase flashes alone and in their streams. The state jumps between adjacent doubles of P
// there, and the flash procedure at T and P gives only the jump's ends, one of which misses the
// given fraction by its own size: the procedure basis says so in one line (a stream of water took
// the vapour end for met and lost the liquid, its phase fractions summing to 1 - 1e-12). The
// equation basis answers the ends' mix, its phase fractions summing to 1.
TEST(FlashSpecifications, APureComponentsVapourFractionNearAnEndInsideItsBoilingJump) {
    const char* names[] = {"WATER", "BENZENE", "N-HEXANE", "ETHANOL", "TOLUENE", "METHANOL"};
    const Family* families[] = {&Families()[0], &Families()[2], &Families()[6], &Families()[7]};
    std::mt19937_64 draw(20261231);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state, family and basis in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 8; ++n) {
        const char* name = names[draw() % 6];
        const double p = std::exp(uniform(std::log(0.1), std::log(30.0)));
        const double near = std::pow(10.0, uniform(-12.0, -8.0));
        const double vf = draw() % 2 ? near : 1.0 - near;
        const Feed feed = {"pure", {name}, {1.0}, 25.0, p, false, Feed::Points::kNone};
        // The boiling point at p: the liquid's side of the adjacent doubles of T.
        const double below = TwoPhaseCrossing(feed, p, [](double fraction) { return fraction > 0.5; }).first;
        const Feed at = {"pure", {name}, {1.0}, below, p, false, Feed::Points::kNone};
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + name + " at " +
                                          Number(below) + " C, VF = " + Number(vf) + ", " + basis;
                const Solved run = Solve(*f, at, basis, Given(at, false, "VF", vf));
                if (std::string(basis) == "Procedure") {
                    EXPECT_NE(run.line.find("lies inside the jump of the flash's state"), std::string::npos)
                        << label << ": " << run.line;
                    EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                    continue;
                }
                EXPECT_EQ(run.line, "") << label;
                if (!run.line.empty()) continue;
                const std::string prefix = f->phases ? std::string(f->type) + "." : "";
                const double liquids = f->kind == Kind::kTwoPhase
                                           ? run.values.at(prefix + "LF")
                                           : run.values.at(prefix + "LF1") + run.values.at(prefix + "LF2");
                EXPECT_NEAR(vf + liquids, 1.0, 4.0 * DBL_EPSILON) << label;
            }
    }
}

// Nearly pure water (1e-8 to 1e-6 of benzene, 1e-13 to 1e-10 of another) given a vapour fraction
// within 1e-12 to 1e-9 of 1, drawn from a seed, P given from 1 to 50 bar and T free, on the
// free-water and three-phase flashes alone and in their streams, procedure basis. Beside the dew
// point of its free water the vapour fraction may move by 8e-10 a unit in the last place of T, so
// that neither of the adjacent doubles between which it is crossed meets the given one: the line
// says so and names them (the closure left the given one's 1e-12 in liquid 1, which the check then
// refused as "not the direct flash's"). An answer's T gives the fraction in the direct flash.
TEST(FlashSpecifications, AVapourFractionBetweenTheStatesOfAdjacentDoublesIsRefusedForThem) {
    const Family* families[] = {&Families()[4], &Families()[2], &Families()[8], &Families()[7]};
    const char* others[] = {"ETHANOL", "METHANOL", "N-HEXANE", "NITROGEN"};
    std::mt19937_64 draw(20261232);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    static const std::regex between("adjacent doubles of T, (\\S+) and (\\S+), whose");
    // Under the address sanitizer every fifth run, the families in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0;
    for (int n = 0; n < 16; ++n) {
        const double benzene = std::pow(10.0, uniform(-8.0, -6.0)), other = std::pow(10.0, uniform(-13.0, -10.0));
        const char* name = others[draw() % 4];
        const double vf = 1.0 - std::pow(10.0, uniform(-12.0, -9.0)), p = uniform(1.0, 50.0);
        const Feed feed = {
            "nearly pure water", {"WATER", "BENZENE", name}, {1.0 - benzene - other, benzene, other}, 25.0, p, true,
            Feed::Points::kNone};
        const double room = 1e-7 * (1.0 - vf) + 16.0 * DBL_EPSILON;
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(benzene) +
                                      " of benzene and " + Number(other) + " of " + name + " at " + Number(p) +
                                      " bar, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VF", vf));
            if (run.line.empty()) {
                EXPECT_EQ(VapourFractionMissed(*f, feed, run, vf, true, false), "") << label;
                continue;
            }
            EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
            EXPECT_EQ(run.line.find("not the direct flash's"), std::string::npos) << label << ": " << run.line;
            std::smatch m;
            if (!std::regex_search(run.line, m, between)) continue;
            for (int k = 1; k <= 2; ++k) {
                const double t = std::stod(m[k].str());
                EXPECT_GT(std::fabs(Direct(f->kind, feed.names, t, p, feed.z).fraction[0] - vf), room)
                    << label << ": " << run.line;
            }
        }
    }
}

// Nearly pure water with 1e-13 to 1e-10 of a light component, drawn from a seed, T given from 100
// to 340 C and a vapour fraction from 0.05 to 0.95, P free, on the three-phase flash alone and in
// the stream given by mass fractions, on the equation basis. The two phases span a band of P some
// 1e-8 of it wide, where the vapour fraction moves by some 1e-6 a unit in the last place of P: a
// steep but smooth change, no jump. Each answer's vapour fraction is the direct flash's at its P,
// to what that moves within 64 units in the last place of P; where there is none, one line says
// why.
TEST(FlashSpecifications, NearlyPureWatersNarrowTwoPhaseBandIsNoJump) {
    const char* lights[] = {"METHANE", "NITROGEN", "ETHANE", "OXYGEN"};
    const Family* families[] = {&Families()[2], &Families()[7]};
    std::mt19937_64 draw(20261223);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state and family in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (int n = 0; n < 8; ++n) {
        const char* light = lights[draw() % 4];
        const double z = std::pow(10.0, uniform(-13.0, -10.0)), t = uniform(100.0, 340.0), vf = uniform(0.05, 0.95);
        const Feed feed = {"nearly pure water", {"WATER", light}, {1.0 - z, z}, t, 1.0, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", water with " + Number(z) +
                                      " of " + light + " at " + Number(t) + " C, VF = " + Number(vf);
            const Solved run = Solve(*f, feed, "Equation", Given(feed, false, "VF", vf));
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                continue;
            }
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            const double p = run.values.at(at + "P"), units = 64.0 * (std::nextafter(p, HUGE_VAL) - p);
            const double direct = Direct(f->kind, feed.names, t, p, feed.z).fraction[0];
            double reach = 0.0;
            for (double beside : {p - units, p + units})
                reach = std::max(reach, std::fabs(Direct(f->kind, feed.names, t, beside, feed.z).fraction[0] - direct));
            EXPECT_LE(std::fabs(direct - vf), 1e-9 + reach)
                << label << ": the direct flash at P = " << Number(p) << " has VF = " << Number(direct);
        }
    }
}

// The liquid of the direct flash's state s of the feed z: its liquids' fractions, or where the
// vapour is 1 to the last bit, what its balances tell of a liquid below that rounding (the vapour
// then differs from the feed by it): the largest over the components of (z - y) / (x - y), x the
// incipient liquid that holds the component farthest from the vapour.
double Liquid(const State& s, const std::vector<double>& z) {
    if (s.fraction[1] > 0.0 || s.fraction[2] > 0.0) return s.fraction[1] + s.fraction[2];
    double sum = 0.0, liquid = 0.0;
    for (double v : z) sum += v;
    for (size_t i = 0; i < z.size(); ++i) {
        double apart = 0.0;
        for (size_t k = 1; k < 3; ++k)
            if (i < s.c[k].size() && std::fabs(s.c[k][i] - s.c[0][i]) > std::fabs(apart)) apart = s.c[k][i] - s.c[0][i];
        if (std::fabs(apart) > 1e-3 * s.c[0][i]) liquid = std::max(liquid, (z[i] / sum - s.c[0][i]) / apart);
    }
    return liquid;
}

// A dew point whose first liquid is a trace's: water at 1e-10 to 1e-6 in oxygen, nitrogen or
// methane, at 0.05 to 10 bar, where a hair below the point the water's liquid is some 1e-17 and the
// vapour fraction 1 to the last bit. States drawn from a seed, VFR = 1 with T free, on the
// three-phase and free-water flashes alone and in their streams, on both bases: each answer's T has
// the direct flash's vapour alone there (its liquids within the closure's rounding of 0) and a
// liquid 1e-9 of T below. Where there is none, one line says why.
TEST(FlashSpecifications, ATracesDewPointIsWhereItsLiquidForms) {
    const char* gases[] = {"OXYGEN", "NITROGEN", "METHANE"};
    const Family* families[] = {&Families()[2], &Families()[3], &Families()[4],
                                &Families()[5], &Families()[7], &Families()[8]};
    std::mt19937_64 draw(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every eleventh state, family and basis in turn.
    const size_t stride = props_test::GridStride(11);
    size_t count = 0;
    std::map<std::string, int> answered;
    const int states = 8;
    for (int n = 0; n < states; ++n) {
        const char* first = gases[draw() % 3];
        const char* second = gases[draw() % 3];
        if (std::string(first) == second) second = "ETHANE";
        const double w = std::pow(10.0, uniform(-10.0, -6.0)), a = uniform(0.1, 0.9);
        const double p = std::exp(uniform(std::log(0.05), std::log(10.0)));
        const Feed feed = {"water in gas", {first, second, "WATER"}, {a * (1.0 - w), (1.0 - a) * (1.0 - w), w}, 25.0, p,
                           true,           Feed::Points::kNone};
        const props_test::Values given = Given(feed, true, "VFR", 1.0);
        for (const Family* f : families)
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + Number(w) +
                                          " of water in " + Number(a) + " of " + first + " and " + second + " at " +
                                          Number(p) + " bar, " + basis;
                const Solved run = Solve(*f, feed, basis, given);
                if (!run.line.empty()) {
                    EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                    continue;
                }
                ++answered[basis];
                const double t = run.values.at(std::string(f->phases ? std::string(f->type) + "." : "") + "T");
                const State there = Direct(f->kind, feed.names, t, p, feed.z);
                const State below = Direct(f->kind, feed.names, t - 1e-9 * (t + 273.15), p, feed.z);
                EXPECT_EQ(there.fraction[0], 1.0) << label << " at T = " << Number(t);
                EXPECT_LE(Liquid(there, feed.z), 4.0 * DBL_EPSILON) << label << " at T = " << Number(t);
                EXPECT_GT(Liquid(below, feed.z), 0.0) << label << " below T = " << Number(t);
            }
    }
    if (stride == 1) {
        // Both bases answer all 48.
        EXPECT_EQ(answered["Equation"], states * 6);
        EXPECT_EQ(answered["Procedure"], states * 6);
    }
}

// A bubble or dew point set by a deep trace, on the procedure basis: water at 1e-13 to 1e-10 in
// oxygen, nitrogen or methane (VFR = 1), or water with 1e-220 to 1e-100 of propane or hexane, which
// the free water does not take (VFR = 0), at 0.05 to 10 bar, drawn from a seed, T free, on the
// free-water and three-phase flashes. The procedure's vapour fraction stays at its end to its last
// bit over some 1e-6 K beside the point, where the start may put T (these were refused as not
// unique): the answer's T has the direct flash's incipient phase absent (within the closure's
// rounding) and present 1e-9 of T beyond.
TEST(FlashSpecifications, ADeepTracesBubbleOrDewPointIsWhereItsPhaseFirstForms) {
    const char* gases[] = {"OXYGEN", "NITROGEN", "METHANE"};
    const char* oils[] = {"PROPANE", "N-HEXANE"};
    const Family* families[] = {&Families()[4], &Families()[2]};
    std::mt19937_64 draw(20261233);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int answered = 0;
    for (int n = 0; n < 16; ++n) {
        const bool dew = n % 2 == 0;
        const double trace = dew ? std::pow(10.0, uniform(-13.0, -10.0)) : std::pow(10.0, uniform(-220.0, -100.0));
        const double p = std::exp(uniform(std::log(0.05), std::log(10.0)));
        const Feed feed = {"deep trace",
                           {dew ? gases[draw() % 3] : oils[draw() % 2], "WATER"},
                           {dew ? 1.0 - trace : trace, dew ? trace : 1.0 - trace},
                           25.0,
                           p,
                           true,
                           Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + Number(trace) + " of " +
                                      feed.names[dew ? 1 : 0] + " in " + feed.names[dew ? 0 : 1] + " at " + Number(p) +
                                      " bar, " + (dew ? "VFR = 1" : "VFR = 0");
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VFR", dew ? 1.0 : 0.0));
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            ++answered;
            // The incipient phase's amount: the liquids' for a dew point, the vapour's for a bubble
            // point.
            auto incipient = [&](double t) {
                const State s = Direct(f->kind, feed.names, t, p, feed.z);
                return dew ? Liquid(s, feed.z) : s.fraction[0];
            };
            const double t = run.values.at(std::string(f->phases ? std::string(f->type) + "." : "") + "T");
            const double beyond = t + (dew ? -1e-9 : 1e-9) * (t + 273.15);
            EXPECT_LE(incipient(t), 4.0 * DBL_EPSILON) << label << " at T = " << Number(t);
            EXPECT_GT(incipient(beyond), 0.0) << label << " at T = " << Number(beyond);
        }
    }
    if (stride == 1) {
        EXPECT_EQ(answered, 32);
    }
}

// A bubble point (VFR = 0, T free) of a nearly pure light gas with a deep trace of water: oxygen,
// nitrogen or methane with 1e-30 to 1e-20 of water at 0.05 to 2 bar, drawn from a seed, on the
// free-water and three-phase flashes and their entropy variants, procedure basis. The gas boils in
// a jump, from all liquid to all vapour within a hair of T, and the flash procedure's own search
// for the point may end well above it (0.056 K above oxygen's at 0.127 bar), where the procedure
// basis's rows, met by every T below the point alike, let the steps end anywhere there. An
// answer's T has the direct flash's vapour absent and present 1e-9 of T above; a refusal names the
// K-values held at their bounds (the water's, far below its type's bound there).
TEST(FlashSpecifications, ANearlyPureGasWithADeepTraceOfWaterBoilsAtItsOwnPoint) {
    const char* gases[] = {"OXYGEN", "NITROGEN", "METHANE"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[2], &Families()[3]};
    std::mt19937_64 draw(20261319);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 40; ++n) {
        const double trace = std::pow(10.0, uniform(-30.0, -20.0));
        const double p = std::exp(uniform(std::log(0.05), std::log(2.0)));
        const std::vector<std::string> names = {gases[draw() % 3], "WATER"};
        const Feed feed = {"deep water", names, {1.0, trace}, 25.0, p, true, Feed::Points::kNone};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string label = std::string(f->type) + ", " + Number(trace) + " of water in " + feed.names[0] +
                                      " at " + Number(p) + " bar";
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "VFR", 0.0));
            if (!run.line.empty()) {
                EXPECT_NE(run.line.find("held at their bounds: "), std::string::npos) << label << ": " << run.line;
                continue;
            }
            const double t = run.values.at("T");
            const double above = t + 1e-9 * (t + 273.15);
            EXPECT_EQ(Direct(f->kind, feed.names, t, p, feed.z).fraction[0], 0.0) << label << " at T = " << Number(t);
            EXPECT_GT(Direct(f->kind, feed.names, above, p, feed.z).fraction[0], 0.0)
                << label << " at T = " << Number(above);
        }
    }
}

// The liquid and free-water model takes P and H with T free as well: its temperature is where the
// split of its liquids has the enthalpy, and its state the one that T and P given there make, on
// both bases, from a start far from it.
TEST(FlashSpecifications, TheLiquidsAloneTakePressureAndEnthalpy) {
    const Family lwe = {"PROPS_LWE", nullptr, Kind::kFreeWater};
    const Feed feed = {"methane, nitrogen, water, propane",
                       {"METHANE", "NITROGEN", "WATER", "PROPANE"},
                       {0.3477383989927595, 0.20269011809381285, 0.07464863805686758, 0.3749228448565602},
                       123.6,
                       0.5084901122342723,
                       true,
                       Feed::Points::kNone};
    const props_test::Values tp = GivenTP(feed.t, feed.p);
    for (const char* basis : {"Procedure", "Equation"}) {
        SCOPED_TRACE(basis);
        const Solved given = Solve(lwe, feed, basis, tp);
        ASSERT_EQ(given.line, "");
        const double h = given.values.at("H");
        const Solved free = Solve(
            lwe, feed, basis,
            {{"T", "25"}, {"T.SPEC", "1"}, {"P", Number(feed.p)}, {"P.SPEC", "4"}, {"H", Number(h)}, {"H.SPEC", "4"}});
        ASSERT_EQ(free.line, "");
        EXPECT_NEAR(free.values.at("T"), feed.t, 1e-9);
        for (const auto& [path, value] : given.values)
            if (path != "H") {
                EXPECT_NEAR(free.values.at(path), value, 1e-9 * (1.0 + std::fabs(value))) << path;
            }
    }
}

// A trace whose rows the steps leave unmet far below the scales: states that the seeded sweep
// drew in the stream, each of which ended at the iteration limit with no reason. A trace of 1e-141
// to 1e-264 whose shares stand at 0 in every phase (its K-value relation has no terms where the
// polishing's step starts), and copies in the stream that stay behind their flash's outputs as
// those go to their procedures' values (a vapour's share of 1e-79 whose copy stood at 1e-26 at
// 0.001 bar, an absent liquid's fraction of 5.4e-18 whose copy differed in its last digits). The
// answer is the direct flash's where the feed's mole fractions are known here (flows by mole; a
// bubble point's liquid is the feed); by mass the host's own checks stand.
TEST(FlashSpecifications, ATraceFarBelowTheScalesIsMetToItsOwnSizeInTheStream) {
    struct Drawn {
        const Family& family;
        const char* basis;
        Feed feed;
        StreamFeed stream;
        const char* member;  // given beside P, T free
        double value;
        Spec spec;
    };
    auto byMoleFlow = [](const std::vector<std::string>& names, const std::vector<double>& flows) {
        StreamFeed s{{{"COMPBASIS", "Mole-Flow"}}, {}};
        for (size_t i = 0; i < names.size(); ++i) s.values.push_back({"FCR(\"" + names[i] + "\")", Number(flows[i])});
        return s;
    };
    auto fractions = [](std::vector<double> flows) {
        double sum = 0.0;
        for (double f : flows) sum += f;
        for (double& f : flows) f /= sum;
        return flows;
    };
    const std::vector<double> oxygen = {0.49995662111512651, 2.5766458909026812e-141};
    const std::vector<double> ethane = {1.1968772244495742e-229, 0.016839623141308005, 0.23512074495024846};
    const Drawn states[] = {
        {Families()[6],
         "Equation",
         {"oxygen with 2.6e-141 of hexane",
          {"OXYGEN", "N-HEXANE"},
          fractions(oxygen),
          25.0,
          0.27022245117908344,
          false,
          Feed::Points::kNone},
         byMoleFlow({"OXYGEN", "N-HEXANE"}, oxygen),
         "VFR",
         0.0,
         Spec::kBubble},
        {Families()[7],
         "Procedure",
         {"1.2e-229 of ethane in hexane and propane",
          {"ETHANE", "N-HEXANE", "PROPANE"},
          fractions(ethane),
          25.0,
          0.072243831766396233,
          false,
          Feed::Points::kNone},
         byMoleFlow({"ETHANE", "N-HEXANE", "PROPANE"}, ethane),
         "H",
         -0.031002056684257658,
         Spec::kPH},
        {Families()[7],
         "Procedure",
         {"water and pentane with 7e-80 of methanol by mass at 0.001 bar",
          {"WATER", "N-PENTANE", "METHANOL"},
          {},
          25.0,
          0.0010266191183679468,
          true,
          Feed::Points::kNone},
         {{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}},
          {{"FR", "2961126.8147410615"},
           {"ZMR(\"WATER\")", "0.17385638507712292"},
           {"ZMR(\"N-PENTANE\")", "0.82614361492287702"},
           {"ZMR(\"METHANOL\")", "7.2795003025782083e-80"}}},
         "H",
         -0.0039652854540642522,
         Spec::kPH},
        {Families()[7],
         "Equation",
         {"pentane and water with 8e-264 kg/hr of butane",
          {"N-PENTANE", "WATER", "N-BUTANE"},
          {},
          25.0,
          77.507448682548187,
          true,
          Feed::Points::kNone},
         {{{"COMPBASIS", "Mass-Flow"}},
          {{"FMCR(\"N-PENTANE\")", "376.61034921394292"},
           {"FMCR(\"WATER\")", "76.901533802943007"},
           {"FMCR(\"N-BUTANE\")", "7.6883179918721159e-264"}}},
         "VF",
         0.79732658936457157,
         Spec::kPVF},
    };
    for (const Drawn& d : states) {
        const Solved run = Solve(d.family, d.feed, d.basis, Given(d.feed, true, d.member, d.value), &d.stream);
        EXPECT_EQ(run.line, "") << d.basis << ", " << d.feed.label;
        if (!run.line.empty() || d.feed.z.empty()) continue;
        if (d.spec != Spec::kBubble) {
            EXPECT_EQ(Check(d.family, d.feed, d.spec, d.value, run), "") << d.basis << ", " << d.feed.label;
            continue;
        }
        // Nearly pure oxygen boils in a jump that the direct flash at the answer's T steps past:
        // at the bubble point the liquid is the feed, its trace too.
        for (size_t i = 0; i < d.feed.names.size(); ++i) {
            const double x = run.values.at(std::string(d.family.type) + ".X(\"" + d.feed.names[i] + "\")");
            EXPECT_NEAR(x, d.feed.z[i], 1e-12 * d.feed.z[i]) << d.feed.label << ", " << d.feed.names[i];
        }
    }
}

// An enthalpy given beside the bubble point of a nearly pure liquid, on the procedure basis, T
// free, alone and in the stream: states that the seeded sweep drew, each of which the checks
// refused. The steps left the vapour fraction at 1e-15 to 4e-10 where its procedure gives 0 (its
// slope taken across the bubble point's kink made that look met), and putting it at 0 left the
// closure's liquid at 1 less it, and the stream's density and what follows from it where they were,
// so that the move was taken back. They now follow, and the answer is the direct flash's.
TEST(FlashSpecifications, AnEnthalpyBesideABubblePointLeavesNoVapourWhereItsProcedureHasNone) {
    using Points = Feed::Points;
    struct Drawn {
        const Family& family;
        Feed feed;
        double h;
        StreamFeed stream;  // the stream's own given feed, where it has one
    };
    const std::vector<double> hexane = {17.392995824811369, 2.1768991983580603e-11, 0.0079060351738863936,
                                        1.3948027714595583e-10};
    const double total = std::accumulate(hexane.begin(), hexane.end(), 0.0);
    const Drawn states[] = {
        {Families()[4],
         {"water with benzene and propane at 217 bar",
          {"BENZENE", "PROPANE", "WATER"},
          {2.5833324077143584e-05, 0.00014008263717453043, 0.99983408403874829},
          25.0,
          217.12314303075192,
          true,
          Points::kNone},
         0.0061844188668537759,
         {}},
        {Families()[0],
         {"methane with 3.3e-8 of nitrogen",
          {"METHANE", "NITROGEN"},
          {0.99999996709072825, 3.2909271697807954e-08},
          25.0,
          17.250745369340088,
          false,
          Points::kNone},
         -0.010427789110548032,
         {}},
        {Families()[5],
         {"water with 6e-14 of propane at 97 bar",
          {"WATER", "PROPANE"},
          {0.99999999999994016, 5.9820818591493178e-14},
          25.0,
          96.584616089191655,
          true,
          Points::kNone},
         -0.014231585606509228,
         {}},
        {Families()[5],
         {"ethanol with 6.6e-8 of water and 6.4e-10 of nitrogen",
          {"ETHANOL", "WATER", "NITROGEN"},
          {0.99999993322792136, 6.6132274820247569e-08, 6.3980381361254736e-10},
          25.0,
          37.818773405480158,
          true,
          Points::kNone},
         -0.0071660072884136118,
         {}},
        {Families()[6],
         {"nitrogen above its critical pressure", {"NITROGEN"}, {1.0}, 25.0, 45.077000466678463, false, Points::kNone},
         -0.0048223181442118785,
         {{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mole"}},
          {{"FR", "83.902363704974292"}, {"ZR(\"NITROGEN\")", "1"}}}},
        {Families()[6],
         {"hexane with water, 8e-12 of benzene and 1.3e-12 of oxygen",
          {"N-HEXANE", "OXYGEN", "WATER", "BENZENE"},
          {hexane[0] / total, hexane[1] / total, hexane[2] / total, hexane[3] / total},
          25.0,
          0.18395630336416643,
          false,
          Points::kNone},
         -0.031800305317205499,
         {{{"COMPBASIS", "Mole-Flow"}},
          {{"FCR(\"N-HEXANE\")", Number(hexane[0])},
           {"FCR(\"OXYGEN\")", Number(hexane[1])},
           {"FCR(\"WATER\")", Number(hexane[2])},
           {"FCR(\"BENZENE\")", Number(hexane[3])}}}},
    };
    for (const Drawn& d : states) {
        const Solved run = Solve(d.family, d.feed, "Procedure", Given(d.feed, true, "H", d.h),
                                 d.stream.options.empty() ? nullptr : &d.stream);
        EXPECT_EQ(run.line, "") << d.feed.label;
        if (run.line.empty()) {
            EXPECT_EQ(Check(d.family, d.feed, Spec::kPH, d.h, run), "") << d.feed.label;
        }
    }
}

// A small vapour fraction given beside water and one other component at their three-phase
// temperature, T free, drawn from a seed, on the procedure basis: there the vapour jumps from none
// to the other component's liquid boiled away, and a state inside the jump is the ends' mix, its
// vapour taken from the liquid that boils. The flash procedure gives only the ends; its answer took
// the given vapour from whichever liquid the closure of the fractions gives (water's beside oxygen,
// 4e-8 of oxygen too much; 1.3e-4 of a liquid beside pentane), and the checks let it stand because
// the fractions move by the whole jump within the rounding of T. Each answer now keeps every
// balance to its feed, as far as its fractions lie on the mix's line to 1e-7 of their own sizes
// (a liquid held at its end's, 7e-9 off the mix beside a vapour of 2e-5); the others are refused
// for the jump.
TEST(FlashSpecifications, AVapourGivenInsideAThreePhaseJumpIsTheEndsMixOrRefusedForIt) {
    const char* others[] = {"N-HEXANE", "N-PENTANE", "TOLUENE", "BENZENE", "OXYGEN", "ETHANE", "PROPANE", "CO2"};
    std::mt19937_64 draw(20261216);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state and family in turn.
    const size_t stride = props_test::GridStride(5);
    size_t count = 0, answered = 0;
    for (int n = 0; n < 12; ++n) {
        const char* other = others[draw() % 8];
        const double water = uniform(0.1, 0.95), p = std::exp(uniform(std::log(0.5), std::log(20.0)));
        const double vf = std::pow(10.0, uniform(-9.0, -3.0));
        const Feed feed = {"water and one other", {"WATER", other}, {water, 1.0 - water}, 25.0, p, true,
                           Feed::Points::kNone};
        for (const Family& f : Families()) {
            if (f.kind == Kind::kTwoPhase || count++ % stride != 0) continue;
            const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + Number(water) +
                                      " of water with " + other + " at " + Number(p) + " bar, VF = " + Number(vf);
            const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "VF", vf));
            if (!run.line.empty()) {
                if (run.line.find("jump") == std::string::npos &&
                    run.line.find("adjacent doubles") == std::string::npos)
                    ADD_FAILURE() << label << ": " << run.line;
                continue;
            }
            ++answered;
            const std::string at = f.phases ? std::string(f.type) + "." : "";
            const char* fractions[3] = {"VF", "LF1", "LF2"};
            const char* compositions[3] = {"Y", "X1", "X2"};
            for (size_t i = 0; i < feed.names.size(); ++i) {
                double held = 0.0, room = 1e-9 * feed.z[i];
                for (int k = 0; k < 3; ++k) {
                    const auto found = run.values.find(at + fractions[k]);
                    const double fraction = found == run.values.end() ? vf : found->second;
                    const double x = run.values.at(at + compositions[k] + "(\"" + feed.names[i] + "\")");
                    held += fraction * x;
                    room += (1e-7 * std::min(fraction, 1.0 - fraction) + 16.0 * DBL_EPSILON) * x;
                }
                EXPECT_NEAR(held, feed.z[i], room) << label << ": " << feed.names[i];
            }
        }
    }
    EXPECT_GT(answered, 0u);
}

// A small vapour fraction given with P free beside water and benzene's (or n-hexane's) three-phase
// pressure with a deep trace of a third component (states that the seeded sweep drew), equation
// basis, on the extended three-phase and free-water flashes. The trace spreads the three phases
// over a band of P some 3e-14 of itself wide, where the vapour grows from 0 to 0.02 as P falls.
// Over the three phases the minimisation of the flash procedure's Gibbs energy is singular to its
// rounding, and its moves along the singular direction took the vapour whole to where a liquid
// empties, and back: inside the band it answered no vapour, where each phase's composition sums to
// 1 within 16 units in the last place but the vapour's, whose sum was up to 1 + 1.7e-14, and the
// checks refused the equation basis's answer as not the direct flash's. Each is now answered, its
// vapour fraction the direct flash's within the rounding of P, every balance to its feed.
TEST(FlashSpecifications, AVapourInsideADeepTracesBandOfThreePhasesIsTheDirectFlashs) {
    static const Family threePhase = {"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    static const Family freeWater = {"PROPS_FLASH2W_EXT", nullptr, Kind::kFreeWater, true};
    struct Drawn {
        const Family& family;
        std::vector<std::string> names;
        std::vector<double> z;
        double t, vf;
    };
    const Drawn states[] = {
        {threePhase,
         {"WATER", "BENZENE", "TOLUENE"},
         {0.98528904704574938, 0.014710952954248589, 2.030832001480486e-15},
         161.80412947445058,
         1e-12},
        {freeWater,
         {"WATER", "N-HEXANE", "BENZENE"},
         {0.94984475551940228, 0.050155244480568323, 2.9334385628487546e-14},
         30.671279739983785,
         1.7247164362102309e-06},
    };
    for (const Drawn& d : states) {
        const Feed feed = {"water beside a deep trace", d.names, d.z, d.t, 1.0, false, Feed::Points::kNone};
        const std::string label = std::string(d.family.type) + ", water with " + d.names[1] + " and " + Number(d.z[2]) +
                                  " of " + d.names[2] + ", VF = " + Number(d.vf);
        const Solved run = Solve(d.family, feed, "Equation", Given(feed, false, "VF", d.vf));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(d.family, feed, run, d.vf, false, true), "") << label;
        for (size_t i = 0; i < d.names.size(); ++i)
            EXPECT_LE(std::fabs(HeldOf(run, "", d.names[i], d.vf) - d.z[i]), 1e-12 * d.z[i])
                << label << ": " << d.names[i] << "'s balance";
    }
}

// Water with a trace of a hydrocarbon below 5 C, a vapour fraction given and P free, drawn from a
// seed, on the procedure basis, on the three-phase flashes alone and in the stream: P comes out at
// some 1e-4 to 1e-2 bar, where the hydrocarbon's liquid is absent and its factor, at 0 beside it,
// moves no row. The Jacobian was singular for that factor alone, and the regularised steps took the
// absent liquid's incipient composition only some 8 % of the way each time, to the iteration limit
// (in the stream), or landed beside the state (its balance refused by the checks). Each is now the
// direct flash's.
TEST(FlashSpecifications, AnAbsentLiquidsFactorBesideWatersVapourAtMillibarsLeavesTheStepsWhole) {
    const char* others[] = {"N-BUTANE", "N-PENTANE", "N-HEXANE", "PROPANE", "TOLUENE"};
    const Family* families[] = {&Families()[2], &Families()[3], &Families()[7]};
    std::mt19937_64 draw(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const char* other = others[draw() % 5];
        const double z = std::pow(10.0, uniform(-7.0, -5.0)), t = uniform(-40.0, 5.0), vf = uniform(0.05, 0.95);
        const Family& f = *families[draw() % 3];
        if (n % stride != 0) continue;
        const Feed feed = {"water with a trace", {other, "WATER"}, {z, 1.0 - z}, t, 1.0, false, Feed::Points::kNone};
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", water with " + Number(z) + " of " +
                                  other + " at " + Number(t) + " C, VF = " + Number(vf);
        const Solved run = Solve(f, feed, "Procedure", Given(feed, false, "VF", vf));
        EXPECT_EQ(run.line, "") << label;
        if (run.line.empty()) {
            EXPECT_EQ(Check(f, feed, Spec::kTVF, vf, run), "") << label;
        }
    }
}

// Water with a deep trace of a gas (1e-200 to 1e-40) at its bubble point beside free
// water, drawn from a seed, P given and T free, on the equation basis, alone and in the stream. The
// trace is a phase of its own beside the free water, which boils whole at the point's T between
// adjacent doubles: the direct flash there has it all vapour, and the start at the point, with no
// vapour, held none of it. The steps then could not give it a liquid of 1e-76 beside the free
// water's 1, and ran to the iteration limit. Each answer now holds the trace's feed.
TEST(FlashSpecifications, ADeepTracesOwnPhaseBesideFreeWaterIsItsLiquidAtTheBubblePoint) {
    const char* traces[] = {"ETHANE", "PROPANE", "N-BUTANE", "CO2"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 36; ++n) {
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-200.0, -40.0)), p = std::exp(uniform(std::log(0.1), std::log(40.0)));
        const Family& f = *families[n % 3];
        if (n % stride != 0) continue;
        const Feed feed = {"water with a deep trace", {"WATER", trace}, {1.0, z}, 25.0, p, true, Feed::Points::kNone};
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", water with " + Number(z) + " of " +
                                  trace + " at " + Number(p) + " bar";
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VFR", 0.0));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        EXPECT_NEAR(HeldOf(run, at, trace), z, 1e-9 * z) << label;
        EXPECT_EQ(run.values.at(at + "VF"), 0.0) << label;
    }
}

// Water with two deep traces, a liquid's (1e-120 to 1e-30) and a gas's (1e-12 to 1e-3 of that), at
// its bubble point beside free water, drawn from a seed, P given and T free, on the equation basis,
// alone and in the stream. The direct flash at the point's T has the traces' own vapour of some
// 1e-10 of their liquid; the start put that vapour into liquid 1 whole, at liquid 1's composition,
// so that liquid 1 held 4e-11 more of the liquid's trace than its feed and 1e-8 less of the gas's,
// and from those rows the steps went astray to the iteration limit. Each answer now holds each
// trace's feed.
TEST(FlashSpecifications, TwoDeepTracesBesideFreeWaterAtTheBubblePointKeepEachOnesFeed) {
    const char* liquids[] = {"TOLUENE", "BENZENE", "N-HEXANE", "N-PENTANE"};
    const char* gases[] = {"PROPANE", "ETHANE", "METHANE", "N-BUTANE"};
    std::mt19937_64 draw(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const char *liquid = liquids[draw() % 4], *gas = gases[draw() % 4];
        const double zl = std::pow(10.0, uniform(-120.0, -30.0)), zg = zl * std::pow(10.0, uniform(-12.0, -3.0));
        const double p = std::pow(10.0, uniform(-1.3, 0.0));
        const Family& f = Families()[n % 2 == 0 ? 4 : 8];
        if (n % stride != 0) continue;
        const Feed feed = {"water with two deep traces", {liquid, "WATER", gas}, {zl, 1.0, zg}, 25.0, p, true,
                           Feed::Points::kNone};
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", water with " + Number(zl) + " of " +
                                  liquid + " and " + Number(zg) + " of " + gas + " at " + Number(p) + " bar";
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VFR", 0.0));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        EXPECT_NEAR(HeldOf(run, at, liquid), zl, 1e-12 * zl) << label;
        EXPECT_NEAR(HeldOf(run, at, gas), zg, 1e-12 * zg) << label;
        EXPECT_EQ(run.values.at(at + "VF"), 0.0) << label;
    }
}

// Nearly pure water with a trace (1e-12 to 1e-9) at T and P inside its narrow band of two phases,
// drawn from a seed, on the equation basis, on every family alone and in the stream. A unit in the
// last place of T (in kelvin, as the procedures take it) moves the vapour fraction by some 1e-4
// there, and the bases and the direct flash each compute it to no better: the checks held the
// answer to the direct flash's at the given T and P themselves, and refused one 2e-6 of itself off
// it. Each is now an answer, its vapour fraction within what a unit of T or P moves the direct
// flash's.
TEST(FlashSpecifications, AStateThatAUnitOfTheGivenTOrPMovesFastIsMetWithinIt) {
    const char* traces[] = {"ETHANOL", "METHANOL", "ETHANE", "NITROGEN"};
    std::mt19937_64 draw(20261219);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 36; ++n) {
        const char* trace = traces[draw() % 4];
        const double z = std::pow(10.0, uniform(-12.0, -9.0)), p = std::exp(uniform(std::log(5.0), std::log(200.0)));
        const double target = uniform(0.1, 0.9);
        const Family& f = Families()[n % Families().size()];
        if (n % stride != 0) continue;
        const Feed feed = {"nearly pure water", {"WATER", trace}, {1.0 - z, z}, 25.0, p, true, Feed::Points::kNone};
        const double t = TwoPhaseCrossing(feed, p, [&](double fraction) { return fraction >= target; }).second;
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", water with " + Number(z) + " of " +
                                  trace + " at " + Number(t) + " C, " + Number(p) + " bar";
        const Solved run = Solve(f, feed, "Equation", GivenTP(t, p));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const double kelvin = t + 273.15, unitT = std::nextafter(kelvin, HUGE_VAL) - kelvin;
        const double unitP = std::nextafter(p, HUGE_VAL) - p;
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (const auto& [tt, pp] : {std::pair{t - unitT, p}, std::pair{t, p}, std::pair{t + unitT, p},
                                     std::pair{t, p - unitP}, std::pair{t, p + unitP}}) {
            const double vf = Direct(f.kind, feed.names, tt, pp, feed.z).fraction[0];
            low = std::min(low, vf), high = std::max(high, vf);
        }
        const double vf = run.values.at(std::string(f.phases ? std::string(f.type) + "." : "") + "VF");
        EXPECT_TRUE(vf >= low - 1e-9 && vf <= high + 1e-9) << label << ": VF = " << Number(vf) << ", the direct "
                                                           << "flash's from " << Number(low) << " to " << Number(high);
    }
}

// A gas with a trace of water just beyond its saturation at T and P, drawn from a seed, given by
// mass flows to the stream (whose equations hand its flash a feed that sums to N / (1e-05 + N)),
// on the equation basis: the free water that forms (1e-17 to 8e-16 of the feed) lies below the
// closure's rounding, and its composition sums to the feed's sum, not to 1. The checks took such a
// phase for an absent one's incipient composition, short of 1, and refused the state as a phase
// that the direct flash has not. Below a unit in the last place of 1 the free water's relation
// with its factor (1 plus the smaller) moves with neither, and the steps crawled to the iteration
// limit. Each is now an answer that holds the water's feed.
TEST(FlashSpecifications, AFreeWaterAtTheClosuresRoundingFromAFeedBelow1IsAPhase) {
    const char* gases[] = {"NITROGEN", "OXYGEN", "METHANE"};
    std::mt19937_64 draw(20261220);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const std::string gas = gases[draw() % 3];
        const double t = uniform(-130.0, -70.0), p = uniform(1.0, 30.0), flow = std::pow(10.0, uniform(-4.0, -1.0));
        const double excess = std::pow(10.0, uniform(-17.0, -15.1));
        const Family& f = Families()[7 + n % 2];
        if (n % stride != 0) continue;
        // The water that the gas holds at saturation: the vapour's beside a free water.
        const std::vector<std::string> names = {"WATER", gas};
        const double saturated = Direct(Kind::kFreeWater, names, t, p, {1e-6, 1.0 - 1e-6}).c[0][0];
        const double water = saturated + excess;
        const Feed feed = {"a gas with water", names, {water, 1.0 - water}, t, p, true, Feed::Points::kNone};
        const StreamFeed byMass{{{"COMPBASIS", "Mass-Flow"}},
                                {{"FMCR(\"WATER\")", Number(water * flow * MolarWeight("WATER"))},
                                 {"FMCR(\"" + gas + "\")", Number((1.0 - water) * flow * MolarWeight(gas))}}};
        const std::string label = std::string(f.phases) + ", " + gas + " with " + Number(water) + " of water at " +
                                  Number(t) + " C, " + Number(p) + " bar, " + Number(flow) + " kmol/hr";
        const Solved run = Solve(f, feed, "Equation", GivenTP(t, p), &byMass);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = std::string(f.type) + ".";
        const double fed = run.values.at(at + "Z(\"WATER\")");
        EXPECT_NEAR(HeldOf(run, at, "WATER"), fed, 1e-9 * fed) << label;
    }
}

// A light gas below its vapour pressure with a heavy trace, T and P given, drawn from a seed
// (nitrogen, oxygen or methane within some degrees of its triple point, with hexane, pentane or
// benzene at a part of its K-value, which lies from some 1e-12 down to below 1e-30), in the
// two-phase stream by mass flows, whose equations hand its flash a feed that sums to
// N / (1e-05 + N), on the equation basis. The start's absent liquid had its slack the feed's sum
// times the direct flash's, as the summation reads it, but VFR took the slack unscaled; the step
// that took up VFR's miss spread its rounding over the trace's shares (the vapour's hexane of
// 1.6e-38 moved to 9e-15), and the steps then left the absent liquid at 1e-18, below what its
// phase-factor relation tells from 0, holding 1e8 times the vapour's share of the trace, which the
// checks refused. Each state is the direct flash's: the liquid at 0 exactly and the vapour's trace
// to its own size.
TEST(FlashSpecifications, AGasFromAFeedBelow1KeepsItsHeavyTraceInTheVapour) {
    const char* gases[] = {"NITROGEN", "OXYGEN", "METHANE"};
    const double triple[] = {-210.0, -218.0, -182.0};  // about each gas's triple point (C)
    const char* heavies[] = {"N-HEXANE", "N-PENTANE", "BENZENE"};
    std::mt19937_64 draw(20261291);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    const Family& f = Families()[6];
    for (size_t n = 0; n < 48; ++n) {
        const size_t g = draw() % 3;
        const std::string gas = gases[g], heavy = heavies[draw() % 3];
        const double t = uniform(triple[g] - 4.0, triple[g] + 6.0), ratio = uniform(0.05, 0.9);
        const double flow = std::pow(10.0, uniform(-3.0, 0.0)), part = std::pow(10.0, uniform(-12.0, -3.0));
        if (n % stride != 0) continue;
        // The K-values at 1 bar (the vapour pressures, in bar): P below the gas's, and the trace a
        // part of its own K-value at P, so that no liquid forms.
        const std::vector<std::string> names = {heavy, gas};
        const std::vector<double> half = {0.5, 0.5};
        const std::vector<double> atOne = DirectCall<QXProc_PKVALUES>(names, t, 1.0, {half, half});
        const double p = ratio * atOne[1], z = std::min(1e-12, part * atOne[0] / p);
        const Feed feed = {"a gas with a heavy trace", names, {z, 1.0 - z}, t, p, false, Feed::Points::kNone};
        const StreamFeed byMass{{{"COMPBASIS", "Mass-Flow"}},
                                {{"FMCR(\"" + heavy + "\")", Number(z * flow * MolarWeight(heavy))},
                                 {"FMCR(\"" + gas + "\")", Number((1.0 - z) * flow * MolarWeight(gas))}}};
        const std::string label = gas + " with " + Number(z) + " of " + heavy + " at " + Number(t) + " C, " +
                                  Number(p) + " bar, " + Number(flow) + " kmol/hr";
        const State d = Direct(Kind::kTwoPhase, names, t, p, feed.z);
        ASSERT_EQ(d.fraction[0], 1.0) << label;
        const Solved run = Solve(f, feed, "Equation", GivenTP(t, p), &byMass);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = std::string(f.type) + ".";
        EXPECT_EQ(run.values.at(at + "LF"), 0.0) << label;
        const double y = run.values.at(at + "Y(\"" + heavy + "\")"), rest = run.values.at(at + "Y(\"" + gas + "\")");
        EXPECT_NEAR(y / (y + rest), d.c[0][0], 1e-9 * d.c[0][0]) << label;
    }
}

// Nearly pure water with a deep trace (1e-25 to 1e-18), a small vapour fraction given and T free,
// drawn from a seed, on the free-water flashes, procedure basis. The flash's fraction climbs a few
// units in the last place of T at a time there, and some tens of units above, its free water boils
// away whole. Where that jump lies within the rounding of the answer's T, the answer is the
// jump's end, their mix, or a state that doubles tell: a vapour fraction met only within a unit of
// T kept the compositions of the flash's own fraction at T, and held up to 8 % too much of the
// trace, which the checks let pass as what the fractions move within T's rounding. Each such
// answer now holds the trace's feed, or the refusal says that doubles cannot tell the state.
TEST(FlashSpecifications, AGivenFractionBesideAJumpWithinTsRoundingKeepsTheTracesBalance) {
    const char* traces[] = {"TOLUENE", "BENZENE", "N-HEXANE", "PROPANE", "METHANE"};
    const Family* families[] = {&Families()[4], &Families()[5]};
    std::mt19937_64 draw(20261221);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 60; ++n) {
        const char* trace = traces[draw() % 5];
        const double z = std::pow(10.0, uniform(-25.0, -18.0)), p = std::pow(10.0, uniform(-1.3, 1.3));
        const double vf = std::pow(10.0, uniform(-11.0, -7.0));
        const Family& f = *families[n % 2];
        if (n % stride != 0) continue;
        const Feed feed = {"water with a deep trace", {"WATER", trace}, {1.0 - z, z}, 25.0, p, true,
                           Feed::Points::kNone};
        const std::string label = std::string(f.type) + ", water with " + Number(z) + " of " + trace + " at " +
                                  Number(p) + " bar, VF = " + Number(vf);
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "VF", vf));
        if (!run.line.empty()) {
            EXPECT_EQ(run.line.find("iteration limit"), std::string::npos) << label << ": " << run.line;
            EXPECT_EQ(run.line.find("no step lowers"), std::string::npos) << label << ": " << run.line;
            continue;
        }
        // A whole jump within 64 units in the last place of T (in kelvin) on either side.
        const double t = run.values.at("T"), kelvin = t + 273.15;
        const double bits = 64.0 * (std::nextafter(kelvin, HUGE_VAL) - kelvin);
        const double below = Direct(f.kind, feed.names, t - bits, p, feed.z).fraction[0];
        const double above = Direct(f.kind, feed.names, t + bits, p, feed.z).fraction[0];
        if (!(std::max(below, above) > 0.5)) continue;
        EXPECT_NEAR(HeldOf(run, "", trace, vf), z, 1e-7 * z) << label;
    }
}

// States that the seeded sweep drew, each refused by the checks as not the direct flash's: nearly
// pure water, benzene or methanol's water with a trace, H given and T free (or a vapour fraction
// given and P free), on the procedure basis, alone and in the three-phase stream. The vapour
// fraction moves by some 1e-6 a unit in the last place of T there, and the procedures' slopes from
// differences over a staircase of such units may be some times that: the solve took the procedure's
// row for met within the rounding of T by that slope where the flash itself meets it only some 70
// units away. Each is now an answer whose given value the direct flash meets within 64 units of
// the answer's free T or P. So are methanol with 1.9e-12 of water at 21 bar and propane with 9e-12
// of water at 1 bar, H inside their bands, which a correction of the full step over the
// procedures' slopes across the band took off to a point beside it, refused as inside a jump.
TEST(FlashSpecifications, AValueInANearlyPureBandIsMetWhereTheFlashItselfMeetsIt) {
    struct Drawn {
        const Family& family;
        std::vector<std::string> names;
        props_test::Values feed;  // the stream's options and values, or the flash's Z
        props_test::Values options;
        double p, h, t, vf;  // H given beside P (T free), or VF beside T (P free) where h is NaN
    };
    const double none = std::nan("");
    const Drawn states[] = {
        {Families()[7],
         {"METHANE", "WATER"},
         {{"FMR", "289009.8742577174"},
          {"ZMR(\"METHANE\")", "2.6551866376580523e-11"},
          {"ZMR(\"WATER\")", "0.99999999997344824"}},
         {{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}},
         104.33414113902153,
         -0.01187380640679404,
         none,
         none},
        {Families()[7],
         {"WATER", "METHANOL", "METHANE"},
         {{"FMR", "0.09293671826495789"},
          {"ZR(\"WATER\")", "0.97587163209329564"},
          {"ZR(\"METHANOL\")", "0.024128367884165086"},
          {"ZR(\"METHANE\")", "2.2539294803749559e-11"}},
         {{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mass"}},
         173.06550762226829,
         -0.0044442459812610814,
         none,
         none},
        {Families()[7],
         {"CO2", "BENZENE"},
         {{"FMCR(\"CO2\")", "4.1976828678267349e-12"}, {"FMCR(\"BENZENE\")", "2.3135142435424187"}},
         {{"COMPBASIS", "Mass-Flow"}},
         6.6101034411230959,
         -0.013667385329120589,
         none,
         none},
        {Families()[7],
         {"N-HEXANE", "WATER"},
         {{"FMCR(\"N-HEXANE\")", "8.631927131458414e-06"}, {"FMCR(\"WATER\")", "180.77986608837847"}},
         {{"COMPBASIS", "Mass-Flow"}},
         7.6080938832794098,
         -0.03110738548906198,
         none,
         none},
        {Families()[0],
         {"WATER", "METHANOL"},
         {{"Z(\"WATER\")", "1.9259093259064331e-12"}, {"Z(\"METHANOL\")", "0.9999999999980741"}},
         {},
         20.892920109864317,
         0.0058336805367417803,
         none,
         none},
        {Families()[4],
         {"PROPANE", "WATER"},
         {{"Z(\"PROPANE\")", "0.99999999999085543"}, {"Z(\"WATER\")", "9.1445585989267719e-12"}},
         {},
         1,
         -0.017310804986171446,
         none,
         none},
        {Families()[0],
         {"PROPANE", "WATER", "TOLUENE"},
         {{"Z(\"PROPANE\")", "1.7017718521346401e-12"},
          {"Z(\"WATER\")", "0.99999999955381536"},
          {"Z(\"TOLUENE\")", "4.4448289282094164e-10"}},
         {},
         1.851999219736328,
         -0.035923595428540366,
         none,
         none},
        {Families()[5],
         {"OXYGEN", "TOLUENE", "WATER", "ETHANOL", "N-HEXANE", "NITROGEN"},
         {{"Z(\"OXYGEN\")", "5.933959361464314e-50"},
          {"Z(\"TOLUENE\")", "1.8571277726246055e-07"},
          {"Z(\"WATER\")", "0.25594839797073599"},
          {"Z(\"ETHANOL\")", "4.0732779138453302e-221"},
          {"Z(\"N-HEXANE\")", "0.74405141631647731"},
          {"Z(\"NITROGEN\")", "9.4882107500592366e-15"}},
         {},
         none,
         none,
         67.295786374793792,
         0.61824540713098108},
    };
    for (const Drawn& d : states) {
        const Family& f = d.family;
        const bool tFree = !std::isnan(d.h);
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + d.names[0] + " ... " +
                                  d.names.back() + (tFree ? ", H = " + Number(d.h) : ", VF = " + Number(d.vf));
        // Alone, the flash's Z; in the stream, what the stream's feed gives it.
        Feed feed = {"drawn", d.names, {}, tFree ? 25.0 : d.t, tFree ? d.p : 1.0, false, Feed::Points::kNone};
        if (!f.phases)
            for (const auto& member : d.feed) feed.z.push_back(std::stod(member.second));
        const props_test::Values given = tFree ? Given(feed, true, "H", d.h) : Given(feed, false, "VF", d.vf);
        const StreamFeed stream{d.options, d.feed};
        const Solved run = Solve(f, feed, "Procedure", given, f.phases ? &stream : nullptr);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        const std::vector<double> z = FlashFeed(f, d.names, feed.z, run);
        const double free = run.values.at(at + (tFree ? "T" : "P"));
        const auto [low, high] = BesideFree(f.kind, d.names, tFree ? free : d.t, tFree ? d.p : free, z, tFree);
        const double want = tFree ? d.h : d.vf, lo = tFree ? low.h : low.fraction[0],
                     hi = tFree ? high.h : high.fraction[0];
        // The given value's row is met to the tolerance over its terms besides.
        const double room = 1e-12 * std::fabs(want);
        EXPECT_TRUE(want >= std::min(lo, hi) - room && want <= std::max(lo, hi) + room)
            << label << ": the direct flash has " << Number(lo) << " and " << Number(hi) << " 64 units each way";
    }
}

// A state that the sweep drew: an enthalpy given at a pressure, T free, alone or in the stream.
struct DrawnEnthalpy {
    const Family& family;
    std::vector<std::string> names;
    props_test::Values feed;  // the stream's values, or the flash's Z
    props_test::Values options;
    double p, h;
};

// Solved on the basis, the state is the direct flash's at the answer's T, meeting the given H.
void ExpectDirectFlashsState(const DrawnEnthalpy& d, const char* basis) {
    const Family& f = d.family;
    const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + d.names[0] + " ... " + d.names.back() +
                              ", H = " + Number(d.h) + ", " + basis;
    Feed feed = {"drawn", d.names, {}, 25.0, d.p, false, Feed::Points::kNone};
    if (!f.phases)
        for (const auto& member : d.feed) feed.z.push_back(std::stod(member.second));
    const StreamFeed stream{d.options, d.feed};
    const Solved run = Solve(f, feed, basis, Given(feed, true, "H", d.h), f.phases ? &stream : nullptr);
    EXPECT_EQ(run.line, "") << label;
    if (!run.line.empty()) return;
    feed.z = FlashFeed(f, d.names, feed.z, run);
    EXPECT_EQ(Check(f, feed, Spec::kPH, d.h, run), "") << label;
}

// Enthalpies given beside a phase border, T free, on the procedure basis, alone and in the stream:
// states that the sweep drew, each refused at the iteration limit. A liquid's or a vapour's flat a
// hair from its bubble or dew point (3e-8 K below a bubble point), where the procedure's own
// derivatives step T by 1e-6 of it across the border: its vapour fraction of 0 took a slope there
// that held T against the enthalpy's row, and the steps crept. And a free water's or a liquid's
// fraction of some 1e-12 beside its border, where the steps went to and fro across the enthalpy's
// root by 1e-10 K: the bracket between two of them that ended on a double meeting the row exactly
// was not taken. Each is now the direct flash's state at its T, meeting the given H.
TEST(FlashSpecifications, AnEnthalpyBesideAPhaseBorderIsTheDirectFlashsStateAtItsT) {
    const DrawnEnthalpy states[] = {
        {Families()[2],
         {"WATER", "ETHANE"},
         {{"Z(\"WATER\")", "0.12813339309876956"}, {"Z(\"ETHANE\")", "0.87186660690123041"}},
         {},
         1,
         0.0015199451252446133},
        {Families()[5],
         {"BENZENE", "ETHANOL", "METHANE", "N-BUTANE", "N-PENTANE", "WATER"},
         {{"Z(\"BENZENE\")", "0.11451694828147001"},
          {"Z(\"ETHANOL\")", "3.0133705316163021e-27"},
          {"Z(\"METHANE\")", "0.032801793425200447"},
          {"Z(\"N-BUTANE\")", "0.79338768725783637"},
          {"Z(\"N-PENTANE\")", "1.5659788957392545e-99"},
          {"Z(\"WATER\")", "0.059293571035493153"}},
         {},
         0.83814314494266262,
         0.0011741749112622014},
        {Families()[7],
         {"METHANOL", "METHANE", "WATER", "ETHANOL", "PROPANE", "TOLUENE"},
         {{"FMR", "16.452414691912018"},
          {"ZMR(\"METHANOL\")", "3.9201109853359535e-08"},
          {"ZMR(\"METHANE\")", "5.7294460697083609e-08"},
          {"ZMR(\"WATER\")", "0.99997155783549874"},
          {"ZMR(\"ETHANOL\")", "2.2889573936789208e-05"},
          {"ZMR(\"PROPANE\")", "1.7994945620622717e-08"},
          {"ZMR(\"TOLUENE\")", "5.4381000484035915e-06"}},
         {{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}},
         5.7467940444300938,
         -0.033646537036339276},
        {Families()[6],
         {"ETHANE", "PROPANE", "N-PENTANE", "BENZENE"},
         {{"FCR(\"ETHANE\")", "0.039098082704598899"},
          {"FCR(\"PROPANE\")", "0.21632808988904256"},
          {"FCR(\"N-PENTANE\")", "1.7489404998843732"},
          {"FCR(\"BENZENE\")", "0.050905877674926804"}},
         {{"COMPBASIS", "Mole-Flow"}},
         0.45892540805573939,
         -0.033882768591889628},
        {Families()[6],
         {"NITROGEN", "ETHANE", "METHANOL", "METHANE", "N-BUTANE", "CO2", "BENZENE"},
         {{"FMCR(\"NITROGEN\")", "0.00037820393425229323"},
          {"FMCR(\"ETHANE\")", "0.00037641490990445256"},
          {"FMCR(\"METHANOL\")", "2.5410882749815885e-06"},
          {"FMCR(\"METHANE\")", "3.84244484860583e-06"},
          {"FMCR(\"N-BUTANE\")", "5.5838481432234934e-09"},
          {"FMCR(\"CO2\")", "3.7511467823411874e-09"},
          {"FMCR(\"BENZENE\")", "13.301315151577853"}},
         {{"COMPBASIS", "Mass-Flow"}},
         7.673521600545568,
         -0.014065280755173912},
        {Families()[7],
         {"ETHANOL", "TOLUENE", "WATER"},
         {{"FR", "1.8071561633950273"},
          {"ZMR(\"ETHANOL\")", "0.0073177418611044187"},
          {"ZMR(\"TOLUENE\")", "0.99268221378300137"},
          {"ZMR(\"WATER\")", "4.4355894101813773e-08"}},
         {{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}},
         3.422045658030874,
         -0.016372590506318323},
        {Families()[8],
         {"N-HEXANE", "WATER", "ETHANOL", "N-BUTANE", "BENZENE", "CO2"},
         {{"FCR(\"N-HEXANE\")", "0.00079458817810166031"},
          {"FCR(\"WATER\")", "0.03547679386377596"},
          {"FCR(\"ETHANOL\")", "0.0014224416360577063"},
          {"FCR(\"N-BUTANE\")", "0.04261598863809473"},
          {"FCR(\"BENZENE\")", "0.00077914389551885443"},
          {"FCR(\"CO2\")", "0.0010966314244905283"}},
         {{"COMPBASIS", "Mole-Flow"}},
         35.17644889195244,
         -0.016426320973459325},
    };
    for (const DrawnEnthalpy& d : states) ExpectDirectFlashsState(d, "Procedure");
}

// Enthalpies given on the equation basis that the sweep drew, each refused by the checks: the
// steps left an absent phase's fraction at 1e-16 of rounding (a free water beside nearly pure
// propane, a vapour beside nearly pure toluene's bubble point), which holds a part of a component's
// feed (6e-12 of the water's) that the balances measured over their own values no longer allow
// when it is put at 0. Each is now the direct flash's state at its T, the phase absent.
TEST(FlashSpecifications, AnAbsentPhasesRoundingGoesToThePhasesPresent) {
    const DrawnEnthalpy states[] = {
        {Families()[5],
         {"PROPANE", "N-BUTANE", "METHANE", "H2O", "BENZENE"},
         {{"Z(\"PROPANE\")", "0.99998051464347892"},
          {"Z(\"N-BUTANE\")", "7.6908149522969008e-09"},
          {"Z(\"METHANE\")", "1.6448356082964614e-09"},
          {"Z(\"H2O\")", "1.9475890071210917e-05"},
          {"Z(\"BENZENE\")", "1.3079926437923764e-10"}},
         {},
         0.52981446298333978,
         -0.024321224686372715},
        {Families()[7],
         {"TOLUENE", "H2O"},
         {{"FR", "0.0016797244593743474"},
          {"ZMR(\"TOLUENE\")", "0.99999119597150898"},
          {"ZMR(\"H2O\")", "8.8040284909774105e-06"}},
         {{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}},
         39.565471833702588,
         0.023354749797765532},
    };
    for (const DrawnEnthalpy& d : states) ExpectDirectFlashsState(d, "Equation");
}

// An end of a feed's band of two phases at P, found between below and above (C): the double of T
// at which the vapour first forms (the bubble point), or the one at which the liquid is last gone
// (dew).
double BandEnd(Kind kind, const std::vector<std::string>& names, double p, const std::vector<double>& z, bool dew,
               double below, double above) {
    for (double mid = 0.5 * (below + above); mid > below && mid < above; mid = 0.5 * (below + above)) {
        const double vf = Direct(kind, names, mid, p, z).fraction[0];
        ((dew ? vf >= 1.0 : vf > 0.0) ? above : below) = mid;
    }
    return above;
}

// Nearly pure water with a trace (3e-13 to 1e-9 of it) inside its narrow boiling band, H given and
// T free, drawn from a seed, on the procedure basis, alone and in the stream. The band spans some
// 1e-4 K, less than the procedures' own step of 1e-6 of T, whose difference reached the vapour's
// flat and took a slope hundreds of times the band's: the steps crept, and the first point that met
// the tolerance, 2e-11 K short of the root (its vapour fraction 2.4e-10 off the flash's), was
// refused by the checks. Each is now the direct flash's state at its T, meeting the given H.
TEST(FlashSpecifications, AnEnthalpyInsideANearlyPureWatersBoilingBandIsMet) {
    const char* traces[] = {"N-PENTANE", "METHANE", "PROPANE", "N-HEXANE", "BENZENE"};
    std::mt19937_64 draw(20261223);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const std::string trace = traces[draw() % 5];
        const double x = std::pow(10.0, uniform(-12.5, -9.0)), p = std::pow(10.0, uniform(0.0, 1.3));
        const double within = uniform(0.0, 1.0);
        const Family& f = Families()[std::array<size_t, 4>{2, 3, 4, 7}[n % 4]];
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {"WATER", trace};
        const std::vector<double> z = {1.0 - x, x};
        const double bubble = BandEnd(f.kind, names, p, z, false, 0.0, 300.0);
        const double dew = BandEnd(f.kind, names, p, z, true, 0.0, 300.0);
        const double t = bubble + within * (dew - bubble), h = Direct(f.kind, names, t, p, z).h;
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", water with " + Number(x) + " of " +
                                  trace + " at " + Number(p) + " bar, H = " + Number(h);
        const Feed feed = {"drawn", names, z, 25.0, p, true, Feed::Points::kNone};
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h));
        EXPECT_EQ(run.line, "") << label;
        if (run.line.empty()) {
            EXPECT_EQ(Check(f, feed, Spec::kPH, h, run), "") << label;
        }
    }
}

// A nearly pure liquid with a trace whose band of two phases spans a few units in the last place of
// T: an enthalpy given inside it is met on the procedure basis where the direct flash meets it
// between adjacent doubles of T, whose slopes no difference resolves (the steps from a start some
// units away wandered to a point off the band).
TEST(FlashSpecifications, AnEnthalpyInsideANearlyPureLiquidsNarrowBandIsMet) {
    const char* liquids[] = {"TOLUENE", "BENZENE", "N-HEXANE", "N-PENTANE", "METHANOL"};
    const char* traces[] = {"H2O", "PROPANE", "N-BUTANE", "ETHANE"};
    std::mt19937_64 draw(20261216);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 48; ++n) {
        const std::string liquid = liquids[draw() % 5];
        std::string trace = traces[draw() % 4];
        const double x = std::pow(10.0, uniform(-18.0, -14.0)), p = std::pow(10.0, uniform(-0.5, 1.0));
        const double within = uniform(0.0, 1.0);
        const Family& f = Families()[std::array<size_t, 6>{0, 1, 4, 5, 6, 8}[n % 6]];
        if (n % stride != 0) continue;
        if (f.kind == Kind::kFreeWater) trace = "H2O";
        const std::vector<std::string> names = {liquid, trace};
        const std::vector<double> z = {1.0 - x, x};
        const double bubble = BandEnd(f.kind, names, p, z, false, -100.0, 400.0);
        const double dew = BandEnd(f.kind, names, p, z, true, -100.0, 400.0);
        // A band of no double inside is a jump, which the procedure basis refuses as one.
        if (std::nextafter(bubble, HUGE_VAL) >= dew) continue;
        const double t = bubble + within * (dew - bubble), h = Direct(f.kind, names, t, p, z).h;
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + liquid + " with " + Number(x) +
                                  " of " + trace + " at " + Number(p) + " bar, H = " + Number(h);
        const Feed feed = {"drawn", names, z, 25.0, p, true, Feed::Points::kNone};
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h));
        EXPECT_EQ(run.line, "") << label;
        if (run.line.empty()) {
            EXPECT_EQ(Check(f, feed, Spec::kPH, h, run), "") << label;
        }
    }
}

// A nearly pure gas above its critical temperature, at pressures where the stand-in's Raoult's law
// still boils it, with a trace of 1e-15 to 1e-12, drawn from a seed: H given inside its band of two
// phases, T free, on the procedure basis, alone and in the stream (by mole fractions and by mole
// flows). Its heat of vaporisation is gone there, and the phases' enthalpies differ by the trace's
// alone: with 2e-14 of water in propane at 70 bar by 3e-12 of H, over a band of some 9e-10 K,
// thousands of units in the last place of T but far less than the procedures' own step of 1e-6 of
// T. The stream's start, the direct flash's state at a T that meets H to its rounding, left the
// flash's VFR at its default, and the step that set it moved T by some units in the last place,
// the vapour fraction's slope from differences across the whole band: the fraction landed 4e-4 off
// its procedure's and the steps crept to the iteration limit. Each is now the direct flash's state
// at its T, meeting the given H.
TEST(FlashSpecifications, AnEnthalpyInsideTheBandOfANearlyPureGasAboveItsCriticalPointIsMet) {
    struct Gas {
        const char* name;
        double pc;  // bar
    };
    const Gas gases[] = {
        {"PROPANE", 42.48}, {"ETHANE", 48.72}, {"N-BUTANE", 37.96}, {"CO2", 73.83}, {"METHANE", 45.99}};
    const char* traces[] = {"WATER", "N-HEXANE", "BENZENE"};
    std::mt19937_64 draw(20261219);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 30; ++n) {
        const Gas& gas = gases[draw() % 5];
        const std::string trace = traces[draw() % 3];
        const double x = std::pow(10.0, uniform(-15.0, -12.0)), p = gas.pc * uniform(1.2, 2.0);
        const double within = uniform(0.05, 0.95), flow = std::pow(10.0, uniform(1.0, 4.0));
        if (n % stride != 0) continue;
        const Family& f = Families()[n % 3 == 0 ? 0 : 6];
        const std::vector<std::string> names = {gas.name, trace};
        const std::vector<double> z = {1.0 - x, x};
        const double bubble = BandEnd(Kind::kTwoPhase, names, p, z, false, -150.0, 400.0);
        const double dew = BandEnd(Kind::kTwoPhase, names, p, z, true, -150.0, 400.0);
        const double t = bubble + within * (dew - bubble), h = Direct(Kind::kTwoPhase, names, t, p, z).h;
        const bool byFlow = n % 3 == 2;
        const std::string label = std::string(f.phases ? f.phases : f.type) + (byFlow ? " by flows, " : ", ") +
                                  gas.name + " with " + Number(x) + " of " + trace + " at " + Number(p) +
                                  " bar, H = " + Number(h);
        const Feed feed = {"drawn", names, z, 25.0, p, false, Feed::Points::kNone};
        StreamFeed stream{{{"COMPBASIS", "Mole-Flow"}}, {}};
        for (size_t i = 0; i < names.size(); ++i)
            stream.values.push_back({"FCR(\"" + names[i] + "\")", Number(z[i] * flow)});
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h), byFlow ? &stream : nullptr);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(f, feed, Spec::kPH, h, run), "") << label;
    }
}

// A nearly pure gas above its critical point with a trace of water (1e-10 to 1e-8 of it), an
// enthalpy inside its narrow band of a vapour and liquid 1, drawn from a seed, in the three-phase
// flash on the equation basis. The vapour and liquid 1 differ by some 1e-9 there, so that the given
// H moves the vapour fraction by 0.05 over 5e-12 of the vapour's enthalpy, and the full step to it
// moved the absent liquid 2's incipient composition by much of itself: the line search took each
// step some 1e-3 of the way, to the iteration limit (ethane with 5.6e-9 of water at 96.7 bar).
TEST(FlashSpecifications, AnEnthalpyInsideAGasesBandAboveItsCriticalPointIsMetBesideTheAbsentWaterLiquid) {
    struct Gas {
        const char* name;
        double pc;  // bar
    };
    const Gas gases[] = {{"ETHANE", 48.72}, {"PROPANE", 42.48}, {"CO2", 73.83}, {"N-BUTANE", 37.96}};
    std::mt19937_64 draw(20261291);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(2);
    const Family& f = Families()[2];
    for (size_t n = 0; n < 24; ++n) {
        const Gas& gas = gases[draw() % 4];
        const double x = std::pow(10.0, uniform(-10.0, -8.0)), p = gas.pc * uniform(1.2, 2.2);
        const double within = uniform(0.05, 0.95);
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {"WATER", gas.name};
        const std::vector<double> z = {x, 1.0 - x};
        const double bubble = BandEnd(Kind::kThreePhase, names, p, z, false, -150.0, 400.0);
        const double dew = BandEnd(Kind::kThreePhase, names, p, z, true, -150.0, 400.0);
        const double t = bubble + within * (dew - bubble), h = Direct(Kind::kThreePhase, names, t, p, z).h;
        const std::string label = std::string(gas.name) + " with " + Number(x) + " of water at " + Number(p) +
                                  " bar, H = " + Number(h) + " (T = " + Number(t) + ")";
        const Feed feed = {"drawn", names, z, 25.0, p, false, Feed::Points::kNone};
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "H", h));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        // Inside the band the phases' fractions move by some 1e-8 a unit in the last place of T:
        // the answer's lie between the direct flash's 64 units of T each way, as does the given H.
        const auto [low, high] = BesideFree(f.kind, names, run.values.at("T"), p, z, true);
        const double room = 1e-12 * std::fabs(h);
        EXPECT_TRUE(h >= std::min(low.h, high.h) - room && h <= std::max(low.h, high.h) + room)
            << label << ": the direct flash has " << Number(low.h) << " and " << Number(high.h);
        const char* fractions[3] = {"VF", "LF1", "LF2"};
        for (size_t k = 0; k < 3; ++k) {
            const double got = run.values.at(fractions[k]);
            EXPECT_TRUE(got >= std::min(low.fraction[k], high.fraction[k]) - 1e-9 &&
                        got <= std::max(low.fraction[k], high.fraction[k]) + 1e-9)
                << label << ": " << fractions[k] << " = " << Number(got) << " where the direct flash has "
                << Number(low.fraction[k]) << " and " << Number(high.fraction[k]);
        }
    }
}

// Solved on the equation basis in the stream, the state is the direct flash's within 64 units of
// the answer's T each way: the phases hold the feed as it stands, and so the given H, so that the
// direct flash, the feed normalised, meets H over the feed's sum there and has the answer's vapour
// fraction.
void ExpectAStreamsEquationsMeetH(const Family& f, const std::vector<std::string>& names, const StreamFeed& stream,
                                  double p, double h, const std::string& label) {
    const Feed feed = {"drawn", names, {}, 25.0, p, false, Feed::Points::kNone};
    const Solved run = Solve(f, feed, "Equation", Given(feed, true, "H", h), &stream);
    EXPECT_EQ(run.line, "") << label;
    if (!run.line.empty()) return;
    const std::string at = std::string(f.type) + ".";
    double sum = 0.0;
    for (const std::string& name : names) sum += run.values.at(at + "Z(\"" + name + "\")");
    const auto [low, high] = BesideFree(f.kind, names, run.values.at(at + "T"), p, FlashFeed(f, names, {}, run), true);
    const double want = h / sum, room = 1e-12 * std::fabs(want), vf = run.values.at(at + "VF");
    EXPECT_TRUE(want >= std::min(low.h, high.h) - room && want <= std::max(low.h, high.h) + room)
        << label << ": the direct flash has " << Number(low.h) << " and " << Number(high.h) << ", not " << Number(want);
    EXPECT_TRUE(vf >= std::min(low.fraction[0], high.fraction[0]) - 1e-12 &&
                vf <= std::max(low.fraction[0], high.fraction[0]) + 1e-12)
        << label << ": VF = " << Number(vf) << " where the direct flash has " << Number(low.fraction[0]) << " and "
        << Number(high.fraction[0]);
}

// A nearly pure component with a trace (1e-16 to 1e-9 of it) given to the stream by mass flows, an
// enthalpy inside its band of two phases (or its jump), T free, drawn from a seed, on the equation
// basis, with one liquid and with two. The stream's equations hand the flash a feed that sums to N /
// (1e-05 + N), and the start, a mix of the band's ends, met the given H with the ends' enthalpies
// of the normalised feed: the vapour fraction was some 4 % of itself off, and the full step to it
// missed the stream's rows (its density times the phases' volumes) by its square, so that the line
// search took each step some 0.4 % of the way, to the iteration limit. And a state that the sweep
// drew: carbon dioxide with 1.6e-6 of water by mass at 118 bar, whose vapour fraction moves by
// 5e-4 a unit in the last place of T, where the start's mix met H only to 6e-11 and the steps
// crept likewise. Each is now the direct flash's state at its T, meeting the given H.
TEST(FlashSpecifications, AnEnthalpyInsideANearlyPureBandIsMetInAStreamGivenByMass) {
    const char* majors[] = {"N-PENTANE", "N-HEXANE", "BENZENE", "CO2"};
    const char* traces[] = {"CO2", "METHANE", "NITROGEN", "WATER"};
    std::mt19937_64 draw(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const std::string major = majors[draw() % 4];
        std::string trace = traces[draw() % 4];
        if (trace == major) trace = "PROPANE";
        const double x = std::pow(10.0, uniform(-16.0, -9.0)), p = std::pow(10.0, uniform(-1.5, 1.0));
        const double flow = std::pow(10.0, uniform(-3.0, 1.0)), within = uniform(0.0, 1.0);
        const Family& f = Families()[6 + n % 2];
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {major, trace};
        const std::vector<double> z = {1.0 - x, x};
        const double bubble = BandEnd(f.kind, names, p, z, false, -200.0, 400.0);
        const double dew = BandEnd(f.kind, names, p, z, true, -200.0, 400.0);
        const double t = bubble + within * (dew - bubble), h = Direct(f.kind, names, t, p, z).h;
        const StreamFeed byMass{{{"COMPBASIS", "Mass-Flow"}},
                                {{"FMCR(\"" + major + "\")", Number((1.0 - x) * flow * MolarWeight(major))},
                                 {"FMCR(\"" + trace + "\")", Number(x * flow * MolarWeight(trace))}}};
        ExpectAStreamsEquationsMeetH(f, names, byMass, p, h,
                                     std::string(f.phases) + ", " + major + " with " + Number(x) + " of " + trace +
                                         " at " + Number(p) + " bar, " + Number(flow) + " kmol/hr, H = " + Number(h));
    }
    const StreamFeed drawn{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}},
                           {{"FMR", "36930.948793284464"},
                            {"ZMR(\"WATER\")", "1.5629051216941155e-06"},
                            {"ZMR(\"CO2\")", "0.99999843709487835"}}};
    ExpectAStreamsEquationsMeetH(Families()[7], {"WATER", "CO2"}, drawn, 118.3050378097647, 0.0010516906072687985,
                                 "Vapor-Liquid-Liquid, CO2 with 1.6e-6 of water by mass at 118 bar");
}

// A vapour fraction given beside a nearly pure component's boiling point, T or P free, with a
// little water that forms a liquid of its own and a trace, drawn from a seed, on the three-phase
// flashes alone and in the stream and on the two-phase flash, procedure basis. No double of the
// free T or P meets the given fraction there, and the other fractions at the nearest double belong
// to the procedure's own fraction: the closure of the fractions left the given one's miss to the
// water's small liquid, off by up to 3e-6 of itself, which the checks refused. Each answer's
// fractions are the direct flash's at its T and P, each to 1e-7 of its own size and of its distance
// from 1 beside what it moves within 64 units in the last place of the free one; where there is
// none, one line says why, and never that the state is not the direct flash's or that a balance
// misses.
TEST(FlashSpecifications, AGivenVapourFractionsMissBetweenDoublesLeavesAWaterLiquidAtItsOwnSize) {
    struct Major {
        const char* name;
        double boils;  // at 1 bar, C
    };
    const Major majors[] = {{"OXYGEN", -183.0}, {"NITROGEN", -195.8}, {"METHANE", -161.5}, {"CO2", -90.0}};
    const char* others[] = {"CO2", "ETHANOL", "NITROGEN", "N-BUTANE"};
    const Family* families[] = {&Families()[2], &Families()[3], &Families()[7], &Families()[0]};
    std::mt19937_64 draw(20261262);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    int answered = 0;
    for (size_t n = 0; n < 32; ++n) {
        const Major& major = majors[draw() % 4];
        const char* other = others[draw() % 4];
        if (std::string(other) == major.name) other = "ETHANOL";
        const double water = std::pow(10.0, uniform(-7.0, -3.0)), z = std::pow(10.0, uniform(-8.0, -4.0));
        const double vf = uniform(0.03, 0.97);
        const bool tFree = draw() % 2;
        const double t = major.boils + uniform(-10.0, 10.0);
        const Family& f = *families[n % 4];
        if (n % stride != 0) continue;
        const Feed feed = {"nearly pure", {major.name, "WATER", other}, {1.0 - water - z, water, z}, t, 1.0,
                           true,          Feed::Points::kNone};
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + major.name + " with " +
                                  Number(water) + " of water and " + Number(z) + " of " + other +
                                  ", VF = " + Number(vf) + (tFree ? ", T free" : ", P free at " + Number(t) + " C");
        const Solved run = Solve(f, feed, "Procedure", Given(feed, tFree, "VF", vf));
        if (!run.line.empty()) {
            EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
            EXPECT_EQ(run.line.find("not the direct flash's"), std::string::npos) << label << ": " << run.line;
            EXPECT_EQ(run.line.find("the phases hold"), std::string::npos) << label << ": " << run.line;
            continue;
        }
        ++answered;
        auto solved = [&](const std::string& member, double given) { return SolvedValue(f, run, member, given); };
        const double ts = solved("T", t), ps = solved("P", feed.p);
        const State d = Direct(f.kind, feed.names, ts, ps, feed.z);
        ASSERT_FALSE(d.c[0].empty()) << label;
        const std::array<State, 2> beside = BesideFree(f.kind, feed.names, ts, ps, feed.z, tFree);
        const bool two = f.kind == Kind::kTwoPhase;
        const char* names[3] = {"VF", two ? "LF" : "LF1", "LF2"};
        for (int k = 0; k < (two ? 2 : 3); ++k) {
            const double got = k == 0 ? vf : solved(names[k], std::nan("")), want = d.fraction[k];
            double room = 1e-7 * std::min({1.0, want, 1.0 - want}) + 16.0 * DBL_EPSILON;
            for (const State& b : beside) room = std::max(room, std::fabs(b.fraction[k] - want) + 16.0 * DBL_EPSILON);
            EXPECT_LE(std::fabs(got - want), room)
                << label << ": " << names[k] << " = " << Number(got) << " where the direct flash has " << Number(want);
        }
    }
    if (stride == 1) {
        EXPECT_GE(answered, 12);
    }
}

// A gas with a heavier liquid beside it, now and then with a trace, H given at one of the first
// doubles of T at or above its bubble point (where the vapour fraction that the flash procedure
// gives steps from 0 to some 1e-24 and on), T free, drawn from a seed, alone and in the stream,
// procedure basis. T's own step there lies below its rounding: the steps went to and fro between
// adjacent doubles and left what follows the vapour fraction (VFR beside the procedure's VF, a
// trace's share in the vapour) off its value there, to the iteration limit. Each is now the direct
// flash's state at its T.
TEST(FlashSpecifications, AnEnthalpyAtTheDoublesOfABubblePointIsTheDirectFlashsState) {
    const char* gases[] = {"METHANE", "ETHANE", "PROPANE", "CO2"};
    const char* liquids[] = {"N-HEXANE", "N-PENTANE", "BENZENE", "TOLUENE"};
    const char* traces[] = {"NITROGEN", "OXYGEN", "N-BUTANE"};
    std::mt19937_64 draw(20261222);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 320; ++n) {
        const char *gas = gases[draw() % 4], *liquid = liquids[draw() % 4], *trace = traces[draw() % 3];
        const double share = uniform(0.2, 0.8), z = n % 4 < 2 ? 0.0 : std::pow(10.0, uniform(-25.0, -8.0));
        const double p = std::exp(uniform(0.0, std::log(20.0)));
        const int doubles = static_cast<int>(draw() % 4);
        const Family& f = Families()[n % 2 == 0 ? 0 : 6];
        if (n % stride != 0) continue;
        Feed feed = {"a gas and a liquid", {gas, liquid}, {1.0 - share, share}, 25.0, p, false, Feed::Points::kNone};
        if (z > 0.0) feed.names.push_back(trace), feed.z = {1.0 - share - z, share, z};
        double t = TwoPhaseCrossing(
                       feed, p, [](double vf) { return vf > 0.0; }, -240.0, 400.0)
                       .second;
        for (int k = 0; k < doubles; ++k) t = std::nextafter(t, HUGE_VAL);
        const double h = Direct(Kind::kTwoPhase, feed.names, t, p, feed.z).h;
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + gas + " with " + Number(share) +
                                  " of " + liquid + " and " + Number(z) + " of " + trace + " at " + Number(p) +
                                  " bar, H at T = " + Number(t);
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h));
        EXPECT_EQ(run.line, "") << label;
        if (run.line.empty()) {
            EXPECT_EQ(Check(f, feed, Spec::kPH, h, run), "") << label;
        }
    }
}

// A gas with a little water and a trace at its dew point (VFR = 1, T free), drawn from a seed, on
// the free-water flash alone and in the stream, procedure basis: there the free water forms, and
// the flash procedure gives it at some 1e-20 of the feed. The polishing took so small a fraction
// for what the closure of the fractions leaves beside 0 and put it at 0, where its procedure's
// row then missed by the whole of it, to the iteration limit. Each is now the dew point.
TEST(FlashSpecifications, AFreeWaterThatItsProcedureGivesAtADewPointStaysAtItsValue) {
    const char* gases[] = {"NITROGEN", "METHANE", "OXYGEN"};
    const char* traces[] = {"METHANOL", "BENZENE", "ETHANOL"};
    std::mt19937_64 draw(20261223);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state in turn.
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 240; ++n) {
        const char *gas = gases[draw() % 3], *trace = traces[draw() % 3];
        const double water = std::pow(10.0, uniform(-7.0, -5.0)), z = std::pow(10.0, uniform(-9.0, -7.0));
        const double p = std::exp(uniform(std::log(5.0), std::log(100.0)));
        const Family& f = Families()[n % 2 == 0 ? 4 : 8];
        if (n % stride != 0) continue;
        const Feed feed = {"a gas with water", {"WATER", gas, trace}, {water, 1.0 - water - z, z}, 25.0, p, true,
                           Feed::Points::kNone};
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + gas + " with " + Number(water) +
                                  " of water and " + Number(z) + " of " + trace + " at " + Number(p) + " bar";
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "VFR", 1.0));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        // The vapour alone at T; a liquid a little below, however little the water makes.
        EXPECT_EQ(Check(f, feed, Spec::kPVF, 1.0, run), "") << label;
        const double t = run.values.at(f.phases ? std::string(f.type) + ".T" : "T");
        EXPECT_LT(Direct(f.kind, feed.names, t - 1e-6 * (t + 273.15), p, feed.z).fraction[0], 1.0) << label;
    }
}

// A cold gas with a trace of CO2, water at what its vapour holds at T and P, a deep trace of a
// heavier component (1e-120 to 1e-40) and a deeper one (1e-300 to 1e-200), drawn from a seed, at
// -155 to -130 C and 0.05 to 0.5 bar, VFR = 1 given, T free, on the free-water flash alone and in
// the stream, equation basis. Its dew point is where the free water forms, and at the T that the
// flash at VF = 1 gives the direct flash may have free water below the last bit of the vapour's 1
// (5e-17 beside nitrogen with 1.6e-14 of water at 0.096 bar): the start left it out, the water's
// balance missed by it, the first step took the deep traces out of the vapour, and the steps ended
// at the iteration limit with a deep trace's balance missed by all of itself. Each is the direct
// flash's state, with free water a little below, and the phases hold every component's feed to 1e-9
// of it.
TEST(FlashSpecifications, ADewPointsFreeWaterBelowTheVapoursLastBitKeepsTheDeepTraces) {
    const char* gases[] = {"NITROGEN", "METHANE", "OXYGEN"};
    const char* heavy[] = {"N-HEXANE", "N-PENTANE", "BENZENE", "TOLUENE"};
    std::mt19937_64 draw(20261291);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fourth state in turn.
    const size_t stride = props_test::GridStride(4);
    for (size_t n = 0; n < 48; ++n) {
        const char* gas = gases[draw() % 3];
        const size_t a = draw() % 4, b = (a + 1 + draw() % 3) % 4;
        const double t = uniform(-155.0, -130.0), p = std::pow(10.0, uniform(std::log10(0.05), std::log10(0.5)));
        const double co2 = std::pow(10.0, uniform(-9.0, -7.0)), deep = std::pow(10.0, uniform(-120.0, -40.0)),
                     deeper = std::pow(10.0, uniform(-300.0, -200.0));
        const Family& f = Families()[n % 2 == 0 ? 4 : 8];
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {"WATER", heavy[a], heavy[b], gas, "CO2"};
        const double water = Direct(Kind::kFreeWater, names, t, p, {0.01, deep, deeper, 0.99 - co2, co2}).c[0][0];
        // Below some 1e-14 of water its K-values lie beyond their type's bound, for which the state
        // is refused.
        if (!(water > 1.2e-14)) continue;
        const Feed feed = {"a cold gas at its dew point",
                           names,
                           {water, deep, deeper, 1.0 - water - co2, co2},
                           25.0,
                           p,
                           true,
                           Feed::Points::kNone};
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + gas + " with " + Number(water) +
                                  " of water, " + Number(co2) + " of CO2, " + Number(deep) + " of " + heavy[a] +
                                  " and " + Number(deeper) + " of " + heavy[b] + " at " + Number(p) + " bar";
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VFR", 1.0));
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(f, feed, Spec::kPVF, 1.0, run), "") << label;
        const double solvedT = SolvedValue(f, run, "T", std::nan(""));
        EXPECT_GT(Direct(f.kind, names, solvedT - 1e-6 * (solvedT + 273.15), p, feed.z).fraction[2], 0.0) << label;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        for (size_t k = 0; k < names.size(); ++k) {
            const double feedOf = f.phases ? run.values.at(at + "Z(\"" + names[k] + "\")") : feed.z[k];
            EXPECT_NEAR(HeldOf(run, at, names[k]), feedOf, 1e-9 * feedOf) << label << ": " << names[k];
        }
    }
}

// A nearly pure gas at its own dew point with a trace of a heavier component that makes up 1 to 30 %
// of the first liquid (some 1e-16 to 1e-12 of the feed), drawn from a seed, VFR = 1 given, T free,
// equation basis: methane or oxygen at 0.05 to 3 bar, and oxygen at 15 to 48 bar beside 1e-5 to 1e-2
// of the water that saturates its vapour there; then the two states of other feeds that the second
// family stands for. At the T that the flash at VF = 1 gives, the direct flash may have a liquid
// below the last bit of the vapour's 1. The heavy trace's liquid 1 holds some 1e-4 of the trace
// (2.6e-17 beside methane with 2.4e-15 of n-pentane at 0.064 bar): left out of the start, the
// trace's balance missed by it, and with the two absent liquids alike the steps took the liquids
// toward it by some 3e-20 a step to the iteration limit. The water's liquid there is what the
// water's balance leaves at the flash's own tolerance, some 1e-10 of the water in a liquid that
// the vapour gives 1e-4 of a sum, beside the others' liquid that forms: kept in the start, the
// steps held the liquids at 0 to the iteration limit. Each is the dew point, the direct flash's
// state, and the phases hold every component's feed to 1e-9 of it.
TEST(FlashSpecifications, ADewPointsLiquidBelowTheVapoursLastBitIsKeptWhereItIsAPhase) {
    struct Drawn {
        std::vector<const char*> gases;
        double pLow, pHigh;     // bar
        double waterLow = 0.0;  // the water's share of what saturates the vapour: none, or 10^-5 to 10^-2
        std::vector<const Family*> families;
        size_t count;
    };
    static const Family byDensity = {"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    const Drawn table[] = {{{"METHANE", "OXYGEN"}, 0.05, 3.0, 0.0, {&Families()[2], &Families()[7]}, 16},
                           {{"OXYGEN"}, 15.0, 48.0, 1e-5, {&Families()[2], &byDensity, &Families()[7]}, 12}};
    const char* heavy[] = {"N-PENTANE", "N-HEXANE", "BENZENE", "TOLUENE"};
    std::mt19937_64 draw(20261359);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fourth state in turn.
    const size_t stride = props_test::GridStride(4);
    struct Run {
        const Family* family;
        Feed feed;
        std::string label;
    };
    std::vector<Run> runs;
    for (const Drawn& d : table) {
        size_t drawn = 0;
        for (size_t n = 0; n < 400 && drawn < d.count; ++n) {
            const char *gas = d.gases[draw() % d.gases.size()], *trace = heavy[draw() % 4];
            const double share = std::pow(10.0, uniform(-2.0, -0.5));
            const double p = std::pow(10.0, uniform(std::log10(d.pLow), std::log10(d.pHigh)));
            const double saturated = d.waterLow > 0.0 ? std::pow(10.0, uniform(std::log10(d.waterLow), -2.0)) : 0.0;
            // The trace's K-value at the dew point of the gas with 1e-18 of it sizes the feed that
            // gives the trace that share of the first liquid, and the vapour beside water's liquid
            // there (its water nearly the water's K-value) the water's. Below 1.2e-14 the K-values lie beyond their
            // type's bound, for which the state is refused; above 1e-12 of the trace the first liquid at the T of the
            // flash at VF = 1 is one that the vapour's 1 tells.
            Feed feed = {"a gas at its dew point", {gas, trace}, {1.0, 1e-18}, 25.0, p, false, Feed::Points::kNone};
            const auto vapourAlone = [](double vf) { return vf >= 1.0; };
            const double dew = TwoPhaseCrossing(feed, p, vapourAlone, -250.0, 0.0, Kind::kThreePhase).second;
            const State there = Direct(Kind::kThreePhase, feed.names, dew, p, feed.z);
            const double k = there.c[0][1] / there.c[1][1], z = share * k;
            if (!(k > 1.2e-14 && z < 1e-12)) continue;
            double water = 0.0;
            if (saturated > 0.0) {
                const double wet = Direct(Kind::kThreePhase, {gas, trace, "WATER"}, dew, p, {1.0, 1e-18, 1e-3}).c[0][2];
                if (!(wet > 1.2e-14)) continue;
                water = saturated * wet;
                feed.names.push_back("WATER");
            }
            const Family* f = d.families[drawn % d.families.size()];
            if (drawn++ % stride != 0) continue;
            feed.z = {1.0 - z - water, z};
            if (water > 0.0) feed.z.push_back(water);
            std::string label =
                std::string(f->phases ? f->phases : f->type) + ", " + gas + " with " + Number(z) + " of " + trace;
            if (water > 0.0) label += " and " + Number(water) + " of water";
            runs.push_back({f, feed, label + " at " + Number(p) + " bar"});
        }
        EXPECT_EQ(drawn, d.count);
    }
    const Feed fixed[] = {{"oxygen, methane and CO2 at 161 bar",
                           {"WATER", "CO2", "OXYGEN", "ETHANOL", "METHANE"},
                           {1.0059232337061188e-10, 0.019379429107478537, 0.8653879840001687, 6.0881808340098538e-11,
                            0.11523258673087863},
                           25.0,
                           160.78241581151477,
                           false,
                           Feed::Points::kNone},
                          {"oxygen at 43.6 bar",
                           {"OXYGEN", "WATER", "TOLUENE"},
                           {0.99999999999996925, 6.7860885524563507e-17, 3.0641578166415669e-14},
                           25.0,
                           43.563412404792963,
                           false,
                           Feed::Points::kNone}};
    runs.push_back({&Families()[2], fixed[0], std::string("PROPS_FLASH3, ") + fixed[0].label});
    runs.push_back({&byDensity, fixed[1], std::string("PROPS_FLASH3_EXT, ") + fixed[1].label});
    for (const Run& r : runs) {
        const Family& f = *r.family;
        const Solved run = Solve(f, r.feed, "Equation", Given(r.feed, true, "VFR", 1.0));
        EXPECT_EQ(run.line, "") << r.label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(f, r.feed, Spec::kPVF, 1.0, run), "") << r.label;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        for (size_t i = 0; i < r.feed.names.size(); ++i) {
            const double feedOf = f.phases ? run.values.at(at + "Z(\"" + r.feed.names[i] + "\")") : r.feed.z[i];
            EXPECT_NEAR(HeldOf(run, at, r.feed.names[i]), feedOf, 1e-9 * feedOf) << r.label << ": " << r.feed.names[i];
        }
    }
}

// Deep traces (2.7e-202 of ethane beside oxygen and methane with a trace of water at its dew
// point; 1e-122 of methanol and 9e-254 of ethanol beside ethane, butane and water with lighter
// traces, a vapour fraction given), from the seeded sweep, on the three-phase flash whose
// equilibria its procedures give, equation basis, T free. Newton's steps left the deep traces'
// shares at the rounding of the others' (some 1e-21) or at 0, and the solve ended at the iteration
// limit with their balances unmet. So too 1.2e-99 of water beside methanol and pentane at 224 C on
// the three-phase flash, P free, once the residuals met the tolerance over the scales: its steps
// went to and fro at their rounding, and the procedures' finer differences taken for steps that go
// to and fro left the water with no share in any phase. Each is the direct flash's state, and holds
// every component's feed to 1e-9 of it.
TEST(FlashSpecifications, DeepTracesBesideThreePhasesAreHeldToTheirFeeds) {
    struct Drawn {
        Feed feed;
        double vf;           // the given vapour fraction; 1 for the dew point
        size_t family = 3;   // of Families()
        bool pFree = false;  // T given, P free
    };
    const Drawn states[] = {
        {{"oxygen and methane with 2.7e-202 of ethane at the dew point",
          {"OXYGEN", "ETHANE", "WATER", "METHANE"},
          {0.95063253457697627, 2.6709195907379613e-202, 9.2570332378687206e-14, 0.049367465422931182},
          25.0,
          1.0,
          true,
          Feed::Points::kNone},
         1.0},
        {{"ethane with water, 1e-122 of methanol and 9e-254 of ethanol",
          {"N-BUTANE", "N-HEXANE", "ETHANE", "METHANOL", "WATER", "N-PENTANE", "ETHANOL", "CO2"},
          {0.020077474066050358, 3.0739315473593485e-11, 0.96171394406341093, 1.0500154908396415e-122,
           0.01820847430856987, 2.440228565270659e-15, 8.9677476393083182e-254, 1.0753122712523581e-07},
          25.0,
          0.17495456693043576,
          true,
          Feed::Points::kNone},
         0.49532932826336351},
        {{"methanol and pentane with 1.2e-99 of water at 224 C",
          {"METHANOL", "N-PENTANE", "WATER"},
          {0.17291897977741846, 0.82708102022258156, 1.2448278636119022e-99},
          224.25417574830544,
          1.0,
          true,
          Feed::Points::kNone},
         0.049306128559001405,
         2,
         true},
    };
    for (const Drawn& d : states) {
        const Family& f = Families()[d.family];
        const bool dew = d.vf == 1.0;
        const Solved run =
            Solve(f, d.feed, "Equation", dew ? Given(d.feed, true, "VFR", 1.0) : Given(d.feed, !d.pFree, "VF", d.vf));
        EXPECT_EQ(run.line, "") << d.feed.label;
        if (!run.line.empty()) continue;
        // The dew point's liquid forms from the water's trace, below what a vapour fraction tells.
        EXPECT_EQ(Check(f, d.feed, d.pFree ? Spec::kTVF : Spec::kPVF, d.vf, run), "") << d.feed.label;
        for (size_t k = 0; k < d.feed.names.size(); ++k)
            EXPECT_NEAR(HeldOf(run, "", d.feed.names[k], dew ? std::nan("") : d.vf), d.feed.z[k], 1e-9 * d.feed.z[k])
                << d.feed.label << ": " << d.feed.names[k];
    }
}

// A nearly pure component with a deep trace, H given at its bubble point's liquid, P given, from
// draws over the three-phase flashes whose equilibria their procedures give, equation basis (the
// first from the seeded sweep). The vapour's molar mass, which only the trace's share moves beside
// the pure component, goes with the trace's shares when they are solved from the trace's own rows;
// it was solved from 0 there, where the procedures that divide by it fail, and the trace's shares
// stayed at 0 to the iteration limit. Each is the direct flash's state, and holds every component's
// feed to 1e-9 of it.
TEST(FlashSpecifications, ANearlyPureBubblePointsEnthalpyKeepsItsDeepTrace) {
    struct Drawn {
        size_t family;  // of Families()
        Feed feed;
        double h;
    };
    auto feed = [](const char* label, const char* pure, const char* trace, double z, double p) {
        return Feed{label, {pure, trace}, {1.0, z}, 25.0, p, false, Feed::Points::kNone};
    };
    const Drawn states[] = {
        {2, feed("water with 1e-124 of hexane", "WATER", "N-HEXANE", 1.045467367226214e-124, 159.63939528705893),
         -0.0061107372907733375},
        {3,
         feed("methanol with 2e-194 of benzene", "METHANOL", "BENZENE", 1.9600291514116995e-194, 0.07994764353516265),
         -0.03915013785517374},
        {3,
         feed("methanol with 1e-254 of benzene", "METHANOL", "BENZENE", 1.1396165263963059e-254, 0.05793975742411816),
         -0.0397079130881471},
        {3, feed("methanol with 1e-266 of benzene", "METHANOL", "BENZENE", 1.0145466765863083e-266, 9.319404553928427),
         -0.02440300074329388},
    };
    for (const Drawn& d : states) {
        const Family& f = Families()[d.family];
        const Solved run = Solve(f, d.feed, "Equation", Given(d.feed, true, "H", d.h));
        EXPECT_EQ(run.line, "") << d.feed.label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(f, d.feed, Spec::kPH, d.h, run), "") << d.feed.label;
        for (size_t k = 0; k < d.feed.names.size(); ++k)
            EXPECT_NEAR(HeldOf(run, "", d.feed.names[k], std::nan("")), d.feed.z[k], 1e-9 * d.feed.z[k])
                << d.feed.label << ": " << d.feed.names[k];
    }
}

// A pure component by each of the stream's composition bases, drawn from a seed, P given from 0.001
// to 0.03 bar, H the liquid's at its boiling point (the direct flash's at the last double of T
// below it), on the three-phase stream, equation basis. That enthalpy lies a hair above that of the
// liquid a hair below the boiling point, inside the jump: the start took the ends' mix there, a
// vapour of some 1e-10 at the direct flash's T, which the equations' own boiling point, a hair
// apart, does not hold, and the steps from there, beside two liquids of one composition, went to
// the iteration limit. Each is answered with the liquid alone.
TEST(FlashSpecifications, APureLiquidAtItsBoilingPointIsAnsweredOnTheThreePhaseStream) {
    const char* names[] = {"METHANE", "ETHANE",   "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE", "BENZENE",
                           "TOLUENE", "NITROGEN", "CO2",     "OXYGEN",   "WATER",     "METHANOL", "ETHANOL"};
    const Family& f = Families()[7];
    std::mt19937_64 draw(20261216);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fourth state.
    const size_t stride = props_test::GridStride(4);
    for (size_t n = 0; n < 24; ++n) {
        const std::string name = names[draw() % 14];
        const double p = std::pow(10.0, uniform(-3.0, -1.5)), flow = std::pow(10.0, uniform(-3.0, 6.0));
        const size_t basis = draw() % 4;
        if (n % stride != 0) continue;
        const Feed feed = {"a pure component", {name}, {1.0}, 25.0, p, false, Feed::Points::kNone};
        const auto [below, above] = TwoPhaseCrossing(
            feed, p, [](double vf) { return vf > 0.0; }, -250.0, 400.0, Kind::kThreePhase);
        const double h = Direct(Kind::kThreePhase, feed.names, below, p, feed.z).h;
        const StreamFeed bases[] = {
            {{{"COMPBASIS", "Mole-Frac"}}, {{"FR", Number(flow)}, {"ZR(\"" + name + "\")", "1"}}},
            {{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}},
             {{"FMR", Number(flow)}, {"ZMR(\"" + name + "\")", "1"}}},
            {{{"COMPBASIS", "Mole-Flow"}}, {{"FCR(\"" + name + "\")", Number(flow)}}},
            {{{"COMPBASIS", "Mass-Flow"}}, {{"FMCR(\"" + name + "\")", Number(flow)}}}};
        const std::string label = name + " by " + bases[basis].options[0].second + " at P = " + Number(p) +
                                  ", H = " + Number(h) + " (boiling at " + Number(above) + "), flow " + Number(flow);
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "H", h), &bases[basis]);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        // The liquid, at the boiling point as far as T's rounding tells it (the direct flash has the
        // vapour a unit in its last place above); by flows, where the stream hands its flash each
        // flow over 1e-5 + the total, a feed that sums to less than 1, below it.
        EXPECT_LE(std::fabs(SolvedValue(f, run, "VF", std::nan(""))), 16.0 * DBL_EPSILON) << label;
        const double t = SolvedValue(f, run, "T", std::nan(""));
        if (basis < 2) {
            EXPECT_NEAR(t, below, 64.0 * (std::nextafter(below + 273.15, HUGE_VAL) - (below + 273.15))) << label;
        } else {
            EXPECT_LE(t, above) << label;
        }
    }
}

// States beside the bubble point of a mix that holds water, at 0.001 to 0.004 bar, on the three-phase
// stream, procedure basis, H given (from the seeded sweep and from draws of the family). At such
// pressures the vapour fraction's entry in the stream's row of its phases' volumes (the density over
// the vapour's, some 1e5) sizes that row; beside the absent vapour and two liquids the steps were
// regularised and moved the density by some 3 % of its miss a step, to the iteration limit. The row
// is taken up by the density, the one column that it alone defines. Each is the direct flash's state.
TEST(FlashSpecifications, ALowPressureStreamsDensityMeetsItsPhasesBesideTheBubblePoint) {
    struct Drawn {
        Feed feed;
        StreamFeed stream;
        double h;
    };
    auto feed = [](const char* label, std::vector<std::string> names, std::vector<double> z, double p) {
        return Feed{label, std::move(names), std::move(z), 25.0, p, false, Feed::Points::kNone};
    };
    const Drawn states[] = {
        {feed("ethanol, toluene and water by mass", {"ETHANOL", "TOLUENE", "WATER"},
              {0.5880109312542829, 0.05166286678223498, 0.36032620196348203}, 0.0032951466169407638),
         {{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}},
          {{"FR", "16.552580865682707"},
           {"ZMR(\"ETHANOL\")", "0.7065372276152736"},
           {"ZMR(\"TOLUENE\")", "0.12415730802984651"},
           {"ZMR(\"WATER\")", "0.16930546435487992"}}},
         -0.048513911059602996},
        {feed("water, pentane and methanol by flows", {"WATER", "N-PENTANE", "METHANOL"},
              {6.939898608162498 / 97.28244086184972, 20.073272239332884 / 97.28244086184972,
               70.26927001435234 / 97.28244086184972},
              0.0019428241551293622),
         {{{"COMPBASIS", "Mole-Flow"}},
          {{"FCR(\"WATER\")", "6.939898608162498"},
           {"FCR(\"N-PENTANE\")", "20.073272239332884"},
           {"FCR(\"METHANOL\")", "70.26927001435234"}}},
         -0.045568739541427816},
        {feed("propane, water, pentane and ethane by flows", {"PROPANE", "WATER", "N-PENTANE", "ETHANE"},
              {0.1712788295550828, 0.2878314538424983, 0.26830432968617524, 0.27258538691624373}, 0.001389904525815274),
         {{{"COMPBASIS", "Mole-Flow"}},
          {{"FCR(\"PROPANE\")", "10139.433317072819"},
           {"FCR(\"WATER\")", "17039.16263541239"},
           {"FCR(\"N-PENTANE\")", "15883.188054248145"},
           {"FCR(\"ETHANE\")", "16136.619808911624"}}},
         -0.045299875821434854},
    };
    for (const Drawn& d : states) {
        const Family& f = Families()[7];
        const Solved run = Solve(f, d.feed, "Procedure", Given(d.feed, true, "H", d.h), &d.stream);
        EXPECT_EQ(run.line, "") << d.feed.label;
        if (!run.line.empty()) continue;
        EXPECT_EQ(Check(f, d.feed, Spec::kPH, d.h, run), "") << d.feed.label;
    }
}

// States whose steps end short in the first way of stepping, answered in the others: the least
// squares' step that holds a phase fraction (stepped outward by its closure's rounding) is damped
// against the columns' norms, and the incipient second liquid's shares of methanol and hexane
// (K-values of 3e-12 and 1e-9 at -136 C) stay off by 0.13, their rows met to 8e-11 in the rows'
// scales (the step with the held moves cut); where the Jacobian is singular over the rows' scales
// for such rows alone (benzene's K 5e-10 at -151 C), the regularised steps move those shares some
// 1e-9 of the way each time (Newton's step over the rows' magnitudes); and the nearly pure propane
// on the two-phase stream by mass, at its bubble point's H. The sweep's and its family's draws of
// cold feeds on the three-phase flashes, T and P given: each the direct flash's state.
TEST(FlashSpecifications, StatesThatTheFirstWayOfSteppingLeavesShortAreAnsweredInTheOthers) {
    struct Drawn {
        size_t family;
        Feed feed;
    };
    auto feed = [](const char* label, std::vector<std::string> names, std::vector<double> z, double t, double p) {
        return Feed{label, std::move(names), std::move(z), t, p, false, Feed::Points::kNone};
    };
    const Drawn cold[] = {
        {3, feed("seven components at -136 C",
                 {"METHANOL", "ETHANE", "METHANE", "OXYGEN", "N-BUTANE", "N-HEXANE", "PROPANE"},
                 {0.20799079006640941, 0.026364844428192733, 0.06564666759406694, 0.041837614446992813,
                  0.43285622559799974, 0.10477706897001406, 0.1205267888963243},
                 -135.89710972569853, 3.9560323853805159)},
        {3,
         feed("five components at -151 C", {"BENZENE", "ETHANOL", "CO2", "OXYGEN", "NITROGEN"},
              {0.27546670947943097, 0.0962551946062357, 0.22659637399223292, 0.28098040910185884, 0.12070131282024152},
              -150.6911871388354, 0.1758912523563893)},
        {2, feed("seven components at -140 C",
                 {"METHANE", "BENZENE", "METHANOL", "ETHANE", "N-PENTANE", "N-HEXANE", "OXYGEN"},
                 {0.23835841546462597, 0.02009380909454734, 0.1131671174215947, 0.2854520978217235, 0.16533136957127478,
                  0.13292190062476636, 0.04467529000146745},
                 -139.82253480304468, 3.845297016809719)},
    };
    for (const Drawn& d : cold) {
        const Family& f = Families()[d.family];
        const Solved run = Solve(f, d.feed, "Equation", GivenTP(d.feed.t, d.feed.p));
        EXPECT_EQ(run.line, "") << d.feed.label;
        if (!run.line.empty()) continue;
        const double h = Direct(f.kind, d.feed.names, d.feed.t, d.feed.p, d.feed.z).h;
        EXPECT_EQ(Check(f, d.feed, Spec::kPH, h, run), "") << d.feed.label;
    }
    const Feed propane =
        feed("nearly pure propane by mass", {"METHANOL", "PROPANE", "N-HEXANE"},
             {0.00015769658557067515, 0.9998423032087271, 2.0570223469790646e-10}, 25.0, 0.14329109461066891);
    const StreamFeed byMass{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}},
                            {{"FR", "1799891.5822156733"},
                             {"ZMR(\"METHANOL\")", "0.000114591283661013"},
                             {"ZMR(\"PROPANE\")", "0.99988540831432604"},
                             {"ZMR(\"N-HEXANE\")", "4.0201296495745258e-10"}}};
    const double h = -0.028366810878082002;
    const Family& f = Families()[6];
    const Solved run = Solve(f, propane, "Procedure", Given(propane, true, "H", h), &byMass);
    EXPECT_EQ(run.line, "") << propane.label;
    if (!run.line.empty()) return;
    EXPECT_EQ(Check(f, propane, Spec::kPH, h, run), "") << propane.label;
}

// A nearly pure component with a trace of water (1e-15 to 1e-11 of the feed), drawn from a seed, at
// 250 to 300 bar, H given between the ends of its boiling band (T free), on the procedure basis of
// the three-phase and free-water flashes, alone and in their streams. The flash's procedure gives
// the phases at T and P; VFR, whose relation reads the vapour fraction and the phase factors, stood
// at its default of 0.5 at the start, and the first step, taking up its miss, spread it over the
// fractions: in the streams the steps then ended at the iteration limit (methanol with 5e-15 of
// water at 292 bar) or left the vapour at 1e-10 where the direct flash has none (n-hexane with 2e-15
// of water at 265 bar). Each is the direct flash's state.
TEST(FlashSpecifications, AnEnthalpyInATracesBoilingBandIsTheDirectFlashsStateOnTheTwoLiquidProcedureBasis) {
    const char* mains[] = {"ETHANOL", "METHANOL", "N-HEXANE", "BENZENE", "PROPANE"};
    const Family* families[] = {&Families()[2], &Families()[4], &Families()[7], &Families()[8]};
    std::mt19937_64 draw(20261296);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every fifth state.
    const size_t stride = props_test::GridStride(5);
    for (size_t n = 0; n < 80; ++n) {
        const Family& f = *families[n % 4];
        const std::string main = mains[draw() % 5];
        const double share = std::pow(10.0, uniform(-15.0, -11.0)), p = uniform(250.0, 300.0);
        const double vapour = uniform(0.05, 0.95);
        if (n % stride != 0) continue;
        const Feed feed = {"a trace", {main, "WATER"}, {1.0 - share, share}, 25.0, p, true, Feed::Points::kNone};
        // The band's ends: the adjacent doubles of T between which the vapour forms.
        const auto [below, above] = TwoPhaseCrossing(
            feed, p, [](double fraction) { return fraction > 0.0; }, -100.0, 500.0, f.kind);
        const double h = (1.0 - vapour) * Direct(f.kind, feed.names, below, p, feed.z).h +
                         vapour * Direct(f.kind, feed.names, above, p, feed.z).h;
        const std::string label = std::string(f.phases ? f.phases : f.type) + ", " + main + " with " + Number(share) +
                                  " of water at " + Number(p) + " bar, H at " + Number(vapour) + " of the band";
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h));
        EXPECT_EQ(run.line, "") << label;
        if (run.line.empty()) {
            EXPECT_EQ(Check(f, feed, Spec::kPH, h, run), "") << label;
        }
    }
    // Methane's vapour alone with 9e-98 of water at 4.6 bar, where the first step left both liquids
    // at 1.25e-13, which the checks refused.
    const Feed methane = {"methane with 9e-98 of water",
                          {"WATER", "METHANE"},
                          {8.9411109403948779e-98, 1.0},
                          25.0,
                          4.5918206259367427,
                          true,
                          Feed::Points::kNone};
    const double h = -0.0058670095329706193;
    const Solved run = Solve(Families()[4], methane, "Procedure", Given(methane, true, "H", h));
    EXPECT_EQ(run.line, "") << methane.label;
    if (run.line.empty()) {
        EXPECT_EQ(Check(Families()[4], methane, Spec::kPH, h, run), "") << methane.label;
    }
}

// Nearly pure water at its dew point (VFR = 1, T free) with some 1e-10 of light gases, and nearly
// pure oxygen with 1e-10 of water at 0.1 bar, H given beside its boiling point, on the free-water
// flash: the tolerance took rows for met that still missed by far more than their rounding (the
// vapour's closure by 5e-13, a vapour fraction off its procedure's value by 9e-6), at a T some 300
// units in its last place off the state, where the direct flash's vapour fraction is 0.985 or off
// by 9e-6. The answer is the direct flash's there. Beside oxygen's boiling point, at -200 C, water's
// K-values lie far below their type's bound (K1 some 8e-25): an answer holds none at its bound (a
// start that left VFR off its relation once reached one with K1 of water held at 1e-14), and a
// refusal names those that the bound holds.
TEST(FlashSpecifications, RowsMetToTheToleranceAreMetOnToTheirRounding) {
    auto water = [](const char* label, std::vector<std::string> names, std::vector<double> z, double p) {
        return Feed{label, std::move(names), std::move(z), 25.0, p, true, Feed::Points::kNone};
    };
    const Feed dew[] = {
        water("water with 3e-11 of methane", {"METHANE", "WATER"}, {3.4902810344580428e-11, 0.99999999996509714},
              64.051002961672594),
        water("water with 1e-10 of nitrogen", {"WATER", "NITROGEN"}, {0.99999999986543631, 1.3456367955288779e-10},
              68.908575184720419),
        water("water with 5e-11 of oxygen and 2e-11 of nitrogen", {"WATER", "OXYGEN", "NITROGEN"},
              {0.9999999999276403, 4.894168037424039e-11, 2.3417993687518213e-11}, 81.6594535415082),
    };
    const Family& f = Families()[4];
    for (const Feed& feed : dew) {
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VFR", 1.0));
        EXPECT_EQ(run.line, "") << feed.label;
        if (run.line.empty()) {
            EXPECT_EQ(VapourFractionMissed(f, feed, run, 1.0, true, false), "") << feed.label;
        }
    }
    const Feed oxygen = water("oxygen with 1e-10 of water", {"OXYGEN", "WATER"},
                              {0.99999999989918187, 1.0081813148506501e-10}, 0.10654707185692457);
    const double h = -0.0069537952410262203;
    const Solved run = Solve(f, oxygen, "Procedure", Given(oxygen, true, "H", h));
    if (!run.line.empty()) {
        const size_t held = run.line.find("held at their bounds: ");
        EXPECT_TRUE(held != std::string::npos && run.line.find("K1(\"WATER\")", held) != std::string::npos)
            << oxygen.label << ": " << run.line;
        return;
    }
    ExpectTheDirectFlashsVFAndH(f.kind, oxygen, oxygen.p, SolvedValue(f, run, "T", oxygen.t),
                                SolvedValue(f, run, "VF", std::nan("")), h, oxygen.label);
    for (const auto& [path, value] : run.values)
        if (path.rfind("K", 0) == 0) {
            EXPECT_GT(value, 1e-14) << oxygen.label << ": " << path;
        }
}

// A cold state whose K-values lie below their type's bound of 1e-14, where the equation basis's rows
// met as far as the bounds allow leave a composition off the direct flash's (water's share of the
// liquid of methanol beside free water at -189 C and 291 bar, off by 3e-5 of itself; ethanol's in
// an incipient vapour at -205 C, 1.5e-25 for 2e-36): the line that says so names the K-values that
// their bound holds, as the procedure basis's does.
TEST(FlashSpecifications, AStateOffTheDirectFlashsNamesTheKValuesThatItsBoundHolds) {
    struct Cold {
        size_t family;
        Feed feed;
        double h;
        const char* named;
    };
    const Cold cold[] = {
        {5,
         {"methanol and water at 291 bar",
          {"METHANOL", "WATER"},
          {0.32734590245158735, 0.67265409754841265},
          25.0,
          291.00284925742051,
          true,
          Feed::Points::kNone},
         -0.060050291328605267,
         "K2W"},
        {3,
         {"ethanol, aromatics and light gases at 0.15 bar",
          {"ETHANOL", "TOLUENE", "BENZENE", "METHANE", "NITROGEN"},
          {0.11209628490236299, 0.035607064523615353, 0.30741427624277667, 0.052532658113640815, 0.49234971621760415},
          25.0,
          0.14740609478281463,
          false,
          Feed::Points::kNone},
         -0.036623524320431596,
         "K1(\"ETHANOL\")"},
    };
    for (const Cold& c : cold) {
        const Family& f = Families()[c.family];
        for (const char* basis : {"Procedure", "Equation"}) {
            const std::string line = Solve(f, c.feed, basis, Given(c.feed, true, "H", c.h)).line;
            const size_t held = line.find("held at their bounds: ");
            EXPECT_TRUE(held != std::string::npos && line.find(c.named, held) != std::string::npos)
                << c.feed.label << ", " << basis << ": " << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
}

// A hot vapour of methanol and benzene (traces of pentane and hexane) on the three-phase flash, T
// and P given: liquid 1 is of the water's class, which none of the feed's components is, so that
// its start took no scale from a component of its class and left its factor at 0, some 650 times
// its incipient composition's sum off in its equilibrium rows, and the steps went to the iteration
// limit. Its scale is that of its K-values with their activity coefficients there.
TEST(FlashSpecifications, AnAbsentLiquidOfAClassThatNoComponentIsStartsAtItsIncipientScale) {
    const Feed hot{"methanol and benzene at 213 C",
                   {"BENZENE", "METHANOL", "N-HEXANE", "N-PENTANE"},
                   {0.027718355337320061, 0.9722816429753911, 8.2687578959938229e-33, 1.6872887821712645e-09},
                   213.4684388048841,
                   0.072685583689416661,
                   false,
                   Feed::Points::kNone};
    const Family& f = Families()[2];
    const Solved run = Solve(f, hot, "Equation", GivenTP(hot.t, hot.p));
    ASSERT_EQ(run.line, "");
    EXPECT_EQ(Check(f, hot, Spec::kPH, Direct(f.kind, hot.names, hot.t, hot.p, hot.z).h, run), "");
}

// Nearly pure water with some 1e-8 of light gases meets a small vapour fraction, or a bubble point,
// at two temperatures at a pressure: near the water's own boiling point, and far below 0 C, where
// the gases' solubility, falling with T, frees them. The search over T's whole range gave the cold
// one, whose K-values of the water (and of a heavy trace) lie below their type's bound, so that
// both bases refused the state for them; the start is now the one beside the model's T (25 C), and
// the state there is answered. Three states, two that the sweep drew and one of a seeded draw of
// such feeds (1 of 40 refused so), on both bases.
TEST(FlashSpecifications, AFractionThatTwoTemperaturesMeetIsMetAtTheOneBesideTheStart) {
    struct Drawn {
        Feed feed;
        Spec spec;
        double vf;  // the given vapour fraction (P-VF), or 0 for the bubble point (VFR = 0)
    };
    const Drawn states[] = {
        {{"water with nitrogen and oxygen, VFR = 0",
          {"N-HEXANE", "ETHANE", "WATER", "OXYGEN", "METHANOL", "PROPANE", "NITROGEN"},
          {9.4818329026315779e-291, 7.2989801460629407e-13, 0.99999998032203119, 8.8147091454584726e-11,
           1.8410230187973798e-224, 5.4004472364252833e-55, 1.9589091814758309e-08},
          25.0,
          2.1353514847449384,
          true,
          Feed::Points::kNone},
         Spec::kBubble,
         0.0},
        {{"water with nitrogen, carbon dioxide and toluene, VF = 6e-11",
          {"TOLUENE", "CO2", "NITROGEN", "H2O"},
          {2.6263623527048528e-10, 1.1216772783297804e-09, 1.0031956722782831e-07, 0.99999989829611924},
          25.0,
          8.1092247542075953,
          true,
          Feed::Points::kNone},
         Spec::kPVF,
         6.024851598387451e-11},
        {{"water with nitrogen and oxygen, VF = 1.5e-10",
          {"NITROGEN", "OXYGEN", "WATER"},
          {1.3983471344279848e-08, 1.7779563449623724e-08, 0.9999999682369652},
          25.0,
          2.411756886906641,
          true,
          Feed::Points::kNone},
         Spec::kPVF,
         1.463382252155356e-10},
    };
    const Family& f = Families()[2];
    for (const Drawn& d : states)
        for (const char* basis : {"Procedure", "Equation"}) {
            const std::string label = d.feed.label + std::string(", ") + basis;
            const props_test::Values given =
                d.spec == Spec::kBubble ? Given(d.feed, true, "VFR", 0.0) : Given(d.feed, true, "VF", d.vf);
            const Solved run = Solve(f, d.feed, basis, given);
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            // A bubble point of such traces frees a vapour of some 1e-12 a little above it.
            EXPECT_EQ(Check(f, d.feed, Spec::kPVF, d.vf, run), "") << label;
            const double t = SolvedValue(f, run, "T", std::nan(""));
            EXPECT_GT(t, 0.0) << label;
            if (d.spec == Spec::kBubble) {
                EXPECT_GT(Direct(f.kind, d.feed.names, t + 1e-6 * (t + 273.15), d.feed.p, d.feed.z).fraction[0], 0.0)
                    << label;
            }
        }
}

// Nearly pure water with a gas trace (1e-14 to 1e-12 of it) in a stream given by mole flows of 1e3
// to 1e5 kmol/hr, an enthalpy inside its band of two phases that its ends' mix with 1e-8 to 1e-5 of
// the vapour has, drawn from a seed, and the state that the sweep drew (2e-13 of methane at 9,871
// kmol/hr, a vapour of 1.5e-7): the procedure basis meets the given H as far as doubles tell, as
// the equation basis does, so that the two agree on the vapour fraction to 1e-8 of it, beside the
// 1e-14 that the rounding of H moves it by. The polishing held each variable's step within the
// tolerance of its scale, the stream's volume flows too, which follow the vapour fraction by some
// 300 times its move over their scales: its steps stopped with H 5e-13 of itself off, and the
// sweep's vapour fraction 2e-6 of itself off the equation basis's.
TEST(FlashSpecifications, AnEnthalpyInsideNearlyPureWatersBandIsMetAlikeOnBothBasesInAStream) {
    struct Drawn {
        std::string trace;
        double water, other, p, h;  // kmol/hr; bar; GJ/kmol
    };
    std::vector<Drawn> states = {{"METHANE", 9871.1404302724786, 1.9566299521774269e-09, 1.0, -0.037907802198221985}};
    const Family& f = Families()[7];
    const char* traces[] = {"METHANE", "NITROGEN", "OXYGEN"};
    std::mt19937_64 draw(20261218);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const std::string trace = traces[draw() % 3];
        const double x = std::pow(10.0, uniform(-14.0, -12.0)), p = std::pow(10.0, uniform(0.0, 1.0));
        const double flow = std::pow(10.0, uniform(3.0, 5.0)), vf = std::pow(10.0, uniform(-8.0, -5.0));
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {"WATER", trace};
        const std::vector<double> z = {1.0 - x, x};
        const double bubble = BandEnd(f.kind, names, p, z, false, 0.0, 300.0);
        const double dew = BandEnd(f.kind, names, p, z, true, 0.0, 300.0);
        const double liquid = Direct(f.kind, names, bubble, p, z).h, vapour = Direct(f.kind, names, dew, p, z).h;
        states.push_back({trace, (1.0 - x) * flow, x * flow, p, liquid + vf * (vapour - liquid)});
    }
    for (const Drawn& d : states) {
        const std::string label = std::string(f.phases) + ", " + Number(d.water) + " kmol/hr of water with " +
                                  Number(d.other) + " of " + d.trace + " at " + Number(d.p) +
                                  " bar, H = " + Number(d.h);
        const StreamFeed byMole{{{"COMPBASIS", "Mole-Flow"}},
                                {{"FCR(\"WATER\")", Number(d.water)}, {"FCR(\"" + d.trace + "\")", Number(d.other)}}};
        const Feed feed = {"drawn", {"WATER", d.trace}, {}, 25.0, d.p, false, Feed::Points::kNone};
        double vf[2] = {0.0, 0.0};
        for (int b = 0; b < 2; ++b) {
            const Solved run = Solve(f, feed, b == 0 ? "Procedure" : "Equation", Given(feed, true, "H", d.h), &byMole);
            EXPECT_EQ(run.line, "") << label << (b == 0 ? ", procedure basis" : ", equation basis");
            vf[b] = run.line.empty() ? run.values.at(std::string(f.type) + ".VF") : std::nan("");
        }
        EXPECT_NEAR(vf[0], vf[1], 1e-8 * vf[1] + 1e-14) << label;
    }
}

// Nearly pure water with one or two hydrocarbon traces (1e-13 to 1e-11 of it), drawn from a seed,
// at 225 to 400 bar, above water's critical pressure, where its band of two phases lies above the
// critical point and the enthalpy hardly tells the vapour fraction: H given inside the band, T
// free, on both bases, on the free-water flash alone and in the stream at 1e-3 to 1e7 kmol/hr. The
// direct flash gives the absent free water liquid 1's composition there, the others' traces and
// all; the start scaled it by its water, its factor 0 and its sum short of the vapour's by the
// traces, and the first step took T out of the band: the steps ended at the iteration limit, or on
// the flash alone at a point whose Jacobian left the vapour fraction free. Each is the direct
// flash's state at its T, within what T's rounding moves it by.
TEST(FlashSpecifications, AnEnthalpyInHotNearlyPureWatersBandStartsTheAbsentFreeWaterAsWaterAlone) {
    const char* traces[] = {"PROPANE", "N-BUTANE", "ETHANE", "N-PENTANE", "METHANE"};
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    std::mt19937_64 draw(20261263);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third state and family in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (int n = 0; n < 40; ++n) {
        std::vector<std::string> names = {"WATER", traces[draw() % 5]};
        if (const char* second = traces[draw() % 5]; draw() % 2 && names[1] != second) names.push_back(second);
        std::vector<double> z = {1.0};
        for (size_t i = 1; i < names.size(); ++i) z.push_back(std::pow(10.0, uniform(-13.0, -11.0))), z[0] -= z[i];
        const double p = uniform(225.0, 400.0), within = uniform(0.02, 0.98), flow = std::pow(10.0, uniform(-3.0, 7.0));
        const double bubble = BandEnd(Kind::kFreeWater, names, p, z, false, 250.0, 600.0);
        const double dew = BandEnd(Kind::kFreeWater, names, p, z, true, 250.0, 600.0);
        const double h = Direct(Kind::kFreeWater, names, bubble + within * (dew - bubble), p, z).h;
        const Feed feed = {"drawn", names, z, 25.0, p, true, Feed::Points::kNone};
        StreamFeed byFlow{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mole"}}, {{"FR", Number(flow)}}};
        for (size_t i = 0; i < names.size(); ++i) byFlow.values.push_back({"ZR(\"" + names[i] + "\")", Number(z[i])});
        std::string label = "water with";
        for (size_t i = 1; i < names.size(); ++i) label += " " + Number(z[i]) + " of " + names[i];
        label += " at " + Number(p) + " bar, H = " + Number(h);
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            const std::string at = f->phases ? std::string(f->type) + "." : "";
            for (const char* basis : {"Procedure", "Equation"}) {
                const std::string where = std::string(f->phases ? f->phases : f->type) + ", " + basis + ", " + label;
                const Solved run = Solve(*f, feed, basis, Given(feed, true, "H", h), f->phases ? &byFlow : nullptr);
                EXPECT_EQ(run.line, "") << where;
                if (run.line.empty())
                    ExpectTheDirectFlashsVFAndH(f->kind, feed, p, run.values.at(at + "T"), run.values.at(at + "VF"), h,
                                                where);
            }
        }
    }
}

// Nearly pure water with one or two hydrocarbon traces (1e-13 to 1e-11 of it) at 225 to 400 bar,
// drawn from a seed where its band of two phases above the critical point spans 8 to 128 doubles
// of T, in the stream on the procedure basis at 1e-3 to 1e7 kmol/hr, H given as the direct flash's
// at each double of T across the band. One double moves the vapour fraction by up to 0.1 there
// and the enthalpy by a few units in its last place: a step of a unit or two in T's last place
// landed on another double's state, the stream's products of its density and the phases' volumes
// missed by that move's square, the line search took the step some 1e-4 of the way each time, and
// the steps ended at the iteration limit. Each is the direct flash's state at its T.
TEST(FlashSpecifications, AnEnthalpyAtEachDoubleOfHotNearlyPureWatersNarrowBandIsMetInTheStreamOnTheProcedureBasis) {
    const char* traces[] = {"PROPANE", "N-BUTANE", "ETHANE", "N-PENTANE", "METHANE"};
    const Family& f = Families()[8];
    std::mt19937_64 draw(20261264);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every third double.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (int n = 0, kept = 0; n < 200 && kept < 6; ++n) {
        std::vector<std::string> names = {"WATER", traces[draw() % 5]};
        if (const char* second = traces[draw() % 5]; draw() % 2 && names[1] != second) names.push_back(second);
        std::vector<double> z = {1.0};
        for (size_t i = 1; i < names.size(); ++i) z.push_back(std::pow(10.0, uniform(-13.0, -11.0))), z[0] -= z[i];
        const double p = uniform(225.0, 400.0), flow = std::pow(10.0, uniform(-3.0, 7.0));
        const double bubble = BandEnd(Kind::kFreeWater, names, p, z, false, 250.0, 600.0);
        const double dew = BandEnd(Kind::kFreeWater, names, p, z, true, 250.0, 600.0);
        const double doubles = (dew - bubble) / (std::nextafter(bubble, HUGE_VAL) - bubble);
        if (!(doubles >= 8.0 && doubles <= 128.0)) continue;
        ++kept;
        const Feed feed = {"drawn", names, z, 25.0, p, true, Feed::Points::kNone};
        StreamFeed byFlow{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mole"}}, {{"FR", Number(flow)}}};
        for (size_t i = 0; i < names.size(); ++i) byFlow.values.push_back({"ZR(\"" + names[i] + "\")", Number(z[i])});
        std::string label = "water with";
        for (size_t i = 1; i < names.size(); ++i) label += " " + Number(z[i]) + " of " + names[i];
        label += " at " + Number(p) + " bar, " + Number(flow) + " kmol/hr, H = ";
        for (double t = bubble; t < dew; t = std::nextafter(t, HUGE_VAL)) {
            if (count++ % stride != 0) continue;
            const double h = Direct(Kind::kFreeWater, names, t, p, z).h;
            const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h), &byFlow);
            EXPECT_EQ(run.line, "") << label << Number(h);
            if (run.line.empty())
                ExpectTheDirectFlashsVFAndH(f.kind, feed, p, run.values.at("PFLASH2W(1).T"),
                                            run.values.at("PFLASH2W(1).VF"), h, label + Number(h));
        }
    }
}

// Nitrogen with a water trace of 1.6 to 32 times what its liquid holds, a vapour fraction within
// 3e-13 to 1e-11 of 1 given at -130 to -110 C, P free, in the three-phase and free-water streams at
// 1e-3 to 1e6 kmol/hr, drawn from a seed, and the two states that the sweep drew (259,029 kmol/hr
// of nitrogen with 1e-5 of water at -117 C, 1e-12 of liquid; 1.9e-12 of water at -132 C in a
// stream given by mass): the water's liquid beside the vapour is the one such trace, and P moves
// the vapour fraction only by what it moves that liquid by, some 1e-11 of it a bar, below the
// rounding of the 1 over a step of 1e-6 of P. The procedure's slope of the vapour fraction in P was
// 0, which left the Jacobian singular at the answer, and the procedure basis refused some such
// states as not unique. On both bases each answer's P gives the vapour fraction in the direct
// flash to its own size, and the two bases' P agree.
TEST(FlashSpecifications, AVapourFractionBesideAColdGasTracesOwnLiquidIsMetOnBothBasesInTheStream) {
    struct Drawn {
        const Family* family;
        double w, t, vf;  // water's share; C
        StreamFeed feed;
    };
    auto byMole = [](double w, double flow) {
        return StreamFeed{{{"COMPBASIS", "Mole-Flow"}},
                          {{"FCR(\"NITROGEN\")", Number((1.0 - w) * flow)}, {"FCR(\"WATER\")", Number(w * flow)}}};
    };
    const double swept = 9.8263427752127011e-06 / (259028.60743345626 + 9.8263427752127011e-06);
    std::vector<Drawn> states = {
        {&Families()[7], swept, -117.06165532091377, 0.99999999999900002,
         byMole(swept, 259028.60743345626 + 9.8263427752127011e-06)},
        {&Families()[8], 1.8682887101907686e-12, -131.62617675090112, 0.99999999999900002,
         StreamFeed{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mass"}},
                    {{"FMR", "0.0038597054833260803"},
                     {"ZR(\"NITROGEN\")", "0.99999999999813172"},
                     {"ZR(\"WATER\")", "1.8682887101907686e-12"}}}},
    };
    std::mt19937_64 draw(20261265);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 64; ++n) {
        const double liquid = std::pow(10.0, uniform(-12.5, -11.0)), w = liquid * std::pow(10.0, uniform(0.2, 1.5));
        const double t = uniform(-130.0, -110.0), flow = std::pow(10.0, uniform(-3.0, 6.0));
        if (n % stride == 0) states.push_back({&Families()[7 + n % 2], w, t, 1.0 - liquid, byMole(w, flow)});
    }
    for (const Drawn& d : states) {
        const Family& f = *d.family;
        const Feed feed = {"cold nitrogen",    {"NITROGEN", "WATER"}, {1.0 - d.w, d.w}, d.t, 1.0, true,
                           Feed::Points::kNone};
        std::string label = std::string(f.phases) + ", nitrogen with " + Number(d.w) + " of water at " + Number(d.t) +
                            " C, VF = " + Number(d.vf) + ",";
        for (const auto& [member, value] : d.feed.values) label += " " + member + " = " + value;
        double p[2] = {std::nan(""), std::nan("")};
        for (int b = 0; b < 2; ++b) {
            const std::string where = label + (b == 0 ? ", procedure basis" : ", equation basis");
            const Solved run =
                Solve(f, feed, b == 0 ? "Procedure" : "Equation", Given(feed, false, "VF", d.vf), &d.feed);
            EXPECT_EQ(run.line, "") << where;
            if (!run.line.empty()) continue;
            p[b] = SolvedValue(f, run, "P", std::nan(""));
            EXPECT_EQ(VapourFractionMissed(f, feed, run, d.vf, false, true), "") << where;
        }
        EXPECT_NEAR(p[0], p[1], 1e-9 * p[1]) << label;
    }
}

// Nearly pure water given to the free-water stream by mass flows of 3e-4 to 1.4e-3 kg/hr, with a
// trace of an organic liquid (1e-10 to 1e-7 of it) and one of a gas (1e-14 to 1e-10), at 0.01 to
// 0.1 bar, an enthalpy given that the equation basis has at -140 to -40 C, T free, drawn from a
// seed, and the state that the sweep drew (3.2e-11 kg/hr of toluene and 1.7e-14 of oxygen in 1e-3
// of water at 0.0155 bar, H met at -153 C). The stream's equations hand the flash a feed that sums
// to 0.6 to 0.9, and the free water's enthalpy is the water's alone, which that sum does not scale:
// the given H over the sum lay below what the direct flash reaches at any T, the start stayed at
// 25 C in the vapour, and the steps ended at the iteration limit at -230 C with the K-values at
// their type's bound. Each is now the direct flash's state at its T, that T the one at which the
// equation basis has the given H.
TEST(FlashSpecifications, AColdFreeWatersEnthalpyInAStreamOfATinyFlowIsMetAtTheTThatHasIt) {
    struct Drawn {
        std::vector<std::string> names;
        std::vector<double> kgPerHour;
        double p, h, t;  // bar; GJ/kmol; the T that has H (NaN where not known apart from the solve)
    };
    std::vector<Drawn> states = {{{"TOLUENE", "H2O", "OXYGEN"},
                                  {3.1978335241598762e-11, 0.0010190138258839197, 1.6883977574502804e-14},
                                  0.015529347698045289,
                                  -0.058124942887668174,
                                  std::nan("")}};
    const Family& f = Families()[8];
    const char* organics[] = {"BENZENE", "N-HEXANE", "N-PENTANE"};
    const char* gases[] = {"OXYGEN", "NITROGEN", "METHANE"};
    std::mt19937_64 draw(20261292);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 12; ++n) {
        const std::string organic = organics[draw() % 3], gas = gases[draw() % 3];
        const double xo = std::pow(10.0, uniform(-10.0, -7.0)), xg = std::pow(10.0, uniform(-14.0, -10.0));
        const double t = uniform(-140.0, -40.0), p = std::pow(10.0, uniform(-2.0, -1.0));
        const double flow = std::pow(10.0, uniform(-4.8, -4.1));  // kmol/hr
        if (n % stride != 0) continue;
        const std::vector<std::string> names = {"WATER", organic, gas};
        const std::vector<double> z = {1.0 - xo - xg, xo, xg};
        std::vector<double> kg;
        for (size_t i = 0; i < names.size(); ++i) kg.push_back(z[i] * flow * MolarWeight(names[i]));
        states.push_back({names, kg, p, std::nan(""), t});
    }
    for (Drawn& d : states) {
        StreamFeed byMass{{{"COMPBASIS", "Mass-Flow"}}, {}};
        std::string label = std::string(f.phases) + " at " + Number(d.p) + " bar,";
        for (size_t i = 0; i < d.names.size(); ++i) {
            byMass.values.push_back({"FMCR(\"" + d.names[i] + "\")", Number(d.kgPerHour[i])});
            label += " " + Number(d.kgPerHour[i]) + " kg/hr of " + d.names[i];
        }
        const Feed feed = {"cold water", d.names, {}, 25.0, d.p, true, Feed::Points::kNone};
        if (std::isnan(d.h)) {
            // The equation basis's own H at the drawn T and P.
            const Solved at = Solve(f, feed, "Equation", GivenTP(d.t, d.p), &byMass);
            ASSERT_EQ(at.line, "") << label << " at " << Number(d.t) << " C";
            d.h = at.values.at("H");
        }
        label += ", H = " + Number(d.h);
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "H", d.h), &byMass);
        EXPECT_EQ(run.line, "") << label;
        if (!run.line.empty()) continue;
        const std::string at = std::string(f.type) + ".";
        const double t = run.values.at(at + "T");
        if (!std::isnan(d.t)) {
            EXPECT_NEAR(t, d.t, 1e-6) << label;
        }
        const auto beside = BesideFree(f.kind, d.names, t, d.p, FlashFeed(f, d.names, {}, run), true);
        const char* fractions[3] = {"VF", "LF1", "LF2"};
        for (int k = 0; k < 3; ++k) {
            const double v = run.values.at(at + fractions[k]), low = beside[0].fraction[k],
                         high = beside[1].fraction[k];
            const double room = 1e-9 * std::fabs(v) + 1e-14;
            EXPECT_TRUE(v >= std::min(low, high) - room && v <= std::max(low, high) + room)
                << label << ": " << fractions[k] << " = " << Number(v) << " at T = " << Number(t)
                << " where the direct flash has " << Number(low) << " and " << Number(high);
        }
    }
}

// Nearly pure water with a trace of propane or ethane (3e-15 to 3e-13 of it) in the three-phase
// stream by mass or mole flows of 1e2 to 1e5 kmol/hr, drawn from a seed, at 0 to 60 C, a vapour
// fraction of 1e-12 to 1e-11 given, P free, and the state that the sweep drew (2.5e-9 kg/hr of
// propane in 5.3e4 of water at 1.3 C, VF = 1e-12). The band of two phases spans some 1e-6 bar
// below the bubble point there, and the start's P had the vapour fraction; its first step, which
// took the stream's VFR (its vapour fraction that the phase factors extend) from 0.5 to 0, took
// P past the bubble point, and the differences that followed, over that step's 1e-6, spanned the
// band: the steps moved P a unit in its last place at a time and ended where the vapour fraction
// was 9e-14, which the checks refused. Each is now the direct flash's state at its P on the
// procedure basis, that P the equation basis's.
TEST(FlashSpecifications, AVapourFractionBesideNearlyPureWatersBubblePointIsMetInTheStreamOnBothBases) {
    struct Drawn {
        std::string trace;
        double water, other, t, vf;  // kg/hr or kmol/hr; C
        bool byMass;
    };
    std::vector<Drawn> states = {
        {"PROPANE", 52656.466761866854, 2.4667173632105487e-09, 1.3160948072274736, 9.9999999999999998e-13, true}};
    const Family& f = Families()[7];
    const char* traces[] = {"PROPANE", "ETHANE"};
    std::mt19937_64 draw(20261293);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const std::string trace = traces[draw() % 2];
        const double x = std::pow(10.0, uniform(-14.5, -12.5)), t = uniform(0.0, 60.0);
        const double vf = std::pow(10.0, uniform(-12.0, -11.0)), flow = std::pow(10.0, uniform(2.0, 5.0));
        const bool byMass = n % 2 == 0;
        const double water = (1.0 - x) * flow * (byMass ? MolarWeight("WATER") : 1.0);
        if (n % stride == 0)
            states.push_back({trace, water, x * flow * (byMass ? MolarWeight(trace) : 1.0), t, vf, byMass});
    }
    for (const Drawn& d : states) {
        const std::vector<std::string> names = {"WATER", d.trace};
        const double water = d.byMass ? d.water / MolarWeight("WATER") : d.water;
        const double other = d.byMass ? d.other / MolarWeight(d.trace) : d.other;
        const std::vector<double> z = {water / (water + other), other / (water + other)};
        const char* flow = d.byMass ? "FMCR(\"" : "FCR(\"";
        const StreamFeed stream{
            {{"COMPBASIS", d.byMass ? "Mass-Flow" : "Mole-Flow"}},
            {{flow + names[0] + "\")", Number(d.water)}, {flow + names[1] + "\")", Number(d.other)}}};
        const Feed feed = {"drawn", names, z, d.t, 1.0, false, Feed::Points::kNone};
        const std::string unit = d.byMass ? " kg/hr" : " kmol/hr";
        const std::string label = std::string(f.phases) + ", " + Number(d.water) + unit + " of water with " +
                                  Number(d.other) + unit + " of " + d.trace + " at " + Number(d.t) +
                                  " C, VF = " + Number(d.vf);
        double p[2] = {std::nan(""), std::nan("")};
        for (int b = 0; b < 2; ++b) {
            const std::string where = label + (b == 0 ? ", procedure basis" : ", equation basis");
            const Solved run =
                Solve(f, feed, b == 0 ? "Procedure" : "Equation", Given(feed, false, "VF", d.vf), &stream);
            EXPECT_EQ(run.line, "") << where;
            if (!run.line.empty()) continue;
            p[b] = SolvedValue(f, run, "P", std::nan(""));
            EXPECT_EQ(VapourFractionMissed(f, feed, run, d.vf, false, true), "") << where;
        }
        EXPECT_NEAR(p[0], p[1], 1e-9 * p[1]) << label;
    }
}

// Water with carbon dioxide and ethane, with or without methanol or propane, drawn from a seed,
// given to the three-phase stream by mass flows, at 0.02 to 0.3 bar, H given 1e-11 to 1e-7 of T (in
// kelvin) below or above the bubble point of the two liquids, T free, procedure basis. Below the
// bubble point the steps left liquid 2 off its procedure's value within what T's rounding moves it
// by, and it went there alone: the closure's liquid 1, nearly pure water, kept the miss, within the
// closure's tolerance and beyond the water's balance (water, ethane, methanol and carbon dioxide at
// 0.082 bar, liquid 1 of 0.044 some 2.6e-13 over, the water off by 5.9e-12 of it, which the checks
// after the solve refused); or it stayed off where the bubble point's VFR at rounding kept the
// polishing's point unmet. Each is now the direct flash's state at its T, every component's balance
// to 1e-12 of its feed.
TEST(FlashSpecifications, AnEnthalpyBesideTheBubblePointOfTwoLiquidsKeepsTheClosuresLiquidInBalance) {
    const char* others[] = {"METHANOL", "PROPANE"};
    const Family& f = Families()[7];
    std::mt19937_64 draw(20261296);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(5);
    int answered = 0;
    for (size_t n = 0; n < 40; ++n) {
        std::vector<std::string> names = {"WATER", "CO2", "ETHANE"};
        if (draw() % 2) names.push_back(others[draw() % 2]);
        std::vector<double> z = {uniform(0.02, 0.3), uniform(0.5, 0.9)};
        for (size_t i = 2; i < names.size(); ++i) z.push_back(uniform(0.01, 0.1));
        const double sum = std::accumulate(z.begin(), z.end(), 0.0);
        for (double& e : z) e /= sum;
        const double p = std::exp(uniform(std::log(0.02), std::log(0.3))), flow = std::pow(10.0, uniform(-3.0, 3.0));
        const double by = std::pow(10.0, uniform(-11.0, -7.0));
        const bool above = draw() % 2;
        if (n % stride != 0) continue;
        const double bubble = BandEnd(f.kind, names, p, z, false, -200.0, 100.0);
        const double t = bubble + (above ? by : -by) * (bubble + 273.15), h = Direct(f.kind, names, t, p, z).h;
        StreamFeed byMass{{{"COMPBASIS", "Mass-Flow"}}, {}};
        std::string label = std::string(f.phases) + " at " + Number(p) + " bar, " + Number(flow) + " kmol/hr of";
        for (size_t i = 0; i < names.size(); ++i) {
            byMass.values.push_back({"FMCR(\"" + names[i] + "\")", Number(z[i] * flow * MolarWeight(names[i]))});
            label += " " + Number(z[i]) + " " + names[i];
        }
        label += ", H = " + Number(h) + " at " + Number(t) + " C, the bubble point at " + Number(bubble) + " C";
        const Feed feed = {"water beside two liquids", names, z, 25.0, p, true, Feed::Points::kNone};
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", h), &byMass);
        if (!run.line.empty()) {
            ADD_FAILURE() << label << ": " << run.line;
            continue;
        }
        ++answered;
        EXPECT_EQ(Check(f, feed, Spec::kPH, h, run), "") << label;
        const std::string at = std::string(f.type) + ".";
        const std::vector<double> share = FlashFeed(f, names, z, run);
        for (size_t i = 0; i < names.size(); ++i) {
            double rounding = 0.0;
            for (const char* c : {"Y", "X1", "X2"})
                rounding += 16.0 * DBL_EPSILON * std::fabs(run.values.at(at + c + "(\"" + names[i] + "\")"));
            EXPECT_NEAR(HeldOf(run, at, names[i]), share[i], 1e-12 * share[i] + rounding) << label << ": " << names[i];
        }
    }
    EXPECT_GT(answered, 0);
}

// Nearly pure water with a trace of oxygen, nitrogen or n-pentane (1e-15 to 1e-9 of it) in the
// free-water stream by mass or mole flows of 1 to 1e4 kmol/hr, drawn from a seed, at 0.05 to 2 bar,
// a vapour fraction of 1e-8 to 1e-3 given, T free, and the two states that the sweep drew (3.85e-8
// kg/hr of oxygen in 116.8 of water at 0.354 bar, VF = 1.5e-4; 8e-12 kmol/hr of n-pentane in 3210
// of water at 0.937 bar, VF = 6e-8). The band of two phases spans some 1e-4 K there, and the
// start's T had the given vapour fraction; its first step, which took the flash's VFR from its
// default of 0.5 to the given fraction, moved T by 3.7e-11 K, and the differences that followed,
// over 1e-6 of T, spanned the band and reached the vapour's flat: the steps moved T a unit in its
// last place at a time, and the point where they stopped missed the vapour fraction by 1.3e-6 of
// itself, which the checks refused. Each is now answered on both bases, its T giving the vapour
// fraction in the direct flash there, and the bases' T agree.
TEST(FlashSpecifications, AVapourFractionInsideNearlyPureWatersBoilingBandIsMetInTheFreeWaterStream) {
    struct Drawn {
        std::string trace;
        double water, other, p, vf;  // kg/hr or kmol/hr; bar
        bool byMass;
    };
    std::vector<Drawn> states = {
        {"OXYGEN", 116.75966449654325, 3.8495712264352508e-08, 0.35449141202394724, 0.00015070306840660435, true},
        {"N-PENTANE", 3209.6991883685555, 8.0092278290548322e-12, 0.93670859793014916, 5.9924599629370219e-08, false}};
    const Family& f = Families()[8];
    const char* traces[] = {"OXYGEN", "NITROGEN", "N-PENTANE"};
    std::mt19937_64 draw(20261294);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < 24; ++n) {
        const std::string trace = traces[draw() % 3];
        const double x = std::pow(10.0, uniform(-15.0, -9.0)), p = std::pow(10.0, uniform(-1.3, 0.3));
        const double vf = std::pow(10.0, uniform(-8.0, -3.0)), flow = std::pow(10.0, uniform(0.0, 4.0));
        const bool byMass = n % 2 == 0;
        const double water = (1.0 - x) * flow * (byMass ? MolarWeight("WATER") : 1.0);
        if (n % stride == 0)
            states.push_back({trace, water, x * flow * (byMass ? MolarWeight(trace) : 1.0), p, vf, byMass});
    }
    for (const Drawn& d : states) {
        const std::vector<std::string> names = {"WATER", d.trace};
        const double water = d.byMass ? d.water / MolarWeight("WATER") : d.water;
        const double other = d.byMass ? d.other / MolarWeight(d.trace) : d.other;
        const std::vector<double> z = {water / (water + other), other / (water + other)};
        const char* flow = d.byMass ? "FMCR(\"" : "FCR(\"";
        const StreamFeed stream{
            {{"COMPBASIS", d.byMass ? "Mass-Flow" : "Mole-Flow"}},
            {{flow + names[0] + "\")", Number(d.water)}, {flow + names[1] + "\")", Number(d.other)}}};
        const Feed feed = {"drawn", names, z, 25.0, d.p, true, Feed::Points::kNone};
        const std::string unit = d.byMass ? " kg/hr" : " kmol/hr";
        const std::string label = std::string(f.phases) + ", " + Number(d.water) + unit + " of water with " +
                                  Number(d.other) + unit + " of " + d.trace + " at " + Number(d.p) +
                                  " bar, VF = " + Number(d.vf);
        double t[2] = {std::nan(""), std::nan("")};
        for (int b = 0; b < 2; ++b) {
            const std::string where = label + (b == 0 ? ", procedure basis" : ", equation basis");
            const Solved run =
                Solve(f, feed, b == 0 ? "Procedure" : "Equation", Given(feed, true, "VF", d.vf), &stream);
            EXPECT_EQ(run.line, "") << where;
            if (!run.line.empty()) continue;
            t[b] = SolvedValue(f, run, "T", std::nan(""));
            EXPECT_EQ(VapourFractionMissed(f, feed, run, d.vf, true, false), "") << where;
        }
        EXPECT_NEAR(t[0], t[1], 1e-9 * (t[1] + 273.15)) << label;
    }
}

// A cold gas with a deep trace of water (1e-45 to 1e-30 of it), a vapour at -165 to -120 C and 1
// to 8 bar, drawn from a seed, H given and T free, equation basis, on the two-phase flash alone and
// in the stream by mass flows, with the state that the sweep drew (nitrogen with 1.9e-35 kg/hr of
// water at 3.06 bar, -156.1 C). There water's K-value is some 1e-17. In the stream, whose feed
// sums to N / (1e-05 + N), the start left VFR off its row by the absent liquid's slack times what
// the sum lacks of 1; the steps that took that up left the liquid's fraction at some 1e-21, its
// incipient share of water 1e17 times the vapour's, and the liquid held 2e-5 of the water's feed,
// which the polishing did not take back, and the checks refused the state. Each is now the direct
// flash's vapour, the water in it to its own size.
TEST(FlashSpecifications, AColdGasWithADeepTraceOfWaterKeepsTheTraceInTheVapour) {
    struct Drawn {
        std::string gas;
        double gasKg, waterKg, t, p;  // kg/hr; C, bar
    };
    std::vector<Drawn> states = {
        {"NITROGEN", 665707.61228433729, 1.886955889164193e-35, -156.145907697299, 3.0609017337533886}};
    const char* gases[] = {"NITROGEN", "OXYGEN"};
    std::mt19937_64 draw(20261297);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (size_t n = 0; n < 24; ++n) {
        const std::string gas = gases[draw() % 2];
        const double x = std::pow(10.0, uniform(-45.0, -30.0)), flow = std::pow(10.0, uniform(0.0, 5.0));
        const double t = uniform(-165.0, -120.0), p = uniform(1.0, 8.0);
        states.push_back({gas, (1.0 - x) * flow * MolarWeight(gas), x * flow * MolarWeight("WATER"), t, p});
    }
    const Family* families[] = {&Families()[0], &Families()[6]};
    // Under the address sanitizer every third run, the families in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0, vapours = 0;
    for (const Drawn& d : states) {
        const std::vector<std::string> names = {d.gas, "WATER"};
        const double gas = d.gasKg / MolarWeight(d.gas), water = d.waterKg / MolarWeight("WATER");
        const std::vector<double> z = {gas / (gas + water), water / (gas + water)};
        const State there = Direct(Kind::kTwoPhase, names, d.t, d.p, z);
        if (there.fraction[0] != 1.0) continue;  // a liquid forms: no vapour of the family
        ++vapours;
        const Feed feed = {"a cold gas", names, z, 25.0, d.p, false, Feed::Points::kNone};
        const StreamFeed byMass{{{"COMPBASIS", "Mass-Flow"}},
                                {{"FMCR(\"" + d.gas + "\")", Number(d.gasKg)}, {"FMCR(\"WATER\")", Number(d.waterKg)}}};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            // The stream's equations hand its flash a feed that sums to N / (1e-05 + N) of its molar
            // flow N, and so its enthalpy.
            const double h = f->phases ? there.h * (gas + water) / (1e-5 + gas + water) : there.h;
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + Number(d.gasKg) +
                                      " kg/hr of " + d.gas + " with " + Number(d.waterKg) + " of water at " +
                                      Number(d.p) + " bar, H = " + Number(h) + " (" + Number(d.t) + " C)";
            const Solved run = Solve(*f, feed, "Equation", Given(feed, true, "H", h), &byMass);
            EXPECT_EQ(run.line, "") << label;
            if (!run.line.empty()) continue;
            EXPECT_EQ(Check(*f, feed, Spec::kPH, there.h, run), "") << label;
            EXPECT_NEAR(SolvedValue(*f, run, "T", std::nan("")), d.t, 1e-6) << label;
        }
    }
    EXPECT_GT(vapours, states.size() / 2);
}

// Nearly pure ethane or CO2 with a trace of water (1e-8 to 1e-5 of it), drawn from a seed, at 1.1
// times the major's critical pressure to 100 bar, where the stand-in carries its vapour pressure, H
// given 1e-14 to 1e-10 of T (in kelvin) above the dew point and T free, equation basis, in the
// three-phase and the free-water stream by mole flows and on the three-phase flash alone, with the
// state that the sweep drew (606.4 kmol/hr of ethane with 3.8e-4 of water at 74.9 bar). There the
// liquid's and the vapour's enthalpies lie some 1e-8 of H apart, and the vapour fraction runs from
// 0.85 to 1 within 1e-9 of T below the dew point: the start took the states that hair below and
// above for the ends of a jump, and their mix that met H had a liquid 1 of 8e-4 at the T where the
// direct flash has the vapour alone and meets H itself; the steps held liquid 2 at 0 to the
// iteration limit. Each is now that flash's vapour, at the T that the procedure basis gives.
TEST(FlashSpecifications, AnEnthalpyJustAboveTheDewPointOfANearlyPureGasAboveItsCriticalPressureIsTheVapour) {
    struct Drawn {
        std::string major;
        double majorFlow, waterFlow, p, by;  // kmol/hr; bar; above the dew point, relative to T in kelvin
    };
    std::vector<Drawn> states = {{"ETHANE", 606.3931437093064, 0.00038349481357506681, 74.920957947864636, 0.0}};
    const char* majors[] = {"ETHANE", "CO2"};
    const double critical[] = {48.7, 73.8};  // bar
    std::mt19937_64 draw(20261298);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (size_t n = 0; n < 24; ++n) {
        const size_t m = draw() % 2;
        const double x = std::pow(10.0, uniform(-8.0, -5.0)), flow = std::pow(10.0, uniform(0.0, 3.0));
        const double p = uniform(1.1 * critical[m], 100.0), by = std::pow(10.0, uniform(-14.0, -10.0));
        states.push_back({majors[m], (1.0 - x) * flow, x * flow, p, by});
    }
    const Family* families[] = {&Families()[7], &Families()[8], &Families()[2]};
    // Under the address sanitizer every third run, the families in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (const Drawn& d : states) {
        const std::vector<std::string> names = {d.major, "WATER"};
        const std::vector<double> z = {d.majorFlow / (d.majorFlow + d.waterFlow),
                                       d.waterFlow / (d.majorFlow + d.waterFlow)};
        const StreamFeed byMoles{
            {{"COMPBASIS", "Mole-Flow"}},
            {{"FCR(\"" + d.major + "\")", Number(d.majorFlow)}, {"FCR(\"WATER\")", Number(d.waterFlow)}}};
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            // The drawn state's H is the sweep's; the others' the direct flash's at by above the
            // dew point.
            double h = 0.0015511762934040684;
            if (d.by != 0.0) {
                const double dew = BandEnd(f->kind, names, d.p, z, true, -100.0, 200.0);
                h = Direct(f->kind, names, dew + d.by * (dew + 273.15), d.p, z).h;
            }
            const Feed feed = {"a gas above its critical pressure", names, z, 25.0, d.p, true, Feed::Points::kNone};
            const std::string label = std::string(f->phases ? f->phases : f->type) + ", " + Number(d.majorFlow) +
                                      " kmol/hr of " + d.major + " with " + Number(d.waterFlow) + " of water at " +
                                      Number(d.p) + " bar, H = " + Number(h);
            double t[2] = {std::nan(""), std::nan("")};
            for (int b = 0; b < 2; ++b) {
                const std::string where = label + (b == 0 ? ", procedure basis" : ", equation basis");
                const Solved run =
                    Solve(*f, feed, b == 0 ? "Procedure" : "Equation", Given(feed, true, "H", h), &byMoles);
                EXPECT_EQ(run.line, "") << where;
                if (!run.line.empty()) continue;
                EXPECT_EQ(Check(*f, feed, Spec::kPH, h, run), "") << where;
                t[b] = SolvedValue(*f, run, "T", std::nan(""));
                EXPECT_EQ(SolvedValue(*f, run, "VF", std::nan("")), 1.0) << where;
            }
            EXPECT_NEAR(t[0], t[1], 1e-9 * (t[1] + 273.15)) << label;
        }
    }
}

// Nearly pure ethane or CO2 with a trace of water (1e-8 to 1e-6 of it), drawn from a seed, at 85 to
// 100 bar, H given 1e-12 to 1e-10 of T (in kelvin) below the dew point and T free, on the
// three-phase flash alone with its feed summing to 1, on both bases, with the state that the sweep
// drew (ethane with 2.6e-8 of water at 97.3 bar). There the vapour fraction moves by some 5e-7
// every few units in the last place of T, and the enthalpy by 2e-13 of itself: the equation
// basis's start stayed at the T where the flash procedure's own search for H ended, 3 units in the
// last place short of the double that meets H, and took the states a hair beside for the ends of a
// jump; their mix had a vapour fraction of 0.884 where the direct flash has 0.866, and the steps,
// which move T by no double there, crept to the iteration limit. Each is now the direct flash's
// state at its T, its fractions between those the direct flash has 64 units in the last place of T
// below and above.
TEST(FlashSpecifications, AnEnthalpyInsideTheSteepBandOfANearlyPureGasAboveItsCriticalPressureIsMetAlone) {
    struct Drawn {
        std::string major;
        double x, p, by;  // the water's share; bar; below the dew point, relative to T in kelvin
    };
    std::vector<Drawn> states = {{"ETHANE", 2.6184727100498916e-08, 97.27132320960627, 0.0}};
    const char* majors[] = {"ETHANE", "CO2"};
    std::mt19937_64 draw(20261299);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (size_t n = 0; n < 16; ++n) {
        const std::string major = majors[draw() % 2];
        const double x = std::pow(10.0, uniform(-8.0, -6.0)), p = uniform(85.0, 100.0);
        states.push_back({major, x, p, -std::pow(10.0, uniform(-12.0, -10.0))});
    }
    const Family& f = Families()[2];
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < states.size(); ++n) {
        if (n % stride != 0) continue;
        const Drawn& d = states[n];
        const std::vector<std::string> names = {d.major, "WATER"};
        const std::vector<double> z = {1.0 - d.x, d.x};
        double h = 0.002351693953804767;
        if (d.by != 0.0) {
            const double dew = BandEnd(f.kind, names, d.p, z, true, -100.0, 200.0);
            h = Direct(f.kind, names, dew + d.by * (dew + 273.15), d.p, z).h;
        }
        const Feed feed = {"a gas above its critical pressure", names, z, 25.0, d.p, true, Feed::Points::kNone};
        const std::string label = std::string(f.type) + ", " + d.major + " with " + Number(d.x) + " of water at " +
                                  Number(d.p) + " bar, H = " + Number(h);
        double t[2] = {std::nan(""), std::nan("")};
        for (int b = 0; b < 2; ++b) {
            const std::string where = label + (b == 0 ? ", procedure basis" : ", equation basis");
            const Solved run = Solve(f, feed, b == 0 ? "Procedure" : "Equation", Given(feed, true, "H", h));
            EXPECT_EQ(run.line, "") << where;
            if (!run.line.empty()) continue;
            t[b] = SolvedValue(f, run, "T", std::nan(""));
            const State there = Direct(f.kind, names, t[b], d.p, z);
            EXPECT_NEAR(there.h, h, 1e-9 * (1.0 + std::fabs(h))) << where;
            const auto beside = BesideFree(f.kind, names, t[b], d.p, z, true);
            const char* fractions[3] = {"VF", "LF1", "LF2"};
            for (int k = 0; k < 3; ++k) {
                const double v = run.values.at(fractions[k]), low = beside[0].fraction[k], high = beside[1].fraction[k];
                const double room = 1e-9 * std::fabs(v) + 1e-14;
                EXPECT_TRUE(v >= std::min(low, high) - room && v <= std::max(low, high) + room)
                    << where << ": " << fractions[k] << " = " << Number(v) << " at T = " << Number(t[b])
                    << " where the direct flash has " << Number(low) << " and " << Number(high);
            }
        }
        EXPECT_NEAR(t[0], t[1], 1e-9 * (t[1] + 273.15)) << label;
    }
}

// Nearly pure water with one or two of nitrogen, oxygen and methane (1e-7 to 1e-5 of it), drawn
// from a seed, at 15 to 60 bar, its bubble point given (VFR = 0, T free) on both bases, on the
// three-phase flash alone (its rigorous and its extended model too) and in the stream. The state
// meets a bubble point at two temperatures: the water's own, some 200 to 275 C, and one far below 0
// C, where the gases' own liquid boils and water's K-values lie below their type's 1e-14. From the
// model's 25 C the cold one was the nearer (-137.5 C against 262.7 C beside 5.9e-7 of nitrogen at
// 51.6 bar, the state that the sweep drew), and both bases ended at the iteration limit with the
// K-values held at their bound. Where the state is without a vapour somewhere above 0 C, the
// water's own bubble point is answered, the direct flash's state there; where it is not, the cold
// point is the only one, and the refusal names the K-values held at their bound.
TEST(FlashSpecifications, ABubblePointWhoseNearerCrossingHoldsKBeyondItsBoundIsTheWatersOwn) {
    const char* gases[] = {"NITROGEN", "OXYGEN", "METHANE"};
    const Family extended{"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    const Family* families[] = {&Families()[2], &Families()[3], &extended, &Families()[7]};
    std::vector<Feed> feeds = {{"the sweep's state",
                                {"WATER", "NITROGEN"},
                                {0.99999940883365379, 5.9116634618021288e-07},
                                25.0,
                                51.64586467377903,
                                true,
                                Feed::Points::kNone}};
    std::mt19937_64 draw(20261298);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (int n = 0; n < 16; ++n) {
        std::vector<std::string> names = {"WATER", gases[draw() % 3]};
        if (const char* second = gases[draw() % 3]; draw() % 2 && names[1] != second) names.push_back(second);
        std::vector<double> z = {1.0};
        for (size_t i = 1; i < names.size(); ++i) z.push_back(std::pow(10.0, uniform(-7.0, -5.0))), z[0] -= z[i];
        feeds.push_back({"drawn", names, z, 25.0, uniform(15.0, 60.0), true, Feed::Points::kNone});
    }
    size_t own = 0;  // answers at the water's own bubble point
    for (size_t n = 0; n < feeds.size(); ++n) {
        const Feed& feed = feeds[n];
        // Whether the direct flash is without a vapour somewhere between 0 C and water's critical
        // point: then the water's own bubble point lies above it.
        bool liquid = false;
        for (double t = 0.0; t <= 370.0 && !liquid; t += 2.0)
            liquid = Direct(Kind::kThreePhase, feed.names, t, feed.p, feed.z).fraction[0] == 0.0;
        std::string label = feed.label + std::string(": water with");
        for (size_t i = 1; i < feed.names.size(); ++i) label += " " + Number(feed.z[i]) + " of " + feed.names[i];
        label += " at " + Number(feed.p) + " bar";
        // The sweep's state on every family, each drawn one on one family in turn.
        for (size_t k = 0; k < std::size(families); ++k) {
            if (n != 0 && k != n % std::size(families)) continue;
            const Family& f = *families[k];
            for (const char* basis : {"Procedure", "Equation"}) {
                const std::string where = std::string(f.phases ? f.phases : f.type) + ", " + basis + ", " + label;
                const Solved run = Solve(f, feed, basis, Given(feed, true, "VFR", 0.0));
                if (run.line.empty()) {
                    // The cold point where water's K-values lie within their bound is a state too,
                    // whose vapour grows to some 1e-10 a little above it.
                    EXPECT_EQ(Check(f, feed, Spec::kPVF, 0.0, run), "") << where;
                    const double t = SolvedValue(f, run, "T", std::nan(""));
                    own += t > 150.0 ? 1 : 0;
                    EXPECT_GT(Direct(f.kind, feed.names, t + 1e-6 * (t + 273.15), feed.p, feed.z).fraction[0], 0.0)
                        << where;
                    continue;
                }
                EXPECT_FALSE(liquid) << where << ": " << run.line;
                EXPECT_NE(run.line.find("held at their bounds"), std::string::npos) << where << ": " << run.line;
                EXPECT_NE(run.line.find("K1(\"WATER\")"), std::string::npos) << where << ": " << run.line;
            }
        }
    }
    EXPECT_GT(own, 8u);
}

// Nearly pure methanol, ethanol, toluene, benzene or n-hexane with 1e-10 to 1e-9 of water, drawn
// from a seed, at 2 to 26 bar, H given between the direct flash's enthalpies at its bubble and dew
// points (a hair above the bubble point's, or inside), T free, on the procedure basis of the
// three-phase and free-water flashes, alone and with their references bound. The band of two phases spans some 1e-7
// to 1e-6 K, far less than the procedures' own step of 1e-6 of T, over which the vapour fraction's
// slope is the band's: beside the bubble point some 100 times below the point's own, so that the
// first step from the start, which stood at the double nearest the given H, took T below the bubble
// point, where no slope leads back, and the steps ended on a vapour that the direct flash does not
// have (toluene with 1.2e-10 of water at 5.3 bar); inside the band, the host's differences that
// followed were sized by the moves of an absent liquid's incipient composition, and spanned the dew
// point beside the answer, and the steps went to and fro about it to the iteration limit (methanol
// with 1.2e-9 of water at 9.3 bar). Each is answered with the direct flash's state at its T (its VF
// and H to what T's rounding moves them by), or refused in one line that names the jump.
TEST(FlashSpecifications, AnEnthalpyInsideANearlyPureOrganicsBandBesideATraceOfWaterIsTheDirectFlashsState) {
    const char* majors[] = {"METHANOL", "ETHANOL", "TOLUENE", "BENZENE", "N-HEXANE"};
    static const Family byDensity = {"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    static const Family external = {"PROPS_FLASH2W_EXT", nullptr, Kind::kFreeWater, true};
    const Family* families[] = {&Families()[2], &Families()[3], &byDensity, &Families()[4], &Families()[5], &external};
    std::mt19937_64 draw(20261401);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    // Under the address sanitizer every seventh state and family in turn.
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    int answered = 0;
    const int states = 60;
    for (int n = 0; n < states; ++n) {
        const char* major = majors[draw() % 5];
        const double w = std::pow(10.0, uniform(-10.0, -9.0)), p = uniform(2.0, 26.0);
        const bool inside = draw() % 2;
        const double share = inside ? uniform(0.01, 0.99) : std::pow(10.0, uniform(-9.0, -3.0));
        const Feed feed = {"nearly pure", {major, "WATER"}, {1.0 - w, w}, 25.0, p, true, Feed::Points::kNone};
        // By kind (three-phase, free-water): the direct flash's enthalpies at the first double of T
        // with a vapour and at the first that is all vapour.
        std::map<Kind, std::pair<double, double>> ends;
        for (const Family* f : families) {
            if (count++ % stride != 0) continue;
            if (!ends.count(f->kind)) {
                auto crossing = [&](bool dew) {
                    const double t =
                        TwoPhaseCrossing(
                            feed, p, [&](double fraction) { return dew ? fraction >= 1.0 : fraction > 0.0; }, -100.0,
                            400.0, f->kind)
                            .second;
                    return Direct(f->kind, feed.names, t, p, feed.z).h;
                };
                ends[f->kind] = {crossing(false), crossing(true)};
            }
            const auto [bubble, dew] = ends[f->kind];
            const double h = bubble + share * (dew - bubble);
            const std::string label = std::string(f->type) + ", " + major + " with " + Number(w) + " of water at " +
                                      Number(p) + " bar, H = " + Number(h);
            const Solved run = Solve(*f, feed, "Procedure", Given(feed, true, "H", h));
            if (!run.line.empty()) {
                EXPECT_EQ(run.line.find('\n'), std::string::npos) << label;
                EXPECT_NE(run.line.find("jump"), std::string::npos) << label << ": " << run.line;
                continue;
            }
            ++answered;
            ExpectTheDirectFlashsVFAndH(f->kind, feed, p, run.values.at("T"), run.values.at("VF"), h, label);
        }
    }
    EXPECT_GT(answered, 0);
}

// Nearly pure water with a trace of propane, n-butane or n-pentane (1e-7 to 1e-4 of it), drawn from
// a seed, a vapour fraction given below the trace's own (1e-12 to 1e-1 of it) at 2 to 200 bar with
// T free or at 20 to 250 C with P free, on the free-water flashes alone and in the stream on the procedure basis. The
// trace's liquid boils away whole between adjacent doubles of T, and a few units below the jump the direct flash goes
// to and fro between its ends: beside 2.5e-6 of propane at 161 bar the vapour of 2.7e-6 stands again seven units below
// the jump, where the states a hair about it were alike, the jump passed for a smooth change within the rounding of T,
// and the procedure's answer, a vapour of 1e-9 taken out of liquid 1 one for one, passed with the propane's balance off
// by 7e-7 of its feed. An answer holds every component's feed to the room of the phase fractions (1e-7 of liquid 1,
// which holds the trace), else the refusal names the jump.
TEST(FlashSpecifications, AVapourFractionInsideWhereATracesLiquidBoilsAwayBesideTheFreeWaterIsRefusedOrBalanced) {
    struct Drawn {
        std::string trace;
        double x, at, vf;  // the trace's share; P (T free) or T (P free); the given vapour fraction
        bool tFree;
    };
    std::vector<Drawn> states = {{"PROPANE", 2.4787753405593249e-06, 161.04531933837026, 1.0000000000000001e-09, true},
                                 {"N-BUTANE", 4.1777918840221756e-07, 11.171495668049072, 6.05928714187099e-11, true}};
    const char* traces[] = {"PROPANE", "N-BUTANE", "N-PENTANE"};
    std::mt19937_64 draw(20261300);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (size_t n = 0; n < 18; ++n) {
        const std::string trace = traces[draw() % 3];
        const double x = std::pow(10.0, uniform(-7.0, -4.0));
        const bool tFree = draw() % 2 == 0;
        const double at = tFree ? std::exp(uniform(std::log(2.0), std::log(200.0))) : uniform(20.0, 250.0);
        states.push_back({trace, x, at, x * std::pow(10.0, uniform(-12.0, -1.0)), tFree});
    }
    const Family* families[] = {&Families()[4], &Families()[5], &Families()[8]};
    const size_t stride = props_test::GridStride(3);
    for (size_t n = 0; n < states.size(); ++n) {
        if (n >= 2 && n % stride != 0) continue;
        const Drawn& d = states[n];
        const Feed feed = {"drawn", {d.trace, "H2O"},   {d.x, 1.0 - d.x}, d.tFree ? 25.0 : d.at, d.tFree ? d.at : 1.0,
                           true,    Feed::Points::kNone};
        // The given states on every family, each drawn one on one family in turn.
        for (size_t k = 0; k < std::size(families); ++k) {
            if (n >= 2 && k != n % std::size(families)) continue;
            const Family& f = *families[k];
            const std::string where = std::string(f.phases ? f.phases : f.type) + ", water with " + Number(d.x) +
                                      " of " + d.trace + " at " + Number(d.at) + (d.tFree ? " bar" : " C") +
                                      ", VF = " + Number(d.vf);
            const Solved run = Solve(f, feed, "Procedure", Given(feed, d.tFree, "VF", d.vf));
            if (!run.line.empty()) {
                EXPECT_TRUE(run.line.find("lies inside the jump") != std::string::npos ||
                            run.line.find("lies between the direct flash's states at adjacent doubles") !=
                                std::string::npos)
                    << where << ": " << run.line;
                continue;
            }
            const std::string at = f.phases ? std::string(f.type) + "." : "";
            const std::vector<double> z = FlashFeed(f, feed.names, feed.z, run);
            for (size_t i = 0; i < z.size(); ++i) {
                const double held = HeldOf(run, at, feed.names[i], d.vf);
                EXPECT_NEAR(held, z[i], 1e-7 * z[i] + 1e-15) << where << ": " << feed.names[i];
            }
        }
    }
}

// A vapour fraction of 0.9986 to 1 - 2e-6 given with T free, at 15 to 46 bar, on the three-phase
// flashes alone and in the stream, equation basis: toluene or benzene with hexane or pentane, 3 to 15 %
// of water and a light gas, deep traces beside them (states drawn from seeds). The state is a vapour
// and liquid 1, liquid 2 absent: its factor holds X2 short of 1 and leaves LF2 at the closure's
// rounding (1e-37 to 4e-28), which the check refused as a present phase where the direct flash has
// none. Each is the direct flash's state at the solved T.
TEST(FlashSpecifications, AnAbsentLiquidThatItsFactorLeavesAtTheClosuresRoundingIsTheDirectFlashsAbsentPhase) {
    struct Case {
        std::vector<std::string> names;
        std::vector<double> z;
        double p, vf;
    };
    const Case cases[] = {
        {{"TOLUENE", "N-HEXANE", "METHANE", "WATER", "CO2", "METHANOL"},
         {0.8315924551674834, 0.09540330230986024, 0.027294578919137346, 0.04570966360351904, 3.932950782532653e-273,
          2.1585300420479557e-292},
         28.802188734777936,
         0.998880251911268},
        {{"BENZENE", "N-HEXANE", "OXYGEN", "WATER", "PROPANE", "ETHANE"},
         {0.9176393650357182, 0.016439318723986206, 0.036826659376229226, 0.029094656864066433, 6.741708174783687e-287,
          3.554736793319753e-137},
         42.74824124382399,
         0.9999975492919759},
        {{"TOLUENE", "N-HEXANE", "OXYGEN", "WATER", "ETHANE", "PROPANE"},
         {0.7379037967780824, 0.16221295290839705, 0.02936337660861532, 0.07051987370490528, 7.575140989665057e-210,
          9.702713346481349e-124},
         40.06162305730582,
         0.9999980062329149},
        {{"BENZENE", "N-PENTANE", "METHANE", "WATER", "PROPANE", "METHANOL"},
         {0.7123823899155396, 0.10207545445316814, 0.03827554809541181, 0.14726660753588047, 2.086443927288284e-266,
          1.0482047203201873e-201},
         45.19185255366537,
         0.9999891263127408},
        {{"BENZENE", "N-HEXANE", "OXYGEN", "WATER", "CO2", "PROPANE"},
         {0.7668075611134136, 0.12433280213055367, 0.03471341149607958, 0.07414622525995312, 5.886144692122733e-147,
          2.6692631834402165e-156},
         15.553133313398124,
         0.9986137029064814},
        {{"TOLUENE", "BENZENE", "METHANOL", "N-HEXANE", "METHANE", "WATER", "OXYGEN", "N-PENTANE"},
         {1.1267161531395973e-117, 0.86332985220337344, 7.4434298060605461e-09, 1.63997823136828e-15,
          0.026761674162616829, 0.076484522291300955, 4.3204261431048099e-139, 0.033423943899277331},
         43.401359909575064,
         0.99983427415462955},
    };
    // Under the address sanitizer every third state and family in turn.
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (const Case& c : cases) {
        const Feed feed = {"a vapour near 1 beside water", c.names, c.z, 25.0, c.p, true, Feed::Points::kNone};
        const props_test::Values given = Given(feed, true, "VF", c.vf);
        for (const Family* f : {&Families()[2], &Families()[3], &Families()[7]}) {
            if (count++ % stride != 0) continue;
            SCOPED_TRACE(std::string(f->phases ? f->phases : f->type) + ", " + c.names[0] + " at " + Number(c.p) +
                         " bar, VF = " + Number(c.vf));
            const Solved run = Solve(*f, feed, "Equation", given);
            EXPECT_EQ(run.line, "");
            if (run.line.empty()) {
                EXPECT_EQ(Check(*f, feed, Spec::kPVF, c.vf, run), "");
            }
        }
    }
}

// A stream given a molar flow within FR's bound, 1e10 kmol/hr, whose mass flow (and, at low
// pressure, volumetric flow) lies beyond its own bound: 1e10 kg/hr for FM, 1e12 m3/hr for FV. Drawn
// from a seed: two or three components by mole or mass fractions, FR 1e9 to 9e9, T and P given, on
// every stream family and both bases. The solve ended at the iteration limit or "no step lowers
// the residuals" with those flows held at their bounds; the line now names each flow beyond its
// bound with the value that the given values ask for (FM = FR times the feed's molar weight).
TEST(FlashSpecifications, AGivenFlowWhoseMassOrVolumeFlowLiesBeyondItsBoundSaysWhich) {
    const std::vector<std::string> pool = {"BENZENE", "N-HEXANE", "METHANOL", "CO2", "WATER", "NITROGEN", "PROPANE"};
    std::mt19937_64 draw(20261227);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(3);
    size_t count = 0;
    for (int n = 0; n < 4; ++n) {
        std::vector<std::string> names = pool;
        std::shuffle(names.begin(), names.end(), draw);
        names.resize(2 + draw() % 2);
        if (std::find(names.begin(), names.end(), "WATER") == names.end()) names.back() = "WATER";
        std::vector<double> z;
        for (size_t i = 0; i < names.size(); ++i) z.push_back(uniform(0.1, 1.0));
        const double sum = std::accumulate(z.begin(), z.end(), 0.0);
        for (double& e : z) e /= sum;
        const double flow = uniform(1e9, 9e9), t = uniform(20.0, 200.0), p = std::pow(10.0, uniform(-2.0, 1.0));
        const bool byMass = draw() % 2;
        double weight = 0.0;
        for (size_t i = 0; i < names.size(); ++i) weight += z[i] * MolarWeight(names[i]);
        StreamFeed stream{{{"COMPBASIS", byMass ? "Mass-Frac" : "Mole-Frac"}, {"FLOWBASIS", "Mole"}},
                          {{"FR", Number(flow)}}};
        for (size_t i = 0; i < names.size(); ++i)
            stream.values.push_back({(byMass ? "ZMR(\"" : "ZR(\"") + names[i] + "\")",
                                     Number(byMass ? z[i] * MolarWeight(names[i]) / weight : z[i])});
        const Feed feed = {"a flow beyond FM's bound", names, z, t, p, true, Feed::Points::kNone};
        for (const Family& f : Families()) {
            if (!f.phases) continue;
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                SCOPED_TRACE(std::string(f.phases) + ", " + basis + ", " + names[0] + " and " + names[1] +
                             (byMass ? " by mass" : " by moles") + ", FR = " + Number(flow) + ", T = " + Number(t) +
                             ", P = " + Number(p));
                const Solved run = Solve(f, feed, basis, GivenTP(t, p), &stream);
                const std::string head = "the state that meets the given values has ";
                const size_t at = run.line.find(head);
                ASSERT_NE(at, std::string::npos) << run.line;
                EXPECT_NE(run.line.find(": no state within their bounds meets them; the last residual norm is "),
                          std::string::npos)
                    << run.line;
                // FM as the given values make it, named with its bound.
                const std::string fm = "; FM = ";
                const size_t named = run.line.find(fm, at);
                ASSERT_NE(named, std::string::npos) << run.line;
                const double value = std::strtod(run.line.c_str() + named + fm.size(), nullptr);
                EXPECT_NEAR(value, flow * weight, 1e-9 * flow * weight) << run.line;
                EXPECT_EQ(run.line.substr(run.line.find(',', named), 26), ", above its upper bound, 1") << run.line;
            }
        }
    }
}

// A vapour fraction of 1 - 1e-12 given beside 3e-13 to 1e-12 of benzene, hexane or toluene in
// nitrogen at -187 to -179 C, T given and P free, on the two-phase flashes, equation basis (states
// drawn from seeds). The liquid's fraction carries the closure's rounding, 1e-4 of itself, which
// the trace's balance asks P to take up by 1e-3 of itself; the steps, held within the tolerance
// over the types' scales, went some 1e-5 of that way each, to the iteration limit. Each is now the
// direct flash's state at the solved P.
TEST(FlashSpecifications, ATraceBesideAVapourFractionOfNearly1IsBalancedToItsOwnSizeWithPFree) {
    struct Case {
        const char* trace;
        double z, t, vf;
    };
    const Case cases[] = {
        {"TOLUENE", 8.8394432720909674e-13, -178.9489215850553, 0.999999999999},
        {"BENZENE", 7.237076015740504e-13, -187.02899029338218, 0.999999999999},
        {"N-HEXANE", 8.326371567974017e-13, -179.34815205014243, 0.999999999999},
        {"N-HEXANE", 7.337830569628903e-13, -179.3782832086834, 0.9999999999991639},
    };
    for (const Case& c : cases) {
        const Feed feed = {"a trace in nitrogen", {c.trace, "NITROGEN"}, {c.z, 1.0 - c.z}, c.t, 1.0, false,
                           Feed::Points::kNone};
        for (const Family* f : {&Families()[0], &Families()[1]}) {
            SCOPED_TRACE(std::string(f->type) + ", " + c.trace + " at " + Number(c.z) + ", T = " + Number(c.t) +
                         ", VF = " + Number(c.vf));
            const Solved run = Solve(*f, feed, "Equation", Given(feed, false, "VF", c.vf));
            EXPECT_EQ(run.line, "");
            if (run.line.empty()) {
                EXPECT_EQ(Check(*f, feed, Spec::kTVF, c.vf, run), "");
            }
        }
    }
}

// A vapour fraction of 0.15 to 0.85 given beside nearly pure water at -60 to -30 C (1e-10 to 1e-8
// of two light gases), P free, on the procedure basis, on the three-phase and free-water flashes,
// with and without entropies. The fraction moves by some 1e-7 a unit in the last place of P, and
// the double nearest the given one may meet it within its room on the side where the closure of
// the fractions leaves liquid 1, absent there, below 0, which its bound does not let it take: the
// closure stayed off by the miss and the steps went to and fro to the iteration limit. Each answer
// is the direct flash's to what it moves within some units in the last place of P, liquid 1 absent.
TEST(FlashSpecifications, AVapourFractionBesideColdNearlyPureWaterLeavesNoLiquidBelowZero) {
    // Under the address sanitizer every eleventh run, the families in turn.
    const size_t stride = props_test::GridStride(11);
    const int answered = SolveNearlyPure({{{"WATER", 647.1}},
                                          {"CO2", "METHANE", "NITROGEN", "OXYGEN"},
                                          ApartBy("CO2", "NITROGEN"),
                                          {0.15, 0.3, 0.6, 0.73, 0.85},
                                          {&Families()[2], &Families()[3], &Families()[4], &Families()[5]},
                                          20261227,
                                          16,
                                          -10.0,
                                          -8.0,
                                          0.3294,
                                          0.3758,
                                          stride});
    // All 64 answer.
    if (stride == 1) {
        EXPECT_EQ(answered, 64);
    }
}

// The bubble point of water with 1.9 % of nitrogen and deep traces at 0.61 bar, T free, on the
// free-water flash with entropies, equation basis, lies at -200 C, where water's K-values lie below
// their type's bound of 1e-14: the line names them held there. A polishing step that leaves the
// scaled residuals beyond the tolerance, taken where the rows over the values come tenfold nearer,
// took that point to residuals of 0.1, and the steps ended far off where none lowered them.
TEST(FlashSpecifications, ABubblePointWhoseWaterKValuesLieBelowTheirBoundNamesThemWhereAPolishingStepCouldLeave) {
    const Feed feed = {"water and nitrogen",
                       {"WATER", "NITROGEN", "METHANE", "PROPANE"},
                       {0.98082930199673168, 0.019170698003268306, 3.4971476745568059e-163, 9.9600476385286164e-33},
                       25.0,
                       0.61472713605179308,
                       true,
                       Feed::Points::kNone};
    const Solved run = Solve(Families()[5], feed, "Equation", Given(feed, true, "VFR", 0.0));
    const size_t held = run.line.find("held at their bounds: ");
    ASSERT_NE(held, std::string::npos) << run.line;
    EXPECT_NE(run.line.find("K1(\"WATER\")", held), std::string::npos) << run.line;
}

// An enthalpy given a hair beside the boiling point of nearly pure methane at 330 to 430 bar, far
// above its critical temperature, where the stand-in carries its vapour pressure and the liquid's
// and the vapour's enthalpies are one (states drawn from a seed: pure or with 1e-14 to 1e-9 of a
// trace, T within 1e-9 of itself of the boiling point, below or above it), P given and T free, on
// the two-phase flash alone and in the stream by mass fractions, equation basis. The state jumps
// from liquid to vapour within the hair beside the boiling point that the start looks across, where
// H moves by the heat capacity alone: the start took the ends' mix that meets H, a vapour fraction
// near 0.5 at the boiling point, which no row moves, and the steps ended at the iteration limit or
// with the point "not unique". Each is now the direct flash's state at the given H.
TEST(FlashSpecifications, AnEnthalpyBesideASupercriticalBoilingPointIsTheDirectFlashsState) {
    const std::vector<std::string> traces = {"WATER", "N-HEXANE", "BENZENE", "OXYGEN"};
    std::mt19937_64 draw(20261228);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    for (int n = 0; n < 8; ++n) {
        std::vector<std::string> names = {"METHANE"};
        std::vector<double> z = {1.0};
        if (n % 4 != 0) {
            names.push_back(traces[draw() % traces.size()]);
            z.push_back(std::pow(10.0, uniform(-14.0, -9.0)));
            z[0] = 1.0 - z[1];
        }
        const double p = uniform(330.0, 430.0);
        Feed feed = {"nearly pure methane", names, z, 25.0, p, false, Feed::Points::kNone};
        const double boiling = TwoPhaseCrossing(
                                   feed, p, [](double vf) { return vf > 0.0; }, -100.0, 100.0)
                                   .second;
        const double u = (n % 2 == 0 ? -1.0 : 1.0) * std::pow(10.0, uniform(-13.0, -9.0));
        feed.t = (boiling + 273.15) * (1.0 + u) - 273.15;
        const double h = Direct(Kind::kTwoPhase, names, feed.t, p, z).h;
        double weight = 0.0;
        for (size_t i = 0; i < names.size(); ++i) weight += z[i] * MolarWeight(names[i]);
        StreamFeed stream{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}}, {{"FMR", Number(uniform(1.0, 1e5))}}};
        for (size_t i = 0; i < names.size(); ++i)
            stream.values.push_back({"ZMR(\"" + names[i] + "\")", Number(z[i] * MolarWeight(names[i]) / weight)});
        for (const Family* f : {&Families()[0], &Families()[6]}) {
            SCOPED_TRACE(std::string(f->type) + ", methane" +
                         (z.size() > 1 ? " with " + Number(z[1]) + " of " + names[1] : "") + ", P = " + Number(p) +
                         ", T = " + Number(feed.t) + ", H = " + Number(h));
            const Solved run = Solve(*f, feed, "Equation", Given(feed, true, "H", h), f->phases ? &stream : nullptr);
            EXPECT_EQ(run.line, "");
            if (run.line.empty()) {
                EXPECT_EQ(Check(*f, feed, Spec::kPH, h, run), "");
            }
        }
    }
}

// A vapour fraction of 1e-13 to 1e-12 given beside nearly pure water with a trace of benzene or
// hexane of about as much, T given and P free, on the free-water flash alone and in the stream by
// mass fractions, equation basis (states drawn from seeds). At the three phases' pressure the
// closure leaves liquid 1 at some 1e-15 beside its factor at as much, both within the tolerance of
// their relation (1 + the smaller of the two): its slope is the smaller's, which the steps held at
// 0 where the trace's balance asks for liquid 1 to hold more, and they ended at the iteration limit.
// Each is now met as far as the direct flash tells it within some units in the last place of P
// (the vapour fraction jumps there), with the trace's balance to its own size.
TEST(FlashSpecifications, ALiquidBesideItsFactorBothWithinTheirRelationsToleranceTakesTheSideThatTheBalanceAsks) {
    struct Case {
        const char* trace;
        double z, t, vf, flow;  // flow: the stream's FR, or 0 for the flash alone
    };
    const Case cases[] = {
        {"BENZENE", 6.855389076306926e-13, 91.573472632854902, 1e-12, 0.0096603428219477414},
        {"BENZENE", 1.6844076409200065e-13, 135.2537894677331, 2.8516872503451687e-13, 0.0},
        {"N-HEXANE", 1.329061301243598e-13, 118.41622836312705, 1.877597553843231e-13, 1.0},
    };
    for (const Case& c : cases) {
        const Feed feed = {"a trace in water", {c.trace, "WATER"}, {c.z, 1.0 - c.z}, c.t, 1.0, true,
                           Feed::Points::kNone};
        const double weight = c.z * MolarWeight(c.trace) + (1.0 - c.z) * MolarWeight("WATER");
        const StreamFeed stream{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mole"}},
                                {{"FR", Number(c.flow)},
                                 {std::string("ZMR(\"") + c.trace + "\")", Number(c.z * MolarWeight(c.trace) / weight)},
                                 {"ZMR(\"WATER\")", Number((1.0 - c.z) * MolarWeight("WATER") / weight)}}};
        const Family& f = Families()[c.flow > 0.0 ? 8 : 4];
        SCOPED_TRACE(std::string(f.type) + ", " + c.trace + " at " + Number(c.z) + ", T = " + Number(c.t) +
                     ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Equation", Given(feed, false, "VF", c.vf), c.flow > 0.0 ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, false, true), "");
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        const double z = f.phases ? run.values.at(at + "Z(\"" + c.trace + "\")") : c.z;
        EXPECT_NEAR(HeldOf(run, at, c.trace, c.vf), z, 1e-9 * z);
    }
}

// A trace of 1e-273 beside water and hexane, a vapour fraction of nearly 1 given with T free, on
// the free-water stream, equation basis (the sweep's state). Newton's first step took the trace's
// shares from their own size to the rounding of its other rows' steps, 6e-32; the polishing's
// first step, sized there, took them to 0, and its next, with the trace's K-value relation sized
// by its scale (its terms all 0 where the step starts), left the liquid's share at -5e-100 and was
// refused: the check after the solve found the trace in no phase. Now the trace's balance holds to
// its own size and the state is the direct flash's.
TEST(FlashSpecifications, ADeepTraceWhoseSharesAStepTakesTo0IsPolishedBackToItsOwnSize) {
    const Feed feed = {"water, hexane, a trace of carbon dioxide",
                       {"WATER", "N-HEXANE", "CO2"},
                       {0.80180361274389755, 0.19819638725610242, 3.4071522996177883e-273},
                       25.0,
                       1.5247540533784432,
                       true,
                       Feed::Points::kNone};
    const double vf = 0.99999933372315808;
    const Family& f = Families()[8];
    const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", vf));
    ASSERT_EQ(run.line, "");
    EXPECT_EQ(Check(f, feed, Spec::kPVF, vf, run), "");
    const std::string at = std::string(f.type) + ".";
    EXPECT_NEAR(HeldOf(run, at, "CO2", vf), feed.z[2], 1e-9 * feed.z[2]);
}

// A vapour fraction of 1e-10 or 1e-9 given beside nearly pure water at -57 to -25 C, whose trace of
// 1e-19 to 2e-18 the vapour alone holds (the free water takes none of it), T given and P free, on
// the free-water stream by mole fractions and mass flow, procedure basis (states drawn from seeds);
// and the sweep's state of a vapour fraction given with T free beside a deep trace of ethane, on
// the three-phase stream by component mass flows. The steps were taken to the fraction's crossing
// between adjacent doubles, where every measure of an answer held, and went on from there, for
// the closure to share the fraction's mismatch: beside water the fraction moves some 16 times as
// fast over the units of P as the slope that the procedure's differences span, and the steps
// overshot to and fro to the iteration limit. Where they reach no answer, that crossing is the
// answer: the direct flash's to what P's rounding moves it by, the trace's balance to its size.
TEST(FlashSpecifications, AFractionsCrossingThatMeetsEveryMeasureIsTheAnswerWhereTheStepsFromItReachNone) {
    struct Case {
        const char* trace;
        double z, t, vf, flow;  // flow: the stream's FMR
    };
    const Case cases[] = {
        {"PROPANE", 1.419599656324458e-18, -45.694302429126971, 1e-09, 0.056695298659206264},
        {"NITROGEN", 5.179195167910416e-19, -52.74926263153257, 1e-09, 3143.2241599138893},
        {"ETHANE", 1.9216368272343618e-18, -54.94706154826132, 1e-09, 0.0755355889985199},
        {"OXYGEN", 1.393379913084933e-19, -42.037423803431814, 1e-09, 25.317036117824006},
        {"PROPANE", 5.778705547586546e-19, -56.0742263326073, 1e-10, 0.014270713031104646},
        {"CO2", 1.446368698699619e-19, -25.350684180697186, 1e-09, 0.037210912758783625},
        {"METHANE", 3.818110639219219e-19, -54.86265746615764, 1e-09, 152.66915040258323},
    };
    // The trace's balance in the answer (its feed's share over the sum of the flash's feed, which
    // a stream given by mass flows leaves short of 1), to its size beside what the vapour
    // fraction, given, misses the direct flash's at the answer's T and P by.
    auto balanced = [](const Family& f, const Feed& feed, const Solved& run, const std::string& trace, double vf) {
        const std::string at = std::string(f.type) + ".";
        double sum = 0.0;
        for (const std::string& name : feed.names) sum += run.values.at(at + "Z(\"" + name + "\")");
        const double z = run.values.at(at + "Z(\"" + trace + "\")") / sum;
        const double there =
            Direct(f.kind, feed.names, SolvedValue(f, run, "T", feed.t), SolvedValue(f, run, "P", feed.p), feed.z)
                .fraction[0];
        const double y = run.values.at(at + "Y(\"" + trace + "\")");
        EXPECT_NEAR(HeldOf(run, at, trace, vf), z, 1e-9 * z + std::fabs(there - vf) * y) << trace;
    };
    const Family& free = Families()[8];
    for (const Case& c : cases) {
        const Feed feed = {"a trace in water", {c.trace, "WATER"}, {c.z, 1.0}, c.t, 1.0, true, Feed::Points::kNone};
        const StreamFeed stream{
            {{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mass"}},
            {{"FMR", Number(c.flow)}, {std::string("ZR(\"") + c.trace + "\")", Number(c.z)}, {"ZR(\"WATER\")", "1"}}};
        SCOPED_TRACE(std::string(c.trace) + " at " + Number(c.z) + ", T = " + Number(c.t) + ", VF = " + Number(c.vf));
        const Solved run = Solve(free, feed, "Procedure", Given(feed, false, "VF", c.vf), &stream);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(free, feed, run, c.vf, false, true), "");
        balanced(free, feed, run, c.trace, c.vf);
    }

    const double masses[] = {3.7025686302924354, 3.763666241747807e-166, 3.3656876354691479e-07};
    const char* names[] = {"N-PENTANE", "ETHANE", "WATER"};
    double moles[3], total = 0.0;
    for (int k = 0; k < 3; ++k) total += moles[k] = masses[k] / MolarWeight(names[k]);
    const Feed feed = {"pentane with traces of ethane and water",
                       {names[0], names[1], names[2]},
                       {moles[0] / total, moles[1] / total, moles[2] / total},
                       25.0,
                       0.16145740996633404,
                       true,
                       Feed::Points::kNone};
    StreamFeed stream{{{"COMPBASIS", "Mass-Flow"}}, {}};
    for (int k = 0; k < 3; ++k) stream.values.push_back({std::string("FMCR(\"") + names[k] + "\")", Number(masses[k])});
    const double vf = 0.60780765196650199;
    const Family& three = Families()[7];
    const Solved run = Solve(three, feed, "Procedure", Given(feed, true, "VF", vf), &stream);
    ASSERT_EQ(run.line, "");
    EXPECT_EQ(VapourFractionMissed(three, feed, run, vf, true, false), "");
    balanced(three, feed, run, "ETHANE", vf);
}

// A vapour fraction given beside carbon dioxide's boiling point, with water as a liquid of its own
// and a trace of 1e-11 to 1e-8 of a hydrocarbon, T given at -47 to 20 C and P free, on the
// three-phase flash alone, with entropies and in the stream, procedure basis (states drawn from
// seeds). The vapour fraction moves by some 1e-8 a unit in the last place of P, and the double
// nearest the given one meets it within the rounding of P: the closure of the fractions then left
// the miss to the water's liquid, whose fraction does not move there, and the check after the
// solve found the water's balance off by 1e-9 of it. The state between the doubles that meets the
// given fraction, each output between its procedure's values at them, was refused by a slope that
// spans the steep band (a trace's share moves some 150 times as far over the rounding of P as the
// slope says). Each answer is the direct flash's to what the rounding of P moves it by, the water's
// balance to its own feed and the trace's to its size.
TEST(FlashSpecifications, AVapourFractionGivenBesideCarbonDioxidesBoilingPointLeavesTheWatersLiquidWhereItIs) {
    struct Case {
        int family;  // Families(): the flash alone, with entropies, or in the stream
        const char* trace;
        double z, co2, t, vf, flow;
    };
    const Case cases[] = {
        {2, "BENZENE", 2.2887095932943817e-09, 0.5997909350323714, 18.99505812846857, 0.565907659832244, 0.0},
        {3, "N-HEXANE", 4.373311396206276e-09, 0.5649632136896025, -38.121284730889585, 0.24487926813059227, 0.0},
        {7, "N-PENTANE", 4.0627965725276395e-11, 0.8291022686944375, -26.782765628790447, 0.778582781705793,
         969.1858150237571},
        {2, "N-PENTANE", 3.623284050650779e-09, 0.41487974910233116, -37.223810235823905, 0.20833145780995055, 0.0},
        {7, "N-HEXANE", 1.934312311594273e-10, 0.18676793921432788, 4.072099059460228, 0.11990471265558407,
         4.334129003483561},
        {3, "BENZENE", 1.8485389836919886e-10, 0.5691000779327997, -8.686141922564076, 0.5150395799135052, 0.0},
        {7, "BENZENE", 5.23051638869432e-10, 0.3942207201540797, -46.66512968007706, 0.362209791550288,
         166.7799024384421},
    };
    for (const Case& c : cases) {
        const Feed feed = {"carbon dioxide and water with a trace",
                           {"CO2", "WATER", c.trace},
                           {c.co2, 1.0 - c.co2 - c.z, c.z},
                           c.t,
                           1.0,
                           true,
                           Feed::Points::kNone};
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const StreamFeed stream{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mole"}},
                                {{"FR", Number(c.flow)},
                                 {"ZR(\"CO2\")", Number(feed.z[0])},
                                 {"ZR(\"WATER\")", Number(feed.z[1])},
                                 {std::string("ZR(\"") + c.trace + "\")", Number(feed.z[2])}}};
        SCOPED_TRACE(std::string(f.type) + ", " + Number(c.co2) + " of CO2 with " + Number(c.z) + " of " + c.trace +
                     " at T = " + Number(c.t) + ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Procedure", Given(feed, false, "VF", c.vf), f.phases ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, false, true), "");
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        EXPECT_NEAR(HeldOf(run, at, "WATER", c.vf), feed.z[1], 1e-12 * feed.z[1]);
        EXPECT_NEAR(HeldOf(run, at, c.trace, c.vf), feed.z[2], 1e-9 * feed.z[2]);
    }
}

// A vapour fraction of 1 - 1e-8 to 1 - 1e-10 given beside nearly pure carbon dioxide with 3e-13 to
// 2e-12 of water at 0.001 to 0.003 bar, P given and T free, on the free-water flash alone and in the
// stream and on the three-phase flash, equation basis (states drawn from seeds). Its three phases
// lie at one T, near -150 C, where the vapour fraction jumps from the water's liquid of some 1e-13
// to the carbon dioxide's liquid of some 1e-7 between adjacent doubles; the start took the ends a
// hair beside, 1e-7 apart, for no jump, and from the direct flash's state at T, without the carbon
// dioxide's liquid, the steps held the water's K-value over the free water at its bound to the
// iteration limit. Each answer is the direct flash's to what the rounding of T moves it by, the
// water's balance to its size.
TEST(FlashSpecifications, AVapourFractionBeside1InsideASmallJumpAtTheThreePhasesTemperatureStartsFromTheJumpsEnds) {
    struct Case {
        int family;  // Families(): the free-water flash alone or in the stream, or the three-phase flash
        double water, p, vf, flow;
    };
    const Case cases[] = {
        {4, 7.172554584042441e-13, 0.0016433110595549894, 0.9999999996342955, 0.0},
        {4, 3.8157466327115516e-13, 0.0010143604526917389, 0.9999999977711961, 0.0},
        {8, 7.364529203146069e-13, 0.0016346591228615338, 0.9999999978519548, 773.0249687725649},
        {8, 1.9400501025298233e-12, 0.003123430972939349, 0.999999992553415, 0.07960845759790922},
        {4, 3.7799721232378197e-13, 0.0012448347993567282, 0.9999999998197947, 0.0},
        {2, 3.8752804845743806e-13, 0.0010106336913620043, 0.9999999998201269, 0.0},
    };
    for (const Case& c : cases) {
        const Feed feed = {"carbon dioxide with a trace of water",
                           {"CO2", "WATER"},
                           {1.0 - c.water, c.water},
                           25.0,
                           c.p,
                           true,
                           Feed::Points::kNone};
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const StreamFeed stream{
            {{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mole"}},
            {{"FR", Number(c.flow)}, {"ZR(\"CO2\")", Number(feed.z[0])}, {"ZR(\"WATER\")", Number(c.water)}}};
        SCOPED_TRACE(std::string(f.type) + ", " + Number(c.water) + " of water at P = " + Number(c.p) +
                     ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", c.vf), f.phases ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, true, false), "");
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        EXPECT_NEAR(HeldOf(run, at, "WATER", c.vf), c.water, 1e-9 * c.water);
    }
}

// Nearly pure water with 8e-10 to 3e-9 of another component between 275 and 375 C, where water
// dissolves in the others' liquid at every fraction, a vapour fraction given inside its narrow band
// of two phases, T or P free, on the three-phase flashes and the stream, equation basis: an end of
// the band whose two liquids the rule holds alike (within 1e-9) has the absent one as the other's
// copy, and the mix from there kept the copy as the present liquid's partner, one liquid by the
// rule, where the direct flash at the answer's T and P holds the trace beyond 1e-9 in its liquid
// beside the water's own liquid with some 1 % as much, and numbers its one liquid otherwise. Each
// answer has the direct flash's liquid, the given vapour fraction and the trace's balance.
TEST(FlashSpecifications, ALiquidInsideNearlyPureWatersBandIsNumberedByItsOwnPartnerNotAnEndsCopy) {
    struct Case {
        int family;  // Families(): the three-phase flash, with entropies, or in the stream
        const char* trace;
        double z;
        bool tFree;
        double given;  // T where P is free, else P
        double vf;
    };
    const Case cases[] = {
        {3, "METHANOL", 1.7712951899263081e-09, false, 370.57002006671644, 0.5057613514147945},
        {3, "TOLUENE", 9.8627460871079332e-10, true, 170.43625558749198, 0.054172972984648293},
        {2, "METHANOL", 2.050615144786663e-09, false, 289.98241289861551, 0.78901186879621132},
        {2, "BENZENE", 9.7833098174828727e-10, false, 330.84442217878643, 0.33088955371769829},
        {2, "N-BUTANE", 2.730572910507649e-09, false, 277.95191632592525, 0.81344924570439092},
        {7, "N-BUTANE", 1.9497138484785219e-09, false, 302.67711533895095, 0.57301851992141228},
        {7, "BENZENE", 8.4366888515886794e-10, false, 334.08783495357886, 0.39755081168871254},
        {7, "N-HEXANE", 9.3968149689649865e-10, true, 103.80163607002764, 0.39957950704377843},
    };
    for (const Case& c : cases) {
        const Feed feed = {"water with a trace",     {c.trace, "WATER"},      {c.z, 1.0 - c.z},
                           c.tFree ? 25.0 : c.given, c.tFree ? c.given : 1.0, false,
                           Feed::Points::kNone};
        const Family& f = Families()[static_cast<size_t>(c.family)];
        SCOPED_TRACE(std::string(f.type) + ", " + Number(c.z) + " of " + c.trace + ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Equation", Given(feed, c.tFree, "VF", c.vf));
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, c.tFree, !c.tFree), "");
        const double t = SolvedValue(f, run, "T", feed.t), p = SolvedValue(f, run, "P", feed.p);
        const State direct = Direct(f.kind, feed.names, t, p, FlashFeed(f, feed.names, feed.z, run));
        for (const char* liquid : {"LF1", "LF2"}) {
            const bool present = SolvedValue(f, run, liquid, 0.0) > 0.0;
            EXPECT_EQ(present, direct.fraction[liquid[2] == '1' ? 1 : 2] > 0.0) << liquid;
        }
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        EXPECT_NEAR(HeldOf(run, at, c.trace, c.vf), FlashFeed(f, feed.names, feed.z, run)[0], 1e-9 * c.z);
    }
}

// A vapour fraction given with T or P free beside a nearly pure component (oxygen at 33 to 164
// bar, carbon dioxide at -130 C and at 56 bar) with a little of another and some 1e-12 to 1e-10 of
// water, on the three-phase stream by component mole flows or fractions and on the flash alone,
// procedure basis: the fraction moves by some 1e-9 a unit in the last place of the free T or P,
// and no double meets it. The mix of the flash's states at two doubles that meets it, whose
// outputs the stream's own rows and the procedures that take the flash's compositions read, left
// those at one double's values and was refused (where the Jacobian there does not factor too),
// and the steps' own point held the water's share in the vapour up to 2e-4 of itself off the direct
// flash's; where the steps ended at a crossing that they had kept, the closure of the fractions
// left an absent liquid at the fraction's miss of 2.7e-9. Each answer's vapour fraction and water
// share are the direct flash's within what 64 units in the last place of the free T or P move
// them by, a liquid absent there is absent, and the water's balance holds to 1e-9 of it.
TEST(FlashSpecifications, AVapourFractionBetweenTheDoublesOfTOrPIsTheirStatesMix) {
    struct Case {
        int family;                      // Families(): the three-phase flash alone or in the stream
        std::vector<std::string> names;  // the water last
        std::vector<double> amounts;     // mole flows, or fractions at a total
        double total;                    // the stream's, 0 where by the flows
        bool tFree;
        double given;  // P where T is free, else T
        double vf;
    };
    const Case cases[] = {
        {7,
         {"METHANE", "OXYGEN", "WATER"},
         {0.00011759597236983823, 103.2777887257981, 5.9166020667029172e-09},
         0.0,
         true,
         163.54067693007485,
         0.33014399370098424},
        {7,
         {"NITROGEN", "OXYGEN", "WATER"},
         {3.6097554443220526e-07, 0.036393796129543937, 7.1325790835555315e-13},
         0.0,
         true,
         146.64575065960074,
         0.67830802584415695},
        {7,
         {"METHANE", "OXYGEN", "WATER"},
         {8.6337688560890347e-07, 0.99999913662075346, 2.3608448053220778e-12},
         5729.9200914346247,
         true,
         97.070863564952234,
         0.58134067273184664},
        {7,
         {"NITROGEN", "OXYGEN", "WATER"},
         {0.00011801113232237851, 1412.922818423481, 4.2566437570534158e-08},
         0.0,
         true,
         128.20100279510342,
         0.57213955998137411},
        {7,
         {"NITROGEN", "OXYGEN", "WATER"},
         {0.00023369880960210751, 4025.7732004897744, 1.5285979113838054e-08},
         0.0,
         true,
         33.56263751512855,
         0.44783263356132436},
        {7,
         {"ETHANE", "CO2", "WATER"},
         {4.779888660387639e-08, 0.99999995219752524, 3.5881366343529786e-12},
         0.22678144599955793,
         false,
         -130.55469123758559,
         0.80465490134754913},
        {2,
         {"OXYGEN", "CO2", "WATER"},
         {2.3744642201356665e-07, 0.99999976244685906, 1.0671894958174699e-10},
         0.0,
         true,
         56.376912161531791,
         0.79193944550493633},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const double sum = std::accumulate(c.amounts.begin(), c.amounts.end(), 0.0);
        std::vector<double> z;
        for (double a : c.amounts) z.push_back(a / sum);
        const Feed feed = {"nearly pure",      c.names, z, c.tFree ? 25.0 : c.given, c.tFree ? c.given : 1.0, true,
                           Feed::Points::kNone};
        StreamFeed stream{{{"COMPBASIS", c.total > 0.0 ? "Mole-Frac" : "Mole-Flow"}}, {}};
        if (c.total > 0.0) stream.values.push_back({"FR", Number(c.total)});
        for (size_t i = 0; i < c.names.size(); ++i)
            stream.values.push_back({(c.total > 0.0 ? "ZR(\"" : "FCR(\"") + c.names[i] + "\")", Number(c.amounts[i])});
        SCOPED_TRACE(std::string(f.type) + ", " + c.names[1] + " with " + c.names[0] + ", " + Number(z[2]) +
                     " of water, VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Procedure", Given(feed, c.tFree, "VF", c.vf), f.phases ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, c.tFree, !c.tFree), "");
        const std::vector<double> fed = FlashFeed(f, c.names, z, run);
        const double t = SolvedValue(f, run, "T", feed.t), p = SolvedValue(f, run, "P", feed.p);
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        const State there = Direct(f.kind, c.names, t, p, fed);
        double moved = 0.0;
        bool absent[3] = {false, there.fraction[1] == 0.0, there.fraction[2] == 0.0};
        for (double r : {-64.0 * DBL_EPSILON, 64.0 * DBL_EPSILON}) {
            const State beside = c.tFree ? Direct(f.kind, c.names, t + r * (t + 273.15), p, fed)
                                         : Direct(f.kind, c.names, t, p * (1.0 + r), fed);
            moved = std::max(moved, std::fabs(beside.c[0][2] - there.c[0][2]));
            for (int k = 1; k < 3; ++k) absent[k] = absent[k] && beside.fraction[k] == 0.0;
        }
        const double share = run.values.at(at + "Y(\"WATER\")");
        EXPECT_LE(std::fabs(share - there.c[0][2]), moved + 1e-12 * there.c[0][2])
            << share << " where the direct flash has " << there.c[0][2];
        for (int k = 1; k < 3; ++k) {
            if (!absent[k]) continue;
            EXPECT_EQ(SolvedValue(f, run, k == 1 ? "LF1" : "LF2", 0.0), 0.0) << "liquid " << k;
        }
        EXPECT_NEAR(HeldOf(run, at, "WATER", c.vf), fed[2], 1e-9 * fed[2]);
    }
}

// A deep trace (1.2e-274 of toluene, beside 1e-78 of ethanol) in a free-water stream by mass flow,
// a vapour fraction given with T free, equation basis: the first step, from a start that met all
// but a row of some 1e-22, put the trace's liquid share and the stream's copy of it at 2e-157 (the
// rounding of the other shares beside it), and the least squares over the trace's own rows,
// solved from that copy where it stood, gave it back, so that the steps held the trace's balance
// off by 1e115 times its feed to the iteration limit. So too 1.7e-292 of toluene on the
// three-phase flash with entropies at a vapour fraction of 1e-12, whose unmet row was its
// K-value's procedure row, where the shares were not solved for at all; and 1.8e-146 of toluene
// beside the free water at propane's boiling point, a vapour fraction of 1e-9 given, whose vapour
// share Newton's step left off its K-value's relation. The answer holds each trace to its feed.
TEST(FlashSpecifications, ADeepTracesSharesAreSolvedFromItsOwnRowsWithTheirCopies) {
    struct Case {
        int family;  // Families(): the free-water stream by mass flow, or a flash alone
        std::vector<std::string> names;
        std::vector<double> z;
        double massFlow, p, vf;
    };
    const Case cases[] = {
        {8,
         {"METHANOL", "ETHANOL", "WATER", "CO2", "BENZENE", "TOLUENE"},
         {3.2473005561481748e-13, 9.7496892643816679e-79, 2.1005128650379371e-14, 0.067491296593087793,
          0.93250870340656644, 1.224582564287102e-274},
         449926.14289995423,
         0.67030226158073336,
         0.96194997695593953},
        {3,
         {"WATER", "PROPANE", "TOLUENE", "N-HEXANE"},
         {1.2673556940080761e-10, 0.93588697464718851, 1.6689379554404225e-292, 0.06411302522607587},
         0.0,
         0.099114372013011043,
         1e-12},
        // Inside the jump at propane's boiling point beside its free water: the start's mix of the
        // jump's ends held the toluene's vapour share 1.4e-6 of itself off its K-value's relation,
        // and Newton's step moved it by nothing.
        {8,
         {"PROPANE", "WATER", "TOLUENE"},
         {0.5707495468614292, 0.4292504531385708, 1.7571727411790783e-146},
         3517004.1684021722,
         1.0,
         1e-9},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const Feed feed = {"a deep trace", c.names, c.z, 25.0, c.p, true, Feed::Points::kNone};
        StreamFeed stream{{{"COMPBASIS", "Mole-Frac"}, {"FLOWBASIS", "Mass"}}, {{"FMR", Number(c.massFlow)}}};
        for (size_t i = 0; i < c.names.size(); ++i)
            stream.values.push_back({"ZR(\"" + c.names[i] + "\")", Number(c.z[i])});
        SCOPED_TRACE(std::string(f.type) + ", P = " + Number(c.p) + ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", c.vf), f.phases ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, true, false), "");
        const std::vector<double> z = FlashFeed(f, c.names, c.z, run);
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_NEAR(HeldOf(run, at, c.names[i], c.vf), z[i], 1e-9 * z[i]) << c.names[i];
    }
}

// Nearly pure water with 1e-12 to 7e-9 of a light component, a vapour fraction of 1 - 1e-8 to 1 -
// 1e-12 given with P free, on the free-water and three-phase flashes alone and in their streams,
// procedure basis: the vapour fraction falls from 1 by 3e-8 to 1e-6 a unit in the last place of P
// where the water's liquid forms, so that the given one lies between adjacent doubles, and the
// point on the vapour's flat, where the closure of the fractions left the liquid at the fraction's
// miss, held the trace's vapour share up to 1e-3 of itself off what the vapour holds of its feed,
// within the outputs' rounding of P; in the stream, where the steps left its copy of P a few units
// in the last place off its flash's, the mix was not tried. Each answer's vapour holds the trace's
// feed to the liquid's own share of it, and its balance holds to 1e-9 of it.
TEST(FlashSpecifications, AVapourFractionBeside1AtNearlyPureWatersDewPointHoldsTheTracesFeed) {
    struct Case {
        int family;  // Families(): the three-phase or free-water flash alone or in the stream
        const char* trace;
        double z;
        double flow;  // the stream's: its molar flow, or below 0 the water's mass flow by component
        double t, vf;
    };
    const Case cases[] = {
        {8, "ETHANE", 7.285896858425543e-11, -0.086001522409379652, -8.7568733499240636, 0.99999999999900002},
        {4, "METHANE", 1.3902293436267867e-12, 0.0, 131.12580428472253, 0.99999999831199693},
        {4, "CO2", 5.4526262059823925e-12, 0.0, 110.50341102649682, 0.99999999362239433},
        {2, "NITROGEN", 2.5907708879170901e-12, 0.0, 61.590112766439731, 0.99999999998640021},
        {8, "PROPANE", 1.3964524149623652e-12, 50431.452336594441, 59.741738122967831, 0.99999999997871303},
        {8, "CO2", 2.3575163585958317e-12, 10379.386827173328, -7.578839939764439, 0.99999999999975775},
        {7, "PROPANE", 6.0946139573104172e-11, 1135.8282704348887, 147.01150046835443, 0.99999999943062201},
        // The stream's copy of P left 38 units in the last place off its flash's, within the copy's
        // rounding, where the mix takes one value for both.
        {7, "ETHANE", 4.4062131848229141e-09, 34117.93249034552, 6.1989309842140621, 0.99999999996225797},
        {8, "ETHANE", 2.3414522456155832e-09, 15713.713107848485, 83.166243385596829, 0.99999999984360888},
        {7, "PROPANE", 6.9212156784117942e-09, 12150.276424783224, 70.23020806142037, 0.99999999982790377},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> names = {"WATER", c.trace};
        const Feed feed = {"nearly pure water", names, {1.0 - c.z, c.z}, c.t, 1.0, true, Feed::Points::kNone};
        StreamFeed stream{{{"COMPBASIS", c.flow < 0.0 ? "Mass-Flow" : "Mole-Frac"}}, {}};
        if (c.flow < 0.0) {
            const double water = -c.flow;
            const double trace = water / MolarWeight("WATER") * c.z / (1.0 - c.z) * MolarWeight(c.trace);
            stream.values = {{"FMCR(\"WATER\")", Number(water)},
                             {"FMCR(\"" + std::string(c.trace) + "\")", Number(trace)}};
        } else {
            stream.values = {{"FR", Number(c.flow)},
                             {"ZR(\"WATER\")", Number(1.0 - c.z)},
                             {"ZR(\"" + std::string(c.trace) + "\")", Number(c.z)}};
        }
        const Family& f = Families()[static_cast<size_t>(c.family)];
        SCOPED_TRACE(std::string(f.type) + ", " + Number(c.z) + " of " + c.trace + " at " + Number(c.t) +
                     " C, VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Procedure", Given(feed, false, "VF", c.vf), f.phases ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        const std::vector<double> z = FlashFeed(f, names, feed.z, run);
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        const double vapour = run.values.at(at + "Y(\"WATER\")") + run.values.at(at + "Y(\"" + c.trace + "\")");
        const double share = run.values.at(at + "Y(\"" + c.trace + "\")") / vapour;
        EXPECT_NEAR(share, z[1], (2.0 * (1.0 - c.vf) + 1e-9) * z[1]);
        EXPECT_NEAR(HeldOf(run, at, c.trace, c.vf), z[1], 1e-9 * z[1]);
    }
}

// A dew point given (VFR = 1) of a gas with a heavy trace of 3e-14 to 1e-9, drawn from a seed (a
// major of three, a trace of five, water on the free-water families; P from 0.1 to 30 bar), T
// free, on every flash family alone and in the stream, on both bases. The vapour fraction stays 1
// to its last bit over a band below such a dew point, some 1e-3 K wide at the smallest traces,
// where the first liquid, up to 5.5e-17, takes up to 3e-3 of the trace from the vapour: the search
// for a vapour fraction of 1 may end inside it (the three-phase and free-water flashes were
// answered there on both bases), and the procedure basis took the band's far end for the border.
// So too carbon dioxide with traces of nitrogen, ethanol and water at 0.038 bar on the three-phase
// flash, whose first liquid of 1.4e-17 the direct flash's closure of its fractions leaves as none.
// Each answer holds no liquid, its vapour holds the feed's proportions, and a liquid stands 1e-6
// of T below it.
TEST(FlashSpecifications, ATracesDewPointIsTheBorderOfTheBandWhereItsVapourFractionReads1) {
    // The answer's checks; the liquid below it by the share of component heavy.
    auto atBorder = [](const Family& f, const Feed& feed, const char* basis, size_t heavy) {
        const Solved run = Solve(f, feed, basis, Given(feed, true, "VFR", 1.0));
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) return;
        for (const char* liquid : {"LF", "LF1", "LF2"}) EXPECT_EQ(SolvedValue(f, run, liquid, 0.0), 0.0) << liquid;
        const std::vector<double> fed = FlashFeed(f, feed.names, feed.z, run);
        double vapour = 0.0;
        for (const std::string& name : feed.names) vapour += SolvedValue(f, run, "Y(\"" + name + "\")", 0.0);
        for (size_t i = 0; i < feed.names.size(); ++i)
            EXPECT_NEAR(SolvedValue(f, run, "Y(\"" + feed.names[i] + "\")", 0.0) / vapour, fed[i], 1e-9 * fed[i])
                << feed.names[i];
        const double t = SolvedValue(f, run, "T", 0.0);
        const State below = Direct(f.kind, feed.names, t - 1e-6 * (t + 273.15), feed.p, fed);
        EXPECT_LT(below.c[0][heavy], fed[heavy] * (1.0 - 1e-9)) << "no liquid 1e-6 of T below " << Number(t);
    };
    const char* majors[] = {"NITROGEN", "OXYGEN", "METHANE"};
    const char* traces[] = {"ETHANOL", "N-HEXANE", "TOLUENE", "BENZENE", "METHANOL"};
    std::mt19937_64 draw(20261227);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(draw); };
    const size_t stride = props_test::GridStride(7);
    size_t count = 0;
    for (int n = 0; n < 8; ++n) {
        const char* major = majors[draw() % 3];
        const char* trace = traces[draw() % 5];
        const double z = std::pow(10.0, uniform(-13.5, -9.0)), p = std::pow(10.0, uniform(-1.0, 1.5));
        for (const Family& f : Families()) {
            const bool water = f.kind == Kind::kFreeWater;
            const Feed feed = {"a gas with a trace", {water ? "WATER" : trace, major}, {z, 1.0 - z}, 25.0, p, water,
                               Feed::Points::kNone};
            for (const char* basis : {"Procedure", "Equation"}) {
                if (count++ % stride != 0) continue;
                SCOPED_TRACE(std::string(f.type) + ", " + basis + ", " + major + " with " + Number(z) + " of " +
                             feed.names[0] + " at " + Number(p) + " bar");
                atBorder(f, feed, basis, 0);
            }
        }
    }
    const Feed carbonDioxide = {
        "carbon dioxide with traces",
        {"NITROGEN", "ETHANOL", "CO2", "WATER"},
        {1.546529565390543e-08, 2.6704398567482385e-11, 0.99999998447746075, 3.0539244224124653e-11},
        25.0,
        0.03798752481134491,
        true,
        Feed::Points::kNone};
    for (const char* basis : {"Procedure", "Equation"}) {
        SCOPED_TRACE(std::string(carbonDioxide.label) + ", " + basis);
        atBorder(Families()[2], carbonDioxide, basis, 1);
    }
}

// A bubble point given (VFR = 0, T free) of a cold gas with a deep trace of water, on the
// free-water and three-phase flashes: the flash procedure's search for it closed on a sign change
// of its vapour fraction continued beyond 0, at -194.7 C for air with 4.3e-22 of water at 0.087
// bar, where the state is a vapour beside the water's first free water, its bubble point lying at
// -210.8 C; from there the steps ended at the iteration limit with the phase fractions held at
// their bounds. At the bubble point itself the water's K-values lie below their type's bound, and
// the line names them on both bases.
TEST(FlashSpecifications, ABubblePointThatTheProceduresSearchMissesIsTheBorderBesideIt) {
    struct Case {
        int family;  // Families()
        std::vector<std::string> names;
        std::vector<double> z;
        double p;
    };
    const Case cases[] = {
        {5,
         {"OXYGEN", "NITROGEN", "WATER"},
         {0.20525880296673801, 0.79474119703326196, 4.3455237340818905e-22},
         0.087135517399390988},
        {2, {"NITROGEN", "WATER"}, {1.0, 7.301439525789855e-22}, 0.15549066545896514},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const Feed feed = {"a cold gas with a deep trace of water", c.names, c.z, 25.0, c.p, true, Feed::Points::kNone};
        for (const char* basis : {"Procedure", "Equation"}) {
            SCOPED_TRACE(std::string(f.type) + ", " + basis + ", P = " + Number(c.p));
            const Solved run = Solve(f, feed, basis, Given(feed, true, "VFR", 0.0));
            EXPECT_NE(run.line.find("held at their bounds: "), std::string::npos) << run.line;
            EXPECT_NE(run.line.find("K1(\"WATER\")"), std::string::npos) << run.line;
        }
    }
}

// Nearly pure ethane with 9.6e-7 of water at 0.0099 bar on the three-phase stream by component
// mole flows, a vapour fraction of 0.77 given with T free, equation basis: the vapour fraction
// jumps from 0.645 to 0.999999 between adjacent doubles of T at ethane's boiling point, where a
// narrow band of two phases leads up to the jump, so that it is no whole jump, and the water's
// liquid of the equation basis's mix of the doubles' states lay 1.5e-7 of itself off the mix of
// the states 64 units in the last place away; the state was refused as not the direct flash's.
// The answer stands, and the water's balance holds to 1e-9 of it.
TEST(FlashSpecifications, AVapourFractionBetweenTheDoublesOfAJumpBesideABandIsTheirStatesMix) {
    const std::vector<std::string> names = {"ETHANE", "WATER"};
    const std::vector<double> flows = {2439044.1074244594, 2.3442181050072604};
    const double sum = flows[0] + flows[1];
    const Feed feed = {"nearly pure ethane", names, {flows[0] / sum, flows[1] / sum}, 25.0, 0.0098516729601945269, true,
                       Feed::Points::kNone};
    StreamFeed stream{{{"COMPBASIS", "Mole-Flow"}},
                      {{"FCR(\"ETHANE\")", Number(flows[0])}, {"FCR(\"WATER\")", Number(flows[1])}}};
    const Family& f = Families()[7];
    const double vf = 0.76769525290211948;
    const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", vf), &stream);
    ASSERT_EQ(run.line, "");
    const std::vector<double> fed = FlashFeed(f, names, feed.z, run);
    EXPECT_NEAR(HeldOf(run, std::string(f.type) + ".", "WATER", vf), fed[1], 1e-9 * fed[1]);
}

// A phase that the closure of the fractions leaves at its rounding holds none of a deep trace: the
// polishing puts it at 0, and the trace's balance goes to the present phases. A nearly pure gas at
// its boiling point beside free water, an enthalpy given a hair below the vapour's, with water at
// 1e-219 to 1e-39: the free water's 4e-18 held 1.2e-6 of the water, and the state was refused.
TEST(FlashSpecifications, AnAbsentPhaseAtTheClosuresRoundingHoldsNoneOfATrace) {
    struct Case {
        size_t family;
        std::vector<std::string> names;
        std::vector<double> z;  // alone; in the stream the component flows (kmol/hr or kg/hr)
        const char* basis;      // the stream's COMPBASIS
        double p, h;
    };
    const std::vector<Case> cases = {
        {4, {"METHANE", "WATER"}, {1.0, 1.1073486607612855e-171}, nullptr, 8.7639287282653129, -0.0054229250387173508},
        {4, {"ETHANE", "WATER"}, {1.0, 4.7706698205035073e-98}, nullptr, 0.027209150368349751, -0.0084517577354161454},
        {4,
         {"ETHANE", "WATER", "METHANOL"},
         {1.0, 3.4980714536221703e-39, 5.0121949585621493e-116},
         nullptr,
         0.03649011560297262,
         -0.0083018244373561229},
        {8,
         {"METHANE", "WATER"},
         {923529.34338636149, 2.3911699209787269e-219},
         "Mole-Flow",
         10.169200113079977,
         -0.0053087029994222023},
        {8,
         {"WATER", "ETHANE"},
         {5.1282369110211955e-83, 127236.6981950453},
         "Mass-Flow",
         0.014412993193466804,
         -0.0087546772087751176},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[c.family];
        SCOPED_TRACE(std::string(f.type) + ", nearly pure " + (c.names[0] == "WATER" ? c.names[1] : c.names[0]) +
                     " at P = " + Number(c.p));
        const Feed feed = {"a gas at its boiling point", c.names, c.z, 25.0, c.p, true, Feed::Points::kNone};
        StreamFeed stream{{{"COMPBASIS", c.basis ? c.basis : ""}}, {}};
        for (size_t i = 0; c.basis && i < c.names.size(); ++i)
            stream.values.push_back(
                {std::string(c.basis[1] == 'a' ? "FMCR" : "FCR") + "(\"" + c.names[i] + "\")", Number(c.z[i])});
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "H", c.h), c.basis ? &stream : nullptr);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        for (size_t i = 0; i < c.names.size(); ++i) {
            if (c.names[i] == "ETHANE" || c.names[i] == "METHANE") continue;
            // The feed as the flash takes it: in the stream, as the stream's equations hand it over.
            const std::string name = "(\"" + c.names[i] + "\")";
            const double fed = f.phases ? run.values.at(at + "Z" + name) : c.z[i];
            const double present = run.values.at(at + "VF") * run.values.at(at + "Y" + name) +
                                   run.values.at(at + "LF1") * run.values.at(at + "X1" + name);
            EXPECT_NEAR(present, fed, 1e-9 * fed) << c.names[i];
        }
    }
}

// A vapour fraction given inside a jump of a nearly pure feed's state between adjacent doubles (to 1
// from 0.2, or from 1 to 0.8), with traces down to 1e-196, T or P free, procedure basis: the point
// at a double holds the flash's compositions there beside the given fraction, and its liquid is the
// closure's, so that a trace that the liquid holds richly was off its feed by up to 5.8 % (water at
// 9.4e-120 beside carbon dioxide), which the rounding of T let pass. Each is refused with the jump's
// line, and the equation basis answers it.
TEST(FlashSpecifications, AVapourFractionInsideAJumpIsNoProcedureStateWhateverATraceHolds) {
    struct Case {
        size_t family;
        std::vector<std::string> names;
        std::vector<double> z;
        bool tFree;
        double condition;  // P where T is free, else T
        double vf;
    };
    const std::vector<Case> cases = {
        {0,
         {"N-BUTANE", "N-HEXANE", "TOLUENE", "NITROGEN"},
         {0.99999999999843414, 1.5658666954574357e-12, 6.9605840754354164e-31, 4.804245035266081e-188},
         true,
         4.360220957689168,
         0.79728771466614368},
        {0,
         {"CO2", "METHANE", "WATER", "BENZENE"},
         {0.99999999620314639, 3.7968536638186929e-09, 9.3759705254740383e-120, 2.4578478357481829e-144},
         true,
         0.12903971135963999,
         0.9999999998998842},
        {0,
         {"BENZENE", "TOLUENE", "NITROGEN", "METHANOL"},
         {0.99999999996003575, 3.9964242532434366e-11, 3.3275720731968882e-110, 9.0158560609577687e-196},
         false,
         153.84967252688324,
         9.5903455806482435e-05},
        {0,
         {"METHANE", "NITROGEN", "PROPANE"},
         {0.99999999971349463, 2.8650532533015636e-10, 5.1313180947648476e-35},
         true,
         0.46852616874775077,
         0.99999998794614564},
        {4,
         {"BENZENE", "N-HEXANE", "METHANOL", "WATER"},
         {0.99999999999713274, 2.8672391636884297e-12, 7.2614756984468294e-123, 2.2977776205796776e-33},
         false,
         226.51501804799562,
         0.77241924679601914},
        {4,
         {"CO2", "TOLUENE", "NITROGEN", "WATER"},
         {0.99999999999868505, 1.3149312866847421e-12, 7.8042792623317123e-102, 1.2907023966337776e-54},
         false,
         64.672003269925426,
         0.17266452928536891},
        {2,
         {"N-BUTANE", "METHANOL", "TOLUENE", "PROPANE"},
         {0.99999999999898748, 1.0125318138446877e-12, 7.8384295559949225e-49, 1.6038802990204953e-88},
         false,
         239.37586258142221,
         0.69768077243017557},
        {0,
         {"CO2", "ETHANOL", "BENZENE"},
         {0.99999999999888378, 1.1161651400997563e-12, 4.1082466316697904e-98},
         true,
         0.071542286747220865,
         0.97139454123451963},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[c.family];
        SCOPED_TRACE(std::string(f.type) + ", nearly pure " + c.names[0] + ", VF = " + Number(c.vf));
        const Feed feed = {"nearly pure",
                           c.names,
                           c.z,
                           c.tFree ? 25.0 : c.condition,
                           c.tFree ? c.condition : 1.0,
                           f.kind == Kind::kFreeWater,
                           Feed::Points::kNone};
        const props_test::Values given = Given(feed, c.tFree, "VF", c.vf);
        EXPECT_NE(Solve(f, feed, "Procedure", given).line.find("lies inside the jump of the flash's state"),
                  std::string::npos);
        EXPECT_EQ(Solve(f, feed, "Equation", given).line, "");
    }
}

// An enthalpy given with T free between the flash procedure's states at adjacent doubles of T,
// where the state moves steeply beside a nearly pure component's boiling point (its vapour fraction
// from 1 to 1 - 3.9e-9, or from 0 to 7.5e-6 or 7.7e-11, a unit in the last place of T), procedure
// basis: neither double's state meets it, and the refusal said that the state was not the direct
// flash's, or named the iteration limit. Each says that doubles cannot tell the state, and the
// equation basis answers it.
TEST(FlashSpecifications, AnEnthalpyBetweenTheStatesOfAdjacentDoublesIsRefusedAsSuchOnTheProcedureBasis) {
    struct Case {
        size_t family;
        std::vector<std::string> names;
        std::vector<double> z;
        double p, h;
    };
    const std::vector<Case> cases = {
        {4,
         {"PROPANE", "WATER", "ETHANOL"},
         {0.99999999996154931, 3.8450665956989811e-11, 3.6020059268289183e-113},
         0.01384742828107351,
         -0.009768413613907078},
        // The steps ended on the liquid's flat some 5e4 units in the last place of T below the
        // bubble point, and at the iteration limit beside it.
        {4,
         {"CO2", "TOLUENE", "WATER"},
         {0.9999999995920406, 4.079594595701629e-10, 3.8851228159997637e-53},
         0.7947656031723351,
         -0.02176831946809224},
        {4,
         {"WATER", "PROPANE", "METHANOL"},
         {0.99999999992419719, 7.5802785781354985e-11, 2.1560667820911496e-189},
         24.793992696159457,
         -0.040999855757666119},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[c.family];
        SCOPED_TRACE(std::string(f.type) + ", nearly pure " + c.names[0] + " at P = " + Number(c.p));
        const Feed feed = {"nearly pure", c.names, c.z, 25.0, c.p, f.kind == Kind::kFreeWater, Feed::Points::kNone};
        const props_test::Values given = Given(feed, true, "H", c.h);
        const std::string line = Solve(f, feed, "Procedure", given).line;
        EXPECT_NE(line.find("lies between the direct flash's states at adjacent doubles of T"), std::string::npos)
            << line;
        EXPECT_EQ(Solve(f, feed, "Equation", given).line, "");
    }
    // Where a K-value there lies beyond its type's bound (methanol's in nearly pure oxygen at
    // -169 C), the procedure basis, which solves for K, is refused for it: the line names it.
    const Feed oxygen = {
        "nearly pure", {"OXYGEN", "METHANOL"}, {0.99999999797125005, 2.0287499843917777e-09}, 25.0, 3.5652700219498259,
        false,         Feed::Points::kNone};
    const std::string bound =
        Solve(Families()[0], oxygen, "Procedure", Given(oxygen, true, "H", -0.011851282712045033)).line;
    EXPECT_NE(bound.find("held at their bounds: K(\"METHANOL\")"), std::string::npos) << bound;
}

// A vapour fraction of some 1e-11 given with P free beside the bubble point of nitrogen and ethane
// with methanol and a trace of water at 130 to 150 bar, on the three-phase flash with entropies,
// procedure basis: the given fraction lies between the flash's values at adjacent doubles of P, and
// the mix of the doubles' states moved the phases' enthalpies. Liquid 1, which only the closure of
// the fractions holds there (the vapour fraction given, liquid 2 the procedure's), took up the
// enthalpy balance's residual in its stead, 3e-13 off the closure, and the answer was refused as
// not the direct flash's. Each answer's liquid 1 is what the others leave of 1, and its vapour
// fraction the direct flash's.
TEST(FlashSpecifications, ALiquidThatTheClosureAloneHoldsFollowsNoOtherRowInTheMixOfTheDoublesStates) {
    struct Case {
        std::vector<double> z;  // nitrogen, methane, water, methanol, ethane
        double t, vf;
    };
    const Case cases[] = {
        {{0.40302721501040406, 0.02676901854858605, 6.1208169945769778e-15, 0.013832313075393671, 0.55637145336561011},
         -63.492245299526878,
         1e-12},
        {{0.36605085951543148, 0.032598890693496592, 1.0382638604725226e-08, 0.0090915658455704013,
          0.59225867356286299},
         -68.165026665704758,
         1.2461561760881068e-11},
    };
    const Family& f = Families()[3];
    for (const Case& c : cases) {
        const Feed feed = {
            "nitrogen and ethane", {"NITROGEN", "METHANE", "WATER", "METHANOL", "ETHANE"}, c.z, c.t, 1.0, true,
            Feed::Points::kNone};
        SCOPED_TRACE("T = " + Number(c.t) + ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Procedure", Given(feed, false, "VF", c.vf));
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_NEAR(run.values.at("LF1"), 1.0 - c.vf - run.values.at("LF2"), 4.0 * DBL_EPSILON);
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, false, true), "");
    }
}

// Nearly pure water in the three-phase stream by component mole flows (kmol/hr) at p: the feed's
// fractions, and the stream's own values that give it.
struct ByFlows {
    Feed feed;
    StreamFeed stream;
};
ByFlows NearlyPureWaterByFlows(const std::vector<std::string>& names, const std::vector<double>& flows, double p) {
    const double sum = std::accumulate(flows.begin(), flows.end(), 0.0);
    std::vector<double> z;
    for (double a : flows) z.push_back(a / sum);
    ByFlows out{{"nearly pure water", names, z, 25.0, p, true, Feed::Points::kNone},
                {{{"COMPBASIS", "Mole-Flow"}}, {}}};
    for (size_t i = 0; i < names.size(); ++i)
        out.stream.values.push_back({"FCR(\"" + names[i] + "\")", Number(flows[i])});
    return out;
}

// Nearly pure water with two deep traces in the three-phase stream by component mole flows, a
// vapour fraction of 1e-12 or 1e-9 given with T free at its boiling point, equation basis: the
// steps put the one liquid in liquid 1, where the stream's rule numbers it liquid 2, and the host
// gathered it there in the flash, whose copies in the stream stayed where they were; the steps
// from there met the rows that tie them by splitting the liquid again (LF1 = 2.75e-12 beside
// LF2, alike), or ended at a T past the boiling point, at the iteration limit, or with the liquid
// in liquid 1 again. The stream's copies move with the flash's, and each state is answered: the
// one liquid is liquid 2, and the direct flash at the answer's T has the vapour fraction.
TEST(FlashSpecifications, AGatheredLiquidTakesTheStreamsCopiesOfTheFlashsLiquidsWithIt) {
    struct Case {
        std::vector<std::string> names;  // water first
        std::vector<double> flows;       // kmol/hr
        double p, vf;
    };
    const Case cases[] = {
        {{"WATER", "ETHANE", "ETHANOL"},
         {0.77119219888169377, 5.1000697214971406e-206, 5.8982059054595742e-72},
         3.9547825013564015,
         1e-12},
        {{"WATER", "METHANE", "PROPANE"},
         {2.4154099557479749, 1.2977058741831184e-223, 3.8874046323690366e-98},
         9.77240700184033,
         1e-12},
        {{"WATER", "METHANE", "CO2"},
         {0.24612004661244891, 3.6218568514215594e-218, 1.4462286820479745e-88},
         4.2920520672669751,
         1e-9},
        {{"WATER", "PROPANE", "TOLUENE"},
         {9.8585151721967748, 2.1010456079150097e-170, 1.0367773568680524e-88},
         1.5913757791216396,
         1e-9},
        {{"WATER", "NITROGEN", "METHANE"},
         {1.7612191099889052, 5.8637689352384646e-272, 3.4273449013129041e-57},
         1.0112398823158686,
         1e-12},
        {{"WATER", "CO2", "NITROGEN"},
         {1.8936045607932357, 1.1230924610158355e-169, 5.737914642274185e-80},
         3.9325582742178566,
         1e-9},
    };
    const Family& f = Families()[7];
    for (const Case& c : cases) {
        const auto [feed, stream] = NearlyPureWaterByFlows(c.names, c.flows, c.p);
        SCOPED_TRACE("water with " + c.names[1] + " and " + c.names[2] + " at " + Number(c.p) +
                     " bar, VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", c.vf), &stream);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        const std::string at = std::string(f.type) + ".";
        EXPECT_EQ(run.values.at(at + "LF1"), 0.0);
        EXPECT_EQ(run.values.at("LF1"), 0.0);
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, true, false), "");
    }
}

// Nearly pure water with nitrogen at 6e-191 and ethanol at 8e-90 in the three-phase stream by
// component mole flows, a vapour fraction of 1e-12 given with T free at its boiling point,
// equation basis: the polishing's solve over the rows' own magnitudes left the rounding of the
// water's rows, 1e-29, in the nitrogen's shares, its balance 1e161 of its size off, and no band of
// the step brought it back for good; the answer stayed 84 units in the last place of T past the
// boiling point, where the direct flash has no liquid, and was refused as not the direct flash's.
// The answer's T has the direct flash's vapour fraction.
TEST(FlashSpecifications, APolishingStepLeavesItsRoundingInADeepTraceAtTheTracesOwnSize) {
    const std::vector<std::string> names = {"WATER", "NITROGEN", "ETHANOL"};
    const std::vector<double> flows = {0.85007027886638353, 5.9063513253964065e-191, 8.2050056881183779e-90};
    const double p = 5.840338116433311, vf = 1e-12;
    const Family& f = Families()[7];
    const auto [feed, stream] = NearlyPureWaterByFlows(names, flows, p);
    const Solved run = Solve(f, feed, "Equation", Given(feed, true, "VF", vf), &stream);
    ASSERT_EQ(run.line, "");
    EXPECT_EQ(VapourFractionMissed(f, feed, run, vf, true, false), "");
}

// H given with T free beside the boiling point of a nearly pure liquid with traces of 3e-12 to
// 1e-8 (ethanol with ethane at 58 bar, nearly pure water with toluene at 178 bar, pentane, methanol
// or butane with light traces), on the two- and three-phase flashes alone and in the stream,
// procedure basis: the vapour fraction moves by some 1e-5 to 1e-3 a unit in the last place of T
// there, and no double of T meets H. The steps met it with the fraction off its procedure's value
// within what the rounding of T moves it, the compositions at their procedure's values (or moved by
// their own slopes), and a trace's balance 3e-8 to 2e-5 of its feed off. Each answer is the mix of
// the flash's states at two doubles, its phases in proportion: every balance holds to 1e-12 of its
// feed.
TEST(FlashSpecifications, HBetweenTheDoublesOfTIsTheirStatesMixWithEachPhaseInProportion) {
    struct Case {
        int family;                      // Families()
        std::vector<std::string> names;  // the nearly pure component first
        std::vector<double> z;
        double p, h;
        const StreamFeed* stream;  // the stream's own feed, where not by its mole fractions
    };
    const StreamFeed byMass{{{"COMPBASIS", "Mass-Frac"}, {"FLOWBASIS", "Mass"}},
                            {{"FMR", "69496.230187251669"},
                             {"ZMR(\"TOLUENE\")", "4.0759258408275737e-11"},
                             {"ZMR(\"WATER\")", "0.99999999995924072"}}};
    const std::vector<double> pentane = {0.99999999993901478, 5.6857844506195865e-11, 4.1274028968708828e-12};
    const Case cases[] = {
        {0,
         {"ETHANOL", "ETHANE"},
         {0.99999999996977262, 3.0227362627908115e-11},
         58.263306060462945,
         0.008917679083032913,
         nullptr},
        {6,
         {"ETHANOL", "ETHANE"},
         {0.99999999996977262, 3.0227362627908115e-11},
         58.263306060462945,
         0.008917679083032913,
         nullptr},
        {7,
         {"WATER", "TOLUENE"},
         {0.999999999992031, 7.969069580850703e-12},
         178.0013953973245,
         0.0092215045770676542,
         &byMass},
        {0, {"N-PENTANE", "ETHANE", "ETHANOL"}, pentane, 7.297724300247169, 0.00904035038923699, nullptr},
        {6, {"N-PENTANE", "ETHANE", "ETHANOL"}, pentane, 7.297724300247169, 0.00904035038923699, nullptr},
        {0,
         {"METHANOL", "CO2", "METHANE"},
         {0.99999999990424437, 9.5271265919822125e-11, 4.8433279197714234e-13},
         1.1503149146966913,
         -0.020901943635483547,
         nullptr},
        {2,
         {"N-PENTANE", "CO2"},
         {0.99999999538275319, 4.617246850993411e-09},
         0.49963157464698771,
         -0.0025089007821318156,
         nullptr},
        {2,
         {"METHANOL", "ETHANOL"},
         {0.99999997494404258, 2.5055957408233801e-08},
         5.4249324542142716,
         -0.020508297971688617,
         nullptr},
        {0,
         {"N-BUTANE", "NITROGEN", "WATER"},
         {0.99999999263029005, 6.7207370994860322e-09, 6.489728701564381e-10},
         7.4571229112764792,
         -0.010606331902873377,
         nullptr},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const Feed feed = {"nearly pure", c.names, c.z, 25.0, c.p, false, Feed::Points::kNone};
        SCOPED_TRACE(std::string(f.type) + ", " + c.names[0] + " at " + Number(c.p) + " bar, H = " + Number(c.h));
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", c.h), c.stream);
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        const std::vector<double> z = FlashFeed(f, c.names, c.z, run);
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_LE(std::fabs(HeldOf(run, at, c.names[i]) - z[i]), 1e-12 * z[i]) << c.names[i] << "'s balance";
    }
}

// A vapour fraction given with T free inside the boiling band of a nearly pure liquid with traces
// of 1e-13 to 1e-10 (ethanol with ethane at 58 bar, water with toluene, benzene, methane or
// nitrogen, pentane with water, methanol with ethanol and methane), on the two- and three-phase
// flashes alone and in the stream, procedure basis (states drawn from seeds): no double of T meets
// it, and the answer is the mix of the flash's states at two doubles. Its shares mixed alike, a
// trace's balance missed by the product of the fraction's and the share's moves between them, 1e-8
// to 4e-7 of its feed; where the given vapour settles the liquid's fraction (the two-phase flash),
// the states' own liquids were taken at the mix's. So too with P free beside the three-phase point
// of benzene and water, a vapour of 1e-9 given, where the water's liquid holds little of a
// methanol trace of 4e-236: with that miss put in the water liquid's share, the state was refused.
// Every balance holds to 1e-12 of its feed, and the answer's T and P give the vapour fraction in
// the direct flash within their rounding.
TEST(FlashSpecifications, AVapourFractionBetweenTheDoublesIsTheirStatesMixWithEveryBalanceKept) {
    struct Case {
        int family;                      // Families()
        std::vector<std::string> names;  // the main component first
        std::vector<double> z;
        double p, vf;
        double t = std::nan("");  // T given and P free, where a number
    };
    const std::vector<double> ethanol = {0.99999999996977262, 3.0227362627908115e-11},
                              toluene = {0.99999999997579569, 2.4204282596539582e-11},
                              methane = {0.99999999999672118, 3.1405822491340279e-12, 1.3824712782934569e-13};
    const Case cases[] = {
        {0, {"ETHANOL", "ETHANE"}, ethanol, 58.263306060462945, 0.41613602846232328},
        {6, {"ETHANOL", "ETHANE"}, ethanol, 58.263306060462945, 0.41613602846232328},
        {2, {"WATER", "TOLUENE"}, toluene, 0.13185862982312768, 0.950695450879805},
        {7, {"WATER", "TOLUENE"}, toluene, 0.13185862982312768, 0.950695450879805},
        {2,
         {"WATER", "BENZENE"},
         {0.99999999998533284, 1.466711995592543e-11},
         0.37573728527796063,
         0.80278280374657951},
        {0, {"WATER", "METHANE", "N-HEXANE"}, methane, 0.24646682503557449, 0.076117255276723347},
        {6, {"WATER", "METHANE", "N-HEXANE"}, methane, 0.24646682503557449, 0.076117255276723347},
        {7,
         {"WATER", "N-HEXANE", "NITROGEN"},
         {0.99999999990724542, 8.3469995282749346e-11, 9.2846358647433037e-12},
         93.995512006763917,
         0.34423001582856838},
        {0,
         {"N-PENTANE", "WATER"},
         {0.99999999999420108, 5.7989248537608518e-12},
         41.104788387253116,
         0.8653116841356373},
        {2,
         {"METHANOL", "ETHANOL", "METHANE"},
         {0.99999999999754718, 1.1601820106025327e-12, 1.2926360730264611e-12},
         37.806305285179732,
         0.83696412730000214},
        {2,
         {"BENZENE", "WATER", "METHANOL"},
         {0.40947516457438454, 0.5905248354256154, 4.2423905332885758e-236},
         1.0,
         1e-09,
         47.353701506870117},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const bool tFree = std::isnan(c.t);
        const Feed feed = {"between doubles", c.names, c.z, tFree ? 25.0 : c.t, c.p, false, Feed::Points::kNone};
        SCOPED_TRACE(std::string(f.type) + ", " + c.names[0] + " at " + Number(tFree ? c.p : c.t) +
                     (tFree ? " bar" : " C") + ", VF = " + Number(c.vf));
        const Solved run = Solve(f, feed, "Procedure", Given(feed, tFree, "VF", c.vf));
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, c.vf, tFree, !tFree), "");
        const std::string at = f.phases ? std::string(f.type) + "." : "";
        const std::vector<double> z = FlashFeed(f, c.names, c.z, run);
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_LE(std::fabs(HeldOf(run, at, c.names[i], c.vf) - z[i]), 1e-12 * z[i]) << c.names[i] << "'s balance";
    }
}

// What the polishing leaves at rounding goes to 0 only where that leaves every row within its
// rounding and every phase fraction within the checks' room, equation basis. A vapour fraction near
// 1 given with T free at low pressure, beside a deep trace, on the three-phase flashes (nitrogen
// and carbon dioxide with 2e-64 of water at 0.0016 bar; oxygen and carbon dioxide with 2e-53 of
// benzene at 0.44 bar): in the first, with an absent liquid's 4e-17 put at 0, the correction moved
// T by some 150 units in its last place and held the carbon dioxide's equilibrium only to 6e-13 of
// itself, where the direct flash had a third of the liquid that the given fraction leaves. And
// nearly pure nitrogen with 6.5e-6 of propane, T and P given a small vapour: the absent second
// liquid's factor at the closures' rounding put at 0 moved that vapour by 3.9e-7 of itself, every
// row within its rounding, from the direct flash's. Each is answered, its vapour fraction the
// direct flash's at its T and P.
TEST(FlashSpecifications, RoundingPutAt0LeavesEveryRowWithinItsRoundingAndEveryFractionWhereItStood) {
    static const Family extended = {"PROPS_FLASH3_EXT", nullptr, Kind::kThreePhase, true};
    struct Case {
        const Family* family;
        std::vector<std::string> names;
        std::vector<double> z;
        double p, vf;
        double t = std::nan("");  // T and P given, where a number
    };
    const Case cases[] = {
        {&Families()[2],
         {"NITROGEN", "CO2", "WATER"},
         {0.086780661080767318, 0.91321933891923268, 2.1053043928939316e-64},
         0.0016206668394963138,
         0.99999999998829781},
        {&extended,
         {"OXYGEN", "CO2", "BENZENE"},
         {0.02044808734005231, 0.9795519126599477, 2.0296938522774076e-53},
         0.44087059351442237,
         0.9999999993881542},
        {&Families()[3],
         {"PROPANE", "NITROGEN"},
         {6.5194995548021579e-06, 0.99999348050044523},
         1.0,
         std::nan(""),
         -195.86907193350257},
    };
    for (const Case& c : cases) {
        const Family& f = *c.family;
        const bool tFree = std::isnan(c.t);
        const Feed feed = {"beside a deep trace", c.names, c.z, tFree ? 25.0 : c.t, c.p, false, Feed::Points::kNone};
        SCOPED_TRACE(std::string(f.type) + ", " + c.names[0] + " and " + c.names[1] + " at " + Number(c.p) + " bar");
        const Solved run = Solve(f, feed, "Equation", tFree ? Given(feed, true, "VF", c.vf) : GivenTP(c.t, c.p));
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        EXPECT_EQ(VapourFractionMissed(f, feed, run, tFree ? c.vf : run.values.at("VF"), tFree, false), "");
    }
}

// T and P given 4e-16 of a liquid inside nearly pure carbon dioxide's dew point at 0.051 bar, with
// traces of methanol, n-butane and water (a state that the seeded sweep drew), equation basis, on
// the flash with entropies. The incipient water liquid there sums to 0.71: Newton's step takes its
// factor from 0 to 0.29 and its water from 1 to 0.71 at once, and the full step misses that
// liquid's procedures by their curvature in its composition, and the vapour's entropy by the slope
// that differences over 1e-6 take of its water trace of 2.2e-10. The corrections that meet such
// misses were not tried, the misses being taken for a procedure's slope across a band in T or P:
// the line search took the step some 1e-5 of the way each time to the iteration limit. The answer
// is the direct flash's, each balance to its feed.
TEST(FlashSpecifications, AStepOfTheCompositionsAloneWithTAndPGivenIsCorrectedForItsCurvature) {
    const std::vector<std::string> names = {"METHANOL", "CO2", "N-BUTANE", "WATER"};
    const std::vector<double> z = {6.5695696958585321e-12, 0.99999999849841681, 1.2771876595315595e-09,
                                   2.1782595919413581e-10};
    const double t = -124.82387272420161, p = 0.051334674059705515;
    const Family& f = Families()[3];
    const Feed feed = {"nearly pure carbon dioxide", names, z, t, p, false, Feed::Points::kNone};
    const Solved run = Solve(f, feed, "Equation", GivenTP(t, p));
    ASSERT_EQ(run.line, "");
    EXPECT_EQ(VapourFractionMissed(f, feed, run, run.values.at("VF"), false, false), "");
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_LE(std::fabs(HeldOf(run, "", names[i]) - z[i]), 1e-12 * z[i]) << names[i] << "'s balance";
}

// H given with T free beside the bubble or dew point of a nearly pure liquid with traces of 2e-12
// to 5e-9 (drawn from a seed: a major of nine, one or two traces, 0.5 to 40 bar), on the two- and
// three-phase and free-water flashes, procedure basis: at one of the two doubles of T about the
// crossing the phase that forms is absent, the procedure giving its incipient composition there.
// The mix of the two was not made, and the steps' own point held a trace's balance 2.6e-8 to
// 4.2e-4 of its feed off (ethanol's water at 6.9 bar on the free-water flash). So too nearly pure
// propane with 1e-8 of water and 2e-10 of methane at 15 bar, where the mix was refused as the
// absent liquid's factor left its rows singular: 3.4e-7. So too nearly pure n-butane with 7.7e-11
// of water at 6.5 bar on the flash with entropies, where each double's state held the absent
// water liquid's entropy at the other double's composition, which moves by 6.6e-4 of itself
// between them: the mix missed that entropy's row, and the balance stayed 6e-6 off. So too
// nearly pure propane with 6e-12 of water at 37.5 bar, whose mix by amounts gave the vapour of
// 2.8e-7 the other double's vapour, 3e-3 off the direct flash's, and was refused: 7.5e-7. And on
// the free-water flash with entropies, a free water absent at both doubles that the mix's step
// left at 1.8e-32: up to 2e-6. Each answer is the mix, its H and vapour fraction the direct
// flash's within the rounding of T, every balance to 1e-11 of its feed.
TEST(FlashSpecifications, HBesideANearlyPureLiquidsBorderIsTheMixOfTheDoublesAboutIt) {
    struct Case {
        int family;                      // Families()
        std::vector<std::string> names;  // the nearly pure component first
        std::vector<double> z;
        double p, h;
    };
    const Case cases[] = {
        {0,
         {"N-HEXANE", "TOLUENE"},
         {0.9999999949153708, 5.084629127537564e-09},
         9.455441307754871,
         -0.0015232725554105576},
        {0,
         {"BENZENE", "METHANOL"},
         {0.9999999997520341, 2.479659076453888e-10},
         0.7433450674239064,
         -0.02749013760933752},
        {0,
         {"METHANOL", "METHANE"},
         {0.9999999999950587, 4.94125301102153e-12},
         7.467234479699726,
         -0.02561024565138652},
        {4,
         {"ETHANOL", "WATER"},
         {0.9999999999974603, 2.539751122382575e-12},
         6.937987330364322,
         0.0073187321765217665},
        {4,
         {"METHANOL", "WATER", "ETHANE"},
         {0.9999999999947693, 3.1981379552341287e-12, 2.0325966721604725e-12},
         1.3641179900366993,
         -0.03247428882418381},
        {2,
         {"ETHANOL", "METHANOL", "TOLUENE"},
         {0.9999999996923769, 2.984787858704104e-10, 9.144378864945552e-12},
         18.966640822568824,
         -0.016600220758831732},
        {2, {"WATER", "METHANE"}, {0.9999999999192933, 8.070661172923409e-11}, 5.818697744121141, 0.004481394846842927},
        {3,
         {"TOLUENE", "N-HEXANE"},
         {0.9999999999401147, 5.988534387326594e-11},
         7.256833062670219,
         0.017891185134794034},
        {2, {"PROPANE", "WATER", "METHANE"}, {0.9999999897999999, 1e-08, 2e-10}, 15.0, -0.011800393521137735},
        {3, {"N-BUTANE", "WATER"}, {0.999999999923, 7.7e-11}, 6.5, -0.005752813743012649},
        {3,
         {"PROPANE", "WATER"},
         {0.9999999999938332, 6.166853391949874e-12},
         37.50118214552592,
         -0.0013427137501974724},
        {5,
         {"N-PENTANE", "WATER"},
         {0.9999999999799467, 2.005330540436652e-11},
         2.0989269718280106,
         -0.00804401969990727},
        {5,
         {"N-BUTANE", "WATER"},
         {0.9999999979741586, 2.025841340527029e-09},
         0.9464012602767417,
         -0.0026599163731976815},
        {5,
         {"N-HEXANE", "WATER"},
         {0.999999999831863, 1.681369237634559e-10},
         21.986452757717757,
         0.013520982154574432},
    };
    for (const Case& c : cases) {
        const Family& f = Families()[static_cast<size_t>(c.family)];
        const Feed feed = {"nearly pure", c.names, c.z, 25.0, c.p, f.kind == Kind::kFreeWater, Feed::Points::kNone};
        const std::string label =
            std::string(f.type) + ", " + c.names[0] + " at " + Number(c.p) + " bar, H = " + Number(c.h);
        SCOPED_TRACE(label);
        const Solved run = Solve(f, feed, "Procedure", Given(feed, true, "H", c.h));
        EXPECT_EQ(run.line, "");
        if (!run.line.empty()) continue;
        ExpectTheDirectFlashsVFAndH(f.kind, feed, c.p, run.values.at("T"), run.values.at("VF"), c.h, label);
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_LE(std::fabs(HeldOf(run, "", c.names[i]) - c.z[i]), 1e-11 * c.z[i]) << c.names[i] << "'s balance";
    }
}

}  // namespace
