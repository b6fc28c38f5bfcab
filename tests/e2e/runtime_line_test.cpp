// The door runtime over real pseudo-terminals: vx_line_probe (tests/programs)
// is a door on the runtime that greets the caller, echoes keys and records its
// exit procedure.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "harness/harness.h"

namespace harness {
namespace {

constexpr const char* kGreeting = "Line probe ready for John Caller";

class RuntimeLineTest : public ::testing::Test {
 protected:
  RuntimeLineTest() : fixture_(1, "vx_line_probe") { fixture_.WriteFiles(); }

  std::string ExitRecord() const { return ReadFileText(fixture_.DataFile("EXIT.TXT")).value_or(""); }
  bool InUseFileThere() const { return FileExists(fixture_.DataFile("VXINUSE.FLG")); }

  // The exit procedures ran exactly once, the probe's (like the bank's) before
  // the library's, which removed the in-use file.
  void ExpectOrderlyEnd(const ExitStatus& st) {
    EXPECT_TRUE(st.exited) << st.Describe();
    EXPECT_EQ(st.code, 0);
    EXPECT_EQ(ExitRecord(), "exit procedure ran, in-use file present\n");
    EXPECT_FALSE(InUseFileThere());
  }

  DoorFixture fixture_;
};

TEST_F(RuntimeLineTest, OutputReachesTheCallerAndTheLocalScreen) {
  auto p = fixture_.StartDoor();
  ASSERT_TRUE(p->WaitForCallerText(kGreeting));
  ASSERT_TRUE(p->WaitForCallerText("─── press keys, q ends"));
  EXPECT_TRUE(p->WaitForLocalText(kGreeting));
  EXPECT_TRUE(InUseFileThere());

  p->CallerType("x");
  EXPECT_TRUE(p->WaitForCallerText("Key: x"));
  EXPECT_TRUE(p->WaitForLocalText("Key: x"));
  // Line ends are CR LF: the echo fills a row of its own and the cursor stands
  // at column 1 of the next.  The line end may arrive after the text, hence the wait.
  EXPECT_TRUE(p->WaitUntil(
      [&] {
        const TermScreen& s = p->CallerScreen();
        return s.CursorRow() > 1 && s.Row(s.CursorRow() - 1) == "Key: x" && s.CursorCol() == 1;
      },
      "\"Key: x\" ended by CR LF on the caller's screen"));
  p->CallerType("q");
  EXPECT_TRUE(p->WaitForCallerText("Goodbye"));
  ExpectOrderlyEnd(p->WaitForExit());
}

TEST_F(RuntimeLineTest, EveryEndOfTheSessionRunsTheExitProceduresOnce) {
  const struct {
    const char* name;
    std::function<void(PtyProgram&)> end;
  } cases[] = {
      {"the caller hangs up", [](PtyProgram& p) { p.HangUp(); }},
      {"SIGHUP", [](PtyProgram& p) { p.Signal(SIGHUP); }},
      {"SIGTERM", [](PtyProgram& p) { p.Signal(SIGTERM); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(fixture_.DataFile("EXIT.TXT").c_str());
    auto p = fixture_.StartDoor();
    ASSERT_TRUE(p->WaitForCallerText(kGreeting));
    c.end(*p);
    ExpectOrderlyEnd(p->WaitForExit());
  }
}

TEST_F(RuntimeLineTest, CarrierLossIsShownOnTheStatusBar) {
  auto p = fixture_.StartDoor();
  ASSERT_TRUE(p->WaitForCallerText(kGreeting));
  p->HangUp();
  EXPECT_TRUE(p->WaitForLocalText("Carrier lost, exiting!"));
  ExpectOrderlyEnd(p->WaitForExit());
}

// The number of times a process has gone to sleep of its own accord.
long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  return -1;
}

// A caller sitting at a prompt costs next to nothing: the door sleeps in
// poll() with a timeout of at most a second and wakes about once a second
// (the once-a-second check), not in a loop of short waits.
TEST_F(RuntimeLineTest, ADoorAtAPromptSleepsInPollAndWakesAboutOnceASecond) {
  auto p = fixture_.StartDoor();
  ASSERT_TRUE(p->WaitForCallerText("press keys"));
  p->Pump(Millis{200});
  const long before = VoluntarySwitches(p->Pid());
  ASSERT_GE(before, 0);
#ifdef SYS_poll
  // Where poll() exists its timeout is an argument to read; ppoll() (the only
  // one on aarch64) takes a pointer, so there only the wake-ups are counted.
  int longestPollMs = -1;
#endif
  for (int i = 0; i < 20; ++i) {
    p->Pump(Millis{100});
#ifdef SYS_poll
    // "<number> <arguments>...": the system call the program is blocked in.
    std::ifstream file("/proc/" + std::to_string(p->Pid()) + "/syscall");
    long number = -1;
    std::string fds, count, timeout;
    if (file >> number && number == SYS_poll && file >> fds >> count >> timeout)
      longestPollMs = std::max(longestPollMs, static_cast<int>(std::stol(timeout, nullptr, 16)));
#endif
  }
  const long woken = VoluntarySwitches(p->Pid()) - before;
  EXPECT_LE(woken, 20) << "a busy wait wakes the program hundreds of times in two seconds";
#ifdef SYS_poll
  EXPECT_GT(longestPollMs, 0);
  EXPECT_LE(longestPollMs, 1000);
#endif
  p->CallerType("q");
  ExpectOrderlyEnd(p->WaitForExit());
}

TEST_F(RuntimeLineTest, CallerOnStandardInputAndOutput) {
  LaunchOptions o = fixture_.DoorLaunch();
  o.caller = CallerLine::kStdio;
  o.console = Console::kHeadless;
  auto p = fixture_.Start(o);
  ASSERT_TRUE(p->WaitForCallerText(kGreeting));
  p->CallerType("k");
  // The terminal was put into raw mode: the key is not echoed by the terminal itself.
  EXPECT_TRUE(p->WaitForCallerText("Key: k"));
  EXPECT_FALSE(p->CallerScreen().Contains("kKey"));
  p->HangUp();
  ExpectOrderlyEnd(p->WaitForExit());
}

TEST_F(RuntimeLineTest, CallerOnPipesIsLostAtTheEndOfInputOrOnABrokenPipe) {
  const struct {
    const char* name;
    std::function<void(PtyProgram&)> end;
  } cases[] = {
      {"end of input", [](PtyProgram& p) { p.EndCallerInput(); }},
      // The next echo meets a pipe nobody reads: no SIGPIPE death, an orderly end.
      {"broken pipe",
       [](PtyProgram& p) {
         p.StopReadingCallerOutput();
         p.CallerType("k");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(fixture_.DataFile("EXIT.TXT").c_str());
    LaunchOptions o = fixture_.DoorLaunch();
    o.caller = CallerLine::kStdioPipes;
    o.console = Console::kHeadless;
    auto p = fixture_.Start(o);
    ASSERT_TRUE(p->WaitForCallerText(kGreeting));
    c.end(*p);
    ExpectOrderlyEnd(p->WaitForExit());
  }
}

TEST_F(RuntimeLineTest, LocalCallHasNoLineAndReadsTheLocalKeyboard) {
  fixture_.dorinfo.port = "COM0";
  fixture_.WriteFiles();
  LaunchOptions o = fixture_.DoorLaunch();
  o.caller = CallerLine::kNone;
  auto p = fixture_.Start(o);
  ASSERT_TRUE(p->WaitForLocalText(kGreeting));
  p->LocalType("z");
  EXPECT_TRUE(p->WaitForLocalText("Key: z"));
  // F3 is the SysOp's hot-key help, taken by the key reader and not echoed.
  p->LocalKey(Key::kF3);
  EXPECT_TRUE(p->WaitForLocalText("F1 Info Bar"));
  p->LocalType("q");
  ExpectOrderlyEnd(p->WaitForExit());
  // The last picture stays on the console after the program has gone.
  EXPECT_TRUE(p->LocalScreen().Contains("Goodbye")) << p->LocalScreen().Dump();
  EXPECT_FALSE(p->LocalScreen().Contains("Key: \x1b"));
}

TEST_F(RuntimeLineTest, StartedFromAnotherDirectoryTheInUseFileIsInTheProgramsOwn) {
  LaunchOptions o = fixture_.DoorLaunch();
  o.workingDirectory = fixture_.BbsDir();
  auto p = fixture_.Start(o);
  ASSERT_TRUE(p->WaitForCallerText(kGreeting));
  EXPECT_TRUE(InUseFileThere());
  EXPECT_FALSE(FileExists(fixture_.BbsFile("VXINUSE.FLG")));
  p->HangUp();
  ExpectOrderlyEnd(p->WaitForExit());
}

TEST_F(RuntimeLineTest, HeadlessStartUpErrorsGoToStandardError) {
  const struct {
    const char* name;
    std::function<void(LaunchOptions&)> setUp;
    const char* message;
  } cases[] = {
      {"no drop file", [this](LaunchOptions&) { std::remove(fixture_.BbsFile("DORINFO1.DEF").c_str()); },
       "DORINFO1.DEF not found!"},
      {"a line that cannot be opened",
       [](LaunchOptions& o) {
         o.caller = CallerLine::kNone;
         o.env["VLTRN_PORT"] = "/nonexistent/tty";
       },
       "Fossil initialization error!"},
      // The reason follows on the next line.
      {"a socket that was not handed down",
       [](LaunchOptions& o) {
         o.caller = CallerLine::kNone;
         o.env["VLTRN_PORT"] = "socket:99";
       },
       "Fossil initialization error!\n   socket:99: Bad file descriptor"},
      {"a character set the door does not know",
       [](LaunchOptions& o) { o.env["VLTRN_CHARSET"] = "koi8-r"; },
       "VLTRN_CHARSET=koi8-r: not a character set (cp437 or utf8)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture_.WriteFiles();
    LaunchOptions o = fixture_.DoorLaunch();
    o.console = Console::kHeadless;
    c.setUp(o);
    auto p = fixture_.Start(o);
    EXPECT_TRUE(p->WaitForStderr(c.message));
    const ExitStatus st = p->WaitForExit();
    EXPECT_TRUE(st.exited) << st.Describe();
    EXPECT_EQ(st.code, 0);
    EXPECT_FALSE(InUseFileThere());
  }
}

}  // namespace
}  // namespace harness
