#include "door/runtime/sysop_keys.h"

#include <string>
#include <vector>

#include "door/runtime/door_output.h"
#include "door/runtime/session.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "door/runtime/status_bar.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/program_end.h"
#include "platform/random.h"

namespace {

double Stamp() { return platform::AbsoluteSeconds(platform::Now()); }

// The ten-second question of F4 and F6 on the status bar, counting down once
// a second.  Only the local keyboard answers (the caller's keys wait on the
// line); true for Y or y, false for any other key or after 11 seconds.
bool SysopConfirms(const char* question, bool releaseSlices) {
  ShowStatusLine(1, question);
  ShowStatusLine(2, "Please press Y to confirm [10]");
  platform::LocalConsole& console = platform::Console();
  const double start = Stamp();
  int shown = 0;
  while (!console.KeyWaiting()) {
    const int elapsed = static_cast<int>(Stamp() - start);
    if (elapsed >= 11) return false;
    if (elapsed != shown) {
      shown = elapsed;
      ShowStatusLine(2, "Please press Y to confirm [" + std::to_string(10 - elapsed) + "]");
    }
    if (releaseSlices) ReleaseTimeSlice();
    FlushDoorOutput();  // the countdown is drawn before the wait
    const std::vector<int> descriptors{console.WaitDescriptor()};
    platform::CurrentClock().Wait(descriptors, shown + 1 - (Stamp() - start));
    EndSessionOnSignal();
  }
  const int key = console.ReadKey();
  if (key == 0) console.ReadKey();  // an extended key says no
  return key == 'Y' || key == 'y';
}

[[noreturn]] void ReturnToBbs(const char* line2) {
  ShowStatusLine(1, "Program terminated by SysOp!");
  ShowStatusLine(2, line2);
  DelaySliced(2400);
  platform::EndProgram(0);
}

}  // namespace

void ExitToBbs() {
  // The exit procedure releases the line without dropping it: the caller goes back to the BBS.
  if (SysopConfirms("User will be returned to the BBS.", false)) ReturnToBbs("Returning to BBS...");
}

void DisconnectUser() {
  if (!SysopConfirms("User will be terminated.", true)) return;
  const platform::CallerLine* line = SessionLine();
  // Without DTR (a pseudo-terminal, the standard streams) the BBS must end the call.
  if (line != nullptr && !line->CanHangUp()) ReturnToBbs("This line cannot be hung up, returning to BBS...");
  HangUp();
  platform::EndProgram(0);
}

void BeepUser() {
  ShowStatusLine(1, "Beep!");
  ShowStatusLine(2, "");
  RemoteWrite("\a");
  platform::Console().Sound(5000, 50);
  platform::Console().Sound(3000, 50);
  CheckSession(false);
}

void SendLineNoise() {
  platform::ReseedRandom();
  const std::uint32_t count = platform::Random(64);
  for (std::uint32_t i = 0; i < count; ++i) {
    char c = 7;
    while (c == 7) c = static_cast<char>(platform::Random(254));
    DoorWrite(std::string(1, c));
  }
}
