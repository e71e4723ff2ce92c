// Newton's method on the rows (newton.h): steps, line search, the polishing and judgement of a point met to tolerance.
#include "newton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "zktexp/procedure.h"

#include "factor.h"
#include "initialisers.h"

namespace qxrec::detail {

namespace {

// How many grains of a subnormal variable (the least double each) a row's residual may keep: what
// the rounding of its value and of the terms that it enters leaves.
constexpr double kSubnormalGrains = 16.0;

// How far, relative to its value, a step may move a variable and still be the rounding of the
// step's own evaluation (a few units in the last place).
constexpr double kStepRounding = 4.0 * std::numeric_limits<double>::epsilon();

// The span of one band of a step's right-hand side (MagnitudeStep): rows whose residuals lie
// within it are solved together, well inside what a solve keeps of the smaller beside the larger.
constexpr double kStepBand = 1e-8;

// How many bands of its right-hand side a full step of the polishing solves at most (MagnitudeStep).
constexpr int kStepBands = 64;

// The most that a given fraction may move between adjacent doubles of its inputs for a kink that
// doubles cannot tell (beyond it the state jumps there, as the flash checks have a jump), and the
// farthest from the end of its range that a given fraction lies for its phase border's kink to be
// taken so: farther, a step that lands on the flat beyond the border is an overshoot that the
// next steps take back.
constexpr double kKinkSpan = 1e-7;

// How far ToBorder looks for a phase border from a point on the flat beyond it: moves of its inputs
// that double from a unit in their last place, up to 2^41 of them (some 1e-4 of themselves).
constexpr int kBorderDoublings = 42;

// Whether a and b lie on either side of 0 (neither at it).
bool Opposite(double a, double b) { return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0); }

// How many times the rounding of its own evaluation a row of a token tree, and how many units in the
// last place of its unknowns a procedure's row, may miss by and still be met as far as doubles tell
// (BeyondRounding). Steps that take away a unit or two move a variable by as much beside a jump (a
// bubble point at a three-phase temperature), and across it.
constexpr double kRoundingUnits = 16.0;

// A unit in the last place of v's magnitude.
double Unit(double v) {
    const double at = std::fabs(v);
    return std::nextafter(at, HUGE_VAL) - at;
}

// How many corrections over the factored Jacobian a full step that misses for the rows' curvature
// takes at most (Corrected) and, with the free T and P held, at most: over a Jacobian whose slopes
// in T span a band of two phases, each of those takes off no more than some 99 % of the rows' miss.
constexpr int kCorrections = 4;
constexpr int kHeldCorrections = 16;
// How many times a point's procedures are taken again at most, for those that read another's
// output to stand at the value that the other gives there (At): a chain of calls is as long as
// the phases' compositions, then their properties, then what reads those.
constexpr int kChainedCalls = 8;
// What a procedure's row that misses at a full step misses by at half of it, at most, for the miss
// to count as curvature (a quarter, quadratic) rather than a slope across a band (a half, linear).
constexpr double kCurvatureMiss = 0.3;

// Newton's step over the factored Jacobian from the residuals of another point (first) into the
// second.
using Correction = std::function<void(const std::vector<double>&, std::vector<double>&)>;

// A step that the line search cuts to this part of Newton's or less misjudges the slope.
constexpr double kShortStep = 1.0 / 16.0;

// How far a polishing step that leaves the scaled residuals beyond the tolerance must bring the
// rows over the values down to be kept (Polish).
constexpr double kNearer = 0.1;

// How far beyond the size of its terms' change a procedure row's change may miss what its
// derivatives foretold before they are taken to misjudge it.
constexpr double kMisjudged = 64.0;

// Each row's nonzero entries (column, value) of the Jacobian's values, by row.
using RowEntries = std::vector<std::vector<std::pair<size_t, double>>>;
RowEntries EntriesByRow(const System& system, const std::vector<double>& values, size_t columns) {
    RowEntries entries(system.Rows());
    const int32_t* start = system.Start();
    const int32_t* row = system.RowIndex();
    for (size_t j = 0; j < columns; ++j)
        for (int32_t k = start[j]; k < start[j + 1]; ++k)
            if (values[static_cast<size_t>(k)] != 0.0)
                entries[static_cast<size_t>(row[k])].emplace_back(j, values[static_cast<size_t>(k)]);
    return entries;
}

// How the states at two doubles of the free T or P are mixed (Newton::BetweenDoubles): each share
// alike, the phase that holds the most of its component taking up what the others then miss of
// its balance; each share by what its phase holds in each state; or each share alike, as it is.
enum class Mix { kLargestTakes, kByAmounts, kAlike };

// Absent phases' factors held where they are (Newton::HoldIdleFactors): by column, those that stay;
// by row, their relations, which are no part of the step.
struct HeldFactors {
    std::vector<bool> stays, outside;
    bool Any() const { return std::find(stays.begin(), stays.end(), true) != stays.end(); }
    void Stay(std::vector<double>& step) const {
        for (size_t j = 0; j < stays.size(); ++j)
            if (stays[j]) step[j] = 0.0;
    }
};

// Whether a row's entries make it an equality of two columns (entries 1 and -1 alone).
bool Equality(const std::vector<std::pair<size_t, double>>& e) {
    return e.size() == 2 && std::fabs(e[0].second) == 1.0 && e[0].second == -e[1].second;
}

// Moves what equals a moved column by a row of the two alone (entries 1 and -1, values being the
// Jacobian's) and has its value at u, within tolerance of it (as the row is met) or nearer it than
// the move is long, to the moved column's value in x, where may allows it, until nothing more
// moves; moved marks the columns moved. An absent liquid's fraction left at 5.4e-18 and its stream's
// copy, apart in their last digits, go to 0 together; so does a stream's copy of a vapour's share
// that the steps left at 1e-26 with its flash's, which its procedure puts at 1e-79.
void SpreadOverEqualities(const System& system, const std::vector<double>& values, const std::vector<double>& u,
                          double tolerance, std::vector<double>& x, std::vector<bool>& marked,
                          const std::function<bool(size_t)>& may) {
    const RowEntries entries = EntriesByRow(system, values, marked.size());
    for (bool more = true; more;) {
        more = false;
        for (const auto& e : entries) {
            if (!Equality(e)) continue;
            for (size_t side = 0; side < 2; ++side) {
                const size_t from = e[side].first, to = e[1 - side].first;
                const double near = std::max(tolerance * std::fabs(u[from]), std::fabs(x[from] - u[from]));
                if (marked[from] && !marked[to] && std::fabs(u[to] - u[from]) <= near && may(to)) {
                    marked[to] = more = true;
                    x[to] = x[from];
                }
            }
        }
    }
}

// Where a row that holds a marked column also holds one column that no other row holds (an output
// that the row alone defines, as a flash's enthalpy from its phases'), that column takes up the
// row's residual at x, where may allows it: it follows what the marked values change.
void SettleSoleColumns(System& system, std::vector<double>& x, const std::vector<bool>& marked,
                       const std::function<bool(size_t)>& may) {
    const size_t m = system.Rows();
    const int32_t* start = system.Start();
    const int32_t* row = system.RowIndex();
    std::vector<bool> touched(m, false);
    std::vector<int64_t> sole(m, -1);  // the row's one column that no other row holds; -2 for two
    for (size_t j = 0; j < marked.size(); ++j) {
        for (int32_t k = start[j]; k < start[j + 1] && marked[j]; ++k) touched[static_cast<size_t>(row[k])] = true;
        if (start[j + 1] - start[j] != 1 || marked[j] || !may(j)) continue;
        int64_t& s = sole[static_cast<size_t>(row[start[j]])];
        s = s == -1 ? static_cast<int64_t>(j) : -2;
    }
    std::vector<double> f(m), values(system.Nonzeros());
    for (int pass = 0; pass < 3; ++pass) {
        if (system.Residuals(x.data(), f.data()) != 0 || system.Jacobian(x.data(), values.data()) != 0) return;
        bool moved = false;
        for (size_t i = 0; i < m; ++i) {
            if (!touched[i] || sole[i] < 0 || f[i] == 0.0) continue;
            const auto j = static_cast<size_t>(sole[i]);
            const double slope = values[static_cast<size_t>(start[j])];
            if (slope == 0.0 || !std::isfinite(slope)) continue;
            x[j] -= f[i] / slope;
            moved = true;
        }
        if (!moved) return;
    }
}

// The solver works on scaled quantities: each variable over its scale (the larger of its magnitude
// and its type's scale), each residual over the largest of its row's entries times the variables'
// scales (the size of the terms that meet in it). A step is kept inside the variables' bounds by
// holding at its bound each variable that would leave them, and is cut while the residuals do not
// fall or cannot be evaluated (a procedure fails). Where the Jacobian is singular (a variable that
// no equation moves at that point, as a phase fraction's slack while the phase is absent), the step
// is the regularised one of least squares, which leaves such a variable as it is.
class Newton {
public:
    Newton(System& system, const std::vector<std::vector<QX_VarParam*>>& columns, const SolveOptions& options,
           double fine, Stepping stepping, const std::vector<bool>& unbounded)
        : m_system(system),
          m_columns(columns),
          m_options(options),
          m_n(columns.size()),
          m_m(system.Rows()),
          m_stepping(stepping),
          m_fine(fine) {
        m_x.resize(m_n);
        m_lower.assign(m_n, -HUGE_VAL);
        m_upper.assign(m_n, HUGE_VAL);
        m_typeScale.assign(m_n, 1.0);
        m_determined.assign(m_n, false);
        m_celsius.assign(m_n, false);
        m_condition.assign(m_n, false);
        for (size_t j = 0; j < m_n; ++j) {
            if (!(j < unbounded.size() && unbounded[j])) ColumnBounds(columns[j], m_lower[j], m_upper[j]);
            if (m_lower[j] > m_upper[j]) m_lower[j] = m_upper[j] = 0.5 * (m_lower[j] + m_upper[j]);
            const auto* real = dynamic_cast<const QX_REALVARIABLE*>(columns[j].front());
            m_celsius[j] = real != nullptr && real->Unit() == "C";
            m_condition[j] = m_celsius[j] || (real != nullptr && real->Unit() == "bar");
            const double scale = columns[j].front()->Attribute(QX_Attr::SCALE).Real();
            if (std::isfinite(scale) && scale > 0.0) m_typeScale[j] = scale;
            m_x[j] = Project(j, QX_ProcedureType::Real(*columns[j].front()));
        }
    }

    // prepare runs once the settled values are written into the variables (before the first
    // step), is told which columns are settled, and may change the unknowns' start values; written
    // tells the variables it set (a value it confirms is known as much as one it changes); feedOf
    // tells a component's share in a phase its feed, or null: where the fixed values alone make the
    // feed 0, a phase holds none of it; phaseOf tells such a share its phase's fraction, or null.
    NewtonResult Run(const std::function<void(const std::vector<bool>&)>& prepare,
                     const std::function<bool(const QX_VarParam*)>& written,
                     const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf = {},
                     const std::function<QX_VarParam*(const QX_VarParam*)>& phaseOf = {}) {
        NewtonResult result;
        std::vector<double> f(m_m), values(m_system.Nonzeros()), step(m_n);
        if (!Start(prepare, written, feedOf, f, result)) return result;
        m_phaseOfShare = OfShares(phaseOf);
        result.determined = m_determined;
        result.givenFraction = Given();
        m_analysed = m_magnitudeAnalysed = false;
        m_system.FineDifferences(m_fine);
        const int32_t limit = std::max(m_options.maxIterations, 1);
        for (;;) {
            if (m_system.Jacobian(m_x.data(), values.data()) != 0) {
                result.message = "the Jacobian cannot be made: " + m_system.error;
                break;
            }
            Scale(values);
            if (ScaledNorm(f) > m_options.tolerance && MissBelowZero(values, f)) Scale(values);
            if (ScaledNorm(f) <= m_options.tolerance && Met(values, f, result)) break;
            if (result.iterations >= limit) {
                result.message = "the iteration limit (" + std::to_string(limit) + ") was reached";
                // The variables that the last step would have taken past the bounds they sit at.
                result.held = HeldAtBounds(step);
                Unmet(values, f, result);
                break;
            }
            ++result.iterations;
            const double fine = m_fine;
            const std::vector<double> from = m_x;
            const double before = ScaledNorm(f);
            if (!Step(values, f, step)) {
                result.message = "no step lowers the residuals";
                if (!m_lastError.empty()) result.message += " (the shortest step tried: " + m_lastError + ")";
                result.held = HeldAtBounds(step);
                Unmet(values, f, result);
                break;
            }
            ToAndFro(from, before, ScaledNorm(f));
            if (m_fine != fine) m_system.FineDifferences(m_fine);
        }
        // Where the steps reached no answer: a crossing that they were taken to, met in every
        // measure of an answer (KeepIfMet), or else a point that met every measure but the
        // procedures' own moves over the rounding of T and P (RoundingBrackets), where the steps
        // from it reached none that meets that too: it is the answer the steps found, as the checks
        // after the solve judge it.
        for (const KeptPoint* kept : {&m_crossing, &m_unbracketed}) {
            if (result.converged || !result.loose.empty() || kept->x.empty() ||
                m_system.Residuals(kept->x.data(), f.data()) != 0)
                continue;
            m_x = kept->x;
            // A given fraction that the point meets only within the rounding of T or P, between
            // the doubles' values: the mix of the states at those doubles that meets it, where every
            // measure of an answer holds there (BetweenDoubles), so that the closure of the
            // fractions gives no absent phase the fraction's miss.
            if (m_system.Jacobian(m_x.data(), values.data()) == 0) {
                Scale(values);
                BetweenDoubles(values, f);
            }
            result.converged = result.met = true;
            result.message.clear();
            result.held = OutputsPastBounds(f);
            result.iterations = kept->iterations;
        }
        m_system.FineDifferences(0.0);
        m_system.FlatSides(false);
        m_system.Write(m_x.data());
        return result;
    }

private:
    // The columns of T and P that are unknowns of the solve, not fixed by the given values alone
    // (a free T or P with its copies: a stream's and its flash's).
    std::vector<size_t> FreeConditions() const {
        std::vector<size_t> free;
        for (size_t j = 0; j < m_n; ++j)
            if (m_condition[j] && !m_determined[j]) free.push_back(j);
        return free;
    }

    // Where the steps end short of an answer: the row that misses most over its terms at the
    // variables' values, unless one was named already.
    void Unmet(const std::vector<double>& values, const std::vector<double>& f, NewtonResult& result) const {
        if (!result.met) return;
        size_t worst = m_m;
        if (ValueNorm(values, f, worst) > 0.0 && worst < m_m) result.met = false, result.unmetRow = worst;
        if (!result.met && result.held.empty()) result.held = HeldAgainst(values, f);
    }

    // The variables that sit at a bound which a row that misses over its terms at the values would
    // move past by itself (its residual over their entry): a K-value at its type's bound where the
    // state asks for one beyond it, whose row the other variables (T, P) move too, so that no
    // state within the bounds meets it.
    std::vector<size_t> HeldAgainst(const std::vector<double>& values, const std::vector<double>& f) const {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        const std::vector<double> sizes = ValueRows(values, kSmallestNormal);
        std::vector<size_t> held;
        for (size_t j = 0; j < m_n; ++j) {
            const bool low = m_x[j] <= m_lower[j], high = m_x[j] >= m_upper[j];
            bool against = false;
            for (int32_t k = start[j]; (low || high) && !m_determined[j] && k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (values[static_cast<size_t>(k)] == 0.0 || !(std::fabs(f[i]) > m_options.tolerance * sizes[i]))
                    continue;
                const double move = -f[i] / values[static_cast<size_t>(k)];
                against = against || (low && move < 0.0) || (high && move > 0.0);
            }
            if (against) held.push_back(j);
        }
        return held;
    }

    // By row: the size of a given fraction that a procedure's row holds its output to (a vapour
    // fraction given with T or P free, fixed or following from the fixed values alone, inside 0 and
    // 1): the lesser of its distances from 0 and from 1; infinite for the other rows (a residual
    // that a row holds at 0 has no size of its own). The polishing holds such a row over that size,
    // as far as the rounding of its terms allows, not over its terms alone: a vapour fraction of
    // 0.12 whose slope in T is steep (1e9 over T's size, beside a nearly pure component's boiling
    // point) is otherwise met to 1e-3 of itself.
    std::vector<double> OwnSizes() const {
        std::vector<double> own(m_m, HUGE_VAL);
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            QX_VarParam* out = m_system.Output(i, column);
            if (out == nullptr || (column >= 0 && !m_determined[static_cast<size_t>(column)])) continue;
            const double v = column >= 0 ? m_x[static_cast<size_t>(column)] : QX_ProcedureType::Real(*out);
            double lower = -HUGE_VAL, upper = HUGE_VAL;
            QX_ProcedureType::Bounds(*out, lower, upper);
            if (lower >= 0.0 && upper <= 1.0 && v > 0.0 && v < 1.0) own[i] = std::min(v, 1.0 - v);
        }
        return own;
    }

    // Row i's size where it holds a given fraction: the fraction's own size (OwnSizes), beside the
    // rounding of the row's terms (size), which is no less than its tolerance can tell; else size.
    double OwnScale(size_t i, double size) const {
        return std::min(size, m_own[i] + kStepRounding / m_options.tolerance * size);
    }

    // Row i's own terms: a given fraction's size where the row holds one (OwnSizes); where it is a
    // procedure's whose output is a free unknown, the output and the procedure's value (the output
    // off by f); infinite for the other rows. A procedure's entries for its inputs are slopes, not
    // terms: where they are steep (a vapour fraction that moves by 7e6 per kelvin of T beside a
    // nearly pure component's boiling point) a point met over them may leave the output off its
    // procedure's value by far more than the inputs' rounding moves it (4.7e-5 there, where the
    // rounding of T moves it by some 2e-5; 1.8e-3 beside nearly pure water, where the state jumps
    // between adjacent doubles of T).
    double OwnTerms(size_t i, const std::vector<double>& f) const {
        if (m_own[i] < HUGE_VAL) return m_own[i];
        int64_t column = -1;
        if (m_system.Output(i, column) == nullptr || column < 0 || m_determined[static_cast<size_t>(column)])
            return HUGE_VAL;
        return std::fabs(m_x[static_cast<size_t>(column)]) + std::fabs(f[i]);
    }

    // Whether each procedure's row that the answer's measure meets only through what the rounding
    // of its inputs moves it by (AnswerRows, beyond its own terms) has its root within that
    // rounding of the free T and P as the procedure itself moves: its residual at the point and
    // with them moved by it each way brackets 0. The slope from differences that the measure takes
    // may be some times the procedure's own move there (beside a nearly pure component's boiling
    // point, taken over a staircase of some units in the last place of T), and let a vapour
    // fraction miss by 70 units of T where the checks after the solve allow 64. An output that the
    // mix of two doubles' states gave (BetweenDoubles) lies between its procedure's values there,
    // as far apart as the reach of the checks, which may lie beyond the rounding taken here: nearly
    // pure n-hexane with 5e-9 of toluene, H given, its liquid alone at one double of T and its
    // bubble point between 32 and 64 units in the last place above, mixed with the vapour of
    // 3.4e-5 at 64 units: the procedure's toluene share in the vapour 32 units to either side
    // lies below the mix's, and the steps went on from each such point, the mix made again at
    // every one. worst tells a row that misses. True where none does, or where the procedures
    // fail beside the point.
    bool RoundingBrackets(const std::vector<double>& f, size_t& worst) {
        std::vector<size_t> rows;
        for (size_t i = 0; i < m_m; ++i) {
            const double own = OwnTerms(i, f);
            int64_t column = -1;
            if (own < HUGE_VAL && m_system.Output(i, column) != nullptr &&
                std::fabs(f[i]) > m_options.tolerance * own && !(std::fabs(f[i]) <= m_mixed[i]))
                rows.push_back(i);
        }
        const std::vector<size_t> conditions = FreeConditions();
        if (rows.empty() || conditions.empty()) return true;
        std::vector<double> lo(f), hi(f), x(m_n), fx(m_m);
        for (const double side : {-1.0, 1.0}) {
            x = m_x;
            for (size_t j : conditions) x[j] = Project(j, x[j] + side * kValueRounding * RoundedSize(j));
            const int status = m_system.Residuals(x.data(), fx.data());
            m_system.Write(m_x.data());
            if (status != 0) return true;
            for (size_t i : rows) lo[i] = std::min(lo[i], fx[i]), hi[i] = std::max(hi[i], fx[i]);
        }
        for (size_t i : rows)
            if (!(lo[i] <= 0.0 && hi[i] >= 0.0)) {
                worst = i;
                return false;
            }
        return true;
    }

    // By row: its size in the values' measure (ValueRows), but no more than its own terms (OwnTerms)
    // beside what the rounding of every unknown that it reads moves it by: kValueRounding of its
    // RoundedSize, as many units in the last place of its value as the checks after the solve move
    // the free T or P by (a value that the given ones fix carries no rounding of the solve's). The
    // measure that an answer meets besides the values'; over the types' scales instead, a pressure
    // of 0.004 bar took some 280 times its own rounding, and a fixed T beside a steep vapour fraction
    // let it miss by 4e-7, which the checks refused.
    // Without rounding, the rows' sizes leave out what the inputs' rounding moves them by.
    std::vector<double> AnswerRows(const std::vector<double>& values, const std::vector<double>& f,
                                   bool rounding = true) const {
        std::vector<double> rows = ValueRows(values, kSmallestNormal), inputs(m_m, 0.0);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; !m_determined[j] && k < start[j + 1]; ++k) {
                double& r = inputs[static_cast<size_t>(row[k])];
                r = std::max(r, std::fabs(values[static_cast<size_t>(k)]) * RoundedSize(j));
            }
        for (size_t i = 0; i < m_m; ++i) {
            // On the flat beyond a phase border a given fraction's slopes tell nothing (OnFlat).
            const double moved = !rounding || OnFlat(i, f) ? 0.0 : kValueRounding / m_options.tolerance * inputs[i];
            rows[i] = std::min(rows[i], OwnTerms(i, f) + moved);
        }
        return rows;
    }

    // Whether row i holds a given fraction (OwnSizes) whose procedure gives the end of its range
    // there (0 or 1: the phase absent), which the given one is not. Its slopes are then taken across
    // the phase border's kink, or are none on the flat beyond it: they tell nothing of what the
    // rounding of the inputs moves the fraction by. Such a row is met to its own size, or within the
    // kink that doubles cannot tell (m_kink), not within a slope's reach: a given VF of 1 - 1e-12 is
    // missed by 1e-12 at every P some hundred units in the last place below the dew point.
    bool OnFlat(size_t i, const std::vector<double>& f) const {
        if (!(m_own[i] <= kKinkSpan) || (m_bordered[i] && !(m_kink[i] > 0.0) && !m_jumped[i])) return false;
        int64_t column = -1;
        QX_VarParam* out = m_system.Output(i, column);
        if (out == nullptr) return false;
        double lower = -HUGE_VAL, upper = HUGE_VAL;
        QX_ProcedureType::Bounds(*out, lower, upper);
        const double given = column >= 0 ? m_x[static_cast<size_t>(column)] : QX_ProcedureType::Real(*out);
        const double procedure = given - f[i];
        return procedure <= std::max(lower, 0.0) || procedure >= std::min(upper, 1.0);
    }

    // Row i's size in the polishing: OwnScale where it holds a given fraction; else no more than its
    // own terms beside what the inputs' rounding moves it by, as AnswerRows has it, over the
    // magnitudes (size).
    double PolishScale(size_t i, double size, const std::vector<double>& f) const {
        if (m_own[i] < HUGE_VAL) return OwnScale(i, size);
        return std::min(size, OwnTerms(i, f) + kValueRounding / m_options.tolerance * size);
    }

    // By row: its size in the polishing at a point, PolishScale of its terms at the magnitudes or,
    // where they are smaller, at the values: a trace's balance whose shares the main steps took to 0
    // has its feed for a term, not the shares' type scale, which would make its residual seem met.
    std::vector<double> PolishSizes(const std::vector<double>& values, const std::vector<double>& f) const {
        std::vector<double> sizes = MagnitudeRows(values);
        const std::vector<double> terms = ValueRows(values, kSmallestNormal);
        for (size_t i = 0; i < m_m; ++i) sizes[i] = PolishScale(i, std::min(sizes[i], terms[i]), f);
        return sizes;
    }

    // By column: what of tells of a variable of the column (a component's share's feed, feedOf, or
    // its phase's fraction, phaseOf), else null.
    std::vector<const QX_VarParam*> OfShares(const std::function<QX_VarParam*(const QX_VarParam*)>& of) const {
        std::vector<const QX_VarParam*> told(m_n, nullptr);
        for (size_t j = 0; of && j < m_n; ++j)
            for (const QX_VarParam* v : m_columns[j])
                if (const QX_VarParam* t = of(v)) told[j] = t;
        return told;
    }

    // Each unknown's column, by its variables.
    std::unordered_map<const QX_VarParam*, size_t> ColumnsByVariable() const {
        std::unordered_map<const QX_VarParam*, size_t> columnOf;
        for (size_t j = 0; j < m_n; ++j)
            for (const QX_VarParam* v : m_columns[j]) columnOf[v] = j;
        return columnOf;
    }

    // By column: the column of a share's feed (m_feedOfShare), or -1 where the feed is no unknown
    // or the column no share.
    std::vector<int64_t> FeedColumns() const {
        const std::unordered_map<const QX_VarParam*, size_t> columnOf = ColumnsByVariable();
        std::vector<int64_t> columns(m_n, -1);
        for (size_t j = 0; j < m_n; ++j) {
            const auto at = m_feedOfShare[j] == nullptr ? columnOf.end() : columnOf.find(m_feedOfShare[j]);
            if (at != columnOf.end()) columns[j] = static_cast<int64_t>(at->second);
        }
        return columns;
    }

    // By column: the shares of a component whose feed the fixed values alone make 0 (a feed that
    // is fixed, or a column that they determine exactly), feedOf telling each share's feed.
    std::vector<bool> AbsentShares(const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf) const {
        std::vector<bool> absent(m_n, false);
        if (!feedOf) return absent;
        const std::unordered_map<const QX_VarParam*, size_t> columnOf = ColumnsByVariable();
        for (size_t j = 0; j < m_n; ++j)
            for (const QX_VarParam* v : m_columns[j]) {
                QX_VarParam* feed = feedOf(v);
                if (feed == nullptr) continue;
                const auto at = columnOf.find(feed);
                if (at == columnOf.end() ? QX_ProcedureType::Real(*feed) == 0.0
                                         : m_determined[at->second] && m_x[at->second] == 0.0)
                    absent[j] = true;
            }
        return absent;
    }

    // The start: what the fixed values settle, the preparation's values and what they settle,
    // the procedures started where the residuals cannot be evaluated; f gets the residuals there.
    // False, with the message in result, where they cannot be evaluated.
    bool Start(const std::function<void(const std::vector<bool>&)>& prepare,
               const std::function<bool(const QX_VarParam*)>& written,
               const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf, std::vector<double>& f,
               NewtonResult& result) {
        std::vector<bool> settled, exact;
        m_system.Settle(m_x.data(), settled, &exact);
        // What follows from the fixed values alone is known exactly: no step moves it, so that a
        // feed given as 0 stays 0 rather than take up the rounding of the factorisation (which a
        // trace component's incipient composition, over a K-value far from 1, magnifies).
        m_determined.assign(m_n, false);
        for (size_t j = 0; j < m_n; ++j) {
            m_determined[j] = exact[j] && Project(j, m_x[j]) == m_x[j];
            m_x[j] = Project(j, m_x[j]);
        }
        m_absent = AbsentShares(feedOf);
        m_feedOfShare = OfShares(feedOf);
        m_feedColumn = FeedColumns();
        m_own = OwnSizes();
        m_pinned.assign(m_n, false);
        m_kink.assign(m_m, 0.0);
        m_mixed.assign(m_m, 0.0);
        m_bordered.assign(m_m, false);
        m_jumped.assign(m_m, false);
        m_crossed.assign(m_m, false);
        m_across.assign(m_m, false);
        m_otherSide.assign(m_m, false);
        m_lastX.clear();
        m_incipientTried = m_atIncipient = false;
        const std::vector<double> determined = m_x;
        m_system.Write(m_x.data());
        if (prepare) {
            // What the preparation sets is known too: the values that follow from it are settled.
            prepare(settled);
            bool set = false;
            for (size_t j = 0; j < m_n; ++j) {
                const double v =
                    m_determined[j] ? determined[j] : Project(j, QX_ProcedureType::Real(*m_columns[j].front()));
                const bool confirmed = written && std::any_of(m_columns[j].begin(), m_columns[j].end(), written);
                if (v != m_x[j] || confirmed) settled[j] = set = true;
                m_x[j] = v;
            }
            if (set) {
                m_system.Settle(m_x.data(), settled);
                for (size_t j = 0; j < m_n; ++j) m_x[j] = Project(j, m_x[j]);
                m_system.Write(m_x.data());
            }
        }
        if (m_system.Residuals(m_x.data(), f.data()) == 0) return true;
        const std::string error = m_system.error;
        const bool started = m_system.StartProcedures(m_x.data());
        if (started) {
            for (size_t j = 0; j < m_n; ++j) m_x[j] = Project(j, m_x[j]);
            m_system.Write(m_x.data());
        }
        if (started && m_system.Residuals(m_x.data(), f.data()) == 0) return true;
        result.message = "the residuals cannot be evaluated at the start values: " + error;
        return false;
    }

    // At a point that meets the tolerance over the variables' scales: polished, then whether it
    // is an answer (result.converged), a point that is not isolated (result.loose), or one whose
    // rows are not met over their values at the iteration limit (result.message). True where the
    // solve ends there; false where Newton's steps go on.
    bool Met(std::vector<double>& values, std::vector<double>& f, NewtonResult& result) {
        // A trace amount's equation is met over its own magnitude as far as full Newton steps
        // still bring that measure down, so that the species is known to its own size rather than
        // to its type's scale.
        Polish(values, f);
        // A singular Jacobian at a solution may be a solution that is not isolated: a direction
        // along which the residuals stay within the tolerance both ways.
        const std::vector<double> scaled = ScaledValues(values);
        const bool factored = FactorJacobian(scaled);
        if (!factored) {
            m_analysed = false;
            result.loose = Loose(values, scaled, m_system.IdleFactors(values.data()));
            m_system.Write(m_x.data());
            // A point in the band beside a phase border where the phase's fraction lies below the
            // last bit of the others' (a dew point's liquid of 5e-17 beside a vapour of 1): the steps
            // go on from the border as far as doubles tell it, its inputs held there.
            if (!result.loose.empty() && AtIncipientBorder(result.loose, values, f)) {
                result.loose.clear();
                return false;
            }
        }
        // A solution meets the tolerance at the variables' own values too: the variables' scales
        // alone accept a residual as large as a term of a variable that is far below its scale (a
        // trace feed, an incipient phase's trace). Newton's steps go on from there while they can.
        // Where the point is not isolated it is no answer either way, and no step takes away what
        // the free direction leaves (an absent phase's fraction at some 1e-21 where its procedure
        // gives 0): whether it is a set of solutions or none is told by the residuals over the terms
        // of the values, absolute below 1.
        size_t unmet = 0;
        result.converged = false;
        if (!result.loose.empty()) {
            result.met = ValueNorm(values, f, unmet, 1.0) <= m_options.tolerance;
            result.unmetRow = unmet;
            // A variable that its bound holds against its own row (a K-value at its type's 1e-14
            // where the state asks for less) leaves what that row alone tells free: the share of a
            // trace in an incipient phase, and what follows from it. So too one whose row other
            // variables move as well (T, where a K-value's procedure reads it).
            HeldAtBounds(values, f, &result.held);
            if (result.held.empty()) result.held = HeldAgainst(values, f);
            return true;
        }
        // Over the values, and a procedure's output, and a given fraction that a procedure's row
        // holds, to its own terms too (AnswerRows): over steep slopes the values' measure would take
        // a vapour fraction that misses by 1e-3. The row that misses most is kept with it.
        auto measure = [&] {
            result.met = MetOverValues(values, f, unmet);
            result.unmetRow = unmet;
        };
        // Where the point is met but holds a given fraction only within the rounding of T or P,
        // between the doubles' values: the mix of the doubles' states that meets it
        // (BetweenDoubles), measured again.
        auto mixBetweenDoubles = [&] {
            if (result.met && BetweenDoubles(values, f)) measure();
        };
        measure();
        // A row that the steps leave unmet where T's own step is below its rounding, so that the
        // outputs that they move by T's slopes are left off their procedures' values (a vapour's
        // trace share off by 1e-8 of itself), or where T goes to and fro between adjacent doubles
        // (the flash's VFR beside a vapour fraction that its procedure gives as 7e-25 at one double
        // and 6e-35 at the next, beside a bubble point, where the given H holds T within its
        // rounding), or where a deep trace's shares lie below the rounding of the steps: for a
        // procedure's row, the point with its outputs at their procedures' values
        // (OutputsAtProcedures); for a row of one component's shares alone, a procedure's too where
        // that does not answer (a K-value's row of 1.7e-292 of toluene, whose shares a step left at
        // the rounding of the others'), those shares from that component's own rows (OwnShares);
        // else with the column that alone can take up the row's residual taking it (TakeUp). Only
        // where the steps stall there (the residuals over the values not halved since the last such
        // point): early on, the steps still bring the point to an answer that those moves would
        // leave short (a trace's balance off by 2e-8 of it).
        double norm = 0.0;
        if (!result.met && unmet < m_m && Stalled(values, f, norm) &&
            (m_system.FromProcedure(unmet) ? OutputsAtProcedures(values, f) || OwnShares(unmet, values, f)
                                           : OwnShares(unmet, values, f) || TakeUp(unmet, values, f)))
            measure();
        // Nearer's full steps leave their rounding where the polishing put values at 0 (an absent
        // liquid's fraction at 2e-21): the point they reach is polished again.
        if (result.met && Nearer(values, f, result)) {
            Polish(values, f);
            measure();
        }
        mixBetweenDoubles();
        // Where the procedures' own moves over the rounding do not bracket a row's root, the steps
        // go on; the first such point stands where they reach no answer (Run).
        if (result.met && !RoundingBrackets(f, unmet)) {
            m_unbracketed.Offer(m_x, result.iterations);
            result.met = false, result.unmetRow = unmet;
        }
        // A given fraction missed on the flat beyond its phase border: the steps go on from the
        // border, where doubles tell one within kKinkSpan. Where they do not (a jump: a nearly pure
        // component's boiling point, where the fraction jumps by more between adjacent doubles of
        // T), the row is met within what the rounding of its inputs moves it by, as the others; a
        // jump from one lone phase to the other (a pure component's) meets it nowhere.
        if (!result.met && unmet < m_m && !m_bordered[unmet] && OnFlat(unmet, f)) {
            if (ToBorder(unmet, values, f)) return false;
            measure();
            // So met on the flat, the fraction lies between the doubles' values: their states'
            // mix that meets it, as above. Nearly pure water with 7e-11 of ethane beside its free
            // water's dew point, a vapour fraction of 1 - 1e-12 given with P free on the
            // free-water stream by mass flows: the point on the vapour's flat, where the closure
            // left the free water at the fraction's miss, held the ethane's vapour share 5.5e-5 of
            // itself below its feed within the outputs' rounding of P.
            mixBetweenDoubles();
        }
        // A given fraction inside a jump between adjacent doubles of its inputs (ToBorder): no
        // state that the procedure gives meets it, and the steps end here.
        if (!result.met && unmet < m_m && m_jumped[unmet]) {
            result.message =
                "the given fraction lies inside a jump of its procedure's value between adjacent doubles of the "
                "procedure's inputs, where the procedure gives only the jump's ends";
            return true;
        }
        // A fraction whose procedure's value the doubles of its inputs step past: met as far as
        // they tell it (ToCrossing). The steps go on from there, for the closure to share the
        // fraction's mismatch; where the crossing meets every measure of an answer and they reach
        // none (their slope taken across a curvature that the procedure's differences span: a
        // vapour fraction of 1e-9 beside nearly pure water's vapour pressure, which a trace of
        // 1.4e-18 holds, moves 16 times as fast as that slope over the units of P), it stands (Run).
        if (!result.met && unmet < m_m && ToCrossing(unmet, values, f)) {
            KeepIfMet(values, f, result.iterations);
            return false;
        }
        // A row that changed sign since the last such point, where the steps no longer bring the
        // residuals over the values down (to half, from one such point to the next): they went to
        // and fro across its crossing (AcrossSteps).
        if (!result.met) {
            const bool stalled = Stalled(values, f, norm);
            if (stalled && AcrossSteps(unmet, values, f)) {
                KeepIfMet(values, f, result.iterations);
                return false;
            }
            if (stalled && OtherSide(values, f)) return false;
            // Steps that creep take their slopes from differences that span a phase border nearer
            // than the procedures' own steps: a phase's fraction at the end of its range
            // (FlatSides); or, with no fraction given, a procedure's phase fraction that misses
            // inside a band narrower than those steps (a nearly pure water's boiling band of some
            // 1e-4 K, where a step of 1e-6 of T reaches the vapour's flat and takes a slope 500
            // times the band's), whose differences are then the host's, over steps the size of the
            // last one. So too where the Jacobian is singular there (beside nearly pure water, the
            // free water and the absent liquid 1 both water alone). Not where Newton's step presses
            // a variable against a bound inside its range (a K-value at its type's 1e-14 where the
            // state asks for less; with no step, where one sits at such a bound): no slope brings
            // that state nearer. A given fraction's steps have their own ways to its border
            // (ToBorder, ToCrossing).
            if (stalled) {
                m_system.FlatSides(true);
                const double fine = std::clamp(RelativeMove(m_lastX), kFinestDifference, 1e-6);
                if ((m_fine == 0.0 || fine < m_fine) && !Given() && MissedInBand(f) &&
                    !(factored ? PressedAgainstBound(f) : AtInnerBound()))
                    m_system.FineDifferences(m_fine = fine);
            }
            m_lastX = m_x, m_lastNorm = norm;
        }
        // Rows that miss by what the rounding of other rows leaves in their variables (a flow of
        // 1e6 beside a vapour fraction of 1e-6) are met as far as doubles allow where Newton's step
        // would move no variable beyond its own rounding: the state can gain nothing more. But a
        // row of one component's shares alone that misses over its own terms has those shares
        // solved from that component's rows first (OwnShares): the step, solved with the others,
        // can leave a deep trace where it stands. Beside the free water at propane's boiling point
        // with 1.8e-146 of toluene, a vapour fraction of 1e-9 given, the start's mix of the jump's
        // ends held the toluene's vapour share 1.4e-6 of itself off its K-value's relation, and the
        // step moved it by nothing.
        std::vector<size_t> beyond;
        if (!result.met && factored && !Gains(f, beyond)) {
            if (result.unmetRow < m_m && OwnShares(result.unmetRow, values, f))
                measure();
            else
                result.met = true;
        }
        if (result.met) {
            result.held = OutputsPastBounds(f);
            return result.converged = true;
        }
        const int32_t limit = std::max(m_options.maxIterations, 1);
        if (result.iterations < limit) return false;
        result.message =
            "the residuals meet the tolerance only over the variables' scales, not over their values, "
            "at the iteration limit (" +
            std::to_string(limit) + ")";
        // What the bounds hold against the variables' own rows: the answer lies beyond them (a
        // K-value far below its type's lower bound), where the rows that read them cannot follow.
        HeldAtBounds(values, f, &result.held);
        if (result.held.empty()) result.held = beyond;
        if (result.held.empty()) result.held = HeldAgainst(values, f);
        return true;
    }

    // The point that a row's crossing was taken to (ToCrossing, AcrossSteps), where it is the first
    // such and meets every measure of an answer (MetOverValues, RoundingBrackets): kept, after
    // iterations, for where the steps from it reach no answer (Run).
    void KeepIfMet(const std::vector<double>& values, const std::vector<double>& f, int32_t iterations) {
        size_t worst = m_m;
        if (m_crossing.x.empty() && MetOverValues(values, f, worst) && RoundingBrackets(f, worst))
            m_crossing.Offer(m_x, iterations);
    }

    // Whether the steps stall at the point (its residuals f, values the Jacobian's): its residuals
    // over the values (norm) not halved since the last point that met the tolerance over the scales
    // but not over the values.
    bool Stalled(const std::vector<double>& values, const std::vector<double>& f, double& norm) const {
        size_t worst = m_m;
        norm = ValueNorm(values, f, worst);
        return !m_lastX.empty() && !(norm < 0.5 * m_lastNorm);
    }

    // From a point that meets the answer's measure (AnswerRows) only within what the rounding of
    // the inputs moves the rows by: Newton's full steps (least squares where the Jacobian is
    // singular), each kept where it lands on a point that meets that measure too and lessens what is
    // left of the rows over their own terms. A vapour fraction beside a nearly pure component's
    // boiling point moves by 1e-6 over 64 units in the last place of P, and the point that meets it
    // lies some 70 units from where that measure first holds, where the procedure's fraction climbs
    // in stairs that Newton's slope misjudges. Inside a jump no step lands so, and the point stays
    // where it is. Each step counts as an iteration. First the point itself, its outputs at their
    // procedures' values there (OutputsAtProcedures). True where a step was kept.
    bool Nearer(std::vector<double>& values, std::vector<double>& f, NewtonResult& result) {
        size_t worst = m_m;
        std::vector<double> x(m_n), fx(m_m);
        const std::vector<bool> none(m_n, false);
        const int32_t limit = std::max(m_options.maxIterations, 1);
        double left = LargestOver(AnswerRows(values, f, false), values, f, worst);
        bool moved = left > m_options.tolerance && OutputsAtProcedures(values, f);
        if (moved) left = LargestOver(AnswerRows(values, f, false), values, f, worst);
        for (; left > m_options.tolerance && result.iterations < limit; ++result.iterations) {
            const std::vector<double> scaled = ScaledValues(values);
            m_analysed = FactorJacobian(scaled);
            if (m_analysed) {
                NewtonStep(f, x);
            } else if (!Regularised(scaled, f, 1e-10, x, none)) {
                return moved;
            }
            for (size_t j = 0; j < m_n; ++j) x[j] = Project(j, x[j] + m_x[j]);
            // The outputs at their procedures' values there, as the polishing leaves them.
            if (At(x, fx, &values) != 0) {
                m_system.Write(m_x.data());
                return moved;
            }
            double nearer = left;
            const bool kept = Try(x, values, f, [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                if (!Answers(vt, ft)) return false;
                nearer = LargestOver(AnswerRows(vt, ft, false), vt, ft, worst);
                return nearer < left;
            });
            if (!kept) return moved;
            left = nearer;
            moved = true;
        }
        return moved;
    }

    // Where a given fraction's row misses (a vapour fraction given beside a nearly pure liquid's
    // boiling point, which no double of the free T or P meets): the state between the doubles that
    // meets it, the procedures' states at the point and at the rounding's reach beside it (64 units
    // in the last place of the free P, or of T in kelvin, as far as the checks after the solve move
    // them, on the side where the row changes sign) mixed in the proportion that meets the given
    // fraction, T or P left at its double, and what follows the outputs moved with them (the
    // closure's fraction; not T or P, whose row that would be). The procedures' other fractions at
    // the point belong to their own fraction there, so that the closure of the fractions left the
    // given one's miss, however small beside it, to the smallest (a water liquid of 1.4e-4 beside
    // liquid carbon dioxide, off by 3e-6 of itself, where the liquid carbon dioxide takes it); the
    // mix of two of the procedures' states keeps every balance that both keep (InProportion),
    // where slopes from differences over wider steps, each output's own, do not. So too where no
    // fraction is given but a procedure's phase fraction is met only within the rounding of T or P
    // (H given), the mix meeting that fraction. Kept where the point meets every measure of an
    // answer. True where it moved there.
    bool BetweenDoubles(std::vector<double>& values, std::vector<double>& f) {
        size_t given = m_m;
        for (size_t i = 0; i < m_m; ++i)
            if (m_own[i] < HUGE_VAL && f[i] != 0.0 &&
                (given == m_m || std::fabs(f[i]) / m_own[i] > std::fabs(f[given]) / m_own[given]))
                given = i;
        // Where no given fraction's row misses: a phase fraction that a procedure gives, off its
        // procedure's value beyond its own rounding, which the mix then meets as it stands. Met so
        // within what the rounding of T moves it (a vapour fraction 1e-5 off beside nearly pure
        // ethanol's boiling point with 3e-11 of ethane at 58 bar, H given), the point kept the
        // compositions at their procedure's values, and the trace's balance off by the fraction's
        // miss times its shares' difference: 2e-5 of its feed.
        size_t output = m_n;  // that fraction's column
        const std::vector<bool>& fractions = m_system.PhaseFractions();
        for (size_t i = 0; given == m_m && i < m_m; ++i) {
            int64_t column = -1;
            if (m_system.Output(i, column) == nullptr || column < 0) continue;
            const auto c = static_cast<size_t>(column);
            if (!fractions[c] || m_determined[c] || !(std::fabs(f[i]) > kStepRounding * std::fabs(m_x[c]))) continue;
            if (output == m_n ||
                std::fabs(f[i]) / FractionRoom(m_x[c]) > std::fabs(f[given]) / FractionRoom(m_x[output]))
                given = i, output = c;
        }
        // The free T or P, with its copies (a stream's and its flash's), all at one value.
        const std::vector<size_t> free = FreeConditions();
        if (given == m_m || free.empty()) return false;
        // All at the value that the given fraction's row reads: the steps may leave a stream's copy
        // within its row's rounding of its flash's (38 units in the last place of P beside nearly
        // pure water's dew point).
        size_t lead = free.front();
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j : free)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                if (static_cast<size_t>(row[k]) == given && values[static_cast<size_t>(k)] != 0.0) lead = j;
        std::vector<double> base = m_x;
        for (size_t j : free) {
            if (m_celsius[j] != m_celsius[lead]) return false;
            base[j] = m_x[lead];
        }
        // Each double's state is the procedures' own there, every output of a chain of calls at the
        // value for the others' (At, chained). Nearly pure n-butane with 7.7e-11 of water at 6.5
        // bar, H given: taken once over, each double's state held the absent water liquid's entropy
        // at the other's composition, which moves by 6.6e-4 of itself between them, and their mix
        // missed that entropy's row by 2.2e-8 where the two entropies lay 1.8e-12 apart.
        std::vector<double> at = base, fAt(m_m), beside(m_n), fBeside(m_m), x(m_n);
        if (At(at, fAt, &values, true) != 0) {
            m_system.Write(m_x.data());
            return false;
        }
        // As far as the checks after the solve move it: T by units in the last place of its kelvin.
        const double reach = kValueRounding * Unit(OwnMagnitude(lead)) / std::numeric_limits<double>::epsilon();
        for (const double side : {-1.0, 1.0}) {
            beside = base;
            for (size_t j : free) beside[j] = Project(j, base[lead] + side * reach);
            if (beside[lead] == base[lead] || At(beside, fBeside, &values, true) != 0) continue;
            const double a = output < m_n ? m_x[output] - at[output] : fAt[given],
                         b = output < m_n ? m_x[output] - beside[output] : fBeside[given];
            if (!(a * b <= 0.0) || a == b) continue;
            // Nor across a jump from one lone phase to the other (a pure component's boiling point,
            // H given inside it), where the procedure gives only its ends and the steps say so: the
            // fraction lies inside its range at one double at least. At the other it may be the
            // border's lone phase, whose incipient phase the procedure gives there: nearly pure
            // n-hexane with 5e-9 of toluene at 9.5 bar, H given between its bubble point's liquid
            // and a vapour of 3.4e-5 at 64 units in the last place of T above, held the toluene's
            // balance 2.6e-8 of its feed off at the steps' own point.
            auto inside = [](double v) { return v > 0.0 && v < 1.0; };
            if (output < m_n && !(inside(at[output]) || inside(beside[output]))) continue;
            const double share = a / (a - b);
            // A component's share that moves by more than half of itself between the doubles is a
            // phase's that vanishes there and stands at the other double at another state's
            // incipient composition: the mix, linear in the shares, would put that composition into
            // the present phase. Beside the three-phase point of water and oxygen with 1e-300 of
            // toluene, a vapour fraction of 1e-9 given with P free, the oxygen's liquid boils away
            // between the doubles, its incipient toluene there 1e7 times its present share, and
            // the mix of 2.4e-9 of the way held the toluene's balance 2 % off.
            bool apart = false;
            for (size_t j = 0; j < m_n && !apart; ++j)
                apart = m_feedOfShare[j] != nullptr && !m_determined[j] &&
                        std::fabs(beside[j] - at[j]) > 0.5 * std::max(std::fabs(at[j]), std::fabs(beside[j]));
            if (apart) continue;
            // Each output lies between its procedure's values at the two doubles, within the
            // rounding of T or P, and its row is met so far: a slope from differences over a
            // wider step misjudges that move where the state is steep there (a trace of benzene's
            // share in the water's liquid moves some 150 times as far over the 64 units of P as
            // the slope beside liquid carbon dioxide's boiling says).
            const std::vector<double> before = m_mixed;
            std::vector<bool> mixed(m_m, false);
            for (size_t i = 0; i < m_m; ++i) {
                int64_t column = -1;
                if (m_system.Output(i, column) == nullptr || column < 0) continue;
                const auto c = static_cast<size_t>(column);
                mixed[i] = beside[c] != at[c];
                m_mixed[i] = std::max(m_mixed[i], std::fabs(beside[c] - at[c]));
            }
            // Each balance that both states keep, the mix keeps too (InProportion). Mixed alike,
            // the shares would miss by the product of the fraction's and the share's moves: the
            // trace of ethane above, off by 1.5e-6 of its feed where a vapour fraction that moves
            // by 1e-3 between the doubles was mixed. A given fraction's mix whose balanced shares
            // are no answer (a share beyond its procedure's values at the doubles, where another
            // phase's moved the more) is taken with its shares mixed alike, as the checks after the
            // solve hold it. Where the mix meets a procedure's fraction, the shares mixed alike take
            // what they miss first, as for a given one; where that miss tells them too far apart, or
            // the mix is no answer, they are mixed by what each phase holds instead: beside nearly
            // pure ethanol's boiling with 2.5e-12 of water on the free-water flash, whose liquid goes
            // from 0.04 to 2e-4 between the doubles, the shares mixed alike held the water's balance
            // 1.1e-5 of its feed off.
            const Mix order[2] = {Mix::kLargestTakes, output == m_n ? Mix::kAlike : Mix::kByAmounts};
            for (const Mix mix : order) {
                for (size_t j = 0; j < m_n; ++j) x[j] = at[j] + share * (beside[j] - at[j]);
                bool farApart = false;
                const bool moved =
                    mix != Mix::kAlike && InProportion(values, at, fAt, beside, fBeside, share, mix, x, farApart);
                if (farApart && output < m_n) continue;
                std::vector<bool> stays(m_n, false);
                for (size_t j : free) x[j] = base[lead], stays[j] = true;
                FollowClosures(values, x, stays);
                MeetBesideMix(values, x, given, free, mixed);
                if (Try(x, values, f,
                        [&](const std::vector<double>& vt, const std::vector<double>& ft) { return Answers(vt, ft); }))
                    return true;
                if (!moved && output == m_n) break;
            }
            m_mixed = before;
            return false;
        }
        m_system.Write(m_x.data());
        return false;
    }

    // x, the states at and beside mixed alike in the proportion share, made to keep each balance
    // that both states keep, and a copy of a share that moved (a stream's of its flash's) with it.
    // By amounts (Mix::kByAmounts), each share that a procedure gives in a phase is mixed by what
    // that phase holds of it in each state. Where the largest takes (Mix::kLargestTakes), each
    // component's shares stay mixed alike but in the phase that holds the most of it in the mix,
    // which takes up what the others then miss: by amounts, a phase that one state lacks would hold
    // the other state's composition, while the direct flash at the mix's T has there the incipient
    // one (beside a jump of the free-water stream's vapour fraction from 0 to 0.58 between adjacent
    // doubles, a vapour of 1e-9 given, the vapour was the one at the jump's far end, and the checks
    // after the solve refused it; a vapour of 2.8e-7 beside the bubble point of nearly pure propane
    // with 6e-12 of water at 37.5 bar, H given, held the composition of the vapour of 8.8e-4 at the
    // other double, its water 3e-3 of itself off the direct flash's); mixed alike, a trace's shares
    // in a vapour given at 0.8 beside nearly pure water's boiling point left its balance 6.5e-8 of
    // its feed off. Where that miss lies beyond kNearComposition of a component's amount, x stays
    // the mix alike, and farApart tells so. A state's phase fractions are its own (fAt and fBeside
    // its residuals, its free outputs at their procedures' values, At): each that a procedure gives
    // at the procedure's value, a given one too (the given value is the mix's, not the state's), and
    // the one of each model that no procedure gives (the closure's, or the one that the given
    // values settle) at what the others leave of 1. A model's fractions are those of its
    // components' shares (each share's feed is its model's own). True where x moved.
    bool InProportion(const std::vector<double>& values, const std::vector<double>& at, const std::vector<double>& fAt,
                      const std::vector<double>& beside, const std::vector<double>& fBeside, double share, Mix mix,
                      std::vector<double>& x, bool& farApart) const {
        const bool largestTakes = mix == Mix::kLargestTakes;
        const std::vector<bool> outputs = OutputColumns();
        const std::unordered_map<const QX_VarParam*, size_t> columnOf = ColumnsByVariable();
        // A fraction that is no unknown and that a procedure gives (a given vapour fraction): the
        // procedure's row.
        std::unordered_map<const QX_VarParam*, size_t> rowOf;
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (const QX_VarParam* out = m_system.Output(i, column); out != nullptr && column < 0) rowOf[out] = i;
        }
        std::map<const QX_VarParam*, std::set<const QX_VarParam*>> phases;  // by a share's feed: its model's fractions
        for (size_t j = 0; j < m_n; ++j)
            if (m_feedOfShare[j] != nullptr && m_phaseOfShare[j] != nullptr)
                phases[m_feedOfShare[j]].insert(m_phaseOfShare[j]);
        std::set<std::set<const QX_VarParam*>> models;
        for (const auto& p : phases) models.insert(p.second);
        // A state's own fractions: an unknown's at its procedure's value or what the closure
        // leaves, a fraction that is no unknown at its value less its procedure's residual there.
        auto own = [&](std::vector<double> state, const std::vector<double>& fState) {
            m_system.Substitute(state.data(), fState.data(), std::vector<bool>(m_n, false));
            std::unordered_map<const QX_VarParam*, double> fraction;
            for (const std::set<const QX_VarParam*>& model : models) {
                std::vector<const QX_VarParam*> open, settled;  // what no procedure gives: moved, or settled
                for (const QX_VarParam* v : model) {
                    const auto c = columnOf.find(v);
                    if (c == columnOf.end()) {
                        const auto r = rowOf.find(v);
                        fraction[v] = QX_ProcedureType::Real(*v) - (r == rowOf.end() ? 0.0 : fState[r->second]);
                    } else {
                        fraction[v] = state[c->second];
                        if (!outputs[c->second]) (m_determined[c->second] ? settled : open).push_back(v);
                    }
                }
                // The closure's: the one that the steps move, else the one that the given values
                // settle (a two-phase flash's liquid, 1 less a given vapour fraction).
                const QX_VarParam* closed = open.size() == 1                      ? open.front()
                                            : open.empty() && settled.size() == 1 ? settled.front()
                                                                                  : nullptr;
                if (closed == nullptr) continue;
                double others = 0.0;
                for (const QX_VarParam* v : model)
                    if (v != closed) others += fraction[v];
                fraction[closed] = 1.0 - others;
            }
            return fraction;
        };
        const auto atOwn = own(at, fAt), besideOwn = own(beside, fBeside);
        const std::vector<double> alike = x;
        std::map<const QX_VarParam*, std::vector<size_t>> sharesOf;  // by feed
        // By share: its phase's fraction in each state and in the mix.
        std::vector<double> inAt(m_n, 0.0), inBeside(m_n, 0.0), inMix(m_n, 0.0);
        for (size_t j = 0; j < m_n; ++j) {
            const QX_VarParam* q = m_phaseOfShare[j];
            if (q == nullptr || m_feedOfShare[j] == nullptr || !outputs[j] || m_determined[j]) continue;
            inAt[j] = std::max(atOwn.at(q), 0.0), inBeside[j] = std::max(besideOwn.at(q), 0.0);
            inMix[j] = (1.0 - share) * inAt[j] + share * inBeside[j];
            if (inMix[j] > 0.0) sharesOf[m_feedOfShare[j]].push_back(j);
        }
        for (const auto& component : sharesOf) {
            if (!largestTakes) {
                for (size_t j : component.second)
                    x[j] = ((1.0 - share) * inAt[j] * at[j] + share * inBeside[j] * beside[j]) / inMix[j];
                continue;
            }
            // What the shares mixed alike miss, the product of each phase's move and its share's
            // (taken as such, not as the difference of the two mixes, which leaves the rounding of
            // the states' own balances to a phase that holds little of the component), taken up by
            // the phase that holds the most of the component, whose share it moves the least: the
            // larger phase may hold little of it (beside the three-phase point of benzene and
            // water, the water's liquid holds 2e-5 of the methanol trace that benzene's does).
            size_t largest = component.second.front();
            double miss = 0.0, held = 0.0, most = -1.0;
            for (size_t j : component.second) {
                const double amount = inMix[j] * std::fabs(alike[j]);
                miss += share * (1.0 - share) * (inBeside[j] - inAt[j]) * (beside[j] - at[j]);
                held += amount;
                if (amount > most) largest = j, most = amount;
            }
            // That miss is what the mix, the states' lever, lies off the equilibrium's curve by, to
            // its order: beyond kNearComposition of what the phases hold, the fraction moved across
            // the doubles by a jump (from 0.2 to 1, or from one lone phase to the other), whose
            // mix the checks after the solve tell by that miss, and no balance hides it. Nearly
            // pure benzene with 5e-13 of ethanol at 39 bar, a vapour of 0.47 given: balanced, the
            // ethanol's liquid share lay 8e-4 of itself off the equation basis's.
            if (!(std::fabs(miss) <= kNearComposition * held)) {
                x = alike;
                farApart = true;
                return false;
            }
            x[largest] += miss / inMix[largest];
        }
        std::vector<bool> weighed(m_n, false);
        bool moved = false;
        for (size_t j = 0; j < m_n; ++j) moved |= weighed[j] = x[j] != alike[j];
        SpreadOverEqualities(m_system, values, alike, m_options.tolerance, x, weighed,
                             [&](size_t j) { return !m_determined[j] && !outputs[j]; });
        return moved;
    }

    // Moves x, a mix of the states at two doubles of the free T or P (BetweenDoubles), to where the
    // rows other than the mixed outputs' (mixed) and the given fraction's (given) meet the mix, the
    // free T or P held where it stands: each state at a double has each procedure's outputs at
    // their procedure's values for the inputs that it had, so that what reads a mixed output stayed
    // at the one double's value (a procedure that takes an absent liquid's composition, a stream's
    // copies of its flash's outputs and its own rows over them). First each output that the mix did
    // not move goes to its procedure's value for the mixed inputs, what copies it with it, and what
    // the closures leave follows (FollowClosures); then the rest to first order, by Newton's step
    // with T or P held, where the Jacobian factors so. Nearly pure oxygen with 1.1e-6 of methane
    // and 6e-11 of water at 163.5 bar, a vapour fraction of 0.33 given with T free, the three-phase
    // stream by component mole flows: the mix of the flash's states 64 units of T apart left the
    // molar weight of its absent liquid 1 off that liquid's mixed composition by 2.4e-12 of itself,
    // and the stream's own rows as far, and the mix was refused; the steps' own point, where the
    // vapour fraction moves by 9.5e-10 a unit of T, held the water's share in the vapour 1.2e-6 of
    // itself off the direct flash's. With 8e-8 of nitrogen and 3e-11 of water at 128 bar, whose
    // Jacobian there does not factor, the stream's density stayed off the mixed phases' volumes.
    void MeetBesideMix(const std::vector<double>& values, std::vector<double>& x, size_t given,
                       const std::vector<size_t>& free, const std::vector<bool>& mixed) {
        std::vector<double> fx(m_m);
        if (m_system.Residuals(x.data(), fx.data()) != 0) return;
        std::vector<bool> held(m_n, false);
        for (size_t j : free) held[j] = true;
        // Each output that the mix did not move at its procedure's value (a molar weight of the
        // mixed composition), what copies it, and what the closures leave.
        std::vector<bool> kept(m_n, false);
        for (size_t j = 0; j < m_n; ++j) kept[j] = m_determined[j] || held[j];
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (mixed[i] && m_system.Output(i, column) != nullptr && column >= 0)
                kept[static_cast<size_t>(column)] = true;
        }
        const std::vector<double> unsubstituted = x;
        if (m_system.Substitute(x.data(), fx.data(), kept)) {
            // What copies such an output by an equation of the two alone (a stream's) moves with it.
            std::vector<bool> moved(m_n);
            for (size_t j = 0; j < m_n; ++j) moved[j] = x[j] != unsubstituted[j];
            SpreadOverEqualities(m_system, values, unsubstituted, m_options.tolerance, x, moved,
                                 [&](size_t j) { return !m_determined[j] && !held[j]; });
            FollowClosures(values, x, held);
            if (m_system.Residuals(x.data(), fx.data()) != 0) return;
        }
        // The given fraction's row keeps only its entries on the free T or P: no move of it.
        std::vector<double> scaled = ScaledValues(values);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                if (static_cast<size_t>(row[k]) == given && !held[j]) scaled[static_cast<size_t>(k)] = 0.0;
        // Where the mix meets a procedure's fraction (no fraction given) and an absent phase's
        // factor alone makes the Jacobian singular, that factor stays where it is
        // (HoldIdleFactors), as in Newton's steps: nearly pure propane with 1e-8 of water and 2e-10
        // of methane at 15 bar, H given inside the band of its boiling, the water's absent liquid's
        // factor moving no row, left that liquid's molar density off its mixed terms, the mix was
        // refused, and the steps' own point held the methane's balance 3.4e-7 of its feed off.
        // Beside a given fraction the steps go on from the mix as before: so held, the step left a
        // vapour fraction of 1e-9 given beside nearly pure water (1e-18 of propane at -0.7 C, P
        // free) 3e-6 of itself off its procedure's, from where no step lowered the residuals.
        bool factored = FactorJacobian(scaled);
        HeldFactors idle{std::vector<bool>(m_n, false), std::vector<bool>(m_m, false)};
        if (!factored && !(m_own[given] < HUGE_VAL)) {
            idle = HoldIdleFactors(values, scaled, false);
            factored = idle.Any() && FactorJacobian(scaled);
        }
        if (factored) {
            std::vector<double> step(m_m);
            for (size_t i = 0; i < m_m; ++i)
                step[i] = mixed[i] || i == given || idle.outside[i] ? 0.0 : -fx[i] / m_rowScale[i];
            m_lu.Solve(step.data());
            idle.Stay(step);
            KeepDetermined(step);
            // A phase's fraction that the mix did not move and that its procedure gives as 0 there
            // (its phase absent at both doubles) stays at 0: the step's slopes, taken across the
            // flat beyond its border, would leave it off that value, and no row meets such a miss
            // to its own size (a free water of 1.8e-32 beside nearly pure n-pentane's boiling with
            // 2e-11 of water at 2.1 bar, H given: the mix was refused, and the steps' own point
            // held the water's balance 2e-6 of its feed off).
            std::vector<bool> absent(m_n, false);
            const std::vector<bool>& fractions = m_system.PhaseFractions();
            for (size_t i = 0; i < m_m; ++i) {
                int64_t column = -1;
                if (!mixed[i] && m_system.Output(i, column) != nullptr && column >= 0 &&
                    fractions[static_cast<size_t>(column)] && x[static_cast<size_t>(column)] == 0.0 && fx[i] == 0.0)
                    absent[static_cast<size_t>(column)] = true;
            }
            for (size_t j = 0; j < m_n; ++j)
                if (!held[j] && !absent[j] && std::isfinite(step[j])) x[j] += step[j];
        }
        // The Jacobian's own factors again, for the steps that follow.
        m_analysed = FactorJacobian(ScaledValues(values));
    }

    // The point with each procedure's output at its procedure's value there, where every measure
    // of an answer still holds: an output that the start or a step left off that value within what
    // a slope from differences takes for its inputs' rounding (a trace's share in a liquid, 4.6e-8
    // of itself off, beside a bubble point where the vapour fraction moves by 1.4e-10 a unit in the
    // last place of T). Outputs that rows met only through their own rounding need (the vapour
    // fraction there, which the given H holds within T's rounding) stay where they are: those in a
    // row that the move leaves unmet go back, and so on, a few times (a stream's copy of one follows
    // it back). So do all the outputs of a call whose given fraction is met only so (a vapour
    // fraction given beside nearly pure methanol's boiling point): its compositions at P belong to
    // its own fraction there, not to the given one, and would break a trace's balance by 4e-7 of
    // it. What the closures of the fractions and the copies leave of the moved outputs follows them
    // first (FollowClosures), each pass. True where the point moved.
    bool OutputsAtProcedures(std::vector<double>& values, std::vector<double>& f) {
        std::vector<double> x = m_x, fx(m_m);
        if (At(x, fx, &values) != 0 || x == m_x) {
            m_system.Write(m_x.data());
            return false;
        }
        std::set<const void*> held;
        for (size_t i = 0; i < m_m; ++i)
            if (m_own[i] < HUGE_VAL && f[i] != 0.0) held.insert(m_system.CallOf(i));
        for (size_t i = 0; i < m_m && !held.empty(); ++i) {
            int64_t column = -1;
            if (held.count(m_system.CallOf(i)) && m_system.Output(i, column) != nullptr && column >= 0)
                x[static_cast<size_t>(column)] = m_x[static_cast<size_t>(column)];
        }
        auto keep = [&](const std::vector<double>& vt, const std::vector<double>& ft) { return Answers(vt, ft); };
        for (int pass = 0; pass < 4; ++pass) {
            FollowClosures(values, x);
            std::vector<double> y = x;
            if (Try(y, values, f, keep)) return true;
            if (pass == 3 || m_system.Residuals(x.data(), fx.data()) != 0) break;
            const std::vector<double> sizes = AnswerRows(values, fx);
            const int32_t* start = m_system.Start();
            const int32_t* row = m_system.RowIndex();
            bool back = false;
            for (size_t j = 0; j < m_n; ++j)
                for (int32_t k = start[j]; x[j] != m_x[j] && k < start[j + 1]; ++k) {
                    const auto i = static_cast<size_t>(row[k]);
                    if (std::fabs(fx[i]) > m_options.tolerance * sizes[i]) x[j] = m_x[j], back = true;
                }
            if (!back) break;
        }
        m_system.Write(m_x.data());
        return false;
    }

    // Where row r holds the shares of one component alone (a trace's balance, 2.7e-202 of its feed,
    // whose shares Newton's steps leave at the rounding of the others', some 1e-21, or at 0): the
    // shares of each component one of whose own rows (that hold its shares and no other
    // component's: its balance and equilibria) misses, from those rows, the other columns held, by
    // least squares over the rows scaled by their largest entries. The shares are solved for from
    // the residuals with them at 0, not stepped from where they are, whose residuals have lost the
    // trace to the rounding of the steps' own. A free column that enters that component's rows
    // alone (a stream's own copy of a share, its share by mass) is solved with the shares: held, it
    // would hold them to its old value (a 6e-293 trace's vapour share, at 0 in the stream, solved to
    // half its value). Such a column is solved from where it stands, not from 0: a vapour's molar
    // mass, which only a deep trace's share moves beside a pure component, at 0 fails the
    // procedures that divide by it. Kept where the point meets every measure of an answer; true
    // where it moved there.
    bool OwnShares(size_t r, std::vector<double>& values, std::vector<double>& f) {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        // By row: the component whose free shares it holds, and whether it holds another's too.
        std::vector<const QX_VarParam*> component(m_m, nullptr);
        std::vector<bool> mixed(m_m, false);
        for (size_t j = 0; j < m_n; ++j) {
            if (m_feedOfShare[j] == nullptr || m_determined[j]) continue;
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (values[static_cast<size_t>(k)] == 0.0) continue;
                if (component[i] != nullptr && component[i] != m_feedOfShare[j]) mixed[i] = true;
                component[i] = m_feedOfShare[j];
            }
        }
        if (component[r] == nullptr || mixed[r]) return false;
        // By column: the component whose shares it goes with, a share's own or, for a free column
        // that enters no row but that component's (not mixed), that component.
        std::vector<const QX_VarParam*> owner(m_n, nullptr);
        for (size_t j = 0; j < m_n; ++j) {
            if (m_determined[j]) continue;
            if (m_feedOfShare[j] != nullptr) {
                owner[j] = m_feedOfShare[j];
                continue;
            }
            const QX_VarParam* one = nullptr;
            bool alone = true;
            for (int32_t k = start[j]; alone && k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (values[static_cast<size_t>(k)] == 0.0) continue;
                alone = component[i] != nullptr && !mixed[i] && (one == nullptr || one == component[i]);
                one = component[i];
            }
            if (alone) owner[j] = one;
        }
        // The components whose own rows miss, over the values or in the answer's measure.
        const std::vector<bool> met = MetOverValueRows(values, f);
        const std::vector<double> sizes = AnswerRows(values, f);
        std::set<const QX_VarParam*> missing;
        for (size_t i = 0; i < m_m; ++i)
            if (component[i] != nullptr && !mixed[i] && (!met[i] || std::fabs(f[i]) > m_options.tolerance * sizes[i]))
                missing.insert(component[i]);
        std::vector<double> x = m_x, fx(m_m);
        // Each component's rows and columns, its matrix scaled by rows, and then by rounds: the
        // columns from the residuals at 0, then corrected from the residuals where they stand (a
        // procedure's entries, from differences, carry some 1e-8 of their own size).
        struct Group {
            std::vector<size_t> rows, columns;
            std::vector<double> a, scale;
        };
        // A procedure's row whose output is a free column of no component's shares (a phase's molar
        // mass, blind to a deep trace, which the majority component enters with a slope of 0) is that
        // output's to take up: in the least squares it would hold the shares to what the output now
        // makes of them (a 4e-228 trace's liquid share solved to half its balance). The output
        // follows the shares instead (below).
        auto takenUp = [&](size_t i, const QX_VarParam* feed) {
            int64_t output = -1;
            if (m_system.Output(i, output) == nullptr || output < 0) return false;
            const auto j = static_cast<size_t>(output);
            return !m_determined[j] && owner[j] != feed;
        };
        std::vector<Group> groups;
        for (const QX_VarParam* feed : missing) {
            Group g;
            for (size_t i = 0; i < m_m; ++i)
                if (component[i] == feed && !mixed[i] && !takenUp(i, feed)) g.rows.push_back(i);
            for (size_t j = 0; j < m_n; ++j)
                if (owner[j] == feed) g.columns.push_back(j);
            const size_t m = g.rows.size(), n = g.columns.size();
            if (n == 0 || m < n) continue;
            std::vector<size_t> place(m_m, m);
            for (size_t at = 0; at < m; ++at) place[g.rows[at]] = at;
            g.a.assign(m * n, 0.0), g.scale.assign(m, 0.0);
            for (size_t c = 0; c < n; ++c)
                for (int32_t k = start[g.columns[c]]; k < start[g.columns[c] + 1]; ++k)
                    if (const size_t at = place[static_cast<size_t>(row[k])]; at < m)
                        g.a[at * n + c] = values[static_cast<size_t>(k)];
            bool usable = true;
            for (size_t at = 0; at < m && usable; ++at) {
                for (size_t c = 0; c < n; ++c) g.scale[at] = std::max(g.scale[at], std::fabs(g.a[at * n + c]));
                usable = g.scale[at] > 0.0 && std::isfinite(g.scale[at]);
                for (size_t c = 0; usable && c < n; ++c) g.a[at * n + c] /= g.scale[at];
            }
            if (usable) groups.push_back(std::move(g));
        }
        if (groups.empty()) return false;
        // The shares from 0, and so each free column that copies one (a row of the group that holds
        // the two alone, by opposite entries: a stream's copy of its flash's share): from where it
        // stands it held the least squares to the rounding of its old value, which no trace's row
        // outweighs (a 1.2e-274 trace of toluene, whose liquid share and its copy a step had left at
        // 2e-157, solved back to 0 from the copy).
        for (const Group& g : groups) {
            const size_t n = g.columns.size();
            for (size_t c = 0; c < n; ++c)
                if (m_feedOfShare[g.columns[c]] != nullptr) x[g.columns[c]] = 0.0;
            for (size_t at = 0; at < g.rows.size(); ++at) {
                size_t entries = 0, first = n, second = n;
                for (size_t c = 0; c < n; ++c)
                    if (g.a[at * n + c] != 0.0) ++entries, (first == n ? first : second) = c;
                if (entries != 2 || g.a[at * n + first] != -g.a[at * n + second]) continue;
                const bool shareFirst = m_feedOfShare[g.columns[first]] != nullptr,
                           shareSecond = m_feedOfShare[g.columns[second]] != nullptr;
                if (shareFirst != shareSecond) x[g.columns[shareFirst ? second : first]] = 0.0;
            }
        }
        for (int round = 0; round < 3; ++round) {
            if (m_system.Residuals(x.data(), fx.data()) != 0) {
                m_system.Write(m_x.data());
                return false;
            }
            for (Group& g : groups) {
                if (g.columns.empty()) continue;
                const size_t m = g.rows.size(), n = g.columns.size();
                std::vector<double> b(m), move;
                for (size_t at = 0; at < m; ++at) b[at] = -fx[g.rows[at]] / g.scale[at];
                bool finite = std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
                if (!finite || !LeastSquares(g.a, b, m, n, move)) {
                    for (size_t j : g.columns) x[j] = m_x[j];
                    g.columns.clear();
                    continue;
                }
                for (size_t c = 0; c < n; ++c) x[g.columns[c]] = Project(g.columns[c], x[g.columns[c]] + move[c]);
            }
        }
        // Each free output at its procedure's value where the shares moved: that an input of its row
        // moved (a molar mass), or that its row misses by no more than the tolerance over its type's
        // scale (a phase's lock at 4e-27 where its procedure gives 0, which the steps left and which
        // the measure over the values counts in full once the trace's balance no longer misses more).
        if (m_system.Residuals(x.data(), fx.data()) != 0) {
            m_system.Write(m_x.data());
            return false;
        }
        std::vector<bool> moved(m_n), fixed(m_n);
        for (size_t j = 0; j < m_n; ++j) {
            moved[j] = x[j] != m_x[j];
            fixed[j] = m_determined[j] || moved[j];
        }
        const RowEntries entries = EntriesByRow(m_system, values, m_n);
        for (size_t i = 0; i < m_m; ++i) {
            int64_t output = -1;
            if (m_system.Output(i, output) == nullptr || output < 0) continue;
            const auto j = static_cast<size_t>(output);
            const bool reads =
                std::any_of(entries[i].begin(), entries[i].end(), [&](const auto& e) { return moved[e.first]; });
            if (!reads && std::fabs(fx[i]) > m_options.tolerance * m_typeScale[j]) fixed[j] = true;
        }
        m_system.Substitute(x.data(), fx.data(), fixed);
        return Try(x, values, f,
                   [&](const std::vector<double>& vt, const std::vector<double>& ft) { return Answers(vt, ft); });
    }

    // The least-squares solution x of a x = b, a dense m by n (m >= n, by rows), by Householder's
    // reflections over a's columns scaled to unit length; false where a's rank is below n.
    static bool LeastSquares(std::vector<double> a, std::vector<double> b, size_t m, size_t n, std::vector<double>& x) {
        std::vector<double> scale(n, 0.0);
        for (size_t c = 0; c < n; ++c) {
            for (size_t i = 0; i < m; ++i) scale[c] = std::hypot(scale[c], a[i * n + c]);
            if (!(scale[c] > 0.0)) return false;
            for (size_t i = 0; i < m; ++i) a[i * n + c] /= scale[c];
        }
        for (size_t c = 0; c < n; ++c) {
            double norm = 0.0;
            for (size_t i = c; i < m; ++i) norm = std::hypot(norm, a[i * n + c]);
            if (!(norm > 1e-12)) return false;
            const double alpha = a[c * n + c] > 0.0 ? -norm : norm;
            std::vector<double> v(m, 0.0);
            for (size_t i = c; i < m; ++i) v[i] = a[i * n + c];
            v[c] -= alpha;
            double vv = 0.0;
            for (size_t i = c; i < m; ++i) vv += v[i] * v[i];
            if (!(vv > 0.0)) continue;
            auto reflect = [&](auto at) {
                double dot = 0.0;
                for (size_t i = c; i < m; ++i) dot += v[i] * at(i);
                for (size_t i = c; i < m; ++i) at(i) -= 2.0 * dot / vv * v[i];
            };
            for (size_t d = c; d < n; ++d) reflect([&](size_t i) -> double& { return a[i * n + d]; });
            reflect([&](size_t i) -> double& { return b[i]; });
        }
        x.assign(n, 0.0);
        for (size_t c = n; c-- > 0;) {
            double sum = b[c];
            for (size_t d = c + 1; d < n; ++d) sum -= a[c * n + d] * x[d];
            x[c] = sum / a[c * n + c];
        }
        for (size_t c = 0; c < n; ++c) x[c] /= scale[c];
        return true;
    }

    // The point with row r's residual (a row of the token trees) taken up by its one column that may
    // take it, as FollowClosures lets a column follow a closure (entering by 1 or -1, free, given by
    // no procedure, copying nothing given, inside its bounds; not a temperature or pressure), and
    // what follows that column moved with it (a stream's copy of it). Where no column enters it by 1
    // or -1, each that enters it otherwise is tried in turn: a stream's density in its row of the
    // phases' volumes, where at some 0.002 bar the vapour fraction's entry (the density over the
    // vapour's, 1e5) sizes the row, and the regularised steps beside two liquids and an absent
    // vapour moved the density by some 3 % of its miss a step. A phase factor takes up nothing: one
    // that lies within what its relation (1 + the smaller of fraction and factor) tells from 0
    // beside a phase that is there is 0 first (a vapour factor of 8.6e-25 beside a vapour of
    // 1.7e-24, which the steps left). Kept where the point meets every measure of an answer; true
    // where it moved there.
    bool TakeUp(size_t r, std::vector<double>& values, std::vector<double>& f) {
        const RowEntries entries = EntriesByRow(m_system, values, m_n);
        const std::vector<bool> output = OutputColumns();
        const std::vector<bool> copy = Copies(entries, output);
        std::vector<bool> factor(m_n, false);
        for (const System::PhaseRelation& relation : m_system.PhaseRelations())
            if (relation.factor >= 0) factor[static_cast<size_t>(relation.factor)] = true;
        std::vector<std::pair<size_t, double>> unit, other;
        for (const auto& [j, v] : entries[r]) {
            if (m_determined[j] || output[j] || copy[j] || factor[j] || m_condition[j] || m_x[j] == m_lower[j] ||
                m_x[j] == m_upper[j] || !(v != 0.0 && std::isfinite(v)))
                continue;
            (std::fabs(v) == 1.0 ? unit : other).emplace_back(j, v);
        }
        if (unit.size() > 1) return false;
        std::vector<double> start = m_x, fs(m_m);
        for (size_t j : m_system.RoundingFractions(m_x.data(), false))
            if (factor[j]) start[j] = 0.0;
        if (m_system.Residuals(start.data(), fs.data()) != 0) {
            m_system.Write(m_x.data());
            return false;
        }
        for (const auto& [follower, entry] : unit.empty() ? other : unit) {
            std::vector<double> x = start;
            x[follower] = Project(follower, x[follower] - fs[r] / entry);
            std::vector<bool> stays(m_n, false);
            stays[follower] = true;
            FollowClosures(values, x, stays);
            if (Try(x, values, f,
                    [&](const std::vector<double>& vt, const std::vector<double>& ft) { return Answers(vt, ft); }))
                return true;
        }
        return false;
    }

    // Where the columns that x moves off the point enter a row beside one free column that x leaves
    // where it is, that no procedure gives, that copies nothing given (a row of the two alone, by 1
    // and -1, beside an output or a determined column), that lies inside its bounds (a phase factor
    // at its 0 stays) and that no other row holds as its one free column, that column takes up the
    // row's residual at x to first order, and so on along such rows, each round from the residuals
    // where it starts: first along the rows whose entries in those columns are 1 or -1 (the closure
    // of phase fractions that sum to 1, VFR beside its vapour fraction), then along any. The liquid
    // that the closure leaves of 1 follows its vapour to the procedure's 0 (a vapour of 3.6e-15
    // that a slope across the bubble point's kink left beside nearly pure methane), and in the
    // stream its density follows them (which the vapour fraction enters by its phases' volumes),
    // then its specific volume. Then what a row alone defines of the moved columns
    // (SettleSoleColumns: a stream's vapour fraction by mass). A column that stays (where given)
    // follows no row.
    void FollowClosures(const std::vector<double>& values, std::vector<double>& x,
                        const std::vector<bool>& stays = {}) {
        auto stay = [&](size_t j) { return j < stays.size() && stays[j]; };
        const RowEntries entries = EntriesByRow(m_system, values, m_n);
        const std::vector<bool> output = OutputColumns();
        const std::vector<bool> copy = Copies(entries, output);
        auto freeColumn = [&](size_t j, double v) {
            return !m_determined[j] && !output[j] && !copy[j] && !stay(j) && std::isfinite(v);
        };
        // By column, the row whose one free column it is (-2 for two such rows, which it then
        // follows neither of): that row alone holds it, and it follows no other (the liquid that the
        // closure leaves of 1 beside a given vapour fraction and a procedure's other liquid, which
        // the enthalpy balance would else move off its closure where the phases' enthalpies moved).
        std::vector<int64_t> heldBy(m_n, -1);
        for (size_t i = 0; i < m_m; ++i) {
            size_t count = 0, sole = m_n;
            for (const auto& [j, v] : entries[i])
                if (freeColumn(j, v)) ++count, sole = j;
            if (count == 1) heldBy[sole] = heldBy[sole] == -1 ? static_cast<int64_t>(i) : -2;
        }
        std::vector<double> fx(m_m);
        for (const bool unitOnly : {true, false})
            for (size_t round = 0; round < m_n; ++round) {
                // Each round from the residuals where it starts: a column that follows one row
                // moves the others only in the next.
                if (m_system.Residuals(x.data(), fx.data()) != 0) break;
                const std::vector<double> before = x;
                bool followed = false;
                for (size_t i = 0; i < m_m; ++i) {
                    if (fx[i] == 0.0) continue;
                    size_t moved = 0, still = 0, follower = m_n;
                    double entry = 0.0;
                    bool unit = true;
                    bool fresh = false;  // a column that followed another row in this round
                    for (const auto& [j, v] : entries[i]) {
                        if (before[j] != m_x[j]) {
                            ++moved;
                            unit = unit && std::fabs(v) == 1.0;
                        } else if (x[j] != m_x[j]) {
                            fresh = true;
                        } else if (freeColumn(j, v) && x[j] != m_lower[j] && x[j] != m_upper[j] &&
                                   (heldBy[j] == -1 || heldBy[j] == static_cast<int64_t>(i))) {
                            ++still;
                            unit = unit && std::fabs(v) == 1.0;
                            follower = j, entry = v;
                        }
                    }
                    if (moved == 0 || still != 1 || fresh || (unitOnly && !unit)) continue;
                    x[follower] = Project(follower, x[follower] - fx[i] / entry);
                    followed = followed || x[follower] != m_x[follower];
                }
                if (!followed) break;
            }
        std::vector<bool> moved(m_n);
        for (size_t j = 0; j < m_n; ++j) moved[j] = x[j] != m_x[j];
        SettleSoleColumns(m_system, x, moved, [&](size_t j) { return !m_determined[j] && !output[j] && !stay(j); });
        m_system.Write(m_x.data());
    }

    // By column: whether a row of the two alone ties it to an output or to a determined column (a
    // stream's copy of it), so that it moves with that column, not on its own.
    std::vector<bool> Copies(const RowEntries& entries, const std::vector<bool>& output) const {
        std::vector<bool> copy(m_n, false);
        for (const auto& e : entries)
            if (Equality(e))
                for (size_t side = 0; side < 2; ++side)
                    if (output[e[side].first] || m_determined[e[side].first]) copy[e[1 - side].first] = true;
        return copy;
    }

    // Whether a point (the Jacobian's values and the residuals f there) meets every measure of an
    // answer: the tolerance over the scales and over the values (MetOverValues).
    bool Answers(const std::vector<double>& values, const std::vector<double>& f) const {
        size_t worst = m_m;
        return ScaledNorm(f) <= m_options.tolerance && MetOverValues(values, f, worst);
    }

    // Whether the point (the Jacobian's values and the residuals f there) meets the tolerance over
    // the variables' values and in the answer's measure (AnswerRows); worst tells the row that
    // misses most.
    bool MetOverValues(const std::vector<double>& values, const std::vector<double>& f, size_t& worst) const {
        return ValueNorm(values, f, worst) <= m_options.tolerance &&
               LargestOver(AnswerRows(values, f), values, f, worst) <= m_options.tolerance;
    }

    // Factors the Jacobian whose rows are scaled (ScaledValues) into m_lu, its pattern analysed
    // once while it stands; false where it is singular.
    bool FactorJacobian(const std::vector<double>& scaled) {
        return m_lu.Factor(static_cast<int32_t>(m_n), m_system.Start(), m_system.RowIndex(), scaled.data(), m_analysed);
    }

    // Newton's step at residuals f, from the Jacobian factored in m_lu over the rows' scales, with
    // no part in what the fixed values determine; with held factors (HoldIdleFactors), none in
    // their relations, and they stay.
    void NewtonStep(const std::vector<double>& f, std::vector<double>& step, const HeldFactors* held = nullptr) {
        for (size_t i = 0; i < m_m; ++i) step[i] = held && held->outside[i] ? 0.0 : -f[i] / m_rowScale[i];
        m_lu.Solve(step.data());
        if (held) held->Stay(step);
        KeepDetermined(step);
    }

    // By column: whether a procedure's row gives it (the procedure's output, a free unknown).
    std::vector<bool> OutputColumns() const { return m_system.OutputColumns(m_n); }

    // One step from the point: the Newton step and, where it fails or goes nowhere, the
    // regularised steps, from the least regularised on. A step that would take variables past the
    // bounds they sit at is taken with those held (least squares over the others, or, stepping
    // otherwise than kPlain, the step with those moves cut where it misses by less), and else cut
    // at the bounds. False where no step lowers the residuals; step keeps the last one tried.
    bool Step(const std::vector<double>& values, std::vector<double>& f, std::vector<double>& step) {
        const std::vector<double> scaled = ScaledValues(values);
        // correct, where given, is Newton's step over the factored Jacobian from other residuals
        // (Corrected).
        auto attempt = [&](double lambda, const Correction& correct = {}) {
            const std::vector<bool> held = Outward(step);
            if (std::find(held.begin(), held.end(), true) != held.end()) {
                std::vector<double> reduced(m_n);
                if (Regularised(scaled, f, std::max(lambda, 1e-12), reduced, held)) {
                    if (m_stepping != Stepping::kPlain) {
                        // The step itself with the held moves cut is a step of those held too.
                        std::vector<double> cut(step);
                        for (size_t j = 0; j < m_n; ++j)
                            if (held[j]) cut[j] = 0.0;
                        if (LinearMiss(scaled, f, cut) < LinearMiss(scaled, f, reduced)) reduced.swap(cut);
                    }
                    if (Search(reduced, scaled, f)) return true;
                }
            }
            return Search(step, scaled, f, correct);
        };
        if (FactorJacobian(scaled)) {
            m_analysed = true;
            NewtonStep(f, step);
            if (attempt(0.0, [&](const std::vector<double>& at, std::vector<double>& d) { NewtonStep(at, d); }))
                return true;
        } else {
            // Singular over the rows' scales, where a row that only a small K-value's term moves
            // weighs next to nothing (an incipient liquid's share of benzene, K 5e-10 at -150 C,
            // which only its equilibrium tells): over the rows' own magnitudes it may not be, and
            // the regularised steps below take such a column some 1e-9 of the way each time.
            if (m_stepping == Stepping::kOverMagnitudes && MagnitudeStep(values, f, MagnitudeRows(values), step) &&
                attempt(0.0))
                return true;
            // Where an absent phase's factor alone makes it singular, Newton's step with the factor
            // held (HoldIdleFactors): the regularised steps below take a column only part of the way
            // where the rows' scales leave it weak (an absent liquid's incipient composition in the
            // row of its procedure, which the slope in P sizes at P of 1e-4 bar).
            std::vector<double> heldValues = scaled;
            const HeldFactors held = HoldIdleFactors(values, heldValues, false);
            if (held.Any() && FactorJacobian(heldValues)) {
                m_analysed = true;
                NewtonStep(f, step, &held);
                if (attempt(0.0,
                            [&](const std::vector<double>& at, std::vector<double>& d) { NewtonStep(at, d, &held); }))
                    return true;
            }
        }
        const std::vector<bool> none(m_n, false);
        for (double lambda = 1e-10; lambda <= 1e2; lambda *= 1e3)
            if (Regularised(scaled, f, lambda, step, none) && attempt(lambda)) return true;
        return false;
    }

    double Project(size_t j, double v) const { return std::min(std::max(v, m_lower[j]), m_upper[j]); }

    // An absent phase's factor that no row moves (its relation idle, IdleFactors, and its product
    // with the other liquid's factor at 0 in the given vapour fraction's row) leaves the Jacobian
    // singular for it alone. It stays where it is (stays), and its relation is left to the phase's
    // fraction, which is at its border (outside: that row is no part of the step); in scaled, the
    // Jacobian's values over the rows' sizes, the factor's entry in its relation becomes 1. With
    // blind, so too a relation that moves with neither its fraction nor its factor, both below the
    // rounding of the 1 that it adds to the smaller (a free water of 2.8e-17 beside a gas, its
    // factor at 0, which the regularised steps then took only half the way each time): the
    // Jacobian is singular for that row, and the smaller of the two, which the relation holds,
    // stays. Where they are equal (a phase at its border, both at 0) the relation does not tell
    // which, and neither is held. Only the polishing holds those: in Newton's steps such a liquid
    // is as often a jump's rounding (a pure component's liquid of 6e-22 at its boiling point,
    // whose enthalpy given a hair inside the jump the held step would meet by a mix of the ends,
    // which the flash procedure does not give).
    HeldFactors HoldIdleFactors(const std::vector<double>& values, std::vector<double>& scaled, bool blind) const {
        const int32_t* start = m_system.Start();
        HeldFactors held{std::vector<bool>(m_n, false), std::vector<bool>(m_m, false)};
        auto hold = [&](int64_t column, int32_t at, size_t relation) {
            scaled[static_cast<size_t>(at)] = 1.0;
            held.stays[static_cast<size_t>(column)] = held.outside[relation] = true;
        };
        for (const System::PhaseRelation& r : m_system.PhaseRelations()) {
            // Idle: its relation does not move with the factor.
            if (r.factorAt < 0 || values[static_cast<size_t>(r.factorAt)] != 0.0) continue;
            const auto g = static_cast<size_t>(r.factor);
            if (std::all_of(values.begin() + start[g], values.begin() + start[g + 1],
                            [](double v) { return v == 0.0; })) {
                hold(r.factor, r.factorAt, r.row);
                continue;
            }
            if (!blind || r.fractionAt < 0 || values[static_cast<size_t>(r.fractionAt)] != 0.0) continue;
            const double fraction = m_x[static_cast<size_t>(r.fraction)], factor = m_x[g];
            if (fraction < factor)
                hold(r.fraction, r.fractionAt, r.row);
            else if (factor < fraction)
                hold(r.factor, r.factorAt, r.row);
        }
        return held;
    }

    // Newton's step with each row over its size in rows, that of its terms at the variables' own
    // magnitudes (MagnitudeRows): the pivots are then chosen as the rows' own terms weigh, so that
    // a trace's rows give the trace's step rather than a row of the larger variables whose residual
    // is their rounding. Rows whose terms are too small to be divided by keep their scale over the
    // variables' scales. Each column is factored times its variable's own magnitude as well (where
    // that is a normal double the rounding can be taken of), so that the pivots weigh a trace's
    // entries by the trace's size and a solve leaves its rounding in a trace's column at the
    // trace's own scale: over the rows alone the rows of the water at 1 left the rounding of their
    // own solve, 1e-29, in the shares of nitrogen at 6e-191 beside ethanol at 8e-90 in nearly pure
    // water at its boiling point, its balance missed by 1e161 of its size, and each band of the
    // larger rows brought that back, so that no step left less than none and T stayed 84 units in
    // the last place past the boiling point. An absent phase's factor that no row moves stays
    // where it is (HoldIdleFactors): else the Jacobian is singular for it alone (an absent
    // hydrocarbon liquid beside water's vapour at 1.6e-4 bar, whose incipient composition Newton's
    // regularised steps then took only some 8 % of the way each time). False where the Jacobian is
    // singular.
    bool MagnitudeStep(const std::vector<double>& values, const std::vector<double>& f, std::vector<double> rows,
                       std::vector<double>& step) {
        const int32_t* row = m_system.RowIndex();
        const int32_t* start = m_system.Start();
        for (size_t i = 0; i < m_m; ++i)
            if (!(rows[i] >= kSmallestNormal / std::numeric_limits<double>::epsilon()) || !std::isfinite(rows[i]))
                rows[i] = m_rowScale[i];
        std::vector<double> scaled(values);
        for (size_t k = 0; k < scaled.size(); ++k) {
            scaled[k] /= rows[static_cast<size_t>(row[k])];
            if (!std::isfinite(scaled[k])) return false;
        }
        const HeldFactors held = HoldIdleFactors(values, scaled, true);
        // By column: the magnitude that the factors take it over (1 where it has none).
        std::vector<double> columns(m_n, 1.0), factored(scaled);
        for (size_t j = 0; j < m_n; ++j) {
            const double own = OwnMagnitude(j);
            if (own >= kSmallestNormal / std::numeric_limits<double>::epsilon() && std::isfinite(own)) columns[j] = own;
            for (int32_t k = start[j]; k < start[j + 1]; ++k) factored[static_cast<size_t>(k)] *= columns[j];
        }
        if (!m_magnitudeLu.Factor(static_cast<int32_t>(m_n), start, row, factored.data(), m_magnitudeAnalysed, false))
            return false;
        m_magnitudeAnalysed = true;
        // The right-hand side in bands of its magnitudes, each solved apart and the steps added: in
        // one solve a row whose residual is far below the others' (a trace's balance at 1e-145
        // beside rows at 1) would be lost in the rounding of theirs. After each band, what the
        // step leaves of every row's right-hand side is worked out again, and the next band is
        // taken from what is left beyond the rounding of that row's terms: a band's solve leaves the
        // rounding of its own rows in a trace's columns (6e-44 in the shares of a trace whose feed
        // is 4e-260), which the following bands take away, some sixteen digits each.
        std::vector<double> rhs(m_m), left(m_m), terms(m_m), part(m_m);
        for (size_t i = 0; i < m_m; ++i) {
            rhs[i] = held.outside[i] ? 0.0 : -f[i] / rows[i];
            if (!std::isfinite(rhs[i])) return false;
        }
        std::fill(step.begin(), step.end(), 0.0);
        left = rhs;
        std::fill(terms.begin(), terms.end(), 0.0);
        // Whether row i still has more left than the rounding of its terms.
        auto open = [&](size_t i) {
            return !held.outside[i] && std::fabs(left[i]) > kStepRounding * (std::fabs(rhs[i]) + terms[i]);
        };
        // The largest that an open row has left.
        auto largest = [&]() {
            double top = 0.0;
            for (size_t i = 0; i < m_m; ++i)
                if (open(i)) top = std::max(top, std::fabs(left[i]));
            return top;
        };
        // The step that leaves least: a band's solve may leave more than it took where the Jacobian
        // is too ill-conditioned for its rows' rounding.
        std::vector<double> best = step;
        double top = largest(), least = top;
        for (int band = 0; band < kStepBands && top > 0.0 && std::isfinite(top); ++band) {
            for (size_t i = 0; i < m_m; ++i) part[i] = open(i) && std::fabs(left[i]) > top * kStepBand ? left[i] : 0.0;
            m_magnitudeLu.Solve(part.data());
            for (size_t j = 0; j < m_n; ++j) step[j] += part[j] * columns[j];
            left = rhs;
            std::fill(terms.begin(), terms.end(), 0.0);
            for (size_t j = 0; j < m_n; ++j)
                for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                    const double term = scaled[static_cast<size_t>(k)] * step[j];
                    left[static_cast<size_t>(row[k])] -= term;
                    terms[static_cast<size_t>(row[k])] += std::fabs(term);
                }
            top = largest();
            if (top < least) least = top, best = step;
        }
        step = std::move(best);
        // A procedure's output that its procedure gives without a slope at the point (its row's
        // entries for the other unknowns all 0) moves by its row's residual alone: the solve leaves
        // in it the rounding of the rows that it shares a pivot with, and over such a row's terms
        // that is a miss of all of them (the three-phase flash's LOCK1, which its procedure gives as
        // 0, moved to 6e-63 beside the steps of a trace of ethane at 4e-40, and the polishing
        // refused the step that met the ethane's balance).
        std::vector<int64_t> output(m_m, -1), entry(m_m, -1);  // by row: the output's column and entry
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (m_system.Output(i, column) != nullptr && column >= 0 && !m_determined[static_cast<size_t>(column)])
                output[i] = column;
        }
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; !m_determined[j] && k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (output[i] < 0 || scaled[static_cast<size_t>(k)] == 0.0) continue;
                if (output[i] == static_cast<int64_t>(j))
                    entry[i] = k;
                else
                    output[i] = -1;
            }
        for (size_t i = 0; i < m_m; ++i)
            if (output[i] >= 0 && entry[i] >= 0)
                step[static_cast<size_t>(output[i])] = rhs[i] / scaled[static_cast<size_t>(entry[i])];
        held.Stay(step);
        return true;
    }

    // Whether Newton's step from the point (the Jacobian factored there) moves some variable beyond
    // its own rounding: relative to its own value, so that a trace must still be right to its own
    // size, and by more than the grains of a subnormal or zero value. beyond gets the variables that
    // sit at a bound which such a step would take them past: the state that the rows ask for lies
    // beyond the bound (a K-value below its type's 1e-14), and no step within the bounds reaches it.
    bool Gains(const std::vector<double>& f, std::vector<size_t>& beyond) {
        std::vector<double> step(m_n);
        NewtonStep(f, step);
        // A procedure's output that stands at its procedure's value moves only as its inputs do:
        // where they stay within their rounding the procedure gives it as it is.
        std::vector<bool> follows(m_n, false);
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (m_system.Output(i, column) != nullptr && column >= 0 && f[i] == 0.0)
                follows[static_cast<size_t>(column)] = true;
        }
        bool gains = false;
        for (size_t j = 0; j < m_n; ++j) {
            if (follows[j]) continue;
            const double rounding =
                std::max(kStepRounding * OwnMagnitude(j), kSubnormalGrains * std::numeric_limits<double>::denorm_min());
            if (std::fabs(step[j]) <= rounding) continue;
            gains = true;
            if (Project(j, m_x[j] + step[j]) == m_x[j]) beyond.push_back(j);
        }
        return gains;
    }
    // Whether a procedure's row of a phase fraction that lies inside its range (0, 1) misses.
    bool MissedInBand(const std::vector<double>& f) const {
        const std::vector<bool>& fractions = m_system.PhaseFractions();
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (f[i] == 0.0 || m_system.Output(i, column) == nullptr || column < 0) continue;
            const auto j = static_cast<size_t>(column);
            if (fractions[j] && m_x[j] > 0.0 && m_x[j] < 1.0) return true;
        }
        return false;
    }
    // Whether a fraction is given (OwnSizes).
    bool Given() const {
        return std::any_of(m_own.begin(), m_own.end(), [](double own) { return own < HUGE_VAL; });
    }
    // Whether Newton's step from the point (the Jacobian factored there) would take a variable past
    // a bound at which it sits other than a fraction's end, 0 or 1.
    bool PressedAgainstBound(const std::vector<double>& f) {
        std::vector<double> step(m_n);
        NewtonStep(f, step);
        for (size_t j : HeldAtBounds(step))
            if (m_x[j] != 0.0 && m_x[j] != 1.0) return true;
        return false;
    }
    double ColumnScale(size_t j) const { return std::max(std::fabs(m_x[j]), m_typeScale[j]); }
    // The magnitude whose rounding a column's value carries where the models take it: a temperature
    // in C is taken in kelvin by every procedure and property relation, so that its rounding there
    // is the kelvin's (5.7e-14 at 0.5 C, where its value in C has units of 1.1e-16).
    double OwnMagnitude(size_t j) const { return std::fabs(m_celsius[j] ? m_x[j] + kZeroCelsius : m_x[j]); }
    // The size whose epsilon is a unit in the last place of the column's value: kValueRounding of
    // it is as many of those units as the checks after the solve move P by. A temperature in C is
    // taken at no less than its type's scale: the checks move T by units of its value in kelvin, as
    // the procedures take it, where its value in C near 0 has far finer ones (a vapour fraction of
    // 1e-12 given at -0.4 C was then missed beyond them by 9e-14); by the kelvin's own, a slope
    // taken across a pure component's boiling jump would take a state inside it for met. Nor at
    // less than a unit in the last place of its kelvin, the finest move that the procedures tell:
    // below 4 C in magnitude kValueRounding of the type's scale is a half or a quarter of one, and a
    // vapour fraction given between the procedure's values at adjacent doubles of T in kelvin
    // (nearly pure hexane with 4e-6 of water at -1.6 C, where a unit moves it by 7e-10, and a
    // trace's share in its vapour by 8e-10 of itself) was met by neither, the steps moving T in C
    // within one such unit until the iterations ran out.
    double RoundedSize(size_t j) const {
        if (!m_celsius[j]) return Unit(m_x[j]) / std::numeric_limits<double>::epsilon();
        return std::max(Unit(ColumnScale(j)) / std::numeric_limits<double>::epsilon(),
                        Unit(OwnMagnitude(j)) / kValueRounding);
    }

    // A step with no part in the variables that the fixed values determine.
    void KeepDetermined(std::vector<double>& step) const {
        for (size_t j = 0; j < m_n; ++j)
            if (m_determined[j]) step[j] = 0.0;
    }

    // Per row, the largest of its entries times size(j) over the columns that are not determined
    // (a determined variable is a constant of the other rows: how far a residual is from met is
    // not measured by moves that it never makes), or over all its columns where every one is.
    template <class Size>
    std::vector<double> RowSizes(const std::vector<double>& values, const Size& size) const {
        std::vector<double> open(m_m, 0.0), all(m_m, 0.0);
        std::vector<bool> hasOpen(m_m, false);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                const double term = std::fabs(values[static_cast<size_t>(k)]) * size(j);
                all[i] = std::max(all[i], term);
                if (!m_determined[j]) open[i] = std::max(open[i], term), hasOpen[i] = true;
            }
        for (size_t i = 0; i < m_m; ++i)
            if (!hasOpen[i]) open[i] = all[i];
        return open;
    }

    // The row scales at the current point, from the Jacobian's values.
    void Scale(const std::vector<double>& values) {
        m_rowScale = RowSizes(values, [&](size_t j) { return ColumnScale(j); });
        for (double& r : m_rowScale)
            if (!(r > 0.0) || !std::isfinite(r)) r = 1.0;
    }
    double ScaledNorm(const std::vector<double>& f) const {
        double norm = 0.0;
        for (size_t i = 0; i < m_m; ++i)
            if (!(std::fabs(f[i]) <= m_kink[i])) norm = std::max(norm, std::fabs(f[i]) / m_rowScale[i]);
        return norm;
    }

    // By row: whether it holds a variable that a bound holds against its own row. A variable whose
    // row has it as its one unknown that moves it (the others determined by the fixed values) and
    // would take it past the bound it sits at is held there: the bound is part of the problem (a
    // K-value below its type's lower bound, 1e-14), so that neither that row nor a row that reads
    // the variable can be met to its own size; they are met as far as the bound allows, over the
    // variables' scales, and the others to their own size. columns, where given, gets the variables.
    std::vector<bool> HeldAtBounds(const std::vector<double>& values, const std::vector<double>& f,
                                   std::vector<size_t>* columns = nullptr) const {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        std::vector<int64_t> only(m_m, -1);  // by row: its one moving unknown's entry, or -2 for more
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (m_determined[j] || values[static_cast<size_t>(k)] == 0.0) continue;
                only[i] = only[i] == -1 ? k : -2;
            }
        std::vector<bool> held(m_m, false);
        for (size_t j = 0; j < m_n; ++j) {
            const bool low = m_x[j] <= m_lower[j], high = m_x[j] >= m_upper[j];
            bool against = false;
            for (int32_t k = start[j]; (low || high) && k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (only[i] != k) continue;
                const double move = -f[i] / values[static_cast<size_t>(k)];
                against = against || (low && move < 0.0) || (high && move > 0.0);
            }
            if (against && columns != nullptr) columns->push_back(j);
            for (int32_t k = start[j]; against && k < start[j + 1]; ++k)
                if (values[static_cast<size_t>(k)] != 0.0) held[static_cast<size_t>(row[k])] = true;
        }
        return held;
    }

    // By row: the largest of its entries times the variables' magnitudes (their type's scale where
    // a variable is 0).
    std::vector<double> MagnitudeRows(const std::vector<double>& values) const {
        return RowSizes(values, [&](size_t j) { return m_x[j] != 0.0 ? std::fabs(m_x[j]) : m_typeScale[j]; });
    }

    // The largest residual over its row's size (1 where the size is no positive number), but the
    // rows that a bound holds, those within the grains of their subnormal variables, and those
    // within the rounding of their own evaluation: the rows that are met as far as the point can
    // tell. worst tells its row.
    double LargestOver(const std::vector<double>& sizes, const std::vector<double>& values,
                       const std::vector<double>& f, size_t& worst) const {
        const std::vector<double> grains = Grains(values);
        const std::vector<bool> held = HeldAtBounds(values, f);
        double norm = 0.0;
        for (size_t i = 0; i < m_m; ++i) {
            const double e = Over(i, sizes[i], f[i], grains[i], held[i], norm);
            if (e > norm || !std::isfinite(e)) norm = e, worst = i;
        }
        return norm;
    }

    // Row i's residual fi over its size (1 where that is no positive number) where it exceeds
    // beyond or is no number, else 0; 0 as well where the row is met as far as the point can tell
    // (LargestOver).
    double Over(size_t i, double size, double fi, double grains, bool held, double beyond) const {
        if (held || WithinGrains(fi, grains) || std::fabs(fi) <= m_kink[i] || std::fabs(fi) <= m_mixed[i]) return 0.0;
        const double e = std::fabs(fi) / (size > 0.0 && std::isfinite(size) ? size : 1.0);
        if (!(e > beyond || !std::isfinite(e))) return 0.0;
        return e > m_options.tolerance && m_system.WithinRounding(i, m_x.data(), fi) ? 0.0 : e;
    }

    // By row: whether it is a procedure's row whose output is a free unknown, met in the answer's
    // measure (AnswerRows).
    std::vector<bool> OutputsMet(const std::vector<double>& values, const std::vector<double>& f) const {
        const std::vector<double> sizes = AnswerRows(values, f);
        std::vector<bool> met(m_m, false);
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            met[i] = m_system.Output(i, column) != nullptr && column >= 0 &&
                     !m_determined[static_cast<size_t>(column)] && std::fabs(f[i]) <= m_options.tolerance * sizes[i];
        }
        return met;
    }

    // By row: whether it is met over the values, as ValueNorm weighs it.
    std::vector<bool> MetOverValueRows(const std::vector<double>& values, const std::vector<double>& f) const {
        const std::vector<double> sizes = ValueRows(values, kSmallestNormal), grains = Grains(values);
        const std::vector<bool> held = HeldAtBounds(values, f);
        std::vector<bool> met(m_m);
        for (size_t i = 0; i < m_m; ++i)
            met[i] = Over(i, sizes[i], f[i], grains[i], held[i], m_options.tolerance) == 0.0;
        return met;
    }

    // By row: the residual that one grain (the least double) of each of its subnormal variables
    // makes. A variable below the smallest normal double is known only to that grain, so that a row
    // that reads it (a trace's subnormal composition times a large K-value) is met within a few of
    // them, however large they are beside its terms.
    std::vector<double> Grains(const std::vector<double>& values) const {
        std::vector<double> grains(m_m, 0.0);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            if (m_x[j] != 0.0 && std::fabs(m_x[j]) < kSmallestNormal)
                for (int32_t k = start[j]; k < start[j + 1]; ++k)
                    grains[static_cast<size_t>(row[k])] +=
                        std::fabs(values[static_cast<size_t>(k)]) * std::numeric_limits<double>::denorm_min();
        return grains;
    }

    // The largest residual over its size (sizes) of the rows that miss by more than kValueRounding of
    // it and by more than kRoundingUnits of their rounding, but those that a bound holds or that lie
    // within the grains of their subnormal variables: 0 where each is met as far as the answer's
    // measure and doubles tell. A token tree's rounding is that of its evaluation; a procedure's is
    // its own, unknown here, and its row is met within what units in the last place of the unknowns
    // that it reads move it by (of T in kelvin, as the procedures take it). beyond, where given,
    // marks those rows.
    double BeyondRounding(const std::vector<double>& sizes, const std::vector<double>& values,
                          const std::vector<double>& f, std::vector<bool>* beyond = nullptr) const {
        auto over = [&](size_t i) {
            return std::fabs(f[i]) / (sizes[i] > 0.0 && std::isfinite(sizes[i]) ? sizes[i] : 1.0);
        };
        std::vector<size_t> rows;
        for (size_t i = 0; i < m_m; ++i)
            if (!(over(i) <= kValueRounding)) rows.push_back(i);
        if (rows.empty()) return 0.0;
        const std::vector<double> grains = Grains(values);
        const std::vector<bool> held = HeldAtBounds(values, f), past = ReadPastBounds(values, f);
        std::vector<double> inputs(m_m, 0.0);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                inputs[static_cast<size_t>(row[k])] +=
                    std::fabs(values[static_cast<size_t>(k)]) * kRoundingUnits * Unit(OwnMagnitude(j));
        double largest = 0.0;
        if (beyond) beyond->assign(m_m, false);
        for (size_t i : rows) {
            if (held[i] || past[i] || WithinGrains(f[i], grains[i])) continue;
            const bool rounding = m_system.FromProcedure(i)
                                      ? std::fabs(f[i]) <= inputs[i]
                                      : m_system.WithinRounding(i, m_x.data(), f[i] / kRoundingUnits);
            if (rounding) continue;
            largest = std::max(largest, over(i));
            if (beyond) (*beyond)[i] = true;
        }
        return largest;
    }

    // Whether a step moves each variable that the rows read by no more than the tolerance of its
    // scale. Those that they do not read follow them by their own rows, some by far more over
    // their scales (a stream's volume flow by 1e-10 where its vapour fraction of 1.5e-7 moves by
    // 4e-13 towards the given H).
    bool WithinScales(const std::vector<double>& step, const std::vector<bool>& rows) const {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j) {
            bool read = false;
            for (int32_t k = start[j]; !read && k < start[j + 1]; ++k) read = rows[static_cast<size_t>(row[k])];
            if (read && !(std::fabs(step[j]) <= m_options.tolerance * ColumnScale(j))) return false;
        }
        return true;
    }

    // By row: whether it reads a procedure's output that sits at a bound past which the procedure
    // gives it (OutputsPastBounds; the output's own row too): such a row is met no further than the
    // bound allows.
    std::vector<bool> ReadPastBounds(const std::vector<double>& values, const std::vector<double>& f) const {
        std::vector<bool> reads(m_m, false);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j : OutputsPastBounds(f))
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                if (values[static_cast<size_t>(k)] != 0.0) reads[static_cast<size_t>(row[k])] = true;
        return reads;
    }
    static bool WithinGrains(double f, double grains) { return std::fabs(f) <= kSubnormalGrains * grains; }

    // The largest residual over its row's entries times the variables' values, however small
    // those terms are (down to floor; by default the smallest normal double, below which a value's
    // rounding is absolute): the residuals in the equations' own terms at the point, so that a
    // trace meets its equations to its own size. A row whose terms are all 0 is met only by a
    // residual that is nothing beside the floor; one within the grains of its subnormal variables
    // is met. worst tells its row.
    double ValueNorm(const std::vector<double>& values, const std::vector<double>& f, size_t& worst,
                     double floor = kSmallestNormal) const {
        return LargestOver(ValueRows(values, floor), values, f, worst);
    }

    // By row: the largest of its entries times the variables' values, no less than floor.
    std::vector<double> ValueRows(const std::vector<double>& values, double floor) const {
        std::vector<double> rows(m_m, floor);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                double& r = rows[static_cast<size_t>(row[k])];
                r = std::max(r, std::fabs(values[static_cast<size_t>(k)] * m_x[j]));
            }
        return rows;
    }

    // Moves to x (held inside the bounds) where keep(values, f) holds there, with the Jacobian's
    // values, the residuals and the row scales at it; else stays where it is. x gets the point left.
    template <class Keep>
    bool Try(std::vector<double>& x, std::vector<double>& values, std::vector<double>& f, const Keep& keep) {
        for (size_t j = 0; j < m_n; ++j) x[j] = Project(j, x[j]);
        std::vector<double> ft(m_m), vt(values.size());
        if (!std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }) ||
            m_system.Residuals(x.data(), ft.data()) != 0 || m_system.Jacobian(x.data(), vt.data()) != 0) {
            m_system.Write(m_x.data());
            return false;
        }
        std::swap(m_x, x);
        Scale(vt);
        if (keep(vt, ft)) {
            f.swap(ft);
            values.swap(vt);
            return true;
        }
        std::swap(m_x, x);
        Scale(values);
        m_system.Write(m_x.data());
        return false;
    }

    // The row that holds a given fraction (OwnSizes) which a move took from one side of its root (f)
    // to the other (ft), there missing it by some of the fraction's own size, and by more than the
    // tolerance over size(i); m_m where none. Such a move went past a phase border, where the
    // procedure's fraction has a kink (a vapour fraction of 1 up to the dew point's pressure, falling
    // steeply beyond it) and lies flat at the end of its range: the move's slope tells nothing
    // across the kink, and the flat side may miss by less than the near one and still be no answer
    // (a given VF of 1 - 1e-9 is missed by 1e-9 at every P below the dew point, hundreds of units in
    // the last place away, where the direct flash has no liquid within the rounding of P).
    template <class Size>
    size_t FlatLanding(const std::vector<double>& f, const std::vector<double>& ft, const Size& size) const {
        size_t row = m_m;
        double worst = 0.0;
        for (size_t i = 0; i < m_m; ++i) {
            if (!(m_own[i] < HUGE_VAL) || !Opposite(f[i], ft[i]) || !(std::fabs(ft[i]) >= 0.5 * m_own[i])) continue;
            const double e = std::fabs(ft[i]) / size(i);
            if (e > m_options.tolerance && e > worst) worst = e, row = i;
        }
        return row;
    }

    // The root of the row on the move of the columns `moving` from the point near (residuals fNear)
    // to the point far (fFar), the other columns as at far, by halving: its sign tells the points
    // between apart, whatever the other rows there. near and far become the last bracket's ends;
    // false where the row does not change sign between them. adjacent tells that no point lies
    // between the ends: the root is as close as doubles tell it. Where values (the Jacobian's) are
    // given, the procedures' outputs stand at their procedures' values at each point (At).
    bool Bracket(size_t row, const std::vector<bool>& moving, std::vector<double>& near, std::vector<double>& fNear,
                 std::vector<double>& far, std::vector<double>& fFar, bool& adjacent,
                 const std::vector<double>* values = nullptr) {
        adjacent = false;
        if (values == nullptr)
            for (size_t j = 0; j < m_n; ++j)
                if (!moving[j]) near[j] = far[j];
        if (!Opposite(fNear[row], fFar[row])) return false;
        const bool negative = fNear[row] < 0.0;
        std::vector<double> x(m_n), fx(m_m);
        // Whether x is one of the ends in the columns that move.
        auto atEnd = [&](const std::vector<double>& end) {
            for (size_t j = 0; j < m_n; ++j)
                if (moving[j] && x[j] != end[j]) return false;
            return true;
        };
        for (int k = 0; k < 64; ++k) {
            for (size_t j = 0; j < m_n; ++j) x[j] = Project(j, near[j] + 0.5 * (far[j] - near[j]));
            adjacent = atEnd(near) || atEnd(far);
            if (adjacent || At(x, fx, values) != 0) break;
            if ((fx[row] < 0.0) == negative && fx[row] != 0.0) {
                near.swap(x), fNear.swap(fx);
            } else {
                far.swap(x), fFar.swap(fx);
                // The crossing met exactly at a double: both ends are that point.
                if (fFar[row] == 0.0) {
                    near = far, fNear = fFar, adjacent = true;
                    break;
                }
            }
        }
        m_system.Write(m_x.data());
        return true;
    }

    // The residuals fx at x (0 where they can be evaluated); where values (the Jacobian's) are given,
    // with each procedure's output that is a free unknown at its procedure's value there first
    // (AtProcedures), and fx the residuals at that point. Chained, a procedure that reads another's
    // output (an absent liquid's entropy, of its incipient composition at T) is taken again at the
    // value that the other gave, until no output moves, so that the point is the procedures' state
    // at its inputs (BetweenDoubles); else it stands at the value for the output as it was.
    int At(std::vector<double>& x, std::vector<double>& fx, const std::vector<double>* values, bool chained = false) {
        int status = m_system.Residuals(x.data(), fx.data());
        if (status != 0 || values == nullptr) return status;
        for (int pass = 0; pass < (chained ? kChainedCalls : 1); ++pass) {
            const std::vector<double> before = x;
            if (!AtProcedures(*values, x, fx)) return status;
            status = m_system.Residuals(x.data(), fx.data());
            if (status != 0 || x == before) return status;
        }
        return status;
    }

    // x with each procedure's output that is a free unknown at its procedure's value there (fx the
    // residuals at x), and what equals one by an equation of the two alone (a stream's composition
    // and its flash's) moved with it. True where an output moved.
    bool AtProcedures(const std::vector<double>& values, std::vector<double>& x, const std::vector<double>& fx) const {
        const std::vector<double> at = x;
        if (!m_system.Substitute(x.data(), fx.data(), m_determined)) return false;
        // An output that the residual took to within its old value's rounding of 0 may have lost its
        // procedure's value in the subtraction (a trace's incipient share of 7e-204 where a step left
        // 3e-26 comes out 0): such outputs are put at their procedures' values where they now stand.
        std::vector<bool> kept(m_determined);
        bool lost = false;
        for (size_t j = 0; j < m_n; ++j) {
            const bool cancelled = x[j] != at[j] && std::fabs(x[j]) <= kStepRounding * std::fabs(at[j]);
            lost = lost || cancelled;
            kept[j] = kept[j] || !cancelled;
        }
        std::vector<double> fy(m_m);
        if (lost && m_system.Residuals(x.data(), fy.data()) == 0) m_system.Substitute(x.data(), fy.data(), kept);
        std::vector<bool> moved(m_n);
        for (size_t j = 0; j < m_n; ++j) moved[j] = x[j] != at[j];
        SpreadOverEqualities(m_system, values, at, m_options.tolerance, x, moved,
                             [&](size_t j) { return !m_determined[j]; });
        return true;
    }

    // A step of the polishing that landed on the flat of an absent phase (FlatLanding): the state
    // kept is the one at the end of the root's last bracket on the step that misses the row least,
    // with the outputs at their procedures' values there, while the tolerance over the scales stays
    // met: the two adjacent states across the kink, where doubles cannot tell it.
    void Crossing(const std::vector<double>& from, const std::vector<double>& fFrom, std::vector<double>& values,
                  std::vector<double>& f, const std::vector<double>& sizes) {
        const size_t row = FlatLanding(fFrom, f, [&](size_t i) { return sizes[i]; });
        if (row == m_m) return;
        std::vector<double> near = from, fNear = fFrom, far = m_x, fFar = f;
        bool adjacent = false;
        if (!Bracket(row, std::vector<bool>(m_n, true), near, fNear, far, fFar, adjacent)) return;
        const bool nearer = std::fabs(fNear[row]) < std::fabs(fFar[row]);
        std::vector<double> x = nearer ? near : far, fx = nearer ? fNear : fFar;
        if (x == m_x || std::fabs(fx[row]) > std::fabs(f[row])) return;
        AtProcedures(values, x, fx);
        const double missed = std::fabs(f[row]), span = std::fabs(fNear[row] - fFar[row]);
        if (Try(x, values, f,
                [&](const std::vector<double>&, const std::vector<double>& ft) {
                    return ScaledNorm(ft) <= m_options.tolerance && std::fabs(ft[row]) <= missed;
                }) &&
            adjacent && span <= kKinkSpan && m_own[row] <= kKinkSpan)
            m_kink[row] = std::max(m_kink[row], span);
    }

    // By column: the inputs of row's procedure (its entries but its output) for which take holds;
    // any tells whether there is one.
    template <class Take>
    std::vector<bool> RowInputs(size_t row, const Take& take, bool& any) const {
        int64_t output = -1;
        m_system.Output(row, output);
        std::vector<bool> inputs(m_n, false);
        any = false;
        const int32_t* start = m_system.Start();
        const int32_t* index = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                if (static_cast<size_t>(index[k]) == row && static_cast<int64_t>(j) != output && take(j))
                    inputs[j] = any = true;
        return inputs;
    }

    // A step of the main iterations that landed on the flat of an absent phase (FlatLanding) takes
    // that row's inputs (its procedure's, as T and P; not its output) only as far as the end of the
    // root's last bracket on the step that misses the row least, and the other variables the whole
    // step: where the row's slope across the kink is no slope at all, it may carry T or P far into
    // the flat while the other rows' residuals fall (a vapour fraction of 1e-12 beside a nearly
    // pure liquid's bubble point, whose pressure the start had to a unit in its last place, moved
    // by 1.5e-5 bar in a stream, where no step leads back): a fraction given within kKinkSpan of
    // the end of its range, whose kink doubles cannot tell. Those inputs are then held where they
    // are: the next steps' slope across the kink would carry them off again. Where the bracket's
    // ends are adjacent doubles, the row is met as far as doubles tell it: within the jump of its
    // residual between them (m_kink), in every measure.
    void BackToCrossing(std::vector<double>& trial, std::vector<double>& ft, const std::vector<double>& f) {
        const size_t row = FlatLanding(f, ft, [&](size_t i) { return OwnScale(i, m_rowScale[i]); });
        if (row == m_m || !(m_own[row] <= kKinkSpan)) return;
        bool any = false;
        const std::vector<bool> moving = RowInputs(
            row, [&](size_t j) { return trial[j] != m_x[j]; }, any);
        if (!any) return;
        std::vector<double> near = m_x, fNear(m_m), far = trial, fFar = ft;
        for (size_t j = 0; j < m_n; ++j)
            if (!moving[j]) near[j] = far[j];
        // Only a kink that doubles cannot tell: where the fraction jumps between adjacent doubles by
        // more (the three phases of water and hexane at their one temperature), the state jumps, and
        // the checks tell that. The variables hold the point that the step takes.
        bool adjacent = false;
        if (m_system.Residuals(near.data(), fNear.data()) == 0 &&
            Bracket(row, moving, near, fNear, far, fFar, adjacent) && adjacent &&
            std::fabs(fNear[row] - fFar[row]) <= kKinkSpan) {
            const bool nearer = std::fabs(fNear[row]) < std::fabs(fFar[row]);
            m_kink[row] = std::max(m_kink[row], std::fabs(fNear[row] - fFar[row]));
            trial = nearer ? near : far;
            ft = nearer ? fNear : fFar;
            for (size_t j = 0; j < m_n; ++j) m_pinned[j] = m_pinned[j] || moving[j];
        }
        m_system.Write(trial.data());
    }

    // The point with the columns `moving` moved by units in the last place of each (signed), the
    // others as they are, inside the bounds; each column by no more than its own cap's units, where
    // caps are given.
    void Moved(const std::vector<bool>& moving, double units, std::vector<double>& x,
               const std::vector<double>* caps = nullptr) const {
        for (size_t j = 0; j < m_n; ++j) {
            const double unit = Unit(m_x[j]);
            const double by = caps == nullptr ? units : std::clamp(units, -(*caps)[j], (*caps)[j]);
            x[j] = moving[j] ? Project(j, m_x[j] + by * unit) : m_x[j];
        }
    }

    // Where row r's residual changes sign from the point's, its inputs `moving` going out both ways
    // in turn by moves that double from a unit in their last place, up to `reach` units (each no
    // farther than its cap, where caps are given): the bracket halved to adjacent doubles across
    // (Bracket), near at the point's side and far across. units gets the move that found it; false
    // where none does.
    bool Crossing(size_t r, const std::vector<bool>& moving, double reach, const std::vector<double>* caps,
                  const std::vector<double>& f, std::vector<double>& near, std::vector<double>& fNear,
                  std::vector<double>& far, std::vector<double>& fFar, bool& adjacent, double& units,
                  const std::vector<double>* values = nullptr) {
        far.resize(m_n), fFar.resize(m_m);
        for (units = 1.0; units <= reach; units *= 2.0)
            for (const double side : {1.0, -1.0}) {
                Moved(moving, side * units, far, caps);
                if (far == m_x || At(far, fFar, values) != 0) continue;
                if (!Opposite(f[r], fFar[r])) continue;
                near = m_x, fNear = f;
                return Bracket(r, moving, near, fNear, far, fFar, adjacent, values);
            }
        m_system.Write(m_x.data());
        return false;
    }

    // Keeps the nearer of the adjacent doubles across row r's crossing (near and far, their
    // residuals fNear and fFar), with the outputs at their procedures' values there, and holds the
    // inputs `moving` there where pin says so: the row is met as far as doubles tell it, within the
    // jump of its residual between them (m_kink). False where the point could not move there.
    bool KeepCrossing(size_t r, const std::vector<bool>& moving, bool pin, std::vector<double>& near,
                      std::vector<double>& fNear, std::vector<double>& far, std::vector<double>& fFar,
                      std::vector<double>& values, std::vector<double>& f) {
        const bool nearer = std::fabs(fNear[r]) < std::fabs(fFar[r]);
        std::vector<double> x = nearer ? near : far;
        AtProcedures(values, x, nearer ? fNear : fFar);
        const double span = std::fabs(fNear[r] - fFar[r]);
        if (!Try(x, values, f, [](const std::vector<double>&, const std::vector<double>&) { return true; }))
            return false;
        m_kink[r] = span;
        for (size_t j = 0; pin && j < m_n; ++j) m_pinned[j] = m_pinned[j] || moving[j];
        return true;
    }

    // A given fraction within kKinkSpan of the end of its range whose procedure gives that end at
    // the point (OnFlat): the point lies on the flat beyond the phase border, where the row has no
    // slope and the steps, whose other rows are met, do not reach the border (a given VF of 1 - 1e-12
    // some seventy units in the last place of P below the dew point). The row's inputs (T or P; not
    // its output) go out from the point both ways in turn, by moves that double from a unit in their
    // last place, the other variables as they are, until the row's residual changes sign (the nearer
    // border first); then by halving to the adjacent doubles across the kink, where the state is kept
    // as BackToCrossing keeps it, with the outputs at their procedures' values there. Tried once per
    // row; true where it moved.
    bool ToBorder(size_t r, std::vector<double>& values, std::vector<double>& f) {
        if (m_bordered[r] || m_kink[r] > 0.0 || !OnFlat(r, f)) return false;
        m_bordered[r] = true;
        bool any = false;
        const std::vector<bool> moving = RowInputs(
            r, [&](size_t j) { return !m_determined[j] && !m_pinned[j]; }, any);
        if (!any) return false;
        std::vector<double> near, fNear, far, fFar;
        bool adjacent = false;
        double units = 0.0;
        const bool bracketed = Crossing(r, moving, std::ldexp(1.0, kBorderDoublings - 1), nullptr, f, near, fNear, far,
                                        fFar, adjacent, units);
        // A jump between adjacent doubles from one lone phase to the other (a pure component's
        // boiling point): the given fraction lies inside it, where the procedure gives only its
        // ends, and the row stays measured over its own size. (Beside a nearly pure component's,
        // whose jump ends short of the range's other end, the state that doubles tell is met as the
        // others are, below.)
        if (bracketed && adjacent && std::fabs(fNear[r] - fFar[r]) >= 1.0 - kKinkSpan) {
            m_jumped[r] = true;
            return false;
        }
        // A border within the rounding of the inputs (as many units in their last place as
        // kValueRounding counts): the point is at it as far as the checks tell, and the row is met
        // as the others are.
        if (units <= kValueRounding / std::numeric_limits<double>::epsilon() || !bracketed || !adjacent) return false;
        return KeepCrossing(r, moving, true, near, fNear, far, fFar, values, f);
    }

    // A given fraction (OwnSizes), or a phase fraction that a procedure gives as a free output, that
    // the steps leave unmet over its own terms where its procedure moves by more than those between
    // the doubles that its inputs take where the models take them: a vapour fraction of 1 - 1e-9 at
    // 0.5 C moves by 2.2e-15 a unit in the last place of T in kelvin, which holds 512 units of T in
    // C, and the steps, sized in C, go to and fro inside one (the free water of 2.4e-7 that a vapour
    // given beside it leaves, likewise). The row's crossing is looked for as ToBorder looks for a
    // border, each input moved no farther than kValueRounding counts units of it where the models
    // take it (OwnMagnitude); where the bracket's ends are adjacent doubles, the nearer is kept as
    // ToBorder keeps it, but its inputs are not held: the given fraction's mismatch there is the
    // closure's to share, and where they are held the other rows share it by least squares, an
    // absent liquid too. Only where the kept double meets the fraction as the checks after the solve
    // hold it (FractionRoom): across a jump of the state (where two liquids boil together, from none
    // of the vapour to 0.72 of it) no double does. Tried once per row; true where it moved.
    bool ToCrossing(size_t r, std::vector<double>& values, std::vector<double>& f) {
        if (m_crossed[r] || m_kink[r] > 0.0) return false;
        m_crossed[r] = true;
        const auto open = [&](size_t j) { return !m_determined[j] && !m_pinned[j]; };
        bool any = false;
        std::vector<bool> moving;
        // The fraction: a given one's own size, or a phase fraction that the procedure gives; or,
        // for a row of phase fractions alone, some of which procedures give (their closure), the
        // least of those,
        // the row's crossing then looked for over those procedures' inputs with their outputs at
        // their values.
        double fraction = m_own[r];
        const std::vector<double>* at = nullptr;
        int64_t output = -1;
        const bool procedure = m_system.Output(r, output) != nullptr;
        if (fraction < HUGE_VAL) {
            moving = RowInputs(r, open, any);
        } else if (procedure) {
            if (output < 0 || m_determined[static_cast<size_t>(output)] ||
                !m_system.PhaseFractions()[static_cast<size_t>(output)])
                return false;
            fraction = m_x[static_cast<size_t>(output)];
            moving = RowInputs(r, open, any);
        } else {
            const std::vector<bool>& fractions = m_system.PhaseFractions();
            bool ignored = false;
            const std::vector<bool> read = RowInputs(
                r, [](size_t) { return true; }, ignored);
            for (size_t j = 0; j < m_n; ++j)
                if (read[j] && !fractions[j] && !m_determined[j]) return false;
            moving.assign(m_n, false);
            for (size_t i = 0; i < m_m; ++i) {
                int64_t column = -1;
                if (m_system.Output(i, column) == nullptr || column < 0) continue;
                const auto c = static_cast<size_t>(column);
                if (!read[c] || !fractions[c] || m_determined[c] || !(m_x[c] > 0.0)) continue;
                fraction = std::min(fraction, m_x[c]);
                bool some = false;
                const std::vector<bool> inputs = RowInputs(i, open, some);
                for (size_t j = 0; some && j < m_n; ++j) moving[j] = moving[j] || inputs[j];
                any = any || some;
            }
            at = &values;
        }
        if (!any) return false;
        std::vector<double> caps(m_n, 0.0);
        double reach = 0.0;
        for (size_t j = 0; j < m_n; ++j) {
            if (!moving[j]) continue;
            caps[j] = kValueRounding * Unit(OwnMagnitude(j)) / (std::numeric_limits<double>::epsilon() * Unit(m_x[j]));
            reach = std::max(reach, caps[j]);
        }
        std::vector<double> near, fNear, far, fFar;
        bool adjacent = false;
        double units = 0.0;
        if (!Crossing(r, moving, reach, &caps, f, near, fNear, far, fFar, adjacent, units, at) || !adjacent ||
            !(std::min(std::fabs(fNear[r]), std::fabs(fFar[r])) <= FractionRoom(fraction)))
            return false;
        return KeepCrossing(r, moving, false, near, fNear, far, fFar, values, f);
    }

    // Where the steps from one point that meets the tolerance over the variables' scales to the next
    // went across the crossing of a row that no procedure's output stands in for (a given H,
    // beside a nearly pure component's boiling point, where the vapour fraction moves by 1e7 a
    // kelvin and the steps go to and fro across it by 1e-10 K; a given fraction): the procedures'
    // temperatures and pressures that moved are bracketed between the two points by halving,
    // with the outputs at their procedures' values at each point, down to adjacent doubles; the
    // nearer is kept as ToCrossing keeps it, where it meets the row to kNearFraction of its terms
    // (FractionRoom for a given fraction). Once per row; true where it moved.
    bool AcrossSteps(size_t unmet, std::vector<double>& values, std::vector<double>& f) {
        if (m_lastX.empty()) return false;
        // The procedures' inputs that are temperatures or pressures, not their outputs.
        const std::vector<bool> output = OutputColumns();
        std::vector<bool> input(m_n, false);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; !input[j] && k < start[j + 1]; ++k)
                input[j] = m_system.FromProcedure(static_cast<size_t>(row[k]));
        std::vector<bool> moving(m_n, false);
        bool any = false;
        for (size_t j = 0; j < m_n; ++j)
            if (input[j] && m_condition[j] && !output[j] && !m_determined[j] && !m_pinned[j] && m_lastX[j] != m_x[j])
                moving[j] = any = true;
        if (!any) return false;
        std::vector<double> here = m_x, fHere(m_m), there = m_x, fThere(m_m);
        for (size_t j = 0; j < m_n; ++j)
            if (moving[j]) there[j] = m_lastX[j];
        if (At(here, fHere, &values) != 0 || At(there, fThere, &values) != 0) {
            m_system.Write(m_x.data());
            return false;
        }
        const std::vector<double> terms = ValueRows(values, kSmallestNormal);
        // The row that the point misses first (unmet), then the others in turn: a row that the point
        // meets may change sign within its rounding between the two points, and its crossing taken
        // first left the one that misses (a given vapour fraction of 1e-10) to the steps.
        std::vector<size_t> order;
        if (unmet < m_m) order.push_back(unmet);
        for (size_t r = 0; r < m_m; ++r)
            if (r != unmet) order.push_back(r);
        for (const size_t r : order) {
            int64_t column = -1;
            QX_VarParam* out = m_system.Output(r, column);
            if ((out != nullptr && column >= 0 && !m_determined[static_cast<size_t>(column)]) || m_across[r] ||
                m_kink[r] > 0.0 || !Opposite(fHere[r], fThere[r]))
                continue;
            m_across[r] = true;
            const double room = m_own[r] < HUGE_VAL ? FractionRoom(m_own[r]) : kNearFraction * terms[r];
            std::vector<double> near = here, fNear = fHere, far = there, fFar = fThere;
            bool adjacent = false;
            if (!Bracket(r, moving, near, fNear, far, fFar, adjacent, &values) || !adjacent ||
                !(std::min(std::fabs(fNear[r]), std::fabs(fFar[r])) <= room))
                continue;
            if (KeepCrossing(r, moving, false, near, fNear, far, fFar, values, f)) return true;
        }
        m_system.Write(m_x.data());
        return false;
    }

    // Whether, at x (residuals fx), the procedure call of row r gives one of its phases the feed's
    // proportion of every component whose shares it gives, to the rounding of their normalisation:
    // that phase alone, the others absent, where a fraction at the end of its range cannot tell it.
    // True where the call gives no shares.
    bool OnePhaseHoldsFeed(size_t r, const std::vector<double>& x, const std::vector<double>& fx) const {
        const void* call = m_system.CallOf(r);
        // By component, in the call's order: its feed's column (or the feed), and the call's values
        // of its shares.
        struct Component {
            const QX_VarParam* feed;
            double amount;
            std::vector<double> shares;
        };
        std::vector<Component> components;
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (m_system.CallOf(i) != call || m_system.Output(i, column) == nullptr || column < 0) continue;
            const auto c = static_cast<size_t>(column);
            const QX_VarParam* feed = m_feedOfShare[c];
            if (feed == nullptr) continue;
            auto at =
                std::find_if(components.begin(), components.end(), [&](const Component& e) { return e.feed == feed; });
            if (at == components.end()) {
                const int64_t fc = m_feedColumn[c];
                components.push_back({feed, fc >= 0 ? x[static_cast<size_t>(fc)] : QX_ProcedureType::Real(*feed), {}});
                at = components.end() - 1;
            }
            at->shares.push_back(x[c] - fx[i]);
        }
        double sum = 0.0;
        for (const Component& e : components) sum += e.amount;
        if (!(sum > 0.0)) return true;
        for (const Component& e : components) {
            const double share = e.amount / sum;
            if (!(share > 0.0)) continue;
            const bool held = std::any_of(e.shares.begin(), e.shares.end(),
                                          [&](double v) { return std::fabs(v - share) <= kValueRounding * share; });
            if (!held) return false;
        }
        return true;
    }

    // Where the point is not isolated along a direction that moves the inputs of a procedure's phase
    // fraction within kKinkSpan of 0 or 1 (an incipient phase, or the others beside it: the liquid of
    // a gas with a trace of 1e-10 beside its dew point, whose procedure's vapour fraction stays 1 to
    // its last bit over some 1e-6 K, so that a given VFR of 1 leaves T free there): the inputs that
    // the direction moves go out from the point both ways in turn, by moves that double from a unit
    // in their last place, until the fraction leaves its end or reaches it (near 1, until the phase
    // of that fraction holds the feed's proportions or leaves them), then by halving to the
    // adjacent doubles across; the point goes to the one where the phase is still absent (a given
    // VFR of 0 holds the vapour fraction at 0, where the first double with the vapour of a trace of
    // 1e-219 has it at 1.5e-220), with the outputs at their procedures' values, and those inputs
    // are held there. The nearest such border of any such row; once. True where the point moved.
    bool AtIncipientBorder(const std::vector<size_t>& loose, std::vector<double>& values, std::vector<double>& f) {
        if (m_incipientTried) return false;
        m_incipientTried = true;
        std::vector<bool> isLoose(m_n, false);
        for (size_t j : loose) isLoose[j] = !m_determined[j] && !m_pinned[j];
        // A procedure's output moves along the free direction only as its inputs do (its row is met
        // both ways): those move too, though less over their scales (a dew point's T, which moves
        // the major component's K-value with it). Each procedure row's inputs, in one walk.
        std::vector<int64_t> outputOf(m_m, -1);
        std::vector<std::vector<size_t>> inputsOf(m_m);
        for (size_t i = 0; i < m_m; ++i) m_system.Output(i, outputOf[i]);
        {
            const int32_t* start = m_system.Start();
            const int32_t* row = m_system.RowIndex();
            for (size_t j = 0; j < m_n; ++j)
                for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                    const auto i = static_cast<size_t>(row[k]);
                    if (outputOf[i] >= 0 && static_cast<size_t>(outputOf[i]) != j) inputsOf[i].push_back(j);
                }
        }
        for (bool more = true; more;) {
            more = false;
            for (size_t r = 0; r < m_m; ++r) {
                if (outputOf[r] < 0 || !isLoose[static_cast<size_t>(outputOf[r])]) continue;
                for (size_t j : inputsOf[r])
                    if (!isLoose[j] && !m_determined[j] && !m_pinned[j]) isLoose[j] = more = true;
            }
        }
        struct Candidate {
            size_t row, column;
            std::vector<bool> moving;
            bool present;  // the phase present at the point, as the fraction tells it
            bool low;      // the fraction's own phase incipient (near 0), else the others (near 1)
            bool shown;    // the phase present at the point, as the fraction or its call's shares tell it
        };
        std::vector<Candidate> candidates;
        const std::vector<bool>& fractions = m_system.PhaseFractions();
        for (size_t r = 0; r < m_m; ++r) {
            int64_t column = -1;
            if (m_system.Output(r, column) == nullptr || column < 0) continue;
            const auto c = static_cast<size_t>(column);
            const double procedure = m_x[c] - f[r];
            const bool low = procedure >= 0.0 && procedure <= kKinkSpan,
                       high = procedure <= 1.0 && procedure >= 1.0 - kKinkSpan;
            if (!fractions[c] || m_determined[c] || !(low || high)) continue;
            bool any = false;
            std::vector<bool> moving = RowInputs(
                r, [&](size_t j) { return isLoose[j]; }, any);
            if (any)
                candidates.push_back({r, c, std::move(moving), low ? procedure > 0.0 : procedure < 1.0, low,
                                      low ? procedure > 0.0 : procedure < 1.0 || !OnePhaseHoldsFeed(r, m_x, f)});
        }
        std::vector<double> far(m_n), fFar(m_m), x(m_n), fx(m_m);
        // The incipient phase present: a fraction off 0 (its own), or off 1 (the others'), or, where
        // shown, the others' phase present beside the one that holds the feed's proportions alone.
        auto present = [&](const Candidate& d, const std::vector<double>& at, const std::vector<double>& fAt,
                           bool shown) {
            const double procedure = at[d.column] - fAt[d.row];
            return d.low ? procedure > 0.0 : procedure < 1.0 || (shown && !OnePhaseHoldsFeed(d.row, at, fAt));
        };
        // A phase's own fraction first: the others' tell its border only where it outgrows the last
        // bit of theirs. Where it does not, the others' phase's shares tell it: a liquid of 5.5e-17
        // beside a vapour of 1, which the vapour fraction cannot tell, holds 3e-4 of a trace of
        // 1.7e-13 of ethanol in nitrogen, and the vapour's share of it is that much short of its
        // feed; the border that the vapour fraction alone tells, 8e-4 K below nearly pure
        // nitrogen's dew point with that trace, left a VFR of 1 met inside the band of two phases.
        // The fraction alone last, where the shares tell no border.
        for (const auto& [own, shown] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}})
            for (int k = 0; k < kBorderDoublings && !candidates.empty(); ++k)
                for (const Candidate& d : candidates)
                    for (const double side : {1.0, -1.0}) {
                        if (d.low != own) continue;
                        const bool here = shown ? d.shown : d.present;
                        Moved(d.moving, side * std::ldexp(1.0, k), far);
                        if (far == m_x || m_system.Residuals(far.data(), fFar.data()) != 0 ||
                            present(d, far, fFar, shown) == here)
                            continue;
                        // Halving between the point and far, across the border, to adjacent doubles.
                        std::vector<double> near = m_x;
                        for (int h = 0; h < 64; ++h) {
                            for (size_t j = 0; j < m_n; ++j) x[j] = Project(j, near[j] + 0.5 * (far[j] - near[j]));
                            if (x == near || x == far || m_system.Residuals(x.data(), fx.data()) != 0) break;
                            if (present(d, x, fx, shown) == here)
                                near.swap(x);
                            else
                                far.swap(x), fFar.swap(fx);
                        }
                        std::vector<double> there = here ? far : near, fThere(m_m);
                        m_system.Write(m_x.data());
                        if (m_system.Residuals(there.data(), fThere.data()) != 0) return false;
                        AtProcedures(values, there, fThere);
                        if (!Try(there, values, f,
                                 [](const std::vector<double>&, const std::vector<double>&) { return true; }))
                            return false;
                        for (size_t j = 0; j < m_n; ++j) m_pinned[j] = m_pinned[j] || d.moving[j];
                        m_atIncipient = true;
                        return true;
                    }
        m_system.Write(m_x.data());
        return false;
    }

    // The polishing's step over aim solved again where a row whose terms are all 0 where it starts
    // (startTerms) has larger ones where it lands, at the start's slopes: sized there, as the step's
    // keeping sizes it, in place of its sizes (sizes; below the smallest normal over the rounding,
    // MagnitudeStep sizes it by its scale). Sized by its scale, a trace's K-value relation whose
    // shares the step takes from 0 to their own size is met by the rounding of the other rows'
    // steps: carbon dioxide at 3.4e-273 beside water and hexane at 108 C, a vapour fraction of
    // 1 - 6.7e-7 given with T free, its shares taken to 0 by the step before (from the rounding,
    // 6e-32, of the first of Newton's), and the step's later bands left its liquid's share at
    // -5e-100; the step was refused and the check after the solve found the carbon dioxide in no
    // phase. The step so sized in landed; false where no row is sized anew or the step cannot be
    // solved again. Made only where the step as sized at its start is not kept.
    bool SizedWhereItLands(const std::vector<double>& values, const std::vector<double>& f,
                           const std::vector<double>& aim, const std::vector<double>& startTerms,
                           const std::vector<double>& sizes, const std::vector<double>& step,
                           std::vector<double>& landed) {
        if (std::none_of(startTerms.begin(), startTerms.end(), [](double t) { return t == 0.0; })) return false;
        std::vector<double> x(m_n);
        for (size_t j = 0; j < m_n; ++j) x[j] = Project(j, m_x[j] + step[j]);
        std::swap(m_x, x);
        const std::vector<double> there = PolishSizes(values, f);
        std::swap(m_x, x);
        std::vector<double> resized = sizes;
        bool more = false;
        for (size_t i = 0; i < m_m; ++i)
            if (startTerms[i] == 0.0 && there[i] > sizes[i]) resized[i] = there[i], more = true;
        landed.assign(m_n, 0.0);
        return more && MagnitudeStep(values, aim, resized, landed);
    }

    // At a point that meets the tolerance over the variables' scales: full Newton steps while the
    // residuals over the variables' magnitudes still fall and the tolerance stays met, and on while
    // they halve what rows miss by beyond their rounding (BeyondRounding); then the
    // outputs at their procedures' values, and what the steps left at rounding beside 0 at 0. Leaves
    // the Jacobian's values and the row scales at the point reached.
    void Polish(std::vector<double>& values, std::vector<double>& f) {
        std::vector<double> x(m_n), step(m_n);
        size_t worst = 0;
        // A point that meets the tolerance over the values is left only for one that does too: the
        // two measures weigh a row apart where a variable is 0 (its type's scale in the one, its
        // terms in the other), and a dew point's incipient trace met to its own size was traded
        // for rows that the magnitudes weigh more.
        const bool metOverValues = ValueNorm(values, f, worst) <= m_options.tolerance;
        for (int k = 0; k < 8; ++k) {
            // The residuals over the rows' sizes (PolishSizes; but the rows that a bound holds) at
            // the point the step leaves, at both ends of the step; a row whose terms are all 0 where
            // the step starts (a trace's K-value relation, its shares at 0 in both phases) is sized
            // where it lands by the larger of the two, as there it is met by 1e-16 of its new terms
            // and would miss the start's floor by 1e132 times. The others keep the start's sizes:
            // over its own grown terms a row would take an absent liquid's fraction that the step
            // moves to 1e-16 for met.
            const std::vector<double> sizes = PolishSizes(values, f);
            const std::vector<double> startTerms = ValueRows(values, 0.0);
            const double left = LargestOver(sizes, values, f, worst);
            // Met to the tolerance, rows may still miss by far more than their rounding: the
            // tolerance takes a vapour fraction's closure off by 5e-13 for met, where the dew point
            // of water with 3e-11 of methane is 300 units in the last place of T away and the direct
            // flash's vapour fraction there is 0.985; and the slope of a procedure's output times
            // T's scale, a vapour fraction off its procedure's value by 9e-6, a T 190 units away.
            std::vector<bool> beyond;
            const double unrounded = left > m_options.tolerance ? 0.0 : BeyondRounding(sizes, values, f, &beyond);
            if (!(left > m_options.tolerance) && !(unrounded > 0.0)) break;
            // Towards the rows beyond their rounding, those that a bound holds left as they stand: a
            // step towards them (a K-value's row at its type's 1e-14 where its procedure gives 1e-30)
            // moves the rest by what the bound keeps it from.
            std::vector<double> aim = f;
            if (unrounded > 0.0) {
                const std::vector<bool> past = ReadPastBounds(values, f);
                for (size_t i = 0; i < m_m; ++i)
                    if (past[i]) aim[i] = 0.0;
            }
            // A Jacobian whose pivots span more than a step of the solve may take (K-values of
            // 1e-27 beside 1) still gives the full step that brings the residuals to their own
            // size: it is kept only where it does.
            if (!MagnitudeStep(values, aim, sizes, step)) break;
            const std::vector<double> from = m_x, fFrom = f;
            // Nor is a step kept that takes a procedure's free phase fraction to an end of its range
            // where the slopes have it stay inside (EndsAPhase): beside a nearly pure liquid's bubble
            // point the procedure's slope of its vapour fraction may be its band's (toluene with
            // 6.5e-10 of water at 11 bar, H given inside a band of some 2e-7 K), and the full step
            // from a vapour of 1.3e-8 took T 1.2e-10 K below the bubble point, where no slope leads
            // back and the steps ended on a vapour that the direct flash does not have.
            auto keep = [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                std::vector<double> ends = PolishSizes(vt, ft);
                for (size_t i = 0; i < m_m; ++i)
                    ends[i] = startTerms[i] != 0.0 ? sizes[i] : std::max(ends[i], sizes[i]);
                const bool fell = unrounded > 0.0 ? LargestOver(ends, vt, ft, worst) <= m_options.tolerance &&
                                                        BeyondRounding(ends, vt, ft) <= 0.5 * unrounded
                                                  : LargestOver(ends, vt, ft, worst) < left;
                // A full step may leave the scaled residuals beyond the tolerance, within its
                // square root (one Newton step from there meets it again), where it takes the rows
                // over the values a tenfold nearer: a trace's balance beside a given vapour fraction
                // of 1 - 1e-12 (toluene at 8.8e-13 in nitrogen at -179 C, P free), its liquid's
                // fraction off by 1e-4 of itself for the closure's rounding, which P alone takes up,
                // by 1e-3 of itself; the curvature of the K-values' procedure over that move misses
                // by 5e-9 over the types' scales, and steps held within the tolerance went some 1e-5
                // of the way each, to the iteration limit. Farther off, such steps took water's
                // K-values held at their bound beside nitrogen at -200 C to residuals of 0.1, from
                // where the steps went far off.
                const double scaled = ScaledNorm(ft);
                const bool within = scaled <= m_options.tolerance ||
                                    (!metOverValues && !(unrounded > 0.0) && scaled <= std::sqrt(m_options.tolerance) &&
                                     LargestOver(ends, vt, ft, worst) <= kNearer * left);
                return fell && within && (!metOverValues || ValueNorm(vt, ft, worst) <= m_options.tolerance) &&
                       (Given() || !EndsAPhase(from, fFrom, values, m_x, ft));
            };
            auto tried = [&](std::vector<double> s) {
                KeepDetermined(s);
                // A point met to the tolerance lies within it of the answer over the scale of each
                // variable that the rows beyond their rounding read: a step that moves one further
                // follows a direction that the rows hardly tell (VF by 2e-5 of itself for a trace's
                // row that misses by 2e-44, beside K-values at their bound).
                if (unrounded > 0.0 && !WithinScales(s, beyond)) return false;
                for (size_t j = 0; j < m_n; ++j) x[j] = m_x[j] + s[j];
                return Try(x, values, f, keep);
            };
            // The step as sized here, then, where that is not kept, as sized where it lands
            // (SizedWhereItLands): tried first, that one took a stream of methane and oxygen with
            // deep traces, a vapour fraction of 1e-12 given at 107 bar, off the point that the first
            // one reaches, to the iteration limit.
            std::vector<double> landed;
            if (!tried(step) &&
                !(SizedWhereItLands(values, f, aim, startTerms, sizes, step, landed) && tried(std::move(landed))))
                break;
            Crossing(from, fFrom, values, f, sizes);
        }
        auto valuesWithin = [&](double bound) {
            return [&, bound](const std::vector<double>& vt, const std::vector<double>& ft) {
                return ScaledNorm(ft) <= m_options.tolerance && ValueNorm(vt, ft, worst) <= bound;
            };
        };
        // Each output is then put at its procedure's value. Where the point is not met over the
        // values (the Jacobian leaves a direction free, so that no full step is found, and an output
        // keeps what the steps left of its residual: an absent phase's fraction at some 1e-21 where
        // its procedure gives 0), that is kept where it brings the residuals over the values down and
        // the tolerance over the scales stays met. Where it is met, it is kept where the answer's
        // measure stays met as well: that measure's allowance for what the inputs' rounding moves an
        // output by does not leave an output off its procedure's value at the answer's own inputs (a
        // trace's composition 5e-9 of itself off it beside a nearly pure liquid's bubble point, where
        // a unit in the last place of T moves it by more), which would leave the balances off.
        const double before = ValueNorm(values, f, worst);
        x = m_x;
        if (AtProcedures(values, x, f)) {
            if (before > m_options.tolerance) {
                Try(x, values, f, valuesWithin(std::nextafter(before, 0.0)));
            } else {
                const double answer =
                    std::max(LargestOver(AnswerRows(values, f), values, f, worst), m_options.tolerance);
                Try(x, values, f, [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                    return valuesWithin(m_options.tolerance)(vt, ft) &&
                           LargestOver(AnswerRows(vt, ft), vt, ft, worst) <= answer;
                });
            }
        }
        // An absent phase's fraction that the steps left at rounding, where its phase-factor
        // relation cannot tell it from 0 (an all-vapour feed's liquid at 6e-17), a present phase's
        // factor left there, and the shares of a component whose feed the fixed values make 0 that
        // the steps left beside 0 (a water-free feed's water where the two liquids are alike, which
        // Newton's steps only halve): put at 0 exactly, kept where the residuals stay met over the
        // scales and over the values (the balances). Then an absent phase's slack left at rounding (a
        // bubble point's vapour's at 3e-37), kept only where that brings the residuals over the
        // values down: elsewhere such a slack is what the incipient phase lacks of 1 (two liquids
        // alike, one of them absent). What equals a value put at 0 by an equation of the two alone
        // (a stream's fraction and its flash's) goes to 0 with it.
        auto may = [&](size_t j) { return !m_determined[j] && Project(j, 0.0) == 0.0; };
        auto zero = [&](const std::vector<size_t>& columns, bool down) {
            std::vector<bool> zeroed(m_n, false);
            bool any = false;
            for (size_t j : columns)
                if (m_x[j] != 0.0 && may(j)) zeroed[j] = any = true;
            if (!any) return false;
            x = m_x;
            for (size_t j = 0; j < m_n; ++j)
                if (zeroed[j]) x[j] = 0.0;
            SpreadOverEqualities(m_system, values, m_x, m_options.tolerance, x, zeroed, may);
            SettleSoleColumns(m_system, x, zeroed, [&](size_t j) { return !m_determined[j]; });
            const double now = ValueNorm(values, f, worst);
            const auto within = valuesWithin(down ? std::nextafter(now, 0.0) : std::max(now, m_options.tolerance));
            // No row met over the values is left unmet: beside a copy in the stream that the steps
            // left off an absent liquid's 3e-26, putting that at 0 took a free water's 8e-17 with
            // it, which a water trace's balance needs.
            // Nor a procedure's output that met its procedure's value to its own terms (the answer's
            // measure): a free water of 1.5e-20 that the procedure gives at a dew point is no
            // rounding of the closure, though its relation cannot tell it from 0.
            const std::vector<bool> met = MetOverValueRows(values, f);
            const std::vector<bool> own = OutputsMet(values, f);
            // Nor a row that the polishing left within its rounding (BeyondRounding) taken beyond
            // it: the tolerance over the values holds an equilibrium only to some 1e-13 of itself
            // where its row's terms are T's (nitrogen and carbon dioxide with 2e-64 of water at
            // 0.0016 bar, a vapour fraction of 1 - 1.2e-11 given with T free on the three-phase
            // flash), and the correction that took up an absent liquid's 4e-17 moved T by 150 units
            // in its last place, the carbon dioxide's equilibrium 6e-13 off, where the direct flash
            // has 4.4e-12 of liquid beside the 1.2e-11 that the given fraction leaves.
            auto beyondRounding = [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                std::vector<bool> rows(m_m, false);
                BeyondRounding(PolishSizes(vt, ft), vt, ft, &rows);
                return rows;
            };
            const std::vector<bool> beyond = beyondRounding(values, f);
            // Nor a phase fraction that stays moved beyond the room that the checks after the
            // solve give it (FractionRoom): what is put at 0 is rounding, and where the phases'
            // compositions lie close, the rounding of their closures moves the fractions by far
            // more over their balances. Nearly pure nitrogen with 6.5e-6 of propane at 1 bar and
            // -195.9 C on the three-phase flash, T and P given: the absent second liquid's factor
            // of 2.2e-16 (what the closures of its composition and the vapour's leave) put at 0
            // moved the vapour of 1.3e-4 by 3.9e-7 of itself, every row within its rounding, away
            // from the direct flash's, which the point had before.
            const std::vector<bool>& fractions = m_system.PhaseFractions();
            const std::vector<double> from = m_x;
            const auto keep = [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                if (!within(vt, ft)) return false;
                for (size_t j = 0; j < m_n; ++j)
                    if (fractions[j] && !zeroed[j] && !(std::fabs(m_x[j] - from[j]) <= FractionRoom(from[j])))
                        return false;
                const std::vector<bool> still = MetOverValueRows(vt, ft), stillOwn = OutputsMet(vt, ft);
                for (size_t i = 0; i < m_m; ++i)
                    if ((met[i] && !still[i]) || (own[i] && !stillOwn[i])) return false;
                const std::vector<bool> nowBeyond = beyondRounding(vt, ft);
                for (size_t i = 0; i < m_m; ++i)
                    if (!beyond[i] && nowBeyond[i]) return false;
                return true;
            };
            if (Try(x, values, f, keep)) return true;
            // At a point met over the values, what the zeroed values held goes to the others: the
            // polishing's step from there, with them held at 0 (a free water's 1.1e-16 that holds
            // 6e-12 of the water's feed, which its relation beside a factor of 0.5 holds where it
            // is), and what is 0 already (an absent liquid's fraction, which the step would take to
            // 2e-321) held there too. Not with a fraction given, whose steps would move T off the
            // double at which the procedure meets it (beside a nearly pure vapour's dew point).
            // Each step from where the last landed, at its slopes, while the rows missed over the
            // values fall (kCorrections at most): a step leaves the products of its own moves,
            // which a trace's balance may weigh beyond the tolerance. Nearly pure ethane with a
            // water trace of 6.7e-88 at its boiling point beside free water, whose closure left
            // 4e-18 of it holding 1.2e-6 of the water, was left by the step at 1.3e-12 of the
            // water's feed, and the check after the solve found the water 1.2e-6 of itself short
            // in the vapour.
            std::vector<double> fx(m_m), rest(m_n), at = values;
            if (!(now <= m_options.tolerance) || Given() || m_system.Residuals(x.data(), fx.data()) != 0) {
                m_system.Write(m_x.data());
                return false;
            }
            double missed = HUGE_VAL;
            for (int k = 0; k < kCorrections && MagnitudeStep(at, fx, PolishSizes(at, fx), rest); ++k) {
                KeepDetermined(rest);
                for (size_t j = 0; j < m_n; ++j)
                    if (!zeroed[j] && m_x[j] != 0.0) x[j] += rest[j];
                if (Try(x, values, f, keep)) return true;
                size_t row = m_m;
                if (m_system.Residuals(x.data(), fx.data()) != 0 || m_system.Jacobian(x.data(), at.data()) != 0) break;
                const double left = ValueNorm(at, fx, row);
                if (!(left < missed)) break;
                missed = left;
            }
            m_system.Write(m_x.data());
            return false;
        };
        // Together, else one by one: a present liquid's factor of 3e-23 that a given vapour fraction
        // of 1e-9 reads (its row holds 1000 times the factors' product) is no rounding of the row,
        // and kept the absent liquid beside it at 2.5e-323 with it.
        std::vector<size_t> columns = m_system.RoundingFractions(m_x.data(), false);
        for (size_t j = 0; j < m_n; ++j)
            if (m_absent[j]) columns.push_back(j);
        if (!zero(columns, false) && columns.size() > 1)
            for (size_t j : columns) zero({j}, false);
        zero(m_system.RoundingFractions(m_x.data(), true), true);
        ClosureOfMiss(values, f);
        m_system.Write(m_x.data());
    }

    // A phase fraction that no procedure gives and the closure of the fractions alone holds, at no
    // more than what the given fractions' rows miss by within their rooms (FractionRoom): a vapour
    // fraction given inside nearly pure water's steep band is met to 3e-9 by the nearest double of
    // P, where the flash has a vapour and one liquid, and the closure leaves the miss to the other
    // liquid as a phase that the flash does not have. It is 0, the miss taken by the largest other
    // fraction that the closure holds, and what the rows of the fractions give follows them with T
    // and P held at the double (FollowClosures), kept where the residuals stay met over the values
    // and in the answer's measure. Left where they stood, the flash's entropy, and in the stream the
    // flash's enthalpy that the stream's rows read, kept the miss times the difference of the
    // liquids' molar entropies or enthalpies (liquid 1's incipient one apart from liquid 2), and the
    // move was refused: with T free, nearly pure water with 3.3e-7 of toluene at 0.058 bar, whose
    // vapour fraction moves by 1.4e-8 a unit in the last place of T in kelvin, kept 4.7e-9 of liquid
    // 1, and nearly pure CO2 with 3e-6 of ethane and traces at 24 bar 3.6e-10 of a liquid holding
    // more water than the feed.
    void ClosureOfMiss(std::vector<double>& values, std::vector<double>& f) {
        const Closures closures = ClosuresOfMiss(values, f);
        const double miss = closures.miss;
        if (!(miss > 0.0)) return;
        const std::vector<std::vector<size_t>>& members = closures.members;
        const std::vector<bool>& closure = closures.closure;
        const std::vector<bool> fractions = m_system.PhaseFractions(), output = OutputColumns();
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        size_t worst = 0;
        for (size_t c = 0; c < m_n; ++c) {
            if (!fractions[c] || output[c] || m_determined[c] || !(m_x[c] > 0.0) ||
                !(m_x[c] <= miss + kFractionRounding))
                continue;
            for (int32_t k = start[c]; k < start[c + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                if (!closure[i] || members[i].size() < 2) continue;
                size_t largest = m_n;
                for (size_t j : members[i])
                    if (j != c && !m_determined[j] && (largest == m_n || m_x[j] > m_x[largest])) largest = j;
                if (largest == m_n) break;
                std::vector<double> x = m_x;
                x[largest] += x[c];
                x[c] = 0.0;
                // What equals either by an equation of the two alone (a stream's fraction and its
                // flash's) moves with it.
                std::vector<bool> moved(m_n, false);
                moved[c] = moved[largest] = true;
                SpreadOverEqualities(m_system, values, m_x, m_options.tolerance, x, moved,
                                     [&](size_t j) { return !m_determined[j]; });
                FollowClosures(values, x, m_condition);
                const double now = std::max(ValueNorm(values, f, worst), m_options.tolerance);
                const double answer =
                    std::max(LargestOver(AnswerRows(values, f), values, f, worst), m_options.tolerance);
                Try(x, values, f, [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                    return ScaledNorm(ft) <= m_options.tolerance && ValueNorm(vt, ft, worst) <= now &&
                           LargestOver(AnswerRows(vt, ft), vt, ft, worst) <= answer;
                });
                break;
            }
        }
    }

    // What ClosureOfMiss and MissBelowZero share: the given fractions' rows' misses, summed, where
    // they lie within those fractions' rooms (FractionRoom; else 0), and by row its columns and
    // whether it is a closure of the fractions: a row of fractions alone, each with an entry of -1
    // (an equation of two fractions, 1 and -1, says they are equal).
    struct Closures {
        double miss = 0.0;
        std::vector<std::vector<size_t>> members;
        std::vector<bool> closure;
    };
    Closures ClosuresOfMiss(const std::vector<double>& values, const std::vector<double>& f) const {
        Closures c;
        double room = 0.0;
        for (size_t i = 0; i < m_m; ++i)
            if (m_own[i] < HUGE_VAL) c.miss += std::fabs(f[i]), room += FractionRoom(m_own[i]);
        if (!(c.miss > 0.0) || !(c.miss <= room)) {
            c.miss = 0.0;
            return c;
        }
        const std::vector<bool> fractions = m_system.PhaseFractions();
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        c.members.resize(m_m);
        c.closure.assign(m_m, true);
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                const auto i = static_cast<size_t>(row[k]);
                c.members[i].push_back(j);
                c.closure[i] = c.closure[i] && fractions[j] && values[static_cast<size_t>(k)] == -1.0;
            }
        return c;
    }

    // As ClosureOfMiss, where the miss would take the fraction that the closure gives below 0,
    // which its bound holds at 0, so that the closure stays unmet by the miss: the largest other
    // fraction that the closure holds takes it, and what the rows of the fractions give follows them with T and P held
    // where they are, kept where the residuals fall over the types' scales. Nearly pure water with
    // 1.2e-9 of carbon dioxide at -56 C beside its free water, a vapour fraction of 0.73 given with
    // P free, is met within its room by the double of P where the start put it, whose vapour
    // fraction is 2.6e-8 below the given one; the absent liquid 1 held at 0 left the closure off by
    // that, and the steps, whose slopes of the procedure's fractions span the steep band, went to
    // and fro to the iteration limit. True where the point moved.
    bool MissBelowZero(std::vector<double>& values, std::vector<double>& f) {
        const Closures c = ClosuresOfMiss(values, f);
        if (!(c.miss > 0.0)) return false;
        const std::vector<bool> output = OutputColumns();
        for (size_t i = 0; i < m_m; ++i) {
            // The closure's entries are -1: a member moved by f[i] meets it. One held at 0 that
            // would go below it, beside a larger one that can take the miss.
            if (!c.closure[i] || c.members[i].size() < 2 || !(f[i] < 0.0) || !(-f[i] <= c.miss + kFractionRounding))
                continue;
            bool held = false;
            size_t largest = m_n;
            for (size_t j : c.members[i]) {
                if (m_determined[j]) continue;
                if (m_x[j] == 0.0 && m_lower[j] == 0.0 && !output[j])
                    held = true;
                else if (largest == m_n || m_x[j] > m_x[largest])
                    largest = j;
            }
            if (!held || largest == m_n || !(m_x[largest] + f[i] > 0.0)) continue;
            std::vector<double> x = m_x;
            x[largest] += f[i];
            std::vector<bool> moved(m_n, false);
            moved[largest] = true;
            SpreadOverEqualities(m_system, values, m_x, m_options.tolerance, x, moved,
                                 [&](size_t j) { return !m_determined[j]; });
            FollowClosures(values, x, m_condition);
            const double before = ScaledNorm(f);
            if (Try(x, values, f,
                    [&](const std::vector<double>&, const std::vector<double>& ft) { return ScaledNorm(ft) < before; }))
                return true;
        }
        return false;
    }

    // A phase whose fraction and factor both lie above 0 but within the tolerance, where the
    // phase-factor relation (1 + the smaller of the two) is met over its scale either way: its
    // slope is the smaller one's alone, which the steps then hold at 0 whatever the other rows ask
    // of it. The larger goes to 0 (once for each relation), what equals it following, so that the
    // steps go on from the other side of the relation, kept where the residuals stay within the
    // tolerance or fall. Nearly pure water with 7e-13 of benzene at 92 C, a vapour fraction of
    // 1e-12 given with P free, on the free-water flash: at the three phases' pressure the closure
    // left liquid 1 at 1.6e-15 beside its factor at 4.5e-15, which the sums of the phases' shares
    // at the double of P leave; held at that, liquid 1 kept half of the 3.1e-15 that the benzene's
    // balance asks of it, and the steps ended at the iteration limit. True where the point moved.
    bool OtherSide(std::vector<double>& values, std::vector<double>& f) {
        std::vector<double> x = m_x;
        std::vector<bool> moved(m_n, false);
        bool any = false;
        for (const System::PhaseRelation& r : m_system.PhaseRelations()) {
            if (r.fraction < 0 || r.factor < 0 || m_otherSide[r.row]) continue;
            const auto a = static_cast<size_t>(r.fraction), b = static_cast<size_t>(r.factor);
            if (!(x[a] > 0.0 && x[b] > 0.0) || !(std::max(x[a], x[b]) <= m_options.tolerance)) continue;
            const size_t larger = x[a] > x[b] ? a : b;
            if (m_determined[larger] || !(m_lower[larger] <= 0.0)) continue;
            m_otherSide[r.row] = true;
            x[larger] = 0.0;
            moved[larger] = any = true;
        }
        if (!any) return false;
        SpreadOverEqualities(m_system, values, m_x, m_options.tolerance, x, moved,
                             [&](size_t j) { return !m_determined[j]; });
        const double before = ScaledNorm(f);
        return Try(x, values, f, [&](const std::vector<double>&, const std::vector<double>& ft) {
            const double now = ScaledNorm(ft);
            return now <= m_options.tolerance || now < before;
        });
    }

    double Merit(const std::vector<double>& f) const {
        double sum = 0.0;
        for (size_t i = 0; i < m_m; ++i) sum += (f[i] / m_rowScale[i]) * (f[i] / m_rowScale[i]);
        return 0.5 * sum;
    }
    // The Jacobian with its rows over their scales; a step in it is a change of the variables
    // themselves, the steps below are.
    std::vector<double> ScaledValues(const std::vector<double>& values) const {
        std::vector<double> scaled(values);
        const int32_t* row = m_system.RowIndex();
        for (size_t k = 0; k < scaled.size(); ++k) scaled[k] /= m_rowScale[static_cast<size_t>(row[k])];
        return scaled;
    }

    // The sum of squares of what the rows, linearised at the point (scaled, the Jacobian over the
    // rows' scales), leave after the step.
    double LinearMiss(const std::vector<double>& scaled, const std::vector<double>& f,
                      const std::vector<double>& step) const {
        std::vector<double> left(m_m);
        for (size_t i = 0; i < m_m; ++i) left[i] = f[i] / m_rowScale[i];
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                left[static_cast<size_t>(row[k])] += scaled[static_cast<size_t>(k)] * step[j];
        double sum = 0.0;
        for (double v : left) sum += v * v;
        return sum;
    }

    // The step of (Js' Js + lambda D) z = -Js' fs with Js the rows' and columns' scaled Jacobian, D
    // its columns' squared norms (at least lambda itself), and the step S z.
    bool Regularised(const std::vector<double>& scaled, const std::vector<double>& f, double lambda,
                     std::vector<double>& step, const std::vector<bool>& held) {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        // Rows of the column-scaled matrix, for the products of columns.
        std::vector<std::vector<std::pair<size_t, double>>> rows(m_m);
        for (size_t j = 0; j < m_n; ++j)
            if (!held[j] && !m_determined[j])
                for (int32_t k = start[j]; k < start[j + 1]; ++k)
                    rows[static_cast<size_t>(row[k])].emplace_back(j, scaled[static_cast<size_t>(k)] * ColumnScale(j));
        std::vector<std::map<size_t, double>> normal(m_n);
        std::vector<double> rhs(m_n, 0.0);
        for (size_t i = 0; i < m_m; ++i)
            for (auto& [j, a] : rows[i]) {
                rhs[j] -= a * f[i] / m_rowScale[i];
                for (auto& [k, b] : rows[i]) normal[j][k] += a * b;
            }
        std::vector<int32_t> nStart(1, 0), nRow;
        std::vector<double> nValues;
        for (size_t j = 0; j < m_n; ++j) {
            normal[j][j] += lambda * std::max(normal[j][j], 1.0);
            for (auto& [k, v] : normal[j]) {
                nRow.push_back(static_cast<int32_t>(k));  // symmetric: column j is row j
                nValues.push_back(v);
            }
            nStart.push_back(static_cast<int32_t>(nRow.size()));
        }
        SparseLU lu;
        if (!lu.Factor(static_cast<int32_t>(m_n), nStart.data(), nRow.data(), nValues.data(), false)) return false;
        lu.Solve(rhs.data());
        for (size_t j = 0; j < m_n; ++j) step[j] = rhs[j] * ColumnScale(j);
        KeepDetermined(step);
        return std::all_of(step.begin(), step.end(), [](double s) { return std::isfinite(s); });
    }

    // The columns along which the solution is not isolated, when there is such a direction: the
    // (column-scaled) Jacobian's direction of least gain, by a few steps of inverse iteration over
    // the columns inside their bounds but the idle phase factors, leads both ways to points inside
    // the bounds where the residuals are within the tolerance, over the variables' scales and, each
    // row as far as the point meets it there, over their values (ValueRows): a trace's row that a
    // move of an absent liquid's composition by 1e-3 misses by 2e-3 of its own terms (its K-value
    // 1e-12, its vapour's share 5e-13) leaves the point isolated, however little the move weighs
    // beside the scales. Empty otherwise; the largest components first.
    std::vector<size_t> Loose(const std::vector<double>& valuesAt, const std::vector<double>& scaled,
                              const std::vector<bool>& idle) {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        std::vector<bool> inside(m_n);
        for (size_t j = 0; j < m_n; ++j)
            inside[j] = m_x[j] > m_lower[j] && m_x[j] < m_upper[j] && !idle[j] && !m_determined[j] && !m_pinned[j];
        // The normal matrix of the inside columns, regularised a little, in compressed columns.
        std::vector<std::vector<std::pair<size_t, double>>> rows(m_m);
        for (size_t j = 0; j < m_n; ++j)
            if (inside[j])
                for (int32_t k = start[j]; k < start[j + 1]; ++k)
                    rows[static_cast<size_t>(row[k])].emplace_back(j, scaled[static_cast<size_t>(k)] * ColumnScale(j));
        std::vector<std::map<size_t, double>> normal(m_n);
        double largest = 0.0;
        for (size_t i = 0; i < m_m; ++i)
            for (auto& [j, a] : rows[i])
                for (auto& [k, b] : rows[i]) normal[j][k] += a * b;
        for (size_t j = 0; j < m_n; ++j) largest = std::max(largest, normal[j][j]);
        std::vector<int32_t> nStart(1, 0), nRow;
        std::vector<double> nValues;
        for (size_t j = 0; j < m_n; ++j) {
            normal[j][j] += 1e-10 * std::max(largest, 1.0);
            for (auto& [k, v] : normal[j]) {
                nRow.push_back(static_cast<int32_t>(k));
                nValues.push_back(v);
            }
            nStart.push_back(static_cast<int32_t>(nRow.size()));
        }
        SparseLU lu;
        if (!lu.Factor(static_cast<int32_t>(m_n), nStart.data(), nRow.data(), nValues.data(), false)) return {};
        std::vector<double> z(m_n, 0.0);
        for (size_t j = 0; j < m_n; ++j)
            if (inside[j]) z[j] = 1.0 + 0.1 * static_cast<double>(j % 7);  // no special direction
        double size = 0.0;
        for (int32_t pass = 0; pass < 4; ++pass) {
            lu.Solve(z.data());
            size = 0.0;
            for (size_t j = 0; j < m_n; ++j) {
                if (!inside[j] || !std::isfinite(z[j])) z[j] = 0.0;
                size = std::max(size, std::fabs(z[j]));
            }
            if (!(size > 0.0)) return {};
            for (double& v : z) v /= size;
        }
        // What the direction weighs below the regularisation of its normal matrix is not resolved by
        // it: such a column stays (a procedure's output at 0 that the direction's rounding would move
        // to 5e-42, which its row then misses by the whole of it).
        for (double& v : z)
            if (std::fabs(v) < 1e-10) v = 0.0;
        // The column that moves most is moved by 1e-3 of its scale each way, the others with it
        // along the direction; the others are then corrected by a few steps of least squares with
        // it held, as the solution set may bend away from its tangent.
        size_t pivot = 0;
        for (size_t j = 0; j < m_n; ++j)
            if (std::fabs(z[j]) > std::fabs(z[pivot])) pivot = j;
        // What a phase border holds (m_pinned) stays there in the corrections, as in the direction.
        std::vector<bool> held(m_pinned);
        held[pivot] = true;
        const std::vector<double> at = m_x, rowScale = m_rowScale;
        std::vector<double> f(m_m), values(m_system.Nonzeros()), step(m_n), fAt(m_m);
        // Once a phase border holds T or P (AtIncipientBorder), a procedure's row whose output is a
        // free unknown is met over its own terms too (OwnTerms), as far as it was at the point: its
        // scale may be a steep input's slope, against which a move of the output by 1e-3 of itself
        // (a K-value of a phase that is absent) stays within the tolerance.
        std::vector<double> ownAt(m_m);
        if (m_system.Residuals(at.data(), fAt.data()) != 0) return {};
        if (m_atIncipient)
            for (size_t i = 0; i < m_m; ++i) ownAt[i] = std::fabs(fAt[i]) / OwnTerms(i, fAt);
        auto ownMet = [&]() {
            for (size_t i = 0; i < m_m && m_atIncipient; ++i) {
                const double own = OwnTerms(i, f);
                if (own < HUGE_VAL && std::fabs(f[i]) / own > std::max(m_options.tolerance, ownAt[i])) return false;
            }
            return true;
        };
        // Each row over its terms at the values no worse than it is at the point: a row that misses
        // there (a K-value's, held at its bound where the state asks for less) may miss as much.
        std::vector<double> allowed = ValueRows(valuesAt, kSmallestNormal);
        for (size_t i = 0; i < m_m; ++i)
            allowed[i] = std::max(1.0, std::fabs(fAt[i]) / allowed[i] / m_options.tolerance);
        auto valueMet = [&]() {
            std::vector<double> sizes = ValueRows(values, kSmallestNormal);
            for (size_t i = 0; i < m_m; ++i) sizes[i] *= allowed[i];
            size_t unmet = m_m;
            return LargestOver(sizes, values, f, unmet) <= m_options.tolerance;
        };
        bool flat = true;
        for (double sign : {1.0, -1.0}) {
            m_x = at;
            bool inBounds = true;
            for (size_t j = 0; j < m_n; ++j) {
                const double target = at[j] + sign * 1e-3 * z[j] * ColumnScale(j);
                m_x[j] = Project(j, target);
                inBounds = inBounds && (j != pivot || m_x[j] == target);
            }
            if (!inBounds) {
                flat = false;
                break;
            }
            bool met = false;
            for (int32_t pass = 0; pass < 6 && !met; ++pass) {
                if (m_system.Residuals(m_x.data(), f.data()) != 0) break;
                if (m_system.Jacobian(m_x.data(), values.data()) != 0) break;
                met = ScaledNorm(f) <= m_options.tolerance && ownMet() && valueMet();
                if (met) break;
                if (!Regularised(ScaledValues(values), f, 1e-12, step, held)) break;
                for (size_t j = 0; j < m_n; ++j) m_x[j] = Project(j, m_x[j] + step[j]);
            }
            if (!met) {
                flat = false;
                break;
            }
        }
        m_x = at;
        m_rowScale = rowScale;
        m_system.Write(m_x.data());
        if (!flat) return {};
        std::vector<size_t> loose;
        for (size_t j = 0; j < m_n; ++j)
            if (std::fabs(z[j]) >= 0.1) loose.push_back(j);
        std::sort(loose.begin(), loose.end(), [&](size_t a, size_t b) { return std::fabs(z[a]) > std::fabs(z[b]); });
        return loose;
    }

    // The line search along the step, each trial point held inside the bounds. Moves to the first
    // point whose residuals fall enough and returns true.
    bool Search(const std::vector<double>& step, const std::vector<double>& scaled, std::vector<double>& f,
                const Correction& correct = {}) {
        std::vector<double> trial(m_n), ft(m_m);
        for (double s : step)
            if (!std::isfinite(s)) return false;
        // The slope of the merit along the step, from the scaled Jacobian.
        std::vector<double> change(m_m, 0.0), terms(m_m, 0.0);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                const double term = scaled[static_cast<size_t>(k)] * step[j];
                change[static_cast<size_t>(row[k])] += term;
                terms[static_cast<size_t>(row[k])] += std::fabs(term);
            }
        double slope = 0.0;
        for (size_t i = 0; i < m_m; ++i) slope += f[i] / m_rowScale[i] * change[i];
        const double merit = Merit(f);
        m_lastError.clear();
        for (double alpha = 1.0; alpha > 1e-10; alpha *= 0.5) {
            bool same = true;
            for (size_t j = 0; j < m_n; ++j) {
                trial[j] = Project(j, m_x[j] + alpha * step[j]);
                same = same && trial[j] == m_x[j];
            }
            if (same) return false;
            if (m_system.Residuals(trial.data(), ft.data()) != 0) {
                m_lastError = m_system.error;  // a failed procedure or no number: a shorter step
                continue;
            }
            m_lastError.clear();
            const double next = Merit(ft);
            const bool enough = slope < 0.0 ? next <= merit + 1e-4 * alpha * slope : next < merit;
            const bool kept = enough || ScaledNorm(ft) <= m_options.tolerance;
            if (kept && Misjudged(f, ft, change, terms, alpha, trial)) {
                m_system.Write(m_x.data());
                return true;
            }
            if (kept) {
                // A step cut far short of Newton's, the residuals being numbers all along the way, is
                // one whose derivatives misjudge the slope where the point is: the procedures' then
                // come from differences over steps of the size taken (see FineDifferences).
                if (alpha <= kShortStep && m_lastError.empty()) {
                    m_fine = std::clamp(RelativeMove(trial), kFinestDifference, 1e-6);
                }
                BackToCrossing(trial, ft, f);
                m_x.swap(trial);
                f.swap(ft);
                return true;
            }
            if (alpha == 1.0 && correct && !Given() &&
                (Corrected(slope, merit, correct, trial, ft, false) ||
                 Corrected(slope, merit, correct, trial, ft, true))) {
                BackToCrossing(trial, ft, f);
                m_x.swap(trial);
                f.swap(ft);
                return true;
            }
        }
        m_system.Write(m_x.data());
        return false;
    }

    // Where the full step misses for the rows' curvature alone: Newton's steps from where it lands
    // over the same factored Jacobian (correct), added to it while each halves the merit, kept
    // where the point lowers the merit as the step's slope asks (slope and merit at the point). The
    // stream's rows are products, of its density and the phases' volumes: beside a nearly pure
    // component's boiling point, where a unit in the last place of T moves the vapour fraction by
    // 5e-4, an enthalpy missed by 6e-11 moves it by 4e-4, whose square misses those rows by 7e-4,
    // and the line search then took the step some 0.2 % of the way each time (carbon dioxide with
    // 1.6e-6 of water at 118 bar). trial and ft hold the full step's point and residuals, and get
    // the corrected one's where it is kept. Not where a fraction is given: a step that lands beyond
    // its phase border has ways of its own back to it (BackToCrossing, ToBorder), which a correction
    // over the slopes across the border's kink passes by (a vapour fraction of 1e-12 with P free,
    // whose correction landed where the vapour is absent). Nor where a procedure's row misses at
    // the full step: the miss is then no curvature of the rows but a procedure's slope across a
    // band that its differences do not resolve (methanol with 1.9e-12 of water, H inside its band
    // at 21 bar), and the corrections took the point off beside the band. Only where T or P is
    // free: with both fixed by the given values no band in them lies under the step, which moves
    // compositions and fractions alone, and a procedure's miss that the half step only halves is
    // the slope that differences over 1e-6 take of a trace's entropy (nearly pure carbon dioxide's
    // vapour at 0.051 bar with 2.2e-10 of water, whose incipient water liquid's factor the step
    // takes from 0 to 0.29; the line search took it some 1e-5 of the way each time to the iteration
    // limit). A procedure's miss that the half step quarters is the curvature of its value over its
    // inputs all the same, which the corrections take away: beside nearly pure ethane's two phases
    // above its critical point, where the vapour and liquid 1 differ by 1.5e-9 and the given H
    // moves the vapour fraction by 0.05 over 5e-12 of the vapour's enthalpy, the full step moved
    // the absent liquid 2's incipient composition, which sums to 2.6e-5, by much of itself, its
    // molar weight and density missed their procedures by 1e-9 of their rows, and the line search
    // took the step some 1e-3 of the way each time to the iteration limit (ethane with 5.6e-9 of
    // water at 96.7 bar). With holdConditions the free T and P stay where the point is, where the
    // step moves them by no more than the checks after the solve do (kValueRounding of their
    // RoundedSize), and the corrections leave them there: inside nearly pure water's band of two
    // phases above its critical point, some 10 to 100 doubles of T wide, one double of T moves the
    // procedure's vapour fraction by up to 0.1 and the enthalpy by a few units in its last place,
    // so that a step or correction of a unit or two in T's last place lands on another double's
    // state, and the stream's rows, products of its density and the phases' volumes, missed by 0.09
    // at the full step; the line search then took the step some 1e-4 of the way each time and the
    // steps ended at the iteration limit (water with 4e-13 of pentane and 1.3e-13 of butane at 266
    // bar). Held, the procedures' rows are met at the point's own double, and the corrections take
    // away the rows' curvature alone.
    bool Corrected(double slope, double merit, const Correction& correct, std::vector<double>& trial,
                   std::vector<double>& ft, bool holdConditions) {
        if (!(slope < 0.0)) return false;
        std::vector<double> extra(m_n), point(trial), at(ft);
        if (holdConditions) {
            bool moved = false;
            for (size_t j = 0; j < m_n; ++j) {
                if (!m_condition[j] || m_determined[j]) continue;
                if (!(std::fabs(point[j] - m_x[j]) <= kValueRounding * RoundedSize(j))) return false;
                moved = moved || point[j] != m_x[j];
                point[j] = m_x[j];
            }
            if (moved && m_system.Residuals(point.data(), at.data()) != 0) return false;
        }
        // Only a free T or P has a band under the step.
        const bool free = !FreeConditions().empty();
        std::vector<size_t> missed;
        for (size_t i = 0; i < m_m && free; ++i)
            if (m_system.FromProcedure(i) && !(std::fabs(at[i]) <= m_options.tolerance * m_rowScale[i]))
                missed.push_back(i);
        if (!missed.empty()) {
            std::vector<double> half(m_n), fh(m_m);
            for (size_t j = 0; j < m_n; ++j) half[j] = 0.5 * (m_x[j] + point[j]);
            if (m_system.Residuals(half.data(), fh.data()) != 0) return false;
            for (size_t i : missed)
                if (!(std::fabs(fh[i]) <= kCurvatureMiss * std::fabs(at[i]))) return false;
        }
        double last = Merit(at);
        for (int k = 0; k < (holdConditions ? kHeldCorrections : kCorrections); ++k) {
            correct(at, extra);
            for (size_t j = 0; j < m_n; ++j) {
                if (holdConditions && m_condition[j] && !m_determined[j]) extra[j] = 0.0;
                if (!std::isfinite(extra[j])) return false;
                point[j] = Project(j, point[j] + extra[j]);
            }
            if (m_system.Residuals(point.data(), at.data()) != 0) return false;
            const double now = Merit(at);
            if (now <= merit + 1e-4 * slope) {
                trial.swap(point);
                ft.swap(at);
                return true;
            }
            if (!(now < 0.5 * last)) return false;
            last = now;
        }
        return false;
    }

    // Steps that go to and fro, each undoing most of the last (from the point from, the scaled
    // residuals before and after it), while the residuals fall by less than half over the two: their
    // slopes come from differences over the procedures' own steps that span a phase border nearer
    // than those (hexane and water beside water's dew point, liquid 1 at its border at 1e-14, where T
    // swung by 3e-8 K a step and the swing shrank by a tenth over two). The procedures' differences
    // are then the host's, over steps the size of the last one (see FineDifferences). Not where a
    // fraction is given: its steps have their own ways to its border (ToBorder, ToCrossing); nor
    // where a variable sits at a bound inside its range (a K-value at its type's 1e-14 where the
    // state asks for less, whose steps go to and fro against it): no slope brings that state nearer;
    // nor from a point whose residuals met the tolerance over the scales, where Met tells whether
    // the steps stall and takes the fine differences itself: at the rounding of the residuals the
    // steps go to and fro as a matter of course (with the finer slopes taken there, a trace of 1e-99
    // of water beside methanol and pentane was left with no share in any phase).
    void ToAndFro(const std::vector<double>& from, double before, double after) {
        std::vector<double> move(m_n);
        double dot = 0.0, now = 0.0, last = 0.0;
        for (size_t j = 0; j < m_n; ++j) {
            move[j] = (m_x[j] - from[j]) / std::max(std::fabs(from[j]), 1.0);
            now += move[j] * move[j];
            if (!m_lastMove.empty()) dot += move[j] * m_lastMove[j], last += m_lastMove[j] * m_lastMove[j];
        }
        const bool reversed = dot < -0.5 * std::sqrt(now * last) && now > 0.25 * last;
        if (reversed && before > m_options.tolerance && after > 0.5 * m_beforeLast && !Given() && !AtInnerBound()) {
            const double fine = std::clamp(RelativeMove(from), kFinestDifference, 1e-6);
            if (m_fine == 0.0 || fine < m_fine) m_fine = fine;
        }
        m_lastMove.swap(move);
        m_beforeLast = before;
    }

    // Whether a variable sits at a bound other than a fraction's end, 0 or 1.
    bool AtInnerBound() const {
        for (size_t j = 0; j < m_n; ++j)
            if ((m_x[j] == m_lower[j] || m_x[j] == m_upper[j]) && m_x[j] != 0.0 && m_x[j] != 1.0) return true;
        return false;
    }

    // The largest move from the point to trial, relative to each variable's magnitude (or to 1
    // below it): the size of the differences that match a step.
    double RelativeMove(const std::vector<double>& trial) const {
        double moved = 0.0;
        for (size_t j = 0; j < m_n; ++j)
            moved = std::max(moved, std::fabs(trial[j] - m_x[j]) / std::max(std::fabs(m_x[j]), 1.0));
        return moved;
    }

    // Whether row i, a procedure's whose output is a free phase fraction, has the procedure's
    // fraction (the output less the residual) inside its range at from (residuals f) and at an end
    // of it at trial (ft), where the row's change over the move as its derivatives foretell it
    // (foretold) keeps it inside, beyond the room in which a fraction is met (FractionRoom): the
    // phase gone where the slopes have it stay.
    bool LandsAtEnd(size_t i, const std::vector<double>& from, const std::vector<double>& f,
                    const std::vector<double>& trial, const std::vector<double>& ft, double foretold) const {
        int64_t column = -1;
        if (m_system.Output(i, column) == nullptr || column < 0) return false;
        const auto j = static_cast<size_t>(column);
        if (!m_system.PhaseFractions()[j] || m_determined[j]) return false;
        const double at = from[j] - f[i], there = trial[j] - ft[i];
        const double expected = at + (trial[j] - from[j]) - foretold;
        return at > 0.0 && at < 1.0 && (there == 0.0 || there == 1.0) &&
               std::min(expected, 1.0 - expected) > FractionRoom(expected);
    }
    // Whether the move from from (residuals f, values the Jacobian's there) to trial (ft) takes a
    // procedure's free phase fraction to an end of its range where the slopes have it stay inside
    // (LandsAtEnd).
    bool EndsAPhase(const std::vector<double>& from, const std::vector<double>& f, const std::vector<double>& values,
                    const std::vector<double>& trial, const std::vector<double>& ft) const {
        std::vector<double> foretold(m_m, 0.0);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                foretold[static_cast<size_t>(row[k])] += values[static_cast<size_t>(k)] * (trial[j] - from[j]);
        for (size_t i = 0; i < m_m; ++i)
            if (m_system.FromProcedure(i) && LandsAtEnd(i, from, f, trial, ft, foretold[i])) return true;
        return false;
    }

    // Whether a procedure's row lands far from what its derivatives foretold at trial (alpha of the
    // step, change and terms its rows' scaled change and the sum of its terms' sizes): the slope
    // comes from differences whose step spans a phase border that lies nearer than it (a vapour
    // fraction of 1e-12 a hair from its bubble point), so that Newton's step, however good its
    // merit, lands in the flat of a lone phase where no derivative leads back. So too a phase
    // fraction that a procedure gives as a free output, inside its range at the point, that lands
    // at an end of it where its derivatives foretold it inside: the phase gone, however little that
    // weighs beside the row's slopes (H given inside the band of two phases of toluene with 1.2e-10
    // of water at 5.3 bar, some 2e-7 K wide, where the procedure's slope of its vapour fraction over
    // 1e-6 of T is the band's, 5.5e3 a kelvin, beside the bubble point's 1.5e5: the step from a
    // vapour of 1.7e-8 landed 11 units in the last place of T below the bubble point, where the
    // steps that followed had no slope to lead back). The procedures' then come from the host's own
    // differences, over steps the size of the one tried by the inputs of the rows so misjudged (the
    // moves of the others, an absent liquid's incipient composition moved by 6e-10, took a step of
    // 8e-8 K for T's differences, that spanned the dew point 1.6e-8 K away, beside methanol with
    // 1.2e-9 of water at 9.3 bar, and the steps went to and fro about the answer to the iteration
    // limit), on both sides (see FineDifferences), and the step is taken again from the point; true
    // where it is to be.
    bool Misjudged(const std::vector<double>& f, const std::vector<double>& ft, const std::vector<double>& change,
                   const std::vector<double>& terms, double alpha, const std::vector<double>& trial) {
        if (m_fine > 0.0 && m_fine <= kFinestDifference) return false;
        double moved = -1.0;  // the largest relative move of a misjudged row's inputs
        for (size_t i = 0; i < m_m; ++i) {
            if (!m_system.FromProcedure(i)) continue;
            // Over the row's own size where it holds a given fraction (a vapour fraction of 1e-12
            // that lands in the flat of the lone liquid misses by 1e-12, nothing beside its terms).
            const double size = OwnScale(i, m_rowScale[i]);
            const double landed = ft[i] - f[i], foretold = alpha * change[i] * m_rowScale[i];
            const double off = std::fabs(landed - foretold) / size;
            const bool misjudged = off > m_options.tolerance &&
                                   off > kMisjudged * alpha * terms[i] * m_rowScale[i] / size &&
                                   std::fabs(ft[i]) / size > m_options.tolerance;
            if (!misjudged && !LandsAtEnd(i, m_x, f, trial, ft, foretold)) continue;
            bool any = false;
            const std::vector<bool> inputs = RowInputs(
                i, [&](size_t j) { return trial[j] != m_x[j]; }, any);
            moved = std::max(moved, 0.0);
            for (size_t j = 0; any && j < m_n; ++j)
                if (inputs[j]) moved = std::max(moved, std::fabs(trial[j] - m_x[j]) / std::max(std::fabs(m_x[j]), 1.0));
        }
        if (moved < 0.0) return false;
        // A given fraction's steps have their own ways to its border (ToBorder, ToCrossing), over
        // differences sized by the whole step's moves.
        const double fine = std::clamp(Given() ? RelativeMove(trial) : moved, kFinestDifference, 1e-6);
        if (m_fine > 0.0 && fine >= m_fine) return false;
        m_fine = fine;
        return true;
    }

    // By column: whether the variable sits at a bound which the step would take it past.
    std::vector<bool> Outward(const std::vector<double>& step) const {
        std::vector<bool> held(m_n, false);
        for (size_t j = 0; j < m_n; ++j)
            held[j] = (m_x[j] <= m_lower[j] && step[j] < 0.0) || (m_x[j] >= m_upper[j] && step[j] > 0.0) ||
                      (m_pinned[j] && step[j] != 0.0);
        return held;
    }
    // The procedures' outputs that sit at a bound of theirs where the procedure gives a value past
    // it, at residuals f (a K-value at its type's 1e-14 where the state asks for less): what the
    // rows that read them tell is left open.
    std::vector<size_t> OutputsPastBounds(const std::vector<double>& f) const {
        std::vector<size_t> past;
        for (size_t i = 0; i < m_m; ++i) {
            int64_t column = -1;
            if (m_system.Output(i, column) == nullptr || column < 0) continue;
            const auto j = static_cast<size_t>(column);
            const double procedure = m_x[j] - f[i];
            if ((m_x[j] <= m_lower[j] && procedure < m_lower[j]) || (m_x[j] >= m_upper[j] && procedure > m_upper[j]))
                past.push_back(j);
        }
        return past;
    }

    // The variables that sit at a bound which the step would take them past.
    std::vector<size_t> HeldAtBounds(const std::vector<double>& step) const {
        std::vector<size_t> held;
        for (size_t j = 0; j < m_n; ++j)
            if ((m_x[j] <= m_lower[j] && step[j] < 0.0) || (m_x[j] >= m_upper[j] && step[j] > 0.0)) held.push_back(j);
        return held;
    }

    System& m_system;
    const std::vector<std::vector<QX_VarParam*>>& m_columns;
    const SolveOptions& m_options;
    size_t m_n, m_m;
    const Stepping m_stepping;
    std::vector<double> m_x, m_lower, m_upper, m_typeScale, m_rowScale;
    std::vector<bool> m_determined;  // by column: follows from the fixed values alone
    std::vector<bool> m_absent;      // by column: a share of a component whose feed the fixed values make 0
    std::vector<double> m_own;       // by row: the size of a given fraction that it holds (OwnSizes)
    std::vector<bool> m_pinned;      // by column: held where a step left a given fraction's kink (BackToCrossing)
    std::vector<double> m_kink;      // by row: the jump of its residual across that kink, where doubles tell no more
    std::vector<double> m_mixed;     // by row: its output's move over the rounding that BetweenDoubles mixed across
    std::vector<bool> m_bordered;    // by row: ToBorder tried
    std::vector<bool> m_crossed;     // by row: ToCrossing tried
    std::vector<bool> m_across;      // by row: AcrossSteps tried
    std::vector<bool> m_otherSide;   // by row: a phase-factor relation that OtherSide moved
    std::vector<double> m_lastX;     // the last point that met the scales but not the values
    double m_lastNorm = 0.0;         // its residuals over the values (ValueNorm)
    std::vector<bool> m_jumped;      // by row: ToBorder found a jump from one lone phase to the other
    bool m_incipientTried = false;   // AtIncipientBorder tried
    bool m_atIncipient = false;      // and moved the point to an incipient phase's border
    std::vector<bool> m_celsius;     // by column: a temperature in C (RoundedSize)
    std::vector<bool> m_condition;   // by column: a temperature or a pressure (AcrossSteps)
    // By column: a component's share's feed (OwnShares), else null; and that feed's column, else -1.
    std::vector<const QX_VarParam*> m_feedOfShare;
    std::vector<int64_t> m_feedColumn;
    std::vector<const QX_VarParam*> m_phaseOfShare;  // by column: a share's phase fraction (OfShares)
    SparseLU m_lu;
    bool m_analysed = false;  // whether m_lu holds the pattern's analysis
    SparseLU m_magnitudeLu;   // the factors over the variables' magnitudes (MagnitudeStep), apart from m_lu's
    bool m_magnitudeAnalysed = false;
    std::string m_lastError;
    // The last step's move, each relative to its variable, and the scaled residuals before it
    // (ToAndFro).
    std::vector<double> m_lastMove;
    double m_beforeLast = 0.0;
    double m_fine = 0.0;  // the relative step of the procedures' differences, once a step was cut short
    // A point kept for where the steps from it reach no answer (Run): the first offered, and the
    // steps that reached it; x empty where none was.
    struct KeptPoint {
        std::vector<double> x;
        int32_t iterations = 0;
        void Offer(const std::vector<double>& at, int32_t steps) {
            if (x.empty()) x = at, iterations = steps;
        }
    };
    KeptPoint m_unbracketed;  // the first point met but for RoundingBrackets
    KeptPoint m_crossing;     // the first crossing met in every measure of an answer (KeepIfMet)
};

}  // namespace

void ColumnBounds(const std::vector<QX_VarParam*>& column, double& lower, double& upper) {
    lower = -HUGE_VAL, upper = HUGE_VAL;
    for (QX_VarParam* v : column) {
        double l = -HUGE_VAL, u = HUGE_VAL;
        QX_ProcedureType::Bounds(*v, l, u);
        if (std::isfinite(l)) lower = std::max(lower, l);
        if (std::isfinite(u)) upper = std::min(upper, u);
    }
}

NewtonResult RunNewton(System& system, const std::vector<std::vector<QX_VarParam*>>& columns,
                       const SolveOptions& options, const std::function<void(const std::vector<bool>&)>& prepare,
                       const std::function<bool(const QX_VarParam*)>& written,
                       const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf,
                       const std::function<QX_VarParam*(const QX_VarParam*)>& phaseOf, double fine, Stepping stepping,
                       const std::vector<bool>& unbounded) {
    return Newton(system, columns, options, fine, stepping, unbounded).Run(prepare, written, feedOf, phaseOf);
}

// A phase fraction that only the closure of the fractions gives, where it keeps only the rounding
// of the larger ones beside its own size (FractionFromBalances): put where its model's balances
// hold, with what equals it by an equation of the two alone (a stream's fraction and its flash's),
// and kept where every row stays met over the variables' values as far as it was, or to the
// tolerance.
void ResolveFractions(System& system, const std::vector<std::vector<QX_VarParam*>>& columns,
                      const std::unordered_map<const QX_Containable*, size_t>& columnOf,
                      const std::vector<ModelEntry>& models,
                      const std::function<bool(const QX_Containable*)>& isUnknown, double tolerance) {
    const int32_t* start = system.Start();
    const int32_t* row = system.RowIndex();
    const size_t n = columns.size(), m = system.Rows();
    std::vector<double> u(n);
    for (size_t j = 0; j < n; ++j) u[j] = QX_ProcedureType::Real(*columns[j].front());
    // By row: its residual over its largest term at the point (floored at the smallest normal);
    // values gets the Jacobian's values there.
    std::vector<double> values(system.Nonzeros());
    auto measure = [&](const std::vector<double>& x, std::vector<double>& e) {
        std::vector<double> f(m), size(m, kSmallestNormal);
        if (system.Residuals(x.data(), f.data()) != 0 || system.Jacobian(x.data(), values.data()) != 0) return false;
        for (size_t j = 0; j < n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                double& r = size[static_cast<size_t>(row[k])];
                r = std::max(r, std::fabs(values[static_cast<size_t>(k)] * x[j]));
            }
        e.resize(m);
        for (size_t i = 0; i < m; ++i) e[i] = std::fabs(f[i]) / size[i];
        return std::all_of(e.begin(), e.end(), [](double v) { return std::isfinite(v); });
    };
    for (const ModelEntry& entry : models) {
        const ResolvedFraction r = FractionFromBalances(*entry.model);
        const auto at = r.fraction ? columnOf.find(r.fraction) : columnOf.end();
        if (at == columnOf.end() || !isUnknown(r.fraction)) continue;
        std::vector<double> before;
        if (!measure(u, before)) break;
        std::vector<bool> moved(n, false);
        moved[at->second] = true;
        std::vector<double> v = u, after;
        v[at->second] = r.value;
        SpreadOverEqualities(system, values, u, tolerance, v, moved, [](size_t) { return true; });
        bool kept = measure(v, after);
        for (size_t i = 0; i < m && kept; ++i) kept = after[i] <= std::max(before[i], tolerance);
        if (kept) u = v;
        system.Write(u.data());
    }
}

}  // namespace qxrec::detail
