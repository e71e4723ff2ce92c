// What the stream tests share: a material or polymer stream run through the host sequence with its
// ports sized and its user values given, the checks that every run must keep, and the readings of
// a report's assignments by ordinal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace stream_test
