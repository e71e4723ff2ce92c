// The driver's run of one type: the host sequence, out of memory ended with one line, the exit
// status of its report, and --solve: the sequence, then the solve step, and both reports.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "qxrec/session.h"

namespace flowhost {

// The exit status of a run that cannot get the memory it needs.
inline constexpr int kOutOfMemory = 3;

// Ends a run that cannot get its memory, wherever the allocation failed: one line on the error
// stream and exit status kOutOfMemory, without unwinding through half-made objects (whose release
// would need memory too). Needs no memory; the program's new handler.
[[noreturn]] void OutOfMemory();
// Writes a report, made whole in memory beforehand, to the standard output in its parts: so a run
// out of memory before it writes nothing there, and the writing itself needs no memory.
void WriteReport(std::initializer_list<std::string_view> parts);

// Flushes the standard output. False when what was written there did not all reach it (a full
// disk, a pipe whose reader has gone): one line on the error stream then says so and why, once in
// the run, and it is the only thing the run says about itself, whatever else it found.
bool OutputWritten();

// The host sequence (qxrec::RunType); a run in which the host allocator could not make an object
// ends through OutOfMemory, since the library passes over such an object and the report would
// lack what it held, and so does a run that was denied memory elsewhere (a procedure library that
// could not be loaded, a procedure that could not allocate: zkt::AllocStats::denied), whose
// procedures would be reported failed.
bool Run(const std::function<QX_Container*()>& factory, const qxrec::RunRequest& request, qxrec::Report& report,
         std::string& error, const std::function<void(qxrec::Session&)>& afterRun = {});

// The exit status of a run's report: 0, or 1 when the report is faulty (array elements looked up
// that did not exist, equation passes that differ, blocks left live after the release), which one
// line on the error stream then names.
int ReportStatus(const std::string& type, const qxrec::Report& report);

// Runs the sequence on the type and solves its equations; prints the report (text, or JSON with a
// "solve" object) and, when there is no solution, the reason on the error stream. Exit status: as
// without --solve when it converged, 1 when it did not, 2 when the system is not square, the
// build has no solver or the report cannot be written.
int SolveCommand(const std::string& type, const std::function<QX_Container*()>& factory,
                 const qxrec::RunRequest& request, bool json);

}  // namespace flowhost
