// VXDFM beside a caller's visit, the nightly run and a second VXDFM: whoever
// holds the in-use flag first keeps the files, the others only look, and
// nothing that any of them stored is lost.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "door_e2e_support.h"
#include "harness/door_fixture.h"
#include "harness/harness.h"

namespace {

using namespace door_e2e;
using harness::Key;
using harness::PtyProgram;

constexpr std::size_t kAccount = 1313;
constexpr std::size_t kTimeBanked = 266;
const std::string kEditor = "User Editor";

// The manager in the door's directory, at its menu.
std::unique_ptr<PtyProgram> StartManager(harness::DoorFixture& fx) {
  harness::LaunchOptions o;
  o.program = harness::BuiltProgram("VXDFM");
  o.workingDirectory = fx.DoorDir();
  o.caller = harness::CallerLine::kNone;
  auto p = std::make_unique<PtyProgram>(o);
  EXPECT_TRUE(p->WaitForLocalText("Vaulteron v2.00a"));
  return p;
}

std::unique_ptr<PtyProgram> StartNight(harness::DoorFixture& fx, const std::string& waitSeconds) {
  harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
  o.console = harness::Console::kHeadless;
  o.caller = harness::CallerLine::kNone;
  o.env["VLTRN_MAINT_WAIT"] = waitSeconds;
  return fx.Start(o);
}

bool BottomShows(PtyProgram& p, const std::string& text) {
  return p.WaitUntil([&] { return p.LocalScreen().Row(25).find(text) != std::string::npos; },
                     "row 25 showing \"" + text + "\"");
}

// From the menu's first item, into the user editor, its list drawn.
void OpenUserEditor(PtyProgram& p) {
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(BottomShows(p, kEditor));
  EXPECT_TRUE(p.WaitUntil([&] { return p.LocalScreen().RowSpan(4, 2, 12) == "John Caller"; }, "the list"));
}

// The list back to the menu, and the menu's item 1 chosen again.
void ReopenUserEditor(PtyProgram& p) {
  p.LocalKey(Key::kEscape);
  EXPECT_TRUE(p.WaitForLocalText("Vaulteron v2.00a"));
  OpenUserEditor(p);
}

void QuitManager(PtyProgram& p) {
  p.LocalKey(Key::kEscape);
  EXPECT_TRUE(p.WaitForLocalText("Vaulteron v2.00a"));
  p.LocalKey(Key::kEscape);
  const harness::ExitStatus status = p.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
}

// In the form of the first account, the banked time set to `minutes`, then
// the form left with `leave` (Esc or F2), which saves it.
void SetTimeBanked(PtyProgram& p, const std::string& minutes, Key leave) {
  p.LocalKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForLocalText("Time Banked:"));
  p.LocalKey(Key::kDown);
  p.LocalKey(Key::kDown);
  EXPECT_TRUE(p.WaitUntil([&] { return p.LocalScreen().CursorRow() == 13; }, "the banked time's field"));
  p.LocalType("\x19" + minutes);
  EXPECT_TRUE(p.WaitForLocalText("Time Banked: " + minutes));
  p.LocalKey(leave);
  // The list line shows the new figure once the record is written.
  const std::string figure = std::string(12 - minutes.size(), ' ') + minutes;
  EXPECT_TRUE(p.WaitUntil(
      [&] { return !p.LocalScreen().Contains("Time Banked:") && p.LocalScreen().RowSpan(4, 50, 61) == figure; },
      "the form closed, the list showing " + minutes));
}

std::int32_t StoredTimeBanked(harness::DoorFixture& fx) {
  const auto bank = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  return bank && bank->size() >= kAccount ? I32At(*bank, kTimeBanked) : -1;
}

// COR entries (type 3, byte 35 of each 60-byte entry) in PASSBOOK.DAT.
int Corrections(harness::DoorFixture& fx) {
  const auto passbook = harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  int count = 0;
  for (std::size_t at = 0; passbook && at + 60 <= passbook->size(); at += 60) count += (*passbook)[at + 35] == 3;
  return count;
}

class ManagerBesideTheBank : public ::testing::Test {
 protected:
  void SetUp() override {
    FastConfig(fx_);
    fx_.config.timeInterestRate = 0;  // the night leaves the balances as they are
    fx_.config.kbInterestRate = 0;
    fx_.WriteFiles();
    harness::WriteUserFile(fx_.BbsDir(), 1, {{"John Caller", 0, 0}});
    AccountBytes john;
    john.timeBanked = 100;
    WriteAccount(fx_, john);
    harness::WriteFileBytes(fx_.DataFile("VLTRN.DAT"), harness::Bytes(272, 0));
    harness::WriteFileBytes(fx_.DataFile("PASSBOOK.DAT"), {});
  }
  harness::DoorFixture fx_{1};
};

// A caller inside: the manager only looks (its list and forms say so, Del
// and a save are refused) and the visit's deposit reaches the file.  Once the
// caller has left, the editor opened again edits the account as it now is.
TEST_F(ManagerBesideTheBank, AnEditDuringAVisitWaitsForTheVisitAndNothingIsLost) {
  auto caller = fx_.StartDoor();
  ASSERT_TRUE(AtMenu(*caller));
  auto dfm = StartManager(fx_);
  OpenUserEditor(*dfm);
  const harness::TermScreen& s = dfm->LocalScreen();
  EXPECT_EQ(s.Row(3), " Read-only: Vaulteron is in use by John Caller on node 1.");
  EXPECT_EQ(s.CellAt(2, 3).background, 1);

  dfm->LocalKey(Key::kEnter);  // the form only shows the account
  EXPECT_TRUE(dfm->WaitForLocalText("Time Banked: 100"));
  EXPECT_TRUE(BottomShows(*dfm, "Esc Back   Read-only: nothing here can be changed now"));
  dfm->LocalType("9");
  EXPECT_TRUE(dfm->WaitUntil([&] { return !s.Contains("Time Banked:"); }, "the form closed"));
  dfm->LocalKey(Key::kDelete);
  EXPECT_TRUE(BottomShows(*dfm, " Not deleted: read-only while Vaulteron is in use by John Caller on node 1."));
  dfm->LocalType(" ");
  EXPECT_TRUE(BottomShows(*dfm, kEditor));

  caller->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*caller, "Deposit Time", "deposit"));
  caller->CallerType("30\r");
  ASSERT_TRUE(BalanceShows(*caller, 6, "130"));
  ASSERT_TRUE(AtMenu(*caller));
  caller->CallerType("qy");
  EXPECT_EQ(caller->WaitForExit().code, 0);
  EXPECT_EQ(StoredTimeBanked(fx_), 130);
  EXPECT_EQ(Corrections(fx_), 0);

  ReopenUserEditor(*dfm);
  EXPECT_TRUE(dfm->WaitUntil([&] { return s.Row(3).empty(); }, "no read-only line"));
  EXPECT_EQ(s.RowSpan(4, 50, 61), "         130");
  SetTimeBanked(*dfm, "200", Key::kEscape);
  EXPECT_EQ(StoredTimeBanked(fx_), 200);
  EXPECT_EQ(Corrections(fx_), 1);
  QuitManager(*dfm);
  EXPECT_FALSE(harness::FileExists(fx_.DataFile("VXINUSE.FLG")));
}

// The manager in an editor first: a caller is turned away with the manager
// named, and the nightly run waits for it as for a caller; the edit saved
// meanwhile is what the night then works on.
TEST_F(ManagerBesideTheBank, AnEditDuringTheNightsWaitSurvivesTheNight) {
  auto dfm = StartManager(fx_);
  OpenUserEditor(*dfm);
  EXPECT_EQ(dfm->LocalScreen().Row(3), "");

  auto caller = fx_.StartDoor();
  EXPECT_TRUE(caller->WaitForCallerText("Sorry, Vaulteron is already being used by the datafile manager,"));
  EXPECT_EQ(caller->WaitForExit().code, 0);

  auto night = StartNight(fx_, "60");
  EXPECT_TRUE(night->WaitForStderr("Vaulteron is in use by the datafile manager; waiting up to 1 minute"));
  SetTimeBanked(*dfm, "150", Key::kF2);
  EXPECT_EQ(StoredTimeBanked(fx_), 150);
  EXPECT_TRUE(night->Running());
  QuitManager(*dfm);
  const harness::ExitStatus status = night->WaitForExit(harness::Millis{30000});
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << night->Stderr();
  EXPECT_EQ(StoredTimeBanked(fx_), 150);
  EXPECT_EQ(Corrections(fx_), 1);
  EXPECT_FALSE(harness::FileExists(fx_.DataFile("VXINUSE.FLG")));
}

// Two managers: the second only looks, and says who holds the bank; when
// the first has left its editor, the second's editor opened again may edit.
TEST_F(ManagerBesideTheBank, ASecondManagerIsReadOnly) {
  auto first = StartManager(fx_);
  OpenUserEditor(*first);
  auto second = StartManager(fx_);
  OpenUserEditor(*second);
  EXPECT_EQ(second->LocalScreen().Row(3), " Read-only: Vaulteron is in use by the datafile manager.");
  second->LocalKey(Key::kDelete);
  EXPECT_TRUE(BottomShows(*second, " Not deleted: read-only while Vaulteron is in use by the datafile manager."));
  second->LocalType(" ");

  SetTimeBanked(*first, "120", Key::kEscape);
  EXPECT_EQ(StoredTimeBanked(fx_), 120);
  first->LocalKey(Key::kEscape);
  EXPECT_TRUE(first->WaitForLocalText("Vaulteron v2.00a"));

  ReopenUserEditor(*second);
  EXPECT_TRUE(second->WaitUntil([&] { return second->LocalScreen().Row(3).empty(); }, "no read-only line"));
  SetTimeBanked(*second, "125", Key::kEscape);
  EXPECT_EQ(StoredTimeBanked(fx_), 125);
  EXPECT_EQ(Corrections(fx_), 2);
  QuitManager(*second);
  first->LocalKey(Key::kEscape);
  EXPECT_EQ(first->WaitForExit().code, 0);
}

// A program that changes BANKINFO.DAT without the flag (here the test) while
// the manager shows a record: the manager's save and delete are refused with
// the reason, the other program's bytes stay, and the list shows them.
TEST_F(ManagerBesideTheBank, ARecordChangedSinceItWasShownIsNeitherSavedNorDeleted) {
  auto dfm = StartManager(fx_);
  OpenUserEditor(*dfm);
  const harness::TermScreen& s = dfm->LocalScreen();
  dfm->LocalKey(Key::kEnter);
  EXPECT_TRUE(dfm->WaitForLocalText("Time Banked: 100"));
  AccountBytes changed;
  changed.timeBanked = 400;
  WriteAccount(fx_, changed);
  dfm->LocalKey(Key::kEscape);
  EXPECT_TRUE(BottomShows(*dfm, " Not saved: the record changed in BANKINFO.DAT since it was shown."));
  EXPECT_EQ(StoredTimeBanked(fx_), 400);
  EXPECT_EQ(Corrections(fx_), 0);
  dfm->LocalType(" ");
  EXPECT_TRUE(dfm->WaitUntil([&] { return s.RowSpan(4, 50, 61) == "         400"; }, "the list as stored"));

  changed.timeBanked = 500;
  WriteAccount(fx_, changed);
  dfm->LocalKey(Key::kDelete);
  EXPECT_TRUE(BottomShows(*dfm, " Delete the account of John Caller? (Y/N)"));
  dfm->LocalType("y");
  EXPECT_TRUE(BottomShows(*dfm, " Not deleted: the record changed in BANKINFO.DAT since it was shown."));
  dfm->LocalType(" ");
  EXPECT_TRUE(dfm->WaitUntil([&] { return s.RowSpan(4, 50, 61) == "         500"; }, "the list as stored"));
  EXPECT_EQ(StoredTimeBanked(fx_), 500);
  QuitManager(*dfm);
}



// What a kill left unfinished: a visit's investment in VXJOURNL.DAT, or the
// night's VLTRN.JNL.  The manager only looks, and says why: an edit of the
// account now would be lost when the rest is finished, or (the journal's
// account step skipping a changed record) leave the investment unpaid for.
// Once a visit has finished the journal, the editor edits again.
struct Unfinished {
  const char* name;
  bool visit;  // else a stopped night
  const char* reason;
};

class ManagerBesideAnUnfinishedStep : public ::testing::TestWithParam<Unfinished> {};

TEST_P(ManagerBesideAnUnfinishedStep, TheEditorIsReadOnlyUntilItIsFinished) {
  const Unfinished& c = GetParam();
  harness::DoorFixture fx(1, "vx_crash_door");
  FastConfig(fx);
  fx.WriteFiles();
  harness::WriteUserFile(fx.BbsDir(), 1, {{"John Caller", 0, 0}});
  AccountBytes john;
  john.timeBanked = 100;
  WriteAccount(fx, john);
  if (c.visit) {
    harness::LaunchOptions o = fx.DoorLaunch();
    o.env["VX_CRASH_AT"] = "data";
    auto door = fx.Start(o);
    ASSERT_TRUE(AtMenu(*door));
    for (const auto& [keys, text] : std::vector<std::pair<std::string, std::string>>{
             {"81 ", "[Max=120]"}, {"120\r", "[Max=14]"}, {"14\r", "(Y/n)"}}) {
      door->CallerType(keys);
      ASSERT_TRUE(door->WaitForCallerText(text));
    }
    door->CallerType("y");
    ASSERT_EQ(door->WaitForExit().signal, SIGKILL);
    std::remove(fx.DataFile("VXINUSE.FLG").c_str());
    ASSERT_TRUE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));
  } else {
    harness::WriteFileBytes(fx.DataFile("VLTRN.DAT"), harness::Bytes(272, 0));
    harness::WriteFileBytes(fx.DataFile("VLTRN.JNL"), harness::Bytes(60, 0));
  }

  auto dfm = StartManager(fx);
  OpenUserEditor(*dfm);
  const harness::TermScreen& s = dfm->LocalScreen();
  EXPECT_EQ(s.Row(3), std::string(" Read-only: ") + c.reason + ".");
  dfm->LocalKey(Key::kDelete);
  EXPECT_TRUE(BottomShows(*dfm, std::string(" Not deleted: read-only while ") + c.reason + "."));
  dfm->LocalType(" ");
  EXPECT_TRUE(BottomShows(*dfm, kEditor));
  QuitManager(*dfm);
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
  if (!c.visit) return;

  {
    auto door = fx.StartDoor();
    ASSERT_TRUE(AtMenu(*door));
    door->CallerType("qy");
    ASSERT_EQ(door->WaitForExit().code, 0);
  }
  EXPECT_EQ(StoredTimeBanked(fx), 100 - 120);  // the investment paid for once
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("INVEST.DAT"))->size(), 133u);
  dfm = StartManager(fx);
  OpenUserEditor(*dfm);
  EXPECT_TRUE(dfm->WaitUntil([&] { return dfm->LocalScreen().Row(3).empty(); }, "no read-only line"));
  QuitManager(*dfm);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerBesideAnUnfinishedStep,
    ::testing::Values(Unfinished{"VisitCutShort", true, "VXJOURNL.DAT waits for the next call"},
                      Unfinished{"NightCutShort", false, "VLTRN.JNL waits for VLTRN -MAINT"}),
    [](const ::testing::TestParamInfo<Unfinished>& p) { return std::string(p.param.name); });

}  // namespace
