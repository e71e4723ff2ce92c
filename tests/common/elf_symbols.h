// The dynamic symbol table of an ELF shared object, read straight from the file: what a program
// that loads the object can link against. Header-only, for the tests of a library's exports.
#pragma once

#include <cxxabi.h>
#include <elf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace elfsym {

struct Symbol {
    std::string name;  // as stored (mangled)
    unsigned type;     // STT_FUNC, STT_OBJECT, ...
    unsigned binding;  // STB_GLOBAL, STB_WEAK, ...
    bool defined;      // defined in this object rather than imported
    uint64_t size;     // bytes of the object or code the symbol names
};

namespace detail {

template <class T>
T Read(const std::vector<char>& image, uint64_t offset) {
    if (offset > image.size() || image.size() - offset < sizeof(T))
        throw std::runtime_error("ELF structure beyond the end of the file");
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

template <class Ehdr, class Shdr, class Sym>
std::vector<Symbol> DynamicSymbols(const std::vector<char>& image) {
    const auto header = Read<Ehdr>(image, 0);
    if (header.e_shentsize != sizeof(Shdr)) throw std::runtime_error("unexpected section header size");
    auto section = [&](uint64_t i) { return Read<Shdr>(image, header.e_shoff + i * sizeof(Shdr)); };
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        const Shdr table = section(i);
        if (table.sh_type != SHT_DYNSYM) continue;
        if (table.sh_entsize != sizeof(Sym) || table.sh_link >= header.e_shnum)
            throw std::runtime_error("malformed dynamic symbol table");
        const Shdr strings = section(table.sh_link);
        if (strings.sh_offset > image.size() || image.size() - strings.sh_offset < strings.sh_size)
            throw std::runtime_error("string table beyond the end of the file");
        const char* text = image.data() + strings.sh_offset;
        std::vector<Symbol> symbols;
        for (uint64_t k = 1; k < table.sh_size / sizeof(Sym); ++k) {  // entry 0 is the null symbol
            const auto sym = Read<Sym>(image, table.sh_offset + k * sizeof(Sym));
            if (sym.st_name >= strings.sh_size) throw std::runtime_error("symbol name outside its table");
            const size_t length = strnlen(text + sym.st_name, strings.sh_size - sym.st_name);
            symbols.push_back({std::string(text + sym.st_name, length), unsigned(sym.st_info & 0xf),
                               unsigned(sym.st_info >> 4), sym.st_shndx != SHN_UNDEF, uint64_t{sym.st_size}});
        }
        return symbols;
    }
    return {};
}

}  // namespace detail

// Every entry of the object's dynamic symbol table but the null one; throws std::runtime_error when
// the file cannot be read or is no little-endian ELF object.
inline std::vector<Symbol> DynamicSymbols(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) throw std::runtime_error("cannot open " + path);
    // One read of the whole file: a library with debug information runs to hundreds of megabytes.
    std::vector<char> image(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    if (!file.read(image.data(), static_cast<std::streamsize>(image.size())))
        throw std::runtime_error("cannot read " + path);
    if (image.size() < EI_NIDENT || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0)
        throw std::runtime_error(path + " is no ELF file");
    if (image[EI_DATA] != ELFDATA2LSB) throw std::runtime_error(path + " is not little-endian");
    switch (image[EI_CLASS]) {
        case ELFCLASS64: return detail::DynamicSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(image);
        case ELFCLASS32: return detail::DynamicSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(image);
        default: throw std::runtime_error(path + " has an unknown ELF class");
    }
}

// The C++ name of a mangled symbol as the ABI's demangler gives it; the name itself when it is
// not a mangled C++ name.
inline std::string Demangle(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

}  // namespace elfsym
