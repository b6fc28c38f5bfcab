// DOOR32.SYS as today's hosts write it, read through bbsType 4 (Synchronet)
// and 5 (any other DOOR32.SYS host), and Synchronet's way back, MODUSER.DAT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_host.h"
#include "door/bbs/call_allowance.h"
#include "door/bbs/door32_file.h"
#include "door/bbs/drop_file.h"
#include "support/drop_file_write.h"
#include "door/runtime/door_session.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

// The terminator follows the last line as well, so eleven entries make a file of eleven complete
// lines.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// Filled by position, so the order of the fields is the order of the values in each row. The text
// in host only labels a failing row.
struct Door32Case {
  const char* host;
  std::vector<std::string> lines;
  // expected, or the error's text when `error` is set
  const char* alias;
  int level;
  // Minutes as the parser gives them, not as the ninth line holds them: WWIV's 3600 seconds become
  // 60, 100000 is cut to a day's 1440 and -3 becomes 0.
  int minutes;
  // True where the figure is a ceiling and not a count. 32767 seconds are 546 whole minutes, so
  // 546 sets it, and so does a figure beyond a day; 239 does not.
  bool unlimited;
  // The tenth line may hold a digit or a word: 1 and ANSI give true, 0 and ascii give false, and
  // VT100 is refused.
  bool ansi;
  int node;
  unsigned baud;
  int userNumber;
  // A part of the message is enough; when it is set, the expected values before it are not looked
  // at.
  const char* error;
};

TEST(Door32File, EachHostsFileAsItWritesIt) {
  // The rows with two different names show that the alias comes from the seventh line, not the
  // sixth. The last six rows each break one thing in the same Talisman file, and the message must
  // say which. Minutes of 6O, with a letter O, are refused outright and not read as 6 or 0.
  const Door32Case cases[] = {
      {"Synchronet, standard I/O (comm type 0, no socket)",
       {"0", "-1", "115200", "Synchronet BBS for Linux  Version 3.22a", "2", "John Caller", "John Caller", "50",
        "239", "1", "3"},
       "John Caller", 50, 239, false, true, 3, 115200, 2, nullptr},
      {"Synchronet, socket I/O",
       {"2", "15", "38400", "Synchronet BBS for Linux  Version 3.22a", "3", "Mary Real", "Mary Other", "50", "9", "1",
        "1"},
       "Mary Other", 50, 9, false, true, 1, 38400, 3, nullptr},
      {"Synchronet at its 32767-second cap",
       {"0", "-1", "0", "Synchronet BBS for Linux  Version 3.22a", "1", "Sysop", "Sysop", "90", "546", "1", "1"},
       "Sysop", 90, 546, true, true, 1, 0, 1, nullptr},
      {"Mystic on Unix (handle 0)",
       {"2", "0", "38400", "Mystic BBS 1.12 A48", "7", "Jane Roe", "jroe", "20", "60", "1", "2"}, "jroe", 20, 60,
       false, true, 2, 38400, 7, nullptr},
      {"ENiGMA, unlimited user at its cap",
       {"0", "-1", "0", "ENiGMA 1/2 BBS 0.0.14", "1", "", "night owl", "255", "546", "1", "4"}, "night owl", 255, 546,
       true, true, 4, 0, 1, nullptr},
      {"WWIV counts seconds", {"2", "5", "57600", "WWIV 5.9", "12", "Al", "Al B", "30", "3600", "0", "1"}, "Al B", 30,
       60, false, false, 1, 57600, 12, nullptr},
      {"Maximus NG, emulation as a word",
       {"2", "7", "9600", "Maximus NG 3.03", "4", "Bo", "Bo Diddly", "100", "45", "ANSI", "1"}, "Bo Diddly", 100, 45,
       false, true, 1, 9600, 4, nullptr},
      {"Maximus NG, ASCII", {"2", "7", "9600", "Maximus NG 3.03", "4", "Bo", "Bo", "100", "45", "ascii", "1"}, "Bo",
       100, 45, false, false, 1, 9600, 4, nullptr},
      {"a time beyond a day", {"2", "1", "0", "Talisman", "1", "X", "X", "10", "100000", "1", "1"}, "X", 10, 1440, true,
       true, 1, 0, 1, nullptr},
      {"negative minutes", {"2", "1", "0", "Talisman", "1", "X", "X", "10", "-3", "1", "1"}, "X", 10, 0, false, true,
       1, 0, 1, nullptr},
      {"ten lines", {"2", "1", "0", "Talisman", "1", "X", "X", "10", "60", "1"}, "", 0, 0, false, false, 0, 0, 0,
       "has 10 lines"},
      {"no alias", {"2", "1", "0", "Talisman", "1", "X", "  ", "10", "60", "1", "1"}, "", 0, 0, false, false, 0, 0, 0,
       "line 7 holds no caller name"},
      {"damaged level", {"2", "1", "0", "Talisman", "1", "X", "X", "ten", "60", "1", "1"}, "", 0, 0, false, false, 0,
       0, 0, "line 8 (\"ten\") is not a whole number"},
      {"damaged minutes", {"2", "1", "0", "Talisman", "1", "X", "X", "10", "6O", "1", "1"}, "", 0, 0, false, false, 0,
       0, 0, "line 9"},
      {"damaged emulation", {"2", "1", "0", "Talisman", "1", "X", "X", "10", "60", "VT100", "1"}, "", 0, 0, false,
       false, 0, 0, 0, "line 10 (\"VT100\") is not an emulation"},
      {"damaged node", {"2", "1", "0", "Talisman", "1", "X", "X", "10", "60", "1", ""}, "", 0, 0, false, false, 0, 0, 0,
       "line 11"},
  };
  for (const Door32Case& c : cases) {
    const Door32Parse p = ParseDoor32(c.lines);
    if (c.error != nullptr) {
      EXPECT_FALSE(p.caller) << c.host;
      EXPECT_NE(p.error.find(c.error), std::string::npos) << c.host << ": " << p.error;
      continue;
    }
    // Ends the test on failure, since the checks below dereference the caller.
    ASSERT_TRUE(p.caller) << c.host << ": " << p.error;
    EXPECT_EQ(p.caller->alias, c.alias) << c.host;
    EXPECT_EQ(p.caller->securityLevel, c.level) << c.host;
    EXPECT_EQ(p.caller->minutesLeft, c.minutes) << c.host;
    EXPECT_EQ(p.caller->unlimited, c.unlimited) << c.host;
    EXPECT_EQ(p.caller->ansi, c.ansi) << c.host;
    EXPECT_EQ(p.caller->node, c.node) << c.host;
    EXPECT_EQ(p.caller->baudRate, c.baud) << c.host;
    EXPECT_EQ(p.caller->userNumber, c.userNumber) << c.host;
  }
}

class Door32HostTest : public ::testing::Test {
 protected:
  // The caller, session and configuration are globals, so each test starts from fresh ones.
  // VLTRN_PORT has to be set as well: ReadDropFile ends the program without it.
  void SetUp() override {
    gCall.bbsPath = dir.Path();
    gCaller = BbsCaller{};
    gSession = DoorSession{};
    SetConfigDefaults(gConfig);
    setenv("VLTRN_PORT", "stdio", 1);
  }
  // The environment, the command line and the selected host belong to the whole process and would
  // otherwise carry over into later tests.
  void TearDown() override {
    unsetenv("VLTRN_PORT");
    SetCommandLine(std::vector<std::string>{});
    SelectBbsHost(0);
  }
  void Write(const std::string& name, const std::vector<std::string>& lines) {
    const std::string text = Joined(lines);
    WriteBytes(dir.File(name), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // The sixth line stays John Caller while the alias on the seventh varies, so a test can tell
  // which of the two names was taken.
  static std::vector<std::string> Sbbs(const std::string& alias = "John Caller", const std::string& minutes = "239") {
    return {"0", "-1", "115200", "Synchronet BBS for Linux  Version 3.22a", "2", "John Caller", alias, "50",
            minutes, "1", "1"};
  }
  std::string ModUser() { return ReadText(dir.File("MODUSER.DAT")); }

  TempDir dir;
};

TEST_F(Door32HostTest, FoundInAnyLetterCaseOrWhereTheSwitchNamesIt) {
  SelectBbsHost(5);
  Write("door32.sys", Sbbs("Lower Case"));
  ReadDropFile();
  EXPECT_EQ(gCaller.name, "Lower Case");
  EXPECT_EQ(gCaller.minutesLeft, 239);
  // The format carries no KB figure, and no -CREDITS switch supplies one here.
  EXPECT_EQ(gCaller.kbLeft, 0);
  EXPECT_EQ(gCaller.userNumber, 2);
  EXPECT_EQ(CurrentBbsHost().Name(), "DOOR32.SYS");

  Write("node7.sys", Sbbs("Named File"));
  // The door32.sys written above is still in the directory, so getting the other name proves that
  // the switch goes before the search.
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-DROPFILE=" + dir.File("node7.sys")});
  ReadDropFile();
  EXPECT_EQ(gCaller.name, "Named File");
  const auto session = CurrentBbsHost().Session(gCaller);
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->onLine);
  EXPECT_EQ(session->node, 1);
  // The BBS name comes from the configuration, not from the fourth line, which names the BBS
  // software.
  EXPECT_EQ(session->bbsName, gConfig.bbsName);
}

TEST_F(Door32HostTest, TheNameIsKeptWithinTheAccountsNameField) {
  SelectBbsHost(4);
  // A name of 120 characters is cut to 99 and the caller let in, not refused.
  Write("DOOR32.SYS", Sbbs(std::string(120, 'n')));
  ReadDropFile();
  EXPECT_EQ(gCaller.name, std::string(99, 'n'));
}

// Each refusal is met with the earlier conditions in order: first no file with the port set, then
// a good file with the port unset. A death test runs ReadDropFile in a child process, so its exit
// leaves the state here as it was.
TEST_F(Door32HostTest, RefusalsNameWhatToMend) {
  SelectBbsHost(4);
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "Dropfile \\(" + dir.Path() + "DOOR32\\.SYS\\) not found");
  Write("DOOR32.SYS", Sbbs());
  unsetenv("VLTRN_PORT");
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "VLTRN_PORT is not set.*VLTRN_PORT=stdio");
  SelectBbsHost(5);
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "VLTRN_PORT is not set");
  setenv("VLTRN_PORT", "stdio", 1);
  // A drop file an earlier call left names someone else.
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-ALIAS=Mary Other"});
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "names the caller John Caller.*for Mary Other");
  // Letter case does not matter in the comparison, but the name kept is the one in the drop file.
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-ALIAS=john caller"});
  ReadDropFile();
  EXPECT_EQ(gCaller.name, "John Caller");
  Write("DOOR32.SYS", {"0", "-1", "0", "x", "1", "a", "b", "50"});
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "DOOR32\\.SYS\\) has 8 lines");
  SelectBbsHost(4);
  Write("DOOR32.SYS", Sbbs());
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-CREDITS=lots"});
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "-CREDITS=lots on the command line is not a whole number");
}

// Two figures go back to the host: the credit change in bytes on the first line of MODUSER.DAT and
// the minute change on the ninth, with seven blank lines between them.
TEST_F(Door32HostTest, SynchronetTakesTheCallsChangesBackThroughModUser) {
  SelectBbsHost(4);
  Write("DOOR32.SYS", Sbbs());
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-CREDITS=1049600", "-TIMEBANK=30"});
  ReadDropFile();
  EXPECT_EQ(gCaller.kbLeft, 1025);  // 1,049,600 bytes in whole KB
  EXPECT_EQ(CurrentBbsHost().WayBackPath(), dir.File("MODUSER.DAT"));

  // Nothing moved: both changes 0.
  WriteDropFile();
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n");
  // Minutes may leave the call up to the minute bank and what came in.
  EXPECT_EQ(CapMinutesOut(100), 30);
  // The limit for minutes out follows the net movement: 30 - 20 = 10, then 10 + 45 = 55.
  MoveMinutesIntoCall(-20);
  EXPECT_EQ(CapMinutesOut(100), 10);
  MoveMinutesIntoCall(45);
  EXPECT_EQ(CapMinutesOut(100), 55);
  gCaller.kbLeft -= 25;  // a KB deposit
  // The running totals: the exit writes the same file again with them.
  WriteDropFile();
  // 25 KB less are -25 * 1024 = -25600 bytes, and the minutes are -20 + 45 = 25.
  EXPECT_EQ(ModUser(), "-25600\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n25\r\n");
  WriteDropFile();
  EXPECT_EQ(ModUser(), "-25600\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n25\r\n");
  EXPECT_EQ(CapKbOut(5000), 1000);
  // The credit change fits the host's 32-bit int: no more KB may come in.
  EXPECT_EQ(CapKbIn(INT32_MAX), (std::int64_t{INT32_MAX} + 25600) / 1024);
  // More than the change can hold: (2147483647 - 1025) * 1024 bytes overflow 32 bits, and the
  // highest value is written instead of a wrapped one. The 12 characters compared are its ten
  // digits and the line end.
  gCaller.kbLeft = INT32_MAX;
  WriteDropFile();
  EXPECT_EQ(ModUser().substr(0, 12), "2147483647\r\n");
}

TEST_F(Door32HostTest, WithTheDayTimeWrapperMinutesOutGoToLine18) {
  SelectBbsHost(4);
  Write("DOOR32.SYS", Sbbs());
  // Without the wrapper's token file the switch is refused: the minutes
  // would leave the call and be charged nowhere.
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-TIMEBANK=0", "-DAYTIME=1234abcd"});
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "-DAYTIME is for vltrn\\.js.*VLTRNDAY\\.TOK");
  // The token file being there is not enough; its text must match the value of the switch.
  Write("VLTRNDAY.TOK", {"99999999"});
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "does not hold its token");
  Write("VLTRNDAY.TOK", {"1234abcd"});
  ReadDropFile();
  // The minute bank is empty, yet the day's time pays.
  EXPECT_EQ(CapMinutesOut(100), 100);
  MoveMinutesIntoCall(-30);
  WriteDropFile();
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n30\r\n");
  // Minutes into the call go to the minute bank, as without the wrapper.
  MoveMinutesIntoCall(50);
  WriteDropFile();
  EXPECT_EQ(ModUser(), "0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n20\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n");
}

// 546 is the ceiling figure, so even with 300 minutes in the bank none may leave the call, while
// minutes into it are still allowed.
TEST_F(Door32HostTest, AnUnlimitedFigureIsNoMinutesToTrade) {
  SelectBbsHost(4);
  Write("DOOR32.SYS", Sbbs("John Caller", "546"));
  SetCommandLine(std::vector<std::string>{"-P" + dir.Path(), "-TIMEBANK=300"});
  ReadDropFile();
  EXPECT_TRUE(gCaller.minutesUnlimited);
  EXPECT_EQ(CapMinutesOut(100), 0);
  EXPECT_EQ(MinutesOutNoteFor(100, 0), "`NYour BBS time has no count to bank.");
  EXPECT_EQ(CapMinutesIn(100), 100);
}

// Host 5 reads the same file as host 4 but has nothing to hand back, so each cap is 0: a trade
// would change the account without the BBS learning of it.
TEST_F(Door32HostTest, AnyOtherHostClosesEveryTradeAndWritesNothing) {
  SelectBbsHost(5);
  Write("DOOR32.SYS", Sbbs());
  ReadDropFile();
  EXPECT_FALSE(CallAllowanceTradable());
  EXPECT_EQ(CapMinutesOut(10), 0);
  EXPECT_EQ(CapMinutesIn(10), 0);
  EXPECT_EQ(CapKbOut(10), 0);
  EXPECT_EQ(CapKbIn(10), 0);
  EXPECT_FALSE(BbsWayBack());
  // False even for the name and number just read: standing in the drop file does not count.
  EXPECT_FALSE(CurrentBbsHost().UserStillExists("John Caller", 2));
  EXPECT_EQ(CurrentBbsHost().WayBackPath(), "");
  // The call is allowed without a way back and leaves no file.
  WriteDropFile();
  EXPECT_FALSE(std::filesystem::exists(dir.File("MODUSER.DAT")));
}

}  // namespace
