/*
 * Checks how the drop files of BBS hosts 1 to 3 are read into the global caller and written back.
 * A test picks a host with SelectBbsHost, builds an EXITINFO file at fixed offsets, calls
 * ReadDropFile, alters gCaller as a bank visit would, and calls WriteDropFile. For host 1 the read
 * has to come before the write, because the new totals start from counters taken at the read, less
 * the door minutes found from the session start and the installed clock. Comparing the file with
 * the buffer it was built from shows any byte that moved outside the expected fields.
 */
#include "door/bbs/drop_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_host.h"
#include "door/runtime/door_session.h"
#include "support/bytes.h"
#include "support/drop_file_write.h"
#include "support/installed_clock.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

// Host, call, caller and session are globals, so the fixture sets them up again for each test;
// GoogleTest builds a new fixture object per test, which gives each its own directory and clock.
class DropFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCall.bbsPath = dir.Path();
    gCaller = BbsCaller{};
    // Seconds since midnight, 16:00:00. The clock's 16:05:30 then counts as 5 door minutes, the
    // half minute being cut.
    gSession.sessionStart = 16 * 3600.0;
  }
  void TearDown() override { SelectBbsHost(0); }

  // The write-back changes exactly `changed`; every other byte stays.
  void ExpectOnlyChanged(const Bytes& before, const std::string& name, const std::vector<std::size_t>& changed) {
    const Bytes after = ReadBytes(dir.File(name));
    ASSERT_EQ(after.size(), before.size());
    // A listed byte may also stay the same: raising the level from 100 to 120 alters byte 691 but
    // not its high byte 692.
    for (std::size_t at : Differences(before, after))
      EXPECT_NE(std::find(changed.begin(), changed.end(), at), changed.end()) << "byte " << at << " changed";
  }

  TempDir dir;
  InstalledClock clock{At(1995, 12, 21, 16, 5, 30)};  // 5.5 minutes after the session start
};

TEST_F(DropFileTest, RemoteAccessWorkedExample) {
  SelectBbsHost(1);
  Bytes b = Patterned(2363);
  PutText(b, 241, "John Doe");
  PutText(b, 277, "Springfield");
  Put16(b, 691, 100);
  Put32(b, 717, 250);   // KB downloaded today
  Put16(b, 721, 40);    // minutes used today
  Put16(b, 1293, 60);   // time limit
  Put16(b, 1305, 1000); // download limit
  WriteBytes(dir.File("EXITINFO.BBS"), b);

  ReadDropFile();
  EXPECT_EQ(gCaller.name, "John Doe");
  EXPECT_EQ(gCaller.location, "Springfield");
  EXPECT_EQ(gCaller.securityLevel, 100);
  // Host 1's limits are taken as they stand; the 40 minutes and 250 KB already used today are not
  // subtracted.
  EXPECT_EQ(gCaller.minutesLeft, 60);
  EXPECT_EQ(gCaller.minutesAtStart, 60);
  EXPECT_EQ(gCaller.kbLeft, 1000);
  EXPECT_EQ(gCaller.kbAtStart, 1000);

  // Deposit 20 minutes, withdraw 300 KB, 5 minutes in the door.
  gCaller.minutesLeft = 35;
  gCaller.kbLeft = 1300;
  gCaller.securityLevel = 120;
  WriteDropFile();
  const Bytes a = ReadBytes(dir.File("EXITINFO.BBS"));
  EXPECT_EQ(I32At(a, 717), 250 - 300);
  // 60 at the start less 35 left is 25, and 5 of those passed in the door, so 20 are added. The KB
  // line has no such correction: 1000 - 1300 gives -300.
  EXPECT_EQ(I16At(a, 721), 40 + 20);
  EXPECT_EQ(U16At(a, 691), 120);
  EXPECT_EQ(U16At(a, 1293), 60);
  EXPECT_EQ(U16At(a, 1305), 1000);
  ExpectOnlyChanged(b, "EXITINFO.BBS", {691, 692, 717, 718, 719, 720, 721, 722});
}

// The exit writes the drop file, and so may a save in the middle of a call:
// every write of a call starts from the counters the BBS wrote, so a second
// write never counts the call twice.
TEST_F(DropFileTest, RemoteAccessWrittenAgainInTheSameCallCountsOnce) {
  SelectBbsHost(1);
  Bytes b(2363, 0);
  PutText(b, 241, "John Doe");
  Put32(b, 717, 250);
  Put16(b, 721, 40);
  Put16(b, 1293, 60);
  Put16(b, 1305, 1000);
  WriteBytes(dir.File("EXITINFO.BBS"), b);
  ReadDropFile();
  gCaller.minutesLeft = 35;  // 25 minutes deposited, 5 minutes in the door
  gCaller.kbLeft = 700;      // 300 KB deposited
  WriteDropFile();
  const Bytes first = ReadBytes(dir.File("EXITINFO.BBS"));
  EXPECT_EQ(I32At(first, 717), 250 + 300);
  EXPECT_EQ(I16At(first, 721), 40 + 25 - 5);
  // Starting from the file's own values instead would give 60 + 20 = 80 minutes and 550 + 300 =
  // 850 KB here.
  WriteDropFile();
  EXPECT_EQ(ReadBytes(dir.File("EXITINFO.BBS")), first);
  gCaller.minutesLeft = 30;  // 5 more later in the call
  WriteDropFile();
  const Bytes last = ReadBytes(dir.File("EXITINFO.BBS"));
  EXPECT_EQ(I32At(last, 717), 250 + 300);
  EXPECT_EQ(I16At(last, 721), 40 + 30 - 5);
}

TEST_F(DropFileTest, RemoteAccessDoorMinutesCountAcrossMidnightAndStayInTheirField) {
  SelectBbsHost(1);
  Bytes b(2363, 0);
  PutText(b, 241, "John Doe");
  Put16(b, 721, 32760);
  Put16(b, 1293, 100);
  WriteBytes(dir.File("EXITINFO.BBS"), b);
  ReadDropFile();
  // 00:02 is earlier in the day than 23:55, so a plain difference would be negative; counted over
  // midnight it is 7 minutes, and the field becomes 32763.
  gSession.sessionStart = 23 * 3600.0 + 55 * 60;  // 23:55, now 00:02
  clock.Set(At(1995, 12, 22, 0, 2, 0));
  gCaller.minutesLeft = 90;
  WriteDropFile();
  EXPECT_EQ(I16At(ReadBytes(dir.File("EXITINFO.BBS")), 721), 32760 + (100 - 90) - 7);

  // 32760 + 100100 - 7 is 132853, which must stop at 32767 and not wrap.
  gCaller.minutesLeft = -100000;  // would pass the 16-bit field
  WriteDropFile();
  EXPECT_EQ(I16At(ReadBytes(dir.File("EXITINFO.BBS")), 721), 32767);
}

TEST_F(DropFileTest, RemoteAccessKbTodayStaysInside32Bits) {
  SelectBbsHost(1);
  Bytes b(2363, 0);
  PutText(b, 241, "John Doe");
  Put32(b, 717, 2147483000);
  Put16(b, 1305, 1000);
  WriteBytes(dir.File("EXITINFO.BBS"), b);
  ReadDropFile();
  // 2147483000 + (1000 + 2147483000) is about twice the 32-bit maximum, so the sum is held at the
  // limit.
  gCaller.kbLeft = -2147483000;
  WriteDropFile();
  EXPECT_EQ(I32At(ReadBytes(dir.File("EXITINFO.BBS")), 717), 2147483647);
  Put32(b, 717, -2147483000);
  WriteBytes(dir.File("EXITINFO.BBS"), b);
  // Read again so that the write starts from the new negative counter and not from the one of the
  // first read.
  ReadDropFile();
  gCaller.kbLeft = 2147483647;
  WriteDropFile();
  EXPECT_EQ(I32At(ReadBytes(dir.File("EXITINFO.BBS")), 717), -2147483647 - 1);
}

TEST_F(DropFileTest, SuperBbsStoresTheAllowanceDirectly) {
  SelectBbsHost(2);
  Bytes b = Patterned(644, 5);
  PutText(b, 241, "Jane Roe");
  PutText(b, 277, "Shelbyville");
  Put16(b, 373, 50);
  Put16(b, 385, 500);   // KB downloaded today
  Put16(b, 435, 45);    // time limit
  Put16(b, 451, 2000);  // download limit
  WriteBytes(dir.File("EXITINFO.BBS"), b);
  ReadDropFile();
  EXPECT_EQ(gCaller.name, "Jane Roe");
  EXPECT_EQ(gCaller.location, "Shelbyville");
  EXPECT_EQ(gCaller.securityLevel, 50);
  EXPECT_EQ(gCaller.minutesLeft, 45);
  // Unlike host 1, the KB used today come off the limit: 2000 - 500.
  EXPECT_EQ(gCaller.kbLeft, 1500);

  gCaller.kbLeft = 1600;  // 100 KB withdrawn from the bank
  gCaller.minutesLeft = 30;
  WriteDropFile();
  const Bytes a = ReadBytes(dir.File("EXITINFO.BBS"));
  // The used counter is worked back from the unchanged limit, 2000 - 1600 = 400, while the minutes
  // left go into the time limit field with no door minutes taken off.
  EXPECT_EQ(I16At(a, 385), 400);
  EXPECT_EQ(I16At(a, 435), 30);
  EXPECT_EQ(I16At(a, 451), 2000);
  ExpectOnlyChanged(b, "EXITINFO.BBS", {385, 386, 435, 436});
}

TEST_F(DropFileTest, ConcordInBothKnownLengths) {
  SelectBbsHost(3);
  // The fields used here end before byte 580, so the same offsets serve both lengths.
  for (std::size_t size : {1311u, 1305u}) {
    Bytes b = Patterned(size, 9);
    PutText(b, 8, "Bob Smith");
    PutText(b, 80, "Ogdenville");
    Put16(b, 169, 20);
    // Above 32767, so a signed 16-bit read would turn it negative.
    Put16(b, 574, 65000);
    Put32(b, 576, 123456);
    WriteBytes(dir.File("EXITINFO.DAT"), b);
    ReadDropFile();
    EXPECT_EQ(gCaller.name, "Bob Smith");
    EXPECT_EQ(gCaller.location, "Ogdenville");
    EXPECT_EQ(gCaller.securityLevel, 20);
    EXPECT_EQ(gCaller.minutesLeft, 65000);
    EXPECT_EQ(gCaller.kbLeft, 123456);

    gCaller.minutesLeft = 12;
    gCaller.kbLeft = -3;
    WriteDropFile();
    const Bytes a = ReadBytes(dir.File("EXITINFO.DAT"));
    EXPECT_EQ(U16At(a, 574), 12);
    EXPECT_EQ(I32At(a, 576), -3);
    ExpectOnlyChanged(b, "EXITINFO.DAT", {574, 575, 576, 577, 578, 579});
  }
}

TEST_F(DropFileTest, LowerCaseDropFileIsReadAndRewrittenUnderItsOwnName) {
  SelectBbsHost(3);
  Bytes b(1311, 0);
  PutText(b, 8, "Bob");
  WriteBytes(dir.File("exitinfo.dat"), b);
  ReadDropFile();
  EXPECT_EQ(gCaller.name, "Bob");
  WriteDropFile();
  EXPECT_TRUE(std::filesystem::exists(dir.File("exitinfo.dat")));
  // On a case-sensitive file system, writing under the upper-case name would leave two drop files
  // side by side.
  EXPECT_FALSE(std::filesystem::exists(dir.File("EXITINFO.DAT")));
}

TEST_F(DropFileTest, MissingDropFileIsError102) {
  SelectBbsHost(1);
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The exit
  // code is 0 even though the message reports an error.
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0),
              "Error \\(102\\): Dropfile \\(" + dir.Path() + "EXITINFO\\.BBS\\) not found\nProgram terminated");
  SelectBbsHost(3);
  EXPECT_EXIT(WriteDropFile(), ::testing::ExitedWithCode(0), "EXITINFO\\.DAT\\) not found");
}

TEST_F(DropFileTest, TooShortDropFileNamesTheFileAndBothSizes) {
  SelectBbsHost(1);
  // One byte short: the last field read, the word at 1305, needs 1307 bytes. For host 3 the 32-bit
  // value at 576 needs 580.
  WriteBytes(dir.File("EXITINFO.BBS"), Bytes(1306, 0));
  EXPECT_EXIT(ReadDropFile(), ::testing::ExitedWithCode(0), "EXITINFO\\.BBS.*1306.*1307.*\nProgram terminated");
  SelectBbsHost(3);
  WriteBytes(dir.File("EXITINFO.DAT"), Bytes(579, 0));
  EXPECT_EXIT(WriteDropFile(), ::testing::ExitedWithCode(0), "EXITINFO\\.DAT.*579.*580");
  // The child worked on the same disk, so this shows that the refused write left the file as it
  // was.
  EXPECT_EQ(ReadBytes(dir.File("EXITINFO.DAT")), Bytes(579, 0));
}

TEST_F(DropFileTest, UnknownFamilyReadsNothing) {
  SelectBbsHost(7);
  gCaller.name = "kept";
  // No drop file exists here, yet neither call may exit: with host 7 both return without looking
  // for one.
  ReadDropFile();
  WriteDropFile();
  EXPECT_EQ(gCaller.name, "kept");
}

}  // namespace
