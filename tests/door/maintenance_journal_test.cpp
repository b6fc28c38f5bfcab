// The night's journal: its byte format, and what a run that finds one makes
// again or leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "door/maintenance/night_journal.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

NightBatch SampleBatch(const std::string& a, const std::string& b) {
  NightBatch batch;
  batch.Truncate(a, 120);
  batch.Write(a, 120, {1, 2, 3});
  batch.Write(b, 4096, Bytes(5000, 0x5A));
  return batch;
}

TEST(MaintenanceJournal, BodyRoundTripsAndRejectsWhatItDidNotWrite) {
  const NightBatch batch = SampleBatch("/bank/PASSBOOK.DAT", "/bank/BANKINFO.DAT");
  const Bytes body = EncodeNightBatch(batch, 7);
  const auto back = DecodeNightBatch(body, 7);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Changes().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->Changes()[i].truncate, batch.Changes()[i].truncate);
    EXPECT_EQ(back->Changes()[i].path, batch.Changes()[i].path);
    EXPECT_EQ(back->Changes()[i].offset, batch.Changes()[i].offset);
    EXPECT_EQ(back->Changes()[i].bytes, batch.Changes()[i].bytes);
  }
  EXPECT_FALSE(DecodeNightBatch(body, 8)) << "another block's body";
  for (const std::size_t cut : {std::size_t{0}, std::size_t{11}, body.size() / 2, body.size() - 1})
    EXPECT_FALSE(DecodeNightBatch(std::span(body).first(cut), 7)) << "cut at " << cut;
  Bytes longer = body;
  longer.push_back(0);
  EXPECT_FALSE(DecodeNightBatch(longer, 7)) << "bytes after the last change";
  Bytes badKind = body;
  badKind[12] = 9;  // the first change's kind
  EXPECT_FALSE(DecodeNightBatch(badKind, 7));
}

TEST(MaintenanceJournal, NeighbouringWritesBecomeOne) {
  NightBatch batch;
  batch.Write("/u", 480, {1, 2});
  batch.Write("/u", 476, {3, 4, 5, 6});  // just before
  batch.Write("/u", 482, {7});           // just after
  batch.Write("/u", 9000, {8});
  ASSERT_EQ(batch.Changes().size(), 2u);
  EXPECT_EQ(batch.Changes()[0].offset, 476u);
  EXPECT_EQ(batch.Changes()[0].bytes, (Bytes{3, 4, 5, 6, 1, 2, 7}));
}

TEST(MaintenanceJournal, HeaderRoundTripsAndAnyChangedByteIsRefused) {
  NightJournalHeader h;
  h.date = 20261224;
  h.block = 42;
  h.next = NightPoint{NightStep::kInvestments, 4096};
  h.bodyLength = 123456;
  h.bodyCheck = 0x0123456789ABCDEFull;
  const Bytes bytes = EncodeNightJournalHeader(h);
  ASSERT_EQ(bytes.size(), kNightJournalHeaderSize);
  const auto back = DecodeNightJournalHeader(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->date, h.date);
  EXPECT_EQ(back->block, h.block);
  EXPECT_EQ(back->next, h.next);
  EXPECT_EQ(back->bodyLength, h.bodyLength);
  EXPECT_EQ(back->bodyCheck, h.bodyCheck);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Bytes changed = bytes;
    changed[i] ^= 0x10;
    EXPECT_FALSE(DecodeNightJournalHeader(changed)) << "byte " << i;
  }
  EXPECT_FALSE(DecodeNightJournalHeader(std::span(bytes).first(kNightJournalHeaderSize - 1)));
}

class MaintenanceJournalFiles : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string journal = dir / "VLTRN.JNL";
  std::string a = dir / "A.DAT";
  std::string b = dir / "B.DAT";
};

// A stopped run's last block is made again: the same bytes, so a block that
// was made already, in full or in part, ends up made once.
TEST_F(MaintenanceJournalFiles, TheLastBlockIsMadeAgainOnResume) {
  testsupport::WriteBytes(a, Bytes(200, 0xEE));
  testsupport::WriteBytes(b, {});
  {
    NightJournal night(journal);
    night.Begin(20261224);
    night.Commit(SampleBatch(a, b), NightPoint{NightStep::kAccounts, 800});
    night.CloseFiles();
  }
  // 120 old bytes, then the block's 1, 2, 3 (set one by one: GCC 12 at -O3
  // misreads an insert of the three as out of bounds).
  Bytes expectedA(123, 0xEE);
  expectedA[120] = 1;
  expectedA[121] = 2;
  expectedA[122] = 3;
  EXPECT_EQ(testsupport::ReadBytes(a), expectedA);
  testsupport::WriteBytes(a, Bytes(300, 0x11));  // as if the block had been half made
  testsupport::WriteBytes(b, {});

  NightJournal again(journal);
  const auto point = again.Resume();
  ASSERT_TRUE(point);
  EXPECT_EQ(*point, (NightPoint{NightStep::kAccounts, 800}));
  EXPECT_EQ(again.Date(), 20261224u);
  Bytes expectedHalf(123, 0x11);
  expectedHalf[120] = 1;
  expectedHalf[121] = 2;
  expectedHalf[122] = 3;
  EXPECT_EQ(testsupport::ReadBytes(a), expectedHalf);
  EXPECT_EQ(testsupport::ReadBytes(b).size(), 4096u + 5000u);
  again.Finish();
  EXPECT_FALSE(platform::FileExists(journal));
}

// A body that no longer matches its header belongs to the next block, whose
// changes had not begun: nothing is made, the header's point holds.
TEST_F(MaintenanceJournalFiles, ABodyOfTheNextBlockIsNotMade) {
  testsupport::WriteBytes(b, {});
  {
    NightJournal night(journal);
    night.Begin(20261224);
    night.Commit(SampleBatch(a, b), NightPoint{NightStep::kInvestments, 4096});
  }
  Bytes body = testsupport::ReadBytes(journal);
  body[4096] ^= 0xFF;  // the next block's body, begun
  testsupport::WriteBytes(journal, body);
  testsupport::WriteBytes(a, {9});
  NightJournal again(journal);
  const auto point = again.Resume();
  ASSERT_TRUE(point);
  EXPECT_EQ(*point, (NightPoint{NightStep::kInvestments, 4096}));
  EXPECT_EQ(testsupport::ReadBytes(a), Bytes{9});
}

// A file that the night changes in place and that has gone is an error; only
// an append makes its file.
TEST_F(MaintenanceJournalFiles, AFileChangedInPlaceMustExist) {
  NightJournal night(journal);
  night.Begin(20261224);
  NightBatch batch;
  batch.Write(b, 10, {1});
  EXPECT_EXIT(night.Commit(batch, NightPoint{}), ::testing::ExitedWithCode(2), "No such file");
  EXPECT_FALSE(platform::FileExists(b));
}

// Stopped while the journal was being made, before its first header: no
// night had begun.
TEST_F(MaintenanceJournalFiles, AJournalWithoutHeaderIsNoNight) {
  for (const Bytes& content : {Bytes{}, Bytes(4096 + 12, 0)}) {
    testsupport::WriteBytes(journal, content);
    NightJournal night(journal);
    EXPECT_FALSE(night.Resume());
    EXPECT_FALSE(platform::FileExists(journal));
  }
}

TEST_F(MaintenanceJournalFiles, ADamagedHeaderStopsTheRun) {
  {
    NightJournal night(journal);
    night.Begin(20261224);
  }
  Bytes bytes = testsupport::ReadBytes(journal);
  bytes[20] ^= 1;
  testsupport::WriteBytes(journal, bytes);
  EXPECT_EXIT(
      {
        NightJournal night(journal);
        night.Resume();
      },
      ::testing::ExitedWithCode(2), "");
  EXPECT_TRUE(platform::FileExists(journal));  // kept for the SysOp
}

}  // namespace
