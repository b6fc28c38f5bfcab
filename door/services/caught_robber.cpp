#include "door/services/caught_robber.h"

#include <cstdint>

#include "common/real_convert.h"
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bank/passbook.h"
#include "door/bank/save_on_exit.h"
#include "door/bank/startup.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"
#include "door/services/penalty_sets.h"
#include "door/services/robbery_messages.h"
#include "door/services/service_screen.h"

namespace {

// The opening must end with an open bracket and its colour code, because the text goes straight on
// with the percentage and closes the bracket.
std::string FailureText(const std::string& opening, const RobPenalty& set, const CallLoss& loss) {
  return opening + LongToStr(RatePercent(set.timeLeftFineRate)) + "%`B]`N " + " of time and `B[`P" +
         LongToStr(RatePercent(set.kbLeftFineRate)) + "%`B]`N of KB `B(`P" + FormatThousands(loss.minutes) +
         "`N Mins, `P" + FormatThousands(loss.kb) + "`N KB`B)`N.  `|Press any key...";
}

std::string LostText(const CallLoss& loss) {
  return FormatThousands(loss.minutes) + " minutes & " + FormatThousands(loss.kb) + " KB";
}

// The account's penalty and the call's losses, on file together in one save
// of the call (the drop file with the reduced allowance, then the account
// with the penalty) before anyone is told of the attempt and before the
// pages: a caller who is cut off while reading them has paid all of it.
CallLoss ChargeCaller(const RobPenalty& set, std::uint16_t mask) {
  // The share is of the whole allowance, so a call well under way goes below
  // zero: the caught sequence is shown to its end all the same, and the call
  // ends with it.
  gSession.timeLimitHeld = true;
  UpdateMinutesLeft();
  CallLoss loss =
      CaughtLoss(gSession.timeLimit, gCaller.minutesLeft, gCaller.kbLeft, set.timeLeftFineRate, set.kbLeftFineRate);
  // The call loses only what its host takes back.
  loss.minutes = CapMinutesOut(loss.minutes);
  loss.kb = CapKbOut(loss.kb);
  ChargePenalty(gAccount.robPenalty, set, mask);
  gCaller.kbLeft = AddClamped(gCaller.kbLeft, -std::int64_t{loss.kb});
  TakeMinutesFromCall(loss.minutes);
  RefreshKbLeft();
  // The fines' passbook entry goes in the same save.
  PostPassbook(kItemROB, loss.kb, 0, loss.minutes, 0);
  SaveCallNow();
  return loss;
}

// The pages after the failure text, then the forced return.
[[noreturn]] void SendBack(const RobPenalty& set, std::uint16_t mask) {
  ShowWorkNotice("You also lost...", PenaltyListText(set, mask));
  ShowWorkNotice("Return to BBS", "`NFor security reasons, you will now be returned to the BBS.  Press any key...");
  LeaveBank(true);
}

}  // namespace

void CatchBankRobber() {
  ShowWorkTitle("Access Denied");
  const RobPenalty& set = CallersPenaltySet();
  const std::uint16_t mask = gConfig.bankRobPenaltyItems;
  const CallLoss loss = ChargeCaller(set, mask);
  ShowWorkText(FailureText("`NBank breach failed.  Deducted `B[`P", set, loss));
  WriteLog("Caught robbing bank: Lost " + LostText(loss));
  DoorReadKey();
  SendBack(set, mask);
}

void CatchUserRobber(const std::string& victimName) {
  ShowWorkTitle("Access Denied");
  const RobPenalty& set = CallersPenaltySet();
  const std::uint16_t mask = gConfig.userRobPenaltyItems;
  const CallLoss loss = ChargeCaller(set, mask);
  TellVictim("Vaulteron Criminology", victimName, "Robbery",
             "`B[`P" + gAccount.userName + "`B]`N attempted to break into your account but was caught in the act, " +
                 "and was charged `B[`P" + MinutesAndKb(loss.minutes, loss.kb) + ".");
  WriteLog("Was caught breaking into " + victimName + "'s account -- Lost " + LostText(loss));
  ShowWorkText(FailureText("`NUser rob failed.  Deducted `B[`P", set, loss));
  DoorReadKey();
  SendBack(set, mask);
}
