/*
 * Sells days of theft insurance in one pass: two pages explain the cover and the price, the fee is
 * checked against the balances and the call, and the number of days is asked. Nothing is charged
 * until a number above zero is given; then the balances pay first and the call pays the rest. A
 * caller whose account has robbing disabled is turned away before any of this.
 */
#include "door/services/insurance.h"

#include <cstdint>
#include <string>

#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"
#include "door/services/purchase_rules.h"
#include "door/services/transaction_maxima.h"
#include "door/services/service_screen.h"

namespace {

constexpr const char* kTitle = "Theft Insurance";

}  // namespace

void BuyInsurance() {
  if (gAccount.robbingEnabled == 0) {
    ShowWorkNotice(kTitle,
                   "`NSince you disabled user robbing the first time you entered Vaulteron, insurance is not "
                   "neccessary as you cannot be robbed.  Press any key...");
    return;
  }
  // Read once, so that the price shown, the check and the charge all use the same two figures.
  const std::int32_t feeTime = PerClassValue(gConfig.insuranceFeeTime);
  const std::int32_t feeKb = PerClassValue(gConfig.insuranceFeeKb);
  ShowWorkNotice(kTitle,
                 "`NTheft insurance protects you from theft by other users of Vaulteron.  If you get robbed, "
                 "insurance will cover up to `B[`P" +
                     FormatThousands(PerClassValue(gConfig.insuranceCoverTime)) + "`B]`N minutes and `B[`P" +
                     FormatThousands(PerClassValue(gConfig.insuranceCoverKb)) + "`B]`N KB. `|Press any key...");
  ShowWorkNotice(kTitle, "`NInsurance costs a base fee of `B[`P" + FormatThousands(feeTime) + "`B]`N mins & " +
                             "`B[`P" + FormatThousands(feeKb) + "`B]`N KB, plus a daily premium of `B[`P" +
                             PercentOneDecimal(gConfig.insurancePremiumTime) + "%`B]`N of the time " + "& `B[`P" +
                             PercentOneDecimal(gConfig.insurancePremiumKb) +
                             "%`B]`N of the KB in your account per day. `|Press any key...");

  // The pages above wait for keys while the call's time runs on, so the minutes are brought up to
  // date before the check.
  UpdateMinutesLeft();
  // The call pays only what its host takes back.
  if (!InsuranceAffordable(gAccount.timeBanked, MinutesLeftToDraw(kMinutesKeptInCall), gAccount.kbBanked,
                           KbLeftToDraw(0), feeTime, feeKb)) {
    ShowWorkNotice(kTitle,
                   "`NSorry, you do not have enough net time or KB to purchase insurance.  Press any key...");
    return;
  }

  // The text is kept for the log line, while the number is what gets added. The maximum offered is
  // 31 less the days held, so 20 held leaves 11.
  std::string typed;
  std::int32_t days = 0;
  const bool given = AskAmount(kTitle, "`NHow many days of insurance would you like to purchase? `B[`PMax=`H",
                               InsuranceDaysOffered(gAccount.insuranceDays), typed, days);
  // The answer field leaves its background set; resetting it here covers the early return as well.
  SetBackground(0);
  if (!given || days < 1) return;

  // The fee is charged at every purchase, however few the days.
  const FeeSplit time = SplitFee(gAccount.timeBanked, feeTime);
  // A balance of 30 against a fee of 50 ends at 0 and the call gives 20; a balance of 80 ends at
  // 30 and the call gives nothing.
  gAccount.timeBanked = time.banked;
  if (time.fromCall > 0) TakeMinutesFromCall(time.fromCall);
  const FeeSplit kb = SplitFee(gAccount.kbBanked, feeKb);
  gAccount.kbBanked = kb.banked;
  // Widened to 64 bits before the sign is turned; when the balance covers the fee this adds 0.
  gCaller.kbLeft = AddClamped(gCaller.kbLeft, -std::int64_t{kb.fromCall});
  gAccount.insuranceDays = AddClamped(gAccount.insuranceDays, days);

  ClearWorkArea();
  WriteLog("Purchasing " + typed + " days of theft insurance");
  ShowWorkNotice(kTitle, "`NYou now have `B[`P" + LongToStr(gAccount.insuranceDays) +
                             "`B]`N days of insurance left." +
                             "  The daily premium will be deducted each night while insurance is active.  Press any "
                             "key...");
}
