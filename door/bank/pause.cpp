#include "door/bank/pause.h"

#include <cstdint>

#include "door/bank/call_state.h"
#include "door/runtime/session_time.h"

void Pause(int times) {
  for (int i = 0; i < times; ++i) {
    // The delay takes at most 65535 ms at a time.
    for (int left = gCall.pauseMs; left > 0; left -= 60000)
      DelaySliced(static_cast<std::uint16_t>(left > 60000 ? 60000 : left));
  }
}
