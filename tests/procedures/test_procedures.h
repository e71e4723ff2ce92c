// The test procedure classes and what the procedure tests share: a model that owns calls, the
// test library's controls, and declaration helpers.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coretypes.h"
#include "procedures/classes.h"
#include "qxrec/recorder.h"

#include "test_procedures.def"

namespace proctest {

// A model that owns procedure calls made by hand.
class Owner : public QX_GENERICMODEL {
public:
    Owner() : QX_GENERICMODEL(false) {}
};

// A free real variable with value v.
inline void Set(QX_REALVARIABLE& v, double value) { QX_ProcedureType::SetCurrentValue(v, value); }

// Fixes a variable (SPEC code 4): it is no solver variable then.
inline void Fix(QX_REALVARIABLE& v) { v.SetUserAttribute(QX_Attr::SPEC, SUValue(zkt::kSpecFixed)); }

// The controls of the test procedure library, found through the host's loader.
struct TestLibrary {
    TestLibrary() {
        const std::string path = zkt::FindProcedureLibrary("testproc");
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        reset = reinterpret_cast<void (*)()>(dlsym(handle, "testproc_reset"));
        calls = reinterpret_cast<int32_t (*)(const char*)>(dlsym(handle, "testproc_calls"));
        lastType = reinterpret_cast<int32_t (*)(const char*)>(dlsym(handle, "testproc_last_type"));
        fail = reinterpret_cast<void (*)(const char*, int32_t, int32_t, int32_t)>(dlsym(handle, "testproc_fail"));
        reset();
    }
    ~TestLibrary() {
        if (handle) dlclose(handle);
    }
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    void* handle = nullptr;
    void (*reset)() = nullptr;
    int32_t (*calls)(const char*) = nullptr;
    int32_t (*lastType)(const char*) = nullptr;
    void (*fail)(const char*, int32_t skip, int32_t count, int32_t mode) = nullptr;
};

// Both argument passes and the call's equations, as a model's JacPattern makes them.
template <class W, class Declare>
void Store(W& w, const Declare& declare) {
    declare(w);
    w.LastArgument();
    declare(w);
    w.LastArgument();
}

// A vector argument over given variables.
template <class W, class V>
void Vector(W& w, const std::vector<V*>& elements) {
    w.Argument();
    w.SetDimensionSize(static_cast<int32_t>(elements.size()));
    for (V* e : elements) w.Element(*e);
}

}  // namespace proctest
