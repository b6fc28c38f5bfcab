#include "platform/local_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using ::testing::ExitedWithCode;

TEST(HeadlessConsole, LinesForTheSysopGoToStandardErrorAsUtf8) {
  EXPECT_EXIT(
      {
        unsetenv("VLTRN_PORT");
        platform::MakeHeadlessConsole()->PlainLine("\xfe Carrier lost");
        std::_Exit(0);
      },
      ExitedWithCode(0), "^\xe2\x96\xa0 Carrier lost\n$");
}

// A BBS that runs the door on one pseudo-terminal as all three streams: the
// caller would see the SysOp's lines, so they are left out.
void WriteALineWithTheCallerOnAllThreeStreams() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::_Exit(10);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) std::_Exit(11);
  const int realError = dup(STDERR_FILENO);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  dup2(slave, STDERR_FILENO);
  setenv("VLTRN_PORT", "stdio", 1);
  platform::MakeHeadlessConsole()->PlainLine("for the SysOp");
  pollfd p{master, POLLIN, 0};
  const bool shown = poll(&p, 1, 200) > 0;
  dup2(realError, STDERR_FILENO);
  std::fputs(shown ? "shown to the caller\n" : "kept from the caller\n", stderr);
  std::_Exit(0);
}

TEST(HeadlessConsole, NoLinesOnTheCallersOwnTerminal) {
  EXPECT_EXIT(WriteALineWithTheCallerOnAllThreeStreams(), ExitedWithCode(0), "kept from the caller");
}

}  // namespace
