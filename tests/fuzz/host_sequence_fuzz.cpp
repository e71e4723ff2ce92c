// Fuzzes the driver's host sequence: every exported type, its references bound or not, its
// sub-models run or not, named structures of the flowsheet, with fuzzed component lists, option
// texts, member paths and values, a short solve after the run, and the host's set-text parsers.
// Any crash, sanitizer report or block left allocated after a run is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"
#include "qxrec/solve.h"

// The factories as the library exports them, each returning its own type.
#define QX_EXPORTED_TYPE(NAME) extern "C" QX_##NAME* NAME##Factory();
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE

namespace {

using Factory = QX_Container* (*)();

// Each factory is called through a function of its own signature, never through a pointer of
// another function type.
const Factory kFactories[] = {
#define QX_EXPORTED_TYPE(NAME) []() -> QX_Container* { return NAME##Factory(); },
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

// The structure types, and names for structures that the values also aim at (CFG and ELECTROLYTES
// are the default structures' names, HOLDER the bound holder's).
const char* const kStructureTypes[] = {"QEVRXNCFG", "CHEMISTRY"};
const char* const kStructureNames[] = {"CFG", "ELECTROLYTES", "HOLDER"};

// The names of the options and value members a type registers, to aim the fuzzed values.
std::vector<std::string> MembersOf(Factory factory) {
    std::vector<std::string> out;
    qxrec::Session session(factory);
    if (!session.Created()) return out;
    for (QX_Containable* member : session.Container().Members())
        if (dynamic_cast<QX_VarParam*>(member) || dynamic_cast<QX_ExternalBase*>(member)) out.push_back(member->Name());
    session.Finish();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);

    // The host's set-text parsers on any text.
    const std::string setText = in.ConsumeRandomLengthString(64);
    QX_StrSetValue texts(setText.c_str());
    QX_IntSetValue numbers(setText.c_str());
    (void)(texts >= setText.c_str());
    (void)numbers.SetSize();

    const size_t typeIndex = in.ConsumeIntegralInRange<size_t>(0, sizeof kTypes / sizeof kTypes[0] - 1);
    Factory factory = kFactories[typeIndex];
    static std::vector<std::vector<std::string>> members(sizeof kTypes / sizeof kTypes[0]);
    static std::vector<bool> known(sizeof kTypes / sizeof kTypes[0]);
    if (!known[typeIndex]) {
        members[typeIndex] = MembersOf(factory);
        known[typeIndex] = true;
    }

    qxrec::RunRequest request;
    const int components = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < components; ++i) request.components.push_back(in.ConsumeRandomLengthString(12));
    // Named structures: a fuzzed type name or one of the structure types, under a fuzzed name or
    // one that the values below aim at.
    const int structures = in.ConsumeIntegralInRange<int>(0, 2);
    for (int i = 0; i < structures; ++i) {
        std::string type = in.ConsumeBool() ? in.ConsumeRandomLengthString(12) : in.PickValueInArray(kStructureTypes);
        std::string name = in.ConsumeBool() ? in.ConsumeRandomLengthString(8) : in.PickValueInArray(kStructureNames);
        request.structures.emplace_back(std::move(type), std::move(name));
    }
    const int settings = in.ConsumeIntegralInRange<int>(0, 4);
    const auto& names = members[typeIndex];
    for (int i = 0; i < settings; ++i) {
        std::string path;
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0: path = in.ConsumeRandomLengthString(16); break;
            case 1:
                if (!names.empty()) path = names[in.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
                break;
            default:  // a member of a named structure, or of the bound holder
                path = std::string(in.PickValueInArray(kStructureNames)) + "." + in.ConsumeRandomLengthString(12);
        }
        if (in.ConsumeBool()) path += "." + in.ConsumeRandomLengthString(12);
        request.values.push_back({path, in.ConsumeRandomLengthString(24)});
    }
    request.a = in.ConsumeIntegral<int32_t>();
    request.b = in.ConsumeIntegral<int32_t>();
    request.bind = in.ConsumeBool();       // the references bound to a stand-in holder, or left unbound
    request.subModels = in.ConsumeBool();  // the sub-models run through the sequence as well
    // A solve of a few Newton iterations from the values the run left.
    const bool solve = qxrec::SolverBuilt() && in.ConsumeBool();
    request.structureFactory = [](const std::string& name) -> QX_Container* {
        for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; ++i)
            if (name == kTypes[i]) return kFactories[i]();
        return nullptr;
    };

    qxrec::Report report;
    std::string error;
    const auto afterRun = [](qxrec::Session& session) {
        qxrec::SolveOptions options;
        options.maxIterations = 3;
        options.maxRounds = 1;
        (void)qxrec::Solve(session.Container(), options);
    };
    if (qxrec::RunType(factory, request, report, error, solve ? afterRun : std::function<void(qxrec::Session&)>{}) &&
        report.allocationsLive != 0) {
        std::fprintf(stderr, "%s left %lld blocks allocated\n", kTypes[typeIndex],
                     static_cast<long long>(report.allocationsLive));
        std::abort();
    }
    return 0;
}
