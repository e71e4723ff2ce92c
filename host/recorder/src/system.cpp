// The rows of the solve (system.h): the conditionals decided, the system built, the values its equations settle.
#include "system.h"

#include <map>
#include <stdexcept>
#include <string_view>

#include "qxrec/recorder.h"

#include "initialisers.h"

namespace qxrec::detail {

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

System::System(const std::vector<Row>& rows, const std::vector<std::vector<QX_VarParam*>>& columns,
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
    // The phase-factor relations and their fractions, which the rows alone decide.
    m_fractions.assign(columns.size(), false);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (row.procedure == nullptr || std::string_view(row.procedure->ProcedureName()) != "VI55ZE_spphasef" ||
            row.record->tokens.size() != 3)
            continue;
        const int32_t fractionAt = m_positions[m_shape[i].firstPosition + 1];
        const int32_t factorAt = m_positions[m_shape[i].firstPosition + 2];
        m_relations.push_back({i, ColumnOf(fractionAt), ColumnOf(factorAt), fractionAt, factorAt});
        if (m_relations.back().fraction >= 0) m_fractions[static_cast<size_t>(m_relations.back().fraction)] = true;
    }
}

bool System::StartProcedures(double* u) {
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

void System::Settle(double* u, std::vector<bool>& settled, std::vector<bool>* exact) {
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

std::vector<bool> System::IdleFactors(const double* values) const {
    std::vector<bool> idle(m_columns.size(), false);
    for (const PhaseRelation& r : m_relations)
        if (r.factorAt >= 0 && values[r.factorAt] == 0.0) idle[static_cast<size_t>(r.factor)] = true;
    return idle;
}

std::vector<size_t> System::RoundingFractions(const double* u, bool slacks) const {
    std::vector<size_t> found;
    for (const PhaseRelation& r : m_relations) {
        const int64_t fraction = r.fraction, factor = r.factor;
        if (fraction < 0 || factor < 0) continue;
        if (slacks) {
            if (u[fraction] == 0.0 && u[factor] != 0.0 && LeftByClosure(u[factor]))
                found.push_back(static_cast<size_t>(factor));
            continue;
        }
        for (const int64_t j : {fraction, factor})
            if (u[j] != 0.0 && LeftByClosure(u[j]) && (j == fraction || u[fraction] != 0.0))
                found.push_back(static_cast<size_t>(j));
    }
    return found;
}

bool System::Substitute(double* u, const double* f, const std::vector<bool>& fixed) const {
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

int32_t System::Differences(Call& call, const Row& row, const int32_t* positions, size_t width, const double* u,
                            const std::vector<bool>* flat) {
    QX_ProcedureType* p = call.procedure;
    const size_t outputs = static_cast<size_t>(std::max(p->HostOutputs(), 0));
    if (row.record->tokens.size() != width) return zkt::kProcFailed;
    std::vector<double> at(outputs, 0.0), moved(outputs, 0.0);
    int32_t count = 0;
    int32_t status = p->Residuals(at.data(), count);
    if (status < 0) return status;
    Write(u);
    // (output, its column): the call's phase fractions, the procedure's value being the output less
    // its residual, where each lies inside 0 and 1 at the point (every phase that the call gives a
    // fraction of is present) and each of its outputs is an unknown; else none.
    std::vector<std::pair<size_t, int64_t>> inside;
    for (size_t i : call.rows) {
        const int64_t out = OutputColumn(i);
        const auto e = static_cast<size_t>(m_rows[i].element - 1);
        if (out >= 0 && e < outputs && !m_fractions[static_cast<size_t>(out)]) continue;
        const double value = out >= 0 && e < outputs ? u[out] - at[e] : std::nan("");
        if (!(value > 0.0 && value < 1.0)) {
            inside.clear();
            break;
        }
        inside.emplace_back(e, out);
    }
    call.block.assign(outputs * width, 0.0);
    for (size_t e = 0; e < outputs; ++e) call.block[e * width] = 1.0;
    const bool both = m_fineStep > 0.0 || flat != nullptr;
    for (size_t k = 1; k < width && status >= 0; ++k) {
        auto* v = dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(row.record->tokens[k].object));
        if (v == nullptr || positions[k] < 0) continue;
        const double x = QX_ProcedureType::Real(*v);
        double lower = -HUGE_VAL, upper = HUGE_VAL;
        QX_ProcedureType::Bounds(*v, lower, upper);
        const double h = (std::fabs(x) > 1.0 ? std::fabs(x) : 1.0) * (m_fineStep > 0.0 ? m_fineStep : 1e-6);
        const double first = x + h <= upper ? h : -h;
        std::vector<double> steps;
        for (double s : {first, -first})
            if (x + s >= lower && x + s <= upper) steps.push_back(s);
        if (steps.empty() && lower <= x && x <= upper) {
            const double farther = x - lower <= upper - x ? upper : lower;
            if (farther != x) steps.push_back(farther - x);
        }
        status = steps.empty() ? 0 : zkt::kProcFailed;
        // Each side's differences, and whether the outputs at a kink (flat) stay where they are on it.
        std::vector<std::vector<double>> sides;
        std::vector<bool> still, kept;
        for (double s : steps) {
            const double probe = x + s;
            QX_ProcedureType::SetCurrentValue(*v, probe);
            count = 0;
            const int32_t tried = p->Residuals(moved.data(), count);
            Write(u);  // the input back, and any that the procedure wrote back
            if (tried < 0) {
                if (sides.empty()) status = tried;
                continue;
            }
            status = tried;
            sides.emplace_back(outputs);
            bool stays = flat != nullptr;
            for (size_t e = 0; e < outputs; ++e) {
                sides.back()[e] = (moved[e] - at[e]) / (probe - x);
                if (flat != nullptr && (*flat)[e]) stays = stays && moved[e] == at[e];
            }
            still.push_back(stays);
            kept.push_back(std::all_of(inside.begin(), inside.end(), [&](const auto& fraction) {
                const double value = u[fraction.second] - moved[fraction.first];
                return value > 0.0 && value < 1.0;
            }));
            if (!both) break;
        }
        if (sides.empty()) continue;
        // Beside a kink the side on which the outputs at it stay put is the point's own: the
        // other's differences span the kink (a vapour fraction of 0 some 3e-8 K below a bubble
        // point, which a step of 1e-6 of T crosses). Else the first side's, or with fine
        // differences each output's steeper.
        const auto own = std::find(still.begin(), still.end(), true);
        bool oneSide = own != still.end() && std::count(still.begin(), still.end(), true) == 1;
        auto taken = static_cast<size_t>(own - still.begin());
        // Else, where every phase that the call gives a fraction of is present at the point and no
        // output is given, the side on which each stays present, where the other's takes one to an
        // end of its range: that side's step spans a border, and where the state jumps there its
        // differences are the jump's over the step, not the slope at the point (a vapour of 0.6
        // beside free water 1.6e-11 K above where n-pentane's liquid forms at 0.62 bar, all liquid
        // below: a slope of 2.7e10 per kelvin in place of 1.2e-3 held T where it stood, a VF off its
        // procedure's by 2.3e-12 for met, and the water's balance off by 5e-12). Where a phase is
        // absent at the point or a fraction is given, the steeper difference across the border is
        // what leads a fraction given inside the jump there to the jump's ends.
        if (!oneSide && sides.size() > 1 && std::count(kept.begin(), kept.end(), true) == 1) {
            taken = static_cast<size_t>(std::find(kept.begin(), kept.end(), true) - kept.begin());
            oneSide = true;
        }
        for (size_t e = 0; e < outputs; ++e) {
            double& b = call.block[e * width + k];
            if (oneSide) {
                b = sides[taken][e];
                continue;
            }
            b = sides.front()[e];
            for (size_t side = 1; side < sides.size() && m_fineStep > 0.0; ++side)
                if (std::fabs(sides[side][e]) > std::fabs(b)) b = sides[side][e];
        }
    }
    // The procedure's outputs at the point again, for the calls that follow.
    count = 0;
    const int32_t again = p->Residuals(at.data(), count);
    return status < 0 ? status : again;
}

void System::HiddenSlopes(Call& call, const Row& row, const int32_t* positions, size_t width, const double* u) {
    // How near 1 a fraction is whose move the rounding of the 1 may hide, how many times the step
    // grows fourfold (to 16384 times 1e-6), and the units in its last place of a move that tells
    // the slope to some 6 %.
    constexpr double kHiddenSpan = 1e-7, kHiddenUnits = 16.0;
    constexpr int kWidenings = 7;
    QX_ProcedureType* p = call.procedure;
    const size_t outputs = static_cast<size_t>(std::max(p->HostOutputs(), 0));
    if (row.record->tokens.size() != width || call.block.size() != outputs * width) return;
    const auto hidden = [&](double v) { return v > 0.0 && v < 1.0 && 1.0 - v <= kHiddenSpan; };
    // (output, its column): the fractions whose column lies beside 1 and whose block has a 0 for an
    // input, before the procedure is called again (most calls have none).
    std::vector<std::pair<size_t, int64_t>> near;
    for (size_t i : call.rows) {
        const int64_t out = OutputColumn(i);
        const auto e = static_cast<size_t>(m_rows[i].element - 1);
        if (out < 0 || e >= outputs || !m_fractions[static_cast<size_t>(out)] || !hidden(u[out])) continue;
        bool zero = false;
        for (size_t k = 1; k < width && !zero; ++k) zero = positions[k] >= 0 && call.block[e * width + k] == 0.0;
        if (zero) near.emplace_back(e, out);
    }
    if (near.empty()) return;
    Write(u);
    std::vector<double> at(outputs, 0.0), moved(outputs, 0.0);
    int32_t count = 0;
    if (p->Residuals(at.data(), count) < 0) return;
    // The procedure's fraction at u and at a probe (its output less the residual), and whether it
    // lies inside its range within kHiddenSpan of 1.
    const auto fraction = [&](const std::vector<double>& residuals, size_t e, int64_t out) {
        return u[out] - residuals[e];
    };
    bool probed = false;
    for (size_t k = 1; k < width; ++k) {
        auto* v = dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(row.record->tokens[k].object));
        if (v == nullptr || positions[k] < 0) continue;
        std::vector<std::pair<size_t, int64_t>> open;
        for (const auto& [e, out] : near)
            if (call.block[e * width + k] == 0.0 && hidden(fraction(at, e, out))) open.emplace_back(e, out);
        if (open.empty()) continue;
        const double x = QX_ProcedureType::Real(*v);
        double lower = -HUGE_VAL, upper = HUGE_VAL;
        QX_ProcedureType::Bounds(*v, lower, upper);
        const double h = (std::fabs(x) > 1.0 ? std::fabs(x) : 1.0) * 1e-6;
        std::vector<double> slope(outputs, 0.0);
        for (const double side : {1.0, -1.0}) {
            std::vector<std::pair<size_t, int64_t>> left = open;
            for (int w = 1; w <= kWidenings && !left.empty(); ++w) {
                const double probe = x + side * std::ldexp(h, 2 * w);
                if (!(probe >= lower && probe <= upper)) break;
                QX_ProcedureType::SetCurrentValue(*v, probe);
                count = 0;
                const int32_t tried = p->Residuals(moved.data(), count);
                Write(u);  // the input back, and any that the procedure wrote back
                probed = true;
                if (tried < 0) break;
                std::vector<std::pair<size_t, int64_t>> still;
                for (const auto& [e, out] : left) {
                    const double now = fraction(moved, e, out), was = fraction(at, e, out);
                    if (!(now > 0.0 && now < 1.0)) continue;  // its phase border lies inside the step
                    if (now != was) slope[e] = (moved[e] - at[e]) / (probe - x);
                    if (!(std::fabs(now - was) >= kHiddenUnits * (was - std::nextafter(was, 0.0))))
                        still.emplace_back(e, out);
                }
                left.swap(still);
            }
            bool found = false;
            for (const auto& [e, out] : open) found = found || slope[e] != 0.0;
            if (found) break;
        }
        for (const auto& [e, out] : open) call.block[e * width + k] = slope[e];
    }
    // The procedure's outputs at the point again, for the calls that follow.
    count = 0;
    if (probed) p->Residuals(at.data(), count);
}

std::vector<bool> System::AtEnds(const Call& call, size_t width, const double* u, bool moved) const {
    std::vector<bool> ends(static_cast<size_t>(std::max(call.procedure->HostOutputs(), 0)), false);
    bool any = false;
    for (size_t i : call.rows) {
        const int64_t out = OutputColumn(i);
        const auto e = static_cast<size_t>(m_rows[i].element - 1);
        if (out < 0 || e >= ends.size() || !m_fractions[static_cast<size_t>(out)] || (u[out] != 0.0 && u[out] != 1.0))
            continue;
        ends[e] = !moved;
        for (size_t k = 1; k < width && !ends[e] && (e + 1) * width <= call.block.size(); ++k)
            ends[e] = call.block[e * width + k] != 0.0;
        any = any || ends[e];
    }
    return any ? ends : std::vector<bool>();
}

int64_t System::ColumnOf(int32_t position) const {
    if (position < 0) return -1;
    return std::upper_bound(m_start.begin(), m_start.end(), position) - m_start.begin() - 1;
}

int64_t System::OutputColumn(size_t i) const { return ColumnOf(m_positions[m_shape[i].firstPosition]); }

bool System::SettleCall(size_t c, double* u, std::vector<bool>& settled, std::vector<bool>& tried,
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
            const int64_t at = ColumnOf(positions[k]);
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

}  // namespace qxrec::detail
