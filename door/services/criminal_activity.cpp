/*
 * Runs one visit to the robbery menu, ending back at the main menu unless the caller is caught.
 * The board is drawn before the first key and handed to either robbery, so its numbers hold for
 * the whole visit. A bank robbery asks for a go-ahead, then for a combination, and ends either in
 * CatchBankRobber, which never returns, or in a credit to gAccount that is saved before it is
 * announced.
 */
#include "door/services/criminal_activity.h"

#include <cstdint>
#include <string>

#include "common/real_convert.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bank/main_screen.h"
#include "door/bank/passbook.h"
#include "door/bank/save_on_exit.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"
#include "door/services/bank_totals.h"
#include "door/services/caught_robber.h"
#include "door/services/combination_board.h"
#include "door/services/penalty_sets.h"
#include "door/services/robbery_rules.h"
#include "door/services/service_screen.h"
#include "door/services/user_robbery.h"

namespace {

// Builds its pages from the same penalty set and item mask that CatchBankRobber charges; the two
// must stay in step, or the caller is warned of the wrong losses.
void ViewPenalties() {
  const RobPenalty& set = CallersPenaltySet();
  ShowWorkNotice("If caught robbing you will lose...", PenaltyListText(set, gConfig.bankRobPenaltyItems));
  ShowWorkNotice("If caught robbing you will also...", CallFineText(set));
}

void BankRobberyWon() {
  ShowWorkTitle("Access Granted");
  const BankTotals totals = TotalBanked();
  const std::int32_t minutes = RobberyShare(totals.time, gConfig.bankRobWinTime);
  const std::int32_t kb = RobberyShare(totals.kb, gConfig.bankRobWinKb);
  gAccount.timeBanked = AddClamped(gAccount.timeBanked, minutes);
  gAccount.kbBanked = AddClamped(gAccount.kbBanked, kb);
  // The amounts run KB out, KB in, minutes out, minutes in: a win fills the second and fourth, a
  // caught robber's fines the first and third.
  PostPassbook(kItemROB, 0, kb, 0, minutes);
  // The gain and its entry on file together, in one save of the call, before
  // the caller is told.
  SaveCallNow();
  ShowWorkText("`NBank successfully accessed.  Transferred `B[`P" + LongToStr(RatePercent(gConfig.bankRobWinTime)) +
               "%`B]`N of bank's net time and" + " `B[`P" + LongToStr(RatePercent(gConfig.bankRobWinKb)) +
               "%`B]`N of bank's net KB `B(`P" + FormatThousands(minutes) + "`N Mins, `P" + FormatThousands(kb) +
               "`N KB`B)`N to your account.  `|Press any key...");
  WriteLog("Robbed bank: Received " + FormatThousands(minutes) + " minutes & " + FormatThousands(kb) + " KB");
  DoorReadKey();
}

void RobBank(const CombinationBoard& board) {
  ClearWorkArea();
  AskOnSelectLine(
      "`NChances of success are `B[`P1 in 6`B]`N.  Proceed `B(`Py`B/`Pn`B/`PV`Niew Penalties`B)`N? ");
  const char key = ReadUpperKey();
  // The question stays under the penalty pages.
  if (key == 'V') ViewPenalties();
  ClearSelectLine();
  // V also ends here once its pages are read, so the caller has to come back through the menu to
  // rob.
  if (key != 'Y') return;

  const int typed = ReadCombination(board, "Bank Robbery", " `|`|`NTry Which Vault Combination: ");
  if (typed == 0) return;
  ClearWorkArea();
  // A miss does not come back from this call, which is why the win below needs no else.
  if (!CombinationOpens(typed)) CatchBankRobber();
  BankRobberyWon();
}

}  // namespace

void CriminalActivity() {
  const CombinationBoard board = DrawCombinationBoard();
  ShowWorkPage("Criminal Activity", "`B[`P1`B]`N Rob Bank `|`B[`P2`B]`N Rob User `|`B[`PQ`B]`N Quit `|`|Select: ");
  // One choice ends the visit, even a robbery the caller declined; unlisted keys are ignored.
  for (;;) {
    const char key = ReadUpperKey();
    if (key == '1') RobBank(board);
    if (key == '2') RobUser(board);
    if (key == '1' || key == '2' || key == 'Q' || key == '\r') break;
  }
  // A question or notice of the select line goes with the work area.
  ClearSelectLine();
  BackToMenu();
}
