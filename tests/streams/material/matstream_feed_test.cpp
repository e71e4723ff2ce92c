// The material stream's statements from the feed block on: which rows each setting of flow and
// composition basis, phases, ports, pass-through, reverse flow, sensor, solids and assays sends,
// their exact tokens where constants and conditionals matter, and that every plain row vanishes
// at a consistent state of the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../stream_fixture.h"

namespace {

using stream_test::Names;
using stream_test::Values;
using stream_test::With;

// Three components by default, so a statement with one row per component shows up as "*3" in the
// expected lists below. The names must agree with those in kState further down, because a state
// value for an absent name is dropped without a message.
const Names kComponents = {"WATER", "METHANE", "ETHANE"};

// The flowsheet's lists of solids that a value names: NCS and CIS (a name the stream gives its
// substreams itself, NC1 or CI1, names none of them).
const std::vector<std::pair<std::string, Names>> kSolidLists = {{"NCS", {"COAL", "CHAR"}}, {"CIS", {"ASH"}}};

// A stream through the host sequence, its sub-models too; later values are given after a first
// run and the sequence is run again (values of elements that the first run made).
struct StreamRun : stream_test::StreamSession<QX_MATERIALSTREAM> {
    // The lists NCS and CIS are defined before the values are given, since values such as NCSOLIDS
    // refer to them by name. The components can be replaced; the token test passes two of them so
    // that its written-out lists stay short.
    explicit StreamRun(const Values& values, const Values& later = {}, const Names& components = kComponents)
        : StreamSession(true) {
        Size(components);
        for (auto& [name, names] : kSolidLists) session.DefineComponentList(name, names);
        Give(values);
        session.Run();
        // An empty second set skips the second run, so most settings run once. A value for an
        // element such as SSENSOR(1) has to come through this path, because the element does not
        // exist until the first run has made it.
        if (!later.empty()) {
            Give(later);
            session.Run();
        }
    }
};

// The statement number of a label "QX_Eqn<n>" or "QX_Eqn<n>[...]", else 0.
int Number(const std::string& name) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. Labels of other kinds, such as "QX_If49", give 0 and so fall below every lower
    // bound used in this file.
    if (name.rfind("QX_Eqn", 0) != 0) return 0;
    // The digits start after the six characters of the prefix, and atoi stops at the first
    // character that is not a digit, so "QX_Eqn349[1]" gives 349.
    return std::atoi(name.c_str() + 6);
}

// The rows of the statements from "QX_Eqn206" on, in order: consecutive rows of one statement as
// one entry with "*count" (left out for one row), and "@group" for a group other than G+144.
// The earlier statements of the stream are left out, so these stay true whatever they send.
Names Rows(const qxrec::Report& r, int from = 206, int to = 373) {
    Names out;
    std::string last;
    int count = 0;
    // Writes out the run gathered so far. The count is 0 until a first row has been accepted, so
    // the call made at the first change of entry adds nothing. A run of three becomes
    // "QX_Eqn247*3", a single row stays "QX_Eqn304".
    auto flush = [&] {
        if (count > 0) out.push_back(count == 1 ? last : last + "*" + std::to_string(count));
    };
    for (auto& e : r.equations) {
        // Rows outside the window are passed over without ending the current run, so two stretches
        // of one statement parted only by such rows are counted as one entry.
        if (Number(e.name) < from || Number(e.name) > to) continue;
        // A label without an index has no bracket; find then returns npos and substr keeps the
        // whole name.
        std::string entry = e.name.substr(0, e.name.find('['));
        // The group becomes part of the compared text before the count is added. The same
        // statement in another group therefore starts a new entry, and the order is name, group,
        // count, as in "QX_Eqn349@146*2".
        if (e.group != 144) entry += "@" + std::to_string(e.group);
        if (entry == last) {
            ++count;
            continue;
        }
        flush();
        last = entry;
        count = 1;
    }
    // The last run has no following row to push it out, so without this call the final entry of
    // each list would be missing.
    flush();
    return out;
}

// Both values are given together wherever a test wants reverse flow. Combined with a SPEC of 4 on
// the specified flow, they replace a single flow row by a pair: the plain feed sends QX_Eqn211,
// while reverse flow without true components sends QX_Eqn208 and QX_Eqn209.
const Values kReverse = {{"GLOBALRFLOW", "true"}, {"PDRIVEN", "true"}};
const Values kConnected = {{"IN_F.FLAG", "true"}};

// The rows of the feed block's end that most settings share.
const Names kTail = {"QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn301*3", "QX_Eqn303*3", "QX_Eqn304", "QX_Eqn307"};
// The first list is taken by value, so the shared lists kDensity and kTail stay as they are. The
// order of the arguments is the order in which the stream must send the rows, because the lists
// are compared element by element.
Names Then(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One setting and what it must send. The label is printed when a check fails, and the rows are
// written in the form that Rows produces. Only the residual test hands the later values on to the
// stream; the tests of the row lists run a case on its first values alone.
struct Case {
    const char* label;
    Values values;
    Names rows;
    Values later = {};  // given after a first run
};

// Settings of the stream and the rows they send from the feed block on.
const Names kDensity = {"QX_Eqn238", "QX_Eqn240", "QX_Eqn241", "QX_Eqn242"};
// The table serves two tests. RowsPerSetting compares the rows exactly, while the residual test
// runs the same settings and asks of the list only whether it is empty. A setting added here
// therefore also needs Consistent to fill each variable that its plain rows use.
const std::vector<Case> kSettings = {
    {"a feed on moles and component mole flows",
     {},
     Then(Then({"QX_Eqn211", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3"}, kTail))},
    {"flows not normalised: the specified component flows, their sum the total",
     {{"TOTFLOWSPEC", "false"}},
     Then(Then({"QX_Eqn213", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn277*3", "QX_Eqn278"}, kTail))},
    {"reverse flow on true components, the mole flow as given",
     With(kReverse, {{"TRUECOMPS", "Yes"}, {"FR.SPEC", "4"}}),
     Then(Then({"QX_Eqn206", "QX_Eqn207", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          {"QX_Eqn246*3", "QX_Eqn249*3", "QX_Eqn254*3", "QX_Eqn272*3", "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn300*3",
           "QX_Eqn302*3", "QX_Eqn304", "QX_Eqn307"})},
    {"reverse flow without true components", With(kReverse, {{"FR.SPEC", "4"}, {"flowbasis", "mole"}}),
     Then(Then({"QX_Eqn208", "QX_Eqn209", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3"}, kTail))},
    {"mass basis under reverse flow", With(kReverse, {{"FLOWBASIS", "Mass"}, {"FMR.SPEC", "4"}}),
     Then(Then({"QX_Eqn217", "QX_Eqn218", "QX_Eqn223", "QX_Eqn224"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3"}, kTail))},
    {"mass basis on true components, the mass flow free",
     {{"FLOWBASIS", "Mass"}, {"TRUECOMPS", "Yes"}, {"FMR.SPEC", "1"}},
     Then(Then({"QX_Eqn220", "QX_Eqn222", "QX_Eqn224"}, kDensity),
          {"QX_Eqn246*3", "QX_Eqn249*3", "QX_Eqn254*3", "QX_Eqn272*3", "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn300*3",
           "QX_Eqn302*3", "QX_Eqn304", "QX_Eqn307"})},
    {"volume basis under reverse flow: no tie of the specified volume flow",
     With(kReverse, {{"FLOWBASIS", "Volume"}, {"FVR.SPEC", "4"}}),
     Then(Then({"QX_Eqn227", "QX_Eqn228"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3"}, kTail))},
    {"volume basis",
     {{"FLOWBASIS", "Volume"}},
     Then(Then({"QX_Eqn225", "QX_Eqn227", "QX_Eqn228"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3"}, kTail))},
    {"standard-volume basis",
     {{"FLOWBASIS", "StdVol"}},
     Then(Then({"QX_Eqn234"}, kDensity),
          Then({"QX_Eqn245", "QX_Eqn247*3", "QX_Eqn248*3", "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn257*3", "QX_Eqn272*3"},
               kTail))},
    {"standard-volume basis on true components under reverse flow",
     With(kReverse, {{"FLOWBASIS", "StdVol"}, {"TRUECOMPS", "Yes"}, {"FVLSTDR.SPEC", "4"}}),
     Then(Then({"QX_Eqn229", "QX_Eqn230"}, kDensity),
          {"QX_Eqn243", "QX_Eqn246*3", "QX_Eqn249*3", "QX_Eqn254*3", "QX_Eqn272*3", "QX_Eqn297*3", "QX_Eqn299*3",
           "QX_Eqn300*3", "QX_Eqn302*3", "QX_Eqn304", "QX_Eqn307"})},
    {"standard-volume component flows, not normalised, on true components",
     {{"COMPBASIS", "StdVol-Flow"}, {"TOTFLOWSPEC", "false"}, {"TRUECOMPS", "Yes"}},
     Then(Then({"QX_Eqn212", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          {"QX_Eqn243", "QX_Eqn244", "QX_Eqn246*3", "QX_Eqn251*3", "QX_Eqn254*3", "QX_Eqn255*3", "QX_Eqn293",
           "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn300*3", "QX_Eqn302*3", "QX_Eqn304", "QX_Eqn307"})},
    {"mole fractions",
     {{"COMPBASIS", "mole-frac"}},
     Then(Then({"QX_Eqn211", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          {"QX_Eqn247*3", "QX_Eqn251*3", "QX_Eqn254*3", "QX_Eqn261*3", "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn301*3",
           "QX_Eqn304", "QX_Eqn307"})},
    {"mass fractions",
     {{"COMPBASIS", "Mass-Frac"}},
     Then(Then({"QX_Eqn211", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          {"QX_Eqn247*3", "QX_Eqn251*3", "QX_Eqn254*3", "QX_Eqn265*3", "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn303*3",
           "QX_Eqn304", "QX_Eqn307"})},
    {"standard-volume fractions",
     {{"COMPBASIS", "StdVol-Frac"}},
     Then(Then({"QX_Eqn211", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          Then({"QX_Eqn245", "QX_Eqn247*3", "QX_Eqn248*3", "QX_Eqn251*3", "QX_Eqn254*3", "QX_Eqn257*3", "QX_Eqn269*3"},
               kTail))},
    {"component mass flows, not normalised",
     {{"COMPBASIS", "Mass-Flow"}, {"TOTFLOWSPEC", "false"}},
     Then(Then({"QX_Eqn213", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          Then({"QX_Eqn247*3", "QX_Eqn251*3", "QX_Eqn253*3", "QX_Eqn286*3", "QX_Eqn287"}, kTail))},
    {"component standard-volume flows, not normalised",
     {{"COMPBASIS", "StdVol-Flow"}, {"TOTFLOWSPEC", "false"}},
     Then(Then({"QX_Eqn213", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          Then({"QX_Eqn245", "QX_Eqn247*3", "QX_Eqn248*3", "QX_Eqn251*3", "QX_Eqn254*3", "QX_Eqn256*3", "QX_Eqn294*3",
                "QX_Eqn295"},
               kTail))},
    {"mole concentrations on true components",
     {{"COMPBASIS", "Mole-Conc"}, {"TRUECOMPS", "Yes"}},
     Then(Then({"QX_Eqn210", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          {"QX_Eqn246*3", "QX_Eqn251*3", "QX_Eqn254*3", "QX_Eqn296*3", "QX_Eqn299*3", "QX_Eqn300*3", "QX_Eqn302*3",
           "QX_Eqn304", "QX_Eqn307"})},
    {"two liquids without vapour",
     {{"VALIDPHASES", "Liquid-FreeWater"}},
     {"QX_Eqn211", "QX_Eqn215", "QX_Eqn216", "QX_Eqn237", "QX_Eqn240", "QX_Eqn241", "QX_Eqn242", "QX_Eqn247*3",
      "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3", "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn301*3", "QX_Eqn303*3",
      "QX_Eqn307"}},
    {"vapour and two liquids",
     {{"VALIDPHASES", "vapor-liquid-liquid"}},
     Then({"QX_Eqn211", "QX_Eqn215", "QX_Eqn216", "QX_Eqn239", "QX_Eqn240", "QX_Eqn241", "QX_Eqn242", "QX_Eqn247*3",
           "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3"},
          kTail)},
    {"vapour only: no density from phases",
     {{"VALIDPHASES", "Vapor-Only"}},
     {"QX_Eqn211", "QX_Eqn215", "QX_Eqn216", "QX_Eqn240", "QX_Eqn241", "QX_Eqn242", "QX_Eqn247*3", "QX_Eqn250*3",
      "QX_Eqn254*3", "QX_Eqn272*3", "QX_Eqn297*3", "QX_Eqn299*3", "QX_Eqn301*3", "QX_Eqn303*3", "QX_Eqn307"}},
    {"inlet connected",
     kConnected,
     {"QX_Eqn311*3", "QX_Eqn312*3", "QX_Eqn313*3", "QX_Eqn314", "QX_Eqn315", "QX_Eqn316", "QX_Eqn323", "QX_Eqn329",
      "QX_Eqn340"}},
    {"inlet connected with a matched slip and the flows as given",
     With(kConnected, {{"IN_F.SLIP.ISMATCHED", "true"}, {"FR.SPEC", "4"}, {"FMR.SPEC", "4"}}),
     {"QX_Eqn311*3", "QX_Eqn312*3", "QX_Eqn313*3", "QX_Eqn314", "QX_Eqn315", "QX_Eqn316", "QX_Eqn321", "QX_Eqn327",
      "QX_Eqn339"}},
    // The feed index is empty for a connected inlet: the loops over it send nothing.
    {"inlet connected and cut", With(kConnected, {{"PASSTHROUGH", "Cut"}}),
     Then(Then({"QX_Eqn213", "QX_Eqn215", "QX_Eqn216"}, kDensity),
          {"QX_Eqn247*3", "QX_Eqn254*3", "QX_Eqn272*3", "QX_Eqn304", "QX_Eqn306"})},
    {"inlet connected, reverse flow on true components, the outlet connected",
     With(With(kConnected, kReverse),
          {{"TRUECOMPS", "Yes"}, {"FR.SPEC", "4"}, {"FMR.SPEC", "4"}, {"OUT_P.FLAG", "true"}}),
     {"QX_Eqn308", "QX_Eqn309*3", "QX_Eqn310", "QX_Eqn311*3", "QX_Eqn312*3", "QX_Eqn313*3", "QX_Eqn314", "QX_Eqn315",
      "QX_Eqn316", "QX_Eqn317", "QX_Eqn319", "QX_Eqn324", "QX_Eqn325", "QX_Eqn326", "QX_Eqn340"}},
    {"inlet connected, reverse flow into the open outlet on moles",
     With(kConnected, kReverse),
     {"QX_Eqn311*3", "QX_Eqn312*3", "QX_Eqn313*3", "QX_Eqn314", "QX_Eqn315", "QX_Eqn316", "QX_Eqn323", "QX_Eqn329",
      "QX_Eqn337*3", "QX_Eqn338", "QX_Eqn340"}},
    {"inlet connected, reverse flow into the open outlet on mass, true components",
     With(With(kConnected, kReverse), {{"COMPBASIS", "Mass-Frac"}, {"TRUECOMPS", "Yes"}}),
     {"QX_Eqn308", "QX_Eqn309*3", "QX_Eqn310", "QX_Eqn311*3", "QX_Eqn312*3", "QX_Eqn313*3", "QX_Eqn314", "QX_Eqn315",
      "QX_Eqn316", "QX_Eqn322", "QX_Eqn328", "QX_Eqn332*3", "QX_Eqn338", "QX_Eqn340"}},
    {"no mixed substream", {{"MIXEDSUBSTREAM", "No"}}, {}},
};

TEST(MaterialStreamFeed, RowsPerSetting) {
    for (const Case& c : kSettings) {
        // Each case gets a stream of its own, so no value of one setting reaches the next.
        StreamRun run(c.values);
        // The whole list is compared, so a row that is missing, extra, moved or sent a different
        // number of times fails. The check is not fatal, and the remaining settings are still run.
        EXPECT_EQ(Rows(run.Finish()), c.rows) << c.label;
    }
}

// The sensor ties the stream's vapour fraction while it computes phase properties for vapour and
// liquid on a connected inlet; its options are read only once it exists.
TEST(MaterialStreamFeed, SensorTie) {
    const Values on = {{"SENSORACTIVE", "yes"}, {"IN_F.FLAG", "true"}};
    struct SensorCase {
        Values values;
        Values sensor;
        bool tied;
    };
    // Each untied case takes away one condition: vapour and liquid among the sensor's phases, the
    // request for phase properties, the connected inlet, or the active sensor. The first two cases
    // show that a second liquid does not matter. The option is spelt "yes" in one place and "Yes"
    // in others on purpose of no row difference.
    const std::vector<SensorCase> cases = {
        {on, {{"SSENSOR(1).CALCPHASEPROPS", "Yes"}}, true},
        {on, {{"SSENSOR(1).CALCPHASEPROPS", "Yes"}, {"SSENSOR(1).VALIDPHASES", "Vapor-Liquid-Liquid"}}, true},
        {on, {{"SSENSOR(1).CALCPHASEPROPS", "Yes"}, {"SSENSOR(1).VALIDPHASES", "Vapor-Only"}}, false},
        {on, {}, false},  // the sensor computes no phase properties by default
        {{{"SENSORACTIVE", "Yes"}}, {{"SSENSOR(1).CALCPHASEPROPS", "Yes"}}, false},
        {{{"IN_F.FLAG", "true"}}, {}, false},
    };
    for (const SensorCase& c : cases) {
        // The sensor's options travel as later values because SSENSOR(1) has to exist before it
        // can take them. Where there are none, the stream runs only once.
        StreamRun run(c.values, c.sensor);
        const Names rows = Rows(run.Finish());
        // The entry is matched as a whole, so a tied sensor must send exactly one row and send it
        // in group 145. Two rows would read "QX_Eqn341@145*2" and count as none.
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "QX_Eqn341@145"), c.tied ? 1 : 0) << props_test::Label(c.values);
    }
}

// Assays and blends: the specified values under their names, blended into the stream's own array
// of the basis, which the port or the flows then follow.
const Values kAssays = {{"ASSAYBLEND", "true"},
                        {"FEEDCOMPS", "WATER,METHANE,ETHANE,CRUDE,MIX"},
                        {"ASSAYNAMES", "CRUDE"},
                        {"BLENDNAMES", "MIX"}};

// The feed list holds five names here, but each of these statements is expected three times, once
// for each real component; CRUDE and MIX appear inside the rows and get none of their own. An
// empty set of extra values leaves the composition basis at its default, normalised mole flows.
const std::vector<Case> kAssaySettings = {
    {"mole fractions", With(kAssays, {{"COMPBASIS", "Mole-Frac"}}), {"QX_Eqn258*3", "QX_Eqn259*3"}},
    {"mass fractions", With(kAssays, {{"COMPBASIS", "Mass-Frac"}}), {"QX_Eqn262*3", "QX_Eqn263*3"}},
    {"standard-volume fractions", With(kAssays, {{"COMPBASIS", "StdVol-Frac"}}), {"QX_Eqn266*3", "QX_Eqn267*3"}},
    {"normalised mole flows", With(kAssays, {}), {"QX_Eqn270*3", "QX_Eqn271*3"}},
    {"mole flows", With(kAssays, {{"TOTFLOWSPEC", "false"}}), {"QX_Eqn273*3", "QX_Eqn274*3", "QX_Eqn278"}},
    {"normalised mass flows", With(kAssays, {{"COMPBASIS", "Mass-Flow"}}), {"QX_Eqn279*3", "QX_Eqn280*3"}},
    {"mass flows on true components",
     With(kAssays, {{"COMPBASIS", "Mass-Flow"}, {"TOTFLOWSPEC", "false"}, {"TRUECOMPS", "Yes"}}),
     {"QX_Eqn282*3", "QX_Eqn283*3"}},
    {"normalised standard-volume flows", With(kAssays, {{"COMPBASIS", "StdVol-Flow"}}), {"QX_Eqn288*3", "QX_Eqn289*3"}},
    {"standard-volume flows",
     With(kAssays, {{"COMPBASIS", "StdVol-Flow"}, {"TOTFLOWSPEC", "false"}}),
     {"QX_Eqn291*3", "QX_Eqn292*3", "QX_Eqn295"}},
    {"reverse flow into the open outlet on mass",
     With(With(With(kAssays, kConnected), kReverse), {{"COMPBASIS", "Mass-Frac"}}),
     {"QX_Eqn330*3", "QX_Eqn331*3"}},
    {"reverse flow into the open outlet on moles",
     With(With(kAssays, kConnected), kReverse),
     {"QX_Eqn334*3", "QX_Eqn335*3"}},
};

TEST(MaterialStreamFeed, AssaysAndBlends) {
    for (const Case& c : kAssaySettings) {
        StreamRun run(c.values);
        const qxrec::Report r = run.Finish();
        // Two windows are joined because the blending statements lie in two places, 258 to 295 for
        // the feed and 330 to 337 for reverse flow into an open outlet. In each case of the table
        // one of the two windows is empty. The rows in between, such as QX_Eqn297, are left out of
        // these lists.
        EXPECT_EQ(Then(Rows(r, 258, 295), Rows(r, 330, 337)), c.rows) << c.label;
    }

    // Every list of the blended value, in order: the component's own value, the assays', the
    // blends'; the assay's name addresses the specified array.
    StreamRun run(With(kAssays, {{"COMPBASIS", "Mole-Frac"}}));
    const qxrec::Report r = run.Finish();
    const qxrec::EquationReport* e = props_test::Find(r, "QX_Eqn258");
    // A missing statement has to end the test here, since the next line reads through the pointer.
    ASSERT_NE(e, nullptr);
    // The row belongs to WATER. Each of its three lists, opened by op:44 and closed by op:0, holds
    // one element, as there is one assay and one blend. ZR is indexed by CRUDE and MIX as well as
    // by WATER, and that is why those names must be among the feed components.
    EXPECT_EQ(e->tokens, (Names{"op:20", "var:Z(\"WATER\")", "op:19", "op:19", "op:44", "var:ZR(\"WATER\")", "op:0",
                                "op:44", "op:21", "var:ZR(\"CRUDE\")", "var:ASSAYS(\"CRUDE\").ZN(\"WATER\")", "op:0",
                                "op:44", "op:21", "var:ZR(\"MIX\")", "var:BLENDS(\"MIX\").ZN(\"WATER\")", "op:0"}));
}

// A blended value whose names the arrays do not hold is not sent at all, alike in both passes, and
// nothing is looked up that does not exist; the other statements of the branch stay.
TEST(MaterialStreamFeed, BlendedValueOnlyWhereEveryElementExists) {
    // In the first case ZR has no element CRUDE, so QX_Eqn258 is gone for all three components and
    // not just shortened, while QX_Eqn259 still comes three times. The cut stream loses QX_Eqn279
    // in the same way and keeps QX_Eqn280. In the last case the statement that would stay has
    // nothing to run over either.
    const std::vector<Case> cases = {
        {"an assay that the feed components do not list",
         With(kAssays, {{"COMPBASIS", "Mole-Frac"}, {"FEEDCOMPS", "WATER,METHANE,ETHANE,MIX"}}),
         {"QX_Eqn259*3"}},
        {"a cut stream, its feed index empty",
         With(With(kAssays, kConnected), {{"PASSTHROUGH", "Cut"}, {"COMPBASIS", "Mass-Flow"}}),
         {"QX_Eqn280*3"}},
        {"standard-volume fractions over an empty standard-volume index",
         With(With(kAssays, kConnected), {{"PASSTHROUGH", "Cut"}, {"COMPBASIS", "StdVol-Frac"}}),
         {}},
    };
    for (const Case& c : cases) {
        StreamRun run(c.values);
        EXPECT_EQ(Rows(run.Finish(), 258, 295), c.rows) << c.label;
    }
}

// The solid substreams: procedures for an open inlet, copies from inlet to outlet, the size
// distributions over the intervals that both ports hold.
TEST(MaterialStreamFeed, SolidSubstreams) {
    // Both kinds of solids are listed in each case built on these values, so the stream class
    // alone decides which substreams send rows. The ports name the same lists as the stream, which
    // the copies from inlet to outlet need.
    const Values solids = {{"SOLIDSPRESENT", "yes"},  {"NCSOLIDS", "NCS"},      {"CISOLIDS", "CIS"},
                           {"PROXANALCOMPS", "COAL"}, {"CAUSR1COMPS", "ASH"},   {"IN_F.NCSOLIDS", "NCS"},
                           {"OUT_P.NCSOLIDS", "NCS"}, {"IN_F.CISOLIDS", "CIS"}, {"OUT_P.CISOLIDS", "CIS"}};
    // The counts can be checked against the lists: the 2 of QX_Eqn349 equals the two names in NCS,
    // and the 10 of QX_Eqn350 the ten size intervals. CIS holds one name, so its composition row
    // carries no count. The last two cases show that a class with solids and SOLIDSPRESENT are
    // both needed.
    const std::vector<Case> cases = {
        {"NC, inlet open",
         With(solids, {{"STREAMCLASS", "MIXNC"}}),
         {"QX_Eqn342@146", "QX_Eqn343@146", "QX_Eqn344@146", "QX_Eqn347@146", "QX_Eqn348@146", "QX_Eqn349@146*2",
          "QX_Eqn351@146*4"}},
        {"NC and CI with size distributions, inlet connected",
         With(solids, {{"STREAMCLASS", "MCINCPSD"}, {"IN_F.FLAG", "true"}}),
         {"QX_Eqn345@146", "QX_Eqn346@146", "QX_Eqn347@146", "QX_Eqn348@146", "QX_Eqn349@146*2", "QX_Eqn350@146*10",
          "QX_Eqn351@146*4", "QX_Eqn358@146", "QX_Eqn359@146", "QX_Eqn360@146", "QX_Eqn361@146", "QX_Eqn362@146",
          "QX_Eqn363@146*10", "QX_Eqn364@146*10"}},
        {"CI with a size distribution, inlet open",
         With(solids, {{"STREAMCLASS", "MIXCIPSD"}}),
         {"QX_Eqn355@146", "QX_Eqn356@146", "QX_Eqn357@146", "QX_Eqn360@146", "QX_Eqn361@146", "QX_Eqn362@146",
          "QX_Eqn363@146*10", "QX_Eqn364@146*10"}},
        // The ports' own assignments give them the ten intervals that the stream counts.
        {"NC with a size distribution over the ports' own intervals",
         With(solids, {{"STREAMCLASS", "MIXNCPSD"}}),
         {"QX_Eqn342@146", "QX_Eqn343@146", "QX_Eqn344@146", "QX_Eqn347@146", "QX_Eqn348@146", "QX_Eqn349@146*2",
          "QX_Eqn350@146*10", "QX_Eqn351@146*4"}},
        {"CI with a size distribution over the ports' own intervals, inlet connected",
         With(solids, {{"STREAMCLASS", "MIXCIPSD"}, {"IN_F.FLAG", "true"}}),
         {"QX_Eqn358@146", "QX_Eqn359@146", "QX_Eqn360@146", "QX_Eqn361@146", "QX_Eqn362@146", "QX_Eqn363@146*10",
          "QX_Eqn364@146*10"}},
        {"a stream class without solids", With(solids, {{"STREAMCLASS", "CONVEN"}}), {}},
        {"no solids", {{"STREAMCLASS", "MIXNC"}}, {}},
    };
    for (const Case& c : cases) {
        StreamRun run(c.values);
        // The window starts at the first solid statement, so the mixed substream's rows, which
        // these streams send too, do not have to be listed.
        EXPECT_EQ(Rows(run.Finish(), 342, 373), c.rows) << c.label;
    }

    // The NC enthalpy's arguments: temperature, pressure, the outlet's mass fractions, the
    // analyses with their components varying fastest, then the outlet's enthalpy.
    StreamRun run(With(solids, {{"STREAMCLASS", "MIXNC"}, {"PROXANALCOMPS", "COAL,CHAR"}}));
    QX_MATERIALSTREAM& s = run.stream();
    const QX_ProcedureEquationType* enthalpy = nullptr;
    // The index in the label is that of the substream, so "[1]" picks the enthalpy of the first NC
    // substream. The procedure is looked up in the stream itself because the test needs the
    // addresses of its arguments, not their names.
    for (const QX_ProcedureEquationType* e : props_test::Procedures(s))
        if (std::string(e->Name()) == "QX_Eqn342[1]") enthalpy = e;
    ASSERT_NE(enthalpy, nullptr);
    const QX_ProcedureType& call = *enthalpy->ProcedureEquation();
    // The variable list holds the inputs first and the outputs directly after them, so the end of
    // the copied range is the sum of both counts. Here that makes 13 pointers: temperature,
    // pressure, two mass fractions, eight analysis values and one enthalpy.
    const std::vector<QX_VarParam*> arguments(call.VariableList(),
                                              call.VariableList() + call.InputElements() + call.OutputElements());
    // The expected entries are addresses in the same stream, so the comparison asks for the very
    // same variables. Another variable that happens to hold an equal value would not pass.
    std::vector<QX_VarParam*> expected = {&(*s.IN_F.T_NC)(1), &*s.P, &(*s.OUT_P.ZM_NC)(1, "COAL"),
                                          &(*s.OUT_P.ZM_NC)(1, "CHAR")};
    // The attribute is the outer loop and the component the inner one, which gives ASH of COAL,
    // ASH of CHAR, FC of COAL and so on. Two components are analysed in this run because with one
    // the two orders could not be told apart.
    for (const char* attribute : {"ASH", "FC", "MOISTURE", "VM"})
        for (const char* component : {"COAL", "CHAR"})
            expected.push_back(&(*s.OUT_P.PROXANAL)(1, component, attribute));
    expected.push_back(&(*s.OUT_P.HM_NC)(1));
    EXPECT_EQ(arguments, expected);
    const qxrec::Report r = run.Finish();
    const qxrec::EquationReport* v = props_test::Find(r, "QX_Eqn344");
    ASSERT_NE(v, nullptr);
    // The constant is the real 0.001 here, whereas the corresponding CI statement, QX_Eqn357 in
    // the token test, has the integer 1.
    EXPECT_EQ(v->tokens, (Names{"op:20", "var:OUT_P.VM_NC(1)", "op:22", "real:0.001", "var:RHOM_NC"}));
}

// Tokens where the kind of a constant, the nesting or a list's bounds matter.
TEST(MaterialStreamFeed, Tokens) {
    struct TokenCase {
        Values values;
        const char* label;
        Names tokens;  // of the statement's first row
    };
    // Tokens are compared as text, so "int:1" and "real:1" count as different although their
    // values are equal: QX_Eqn237 must carry the integer and QX_Eqn240 the real. The operators
    // come before their operands, so a changed nesting also changes the sequence even where the
    // result would be the same.
    const std::vector<TokenCase> cases = {
        {{{"VALIDPHASES", "Liquid-FreeWater"}},
         "QX_Eqn237",
         {"op:20", "int:1", "op:21", "var:RHO", "op:19", "op:22", "var:LF1", "var:RHOL1", "op:22", "op:20", "int:1",
          "var:LF1", "var:RHOL2"}},
        {{{"VALIDPHASES", "Vapor-Liquid-FreeWater"}},
         "QX_Eqn239",
         {"op:20", "int:1", "op:21", "var:RHO", "op:19", "op:19", "op:22", "var:VF", "var:RHOV", "op:22", "var:LF1",
          "var:RHOL1", "op:22", "op:20", "op:20", "int:1", "var:VF", "var:LF1", "var:RHOL2"}},
        {{}, "QX_Eqn240", {"op:20", "real:1", "op:21", "var:IN_F.V", "var:RHO"}},
        {{{"COMPBASIS", "StdVol-Frac"}},
         "QX_Eqn248",
         {"op:20", "op:21", "op:21", "var:ZN(\"WATER\")", "op:44", "op:22", "var:ZVLSTDN(\"WATER\")",
          "var:VLSTDC(\"WATER\")", "op:22", "var:ZVLSTDN(\"METHANE\")", "var:VLSTDC(\"METHANE\")", "op:0",
          "var:VLSTDC(\"WATER\")", "op:39", "var:ZVLSTDN(\"WATER\")"}},
        {{{"COMPBASIS", "Mass-Flow"}, {"TOTFLOWSPEC", "false"}},
         "QX_Eqn253",
         {"op:20", "var:IN_F.Z(\"WATER\")", "op:22", "var:FMCR(\"WATER\")", "op:21", "var:MWC(\"WATER\")", "op:19",
          "real:1e-05", "op:44", "op:22", "var:FMCR(\"WATER\")", "var:MWC(\"WATER\")", "op:22", "var:FMCR(\"METHANE\")",
          "var:MWC(\"METHANE\")", "op:0"}},
        {{{"COMPBASIS", "Mole-Frac"}},
         "QX_Eqn261",
         {"op:20", "op:21", "var:IN_F.Z(\"WATER\")", "op:98", "op:44", "var:ZR(\"WATER\")", "var:ZR(\"METHANE\")",
          "op:0", "real:0.01", "var:ZR(\"WATER\")"}},
        {{{"COMPBASIS", "Mass-Frac"}},
         "QX_Eqn265",
         {"op:20",
          "op:21",
          "op:21",
          "var:IN_F.Z(\"WATER\")",
          "op:98",
          "op:44",
          "op:22",
          "var:ZMR(\"WATER\")",
          "var:MWC(\"WATER\")",
          "op:22",
          "var:ZMR(\"METHANE\")",
          "var:MWC(\"METHANE\")",
          "op:0",
          "op:22",
          "real:0.01",
          "op:46",
          "var:MWC(\"WATER\")",
          "var:MWC(\"METHANE\")",
          "op:0",
          "var:MWC(\"WATER\")",
          "var:ZMR(\"WATER\")"}},
        {{{"COMPBASIS", "Mass-Conc"}, {"TRUECOMPS", "Yes"}},
         "QX_Eqn298",
         {"op:20", "var:CM(\"WATER\")", "op:21", "op:21", "var:ZR_N(\"WATER\")", "var:MWC(\"WATER\")", "var:RHO_A"}},
        {With(kConnected, {{"PASSTHROUGH", "Cut"}}), "QX_Eqn306", {"op:19", "real:-1", "var:OUT_P.SLIP"}},
        {With(With(kConnected, kReverse), {{"TRUECOMPS", "Yes"}}),
         "QX_Eqn308",
         {"op:20", "var:FR", "op:21", "var:F_T", "op:20", "real:1", "op:44", "var:GEN(\"WATER\")",
          "var:GEN(\"METHANE\")", "op:0"}},
        {With(With(kConnected, kReverse), {{"COMPBASIS", "Mass-Flow"}}),
         "QX_Eqn333",
         {"op:20",
          "op:21",
          "op:21",
          "op:44",
          "var:OUT_P.ZREV(\"WATER\")",
          "var:OUT_P.ZREV(\"METHANE\")",
          "op:0",
          "var:OUT_P.ZREV(\"WATER\")",
          "op:21",
          "var:MWC(\"WATER\")",
          "op:44",
          "var:ZMR(\"WATER\")",
          "var:ZMR(\"METHANE\")",
          "op:0",
          "op:21",
          "var:ZMR(\"WATER\")",
          "op:44",
          "op:21",
          "var:MWC(\"WATER\")",
          "var:OUT_P.ZREV(\"WATER\")",
          "op:21",
          "var:MWC(\"METHANE\")",
          "var:OUT_P.ZREV(\"METHANE\")",
          "op:0"}},
        {{{"SOLIDSPRESENT", "Yes"}, {"STREAMCLASS", "MIXCISLD"}, {"CISOLIDS", "CIS"}},
         "QX_Eqn357",
         {"op:20", "var:OUT_P.V_CI(1)", "op:22", "int:1", "var:RHO_CI"}},
    };
    for (const TokenCase& c : cases) {
        // Two components are enough to show the order within a list and where it ends, and they
        // keep the expected tokens readable. The empty braces mean that there is no second run.
        StreamRun run(c.values, {}, {"WATER", "METHANE"});
        const qxrec::Report r = run.Finish();
        const qxrec::EquationReport* e = props_test::Find(r, c.label);
        // This check is fatal because the pointer is used next. A statement that is not found
        // therefore ends the whole test, and the cases after it are not run.
        ASSERT_NE(e, nullptr) << c.label;
        EXPECT_EQ(e->tokens, c.tokens) << c.label;
    }
}

// A run-time conditional on the flow direction: both rows under one index and group, the
// condition on the specified flow with an integer 0, sent with the expressions only.
TEST(MaterialStreamFeed, FlowDirectionConditionals) {
    // The label names the condition, first and second the two statements it chooses between, and
    // flow the specified flow whose sign it tests. The flow differs with the basis: FR for moles,
    // FMR for mass and FVLSTDR for standard volume.
    struct Conditional {
        Values values;
        const char* label;
        const char* first;
        const char* second;
        const char* flow;
    };
    // Each case gives the tested flow a SPEC of 4. The pairs cover the feed block with and without
    // true components, and the last two the connected inlet, where the mole and the mass flow each
    // have a condition of their own.
    const std::vector<Conditional> cases = {
        {With(kReverse, {{"TRUECOMPS", "Yes"}, {"FR.SPEC", "4"}}), "QX_If49", "QX_Eqn206", "QX_Eqn207", "FR"},
        {With(kReverse, {{"FR.SPEC", "4"}}), "QX_If50", "QX_Eqn208", "QX_Eqn209", "FR"},
        {With(kReverse, {{"FLOWBASIS", "Mass"}, {"FMR.SPEC", "4"}}), "QX_If57", "QX_Eqn217", "QX_Eqn218", "FMR"},
        {With(kReverse, {{"FLOWBASIS", "StdVol"}, {"TRUECOMPS", "Yes"}, {"FVLSTDR.SPEC", "4"}}), "QX_If67", "QX_Eqn229",
         "QX_Eqn230", "FVLSTDR"},
        {With(kReverse, {{"FLOWBASIS", "StdVol"}, {"FVLSTDR.SPEC", "4"}}), "QX_If68", "QX_Eqn231", "QX_Eqn232",
         "FVLSTDR"},
        {With(With(kReverse, kConnected), {{"FR.SPEC", "4"}}), "QX_If139", "QX_Eqn318", "QX_Eqn320", "FR"},
        {With(With(kReverse, kConnected), {{"FMR.SPEC", "4"}}), "QX_If145", "QX_Eqn324", "QX_Eqn325", "FMR"},
    };
    for (const Conditional& c : cases) {
        StreamRun run(c.values);
        const qxrec::Report r = run.Finish();
        const qxrec::EquationReport* first = props_test::Find(r, c.first);
        const qxrec::EquationReport* second = props_test::Find(r, c.second);
        ASSERT_TRUE(first != nullptr && second != nullptr) << c.label;
        // The two statements are alternatives for one equation and so share its index, yet the
        // report lists both. That is why the row lists above show QX_Eqn206 and QX_Eqn207 side by
        // side.
        EXPECT_EQ(first->index, second->index) << c.label;
        EXPECT_EQ(first->group, 144) << c.label;
        EXPECT_EQ(second->group, 144) << c.label;
        const qxrec::ConditionReport* condition = nullptr;
        for (auto& k : r.conditions)
            if (k.label == c.label) condition = &k;
        ASSERT_NE(condition, nullptr) << c.label;
        // The condition refers to its pair by index, so it has to carry the index that both rows
        // share; otherwise it would switch some other equation.
        EXPECT_EQ(condition->first, first->index) << c.label;
        EXPECT_EQ(condition->level, 1) << c.label;
        EXPECT_EQ(condition->tokens, (Names{"op:11", std::string("var:") + c.flow, "int:0"})) << c.label;
    }
}

// A consistent state of the stream: the components' mole fractions, molar weights and standard
// liquid volumes, a total flow and phase densities, and everything the stream's statements derive
// from them on every basis, as a flash of the stand-in property library would leave them. With
// assays and blends, half of each specified value of the basis comes from them.
struct Component {
    const char* name;
    double z, m, v;
};
// The mole fractions must add up to 1, as the state uses them unnormalised. They give a mean molar
// weight of 9.0075 + 4.8129 + 6.014 = 19.8344 and a mean standard volume of 0.009 + 0.0159 +
// 0.01694 = 0.04184.
const Component kState[] = {
    {"WATER", 0.5, 18.015, 0.018}, {"METHANE", 0.3, 16.043, 0.053}, {"ETHANE", 0.2, 30.07, 0.0847}};

void Put(QX_VarParam& x, double value) { props_test::Put(x, value); }
// A name that the array does not hold is skipped. This lets one state serve all settings, although
// the index sets of the arrays change with them and may be empty, as for a cut stream.
void PutAt(QX_Matrix& array, const char* name, double value) {
    if (QX_Type* e = array.FindElement({zkt::Index::Text(name)})) Put(static_cast<QX_VarParam&>(*e), value);
}
// Case is ignored, as the settings spell their options in different ways: "mole-frac" in the table
// must be recognised as "Mole-Frac" here.
bool Is(const QX_STRINGPARAMETER& option, const char* text) { return SUValue::CompareCI(text, option.v()) == 0; }

void Consistent(QX_MATERIALSTREAM& s) {
    // Both means are needed in full before the loop over the components further down, which
    // divides by them to get mass and standard-volume fractions.
    double mw = 0.0, sv = 0.0;
    for (const Component& c : kState) {
        mw += c.z * c.m;
        sv += c.z * c.v;
    }
    const double f = 10.0, vf = 0.3, lf1 = 0.2, rhoV = 0.05, rhoL = 20.0, rhoL1 = 25.0, rhoL2 = 50.0;
    // The specific volume is the sum of each phase's share over its density, and rho is its
    // inverse. Vapour and liquid give 0.3/0.05 + 0.7/20 = 6.035, so rho is about 0.1657. Two
    // liquids give 0.2/25 + 0.8/50 = 0.024, so rho is about 41.67. Other settings keep the 1/12,
    // hence a density of 12.
    double inverse = 1.0 / 12.0;  // phases without a density of their own
    if (Is(*s.VALIDPHASES, "Liquid-FreeWater")) inverse = lf1 / rhoL1 + (1 - lf1) / rhoL2;
    if (Is(*s.VALIDPHASES, "Vapor-Liquid")) inverse = vf / rhoV + (1 - vf) / rhoL;
    // With vapour present the second liquid is what both other phases leave, 1 - 0.3 - 0.2 = 0.5.
    // Without vapour it is 1 - 0.2 = 0.8, so the two formulas cannot be exchanged.
    if (Is(*s.VALIDPHASES, "Vapor-Liquid-FreeWater") || Is(*s.VALIDPHASES, "Vapor-Liquid-Liquid"))
        inverse = vf / rhoV + lf1 / rhoL1 + (1 - vf - lf1) / rhoL2;
    const double rho = 1.0 / inverse;
    // Each specified flow gets the value of the flow it stands beside, so rows that tie such a
    // pair vanish whichever basis is chosen: F and FR are 10, FM and FMR are 198.344, FVLSTD and
    // FVLSTDR are 0.4184. The pairs hold pointers, so the loop writes into the stream itself.
    for (auto [x, value] : std::vector<std::pair<QX_VarParam*, double>>{
             {&*s.VF, vf},           {&*s.LF1, lf1},       {&*s.RHOV, rhoV},
             {&*s.RHOL, rhoL},       {&*s.RHOL1, rhoL1},   {&*s.RHOL2, rhoL2},
             {&*s.RHO, rho},         {&*s.RHO_A, rho},     {&*s.RHOM, rho * mw},
             {&*s.IN_F.V, 1 / rho},  {&*s.F, f},           {&*s.FR, f},
             {&*s.F_T, f},           {&*s.FM, f * mw},     {&*s.FMR, f * mw},
             {&*s.FV, f / rho},      {&*s.FVR, f / rho},   {&*s.FVLSTD, f * sv},
             {&*s.FVLSTDR, f * sv},  {&*s.MW, mw},         {&*s.MW_A, mw},
             {&*s.MWV, 20.0},        {&*s.VFR, vf},        {&*s.IN_F.AV, 1.0},
             {&*s.OUT_P.AVREV, 1.0}, {&*s.IN_F.SLIP, 1.0}, {&*s.OUT_P.SLIP, 1.0}})
        Put(*x, value);

    // The specified values under the assays' and blends' names are 0 but on the basis they blend.
    const SUValue& feed = (*s.FEEDINDEX).v();
    // The order of the steps matters. All names of the feed index are set to 0 first, the loop
    // over the components then overwrites its own entries, and the blending at the end fills in
    // the assays and blends on the chosen basis. Zeroing later would wipe out those values.
    for (int k = 0; k < feed.SetSize(); ++k)
        for (QX_Matrix* a : std::initializer_list<QX_Matrix*>{&s.ZR, &s.ZMR, &s.ZVLSTDR, &s.FCR, &s.FMCR, &s.FVLSTDCR})
            PutAt(*a, feed.String(k), 0.0);

    // The inlet's composition of mass flows given without true components carries their offset.
    const bool offset = Is(*s.COMPBASIS, "Mass-Flow") && !(*s.ASSAYBLEND).v() && !Is(*s.TRUECOMPS, "Yes");
    double inlet = 0.0, weighted = 0.0;
    for (const Component& c : kState) {
        // The 1e-05 is the constant in the denominator of QX_Eqn253. For WATER the division of 0.5
        // * 10 by 10.00001 gives about 0.4999995 in place of 0.5. That difference of 5e-7 is far
        // above the tolerance of the residual test, so leaving it out would fail.
        const double zm = c.z * c.m / mw, zv = c.z * c.v / sv, zin = offset ? c.z * f / (1e-05 + f) : c.z;
        inlet += zin;
        weighted += c.m * zin;
        // The specified arrays are filled on all bases at once, whatever basis the setting uses,
        // so that each agrees with the total flow. GEN is 0, which lets F_T and FR both be 10 in
        // QX_Eqn308.
        for (auto [array, value] : std::vector<std::pair<QX_Matrix*, double>>{{&s.ZN, c.z},
                                                                              {&s.MWC, c.m},
                                                                              {&s.VLSTDC, c.v},
                                                                              {&s.ZMN, zm},
                                                                              {&s.ZVLSTDN, zv},
                                                                              {&s.FCN, f * c.z},
                                                                              {&s.FMCN, f * c.z * c.m},
                                                                              {&s.FVLSTDCN, f * c.z * c.v},
                                                                              {&s.GEN, 0.0},
                                                                              {&s.ZR_N, c.z},
                                                                              {&s.OUT_P.ZREV, c.z},
                                                                              {&s.IN_F.Z, zin},
                                                                              {&s.ZR, c.z},
                                                                              {&s.ZMR, zm},
                                                                              {&s.ZVLSTDR, zv},
                                                                              {&s.FCR, f * c.z},
                                                                              {&s.FMCR, f * c.z * c.m},
                                                                              {&s.FVLSTDCR, f * c.z * c.v},
                                                                              {&s.C, c.z * rho},
                                                                              {&s.CM, zm * rho * mw},
                                                                              {&s.Z, c.z},
                                                                              {&s.ZM, zm},
                                                                              {&s.ZVLSTD, zv},
                                                                              {&s.FC, f * c.z},
                                                                              {&s.FMC, f * c.z * c.m},
                                                                              {&s.FVLSTDC, f * c.z * c.v}})
            PutAt(*array, c.name, value);
    }
    // The 20 is the value given to MWV above and has to change with it. The sums run over the
    // inlet's own fractions, offset included. Without the offset they are 1 and 19.8344, which
    // makes the result 6 / 19.8344, about 0.3025.
    Put(*s.VFMR, vf * 20.0 * inlet / weighted);
    // The sensor's element is there only in a setting that activates it, so it is looked up before
    // it is used. Its VF equals the stream's, which is what the tie asks for.
    if (s.SSENSOR.FindElement({zkt::Index::Int(1)}) != nullptr) Put(*(*s.SSENSOR)(1).VF, vf);

    // Without assays and blends the specified arrays already hold the full values. Going on would
    // halve them on the chosen basis.
    if (!(*s.ASSAYBLEND).v()) return;
    // One composition basis: its option text, the array that holds its specified values, the total
    // those values add up to, and the kind of fraction that shares the total out. The total is 1
    // for fractions and the stream's flow in the matching unit for flows.
    struct Basis {
        const char* text;
        QX_Matrix* specified;
        double total;
        int fraction;  // 0 moles, 1 mass, 2 standard volume
    };
    const Basis bases[] = {{"Mole-Frac", &s.ZR, 1.0, 0},        {"Mass-Frac", &s.ZMR, 1.0, 1},
                           {"StdVol-Frac", &s.ZVLSTDR, 1.0, 2}, {"Mole-Flow", &s.FCR, f, 0},
                           {"Mass-Flow", &s.FMCR, f * mw, 1},   {"StdVol-Flow", &s.FVLSTDCR, f * sv, 2}};
    const SUValue& assays = (*s.ASSAYNAMES).v();
    const SUValue& blends = (*s.BLENDNAMES).v();
    const int models = assays.SetSize() + blends.SetSize();
    for (const Basis& b : bases) {
        // Only the basis in use is blended; the arrays of the others keep the full values and the
        // zeros set above.
        if (!Is(*s.COMPBASIS, b.text)) continue;
        for (const Component& c : kState) {
            const double full = b.fraction == 0 ? c.z : b.fraction == 1 ? c.z * c.m / mw : c.z * c.v / sv;
            // Half comes from the component itself, the rest from the models. For Mole-Frac with
            // one assay and one blend, WATER holds 0.25 and CRUDE and MIX hold 0.25 each. Blending
            // gives 0.25 + 0.25 * 0.5 + 0.25 * 0.5 = 0.5, the mole fraction of the state.
            PutAt(*b.specified, c.name, b.total * full / 2);
        }
        // The other half is split evenly over assays and blends together, so both loops must
        // divide by the count of both. If there are no models the loops do not run and nothing is
        // divided by 0.
        for (int k = 0; k < assays.SetSize(); ++k) PutAt(*b.specified, assays.String(k), b.total / 2 / models);
        for (int k = 0; k < blends.SetSize(); ++k) PutAt(*b.specified, blends.String(k), b.total / 2 / models);
    }
    // Each assay and blend gets the stream's own composition on all three bases. Because of that,
    // mixing them in any proportion leaves the composition unchanged, and the halves above add up
    // to it.
    auto fractions = [&](auto& model) {
        for (const Component& c : kState) {
            PutAt(*model.ZN, c.name, c.z);
            PutAt(*model.ZMN, c.name, c.z * c.m / mw);
            PutAt(*model.ZVLSTDN, c.name, c.z * c.v / sv);
        }
    };
    for (int k = 0; k < assays.SetSize(); ++k) fractions((*s.ASSAYS)(assays.String(k)));
    for (int k = 0; k < blends.SetSize(); ++k) fractions((*s.BLENDS)(blends.String(k)));
}

// Every plain row from the feed block on vanishes at a consistent state, in every setting.
TEST(MaterialStreamFeed, ResidualsVanishAtAConsistentState) {
    std::vector<Case> settings = kSettings;
    settings.insert(settings.end(), kAssaySettings.begin(), kAssaySettings.end());
    // The sensor is added here and not in the shared table because it needs later values, which
    // RowsPerSetting does not pass on.
    settings.push_back({"sensor",
                        {{"SENSORACTIVE", "Yes"}, {"IN_F.FLAG", "true"}},
                        {"QX_Eqn341@145"},
                        {{"SSENSOR(1).CALCPHASEPROPS", "Yes"}}});
    for (const Case& c : settings) {
        StreamRun run(c.values, c.later);
        // The state is put in after the last run, so that no run can change it, and before the
        // expressions are evaluated, since they read the stream's current values.
        Consistent(run.stream());
        int rows = 0;
        for (const zkt::EquationRecord& e : run.stream().Expressions().equations) {
            // Procedures are left out because they have no token expression to evaluate, and the
            // state covers only the statements from 206 on.
            if (e.procedure || Number(e.name) < 206) continue;
            ++rows;
            // The tolerance is absolute, so it is equally strict for a fraction and for a mass
            // flow near 198. The infix form in the message shows which statement and which
            // variables are out of balance.
            EXPECT_NEAR(qxrec::Evaluate(e.tokens), 0.0, 1e-9)
                << c.label << ": " << e.name << " " << qxrec::Infix(e.tokens, &run.stream());
        }
        // Without this check a setting that sent no rows at all would pass. The stream without a
        // mixed substream is the one case that must send none.
        EXPECT_EQ(rows > 0, !c.rows.empty()) << c.label;
    }
}

// The procedure statements of these blocks with the host's memory failing at every allocation in
// turn: never a crash, every block returned, and a refused procedure makes JacPattern fail rather
// than hand over fewer equations than the structure pass declared.
TEST(MaterialStreamFeed, AllocationFailures) {
    // The first setting sends the procedures of both kinds of solids; the second is a connected,
    // cut stream with reverse flow on true components.
    const std::vector<Values> settings = {
        {{"SOLIDSPRESENT", "Yes"}, {"STREAMCLASS", "MIXCINC"}, {"NCSOLIDS", "NCS"}, {"CISOLIDS", "CIS"}},
        With(With(kConnected, kReverse), {{"TRUECOMPS", "Yes"}, {"PASSTHROUGH", "Cut"}}),
    };
    for (const Values& values : settings) {
        int failed = 0;
        uint64_t k = 1;
        // Each round repeats the whole run with a different allocation refused, starting from the
        // first. The limit only keeps the loop finite; the normal way out is the break below.
        for (; k <= 20000; ++k) {
            const auto before = zkt::alloc_stats();
            zkt::alloc_fail_at(k);
            qxrec::RunRequest request;
            request.components = {"WATER", "METHANE"};
            request.values = values;
            request.componentLists = kSolidLists;
            qxrec::Report report;
            std::string error;
            // A run may report failure when memory is refused, and then only the balance of live
            // blocks below is checked. If it succeeds, the report must show no block still held,
            // and either a negative emitted count, meaning a refusal was passed on, or exactly as
            // many equations as were declared.
            if (qxrec::RunType(props_test::Make<QX_MATERIALSTREAM>, request, report, error)) {
                EXPECT_EQ(report.allocationsLive, 0) << props_test::Label(values) << " k = " << k;
                if (report.emitted < 0)
                    ++failed;
                else
                    EXPECT_EQ(report.emitted, report.equationCount) << props_test::Label(values) << " k = " << k;
            }
            // A failure point of 0 switches the refusals off, so nothing after this line in the
            // round is affected. This is also why the count starts at 1.
            zkt::alloc_fail_at(0);
            EXPECT_EQ(zkt::alloc_stats().live, before.live) << props_test::Label(values) << " k = " << k;
            // If the number of refused allocations has not grown, the run made fewer than k
            // allocations and larger values would test nothing new. The check comes last so that
            // this complete run is still checked for leaks.
            if (zkt::alloc_stats().failed == before.failed) break;  // the k-th allocation never came
        }
        // If the loop runs out without the break, k ends at 20001 and this fails, which shows that
        // the limit cut the search short.
        EXPECT_LE(k, 20000u) << props_test::Label(values);
        // At least one refusal must have reached the emitted count; otherwise the branch for it
        // above would not have been tested.
        EXPECT_GT(failed, 0) << props_test::Label(values);
    }
}

// The whole stream on the road of a typical feed: the flash links, the pass-through, the inlet
// state, the molar weights, then the feed block, each in its group; nothing in G+145 and G+146.
TEST(MaterialStreamFeed, TheTypicalFeedsWholeRoad) {
    StreamRun run({});
    // The window is opened to 1, so the statements before the feed block are included. An entry
    // without a group suffix is in group 144, and the early ones show their own group, as in
    // "QX_Eqn42@42*3".
    EXPECT_EQ(Rows(run.Finish(), 1, 373),
              (Names{"QX_Eqn40@40", "QX_Eqn41@41", "QX_Eqn42@42*3", "QX_Eqn43@43*3", "QX_Eqn44@44*3", "QX_Eqn45@45",
                     "QX_Eqn46@46", "QX_Eqn47@47", "QX_Eqn48@48",   "QX_Eqn49@49",   "QX_Eqn50@50",   "QX_Eqn51@51",
                     "QX_Eqn52@52", "QX_Eqn153",   "QX_Eqn154",     "QX_Eqn155",     "QX_Eqn156",     "QX_Eqn157*3",
                     "QX_Eqn158",   "QX_Eqn159",   "QX_Eqn188",     "QX_Eqn189",     "QX_Eqn190",     "QX_Eqn198",
                     "QX_Eqn199*3", "QX_Eqn200*3", "QX_Eqn201",     "QX_Eqn202",     "QX_Eqn211",     "QX_Eqn215",
                     "QX_Eqn216",   "QX_Eqn238",   "QX_Eqn240",     "QX_Eqn241",     "QX_Eqn242",     "QX_Eqn247*3",
                     "QX_Eqn250*3", "QX_Eqn254*3", "QX_Eqn272*3",   "QX_Eqn297*3",   "QX_Eqn299*3",   "QX_Eqn301*3",
                     "QX_Eqn303*3", "QX_Eqn304",   "QX_Eqn307"}));
}

// With both ports connected no sub-model link exists, while the sensor tie and the solid
// substreams keep their own groups.
TEST(MaterialStreamFeed, BothPortsConnected) {
    StreamRun run({{"IN_F.FLAG", "true"},
                   {"OUT_P.FLAG", "true"},
                   {"SENSORACTIVE", "Yes"},
                   {"SOLIDSPRESENT", "Yes"},
                   {"STREAMCLASS", "MIXCISLD"},
                   {"CISOLIDS", "CIS"},
                   {"IN_F.CISOLIDS", "CIS"},
                   {"OUT_P.CISOLIDS", "CIS"}},
                  {{"SSENSOR(1).CALCPHASEPROPS", "Yes"}});
    // The map is ordered by group, so its first key is the smallest group in use. A smallest group
    // of 144 proves that none of the lower groups seen for the typical feed, 40 to 52, has sent a
    // row.
    std::map<int32_t, int> perGroup;
    for (auto& e : run.Finish().equations) ++perGroup[e.group];
    // An empty map has no first element to read, so the test must stop here if nothing was sent.
    ASSERT_FALSE(perGroup.empty());
    EXPECT_EQ(perGroup.begin()->first, 144);
    // Indexing adds a missing group with a count of 0, so an absent sensor tie gives an ordinary
    // failure. The smallest key is checked before that, while the map holds only groups that were
    // really sent.
    EXPECT_EQ(perGroup[145], 1);
    // These match the five single rows QX_Eqn358 to QX_Eqn362 of the CI cases with a connected
    // inlet. This class has no size distribution, so the rows over the ten intervals are missing,
    // and one name in CIS keeps the composition at one row.
    EXPECT_EQ(perGroup[146], 5);  // the CI enthalpy, volume, flow, temperature and composition copies
}

}  // namespace
