// One caller at a time, across nodes and against the nightly run: doors that
// start at the same moment let exactly one caller in, and the nightly run
// waits for a caller inside (a bounded time) instead of running under them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

constexpr const char* kInUse = "Sorry, Vaulteron is already being used by John Caller on node ";
constexpr const char* kInside = "press any key for more";  // a new caller's first screen

bool InUseScreen(const harness::PtyProgram& door) { return door.CallerScreen().Received().find(kInUse) != std::string::npos; }
bool Inside(const harness::PtyProgram& door) { return door.CallerScreen().Received().find(kInside) != std::string::npos; }

TEST(OneAtATime, OfTwoDoorsStartedTogetherExactlyOneLetsTheCallerIn) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  harness::WriteDorinfo(fx.BbsDir(), fx.dorinfo, 2);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    auto one = fx.StartDoor({"-N1"});
    auto two = fx.StartDoor({"-N2"});
    for (harness::PtyProgram* door : {one.get(), two.get()})
      ASSERT_TRUE(door->WaitUntil([&] { return InUseScreen(*door) || Inside(*door); }, "inside or turned away"));
    EXPECT_NE(Inside(*one), Inside(*two)) << "node 1 inside: " << Inside(*one) << ", node 2 inside: " << Inside(*two);
    harness::PtyProgram& refused = Inside(*one) ? *two : *one;
    harness::PtyProgram& inside = Inside(*one) ? *one : *two;
    EXPECT_TRUE(refused.WaitForCallerText("again in a few minutes."));
    const harness::ExitStatus r = refused.WaitForExit();
    EXPECT_TRUE(r.exited && r.code == 0) << r.Describe();
    EXPECT_TRUE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));  // still the caller's inside
    inside.HangUp();
    const harness::ExitStatus i = inside.WaitForExit();
    EXPECT_TRUE(i.exited && i.code == 0) << i.Describe();
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
    std::filesystem::remove(fx.DataFile("BANKINFO.DAT"));  // a new caller again next round
  }
}

std::unique_ptr<harness::PtyProgram> StartMaintenance(harness::DoorFixture& fx, const std::string& waitSeconds) {
  harness::LaunchOptions o = fx.DoorLaunch({"-MAINT"});
  o.console = harness::Console::kHeadless;
  o.caller = harness::CallerLine::kNone;
  o.env["VLTRN_MAINT_WAIT"] = waitSeconds;
  return fx.Start(o);
}

// A caller who stays: the run says why it waits, gives up after its bound with
// a non-zero exit, and has changed nothing; the caller's visit goes on.
TEST(OneAtATime, NightlyRunAgainstAnOccupiedBankWaitsThenRefuses) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  auto caller = fx.StartDoor();
  ASSERT_TRUE(caller->WaitForCallerText(kInside));
  const auto bank = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  const auto state = harness::ReadFileBytes(fx.DataFile("VLTRN.DAT"));
  const auto flag = harness::ReadFileBytes(fx.DataFile("VXINUSE.FLG"));

  auto night = StartMaintenance(fx, "1");
  EXPECT_TRUE(night->WaitForStderr("Vaulteron is in use by John Caller on node 1; waiting up to 1 seconds"));
  EXPECT_TRUE(night->WaitForStderr("the nightly maintenance did not run, please run it again later"));
  const harness::ExitStatus status = night->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 3) << status.Describe();
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), bank);
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("VLTRN.DAT")), state);
  EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("VXINUSE.FLG")), flag);
  EXPECT_FALSE(harness::FileExists(fx.DataFile("INVEST.DAT")));

  caller->CallerType("  y");
  ASSERT_TRUE(AtMenu(*caller));
  caller->CallerType("qy");
  EXPECT_EQ(caller->WaitForExit().code, 0);
}

// A caller who leaves while the run waits: the run goes ahead once the bank is
// free, and the caller's account (saved at the exit) is what it works on.
TEST(OneAtATime, NightlyRunGoesAheadWhenTheCallerLeaves) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  harness::WriteUserFile(fx.BbsDir(), 1, {{"John Caller", 0, 0}});
  auto caller = fx.StartDoor();
  ASSERT_TRUE(caller->WaitForCallerText(kInside));
  auto night = StartMaintenance(fx, "60");
  EXPECT_TRUE(night->WaitForStderr("waiting up to 1 minute for the visit to end"));
  EXPECT_TRUE(night->Running());
  caller->CallerType("  y");
  ASSERT_TRUE(AtMenu(*caller));
  caller->CallerType("qy");
  EXPECT_EQ(caller->WaitForExit().code, 0);
  const harness::ExitStatus status = night->WaitForExit(harness::Millis{30000});
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << night->Stderr();
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
  const auto bank = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_TRUE(bank.has_value());
  EXPECT_EQ(bank->size(), 1313u);
  EXPECT_EQ(TextAt(*bank, 0), "John Caller");
}

}  // namespace
