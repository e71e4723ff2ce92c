// The direct flashes of the stand-in property library, at its entry points.
#include "direct.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "qxrec/session.h"
#include "zktexp/procedure.h"

namespace flowsweep {

namespace {

// One input of an entry: a real, an array of reals, or an array of texts (each 40 blank-padded
// characters in five reals).
struct Input {
    // Call tells the kinds apart by texts being empty, so a numeric input leaves texts empty; a
    // scalar holds exactly one real here.
    std::vector<double> reals;
    std::vector<std::string> texts;
    // Set for arrays even of length 1: it decides whether Call passes a length in dimsIn, and an
    // entry's list of lengths must hold its array arguments alone, in order.
    bool array = false;
};

Input Real(double v) { return {{v}, {}, false}; }
Input Array(const std::vector<double>& v) { return {v, {}, true}; }
Input Text(const std::string& text) { return {{}, {text}, false}; }
Input Texts(const std::vector<std::string>& texts) { return {{}, texts, true}; }

// Calls an entry of the stand-in property library over the component list names; the outputs
// (sizes: 0 for a scalar, else the array's length) one after another, or empty where it fails.
std::vector<double> Call(const char* entryName, const std::vector<std::string>& names, const std::vector<Input>& inputs,
                         const std::vector<int32_t>& outputSizes) {
    // The entry is found by name at each call; an unknown name gives the same empty result as a
    // failed flash, so callers test only the size.
    const auto entry = reinterpret_cast<QX_ProcEntry>(qxrec::PropertySymbol(entryName));
    if (entry == nullptr) return {};
    std::vector<double> in;
    std::vector<int32_t> offIn, dimsIn, offOut, dimsOut;
    for (const Input& input : inputs) {
        // Offsets count from 1 and in doubles. For T, P, a feed of three and one text they are 1,
        // 2, 3 and 6, and the text fills 6 to 10.
        offIn.push_back(static_cast<int32_t>(in.size()) + 1);
        if (input.texts.empty()) {
            in.insert(in.end(), input.reals.begin(), input.reals.end());
            if (input.array) dimsIn.push_back(static_cast<int32_t>(input.reals.size()));
            continue;
        }
        for (const std::string& text : input.texts) {
            char field[40];
            // Blanks first, so a short text is padded and an empty one becomes 40 blanks; the copy
            // below cuts a text longer than 40 characters.
            std::memset(field, ' ', sizeof field);
            std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
            // The position is kept as an index because the resize may move the buffer.
            const size_t at = in.size();
            in.resize(at + 5);
            std::memcpy(in.data() + at, field, sizeof field);
        }
        if (input.array) dimsIn.push_back(static_cast<int32_t>(input.texts.size()));
    }
    int32_t size = 0;
    // A size of 0 still takes one slot but no length. Sizes {3, 3, 0, 0, 0} give the offsets 1, 4,
    // 7, 8, 9, the lengths {3, 3} and nine doubles in all.
    for (int32_t s : outputSizes) {
        offOut.push_back(size + 1);
        if (s > 0) dimsOut.push_back(s);
        size += std::max(s, 1);
    }
    std::vector<double> out(static_cast<size_t>(size), 0.0);
    // ifail starts at 1, so an entry that returns without setting it counts as failed.
    int32_t ifail = 1, hostInt = 0, hostInt2 = 0, outputCount = static_cast<int32_t>(outputSizes.size()),
            inputCount = static_cast<int32_t>(inputs.size()), callType = 1;
    double hostReal = 0.0;
    QX_COMPONENTLISTNAME list;
    QX_StrSetValue set(nullptr);
    for (const std::string& name : names) set += name.c_str();
    list.Reset(set);
    // The component list is in force only between this call and its End, so the entry must run
    // between the two.
    QX_ProcedureType::BeginPropertiesCall(list);
    entry(in.data(), dimsIn.data(), out.data(), dimsOut.data(), offIn.data(), offOut.data(), &ifail, &hostInt,
          &hostReal, &hostInt2, nullptr, &outputCount, &inputCount, &callType);
    QX_ProcedureType::EndPropertiesCall(list);
    // One NaN or infinity discards the whole result, so callers never see a state that is finite
    // only in part.
    if (ifail != 0 || !std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); })) return {};
    return out;
}

std::string Upper(std::string s) {
    // Through unsigned char, since toupper is undefined for a negative char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The component table's molar weights and liquid molar volumes, for the feeds' mass bases and
// the numbering of the liquids.
struct Datum {
    const char* name;
    double mw, vliq;
};
const Datum kData[] = {
    {"WATER", 18.015, 0.0181},    {"METHANE", 16.043, 0.0380},  {"ETHANE", 30.070, 0.0555},
    {"PROPANE", 44.097, 0.0757},  {"N-BUTANE", 58.123, 0.0965}, {"N-PENTANE", 72.150, 0.1162},
    {"N-HEXANE", 86.177, 0.1314}, {"BENZENE", 78.114, 0.0894},  {"TOLUENE", 92.141, 0.1068},
    {"NITROGEN", 28.014, 0.0347}, {"OXYGEN", 31.999, 0.0280},   {"CO2", 44.010, 0.0370},
    {"METHANOL", 32.042, 0.0407}, {"ETHANOL", 46.069, 0.0585},
};
const Datum kPseudo = {"PSEUDO", 100.0, 0.1200};

const Datum& DataOf(const std::string& name) {
    // Both names of water lead to the one WATER row; other names match whatever their case.
    const std::string key = IsWaterName(name) ? "WATER" : Upper(name);
    for (const Datum& d : kData)
        if (key == d.name) return d;
    return kPseudo;
}

}  // namespace

bool IsWaterName(const std::string& name) { return Upper(name) == "WATER" || Upper(name) == "H2O"; }
double MolarWeight(const std::string& name) { return DataOf(name).mw; }
double LiquidVolume(const std::string& name) { return DataOf(name).vliq; }

bool HoldsLiquid(const State& s, const std::vector<double>& z) {
    if (s.fraction[1] > 0.0 || s.fraction[2] > 0.0) return true;
    // The feed may come unnormalised, while the vapour's composition sums to 1, so z is divided by
    // its sum before the two are compared.
    double sum = 0.0;
    for (double v : z) sum += v;
    // The tolerance is relative, about 3.6e-15 of each component's share, so a trace component
    // counts as much as a main one; for a component absent from the feed it is 0.
    for (size_t i = 0; i < z.size() && i < s.c[0].size(); ++i)
        if (std::fabs(s.c[0][i] - z[i] / sum) > 16.0 * std::numeric_limits<double>::epsilon() * (z[i] / sum))
            return true;
    return false;
}

std::vector<double> KValues(const std::vector<std::string>& names, double t, double p, const std::vector<double>& x,
                            const std::vector<double>& y) {
    return Call("VI55ZE_gpid0kx", names, {Real(t), Real(p), Array(x), Array(y)}, {static_cast<int32_t>(names.size())});
}

State Direct(Split split, const std::vector<std::string>& names, double t, double p, const std::vector<double>& z) {
    const auto n = static_cast<int32_t>(names.size());
    const auto un = static_cast<size_t>(n);
    State s;
    if (split == Split::kTwoPhase) {
        // Y, X, VF, HV, HL
        const std::vector<double> r = Call("VI55ZE_gpi2fe", names, {Real(t), Real(p), Array(z)}, {n, n, 0, 0, 0});
        // A failed call gives an empty vector and so a state with ok false. For three components
        // the nine values are Y at 0 to 2, X at 3 to 5, then VF, HV and HL at 6, 7 and 8.
        if (r.size() != 2 * un + 3) return s;
        s.c[0].assign(r.begin(), r.begin() + n);
        s.c[1].assign(r.begin() + n, r.begin() + 2 * n);
        s.fraction[0] = r[2 * un];
        s.fraction[1] = 1.0 - r[2 * un];
        s.h = s.fraction[0] * r[2 * un + 1] + s.fraction[1] * r[2 * un + 2];
        s.ok = true;
        return s;
    }
    // Y, X1, X2, VF, LF2, HV, HL1, HL2
    const std::vector<int32_t> sizes = {n, n, n, 0, 0, 0, 0, 0};
    // With DECANT liquid 2 is the free water, which is also what makes hWater meaningful below.
    const bool decant = split == Split::kFreeWater || split == Split::kLiquidWater;
    const std::vector<double> r =
        split == Split::kFreeWater
            ? Call("VI55ZE_gpi3fh", names, {Real(t), Real(p), Array(z), Text("DECANT")}, sizes)
            : Call(HasVapour(split) ? "VI55ZE_gpi3fhkc" : "pk_liquid_split", names,
                   {Real(t), Real(p), Array(z), Text(decant ? "DECANT" : "FULL"), Text("Density"), Texts({""})}, sizes);
    if (r.size() != 3 * un + 5) return s;
    for (size_t k = 0; k < 3; ++k)
        s.c[k].assign(r.begin() + static_cast<std::ptrdiff_t>(k * un),
                      r.begin() + static_cast<std::ptrdiff_t>((k + 1) * un));
    // A split without a vapour ignores the entry's VF slot, so the liquids' fractions close to 1
    // between themselves.
    s.fraction[0] = HasVapour(split) ? r[3 * un] : 0.0;
    s.fraction[2] = r[3 * un + 1];
    s.fraction[1] = 1.0 - s.fraction[0] - s.fraction[2];
    // The closure's rounding of an absent liquid 1.
    if (std::fabs(s.fraction[1]) <= 4.0 * std::numeric_limits<double>::epsilon()) s.fraction[1] = 0.0;
    s.h = 0.0;
    // HV, HL1 and HL2 lie in the order of the fractions, from 3n + 2 on: with three components at
    // 11, 12 and 13.
    for (int k = 0; k < 3; ++k) s.h += s.fraction[k] * r[3 * un + 2 + static_cast<size_t>(k)];
    if (decant) s.hWater = s.fraction[2] * r[3 * un + 4];
    s.ok = true;
    return s;
}

namespace {

// The first temperature in [lo, hi] on the other side than lo's, by bisection to the doubles
// between the ends; side is 0 or 1, or -1 where the direct flash fails.
double Boundary(const std::function<int(double)>& side, double lo, double hi) {
    const int a = side(lo), b = side(hi);
    // Without a change of side between the ends there is nothing to bracket, and NaN says so.
    if (a < 0 || b < 0 || a == b) return std::nan("");
    // lo stays on the first side and hi on the other, so the change remains between them. The loop
    // ends when the midpoint rounds to one of the ends, which are then adjacent doubles; no
    // tolerance is needed.
    while (true) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        const int m = side(mid);
        if (m < 0) return std::nan("");
        (m == a ? lo : hi) = mid;
    }
    return hi;
}

}  // namespace

double Bubble(Split split, const std::vector<std::string>& names, double p, const std::vector<double>& z, double lo,
              double hi) {
    // A split without a vapour has fraction 0 at every temperature, so it gives NaN.
    return Boundary(
        [&](double t) {
            const State s = Direct(split, names, t, p, z);
            return s.ok ? (s.fraction[0] > 0.0 ? 1 : 0) : -1;
        },
        lo, hi);
}

double Dew(Split split, const std::vector<std::string>& names, double p, const std::vector<double>& z, double lo,
           double hi) {
    return Boundary(
        [&](double t) {
            const State s = Direct(split, names, t, p, z);
            // HoldsLiquid rather than a vapour fraction below 1, so that a liquid too small to
            // move that fraction still counts and the dew point is not placed too low.
            return s.ok ? (HoldsLiquid(s, z) ? 0 : 1) : -1;
        },
        lo, hi);
}

}  // namespace flowsweep
