/*
 * Runs the menu loop: each round nets the daily counters, rewrites the labels whose condition
 * changed, places the cursor, reads one accepted key and runs its operation. The loop ends when
 * gCall.quit is set or AskQuit returns true. ShownMenuLabels holds the label state that is on the
 * screen, and the loop compares it with the state of the account.
 */
#include "door/bank/main_menu.h"

#include <string>

#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/main_screen.h"
#include "door/bank/net_off_pairs.h"
#include "door/correspondence/bank_options.h"
#include "door/correspondence/cheques.h"
#include "door/correspondence/external_modules.h"
#include "door/services/criminal_activity.h"
#include "door/services/investments.h"
#include "door/services/purchasing.h"
#include "door/services/transactions.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"

namespace {

// The four changeable items: row, wording for a true and a false condition.
void RewriteLabel(int row, bool shown, bool now, const char* whenTrue, const char* whenFalse) {
  // Both wordings of an item are padded to the same length, so the new one covers the old one
  // fully; a changed wording must keep to that.
  if (shown == now) return;
  DoorGotoXY(7, row);
  SetForeground(gSession.colourP);
  DoorWrite(now ? whenTrue : whenFalse);
}

void RewriteChangedLabels() {
  MenuLabelState& shown = ShownMenuLabels();
  const MenuLabelState now = CurrentMenuLabels();
  RewriteLabel(15, shown.timeLoanZero, now.timeLoanZero, "Deposit Time     ", "Time Loan Payment");
  RewriteLabel(16, shown.timeBankedPositive, now.timeBankedPositive, "Withdraw Time", "Time Loan    ");
  RewriteLabel(17, shown.kbLoanZero, now.kbLoanZero, "Deposit KB     ", "KB Loan Payment");
  RewriteLabel(18, shown.kbBankedPositive, now.kbBankedPositive, "Withdraw KB", "KB Loan    ");
  // This writes through the reference into the shared state. Without it a change back to the
  // earlier wording would go unnoticed.
  shown = now;
}

char ReadMenuKey() {
  static const std::string kKeys = "!12345678ABCQR";
  for (;;) {
    // The key is returned in upper case, so q and Q both reach case 'Q'; keys outside the list are
    // dropped and the loop reads on.
    const char key = UpperCase(std::string(1, DoorReadKey()))[0];
    if (kKeys.find(key) != std::string::npos) return key;
  }
}

}  // namespace

bool AskQuit() {
  ClearWorkArea();
  ShowWorkTitle("Quit");
  ShowWorkText("`NAre you sure you wish to quit back to `B[`P" + WorkAreaName(gSession.bbsName) + "`B]`N ? `B(`Py`B/`PN`B)");
  // A key other than Y counts as no, and the logo and prompt are drawn again for the menu.
  if (UpperCase(std::string(1, DoorReadKey())) == "Y") return true;
  ClearWorkArea();
  DrawLogo();
  ShowSelectPrompt();
  return false;
}

void MainMenu() {
  while (!gCall.quit) {
    NetOffPairs();
    RewriteChangedLabels();
    DoorGotoXY(71, kSelectRow);
    DoorWrite(ExpandColourCodes("`B[`NQ`B] `PQuit"));
    // The prompt has 8 characters without its colour code, so the cursor lands in column 3 + 8 =
    // 11.
    DoorGotoXY(kSelectColumn + static_cast<int>(StripColourCodes("`NSelect: ").size()), kSelectRow);

    const char key = ReadMenuKey();
    ClearSelectLine();
    switch (key) {
      case '!': QuickDepositQuit(); break;
      case '1': DepositTime(); break;
      case '2': WithdrawTime(); break;
      case '3': DepositKb(); break;
      case '4': WithdrawKb(); break;
      case '5': WriteCheque(kChequeMinutes); break;
      case '6': WriteCheque(kChequeKb); break;
      case '7': PurchasingMenu(); break;
      case '8': InvestmentsMenu(); break;
      case 'A': CriminalActivity(); break;
      case 'B': BankOptions(); break;
      case 'C': ExternalModulesMenu(); break;
      case 'Q':
        if (AskQuit()) return;
        break;
      case 'R': DrawMainScreen(); break;
    }
  }
}
