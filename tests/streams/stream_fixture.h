// What the stream tests share: a material or polymer stream run through the host sequence with its
// ports sized and its user values given, the checks that every run must keep, and the readings of
// a report's assignments by ordinal, and the check of its members against a table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../properties/fixture.h"
#include "library.h"
#include "qxrec/session.h"

namespace stream_test {

using Values = props_test::Values;
using Names = std::vector<std::string>;
// Component-list options: each option's name and its set of names.
using Options = std::vector<std::pair<std::string, Names>>;

inline QX_StrSetValue SetOf(const Names& names) {
    QX_StrSetValue set(nullptr);
    for (auto& n : names) set += n.c_str();
    return set;
}

// The values of a followed by those of b.
inline Values With(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A stream of type S in a host session; subModels: whether the host runs its sub-models too.
template <class S>
struct StreamSession {
    explicit StreamSession(bool subModels) : session(props_test::Make<S>) { session.RunSubModels(subModels); }

    S& stream() { return static_cast<S&>(session.Container()); }

    // Gives the component list and its options, then sizes the stream and both its ports.
    void Size(const Names& components, const Options& options = {}) {
        session.SetComponents(components);
        for (auto& [name, set] : options) (*stream().Components().OPTIONS()).Set(name.c_str(), SetOf(set));
        stream().SetDims();
        stream().IN_F.SetDims();
        stream().OUT_P.SetDims();
    }

    // Sets each user value: a flowsheet global by its name, else a member path of the stream.
    void Give(const Values& values) { props_test::SetUserValues(session, stream(), values); }

    // Releases the stream, checks what every run must keep (both passes alike, no element made on
    // demand, every block freed) and returns the report; label names the run in a failure.
    qxrec::Report Finish(const std::string& label = {}) {
        qxrec::Report report = session.Finish();
        EXPECT_TRUE(report.twin) << label << ": " << report.twinDetail;
        EXPECT_EQ(report.missingElements, 0) << label;
        EXPECT_EQ(report.allocationsLive, 0) << label;
        return report;
    }

    qxrec::Session session;
};

// The last call's assignments with ordinals from first to last, as "ordinal target := value".
inline Names Statements(const qxrec::Report& report, int32_t first, int32_t last) {
    Names out;
    for (auto& a : report.assignments)
        if (a.ordinal >= first && a.ordinal <= last && a.pass < 0)
            out.push_back(std::to_string(a.ordinal) + " " + a.target + " := " + a.value);
    return out;
}

// The index sets that hold 1 after a head with that pass number.
inline Names SetsOn(const qxrec::Report& report, int32_t pass) {
    Names out;
    for (auto& a : report.assignments)
        if (a.pass == pass && a.value == "{1}") out.push_back(a.target);
    return out;
}

// A member as its registration shows it: its name, type, description (null: none) and direction.
struct Member {
    const char* name;
    const char* type;
    const char* description;
    int32_t direction;
};

// Checks the report's members against the table, one by one in registration order; label names
// the run in a failure.
inline void ExpectMembers(const qxrec::Report& report, std::span<const Member> members, const std::string& label) {
    ASSERT_EQ(report.members.size(), members.size()) << label;
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        const qxrec::MemberReport& r = report.members[i];
        EXPECT_EQ(r.name, m.name) << "member " << i + 1;
        EXPECT_EQ(r.type, m.type) << m.name;
        EXPECT_EQ(r.nullDescription, m.description == nullptr) << m.name;
        if (m.description) {
            EXPECT_EQ(r.description, m.description) << m.name;
        }
        EXPECT_EQ(r.direction, m.direction) << m.name;
        EXPECT_EQ(r.hostPortType, m.direction != 0 ? 1 : -1) << m.name;
    }
}

}  // namespace stream_test
