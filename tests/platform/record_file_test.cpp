/*
 * Exercises record files and the whole-file helpers on real files in temporary directories. A
 * record's place is its index times the record length, so the file size gives the record count,
 * and several tests close the file and compare its raw bytes through ReadBytes instead of trusting
 * RecordFile to read back its own writes. Errors that end the program run in a child process under
 * EXPECT_EXIT, which matches exit code and message; where the old contents matter, the parent
 * reads the file afterwards.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/temp_dir.h"
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/program_end.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t value) { return std::vector<std::uint8_t>(n, value); }

TEST(RecordFile, WritesAndReadsRecordsAtTheirIndex) {
  TempDir dir;
  platform::RecordFile file;
  file.Create(dir.File("DATA.DAT"), 4);
  // Record 1 goes first, at offset 4 of an empty file, so the write starts beyond the end; record
  // 0 then fills the gap. Append takes the next index, 2, at offset 8.
  file.Write(1, Filled(4, 0xBB));
  file.Write(0, Filled(4, 0xAA));
  file.Append(Filled(4, 0xCC));
  EXPECT_EQ(file.RecordCount(), 3u);
  EXPECT_EQ(file.SizeInBytes(), 12u);
  EXPECT_EQ(file.Read(1), Filled(4, 0xBB));
  EXPECT_FALSE(file.Read(3).has_value());
  file.Close();
  EXPECT_EQ(ReadBytes(dir.File("DATA.DAT")),
            (std::vector<std::uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 0xBB, 0xCC, 0xCC, 0xCC, 0xCC}));
}

// Pieces land one after the other from the record on, empty ones left out,
// and more pieces than one system call takes go in several.
TEST(RecordFile, GatheredWriteLaysThePiecesEndToEnd) {
  TempDir dir;
  platform::RecordFile file;
  file.Create(dir.File("DATA.DAT"), 2);
  file.Write(0, Filled(2, 0x11));
  std::vector<std::vector<std::uint8_t>> owned;
  // Every third piece, from k = 1 on, is empty: 833 of the 2500, which leaves 1667 pieces of 2
  // bytes. That is still more than the 1024 pieces Linux accepts in one gathered write. With
  // record 0 the file comes to 2 + 3334 = 3336 bytes.
  for (int k = 0; k < 2500; ++k) owned.push_back(k % 3 == 1 ? std::vector<std::uint8_t>{} : Filled(2, static_cast<std::uint8_t>(k)));
  std::vector<std::span<const std::uint8_t>> pieces(owned.begin(), owned.end());
  file.WriteGathered(1, pieces);
  file.Close();
  std::vector<std::uint8_t> expected = Filled(2, 0x11);
  for (const auto& piece : owned) expected.insert(expected.end(), piece.begin(), piece.end());
  ASSERT_EQ(expected.size(), 2u + 2u * 1667u);
  EXPECT_EQ(ReadBytes(dir.File("DATA.DAT")), expected);
}

TEST(RecordFile, PartialRecordAtTheEndIsNeitherCountedNorRead) {
  TempDir dir;
  WriteBytes(dir.File("DATA.DAT"), {1, 2, 3, 4, 5, 6});
  platform::RecordFile file;
  // Six bytes at 4 per record make one whole record and two bytes over. Open accepts such a file;
  // SizeIsWholeRecords is how a caller finds out.
  ASSERT_TRUE(file.Open(dir.File("DATA.DAT"), 4));
  EXPECT_EQ(file.RecordCount(), 1u);
  EXPECT_FALSE(file.SizeIsWholeRecords());
  std::vector<std::uint8_t> out(4, 0xEE);
  EXPECT_FALSE(file.Read(1, out));
  // Appending overwrites the torn record so the records stay aligned.
  file.Append(Filled(4, 9));
  file.Close();
  EXPECT_EQ(ReadBytes(dir.File("DATA.DAT")), (std::vector<std::uint8_t>{1, 2, 3, 4, 9, 9, 9, 9}));
}

TEST(RecordFile, OpenOfMissingFileFailsAndOpenOrCreateCreatesIt) {
  TempDir dir;
  platform::RecordFile file;
  EXPECT_FALSE(file.Open(dir.File("NONE.DAT"), 10));
  // A failed Open leaves the object closed and fit for another try, and the same object is opened
  // again below.
  EXPECT_FALSE(file.IsOpen());
  file.OpenOrCreate(dir.File("NONE.DAT"), 10);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.RecordCount(), 0u);
  file.Write(0, Filled(10, 1));
  file.Close();
  // Existing contents survive a second OpenOrCreate.
  file.OpenOrCreate(dir.File("NONE.DAT"), 10);
  EXPECT_EQ(file.RecordCount(), 1u);
}

TEST(RecordFile, TruncateAndMove) {
  TempDir dir;
  platform::RecordFile file;
  file.Create(dir.File("DATA.DAT"), 2);
  for (int i = 0; i < 5; ++i) file.Append(Filled(2, static_cast<std::uint8_t>(i)));
  // The argument counts records, not bytes: five records of 2 bytes are cut to two, 4 bytes in
  // all.
  file.Truncate(2);
  platform::RecordFile moved = std::move(file);
  // The source is read after the move on purpose: it must report itself closed, with the open file
  // and its path now belonging to the new object.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(moved.RecordCount(), 2u);
  EXPECT_EQ(moved.Path(), dir.File("DATA.DAT"));
}

// Root passes every permission check; the child that meets them runs as nobody.
void BecomeUnprivileged() {
  // The group has to be changed first, because once the user is no longer root the process may not
  // change it. This cannot be undone, so call it only in a death test's child.
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(97);
}

TEST(RecordFileDeathTest, AFileThatMayOnlyBeReadIsReadAndAWriteReportsTheRefusal) {
  TempDir dir;
  // The child runs as another user when the tests run as root, and needs search permission on the
  // directory to reach the file at all.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string path = dir.File("DATA.DAT");
  WriteBytes(path, Filled(8, 5));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Open must succeed on a file that is only readable, while OpenForWriting returns false; after
  // Open, the refusal surfaces at the first Write, with the text for EACCES. Exit codes 95 to 97
  // tell which earlier step went wrong.
  EXPECT_EXIT(
      {
        BecomeUnprivileged();
        platform::RecordFile file;
        if (file.OpenForWriting(path, 4)) std::_Exit(96);
        if (!file.Open(path, 4) || file.Read(1) != Filled(4, 5)) std::_Exit(95);
        file.Write(0, Filled(4, 1));
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), std::string("DATA\\.DAT: ") + std::strerror(EACCES));
  EXPECT_EQ(ReadBytes(path), Filled(8, 5));
}

TEST(RecordFileDeathTest, WriteErrorIsARunTimeError) {
  TempDir dir;
  const std::string path = dir.File("DATA.DAT");
  WriteBytes(path, {});
  // Record 1024 of 8 bytes starts at offset 8192, past the 4096-byte limit, so the write fails
  // with EFBIG. SIGXFSZ must be ignored first, since by default it kills the process before the
  // error can be reported. The limit is set in the child so that the other tests keep theirs.
  EXPECT_EXIT(
      {
        platform::RecordFile file;
        if (!file.Open(path, 8)) std::exit(99);
        // A file size limit makes the write fail as a full disk does (it
        // leaves room for the report on standard error).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(98);
        file.Write(1024, Filled(8, 1));
        file.Sync();
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "DATA.DAT.*" + std::string(std::strerror(EFBIG)));
}

TEST(RecordFileDeathTest, CreateInMissingDirectoryIsARunTimeError) {
  TempDir dir;
  // Create makes the file but not the directories above it, and a failure ends the program where a
  // failed Open would return false.
  EXPECT_EXIT(
      {
        platform::RecordFile file;
        file.Create(dir.File("NO/SUCH.DAT"), 8);
      },
      ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "SUCH\\.DAT");
}

TEST(WholeFile, ReadOfMissingFileIsEmptyOptional) {
  TempDir dir;
  EXPECT_FALSE(platform::ReadWholeFile(dir.File("NONE")).has_value());
  WriteBytes(dir.File("F"), {7, 8, 9});
  EXPECT_EQ(platform::ReadWholeFile(dir.File("F")), (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST(WholeFile, TextLinesEndAtLfOrCrLfAndStopAtCtrlZ) {
  TempDir dir;
  EXPECT_FALSE(platform::ReadTextLines(dir.File("NONE")).has_value());
  // The literal is split after \x1a because a hex escape takes in all hex digits that follow, and
  // the "a" and "f" of "after" are hex digits. The empty third line is kept, "last" counts as a
  // line although Ctrl-Z ends it, and what follows is dropped.
  const std::string text = "one\r\ntwo\n\nlast\x1a" "after\n";
  WriteBytes(dir.File("T"), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(platform::ReadTextLines(dir.File("T")), (std::vector<std::string>{"one", "two", "", "last"}));
  // The last line has no LF, yet it is returned, and its trailing CR is still removed.
  const std::string unended = "a\nb\r";
  WriteBytes(dir.File("U"), std::vector<std::uint8_t>(unended.begin(), unended.end()));
  EXPECT_EQ(platform::ReadTextLines(dir.File("U")), (std::vector<std::string>{"a", "b"}));
}

TEST(WholeFile, AtomicWriteReplacesContentKeepsModeAndLeavesNoWorkFile) {
  TempDir dir;
  const std::string path = dir.File("VLTRN.DAT");
  WriteBytes(path, Filled(300, 1));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The new content is shorter than the old, 272 bytes against 300, so a rewrite that failed to
  // drop the old tail would show in the comparison.
  platform::WriteFileAtomically(path, Filled(272, 2));
  EXPECT_EQ(ReadBytes(path), Filled(272, 2));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(WholeFileDeathTest, FailedAtomicWriteLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("VLTRN.DAT");
  WriteBytes(path, Filled(16, 1));
  // A directory where the work file would go makes the rewrite fail half way.
  std::filesystem::create_directory(path + ".$$$");
  EXPECT_EXIT(platform::WriteFileAtomically(path, Filled(8, 2)),
              ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "VLTRN");
  // All 16 old bytes must remain: the failure has to come before anything happens to the data file
  // itself.
  EXPECT_EQ(ReadBytes(path), Filled(16, 1));
}

TEST(WholeFile, ReplaceFileRenamesTheWorkFileOverTheDataFile) {
  TempDir dir;
  WriteBytes(dir.File("DATA.DAT"), {1});
  WriteBytes(dir.File("$WORK$.TMP"), {2, 2});
  // The work file is the first argument and the data file the second; the old content of the data
  // file is lost.
  platform::ReplaceFile(dir.File("$WORK$.TMP"), dir.File("DATA.DAT"));
  EXPECT_EQ(ReadBytes(dir.File("DATA.DAT")), (std::vector<std::uint8_t>{2, 2}));
  EXPECT_FALSE(platform::FileExists(dir.File("$WORK$.TMP")));
}

TEST(FileOperations, ExistsDeleteRename) {
  TempDir dir;
  EXPECT_FALSE(platform::FileExists(dir.File("A")));
  EXPECT_FALSE(platform::FileExists(dir.Path()));  // a directory is no file
  WriteBytes(dir.File("A"), {1});
  EXPECT_TRUE(platform::FileExists(dir.File("A")));
  EXPECT_TRUE(platform::RenameFile(dir.File("A"), dir.File("B")));
  EXPECT_FALSE(platform::FileExists(dir.File("A")));
  EXPECT_TRUE(platform::DeleteFile(dir.File("B")));
  // Deleting or renaming a file that is not there returns false and does not end the program,
  // unlike the write errors above.
  EXPECT_FALSE(platform::DeleteFile(dir.File("B")));
  EXPECT_FALSE(platform::RenameFile(dir.File("B"), dir.File("C")));
}

}  // namespace

namespace {

// Files, a directory and a path that is not there: the first two are
// flushed, the last passed over; the files are as they were.
TEST(RecordFile, SyncTogetherFlushesWhatIsThere) {
  TempDir dir;
  WriteBytes(dir.File("A.DAT"), {1, 2, 3});
  WriteBytes(dir.File("B.DAT"), {4});
  platform::SyncTogether({dir.File("A.DAT"), dir.File("B.DAT"), dir.Path(), dir.File("GONE.DAT")});
  // An empty list is allowed and does nothing that the checks below could see.
  platform::SyncTogether({});
  EXPECT_EQ(ReadBytes(dir.File("A.DAT")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes(dir.File("B.DAT")), (std::vector<std::uint8_t>{4}));
  // Flushing must not create the path that was missing.
  EXPECT_FALSE(platform::FileExists(dir.File("GONE.DAT")));
}

}  // namespace
