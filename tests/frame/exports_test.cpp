// The reference and replaceable wrappers that the library exports, read from its dynamic symbol
// table and checked against the type tables: one of each, complete with its virtual table, for
// every type the library defines, and none over a type it does not.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../common/elf_symbols.h"

namespace {

// Every type that the library defines, written as the demangler writes a template argument (with
// no blank after a comma).
std::vector<std::string> TableTypes() {
    std::vector<std::string> types;
#define QX_VARIABLE_TYPE(NAME, ...) types.push_back(#NAME);
#include "catalogue/variable_types.def"
#undef QX_VARIABLE_TYPE
#define QX_OPTION_TYPE(NAME, ...) types.push_back(#NAME);
#include "catalogue/option_types.def"
#undef QX_OPTION_TYPE
#define QX_ARRAY_TYPE(LETTERS, ELEMENT) types.push_back("QX_ARRAY_" #LETTERS "<" #ELEMENT "," #ELEMENT ">");
#include "frame/array_types.def"
#undef QX_ARRAY_TYPE
#define QX_PORT_TYPE(NAME)                                                                         \
    types.insert(types.end(), {"QX_" #NAME, "QX_QX_MI" #NAME, "QX_QX_MO" #NAME, "QX_QX_MIO" #NAME, \
                               "QX_ARRAY_S<QX_" #NAME ",QX_" #NAME ">"});
#include "frame/port_types.def"
#undef QX_PORT_TYPE
#define QX_EXPORTED_TYPE(NAME) types.push_back("QX_" #NAME);
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
    return types;
}

// The demangled name without the blanks that the demangler puts after a comma and between two
// closing brackets; a deleting destructor marked as such, since it demangles like the others.
std::string Normalised(const std::string& mangled) {
    const std::string name = elfsym::Demangle(mangled);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const bool blank = name[i] == ' ' && i > 0;
        if (blank && (name[i - 1] == ',' || (name[i - 1] == '>' && i + 1 < name.size() && name[i + 1] == '>')))
            continue;
        out += name[i];
    }
    if (mangled.ends_with("D0Ev")) out += " [deleting]";
    return out;
}

// What one set has and the other lacks, one line per name: empty when they are equal.
std::vector<std::string> Unlike(const std::set<std::string>& exported, const std::set<std::string>& expected) {
    std::vector<std::string> lines;
    for (const auto& name : expected)
        if (!exported.contains(name)) lines.push_back("not exported: " + name);
    for (const auto& name : exported)
        if (!expected.contains(name)) lines.push_back("exported beyond the tables: " + name);
    return lines;
}

class WrapperExports : public testing::Test {
protected:
    // The wrapper and array names that the library defines in its dynamic symbol table, all of
    // them (Defined) and those it defines as its own rather than as a weak copy of an inline
    // function (Owned). Only names that hold a wrapper or an array class are demangled: a build
    // without inlining has a great many other symbols.
    struct Names {
        std::set<std::string> defined, owned;
    };
    static const Names& Symbols() {
        static const Names names = [] {
            Names out;
            for (const auto& symbol : elfsym::DynamicSymbols(FLOWLIB_PATH)) {
                if (!symbol.defined) continue;
                const std::string& n = symbol.name;
                if (n.find("QX_External") == std::string::npos && n.find("QX_Virtual") == std::string::npos &&
                    n.find("QX_ARRAY_") == std::string::npos)
                    continue;
                const std::string name = Normalised(n);
                out.defined.insert(name);
                if (symbol.binding != STB_WEAK) out.owned.insert(name);
            }
            return out;
        }();
        return names;
    }
    static const std::set<std::string>& Defined() { return Symbols().defined; }

    // The T of every "vtable for PREFIX<T>" that the library defines.
    static std::set<std::string> VtableArguments(const std::string& prefix) {
        const std::string head = "vtable for " + prefix + "<";
        std::set<std::string> arguments;
        for (const auto& name : Defined())
            if (name.starts_with(head) && name.ends_with(">"))
                arguments.insert(name.substr(head.size(), name.size() - head.size() - 1));
        return arguments;
    }
};

TEST_F(WrapperExports, EveryTypeOfTheTablesHasBothWrappersWhole) {
    const auto types = TableTypes();
    EXPECT_EQ(types.size(), 570u);
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), types.size()) << "a type listed twice";

    std::vector<std::string> missing;
    for (const auto& t : types) {
        const std::string e = "QX_External<" + t + ">", v = "QX_Virtual<" + t + ">";
        for (const std::string& name : {
                 "vtable for " + e,
                 e + "::QX_External()",
                 e + "::QX_External(" + e + " const&)",
                 e + "::~QX_External()",
                 e + "::~QX_External() [deleting]",
                 e + "::operator=(" + e + " const&)",
                 e + "::operator*()",
                 e + "::ExternalTypeName() const",
                 "vtable for " + v,
                 v + "::QX_Virtual()",
                 v + "::~QX_Virtual()",
                 v + "::~QX_Virtual() [deleting]",
                 v + "::operator=(" + v + " const&)",
                 v + "::operator*()",
                 v + "::NewDefaultVirtual()",
                 v + "::VirtualBaseType() const",
             })
            if (!Defined().contains(name)) missing.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " not exported, the first: " << missing.front();
}

TEST_F(WrapperExports, NoWrapperOrArrayBeyondTheTables) {
    const auto types = TableTypes();
    const std::set<std::string> expected(types.begin(), types.end());
    const std::vector<std::string> none;
    EXPECT_EQ(Unlike(VtableArguments("QX_External"), expected), none);
    EXPECT_EQ(Unlike(VtableArguments("QX_Virtual"), expected), none);

    // The array classes themselves: those of the tables and no other.
    std::set<std::string> arrays;
    for (const auto& t : types)
        if (t.starts_with("QX_ARRAY_")) arrays.insert(t);
    EXPECT_EQ(arrays.size(), 150u);
    std::set<std::string> exported;
    for (const char* kind : {"I", "S", "II", "IS", "SI", "SS", "ISS", "SIS"})
        for (const auto& t : VtableArguments(std::string("QX_ARRAY_") + kind))
            exported.insert(std::string("QX_ARRAY_") + kind + "<" + t + ">");
    EXPECT_EQ(Unlike(exported, arrays), none);

    // The references over the host's value classes are the host's own: the library defines no
    // part of them (a build without inlining may keep weak copies of the host's inline members).
    for (const char* host : {"QX_INTEGERPARAMETER", "QX_STRINGPARAMETER", "QX_REALPARAMETER", "QX_STRINGSET"}) {
        const std::string scope = std::string("QX_External<") + host + ">::";
        for (const auto& name : Symbols().owned) EXPECT_FALSE(name.starts_with(scope)) << name;
    }
}

}  // namespace
