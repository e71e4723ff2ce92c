// The host's look at a model's given inputs before it solves (see initialisers.h): a value that no
// flash takes or that lies outside its bounds, a feed that is none, keys that number no liquid, a
// water component ID that names no water.
#include <cfloat>
#include <cmath>
#include <string>
#include <unordered_set>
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

// The variables that a model's equations and procedures read (AnyRead): each object once, and the
// real variables among them in the order of their first reading. An equation over many components
// reads its variables many times, so each is cast once, when it is first met.
struct Reads {
    std::unordered_set<const void*> objects;
    std::vector<QX_REALVARIABLE*> reals;
};
Reads ReadVariables(QX_ModelType& model) {
    Reads read;
    AnyRead(model, [&](const QX_Containable* object) {
        if (read.objects.insert(object).second)
            if (auto* v = dynamic_cast<QX_REALVARIABLE*>(const_cast<QX_Containable*>(object))) read.reals.push_back(v);
        return false;
    });
    return read;
}

// A composition that a model is given whole, and what its sum must be: a flash's feed fractions
// sum to 1 (the electrolyte flash's apparent feed is ZF); a material stream's raw composition or
// component flows by its composition basis, which the stream normalises, hold some component.
struct Composition {
    const char* name;
    bool fractions;  // a flash's feed fractions, else a stream's raw composition
};
constexpr Composition kCompositions[] = {{"Z", true},        {"ZF", true},   {"ZR", false},   {"ZMR", false},
                                         {"ZVLSTDR", false}, {"FCR", false}, {"FMCR", false}, {"FVLSTDCR", false}};

// A model's inputs as the checks below read them: its members by their path below it, named in
// messages below prefix, its component list, and whether a variable is given.
struct Inputs {
    QX_ModelType& model;
    const std::string& prefix;
    const std::function<bool(const QX_Containable*)>& isUnknown;
    const SUValue& components;
    int32_t n = 0;       // the number of components
    bool flash = false;  // whether the model is a flash (it has a FLASHBASIS)

    QX_VarParam* Find(const std::string& path) const {
        std::string why;
        return dynamic_cast<QX_VarParam*>(FindTarget(&model, path, why));
    }
    std::string Member(const std::string& name) const { return prefix.empty() ? name : prefix + "." + name; }
    std::string Listed() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < n; ++i) names.emplace_back(components.String(i));
        return "(" + Join(names) + ")";
    }
    bool Given(const QX_VarParam* v) const { return v != nullptr && !isUnknown(v); }
};

// A flash's temperature and pressure lie within their types' bounds, where the property
// procedures answer. Only given values: the solve keeps its unknowns within their bounds.
std::string ConditionOutsideType(const Inputs& in) {
    if (in.flash)
        for (const char* name : {"T", "P"}) {
            QX_VarParam* v = in.Find(name);
            if (!in.Given(v)) continue;
            const double value = QX_ProcedureType::Real(*v), lower = TypeBound(*v, true), upper = TypeBound(*v, false);
            if (value < lower || value > upper)
                return in.Member(name) + " = " + Number(value) + " lies " +
                       (value < lower ? "below the lower" : "above the upper") + " bound of its type, " +
                       Number(value < lower ? lower : upper) + ": no flash takes it";
        }
    return {};
}

// Every given value that the model's equations read lies within its own bounds (a flash's P
// within P_MIN and P_MAX, a feed fraction within 0 and 1, a stream's flow above 0), as every
// unknown does: no answer holds one outside them. So does one that an equation hands on to an
// unknown as it is (a stream's P to its flash's, x - given = 0), within that unknown's bounds.
// Named by its path below the model, or, read through a bound reference, by its path from the top.
std::string ValueOutsideBounds(const Inputs& in, const Reads& read) {
    auto name = [&](const QX_Containable* v) {
        for (const QX_Containable* o = v; o != nullptr; o = o->Owner())
            if (o == &in.model) return in.Member(PathOf(v, &in.model));
        return PathOf(v);
    };
    auto outside = [&](const QX_REALVARIABLE& v, const QX_REALVARIABLE& bounded) -> std::string {
        double lower = 0.0, upper = 0.0;
        QX_ProcedureType::Bounds(bounded, lower, upper);
        const double value = v.v();
        if (!(value < lower || value > upper)) return {};
        const bool own = &v == &bounded;
        const std::string which = value < lower ? "lower" : "upper";
        const std::string bound =
            (own ? "its " + which + " bound, " : "the " + which + " bound of " + name(&bounded) + ", ") +
            Number(value < lower ? lower : upper) + (own ? "" : ", which takes it");
        return name(&v) + " = " + Number(value) + " lies " + (value < lower ? "below " : "above ") + bound +
               ": give a value within its bounds";
    };
    // The bounds first: whether a variable is given is the dearer question, and most lie within them.
    for (QX_REALVARIABLE* v : read.reals)
        if (std::string why = outside(*v, *v); !why.empty() && in.Given(v)) return why;
    for (const zkt::EquationRecord& e : in.model.Expressions().equations) {
        const std::vector<zkt::Token>& t = e.tokens;
        if (e.procedure || t.size() != 3 || t[0].kind != zkt::TokenKind::Op || t[0].number != EOP_SUB ||
            t[1].kind != zkt::TokenKind::Var || t[2].kind != zkt::TokenKind::Var)
            continue;
        auto* a = dynamic_cast<QX_REALVARIABLE*>(const_cast<QX_Containable*>(t[1].object));
        auto* b = dynamic_cast<QX_REALVARIABLE*>(const_cast<QX_Containable*>(t[2].object));
        if (a == nullptr || b == nullptr) continue;
        if (std::string why = outside(*a, *b); !why.empty() && in.Given(a) && !in.Given(b)) return why;
        if (std::string why = outside(*b, *a); !why.empty() && in.Given(b) && !in.Given(a)) return why;
    }
    return {};
}

// Every given value of a flash or a stream (a feed fraction, a stream's raw composition or
// flow) is 0 or a normal number, which a balance can keep to its own size.
std::string ValueBelowSmallestNormal(const Inputs& in) {
    if (in.flash) {
        std::string tiny;
        Walk(&in.model, [&](QX_Containable* object) {
            auto* v = dynamic_cast<QX_REALVARIABLE*>(object);
            if (!tiny.empty() || v == nullptr || !in.Given(v) || !(v->v() > 0.0 && v->v() < DBL_MIN)) return;
            // The model's own member; a sub-model's is its own model's to check.
            const QX_Containable* owner = v->Owner();
            while (owner != nullptr && dynamic_cast<const QX_ModelType*>(owner) == nullptr) owner = owner->Owner();
            if (owner != &in.model) return;
            tiny = in.Member(PathOf(v, &in.model)) + " = " + Number(v->v()) +
                   " lies below the smallest normal number, " + Number(DBL_MIN) +
                   ", where no balance keeps it to its own size: give 0 or at least that";
        });
        if (!tiny.empty()) return tiny;
    }
    return {};
}

// A composition given whole, which the equations read: a flash's feed fractions sum to 1, and a
// stream's raw composition holds some component. One that the solve computes (a stream's flash
// fed by the stream's equations) is no input.
std::string CompositionOffItsSum(const Inputs& in, const Reads& read) {
    for (const Composition& c : kCompositions) {
        double sum = 0.0;
        int32_t elements = 0;
        bool whole = true;
        for (int32_t i = 0; i < in.n && whole; ++i) {
            const QX_VarParam* z = in.Find(std::string(c.name) + "(\"" + in.components.String(i) + "\")");
            if (z == nullptr && i == 0) break;  // no such member
            if (z == nullptr) continue;         // a stream's composition over its feed's components
            whole = in.Given(z) && read.objects.count(z) != 0;
            sum += QX_ProcedureType::Real(*z);
            ++elements;
        }
        if (!whole || elements == 0) continue;
        if (c.fractions && !FeedSumWithinRounding(sum))
            return in.Member(c.name) + " sums to " + Number(sum) + ", where a feed's fractions sum to 1 (within " +
                   Number(kFeedSumRounding) + "): no flash takes it";
        if (!c.fractions && !(sum > 0.0))
            return in.Member(c.name) + " sums to " + Number(sum) + ": the feed holds no component";
    }
    return {};
}

// Key components number the liquids only when each key names a component of the list (the
// flashes take no other text) and there is one at least.
std::string KeysNumberNoLiquid(const Inputs& in) {
    const Identification numbering = IdentificationOf(in.model);
    if (!numbering.byDensity && numbering.keySet != nullptr) {
        const std::string head = in.Member("KEYCOMPS") + " = " + numbering.keySet->v().Describe();
        const std::string why = ", where LIQIDMETHOD \"Key components\" numbers the liquids by their keys";
        if (numbering.keys.empty()) return head + " names no key component" + why;
        for (const std::string& key : numbering.keys)
            if ((in.components >= key.c_str()) == 0)
                return head + ": " + Quoted(key.c_str()) + " is no component of the list " + in.Listed() + why;
    }
    return {};
}

// The free water is the one water of the list, which the flowsheet's water component ID names.
// Which components are water only the property library's table says: without it nothing is
// judged here, and the solve reports what its procedures make of the list.
std::string WaterIdNamesNoWater(const Inputs& in) {
    QX_VarParam* id = in.Find("WATERID");
    if (id != nullptr && in.Find("LF2") != nullptr && WaterKnown()) {
        const char* text = QX_ProcedureType::String(*id);
        std::vector<std::string> waters;
        for (int32_t i = 0; i < in.n; ++i)
            if (IsWater(in.components.String(i))) waters.emplace_back(in.components.String(i));
        const std::string head = in.Member("WATERID") + " = " + Quoted(text);
        if (waters.empty())
            return head + ": the component list " + in.Listed() + " holds no water, where the free water is water";
        if (waters.size() > 1)
            return head + ": the component list holds more than one water (" + Join(waters) +
                   "), where the free water is one component";
        if (text == nullptr || SUValue::CompareCI(text, waters.front().c_str()) != 0)
            return head +
                   (text != nullptr && (in.components >= text) != 0 ? " names a component that is not water"
                                                                    : " names no component of the list") +
                   ": the free water is the list's water, " + waters.front();
    }
    return {};
}

}  // namespace

std::string RefusedInput(QX_ModelType& model, const std::string& prefix,
                         const std::function<bool(const QX_Containable*)>& isUnknown) {
    if (model.Expressions().equations.empty()) return {};
    auto* list = dynamic_cast<QX_COMPONENTLISTNAME*>(model.ComponentList());
    if (list == nullptr) return {};
    const SUValue& components = list->v();
    Inputs in{model, prefix, isUnknown, components, components.SetSize()};
    in.flash = in.Find("FLASHBASIS") != nullptr;
    if (std::string why = ConditionOutsideType(in); !why.empty()) return why;
    const Reads read = ReadVariables(model);
    if (std::string why = ValueOutsideBounds(in, read); !why.empty()) return why;
    if (std::string why = ValueBelowSmallestNormal(in); !why.empty()) return why;
    if (std::string why = CompositionOffItsSum(in, read); !why.empty()) return why;
    if (std::string why = KeysNumberNoLiquid(in); !why.empty()) return why;
    return WaterIdNamesNoWater(in);
}

}  // namespace qxrec
