// VXSETUP run as the SysOp runs it: the built program on a directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/emulated_program.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Runs the built VXSETUP in a temporary directory and checks its exit code, its captured output
// and the bytes it leaves in VLTRN.CFG. RunVxSetup does the running and returns an Outcome;
// ShownLine and HelpLine then pick one setting out of the printed text in a form that can be
// compared. Runs within a test share nothing but the directory, so what one writes the next one
// reads, and tests that need a configuration call Init first. Exit code 0 means done, 1 a problem
// with a file or directory, and 2 a bad command line or value.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// Starts VXSETUP with `args` in directory `cwd`, without a shell, under `mask`.
Outcome RunVxSetup(const std::string& cwd, const std::vector<std::string>& args, mode_t mask = 022) {
  // The names are the directory's path with a suffix, so the captures lie beside the directory
  // rather than among the files under test. They are built before the fork, which leaves the child
  // little more than system calls to make.
  const std::string outPath = cwd + ".stdout", errPath = cwd + ".stderr";
  std::string program = VX_BIN_DIR "/VXSETUP";
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // This has to come before argv is filled: argv holds pointers into the strings of argStrings,
  // and a later change to that vector could leave them dangling.
  harness::ThroughEmulator(program, argStrings);
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child leaves through execv or _exit, never by returning, so it can't run the rest of the
  // tests a second time or flush output buffers inherited from the parent.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::umask(mask);
    // Mode 0600 keeps the captures readable for the parent under the masks used here, since 077
    // and 022 take nothing from the owner's read and write bits.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The captures are opened before chdir, so a relative path still means the same file to parent
    // and child. 127 marks a failed start and differs from the codes 0, 1 and 2 that the tests
    // expect.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome r;
  // A child ended by a signal has no exit code and gives -1, so a crash can't pass for an expected
  // failure.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(outPath);
  r.err = ReadText(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  return r;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The configuration lines of `show` for one name, blanks squeezed.
std::string ShownLine(const std::string& show, const std::string& name) {
  std::size_t at = 0;
  while ((at = show.find(name, at)) != std::string::npos) {
    // A name counts at the start of a line, not inside another name or a value; after a miss the
    // search goes on one character further.
    if (at == 0 || show[at - 1] == '\n') {
      const std::size_t end = show.find('\n', at);
      std::string line = show.substr(at, end - at), squeezed;
      for (char ch : line)
        if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
      // The blank after the name rules out longer names with the same beginning. "bbsType   = 1"
      // becomes "bbsType = 1", and a name that isn't there gives an empty string.
      if (squeezed.compare(0, name.size() + 1, name + " ") == 0) return squeezed;
    }
    ++at;
  }
  return "";
}

// The line of `--help` for one setting (the list comes last), indented by
// two, blanks squeezed.
std::string HelpLine(const std::string& help, const std::string& name) {
  std::string last;
  // Later matches overwrite earlier ones, so a mention in the usage text above loses to the entry
  // in the list. The compared length is the name plus three: two blanks of indent and one after
  // it.
  for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
    if (help.compare(at, name.size() + 3, "  " + name + " ") == 0) last = help.substr(at + 2, end - at - 2);
  // The indent is already cut off, so the name stands at position 0, where ShownLine accepts it.
  return ShownLine(last, name);
}

class SetupCommand : public ::testing::Test {
 protected:
  TempDir dir;
  std::string Cfg() const { return dir / "VLTRN.CFG"; }
  // ASSERT_EQ needs a void function and leaves just this helper when it fails; the calling test
  // carries on.
  void Init() { ASSERT_EQ(RunVxSetup(dir.Path(), {"init"}).code, 0); }
};

// Keeps the permission bits and drops the file type. A file that can't be read by stat gives 0,
// which matches none of the expected modes.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A new VLTRN.CFG gets what the SysOp's umask allows; a changed one keeps the
// permissions it had.
TEST_F(SetupCommand, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  ASSERT_EQ(RunVxSetup(dir.Path(), {"init"}, 077).code, 0);
  EXPECT_EQ(ModeOf(Cfg()), 0600u);
  // With an empty mask a file made anew could come out wider than 0600, so the unchanged mode
  // shows that it was carried over.
  ASSERT_EQ(RunVxSetup(dir.Path(), {"set", "bbsType=2"}, 0).code, 0);
  EXPECT_EQ(ModeOf(Cfg()), 0600u);
  // The opposite case: mask 077 would strip the group's read bit from 0640 if the replaced file
  // followed the umask.
  ASSERT_EQ(::chmod(Cfg().c_str(), 0640), 0);
  ASSERT_EQ(RunVxSetup(dir.Path(), {"set", "bbsType=3"}, 077).code, 0);
  EXPECT_EQ(ModeOf(Cfg()), 0640u);
  ASSERT_EQ(RunVxSetup(dir.Path(), {"init", "--force"}, 0).code, 0);
  EXPECT_EQ(ModeOf(Cfg()), 0640u);
}

TEST_F(SetupCommand, InitWritesTheDefaultsIntoTheCurrentOrNamedDirectory) {
  const Outcome r = RunVxSetup(dir.Path(), {"init"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "VLTRN.CFG"));
  const Bytes b = ReadBytes(Cfg());
  ASSERT_EQ(b.size(), 5691u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 36), std::string("Vaulteron v2.00a Configuration File\x1A"));
  EXPECT_EQ(b[36], 1);
  EXPECT_EQ(b[37], 2);
  EXPECT_EQ(Bytes(b.begin() + 140, b.begin() + 146), (Bytes{0x81, 0, 0, 0, 0, 0x40}));
  // The third maxChequeTime: the values start at 380, take four bytes and count from 1, so 380 + 2
  // * 4 = 388.
  EXPECT_EQ(b[380 + 8], 60);
  // lockoutDays of robPenalties[0], four bytes into the penalty sets that start at 740.
  EXPECT_EQ(b[744], 3);
  // bankRobPenaltyItems follows the eleven penalty sets of 41 bytes: 740 + 11 * 41 = 1191.
  EXPECT_EQ(b[1191], 31);
  EXPECT_EQ(Bytes(b.begin() + 1607, b.begin() + 1611), (Bytes{1, 15, 9, 11}));
  EXPECT_EQ(b[1613], 1);

  TempDir other;
  // The working directory already holds a VLTRN.CFG by now, so success without --force shows that
  // the named directory is the one looked at.
  EXPECT_EQ(RunVxSetup(dir.Path(), {"init", other.Path()}).code, 0);
  EXPECT_EQ(ReadBytes(other / "VLTRN.CFG"), b);
}

TEST_F(SetupCommand, InitKeepsAnExistingFileUnlessForced) {
  // A file in lower case, as a Linux tool may have named it.
  const Bytes old(5691, 0x55);
  WriteBytes(dir / "vltrn.cfg", old);
  const Outcome refused = RunVxSetup(dir.Path(), {"init"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(Contains(refused.err, "already exists")) << refused.err;
  EXPECT_TRUE(Contains(refused.err, "--force")) << refused.err;
  EXPECT_EQ(ReadBytes(dir / "vltrn.cfg"), old);

  const Outcome forced = RunVxSetup(dir.Path(), {"init", "--force", "."});
  EXPECT_EQ(forced.code, 0) << forced.err;
  const Bytes b = ReadBytes(dir / "vltrn.cfg");
  ASSERT_EQ(b.size(), 5691u);
  // Both this byte and the next one checked were 0x55 in the old file, so leftover content would
  // show.
  EXPECT_EQ(b[36], 1);
  EXPECT_EQ(b[1626], 0);
  EXPECT_FALSE(::access(Cfg().c_str(), F_OK) == 0);  // the same file, not a second one
}

TEST_F(SetupCommand, ShowPrintsEveryFieldByName) {
  Init();
  const Outcome r = RunVxSetup(dir.Path(), {"show"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The expected lines are written with single blanks, as ShownLine returns them.
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"bbsType", "bbsType = 1"},
      {"logPath", "logPath = \"D:\\RA\\RA.LOG\""},
      {"pauseSeconds", "pauseSeconds = 1.5"},
      {"investmentRate", "investmentRate = 0.1"},
      {"timeInterestRate", "timeInterestRate = 0.02"},
      {"insurancePremiumKb", "insurancePremiumKb = 0.005"},
      {"maxChequeTime", "maxChequeTime = 60 60 60 60 60 60"},
      {"dailyKbDepositLimit", "dailyKbDepositLimit = 2000 2000 2000 2000 2000 2000"},
      {"robPenalties[0].lockoutDays", "robPenalties[0].lockoutDays = 3"},
      {"robPenalties[0].kbLeftFineRate", "robPenalties[0].kbLeftFineRate = 1"},
      {"robPenalties[10].bbsKbFine", "robPenalties[10].bbsKbFine = 0"},
      {"bankRobPenaltyItems",
       "bankRobPenaltyItems = 31 (lockout+bankedTimeFine+bankedKbFine+bbsTimeFine+bbsKbFine)"},
      {"modulesPath", "modulesPath = \"MODULES\\\""},
      {"collectLoansNightly", "collectLoansNightly = 1"},
      {"entryKbLoanRate", "entryKbLoanRate = 0.15"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownLine(r.out, c.name), c.line) << c.name;
  std::size_t sets = 0;
  // Counts the penalty fields over all sets: 11 sets of 12 fields make 132. The bracket in the
  // searched text keeps bankRobPenaltyItems out of the count.
  for (std::size_t at = 0; (at = r.out.find("robPenalties[", at)) != std::string::npos; ++at) ++sets;
  EXPECT_EQ(sets, 11u * 12u);
  EXPECT_FALSE(Contains(r.out, "reserved"));
}

TEST_F(SetupCommand, SetChangesTheNamedFieldsAndNothingElse) {
  Init();
  Bytes before = ReadBytes(Cfg());
  before.push_back(0xAB);  // bytes after the record are kept too
  before[3000] = 0x77;     // and the reserved area as found
  WriteBytes(Cfg(), before);
  // No shell takes the quotes off "My BBS", so the program itself must. Cheque times count from 1
  // and penalty sets from 0.
  const Outcome r = RunVxSetup(dir.Path(), {"set", "maxChequeTime[3]=90", "robPenalties[2].lockoutDays=5",
                                   "bbsName=\"My BBS\"", "timeInterestRate=0.27", "sysopName=Zo\u00EB"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "maxChequeTime[3] = 90")) << r.out;
  const Bytes b = ReadBytes(Cfg());
  ASSERT_EQ(b.size(), before.size());
  EXPECT_EQ(Bytes(b.begin() + 388, b.begin() + 392), (Bytes{90, 0, 0, 0}));
  // robPenalties[2].lockoutDays: two sets of 41 bytes make 82, so the byte is 740 + 82 + 4 = 826.
  EXPECT_EQ(b[740 + 82 + 4], 5);
  // Text is stored as a length byte and then the characters, here 6 and "My BBS" without its
  // quotes.
  EXPECT_EQ(Bytes(b.begin() + 1295, b.begin() + 1302), (Bytes{6, 'M', 'y', ' ', 'B', 'B', 'S'}));
  EXPECT_EQ(Bytes(b.begin() + 1395, b.begin() + 1399), (Bytes{3, 'Z', 'o', 0x89}));  // CP437 e-diaeresis
  // The bytes the five assignments may touch. Both texts are exempt for their full 100 bytes, a
  // length byte and up to 99 characters, because what follows the new text isn't checked; the last
  // range is the six bytes of timeInterestRate.
  const auto changed = [](std::size_t i) {
    return (i >= 388 && i < 392) || i == 826 || (i >= 1295 && i < 1395) || (i >= 1395 && i < 1495) ||
           (i >= 164 && i < 170);
  };
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!changed(i)) {
      ASSERT_EQ(b[i], before[i]) << "byte " << i;
    }
  }

  // Reads the values back through the program, so encoding and decoding must agree: 0.27 has to
  // print as 0.27 and the CP437 byte has to return as UTF-8.
  const Outcome show = RunVxSetup(dir.Path(), {"show", dir.Path()});
  EXPECT_EQ(ShownLine(show.out, "timeInterestRate"), "timeInterestRate = 0.27");
  EXPECT_EQ(ShownLine(show.out, "maxChequeTime"), "maxChequeTime = 60 60 90 60 60 60");
  EXPECT_EQ(ShownLine(show.out, "sysopName"), "sysopName = \"Zo\u00EB\"");
}

TEST_F(SetupCommand, RealsAtTheEdgesOfTheirRangesAreTaken) {
  Init();
  // The limits themselves are allowed: 60 for the pause, 0 for a rate, 0 and 1 for a share.
  // investmentRate=5 shows that a rate may exceed 1.
  const Outcome r = RunVxSetup(dir.Path(), {"set", "pauseSeconds=60", "timeInterestRate=0", "bankRobWinKb=1",
                                            "robPenalties[0].kbLeftFineRate=0", "investmentRate=5"});
  ASSERT_EQ(r.code, 0) << r.err;
  const Outcome show = RunVxSetup(dir.Path(), {"show"});
  EXPECT_EQ(ShownLine(show.out, "pauseSeconds"), "pauseSeconds = 60") << show.out;
  EXPECT_EQ(ShownLine(show.out, "bankRobWinKb"), "bankRobWinKb = 1");
  EXPECT_EQ(ShownLine(show.out, "investmentRate"), "investmentRate = 5");
}

TEST_F(SetupCommand, ABadNameOrValueChangesNothing) {
  Init();
  const Bytes before = ReadBytes(Cfg());
  // Several cases sit one step past a limit: index 7 of 1..6, set 11 of 0..10, 100 characters
  // where 99 fit. The list for dailyKbDepositLimit is bad in its third value alone, and the euro
  // sign has no place in CP437.
  const struct {
    std::string assignment;
    const char* says;
  } cases[] = {
      {"nosuchField=1", "nosuchField"},
      {"maxChequeTime[7]=90", "maxChequeTime[7]"},
      {"maxChequeTime[3]=ninety", "maxChequeTime[3]"},
      {"robPenalties[11].lockoutDays=1", "robPenalties[11].lockoutDays"},
      {"bbsType=9", "bbsType: 9 is outside 1..5"},
      {"pauseSeconds=fast", "pauseSeconds"},
      // Reals within what they mean: a pause of at most a minute, no negative
      // rate, a robbery or fine share of at most the whole.
      {"pauseSeconds=600", "pauseSeconds: '600' is outside 0..60"},
      {"pauseSeconds=1e30", "pauseSeconds: '1e30' is outside 0..60"},
      {"pauseSeconds=-1", "pauseSeconds: '-1' is outside 0..60"},
      {"timeInterestRate=-0.02", "timeInterestRate: '-0.02' is outside 0 or more"},
      {"entryKbLoanRate=-1", "entryKbLoanRate"},
      {"bankRobWinTime=1.5", "bankRobWinTime: '1.5' is outside 0..1"},
      {"robPenalties[3].timeLeftFineRate=2", "robPenalties[3].timeLeftFineRate: '2' is outside 0..1"},
      // Whole-number limits, prices, fees, fines and levels are never negative.
      {"maxChequeTime[3]=-5", "maxChequeTime[3]: -5 is outside 0..2147483647"},
      {"timeLoanLimit=-1", "timeLoanLimit"},
      {"dailyKbDepositLimit=100,200,-300,400,500,600", "dailyKbDepositLimit"},
      {"robPenalties[1].bbsTimeFine=-30", "robPenalties[1].bbsTimeFine: -30 is outside 0..2147483647"},
      {"robPenalties[4].securityLevel=-1", "robPenalties[4].securityLevel"},
      {"bbsName=" + std::string(100, 'x'), "bbsName"},
      {"bbsName=\u20AC", "bbsName"},
      {"=5", "names no field"},
  };
  for (const auto& c : cases) {
    // Alone and after a good assignment: all or nothing.
    for (const auto& args : {std::vector<std::string>{"set", c.assignment},
                             std::vector<std::string>{"set", "bbsType=2", c.assignment}}) {
      // In the second form bbsType=2 is valid and differs from the default 1, so writing
      // assignments one by one would show up in the byte comparison.
      const Outcome r = RunVxSetup(dir.Path(), args);
      EXPECT_EQ(r.code, 2) << c.assignment;
      EXPECT_TRUE(Contains(r.err, c.says)) << c.assignment << ": " << r.err;
      EXPECT_TRUE(Contains(r.err, "nothing changed")) << r.err;
      ASSERT_EQ(ReadBytes(Cfg()), before) << c.assignment;
    }
  }
  // After all the refused runs the directory must hold the configuration and no temporary file.
  std::vector<std::string> leftovers;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) leftovers.push_back(e.path().filename());
  EXPECT_EQ(leftovers, std::vector<std::string>{"VLTRN.CFG"});
}

TEST_F(SetupCommand, FileProblemsAreNamed) {
  const Outcome missing = RunVxSetup(dir.Path(), {"show"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(Contains(missing.err, "VLTRN.CFG not found")) << missing.err;

  // One byte short of a full record. The mixed-case name must be found, and the message must give
  // it as it stands on disk.
  WriteBytes(dir / "Vltrn.Cfg", Bytes(5690, 0));
  for (const auto& args : {std::vector<std::string>{"show"}, std::vector<std::string>{"set", "bbsType=2"}}) {
    const Outcome shortFile = RunVxSetup(dir.Path(), args);
    EXPECT_EQ(shortFile.code, 1);
    EXPECT_TRUE(Contains(shortFile.err, "Vltrn.Cfg is 5690 bytes long")) << shortFile.err;
    EXPECT_TRUE(Contains(shortFile.err, "5691")) << shortFile.err;
  }
  // The refused set must not have padded or rewritten the short file.
  EXPECT_EQ(ReadBytes(dir / "Vltrn.Cfg"), Bytes(5690, 0));

  // init doesn't create a missing directory; it reports it.
  const Outcome noDir = RunVxSetup(dir.Path(), {"init", dir / "absent"});
  EXPECT_EQ(noDir.code, 1);
  EXPECT_TRUE(Contains(noDir.err, "absent not found")) << noDir.err;
}

TEST_F(SetupCommand, UsageErrorsAndHelp) {
  const Outcome help = RunVxSetup(dir.Path(), {"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* part : {"init", "show", "set", "--force", "'maxChequeTime[3]=90'", "'robPenalties[2].lockoutDays=5'",
                           "Exit status"})
    EXPECT_TRUE(Contains(help.out, part)) << part;
  // Every setting with its type and range; the penalty sets' fields once for all eleven.
  EXPECT_EQ(HelpLine(help.out, "bbsType"), "bbsType byte 1..5");
  EXPECT_EQ(HelpLine(help.out, "pauseSeconds"), "pauseSeconds decimal number 0..60");
  EXPECT_EQ(HelpLine(help.out, "maxChequeTime"), "maxChequeTime 6 values [1..6], each longint 0..2147483647");
  EXPECT_EQ(HelpLine(help.out, "robPenalties[0..10].lockoutDays"), "robPenalties[0..10].lockoutDays byte 0..255");
  EXPECT_EQ(HelpLine(help.out, "robPenalties[0..10].kbLeftFineRate"),
            "robPenalties[0..10].kbLeftFineRate decimal number 0..1");
  EXPECT_EQ(HelpLine(help.out, "bbsName"), "bbsName text of up to 99 characters");
  Init();
  const Outcome show = RunVxSetup(dir.Path(), {"show"});
  int names = 0;
  // Ties the two outputs together: a setting that show prints must also stand in the help list.
  // Empty lines and lines starting with # carry no setting and are skipped.
  for (std::size_t at = 0, end; (end = show.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = show.out.substr(at, end - at);
    if (line.empty() || line[0] == '#') continue;
    std::string name = line.substr(0, line.find(' '));
    // Help lists the penalty fields once for all sets, so robPenalties[4].lockoutDays is looked up
    // as robPenalties[0..10].lockoutDays.
    if (name.rfind("robPenalties[", 0) == 0) name = "robPenalties[0..10]" + name.substr(name.find(']') + 1);
    EXPECT_TRUE(Contains(help.out, "\n  " + name + " ")) << name;
    ++names;
  }
  // 56 settings outside the penalty sets and 132 within them, 188 in all; the count also catches a
  // show that prints too little.
  EXPECT_EQ(names, 56 + 11 * 12);

  // No command, an unknown one, an option the command doesn't take, set without an assignment or
  // with a name lacking its "=", and one directory too many.
  const std::vector<std::vector<std::string>> bad = {
      {}, {"frobnicate"}, {"show", "--force"}, {"init", "--quiet"}, {"set"}, {"set", ".", "bbsType"},
      {"show", "a", "b"},
  };
  for (const auto& args : bad) {
    const Outcome r = RunVxSetup(dir.Path(), args);
    EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(Contains(r.err, "Usage:")) << r.err;
  }
}

}  // namespace
