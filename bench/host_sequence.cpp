// The whole host sequence per exported type (factory, SetDims, ExecuteAssignments, SetUpEquations,
// JacPattern, release) at 1, 10 and 100 components: once bare, with no trace listening (the
// library's own cost and the host's bookkeeping), and once as the driver runs it, with every call
// recorded, and for a type with references once more with them bound to a stand-in holder
// (Bound/TYPE/n). Reports the time per emitted token. One large case runs the driver's whole work, JSON
// included: the two-phase flash at 1,000 components, two million terms.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "qxrec/session.h"

namespace {

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

using Factory = QX_Container* (*)();

Factory FindFactory(const char* type) {
    static void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Factory>(dlsym(library, (std::string(type) + "Factory").c_str())) : nullptr;
}

std::vector<std::string> Components(int64_t n) {
    std::vector<std::string> out;
    for (int64_t i = 1; i <= n; ++i) out.push_back("C" + std::to_string(i));
    return out;
}

// Gives the container and every container below it the component list.
void SetComponents(QX_Containable* object, const QX_SetValue& list) {
    if (!object->IsComponentListName())
        if (auto* own = dynamic_cast<QX_COMPONENTLISTNAME*>(object->ComponentList())) own->Reset(list);
    for (QX_Containable* member : object->Members()) SetComponents(member, list);
    if (auto* array = dynamic_cast<QX_Matrix*>(object))
        for (size_t i = 0; i < array->ElementCount(); ++i) SetComponents(array->ElementAt(i), list);
}

size_t Tokens(const QX_Container& container) {
    size_t n = 0;
    if (auto* model = dynamic_cast<const QX_ModelType*>(&container))
        for (auto& e : model->Expressions().equations) n += e.tokens.size();
    return n;
}

// Time per emitted token; a type that emits no token at these settings reports none.
void PerToken(benchmark::State& state, size_t tokens) {
    state.counters["tokens"] = static_cast<double>(tokens);
    if (tokens > 0)
        state.counters["per_token"] = benchmark::Counter(
            static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The sequence with no trace listening.
void Bare(benchmark::State& state, const char* type) {
    Factory factory = FindFactory(type);
    if (factory == nullptr) {
        state.SkipWithError("the type's factory is not exported");
        return;
    }
    QX_StrSetValue list(nullptr);
    for (auto& name : Components(state.range(0))) list += name.c_str();
    std::vector<int32_t> pattern(1 << 20);
    size_t tokens = 0;
    for (auto _ : state) {
        zkt::Flowsheet globals;
        QX_Container* c = factory();
        globals.Bind(c);
        SetComponents(c, list);
        c->SetDims();
        globals.Bind(c);
        c->ExecuteAssignments(1, 0);
        QX_ModelType::m_stLastGroup = 0;
        benchmark::DoNotOptimize(c->SetUpEquations());
        int32_t* p = pattern.data();
        int32_t* q = pattern.data() + pattern.size() / 2;
        zkt::SetPatternLimit(pattern.data() + pattern.size() / 2, pattern.data() + pattern.size());
        benchmark::DoNotOptimize(c->JacPattern(p, q, nullptr));
        zkt::SetPatternLimit(nullptr, nullptr);
        tokens = Tokens(*c);
        c->Release();
    }
    PerToken(state, tokens);
}

// The sequence as the driver runs it, every call recorded; bound, with the references bound to a
// stand-in holder (flowhost --bind).
void Run(benchmark::State& state, const char* type, bool bound) {
    Factory factory = FindFactory(type);
    if (factory == nullptr) {
        state.SkipWithError("the type's factory is not exported");
        return;
    }
    qxrec::RunRequest request;
    request.components = Components(state.range(0));
    request.bind = bound;
    request.structureFactory = [](const std::string& name) -> QX_Container* {
        Factory make = FindFactory(name.c_str());
        return make ? make() : nullptr;
    };
    size_t tokens = 0;
    for (auto _ : state) {
        qxrec::Report report;
        std::string error;
        benchmark::DoNotOptimize(qxrec::RunType(factory, request, report, error));
        tokens = 0;
        for (auto& e : report.equations) tokens += e.tokens.size();
    }
    PerToken(state, tokens);
}
void Recorded(benchmark::State& state, const char* type) { Run(state, type, false); }
void Bound(benchmark::State& state, const char* type) { Run(state, type, true); }

// An output that only counts what is written to it.
class CountingBuffer : public std::streambuf {
public:
    size_t written = 0;

protected:
    int_type overflow(int_type c) override {
        ++written;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        written += static_cast<size_t>(n);
        return n;
    }
};

// What the driver does with --json: the recorded sequence, then the report written as JSON.
void Driver(benchmark::State& state, const char* type) {
    Factory factory = FindFactory(type);
    if (factory == nullptr) {
        state.SkipWithError("the type's factory is not exported");
        return;
    }
    qxrec::RunRequest request;
    request.components = Components(state.range(0));
    size_t tokens = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        qxrec::Report report;
        std::string error;
        if (!qxrec::RunType(factory, request, report, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        CountingBuffer buffer;
        std::ostream out(&buffer);
        qxrec::WriteJson(out, report);
        bytes = buffer.written;
        tokens = 0;
        for (auto& e : report.equations) tokens += e.tokens.size();
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    PerToken(state, tokens);
}

const bool kRegistered = [] {
    for (const char* type : kTypes) {
        benchmark::RegisterBenchmark((std::string("Bare/") + type).c_str(), Bare, type)->Arg(1)->Arg(10)->Arg(100);
        benchmark::RegisterBenchmark((std::string("Recorded/") + type).c_str(), Recorded, type)
            ->Arg(1)
            ->Arg(10)
            ->Arg(100);
        if (qxrec::HoldsReferences(FindFactory(type)))
            benchmark::RegisterBenchmark((std::string("Bound/") + type).c_str(), Bound, type)
                ->Arg(1)
                ->Arg(10)
                ->Arg(100);
    }
    benchmark::RegisterBenchmark("Driver/PROPS_FLASH2", Driver, "PROPS_FLASH2")
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
