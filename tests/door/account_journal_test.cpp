// The journal of an operation on the caller's account and a shared file: its
// bytes at their offsets, what does not decode, and what the next start does
// with a journal left by a crash (each case a state a kill can leave).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/records/bank_account.h"
#include "common/seal.h"
#include "door/bank/account_journal.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/journal_record.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Bytes;
using testsupport::I32At;
using testsupport::TextAt;
using testsupport::U32At;

RecordBytes<BankAccount> Account(std::int32_t timeBanked) {
  BankAccount a;
  a.userName = "John Caller";
  a.timeBanked = timeBanked;
  SealRecord(a);
  return EncodeRecord(a);
}

JournalRecord AppendJournal(std::uint32_t before) {
  JournalRecord j;
  j.kind = JournalRecord::Kind::kAppend;
  j.dataFile = "CHEQUES.DAT";
  j.recordSize = 4;
  j.recordsBefore = before;
  j.accountIndex = 0;
  j.before = Account(100);
  j.after = Account(55);
  j.record = {1, 2, 3, 4};
  return j;
}

TEST(JournalRecord, BytesAtTheirOffsets) {
  JournalRecord j = AppendJournal(3);
  j.passbookBefore = 7;
  j.passbook.resize(1);
  j.passbook[0].fill(0xAB);
  const Bytes b = EncodeJournal(j);
  ASSERT_EQ(b.size(), 2671u + 4 + 8 + 60 + 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VXJ1");
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(TextAt(b, 5), "CHEQUES.DAT");
  EXPECT_EQ(TextAt(b, 18), "");
  EXPECT_EQ(U32At(b, 31), 4u);
  EXPECT_EQ(U32At(b, 35), 3u);
  EXPECT_EQ(I32At(b, 39), 0);
  EXPECT_EQ(I32At(b, 43 + 266), 100);
  EXPECT_EQ(I32At(b, 1356 + 266), 55);
  EXPECT_EQ(b[2669], 4);
  EXPECT_EQ(b[2671], 1);
  EXPECT_EQ(U32At(b, 2675), 7u);
  EXPECT_EQ(U32At(b, 2679), 1u);
  EXPECT_EQ(b[2683], 0xAB);
  EXPECT_EQ(U32At(b, b.size() - 4), Crc32OfBuffer(std::span<const std::uint8_t>(b).first(b.size() - 4)));

  const auto back = DecodeJournal(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->record, j.record);
  EXPECT_EQ(back->passbookBefore, 7u);
  ASSERT_EQ(back->passbook.size(), 1u);
  EXPECT_EQ(back->passbook[0], j.passbook[0]);
  EXPECT_EQ(back->after, j.after);
}

TEST(JournalRecord, WhatDoesNotDecode) {
  const Bytes good = EncodeJournal(AppendJournal(0));
  ASSERT_TRUE(DecodeJournal(good));
  Bytes flipped = good;
  flipped[1400] ^= 1;
  Bytes torn(good.begin(), good.end() - 1);
  JournalRecord path = AppendJournal(0);
  path.dataFile = "../BANK.DAT";
  JournalRecord work;
  work.kind = JournalRecord::Kind::kReplace;
  work.dataFile = "CHEQUES.DAT";
  work.workFile = "/tmp/x";
  work.accountIndex = 0;
  JournalRecord shortRecord = AppendJournal(0);
  shortRecord.recordSize = 5;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"a flipped bit", flipped},
      {"torn", torn},
      {"a directory in the data file's name", EncodeJournal(path)},
      {"a path as work file", EncodeJournal(work)},
      {"a record of another size", EncodeJournal(shortRecord)},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeJournal(c.bytes)) << c.what;
}

// A data directory with BANKINFO.DAT (the stored account), a data file and a journal.
class Recovery : public ::testing::Test {
 protected:
  Recovery() {
    gCall.dataDirectory = dir.Path() + "/";
    gCall.recordIndex = 0;
  }
  ~Recovery() override { CloseBankFile(); }

  void Store(const RecordBytes<BankAccount>& account) {
    testsupport::WriteBytes(dir / "BANKINFO.DAT", Bytes(account.begin(), account.end()));
  }
  std::int32_t StoredTime() { return I32At(testsupport::ReadBytes(dir / "BANKINFO.DAT"), 266); }
  void Journal(const JournalRecord& j) { testsupport::WriteBytes(dir / "VXJOURNL.DAT", EncodeJournal(j)); }

  testsupport::TempDir dir;
};

TEST_F(Recovery, AppendAndAccountFinishedOnce) {
  const struct {
    const char* what;
    Bytes data;
    bool accountWritten;
    Bytes expected;
  } cases[] = {
      {"killed after the journal", {9, 9, 9, 9}, false, {9, 9, 9, 9, 1, 2, 3, 4}},
      {"killed after the data", {9, 9, 9, 9, 1, 2, 3, 4}, false, {9, 9, 9, 9, 1, 2, 3, 4}},
      {"killed after the account", {9, 9, 9, 9, 1, 2, 3, 4}, true, {9, 9, 9, 9, 1, 2, 3, 4}},
      {"a torn append", {9, 9, 9, 9, 1, 2}, false, {9, 9, 9, 9, 1, 2, 3, 4}},
      // The same record before the recorded count is an earlier, separate one.
      {"an identical earlier record", {1, 2, 3, 4}, false, {1, 2, 3, 4, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    Store(c.accountWritten ? Account(55) : Account(100));
    testsupport::WriteBytes(dir / "CHEQUES.DAT", c.data);
    Journal(AppendJournal(1));
    RecoverAccountJournal();
    EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), c.expected) << c.what;
    EXPECT_EQ(StoredTime(), 55) << c.what;
    EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT")) << c.what;
    RecoverAccountJournal();  // nothing left to do
    EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), c.expected) << c.what;
  }
}

TEST_F(Recovery, AnAccountSavedSinceIsLeftAlone) {
  // An error between the writes ends the program through the exit save, which
  // already holds the change and what the call did after it.
  Store(Account(70));
  testsupport::WriteBytes(dir / "CHEQUES.DAT", {});
  Journal(AppendJournal(0));
  RecoverAccountJournal();
  EXPECT_EQ(StoredTime(), 70);
  EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), (Bytes{1, 2, 3, 4}));
}

TEST_F(Recovery, WorkFileRenamedWhenStillThere) {
  JournalRecord j;
  j.kind = JournalRecord::Kind::kReplace;
  j.dataFile = "CHEQUES.DAT";
  j.workFile = "$CHEQUES.TMP";
  j.accountIndex = 0;
  j.before = Account(100);
  j.after = Account(145);

  Store(Account(100));
  testsupport::WriteBytes(dir / "CHEQUES.DAT", {1, 1});
  testsupport::WriteBytes(dir / "$CHEQUES.TMP", {2});
  Journal(j);
  RecoverAccountJournal();
  EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), (Bytes{2}));
  EXPECT_FALSE(harness::FileExists(dir / "$CHEQUES.TMP"));
  EXPECT_EQ(StoredTime(), 145);

  // Killed after the rename: only the account is left to write.
  Store(Account(100));
  Journal(j);
  RecoverAccountJournal();
  EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), (Bytes{2}));
  EXPECT_EQ(StoredTime(), 145);
}

TEST_F(Recovery, TheChangeGoesOntoTheStoredAccount) {
  // In memory the call has deposited 30 more; that stays out of the stored record.
  Store(Account(100));
  gAccount = DecodeRecord<BankAccount>(Account(130 - 45));
  AppendWithAccount("CHEQUES.DAT", 4, Bytes{1, 2, 3, 4}, {[](BankAccount& a) { a.timeBanked -= 45; }, {}});
  EXPECT_EQ(StoredTime(), 55);
  EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), (Bytes{1, 2, 3, 4}));
  EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT"));

  // A damaged stored record (reset in memory at entry) is replaced by the account in memory.
  RecordBytes<BankAccount> damaged = Account(500);
  damaged[400] ^= 1;
  Store(damaged);
  CloseBankFile();
  gAccount = DecodeRecord<BankAccount>(Account(0 - 45));
  AppendWithAccount("CHEQUES.DAT", 4, Bytes{5, 6, 7, 8}, {[](BankAccount& a) { a.timeBanked -= 45; }, {}});
  EXPECT_EQ(StoredTime(), -45);
  const Bytes stored = testsupport::ReadBytes(dir / "BANKINFO.DAT");
  EXPECT_EQ(stored[400], 0);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(stored));
}

TEST_F(Recovery, ADamagedJournalIsDropped) {
  Store(Account(100));
  testsupport::WriteBytes(dir / "VXJOURNL.DAT", {'V', 'X', 'J'});
  RecoverAccountJournal();
  EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT"));
  EXPECT_EQ(StoredTime(), 100);
}

}  // namespace
