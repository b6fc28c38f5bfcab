/*
 * Checks the removal of one fixed-length record, numbered from 1, from a plain file. Each test
 * gets a fresh directory, and most write a file there, call DeleteFileRecord and compare the bytes
 * left. The directory listing shows that no work file stays behind and that a missing file is not
 * created.
 */
#include "common/delete_file_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DeleteFileRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs in parallel out of each other's directory.
    dir_ = fs::temp_directory_path() / ("vx_delrec_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& contents) {
    const fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the caller goes on.
    std::ofstream(p, std::ios::binary) << contents;
    return p.string();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Directory order is unspecified, which does no harm while the tests expect at most one name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

TEST_F(DeleteFileRecordTest, RemovesOneRecord) {
  const struct {
    std::int32_t number;
    const char* after;
  } cases[] = {
      {1, "BBBCCCDD"},  // the first
      {2, "AAACCCDD"},
      {3, "AAABBBDD"},
      {4, "AAABBBCCC"},    // a partial record at the end goes
      {5, "AAABBBCCCDD"},  // beyond the end: unchanged
      {0, "AAABBBCCCDD"},
      {-3, "AAABBBCCCDD"},
  };
  // Record n starts at byte (n - 1) * 3. Number 4 starts at 9 and finds two of the 11 bytes,
  // number 5 would start at 12.
  for (const auto& c : cases) {
    const std::string path = Write("DATA.DAT", "AAABBBCCCDD");
    DeleteFileRecord(path, c.number, 3);
    EXPECT_EQ(Read(path), c.after) << c.number;
    EXPECT_EQ(Names(), std::vector<std::string>{"DATA.DAT"}) << "no work file is left";
  }
}

TEST_F(DeleteFileRecordTest, CopiesBeyondOneBlock) {
  // 25 records of 4000 bytes: the copy runs in several blocks around the gap.
  std::string contents;
  for (int r = 0; r < 25; ++r) contents += std::string(4000, static_cast<char>('a' + r));
  const std::string path = Write("BIG.DAT", contents);
  DeleteFileRecord(path, 11, 4000);
  std::string expected = contents;
  // Record 11 starts at 10 * 4000 = 40000, so the run of 'k' disappears.
  expected.erase(10 * 4000, 4000);
  EXPECT_EQ(Read(path), expected);
}

TEST_F(DeleteFileRecordTest, TheLastRecordLeavesAnEmptyFile) {
  const std::string path = Write("ONE.DAT", "XYZ");
  DeleteFileRecord(path, 1, 3);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(Read(path), "");
}

TEST_F(DeleteFileRecordTest, AMissingFileIsLeftAlone) {
  DeleteFileRecord((dir_ / "NONE.DAT").string(), 1, 3);
  EXPECT_TRUE(Names().empty());
}

TEST_F(DeleteFileRecordTest, FindsTheFileWhateverItsLetterCase) {
  const std::string lower = Write("cheques.dat", "AAABBB");
  DeleteFileRecord((dir_ / "CHEQUES.DAT").string(), 1, 3);
  EXPECT_EQ(Read(lower), "BBB");
  // The rewritten file must keep the spelling it had on disk, not take that of the path asked for.
  EXPECT_EQ(Names(), std::vector<std::string>{"cheques.dat"});
}

}  // namespace
