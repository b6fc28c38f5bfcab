/*
 * Lets the caller steal a share of another user's banked minutes and KB. RobUser narrows things
 * down step by step: the caller's own opt-in, a name that is not his own, an existing account that
 * has opted in, a Y, and a number from the combination board. A wrong number goes to
 * CatchUserRobber, the right one to UserRobberyWon. The latter first builds both accounts' new
 * states, passbook entries and notices in memory, then hands them over in a single write, so
 * nothing is stored before the whole theft is known.
 */
#include "door/services/user_robbery.h"

#include <cstdint>
#include <string>

#include "common/real_convert.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/account_journal.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bank/main_screen.h"
#include "door/bank/passbook.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/key_input.h"
#include "door/runtime/line_input.h"
#include "door/runtime/work_area.h"
#include "door/services/caught_robber.h"
#include "door/services/penalty_sets.h"
#include "door/services/robbery_messages.h"
#include "door/services/robbery_rules.h"
#include "door/services/service_screen.h"

namespace {

constexpr int kLongestName = 35;

// Makes case and surrounding blanks irrelevant: " Alice Example " becomes "ALICE EXAMPLE". Both
// sides of a comparison must pass through it.
std::string NameKey(const std::string& name) { return Trim(UpperCase(name)); }

// The theft, once the combination opened the account.
void UserRobberyWon(const FoundAccount& found) {
  ShowWorkTitle("Access Granted");
  const BankAccount& before = found.account;
  const std::string& victim = before.userName;
  // With 1000 minutes banked and a rate of 0.25 the share is 250. If insurance covers 60, the
  // victim ends at 1000 - 250 + 60 = 810, while the caller still gains the full 250.
  const std::int32_t minutes = RobberyShare(before.timeBanked, gConfig.userRobWinTime);
  const std::int32_t kb = RobberyShare(before.kbBanked, gConfig.userRobWinKb);

  BankAccount robbed = before;
  robbed.timeBanked = AddClamped(robbed.timeBanked, -std::int64_t{minutes});
  robbed.kbBanked = AddClamped(robbed.kbBanked, -std::int64_t{kb});
  const bool insured = before.insuranceDays > 0;
  Reimbursement back;
  // Two states are kept because the victim's passbook shows the balance after the theft and again
  // after the payback. Without insurance `settled` stays equal to `robbed`.
  BankAccount settled = robbed;
  if (insured) {
    back = InsurancePayback(minutes, kb, PerClassValue(gConfig.insuranceCoverTime),
                            PerClassValue(gConfig.insuranceCoverKb));
    settled.timeBanked = AddClamped(settled.timeBanked, back.minutes);
    settled.kbBanked = AddClamped(settled.kbBanked, back.kb);
  }

  // One journalled step: the victim's record (written once with the theft
  // and the insurance together), the caller's gain on the caller's stored
  // record (and on gAccount), both sides' passbook entries and the victim's
  // notices, so that a crash loses, doubles or leaves untold nothing.
  AccountOperation gain{[&](BankAccount& account) {
                          account.timeBanked = AddClamped(account.timeBanked, minutes);
                          account.kbBanked = AddClamped(account.kbBanked, kb);
                        },
                        {}, {}};
  // The change is tried on a copy to get the balance for the caller's passbook entry; gAccount is
  // not touched here. Since the function runs more than once, it must do nothing but adjust the
  // account it is given. It also refers to this function's locals, so it must not be kept after
  // the return.
  BankAccount gained = gAccount;
  gain.change(gained);
  gain.passbook.push_back(StampPassbookEntry(victim, MakePassbookEntry(kItemROB, kb, 0, minutes, 0, robbed)));
  if (insured)
    gain.passbook.push_back(
        StampPassbookEntry(victim, MakePassbookEntry(kItemINS, 0, back.kb, 0, back.minutes, settled)));
  // The amounts sit in the incoming places here and in the outgoing ones in the victim's entry, so
  // the same theft reads as a gain on one side and a loss on the other.
  gain.passbook.push_back(MakePassbookEntry(kItemROB, 0, kb, 0, minutes, gained));
  gain.messages.push_back({"Vaulteron Criminology", victim, "Robbery",
                           "`NSomeone has broken into your account and stolen `B[`P" + MinutesAndKb(minutes, kb) + "!"});
  if (insured)
    gain.messages.push_back({"Vaulteron Insurance", victim, "Insurance Coverage",
                             "`NYou have been reimbursed `B[`P" + MinutesAndKb(back.minutes, back.kb) +
                                 " for the preceeding theft."});
  // Takes `settled`, not `robbed`; otherwise the victim would be told of a payback that his record
  // lacks.
  WriteOtherAccountWithAccount(found.index, settled, gain);

  WriteLog("Stole " + FormatThousands(minutes) + " minutes & " + FormatThousands(kb) + " KB from " + victim + "!");

  ShowWorkText("`NUser's account successfully accessed.  Transferred `B[`P" +
               LongToStr(RatePercent(gConfig.userRobWinTime)) + "%`B]`N of user's time and" + " `B[`P" +
               LongToStr(RatePercent(gConfig.userRobWinKb)) + "%`B]`N of user's KB `B(`P" +
               FormatThousands(minutes) + "`N Mins, `P" + FormatThousands(kb) +
               "`N KB`B)`N to your account.  `|Press any key...");
  DoorReadKey();
}

}  // namespace

void RobUser(const CombinationBoard& board) {
  const char* const kDenied = "Access Denied";
  if (gAccount.robbingEnabled == 0) {
    ShowWorkNotice(kDenied,
                   "`NSorry, you disabled user robbing the first time you entered Vaulteron.  Due to this, you "
                   "cannot rob other users or be robbed by them.  Press any key...");
    return;
  }
  ClearWorkArea();
  AskOnSelectLine("`NEnter name of user to rob: ");
  std::string typed;
  ReadLine(typed, kLongestName);
  const std::string name = NameKey(typed);
  ClearSelectLine();
  if (name.empty()) return;

  // Either name is enough to stop. The theft takes victim and caller to be two separate records,
  // and the loss and the gain would collide on a single one.
  if (name == NameKey(gCaller.name) || name == NameKey(gAccount.userName)) {
    ShowWorkTitle("Split Personality");
    ShowWorkText("`NYou reach into your pocket and take out $5... Muahahaha... he'll never know...");
    WriteLog("Stupid user -- Tried to rob his/her self");
    DoorReadKey();
    return;
  }
  const FoundAccount found = FindAccount(name);
  // Must be tested before found.account is used: a negative index means there is no account behind
  // it.
  if (found.index < 0) {
    WriteLog("Attempted to rob " + name + ": User not found");
    AskOnSelectLine("`NUser not found in bank files.  Please check the userlist.  Press any key...");
    DoorReadKey();
    return;
  }
  if (found.account.robbingEnabled == 0) {
    ShowWorkNotice(kDenied,
                   "`NSorry, the user who you are trying to rob has disabled user robbing.Due to this, he cannot be "
                   "robbed or rob anyone else.  Press any key...");
    return;
  }
  AskOnSelectLine("`NChances of success are `B[`P1 in 6`B]`N.  Proceed `B(`Py`B/`PN`B)`N? ");
  const char key = ReadUpperKey();
  ClearSelectLine();
  if (key != 'Y') return;

  const int typedNumber = ReadCombination(board, "User Robbery", " `|`|`NTry Which Account Number: ");
  // Zero means no number was chosen; the attempt ends here without theft or penalty.
  if (typedNumber == 0) return;
  ClearWorkArea();
  // The theft follows without an else, so this relies on CatchUserRobber not returning.
  if (!CombinationOpens(typedNumber)) CatchUserRobber(found.account.userName);
  UserRobberyWon(found);
  ClearSelectLine();
}
