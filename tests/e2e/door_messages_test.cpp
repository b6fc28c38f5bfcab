// What the door says when it cannot go on: each refusal names the file, the
// line or field, and the reason as the system reports it, once, after the
// door's own text where it has one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/door_fixture.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DoorMessages, EachRefusalNamesTheFileTheLineAndTheReason) {
  struct Case {
    const char* what;
    // Runs before the door starts. A case that changes fx.config or fx.dorinfo has to write that
    // file again itself, since the fixture's files are already on disk.
    std::function<void(harness::DoorFixture&, harness::LaunchOptions&)> arrange;  // after WriteFiles
    // Must hold at least one text, because the loop below calls front() on it. Paths that differ
    // from run to run are left out by splitting a message around them.
    std::vector<std::string> says;  // in order; the first exactly once
    int code;
  };
  const Case cases[] = {
      {"VLTRN.CFG there but unreadable",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         // A directory under the file's name exists but cannot be read as a file, which gives the
         // "Is a directory" reason. The file has to go first, as create_directory does not replace
         // one.
         std::filesystem::remove(fx.DataFile("VLTRN.CFG"));
         std::filesystem::create_directory(fx.DataFile("VLTRN.CFG"));
       },
       {"VLTRN.CFG not found, please run VXSETUP: Is a directory"}, 0},
      {"drop file there but unreadable",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         std::filesystem::remove(fx.BbsFile("EXITINFO.BBS"));
         std::filesystem::create_directory(fx.BbsFile("EXITINFO.BBS"));
       },
       {"Error (102): Dropfile (", "EXITINFO.BBS) not found: Is a directory", "Program terminated"}, 0},
      {"short VLTRN.CFG",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         harness::WriteFileBytes(fx.DataFile("VLTRN.CFG"), harness::Bytes(100, 0));
       },
       {"VLTRN.CFG: unexpected end of file; it holds 100 of the 5691 bytes of a configuration: restore it, or "
        "write a new one with VXSETUP init --force"},
       2},
      {"modulesPath with control bytes",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         // An escape sequence that clears the screen, then a bell. The report must show both as
         // visible \x1b and \x07 text; the loop's last two checks look for the raw bytes.
         fx.config.modulesPath = "MOD\x1b[2J\x07";
         harness::WriteConfig(fx.DoorDir(), fx.config);
       },
       {"External module path, MOD\\x1b[2J\\x07 not found!"}, 0},
      {"DORINFO1.DEF with a word for the minutes (line 12)",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         fx.dorinfo.minutesLeft = "lots";
         harness::WriteDorinfo(fx.BbsDir(), fx.dorinfo);
       },
       {"DORINFO1.DEF line 12: Invalid argument; \"lots\" is not a whole number"}, 2},
      {"DORINFO1.DEF that ends before line 4",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         // Three lines only, so the port line is absent rather than wrong; the next case covers a
         // wrong one.
         harness::WriteTextLines(fx.BbsFile("DORINFO1.DEF"), {"A BBS", "SYSTEM", "OPERATOR"});
       },
       {"DORINFO1.DEF line 4 is missing: COM0 for a local call, COM1 to COM9 for a caller's line"}, 0},
      {"DORINFO1.DEF whose line 4 is no port",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         fx.dorinfo.port = "LOCAL";
         harness::WriteDorinfo(fx.BbsDir(), fx.dorinfo);
       },
       {"DORINFO1.DEF line 4 (\"LOCAL\") names no port: COM0 for a local call"}, 0},
      {"serial device that is not there",
       [](harness::DoorFixture&, harness::LaunchOptions& o) {
         o.caller = harness::CallerLine::kNone;
         o.env["VLTRN_PORT"] = "/dev/no-such-tty";
       },
       {"Fossil initialization error!", "/dev/no-such-tty: No such file or directory"}, 0},
      {"short VLTRN.DAT",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         WriteAccount(fx);
         harness::WriteFileBytes(fx.DataFile("VLTRN.DAT"), harness::Bytes(10, 0));
       },
       {"VLTRN.DAT: unexpected end of file; it is shorter than its one 272-byte record: delete it, and the door "
        "writes a new one at its next start"},
       2},
      {"BANKINFO.DAT that is not a whole number of records",
       [](harness::DoorFixture& fx, harness::LaunchOptions&) {
         // One whole account and 100 stray bytes: 1313 + 100 = 1413, so cutting to 1313 keeps the
         // single whole account.
         WriteBankFile(fx, Concat({AccountBytes{}.Make(), harness::Bytes(100, 7)}));
       },
       {"BANKINFO.DAT is 1413 bytes, not a whole number of 1313-byte accounts: restore it from a backup, or cut it "
        "to 1313 bytes to keep the whole ones",
        "Error in userfile", "Cannot startup Vaulteron"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so files damaged by one do not reach the next.
    harness::DoorFixture fx(1);
    FastConfig(fx);
    fx.WriteFiles();
    harness::LaunchOptions options = fx.DoorLaunch();
    options.console = harness::Console::kHeadless;
    // Comes after the default options are set, so a case can override them, as the serial device
    // case does.
    c.arrange(fx, options);
    auto door = fx.Start(options);
    for (const std::string& text : c.says) EXPECT_TRUE(door->WaitForStderr(text));
    const harness::ExitStatus status = door->WaitForExit();
    // A door killed by a signal must not pass for one that returned 0, hence the check of exited
    // as well.
    EXPECT_TRUE(status.exited && status.code == c.code) << status.Describe() << "\n" << door->Stderr();
    EXPECT_EQ(Count(door->Stderr(), c.says.front()), 1u) << door->Stderr();
    std::size_t at = 0;
    for (const std::string& text : c.says) {
      // The search starts where the previous text was found, which enforces the order. After a
      // miss, at is npos and the remaining texts of the case are reported as well.
      at = door->Stderr().find(text, at);
      EXPECT_NE(at, std::string::npos) << "out of order: " << text << "\n" << door->Stderr();
    }
    EXPECT_EQ(door->Stderr().find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(door->Stderr().find('\x07'), std::string::npos);
  }
}

}  // namespace
