// The room the night needs, looked at before it begins, with the free space
// given by a stand-in figure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "door/bank/call_state.h"
#include "door/maintenance/maintenance.h"
#include "door/maintenance/night_space.h"
#include "platform/free_space.h"
#include "platform/local_console.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

class NightSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCall.dataDirectory = dir.Path();
    // Ten accounts, two investments and a message base of three headers.
    WriteBytes(dir / "BANKINFO.DAT", testsupport::Patterned(10 * 1313));
    WriteBytes(dir / "INVEST.DAT", testsupport::Patterned(2 * 133));
    WriteBytes(dir / "VXMSGHDR.DAT", testsupport::Patterned(3 * 129));
    WriteBytes(dir / "VXMSGTXT.DAT", testsupport::Patterned(500));
  }
  void TearDown() override { platform::SetFreeSpaceProbe({}); }
  void Free(std::optional<std::uint64_t> bytes) {
    platform::SetFreeSpaceProbe([bytes](const std::string&) { return bytes; });
  }
  TempDir dir;
};

// The files written anew, 3 passbook entries of 60 bytes per account, an
// entry, a header and a line of text per investment, and 1 MiB for the
// journal.
constexpr std::uint64_t kRewritten = 13130 + 266 + 387 + 500;
constexpr std::uint64_t kAdded = 10 * 3 * 60 + 2 * (60 + 129 + 128) + 1048576;

TEST_F(NightSpaceTest, TheFiguresOfTheFilesTheNightRewritesAndAdds) {
  Free(12345);
  const NightSpace space = MeasureNightSpace();
  EXPECT_EQ(space.rewritten, kRewritten);
  EXPECT_EQ(space.added, kAdded);
  EXPECT_EQ(space.Needed(), 1065293u);
  EXPECT_TRUE(space.known);
  EXPECT_EQ(space.free, 12345u);
}

TEST_F(NightSpaceTest, ANightThatDoesNotFitIsRefusedUpFrontWithTheFigures) {
  const auto bank = ReadBytes(dir / "BANKINFO.DAT");
  Free(kRewritten + kAdded - 1);
  EXPECT_EXIT(
      {
        platform::SetConsole(platform::MakeHeadlessConsole());
        RunMaintenance();
      },
      ::testing::ExitedWithCode(1),
      "Fatal error: not enough free space in .* for the nightly maintenance: it needs 1,065,293 bytes "
      "\\(14,283 bytes for the files it writes anew, 1,051,010 bytes for what it adds\\) and 1,065,292 bytes "
      "are free.  Nothing was changed and the bank stays open");
  // No journal closes the bank, and nothing was written.
  EXPECT_FALSE(std::filesystem::exists(dir / "VLTRN.JNL"));
  EXPECT_FALSE(std::filesystem::exists(dir / "PASSBOOK.DAT"));
  EXPECT_EQ(ReadBytes(dir / "BANKINFO.DAT"), bank);
}

TEST_F(NightSpaceTest, ANightThatFitsOrAnUnknownFigureGoesOn) {
  Free(kRewritten + kAdded);
  RefuseNightWithoutRoom();
  Free(std::nullopt);
  RefuseNightWithoutRoom();
  // The system's own figure for a real directory.
  platform::SetFreeSpaceProbe({});
  EXPECT_TRUE(platform::FreeBytes(dir.Path()).has_value());
  EXPECT_FALSE(platform::FreeBytes(dir / "NO-SUCH-DIRECTORY").has_value());
}

// A BANKINFO.DAT that is a link is refused before the night begins, so the
// night never turns it into a plain file of its own beside the file it
// pointed at.
TEST_F(NightSpaceTest, ALinkedBankFileIsRefusedBeforeTheNight) {
  TempDir elsewhere;
  std::filesystem::rename(dir / "BANKINFO.DAT", elsewhere / "BANKINFO.DAT");
  std::filesystem::create_symlink(elsewhere / "BANKINFO.DAT", dir / "BANKINFO.DAT");
  const auto bank = ReadBytes(elsewhere / "BANKINFO.DAT");
  Free(std::uint64_t{1} << 40);
  EXPECT_EXIT(
      {
        platform::SetConsole(platform::MakeHeadlessConsole());
        RunMaintenance();
      },
      ::testing::ExitedWithCode(2), "BANKINFO.DAT: a symbolic link, not a plain file");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "BANKINFO.DAT"));
  EXPECT_EQ(ReadBytes(elsewhere / "BANKINFO.DAT"), bank);
  EXPECT_FALSE(std::filesystem::exists(dir / "VLTRN.JNL"));
}

}  // namespace
