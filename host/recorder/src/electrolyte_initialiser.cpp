// The host's initialiser of the electrolyte flash (see initialisers.h).
#include <algorithm>
#include <cmath>
#include <string>

#include "initialisers.h"
#include "qxrec/session.h"

namespace qxrec {

namespace {

constexpr int32_t kTextDoubles = 5;  // a 40-character text element in the argument vector

bool Is(const char* text, const char* value) { return text != nullptr && SUValue::CompareCI(text, value) == 0; }

// A reaction of the flash as its equations hold it.
struct Reaction {
    enum class Kind { kEquilibrium, kSalt, kDissociation, kOff };
    int32_t number = 0;
    Kind kind = Kind::kOff;
    std::vector<double> nu;  // coefficient per component
    int32_t salt = -1;       // a salt reaction: the component that dissolves
};

// The chemistry's equilibrium of an apparent feed: the extents of the reactions per apparent mole,
// the true amounts (a salt's: its solid), the fluid's split and the salts' saturation.
struct Equilibrium {
    std::vector<double> extent, amount, x, y;
    double fluid = 0.0, vapour = 0.0;  // true fluid amount, its vapour fraction
};

class Equilibrator {
public:
    Equilibrator(QX_COMPONENTLISTNAME& list, double t, double p, std::vector<double> feed,
                 std::vector<Reaction> reactions, std::vector<bool> solid, bool vapour)
        : m_list(list),
          m_t(t),
          m_p(p),
          m_vapour(vapour),
          m_n(feed.size()),
          m_feed(std::move(feed)),
          m_reactions(std::move(reactions)),
          m_solid(std::move(solid)) {}

    // Newton's method on the extents of the reactions at equilibrium, with each salt's solid present
    // (its reaction at its solubility product) or dissolved (its extent at the salt's feed); the
    // Jacobian is that of ideal mole fractions, the residuals the property library's.
    bool Solve(Equilibrium& e) {
        const size_t m = m_reactions.size();
        e.extent.assign(m, 0.0);
        std::vector<bool> active(m, false);
        for (size_t k = 0; k < m; ++k) {
            const Reaction& r = m_reactions[k];
            if (r.kind == Reaction::Kind::kSalt || r.kind == Reaction::Kind::kDissociation) {
                e.extent[k] = Limit(k);
                if (r.kind == Reaction::Kind::kDissociation && !std::isfinite(e.extent[k])) return false;
            }
        }
        // A reaction in solution starts a little way forward, so that its products are there.
        for (size_t k = 0; k < m; ++k) {
            if (m_reactions[k].kind != Reaction::Kind::kEquilibrium) continue;
            active[k] = true;
            Amounts(e);
            double room = HUGE_VAL;
            for (size_t i = 0; i < m_n; ++i)
                if (m_reactions[k].nu[i] < 0.0) room = std::min(room, e.amount[i] / -m_reactions[k].nu[i]);
            if (!(room > 0.0)) return false;
            e.extent[k] = std::min(1e-10, 1e-3 * room);
        }
        for (int32_t iteration = 0; iteration < 200; ++iteration) {
            if (!Amounts(e) || !Split(e)) return false;
            std::vector<double> r(m, 0.0);
            bool changed = false;
            for (size_t k = 0; k < m; ++k) {
                const Reaction& reaction = m_reactions[k];
                if (reaction.kind != Reaction::Kind::kEquilibrium && reaction.kind != Reaction::Kind::kSalt) continue;
                if (reaction.kind == Reaction::Kind::kSalt && !active[k]) {
                    // A dissolved salt whose ions exceed its solubility product comes out.
                    double lack = 0.0;
                    if (!SaltLack(e, k, lack)) return false;
                    if (lack < 0.0) changed = active[k] = true;
                    if (!active[k]) continue;
                }
                if (!LnRatio(e, k, r[k])) return false;
            }
            double norm = 0.0;
            for (size_t k = 0; k < m; ++k)
                if (active[k]) norm = std::max(norm, std::fabs(r[k]));
            if (!changed && norm <= 1e-13) return true;
            // The ideal Jacobian over the liquid's amounts: d ln x_i / d extent_j.
            const double liquid = (1.0 - e.vapour) * e.fluid;
            std::vector<double> a(m * m, 0.0), step(m, 0.0);
            for (size_t k = 0; k < m; ++k) {
                if (!active[k]) {
                    a[k * m + k] = 1.0;
                    continue;
                }
                for (size_t j = 0; j < m; ++j) {
                    if (!active[j]) continue;
                    double sk = 0.0, sj = 0.0, value = 0.0;
                    for (size_t i = 0; i < m_n; ++i) {
                        if (m_solid[i]) continue;
                        const double nk = m_reactions[k].nu[i], nj = m_reactions[j].nu[i];
                        sk += nk;
                        sj += nj;
                        const double li = liquid * e.x[i];
                        if (nk != 0.0 && nj != 0.0) {
                            if (!(li > 0.0)) return false;
                            value += nk * nj / li;
                        }
                    }
                    a[k * m + j] = value - sk * sj / liquid;
                }
                step[k] = -r[k];
            }
            if (!Gauss(a, step)) return false;
            // No amount falls below a tenth of itself in one step.
            double scale = 1.0;
            for (size_t i = 0; i < m_n; ++i) {
                double change = 0.0;
                for (size_t k = 0; k < m; ++k) change += m_reactions[k].nu[i] * step[k];
                if (change < 0.0 && !m_solid[i]) scale = std::min(scale, 0.9 * e.amount[i] / -change);
            }
            for (size_t k = 0; k < m; ++k) {
                e.extent[k] += scale * step[k];
                // A salt whose solid would dissolve past its feed is all dissolved.
                if (m_reactions[k].kind == Reaction::Kind::kSalt && active[k] && e.extent[k] >= Limit(k)) {
                    e.extent[k] = Limit(k);
                    active[k] = false;
                }
            }
        }
        return false;
    }

    // A fluid that is all vapour once every salt stays solid and no reaction runs in a liquid: the
    // liquid is absent, each salt's solid holds all of it, and the liquid's composition is the
    // incipient one that the flash's equations ask of an absent liquid: each volatile species at
    // y_i / K_i, and the species that only the reactions make at the reactions' equilibrium in it
    // (each salt that has a solid at saturation), by Newton's method on the logarithms of the
    // extents per mole of that liquid. Not normalised: the liquid's slack takes what its fractions
    // lack of 1. False where the fluid is not all vapour or no such liquid exists.
    bool AllVapour(Equilibrium& e) {
        const size_t m = m_reactions.size();
        if (!m_vapour) return false;
        e.extent.assign(m, 0.0);
        for (size_t k = 0; k < m; ++k)
            if (m_reactions[k].kind == Reaction::Kind::kDissociation) {
                e.extent[k] = Limit(k);
                if (!std::isfinite(e.extent[k])) return false;
            }
        if (!Amounts(e)) return false;
        std::vector<double> fluid(m_n, 0.0);
        e.fluid = 0.0;
        for (size_t i = 0; i < m_n; ++i)
            if (!m_solid[i]) e.fluid += fluid[i] = e.amount[i];
        if (!(e.fluid > 0.0)) return false;
        const auto n = static_cast<int32_t>(m_n);
        std::vector<double> out, k;
        if (!CallProperties("VI55ZE_gpitrvls", m_list, {{m_t}, {m_p}, fluid}, {0, 0, n}, out, {n, n, n, 0, 0, 0}) ||
            out[3 * m_n] < 1.0)
            return false;
        e.vapour = 1.0;
        e.y.assign(out.begin(), out.begin() + n);
        if (!CallProperties("VI55ZE_gpid0kx", m_list, {{m_t}, {m_p}, e.y, e.y}, {0, 0, n, n}, k, {n})) return false;
        std::vector<double> volatileX(m_n, 0.0);
        for (size_t i = 0; i < m_n; ++i)
            if (!m_solid[i] && e.y[i] > 0.0) {
                if (!(k[i] > 0.0)) return false;
                volatileX[i] = e.y[i] / k[i];
            }
        // The reactions that run in the incipient liquid: those in solution, and each salt that has
        // a solid; the species they make are the liquid's others.
        std::vector<size_t> running;
        for (size_t r = 0; r < m; ++r) {
            const Reaction& reaction = m_reactions[r];
            if (reaction.kind == Reaction::Kind::kEquilibrium ||
                (reaction.kind == Reaction::Kind::kSalt && e.amount[static_cast<size_t>(reaction.salt)] > 0.0))
                running.push_back(r);
        }
        std::vector<double> u(running.size(), std::log(1e-6)), residual(running.size());
        auto compose = [&](const std::vector<double>& logs) {
            e.x = volatileX;
            for (size_t i = 0; i < m_n; ++i) {
                if (m_solid[i] || volatileX[i] > 0.0) continue;
                for (size_t j = 0; j < running.size(); ++j) e.x[i] += m_reactions[running[j]].nu[i] * std::exp(logs[j]);
                if (e.x[i] < 0.0) return false;
            }
            return true;
        };
        auto residuals = [&](const std::vector<double>& logs, std::vector<double>& r) {
            if (!compose(logs)) return false;
            for (size_t j = 0; j < running.size(); ++j)
                if (!LnRatio(e, running[j], r[j])) return false;
            return true;
        };
        for (int32_t iteration = 0; iteration < 100; ++iteration) {
            if (!residuals(u, residual)) return false;
            double norm = 0.0;
            for (double r : residual) norm = std::max(norm, std::fabs(r));
            if (norm <= 1e-13) return compose(u);
            // The Jacobian by differences in the logarithms of the extents.
            const size_t size = running.size();
            std::vector<double> a(size * size), step(size), moved(size);
            for (size_t j = 0; j < size; ++j) {
                std::vector<double> v = u;
                v[j] += 1e-6;
                if (!residuals(v, moved)) return false;
                for (size_t r = 0; r < size; ++r) a[r * size + j] = (moved[r] - residual[r]) / 1e-6;
                step[j] = -residual[j];
            }
            if (!Gauss(a, step)) return false;
            for (size_t j = 0; j < size; ++j) u[j] += std::clamp(step[j], -10.0, 10.0);
        }
        return false;
    }

    // 1 - Q/K of a salt reaction (the share of its solubility product its ions lack) from the
    // salt's residual at slack 0.
    bool SaltLack(const Equilibrium& e, size_t k, double& lack) {
        std::vector<double> out;
        if (!CallProperties("VI55ZE_gppSaltResid", m_list, Inputs(e, k, true), Dims(), out, {0})) return false;
        lack = -out[0];
        return true;
    }

private:
    std::vector<std::vector<double>> Inputs(const Equilibrium& e, size_t k, bool salt) const {
        std::vector<std::vector<double>> in = {
            {m_t}, {m_p}, e.x, std::vector<double>(kTextDoubles * m_n, 0.0), m_reactions[k].nu};
        if (salt) in.push_back({0.0});
        return in;
    }
    std::vector<int32_t> Dims() const {
        const auto n = static_cast<int32_t>(m_n);
        return {0, 0, n, n, n, 0};
    }

    // ln(Q/K) of a reaction in the liquid.
    bool LnRatio(const Equilibrium& e, size_t k, double& r) {
        std::vector<double> out;
        if (!CallProperties("VI55ZE_gppEqResid", m_list, Inputs(e, k, false), Dims(), out, {0}) || !(out[0] > -1.0))
            return false;
        r = std::log1p(out[0]);  // the residual is Q/K - 1
        return true;
    }

    // The extent at which a salt is all dissolved, or a dissociating species all dissociated.
    double Limit(size_t k) const {
        double limit = HUGE_VAL;
        for (size_t i = 0; i < m_n; ++i)
            if (m_reactions[k].nu[i] < 0.0) limit = std::min(limit, m_feed[i] / -m_reactions[k].nu[i]);
        return limit;
    }

    bool Amounts(Equilibrium& e) const {
        e.amount = m_feed;
        for (size_t k = 0; k < m_reactions.size(); ++k)
            for (size_t i = 0; i < m_n; ++i) e.amount[i] += m_reactions[k].nu[i] * e.extent[k];
        for (double& v : e.amount) {
            if (v < -1e-12) return false;
            v = std::max(v, 0.0);
        }
        return true;
    }

    // The fluid's split into vapour and liquid by the library's direct true-species calculation
    // (a flash without a vapour: all liquid).
    bool Split(Equilibrium& e) {
        std::vector<double> fluid(m_n, 0.0);
        e.fluid = 0.0;
        for (size_t i = 0; i < m_n; ++i)
            if (!m_solid[i]) e.fluid += fluid[i] = e.amount[i];
        if (!(e.fluid > 0.0)) return false;
        if (!m_vapour) {
            e.x = fluid;
            for (double& v : e.x) v /= e.fluid;
            e.y = e.x;
            e.vapour = 0.0;
            return true;
        }
        const auto n = static_cast<int32_t>(m_n);
        std::vector<double> out;
        if (!CallProperties("VI55ZE_gpitrvls", m_list, {{m_t}, {m_p}, fluid}, {0, 0, n}, out, {n, n, n, 0, 0, 0}))
            return false;
        e.y.assign(out.begin(), out.begin() + n);
        e.x.assign(out.begin() + n, out.begin() + 2 * n);
        e.vapour = out[3 * m_n];
        return e.vapour < 1.0 && out[3 * m_n + 1] == 0.0;
    }

    // Solves a x = b in place (b becomes x) by elimination with partial pivoting.
    static bool Gauss(std::vector<double>& a, std::vector<double>& b) {
        const size_t m = b.size();
        for (size_t c = 0; c < m; ++c) {
            size_t pivot = c;
            for (size_t r = c + 1; r < m; ++r)
                if (std::fabs(a[r * m + c]) > std::fabs(a[pivot * m + c])) pivot = r;
            if (!(std::fabs(a[pivot * m + c]) > 0.0)) return false;
            for (size_t j = 0; j < m; ++j) std::swap(a[c * m + j], a[pivot * m + j]);
            std::swap(b[c], b[pivot]);
            for (size_t r = c + 1; r < m; ++r) {
                const double f = a[r * m + c] / a[c * m + c];
                for (size_t j = c; j < m; ++j) a[r * m + j] -= f * a[c * m + j];
                b[r] -= f * b[c];
            }
        }
        for (size_t c = m; c-- > 0;) {
            for (size_t j = c + 1; j < m; ++j) b[c] -= a[c * m + j] * b[j];
            b[c] /= a[c * m + c];
        }
        return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
    }

    QX_COMPONENTLISTNAME& m_list;
    double m_t, m_p;
    bool m_vapour;
    size_t m_n;
    std::vector<double> m_feed;
    std::vector<Reaction> m_reactions;
    std::vector<bool> m_solid;
};

}  // namespace

void ElectrolyteInitialiser::Initialise(QX_ModelType& model) {
    std::string why;
    auto find = [&](QX_Containable* root, const std::string& path) {
        return dynamic_cast<QX_VarParam*>(FindTarget(root, path, why));
    };
    auto text = [&](QX_Containable* root, const std::string& path) -> const char* {
        QX_VarParam* v = find(root, path);
        return v ? QX_ProcedureType::String(*v) : nullptr;
    };
    auto real = [&](QX_Containable* root, const std::string& path, double fallback) {
        QX_VarParam* v = find(root, path);
        return v ? QX_ProcedureType::Real(*v) : fallback;
    };
    // An electrolyte flash: its extents, equilibrium residuals and true composition, over a
    // chemistry it reaches through a structure reference.
    if (!find(&model, "FLASHBASIS") || !model.FindProperty("EXT") || !model.FindProperty("EQRESID") ||
        !model.FindProperty("ZT") || !model.FindProperty("SFACTOR") || !Is(text(&model, "TCRXNS"), "YES"))
        return;
    QX_ModelType* chemistry = nullptr;
    for (QX_Containable* member : model.Members())
        if (auto* reference = dynamic_cast<QX_GlobalStructureRefBase*>(member)) {
            QX_ModelType* structure = reference->Dereference();
            if (structure && structure->FindProperty("STOIC") && structure->FindProperty("RXN_TYPE"))
                chemistry = structure;
        }
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *t = find(&model, "T"), *p = find(&model, "P");
    if (chemistry == nullptr || list == nullptr || t == nullptr || p == nullptr) return;
    const bool vapourLiquid = Is(text(&model, "VALIDPHASES"), "Vapor-Liquid");
    if (!vapourLiquid && !Is(text(&model, "VALIDPHASES"), "Liquid-Only")) return;

    const int32_t n = list->v().SetSize();
    const auto un = static_cast<size_t>(n);
    std::vector<std::string> key(un);
    std::vector<QX_VarParam*> zf(un);
    std::vector<double> feed(un);
    std::vector<bool> solid(un);
    for (size_t i = 0; i < un; ++i) {
        key[i] = "\"" + std::string(list->v().String(static_cast<int32_t>(i))) + "\"";
        zf[i] = find(&model, "ZF(" + key[i] + ")");
        if (zf[i] == nullptr) return;
        feed[i] = QX_ProcedureType::Real(*zf[i]);
        if (!(feed[i] >= 0.0)) return;
        solid[i] = Is(text(chemistry, "CTYPE(" + key[i] + ")"), "Salt");
    }
    // The flash is this model's own when its equations name the feed's composition.
    bool named = false;
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens)
            named = named || (n > 0 && token.kind == zkt::TokenKind::Var && token.object == zf.front());
    if (!named) return;

    // The flash's reactions and their coefficients.
    QX_VarParam* held = find(&model, "NRXN");
    if (held == nullptr) return;
    const SUValue numbers = held->Attribute(QX_Attr::VALUE);
    const bool chemistryOn = Is(text(chemistry, "STATUS"), "On");
    std::vector<Reaction> reactions;
    for (int k = 0; k < numbers.SetSize(); ++k) {
        Reaction r;
        r.number = numbers.Integer(k);
        const std::string rx = std::to_string(r.number);
        const char* type = text(chemistry, "RXN_TYPE(" + rx + ")");
        const bool on = chemistryOn && Is(text(chemistry, "RXN_STATUS(" + rx + ")"), "On");
        r.kind = !on && !Is(type, "Dis") ? Reaction::Kind::kOff
                 : Is(type, "Equil")     ? Reaction::Kind::kEquilibrium
                 : Is(type, "Salt")      ? Reaction::Kind::kSalt
                 : Is(type, "Dis")       ? Reaction::Kind::kDissociation
                                         : Reaction::Kind::kOff;
        for (size_t i = 0; i < un; ++i) {
            r.nu.push_back(real(chemistry, "STOIC(" + rx + "," + key[i] + ")", 0.0));
            if (r.kind == Reaction::Kind::kSalt && r.nu.back() < 0.0 && solid[i]) r.salt = static_cast<int32_t>(i);
        }
        if (r.kind == Reaction::Kind::kSalt && (r.salt < 0 || !find(&model, "SF(" + rx + ")"))) return;
        reactions.push_back(std::move(r));
    }

    const double tC = QX_ProcedureType::Real(*t), pBar = QX_ProcedureType::Real(*p);
    Equilibrator equilibrator(*list, tC, pBar, feed, reactions, solid, vapourLiquid);
    Equilibrium e;
    if (!equilibrator.Solve(e) && !equilibrator.AllVapour(e)) return;

    // The incipient vapour of a liquid alone: y = K x, unnormalised; its slack is what its
    // fractions lack of 1.
    std::vector<double> y = e.y;
    double vSlack = 0.0;
    if (vapourLiquid && e.vapour <= 0.0) {
        std::vector<double> in{tC, pBar}, k(un, 0.0);
        in.insert(in.end(), e.x.begin(), e.x.end());
        in.insert(in.end(), e.y.begin(), e.y.end());
        if (!CallProperties("VI55ZE_gpid0kx", *list, in, {n, n}, k, {n}, 1)) return;
        double sum = 0.0;
        for (size_t i = 0; i < un; ++i) sum += y[i] = k[i] * e.x[i];
        vSlack = std::max(1.0 - sum, 0.0);
    }

    // Per true mole of the flash (TF = 1).
    double total = 0.0;
    for (double v : e.amount) total += v;
    if (!(total > 0.0)) return;
    const double vf = vapourLiquid ? e.vapour * e.fluid / total : 0.0;
    const double lf = e.fluid / total - vf;
    Set(find(&model, "TF"), 1.0);
    Set(find(&model, "FF"), 1.0 / total);
    for (size_t i = 0; i < un; ++i) {
        double generation = 0.0;
        for (size_t k = 0; k < reactions.size(); ++k) generation += reactions[k].nu[i] * e.extent[k] / total;
        Set(find(&model, "GEN(" + key[i] + ")"), generation);
        Set(find(&model, "ZT(" + key[i] + ")"), e.amount[i] / total);
        Set(find(&model, "X(" + key[i] + ")"), e.x[i]);
        if (vapourLiquid) Set(find(&model, "Y(" + key[i] + ")"), y[i]);
    }
    for (size_t k = 0; k < reactions.size(); ++k) {
        const std::string rx = "(" + std::to_string(reactions[k].number) + ")";
        Set(find(&model, "EXT" + rx), e.extent[k] / total);
        if (reactions[k].kind != Reaction::Kind::kSalt) continue;
        const double amount = e.amount[static_cast<size_t>(reactions[k].salt)] / total;
        double lack = 0.0;
        if (amount <= 0.0 && !equilibrator.SaltLack(e, k, lack)) return;
        Set(find(&model, "SF" + rx), amount);
        Set(find(&model, "SFACTOR" + rx), amount > 0.0 ? 0.0 : std::max(lack, 0.0));
    }
    // The slack of an absent liquid: what its incipient fractions lack of the vapour's sum.
    double lSlack = 0.0;
    if (vapourLiquid && e.vapour >= 1.0) {
        double sum = 0.0;
        for (size_t i = 0; i < un; ++i) sum += y[i] - e.x[i];
        lSlack = std::max(sum, 0.0);
    }
    Set(find(&model, "LF"), lf);
    if (vapourLiquid) {
        Set(find(&model, "VF"), vf);
        Set(find(&model, "VF1"), vf / (vf + lf));
        Set(find(&model, "LF1"), lf / (vf + lf));
        Set(find(&model, "VFACTOR"), vSlack);
        Set(find(&model, "LFACTOR"), lSlack);
        Set(find(&model, "VFR"), vf - vSlack + lSlack);
    }
}

}  // namespace qxrec
