// Every exported type through the host sequence with its k-th allocation failing, for every k
// until the sequence runs without a failure: never a crash, and every block returned. The streams
// also in the settings that reach the procedure statements their defaults leave out.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <optional>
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

// Runs the host sequence with its k-th allocation failing, for k = 1, 2, ... until a run meets no
// failure: every run returns every block, and a run either hands over as many equations as
// SetUpEquations declared or has JacPattern report the failure. run makes one sequence and
// returns its report, or nothing where the host could not make the container. The count of runs
// whose JacPattern reported missing equations. Under the address sanitizer every fourth k.
template <class Run>
int Sweep(const Run& run) {
    constexpr uint64_t kMostAllocations = 20000;
    const uint64_t stride = flowtest::SanitizerStride(4);
    int failedPasses = 0;
    uint64_t k = 1;
    for (; k <= kMostAllocations; k += stride) {
        const auto before = zkt::alloc_stats();
        zkt::alloc_fail_at(k);
        if (const std::optional<qxrec::Report> report = run()) {
            EXPECT_EQ(report->allocationsLive, 0) << "k = " << k;
            // A procedure object (or its buffers, or one of its equations) that the allocator
            // refused makes JacPattern fail: it never hands over fewer equations than
            // SetUpEquations declared as a success.
            if (report->emitted < 0) {
                ++failedPasses;
            } else {
                EXPECT_EQ(report->emitted, report->equationCount) << "k = " << k;
            }
        }
        zkt::alloc_fail_at(0);
        EXPECT_EQ(zkt::alloc_stats().live, before.live) << "k = " << k;
        if (zkt::alloc_stats().failed == before.failed) break;  // the k-th allocation never came
    }
    EXPECT_LE(k, kMostAllocations) << "the sweep did not reach the end of the sequence";
    return failedPasses;
}

Factory FactoryOf(const std::string& type) {
    void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Factory>(dlsym(library, (type + "Factory").c_str())) : nullptr;
}

class AllocationSweep : public testing::TestWithParam<const char*> {};

TEST_P(AllocationSweep, EveryFailedAllocationIsSurvivedAndNothingLeaks) {
    const Factory factory = FactoryOf(GetParam());
    ASSERT_NE(factory, nullptr);
    size_t calls = 0;  // procedure calls handed over in the last run, the one without a failure
    const int failedPasses = Sweep([&]() -> std::optional<qxrec::Report> {
        qxrec::Session session(factory);
        if (!session.Created()) return std::nullopt;
        session.SetComponents({"WATER", "METHANE", "ETHANE"});
        session.Run();
        calls = 0;
        for (auto& call : session.Trace().Select(&session.Container(), {zkt::EventKind::ProcCall}))
            if (call.object != nullptr) ++calls;
        return session.Finish();
    });
    if (calls > 0) {
        EXPECT_GT(failedPasses, 0) << "no refused procedure object made JacPattern fail";
    }
}

INSTANTIATE_TEST_SUITE_P(ExportedTypes, AllocationSweep, testing::ValuesIn(kTypes));

// A stream in a setting that its defaults do not reach: the user values given before the sequence
// and the procedure statements that the setting sends.
using Values = std::vector<std::pair<std::string, std::string>>;
struct Setting {
    const char* label;
    const char* type;
    std::vector<std::string> components;
    Values values;
    std::set<std::string> procedures;
};

void PrintTo(const Setting& s, std::ostream* out) { *out << s.label; }

Values With(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A polymer of one segment on one site, with the attributes that the site statements read.
const Values kPolymer = {{"POLYMER_IN_STREAM", "Yes"},
                         {"POLYMER", "PS"},
                         {"SEGMENTS", "S1"},
                         {"NSITES", "1"},
                         {"POLYATTSEL", "ZMOM,SFLOW,SZMOM,SSFLOW"}};

// The fewest settings that send every procedure statement of the two streams that the defaults
// leave out: the polymer's segment weights with the inlet open and, derived, with it connected,
// each under one of the two torn connections; the material stream's torn connection. (The
// material stream's solid and true-component procedures are swept with its feed block.)
const Setting kSettings[] = {
    {"polymer, open inlet, torn with the pressure back",
     "POLYMERSTREAM",
     {"STY", "PS"},
     With(kPolymer, {{"PASSTHROUGH", "Tear_ReverseP"}}),
     {"QX_Eqn77", "QX_Eqn78", "QX_Eqn79", "QX_Eqn80", "QX_Eqn81", "QX_Eqn82", "QX_Eqn84", "QX_Eqn99", "QX_Eqn100",
      "QX_Eqn214"}},
    {"polymer, connected inlet, derived, torn with the pressure forward",
     "POLYMERSTREAM",
     {"STY", "PS"},
     With(kPolymer, {{"IN_F.FLAG", "true"}, {"DERIVEDATTRIBUTES", "Yes"}, {"PASSTHROUGH", "Tear_ForwardP"}}),
     {"QX_Eqn77", "QX_Eqn78", "QX_Eqn79", "QX_Eqn80", "QX_Eqn81", "QX_Eqn82", "QX_Eqn83", "QX_Eqn99", "QX_Eqn100",
      "QX_Eqn263"}},
    {"material, torn",
     "MATERIALSTREAM",
     {"WATER", "METHANE"},
     {{"PASSTHROUGH", "Tear_ForwardP"}},
     {"QX_Eqn160", "QX_Eqn161", "QX_Eqn162", "QX_Eqn163", "QX_Eqn164", "QX_Eqn165", "QX_Eqn166", "QX_Eqn200",
      "QX_Eqn201"}},
};

class SettingSweep : public testing::TestWithParam<Setting> {};

// As above, and the run without a failure sends each of the setting's procedure statements.
TEST_P(SettingSweep, EveryFailedAllocationIsReportedAndNothingLeaks) {
    const Setting& setting = GetParam();
    const Factory factory = FactoryOf(setting.type);
    ASSERT_NE(factory, nullptr);
    qxrec::RunRequest request;
    request.components = setting.components;
    request.values = setting.values;
    qxrec::Report last;  // of the last run, the one without a failure
    const int failedPasses = Sweep([&]() -> std::optional<qxrec::Report> {
        last = {};
        std::string error;
        if (!qxrec::RunType(factory, request, last, error)) return std::nullopt;
        return last;
    });
    EXPECT_GT(failedPasses, 0) << "no refused procedure object made JacPattern fail";
    std::set<std::string> procedures;
    for (const qxrec::EquationReport& e : last.equations)
        if (const size_t bracket = e.name.find('['); bracket != std::string::npos)
            procedures.insert(e.name.substr(0, bracket));
    EXPECT_EQ(procedures, setting.procedures);
}

INSTANTIATE_TEST_SUITE_P(StreamSettings, SettingSweep, testing::ValuesIn(kSettings));

}  // namespace
