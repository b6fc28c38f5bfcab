/*
 * Takes minutes and KB still owed from the nightly run out of the present call, as far as the host
 * allows, lowers the owed fields in gAccount by the same amounts, then logs and shows them. It
 * returns early, with no change and no notice, when nothing is owed, the host takes nothing back
 * or nothing can be paid now.
 */
#include "door/bank/owed_bbs_charges.h"

#include <algorithm>

#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/loan_collection.h"
#include "door/bank/main_screen.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_host.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"

OwedTaken OwedPayable(std::int32_t minutesOwed, std::int32_t kbOwed, std::int64_t minutesRoom, std::int64_t kbRoom) {
  const auto payable = [](std::int32_t owed, std::int64_t room) {
    // With 40 owed and room for 25 the result is 25; a negative room gives 0. The upper bound
    // keeps the cast to 32 bits from losing anything.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min<std::int64_t>(owed, room), 0, INT32_MAX));
  };
  return {payable(minutesOwed, minutesRoom), payable(kbOwed, kbRoom)};
}

void CollectOwedBbsCharges() {
  if (gAccount.bbsTimeOwed <= 0 && gAccount.bbsKbOwed <= 0) return;
  // A host that takes nothing back is never charged (the night keeps none
  // owed for it); what a change of host left waits.
  if (!CurrentBbsHost().TakesAllowanceBack()) return;
  const AllowanceRoom room = CallRoom();
  const OwedTaken t = OwedPayable(gAccount.bbsTimeOwed, gAccount.bbsKbOwed, room.minutesOut, room.kbOut);
  if (t.minutes == 0 && t.kb == 0) return;
  MoveMinutesIntoCall(-std::int64_t{t.minutes});
  UpdateMinutesLeft();
  gCaller.kbLeft = ClampToLong(std::int64_t{gCaller.kbLeft} - t.kb);
  gAccount.bbsTimeOwed = ClampToLong(std::int64_t{gAccount.bbsTimeOwed} - t.minutes);
  // Only the part taken is subtracted: of 40 KB owed with 25 taken, 15 stay in the account.
  gAccount.bbsKbOwed = ClampToLong(std::int64_t{gAccount.bbsKbOwed} - t.kb);
  ShowBalanceColumn();
  WriteLog("Nightly BBS charges taken: " + LongToStr(t.minutes) + " minutes, " + LongToStr(t.kb) + " KB");

  ClearWorkArea();
  ShowWorkTitle("Nightly Charges");
  ShowWorkText(TakenAmountsText(t.kb, t.minutes) +
               " the bank charged overnight (fines, loan collection) have been taken from your BBS allowance. "
               "`|`|Press any key...");
  DoorReadKey();
  ClearWorkArea();
  DrawLogo();
}
