// The SysOp's function keys through the key reader, on fakes: F4 and F6 with
// their question (refused, timed out on the fake clock, confirmed), F5, F7,
// and F8 and F10 while the bank has them disabled.
#include "door/runtime/door_output.h"
#include "door/runtime/sysop_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "door/runtime/key_input.h"
#include "platform/fake_random.h"
#include "platform/local_console.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

using ::testing::ExitedWithCode;

class SysopKeysTest : public RuntimeTest {
 protected:
  void TearDown() override {
    platform::SetRandomSource(nullptr);
    RuntimeTest::TearDown();
  }
  // The key reader with one F-key and then a plain key for it to return.
  char PressThenRead(int scanCode, const std::string& after) {
    console->TypeExtended(scanCode);
    console->TypeKeys(after);
    return DoorReadKey();
  }
};

TEST_F(SysopKeysTest, ExitQuestionRefusedByAnyOtherKey) {
  Start();
  console->TypeExtended(platform::scan::kF4);
  console->TypeKeys("nx");
  EXPECT_EQ(DoorReadKey(), 'x');
  EXPECT_EQ(Row(24).substr(0, 33), "User will be returned to the BBS.");
  EXPECT_EQ(Row(25).substr(0, 30), "Please press Y to confirm [10]");
}

TEST_F(SysopKeysTest, ExitQuestionCountsDownAndGivesUpAfterElevenSeconds) {
  Start();
  const double start = platform::AbsoluteSeconds(clock.Now());
  std::string countdown;
  clock.onWait = [&] {
    countdown += Row(25).substr(26, 4);
    return false;
  };
  console->TypeExtended(platform::scan::kF4);
  // A caller's key that comes meanwhile waits until the question is over.
  gLine.inputNotBefore = start + 1;
  gLine.input.push_back('k');
  EXPECT_EQ(DoorReadKey(), 'k');
  EXPECT_NEAR(platform::AbsoluteSeconds(clock.Now()) - start, 11, 0.5);
  for (int left = 10; left >= 0; --left)
    EXPECT_NE(countdown.find("[" + std::to_string(left) + "]"), std::string::npos) << left;
}

TEST_F(SysopKeysTest, ExitConfirmedEndsWithoutDroppingTheLine) {
  Start();
  EXPECT_EXIT(
      {
        std::atexit([] {
          std::fprintf(stderr, "[%s][%s] dtr drops %d\n", std::string(platform::Console().Screen().RowText(24).substr(0, 28)).c_str(),
                       std::string(platform::Console().Screen().RowText(25).substr(0, 19)).c_str(), gLine.dtrDrops);
        });
        PressThenRead(platform::scan::kF4, "y");
      },
      ExitedWithCode(0), "\\[Program terminated by SysOp!\\]\\[Returning to BBS\\.\\.\\.\\] dtr drops 0");
}

TEST_F(SysopKeysTest, DisconnectDropsDtr) {
  Start();
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "dtr drops %d\n", gLine.dtrDrops); });
        PressThenRead(platform::scan::kF6, "Y");
      },
      ExitedWithCode(0), "dtr drops 1");
}

TEST_F(SysopKeysTest, BeepGoesToTheCallerAndTheLocalSpeaker) {
  Start();
  EXPECT_EQ(PressThenRead(platform::scan::kF5, "z"), 'z');
  FlushDoorOutput();
  EXPECT_NE(gLine.sent.find('\a'), std::string::npos);
  EXPECT_EQ(console->tones, 2);
  EXPECT_EQ(Row(24).substr(0, 6), "Beep! ");
}

TEST_F(SysopKeysTest, LineNoiseIsReseededAndNeverABell) {
  Start();
  // 3 characters: 65, a bell that is drawn again as 66, then 253.
  platform::FakeRandom random{3, 65, 7, 66, 253};
  platform::SetRandomSource(&random);
  EXPECT_EQ(PressThenRead(platform::scan::kF7, "z"), 'z');
  EXPECT_EQ(random.Reseeds(), 1);
  FlushDoorOutput();  // the key was already waiting: nothing forced the send yet
  EXPECT_EQ(gLine.sent, std::string("AB\xFD"));
}

TEST_F(SysopKeysTest, ShellAndChatDisabledSayOnlySo) {
  Start();
  gSession.shellAndChatDisabled = true;
  EXPECT_EQ(PressThenRead(platform::scan::kF8, "z"), 'z');
  EXPECT_EQ(Row(25).substr(0, 31), "DOS shell disabled at this time");
  EXPECT_EQ(PressThenRead(platform::scan::kF10, "z"), 'z');
  EXPECT_EQ(Row(25).substr(0, 31), "Chat mode disabled at this time");
  EXPECT_EQ(gLine.sent, "");
}

}  // namespace
}  // namespace runtimetest
