/*
 * Sends the caller's gathered output, then refreshes the local screen.
 */
#include "door/runtime/child_output.h"

#include "door/runtime/door_output.h"
#include "platform/local_console.h"

void SendPendingOutput() {
  FlushDoorOutput();
  platform::Console().Refresh();
}
