/*
 * Pins how a connection speed picks one of six per-class values, and how LoadConfig turns
 * VLTRN.CFG into gConfig and gSession. A test of loading writes bytes, usually the default record
 * changed at fixed offsets, to the directory gCall.dataDirectory names, then loads them.
 * Successful loads are checked through the globals; refusals end the process, so they run as death
 * tests that check exit code and message.
 */
#include "door/bank/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "common/real6.h"
#include "door/bank/call_state.h"
#include "door/runtime/door_session.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

TEST(SpeedClass, ByConnectionSpeed) {
  BankConfig config;
  // Speed 0 takes its class from here, so the first row expects 3; with 1, falling into the lowest
  // band would look the same.
  config.localSpeedClass = 3;
  // Rows sit on both sides of the boundaries: 2399 is class 1 and 2400 class 2, 28800 is still 5
  // and 28801 already 6. The classes do not simply rise with speed, as 38400 and 57600 drop back
  // to 4.
  const std::pair<unsigned, int> cases[] = {
      {0, 3},      {1, 1},      {300, 1},    {2399, 1},   {2400, 2},   {9599, 2},   {9600, 3},
      {14399, 3},  {14400, 4},  {19200, 4},  {21599, 4},  {21600, 5},  {28800, 5},  {28801, 6},
      {33600, 6},  {38400, 4},  {57600, 4},  {115200, 6},
  };
  for (const auto& [baud, expected] : cases) EXPECT_EQ(SpeedClassFor(baud, config), expected) << baud;
  config.localSpeedClass = 0;  // a damaged file still indexes inside the arrays
  EXPECT_EQ(SpeedClassFor(0, config), 1);
}

TEST(SpeedClass, PerClassValueTakesTheElementOfTheClass) {
  const PerClass values{10, 20, 30, 40, 50, 60};
  SetSpeedClass(1);
  EXPECT_EQ(PerClassValue(values), 10);
  SetSpeedClass(6);
  EXPECT_EQ(SpeedClass(), 6);
  EXPECT_EQ(PerClassValue(values), 60);
  // Class 9 lies past the six elements and reads the last one, 60, instead of running off the
  // array.
  SetSpeedClass(9);
  EXPECT_EQ(PerClassValue(values), 60);
}

class LoadConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCall.dataDirectory = dir.Path();
    // LoadConfig ends the program when the module directory is absent, so tests that expect a load
    // to succeed need it in place first.
    std::filesystem::create_directory(dir.File("modules"));
  }

  // The defaults with a few fields changed at their literal offsets.
  Bytes Config(const std::string& modulesPath) {
    // Starting from the defaults keeps the other fields acceptable, so a test meets only the
    // damage it adds itself.
    BankConfig defaults;
    SetConfigDefaults(defaults);
    const auto encoded = EncodeRecord(defaults);
    Bytes b(encoded.begin(), encoded.end());
    PutText(b, 1495, modulesPath);
    // Six different values, 2 to 7, in neighbouring bytes: two colours swapped on the way to the
    // session would show.
    for (std::size_t i = 0; i < 6; ++i) b[1607 + i] = static_cast<std::uint8_t>(2 + i);
    return b;
  }

  TempDir dir;
};

TEST_F(LoadConfigTest, ReadsTheFileAndHandsTheColoursToTheSession) {
  WriteBytes(dir.File("VLTRN.CFG"), Config(dir.File("modules\\")));
  LoadConfig();
  EXPECT_EQ(gConfig.modulesPath, dir.File("modules"));
  EXPECT_EQ(gConfig.bbsType, 1);
  EXPECT_EQ(gSession.colourB, 2);
  EXPECT_EQ(gSession.colourN, 3);
  EXPECT_EQ(gSession.colourP, 4);
  EXPECT_EQ(gSession.colourH, 5);
  EXPECT_EQ(gSession.statusForeground, 6);
  EXPECT_EQ(gSession.statusBackground, 7);
}

// A real stored outside its range (another tool, a damaged file) counts as
// its nearest bound.
TEST_F(LoadConfigTest, RealsOutsideTheirRangesTakeTheNearestBound) {
  Bytes b = Config(dir.File("modules"));
  const auto putReal = [&](std::size_t at, double value) {
    const auto real = EncodeReal6(value);
    std::copy(real.begin(), real.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  putReal(140, 1e30);    // pauseSeconds
  putReal(164, -0.5);    // timeInterestRate
  putReal(722, 3.0);     // bankRobWinKb
  // Offset 851: the third element of an array that starts at 740 with 41 bytes each, and the field
  // 29 bytes into it.
  putReal(740 + 41 * 2 + 29, -2.0);  // robPenalties[2].timeLeftFineRate
  putReal(146, 0.25);    // investmentRate, in range
  WriteBytes(dir.File("VLTRN.CFG"), b);
  LoadConfig();
  EXPECT_EQ(gConfig.pauseSeconds, 60.0);
  EXPECT_EQ(gConfig.timeInterestRate, 0.0);
  EXPECT_EQ(gConfig.bankRobWinKb, 1.0);
  EXPECT_EQ(gConfig.robPenalties[2].timeLeftFineRate, 0.0);
  EXPECT_EQ(gConfig.investmentRate, DecodeReal6(EncodeReal6(0.25)));
}

TEST_F(LoadConfigTest, FoundInLowerCaseAndWithAnEmptyModulePath) {
  WriteBytes(dir.File("vltrn.cfg"), Config(""));
  const std::string before = platform::CurrentDirectory();
  LoadConfig();
  // The door's own directory, whatever the current one.
  EXPECT_EQ(gConfig.modulesPath, platform::WithTrailingSlash(dir.Path()));
  EXPECT_EQ(platform::CurrentDirectory(), before);
}

// A relative module path is the door's subdirectory, never one of the
// directory the BBS started the door in.
TEST_F(LoadConfigTest, ARelativeModulePathIsInTheDoorsDirectory) {
  WriteBytes(dir.File("VLTRN.CFG"), Config("modules\\"));
  TempDir elsewhere;
  // A directory of the same name where the door was started: resolving against the current
  // directory would succeed here with the wrong path, not fail.
  std::filesystem::create_directory(elsewhere.File("modules"));
  const std::string before = platform::CurrentDirectory();
  ASSERT_TRUE(platform::ChangeDirectory(elsewhere.Path()));
  LoadConfig();
  const std::string cwd = platform::CurrentDirectory();
  ASSERT_TRUE(platform::ChangeDirectory(before));
  EXPECT_EQ(gConfig.modulesPath, platform::JoinPath(dir.Path(), "modules"));
  EXPECT_EQ(platform::WithTrailingSlash(cwd), platform::WithTrailingSlash(elsewhere.Path()));

  // Only in the starting directory: not found.
  std::filesystem::remove(dir.File("modules"));
  ASSERT_TRUE(platform::ChangeDirectory(elsewhere.Path()));
  EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(0), "External module path, modules not found!");
  ASSERT_TRUE(platform::ChangeDirectory(before));
}

// Bytes of the right size that no writer of VLTRN.CFG stores are a damaged
// file, said as such, not some setting further on.
TEST_F(LoadConfigTest, DamagedBytesAreReportedAsADamagedFile) {
  Bytes random(BankConfig::kSize);
  // A fixed seed gives the same bytes on every run. The top byte is taken because the low bits of
  // such a generator repeat after short periods.
  std::uint32_t x = 12345;
  for (auto& b : random) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  WriteBytes(dir.File("VLTRN.CFG"), random);
  EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(2),
              "VLTRN\\.CFG: damaged \\(.*\\); restore it, or write a new one with VXSETUP init --force");
  // Each row spoils one byte of a good record, so the message can be held to one field. A length
  // of 100 is the first above the 99 that fit.
  const struct {
    std::size_t offset;
    std::uint8_t value;
    const char* says;
  } cases[] = {{1295, 100, "bbsName: a length of 100 in a text of up to 99 characters"},
               {38, 255, "logPath: a length of 255"},
               {1613, 2, "collectLoansNightly: 2 where only 0 or 1 belongs"}};
  for (const auto& c : cases) {
    Bytes b = Config(dir.File("modules"));
    b[c.offset] = c.value;
    WriteBytes(dir.File("VLTRN.CFG"), b);
    EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(2), c.says) << c.says;
  }
}

TEST_F(LoadConfigTest, MissingFileRefusesToStart) {
  // A missing file or module directory ends with code 0, where a damaged file ends with 2.
  EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(0), "VLTRN\\.CFG not found, please run VXSETUP\n");
}

TEST_F(LoadConfigTest, MissingModuleDirectoryRefusesToStart) {
  WriteBytes(dir.File("VLTRN.CFG"), Config(dir.File("NOMODS\\")));
  EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(0), "External module path, .*NOMODS not found!");
}

TEST_F(LoadConfigTest, ShortFileIsARunTimeError) {
  WriteBytes(dir.File("VLTRN.CFG"), Bytes(5690, 0));
  EXPECT_EXIT(LoadConfig(), ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "VLTRN\\.CFG");
}

}  // namespace
