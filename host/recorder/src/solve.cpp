// The solve step of the stand-in host: a flowsheet's sent equations over its free solver variables,
// the counts (and what is in excess when they differ), and Newton's method through KINSOL.
#include "qxrec/solve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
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

#if defined(QXREC_KINSOL)
#include <kinsol/kinsol.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>
#endif

namespace qxrec {

namespace {

// The equation objects (procedure equations) a model holds, in the order it was handed them.
struct HeldObjects : QX_ModelType {
    static const std::vector<QX_EquationType*>& Of(const QX_ModelType& m) {
        return m.*(&HeldObjects::m_equationObjects);
    }
};

void Walk(QX_Containable* object, const std::function<void(QX_Containable*)>& visit) {
    visit(object);
    for (QX_Containable* member : object->Members()) Walk(member, visit);
    if (auto* array = dynamic_cast<QX_Matrix*>(object))
        for (size_t i = 0; i < array->ElementCount(); ++i) Walk(array->ElementAt(i), visit);
}

// A time derivative is 0 in a steady state: it takes part as a fixed value, never as an unknown.
bool IsTimeDerivative(const QX_Containable* object) {
    auto* owner = dynamic_cast<QX_Variable*>(object->Owner());
    return owner && std::string_view(object->Name()) == "DERIVATIVE" && &owner->DERIVATIVE() == object;
}

std::string Number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A model whose equations take part, and the path prefix of its equations in messages.
struct ModelEntry {
    QX_ModelType* model;
    std::string prefix;
};

#if defined(QXREC_KINSOL)

// A real variable that the solver may change: free by its SPEC code and no time derivative.
bool IsFree(const QX_VarParam& v) { return QX_ProcedureType::IsSolverVariable(v) && !IsTimeDerivative(&v); }

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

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

// Residuals and derivatives of the rows at a point, the point written into the variables first.
class Evaluation {
public:
    Evaluation(const std::vector<Row>& rows, const std::vector<std::vector<QX_VarParam*>>& columns,
               const std::unordered_map<const QX_Containable*, size_t>& columnOf)
        : m_rows(rows), m_columns(columns), m_columnOf(columnOf) {}

    void Write(const double* u) const {
        for (size_t j = 0; j < m_columns.size(); ++j)
            for (QX_VarParam* v : m_columns[j]) QX_ProcedureType::SetCurrentValue(*v, u[j]);
    }

    // 0 on success, 1 when a procedure failed or a residual is no number (the line search then
    // tries a shorter step), -1 on a malformed equation; error tells which.
    int Residuals(const double* u, double* f) {
        error.clear();
        // A point that is no number comes from the solver, not from an equation: say so rather
        // than blame the first residual that reads it.
        for (size_t j = 0; j < m_columns.size(); ++j)
            if (!std::isfinite(u[j])) {
                error = "the solver's step gave a variable that is no number";
                return 1;
            }
        Write(u);
        std::unordered_map<QX_ProcedureType*, std::pair<int32_t, std::vector<double>>> calls;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            if (row.procedure == nullptr) {
                try {
                    f[i] = Evaluate(row.record->tokens);
                } catch (const std::exception& e) {
                    error = row.label + " cannot be evaluated: " + e.what();
                    return -1;
                }
            } else {
                auto [at, added] = calls.try_emplace(row.procedure);
                if (added) {
                    at->second.second.assign(static_cast<size_t>(std::max(row.procedure->HostOutputs(), 0)), 0.0);
                    int32_t count = 0;
                    at->second.first = row.procedure->Residuals(at->second.second.data(), count);
                }
                if (at->second.first < 0 || row.element < 1 ||
                    static_cast<size_t>(row.element) > at->second.second.size()) {
                    error = "the procedure " + std::string(row.procedure->ProcedureName()) + " of " + row.label +
                            " failed (" + std::to_string(at->second.first) + ")";
                    return 1;
                }
                f[i] = at->second.second[static_cast<size_t>(row.element - 1)];
            }
            if (!std::isfinite(f[i])) {
                error = "the residual of " + row.label + " is no number";
                return 1;
            }
        }
        return 0;
    }

    // Row-major into jacobian (rows x columns), zero-filled first.
    int Jacobian(const double* u, double* jacobian) {
        Write(u);
        error.clear();
        const size_t n = m_columns.size();
        std::fill_n(jacobian, m_rows.size() * n, 0.0);
        auto column = [&](const QX_Containable* v) -> int64_t {
            auto at = m_columnOf.find(v);
            return at == m_columnOf.end() ? -1 : static_cast<int64_t>(at->second);
        };
        std::unordered_map<QX_ProcedureType*, std::pair<int32_t, std::vector<double>>> calls;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            double* out = jacobian + i * n;
            if (row.procedure == nullptr) {
                try {
                    TreeDerivatives d =
                        Differentiate(row.record->tokens, [&](const QX_Containable* v) { return column(v) >= 0; });
                    for (auto& [v, value] : d.partials) out[column(v)] += value;
                } catch (const std::exception& e) {
                    error = row.label + " cannot be differentiated: " + e.what();
                    return -1;
                }
            } else {
                // A row of the procedure: the output first, then the free inputs in their order.
                QX_ProcedureType* p = row.procedure;
                const size_t width = static_cast<size_t>(std::max(p->FreeInputElements(), 0)) + 1;
                auto [at, added] = calls.try_emplace(p);
                if (added) {
                    at->second.second.assign(static_cast<size_t>(std::max(p->HostOutputs(), 0)) * width, 0.0);
                    int32_t count = 0;
                    at->second.first = p->Jacobian(at->second.second.data(), count);
                }
                const auto& tokens = row.record->tokens;
                if (tokens.size() != width) {
                    error = row.label + " names " + std::to_string(tokens.size()) + " variables for " +
                            std::to_string(width) + " derivative columns";
                    return -1;
                }
                if (at->second.first < 0) {
                    error = "the derivatives of the procedure " + std::string(p->ProcedureName()) + " of " + row.label +
                            " failed (" + std::to_string(at->second.first) + ")";
                    return 1;
                }
                const double* derivatives = at->second.second.data() + static_cast<size_t>(row.element - 1) * width;
                for (size_t k = 0; k < width; ++k)
                    if (int64_t c = column(tokens[k].object); c >= 0) out[c] += derivatives[k];
            }
            for (size_t j = 0; j < n; ++j)
                if (!std::isfinite(out[j])) {
                    error = "the derivatives of " + row.label + " are no numbers";
                    return 1;
                }
        }
        return 0;
    }

    size_t RowCount() const { return m_rows.size(); }

    std::string error;

private:
    const std::vector<Row>& m_rows;
    const std::vector<std::vector<QX_VarParam*>>& m_columns;
    const std::unordered_map<const QX_Containable*, size_t>& m_columnOf;
};

struct KinsolRun {
    Evaluation* evaluation;
    std::vector<double> jacobian;
    std::string lastMessage;
};

int KinsolResiduals(N_Vector u, N_Vector f, void* data) {
    auto* run = static_cast<KinsolRun*>(data);
    return run->evaluation->Residuals(N_VGetArrayPointer(u), N_VGetArrayPointer(f));
}

int KinsolJacobian(N_Vector u, N_Vector, SUNMatrix jacobian, void* data, N_Vector, N_Vector) {
    auto* run = static_cast<KinsolRun*>(data);
    const auto n = static_cast<size_t>(SM_ROWS_D(jacobian));
    run->jacobian.resize(n * n);
    const int r = run->evaluation->Jacobian(N_VGetArrayPointer(u), run->jacobian.data());
    if (r != 0) return r;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            SM_ELEMENT_D(jacobian, static_cast<sunindextype>(i), static_cast<sunindextype>(j)) =
                run->jacobian[i * n + j];
    return 0;
}

void KinsolMessage(int, const char*, const char*, char* message, void* data) {
    static_cast<KinsolRun*>(data)->lastMessage = message ? message : "";
}

// Why KINSOL stopped without a solution, in the host's words; the failure of the last evaluation
// where one stopped it.
std::string Reason(int flag, const std::string& evaluation, const std::string& solver, int32_t maxIterations) {
    auto with = [](std::string text, const std::string& why) { return why.empty() ? text : text + ": " + why; };
    switch (flag) {
        case KIN_MAXITER_REACHED:
            return "the iteration limit (" + std::to_string(std::max(maxIterations, 1)) + ") was reached";
        case KIN_LINESEARCH_NONCONV: return with("the line search found no step that lowers the residuals", evaluation);
        case KIN_STEP_LT_STPTOL:
            // The step tolerance is set far below any real step: the step was nothing, as when the
            // Newton step is too long for its length to be a number and is cut to none.
            return "the solver's step no longer changes the variables (its length is too large to be a number, "
                   "or too small to move them)";
        case KIN_MXNEWT_5X_EXCEEDED: return "five steps in a row took the longest step allowed: the iterates diverge";
        case KIN_LSETUP_FAIL:
            return evaluation.empty() ? "the Jacobian matrix is singular"
                                      : with("the Jacobian cannot be made", evaluation);
        case KIN_FIRST_SYSFUNC_ERR: return with("the residuals cannot be evaluated at the start values", evaluation);
        case KIN_REPTD_SYSFUNC_ERR: return with("the residuals cannot be evaluated along the step", evaluation);
        case KIN_SYSFUNC_FAIL: return with("an equation cannot be evaluated", evaluation);
        default: return with("the solver failed (KINSOL flag " + std::to_string(flag) + ")", solver);
    }
}

// Newton's method with a line search from the variables' current values. The last point is left
// in the variables; the result tells whether the solver met the tolerance, and why not.
struct NewtonResult {
    bool converged = false;
    int32_t iterations = 0;
    std::string message;
};

// The largest residual whose square, summed over many equations, stays far from overflowing.
constexpr double kLargestPlainResidual = 0x1p256;

NewtonResult Newton(Evaluation& evaluation, const std::vector<std::vector<QX_VarParam*>>& columns,
                    const SolveOptions& options) {
    NewtonResult result;
    const auto n = static_cast<sunindextype>(columns.size());
    SUNContext context = nullptr;
    if (SUNContext_Create(nullptr, &context) != 0) {
        result.message = "the solver could not be set up";
        return result;
    }
    N_Vector u = N_VNew_Serial(n, context);
    N_Vector uScale = N_VNew_Serial(n, context);
    N_Vector fScale = N_VNew_Serial(n, context);
    SUNMatrix matrix = SUNDenseMatrix(n, n, context);
    SUNLinearSolver linear = SUNLinSol_Dense(u, matrix, context);
    void* kinsol = KINCreate(context);
    KinsolRun run{&evaluation, {}, {}};
    int flag = -1;
    if (u && uScale && fScale && matrix && linear && kinsol) {
        for (sunindextype j = 0; j < n; ++j) {
            const QX_VarParam& v = *columns[static_cast<size_t>(j)].front();
            NV_Ith_S(u, j) = QX_ProcedureType::Real(v);
            // The variable's scale: a change of one scale unit weighs alike in every variable.
            const double scale = v.Attribute(QX_Attr::SCALE).Real();
            NV_Ith_S(uScale, j) = std::isfinite(scale) && scale > 0.0 ? 1.0 / scale : 1.0;
        }
        // The residuals' scale: 1, unless the residuals at the start are so large that the solver's
        // sum of their squares would overflow (a residual of 1e300 is finite, its square is not).
        // Then all are scaled alike by a power of two near the largest magnitude, which leaves
        // every step, every line-search decision and the tolerance as they were, only exact
        // powers of two smaller.
        double residualScale = 1.0;
        std::vector<double> start(evaluation.RowCount());
        if (!start.empty() && evaluation.Residuals(N_VGetArrayPointer(u), start.data()) == 0) {
            double largest = 0.0;
            for (double r : start) largest = std::max(largest, std::fabs(r));
            if (largest > kLargestPlainResidual) residualScale = std::ldexp(1.0, -std::ilogb(largest));
        }
        evaluation.error.clear();
        N_VConst(residualScale, fScale);
        const bool ready = KINInit(kinsol, KinsolResiduals, u) == KIN_SUCCESS &&
                           KINSetUserData(kinsol, &run) == KIN_SUCCESS &&
                           KINSetErrHandlerFn(kinsol, KinsolMessage, &run) == KIN_SUCCESS &&
                           KINSetLinearSolver(kinsol, linear, matrix) == KINLS_SUCCESS &&
                           KINSetJacFn(kinsol, KinsolJacobian) == KINLS_SUCCESS &&
                           KINSetMaxSetupCalls(kinsol, 1) == KIN_SUCCESS &&  // a new Jacobian every iteration
                           KINSetNumMaxIters(kinsol, std::max(options.maxIterations, 1)) == KIN_SUCCESS &&
                           KINSetFuncNormTol(kinsol, options.tolerance * residualScale) == KIN_SUCCESS &&
                           KINSetScaledStepTol(kinsol, 1e-300) == KIN_SUCCESS;  // stop on the residuals only
        if (ready) flag = KINSol(kinsol, u, KIN_LINESEARCH, uScale, fScale);
        long iterations = 0;
        if (ready) KINGetNumNonlinSolvIters(kinsol, &iterations);
        result.iterations = static_cast<int32_t>(iterations);
        result.converged = flag == KIN_SUCCESS || flag == KIN_INITIAL_GUESS_OK;
        if (!ready) {
            result.message = "the solver could not be set up";
        } else if (!result.converged) {
            result.message = Reason(flag, evaluation.error, run.lastMessage, options.maxIterations);
        }
        evaluation.Write(N_VGetArrayPointer(u));
    } else {
        result.message = "the solver could not be set up";
    }
    KINFree(&kinsol);
    if (linear) SUNLinSolFree(linear);
    if (matrix) SUNMatDestroy(matrix);
    if (fScale) N_VDestroy(fScale);
    if (uScale) N_VDestroy(uScale);
    if (u) N_VDestroy(u);
    SUNContext_Free(&context);
    return result;
}

#endif  // QXREC_KINSOL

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
};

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
    SolveReport report;
#if !defined(QXREC_KINSOL)
    (void)options;
    report.outcome = SolveReport::Outcome::kNotBuilt;
    report.message = "this build has no solver: it was configured with FLOW_SOLVER off";
    return report;
#else
    const State& state = *m_state;
    Classes classes;
    for (auto& [a, b] : state.links) classes.Unite(a, b);
    classes.Close();

    // A connected class with a fixed member is fixed: its other members take that value. Two fixed
    // members of one class are one fixed variable too many.
    std::vector<std::string> overFixed;
    std::unordered_set<const QX_VarParam*> fixedClasses;
    std::vector<QX_VarParam*> roots;
    for (auto& entry : classes.Joined()) roots.push_back(entry.first);
    std::sort(roots.begin(), roots.end(), [&](QX_VarParam* a, QX_VarParam* b) {
        return state.PathFor(a) < state.PathFor(b);  // messages in a stable order
    });
    for (QX_VarParam* root : roots) {
        const std::vector<QX_VarParam*> members = classes.Members(root);
        std::vector<QX_VarParam*> fixed;
        for (QX_VarParam* m : members)
            if (!IsFree(*m)) fixed.push_back(m);
        if (fixed.empty()) continue;
        fixedClasses.insert(root);
        for (QX_VarParam* m : members)
            if (IsFree(*m)) QX_ProcedureType::SetCurrentValue(*m, QX_ProcedureType::Real(*fixed.front()));
        for (size_t k = 1; k < fixed.size(); ++k)
            overFixed.push_back("the connection of " + state.PathFor(fixed.front()) + " and " +
                                state.PathFor(fixed[k]) + " (both fixed)");
    }
    auto isUnknown = [&](const QX_Containable* object) {
        auto* v = dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(object));
        return v && IsFree(*v) && !fixedClasses.count(classes.Root(v));
    };

    const std::vector<ModelEntry> models = state.Models();
    std::vector<std::vector<bool>> decided(models.size());
    for (int32_t round = 0;; ++round) {
        // The equations that hold at the current values.
        std::vector<Row> rows;
        for (size_t m = 0; m < models.size(); ++m) {
            const ModelEntry& entry = models[m];
            std::vector<bool> active;
            std::string error;
            if (!ActiveEquations(entry, active, decided[m], error)) {
                report.outcome = SolveReport::Outcome::kNotConverged;
                report.message = error;
                return report;
            }
            const auto& equations = entry.model->Expressions().equations;
            const auto& held = HeldObjects::Of(*entry.model);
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
                        report.outcome = SolveReport::Outcome::kNotConverged;
                        report.message = row.label + " has no procedure";
                        return report;
                    }
                    row.procedure = object->ProcedureEquation();
                    row.element = object->Element();
                }
                for (const zkt::Token& t : e.tokens) {
                    if (t.kind != zkt::TokenKind::Var || !isUnknown(t.object)) continue;
                    QX_VarParam* root = classes.Root(dynamic_cast<QX_VarParam*>(const_cast<QX_Containable*>(t.object)));
                    if (std::find(row.unknowns.begin(), row.unknowns.end(), root) == row.unknowns.end())
                        row.unknowns.push_back(root);
                }
                rows.push_back(std::move(row));
            }
        }

        // The unknowns, in the order the equations first name them.
        std::vector<std::vector<QX_VarParam*>> columns;
        std::unordered_map<const QX_Containable*, size_t> columnOf;
        std::unordered_map<const QX_VarParam*, size_t> columnOfRoot;
        for (const Row& row : rows)
            for (QX_VarParam* root : row.unknowns)
                if (columnOfRoot.try_emplace(root, columns.size()).second) {
                    columns.push_back(classes.Members(root));
                    for (QX_VarParam* m : columns.back()) columnOf[m] = columns.size() - 1;
                }
        report.equations = static_cast<int32_t>(rows.size() + overFixed.size());
        report.unknowns = static_cast<int32_t>(columns.size());

        if (report.equations != report.unknowns) {
            // What a maximum matching of equations to unknowns leaves over is what is in excess.
            std::vector<std::vector<size_t>> incidence;
            for (const Row& row : rows) {
                auto& list = incidence.emplace_back();
                for (QX_VarParam* root : row.unknowns) list.push_back(columnOfRoot[root]);
            }
            std::vector<bool> rowMatched, columnMatched;
            Match(incidence, columns.size(), rowMatched, columnMatched);
            std::vector<std::string> variables, equations;
            for (size_t c = 0; c < columns.size(); ++c)
                if (!columnMatched[c]) variables.push_back(state.PathFor(columns[c].front()));
            for (size_t r = 0; r < rows.size(); ++r)
                if (!rowMatched[r]) equations.push_back(rows[r].label);
            equations.insert(equations.end(), overFixed.begin(), overFixed.end());
            std::ostringstream message;
            message << "the system is not square: " << report.equations << " equations, " << report.unknowns
                    << " unknowns";
            if (!variables.empty()) message << "; free variables in excess: " << Join(variables);
            if (!equations.empty()) message << "; equations in excess: " << Join(equations);
            report.outcome = SolveReport::Outcome::kNotSquare;
            report.message = message.str();
            return report;
        }

        Evaluation evaluation(rows, columns, columnOf);
        NewtonResult newton;
        if (!columns.empty())
            newton = Newton(evaluation, columns, options);
        else
            newton.converged = true;
        report.iterations += newton.iterations;

        // The largest residual at the last point.
        std::vector<double> residuals(rows.size());
        std::vector<double> point(columns.size());
        for (size_t j = 0; j < columns.size(); ++j) point[j] = QX_ProcedureType::Real(*columns[j].front());
        const int status = rows.empty() ? 0 : evaluation.Residuals(point.data(), residuals.data());
        report.residualNorm = 0.0;
        for (double r : residuals) report.residualNorm = std::max(report.residualNorm, std::fabs(r));
        if (status != 0) report.residualNorm = std::nan("");

        // The free variables in the containers' member order, then those outside the containers.
        report.values.clear();
        std::unordered_set<const QX_VarParam*> listed;
        auto list = [&](QX_VarParam* v) {
            if (columnOf.count(v) && listed.insert(v).second)
                report.values.emplace_back(state.PathFor(v), QX_ProcedureType::Real(*v));
        };
        for (auto& entry : state.containers)
            Walk(entry.first, [&](QX_Containable* object) {
                if (auto* v = dynamic_cast<QX_VarParam*>(object)) list(v);
            });
        for (auto& column : columns)
            for (QX_VarParam* v : column) list(v);

        if (!newton.converged || status != 0 || !(report.residualNorm <= options.tolerance)) {
            const int32_t n = report.iterations;
            report.outcome = SolveReport::Outcome::kNotConverged;
            report.message = "no solution after " + std::to_string(n) + (n == 1 ? " iteration: " : " iterations: ") +
                             (newton.message.empty() ? "the residuals stay above the tolerance" : newton.message) +
                             (status == 0 ? "; the last residual norm is " + Number(report.residualNorm)
                              : newton.message.find(evaluation.error) != std::string::npos
                                  ? "; the last residual norm cannot be computed"
                                  : "; the last residual norm cannot be computed: " + evaluation.error);
            return report;
        }

        // Decided again at the solution: when every conditional keeps its branch, this is the solution.
        bool same = true;
        std::vector<std::string> changed;
        for (size_t m = 0; m < models.size(); ++m) {
            std::vector<bool> active, now;
            std::string error;
            if (!ActiveEquations(models[m], active, now, error)) {
                report.outcome = SolveReport::Outcome::kNotConverged;
                report.message = error;
                return report;
            }
            for (size_t c = 0; c < now.size(); ++c)
                if (now[c] != decided[m][c]) {
                    same = false;
                    const std::string& label = models[m].model->Expressions().conditions[c].label;
                    changed.push_back((models[m].prefix.empty() ? "" : models[m].prefix + ": ") + label);
                }
        }
        if (same) {
            report.outcome = SolveReport::Outcome::kConverged;
            report.converged = true;
            return report;
        }
        if (round + 1 >= options.maxRounds) {
            report.outcome = SolveReport::Outcome::kNotConverged;
            report.message = "the run-time conditionals still change their branches after " +
                             std::to_string(round + 1) + " solves: " + Join(changed) + "; the last residual norm is " +
                             Number(report.residualNorm);
            return report;
        }
    }
#endif
}

bool SolverBuilt() {
#if defined(QXREC_KINSOL)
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
