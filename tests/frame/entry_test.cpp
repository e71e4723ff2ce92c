// Factories, property-information words, ancestry, registration flags and deleting destructors.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/workstream.h"
#include "qxrec/recorder.h"

extern "C" QX_WORKSTREAM* WORKSTREAMFactory();
extern "C" int32_t* WORKSTREAMPropertyInfo();

namespace {

TEST(Factory, ReturnsNullWithNoFurtherCallWhenMemoryIsExhausted) {
    qxrec::Recorder trace;
    zkt::alloc_exhaust(true);
    QX_WORKSTREAM* s = WORKSTREAMFactory();
    zkt::alloc_exhaust(false);
    EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(trace.Records().empty());
}

TEST(Factory, MakesDistinctObjectsWithOneReferenceEach) {
    const auto live = zkt::alloc_stats().live;
    QX_WORKSTREAM* a = WORKSTREAMFactory();
    QX_WORKSTREAM* b = WORKSTREAMFactory();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->RefCount(), 1);
    a->Release();
    b->Release();
    EXPECT_EQ(zkt::alloc_stats().live, live);
}

TEST(Exports, PlainExportsCarryTheirNamesAndValues) {
    void* lib = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto* info = reinterpret_cast<int32_t* (*)()>(dlsym(lib, "WORKSTREAMPropertyInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info(), info());
    EXPECT_EQ(info(), WORKSTREAMPropertyInfo());
    EXPECT_EQ(*info(), 0);
    auto* compatibility = static_cast<int32_t*>(dlsym(lib, "_CompatibilityWORKSTREAM"));
    ASSERT_NE(compatibility, nullptr);
    EXPECT_EQ(*compatibility, 6);
    EXPECT_NE(dlsym(lib, "_JacDataWORKSTREAM"), nullptr);
    dlclose(lib);
}

// Methods that nothing in the library calls are exported all the same, under their own names: the
// sums of the electrolyte flashes and the script requests of the types with a script.
TEST(Exports, HelpersAndScriptRequestsHaveTheirSymbols) {
    void* lib = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto mangled = [](const std::string& type, const std::string& method, const std::string& parameters) {
        return "_ZN" + std::to_string(type.size()) + type + std::to_string(method.size()) + method + "E" + parameters;
    };
    const std::string iterator = "R16QX_StringSetIter";  // one QX_StringSetIter by reference
    const std::pair<const char*, std::vector<const char*>> sums[] = {
        {"QX_PROPS_EFLASH",
         {"115029272", "115030328", "114142320", "114143160", "115032344", "114144360", "114145040", "115035480",
          "114146080", "114146760", "115142808", "115144008", "115046552", "115046776", "115146208"}},
        {"QX_PROPS_EFLASH_EXT",
         {"114817536", "114818592", "114130240", "114131080", "114820608", "114132280", "114132960", "114823328",
          "114134000", "114134680", "114135360", "114136560", "114834400", "114834624", "114138760"}},
    };
    for (const auto& [type, numbers] : sums) {
        ASSERT_EQ(numbers.size(), 15u);
        for (size_t k = 0; k < numbers.size(); ++k) {
            // The sum over the salt phases' fractions of a component and the sum over a
            // component's reactions stand in a loop over the components and take its iterator.
            const std::string name =
                mangled(type, std::string("Sigma") + numbers[k], k == 11 || k == 14 ? iterator : "v");
            EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
        }
    }
    using Request = const char16_t* (*)(const char16_t*, int32_t);
    const std::pair<const char*, const char16_t*> scripts[] = {
        {"QX_SENSOR", u"Initialize"},         {"QX_ONOFFCONTROL", u"Initialize"}, {"QX_LOGICCOMPARE", u"Initialize"},
        {"QX_SIGNALSELECTOR", u"Initialize"}, {"QX_LOGICGATE", u"Initialize"},    {"QX_MATERIALSTREAM", u"Reconcile"}};
    for (const auto& [type, script] : scripts) {
        const std::string name = mangled(type, "StaticScript", "PKDsi");
        auto request = reinterpret_cast<Request>(dlsym(lib, name.c_str()));
        ASSERT_NE(request, nullptr) << name;
        EXPECT_NE(request(script, 0), nullptr) << type;
    }
    dlclose(lib);
}

TEST(Ancestry, ComparesTheWholeIdWithoutRegardToCase) {
    QX_WORKSTREAM s(false);
    EXPECT_TRUE(s.ContainerDerivesFrom("model workstream\tv8.0"));
    EXPECT_FALSE(s.ContainerDerivesFrom("WORKSTREAM"));
    EXPECT_FALSE(s.ContainerDerivesFrom("Model WORKSTREAM V8.0"));
    EXPECT_TRUE(s.ContainerDerivesFrom(QX_GENERICSTREAM::QX_ContainerId()));
    EXPECT_STREQ(s.QX_DefaultDESCRIPTION(), "Model WORKSTREAM\tV8.0");
    EXPECT_STREQ(QX_WORKPORT::QX_ContainerId(), "Port WORKPORT\tV8.0");
    EXPECT_EQ(s.Residuals(nullptr, 0, 0), 0);
    EXPECT_EQ(s.Jacobian(nullptr, 0, 0), 0);
}

TEST(Construction, FlagFalseRegistersNothingOfItsOwn) {
    qxrec::Recorder trace;
    QX_WORKSTREAM s(false);
    EXPECT_TRUE(trace.Select(&s, {zkt::EventKind::Register}).empty());
    // Its ports were built with the flag set and registered their own variables.
    auto port = trace.Select(&s.IN_WS, {zkt::EventKind::Register});
    ASSERT_EQ(port.size(), 2u);
    EXPECT_EQ(port[0].name, "W");
    EXPECT_EQ(port[1].text, "Driver speed");
    // Variables built with the flag set have their attributes initialised once.
    EXPECT_EQ(s.W.InitializeCount(), 1);
    EXPECT_EQ(s.SPEED.v(), 5000.0);
}

// A port whose last member writes the port's number into a log when destroyed.
std::vector<int>* g_log = nullptr;
struct DestructionLog {
    int id = -1;
    ~DestructionLog() {
        if (g_log) g_log->push_back(id);
    }
};
class QX_LOGGEDPORT : public qx::Container<QX_LOGGEDPORT, QX_GENERICPORT> {
    QX_CONTAINER(QX_LOGGEDPORT, "Port LOGGEDPORT\tV8.0")
    void Register() { qx::Register(this, W, "W", nullptr); }
    QX_POWER W;
    DestructionLog log;
};

TEST(DeletingDestructor, SingleAndArrayForms) {
    const auto before = zkt::alloc_stats();
    // Destroy without freeing: the object's memory is the caller's.
    alignas(QX_WORKPORT) unsigned char place[sizeof(QX_WORKPORT)];
    auto* inPlace = new (place) QX_WORKPORT(true);
    inPlace->~QX_WORKPORT();
    EXPECT_EQ(zkt::alloc_stats().frees, before.frees);

    // Destroy and free: one block back through MyFree.
    QX_WORKPORT* single = new QX_WORKPORT(true);
    delete single;
    EXPECT_EQ(zkt::alloc_stats().frees, before.frees + 1);

    // The array form destroys the elements from the last to the first and frees one block.
    QX_LOGGEDPORT* many = new QX_LOGGEDPORT[3];
    ASSERT_NE(many, nullptr);
    for (int i = 0; i < 3; ++i) many[i].log.id = i;
    std::vector<int> log;
    g_log = &log;
    delete[] many;
    g_log = nullptr;
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(zkt::alloc_stats().frees, before.frees + 2);
    EXPECT_EQ(zkt::alloc_stats().live, before.live);
}

}  // namespace
