// The host's start of a flash whose temperature or pressure is free, where the direct flash meets
// its known enthalpy or vapour fraction (see initialisers.h).
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "initialisers.h"
#include "qxrec/session.h"

namespace qxrec {

namespace {

// Where no state with the free one of T and P (temperature: T) within [lower, upper] meets the
// given vapour fraction (byFraction) or enthalpy target, the other being other: what the direct
// flash reaches there, from start (a value it takes) to each end of the range where it still
// answers, said as the end of a line; else empty (the given value lies within that reach, or the
// flash answers nowhere near). The enthalpy is the equation basis's for a feed that sums to sum
// (EquationEnthalpyAt; 1 on the procedure basis, which flashes the feed normalised).
std::string Unreachable(QX_ModelType& model, bool temperature, double other, bool byFraction, double target,
                        double start, double lower, double upper, double sum) {
    auto reached = [&](double x, double& q) {
        const double t = temperature ? x : other, p = temperature ? other : x;
        if (!byFraction) return EquationEnthalpyAt(model, t, p, sum, q);
        double h = 0.0;
        return DirectStateAt(model, t, p, h, q);
    };
    double q = 0.0, ends[2] = {lower, upper}, at[2] = {0.0, 0.0};
    if (!std::isfinite(lower) || !std::isfinite(upper) || !reached(start, q)) return {};
    // Each end where the flash answers: the bound, or by bisection toward it the last value it takes
    // (to 1e-9 of the range between).
    for (int k = 0; k < 2; ++k) {
        if (reached(ends[k], at[k])) continue;
        double good = start, bad = ends[k];
        const double width = 1e-9 * std::fabs(bad - good);
        while (std::fabs(bad - good) > width) {
            const double middle = 0.5 * (good + bad);
            if (middle == good || middle == bad) break;
            (reached(middle, q) ? good : bad) = middle;
        }
        ends[k] = good;
        if (!reached(good, at[k])) return {};
    }
    if (target >= std::min(at[0], at[1]) && target <= std::max(at[0], at[1])) return {};
    const char* name = temperature ? "T" : "P";
    std::string line = std::string(" lies outside what the states within ") + name +
                       "'s bounds reach: " + (byFraction ? "VF" : "H") + " runs from " + Number(at[0]) + " to " +
                       Number(at[1]) + " as " + name + " goes from " + Number(ends[0]) + " to " + Number(ends[1]);
    if (ends[0] != lower || ends[1] != upper)
        line += " (where the flash answers; the bounds are " + Number(lower) + " and " + Number(upper) + ")";
    return line + ", so no state meets it";
}

// From value, where miss (the model's value less the target there, false where it cannot tell)
// is off by more than room, to where it passes 0: steps that double outward from first to last
// find where its sign changes or it comes within room, and bisection closes on that down to
// adjacent doubles, the one that misses least. value where it is within room already, or where no
// such passage lies within last of it and inside [lower, upper].
double Closer(const std::function<bool(double, double&)>& miss, double value, double room, double first, double last,
              double lower, double upper) {
    double g = 0.0;
    if (!miss(value, g) || std::fabs(g) <= room) return value;
    double near = value, far = value, gFar = g;
    bool found = false;
    for (double step = first; !found && step <= last; step *= 2.0)
        for (double sign : {1.0, -1.0}) {
            const double x = value + sign * step;
            double gx = 0.0;
            if (x < lower || x > upper || !miss(x, gx)) continue;
            if ((gx > 0.0) != (g > 0.0) || std::fabs(gx) <= room) {
                far = x, gFar = gx, found = true;
                break;
            }
        }
    if (!found) return value;
    if (std::fabs(gFar) <= room) return far;
    // Bisection between near (the side of value) and far (the other side of the target).
    double gNear = g;
    for (int k = 0; k < 200; ++k) {
        const double middle = 0.5 * (near + far);
        double gm = 0.0;
        if (middle == near || middle == far || !miss(middle, gm)) break;
        if (std::fabs(gm) <= room) return middle;
        ((gm > 0.0) == (gNear > 0.0) ? near : far) = middle;
        if ((gm > 0.0) == (gNear > 0.0)) gNear = gm;
    }
    // Adjacent doubles: the one that lies nearer the target.
    double gn = 0.0, gf = 0.0;
    if (!miss(near, gn) || !miss(far, gf)) return value;
    return std::fabs(gf) < std::fabs(gn) ? far : near;
}

// Whether the direct flash at T x (P other; at P x where not temperature) has passed the vapour
// fraction (beyond): a bubble point's 0 where it has a vapour, a dew point's 1 where it is all
// vapour, another where it has more; false where the flash fails. Its vapour fraction in at where
// asked.
bool Passed(QX_ModelType& model, double x, double other, double fraction, bool& beyond, bool temperature = true,
            double* at = nullptr) {
    double h = 0.0, vf = 0.0;
    if (!DirectStateAt(model, temperature ? x : other, temperature ? other : x, h, vf)) return false;
    if (at != nullptr) *at = vf;
    beyond = fraction <= 0.0 ? vf > 0.0 : fraction >= 1.0 ? vf >= 1.0 : vf > fraction;
    return true;
}

// Bisection between near, on the side from of a passage (as passed tells it), and far, beyond it,
// down to adjacent doubles; false where the direct flash fails.
template <class Passes>
bool CloseOn(double& near, double& far, bool from, const Passes& passed) {
    for (double middle = 0.5 * (near + far); middle != near && middle != far; middle = 0.5 * (near + far)) {
        bool at = false;
        if (!passed(middle, at)) return false;
        (at == from ? near : far) = middle;
    }
    return true;
}

// The free one of T and P (temperature: T, at other) within [lower, upper] at which the direct
// flash passes the given vapour fraction, where the flash at the two bounds lies on either side of
// it: bisection between them down to adjacent doubles, the one on the lower bound's side standing
// (Refined then meets a fraction inside 0 and 1 to its own size). False where both lie on one side
// or the flash fails. The flash procedure's search runs over the library's whole range and may
// close on a step of its continued vapour fraction far beyond the bounds: methane and oxygen with
// 7e-19 of water at -209 C, a vapour fraction of 0.26 given with P free, gave 9.3e-14 bar, which
// the start took to mean that no state within P's bounds meets it, where the state lies at 4e-3.
bool CrossingWithin(QX_ModelType& model, bool temperature, double other, double fraction, double lower, double upper,
                    double& value) {
    auto passed = [&](double x, bool& beyond) { return Passed(model, x, other, fraction, beyond, temperature); };
    bool atLower = false, atUpper = false;
    if (!std::isfinite(lower) || !std::isfinite(upper) || !passed(lower, atLower) || !passed(upper, atUpper) ||
        atLower == atUpper)
        return false;
    double near = lower, far = upper;
    if (!CloseOn(near, far, atLower, passed)) return false;
    value = near;
    return true;
}

// Whether the incipient phase of a bubble point (fraction 0: the vapour) or of a dew point (1: the
// liquid) stands in the direct flash at x (temperature: T, at other), as DirectStateAt tells a
// liquid; false where the flash fails.
bool Incipient(QX_ModelType& model, bool temperature, double other, double fraction, double x, bool& stands) {
    double h = 0.0, vf = 0.0;
    bool liquid = false;
    if (!DirectStateAt(model, temperature ? x : other, temperature ? other : x, h, vf, &liquid)) return false;
    stands = fraction == 0.0 ? vf > 0.0 : liquid;
    return true;
}

// The size of the free one at value: T in kelvin, or P.
double FreeSize(bool temperature, double value) { return std::fabs(temperature ? value + kZeroCelsius : value); }

// Whether value is a bubble point (fraction 0) or a dew point (1) of the direct flash (temperature:
// T, at other) to within a hair (1e-9 of T in kelvin or of P): the incipient phase a hair toward
// the vapour (T up, P down) and none a hair the other way; true where the flash cannot tell.
bool AtBorder(QX_ModelType& model, bool temperature, double other, double fraction, double value) {
    const double hair = 1e-9 * FreeSize(temperature, value), toVapour = temperature ? hair : -hair;
    bool vapourSide = false, liquidSide = false;
    if (!Incipient(model, temperature, other, fraction, value + toVapour, vapourSide) ||
        !Incipient(model, temperature, other, fraction, value - toVapour, liquidSide))
        return true;
    return fraction == 0.0 ? vapourSide && !liquidSide : liquidSide && !vapourSide;
}

// From value, the border of the incipient phase of a bubble point (fraction 0) or a dew point (1)
// of the direct flash (temperature: T, at other): moves that double from first up to last, away
// from that phase where it stands at value and else toward it (the vapour lies toward higher T and
// lower P), inside [lower, upper], until the flash there tells the other, then bisection down to
// adjacent doubles; the one of them on the vapour's side (the first with a vapour, or the first
// without a liquid). value where no border lies within last, or the flash fails.
double BorderBeside(QX_ModelType& model, bool temperature, double other, double fraction, double value, double first,
                    double last, double lower, double upper) {
    auto incipient = [&](double x, bool& stands) { return Incipient(model, temperature, other, fraction, x, stands); };
    bool at = false;
    if (!incipient(value, at)) return value;
    // Toward the vapour where the vapour is absent or the liquid stands.
    const bool toVapour = (fraction == 0.0) != at;
    const double sign = toVapour == temperature ? 1.0 : -1.0;
    double near = value, far = value;
    bool found = false;
    for (double step = first; !found && step <= last; step *= 2.0) {
        far = value + sign * step;
        bool stands = false;
        if (far < lower || far > upper || !incipient(far, stands)) return value;
        found = stands != at;
        if (!found) near = far;
    }
    if (!found || !CloseOn(near, far, at, incipient)) return value;
    return toVapour ? far : near;
}

// The temperature nearest start (at P other) at which the direct flash's vapour fraction passes the
// given one, where one lies nearer start than found, the one that the search over T's whole range
// gave; else found. A bubble point is where a vapour forms as T rises, a dew point where the last
// liquid goes; another fraction may be passed either way. The state may meet a vapour fraction at
// more than one temperature: nearly pure water with 2e-8 of nitrogen at 2 bar has a bubble point at
// 113 C, its own, and one at -146 C, where the gas's solubility, falling with T, frees it; the
// search gave the cold one, whose K-values of the water lie below their type's bound, where the
// one beside the model's own T is a state that the solve answers. Steps of 1/32 of the way to
// found, each side in turn, find the nearest passage; bisection closes on it down to adjacent
// doubles, and the first past it stands (a fraction inside 0 and 1 is then met to its own size,
// Refined).
double NearestCrossing(QX_ModelType& model, double other, double fraction, double start, double found, double lower,
                       double upper) {
    auto passed = [&](double x, bool& beyond) { return Passed(model, x, other, fraction, beyond); };
    constexpr int kSteps = 32;
    const double reach = std::fabs(found - start);
    bool atStart = false;
    if (!(reach > 0.0) || !std::isfinite(reach) || !passed(start, atStart)) return found;
    bool last[2] = {atStart, atStart}, open[2] = {true, true};  // by side (down, up)
    for (int k = 1; k < kSteps; ++k)
        for (int side = 0; side < 2; ++side) {
            if (!open[side]) continue;
            const double sign = side == 0 ? -1.0 : 1.0;
            double near = start + sign * reach * (k - 1) / kSteps, far = start + sign * reach * k / kSteps;
            bool beyond = false;
            if (far < lower || far > upper || !passed(far, beyond)) {
                open[side] = false;
                continue;
            }
            const bool from = last[side];
            last[side] = beyond;
            // A bubble or dew point is passed rising in T: the state below it short of the fraction.
            const bool rising = side == 1 ? !from && beyond : from && !beyond;
            if (beyond == from || ((fraction <= 0.0 || fraction >= 1.0) && !rising)) continue;
            return CloseOn(near, far, from, passed) ? far : found;
        }
    return found;
}

// Where the direct flash's K-values at T found (at P other), the crossing of the given vapour
// fraction nearest start (NearestCrossing), lie beyond their type's bounds, the nearest crossing on
// the other side of start at which they lie within: a state that the solve can hold. Steps of 1e-2
// of T in kelvin outward from start, up to T's bound or, upward, to where the state is all vapour
// (above which the fraction is not passed again), find where the direct flash passes the fraction
// as NearestCrossing has it, and bisection closes on it down to adjacent doubles, the first past it
// standing; else found. Nearly pure water with 5.9e-7 of nitrogen at 51.6 bar has its own bubble
// point at 262.7 C and one at -137.5 C, where the nitrogen's liquid boils, 162 K from the model's
// 25 C against 238 K; the water's K-values there are some 5e-15, below their type's 1e-14, and both
// bases ended at the iteration limit with them held at it. Beside 2.9e-6 of nitrogen with methane
// and ethane at 42.6 bar the state is without a vapour only from some 190 to 230 C.
double AnswerableCrossing(QX_ModelType& model, double other, double fraction, double start, double found, double lower,
                          double upper) {
    bool within = true;
    if (found == start || !KValuesWithinBounds(model, found, other, within) || within) return found;
    auto passed = [&](double x, bool& beyond) { return Passed(model, x, other, fraction, beyond); };
    const double sign = found < start ? 1.0 : -1.0, step = 1e-2 * (start + kZeroCelsius);
    bool from = false;
    if (!(step > 0.0) || !passed(start, from)) return found;
    double near = start;
    for (int k = 1;; ++k) {
        const double far = std::clamp(start + sign * step * k, lower, upper);
        double vf = 0.0;
        bool beyond = false;
        if (far == near || !Passed(model, far, other, fraction, beyond, true, &vf)) return found;
        // A bubble or dew point is passed rising in T: the state below it short of the fraction.
        const bool rising = sign > 0.0 ? !from && beyond : from && !beyond;
        if (beyond != from && (rising || (fraction > 0.0 && fraction < 1.0))) {
            double lo = near, hi = far;
            if (!CloseOn(lo, hi, from, passed)) return found;
            return KValuesWithinBounds(model, hi, other, within) && within ? hi : found;
        }
        if (sign > 0.0 && vf >= 1.0) return found;
        from = beyond, near = far;
    }
}

// The temperature (at P other) of the bubble point beside value, where the direct flash there is
// on one side of it beyond 1e-9 of T in kelvin: steps that double outward from there toward the
// point (up to 1e-2 of T in kelvin, inside [lower, upper]) find it, and bisection closes on it down
// to adjacent doubles, the first with a vapour standing, as NearestCrossing has it (BorderBeside);
// else value. The
// flash procedure's own search may end well beside a nearly pure liquid's boiling point, where the
// vapour fraction jumps from 0 to 1 within a hair of T: beside oxygen with 2.5e-26 of water at
// 0.127 bar it gave a bubble point 0.056 K above the point, where the state is all vapour, and on
// the procedure basis, whose rows every T below the point meets alike, the steps ended 1.5e-4 K
// below it.
double OnTheBubblePoint(QX_ModelType& model, double other, double value, double lower, double upper) {
    const double size = value + kZeroCelsius;
    bool at = false, beside = false;
    if (!(size > 0.0) || !Incipient(model, true, other, 0.0, value, at)) return value;
    // With a vapour, the state a hair below has one too; without, the one a hair above has none.
    const double hair = 1e-9 * size;
    if (!Incipient(model, true, other, 0.0, value + (at ? -hair : hair), beside) || beside != at) return value;
    return BorderBeside(model, true, other, 0.0, value, 2.0 * hair, 1e-2 * size, lower, upper);
}

// The free one (temperature: T, at other) moved from value, where the search for the given
// vapour fraction left it, to where the direct flash meets the fraction to its own size and to its
// distance from 1: the search holds the fraction to an absolute tolerance, so that a fraction of
// 1e-12 may be left in the flat of the lone phase beyond its border, where no derivative leads
// back. value where it meets the fraction already, or where no passage of the given one lies within
// 1e-3 of it and inside [lower, upper].
double Refined(QX_ModelType& model, bool temperature, double other, double fraction, double value, double lower,
               double upper) {
    const double room = 1e-9 * std::min(fraction, 1.0 - fraction) + 16.0 * std::numeric_limits<double>::epsilon();
    auto miss = [&](double x, double& g) {
        double h = 0.0, vf = 0.0;
        if (!DirectStateAt(model, temperature ? x : other, temperature ? other : x, h, vf)) return false;
        g = vf - fraction;
        return true;
    };
    const double size = std::fabs(temperature ? value + kZeroCelsius : value);
    return Closer(miss, value, room, 4.0 * std::numeric_limits<double>::epsilon() * size, 1e-3 * size, lower, upper);
}

// The T (at P other) moved from value, where the direct flash's enthalpy of the feed's proportions
// is the given one over the feed's sum, to where the equation basis's (EquationEnthalpyAt) is the
// given one to its rounding: the same T but for the free-water flash, whose free water's enthalpy
// that sum does not scale. value where no such T lies within T's bounds (within its own size of it
// where they are not both finite).
double EquationEnthalpyT(QX_ModelType& model, double other, double target, double sum, double value, double lower,
                         double upper) {
    auto miss = [&](double x, double& g) {
        double h = 0.0;
        if (!EquationEnthalpyAt(model, x, other, sum, h)) return false;
        g = h - target;
        return true;
    };
    const double size = value + kZeroCelsius, range = upper - lower;
    return Closer(miss, value, kValueRounding * std::fabs(target), 4.0 * std::numeric_limits<double>::epsilon() * size,
                  std::isfinite(range) ? range : size, lower, upper);
}

}  // namespace

void ConditionStart::Initialise(QX_ModelType& model, const std::function<bool(const QX_VarParam*)>& known) {
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    // A flash has phase factors; a stream that holds one has its T, P and fractions but not them.
    // A flash of the liquids alone has no vapour fraction: its enthalpy gives the temperature.
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF");
    if (find("FLASHBASIS") == nullptr || (find("VFACTOR") == nullptr && find("L1FACTOR") == nullptr) || t == nullptr ||
        p == nullptr || known(t) == known(p))
        return;
    // The free one must take part in the model's own equations (a flash sub-model may hold
    // variables that take no part).
    QX_VarParam* free = known(p) ? t : p;
    bool named = false;
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens) named = named || token.object == free;
    if (!named || !m_isUnknown(free)) return;
    // The vapour fraction, or the one that VFR requires of a flash with its phases (VFR between 0
    // and 1), or else the enthalpy.
    QX_VarParam *required = find("VFR"), *h = find("H");
    double fraction = -1.0;
    if (vf != nullptr && known(vf))
        fraction = QX_ProcedureType::Real(*vf);
    else if (required != nullptr && known(required))
        fraction = QX_ProcedureType::Real(*required);
    // An enthalpy gives the temperature alone: at a given T a one-phase state's enthalpy holds over
    // a range of pressures (the ideal liquid's at every pressure above the bubble point), where the
    // solve is to say that the answer is not unique rather than start at one of them.
    const bool byFraction = fraction >= 0.0 && fraction <= 1.0;
    QX_VarParam* basis = find("FLASHBASIS");
    const char* text = QX_ProcedureType::String(*basis);
    const bool procedure = text != nullptr && SUValue::CompareCI(text, "Procedure") == 0;
    // VFR beyond 0 and 1 asks for the phase factors to extend the vapour fraction (an incipient
    // vapour whose fractions sum to less than 1 below the bubble point): the equation basis holds
    // them to the state at T and P, the procedure basis does not, its flash at T and P giving a
    // vapour fraction within 0 and 1 at every T and P beyond the phase border alike.
    if (procedure && !byFraction && required != nullptr && known(required) && !(vf != nullptr && known(vf)) && m_jump)
        m_jump(model,
               "VFR = " + Number(fraction) +
                   " lies outside 0 and 1, where the flash procedure keeps the vapour fraction: on the "
                   "procedure basis every " +
                   (free == t ? "T" : "P") + " beyond the " + (fraction < 0.0 ? "bubble" : "dew") +
                   " point meets it alike (only the equation basis's phase factors extend the vapour "
                   "fraction beyond them)",
               true);
    if (!byFraction && (free != t || h == nullptr || !known(h) || (vf != nullptr && known(vf)) ||
                        (required != nullptr && known(required))))
        return;
    const double other = QX_ProcedureType::Real(free == t ? *p : *t);
    // On the equation basis the phases hold a stream's feed as its equations give it, and the given
    // enthalpy is that feed's (EquationEnthalpyAt): the direct flash, which takes the feed's
    // proportions, is searched for the given one over the feed's sum.
    const double per = procedure || byFraction ? 1.0 : FeedSumOf(model);
    const FlashGiven given = byFraction ? FlashGiven{free == t ? "pv" : "tv", other, fraction, 1}
                                        : FlashGiven{"ph", other, QX_ProcedureType::Real(*h) / per, 2};
    double lower = -HUGE_VAL, upper = HUGE_VAL;
    QX_ProcedureType::Bounds(*free, lower, upper);
    // What the given values are, for a line that says no state meets them.
    const char* freeName = free == t ? "T" : "P";
    const std::string what = std::string(!byFraction                  ? "H"
                                         : vf != nullptr && known(vf) ? "VF"
                                                                      : "VFR") +
                             " = " + Number(byFraction ? fraction : QX_ProcedureType::Real(*h)) + " at " +
                             (free == t ? "P" : "T") + " = " + Number(other);
    double value = 0.0;
    if (!FreeCondition(model, given, value)) {
        const std::string line =
            Unreachable(model, free == t, other, byFraction, byFraction ? fraction : QX_ProcedureType::Real(*h),
                        QX_ProcedureType::Real(*free), lower, upper, per);
        if (m_jump && !line.empty()) m_jump(model, what + line, true);
        // The free water's enthalpy is the water's alone, which the feed's sum does not scale
        // (EquationEnthalpyAt): where the free water holds nearly the whole feed, the given H over
        // that sum lies below what the direct flash reaches at any T, though the equation basis's
        // enthalpy meets H, and the start stayed at the model's T in the vapour, from where the
        // steps went to -230 C with the K-values at their type's bound (water with 3e-8 of toluene
        // and 2e-11 of oxygen by mass at 0.0155 bar and 5.7e-5 kmol/h, whose feed sums to 0.85,
        // its H met at -153 C). The search is then for H itself, the free water's own, and moves
        // from there to where the equation basis's enthalpy meets it (EquationEnthalpyT).
        if (!line.empty() || per == 1.0) return;
        FlashGiven whole = given;
        whole.second = QX_ProcedureType::Real(*h);
        if (!FreeCondition(model, whole, value)) return;
    }
    // The flash procedure's search closes on a sign change of its vapour fraction continued beyond
    // 0 and 1, which need not be a bubble or dew point: air with 4.3e-22 of water at 0.087 bar on
    // the free-water flash, its bubble point at -210.8 C, gave -194.7 C, where the state is a vapour
    // beside the water's first free water, and the steps from there ended at the iteration limit.
    // Such a point is the border nearest it.
    if (byFraction && (fraction == 0.0 || fraction == 1.0) && !AtBorder(model, free == t, other, fraction, value))
        value = BorderBeside(model, free == t, other, fraction, value, 1e-9 * FreeSize(free == t, value),
                             FreeSize(free == t, value), lower, upper);
    if (byFraction && free == t) {
        const double start = QX_ProcedureType::Real(*free);
        value = NearestCrossing(model, other, fraction, start, value, lower, upper);
        value = AnswerableCrossing(model, other, fraction, start, value, lower, upper);
    }
    if (procedure && byFraction && free == t && fraction == 0.0)
        value = OnTheBubblePoint(model, other, value, lower, upper);
    if ((value < lower || value > upper) && byFraction)
        CrossingWithin(model, free == t, other, fraction, lower, upper, value);
    if (value < lower || value > upper) {
        // Out of reach: the free one's bound holds the solve short of the one state that meets them.
        if (m_jump)
            m_jump(model,
                   what + " needs " + freeName + " = " + Number(value) + ", " +
                       (value < lower ? "below its lower" : "above its upper") + " bound, " +
                       Number(value < lower ? lower : upper) + ": no state within " + freeName + "'s bounds meets it",
                   true);
        return;
    }
    if (procedure && m_jump && !(byFraction && (fraction == 0.0 || fraction == 1.0))) {
        // An enthalpy that the direct flash meets between adjacent doubles of the free one, where
        // its search ended some units in the last place away: the steps start from the double that
        // meets it (beside a nearly pure liquid's boiling point, whose band of two phases spans a
        // few units in the last place of T, and whose slopes no difference resolves).
        double met = value;
        const std::string line =
            InsideAJump(model, free == t, value, other, byFraction, byFraction ? fraction : given.second, &met);
        if (!line.empty()) m_jump(model, line, false);
        if (!byFraction) value = met;
    }
    if (byFraction && fraction > 0.0 && fraction < 1.0)
        value = Refined(model, free == t, other, fraction, value, lower, upper);
    // The search meets a vapour fraction of 1 to its last bit, which a trace's first liquid leaves
    // so over a band below the dew point: methane with 2.7e-16 of toluene at 3.7 bar had a liquid of
    // 3.8e-17 where it ended, holding 1.8e-5 of the toluene, and the steps met a VFR of 1 there on
    // both bases. From such a liquid the start is the dew point itself, the first double without
    // one, as far as doubles tell it.
    bool liquid = false;
    if (byFraction && fraction == 1.0 && Incipient(model, free == t, other, 1.0, value, liquid) && liquid)
        value = BorderBeside(model, free == t, other, 1.0, value,
                             4.0 * std::numeric_limits<double>::epsilon() * FreeSize(free == t, value),
                             1e-2 * FreeSize(free == t, value), lower, upper);
    // On the equation basis the start's T meets H to its rounding whatever the feed sums to, as the
    // flash's start reads it before it takes the states a hair beside for a jump's ends
    // (InitialiseTwoLiquids): the flash procedure's own search may end some units in the last place
    // away. Inside the band of nearly pure ethane with 2.6e-8 of water at 97.3 bar, whose vapour
    // fraction moves by 5e-7 every few units in the last place of T, it ended 3 units short, H off
    // by 2e-13 of itself, and the start mixed those states into a vapour fraction of 0.884 where
    // the direct flash has 0.866; the steps, which move T by no double there, crept to the
    // iteration limit.
    if (!procedure && !byFraction)
        value = EquationEnthalpyT(model, other, QX_ProcedureType::Real(*h), per, value, lower, upper);
    if (procedure && (fraction == 0.0 || fraction == 1.0)) {
        const bool above = (fraction == 0.0) == (free == p);  // P above the bubble point, T above the dew point
        const double size = free == p ? value : value + kZeroCelsius;
        value += (above ? 1e-12 : -1e-12) * size;
    }
    if (value < lower || value > upper) return;
    QX_ProcedureType::SetCurrentValue(*free, value);
    if (m_written) m_written(free);
}

}  // namespace qxrec
