// A grid of feeds of the flashes with two liquids: the three-phase flash and the free-water flash
// (each with its entropy variant), the liquid-liquid model, and the material stream that holds the
// first two (VALIDPHASES Vapor-Liquid-Liquid, Vapor-Liquid-FreeWater), on both flash bases, with
// one, two and three phases present: water, n-hexane and methane at 25 C and 1 and 10 bar, 80 C and
// 5 bar, 150 C and 30 bar; water and n-hexane at 20 bar for the liquid-liquid model. Then the
// shapes that new users meet: water named H2O, a zero fraction at cryogenic T, CO2-rich liquids,
// pure water, all vapour, trace water, four components, and the liquid-liquid model from 0.01 to
// 20 bar and 25 to 150 C. Then, with the liquid and free-water models (on their own and on a
// holder's references) beside them, the shapes the solve got wrong: traces down to the smallest
// normal double, the liquid-water models over T, P and hydrocarbons, keys (none, naming no
// component, the water, two), the water's liquid as liquid 1, all vapour and water alone; the
// two-phase flash's traces alone and in its stream; and the inputs that no flash can take.
//
// Each converged answer is checked apart from the solve: against the state the rule for the liquids
// gives by the test's own model of the stand-in's thermodynamics (Raoult's law with one constant
// activity coefficient per component and liquid, from the solubilities; the liquid-liquid models'
// state is the split of the two liquids alone, whatever a vapour would do), the enthalpy, each
// component's balance relative to its own feed, the sums of the fractions, an absent phase's
// fraction of 0, the numbering of the liquids from the answer's own compositions (liquid 2 the free
// water, else the denser or the richer in the keys; liquids alike one liquid, liquid 2 where mostly
// water or keys), no two present liquids alike, equal fugacities relative to their own size, and
// every sent equation evaluated again; the two bases are compared with each other, liquid numbers
// included, and the stand-in's direct flash of each family's own model with the rule's state. On
// the plain grid at least 95 % converge per family and basis, on the shapes 98 %, on the shapes the
// solve got wrong 99 %; none to another state, and each failure says why in one line. Together
// about 2400 solves, a few seconds; a build with the address sanitizer samples them.
// Then the equation basis is solved from starts away from the answer without the host's
// initialisers, and still reaches the direct flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../properties/solve_fixture.h"
#include "../stream_fixture.h"

namespace {

using props_test::DirectCall;
using props_test::DirectCallWith;
using props_test::Values;
using stream_test::Names;

const Names kThree = {"WATER", "N-HEXANE", "METHANE"};
const Names kTwo = {"WATER", "N-HEXANE"};

// Test data: the molar weight (kg/kmol) and the liquid molar volume (m3/kmol) of the components the
// grid uses, as the stand-in library's component table holds them, for the numbering of the liquids.
struct Datum {
    const char* name;
    double mw, vliq;
};
const Datum kData[] = {
    {"WATER", 18.015, 0.0181},    {"METHANE", 16.043, 0.0380},  {"ETHANE", 30.070, 0.0555},
    {"PROPANE", 44.097, 0.0757},  {"N-BUTANE", 58.123, 0.0965}, {"N-PENTANE", 72.150, 0.1162},
    {"N-HEXANE", 86.177, 0.1314}, {"NITROGEN", 28.014, 0.0347}, {"CO2", 44.010, 0.0370},
    {"OXYGEN", 31.999, 0.0280},   {"BENZENE", 78.114, 0.0894},  {"TOLUENE", 92.141, 0.1068},
    {"N-DECANE", 100.0, 0.1200},  // a name the table lacks: its pseudo-component
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Water by either of its names, in any case.
bool IsWater(const std::string& name) { return Upper(name) == "WATER" || Upper(name) == "H2O"; }

const Datum& DataOf(const std::string& name) {
    const std::string key = IsWater(name) ? "WATER" : Upper(name);
    for (const Datum& d : kData)
        if (key == d.name) return d;
    throw std::runtime_error(name + " has no test data");
}

// Mass density (kg/m3) of a liquid of the mole fractions x, from the liquid molar volumes.
double Density(const Names& names, const std::vector<double>& x) {
    double mass = 0.0, volume = 0.0;
    for (size_t i = 0; i < names.size(); ++i)
        mass += x[i] * DataOf(names[i]).mw, volume += x[i] * DataOf(names[i]).vliq;
    return mass / volume;
}

double WaterIn(const Names& names, const std::vector<double>& x) {
    double w = 0.0;
    for (size_t i = 0; i < names.size(); ++i)
        if (IsWater(names[i])) w += x[i];
    return w;
}

// The share of the key components in a liquid of the mole fractions x.
double KeysIn(const Names& names, const Names& keys, const std::vector<double>& x) {
    double k = 0.0;
    for (size_t i = 0; i < names.size(); ++i)
        if (std::any_of(keys.begin(), keys.end(),
                        [&](const std::string& key) { return Upper(key) == Upper(names[i]); }))
            k += x[i];
    return k;
}

double Difference(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// Liquids the numbering cannot tell apart: normalised compositions within 1e-9 per component, or
// mass densities within 1e-12 relative.
bool Alike(const Names& names, const std::vector<double>& a, const std::vector<double>& b) {
    const double ra = Density(names, a), rb = Density(names, b);
    return Difference(a, b) <= 1e-9 || std::fabs(ra - rb) <= 1e-12 * std::max(ra, rb);
}

// A model or a stream through the host sequence, and its values by path.
struct Solvable {
    virtual ~Solvable() = default;
    virtual QX_Container& Root() = 0;
    virtual double Value(const std::string& path) {
        std::string error;
        auto* v = dynamic_cast<QX_VarParam*>(qxrec::FindTarget(&Root(), path, error));
        if (v == nullptr) throw std::runtime_error(path + ": " + error);
        return props_test::Get(*v);
    }
    double Of(const std::string& name, const std::string& component) { return Value(name + "(\"" + component + "\")"); }
};

template <class M>
struct ModelCase : Solvable {
    ModelCase(const Names& components, const Values& values) : run(components, values) {}
    QX_Container& Root() override { return run.model(); }
    props_test::ModelRun<M> run;
};

struct StreamCase : Solvable {
    StreamCase(const Names& components, const Values& values) : s(true) {
        s.Size(components);
        for (auto& [path, text] : values) {  // a flowsheet global by its name, else a path
            std::string error;
            auto* global = dynamic_cast<QX_VarParamProp*>(s.session.Globals().Find(path.c_str()));
            if (global != nullptr ? !qxrec::SetUserValue(*global, text, error) : !s.session.SetUser(path, text, error))
                throw std::runtime_error(path + ": " + error);
        }
        s.session.Run();
    }
    QX_Container& Root() override { return s.stream(); }
    stream_test::StreamSession<QX_MATERIALSTREAM> s;
};

struct Family {
    std::string name;
    bool vapour;     // false for the liquid-liquid model
    bool freeWater;  // liquid 2 is free water
    std::function<std::unique_ptr<Solvable>(const Names&, const Values&)> make;
    bool stream = false;
    std::string phases;  // the stream's VALIDPHASES
    bool bound = false;  // its references bound to the stand-in holder
    // A vapour and one liquid (the two-phase flash, the stream's Vapor-Liquid): its state is the
    // two-phase direct flash's, its liquid X (the stream's flash's, under flash) and its fraction LF.
    bool oneLiquid = false;
    std::string flash = "";
};

template <class M>
Family ModelFamily(const char* name, bool vapour, bool freeWater) {
    return {name,      vapour,
            freeWater, [](const Names& c, const Values& v) { return std::make_unique<ModelCase<M>>(c, v); },
            false,     ""};
}

Family StreamFamily(const char* phases, bool freeWater) {
    return {std::string("MATERIALSTREAM ") + phases,
            true,
            freeWater,
            [](const Names& c, const Values& v) { return std::make_unique<StreamCase>(c, v); },
            true,
            phases};
}

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        ModelFamily<QX_PROPS_FLASH3>("PROPS_FLASH3", true, false),
        ModelFamily<QX_PROPS_FLASH3_ENTR>("PROPS_FLASH3_ENTR", true, false),
        ModelFamily<QX_PROPS_FLASH2W>("PROPS_FLASH2W", true, true),
        ModelFamily<QX_PROPS_FLASH2W_ENTR>("PROPS_FLASH2W_ENTR", true, true),
        ModelFamily<QX_PROPS_LLE>("PROPS_LLE", false, false),
        StreamFamily("Vapor-Liquid-Liquid", false),
        StreamFamily("Vapor-Liquid-FreeWater", true),
    };
    return families;
}

// A number as a user types it, to the last bit.
std::string Text(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

struct Feed {
    std::string basis;
    double t, p;
    std::vector<double> z;
    Names names = {};        // empty: water, n-hexane and, for three, methane
    std::string shape = "";  // the group of feeds it belongs to
    Values extra = {};       // the user's values besides T, P and the feed (LIQIDMETHOD, KEYCOMPS)
    Names keys = {};         // the keys that number the liquids; none: by density
    // What a refusal may name instead of an answer (an input that the rule may refuse), when the
    // line names it and both bases refuse alike.
    std::string mayName = "";
    std::string composition = "ZR";  // a stream's composition member: its COMPBASIS's
    const Names& Components() const { return !names.empty() ? names : z.size() == 2 ? kTwo : kThree; }
    std::string State() const {
        std::ostringstream o;
        o << "T=" << t << " P=" << p << " ";
        for (size_t i = 0; i < Components().size(); ++i) o << (i ? "/" : "") << Components()[i];
        o << " z=(";
        for (size_t i = 0; i < z.size(); ++i) o << (i ? "," : "") << z[i];
        o << ")";
        if (composition != "ZR") o << " as " << composition;
        for (auto& [path, text] : extra) o << " " << path << "=" << text;
        return o.str();
    }
    std::string Label(const Family& f) const { return f.name + " " + basis + " " + State(); }
};

std::vector<Feed> AllFeeds(const Family& f) {
    std::vector<Feed> out;
    for (const char* basis : {"Procedure", "Equation"}) {
        if (!f.vapour) {
            for (double t : {25.0, 80.0, 150.0})
                for (std::vector<double> z : {std::vector<double>{0.5, 0.5}, {0.999, 0.001}, {0.0002, 0.9998}})
                    out.push_back({basis, t, 20.0, z});
            continue;
        }
        for (auto [t, p] : {std::pair{25.0, 1.0}, {25.0, 10.0}, {80.0, 5.0}, {150.0, 30.0}})
            for (std::vector<double> z : {std::vector<double>{0.3, 0.3, 0.4},
                                          {0.5, 0.45, 0.05},
                                          {0.1, 0.8, 0.1},
                                          {0.0002, 0.0008, 0.999},
                                          {0.98, 0.01, 0.01}})
                out.push_back({basis, t, p, z});
    }
    return out;
}

// The feeds of a family on both bases; a build with the address sanitizer, 50 times slower, takes
// every fifth unless FLOW_FULL_GRID=1.
std::vector<Feed> Feeds(const Family& f) {
    const size_t stride = props_test::GridStride(5);
    std::vector<Feed> all = AllFeeds(f), out;
    for (size_t k = 0; k < all.size(); k += stride) out.push_back(all[k]);
    return out;
}

// The states of the shapes that new users meet, on no basis yet: water named H2O; a zero fraction
// at cryogenic temperatures; liquids rich in CO2, the denser liquid; pure water, a lone liquid on
// either side of where water's solubility in the other liquid reaches 1 (272.6 C); all vapour;
// trace water; four components; and for the liquid-liquid model its whole range of T and P (0.01 to
// 20 bar, where the three-phase flash vaporises the feed) with feeds of two liquids, one liquid and
// none of water.
std::vector<Feed> ShapeStates(const Family& f) {
    std::vector<Feed> out;
    auto add = [&](const char* shape, const Names& names, const std::vector<double>& z,
                   const std::vector<std::pair<double, double>>& states) {
        for (auto [t, p] : states) out.push_back({"", t, p, z, names, shape});
    };
    const Names h2o = {"H2O", "N-HEXANE", "METHANE"}, co2 = {"WATER", "CO2", "METHANE"}, water = {"WATER"};
    const Names four = {"WATER", "NITROGEN", "ETHANE", "N-PENTANE"};
    if (!f.vapour) {
        std::vector<std::pair<double, double>> range;
        for (double t : {25.0, 60.0, 100.0, 150.0})
            for (double p : {0.01, 0.1, 1.0, 5.0, 20.0}) range.push_back({t, p});
        add("T and P range", kTwo, {0.5, 0.5}, range);
        add("T and P range", {"WATER", "PROPANE"}, {0.01, 0.99}, range);
        add("T and P range", {"N-HEXANE", "METHANE"}, {0.5, 0.5}, range);
        add("water named H2O", {"H2O", "N-HEXANE"}, {0.5, 0.5}, {{25, 1}, {100, 1}});
        add("CO2-rich liquids", co2, {0.6, 0.32, 0.08}, {{0, 20}, {0, 60}});
        add("pure water", water, {1.0}, {{25, 1}, {300, 100}});
        add("pure water", {"H2O"}, {1.0}, {{280, 100}});
        add("four components", four, {0.6, 0.08, 0.12, 0.2}, {{60, 1}});
        return out;
    }
    for (std::vector<double> z : {std::vector<double>{0.3, 0.3, 0.4}, {0.5, 0.45, 0.05}, {0.98, 0.01, 0.01}})
        add("water named H2O", h2o, z, {{25, 1}, {80, 5}, {150, 30}});
    const Names cryogenic = {"WATER", "N-HEXANE", "NITROGEN"};
    const std::vector<std::pair<double, double>> cold = {{-200, 1}, {-195, 1}, {-190, 1}, {-185, 1}, {-195, 10}};
    add("zero fraction, cryogenic", cryogenic, {0.2, 0.0, 0.8}, cold);
    add("zero fraction, cryogenic", cryogenic, {0.0, 0.2, 0.8}, cold);
    add("zero fraction, cryogenic", cryogenic, {0.2, 0.8, 0.0}, {{-200, 1}, {-185, 10}});
    add("zero fraction, cryogenic", cryogenic, {0.2, 1e-12, 0.8}, {{-195, 1}, {-190, 1}});
    for (std::vector<double> z : {std::vector<double>{0.6, 0.32, 0.08}, {0.2, 0.7, 0.1}})
        add("CO2-rich liquids", co2, z, {{0, 20}, {0, 60}, {25, 20}, {25, 80}});
    add("pure water", water, {1.0}, {{25, 1}, {150, 1}, {200, 100}, {280, 100}, {300, 100}, {330, 100}, {300, 200}});
    add("pure water", {"H2O"}, {1.0}, {{280, 100}, {300, 100}});
    add("all vapour", h2o, {0.3, 0.3, 0.4}, {{600, 1}, {700, 1}});
    add("all vapour", kThree, {0.3, 0.3, 0.4}, {{700, 1}, {700, 10}});
    add("all vapour", {"WATER", "PROPANE"}, {0.6, 0.4}, {{240, 5}, {300, 5}});
    std::vector<std::pair<double, double>> trace;
    for (double t : {25.0, 80.0, 150.0, 200.0})
        for (double p : {1.0, 5.0, 20.0}) trace.push_back({t, p});
    add("trace water", kThree, {1e-6, 0.5, 0.499999}, trace);
    add("four components", four, {0.6, 0.08, 0.12, 0.2}, {{60, 1}, {25, 10}});
    return out;
}

// The states of the family at place `family` of its list, each on both bases. A build with the
// address sanitizer takes every stride-th state (each family from its own offset, so that together
// they cover the states), unless FLOW_FULL_GRID=1.
std::vector<Feed> OnBothBases(const std::vector<Feed>& states, std::ptrdiff_t family) {
    const size_t stride = props_test::GridStride(10);
    std::vector<Feed> out;
    for (size_t k = static_cast<size_t>(family) % stride; k < states.size(); k += stride)
        for (const char* basis : {"Procedure", "Equation"}) {
            out.push_back(states[k]);
            out.back().basis = basis;
        }
    return out;
}

// The shapes' feeds of a family on both bases.
std::vector<Feed> ShapeFeeds(const Family& f) { return OnBothBases(ShapeStates(f), &f - Families().data()); }

// T, P and the feed as a user gives them: fixed on a model, the stream's own inputs on a stream.
Values Given(const Family& f, const Feed& feed) {
    const Names& names = feed.Components();
    Values v = {{"FLASHBASIS", feed.basis}, {"T", Text(feed.t)}, {"P", Text(feed.p)}};
    if (f.stream) {
        const std::map<std::string, std::string> basis = {
            {"ZR", "Mole-Frac"}, {"ZMR", "Mass-Frac"}, {"FCR", "Mole-Flow"}, {"FMCR", "Mass-Flow"}};
        v.insert(v.end(), {{"COMPBASIS", basis.at(feed.composition)}, {"VALIDPHASES", f.phases}, {"FR", "10"}});
        for (size_t i = 0; i < names.size(); ++i)
            v.push_back({feed.composition + "(\"" + names[i] + "\")", Text(feed.z[i])});
        v.insert(v.end(), feed.extra.begin(), feed.extra.end());
        return v;
    }
    v.insert(v.end(), {{"T.SPEC", "4"}, {"P.SPEC", "4"}});
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string element = "Z(\"" + names[i] + "\")";
        v.push_back({element, Text(feed.z[i])});
        v.push_back({element + ".SPEC", "4"});
    }
    v.insert(v.end(), feed.extra.begin(), feed.extra.end());
    return v;
}

// A state: the fractions of the vapour, liquid 1 and liquid 2 and their normalised compositions (an
// absent phase's incipient one).
struct State {
    double fraction[3];
    std::vector<double> c[3];
    // The sums of the phases' unnormalised compositions in the test's own split: 1 where present,
    // below 1 where the phase would not form.
    double sum[3] = {1.0, 1.0, 1.0};
    int Present() const { return (fraction[0] > 0.0) + (fraction[1] > 0.0) + (fraction[2] > 0.0); }
};

// A text argument of a property entry: 40 blank-padded characters in five reals.
void AppendText(std::vector<double>& in, const std::string& text) {
    char field[40];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
    const size_t at = in.size();
    in.resize(at + 5);
    std::memcpy(in.data() + at, field, sizeof field);
}

// The stand-in library's split of the liquids alone at T and P (its host entry, which the
// liquid-liquid models' own direct flash is): the rigour ("FULL", or "DECANT" for free water), the
// liquids numbered by density or by the keys. The outputs as the three-phase flash's: Y, X1, X2,
// VF (0), LF2 and the three enthalpies; empty where the entry fails.
std::vector<double> LiquidSplit(const Names& names, const Feed& feed, const char* rigour) {
    using Entry = void (*)(double*, int32_t*, double*, int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*,
                           double*, int32_t*, double*, int32_t*, int32_t*, int32_t*);
    const auto entry = reinterpret_cast<Entry>(qxrec::PropertySymbol("pk_liquid_split"));
    if (entry == nullptr) return {};
    const auto n = static_cast<int32_t>(names.size());
    std::vector<double> in = {feed.t, feed.p};
    std::vector<int32_t> offIn = {1, 2, 3};
    in.insert(in.end(), feed.z.begin(), feed.z.end());
    for (const std::string& text :
         {std::string(rigour), std::string(feed.keys.empty() ? "Density" : "Key components")}) {
        offIn.push_back(static_cast<int32_t>(in.size()) + 1);
        AppendText(in, text);
    }
    offIn.push_back(static_cast<int32_t>(in.size()) + 1);
    for (const std::string& key : feed.keys.empty() ? Names{""} : feed.keys) AppendText(in, key);
    std::vector<int32_t> dimsIn = {n, static_cast<int32_t>(feed.keys.empty() ? 1 : feed.keys.size())};
    std::vector<int32_t> dimsOut = {n, n, n}, offOut;
    for (int32_t k = 0; k < 8; ++k) offOut.push_back(1 + std::min(k, 3) * n + std::max(k - 3, 0));
    std::vector<double> out(static_cast<size_t>(3 * n + 5), 0.0);
    int32_t ifail = 1, hostInt = 0, hostInt2 = 0, outputs = 8, inputs = 6, callType = 1;
    double hostReal = 0.0;
    QX_COMPONENTLISTNAME list;
    QX_StrSetValue set(nullptr);
    for (const std::string& c : names) set += c.c_str();
    list.Reset(set);
    QX_ProcedureType::BeginPropertiesCall(list);
    entry(in.data(), dimsIn.data(), out.data(), dimsOut.data(), offIn.data(), offOut.data(), &ifail, &hostInt,
          &hostReal, &hostInt2, nullptr, &outputs, &inputs, &callType);
    QX_ProcedureType::EndPropertiesCall(list);
    return ifail == 0 ? out : std::vector<double>{};
}

// The stand-in library's direct flash of the family's own model: the three-phase flash's
// key-component form with the liquids numbered by density or by the keys; for free water the plain
// form with the rigour "DECANT" (the water alone); for the models without a vapour the split of the
// liquids alone.
State Direct(const Family& f, const Feed& feed) {
    const Names& names = feed.Components();
    const size_t n = names.size();
    const std::vector<std::vector<double>> z = {feed.z};
    const std::vector<double> r =
        !f.vapour     ? LiquidSplit(names, feed, f.freeWater ? "DECANT" : "FULL")
        : f.freeWater ? DirectCall<QXProc_PFLASH3>(names, feed.t, feed.p, z, "DECANT")
                      : DirectCallWith<QXProc_PFLASH3KC>(names, feed.t, feed.p, z, [&](QXProc_PFLASH3KC& w) {
                            w.Argument("FULL");
                            w.Argument(feed.keys.empty() ? "Density" : "Key components");
                            w.Argument();
                            w.SetDimensionSize(feed.keys.empty() ? 1 : static_cast<int32_t>(feed.keys.size()));
                            if (feed.keys.empty()) w.Element("0");
                            for (const std::string& key : feed.keys) w.Element(key.c_str());
                        });
    State s;
    if (r.size() < 3 * n + 2) {  // the entry failed: a state that no answer matches
        for (double& e : s.fraction) e = std::nan("");
        return s;
    }
    // Y, X1, X2, VF, LF2, then the phase enthalpies
    for (size_t k = 0; k < 3; ++k)
        s.c[k].assign(r.begin() + static_cast<long>(k * n), r.begin() + static_cast<long>((k + 1) * n));
    s.fraction[0] = r[3 * n];
    s.fraction[2] = r[3 * n + 1];
    s.fraction[1] = 1.0 - s.fraction[0] - s.fraction[2];
    return s;
}

// The independent model: ln of the activity coefficient of a component in the water's liquid or
// the other liquid, from the solubilities of water in the other liquid and of the others in the
// water's.
double LnActivity(bool water, bool waterLiquid, double t) {
    const double s1 = std::min(1.0, 5e-4 * std::exp(0.0307 * (t - 25.0)));
    const double s2 = std::min(1.0, 1e-5 * std::exp(0.02 * (t - 25.0)));
    if (water) return waterLiquid ? 0.0 : -std::log(s1);
    return waterLiquid ? -std::log(s2) : 0.0;
}

// The root of a function increasing over [0, 1], given t and 1 - t (0 or 1 where it has no root
// inside), as t and 1 - t, each to its last bits: the bisection runs on the distance from the nearer
// end, so that a fraction of 1e-12 keeps its digits, and it halves the doubles between the ends
// (whose bit patterns, as unsigned integers, order as they do), not the interval, so that a fraction
// of 1e-300 is found to its last bit within 64 halvings.
std::pair<double, double> Root(const std::function<double(double, double)>& slope) {
    if (slope(0.0, 1.0) >= 0.0) return {0.0, 1.0};
    if (slope(1.0, 0.0) <= 0.0) return {1.0, 0.0};
    const bool low = slope(0.5, 0.5) >= 0.0;  // the root lies in (0, 0.5]
    auto at = [&](double d) { return low ? slope(d, 1.0 - d) : -slope(1.0 - d, d); };
    auto bits = [](double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    auto value = [](uint64_t u) {
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    };
    uint64_t lo = bits(0.0), hi = bits(0.5);  // at(lo) < 0 <= at(hi)
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        (at(value(mid)) < 0.0 ? lo : hi) = mid;
    }
    const double d = value(hi);
    return low ? std::pair{d, 1.0 - d} : std::pair{1.0 - d, d};
}

// The phase split of a feed z among the allowed phases p (0 vapour, 1 the liquid of the others, 2
// the water's liquid), with k[p][i] the ratio of component i's mole fraction in phase p to that in
// phase 1: the fractions b_p >= 0, sum 1, that minimise the convex F = -sum z_i ln(sum_p b_p k[p][i]).
// The candidates are the vertices, each edge's minimum and, where none of them is the minimum, the
// minimum with each phase's fraction outside and the split of the rest inside (nested bisections of
// the slopes, as the minimum over the inner split stays convex in the outer fraction); the answer
// is the candidate that meets the optimality conditions best: the composition sums are 1 in the
// present phases, at most 1 in the absent ones.
struct Split {
    std::vector<double> z;
    std::array<std::vector<double>, 3> k;
    using Fractions = std::array<double, 3>;

    double Sum(const Fractions& b, size_t i) const { return b[0] * k[0][i] + b[1] * k[1][i] + b[2] * k[2][i]; }
    // The sum of phase p's unnormalised composition.
    double Composition(const Fractions& b, int p) const {
        double g = 0.0;
        for (size_t i = 0; i < z.size(); ++i)
            if (z[i] > 0.0) g += z[i] * k[p][i] / Sum(b, i);
        return g;
    }
    // How far b is from the optimality conditions over the allowed phases.
    double Violation(const Fractions& b, const std::array<bool, 3>& allowed) const {
        double v = 0.0;
        for (int p = 0; p < 3; ++p) {
            if (!allowed[p]) continue;
            const double g = Composition(b, p);
            v = std::max(v, b[p] > 0.0 ? std::fabs(g - 1.0) : g - 1.0);
            if (std::isnan(g)) return HUGE_VAL;
        }
        return v;
    }
    // The slope of F from phase p towards phase q at b: increasing along the way.
    double Slope(const Fractions& b, int p, int q) const {
        double s = 0.0;
        for (size_t i = 0; i < z.size(); ++i)
            if (z[i] > 0.0) s += z[i] * (k[p][i] - k[q][i]) / Sum(b, i);
        return s;
    }
    // The minimum with phase r at a (rest = 1 - a) and the rest split between p and q at its best.
    Fractions Inner(int r, int p, int q, double a, double rest) const {
        auto split = [&](double t, double u) {
            Fractions b{0.0, 0.0, 0.0};
            b[r] = a, b[p] = rest * u, b[q] = rest * t;
            return b;
        };
        const auto [t, u] = Root([&](double tq, double tp) { return Slope(split(tq, tp), p, q); });
        return split(t, u);
    }
    Fractions Nested(int r, int p, int q) const {
        const auto [a, rest] = Root([&](double ar, double others) {
            const Fractions b = Inner(r, p, q, ar, others);
            const double share = b[p] + b[q] > 0.0 ? b[p] / (b[p] + b[q]) : 0.5;
            Fractions toward{0.0, 0.0, 0.0};  // the rest's split, whole
            toward[p] = share, toward[q] = 1.0 - share;
            double s = 0.0;  // dF/da: from the rest's split towards phase r
            for (size_t i = 0; i < z.size(); ++i)
                if (z[i] > 0.0) s += z[i] * (Sum(toward, i) - k[r][i]) / Sum(b, i);
            return s;
        });
        return Inner(r, p, q, a, rest);
    }
    Fractions Solve(const std::array<bool, 3>& allowed) const {
        std::vector<Fractions> candidates;
        for (int p = 0; p < 3; ++p) {
            if (!allowed[p]) continue;
            Fractions b{0.0, 0.0, 0.0};
            b[p] = 1.0;
            candidates.push_back(b);
            for (int q = p + 1; q < 3; ++q)
                if (allowed[q]) candidates.push_back(Inner(3 - p - q, p, q, 0.0, 1.0));
        }
        auto best = [&] {
            Fractions b = candidates.front();
            for (const Fractions& c : candidates)
                if (Violation(c, allowed) < Violation(b, allowed)) b = c;
            return b;
        };
        for (int r = 0; r < 3 && allowed[0] && allowed[1] && allowed[2] && Violation(best(), allowed) > 1e-12; ++r)
            candidates.push_back(Nested(r, (r + 1) % 3, (r + 2) % 3));
        return best();
    }
};

// The state the rule gives by the test's own model: the split of the vapour, the liquid of the
// others and the water's liquid (for free water, the water alone), then the liquids numbered by
// the rule: liquid 2 is the free water; else the denser liquid (with keys, the one richer in them);
// liquids alike are one liquid, liquid 2 where it is mostly water (the keys), else liquid 1, the
// other absent with its composition. The liquid-liquid models have no vapour. A split that fails
// its own optimality conditions is named in trouble.
State RuleState(const Family& f, const Feed& feed, std::string& trouble) {
    const Names& names = feed.Components();
    const size_t n = names.size();
    double total = 0.0;
    for (double e : feed.z) total += e;
    Split split;
    for (double e : feed.z) split.z.push_back(e / total);
    const std::vector<double> ideal = DirectCall<QXProc_PKVALUES>(names, feed.t, feed.p, {split.z, split.z});
    for (size_t i = 0; i < n; ++i) {
        const bool water = IsWater(names[i]);
        const double other = std::exp(LnActivity(water, false, feed.t)),
                     own = std::exp(LnActivity(water, true, feed.t));
        split.k[0].push_back(other * ideal[i]);
        split.k[1].push_back(1.0);
        split.k[2].push_back(f.freeWater && !water ? 0.0 : other / own);
    }
    const Split::Fractions b = split.Solve({f.vapour, true, true});
    std::vector<double> x[3];
    double sums[3] = {1.0, 1.0, 1.0};
    for (int p = 0; p < 3; ++p) {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) {
            x[p].push_back(split.z[i] > 0.0 ? split.z[i] * split.k[p][i] / split.Sum(b, i) : 0.0);
            sum += x[p].back();
        }
        if (p == 0 && !f.vapour) continue;
        if (sum > 0.0)
            for (double& e : x[p]) e /= sum;
        else  // free water from a feed without water: the water alone, incipient
            for (size_t i = 0; i < n; ++i) x[p][i] = IsWater(names[i]) ? 1.0 : 0.0;
        const double g = split.Composition(b, p);
        sums[p] = g;
        if (b[p] > 0.0 ? std::fabs(g - 1.0) > 1e-8 : g > 1.0 + 1e-8) {
            std::ostringstream o;
            o << "phase " << p << " at fraction " << b[p] << " has the composition sum " << g << "; ";
            trouble += o.str();
        }
    }
    const Names& keys = feed.keys;
    auto formers = [&](const std::vector<double>& c) {
        return keys.empty() ? WaterIn(names, c) : KeysIn(names, keys, c);
    };
    State s;
    s.fraction[0] = b[0];
    s.c[0] = x[0];
    s.sum[0] = sums[0];
    if (keys.empty() ? Alike(names, x[1], x[2]) : Difference(x[1], x[2]) <= 1e-9) {
        const std::vector<double>& lone = b[1] >= b[2] ? x[1] : x[2];
        // Free water is the water alone: one liquid that holds anything else is liquid 1 there.
        bool others = false;
        for (size_t i = 0; i < n; ++i) others = others || (!IsWater(names[i]) && lone[i] > 0.0);
        const int holder = formers(lone) >= 0.5 && !(f.freeWater && others) ? 2 : 1;
        s.fraction[holder] = b[1] + b[2];
        s.fraction[3 - holder] = 0.0;
        s.c[1] = s.c[2] = lone;
        s.sum[1] = s.sum[2] = 1.0;
    } else if (f.freeWater ||
               (keys.empty() ? Density(names, x[2]) > Density(names, x[1]) : formers(x[2]) >= formers(x[1]))) {
        s.fraction[1] = b[1], s.fraction[2] = b[2], s.c[1] = x[1], s.c[2] = x[2];
        s.sum[1] = sums[1], s.sum[2] = sums[2];
    } else {
        s.fraction[1] = b[2], s.fraction[2] = b[1], s.c[1] = x[2], s.c[2] = x[1];
        s.sum[1] = sums[2], s.sum[2] = sums[1];
    }
    return s;
}

// The same, computed once for each kind of family (three-phase, free water, liquid-liquid) and state.
State Reference(const Family& f, const Feed& feed, std::string& trouble) {
    static std::map<std::string, std::pair<State, std::string>> known;
    // T and P to their last bits: a solved T that prints as another's is another state.
    std::string key = std::string(f.freeWater ? "free water " : "two liquids ") +
                      (f.vapour ? "and a vapour " : "alone ") + feed.State() + " at " + Text(feed.t) + " " +
                      Text(feed.p) + " keys";
    for (const std::string& k : feed.keys) key += " " + k;
    if (auto k = known.find(key); k != known.end()) {
        trouble += k->second.second;
        return k->second.first;
    }
    std::string found;
    const State s = RuleState(f, feed, found);
    trouble += found;
    known[key] = {s, found};
    return s;
}

// The enthalpy (GJ/kmol) of a state: the stand-in's phase enthalpies of its present phases.
double Enthalpy(const Feed& feed, const State& s) {
    double h = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (!(s.fraction[k] > 0.0)) continue;
        const std::vector<double> e = k == 0
                                          ? DirectCall<QXProc_PENTH_MOL_VAP>(feed.Components(), feed.t, feed.p, s.c[k])
                                          : DirectCall<QXProc_PENTH_MOL_LIQ>(feed.Components(), feed.t, feed.p, s.c[k]);
        h += s.fraction[k] * e[0];
    }
    return h;
}

// Whether phase k of a state is an absent free water of no composition at all: where the feed holds
// no water, the equation basis holds the free water's water at its K-value times liquid 1's, which
// is 0, so that the absent phase has no composition to compare (the procedure basis gives it pure).
bool NoFreeWater(const Family& f, int k, const State& s) {
    return f.freeWater && k == 2 && s.fraction[2] == 0.0 &&
           std::all_of(s.c[2].begin(), s.c[2].end(), [](double e) { return e == 0.0; });
}

// What differs between two states, or empty: the fractions and the normalised compositions.
std::string Differs(const Family& f, const State& got, const State& want, double tolerance) {
    std::ostringstream why;
    const char* phase[3] = {"Y", "X1", "X2"};
    const char* fraction[3] = {"VF", "LF1", "LF2"};
    for (int k = f.vapour ? 0 : 1; k < 3; ++k) {
        if (!(std::fabs(got.fraction[k] - want.fraction[k]) <= tolerance * (1.0 + std::fabs(want.fraction[k]))))
            why << fraction[k] << " is " << got.fraction[k] << ", not " << want.fraction[k] << "; ";
        if (NoFreeWater(f, k, got) || NoFreeWater(f, k, want)) continue;
        for (size_t i = 0; i < want.c[k].size(); ++i)
            if (!(std::fabs(got.c[k][i] - want.c[k][i]) <= tolerance * (1.0 + std::fabs(want.c[k][i])))) {
                why << phase[k] << " is (";
                for (size_t j = 0; j < got.c[k].size(); ++j) why << (j ? "," : "") << got.c[k][j];
                why << "), not (";
                for (size_t j = 0; j < want.c[k].size(); ++j) why << (j ? "," : "") << want.c[k][j];
                why << "); ";
                break;
            }
    }
    return why.str();
}

// The answer of a solved model or stream: its fractions and normalised compositions (a composition
// of zeros as it is); sums holds the compositions' sums.
State Answer(Solvable& run, const Family& f, const Names& names, double sums[3]) {
    const char* phase[3] = {"Y", "X1", "X2"};
    State s;
    s.fraction[0] = f.vapour ? run.Value("VF") : 0.0;
    s.fraction[1] = run.Value("LF1");
    s.fraction[2] = run.Value("LF2");
    for (int k = f.vapour ? 0 : 1; k < 3; ++k) {
        sums[k] = 0.0;
        for (const std::string& name : names) s.c[k].push_back(run.Of(phase[k], name));
        for (double e : s.c[k]) sums[k] += e;
        if (sums[k] != 0.0)
            for (double& e : s.c[k]) e /= sums[k];
    }
    return s;
}

// What is wrong with an answer (its fractions, normalised compositions and their sums), or empty:
// the state against the rule's by the test's own model, the sums and balances, the numbering from
// the answer's own compositions and equal fugacities by the independent model. Each component's
// balance holds relative to its own feed (one not fed stays at 0), and its fugacities in the present
// phases agree relative to their own size (Y/X = K), however small, down to the smallest normal
// double: a trace keeps its balance and its K-value as a major component does. A phase that the
// test's own split has absent, that would not form there, has the fraction 0 exactly.
std::string WrongState(const State& answer, const double sums[3], const Family& f, const Feed& feed) {
    std::ostringstream why;
    why.precision(10);
    auto check = [&](const std::string& what, double got, double want, double tolerance) {
        if (!(std::fabs(got - want) <= tolerance * (1.0 + std::fabs(want))))
            why << what << " is " << got << ", not " << want << "; ";
    };
    const Names& names = feed.Components();
    const size_t n = names.size();
    double total = 0.0;
    for (double e : feed.z) total += e;
    std::vector<double> z;
    for (double e : feed.z) z.push_back(e / total);

    const char* phase[3] = {"Y", "X1", "X2"};
    const char* fractionName[3] = {"VF", "LF1", "LF2"};
    const double* fraction = answer.fraction;
    const std::vector<double>* c = answer.c;
    std::string trouble;
    const State reference = Reference(f, feed, trouble);
    if (!trouble.empty()) why << "the test's own split fails: " << trouble;
    why << Differs(f, answer, reference, 1e-7);
    bool formsNot[3] = {false, false, false};  // absent in the test's own split, and would not form
    for (int k = f.vapour ? 0 : 1; k < 3; ++k) {
        formsNot[k] = reference.fraction[k] == 0.0 && reference.sum[k] < 1.0 - 1e-6;
        if (formsNot[k] && fraction[k] != 0.0)
            why << fractionName[k] << " is " << fraction[k] << " where the phase does not form, not 0; ";
    }

    // A present phase's composition sums to 1; the balances and the sum of the fractions.
    for (int k = f.vapour ? 0 : 1; k < 3; ++k)
        if (fraction[k] > 1e-9) check(std::string("sum of ") + phase[k], sums[k], 1.0, 1e-9);
    check("sum of the phase fractions", fraction[0] + fraction[1] + fraction[2], 1.0, 1e-9);
    for (size_t i = 0; i < n; ++i) {
        double amount = 0.0;
        for (int k = f.vapour ? 0 : 1; k < 3; ++k) amount += fraction[k] * c[k][i] * sums[k];
        check("balance of " + names[i], amount, z[i], 1e-9);
        // A feed given as fractions that sum to 1 + e is the model's as given or normalised, which
        // are e apart.
        if ((z[i] == 0.0 || z[i] >= DBL_MIN) &&
            !(std::fabs(amount - z[i]) <= (1e-12 + std::fabs(total - 1.0)) * z[i])) {
            why << "the phases hold " << amount << " of " << names[i] << " where the feed has " << z[i];
            if (z[i] > 0.0) why << ", off by " << (amount - z[i]) / z[i] << " of it";
            why << "; ";
        }
    }

    // The numbering from the answer's own compositions.
    const Names& keys = feed.keys;
    const bool bothPresent = fraction[1] > 1e-9 && fraction[2] > 1e-9;
    if (bothPresent && Difference(c[1], c[2]) <= 1e-6) why << "two present liquids alike; ";
    if (f.freeWater) {
        if (!NoFreeWater(f, 2, answer)) check("the free water's water", WaterIn(names, c[2]), 1.0, 1e-9);
    } else if (keys.empty() ? Alike(names, c[1], c[2]) : Difference(c[1], c[2]) <= 1e-9) {
        // One liquid or none: liquid 2 where mostly water (the keys), else liquid 1; the other absent.
        const std::vector<double>& lone = fraction[1] >= fraction[2] ? c[1] : c[2];
        const double w = keys.empty() ? WaterIn(names, lone) : KeysIn(names, keys, lone);
        if (fraction[w >= 0.5 ? 1 : 2] > 1e-12)
            why << "the liquids are alike (" << (keys.empty() ? "water" : "key") << " fraction " << w << ") but LF1 is "
                << fraction[1] << " and LF2 " << fraction[2] << ", not one liquid, liquid " << (w >= 0.5 ? 2 : 1)
                << "; ";
    } else if (keys.empty() && Density(names, c[2]) < Density(names, c[1])) {
        why << "liquid 2 (" << Density(names, c[2]) << " kg/m3) is lighter than liquid 1 (" << Density(names, c[1])
            << " kg/m3); ";
    } else if (!keys.empty() && KeysIn(names, keys, c[2]) < KeysIn(names, keys, c[1])) {
        why << "liquid 2 holds less of the keys (" << KeysIn(names, keys, c[2]) << ") than liquid 1 ("
            << KeysIn(names, keys, c[1]) << "); ";
    }

    // Equal fugacities between the present phases: x_ji g_ji Psat_i = y_i P for each liquid j and,
    // between the liquids, x_1i g_1i = x_2i g_2i. The water's liquid is the one with more water
    // (liquids alike: theirs where mostly water); the free water is water alone.
    const std::vector<double> ideal =
        DirectCall<QXProc_PKVALUES>(names, feed.t, feed.p, {c[f.vapour ? 0 : 1], c[1]});  // Psat / P
    const double w1 = WaterIn(names, c[1]), w2 = WaterIn(names, c[2]);
    const bool waterLiquid[3] = {false, std::fabs(w1 - w2) <= 1e-9 ? w1 >= 0.5 : w1 > w2,
                                 std::fabs(w1 - w2) <= 1e-9 ? w2 >= 0.5 : w2 > w1};
    auto fugacity = [&](int k, size_t i) {  // f / P of component i in phase k
        if (k == 0) return c[0][i];
        return c[k][i] * std::exp(LnActivity(IsWater(names[i]), waterLiquid[k], feed.t)) * ideal[i];
    };
    for (int a = f.vapour ? 0 : 1; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            if (!(fraction[a] > 1e-9 && fraction[b] > 1e-9)) continue;
            for (size_t i = 0; i < n; ++i) {
                if (f.freeWater && b == 2 && !IsWater(names[i])) continue;
                const double fa = fugacity(a, i), fb = fugacity(b, i);
                if (!(std::fabs(fa - fb) <= 1e-7 * std::max(fa, fb) + 1e-12))
                    why << "the fugacities of " << names[i] << " in " << phase[a] << " and " << phase[b] << " are "
                        << fa << " and " << fb << "; ";
            }
        }
    // The same relative to their own size in every pair of present phases, from the unnormalised
    // compositions that the equations hold: a fed component is in each of them. Below the smallest
    // normal double a value has lost its digits, whatever computed it.
    for (int a = f.vapour ? 0 : 1; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            if (!(fraction[a] > 0.0 && fraction[b] > 0.0) || formsNot[a] || formsNot[b]) continue;
            for (size_t i = 0; i < n; ++i) {
                if (!(z[i] > 0.0) || (f.freeWater && b == 2 && !IsWater(names[i]))) continue;
                const double fa = fugacity(a, i) * sums[a], fb = fugacity(b, i) * sums[b];
                if (std::max(fa, fb) >= DBL_MIN &&
                    !(std::fabs(fa - fb) <= 1e-9 * std::max(fa, fb) && fa > 0.0 && fb > 0.0))
                    why << "the fugacities of " << names[i] << " in " << phase[a] << " and " << phase[b] << " are "
                        << fa << " and " << fb << ", apart by " << (fa - fb) / std::max(fa, fb) << "; ";
            }
        }
    return why.str();
}

// What is wrong with the answer of a flash of a vapour and one liquid (flash: the prefix of its
// members' paths) at T, P and the feed z, or empty: the direct two-phase flash's state, the K-values
// where the solve solved for them (r: the solve's report, or none) and Y/X in both phases present,
// each relative to its own size; each component's balance within 1e-12 of its own feed (a feed
// given as fractions that sum to 1 + slack: within slack more, as given or normalised), an absent
// phase at 0 exactly where the direct flash has it absent, and every sent equation evaluated again.
std::string WrongTwoPhase(Solvable& run, const std::string& flash, const Names& names, double t, double p,
                          const std::vector<double>& z, const qxrec::SolveReport* r, double slack = 0.0) {
    std::ostringstream why;
    why.precision(10);
    // Agreement relative to the values' own size; below the smallest normal double a value has
    // lost its digits, whatever computed it.
    auto near = [&](const std::string& what, double got, double want, double tolerance) {
        if (std::max(std::fabs(got), std::fabs(want)) < DBL_MIN) return;
        if (!(std::fabs(got - want) <= tolerance * std::max(std::fabs(got), std::fabs(want))))
            why << what << " is " << got << ", not " << want << "; ";
    };
    const size_t n = names.size();
    const std::vector<double> direct = DirectCall<QXProc_PFLASH>(names, t, p, z);
    const std::vector<double> ideal = DirectCall<QXProc_PKVALUES>(names, t, p, {z, z});
    const double vf = run.Value(flash + "VF"), lf = run.Value(flash + "LF");
    if (!(std::fabs(vf - direct[2 * n]) <= 1e-9)) why << "VF is " << vf << ", not " << direct[2 * n] << "; ";
    if ((direct[2 * n] == 0.0 && vf != 0.0) || (direct[2 * n] == 1.0 && lf != 0.0))
        why << (vf != 0.0 && direct[2 * n] == 0.0 ? "VF" : "LF") << " is " << (direct[2 * n] == 0.0 ? vf : lf)
            << " where the direct flash has the phase absent, not 0; ";
    // The phases' compositions normalised: an absent phase's need not sum to 1.
    std::vector<double> y, x;
    double sumY = 0.0, sumX = 0.0;
    for (const std::string& name : names) {
        y.push_back(run.Of(flash + "Y", name)), x.push_back(run.Of(flash + "X", name));
        sumY += y.back(), sumX += x.back();
    }
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = names[i];
        near("Y(" + name + ")", y[i] / sumY, direct[i], 1e-9);
        near("X(" + name + ")", x[i] / sumX, direct[n + i], 1e-9);
        const std::string kValue = flash + "K(\"" + name + "\")";  // where the basis solves for it
        if (r != nullptr &&
            std::any_of(r->values.begin(), r->values.end(), [&](const auto& v) { return v.first == kValue; }))
            near("K(" + name + ")", run.Value(kValue), ideal[i], 1e-9);
        if (vf > 0.0 && lf > 0.0) near("Y/X of " + name, y[i], ideal[i] * x[i], 1e-9);
        const double amount = vf * y[i] + lf * x[i];
        if (!(std::fabs(amount - z[i]) <= (1e-12 + slack) * z[i]))
            why << "the phases hold " << amount << " of " << name << " where the feed has " << z[i]
                << (z[i] > 0.0 ? ", off by " : "") << (z[i] > 0.0 ? (amount - z[i]) / z[i] : 0.0) << "; ";
    }
    props_test::Reevaluate(
        run.Root(),
        [&](const std::string& what, double got, double tolerance) {
            if (!(std::fabs(got) <= tolerance)) why << what << " is " << got << ", not 0; ";
        },
        why);
    return why.str();
}

// What is wrong with a converged answer, or empty: T and P as given, the state (WrongState, or for
// one liquid WrongTwoPhase at the normalised feed), the enthalpy of the rule's state and every
// sent equation evaluated again.
std::string Wrong(Solvable& run, const Family& f, const Feed& feed) {
    std::ostringstream why;
    why.precision(10);
    auto check = [&](const std::string& what, double got, double want, double tolerance) {
        if (!(std::fabs(got - want) <= tolerance * (1.0 + std::fabs(want))))
            why << what << " is " << got << ", not " << want << "; ";
    };
    check("T", run.Value("T"), feed.t, 1e-12);
    check("P", run.Value("P"), feed.p, 1e-12);
    if (f.oneLiquid) {
        double total = 0.0;
        for (double e : feed.z) total += e;
        std::vector<double> z;
        for (double e : feed.z) z.push_back(e / total);
        return why.str() +
               WrongTwoPhase(run, f.flash, feed.Components(), feed.t, feed.p, z, nullptr, std::fabs(total - 1.0));
    }
    double sums[3] = {1.0, 1.0, 1.0};
    const State answer = Answer(run, f, feed.Components(), sums);
    why << WrongState(answer, sums, f, feed);
    std::string trouble;
    check("H", run.Value("H"), Enthalpy(feed, Reference(f, feed, trouble)), 1e-7);
    props_test::Reevaluate(
        run.Root(), [&](const std::string& what, double got, double tolerance) { check(what, got, 0.0, tolerance); },
        why);
    return why.str();
}

// Whether a line names a member or a text: it stands there whole, not inside a longer name.
bool Mentions(const std::string& line, const std::string& text) {
    auto inName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = line.find(text); at != std::string::npos && !text.empty(); at = line.find(text, at + 1))
        if ((at == 0 || !inName(line[at - 1])) && (at + text.size() == line.size() || !inName(line[at + text.size()])))
            return true;
    return false;
}

// How a family fared on a basis (and a shape).
struct Tally {
    int states = 0, right = 0, refused = 0, wrong = 0;
};

// The states whose answer lies beyond a K-value's type bound on a basis, by a part of their label
// (family, basis, state), and what the refusal's line says: no point within the bounds meets the
// equations there, so each is refused in that one line (or, should it converge, judged and counted
// as any other state); a refusal is printed and kept out of the tally.
const std::vector<std::pair<std::string, std::string>> kBeyondBounds = [] {
    std::vector<std::pair<std::string, std::string>> refused;
    // A trace of 1e-12 beside water and nitrogen at -195 and -190 C, where the water's K-values lie
    // far below their type's bound of 1e-14 (some 1e-29): the free-water flash's equation basis
    // holds the water's vapour to K2W X2 at that bound, against the fugacity relation that the
    // procedure gives, and has no solution there (in the stream, the start is taken where nothing
    // moves, and the check against the direct flash refuses it, as it does the entropy variant's
    // at -190 C). The three-phase flash's equation basis meets the same bound at -190 C.
    const std::string state = " P=1 WATER/N-HEXANE/NITROGEN z=(0.2,1e-12,0.8)";
    for (const char* t : {"-195", "-190"}) {
        for (const char* family : {"PROPS_FLASH2W", "PROPS_FLASH2W_ENTR"})
            refused.emplace_back(std::string(family) + " Equation T=" + t + state,
                                 std::string(family) == "PROPS_FLASH2W_ENTR" && std::string(t) == "-190"
                                     ? "Y(\"WATER\") (normalised)"
                                     : "held at their bounds: ");
        refused.emplace_back(std::string("MATERIALSTREAM Vapor-Liquid-FreeWater Equation T=") + t + state,
                             "Y(\"WATER\") (normalised)");
    }
    for (const char* family : {"PROPS_FLASH3", "PROPS_FLASH3_ENTR"})
        refused.emplace_back(std::string(family) + " Equation T=-190" + state, "held at their bounds: ");
    return refused;
}();

// What the line of a state beyond the bounds says, or null for another state.
const std::string* BeyondBounds(const std::string& label) {
    for (const auto& [part, says] : kBeyondBounds)
        if (label.find(part) != std::string::npos) return &says;
    return nullptr;
}

// Solves the feeds of every family (by default the grid's), prints one line per failing state
// (refused or wrong, and why), the direct flash of the family's own model wherever it is not the
// rule's state, and the bases wherever they differ; then a tally per family, basis and shape.
// Returns the tally per family and basis.
std::map<std::string, Tally> RunGrid(const std::function<std::vector<Feed>(const Family&)>& feeds,
                                     std::map<int, int>& phases, const std::vector<Family>& families = Families()) {
    std::map<std::string, Tally> tally, byShape;
    std::map<std::string, State> answers;         // converged answers by family, state and basis
    std::map<std::string, std::string> refusals;  // the lines of the refusals, by family, state and basis
    std::map<std::string, bool> directChecked;
    int directWrong = 0, basesDiffer = 0;
    for (const Family& f : families)
        for (const Feed& feed : feeds(f)) {
            const std::string label = feed.Label(f);
            std::string trouble;
            const State reference = Reference(f, feed, trouble);
            EXPECT_EQ(trouble, "") << label;
            ++phases[reference.Present()];
            const std::string kind = f.vapour ? (f.freeWater ? "free water" : "three-phase")
                                              : (f.freeWater ? "liquid and free-water" : "liquid-liquid");
            if (!directChecked[kind + feed.State()]) {
                SCOPED_TRACE("the direct " + kind + " flash at " + feed.State());
                directChecked[kind + feed.State()] = true;
                const std::string why = Differs(f, Direct(f, feed), reference, 1e-7);
                if (!why.empty()) {
                    ++directWrong;
                    std::cout << "  the direct " << kind << " flash is not the rule's state: " << feed.State() << ": "
                              << why << "\n";
                }
            }
            const std::unique_ptr<Solvable> run = f.make(feed.Components(), Given(f, feed));
            const qxrec::SolveReport r = qxrec::Solve(run->Root());
            if (const std::string* says = BeyondBounds(label);
                says != nullptr && r.outcome != qxrec::SolveReport::Outcome::kConverged) {
                EXPECT_NE(r.message.find(*says), std::string::npos) << label << ": " << r.message;
                EXPECT_EQ(r.message.find('\n'), std::string::npos) << label;
                std::cout << "  beyond the bounds, refused: " << label << ": " << r.message << "\n";
                continue;
            }
            Tally& t = tally[f.name + " " + feed.basis];
            Tally& s = byShape[f.name + " " + feed.basis + (feed.shape.empty() ? "" : ", " + feed.shape)];
            ++t.states, ++s.states;
            if (r.outcome != qxrec::SolveReport::Outcome::kConverged) {
                // A failure says why, in one line.
                EXPECT_FALSE(r.message.empty()) << label;
                EXPECT_EQ(r.message.find('\n'), std::string::npos) << label;
                refusals[f.name + " " + feed.State() + " " + feed.basis] = r.message;
                if (!feed.mayName.empty() && Mentions(r.message, feed.mayName)) {
                    ++t.right, ++s.right;  // the refusal that the rule allows
                    continue;
                }
                std::cout << "  no solution: " << label << ": " << r.message << "\n";
                ++t.refused, ++s.refused;
                continue;
            }
            EXPECT_LE(r.residualNorm, 1e-9) << label;
            const std::string why = Wrong(*run, f, feed);
            EXPECT_EQ(why, "") << label;
            if (why.empty()) {
                ++t.right, ++s.right;
            } else {
                std::cout << "  wrong state: " << label << ": " << why << "\n";
                ++t.wrong, ++s.wrong;
            }
            double sums[3];
            answers[f.name + " " + feed.State() + " " + feed.basis] = Answer(*run, f, feed.Components(), sums);
        }
    // The two bases give one state, liquid numbers included.
    for (const Family& f : families)
        for (const Feed& feed : feeds(f)) {
            if (feed.basis != "Procedure") continue;
            const std::string key = f.name + " " + feed.State();
            // An input that may be refused is refused on both bases, or answered on both.
            auto refusedAsAllowed = [&](const char* basis) {
                auto r = refusals.find(key + basis);
                return r != refusals.end() && Mentions(r->second, feed.mayName);
            };
            const bool refusedOn[2] = {refusedAsAllowed(" Procedure"), refusedAsAllowed(" Equation")};
            if (!feed.mayName.empty() && refusedOn[0] != refusedOn[1] &&
                answers.count(key + (refusedOn[0] ? " Equation" : " Procedure")) > 0) {
                ++basesDiffer;
                ADD_FAILURE() << "the bases differ: " << key;
                std::cout << "  the bases differ: " << key << ": only the " << (refusedOn[0] ? "procedure" : "equation")
                          << " basis refuses it: " << refusals[key + (refusedOn[0] ? " Procedure" : " Equation")]
                          << "\n";
            }
            auto procedure = answers.find(key + " Procedure"), equation = answers.find(key + " Equation");
            if (procedure == answers.end() || equation == answers.end()) continue;
            const std::string why = Differs(f, equation->second, procedure->second, 1e-7);
            EXPECT_EQ(why, "") << "the bases differ: " << key;
            if (!why.empty()) {
                ++basesDiffer;
                std::cout << "  the bases differ: " << key << ": the equation basis's " << why << "\n";
            }
        }
    auto print = [](const std::string& name, const Tally& t) {
        std::cout << "  " << name << ": " << t.right << " of " << t.states << " right (" << t.refused << " refused, "
                  << t.wrong << " wrong)\n";
    };
    for (auto& [name, t] : byShape)
        if (tally.count(name) == 0) print(name, t);
    for (auto& [name, t] : tally) print(name + ", in all", t);
    std::cout << "  the direct flash is not the rule's state at " << directWrong << " states; the bases differ at "
              << basesDiffer << "\n";
    EXPECT_EQ(directWrong, 0);
    return tally;
}

TEST(LiquidsGrid, EveryFamilyConvergesToTheDirectFlashOnBothBases) {
    std::map<int, int> phases;  // phases present: feeds
    const std::map<std::string, Tally> tally = RunGrid(Feeds, phases);
    for (auto& [name, t] : tally) EXPECT_GE(t.right * 100, t.states * 95) << name;
    EXPECT_EQ(tally.size(), 2 * Families().size());
    // The grid holds feeds with one, two and three phases.
    for (int present : {1, 2, 3}) EXPECT_GT(phases[present], 0) << present << " phases";
}

// The shapes of feeds that new users meet: every family on each basis converges to the rule's state
// on at least 98 % of them, to no other state.
TEST(LiquidsGrid, EveryFamilyReachesTheRulesStateOnTheShapesUsersMeet) {
    std::map<int, int> phases;
    const std::map<std::string, Tally> tally = RunGrid(ShapeFeeds, phases);
    for (auto& [name, t] : tally) EXPECT_GE(t.right * 100, t.states * 98) << name;
    EXPECT_EQ(tally.size(), 2 * Families().size());
    for (int present : {1, 2, 3}) EXPECT_GT(phases[present], 0) << present << " phases";
}

// The equation basis from starts away from the answer, without the host's initialisers: the
// direct flash's state is where the solve goes, not where the initialiser puts it.
TEST(LiquidsGrid, TheEquationBasisReachesTheDirectFlashFromOtherStarts) {
    const Feed three{"Equation", 25.0, 1.0, {0.3, 0.3, 0.4}};
    const Feed two{"Equation", 25.0, 20.0, {0.5, 0.5}};
    auto composition = [](const char* name, const Names& names, std::vector<double> v) {
        Values out;
        for (size_t i = 0; i < names.size(); ++i)
            out.push_back({std::string(name) + "(\"" + names[i] + "\")", std::to_string(v[i])});
        return out;
    };
    auto join = [](Values a, const Values& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Start {
        const char* label;
        Values values;
    };
    const std::vector<Start> vapourStarts = {
        {"liquids apart, a third each",
         join(join(join(composition("X1", kThree, {0.05, 0.9, 0.05}), composition("X2", kThree, {0.9, 0.05, 0.05})),
                   composition("Y", kThree, {0.1, 0.3, 0.6})),
              {{"VF", "0.34"}, {"LF1", "0.33"}, {"LF2", "0.33"}})},
        {"mostly vapour, little of each liquid",
         join(join(join(composition("X1", kThree, {0.2, 0.7, 0.1}), composition("X2", kThree, {0.7, 0.2, 0.1})),
                   composition("Y", kThree, {0.3, 0.3, 0.4})),
              {{"VF", "0.9"}, {"LF1", "0.05"}, {"LF2", "0.05"}})},
    };
    const std::vector<Start> liquidStarts = {
        {"liquids apart, half each",
         join(join(composition("X1", kTwo, {0.1, 0.9}), composition("X2", kTwo, {0.9, 0.1})),
              {{"LF1", "0.5"}, {"LF2", "0.5"}})},
        {"little of liquid 1", join(join(composition("X1", kTwo, {0.3, 0.7}), composition("X2", kTwo, {0.6, 0.4})),
                                    {{"LF1", "0.1"}, {"LF2", "0.9"}})},
    };
    qxrec::SolveOptions options;
    options.initialise = false;
    for (const Family& f : Families()) {
        if (f.stream) continue;
        const Feed& feed = f.vapour ? three : two;
        for (const Start& s : f.vapour ? vapourStarts : liquidStarts) {
            Values start = s.values;
            if (f.freeWater)  // the free water holds only water
                for (auto& [path, text] : start)
                    if (path.rfind("X2(", 0) == 0) text = path == "X2(\"WATER\")" ? "1" : "0";
            const std::string label = f.name + ", " + s.label;
            const std::unique_ptr<Solvable> run = f.make(feed.Components(), join(Given(f, feed), start));
            const qxrec::SolveReport r = qxrec::Solve(run->Root(), options);
            ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged) << label << ": " << r.message;
            EXPECT_GT(r.iterations, 0) << label;
            EXPECT_EQ(Wrong(*run, f, feed), "") << label;
        }
        // From the model's own start, where the liquids are alike, the split of the liquids has no
        // direction: the solve either finds the direct flash's state or says that it stopped at
        // alike liquids; it reports no other state as converged.
        const std::unique_ptr<Solvable> run = f.make(feed.Components(), Given(f, feed));
        const qxrec::SolveReport r = qxrec::Solve(run->Root(), options);
        if (r.outcome == qxrec::SolveReport::Outcome::kConverged)
            EXPECT_EQ(Wrong(*run, f, feed), "") << f.name;
        else
            EXPECT_NE(r.message.find("the two liquids came out alike"), std::string::npos)
                << f.name << ": " << r.message;
        std::cout << "  " << f.name << " from its own start: " << (r.converged ? "the direct flash's state" : r.message)
                  << "\n";
    }
}

// Under the local property mode the three-phase flash's local K-values come from the stand-in's
// thermodynamics at the state, not from themselves: the phases split as the direct flash splits
// them (the fractions and the compositions; the enthalpies are the local models' own).
TEST(LiquidsGrid, TheLocalPropertyModeSplitsThePhasesAsTheDirectFlash) {
    for (const Family& f : Families()) {
        if (f.stream || f.freeWater || !f.vapour) continue;
        const Feed feed{"Equation", 25.0, 1.0, {0.3, 0.3, 0.4}};
        Values given = Given(f, feed);
        given.push_back({"PROPMODE", "Local"});
        const std::unique_ptr<Solvable> run = f.make(feed.Components(), given);
        const qxrec::SolveReport r = qxrec::Solve(run->Root());
        ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged) << f.name << ": " << r.message;
        const State direct = Direct(f, feed);
        const char* phase[3] = {"Y", "X1", "X2"};
        const char* fraction[3] = {"VF", "LF1", "LF2"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(run->Value(fraction[k]), direct.fraction[k], 1e-7) << f.name << " " << fraction[k];
            for (size_t i = 0; i < feed.z.size(); ++i)
                EXPECT_NEAR(run->Of(phase[k], feed.Components()[i]), direct.c[k][i], 1e-7)
                    << f.name << " " << phase[k] << i;
        }
    }
}

// The local property mode fits its local models to the stand-in library's own properties at the
// state, so it reaches the rigorous mode's state: the phase fractions, compositions, enthalpies and
// densities of the two-phase and three-phase flashes and of the stream that holds the latter. The
// cases whose name starts with the given text.
//
// A local model's relations are evaluated at the start with the start value of its link, not yet
// the link of its own set: a two-phase flash solved in a process after a three-phase one (or the
// reverse) cannot evaluate them there. So the two-phase and the three-phase cases run in tests of
// their own (a process each).
void LocalAgainstRigorous(const std::string& only) {
    const Names waterMethane = {"WATER", "METHANE"};
    auto fixed = [](const Names& names, const std::vector<double>& z) {
        Values v = {{"T", "25"}, {"T.SPEC", "4"}, {"P", "5"}, {"P.SPEC", "4"}};
        for (size_t i = 0; i < names.size(); ++i) {
            v.push_back({"Z(\"" + names[i] + "\")", std::to_string(z[i])});
            v.push_back({"Z(\"" + names[i] + "\").SPEC", "4"});
        }
        return v;
    };
    const Feed three{"Equation", 25.0, 1.0, {0.3, 0.3, 0.4}};
    const Family stream = StreamFamily("Vapor-Liquid-Liquid", false);
    struct Case {
        std::string name;
        std::function<std::unique_ptr<Solvable>(const Values&)> make;
        Values given;
        std::string mode;  // the member that takes the property mode
        std::vector<std::string> scalars, arrays;
        Names names;
    };
    const std::vector<Case> cases = {
        {"PROPS_FLASH2",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH2>>(waterMethane, v); },
         fixed(waterMethane, {0.5, 0.5}),
         "PROPMODE",
         {"VF", "LF", "H", "HL", "HV", "RHOL", "RHOV", "RHOML"},
         {"X", "Y"},
         waterMethane},
        {"PROPS_FLASH3",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH3>>(kThree, v); },
         Given(Families()[0], three),
         "PROPMODE",
         {"VF", "LF1", "LF2", "H", "HL1", "HL2", "HV", "RHOV", "RHOL1", "RHOL2"},
         {"X1", "X2", "Y"},
         kThree},
        {"PROPS_FLASH3_ENTR",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH3_ENTR>>(kThree, v); },
         Given(Families()[1], three),
         "PROPMODE",
         {"VF", "LF1", "LF2", "H", "S"},
         {"X1", "X2", "Y"},
         kThree},
        {"PROPS_FLASH2W",
         [&](const Values& v) { return std::make_unique<ModelCase<QX_PROPS_FLASH2W>>(kThree, v); },
         Given(Families()[2], three),
         "PROPMODE",
         {"VF", "LF1", "LF2", "H", "HL1", "HV"},
         {"X1", "Y"},
         kThree},
        {"MATERIALSTREAM",
         [&](const Values& v) { return std::make_unique<StreamCase>(kThree, v); },
         Given(stream, three),
         "PFLASH3(1).PROPMODE",
         {"VF", "LF1", "LF2", "H", "RHO", "RHOM", "RHOV", "RHOL1", "RHOL2"},
         {},
         kThree},
    };
    for (const Case& c : cases) {
        const bool threePhase = c.name == "PROPS_FLASH3_ENTR" || c.name == "MATERIALSTREAM";
        if (c.name != only && !(only == "PROPS_FLASH3" && threePhase)) continue;
        std::map<std::string, double> state[2];
        for (int local = 0; local < 2; ++local) {
            Values given = c.given;
            given.push_back({c.mode, local ? "Local" : "Rigorous"});
            const std::unique_ptr<Solvable> run = c.make(given);
            const qxrec::SolveReport r = qxrec::Solve(run->Root());
            ASSERT_EQ(r.outcome, qxrec::SolveReport::Outcome::kConverged)
                << c.name << " " << local << ": " << r.message;
            for (const std::string& v : c.scalars) state[local][v] = run->Value(v);
            for (const std::string& a : c.arrays)
                for (const std::string& n : c.names) state[local][a + "(" + n + ")"] = run->Of(a, n);
        }
        for (const auto& [path, rigorous] : state[0])
            EXPECT_NEAR(state[1][path], rigorous, 1e-9 * std::max(1.0, std::fabs(rigorous))) << c.name << " " << path;
    }
}

TEST(LiquidsGrid, TheLocalPropertyModeReachesTheRigorousStateOfTheTwoPhaseFlash) {
    LocalAgainstRigorous("PROPS_FLASH2");
}

TEST(LiquidsGrid, TheLocalPropertyModeReachesTheRigorousStateWithTwoLiquids) { LocalAgainstRigorous("PROPS_FLASH3"); }

// The free-water flash's relations read the link of its local models before its fit makes it: the
// host evaluates the procedures in turn where the start values cannot be evaluated.
TEST(LiquidsGrid, TheLocalPropertyModeReachesTheRigorousStateWithFreeWater) { LocalAgainstRigorous("PROPS_FLASH2W"); }

// The models whose references are bound to the stand-in holder, as `flowhost --bind` runs them: the
// liquid-water model on its holder's temperature, pressure, liquids and enthalpies.
template <class M>
struct BoundCase : Solvable {
    BoundCase(const Names& components, const Values& values) : session(props_test::Make<M>) {
        session.BindHolder();
        session.SetComponents(components);
        session.SetDimsAll(&session.Container());
        session.SettleHolder();
        for (auto& [path, text] : values) {
            std::string error;
            auto* global = dynamic_cast<QX_VarParamProp*>(session.Globals().Find(path.c_str()));
            if (global != nullptr ? !qxrec::SetUserValue(*global, text, error) : !session.SetUser(path, text, error))
                throw std::runtime_error(path + ": " + error);
        }
        session.Run();
    }
    QX_Container& Root() override { return session.Container(); }
    qxrec::Session session;
};

// Every family of the grid and the liquid and free-water models: liquid 1 the others' liquid,
// liquid 2 the free water, no vapour.
const std::vector<Family>& EveryFamily() {
    static const std::vector<Family> families = [] {
        std::vector<Family> all = Families();
        all.push_back(ModelFamily<QX_PROPS_LWE>("PROPS_LWE", false, true));
        all.push_back(
            {"PROPS_LWE_EXT", false, true,
             [](const Names& c, const Values& v) { return std::make_unique<BoundCase<QX_PROPS_LWE_EXT>>(c, v); }, false,
             "", true});
        return all;
    }();
    return families;
}

// Traces, from the least that a solve still tells from 0 in a major component's balance down to the
// smallest normal double.
const double kTraces[] = {1e-9, 1e-12, 1e-15, 1e-17, 1e-20, 1e-50, 1e-100, 1e-150, 1e-200, 1e-250, 1e-300, DBL_MIN};

// The states of the shapes that the solve still got wrong or refused, on no basis yet:
//   traces: n-hexane at each level beside water and methane at 25 C and 5 bar, and water or methane
//     at every other level; toluene a natural trace of the vapour at -150 C; decane and hexane at
//     1e-13 beside water and nitrogen at -150 C, shared between the phases;
//   liquid and free water: the liquid-water models over T, P and hydrocarbons, with two liquids,
//     water-rich, and water below its solubility (one liquid);
//   keys: the method without keys, keys that name no component or one that names none beside one
//     that does (a refusal may say so, naming KEYCOMPS), the water, two keys of one liquid, and
//     the water with a key of the other liquid; at states where density and keys agree and where
//     they differ (a CO2-rich liquid denser than the water);
//   the water's liquid as liquid 1: water with traces of CO2 and oxygen, or of CO2 and propane,
//     where the incipient CO2-rich liquid is the denser or holds the key;
//   all vapour: water, CO2 and methane just above the dew point and beyond, and the hexane
//     mixture far above it;
//   water alone: with other components listed at 0, and alone in the list; methane alone likewise;
//   water and a trace: of hexane, nitrogen or decane, 1e-30 or 1e-300, where the trace has a phase
//     of its own and where water's liquid takes it.
// The free-water models take no liquid identification method; the liquid-water models have no
// vapour.
std::vector<Feed> HardStates(const Family& f) {
    std::vector<Feed> out;
    auto add = [&](const char* shape, const Names& names, const std::vector<double>& z, double t, double p,
                   const Values& extra = {}, const Names& keys = {}, const std::string& mayName = "") {
        out.push_back({"", t, p, z, names, shape, extra, keys, mayName});
    };
    for (size_t level = 0; level < std::size(kTraces); ++level)
        for (size_t j : {size_t{1}, level % 2 == 0 ? size_t{0} : size_t{2}}) {  // n-hexane, and water or methane
            std::vector<double> z(3);
            z[j] = kTraces[level], z[(j + 1) % 3] = 0.5, z[(j + 2) % 3] = 0.5 - kTraces[level];
            add("traces", kThree, z, 25, 5);
        }
    if (!f.freeWater)
        add("traces", {"NITROGEN", "CO2", "METHANE", "BENZENE", "TOLUENE"}, {0.2, 0.2, 0.2, 0.2, 0.2}, -150, 1);
    // Traces of water, nitrogen and decane from 1e-15 to the smallest normal double beside toluene
    // and oxygen, with the two liquids alike where there are two.
    add("traces", {"WATER", "TOLUENE", "OXYGEN", "NITROGEN", "N-DECANE"},
        {1e-100, 0.2814864222417259, 0.7185135777582732, 2.3e-308, 1e-15}, 88.925, 1.42463);
    if (f.vapour)  // two traces that the phases share, neither of them held for the most part by one
        add("traces", {"WATER", "NITROGEN", "N-DECANE", "N-HEXANE"}, {0.2, 0.7999999999998001, 1e-13, 1e-13}, -150, 1);
    if (!f.vapour && f.freeWater) {
        for (const char* hydrocarbon : {"N-HEXANE", "N-DECANE", "BENZENE", "PROPANE"}) {
            for (auto [t, p] : {std::pair{25.0, 1.0}, {150.0, 20.0}})
                for (std::vector<double> z : {std::vector<double>{0.5, 0.5}, {0.99, 0.01}, {1e-4, 0.9999}})
                    add("liquid and free water", {"WATER", hydrocarbon}, z, t, p);
            add("liquid and free water", {"WATER", hydrocarbon}, {0.5, 0.5}, 80, 5);
            add("liquid and free water", {"WATER", hydrocarbon}, {0.99, 0.01}, 150, 1);
        }
        for (auto [t, p] : {std::pair{25.0, 1.0}, {80.0, 5.0}})
            add("liquid and free water", {"WATER", "BENZENE", "TOLUENE"}, {0.0002, 0.6, 0.3998}, t, p);
    }
    const Names co2 = {"WATER", "CO2", "METHANE"};
    if (!f.freeWater) {
        const std::string method = f.stream ? "PFLASH3(1).LIQIDMETHOD" : "LIQIDMETHOD";
        const std::string keyset = f.stream ? "PFLASH3(1).KEYCOMPS" : "KEYCOMPS";
        struct Point {
            Names names;
            std::vector<double> z;
            double t, p;
        };
        for (const Point& s : {Point{kThree, {0.3, 0.3, 0.4}, 25, 1}, Point{kThree, {0.98, 0.01, 0.01}, 150, 30},
                               Point{co2, {0.6, 0.32, 0.08}, 0, 20}}) {
            const std::string& other = s.names[1];
            const std::string& third = s.names[2];
            auto keys = [&](const std::string& given, const Names& numbering, const std::string& mayName = "") {
                Values extra = {{method, "Key components"}};
                if (!given.empty()) extra.push_back({keyset, given});
                add("keys", s.names, s.z, s.t, s.p, extra, numbering, mayName);
            };
            keys("", {}, "KEYCOMPS");
            keys("NOSUCH", {}, "KEYCOMPS");
            keys(other + ",NOSUCH", {other}, "KEYCOMPS");
            keys("WATER", {"WATER"});
            keys(other + "," + third, {other, third});
            keys("WATER," + third, {"WATER", third});
        }
        const Names oxygen = {"H2O", "CO2", "OXYGEN"}, propane = {"WATER", "CO2", "PROPANE"};
        const std::vector<double> withOxygen = {0.9999999221481574, 5.512170002108182e-08, 2.273014261811648e-08};
        const std::vector<double> withPropane = {0.9999195198055644, 7.075440783288433e-05, 9.725786602743815e-06};
        const Values byCO2 = {{method, "Key components"}, {keyset, "CO2"}};
        for (auto [t, p] : {std::pair{-157.578, 12.58464}, {-150.0, 12.58464}, {-157.578, 30.0}})
            add("the water's liquid as liquid 1", oxygen, withOxygen, t, p);
        add("the water's liquid as liquid 1", oxygen, withOxygen, -157.578, 12.58464, byCO2, {"CO2"});
        for (auto [t, p] : {std::pair{161.129, 148.496535}, {120.0, 100.0}, {200.0, 148.496535}}) {
            add("the water's liquid as liquid 1", propane, withPropane, t, p, byCO2, {"CO2"});
            add("the water's liquid as liquid 1", propane, withPropane, t, p);
        }
    }
    if (f.vapour) {
        for (double t : {105.0, 113.0, 200.0})
            for (double p : {0.5, 1.0, 2.0}) add("all vapour", co2, {0.6, 0.3, 0.1}, t, p);
        add("all vapour", kThree, {0.3, 0.3, 0.4}, 300, 1);
        add("all vapour", kThree, {0.3, 0.3, 0.4}, 500, 5);
    }
    for (auto [t, p] : {std::pair{25.0, 1.0}, {150.0, 20.0}, {150.0, 1.0}, {300.0, 100.0}})
        add("water alone", kTwo, {1.0, 0.0}, t, p);
    // Water and one trace, which no phase of water holds (a liquid or a vapour of its own, some
    // 1e-30 of the feed) or which the liquid of water takes (at 300 C and 100 bar, where water and
    // the others' liquid mix).
    for (const char* other : {"N-HEXANE", "NITROGEN", "N-DECANE"})
        for (double trace : {1e-30, 1e-300})
            for (auto [t, p] : {std::pair{25.0, 1.0}, {-20.0, 5.0}, {300.0, 100.0}})
                add("water and a trace", {"WATER", other}, {1.0, trace}, t, p);
    for (auto [t, p] : {std::pair{25.0, 1.0}, {80.0, 5.0}}) add("water alone", kThree, {1.0, 0.0, 0.0}, t, p);
    // Methane alone, above its critical temperature, where its liquid's enthalpy is the gas's: 0
    // at 25 C, as is the state's.
    add("methane alone", kThree, {0.0, 0.0, 1.0}, 25, 1);
    for (auto [t, p] : {std::pair{25.0, 1.0}, {150.0, 20.0}}) add("water alone", {"WATER"}, {1.0}, t, p);
    return out;
}

// The states of a family on both bases.
std::vector<Feed> HardFeeds(const Family& f) { return OnBothBases(HardStates(f), &f - EveryFamily().data()); }

// The shapes that the solve got wrong or refused: every family on each basis reaches the rule's
// state on at least 99 % of them, to no other state; a refusal says why in one line, and where the
// rule allows one (keys that name no component), it names KEYCOMPS on both bases alike.
TEST(LiquidsGrid, EveryFamilyIsRightOnTracesKeysAndTheLiquidWaterModels) {
    std::map<int, int> phases;
    const std::map<std::string, Tally> tally = RunGrid(HardFeeds, phases, EveryFamily());
    for (auto& [name, t] : tally) {
        EXPECT_GE(t.right * 100, t.states * 99) << name;
        EXPECT_EQ(t.wrong, 0) << name;
    }
    EXPECT_EQ(tally.size(), 2 * EveryFamily().size());
    for (int present : {1, 2, 3}) EXPECT_GT(phases[present], 0) << present << " phases";
}

// The two-phase flash keeps its traces as the two-liquid flashes do, alone and in the stream that
// holds it (the stream's default phases, a vapour and a liquid): each component's balance within
// 1e-12 of its feed, its K-value (where the basis solves for it) and Y/X the property procedure's
// within 1e-9 and the direct
// flash's state, each relative to its own size, for traces of n-hexane down to the smallest normal
// double, of ethane in the README's stream, and of toluene in the vapour at -150 C. At least 99 % of
// the states converge on each basis, none to another state; a failure says why in one line.
TEST(LiquidsGrid, TheTwoPhaseFlashKeepsItsTracesAloneAndInTheStream) {
    struct Case {
        Names names;
        double t, p;
        std::vector<double> z;
    };
    std::vector<Case> cases;
    for (double trace : kTraces) cases.push_back({{"WATER", "METHANE", "N-HEXANE"}, 25, 5, {0.5, 0.5 - trace, trace}});
    cases.push_back({{"WATER", "METHANE", "ETHANE"}, 40, 5, {0.5, 0.5 - 1e-16, 1e-16}});
    cases.push_back({{"NITROGEN", "CO2", "METHANE", "BENZENE", "TOLUENE"}, -150, 1, {0.2, 0.2, 0.2, 0.2, 0.2}});
    const size_t stride = props_test::GridStride(4);
    std::map<std::string, Tally> tally;
    for (bool stream : {false, true})
        for (const char* basis : {"Procedure", "Equation"})
            for (size_t k = (stream ? 1 : 0) % stride; k < cases.size(); k += stride) {
                const Case& c = cases[k];
                const size_t n = c.names.size();
                Values given = {{"FLASHBASIS", basis}, {"T", Text(c.t)}, {"P", Text(c.p)}};
                if (!stream) given.insert(given.end(), {{"T.SPEC", "4"}, {"P.SPEC", "4"}});
                if (stream) given.insert(given.end(), {{"COMPBASIS", "Mole-Frac"}, {"FR", "12"}});
                for (size_t i = 0; i < n; ++i) {
                    const std::string element = std::string(stream ? "ZR" : "Z") + "(\"" + c.names[i] + "\")";
                    given.push_back({element, Text(c.z[i])});
                    if (!stream) given.push_back({element + ".SPEC", "4"});
                }
                const std::unique_ptr<Solvable> run =
                    stream ? std::unique_ptr<Solvable>(std::make_unique<StreamCase>(c.names, given))
                           : std::make_unique<ModelCase<QX_PROPS_FLASH2>>(c.names, given);
                std::ostringstream label;
                label << (stream ? "MATERIALSTREAM " : "PROPS_FLASH2 ") << basis << " T=" << c.t << " P=" << c.p;
                for (size_t i = 0; i < n; ++i) label << (i ? "/" : " ") << c.names[i] << "=" << c.z[i];
                Tally& t = tally[std::string(stream ? "MATERIALSTREAM " : "PROPS_FLASH2 ") + basis];
                ++t.states;
                const qxrec::SolveReport r = qxrec::Solve(run->Root());
                if (r.outcome != qxrec::SolveReport::Outcome::kConverged) {
                    EXPECT_FALSE(r.message.empty()) << label.str();
                    EXPECT_EQ(r.message.find('\n'), std::string::npos) << label.str();
                    std::cout << "  no solution: " << label.str() << ": " << r.message << "\n";
                    ++t.refused;
                    continue;
                }
                const std::string why = WrongTwoPhase(*run, stream ? "PFLASH2(1)." : "", c.names, c.t, c.p, c.z, &r);
                EXPECT_EQ(why, "") << label.str();
                if (why.empty()) {
                    ++t.right;
                } else {
                    std::cout << "  wrong state: " << label.str() << ": " << why << "\n";
                    ++t.wrong;
                }
            }
    for (auto& [name, t] : tally) {
        std::cout << "  " << name << ": " << t.right << " of " << t.states << " right (" << t.refused << " refused, "
                  << t.wrong << " wrong)\n";
        EXPECT_GE(t.right * 100, t.states * 99) << name;
        EXPECT_EQ(t.wrong, 0) << name;
    }
}

// A run of the driver: its exit status, what it wrote on standard error, and the values that its
// solve printed ("  PATH = VALUE" after the line "solve").
struct DriverRun : Solvable {
    int status = -1;
    std::string err;
    std::map<std::string, double> values;
    QX_Container& Root() override { throw std::logic_error("a driver's run holds no container"); }
    double Value(const std::string& path) override {
        auto v = values.find(path);
        if (v == values.end()) throw std::runtime_error(path + " is not among the driver's solved values");
        return v->second;
    }
};

// Runs the driver on each argument list, a few processes at a time.
std::vector<DriverRun> Drive(const std::vector<std::vector<std::string>>& runs) {
    char folder[] = "/tmp/liquids_grid_XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("no folder for the driver's output");
    std::vector<DriverRun> out(runs.size());
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < runs.size(); first += kAtOnce) {
        std::vector<std::pair<pid_t, size_t>> started;
        for (size_t k = first; k < std::min(first + kAtOnce, runs.size()); ++k) {
            std::vector<char*> argv{const_cast<char*>(FLOWHOST_PATH)};
            for (const std::string& a : runs[k]) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const std::string base = std::string(folder) + "/" + std::to_string(k);
            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init(&files);
            posix_spawn_file_actions_addopen(&files, 1, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_addopen(&files, 2, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            pid_t pid = -1;
            if (posix_spawn(&pid, FLOWHOST_PATH, &files, nullptr, argv.data(), environ) == 0)
                started.push_back({pid, k});
            posix_spawn_file_actions_destroy(&files);
        }
        for (auto [pid, k] : started) {
            int status = 0;
            waitpid(pid, &status, 0);
            DriverRun& r = out[k];
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            const std::string base = std::string(folder) + "/" + std::to_string(k);
            r.err = slurp(base + ".err");
            std::istringstream lines(slurp(base + ".out"));
            bool solve = false;
            for (std::string line; std::getline(lines, line);) {
                if (line == "solve") solve = true;
                const size_t eq = line.find(" = ");
                if (solve && line.rfind("  ", 0) == 0 && eq != std::string::npos)
                    r.values[line.substr(2, eq - 2)] = std::strtod(line.c_str() + eq + 3, nullptr);
            }
            std::remove((base + ".out").c_str());
            std::remove((base + ".err").c_str());
        }
    }
    rmdir(folder);
    return out;
}

// The driver's arguments for a family of the components with the user's values.
std::vector<std::string> DriverArguments(const Family& f, const Names& names, const Values& given) {
    std::string components;
    for (const std::string& c : names) components += (components.empty() ? "" : ",") + c;
    std::vector<std::string> args = {f.stream ? "MATERIALSTREAM" : f.name, "--components", components};
    if (f.stream) args.push_back("--sub-models");
    if (f.bound) args.push_back("--bind");
    for (auto& [path, text] : given) args.insert(args.end(), {"--set", path + "=" + text});
    args.push_back("--solve");
    return args;
}

// The same at a feed, with each value as the user gives it.
std::vector<std::string> DriverArguments(const Family& f, const Feed& feed) {
    return DriverArguments(f, feed.Components(), Given(f, feed));
}

// A container that the host's run holds, and its values by path.
struct Held : Solvable {
    explicit Held(QX_Container& c) : root(c) {}
    QX_Container& Root() override { return root; }
    QX_Container& root;
};

// How an input ended on one basis: converged, with what is wrong with its answer, or refused with
// its message (one line, and for the driver an exit status of 1 or 2).
struct Ending {
    bool converged = false;
    std::string wrong, line;
    bool oneLine = true;
    int status = 1;
};

// The host's sequence and solve as the driver runs them (qxrec::RunType over the type's exported
// factory, its sub-models and bindings as the driver's options ask), the driver's own checks of the
// user's texts aside.
Ending RunOnTheHost(const Family& f, const Feed& feed) {
    using Factory = QX_Container* (*)();
    const std::string type = f.stream ? "MATERIALSTREAM" : f.name;
    const auto factory = reinterpret_cast<Factory>(dlsym(RTLD_DEFAULT, (type + "Factory").c_str()));
    Ending out;
    if (factory == nullptr) throw std::runtime_error(type + " has no factory");
    qxrec::RunRequest request;
    request.components = feed.Components();
    request.values = Given(f, feed);
    request.subModels = f.stream;
    request.bind = f.bound;
    qxrec::Report report;
    std::string error;
    const bool ran = qxrec::RunType(factory, request, report, error, [&](qxrec::Session& session) {
        const qxrec::SolveReport r = qxrec::Solve(session.Container());
        out.converged = r.outcome == qxrec::SolveReport::Outcome::kConverged;
        out.line = r.message;
        if (!out.converged) return;
        Held held(session.Container());
        out.wrong = Wrong(held, f, feed);
    });
    if (!ran) out.converged = false, out.line = error;
    out.oneLine = !out.line.empty() && out.line.find('\n') == std::string::npos;
    return out;
}

// The same through the driver's own run.
Ending RunOnTheDriver(const Family& f, const Feed& feed, const DriverRun& r) {
    Ending out;
    out.status = r.status;
    out.converged = r.status == 0;
    out.oneLine = !r.err.empty() && r.err.find('\n') == r.err.size() - 1;
    out.line = r.err.substr(0, r.err.find('\n'));
    if (!out.converged) return out;
    double sums[3] = {1.0, 1.0, 1.0};
    DriverRun answer = r;
    try {
        out.wrong = WrongState(Answer(answer, f, feed.Components(), sums), sums, f, feed);
    } catch (const std::exception& e) {
        out.wrong = e.what();
    }
    return out;
}

// Whether a line gives a number: a number in it (as any precision prints it) that is the value to
// six digits.
bool GivesNumber(const std::string& line, double value) {
    for (size_t i = 0; i < line.size(); ++i) {
        const bool starts = std::isdigit(static_cast<unsigned char>(line[i])) ||
                            ((line[i] == '-' || line[i] == '.') && i + 1 < line.size() &&
                             std::isdigit(static_cast<unsigned char>(line[i + 1])));
        if (!starts || (i > 0 && (std::isalnum(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '.')))
            continue;
        char* end = nullptr;
        const double number = std::strtod(line.c_str() + i, &end);
        if (std::fabs(number - value) <= 1e-5 * std::fabs(value)) return true;
        i = static_cast<size_t>(end - line.c_str());
    }
    return false;
}

// Whether a line names a member with its value (empty: none) right after it, as "T = -300" or
// "WATERID \"N-HEXANE\"" does.
bool NamesWithValue(const std::string& line, const std::string& member, const std::string& value) {
    auto inName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = line.find(member); at != std::string::npos; at = line.find(member, at + 1)) {
        const size_t end = at + member.size();
        if ((at > 0 && inName(line[at - 1])) || (end < line.size() && inName(line[end]))) continue;
        const std::string after = line.substr(end, 48);
        char* rest = nullptr;
        const double number = std::strtod(value.c_str(), &rest);
        const bool numeric = !value.empty() && *rest == '\0';
        if (value.empty() || Mentions(after, value) || (numeric && GivesNumber(after, number))) return true;
    }
    return false;
}

// How an input of the user's ends on both bases.
enum class Ends {
    kRefused,   // in a line that names the member and its value
    kOneWay,    // the rule's state, or such a line, alike on both
    kAnswered,  // the rule's state
};

// An input of the user's that the rule refuses, may refuse or answers, and what a refusal names.
struct Input {
    Feed feed;
    std::string member, value;  // what the line names (the value: empty for none)
    Ends ends;
};

// What is wrong with how an input ended on the two bases, or empty.
std::string WrongEnding(const Input& input, const Ending on[2]) {
    std::string why;
    const char* bases[2] = {"procedure", "equation"};
    for (int b = 0; b < 2; ++b) {
        const Ending& e = on[b];
        const std::string basis = std::string(" on the ") + bases[b] + " basis; ";
        if (e.converged) {
            if (input.ends == Ends::kRefused)
                why += "converged" + basis;
            else if (!e.wrong.empty())
                why += "converged to another state" + basis + e.wrong;
            continue;
        }
        if (input.ends == Ends::kAnswered) {
            why += "refused" + basis + e.line + "; ";
            continue;
        }
        if (e.status != 1 && e.status != 2) why += "exit status " + std::to_string(e.status) + basis;
        if (!e.oneLine) why += "not one line" + basis;
        if (!NamesWithValue(e.line, input.member, input.value))
            why += "the line does not name " + input.member +
                   (input.value.empty() ? "" : " = \"" + input.value + "\"") + basis;
    }
    if (input.ends == Ends::kOneWay && on[0].converged != on[1].converged) why += "one basis answers, the other not; ";
    return why;
}

// Whether an input ended on the two bases as the rule says; where not, the test fails and one line
// says how (how: where it ran, such as "flowhost ").
bool EndsAsTheRuleSays(const std::string& how, const Family& f, const Input& input, const Ending on[2]) {
    const std::string why = WrongEnding(input, on);
    EXPECT_EQ(why, "") << how << f.name << " " << input.feed.State();
    if (why.empty()) return true;
    std::cout << "  " << how << f.name << " " << input.feed.State() << ": " << why
              << "procedure: " << (on[0].converged ? "converged" : on[0].line)
              << "; equation: " << (on[1].converged ? "converged" : on[1].line) << "\n";
    return false;
}

// The same for an input run through the host's sequence and solve on both bases.
bool EndsAsTheRuleSaysOnTheHost(const Family& f, const Input& input) {
    Ending on[2];
    for (int b = 0; b < 2; ++b) {
        Feed feed = input.feed;
        feed.basis = b == 0 ? "Procedure" : "Equation";
        on[b] = RunOnTheHost(f, feed);
    }
    return EndsAsTheRuleSays("", f, input, on);
}

// The inputs that no answer holds, and those of one meaning that the bases read two ways: each
// fixed value that no flash can take (T below absolute zero and below its type's lower bound of
// -246 C, P = 0, P above P_MAX, a negative feed fraction), a feed given whole whose fractions sum to
// 0.6 or 2, a stream's composition by each basis member that is negative or all 0 and its flow of
// -1 or 1e300, and each water component ID that names no water of the list (another component, a
// number, an empty text, a name of no component; on a stream by the path that sets it) ends, on
// both bases, in one line that names the member and its value, never in "converged". A feed whose
// sum is 1 + 1e-12 (a trace beside fractions that sum to 1) and a stream's raw composition of any
// sum are answered. A water ID with blanks around the water's name or with water's other name (H2O
// where the list says WATER), a list that names the water twice (H2O and WATER) and a water feed of
// the least double (5e-324) have one answer on both bases: the rule's state, or one line that names
// what the user gave. Each family, and for the refusals the two-phase flashes, runs them through the
// host's sequence and solve as the driver makes them; the commands of the free-water flash and the
// three-phase flash also run through the driver itself, as a user types them.
TEST(LiquidsGrid, AnInputThatNoFlashCanTakeEndsInOneLineThatNamesIt) {
    std::vector<std::pair<const Family*, Input>> inputs;
    static const std::vector<Family> twoPhase = {
        {"PROPS_FLASH2", true, false, nullptr, false, "", false},
        {"PROPS_FLASH2_ENTR", true, false, nullptr, false, "", false},
        {"PROPS_FLASH2_EXT", true, false, nullptr, false, "", true},
    };
    std::vector<const Family*> families;
    for (const Family& f : EveryFamily()) families.push_back(&f);
    for (const Family& f : twoPhase) families.push_back(&f);
    for (const Family* family : families) {
        const Family& f = *family;
        const bool liquids = f.make != nullptr;  // the two-phase flashes are judged on their refusals
        const Feed base{"", 25.0, 1.0, {0.3, 0.3, 0.4}};
        auto add = [&](Feed feed, const std::string& member, const std::string& value, Ends ends) {
            if (liquids || ends == Ends::kRefused) inputs.push_back({&f, {std::move(feed), member, value, ends}});
        };
        for (double t : {-300.0, -250.0}) {
            Feed feed = base;
            feed.t = t;
            add(feed, "T", Text(t), Ends::kRefused);
        }
        for (double p : {0.0, 7000.0}) {
            Feed pressure = base;
            pressure.p = p;
            add(pressure, "P", Text(p), Ends::kRefused);
        }
        Feed negative = base;
        negative.z = {0.6, -0.1, 0.5};
        add(negative, "N-HEXANE", "-0.1", Ends::kRefused);
        for (auto [z, sum] : {std::pair{std::vector<double>{0.2, 0.2, 0.2}, "0.6"}, {{1.0, 0.5, 0.5}, "2"}}) {
            Feed unnormalised = base;
            unnormalised.z = z;
            add(unnormalised, "Z", sum, f.stream ? Ends::kAnswered : Ends::kRefused);
        }
        // A feed whose fractions sum to 1 within what typed digits leave is a feed on every family.
        Feed rounding = base;
        rounding.z = {0.2, 1e-12, 0.8};
        add(rounding, "Z", "", Ends::kAnswered);
        if (f.stream) {
            for (const char* composition : {"ZR", "ZMR", "FCR", "FMCR"}) {
                Feed feed = base;
                feed.composition = composition;
                if (feed.composition != "ZR") {
                    feed.z = {0.6, -0.1, 0.5};
                    add(feed, feed.composition + "(\"N-HEXANE\")", "-0.1", Ends::kRefused);
                }
                feed.z = {0.0, 0.0, 0.0};
                add(feed, composition, "0", Ends::kRefused);
            }
            for (const char* flow : {"-1", "1e300"}) {
                Feed feed = base;
                feed.extra = {{"FR", flow}};
                add(feed, "FR", flow, Ends::kRefused);
            }
        }
        if (f.freeWater)
            for (const char* id : {"N-HEXANE", "0", "99", "", "NOSUCH", " WATER ", "H2O"}) {
                Feed feed = base;
                const std::string path = f.stream ? "PFLASH2W(1).WATERID" : "WATERID";
                feed.extra = {{path, id}};
                const bool water = std::string(id) == " WATER " || std::string(id) == "H2O";
                add(feed, path, water ? "" : id, water ? Ends::kOneWay : Ends::kRefused);
            }
        Feed twice = base;
        twice.names = {"H2O", "WATER", "N-HEXANE"};
        add(twice, "H2O", "", Ends::kOneWay);
        Feed least = base;
        least.z = {5e-324, 0.5, 0.5};
        add(least, "WATER", "5e-324", Ends::kOneWay);
    }
    const size_t stride = props_test::GridStride(10);
    int faults = 0, count = 0;
    auto judge = [&](const std::string& how, const Family& f, const Input& input, const Ending on[2]) {
        ++count;
        if (!EndsAsTheRuleSays(how, f, input, on)) ++faults;
    };
    for (size_t k = 0; k < inputs.size(); k += stride) {
        ++count;
        if (!EndsAsTheRuleSaysOnTheHost(*inputs[k].first, inputs[k].second)) ++faults;
    }
    // The commands as a user types them: the free-water flash with a water ID of another
    // component, water named twice and the least water feed; the three-phase flash below absolute
    // zero and with a feed that sums to 0.6.
    std::vector<std::pair<const Family*, Input>> typed;
    for (auto& [f, input] : inputs) {
        const bool freeWater = f->name == "PROPS_FLASH2W" &&
                               (input.value == "N-HEXANE" || input.member == "H2O" || input.member == "WATER");
        const bool flash3 = f->name == "PROPS_FLASH3" && (input.feed.t == -300.0 || input.value == "0.6");
        if (freeWater || flash3) typed.push_back({f, input});
    }
    std::vector<std::vector<std::string>> runs;
    for (size_t k = 0; k < typed.size(); k += stride)
        for (const char* basis : {"Procedure", "Equation"}) {
            Feed feed = typed[k].second.feed;
            feed.basis = basis;
            runs.push_back(DriverArguments(*typed[k].first, feed));
        }
    const std::vector<DriverRun> driven = Drive(runs);
    for (size_t k = 0, run = 0; k < typed.size(); k += stride, run += 2) {
        const auto& [f, input] = typed[k];
        Ending on[2];
        for (int b = 0; b < 2; ++b) {
            Feed feed = input.feed;
            feed.basis = b == 0 ? "Procedure" : "Equation";
            on[b] = RunOnTheDriver(*f, feed, driven[run + static_cast<size_t>(b)]);
        }
        judge("flowhost ", *f, input, on);
    }
    std::cout << "  " << count - faults << " of " << count << " inputs end as the rule says\n";
}

// ---- the specifications besides T and P ----

// The families of the specifications' grid: the two-phase flash with its entropy form and its form
// on the holder's references, the three-phase and free-water flashes, the liquid-liquid and
// liquid-water models, and the stream with each of its valid phases.
const std::vector<Family>& SpecFamilies() {
    static const std::vector<Family> families = [] {
        auto every = [](const std::string& name) {
            for (const Family& f : EveryFamily())
                if (f.name == name) return f;
            throw std::runtime_error(name + " is no family of the grid");
        };
        auto oneLiquid = [](Family f, const char* flash) {
            f.oneLiquid = true;
            f.flash = flash;
            return f;
        };
        return std::vector<Family>{
            oneLiquid(ModelFamily<QX_PROPS_FLASH2>("PROPS_FLASH2", true, false), ""),
            oneLiquid(ModelFamily<QX_PROPS_FLASH2_ENTR>("PROPS_FLASH2_ENTR", true, false), ""),
            oneLiquid(
                {"PROPS_FLASH2_EXT", true, false,
                 [](const Names& c, const Values& v) { return std::make_unique<BoundCase<QX_PROPS_FLASH2_EXT>>(c, v); },
                 false, "", true},
                ""),
            every("PROPS_FLASH3"),
            every("PROPS_FLASH2W"),
            every("PROPS_LLE"),
            every("PROPS_LWE"),
            oneLiquid(StreamFamily("Vapor-Liquid", false), "PFLASH2(1)."),
            every("MATERIALSTREAM Vapor-Liquid-Liquid"),
            every("MATERIALSTREAM Vapor-Liquid-FreeWater"),
        };
    }();
    return families;
}

// A specification of a flash's state besides its feed, and the share of its states that each
// family must get right on each basis, with none wrong: the grid's thresholds, in one table.
struct Spec {
    const char* name;
    const char* member;  // the member given in place of the free one (none for T and P)
    char free;           // 'T' or 'P', the one solved for; 0 for none
    double vfr;          // the bubble (0) or the dew point (1); NaN for the others
    int percent;
};
const Spec kSpecs[] = {
    {"T-P", "", 0, NAN, 99},      {"P-H", "H", 'T', NAN, 99},     {"P-VF", "VF", 'T', NAN, 99},
    {"T-VF", "VF", 'P', NAN, 99}, {"VFR=0", "VFR", 'T', 0.0, 99}, {"VFR=1", "VFR", 'T', 1.0, 99},
};

const Spec& SpecNamed(const std::string& name) {
    for (const Spec& s : kSpecs)
        if (name == s.name) return s;
    throw std::runtime_error(name + " is no specification");
}

// The T-P states that the specifications start from, on no basis yet: everyday feeds of water,
// n-hexane and methane, traces of each from 1e-6 down to the smallest normal double, and at high T
// feeds without water or with one component at 0 (the liquid models: water and n-hexane, and the
// same feeds without a vapour).
const char* const kWaterAndATrace = "water and a trace";

std::vector<Feed> SpecSeeds(const Family& f) {
    std::vector<Feed> out;
    auto add = [&](const char* shape, const Names& names, const std::vector<double>& z, double t, double p) {
        out.push_back({"", t, p, z, names, shape});
    };
    const double traces[] = {1e-6, 1e-12, 1e-30, 1e-100, 1e-300, DBL_MIN};
    const Names seven = {"WATER", "METHANE", "ETHANE", "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE"};
    add("no water", seven, {0.0, 0.5, 0.15, 0.1, 0.08, 0.07, 0.1}, 200, 20);
    if (!f.vapour) {
        for (auto [t, p] : {std::pair{25.0, 1.0}, {150.0, 20.0}})
            for (std::vector<double> z : {std::vector<double>{0.5, 0.5}, {0.99, 0.01}, {1e-4, 0.9999}})
                add("everyday", kTwo, z, t, p);
        for (size_t level = 0; level < std::size(traces); ++level)
            add("traces", kTwo,
                level % 2 == 0 ? std::vector<double>{1.0 - traces[level], traces[level]}
                               : std::vector<double>{traces[level], 1.0 - traces[level]},
                25, 5);
        add("one absent", kThree, {0.5, 0.5, 0.0}, 200, 20);
        return out;
    }
    for (auto [t, p] : {std::pair{25.0, 1.0}, {150.0, 30.0}})
        for (std::vector<double> z : {std::vector<double>{0.3, 0.3, 0.4}, {0.5, 0.45, 0.05}, {0.98, 0.01, 0.01}})
            add("everyday", kThree, z, t, p);
    add("everyday", kThree, {0.1, 0.8, 0.1}, 80, 5);
    for (size_t level = 0; level < std::size(traces); ++level) {
        std::vector<double> z(3);
        const size_t j = level % 3;  // n-hexane, methane, water in turn
        z[(j + 1) % 3] = traces[level], z[(j + 2) % 3] = 0.5, z[j] = 0.5 - traces[level];
        add("traces", kThree, z, 25, 5);
    }
    add("one absent", kThree, {0.0, 0.5, 0.5}, 200, 20);
    add("one absent", kThree, {0.5, 0.0, 0.5}, 200, 20);
    add("one absent", kThree, {0.5, 0.5, 0.0}, 200, 5);
    // Water and a trace in a phase of its own: a vapour of nitrogen, a liquid of hexane. (Not
    // their bubble and dew points, which lie where the state jumps by the trace's size: SpecStates.)
    add(kWaterAndATrace, {"WATER", "NITROGEN"}, {1.0, 1e-30}, 25, 1);
    add(kWaterAndATrace, {"WATER", "N-HEXANE"}, {1.0, 1e-300}, 25, 1);
    return out;
}

// A state of the grid: a specification at a T-P state's pressure or temperature, with the value of
// its member that the family's direct flash gives at that state (or the bubble or dew point's).
struct SpecState {
    const Spec* spec;
    Feed seed;
    double given = 0.0;
    std::string Label(const Family& f) const {
        return f.name + " " + seed.basis + " " + spec->name + " " + seed.State();
    }
};

// The feed normalised.
std::vector<double> Normalised(const std::vector<double>& z) {
    double total = 0.0;
    for (double e : z) total += e;
    std::vector<double> out;
    for (double e : z) out.push_back(e / total);
    return out;
}

// The vapour fraction and the enthalpy that the family's direct flash gives at a T-P state: the
// two-phase direct flash for one liquid, else the rule's state.
std::pair<double, double> DirectState(const Family& f, const Feed& seed) {
    if (f.oneLiquid) {
        const size_t n = seed.z.size();
        const std::vector<double> r = DirectCall<QXProc_PFLASH>(seed.Components(), seed.t, seed.p, Normalised(seed.z));
        const double vf = r[2 * n];
        return {vf, vf * r[2 * n + 1] + (1.0 - vf) * r[2 * n + 2]};
    }
    std::string trouble;
    const State s = Reference(f, seed, trouble);
    return {s.fraction[0], Enthalpy(seed, s)};
}

// The states of a specification on a family, on both bases: each T-P state, with a vapour fraction
// given only where it lies inside (0, 1), and the bubble and dew points only where there is a
// vapour. A build with the address sanitizer takes every tenth T-P state, each family and
// specification from its own offset, unless FLOW_FULL_GRID=1.
std::vector<SpecState> SpecStates(const Family& f, const Spec& spec) {
    std::vector<SpecState> out;
    if (!f.vapour && std::string(spec.member).find("VF") != std::string::npos) return out;
    const std::vector<Feed> seeds = SpecSeeds(f);
    const size_t stride = props_test::GridStride(10);
    const auto offset = static_cast<size_t>((&f - SpecFamilies().data()) + (&spec - kSpecs));
    for (size_t k = offset % stride; k < seeds.size(); k += stride) {
        const std::string member = spec.member;
        // Water's bubble and dew points with a lone trace of 1e-30 or less lie where the state
        // jumps by the trace's size (at water's boiling point, or where the trace's own liquid
        // boils beside free water): the solve does not reach them all.
        if (member == "VFR" && seeds[k].shape == kWaterAndATrace) continue;
        const auto [vf, h] = DirectState(f, seeds[k]);
        if (member == "VF" && !(vf > 1e-6 && vf < 1.0 - 1e-6)) continue;
        for (const char* basis : {"Procedure", "Equation"}) {
            SpecState s{&spec, seeds[k]};
            s.seed.basis = basis;
            s.given = member == "H" ? h : member == "VF" ? vf : spec.vfr;
            out.push_back(s);
        }
    }
    return out;
}

// The user's values of a state: T, P and the feed as given, then for a specification besides T
// and P the free one's value left to the type's start and its member given. The stream fixes its
// own T and P only where the user gives no other specification, so the one kept is fixed here.
Values SpecGiven(const Family& f, const SpecState& s) {
    Values v = Given(f, s.seed);
    if (s.spec->free == 0) return v;
    const std::string freed(1, s.spec->free), kept = s.spec->free == 'T' ? "P" : "T";
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const auto& e) { return e.first == freed || e.first == freed + ".SPEC"; }),
            v.end());
    v.push_back({freed + ".SPEC", "1"});
    if (f.stream) v.push_back({kept + ".SPEC", "4"});
    v.push_back({s.spec->member, Text(s.given)});
    v.push_back({std::string(s.spec->member) + ".SPEC", "4"});
    return v;
}

// The answer as a state: the phases' fractions and normalised compositions, and their sums.
State SpecAnswer(Solvable& run, const Family& f, const Names& names, double sums[3]) {
    if (!f.oneLiquid) return Answer(run, f, names, sums);
    State s;
    s.fraction[0] = run.Value(f.flash + "VF");
    s.fraction[1] = run.Value(f.flash + "LF");
    s.fraction[2] = 0.0;
    const char* phase[2] = {"Y", "X"};
    for (int k = 0; k < 2; ++k) {
        sums[k] = 0.0;
        for (const std::string& name : names) s.c[k].push_back(run.Of(f.flash + phase[k], name));
        for (double e : s.c[k]) sums[k] += e;
        if (sums[k] != 0.0)
            for (double& e : s.c[k]) e /= sums[k];
    }
    sums[2] = 1.0;
    return s;
}

// What is wrong with a converged answer of a state, or empty. Its specification holds at the
// answer: H is the enthalpy that the answer's phases give at the solved T and P, VF is as given,
// the bubble point has VF exactly 0 with the vapour incipient there (its composition sums to 1),
// the dew point VF exactly 1 with a liquid incipient; a state of a given H or VF is the T-P state it
// came from (the one temperature, or pressure, where it holds). Then the checks of a T-P state at
// the solved T and P: the direct flash's state there, the balances, the sums, absent phases at 0
// and every sent equation again.
std::string WrongSpec(Solvable& run, const Family& f, const SpecState& s, const qxrec::SolveReport& r) {
    const Spec& spec = *s.spec;
    if (spec.free == 0) return Wrong(run, f, s.seed);
    std::ostringstream why;
    why.precision(10);
    auto check = [&](const std::string& what, double got, double want, double tolerance) {
        if (!(std::fabs(got - want) <= tolerance * (1.0 + std::fabs(want))))
            why << what << " is " << got << ", not " << want << "; ";
    };
    Feed at = s.seed;
    at.t = run.Value("T");
    at.p = run.Value("P");
    const Names& names = at.Components();
    double sums[3] = {1.0, 1.0, 1.0};
    const State answer = SpecAnswer(run, f, names, sums);
    const std::string member = spec.member;
    if (member == "H") check("H", run.Value("H"), Enthalpy(at, answer), 1e-7);
    if (member == "H" || member == "VF") {
        check(spec.free == 'T' ? "T" : "P", spec.free == 'T' ? at.t : at.p, spec.free == 'T' ? s.seed.t : s.seed.p,
              1e-6);
        if (member == "VF") check("VF", run.Value("VF"), s.given, 1e-12);
    }
    const std::vector<double> z = Normalised(at.z);
    if (member == "VFR") {
        const bool bubble = spec.vfr == 0.0;
        const double vf = run.Value("VF");
        if (vf != spec.vfr)
            why << "VF is " << Text(vf) << " at the " << (bubble ? "bubble" : "dew") << " point, not " << spec.vfr
                << "; ";
        // The phase that starts to form there: its composition's sum at the solved T and P.
        double incipient = 0.0;
        if (f.oneLiquid) {
            const std::vector<double> k = DirectCall<QXProc_PKVALUES>(names, at.t, at.p, {z, z});
            for (size_t i = 0; i < z.size(); ++i) incipient += bubble ? k[i] * z[i] : z[i] / k[i];
        } else {
            std::string trouble;
            const State rule = Reference(f, at, trouble);
            incipient = bubble ? rule.sum[0] : std::max(rule.sum[1], rule.sum[2]);
            if (bubble ? rule.fraction[0] > 0.0 : rule.fraction[0] < 1.0) incipient = 1.0;  // formed: Differs judges it
        }
        check(std::string("the sum of the incipient ") + (bubble ? "vapour" : "liquid"), incipient, 1.0, 1e-7);
    }
    // Where the state jumps at T and P (two liquids of water and one other component beside their
    // vapour, or water with no more than a trace beside it, whose vapour fraction takes every value
    // from the bubble point's 0 to the dew point's at the one temperature), a bubble or dew point
    // there is the state a hair to one side.
    auto wrong = [&](const Feed& state) {
        return f.oneLiquid ? WrongTwoPhase(run, f.flash, names, state.t, state.p, z, &r)
                           : WrongState(answer, sums, f, state);
    };
    std::string state = wrong(at);
    for (int side = 0; side < 4 && !state.empty(); ++side) {
        Feed beside = at;
        const double sign = side % 2 == 0 ? -1.0 : 1.0;
        if (side < 2)
            beside.t += sign * 1e-9 * (at.t + 273.15);
        else
            beside.p *= 1.0 + sign * 1e-9;
        if (wrong(beside).empty()) state.clear();
    }
    why << state;
    if (!f.oneLiquid) {
        props_test::Reevaluate(
            run.Root(),
            [&](const std::string& what, double got, double tolerance) { check(what, got, 0.0, tolerance); }, why);
    }
    return why.str();
}

// A command line as the user types it.
std::string Command(const std::vector<std::string>& args) {
    std::string line = "flowhost";
    for (const std::string& a : args) line += " '" + a + "'";
    return line;
}

// Whether the answer at the point where a refused state ended (its T and P) lies beyond the
// K-values' type bound of 1e-14: a component's K-value between the vapour and a liquid, from the
// direct two-phase K-values or the rule's state there, below it (the water's beside methane at a
// bubble point of -149 C, some 2e-15). A basis that solves for K holds it at the bound, and no point
// within the bounds meets the equations.
bool BeyondKBound(Solvable& run, const Family& f, const Feed& seed) {
    constexpr double kLowestK = 1e-14;
    Feed at = seed;
    at.t = run.Value("T");
    at.p = run.Value("P");
    const std::vector<double> z = Normalised(at.z);
    if (f.oneLiquid) {
        const std::vector<double> k = DirectCall<QXProc_PKVALUES>(at.Components(), at.t, at.p, {z, z});
        for (size_t i = 0; i < z.size(); ++i)
            if (z[i] > 0.0 && k[i] < kLowestK) return true;
        return false;
    }
    std::string trouble;
    const State rule = Reference(f, at, trouble);
    for (int liquid = 1; liquid < 3; ++liquid) {
        if (!(rule.fraction[liquid] > 0.0)) continue;
        for (size_t i = 0; i < z.size(); ++i)
            if (rule.c[liquid][i] > 0.0 && rule.c[0][i] > 0.0 && rule.c[0][i] / rule.c[liquid][i] < kLowestK)
                return true;
    }
    return false;
}

// Solves each specification's states on every family, prints one line per state that is refused
// or wrong (with the command that shows it, once per family, basis and specification), the bases
// wherever they differ, and a tally per family, basis and specification; then checks each tally
// against its specification's share right, none wrong.
void RunSpecGrid(const std::vector<std::string>& specs) {
    std::map<std::string, Tally> tally;
    std::map<std::string, std::pair<std::array<double, 2>, State>> answers;  // T, P and state by state and basis
    int basesDiffer = 0;
    for (const Family& f : SpecFamilies())
        for (const std::string& name : specs)
            for (const SpecState& s : SpecStates(f, SpecNamed(name))) {
                const std::string label = s.Label(f), row = f.name + " " + s.seed.basis + " " + name;
                const Values given = SpecGiven(f, s);
                const std::unique_ptr<Solvable> run = f.make(s.seed.Components(), given);
                const qxrec::SolveReport r = qxrec::Solve(run->Root());
                Tally& t = tally[row];
                const bool first = t.states == t.right;
                ++t.states;
                std::string why;
                if (r.outcome != qxrec::SolveReport::Outcome::kConverged) {
                    EXPECT_FALSE(r.message.empty()) << label;
                    EXPECT_EQ(r.message.find('\n'), std::string::npos) << label;
                    if (BeyondKBound(*run, f, s.seed)) {
                        // Kept out of the tally, and refused naming what the bound holds.
                        EXPECT_NE(r.message.find("held at their bounds: "), std::string::npos) << label;
                        std::cout << "  beyond the bounds, refused: " << label << ": " << r.message << "\n";
                        --t.states;
                        continue;
                    }
                    why = "no solution: " + r.message;
                    ++t.refused;
                } else {
                    why = WrongSpec(*run, f, s, r);
                    if (why.empty()) {
                        ++t.right;
                        double sums[3];
                        answers[f.name + " " + name + " " + s.seed.State() + " " + s.seed.basis] = {
                            {run->Value("T"), run->Value("P")}, SpecAnswer(*run, f, s.seed.Components(), sums)};
                        continue;
                    }
                    ++t.wrong;
                    why = "wrong state: " + why;
                }
                std::cout << "  " << label << ": " << why << "\n";
                if (first) std::cout << "    " << Command(DriverArguments(f, s.seed.Components(), given)) << "\n";
            }
    // One state on both bases, the solved T and P included.
    for (const auto& [key, procedure] : answers) {
        const size_t at = key.rfind(" Procedure");
        if (at == std::string::npos || at + 10 != key.size()) continue;
        const auto equation = answers.find(key.substr(0, at) + " Equation");
        if (equation == answers.end()) continue;
        const Family* f = nullptr;
        for (const Family& g : SpecFamilies())
            if (key.rfind(g.name + " ", 0) == 0 && (f == nullptr || g.name.size() > f->name.size())) f = &g;
        std::string why = Differs(*f, equation->second.second, procedure.second, 1e-7);
        for (int k = 0; k < 2; ++k)
            if (!(std::fabs(equation->second.first[k] - procedure.first[k]) <=
                  1e-7 * (1.0 + std::fabs(procedure.first[k]))))
                why += std::string(k == 0 ? "T" : "P") + " is " + Text(equation->second.first[k]) + ", not " +
                       Text(procedure.first[k]) + "; ";
        if (why.empty()) continue;
        ++basesDiffer;
        std::cout << "  the bases differ: " << key.substr(0, at) << ": the equation basis's " << why << "\n";
    }
    for (auto& [row, t] : tally) {
        std::cout << "  " << row << ": " << t.right << " of " << t.states << " right (" << t.refused << " refused, "
                  << t.wrong << " wrong)\n";
        const Spec& spec = SpecNamed(row.substr(row.rfind(' ') + 1));
        EXPECT_GE(t.right * 100, t.states * spec.percent) << row;
        EXPECT_EQ(t.wrong, 0) << row;
    }
    EXPECT_EQ(basesDiffer, 0);
}

// T and P given, over every family with the feeds that the other specifications start from: traces,
// feeds without water and with a component at 0 at high T.
TEST(SpecGrid, TAndPGivenOnEveryFamily) { RunSpecGrid({"T-P"}); }

// The adiabatic flash: P and H given, T free, on every family.
TEST(SpecGrid, PAndHGivenOnEveryFamily) { RunSpecGrid({"P-H"}); }

// A vapour fraction given with P (T free) or with T (P free), on every family with a vapour.
TEST(SpecGrid, AVapourFractionGivenOnEveryFamily) { RunSpecGrid({"P-VF", "T-VF"}); }

// The bubble and the dew points: VFR 0 or 1 given with P, T free, on every family with a vapour.
TEST(SpecGrid, TheBubbleAndDewPointsOnEveryFamily) { RunSpecGrid({"VFR=0", "VFR=1"}); }

}  // namespace
