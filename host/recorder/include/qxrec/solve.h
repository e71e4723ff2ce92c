// The stand-in host's solve step: after the equation passes, the equations that the library sent
// (token trees, and procedure equations through their wrappers) are solved for the free solver
// variables by Newton's method with a line search on the sparse Jacobian (factored by KLU), scaled,
// inside the variables' bounds, and regularised where the Jacobian is singular.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zktexp/model.h"

namespace qxrec {

// The value of a token tree and its partial derivatives by the variables that wrt accepts, in
// forward mode over the tree; every opcode of the evaluator (Evaluate) and the same values.
// Throws std::runtime_error on a malformed token stream.
struct TreeDerivatives {
    double value = 0.0;
    std::vector<std::pair<const QX_Containable*, double>> partials;  // one entry per distinct variable
};
TreeDerivatives Differentiate(const std::vector<zkt::Token>& tokens,
                              const std::function<bool(const QX_Containable*)>& wrt);

struct SolveOptions {
    int32_t maxIterations = 100;  // Newton iterations per round
    // The largest residual at a solution, each over the size of its terms (the largest of its
    // derivatives times the variables' magnitudes).
    double tolerance = 1e-12;
    int32_t maxRounds = 8;  // solves with the run-time conditionals decided anew
    // The host's initialisers set the flashes' unknowns from the direct flash before the first
    // solve (initialisers.h); false starts from the values as they are.
    bool initialise = true;
};

struct SolveReport {
    enum class Outcome { kConverged, kNotConverged, kNotSquare, kNotBuilt };
    Outcome outcome = Outcome::kNotBuilt;
    bool converged = false;
    int32_t iterations = 0;     // Newton iterations of every round
    double residualNorm = 0.0;  // the largest residual at the last point, in the equations' units
    int32_t equations = 0;
    int32_t unknowns = 0;
    // The free variables of the system and their values at the last point, by member path.
    std::vector<std::pair<std::string, double>> values;
    // Why no solution came: the counts and what is in excess, or the solver's reason.
    std::string message;
};

// Whether this build has the solver (KLU was found when it was configured).
bool SolverBuilt();

// A flowsheet to solve: containers whose equations were sent (JacPattern ran) and connected ports.
//
// The system: every equation sent by each model of the containers' trees, a run-time conditional
// decided at the current values, and every procedure equation through its procedure's Residuals
// and Jacobian. The unknowns: the free solver variables (real, not fixed by SPEC code 4)
// that the chosen equations contain; a time derivative counts as fixed (0 in a steady state). The
// conditionals stay as decided while Newton's method runs; at its solution they are decided again
// and, where one changed, the system is solved anew.
class SolveProblem {
public:
    SolveProblem();
    ~SolveProblem();
    SolveProblem(const SolveProblem&) = delete;
    SolveProblem& operator=(const SolveProblem&) = delete;

    // Adds a container and every model below it. Reported paths start with name and a dot (none
    // for an empty name); the container must outlive the problem.
    void Add(QX_Container& container, const std::string& name = "");

    // Connects two ports as the host does: each variable of the first and the variable at the same
    // member path in the second become one unknown; when one of them is fixed, both are, at its
    // value. False with a message when a variable has no counterpart. The ports' flags, which the
    // library's assignments read, are the caller's to set before the sequence.
    bool Connect(QX_Containable& first, QX_Containable& second, std::string& error);

    // Solves from the variables' current values and leaves the last point in them.
    SolveReport Solve(const SolveOptions& options = {});

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Solves one container on its own (the driver's --solve).
SolveReport Solve(QX_Container& container, const SolveOptions& options = {});

// The report as readable lines, and as the JSON object
// {"converged", "iterations", "residual_norm", "equations", "unknowns", "values"[, "message"]}.
std::string SolveText(const SolveReport& report);
std::string SolveJson(const SolveReport& report);

}  // namespace qxrec
