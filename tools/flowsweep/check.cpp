// The runs of the sweep and the checks of their answers.
#include "check.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>
#include <sstream>

#include "qxrec/session.h"
#include "qxrec/solve.h"
#include "zktexp/procedure.h"

namespace flowsweep {

namespace {

void* g_library = nullptr;

constexpr double kEps = std::numeric_limits<double>::epsilon();
// The absolute rounding of values that sum to 1 (phase fractions, a phase's shares): 16 units in
// the last place of 1.
constexpr double kUnitRounding = 16.0 * kEps;

// How far a phase fraction v may lie from its target and still meet it: 1e-7 of its own size and of
// its distance from 1, beside the rounding of fractions that sum to 1.
double FractionRoom(double v) { return 1e-7 * std::min({1.0, v, 1.0 - v}) + kUnitRounding; }

std::string LibraryPath() {
    if (const char* env = std::getenv("FLOWHOST_LIBRARY"); env && *env) return env;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "libFlowlib270_1.so";
    exe[n] = 0;
    std::string dir(exe);
    return dir.substr(0, dir.rfind('/')) + "/../lib/libFlowlib270_1.so";
}

QX_Container* Make(const std::string& type) {
    using Factory = QX_Container* (*)();
    const auto factory = reinterpret_cast<Factory>(dlsym(g_library, (type + "Factory").c_str()));
    return factory ? factory() : nullptr;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The members of a family's phases: the vapour, liquid 1 and liquid 2 (the two-phase flash's
// liquid is liquid 1); null where the family has no such phase.
struct Phases {
    const char* fraction[3];
    const char* composition[3];
};
Phases PhasesOf(Split split) {
    switch (split) {
        case Split::kTwoPhase: return {{"VF", "LF", nullptr}, {"Y", "X", nullptr}};
        case Split::kThreePhase:
        case Split::kFreeWater: return {{"VF", "LF1", "LF2"}, {"Y", "X1", "X2"}};
        default: return {{nullptr, "LF1", "LF2"}, {nullptr, "X1", "X2"}};
    }
}

// An answer's values as the flash holds them: solved, or given to a model alone.
struct Answer {
    const Case& c;
    const Run& run;
    double operator()(const std::string& member) const {
        const std::string prefix = c.family->flash ? std::string(c.family->flash) + "." : "";
        if (auto at = run.values.find(prefix + member); at != run.values.end()) return at->second;
        if (c.family->flash == nullptr)
            for (auto& [path, text] : c.values)
                if (path == member) return std::strtod(text.c_str(), nullptr);
        return std::nan("");
    }
    double Of(const char* member, const std::string& component) const {
        return (*this)(std::string(member) + "(\"" + component + "\")");
    }
};

// The sum of the feed that the run's flash takes (a stream's may fall short of 1).
double FeedSum(const Answer& run) {
    double sum = 0.0;
    for (const std::string& name : run.c.names) sum += run.Of("Z", name);
    return sum;
}

// The drawn feed normalised, as the checks take the answer's and as the solve takes a given feed
// within rounding of 1: a vapour fraction of 1e-9 beside a bubble point moves by some 1e-15 with the
// last bit of the feed's sum, as much as the rounding that a given fraction is held to.
std::vector<double> Normalised(std::vector<double> z) {
    double sum = 0.0;
    for (double v : z) sum += v;
    for (double& v : z) v /= sum;
    return z;
}

// Relative agreement of a and b, to their own size.
bool Close(double a, double b, double relative) {
    // Equal values are close at any room, an infinite one too (beside a phase of 1e-323).
    return a == b ||
           std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + std::numeric_limits<double>::min();
}

double Density(const std::vector<std::string>& names, const std::vector<double>& x) {
    double mass = 0.0, volume = 0.0;
    for (size_t i = 0; i < names.size(); ++i)
        mass += x[i] * MolarWeight(names[i]), volume += x[i] * LiquidVolume(names[i]);
    return mass / volume;
}

double WaterShare(const std::vector<std::string>& names, const std::vector<double>& x) {
    double w = 0.0;
    for (size_t i = 0; i < names.size(); ++i)
        if (IsWaterName(names[i])) w += x[i];
    return w;
}

double Spread(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

std::string Quoted(const std::string& text) {
    if (text.find_first_of(" \"'()$\\*?&;<>|") == std::string::npos) return text;
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

}  // namespace

const char* VerdictName(Verdict v) {
    static const char* const kNames[] = {"right", "wrong",  "input", "bound", "K-bound",
                                         "jump",  "unique", "check", "other", "no-reason"};
    return kNames[static_cast<int>(v)];
}

bool LoadLibraries(std::string& why) {
    bool noMemory = false;
    g_library = zkt::OpenLibraryFile(LibraryPath(), why, noMemory);
    if (g_library == nullptr) return false;
    for (const char* name : {"pkprops", "QXPropMod", "flowlib", "CTLXif"}) zkt::LoadProcedureLibrary(name, &noMemory);
    if (noMemory) why = "out of memory";
    return !noMemory;
}

Run Solve(const Case& c, const std::string& basis) {
    Run run;
    qxrec::RunRequest request;
    request.components = c.names;
    request.options = c.options;
    for (auto& [name, value] : request.options)
        if (name == "FLASHBASIS") value = basis;
    request.values = c.values;
    request.subModels = c.family->phases != nullptr;
    request.bind = c.family->bind;
    request.structureFactory = Make;
    const std::string type = c.family->type;
    qxrec::Report report;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    run.ran = qxrec::RunType([&] { return Make(type); }, request, report, error,
                             [&](qxrec::Session& session) {
                                 const qxrec::SolveReport solved = qxrec::Solve(session.Container());
                                 run.converged = solved.outcome == qxrec::SolveReport::Outcome::kConverged;
                                 run.message = solved.message;
                                 for (auto& [path, value] : solved.values) run.values[path] = value;
                             });
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.ran) run.message = "the host refused the request: " + error;
    return run;
}

Verdict Refusal(const Run& run) {
    const std::string& m = run.message;
    if (!run.ran) return Verdict::kBare;  // the sweep's own fault: its request should run
    if (m.rfind("no solution: ", 0) == 0) return Verdict::kInput;
    if (Contains(m, "not unique")) return Verdict::kNotUnique;
    // A value inside a jump of the state, or between the states of adjacent doubles (a jump as far
    // as doubles tell): both confirmed against the direct flash (Jumps).
    if (Contains(m, "jump") || Contains(m, "doubles cannot tell")) return Verdict::kJump;
    static const std::string kHeld = "held at their bounds: ";
    const size_t held = m.find(kHeld);
    if (held != std::string::npos) {
        // K, K1, K2, KLL, KLW, K1W, K2W: the K-values of the flashes.
        static const std::regex kValue(R"(\.K[0-9]?(LL|LW|W)?\(|(^|[ .])K[0-9]?(LL|LW|W)?\b)");
        const size_t from = held + kHeld.size();
        const std::string names = m.substr(from, m.find(';', from) - from);
        if (std::regex_search(names, kValue)) return Verdict::kKBound;
        // A phase fraction at 0 or 1 is a phase absent or alone, and a component's share at 0 is the
        // component absent from a phase: no bound that stops the state. Where only such are held, the
        // line says no more than the iteration limit.
        static const std::regex fractions(
            R"(^(\S+\.)?(VF|LF[12]?|Y|X[12]?)(\("[^"]*"\))?(, (\S+\.)?(VF|LF[12]?|Y|X[12]?)(\("[^"]*"\))?)*$)");
        return std::regex_match(names, fractions) ? Verdict::kBare : Verdict::kBound;
    }
    if (Contains(m, "K-value")) return Verdict::kKBound;
    if (Contains(m, "bound")) return Verdict::kBound;
    if (Contains(m, "the iteration limit") || Contains(m, "no step lowers the residuals") || Contains(m, "failed (") ||
        m.empty())
        return Verdict::kBare;
    if (Contains(m, "direct flash") || Contains(m, "the phases hold") || Contains(m, "liquid")) return Verdict::kCheck;
    return Verdict::kOther;
}

std::string Check(const Case& c, const Run& run) {
    const Answer get{c, run};
    const Split split = c.family->split;
    const Phases phases = PhasesOf(split);
    const std::vector<std::string>& names = c.names;
    const size_t n = names.size();
    std::ostringstream why;
    why.precision(17);
    const double t = get("T"), p = get("P");
    if (std::isnan(t) || std::isnan(p)) return "answer: no T or P among the values";

    // The flash's feed, normalised, is the state's.
    std::vector<double> feed(n);
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += feed[i] = get.Of("Z", names[i]);
    for (size_t i = 0; i < n; ++i) {
        feed[i] /= sum;
        if (!Close(feed[i], c.z[i], 1e-9)) {
            why << "feed: the flash's Z(" << names[i] << ") is " << feed[i] << " of its sum " << sum
                << " where the state has " << c.z[i];
            return why.str();
        }
    }

    // A stream whose equations hand its flash a feed that sums to less than 1 (its flows over the
    // flow plus a small constant) gives states that differ from the normalised feed's by as much.
    const double slack = std::fabs(1.0 - sum);

    State direct = Direct(split, names, t, p, feed);
    if (!direct.ok) {
        why << "direct flash: fails at T = " << t << ", P = " << p;
        return why.str();
    }
    double f[3] = {0.0, 0.0, 0.0};
    std::vector<double> x[3], raw[3];
    for (int k = 0; k < 3; ++k) {
        if (phases.fraction[k] == nullptr) continue;
        f[k] = get(phases.fraction[k]);
        double s = 0.0;
        for (const std::string& name : names) {
            raw[k].push_back(get.Of(phases.composition[k], name));
            s += raw[k].back();
        }
        for (double e : raw[k]) x[k].push_back(e / s);
        if (std::isnan(f[k]) || std::isnan(s)) {
            why << "answer: " << phases.fraction[k] << " or " << phases.composition[k] << " missing";
            return why.str();
        }
        // A phase present beyond the absolute rounding of fractions that sum to 1 (16 units in the
        // last place of 1) sums to 1; one within it is absent, as the library's own checks and its
        // numbering of the liquids hold it (the closure's leftover of 9e-16 beside a vapour given
        // inside carbon dioxide's boiling jump), and its composition is the model's own choice.
        if (f[k] > kUnitRounding && !(std::fabs(s - 1.0) <= 1e-9 || std::fabs(s - sum) <= 1e-9)) {
            why << "composition sum: " << phases.composition[k] << " sums to " << s << " at " << phases.fraction[k]
                << " = " << f[k];
            return why.str();
        }
    }

    // The state's own rounding: the answer's T (its P, where P is free) carries its last bits'
    // rounding, and the state may change fast there (near a pure component's boiling point) or
    // jump (at it, or where two liquids boil together), so that a T given within those bits of the
    // jump has every state between its ends; the direct flash's own point of such a jump (a vapour
    // pressure through its logarithm) carries some ten bits of rounding. Each value of the answer
    // may lie as far from the direct flash's at the answer's T and P as the direct flash's own moves
    // within 64 of those bits on either side. Where the T or P was solved for and the direct flash
    // jumps within 1e-9 of it (two liquids that boil together beside a trace), the answer may be
    // the mix at the point where its own basis puts the jump, which the direct flash may put some
    // thousands of bits away: each value may then lie as far as the jump's ends.
    // A jump within those bits is whole where the direct flash's vapour fraction jumps between
    // adjacent doubles (halved to them where it moves most) as far as 1e-9 away: the state jumps
    // there (two liquids that boil together, a pure component's boiling point) rather than changing
    // fast over a band of some doubles (a nearly pure component's, whose state doubles cannot
    // tell), and a state inside it is the mix of its ends.
    State below = direct, above = direct;
    bool inJump = false, whole = false;
    {
        const bool pFree = c.given == Kind::kTVF;
        const double at = pFree ? p : t + 273.15;
        auto beside = [&](double by, State& lo, State& hi) {
            lo = pFree ? Direct(split, names, t, p + by, feed) : Direct(split, names, t - by, p, feed);
            hi = pFree ? Direct(split, names, t, p - by, feed) : Direct(split, names, t + by, p, feed);
            return lo.ok && hi.ok;
        };
        if (!beside(64.0 * (std::nextafter(at, HUGE_VAL) - at), below, above)) below = above = direct;
        State lo, hi;
        const bool far = beside(1e-9 * at, lo, hi);
        const double jump = std::fabs(above.fraction[0] - below.fraction[0]);
        if (c.given != Kind::kTP && far && std::fabs(hi.fraction[0] - lo.fraction[0]) > 1e-6 && jump <= 1e-6) {
            below = lo, above = hi;
        } else if (far && jump > 1e-6) {
            // Offsets from the answer's T or P, from below's to above's.
            const double bits = 64.0 * (std::nextafter(at, HUGE_VAL) - at);
            auto moved = [&](double by) { return pFree ? p - by : t + by; };
            double near = -bits, away = bits, vNear = below.fraction[0], vAway = above.fraction[0];
            for (double mid = 0.0; moved(mid) != moved(near) && moved(mid) != moved(away); mid = 0.5 * (near + away)) {
                const State m =
                    pFree ? Direct(split, names, t, moved(mid), feed) : Direct(split, names, moved(mid), p, feed);
                if (!m.ok) break;
                if (std::fabs(m.fraction[0] - vNear) >= std::fabs(vAway - m.fraction[0]))
                    away = mid, vAway = m.fraction[0];
                else
                    near = mid, vNear = m.fraction[0];
            }
            whole =
                std::fabs(lo.fraction[0] - vNear) <= 1e-3 * jump && std::fabs(hi.fraction[0] - vAway) <= 1e-3 * jump;
        }
        inJump = std::fabs(above.fraction[0] - below.fraction[0]) > 1e-6;
    }
    auto reach = [&](auto of) {
        return std::max(std::fabs(of(below) - of(direct)), std::fabs(of(above) - of(direct)));
    };
    for (int k = 0; k < 3; ++k) {
        if (phases.fraction[k] == nullptr) continue;
        const double moves = reach([k](const State& s) { return s.fraction[k]; });
        if (std::fabs(f[k] - direct.fraction[k]) <= 1e-9 + moves + slack) continue;
        State swapped = direct;
        std::swap(swapped.fraction[1], swapped.fraction[2]);
        bool numbering = split != Split::kTwoPhase;
        for (int j = 0; j < 3; ++j)
            if (phases.fraction[j] && !(std::fabs(f[j] - swapped.fraction[j]) <= 1e-9)) numbering = false;
        why << (numbering ? "numbering: the liquids swapped against the direct flash's: " : "phase fraction: ");
        for (int j = 0; j < 3; ++j)
            if (phases.fraction[j])
                why << phases.fraction[j] << " = " << f[j] << " (direct " << direct.fraction[j] << ") ";
        why << "at T = " << t << ", P = " << p;
        return why.str();
    }
    // Inside a jump the phases' compositions follow from the mix's split, not from either end's: a
    // trace's share of the liquid at a quarter of it is its feed over the liquid and the vapour's
    // K-weighted share, which neither end has. There the vapour and liquid 1 are checked against
    // each other by the flashes' K-values at the answer's T and P (the balances and the fractions
    // are checked apart).
    std::vector<double> kInJump;
    if (inJump && phases.fraction[0] && f[0] > 0.0 && f[1] > 0.0) kInJump = KValues(names, t, p, x[1], x[0]);
    for (int k = 0; k < 3; ++k) {
        if (phases.fraction[k] == nullptr || !(f[k] > 0.0) || !(direct.fraction[k] > 0.0)) continue;
        for (size_t i = 0; i < n; ++i) {
            if (k <= 1 && i < kInJump.size() && std::fabs(x[0][i] - kInJump[i] * x[1][i]) <= 1e-7 * x[0][i] + DBL_MIN)
                continue;
            const double moves = reach([k, i](const State& s) { return s.c[k].at(i); });
            // A phase's share of a component that the balance gives carries the other phases'
            // fractions' absolute rounding over its own fraction: a trace of a heavy component in
            // a vapour beside a liquid of 1e-15 is as uncertain as that liquid.
            double elsewhere = 0.0;
            for (int j = 0; j < 3; ++j)
                if (j != k && phases.fraction[j]) elsewhere = std::max(elsewhere, x[j][i]);
            if (std::fabs(x[k][i] - direct.c[k][i]) <= 1e-7 * std::max(std::fabs(x[k][i]), std::fabs(direct.c[k][i])) +
                                                           moves + kUnitRounding * elsewhere / f[k] + DBL_MIN)
                continue;
            why << "composition: " << phases.composition[k] << "(" << names[i] << ") = " << x[k][i]
                << " normalised where the direct flash has " << direct.c[k][i] << " (" << phases.fraction[k] << " = "
                << f[k] << ", direct " << direct.fraction[k] << ") at T = " << t << ", P = " << p;
            return why.str();
        }
    }
    // Each component's balance to its own feed: relative, but for the absolute rounding that a
    // fraction given by the closure of the fractions carries, and what the fractions may lie from
    // the direct flash's (as above) leaves of what each phase holds of it. Inside a whole jump the
    // state is the mix of its ends, each fraction to 1e-7 of its own size and of its distance from
    // 1: the jump itself, which the fractions span, leaves the balances no room (a vapour of 4e-8
    // given where the oxygen's liquid boils away beside water, met by the water's liquid instead,
    // holds 4e-8 too much oxygen). Inside a jump that is no whole one the fractions move by it too,
    // and lend a balance no more than 1e-6 of its feed, as far as a mix of the jump's states holds a
    // composition: nearly pure carbon dioxide with 9.4e-120 of water, whose vapour fraction jumps
    // from 0.2 to 1 between adjacent doubles of T, was answered with a vapour of 1 - 1e-10 holding
    // the flash's vapour composition at T beside the closure's liquid, 5.8 % too much water.
    for (size_t i = 0; i < n; ++i) {
        double held = 0.0, scale = 0.0, moved = 0.0;
        for (int k = 0; k < 3; ++k)
            if (phases.fraction[k]) {
                held += f[k] * x[k][i], scale += x[k][i];
                const double reached = reach([k](const State& s) { return s.fraction[k]; });
                const double own = FractionRoom(f[k]);
                moved += (whole ? std::min(reached, own) : reached) * x[k][i];
            }
        if (inJump && !whole) moved = std::min(moved, 1e-6 * feed[i]);
        if (!(std::fabs(held - feed[i]) <= (1e-9 + slack) * feed[i] + kUnitRounding * scale + moved)) {
            why << "balance: the phases hold " << held << " of " << names[i] << " where the feed has " << feed[i];
            return why.str();
        }
    }
    // The given value, met by the direct flash's state.
    switch (c.given) {
        case Kind::kPH:
            if (!(std::fabs(direct.h - c.value) <=
                  (1e-9 + 2.0 * slack) * (1.0 + std::fabs(c.value)) + reach([](const State& s) { return s.h; }))) {
                why << "given H: the direct flash's H is " << direct.h << ", not " << c.value;
                return why.str();
            }
            break;
        case Kind::kPVF:
        case Kind::kTVF:
            if (!(std::fabs(direct.fraction[0] - c.value) <= 1e-7 * std::min(c.value, 1.0 - c.value) + 1e-14 + slack +
                                                                 reach([](const State& s) { return s.fraction[0]; }))) {
                why << "given VF: the direct flash's VF is " << direct.fraction[0] << ", not " << c.value;
                return why.str();
            }
            break;
        case Kind::kBubble:
        case Kind::kDew: {
            // At the point the incipient phase is absent, and present within 1e-9 of T beyond it: a
            // dew point's liquid by the liquids' own fractions, as a trace's first liquid (2e-17)
            // leaves the vapour at 1 to the last bit. The direct flash tells a phase at the rounding
            // of its fractions only now and then (a trace's liquid of 9e-16 a hair beyond the point,
            // none a hair farther), so ten conditions up to 1e-9 beyond are tried: the phase is
            // there where any of them has it.
            const bool bubble = c.given == Kind::kBubble;
            const double moves = reach([](const State& s) { return s.fraction[0]; });
            double beyond = t;
            State there;
            bool formed = false;
            for (int k = 1; k <= 10 && !formed; ++k) {
                beyond = t + (bubble ? 1e-10 : -1e-10) * k * (t + 273.15);
                there = Direct(split, names, beyond, p, feed);
                formed = bubble ? there.fraction[0] > 0.0 : HoldsLiquid(there, feed);
            }
            if (!(std::fabs(direct.fraction[0] - (bubble ? 0.0 : 1.0)) <= 1e-9 + moves + slack) || !formed) {
                why << (bubble ? "bubble point" : "dew point") << ": VF = " << direct.fraction[0] << " at T = " << t
                    << ", and no " << (bubble ? "vapour" : "liquid") << " up to " << beyond;
                return why.str();
            }
            // A dew point's vapour holds the feed's proportions, to 1e-9 of each share (and the
            // slack of a stream's feed) and what the shares move within the rounding of T: below a
            // trace's dew point the vapour fraction stays 1 to its last bit over a band whose first
            // liquid holds up to 3e-3 of the trace.
            for (size_t i = 0; !bubble && i < names.size(); ++i) {
                const double share = feed[i] / sum, along = reach([i](const State&s) { return s.c[0][i]; });
                if (!(std::fabs(x[0][i] - share) <= (1e-9 + slack) * share + along)) {
                    why << "dew point: the vapour holds " << x[0][i] << " of " << names[i] << " where the feed has "
                        << share << ", at T = " << t;
                    return why.str();
                }
            }
            break;
        }
        default: break;
    }
    // The numbering of the liquids: liquid 2 the denser of two (free water the water alone); one
    // liquid that the rule cannot tell from the other, liquid 2 where it is mostly water.
    if (split != Split::kTwoPhase) {
        const bool decant = split == Split::kFreeWater || split == Split::kLiquidWater;
        if (decant && f[2] > 0.0 && !(WaterShare(names, x[2]) >= 1.0 - 1e-12)) {
            why << "numbering: the free water holds " << 1.0 - WaterShare(names, x[2]) << " besides water";
            return why.str();
        }
        const bool alike = Spread(x[1], x[2]) <= 1e-9;
        if (!decant && f[1] > 0.0 && f[2] > 0.0 && !alike &&
            Density(names, x[2]) < Density(names, x[1]) * (1.0 - 1e-12)) {
            why << "numbering: liquid 1 is the denser, " << Density(names, x[1]) << " against " << Density(names, x[2]);
            return why.str();
        }
        if (!decant && alike && (f[1] > 0.0) != (f[2] > 0.0)) {
            const int lone = f[1] > 0.0 ? 1 : 2;
            if ((WaterShare(names, x[lone]) >= 0.5) != (lone == 2)) {
                why << "numbering: one liquid of water share " << WaterShare(names, x[lone]) << " is liquid " << lone;
                return why.str();
            }
        }
    }
    return {};
}

namespace {

// The free T or P that meets the given H or VF: the adjacent doubles lo and hi where the value,
// rising with the free variable (H and VF rise with T, VF falls with P), passes the given one; an
// enthalpy but for the free water's part taken scale times (EnthalpyScale). False where the kind
// gives no such value or the value is not met inside the bounds.
struct Bracket {
    bool pFree = false;
    double lo = 0.0, hi = 0.0, below = 0.0, above = 0.0;  // the free variable and the value at each side
};
bool Bracketed(const Case& c, Bracket& b, bool& ok, double scale = 1.0) {
    b.pFree = c.given == Kind::kTVF;
    if (c.given != Kind::kPH && c.given != Kind::kPVF && !b.pFree) return false;
    const bool enthalpy = c.given == Kind::kPH;
    const std::vector<double> feed = Normalised(c.z);
    auto value = [&](double x) {
        const State s =
            b.pFree ? Direct(c.family->split, c.names, c.t, x, feed) : Direct(c.family->split, c.names, x, c.p, feed);
        ok = ok && s.ok;
        return enthalpy ? scale * (s.h - s.hWater) + s.hWater : b.pFree ? -s.fraction[0] : s.fraction[0];
    };
    const double target = b.pFree ? -c.value : c.value;
    b.lo = b.pFree ? 1e-5 : -246.0, b.hi = b.pFree ? 500.0 : 5000.0;
    if (!(value(b.lo) < target && target < value(b.hi)) || !ok) return false;
    while (true) {
        const double mid = 0.5 * (b.lo + b.hi);
        if (mid <= b.lo || mid >= b.hi) break;
        (value(mid) < target ? b.lo : b.hi) = mid;
    }
    b.below = value(b.lo), b.above = value(b.hi);
    return true;
}

}  // namespace

bool Jumps(const Case& c) {
    Bracket b;
    bool ok = true;
    if (!Bracketed(c, b, ok)) return true;  // no value to judge
    if (!ok) return true;
    if (c.given == Kind::kPH) return b.above - b.below > 1e-6 * (1.0 + std::fabs(c.value));
    // A vapour fraction that neither of the adjacent doubles meets as the checks hold it, to 1e-7 of
    // its own size and of its distance from 1 (beside a nearly pure component's boiling point, the
    // fraction may move by more than that from one double to the next): no double tells its state.
    const double v = std::fabs(c.value), room = FractionRoom(v);
    return std::fabs(b.below - b.above) > 1e-6 ||
           (std::fabs(std::fabs(b.below) - v) > room && std::fabs(std::fabs(b.above) - v) > room);
}

bool Jumps(const Case& c, const Run& run) {
    // The jump that the line names: the direct flash 1e-9 of the free T or P below and above the
    // state it names, or at the adjacent doubles it names, lies on both sides of the given value,
    // far apart. Where the state's value is not monotone in the free variable, the crossing that
    // Bracketed finds may be another than the one the solve met: the free-water flash of methanol
    // with 45 % of water by mass at 88 bar boils at 246.5 C from two liquids at once to a vapour
    // fraction of 0.72 beside the free water, goes back to two liquids at 252.7 C and meets 0.65
    // again smoothly at 279 C.
    static const std::regex kInside(R"(lies inside the jump of the flash's state at T = (\S+), P = (\S+), where)"),
        kAdjacent(R"(lies between the direct flash's states at adjacent doubles of ([TP]), (\S+) and (\S+), whose)");
    const bool enthalpy = c.given == Kind::kPH, pFree = c.given == Kind::kTVF;
    const char* const freeName = pFree ? "P" : "T";
    std::smatch named;
    double at[2] = {0.0, 0.0}, hair = 0.0;  // the free variable at each side, and the hair beside them
    if (c.given != Kind::kPH && c.given != Kind::kPVF && !pFree) return Jumps(c);
    if (std::regex_search(run.message, named, kInside)) {
        const double t = std::strtod(named[1].str().c_str(), nullptr), p = std::strtod(named[2].str().c_str(), nullptr);
        // The line's state is the case's: its given T or P to rounding.
        if (!(pFree ? std::fabs(t - c.t) <= 1e-9 * (std::fabs(c.t) + 273.15) : std::fabs(p - c.p) <= 1e-9 * c.p))
            return Jumps(c);
        at[0] = at[1] = pFree ? p : t;
        hair = 1e-9;
    } else if (std::regex_search(run.message, named, kAdjacent) && named[1] == freeName) {
        at[0] = std::strtod(named[2].str().c_str(), nullptr), at[1] = std::strtod(named[3].str().c_str(), nullptr);
    } else {
        return Jumps(c);
    }
    // The feed that the run's flash was handed, as it was handed (the flash normalises it itself),
    // where the run holds it: a stream's equations round it apart from the case's normalised feed at
    // the last bits, by which a vapour fraction of 1e-12 beside a bubble point moves by some 1e-15.
    // Else the case's.
    std::vector<double> feed;
    {
        const Answer get{c, run};
        for (const std::string& name : c.names)
            if (const double z = get.Of("Z", name); std::isfinite(z) && z >= 0.0) feed.push_back(z);
    }
    if (feed.size() != c.z.size()) feed = Normalised(c.z);
    double ends[2] = {0.0, 0.0}, fractions[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const double x = at[k] + (k == 0 ? -hair : hair) * (pFree ? at[k] : at[k] + 273.15);
        const State s =
            pFree ? Direct(c.family->split, c.names, c.t, x, feed) : Direct(c.family->split, c.names, x, c.p, feed);
        if (!s.ok || !std::isfinite(x)) return Jumps(c);
        ends[k] = enthalpy ? s.h : s.fraction[0];
        fractions[k] = s.fraction[0];
    }
    const double lo = std::min(ends[0], ends[1]), hi = std::max(ends[0], ends[1]);
    const double apart = enthalpy ? 1e-6 * (1.0 + std::fabs(c.value)) : 1e-6;
    if (hi - lo > apart && lo < c.value && c.value < hi) return true;
    // A vapour fraction between the states of two adjacent doubles, neither of which meets it to
    // the checks' measure (1e-7 of its distance from 0 and 1, and the closure's rounding): doubles
    // cannot tell the state, as the line says (a vapour fraction of 1e-12 beside water's bubble
    // point with oxygen and nitrogen at 38 bar, which moves by 1.8e-14 a unit in the last place of
    // T, the nearer double's 3.7e-15 off it).
    const double v = c.value, room = FractionRoom(v);
    const bool adjacent = hair == 0.0 && std::nextafter(std::min(at[0], at[1]), HUGE_VAL) == std::max(at[0], at[1]);
    if (!enthalpy && adjacent && lo < v && v < hi && std::min(v - lo, hi - v) > room) return true;
    // So an enthalpy between the states of two adjacent doubles, neither of which meets it to its
    // rounding (64 units in its last place), whose vapour fractions lie apart beyond their rooms:
    // nearly pure propane with 3.8e-11 of water at 0.014 bar, whose vapour fraction falls from 1
    // to 1 - 3.9e-9 a unit in the last place of T, its enthalpy by 8.5e-11.
    const double rounding = 64.0 * kEps * std::fabs(v);
    if (enthalpy && adjacent && lo < v && v < hi && std::min(v - lo, hi - v) > rounding &&
        std::fabs(fractions[0] - fractions[1]) > std::max(FractionRoom(fractions[0]), FractionRoom(fractions[1])))
        return true;
    return Jumps(c);
}

namespace {

// What the run's basis scales the normalised feed's enthalpy by where it meets a given H: a stream
// whose equations hand its flash a feed that sums to s below 1 meets it, on the equation basis,
// where s times that enthalpy meets it, its own T apart from the procedure basis's. The free
// water's molar enthalpy is the water's alone, which reads no composition and which s leaves as it
// is (Bracketed scales the rest): a nearly pure ethanol of 1e-4 kmol/h, whose feed sums to 0.905,
// with 7e-5 of free water meets its H there 52 K colder than the normalised feed does, where
// ethanol's K lies below its type's bound.
double EnthalpyScale(const Case& c, const Run& run, const std::string& basis) {
    if (basis != "Equation") return 1.0;
    const double sum = FeedSum(Answer{c, run});
    return sum > 0.0 ? sum : 1.0;
}

}  // namespace

bool Unreached(const Case& c, const Run& run, const std::string& basis) {
    if (c.given != Kind::kPH && c.given != Kind::kPVF && c.given != Kind::kTVF) return false;
    if (!Contains(run.message, "no state")) return false;
    Bracket b;
    bool ok = true;
    return !Bracketed(c, b, ok, EnthalpyScale(c, run, basis)) && ok;
}

bool BeyondKBound(const Case& c, const Run& run, const std::string& basis) {
    // Where the drawn state lies: the given T and P, the point that the bubble or dew point lies
    // at, or the free variable that meets the given value (on the run's basis, EnthalpyScale).
    const Split split = c.family->split;
    const double scale = EnthalpyScale(c, run, basis);
    double t = c.t, p = c.p;
    if (c.given == Kind::kBubble || c.given == Kind::kDew) {
        t = c.given == Kind::kBubble ? Bubble(split, c.names, p, c.z, -246.0, 5000.0)
                                     : Dew(split, c.names, p, c.z, -246.0, 5000.0);
        if (std::isnan(t)) return false;
    } else if (c.given != Kind::kTP) {
        Bracket b;
        bool ok = true;
        if (!Bracketed(c, b, ok, scale) || !ok) return false;
        (b.pFree ? p : t) = b.hi;
    }
    // A trace far below any the state feels is raised, so that its incipient amounts in the phases
    // stay normal doubles whose ratio tells its K-value.
    std::vector<double> z = Normalised(c.z);
    for (double& v : z) v = std::max(v, 1e-100);
    const State s = Direct(split, c.names, t, p, z);
    if (!s.ok) return false;
    // The K-values between the phases that the flash's K-values join: the vapour and each liquid,
    // or the two liquids alone (the free water holds water only).
    std::vector<std::pair<int, int>> pairs;
    switch (split) {
        case Split::kTwoPhase: pairs = {{0, 1}}; break;
        case Split::kThreePhase:
        case Split::kFreeWater: pairs = {{0, 1}, {0, 2}}; break;
        case Split::kLiquids:
        case Split::kLiquidWater: pairs = {{1, 2}}; break;
    }
    // Between the vapour and a liquid, the K-value procedure's: where either phase is absent its
    // composition is normalised, and the ratio is the K-value over the normalising sum.
    for (auto [a, b] : pairs) {
        const std::vector<double> k = a == 0 ? KValues(c.names, t, p, s.c[b], s.c[a]) : std::vector<double>{};
        for (size_t i = 0; i < c.names.size() && i < s.c[a].size() && i < s.c[b].size(); ++i) {
            if (!(s.c[a][i] > 0.0 && s.c[b][i] > 0.0)) continue;
            // The free water's K-value is the water's alone, which the ratio tells.
            const bool own = i < k.size() && !(split == Split::kFreeWater && b == 2);
            const double ki = own ? k[i] : s.c[a][i] / s.c[b][i];
            if (ki < kKLow || ki > kKHigh) return true;
        }
    }
    return false;
}

std::string Differ(const Case& c, const Run& a, const Run& b) {
    const Answer first{c, a}, second{c, b};
    const Phases phases = PhasesOf(c.family->split);
    std::ostringstream why;
    why.precision(17);
    // Two answers that both meet the direct flash compare only where the state is one: not where a
    // stream's feed departs from 1 (the bases answer it as far apart as that makes them) unless T
    // and P are given, and not where the state moves fast with T (P, where P is free) by 1e-6 or
    // more of a fraction over 1e-9 of it: near a pure component's boiling point, at a jump.
    const double sum = FeedSum(first);
    if (c.given != Kind::kTP && std::fabs(1.0 - sum) > 1e-12) return {};
    const bool pFree = c.given == Kind::kTVF;
    std::vector<double> feed;
    for (const std::string& name : c.names) feed.push_back(first.Of("Z", name) / sum);
    // The direct flash with an answer's free T or P moved by an offset, and moved by 1e-9 of itself
    // to one side (side -1 or 1).
    auto moved = [&](const Answer& answer, double by) {
        const double t = answer("T"), p = answer("P");
        return pFree ? Direct(c.family->split, c.names, t, p + by, feed)
                     : Direct(c.family->split, c.names, t + by, p, feed);
    };
    auto beside = [&](const Answer& answer, double side) {
        return moved(answer, side * 1e-9 * (pFree ? answer("P") : answer("T") + 273.15));
    };
    // Whether the two answers' T or P (member) lie apart beyond 1e-9 of it (T in kelvin).
    auto standApart = [&](const char* member) {
        const double u = first(member), v = second(member);
        const double scale = std::string(member) == "T" ? std::fabs(u) + 273.15 : std::fabs(u);
        return !(std::fabs(u - v) <= 1e-9 * scale);
    };
    const State here = Direct(c.family->split, c.names, first("T"), first("P"), feed);
    for (double side : {-1.0, 1.0}) {
        const State there = beside(first, side);
        for (int k = 0; k < 3; ++k)
            if (!here.ok || !there.ok || std::fabs(there.fraction[k] - here.fraction[k]) >= 1e-6) return {};
    }
    // A given vapour fraction (or a bubble or dew point's 0 or 1) that the direct flash meets, as
    // the checks hold it, at either basis's free T or P tells that one no closer: beside a trace's
    // dew point it moves by a unit in its last place over 5e-8 of P, and stays 1 to its last bit
    // over 1e-6 of T below the dew point of a trace of 1e-12, where both bases' T or P are right.
    bool bothMeet = false;
    if (c.given == Kind::kPVF || c.given == Kind::kTVF || c.given == Kind::kBubble || c.given == Kind::kDew) {
        const double v = c.given == Kind::kBubble ? 0.0 : c.given == Kind::kDew ? 1.0 : c.value, room = FractionRoom(v);
        auto meets = [&](const Answer& answer) {
            const State s = Direct(c.family->split, c.names, answer("T"), answer("P"), feed);
            return s.ok && std::fabs(s.fraction[0] - v) <= room;
        };
        // An answer inside a jump whose ends, 1e-9 of the free T or P to either side, span the value
        // (the free-water flash's three phases at the temperature where the free water goes, whose
        // vapour fraction jumps there from 0 to 0.23 and then falls with T), beside one that the
        // direct flash meets elsewhere: the state is not one. The basis that can hold the jump's mix
        // (the equation basis) may answer there, the other where the direct flash alone meets it.
        auto insideAJump = [&](const Answer& answer) {
            const State lo = beside(answer, -1.0), hi = beside(answer, 1.0);
            return lo.ok && hi.ok && std::fabs(hi.fraction[0] - lo.fraction[0]) > 1e-6 &&
                   std::min(lo.fraction[0], hi.fraction[0]) - room <= v &&
                   v <= std::max(lo.fraction[0], hi.fraction[0]) + room;
        };
        const bool firstMeets = meets(first), secondMeets = meets(second);
        bothMeet = firstMeets && secondMeets;
        if (standApart(pFree ? "P" : "T") &&
            ((firstMeets && insideAJump(second)) || (secondMeets && insideAJump(first))))
            return {};
    }
    // Two right answers of a given H whose Ts lie apart, where the direct flash's H halfway between
    // them leaves the given value: H does not rise with T all the way from the one to the other,
    // and each basis answers one of two states that meet P and H. Water with toluene at 47 to 51
    // bar: the equation basis meets H inside the jump of the three-phase temperature (246 C at 46.6
    // bar), the procedure basis where the stand-in library's enthalpy falls again with T (254 C),
    // its liquid of the others taking up water as the water's own liquid boils away.
    if (c.given == Kind::kPH && standApart("T")) {
        const State halfway = Direct(c.family->split, c.names, 0.5 * (first("T") + second("T")), first("P"), feed);
        if (halfway.ok && std::fabs(halfway.h - c.value) > 1e-6 * (1.0 + std::fabs(c.value))) return {};
    }
    for (const char* member : {"T", "P"}) {
        if (bothMeet) break;
        if (standApart(member)) {
            why << member << " = " << first(member) << " on the procedure basis, " << second(member)
                << " on the equation basis";
            return why.str();
        }
    }
    // A share that the balance gives beside a small phase carries that phase's fraction's absolute
    // rounding over its size (the vapour's trace of water beside a liquid of 1e-12 that holds nearly
    // all of it moves by 1e-4 of itself with the liquid's last bit).
    double smallest = 1.0;
    for (int k = 0; k < 3; ++k)
        if (phases.fraction[k] != nullptr)
            for (double f : {first(phases.fraction[k]), second(phases.fraction[k])})
                if (f > 0.0) smallest = std::min(smallest, f);
    const double composition = 1e-6 + kUnitRounding / smallest;
    // Each answer's compositions may lie from the direct flash's as far as the direct flash's own
    // move within 64 bits of the free T or P (as the check of each answer holds them): beside the
    // dew point of nitrogen and oxygen, a vapour fraction of 1 - 1e-9 given, the liquid moves by
    // 5e-14 with T's last bit, and a heavy trace of 6e-172, nearly all in that liquid, by 5e-5 of
    // itself, where both bases stand at the double of T nearest the given value.
    const double at = pFree ? first("P") : first("T") + 273.15, bits = 64.0 * (std::nextafter(at, HUGE_VAL) - at);
    State lower = moved(first, -bits), upper = moved(first, bits);
    if (!lower.ok || !upper.ok) lower = upper = here;
    // Where both answers meet the given value, each T or P is right, and their states may differ as
    // far as the direct flash's at the two: beside nitrogen's dew point with 8.8e-10 of hexane at
    // -217 C, a vapour fraction of 1 - 1e-9 given, the fraction's last bit spans 3.5e-6 K, over
    // which the hexane's vapour share moves by 5.8e-6 of itself.
    State there = bothMeet ? Direct(c.family->split, c.names, second("T"), second("P"), feed) : here;
    if (!there.ok) there = here;
    for (int k = 0; k < 3; ++k) {
        if (phases.fraction[k] == nullptr) continue;
        const double u = first(phases.fraction[k]), v = second(phases.fraction[k]);
        if (!(std::fabs(u - v) <= 1e-8)) {
            why << phases.fraction[k] << " = " << u << " on the procedure basis, " << v << " on the equation basis";
            return why.str();
        }
        if (!(u > 1e-9 && v > 1e-9)) continue;
        std::vector<double> x, y;
        double sx = 0.0, sy = 0.0;
        for (const std::string& name : c.names) {
            x.push_back(first.Of(phases.composition[k], name)), sx += x.back();
            y.push_back(second.Of(phases.composition[k], name)), sy += y.back();
        }
        for (size_t i = 0; i < x.size(); ++i) {
            const bool known =
                i < here.c[k].size() && i < lower.c[k].size() && i < upper.c[k].size() && i < there.c[k].size();
            const double moves =
                known ? std::max(std::fabs(lower.c[k][i] - here.c[k][i]), std::fabs(upper.c[k][i] - here.c[k][i]))
                      : 0.0;
            const double apart = known ? std::fabs(there.c[k][i] - here.c[k][i]) : 0.0;
            if (!Close(x[i] / sx, y[i] / sy, composition) &&
                !(std::fabs(x[i] / sx - y[i] / sy) <= 2.0 * moves + apart)) {
                why << phases.composition[k] << "(" << c.names[i] << ") = " << x[i] / sx << " on the procedure basis, "
                    << y[i] / sy << " on the equation basis (normalised)";
                return why.str();
            }
        }
    }
    return {};
}

std::string Command(const Case& c, const std::string& basis) {
    std::string out = "./build/bin/flowhost " + std::string(c.family->type) + " --components ";
    for (size_t i = 0; i < c.names.size(); ++i) out += (i ? "," : "") + c.names[i];
    if (c.family->phases) out += " --sub-models";
    if (c.family->bind) out += " --bind";
    for (auto [name, value] : c.options) {
        if (name == "FLASHBASIS") value = basis;
        out += " --option " + Quoted(name + "=" + value);
    }
    for (auto& [path, value] : c.values) out += " --set " + Quoted(path + "=" + value);
    return out + " --solve";
}

}  // namespace flowsweep
