#pragma once
// Ending the program from any depth.  Exit procedures are chained: the one
// installed last runs first, each exactly once, for an orderly end, a run-time
// error and a terminating signal alike.
#include <functional>
#include <optional>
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
// A run-time error, or an end of the program, raised on a thread that works
// for another: it is carried back to that one, which reports it and ends
// the program as the working thread would have.
struct CarriedEnd {
  int code = 0;
  bool report = false;  // a run-time error report (path, reason, remedy) goes first
  std::string path, reason, remedy;
};
// Runs `work` with the ends it raises carried out as the result instead of
// ending the program on this thread.  Nothing of the chain of exit procedures
// runs meanwhile.
std::optional<CarriedEnd> CarryEnds(const std::function<void()>& work);
// Reports a carried end and ends the program.
[[noreturn]] void EndAsCarried(const CarriedEnd& end);
// True once the program is ending.  An end raised from inside an exit procedure
// leaves that procedure at once and goes on with the rest of the chain.
bool Ending();

}  // namespace platform
