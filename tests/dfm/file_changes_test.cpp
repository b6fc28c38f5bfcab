// Record deletion and the correction entries, checked on the files' bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/seal.h"
#include "datafile-manager/correction.h"
#include "datafile-manager/delete_record.h"
#include "platform/clock.h"
#include "support/passbook_bytes.h"
#include "support/temp_dir.h"

namespace dfm {
namespace {

using testsupport::PassbookAmounts;
using testsupport::PassbookAmountsAt;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Runs each test inside a temporary directory, because the code under test is given its data
// files, such as BANKINFO.DAT, by bare name and so finds them in the working directory.
class InDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a null buffer getcwd allocates one of the right size, which is why TearDown has to free
    // it.
    old_ = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
  }
  void TearDown() override {
    // TearDown runs before dir_ is destroyed, so the process has left the directory by then and
    // the next test starts from the old place.
    ASSERT_EQ(::chdir(old_), 0);
    std::free(old_);
  }
  TempDir dir_;
  char* old_ = nullptr;
};

using DeleteRecordAtTest = InDirectory;

TEST_F(DeleteRecordAtTest, RemovesOneRecordKeepsTheOrderAndLeavesNoWorkFile) {
  std::vector<std::uint8_t> bytes;
  // Each byte of a record holds the record's number, so record r starts at offset 7 * (r - 1) and
  // a shifted record is told from one byte.
  for (std::uint8_t r = 1; r <= 10; ++r)
    for (int i = 0; i < 7; ++i) bytes.push_back(r);
  WriteBytes("CHEQUES.DAT", bytes);
  DeleteRecordAt("CHEQUES.DAT", 7, 3);
  const auto after = ReadBytes("CHEQUES.DAT");
  ASSERT_EQ(after.size(), 63u);
  EXPECT_EQ(after[0], 1);
  EXPECT_EQ(after[7], 2);
  EXPECT_EQ(after[14], 4);  // the former record 4 is now record 3
  // 70 bytes less one record leave 63, and the last of them still belongs to the former record 10.
  EXPECT_EQ(after[62], 10);
  EXPECT_NE(::access("$$TMP$$.$$$", F_OK), 0);

  DeleteRecordAt("CHEQUES.DAT", 7, 99);  // beyond the end: unchanged
  EXPECT_EQ(ReadBytes("CHEQUES.DAT"), after);
  DeleteRecordAt("MISSING.DAT", 7, 1);  // nothing to do
  EXPECT_NE(::access("MISSING.DAT", F_OK), 0);
}

BankAccount Account(const std::string& name, std::int32_t timeBanked, std::int32_t kbBanked) {
  BankAccount a;
  a.userName = name;
  a.timeBanked = timeBanked;
  a.kbBanked = kbBanked;
  // Sealing comes last so that the seal is made over the final field values.
  SealRecord(a);
  return a;
}

void WriteAccounts(const std::vector<BankAccount>& accounts) {
  std::vector<std::uint8_t> bytes;
  for (const BankAccount& a : accounts) {
    const auto r = EncodeRecord(a);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  WriteBytes("BANKINFO.DAT", bytes);
}

// The cases fix the order of the four slots: KB down, KB up, minutes down, minutes up. Banked
// minutes going from 100 to 150 therefore give {0, 0, 0, 50}.
TEST(BalanceCorrections, OneEntryPerChangedAmountLoansFirst) {
  BankAccount before, after;
  before.timeBanked = 100;
  after.timeBanked = 150;
  ASSERT_EQ(BalanceCorrections(before, after), (std::vector<Correction>{{0, 0, 0, 50}}));

  before = after = BankAccount{};
  before.kbBanked = 500;
  after.kbBanked = 200;
  EXPECT_EQ(BalanceCorrections(before, after), (std::vector<Correction>{{300, 0, 0, 0}}));

  // A loan uses the same slots as the balance of its currency: a time loan that grows by 30 fills
  // the fourth slot, one paid back fills the third.
  before = after = BankAccount{};
  after.timeLoan = 30;
  EXPECT_EQ(BalanceCorrections(before, after), (std::vector<Correction>{{0, 0, 0, 30}}));
  EXPECT_EQ(BalanceCorrections(after, before), (std::vector<Correction>{{0, 0, 30, 0}}));

  before = after = BankAccount{};
  before.kbLoan = -40;  // loans count by their size
  after.kbLoan = 10;
  before.timeBanked = 5;
  after.timeBanked = 1;
  after.kbBanked = 7;
  // The KB loan shrinks from size 40 to 10, giving 30 in the first slot. The banked minutes (5 to
  // 1) follow, then the banked KB (0 to 7), so the order of the entries matters here as well as
  // their values.
  EXPECT_EQ(BalanceCorrections(before, after),
            (std::vector<Correction>{{30, 0, 0, 0}, {0, 0, 4, 0}, {0, 7, 0, 0}}));
  EXPECT_TRUE(BalanceCorrections(before, before).empty());
}

// Gives a constant local time, so the stamp in the passbook entry can be compared byte by byte.
class FixedClock : public platform::Clock {
 public:
  platform::LocalTime Now() override {
    platform::LocalTime t;
    t.year = 1995;
    t.month = 12;
    t.day = 21;
    t.hour = 16;
    t.minute = 4;
    t.second = 32;
    return t;
  }
};

using PostCorrectionTest = InDirectory;

TEST_F(PostCorrectionTest, AppendsACorEntryWithTheStoredBalances) {
  FixedClock clock;
  platform::SetClock(&clock);
  // The wanted account is the second one and is stored with blanks and mixed case, so the lookup
  // has to pass a stranger and ignore both differences.
  WriteAccounts({Account("OTHER", 1, 2), Account("  Sysop Sam ", 100, 700)});
  // One entry's length of filler: the new entry must start at offset 60, after what is already
  // there.
  WriteBytes("PASSBOOK.DAT", std::vector<std::uint8_t>(60, 0xAA));
  PostCorrection("SYSOP SAM", Correction{1, 2, 3, 50});
  // The clock is a local object, so it is taken out before it goes out of scope.
  platform::SetClock(nullptr);

  const auto b = ReadBytes("PASSBOOK.DAT");
  ASSERT_EQ(b.size(), 120u);
  // The name is stored with its length first: 9, then the nine characters.
  EXPECT_EQ(b[60], 9);
  EXPECT_EQ(std::string(b.begin() + 61, b.begin() + 70), "SYSOP SAM");
  // 16:04:32 -> time word 0x8090; 1995-12-21 -> date word 0x1F95.
  EXPECT_EQ(b[91], 0x90);
  // The words are stored low byte first. Time: 16 * 2048 + 4 * 32 + 32 / 2 = 0x8090; date: (1995 -
  // 1980) * 512 + 12 * 32 + 21 = 0x1F95.
  EXPECT_EQ(b[92], 0x80);
  EXPECT_EQ(b[93], 0x95);
  EXPECT_EQ(b[94], 0x1F);
  EXPECT_EQ(b[95], 3);  // COR
  // After the four correction amounts come the account's stored KB (700) and minutes (100), as
  // they stand in the file; the correction is not added to them.
  EXPECT_EQ(PassbookAmountsAt(b, 60), (PassbookAmounts{1, 2, 3, 50, 700, 100}));
}

TEST_F(PostCorrectionTest, NothingWithoutTheAccountOrThePassbook) {
  WriteAccounts({Account("ALICE", 1, 2)});
  PostCorrection("BOB", Correction{0, 0, 0, 5});
  EXPECT_NE(::access("PASSBOOK.DAT", F_OK), 0);  // not created here
  PostCorrection("ALICE", Correction{0, 0, 0, 5});
  EXPECT_NE(::access("PASSBOOK.DAT", F_OK), 0);
  // An existing but empty passbook separates the two conditions: BOB still gets no entry because
  // he has no account.
  WriteBytes("PASSBOOK.DAT", {});
  PostCorrection("BOB", Correction{0, 0, 0, 5});
  EXPECT_EQ(ReadBytes("PASSBOOK.DAT").size(), 0u);
  const std::string longName(35, 'L');
  WriteAccounts({Account(longName, 1, 2)});
  PostCorrection(longName, Correction{0, 0, 0, 5});
  const auto b = ReadBytes("PASSBOOK.DAT");
  ASSERT_EQ(b.size(), 60u);
  EXPECT_EQ(b[0], 30);  // the name is cut to 30
}

TEST_F(PostCorrectionTest, AWriteProtectedPassbookIsSkippedLikeAMissingOne) {
  WriteAccounts({Account("ALICE", 1, 2)});
  WriteBytes("PASSBOOK.DAT", std::vector<std::uint8_t>(60, 0xAA));
  // The child below may run as another user, who needs search permission on the directory to reach
  // the files in it.
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod("PASSBOOK.DAT", 0444), 0);
  // The statement runs in a child process, so giving up root there leaves the test process as it
  // was. The group is changed first, since after setuid the right to do so is gone. Exit code 97
  // tells a failed switch from a PostCorrection that did not return normally.
  EXPECT_EXIT(
      {
        // Root passes every permission check: the child meets it as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(97);
        PostCorrection("ALICE", Correction{0, 0, 0, 5});
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes("PASSBOOK.DAT").size(), 60u);
}

}  // namespace
}  // namespace dfm
