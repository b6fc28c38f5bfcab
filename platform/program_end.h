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
// the system's error text, then EndProgram(kRunTimeErrorExitCode).
[[noreturn]] void RunTimeError(const std::string& path, int errnoValue);
// True while the exit procedures run (a second end from inside one exits at once).
bool Ending();

}  // namespace platform
