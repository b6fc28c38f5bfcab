// A kill -9, a full disk or one input/output error after every durable step of a visit that moves
// minutes or KB between the call and the bank and then leaves: a deposit of
// minutes, a withdrawal of KB, a module that sells banked KB for the call, a
// time investment drawing on the call, and two cheques delivered at entry.
// Each kill or failure is followed by a plain visit of the same caller; the
// BBS allowance in the drop file (family 3 keeps it as it is), the bank's
// balances, INVEST.DAT, CHEQUES.DAT and the passbook then stand as if the operation never
// happened or as if it was done, never in between: nothing lost, nothing
// created.  The loop ends at the first step count at which the visit runs to
// its end, so every step of the operation and of the saves is covered.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/door_fixture.h"
#include "harness/pty_program.h"
#include "door_e2e_support.h"
#include "door_services_support.h"

namespace {

using namespace door_e2e;

constexpr int kFamily = 3;  // EXITINFO.DAT: minutes left at 574, KB left at 576

struct Totals {
  std::int32_t dropMinutes = 0, dropKb = 0, timeBanked = 0, kbBanked = 0;
  std::size_t investments = 0, cheques = 0;
  std::size_t entries = 0;  // passbook entries of movements (all but NWU, COR, UPD), anyone's
  std::int32_t timeLoan = 0, kbLoan = 0;
  std::int32_t otherTime = 0, otherKb = 0;  // the second account, where there is one
  std::size_t messages = 0;                 // headers in VXMSGHDR.DAT
};
// The minutes left in the drop file are those of the call as the BBS counts
// it: each time the door takes the minutes left from its clock (at a
// movement, a module's run, the loan check at entry), the seconds spent so
// far cut a minute off (truncated).  The states compared differ by 20
// minutes or more.
constexpr std::int32_t kMinutesSpentAtMost = 4;
bool Matches(const Totals& found, const Totals& state) {
  return found.dropKb == state.dropKb && found.timeBanked == state.timeBanked && found.kbBanked == state.kbBanked &&
         found.investments == state.investments && found.cheques == state.cheques && found.entries == state.entries &&
         found.timeLoan == state.timeLoan && found.kbLoan == state.kbLoan && found.otherTime == state.otherTime &&
         found.otherKb == state.otherKb && found.messages == state.messages &&
         found.dropMinutes <= state.dropMinutes &&
         found.dropMinutes >= state.dropMinutes - kMinutesSpentAtMost;
}
void PrintTo(const Totals& t, std::ostream* out) {
  *out << "{drop " << t.dropMinutes << " min " << t.dropKb << " KB, bank " << t.timeBanked << " min " << t.kbBanked
       << " KB, " << t.investments << " investments, " << t.cheques << " cheques, " << t.entries << " entries, loans "
       << t.timeLoan << " min " << t.kbLoan << " KB, other " << t.otherTime << " min " << t.otherKb << " KB, "
       << t.messages << " messages}";
}

Totals Read(const harness::DoorFixture& fx) {
  Totals t;
  const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile(harness::DropFileName(kFamily)));
  t.dropMinutes = U16At(drop, 574);
  t.dropKb = I32At(drop, 576);
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  t.timeBanked = I32At(bank, 266);
  t.kbBanked = I32At(bank, 270);
  t.timeLoan = I32At(bank, 274);
  t.kbLoan = I32At(bank, 278);
  if (bank.size() >= 2 * 1313) {
    t.otherTime = I32At(bank, 1313 + 266);
    t.otherKb = I32At(bank, 1313 + 270);
  }
  const auto headers = harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT"));
  t.messages = headers ? headers->size() / 129 : 0;
  const auto invest = harness::ReadFileBytes(fx.DataFile("INVEST.DAT"));
  t.investments = invest ? invest->size() / 133 : 0;
  const auto cheques = harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
  t.cheques = cheques ? cheques->size() / 167 : 0;
  const auto book = harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  for (std::size_t at = 0; book && at + 60 <= book->size(); at += 60) {
    const std::uint8_t type = (*book)[at + 35];
    if (type != 0 && type != 3 && type != 11) ++t.entries;
  }
  return t;
}

// The second account's balances with the cheques to it that wait in CHEQUES.DAT.
std::pair<std::int64_t, std::int64_t> OthersValue(const harness::DoorFixture& fx, const std::string& name) {
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  std::int64_t time = I32At(bank, 1313 + 266), kb = I32At(bank, 1313 + 270);
  const auto cheques = harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
  for (std::size_t at = 0; cheques && at + 167 <= cheques->size(); at += 167) {
    if (TextAt(*cheques, at + 31) != name) continue;
    ((*cheques)[at + 97] == 1 ? time : kb) += I32At(*cheques, at + 93);
  }
  return {time, kb};
}

// Waits for `text` on the caller's screen, or for the door's end (a kill).
// True while the door is still there.
bool TextOrEnd(harness::PtyProgram& door, const std::string& text) {
  return door.WaitUntil([&] { return !door.Running() || door.CallerScreen().Contains(text); }, text) &&
         door.Running();
}
bool BalanceOrEnd(harness::PtyProgram& door, int row, const std::string& value) {
  const std::string padded = std::string(9 - value.size(), ' ') + value;
  return door.WaitUntil([&] { return !door.Running() || door.CallerScreen().RowSpan(row, 27, 35) == padded; },
                        "balance row " + std::to_string(row)) &&
         door.Running();
}

// The menu is up and waits for a key (as AtMenu waits for it).
bool MenuNow(harness::PtyProgram& door) {
  const auto& screen = door.CallerScreen();
  return screen.Row(21).find("[Q] Quit") != std::string::npos && screen.CursorRow() == 21 &&
         screen.CursorCol() == 11;
}
bool MenuOrEnd(harness::PtyProgram& door) {
  return door.WaitUntil([&] { return !door.Running() || MenuNow(door); }, "the main menu") && door.Running();
}

struct ExitCase {
  const char* name;
  std::int32_t minutesLeft, timeBanked, kbBanked;
  bool cheques;  // CHEQUES.DAT with 45 minutes and 1,000 KB for the caller, and 5 minutes for someone else
  std::function<void(harness::PtyProgram&)> operation;
  Totals never;
  std::vector<Totals> done;  // the states of a completed operation (the last one: the whole visit's)
  // A second account after the caller's (the payee, the victim), visited
  // after the caller's next visit.
  const char* other = nullptr;
  std::int32_t otherTime = 0, otherKb = 0;
  bool otherInsured = false;
  std::function<void(AccountBytes&)> caller = nullptr;  // more of the caller's account
  bool leaves = false;  // the operation ends the visit itself
};

// Keys typed, then a text awaited, step by step; false once the door has ended.
bool Dialogue(harness::PtyProgram& door, const std::vector<std::pair<std::string, std::string>>& steps) {
  for (const auto& [keys, text] : steps) {
    door.CallerType(keys);
    if (!TextOrEnd(door, text)) return false;
  }
  return true;
}
std::function<void(harness::PtyProgram&)> FromMenu(std::vector<std::pair<std::string, std::string>> steps,
                                                   std::string last = "") {
  return [steps = std::move(steps), last = std::move(last)](harness::PtyProgram& door) {
    ASSERT_TRUE(AtMenu(door));
    if (!Dialogue(door, steps)) return;
    if (!last.empty()) door.CallerType(last);
  };
}
// From the menu: `key`, the amount question of `title` and `kind`, the
// amount, and the balance row that shows the result.
std::function<void(harness::PtyProgram&)> AmountTrade(const std::string& key, const std::string& title,
                                                      const std::string& kind, const std::string& amount, int row,
                                                      const std::string& shown) {
  return [=](harness::PtyProgram& door) {
    ASSERT_TRUE(AtMenu(door));
    door.CallerType(key);
    ASSERT_TRUE(AmountQuestion(door, title, kind));
    door.CallerType(amount + "\r");
    ASSERT_TRUE(BalanceShows(door, row, shown));
  };
}
// Writing a cheque to Mary Payee for `amount` (key 5: minutes, 6: KB).
std::function<void(harness::PtyProgram&)> WriteChequeOf(const std::string& key, const std::string& amount) {
  return [key, amount](harness::PtyProgram& door) {
    ASSERT_TRUE(AtMenu(door));
    door.CallerType(key);
    ASSERT_TRUE(door.WaitForCallerText("Signature"));
    door.CallerType("Mary Payee\r");
    ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().RowSpan(16, 10, 19) == "Mary Payee"; }, "the payee"));
    door.CallerType(amount + "\r");
    ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().RowSpan(17, 3, 6) != "    "; }, "the words"));
    door.CallerType("memo\r");
    ASSERT_TRUE(door.WaitUntil(
        [&] { return door.CallerScreen().CursorCol() == 57 && door.CallerScreen().CursorRow() == 22; },
        "the signature field"));
    door.CallerType("John Caller\r");
    MenuOrEnd(door);
  };
}

const char* const kSellTimeModule =
    "awk '{ sub(/\\r$/, \"\") } NR == 15 { $0 -= 30 } NR == 5 { $0 += 30 } { printf \"%s\\r\\n\", $0 }' "
    "VXINFO.DAT > VXINFO.NEW && mv VXINFO.NEW VXINFO.DAT\n";
const char* const kSellKbModule =
    "awk '{ sub(/\\r$/, \"\") } NR == 16 { $0 -= 100 } NR == 6 { $0 += 100 } { printf \"%s\\r\\n\", $0 }' "
    "VXINFO.DAT > VXINFO.NEW && mv VXINFO.NEW VXINFO.DAT\n";

std::vector<ExitCase> Cases() {
  return {
      {"DepositMinutes", 60, 100, 500, false,
       AmountTrade("1", "Deposit Time", "deposit", "37", 6, "137"),
       {60, 1000, 100, 500, 0},
       {{23, 1000, 137, 500, 0, 0, 1}}},
      {"WithdrawKb", 60, 100, 500, false,
       AmountTrade("4", "Withdraw KB", "withdraw", "370", 7, "130"),
       {60, 1000, 100, 500, 0},
       {{60, 1370, 100, 130, 0, 0, 1}}},
      {"ModuleSellsKb", 60, 100, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("c");
         ASSERT_TRUE(door.WaitForCallerText("Select:"));
         door.CallerType("a");
         BalanceOrEnd(door, 7, "400");
       },
       {60, 1000, 100, 500, 0},
       {{60, 1100, 100, 400, 0}}},
      {"InvestMinutesDrawingOnTheCall", 40, 100, 0, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         for (const auto& [keys, text] : std::vector<std::pair<std::string, std::string>>{
                  {"81 ", "[Max=120]"}, {"120\r", "[Max=14]"}, {"14\r", "(Y/n)"}}) {
           door.CallerType(keys);
           ASSERT_TRUE(door.WaitForCallerText(text));
         }
         door.CallerType("y");
         if (!TextOrEnd(door, "Investment made.")) return;
         door.CallerType(" ");
         BalanceOrEnd(door, 6, "0");
       },
       {40, 1000, 100, 0, 0},
       // Stored before the exit: the whole amount from the balance, the call
       // keeps its minutes.  Then the exit: 20 of them from the call.
       {{40, 1000, -20, 0, 1}, {20, 1000, 0, 0, 1}}},
      {"DeliverTwoCheques", 60, 3, 0, true,
       [](harness::PtyProgram& door) {
         for (int notice = 0; notice < 2; ++notice) {
           if (!TextOrEnd(door, notice == 0 ? "Fourty Five Min" : "One Thousand KB")) return;
           door.CallerType(" ");
         }
         MenuOrEnd(door);
       },
       // Not delivered by the visit ended, the cheques are delivered by the
       // next one: either way each is paid once, and only the third stays.
       {60, 1000, 48, 1000, 0, 1, 2},
       {{60, 1000, 48, 1000, 0, 1, 2}}},
      {"WithdrawMinutes", 60, 100, 500, false,
       AmountTrade("2", "Withdraw Time", "withdraw", "37", 6, "63"),
       {60, 1000, 100, 500, 0},
       {{97, 1000, 63, 500, 0, 0, 1}}},
      {"DepositKb", 60, 100, 500, false,
       AmountTrade("3", "Deposit KB", "deposit", "370", 7, "870"),
       {60, 1000, 100, 500, 0},
       {{60, 630, 100, 870, 0, 0, 1}}},
      {"TimeLoan", 60, 0, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("2");
         ASSERT_TRUE(AmountQuestion(door, "Time Loan", "loan"));
         door.CallerType("37\r");
         MenuOrEnd(door);
       },
       {60, 1000, 0, 500, 0},
       {{92, 1000, 0, 500, 0, 0, 1, 32, 0}}},
      {"KbLoanPayment", 60, 100, 0, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("3");
         ASSERT_TRUE(AmountQuestion(door, "KB Loan Payment", "deposit"));
         door.CallerType("370\r");
         MenuOrEnd(door);
       },
       // The next visit's entry collects 15 % of the loan from the call's KB
       // (75 of 500; 8 of the 55 left after the payment).
       {60, 925, 100, 0, 0, 0, 0, 0, 425},
       {{60, 547, 100, 0, 0, 0, 1, 0, 47}},
       nullptr, 0, 0, false, [](AccountBytes& a) { a.kbLoan = 500; }},
      // The daily limit of 120, not the minutes left, bounds the deposit.
      {"QuickDeposit", 200, 100, 500, false,
       FromMenu({{"!", "Quick Deposit/Quit"}}, "y"),
       {200, 1000, 100, 500, 0},
       {{80, 0, 220, 1500, 0, 0, 1}},
       nullptr, 0, 0, false, nullptr, true},
      {"PurchaseTime", 60, 100, 500, false,
       FromMenu({{"72", "Time Purchasing"}, {" ", "How many minutes"}, {"30\r", "Proceed"}, {"y", "Purchased"}}, " "),
       {60, 1000, 100, 500, 0},
       {{60, 1000, 130, 200, 0}}},
      {"PurchaseKb", 60, 100, 500, false,
       FromMenu({{"73", "KB Purchasing"}, {" ", "How many kilobytes"}, {"155\r", "Proceed"}, {"y", "Purchased"}}, " "),
       {60, 1000, 100, 500, 0},
       {{60, 1000, 85, 655, 0}}},
      {"TheftInsurance", 60, 100, 500, false,
       FromMenu({{"71", "protects you"}, {" ", "base fee"}, {" ", "How many days"}, {"3\r", "You now have"}},
                " "),
       {60, 1000, 100, 500, 0},
       {{60, 1000, 85, 250, 0}}},
      {"InvestBankedMinutes", 60, 100, 500, false,
       FromMenu({{"81 ", "[Max="}, {"50\r", "[Max=14]"}, {"14\r", "(Y/n)"}, {"y", "Investment made."}}, " "),
       {60, 1000, 100, 500, 0},
       {{60, 1000, 50, 500, 1}}},
      {"InvestBankedKb", 60, 100, 500, false,
       FromMenu({{"82 ", "[Max="}, {"300\r", "[Max=14]"}, {"14\r", "(Y/n)"}, {"y", "Investment made."}}, " "),
       {60, 1000, 100, 500, 0},
       {{60, 1000, 100, 200, 1}}},
      {"InvestKbDrawingOnTheCall", 60, 100, 0, false,
       FromMenu({{"82 ", "[Max="}, {"300\r", "[Max=14]"}, {"14\r", "(Y/n)"}, {"y", "Investment made."}}, " "),
       {60, 1000, 100, 0, 0},
       // Stored before the exit: the whole amount from the balance; then the
       // exit: the 300 KB from the call.
       {{60, 1000, 100, -300, 1}, {60, 700, 100, 0, 1}}},
      {"ModuleSellsMinutes", 60, 100, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("c");
         ASSERT_TRUE(door.WaitForCallerText("Select:"));
         door.CallerType("b");
         BalanceOrEnd(door, 6, "70");
       },
       {60, 1000, 100, 500, 0},
       {{90, 1000, 70, 500, 0}}},
      {"WriteChequeOfMinutes", 60, 100, 500, false, WriteChequeOf("5", "45"),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 7, 70},
       {{60, 1000, 55, 500, 0, 1, 1, 0, 0, 7, 70}},
       "Mary Payee", 7, 70},
      {"WriteChequeOfKb", 60, 100, 500, false, WriteChequeOf("6", "370"),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 7, 70},
       {{60, 1000, 100, 130, 0, 1, 1, 0, 0, 7, 70}},
       "Mary Payee", 7, 70},
      {"BankRobberyWon", 60, 100, 500, false,
       FromMenu({{"A1y", "Try Which"}, {"1", "to your account."}}, " "),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{60, 1000, 145, 1175, 0, 0, 1, 0, 0, 200, 4000}},
       "Jane Victim", 200, 4000},
      {"BankRobberyCaught", 60, 100, 500, false,
       FromMenu({{"A1y", "Try Which"}, {"2", "Bank breach failed"}, {" ", "You also lost"}, {" ", "For security"}}, " "),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{15, 0, 100, 500, 0, 0, 1, 0, 0, 200, 4000}},
       "Jane Victim", 200, 4000, false, nullptr, true},
      {"UserRobberyWon", 60, 100, 500, false,
       FromMenu({{"A2", "Enter name of user to rob:"}, {"Jane Victim\r", "Proceed"}, {"y", "Try Which Account Number:"},
                 {"1", "to your account."}},
                " "),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{60, 1000, 150, 1500, 0, 0, 2, 0, 0, 150, 3000, 1}},
       "Jane Victim", 200, 4000},
      {"UserRobberyWonInsured", 60, 100, 500, false,
       FromMenu({{"A2", "Enter name of user to rob:"}, {"Jane Victim\r", "Proceed"}, {"y", "Try Which Account Number:"},
                 {"1", "to your account."}},
                " "),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{60, 1000, 150, 1500, 0, 0, 3, 0, 0, 200, 4000, 2}},
       "Jane Victim", 200, 4000, true},
      {"UserRobberyCaught", 60, 100, 500, false,
       FromMenu({{"A2", "Enter name of user to rob:"}, {"Jane Victim\r", "Proceed"}, {"y", "Try Which Account Number:"},
                 {"2", "User rob failed"}, {" ", "You also lost"}, {" ", "For security"}},
                " "),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{15, 0, 100, 500, 0, 0, 1, 0, 0, 200, 4000, 1}},
       "Jane Victim", 200, 4000, false, nullptr, true},
      // A deposit in memory, then an operation that stores the caller's
      // account at once: the theft goes alone, the deposit with the exit;
      // the won bank robbery saves the call, the deposit with it.
      {"DepositThenUserRobbery", 60, 100, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("1");
         ASSERT_TRUE(AmountQuestion(door, "Deposit Time", "deposit"));
         door.CallerType("37\r");
         ASSERT_TRUE(BalanceShows(door, 6, "137"));
         FromMenu({{"A2", "Enter name of user to rob:"}, {"Jane Victim\r", "Proceed"},
                   {"y", "Try Which Account Number:"}, {"1", "to your account."}},
                  " ")(door);
       },
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{60, 1000, 150, 1500, 0, 0, 2, 0, 0, 150, 3000, 1}, {23, 1000, 187, 1500, 0, 0, 3, 0, 0, 150, 3000, 1}},
       "Jane Victim", 200, 4000},
      {"DepositThenBankRobbery", 60, 100, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("1");
         ASSERT_TRUE(AmountQuestion(door, "Deposit Time", "deposit"));
         door.CallerType("37\r");
         ASSERT_TRUE(BalanceShows(door, 6, "137"));
         FromMenu({{"A1y", "Try Which"}, {"1", "to your account."}}, " ")(door);
       },
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{23, 1000, 182, 1175, 0, 0, 2, 0, 0, 200, 4000}},
       "Jane Victim", 200, 4000},
      {"SendMessage", 60, 100, 500, false,
       FromMenu({{"B3", "Message To"}, {"Jane Victim\r", "Message Subject"}, {"Hello\r", "begin entering"},
                 {"\r", "Hello"}},
                "hi there\r\x1a"),
       {60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000},
       {{60, 1000, 100, 500, 0, 0, 0, 0, 0, 200, 4000, 1}},
       "Jane Victim", 200, 4000},
  };
}

enum class Ending { kKilled, kFullDisk, kIoError };
const char* EndingName(Ending e) {
  return e == Ending::kKilled ? "Killed" : e == Ending::kFullDisk ? "FullDisk" : "IoError";
}

struct ExitRun {
  ExitCase visit;
  Ending ending;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const ExitRun& r, std::ostream* out) {
  *out << r.visit.name << " " << EndingName(r.ending);
}
std::string RunName(const ::testing::TestParamInfo<ExitRun>& p) {
  return std::string(p.param.visit.name) + "_" + EndingName(p.param.ending);
}

class DoorExitSave : public ::testing::TestWithParam<ExitRun> {};

// Ended after the n-th durable step (a kill, every write from there on
// failing, or the one write after it); n = 0: killed from outside as soon
// as the door is up.
TEST_P(DoorExitSave, EndedAfterEveryStepTheNextVisitFindsNeverOrDone) {
  const ExitCase& c = GetParam().visit;
  const Ending ending = GetParam().ending;
  const bool killed = ending == Ending::kKilled;
  constexpr int kMostSteps = 40;  // far more than a visit makes
  int completedAt = -1;
  bool sawNever = false, sawDone = false;
  for (int n = 0; n <= kMostSteps && completedAt < 0; ++n) {
    SCOPED_TRACE("ended after step " + std::to_string(n));
    harness::DoorFixture fx(kFamily, "vx_crash_door");
    FastConfig(fx);
    fx.drop.minutesLeft = c.minutesLeft;
    fx.drop.kbLeft = 1000;
    fx.WriteFiles();
    AccountBytes john;
    john.timeBanked = c.timeBanked;
    john.kbBanked = c.kbBanked;
    if (c.caller) c.caller(john);
    if (c.other != nullptr) {
      AccountBytes other;
      other.name = c.other;
      other.timeBanked = c.otherTime;
      other.kbBanked = c.otherKb;
      WriteBankFile(fx, Concat({john.Make(), c.otherInsured ? WithField(other.Make(), kInsuranceDaysAt, 5) : other.Make()}));
    } else {
      WriteAccount(fx, john);
    }
    const std::string module = fx.DataFile("MODULES/sell.sh");
    harness::WriteFileText(module, std::string("#!/bin/sh\n") + kSellKbModule);
    chmod(module.c_str(), 0755);
    const std::string timeModule = fx.DataFile("MODULES/selltime.sh");
    harness::WriteFileText(timeModule, std::string("#!/bin/sh\n") + kSellTimeModule);
    chmod(timeModule.c_str(), 0755);
    harness::WriteFileText(fx.DataFile("MODULES.IDX"), "Sell KB\r\nsell.sh\r\nN\r\nSell time\r\nselltime.sh\r\nN\r\n");
    if (c.cheques)
      harness::WriteFileBytes(fx.DataFile("CHEQUES.DAT"),
                              Concat({ChequeRecord("Mary Payee", "John Caller", 45, 1),
                                      ChequeRecord("Mary Payee", "Someone Else", 5, 1),
                                      ChequeRecord("Mary Payee", "John Caller", 1000, 0)}));

    harness::LaunchOptions o = fx.DoorLaunch();
    o.env["VX_RANDOM"] = "0";  // every combination board all zeros: number 1 opens
    if (n > 0)
      o.env[killed                          ? "VX_CRASH_AFTER"
            : ending == Ending::kFullDisk ? "VX_FAIL_AFTER"
                                          : "VX_FAIL_ONCE_AFTER"] = std::to_string(n);
    {
      auto door = fx.Start(o);
      if (n == 0) {
        door->Signal(SIGKILL);
      } else {
        c.operation(*door);
      }
      if (n > 0 && door->Running() && !c.leaves) {
        ASSERT_TRUE(AtMenu(*door));
        door->CallerType("qy");
      }
      const harness::ExitStatus status = door->WaitForExit();
      if (status.exited && status.code == 0) {
        completedAt = n;
      } else if (n > 0 && !killed) {
        ASSERT_TRUE(status.exited) << status.Describe();
        ASSERT_EQ(status.code, 2) << status.Describe();  // the run-time error report
      } else {
        ASSERT_EQ(status.signal, SIGKILL) << status.Describe();
      }
    }
    // The in-use flag goes as a SysOp would remove it.
    std::remove(fx.DataFile("VXINUSE.FLG").c_str());
    {
      // Through the notices of cheques not yet delivered, then out.
      auto door = fx.StartDoor();
      for (int screens = 0; screens < 4; ++screens) {
        ASSERT_TRUE(door->WaitUntil(
            [&] { return !door->Running() || door->CallerScreen().Contains("Press any key...") || MenuNow(*door); },
            "a notice or the menu"));
        if (!door->Running()) break;  // a caught robber is locked out
        if (!door->CallerScreen().Contains("Press any key...")) break;
        const std::size_t from = door->CallerScreen().Received().size();
        door->CallerType(" ");
        ASSERT_TRUE(door->WaitUntil([&] { return door->CallerScreen().Received().size() > from; }, "the next screen"));
      }
      if (door->Running()) {
        ASSERT_TRUE(AtMenu(*door));
        door->CallerType("qy");
      }
      ASSERT_EQ(door->WaitForExit().code, 0);
    }
    const Totals t = Read(fx);
    const bool never = Matches(t, c.never);
    bool done = false;
    for (const Totals& d : c.done) done = done || Matches(t, d);
    EXPECT_TRUE(never || done) << ::testing::PrintToString(t);
    sawNever = sawNever || never;
    sawDone = sawDone || done;
    if (completedAt >= 0) {
      EXPECT_TRUE(Matches(t, c.done.back())) << ::testing::PrintToString(t);
    }
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));
    EXPECT_FALSE(harness::FileExists(fx.BbsFile(harness::DropFileName(kFamily) + ".$$$")));
    EXPECT_TRUE(AccountSealVerifies(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"))));
    if (c.other != nullptr) {
      // Then the payee or the victim comes in: what the cheques to her hold
      // goes into her account once, her notices are read, nothing else moves.
      EXPECT_TRUE(AccountSealVerifies(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), 1313));
      const auto [timeBefore, kbBefore] = OthersValue(fx, c.other);
      const Totals before = Read(fx);
      fx.drop.name = c.other;
      const std::string name = c.other;
      fx.dorinfo.userFirstName = name.substr(0, name.find(' '));
      fx.dorinfo.userLastName = name.substr(name.find(' ') + 1);
      fx.WriteFiles();
      auto door = fx.StartDoor();
      for (int screens = 0; screens < 6; ++screens) {
        ASSERT_TRUE(door->WaitUntil(
            [&] {
              return door->CallerScreen().Contains("Press any key...") ||
                     door->CallerScreen().Contains("[ENTER]") || MenuNow(*door);
            },
            "a notice or the menu"));
        if (MenuNow(*door)) break;
        const std::size_t from = door->CallerScreen().Received().size();
        door->CallerType("\r");
        ASSERT_TRUE(door->WaitUntil([&] { return door->CallerScreen().Received().size() > from; }, "the next screen"));
      }
      ASSERT_TRUE(AtMenu(*door));
      door->CallerType("qy");
      ASSERT_EQ(door->WaitForExit().code, 0);
      const auto [timeAfter, kbAfter] = OthersValue(fx, c.other);
      EXPECT_EQ(timeAfter, timeBefore);
      EXPECT_EQ(kbAfter, kbBefore);
      const Totals after = Read(fx);
      EXPECT_EQ(after.messages, before.messages);
      EXPECT_TRUE(AccountSealVerifies(*harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), 1313));
    }
  }
  EXPECT_GT(completedAt, 0) << "the visit never ran to its end";
  EXPECT_TRUE(sawNever);
  EXPECT_TRUE(sawDone);
}

// The nightly run, like a call, finishes or forgets a save a kill cut short:
// killed before the drop file's rename the deposit never happened; after
// it, the account gets it.
TEST(DoorExitSaveNight, TheNightFinishesOrForgetsASaveCutShort) {
  for (const auto& [step, done] : {std::pair<const char*, bool>{"journal", false}, {"way back", true}}) {
    SCOPED_TRACE(step);
    harness::DoorFixture fx(kFamily, "vx_crash_door");
    FastConfig(fx);
    fx.config.timeInterestRate = 0;  // the night changes nothing else here
    fx.config.kbInterestRate = 0;
    fx.WriteFiles();
    harness::WriteUserFile(fx.BbsDir(), kFamily, {{"John Caller"}});
    AccountBytes john;
    john.timeBanked = 100;
    WriteAccount(fx, john);
    {
      harness::LaunchOptions o = fx.DoorLaunch();
      o.env["VX_CRASH_AT"] = step;
      auto door = fx.Start(o);
      ASSERT_TRUE(AtMenu(*door));
      door->CallerType("1");
      ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
      door->CallerType("37\r");
      ASSERT_TRUE(BalanceShows(*door, 6, "137"));
      ASSERT_TRUE(AtMenu(*door));
      door->CallerType("qy");
      ASSERT_EQ(door->WaitForExit().signal, SIGKILL);
    }
    std::remove(fx.DataFile("VXINUSE.FLG").c_str());
    ASSERT_TRUE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));
    harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
    o.console = harness::Console::kHeadless;
    o.caller = harness::CallerLine::kNone;
    harness::PtyProgram night(o);
    const harness::ExitStatus status = night.WaitForExit(harness::Millis{30000});
    EXPECT_EQ(status.code, 0) << night.Stdout() << night.Stderr();
    const Totals t = Read(fx);
    EXPECT_TRUE(Matches(t, done ? Totals{23, 1000, 137, 0, 0, 0, 1} : Totals{60, 1000, 100, 0, 0, 0, 0}))
        << ::testing::PrintToString(t);
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));
    EXPECT_FALSE(harness::FileExists(fx.BbsFile(harness::DropFileName(kFamily) + ".$$$")));
  }
}

std::vector<ExitRun> Runs() {
  std::vector<ExitRun> runs;
  for (const ExitCase& c : Cases())
    for (const Ending e : {Ending::kKilled, Ending::kFullDisk, Ending::kIoError}) runs.push_back({c, e});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Visits, DoorExitSave, ::testing::ValuesIn(Runs()), RunName);

// The nightly run after a visit killed after each of its steps finishes or
// forgets what the kill cut short, as the next call would: a save of the
// call, an investment, a cheque, a theft from another user.
class DoorKilledThenNight : public ::testing::TestWithParam<ExitCase> {};

TEST_P(DoorKilledThenNight, TheNightFindsNeverOrDone) {
  const ExitCase& c = GetParam();
  int completedAt = -1;
  for (int n = 1; n <= 40 && completedAt < 0; ++n) {
    SCOPED_TRACE("killed after step " + std::to_string(n));
    harness::DoorFixture fx(kFamily, "vx_crash_door");
    FastConfig(fx);
    fx.config.timeInterestRate = 0;  // the night changes nothing else here
    fx.config.kbInterestRate = 0;
    fx.config.insurancePremiumTime = 0;
    fx.config.insurancePremiumKb = 0;
    fx.drop.minutesLeft = c.minutesLeft;
    fx.drop.kbLeft = 1000;
    fx.WriteFiles();
    std::vector<harness::BbsUser> users{{"John Caller"}};
    AccountBytes john;
    john.timeBanked = c.timeBanked;
    john.kbBanked = c.kbBanked;
    if (c.other != nullptr) {
      users.push_back({c.other});
      AccountBytes other;
      other.name = c.other;
      other.timeBanked = c.otherTime;
      other.kbBanked = c.otherKb;
      WriteBankFile(fx, Concat({john.Make(), c.otherInsured ? WithField(other.Make(), kInsuranceDaysAt, 5) : other.Make()}));
    } else {
      WriteAccount(fx, john);
    }
    harness::WriteUserFile(fx.BbsDir(), kFamily, users);
    {
      harness::LaunchOptions o = fx.DoorLaunch();
      o.env["VX_RANDOM"] = "0";
      o.env["VX_CRASH_AFTER"] = std::to_string(n);
      auto door = fx.Start(o);
      c.operation(*door);
      if (door->Running() && !c.leaves) {
        ASSERT_TRUE(AtMenu(*door));
        door->CallerType("qy");
      }
      const harness::ExitStatus status = door->WaitForExit();
      if (status.exited && status.code == 0) completedAt = n;
    }
    std::remove(fx.DataFile("VXINUSE.FLG").c_str());
    harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
    o.console = harness::Console::kHeadless;
    o.caller = harness::CallerLine::kNone;
    harness::PtyProgram night(o);
    const harness::ExitStatus status = night.WaitForExit(harness::Millis{30000});
    ASSERT_EQ(status.code, 0) << night.Stdout() << night.Stderr();
    const Totals t = Read(fx);
    bool done = false;
    for (const Totals& d : c.done) done = done || Matches(t, d);
    EXPECT_TRUE(Matches(t, c.never) || done) << ::testing::PrintToString(t);
    // (A drop file's work file written before the journal stays for the
    // next save of a call to replace: the night does not know its place.)
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));
    const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
    EXPECT_TRUE(AccountSealVerifies(bank));
    if (c.other != nullptr) {
      EXPECT_TRUE(AccountSealVerifies(bank, 1313));
    }
  }
  EXPECT_GT(completedAt, 0) << "the visit never ran to its end";
}

std::vector<ExitCase> NightCases() {
  std::vector<ExitCase> cases;
  for (const ExitCase& c : Cases())
    for (const char* name : {"DepositMinutes", "InvestMinutesDrawingOnTheCall", "WriteChequeOfMinutes",
                             "UserRobberyWonInsured"})
      if (std::string(c.name) == name) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Visits, DoorKilledThenNight, ::testing::ValuesIn(NightCases()),
                         [](const ::testing::TestParamInfo<ExitCase>& p) { return std::string(p.param.name); });

}  // namespace
