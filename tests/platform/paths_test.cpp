/*
 * Runs the path helpers on strings and on real files in temporary directories. The string checks
 * need no disk; the lookups first create files whose case differs from the names asked for, then
 * compare the spelling that comes back. The tests on changing directory and on the program's
 * location alter the current directory and PATH, which the whole process shares, so they save the
 * old values and put them back. The last two tests stamp files with known times and read them back
 * through the platform layer.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/temp_dir.h"
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/clock.h"
#include "platform/record_file.h"


namespace {

using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(Paths, SeparatorsAndJoining) {
  struct Case {
    std::string dir, name, joined, dirOf;
  };
  // Each joined path is fed to DirectoryOf, so both directions are checked: "C:\RA\" and "RA.LOG"
  // give "C:/RA/RA.LOG", whose directory is "C:/RA/". An empty directory adds no slash, which
  // keeps the name relative instead of moving it to the root.
  const Case cases[] = {
      {"/bbs", "EXITINFO.BBS", "/bbs/EXITINFO.BBS", "/bbs/"},
      {"/bbs/", "EXITINFO.BBS", "/bbs/EXITINFO.BBS", "/bbs/"},
      {"C:\\RA\\", "RA.LOG", "C:/RA/RA.LOG", "C:/RA/"},
      {"MODULES\\", "X", "MODULES/X", "MODULES/"},
      {"", "VLTRN.CFG", "VLTRN.CFG", ""},
  };
  for (const Case& c : cases) {
    const std::string joined = platform::JoinPath(c.dir, c.name);
    EXPECT_EQ(joined, c.joined) << c.dir;
    EXPECT_EQ(platform::DirectoryOf(joined), c.dirOf) << c.dir;
  }
  EXPECT_EQ(platform::NormaliseSeparators("a\\b/c\\"), "a/b/c/");
  EXPECT_EQ(platform::WithTrailingSlash("/bbs"), "/bbs/");
  EXPECT_EQ(platform::WithTrailingSlash("/bbs\\"), "/bbs/");
  EXPECT_EQ(platform::WithTrailingSlash(""), "");
}

TEST(Paths, ExistingFileIsFoundWhateverItsCase) {
  TempDir dir;
  WriteBytes(dir.File("users.bbs"), {1});
  EXPECT_EQ(platform::FindFileIgnoringCase(dir.Path(), "USERS.BBS"), dir.File("users.bbs"));
  EXPECT_EQ(platform::FindFileIgnoringCase(dir.Path(), "Users.Bbs"), dir.File("users.bbs"));
  EXPECT_EQ(platform::ResolveFile(dir.Path(), "USERS.BBS"), dir.File("users.bbs"));
  EXPECT_EQ(platform::ResolvePath(dir.Path() + "USERS.BBS"), dir.File("users.bbs"));
  // A name that is only the beginning of an existing one is no match.
  EXPECT_FALSE(platform::FindFileIgnoringCase(dir.Path(), "USERS.BB").has_value());
}

// Needs a file system that tells case apart, since both files must exist side by side. Asking for
// both spellings catches a lookup that returns whichever entry it meets first.
TEST(Paths, ExactSpellingComesFirst) {
  TempDir dir;
  WriteBytes(dir.File("exitinfo.bbs"), {1});
  WriteBytes(dir.File("ExitInfo.BBS"), {2});
  EXPECT_EQ(platform::FindFileIgnoringCase(dir.Path(), "exitinfo.bbs"), dir.File("exitinfo.bbs"));
  EXPECT_EQ(platform::FindFileIgnoringCase(dir.Path(), "ExitInfo.BBS"), dir.File("ExitInfo.BBS"));
}

TEST(Paths, NewFilesAreNamedInUpperCase) {
  TempDir dir;
  EXPECT_EQ(platform::ResolveFile(dir.Path(), "passbook.dat"), dir.File("PASSBOOK.DAT"));
  // Only the last component is put in upper case: "logs" keeps its spelling although no such
  // directory exists.
  EXPECT_EQ(platform::ResolvePath(dir.Path() + "logs\\ra.log"), dir.File("logs/RA.LOG"));
}

TEST(Paths, ChangeDirectoryAcceptsBackslashesAndOtherCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("modules/sub"));
  const std::string before = platform::CurrentDirectory();
  EXPECT_TRUE(platform::ChangeDirectory(""));
  EXPECT_TRUE(platform::ChangeDirectory(dir.Path() + "modules\\sub\\"));
  EXPECT_TRUE(platform::ChangeDirectory(before));
  EXPECT_TRUE(platform::ChangeDirectory(dir.Path() + "MODULES"));
  // The expected path is canonical because the temporary directory may be reached through a
  // symbolic link, which the system's idea of the current directory has resolved.
  EXPECT_EQ(platform::CurrentDirectory(), std::filesystem::canonical(dir.File("modules")).string());
  EXPECT_TRUE(platform::ChangeDirectory(before));
  EXPECT_FALSE(platform::ChangeDirectory(dir.Path() + "NOTHERE"));
  // A failed change leaves the process where it was.
  EXPECT_EQ(platform::CurrentDirectory(), before);
  EXPECT_TRUE(platform::DirectoryExists(dir.Path()));
  EXPECT_FALSE(platform::DirectoryExists(dir.File("NOTHERE")));
}

TEST(Paths, ProgramDirectoryIsWhereTheProgramWasStartedFrom) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("bank"));
  const std::string program = dir.File("bank/VLTRN");
  WriteBytes(program, {0});
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

  platform::SetProgramPath(program.c_str());
  EXPECT_EQ(platform::ProgramDirectory(), dir.File("bank/"));

  const std::string before = platform::CurrentDirectory();
  ASSERT_TRUE(platform::ChangeDirectory(dir.Path()));
  platform::SetProgramPath("./bank/VLTRN");
  // A relative start name is made absolute against the current directory, and its leading "./" is
  // dropped.
  EXPECT_EQ(platform::ProgramPath(), platform::CurrentDirectory() + "/bank/VLTRN");

  const char* oldPath = std::getenv("PATH");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  ::setenv("PATH", ("/nonexistent:" + dir.Path() + "bank").c_str(), 1);
  // A bare name is looked up along PATH: the missing first entry is passed over and the second
  // matches. The current directory holds no VLTRN itself, so it cannot supply the answer.
  platform::SetProgramPath("VLTRN");
  EXPECT_EQ(platform::ProgramDirectory(), dir.File("bank/"));

  // A name found nowhere: the running executable.
  platform::SetProgramPath("NO-SUCH-PROGRAM");
  EXPECT_EQ(platform::ProgramPath(), std::filesystem::read_symlink("/proc/self/exe").string());
  ::setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(platform::ChangeDirectory(before));
}

TEST(Paths, FileModifiedTimeIsLocalTime) {
  TempDir dir;
  WriteBytes(dir.File("F"), {1});
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 95 and 5 mean June 1995.
  tm.tm_year = 95;
  tm.tm_mon = 5;
  tm.tm_mday = 24;
  tm.tm_hour = 15;
  tm.tm_min = 6;
  tm.tm_sec = 42;
  // Lets mktime work out daylight saving for that date; a wrong fixed flag could move the hour
  // away from 15.
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  utimbuf times{when, when};
  ASSERT_EQ(::utime((dir.File("F")).c_str(), &times), 0);
  const auto t = platform::FileModifiedTime(dir.File("F"));
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->year, 1995);
  EXPECT_EQ(t->month, 6);
  EXPECT_EQ(t->day, 24);
  EXPECT_EQ(t->dayOfWeek, 6);  // a Saturday
  EXPECT_EQ(t->hour, 15);
  EXPECT_EQ(t->minute, 6);
  EXPECT_EQ(t->second, 42);
  EXPECT_FALSE(platform::FileModifiedTime(dir.File("NONE")).has_value());
}

// Dates past 2038 (a 32-bit time would wrap to 1901) and a file past 4 GiB,
// on every target: the clock's conversion and the file's own time stamp.
TEST(Paths, DatesAfter2038AndOffsetsPast4GiB) {
  // 2040-02-29 12:00:00 UTC, in the middle of a day in every time zone.
  const std::int64_t leapDay2040 = 2214129600;
  const platform::LocalTime t = platform::LocalTimeOf(leapDay2040);
  EXPECT_EQ(t.year, 2040);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  TempDir dir;
  WriteBytes(dir.File("F"), {1});
  const timespec times[2] = {{static_cast<std::time_t>(leapDay2040), 0}, {static_cast<std::time_t>(leapDay2040), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("F").c_str(), times, 0), 0);
  const auto stamp = platform::FileModifiedTime(dir.File("F"));
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->year, 2040);
  // A sparse file of 5 GiB: its size and a record beyond 4 GiB.
  platform::RecordFile file;
  file.Create(dir.File("BIG"), 8);
  // Record 671088640 of 8 bytes starts at byte 5368709120. The index fits in 32 bits but the
  // offset does not, so a product cut to 32 bits would land at 1 GiB.
  const std::uint64_t index = (std::uint64_t{5} << 30) / 8;
  file.Write(index, std::vector<std::uint8_t>(8, 7));
  EXPECT_EQ(file.SizeInBytes(), (std::uint64_t{5} << 30) + 8);
  EXPECT_EQ(file.Read(index), std::vector<std::uint8_t>(8, 7));
}

}  // namespace
