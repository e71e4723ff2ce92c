// The dynamic symbol table of a shared library, read from its ELF file (64-bit, the build
// machine's byte order): every symbol with its demangled name, so that tests can check what the
// library exports without an external tool.
#pragma once

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dynsym {

struct Symbol {
    std::string name;       // as stored
    std::string demangled;  // the C++ name, or the stored name where it is none
    unsigned char type;     // STT_FUNC, STT_OBJECT, STT_GNU_IFUNC, ...
    unsigned char bind;     // STB_GLOBAL, STB_WEAK, STB_GNU_UNIQUE, ...
    uint64_t size;
    bool defined;
};

inline std::string Demangle(const char* name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : name;
    std::free(text);
    return out;
}

// The symbols of the file's .dynsym; empty, with error set, when the file cannot be read as one.
inline std::vector<Symbol> Read(const std::string& path, std::string* error = nullptr) {
    auto fail = [&](const char* why) {
        if (error) *error = path + ": " + why;
        return std::vector<Symbol>{};
    };
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (file.size() < sizeof(Elf64_Ehdr)) return fail("too short for an ELF header");
    Elf64_Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return fail("not a 64-bit ELF file");
    auto section = [&](size_t index, Elf64_Shdr& sh) {
        const uint64_t at = eh.e_shoff + index * uint64_t{eh.e_shentsize};
        if (index >= eh.e_shnum || eh.e_shentsize < sizeof sh || at + sizeof sh > file.size()) return false;
        std::memcpy(&sh, file.data() + at, sizeof sh);
        return sh.sh_offset + sh.sh_size <= file.size();
    };
    for (size_t s = 0; s < eh.e_shnum; ++s) {
        Elf64_Shdr symtab, strtab;
        if (!section(s, symtab) || symtab.sh_type != SHT_DYNSYM) continue;
        if (!section(symtab.sh_link, strtab) || symtab.sh_entsize != sizeof(Elf64_Sym))
            return fail("unreadable .dynsym");
        std::vector<Symbol> out;
        for (uint64_t k = 1; k < symtab.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + symtab.sh_offset + k * sizeof sym, sizeof sym);
            if (sym.st_name >= strtab.sh_size) return fail("symbol name outside the string table");
            const char* name = file.data() + strtab.sh_offset + sym.st_name;
            if (std::memchr(name, '\0', strtab.sh_size - sym.st_name) == nullptr) return fail("unterminated name");
            out.push_back({name, Demangle(name), static_cast<unsigned char>(ELF64_ST_TYPE(sym.st_info)),
                           static_cast<unsigned char>(ELF64_ST_BIND(sym.st_info)), sym.st_size,
                           sym.st_shndx != SHN_UNDEF});
        }
        return out;
    }
    return fail("no .dynsym section");
}

}  // namespace dynsym
