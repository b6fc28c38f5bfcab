/*
 * Runs the purchasing menu and the two exchanges between banked KB and banked minutes. BuyTime and
 * BuyKb each describe their direction in a Purchase whose references point into gAccount, and Buy
 * carries it through: refusals, amount, price, confirmation, booking, log. Buy changes nothing in
 * the account before the caller answers Y. It leaves its last page on the screen, and
 * PurchasingMenu restores the main menu once for all three choices.
 */
#include "door/services/purchasing.h"

#include <cstdint>
#include <string>

#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/config.h"
#include "door/bank/main_screen.h"
#include "door/runtime/door_screen.h"
#include "door/services/insurance.h"
#include "door/services/purchase_rules.h"
#include "door/services/service_screen.h"
#include "door/services/transaction_maxima.h"

namespace {

// One direction of a purchase: the account fields it moves and its wording.
struct Purchase {
  const char* title;
  // These four references are bound by position in BuyTime and BuyKb, and swapping two of them
  // would still compile. Buy writes through them although its Purchase is const, as const does not
  // reach the object a reference names.
  std::int32_t& paidFrom;        // the balance that pays
  std::int32_t& boughtInto;      // the balance that receives, after the loan
  std::int32_t& loan;            // of the bought kind: paid first
  std::int32_t& purchasedToday;  // of the bought kind
  std::int32_t cost;             // paid per `unit` bought
  std::int32_t unit;
  std::int32_t dailyLimit;
  std::string intro;
  const char* closed;
  const char* nothingBanked;
  const char* limitReached;
  const char* question;
  const char* boughtWord;  // in the confirmation
  const char* paidWord;
  const char* doneWord;  // in the closing text and the log line
};

void Buy(const Purchase& p) {
  // Comes first because PurchaseMaximum relies on a cost above 0: it divides by it.
  if (!PriceSet(p.cost)) {
    ShowWorkRefusal(p.title, p.closed);
    return;
  }
  ShowWorkNotice(p.title, p.intro);
  if (p.paidFrom == 0) {
    ShowWorkRefusal(p.title, p.nothingBanked);
    return;
  }
  const std::int32_t maximum = PurchaseMaximum(p.paidFrom, p.cost, p.unit, p.dailyLimit, p.purchasedToday);
  if (maximum <= 0) {
    ShowWorkRefusal(p.title, p.limitReached);
    return;
  }
  std::string typed;
  std::int32_t amount = 0;
  const bool given = AskAmount(p.title, p.question, maximum, typed, amount);
  // AskAmount leaves the field's background set, so it is reset before either way out, cancelled
  // or not.
  SetBackground(0);
  if (!given || amount <= 0) return;

  const std::int32_t price = PurchasePrice(p.cost, amount, p.unit);
  ShowWorkPage(p.title, "`NPurchasing `B[`P" + typed + "`B]`N " + p.boughtWord + " will cost `B[`P" +
                            FormatThousands(price) + "`B]`N " + p.paidWord + ".  Proceed `B(`Py`B/`PN`B)`N? ");
  if (ReadUpperKey() != 'Y') return;

  p.paidFrom = AddClamped(p.paidFrom, -std::int64_t{price});
  // A loan of the bought kind is paid first; without one the whole amount is banked.
  const LoanPaymentResult paid = PayIntoLoan(p.loan, p.boughtInto, 0, amount);
  // With a loan of 15 and 40 banked, buying 25 clears the loan and leaves 50 banked. The count of
  // today's deposits goes in as 0 and its result is dropped, so a purchase uses up none of the
  // daily deposit limit.
  p.loan = paid.loan;
  p.boughtInto = paid.banked;
  // The whole amount counts towards the daily purchase limit, including the part that went to the
  // loan.
  p.purchasedToday = AddClamped(p.purchasedToday, amount);

  WriteLog("Purchasing " + typed + " " + p.doneWord);
  ShowWorkNotice(p.title, "`NPurchased `B[`P" + typed + "`B]`N " + p.doneWord +
                              ".  This amount has been added to your account.  Press any key...");
}

}  // namespace

void BuyTime() {
  // Read once, so that the price quoted in the intro is the one charged.
  const std::int32_t cost = PerClassValue(gConfig.timePurchaseCost);
  Buy({"Time Purchasing", gAccount.kbBanked, gAccount.timeBanked, gAccount.timeLoan, gAccount.timePurchasedToday,
       cost, kMinutesPerTimePrice, PerClassValue(gConfig.dailyTimePurchaseLimit),
       "`NTime purchasing allows you to convert your kilobytes into minutes.  Each 10 minutes cost `B[`P" +
           FormatThousands(cost) + "`B]`N KB.  Press any key...",
       "`NSorry, time purchasing is not offered at your connection speed.",
       "`NSorry, you have no KB in your bank account!",
       "`NSorry, you have purchased the maximum amount of time for today!",
       "`NHow many minutes would you like to purchase? `B[`PMax=`H", "minutes", "KB", "minutes"});
}

void BuyKb() {
  const std::int32_t cost = PerClassValue(gConfig.kbPurchaseCost);
  Buy({"KB Purchasing", gAccount.timeBanked, gAccount.kbBanked, gAccount.kbLoan, gAccount.kbPurchasedToday, cost,
       kKbPerKbPrice, PerClassValue(gConfig.dailyKbPurchaseLimit),
       "`NKB purchasing allows you to convert your time into kilobytes.  Each 100 kilobytes cost `B[`P" +
           FormatThousands(cost) + "`B]`N minutes.  Press any key...",
       "`NSorry, KB purchasing is not offered at your connection speed.",
       "`NSorry, you have no time in your bank account!",
       "`NSorry, you have purchased the maximum amount of KB for today!",
       "`NHow many kilobytes would you like to purchase? `B[`PMax=`H", "kilobytes", "minutes", "KB"});
}

void PurchasingMenu() {
  ShowWorkPage("Purchasing Menu",
               "`B[`P1`B]`N Purchase Theft Insurance `|`B[`P2`B]`N Purchase Time `|`B[`P3`B]`N Purchase KB `|`|Select: ");
  // Other keys are ignored. One choice ends the loop, so a second purchase needs the menu opened
  // again; Enter leaves without buying.
  for (;;) {
    const char key = ReadUpperKey();
    if (key == '1') BuyInsurance();
    if (key == '2') BuyTime();
    if (key == '3') BuyKb();
    if (key == '1' || key == '2' || key == '3' || key == '\r') break;
  }
  ClearSelectLine();
  BackToMenu();
}
