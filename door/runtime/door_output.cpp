#include "door/runtime/door_output.h"

#include <string>

#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "platform/local_console.h"

namespace {

// A page is a few kilobytes; more than this between two waits goes out in
// pieces of this size (without a drain) rather than piling up.
constexpr std::size_t kGatherLimit = 32 * 1024;

std::string gathered;    // for the caller, not yet handed to the line
bool undrained = false;  // handed to the line since the last drain

void SendGathered(platform::CallerLine& line) {
  if (gathered.empty()) return;
  line.Send(gathered);
  gathered.clear();
  undrained = true;
}

void Gather(std::string_view text) {
  platform::CallerLine* line = SessionLine();
  if (line == nullptr) return;
  gathered += text;
  if (gathered.size() >= kGatherLimit) SendGathered(*line);
}

}  // namespace

void DoorWrite(std::string_view text) {
  ReleaseTimeSlice();
  if (SessionLine() != nullptr && gSession.ansi) {
    // A row that fills the 80 columns goes on at the next row's start on
    // every terminal, not only on one that wraps right there.
    Gather(LocalPutTextPlacingWraps(text));
  } else {
    Gather(text);
    LocalPutText(text);
  }
  RefreshLocalScreen();
  ReleaseTimeSlice();
}

void DoorWriteLn(std::string_view text) {
  CheckSession(false);
  std::string withEnd(text);
  withEnd += "\r\n";
  DoorWrite(withEnd);
}

void RemoteWrite(std::string_view text) {
  CheckSession(false);
  Gather(text);
}

void FlushDoorOutput() {
  if (platform::CallerLine* line = SessionLine()) {
    SendGathered(*line);
    if (undrained) line->Drain();
  } else {
    gathered.clear();
  }
  undrained = false;
  platform::Console().ShowHeldBack();
}

void RefreshLocalScreen() { platform::Console().RefreshThrottled(); }
