/*
 * Runs one program with its caller line and console on pseudo-terminals, sockets or pipes, and
 * lets a test type at it, read its screens and await its end. Start builds the descriptors, forks
 * and execs. From then on output is taken in only while Pump runs; it feeds the screens and text
 * buffers that the wait conditions examine. Reap alone collects the child, and reaped_ keeps later
 * calls from signalling or awaiting a pid that is no longer the child's.
 */
#include "harness/pty_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "harness/emulated_program.h"

extern char** environ;

namespace harness {

// A failure reported at the test's line rather than here.
#define FAIL_AT_CALLER ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))

namespace {

using Clock = std::chrono::steady_clock;

// Resets the variable to -1, the mark for "not open" that Pump and WriteAll test, so closing twice
// does nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void SetCloexec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Later steps win over earlier ones: the inherited environment, the fixed terminal settings, the
// port, o.env, and last o.unsetEnv, which removes even a name o.env has set. An inherited
// VLTRN_PORT is dropped, so a run without a caller line does not pick one up.
std::vector<std::string> BuildEnvironment(const LaunchOptions& o, const std::string& portValue) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env.erase("VLTRN_PORT");
  env["TERM"] = "xterm";
  env["LC_ALL"] = "C.UTF-8";
  env["COLUMNS"] = std::to_string(o.consoleCols);
  env["LINES"] = std::to_string(o.consoleRows);
  if (!portValue.empty()) env["VLTRN_PORT"] = portValue;
  for (const auto& [k, v] : o.env) env[k] = v;
  for (const auto& k : o.unsetEnv) env.erase(k);
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// The pointers lead into the strings' own buffers, so the vector passed in must stay alive and
// unchanged until exec. The closing null marks the end of the list for execve.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// In the child, between fork and exec: system calls only.
[[noreturn]] void ChildFail(int errorPipe) {
  // Saved before the write can change it; Start reads it from the pipe and reports it. _exit then
  // skips the exit handlers and stdio flushes copied from the test process.
  const int e = errno;
  [[maybe_unused]] const ssize_t n = ::write(errorPipe, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

std::string ExitStatus::Describe() const {
  // Comes first because a program killed after the bound also has its signal set: WaitForExit's
  // SIGKILL would otherwise read as "killed by signal 9".
  if (timedOut) return "still running after the bound (killed)";
  if (exited) return "exit code " + std::to_string(code);
  if (signal != 0) return std::string("killed by signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  return "not started";
}

PtyProgram::PtyProgram(LaunchOptions options, std::source_location where)
    : options_(std::move(options)),
      caller_(options_.callerTerminal, options_.callerRows, options_.callerCols),
      local_(ScreenInput::kUtf8Xterm, options_.consoleRows, options_.consoleCols) {
  if (options_.secondCallerTerminal) secondCaller_ = std::make_unique<TermScreen>(*options_.secondCallerTerminal);
  Start(where);
}

const TermScreen& PtyProgram::SecondCallerScreen() const {
  if (!secondCaller_) {
    ADD_FAILURE() << "the program was started without a second caller's terminal";
    static const TermScreen none(ScreenInput::kUtf8Vt100);
    return none;
  }
  return *secondCaller_;
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  CloseFd(callerMaster_);
  CloseFd(callerSlave_);
  CloseFd(callerInput_);
  CloseFd(callerOutput_);
  CloseFd(callerSocket_);
  CloseFd(bbsSocket_);
  CloseFd(inheritedSocket_);
  CloseFd(consoleMaster_);
  CloseFd(stdoutPipe_);
  CloseFd(stderrPipe_);
  CloseFd(pidFd_);
}

void PtyProgram::Start(const std::source_location& where) {
  const LaunchOptions& o = options_;
  const bool callerOnStdio = o.caller == CallerLine::kStdio || o.caller == CallerLine::kStdioPipes;
  if (callerOnStdio && o.console == Console::kPty) {
    FAIL_AT_CALLER << "a caller on standard input and output leaves no room for a console pseudo-terminal";
    return;
  }
  int consoleSlave = -1;
  int stdoutWrite = -1;
  int stderrWrite = -1;
  int nullIn = -1;

  // Typing at a program that has ended must fail the write, not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  int stdinRead = -1;
  int stdoutToCaller = -1;
  if (o.caller == CallerLine::kPty || o.caller == CallerLine::kStdio) {
    char name[256] = {};
    if (::openpty(&callerMaster_, &callerSlave_, name, nullptr, nullptr) != 0) {
      FAIL_AT_CALLER << "openpty for the caller line failed: " << std::strerror(errno);
      return;
    }
    callerSlavePath_ = name;
    SetCloexec(callerMaster_);
    ::fcntl(callerMaster_, F_SETFL, ::fcntl(callerMaster_, F_GETFL) | O_NONBLOCK);
    // With kPty the program opens the slave by the path in VLTRN_PORT and needs no descriptor. Our
    // own copy stays open until HangUp, so the line does not drop while the program has it closed.
    if (o.caller == CallerLine::kPty) SetCloexec(callerSlave_);
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(callerMaster_, TIOCSWINSZ, &ws);
  }
  if (o.caller == CallerLine::kSocket || o.caller == CallerLine::kRawSocket) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
      FAIL_AT_CALLER << "socketpair for the caller line failed: " << std::strerror(errno);
      return;
    }
    // The first end is the caller's, which the test reads and types on. The program gets a
    // duplicate of the second, and sees the end of the stream when HangUp closes the first.
    callerSocket_ = fds[0];
    bbsSocket_ = fds[1];
    ::fcntl(callerSocket_, F_SETFL, ::fcntl(callerSocket_, F_GETFL) | O_NONBLOCK);
    // Above the standard streams and the child's error pipe, as a BBS's handle would be.
    inheritedSocket_ = ::fcntl(bbsSocket_, F_DUPFD_CLOEXEC, 20);
  }
  if (o.console == Console::kPty) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(o.consoleRows);
    ws.ws_col = static_cast<unsigned short>(o.consoleCols);
    if (::openpty(&consoleMaster_, &consoleSlave, nullptr, nullptr, &ws) != 0) {
      FAIL_AT_CALLER << "openpty for the console failed: " << std::strerror(errno);
      return;
    }
    SetCloexec(consoleMaster_);
    ::fcntl(consoleMaster_, F_SETFL, ::fcntl(consoleMaster_, F_GETFL) | O_NONBLOCK);
  }
  const bool captureStdout = o.console == Console::kHeadless && !callerOnStdio;
  const bool captureStderr = o.console == Console::kHeadless || o.stderrToPipe;
  // A pipe whose read end (ours) does not block.
  const auto capturePipe = [](int& readEnd, int& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
    return true;
  };
  bool pipesMade = true;
  if (o.caller == CallerLine::kStdioPipes) {
    int in[2];
    pipesMade = ::pipe2(in, O_CLOEXEC) == 0 && capturePipe(callerOutput_, stdoutToCaller);
    if (pipesMade) {
      stdinRead = in[0];
      callerInput_ = in[1];
      ::fcntl(callerInput_, F_SETFL, O_NONBLOCK);
    }
  }
  if (!pipesMade || (captureStdout && !capturePipe(stdoutPipe_, stdoutWrite)) ||
      (captureStderr && !capturePipe(stderrPipe_, stderrWrite))) {
    FAIL_AT_CALLER << "pipe failed";
    return;
  }
  if (o.console == Console::kHeadless) nullIn = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  // Tells a failed start from a good one: a successful exec closes the write end through O_CLOEXEC
  // and the parent reads 0 bytes, while ChildFail sends errno first. Past this point Start returns
  // to the test only after the exec has succeeded or failed.
  int errorPipe[2];
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
    FAIL_AT_CALLER << "pipe failed";
    return;
  }

  // Everything the child needs is built before fork.
  std::string port;
  if (o.caller == CallerLine::kPty) port = callerSlavePath_;
  if (callerOnStdio) port = "stdio";
  // The number is valid in the child because fork keeps descriptor numbers. F_DUPFD_CLOEXEC takes
  // the lowest free one from 20 up, so with 20 free the port is "socket:20".
  if (o.caller == CallerLine::kSocket) port = "socket:" + std::to_string(inheritedSocket_);
  if (o.caller == CallerLine::kRawSocket) port = "raw:" + std::to_string(inheritedSocket_);
  std::vector<std::string> envStrings = BuildEnvironment(o, port);
  std::vector<char*> envp = CStrings(envStrings);
  std::vector<std::string> argStrings;
  argStrings.push_back(o.argv0.empty() ? o.program : o.argv0);
  for (const auto& a : o.args) argStrings.push_back(a);
  std::string program = o.program;
  // May replace both the program and the whole argument list, so it has to run before CStrings
  // takes pointers into argStrings.
  ThroughEmulator(program, argStrings);
  std::vector<char*> argv = CStrings(argStrings);
  const std::string workDir = o.workingDirectory;
  const int callerSlave = callerSlave_;
  const int inheritedSocket = inheritedSocket_;
  const CallerLine callerMode = o.caller;
  const Console consoleMode = o.console;

  const pid_t pid = ::fork();
  if (pid < 0) {
    FAIL_AT_CALLER << "fork failed: " << std::strerror(errno);
    return;
  }
  // setsid makes the child a session leader without a controlling terminal, which TIOCSCTTY below
  // requires.
  if (pid == 0) {
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal stays ignored across exec, so without this the program would inherit the
    // SIGPIPE setting made above.
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    int in = -1, out = -1, err = -1;
    if (callerMode == CallerLine::kStdio) {
      // The BBS's pseudo-terminal: standard input and output, and the controlling terminal.
      if (::ioctl(callerSlave, TIOCSCTTY, 0) != 0) ChildFail(errorPipe[1]);
      in = callerSlave;
      out = callerSlave;
    } else if (callerMode == CallerLine::kStdioPipes) {
      in = stdinRead;
      out = stdoutToCaller;
    } else if (consoleMode == Console::kPty) {
      if (::ioctl(consoleSlave, TIOCSCTTY, 0) != 0) ChildFail(errorPipe[1]);
      in = consoleSlave;
      out = consoleSlave;
      err = consoleSlave;
    }
    if (consoleMode == Console::kHeadless && !callerOnStdio) in = nullIn;
    if (stdoutWrite >= 0) out = stdoutWrite;
    if (stderrWrite >= 0) err = stderrWrite;
    // dup2 fails on -1, so a stream left without a descriptor by the cases above shows up as a
    // failed start.
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ChildFail(errorPipe[1]);
    // Leave the program nothing else of ours.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != errorPipe[1] && fd != inheritedSocket) ::close(fd);
    }
    // Close-on-exec is a flag of this process's descriptor, so clearing it here lets the socket
    // through this one exec and leaves the parent's flag set.
    if (inheritedSocket >= 0 && ::fcntl(inheritedSocket, F_SETFD, 0) != 0) ChildFail(errorPipe[1]);
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ChildFail(errorPipe[1]);
    ::execve(program.c_str(), argv.data(), envp.data());
    ChildFail(errorPipe[1]);
  }

  // The parent's write end must be closed before the read below, or the read would never see the
  // end of the pipe.
  pid_ = pid;
  ::close(errorPipe[1]);
  CloseFd(consoleSlave);
  CloseFd(stdoutWrite);
  CloseFd(stderrWrite);
  CloseFd(nullIn);
  CloseFd(stdinRead);
  CloseFd(stdoutToCaller);
  CloseFd(inheritedSocket_);
  int childErrno = 0;
  ssize_t n;
  do {
    n = ::read(errorPipe[0], &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  ::close(errorPipe[0]);
  // The child has left with 127; collecting it here lets a later WaitForExit return at once with
  // that code.
  if (n > 0) {
    FAIL_AT_CALLER << "cannot start " << program << ": " << std::strerror(childErrno);
    Reap(true);
    return;
  }
  // A process descriptor becomes readable when the child ends, which wakes Pump's poll. If the
  // call fails, Pump caps its waits at 20 ms instead.
  pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

// True once the child has been collected, however often it is asked. With block false, waitpid
// gives 0 while the child runs and the answer is false.
bool PtyProgram::Reap(bool block) {
  if (reaped_ || pid_ <= 0) return reaped_;
  int st = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &st, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  reaped_ = true;
  if (WIFEXITED(st)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    status_.signal = WTERMSIG(st);
  }
  return true;
}

bool PtyProgram::Running() {
  if (pid_ <= 0) return false;
  return !Reap(false);
}

// The deadline covers all the pieces the bytes go out in. A full line is met by pumping, not
// blocking: the program may itself be stuck on output that only this process reads, and both would
// wait for ever.
void PtyProgram::WriteAll(int fd, std::string_view bytes, const char* what) {
  if (fd < 0) {
    ADD_FAILURE() << "cannot type on the " << what << ": it is not open";
    return;
  }
  std::size_t done = 0;
  const auto deadline = Clock::now() + kDefaultWait;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
      Pump(Millis{10});  // the program is not reading: let it write, then try again
      continue;
    }
    ADD_FAILURE() << "typing on the " << what << " failed: " << std::strerror(errno);
    return;
  }
}

void PtyProgram::CallerType(std::string_view bytes) {
  const int fd = callerMaster_ >= 0 ? callerMaster_ : callerSocket_ >= 0 ? callerSocket_ : callerInput_;
  WriteAll(fd, bytes, "caller's line");
}

void PtyProgram::ResizeConsole(int rows, int cols) {
  if (consoleMaster_ < 0) {
    ADD_FAILURE() << "cannot resize the console: it is no pseudo-terminal";
    return;
  }
  // Output already sent was drawn for the old size, so it is fed in first. The screen is resized
  // before the ioctl because that sends SIGWINCH, after which the program may redraw.
  Pump();
  local_.Resize(rows, cols);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (::ioctl(consoleMaster_, TIOCSWINSZ, &ws) != 0) ADD_FAILURE() << "TIOCSWINSZ failed: " << std::strerror(errno);
}

void PtyProgram::CallerKey(Key key, unsigned modifiers) { CallerType(caller_.KeyBytes(key, modifiers)); }

void PtyProgram::LocalType(std::string_view text) { WriteAll(consoleMaster_, text, "local console"); }

void PtyProgram::LocalKey(Key key, unsigned modifiers) { LocalType(local_.KeyBytes(key, modifiers)); }

void PtyProgram::HangUp() {
  // Takes in what the program has already sent, which could not be read after the closes. Closing
  // the pseudo-terminal's master is what hangs up that kind of line.
  Pump();
  CloseFd(callerMaster_);
  CloseFd(callerSlave_);
  CloseFd(callerInput_);
  CloseFd(callerOutput_);
  CloseFd(callerSocket_);
}

void PtyProgram::EndCallerInput() { CloseFd(callerInput_); }

void PtyProgram::StopReadingCallerOutput() {
  Pump();
  CloseFd(callerOutput_);
}

void PtyProgram::Signal(int signalNumber) {
  if (pid_ > 0 && !reaped_) ::kill(pid_, signalNumber);
}

// Reads until nothing is left, which relies on the descriptor being non-blocking. fd refers to the
// member itself, so closing it here sets the member to -1 and the next Pump leaves it out.
void PtyProgram::ReadFrom(int& fd, std::string* sink, TermScreen* screen) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      const std::string_view chunk(buffer, static_cast<std::size_t>(n));
      if (sink != nullptr) sink->append(chunk);
      if (screen != nullptr) {
        // The sink has already received the unfiltered bytes; only what goes to the screens of a
        // kSocket line is stripped of commands.
        const bool telnet = fd == callerSocket_ && options_.caller == CallerLine::kSocket;
        const std::string data = telnet ? TelnetData(chunk) : std::string(chunk);
        screen->Feed(data);
        if (screen == &caller_ && secondCaller_) secondCaller_->Feed(data);
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // End of a pipe, or EIO on a pseudo-terminal whose slave side is all closed.
    if (fd == callerMaster_) {
      return;  // still ours to write to and to close on hang-up
    }
    CloseFd(fd);
    return;
  }
}

// Byte 255 starts a command: 65 255 255 66 gives 65 255 66, and 255 241 gives nothing. telnetIac_
// is a member because a chunk may end right after a 255, and the first byte of the next chunk then
// completes the pair.
std::string PtyProgram::TelnetData(std::string_view chunk) {
  std::string data;
  for (const char c : chunk) {
    const bool iac = static_cast<unsigned char>(c) == 255;
    if (telnetIac_) {
      if (iac) data += c;  // any other command is not data
      telnetIac_ = false;
    } else if (iac) {
      telnetIac_ = true;
    } else {
      data += c;
    }
  }
  return data;
}

void PtyProgram::Pump(Millis wait) {
  struct Source {
    int* fd;
    std::string* sink;
    TermScreen* screen;
  };
  std::vector<Source> sources;
  if (callerMaster_ >= 0) sources.push_back({&callerMaster_, nullptr, &caller_});
  if (callerOutput_ >= 0) sources.push_back({&callerOutput_, nullptr, &caller_});
  if (callerSocket_ >= 0) sources.push_back({&callerSocket_, &callerStream_, &caller_});
  if (consoleMaster_ >= 0) sources.push_back({&consoleMaster_, nullptr, &local_});
  if (stdoutPipe_ >= 0) sources.push_back({&stdoutPipe_, &stdout_, nullptr});
  if (stderrPipe_ >= 0) sources.push_back({&stderrPipe_, &stderr_, nullptr});
  std::vector<pollfd> pfds;
  for (const auto& s : sources) pfds.push_back({*s.fd, POLLIN, 0});
  // The descriptor stays readable once the child has ended, so after Reap it would make every poll
  // return at once. It is added last to keep pfds[i] matched to sources[i].
  const bool watchExit = pidFd_ >= 0 && !reaped_;
  if (watchExit) pfds.push_back({pidFd_, POLLIN, 0});
  int timeout = static_cast<int>(wait.count());
  // Without a process descriptor the exit is noticed by looking now and then.
  if (!watchExit && !reaped_ && pid_ > 0 && timeout > 20) timeout = 20;
  if (pfds.empty()) {
    if (timeout > 0) ::usleep(static_cast<useconds_t>(timeout) * 1000);
    return;
  }
  int r;
  do {
    r = ::poll(pfds.data(), pfds.size(), timeout);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // Any event counts, not just POLLIN: poll reports POLLHUP unasked, and ReadFrom must then find
    // the end of the input.
    if (pfds[i].revents == 0) continue;
    const bool callerLine = sources[i].fd == &callerMaster_;
    ReadFrom(*sources[i].fd, sources[i].sink, sources[i].screen);
    if (callerLine && (pfds[i].revents & (POLLHUP | POLLERR)) != 0 && (pfds[i].revents & POLLIN) == 0) {
      // Nobody has the line open: nothing to read until the program opens it again.
      ::usleep(2000);
    }
  }
}

// With a process descriptor to watch, a waiting Pump ends early only on activity from the program
// or its exit. A condition on something else, such as a file, may be noticed as late as the bound.
bool PtyProgram::WaitUntil(const std::function<bool()>& condition, std::string_view what, Millis bound,
                           std::source_location where) {
  const auto deadline = Clock::now() + bound;
  for (;;) {
    Pump();
    if (condition()) return true;
    const auto now = Clock::now();
    if (now >= deadline) break;
    const bool ended = reaped_ || (pid_ > 0 && Reap(false));
    if (ended) {
      // The program is gone: take what it left in the pipes, then decide.
      Pump();
      if (condition()) return true;
      FAIL_AT_CALLER << "waiting for " << what << ": the program ended (" << status_.Describe() << ")\n" << Report();
      return false;
    }
    // The cast cuts off fractions: with 0.4 ms left it gives 0, and poll would return at once over
    // and over until the deadline. The extra millisecond makes that a single wait of 1 ms.
    Pump(std::chrono::duration_cast<Millis>(deadline - now) + Millis{1});
  }
  FAIL_AT_CALLER << "waiting for " << what << ": not seen within " << bound.count() << " ms\n" << Report();
  return false;
}

bool PtyProgram::WaitForCallerText(std::string_view utf8, Millis bound, std::source_location where) {
  return WaitUntil([&] { return caller_.Contains(utf8); }, "\"" + std::string(utf8) + "\" on the caller's screen",
                   bound, where);
}

bool PtyProgram::WaitForLocalText(std::string_view utf8, Millis bound, std::source_location where) {
  return WaitUntil([&] { return local_.Contains(utf8); }, "\"" + std::string(utf8) + "\" on the local screen", bound,
                   where);
}

bool PtyProgram::WaitForStderr(std::string_view text, Millis bound, std::source_location where) {
  return WaitUntil([&] { return stderr_.find(text) != std::string::npos; },
                   "\"" + std::string(text) + "\" on standard error", bound, where);
}

// Neither fails the test nor kills the program. Pumping while it waits lets a program that is
// blocked on its output finish, and the last Pump takes in what was left behind.
bool PtyProgram::EndsWithin(Millis bound) {
  const auto deadline = Clock::now() + bound;
  while (!Reap(false)) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    Pump(std::chrono::duration_cast<Millis>(deadline - now) + Millis{1});
  }
  Pump();
  return true;
}

ExitStatus PtyProgram::WaitForExit(Millis bound, std::source_location where) {
  // No child was started, so there is nothing to await; the status then reads "not started".
  if (pid_ <= 0) return status_;
  if (!EndsWithin(bound)) {
    FAIL_AT_CALLER << "the program did not end within " << bound.count() << " ms\n" << Report();
    ::kill(pid_, SIGKILL);
    Reap(true);
    Pump();
    status_.timedOut = true;
  }
  return status_;
}

// Shows what has been read so far and does not pump. An open pipe gets its heading even when
// empty, which shows that nothing came through it.
std::string PtyProgram::Report() const {
  std::string out;
  if (options_.caller != CallerLine::kNone) out += "caller's screen:\n" + caller_.Dump();
  if (secondCaller_) out += "second caller's screen:\n" + secondCaller_->Dump();
  if (options_.console == Console::kPty) out += "local screen:\n" + local_.Dump();
  if (stdoutPipe_ >= 0 || !stdout_.empty()) out += "standard output:\n" + stdout_ + "\n";
  if (stderrPipe_ >= 0 || !stderr_.empty()) out += "standard error:\n" + stderr_ + "\n";
  return out;
}

}  // namespace harness
