// The solve step of the stand-in host: a flowsheet's sent equations over its free solver variables,
// the counts (and what is in excess when they differ), and Newton's method on the sparse Jacobian.
#include "qxrec/solve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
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

#if defined(QXREC_KLU)
#include <klu.h>

#include "compiled.h"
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

// Below the smallest normal double a value's rounding is absolute, no finer than at it.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
// How many grains of a subnormal variable (the least double each) a row's residual may keep: what
// the rounding of its value and of the terms that it enters leaves.
constexpr double kSubnormalGrains = 16.0;

// How far, relative to its value, a step may move a variable and still be the rounding of the
// step's own evaluation (a few units in the last place).
constexpr double kStepRounding = 4.0 * std::numeric_limits<double>::epsilon();
// A model whose equations take part, and the path prefix of its equations in messages.
struct ModelEntry {
    QX_ModelType* model;
    std::string prefix;
};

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

// One equation of the system: a token tree, or output element `element` (from 1) of a procedure.
struct Row {
    const zkt::EquationRecord* record = nullptr;
    QX_ProcedureType* procedure = nullptr;
    int32_t element = 0;
    std::string label;
    std::vector<QX_VarParam*> unknowns;  // the class roots of its unknowns, each once
};

// The run-time conditionals of a model decided at the current values: which sent equations hold.
// The equations of both branches share their indices; a condition covers the indices first to
// endIndex, and its then-branch was sent before its position, its else-branch after. For each
// index, the outermost condition that parts the equations of that index is decided first, then
// the next within the chosen part, until one equation is left.
bool ActiveEquations(const ModelEntry& entry, std::vector<bool>& active, std::vector<bool>& decisions,
                     std::string& error) {
    const zkt::ExpressionList& list = entry.model->Expressions();
    const auto& equations = list.equations;
    const auto& conditions = list.conditions;
    decisions.assign(conditions.size(), false);
    for (size_t c = 0; c < conditions.size(); ++c) {
        try {
            decisions[c] = Evaluate(conditions[c].tokens) != 0.0;
        } catch (const std::exception& e) {
            error = "the condition " + conditions[c].label + (entry.prefix.empty() ? "" : " of " + entry.prefix) +
                    " cannot be evaluated: " + e.what();
            return false;
        }
    }
    std::map<int32_t, std::vector<size_t>> slots;
    for (size_t j = 0; j < equations.size(); ++j) slots[equations[j].index].push_back(j);
    active.assign(equations.size(), false);
    for (const auto& entryOfSlot : slots) {
        const int32_t slot = entryOfSlot.first;
        const std::vector<size_t>& positions = entryOfSlot.second;
        size_t lo = 0, hi = equations.size();
        std::vector<bool> used(conditions.size(), false);
        for (;;) {
            // Whether a condition's position lies inside the part and has equations of the index
            // on both of its sides there.
            auto parts = [&](size_t c) {
                const size_t p = conditions[c].position;
                bool before = false, after = false;
                for (size_t j : positions) {
                    before = before || (j >= lo && j < p);
                    after = after || (j >= p && j < hi);
                }
                return p > lo && p < hi && before && after;
            };
            int64_t best = -1;
            for (size_t c = 0; c < conditions.size(); ++c) {
                const zkt::ConditionRecord& k = conditions[c];
                if (used[c] || slot < k.first || slot > k.endIndex || !parts(c)) continue;
                if (best < 0 || k.level < conditions[static_cast<size_t>(best)].level) best = static_cast<int64_t>(c);
            }
            if (best < 0) break;
            const auto b = static_cast<size_t>(best);
            used[b] = true;
            (decisions[b] ? hi : lo) = conditions[b].position;
        }
        for (size_t j : positions) active[j] = j >= lo && j < hi;
    }
    return true;
}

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

// The system at a point: the residuals of the rows and their Jacobian in compressed columns. The
// token trees are resolved once into their evaluation form; a procedure is called once per point
// for all of its rows.
class System {
public:
    // Throws std::runtime_error, with the row's label, when a token tree cannot be resolved.
    System(const std::vector<Row>& rows, const std::vector<std::vector<QX_VarParam*>>& columns,
           const std::unordered_map<const QX_Containable*, size_t>& columnOf)
        : m_rows(rows), m_columns(columns) {
        auto column = [&](const QX_Containable* v) -> int64_t {
            auto at = columnOf.find(v);
            return at == columnOf.end() ? -1 : static_cast<int64_t>(at->second);
        };
        // Each row's entries by column; the pattern from all of them.
        std::vector<std::vector<int64_t>> entries(rows.size());
        std::unordered_map<QX_ProcedureType*, size_t> callOf;
        m_shape.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            Shape& shape = m_shape[i];
            if (row.procedure == nullptr) {
                try {
                    shape.tree = m_trees.Add(row.record->tokens, column);
                } catch (const std::exception& e) {
                    throw std::runtime_error(row.label + " cannot be evaluated: " + e.what());
                }
                entries[i].assign(m_trees.Columns(shape.tree),
                                  m_trees.Columns(shape.tree) + m_trees.ColumnCount(shape.tree));
            } else {
                auto [at, added] = callOf.try_emplace(row.procedure, m_calls.size());
                if (added) m_calls.emplace_back().procedure = row.procedure;
                shape.call = at->second;
                m_calls[shape.call].rows.push_back(i);
                for (const zkt::Token& t : row.record->tokens) entries[i].push_back(column(t.object));
            }
        }
        std::vector<std::pair<int64_t, size_t>> pairs;  // (column, row)
        for (size_t i = 0; i < rows.size(); ++i)
            for (int64_t c : entries[i])
                if (c >= 0) pairs.emplace_back(c, i);
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        m_start.assign(columns.size() + 1, 0);
        for (auto& [c, i] : pairs) {
            ++m_start[static_cast<size_t>(c) + 1];
            m_row.push_back(static_cast<int32_t>(i));
        }
        for (size_t j = 0; j < columns.size(); ++j) m_start[j + 1] += m_start[j];
        auto position = [&](int64_t c, size_t i) -> int32_t {
            if (c < 0) return -1;
            auto at = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(c, i));
            return static_cast<int32_t>(at - pairs.begin());
        };
        for (size_t i = 0; i < rows.size(); ++i) {
            m_shape[i].firstPosition = m_positions.size();
            for (int64_t c : entries[i]) m_positions.push_back(position(c, i));
        }
        m_gradient.resize(columns.size() + 1);
    }

    size_t Rows() const { return m_rows.size(); }
    size_t Nonzeros() const { return m_row.size(); }
    const int32_t* Start() const { return m_start.data(); }
    const int32_t* RowIndex() const { return m_row.data(); }

    void Write(const double* u) const {
        for (size_t j = 0; j < m_columns.size(); ++j)
            for (QX_VarParam* v : m_columns[j]) QX_ProcedureType::SetCurrentValue(*v, u[j]);
    }

    // 0 on success, 1 when a procedure failed or a residual is no number; error tells which.
    int Residuals(const double* u, double* f) {
        error.clear();
        Write(u);
        for (Call& call : m_calls) call.fresh = false;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            const Shape& shape = m_shape[i];
            if (row.procedure == nullptr) {
                f[i] = m_trees.Value(shape.tree, u);
            } else {
                Call& call = m_calls[shape.call];
                if (!call.fresh) {
                    call.outputs.assign(static_cast<size_t>(std::max(call.procedure->HostOutputs(), 0)), 0.0);
                    int32_t count = 0;
                    call.status = call.procedure->Residuals(call.outputs.data(), count);
                    call.fresh = true;
                }
                if (call.status < 0 || row.element < 1 || static_cast<size_t>(row.element) > call.outputs.size()) {
                    error = "the procedure " + std::string(row.procedure->ProcedureName()) + " of " + row.label +
                            " failed (" + std::to_string(call.status) + ")";
                    return 1;
                }
                f[i] = call.outputs[static_cast<size_t>(row.element - 1)];
            }
            if (!std::isfinite(f[i])) {
                error = "the residual of " + row.label + " is no number";
                return 1;
            }
        }
        return 0;
    }

    // The Jacobian's values in the order of the compressed columns; 0 on success, 1 when a
    // procedure failed or a derivative is no number, -1 when a procedure's row does not fit it.
    int Jacobian(const double* u, double* values) {
        error.clear();
        Write(u);
        std::fill_n(values, m_row.size(), 0.0);
        for (Call& call : m_calls) call.fresh = false;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            const Shape& shape = m_shape[i];
            const int32_t* positions = m_positions.data() + shape.firstPosition;
            if (row.procedure == nullptr) {
                const size_t width = m_trees.ColumnCount(shape.tree);
                m_trees.Gradient(shape.tree, u, m_gradient.data());
                for (size_t k = 0; k < width; ++k) values[positions[k]] += m_gradient[k];
            } else {
                // A row of the procedure: the output first, then the free inputs in their order.
                Call& call = m_calls[shape.call];
                QX_ProcedureType* p = row.procedure;
                const size_t width = static_cast<size_t>(std::max(p->FreeInputElements(), 0)) + 1;
                if (!call.fresh) {
                    call.block.assign(static_cast<size_t>(std::max(p->HostOutputs(), 0)) * width, 0.0);
                    int32_t count = 0;
                    call.status = p->Jacobian(call.block.data(), count);
                    // A probe of the procedure's own may leave the range it accepts: the host's
                    // differences step inward and try the other side of a refused value.
                    if (call.status < 0) call.status = Differences(call, row, positions, width, u);
                    call.fresh = true;
                }
                if (row.record->tokens.size() != width) {
                    error = row.label + " names " + std::to_string(row.record->tokens.size()) + " variables for " +
                            std::to_string(width) + " derivative columns";
                    return -1;
                }
                if (call.status < 0) {
                    error = "the derivatives of the procedure " + std::string(p->ProcedureName()) + " of " + row.label +
                            " failed (" + std::to_string(call.status) + ")";
                    return 1;
                }
                const double* derivatives = call.block.data() + static_cast<size_t>(row.element - 1) * width;
                for (size_t k = 0; k < width; ++k)
                    if (positions[k] >= 0) values[positions[k]] += derivatives[k];
            }
        }
        for (size_t k = 0; k < m_row.size(); ++k)
            if (!std::isfinite(values[k])) {
                error = "the derivatives of " + m_rows[static_cast<size_t>(m_row[k])].label + " are no numbers";
                return 1;
            }
        return 0;
    }

    // Where the residuals cannot be evaluated at the start values (a procedure reads another's
    // output, such as the link of a local model's fitted set, before that output holds what the
    // other procedure gives at the start), a host evaluates the procedures in turn and takes each
    // output that is an unknown at the procedure's value, as it would assign it; a procedure that
    // fails is passed over in a round and tried again in the next. True when a round changed a
    // value.
    bool StartProcedures(double* u) {
        bool any = false;
        for (int32_t round = 0; round < 3; ++round) {
            bool changed = false;
            for (Call& call : m_calls) {
                Write(u);
                std::vector<double> values(static_cast<size_t>(std::max(call.procedure->HostOutputs(), 0)), 0.0);
                int32_t count = 0;
                if (call.procedure->Residuals(values.data(), count) < 0) continue;
                for (size_t i : call.rows) {
                    const int64_t out = OutputColumn(i);
                    const auto e = static_cast<size_t>(m_rows[i].element - 1);
                    if (out < 0 || e >= values.size() || !std::isfinite(values[e]) || values[e] == 0.0) continue;
                    u[static_cast<size_t>(out)] -= values[e];
                    changed = true;
                }
                call.fresh = false;
            }
            any = any || changed;
            if (!changed) break;
        }
        Write(u);
        return any;
    }

    // Values that the equations fix one at a time, as a host assigns them before it solves: an
    // equation whose unknowns are all settled but one, in which it is linear, settles that one
    // (the connections of a model to its sub-models, the feed's own relations), and a procedure
    // whose inputs are all settled settles its outputs (its residuals are each output less the
    // procedure's value). settled tells the columns taken as known, and gains those settled here;
    // the unknowns that sit in no such chain keep their values.
    //
    // exact, where given, gains the columns settled exactly from exact ones (the first being the
    // fixed values): by a row linear in them, or as a procedure's outputs; not those that Newton's
    // method in one variable brings only within its tolerance, nor what follows from them.
    void Settle(double* u, std::vector<bool>& settled, std::vector<bool>* exact = nullptr) {
        settled.resize(m_columns.size(), false);
        if (exact) exact->resize(m_columns.size(), false);
        std::vector<bool> tried(m_calls.size(), false);
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (m_rows[i].procedure != nullptr) {
                    changed = SettleCall(m_shape[i].call, u, settled, tried, exact) || changed;
                    continue;
                }
                const size_t tree = m_shape[i].tree;
                const int64_t* columns = m_trees.Columns(tree);
                int64_t open = -1;
                size_t slot = 0, count = 0;
                for (size_t k = 0; k < m_trees.ColumnCount(tree); ++k)
                    if (!settled[static_cast<size_t>(columns[k])]) {
                        open = columns[k];
                        slot = k;
                        ++count;
                    }
                if (count != 1) continue;
                const auto j = static_cast<size_t>(open);
                const double value = m_trees.Gradient(tree, u, m_gradient.data());
                double slope = m_gradient[slot];
                if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0.0) continue;
                const double old = u[j];
                u[j] = old - value / slope;
                double again = m_trees.Gradient(tree, u, m_gradient.data());
                // Linear in it: the same slope, and the residual gone but for rounding.
                bool solved = std::isfinite(u[j]) && m_gradient[slot] == slope &&
                              std::fabs(again) <= 1e-12 * std::max(std::fabs(value), 1.0);
                // What the step from the old value loses to rounding is refined away, so that a
                // value far below the old one keeps its digits (a trace amount copied from a
                // sub-model: 0.33 less (0.33 - 1e-22) is 0, one more step gives 1e-22).
                for (int32_t step = 0; solved && again != 0.0 && step < 3; ++step) {
                    const double before = u[j], residual = again;
                    u[j] -= again / slope;
                    again = m_trees.Gradient(tree, u, m_gradient.data());
                    if (!(std::isfinite(again) && std::fabs(again) < std::fabs(residual))) {
                        u[j] = before, again = residual;
                        break;
                    }
                }
                bool linear = solved;
                for (size_t k = 0; exact && k < m_trees.ColumnCount(tree); ++k)
                    linear = linear && (k == slot || (*exact)[static_cast<size_t>(columns[k])]);
                // Otherwise (a density from its volume) Newton's method in that one, where it
                // converges.
                for (int32_t step = 0; !solved && step < 30 && std::isfinite(again); ++step) {
                    slope = m_gradient[slot];
                    if (!std::isfinite(slope) || slope == 0.0) break;
                    u[j] -= again / slope;
                    again = m_trees.Gradient(tree, u, m_gradient.data());
                    solved = std::isfinite(u[j]) && std::fabs(again) <= 1e-12 * std::max(std::fabs(value), 1.0);
                }
                if (solved) {
                    settled[j] = true;
                    if (exact) (*exact)[j] = linear;
                    changed = true;
                } else {
                    u[j] = old;
                }
            }
        }
    }

    // By column: the phase factors that their phase-factor relation (1 + the smaller of a phase's
    // fraction and its factor) does not move at the point, values being the Jacobian's. Such a
    // factor belongs to an absent phase, and nothing but its own relation may hold it: it is free
    // along with what follows from it, whatever the state.
    std::vector<bool> IdleFactors(const double* values) const {
        std::vector<bool> idle(m_columns.size(), false);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            if (row.procedure == nullptr || std::string_view(row.procedure->ProcedureName()) != "VI55ZE_spphasef" ||
                row.record->tokens.size() != 3)
                continue;
            const int32_t position = m_positions[m_shape[i].firstPosition + 2];  // the factor
            if (position < 0 || values[position] != 0.0) continue;
            const auto at = std::upper_bound(m_start.begin(), m_start.end(), position) - m_start.begin() - 1;
            idle[static_cast<size_t>(at)] = true;
        }
        return idle;
    }

    // Whether row i's residual f at u is no more than what the rounding of its evaluation leaves:
    // such a row is met as far as doubles can tell. A procedure's rounding is its own, unknown here:
    // its rows are met by their terms alone.
    bool WithinRounding(size_t i, const double* u, double f) {
        if (m_rows[i].procedure != nullptr) return false;
        return std::fabs(f) <= m_trees.Rounding(m_shape[i].tree, u);
    }

    // By column: the phase fractions that the solve leaves at the rounding of an absent phase at u
    // (RoundingOfAbsentPhase), whatever their factor, and the factors left there beside a fraction
    // that is not 0: what the closure of the fractions leaves, or a value below what the
    // phase-factor relation (1 + the smaller of fraction and factor) can tell from 0. Such a phase
    // does not form, and its fraction is 0 exactly; such a factor is a present phase's, or an
    // incipient one's (a bubble point's vapour, whose fraction and factor both end at some 1e-21),
    // and is 0 exactly too. Nothing moves them there, as the residuals are the same either way (the
    // polishing keeps the 0 only where they are). With slacks, instead, the factors left at that
    // rounding beside a fraction of 0: an absent phase's slack, which may be the rounding of an
    // incipient phase's 0 or a phase that all but forms.
    std::vector<size_t> RoundingFractions(const double* u, bool slacks) const {
        std::vector<size_t> found;
        auto column = [&](int32_t position) -> int64_t {
            if (position < 0) return -1;
            return std::upper_bound(m_start.begin(), m_start.end(), position) - m_start.begin() - 1;
        };
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            if (row.procedure == nullptr || std::string_view(row.procedure->ProcedureName()) != "VI55ZE_spphasef" ||
                row.record->tokens.size() != 3)
                continue;
            const int64_t fraction = column(m_positions[m_shape[i].firstPosition + 1]),
                          factor = column(m_positions[m_shape[i].firstPosition + 2]);
            if (fraction < 0 || factor < 0) continue;
            if (slacks) {
                if (u[fraction] == 0.0 && u[factor] != 0.0 && RoundingOfAbsentPhase(u[factor]))
                    found.push_back(static_cast<size_t>(factor));
                continue;
            }
            for (const int64_t j : {fraction, factor})
                if (u[j] != 0.0 && RoundingOfAbsentPhase(u[j]) && (j == fraction || u[fraction] != 0.0))
                    found.push_back(static_cast<size_t>(j));
        }
        return found;
    }

    // Each procedure output that is an unknown and not fixed (by column) moved by its row's
    // residual f, to the procedure's value at u. True when one moved.
    bool Substitute(double* u, const double* f, const std::vector<bool>& fixed) const {
        bool moved = false;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].procedure == nullptr || f[i] == 0.0) continue;
            const int64_t out = OutputColumn(i);
            if (out < 0 || fixed[static_cast<size_t>(out)]) continue;
            u[out] -= f[i];
            moved = true;
        }
        return moved;
    }

    std::string error;

private:
    struct Shape {
        size_t tree = 0;  // a token tree's index in m_trees
        size_t call = 0;  // a procedure row's call
        size_t firstPosition = 0;
    };
    struct Call {
        QX_ProcedureType* procedure = nullptr;
        bool fresh = false;
        int32_t status = 0;
        std::vector<double> outputs, block;
        std::vector<size_t> rows;  // its rows
    };

    // The derivatives of a procedure's outputs by differences of its residuals, where its own probes
    // failed. Each free input that is an unknown moves by 1e-6 (relative above 1 in magnitude) to
    // the inside of its bounds, and to the other side where the procedure refuses that value; where
    // the bounds leave no room for either, to the farther bound. The rows of the block are the
    // outputs, each with 1 for its output and then the free inputs in the order of row's variables.
    // 0 on success, else the failure of the call at the point or of an input moved to both sides.
    int32_t Differences(Call& call, const Row& row, const int32_t* positions, size_t width, const double* u) {
        QX_ProcedureType* p = call.procedure;
        const size_t outputs = static_cast<size_t>(std::max(p->HostOutputs(), 0));
        if (row.record->tokens.size() != width) return zkt::kProcFailed;
        std::vector<double> at(outputs, 0.0), moved(outputs, 0.0);
        int32_t count = 0;
        int32_t status = p->Residuals(at.data(), count);
        if (status < 0) return status;
        Write(u);
        call.block.assign(outputs * width, 0.0);
        for (size_t e = 0; e < outputs; ++e) call.block[e * width] = 1.0;
        for (size_t k = 1; k < width && status >= 0; ++k) {
            auto* v = dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(row.record->tokens[k].object));
            if (v == nullptr || positions[k] < 0) continue;
            const double x = QX_ProcedureType::Real(*v);
            double lower = -HUGE_VAL, upper = HUGE_VAL;
            QX_ProcedureType::Bounds(*v, lower, upper);
            const double h = std::fabs(x) > 1.0 ? std::fabs(x) * 1e-6 : 1e-6;
            const double first = x + h <= upper ? h : -h;
            std::vector<double> steps;
            for (double s : {first, -first})
                if (x + s >= lower && x + s <= upper) steps.push_back(s);
            if (steps.empty() && lower <= x && x <= upper) {
                const double farther = x - lower <= upper - x ? upper : lower;
                if (farther != x) steps.push_back(farther - x);
            }
            status = steps.empty() ? 0 : zkt::kProcFailed;
            for (double s : steps) {
                const double probe = x + s;
                QX_ProcedureType::SetCurrentValue(*v, probe);
                count = 0;
                status = p->Residuals(moved.data(), count);
                Write(u);  // the input back, and any that the procedure wrote back
                if (status < 0) continue;
                for (size_t e = 0; e < outputs; ++e) call.block[e * width + k] = (moved[e] - at[e]) / (probe - x);
                break;
            }
        }
        // The procedure's outputs at the point again, for the calls that follow.
        count = 0;
        const int32_t again = p->Residuals(at.data(), count);
        return status < 0 ? status : again;
    }

    // The column of a procedure row's output (its first variable), or -1 when that is no unknown.
    int64_t OutputColumn(size_t i) const {
        const int32_t position = m_positions[m_shape[i].firstPosition];
        if (position < 0) return -1;
        const auto at = std::upper_bound(m_start.begin(), m_start.end(), position) - m_start.begin();
        return static_cast<int64_t>(at) - 1;
    }

    // A procedure whose inputs are all settled settles its outputs that are not: each moves by
    // its residual, and again by what that step lost to rounding (an output far below its start
    // value keeps only the rounding of the start after the first), and they stay where each
    // residual is then gone to the output's own size. Each procedure is tried once.
    bool SettleCall(size_t c, double* u, std::vector<bool>& settled, std::vector<bool>& tried,
                    std::vector<bool>* exact) {
        if (tried[c]) return false;
        Call& call = m_calls[c];
        std::vector<std::pair<size_t, size_t>> open;  // (row, output column)
        bool fromExact = true;
        for (size_t i : call.rows) {
            const int64_t out = OutputColumn(i);
            const int32_t* positions = m_positions.data() + m_shape[i].firstPosition;
            for (size_t k = 1; k < m_rows[i].record->tokens.size(); ++k) {
                if (positions[k] < 0) continue;
                const auto at = std::upper_bound(m_start.begin(), m_start.end(), positions[k]) - m_start.begin() - 1;
                if (at != out && !settled[static_cast<size_t>(at)]) return false;
                if (at != out && exact) fromExact = fromExact && (*exact)[static_cast<size_t>(at)];
            }
            if (out >= 0 && !settled[static_cast<size_t>(out)]) open.emplace_back(i, static_cast<size_t>(out));
        }
        tried[c] = true;
        if (open.empty()) return false;
        auto residuals = [&](std::vector<double>& values) {
            Write(u);
            values.assign(static_cast<size_t>(std::max(call.procedure->HostOutputs(), 0)), 0.0);
            int32_t count = 0;
            return call.procedure->Residuals(values.data(), count) >= 0;
        };
        std::vector<double> before, after;
        if (!residuals(before)) return false;
        std::vector<double> old;
        for (auto& [i, j] : open) {
            old.push_back(u[j]);
            const auto e = static_cast<size_t>(m_rows[i].element - 1);
            if (e < before.size() && std::isfinite(before[e])) u[j] -= before[e];
        }
        bool ok = residuals(after);
        // Each output's residual at most this many times its own size (the smallest normal size
        // for a value below it, whose rounding is no finer).
        auto within = [&](double residual, double value, double tolerance) {
            return std::fabs(residual) <= tolerance * std::max(std::fabs(value), kSmallestNormal);
        };
        for (int32_t step = 0; ok && step < 3; ++step) {
            bool refined = false;
            for (auto& [i, j] : open) {
                const auto e = static_cast<size_t>(m_rows[i].element - 1);
                if (e >= after.size() || !std::isfinite(after[e]) || after[e] == 0.0) continue;
                // Only where the first step behaved as a step of the output alone does.
                if (std::fabs(after[e]) <= 1e-10 * std::max(std::fabs(before[e]), std::fabs(u[j])))
                    u[j] -= after[e], refined = true;
            }
            if (!refined) break;
            ok = residuals(after);
        }
        for (auto& [i, j] : open) {
            const auto e = static_cast<size_t>(m_rows[i].element - 1);
            ok = ok && e < after.size() && std::isfinite(u[j]) && within(after[e], u[j], 1e-12);
        }
        for (size_t k = 0; k < open.size(); ++k) {
            if (ok) {
                settled[open[k].second] = true;
                if (exact) (*exact)[open[k].second] = fromExact;
            } else
                u[open[k].second] = old[k];
        }
        call.fresh = false;
        return ok;
    }

    const std::vector<Row>& m_rows;
    const std::vector<std::vector<QX_VarParam*>>& m_columns;
    CompiledTrees m_trees;
    std::vector<Shape> m_shape;
    std::vector<Call> m_calls;
    std::vector<int32_t> m_start, m_row;  // the compressed columns
    std::vector<int32_t> m_positions;     // by row entry: its place in the values, or -1
    std::vector<double> m_gradient;
};

// A sparse square matrix factored by KLU; false from Factor when it is singular.
class SparseLU {
public:
    SparseLU() { klu_defaults(&m_common); }
    ~SparseLU() { Clear(); }
    SparseLU(const SparseLU&) = delete;
    SparseLU& operator=(const SparseLU&) = delete;

    // The pattern (n columns) is analysed on the first factorisation and kept while it is the same.
    // conditioned: whether a matrix whose pivots are nothing beside the largest counts as singular.
    bool Factor(int32_t n, const int32_t* start, const int32_t* row, const double* values, bool samePattern,
                bool conditioned = true) {
        if (!samePattern) Clear();
        if (m_numeric) klu_free_numeric(&m_numeric, &m_common);
        if (m_symbolic == nullptr)
            m_symbolic = klu_analyze(n, const_cast<int32_t*>(start), const_cast<int32_t*>(row), &m_common);
        if (m_symbolic == nullptr) return false;
        m_numeric = klu_factor(const_cast<int32_t*>(start), const_cast<int32_t*>(row), const_cast<double*>(values),
                               m_symbolic, &m_common);
        if (m_numeric == nullptr || m_common.status != KLU_OK) return false;
        // A pivot that is nothing beside the largest is a singular matrix in all but the rounding.
        if (conditioned && (klu_rcond(m_symbolic, m_numeric, &m_common) == 0 || !(m_common.rcond > 1e-14)))
            return false;
        m_n = n;
        return true;
    }
    void Solve(double* b) { klu_solve(m_symbolic, m_numeric, m_n, 1, b, &m_common); }

private:
    void Clear() {
        if (m_numeric) klu_free_numeric(&m_numeric, &m_common);
        if (m_symbolic) klu_free_symbolic(&m_symbolic, &m_common);
    }
    klu_common m_common;
    klu_symbolic* m_symbolic = nullptr;
    klu_numeric* m_numeric = nullptr;
    int32_t m_n = 0;
};

// Newton's method with a line search from the variables' current values. The last point is left
// in the variables; the result tells whether the solver met the tolerance, and why not.
struct NewtonResult {
    bool converged = false;
    int32_t iterations = 0;
    std::string message;
    std::vector<size_t> held;  // the columns held at their bounds when no step was found
    // Where the tolerance is met but the point is not isolated: the columns that move most along a
    // direction in which the residuals stay within the tolerance, largest first.
    std::vector<size_t> loose;
    // Whether the residuals there meet the tolerance over the variables' own magnitudes too, and
    // else the row that is farthest from it.
    bool met = true;
    size_t unmetRow = 0;
};

// Moves what equals a moved column by a row of the two alone (entries 1 and -1, values being the
// Jacobian's) and has its value at u, within tolerance of it (as the row is met), to the moved
// column's value in x, where may allows it, until nothing more moves; moved marks the columns moved.
void SpreadOverEqualities(const System& system, const std::vector<double>& values, const std::vector<double>& u,
                          double tolerance, std::vector<double>& x, std::vector<bool>& marked,
                          const std::function<bool(size_t)>& may) {
    std::vector<std::vector<std::pair<size_t, double>>> entries(system.Rows());
    const int32_t* start = system.Start();
    const int32_t* row = system.RowIndex();
    for (size_t j = 0; j < marked.size(); ++j)
        for (int32_t k = start[j]; k < start[j + 1]; ++k)
            if (values[static_cast<size_t>(k)] != 0.0)
                entries[static_cast<size_t>(row[k])].emplace_back(j, values[static_cast<size_t>(k)]);
    for (bool more = true; more;) {
        more = false;
        for (const auto& e : entries) {
            if (e.size() != 2 || std::fabs(e[0].second) != 1.0 || e[0].second != -e[1].second) continue;
            for (size_t side = 0; side < 2; ++side) {
                const size_t from = e[side].first, to = e[1 - side].first;
                if (marked[from] && !marked[to] && std::fabs(u[to] - u[from]) <= tolerance * std::fabs(u[from]) &&
                    may(to)) {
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
    Newton(System& system, const std::vector<std::vector<QX_VarParam*>>& columns, const SolveOptions& options)
        : m_system(system), m_columns(columns), m_options(options), m_n(columns.size()), m_m(system.Rows()) {
        m_x.resize(m_n);
        m_lower.assign(m_n, -HUGE_VAL);
        m_upper.assign(m_n, HUGE_VAL);
        m_typeScale.assign(m_n, 1.0);
        m_determined.assign(m_n, false);
        for (size_t j = 0; j < m_n; ++j) {
            for (QX_VarParam* v : columns[j]) {
                double lower = -HUGE_VAL, upper = HUGE_VAL;
                QX_ProcedureType::Bounds(*v, lower, upper);
                if (std::isfinite(lower)) m_lower[j] = std::max(m_lower[j], lower);
                if (std::isfinite(upper)) m_upper[j] = std::min(m_upper[j], upper);
            }
            if (m_lower[j] > m_upper[j]) m_lower[j] = m_upper[j] = 0.5 * (m_lower[j] + m_upper[j]);
            const double scale = columns[j].front()->Attribute(QX_Attr::SCALE).Real();
            if (std::isfinite(scale) && scale > 0.0) m_typeScale[j] = scale;
            m_x[j] = Project(j, QX_ProcedureType::Real(*columns[j].front()));
        }
    }

    // prepare runs once the settled values are written into the variables (before the first
    // step), is told which columns are settled, and may change the unknowns' start values; written
    // tells the variables it set (a value it confirms is known as much as one it changes); feedOf
    // tells a component's share in a phase its feed, or null: where the fixed values alone make the
    // feed 0, a phase holds none of it.
    NewtonResult Run(const std::function<void(const std::vector<bool>&)>& prepare,
                     const std::function<bool(const QX_VarParam*)>& written = {},
                     const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf = {}) {
        NewtonResult result;
        std::vector<double> f(m_m), values(m_system.Nonzeros()), step(m_n);
        if (!Start(prepare, written, feedOf, f, result)) return result;
        m_analysed = false;
        const int32_t limit = std::max(m_options.maxIterations, 1);
        for (;;) {
            if (m_system.Jacobian(m_x.data(), values.data()) != 0) {
                result.message = "the Jacobian cannot be made: " + m_system.error;
                break;
            }
            Scale(values);
            if (ScaledNorm(f) <= m_options.tolerance && Met(values, f, result)) break;
            if (result.iterations >= limit) {
                result.message = "the iteration limit (" + std::to_string(limit) + ") was reached";
                // The variables that the last step would have taken past the bounds they sit at.
                result.held = HeldAtBounds(step);
                break;
            }
            ++result.iterations;
            if (!Step(values, f, step)) {
                result.message = "no step lowers the residuals";
                if (!m_lastError.empty()) result.message += " (the shortest step tried: " + m_lastError + ")";
                result.held = HeldAtBounds(step);
                break;
            }
        }
        m_system.Write(m_x.data());
        return result;
    }

private:
    // By column: the shares of a component whose feed the fixed values alone make 0 (a feed that
    // is fixed, or a column that they determine exactly), feedOf telling each share's feed.
    std::vector<bool> AbsentShares(const std::function<QX_VarParam*(const QX_VarParam*)>& feedOf) const {
        std::vector<bool> absent(m_n, false);
        if (!feedOf) return absent;
        std::unordered_map<const QX_VarParam*, size_t> columnOf;
        for (size_t j = 0; j < m_n; ++j)
            for (const QX_VarParam* v : m_columns[j]) columnOf[v] = j;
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
        const bool factored =
            m_lu.Factor(static_cast<int32_t>(m_n), m_system.Start(), m_system.RowIndex(), scaled.data(), m_analysed);
        if (!factored) {
            m_analysed = false;
            result.loose = Loose(scaled, m_system.IdleFactors(values.data()));
            m_system.Write(m_x.data());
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
            return true;
        }
        result.met = ValueNorm(values, f, unmet) <= m_options.tolerance;
        result.unmetRow = unmet;
        // Rows that miss by what the rounding of other rows leaves in their variables (a flow of
        // 1e6 beside a vapour fraction of 1e-6) are met as far as doubles allow where Newton's step
        // would move no variable beyond its own rounding: the state can gain nothing more.
        std::vector<size_t> beyond;
        if (!result.met && factored && !Gains(f, beyond)) result.met = true;
        if (result.met) return result.converged = true;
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
        return true;
    }

    // One step from the point: the Newton step and, where it fails or goes nowhere, the
    // regularised steps, from the least regularised on. A step that would take variables past the
    // bounds they sit at is taken with those held (least squares over the others), and else cut at
    // the bounds. False where no step lowers the residuals; step keeps the last one tried.
    bool Step(const std::vector<double>& values, std::vector<double>& f, std::vector<double>& step) {
        const std::vector<double> scaled = ScaledValues(values);
        auto attempt = [&](double lambda) {
            const std::vector<bool> held = Outward(step);
            if (std::find(held.begin(), held.end(), true) != held.end()) {
                std::vector<double> reduced(m_n);
                if (Regularised(scaled, f, std::max(lambda, 1e-12), reduced, held) && Search(reduced, scaled, f))
                    return true;
            }
            return Search(step, scaled, f);
        };
        if (m_lu.Factor(static_cast<int32_t>(m_n), m_system.Start(), m_system.RowIndex(), scaled.data(), m_analysed)) {
            m_analysed = true;
            for (size_t i = 0; i < m_m; ++i) step[i] = -f[i] / m_rowScale[i];
            m_lu.Solve(step.data());
            KeepDetermined(step);
            if (attempt(0.0)) return true;
        }
        const std::vector<bool> none(m_n, false);
        for (double lambda = 1e-10; lambda <= 1e2; lambda *= 1e3)
            if (Regularised(scaled, f, lambda, step, none) && attempt(lambda)) return true;
        return false;
    }

    double Project(size_t j, double v) const { return std::min(std::max(v, m_lower[j]), m_upper[j]); }

    // Newton's step with each row over its size in rows, that of its terms at the variables' own
    // magnitudes (MagnitudeRows): the pivots are then chosen as the rows' own terms weigh, so that
    // a trace's rows give the trace's step rather than a row of the larger variables whose residual
    // is their rounding. Rows whose terms are too small to be divided by keep their scale over the
    // variables' scales. False where the Jacobian is singular.
    bool MagnitudeStep(const std::vector<double>& values, const std::vector<double>& f, std::vector<double> rows,
                       std::vector<double>& step) {
        const int32_t* row = m_system.RowIndex();
        for (size_t i = 0; i < m_m; ++i)
            if (!(rows[i] >= kSmallestNormal / std::numeric_limits<double>::epsilon()) || !std::isfinite(rows[i]))
                rows[i] = m_rowScale[i];
        std::vector<double> scaled(values);
        for (size_t k = 0; k < scaled.size(); ++k) {
            scaled[k] /= rows[static_cast<size_t>(row[k])];
            if (!std::isfinite(scaled[k])) return false;
        }
        if (!m_lu.Factor(static_cast<int32_t>(m_n), m_system.Start(), row, scaled.data(), m_analysed, false))
            return false;
        m_analysed = true;
        for (size_t i = 0; i < m_m; ++i) step[i] = -f[i] / rows[i];
        m_lu.Solve(step.data());
        return true;
    }

    // Whether Newton's step from the point (the Jacobian factored there) moves some variable beyond
    // its own rounding: relative to its own value, so that a trace must still be right to its own
    // size, and by more than the grains of a subnormal or zero value. beyond gets the variables that
    // sit at a bound which such a step would take them past: the state that the rows ask for lies
    // beyond the bound (a K-value below its type's 1e-14), and no step within the bounds reaches it.
    bool Gains(const std::vector<double>& f, std::vector<size_t>& beyond) {
        std::vector<double> step(m_n);
        for (size_t i = 0; i < m_m; ++i) step[i] = -f[i] / m_rowScale[i];
        m_lu.Solve(step.data());
        KeepDetermined(step);
        bool gains = false;
        for (size_t j = 0; j < m_n; ++j) {
            const double rounding = std::max(kStepRounding * std::fabs(m_x[j]),
                                             kSubnormalGrains * std::numeric_limits<double>::denorm_min());
            if (std::fabs(step[j]) <= rounding) continue;
            gains = true;
            if (Project(j, m_x[j] + step[j]) == m_x[j]) beyond.push_back(j);
        }
        return gains;
    }
    double ColumnScale(size_t j) const { return std::max(std::fabs(m_x[j]), m_typeScale[j]); }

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
        for (size_t i = 0; i < m_m; ++i) norm = std::max(norm, std::fabs(f[i]) / m_rowScale[i]);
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
            if (held[i] || WithinGrains(f[i], grains[i])) continue;
            const double e = std::fabs(f[i]) / (sizes[i] > 0.0 && std::isfinite(sizes[i]) ? sizes[i] : 1.0);
            if ((e > norm || !std::isfinite(e)) &&
                !(e > m_options.tolerance && m_system.WithinRounding(i, m_x.data(), f[i])))
                norm = e, worst = i;
        }
        return norm;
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
    static bool WithinGrains(double f, double grains) { return std::fabs(f) <= kSubnormalGrains * grains; }

    // The largest residual over its row's entries times the variables' values, however small
    // those terms are (down to floor; by default the smallest normal double, below which a value's
    // rounding is absolute): the residuals in the equations' own terms at the point, so that a
    // trace meets its equations to its own size. A row whose terms are all 0 is met only by a
    // residual that is nothing beside the floor; one within the grains of its subnormal variables
    // is met. worst tells its row.
    double ValueNorm(const std::vector<double>& values, const std::vector<double>& f, size_t& worst,
                     double floor = kSmallestNormal) const {
        std::vector<double> rows(m_m, floor);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k) {
                double& r = rows[static_cast<size_t>(row[k])];
                r = std::max(r, std::fabs(values[static_cast<size_t>(k)] * m_x[j]));
            }
        return LargestOver(rows, values, f, worst);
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

    // At a point that meets the tolerance over the variables' scales: full Newton steps while the
    // residuals over the variables' magnitudes still fall and the tolerance stays met; then the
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
            // The residuals over the rows' sizes at the point the step leaves, at both ends of it
            // (but the rows that a bound holds): at the point reached a trace that the step takes
            // to 0 would have its row sized by its type's scale, and so seem met.
            const std::vector<double> sizes = MagnitudeRows(values);
            const double left = LargestOver(sizes, values, f, worst);
            if (!(left > m_options.tolerance)) break;
            // A Jacobian whose pivots span more than a step of the solve may take (K-values of
            // 1e-27 beside 1) still gives the full step that brings the residuals to their own
            // size: it is kept only where it does.
            if (!MagnitudeStep(values, f, sizes, step)) break;
            KeepDetermined(step);
            for (size_t j = 0; j < m_n; ++j) x[j] = m_x[j] + step[j];
            const bool kept = Try(x, values, f, [&](const std::vector<double>& vt, const std::vector<double>& ft) {
                return LargestOver(sizes, vt, ft, worst) < left && ScaledNorm(ft) <= m_options.tolerance &&
                       (!metOverValues || ValueNorm(vt, ft, worst) <= m_options.tolerance);
            });
            if (!kept) break;
        }
        auto valuesWithin = [&](double bound) {
            return [&, bound](const std::vector<double>& vt, const std::vector<double>& ft) {
                return ScaledNorm(ft) <= m_options.tolerance && ValueNorm(vt, ft, worst) <= bound;
            };
        };
        // Where the Jacobian leaves a direction free (the point is not isolated) no full step is
        // found, and an output can keep what the steps left of its residual (an absent phase's
        // fraction at some 1e-21 where its procedure gives 0): each output is then put at its
        // procedure's value, kept where that brings the residuals over the values down and the
        // tolerance over the scales stays met.
        const double before = ValueNorm(values, f, worst);
        x = m_x;
        if (before > m_options.tolerance && m_system.Substitute(x.data(), f.data(), m_determined)) {
            // What equals an output by an equation of the two alone (a stream's composition and its
            // flash's) moves with it.
            std::vector<bool> moved(m_n);
            for (size_t j = 0; j < m_n; ++j) moved[j] = x[j] != m_x[j];
            SpreadOverEqualities(m_system, values, m_x, m_options.tolerance, x, moved,
                                 [&](size_t j) { return !m_determined[j]; });
            Try(x, values, f, valuesWithin(std::nextafter(before, 0.0)));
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
            if (!any) return;
            x = m_x;
            for (size_t j = 0; j < m_n; ++j)
                if (zeroed[j]) x[j] = 0.0;
            SpreadOverEqualities(m_system, values, m_x, m_options.tolerance, x, zeroed, may);
            SettleSoleColumns(m_system, x, zeroed, [&](size_t j) { return !m_determined[j]; });
            const double now = ValueNorm(values, f, worst);
            Try(x, values, f, valuesWithin(down ? std::nextafter(now, 0.0) : std::max(now, m_options.tolerance)));
        };
        std::vector<size_t> columns = m_system.RoundingFractions(m_x.data(), false);
        for (size_t j = 0; j < m_n; ++j)
            if (m_absent[j]) columns.push_back(j);
        zero(columns, false);
        zero(m_system.RoundingFractions(m_x.data(), true), true);
        m_system.Write(m_x.data());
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
    // the bounds where the residuals are within the tolerance. Empty otherwise; the largest
    // components first.
    std::vector<size_t> Loose(const std::vector<double>& scaled, const std::vector<bool>& idle) {
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        std::vector<bool> inside(m_n);
        for (size_t j = 0; j < m_n; ++j)
            inside[j] = m_x[j] > m_lower[j] && m_x[j] < m_upper[j] && !idle[j] && !m_determined[j];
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
        // The column that moves most is moved by 1e-3 of its scale each way, the others with it
        // along the direction; the others are then corrected by a few steps of least squares with
        // it held, as the solution set may bend away from its tangent.
        size_t pivot = 0;
        for (size_t j = 0; j < m_n; ++j)
            if (std::fabs(z[j]) > std::fabs(z[pivot])) pivot = j;
        std::vector<bool> held(m_n, false);
        held[pivot] = true;
        const std::vector<double> at = m_x, rowScale = m_rowScale;
        std::vector<double> f(m_m), values(m_system.Nonzeros()), step(m_n);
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
                met = ScaledNorm(f) <= m_options.tolerance;
                if (met || m_system.Jacobian(m_x.data(), values.data()) != 0) break;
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
    bool Search(const std::vector<double>& step, const std::vector<double>& scaled, std::vector<double>& f) {
        std::vector<double> trial(m_n), ft(m_m);
        for (double s : step)
            if (!std::isfinite(s)) return false;
        // The slope of the merit along the step, from the scaled Jacobian.
        std::vector<double> change(m_m, 0.0);
        const int32_t* start = m_system.Start();
        const int32_t* row = m_system.RowIndex();
        for (size_t j = 0; j < m_n; ++j)
            for (int32_t k = start[j]; k < start[j + 1]; ++k)
                change[static_cast<size_t>(row[k])] += scaled[static_cast<size_t>(k)] * step[j];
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
            if (kept) {
                m_x.swap(trial);
                f.swap(ft);
                return true;
            }
        }
        m_system.Write(m_x.data());
        return false;
    }

    // By column: whether the variable sits at a bound which the step would take it past.
    std::vector<bool> Outward(const std::vector<double>& step) const {
        std::vector<bool> held(m_n, false);
        for (size_t j = 0; j < m_n; ++j)
            held[j] = (m_x[j] <= m_lower[j] && step[j] < 0.0) || (m_x[j] >= m_upper[j] && step[j] > 0.0);
        return held;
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
    std::vector<double> m_x, m_lower, m_upper, m_typeScale, m_rowScale;
    std::vector<bool> m_determined;  // by column: follows from the fixed values alone
    std::vector<bool> m_absent;      // by column: a share of a component whose feed the fixed values make 0
    SparseLU m_lu;
    bool m_analysed = false;  // whether m_lu holds the pattern's analysis
    std::string m_lastError;
};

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

#endif  // QXREC_KLU

}  // namespace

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
// (Iterate), the answer read back (Read) and checked (Unique, Checked), and the conditionals decided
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
                if (!Checked()) return m_report;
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
                for (const QX_VarParam* v : c.shares) m_feedOf[v] = c.feed;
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
        newton = Newton(system, m_columns, m_options)
                     .Run(
                         prepare, [&](const QX_VarParam* v) { return m_written.count(v) > 0; },
                         [&](const QX_VarParam* v) {
                             const auto at = m_feedOf.find(v);
                             return at == m_feedOf.end() ? nullptr : at->second;
                         });
        m_report.iterations += newton.iterations;
        if (newton.converged && newton.loose.empty())
            ResolveFractions(system, m_columns, m_columnOf, m_models, m_isUnknown, m_options.tolerance);
        return newton;
    }

    // The host's initialisers; known tells the variables fixed or settled before the start.
    void Initialise(const std::function<bool(const QX_VarParam*)>& known) {
        auto note = [&](const QX_VarParam* v) { m_written.insert(v); };
        FlashInitialiser flashes(m_isUnknown, note);
        ElectrolyteInitialiser electrolytes(m_isUnknown, note);
        ConditionStart conditions(m_isUnknown, note,
                                  [&](QX_ModelType& model, const std::string& line) { m_jumps[&model] = line; });
        // A free T or P first, so that the flash starts from the direct flash's state there.
        for (const ModelEntry& entry : m_models) conditions.Initialise(*entry.model, known);
        for (const ModelEntry& entry : m_models) flashes.Initialise(*entry.model, known);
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
    // in the rule's liquid (once), and solved again from there, which verifies it.
    bool GatherLiquids() {
        if (m_gathered) return false;
        bool moved = false;
        for (const ModelEntry& entry : m_models) moved = GatherLiquid(*entry.model, m_isUnknown) || moved;
        return m_gathered = moved;
    }

    // Two liquids that no answer has (one split in two, or numbered against the model's method), a
    // state other than the direct flash's at the model's T, P and feed, or one that no direct flash
    // can check: the point is no answer, and the report says why. True where every model's state
    // stands.
    bool Checked() {
        for (const ModelEntry& entry : m_models) {
            std::string why = WrongLiquids(*entry.model);
            if (why.empty()) why = OtherThanDirectFlash(*entry.model);
            if (why.empty()) why = UnbalancedFeed(*entry.model);
            if (why.empty()) continue;
            Refuse(After() + (entry.prefix.empty() ? "" : entry.prefix + ": ") + why + "; the last residual norm is " +
                   Number(m_report.residualNorm));
            return false;
        }
        return true;
    }

    // A point that is not unique; a wrong state (two liquids alike are one liquid) is the more
    // telling reason. Not unique only where the residuals meet the tolerance over the variables'
    // own magnitudes: else the point is no solution, and the row that misses it by most says why.
    void NotUnique(const NewtonResult& newton, const std::vector<Row>& rows) {
        if (!Checked()) return;
        std::vector<std::string> loose;
        for (size_t j : newton.loose) loose.push_back(m_state.PathFor(m_columns[j].front()));
        const std::string moving = Join(loose) + (loose.size() == 1 ? " moves" : " move");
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
        // A given value that no temperature meets on the procedure basis says so.
        for (const ModelEntry& entry : m_models) {
            const auto jump = m_jumps.find(entry.model);
            if (jump == m_jumps.end()) continue;
            Refuse(After() + (entry.prefix.empty() ? "" : entry.prefix + ": ") + jump->second +
                   (status == 0 ? "; the last residual norm is " + Number(m_report.residualNorm) : ""));
            return;
        }
        std::vector<std::string> held;
        for (size_t j : newton.held) held.push_back(m_state.PathFor(m_columns[j].front()));
        const std::string unmet =
            !newton.met && newton.unmetRow < rows.size()
                ? " (" + rows[newton.unmetRow].label + " is " + Number(m_residuals[newton.unmetRow]) + ")"
                : "";
        Refuse(After() + newton.message + unmet + (held.empty() ? "" : "; held at their bounds: " + Join(held)) +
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
    std::unordered_set<const QX_VarParam*> m_written;               // set by the initialisers
    std::unordered_map<const QX_ModelType*, std::string> m_jumps;   // given values inside a jump
    std::unordered_map<const QX_VarParam*, QX_VarParam*> m_feedOf;  // a component's share: its feed
    std::vector<std::vector<bool>> m_decided;                       // by model: the conditionals' branches
    bool m_gathered = false;
    // The round's unknowns: each a class of joined variables, by member and by the class's root.
    std::vector<std::vector<QX_VarParam*>> m_columns;
    std::unordered_map<const QX_Containable*, size_t> m_columnOf;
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
