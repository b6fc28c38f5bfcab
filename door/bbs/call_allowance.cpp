/*
 * Bounds what moves between the call and the bank by the room the current host reports for
 * gCaller. The room is asked for anew each time, so a figure from here may be stale after the next
 * movement.
 */
#include "door/bbs/call_allowance.h"

#include <algorithm>

#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_session.h"

namespace {

std::int32_t Capped(std::int32_t wanted, std::int64_t room) {
  // Zero and negative amounts pass unchanged. Wanted 50 with room 30 gives 30, and with room -5
  // gives 0.
  if (wanted <= 0) return wanted;
  return static_cast<std::int32_t>(std::min<std::int64_t>(wanted, std::max<std::int64_t>(room, 0)));
}

}  // namespace

bool CallAllowanceTradable() { return CurrentBbsHost().TakesAllowanceBack(); }

AllowanceRoom CallRoom() { return CurrentBbsHost().Room(gCaller); }

std::int32_t CapMinutesOut(std::int32_t wanted) { return Capped(wanted, CallRoom().minutesOut); }
std::int32_t CapMinutesIn(std::int32_t wanted) { return Capped(wanted, CallRoom().minutesIn); }
std::int32_t CapKbOut(std::int32_t wanted) { return Capped(wanted, CallRoom().kbOut); }
std::int32_t CapKbIn(std::int32_t wanted) { return Capped(wanted, CallRoom().kbIn); }

std::int32_t MinutesLeftToDraw(std::int32_t kept) {
  // With 60 minutes left, room for 20 and 10 kept, the draw may reckon with 30.
  return static_cast<std::int32_t>(std::min<std::int64_t>(gCaller.minutesLeft, CallRoom().minutesOut + kept));
}

std::int32_t KbLeftToDraw(std::int32_t kept) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(gCaller.kbLeft, CallRoom().kbOut + kept));
}

void MoveMinutesIntoCall(std::int64_t minutes) {
  // The limit counts seconds: 15 minutes add 900.
  gSession.timeLimit += static_cast<double>(minutes) * 60.0;
  gCaller.minutesIntoCall += minutes;
}

std::string MinutesOutNoteFor(std::int32_t uncapped, std::int32_t maximum) {
  const std::int64_t room = CallRoom().minutesOut;
  // No note when the cap took nothing off, unless the room is used up.
  if (maximum >= uncapped && room > 0) return {};
  return CurrentBbsHost().MinutesOutNote(gCaller, room);
}

std::string ClosedTradeText() { return "`NClosed: this BBS takes no time or KB back from the bank."; }
