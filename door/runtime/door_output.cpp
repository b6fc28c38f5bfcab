#include "door/runtime/door_output.h"

#include <string>

#include "door/runtime/ansi_interpreter.h"
#include "door/runtime/session.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"
#include "platform/local_console.h"

void DoorWrite(std::string_view text) {
  ReleaseTimeSlice();
  platform::CallerLine* line = SessionLine();
  // One write for the whole text; the drain below makes sure it has gone out
  // before the program goes on.
  if (line) line->Send(text);
  LocalPutText(text);
  platform::Console().Refresh();
  ReleaseTimeSlice();
  if (line) line->Drain();
}

void DoorWriteLn(std::string_view text) {
  CheckSession(false);
  std::string withEnd(text);
  withEnd += "\r\n";
  DoorWrite(withEnd);
}

void RemoteWrite(std::string_view text) {
  CheckSession(false);
  if (platform::CallerLine* line = SessionLine()) line->Send(text);
}
