// ./scripts/demo as a newcomer runs it with --caller: a name with accented
// letters is written into the sample BBS's files in code page 437 and the call
// greets that caller; a name the BBS's files cannot hold is refused before
// anything is laid out.  The script runs from a copy of the tree's scripts,
// with the programs of this build in place of its build step.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace harness {
namespace {

namespace fs = std::filesystem;

void WriteScript(const std::string& path, const std::string& text) {
  WriteFileText(path, text);
  ::chmod(path.c_str(), 0755);
}

class DemoScript : public ::testing::Test {
 protected:
  DemoScript() {
    MakeDirectory(root_.File("scripts"));
    fs::copy_file(std::string(VX_SOURCE_DIR) + "/scripts/demo", root_.File("scripts/demo"));
    ::chmod(root_.File("scripts/demo").c_str(), 0755);
    WriteScript(root_.File("scripts/deps.sh"), "#!/bin/sh\nexit 0\n");  // the packages are there
    MakeDirectory(root_.File("tools"));
    WriteScript(root_.File("tools/cmake"), "#!/bin/sh\nexit 0\n");  // the programs are built
    MakeDirectory(root_.File("build/bin"));
    InstallProgram(root_.File("build/bin"), "VLTRN");
    InstallProgram(root_.File("build/bin"), "VXSETUP");
  }

  LaunchOptions Demo(const std::vector<std::string>& args) const {
    LaunchOptions o;
    o.program = root_.File("scripts/demo");
    o.args = args;
    o.workingDirectory = root_.Path();
    o.caller = CallerLine::kNone;
    const char* path = std::getenv("PATH");
    o.env = {{"PATH", root_.File("tools") + ":" + (path ? path : "/usr/bin:/bin")},
             {"BUILD_DIR", root_.File("build")}};
    return o;
  }

  std::string Sample(const std::string& name) const { return root_.File("sample-bbs/" + name); }

  TempDir root_;
};

TEST_F(DemoScript, AnAccentedNameIsWrittenInCodePage437AndCallsAsThatUser) {
  PtyProgram demo(Demo({"--caller", "J\u00f6rg M\u00fcller"}));
  ASSERT_TRUE(demo.WaitForLocalText("Bank Record of [J\u00f6rg M\u00fcller]"));

  // The name field of the exit information (offset 241) and of the user
  // file's third record (1016-byte records, after the sample caller and the
  // SysOp): a length byte, then ö as 0x94 and ü as 0x81.
  const Bytes name = {11, 'J', 0x94, 'r', 'g', ' ', 'M', 0x81, 'l', 'l', 'e', 'r'};
  const auto exitinfo = ReadFileBytes(Sample("EXITINFO.BBS"));
  ASSERT_TRUE(exitinfo && exitinfo->size() == 2363u);
  EXPECT_EQ(Bytes(exitinfo->begin() + 241, exitinfo->begin() + 241 + 12), name);
  const auto users = ReadFileBytes(Sample("USERS.BBS"));
  ASSERT_TRUE(users && users->size() == 3u * 1016u);
  EXPECT_EQ(Bytes(users->begin() + 2032, users->begin() + 2032 + 12), name);

  // The new user's questions, then leave the bank.
  ASSERT_TRUE(demo.WaitForLocalText("<press any key for more>"));
  demo.LocalType("x");
  ASSERT_TRUE(demo.WaitForLocalText("rob you."));
  demo.LocalType("x");
  ASSERT_TRUE(demo.WaitForLocalText("Do you wish to enable User Robbing?"));
  demo.LocalType("n");
  ASSERT_TRUE(demo.WaitForLocalText("[Q] Quit"));
  demo.LocalType("q");
  ASSERT_TRUE(demo.WaitForLocalText("Are you sure you wish to quit"));
  demo.LocalType("y");
  const ExitStatus end = demo.WaitForExit();
  EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();

  // The bank's account of that name: the first record of BANKINFO.DAT.
  const auto accounts = ReadFileBytes(Sample("vaulteron/BANKINFO.DAT"));
  ASSERT_TRUE(accounts && accounts->size() >= 12u);
  EXPECT_EQ(Bytes(accounts->begin(), accounts->begin() + 12), name);
}

TEST_F(DemoScript, ANameTheBbsFilesCannotHoldIsRefusedBeforeAnythingIsLaidOut) {
  struct Case {
    std::string name;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"J\u00f6rg \u20acuro", "holds a character that code page 437"},  // no euro sign in CP437
      {"\u00d8ystein", "holds a character that code page 437"},          // Ø neither
      {"Box \u2502 Drawer", "1 to 35 letters"},                            // in CP437, but no letter
      {std::string(36, 'x'), "1 to 35 letters"},
      {std::string(34, 'x') + "\u00e9\u00e9", "1 to 35 letters"},  // 36 characters in CP437
      {"   ", "1 to 35 letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchOptions o = Demo({"--caller", c.name});
    o.console = Console::kHeadless;
    PtyProgram demo(o);
    const ExitStatus end = demo.WaitForExit();
    EXPECT_TRUE(end.exited && end.code == 2) << end.Describe();
    EXPECT_NE(demo.Stderr().find(c.says), std::string::npos) << demo.Stderr();
    EXPECT_FALSE(FileExists(root_.File("sample-bbs")));
  }
}

}  // namespace
}  // namespace harness
