// The host's initialisers (see initialisers.h).
#include "initialisers.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "qxrec/session.h"

namespace qxrec {

namespace {

// What a flash's feed fractions sum to, where that is a positive number; else 1. A stream hands its
// flash a feed that sums to less than 1 (N / (1e-05 + N) for a molar flow N given by component
// mass flows): the direct flash takes it normalised, the equations as it stands.
template <class It>
double FeedSum(It first, It last) {
    double sum = 0.0;
    for (; first != last; ++first) sum += *first;
    return sum > 0.0 && std::isfinite(sum) ? sum : 1.0;
}

// Numbers in the checks' messages as the solve writes them (Number): the shortest text that reads
// back as the value, so that a trace's digits are all there.
class ShortestNumbers : public std::num_put<char> {
protected:
    iter_type do_put(iter_type out, std::ios_base&, char, double v) const override {
        const std::string text = Number(v);
        return std::copy(text.begin(), text.end(), out);
    }
};

std::ostringstream MessageStream() {
    std::ostringstream stream;
    stream.imbue(std::locale(stream.getloc(), new ShortestNumbers));
    return stream;
}

// An entry of the stand-in property library.
QX_ProcEntry Entry(const char* name) { return reinterpret_cast<QX_ProcEntry>(PropertySymbol(name)); }

// Whether the model's equations or procedures take the feed's composition: the flash is the
// model's own then (a stream that holds a flash sub-model has compositions of its own that take no
// part). On the procedure basis the flash's procedure reads the feed without naming it in a token.
bool NamesFeed(QX_ModelType& model, const std::vector<QX_VarParam*>& z) {
    return !z.empty() && AnyRead(model, [&](const QX_Containable* object) { return object == z.front(); });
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

// An element's subscript by a component's name, as the name stands (looked up by its own bytes).
std::string Key(QX_COMPONENTLISTNAME& list, int32_t i) { return "(\"" + std::string(list.v().String(i)) + "\")"; }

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

// The elements of a model's array member over its component list, by component; empty where the
// model has no such array or it lacks a component. The array is the one that the first element's
// path leads to (a bound reference leads to its holder's); one that keeps the list's order is read
// in one pass, with no search per component.
std::vector<QX_VarParam*> ByComponent(QX_ModelType& model, const std::string& name, QX_COMPONENTLISTNAME& list) {
    const auto n = static_cast<size_t>(list.v().SetSize());
    if (n == 0) return {};
    const Members find{model};
    QX_VarParam* first = find(name + Key(list, 0));
    auto* array = first ? dynamic_cast<QX_Matrix*>(first->Owner()) : nullptr;
    std::vector<QX_VarParam*> elements(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const auto k = static_cast<int32_t>(i);
        const zkt::Index component = zkt::Index::Text(list.v().String(k));
        auto at = [&](size_t e) {
            const std::vector<zkt::Index>& key = array->KeyAt(e);
            return key.size() == 1 && zkt::SameIndex(key[0], component);
        };
        if (array != nullptr && i < array->ElementCount() && at(i))
            elements[i] = dynamic_cast<QX_VarParam*>(array->ElementAt(i));
        else
            elements[i] = find(name + Key(list, k));
        if (elements[i] == nullptr) return {};
    }
    return elements;
}

// The list's component names, as the property library's questions take them.
std::vector<const char*> NamesOf(QX_COMPONENTLISTNAME& list) {
    std::vector<const char*> names;
    for (int32_t i = 0; i < list.v().SetSize(); ++i) names.push_back(list.v().String(i));
    return names;
}

// The classes of two liquids by the property library's rule (pk_liquid_classes): whether liquid 1
// and liquid 2 are the water's. False without the library.
bool LiquidClasses(QX_COMPONENTLISTNAME& list, const std::vector<double>& x1, const std::vector<double>& x2, double tC,
                   bool& water1, bool& water2) {
    using Classes = int32_t (*)(int32_t, const char* const*, const double*, const double*, double, int32_t*);
    static const auto classes = reinterpret_cast<Classes>(PropertySymbol("pk_liquid_classes"));
    const int32_t n = list.v().SetSize();
    if (classes == nullptr || n < 1 || x1.size() != static_cast<size_t>(n) || x2.size() != x1.size()) return false;
    const std::vector<const char*> names = NamesOf(list);
    int32_t water[2] = {0, 0};
    if (classes(n, names.data(), x1.data(), x2.data(), tC, water) != 0) return false;
    water1 = water[0] != 0, water2 = water[1] != 0;
    return true;
}

// Each component's activity coefficient in a liquid of the water's class (waterLiquid) or of the
// others' at T (C), by the property library (pk_activity_coefficients). False without the library.
bool ActivityCoefficients(QX_COMPONENTLISTNAME& list, bool waterLiquid, double tC, std::vector<double>& g) {
    using Coefficients = int32_t (*)(int32_t, const char* const*, int32_t, double, double*);
    static const auto coefficients = reinterpret_cast<Coefficients>(PropertySymbol("pk_activity_coefficients"));
    const int32_t n = list.v().SetSize();
    if (coefficients == nullptr || n < 1) return false;
    const std::vector<const char*> names = NamesOf(list);
    g.assign(static_cast<size_t>(n), 0.0);
    return coefficients(n, names.data(), waterLiquid ? 1 : 0, tC, g.data()) == 0;
}

}  // namespace

bool AnyRead(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& read) {
    for (const zkt::EquationRecord& e : model.Expressions().equations)
        for (const zkt::Token& token : e.tokens)
            if (token.kind == zkt::TokenKind::Var && read(token.object)) return true;
    const QX_ProcedureType* last = nullptr;  // a procedure's output elements follow one another
    for (QX_EquationType* object : EquationObjects(model)) {
        auto* equation = dynamic_cast<QX_ProcedureEquationType*>(object);
        const QX_ProcedureType* procedure = equation ? equation->ProcedureEquation() : nullptr;
        QX_VarParam* const* inputs = procedure ? procedure->VariableList() : nullptr;
        if (inputs == nullptr || procedure == last) continue;
        last = procedure;
        for (int32_t k = 0; k < procedure->InputVariableElements(); ++k)
            if (read(inputs[k])) return true;
    }
    return false;
}

Identification IdentificationOf(QX_ModelType& model) {
    const Members find{model};
    Identification id;
    QX_VarParam* method = find("LIQIDMETHOD");
    const char* text = method ? QX_ProcedureType::String(*method) : nullptr;
    if (text == nullptr) return id;
    id.has = true;
    if (SUValue::CompareCI(text, "Key components") != 0) return id;
    id.byDensity = false;
    id.method = "Key components";
    id.keySet = dynamic_cast<QX_Set*>(find("KEYCOMPS"));
    if (id.keySet == nullptr) return id;
    const SUValue& set = id.keySet->v();
    for (int32_t k = 0; k < set.SetSize(); ++k) id.keys.emplace_back(set.String(k));
    return id;
}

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

namespace {

// The vapour fraction of the bubble or dew point that a known VFR of 0 or 1 asks for, or -1. The
// start lies on the point itself: the direct flash at the point's temperature, found to that
// flash's own tolerance, may leave a trace of the incipient phase (a liquid of 7e-15 at a dew
// point), which the flash's equations then meet within the tolerance, where the point has it
// absent.
double IncipientPoint(const Members& find, const std::function<bool(const QX_VarParam*)>& known) {
    QX_VarParam* required = find("VFR");
    if (required == nullptr || !known(required)) return -1.0;
    const double value = QX_ProcedureType::Real(*required);
    return value == 0.0 || value == 1.0 ? value : -1.0;
}

GivenValue GivenInside(const Members& find, const std::function<bool(const QX_VarParam*)>& known) {
    QX_VarParam *vf = find("VF"), *required = find("VFR"), *h = find("H"), *t = find("T");
    for (QX_VarParam* fraction : {vf, required}) {
        if (fraction == nullptr || !known(fraction)) continue;
        const double value = QX_ProcedureType::Real(*fraction);
        if (value > 0.0 && value < 1.0) return {true, true, value};
    }
    if (h != nullptr && known(h) && t != nullptr && !known(t) && !(vf != nullptr && known(vf)))
        return {true, false, QX_ProcedureType::Real(*h)};
    return {};
}

// The two-phase flash's start where a given vapour fraction or enthalpy lies between the ends of a
// jump of the state at T and P (in: T, P and the feed; T free, else P): vapour, ys and xs the ends'
// mix that meets it. Leaves them where there is no such jump, or where the direct flash at T and P
// meets a given enthalpy itself (here, its enthalpy there). A given enthalpy is the normalised
// feed's, as the direct flash's ends have theirs.
void TwoPhaseJumpMix(QX_COMPONENTLISTNAME& list, const std::vector<double>& in, bool tFree, const GivenValue& given,
                     double here, double& vapour, std::vector<double>& ys, std::vector<double>& xs);

}  // namespace

void FlashInitialiser::Initialise(QX_ModelType& model, const std::function<bool(const QX_VarParam*)>& known,
                                  bool jump) {
    const Members find{model};
    QX_VarParam* basis = find("FLASHBASIS");
    if (basis == nullptr) return;
    const char* text = QX_ProcedureType::String(*basis);
    const bool equationBasis = text != nullptr && (SUValue::CompareCI(text, "Equation") == 0 ||
                                                   SUValue::CompareCI(text, "SmoothEquation") == 0);
    // The liquid-liquid model (two liquids, no vapour) has the same equations on every basis.
    const bool twoLiquids = find("LF1") != nullptr && find("LF2") != nullptr;
    const double point = IncipientPoint(find, known);
    if (twoLiquids && (equationBasis || find("VF") == nullptr)) {
        QX_VarParam* t = find("T");
        return InitialiseTwoLiquids(model, point, t == nullptr || !known(t), GivenInside(find, known));
    }
    // On the procedure basis the flash's procedure gives the phases at T and P, and each
    // phase-factor relation holds the smaller of a fraction and its factor at 0: the factors at 0
    // are the start's beside any vapour fraction it gives, so that VFR, whose relation reads them,
    // is settled from the procedure's fraction with the rest. Left at its default, the step that
    // set it moved T too, by what a start met to its rounding missed: beside nearly pure propane
    // above its critical temperature with 2e-14 of water at 70 bar, whose band of two phases spans
    // 9e-10 K (the phases' enthalpies 3e-12 of H apart), T moved by some units in the last place
    // with the vapour fraction's slope from differences across the whole band, the fraction landed
    // 4e-4 off its procedure's, and the steps crept to the iteration limit. So too with two liquids
    // beside the vapour: the step that took up VFR's 0.5 spread it over the fractions, leaving the
    // absent liquids at 1.25e-13 beside methane's vapour with 9e-98 of water at 4.6 bar, and the
    // steps beside ethanol's band at 291 bar with 6e-12 of water ended at the iteration limit. So
    // too beside a vapour fraction that is given, or that given T and P settle: nearly pure water
    // with 1.9e-10 of oxygen at 0.354 bar, a vapour fraction of 1.5e-4 given, started at the T that
    // meets it, and the step that took VFR from 0.5 to it moved T by 3.7e-11 K inside the water's
    // boiling band of some 1e-4 K, where the differences over 1e-6 of T reach the vapour's flat;
    // the steps crept back a unit in T's last place at a time and ended with the vapour fraction
    // 1.3e-6 of itself off the given one. Not where the start found the given value beyond reach or
    // inside a jump (jump), where no state of the procedure's meets it and the start's line says
    // so: from a start so settled the steps took a point at a pure component's boiling jump, its
    // vapour fraction 5e-9 off the procedure's 1, for an answer.
    if (!equationBasis) {
        QX_VarParam *vf = find("VF"), *required = find("VFR");
        if (!jump && vf != nullptr && required != nullptr && !known(required))
            for (const char* factor : {"VFACTOR", "LFACTOR", "L1FACTOR", "L2FACTOR"}) Set(find(factor), 0.0);
        return;
    }
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF"), *lf = find("LF");
    if (list == nullptr || t == nullptr || p == nullptr || vf == nullptr || lf == nullptr) return;
    const int32_t n = list->v().SetSize();
    std::vector<QX_VarParam*> x(static_cast<size_t>(n)), y(x.size()), z(x.size());
    std::vector<double> in{QX_ProcedureType::Real(*t), QX_ProcedureType::Real(*p)};
    for (int32_t i = 0; i < n; ++i) {
        const std::string key = Key(*list, i);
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
    double vapour = point >= 0.0 ? point : out[2 * x.size()];
    std::vector<double> ys(out.begin(), out.begin() + n), xs(out.begin() + n, out.begin() + 2 * n);
    // The direct flash takes the feed normalised; the equations hold the phases to the feed as it
    // stands, each composition and slack the feed's sum times the flash's, and so the enthalpy.
    const double feedSum = FeedSum(in.begin() + 2, in.end());
    if (point < 0.0) {
        GivenValue given = GivenInside(find, known);
        if (given.known && !given.fraction) given.value /= feedSum;
        const size_t f = 2 * x.size();
        TwoPhaseJumpMix(*list, in, !known(t), given, vapour * out[f + 1] + (1.0 - vapour) * out[f + 2], vapour, ys, xs);
    }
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
        // On a bubble or dew point the incipient phase is there at its sum of 1: normalised, its slack
        // 0, so that the point's own relations hold at the start rather than through a slack of the
        // rounding of the point's temperature (a step from there spreads its rounding over the
        // traces).
        if (point >= 0.0) {
            for (size_t i = 0; i < x.size(); ++i) (vapour >= 1.0 ? xs[i] : ys[i]) /= sum;
        } else {
            (vapour >= 1.0 ? lSlack : vSlack) = std::max(1.0 - sum, 0.0);
        }
    }
    for (size_t k = 0; k < x.size(); ++k) {
        Set(y[k], ys[k] * feedSum);
        Set(x[k], xs[k] * feedSum);
    }
    Set(vf, vapour);
    Set(lf, 1.0 - vapour);
    Set(find("VFACTOR"), vSlack * feedSum);
    Set(find("LFACTOR"), lSlack * feedSum);
    // VFR reads the slacks as the factors hold them, the feed's sum times the flash's: taken as the
    // flash's, its row missed by the slack times what the sum lacks of 1, and the step that took
    // that up spread its rounding over a trace's shares (nitrogen with 1.6e-38 of hexane at -212 C
    // and 0.0052 bar, by mass flows in the stream, whose feed sums to 1 - 8e-5: the vapour's hexane
    // went to 9e-15, and the steps left the absent liquid at 1e-18 holding the trace).
    Set(find("VFR"), vapour + (lSlack - vSlack) * feedSum);
}

// A flash with two liquids: the three-phase flash, the free-water flash (liquid 2 is the free
// water), the liquid-liquid model and the liquid and free-water model (neither has a vapour). The
// stand-in library's direct flash of the model's own family at T, P and the feed gives every phase,
// numbered as the model's liquid identification numbers them: the three-phase flash's
// key-component entry with the model's LIQIDMETHOD and keys, the plain entry for the free-water
// flash (with its rigour; "DECANT" makes liquid 2 the water alone), and for a model without a
// vapour the split of the liquids alone, whatever a vapour would do at T and P, with liquid 2 the
// water alone where the model's statements hold every other component out of it (the liquid and
// free-water model).
namespace {

// Whether the model's statements hold every component of liquid 2 but the water out of it: for
// each, an equation (no procedure's) whose one variable is its element of X2 and that holds at 0
// and not at 1. False where every component is water.
bool HoldsOutOfLiquid2(QX_ModelType& model, const std::vector<QX_VarParam*>& x2, const std::vector<bool>& water) {
    std::vector<bool> held(x2.size(), false);
    for (const zkt::EquationRecord& e : model.Expressions().equations) {
        if (e.procedure) continue;
        const QX_Containable* only = nullptr;
        bool one = true;
        for (const zkt::Token& token : e.tokens)
            if (token.kind == zkt::TokenKind::Var) {
                one = one && (only == nullptr || only == token.object);
                only = token.object;
            }
        if (!one || only == nullptr) continue;
        const auto at = std::find(x2.begin(), x2.end(), only);
        if (at == x2.end()) continue;
        auto residual = [&](double value) {
            return Evaluate(e.tokens, [&](const QX_Containable* o) -> std::optional<EvalValue> {
                if (o == only) return EvalValue{false, value, {}};
                return std::nullopt;
            });
        };
        try {
            if (residual(0.0) == 0.0 && residual(1.0) != 0.0) held[static_cast<size_t>(at - x2.begin())] = true;
        } catch (const std::exception&) {
        }
    }
    bool other = false;
    for (size_t k = 0; k < x2.size(); ++k) {
        if (water[k]) continue;
        if (!held[k]) return false;
        other = true;
    }
    return other;
}

// Whether the model's liquid 2 is the water alone: its rigour says "DECANT", or, for a model
// without one, its statements hold the other components out of liquid 2.
bool Decants(QX_ModelType& model, const std::vector<QX_VarParam*>& x2, const std::vector<bool>& water) {
    QX_VarParam* rigour = Members{model}("RIGOR");
    if (rigour == nullptr) return HoldsOutOfLiquid2(model, x2, water);
    const char* text = QX_ProcedureType::String(*rigour);
    return text != nullptr && SUValue::CompareCI(text, "DECANT") == 0;
}

// The numbering rule's order of the model's two liquids (pk_liquid_order: 0 in order, 1 reversed,
// 2 one liquid that liquid 1 holds, 3 one that liquid 2 holds; -1 where there is nothing to tell),
// of compositions x1 and x2 (normalised here); lone the present liquid of one (1 or 2). Free water is
// the water alone: one liquid that holds any other component is liquid 1 there, as the direct flash
// numbers it.
int32_t OrderByRule(QX_ModelType& model, QX_COMPONENTLISTNAME& list, const Identification& id, std::vector<double> x1,
                    std::vector<double> x2, const std::vector<QX_VarParam*>& x2Members, const std::vector<bool>& water,
                    int lone) {
    const int32_t n = list.v().SetSize();
    if (n < 1 || x1.size() != static_cast<size_t>(n) || x2.size() != x1.size()) return -1;
    double s1 = 0.0, s2 = 0.0;
    std::vector<const char*> names;
    for (int32_t i = 0; i < n; ++i) {
        names.push_back(list.v().String(i));
        s1 += x1[static_cast<size_t>(i)], s2 += x2[static_cast<size_t>(i)];
    }
    if (!(s1 > 0.0 && s2 > 0.0)) return -1;
    for (double& e : x1) e /= s1;
    for (double& e : x2) e /= s2;
    using Order = int32_t (*)(int32_t, const char* const*, const double*, const double*, int32_t, const int32_t*);
    static const auto order = reinterpret_cast<Order>(PropertySymbol("pk_liquid_order"));
    if (order == nullptr) return -1;
    const std::vector<int32_t> former = Formers(list, id);
    int32_t got = order(n, names.data(), x1.data(), x2.data(), id.byDensity ? 1 : 0, former.data());
    if (got == 3 && !id.has && Decants(model, x2Members, water)) {
        const std::vector<double>& liquid = lone == 1 ? x1 : x2;
        for (size_t i = 0; i < liquid.size(); ++i)
            if (!water[i] && liquid[i] > 0.0) got = 2;
    }
    return got;
}

// How far beside the state's temperature (in kelvin) or pressure, relative to it, the direct flash
// may be taken where the state lies on a jump of it: far below any change of state, far above
// where a solve puts a bubble or dew point.
constexpr double kBesideJump = 1e-9;
// How far a present phase's composition may sum from 1: what its closure's row, met, leaves.
constexpr double kClosedComposition = 1e-9;

// Whether the state's T (side < 2) or P carries the rounding of a solve, as solved tells (every one
// where it is empty): where given values alone fix one, the state is to be met at that value within
// its own last unit (RoundingBeside).
bool Rounded(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved, int side) {
    if (!solved) return true;
    const QX_VarParam* v = Members{model}(side < 2 ? "T" : "P");
    return v == nullptr || solved(v);
}

// How far below and above T (in kelvin) or P, relative to it, the states of a jump still differ: a
// unit or two in the last place, where no double lies between.
constexpr double kJumpHair = 2.0 * std::numeric_limits<double>::epsilon();
// How far, relative to a jump, its ends a hair away may lie from the states kBesideJump away: the
// slope of the phases beside it over that span.
constexpr double kJumpEnds = 1e-3;

// The temperature (C) and pressure a hair beside t and p: T by relative of itself in kelvin
// (temperature), else P by relative of itself.
struct Condition {
    double t, p;
};
Condition Beside(double t, double p, bool temperature, double relative) {
    return temperature ? Condition{t + relative * (t + kZeroCelsius), p} : Condition{t, p * (1.0 + relative)};
}

// A solved value's rounding relative to it, for Beside: as many units in the last place of T (in
// kelvin, as the procedures take it) or of P as kValueRounding counts. kValueRounding of the value
// itself may be up to twice as many of its units, and so took a T some 75 units below a nearly pure
// liquid's bubble point, where the direct flash has no vapour, for one that meets a vapour fraction
// of 5e-10 given there to its rounding. units counts them otherwise (a given value's: 1).
double RoundingOf(double t, double p, bool temperature,
                  double units = kValueRounding / std::numeric_limits<double>::epsilon()) {
    const double at = temperature ? t + kZeroCelsius : p;
    return units * (std::nextafter(at, HUGE_VAL) - at) / at;
}

// The conditions a rounding away from t and p (RoundingOf below and above), of each of T and P that
// carries a solve's rounding (Rounded): where a solved state's own rounding reaches. A given T or P
// carries the rounding of a unit in its last place (T in kelvin, as the procedures take it): where
// the state changes fast with it (nearly pure water with 2e-11 of ethanol at its boiling point,
// whose vapour fraction a unit of T moves by 2e-4), the bases and the direct flash each compute it
// to no better, and answers 1e-6 apart are the same state.
std::vector<Condition> RoundingBeside(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved,
                                      double t, double p) {
    std::vector<Condition> sides;
    for (int k = 0; k < 4; ++k) {
        const double rounding = Rounded(model, solved, k) ? RoundingOf(t, p, k < 2) : RoundingOf(t, p, k < 2, 1.0);
        sides.push_back(Beside(t, p, k < 2, (k % 2 == 0 ? -1.0 : 1.0) * rounding));
    }
    return sides;
}

// Whether the given value is an enthalpy that a jump with ends e0 and e1 does not move (the liquid's
// and the vapour's alike, above a pure component's critical pressure, where the phase's fraction
// still jumps at the boiling line): it tells no mix of the ends, as every mix has it.
bool SameEnthalpy(const GivenValue& given, double e0, double e1) {
    return !given.fraction && !(std::fabs(e1 - e0) > kNearFraction * std::max(std::fabs(e0), std::fabs(e1)));
}

void TwoPhaseJumpMix(QX_COMPONENTLISTNAME& list, const std::vector<double>& in, bool tFree, const GivenValue& given,
                     double here, double& vapour, std::vector<double>& ys, std::vector<double>& xs) {
    // A pure component's boiling point, where the direct flash at T and P gives one end: the start
    // is the ends' mix, the vapour of the upper end's vapour and the liquid of the lower end's
    // liquid, as the two-liquid start has it.
    if (!given.known) return;
    const auto n = static_cast<int32_t>(ys.size());
    const auto f = static_cast<size_t>(2 * n);
    auto enthalpy = [&](const std::vector<double>& e) { return e[f] * e[f + 1] + (1.0 - e[f]) * e[f + 2]; };
    // An enthalpy that the direct flash at T and P meets itself is that flash's state there, as with
    // two liquids (InitialiseTwoLiquids): to its own rounding, or as far as the rounding of the free
    // T or P moves it on the side that holds no jump (the lesser move), the more beside 25 C, where
    // the enthalpies are 0 (methane with 1e-14 of water boils at 25.07 C at 384 bar, where H is
    // 2.5e-6 and a unit in the last place of T moves it by 2e-18). Pure methane at 359 bar, far above
    // its critical temperature, where the stand-in carries its vapour pressure and the phases'
    // enthalpies are one, jumps from liquid to vapour within the hair beside its boiling point
    // (kBesideJump), which moves H by the heat capacity alone: the ends' mix that met H put the
    // vapour fraction at 0.5, which no row moves, beside a T at the boiling point that misses H by
    // 5e-10 of itself (the direct flash's liquid lies 7.5e-9 K below), and the steps ended at the
    // iteration limit.
    if (!given.fraction) {
        const double miss = std::fabs(here - given.value);
        if (miss <= kValueRounding * std::fabs(given.value)) return;
        double move = HUGE_VAL;
        for (double side : {-1.0, 1.0}) {
            const Condition c = Beside(in[0], in[1], tFree, side * RoundingOf(in[0], in[1], tFree));
            std::vector<double> at(in), e;
            at[0] = c.t, at[1] = c.p;
            if (!CallProperties("VI55ZE_gpi2fe", list, at, {n}, e, {n, n}, 5)) return;
            move = std::min(move, std::fabs(enthalpy(e) - here));
        }
        if (miss <= move) return;
    }
    std::vector<double> ends[2];
    for (int k = 0; k < 2; ++k) {
        const Condition c = Beside(in[0], in[1], tFree, (k == 0 ? -1.0 : 1.0) * kBesideJump);
        std::vector<double> at(in);
        at[0] = c.t, at[1] = c.p;
        if (!CallProperties("VI55ZE_gpi2fe", list, at, {n}, ends[k], {n, n}, 5)) return;
    }
    if (!(std::fabs(ends[1][f] - ends[0][f]) > kNearFraction)) return;
    auto value = [&](const std::vector<double>& e) { return given.fraction ? e[f] : enthalpy(e); };
    const double e0 = value(ends[0]), e1 = value(ends[1]);
    if (!(given.value > std::min(e0, e1) && given.value < std::max(e0, e1))) return;
    if (SameEnthalpy(given, e0, e1)) return;
    // A mix within kNearFraction of an end is that end's state a hair beside the jump (a vapour a
    // hair above the boiling point), where the direct flash's start, its incipient phase's slack
    // told by its K-values, serves: where the direct flash at T and P has that end. Where it has
    // the other (pure oxygen at its boiling point, H the vapour's there, which the double of T
    // gives as the liquid), the start is the end's own state: from the liquid, the steps ended on
    // a vapour some 350 units in the last place of T below the boiling point.
    const double mixed = ends[0][f] + (given.value - e0) / (e1 - e0) * (ends[1][f] - ends[0][f]);
    const std::vector<double>& upper = ends[1][f] > ends[0][f] ? ends[1] : ends[0];
    const std::vector<double>& lower = ends[1][f] > ends[0][f] ? ends[0] : ends[1];
    if (!(mixed > kNearFraction && mixed < 1.0 - kNearFraction)) {
        const std::vector<double>& end = mixed >= 0.5 ? upper : lower;
        if (std::fabs(vapour - end[f]) <= kNearFraction) return;
        vapour = end[f];
        std::copy(end.begin(), end.begin() + n, ys.begin());
        std::copy(end.begin() + n, end.begin() + 2 * n, xs.begin());
        return;
    }
    vapour = mixed;
    std::copy(upper.begin(), upper.begin() + n, ys.begin());
    std::copy(lower.begin() + n, lower.begin() + 2 * n, xs.begin());
}

// A phase fraction below this may be one that the equations give as what larger ones leave of 1,
// known only to their rounding beside its own size.
constexpr double kSmallFraction = 1e-3;
// How near each component's amount in the phases is to its feed, relative to the feed: beyond
// what a direct flash converged to its own tolerance leaves (some 1e-12 of a major component),
// far below what a trace keeps of its balance where its phase's fraction is the rounding left of
// larger ones (some 1e-6 of it).
constexpr double kBalance = 1e-12;

// Phase p's fraction from the balances, where the fraction is what the other phases leave of 1
// and so keeps only their rounding beside its own size (a liquid of 1e-11 beside 0.8 and 0.2, or
// one of 1e-30 that only the closure's rounding holds: 0). Of the components whose balance is off
// beyond kBalance of their feed and that the phase holds, the one whose feed the other phases
// leave the largest part of (the difference keeps most digits) gives it, within what the closure
// can tell (some units in the last place of 1); 0 where the others hold the feed within kBalance
// of it. fractions[q] and in(k, q) are the phases' fractions and compositions; found tells
// whether a component gives one.
struct BalancedFraction {
    double value = 0.0, share = 0.0;
    bool found = false;
};
template <class In>
BalancedFraction FractionFromFeeds(const std::vector<double>& feeds, const double (&fractions)[3], size_t p,
                                   const In& in) {
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    BalancedFraction best;
    for (size_t k = 0; k < feeds.size(); ++k) {
        const double feed = feeds[k], x = in(k, p);
        if (!(feed >= DBL_MIN) || !(x > 0.0)) continue;
        double amount = 0.0, others = 0.0;
        for (size_t q = 0; q < 3; ++q) {
            amount += fractions[q] * in(k, q);
            if (q != p) others += fractions[q] * in(k, q);
        }
        if (std::fabs(amount - feed) <= kBalance * feed) continue;
        const double left = feed - others, share = left / feed;
        const double value = std::fabs(left) <= kBalance * feed ? 0.0 : left / x;
        if (!(value >= 0.0) || !(std::fabs(value - fractions[p]) <= 8.0 * kEps)) continue;
        if (!best.found || share > best.share) best = {value, share, true};
    }
    return best;
}

// The feed's share (of its sum) of the component that composition c holds most of, or 1 where it
// holds none.
double MajorShare(const std::vector<double>& feed, const std::vector<double>& c, double sum) {
    size_t major = feed.size();
    for (size_t k = 0; k < feed.size() && k < c.size(); ++k)
        if (c[k] > 0.0 && (major == feed.size() || c[k] > c[major])) major = k;
    return major < feed.size() && feed[major] > 0.0 && sum > 0.0 ? feed[major] / sum : 1.0;
}

// What the direct flash of a model's family gives: nothing where the model is none of the
// two-liquid flashes whose equations name their feed, a failure where the direct flash fails (an
// answer that no flash can check), or its state.
enum class DirectFlash { kNone, kFailed, kMade };

// A two-liquid model's variables, and the stand-in library's direct flash at its T, P and feed.
struct TwoLiquidFlash {
    QX_COMPONENTLISTNAME* list = nullptr;
    QX_VarParam *t = nullptr, *p = nullptr, *vf = nullptr, *lf1 = nullptr, *lf2 = nullptr;
    std::vector<QX_VarParam*> x1, x2, y, z;
    std::vector<bool> water;
    // The free-water flash: liquid 2 the water alone beside a vapour, and liquid 1 the liquid of
    // the others at every composition, as the flash's relations have it.
    bool freeWater = false;
    double tValue = 0.0, pValue = 0.0;
    std::vector<double> c[3];  // Y, X1, X2 of the direct flash (normalised; incipient where absent)
    double fraction[3] = {0.0, 0.0, 0.0};
    double feedSum = 1.0;  // what the model's feed sums to (FeedSum), which the flash takes normalised
    double h = 0.0;        // the state's enthalpy
    double waterH = 0.0;   // liquid 2's molar enthalpy (the free water's: water alone at T and P)
    // Where they are numbers, the temperature and the pressure of the flash in place of the model's.
    double tInstead = std::numeric_limits<double>::quiet_NaN(), pInstead = tInstead;

    // With given, the free one of T and P at which the direct flash meets the given values (its
    // first output).
    double found = 0.0;

    // The state's enthalpy as the model's equations hold it for a feed that sums to sum: the phases
    // hold the feed as it stands, and the free water is water alone, its enthalpy that of water
    // whatever the phases' sums.
    double EquationH(double sum) const { return sum * h + (freeWater ? (1.0 - sum) * fraction[2] * waterH : 0.0); }

    // The direct flash of the model's family beside at's T (temperature, relative to T in kelvin)
    // or P by relative, at its feed: where the state jumps at T and P, the flash there has one end
    // of the jump and these the other.
    DirectFlash FlashBeside(QX_ModelType& model, const TwoLiquidFlash& at, bool temperature, double relative) {
        const Condition moved = Beside(at.tValue, at.pValue, temperature, relative);
        (temperature ? tInstead : pInstead) = temperature ? moved.t : moved.p;
        return Flash(model);
    }

    // The direct flash of the model's family at its T, P and feed, into c and fraction; with given
    // (a model with a vapour), the flash at the two given values (first and second, as the
    // entry's name orders them) and the feed, whose state the first output leads, into found.
    DirectFlash Flash(QX_ModelType& model, const FlashGiven* given = nullptr) {
        const Members find{model};
        list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
        t = find("T"), p = find("P"), vf = find("VF"), lf1 = find("LF1"), lf2 = find("LF2");
        if (list == nullptr || t == nullptr || p == nullptr || lf1 == nullptr || lf2 == nullptr)
            return DirectFlash::kNone;
        const int32_t n = list->v().SetSize();
        if (n < 1) return DirectFlash::kNone;
        const auto un = static_cast<size_t>(n);
        x1 = ByComponent(model, "X1", *list), x2 = ByComponent(model, "X2", *list), z = ByComponent(model, "Z", *list);
        y = vf ? ByComponent(model, "Y", *list) : std::vector<QX_VarParam*>(un, nullptr);
        if (x1.size() != un || x2.size() != un || z.size() != un || y.size() != un || (given && vf == nullptr))
            return DirectFlash::kNone;
        water.assign(un, false);
        std::vector<double> feed;
        for (size_t k = 0; k < un; ++k) {
            feed.push_back(QX_ProcedureType::Real(*z[k]));
            water[k] = IsWater(list->v().String(static_cast<int32_t>(k)));
        }
        if (!NamesFeed(model, z)) return DirectFlash::kNone;
        const Identification id = IdentificationOf(model);
        const bool decant = Decants(model, x2, water);
        freeWater = decant && !id.has;
        tValue = std::isnan(tInstead) ? QX_ProcedureType::Real(*t) : tInstead;
        pValue = std::isnan(pInstead) ? QX_ProcedureType::Real(*p) : pInstead;
        std::vector<std::vector<double>> inputs = {
            {given ? given->first : tValue}, {given ? given->second : pValue}, feed, {}};
        std::vector<int32_t> inputDims = {0, 0, n, 0};
        auto text = [](const char* value) {
            std::vector<double> field;
            AppendText(field, value);
            return field;
        };
        inputs[3] = text(decant ? "DECANT" : "FULL");
        std::string entry = std::string("VI55ZE_gpi3") + (given ? given->entry : "fh");
        if (id.has || vf == nullptr) {
            entry = vf ? entry + "kc" : "pk_liquid_split";
            inputs.push_back(text(id.method.c_str()));
            inputDims.push_back(0);
            std::vector<double> keys;
            for (const std::string& k : id.keys) AppendText(keys, k.c_str());
            if (keys.empty()) AppendText(keys, "");
            inputDims.push_back(static_cast<int32_t>(keys.size() / 5));
            inputs.push_back(std::move(keys));
        }
        // Outputs: Y, X1, X2, the vapour fraction, liquid 2's fraction and the three enthalpies; with
        // given values the free one of T and P (and the vapour fraction where an enthalpy is given)
        // first, the vapour fraction given or there, not after the compositions.
        std::vector<double> out;
        if (given != nullptr) {
            std::vector<int32_t> sizes(given->head, 0);
            sizes.insert(sizes.end(), {n, n, n, 0, 0, 0, 0});
            if (!CallProperties(entry.c_str(), *list, inputs, inputDims, out, sizes)) return DirectFlash::kFailed;
            found = out[0];
            return DirectFlash::kMade;
        }
        if (!CallProperties(entry.c_str(), *list, inputs, inputDims, out, {n, n, n, 0, 0, 0, 0, 0}))
            return DirectFlash::kFailed;
        for (size_t k = 0; k < 3; ++k)
            c[k].assign(out.begin() + static_cast<std::ptrdiff_t>(k * un),
                        out.begin() + static_cast<std::ptrdiff_t>((k + 1) * un));
        fraction[0] = out[3 * un], fraction[1] = 1.0 - out[3 * un] - out[3 * un + 1], fraction[2] = out[3 * un + 1];
        h = fraction[0] * out[3 * un + 2] + fraction[1] * out[3 * un + 3] + fraction[2] * out[3 * un + 4];
        waterH = out[3 * un + 4];
        // Liquid 1's fraction is what the others leave of 1, and so is liquid 2's where the flash
        // numbers its liquids reversed (the water's liquid 1): what rounding leaves of it where the
        // others make up the whole (0.8 and 0.2 less an ulp) is no liquid, and its composition is
        // the incipient one, which the start scales to what equilibrium gives it.
        // The rounding taken from an absent liquid is the largest phase's: the fractions still sum
        // to 1 (a dew point's vapour is 1 exactly, not 1 less an ulp or two). Free water is the
        // flash's own figure of water alone, whose rounding is that of the water's balance: 9e-20
        // of it beside a cold gas with 7e-14 of water is the water that the saturated vapour
        // leaves, and a start without it put that water into an incipient liquid 1 of 1e-15. So is
        // liquid 2 of two full liquids, its rounding that of its major component's balance: 1.7e-19
        // of the water's liquid beside nitrogen with 3e-12 of water at -129 C went to liquid 1.
        feedSum = FeedSum(feed.begin(), feed.end());
        double waterFeed = 0.0;
        for (size_t k = 0; k < un; ++k) waterFeed += water[k] ? feed[k] : 0.0;
        bool zeroed = false;
        for (int k = 1; k < 3; ++k) {
            const double scale = k == 2 && freeWater && waterFeed > 0.0 ? waterFeed / feedSum
                                 : k == 2                               ? MajorShare(feed, c[2], feedSum)
                                                                        : 1.0;
            if (fraction[k] != 0.0 && LeftByClosure(fraction[k] / scale)) fraction[k] = 0.0, zeroed = true;
        }
        if (zeroed) {
            const size_t largest = static_cast<size_t>(std::max_element(fraction, fraction + 3) - fraction);
            double others = 0.0;
            for (size_t k = 0; k < 3; ++k)
                if (k != largest) others += fraction[k];
            fraction[largest] = 1.0 - others;
        }
        // Liquid 1 may hold a trace below the rounding of the others, which its balance tells: the
        // balance of the feed as the flash takes it, normalised.
        for (double& e : feed) e /= feedSum;
        const BalancedFraction traced = FractionFromFeeds(
            feed, fraction, 1, [&](size_t k, size_t q) { return q == 0 && vf == nullptr ? 0.0 : c[q][k]; });
        if (traced.found) fraction[1] = traced.value;
        if (vf == nullptr) {
            // Without a vapour the liquids share what the flash found of them.
            const double liquid = fraction[1] + fraction[2];
            if (!(liquid > 0.0)) return DirectFlash::kFailed;
            fraction[0] = 0.0, fraction[1] /= liquid, fraction[2] /= liquid;
        }
        return DirectFlash::kMade;
    }
};

// Beside free water, liquid 1's fraction at a bubble point where the direct flash d has a vapour of
// the others' trace at the point's T: liquid 1 takes each other component's amount in the two
// (its vapour's share joins it) beside the water that it holds, as its share of liquid 1 stands;
// each other's composition in liquid 1 and in the incipient vapour takes the factor that keeps its
// amount, so that its K-value stays and liquid 1's composition still sums to 1.
double LiquidOfTheOthersAtABubblePoint(TwoLiquidFlash& d) {
    const double vapour = d.fraction[0], liquid = d.fraction[1];
    const size_t n = d.c[1].size();
    if (d.c[0].size() != n) return liquid + vapour;
    auto amount = [&](size_t i) { return liquid * d.c[1][i] + vapour * d.c[0][i]; };
    double others = 0.0, water = 0.0;  // the others' amounts, and the water's share of liquid 1
    for (size_t i = 0; i < n; ++i) {
        if (d.water[i])
            water += d.c[1][i];
        else
            others += amount(i);
    }
    const double joined = others / (1.0 - water);
    if (!(joined > 0.0) || !std::isfinite(joined)) return liquid + vapour;
    for (size_t i = 0; i < n; ++i) {
        if (d.water[i] || !(d.c[1][i] > 0.0)) continue;
        const double factor = amount(i) / (joined * d.c[1][i]);
        d.c[1][i] *= factor, d.c[0][i] *= factor;
    }
    return joined;
}

// Whether two phase fractions lie apart beyond the room in which either is met (FractionRoom).
bool TellsApart(double a, double b) { return std::fabs(a - b) > std::max(FractionRoom(a), FractionRoom(b)); }

// The ends of a jump of the direct flash d's state at its T (temperature) or P: the flashes a hair
// (kBesideJump) below and above, where their vapour fractions differ by more than kNearFraction,
// or, fine, where their rooms tell them apart (TellsApart: beside 0 or 1, relative to the distance
// from it). False where there is none.
bool JumpEndsOf(QX_ModelType& model, const TwoLiquidFlash& d, bool temperature, TwoLiquidFlash ends[2],
                bool fine = false) {
    for (int k = 0; k < 2; ++k) {
        ends[k].tInstead = d.tInstead, ends[k].pInstead = d.pInstead;
        if (ends[k].FlashBeside(model, d, temperature, (k == 0 ? -1.0 : 1.0) * kBesideJump) != DirectFlash::kMade)
            return false;
    }
    const double a = ends[0].fraction[0], b = ends[1].fraction[0];
    return fine ? TellsApart(a, b) : std::fabs(b - a) > kNearFraction;
}

// The mix lambda of a jump's ends (0 the first end, 1 the second) that meets a given enthalpy, or
// the nearer end where the mix lies within kNearFraction of it in every phase's fraction: that
// end's state a hair beside the jump, as in the two-phase start (a pure component's liquid whose
// enthalpy at its boiling point lies a hair above that of the liquid a hair below it). Mixed, the
// start has a vapour of some 1e-10 at the direct flash's boiling point, which the equations' own, a
// hair apart, does not hold. A given fraction is met by the mix itself, however near an end.
double MixOrEnd(const TwoLiquidFlash (&ends)[2], double lambda, const GivenValue& given) {
    double apart = 0.0;
    for (int k = 0; k < 3; ++k) apart = std::max(apart, std::fabs(ends[1].fraction[k] - ends[0].fraction[k]));
    if (given.fraction || std::min(lambda, 1.0 - lambda) * apart > kNearFraction) return lambda;
    return lambda < 0.5 ? 0.0 : 1.0;
}

// The state between the ends of a jump at lambda (0 the first end, 1 the second): in fractions on
// the line between the ends', at at's T and P, each component shared between the phases as the
// first end's compositions share it (present there or incipient: the ratios of one T and P, the
// same at both ends) and met to the feed. A major component's compositions are the ends'; a trace
// spreads over the phases as their fractions do (a trace in a nearly pure component's vapour lies
// between its incipient share at the bubble point and its feed at the dew point).
TwoLiquidFlash MixOf(const TwoLiquidFlash& first, const TwoLiquidFlash& second, double lambda,
                     const TwoLiquidFlash& at) {
    TwoLiquidFlash mix = first;
    for (int k = 0; k < 3; ++k) mix.fraction[k] = first.fraction[k] + lambda * (second.fraction[k] - first.fraction[k]);
    mix.tValue = at.tValue, mix.pValue = at.pValue;
    const size_t n = first.c[0].size();
    if (first.c[1].size() != n || first.c[2].size() != n) return mix;
    for (size_t i = 0; i < n; ++i) {
        size_t richest = 0;
        double feed = 0.0;
        for (size_t k = 0; k < 3; ++k) {
            feed += first.fraction[k] * first.c[k][i];
            if (first.c[k][i] > first.c[richest][i]) richest = k;
        }
        const double reference = first.c[richest][i];
        if (!(reference > 0.0)) continue;
        double spread = 0.0;  // the mix's amount over the richest phase's composition
        for (size_t k = 0; k < 3; ++k) spread += mix.fraction[k] * (first.c[k][i] / reference);
        if (!(spread > 0.0)) continue;
        for (size_t k = 0; k < 3; ++k) mix.c[k][i] = feed / spread * (first.c[k][i] / reference);
    }
    for (std::vector<double>& c : mix.c) {
        double sum = 0.0;
        for (double v : c) sum += v;
        if (sum > 0.0)
            for (double& v : c) v /= sum;
    }
    return mix;
}

// Whether a flash's two liquids hold each component alike, to kNearComposition of its share.
bool LiquidsAlike(const TwoLiquidFlash& f) {
    if (f.c[1].size() != f.c[2].size()) return false;
    for (size_t i = 0; i < f.c[1].size(); ++i)
        if (std::fabs(f.c[1][i] - f.c[2][i]) > kNearComposition * std::max(f.c[1][i], f.c[2][i])) return false;
    return true;
}

// How far apart, in the logarithms of their ratios to the vapour, liquid q of a and liquid r of b
// share the components: phases of one T and P in equilibrium with the vapour share them alike.
double RatiosApart(const TwoLiquidFlash& a, int q, const TwoLiquidFlash& b, int r) {
    double apart = 0.0;
    for (size_t i = 0; i < a.c[q].size() && i < b.c[r].size(); ++i) {
        const double x = a.c[q][i], xv = a.c[0][i], y = b.c[r][i], yv = b.c[0][i];
        if (x > 0.0 && xv > 0.0 && y > 0.0 && yv > 0.0) apart += std::fabs(std::log((x / xv) / (y / yv)));
    }
    return apart;
}

// Whether the liquid that forms at an end without liquids (none) is numbered the other way than
// the other end's present liquid: the one that shares each component with the vapour as that
// present liquid does is none's other liquid.
bool FormsSwapped(const TwoLiquidFlash& none, const TwoLiquidFlash& present) {
    double kept = 0.0, swapped = 0.0;
    for (int q = 1; q < 3; ++q)
        if (present.fraction[q] > 0.0)
            kept += RatiosApart(present, q, none, q), swapped += RatiosApart(present, q, none, 3 - q);
    return swapped < kept;
}

// Numbers the liquids of one end of a jump (none) as the other end (present) numbers its present
// liquid, where the identification rule alone numbers them at none. An end without liquids numbers
// its two incipient ones by that rule alone, which may give the liquid that forms there the other
// number than the end that has it present: by density the oxygen's liquid that forms at nearly pure
// oxygen's dew point is liquid 2 beside the water's incipient liquid (oxygen with 9e-4 of water,
// the lighter), where the bubble point a hair below has it as liquid 1 (4.5e-22 of water at 45
// bar). The liquid that forms is the one that shares each component with the vapour as the other
// end's present liquid does (the ratios of one T and P, which the mix keeps); the water's liquid
// holds the trace some 1e11 times as richly. Such an end's liquids are numbered as the other end's,
// where that keeps those ratios the closer (in their logarithms). An end whose one present liquid
// is alike its incipient one is one liquid under either number, and the rule may number it either
// way: it takes the number of the other end's one present liquid. A hair beside the bubble point of
// nearly pure water with 1.2e-9 of propane at 403 C, P free, the state a hair below P has a vapour
// of 0.54 beside a liquid 2 of the incipient liquid 1's composition, where the bubble point has the
// liquid as liquid 1; their mix at a vapour of 1.6e-6 gave the absent liquid 2 a share of 1.3e-6,
// and the steps split the one liquid in two.
void NumberLiquidsAs(TwoLiquidFlash& none, const TwoLiquidFlash& present) {
    if (none.fraction[1] == 0.0 && none.fraction[2] == 0.0) {
        if (FormsSwapped(none, present)) {
            std::swap(none.c[1], none.c[2]);
            // Where the other end's one present liquid is alike its incipient one, the rule numbers
            // it as one liquid, and so the liquid that forms here keeps that number only as one
            // liquid: the other incipient liquid takes its composition, as the rule leaves the
            // absent one beside one liquid. Apart, the rule numbers the two by density again: at
            // nearly pure CO2's boiling jump with 5e-21 of water at 0.26 bar the dew point's
            // incipient liquid of the water (CO2 with 1e-6 of water) is the lighter, where the
            // bubble point's liquid is liquid 1 beside an incipient liquid within 1e-9 of it, and
            // a vapour fraction from 0.5 to 1 - 1e-12 mixed from the dew point had liquid 1 beside
            // that lighter absent liquid 2, which the check refused as numbered against the density.
            if (LiquidsAlike(present) && (present.fraction[1] > 0.0) != (present.fraction[2] > 0.0))
                for (int q = 1; q < 3; ++q)
                    if (present.fraction[q] > 0.0) none.c[3 - q] = none.c[q];
        }
        return;
    }
    const bool one = (none.fraction[1] > 0.0) != (none.fraction[2] > 0.0),
               otherOne = (present.fraction[1] > 0.0) != (present.fraction[2] > 0.0);
    if (!one || !otherOne || (none.fraction[1] > 0.0) == (present.fraction[1] > 0.0) || !LiquidsAlike(none)) return;
    std::swap(none.c[1], none.c[2]);
    std::swap(none.fraction[1], none.fraction[2]);
}

// Numbers the ends of a jump for their mix made from ends[from] (MixOf, whose compositions are that
// end's), each end's liquids as the other's (NumberLiquidsAs), but where the end that the mix is
// made from has no liquids and the other's one liquid is alike its incipient one: that liquid is
// one liquid under either number, and takes the number of the liquid that forms at the first end,
// whose own numbering stays. Inside the jump the direct flash numbers its liquid by its own
// incipient one: nearly pure water with 5.4e-10 of toluene at 207 bar has its bubble point's liquid
// alike its incipient one, liquid 2 as the water's, and 6e-8 K above, a hair below the dew point,
// the forming liquid as liquid 1 beside a water-richer incipient liquid 2. A vapour fraction of
// 1 - 1e-9 mixed from the dew point with the liquid numbered as the bubble point's was a root of
// the rows (its absent liquid 1 the present one's copy) that the check refused as not the direct
// flash's.
void NumberEnds(TwoLiquidFlash (&ends)[2], int from) {
    TwoLiquidFlash &first = ends[from], &other = ends[1 - from];
    const bool oneLiquid = (other.fraction[1] > 0.0) != (other.fraction[2] > 0.0);
    if (first.fraction[1] == 0.0 && first.fraction[2] == 0.0 && oneLiquid && LiquidsAlike(other)) {
        if (FormsSwapped(first, other)) {
            std::swap(other.c[1], other.c[2]);
            std::swap(other.fraction[1], other.fraction[2]);
        }
        return;
    }
    for (int k = 0; k < 2; ++k) NumberLiquidsAs(ends[k], ends[1 - k]);
}

// Gives a jump's mix of one liquid whose absent partner is the present liquid's copy the partner
// that the first of the flashes from (the direct flash at the mix's T and P, then the jump's ends a
// hair beside) holds apart from its own one present liquid: each component shared between the two
// as there, the ratios of one T and P. Where an end's two liquids are alike (to the rule's 1e-9),
// the procedure gives the absent one the other's copy, not a phase of its own, and so does the mix
// made from that end; the mix's traces, spread afresh, may take the two apart, and the rule then
// numbers them by the partner that the copy stands for. Nearly pure water with 1.8e-9 of methanol
// at 370.6 C, a vapour fraction of 0.51 given with P free: the dew point's incipient liquids hold
// 8.1e-10 of it alike, and the mix from there, its liquid of 1.1e-9 beside a copy, one liquid that
// the rule names liquid 2, where the direct flash has liquid 1 beside the water's own liquid with
// 1 % as much of the methanol; the check refused the state that the steps kept.
void PartnerAsIn(TwoLiquidFlash& mix, std::initializer_list<const TwoLiquidFlash*> from) {
    if ((mix.fraction[1] > 0.0) == (mix.fraction[2] > 0.0) || mix.c[1] != mix.c[2]) return;
    const int q = mix.fraction[1] > 0.0 ? 1 : 2;
    const size_t n = mix.c[q].size();
    for (const TwoLiquidFlash* f : from) {
        if ((f->fraction[1] > 0.0) == (f->fraction[2] > 0.0) || LiquidsAlike(*f)) continue;
        const int p = f->fraction[1] > 0.0 ? 1 : 2;
        if (f->c[p].size() != n || f->c[3 - p].size() != n) continue;
        std::vector<double>& partner = mix.c[3 - q];
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) {
            if (f->c[p][i] > 0.0) partner[i] = mix.c[q][i] * (f->c[3 - p][i] / f->c[p][i]);
            sum += partner[i];
        }
        if (sum > 0.0)
            for (double& v : partner) v /= sum;
        return;
    }
}

// Numbers a jump's mix of one liquid by the identification rule over its own two liquids, the
// present one and its incipient partner, as the direct flash numbers its own: the mix's traces are
// spread afresh over its phases, and whether the two come out alike (to the rule's 1e-9) is the
// mix's, not its end's. One liquid goes whole to the liquid that the rule names, the other absent
// of the same composition. CO2 with 5e-19 of water at 30 bar: the dew point's incipient liquid of
// the water holds 1.1e-9 of it, apart from the forming liquid, which by density is liquid 2; in
// their mix at a vapour fraction of 0.61 it holds 7e-10 and is alike, one liquid, liquid 1. Beside
// free water the liquids' numbers are the flash's own: liquid 2 the water alone.
void NumberByRule(QX_ModelType& model, TwoLiquidFlash& mix) {
    if (mix.list == nullptr || mix.freeWater || (mix.fraction[1] > 0.0) == (mix.fraction[2] > 0.0)) return;
    const int q = mix.fraction[1] > 0.0 ? 1 : 2;
    const int32_t order =
        OrderByRule(model, *mix.list, IdentificationOf(model), mix.c[1], mix.c[2], mix.x2, mix.water, q);
    if (order == 1) {
        std::swap(mix.c[1], mix.c[2]);
        std::swap(mix.fraction[1], mix.fraction[2]);
    } else if (order == 2 || order == 3) {
        const int t = order == 2 ? 1 : 2;
        if (t == q) return;
        mix.fraction[t] = mix.fraction[q], mix.fraction[q] = 0.0;
        mix.c[t] = mix.c[q];
    }
}

}  // namespace

namespace {

// Whether the direct flash's state jumps at t and p along T (temperature) or P: a jump is one that
// no hair closes, the vapour fractions a unit or two in the last place below and above still
// differing, where a steep but smooth change (a vapour fraction near a phase border, a component
// all but pure) closes as the hair shrinks. Where whole, the states a hair beside must also be the
// jump's ends kBesideJump away, for a state between those to be a mix of the jump's ends: a narrow
// but smooth band (the two phases of nearly pure water with 1e-12 of methane span some 1e-8 bar,
// where the vapour fraction moves by some 3e-6 a unit in the last place of P) differs there by far
// more than at the hair. Doubles cannot tell its state to the hair either, so that it jumps as a
// flash procedure at T and P has it. A whole jump is one wherever its ends are told apart
// (TellsApart), a trace's too: the vapour of 6e-10 that forms at once at the three-phase point of
// nearly pure water and a trace of pentane beside the free water.
bool Jumps(QX_ModelType& model, double t, double p, bool temperature, bool whole = false) {
    double h = 0.0, vf[2] = {0.0, 0.0}, beside[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const double sign = k == 0 ? -1.0 : 1.0;
        const Condition c = Beside(t, p, temperature, sign * kJumpHair);
        if (!DirectStateAt(model, c.t, c.p, h, vf[k])) return false;
        if (!whole) continue;
        const Condition far = Beside(t, p, temperature, sign * kBesideJump);
        if (!DirectStateAt(model, far.t, far.p, h, beside[k])) return false;
    }
    const double jump = std::fabs(vf[1] - vf[0]);
    if (!whole) return jump > kNearFraction;
    return TellsApart(vf[0], vf[1]) && std::fabs(beside[0] - vf[0]) <= kJumpEnds * jump &&
           std::fabs(beside[1] - vf[1]) <= kJumpEnds * jump;
}

// Whether the direct flash's state jumps whole between the adjacent doubles lower and upper of T
// (temperature) or P, as Jumps holds a hair's states: the doubles' own states told apart, and those
// kBesideJump below and above them the jump's ends to kJumpEnds of it. The hair's units about one of
// the doubles may fall where the flash goes to and fro: nearly pure water with 2.5e-6 of propane at
// 161 bar, whose propane's liquid boils away whole between adjacent doubles of T at 191.17 C, has
// its vapour of 2.7e-6 again at the double seven units below the jump's lower one, so that the
// hair's states were alike, the jump was taken for a smooth change within the rounding of T, and a
// vapour of 1e-9 given there, taken out of liquid 1 one for one (the propane's balance off by 7e-7
// of its feed), passed the checks after the solve.
bool WholeBetweenAdjacent(QX_ModelType& model, const Condition& lower, const Condition& upper, bool temperature) {
    const Condition below = Beside(lower.t, lower.p, temperature, -kBesideJump),
                    above = Beside(upper.t, upper.p, temperature, kBesideJump);
    double h = 0.0, vLower = 0.0, vUpper = 0.0, vBelow = 0.0, vAbove = 0.0;
    if (!DirectStateAt(model, lower.t, lower.p, h, vLower) || !DirectStateAt(model, upper.t, upper.p, h, vUpper) ||
        !TellsApart(vLower, vUpper) || !DirectStateAt(model, below.t, below.p, h, vBelow) ||
        !DirectStateAt(model, above.t, above.p, h, vAbove))
        return false;
    const double jump = std::fabs(vUpper - vLower);
    return std::fabs(vBelow - vLower) <= kJumpEnds * jump && std::fabs(vAbove - vUpper) <= kJumpEnds * jump;
}

// The conditions at the adjacent doubles of T or P about where the direct flash's vapour fraction
// moves most on the way from t and p to c (beside them within the rounding of T or P), halved to
// them: the lower first (toT, where given, gets the one on t and p's side). None where the
// fraction at the two ends is not told apart.
std::optional<std::array<Condition, 2>> AdjacentAcross(QX_ModelType& model, double t, double p, const Condition& c,
                                                       Condition* toT = nullptr) {
    const bool temperature = c.t != t;
    double h = 0.0, near = temperature ? t : p, far = temperature ? c.t : c.p, vNear = 0.0, vFar = 0.0;
    auto at = [&](double x, double& vf) {
        return DirectStateAt(model, temperature ? x : t, temperature ? p : x, h, vf);
    };
    if (!at(near, vNear) || !at(far, vFar) || !TellsApart(vNear, vFar)) return std::nullopt;
    for (double mid = 0.5 * (near + far); mid != near && mid != far; mid = 0.5 * (near + far)) {
        double vMid = 0.0;
        if (!at(mid, vMid)) return std::nullopt;
        if (std::fabs(vMid - vNear) >= std::fabs(vFar - vMid))
            far = mid, vFar = vMid;
        else
            near = mid, vNear = vMid;
    }
    auto condition = [&](double x) { return temperature ? Condition{x, p} : Condition{t, x}; };
    if (toT != nullptr) *toT = condition(near);
    return std::array<Condition, 2>{condition(std::min(near, far)), condition(std::max(near, far))};
}

// The conditions at the adjacent doubles of T or P between which the direct flash's state jumps
// whole (Jumps) on the way from t and p to c (AdjacentAcross): whole at a hair about them, or
// between those doubles themselves (WholeBetweenAdjacent). None where it moves there smoothly.
std::optional<std::array<Condition, 2>> WholeJumpBetween(QX_ModelType& model, double t, double p, const Condition& c) {
    Condition nearT{t, p};
    const std::optional<std::array<Condition, 2>> across = AdjacentAcross(model, t, p, c, &nearT);
    if (!across) return std::nullopt;
    const bool temperature = c.t != t;
    if (!Jumps(model, nearT.t, nearT.p, temperature, true) &&
        !WholeBetweenAdjacent(model, (*across)[0], (*across)[1], temperature))
        return std::nullopt;
    return across;
}

// Whether the direct flash moves from its state at t and p to that at c smoothly, with no whole
// jump between (WholeJumpBetween): what the rounding of a solved T or P lets a state's values lie
// off the direct flash's by. Across a whole jump the fractions move by the jump itself (the vapour
// of water and oxygen from 0 to 0.047 between adjacent doubles of T, where the oxygen's liquid
// boils away), by which no rounding lets them move apart: a state there is one of the jump's ends
// or their mix.
bool SmoothlyBeside(QX_ModelType& model, double t, double p, const Condition& c) {
    return !WholeJumpBetween(model, t, p, c).has_value();
}

}  // namespace

namespace {

// Where the direct flash's state meets target (its vapour fraction, byFraction, or its enthalpy)
// between adjacent doubles of the free T (temperature) or P, within a rounding (kValueRounding, or
// reach relative to the value) of value: a search that found value met the target only to its own
// tolerance, and beside a pure component's boiling point the jump lies some units in the last place
// away, out of a hair's reach. The ends lo and hi and the direct flash's values there (g); bracketed
// where the ends of that rounding bracket the target, adjacent where the halving reached adjacent
// doubles.
struct Crossing {
    double lo = 0.0, hi = 0.0, gLo = 0.0, gHi = 0.0;
    bool bracketed = false, adjacent = false;
};
Crossing CrossingNear(QX_ModelType& model, bool temperature, double value, double other, bool byFraction, double target,
                      double reach = kValueRounding) {
    auto at = [&](double x, double& g) {
        double h = 0.0, vf = 0.0;
        const bool made = DirectStateAt(model, temperature ? x : other, temperature ? other : x, h, vf);
        g = byFraction ? vf : h;
        return made;
    };
    auto moved = [&](double relative) {
        const Condition c = Beside(temperature ? value : other, temperature ? other : value, temperature, relative);
        return temperature ? c.t : c.p;
    };
    Crossing c;
    c.lo = moved(-reach), c.hi = moved(reach);
    if (!at(c.lo, c.gLo) || !at(c.hi, c.gHi) || !((target - c.gLo) * (c.gHi - target) > 0.0)) return c;
    c.bracketed = true;
    const bool rising = c.gHi > c.gLo;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (c.lo + c.hi);
        double g = 0.0;
        if (mid <= c.lo || mid >= c.hi) {
            c.adjacent = true;
            break;
        }
        if (!at(mid, g)) break;
        if ((g < target) == rising)
            c.lo = mid, c.gLo = g;
        else
            c.hi = mid, c.gHi = g;
    }
    return c;
}

// The most that the direct flash's vapour fraction, or its enthalpy over 1 + its size, moves between
// adjacent doubles of T or P in a band that doubles tell: ten times what a solved state is held to.
// A jump moves it from one end to the other.
constexpr double kTellingStep = 10.0 * kNearFraction;

// Whether doubles tell the state where the direct flash crosses target (its vapour fraction,
// byFraction, or its enthalpy) at the adjacent doubles of crossing: the two differ by no more than
// kTellingStep, and one of them meets a given fraction as a solved state is held to it (to
// kNearFraction of its own size and of its distance from 1). A steep but smooth band does (beside a
// nearly pure component's boiling point the fraction may move by 6e-8 a unit in the last place of P,
// by more than kNearFraction over the hair's few units); a jump does not, however near one of its
// ends the target lies.
bool DoublesTell(const Crossing& crossing, bool byFraction, double target) {
    if (!crossing.adjacent) return false;
    const double step = std::fabs(crossing.gHi - crossing.gLo);
    if (!byFraction) return step <= kTellingStep * (1.0 + std::fabs(target));
    const double room = FractionRoom(target);
    return step <= kTellingStep && std::min(std::fabs(crossing.gLo - target), std::fabs(crossing.gHi - target)) <= room;
}

// Whether an enthalpy h of the direct flash meets the given target to its rounding.
bool MeetsEnthalpy(double h, double target) { return std::fabs(h - target) <= kValueRounding * std::fabs(target); }

// Inside a band of two phases a few units in the last place of T wide the direct flash's enthalpy
// goes to and fro between adjacent doubles, so that it crosses the target at more than one pair of
// them: the double nearest the crossing's ends, within a rounding (kValueRounding) of value, whose
// enthalpy meets target to its rounding; NaN where none does. Nearly pure water with 1e-20 of butane
// at 1 bar has its band within some fifteen units of T, and H drawn at one of them was crossed at
// another pair, 5.6e-8 off; from there the steps, whose slopes span the band, left it for the flats
// beside and ended where none lowered the residuals. A smooth band's enthalpy crosses once.
double DoubleThatMeets(QX_ModelType& model, bool temperature, double value, double other, const Crossing& crossing,
                       double target) {
    auto meets = [&](double x) {
        double h = 0.0, vf = 0.0;
        return DirectStateAt(model, temperature ? x : other, temperature ? other : x, h, vf) &&
               MeetsEnthalpy(h, target);
    };
    const Condition lo = Beside(temperature ? value : other, temperature ? other : value, temperature, -kValueRounding),
                    hi = Beside(temperature ? value : other, temperature ? other : value, temperature, kValueRounding);
    const double first = temperature ? lo.t : lo.p, last = temperature ? hi.t : hi.p;
    double down = crossing.lo, up = crossing.hi;
    while (down > first || up < last) {
        if (down > first && meets(down = std::nextafter(down, -HUGE_VAL))) return down;
        if (up < last && meets(up = std::nextafter(up, HUGE_VAL))) return up;
    }
    return std::nan("");
}

}  // namespace

std::string InsideAJump(QX_ModelType& model, bool temperature, double value, double other, bool byFraction,
                        double target, double* met) {
    double h[2] = {0.0, 0.0}, vf[2] = {0.0, 0.0};
    // The jump at value, or else at the adjacent doubles near it that meet the target.
    auto jumpsAt = [&](double x) {
        return Jumps(model, temperature ? x : other, temperature ? other : x, temperature);
    };
    // An enthalpy that the direct flash's state at value, or at an end of its crossing, or else at
    // another double within the rounding (DoubleThatMeets), meets to its rounding is that state's,
    // however far apart the states of adjacent doubles lie (inside a band of two phases a few units
    // in the last place of T wide, where the enthalpy moves to and fro between them); else the end of
    // the crossing whose state is nearer the target where doubles tell it, its step to the other
    // being small.
    auto meets = [&](double g) { return MeetsEnthalpy(g, target); };
    double hAt = 0.0, vfAt = 0.0;
    if (!byFraction && DirectStateAt(model, temperature ? value : other, temperature ? other : value, hAt, vfAt) &&
        meets(hAt))
        return {};
    const Crossing crossing = CrossingNear(model, temperature, value, other, byFraction, target);
    const bool lower = std::fabs(crossing.gLo - target) <= std::fabs(crossing.gHi - target);
    if (!byFraction && crossing.adjacent && !meets(crossing.gLo) && !meets(crossing.gHi)) {
        const double x = DoubleThatMeets(model, temperature, value, other, crossing, target);
        if (!std::isnan(x)) {
            if (met != nullptr) *met = x;
            return {};
        }
    }
    if (DoublesTell(crossing, byFraction, target) ||
        (!byFraction && crossing.adjacent && meets(lower ? crossing.gLo : crossing.gHi))) {
        if (met != nullptr) *met = lower ? crossing.lo : crossing.hi;
        return {};
    }
    if (!jumpsAt(value)) {
        if (!crossing.bracketed || crossing.hi == value || !jumpsAt(crossing.hi)) {
            // No jump that a hair shows, but a given fraction that neither of the adjacent doubles
            // between which the direct flash crosses it meets as a solved state is held to (a
            // vapour fraction of 1 - 1e-12 beside nearly pure water's dew point, where the
            // fraction moves by 8e-10 a unit in the last place of T): the procedure gives only
            // those doubles' states.
            if (!byFraction || !crossing.adjacent) return {};
            std::ostringstream line = MessageStream();
            line << "VF = " << target << " lies between the direct flash's states at adjacent doubles of "
                 << (temperature ? "T, " : "P, ") << crossing.lo << " and " << crossing.hi
                 << ", whose vapour fractions are " << crossing.gLo << " and " << crossing.gHi
                 << ": doubles cannot tell the state, and the flash procedure at T and P gives only theirs; "
                    "FLASHBASIS \"Equation\" solves such a state";
            return line.str();
        }
        value = crossing.hi;
    }
    const double t = temperature ? value : other, p = temperature ? other : value;
    if (Members{model}("LF1") != nullptr) {
        TwoLiquidFlash at, jump[2];
        (temperature ? at.tInstead : at.pInstead) = value;
        (temperature ? at.pInstead : at.tInstead) = other;
        if (at.Flash(model) != DirectFlash::kMade || at.vf == nullptr || !JumpEndsOf(model, at, temperature, jump))
            return {};
        for (int k = 0; k < 2; ++k) h[k] = jump[k].h, vf[k] = jump[k].fraction[0];
    } else {
        // The two-phase flash: a pure component boils at one temperature at each pressure, and its
        // state jumps there from the liquid to the vapour. The direct flashes a hair below and above.
        for (int k = 0; k < 2; ++k) {
            const Condition c = Beside(t, p, temperature, (k == 0 ? -1.0 : 1.0) * kBesideJump);
            if (!DirectStateAt(model, c.t, c.p, h[k], vf[k])) return {};
        }
    }
    const double* ends = byFraction ? vf : h;
    if (!(target > std::min(ends[0], ends[1]) && target < std::max(ends[0], ends[1]))) return {};
    std::ostringstream line = MessageStream();
    line << (byFraction ? "VF" : "H") << " = " << target << " lies inside the jump of the flash's state at T = " << t
         << ", P = " << p << ", where the vapour fraction takes every value from " << vf[0] << " to " << vf[1];
    if (!byFraction) line << " (H from " << h[0] << " to " << h[1] << ")";
    line << ": the flash procedure at T and P gives only the ends; FLASHBASIS \"Equation\" solves such a state";
    return line.str();
}

std::string EnthalpyBetweenDoubles(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved) {
    const Members find{model};
    QX_VarParam *t = find("T"), *p = find("P"), *h = find("H"), *vf = find("VF"), *required = find("VFR"),
                *basis = find("FLASHBASIS");
    const char* text = basis != nullptr ? QX_ProcedureType::String(*basis) : nullptr;
    if (text == nullptr || SUValue::CompareCI(text, "Procedure") != 0 || t == nullptr || p == nullptr || h == nullptr ||
        !solved(t) || solved(p) || solved(h) || (vf != nullptr && !solved(vf)) ||
        (required != nullptr && !solved(required)))
        return {};
    const double target = QX_ProcedureType::Real(*h), value = QX_ProcedureType::Real(*t),
                 other = QX_ProcedureType::Real(*p);
    // Where the enthalpy crosses H: within the rounding of the answer's T, else within reaches that
    // double from there up to 1e-2 of T in kelvin. The steps may end on a flat beside the crossing,
    // their T some 5e4 units in its last place below it (nearly pure carbon dioxide with 4e-10 of
    // toluene at 0.79 bar, whose vapour fraction jumps from 0 to 7.5e-6 between adjacent doubles of T
    // at its bubble point).
    Crossing crossing = CrossingNear(model, true, value, other, false, target);
    const bool withinRounding = crossing.bracketed;
    for (double reach = 2.0 * kValueRounding; reach <= 1e-2 && !crossing.bracketed; reach *= 2.0)
        crossing = CrossingNear(model, true, value, other, false, target, reach);
    // Where DoubleThatMeets looks for a double that meets H: about the crossing where it lies beyond
    // the answer's rounding.
    const double about = withinRounding ? value : crossing.lo;
    double hLo = 0.0, vLo = 0.0, hHi = 0.0, vHi = 0.0;
    if (!crossing.adjacent || MeetsEnthalpy(crossing.gLo, target) || MeetsEnthalpy(crossing.gHi, target) ||
        !std::isnan(DoubleThatMeets(model, true, about, other, crossing, target)) ||
        !DirectStateAt(model, crossing.lo, other, hLo, vLo) || !DirectStateAt(model, crossing.hi, other, hHi, vHi) ||
        !TellsApart(vLo, vHi))
        return {};
    // Where a K-value there lies beyond its type's bound, no state of either basis meets H, and the
    // refusal that names the K-values held at their bounds says why (nearly pure oxygen with 2.4e-11
    // of hexane and deep traces of propane and toluene at 0.61 bar, toluene's K some 1e-20).
    for (const double x : {crossing.lo, crossing.hi}) {
        bool within = true;
        if (KValuesWithinBounds(model, x, other, within) && !within) return {};
    }
    std::ostringstream line = MessageStream();
    line << "H = " << target << " lies between the direct flash's states at adjacent doubles of T, " << crossing.lo
         << " and " << crossing.hi << ", whose enthalpies are " << hLo << " and " << hHi << " and vapour fractions "
         << vLo << " and " << vHi
         << ": doubles cannot tell the state, and the flash procedure at T and P gives only theirs; FLASHBASIS "
            "\"Equation\" solves such a state";
    return line.str();
}

namespace {

// A two-phase flash's component list and feed (Z), where it has its fractions (VF and LF) and its
// equations or procedures take the feed: what the stand-in library's direct two-phase flash takes.
struct TwoPhaseFeed {
    QX_COMPONENTLISTNAME* list = nullptr;
    std::vector<QX_VarParam*> z;
    int32_t n = 0;

    bool Make(QX_ModelType& model) {
        const Members find{model};
        list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
        if (list == nullptr || find("LF") == nullptr || find("VF") == nullptr) return false;
        n = list->v().SetSize();
        z = ByComponent(model, "Z", *list);
        return n >= 1 && z.size() == static_cast<size_t>(n) && NamesFeed(model, z);
    }
    std::vector<double> Values() const {
        std::vector<double> feed;
        for (QX_VarParam* e : z) feed.push_back(QX_ProcedureType::Real(*e));
        return feed;
    }
};

// Whether a flash takes the polymer properties, which the stand-in library's direct flashes do not.
bool PolymerFlash(const Members& find) {
    QX_VarParam* polymer = find("POLYMERPROP");
    const char* polymerText = polymer ? QX_ProcedureType::String(*polymer) : nullptr;
    return polymerText != nullptr && SUValue::CompareCI(polymerText, "Yes") == 0;
}

// Whether a phase's composition is the feed's proportions, to the rounding of their normalisation
// (kValueRounding of each share): that phase holds the feed alone.
bool HoldsProportions(const double* composition, const std::vector<double>& feed) {
    double sum = 0.0;
    for (double e : feed) sum += e;
    for (size_t i = 0; i < feed.size(); ++i) {
        const double share = feed[i] / sum;
        if (std::fabs(composition[i] - share) > kValueRounding * share) return false;
    }
    return true;
}

}  // namespace

bool DirectStateAt(QX_ModelType& model, double t, double p, double& h, double& vf, bool* liquid) {
    const Members find{model};
    if (PolymerFlash(find)) return false;
    if (find("LF1") != nullptr) {
        TwoLiquidFlash d;
        d.tInstead = t, d.pInstead = p;
        if (d.Flash(model) != DirectFlash::kMade) return false;
        h = d.h, vf = d.fraction[0];
        // The flash's liquid fractions that the closure's rounding leaves are none (a dew point's
        // first liquid of 1.4e-17 in carbon dioxide, holding 2.7e-8 of a trace of ethanol): the
        // vapour's composition tells such a liquid.
        if (liquid != nullptr) {
            std::vector<double> feed;
            for (const QX_VarParam* e : d.z) feed.push_back(QX_ProcedureType::Real(*e));
            *liquid =
                d.vf == nullptr || d.fraction[1] > 0.0 || d.fraction[2] > 0.0 || !HoldsProportions(d.c[0].data(), feed);
        }
        return true;
    }
    TwoPhaseFeed f;
    if (!f.Make(model)) return false;
    std::vector<double> in{t, p}, out;
    const std::vector<double> feed = f.Values();
    for (double e : feed) in.push_back(e);
    // Outputs: Y, X, the vapour fraction, the vapour's and the liquid's enthalpies.
    if (!CallProperties("VI55ZE_gpi2fe", *f.list, in, {f.n}, out, {f.n, f.n}, 5)) return false;
    const auto at = static_cast<size_t>(2 * f.n);
    vf = out[at], h = vf * out[at + 1] + (1.0 - vf) * out[at + 2];
    if (liquid != nullptr) *liquid = vf < 1.0 || !HoldsProportions(out.data(), feed);
    return std::isfinite(h) && std::isfinite(vf);
}

bool KValuesWithinBounds(QX_ModelType& model, double t, double p, bool& within) {
    const Members find{model};
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    if (PolymerFlash(find) || list == nullptr || find("VF") == nullptr) return false;
    const int32_t n = list->v().SetSize();
    if (n < 1) return false;
    QX_VarParam* k = find("K1" + Key(*list, 0));
    if (k == nullptr) k = find("K" + Key(*list, 0));
    if (k == nullptr) return false;
    double lower = 0.0, upper = 0.0;
    QX_ProcedureType::Bounds(*k, lower, upper);
    // The stand-in's K-values (Raoult's law, and the water's over the free water and over its
    // solubility in liquid 1) read T and P alone: the feed sizes the calls as the phases.
    const std::vector<QX_VarParam*> z = ByComponent(model, "Z", *list);
    if (z.size() != static_cast<size_t>(n)) return false;
    std::vector<double> in{t, p}, out;
    for (int pass = 0; pass < 2; ++pass)
        for (QX_VarParam* e : z) in.push_back(QX_ProcedureType::Real(*e));
    if (!CallProperties("VI55ZE_gpid0kx", *list, in, {n, n}, out, {n}, 1)) return false;
    if (find("K1W") != nullptr) {
        std::vector<double> water;
        if (!CallProperties("VI55ZE_gpikvw", *list, in, {n, n}, water, {0, 0}, 2)) return false;
        out.insert(out.end(), water.begin(), water.end());
    }
    within = true;
    for (double e : out) within = within && e >= lower && e <= upper;
    return true;
}

bool FreeCondition(QX_ModelType& model, const FlashGiven& given, double& value) {
    const Members find{model};
    if (PolymerFlash(find)) return false;
    QX_VarParam* t = find("T");
    if (find("LF1") != nullptr && find("VF") == nullptr) {
        // The liquids alone, at P and H: the temperature at which the split of the liquids has
        // the enthalpy, by bisection within T's bounds (a liquid's enthalpy rises with T).
        double lower = -HUGE_VAL, upper = HUGE_VAL;
        if (t == nullptr || std::string_view(given.entry) != "ph") return false;
        QX_ProcedureType::Bounds(*t, lower, upper);
        auto enthalpy = [&](double tC, double& hOut) {
            TwoLiquidFlash d;
            d.tInstead = tC;
            if (d.Flash(model) != DirectFlash::kMade) return false;
            hOut = d.h;
            return true;
        };
        // T's bounds may reach beyond the library's range: each end where the flash fails moves to
        // where it starts to take one, between it and the model's temperature (one it takes).
        double hLow = 0.0, hHigh = 0.0;
        const double inside = QX_ProcedureType::Real(*t);
        if (!std::isfinite(lower) || !std::isfinite(upper) || !enthalpy(inside, hLow)) return false;
        for (double* end : {&lower, &upper}) {
            double good = inside;
            for (int k = 0; k < 80 && !enthalpy(*end, hHigh); ++k) {
                const double middle = 0.5 * (*end + good);
                (enthalpy(middle, hHigh) ? good : *end) = middle;
                if (*end == good || middle == *end) break;
            }
            if (!enthalpy(*end, hHigh)) *end = good;
        }
        if (!enthalpy(lower, hLow) || !enthalpy(upper, hHigh) || !(hLow <= given.second && given.second <= hHigh))
            return false;
        // To the last bit: where no double lies between the ends.
        for (int k = 0; k < 200; ++k) {
            const double middle = 0.5 * (lower + upper);
            double hMiddle = 0.0;
            if (middle == lower || middle == upper) break;
            if (!enthalpy(middle, hMiddle)) return false;
            (hMiddle < given.second ? lower : upper) = middle;
        }
        value = 0.5 * (lower + upper);
        return true;
    }
    if (find("LF1") != nullptr) {
        TwoLiquidFlash d;
        if (d.Flash(model, &given) != DirectFlash::kMade) return false;
        value = d.found;
        return true;
    }
    TwoPhaseFeed f;
    if (!f.Make(model)) return false;
    const int32_t n = f.n;
    auto* list = f.list;
    const std::vector<double> feed = f.Values();
    // Outputs: the head, then Y, X and the two enthalpies.
    std::vector<int32_t> sizes(given.head, 0);
    sizes.insert(sizes.end(), {n, n, 0, 0});
    std::vector<double> out;
    if (!CallProperties((std::string("VI55ZE_gpi2") + given.entry).c_str(), *list,
                        {{given.first}, {given.second}, feed}, {0, 0, n}, out, sizes))
        return false;
    value = out[0];
    return true;
}

void FlashInitialiser::InitialiseTwoLiquids(QX_ModelType& model, double point, bool tFree, const GivenValue& given) {
    TwoLiquidFlash d;
    if (d.Flash(model) != DirectFlash::kMade) return;
    if (d.vf != nullptr && point >= 0.0 && !(std::fabs(d.fraction[0] - point) <= kNearFraction)) {
        // The state jumps at the point's T and P (two liquids of water and one other component
        // beside their vapour), and the direct flash there has the other end of the jump: the
        // point's own end is the direct flash's a hair to its side (below a bubble point's
        // temperature, above its pressure), the nearest that has it, its K-values those at T and P.
        const double sign = (point == 0.0) == tFree ? -1.0 : 1.0;
        for (double hair = 1e-13; hair <= kBesideJump; hair *= 10.0) {
            TwoLiquidFlash side;
            if (side.FlashBeside(model, d, tFree, sign * hair) != DirectFlash::kMade ||
                !(std::fabs(side.fraction[0] - point) <= kNearFraction))
                continue;
            side.tValue = d.tValue, side.pValue = d.pValue;
            d = side;
            break;
        }
    }
    // An enthalpy that the direct flash at T and P meets itself, to the rounding to which the start
    // of a free T meets it (EquationEnthalpyT), is that flash's state there, whatever the states a
    // hair beside have: a narrow but smooth band of two phases, whose vapour fraction the hair
    // (kBesideJump) spans, is no jump. Above nearly pure ethane's critical pressure with 6.3e-7 of
    // water at 74.9 bar, where the stand-in carries the ethane's vapour pressure and the liquid's
    // and the vapour's enthalpies lie 1.3e-8 of H apart, the vapour fraction runs from 0.85 to 1
    // within the hair below the dew point; the mix of the ends that met H had a liquid 1 of 8e-4
    // where the direct flash has the vapour alone, and from there the equation basis's steps held
    // liquid 2 at 0 to the iteration limit.
    const bool metHere = given.known && !given.fraction &&
                         std::fabs(d.EquationH(d.feedSum) - given.value) <= kValueRounding * std::fabs(given.value);
    // A vapour fraction given beside 0 or 1 that the direct flash at T and P misses beyond its room,
    // relative to its distance from that end: a jump's ends are told apart so too. Nearly pure
    // carbon dioxide with 2e-12 of water at 0.0031 bar, its vapour fraction given at 1 - 1e-9, has
    // its three phases at one T, where the vapour fraction jumps from 1 - 2e-13 to 1 - 8.5e-8
    // between adjacent doubles; the ends a hair beside, 9e-8 apart, were taken for no jump, and
    // from the direct flash's state, without the carbon dioxide's liquid, the steps held the
    // water's K-value over the free water at its bound to the iteration limit.
    const bool fine = given.known && given.fraction && d.vf != nullptr && TellsApart(d.fraction[0], given.value);
    TwoLiquidFlash ends[2];
    if (d.vf != nullptr && given.known && !metHere && JumpEndsOf(model, d, tFree, ends, fine)) {
        // A vapour fraction or an enthalpy given between the ends of a jump of the state there: the
        // start is the ends' mix that meets it, the three phases of the ends' compositions in
        // fractions on the line between the ends'. An enthalpy is the equations' (EquationH): a
        // stream's feed that sums to 1 - 4e-6 leaves a vapour fraction otherwise off by as much of
        // it beside a jump, where the stream's rows then take the steps some tenths of a percent of
        // the way each time.
        const double e0 = given.fraction ? ends[0].fraction[0] : ends[0].EquationH(ends[0].feedSum),
                     e1 = given.fraction ? ends[1].fraction[0] : ends[1].EquationH(ends[1].feedSum);
        // Where the start is an end and the direct flash at T and P has that end's fractions, it is
        // that end's state at T and P itself: the end a hair beside holds a trace's own phase at
        // another composition (nearly pure water with 1e-78 of ethanol at 0.0085 bar, whose vapour
        // of the ethanol grows from 6e-71 to 7e-69 within 3e-7 K below the water's boiling point,
        // 2e-8 of ethanol in it a hair below and 2e-10 at T), and from there the steps put the
        // ethanol into an absent liquid 1 of 4e-17 beside no vapour, a state that only the rounding
        // of the liquid's phase-factor relation holds.
        if (given.value > std::min(e0, e1) && given.value < std::max(e0, e1) && !SameEnthalpy(given, e0, e1)) {
            const double lambda = MixOrEnd(ends, (given.value - e0) / (e1 - e0), given);
            bool atEnd = lambda == 0.0 || lambda == 1.0;
            for (int k = 0; k < 3 && atEnd; ++k)
                atEnd = std::fabs(d.fraction[k] - ends[lambda == 0.0 ? 0 : 1].fraction[k]) <= kNearFraction;
            if (!atEnd) {
                // Nearer the second end, where the first end's two liquids are alike, the mix is
                // made from the second, as the check makes it: its shares are told to their own size
                // there, and its incipient phases are the ones beside its present phases. At the dew
                // point of nearly pure water with 1.3e-9 of butane at 426 C, where the water
                // dissolves in the others' liquid at every fraction, the two incipient liquids hold
                // the trace within 1e-9 of each other and come out as one; from there a vapour
                // fraction of 1e-9 beside the bubble point gave the absent liquid the present one's
                // composition, not the water's incipient liquid with 3 % of its butane, and the steps
                // split the one liquid in two. Where the first end's liquids are apart, its mix is
                // the one that solves: at nearly pure water's boiling jump with 4e-14 of CO2 at 0.42
                // bar a vapour fraction of 0.72 mixed from the second end ended at the iteration
                // limit, where from the first it is answered in one iteration.
                // Each end's liquids are numbered as the other's, as the check numbers them, for the
                // mix from the end that it is made from (which end, by the first end's liquids so
                // numbered).
                TwoLiquidFlash numbered[2] = {ends[0], ends[1]};
                for (int k = 0; k < 2; ++k) NumberLiquidsAs(numbered[k], numbered[1 - k]);
                const int from = lambda > 0.5 && lambda < 1.0 && LiquidsAlike(numbered[0]) ? 1 : 0;
                NumberEnds(ends, from);
                const TwoLiquidFlash direct = d;
                d = from == 1 ? MixOf(ends[1], ends[0], (given.value - e1) / (e0 - e1), d)
                              : MixOf(ends[0], ends[1], lambda, d);
                PartnerAsIn(d, {&direct, &ends[0], &ends[1]});
                NumberByRule(model, d);
            }
        }
    }
    if (d.vf != nullptr && d.freeWater && point == 0.0 && d.fraction[0] > 0.0) {
        // Beside free water, a vapour that the direct flash has at a bubble point's T is the others'
        // liquid at the point (a deep trace's own phase of 1e-76 beside the water, which boils whole
        // at the point's T between adjacent doubles): the free water holds none of it, and a start
        // that left it out held none of the trace. Each of the others keeps its own amount: the
        // vapour whole at liquid 1's composition held 4e-11 more of toluene at 2e-59 than its feed
        // and 1e-8 less of a trace of propane beside it, and from those rows the steps went astray.
        d.fraction[1] = LiquidOfTheOthersAtABubblePoint(d);
        d.fraction[0] = 0.0;
    }
    if (d.vf != nullptr && point >= 0.0) {
        // On the bubble or dew point: the liquids share what the vapour leaves. At a dew point
        // where the direct flash's vapour is 1 to the last bit, the liquids that it has beside it
        // are kept where they are phases (below): the vapour's 1 cannot tell them, the trace's
        // balance can, and the vapour holds no more of the trace than its K-value over the liquid
        // gives it. Nitrogen with 1.6e-14 of water at 0.096 bar has 5e-17 of free water at the T
        // that the flash at VF = 1 gives; without it the water's balance missed by that much, and
        // the first step took 3.5e-82 of n-hexane out of the vapour, which the steps never put
        // back. Methane with 2.4e-15 of n-pentane at 0.064 bar has 2.6e-17 of liquid 1 there,
        // which holds 4e-4 of the pentane; without it the pentane's balance missed by that, and
        // with the two absent liquids alike the steps took them toward it by some 3e-20 a step,
        // to the iteration limit.
        if (!(point == 1.0 && d.fraction[0] == 1.0)) {
            const double liquid = d.fraction[1] + d.fraction[2];
            for (int k = 1; k < 3; ++k) d.fraction[k] = point == 1.0 || !(liquid > 0.0) ? 0.0 : d.fraction[k] / liquid;
        }
        d.fraction[0] = point;
    }
    const Members find{model};
    QX_COMPONENTLISTNAME* list = d.list;
    QX_VarParam *vf = d.vf, *lf1 = d.lf1, *lf2 = d.lf2;
    const std::vector<QX_VarParam*>&x1 = d.x1, &x2 = d.x2, &y = d.y;
    const std::vector<bool>& water = d.water;
    const int32_t n = list->v().SetSize();
    const auto un = static_cast<size_t>(n);
    const double tValue = d.tValue, pValue = d.pValue;
    std::vector<double>* c = d.c;
    double* fraction = d.fraction;
    // An absent phase takes the composition that equilibrium with a present one gives,
    // unnormalised: its slack is what its fractions lack of 1. The scale follows from the
    // component that the absent phase holds most of: between the vapour and a liquid by its K-value,
    // the ideal one times its activity coefficient in the liquid's class (1 for a component of the
    // class: the water in the water's liquid, another in the others'; an absent liquid of the
    // water's class beside the vapour of a feed without water, methanol and benzene at 213 C, has
    // none such) or, between the liquids, by the distribution ratios, as the equations have them.
    // Which liquid is the water's, the property library's rule says (pk_liquid_classes), as its
    // entries and the local models have it. Beside free water liquid 1 is the others' at every
    // composition (water incipient there alone is water dissolved in that liquid), and the water's
    // ratio between the liquids is that of its K-values over each, as the free-water flash's
    // relations have them.
    std::vector<double> ideal(un, 0.0), ratio(un, 0.0);
    std::vector<double> kIn = {tValue, pValue};
    kIn.insert(kIn.end(), c[1].begin(), c[1].end());
    kIn.insert(kIn.end(), c[2].begin(), c[2].end());
    const bool haveIdeal = CallProperties("VI55ZE_gpid0kx", *list, kIn, {n, n}, ideal, {n}, 1);
    bool haveRatio = false;
    std::vector<double> waterK;  // the water's K-values over liquid 1 and over the free water
    if (d.freeWater) {
        std::vector<double> wIn = {tValue, pValue};
        wIn.insert(wIn.end(), c[1].begin(), c[1].end());
        // The vapour's composition only sizes the call (a model without a vapour passes liquid 1's).
        wIn.insert(wIn.end(), c[vf ? 0 : 1].begin(), c[vf ? 0 : 1].end());
        haveRatio = CallProperties("VI55ZE_gpikvw", *list, wIn, {n, n}, waterK, {0, 0}, 2) && waterK[1] > 0.0;
        for (size_t i = 0; i < un && haveRatio; ++i) ratio[i] = water[i] ? waterK[0] / waterK[1] : 0.0;
    } else {
        haveRatio = CallProperties("VI55ZE_gpidkll", *list, kIn, {n, n}, ratio, {n}, 1);
    }
    bool waterIn[3] = {false, false, false};
    if (d.freeWater)
        waterIn[2] = true;
    else if (!LiquidClasses(*list, c[1], c[2], tValue, waterIn[1], waterIn[2]))
        return;
    auto present = [&](int phase) { return fraction[phase] > 0.0 && (phase != 0 || vf != nullptr); };
    // A component whose activity coefficient in the liquid's class is 1: those of its class, and
    // the water in the others' once it dissolves there at every fraction (above some 273 C, where
    // pure water is a liquid of the others' class).
    std::vector<double> g[3];
    for (int liquid = 1; liquid < 3; ++liquid)
        if (!ActivityCoefficients(*list, waterIn[liquid], tValue, g[liquid])) g[liquid].clear();
    // The factor of component i's K-value in the liquid over the ideal one: its activity
    // coefficient there, or 1 in its own class and 0 (none known) in the other without the library.
    auto activity = [&](int liquid, size_t i) {
        return g[liquid].empty() ? (water[i] == waterIn[liquid] ? 1.0 : 0.0) : g[liquid][i];
    };
    // The scale of absent phase a from present phase q, or 0 when no component gives it.
    auto scale = [&](int a, int q) {
        double best = 0.0, s = 0.0;
        for (size_t i = 0; i < un; ++i) {
            double value = 0.0;  // the absent phase's unnormalised fraction of i
            if (a == 0 && haveIdeal && activity(q, i) > 0.0)
                value = ideal[i] * activity(q, i) * c[q][i];
            else if (q == 0 && a != 0 && haveIdeal && activity(a, i) > 0.0 && ideal[i] > 0.0)
                value = c[0][i] / (ideal[i] * activity(a, i));
            else if (q == 0 && a == 1 && d.freeWater && water[i] && haveRatio && waterK[0] > 0.0)
                value = c[0][i] / waterK[0];  // water dissolved in the others' liquid, as its K-value there has it
            else if (a != 0 && q != 0 && haveRatio && ratio[i] > 0.0)
                value = a == 2 ? ratio[i] * c[1][i] : c[2][i] / ratio[i];
            if (c[a][i] > best && value > 0.0) best = c[a][i], s = value / c[a][i];
        }
        return s;
    };
    // A liquid kept beside a dew point's vapour of 1 is a phase there only where equilibrium with the
    // vapour gives it its composition, as it gives the incipient one: the balance of a trace that the
    // direct flash converged to its own tolerance may leave a liquid that is none. Oxygen with 3e-14
    // of toluene and 7e-17 of water at 44 bar has 1.2e-26 of the water's liquid at the T that the
    // flash at VF = 1 gives, holding 2e-10 of the water, where the vapour gives that liquid 9e-5 of
    // a sum and the others' liquid forms; kept, the steps held the liquids at 0 to the iteration
    // limit. Such a liquid is left out, as every liquid is at a dew point. Free water is kept.
    if (point == 1.0 && vf != nullptr)
        for (int k = 1; k < 3; ++k)
            if (fraction[k] > 0.0 && !(k == 2 && d.freeWater) && !(std::fabs(scale(k, 0) - 1.0) <= kNearFraction))
                fraction[k] = 0.0;
    // Free water is water alone, as the model's equations hold it. Absent where the two liquids are
    // alike (above some 273 C, where water dissolves in the others' liquid at every fraction), the
    // direct flash gives it liquid 1's composition, the others' traces and all: scaled by its water,
    // it started with its factor at 0 and its sum short of the vapour's by those traces (3.3e-12 in
    // nearly pure water with propane and butane at 278 bar and 395 C, above the critical point,
    // where the enthalpy hardly tells the vapour fraction), and the first step took T 1.3e-10 K
    // below the band of two phases, from where the steps ended at the iteration limit.
    if (d.freeWater && !present(2)) {
        double held = 0.0;
        for (size_t i = 0; i < un; ++i) held += water[i] ? c[2][i] : 0.0;
        for (size_t i = 0; i < un && held > 0.0; ++i) c[2][i] = water[i] ? c[2][i] / held : 0.0;
    }
    double slack[3] = {0.0, 0.0, 0.0};
    for (int a = vf ? 0 : 1; a < 3; ++a) {
        if (present(a)) continue;
        // A bubble point's vapour is there at its sum of 1, as in the two-phase start.
        if (a == 0 && point == 0.0) continue;
        double s = 0.0;
        for (int q = vf ? 0 : 1; q < 3 && s == 0.0; ++q)
            if (present(q)) s = scale(a, q);
        if (!(s > 0.0 && std::isfinite(s))) continue;
        for (double& e : c[a]) e *= s;
        // Beside free water and a vapour, each other component that the direct flash leaves out of
        // the absent liquid 1 takes its share there from the vapour's by its K-value: at some T the
        // direct flash gives that liquid as water alone, and the relation of a trace's vapour to it
        // then missed by the trace's whole share of the vapour (3.5e-9 of oxygen in its own vapour
        // of 6e-55 beside water at 0.54 bar), from where the first step took the vapour to 0 and
        // the trace into an absent liquid 1 of 4e-24.
        double sum = s;
        if (a == 1 && d.freeWater && present(0) && haveIdeal) {
            sum = 0.0;
            for (size_t i = 0; i < un; ++i) {
                if (!(c[1][i] > 0.0) && c[0][i] > 0.0 && !water[i] && activity(1, i) > 0.0 && ideal[i] > 0.0)
                    c[1][i] = c[0][i] / (ideal[i] * activity(1, i));
                sum += c[1][i];
            }
        }
        slack[a] = std::max(1.0 - sum, 0.0);
    }
    // The direct flash takes the feed normalised; the equations hold the phases to the feed as it
    // stands, each composition and slack the feed's sum times the flash's.
    std::vector<double> feed;
    for (QX_VarParam* e : d.z) feed.push_back(QX_ProcedureType::Real(*e));
    const double sum = FeedSum(feed.begin(), feed.end());
    for (int a = 0; a < 3; ++a) {
        for (double& e : c[a]) e *= sum;
        slack[a] *= sum;
    }
    for (size_t k = 0; k < un; ++k) {
        if (vf) Set(y[k], c[0][k]);
        Set(x1[k], c[1][k]);
        Set(x2[k], c[2][k]);
        // The liquid-liquid model's distribution ratios at the start, as its procedure gives them
        // there: so that its first step does not move the liquids away from their classes.
        if (vf == nullptr && haveRatio) Set(find("K" + Key(*list, static_cast<int32_t>(k))), ratio[k]);
    }
    if (vf) Set(vf, fraction[0]);
    Set(lf1, fraction[1]);
    Set(lf2, fraction[2]);
    if (vf) Set(find("VFACTOR"), slack[0]);
    Set(find("L1FACTOR"), slack[1]);
    Set(find("L2FACTOR"), slack[2]);
    if (vf) Set(find("VFR"), fraction[0] - slack[0] + 1000.0 * slack[1] * slack[2]);
}

namespace {

// The two liquids of a model at the current point, and their order by the numbering rule.
struct Liquids {
    QX_VarParam *lf1 = nullptr, *lf2 = nullptr;
    double f1 = 0.0, f2 = 0.0;
    Identification id;
    int32_t order = -1;  // pk_liquid_order's answer; -1 where there is nothing to tell
};

Liquids LiquidsOf(QX_ModelType& model) {
    Liquids l;
    const Members find{model};
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    l.lf1 = find("LF1"), l.lf2 = find("LF2");
    if (list == nullptr || l.lf1 == nullptr || l.lf2 == nullptr) return l;
    l.f1 = QX_ProcedureType::Real(*l.lf1), l.f2 = QX_ProcedureType::Real(*l.lf2);
    const int32_t n = list->v().SetSize();
    std::vector<double> x1, x2;
    std::vector<QX_VarParam*> x2Members;
    std::vector<bool> water;
    for (int32_t i = 0; i < n; ++i) {
        QX_VarParam *a = find("X1" + Key(*list, i)), *b = find("X2" + Key(*list, i));
        if (a == nullptr || b == nullptr) return l;
        x1.push_back(QX_ProcedureType::Real(*a));
        x2.push_back(QX_ProcedureType::Real(*b));
        x2Members.push_back(b);
        water.push_back(IsWater(list->v().String(i)));
    }
    l.id = IdentificationOf(model);
    l.order = OrderByRule(model, *list, l.id, x1, x2, x2Members, water, l.f1 > l.f2 ? 1 : 2);
    return l;
}

// A liquid present: more than the rounding of an absent phase.
bool Present(double fraction) { return fraction > 0.0 && !RoundingOfAbsentPhase(fraction); }
// Two solved liquids whose normalised compositions agree to this, per component, are alike.
constexpr double kAlikeComposition = 1e-9;

}  // namespace

std::string WrongLiquids(QX_ModelType& model) {
    const Liquids l = LiquidsOf(model);
    const double f1 = l.f1, f2 = l.f2;
    const Identification& id = l.id;
    std::ostringstream why = MessageStream();
    if (l.order == 2 || l.order == 3) {
        // One liquid: never two present of one composition, and the one where the rule puts it.
        const bool inTwo = l.order == 3;
        if (Present(f1) && Present(f2)) {
            why << "the two liquids came out alike (X1 = X2, LF1 = " << f1 << ", LF2 = " << f2
                << "): one liquid split in two, where the equations leave the split open";
        } else if (id.has && Present(inTwo ? f1 : f2)) {
            why << "the one liquid came out as liquid " << (inTwo ? 1 : 2) << " (LF" << (inTwo ? 1 : 2) << " = "
                << (inTwo ? f1 : f2) << "), where LIQIDMETHOD \"" << id.method << "\" numbers it liquid "
                << (inTwo ? 2 : 1) << " (" << (id.byDensity ? "water" : "keys") << (inTwo ? " at least" : " below")
                << " half of it)";
        }
    } else if (l.order == 1 && id.has) {
        why << "the two liquids came out numbered against LIQIDMETHOD \"" << id.method << "\" (LF1 = " << f1
            << ", LF2 = " << f2 << "): liquid 2 is to be the "
            << (id.byDensity ? "denser" : "liquid of the key components");
    }
    return why.str();
}

bool GatherLiquid(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& isUnknown, bool follow) {
    const Liquids l = LiquidsOf(model);
    // A liquid however small: a dew point's first liquid of 1e-23, which a trace's balance leaves
    // below the closure's rounding, is numbered as a larger one.
    if (!(l.order == 2 || l.order == 3) || !(l.f1 > 0.0 || l.f2 > 0.0)) return false;
    // A whole liquid in the other place is no answer only where the model's own method numbers its
    // liquids (a stream's free-water flash numbers a liquid that holds anything but water liquid 1,
    // which the stream's rule alone does not).
    if (!(Present(l.f1) && Present(l.f2)) && !l.id.has && !follow) return false;
    QX_VarParam *holder = l.order == 3 ? l.lf2 : l.lf1, *other = l.order == 3 ? l.lf1 : l.lf2;
    if (!(QX_ProcedureType::Real(*other) > 0.0) || !isUnknown(holder) || !isUnknown(other)) return false;
    // Where the rule's liquid is absent, it takes the lone liquid's composition and slack, and the
    // other liquid the absent one's (an incipient composition short of 1, and its slack): the
    // equations then hold at the moved point as they did, rather than lead the steps back to the
    // liquid whose composition sums to 1 (nearly pure water's liquid of 1e-9 beside its vapour).
    if (!Present(QX_ProcedureType::Real(*holder))) {
        const Members find{model};
        auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
        std::vector<std::pair<QX_VarParam*, QX_VarParam*>> pairs = {{find("L1FACTOR"), find("L2FACTOR")}};
        for (int32_t i = 0; list != nullptr && i < list->v().SetSize(); ++i)
            pairs.emplace_back(find("X1" + Key(*list, i)), find("X2" + Key(*list, i)));
        const bool swappable = list != nullptr && std::all_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
                                   return pair.first != nullptr && pair.second != nullptr && isUnknown(pair.first) &&
                                          isUnknown(pair.second);
                               });
        if (swappable)
            for (const auto& [a, b] : pairs) {
                const double first = QX_ProcedureType::Real(*a);
                QX_ProcedureType::SetCurrentValue(*a, QX_ProcedureType::Real(*b));
                QX_ProcedureType::SetCurrentValue(*b, first);
            }
    }
    QX_ProcedureType::SetCurrentValue(*holder, l.f1 + l.f2);
    QX_ProcedureType::SetCurrentValue(*other, 0.0);
    return true;
}

namespace {

// A flash's phases and feed as its members hold them: the fractions (a vapour and two liquids, or
// a vapour and one liquid; null for a phase it does not have), each phase's composition and the
// feed, by component. Made only for a model whose equations or procedures take the feed.
struct PhaseBalance {
    QX_COMPONENTLISTNAME* list = nullptr;
    QX_VarParam* fractions[3] = {nullptr, nullptr, nullptr};
    std::vector<QX_VarParam*> feeds;
    std::vector<std::array<QX_VarParam*, 3>> phases;

    bool Make(QX_ModelType& model, bool (*worthIt)(QX_VarParam* const*) = nullptr) {
        const Members find{model};
        list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
        if (list == nullptr) return false;
        fractions[0] = find("VF"), fractions[1] = find("LF1"), fractions[2] = find("LF2");
        const char* names[3] = {"Y", "X1", "X2"};
        if (fractions[1] == nullptr && fractions[2] == nullptr) fractions[1] = find("LF"), names[1] = "X";
        if ((fractions[0] == nullptr && fractions[2] == nullptr) || fractions[1] == nullptr) return false;
        if (worthIt != nullptr && !worthIt(fractions)) return false;
        const auto n = static_cast<size_t>(list->v().SetSize());
        feeds = ByComponent(model, "Z", *list);
        if (feeds.size() != n) return false;
        phases.assign(n, {nullptr, nullptr, nullptr});
        for (size_t p = 0; p < 3; ++p) {
            if (fractions[p] == nullptr) continue;
            const std::vector<QX_VarParam*> x = ByComponent(model, names[p], *list);
            if (x.size() != n) return false;
            for (size_t k = 0; k < n; ++k) phases[k][p] = x[k];
        }
        // Only a feed that the model's own equations or procedures take.
        return NamesFeed(model, feeds);
    }
    double Fraction(size_t p) const { return fractions[p] ? QX_ProcedureType::Real(*fractions[p]) : 0.0; }
    double Feed(size_t k) const { return QX_ProcedureType::Real(*feeds[k]); }
    // What the phases hold in all over what the feed sums to. A flash takes the feed's proportions,
    // whatever its sum: a stream's equations hand its flash a feed that sums to N / (1e-05 + N) for a
    // molar flow N given by component mass flows, which the procedure basis flashes normalised (the
    // phases then hold 1 in all) and the equation basis as it stands (the phases hold the feed
    // itself). 1 where either sum is no positive number.
    double Scale() const {
        double feed = 0.0, held = 0.0;
        for (size_t k = 0; k < feeds.size(); ++k) feed += Feed(k), held += Amount(k);
        return feed > 0.0 && held > 0.0 && std::isfinite(feed) && std::isfinite(held) ? held / feed : 1.0;
    }
    // Component k's share of what the phases hold, by the feed: its feed times Scale.
    double Share(size_t k, double scale) const { return Feed(k) * scale; }
    double In(size_t k, size_t p) const { return fractions[p] ? QX_ProcedureType::Real(*phases[k][p]) : 0.0; }
    // What the phases hold of component k.
    double Amount(size_t k) const {
        double amount = 0.0;
        for (size_t p = 0; p < 3; ++p) amount += Fraction(p) * In(k, p);
        return amount;
    }
    // Whether the phases hold component k's share to within kBalance of it, and beyond that by no
    // more than the rounding of the phase fractions leaves of what the phases hold of it: a fraction
    // that the closure gives (1 less the others) carries its rounding absolute (some 4e-16 of a
    // nearly pure water's liquid of the others at 1e-6, which holds a trace's share), and each
    // phase's composition by what the rounding of T and P moves that phase's fraction (spread, by
    // phase): a fraction that does not move there (a water's liquid beside the bubble point of
    // nearly pure oxygen, whose vapour takes its share from the oxygen's liquid) lends its
    // composition no room, however far the others move. What spread lends is at most lent.
    bool Balanced(size_t k, double scale, const double (&spread)[3] = {0.0, 0.0, 0.0}, double lent = HUGE_VAL) const {
        const double feed = Share(k, scale);
        double room = 0.0, moved = 0.0;
        for (size_t p = 0; p < 3; ++p)
            room += kFractionRounding * std::fabs(In(k, p)), moved += spread[p] * std::fabs(In(k, p));
        return !(feed == 0.0 || feed >= DBL_MIN) ||
               std::fabs(Amount(k) - feed) <= kBalance * feed + room + std::min(moved, lent);
    }
};

// The direct flash's phase fractions (the vapour's, then the liquids') at t and p.
bool FractionsAt(QX_ModelType& model, double t, double p, double (&fractions)[3]) {
    if (Members{model}("LF1") != nullptr) {
        TwoLiquidFlash d;
        d.tInstead = t, d.pInstead = p;
        if (d.Flash(model) != DirectFlash::kMade) return false;
        std::copy(std::begin(d.fraction), std::end(d.fraction), std::begin(fractions));
        return true;
    }
    double h = 0.0, vf = 0.0;
    if (!DirectStateAt(model, t, p, h, vf)) return false;
    fractions[0] = vf, fractions[1] = 1.0 - vf, fractions[2] = 0.0;
    return true;
}

// How far each of the direct flash's phase fractions (the vapour's, then the liquids') moves within
// the rounding of the model's T and P (a few units in their last places): beside a phase border,
// what doubles cannot tell of them (a liquid of 6e-7 a hair from the dew point of nearly pure water
// moves by some 1e-9 there), which the balance of a component that the phase is rich in carries.
// Where a whole jump of the state lies within that rounding (SmoothlyBeside), on either side, no
// further than the room of the state's own fraction (held; FractionRoom): a state there is the
// jump's ends' mix to that room (a vapour of 1e-9 given where a liquid of 0.09 boils away, the
// other liquid's fraction held at the end's, off the mix by 1.5e-13), or one that doubles tell,
// and a fraction given in the steep band below such a jump is no licence for the compositions of
// another (nearly pure water's vapour of 1e-9 given a few units below where its free water boils
// away, whose toluene trace the flash's vapour fraction at T, 1.7 % short of it, would hold 1.7 %
// too much of). 0 where the flash fails.
void FractionSpread(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved,
                    const double (&held)[3], double (&spread)[3]) {
    std::fill(std::begin(spread), std::end(spread), 0.0);
    const Members find{model};
    QX_VarParam *t = find("T"), *p = find("P");
    double at[3];
    if (t == nullptr || p == nullptr) return;
    const double tValue = QX_ProcedureType::Real(*t), pValue = QX_ProcedureType::Real(*p);
    if (!FractionsAt(model, tValue, pValue, at)) return;
    bool smoothly = true;
    for (const Condition& c : RoundingBeside(model, solved, tValue, pValue)) {
        double beside[3];
        if (!FractionsAt(model, c.t, c.p, beside)) continue;
        smoothly = SmoothlyBeside(model, tValue, pValue, c) && smoothly;
        for (size_t q = 0; q < 3; ++q) spread[q] = std::max(spread[q], std::fabs(beside[q] - at[q]));
    }
    if (!smoothly)
        for (size_t q = 0; q < 3; ++q) spread[q] = std::min(spread[q], FractionRoom(held[q]));
}

}  // namespace

// Each component's balance to its own feed, however small: a fraction that the equations give as
// a difference of larger ones (a trace liquid's, 1 less the others) keeps only their rounding,
// which a comparison relative to 1 cannot see. A feed below the smallest normal double has no
// relative rounding to hold it to.
std::string UnbalancedFeed(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved, bool inJump) {
    PhaseBalance b;
    if (!b.Make(model)) return {};
    std::ostringstream why = MessageStream();
    const double scale = b.Scale();
    double spread[3] = {-1.0, 0.0, 0.0};  // FractionSpread, once a balance needs it
    for (size_t k = 0; k < b.feeds.size(); ++k) {
        if (b.Balanced(k, scale)) continue;
        if (spread[0] < 0.0) FractionSpread(model, solved, {b.Fraction(0), b.Fraction(1), b.Fraction(2)}, spread);
        // Inside a jump that the start found, whole or not, the fractions move by the jump rather
        // than by a rounding, and what they move lends a component's balance no more than
        // kNearComposition of its feed, as the jump's ends' mix holds each composition: nearly pure
        // CO2 with 3.8e-9 of methane and 9.4e-120 of water at 0.13 bar, whose vapour fraction jumps
        // from 0.2 to 1 between adjacent doubles of T, a vapour of 1 - 1e-10 given there, its liquid
        // the closure's beside the flash's compositions at T, held 5.8 % too much water.
        if (b.Balanced(k, scale, spread, inJump ? kNearComposition * b.Share(k, scale) : HUGE_VAL)) continue;
        const double feed = b.Share(k, scale), amount = b.Amount(k);
        why << "the phases hold " << amount << " of " << b.list->v().String(static_cast<int32_t>(k))
            << " where the feed has " << feed;
        if (scale != 1.0) why << " (its fraction " << b.Feed(k) << " over the feed's sum, times the phases' total)";
        if (feed > 0.0) why << ", off by " << (amount - feed) / feed << " of it";
        why << ", beyond " << kBalance << " of its feed and the rounding of the phase fractions";
        const double moved = *std::max_element(std::begin(spread), std::end(spread));
        if (moved > 0.0)
            why << " and what the phase fractions move within the rounding of T and P (up to " << moved << ")";
        return why.str();
    }
    return {};
}

bool NormaliseFeed(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& isUnknown) {
    PhaseBalance b;
    if (!b.Make(model)) return false;
    double sum = 0.0;
    for (size_t k = 0; k < b.feeds.size(); ++k) {
        if (isUnknown(b.feeds[k])) return false;
        sum += b.Feed(k);
    }
    if (sum == 1.0 || !FeedSumWithinRounding(sum)) return false;
    for (QX_VarParam* z : b.feeds) QX_ProcedureType::SetCurrentValue(*z, QX_ProcedureType::Real(*z) / sum);
    return true;
}

double FeedSumOf(QX_ModelType& model) {
    PhaseBalance b;
    if (!b.Make(model)) return 1.0;
    std::vector<double> feed;
    for (size_t k = 0; k < b.feeds.size(); ++k) feed.push_back(b.Feed(k));
    return FeedSum(feed.begin(), feed.end());
}

bool EquationEnthalpyAt(QX_ModelType& model, double t, double p, double sum, double& h) {
    const Members find{model};
    if (find("LF1") != nullptr) {
        TwoLiquidFlash d;
        d.tInstead = t, d.pInstead = p;
        if (d.Flash(model) != DirectFlash::kMade) return false;
        h = d.EquationH(sum);
        return std::isfinite(h);
    }
    double vf = 0.0;
    if (!DirectStateAt(model, t, p, h, vf)) return false;
    h *= sum;
    return true;
}

std::vector<ComponentShares> SharesOfComponents(QX_ModelType& model) {
    PhaseBalance b;
    std::vector<ComponentShares> shares;
    if (!b.Make(model)) return shares;
    // A free-water liquid's water is a share of the water's feed like the other phases': where the
    // free water is absent, its K-value ties it to the vapour's water (to the liquid's, without a
    // vapour), so that a deep trace of water is solved with it. Held where it stood, it held the
    // vapour's water at 0 against the trace's balance (4e-293 of water beside a vapour of 7e-9 in
    // n-pentane and methanol), the liquid's came out at half its balance, and the shares of a
    // methane trace of 1e-191 beside it were not kept either.
    for (size_t k = 0; k < b.feeds.size(); ++k) {
        ComponentShares c{b.feeds[k], {}, {}};
        for (size_t p = 0; p < 3; ++p)
            if (b.phases[k][p] != nullptr) c.shares.push_back(b.phases[k][p]), c.fractions.push_back(b.fractions[p]);
        shares.push_back(std::move(c));
    }
    return shares;
}

ResolvedFraction FractionFromBalances(QX_ModelType& model) {
    PhaseBalance b;
    // A small phase, or liquid 1 (what the others leave of 1) at 0.
    auto small = [](QX_VarParam* const* fractions) {
        for (size_t p = 0; p < 3; ++p)
            if (fractions[p] != nullptr) {
                const double f = QX_ProcedureType::Real(*fractions[p]);
                if ((f > 0.0 || (f == 0.0 && p == 1)) && f < kSmallFraction) return true;
            }
        return false;
    };
    if (!b.Make(model, small)) return {};
    std::vector<double> feeds;
    const double scale = b.Scale();
    for (size_t k = 0; k < b.feeds.size(); ++k) feeds.push_back(b.Share(k, scale));
    const double fractions[3] = {b.Fraction(0), b.Fraction(1), b.Fraction(2)};
    ResolvedFraction best;
    double bestShare = 0.0;
    for (size_t p = 0; p < 3; ++p) {
        const double f = fractions[p];
        if (!((f > 0.0 || (f == 0.0 && p == 1 && b.fractions[1] != nullptr)) && f < kSmallFraction)) continue;
        const BalancedFraction r =
            FractionFromFeeds(feeds, fractions, p, [&](size_t k, size_t q) { return b.In(k, q); });
        if (r.found && (best.fraction == nullptr || r.share > bestShare))
            bestShare = r.share, best = {b.fractions[p], r.value};
    }
    return best;
}

namespace {

// How the model's state differs from the direct flash d (made), in one line, or empty. spread(k, i)
// tells how far phase k's fraction (i < 0) or its normalised composition of component i moves within
// the rounding of T and P, which each may lie off the direct flash's beside its own rounding.
std::string OtherThan(const TwoLiquidFlash& d, const std::function<double(int, int)>& spread = {},
                      const std::function<bool(int)>& given = {}) {
    std::ostringstream why = MessageStream();
    const char* names[3] = {"Y", "X1", "X2"};
    QX_VarParam* fractions[3] = {d.vf, d.lf1, d.lf2};
    const std::vector<QX_VarParam*>* compositions[3] = {&d.y, &d.x1, &d.x2};
    // Liquids alike where the direct flash has them apart, one of them at least present: the split
    // that the equations leave open. Two absent liquids are held to their incipient compositions
    // below.
    auto normalised = [](const std::vector<QX_VarParam*>& x) {
        std::vector<double> v;
        double sum = 0.0;
        for (QX_VarParam* e : x) v.push_back(QX_ProcedureType::Real(*e)), sum += v.back();
        for (double& e : v) e = sum > 0.0 ? e / sum : e;
        return v;
    };
    const std::vector<double> x1 = normalised(d.x1), x2 = normalised(d.x2);
    bool alike = true, apart = false;
    for (size_t i = 0; i < x1.size(); ++i) {
        alike = alike && std::fabs(x1[i] - x2[i]) <= kAlikeComposition;
        apart = apart || std::fabs(d.c[1][i] - d.c[2][i]) > kNearComposition;
    }
    if (alike && apart && (d.fraction[1] > 0.0 || d.fraction[2] > 0.0)) {
        why << "the two liquids came out alike (X1 = X2, LF1 = " << QX_ProcedureType::Real(*d.lf1)
            << ", LF2 = " << QX_ProcedureType::Real(*d.lf2) << ") where the direct flash at T = " << d.tValue
            << ", P = " << d.pValue << " has them apart (LF1 = " << d.fraction[1] << ", LF2 = " << d.fraction[2] << ")";
        return why.str();
    }
    // The line's start: which value of the state differs from the direct flash's.
    auto notDirect = [&](const std::string& what, double got) -> std::ostream& {
        return why << "the state is not the direct flash's at T = " << d.tValue << ", P = " << d.pValue << ": " << what
                   << " = " << got << " where the direct flash has ";
    };
    auto differs = [&](const std::string& what, double got, double want, double tolerance) {
        if (std::fabs(got - want) <= tolerance * (1.0 + std::fabs(want))) return false;
        notDirect(what, got) << want;
        return true;
    };
    const char* fractionNames[3] = {"VF", "LF1", "LF2"};
    for (int k = d.vf ? 0 : 1; k < 3; ++k) {
        // A phase that the direct flash has absent is absent: its fraction is 0, not a leftover
        // beside which its incipient composition would count as a present phase's (at a dew point,
        // one that lies past it); a phase to the absolute rounding of a fraction, to which the
        // direct flash's own liquids are taken as well (a trace's liquid of 2e-17 a hair inside its
        // dew point, where the vapour is 1 to the last bit; a vapour of 4e-16 that a procedure's
        // output keeps within its inputs' rounding beside a bubble point); and for a given
        // fraction, or one that given ones leave of 1, what the direct flash's moves within the
        // rounding of T and P (a vapour fraction of 1e-12 given beside a nearly pure liquid's bubble
        // point, where the direct flash has none at T and 1e-10 a unit in the last place of T away;
        // the liquid of 1e-12 beside a vapour given at 1 - 1e-12).
        const double value = QX_ProcedureType::Real(*fractions[k]);
        auto givenOrLeft = [&]() {
            if (!given) return false;
            if (given(k)) return true;
            bool any = false;
            for (int q = 0; q < 3; ++q) {
                if (q == k || fractions[q] == nullptr) continue;
                if (given(q))
                    any = true;
                else if (QX_ProcedureType::Real(*fractions[q]) != 0.0)
                    return false;
            }
            return any;
        };
        // A phase at that rounding is such a trace's where its composition is a phase's (summing to
        // what the feed sums to: 1, or a stream's N / (1e-05 + N) as the equation basis flashes it),
        // or a phase that the equations hold absent, its composition short of that by its factor,
        // and its fraction what their closure leaves (LF2 = 4e-28 beside a vapour of 0.9998 of
        // benzene with water and methane at 43 bar, X2 summing to 0.058). A composition beyond the
        // feed's sum is neither.
        auto rounding = [&]() {
            if (!RoundingOfAbsentPhase(value)) return false;
            double sum = 0.0;
            for (QX_VarParam* v : *compositions[k]) sum += QX_ProcedureType::Real(*v);
            return sum <= std::max(1.0, d.feedSum) + kClosedComposition;
        };
        if (d.fraction[k] == 0.0 && value != 0.0 && !rounding() &&
            !(givenOrLeft() && spread && std::fabs(value) <= spread(k, -1))) {
            notDirect(fractionNames[k], QX_ProcedureType::Real(*fractions[k])) << "the phase absent (0)";
            return why.str();
        }
        // To kNearFraction of its own size and of its distance from 1 (a vapour of 1e-9 where the
        // direct flash has 1e-14), give or take what the direct flash's fraction moves within the
        // rounding of T and P (spread: beside a narrow band of two phases, some 1e-4 of a vapour
        // fraction within 64 units in the last place of P).
        const double gotFraction = QX_ProcedureType::Real(*fractions[k]), wantFraction = d.fraction[k];
        const double gap = std::fabs(gotFraction - wantFraction), room = FractionRoom(wantFraction);
        if (!(gap <= room) && !(spread && gap <= room + spread(k, -1))) {
            notDirect(fractionNames[k], gotFraction) << wantFraction;
            return why.str();
        }
        double sum = 0.0;
        for (QX_VarParam* v : *compositions[k]) sum += QX_ProcedureType::Real(*v);
        if (!(sum > 0.0)) continue;
        // In a phase that both have present, each component to its own size as well, however
        // small: a trace that the equations hold at a K-value's bound, or that a start leaves where
        // nothing moves it, is no answer, and a comparison relative to 1 cannot see it.
        const bool present = d.fraction[k] > 0.0 && QX_ProcedureType::Real(*fractions[k]) > 0.0;
        for (size_t i = 0; i < d.c[k].size(); ++i) {
            const std::string what = std::string(names[k]) + Key(*d.list, static_cast<int32_t>(i)) + " (normalised)";
            const double got = QX_ProcedureType::Real(*(*compositions[k])[i]) / sum, want = d.c[k][i];
            // Beside a narrow band of two phases a trace's share moves with the fractions (a
            // nitrogen trace's in the vapour by some 2e-3 of itself within the rounding of P).
            const double moves = spread ? spread(k, static_cast<int>(i)) : 0.0;
            if (!(std::fabs(got - want) <= moves) && differs(what, got, want, kNearComposition)) return why.str();
            if (present && want >= DBL_MIN && !(std::fabs(got - want) <= kNearComposition * want + moves)) {
                notDirect(what, got) << want << ", off by " << (got - want) / want << " of it";
                return why.str();
            }
        }
    }
    return {};
}

}  // namespace

namespace {

// The two-phase flash's state (VF, Y and X at its T, P and feed) against the stand-in library's
// direct flash there: the vapour fraction to its own size and to its distance from 1, within the
// rounding of the fractions (a vapour of 1e-12 where the direct flash has none is no answer, nor
// one of 1 - 1e-12 past the dew point), and the normalised compositions as OtherThan holds them, a
// present phase's traces to their own size. Where the state jumps at T and P (a pure component's
// boiling point), a state between the flashes a hair below and above, of their compositions, is
// the direct flash's there. Empty where it is, or where the model is no two-phase flash whose
// equations take its feed.
std::string OtherThanTwoPhaseFlash(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved) {
    const Members find{model};
    if (find("LF1") != nullptr || PolymerFlash(find)) return {};
    QX_VarParam *t = find("T"), *p = find("P"), *vf = find("VF");
    TwoPhaseFeed f;
    if (t == nullptr || p == nullptr || !f.Make(model)) return {};
    QX_COMPONENTLISTNAME* list = f.list;
    const int32_t n = f.n;
    const auto un = static_cast<size_t>(n);
    const std::vector<QX_VarParam*> y = ByComponent(model, "Y", *list), x = ByComponent(model, "X", *list);
    if (y.size() != un || x.size() != un) return {};
    const std::vector<double> feed = f.Values();
    struct State {
        double fraction = 0.0;
        std::vector<double> c[2];  // the vapour's and the liquid's normalised compositions
    };
    auto direct = [&](double tValue, double pValue, State& s) {
        std::vector<double> in{tValue, pValue}, out;
        in.insert(in.end(), feed.begin(), feed.end());
        if (!CallProperties("VI55ZE_gpi2fe", *list, in, {n}, out, {n, n}, 5)) return false;
        s.c[0].assign(out.begin(), out.begin() + n);
        s.c[1].assign(out.begin() + n, out.begin() + 2 * n);
        s.fraction = out[2 * un];
        return true;
    };
    State got;
    got.fraction = QX_ProcedureType::Real(*vf);
    for (int k = 0; k < 2; ++k) {
        double sum = 0.0;
        for (QX_VarParam* e : k == 0 ? y : x) got.c[k].push_back(QX_ProcedureType::Real(*e)), sum += got.c[k].back();
        for (double& e : got.c[k]) e = sum > 0.0 ? e / sum : e;
    }
    const double tValue = QX_ProcedureType::Real(*t), pValue = QX_ProcedureType::Real(*p);
    std::ostringstream why = MessageStream();
    // The direct flashes within the rounding of T and P (a few units in their last places), made
    // once: how far the direct flash's state moves there (near a phase border a vapour fraction of
    // 1e-9 moves by some 1e-14; beside a nearly pure component's boiling point a fraction and a
    // trace's composition by some 1e-6 of themselves).
    std::vector<State> besides;
    bool madeBesides = false;
    auto rounding = [&](const State& s, const std::function<double(const State&)>& of) {
        if (!madeBesides) {
            madeBesides = true;
            for (const Condition& c : RoundingBeside(model, solved, tValue, pValue)) {
                State beside;
                if (direct(c.t, c.p, beside)) besides.push_back(std::move(beside));
            }
        }
        double spread = 0.0;
        for (const State& beside : besides) spread = std::max(spread, std::fabs(of(beside) - of(s)));
        return spread;
    };
    // Why the solved state is not s (the direct flash's at T, P), or empty.
    auto unlike = [&](const State& s) -> std::string {
        std::ostringstream line = MessageStream();
        line << "the state is not the direct flash's at T = " << tValue << ", P = " << pValue << ": ";
        const double want = s.fraction;
        const double room = FractionRoom(want);
        if (!(std::fabs(got.fraction - want) <= room) &&
            !(std::fabs(got.fraction - want) <= room + rounding(s, [](const State& b) { return b.fraction; }))) {
            line << "VF = " << got.fraction << " where the direct flash has " << want;
            return line.str();
        }
        const char* names[2] = {"Y", "X"};
        for (int k = 0; k < 2; ++k) {
            const bool present =
                (k == 0 ? want : 1.0 - want) > 0.0 && (k == 0 ? got.fraction : 1.0 - got.fraction) > 0.0;
            for (size_t i = 0; i < un; ++i) {
                const double g = got.c[k][i], w = s.c[k][i];
                auto within = [&](double moved) {
                    return std::fabs(g - w) <= kNearComposition * (1.0 + std::fabs(w)) + moved &&
                           !(present && w >= DBL_MIN && !(std::fabs(g - w) <= kNearComposition * w + moved));
                };
                if (within(0.0) || within(rounding(s, [k, i](const State& b) { return b.c[k][i]; }))) continue;
                line << names[k] << Key(*list, static_cast<int32_t>(i)) << " (normalised) = " << g
                     << " where the direct flash has " << w;
                return line.str();
            }
        }
        return {};
    };
    State at;
    if (!direct(tValue, pValue, at)) {
        why << "the direct flash fails at T = " << tValue << ", P = " << pValue << ", so nothing can check the state";
        return why.str();
    }
    std::string line = unlike(at);
    if (line.empty()) return {};
    // A hair below and above T, then P: a state on a jump is one of its ends, or between them of their
    // compositions.
    for (int side = 0; side < 2; ++side) {
        // Only where no hair closes the jump: beside a steep but smooth change a state a hair away
        // is another state.
        if (!Jumps(model, tValue, pValue, side == 0, true)) continue;
        State ends[2];
        bool made = true;
        for (int k = 0; k < 2 && made; ++k) {
            const Condition c = Beside(tValue, pValue, side == 0, (k == 0 ? -1.0 : 1.0) * kBesideJump);
            made = direct(c.t, c.p, ends[k]);
            if (made && unlike(ends[k]).empty()) return {};
        }
        if (!made || !TellsApart(ends[1].fraction, ends[0].fraction)) continue;
        if (!(got.fraction > std::min(ends[0].fraction, ends[1].fraction) &&
              got.fraction < std::max(ends[0].fraction, ends[1].fraction)))
            continue;
        State mix = ends[0];
        mix.fraction = got.fraction;
        bool alike = true;
        for (int k = 0; k < 2; ++k)
            for (size_t i = 0; i < un; ++i)
                alike = alike && std::fabs(ends[0].c[k][i] - ends[1].c[k][i]) <= kNearComposition;
        if (alike && unlike(mix).empty()) return {};
    }
    return line;
}

}  // namespace

std::string OtherThanDirectFlash(QX_ModelType& model, const std::function<bool(const QX_Containable*)>& solved) {
    TwoLiquidFlash d;
    const DirectFlash made = d.Flash(model);
    if (made == DirectFlash::kNone) return OtherThanTwoPhaseFlash(model, solved);
    if (made == DirectFlash::kFailed) {
        std::ostringstream why = MessageStream();
        why << "the direct flash fails at T = " << d.tValue << ", P = " << d.pValue
            << ", so nothing can check the state";
        return why.str();
    }
    // How far each fraction of the direct flash (i < 0), and each of its normalised compositions,
    // moves within the rounding of T and P, where asked.
    bool besides = false;
    double moved[3] = {0.0, 0.0, 0.0};
    std::vector<double> movedC[3];
    auto spread = [&](int k, int i) {
        if (!besides) {
            besides = true;
            for (int q = 0; q < 3; ++q) movedC[q].assign(d.c[q].size(), 0.0);
            for (const Condition& c : RoundingBeside(model, solved, d.tValue, d.pValue)) {
                TwoLiquidFlash beside;
                beside.tInstead = c.t, beside.pInstead = c.p;
                if (beside.Flash(model) != DirectFlash::kMade || !SmoothlyBeside(model, d.tValue, d.pValue, c))
                    continue;
                for (int q = 0; q < 3; ++q) {
                    moved[q] = std::max(moved[q], std::fabs(beside.fraction[q] - d.fraction[q]));
                    for (size_t j = 0; j < movedC[q].size() && j < beside.c[q].size(); ++j)
                        movedC[q][j] = std::max(movedC[q][j], std::fabs(beside.c[q][j] - d.c[q][j]));
                }
            }
        }
        return i < 0 ? moved[k] : static_cast<size_t>(i) < movedC[k].size() ? movedC[k][static_cast<size_t>(i)] : 0.0;
    };
    QX_VarParam* fractions[3] = {d.vf, d.lf1, d.lf2};
    const auto given = [&](int k) { return solved && fractions[k] && !solved(fractions[k]); };
    std::string why = OtherThan(d, spread, given);
    // Where the state jumps at T and P (two liquids of water and one other component beside their
    // vapour, whose fraction takes any value from the bubble point's 0 to the dew point's at the one
    // temperature), a bubble or dew point there is the direct flash's state a hair to the one side:
    // the state is the flash's where it is that of one of the flashes a hair beside T or P. Only
    // where no hair closes the jump (Jumps): beside a steep but smooth change a state a hair away is
    // another state. So too the flashes a rounding beside a T or P that the solve chose, where the
    // state jumps inside that rounding (beside a nearly pure component's boiling point).
    // Between the two ends of such a jump the state is their mix: the three phases of the ends'
    // compositions (present at one end, incipient at the other), in fractions on the line between
    // the ends' (an enthalpy or a vapour fraction given between the bubble and the dew point there).
    auto endsOrMix = [&](const std::array<Condition, 2>& at) {
        TwoLiquidFlash ends[2];
        for (int k = 0; k < 2; ++k) {
            ends[k].tInstead = at[k].t, ends[k].pInstead = at[k].p;
            if (ends[k].Flash(model) != DirectFlash::kMade) return false;
            if (OtherThan(ends[k]).empty()) return true;
        }
        const TwoLiquidFlash &below = ends[0], &above = ends[1];
        // The mix's share of the way from one end to the other, from the fraction that tells it most
        // sharply: a given one (exact), else the one whose span is the largest over the room that it
        // is met to. A vapour of 1e-9 given where the vapour jumps from none to 0.4 tells the share
        // to its last bit, the liquid of 0.4 that boils away there to some 1e-7 of it, and a free
        // water of 1 - 1e-12 beside a vapour of 1e-12 to some 1e-4 of it, too coarse for the trace
        // that the vapour holds whole.
        int sharpest = -1;
        double sharpness = 0.0;
        for (int k = 0; k < 3; ++k) {
            if (fractions[k] == nullptr || !TellsApart(above.fraction[k], below.fraction[k])) continue;
            const double s = given(k) ? HUGE_VAL
                                      : std::fabs(above.fraction[k] - below.fraction[k]) /
                                            FractionRoom(QX_ProcedureType::Real(*fractions[k]));
            if (s > sharpness) sharpest = k, sharpness = s;
        }
        if (sharpest < 0) return false;
        const double got = QX_ProcedureType::Real(*fractions[sharpest]);
        const double lambda = (got - below.fraction[sharpest]) / (above.fraction[sharpest] - below.fraction[sharpest]);
        if (!(lambda > 0.0 && lambda < 1.0)) return false;
        // Each end's liquids numbered as the other's, where the identification rule alone numbers
        // them, for the mix from the nearer end.
        NumberEnds(ends, lambda <= 0.5 ? 0 : 1);
        // The ends' compositions, phase by phase, of the phases that either end has: one that both
        // lack stays absent in their mix, whatever incipient compositions the ends give it (a free
        // water beside nearly pure ethane's boiling point).
        bool alike = true;
        for (int k = 0; k < 3; ++k)
            for (size_t i = 0; i < below.c[k].size() && (below.fraction[k] > 0.0 || above.fraction[k] > 0.0); ++i)
                alike = alike && std::fabs(below.c[k][i] - above.c[k][i]) <= kNearComposition;
        if (!alike) return false;
        // From the nearer end, whose share of the way is told to its own size: from the farther, a
        // vapour of 1e-12 beside the dew point's 1 would be 1 less a share of 1 - 1e-12, to some 1e-4
        // of itself.
        const double rest = (got - above.fraction[sharpest]) / (below.fraction[sharpest] - above.fraction[sharpest]);
        TwoLiquidFlash mix = lambda <= 0.5 ? MixOf(below, above, lambda, d) : MixOf(above, below, rest, d);
        PartnerAsIn(mix, {&d, &below, &above});
        NumberByRule(model, mix);
        return OtherThan(mix).empty();
    };
    auto beside = [&](bool temperature, double relative) {
        return std::array<Condition, 2>{Beside(d.tValue, d.pValue, temperature, -relative),
                                        Beside(d.tValue, d.pValue, temperature, relative)};
    };
    for (int pair = 0; pair < 2 && !why.empty(); ++pair)
        if (Jumps(model, d.tValue, d.pValue, pair == 0, true) && endsOrMix(beside(pair == 0, kBesideJump))) return {};
    for (int pair = 0; pair < 2 && !why.empty(); ++pair)
        if (Rounded(model, solved, 2 * pair) && endsOrMix(beside(pair == 0, RoundingOf(d.tValue, d.pValue, pair == 0))))
            return {};
    // Where the jump lies within that rounding, its ends are the direct flash's at the adjacent
    // doubles about it: those a rounding away have moved along their own branches, and their mix
    // moves a small phase's fraction with them beyond its room. Nitrogen with 9e-6 of water at
    // -96.4 C, P free at its three-phase point of 189 bar, a vapour fraction of 0.256 given beside
    // the 0.253 of the end without free water: that end 64 units in the last place of P away has a
    // vapour fraction 6e-10 off the jump's, which left the mix's free water of 3.6e-8 off the
    // state's by 7.4e-15, beyond its room of 7.1e-15, and the steps' state, within two units of
    // the jump, was refused as not the direct flash's.
    for (const Condition& c : RoundingBeside(model, solved, d.tValue, d.pValue)) {
        if (why.empty() || !Rounded(model, solved, c.t != d.tValue ? 0 : 2)) continue;
        // So too where the states beside the adjacent doubles move on (a narrow band of two phases
        // up to the jump), so that the jump is no whole one: doubles tell no state between, and the
        // state may be the mix of the doubles' own. Nearly pure ethane with 9.6e-7 of water at
        // 0.0099 bar on the three-phase stream, a vapour fraction of 0.77 given between the doubles'
        // 0.645 and 0.999999, had the water's liquid of the equation basis's mix 1.5e-7 of itself
        // off the mix of the states 64 units in the last place of T away.
        const std::optional<std::array<Condition, 2>> doubles = AdjacentAcross(model, d.tValue, d.pValue, c);
        if (doubles && endsOrMix(*doubles)) return {};
    }
    return why;
}

}  // namespace qxrec
