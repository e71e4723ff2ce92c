// flowhost's catalogue commands: what a variable, parameter or option type answers, asked of
// the loaded library.
#pragma once

#include <string>
#include <vector>

namespace flowhost {

// Runs `--variable-type NAME [--json]` or `--option-type NAME [--json]` against the loaded
// library and returns the exit code; returns -1 when the arguments hold neither flag.
int CatalogueCommand(void* library, const std::vector<std::string>& args);

// Writes a number in the shortest text that reads back as the same double: positional from
// 0.0001 up to below 1e16 (integers written out in full), otherwise with an exponent (1e-30,
// 2e35). The text is also a JSON number; a value that is not finite gives "null".
std::string NumberText(double value);

// Writes "flowhost: MESSAGE" as one line on the error stream and returns 2, the exit status of a
// refusal. A control character in the message (from a name or a value the user gave) is written
// as \n, \r, \t or \xHH, so that the message stays on its line.
int Fail(const std::string& message);

}  // namespace flowhost
