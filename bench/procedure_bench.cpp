// The procedure wrapper's own cost: Residuals and Jacobian of a wrapper over a cheap entry of the
// test procedure library (y = sum of x_i squared), for 1, 10 and 100 inputs, beside direct calls
// of the same entry with a buffer laid out by hand. Every iteration changes one input, so that
// each request reaches the entry. At the end the wrapper's times are printed as ratios to what
// the same work costs without it.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "procedures/classes.h"

// The class's row, expanded to its definition and to its out-of-line definitions.
#define BSUMSQ_ROW(EXPAND) \
    EXPAND(BSUMSQ, 1, 1, 1, F, 2, "tp_sumsq", "testproc", NOLIST, 0, 0, QX_IN(REAL, 1, false), QX_OUT(REAL, 0))
BSUMSQ_ROW(QX_PROCEDURE)
BSUMSQ_ROW(QX_PROCEDURE_DEFINE)

namespace {

struct Inputs {
    explicit Inputs(int n) : x(static_cast<size_t>(n)) {
        for (size_t i = 0; i < x.size(); ++i) QX_ProcedureType::SetCurrentValue(x[i], 0.5 + 0.01 * i);
    }
    std::vector<QX_REALVARIABLE> x;
    QX_REALVARIABLE y;
};

void Declare(QXProc_BSUMSQ& w, Inputs& v) {
    for (int pass = 0; pass < 2; ++pass) {
        w.Argument();
        w.SetDimensionSize(static_cast<int32_t>(v.x.size()));
        for (auto& e : v.x) w.Element(e);
        w.Argument(v.y);
        w.LastArgument();
    }
}

void BM_Residuals(benchmark::State& state) {
    Inputs v(static_cast<int>(state.range(0)));
    QXProc_BSUMSQ w(false, 0);
    Declare(w, v);
    double r[1];
    double step = 0.0;
    for (auto _ : state) {
        QX_ProcedureType::SetCurrentValue(v.x[0], 0.5 + (step += 1e-9));
        int32_t count = 0;
        benchmark::DoNotOptimize(w.Residuals(r, count));
    }
}

void BM_Jacobian(benchmark::State& state) {
    Inputs v(static_cast<int>(state.range(0)));
    QXProc_BSUMSQ w(false, 0);
    Declare(w, v);
    std::vector<double> j(v.x.size() + 1);
    double step = 0.0;
    for (auto _ : state) {
        QX_ProcedureType::SetCurrentValue(v.x[0], 0.5 + (step += 1e-9));
        int32_t count = 0;
        benchmark::DoNotOptimize(w.Jacobian(j.data(), count));
    }
}

// The input change alone (a host operation), to be taken off the wrapper's times.
void BM_InputChange(benchmark::State& state) {
    Inputs v(1);
    double step = 0.0;
    for (auto _ : state) {
        QX_ProcedureType::SetCurrentValue(v.x[0], 0.5 + (step += 1e-9));
        benchmark::ClobberMemory();
    }
}

// One direct call of the entry per iteration: the floor under Residuals. A Jacobian by forward
// differences makes n + 1 such calls.
void BM_DirectCall(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    void* lib = dlopen(zkt::FindProcedureLibrary("testproc").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = reinterpret_cast<QX_ProcEntry>(dlsym(lib, "tp_sumsq"));
    if (entry == nullptr) {
        state.SkipWithError("the test procedure library was not found");
        return;
    }
    std::vector<double> buffer(static_cast<size_t>(n) + 1);
    for (int32_t i = 0; i < n; ++i) buffer[static_cast<size_t>(i)] = 0.5 + 0.01 * i;
    int32_t dims[2] = {n, 0};
    const int32_t offsets[2] = {1, n + 1};
    int32_t ifail = 0, host = 0, host2 = 0, nOut = 1, nIn = n, type = 0;
    double hostReals[8] = {};
    double step = 0.0;
    for (auto _ : state) {
        buffer[0] = 0.5 + (step += 1e-9);
        entry(buffer.data(), dims, buffer.data(), dims + 1, offsets, offsets + 1, &ifail, &host, hostReals, &host2,
              nullptr, &nOut, &nIn, &type);
        benchmark::DoNotOptimize(buffer[static_cast<size_t>(n)]);
    }
    dlclose(lib);
}

}  // namespace

BENCHMARK(BM_InputChange);
BENCHMARK(BM_DirectCall)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Residuals)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Jacobian)->Arg(1)->Arg(10)->Arg(100);

namespace {

// The console's table, and each benchmark's processor time per iteration in seconds (the least
// over repetitions: the one least disturbed by other work on the machine).
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            auto [it, fresh] = times.try_emplace(run.benchmark_name(), seconds);
            if (!fresh) it->second = std::min(it->second, seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// The wrapper's time over the same work done directly: Residuals against one call of the entry
// and the input change, a Jacobian by forward differences against n + 1 calls and the change.
void PrintRatios(const std::map<std::string, double>& times) {
    auto time = [&](const std::string& name) {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    };
    const double change = time("BM_InputChange");
    struct Ratio {
        const char* what;
        std::string wrapper;
        int inputs;
        int calls;
        double target;
    };
    const Ratio ratios[] = {
        {"Residuals", "BM_Residuals/10", 10, 1, 1.5},
        {"Jacobian", "BM_Jacobian/10", 10, 11, 1.3},
        {"Jacobian", "BM_Jacobian/100", 100, 101, 1.3},
    };
    std::printf("\nThe wrapper's time over the same work without it:\n");
    for (const Ratio& r : ratios) {
        const double wrapper = time(r.wrapper);
        const double direct = time("BM_DirectCall/" + std::to_string(r.inputs));
        if (wrapper <= 0.0 || direct <= 0.0 || change <= 0.0) {
            std::printf("  %-9s at %3d inputs: not measured in this run\n", r.what, r.inputs);
            continue;
        }
        const double ratio = wrapper / (r.calls * direct + change);
        std::printf("  %-9s at %3d inputs: %.2f x (%d direct call%s + input change), target at most %.1f\n", r.what,
                    r.inputs, ratio, r.calls, r.calls == 1 ? "" : "s", r.target);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    PrintRatios(collector.times);
    return 0;
}
