// The door on today's BBS lines: a telnet caller on a socket the BBS hands
// down (VLTRN_PORT=socket:N), and callers on UTF-8 terminals
// (VLTRN_CHARSET=utf8), whose screen must be the one a CP437 caller sees.
// The caller closing the connection is one of the endings of door_endings_test.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "door_e2e_support.h"
#include "harness/door_fixture.h"

namespace {

using namespace door_e2e;
using namespace std::string_literals;

// What a telnet client sends when it connects: it offers its terminal type and
// window size and asks for the server's echo and go-ahead suppression, then
// answers the type question and gives the size (a width of 255 is a doubled IAC).
const std::string kClientHello =
    "\xff\xfb\x18\xff\xfb\x1f\xff\xfd\x01\xff\xfd\x03"
    "\xff\xfa\x18\x00" "ANSI\xff\xf0"
    "\xff\xfa\x1f\x00\xff\xff\x00\x19\xff\xf0"s;
// The window made smaller in the middle of the call.
const std::string kResize = "\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"s;

harness::LaunchOptions SocketLaunch(const harness::DoorFixture& fx) {
  harness::LaunchOptions o = fx.DoorLaunch();
  o.caller = harness::CallerLine::kSocket;
  return o;
}

// What arrives on the BBS's own descriptor within a bound.
std::string BbsReads(int fd) {
  std::string got;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(harness::kDefaultWait.count())) > 0) {
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) got.assign(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(DoorSocket, AWholeVisitOverATelnetConnectionAndTheBbsTakesTheCallerBack) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = fx.Start(SocketLaunch(fx));
  const auto& screen = door->CallerScreen();
  door->CallerType(kClientHello);

  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(screen.Row(2).substr(0, 3), "┌");
  EXPECT_EQ(screen.CellAt(80, 6).codePoint, U'│');
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  door->CallerType("10\r\0"s);  // the Enter of a telnet client: CR NUL
  ASSERT_TRUE(BalanceShows(*door, 6, "10"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType(kResize + "2");
  ASSERT_TRUE(AmountQuestion(*door, "Withdraw Time", "withdraw"));
  door->CallerType("4\r\n");  // or CR LF
  ASSERT_TRUE(BalanceShows(*door, 6, "6"));
  ASSERT_TRUE(AtMenu(*door));  // the LF was no second key
  door->CallerType("q");
  ASSERT_TRUE(door->WaitForCallerText("Are you sure you wish to quit back to"));
  // Any key but Y would answer no: the negotiation before it is none.
  door->CallerType("\xff\xfd\x01" + kResize + "y");
  ASSERT_TRUE(door->WaitForCallerText("Saving bank information..."));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 6);  // time banked
  EXPECT_EQ(I32At(bank, 250), 6);  // time deposited today, the withdrawal netted out
  EXPECT_TRUE(AccountSealVerifies(bank));
  const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
  const std::int64_t used = I16At(drop, 721);  // (60 - 54) - 0 minutes in the door, or one more
  EXPECT_TRUE(used == 6 || used == 7) << used;
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));

  // The door never shut the connection down: the BBS talks to the caller on.
  const std::string back = "\r\nBack at the BBS";
  ASSERT_EQ(write(door->BbsSocket(), back.data(), back.size()), static_cast<ssize_t>(back.size()));
  EXPECT_TRUE(door->WaitForCallerText("Back at the BBS"));
  door->CallerType("x");
  EXPECT_EQ(BbsReads(door->BbsSocket()), "x");
}

// The first cell where two screens differ in character or colour, or "".
// Row 8's balance (minutes on hand) may tick between two starts and is left out.
std::string FirstDifference(const harness::TermScreen& a, const harness::TermScreen& b) {
  for (int row = 1; row <= a.Rows(); ++row)
    for (int col = 1; col <= a.Cols(); ++col) {
      if (row == 8 && col >= 27 && col <= 35) continue;
      const harness::Cell x = a.CellAt(col, row), y = b.CellAt(col, row);
      const std::string shownX = x.text.empty() ? " " : x.text, shownY = y.text.empty() ? " " : y.text;
      if (shownX != shownY || x.foreground != y.foreground || x.background != y.background || x.blink != y.blink)
        return "column " + std::to_string(col) + ", row " + std::to_string(row) + ": \"" + shownX + "\" against \"" +
               shownY + "\"";
    }
  return "";
}

class DoorUtf8 : public ::testing::TestWithParam<harness::CallerLine> {};

TEST_P(DoorUtf8, AUtf8CallerSeesTheScreenOfACp437CallerAndTypesInUtf8) {
  const harness::CallerLine kind = GetParam();
  harness::DoorFixture cp437Fx(1), utf8Fx(1);
  for (harness::DoorFixture* fx : {&cp437Fx, &utf8Fx}) {
    FastConfig(*fx);
    fx->WriteFiles();
    AccountBytes account;
    account.timeBanked = 1234;
    WriteAccount(*fx, account);
  }
  harness::LaunchOptions cp437Launch = cp437Fx.DoorLaunch();
  harness::LaunchOptions utf8Launch = utf8Fx.DoorLaunch();
  cp437Launch.caller = utf8Launch.caller = kind;
  utf8Launch.env["VLTRN_CHARSET"] = "utf8";
  utf8Launch.callerTerminal = harness::ScreenInput::kUtf8AnsiBbs;
  auto cp437 = cp437Fx.Start(cp437Launch);
  auto utf8 = utf8Fx.Start(utf8Launch);

  ASSERT_TRUE(AtMenu(*cp437));
  ASSERT_TRUE(AtMenu(*utf8));
  const auto& screen = utf8->CallerScreen();
  EXPECT_EQ(FirstDifference(cp437->CallerScreen(), screen), "") << cp437->CallerScreen().Dump() << screen.Dump();
  EXPECT_EQ(screen.CellAt(1, 2).codePoint, U'┌');
  EXPECT_FALSE(screen.Contains("\uFFFD")) << "a byte that is no UTF-8 reached the terminal";
  EXPECT_EQ(screen.Received().find("\xc4"), std::string::npos);  // no raw code page 437 on the line

  // Keys typed in UTF-8: a character cut between two packets and one the
  // number field ignores, then the amount.
  utf8->CallerType("2");
  ASSERT_TRUE(AmountQuestion(*utf8, "Withdraw Time", "withdraw"));
  utf8->CallerType("1\xc3");
  utf8->Pump(harness::Millis{50});
  utf8->CallerType("\xa9" "0\r");
  ASSERT_TRUE(BalanceShows(*utf8, 6, "1,224"));
  cp437->CallerType("2");
  ASSERT_TRUE(AmountQuestion(*cp437, "Withdraw Time", "withdraw"));
  cp437->CallerType("10\r");
  ASSERT_TRUE(BalanceShows(*cp437, 6, "1,224"));
  ASSERT_TRUE(AtMenu(*cp437));
  ASSERT_TRUE(AtMenu(*utf8));
  EXPECT_EQ(FirstDifference(cp437->CallerScreen(), screen), "") << cp437->CallerScreen().Dump() << screen.Dump();

  for (auto* door : {cp437.get(), utf8.get()}) {
    door->CallerType("qy");
    EXPECT_TRUE(door->WaitForExit().exited);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, DoorUtf8,
                         ::testing::Values(harness::CallerLine::kPty, harness::CallerLine::kSocket),
                         [](const auto& line) {
                           return line.param == harness::CallerLine::kPty ? std::string("PseudoTerminal")
                                                                          : std::string("Socket");
                         });

}  // namespace
