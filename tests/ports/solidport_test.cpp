// The solid port: its two-pass assignments, with the substream's options present on the component
// list and absent, and the PSD's interval count taken from the user's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library.h"
#include "qxrec/session.h"

namespace {

QX_Container* MakeSolidPort() {
    auto* port = new QX_SOLIDPORT(true);
    if (port) port->AddRef();
    return port;
}

void SetOption(QX_SOLIDPORT& port, const char* name, const char* setText) {
    (*port.Components()).OPTIONS().Set(name, QX_StrSetValue(setText));
}

// The substream CI1 with the PSD D1 of three intervals, and attributes of some components.
void GiveSubstreamOptions(QX_SOLIDPORT& port, const char* intervals) {
    SetOption(port, "SUBSTREAM-NAMES", "CI1\"NC1\"");
    SetOption(port, "CI1_PSDNAME", "D1\"");
    SetOption(port, "D1_INTERVALS", intervals);
    for (int i = 1; i <= 4; ++i)
        SetOption(port, ("D1_SIZEOFINTERVAL_" + std::to_string(i)).c_str(), (std::to_string(i) + "e-4\"").c_str());
    SetOption(port, "CAUSR2", "B\"X\"");    // X is not in the list
    SetOption(port, "PROXANAL", "D\"A\"");  // in the option's order
    (*port.SUBSTREAMNAME).SetUser(SUValue("CI1", SU_TEXT));
}

// The port's own statements of the host's last assignment call: (ordinal, pass), pass -1 in the body.
std::vector<std::pair<int32_t, int32_t>> OwnStatements(const qxrec::Report& r) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (auto& a : r.assignments) {
        if (a.a != 1u) continue;
        if (a.pass >= 0)
            out.push_back({a.ordinal, a.pass});
        else if (out.empty() || out.back().first != a.ordinal)
            out.push_back({a.ordinal, -1});
    }
    return out;
}

TEST(SolidPort, HeadBodyHeadWithTheSubstreamsOptions) {
    qxrec::Session session(MakeSolidPort);
    auto& port = static_cast<QX_SOLIDPORT&>(session.Container());
    session.SetComponents({"A", "B", "C", "D"});
    GiveSubstreamOptions(port, "3\"");
    session.Run(1, 0);

    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t k = 1; k <= 19; ++k) expected.push_back({k, 0});
    for (int32_t k = 20; k <= 30; ++k) expected.push_back({k, -1});
    for (int32_t k = 1; k <= 19; ++k) expected.push_back({k, 1});

    EXPECT_EQ((*port.SUBSTREAMNAME).Attribute(QX_Attr::VALID).Describe(), "{\"CI1\", \"NC1\"}");
    EXPECT_EQ((*port.ZM)("D").v(), 0.25);
    EXPECT_STREQ((*port.PSDNAME).v(), "D1");
    EXPECT_EQ((*port.NINTERVALS).v(), 3);
    EXPECT_EQ((*port.INTERVALS).v().Describe(), "{1, 2, 3}");
    EXPECT_EQ((*port.INTERVALS1).v().Describe(), "{1, 2, 3, 4}");
    EXPECT_EQ(port.PSDZW.ElementCount(), 3u);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_DOUBLE_EQ(port.SIZES(i).v(), i * 1e-4) << i;  // the last option name ends in the digit 4
        EXPECT_EQ(port.SIZES(i).Attribute(QX_Attr::LOWER).Real(), 0.0);
        EXPECT_EQ(port.SIZES(i).Attribute(QX_Attr::UPPER).Real(), 10.0);
    }

    // Attribute arrays over the listed carriers times the ten element names; analyses over their
    // fixed names.
    EXPECT_EQ((*port.QX_CAUSR2_SET1).v().Describe(), "{\"B\"}");
    EXPECT_EQ(port.CAUSR2.ElementCount(), 10u);
    EXPECT_EQ(port.CAUSR2("B", "ELEM10").v(), 1e35);
    EXPECT_EQ(port.CAUSR1.ElementCount(), 0u);
    EXPECT_EQ((*port.QX_PROXANAL_SET1).v().Describe(), "{\"D\", \"A\"}");
    EXPECT_EQ(port.PROXANAL.ElementCount(), 8u);
    EXPECT_EQ((*port.QX_GENANAL_SET2).v().SetSize(), 20);
    EXPECT_EQ(port.GENANAL.ElementCount(), 0u);

    qxrec::Report r = session.Finish();
    EXPECT_EQ(OwnStatements(r), expected);
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(r.allocationsLive, 0);
    EXPECT_TRUE(r.twin);
    EXPECT_EQ(r.equationCount, 0);
    ASSERT_EQ(r.members.size(), 6u + 47u);
    EXPECT_EQ(r.members[6 + 13].name, "QX_CAUSR1_SET1");  // each internal set just before its array
    EXPECT_EQ(r.members[6 + 14].name, "CAUSR1");
    EXPECT_TRUE(r.members[6 + 13].nullDescription);
    EXPECT_EQ(r.members.back().name, "GENANAL");
    // The carriers are handed over as the result of the intersection, the literal sets as sets.
    for (auto& a : r.assignments) {
        const char* kind = a.target == "QX_CAUSR2_SET1"                         ? "general"
                           : a.target == "QX_PROXANAL_SET2"                     ? "set"
                           : a.target.rfind("SIZES", 0) == 0 && a.ordinal != 29 ? "integer"
                                                                                : nullptr;
        if (kind != nullptr) {
            EXPECT_EQ(a.kind, kind) << a.target;
        }
    }
}

TEST(SolidPort, WithoutSubstreamOptionsOneSizeIsBoundedAndNotGiven) {
    qxrec::Session session(MakeSolidPort);
    auto& port = static_cast<QX_SOLIDPORT&>(session.Container());
    session.SetComponents({"A", "B"});
    session.Run(1, 0);

    EXPECT_STREQ((*port.PSDNAME).v(), "");
    EXPECT_EQ((*port.NINTERVALS).v(), 0);
    EXPECT_EQ((*port.INTERVALS).v().SetSize(), 0);
    EXPECT_EQ((*port.INTERVALS1).v().Describe(), "{1}");
    ASSERT_EQ(port.SIZES.ElementCount(), 1u);
    EXPECT_EQ(port.SIZES(1).Attribute(QX_Attr::UPPER).Real(), 10.0);
    EXPECT_EQ((*port.SUBSTREAMNAME).Attribute(QX_Attr::VALID).SetSize(), 0);
    for (QX_Set* set : {&port.QX_CAUSR1_SET1, &port.QX_CACLASS0_SET1, &port.QX_GENANAL_SET1})
        EXPECT_EQ(set->v().SetSize(), 0);
    EXPECT_EQ((*port.QX_SULFANAL_SET2).v().Describe(), "{\"ORGANIC\", \"PYRITIC\", \"SULFATE\"}");
    EXPECT_EQ(port.SULFANAL.ElementCount(), 0u);

    qxrec::Report r = session.Finish();
    std::vector<int32_t> body;
    for (auto& [ordinal, pass] : OwnStatements(r))
        if (pass == -1) body.push_back(ordinal);
    EXPECT_EQ(body, (std::vector<int32_t>{20, 21, 22, 23, 25, 26, 27, 28, 30}));
    EXPECT_EQ(r.missingElements, 0);
    EXPECT_EQ(r.allocationsLive, 0);
}

// The interval count comes from the user's input: a negative or absurd count gives no interval
// and no size instead of a wrapped count.
TEST(SolidPort, IntervalCountFromTheOptionGivesTheSizes) {
    struct Case {
        const char* intervals;
        int32_t nintervals;
        size_t sizes;
    };
    for (const Case& c : std::vector<Case>{
             {"3\"", 3, 4},
             {"0\"", 0, 1},
             {"-2\"", -2, 0},
             {"2147483647\"", 2147483647, 0},
         }) {
        qxrec::Session session(MakeSolidPort);
        auto& port = static_cast<QX_SOLIDPORT&>(session.Container());
        session.SetComponents({"A"});
        GiveSubstreamOptions(port, c.intervals);
        session.Run(1, 0);
        EXPECT_EQ((*port.NINTERVALS).v(), c.nintervals) << c.intervals;
        EXPECT_EQ(port.SIZES.ElementCount(), c.sizes) << c.intervals;
        qxrec::Report r = session.Finish();
        EXPECT_EQ(r.missingElements, 0) << c.intervals;
        EXPECT_EQ(r.allocationsLive, 0) << c.intervals;
    }
}

TEST(SolidPort, Ancestry) {
    QX_SOLIDPORT port(false);
    for (const char* id : {"port solidport\tv8.0", "Port MOLEFRACTIONPORT\tV8.0", "Port MAINPORT\tV8.0"})
        EXPECT_TRUE(port.ContainerDerivesFrom(id)) << id;
    EXPECT_FALSE(port.ContainerDerivesFrom("Port MATERIALPORT\tV8.0"));
}

}  // namespace
