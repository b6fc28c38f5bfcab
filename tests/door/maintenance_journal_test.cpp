// The night's journal: its byte format, and what a run that finds one makes
// again or leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/crc32.h"
#include "door/maintenance/night_journal.h"
#include "platform/record_file.h"
#include "support/bytes.h"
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

// The header's fields at their offsets: every field holds a value of its
// own, so a field written at another's place or with another width shows.
TEST(MaintenanceJournal, HeaderFieldsStandAtTheirOffsets) {
  NightJournalHeader h;
  h.date = 0x14131211u;
  h.block = 0x2827262524232221ull;
  h.next = NightPoint{NightStep::kInvestmentCleanup, 0x3837363534333231ull, 0x3037363534333231ull};
  h.bodyLength = 0x4847464544434241ull;
  h.bodyCheck = 0x5857565554535251ull;
  const Bytes b = EncodeNightJournalHeader(h);
  ASSERT_EQ(b.size(), 60u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "VXJRNL01");
  EXPECT_EQ(testsupport::U32At(b, 8), 0x14131211u);
  EXPECT_EQ(b.at(12), 4);  // the investment cleanup
  EXPECT_EQ(b.at(13), 0);
  EXPECT_EQ(b.at(14), 0);
  EXPECT_EQ(b.at(15), 0);
  EXPECT_EQ(testsupport::U64At(b, 16), 0x2827262524232221ull);
  EXPECT_EQ(testsupport::U64At(b, 24), 0x3837363534333231ull);
  EXPECT_EQ(testsupport::U64At(b, 32), 0x4847464544434241ull);
  EXPECT_EQ(testsupport::U64At(b, 40), 0x5857565554535251ull);
  EXPECT_EQ(testsupport::U64At(b, 48), 0x3037363534333231ull);
  EXPECT_EQ(testsupport::U32At(b, 56), Crc32OfBuffer(std::span(b).first(56)));
}

// A header laid out by hand, its check recomputed after each change: what
// the decoder reads from each offset, and which values it refuses although
// the check matches.
Bytes HandMadeHeader(std::uint8_t step, std::uint64_t position, std::uint64_t kept) {
  Bytes b(60, 0);
  for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>("VXJRNL01"[i]);
  testsupport::Put32(b, 8, 20261224);
  b[12] = step;
  testsupport::Put64(b, 16, 9);      // block
  testsupport::Put64(b, 24, position);
  testsupport::Put64(b, 32, 4000);   // body length
  testsupport::Put64(b, 40, 0xABCDull);  // body check
  testsupport::Put64(b, 48, kept);
  testsupport::Put32(b, 56, Crc32OfBuffer(std::span(b).first(56)));
  return b;
}

TEST(MaintenanceJournal, HandMadeHeaderIsReadFromItsOffsets) {
  const auto h = DecodeNightJournalHeader(HandMadeHeader(3, 700, 650));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->date, 20261224u);
  EXPECT_EQ(h->block, 9u);
  EXPECT_EQ(h->next, (NightPoint{NightStep::kInvestments, 700, 650}));
  EXPECT_EQ(h->bodyLength, 4000u);
  EXPECT_EQ(h->bodyCheck, 0xABCDu);
}

TEST(MaintenanceJournal, HeaderWithImpossibleValuesIsRefused) {
  struct Case {
    const char* what;
    std::uint8_t step;
    std::uint64_t position, kept;
    std::size_t padding;  // a byte of 13..15 set, or 0 for none
    bool accepted;
  };
  const Case cases[] = {
      {"kept below the position", 1, 100, 99, 0, true},
      {"every record passed kept", 1, 100, 100, 0, true},
      {"nothing passed, nothing kept", 1, 0, 0, 0, true},
      {"more kept than passed", 1, 100, 101, 0, false},
      {"kept without any record passed", 3, 0, 1, 0, false},
      {"kept far beyond the position", 1, 5, ~std::uint64_t{0}, 0, false},
      {"no step", 0, 0, 0, 0, false},
      {"a step after the last", 7, 0, 0, 0, false},
      {"the last step", 6, 0, 0, 0, true},
      {"a padding byte set", 1, 100, 10, 14, false},
  };
  for (const Case& c : cases) {
    Bytes b = HandMadeHeader(c.step, c.position, c.kept);
    if (c.padding != 0) {
      b[c.padding] = 1;
      testsupport::Put32(b, 56, Crc32OfBuffer(std::span(b).first(56)));
    }
    EXPECT_EQ(DecodeNightJournalHeader(b).has_value(), c.accepted) << c.what;
  }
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

// Scattered writes to one file (fields of many records, as a block's charges
// to the BBS user file are) leave exactly the bytes one write each would:
// the bytes between them as the file holds them when the block is made, a
// later write to the same place over an earlier one, and a write past the
// file's end that grows it.
TEST_F(MaintenanceJournalFiles, CloseWritesGoTogetherAndChangeNothingElse) {
  Bytes file(20000);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  testsupport::WriteBytes(a, file);
  NightBatch batch;
  Bytes expected = file;
  const auto write = [&](std::uint64_t at, Bytes bytes) {
    if (expected.size() < at + bytes.size()) expected.resize(static_cast<std::size_t>(at + bytes.size()), 0);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    batch.Write(a, at, std::move(bytes));
  };
  // Backwards, as the users of a block lie in the bench's user file, a
  // field of six bytes every 1016 (close) and then far apart.
  for (std::uint64_t r = 9; r-- > 0;) write(100 + r * 1016, Bytes(6, static_cast<std::uint8_t>(0xA0 + r)));
  write(15000, {1, 2, 3, 4});
  write(15002, {9, 9});  // over the middle of the write before
  write(19998, {5, 5, 5, 5});  // two bytes past the end
  {
    NightJournal night(journal);
    night.Begin(20261224);
    night.Commit(batch, NightPoint{NightStep::kAccounts, 1});
    night.Finish();
  }
  EXPECT_EQ(testsupport::ReadBytes(a), expected);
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

// The same refusal when a stopped run reads it: a point that counts more
// records in its work file than it passed is no point this run wrote.
TEST_F(MaintenanceJournalFiles, AHeaderKeepingMoreThanItPassedStopsTheRun) {
  NightJournalHeader h;
  h.date = 20261224;
  h.block = 3;
  h.next = NightPoint{NightStep::kAccounts, 10, 11};
  testsupport::WriteBytes(journal, EncodeNightJournalHeader(h));
  EXPECT_EXIT(
      {
        NightJournal night(journal);
        night.Resume();
      },
      ::testing::ExitedWithCode(2), "journal .* of a stopped maintenance run is damaged");
  EXPECT_TRUE(platform::FileExists(journal));
}

}  // namespace
