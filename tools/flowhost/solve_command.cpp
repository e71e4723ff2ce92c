// The driver's --solve: the host sequence, the solve step before the container is released, and
// the report with the solve's result.
#include "solve_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalogue.h"
#include "qxrec/solve.h"
#include "zktexp/alloc.h"

namespace flowhost {

void OutOfMemory() {
    static const char kLine[] = "flowhost: out of memory: the run cannot get the memory it needs\n";
    (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(kOutOfMemory);
}

namespace {

int g_writeError = 0;      // the reason the first write to the standard output failed, once one has
bool g_writeSaid = false;  // the line that says the output could not be written is out

}  // namespace

void WriteReport(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        if (std::fwrite(part.data(), 1, part.size(), stdout) != part.size() && g_writeError == 0) g_writeError = errno;
}

bool OutputWritten() {
    errno = 0;
    if (std::fflush(stdout) != 0 && g_writeError == 0) g_writeError = errno;
    if (!std::ferror(stdout)) return true;
    if (!g_writeSaid) {
        g_writeSaid = true;
        Fail(std::string("cannot write the output") +
             (g_writeError != 0 ? std::string(": ") + std::strerror(g_writeError) : std::string()));
    }
    return false;
}

bool Run(const std::function<QX_Container*()>& factory, const qxrec::RunRequest& request, qxrec::Report& report,
         std::string& error, const std::function<void(qxrec::Session&)>& afterRun) {
    const zkt::AllocStats before = zkt::alloc_stats();
    const bool ran = qxrec::RunType(factory, request, report, error, afterRun);
    const zkt::AllocStats after = zkt::alloc_stats();
    if (after.failed != before.failed || after.denied != before.denied) OutOfMemory();
    return ran;
}

int ReportStatus(const std::string& type, const qxrec::Report& report) {
    std::string faults;
    auto add = [&faults](const std::string& fault) { faults += (faults.empty() ? "" : ", ") + fault; };
    if (report.missingElements > 0)
        add(std::to_string(report.missingElements) + (report.missingElements == 1
                                                          ? " array element was looked up that did not exist"
                                                          : " array elements were looked up that did not exist"));
    if (!report.twin) add("the two equation passes differ");
    if (report.allocationsLive != 0) add(std::to_string(report.allocationsLive) + " allocations live after release");
    if (faults.empty()) return 0;
    Fail(type + ": the run is faulty: " + faults + " (the report says more)");
    return 1;
}

int SolveCommand(const std::string& type, const std::function<QX_Container*()>& factory,
                 const qxrec::RunRequest& request, bool json) {
    if (!qxrec::SolverBuilt()) {
        std::fprintf(stderr, "flowhost: --solve is not built: the build was configured with FLOW_SOLVER off\n");
        return 2;
    }
    qxrec::Report report;
    qxrec::SolveReport solved;
    std::string error;
    if (!Run(factory, request, report, error,
             [&](qxrec::Session& session) { solved = qxrec::Solve(session.Container()); }))
        return Fail(type + ": " + error);
    if (json) {
        // The report's object gains the "solve" member.
        const std::string text = qxrec::ToJson(report), solve = qxrec::SolveJson(solved);
        WriteReport({std::string_view(text).substr(0, text.size() - 1), ",\"solve\":", solve, "}\n"});
    } else {
        const std::string text = qxrec::ToText(report), solve = qxrec::SolveText(solved);
        WriteReport({text, "\n", solve});
    }
    // A report that did not reach its reader is the one thing said: what the solve found is in it.
    if (!OutputWritten()) return 2;
    switch (solved.outcome) {
        case qxrec::SolveReport::Outcome::kConverged: break;
        case qxrec::SolveReport::Outcome::kNotConverged: {
            Fail(type + ": " + solved.message);  // the reason, on the one line of a refusal
            return 1;
        }
        case qxrec::SolveReport::Outcome::kNotSquare:
        case qxrec::SolveReport::Outcome::kNotBuilt: return Fail(type + ": " + solved.message);
    }
    return ReportStatus(type, report);
}

}  // namespace flowhost
