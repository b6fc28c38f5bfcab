#include "platform/process_launcher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/signals.h"

extern char** environ;

namespace platform {
namespace {

// Opens the redirection files in the door, so that a file that cannot be
// opened is a failure to start rather than an exit code of the child.
struct OpenedFiles {
  int in = -1, out = -1, err = -1;
  ~OpenedFiles() {
    for (int fd : {in, out, err})
      if (fd >= 0) close(fd);
  }
};

int OpenChildFile(const std::optional<ChildFile>& file, int flags) {
  if (!file) return -1;
  if ((flags & O_WRONLY) != 0) flags |= O_CREAT | (file->append ? O_APPEND : O_TRUNC);
  return open(file->path.c_str(), flags | O_CLOEXEC, 0644);
}

// The door's foreground terminal on `fd`: the child takes it over while it runs,
// so that an interactive shell can read it and gets its Ctrl-C.
bool DoorOwnsTerminal(int fd) { return isatty(fd) == 1 && tcgetpgrp(fd) == getpgrp(); }

void GiveTerminal(int fd, pid_t group) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &old);
  tcsetpgrp(fd, group);
  sigaction(SIGTTOU, &old, nullptr);
}

// Kernels before close_range: one descriptor at a time, up to the limit.
void CloseRangeOnExec(unsigned first, unsigned last, int openMax) {
  if (syscall(SYS_close_range, first, last, CLOSE_RANGE_CLOEXEC) == 0) return;
  for (unsigned fd = first; fd <= last && fd < static_cast<unsigned>(openMax); ++fd)
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// Every descriptor from 3 up closes at exec but those in `keep` (sorted, -1
// for none), which stay as they are: the child gets its standard streams and
// no descriptor of the door's own (the SysOp's terminal among them).  A line
// handed down by the BBS stays at its number, as VLTRN_PORT=socket:N
// or raw:N names it.
void CloseOthersOnExec(const int (&keep)[2], int openMax) {
  unsigned first = 3;
  for (int k : keep) {
    if (k < static_cast<int>(first)) continue;
    if (static_cast<unsigned>(k) > first) CloseRangeOnExec(first, static_cast<unsigned>(k) - 1, openMax);
    first = static_cast<unsigned>(k) + 1;
  }
  CloseRangeOnExec(first, ~0U, openMax);
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ExecChild(const ChildRequest& request, char* const* argv, char* const* envp, const OpenedFiles& files,
                            int terminal, int reportFd, int openMax) {
  setpgid(0, 0);
  if (terminal >= 0) GiveTerminal(terminal, getpid());
  // The door ignores SIGPIPE; a child starts with the default.
  signal(SIGPIPE, SIG_DFL);
  const auto place = [](int from, int to) {
    if (from >= 0 && from != to) dup2(from, to);
    else if (from == to) fcntl(to, F_SETFD, 0);
  };
  place(request.inputDescriptor, STDIN_FILENO);
  place(request.outputDescriptor, STDOUT_FILENO);
  place(files.in, STDIN_FILENO);
  place(files.out, STDOUT_FILENO);
  place(files.err, STDERR_FILENO);
  const int a = request.inputDescriptor, b = request.outputDescriptor;
  const int keep[2] = {a < b ? a : b, a < b ? b : a};
  CloseOthersOnExec(keep, openMax);
  execve(request.program.c_str(), argv, envp);
  const int error = errno;
  [[maybe_unused]] const ssize_t n = write(reportFd, &error, sizeof error);
  _exit(127);
}

std::vector<std::string> ChildEnvironment(const ChildRequest& request) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [key, value] : request.environment) replaced = replaced || key == name;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [key, value] : request.environment)
    if (value) env.push_back(key + "=" + *value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Waits for the child without using the processor; passes a terminating
// signal on to its group once.
int WaitForChild(pid_t pid) {
  const int pidFd = OpenPidFd(pid);
  bool passedOn = false;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (!passedOn && TerminationSignal() != 0) {
      kill(-pid, TerminationSignal());
      passedOn = true;
    }
    pollfd waits[2];
    nfds_t count = 0;
    if (pidFd >= 0) waits[count++] = pollfd{pidFd, POLLIN, 0};
    // The signal pipe stays readable once a signal came: listen to it only until then.
    if (!passedOn && SignalDescriptor() >= 0) waits[count++] = pollfd{SignalDescriptor(), POLLIN, 0};
    poll(waits, count, pidFd >= 0 ? -1 : 100);
  }
  if (pidFd >= 0) close(pidFd);
  return status;
}

class LiveLauncher final : public ProcessLauncher {
 public:
  ChildOutcome Run(const ChildRequest& request) override {
    ChildOutcome outcome;
    OpenedFiles files;
    // In order, up to the first that fails: its errno is the one reported,
    // and no output file is truncated for a start that cannot happen.
    const auto opened = [](const std::optional<ChildFile>& file, int flags, int& fd) {
      fd = OpenChildFile(file, flags);
      return !file || fd >= 0;
    };
    if (!opened(request.inputFile, O_RDONLY, files.in) || !opened(request.outputFile, O_WRONLY, files.out) ||
        !opened(request.errorFile, O_WRONLY, files.err)) {
      outcome.error = errno;
      return outcome;
    }
    std::vector<std::string> args = request.argv;
    if (args.empty()) args.push_back(request.program);
    std::vector<std::string> env = ChildEnvironment(request);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    const int input = request.inputDescriptor >= 0 ? request.inputDescriptor : STDIN_FILENO;
    const int terminal = !request.inputFile && DoorOwnsTerminal(input) ? input : -1;
    const long limit = sysconf(_SC_OPEN_MAX);
    const int openMax = limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
      outcome.error = errno;
      return outcome;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      outcome.error = errno;
      close(report[0]);
      close(report[1]);
      return outcome;
    }
    if (pid == 0) ExecChild(request, argv.data(), envp.data(), files, terminal, report[1], openMax);
    setpgid(pid, pid);  // also here, so that a signal can reach the group at once
    close(report[1]);
    int execError = 0;
    ssize_t got;
    do got = read(report[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    close(report[0]);

    const int status = WaitForChild(pid);
    if (terminal >= 0) GiveTerminal(terminal, getpgrp());
    if (got == static_cast<ssize_t>(sizeof execError)) {
      outcome.error = execError;
    } else if (WIFEXITED(status)) {
      outcome.kind = ChildOutcome::Kind::kExited;
      outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      outcome.kind = ChildOutcome::Kind::kSignalled;
      outcome.signal = WTERMSIG(status);
    } else {
      outcome.error = ECHILD;
    }
    return outcome;
  }
};

ProcessLauncher*& Installed() {
  static ProcessLauncher* launcher = nullptr;
  return launcher;
}

}  // namespace

ProcessLauncher& CurrentLauncher() {
  static LiveLauncher live;
  return Installed() != nullptr ? *Installed() : live;
}

void SetProcessLauncher(ProcessLauncher* launcher) { Installed() = launcher; }

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace platform
