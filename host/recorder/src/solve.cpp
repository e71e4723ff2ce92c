// The run of the solve step: unknowns and counts, the rounds of Newton's method, the checks of an answer, the report.
#include "qxrec/solve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "qxrec/recorder.h"
#include "qxrec/session.h"
#include "zktexp/arrays.h"
#include "zktexp/procedure.h"

#include "initialisers.h"
#include "system.h"

#if defined(QXREC_KLU)
#include "newton.h"
#endif

namespace qxrec {

namespace {

// Reaches the equation objects that a model holds.
struct HeldObjects : QX_ModelType {
    static const std::vector<QX_EquationType*>& Of(const QX_ModelType& m) {
        return m.*(&HeldObjects::m_equationObjects);
    }
};

}  // namespace

const std::vector<QX_EquationType*>& EquationObjects(const QX_ModelType& model) { return HeldObjects::Of(model); }

std::string Number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

namespace {

// A time derivative is 0 in a steady state: it takes part as a fixed value, never as an unknown.
bool IsTimeDerivative(const QX_Containable* object) {
    if (std::string_view(object->Name()) != "DERIVATIVE") return false;
    auto* owner = dynamic_cast<QX_Variable*>(object->Owner());
    return owner && &owner->DERIVATIVE() == object;
}

#if defined(QXREC_KLU)

// A real variable that the solver may change: free by its SPEC code and no time derivative.
bool IsFree(const QX_VarParam& v) { return QX_ProcedureType::IsSolverVariable(v) && !IsTimeDerivative(&v); }

// Real variables joined by port connections: each class is one unknown, fixed when any member is.
// Unite every connected pair, then Close; a variable no connection names is a class of its own.
class Classes {
public:
    void Unite(QX_VarParam* a, QX_VarParam* b) {
        const size_t ra = Find(Id(a)), rb = Find(Id(b));
        if (ra != rb) m_parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    // Makes each class's members (in the order they were met) and its fixed members known.
    void Close() {
        for (size_t i = 0; i < m_vars.size(); ++i) {
            QX_VarParam* root = m_vars[Find(i)];
            m_root[m_vars[i]] = root;
            m_members[root].push_back(m_vars[i]);
        }
    }
    QX_VarParam* Root(QX_VarParam* v) const {
        auto at = m_root.find(v);
        return at == m_root.end() ? v : at->second;
    }
    std::vector<QX_VarParam*> Members(QX_VarParam* v) const {
        auto at = m_members.find(Root(v));
        return at == m_members.end() ? std::vector<QX_VarParam*>{v} : at->second;
    }
    // The classes of more than one member, by their roots.
    const std::unordered_map<QX_VarParam*, std::vector<QX_VarParam*>>& Joined() const { return m_members; }

private:
    size_t Id(QX_VarParam* v) {
        auto [at, added] = m_index.try_emplace(v, m_vars.size());
        if (added) {
            m_vars.push_back(v);
            m_parent.push_back(m_parent.size());
        }
        return at->second;
    }
    size_t Find(size_t i) {
        while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }

    std::unordered_map<QX_VarParam*, size_t> m_index;
    std::vector<QX_VarParam*> m_vars;
    std::vector<size_t> m_parent;
    std::unordered_map<QX_VarParam*, QX_VarParam*> m_root;
    std::unordered_map<QX_VarParam*, std::vector<QX_VarParam*>> m_members;
};

// A maximum matching of equations to unknowns (augmenting paths); what it leaves over is in excess.
void Match(const std::vector<std::vector<size_t>>& rows, size_t columns, std::vector<bool>& rowMatched,
           std::vector<bool>& columnMatched) {
    std::vector<int64_t> owner(columns, -1);
    std::vector<size_t> seen(columns, SIZE_MAX);
    std::function<bool(size_t, size_t)> augment = [&](size_t r, size_t round) {
        for (size_t c : rows[r]) {
            if (seen[c] == round) continue;
            seen[c] = round;
            if (owner[c] < 0 || augment(static_cast<size_t>(owner[c]), round)) {
                owner[c] = static_cast<int64_t>(r);
                return true;
            }
        }
        return false;
    };
    rowMatched.assign(rows.size(), false);
    for (size_t r = 0; r < rows.size(); ++r) rowMatched[r] = augment(r, r);
    columnMatched.assign(columns, false);
    for (size_t c = 0; c < columns; ++c) columnMatched[c] = owner[c] >= 0;
}

#endif  // QXREC_KLU

}  // namespace

using detail::ModelEntry;
#if defined(QXREC_KLU)
using detail::ActiveEquations;
using detail::NewtonResult;
using detail::ResolveFractions;
using detail::Row;
using detail::RunNewton;
using detail::System;
#endif

struct SolveProblem::State {
    std::vector<std::pair<QX_Container*, std::string>> containers;
    std::vector<std::pair<QX_VarParam*, QX_VarParam*>> links;

    // The member path of an object: below the container whose tree holds it, after that
    // container's name; the full path when no container holds it.
    std::string PathFor(const QX_Containable* object) const {
        for (const QX_Containable* o = object; o; o = o->Owner())
            for (auto& [container, name] : containers)
                if (o == container) {
                    const std::string below = PathOf(object, container);
                    return name.empty() ? below : below.empty() ? name : name + "." + below;
                }
        return PathOf(object);
    }

    std::vector<ModelEntry> Models() const {
        std::vector<ModelEntry> out;
        for (auto& entry : containers)
            Walk(entry.first, [&](QX_Containable* object) {
                auto* model = dynamic_cast<QX_ModelType*>(object);
                if (model == nullptr) return;
                for (auto& m : out)
                    if (m.model == model) return;
                out.push_back({model, object == entry.first ? entry.second : PathFor(object)});
            });
        return out;
    }

    class Run;
};

#if defined(QXREC_KLU)

// One solve of a problem, as its steps: the unknowns joined by the connections and the given
// inputs looked at (Start); then, per round of the run-time conditionals, the equations that hold
// (Rows) over their unknowns (Columns), counted (NotSquare), Newton's method from the host's start
// (Iterate), the answer read back (Read) and checked (NotUnique, Checked), and the conditionals decided
// again (Decided).
class SolveProblem::State::Run {
public:
    Run(const State& state, const SolveOptions& options)
        : m_state(state),
          m_options(options),
          m_models(state.Models()),
          m_isUnknown([this](const QX_Containable* object) {
              auto* v = dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(object));
              return v && IsFree(*v) && !m_fixedClasses.count(m_classes.Root(v));
          }),
          m_decided(m_models.size()) {}

    SolveReport Solve() {
        if (!Start()) return m_report;
        for (int32_t round = 0;; ++round) {
            std::vector<Row> rows;
            if (!Rows(rows)) return m_report;
            Columns(rows);
            if (NotSquare(rows)) return m_report;
            std::unique_ptr<System> system;
            try {
                system = std::make_unique<System>(rows, m_columns, m_columnOf);
            } catch (const std::exception& e) {
                return Refuse("no solution: " + std::string(e.what()));
            }
            const NewtonResult newton = Iterate(*system, round);
            const int status = Read(*system, rows);
            if (!newton.loose.empty() && status == 0) {
                if (GatherLiquids()) continue;
                NotUnique(newton, rows);
                return m_report;
            }
            if (!newton.converged || status != 0) {
                NotConverged(newton, rows, *system, status);
                return m_report;
            }
            std::vector<std::string> changed;
            if (!Decided(changed)) return m_report;
            if (changed.empty()) {
                if (GatherLiquids()) continue;
                if (!Checked(newton.held)) return m_report;
                m_report.outcome = SolveReport::Outcome::kConverged;
                m_report.converged = true;
                return m_report;
            }
            if (round + 1 >= m_options.maxRounds)
                return Refuse("the run-time conditionals still change their branches after " +
                              std::to_string(round + 1) + " solves: " + Join(changed) + "; the last residual norm is " +
                              Number(m_report.residualNorm));
        }
    }

private:
    // Ends the solve with no solution and the message.
    const SolveReport& Refuse(const std::string& message) {
        m_report.outcome = SolveReport::Outcome::kNotConverged;
        m_report.message = message;
        return m_report;
    }
    // The start of a message after the iterations so far.
    std::string After() const {
        const int32_t n = m_report.iterations;
        return "no solution after " + std::to_string(n) + (n == 1 ? " iteration: " : " iterations: ");
    }

    // The connected classes (a class with a fixed member is fixed, its other members at that value;
    // two fixed members of one class are one fixed variable too many), the given inputs that no
    // flash takes, a feed within rounding of 1 normalised, and the components that a given feed
    // holds none of. False where an input is refused.
    bool Start() {
        for (auto& [a, b] : m_state.links) m_classes.Unite(a, b);
        m_classes.Close();
        std::vector<QX_VarParam*> roots;
        for (auto& entry : m_classes.Joined()) roots.push_back(entry.first);
        std::sort(roots.begin(), roots.end(), [&](QX_VarParam* a, QX_VarParam* b) {
            return m_state.PathFor(a) < m_state.PathFor(b);  // messages in a stable order
        });
        for (QX_VarParam* root : roots) {
            const std::vector<QX_VarParam*> members = m_classes.Members(root);
            std::vector<QX_VarParam*> fixed;
            for (QX_VarParam* m : members)
                if (!IsFree(*m)) fixed.push_back(m);
            if (fixed.empty()) continue;
            m_fixedClasses.insert(root);
            for (QX_VarParam* m : members)
                if (IsFree(*m)) QX_ProcedureType::SetCurrentValue(*m, QX_ProcedureType::Real(*fixed.front()));
            for (size_t k = 1; k < fixed.size(); ++k)
                m_overFixed.push_back("the connection of " + m_state.PathFor(fixed.front()) + " and " +
                                      m_state.PathFor(fixed[k]) + " (both fixed)");
        }
        // A given input that no flash takes: no point is an answer, and the line names the input.
        for (const ModelEntry& entry : m_models) {
            const std::string refused = RefusedInput(*entry.model, entry.prefix, m_isUnknown);
            if (!refused.empty()) {
                Refuse("no solution: " + refused);
                return false;
            }
        }
        for (const ModelEntry& entry : m_models) NormaliseFeed(*entry.model, m_isUnknown);
        for (const ModelEntry& entry : m_models)
            for (const ComponentShares& c : SharesOfComponents(*entry.model))
                for (size_t k = 0; k < c.shares.size(); ++k)
                    m_feedOf[c.shares[k]] = c.feed, m_phaseOf[c.shares[k]] = c.fractions[k];
        return true;
    }

    // The equations that hold at the current values, each with its unknowns' classes.
    bool Rows(std::vector<Row>& rows) {
        for (size_t m = 0; m < m_models.size(); ++m) {
            const ModelEntry& entry = m_models[m];
            std::vector<bool> active;
            std::string error;
            if (!ActiveEquations(entry, active, m_decided[m], error)) {
                Refuse(error);
                return false;
            }
            const auto& equations = entry.model->Expressions().equations;
            const auto& held = EquationObjects(*entry.model);
            size_t next = 0;
            for (size_t j = 0; j < equations.size(); ++j) {
                const zkt::EquationRecord& e = equations[j];
                QX_ProcedureEquationType* object = nullptr;
                if (e.procedure && next < held.size()) object = dynamic_cast<QX_ProcedureEquationType*>(held[next++]);
                if (!active[j]) continue;
                Row row;
                row.record = &e;
                row.label = (entry.prefix.empty() ? "" : entry.prefix + ": ") + e.name + " (equation " +
                            std::to_string(e.index) + ")";
                if (e.procedure) {
                    if (object == nullptr || object->ProcedureEquation() == nullptr) {
                        Refuse(row.label + " has no procedure");
                        return false;
                    }
                    row.procedure = object->ProcedureEquation();
                    row.element = object->Element();
                }
                for (const zkt::Token& t : e.tokens) {
                    if (t.kind != zkt::TokenKind::Var || !m_isUnknown(t.object)) continue;
                    QX_VarParam* root =
                        m_classes.Root(dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(t.object)));
                    if (std::find(row.unknowns.begin(), row.unknowns.end(), root) == row.unknowns.end())
                        row.unknowns.push_back(root);
                }
                rows.push_back(std::move(row));
            }
        }
        return true;
    }

    // The unknowns, in the order the equations first name them.
    void Columns(const std::vector<Row>& rows) {
        m_columns.clear();
        m_columnOf.clear();
        m_columnOfRoot.clear();
        for (const Row& row : rows)
            for (QX_VarParam* root : row.unknowns)
                if (m_columnOfRoot.try_emplace(root, m_columns.size()).second) {
                    m_columns.push_back(m_classes.Members(root));
                    for (QX_VarParam* m : m_columns.back()) m_columnOf[m] = m_columns.size() - 1;
                }
        m_report.equations = static_cast<int32_t>(rows.size() + m_overFixed.size());
        m_report.unknowns = static_cast<int32_t>(m_columns.size());
    }

    // Whether the counts differ, and then what a maximum matching of equations to unknowns leaves
    // over: what is in excess.
    bool NotSquare(const std::vector<Row>& rows) {
        if (m_report.equations == m_report.unknowns) return false;
        std::vector<std::vector<size_t>> incidence;
        for (const Row& row : rows) {
            auto& list = incidence.emplace_back();
            for (QX_VarParam* root : row.unknowns) list.push_back(m_columnOfRoot[root]);
        }
        std::vector<bool> rowMatched, columnMatched;
        Match(incidence, m_columns.size(), rowMatched, columnMatched);
        std::vector<std::string> variables, equations;
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (!columnMatched[c]) variables.push_back(m_state.PathFor(m_columns[c].front()));
        for (size_t r = 0; r < rows.size(); ++r)
            if (!rowMatched[r]) equations.push_back(rows[r].label);
        equations.insert(equations.end(), m_overFixed.begin(), m_overFixed.end());
        std::ostringstream message;
        message << "the system is not square: " << m_report.equations << " equations, " << m_report.unknowns
                << " unknowns";
        if (!variables.empty()) message << "; free variables in excess: " << Join(variables);
        if (!equations.empty()) message << "; equations in excess: " << Join(equations);
        m_report.outcome = SolveReport::Outcome::kNotSquare;
        m_report.message = message.str();
        return true;
    }

    // Newton's method on the round's system, from the host's start in the first round (the
    // initialisers, given what is fixed or settled before it); a fraction that only the closure of
    // the fractions gives is then put where its flash's balances hold.
    NewtonResult Iterate(System& system, int32_t round) {
        NewtonResult newton;
        if (m_columns.empty()) {
            newton.converged = true;
            return newton;
        }
        std::function<void(const std::vector<bool>&)> prepare;
        if (round == 0 && m_options.initialise)
            prepare = [&](const std::vector<bool>& settled) {
                Initialise([&](const QX_VarParam* v) {
                    auto at = m_columnOf.find(v);
                    return !m_isUnknown(v) || (at != m_columnOf.end() && settled[at->second]);
                });
            };
        // What a map by share tells of a variable (its feed, its phase's fraction), else null.
        auto told = [](const std::unordered_map<const QX_VarParam*, QX_VarParam*>& byShare) {
            return [&byShare](const QX_VarParam* v) {
                const auto at = byShare.find(v);
                return at == byShare.end() ? nullptr : at->second;
            };
        };
        auto run = [&](double fine, const SolveOptions& options, detail::Stepping stepping = detail::Stepping::kPlain,
                       const std::vector<bool>& unbounded = {}) {
            return RunNewton(
                system, m_columns, options, prepare, [&](const QX_VarParam* v) { return m_written.count(v) > 0; },
                told(m_feedOf), told(m_phaseOf), fine, stepping, unbounded);
        };
        // The unknowns' values as they stand.
        auto point = [&]() {
            std::vector<double> x(m_columns.size());
            for (size_t j = 0; j < m_columns.size(); ++j) x[j] = QX_ProcedureType::Real(*m_columns[j].front());
            return x;
        };
        const std::vector<double> begun = point();
        newton = run(0.0, m_options);
        // Where the steps end short of an answer with a fraction given to a procedure's row, and no
        // given value that the start found beyond reach (one inside a jump may be met), once more
        // from the start with the procedures' derivatives from the host's own finest differences on
        // both sides: beside a phase border that lies nearer than the procedures' own steps (a vapour
        // fraction given within 1e-9 of 0 or 1, a nearly pure component's boiling point), theirs
        // misjudge the slope from the first step on, and a step can land in the flat of a lone phase
        // where no derivative leads back. Where that ends short too, the first end stands, as its
        // reason tells it.
        if (!newton.converged && newton.loose.empty() && newton.givenFraction && prepare && !m_beyondReach &&
            system.HasProcedures()) {
            const std::vector<double> ended = point();
            const NewtonResult fine = run(detail::kFinestDifference, m_options);
            if (fine.converged) {
                const int32_t first = newton.iterations;
                newton = fine;
                newton.iterations += first;
            } else {
                system.Write(ended.data());
            }
        }
        // Where the steps end short of an answer, with no given value that the start found beyond
        // reach or inside a jump and no bound that stops the state (held at their bounds, if any,
        // only variables at 0 or 1: an absent phase's fraction or factor, a share of none), once
        // more from the start in each other way of stepping (detail::Stepping), until one reaches an
        // answer. The least squares' step that holds a phase fraction stepped outward by its
        // closure's rounding (LF2 at 0 by -1e-16) is damped against the columns' norms, and keeps
        // back what only a row of a small K-value tells (the incipient second liquid's shares of
        // methanol and hexane at -136 C, K 3e-12 and 1e-9, off by 0.13 with their rows met to 8e-11
        // in the rows' scales), where the step with the held moves cut meets it; where the Jacobian
        // is singular over the rows' scales for such a row alone, the regularised steps take its
        // column some 1e-9 of the way each time, where Newton's step over the rows' magnitudes
        // takes it whole. Neither way reaches every answer that the others do; where none does, the
        // first end stands, as its reason tells it.
        const bool atPhaseBounds = std::all_of(newton.held.begin(), newton.held.end(), [&](size_t j) {
            const double v = QX_ProcedureType::Real(*m_columns[j].front());
            return v == 0.0 || v == 1.0;
        });
        if (!newton.converged && newton.loose.empty() && prepare && m_jumps.empty() && atPhaseBounds) {
            const std::vector<double> ended = point();
            int32_t spent = newton.iterations;
            for (detail::Stepping stepping : {detail::Stepping::kCutHeld, detail::Stepping::kOverMagnitudes}) {
                system.Write(begun.data());
                const NewtonResult other = run(0.0, m_options, stepping);
                spent += other.iterations;
                if (other.converged) {
                    newton = other;
                    newton.iterations = spent;
                    break;
                }
            }
            if (!newton.converged) system.Write(ended.data());
        }
        m_beyondBounds.clear();
        if (!newton.converged && newton.loose.empty() && prepare && m_jumps.empty() && !m_beyondReach)
            m_beyondBounds = BeyondBounds(system, newton, begun, [&](const std::vector<bool>& unbounded) {
                return run(0.0, m_options, detail::Stepping::kPlain, unbounded);
            });
        m_report.iterations += newton.iterations;
        m_determined = newton.determined;
        if (newton.converged && newton.loose.empty())
            ResolveFractions(system, m_columns, m_columnOf, m_models, m_isUnknown, m_options.tolerance);
        return newton;
    }

    // Where the steps end short of an answer against the bounds of variables that no procedure
    // gives (a stream's FM and FV where FR = 1e9 kmol/h of benzene, toluene and CO2 at 0.01 bar,
    // inside FR's bound, makes 6e10 kg/h and 2.5e12 m3/h): once more from the start with those
    // bounds set aside. Where that reaches the state that the given values ask for, and the checks
    // after the solve find it the direct flash's, the line that names the variables it puts beyond
    // their bounds, with the bounds; else empty. The point is put back where the steps ended.
    std::string BeyondBounds(System& system, const NewtonResult& newton, const std::vector<double>& begun,
                             const std::function<NewtonResult(const std::vector<bool>&)>& run) {
        const std::vector<bool> output = system.OutputColumns(m_columns.size());
        std::vector<bool> unbounded(m_columns.size(), false);
        // The held that no procedure gives and no phase fraction or share at 0 or 1 is; those
        // that the next solve holds too, in turn, while there are such.
        auto lift = [&](const std::vector<size_t>& held) {
            bool more = false;
            for (size_t j : held) {
                const double v = QX_ProcedureType::Real(*m_columns[j].front());
                if (v != 0.0 && v != 1.0 && !output[j] && !unbounded[j]) unbounded[j] = more = true;
            }
            return more;
        };
        if (!lift(newton.held)) return "";
        std::vector<double> ended(m_columns.size());
        for (size_t j = 0; j < m_columns.size(); ++j) ended[j] = QX_ProcedureType::Real(*m_columns[j].front());
        NewtonResult free;
        for (int pass = 0; pass < 4; ++pass) {
            system.Write(begun.data());
            free = run(unbounded);
            if (free.converged || !free.loose.empty() || !lift(free.held)) break;
        }
        std::vector<std::string> beyond;
        if (free.converged && free.loose.empty()) {
            for (size_t j = 0; j < m_columns.size(); ++j) {
                if (!unbounded[j]) continue;
                double lower = -HUGE_VAL, upper = HUGE_VAL;
                detail::ColumnBounds(m_columns[j], lower, upper);
                const double v = QX_ProcedureType::Real(*m_columns[j].front());
                const std::string path = m_state.PathFor(m_columns[j].front());
                if (v > upper) beyond.push_back(path + " = " + Number(v) + ", above its upper bound, " + Number(upper));
                if (v < lower) beyond.push_back(path + " = " + Number(v) + ", below its lower bound, " + Number(lower));
            }
            if (!beyond.empty()) {
                const std::vector<bool> determined = m_determined;
                m_determined = free.determined;
                ResolveFractions(system, m_columns, m_columnOf, m_models, m_isUnknown, m_options.tolerance);
                if (!Unsound().empty()) beyond.clear();
                m_determined = determined;
            }
        }
        system.Write(ended.data());
        if (beyond.empty()) return "";
        std::string line = "the state that meets the given values has ";
        for (size_t k = 0; k < beyond.size(); ++k) line += (k == 0 ? "" : "; ") + beyond[k];
        return line + ": no state within " +
               (beyond.size() == 1 ? beyond[0].substr(0, beyond[0].find(" = ")) + "'s" : std::string("their")) +
               " bounds meets them";
    }

    // The host's initialisers; known tells the variables fixed or settled before the start.
    void Initialise(const std::function<bool(const QX_VarParam*)>& known) {
        auto note = [&](const QX_VarParam* v) { m_written.insert(v); };
        FlashInitialiser flashes(m_isUnknown, note);
        ElectrolyteInitialiser electrolytes(m_isUnknown, note);
        ConditionStart conditions(m_isUnknown, note, [&](QX_ModelType& model, const std::string& line, bool beyond) {
            m_jumps[&model] = line;
            m_beyondReach = m_beyondReach || beyond;
        });
        // A free T or P first, so that the flash starts from the direct flash's state there.
        for (const ModelEntry& entry : m_models) conditions.Initialise(*entry.model, known);
        for (const ModelEntry& entry : m_models)
            flashes.Initialise(*entry.model, known, m_jumps.count(entry.model) > 0);
        for (const ModelEntry& entry : m_models) electrolytes.Initialise(*entry.model);
    }

    // The residuals at the last point (their largest in the equations' units), and the free
    // variables in the containers' member order, then those outside the containers. Returns the
    // status of the residuals' evaluation.
    int Read(System& system, const std::vector<Row>& rows) {
        m_residuals.assign(rows.size(), 0.0);
        std::vector<double> point(m_columns.size());
        for (size_t j = 0; j < m_columns.size(); ++j) point[j] = QX_ProcedureType::Real(*m_columns[j].front());
        const int status = rows.empty() ? 0 : system.Residuals(point.data(), m_residuals.data());
        m_report.residualNorm = 0.0;
        for (double r : m_residuals) m_report.residualNorm = std::max(m_report.residualNorm, std::fabs(r));
        if (status != 0) m_report.residualNorm = std::nan("");
        m_report.values.clear();
        std::unordered_set<const QX_VarParam*> listed;
        auto list = [&](QX_VarParam* v) {
            if (m_columnOf.count(v) && listed.insert(v).second)
                m_report.values.emplace_back(m_state.PathFor(v), QX_ProcedureType::Real(*v));
        };
        for (auto& entry : m_state.containers)
            Walk(entry.first, [&](QX_Containable* object) {
                if (auto* v = dynamic_cast<QX_VarParam*>(object)) list(v);
            });
        for (auto& column : m_columns)
            for (QX_VarParam* v : column) list(v);
        return status;
    }

    // One liquid held in part by the liquid that the numbering rule leaves absent: gathered whole
    // in the rule's liquid (once), and solved again from there, which verifies it. A stream's
    // copies of its flash's liquids, which the stream's rule alone does not number, move with the
    // flash's: else the steps from there meet the stream's rows that tie the copies to the flash by
    // splitting the liquid again.
    bool GatherLiquids() {
        if (m_gathered) return false;
        bool moved = false;
        for (const ModelEntry& entry : m_models) moved = GatherLiquid(*entry.model, m_isUnknown) || moved;
        if (moved)
            for (const ModelEntry& entry : m_models) GatherLiquid(*entry.model, m_isUnknown, true);
        return m_gathered = moved;
    }

    // Two liquids that no answer has (one split in two, or numbered against the model's method), a
    // state other than the direct flash's at the model's T, P and feed, or one that no direct flash
    // can check: the point is no answer, and the report says why, with the variables that their
    // bounds hold where the state asks for more (held: a K-value at its type's 1e-14 where its
    // procedure gives 1e-36, which leaves open what the rows that read it tell). True where every
    // model's state stands.
    bool Checked(const std::vector<size_t>& held = {}) {
        const std::string why = Unsound();
        if (why.empty()) return true;
        // A given value inside a jump, as the start found it, is why the state is none of the
        // direct flash's: a point that the procedure's rounding alone puts in it.
        if (GivenBeyondReach(0) || EnthalpyOutOfDoubles(0)) return false;
        Refuse(After() + why + (held.empty() ? "" : "; held at their bounds: " + Paths(held)) +
               "; the last residual norm is " + Number(m_report.residualNorm));
        return false;
    }

    // Why the point is no answer, as the first model that the checks find so tells it; empty where
    // every model's state stands.
    std::string Unsound() {
        const auto solved = [&](const QX_Containable* object) { return Solved(object); };
        for (const ModelEntry& entry : m_models) {
            std::string why = WrongLiquids(*entry.model);
            if (why.empty()) why = OtherThanDirectFlash(*entry.model, solved);
            if (why.empty()) why = UnbalancedFeed(*entry.model, solved, m_jumps.count(entry.model) > 0);
            if (!why.empty()) return (entry.prefix.empty() ? "" : entry.prefix + ": ") + why;
        }
        return "";
    }

    // What the solve chose: an unknown that the fixed values do not determine by themselves (a
    // flash's T that a stream's given T settles is as exact as that).
    bool Solved(const QX_Containable* object) const {
        if (!m_isUnknown(object)) return false;
        const auto at = m_columnOf.find(object);
        return at == m_columnOf.end() || at->second >= m_determined.size() || !m_determined[at->second];
    }

    // A given enthalpy between the flash procedure's states at adjacent doubles of T, which lie
    // apart (EnthalpyBetweenDoubles): the reason the procedure basis has no answer, said so. False
    // where there is none.
    bool EnthalpyOutOfDoubles(int status) {
        for (const ModelEntry& entry : m_models) {
            const std::string line =
                EnthalpyBetweenDoubles(*entry.model, [&](const QX_Containable* object) { return Solved(object); });
            if (line.empty()) continue;
            Refuse(After() + (entry.prefix.empty() ? "" : entry.prefix + ": ") + line +
                   (status == 0 ? "; the last residual norm is " + Number(m_report.residualNorm) : ""));
            return true;
        }
        return false;
    }

    // Given values that no state within the bounds meets, or that the basis cannot tell a state by
    // (a value inside a jump of the state, a VFR beyond 0 and 1 on the procedure basis), as the
    // start found them: the reason the solve has no answer, said so. False where there are none.
    bool GivenBeyondReach(int status) {
        for (const ModelEntry& entry : m_models) {
            const auto jump = m_jumps.find(entry.model);
            if (jump == m_jumps.end()) continue;
            Refuse(After() + (entry.prefix.empty() ? "" : entry.prefix + ": ") + jump->second +
                   (status == 0 ? "; the last residual norm is " + Number(m_report.residualNorm) : ""));
            return true;
        }
        return false;
    }

    // The paths of the columns' variables, joined.
    std::string Paths(const std::vector<size_t>& columns) const {
        std::vector<std::string> paths;
        for (size_t j : columns) paths.push_back(m_state.PathFor(m_columns[j].front()));
        return Join(paths);
    }

    // A point that is not unique; a wrong state (two liquids alike are one liquid) is the more
    // telling reason. Not unique only where the residuals meet the tolerance over the variables'
    // own magnitudes: else the point is no solution, and the row that misses it by most says why.
    void NotUnique(const NewtonResult& newton, const std::vector<Row>& rows) {
        if (GivenBeyondReach(0) || !Checked(newton.held)) return;
        const std::string moving = Paths(newton.loose) + (newton.loose.size() == 1 ? " moves" : " move");
        // Variables held at their bounds against their own rows: the state that the rows ask for
        // lies beyond those bounds, and what their rows alone would tell is what moves.
        if (!newton.held.empty()) {
            Refuse(After() + "the residuals stay within the tolerance as " + moving +
                   ", which only the rows of the variables held at their bounds tell; held at their bounds: " +
                   Paths(newton.held) + "; the last residual norm is " + Number(m_report.residualNorm));
            return;
        }
        if (!newton.met && newton.unmetRow < rows.size()) {
            Refuse(After() +
                   "the residuals meet the tolerance only over the variables' scales, not over their values (" +
                   rows[newton.unmetRow].label + " is " + Number(m_residuals[newton.unmetRow]) + "), and stay so as " +
                   moving + " (the Jacobian is singular there); the last residual norm is " +
                   Number(m_report.residualNorm));
            return;
        }
        const int32_t n = m_report.iterations;
        Refuse("the solution is not unique: the residuals stay within the tolerance as " + moving +
               " (the Jacobian is singular there); " + std::to_string(n) + (n == 1 ? " iteration, " : " iterations, ") +
               "the residual norm is " + Number(m_report.residualNorm));
    }

    // Why Newton's method found no point: its reason, the row that misses by most, the variables
    // held at their bounds, and the last residual norm where it can be computed.
    void NotConverged(const NewtonResult& newton, const std::vector<Row>& rows, const System& system, int status) {
        if (GivenBeyondReach(status) || EnthalpyOutOfDoubles(status)) return;
        if (!m_beyondBounds.empty()) {
            Refuse(After() + m_beyondBounds +
                   (status == 0 ? "; the last residual norm is " + Number(m_report.residualNorm) : ""));
            return;
        }
        const std::string unmet =
            !newton.met && newton.unmetRow < rows.size()
                ? " (" + rows[newton.unmetRow].label + " is " + Number(m_residuals[newton.unmetRow]) + ")"
                : "";
        Refuse(After() + newton.message + unmet +
               (newton.held.empty() ? "" : "; held at their bounds: " + Paths(newton.held)) +
               (status == 0 ? "; the last residual norm is " + Number(m_report.residualNorm)
                : newton.message.find(system.error) != std::string::npos
                    ? "; the last residual norm cannot be computed"
                    : "; the last residual norm cannot be computed: " + system.error));
    }

    // The run-time conditionals decided again at the solution: changed gets those that take the
    // other branch now. False where one cannot be decided.
    bool Decided(std::vector<std::string>& changed) {
        for (size_t m = 0; m < m_models.size(); ++m) {
            std::vector<bool> active, now;
            std::string error;
            if (!ActiveEquations(m_models[m], active, now, error)) {
                Refuse(error);
                return false;
            }
            for (size_t c = 0; c < now.size(); ++c)
                if (now[c] != m_decided[m][c]) {
                    const std::string& label = m_models[m].model->Expressions().conditions[c].label;
                    changed.push_back((m_models[m].prefix.empty() ? "" : m_models[m].prefix + ": ") + label);
                }
        }
        return true;
    }

    const State& m_state;
    const SolveOptions& m_options;
    SolveReport m_report;
    Classes m_classes;
    std::unordered_set<const QX_VarParam*> m_fixedClasses;
    std::vector<std::string> m_overFixed;  // the connections of two fixed variables
    const std::vector<ModelEntry> m_models;
    const std::function<bool(const QX_Containable*)> m_isUnknown;
    std::unordered_set<const QX_VarParam*> m_written;              // set by the initialisers
    std::unordered_map<const QX_ModelType*, std::string> m_jumps;  // given values beyond reach
    bool m_beyondReach = false;                                    // whether one of them is so whatever the steps do
    std::string m_beyondBounds;  // the round's state beyond bounds that no procedure gives (BeyondBounds)
    std::unordered_map<const QX_VarParam*, QX_VarParam*> m_feedOf;   // a component's share: its feed
    std::unordered_map<const QX_VarParam*, QX_VarParam*> m_phaseOf;  // a component's share: its phase's fraction
    std::vector<std::vector<bool>> m_decided;                        // by model: the conditionals' branches
    bool m_gathered = false;
    // The round's unknowns: each a class of joined variables, by member and by the class's root.
    std::vector<std::vector<QX_VarParam*>> m_columns;
    std::unordered_map<const QX_Containable*, size_t> m_columnOf;
    std::vector<bool> m_determined;  // by column: what the fixed values alone determine (NewtonResult)
    std::unordered_map<const QX_VarParam*, size_t> m_columnOfRoot;
    std::vector<double> m_residuals;  // at the last point
};

#endif  // QXREC_KLU

SolveProblem::SolveProblem() : m_state(std::make_unique<State>()) {}
SolveProblem::~SolveProblem() = default;

void SolveProblem::Add(QX_Container& container, const std::string& name) {
    m_state->containers.emplace_back(&container, name);
}

bool SolveProblem::Connect(QX_Containable& first, QX_Containable& second, std::string& error) {
    std::vector<std::pair<QX_VarParam*, QX_VarParam*>> pairs;
    bool ok = true;
    Walk(&first, [&](QX_Containable* object) {
        auto* v = dynamic_cast<QX_VarParam*>(object);
        if (!ok || v == nullptr || !v->IsRealVariable() || IsTimeDerivative(v)) return;
        const std::string path = PathOf(v, &first);
        std::string why;
        auto* other = dynamic_cast<QX_VarParam*>(FindTarget(&second, path, why));
        if (other == nullptr || !other->IsRealVariable()) {
            error = "\"" + path + "\" of " + PathOf(&first) + " has no variable in " + PathOf(&second);
            ok = false;
            return;
        }
        pairs.emplace_back(v, other);
    });
    if (!ok) return false;
    m_state->links.insert(m_state->links.end(), pairs.begin(), pairs.end());
    return true;
}

SolveReport SolveProblem::Solve(const SolveOptions& options) {
#if !defined(QXREC_KLU)
    (void)options;
    SolveReport report;
    report.outcome = SolveReport::Outcome::kNotBuilt;
    report.message = "this build has no solver: it was configured with FLOW_SOLVER off";
    return report;
#else
    return State::Run(*m_state, options).Solve();
#endif
}

bool SolverBuilt() {
#if defined(QXREC_KLU)
    return true;
#else
    return false;
#endif
}

SolveReport Solve(QX_Container& container, const SolveOptions& options) {
    SolveProblem problem;
    problem.Add(container);
    return problem.Solve(options);
}

std::string SolveText(const SolveReport& r) {
    std::ostringstream o;
    o << "solve\n";
    switch (r.outcome) {
        case SolveReport::Outcome::kNotBuilt: o << "  " << r.message << "\n"; return o.str();
        case SolveReport::Outcome::kNotSquare: o << "  " << r.message << "\n"; return o.str();
        case SolveReport::Outcome::kConverged:
            o << "  converged in " << r.iterations << (r.iterations == 1 ? " iteration" : " iterations")
              << ", residual norm " << Number(r.residualNorm) << " (" << r.equations << " equations, " << r.unknowns
              << " unknowns)\n";
            break;
        case SolveReport::Outcome::kNotConverged: o << "  " << r.message << "\n"; break;
    }
    for (auto& [path, value] : r.values) o << "  " << path << " = " << Number(value) << "\n";
    return o.str();
}

std::string SolveJson(const SolveReport& r) {
    auto number = [](double v) { return std::isfinite(v) ? Number(v) : std::string("null"); };
    std::ostringstream o;
    o << "{\"converged\":" << (r.converged ? "true" : "false") << ",\"iterations\":" << r.iterations
      << ",\"residual_norm\":" << number(r.residualNorm) << ",\"equations\":" << r.equations
      << ",\"unknowns\":" << r.unknowns << ",\"values\":{";
    for (size_t i = 0; i < r.values.size(); ++i)
        o << (i ? "," : "") << JsonString(r.values[i].first) << ":" << number(r.values[i].second);
    o << "}";
    if (!r.message.empty()) o << ",\"message\":" << JsonString(r.message);
    o << "}";
    return o.str();
}

}  // namespace qxrec
