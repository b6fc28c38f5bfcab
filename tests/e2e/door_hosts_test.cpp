// The door on today's hosts.  A Synchronet-style directory (DOOR32.SYS, the
// caller's credits and minute bank on the command line): a visit that
// deposits up to the minute bank, withdraws and takes a KB loan leaves
// MODUSER.DAT with exactly the changes, and a stand-in that applies it as
// Synchronet does finds the caller's minutes and credits plus the bank's
// balances unchanged in total.  A host with no way back (bbsType 5): every
// trade with the call closed, cheques and messages as ever, the drop file
// unchanged.  Drop files their host will not read back are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bank_options_support.h"
#include "caller_stream.h"
#include "door_e2e_support.h"
#include "harness/door_fixture.h"

namespace {

using namespace door_e2e;

std::vector<std::string> SynchronetDoor32(const std::string& minutes) {
  return {"0", "-1", "115200", "Synchronet BBS for Linux  Version 3.22a", "2", "John Caller", "John Caller", "50",
          minutes, "1", "1"};
}

void WriteHostFiles(harness::DoorFixture& fx, const std::vector<std::string>& door32) {
  harness::WriteConfig(fx.DoorDir(), fx.config);
  harness::WriteTextLines(fx.BbsFile("DOOR32.SYS"), door32, harness::LineEnd::kLf);
}

// MODUSER.DAT applied as Synchronet applies it: line 1 to the credits, line 9
// to the minute bank, neither below 0; false when the file is not nine lines.
struct SynchronetUser {
  std::int64_t credits = 0;
  std::int64_t minuteBank = 0;
};
bool ApplyModUser(const std::string& path, SynchronetUser& user) {
  const auto text = harness::ReadFileText(path);
  if (!text) return false;
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text->find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text->substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.size() != 9) return false;
  for (std::size_t i = 1; i < 8; ++i)
    if (!lines[i].empty()) return false;
  user.credits = std::max<std::int64_t>(0, user.credits + std::stoll(lines[0]));
  user.minuteBank = std::max<std::int64_t>(0, user.minuteBank + std::stoll(lines[8]));
  return true;
}

bool WorkText(harness::PtyProgram& door, const std::string& text) {
  return door.WaitUntil([&] { return door.CallerScreen().Contains(text); }, "\"" + text + "\"");
}

TEST(DoorHosts, SynchronetVisitLeavesExactlyItsChangesInModUser) {
  harness::DoorFixture fx(4);
  FastConfig(fx);
  WriteHostFiles(fx, SynchronetDoor32("120"));
  AccountBytes john;  // an existing account: no new-user panels
  WriteAccount(fx, john);
  const SynchronetUser before{1048576, 40};  // 1,024 KB of credits, 40 minutes in the minute bank
  // A stale MODUSER.DAT of an earlier call is not read: the file is written anew.
  harness::WriteTextLines(fx.BbsFile("MODUSER.DAT"), {"999999", "", "", "", "", "", "", "", "999"});

  auto door = fx.StartDoor({"-DROPFILE=" + fx.BbsFile("DOOR32.SYS"), "-ALIAS=John Caller", "-CREDITS=1048576",
                            "-TIMEBANK=40"});
  auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 9, "1,024"));

  // The deposit stops at the minute bank, and says so.
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  EXPECT_TRUE(WorkText(*door, "Max=40]")) << screen.Dump();
  EXPECT_TRUE(WorkText(*door, "From your BBS minute bank only.")) << screen.Dump();
  // The amount field stays inside the work area.
  EXPECT_EQ(screen.RowSpan(12, 40, 41), "=>") << screen.Dump();
  door->CallerType("30\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "30"));
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  EXPECT_TRUE(WorkText(*door, "Max=10]")) << screen.Dump();
  door->CallerType(">\r");  // the maximum
  ASSERT_TRUE(BalanceShows(*door, 6, "40"));
  door->CallerType("1");
  ASSERT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
  EXPECT_TRUE(WorkText(*door, "Max=0]")) << screen.Dump();
  EXPECT_TRUE(WorkText(*door, "Your BBS minute bank is empty.")) << screen.Dump();
  door->CallerType("\r");
  ASSERT_TRUE(AtMenu(*door));

  door->CallerType("2");
  ASSERT_TRUE(AmountQuestion(*door, "Withdraw Time", "withdraw"));
  door->CallerType("15\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "25"));

  door->CallerType("4");  // nothing banked: a KB loan
  ASSERT_TRUE(AmountQuestion(*door, "KB Loan", "loan"));
  door->CallerType("200\r");
  ASSERT_TRUE(BalanceShows(*door, 9, "1,224"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  const harness::ExitStatus status = door->WaitForExit();
  ASSERT_TRUE(status.exited) << status.Describe();
  EXPECT_EQ(status.code, 0);

  EXPECT_EQ(harness::ReadFileText(fx.BbsFile("MODUSER.DAT")).value_or(""),
            "204800\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n-25\r\n");
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 1313u);
  EXPECT_EQ(I32At(bank, 266), 25);   // timeBanked
  EXPECT_EQ(I32At(bank, 270), 0);    // kbBanked
  EXPECT_EQ(I32At(bank, 274), 0);    // timeLoan
  EXPECT_EQ(I32At(bank, 278), 200);  // kbLoan
  SynchronetUser after = before;
  ASSERT_TRUE(ApplyModUser(fx.BbsFile("MODUSER.DAT"), after));
  // Nothing duplicated, nothing lost.
  EXPECT_EQ(after.minuteBank + I32At(bank, 266) - I32At(bank, 274), before.minuteBank);
  EXPECT_EQ(after.credits / 1024 + I32At(bank, 270) - I32At(bank, 278), before.credits / 1024);
}

TEST(DoorHosts, HostWithoutWayBackClosesEveryTradeWithTheCall) {
  harness::DoorFixture fx(5);
  FastConfig(fx);
  std::vector<std::string> door32 = {"2", "0", "38400", "Mystic BBS 1.12 A48", "7", "John Caller", "John Caller",
                                     "50", "90", "1", "2"};
  WriteHostFiles(fx, door32);
  AccountBytes john, mary;
  john.timeBanked = 100;
  john.kbBanked = 500;
  mary.name = "Mary Payee";
  WriteBankFile(fx, Concat({john.Make(), mary.Make()}));
  const harness::Bytes dropBefore = *harness::ReadFileBytes(fx.BbsFile("DOOR32.SYS"));

  auto door = fx.StartDoor();
  auto& screen = door->CallerScreen();
  ASSERT_TRUE(AtMenu(*door));
  const struct {
    char key;
    const char* title;
  } closed[] = {{'1', "Deposit Time"}, {'2', "Withdraw Time"}, {'3', "Deposit KB"}, {'4', "Withdraw KB"},
                {'!', "Quick Deposit/Quit"}};
  for (const auto& c : closed) {
    SCOPED_TRACE(c.title);
    const std::size_t from = StreamMark(*door);
    door->CallerType(std::string(1, c.key));
    ASSERT_TRUE(SentSince(*door, from, c.title));
    ASSERT_TRUE(SentSince(*door, from, "Closed: this BBS takes no time or KB back from the bank."));
    ASSERT_TRUE(AtMenu(*door));
  }
  EXPECT_TRUE(BalanceShows(*door, 6, "100"));

  // A cheque: bank-internal, as ever.
  door->CallerType("5");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.CursorRow() == 16 && screen.CursorCol() == 10; }, "payee"));
  door->CallerType("Mary Payee\r");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.CursorRow() == 16 && screen.CursorCol() == 69; }, "amount"));
  door->CallerType("30\r");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.CursorRow() == 22 && screen.CursorCol() == 8; }, "memo"));
  door->CallerType("Rent\r");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.CursorRow() == 22 && screen.CursorCol() == 57; }, "signature"));
  const std::size_t signed_ = StreamMark(*door);
  door->CallerType("John Caller\r");
  ASSERT_TRUE(SentSince(*door, signed_, "Cheque written."));
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_TRUE(BalanceShows(*door, 6, "70"));

  // A message to Mary.
  door->CallerType("b");
  ASSERT_TRUE(bank_options_e2e::OptionsShown(*door));
  door->CallerType("3");
  ASSERT_TRUE(door->WaitForCallerText("Message Subject:"));
  door->CallerType("Mary Payee\r");
  door->CallerType("Hello\r");
  ASSERT_TRUE(door->WaitForCallerText("Press [ENTER] to begin entering message"));
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.CursorRow() == 8 && screen.CursorCol() == 40; }, "the editor"));
  door->CallerType("See you\r\x1a");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  EXPECT_EQ(door->WaitForExit().code, 0);

  EXPECT_EQ(*harness::ReadFileBytes(fx.BbsFile("DOOR32.SYS")), dropBefore);
  EXPECT_FALSE(harness::FileExists(fx.BbsFile("MODUSER.DAT")));
  std::vector<std::string> bbsFiles;
  for (const auto& entry : std::filesystem::directory_iterator(fx.BbsDir()))
    bbsFiles.push_back(entry.path().filename().string());
  std::sort(bbsFiles.begin(), bbsFiles.end());
  EXPECT_EQ(bbsFiles, (std::vector<std::string>{"DOOR32.SYS", "VLTRN.LOG"}));
  const harness::Bytes cheques = *harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
  ASSERT_EQ(cheques.size(), 167u);
  EXPECT_EQ(TextAt(cheques, 31), "Mary Payee");
  EXPECT_EQ(I32At(cheques, 93), 30);
  const harness::Bytes headers = *harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT"));
  ASSERT_EQ(headers.size(), 129u);
  EXPECT_EQ(TextAt(headers, 84), "Hello");
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), 70);
  EXPECT_EQ(I32At(bank, 270), 500);
}

// The drop files of a BBS that will not read them back end the start with one
// message naming the file and the way to set the door up; nothing is written.
TEST(DoorHosts, DropFilesTheirHostWillNotReadBackAreRefused) {
  const struct {
    const char* what;
    std::size_t size;
    int dorinfoMinutes;
    const char* text;
  } cases[] = {
      {"Synchronet's 903-byte EXITINFO.BBS", 903, 60, "is Synchronet's 903-byte EXITINFO.BBS"},
      {"time left that disagrees with DORINFO", 644, 25, "gives 60 minutes left where the DORINFO drop file gives 25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::DoorFixture fx(2);
    FastConfig(fx);
    fx.dorinfo.minutesLeft = std::to_string(c.dorinfoMinutes);
    fx.WriteFiles();
    harness::WriteDropFile(fx.BbsDir(), 2, fx.drop, c.size);
    const harness::Bytes dropBefore = *harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
    harness::LaunchOptions options = fx.DoorLaunch();
    options.console = harness::Console::kHeadless;
    auto door = fx.Start(options);
    EXPECT_TRUE(door->WaitForStderr(c.text));
    EXPECT_TRUE(door->WaitForStderr("set bbsType=4 with VXSETUP and the DOOR32.SYS drop file type"));
    EXPECT_EQ(door->WaitForExit().code, 0);
    EXPECT_EQ(*harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS")), dropBefore);
    EXPECT_FALSE(harness::FileExists(fx.DataFile("BANKINFO.DAT")));
  }
}

}  // namespace

namespace {

// A start refused on a line of standard input and output reaches the caller
// as plain text with CR LF and waits for a key before the BBS takes the line back.
TEST(DoorHosts, ARefusalOnAStdioLineIsPlainTextThatWaitsForAKey) {
  harness::DoorFixture fx(4);
  FastConfig(fx);
  harness::WriteConfig(fx.DoorDir(), fx.config);  // and no DOOR32.SYS
  harness::LaunchOptions options = fx.DoorLaunch();
  options.caller = harness::CallerLine::kStdio;
  options.console = harness::Console::kHeadless;
  auto door = fx.Start(options);
  ASSERT_TRUE(door->WaitForCallerText("DOOR32.SYS) not found"));
  const std::string received = door->CallerScreen().Received();
  EXPECT_NE(received.find("Vaulteron cannot start: please tell the SysOp.\r\nError (102): Dropfile ("),
            std::string::npos)
      << received;
  EXPECT_EQ(received.find('\x1b'), std::string::npos);
  EXPECT_EQ(received.find('\0'), std::string::npos);
  EXPECT_FALSE(door->EndsWithin(harness::Millis(500)));  // it waits
  door->CallerType("x");
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited) << status.Describe();
  EXPECT_EQ(status.code, 0);
}

}  // namespace

namespace {

// ./scripts/install lays out a door directory that starts: the programs, a
// VLTRN.CFG for the host, MODULES and the start script.
TEST(DoorHosts, InstallLaysOutAReadyDoorDirectory) {
  harness::TempDir root;
  const std::string dir = root.File("door");
  const std::string command = std::string("BIN_DIR='") + VX_BIN_DIR + "' '" + VX_SOURCE_DIR + "/scripts/install' '" +
                              dir + "' synchronet 'bbsName=Test BBS' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"VLTRN", "VXSETUP", "VXDFM", "synchronet.sh"})
    EXPECT_EQ(::access((dir + "/" + name).c_str(), X_OK), 0) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/MODULES"));
  const harness::Bytes config = *harness::ReadFileBytes(dir + "/VLTRN.CFG");
  EXPECT_EQ(config[36], 4);  // bbsType
  EXPECT_EQ(TextAt(config, 1295), "Test BBS");
  // Run again: the configuration stays, the host may change.
  ASSERT_EQ(std::system((std::string("BIN_DIR='") + VX_BIN_DIR + "' '" + VX_SOURCE_DIR + "/scripts/install' '" + dir +
                         "' mystic >/dev/null")
                            .c_str()),
            0);
  const harness::Bytes again = *harness::ReadFileBytes(dir + "/VLTRN.CFG");
  EXPECT_EQ(again[36], 5);
  EXPECT_EQ(TextAt(again, 1295), "Test BBS");
  EXPECT_EQ(::access((dir + "/door32.sh").c_str(), X_OK), 0);
}

// Synchronet's command line carries no alias, which Synchronet would hand to
// a shell when it holds < > | ; or ": the start script passes the door none,
// and a name that a wrapper adds after the four arguments as one switch.
TEST(DoorHosts, TheSynchronetScriptPassesTheDoorNoAliasOfItsOwn) {
  harness::TempDir root;
  const std::string dir = root.File("door");
  const std::string install = std::string("BIN_DIR='") + VX_BIN_DIR + "' '" + VX_SOURCE_DIR + "/scripts/install' '" +
                              dir + "' synchronet >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  // The door replaced by a program that notes its arguments, one a line.
  harness::WriteFileText(dir + "/VLTRN", "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$(dirname \"$0\")/args\"\n");
  ASSERT_EQ(::chmod((dir + "/VLTRN").c_str(), 0755), 0);
  const auto run = [&](const std::string& extra) {
    const std::string command = "'" + dir + "/synchronet.sh' /sbbs/node1/ /sbbs/node1/DOOR32.SYS 2048 7" + extra;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const auto args = harness::ReadFileBytes(dir + "/args");
    return args ? std::string(args->begin(), args->end()) : std::string();
  };
  EXPECT_EQ(run(""), "-P/sbbs/node1/\n-DROPFILE=/sbbs/node1/DOOR32.SYS\n-CREDITS=2048\n-TIMEBANK=7\n");
  EXPECT_EQ(run(" John Caller"),
            "-P/sbbs/node1/\n-DROPFILE=/sbbs/node1/DOOR32.SYS\n-CREDITS=2048\n-TIMEBANK=7\n-ALIAS=John Caller\n");
  const auto printed = [&] {
    const std::string command = std::string("BIN_DIR='") + VX_BIN_DIR + "' '" + VX_SOURCE_DIR + "/scripts/install' '" +
                                dir + "' synchronet";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
      ::pclose(p);
    }
    return out;
  }();
  EXPECT_NE(printed.find("synchronet.sh %n %f %$ %M\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("%A"), std::string::npos) << printed;
}

}  // namespace
