#include "door/bbs/user_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "door/bank/call_state.h"
#include "door/bbs/bbs_family.h"
#include "door/bbs/bbs_host.h"
#include "support/bytes.h"
#include "support/installed_clock.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

// One family's user file, with its offsets written out.
struct Family {
  int bbsType;
  const char* file;
  // The header is the number of bytes before the first record; name, kb and minutes are offsets
  // inside a record.
  std::size_t header, recordSize, name, kb, minutes;
  int kbWidth, minutesWidth;  // bytes
};
const Family kFamilies[] = {
    {1, "USERS.BBS", 0, 1016, 0, 476, 480, 4, 2},
    {2, "USERS.BBS", 0, 158, 0, 144, 146, 2, 2},
    {3, "USERINFO.DAT", 10, 500, 4, 361, 359, 4, 2},
};
// GoogleTest finds this function by the type of its argument and uses it to name the family in
// failure messages.
void PrintTo(const Family& f, std::ostream* os) { *os << "family " << f.bbsType << " (" << f.file << ")"; }

struct User {
  std::string name;
  std::int64_t kb, minutes;
};

// Builds a whole file: header first, then one record per user. Bytes outside the three known
// fields keep a pattern, so a write that strays from its field is noticed.
Bytes UserFile(const Family& f, const std::vector<User>& users) {
  Bytes b = Patterned(f.header + f.recordSize * users.size(), 11);
  for (std::size_t i = 0; i < users.size(); ++i) {
    const std::size_t at = f.header + i * f.recordSize;
    PutText(b, at + f.name, users[i].name);
    if (f.kbWidth == 4) Put32(b, at + f.kb, users[i].kb); else Put16(b, at + f.kb, users[i].kb);
    Put16(b, at + f.minutes, users[i].minutes);
  }
  return b;
}

class UserFileTest : public ::testing::TestWithParam<Family> {
 protected:
  void SetUp() override {
    gCall.bbsPath = dir.Path();
    SelectBbsFamily(GetParam().bbsType);
    original = UserFile(GetParam(), {{"Jane Roe", 5, 6}, {"John Doe", 100, 30}, {"JOHN DOE", 7, 8}, {"Idle", -1, -1}});
    WriteBytes(dir.File(GetParam().file), original);
  }
  void TearDown() override {
    EndUserFileRun();
    SelectBbsHost(0);  // the family too
  }

  TempDir dir;
  Bytes original;
};

TEST_P(UserFileTest, NamesMatchInAnyLetterCase) {
  EXPECT_TRUE(BbsUserExists("john doe"));
  EXPECT_TRUE(BbsUserExists("JANE ROE"));
  EXPECT_FALSE(BbsUserExists("John Doe "));  // blanks are not trimmed here
  EXPECT_FALSE(BbsUserExists("Nobody"));
  // The family's host answers through its user file.
  SelectBbsHost(GetParam().bbsType);
  EXPECT_EQ(CurrentBbsHost().UserStillExists("jane roe", 0), std::optional<bool>(true));
  EXPECT_EQ(CurrentBbsHost().UserStillExists("Nobody", 0), std::optional<bool>(false));
  const BbsUsage usage = GetBbsUsage("jOHN dOE");
  EXPECT_EQ(usage.kbToday, 100);
  EXPECT_EQ(usage.minutesToday, 30);
}

TEST_P(UserFileTest, MissingNameGivesMinusOneForBoth) {
  const BbsUsage usage = GetBbsUsage("Nobody");
  EXPECT_EQ(usage.kbToday, -1);
  EXPECT_EQ(usage.minutesToday, -1);
}

TEST_P(UserFileTest, StoredMinusOneCountsAsZeroExceptTheConcordWord) {
  const BbsUsage usage = GetBbsUsage("idle");
  EXPECT_EQ(usage.kbToday, 0);
  // A stored -1 is reported as 0, which keeps it apart from a missing user. Family 3 holds its
  // minutes in an unsigned word, where the same bits read as 65535.
  EXPECT_EQ(usage.minutesToday, GetParam().bbsType == 3 ? 65535 : 0);
}

TEST_P(UserFileTest, SetRewritesOnlyThatFieldOfTheFirstMatch) {
  const Family& f = GetParam();
  SetBbsKbToday("john doe", 1234);
  SetBbsMinutesToday("John Doe", 45);
  const Bytes after = ReadBytes(dir.File(f.file));
  // For family 3 this is 10 + 500 = 510, which puts the minutes at 510 + 359 = 869 and the KB at
  // 871.
  const std::size_t at = f.header + f.recordSize;  // the second record
  EXPECT_EQ(f.kbWidth == 4 ? I32At(after, at + f.kb) : I16At(after, at + f.kb), 1234);
  EXPECT_EQ(U16At(after, at + f.minutes), 45);
  std::vector<std::size_t> fieldBytes = {at + f.minutes, at + f.minutes + 1};
  for (std::size_t i = 0; i < static_cast<std::size_t>(f.kbWidth); ++i) fieldBytes.push_back(at + f.kb + i);
  for (std::size_t c : Differences(original, after))
    EXPECT_NE(std::find(fieldBytes.begin(), fieldBytes.end(), c), fieldBytes.end()) << "byte " << c << " changed";
  EXPECT_EQ(after.size(), original.size());
}

TEST_P(UserFileTest, ValuesAreClampedToTheFieldWidth) {
  const Family& f = GetParam();
  SetBbsMinutesToday("jane roe", 70000);
  SetBbsKbToday("jane roe", 40000);
  const Bytes after = ReadBytes(dir.File(f.file));
  // The limit follows the field: 70000 minutes become 65535 in an unsigned word and 32767 in a
  // signed one, while 40000 KB fit unchanged where four bytes are available.
  EXPECT_EQ(U16At(after, f.header + f.minutes), f.bbsType == 3 ? 65535 : 32767);
  EXPECT_EQ(f.kbWidth == 4 ? I32At(after, f.header + f.kb) : I16At(after, f.header + f.kb),
            f.kbWidth == 4 ? 40000 : 32767);
  SetBbsMinutesToday("jane roe", -5);
  // The unsigned field has no room for a negative value and stores 0; the signed ones keep -5.
  EXPECT_EQ(GetBbsUsage("jane roe").minutesToday, f.bbsType == 3 ? 0 : -5);
}

TEST_P(UserFileTest, LowerCaseFileIsFound) {
  // The renaming goes through a third name, so that neither step changes the letter case alone.
  std::filesystem::rename(dir.File(GetParam().file), dir.File("users.tmp"));
  std::string lower = GetParam().file;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::filesystem::rename(dir.File("users.tmp"), dir.File(lower));
  EXPECT_TRUE(BbsUserExists("Jane Roe"));
}

TEST_P(UserFileTest, SettingAMissingUserIsFatal) {
  EXPECT_EXIT(SetBbsKbToday("Nobody Here", 1), ::testing::ExitedWithCode(1),
              "Fatal error: Cannot access user record for Nobody Here");
  EXPECT_EXIT(SetBbsMinutesToday("Nobody Here", 1), ::testing::ExitedWithCode(1),
              "Fatal error: Cannot access user record for Nobody Here");
  // The failed calls ran in child processes but on the same file, so this shows that neither wrote
  // to it before giving up.
  EXPECT_EQ(ReadBytes(dir.File(GetParam().file)), original);
}

TEST_P(UserFileTest, MissingUserFileIsFatal) {
  std::filesystem::remove(dir.File(GetParam().file));
  EXPECT_EXIT(BbsUserExists("x"), ::testing::ExitedWithCode(1),
              "Fatal error: Cannot access " + dir.Path() + GetParam().file);
}

TEST_P(UserFileTest, AFileTheBankMayOnlyReadIsNotAccessible) {
  // The directory stays open to other users, so that the file's own mode is what refuses access
  // after the child has changed its user.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.File(GetParam().file).c_str(), 0444), 0);
  EXPECT_EXIT(
      {
        // Root passes every permission check: the child meets them as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(97);
        BbsUserExists("John Doe");
      },
      ::testing::ExitedWithCode(1), "Fatal error: Cannot access " + dir.Path() + GetParam().file);
}

TEST_P(UserFileTest, IndexedRunFollowsChangesMadeByOtherNodes) {
  const Family& f = GetParam();
  BeginUserFileRun();
  EXPECT_TRUE(BbsUserExists("john doe"));
  EXPECT_EQ(GetBbsUsage("Jane Roe").kbToday, 5);
  SetBbsKbToday("John Doe", 99);
  EXPECT_EQ(GetBbsUsage("john doe").kbToday, 99);

  // Another node renames the first John and adds a user at the end.
  Bytes now = ReadBytes(dir.File(f.file));
  PutText(now, f.header + f.recordSize + f.name, "Johnny");
  const Bytes added = UserFile(f, {{"New User", 3, 4}});
  // The one-user file brings its own header, which is skipped so that only the record is appended.
  now.insert(now.end(), added.begin() + static_cast<std::ptrdiff_t>(f.header), added.end());
  WriteBytes(dir.File(f.file), now);

  EXPECT_EQ(GetBbsUsage("john doe").kbToday, 7);  // now the third record
  // Only the name was changed in place, so the renamed record still has the 99 KB set earlier in
  // the run.
  EXPECT_EQ(GetBbsUsage("johnny").kbToday, 99);
  EXPECT_EQ(GetBbsUsage("new user").minutesToday, 4);
  SetBbsMinutesToday("JOHN DOE", 1);
  const Bytes after = ReadBytes(dir.File(f.file));
  // The change lands in record 2, the first John Doe after the renaming; an index still pointing
  // at record 1 would alter Johnny.
  EXPECT_EQ(U16At(after, f.header + 2 * f.recordSize + f.minutes), 1);
  EXPECT_FALSE(BbsUserExists("Nobody"));
  EndUserFileRun();
  EXPECT_TRUE(BbsUserExists("new user"));
}

TEST_P(UserFileTest, IndexedRunSeesANameChangedInPlace) {
  const Family& f = GetParam();
  BeginUserFileRun();
  // This miss must not be remembered: the same name has to be found once the file has changed.
  EXPECT_FALSE(BbsUserExists("Zed"));
  Bytes now = ReadBytes(dir.File(f.file));
  PutText(now, f.header + f.name, "Zed");  // same size, a later change time
  WriteBytes(dir.File(f.file), now);
  const std::filesystem::path path = dir.File(f.file);
  // The size is the same, so only the change time gives the edit away. It is moved on by two
  // seconds in case the clock of the file system is too coarse to tell the two writes apart.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  EXPECT_TRUE(BbsUserExists("zed"));
  EXPECT_FALSE(BbsUserExists("Jane Roe"));
}

TEST_P(UserFileTest, IndexedRunFindsAnEarlierRecordGivenAnIndexedName) {
  const Family& f = GetParam();
  BeginUserFileRun();
  // This lookup puts John Doe in the index at record 1, before record 0 is given the same name.
  EXPECT_EQ(GetBbsUsage("John Doe").kbToday, 100);
  Bytes now = ReadBytes(dir.File(f.file));
  PutText(now, f.header + f.name, "John Doe");  // the first record, until now Jane Roe
  WriteBytes(dir.File(f.file), now);
  const std::filesystem::path path = dir.File(f.file);
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  // The earlier record now wins. An index that only checked whether its own entry still carried
  // the name would go on returning record 1 with 100 KB.
  EXPECT_EQ(GetBbsUsage("john doe").kbToday, 5);
  SetBbsMinutesToday("John Doe", 42);
  EXPECT_EQ(U16At(ReadBytes(dir.File(f.file)), f.header + f.minutes), 42);
}

// The file as the night holds it: the users of a block are read together,
// each read of a record gives what the disk held then, and a change handed
// out and not yet written counts over it.
TEST_P(UserFileTest, NightRunReadsTheBlocksUsersTogether) {
  const Family& f = GetParam();
  BbsUserRun users;
  const std::vector<std::string_view> names = {"idle", "Jane Roe", "john doe", "Nobody", "JANE ROE"};
  users.Fetch(names);
  // What the disk says now is not seen until the next block's fetch.
  Bytes now = ReadBytes(dir.File(f.file));
  Put16(now, f.header + f.minutes, 77);
  WriteBytes(dir.File(f.file), now);
  ASSERT_TRUE(users.Usage("Jane Roe"));
  EXPECT_EQ(users.Usage("Jane Roe")->minutesToday, 6);
  EXPECT_EQ(users.Usage("JOHN DOE")->kbToday, 100);  // the first of the two
  EXPECT_EQ(users.Usage("Idle")->kbToday, 0);
  const BbsFieldWrite w = users.SetKbToday(55);  // Idle's
  EXPECT_EQ(w.offset, f.header + 3 * f.recordSize + f.kb);
  EXPECT_EQ(users.Usage("idle")->kbToday, 55);
  EXPECT_FALSE(users.Usage("Nobody"));
  users.Written(users.EndBatch());
  EXPECT_EQ(users.Usage("Jane Roe")->minutesToday, 77);  // read afresh
}

// Writes that lag a block behind: the changes of the block being written
// still count over the disk, a change of the next block to the same record
// outlives the word that the block before is written, and only the batches
// named go.
TEST_P(UserFileTest, NightRunChangesCountUntilTheirBatchIsWritten) {
  const Family& f = GetParam();
  BbsUserRun users;
  ASSERT_TRUE(users.Usage("Jane Roe"));
  (void)users.SetKbToday(20);  // block 1: Jane
  ASSERT_TRUE(users.Usage("Idle"));
  (void)users.SetKbToday(30);  // block 1: Idle
  const std::uint64_t first = users.EndBatch();
  // Block 2 runs while block 1 is being written: it fetches, and finds
  // block 1's changes over what the disk still holds.
  const std::vector<std::string_view> names = {"Jane Roe", "Idle", "John Doe"};
  users.Fetch(names);
  EXPECT_EQ(users.Usage("jane roe")->kbToday, 20);
  (void)users.SetKbToday(21);  // block 2 changes Jane again
  EXPECT_EQ(users.Usage("John Doe")->kbToday, 100);
  const std::uint64_t second = users.EndBatch();
  EXPECT_NE(first, second);
  // Block 1 reaches the disk (Jane's and Idle's fields as it wrote them).
  Bytes now = ReadBytes(dir.File(f.file));
  if (f.kbWidth == 4) {
    Put32(now, f.header + f.kb, 20);
    Put32(now, f.header + 3 * f.recordSize + f.kb, 30);
  } else {
    Put16(now, f.header + f.kb, 20);
    Put16(now, f.header + 3 * f.recordSize + f.kb, 30);
  }
  // Another node changes Idle's minutes meanwhile: seen once Idle's own
  // change is written.
  Put16(now, f.header + 3 * f.recordSize + f.minutes, 9);
  WriteBytes(dir.File(f.file), now);
  users.Written(first);
  EXPECT_EQ(users.Usage("Jane Roe")->kbToday, 21);  // block 2's, not yet on the disk
  EXPECT_EQ(users.Usage("Idle")->kbToday, 30);
  EXPECT_EQ(users.Usage("Idle")->minutesToday, 9);
  users.Written(second);
  EXPECT_EQ(users.Usage("Jane Roe")->kbToday, 20);  // the disk's again: block 2's write never came
}

// Each test is named after its family number, which must therefore differ between the entries of
// the table.
INSTANTIATE_TEST_SUITE_P(Families, UserFileTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& p) { return std::string("Family") + std::to_string(p.param.bbsType); });

}  // namespace
