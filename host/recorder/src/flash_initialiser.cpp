// The host's initialisers (see initialisers.h).
#include "initialisers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "qxrec/session.h"

namespace qxrec {

namespace {

// An entry of the stand-in property library.
QX_ProcEntry Entry(const char* name) { return reinterpret_cast<QX_ProcEntry>(PropertySymbol(name)); }

// Whether the model's equations name the feed's composition: the flash is the model's own then (a
// stream that holds a flash sub-model has compositions of its own that take no part).
bool NamesFeed(QX_ModelType& model, const std::vector<QX_VarParam*>& z) {
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens)
            if (!z.empty() && token.kind == zkt::TokenKind::Var && token.object == z.front()) return true;
    return false;
}

// A text argument of a procedure: 40 blank-padded characters in five reals.
void AppendText(std::vector<double>& in, const char* text) {
    char field[40];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, text, std::min(std::strlen(text), sizeof field));
    const size_t at = in.size();
    in.resize(at + 5);
    std::memcpy(in.data() + at, field, sizeof field);
}

// The find of a model's member by its path, or null.
struct Members {
    QX_ModelType& model;
    QX_VarParam* operator()(const std::string& path) const {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    }
};

std::string Key(QX_COMPONENTLISTNAME& list, int32_t i) { return "(" + JsonString(list.v().String(i)) + ")"; }

// How a model numbers its liquids: its LIQIDMETHOD ("Density" when it has none or another text than
// "Key components") and, for key components, which components are keys (KEYCOMPSA's texts).
struct Identification {
    bool has = false;  // the model takes a liquid identification method
    bool byDensity = true;
    std::string method = "Density";
    std::vector<std::string> keys;  // the key texts as the model holds them
};

Identification IdentificationOf(const Members& find, QX_COMPONENTLISTNAME& list) {
    Identification id;
    QX_VarParam* method = find("LIQIDMETHOD");
    const char* text = method ? QX_ProcedureType::String(*method) : nullptr;
    if (text == nullptr) return id;
    id.has = true;
    if (SUValue::CompareCI(text, "Key components") != 0) return id;
    id.byDensity = false;
    id.method = "Key components";
    for (int32_t i = 0; i < list.v().SetSize(); ++i) {
        QX_VarParam* key = find("KEYCOMPSA" + Key(list, i));
        const char* name = key ? QX_ProcedureType::String(*key) : nullptr;
        if (name != nullptr && *name != 0) id.keys.emplace_back(name);
    }
    return id;
}

// Which components form liquid 2 by the model's identification: the water, or the keys.
std::vector<int32_t> Formers(QX_COMPONENTLISTNAME& list, const Identification& id) {
    std::vector<int32_t> former;
    for (int32_t i = 0; i < list.v().SetSize(); ++i) {
        const char* name = list.v().String(i);
        bool is = false;
        if (id.byDensity)
            is = IsWater(name);
        else
            for (const std::string& k : id.keys) is = is || SUValue::CompareCI(k.c_str(), name) == 0;
        former.push_back(is ? 1 : 0);
    }
    return former;
}

}  // namespace

bool CallProperties(const char* name, QX_COMPONENTLISTNAME& list, const std::vector<std::vector<double>>& inputs,
                    const std::vector<int32_t>& inputDims, std::vector<double>& out,
                    const std::vector<int32_t>& outputSizes) {
    const QX_ProcEntry entry = Entry(name);
    if (entry == nullptr) return false;
    std::vector<double> in;
    std::vector<int32_t> offIn, dimsIn, offOut, dimsOut;
    for (size_t k = 0; k < inputs.size(); ++k) {
        offIn.push_back(static_cast<int32_t>(in.size()) + 1);
        in.insert(in.end(), inputs[k].begin(), inputs[k].end());
        if (inputDims[k] > 0) dimsIn.push_back(inputDims[k]);
    }
    int32_t size = 0;
    for (int32_t s : outputSizes) {
        offOut.push_back(size + 1);
        if (s > 0) dimsOut.push_back(s);
        size += std::max(s, 1);
    }
    out.assign(static_cast<size_t>(size), 0.0);
    int32_t ifail = 1, hostInt = 0, hostInt2 = 0, outputCount = static_cast<int32_t>(outputSizes.size()),
            inputCount = static_cast<int32_t>(inputs.size()), callType = 1;
    double hostReal = 0.0;
    QX_ProcedureType::BeginPropertiesCall(list);
    entry(in.data(), dimsIn.data(), out.data(), dimsOut.data(), offIn.data(), offOut.data(), &ifail, &hostInt,
          &hostReal, &hostInt2, nullptr, &outputCount, &inputCount, &callType);
    QX_ProcedureType::EndPropertiesCall(list);
    return ifail == 0 && std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); });
}

bool CallProperties(const char* name, QX_COMPONENTLISTNAME& list, const std::vector<double>& in,
                    const std::vector<int32_t>& dimsIn, std::vector<double>& out, const std::vector<int32_t>& dimsOut,
                    int32_t outputs) {
    std::vector<std::vector<double>> inputs = {{in.at(0)}, {in.at(1)}};
    std::vector<int32_t> inputDims = {0, 0};
    size_t at = 2;
    for (int32_t size : dimsIn) {
        const size_t count = static_cast<size_t>(std::max(size, 0));
        if (at + count > in.size()) return false;
        inputs.emplace_back(in.begin() + static_cast<std::ptrdiff_t>(at),
                            in.begin() + static_cast<std::ptrdiff_t>(at + count));
        inputDims.push_back(size);
        at += count;
    }
    std::vector<int32_t> sizes(dimsOut);
    sizes.resize(static_cast<size_t>(std::max(outputs, 0)), 0);
    return CallProperties(name, list, inputs, inputDims, out, sizes);
}

void FlashInitialiser::Initialise(QX_ModelType& model) {
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    QX_VarParam* basis = find("FLASHBASIS");
    if (basis == nullptr) return;
    const char* text = QX_ProcedureType::String(*basis);
    const bool equationBasis = text != nullptr && (SUValue::CompareCI(text, "Equation") == 0 ||
                                                   SUValue::CompareCI(text, "SmoothEquation") == 0);
    // The liquid-liquid model (two liquids, no vapour) has the same equations on every basis.
    const bool twoLiquids = find("LF1") != nullptr && find("LF2") != nullptr;
    if (twoLiquids && (equationBasis || find("VF") == nullptr)) return InitialiseTwoLiquids(model);
    if (!equationBasis || twoLiquids) return;
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF"), *lf = find("LF");
    if (list == nullptr || t == nullptr || p == nullptr || vf == nullptr || lf == nullptr) return;
    const int32_t n = list->v().SetSize();
    std::vector<QX_VarParam*> x(static_cast<size_t>(n)), y(x.size()), z(x.size());
    std::vector<double> in{QX_ProcedureType::Real(*t), QX_ProcedureType::Real(*p)};
    for (int32_t i = 0; i < n; ++i) {
        const std::string key = "(" + JsonString(list->v().String(i)) + ")";
        const auto k = static_cast<size_t>(i);
        x[k] = find("X" + key);
        y[k] = find("Y" + key);
        z[k] = find("Z" + key);
        if (x[k] == nullptr || y[k] == nullptr || z[k] == nullptr) return;
        in.push_back(QX_ProcedureType::Real(*z[k]));
    }
    if (!NamesFeed(model, z)) return;
    // Outputs: Y, X, the vapour fraction, the vapour's and the liquid's enthalpies.
    std::vector<double> out(2 * x.size() + 3, 0.0);
    if (!CallProperties("VI55ZE_gpi2fe", *list, in, {n}, out, {n, n}, 5)) return;
    const double vapour = out[2 * x.size()];
    std::vector<double> ys(out.begin(), out.begin() + n), xs(out.begin() + n, out.begin() + 2 * n);
    // An absent phase takes the composition that equilibrium with the present one gives
    // (y = K x), unnormalised: its slack is what its fractions lack of 1.
    double vSlack = 0.0, lSlack = 0.0;
    if (vapour <= 0.0 || vapour >= 1.0) {
        std::vector<double> kIn(in.begin(), in.begin() + 2), k(x.size(), 0.0);
        kIn.insert(kIn.end(), xs.begin(), xs.end());
        kIn.insert(kIn.end(), ys.begin(), ys.end());
        if (!CallProperties("VI55ZE_gpid0kx", *list, kIn, {n, n}, k, {n}, 1)) return;
        double sum = 0.0;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!(k[i] > 0.0)) return;
            if (vapour >= 1.0)
                xs[i] = ys[i] / k[i];
            else
                ys[i] = k[i] * xs[i];
            sum += vapour >= 1.0 ? xs[i] : ys[i];
        }
        (vapour >= 1.0 ? lSlack : vSlack) = std::max(1.0 - sum, 0.0);
    }
    for (size_t k = 0; k < x.size(); ++k) {
        Set(y[k], ys[k]);
        Set(x[k], xs[k]);
    }
    Set(vf, vapour);
    Set(lf, 1.0 - vapour);
    Set(find("VFACTOR"), vSlack);
    Set(find("LFACTOR"), lSlack);
    Set(find("VFR"), vapour - vSlack + lSlack);
}

// A flash with two liquids: the three-phase flash, the free-water flash (liquid 2 is the free
// water) and the liquid-liquid model (no vapour). The stand-in library's direct flash at T, P and
// the feed gives every phase, numbered as the model's liquid identification numbers them: the
// three-phase flash's key-component entry with the model's LIQIDMETHOD and keys, the plain entry
// for the free-water flash (with its rigour; "DECANT" makes liquid 2 the water alone), and for the
// liquid-liquid model the split of the liquids alone, whatever a vapour would do at T and P.
void FlashInitialiser::InitialiseTwoLiquids(QX_ModelType& model) {
    const Members find{model};
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF"), *lf1 = find("LF1"), *lf2 = find("LF2");
    if (list == nullptr || t == nullptr || p == nullptr || lf1 == nullptr || lf2 == nullptr) return;
    const int32_t n = list->v().SetSize();
    if (n < 1) return;
    const auto un = static_cast<size_t>(n);
    std::vector<QX_VarParam*> x1(un), x2(un), y(un), z(un);
    std::vector<double> feed;
    std::vector<bool> water(un, false);
    for (int32_t i = 0; i < n; ++i) {
        const std::string key = Key(*list, i);
        const auto k = static_cast<size_t>(i);
        x1[k] = find("X1" + key);
        x2[k] = find("X2" + key);
        y[k] = vf ? find("Y" + key) : nullptr;
        z[k] = find("Z" + key);
        if (x1[k] == nullptr || x2[k] == nullptr || z[k] == nullptr || (vf && y[k] == nullptr)) return;
        feed.push_back(QX_ProcedureType::Real(*z[k]));
        water[k] = IsWater(list->v().String(i));
    }
    if (!NamesFeed(model, z)) return;
    const Identification id = IdentificationOf(find, *list);
    QX_VarParam* rigour = find("RIGOR");
    const char* rigourText = rigour ? QX_ProcedureType::String(*rigour) : nullptr;
    const double tValue = QX_ProcedureType::Real(*t), pValue = QX_ProcedureType::Real(*p);
    std::vector<std::vector<double>> inputs = {{tValue}, {pValue}, feed, {}};
    std::vector<int32_t> inputDims = {0, 0, n, 0};
    auto text = [](const char* value) {
        std::vector<double> field;
        AppendText(field, value);
        return field;
    };
    inputs[3] = text(rigourText && SUValue::CompareCI(rigourText, "DECANT") == 0 ? "DECANT" : "FULL");
    const char* entry = "VI55ZE_gpi3fh";
    if (id.has) {
        entry = vf ? "VI55ZE_gpi3fhkc" : "pk_liquid_split";
        inputs.push_back(text(id.method.c_str()));
        inputDims.push_back(0);
        std::vector<double> keys;
        for (const std::string& k : id.keys) AppendText(keys, k.c_str());
        if (keys.empty()) AppendText(keys, "");
        inputDims.push_back(static_cast<int32_t>(keys.size() / 5));
        inputs.push_back(std::move(keys));
    }
    // Outputs: Y, X1, X2, the vapour fraction, liquid 2's fraction and the three enthalpies.
    std::vector<double> out;
    if (!CallProperties(entry, *list, inputs, inputDims, out, {n, n, n, 0, 0, 0, 0, 0})) return;
    std::vector<double> c[3] = {{out.begin(), out.begin() + n},
                                {out.begin() + n, out.begin() + 2 * n},
                                {out.begin() + 2 * n, out.begin() + 3 * n}};  // Y, X1, X2
    double fraction[3] = {out[3 * un], 1.0 - out[3 * un] - out[3 * un + 1], out[3 * un + 1]};
    if (vf == nullptr) {
        // Without a vapour the liquids share what the flash found of them.
        const double liquid = fraction[1] + fraction[2];
        if (!(liquid > 0.0)) return;
        fraction[0] = 0.0, fraction[1] /= liquid, fraction[2] /= liquid;
    }
    // An absent phase takes the composition that equilibrium with a present one gives,
    // unnormalised: its slack is what its fractions lack of 1. The scale follows from one
    // component whose K-value is the ideal one between the vapour and the liquid (a component of
    // the liquid's class: the water in a liquid of at least half water, another in the others') or,
    // between the liquids, from the distribution ratios, as the equations have them.
    std::vector<double> ideal(un, 0.0), ratio(un, 0.0);
    std::vector<double> kIn = {tValue, pValue};
    kIn.insert(kIn.end(), c[1].begin(), c[1].end());
    kIn.insert(kIn.end(), c[2].begin(), c[2].end());
    const bool haveIdeal = CallProperties("VI55ZE_gpid0kx", *list, kIn, {n, n}, ideal, {n}, 1);
    const bool haveRatio = CallProperties("VI55ZE_gpidkll", *list, kIn, {n, n}, ratio, {n}, 1);
    auto waterLiquid = [&](int liquid) {
        double w = 0.0, sum = 0.0;
        for (size_t i = 0; i < un; ++i) sum += c[liquid][i], w += water[i] ? c[liquid][i] : 0.0;
        return sum > 0.0 && w >= 0.5 * sum;
    };
    const bool waterIn[3] = {false, waterLiquid(1), waterLiquid(2)};
    auto present = [&](int phase) { return fraction[phase] > 0.0 && (phase != 0 || vf != nullptr); };
    auto idealIn = [&](int liquid, size_t i) { return water[i] == waterIn[liquid]; };
    // The scale of absent phase a from present phase q, or 0 when no component gives it.
    auto scale = [&](int a, int q) {
        double best = 0.0, s = 0.0;
        for (size_t i = 0; i < un; ++i) {
            double value = 0.0;  // the absent phase's unnormalised fraction of i
            if (a == 0 && haveIdeal && idealIn(q, i))
                value = ideal[i] * c[q][i];
            else if (q == 0 && a != 0 && haveIdeal && idealIn(a, i) && ideal[i] > 0.0)
                value = c[0][i] / ideal[i];
            else if (a != 0 && q != 0 && haveRatio && ratio[i] > 0.0)
                value = a == 2 ? ratio[i] * c[1][i] : c[2][i] / ratio[i];
            if (c[a][i] > best && value > 0.0) best = c[a][i], s = value / c[a][i];
        }
        return s;
    };
    double slack[3] = {0.0, 0.0, 0.0};
    for (int a = vf ? 0 : 1; a < 3; ++a) {
        if (present(a)) continue;
        double s = 0.0;
        for (int q = vf ? 0 : 1; q < 3 && s == 0.0; ++q)
            if (present(q)) s = scale(a, q);
        if (!(s > 0.0 && std::isfinite(s))) continue;
        for (double& e : c[a]) e *= s;
        slack[a] = std::max(1.0 - s, 0.0);
    }
    for (size_t k = 0; k < un; ++k) {
        if (vf) Set(y[k], c[0][k]);
        Set(x1[k], c[1][k]);
        Set(x2[k], c[2][k]);
    }
    if (vf) Set(vf, fraction[0]);
    Set(lf1, fraction[1]);
    Set(lf2, fraction[2]);
    if (vf) Set(find("VFACTOR"), slack[0]);
    Set(find("L1FACTOR"), slack[1]);
    Set(find("L2FACTOR"), slack[2]);
    if (vf) Set(find("VFR"), fraction[0] - slack[0] + 1000.0 * slack[1] * slack[2]);
}

std::string WrongLiquids(QX_ModelType& model) {
    const Members find{model};
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *lf1 = find("LF1"), *lf2 = find("LF2");
    if (list == nullptr || lf1 == nullptr || lf2 == nullptr) return {};
    const double f1 = QX_ProcedureType::Real(*lf1), f2 = QX_ProcedureType::Real(*lf2);
    const int32_t n = list->v().SetSize();
    std::vector<double> x1, x2;
    std::vector<const char*> names;
    double s1 = 0.0, s2 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        QX_VarParam *a = find("X1" + Key(*list, i)), *b = find("X2" + Key(*list, i));
        if (a == nullptr || b == nullptr) return {};
        x1.push_back(QX_ProcedureType::Real(*a));
        x2.push_back(QX_ProcedureType::Real(*b));
        names.push_back(list->v().String(i));
        s1 += x1.back(), s2 += x2.back();
    }
    if (!(s1 > 0.0 && s2 > 0.0)) return {};
    for (double& e : x1) e /= s1;
    for (double& e : x2) e /= s2;
    using Order = int32_t (*)(int32_t, const char* const*, const double*, const double*, int32_t, const int32_t*);
    static const auto order = reinterpret_cast<Order>(PropertySymbol("pk_liquid_order"));
    if (order == nullptr) return {};
    const Identification id = IdentificationOf(find, *list);
    const std::vector<int32_t> former = Formers(*list, id);
    const int32_t o = order(n, names.data(), x1.data(), x2.data(), id.byDensity ? 1 : 0, former.data());
    // A liquid below this fraction is absent: the solve's tolerance leaves no more of it.
    constexpr double kAbsent = 1e-9;
    std::ostringstream why;
    if (o == 2 || o == 3) {
        // One liquid: never two present of one composition, and the one where the rule puts it.
        if (f1 > kAbsent && f2 > kAbsent) {
            why << "the two liquids came out alike (X1 = X2, LF1 = " << f1 << ", LF2 = " << f2
                << "): one liquid split in two, where the equations leave the split open";
        } else if (id.has && (o == 2 ? f2 : f1) > kAbsent) {
            why << "the one liquid came out as liquid " << (o == 2 ? 2 : 1) << " (LF" << (o == 2 ? 2 : 1) << " = "
                << (o == 2 ? f2 : f1) << "), where LIQIDMETHOD \"" << id.method << "\" numbers it liquid "
                << (o == 2 ? 1 : 2) << " (" << (id.byDensity ? "water" : "keys") << (o == 2 ? " below" : " at least")
                << " half of it)";
        }
    } else if (o == 1 && id.has) {
        why << "the two liquids came out numbered against LIQIDMETHOD \"" << id.method << "\" (LF1 = " << f1
            << ", LF2 = " << f2 << "): liquid 2 is to be the "
            << (id.byDensity ? "denser" : "liquid of the key components");
    }
    return why.str();
}

}  // namespace qxrec
