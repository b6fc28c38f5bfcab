#include "door/runtime/key_input.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "door/bbs/bbs_caller.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "door/runtime/status_bar.h"
#include "door/runtime/sysop_chat.h"
#include "door/runtime/sysop_keys.h"
#include "door/runtime/sysop_shell.h"
#include "door/runtime/terminal_keys.h"
#include "door/runtime/work_area_notice.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/program_end.h"

namespace {

constexpr double kGraceSeconds = 20;
// A terminal sends a key's escape sequence in one go: a byte that follows an
// ESC within this time belongs to it, and an ESC followed by nothing for as
// long is the Escape key.
constexpr double kEscapeSequenceWait = 0.1;

// The caller's keys decoded but not yet returned (an ESC that the byte
// after it showed to be a lone one leaves that byte here).
std::string callerKeys;
TerminalKeyDecoder terminalKeys;

// Seconds on a count that goes on past midnight (the timers of one wait).
double Elapsed(double since) { return platform::AbsoluteSeconds(platform::Now()) - since; }
double Stamp() { return platform::AbsoluteSeconds(platform::Now()); }

bool AnyKeyWaiting() { return RemoteKeyWaiting() || LocalKeyWaiting(); }

// Sleeps until a key may have arrived, a signal came, or `seconds` passed.
// What was written meanwhile reaches the caller and the local screen first.
void WaitForKey(double seconds) {
  FlushDoorOutput();
  std::vector<int> descriptors;
  if (platform::CallerLine* line = SessionLine()) descriptors.push_back(line->WaitDescriptor());
  descriptors.push_back(platform::Console().WaitDescriptor());
  // The floor of 0.01 seconds keeps a zero or negative remainder, as when a deadline has just
  // passed, from reaching Wait.
  platform::CurrentClock().Wait(descriptors, std::max(seconds, 0.01));
  // A signal also ends the wait, so it is acted on here before the calling loop goes back to
  // polling for keys.
  EndSessionOnSignal();
}

// Waits up to `seconds` for the caller's next byte; false when none came.
bool CallerByteWithin(platform::CallerLine& line, double seconds) {
  const double until = Stamp() + seconds;
  while (!line.DataWaiting()) {
    const double rest = until - Stamp();
    if (rest <= 0) return false;
    const int descriptor = line.WaitDescriptor();
    platform::CurrentClock().Wait(std::span(&descriptor, 1), rest);
    EndSessionOnSignal();
  }
  return true;
}

// Decodes what the caller's line has into callerKeys, waiting briefly for the
// rest of an escape sequence.  Leaves nothing there for a cursor or function key.
void TakeCallerBytes(platform::CallerLine& line) {
  for (;;) {
    const int byte = line.Receive();
    if (byte < 0) break;
    terminalKeys.Feed(static_cast<char>(byte), callerKeys);
    if (!terminalKeys.Pending()) return;
    if (!CallerByteWithin(line, kEscapeSequenceWait)) break;
  }
  terminalKeys.Expire(callerKeys);
}

// The inactivity warning in the work area.  Returns when a key came in the
// grace period (the work area is repainted); ends the program otherwise.
void InactivityWarning(double waitStart) {
  const WorkAreaNotice notice;
  notice.Show("\a\x1b[1;31mWARNING: Inactivity timeout in", "20 seconds, please press a key...");
  for (;;) {
    if (AnyKeyWaiting()) break;
    // Counted from the start of the wait, not from the warning: with a timeout of 300 and 310
    // seconds gone, 300 + 20 - 310 leaves 10.
    const double rest = gSession.inactivityTimeout + kGraceSeconds - Elapsed(waitStart);
    if (gSession.inactivityCheck && rest <= 0) {
      notice.Show("\a\x1b[1;31mWARNING: User inactive, dis-  ", "connecting...                    ");
      if (platform::Console().Headless()) platform::Console().PlainLine(" User inactive, disconnecting...");
      HangUp();
      platform::EndProgram(0);
    }
    // Sleeps at most a second at a time, so that AnyKeyWaiting, and CheckSession through it, keeps
    // running during the grace period. With the inactivity check switched off there is no deadline
    // and only a key ends the loop normally.
    WaitForKey(gSession.inactivityCheck ? std::min(rest, 1.0) : 1.0);
  }
  notice.Close();
}

// A local extended key: the SysOp's commands; other keys are swallowed.
void SysopCommand(int scanCode) {
  switch (scanCode) {
    case platform::scan::kF1:
    case platform::scan::kF2:
    case platform::scan::kF3:
      // Relies on the three scan codes being consecutive: F1 gives mode 1, F2 mode 2 and F3 mode
      // 3.
      gSession.statusBarMode = scanCode - platform::scan::kF1 + 1;
      CheckSession(true);
      break;
    case platform::scan::kF4: ExitToBbs(); break;
    case platform::scan::kF5: BeepUser(); break;
    case platform::scan::kF6: DisconnectUser(); break;
    case platform::scan::kF7: SendLineNoise(); break;
    case platform::scan::kF8:
      if (gSession.shellAndChatDisabled) ShowStatusLine(2, "DOS shell disabled at this time");
      else SysopDosShell();
      break;
    case platform::scan::kF10:
      if (gSession.shellAndChatDisabled) ShowStatusLine(2, "Chat mode disabled at this time");
      else SysopChat();
      break;
    case platform::scan::kUp:
      gSession.timeLimit += 300;
      RefreshTimeLeft();
      break;
    case platform::scan::kDown:
      gSession.timeLimit -= 300;
      RefreshTimeLeft();
      break;
    case platform::scan::kRight:
      gCaller.kbLeft += 100;
      RefreshKbLeft();
      break;
    case platform::scan::kLeft:
      gCaller.kbLeft -= 100;
      RefreshKbLeft();
      break;
    default:
      break;
  }
}

}  // namespace

bool RemoteKeyWaiting() {
  CheckSession(false);
  if (!callerKeys.empty()) return true;
  platform::CallerLine* line = SessionLine();
  return line != nullptr && line->DataWaiting();
}

void ForgetCallerKeys() {
  callerKeys.clear();
  terminalKeys = TerminalKeyDecoder{};
}

bool LocalKeyWaiting() {
  CheckSession(false);
  return platform::Console().KeyWaiting();
}

char DoorReadKey() {
  for (;;) {
    bool warned = false;
    const double waitStart = Stamp();
    double lastCheck = Stamp();
    for (;;) {
      ReleaseTimeSlice();
      RefreshTimeLeft();
      if (gSession.inactivityCheck && !warned && Elapsed(waitStart) >= gSession.inactivityTimeout) {
        InactivityWarning(waitStart);
        warned = true;
      }
      if (Elapsed(lastCheck) >= 1.0) {
        CheckSession(false);
        lastCheck = Stamp();
      }
      if (AnyKeyWaiting()) break;
      // No longer than to the next once-a-second check or the warning.
      double wait = 1.0 - Elapsed(lastCheck);
      if (gSession.inactivityCheck && !warned)
        wait = std::min(wait, gSession.inactivityTimeout - Elapsed(waitStart));
      WaitForKey(wait);
    }
    platform::CallerLine* line = SessionLine();
    if (callerKeys.empty() && line != nullptr && line->DataWaiting()) {
      TakeCallerBytes(*line);
      // A cursor or function key: nothing for the door; the wait starts again.
      if (callerKeys.empty()) continue;
    }
    if (!callerKeys.empty()) {
      const char key = callerKeys.front();
      callerKeys.erase(0, 1);
      gSession.lastKeyRemote = true;
      gSession.lastKeyLocal = false;
      return key;
    }
    gSession.lastKeyRemote = false;
    gSession.lastKeyLocal = true;
    ReleaseStatusMessage();  // the SysOp has seen it
    const int key = platform::Console().ReadKey();
    if (key != 0) return static_cast<char>(key);
    SysopCommand(platform::Console().ReadKey());
  }
}
