// The end-to-end harness itself, driven with small shell programs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "harness/bank_files.h"
#include "harness/bbs_files.h"
#include "harness/door_fixture.h"
#include "harness/pty_program.h"
#include "harness/term_screen.h"

namespace harness {
namespace {

// Runs the text through sh -c, so a script can expand $VLTRN_PORT and redirect to or from the
// caller's line. The other options keep their defaults, and a test that needs another console or
// caller line changes the result before it builds the PtyProgram.
LaunchOptions Shell(const std::string& script) {
  LaunchOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", script};
  return o;
}

TEST(CallerScreenTest, ShowsCp437AsUnicodeThroughIconv) {
  TermScreen s(ScreenInput::kCp437AnsiBbs);
  // The literal is split because a hex escape takes in every hex digit that follows: A and B
  // written straight after \xDB would become part of that escape.
  s.Feed(
      "\xC4\xB3\xFE\xDB"
      "AB");
  EXPECT_EQ(s.CellAt(1, 1).codePoint, U'\u2500');
  EXPECT_EQ(s.CellAt(2, 1).codePoint, U'\u2502');
  EXPECT_EQ(s.CellAt(3, 1).codePoint, U'\u25A0');
  EXPECT_EQ(s.CellAt(4, 1).codePoint, U'\u2588');
  EXPECT_EQ(s.Row(1), "─│■█AB");
}

TEST(CallerScreenTest, ClearScreenAlsoHomesTheCursorEvenWhenSplitAcrossWrites) {
  TermScreen s(ScreenInput::kCp437AnsiBbs);
  // The H ends the cursor sequence, so the text drawn is "old", at row 10, columns 20 to 22. The
  // clear sequence then comes in three pieces, and the parser has to keep its state from one Feed
  // to the next. Without the homing, "new" would land on row 10 at column 23.
  s.Feed("\x1b[10;20Hold\x1b[");
  s.Feed("2");
  s.Feed("Jnew");
  EXPECT_EQ(s.Row(1), "new");
  EXPECT_EQ(s.Row(10), "");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 4);
}

TEST(CallerScreenTest, SavesAndRestoresTheCursorAsAnsiSysDoes) {
  TermScreen s(ScreenInput::kCp437AnsiBbs);
  // The position saved is row 5, column 10, before "abc" is drawn. Restoring it puts Y over the a,
  // which leaves nine blanks and "Ybc".
  s.Feed("\x1b[5;10H\x1b[sabc\x1b[1;1Hx\x1b[uY");
  EXPECT_EQ(s.Row(1), "x");
  EXPECT_EQ(s.Row(5), "         Ybc");
}

TEST(CallerScreenTest, FormFeedClearsAndHomesAsOnABbsTerminal) {
  TermScreen s(ScreenInput::kCp437AnsiBbs);
  s.Feed("one\r\ntwo\x0c\rthree");
  EXPECT_EQ(s.Text().substr(0, 6), "three\n");
}

TEST(CallerScreenTest, ColoursComeOutAsPcColourNumbers) {
  TermScreen s(ScreenInput::kCp437AnsiBbs);
  // ANSI and PC numbering swap red and blue, and bold adds 8 to the foreground. Red 31 is PC 4,
  // with bold 12; blue 34 is 1; yellow 33 is PC 6, with bold 14. The 0 in the third sequence drops
  // the bold set by the second.
  s.Feed("a\x1b[1;31mb\x1b[0;34;47mc\x1b[0;1;33;44md");
  const struct {
    int col, fg, bg;
    bool bold;
  } cases[] = {{1, 7, 0, false}, {2, 12, 0, true}, {3, 1, 7, false}, {4, 14, 1, true}};
  for (const auto& c : cases) {
    const Cell cell = s.CellAt(c.col, 1);
    EXPECT_EQ(cell.foreground, c.fg) << "column " << c.col;
    EXPECT_EQ(cell.background, c.bg) << "column " << c.col;
    EXPECT_EQ(cell.bold, c.bold) << "column " << c.col;
  }
}

TEST(CallerScreenTest, AnsiMusicIsTakenOffTheScreen) {
  TermScreen s(ScreenInput::kCp437AnsiBbs);
  // ESC [ M opens the tune and the 0x0E byte closes it, here in a later Feed, so the notes must be
  // held back between calls. The F after the M counts as part of the tune.
  s.Feed("one\x1b[MFT120O4CDE");
  s.Feed("\x0etwo\x07");
  EXPECT_EQ(s.Row(1), "onetwo");
  ASSERT_EQ(s.Tunes().size(), 1u);
  EXPECT_EQ(s.Tunes()[0], "FT120O4CDE");
  EXPECT_EQ(s.Bells(), 1);
}

TEST(LocalScreenTest, KeysFollowTheKeypadModeTheProgramSet) {
  TermScreen s(ScreenInput::kUtf8Xterm);
  EXPECT_EQ(s.KeyBytes(Key::kF1), "\x1bOP");
  EXPECT_EQ(s.KeyBytes(Key::kF5), "\x1b[15~");
  EXPECT_EQ(s.KeyBytes(Key::kF10), "\x1b[21~");
  EXPECT_EQ(s.KeyBytes(Key::kUp), "\x1b[A");
  // ESC [?1h switches the cursor keys to their application form, so Up changes from ESC [ A to ESC
  // O A, while Page Down has one form in both modes.
  s.Feed("\x1b[?1h\x1b=");  // what ncurses sends for keypad(stdscr, TRUE) on xterm
  EXPECT_EQ(s.KeyBytes(Key::kUp), "\x1bOA");
  EXPECT_EQ(s.KeyBytes(Key::kPageDown), "\x1b[6~");
}

TEST(PtyProgramTest, OutputOnTheCallerLineReachesTheCallerScreen) {
  // The doubled backslashes leave the octal escapes to the shell's printf; \304 is byte 0xC4, the
  // horizontal line. The "g" of green falls in column 10: two lines, a blank, five letters, a
  // blank. Bold green is 2 + 8 = 10.
  PtyProgram p(Shell("printf '\\033[2J\\304\\304 Hello \\033[1;32mgreen' > \"$VLTRN_PORT\"; sleep 5"));
  ASSERT_TRUE(p.WaitForCallerText("── Hello green"));
  EXPECT_EQ(p.CallerScreen().CellAt(10, 1).foreground, 10);
  EXPECT_EQ(p.CallerPortPath().rfind("/dev/pts/", 0), 0u);
}

TEST(PtyProgramTest, CallerKeysReachTheProgramAndHangingUpEndsIt) {
  // cat echoes the line until the line drops.  It ignores SIGHUP, which the
  // kernel may or may not deliver as the line goes (it did now and then under
  // load), so that the program ends the same way every time: by the line's end.
  PtyProgram p(Shell("trap '' HUP; stty raw -echo < \"$VLTRN_PORT\"; echo ready; "
                     "exec cat < \"$VLTRN_PORT\" > \"$VLTRN_PORT\""));
  // "ready" is printed after stty has run. Typing earlier could meet a line that still echoes by
  // itself and holds text back until Enter; in raw mode without echo, the text can come back only
  // through cat.
  ASSERT_TRUE(p.WaitForLocalText("ready"));
  p.CallerType("typed by caller");
  ASSERT_TRUE(p.WaitForCallerText("typed by caller"));
  p.HangUp();
  const ExitStatus st = p.WaitForExit();
  EXPECT_TRUE(st.exited) << st.Describe();
}

TEST(PtyProgramTest, LocalConsoleIsAnXtermOfEightyByTwentyFive) {
  PtyProgram p(Shell("echo \"term=$TERM size=$(stty size)\"; read line; echo \"got:$line\""));
  ASSERT_TRUE(p.WaitForLocalText("term=xterm size=25 80"));
  // The terminal turns the carriage return into the newline that read waits for. The "got:" prefix
  // tells the program's answer from the echo of the typing.
  p.LocalType("abc\r");
  ASSERT_TRUE(p.WaitForLocalText("got:abc"));
  EXPECT_EQ(p.WaitForExit().code, 0);
}

TEST(PtyProgramTest, StandardErrorCanBeCapturedApart) {
  LaunchOptions o = Shell("echo on-console; echo on-stderr >&2; exit 7");
  o.stderrToPipe = true;
  PtyProgram p(o);
  // The captured text is compared whole, so the program must have ended first.
  const ExitStatus st = p.WaitForExit();
  EXPECT_TRUE(st.exited);
  EXPECT_EQ(st.code, 7);
  EXPECT_EQ(p.Stderr(), "on-stderr\n");
  EXPECT_TRUE(p.LocalScreen().Contains("on-console"));
  EXPECT_FALSE(p.LocalScreen().Contains("on-stderr"));
}

TEST(PtyProgramTest, HeadlessConsoleCapturesStandardOutputAndError) {
  LaunchOptions o = Shell("test -t 0 || echo no-terminal; echo err >&2");
  o.console = Console::kHeadless;
  PtyProgram p(o);
  EXPECT_EQ(p.WaitForExit().code, 0);
  EXPECT_EQ(p.Stdout(), "no-terminal\n");
  EXPECT_EQ(p.Stderr(), "err\n");
}

TEST(PtyProgramTest, CallerOnStandardInputAndOutput) {
  for (const CallerLine kind : {CallerLine::kStdio, CallerLine::kStdioPipes}) {
    SCOPED_TRACE(kind == CallerLine::kStdio ? "pseudo-terminal" : "pipes");
    LaunchOptions o = Shell("printf 'port=%s ' \"$VLTRN_PORT\"; read x; echo \"[$x]\"");
    o.caller = kind;
    o.console = Console::kHeadless;
    PtyProgram p(o);
    ASSERT_TRUE(p.WaitForCallerText("port=stdio"));
    p.CallerType("yo\n");
    // The brackets come from the script, so an echo of the typed "yo" by the pseudo-terminal
    // cannot satisfy this wait.
    ASSERT_TRUE(p.WaitForCallerText("[yo]"));
    EXPECT_EQ(p.WaitForExit().code, 0);
  }
}

TEST(PtyProgramTest, SignalsAndExitCodes) {
  // With exec the sleep takes over the shell's process, so the signal ends the sleep itself and no
  // child is left running.
  PtyProgram p(Shell("echo up; exec sleep 100"));
  ASSERT_TRUE(p.WaitForLocalText("up"));
  p.Signal(SIGTERM);
  const ExitStatus st = p.WaitForExit();
  EXPECT_FALSE(st.exited);
  EXPECT_EQ(st.signal, SIGTERM);
}

TEST(PtyProgramTest, WaitForTextFailsAfterItsBoundWithTheScreens) {
  PtyProgram p(Shell("printf 'something else' > \"$VLTRN_PORT\"; exec sleep 100"));
  ASSERT_TRUE(p.WaitForCallerText("something else"));
  const auto start = std::chrono::steady_clock::now();
  // The macro passes only if the wait reports exactly one non-fatal failure whose message contains
  // the given text. The second wait checks that the message also shows the row's contents, after a
  // bar.
  EXPECT_NONFATAL_FAILURE(p.WaitForCallerText("never shown", Millis{300}), "caller's screen:");
  EXPECT_GE(std::chrono::steady_clock::now() - start, Millis{300});
  EXPECT_NONFATAL_FAILURE(p.WaitForCallerText("never shown", Millis{50}), "|something else");
}

TEST(PtyProgramTest, WaitForExitKillsAProgramThatOutlivesTheBound) {
  PtyProgram p(Shell("exec sleep 100"));
  ExitStatus st;
  // The assignment sits inside the macro so that the status can still be examined after the
  // expected failure.
  EXPECT_NONFATAL_FAILURE(st = p.WaitForExit(Millis{200}), "did not end within 200 ms");
  EXPECT_TRUE(st.timedOut);
  EXPECT_FALSE(p.Running());
}

TEST(PtyProgramTest, WaitingForTextOfAProgramThatEndedFailsAtOnce) {
  PtyProgram p(Shell("exit 0"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(p.WaitForCallerText("never", Millis{30000}), "the program ended (exit code 0)");
  // Staying under the 30-second bound shows that the wait ended because the program did.
  EXPECT_LT(std::chrono::steady_clock::now() - start, Millis{30000});
}

TEST(PtyProgramTest, AProgramThatCannotStartFailsTheTest) {
  LaunchOptions o;
  o.program = "/nonexistent/program";
  std::unique_ptr<PtyProgram> p;
  EXPECT_NONFATAL_FAILURE(p = std::make_unique<PtyProgram>(o), "cannot start /nonexistent/program");
}

TEST(FixtureTest, BuildsTheBbsAndDoorDirectories) {
  for (int family = 1; family <= 3; ++family) {
    DoorFixture f(family);
    f.drop.name = "Jane Caller";
    f.WriteFiles();
    const auto drop = ReadFileBytes(f.BbsFile(family == 3 ? "EXITINFO.DAT" : "EXITINFO.BBS"));
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->size(), family == 1 ? 2363u : family == 2 ? 644u : 1311u);
    EXPECT_EQ(ReadDropFile(f.BbsDir(), family)->name, "Jane Caller");
    // The name is stored with its length in front: 11 for "Jane Caller", then the J. It starts at
    // offset 8 in family 3 and at 241 in the other two.
    const std::size_t nameAt = family == 3 ? 8 : 241;
    EXPECT_EQ((*drop)[nameAt], 11);
    EXPECT_EQ((*drop)[nameAt + 1], 'J');
    const auto cfg = ReadFileBytes(f.DataFile("VLTRN.CFG"));
    ASSERT_TRUE(cfg);
    ASSERT_EQ(cfg->size(), 5691u);
    EXPECT_EQ((*cfg)[36], family);  // bbsType
    EXPECT_EQ(ReadRecords<BankConfig>(f.DataFile("VLTRN.CFG")).at(0).bbsType, family);
    const auto dorinfo = ReadFileText(f.BbsFile("DORINFO1.DEF"));
    ASSERT_TRUE(dorinfo);
    // The 16 characters of the BBS name and its CR LF make the 18 compared.
    EXPECT_EQ(dorinfo->substr(0, 18), "Harness Test BBS\r\n");
    EXPECT_TRUE(FileExists(f.ProgramPath()));
  }
}

TEST(FixtureTest, UserFilesRoundTrip) {
  const std::vector<BbsUser> users = {{"FIRST USER", 100, 20}, {"Second User", -1, 65535}};
  for (int family = 1; family <= 3; ++family) {
    const Bytes b = MakeUserFile(family, users);
    // Each size is two records: 1016, 158 or 505 bytes apiece.
    EXPECT_EQ(b.size(), family == 1 ? 2032u : family == 2 ? 316u : 1010u);
    const auto back = ReadUserRecords(family, b);
    // This stops the test before back[1] is read from a list that is too short.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "Second User");
    EXPECT_EQ(back[0].kbDownloadedToday, 100);
    // Family 3 keeps minutes in an unsigned word, the others in a signed one.
    EXPECT_EQ(back[1].minutesUsedToday, family == 3 ? 65535 : -1);
  }
}

}  // namespace
}  // namespace harness
