// flowsweep: solves flash states drawn from a seed over every flash family, alone and in the
// material stream, on both flash bases, and checks each answer apart from the solve; prints the
// counts per family, path, basis and kind of given values, and the distinct failures with a
// flowhost command that reproduces each. Exit status 1 where an answer is wrong, the bases differ
// or a refusal gives no reason; 2 on bad arguments.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cases.h"
#include "check.h"
#include "qxrec/solve.h"

namespace {

using namespace flowsweep;

const char* kUsage =
    "usage: flowsweep [--seed N] [--count M] [--family NAME[,NAME...]] [--kind KIND[,KIND...]]\n"
    "                 [--basis Procedure|Equation] [--verbose] [--refusals]\n"
    "Draws M states (default 20) for each flash family and kind of given values from the seed (default 1),\n"
    "solves each on both flash bases (or the one given) and checks each answer apart from the solve.\n"
    "Families: PROPS_FLASH2, ..., STREAM Vapor-Liquid, ... (a name, or the start of one, case ignored);\n"
    "kinds: T-P, P-H, P-VF, T-VF, VFR=0, VFR=1, unreachable.\n"
    "--verbose prints each wrong answer, each refusal without a reason and each pair of bases that\n"
    "differ, with the flowhost command that reproduces it; --refusals each refusal that gives a reason.\n"
    "A refusal that names a jump where the direct flash's state has none counts as one without a reason.\n"
    "Exit status: 0 when every answer is right and every refusal says why, 1 otherwise, 2 on bad arguments.\n";

struct Options {
    uint64_t seed = 1;
    int count = 20;
    std::vector<std::string> families, kinds;
    std::string basis;
    bool verbose = false;
    bool refusals = false;
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](auto& out) {
            if (!value) return false;
            char* end = nullptr;
            const unsigned long long v = std::strtoull(value, &end, 10);
            if (*value == '\0' || *end != '\0') return false;
            out = static_cast<std::remove_reference_t<decltype(out)>>(v);
            ++i;
            return true;
        };
        if (a == "--seed") {
            if (!number(o.seed)) return false;
        } else if (a == "--count") {
            if (!number(o.count) || o.count < 1) return false;
        } else if (a == "--family" && value) {
            o.families = Split(value), ++i;
        } else if (a == "--kind" && value) {
            o.kinds = Split(value), ++i;
        } else if (a == "--basis" && value && (std::string(value) == "Procedure" || std::string(value) == "Equation")) {
            o.basis = value, ++i;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--refusals") {
            o.refusals = true;
        } else {
            return false;
        }
    }
    return true;
}

// Whether a name passes a filter: a name of the filter names it whole, or starts it where it names
// none whole.
bool Selected(const std::vector<std::string>& filter, const std::string& name, const std::vector<std::string>& all) {
    if (filter.empty()) return true;
    return std::any_of(filter.begin(), filter.end(), [&](const std::string& f) {
        if (f.empty()) return false;
        const bool whole =
            std::any_of(all.begin(), all.end(), [&](const std::string& a) { return Upper(a) == Upper(f); });
        return whole ? Upper(name) == Upper(f) : Upper(name).rfind(Upper(f), 0) == 0;
    });
}

// A message with its numbers as #, the components inside ("...") as C and what it says in
// parentheses left out (the rows and steps it names), so that failures of one kind fall together.
std::string Signature(const std::string& message) {
    std::string out;
    int depth = 0;
    for (size_t i = 0; i < message.size();) {
        const char ch = message[i];
        if (ch == '(' || (ch == ')' && depth > 0)) {
            depth += ch == '(' ? 1 : -1;
            ++i;
        } else if (depth > 0) {
            ++i;
        } else if (ch == '"') {
            const size_t end = message.find('"', i + 1);
            out += "\"C\"";
            i = end == std::string::npos ? message.size() : end + 1;
        } else if (std::isdigit(static_cast<unsigned char>(ch)) ||
                   (ch == '-' && i + 1 < message.size() && std::isdigit(static_cast<unsigned char>(message[i + 1])) &&
                    (i == 0 || !std::isalnum(static_cast<unsigned char>(message[i - 1]))))) {
            ++i;
            while (i < message.size() &&
                   (std::isdigit(static_cast<unsigned char>(message[i])) || message[i] == '.' ||
                    ((message[i] == 'e' || message[i] == 'E') && i + 1 < message.size() &&
                     (std::isdigit(static_cast<unsigned char>(message[i + 1])) || message[i + 1] == '-' ||
                      message[i + 1] == '+')) ||
                    ((message[i] == '-' || message[i] == '+') && (message[i - 1] == 'e' || message[i - 1] == 'E'))))
                ++i;
            out += '#';
        } else {
            out += ch;
            ++i;
        }
    }
    if (message.find("failed (") != std::string::npos) out += " [a procedure failed]";
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

struct Failure {
    int count = 0;
    std::set<std::string> where;  // family / basis / kind
    std::string example;          // the first one's detail
    std::string command;
};

struct Cell {
    std::array<int, kVerdicts> verdicts{};
    int differ = 0;
    int unreached = 0;  // refusals for a bound that name a given value the direct flash confirms no state meets
    int States() const {
        int n = 0;
        for (int v : verdicts) n += v;
        return n;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    if (!Parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!qxrec::SolverBuilt()) {
        std::fprintf(stderr, "flowsweep: this build has no solver (FLOW_SOLVER off)\n");
        return 2;
    }
    std::string why;
    if (!LoadLibraries(why)) {
        std::fprintf(stderr, "flowsweep: cannot load the libraries: %s\n", why.c_str());
        return 2;
    }
    const std::vector<std::string> bases =
        o.basis.empty() ? std::vector<std::string>{"Procedure", "Equation"} : std::vector<std::string>{o.basis};
    auto basisIndex = [](const std::string& basis) { return basis == "Procedure" ? 0 : 1; };

    // The counts by family, basis and kind; by the stream's composition basis; the failures by kind.
    std::map<std::tuple<size_t, int, int>, Cell> cells;  // family, basis (procedure first), kind
    std::map<std::tuple<size_t, std::string, std::string>, Cell> compositions;
    std::map<std::string, Failure> failures;
    int undrawn = 0, solves = 0;
    double slowest = 0.0, total = 0.0;
    std::string slowestCommand;

    auto fail = [&](const std::string& kind, const std::string& detail, const Case& c, const std::string& basis) {
        Failure& f = failures[kind + ": " + Signature(detail)];
        if (f.count++ == 0) f.example = detail, f.command = Command(c, basis);
        f.where.insert(std::string(c.family->name) + " / " + basis + " / " + KindName(c.kind));
        if (o.verbose)
            std::printf("%s (%s, %s, %s; %s): %s\n  %s\n", kind.c_str(), c.family->name, basis.c_str(),
                        KindName(c.kind), c.note.c_str(), detail.c_str(), Command(c, basis).c_str());
    };

    const std::vector<Family>& families = Families();
    std::vector<std::string> familyNames, kindNames;
    for (const Family& f : families) familyNames.push_back(f.name);
    for (int k = 0; k < kKinds; ++k) kindNames.push_back(KindName(static_cast<Kind>(k)));
    for (size_t fi = 0; fi < families.size(); ++fi) {
        const Family& family = families[fi];
        if (!Selected(o.families, family.name, familyNames)) continue;
        for (Kind kind : KindsOf(family)) {
            if (!Selected(o.kinds, KindName(kind), kindNames)) continue;
            for (int m = 0; m < o.count; ++m) {
                // Each state from its own stream of the seed, so that a filter leaves the states as
                // they are.
                std::seed_seq seq{static_cast<uint32_t>(o.seed), static_cast<uint32_t>(o.seed >> 32),
                                  static_cast<uint32_t>(fi), static_cast<uint32_t>(kind), static_cast<uint32_t>(m)};
                std::mt19937_64 rng(seq);
                Case c;
                if (!Draw(rng, family, kind, c)) {
                    ++undrawn;
                    continue;
                }
                std::map<std::string, Run> answered;
                for (const std::string& basis : bases) {
                    const Run run = Solve(c, basis);
                    ++solves;
                    total += run.seconds;
                    if (run.seconds > slowest) slowest = run.seconds, slowestCommand = Command(c, basis);
                    Verdict verdict = Verdict::kRight;
                    if (run.converged) {
                        const std::string wrong = Check(c, run);
                        if (!wrong.empty()) {
                            verdict = Verdict::kWrong;
                            fail("wrong", wrong, c, basis);
                        } else {
                            answered[basis] = run;
                        }
                    } else {
                        verdict = Refusal(run);
                        if (verdict == Verdict::kJump && !Jumps(c, run)) {
                            verdict = Verdict::kBare;
                            fail("a jump where the direct flash has none", run.message, c, basis);
                        } else if (verdict == Verdict::kKBound && kind != Kind::kUnreachable &&
                                   !BeyondKBound(c, run, basis)) {
                            verdict = Verdict::kBare;
                            fail("K-values at their bound where the direct flash's lie within", run.message, c, basis);
                        } else if (verdict == Verdict::kBare) {
                            fail("no reason", run.message, c, basis);
                        } else {
                            // A drawn value that the run's basis meets nowhere (a stream given by small
                            // mass flows, whose feed sums to s below 1, on the equation basis).
                            if (verdict == Verdict::kBound && kind != Kind::kUnreachable && Unreached(c, run, basis))
                                ++cells[{fi, basisIndex(basis), static_cast<int>(kind)}].unreached;
                            if (o.refusals)
                                std::printf("refused, %s (%s, %s, %s; %s): %s\n  %s\n", VerdictName(verdict),
                                            c.family->name, basis.c_str(), KindName(c.kind), c.note.c_str(),
                                            run.message.c_str(), Command(c, basis).c_str());
                        }
                    }
                    ++cells[{fi, basisIndex(basis), static_cast<int>(kind)}].verdicts[static_cast<size_t>(verdict)];
                    if (family.phases)
                        ++compositions[{fi, c.composition, basis}].verdicts[static_cast<size_t>(verdict)];
                }
                if (answered.size() == 2) {
                    const std::string differ = Differ(c, answered["Procedure"], answered["Equation"]);
                    if (!differ.empty()) {
                        ++cells[{fi, 1, static_cast<int>(kind)}].differ;
                        fail("bases differ", differ, c, "Equation");
                    }
                }
            }
        }
    }

    // The table: the answers right and wrong, the refusals by their reasons and the pairs of bases
    // that differ; right% counts the right answers, the refusals whose reason the direct flash
    // confirms (a K-value beyond its type's bound; on the procedure basis a value inside a jump; a
    // drawn value that the run's basis meets nowhere), and, on values that no state meets, the
    // refusals that say why.
    std::printf("seed %llu, %d states per family and kind, %d solves (%d states not drawn)\n",
                static_cast<unsigned long long>(o.seed), o.count, solves, undrawn);
    std::printf("%-30s %-7s %-9s %-11s %6s %6s %5s", "family", "path", "basis", "kind", "states", "right", "wrong");
    for (int v = static_cast<int>(Verdict::kInput); v < kVerdicts; ++v)
        std::printf(" %9s", VerdictName(static_cast<Verdict>(v)));
    std::printf(" %6s %7s\n", "differ", "right%");
    bool bad = false;
    Cell all;
    for (auto& [key, cell] : cells) {
        const auto& [fi, basis, kind] = key;
        const Family& family = families[fi];
        // A K-value beyond its type's bound, a drawn value that the basis meets nowhere and, on the
        // procedure basis (whose flash at T and P gives only a jump's ends), a value inside a jump
        // are confirmed above against the direct flash.
        int right = cell.verdicts[0];
        if (static_cast<Kind>(kind) == Kind::kUnreachable) {
            for (int v = static_cast<int>(Verdict::kInput); v < static_cast<int>(Verdict::kBare); ++v)
                right += cell.verdicts[static_cast<size_t>(v)];
        } else {
            right += cell.verdicts[static_cast<size_t>(Verdict::kKBound)] + cell.unreached;
            if (basis == 0) right += cell.verdicts[static_cast<size_t>(Verdict::kJump)];
        }
        std::printf("%-30s %-7s %-9s %-11s %6d %6d %5d", family.name, family.phases ? "stream" : "alone",
                    basis == 0 ? "Procedure" : "Equation", KindName(static_cast<Kind>(kind)), cell.States(),
                    cell.verdicts[0], cell.verdicts[1]);
        for (int v = static_cast<int>(Verdict::kInput); v < kVerdicts; ++v)
            std::printf(" %9d", cell.verdicts[static_cast<size_t>(v)]);
        std::printf(" %6d %6.1f%%\n", cell.differ, cell.States() ? 100.0 * right / cell.States() : 100.0);
        for (size_t v = 0; v < static_cast<size_t>(kVerdicts); ++v) all.verdicts[v] += cell.verdicts[v];
        all.differ += cell.differ;
    }
    std::printf("%-30s %-7s %-9s %-11s %6d %6d %5d", "all", "", "", "", all.States(), all.verdicts[0], all.verdicts[1]);
    for (int v = static_cast<int>(Verdict::kInput); v < kVerdicts; ++v)
        std::printf(" %9d", all.verdicts[static_cast<size_t>(v)]);
    std::printf(" %6d\n", all.differ);
    bad = all.verdicts[static_cast<size_t>(Verdict::kWrong)] > 0 ||
          all.verdicts[static_cast<size_t>(Verdict::kBare)] > 0 || all.differ > 0;

    if (!compositions.empty()) {
        std::printf("\nstreams by composition basis (every kind)\n%-30s %-10s %-9s %6s %6s %5s %7s %9s\n", "family",
                    "COMPBASIS", "basis", "states", "right", "wrong", "refused", "no-reason");
        for (auto& [key, cell] : compositions) {
            const auto& [fi, composition, basis] = key;
            const int refused = cell.States() - cell.verdicts[0] - cell.verdicts[1];
            std::printf("%-30s %-10s %-9s %6d %6d %5d %7d %9d\n", families[fi].name, composition.c_str(), basis.c_str(),
                        cell.States(), cell.verdicts[0], cell.verdicts[1], refused,
                        cell.verdicts[static_cast<size_t>(Verdict::kBare)]);
        }
    }

    if (!failures.empty()) {
        std::printf("\nfailures by kind (%zu)\n", failures.size());
        std::vector<std::pair<std::string, const Failure*>> sorted;
        for (auto& [key, f] : failures) sorted.emplace_back(key, &f);
        std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second->count > b.second->count; });
        for (auto& [key, f] : sorted) {
            std::printf("%d x %s\n  in:", f->count, key.c_str());
            size_t shown = 0;
            for (const std::string& w : f->where)
                if (shown++ < 6) std::printf("%s %s", shown > 1 ? "," : "", w.c_str());
            if (f->where.size() > 6) std::printf(", ... (%zu places)", f->where.size());
            std::printf("\n  e.g.: %s\n  %s\n", f->example.c_str(), f->command.c_str());
        }
    }
    std::printf("\nsolve time: %.1f s in all, slowest %.3f s: %s\n", total, slowest, slowestCommand.c_str());
    return bad ? 1 : 0;
}
