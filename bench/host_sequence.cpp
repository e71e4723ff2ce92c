// The whole host sequence on one exported type: factory, SetDims, ExecuteAssignments,
// SetUpEquations, JacPattern and release, with the call recorder listening as the driver runs it.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include "qxrec/session.h"

namespace {

using Factory = QX_Container* (*)();

void HostSequence(benchmark::State& state, const char* type) {
    void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    auto factory =
        library ? reinterpret_cast<Factory>(dlsym(library, (std::string(type) + "Factory").c_str())) : nullptr;
    if (factory == nullptr) {
        state.SkipWithError("the type's factory is not exported");
        return;
    }
    qxrec::RunRequest request;
    request.components = {"WATER", "METHANE", "ETHANE"};
    for (auto _ : state) {
        qxrec::Report report;
        std::string error;
        bool ok = qxrec::RunType(factory, request, report, error);
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK_CAPTURE(HostSequence, WORKSTREAM, "WORKSTREAM");

}  // namespace

BENCHMARK_MAIN();
