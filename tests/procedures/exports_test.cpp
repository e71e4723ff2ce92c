// What the library exports of its procedure classes, read from its dynamic symbol table: every
// class of the procedure tables whole (constructors, copy, assignment, destructor, accessors, the
// three argument tables with the row's entries, the virtual table, and the same of its template
// instance), and none of the library's own conversion helpers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../common/elf_symbols.h"
#include "procedures/classes.h"

namespace {

struct Row {
    std::string name;      // QXProc_<name>
    std::string instance;  // its template instance
    int nIn;
    int nOut;
    bool list;  // constructed with its caller's component list
    const qx::proc::Arg* args;
};

#undef QX_PROCEDURE
#define QX_PROCEDURE(NAME, NIN, NOUT, NDIMS, BASE, VERSION, ENTRY, LIBRARY, LIST, ...)                    \
    Row{"QXProc_" #NAME,                                                                                  \
        "QX_ProcedureTemplate<QXProc_" #NAME ", " #NIN ", " #NOUT ", " #NDIMS ", QX_ProcedureType_" #BASE \
        ", " #VERSION ">",                                                                                \
        NIN,                                                                                              \
        NOUT,                                                                                             \
        std::string_view(#LIST) == "LIST",                                                                \
        QXProc_##NAME::kArgs},
const Row kRows[] = {
#include "procedures/procedure_classes.def"
};
#undef QX_PROCEDURE

// The library's defined dynamic symbols by demangled name, each with its stored name and size.
struct Exports {
    Exports() {
        try {
            for (const elfsym::Symbol& s : elfsym::DynamicSymbols(FLOWLIB_PATH))
                if (s.defined) symbols.emplace(elfsym::Demangle(s.name), s);
        } catch (const std::exception& x) {
            error = x.what();
        }
    }
    std::string error;
    std::multimap<std::string, elfsym::Symbol> symbols;
};

const Exports& TheExports() {
    static const Exports exports;
    return exports;
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += "\n  " + n;
    return out;
}

TEST(ProcedureExports, EveryClassAndTemplateInstanceIsExportedWhole) {
    const Exports& e = TheExports();
    ASSERT_TRUE(e.error.empty()) << e.error;
    ASSERT_EQ(std::size(kRows), 172u);
    std::vector<std::string> missing;
    for (const Row& r : kRows) {
        const std::string& c = r.name;
        const std::string& t = r.instance;
        const std::vector<std::string> names = {
            c + "::" + c + (r.list ? "(bool, int, QX_COMPONENTLISTNAME*)" : "(bool, int)"),
            c + "::" + c + "(" + c + " const&)",
            c + "::operator=(" + c + " const&)",
            c + "::~" + c + "()",
            "vtable for " + c,
            c + "::IsVariableInput(int)",
            c + "::Dimensions(int)",
            c + "::Type(int)",
            c + "::ReturnsDerivatives()",
            c + "::AlwaysCall()",
            c + "::PostsetInputs()",
            t + "::QX_ProcedureTemplate()",
            t + "::QX_ProcedureTemplate(" + t + " const&)",
            t + "::operator=(" + t + " const&)",
            t + "::~QX_ProcedureTemplate()",
            "vtable for " + t,
        };
        for (const std::string& n : names)
            if (!e.symbols.count(n)) missing.push_back(n);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " not exported:" << Join(missing);
}

// The three tables are exported with one entry per argument and hold the row's entries; a class
// without inputs has no variable-input table.
TEST(ProcedureExports, ArgumentTablesHoldTheRows) {
    const Exports& e = TheExports();
    ASSERT_TRUE(e.error.empty()) << e.error;
    void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> wrong;
    for (const Row& r : kRows) {
        const int total = r.nIn + r.nOut;
        const struct {
            std::string name;
            uint8_t (*entry)(const qx::proc::Arg&);
        } tables[] = {
            {r.name + "::IsVariableInput(int)::bIsVar", [](const qx::proc::Arg& a) -> uint8_t { return a.isVar; }},
            {r.name + "::Dimensions(int)::nDims", [](const qx::proc::Arg& a) { return a.dims; }},
            {r.name + "::Type(int)::iTypes", [](const qx::proc::Arg& a) { return a.type; }},
        };
        for (const auto& table : tables) {
            const auto found = e.symbols.find(table.name);
            const bool due = r.nIn > 0 || table.name.find("bIsVar") == std::string::npos;
            if (found == e.symbols.end()) {
                if (due) wrong.push_back(table.name + ": not exported");
                continue;
            }
            if (!due) {
                wrong.push_back(table.name + ": exported for a class without inputs");
                continue;
            }
            const auto* bytes = static_cast<const uint8_t*>(dlsym(library, found->second.name.c_str()));
            if (found->second.size != static_cast<uint64_t>(total) || bytes == nullptr) {
                wrong.push_back(table.name + ": " + std::to_string(found->second.size) + " bytes, " +
                                std::to_string(total) + " due");
                continue;
            }
            for (int i = 0; i < total; ++i)
                if (bytes[i] != table.entry(r.args[i]))
                    wrong.push_back(table.name + "[" + std::to_string(i) + "] is " + std::to_string(bytes[i]));
        }
    }
    dlclose(library);
    EXPECT_TRUE(wrong.empty()) << Join(wrong);
}

// The variable-input tables of the relation classes, outputs included: the Murphree form's output
// entry is set, the others' are not.
TEST(ProcedureExports, RelationClassesVariableInputTables) {
    auto table = []<class W>(W*) {
        std::string s;
        for (int i = 0; i < W::TotalArgs(); ++i) s += W::IsVariableInput(i) ? "1" : "0";
        return s + (W::IsVariableInput(W::TotalArgs()) ? " beyond" : "");
    };
    EXPECT_EQ(table(static_cast<QXProc_PYKX*>(nullptr)), "11101100");
    EXPECT_EQ(table(static_cast<QXProc_PYKX_MURPHREE*>(nullptr)), "111011101");
    EXPECT_EQ(table(static_cast<QXProc_PYKXP*>(nullptr)), "11101111100");
    EXPECT_EQ(table(static_cast<QXProc_PYKX_MURPHREE_WAT*>(nullptr)), "1111110");
    EXPECT_EQ(table(static_cast<QXProc_PYKX_WAT*>(nullptr)), "111110");
}

// The library's own tools are not exported: the conversion helpers and evaluation functions of
// generated code, the expression builder, the equation passes, the script records, the statement
// helpers, lambdas. Of what is built over an equation pass only the types' equations are, which
// the containers' inline members call from any program. The node arena is, as the one store of
// nodes that every copy of the builder shares.
TEST(LibraryExports, InternalHelpersAreNotExported) {
    const Exports& e = TheExports();
    ASSERT_TRUE(e.error.empty()) << e.error;
    const std::set<std::string> functions = {
        // conversion helpers
        "ValueToInteger", "ValueToReal", "ValueToString", "IntegerToString", "RealToInteger", "Square", "MaxReal",
        "ValueSetSize", "ValueContains", "LogicalNot", "RangeTo",
        // expression builder (operator< and its kin demangle to a bare "operator" before the '<')
        "V", "It", "I", "R", "T", "Time", "Der", "Op", "Negated", "Residual", "operator", "operator+", "operator-",
        "operator*", "operator/", "operator>", "operator>=", "operator==", "operator!=", "operator&&", "operator||",
        "Pow", "Sqrt", "Exp", "Ln", "Abs", "Sqr", "IntPart", "Latch", "Delay", "Max", "Min", "List", "Sum", "Product",
        "MaxOf", "MinOf",
        // equation passes
        "NewWrapper", "WithOwner", "Call",
        // evaluation of generated code, scripts and elements an array does not hold
        "eval::Sigma", "eval::Prod", "eval::detail::Extreme", "eval::Max", "eval::Min", "eval::SetOf", "eval::Union",
        "StaticScriptOf", "FreshValue", "ValueOrFresh"};
    const std::string classes[] = {"Walker", "BranchProbe", "StatementScope", "StructurePass", "EmitPass", "Assigner"};
    // The statement helpers of the streams, the property models and the reaction models, all but
    // the saturation point's shared members, which are the bubble-point and dew-point types' own.
    const std::string helperSpaces[] = {"stream::", "props::", "rxn::"};
    std::vector<std::string> exported;
    for (const auto& [name, symbol] : e.symbols) {
        // The qx:: name that the symbol defines: after a return type, or within a virtual table's
        // or type information's description.
        size_t at = name.rfind("qx::", 0) == 0 ? 0 : name.find(" qx::");
        if (at == std::string::npos) continue;
        if (at > 0 && name.find('(') < at) continue;  // qx:: only among the arguments
        at += at > 0 ? 5 : 4;
        const std::string bare = name.substr(at, name.find_first_of("(<", at) - at);
        bool internal = functions.count(bare) > 0;
        for (const std::string& c : classes) internal = internal || bare == c || bare.rfind(c + "::", 0) == 0;
        for (const std::string& space : helperSpaces)
            internal = internal || (bare.rfind(space, 0) == 0 && bare != "props::SaturationPoint");
        if (internal) exported.push_back(name);
    }
    // A type's equations over a pass, or a constant table of theirs.
    const std::regex equations(R"(^(void )?[^(]*::Equations<qx::(StructurePass|EmitPass)>\(qx::\2&\)(::k\w+)?$)");
    for (const auto& [name, symbol] : e.symbols) {
        const bool overPass =
            name.find("qx::StructurePass") != std::string::npos || name.find("qx::EmitPass") != std::string::npos;
        // The property-information words are reached through their functions only.
        const bool word = name.rfind("qx_exports::", 0) == 0;
        if (word || name.find("{lambda") != std::string::npos || (overPass && !std::regex_match(name, equations)))
            exported.push_back(name);
    }
    EXPECT_TRUE(exported.empty()) << exported.size() << " exported:" << Join(exported);
    // The reader sees the library's exports at all, and the one arena among them.
    EXPECT_TRUE(e.symbols.count("vtable for QXProc_PPOW"));
    EXPECT_TRUE(e.symbols.count("qx::Arena::New()"));
}

}  // namespace
