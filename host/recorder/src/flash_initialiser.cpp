// The host's initialisers (see initialisers.h).
#include "initialisers.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

bool CallProperties(const char* name, QX_COMPONENTLISTNAME& list, std::vector<double>& in, std::vector<int32_t> dimsIn,
                    std::vector<double>& out, std::vector<int32_t> dimsOut, int32_t outputs) {
    const QX_ProcEntry entry = Entry(name);
    if (entry == nullptr) return false;
    // Offsets from 1: the inputs are T and P, then the vectors; the outputs are the vectors,
    // then scalars.
    const auto inputs = static_cast<int32_t>(2 + dimsIn.size());
    std::vector<int32_t> offIn = {1, 2}, offOut;
    int32_t next = 3;
    for (int32_t size : dimsIn) {
        offIn.push_back(next);
        next += size;
    }
    next = 1;
    for (int32_t k = 0; k < outputs; ++k) {
        offOut.push_back(next);
        next += static_cast<size_t>(k) < dimsOut.size() ? dimsOut[static_cast<size_t>(k)] : 1;
    }
    int32_t ifail = 1, hostInt = 0, hostInt2 = 0, outputCount = outputs, inputCount = inputs, callType = 1;
    double hostReal = 0.0;
    QX_ProcedureType::BeginPropertiesCall(list);
    entry(in.data(), dimsIn.data(), out.data(), dimsOut.data(), offIn.data(), offOut.data(), &ifail, &hostInt,
          &hostReal, &hostInt2, nullptr, &outputCount, &inputCount, &callType);
    QX_ProcedureType::EndPropertiesCall(list);
    return ifail == 0 && std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); });
}

void FlashInitialiser::Initialise(QX_ModelType& model) {
    std::string why;
    auto find = [&](const std::string& path) { return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why)); };
    QX_VarParam* basis = find("FLASHBASIS");
    if (basis == nullptr) return;
    const char* text = QX_ProcedureType::String(*basis);
    if (text == nullptr ||
        (SUValue::CompareCI(text, "Equation") != 0 && SUValue::CompareCI(text, "SmoothEquation") != 0))
        return;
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
    // The flash is this model's own when its equations name the feed's composition (a stream
    // that holds a flash sub-model has compositions of its own that take no part).
    bool named = false;
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens)
            named = named || (n > 0 && token.kind == zkt::TokenKind::Var && token.object == z.front());
    if (!named) return;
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

}  // namespace qxrec
