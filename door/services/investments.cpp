/*
 * Lets the caller lock minutes or KB away for a term and lists what is already locked. Both kinds
 * go through Invest, which takes its wording and its choice of balance, limits and call allowance
 * from a KindTexts value. The dialogue only reads until the caller confirms; then the new record
 * and the matching debit are handed over in one operation. Counting and listing share one open
 * handle on the investment file, which the menu opens first and closes last.
 */
#include "door/services/investments.h"

#include <string>

#include "common/compound_return.h"
#include "common/lstring.h"
#include "common/real_convert.h"
#include "common/records/investment.h"
#include "common/text.h"
#include "door/bank/account_journal.h"
#include "door/bank/activity_log.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/call_allowance.h"
#include "door/runtime/balance_column.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "door/runtime/work_area.h"
#include "door/services/penalty_sets.h"
#include "door/services/service_screen.h"
#include "door/services/transaction_maxima.h"
#include "platform/paths.h"
#include "platform/record_file.h"

namespace {

constexpr const char* kInvestFile = "INVEST.DAT";

// The texts and values in which the two kinds differ.
struct KindTexts {
  // Also decides which balance, limits and part of the call Invest and TakeAmount work on, so it
  // has to agree with the texts beside it.
  InvestmentKind kind;
  const char* title;
  const char* introduction;
  const char* insufficientTitle;
  const char* insufficientText;
  // Follows the number held in the refusal, so it starts by closing the bracket opened before that
  // number.
  const char* countPiece;
  // Starts with two blanks because AskValue puts it straight after the sentence on the interest
  // rate.
  const char* amountQuestion;
  // Stands between amount and days, closing one bracket and opening the next: 100 and 30 read as
  // "[100] minutes for [30] days".
  const char* unitFor;      // "`B]`N minutes for `B[`P"
  const char* unitProceed;  // "`B]`N minutes.  Proceed ..."
  const char* logUnit;      // " minutes for "
  const char* unitMade;     // "`B]`N minutes "
};

const KindTexts kTime = {
    InvestmentKind::kTime,
    "Time Investment",
    "`NInvestments gain compound interest on a daily basis.  When investing,  your time must  remain in  the bank  "
    "for a pre-set number of days, and cannot be withdrawn early.      `B[`PPress Any Key`B]",
    "Insufficient Time",
    "`NYou do not have enough time to invest!",
    "`B] `Ntime investments.  ",
    "  How many minutes would you like to invest? `B[`PMax=`H",
    "`B]`N minutes for `B[`P",
    "`B]`N minutes.  Proceed with investment? `B(`PY`B/`Pn`B)`N",
    " minutes for ",
    "`B]`N minutes ",
};

const KindTexts kKb = {
    InvestmentKind::kKb,
    "KB Investment",
    "`NInvestments gain compound interest on a daily basis.  When investing,  your KB  must  remain in  the  bank  "
    "for a pre-set number of days, and cannot be withdrawn early.      `B[`PPress Any Key`B]",
    "Insufficient KB",
    "`NYou do not have enough KB to invest!",
    "`B] `NKB investments.  ",
    "  How many KB would you like to invest? `B[`PMax=`H",
    "`B]`N KB for `B[`P",
    "`B]`N KB.  Proceed with investment? `B(`PY`B/`Pn`B)`N",
    " KB for ",
    "`B]`N KB ",
};

// INVEST.DAT, open while the investments menu is.
platform::RecordFile investFile;

// Opens on first use, creating the file if need be, so CountInvestments and ListInvestments also
// work when called from outside the menu. The handle then stays open until InvestmentsMenu closes
// it.
platform::RecordFile& InvestFile() {
  if (!investFile.IsOpen())
    investFile.OpenOrCreate(platform::ResolveFile(gCall.dataDirectory, kInvestFile), Investment::kSize);
  return investFile;
}

void ShowTitle(const std::string& title) {
  ClearWorkArea();
  ShowWorkTitle(title);
}

// The rate is cut to a whole percentage for display only: 0.0125 reads as 1%, while CompoundReturn
// is given the full rate.
std::string RatePieces() {
  return "`NThe current interest rate is `B[`P" + LongToStr(RatePercent(gConfig.investmentRate)) + "%`B]`N per day.";
}

// Asks one value up to `maximum`; 0 when none above 0 was given.
std::int32_t AskValue(const std::string& title, const std::string& question, std::int32_t maximum) {
  std::string typed;
  std::int32_t value = 0;
  if (!AskAmount(title, RatePieces() + question, maximum, typed, value)) return 0;
  // Zero stands for no answer as well as for a useless one, so Invest has a single value to test
  // before it gives up.
  return value > 0 ? value : 0;
}

// Y or Enter: true; N: false.
bool Confirmed() {
  // Enter counts as yes, in line with the capital Y of the prompt; other keys are ignored rather
  // than taken as a refusal.
  for (;;) {
    const char key = ReadUpperKey();
    if (key == 'Y' || key == key::kEnter) return true;
    if (key == 'N') return false;
  }
}

// The amount leaves the balance first and the rest the call; the stored
// account loses the whole amount, since a crash gives the call's part back.
// In memory only: the shown time is redrawn once the record is stored, since
// output may end the program (the caller hung up) and the exit then saves
// this account.  The minutes left follow the time limit at once: an error
// while the record is stored ends the call through the exit save, whose drop
// file must then give the BBS the call without the part invested.
void TakeAmount(const KindTexts& k, std::int32_t amount) {
  std::int32_t& banked = k.kind == InvestmentKind::kTime ? gAccount.timeBanked : gAccount.kbBanked;
  // With 60 banked and 100 to invest, 60 come from the balance, which ends at 0, and 40 from the
  // call.
  const InvestmentDraw draw = DrawInvestment(amount, banked);
  banked = ClampToLong(std::int64_t{banked} - draw.fromBank);
  // The balance paid for everything, so the call's allowance stays as it is.
  if (draw.fromCall == 0) return;
  if (k.kind == InvestmentKind::kTime) {
    // The negative amount takes minutes out of the call.
    MoveMinutesIntoCall(-std::int64_t{draw.fromCall});
    UpdateMinutesLeft();
  } else {
    gCaller.kbLeft = ClampToLong(std::int64_t{gCaller.kbLeft} - draw.fromCall);
  }
}

// Works through the refusals before the questions: first whether there is enough to invest, then
// whether one more investment is allowed. Each way out after the introduction goes through
// EndAmountDialogue, and before the confirmation neither the account nor the call has been
// charged.
void Invest(const KindTexts& k) {
  const bool time = k.kind == InvestmentKind::kTime;
  ShowWorkNotice(k.title, k.introduction);

  // The introduction waited for a key while the call's time ran on, so the offer must not rest on
  // the earlier figure.
  if (time) UpdateMinutesLeft();
  // Minutes and KB both pass kMinutesKeptInCall as the part that stays with the call, unlike
  // insurance, which passes 0 for KB. The class limit caps the result.
  const InvestmentOffer offer =
      // The call pays only what its host takes back.
      time ? InvestmentOfferFor(gAccount.timeBanked, MinutesLeftToDraw(kMinutesKeptInCall),
                                PerClassValue(gConfig.maxTimeInvestment))
           : InvestmentOfferFor(gAccount.kbBanked, KbLeftToDraw(kMinutesKeptInCall), PerClassValue(gConfig.maxKbInvestment));
  if (!offer.enough) {
    ShowWorkRefusal(k.insufficientTitle, k.insufficientText);
    return EndAmountDialogue();
  }
  const std::int32_t held = CountInvestments(k.kind);
  // Tests the count as it would be after this investment: with a limit of 3, two held pass and
  // three are refused, and a limit of 0 refuses the first. The sum is made in 64 bits because the
  // count can stand at INT32_MAX.
  if (std::int64_t{held} + 1 > PerClassValue(time ? gConfig.maxTimeInvestments : gConfig.maxKbInvestments)) {
    ShowWorkRefusal("Too many investments", "`NSorry, you have `B[`P" + LongToStr(held) + k.countPiece +
                                           "The SysOp has set this number as the maximum you may have.");
    return EndAmountDialogue();
  }

  const std::int32_t amount = AskValue(k.title, k.amountQuestion, offer.maximum);
  if (amount == 0) return EndAmountDialogue();
  const std::int32_t days =
      AskValue(k.title, "  For how many days would you like to invest? `B[`PMax=`H",
               PerClassValue(time ? gConfig.maxTimeInvestmentDays : gConfig.maxKbInvestmentDays));
  if (days == 0) return EndAmountDialogue();
  // Worked out once, so the return the caller agrees to is the figure repeated after the
  // investment is made.
  const std::int32_t result = CompoundReturn(amount, days, gConfig.investmentRate);

  ShowWorkPage(k.title, "`NInvesting `B[`P" + FormatThousands(amount) + k.unitFor + LongToStr(days) + "`B]`N days " +
                            "at an interest rate of `B[`P" + LongToStr(RatePercent(gConfig.investmentRate)) +
                            "%`B]`N would return " + "`B[`P" + FormatThousands(result) + k.unitProceed);
  if (!Confirmed()) return EndAmountDialogue();

  Investment inv = MakeInvestment(k.kind, gCaller.name, amount, days, gConfig.investmentRate);
  // No passbook entry for investing.
  const AccountOperation debit{[&](BankAccount& stored) {
                                 std::int32_t& banked = time ? stored.timeBanked : stored.kbBanked;
                                 // May leave the stored balance below zero: 60 banked and 100
                                 // invested give -40 here, while TakeAmount leaves 0 in memory and
                                 // takes 40 from the call.
                                 banked = ClampToLong(std::int64_t{banked} - amount);
                               },
                               {},
                               [&] { TakeAmount(k, amount); }};
  // The debit carries both sides of the charge, the stored account's first and the one in memory
  // last; charging gAccount separately as well would take the amount twice.
  AppendWithAccount(kInvestFile, Investment::kSize, EncodeRecord(inv), debit);
  if (time) ShowBalanceColumn();
  WriteLog("Investing " + FormatThousands(amount) + k.logUnit + LongToStr(days) + " days");

  ShowWorkNotice(k.title, "`NInvestment made.  At the end of `B[`P" + LongToStr(days) + "`B]`N days, `B[`P" +
                              FormatThousands(result) + k.unitMade +
                              "will be deposited into your account and you will be notified.  `B[`PPress Any Key`B]");
  EndAmountDialogue();
}

// The days shown are those left, but the return is worked out over the full term: 12 days left of
// 30 still shows the return for 30.
std::string ListLine(std::int32_t daysLeft, std::int32_t amount, std::int32_t term, const char* unit) {
  return "`B[`P" + LongToStr(daysLeft) + "`B]`N days: `B[`P" +
         FormatThousands(CompoundReturn(amount, term, gConfig.investmentRate)) + "`B]`N" + unit;
}

}  // namespace

std::int32_t CountInvestments(InvestmentKind kind) {
  platform::RecordFile& file = InvestFile();
  // CountsAsInvestment expects the owner's name already in upper case.
  const std::string owner = UpperCase(gCaller.name);
  RecordBytes<Investment> raw{};
  std::int32_t count = 0;
  // The record count is taken once, and a failed read ends the loop with what was counted so far.
  // The count stops at INT32_MAX instead of wrapping.
  for (std::uint64_t i = 0, n = file.RecordCount(); i < n && file.Read(i, raw); ++i)
    if (CountsAsInvestment(raw, owner, kind) && count < INT32_MAX) ++count;
  return count;
}

void InvestTime() { Invest(kTime); }
void InvestKb() { Invest(kKb); }

void ListInvestments() {
  ShowTitle("Investments");
  std::string page;
  std::int64_t lines = 0;
  platform::RecordFile& file = InvestFile();
  const std::string owner = UpperCase(gCaller.name);
  RecordBytes<Investment> raw{};
  for (std::uint64_t i = 0, n = file.RecordCount(); i < n && file.Read(i, raw); ++i) {
    const Investment inv = DecodeRecord<Investment>(raw);
    // Selects by name alone, with no seal test in this loop, so the list is not bound to match
    // CountInvestments.
    if (UpperCase(inv.ownerName) != owner) continue;
    bool added = false;
    // The two amounts are tested separately, since a record with both gives two lines, each with
    // its own term but the same days left.
    if (inv.kbAmount > 0) {
      // Cut at each addition, so the text collected for a page never grows past kMaxText.
      page = CutText(page + ListLine(inv.daysLeft, inv.kbAmount, inv.kbTermDays, " KB. `|"), kMaxText);
      ++lines;
      added = true;
    }
    if (inv.minutesAmount > 0) {
      page = CutText(page + ListLine(inv.daysLeft, inv.minutesAmount, inv.minutesTermDays, " minutes. `|"), kMaxText);
      ++lines;
      added = true;
    }
    // Without the flag, a record of the caller's with no amount would stop for a key whenever the
    // line count stood at 0 or a multiple of four, showing an empty page.
    if (added && lines % 4 == 0) {
      ShowWorkText(page + "`B[`PPress any key...`B]");
      DoorReadKey();
      page.clear();
      ShowTitle("Investments");
    }
  }
  // Shown even when nothing is left over, so a caller without investments, or with exactly four
  // lines already shown, still gets the closing prompt.
  ShowWorkText(page + "`B[`PEnd of Investments. Press any key...`B]");
  DoorReadKey();
  EndAmountDialogue();
}

void InvestmentsMenu() {
  InvestFile();
  ShowWorkPage("Investments",
               "`B[`P1`B]`N Invest Time `|`B[`P2`B]`N Invest KB `|`B[`P3`B]`N View Investments `|`|Select: ");
  for (;;) {
    const char key = ReadUpperKey();
    if (key == '1') {
      InvestTime();
    } else if (key == '2') {
      InvestKb();
    } else if (key == '3') {
      ListInvestments();
    } else if (key == key::kEnter) {
      // The other choices close the dialogue themselves, so only Enter needs it done here.
      EndAmountDialogue();
    } else {
      continue;
    }
    // One choice ends the menu; only an unlisted key, through the continue above, reads another.
    break;
  }
  investFile.Close();
}
