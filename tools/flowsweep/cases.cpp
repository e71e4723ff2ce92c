// The sweep's families and the drawing of its states.
#include "cases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flowsweep {

namespace {

// The bounds of the flashes' T (C, its type's) and P (bar, P_MIN and P_MAX).
constexpr double kTLow = -246.0, kTHigh = 5000.0;
// DrawPressure stays between 1e-3 and 400 bar, strictly inside these bounds, so a drawn P never
// sits on P_MIN or P_MAX.
constexpr double kPLow = 1e-5, kPHigh = 500.0;

// The volatile components of the stand-in's table.
const char* const kPool[] = {"WATER",   "METHANE", "ETHANE",   "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE",
                             "BENZENE", "TOLUENE", "NITROGEN", "OXYGEN",  "CO2",      "METHANOL",  "ETHANOL"};

// Every draw advances the one engine passed down, so adding, removing or reordering a draw changes
// the states that follow from the same seed.
double Uniform(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
// Gives each decade equal weight: between 1e-3 and 10, each of the four decades is equally likely.
// Both ends must be above zero, since their logarithms are taken.
double LogUniform(std::mt19937_64& rng, double lo, double hi) {
    return std::exp(Uniform(rng, std::log(lo), std::log(hi)));
}
bool Chance(std::mt19937_64& rng, double p) { return Uniform(rng, 0.0, 1.0) < p; }
// Returns an index into the weights, which need not add up to 1: {6, 2, 2} gives 0 in 60% of draws
// and 1 or 2 in 20% each.
size_t Pick(std::mt19937_64& rng, const std::vector<double>& weights) {
    return std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng);
}

// A trace's fraction: mostly 1e-6 to 1e-15, else down to 1e-300.
double Trace(std::mt19937_64& rng) {
    const size_t band = Pick(rng, {6, 2, 2});
    const double exponent = band == 0   ? Uniform(rng, 6, 15)
                            : band == 1 ? Uniform(rng, 15, 100)
                                        : Uniform(rng, 100, 300);
    // Even 1e-300 is still a normal double, so the fraction neither becomes zero nor loses digits,
    // also after DrawFeed divides it by a total of at most 8.
    return std::pow(10.0, -exponent);
}

// The component list: 1 to 8 components, water among them where the family needs it (and mostly
// where two liquids may form), named H2O now and then.
std::vector<std::string> DrawNames(std::mt19937_64& rng, const Family& f) {
    // Pick counts from 0, hence the 1 added. The weights sum to 12.3, so a single component comes
    // up in about 12% of draws and eight in about 4%.
    const size_t n = 1 + Pick(rng, {1.5, 3, 3, 2, 1, 0.8, 0.5, 0.5});
    // WATER, the first entry of the table, is left out here because it is decided separately
    // below; otherwise it could enter the list twice. The 13 names that remain are enough for the
    // longest list of 8.
    std::vector<std::string> pool(std::begin(kPool) + 1, std::end(kPool));
    std::shuffle(pool.begin(), pool.end(), rng);
    const bool twoLiquids = f.split != Split::kTwoPhase;
    // A family that needs water gets it without a draw. Elsewhere the two chances combine: with
    // two liquids water is present in 0.8 + 0.2 * 0.3 = 86% of lists, with one liquid in 30%.
    const bool water = f.water || (twoLiquids && Chance(rng, 0.8)) || Chance(rng, 0.3);
    std::vector<std::string> names;
    // Water goes in before the list is filled, so it counts towards n, and a list of one that
    // holds water is water alone. The shuffle at the end then varies its position.
    if (water) names.push_back(Chance(rng, 0.1) ? "H2O" : "WATER");
    for (size_t k = 0; names.size() < n && k < pool.size(); ++k) names.push_back(pool[k]);
    std::shuffle(names.begin(), names.end(), rng);
    return names;
}

// The feed: plain fractions, some traces, or near-pure; note says which.
std::vector<double> DrawFeed(std::mt19937_64& rng, size_t n, std::string& note) {
    std::vector<double> w(n);
    for (double& e : w) e = std::pow(10.0, Uniform(rng, -2.0, 0.0));
    // The component that is never made a trace in the traces style and that dominates in the
    // near-pure style. The plain style ignores it.
    const size_t major = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
    // A single component is always plain: the traces style needs at least one other component, and
    // its index draw over an empty list would have no valid range.
    const size_t style = n == 1 ? 0 : Pick(rng, {4, 4, 2});
    note = style == 0 ? "plain" : style == 1 ? "traces" : "near-pure";
    if (style == 1) {
        std::vector<size_t> others;
        for (size_t i = 0; i < n; ++i)
            if (i != major) others.push_back(i);
        bool any = false;
        for (size_t i : others)
            if (Chance(rng, 0.4)) w[i] = Trace(rng), any = true;
        // Where no component passed its 40% chance, one is made a trace anyway, so the note
        // "traces" holds for every feed that carries it.
        if (!any) w[others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(rng)]] = Trace(rng);
    } else if (style == 2) {
        for (size_t i = 0; i < n; ++i)
            if (i != major) w[i] = std::pow(10.0, -Uniform(rng, 3.0, 12.0));
        w[major] = 1.0;
    }
    // The largest takes what the others leave of 1.
    double others = 0.0;
    // The largest is found afresh instead of taking major, because in the plain and traces styles
    // another component may outweigh it. Taking the remainder from the largest keeps the rounding
    // error relatively small and leaves the traces their own digits.
    const size_t largest = static_cast<size_t>(std::max_element(w.begin(), w.end()) - w.begin());
    double total = 0.0;
    for (double e : w) total += e;
    // For weights 1, 0.3 and 0.2 the total is 1.5: the small ones become 0.2 and 0.1333, and the
    // largest gets 1 - 0.3333 = 0.6667. A single component gets exactly 1.
    for (size_t i = 0; i < n; ++i)
        if (i != largest) w[i] /= total, others += w[i];
    w[largest] = 1.0 - others;
    return w;
}

double Kelvin(double tC) { return tC + 273.15; }

// A temperature near a point: on either side, by 1e-1 to 1e-12 of its kelvins.
double Near(std::mt19937_64& rng, double point) {
    // The step scales with the absolute temperature, so it does not vanish near 0 C. For a point
    // at 76.85 C, which is 350 K, it runs from 35 down to 3.5e-10 degrees.
    const double by = Kelvin(point) * std::pow(10.0, -Uniform(rng, 1.0, 12.0));
    return std::clamp(point + (Chance(rng, 0.5) ? by : -by), kTLow, kTHigh);
}

// A given vapour fraction: inside, or within 1e-3 to 1e-12 of either end.
double DrawFraction(std::mt19937_64& rng) {
    // The weights sum to 10: 40% of the fractions lie well inside and each special case takes 10%.
    // Exactly 0 and 1 are not drawn here; the bubble and dew kinds give those through VFR.
    switch (Pick(rng, {4, 1, 1, 1, 1, 1, 1})) {
        case 0: return Uniform(rng, 0.02, 0.98);
        case 1: return 1e-9;
        case 2: return 1e-12;
        case 3: return 1.0 - 1e-9;
        case 4: return 1.0 - 1e-12;
        case 5: return std::pow(10.0, -Uniform(rng, 3.0, 12.0));
        default: return 1.0 - std::pow(10.0, -Uniform(rng, 3.0, 12.0));
    }
}

// In 70% of draws P is between 0.05 and 100 bar, with 10% each for low pressure, high pressure and
// exactly 1 bar.
double DrawPressure(std::mt19937_64& rng) {
    switch (Pick(rng, {7, 1, 1, 1})) {
        case 0: return LogUniform(rng, 0.05, 100.0);
        case 1: return LogUniform(rng, 1e-3, 0.05);
        case 2: return LogUniform(rng, 100.0, 400.0);
        default: return 1.0;
    }
}

// A failed flash gives NaN, which makes every ordered comparison false, so the range tests of the
// P-VF and T-VF kinds reject such a state without a check of their own.
double VapourAt(const Case& c, double t, double p) {
    const State s = Direct(c.family->split, c.names, t, p, c.z);
    return s.ok ? s.fraction[0] : std::nan("");
}

// The drawn T and P of a state whose H the run is given, or whose T it is: around the feed's
// bubble and dew points at P, near them, or anywhere in a wide range.
void DrawTemperature(std::mt19937_64& rng, Case& c) {
    const Split split = c.family->split;
    // Without a vapour there is no bubble or dew point to aim at, so T and P come from fixed
    // ranges and the note gets no addition.
    if (!HasVapour(split)) {
        c.t = Uniform(rng, 0.0, 250.0);
        c.p = LogUniform(rng, 0.1, 50.0);
        return;
    }
    c.p = DrawPressure(rng);
    const double tb = Bubble(split, c.names, c.p, c.z, kTLow, kTHigh);
    const double td = Dew(split, c.names, c.p, c.z, kTLow, kTHigh);
    // Bubble and Dew report a point they cannot give as NaN; -100 and 300 C then stand in, so that
    // the draws below still have finite ends.
    const double lo = std::isnan(tb) ? -100.0 : tb, hi = std::isnan(td) ? 300.0 : td;
    switch (Pick(rng, {3, 2, 2, 1.5, 1.5})) {
        case 0: c.t = Uniform(rng, lo - 40.0, hi + 40.0), c.note += ", around the two phases"; break;
        case 1: c.t = Near(rng, lo), c.note += ", near the bubble point"; break;
        case 2: c.t = Near(rng, hi), c.note += ", near the dew point"; break;
        case 3: c.t = Uniform(rng, -200.0, 600.0), c.note += ", wide"; break;
        default: c.t = Uniform(rng, lo, hi), c.note += ", two phases"; break;
    }
    // These limits are tighter than the type's -246 and 5000 C, so a drawn T never lies on a
    // bound, even where Near clamped it to one.
    c.t = std::clamp(c.t, -240.0, 4000.0);
}

// The stream's feed in one of its composition bases, with a flow from 1e-3 to 1e7.
void StreamFeed(std::mt19937_64& rng, Case& c) {
    static const char* const kBases[] = {"Mole-Frac", "Mass-Frac", "Mole-Flow", "Mass-Flow"};
    c.composition = kBases[std::uniform_int_distribution<int>(0, 3)(rng)];
    c.flow = LogUniform(rng, 1e-3, 1e7);
    double mass = 0.0;
    // The mass of one mole of feed, by which w turns mole fractions into mass fractions. Equal
    // moles with weights 18 and 16 give 17, and the first mass fraction is 0.5 * 18 / 17 = 0.529.
    for (size_t i = 0; i < c.names.size(); ++i) mass += c.z[i] * MolarWeight(c.names[i]);
    auto w = [&](size_t i) { return c.z[i] * MolarWeight(c.names[i]) / mass; };
    c.options.push_back({"VALIDPHASES", c.family->phases});
    c.options.push_back({"COMPBASIS", c.composition});
    const bool mole = c.composition.rfind("Mole", 0) == 0, fractions = c.composition.find("Frac") != std::string::npos;
    // Fractions say nothing of the amount, so the total flow is given apart, on a basis drawn
    // independently: mass fractions may go with a mole flow. With component flows the total is
    // their sum, and no FLOWBASIS is set.
    if (fractions) {
        const bool massFlow = Chance(rng, 0.5);
        c.options.push_back({"FLOWBASIS", massFlow ? "Mass" : "Mole"});
        c.values.push_back({massFlow ? "FMR" : "FR", Number(c.flow)});
    }
    const std::string member = fractions ? (mole ? "ZR" : "ZMR") : (mole ? "FCR" : "FMCR");
    for (size_t i = 0; i < c.names.size(); ++i) {
        const double share = mole ? c.z[i] : w(i);
        // On a flow basis each component gets its share of the total: a mole fraction of 0.25 and
        // a flow of 200 on Mole-Flow give an FCR of 50.
        c.values.push_back({member + "(\"" + c.names[i] + "\")", Number(fractions ? share : share * c.flow)});
    }
}

}  // namespace

// The given values of the state on the run: T, P and the member of the kind, fixed on a model;
// the stream's own inputs on a stream.
void Give(Case& c) {
    // Reads given, not kind, because an unreachable state is given as P-H or T-VF. Except for T-P,
    // one of T and P is free (SPEC 1) and the member of the kind is fixed (SPEC 4) in its place,
    // which keeps the number of unknowns matched. The free one's value is only a start.
    const bool tFree = c.given != Kind::kTP && c.given != Kind::kTVF;
    const bool pFree = c.given == Kind::kTVF;
    c.values.push_back({"T", Number(c.t)});
    c.values.push_back({"T.SPEC", tFree ? "1" : "4"});
    c.values.push_back({"P", Number(c.p)});
    c.values.push_back({"P.SPEC", pFree ? "1" : "4"});
    const std::string member = GivenMember(c.given);
    if (!member.empty()) {
        c.values.push_back({member, Number(c.value)});
        c.values.push_back({member + ".SPEC", "4"});
    }
}

const std::vector<Family>& Families() {
    // Built once and never changed, so the pointer to its family that each Case keeps stays valid
    // for the rest of the run.
    static const std::vector<Family> families = {
        {"PROPS_FLASH2", "PROPS_FLASH2", nullptr, nullptr, Split::kTwoPhase, false, false},
        {"PROPS_FLASH2_ENTR", "PROPS_FLASH2_ENTR", nullptr, nullptr, Split::kTwoPhase, false, false},
        {"PROPS_FLASH2_EXT", "PROPS_FLASH2_EXT", nullptr, nullptr, Split::kTwoPhase, true, false},
        {"PROPS_FLASH3", "PROPS_FLASH3", nullptr, nullptr, Split::kThreePhase, false, false},
        {"PROPS_FLASH3_ENTR", "PROPS_FLASH3_ENTR", nullptr, nullptr, Split::kThreePhase, false, false},
        {"PROPS_FLASH3_EXT", "PROPS_FLASH3_EXT", nullptr, nullptr, Split::kThreePhase, true, false},
        {"PROPS_FLASH2W", "PROPS_FLASH2W", nullptr, nullptr, Split::kFreeWater, false, true},
        {"PROPS_FLASH2W_ENTR", "PROPS_FLASH2W_ENTR", nullptr, nullptr, Split::kFreeWater, false, true},
        {"PROPS_FLASH2W_EXT", "PROPS_FLASH2W_EXT", nullptr, nullptr, Split::kFreeWater, true, true},
        {"PROPS_LLE", "PROPS_LLE", nullptr, nullptr, Split::kLiquids, false, false},
        {"PROPS_LLE_EXT", "PROPS_LLE_EXT", nullptr, nullptr, Split::kLiquids, true, false},
        {"PROPS_LWE", "PROPS_LWE", nullptr, nullptr, Split::kLiquidWater, false, true},
        {"PROPS_LWE_EXT", "PROPS_LWE_EXT", nullptr, nullptr, Split::kLiquidWater, true, true},
        {"STREAM Vapor-Liquid", "MATERIALSTREAM", "Vapor-Liquid", "PFLASH2(1)", Split::kTwoPhase, false, false},
        {"STREAM Vapor-Liquid-Liquid", "MATERIALSTREAM", "Vapor-Liquid-Liquid", "PFLASH3(1)", Split::kThreePhase, false,
         false},
        {"STREAM Vapor-Liquid-FreeWater", "MATERIALSTREAM", "Vapor-Liquid-FreeWater", "PFLASH2W(1)", Split::kFreeWater,
         false, true},
    };
    return families;
}

const char* KindName(Kind kind) {
    // Indexed by the enum's value: the names must stay in the order of Kind, and a new kind needs
    // its name here.
    static const char* const kNames[] = {"T-P", "P-H", "P-VF", "T-VF", "VFR=0", "VFR=1", "unreachable"};
    return kNames[static_cast<int>(kind)];
}

std::vector<Kind> KindsOf(const Family& family) {
    if (!HasVapour(family.split)) return {Kind::kTP, Kind::kPH, Kind::kUnreachable};
    return {Kind::kTP, Kind::kPH, Kind::kPVF, Kind::kTVF, Kind::kBubble, Kind::kDew, Kind::kUnreachable};
}

std::string GivenMember(Kind given) {
    switch (given) {
        case Kind::kPH: return "H";
        case Kind::kPVF:
        case Kind::kTVF: return "VF";
        case Kind::kBubble:
        case Kind::kDew: return "VFR";
        default: return "";
    }
}

// Seventeen significant digits bring any finite double back unchanged when read; 0.1 is written as
// 0.10000000000000001. The longest such text has 24 characters, so the buffer holds it with its
// terminator.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

bool Draw(std::mt19937_64& rng, const Family& f, Kind kind, Case& c) {
    // Each try starts from an empty Case with new components and a new feed, since the feed itself
    // may be why no state was found. The engine is not rewound, so failed tries also move the
    // sequence on.
    for (int attempt = 0; attempt < 8; ++attempt) {
        c = Case();
        c.family = &f;
        c.kind = c.given = kind;
        c.names = DrawNames(rng, f);
        c.z = DrawFeed(rng, c.names.size(), c.note);
        const Split split = f.split;
        bool found = true;
        switch (kind) {
            case Kind::kTP: DrawTemperature(rng, c); break;
            case Kind::kPH: {
                DrawTemperature(rng, c);
                const State s = Direct(split, c.names, c.t, c.p, c.z);
                if (!s.ok) found = false;
                // H is taken from the direct flash at the drawn T, so a state that meets it is
                // known to exist. T then goes back to 25, and the run has to find the drawn one,
                // which only the note keeps.
                c.value = s.h;
                c.note += ", H at T = " + Number(c.t);
                c.t = 25.0;
                break;
            }
            case Kind::kPVF: {
                c.p = DrawPressure(rng);
                c.value = DrawFraction(rng);
                // At fixed P the vapour fraction grows with T, so its values at T's two bounds
                // enclose what the run can reach; a drawn fraction outside them fails the try.
                const double lo = VapourAt(c, kTLow, c.p), hi = VapourAt(c, kTHigh, c.p);
                found = lo <= c.value && c.value <= hi;
                c.t = 25.0;
                break;
            }
            case Kind::kTVF: {
                // This pressure only serves to place T: between or near the bubble and dew points
                // at p0, some pressure around p0 is likely to split the feed. It is not given to
                // the run, whose free P starts at 1.
                const double p0 = DrawPressure(rng);
                const double tb = Bubble(split, c.names, p0, c.z, kTLow, kTHigh);
                const double td = Dew(split, c.names, p0, c.z, kTLow, kTHigh);
                if (std::isnan(tb) || std::isnan(td)) {
                    found = false;
                    // Leaves the switch, not the loop; the test of found after the switch then
                    // starts the next try.
                    break;
                }
                const size_t where = Pick(rng, {3, 1, 1});
                c.t = where == 0 ? Uniform(rng, tb, td) : Near(rng, where == 1 ? tb : td);
                c.value = DrawFraction(rng);
                // Reachable where the fraction at P_MAX lies below it and at P_MIN above it.
                const double atHigh = VapourAt(c, c.t, kPHigh), atLow = VapourAt(c, c.t, kPLow);
                // The order is the reverse of the P-VF test because at fixed T a higher pressure
                // condenses vapour, so the fraction is smallest at P_MAX.
                found = atHigh <= c.value && c.value <= atLow;
                c.p = 1.0;
                break;
            }
            case Kind::kBubble:
            case Kind::kDew: {
                c.p = DrawPressure(rng);
                const double point = kind == Kind::kBubble ? Bubble(split, c.names, c.p, c.z, kTLow, kTHigh)
                                                           : Dew(split, c.names, c.p, c.z, kTLow, kTHigh);
                // A point on a bound of T is refused as well, so the free T has room on both sides
                // of the solution.
                found = !std::isnan(point) && point > kTLow && point < kTHigh;
                c.value = kind == Kind::kBubble ? 0.0 : 1.0;
                c.note += ", the point at " + Number(point);
                c.t = 25.0;
                break;
            }
            case Kind::kUnreachable: {
                // An enthalpy beyond what T's bounds reach, or a vapour fraction that needs P beyond
                // its bounds; checked against the direct flash at the bounds.
                const size_t which = HasVapour(split) ? Pick(rng, {1, 1}) : 0;
                if (which == 0) {
                    c.given = Kind::kPH;
                    c.p = HasVapour(split) ? DrawPressure(rng) : LogUniform(rng, 0.1, 50.0);
                    const State lo = Direct(split, c.names, kTLow, c.p, c.z),
                                hi = Direct(split, c.names, kTHigh, c.p, c.z);
                    if (!lo.ok || !hi.ok) {
                        found = false;
                        break;
                    }
                    const double span = hi.h - lo.h;
                    // The excess is 0.1% to ten times the span on either side. With H from -100 to
                    // 300 the span is 400, and a draw of 0.01 gives 304 or -104.
                    c.value = Chance(rng, 0.5) ? hi.h + span * LogUniform(rng, 1e-3, 10.0)
                                               : lo.h - span * LogUniform(rng, 1e-3, 10.0);
                    c.note += ", H beyond its range at P";
                    c.t = 25.0;
                } else {
                    c.given = Kind::kTVF;
                    c.value = DrawFraction(rng);
                    // Above the dew point at P_MAX: vapour at every P; or below the bubble point at
                    // P_MIN: liquid at every P.
                    const bool above = Chance(rng, 0.5);
                    const double point = above ? Dew(split, c.names, kPHigh, c.z, kTLow, kTHigh)
                                               : Bubble(split, c.names, kPLow, c.z, kTLow, kTHigh);
                    if (std::isnan(point)) {
                        found = false;
                        break;
                    }
                    // The distance is spread over decades, so some states miss the range by a
                    // millionth of a degree and others by hundreds. A T at or past its own bounds
                    // fails the try, since T is fixed here and must itself be allowed.
                    c.t = above ? point + LogUniform(rng, 1e-6, 300.0) : point - LogUniform(rng, 1e-6, 100.0);
                    if (c.t <= kTLow || c.t >= kTHigh) {
                        found = false;
                        break;
                    }
                    const double atHigh = VapourAt(c, c.t, kPHigh), atLow = VapourAt(c, c.t, kPLow);
                    found = !(atHigh <= c.value && c.value <= atLow);
                    c.note += above ? ", VF above the dew point at P_MAX" : ", VF below the bubble point at P_MIN";
                    c.p = 1.0;
                }
                break;
            }
        }
        if (!found) continue;
        c.options.push_back({"FLASHBASIS", "Procedure"});  // each run sets its own basis
        // A stream takes its feed through its own inputs; a model alone gets every mole fraction
        // fixed on Z. Both go in before Give, so T, P and the member of the kind end the list.
        if (f.phases) StreamFeed(rng, c);
        if (!f.phases)
            for (size_t i = 0; i < c.names.size(); ++i) {
                const std::string element = "Z(\"" + c.names[i] + "\")";
                c.values.push_back({element, Number(c.z[i])});
                c.values.push_back({element + ".SPEC", "4"});
            }
        Give(c);
        return true;
    }
    // After eight failed tries the Case still holds the last one, without its options and values,
    // so it must not be run.
    return false;
}

}  // namespace flowsweep
