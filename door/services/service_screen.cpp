/*
 * Carries a service's dialogue through the work area, from the titled page and the caller's key or
 * amount to the redrawn menu. AskAmount leaves the input field's background set, so a service that
 * called it must finish with EndAmountDialogue, whether or not an amount came back. A refusal by
 * RefusedAsClosed has already gone back to the menu, so its caller just returns.
 */
#include "door/services/service_screen.h"

#include "common/text.h"
#include "door/bbs/call_allowance.h"
#include "door/bank/main_screen.h"
#include "door/bank/pause.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"
#include "door/services/amount_field.h"

bool AskAmount(const std::string& title, const std::string& prompt, std::int32_t maximum, std::string& typed,
               std::int32_t& amount) {
  ClearWorkArea();
  ShowWorkTitle(title);
  ShowWorkText(prompt + FormatThousands(maximum) + "`B] `|`|`P=`B> ");
  typed = ReadAmountField(maximum);
  // The test is on the text, not on the number; `amount` is left untouched when nothing was
  // entered.
  if (typed.empty()) return false;
  amount = StrToLong(typed);
  return true;
}

void BackToMenu() {
  ShowBalanceColumn();
  ClearWorkArea();
  DrawLogo();
  ShowSelectPrompt();
}

void EndAmountDialogue() {
  SetBackground(0);
  BackToMenu();
}

void TakeMinutesFromCall(std::int32_t minutes) {
  // Widened before the sign is turned, so that even the lowest 32-bit value can be negated.
  MoveMinutesIntoCall(-std::int64_t{minutes});
  RefreshTimeLeft();
}

bool RefusedAsClosed(const std::string& title) {
  if (CallAllowanceTradable()) return false;
  ShowWorkRefusal(title, ClosedTradeText());
  BackToMenu();
  return true;
}

void ShowWorkPage(const std::string& title, const std::string& text) {
  ClearWorkArea();
  ShowWorkTitle(title);
  ShowWorkText(text);
}

void ShowWorkNotice(const std::string& title, const std::string& text) {
  ShowWorkPage(title, text);
  DoorReadKey();
}

void ShowWorkRefusal(const std::string& title, const std::string& text) {
  ShowWorkPage(title, text);
  Pause();
}

void AskOnSelectLine(const std::string& text) {
  DoorGotoXY(kSelectColumn, kSelectRow);
  DoorWrite(ExpandColourCodes(text));
}

char ReadUpperKey() { return UpperChar(DoorReadKey()); }
