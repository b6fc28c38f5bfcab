#pragma once
// The call's allowance as the host lets the bank trade in it: the bounds of
// every movement between the call and the bank, so that nothing leaves or
// enters the call that the host will not take back.
#include <cstdint>
#include <string>

#include "door/bbs/bbs_host.h"

// False when the host takes nothing back: every trade with the call is closed.
bool CallAllowanceTradable();
AllowanceRoom CallRoom();
// `wanted` (when above 0) held to what the host lets leave or enter the call now.
std::int32_t CapMinutesOut(std::int32_t wanted);
std::int32_t CapMinutesIn(std::int32_t wanted);
std::int32_t CapKbOut(std::int32_t wanted);
std::int32_t CapKbIn(std::int32_t wanted);
// The minutes or KB left in the call that a draw on it may reckon with: what
// is left, but no more than the host lets leave beyond `kept`, which stays.
std::int32_t MinutesLeftToDraw(std::int32_t kept);
std::int32_t KbLeftToDraw(std::int32_t kept);
// Moves minutes into the call (negative: out of it): the session's time limit
// and the call's net movement, which the way back of some hosts carries.
void MoveMinutesIntoCall(std::int64_t minutes);
// For the deposit screens: why at most `maximum` minutes may leave, when the
// host bounds it there; empty otherwise.
std::string MinutesOutNoteFor(std::int32_t uncapped, std::int32_t maximum);
// The one line a closed trade's key shows.
std::string ClosedTradeText();
