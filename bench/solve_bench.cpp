// The solve of a material stream with its property sub-models, as `flowhost MATERIALSTREAM
// --sub-models --solve` runs it, at 10 and 100 components, beside the same run without the solve.
// Every iteration runs both, so the counter solve_ratio (the run with the solve over the run
// without it, in the process's processor time, which other work on the machine does not lengthen)
// comes from one process. At 10 components the feed is ten components
// that the stand-in property library knows, in equal shares; at 100 the fourteen it knows share 0.9
// of the feed and 86 pseudo-components 0.1.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "qxrec/session.h"
#include "qxrec/solve.h"

namespace {

const char* const kKnown[] = {"WATER",   "METHANE", "ETHANE",   "PROPANE", "N-BUTANE", "N-PENTANE", "N-HEXANE",
                              "BENZENE", "TOLUENE", "NITROGEN", "OXYGEN",  "CO2",      "METHANOL",  "ETHANOL"};
constexpr int64_t kKnownCount = static_cast<int64_t>(std::size(kKnown));
constexpr double kKnownShare = 0.9;  // of the feed, when pseudo-components fill the list

using Factory = QX_Container* (*)();

Factory StreamFactory() {
    static void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Factory>(dlsym(library, "MATERIALSTREAMFactory")) : nullptr;
}

// The request of a feed of n components at 40 C and 5 bar, 12 kmol/hr, on the procedure flash basis.
qxrec::RunRequest Feed(int64_t n) {
    qxrec::RunRequest request;
    request.subModels = true;
    request.options = {{"FLASHBASIS", "Procedure"}, {"COMPBASIS", "Mole-Frac"}};
    request.values = {{"T", "40"}, {"P", "5"}, {"FR", "12"}};
    const int64_t known = std::min(n, kKnownCount), pseudo = n - known;
    const double knownShare = pseudo > 0 ? kKnownShare : 1.0;
    for (int64_t i = 0; i < n; ++i) {
        const bool isKnown = i < known;
        request.components.push_back(isKnown ? kKnown[i] : "PSEUDO" + std::to_string(i - known + 1));
        const double share =
            isKnown ? knownShare / static_cast<double>(known) : (1.0 - knownShare) / static_cast<double>(pseudo);
        request.values.push_back({"ZR(\"" + request.components.back() + "\")", std::to_string(share)});
    }
    return request;
}

void Solve(benchmark::State& state) {
    Factory factory = StreamFactory();
    if (factory == nullptr) {
        state.SkipWithError("the material stream's factory is not exported");
        return;
    }
    if (!qxrec::SolverBuilt()) {
        state.SkipWithError("the solve step is not built");
        return;
    }
    const qxrec::RunRequest request = Feed(state.range(0));
    auto seconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    double bare = 0.0, solved = 0.0;
    qxrec::SolveReport last;
    for (auto _ : state) {
        for (bool withSolve : {false, true}) {
            qxrec::Report report;
            std::string error;
            const double start = seconds();
            const bool ran = qxrec::RunType(factory, request, report, error, [&](qxrec::Session& session) {
                if (withSolve) last = qxrec::Solve(session.Container());
            });
            (withSolve ? solved : bare) += seconds() - start;
            if (!ran) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
    }
    state.counters["solve_ratio"] = solved / bare;
    state.counters["converged"] = last.converged ? 1.0 : 0.0;
    state.counters["newton_iterations"] = last.iterations;
    state.counters["unknowns"] = last.unknowns;
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("Solve/MATERIALSTREAM", Solve)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
