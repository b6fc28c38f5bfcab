/*
 * Records SIGHUP and SIGTERM in a flag and writes a byte to a pipe, so that a poll() on the read
 * end wakes. The byte stays there until ClearTerminationSignal drains the pipe.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;

void OnTerminate(int signal) {
  received = signal;
  if (pipeFds[1] >= 0) {
    const char byte = 1;
    // A full pipe already wakes every poll; the result does not matter.
    [[maybe_unused]] const ssize_t n = write(pipeFds[1], &byte, 1);
  }
}

}  // namespace

void InstallSignalHandlers() {
  if (pipeFds[0] >= 0) return;
  if (pipe(pipeFds) == 0) {
    for (int fd : pipeFds) {
      // Both ends need this: a full pipe must not block the handler, and the draining loop in
      // ClearTerminationSignal ends only when read() fails on an empty pipe.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking call returns with EINTR
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int SignalDescriptor() { return pipeFds[0]; }

int TerminationSignal() { return received; }

void ClearTerminationSignal() {
  received = 0;
  char buffer[64];
  if (pipeFds[0] >= 0)
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace platform
