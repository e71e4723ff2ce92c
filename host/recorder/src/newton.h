// Newton's method on the rows: its steps and line search, and the polishing and judgement of a point met to tolerance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "qxrec/solve.h"

#include "system.h"

namespace qxrec::detail {

// The finest relative step of the host's own differences that take the procedures' derivatives'
// place (System::FineDifferences), whose rounding leaves some 1e-4 of a derivative.
constexpr double kFinestDifference = 1e-12;

// Newton's method with a line search from the variables' current values. The last point is left
// in the variables; the result tells whether the solver met the tolerance, and why not.
struct NewtonResult {
    bool converged = false;
    int32_t iterations = 0;
    std::string message;
    // The columns held at their bounds when no step was found, or that a bound holds against their
    // own rows where the point is not isolated; at an answer, the procedures' outputs held at a
    // bound past which their procedures give them.
    std::vector<size_t> held;
    // Where the tolerance is met but the point is not isolated: the columns that move most along a
    // direction in which the residuals stay within the tolerance, largest first.
    std::vector<size_t> loose;
    // Whether the residuals there meet the tolerance over the variables' own magnitudes too, and
    // else the row that is farthest from it.
    bool met = true;
    size_t unmetRow = 0;
    // By column: what the fixed values alone determine (a given value itself, one that rows
    // linear in them settle exactly, or a procedure's output from them): no rounding of the
    // solve's is in it.
    std::vector<bool> determined;
    // Whether a procedure's row holds its output to a given fraction inside 0 and 1 (a vapour
    // fraction given with T or P free).
    bool givenFraction = false;
};

// The ways of stepping (Newton::Step). A step that would move variables past the bounds they sit
// at is taken by least squares with those held; kCutHeld takes instead the step with those moves
// cut where its rows, linearised, miss by less; kOverMagnitudes so too, and where the Jacobian is
// singular over the rows' scales, first Newton's step over the rows' own magnitudes
// (Newton::MagnitudeStep).
enum class Stepping { kPlain, kCutHeld, kOverMagnitudes };

// The bounds of a column (a class of joined variables): the tightest of its members' types' bounds,
// infinite where none has one.
void ColumnBounds(const std::vector<QX_VarParam*>& column, double& lower, double& upper);

// Newton's method from the variables' current values on system, over the unknowns by column (each
// a class of joined variables); Newton::Run in newton.cpp tells what prepare, written, feedOf and
// phaseOf do. fine, where above 0, has the procedures' derivatives from the host's own differences
// from the start (System::FineDifferences), over steps of that relative size. unbounded, by column
// where not empty: the columns whose types' bounds are set aside (to find the state that the rows
// ask for beyond them).
NewtonResult RunNewton(System& system, const std::vector<std::vector<QX_VarParam*>>& columns,
                       const SolveOptions& options, const std::function<void(const std::vector<bool>&)>& prepare,
                       const std::function<bool(const QX_VarParam*)>& written = {},
                       const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf = {},
                       const std::function<QX_VarParam*(const QX_VarParam*)>& phaseOf = {}, double fine = 0.0,
                       Stepping stepping = Stepping::kPlain, const std::vector<bool>& unbounded = {});

// A phase fraction that only the closure of the fractions gives, where it keeps only the rounding
// of the larger ones beside its own size (FractionFromBalances): put where its model's balances
// hold, with what equals it by an equation of the two alone (a stream's fraction and its flash's),
// and kept where every row stays met over the variables' values as far as it was, or to the
// tolerance.
void ResolveFractions(System& system, const std::vector<std::vector<QX_VarParam*>>& columns,
                      const std::unordered_map<const QX_Containable*, size_t>& columnOf,
                      const std::vector<ModelEntry>& models,
                      const std::function<bool(const QX_Containable*)>& isUnknown, double tolerance);

}  // namespace qxrec::detail
