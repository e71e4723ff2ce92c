// The host's initialisers (see initialisers.h).
#include "initialisers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "qxrec/session.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace qxrec {

namespace {

// An entry of the stand-in property library (pkprops).
QX_ProcEntry Entry(const char* name) {
#if defined(_WIN32)
    (void)name;
    return nullptr;
#else
    static void* const library = [] {
        const std::string path = zkt::FindProcedureLibrary("pkprops");
        return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }();
    return library ? reinterpret_cast<QX_ProcEntry>(dlsym(library, name)) : nullptr;
#endif
}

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
// water) and the liquid-liquid model (no vapour). The stand-in library's three-phase flash at T,
// P and the feed gives every phase; with the rigour "DECANT" of the free-water flash its liquid 2 is
// the water alone. Liquid 2 is the water's liquid, as that flash reports it.
void FlashInitialiser::InitialiseTwoLiquids(QX_ModelType& model) {
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF"), *lf1 = find("LF1"), *lf2 = find("LF2");
    if (list == nullptr || t == nullptr || p == nullptr || lf1 == nullptr || lf2 == nullptr) return;
    const int32_t n = list->v().SetSize();
    if (n < 1) return;
    const auto un = static_cast<size_t>(n);
    std::vector<QX_VarParam*> x1(un), x2(un), y(un), z(un);
    std::vector<double> in{QX_ProcedureType::Real(*t), QX_ProcedureType::Real(*p)};
    size_t water = un;
    for (int32_t i = 0; i < n; ++i) {
        const std::string key = "(" + JsonString(list->v().String(i)) + ")";
        const auto k = static_cast<size_t>(i);
        x1[k] = find("X1" + key);
        x2[k] = find("X2" + key);
        y[k] = vf ? find("Y" + key) : nullptr;
        z[k] = find("Z" + key);
        if (x1[k] == nullptr || x2[k] == nullptr || z[k] == nullptr || (vf && y[k] == nullptr)) return;
        in.push_back(QX_ProcedureType::Real(*z[k]));
        if (SUValue::CompareCI(list->v().String(i), "WATER") == 0) water = k;
    }
    if (!NamesFeed(model, z)) return;
    QX_VarParam* rigour = find("RIGOR");
    const char* rigourText = rigour ? QX_ProcedureType::String(*rigour) : nullptr;
    AppendText(in, rigourText && SUValue::CompareCI(rigourText, "DECANT") == 0 ? "DECANT" : "FULL");
    // Outputs: Y, X1, X2, the vapour fraction, liquid 2's fraction and the three enthalpies.
    std::vector<double> out(3 * un + 5, 0.0);
    if (!CallProperties("VI55ZE_gpi3fh", *list, in, {n, 5}, out, {n, n, n}, 8)) return;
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
    // component whose K-value is the ideal one between the two (a component other than water in
    // liquid 1, the water in liquid 2) or, between the liquids, from the water's distribution ratio.
    std::vector<double> ideal(un, 0.0), ratio(un, 0.0);
    std::vector<double> kIn(in.begin(), in.begin() + 2);
    kIn.insert(kIn.end(), c[1].begin(), c[1].end());
    kIn.insert(kIn.end(), c[2].begin(), c[2].end());
    const bool haveIdeal = CallProperties("VI55ZE_gpid0kx", *list, kIn, {n, n}, ideal, {n}, 1);
    const bool haveRatio = CallProperties("VI55ZE_gpidkll", *list, kIn, {n, n}, ratio, {n}, 1);
    auto present = [&](int phase) { return fraction[phase] > 0.0 && (phase != 0 || vf != nullptr); };
    auto idealIn = [&](int liquid, size_t i) { return liquid == 1 ? i != water : i == water; };
    // The scale of absent phase a from present phase q, or 0 when no component gives it.
    auto scale = [&](int a, int q) {
        double best = 0.0, s = 0.0;
        for (size_t i = 0; i < un; ++i) {
            double value = 0.0;  // the absent phase's unnormalised fraction of i
            if (a == 0 && haveIdeal && idealIn(q, i))
                value = ideal[i] * c[q][i];
            else if (q == 0 && a != 0 && haveIdeal && idealIn(a, i) && ideal[i] > 0.0)
                value = c[0][i] / ideal[i];
            else if (a != 0 && q != 0 && haveRatio && i == water && ratio[i] > 0.0)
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

std::string AlikeLiquids(QX_ModelType& model) {
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *lf1 = find("LF1"), *lf2 = find("LF2");
    if (list == nullptr || lf1 == nullptr || lf2 == nullptr) return {};
    const double f1 = QX_ProcedureType::Real(*lf1), f2 = QX_ProcedureType::Real(*lf2);
    constexpr double kAlike = 1e-6;
    std::vector<double> x1, x2;
    double s1 = 0.0, s2 = 0.0;
    for (int32_t i = 0; i < list->v().SetSize(); ++i) {
        const std::string key = "(" + JsonString(list->v().String(i)) + ")";
        QX_VarParam *a = find("X1" + key), *b = find("X2" + key);
        if (a == nullptr || b == nullptr) return {};
        x1.push_back(QX_ProcedureType::Real(*a));
        x2.push_back(QX_ProcedureType::Real(*b));
        s1 += x1.back(), s2 += x2.back();
    }
    if (!(s1 > 0.0 && s2 > 0.0)) return {};
    // Alike liquids are an answer only where no second liquid can form: a single component, or no
    // water (which forms the second liquid with the others).
    bool water = false, others = false;
    for (size_t i = 0; i < x1.size(); ++i) {
        if (std::fabs(x1[i] / s1 - x2[i] / s2) > kAlike) return {};
        const bool isWater = SUValue::CompareCI(list->v().String(static_cast<int32_t>(i)), "WATER") == 0;
        (isWater ? water : others) = (isWater ? water : others) || x1[i] / s1 > 1e-12;
    }
    if (!(water && others)) return {};
    std::ostringstream o;
    o << "the two liquids came out alike (X1 = X2, LF1 = " << f1 << ", LF2 = " << f2
      << "), where the equations leave their split open";
    return o.str();
}

}  // namespace qxrec
