// A drawn state solved on the host as flowhost --solve solves it, and its answer checked apart from
// the solve: the direct flash at the answer's T and P, each component's balance to its own feed,
// the given value, the numbering of the liquids, and the two bases against each other. A refusal is
// sorted by its reason.
#pragma once

#include <map>
#include <string>

#include "cases.h"

namespace flowsweep {

// What became of one run: a right or wrong answer, or a refusal by the category of its reason.
enum class Verdict {
    kRight,
    kWrong,
    kInput,      // an input that no flash takes, refused before the solve
    kBound,      // a bound named: a variable held at its bound, a given value beyond what the bounds reach
    kKBound,     // K-values held at their type's bound
    kJump,       // a value given inside a jump of the state, or between the states of adjacent doubles
    kNotUnique,  // the answer is not unique
    kCheck,      // the solve's own checks refused its point (another state than the direct flash's, ...)
    kOther,      // another reason, in words
    kBare,       // no reason: a bare iteration limit, "no step lowers the residuals", a failure code
};
inline constexpr int kVerdicts = 10;
const char* VerdictName(Verdict v);

struct Run {
    bool ran = false;  // the host took the request
    bool converged = false;
    std::string message;  // why there is no answer
    std::map<std::string, double> values;
    double seconds = 0.0;
};

// Loads the model library and the procedure libraries; false with why.
bool LoadLibraries(std::string& why);

// Solves the state on the basis, in this process.
Run Solve(const Case& c, const std::string& basis);

// Why the answer is wrong, as "what: detail", or empty where it is right.
std::string Check(const Case& c, const Run& run);

// The category of a refusal's reason.
Verdict Refusal(const Run& run);

// Whether the direct flash's state jumps where it meets the given H or VF, as the free T or P
// rises: a value given inside the jump is met by no single state of the direct flash, nor a
// vapour fraction that neither adjacent double of the free T or P meets to the checks' measure.
// True where the kind has no such value or the value is not met inside the bounds.
bool Jumps(const Case& c);
// Whether a refusal's jump is one of the direct flash: the direct flash's state jumps across the
// given value at the state that the line names (a hair beside its T and P, or at the adjacent
// doubles it names), or else where the sweep's own search meets the value (Jumps above).
bool Jumps(const Case& c, const Run& run);

// Whether the given H or VF lies beyond what the direct flash reaches as the free T or P runs over
// the range that the sweep searches, at the feed as the run's basis takes it (on the equation
// basis a stream's feed that sums to s below 1 scales the enthalpy by s, but for the free water's
// part), and the refusal says that no state meets it: such a refusal is right.
bool Unreached(const Case& c, const Run& run, const std::string& basis);

// The bounds of the flashes' K-values, as their type holds them.
inline constexpr double kKLow = 1e-14, kKHigh = 1e30;

// Whether the direct flash's state where the given values are met on the basis (the run's feed as
// the basis meets them) has a K-value beyond its type's bounds: no state within the bounds meets
// them, and a refusal that says so is right.
bool BeyondKBound(const Case& c, const Run& run, const std::string& basis);

// Where two answers of the same state differ, or empty.
std::string Differ(const Case& c, const Run& procedure, const Run& equation);

// The flowhost command that runs the state on the basis.
std::string Command(const Case& c, const std::string& basis);

}  // namespace flowsweep
