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
#include "door/bank/passbook.h"
#include "door/bbs/bbs_caller.h"
#include "platform/program_end.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Bytes;
using testsupport::I32At;
using testsupport::TextAt;
using testsupport::U16At;
using testsupport::U32At;

// The record must be sealed before it is encoded, because the seal is part of the encoded bytes.
// Later cases flip a byte of this result and rely on the seal no longer matching.
RecordBytes<BankAccount> Account(std::int32_t timeBanked, const std::string& name = "John Caller") {
  BankAccount a;
  a.userName = name;
  a.timeBanked = timeBanked;
  SealRecord(a);
  return EncodeRecord(a);
}

// An append of the four bytes 1, 2, 3, 4 that takes 45 from the caller's account, 100 down to 55.
// The place of the record is counted in records, so `before` = 1 puts it at byte 4 of the file and
// `before` = 0 at its start.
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

// Serves two layouts that happen to match: the old and new image in the record part of a rewrite
// journal, and a BANKINFO.DAT holding records 0 and 1.
Bytes Joined(const RecordBytes<BankAccount>& a, const RecordBytes<BankAccount>& b) {
  Bytes out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Jane's record (number 1 of BANKINFO.DAT) robbed from 200 down to 150 while
// the caller's (number 0) goes from 100 up to 150.
JournalRecord RewriteJournal() {
  JournalRecord j;
  j.kind = JournalRecord::Kind::kRewrite;
  j.dataFile = "BANKINFO.DAT";
  j.recordSize = 1313;
  // For a rewrite this is the number of the record to write, not a count for an append. Record 1
  // begins at byte 1313 of the file. It has to differ from accountIndex, or the journal does not
  // decode.
  j.recordsBefore = 1;
  j.accountIndex = 0;
  j.before = Account(100);
  j.after = Account(150);
  // The old image comes first and the new one second, so the part is 2 * 1313 = 2626 bytes.
  // Recovery needs both: the old one tells whether the record is still unwritten.
  j.record = Joined(Account(200, "Jane Victim"), Account(150, "Jane Victim"));
  return j;
}

// The bytes with the CRC at the end made to match again.
Bytes Resealed(Bytes b) {
  // The last four bytes hold the CRC and stay outside it, so the buffer must have at least four. A
  // case that patches encoded bytes needs this step, otherwise it would fail on the checksum and
  // show nothing about the check it is meant for.
  const std::size_t end = b.size() - 4;
  const std::uint32_t crc = Crc32OfBuffer(std::span<const std::uint8_t>(b).first(end));
  // Stored low byte first.
  for (std::size_t k = 0; k < 4; ++k) b[end + k] = static_cast<std::uint8_t>(crc >> (8 * k));
  return b;
}

// Two one-line notices to Jane, placed after `headers` headers and `textEnd`
// text bytes of the message base.
PlacedMessages TwoNotices(std::uint32_t headers, std::int32_t textEnd) {
  PlacedMessages placed;
  placed.headersBefore = headers;
  const char* const lines[] = {"abc", "defg"};
  const char* const froms[] = {"Vaulteron Criminology", "Vaulteron Insurance"};
  const char* const subjects[] = {"Robbery", "Insurance Coverage"};
  for (int k = 0; k < 2; ++k) {
    PlacedMessage m;
    // The arguments run from, to, subject, while the encoded header has the receiver at 0, the
    // sender at 36 and the subject at 84.
    m.header = NewMessageHeader(froms[k], "Jane Victim", subjects[k]);
    m.header.textLength = AppendStoredMessageLine(m.text, lines[k]);
    // Each text begins where the previous one ends. With textEnd = 300 the first text takes 300 to
    // 303 (three letters and one byte more), so the second header gets offset 304.
    m.header.textOffset = textEnd;
    textEnd += m.header.textLength;
    placed.messages.push_back(m);
  }
  return placed;
}

TEST(JournalRecord, BytesAtTheirOffsets) {
  JournalRecord j = AppendJournal(3);
  j.passbookBefore = 7;
  j.passbook.resize(1);
  j.passbook[0].fill(0xAB);
  const Bytes b = EncodeJournal(j);
  // 2671 bytes up to and including the record part's length, the 4-byte record, 8 for the
  // passbook's place and count, one 60-byte entry, 8 for the messages' place and count, and the
  // 4-byte CRC.
  ASSERT_EQ(b.size(), 2671u + 4 + 8 + 60 + 8 + 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VXJ2");
  // The kind is a number in the file: kAppend is 1, kRewrite 3 and kSaveCall 4. Renumbering the
  // enum would change what a journal already on disk means.
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(TextAt(b, 5), "CHEQUES.DAT");
  // The two file names take 13 bytes each, at 5 and 18, which is why the record size follows at
  // 31. An append has no work file, so its name is empty.
  EXPECT_EQ(TextAt(b, 18), "");
  EXPECT_EQ(U32At(b, 31), 4u);
  EXPECT_EQ(U32At(b, 35), 3u);
  EXPECT_EQ(I32At(b, 39), 0);
  // The before image starts at 43 and the after image at 43 + 1313 = 1356. The banked time is at
  // 266 within each, and the images end at 2669, where the record part's length begins.
  EXPECT_EQ(I32At(b, 43 + 266), 100);
  EXPECT_EQ(I32At(b, 1356 + 266), 55);
  EXPECT_EQ(b[2669], 4);
  EXPECT_EQ(b[2671], 1);
  EXPECT_EQ(U32At(b, 2675), 7u);
  EXPECT_EQ(U32At(b, 2679), 1u);
  EXPECT_EQ(b[2683], 0xAB);
  EXPECT_EQ(U32At(b, 2743), 0u);  // no messages
  EXPECT_EQ(U32At(b, 2747), 0u);
  EXPECT_EQ(U32At(b, b.size() - 4), Crc32OfBuffer(std::span<const std::uint8_t>(b).first(b.size() - 4)));

  const auto back = DecodeJournal(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->record, j.record);
  EXPECT_EQ(back->passbookBefore, 7u);
  ASSERT_EQ(back->passbook.size(), 1u);
  EXPECT_EQ(back->passbook[0], j.passbook[0]);
  EXPECT_EQ(back->after, j.after);
}

TEST(JournalRecord, ARecordWrittenInPlaceAtItsOffsets) {
  JournalRecord j = RewriteJournal();
  j.passbookBefore = 4;
  j.passbook.resize(2);
  j.passbook[0].fill(0xCD);
  j.passbook[1].fill(0xEF);
  j.messages = TwoNotices(9, 300);
  const Bytes b = EncodeJournal(j);
  // With a record part of 2626 bytes the passbook part moves to 5297, its entries to 5305 and the
  // message part to 5425. Each message is a 129-byte header followed at once by its text, so the
  // headers lie at 5433 and 5433 + 129 + 4 = 5566.
  ASSERT_EQ(b.size(), 2671u + 2626 + 8 + 2 * 60 + 8 + 129 + 4 + 129 + 5 + 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VXJ2");
  EXPECT_EQ(b[4], 3);
  EXPECT_EQ(TextAt(b, 5), "BANKINFO.DAT");
  EXPECT_EQ(U32At(b, 31), 1313u);
  EXPECT_EQ(U32At(b, 35), 1u);
  EXPECT_EQ(I32At(b, 39), 0);
  EXPECT_EQ(I32At(b, 43 + 266), 100);
  EXPECT_EQ(I32At(b, 1356 + 266), 150);
  // The length counts both images, while the record size at 31 stays that of one.
  EXPECT_EQ(U16At(b, 2669), 2626);
  EXPECT_EQ(TextAt(b, 2671), "Jane Victim");
  EXPECT_EQ(I32At(b, 2671 + 266), 200);
  EXPECT_EQ(TextAt(b, 2671 + 1313), "Jane Victim");
  EXPECT_EQ(I32At(b, 2671 + 1313 + 266), 150);
  EXPECT_EQ(U32At(b, 5297), 4u);
  EXPECT_EQ(U32At(b, 5301), 2u);
  EXPECT_EQ(b[5305], 0xCD);
  EXPECT_EQ(b[5305 + 60], 0xEF);
  EXPECT_EQ(U32At(b, 5425), 9u);  // headers before the messages
  EXPECT_EQ(U32At(b, 5429), 2u);
  EXPECT_EQ(TextAt(b, 5433), "Jane Victim");        // the first header: to
  EXPECT_EQ(TextAt(b, 5433 + 36), "Vaulteron Criminology");
  EXPECT_EQ(TextAt(b, 5433 + 84), "Robbery");
  EXPECT_EQ(I32At(b, 5433 + 121), 300);              // its text's place
  EXPECT_EQ(I32At(b, 5433 + 125), 4);
  EXPECT_EQ(TextAt(b, 5562), "abc");                 // its text, one line
  EXPECT_EQ(TextAt(b, 5566 + 84), "Insurance Coverage");
  EXPECT_EQ(I32At(b, 5566 + 121), 304);
  EXPECT_EQ(TextAt(b, 5695), "defg");
  EXPECT_EQ(U32At(b, b.size() - 4), Crc32OfBuffer(std::span<const std::uint8_t>(b).first(b.size() - 4)));

  const auto back = DecodeJournal(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, JournalRecord::Kind::kRewrite);
  EXPECT_EQ(back->recordsBefore, 1u);
  EXPECT_EQ(back->record, j.record);
  ASSERT_EQ(back->passbook.size(), 2u);
  EXPECT_EQ(back->passbook[1], j.passbook[1]);
  ASSERT_EQ(back->messages.messages.size(), 2u);
  EXPECT_EQ(back->messages.messages[1].text, j.messages.messages[1].text);
  // Encoding the decoded journal again also covers the fields that are not compared one by one
  // above, such as the message offsets and the account images.
  EXPECT_EQ(EncodeJournal(*back), b);

  // A journal of the earlier form, without the message part, still decodes.
  j.messages = {};
  // The messages were emptied first, so their part is just the 8 bytes of place and count.
  Bytes older = EncodeJournal(j);
  older[3] = '1';
  // Counted from the end, those 8 bytes lie between 12 and 4, right before the CRC. Taking them
  // out and setting the form digit to 1 gives the earlier layout, which then needs a new CRC.
  older.erase(older.end() - 12, older.end() - 4);
  const auto fromOlder = DecodeJournal(Resealed(older));
  ASSERT_TRUE(fromOlder);
  EXPECT_EQ(fromOlder->passbook.size(), 2u);
  EXPECT_TRUE(fromOlder->messages.messages.empty());
}

TEST(JournalRecord, WhatDoesNotDecode) {
  const Bytes good = EncodeJournal(AppendJournal(0));
  ASSERT_TRUE(DecodeJournal(good));
  Bytes flipped = good;
  // Byte 1400 lies in the after image, which runs from 1356 to 2668. The CRC is left as it was, so
  // that the checksum is what has to notice the change.
  flipped[1400] ^= 1;
  Bytes torn(good.begin(), good.end() - 1);
  JournalRecord path = AppendJournal(0);
  // At 11 characters this fits the 13-byte name field, so the name reaches the decoder whole and
  // is refused for its directory, not for being cut short.
  path.dataFile = "../BANK.DAT";
  JournalRecord work;
  work.kind = JournalRecord::Kind::kReplace;
  work.dataFile = "CHEQUES.DAT";
  work.workFile = "/tmp/x";
  work.accountIndex = 0;
  JournalRecord shortRecord = AppendJournal(0);
  // The record part keeps its 4 bytes, so it disagrees with the stated record size.
  shortRecord.recordSize = 5;
  JournalRecord onlyAfter = RewriteJournal();
  onlyAfter.record.resize(1313);
  JournalRecord ownRecord = RewriteJournal();
  // Record 0 is also accountIndex. One record would then be written both as the other account and
  // as the caller's, each write undoing the other.
  ownRecord.recordsBefore = 0;
  JournalRecord ownRecordLower = ownRecord;
  // The refusal must hold for another spelling of the name too, since a file system that ignores
  // case would open the same file.
  ownRecordLower.dataFile = "bankinfo.dat";
  JournalRecord otherFile = RewriteJournal();
  otherFile.dataFile = "CHEQUES.DAT";
  JournalRecord otherSize = RewriteJournal();
  otherSize.recordSize = 1000;
  // Two records of 1000 bytes, so the part agrees with its stated record size and the size itself
  // is what is wrong.
  otherSize.record.resize(2000);
  Bytes unknownKind = EncodeJournal(RewriteJournal());
  unknownKind[4] = 5;
  // A record part one byte over the limit, every count consistent with it.
  JournalRecord big = AppendJournal(0);
  big.recordSize = 2627;
  big.record.assign(2626, 7);
  Bytes tooLong = EncodeJournal(big);
  tooLong.insert(tooLong.begin() + 2671 + 2626, 7);
  // The length is stored low byte first: 2627 is 0x0A43, so 0x43 goes here and 0x0A in the next
  // byte.
  tooLong[2669] = 2627 & 0xFF;
  tooLong[2670] = 2627 >> 8;
  JournalRecord noticed = RewriteJournal();
  noticed.messages = TwoNotices(0, 0);
  const Bytes withNotices = EncodeJournal(noticed);
  // The messages' part starts after the record part and the empty passbook part.
  const std::size_t notices = 2671 + 2626 + 8;
  Bytes countOver = withNotices;
  // The count follows the 4-byte place, so this claims three messages where the bytes hold two.
  countOver[notices + 4] = 3;
  Bytes textOver = withNotices;
  // After the first header 4 + 129 + 5 + 4 = 142 bytes are left, CRC included, so a text of 200
  // would run past the end of the buffer.
  textOver[notices + 8 + 125] = 200;  // the first text longer than the bytes there
  Bytes textNegative = withNotices;
  // Byte 128 is the highest of the length at 125, so 0x80 there sets the sign. A check against the
  // remaining bytes alone, made on signed numbers, would let such a length through.
  textNegative[notices + 8 + 128] = 0x80;
  Bytes versionThree = withNotices;
  versionThree[3] = '3';
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"more messages than there are", Resealed(countOver)},
      {"a message text longer than there is", Resealed(textOver)},
      {"a message text of negative length", Resealed(textNegative)},
      {"an unknown form", Resealed(versionThree)},
      {"a flipped bit", flipped},
      {"torn", torn},
      {"a directory in the data file's name", EncodeJournal(path)},
      {"a path as work file", EncodeJournal(work)},
      {"a record of another size", EncodeJournal(shortRecord)},
      {"kind 5", Resealed(unknownKind)},
      {"a record part over 2626 bytes", Resealed(tooLong)},
      {"written in place: one record where two belong", EncodeJournal(onlyAfter)},
      {"written in place: another file than BANKINFO.DAT", EncodeJournal(otherFile)},
      {"written in place: records of another size", EncodeJournal(otherSize)},
      {"written in place: the caller's own record", EncodeJournal(ownRecord)},
      {"written in place: the caller's own record, name in lower case", EncodeJournal(ownRecordLower)},
  };
  // The unpatched journal has to decode, or the cases made from it would be refused for some other
  // reason than their patch.
  ASSERT_TRUE(DecodeJournal(withNotices));
  for (const auto& c : cases) EXPECT_FALSE(DecodeJournal(c.bytes)) << c.what;
}

// A save of the call names no data file and carries no record. The record part holds the two paths
// instead, and the work file lies in the same directory as the file it is to replace.
JournalRecord SaveCallJournal(const std::string& dir) {
  JournalRecord j;
  j.kind = JournalRecord::Kind::kSaveCall;
  j.accountIndex = 0;
  j.before = Account(100);
  j.after = Account(137);
  j.wayBackPath = dir + "/EXITINFO.DAT";
  j.wayBackWork = dir + "/EXITINFO.DAT.$$$";
  return j;
}

TEST(JournalRecord, TheSaveOfTheCallAtItsOffsets) {
  JournalRecord j = SaveCallJournal("/bbs");
  j.passbookBefore = 9;
  j.passbook.resize(1);
  j.passbook[0].fill(0x5A);
  const Bytes b = EncodeJournal(j);
  // "/bbs/EXITINFO.DAT" is 17 bytes, its work file 21.
  ASSERT_EQ(b.size(), 2671u + 2 + 17 + 2 + 21 + 8 + 60 + 8 + 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VXJ2");
  EXPECT_EQ(b[4], 4);
  EXPECT_EQ(b[5], 0);   // no data file name
  EXPECT_EQ(b[18], 0);  // no work file name
  EXPECT_EQ(U32At(b, 31), 0u);
  EXPECT_EQ(U32At(b, 35), 0u);
  EXPECT_EQ(I32At(b, 39), 0);
  EXPECT_EQ(I32At(b, 43 + 266), 100);
  EXPECT_EQ(I32At(b, 1356 + 266), 137);
  // Each path has a 2-byte length before it and no NUL after it: 2 + 17 + 2 + 21 = 42. The
  // passbook part therefore starts at 2671 + 42 = 2713.
  EXPECT_EQ(U16At(b, 2669), 42);
  EXPECT_EQ(U16At(b, 2671), 17);
  EXPECT_EQ(std::string(b.begin() + 2673, b.begin() + 2690), "/bbs/EXITINFO.DAT");
  EXPECT_EQ(U16At(b, 2690), 21);
  EXPECT_EQ(std::string(b.begin() + 2692, b.begin() + 2713), "/bbs/EXITINFO.DAT.$$$");
  EXPECT_EQ(U32At(b, 2713), 9u);
  EXPECT_EQ(U32At(b, 2717), 1u);
  EXPECT_EQ(b[2721], 0x5A);
  EXPECT_EQ(U32At(b, 2781), 0u);  // the messages: none, so their place in the base says nothing
  EXPECT_EQ(U32At(b, 2785), 0u);
  EXPECT_EQ(U32At(b, b.size() - 4), Crc32OfBuffer(std::span<const std::uint8_t>(b).first(b.size() - 4)));

  const auto back = DecodeJournal(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, JournalRecord::Kind::kSaveCall);
  EXPECT_EQ(back->wayBackPath, "/bbs/EXITINFO.DAT");
  EXPECT_EQ(back->wayBackWork, "/bbs/EXITINFO.DAT.$$$");
  // The bytes of the record part went into the two paths, so nothing of them may turn up as a
  // record.
  EXPECT_TRUE(back->record.empty());
  EXPECT_EQ(EncodeJournal(*back), b);

  // A host that takes nothing back: two empty paths.
  JournalRecord none = SaveCallJournal("/bbs");
  none.wayBackPath.clear();
  none.wayBackWork.clear();
  const Bytes n = EncodeJournal(none);
  // Empty paths still have their two length words, so the part is 4 bytes long and not 0.
  EXPECT_EQ(U16At(n, 2669), 4);
  EXPECT_EQ(U16At(n, 2671), 0);
  EXPECT_EQ(U16At(n, 2673), 0);
  ASSERT_TRUE(DecodeJournal(n));
  EXPECT_TRUE(DecodeJournal(n)->wayBackPath.empty());
}

TEST(JournalRecord, ASaveOfTheCallThatDoesNotDecode) {
  // The change is made before encoding, so the CRC fits and each case is refused for what its
  // fields say.
  const auto with = [](auto change) {
    JournalRecord j = SaveCallJournal("/bbs");
    change(j);
    return EncodeJournal(j);
  };
  // The part's length one over the two paths, every count consistent with it.
  Bytes longer = EncodeJournal(SaveCallJournal("/bbs"));
  // The extra byte goes right behind the second path, and the part's length is raised from 42 to
  // 43 to take it in. The two path lengths still add up to 42, which leaves one byte unaccounted
  // for.
  longer.insert(longer.begin() + 2671 + 42, 0);
  longer[2669] = 43;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a relative path", with([](JournalRecord& j) { j.wayBackPath = "EXITINFO.DAT"; })},
      {"a relative work file", with([](JournalRecord& j) { j.wayBackWork = "EXITINFO.DAT.$$$"; })},
      {"a work file in another directory", with([](JournalRecord& j) { j.wayBackWork = "/tmp/EXITINFO.DAT.$$$"; })},
      {"the work file the file itself", with([](JournalRecord& j) { j.wayBackWork = j.wayBackPath; })},
      {"a directory", with([](JournalRecord& j) {
         // The work file is in the same directory, so that rule is met and the missing file name
         // is what remains to be refused.
         j.wayBackPath = "/bbs/";
         j.wayBackWork = "/bbs/x";
       })},
      {"a path without its work file", with([](JournalRecord& j) { j.wayBackWork.clear(); })},
      {"a work file without its path", with([](JournalRecord& j) { j.wayBackPath.clear(); })},
      {"a NUL in a path", with([](JournalRecord& j) { j.wayBackWork = std::string("/bbs/a\0b", 8); })},
      {"a data file name", with([](JournalRecord& j) { j.dataFile = "BANKINFO.DAT"; })},
      {"a work file name", with([](JournalRecord& j) { j.workFile = "EXITINFO.$$$"; })},
      {"a record size", with([](JournalRecord& j) { j.recordSize = 1313; })},
      {"a record number", with([](JournalRecord& j) { j.recordsBefore = 1; })},
      {"no account", with([](JournalRecord& j) { j.accountIndex = -1; })},
      {"a byte after the paths", Resealed(longer)},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeJournal(c.bytes)) << c.what;
  // The longest path there is room for decodes.
  EXPECT_TRUE(DecodeJournal(with([](JournalRecord& j) {
    // The slash and kMaxPath - 5 letters make kMaxPath - 4 characters, and the 4 of the suffix
    // bring the work file to exactly kMaxPath. One letter more would go over it.
    j.wayBackPath = "/" + std::string(JournalRecord::kMaxPath - 5, 'a');
    j.wayBackWork = j.wayBackPath + ".$$$";
  })));
}

// A data directory with BANKINFO.DAT (the stored account), a data file and a journal.
class Recovery : public ::testing::Test {
 protected:
  // Points the global call state at a fresh directory, with the caller as record 0 to match
  // accountIndex in the journals. The path ends in a slash as a directory prefix.
  Recovery() {
    gCall.dataDirectory = dir.Path() + "/";
    gCall.recordIndex = 0;
  }
  // The bank file is state of the whole process, not of the fixture. The destructor's body runs
  // before `dir` is destroyed, so the file is closed while its directory object still exists.
  ~Recovery() override { CloseBankFile(); }

  void Store(const RecordBytes<BankAccount>& account) {
    testsupport::WriteBytes(dir / "BANKINFO.DAT", Bytes(account.begin(), account.end()));
  }
  std::int32_t StoredTime() { return I32At(testsupport::ReadBytes(dir / "BANKINFO.DAT"), 266); }
  // Writes the journal straight to disk, standing in for a run that was killed after this point.
  void Journal(const JournalRecord& j) { testsupport::WriteBytes(dir / "VXJOURNL.DAT", EncodeJournal(j)); }

  testsupport::TempDir dir;
};

TEST_F(Recovery, AppendAndAccountFinishedOnce) {
  // The journal says one record came before, so its own belongs at byte 4. What is at that place
  // decides the outcome: with 6 bytes in the file the torn 2 are overwritten, and with 4 bytes the
  // record is missing even though an equal one stands at byte 0.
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
    // A second start must change nothing. Were the journal still taken up, a record or an account
    // change could be applied twice.
    RecoverAccountJournal();  // nothing left to do
    EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), c.expected) << c.what;
  }
}

TEST_F(Recovery, RecordWrittenInPlaceAndAccountFinishedOnce) {
  const auto caller = [](std::int32_t t) { return Account(t); };
  const auto jane = [](std::int32_t t) { return Account(t, "Jane Victim"); };
  // One encoded passbook entry, used as the content of PASSBOOK.DAT for the state after the
  // passbook write and as the expected content in every case.
  const Bytes stamped = [] {
    PassbookEntry e;
    e.userName = "Jane Victim";
    e.entryType = kItemROB;
    const auto bytes = EncodeRecord(e);
    return Bytes(bytes.begin(), bytes.end());
  }();
  // Jane's record is compared with the journal's old image. At 200 it is still unwritten and
  // becomes 150. At 170 it matches neither image, so writing 150 would wipe out a later change of
  // 20, while the caller's record still gets its 150.
  const struct {
    const char* what;
    std::int32_t callerTime, janeTime;
    std::size_t entriesThere;
    std::int32_t expectedJane;
  } cases[] = {
      {"killed after the journal", 100, 200, 0, 150},
      {"killed after Jane's record", 100, 150, 0, 150},
      {"killed after the account", 150, 150, 0, 150},
      {"killed after the passbook", 150, 150, 1, 150},
      // Changed since by something else: written already, so left as it is.
      {"Jane's record changed since", 100, 170, 0, 170},
  };
  for (const auto& c : cases) {
    testsupport::WriteBytes(dir / "BANKINFO.DAT", Joined(caller(c.callerTime), jane(c.janeTime)));
    testsupport::WriteBytes(dir / "PASSBOOK.DAT", c.entriesThere ? stamped : Bytes{});
    JournalRecord j = RewriteJournal();
    j.passbook.push_back(EncodeRecord(DecodeRecord<PassbookEntry>(stamped)));
    Journal(j);
    RecoverAccountJournal();
    const Bytes bank = testsupport::ReadBytes(dir / "BANKINFO.DAT");
    ASSERT_EQ(bank.size(), 2u * 1313) << c.what;
    EXPECT_EQ(I32At(bank, 266), 150) << c.what;
    EXPECT_EQ(I32At(bank, 1313 + 266), c.expectedJane) << c.what;
    EXPECT_EQ(TextAt(bank, 1313), "Jane Victim") << c.what;
    EXPECT_EQ(testsupport::ReadBytes(dir / "PASSBOOK.DAT"), stamped) << c.what;
    EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT")) << c.what;
  }
}

// The victim's notices are part of the operation: the next start sends each
// one that is not in the message base yet, at its place, and never twice.
TEST_F(Recovery, TheNoticesOfTheOperationAreSentOnce) {
  MessageHeader earlier = NewMessageHeader("Someone", "Else", "Hello");
  earlier.textLength = 10;
  const auto earlierHeader = EncodeRecord(earlier);
  const Bytes earlierText(10, 'x');
  JournalRecord j = RewriteJournal();
  // The base already has one header and 10 text bytes, so the notices belong at header 1 and text
  // offset 10.
  j.messages = TwoNotices(1, 10);
  const auto first = EncodeRecord(j.messages.messages[0].header);
  const auto second = EncodeRecord(j.messages.messages[1].header);
  const Bytes firstText = j.messages.messages[0].text, secondText = j.messages.messages[1].text;
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes h0(earlierHeader.begin(), earlierHeader.end()), h1(first.begin(), first.end()),
      h2(second.begin(), second.end());
  // The states follow the write order, each text before its header. A header in the file therefore
  // never points at text that is not there, and a text without its header is unfinished and gets
  // written again at the same offset.
  const struct {
    const char* what;
    Bytes headers, texts;
  } cases[] = {
      {"killed before the messages", h0, earlierText},
      {"killed in the first text", h0, join({earlierText, Bytes(firstText.begin(), firstText.begin() + 2)})},
      {"killed after the first text", h0, join({earlierText, firstText})},
      {"killed after the first header", join({h0, h1}), join({earlierText, firstText})},
      {"killed after the second text", join({h0, h1}), join({earlierText, firstText, secondText})},
      {"killed after both", join({h0, h1, h2}), join({earlierText, firstText, secondText})},
  };
  for (const auto& c : cases) {
    // Both accounts already hold their new values, so the messages are what is left of the
    // operation.
    testsupport::WriteBytes(dir / "BANKINFO.DAT", Joined(Account(150), Account(150, "Jane Victim")));
    testsupport::WriteBytes(dir / "VXMSGHDR.DAT", c.headers);
    testsupport::WriteBytes(dir / "VXMSGTXT.DAT", c.texts);
    Journal(j);
    RecoverAccountJournal();
    EXPECT_EQ(testsupport::ReadBytes(dir / "VXMSGHDR.DAT"), join({h0, h1, h2})) << c.what;
    EXPECT_EQ(testsupport::ReadBytes(dir / "VXMSGTXT.DAT"), join({earlierText, firstText, secondText})) << c.what;
    EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT")) << c.what;
    // The next round replaces BANKINFO.DAT behind the program's back, so the bank file is closed
    // first.
    CloseBankFile();
  }
  EXPECT_EQ(TextAt(h1, 84), "Robbery");
  EXPECT_EQ(I32At(h2, 121), 14);  // after the earlier text and the first notice's
}

TEST_F(Recovery, ARecordWrittenInPlaceWithTheCallersGain) {
  // Jane is robbed of 50; the caller's call holds 30 more in memory, which
  // stays out of the stored record.  The gain reaches gAccount with the journal.
  gCaller.name = "John Caller";
  testsupport::WriteBytes(dir / "BANKINFO.DAT", Joined(Account(100), Account(200, "Jane Victim")));
  gAccount = DecodeRecord<BankAccount>(Account(100 + 30));
  // The third member, a change to the account in memory, is left empty.
  // WriteOtherAccountWithAccount applies the gain to gAccount itself, so 130 becomes 180 below.
  AccountOperation gain{[](BankAccount& a) { a.timeBanked += 50; }, {}, {}};
  gain.passbook.push_back(StampPassbookEntry("Jane Victim", MakePassbookEntry(kItemROB, 0, 0, 50, 0, {})));
  // The balance in the caller's entry is that of the call, 130 + 50 = 180, and not the 150 that
  // goes into the stored record.
  gain.passbook.push_back(MakePassbookEntry(kItemROB, 0, 0, 0, 50, DecodeRecord<BankAccount>(Account(180))));
  WriteOtherAccountWithAccount(1, DecodeRecord<BankAccount>(Account(150, "Jane Victim")), gain);
  EXPECT_EQ(gAccount.timeBanked, 180);

  const Bytes bank = testsupport::ReadBytes(dir / "BANKINFO.DAT");
  ASSERT_EQ(bank.size(), 2u * 1313);
  // 100 + 50. A stored 180 would mean that the 30 still open in the call had been saved along with
  // the gain.
  EXPECT_EQ(I32At(bank, 266), 150);
  EXPECT_EQ(I32At(bank, 1313 + 266), 150);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(std::span<const std::uint8_t>(bank).first(1313)));
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(std::span<const std::uint8_t>(bank).subspan(1313)));
  const Bytes book = testsupport::ReadBytes(dir / "PASSBOOK.DAT");
  ASSERT_EQ(book.size(), 120u);
  EXPECT_EQ(TextAt(book, 0), "Jane Victim");
  EXPECT_EQ(I32At(book, 44), 50);
  EXPECT_EQ(TextAt(book, 60), "John Caller");
  EXPECT_EQ(I32At(book, 60 + 48), 50);
  EXPECT_EQ(I32At(book, 60 + 56), 180);
  EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT"));

  // A damaged stored record of the caller (reset in memory at entry) is
  // replaced by the account in memory with the gain.
  RecordBytes<BankAccount> damaged = Account(500);
  // The seal was made before the flip, so this record no longer verifies and its 500 must not be
  // built on.
  damaged[400] ^= 1;
  testsupport::WriteBytes(dir / "BANKINFO.DAT", Joined(damaged, Account(200, "Jane Victim")));
  CloseBankFile();
  gAccount = DecodeRecord<BankAccount>(Account(0));
  WriteOtherAccountWithAccount(1, DecodeRecord<BankAccount>(Account(150, "Jane Victim")), gain);
  const Bytes reset = testsupport::ReadBytes(dir / "BANKINFO.DAT");
  // 0 in memory plus the gain of 50. The damaged record would have given 550.
  EXPECT_EQ(I32At(reset, 266), 50);
  // The flipped byte is zero again, so the whole record was replaced and not just its time.
  EXPECT_EQ(reset[400], 0);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(std::span<const std::uint8_t>(reset).first(1313)));
  EXPECT_EQ(I32At(reset, 1313 + 266), 150);
  EXPECT_EQ(gAccount.timeBanked, 50);

  // The caller's own record is refused before anything is written.
  EXPECT_EXIT(WriteOtherAccountWithAccount(0, DecodeRecord<BankAccount>(Account(0)), gain),
              ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "BANKINFO\\.DAT");
  // EXPECT_EXIT runs the call in a child process, but the files on disk are shared, so the parent
  // can see here whether the child wrote anything before it ended.
  EXPECT_EQ(testsupport::ReadBytes(dir / "BANKINFO.DAT"), reset);
  EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT"));
}

TEST_F(Recovery, AnAccountSavedSinceIsLeftAlone) {
  // An error between the writes ends the program through the exit save, which
  // already holds the change and what the call did after it.
  Store(Account(70));
  testsupport::WriteBytes(dir / "CHEQUES.DAT", {});
  Journal(AppendJournal(0));
  RecoverAccountJournal();
  // 70 is neither the journal's 100 nor its 55, so the account counts as saved since and stays.
  // The data file is judged separately and still gets its record.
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
  // The change of 45 is already in memory here, unlike for WriteOtherAccountWithAccount. With the
  // third member empty, AppendWithAccount takes gAccount as holding it.
  gAccount = DecodeRecord<BankAccount>(Account(130 - 45));
  AppendWithAccount("CHEQUES.DAT", 4, Bytes{1, 2, 3, 4}, {[](BankAccount& a) { a.timeBanked -= 45; }, {}, {}});
  // 100 - 45. Storing the account in memory would have given 85, with the open deposit of 30 in
  // it.
  EXPECT_EQ(StoredTime(), 55);
  EXPECT_EQ(testsupport::ReadBytes(dir / "CHEQUES.DAT"), (Bytes{1, 2, 3, 4}));
  EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT"));

  // A damaged stored record (reset in memory at entry) is replaced by the account in memory.
  RecordBytes<BankAccount> damaged = Account(500);
  damaged[400] ^= 1;
  Store(damaged);
  CloseBankFile();
  gAccount = DecodeRecord<BankAccount>(Account(0 - 45));
  AppendWithAccount("CHEQUES.DAT", 4, Bytes{5, 6, 7, 8}, {[](BankAccount& a) { a.timeBanked -= 45; }, {}, {}});
  // The change counts once. Applying it again to the account in memory, which already has it,
  // would give -90.
  EXPECT_EQ(StoredTime(), -45);
  const Bytes stored = testsupport::ReadBytes(dir / "BANKINFO.DAT");
  EXPECT_EQ(stored[400], 0);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(stored));
}

// The change in memory waits for the journal: an error before it is written
// ends the call through the exit save, which must store nothing of the
// operation.  A damaged stored record takes the account in memory with the
// stored change.
TEST_F(Recovery, TheChangeInMemoryComesOnceTheJournalIsWritten) {
  // Static, so that the lambdas below can use them without captures. They outlive a run of the
  // test, hence the clearing and resetting before use.
  static bool changedInMemory = false;
  static std::vector<std::string> seen;
  seen.clear();
  // Notes at each journal step whether the change in memory has been made by then, which turns the
  // order of the writes into something that can be compared.
  SetJournalStepHook([](std::string_view step) {
    seen.push_back(std::string(step) + (changedInMemory ? " after" : " before"));
  });
  Store(Account(100));
  gAccount = DecodeRecord<BankAccount>(Account(130));
  changedInMemory = false;
  AppendWithAccount("CHEQUES.DAT", 4, Bytes{1, 2, 3, 4},
                    {[](BankAccount& a) { a.timeBanked -= 45; }, {}, [] {
                       gAccount.timeBanked -= 45;
                       changedInMemory = true;
                     }});
  // The hook is global and would otherwise stay set for the rest of this test and for later ones.
  SetJournalStepHook(nullptr);
  ASSERT_FALSE(seen.empty());
  // The journal step still sees the old account and the data step the new one, so the change falls
  // between the two.
  EXPECT_EQ(seen.front(), "journal before");
  EXPECT_EQ(seen.at(1), "data after");
  EXPECT_EQ(gAccount.timeBanked, 85);
  EXPECT_EQ(StoredTime(), 55);

  RecordBytes<BankAccount> damaged = Account(500);
  damaged[400] ^= 1;
  Store(damaged);
  CloseBankFile();
  gAccount = DecodeRecord<BankAccount>(Account(20));
  AppendWithAccount("CHEQUES.DAT", 4, Bytes{5, 6, 7, 8},
                    {[](BankAccount& a) { a.timeBanked -= 45; }, {}, [] { gAccount.timeBanked -= 45; }});
  // 20 - 45. Because the third member was given, gAccount does not hold the change yet when the
  // stored record is built from it, so the change has to be added. Compare the -45 of the test
  // before.
  EXPECT_EQ(StoredTime(), -25);
  EXPECT_EQ(gAccount.timeBanked, -25);
}

TEST_F(Recovery, ADamagedJournalIsDropped) {
  Store(Account(100));
  // Three bytes do not even fill the four-byte mark at the start. Such a journal is removed
  // without applying anything, so the account stays at 100.
  testsupport::WriteBytes(dir / "VXJOURNL.DAT", {'V', 'X', 'J'});
  RecoverAccountJournal();
  EXPECT_FALSE(harness::FileExists(dir / "VXJOURNL.DAT"));
  EXPECT_EQ(StoredTime(), 100);
}

}  // namespace
