#pragma once
// Ending the program from any depth.  Exit procedures are chained: the one
// installed last runs first, each exactly once, for an orderly end, a run-time
// error and a terminating signal alike.
#include <functional>
#include <string>

namespace platform {

// Exit code of an unexpected input/output error on a program file.
inline constexpr int kRunTimeErrorExitCode = 2;

void InstallExitProcedure(std::function<void()> procedure);
// Runs the exit procedures not yet run, in order, then exits with `code`.
[[noreturn]] void EndProgram(int code);
// The run-time error report: one line on standard error naming the file and
// the system's error text, then EndProgram(kRunTimeErrorExitCode).  An
// errnoValue of 0 reports a file that ended before a record it must hold.
// A `remedy` (what the SysOp can do about it) follows the reason.
[[noreturn]] void RunTimeError(const std::string& path, int errnoValue, const std::string& remedy = "");
// The same with a reason of our own in place of the system's error text.
[[noreturn]] void RunTimeErrorBecause(const std::string& path, const std::string& reason,
                                      const std::string& remedy = "");
// True once the program is ending.  An end raised from inside an exit procedure
// leaves that procedure at once and goes on with the rest of the chain.
bool Ending();

}  // namespace platform
