#include "door/runtime/child_output.h"

#include "door/runtime/session_line.h"
#include "platform/local_console.h"

void SendPendingOutput() {
  if (platform::CallerLine* line = SessionLine()) line->Drain();
  platform::Console().Refresh();
}
