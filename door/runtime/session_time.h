#pragma once
// Session time: seconds since midnight, the caller's time left, and pauses.
#include <cstdint>

// Time of day of the current clock, with hundredths.
double SecondsSinceMidnight();
// gSession.timeLimit - (now - sessionStart); moves sessionStart back a day
// when midnight has passed.  May be negative.
double SecondsLeft();
// gCaller.minutesLeft := whole minutes of SecondsLeft (truncated, clamped).
void UpdateMinutesLeft();
// Pauses; both sleep (no busy waiting) and end after their duration even when
// midnight passes.  A terminating signal cuts them short.
void DelayMs(std::uint16_t ms);
void DelaySliced(std::uint16_t ms);
// Gives up the processor when the slice interval has passed (no multitasker
// to hand it to: a yield at most).
void ReleaseTimeSlice();
