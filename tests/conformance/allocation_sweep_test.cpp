// Every exported type through the host sequence with its k-th allocation failing, for every k
// until the sequence runs without a failure: never a crash, and every block returned.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "qxrec/session.h"

namespace {

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

using Factory = QX_Container* (*)();

class AllocationSweep : public testing::TestWithParam<const char*> {};

TEST_P(AllocationSweep, EveryFailedAllocationIsSurvivedAndNothingLeaks) {
    void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto factory = reinterpret_cast<Factory>(dlsym(library, (std::string(GetParam()) + "Factory").c_str()));
    ASSERT_NE(factory, nullptr);

    constexpr uint64_t kMostAllocations = 20000;
    uint64_t k = 1;
    int failedPasses = 0;  // runs whose JacPattern reported missing equations
    size_t calls = 0;      // procedure calls handed over in the last run, the one without a failure
    for (; k <= kMostAllocations; ++k) {
        const auto before = zkt::alloc_stats();
        zkt::alloc_fail_at(k);
        {
            qxrec::Session session(factory);
            if (session.Created()) {
                session.SetComponents({"WATER", "METHANE", "ETHANE"});
                session.Run();
                calls = 0;
                for (auto& call : session.Trace().Select(&session.Container(), {zkt::EventKind::ProcCall}))
                    if (call.object != nullptr) ++calls;
                qxrec::Report report = session.Finish();
                EXPECT_EQ(report.allocationsLive, 0) << "k = " << k;
                // A procedure object (or its buffers, or one of its equations) that the allocator
                // refused makes JacPattern fail: it never hands over fewer equations than
                // SetUpEquations declared as a success.
                if (report.emitted < 0) {
                    ++failedPasses;
                } else {
                    EXPECT_EQ(report.emitted, report.equationCount) << "k = " << k;
                }
            }
        }
        zkt::alloc_fail_at(0);
        EXPECT_EQ(zkt::alloc_stats().live, before.live) << "k = " << k;
        if (zkt::alloc_stats().failed == before.failed) break;  // the k-th allocation never came
    }
    EXPECT_LE(k, kMostAllocations) << "the sweep did not reach the end of the sequence";
    if (calls > 0) {
        EXPECT_GT(failedPasses, 0) << "no refused procedure object made JacPattern fail";
    }
}

INSTANTIATE_TEST_SUITE_P(ExportedTypes, AllocationSweep, testing::ValuesIn(kTypes));

}  // namespace
