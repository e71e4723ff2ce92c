// The host's look at a flash's given inputs before it solves (see initialisers.h): a value that no
// flash takes, keys that number no liquid, a water component ID that names no water.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "initialisers.h"
#include "qxrec/recorder.h"
#include "qxrec/session.h"

namespace qxrec {

namespace {

// A text as the user typed it, its white space shown.
std::string Quoted(const char* text) { return "\"" + std::string(text ? text : "") + "\""; }

// The bound of a variable's type (its catalogue default), or an infinite one where it has none.
double TypeBound(const QX_VarParam& v, bool lower) {
    const auto* real = dynamic_cast<const QX_REALVARIABLE*>(&v);
    const QX_Value* bound = real ? (lower ? real->QX_DefaultLOWER() : real->QX_DefaultUPPER()) : nullptr;
    const double value = bound ? bound->Real() : std::nan("");
    return std::isnan(value) ? (lower ? -HUGE_VAL : HUGE_VAL) : value;
}

}  // namespace

std::string RefusedInput(QX_ModelType& model, const std::string& prefix,
                         const std::function<bool(const QX_Containable*)>& isUnknown) {
    if (model.Expressions().equations.empty()) return {};
    auto find = [&](const std::string& path) {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    };
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    if (list == nullptr) return {};
    const SUValue& components = list->v();
    const int32_t n = components.SetSize();
    auto member = [&](const std::string& name) { return prefix.empty() ? name : prefix + "." + name; };
    auto listed = [&] {
        std::vector<std::string> names;
        for (int32_t i = 0; i < n; ++i) names.emplace_back(components.String(i));
        return "(" + Join(names) + ")";
    };

    // A flash's temperature and pressure lie within their types' bounds, where the property
    // procedures answer, and its feed fractions are not negative. Every given value of it (a feed
    // fraction, a stream's raw composition or flow) is 0 or a normal number, which a balance can
    // keep to its own size. Only given values: the solve keeps its unknowns within their bounds.
    if (find("FLASHBASIS") != nullptr) {
        auto given = [&](const QX_VarParam* v) { return v != nullptr && !isUnknown(v); };
        for (const char* name : {"T", "P"}) {
            QX_VarParam* v = find(name);
            if (!given(v)) continue;
            const double value = QX_ProcedureType::Real(*v), lower = TypeBound(*v, true), upper = TypeBound(*v, false);
            if (value < lower || value > upper)
                return member(name) + " = " + Number(value) + " lies " +
                       (value < lower ? "below the lower" : "above the upper") + " bound of its type, " +
                       Number(value < lower ? lower : upper) + ": no flash takes it";
        }
        // The feed's fractions, and a stream's raw composition, which its flash takes normalised.
        for (const char* fractions : {"Z", "ZR"})
            for (int32_t i = 0; i < n; ++i) {
                const std::string name = fractions + ("(" + JsonString(components.String(i)) + ")");
                QX_VarParam* z = find(name);
                if (given(z) && QX_ProcedureType::Real(*z) < 0.0)
                    return member(name) + " = " + Number(QX_ProcedureType::Real(*z)) +
                           " is negative: no flash takes it";
            }
        std::string tiny;
        Walk(&model, [&](QX_Containable* object) {
            auto* v = dynamic_cast<QX_REALVARIABLE*>(object);
            if (!tiny.empty() || v == nullptr || !given(v) || !(v->v() > 0.0 && v->v() < DBL_MIN)) return;
            // The model's own member; a sub-model's is its own model's to check.
            const QX_Containable* owner = v->Owner();
            while (owner != nullptr && dynamic_cast<const QX_ModelType*>(owner) == nullptr) owner = owner->Owner();
            if (owner != &model) return;
            tiny = member(PathOf(v, &model)) + " = " + Number(v->v()) + " lies below the smallest normal number, " +
                   Number(DBL_MIN) + ", where no balance keeps it to its own size: give 0 or at least that";
        });
        if (!tiny.empty()) return tiny;
    }

    // Key components number the liquids only when each key names a component of the list (the
    // flashes take no other text) and there is one at least.
    QX_VarParam* method = find("LIQIDMETHOD");
    const char* methodText = method ? QX_ProcedureType::String(*method) : nullptr;
    auto* keys = dynamic_cast<QX_Set*>(find("KEYCOMPS"));
    if (methodText != nullptr && SUValue::CompareCI(methodText, "Key components") == 0 && keys != nullptr) {
        const SUValue& set = keys->v();
        const std::string head = member("KEYCOMPS") + " = " + set.Describe();
        const std::string why = ", where LIQIDMETHOD \"Key components\" numbers the liquids by their keys";
        if (set.SetSize() == 0) return head + " names no key component" + why;
        for (int32_t k = 0; k < set.SetSize(); ++k)
            if ((components >= set.String(k)) == 0)
                return head + ": " + Quoted(set.String(k)) + " is no component of the list " + listed() + why;
    }

    // The free water is the one water of the list, which the flowsheet's water component ID names.
    QX_VarParam* id = find("WATERID");
    if (id != nullptr && find("LF2") != nullptr) {
        const char* text = QX_ProcedureType::String(*id);
        std::vector<std::string> waters;
        for (int32_t i = 0; i < n; ++i)
            if (IsWater(components.String(i))) waters.emplace_back(components.String(i));
        const std::string head = "WATERID = " + Quoted(text);
        if (waters.empty())
            return head + ": the component list " + listed() + " holds no water, where the free water is water";
        if (waters.size() > 1)
            return head + ": the component list holds more than one water (" + Join(waters) +
                   "), where the free water is one component";
        if (text == nullptr || SUValue::CompareCI(text, waters.front().c_str()) != 0)
            return head +
                   (text != nullptr && (components >= text) != 0 ? " names a component that is not water"
                                                                 : " names no component of the list") +
                   ": the free water is the list's water, " + waters.front();
    }
    return {};
}

}  // namespace qxrec
