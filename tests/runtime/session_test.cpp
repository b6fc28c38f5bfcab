#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session_time.h"
#include "platform/program_end.h"
#include "runtime/runtime_fixture.h"

namespace runtimetest {
namespace {

using ::testing::ExitedWithCode;

class SessionTest : public RuntimeTest {};

TEST_F(SessionTest, DropFileFieldsAreReadAndProperCased) {
  DropFile drop;
  drop.lines[0] = "THE SUPER BBS";
  Start(drop);
  // Proper casing lowers the rest of a word after its first letter, yet BBS keeps its capitals.
  EXPECT_EQ(gSession.bbsName, "The Super BBS");
  EXPECT_EQ(gSession.sysopFullName, "John Sysop");
  EXPECT_EQ(gSession.userFullName, "Jane Caller");
  EXPECT_EQ(gSession.location, "Springfield");
  EXPECT_EQ(gSession.comPort, 1);
  // COM1 counts from one, the fossil port from zero.
  EXPECT_EQ(gSession.fossilPort, 0);
  EXPECT_EQ(gSession.baudRate, 19200);
  EXPECT_EQ(gLine.baud, 19200u);
  EXPECT_EQ(gSession.securityLevel, 100);
  // The last line gives minutes, the session keeps seconds: 60 becomes 3600.
  EXPECT_DOUBLE_EQ(gSession.timeLimit, 3600);
  EXPECT_TRUE(gSession.ansi);
  EXPECT_TRUE(gSession.initialised);
}

TEST_F(SessionTest, LineEndsCtrlZAndLetterCaseOfTheFileName) {
  struct Case {
    const char* lineEnd;
    const char* trailer;
    const char* fileName;
  } cases[] = {{"\r\n", "", "DORINFO1.DEF"}, {"\n", "", "DORINFO1.DEF"},
               {"\r\n", "\x1a", "dorinfo1.def"}, {"\n", "\x1a", "DorInfo1.Def"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    // A fresh directory for each case, so a drop file left by an earlier case cannot be found in
    // place of this one.
    testsupport::TempDir here;
    DropFile drop;
    drop.lineEnd = c.lineEnd;
    drop.trailer = c.trailer;
    testsupport::WriteBytes(here / c.fileName, Bytes(drop.Text()));
    // Without the reset, the values read in the case before could satisfy the checks.
    gSession = DoorSession{};
    InitLinkhaven(here.Path());
    EXPECT_EQ(gSession.userLastName, "Caller");
    EXPECT_DOUBLE_EQ(gSession.timeLimit, 3600);  // line 12, with nothing after it
  }
}

TEST_F(SessionTest, AnsiFromLineSixExactlyOneOrAGraphicsModeOnLineTen) {
  struct Case {
    const char* line6;
    const char* line10;
    bool ansi;
  } cases[] = {{"1", "0", true},  {"0", "0", false}, {"2", "0", false}, {"1 ", "0", false},
               {"", "0", false},  {"0", "1", true},  {"0", "2", true},  {"0", "3", true},
               {"0", "", false}, {"0", "x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("line 6 '") + c.line6 + "', line 10 '" + c.line10 + "'");
    DropFile drop;
    drop.lines[5] = c.line6;
    drop.lines[9] = c.line10;
    Start(drop);
    EXPECT_EQ(gSession.ansi, c.ansi);
  }
}

TEST_F(SessionTest, NodeSwitchesChooseTheDropFile) {
  struct Case {
    std::vector<std::string> parameters;
    const char* fileName;
    // A two-digit number leaves the session at node 1 with the file of node 1. A lone -1 picks
    // DORINFO1.DEF but does not touch the node, so -N3 with -1 reads file 1 as node 3.
    int node;
  } cases[] = {{{"-N3"}, "DORINFO3.DEF", 3},
               {{"/n3"}, "DORINFO3.DEF", 3},
               {{"-N12"}, "DORINFO1.DEF", 1},
               {{"-N3", "-1"}, "DORINFO1.DEF", 3},
               {{"-Pc:\\bbs\\", "-MAINT"}, "DORINFO1.DEF", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    testsupport::TempDir here;
    DropFile drop;
    testsupport::WriteBytes(here / c.fileName, Bytes(drop.Text()));
    SetCommandLine(c.parameters);
    InitLinkhaven(here.Path());  // ends the test program when the file is not the one written
    EXPECT_EQ(gSession.nodeNumber, c.node);
  }
  // Still holds the last case, the one with a -P switch. The path is recorded without steering the
  // search: the drop file was found in the directory passed to InitLinkhaven.
  EXPECT_EQ(gSession.pathSwitch, "c:\\bbs\\");
}

TEST_F(SessionTest, MissingDropFileIsReportedAndEndsWithCodeZero) {
  SetCommandLine(std::vector<std::string>{"-N4"});
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        InitLinkhaven(dir.Path());
      },
      ExitedWithCode(0), "DORINFO4\\.DEF not found!");
}

// A drop file that is there but cannot be read says why; a process with no
// descriptor left is a run-time error in the system's words, not "not found".
TEST_F(SessionTest, UnreadableDropFileSaysWhatTheSystemSaid) {
  DropFile drop;
  testsupport::WriteBytes(dir / "DORINFO1.DEF", Bytes(drop.Text()));
  SetCommandLine(std::vector<std::string>{"-N1"});
#ifndef __SANITIZE_ADDRESS__
  // (The sanitizers' own checks need a descriptor at every virtual call.)
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        // Every descriptor from the lowest free one on is over the limit.
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(lowest);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::exit(98);
        InitLinkhaven(dir.Path());
      },
      ExitedWithCode(2), "Run-time error: .*DORINFO1\\.DEF: " + std::string(std::strerror(EMFILE)));
#endif
  std::filesystem::create_directory(dir / "DORINFO2.DEF");
  SetCommandLine(std::vector<std::string>{"-N2"});
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        InitLinkhaven(dir.Path());
      },
      ExitedWithCode(0), "DORINFO2\\.DEF not found!\n.*" + std::string(std::strerror(EISDIR)));
}

TEST_F(SessionTest, LocalModeOpensNoLine) {
  DropFile drop;
  drop.lines[3] = "COM0";
  bool opened = false;
  platform::SetCallerLineFactory([&](int) -> std::unique_ptr<platform::CallerLine> {
    // Reaching this would fail the test twice over, as a null line also ends the session with the
    // fossil error.
    opened = true;
    return nullptr;
  });
  Start(drop);
  EXPECT_TRUE(IsLocalMode());
  EXPECT_FALSE(opened);
  DoorWriteLn("Hello");
  // The first output after a start lands on row 2, which other tests here rely on too.
  EXPECT_EQ(Row(2).substr(0, 5), "Hello");
}

TEST_F(SessionTest, ALineThatCannotBeOpenedGetsTheFossilError) {
  platform::SetCallerLineFactory([](int) -> std::unique_ptr<platform::CallerLine> { return nullptr; });
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        Start();
      },
      ExitedWithCode(0), "Fossil initialization error!");
}

TEST_F(SessionTest, APageGoesOutInOneWriteAndOneDrainBeforeTheWaitForAKey) {
  Start();
  DoorWrite("Hello, caller");
  DoorWriteLn("!");
  DoorGotoXY(5, 3);
  RemoteWrite("\x1b[s");  // caller only, in its place among the rest
  DoorClrEol();
  SetForeground(14);
  DoorWrite("Select: ");
  // Shown locally at once; gathered for the caller.
  EXPECT_EQ(Row(2).substr(0, 14), "Hello, caller!");
  EXPECT_EQ(Row(3).substr(4, 8), "Select: ");
  EXPECT_EQ(gLine.sends, 0);
  EXPECT_EQ(gLine.drains, 0);
  std::string sentAtWait;
  int refreshesAtWait = -1;
  // Overwritten at each wait, so after the key is read these hold the state at the last one.
  clock.onWait = [&] {
    sentAtWait = gLine.sent;
    refreshesAtWait = console->refreshes;
    return false;
  };
  // Holds the key back for half a second; with input ready at once the reader would have no need
  // to wait and the hook might not run.
  gLine.inputNotBefore = platform::AbsoluteSeconds(clock.Now()) + 0.5;
  gLine.input.push_back('x');
  EXPECT_EQ(DoorReadKey(), 'x');
  // All of it before the first wait, with the key reader's refresh of the minutes left.
  const std::string page = "Hello, caller!\r\n\x1b[3;5H\x1b[s\x1b[K\x1b[1;33mSelect: ";
  // The cursor code names the row first, so column 5 of row 3 is sent as 3;5. Colour 14 goes out
  // as 1;33, bright yellow. Only the start is compared, because the minutes left may follow.
  EXPECT_EQ(sentAtWait.substr(0, page.size()), page);
  EXPECT_EQ(gLine.sent, sentAtWait);
  EXPECT_EQ(gLine.sends, 1);
  EXPECT_EQ(gLine.drains, 1);
  // The clock stands still while the page is written: drawn once, before the wait.
  EXPECT_EQ(refreshesAtWait, 1);
}

TEST_F(SessionTest, EveryPauseAndTheEndSendWhatWasWrittenFirst) {
  Start();
  std::vector<std::string> sentAtWaits;
  clock.onWait = [&] {
    sentAtWaits.push_back(gLine.sent);
    return false;
  };
  DoorWrite("one");
  DelayMs(10);
  DoorWrite("two");
  DelaySliced(10);
  DoorWrite("three");
  HangUp();
  // A sliced pause and a hang-up may wait more than once, so the count is a lower bound and the
  // last entry stands for the hang-up.
  ASSERT_GE(sentAtWaits.size(), 3u);
  EXPECT_EQ(sentAtWaits[0], "one");
  EXPECT_EQ(sentAtWaits[1], "onetwo");
  EXPECT_EQ(sentAtWaits.back(), "onetwothree");
  EXPECT_EQ(gLine.sends, 3);
  EXPECT_EQ(gLine.drains, 3);
  DelayMs(10);  // nothing new: no write, no drain
  EXPECT_EQ(gLine.sends, 3);
  EXPECT_EQ(gLine.drains, 3);
  // The child starts with a copy of what was sent so far, hence the whole text in the pattern.
  // "four" is still gathered when the program ends, and must go out before the line is released.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "sent=[%s] released=%d\n", gLine.sent.c_str(), gLine.released ? 1 : 0); });
        DoorWrite("four");
        platform::EndProgram(0);
      },
      ExitedWithCode(0), "sent=\\[onetwothreefour\\] released=1");
}

TEST_F(SessionTest, LongOutputGoesOutInPiecesAndTheScreenIsDrawnEveryTwentyMilliseconds) {
  Start();
  const std::string line(99, 'x');
  for (int i = 0; i < 1000; ++i) {
    DoorWriteLn(line);
    // Every tenth line moves the clock by 10 ms: 100 steps for 1000 lines.
    if (i % 10 == 9) clock.Advance(0.01);  // a second of writing in all
  }
  // 100 KB gathered, handed over in pieces of a bounded size, drained at the wait only.
  EXPECT_GE(gLine.sends, 3);
  EXPECT_LE(gLine.sends, 4);
  EXPECT_EQ(gLine.drains, 0);
  EXPECT_GE(console->refreshes, 20);
  // One second holds 50 spans of 20 ms, and one more draw is allowed for the first write.
  EXPECT_LE(console->refreshes, 51);
  const int refreshesBefore = console->refreshes;
  FlushDoorOutput();
  // Each line is 99 characters plus carriage return and line feed, 101 bytes; none may be lost
  // where two pieces meet.
  EXPECT_EQ(gLine.sent.size(), 1000u * 101);
  EXPECT_EQ(gLine.drains, 1);
  EXPECT_LE(console->refreshes, refreshesBefore + 1);
}

// The character set is the line's business: the runtime above it writes and
// reads code page 437 and the local screen shows it as ever.
TEST_F(SessionTest, AUtf8CallerGetsOneWritePerCallAndTypesInUtf8) {
  // Needed only while the session starts: it is removed right after, so later tests are not
  // affected, and the output below is still converted.
  setenv("VLTRN_CHARSET", "utf8", 1);
  Start();
  unsetenv("VLTRN_CHARSET");
  DoorWrite("\x1b[1;37m\xc4\xc4 Box");
  FlushDoorOutput();
  // Byte C4 is the horizontal box line in code page 437 and takes three bytes in UTF-8.
  EXPECT_EQ(gLine.sent, "\x1b[1;37m── Box");
  EXPECT_EQ(gLine.sends, 1);
  EXPECT_EQ(gLine.drains, 1);
  EXPECT_EQ(Row(2).substr(0, 6), "\xc4\xc4 Box");
  // The literal is split because a hex escape takes in every hex digit that follows, so the 1
  // would become part of it. C3 A9 is an accented e, which the reader must return as the single
  // byte 82.
  for (const char c : std::string("\xc3\xa9" "1")) gLine.input.push_back(c);
  EXPECT_EQ(DoorReadKey(), '\x82');
  EXPECT_EQ(DoorReadKey(), '1');
}

TEST_F(SessionTest, CheckSessionTestsTheCarrierOnceASecondUnlessForced) {
  Start();
  clock.Advance(1.5);
  CheckSession(false);  // the check of this second
  gLine.carrier = false;
  for (int i = 0; i < 50; ++i) CheckSession(false);  // within the same second: nothing
  clock.Advance(0.5);
  // Half a second after the last check that counted, so the lost carrier still goes unnoticed.
  CheckSession(false);
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        CheckSession(true);
      },
      ExitedWithCode(0), "Carrier lost, exiting!");
  // The forced check ended its own child, so the parent still has the session. Another 0.6 seconds
  // makes 1.1 since the last check that counted, and an unforced one now looks at the carrier.
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        clock.Advance(0.6);
        CheckSession(false);
      },
      ExitedWithCode(0), "Carrier lost, exiting!");
}

TEST_F(SessionTest, CarrierLossShowsTheStatusLinesAndRunsTheExitProcedures) {
  Start();
  EXPECT_EXIT(
      {
        platform::InstallExitProcedure([] { std::fputs("bank saved\n", stderr); });
        gLine.carrier = false;
        clock.Advance(2);
        CheckSession(false);
      },
      ExitedWithCode(0), "bank saved");
  // Set again, because the first loss happened in the child.
  gLine.carrier = false;
  clock.Advance(2);
  // Runs after the exit procedures, when the library's has released the line.
  EXPECT_EXIT(
      {
        std::atexit([] {
          // The fake console stays in place in this child, since the handler reads the bar's rows
          // from its screen. Nothing may be sent to a caller who is gone, hence the count of 0.
          const platform::TextScreen& screen = platform::Console().Screen();
          std::fprintf(stderr, "[%s|%s] released=%d sent=%zu\n", std::string(screen.RowText(24).substr(0, 25)).c_str(),
                       std::string(screen.RowText(25).substr(0, 10)).c_str(), gLine.released ? 1 : 0,
                       gLine.sent.size());
        });
        CheckSession(false);
      },
      ExitedWithCode(0), "\\[ . Carrier lost, exiting!\\|Exiting...\\] released=1 sent=0");
}

TEST_F(SessionTest, TimeLimitClearsTheScreenShowsTheTextAndEnds) {
  DropFile drop;
  drop.lines[11] = "1";
  Start(drop);
  clock.Advance(59);
  CheckSession(true);  // one second left
  clock.Advance(1);
  // Exit procedures are installed only in the child: the chain is the process's.
  EXPECT_EXIT(
      {
        platform::InstallExitProcedure([] {
          std::fprintf(stderr, "sent=[%s] attr=%d\n", gLine.sent.c_str(), platform::Console().Screen().Attribute());
        });
        CheckSession(false);
      },
      ExitedWithCode(0), "sent=\\[\x1b\\[0m\x1b\\[1;31m\x1b\\[2J\x1b\\[H\r\n . Time limit exceeded, exiting!\r\n\\] attr=12");
}

TEST_F(SessionTest, SuspendedChecksNeitherEndTheSessionNorDrawTheBar) {
  DropFile drop;
  // No time left, and the carrier is down as well: either would end a session whose checks are on.
  drop.lines[11] = "0";
  gSession.checksSuspended = true;
  WriteDropFile(drop);
  // InitLinkhaven clears checksSuspended; the bank sets it after the start.
  gLine.carrier = false;
  InitLinkhaven(dir.Path());
  gSession.checksSuspended = true;
  // A mark in the bar's first cell; drawing the bar would overwrite it.
  console->Screen().Put(1, 24, platform::Cell{'#', 7});
  clock.Advance(5);
  CheckSession(true);
  EXPECT_EQ(console->Screen().At(1, 24).ch, '#');
}

TEST_F(SessionTest, MidnightMovesTheSessionStartBackADay) {
  clock.SetTimeOfDay(23, 59, 30);
  Start();
  EXPECT_DOUBLE_EQ(gSession.sessionStart, 86370);
  clock.Advance(60);  // 00:00:30
  // The clock now reads 30 seconds, less than the start at 86370. Taking a day of 86400 off the
  // start gives -30, so 60 seconds have passed and 3600 - 60 = 3540 are left.
  EXPECT_DOUBLE_EQ(SecondsLeft(), 3540);
  EXPECT_DOUBLE_EQ(gSession.sessionStart, -30);
  UpdateMinutesLeft();
  EXPECT_EQ(gCaller.minutesLeft, 59);
  // The once-a-second gate opens after midnight too.
  gLine.carrier = false;
  EXPECT_EXIT(CheckSession(false), ExitedWithCode(0), "");
}

TEST_F(SessionTest, APauseAcrossMidnightLastsItsDuration) {
  // Half a second before midnight. A pause that waited for the clock to read 86400.5 would never
  // end, as the reading falls back to 0.
  clock.SetTimeOfDay(23, 59, 59, 50);
  const double before = clock.WaitedSeconds();
  DelayMs(1000);
  EXPECT_NEAR(clock.WaitedSeconds() - before, 1.0, 0.02);
  DelaySliced(1500);
  EXPECT_NEAR(clock.WaitedSeconds() - before, 2.5, 0.03);
}

TEST_F(SessionTest, HangUpLowersDtrBetweenPauses) {
  Start();
  const double before = clock.WaitedSeconds();
  HangUp();
  EXPECT_EQ(gLine.dtrDrops, 1);
  // The signal is raised again afterwards, so it is low just for a part of the 1.2 seconds.
  EXPECT_TRUE(gLine.dtr);
  EXPECT_NEAR(clock.WaitedSeconds() - before, 1.2, 0.05);
}

TEST_F(SessionTest, UseBeforeInitialisationEndsWithTheLinkhavenError) {
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        DoorWriteLn("x");
      },
      ExitedWithCode(0), "Linkhaven Error:\n\nPlease initialize program using InitLinkhaven procedure.");
}

TEST_F(SessionTest, SighupEndsTheSessionWithTheExitProcedures) {
  Start();
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        platform::InstallExitProcedure([] { std::fputs("bank saved\n", stderr); });
        gSession.checksSuspended = true;  // a signal ends even a suspended session
        std::raise(SIGHUP);
        CheckSession(false);
      },
      ExitedWithCode(0), "Hang-up signal, exiting!\nbank saved");
}

TEST_F(SessionTest, SigtermWakesARealPauseAtOnce) {
  Start();
  EXPECT_EXIT(
      {
        UseHeadlessConsole();
        platform::SetClock(nullptr);
        if (fork() == 0) {
          // Gives the parent time to enter its pause. The helper leaves by _exit, so it runs none
          // of the exit handlers it inherited.
          usleep(50000);
          kill(getppid(), SIGTERM);
          _exit(0);
        }
        DelayMs(60000);  // a minute, cut short by the signal
        std::fputs("pause ran out\n", stderr);
        std::_Exit(3);
      },
      ExitedWithCode(0), "Termination signal, exiting!");
}

TEST_F(SessionTest, SigpipeDoesNotKill) {
  Start();
  // The default action would kill the process. It is raised in the test program itself, so getting
  // to the next line is the proof.
  std::raise(SIGPIPE);
  SUCCEED();
}

}  // namespace
}  // namespace runtimetest

// Times of day in hundredths have no exact binary form, so a whole number of
// minutes elapsed can leave a hair less than whole minutes: still whole minutes.
TEST(SessionMinutes, WholeMinutesElapsedAtAnyHundredth) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  // Counted rather than checked one by one: 18000 combinations could flood the report.
  int wrong = 0;
  // 18:12:16 is 65536 seconds: the start and the end lie in different binary
  // ranges there, where the difference is least exact.
  for (int hundredths = 0; hundredths < 100; ++hundredths) {
    for (int second = 0; second < 60; ++second) {
      clock.SetTimeOfDay(18, 10, second, hundredths);
      gSession.sessionStart = SecondsSinceMidnight();
      gSession.timeLimit = 3600;
      // A start at 18:10:16 is 65416, and two minutes later is 65536 exactly. Cutting 57.9999 down
      // to 57 instead of 58 is the kind of error counted here.
      for (int minutes = 1; minutes <= 3; ++minutes) {
        clock.SetTimeOfDay(18, 10 + minutes, second, hundredths);
        UpdateMinutesLeft();
        if (gCaller.minutesLeft != 60 - minutes) ++wrong;
      }
    }
  }
  // The clock is a local variable, so it must be taken out of use before it goes away.
  platform::SetClock(nullptr);
  EXPECT_EQ(wrong, 0);
}
