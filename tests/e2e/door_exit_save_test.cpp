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

namespace {

using namespace door_e2e;

constexpr int kFamily = 3;  // EXITINFO.DAT: minutes left at 574, KB left at 576

struct Totals {
  std::int32_t dropMinutes = 0, dropKb = 0, timeBanked = 0, kbBanked = 0;
  std::size_t investments = 0, cheques = 0;
  std::size_t entries = 0;  // the caller's passbook entries of movements: DEP, WD, CHQ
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
         found.dropMinutes <= state.dropMinutes &&
         found.dropMinutes >= state.dropMinutes - kMinutesSpentAtMost;
}
void PrintTo(const Totals& t, std::ostream* out) {
  *out << "{drop " << t.dropMinutes << " min " << t.dropKb << " KB, bank " << t.timeBanked << " min " << t.kbBanked
       << " KB, " << t.investments << " investments, " << t.cheques << " cheques, " << t.entries << " entries}";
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
  const auto cheques = harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
  t.cheques = cheques ? cheques->size() / 167 : 0;
  const auto book = harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  for (std::size_t at = 0; book && at + 60 <= book->size(); at += 60) {
    const std::uint8_t type = (*book)[at + 35];
    if (TextAt(*book, at) == "John Caller" && (type == 4 || type == 12 || type == 2)) ++t.entries;
  }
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
};

const char* const kSellKbModule =
    "awk '{ sub(/\\r$/, \"\") } NR == 16 { $0 -= 100 } NR == 6 { $0 += 100 } { printf \"%s\\r\\n\", $0 }' "
    "VXINFO.DAT > VXINFO.NEW && mv VXINFO.NEW VXINFO.DAT\n";

std::vector<ExitCase> Cases() {
  return {
      {"DepositMinutes", 60, 100, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("1");
         ASSERT_TRUE(AmountQuestion(door, "Deposit Time", "deposit"));
         door.CallerType("37\r");
         ASSERT_TRUE(BalanceShows(door, 6, "137"));
       },
       {60, 1000, 100, 500, 0},
       {{23, 1000, 137, 500, 0, 0, 1}}},
      {"WithdrawKb", 60, 100, 500, false,
       [](harness::PtyProgram& door) {
         ASSERT_TRUE(AtMenu(door));
         door.CallerType("4");
         ASSERT_TRUE(AmountQuestion(door, "Withdraw KB", "withdraw"));
         door.CallerType("370\r");
         ASSERT_TRUE(BalanceShows(door, 7, "130"));
       },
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
    WriteAccount(fx, john);
    const std::string module = fx.DataFile("MODULES/sell.sh");
    harness::WriteFileText(module, std::string("#!/bin/sh\n") + kSellKbModule);
    chmod(module.c_str(), 0755);
    harness::WriteFileText(fx.DataFile("MODULES.IDX"), "Sell KB\r\nsell.sh\r\nN\r\n");
    if (c.cheques)
      harness::WriteFileBytes(fx.DataFile("CHEQUES.DAT"),
                              Concat({ChequeRecord("Mary Payee", "John Caller", 45, 1),
                                      ChequeRecord("Mary Payee", "Someone Else", 5, 1),
                                      ChequeRecord("Mary Payee", "John Caller", 1000, 0)}));

    harness::LaunchOptions o = fx.DoorLaunch();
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
      if (n > 0 && door->Running()) {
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
            [&] { return door->CallerScreen().Contains("Press any key...") || MenuNow(*door); },
            "a notice or the menu"));
        if (!door->CallerScreen().Contains("Press any key...")) break;
        const std::size_t from = door->CallerScreen().Received().size();
        door->CallerType(" ");
        ASSERT_TRUE(door->WaitUntil([&] { return door->CallerScreen().Received().size() > from; }, "the next screen"));
      }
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

}  // namespace
