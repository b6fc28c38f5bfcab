// External modules from the main menu (key C): the list of MODULES.IDX,
// small shell scripts as modules that read and change VXINFO.DAT and talk to
// the caller on the line, a module that cannot start, and a hang-up while a
// module runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    FastConfig(fx);
    fx.WriteFiles();
    AccountBytes mine;
    mine.timeBanked = 120;
    mine.kbBanked = 500;
    WriteAccount(fx, mine);
  }
  std::string ModuleFile(const std::string& name) const { return fx.DataFile("MODULES/" + name); }
  // A shell script in the modules directory.
  void Script(const std::string& name, const std::string& body) {
    harness::WriteFileText(ModuleFile(name), "#!/bin/sh\n" + body);
    chmod(ModuleFile(name).c_str(), 0755);
  }
  // MODULES.IDX with (name, program) pairs, CR LF line ends.
  void Index(const std::vector<std::pair<std::string, std::string>>& modules) {
    std::string text;
    for (const auto& [name, program] : modules) text += name + "\r\n" + program + "\r\nN\r\n";
    harness::WriteFileText(fx.DataFile("MODULES.IDX"), text);
  }
  std::unique_ptr<harness::PtyProgram> StartAtMenu() {
    auto door = fx.StartDoor();
    EXPECT_TRUE(AtMenu(*door));
    return door;
  }
  // Messages stay for twice the standard pause: long enough to be read by the test.
  void ShowMessagesForAWhile() {
    fx.config.pauseSeconds = 1.5;
    fx.WriteFiles();
  }
  // Ten minutes deposited (130 banked), then module A chosen.
  void DepositTenThenRunModuleA(harness::PtyProgram& door) {
    door.CallerType("1");
    ASSERT_TRUE(AmountQuestion(door, "Deposit Time", "deposit"));
    door.CallerType("10\r");
    ASSERT_TRUE(BalanceShows(door, 6, "130"));
    ASSERT_TRUE(AtMenu(door));
    door.CallerType("c");
    ASSERT_TRUE(door.WaitForCallerText("Select:"));
    door.CallerType("a");
  }
  harness::Bytes Bank() const { return *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")); }

  harness::DoorFixture fx{1};
};

TEST_F(Modules, ModuleChangesBankedTimeAndKbLeftAndTalksToTheCaller) {
  // Line 15 is the banked time, line 6 the KB left.
  Script("charge.sh",
         "printf '\\033[2J\\033[HHello from the module, %s\\r\\n' \"$(head -n 1 VXINFO.DAT | tr -d '\\r')\"\n"
         "printf 'port %s\\r\\n' \"$VLTRN_PORT\"\n"
         "read answer\n"
         "awk '{ sub(/\\r$/, \"\") } NR == 15 { $0 -= 10 } NR == 6 { $0 = 777 } { printf \"%s\\r\\n\", $0 }' "
         "VXINFO.DAT > VXINFO.NEW && mv VXINFO.NEW VXINFO.DAT\n");
  Index({{"Charge Ten", "charge.sh"}});
  auto door = StartAtMenu();
  door->CallerType("c");
  ASSERT_TRUE(door->WaitForCallerText("A] Charge Ten"));
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  door->CallerType("a");
  ASSERT_TRUE(door->WaitForCallerText("Hello from the module, John Caller"));
  EXPECT_TRUE(door->WaitForCallerText("port " + door->CallerPortPath()));
  door->CallerType("ok\r");
  ASSERT_TRUE(BalanceShows(*door, 6, "110"));
  ASSERT_TRUE(BalanceShows(*door, 9, "777"));
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_FALSE(harness::FileExists(ModuleFile("VXINFO.DAT")));
  // The line is the door's again.
  door->CallerType("qy");
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  const harness::Bytes bank = Bank();
  EXPECT_EQ(I32At(bank, 266), 110);
  EXPECT_EQ(I32At(bank, 270), 500);
  EXPECT_TRUE(AccountSealVerifies(bank));
}

// A number line is read from its start, whatever follows the digits: the
// module's "90abc" on line 15 is 90 banked minutes, and the call goes on.
TEST_F(Modules, ANumberWithLettersAfterItIsTakenFromTheStartOfItsLine) {
  Script("tag.sh",
         "awk '{ sub(/\\r$/, \"\") } NR == 15 { $0 = \"90abc\" } NR == 16 { $0 = \"450 KB\" } "
         "{ printf \"%s\\r\\n\", $0 }' VXINFO.DAT > VXINFO.NEW && mv VXINFO.NEW VXINFO.DAT\n");
  Index({{"Tag", "tag.sh"}});
  auto door = StartAtMenu();
  door->CallerType("c");
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  door->CallerType("a");
  ASSERT_TRUE(BalanceShows(*door, 6, "90"));
  ASSERT_TRUE(BalanceShows(*door, 7, "450"));
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(I32At(Bank(), 266), 90);
  EXPECT_EQ(I32At(Bank(), 270), 450);
}

TEST_F(Modules, ModuleThatLeavesTheFileAsWrittenChangesNothing) {
  Script("look.sh", "cp VXINFO.DAT SEEN.DAT\nsleep 1\n");
  Index({{"Look", "LOOK.SH"}});  // found whatever the letter case
  auto door = StartAtMenu();
  door->CallerType("C");
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  door->CallerType("A");
  ASSERT_TRUE(door->WaitUntil([&] { return !harness::FileExists(ModuleFile("VXINFO.DAT")) &&
                                           harness::FileExists(ModuleFile("SEEN.DAT")); },
                              "the module's run"));
  ASSERT_TRUE(AtMenu(*door));
  const std::string seen = *harness::ReadFileText(ModuleFile("SEEN.DAT"));
  // The account's figures went out as 24 CR LF lines.
  EXPECT_EQ(seen.substr(0, seen.find("\r\n")), "John Caller");
  EXPECT_NE(seen.find("\r\n120\r\n500\r\n0\r\n0\r\n"), std::string::npos) << seen;
  int lines = 0;
  for (std::size_t at = 0; (at = seen.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 24);
  EXPECT_TRUE(BalanceShows(*door, 6, "120"));
  EXPECT_TRUE(BalanceShows(*door, 7, "500"));
  EXPECT_TRUE(BalanceShows(*door, 9, "1,000"));
}

TEST_F(Modules, ModuleThatCannotStartLeavesTheExchangeFile) {
  harness::WriteFileText(ModuleFile("broken.sh"), "no program\n");  // not executable
  Index({{"Broken", "broken.sh"}, {"Missing", "/nonexistent/module"}});
  ShowMessagesForAWhile();
  auto door = StartAtMenu();
  for (const char* key : {"a", "b"}) {
    door->CallerType("c");
    ASSERT_TRUE(door->WaitForCallerText("Select:"));
    door->CallerType(key);
    ASSERT_TRUE(door->WaitUntil(
        [&] {
          return door->CallerScreen().Contains("Sorry, this module is unavailable,") &&
                 door->CallerScreen().Contains("inform the SysOp!");
        },
        "the module's error"));
    ASSERT_TRUE(AtMenu(*door));
    EXPECT_TRUE(harness::FileExists(ModuleFile("VXINFO.DAT")));
  }
  EXPECT_TRUE(door->Running());
}

TEST_F(Modules, NoModuleList) {
  ShowMessagesForAWhile();
  auto door = StartAtMenu();
  door->CallerType("c");
  ASSERT_TRUE(door->WaitUntil(
      [&] {
        return door->CallerScreen().Contains("Sorry, no external modules are") &&
               door->CallerScreen().Contains("available!");
      },
      "the message"));
  EXPECT_TRUE(door->CallerScreen().Contains("External Modules"));
  EXPECT_TRUE(AtMenu(*door));
}

TEST_F(Modules, FourModulesArePagedAfterThree) {
  Script("d.sh", "touch D-RAN\n");
  Index({{"Alpha", "a.sh"}, {"Bravo", "b.sh"}, {"Charlie", "c.sh"}, {"Delta", "d.sh"}});
  auto door = StartAtMenu();
  door->CallerType("c");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  const auto& screen = door->CallerScreen();
  EXPECT_TRUE(screen.Contains("A] Alpha") && screen.Contains("B] Bravo") && screen.Contains("C] Charlie"));
  EXPECT_FALSE(screen.Contains("D] Delta"));
  door->CallerType(" ");
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  EXPECT_TRUE(screen.Contains("D] Delta"));
  EXPECT_FALSE(screen.Contains("A] Alpha"));
  door->CallerType("e");  // past the last letter: nothing runs
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_FALSE(harness::FileExists(ModuleFile("D-RAN")));
  door->CallerType("c");
  ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
  door->CallerType(" ");
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  door->CallerType("d");
  ASSERT_TRUE(door->WaitUntil([&] { return harness::FileExists(ModuleFile("D-RAN")); }, "module D"));
  EXPECT_TRUE(AtMenu(*door));
}

TEST_F(Modules, HangUpSignalWhileAModuleRunsReachesItAndTheDoorSaves) {
  Script("wait.sh",
         "trap 'echo hup > HUP.TXT; exit 1' HUP\n"
         "printf 'Module waiting\\r\\n'\n"
         "while :; do sleep 1; done\n");
  Index({{"Wait", "wait.sh"}});
  auto door = StartAtMenu();
  ASSERT_NO_FATAL_FAILURE(DepositTenThenRunModuleA(*door));
  ASSERT_TRUE(door->WaitForCallerText("Module waiting"));
  door->Signal(SIGHUP);
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_TRUE(harness::FileExists(ModuleFile("HUP.TXT")));
  const harness::Bytes bank = Bank();
  EXPECT_EQ(I32At(bank, 266), 130);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
  EXPECT_TRUE(RewrittenSinceAged(fx.BbsFile("EXITINFO.BBS")));
}

// The door killed while a module runs: the account the module was given
// holds the call's deposit, and so does the drop file, so the minutes are
// neither lost nor both banked and still the caller's.
TEST_F(Modules, KilledWhileAModuleRunsTheDropFileAndTheAccountAgree) {
  Script("kill.sh", "printf 'Module running\\r\\n'\nkill -KILL $PPID\n");
  Index({{"Kill", "kill.sh"}});
  const harness::Bytes dropBefore = *harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
  auto door = StartAtMenu();
  ASSERT_NO_FATAL_FAILURE(DepositTenThenRunModuleA(*door));
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_EQ(status.signal, SIGKILL) << status.Describe();
  const harness::Bytes bank = Bank();
  EXPECT_EQ(I32At(bank, 266), 130);
  EXPECT_TRUE(AccountSealVerifies(bank));
  // Minutes used today rose by the 10 deposited, and by the one begun in the
  // door once the first hundredth has passed (the minutes left are whole).
  const harness::Bytes drop = *harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
  const int used = I16At(drop, 721) - I16At(dropBefore, 721);
  EXPECT_TRUE(used == 10 || used == 11) << used;
}

}  // namespace

namespace {

// In a local call the module has the SysOp's terminal, and the door's screen
// comes back afterwards.
TEST_F(Modules, InALocalCallTheModuleHasTheSysopsTerminal) {
  fx.dorinfo.port = "COM0";
  fx.WriteFiles();
  Script("local.sh",
         "printf '\\033[2J\\033[HLocal module, port [%s]\\n' \"${VLTRN_PORT-unset}\"\n"
         "read answer\n"
         "echo \"$answer\" > ANSWER.TXT\n");
  Index({{"Local", "local.sh"}});
  harness::LaunchOptions options = fx.DoorLaunch();
  options.caller = harness::CallerLine::kNone;
  auto door = fx.Start(options);
  const auto& local = door->LocalScreen();
  ASSERT_TRUE(door->WaitUntil([&] { return local.Row(21).find("[Q] Quit") != std::string::npos; }, "the menu"));
  door->LocalType("c");
  ASSERT_TRUE(door->WaitForLocalText("Select:"));
  door->LocalType("a");
  ASSERT_TRUE(door->WaitForLocalText("Local module, port [unset]"));
  door->LocalType("typed here\r");
  ASSERT_TRUE(door->WaitUntil([&] { return local.Row(21).find("[Q] Quit") != std::string::npos &&
                                           local.Row(6).find("Banked Time") != std::string::npos; },
                              "the door's screen repainted"));
  EXPECT_EQ(harness::ReadFileText(ModuleFile("ANSWER.TXT")).value_or(""), "typed here\n");
  EXPECT_FALSE(local.Contains("Local module"));
}

}  // namespace

namespace {

// With VLTRN_PORT=stdio the module talks to the caller on the door's own
// standard streams.
TEST_F(Modules, OnTheStandardStreamsTheModuleHasThem) {
  Script("stdio.sh",
         "printf '\\033[2J\\033[HModule on [%s]\\r\\n' \"$VLTRN_PORT\"\n"
         "read answer\n"
         "echo \"$answer\" > ANSWER.TXT\n");
  Index({{"Stdio", "stdio.sh"}});
  harness::LaunchOptions options = fx.DoorLaunch();
  options.caller = harness::CallerLine::kStdio;
  options.console = harness::Console::kHeadless;
  auto door = fx.Start(options);
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("c");
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  door->CallerType("a");
  ASSERT_TRUE(door->WaitForCallerText("Module on [stdio]"));
  door->CallerType("from the caller\r");
  ASSERT_TRUE(AtMenu(*door));
  EXPECT_EQ(harness::ReadFileText(ModuleFile("ANSWER.TXT")).value_or(""), "from the caller\n");
  // The line is raw again: a key reaches the menu at once.
  door->CallerType("1");
  EXPECT_TRUE(AmountQuestion(*door, "Deposit Time", "deposit"));
}

// A module that leaves a FIFO as VXINFO.DAT ends the visit with the report
// naming it (the door neither hangs on it nor reads it); the account is saved.
TEST_F(Modules, AFifoLeftAsVxinfoIsRefusedAndTheAccountSaved) {
  Script("fifo.sh", "rm -f VXINFO.DAT\nmkfifo VXINFO.DAT\n");
  Index({{"Fifo", "fifo.sh"}});
  harness::LaunchOptions options = fx.DoorLaunch();
  options.stderrToPipe = true;
  auto door = fx.Start(options);
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("c");
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  door->CallerType("a");
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 2) << status.Describe();
  EXPECT_NE(door->Stderr().find("VXINFO.DAT: a FIFO, not a plain file"), std::string::npos) << door->Stderr();
  const harness::Bytes bank = Bank();
  EXPECT_EQ(I32At(bank, 266), 120);
  EXPECT_TRUE(AccountSealVerifies(bank));
}

// 100,000 entries in MODULES.IDX: the menu pages through the 26 it offers
// (eight times three, then the last two with the prompt), no further.
TEST_F(Modules, AHugeModuleIndexPagesOnlyThroughWhatIsOffered) {
  std::string text;
  text.reserve(100000 * 24);
  for (int i = 0; i < 100000; ++i) text += "Module " + std::to_string(i) + "\r\nm.sh\r\nN\r\n";
  harness::WriteFileText(fx.DataFile("MODULES.IDX"), text);
  auto door = StartAtMenu();
  door->CallerType("c");
  for (int page = 0; page < 8; ++page) {
    ASSERT_TRUE(door->WaitForCallerText("Press any key...")) << "page " << page;
    ASSERT_TRUE(door->WaitForCallerText("Module " + std::to_string(page * 3 + 2))) << "page " << page;
    door->CallerType(" ");
  }
  ASSERT_TRUE(door->WaitForCallerText("Select:"));
  EXPECT_TRUE(door->WaitForCallerText("Z] Module 25"));
  EXPECT_FALSE(door->CallerScreen().Contains("Press any key..."));
  door->CallerType("0");
  ASSERT_TRUE(AtMenu(*door));
  door->CallerType("qy");
  const harness::ExitStatus status = door->WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
}

}  // namespace
