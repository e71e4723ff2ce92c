// The driver's --solve: the host sequence on one type, then the solve step, and both reports.
#pragma once

#include <functional>
#include <string>

#include "qxrec/session.h"

namespace flowhost {

// The exit status of a run's report: 0, or 1 when the report is faulty (array elements looked up
// that did not exist, equation passes that differ, blocks left live after the release), which one
// line on the error stream then names.
int ReportStatus(const std::string& type, const qxrec::Report& report);

// Runs the sequence on the type and solves its equations; prints the report (text, or JSON with a
// "solve" object) and, when there is no solution, the reason on the error stream. Exit status: as
// without --solve when it converged, 1 when it did not, 2 when the system is not square or the
// build has no solver.
int SolveCommand(const std::string& type, const std::function<QX_Container*()>& factory,
                 const qxrec::RunRequest& request, bool json);

}  // namespace flowhost
