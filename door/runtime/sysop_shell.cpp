#include "door/runtime/sysop_shell.h"

#include <string>

#include "common/screen_save.h"
#include "door/runtime/child_output.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/launch_result.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/program_launch.h"
#include "door/runtime/screen_region.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "door/runtime/status_bar.h"
#include "platform/local_console.h"

void SysopDosShell() {
  platform::TextScreen& screen = platform::Console().Screen();
  const int column = screen.WhereX(), row = screen.WhereY();
  const int attr = screen.Attribute();
  SaveRegion(40, 6, 39, 6);
  BlankRegion(40, 6, 39, 6);
  DoorGotoXY(40, 6);
  DoorWrite("\x1b[1;37mSysOp has dropped to DOS, please");
  DoorGotoXY(40, 7);
  DoorWrite("wait...");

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
    // The work area is repainted below: the SysOp reads it on the status bar
    // until the next redraw.
    ShowStatusLine(1, failure.empty() ? "The shell ended with an error." : failure);
    ShowStatusLine(2, error);
  }

  DoorGotoXY(40, 6);
  DoorWrite("\x1b[1;37mSysOp has returned from DOS,    ");
  DoorGotoXY(40, 7);
  DoorWrite("thanks for waiting...");
  DelayMs(1000);
  RedrawRegion(40, 6, 39, 6);
  DoorGotoXY(column, row);
  if (gSession.ansi) {
    DoorWrite(ForegroundSequence(attr % 16));
    DoorWrite(BackgroundSequence(attr / 16 % 8));
  }
}
