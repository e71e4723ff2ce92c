// Every exported type through the host's whole sequence, loaded by name as the host loads it:
// the two equation passes agree, members are registered in order, every allocation is freed
// and no missing array element is looked up.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "qxrec/session.h"

namespace {

const char* const kTypes[] = {
#define QX_EXPORTED_TYPE(NAME) #NAME,
#include "frame/exported_types.def"
#undef QX_EXPORTED_TYPE
};

using Factory = QX_Container* (*)();

Factory FindFactory(const std::string& type) {
    static void* library = dlopen(FLOWLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    return reinterpret_cast<Factory>(dlsym(library, (type + "Factory").c_str()));
}

struct Case {
    std::string type;
    std::vector<std::string> components;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.type << " with " << c.components.size() << " components"; }

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.type + "_" + std::to_string(info.param.components.size()) + "components";
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    const std::vector<std::vector<std::string>> lists = {{}, {"WATER"}, {"WATER", "METHANE", "ETHANE"}};
    for (const char* type : kTypes)
        for (auto& list : lists) out.push_back({type, list});
    return out;
}

class Conformance : public testing::TestWithParam<Case> {};

TEST_P(Conformance, WholeHostSequence) {
    const Case& c = GetParam();
    Factory factory = FindFactory(c.type);
    ASSERT_NE(factory, nullptr) << c.type << "Factory is not exported";

    qxrec::Session session(factory);
    ASSERT_TRUE(session.Created());
    QX_Container* container = &session.Container();
    EXPECT_EQ(container->RefCount(), 1);
    session.SetComponents(c.components);
    session.Run();

    // Registration order of the container and of every member container, per owner.
    auto registrations = session.Trace().Select(nullptr, {zkt::EventKind::Register});
    EXPECT_EQ(qxrec::MemberOrderCheck(registrations), "");
    EXPECT_STREQ(container->QX_DefaultDESCRIPTION(), container->QX_DefaultDESCRIPTION());
    EXPECT_TRUE(container->ContainerDerivesFrom(container->QX_DefaultDESCRIPTION()));

    qxrec::Report report = session.Finish();
    EXPECT_TRUE(report.twin) << report.twinDetail;
    EXPECT_EQ(report.missingElements, 0);
    EXPECT_EQ(report.allocationsLive, 0);
    for (auto& e : report.equations) EXPECT_GE(e.group, 1) << e.name;
}

INSTANTIATE_TEST_SUITE_P(ExportedTypes, Conformance, testing::ValuesIn(Cases()), CaseName);

}  // namespace
