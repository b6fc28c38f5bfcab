#include "door/runtime/sysop_shell.h"

#include <string>

#include "common/screen_save.h"
#include "door/runtime/child_output.h"
#include "door/runtime/launch_result.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/program_launch.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "door/runtime/status_bar.h"
#include "door/runtime/work_area_notice.h"
#include "platform/local_console.h"

namespace {
constexpr double kErrorSeconds = 10;
}  // namespace

void SysopDosShell() {
  const WorkAreaNotice notice;
  notice.Show("\x1b[1;37mSysOp has dropped to DOS, please", "wait...");

  SaveScreen();
  LocalTextColour(7);
  LocalClearScreen();
  SendPendingOutput();
  // The line stays the door's; the shell gets the SysOp's terminal.
  platform::Console().Suspend();
  const LaunchResult result = RunProgram("", "", kSwapOptions, kAllMemory, false);
  platform::Console().Resume();
  EndSessionOnSignal();  // a hang-up while the shell ran

  const std::string failure = result.childRan ? std::string() : LaunchFailureText(result.code);
  if (!failure.empty()) LocalWrite(failure);
  RestoreScreen();
  if (result.code != 0) {
    const std::string error = "DOS Error: " + std::to_string(result.code);
    LocalWrite(error);
    // The work area is repainted below: the SysOp reads it on the status bar,
    // kept there for a while rather than redrawn away within the second.
    HoldStatusMessage(failure.empty() ? "The shell ended with an error." : failure, error, kErrorSeconds);
  }

  notice.Show("\x1b[1;37mSysOp has returned from DOS,    ", "thanks for waiting...");
  DelayMs(1000);
  notice.Close();
}
