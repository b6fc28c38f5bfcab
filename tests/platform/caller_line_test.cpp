#include "platform/caller_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/signals.h"

namespace {

using ::testing::ExitedWithCode;

// The master side of a fresh pseudo-terminal; the slave is named by SlaveName.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  std::string SlaveName() const { return ptsname(master); }
  std::string ReadAvailable() const {
    std::string out;
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 1000) > 0 && (p.revents & POLLIN) != 0) {
      char buffer[256];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
      p.revents = 0;
      if (poll(&p, 1, 0) <= 0) break;
    }
    return out;
  }
  int master = -1;
};

bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 2000) > 0;
}

TEST(CallerLine, DeviceNames) {
  unsetenv("VLTRN_PORT");
  EXPECT_EQ(platform::CallerLineDevice(1), "/dev/ttyS0");
  EXPECT_EQ(platform::CallerLineDevice(4), "/dev/ttyS3");
  setenv("VLTRN_PORT", "stdio", 1);
  EXPECT_TRUE(platform::CallerOnStdio());
  setenv("VLTRN_PORT", "/dev/pts/9", 1);
  EXPECT_EQ(platform::CallerLineDevice(2), "/dev/pts/9");
  EXPECT_FALSE(platform::CallerOnStdio());
  unsetenv("VLTRN_PORT");
}

TEST(CallerLine, ADeviceThatCannotBeOpenedGivesNoLine) {
  setenv("VLTRN_PORT", "/nonexistent/tty", 1);
  std::string error;
  EXPECT_EQ(platform::OpenCallerLine(1, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/tty"), std::string::npos);
  unsetenv("VLTRN_PORT");
}

// The door reads a few KB ahead and no more: a caller typing faster than the
// door reads is held back by the terminal (the master's writes would block)
// and, with the type-ahead used, the hang-up is still seen.
TEST(CallerLine, APseudoTerminalHoldsAFastTypistBack) {
  Pty pty;
  setenv("VLTRN_PORT", pty.SlaveName().c_str(), 1);
  auto line = platform::OpenCallerLine(1);
  unsetenv("VLTRN_PORT");
  ASSERT_NE(line, nullptr);
  fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  const std::string chunk(1024, 'k');
  std::size_t typed = 0;
  bool heldBack = false;
  for (int i = 0; i < 16384 && !heldBack; ++i) {  // up to 16 MB
    const ssize_t n = write(pty.master, chunk.data(), chunk.size());
    if (n > 0) typed += static_cast<std::size_t>(n);
    else heldBack = n < 0 && errno == EAGAIN;
    EXPECT_TRUE(line->DataWaiting() || typed == 0);
  }
  EXPECT_TRUE(heldBack) << typed << " bytes taken without the terminal ever holding the typist back";
  std::size_t received = 0;
  while (received < typed && line->DataWaiting() && line->Receive() == 'k') ++received;
  EXPECT_EQ(received, typed);
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(line->CarrierDetect());
  line->Release();
}

TEST(CallerLine, PseudoTerminalCarriesRawBytesAndDropsCarrierOnHangUp) {
  Pty pty;
  {
    // Left by the BBS with two stop bits and parity: the line is 8N1 all the same.
    const int slave = open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios t{};
    tcgetattr(slave, &t);
    t.c_cflag |= CSTOPB | PARENB | HUPCL;
    tcsetattr(slave, TCSANOW, &t);
    close(slave);
  }
  setenv("VLTRN_PORT", pty.SlaveName().c_str(), 1);
  auto line = platform::OpenCallerLine(1);
  unsetenv("VLTRN_PORT");
  ASSERT_NE(line, nullptr);
  line->SetSpeed(19200);
  termios t{};
  ASSERT_EQ(tcgetattr(line->WaitDescriptor(), &t), 0);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));  // 8N1
  EXPECT_EQ(t.c_cflag & HUPCL, 0u);  // closing the line leaves DTR up
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  line->Send("Hello\ncaller\r\n\xfe");
  line->Drain();
  EXPECT_EQ(pty.ReadAvailable(), "Hello\ncaller\r\n\xfe");  // raw: nothing translated
  EXPECT_TRUE(line->CarrierDetect());
  EXPECT_FALSE(line->DataWaiting());
  ASSERT_EQ(write(pty.master, "k\x03", 2), 2);
  ASSERT_TRUE(WaitReadable(line->WaitDescriptor()));
  EXPECT_TRUE(line->DataWaiting());
  EXPECT_EQ(line->Receive(), 'k');
  EXPECT_EQ(line->Receive(), 3);  // Ctrl-C is a key, not a signal
  line->SetDtr(false);            // no modem lines on a pseudo-terminal: harmless
  line->SetDtr(true);
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(line->CarrierDetect());
  EXPECT_EQ(line->WaitDescriptor(), -1);  // a lost line no longer wakes a wait
  line->Send("into the void");
  line->Release();
}

TEST(CallerLine, StdioLineLosesCarrierAtTheEndOfInputAndOnABrokenPipe) {
  EXPECT_EXIT(
      {
        platform::InstallSignalHandlers();
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) std::_Exit(10);
        if (write(in[1], "xy", 2) != 2) std::_Exit(11);
        close(in[1]);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        setenv("VLTRN_PORT", "stdio", 1);
        auto line = platform::OpenCallerLine(1);
        if (!line) std::_Exit(12);
        if (!line->DataWaiting() || line->Receive() != 'x' || line->Receive() != 'y') std::_Exit(13);
        if (line->CarrierDetect()) std::_Exit(14);  // end of input
        // A broken pipe on output neither kills nor blocks.
        close(out[0]);
        line->Send("bye");
        line->Release();
        std::_Exit(0);
      },
      ExitedWithCode(0), "");
}

TEST(CallerLine, StdioTerminalIsRawForTheSessionAndRestoredAfter) {
  EXPECT_EXIT(
      {
        Pty pty;
        const int slave = open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0) std::_Exit(10);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        setenv("VLTRN_PORT", "stdio", 1);
        termios t{};
        tcgetattr(STDIN_FILENO, &t);
        if ((t.c_lflag & ICANON) == 0) std::_Exit(11);  // starts cooked
        auto line = platform::OpenCallerLine(1);
        if (!line) std::_Exit(12);
        tcgetattr(STDIN_FILENO, &t);
        if ((t.c_lflag & (ICANON | ECHO | ISIG)) != 0) std::_Exit(13);
        if (!line->CarrierDetect()) std::_Exit(14);
        line->Release();
        tcgetattr(STDIN_FILENO, &t);
        if ((t.c_lflag & ICANON) == 0) std::_Exit(15);
        std::_Exit(0);
      },
      ExitedWithCode(0), "");
}

}  // namespace

namespace {

// A child program borrows the line: Suspend gives back the mode the door
// found (cooked, blocking) and hands out the descriptors, Resume makes it raw
// and non-blocking again.  A pseudo-terminal cannot be hung up by DTR.
TEST(CallerLine, LentToAChildAndTakenBack) {
  Pty pty;
  setenv("VLTRN_PORT", pty.SlaveName().c_str(), 1);
  auto line = platform::OpenCallerLine(1);
  unsetenv("VLTRN_PORT");
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->CanHangUp());
  const int fd = line->InputDescriptor();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(line->OutputDescriptor(), fd);
  termios mode{};
  ASSERT_EQ(tcgetattr(fd, &mode), 0);
  EXPECT_EQ(mode.c_lflag & ICANON, 0u);
  EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);

  ASSERT_TRUE(line->Suspend());
  ASSERT_EQ(tcgetattr(fd, &mode), 0);
  EXPECT_NE(mode.c_lflag & ICANON, 0u);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);

  ASSERT_TRUE(line->Resume());
  ASSERT_EQ(tcgetattr(fd, &mode), 0);
  EXPECT_EQ(mode.c_lflag & ICANON, 0u);
  EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  line->Send("ok");
  EXPECT_EQ(pty.ReadAvailable(), "ok");

  line->Release();
  EXPECT_FALSE(line->Suspend());
  EXPECT_EQ(line->InputDescriptor(), -1);
}

}  // namespace
