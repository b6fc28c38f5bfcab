#pragma once
// A real program started for an end-to-end test.  It gets one pseudo-terminal
// as the caller's line (its slave path in VLTRN_PORT, the way a BBS hands the
// door a serial device), or another kind of line, and another pseudo-terminal
// as its local console (controlling terminal, standard input, output and
// error, TERM=xterm, 80 x 25).  Both screens are kept by libvterm; the test
// types keys on either side, hangs the caller up, sends signals and waits with
// bounds.
//
// Nothing runs in the background: every wait pumps the program's output into
// the screens, so a program blocked on a full pseudo-terminal goes on as soon
// as the test waits for something.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "harness/term_screen.h"

namespace harness {

using Millis = std::chrono::milliseconds;
// Bounds of the waits: generous, because the suite also runs under the sanitizers.
inline constexpr Millis kDefaultWait{10000};

enum class CallerLine {
  kPty,         // a pseudo-terminal; VLTRN_PORT = its slave's path
  kStdio,       // the caller's pseudo-terminal is standard input and output; VLTRN_PORT=stdio
  kStdioPipes,  // standard input and output are pipes (a BBS that runs doors on pipes); VLTRN_PORT=stdio
  kNone,        // no line (a local call); VLTRN_PORT is left unset
  // A telnet connection, as a socket pair: the program inherits one end
  // (VLTRN_PORT=socket:N), the test is the caller's client on the other and
  // keeps a copy of the program's end, as the BBS keeps its own.  Bytes typed
  // go out as they are (telnet commands included; a data 255 must be doubled);
  // the caller's screen gets the data of the telnet stream.
  kSocket,
  // The same socket pair carrying the caller's bytes as they are
  // (VLTRN_PORT=raw:N), as a BBS that does the telnet itself hands them over.
  kRawSocket,
};
enum class Console {
  kPty,       // a pseudo-terminal: controlling terminal, stdin, stdout and stderr
  kHeadless,  // stdin /dev/null, stdout and stderr captured through pipes
};

struct LaunchOptions {
  std::string program;                     // the executable
  std::string argv0;                       // argv[0] as started; the program's path when empty
  std::vector<std::string> args;           // argv[1..]
  std::string workingDirectory;            // the test's own when empty
  std::map<std::string, std::string> env;  // set on top of the test's environment
  std::vector<std::string> unsetEnv;
  CallerLine caller = CallerLine::kPty;
  ScreenInput callerTerminal = ScreenInput::kCp437AnsiBbs;  // or kUtf8AnsiBbs, kUtf8Vt100
  int callerRows = 25;
  int callerCols = 80;
  // A second caller's terminal fed the same bytes (a VT100-type window wider
  // than 80 columns, say), to compare what the two draw.
  std::optional<ScreenModel> secondCallerTerminal;
  Console console = Console::kPty;
  bool stderrToPipe = false;  // with a console pty: standard error captured separately
  int consoleRows = 25;
  int consoleCols = 80;
};

struct ExitStatus {
  bool exited = false;  // ended by exit(); code is valid
  int code = -1;
  int signal = 0;         // the terminating signal when not exited
  bool timedOut = false;  // still running after the bound (then killed)
  std::string Describe() const;
};

class PtyProgram {
 public:
  // Starts the program; a failure to start (fork, exec) fails the test and
  // leaves an object whose Running() is false.
  explicit PtyProgram(LaunchOptions options, std::source_location where = std::source_location::current());
  ~PtyProgram();  // kills a program still running
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }
  bool Running();
  const std::string& CallerPortPath() const { return callerSlavePath_; }

  // ---- input ----
  // CP437 bytes as the caller's terminal sends them.
  void CallerType(std::string_view bytes);
  // A key of the caller's ANSI terminal (arrows as ESC[A and so on).
  void CallerKey(Key key, unsigned modifiers = kNoModifier);
  // Text typed on the local console (UTF-8).
  void LocalType(std::string_view text);
  // A key of the local console as xterm sends it in the mode the program set.
  void LocalKey(Key key, unsigned modifiers = kNoModifier);
  // The SysOp's window resized: the console's pseudo-terminal gets the new
  // size (the program is sent SIGWINCH) and the local screen follows.
  void ResizeConsole(int rows, int cols);
  // The caller drops the line: the caller's master side (or both pipes) is closed.
  void HangUp();
  // With kStdioPipes: the program's input ends / nobody reads its output any more.
  void EndCallerInput();
  void StopReadingCallerOutput();
  void Signal(int signalNumber);
  // With kSocket or kRawSocket: the BBS's own descriptor of the program's
  // end, to take the call back after the program has ended.
  int BbsSocket() const { return bbsSocket_; }

  // ---- output ----
  const TermScreen& CallerScreen() const { return caller_; }
  // The second caller's terminal of the options (fails the test when there is none).
  const TermScreen& SecondCallerScreen() const;
  const TermScreen& LocalScreen() const { return local_; }
  // What went to standard error (with stderrToPipe or headless) and standard output (headless).
  const std::string& Stderr() const { return stderr_; }
  const std::string& Stdout() const { return stdout_; }
  // With kSocket or kRawSocket: every byte that came over the connection, telnet as it was.
  const std::string& CallerStream() const { return callerStream_; }

  // ---- waits: each pumps output; on timeout it adds a test failure (at the
  // caller's line) with the screens and the captured output, and returns false ----
  bool WaitForCallerText(std::string_view utf8, Millis bound = kDefaultWait,
                         std::source_location where = std::source_location::current());
  bool WaitForLocalText(std::string_view utf8, Millis bound = kDefaultWait,
                        std::source_location where = std::source_location::current());
  bool WaitForStderr(std::string_view text, Millis bound = kDefaultWait,
                     std::source_location where = std::source_location::current());
  bool WaitUntil(const std::function<bool()>& condition, std::string_view what, Millis bound = kDefaultWait,
                 std::source_location where = std::source_location::current());
  // On timeout the program is killed with SIGKILL and timedOut is set.
  ExitStatus WaitForExit(Millis bound = kDefaultWait, std::source_location where = std::source_location::current());
  // Without a failure: true when the program ended within the bound.
  bool EndsWithin(Millis bound);

  // Reads whatever output is there (waiting at most `wait`).
  void Pump(Millis wait = Millis{0});
  // The screens and captured output, for failure messages.
  std::string Report() const;

 private:
  void Start(const std::source_location& where);
  void ReadFrom(int& fd, std::string* sink, TermScreen* screen);
  // The data of a chunk of the telnet stream (the program only doubles 255).
  std::string TelnetData(std::string_view chunk);
  bool Reap(bool block);
  void WriteAll(int fd, std::string_view bytes, const char* what);

  LaunchOptions options_;
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int callerMaster_ = -1;
  int callerInput_ = -1;   // kStdioPipes: our end of the program's standard input
  int callerOutput_ = -1;  // kStdioPipes: our end of the program's standard output
  int callerSlave_ = -1;   // kept open so that the line stays up while the program opens it
  int callerSocket_ = -1;  // kSocket: the caller's end
  int bbsSocket_ = -1;     // kSocket: the BBS's descriptor of the program's end
  int inheritedSocket_ = -1;  // kSocket: the program's descriptor (its number in VLTRN_PORT), until started
  bool telnetIac_ = false;    // the last byte of the stream was an unpaired IAC
  std::string callerStream_;
  std::string callerSlavePath_;
  int consoleMaster_ = -1;
  int stdoutPipe_ = -1;
  int stderrPipe_ = -1;
  bool reaped_ = false;
  ExitStatus status_;
  TermScreen caller_;
  std::unique_ptr<TermScreen> secondCaller_;
  TermScreen local_;
  std::string stdout_;
  std::string stderr_;
};

}  // namespace harness
