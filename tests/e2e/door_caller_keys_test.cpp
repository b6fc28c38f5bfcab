// A caller's keys as today's terminals send them, over a real line: the
// Backspace key as DEL, cursor and function keys as escape sequences (whose
// letters are menu keys A to D), a lone ESC, a letter of the code page's
// upper half in a user's name (typed in code page 437 and in UTF-8), and a
// byte 255 on a raw socket line.
#include <gtest/gtest.h>

#include <string>

#include "bank_options_support.h"
#include "door_e2e_support.h"
#include "harness/door_fixture.h"

namespace {

using namespace door_e2e;
using harness::Key;

// Rows 6 to 12 of the work area, where every operation opens.
std::string WorkArea(const harness::TermScreen& screen) {
  std::string rows;
  for (int row = 6; row <= 12; ++row) rows += screen.RowSpan(row, 39, 79) + "\n";
  return rows;
}

// A while later the work area still shows what it showed: the menu took no key.
bool NothingOpened(harness::PtyProgram& door, const std::string& workArea) {
  door.Pump(harness::Millis{300});
  return AtMenu(door) && WorkArea(door.CallerScreen()) == workArea;
}

TEST(DoorCallerKeys, CursorKeysAtTheMenuOpenNothingAndDelErasesADigitOfTheAmount) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = fx.StartDoor();
  ASSERT_TRUE(AtMenu(*door));
  const std::string logo = WorkArea(door->CallerScreen());

  // Up, Down, Right and Left end in A, B, C and D: the menu keys of
  // Criminal Activity, the Bank Options and the External Modules.
  for (const Key key : {Key::kUp, Key::kDown, Key::kRight, Key::kLeft, Key::kPageUp, Key::kF1, Key::kEscape}) {
    door->CallerKey(key);
    ASSERT_TRUE(NothingOpened(*door, logo)) << static_cast<int>(key) << "\n" << door->CallerScreen().Dump();
  }
  door->CallerType("\x1bOA\x1bOB\x1b[1;5C");  // application cursor keys, Ctrl-Right
  ASSERT_TRUE(NothingOpened(*door, logo)) << door->CallerScreen().Dump();

  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("42\x7f\r");  // 42, Backspace as most terminals send it, Enter
  ASSERT_TRUE(BalanceShows(*door, 6, "4"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 4);  // time banked
  EXPECT_EQ(I32At(bank, 250), 4);  // time deposited today
}

class DoorCallerLetters : public bank_options_e2e::BankOptions,
                          public ::testing::WithParamInterface<bool> {};

// A user whose name holds ö and ü is found by a search typed with them, as a
// code page 437 terminal sends them and as a UTF-8 one does.
TEST_P(DoorCallerLetters, ASearchWithAccentedLettersFindsItsUser) {
  const bool utf8 = GetParam();
  using bank_options_e2e::Account;
  WriteBankFile(fx, Concat({Account("John Caller", 12, 3400), Account("J\x94rg M\x81ller", 77, 0),
                            Account("Jorg Muller", 55, 0)}));
  harness::LaunchOptions launch = fx.DoorLaunch();
  if (utf8) {
    launch.env["VLTRN_CHARSET"] = "utf8";
    launch.callerTerminal = harness::ScreenInput::kUtf8AnsiBbs;
  }
  auto door = fx.Start(launch);
  ASSERT_TRUE(AtMenu(*door));
  Options(*door, '1');
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for"));
  door->CallerType(utf8 ? "j\xc3\xb6rg m\xc3\xbc" : "j\x94rg m\x81");
  ASSERT_TRUE(door->WaitForCallerText("jörg mü"));  // echoed as typed
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  const auto& screen = door->CallerScreen();
  EXPECT_EQ(screen.Row(5), "  Jörg Müller                         77             0     Yes      00 Days") << screen.Dump();
  EXPECT_EQ(screen.Row(6), "");
  door->CallerType(" ");
  ASSERT_TRUE(bank_options_e2e::BackAtMenu(*door));
  Quit(*door);
}

INSTANTIATE_TEST_SUITE_P(Charsets, DoorCallerLetters, ::testing::Values(false, true),
                         [](const auto& utf8) { return utf8.param ? std::string("Utf8") : std::string("Cp437"); });

// raw:N, as Synchronet's socket I/O hands the caller over: its telnet is
// done, so a 255 the caller typed is one key (on a telnet line it would take
// the next key with it), and a 255 the door sends goes out once.
TEST(DoorRawSocket, AByte255TypedIsOneKeyAndOneSentIsNotDoubled) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
  harness::LaunchOptions launch = fx.DoorLaunch();
  launch.caller = harness::CallerLine::kRawSocket;
  auto door = fx.Start(launch);
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("\xff" "1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("5\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "5"));
  ASSERT_TRUE(AtMenu(*door));

  // The search field echoes a typed 255 (the code page's blank).
  door->CallerType("b");
  ASSERT_TRUE(bank_options_e2e::OptionsShown(*door));
  door->CallerType("1");
  ASSERT_TRUE(door->WaitForCallerText("Enter name to search for"));
  const std::size_t before = door->CallerStream().size();
  door->CallerType("x\xff" "y");
  ASSERT_TRUE(door->WaitUntil([&] { return door->CallerStream().find("y", before) != std::string::npos; }, "the echo"));
  EXPECT_NE(door->CallerStream().find("x\xff" "y", before), std::string::npos);
  EXPECT_EQ(door->CallerStream().find("\xff\xff"), std::string::npos);
  door->CallerType("\x7f\x7f\x7f\r");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(bank_options_e2e::BackAtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 5);
}

}  // namespace
