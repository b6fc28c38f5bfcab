// The user editor on the cell model: the form, the corrections it journals,
// the seal it writes, deletion and the seal check before the list.
#include "common/records/passbook_entry.h"
#include "common/text.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/keys.h"
#include "dfm/dfm_fixture.h"
#include "support/passbook_bytes.h"

namespace dfm::testing {
namespace {

using testsupport::PassbookAmounts;
using testsupport::PassbookAmountsAt;
using UserEditorTest = ManagerScreenTest;

// Size in bytes of one encoded account, so record n, counted from 0, starts at n * 1313 in
// BANKINFO.DAT and the file's size tells how many records it holds.
constexpr std::size_t kAccount = 1313;

TEST_F(UserEditorTest, RaisingTimeBankedJournalsOneCorrectionAndSealsTheRecord) {
  std::vector<BankAccount> accounts = NumberedAccounts(2);
  accounts[1].timeBanked = 100;
  accounts[1].kbBanked = 70;
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  harness::WriteFileBytes("PASSBOOK.DAT", {});
  Keys().Extended(kScanDown);  // the second account
  Keys().Type("\r");
  Keys().Extended(kScanDown, 2);  // name, location, then time banked
  Keys().Type("\b\b\b150\x1b");
  Keys().Type("\x1b");
  UserEditor();

  // The form as it was drawn, on the first key read in it.
  const auto& form = Shots()[2];
  EXPECT_EQ(RowOf(form, 10).substr(12, 55), "\xDA" + std::string(53, '\xC4') + "\xBF");
  EXPECT_EQ(RowOf(form, 11).substr(14, 21), "Name       : USER 02 ");
  EXPECT_EQ(AttrOf(form, 15, 11), 7);
  EXPECT_EQ(AttrOf(form, 28, 11), 31);  // the name is being edited
  EXPECT_EQ(RowOf(form, 13).substr(14, 45), "Time Banked: 100          KB Banked  : 70    ");
  EXPECT_EQ(AttrOf(form, 28, 13), 15);
  EXPECT_EQ(RowOf(form, 17).substr(14, 42), "Insurance  : 0   Days     Robbing    : No ");
  EXPECT_EQ(RowOf(form, 18).substr(14, 44), "Rob Penalty: Does Not Exist                 ");
  EXPECT_EQ(RowOf(form, 19).substr(14, 53), "Host User  : 0            (0 = not bound)           \xB3");
  // The shadow: what was there before (the list's blanks), in attribute 8.
  EXPECT_EQ(AttrOf(form, 68, 11), 8);
  EXPECT_EQ(AttrOf(form, 69, 20), 8);
  EXPECT_EQ(AttrOf(form, 15, 21), 8);
  EXPECT_EQ(AttrOf(form, 69, 21), 8);
  EXPECT_EQ(AttrOf(form, 14, 21), 7);
  EXPECT_EQ(AttrOf(form, 70, 11), 7);
  // Back in the list, the line shows the new balance.
  EXPECT_EQ(RowOf(Shots().back(), 5).substr(49, 12), "         150");

  const harness::Bytes passbook = FileBytes("PASSBOOK.DAT");
  ASSERT_EQ(passbook.size(), 60u);
  EXPECT_EQ(passbook[0], 7);
  EXPECT_EQ(std::string(passbook.begin() + 1, passbook.begin() + 8), "USER 02");
  EXPECT_EQ(passbook[35], 3);
  EXPECT_EQ(PassbookAmountsAt(passbook, 0), (PassbookAmounts{0, 0, 0, 50, 70, 100}));

  const harness::Bytes bank = FileBytes("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), 2 * kAccount);
  EXPECT_EQ(I32At(bank, kAccount + 266), 150);
  EXPECT_EQ(I32At(bank, kAccount + 270), 70);
  const std::span<const std::uint8_t> saved(bank.data() + kAccount, kAccount);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(saved));
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(std::span<const std::uint8_t>(bank.data(), kAccount)));
}

TEST_F(UserEditorTest, AnEmptiedNumberFieldStoresZero) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].timeBanked = 100;
  accounts[0].insuranceDays = 12;
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  Keys().Type("\r");
  Keys().Extended(kScanDown, 2);
  // Ctrl-Y empties the field and Enter goes on to KB banked, from where three more Downs reach the
  // insurance days.
  Keys().Type("\x19\r");  // time banked emptied
  Keys().Extended(kScanDown, 3);
  Keys().Type("\x19\x1b");  // insurance days emptied
  Keys().Type("\x1b");
  UserEditor();
  const harness::Bytes bank = FileBytes("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), kAccount);
  EXPECT_EQ(I32At(bank, 266), 0);
  EXPECT_EQ(I32At(bank, 246), 0);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(bank));
}

// The account's host user number is shown and edited: cleared it frees the
// account for a newcomer of the name, set it binds the account to that user.
TEST_F(UserEditorTest, TheHostUserNumberIsShownAndRebound) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].hostUserNumber = 7;
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  harness::WriteFileBytes("PASSBOOK.DAT", {});
  Keys().Type("\r");
  Keys().Extended(kScanUp);  // wraps to the host user
  Keys().Type("\x19" "12\x1b");
  Keys().Type("\x1b");
  UserEditor();
  EXPECT_EQ(RowOf(Shots()[1], 19).substr(14, 14), "Host User  : 7");
  const harness::Bytes bank = FileBytes("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), kAccount);
  EXPECT_EQ(I32At(bank, 290), 12);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(bank));
  EXPECT_TRUE(FileBytes("PASSBOOK.DAT").empty());  // no balance changed: no correction
}

TEST_F(UserEditorTest, AShortenedLongLocationLeavesNoTraceOfTheEditedField) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].userLocation = "Springfield, Somewhere Long Town";  // 32 characters
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  Keys().Type("\r");
  Keys().Extended(kScanDown);
  Keys().Type("\x19X\r\x1b\x1b");
  UserEditor();
  // Shots: list, name, location (Ctrl-Y, X, Enter), time banked.
  ASSERT_EQ(Shots().size(), 7u);
  EXPECT_EQ(RowOf(Shots()[2], 12).substr(27, 32), "Springfield, Somewhere Long Town");
  // The field starts at column 28, so its 32 characters end at column 59.
  EXPECT_EQ(AttrOf(Shots()[2], 59, 12), 31);  // shown whole while it is edited
  const auto& after = Shots()[5];
  EXPECT_EQ(RowOf(after, 12).substr(14, 50), "Location   : X" + std::string(36, ' '));
  // Checks every column from the field's start to the last one inside the border at 67, since the
  // blue of the longer text reached far beyond the one X that is left.
  for (int column = 28; column <= 66; ++column) EXPECT_NE(AttrOf(after, column, 12), 31) << column;
  EXPECT_EQ(AttrOf(after, 28, 12), 15);
}

TEST_F(UserEditorTest, RobbingToggleAndPenaltyRemoval) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].robPenalty.lockoutDays = 3;
  accounts[0].robPenalty.bbsTimeFine = 9;
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  Keys().Type("\r");
  Keys().Extended(kScanUp, 3);  // wraps to the host user, the penalty, then robbing
  Keys().Type("y");
  Keys().Extended(kScanDown);
  Keys().Type(" \x1b\x1b");
  UserEditor();
  // On the robbing field, after the Y.
  EXPECT_EQ(RowOf(Shots()[5], 17).substr(53, 3), "Yes");
  EXPECT_EQ(AttrOf(Shots()[5], 54, 17), 31);
  EXPECT_EQ(RowOf(Shots()[3], 18).substr(27, 32), "Being Enforced (Space to remove)");
  EXPECT_EQ(RowOf(Shots()[7], 18).substr(27, 32), "Does Not Exist" + std::string(18, ' '));
  const harness::Bytes bank = FileBytes("BANKINFO.DAT");
  EXPECT_EQ(bank[200], 1);
  for (std::size_t i = 201; i < 242; ++i) EXPECT_EQ(bank[i], 0) << i;
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(bank));
}

TEST_F(UserEditorTest, TheRemovedPenaltyLeavesNoBlueBehindItsField) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].robPenalty.lockoutDays = 3;
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  Keys().Type("\r");
  Keys().Extended(kScanUp, 2);  // wraps to the host user, then the penalty
  Keys().Type(" ");
  Keys().Extended(kScanDown);  // on to the host user
  Keys().Type("\x1b\x1b");
  UserEditor();
  // Shots: list, name, host user, penalty (Space, Down), host user, list.
  ASSERT_EQ(Shots().size(), 7u);
  EXPECT_EQ(RowOf(Shots()[4], 18).substr(27, 32), "Does Not Exist" + std::string(18, ' '));
  EXPECT_EQ(AttrOf(Shots()[4], 59, 18), 31);
  const auto& onName = Shots()[5];
  EXPECT_EQ(RowOf(onName, 18).substr(14, 44), "Rob Penalty: Does Not Exist" + std::string(17, ' '));
  for (int column = 28; column <= 66; ++column) EXPECT_NE(AttrOf(onName, column, 18), 31) << column;
}

TEST_F(UserEditorTest, DelOnRecordThreeOfTen) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(10));
  const harness::Bytes before = FileBytes("BANKINFO.DAT");
  Keys().Extended(kScanDown, 2);
  Keys().Extended(kScanDel);
  Keys().Type("n");  // any key but Y keeps the account
  Keys().Extended(kScanDel);
  Keys().Type("y\x1b");
  UserEditor();
  // Shots: the list at USER 01, 02, 03, the question, the list, the question, the list.
  ASSERT_EQ(Shots().size(), 7u);
  EXPECT_EQ(RowOf(Shots()[3], 25), PadRight(" Delete the account of USER 03? (Y/N) ", 80));
  EXPECT_EQ(AttrOf(Shots()[3], 2, 25), 31);
  EXPECT_EQ(RowOf(Shots()[4], 25).substr(0, 10), " \x11\xc4\xd9 Edit ");  // the help line again
  EXPECT_EQ(RowOf(Shots()[4], 6).substr(1, 7), "USER 03");
  EXPECT_EQ(Shots()[4].chars, Shots()[2].chars);
  const harness::Bytes bank = FileBytes("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), 9 * kAccount);
  EXPECT_EQ(std::string(bank.begin() + 2 * kAccount + 1, bank.begin() + 2 * kAccount + 8), "USER 04");
  EXPECT_EQ(std::string(bank.begin() + 8 * kAccount + 1, bank.begin() + 8 * kAccount + 8), "USER 10");
  const auto& after = Shots().back();
  EXPECT_EQ(RowOf(after, 6).substr(1, 7), "USER 04");
  EXPECT_EQ(AttrOf(after, 2, 6), 31);
  EXPECT_EQ(RowOf(after, 12).substr(1, 7), "USER 10");
  EXPECT_EQ(RowOf(after, 13), std::string(80, ' '));
  EXPECT_FALSE(harness::FileExists("$$TMP$$.$$$"));
}

TEST_F(UserEditorTest, DeletingTheLastRecordShowsTheEmptyMessageAndLeaves) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(1));
  Keys().Extended(kScanDel);
  Keys().Type("Yx");
  UserEditor();
  ASSERT_EQ(Shots().size(), 3u);
  EXPECT_EQ(RowOf(Shots()[2], 25).substr(0, 21), " No users available. ");
  EXPECT_EQ(RowOf(Shots()[2], 4), std::string(80, ' '));
  EXPECT_EQ(FileBytes("BANKINFO.DAT").size(), 0u);
}

TEST_F(UserEditorTest, ABrokenSealBlocksTheEditor) {
  // The second account of three, and the last one or one in the middle of a
  // bank of several mebibytes (read in blocks, on several threads).
  struct Case {
    int accounts;
    std::size_t broken;
  };
  for (const Case c : {Case{3, 1}, Case{3000, 2999}, Case{3000, 1700}}) {
    SCOPED_TRACE(std::to_string(c.broken) + " of " + std::to_string(c.accounts));
    const std::size_t shown = Shots().size();
    WriteFileOf("BANKINFO.DAT", NumberedAccounts(c.accounts));
    harness::Bytes bank = FileBytes("BANKINFO.DAT");
    bank[c.broken * kAccount + 700] = 1;  // in the reserved area
    harness::WriteFileBytes("BANKINFO.DAT", bank);
    Keys().Type("\r\x1b");
    UserEditor();
    ASSERT_EQ(Shots().size(), shown + 1);
    EXPECT_EQ(RowOf(Shots().back(), 25).substr(0, 46), " Error in userfile, run Vaulteron to correct. ");
    EXPECT_EQ(AttrOf(Shots().back(), 2, 25), 31);
    EXPECT_EQ(RowOf(Shots().back(), 4), std::string(80, ' '));
    EXPECT_EQ(FileBytes("BANKINFO.DAT"), bank);
  }
}

TEST_F(UserEditorTest, ALargeSealedBankOpens) {
  WriteFileOf("BANKINFO.DAT", NumberedAccounts(3000));
  Keys().Type("\x1b");
  UserEditor();
  ASSERT_EQ(Shots().size(), 1u);
  EXPECT_NE(RowOf(Shots()[0], 4), std::string(80, ' '));  // the first page, no refusal
  EXPECT_EQ(RowOf(Shots()[0], 25).find("Error"), std::string::npos);
}

}  // namespace
}  // namespace dfm::testing
