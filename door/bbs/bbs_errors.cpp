/*
 * Ends the program with a reason on the local screen. ReportError turns a code into a line and
 * hands it to ReportErrorText, which exits with 0, while FatalError takes finished text and exits
 * with 1.
 */
#include "door/bbs/bbs_errors.h"

#include "door/bank/call_state.h"
#include "door/bbs/bbs_family.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/stdio_refusal.h"
#include "platform/program_end.h"

namespace {

std::string ErrorMessage(int code) {
  switch (code) {
    case 102: return "Dropfile (" + gCall.bbsPath + DropFileName(CurrentBbsFamily()) + ") not found";
    case 200: return "Path to BBS must be specified on command line with -P parameter";
    default: return "Unknown error";
  }
}

}  // namespace

std::string ErrorText(int code) { return "Error (" + std::to_string(code) + "): " + ErrorMessage(code); }

void ReportError(int code) { ReportErrorText(ErrorText(code)); }

void ReportErrorText(const std::string& line) {
  LocalTextColour(7);
  LocalWriteLn(line);
  LocalWriteLn("Program terminated");
  // Has to come before EndProgram, since nothing after that call runs.
  TellStdioCallerOfRefusal({"Vaulteron cannot start: please tell the SysOp.", line});
  platform::EndProgram(0);
}

void FatalError(const std::string& text) {
  LocalTextColour(7);
  LocalWriteLn("Fatal error: " + text);
  platform::EndProgram(1);
}
