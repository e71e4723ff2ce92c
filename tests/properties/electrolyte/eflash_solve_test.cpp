// The electrolyte flash solved as a user solves it through the driver: bound to the stand-in
// holder and its default chemistry (the salt NACLS, its ions, water's ionisation), the material
// balance on, T, P and the apparent feed fixed. Each answer is checked apart from the solve: every
// reaction at its K(T) from the species' formation data, the salt solid only at saturation, the
// liquid neutral, every element's amount as in the feed; and every equation the flash sent holds
// at it. Away from saturation the two flash bases agree.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../fixture.h"
#include "library.h"
#include "qxrec/session.h"
#include "qxrec/solve.h"

namespace {

using props_test::Make;
using Outcome = qxrec::SolveReport::Outcome;

constexpr double kR = 8.31446e-3;      // kJ/mol/K
constexpr double kT0 = 298.15;         // K
constexpr double kWaterMW = 0.018015;  // kg/mol

// Formation Gibbs energy and enthalpy at 25 C (kJ/mol; water liquid, ions in water on the
// molality scale, the salt solid), charge and atoms (Na, Cl, H, O) of each species.
struct Species {
    double g, h;
    int charge;
    std::vector<int> atoms;
};
const std::map<std::string, Species> kSpecies = {
    {"H2O", {-237.13, -285.83, 0, {0, 0, 2, 1}}},  {"NACLS", {-384.14, -411.15, 0, {1, 1, 0, 0}}},
    {"NA+", {-261.91, -240.12, 1, {1, 0, 0, 0}}},  {"CL-", {-131.23, -167.16, -1, {0, 1, 0, 0}}},
    {"H3O+", {-237.13, -285.83, 1, {0, 0, 3, 1}}}, {"OH-", {-157.24, -229.99, -1, {0, 0, 1, 1}}},
};
const std::vector<std::string> kNames = {"H2O", "NACLS", "NA+", "CL-", "H3O+", "OH-"};

// ln K at T (C) of a reaction, its enthalpy taken constant (van 't Hoff).
double LnK(const std::map<std::string, double>& nu, double tC) {
    double dg = 0.0, dh = 0.0;
    for (auto& [name, coefficient] : nu) {
        dg += coefficient * kSpecies.at(name).g;
        dh += coefficient * kSpecies.at(name).h;
    }
    return -dg / (kR * kT0) - dh / kR * (1.0 / (tC + 273.15) - 1.0 / kT0);
}

// The apparent salt fraction that saturates water at T: the ions' molality sqrt(Ksp).
double SaturatingLoading(double tC) {
    const double m = std::sqrt(std::exp(LnK({{"NACLS", -1}, {"NA+", 1}, {"CL-", 1}}, tC)));
    return m * kWaterMW / (1.0 + m * kWaterMW);
}

std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The README's run: H2O named, the rest from the default chemistry; each ZF fixed.
qxrec::RunRequest Request(double tC, double p, double salt, const char* basis) {
    qxrec::RunRequest request;
    request.components = {"H2O"};
    request.bind = true;
    request.structureFactory = [](const std::string& type) -> QX_Container* {
        return type == "CHEMISTRY" ? Make<QX_CHEMISTRY>() : nullptr;
    };
    request.options = {{"MATERIALBALANCE", "Yes"}, {"FLASHBASIS", basis}};
    request.values = {{"T", Text(tC)}, {"T.SPEC", "4"}, {"P", Text(p)}, {"P.SPEC", "4"}};
    for (const std::string& name : kNames) {
        const double z = name == "H2O" ? 1.0 - salt : name == "NACLS" ? salt : 0.0;
        request.values.push_back({"ZF(\"" + name + "\")", Text(z)});
        request.values.push_back({"ZF(\"" + name + "\").SPEC", "4"});
    }
    return request;
}

// A solved state: the values of the flash's variables by path.
struct State {
    qxrec::SolveReport report;
    std::map<std::string, double> values;
    double operator()(const std::string& path) const { return values.at(path); }
};

// Whether the solve ended at a state to check apart from it: a converged one or, where open tells
// that the liquid is absent, one whose residuals meet the tolerance but leave variables free to move
// (the absent liquid's ions, which only their vapour's traces of some 1e-30 tie down), which the
// solve calls not unique (no solution, exit status 1), not converged. The checks below hold either
// to the chemistry and to the flash's own equations; the solve's word is not taken for it.
bool StateToCheck(const qxrec::SolveReport& r, bool open) {
    return r.outcome == Outcome::kConverged ||
           (open && r.message.rfind("the solution is not unique: ", 0) == 0 && r.residualNorm <= 1e-12);
}

// Runs the request, solves and checks the state where the solve ended against the chemistry apart
// from the solve and against the flash's own equations; the state for comparisons. open: the liquid
// may be absent with its ions open (StateToCheck).
State SolveAndCheck(double tC, double p, double salt, const char* basis, bool open = false) {
    const std::string label = std::string(basis) + " T=" + Text(tC) + " P=" + Text(p) + " salt=" + Text(salt);
    SCOPED_TRACE(label);
    State s;
    qxrec::Report report;
    std::string error;
    std::map<int32_t, std::map<std::string, double>> reactions;
    double stol = 0.0, smoothing = 0.0;
    const bool ran =
        qxrec::RunType(Make<QX_PROPS_EFLASH>, Request(tC, p, salt, basis), report, error, [&](qxrec::Session& session) {
            auto& m = static_cast<QX_PROPS_EFLASH&>(session.Container());
            s.report = qxrec::Solve(m);
            std::string why;
            for (const char* path :
                 {"FF", "TF", "VF", "LF", "SF(1)", "SFACTOR(1)", "VF1", "VFACTOR", "EXT(1)", "EXT(2)"})
                s.values[path] = QX_ProcedureType::Real(*dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&m, path, why)));
            for (const std::string& name : kNames)
                for (const char* v : {"X", "Y", "ZT", "ZF"}) {
                    const std::string path = std::string(v) + "(\"" + name + "\")";
                    s.values[path] =
                        QX_ProcedureType::Real(*dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&m, path, why)));
                }
            // The reactions as the chemistry holds them.
            QX_CHEMISTRY& c = *m.CHEM;
            for (int32_t rx : {1, 2})
                for (const std::string& name : kNames)
                    if (c.STOIC.FindElement({zkt::Index::Int(rx), zkt::Index::Text(name.c_str())}))
                        reactions[rx][name] = c.STOIC(rx, name.c_str()).v();
            stol = c.STOL.v();
            smoothing = m.FLASHSMOOTHTOL.v();
            // Every equation the flash sent holds at the answer: the trees over the size of their
            // terms, the procedures' outputs against the procedures.
            if (!StateToCheck(s.report, open)) return;
            for (const zkt::EquationRecord& e : m.Expressions().equations) {
                if (e.procedure) continue;
                double size = 1.0;
                const qxrec::TreeDerivatives d =
                    qxrec::Differentiate(e.tokens, [](const QX_Containable*) { return true; });
                for (auto& [object, partial] : d.partials)
                    if (auto* v = dynamic_cast<const QX_VarParam*>(object))
                        size = std::max(size, std::fabs(partial * QX_ProcedureType::Real(*v)));
                EXPECT_LE(std::fabs(d.value), 1e-10 * size) << e.name << " (equation " << e.index << ")";
            }
            for (QX_ProcedureEquationType* equation : props_test::Procedures(m)) {
                QX_ProcedureType* procedure = equation->ProcedureEquation();
                std::vector<double> r(static_cast<size_t>(procedure->HostOutputs()));
                int32_t count = 0;
                ASSERT_GE(procedure->Residuals(r.data(), count), 0) << procedure->ProcedureName();
                for (double v : r) EXPECT_LE(std::fabs(v), 1e-9) << procedure->ProcedureName();
            }
        });
    EXPECT_TRUE(ran) << error;
    if (!ran) return s;
    EXPECT_TRUE(StateToCheck(s.report, open)) << s.report.message;
    if (!StateToCheck(s.report, open)) return s;
    EXPECT_EQ(s.report.equations, s.report.unknowns);

    // Every reaction at its K(T): water by its mole fraction, the ions by their molality.
    EXPECT_EQ(reactions.size(), 2u);
    if (reactions.size() != 2u) return s;
    auto lnQ = [&](const std::map<std::string, double>& nu) {
        double sum = 0.0;
        for (auto& [name, coefficient] : nu) {
            if (name == "NACLS") continue;  // the solid
            const double x = s("X(\"" + name + "\")"), xw = s("X(\"H2O\")");
            sum += coefficient * std::log(name == "H2O" ? x : x / (xw * kWaterMW));
        }
        return sum;
    };
    const std::map<std::string, double>& dissolving = reactions[1];
    const std::map<std::string, double>& ionisation = reactions[2];
    EXPECT_EQ(dissolving.at("NACLS"), -1.0);
    EXPECT_EQ(ionisation.at("H2O"), -2.0);
    EXPECT_NEAR(lnQ(ionisation), LnK(ionisation, tC), 1e-9) << "water's ionisation";
    // The salt: a solid only at saturation (the procedure basis: within its smoothing, where the
    // salt's fraction times its slack is STOL^2 / 4 and the slack is what Q lacks of K).
    const double saturation = std::exp(lnQ(dissolving) - LnK(dissolving, tC));
    const double sf = s("SF(1)"), slack = s("SFACTOR(1)");
    EXPECT_LE(saturation, 1.0 + 1e-9);
    if (std::string(basis) == "Equation") {
        EXPECT_NEAR(std::min(sf, slack), 0.0, 1e-12);
        if (sf > 0.0) {
            EXPECT_NEAR(saturation, 1.0, 1e-9) << "a solid beside an unsaturated liquid";
        }
    } else {
        EXPECT_NEAR(sf * slack, stol * stol / 4.0, 1e-6 * stol * stol);
        EXPECT_NEAR(s("VF1") * s("VFACTOR"), smoothing / 4.0, 1e-6 * smoothing);
    }
    EXPECT_NEAR(saturation + slack, 1.0, 1e-9) << "the slack is what the ions lack of the solubility product";
    // A neutral liquid, and each element's amount per apparent mole as in the feed.
    double charge = 0.0;
    std::vector<double> found(4, 0.0), fed(4, 0.0);
    for (const std::string& name : kNames) {
        const Species& species = kSpecies.at(name);
        const std::string key = "(\"" + name + "\")";
        charge += species.charge * s("X" + key);
        const double phases = s("VF") * s("Y" + key) + s("LF") * s("X" + key) + (name == "NACLS" ? s("SF(1)") : 0.0);
        for (size_t e = 0; e < 4; ++e) {
            found[e] += species.atoms[e] * phases / s("FF");
            fed[e] += species.atoms[e] * s("ZF" + key);
        }
    }
    EXPECT_NEAR(charge, 0.0, 1e-14);
    for (size_t e = 0; e < 4; ++e) EXPECT_NEAR(found[e], fed[e], 1e-12) << "element " << e;
    return s;
}

// Salt loadings below, at and above saturation from 0 to 200 C (a liquid throughout: above the
// normal boiling point under 40 bar), on both bases; away from saturation both bases agree on every
// phase fraction and composition (the phases' slacks aside, which the procedure basis smooths).
TEST(EflashSolve, TheChemistrysEquilibriumOnBothBases) {
    ASSERT_NEAR(std::log10(std::exp(LnK({{"H2O", -2}, {"H3O+", 1}, {"OH-", 1}}, 25.0))), -14.0, 0.05);
    ASSERT_NEAR(SaturatingLoading(25.0), 0.0996, 0.001);  // some 6.1 mol/kg
    for (const auto& [tC, p] : std::vector<std::pair<double, double>>{{0, 1}, {90, 1}, {200, 40}}) {
        const double saturating = SaturatingLoading(tC);
        for (const double salt : {0.001, saturating, 0.3}) {
            const State equation = SolveAndCheck(tC, p, salt, "Equation");
            const State procedure = SolveAndCheck(tC, p, salt, "Procedure");
            // Near saturation the smoothing of the procedure basis keeps a little salt apart.
            if (equation.report.outcome != Outcome::kConverged || procedure.report.outcome != Outcome::kConverged ||
                std::fabs(salt - saturating) < 0.05)
                continue;
            for (auto& [path, value] : equation.values)
                if (path.rfind("SFACTOR", 0) != 0 && path.rfind("VF1", 0) != 0 && path.rfind("VFACTOR", 0) != 0) {
                    EXPECT_NEAR(procedure(path), value, 1e-6) << path << " at T=" << tC << " salt=" << salt;
                }
        }
    }
}

// A trace of salt, 0.001 of the feed, from 5 to 80 C at 1 bar: every state solves on both bases to
// the chemistry's equilibrium, and the bases agree on every phase fraction and composition.
TEST(EflashSolve, ATraceOfSaltFrom5To80C) {
    for (const double tC : {5.0, 15.0, 25.0, 40.0, 60.0, 80.0}) {
        const State equation = SolveAndCheck(tC, 1.0, 0.001, "Equation");
        const State procedure = SolveAndCheck(tC, 1.0, 0.001, "Procedure");
        if (equation.report.outcome != Outcome::kConverged || procedure.report.outcome != Outcome::kConverged) continue;
        for (auto& [path, value] : equation.values)
            if (path.rfind("SFACTOR", 0) != 0 && path.rfind("VF1", 0) != 0 && path.rfind("VFACTOR", 0) != 0) {
                EXPECT_NEAR(procedure(path), value, 1e-6) << path << " at T=" << tC;
            }
    }
}

// From the type's own start values the default feed converges at once on the equation basis, in
// both variants; a temperature beyond the species' data fails in one line that says which
// procedure failed.
TEST(EflashSolve, StartsAtTheAnswerAndFailuresSayWhy) {
    const State s = SolveAndCheck(25.0, 1.0, 0.02, "Equation");
    EXPECT_EQ(s.report.iterations, 0);
    EXPECT_NEAR(s("EXT(1)") / s("FF"), 0.02, 1e-15);  // all the salt dissolved, per apparent mole
    qxrec::Report report;
    std::string error;
    qxrec::SolveReport r;
    // The variant whose variables are its holder's starts there too.
    ASSERT_TRUE(qxrec::RunType(Make<QX_PROPS_EFLASH_EXT>, Request(25.0, 1.0, 0.02, "Equation"), report, error,
                               [&](qxrec::Session& session) { r = qxrec::Solve(session.Container()); }))
        << error;
    EXPECT_EQ(r.outcome, Outcome::kConverged) << r.message;
    EXPECT_EQ(r.iterations, 0);
    ASSERT_TRUE(qxrec::RunType(Make<QX_PROPS_EFLASH>, Request(250.0, 50.0, 0.02, "Equation"), report, error,
                               [&](qxrec::Session& session) { r = qxrec::Solve(session.Container()); }))
        << error;
    EXPECT_EQ(r.outcome, Outcome::kNotConverged);
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
    EXPECT_EQ(r.message.rfind("no solution after 0 iterations: the residuals cannot be evaluated at the start values: "
                              "the procedure VI55ZE_gpp",
                              0),
              0u)
        << r.message;
}

// Salt water above the water's boiling point: the water all vapour beside the salt's solid, no
// liquid. The absent liquid has the composition that its equations ask of it (the water at y / K,
// the ions neutral at their equilibria, the salt at saturation), so the solve starts at the answer:
// the residuals meet the tolerance there, and the solve converges or says in one line that the
// absent liquid's ions are free to move with the residuals within the tolerance (only their
// vapour's traces of some 1e-30 tie the ions' charge down: the Jacobian there is singular in all
// but the rounding), each state checked apart from the solve. From the type's own start values
// instead (no initialiser), Newton's method ends where the residuals meet the tolerance only over
// the variables' scales, with the Jacobian singular: one line says so, and calls it no solution,
// never a solution that is not unique.
TEST(EflashSolve, AllVapourBesideTheSolidSalt) {
    const std::vector<std::array<double, 3>> states = {{150.0, 1.0, 0.1}, {120.0, 1.0, 0.02}, {200.0, 10.0, 0.3}};
    for (const auto& [tC, p, salt] : states) {
        const State s = SolveAndCheck(tC, p, salt, "Equation", true);
        EXPECT_TRUE(StateToCheck(s.report, true)) << s.report.message;
        if (s.report.outcome == Outcome::kNotConverged) {
            EXPECT_EQ(s.report.message.find('\n'), std::string::npos);
            EXPECT_NE(s.report.message.find("X(\"CL-\")"), std::string::npos) << s.report.message;
        }
        if (!StateToCheck(s.report, true)) continue;
        EXPECT_NEAR(s("LF"), 0.0, 1e-15);
        EXPECT_NEAR(s("VF") / s("FF"), 1.0 - salt, 1e-12);
        EXPECT_NEAR(s("SF(1)") / s("FF"), salt, 1e-12);
        EXPECT_NEAR(s("Y(\"H2O\")"), 1.0, 1e-12);
    }
    qxrec::Report report;
    std::string error;
    qxrec::SolveReport r;
    qxrec::SolveOptions options;
    options.initialise = false;
    ASSERT_TRUE(qxrec::RunType(Make<QX_PROPS_EFLASH>, Request(150.0, 1.0, 0.1, "Equation"), report, error,
                               [&](qxrec::Session& session) { r = qxrec::Solve(session.Container(), options); }))
        << error;
    EXPECT_EQ(r.outcome, Outcome::kNotConverged);
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
    EXPECT_EQ(r.message.find("not unique"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("the residuals meet the tolerance only over the variables' scales, not over their "
                             "values"),
              std::string::npos)
        << r.message;
}

// The material stream with its electrolyte flash over the named chemistry, the stream's own
// specifications (T, P and the apparent component flows) and its own start values: the stream
// hands the flash the chemistry's name, and the answer meets each reaction's K(T) to 1e-9
// relative (water's ions at some 1e-9 included), with a neutral liquid and the feed's elements.
TEST(EflashSolve, TheMaterialStreamReachesItsChemistry) {
    for (const double salt : {0.02, 0.3}) {  // below and above saturation
        SCOPED_TRACE("salt=" + Text(salt));
        qxrec::RunRequest request;
        request.components = {"H2O"};
        request.bind = true;
        request.subModels = true;
        request.structureFactory = [](const std::string& type) -> QX_Container* {
            return type == "CHEMISTRY" ? Make<QX_CHEMISTRY>() : nullptr;
        };
        request.options = {{"EFLASH", "Yes"}, {"TRUECOMPS", "Yes"}};
        request.values = {{"T", "25"}, {"P", "1"}};
        for (const std::string& name : kNames)
            request.values.push_back({"FCR(\"" + name + "\")", Text(name == "H2O"     ? 1.0 - salt
                                                                    : name == "NACLS" ? salt
                                                                                      : 0.0)});
        qxrec::Report report;
        std::string error;
        qxrec::SolveReport r;
        std::map<std::string, double> v;
        ASSERT_TRUE(qxrec::RunType(Make<QX_MATERIALSTREAM>, request, report, error, [&](qxrec::Session& session) {
            QX_Container& m = session.Container();
            r = qxrec::Solve(m);
            std::string why;
            auto value = [&](const std::string& path) {
                auto* target = dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&m, "PEFLASH2(1)." + path, why));
                return target ? QX_ProcedureType::Real(*target) : std::nan("");
            };
            for (const char* path : {"VF", "LF", "SF(1)", "SFACTOR(1)"}) v[path] = value(path);
            for (const std::string& name : kNames)
                for (const char* x : {"X", "Y"}) v[x + ("(\"" + name + "\")")] = value(x + ("(\"" + name + "\")"));
        })) << error;
        ASSERT_EQ(r.outcome, Outcome::kConverged) << r.message;
        auto x = [&](const std::string& name) { return v.at("X(\"" + name + "\")"); };
        const double xw = x("H2O");
        auto molality = [&](const std::string& name) { return x(name) / (xw * kWaterMW); };
        const double kw = std::exp(LnK({{"H2O", -2}, {"H3O+", 1}, {"OH-", 1}}, 25.0));
        EXPECT_NEAR(molality("H3O+") * molality("OH-") / (xw * xw) / kw, 1.0, 1e-9) << "water's ionisation";
        const double saturation =
            molality("NA+") * molality("CL-") / std::exp(LnK({{"NACLS", -1}, {"NA+", 1}, {"CL-", 1}}, 25.0));
        EXPECT_LE(saturation, 1.0 + 1e-9);
        if (v.at("SF(1)") > 1e-12) {
            EXPECT_NEAR(saturation, 1.0, 1e-9) << "a solid beside an unsaturated liquid";
        }
        EXPECT_NEAR(std::min(v.at("SF(1)"), v.at("SFACTOR(1)")), 0.0, 1e-12);
        EXPECT_NEAR(x("NA+") + x("H3O+") - x("CL-") - x("OH-"), 0.0, 1e-14);
        // Atoms (Na, Cl, H, O) over the phases, per oxygen, as in the apparent feed.
        std::vector<double> atoms(4, 0.0);
        for (const std::string& name : kNames) {
            const double amount = v.at("VF") * v.at("Y(\"" + name + "\")") + v.at("LF") * x(name) +
                                  (name == "NACLS" ? v.at("SF(1)") : 0.0);
            for (size_t e = 0; e < 4; ++e) atoms[e] += kSpecies.at(name).atoms[e] * amount;
        }
        EXPECT_NEAR(atoms[0] / atoms[3], salt / (1.0 - salt), 1e-12);
        EXPECT_NEAR(atoms[1] / atoms[3], salt / (1.0 - salt), 1e-12);
        EXPECT_NEAR(atoms[2] / atoms[3], 2.0, 1e-12);
    }
}

}  // namespace
