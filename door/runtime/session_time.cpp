#include "door/runtime/session_time.h"

#include <sched.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_session.h"
#include "door/runtime/session_line.h"
#include "platform/clock.h"

double SecondsSinceMidnight() { return platform::Now().SecondsSinceMidnight(); }

double SecondsLeft() {
  const double now = SecondsSinceMidnight();
  if (now < gSession.sessionStart) gSession.sessionStart -= 86400;
  return gSession.timeLimit - (now - gSession.sessionStart);
}

void UpdateMinutesLeft() {
  const double minutes = std::trunc(SecondsLeft() / 60.0);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  gCaller.minutesLeft = static_cast<std::int32_t>(minutes > kMax ? kMax : minutes < kMin ? kMin : minutes);
}

void DelayMs(std::uint16_t ms) {
  platform::Sleep(ms / 1000.0);
  EndSessionOnSignal();
}

void DelaySliced(std::uint16_t ms) {
  // Sleeping gives the processor away already; the slice bookkeeping stays.
  ReleaseTimeSlice();
  DelayMs(ms);
}

void ReleaseTimeSlice() {
  const double now = SecondsSinceMidnight();
  if (now >= gSession.lastSliceTime + gSession.sliceInterval / 100.0 || now < gSession.lastSliceTime) {
    gSession.lastSliceTime = now;
    sched_yield();
  }
}
