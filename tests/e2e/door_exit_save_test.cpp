// A kill -9 after every durable step of a visit that moves minutes or KB
// between the call and the bank and then leaves: a deposit of minutes, a
// withdrawal of KB, a module that sells banked KB for the call, and a time
// investment drawing on the call.  Each kill is followed by a plain visit of
// the same caller; the BBS allowance in the drop file (family 3 keeps it as
// it is) and the bank's balances then stand as if the operation never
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

namespace {

using namespace door_e2e;

constexpr int kFamily = 3;  // EXITINFO.DAT: minutes left at 574, KB left at 576

struct Totals {
  std::int32_t dropMinutes = 0, dropKb = 0, timeBanked = 0, kbBanked = 0;
  std::size_t investments = 0;
};
// The minutes left in the drop file are those of the call as the BBS counts
// it: each time the door takes the minutes left from its clock (at a
// movement, a module's run, the loan check at entry), the seconds spent so
// far cut a minute off (truncated).  The states compared differ by 20
// minutes or more.
constexpr std::int32_t kMinutesSpentAtMost = 4;
bool Matches(const Totals& found, const Totals& state) {
  return found.dropKb == state.dropKb && found.timeBanked == state.timeBanked && found.kbBanked == state.kbBanked &&
         found.investments == state.investments && found.dropMinutes <= state.dropMinutes &&
         found.dropMinutes >= state.dropMinutes - kMinutesSpentAtMost;
}
void PrintTo(const Totals& t, std::ostream* out) {
  *out << "{drop " << t.dropMinutes << " min " << t.dropKb << " KB, bank " << t.timeBanked << " min " << t.kbBanked
       << " KB, " << t.investments << " investments}";
}

Totals Read(const harness::DoorFixture& fx) {
  Totals t;
  const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile(harness::DropFileName(kFamily)));
  t.dropMinutes = U16At(drop, 574);
  t.dropKb = I32At(drop, 576);
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  t.timeBanked = I32At(bank, 266);
  t.kbBanked = I32At(bank, 270);
  const auto invest = harness::ReadFileBytes(fx.DataFile("INVEST.DAT"));
  t.investments = invest ? invest->size() / 133 : 0;
  return t;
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

struct ExitCase {
  const char* name;
  std::int32_t minutesLeft, timeBanked, kbBanked;
  // From the main menu through the operation, back at the menu (or the door gone).
  std::function<void(harness::PtyProgram&)> operation;
  Totals never;
  std::vector<Totals> done;  // the states of a completed operation (the last one: the whole visit's)
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
std::string CaseName(const ::testing::TestParamInfo<ExitCase>& p) { return p.param.name; }

const char* const kSellKbModule =
    "awk '{ sub(/\\r$/, \"\") } NR == 16 { $0 -= 100 } NR == 6 { $0 += 100 } { printf \"%s\\r\\n\", $0 }' "
    "VXINFO.DAT > VXINFO.NEW && mv VXINFO.NEW VXINFO.DAT\n";

std::vector<ExitCase> Cases() {
  return {
      {"DepositMinutes", 60, 100, 500,
       [](harness::PtyProgram& door) {
         door.CallerType("1");
         ASSERT_TRUE(AmountQuestion(door, "Deposit Time", "deposit"));
         door.CallerType("37\r");
         ASSERT_TRUE(BalanceShows(door, 6, "137"));
       },
       {60, 1000, 100, 500, 0},
       {{23, 1000, 137, 500, 0}}},
      {"WithdrawKb", 60, 100, 500,
       [](harness::PtyProgram& door) {
         door.CallerType("4");
         ASSERT_TRUE(AmountQuestion(door, "Withdraw KB", "withdraw"));
         door.CallerType("370\r");
         ASSERT_TRUE(BalanceShows(door, 7, "130"));
       },
       {60, 1000, 100, 500, 0},
       {{60, 1370, 100, 130, 0}}},
      {"ModuleSellsKb", 60, 100, 500,
       [](harness::PtyProgram& door) {
         door.CallerType("c");
         ASSERT_TRUE(door.WaitForCallerText("Select:"));
         door.CallerType("a");
         BalanceOrEnd(door, 7, "400");
       },
       {60, 1000, 100, 500, 0},
       {{60, 1100, 100, 400, 0}}},
      {"InvestMinutesDrawingOnTheCall", 40, 100, 0,
       [](harness::PtyProgram& door) {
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
  };
}

class DoorExitSave : public ::testing::TestWithParam<ExitCase> {};

// Kills after the n-th durable step; 0: from outside, at the menu before the operation.
TEST_P(DoorExitSave, KilledAfterEveryStepTheNextVisitFindsNeverOrDone) {
  const ExitCase& c = GetParam();
  constexpr int kMostSteps = 40;  // far more than a visit makes
  int completedAt = -1;
  bool sawNever = false, sawDone = false;
  for (int n = 0; n <= kMostSteps && completedAt < 0; ++n) {
    SCOPED_TRACE("killed after step " + std::to_string(n));
    harness::DoorFixture fx(kFamily, "vx_crash_door");
    FastConfig(fx);
    fx.drop.minutesLeft = c.minutesLeft;
    fx.drop.kbLeft = 1000;
    fx.WriteFiles();
    AccountBytes john;
    john.timeBanked = c.timeBanked;
    john.kbBanked = c.kbBanked;
    WriteAccount(fx, john);
    const std::string module = fx.DataFile("MODULES/sell.sh");
    harness::WriteFileText(module, std::string("#!/bin/sh\n") + kSellKbModule);
    chmod(module.c_str(), 0755);
    harness::WriteFileText(fx.DataFile("MODULES.IDX"), "Sell KB\r\nsell.sh\r\nN\r\n");

    harness::LaunchOptions o = fx.DoorLaunch();
    if (n > 0) o.env["VX_CRASH_AFTER"] = std::to_string(n);
    {
      auto door = fx.Start(o);
      ASSERT_TRUE(AtMenu(*door));
      if (n == 0) {
        door->Signal(SIGKILL);
      } else {
        c.operation(*door);
      }
      if (n > 0 && door->Running()) {
        ASSERT_TRUE(AtMenu(*door));
        door->CallerType("qy");
      }
      const harness::ExitStatus status = door->WaitForExit();
      if (status.exited) {
        ASSERT_EQ(status.code, 0) << status.Describe();
        completedAt = n;
      } else {
        ASSERT_EQ(status.signal, SIGKILL) << status.Describe();
      }
    }
    // The in-use flag goes as a SysOp would remove it.
    std::remove(fx.DataFile("VXINUSE.FLG").c_str());
    {
      auto door = fx.StartDoor();
      ASSERT_TRUE(AtMenu(*door));
      door->CallerType("qy");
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
  }
  EXPECT_GT(completedAt, 0) << "the visit never ran to its end";
  EXPECT_TRUE(sawNever);
  EXPECT_TRUE(sawDone);
}

INSTANTIATE_TEST_SUITE_P(Visits, DoorExitSave, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
