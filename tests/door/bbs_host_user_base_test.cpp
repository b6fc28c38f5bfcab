// Who is still a user of a today's host: Synchronet's user.tab read as the
// host's readers read it, and a list of names from any other host.
#include "door/bbs/host_user_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/user_tab.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::UserTabRecordOf;

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// 1 the SysOp; 2 deleted; 3 inactive; 4 live under the alias that user 2 had.
Bytes FourUsers() {
  return Concat({UserTabRecordOf("Sysop", "0"), UserTabRecordOf("Old Timer", "1"),
                 UserTabRecordOf("Sleepy Sam", "40"), UserTabRecordOf("old timer", "0")});
}

TEST(UserTabRecord, FieldsAtTheirIndexesFlagsInHex) {
  const Bytes record = UserTabRecordOf("John Caller", "41");
  ASSERT_EQ(record.size(), 1000u);
  const UserTabRecord r = ParseUserTabRecord(record);
  EXPECT_EQ(r.alias, "John Caller");
  EXPECT_EQ(r.misc, 0x41u);
  EXPECT_TRUE(r.Deleted());
  EXPECT_FALSE(ParseUserTabRecord(UserTabRecordOf("A", "40")).Deleted());  // inactive is no deletion
  EXPECT_EQ(ParseUserTabRecord(UserTabRecordOf("A", "zz")).misc, 0u);
  EXPECT_EQ(ParseUserTabRecord(UserTabRecordOf("A", "")).misc, 0u);
}

TEST(HostUserBase, UserTabDeletedUsersAreGoneAndBoundAccountsAskByNumber) {
  const HostUserBase base = HostUserBase::FromUserTab(FourUsers());
  EXPECT_TRUE(base.HasName("SYSOP"));
  EXPECT_TRUE(base.HasName(" sleepy sam "));     // inactive users stay users
  EXPECT_TRUE(base.HasName("Old Timer"));        // the newcomer holds the name now
  EXPECT_FALSE(base.HasName("Nobody"));
  EXPECT_TRUE(base.HasNumber(1));
  EXPECT_FALSE(base.HasNumber(2));  // deleted
  EXPECT_TRUE(base.HasNumber(3));
  EXPECT_FALSE(base.HasNumber(0));
  EXPECT_FALSE(base.HasNumber(5));  // past the end
  // The old owner's account, bound to user 2, is a departed user's although
  // the name lives on; the newcomer's own account (bound to 4) and an unbound
  // one are users.
  EXPECT_FALSE(base.StillAUser("Old Timer", 2));
  EXPECT_TRUE(base.StillAUser("Old Timer", 4));
  EXPECT_TRUE(base.StillAUser("Old Timer", 0));
  EXPECT_EQ(base.LiveCount(), 3u);
}

TEST(HostUserBase, NameListOneNameALineWhateverTheLineEnds) {
  const std::string text = "Sysop\r\njohn caller\n\n  Mary Other  \r\nlast without end";
  const HostUserBase base = HostUserBase::FromNameList(Bytes(text.begin(), text.end()));
  for (const char* name : {"SYSOP", "John Caller", "mary other", "Last Without End"})
    EXPECT_TRUE(base.HasName(name)) << name;
  EXPECT_FALSE(base.HasName(""));
  EXPECT_EQ(base.LiveCount(), 4u);
  // A list has no numbers: a bound account is asked by its name.
  EXPECT_TRUE(base.StillAUser("John Caller", 7));
  EXPECT_FALSE(base.StillAUser("Gone Away", 7));
}

TEST(HostUserBase, ReadsTheFileUnderSharedLocksLeavesItAsItWasAndIgnoresAPartialRecord) {
  testsupport::TempDir dir;
  const std::string path = dir.File("user.tab");
  Bytes bytes = FourUsers();
  for (int i = 0; i < 300; ++i) {  // more records than one block
    const Bytes r = UserTabRecordOf("Filler " + std::to_string(i), "0");
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  const Bytes partial = UserTabRecordOf("Half Written", "0");
  bytes.insert(bytes.end(), partial.begin(), partial.begin() + 500);
  testsupport::WriteBytes(path, bytes);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  std::string error;
  const auto base = HostUserBase::ReadUserTab(path, error);
  ASSERT_TRUE(base.has_value()) << error;
  EXPECT_TRUE(base->HasName("Filler 299"));
  EXPECT_FALSE(base->HasName("Half Written"));
  EXPECT_FALSE(base->HasNumber(2));
  EXPECT_TRUE(base->HasNumber(304));
  EXPECT_EQ(testsupport::ReadBytes(path), bytes);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST(HostUserBase, RefusesWhatIsNoRegularFileWithItsName) {
  testsupport::TempDir dir;
  std::string error;
  EXPECT_FALSE(HostUserBase::ReadUserTab(dir.File("missing.tab"), error).has_value());
  EXPECT_NE(error.find("missing.tab"), std::string::npos) << error;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  error.clear();
  EXPECT_FALSE(HostUserBase::ReadNameList(dir.File("fifo"), error).has_value());  // and does not hang
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// A link planted in user.tab's place is not followed, however good the file
// it points at.
TEST(HostUserBase, RefusesALinkInTheFilesPlace) {
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir.File("real.tab"), FourUsers());
  ASSERT_EQ(::symlink(dir.File("real.tab").c_str(), dir.File("user.tab").c_str()), 0);
  std::string error;
  EXPECT_FALSE(HostUserBase::ReadUserTab(dir.File("user.tab"), error).has_value());
  EXPECT_NE(error.find("user.tab: a symbolic link, not a regular file"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(HostUserBase::ReadNameList(dir.File("user.tab"), error).has_value());
  EXPECT_NE(error.find("a symbolic link"), std::string::npos) << error;
}

}  // namespace
