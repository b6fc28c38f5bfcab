#include "door/runtime/session_time.h"

#include <sched.h>

#include <cstdint>

#include "common/real_convert.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_output.h"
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
  // The seconds are differences of times of day in hundredths, which have no
  // exact binary form: a whole number of minutes may come out a hair below it.
  gCaller.minutesLeft = RealToLong(SecondsLeft() / 60.0);
}

void DelayMs(std::uint16_t ms) {
  FlushDoorOutput();  // what was written reaches the caller before the pause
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
