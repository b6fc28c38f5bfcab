/*
 * Plants links, FIFOs and directories where a data file or its work file belongs, and checks how
 * the platform's file calls respond. Plant puts an odd entry at a path and Uses lists calls that
 * open or replace a data file; the first test runs each pairing in a child process through
 * EXPECT_EXIT, then inspects the disk from the parent. Victim sits in a directory of its own, so a
 * link that was followed shows up as changed bytes or a changed mode. For work files the
 * expectation is reversed: links, a FIFO or an old file at the name are replaced, and only a
 * directory ends the program.
 */
#include "platform/plain_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/program_end.h"
#include "platform/record_file.h"
#include "platform/record_reader.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

const std::vector<std::uint8_t> kVictimBytes{'s', 'e', 'c', 'r', 'e', 't'};

// A file outside the bank's directory that a planted link points at.
struct Victim {
  TempDir dir;
  // Members are initialised in declaration order, so dir has to stay above path, which is built
  // from it.
  std::string path = dir.File("victim");
  Victim() {
    WriteBytes(path, kVictimBytes);
    ::chmod(path.c_str(), 0600);
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(ReadBytes(path), kVictimBytes);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
};

// Returns the file type of the entry itself: lstat does not follow a link, so a planted link reads
// as S_IFLNK and not as its target's type. 0 means that lstat failed, as it does when nothing is
// there.
mode_t LinkMode(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// What sits in a data file's place.
enum class Odd { kLinkToFile, kDanglingLink, kFifo, kLinkToDevZero };

struct OddCase {
  Odd odd;
  const char* kind;  // what the refusal calls it
};

// The dangling link points at a name inside the victim's directory that is never created here. A
// call that followed the link and created its target would leave a file "gone" there, which the
// first test looks for.
void Plant(Odd odd, const std::string& at, const Victim& victim) {
  switch (odd) {
    case Odd::kLinkToFile: std::filesystem::create_symlink(victim.path, at); break;
    case Odd::kDanglingLink: std::filesystem::create_symlink(victim.dir.File("gone"), at); break;
    case Odd::kFifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
    case Odd::kLinkToDevZero: std::filesystem::create_symlink("/dev/zero", at); break;
  }
}

// Every way the platform opens or replaces a data file.
struct Use {
  const char* name;
  std::function<void(const std::string&)> run;
};

// Each entry must end the program when it meets an odd file. A run that simply returns makes
// EXPECT_EXIT fail, so results are dropped with (void). The lambdas copy record because they
// outlive this function.
std::vector<Use> Uses() {
  const std::vector<std::uint8_t> record(8, 7);
  return {
      {"RecordFile::Open", [](const std::string& p) { platform::RecordFile f; (void)f.Open(p, 8); }},
      {"RecordFile::OpenForWriting", [](const std::string& p) { platform::RecordFile f; (void)f.OpenForWriting(p, 8); }},
      {"RecordFile::OpenOrCreate", [record](const std::string& p) {
         platform::RecordFile f;
         f.OpenOrCreate(p, 8);
         f.Append(record);
       }},
      {"RecordFile::Create", [](const std::string& p) { platform::RecordFile f; f.Create(p, 8); }},
      {"RecordReader::Open", [](const std::string& p) { platform::RecordReader r; (void)r.Open(p, 8); }},
      // The in-use flag, as the door, the night and VXDFM take it.
      {"FileLock::TryTake", [record](const std::string& p) {
         platform::FileLock lock;
         if (lock.TryTake(p) == platform::FileLock::Result::kTaken) lock.Rewrite(record);
       }},
      {"ReadWholeFile", [](const std::string& p) { (void)platform::ReadWholeFile(p); }},
      {"ReadTextLines", [](const std::string& p) { (void)platform::ReadTextLines(p); }},
      {"WriteFileAtomically", [record](const std::string& p) { platform::WriteFileAtomically(p, record); }},
      {"ReplaceFile", [record](const std::string& p) {
         // The work file is written before the refusal and stays behind, which is why the test
         // allows two directory entries for this use and one for the others.
         const std::string work = p + ".WRK";
         WriteBytes(work, record);
         platform::ReplaceFile(work, p);
       }},
  };
}

TEST(PlainFileDeathTest, LinksAndSpecialFilesInADataFilesPlaceAreRefusedNamedAndLeftAsTheyAre) {
  const OddCase cases[] = {{Odd::kLinkToFile, "a symbolic link"},
                           {Odd::kDanglingLink, "a symbolic link"},
                           {Odd::kFifo, "a FIFO"},
                           {Odd::kLinkToDevZero, "a symbolic link"}};
  for (const OddCase& c : cases) {
    for (const Use& use : Uses()) {
      SCOPED_TRACE(std::string(use.name) + " on " + c.kind + " case " + std::to_string(static_cast<int>(c.odd)));
      // Fresh directories for each of the 40 pairings (4 cases, 10 uses), so nothing one child
      // leaves on disk can affect the next.
      TempDir bank;
      Victim victim;
      const std::string path = bank.File("CHEQUES.DAT");
      Plant(c.odd, path, victim);
      const mode_t planted = LinkMode(path);
      // The child shares the disk but not the memory of this process, so the checks below see
      // whatever it did to the files. An ordinary open of a FIFO for reading would wait for a
      // writer that never comes, so the refusal must not depend on one.
      EXPECT_EXIT(use.run(path), ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode),
                  "Run-time error: .*CHEQUES.DAT: " + std::string(c.kind) + ", not a plain file");
      victim.ExpectUnchanged();
      EXPECT_EQ(LinkMode(path), planted);
      EXPECT_FALSE(std::filesystem::exists(victim.dir.File("gone")));
      // Nothing else was left in the bank's directory (no work file).
      int entries = 0;
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(bank.Path()))
        ++entries;
      EXPECT_LE(entries, std::string(use.name) == "ReplaceFile" ? 2 : 1);
    }
  }
}

TEST(PlainFile, AWorkFileIsCreatedAfreshWhateverWasLeftAtItsName) {
  // A link planted as the work file (the drop file's, VLTRN.DAT's...), a FIFO
  // and the file of a stopped run: the target is never touched, the data file
  // ends up a plain file with the new bytes and its own permissions.
  for (const Odd odd : {Odd::kLinkToFile, Odd::kDanglingLink, Odd::kFifo, Odd::kLinkToDevZero}) {
    SCOPED_TRACE(static_cast<int>(odd));
    TempDir bbs;
    Victim victim;
    const std::string path = bbs.File("EXITINFO.DAT");
    WriteBytes(path, {1, 2, 3});
    ::chmod(path.c_str(), 0640);
    // WriteFileAtomically names its work file by adding ".$$$" to the data file's path; the test
    // depends on that name to plant the entry in its way.
    Plant(odd, path + ".$$$", victim);
    platform::WriteFileAtomically(path, std::vector<std::uint8_t>{9, 9});
    victim.ExpectUnchanged();
    EXPECT_EQ(LinkMode(path), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{9, 9}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mode has to be carried over from the file being replaced, since the bytes arrive in a
    // newly created one.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(LinkMode(path + ".$$$"), 0u);
  }
  // The record work files of the night and of a record delete alike.
  TempDir bank;
  Victim victim;
  const std::string work = bank.File("$$VXUSR$$.TMP");
  std::filesystem::create_symlink(victim.path, work);
  platform::RecordFile file;
  file.CreatePrivate(work, 4);
  file.Append(std::vector<std::uint8_t>(4, 5));
  file.Close();
  victim.ExpectUnchanged();
  EXPECT_EQ(LinkMode(work), static_cast<mode_t>(S_IFREG));
  EXPECT_EQ(ReadBytes(work), std::vector<std::uint8_t>(4, 5));
  // A work file left by a stopped run is replaced, not appended to.
  WriteBytes(work, std::vector<std::uint8_t>(12, 1));
  // The leftover 12 bytes would count as three records of 4, so a count of 0 shows that the file
  // was started empty.
  file.CreatePrivate(work, 4);
  EXPECT_EQ(file.RecordCount(), 0u);
}

TEST(PlainFileDeathTest, ADirectoryAtAWorkFilesNameIsARunTimeError) {
  TempDir bank;
  std::filesystem::create_directory(bank.File("VLTRN.DAT.$$$"));
  // The dollars are escaped because the pattern is a regular expression, where a bare one anchors
  // the end. The message must name the work file, not just the data file.
  EXPECT_EXIT(platform::WriteFileAtomically(bank.File("VLTRN.DAT"), std::vector<std::uint8_t>{1}),
              ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "VLTRN.DAT.\\$\\$\\$");
}

TEST(PlainFile, ADirectoryIsNoFileAndAPlainFileLosesTheNonBlockingFlag) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("D"));
  // Cleared so that the EISDIR below can only have been set by the call under test.
  errno = 0;
  EXPECT_EQ(platform::OpenPlainFile(dir.File("D"), O_RDONLY), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(platform::ReadWholeFile(dir.File("D")).has_value());
  EXPECT_EQ(platform::OpenPlainFile(dir.File("NONE"), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  WriteBytes(dir.File("F"), {1});
  const int fd = platform::OpenPlainFile(dir.File("F"), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}

}  // namespace
