// The live process launcher: exit codes, signals, failures to start told
// apart from exit codes, redirections, descriptors and environment.
#include "platform/process_launcher.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "support/temp_dir.h"

namespace {

using Kind = platform::ChildOutcome::Kind;

platform::ChildRequest Shell(const std::string& script) {
  platform::ChildRequest request;
  request.program = "/bin/sh";
  request.argv = {"sh", "-c", script};
  return request;
}

TEST(ProcessLauncher, ExitCodesAndSignals) {
  platform::ProcessLauncher& launcher = platform::CurrentLauncher();
  platform::ChildOutcome outcome = launcher.Run(Shell("exit 3"));
  EXPECT_EQ(outcome.kind, Kind::kExited);
  EXPECT_EQ(outcome.exitCode, 3);
  outcome = launcher.Run(Shell("kill -TERM $$"));
  EXPECT_EQ(outcome.kind, Kind::kSignalled);
  EXPECT_EQ(outcome.signal, SIGTERM);
  // The door ignores SIGPIPE; the child gets the default back.
  outcome = launcher.Run(Shell("kill -PIPE $$"));
  EXPECT_EQ(outcome.kind, Kind::kSignalled);
}

TEST(ProcessLauncher, FailuresToStartAreNotExitCodes) {
  testsupport::TempDir dir;
  const std::string plain = dir / "plain";
  harness::WriteFileText(plain, "not a program\n");
  chmod(plain.c_str(), 0644);
  const std::string garbage = dir / "garbage";
  harness::WriteFileBytes(garbage, {0x7F, 'E', 'L', 'F', 0, 0});
  chmod(garbage.c_str(), 0755);
  struct Case {
    std::string program;
    int error;
  };
  for (const Case& c : {Case{dir / "missing", ENOENT}, Case{plain, EACCES}, Case{garbage, ENOEXEC}}) {
    platform::ChildRequest request;
    request.program = c.program;
    const platform::ChildOutcome outcome = platform::CurrentLauncher().Run(request);
    EXPECT_EQ(outcome.kind, Kind::kNotStarted) << c.program;
    EXPECT_EQ(outcome.error, c.error) << c.program;
  }
  // A redirection file that cannot be opened.
  platform::ChildRequest request = Shell("true");
  request.inputFile = platform::ChildFile{dir / "none", false};
  // The output named after it is left alone, and the error is the input's.
  harness::WriteFileText(dir / "kept", "old\n");
  request.outputFile = platform::ChildFile{dir / "kept", false};
  const platform::ChildOutcome outcome = platform::CurrentLauncher().Run(request);
  EXPECT_EQ(outcome.kind, Kind::kNotStarted);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_EQ(testsupport::ReadText(dir / "kept"), "old\n");
}

TEST(ProcessLauncher, StreamsRedirectionsAndEnvironment) {
  testsupport::TempDir dir;
  harness::WriteFileText(dir / "in", "hello\n");
  harness::WriteFileText(dir / "out", "old\n");
  platform::ChildRequest request = Shell("read line; echo \"$line $VX_A ${VX_B-unset}\"; echo oops >&2");
  request.inputFile = platform::ChildFile{dir / "in", false};
  request.outputFile = platform::ChildFile{dir / "out", true};
  request.errorFile = platform::ChildFile{dir / "err", false};
  setenv("VX_B", "inherited", 1);
  request.environment = {{"VX_A", "set"}, {"VX_B", std::nullopt}};
  EXPECT_EQ(platform::CurrentLauncher().Run(request).exitCode, 0);
  unsetenv("VX_B");
  EXPECT_EQ(testsupport::ReadText(dir / "out"), "old\nhello set unset\n");
  EXPECT_EQ(testsupport::ReadText(dir / "err"), "oops\n");

  // Descriptors handed over as standard input and output.
  const int in = open((dir / "in").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open((dir / "fd-out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  platform::ChildRequest copy = Shell("cat");
  copy.inputDescriptor = in;
  copy.outputDescriptor = out;
  EXPECT_EQ(platform::CurrentLauncher().Run(copy).exitCode, 0);
  close(in);
  close(out);
  EXPECT_EQ(testsupport::ReadText(dir / "fd-out"), "hello\n");
}

TEST(ProcessLauncher, OnlyTheStandardStreamsAndTheLineReachTheChild) {
  testsupport::TempDir dir;
  harness::WriteFileText(dir / "in", "");
  // Descriptors of the door's that are not close-on-exec: one of its own, and
  // the caller's line handed over (kept at its number, as socket:N names it).
  const int own = fcntl(open((dir / "in").c_str(), O_RDONLY | O_CLOEXEC), F_DUPFD, 40);
  const int line = fcntl(own, F_DUPFD, 50);
  ASSERT_GE(own, 40);
  ASSERT_GE(line, 50);
  platform::ChildRequest request = Shell("test ! -e /proc/$$/fd/" + std::to_string(own) + " && test -e /proc/$$/fd/" +
                                   std::to_string(line));
  request.inputDescriptor = line;
  EXPECT_EQ(platform::CurrentLauncher().Run(request).exitCode, 0);
  // Still open in the door.
  EXPECT_GE(fcntl(own, F_GETFD), 0);
  close(own);
  close(line);
}

}  // namespace
