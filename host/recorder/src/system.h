// The rows of the solve: the equations that the run-time conditionals leave, their residuals and Jacobian at a point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "zktexp/procedure.h"

#include "compiled.h"

namespace qxrec::detail {

// Below the smallest normal double a value's rounding is absolute, no finer than at it.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();

// The end of a message about a procedure that failed: its result, and in words what that means
// where it is one of the procedure services' own.
inline std::string FailedWith(int32_t status) {
    const std::string words = zkt::ProcResultText(status);
    return " failed (" + std::to_string(status) + (words.empty() ? "" : ": " + words) + ")";
}

// A model whose equations take part, and the path prefix of its equations in messages.
struct ModelEntry {
    QX_ModelType* model;
    std::string prefix;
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
                     std::string& error);

// The system at a point: the residuals of the rows and their Jacobian in compressed columns. The
// token trees are resolved once into their evaluation form; a procedure is called once per point
// for all of its rows.
class System {
public:
    // Throws std::runtime_error, with the row's label, when a token tree cannot be resolved.
    System(const std::vector<Row>& rows, const std::vector<std::vector<QX_VarParam*>>& columns,
           const std::unordered_map<const QX_Containable*, size_t>& columnOf);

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
                            FailedWith(call.status);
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
                    if (m_fineStep > 0.0) {
                        // With fine differences the host's own, over steps of the size the solve
                        // takes; where an input refuses every probe (a link that names a fitted set,
                        // constant by design), the procedure's own.
                        const std::vector<bool> ends =
                            m_flatSides ? AtEnds(call, width, u, false) : std::vector<bool>();
                        call.status = Differences(call, row, positions, width, u, ends.empty() ? nullptr : &ends);
                        if (call.status < 0) {
                            call.block.assign(call.block.size(), 0.0);
                            call.status = p->Jacobian(call.block.data(), count);
                        }
                    } else {
                        call.status = p->Jacobian(call.block.data(), count);
                        // A probe of the procedure's own may leave the range it accepts: the host's
                        // differences step inward and try the other side of a refused value.
                        if (call.status < 0) {
                            call.status = Differences(call, row, positions, width, u);
                        } else if (const std::vector<bool> kink =
                                       m_flatSides ? AtEnds(call, width, u, true) : std::vector<bool>();
                                   !kink.empty()) {
                            // A fraction at the end of its range that its derivatives move: the
                            // procedure's probe may span its phase border, and the host's
                            // differences take the side where it stays.
                            const std::vector<double> own = call.block;
                            if (Differences(call, row, positions, width, u, &kink) < 0) call.block = own;
                        }
                    }
                    // A fraction beside 1 whose difference the rounding of the 1 hid.
                    if (call.status >= 0) HiddenSlopes(call, row, positions, width, u);
                    call.fresh = true;
                }
                if (row.record->tokens.size() != width) {
                    error = row.label + " names " + std::to_string(row.record->tokens.size()) + " variables for " +
                            std::to_string(width) + " derivative columns";
                    return -1;
                }
                if (call.status < 0) {
                    error = "the derivatives of the procedure " + std::string(p->ProcedureName()) + " of " + row.label +
                            FailedWith(call.status);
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
    bool StartProcedures(double* u);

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
    void Settle(double* u, std::vector<bool>& settled, std::vector<bool>* exact = nullptr);

    // The procedures' derivatives from the host's own differences over steps of relative (of a
    // variable's magnitude, or of 1 below it) in place of theirs, which step by 1e-6: where the
    // solve moves by far less, a phase border a hair away lies inside such a step, and the
    // difference across it misjudges the slope where the solve is. Each input then steps to both
    // sides, and each output takes the steeper difference: the one that stays on the side of the
    // border where its phase is (the flat of a lone phase beyond it has no slope to lead back);
    // where every phase that a call gives the fraction of is present and none of its outputs is
    // given, every output takes the side on which they all stay present (the other may span a
    // jump). 0 turns it off.
    void FineDifferences(double relative) { m_fineStep = relative; }

    // Whether a phase's fraction at the end of its range (exactly 0 or 1) whose derivatives move it
    // takes the procedure's differences from the side where it stays (AtEnds): on the flat of a
    // lone phase a hair from its border (a liquid 3e-8 K below its bubble point), a step of 1e-6
    // of T crosses the border, and the slope across it holds T against the other rows. Off, the
    // slope across leads the steps to a border that a given fraction lies beyond.
    void FlatSides(bool on) { m_flatSides = on; }

    // By column: the phase factors that their phase-factor relation (1 + the smaller of a phase's
    // fraction and its factor) does not move at the point, values being the Jacobian's. Such a
    // factor belongs to an absent phase, and nothing but its own relation may hold it: it is free
    // along with what follows from it, whatever the state.
    std::vector<bool> IdleFactors(const double* values) const;

    // By column: the phase fractions that a phase-factor relation holds (a phase's fraction beside
    // its factor).
    const std::vector<bool>& PhaseFractions() const { return m_fractions; }

    // Whether any row is a procedure's output.
    bool HasProcedures() const { return !m_calls.empty(); }
    // Whether row i is a procedure's output.
    bool FromProcedure(size_t i) const { return m_rows[i].procedure != nullptr; }
    // The procedure call whose output row i is (one for all the outputs of a call); null for a row
    // of a token tree.
    const void* CallOf(size_t i) const { return m_rows[i].procedure; }
    // A procedure row's output variable and its column (-1 where it is no unknown); null for a row
    // of a token tree.
    QX_VarParam* Output(size_t i, int64_t& column) const {
        column = -1;
        if (m_rows[i].procedure == nullptr || m_rows[i].record->tokens.empty()) return nullptr;
        column = OutputColumn(i);
        return dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(m_rows[i].record->tokens[0].object));
    }
    // By column (of columns): whether a procedure's row gives it (the procedure's output, a free
    // unknown).
    std::vector<bool> OutputColumns(size_t columns) const {
        std::vector<bool> output(columns, false);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            int64_t column = -1;
            if (Output(i, column) != nullptr && column >= 0) output[static_cast<size_t>(column)] = true;
        }
        return output;
    }

    // Whether row i's residual f at u is no more than what the rounding of its evaluation leaves:
    // such a row is met as far as doubles can tell. A procedure's rounding is its own, unknown here:
    // its rows are met by their terms alone.
    bool WithinRounding(size_t i, const double* u, double f) {
        if (m_rows[i].procedure != nullptr) return false;
        return std::fabs(f) <= m_trees.Rounding(m_shape[i].tree, u);
    }

    // By column: the phase fractions that the solve leaves at the rounding of an absent phase at u
    // (LeftByClosure), whatever their factor, and the factors left there beside a fraction
    // that is not 0: what the closure of the fractions leaves, or a value below what the
    // phase-factor relation (1 + the smaller of fraction and factor) can tell from 0. Such a phase
    // does not form, and its fraction is 0 exactly; such a factor is a present phase's, or an
    // incipient one's (a bubble point's vapour, whose fraction and factor both end at some 1e-21),
    // and is 0 exactly too. Nothing moves them there, as the residuals are the same either way (the
    // polishing keeps the 0 only where they are). With slacks, instead, the factors left at that
    // rounding beside a fraction of 0: an absent phase's slack, which may be the rounding of an
    // incipient phase's 0 or a phase that all but forms.
    std::vector<size_t> RoundingFractions(const double* u, bool slacks) const;

    // Each procedure output that is an unknown and not fixed (by column) moved by its row's
    // residual f, to the procedure's value at u. True when one moved.
    bool Substitute(double* u, const double* f, const std::vector<bool>& fixed) const;

    // A phase-factor relation (1 + the smaller of a phase's fraction and its factor): its row, the
    // columns of its fraction and factor (-1 where one is no unknown), and their entries' positions
    // among the Jacobian's values (-1 likewise).
    struct PhaseRelation {
        size_t row;
        int64_t fraction, factor;
        int32_t fractionAt, factorAt;
    };
    const std::vector<PhaseRelation>& PhaseRelations() const { return m_relations; }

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
    // failed or the differences are fine. Each free input that is an unknown moves by 1e-6 (or the
    // fine step; relative above 1 in magnitude) to the inside of its bounds, and to the other side
    // where the procedure refuses that value, or with fine differences as well (see
    // FineDifferences); where the bounds leave no room for either, to the farther bound. The rows
    // of the block are the outputs, each with 1 for its output and then the free inputs in the
    // order of row's variables.
    // 0 on success, else the failure of the call at the point or of an input moved to both sides.
    // With flat (by output), each input steps to both sides, and where the outputs that flat names
    // stay put on one side alone, every output takes that side's difference.
    int32_t Differences(Call& call, const Row& row, const int32_t* positions, size_t width, const double* u,
                        const std::vector<bool>* flat = nullptr);
    // The derivatives of the call's phase fractions within 1e-7 of 1 that the block gives as 0 for
    // an input: such a fraction keeps its move only to the rounding of the 1 beside it, which a step
    // of 1e-6 of the input may stay below while the others' fractions move by it (nitrogen with
    // 4e-11 of water at -117 C and 3.8 bar, a water liquid of 1e-12 that P moves by 1e-11 of itself a
    // bar: the vapour fraction's slope in P was 0, the given VF's row had no entry in the free
    // columns, and the Jacobian was singular at the answer). The input steps from the point by 4,
    // 16, ... times that, up to 1.6e-2 of it, until the fraction moves by kHiddenUnits units in its
    // last place, to the other side where the procedure refuses the value or the fraction leaves its
    // range before it moves; the entry is the difference over the last step on which it moved.
    void HiddenSlopes(Call& call, const Row& row, const int32_t* positions, size_t width, const double* u);
    // By output of the call (empty where none): the phase fractions whose value at u is exactly 0
    // or 1, with moved only those that the block's derivatives move: a phase's fraction at the end
    // of its range, whose difference over a step that crosses its phase border is no slope where
    // the point is.
    std::vector<bool> AtEnds(const Call& call, size_t width, const double* u, bool moved) const;

    // The column of an entry's position among the Jacobian's values, or -1 for a position of -1.
    int64_t ColumnOf(int32_t position) const;
    // The column of a procedure row's output (its first variable), or -1 when that is no unknown.
    int64_t OutputColumn(size_t i) const;

    // A procedure whose inputs are all settled settles its outputs that are not: each moves by
    // its residual, and again by what that step lost to rounding (an output far below its start
    // value keeps only the rounding of the start after the first), and they stay where each
    // residual is then gone to the output's own size. Each procedure is tried once.
    bool SettleCall(size_t c, double* u, std::vector<bool>& settled, std::vector<bool>& tried,
                    std::vector<bool>* exact);

    const std::vector<Row>& m_rows;
    const std::vector<std::vector<QX_VarParam*>>& m_columns;
    CompiledTrees m_trees;
    std::vector<Shape> m_shape;
    std::vector<Call> m_calls;
    std::vector<int32_t> m_start, m_row;  // the compressed columns
    std::vector<int32_t> m_positions;     // by row entry: its place in the values, or -1
    std::vector<double> m_gradient;
    double m_fineStep = 0.0;                 // see FineDifferences
    std::vector<PhaseRelation> m_relations;  // see PhaseRelations
    std::vector<bool> m_fractions;           // see PhaseFractions
    bool m_flatSides = false;                // see FlatSides
};

}  // namespace qxrec::detail
