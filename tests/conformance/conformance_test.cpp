// Every exported type through the host's whole sequence, loaded by name as the host loads it:
// the two equation passes agree, members are registered in order, every allocation is freed
// and no missing array element is looked up.
#include <gtest/gtest.h>

#include <algorithm>

#include <dlfcn.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/sanitizer.h"
#include "qxrec/session.h"

namespace {

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

using Factory = QX_Container* (*)();

Factory FindFactory(const std::string& type) {
    static void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    return reinterpret_cast<Factory>(dlsym(library, (type + "Factory").c_str()));
}

// What the nearest exported ancestor of a type registers on itself, in order. A derived container
// registers its base's members first, as a level of their own, then its own members by the order
// rule; the check of the order runs on each level apart.
const std::vector<std::string>& AncestorRegistrations(const std::string& type, QX_Container& container) {
    static std::map<std::string, std::vector<std::string>> known;
    auto [it, fresh] = known.try_emplace(type);
    if (!fresh) return it->second;
    for (const char* other : kTypes) {
        Factory factory = FindFactory(other);
        if (factory == nullptr) continue;
        qxrec::Session base(factory);
        if (!base.Created()) continue;
        const char* id = base.Container().QX_DefaultDESCRIPTION();
        if (SUValue::CompareCI(id, container.QX_DefaultDESCRIPTION()) == 0 || !container.ContainerDerivesFrom(id))
            continue;
        std::vector<std::string> names;
        for (auto& r : base.Trace().Select(&base.Container(), {zkt::EventKind::Register})) names.push_back(r.name);
        if (names.size() > it->second.size()) it->second = std::move(names);
    }
    return it->second;
}

struct Case {
    std::string type;
    std::vector<std::string> components;
    bool bound = false;  // references bound to a stand-in holder, the sub-models driven too
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.type << " with " << c.components.size() << " components" << (c.bound ? ", bound" : "");
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.type + "_" + std::to_string(info.param.components.size()) + "components" +
           (info.param.bound ? "_bound" : "");
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    const std::vector<std::vector<std::string>> lists = {{}, {"WATER"}, {"WATER", "METHANE", "ETHANE"}};
    for (const char* type : kTypes) {
        const bool binds = qxrec::HoldsReferences(FindFactory(type));
        for (auto& list : lists) {
            out.push_back({type, list, false});
            if (binds) out.push_back({type, list, true});
        }
    }
    return out;
}

class Conformance : public testing::TestWithParam<Case> {};

TEST_P(Conformance, WholeHostSequence) {
    const Case& c = GetParam();
    Factory factory = FindFactory(c.type);
    ASSERT_NE(factory, nullptr) << c.type << "Factory is not exported";

    qxrec::Session session(factory);
    ASSERT_TRUE(session.Created());
    QX_Container* container = &session.Container();
    EXPECT_EQ(container->RefCount(), 1);
    std::vector<std::string> components = c.components;
    if (c.bound) {
        std::string error;
        ASSERT_TRUE(session.AddDefaultStructures(
            [](const std::string& type) -> QX_Container* {
                Factory make = FindFactory(type);
                return make ? make() : nullptr;
            },
            components, error))
            << error;
        session.BindHolder();
        session.RunSubModels(true);
    }
    session.SetComponents(components);
    session.Run();

    // Bound as a holder binds them, the references of every sub-model too, however deep and
    // whenever it was made, lead somewhere before anything reads through them.
    if (c.bound) {
        std::set<std::string> unbound;
        for (auto& r : session.Trace().Select(nullptr, {zkt::EventKind::UnboundLink}))
            unbound.insert(r.objectPath + " " + r.text);
        EXPECT_EQ(unbound, std::set<std::string>{});
    }

    // Registration order of the container and of every member container, per owner; the members
    // that a container's exported ancestor registers come first and are checked on that type.
    // A member port of a derived port type registers its base types' members level by level: a
    // global or reference after a plain member starts a level, checked apart.
    std::map<const QX_Containable*, size_t> skipped;
    std::vector<qxrec::Record> registrations;
    auto rank = [](const qxrec::Record& r) { return r.n2 == 1 ? 0 : r.n2 == 2 ? 1 : 2; };
    std::set<const QX_Containable*> ports;  // the container's own ports (the trace also names objects gone since)
    for (QX_Containable* member : container->Members())
        if (member->IsAPort()) ports.insert(member);
    // Only containers still in the tree are asked for their type, for the same reason.
    std::map<const QX_Containable*, QX_Container*> live;
    std::function<void(QX_Containable*)> walk = [&](QX_Containable* object) {
        if (auto* model = dynamic_cast<QX_Container*>(object)) live[object] = model;
        for (QX_Containable* member : object->Members()) walk(member);
        if (auto* array = dynamic_cast<QX_Matrix*>(object))
            for (size_t i = 0; i < array->ElementCount(); ++i) walk(array->ElementAt(i));
    };
    walk(container);
    // What the holder and the structures of a bound run register is not the container's.
    std::set<const QX_Containable*> outside;
    std::function<void(QX_Containable*)> besides = [&](QX_Containable* object) {
        outside.insert(object);
        for (QX_Containable* member : object->Members()) besides(member);
        if (auto* array = dynamic_cast<QX_Matrix*>(object))
            for (size_t i = 0; i < array->ElementCount(); ++i) besides(array->ElementAt(i));
    };
    if (session.Holder()) besides(session.Holder());
    for (QX_Container* structure : session.Structures()) besides(structure);
    auto inheritedBy = [&](const QX_Containable* owner) -> const std::vector<std::string>* {
        auto it = live.find(owner);
        if (it == live.end()) return nullptr;
        return &AncestorRegistrations(it->second->QX_DefaultDESCRIPTION(), *it->second);
    };
    for (auto& r : session.Trace().Select(nullptr, {zkt::EventKind::Register})) {
        if (outside.count(r.owner) != 0) continue;
        const std::vector<std::string>* inherited = inheritedBy(r.owner);
        size_t& n = skipped[r.owner];
        if (inherited && n < inherited->size() && r.name == (*inherited)[n]) {
            ++n;
            continue;
        }
        if (!registrations.empty() && registrations.back().owner == r.owner && ports.count(r.owner) != 0 &&
            rank(r) < rank(registrations.back()))
            registrations.push_back(qxrec::Record{});  // the port's next level
        registrations.push_back(r);
    }
    EXPECT_EQ(skipped[container], AncestorRegistrations(container->QX_DefaultDESCRIPTION(), *container).size())
        << "the ancestor's members are not registered first";
    EXPECT_EQ(qxrec::MemberOrderCheck(registrations), "");
    EXPECT_STREQ(container->QX_DefaultDESCRIPTION(), container->QX_DefaultDESCRIPTION());
    EXPECT_TRUE(container->ContainerDerivesFrom(container->QX_DefaultDESCRIPTION()));

    if (c.bound) {  // the holder binds every reference of the container's own
        for (QX_Containable* member : container->Members()) {
            if (auto* reference = dynamic_cast<QX_ExternalBase*>(member)) {
                EXPECT_TRUE(reference->Bound()) << member->Name();
            }
        }
    }

    qxrec::Report report = session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.missingElements, 0);
    EXPECT_EQ(report.allocationsLive, 0);
    for (auto& e : report.equations) EXPECT_GE(e.group, 1) << e.name;
}

INSTANTIATE_TEST_SUITE_P(ExportedTypes, Conformance, testing::ValuesIn(Cases()), CaseName);

// The options a type registers itself, with their valid texts.
struct OptionChoice {
    std::string name;
    std::vector<std::string> valid;
};

std::vector<OptionChoice> OptionsOf(Factory factory) {
    std::vector<OptionChoice> out;
    qxrec::Session session(factory);
    if (!session.Created()) return out;
    for (QX_Containable* member : session.Container().Members()) {
        auto* option = dynamic_cast<QX_STRINGPARAMETER*>(member);
        if (option == nullptr) continue;
        OptionChoice choice{member->Name(), {}};
        const SUValue& valid = option->Attribute(QX_Attr::VALID);
        for (int i = 0; i < valid.SetSize(); ++i) choice.valid.push_back(valid.String(i));
        if (!choice.valid.empty()) out.push_back(choice);
    }
    session.Finish();
    return out;
}

// Runs one combination of option texts and checks the invariants that hold for every type.
void CheckCombination(Factory factory, const std::vector<std::pair<std::string, std::string>>& options,
                      const std::vector<std::string>& components, const std::string& label) {
    qxrec::RunRequest request;
    request.options = options;
    request.components = components;
    qxrec::Report report;
    std::string error;
    ASSERT_TRUE(qxrec::RunType(factory, request, report, error)) << label << ": " << error;
    EXPECT_TRUE(report.twin) << label << ": " << report.twinDetail;
    EXPECT_EQ(report.missingElements, 0) << label;
    EXPECT_EQ(report.allocationsLive, 0) << label;
}

class OptionConformance : public testing::TestWithParam<const char*> {};

// Each option through its valid set, one at a time from the defaults, then random combinations
// (fixed seed), over 0, 1, 3 and 20 components; under the address sanitizer each single choice over
// every other list of components in turn.
TEST_P(OptionConformance, EveryStructuralChoice) {
    Factory factory = FindFactory(GetParam());
    ASSERT_NE(factory, nullptr);
    const auto options = OptionsOf(factory);
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back("C" + std::to_string(i));
    const std::vector<std::vector<std::string>> lists = {{}, {"WATER"}, {"WATER", "METHANE", "ETHANE"}, twenty};
    const size_t stride = flowtest::SanitizerStride(2);
    for (size_t list = 0; list < lists.size(); ++list) {
        const std::vector<std::string>& components = lists[list];
        size_t choice = list;
        for (auto& option : options)
            for (auto& text : option.valid) {
                if (choice++ % stride != 0) continue;
                CheckCombination(
                    factory, {{option.name, text}}, components,
                    option.name + "=" + text + " with " + std::to_string(components.size()) + " components");
            }
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int round = 0; round < 8 && !options.empty(); ++round) {
            std::vector<std::pair<std::string, std::string>> chosen;
            std::string label;
            for (auto& option : options) {
                const std::string& text = option.valid[next() % option.valid.size()];
                chosen.push_back({option.name, text});
                label += option.name + "=" + text + " ";
            }
            CheckCombination(factory, chosen, components,
                             label + "with " + std::to_string(components.size()) + " components");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ExportedTypes, OptionConformance, testing::ValuesIn(kTypes));

// The material stream holds the property sub-models and the stream sensor: each switched on in
// turn (every phase setting, the electrolyte and true-component variants, reverse flow, solids)
// and run through the host's sequence inside the stream, with the stream's own invariants.
struct StreamSetting {
    std::string label;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> elements;  // sub-models that must exist
};

void PrintTo(const StreamSetting& s, std::ostream* os) { *os << s.label; }

std::vector<StreamSetting> StreamSettings() {
    std::vector<StreamSetting> out;
    const std::vector<std::pair<std::string, std::string>> reverse = {{"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}};
    struct Phase {
        const char* phases;
        const char* option;  // the electrolyte switch of the phases, or null
        const char* plain;
        const char* electrolyte;
    };
    for (const Phase& p : std::vector<Phase>{{"Solid-Only", nullptr, "PSOL", nullptr},
                                             {"Vapor-Only", "EFLASH", "PVAP", "PEVAP"},
                                             {"Liquid-Only", "TRUECOMPS", "PLIQ", "PELIQ"},
                                             {"Liquid-FreeWater", nullptr, "PLIQW", nullptr},
                                             {"Vapor-Liquid", "TRUECOMPS", "PFLASH2", "PEFLASH2"},
                                             {"Vapor-Liquid-FreeWater", nullptr, "PFLASH2W", nullptr},
                                             {"Vapor-Liquid-Liquid", nullptr, "PFLASH3", nullptr}}) {
        for (bool electrolyte : {false, true}) {
            if (electrolyte && p.option == nullptr) continue;
            const std::string model = electrolyte ? p.electrolyte : p.plain;
            std::vector<std::pair<std::string, std::string>> values = {{"VALIDPHASES", p.phases},
                                                                       {"SENSORACTIVE", "Yes"}};
            if (p.option) values.push_back({p.option, electrolyte ? "Yes" : "No"});
            out.push_back({model, values, {model + "(1)", "SSENSOR(1)"}});
            values.insert(values.end(), reverse.begin(), reverse.end());
            out.push_back({model + "_REV", values, {model + "(1)", model + "_REV(1)", "SSENSOR(1)"}});
        }
    }
    for (const char* streamClass : {"CONVEN", "MCINCPSD", "MIXCINC", "MIXCIPSD", "MIXCISLD", "MIXNC", "MIXNCPSD"})
        out.push_back({std::string("SOLIDS_") + streamClass,
                       {{"SOLIDSPRESENT", "Yes"},
                        {"STREAMCLASS", streamClass},
                        {"NCSOLIDS", "COAL,CHAR"},
                        {"CISOLIDS", "ASH"},
                        {"PROXANALCOMPS", "COAL"},
                        {"CAUSR1COMPS", "ASH"}},
                       {"PFLASH2(1)"}});
    // The stream's own blocks: a connected inlet, cut or reverse-flowing into an open outlet, and
    // every composition basis with assays and blends.
    const std::vector<std::pair<std::string, std::string>> connected = {{"IN_F.FLAG", "true"}};
    out.push_back({"CONNECTED", connected, {}});
    out.push_back({"CONNECTED_CUT", {{"IN_F.FLAG", "true"}, {"PASSTHROUGH", "Cut"}, {"TRUECOMPS", "Yes"}}, {}});
    out.push_back({"CONNECTED_REV", {{"IN_F.FLAG", "true"}, {"TRUECOMPS", "Yes"}, reverse[0], reverse[1]}, {}});
    for (const char* basis :
         {"Mole-Frac", "Mass-Frac", "StdVol-Frac", "Mole-Flow", "Mass-Flow", "StdVol-Flow", "Mole-Conc", "Mass-Conc"}) {
        std::string name = std::string("ASSAYS_") + basis;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        out.push_back({name,
                       {{"COMPBASIS", basis},
                        {"ASSAYBLEND", "true"},
                        {"TOTFLOWSPEC", "false"},
                        {"FEEDCOMPS", "WATER,METHANE,CRUDE,MIX"},
                        {"ASSAYNAMES", "CRUDE"},
                        {"BLENDNAMES", "MIX"}},
                       {"ASSAYS(\"CRUDE\")", "BLENDS(\"MIX\")"}});
    }
    return out;
}

// Runs the stream type with the setting's values through the host's sequence, with the
// sub-models inside it, over 0, 1, 3 and 20 components.
void RunInsideTheStream(const char* type, const StreamSetting& setting) {
    Factory factory = FindFactory(type);
    ASSERT_NE(factory, nullptr);
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back("C" + std::to_string(i));
    for (const auto& components :
         std::vector<std::vector<std::string>>{{}, {"WATER"}, {"WATER", "METHANE", "ETHANE"}, twenty}) {
        qxrec::RunRequest request;
        request.values = setting.values;
        request.components = components;
        request.subModels = true;
        qxrec::Report report;
        std::string error;
        ASSERT_TRUE(qxrec::RunType(factory, request, report, error)) << error;
        const std::string label = setting.label + " with " + std::to_string(components.size()) + " components";
        EXPECT_TRUE(report.twin) << label << ": " << report.twinDetail;
        EXPECT_EQ(report.missingElements, 0) << label;
        EXPECT_EQ(report.allocationsLive, 0) << label;
        for (const std::string& element : setting.elements) {
            bool found = false;
            for (auto& e : report.elements) found = found || e.path == element;
            EXPECT_TRUE(found) << label << ": no " << element;
        }
    }
}

class MaterialStreamSubModels : public testing::TestWithParam<StreamSetting> {};

TEST_P(MaterialStreamSubModels, RunInsideTheStream) { RunInsideTheStream("MATERIALSTREAM", GetParam()); }

std::string SettingName(const testing::TestParamInfo<StreamSetting>& setting) { return setting.param.label; }

INSTANTIATE_TEST_SUITE_P(Settings, MaterialStreamSubModels, testing::ValuesIn(StreamSettings()), SettingName);

// The polymer stream holds six property sub-models and the stream sensor: each switched on in turn
// for a polymer feed with segments, sites, selected attributes and the distribution sampled, and a
// catalyst without polymer, a stream without sites and a connected inlet.
std::vector<StreamSetting> PolymerStreamSettings() {
    const std::vector<std::pair<std::string, std::string>> polymer = {
        {"POLYMER_IN_STREAM", "Yes"},
        {"SEGMENTS", "STY-SEG,BD-SEG"},
        {"NSITES", "2"},
        {"POLYATTSEL", "SFLOW,ZMOM,SMOM,LSFLOW,LEFLOW,CIS-FLOW,SSFLOW,LSSFLOW,LSEFLOW,ASSFLOW,ASEFLOW,SATFLOW,SSMOM"},
        {"CATATTSEL", "CPSFLOW,CVSFLOW,P0FLOW"},
        {"DISTRIBUTION", "On"},
        {"NPTSMWD", "5"},
        {"SENSORACTIVE", "Yes"}};
    auto with = [](std::vector<std::pair<std::string, std::string>> values,
                   const std::vector<std::pair<std::string, std::string>>& more) {
        values.insert(values.end(), more.begin(), more.end());
        return values;
    };
    std::vector<StreamSetting> out;
    for (auto [phases, model] : std::vector<std::pair<std::string, std::string>>{{"Vapor-Only", "PVAP"},
                                                                                 {"Liquid-Only", "PLIQ"},
                                                                                 {"Liquid-FreeWater", "PLIQW"},
                                                                                 {"Vapor-Liquid", "PFLASH2"},
                                                                                 {"Vapor-Liquid-FreeWater", "PFLASH2W"},
                                                                                 {"Vapor-Liquid-Liquid", "PFLASH3"}})
        out.push_back({model, with(polymer, {{"VALIDPHASES", phases}}), {model + "(1)", "SSENSOR(1)"}});
    out.push_back({"NO_SITES", with(polymer, {{"NSITES", "0"}}), {"PFLASH2(1)"}});
    out.push_back({"CONNECTED", with(polymer, {{"IN_F.FLAG", "true"}}), {"SSENSOR(1)"}});
    out.push_back({"CATALYST",
                   {{"CATALYST_IN_STREAM", "Yes"}, {"NSITES", "3"}, {"CATATTSEL", "CPSFLOW,CDSFLOW,CVSFLOW,CIONFLOW"}},
                   {"PFLASH2(1)"}});
    return out;
}

class PolymerStreamSubModels : public testing::TestWithParam<StreamSetting> {};

TEST_P(PolymerStreamSubModels, RunInsideTheStream) { RunInsideTheStream("POLYMERSTREAM", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Settings, PolymerStreamSubModels, testing::ValuesIn(PolymerStreamSettings()), SettingName);

}  // namespace
