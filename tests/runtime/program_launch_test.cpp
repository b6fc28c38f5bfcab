// The launcher's pure parts (program search, COMSPEC split, redirections,
// result codes) and what RunProgram hands to the process launcher.
#include "door/runtime/program_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "door/runtime/launch_result.h"
#include "door/runtime/program_lookup.h"
#include "door/runtime/redirection.h"
#include "platform/paths.h"
#include "platform/process_launcher.h"
#include "support/temp_dir.h"

namespace {

// A directory to search in, the current one while the test runs.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Path());
    harness::MakeDirectory(path1.Path() + "sub");
  }
  void TearDown() override { std::filesystem::current_path(before_); }
  static void Make(const std::string& path, bool executable = true) {
    harness::WriteFileText(path, "#!/bin/sh\n");
    chmod(path.c_str(), executable ? 0755 : 0644);
  }
  std::string PathList() const { return path1.Path() + ":" + path2.Path(); }

  testsupport::TempDir cwd, path1, path2;
  std::filesystem::path before_;
};

TEST_F(LookupTest, OrderOfNamesAndDirectories) {
  struct Case {
    std::vector<std::string> files;  // relative to "c/" (current), "1/", "2/" (PATH)
    std::string name;
    int kind;
    std::string found;  // the file found, same notation
  };
  const Case cases[] = {
      // Without an extension: the name itself when executable, then .COM, .EXE, .BAT.
      {{"c/run", "c/RUN.COM", "c/RUN.EXE", "c/RUN.BAT"}, "run", program_kind::kProgram, "c/run"},
      {{"c/RUN.COM", "c/RUN.EXE", "c/RUN.BAT"}, "run", program_kind::kProgram, "c/RUN.COM"},
      {{"c/RUN.EXE", "c/RUN.BAT"}, "run", program_kind::kProgram, "c/RUN.EXE"},
      {{"c/RUN.BAT"}, "run", program_kind::kBatch, "c/RUN.BAT"},
      {{"c/run.bat"}, "RUN", program_kind::kBatch, "c/run.bat"},
      // The current directory before PATH, PATH in its order.
      {{"1/RUN.COM", "c/RUN.BAT"}, "run", program_kind::kBatch, "c/RUN.BAT"},
      {{"2/RUN.COM", "1/RUN.EXE"}, "run", program_kind::kProgram, "1/RUN.EXE"},
      {{"2/run.sh"}, "RUN.SH", program_kind::kProgram, "2/run.sh"},
      // An extension is taken as given; .BAT in any case is a batch file.
      {{"c/go.Bat", "c/GO.COM"}, "go.bat", program_kind::kBatch, "c/go.Bat"},
      {{"c/GO.COM"}, "go.exe", program_kind::kNotFound, ""},
      // A name with a directory is not looked for in PATH; "\" is a separator.
      {{"1/sub/TOOL.EXE"}, "sub\\tool", program_kind::kNotFound, ""},
      {{"1/sub/TOOL.EXE"}, "@1/sub\\tool", program_kind::kProgram, "1/sub/TOOL.EXE"},
      // A bare name that is not executable is not the program.
      {{"c/plain"}, "plain", program_kind::kNotFound, ""},
      {{}, "missing", program_kind::kNotFound, ""},
      {{}, "*.exe", program_kind::kWildcardOrNoName, ""},
      {{}, "dir/", program_kind::kWildcardOrNoName, ""},
      {{}, "", program_kind::kShell, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto real = [&](const std::string& request) {
      const std::string rest = request.substr(2);
      return (request[0] == 'c' ? cwd.Path() : request[0] == '1' ? path1.Path() : path2.Path()) + rest;
    };
    for (const auto& f : c.files) Make(real(f), f != "c/plain");
    const std::string name = c.name.rfind('@', 0) == 0 ? path1.Path() + c.name.substr(3) : c.name;
    const FoundProgram found = FindProgram(name, true, PathList());
    EXPECT_EQ(found.kind, c.kind);
    if (c.found.empty()) {
      EXPECT_EQ(found.path, "");
    } else {
      EXPECT_TRUE(std::filesystem::equivalent(found.path, real(c.found))) << found.path;
    }
    for (const auto& f : c.files) std::filesystem::remove(real(f));
  }
}

// A relative COMSPEC names a program of the door's own directory (then
// PATH), never one that sits in the directory the BBS started the door in.
TEST_F(LookupTest, ARelativeComspecIsLookedForInTheDoorsDirectory) {
  const char* saved = std::getenv("COMSPEC");
  const std::string savedComspec = saved != nullptr ? saved : "";
  const char* savedPathValue = std::getenv("PATH");
  const std::string savedPath = savedPathValue != nullptr ? savedPathValue : "";
  testsupport::TempDir door;
  const std::string savedProgram = platform::ProgramPath();
  platform::SetProgramPath((door.Path() + "VLTRN").c_str());
  Make(cwd.File("planted"));  // the current directory: never taken
  setenv("PATH", PathList().c_str(), 1);
  setenv("COMSPEC", "planted -x", 1);
  auto interpreter = FindInterpreter();
  ASSERT_TRUE(interpreter.has_value());
  EXPECT_NE(interpreter->path, cwd.File("planted"));
  EXPECT_NE(interpreter->path, "planted");
  Make(path2.File("planted"));  // in PATH: found there
  interpreter = FindInterpreter();
  ASSERT_TRUE(interpreter.has_value());
  EXPECT_EQ(interpreter->path, path2.File("planted"));
  EXPECT_EQ(interpreter->arguments, "-x ");
  Make(door.File("planted"));  // beside the door: first
  interpreter = FindInterpreter();
  ASSERT_TRUE(interpreter.has_value());
  EXPECT_EQ(interpreter->path, door.File("planted"));
  platform::SetProgramPath(savedProgram.c_str());
  setenv("COMSPEC", savedComspec.c_str(), 1);
  if (saved == nullptr) unsetenv("COMSPEC");
  setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(LookupTest, EmptyNameWithoutAnInterpreterIsABadName) {
  EXPECT_EQ(FindProgram("", false, PathList()).kind, program_kind::kNoInterpreter);
}

TEST(ComspecSplit, AtTheFirstSpecialCharacterButNotTheSlash) {
  struct Case {
    const char* comspec;
    const char* path;
    const char* arguments;
  };
  const Case cases[] = {
      {"/bin/bash", "/bin/bash", ""},
      {"  /bin/bash -i", "/bin/bash", "-i "},
      {"/usr/bin/env  bash --norc", "/usr/bin/env", "bash --norc "},
      {"C:\\DOS\\COMMAND.COM /E:1024", "C:\\DOS\\COMMAND.COM", "/E:1024 "},
      {"/bin/sh;-x", "/bin/sh", ";-x "},
      {"/bin/sh\t-e", "/bin/sh", "\t-e "},
      {"/bin/sh=x", "/bin/sh", "=x "},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comspec);
    const Interpreter split = SplitComspec(c.comspec);
    EXPECT_EQ(split.path, c.path);
    EXPECT_EQ(split.arguments, c.arguments);
  }
  // The arguments are cut at 128 characters (then the blank follows).
  const Interpreter long_ = SplitComspec("/bin/sh " + std::string(200, 'a'));
  EXPECT_EQ(long_.arguments, std::string(128, 'a') + " ");
}

TEST(RedirectionParser, StreamsAndSyntaxErrors) {
  struct Case {
    const char* line;
    bool ok;
    const char* rest;
    const char* in;
    const char* out;
    bool append;
    const char* err;
  };
  const Case cases[] = {
      {"a b", true, "a b", "", "", false, ""},
      {"a <in.txt", true, "a", "in.txt", "", false, ""},
      {"a >out.txt", true, "a", "", "out.txt", false, ""},
      {"a >> log", true, "a", "", "log", true, ""},
      {"a >&err", true, "a", "", "", false, "err"},
      {"sort <in >/tmp/out >&/tmp/err", true, "sort", "in", "/tmp/out", false, "/tmp/err"},
      {"x >out<in", true, "x", "in", "out", false, ""},
      {"<in", true, "", "in", "", false, ""},
      // The 600h cases: a stream twice, a missing name, anything else after the first.
      {"a <in <in2", false, "", "", "", false, ""},
      {"a >o >>p", false, "", "", "", false, ""},
      {"a >&e >&f", false, "", "", "", false, ""},
      {"a >", false, "", "", "", false, ""},
      {"a < ", false, "", "", "", false, ""},
      {"a >;x", false, "", "", "", false, ""},
      {"a >out extra", false, "", "", "", false, ""},
      {"a <in |more", false, "", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = ParseRedirections(c.line);
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed->commandLine, c.rest);
    EXPECT_EQ(parsed->input.value_or(""), c.in);
    EXPECT_EQ(parsed->output.value_or(""), c.out);
    EXPECT_EQ(parsed->appendOutput, c.append);
    EXPECT_EQ(parsed->error.value_or(""), c.err);
  }
  // What is left is cut to a text's 255 characters, and blanks at the cut go too.
  const auto cut = ParseRedirections(std::string(250, 'a') + std::string(10, ' ') + "b >out");
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->commandLine, std::string(250, 'a'));
}

TEST(LaunchResultCode, EncodingAndTexts) {
  using Kind = platform::ChildOutcome::Kind;
  struct Case {
    platform::ChildOutcome outcome;
    std::uint16_t code;
  };
  const Case cases[] = {
      {{Kind::kExited, 0, 0, 0}, 0},
      {{Kind::kExited, 3, 0, 0}, 3},
      {{Kind::kExited, 255, 0, 0}, 0xFF},
      {{Kind::kSignalled, 0, SIGINT, 0}, 0x102},
      {{Kind::kSignalled, 0, SIGKILL, 0}, 0x209},
      {{Kind::kSignalled, 0, SIGTERM, 0}, 0x20F},
      {{Kind::kNotStarted, 0, 0, ENOENT}, 0x302},
      {{Kind::kNotStarted, 0, 0, 500}, 0x399},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeChildOutcome(c.outcome), c.code);

  EXPECT_EQ(LaunchFailureText(0x600), "Redirection syntax error");
  EXPECT_EQ(LaunchFailureText(0x207), "Cannot find COMMAND.COM");
  EXPECT_EQ(LaunchFailureText(0x302), "DOS-error-code xx during shell");
  EXPECT_EQ(LaunchFailureText(0x601), "Internal DOS error while swapping");
  EXPECT_EQ(LaunchFailureText(0x200), "");
}

// RunProgram with a launcher that records what it would run.
class RecordingLauncher final : public platform::ProcessLauncher {
 public:
  platform::ChildOutcome Run(const platform::ChildRequest& request) override {
    requests.push_back(request);
    return {platform::ChildOutcome::Kind::kExited, 0, 0, 0};
  }
  std::vector<platform::ChildRequest> requests;
};

class RunProgramTest : public LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    platform::SetProcessLauncher(&launcher);
    for (const char* name : {"COMSPEC", "SHELL", "PATH"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    Make(cwd.File("SH"));
    Make(cwd.File("TOOL"));
    Make(cwd.File("JOB.BAT"));
    setenv("COMSPEC", (cwd.Path() + "SH -e").c_str(), 1);
    setenv("PATH", PathList().c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    platform::SetProcessLauncher(nullptr);
    LookupTest::TearDown();
  }
  RecordingLauncher launcher;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(RunProgramTest, WhatTheChildGets) {
  const std::string sh = cwd.Path() + "SH";
  ASSERT_EQ(RunProgram("", "", kSwapOptions, kAllMemory, false).code, 0);
  ASSERT_EQ(RunProgram("tool", "a  b >out.txt", kSwapOptions, kAllMemory, false).code, 0);
  ASSERT_EQ(RunProgram("job", "x y", kSwapOptions, kAllMemory, false).code, 0);
  ASSERT_EQ(launcher.requests.size(), 3u);
  // The interactive shell: the interpreter with its own arguments.
  EXPECT_EQ(launcher.requests[0].program, sh);
  EXPECT_EQ(launcher.requests[0].argv, (std::vector<std::string>{sh, "-e"}));
  // A program: its arguments split at blanks, the redirection taken out.
  EXPECT_EQ(launcher.requests[1].argv, (std::vector<std::string>{"TOOL", "a", "b"}));
  ASSERT_TRUE(launcher.requests[1].outputFile.has_value());
  EXPECT_EQ(launcher.requests[1].outputFile->path, "out.txt");
  EXPECT_FALSE(launcher.requests[1].outputFile->append);
  // A batch file: interpreter, its arguments, -c and the command.
  EXPECT_EQ(launcher.requests[2].argv, (std::vector<std::string>{sh, "-e", "-c", "'JOB.BAT' x y"}));
}

TEST_F(RunProgramTest, WhatCannotRun) {
  EXPECT_EQ(RunProgram("nothere", "", kSwapOptions, kAllMemory, false).code, 0x200);
  EXPECT_EQ(RunProgram("*.exe", "", kSwapOptions, kAllMemory, false).code, 0x203);
  EXPECT_EQ(RunProgram("tool", "a >", kSwapOptions, kAllMemory, false).code, 0x600);
  // No interpreter anywhere: a batch file cannot run, nor a shell.
  setenv("COMSPEC", "/nonexistent/sh", 1);
  unsetenv("SHELL");
  if (!platform::IsExecutableFile("/bin/sh")) {
    EXPECT_EQ(RunProgram("job", "", kSwapOptions, kAllMemory, false).code, 0x207);
  } else {
    // COMSPEC not found falls back to /bin/sh.
    EXPECT_EQ(RunProgram("", "", kSwapOptions, kAllMemory, false).code, 0);
    EXPECT_EQ(launcher.requests.back().program, "/bin/sh");
  }
  EXPECT_FALSE(RunProgram("nothere", "", kSwapOptions, kAllMemory, false).childRan);
}

}  // namespace
