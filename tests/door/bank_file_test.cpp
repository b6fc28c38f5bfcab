/*
 * Checks the account file BANKINFO.DAT and the state file VLTRN.DAT byte by byte. FindAccount
 * looks a user up by name and returns the first match, while LoadAccount works for the caller in
 * gCaller: it takes the last match, resets it if its seal is broken, or appends a new record, and
 * leaves the result in gAccount and gCall. WriteAccount seals a record and stores it at its index.
 * The bank file is shared state between these calls, so the tests close it before they change
 * directory or inspect what was written.
 */
#include "door/bank/bank_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/lstring.h"
#include "common/seal.h"
#include "door/bank/account_load.h"
#include "door/bank/activity_log.h"
#include "door/bank/config.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "platform/program_end.h"
#include "support/bytes.h"
#include "support/installed_clock.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

// Builds a 1313-byte record with only the name and the banked time filled in. It carries no valid
// seal, so it must be sealed before LoadAccount will take it as it is.
Bytes AccountBytes(const std::string& name, std::int32_t timeBanked) {
  Bytes b(1313, 0);
  PutText(b, 0, name);
  Put32(b, 266, timeBanked);
  return b;
}

class BankFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bank file left open by an earlier test would belong to that test's directory, so it is
    // closed before the directory changes.
    CloseBankFile();
    gCall.dataDirectory = dir.Path();
  }
  void TearDown() override { CloseBankFile(); }

  void WriteAccounts(const std::vector<Bytes>& records) {
    Bytes all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    WriteBytes(dir.File("BANKINFO.DAT"), all);
  }

  TempDir dir;
  InstalledClock clock{At(1995, 6, 24, 15, 6, 42)};
};

TEST_F(BankFileTest, EmptyFileIsCreatedAndFindsNothing) {
  const FoundAccount found = FindAccount("John Doe");
  // A miss is told by index -1; the account that comes with it encodes to 1313 zero bytes and
  // holds no leftover data.
  EXPECT_EQ(found.index, -1);
  const auto bytes = EncodeRecord(found.account);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Bytes(1313, 0));
  EXPECT_TRUE(platform::FileExists(dir.File("BANKINFO.DAT")));
}

TEST_F(BankFileTest, FindAccountTrimsAndUpperCasesBothNamesAndTakesTheFirst) {
  WriteAccounts({AccountBytes("Jane Roe", 1), AccountBytes("  John Doe  ", 2), AccountBytes("JOHN DOE", 3)});
  struct Case {
    const char* asked;
    std::int64_t index;
  };
  // Only blanks at the ends are trimmed: two blanks inside the name make it a different one. The
  // banked times are 1, 2 and 3, so index + 1 tells which record was really returned.
  for (const Case c : {Case{"John Doe", 1}, Case{"  JOHN doe", 1}, Case{"john doe   ", 1}, Case{"jane roe", 0},
                       Case{"John  Doe", -1}, Case{"", -1}}) {
    const FoundAccount found = FindAccount(c.asked);
    EXPECT_EQ(found.index, c.index) << c.asked;
    if (c.index >= 0) {
      EXPECT_EQ(found.account.timeBanked, c.index + 1) << c.asked;
    }
  }
  EXPECT_EQ(FindAccount("john doe").account.userName, "  John Doe  ");  // stored as it was
}

// A file of several reads: the first match wins wherever the reads are cut,
// and a partial record at the end is no account.
TEST_F(BankFileTest, FindAccountAcrossReads) {
  std::vector<Bytes> records;
  for (int i = 0; i < 2000; ++i) records.push_back(AccountBytes("User " + std::to_string(i), i));
  // With 798 records to a read, index 798 is the first record of the second read and 799 its
  // neighbour, which holds the same name in other letters. Index 1999 lies in the third read,
  // which starts at 1596.
  records[798] = AccountBytes("Twice", 798);
  records[799] = AccountBytes("twice", 799);
  records[1999] = AccountBytes("  Last One ", 1999);
  WriteAccounts(records);
  Bytes all = ReadBytes(dir.File("BANKINFO.DAT"));
  const Bytes partial = AccountBytes("Partial", 5);
  // The 600 bytes include the whole name, so the search has to reject the record for its length,
  // not for a missing name.
  all.insert(all.end(), partial.begin(), partial.begin() + 600);
  WriteBytes(dir.File("BANKINFO.DAT"), all);
  struct Case {
    const char* asked;
    std::int64_t index;
  };
  for (const Case c : {Case{"TWICE", 798}, Case{"user 1500", 1500}, Case{"last one", 1999}, Case{"User 0", 0},
                       Case{"Partial", -1}}) {
    const FoundAccount found = FindAccount(c.asked);
    EXPECT_EQ(found.index, c.index) << c.asked;
    if (c.index >= 0) {
      EXPECT_EQ(found.account.timeBanked, c.index) << c.asked;
    }
  }
}

TEST_F(BankFileTest, FindAccountTrimsWhereTheCallersOwnLoadDoesNot) {
  WriteAccounts({AccountBytes("John Doe  ", 7)});
  WriteAccount(0, FindAccount("john doe").account);  // sealed, so the load takes it as it is
  EXPECT_EQ(FindAccount("John Doe").index, 0);
  EXPECT_EQ(FindAccount("John Doe  ").index, 0);

  const struct {
    const char* callerName;
    bool newUser;
    std::int64_t index;
  } cases[] = {{"JOHN DOE  ", false, 0}, {"John Doe", true, 1}};
  // The order matters. The first caller's name has the stored blanks and matches record 0; the
  // second has none, counts as a new user and is appended as record 1.
  for (const auto& c : cases) {
    gCaller = BbsCaller{};
    gCaller.name = c.callerName;
    LoadAccount();
    EXPECT_EQ(gCall.newUser, c.newUser) << c.callerName;
    EXPECT_EQ(gCall.recordIndex, c.index) << c.callerName;
  }
  EXPECT_EQ(FindAccount("john doe").index, 0);  // the first of the two holders now
}

// Files long enough to take several reads (a read holds 798 records), with
// the caller's name at both sides of a read's end.
TEST_F(BankFileTest, LoadTakesTheLastMatchAcrossReadsAndResetsItsBrokenSeal) {
  const auto sealed = [](Bytes b) {
    // The seal covers the first 1306 bytes and is stored as text in the last 7, so it has to be
    // computed after the other fields are set.
    const std::string seal = SealText(std::span<const std::uint8_t>(b).first(1306));
    PutText(b, 1306, seal);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::size_t> brokenAt;  // caller records with a broken seal
    bool lastBroken;
  };
  // Index 797 ends the first read and 798 starts the second. The expected match, 1700, lies in the
  // third read, so matches from earlier reads must give way to it.
  const std::vector<std::size_t> callerAt = {3, 797, 798, 1700};
  for (const Case& c : {Case{"every seal holds", {}, false}, Case{"earlier ones broken", {3, 798}, false},
                        Case{"the last broken", {797, 1700}, true}}) {
    // The fixture is set up and torn down by hand for each case, because the three cases share one
    // test and one directory.
    SetUp();
    std::vector<Bytes> records;
    for (std::size_t i = 0; i < 1750; ++i) {
      const bool caller = std::find(callerAt.begin(), callerAt.end(), i) != callerAt.end();
      Bytes r = sealed(AccountBytes(caller ? "jOHN dOE" : "Other " + std::to_string(i), static_cast<std::int32_t>(i)));
      // Flipping a bit after sealing breaks the seal but leaves the name intact, so the record
      // still matches the caller.
      if (std::find(c.brokenAt.begin(), c.brokenAt.end(), i) != c.brokenAt.end()) r[500] ^= 1;
      records.push_back(r);
    }
    WriteAccounts(records);
    const std::string log = dir.File("VLTRN.LOG");
    // The log is removed so that messages of the previous case are not counted again.
    platform::DeleteFile(log);
    gConfig.logStyle = 3;
    SetLogPath(log);
    gCaller = BbsCaller{};
    gCaller.name = "John Doe";
    gCaller.location = "Springfield";
    LoadAccount();
    SetLogPath("");
    EXPECT_FALSE(gCall.newUser) << c.name;
    EXPECT_EQ(gCall.recordIndex, 1700) << c.name;
    // Only the state of the last match decides the balance. With 3 and 798 broken the 1700 minutes
    // are kept, though two resets are logged; with 1700 itself broken the balance is 0 and the
    // name is the caller's own spelling.
    EXPECT_EQ(gAccount.timeBanked, c.lastBroken ? 0 : 1700) << c.name;
    EXPECT_EQ(gAccount.userName, c.lastBroken ? "John Doe" : "jOHN dOE") << c.name;
    // One reset message for each broken seal of the caller's name.
    const Bytes written = platform::FileExists(log) ? ReadBytes(log) : Bytes{};
    const std::string text(written.begin(), written.end());
    std::size_t messages = 0;
    for (std::size_t at = text.find("resetting user's data"); at != std::string::npos;
         at = text.find("resetting user's data", at + 1))
      ++messages;
    EXPECT_EQ(messages, c.brokenAt.size()) << c.name;
    EXPECT_EQ(ReadBytes(dir.File("BANKINFO.DAT")).size(), 1750u * 1313) << c.name;  // nothing appended
    TearDown();
  }
}

TEST_F(BankFileTest, LoadOfANewCallerAppendsAfterALongFile) {
  std::vector<Bytes> records;
  for (std::size_t i = 0; i < 1600; ++i) records.push_back(AccountBytes("Other " + std::to_string(i), 1));
  WriteAccounts(records);
  gCaller = BbsCaller{};
  gCaller.name = "John Doe";
  gCaller.location = "Springfield";
  LoadAccount();
  EXPECT_TRUE(gCall.newUser);
  EXPECT_EQ(gCall.recordIndex, 1600);
  CloseBankFile();
  const Bytes file = ReadBytes(dir.File("BANKINFO.DAT"));
  ASSERT_EQ(file.size(), 1601u * 1313);
  // The new record has index 1600, so it starts right after the 1600 old ones, at byte 1600 *
  // 1313.
  const Bytes appended(file.begin() + 1600 * 1313, file.end());
  EXPECT_EQ(TextAt(appended, 0), "John Doe");
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(appended));
  EXPECT_EQ(gAccount.userName, "John Doe");
  EXPECT_EQ(gAccount.robbingEnabled, 1);
}

TEST_F(BankFileTest, LoadOfADamagedFileShowsNoResetMessage) {
  Bytes broken = AccountBytes("John Doe", 5);  // never sealed
  std::vector<Bytes> records(900, AccountBytes("Other", 1));
  // The unsealed match lies in the first read and the stray bytes after record 900 in the second.
  // A reset logged as soon as the match is met would appear before the damage at the end is known.
  records[2] = broken;
  Bytes all;
  for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  all.resize(all.size() + 100, 0);  // stray bytes at the end
  WriteBytes(dir.File("BANKINFO.DAT"), all);
  const std::string log = dir.File("VLTRN.LOG");
  gCaller = BbsCaller{};
  gCaller.name = "John Doe";
  // Logging is set up inside the child process, so this process keeps its own log settings and
  // only reads the file afterwards.
  EXPECT_EXIT(
      {
        gConfig.logStyle = 3;
        SetLogPath(log);
        LoadAccount();
      },
      ::testing::ExitedWithCode(0), "");
  const Bytes written = ReadBytes(log);
  const std::string text(written.begin(), written.end());
  EXPECT_NE(text.find("Cannot load Vaulteron"), std::string::npos);
  EXPECT_EQ(text.find("resetting"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir.File("BANKINFO.DAT")), all);  // nothing written
}

TEST_F(BankFileTest, WriteAccountSealsTheRecordInPlace) {
  WriteAccounts({AccountBytes("A", 1), AccountBytes("B", 2), AccountBytes("C", 3)});
  BankAccount account = FindAccount("B").account;
  account.timeBanked = 500;
  account.kbLoan = -7;
  // The stored seal is computed from the record, so whatever text the caller left here is
  // replaced.
  account.sealCode = "junk";
  WriteAccount(1, account);
  CloseBankFile();

  const Bytes file = ReadBytes(dir.File("BANKINFO.DAT"));
  ASSERT_EQ(file.size(), 3u * 1313);
  const Bytes record(file.begin() + 1313, file.begin() + 2626);
  EXPECT_EQ(TextAt(record, 0), "B");
  EXPECT_EQ(I32At(record, 266), 500);
  EXPECT_EQ(I32At(record, 278), -7);
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(record));
  EXPECT_TRUE(SealVerifies(std::span<const std::uint8_t>(record).first(1306),
                           DecodeLString(std::span<const std::uint8_t>(record).subspan(1306, 7))));
  Bytes changed = record;
  changed[700] ^= 1;  // the reserved area is covered too
  EXPECT_FALSE(RecordSealVerifies<BankAccount>(changed));
  // The neighbours are untouched.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 1313), AccountBytes("A", 1));
  EXPECT_EQ(Bytes(file.begin() + 2626, file.end()), AccountBytes("C", 3));
}

// Checks the parts of the state file that do not depend on its previous content. The eight bytes
// at 256 to 263 are left to the calling test, since they are carried over from an older file.
void CheckStateLayout(const Bytes& s, std::int32_t recordIndex) {
  ASSERT_EQ(s.size(), 272u);
  const std::string header = "Vaulteron Internal Data File - Please do not modify";
  EXPECT_EQ(std::string(s.begin(), s.begin() + 51), header);
  EXPECT_EQ(s[51], 13);
  EXPECT_EQ(s[52], 10);
  EXPECT_EQ(s[53], 26);
  for (std::size_t at = 54; at < 256; ++at) {
    // Groups of four bytes are separated by a zero byte. Byte 64, for example, gives 64 - 55 = 9
    // and 9 % 5 = 4, so it is a separator and must be zero. Group bytes stay at or below 254.
    const bool inGroup = at >= 60 && at <= 253 && (at - 55) % 5 != 4;  // 60..63, 65..68, ..., 250..253
    if (inGroup)
      EXPECT_LE(s[at], 254) << at;
    else
      EXPECT_EQ(s[at], 0) << at;
  }
  // 15:06:42 on 24 June 1995, time word first.
  EXPECT_EQ(U16At(s, 264), (15 << 11) | (6 << 5) | 21);
  // DOS stamps count years from 1980, so 1995 is stored as 15, and seconds in steps of two, so 42
  // is stored as 21.
  EXPECT_EQ(U16At(s, 266), (15 << 9) | (6 << 5) | 24);
  EXPECT_EQ(I32At(s, 268), recordIndex);
}

TEST_F(BankFileTest, BankStateOfANewBank) {
  WriteBankState(7);
  const Bytes s = ReadBytes(dir.File("VLTRN.DAT"));
  CheckStateLayout(s, 7);
  EXPECT_EQ(Bytes(s.begin() + 256, s.begin() + 264), Bytes(8, 0));
}

TEST_F(BankFileTest, BankStateCarriesTheReservedBytesAndDropsExtraLength) {
  // The old file is longer than 272 bytes and filled with a pattern, so old content outside the
  // eight carried bytes would fail the layout check.
  Bytes old = Patterned(400, 3);
  for (std::size_t i = 0; i < 8; ++i) old[256 + i] = static_cast<std::uint8_t>(0xA0 + i);
  WriteBytes(dir.File("VLTRN.DAT"), old);
  WriteBankState(0);
  const Bytes s = ReadBytes(dir.File("VLTRN.DAT"));
  CheckStateLayout(s, 0);
  EXPECT_EQ(Bytes(s.begin() + 256, s.begin() + 264), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
}

TEST_F(BankFileTest, BankStateGroupsChangeFromStartToStart) {
  WriteBankState(1);
  const Bytes first = ReadBytes(dir.File("VLTRN.DAT"));
  WriteBankState(1);
  const Bytes second = ReadBytes(dir.File("VLTRN.DAT"));
  // Both writes use the same index, and the time stamp lies outside the compared range, so the
  // difference comes from the groups alone.
  EXPECT_NE(Bytes(first.begin() + 60, first.begin() + 254), Bytes(second.begin() + 60, second.begin() + 254));
}

TEST_F(BankFileTest, ShortBankStateIsARunTimeError) {
  WriteBytes(dir.File("VLTRN.DAT"), Bytes(100, 1));
  EXPECT_EXIT(WriteBankState(0), ::testing::ExitedWithCode(platform::kRunTimeErrorExitCode), "VLTRN\\.DAT");
  // The short file is left as it was: its length is checked before anything is written.
  EXPECT_EQ(ReadBytes(dir.File("VLTRN.DAT")), Bytes(100, 1));
}

}  // namespace
