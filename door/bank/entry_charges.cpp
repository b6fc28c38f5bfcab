/*
 * Lowers the minutes and KB left to the call in memory and, as a separate step, shows the caller a
 * page that waits for a key.
 */
#include "door/bank/entry_charges.h"

#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/main_screen.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"

void TakeFromCall(std::int32_t minutes, std::int32_t kb) {
  MoveMinutesIntoCall(-std::int64_t{minutes});
  UpdateMinutesLeft();
  // Subtracted in 64 bits and then clamped, so an extreme amount cannot wrap round.
  gCaller.kbLeft = ClampToLong(std::int64_t{gCaller.kbLeft} - kb);
}

void ShowTakenFromCall(const std::string& title, std::int32_t minutes, std::int32_t kb, const std::string& rest) {
  ClearWorkArea();
  ShowWorkTitle(title);
  std::string text;
  if (kb > 0) text += "`B[`P" + LongToStr(kb) + "`B]`N KB";
  if (kb > 0 && minutes > 0) text += " and ";
  if (minutes > 0) text += "`B[`P" + LongToStr(minutes) + "`B]`N minutes";
  ShowWorkText(text + rest + " `|`|Press any key...");
  DoorReadKey();
  // The page is wiped and the logo redrawn only after the key.
  ClearWorkArea();
  DrawLogo();
}
