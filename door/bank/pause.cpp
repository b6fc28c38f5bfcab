#include "door/bank/pause.h"

#include <cstdint>

#include "door/bank/call_state.h"
#include "door/runtime/session_line.h"
#include "door/runtime/session_time.h"

void Pause(int times) {
  for (int i = 0; i < times; ++i) {
    // In short steps, so that a caller who hangs up or a signal ends the
    // program at once, even while the start-up holds the session checks.
    constexpr int kStepMs = 250;
    for (int left = gCall.pauseMs; left > 0; left -= kStepMs) {
      EndSessionOnCarrierLoss();
      DelaySliced(static_cast<std::uint16_t>(left > kStepMs ? kStepMs : left));
    }
    EndSessionOnCarrierLoss();
  }
}
