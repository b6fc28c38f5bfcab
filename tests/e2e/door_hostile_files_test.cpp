// Hostile and odd files in the bank's and the BBS's directories: links planted
// where the door creates its work files or keeps its data files, FIFOs and
// devices in a data file's place (a module that leaves a FIFO behind: in
// door_modules_test.cpp).  Each is refused with a message that names it, or
// made harmless, and nothing it points at is changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "door_e2e_support.h"
#include "harness/door_fixture.h"

namespace {

using namespace door_e2e;

const harness::Bytes kVictimBytes{'p', 'r', 'i', 'v', 'a', 't', 'e'};

// A file of the SysOp's outside the bank that a planted link points at.
struct Victim {
  harness::TempDir dir;
  std::string path = dir.File("victim");
  Victim() {
    harness::WriteFileBytes(path, kVictimBytes);
    ::chmod(path.c_str(), 0600);
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(harness::ReadFileBytes(path), kVictimBytes);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
};

mode_t KindAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

void Fifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }

// The bank's and the BBS's files of a caller with an account.
void Ready(harness::DoorFixture& fx) {
  FastConfig(fx);
  fx.WriteFiles();
  WriteAccount(fx);
}

// A visit to the menu and out again, with a planted link at a work file's
// name: the visit goes through, the link's target stays as it was, and the
// data file is a plain file of its own.
TEST(DoorHostileFiles, ALinkPlantedAsAWorkFileNeitherChangesItsTargetNorBecomesTheDataFile) {
  struct Case {
    const char* what;
    std::function<std::string(harness::DoorFixture&)> dataFile;  // whose work file gets the link
  };
  const Case cases[] = {
      {"the drop file's", [](harness::DoorFixture& fx) { return fx.BbsFile("EXITINFO.BBS"); }},
      {"VLTRN.DAT's", [](harness::DoorFixture& fx) { return fx.DataFile("VLTRN.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::DoorFixture fx(1);
    Ready(fx);
    Victim victim;
    const std::string data = c.dataFile(fx);
    std::filesystem::create_symlink(victim.path, data + ".$$$");

    auto door = fx.StartDoor();
    ASSERT_TRUE(AtMenu(*door));
    door->CallerType("qy");
    const harness::ExitStatus status = door->WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();

    victim.ExpectUnchanged();
    EXPECT_EQ(KindAt(data), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(KindAt(data + ".$$$"), 0u);
  }
}

// A link or a special file where a bank or BBS file belongs: refused, named,
// before the visit changes anything; what the link points at is untouched.
TEST(DoorHostileFiles, LinksAndSpecialFilesInADataFilesPlaceAreRefusedNamingThem) {
  struct Case {
    const char* what;
    std::function<void(harness::DoorFixture&, const Victim&)> plant;
    const char* says;  // on standard error
    int exitCode;      // 0 a refusal at the start, 2 the run-time error report
  };
  const Case cases[] = {
      {"CHEQUES.DAT a FIFO", [](harness::DoorFixture& fx, const Victim&) { Fifo(fx.DataFile("CHEQUES.DAT")); },
       "CHEQUES.DAT is a FIFO, not a plain file", 0},
      {"CHEQUES.DAT a link to /dev/zero",
       [](harness::DoorFixture& fx, const Victim&) {
         std::filesystem::create_symlink("/dev/zero", fx.DataFile("CHEQUES.DAT"));
       },
       "CHEQUES.DAT is a symbolic link, not a plain file", 0},
      {"MODULES.IDX a FIFO", [](harness::DoorFixture& fx, const Victim&) { Fifo(fx.DataFile("MODULES.IDX")); },
       "MODULES.IDX is a FIFO, not a plain file", 0},
      {"INVEST.DAT a link to a file elsewhere",
       [](harness::DoorFixture& fx, const Victim& v) {
         std::filesystem::create_symlink(v.path, fx.DataFile("INVEST.DAT"));
       },
       "INVEST.DAT is a symbolic link, not a plain file", 0},
      {"VXINUSE.FLG a link to a file elsewhere",
       [](harness::DoorFixture& fx, const Victim& v) {
         std::filesystem::create_symlink(v.path, fx.DataFile("VXINUSE.FLG"));
       },
       "VXINUSE.FLG is a symbolic link, not a plain file", 0},
      {"VXJOURNL.DAT a FIFO", [](harness::DoorFixture& fx, const Victim&) { Fifo(fx.DataFile("VXJOURNL.DAT")); },
       "VXJOURNL.DAT is a FIFO, not a plain file", 0},
      {"BANKINFO.DAT a link to a file elsewhere",
       [](harness::DoorFixture& fx, const Victim& v) {
         std::filesystem::remove(fx.DataFile("BANKINFO.DAT"));
         std::filesystem::create_symlink(v.path, fx.DataFile("BANKINFO.DAT"));
       },
       "BANKINFO.DAT: a symbolic link, not a plain file", 2},
      {"the drop file a link to a file elsewhere",
       [](harness::DoorFixture& fx, const Victim& v) {
         std::filesystem::rename(fx.BbsFile("EXITINFO.BBS"), v.dir.File("EXITINFO.BBS"));
         std::filesystem::create_symlink(v.dir.File("EXITINFO.BBS"), fx.BbsFile("EXITINFO.BBS"));
       },
       "EXITINFO.BBS: a symbolic link, not a plain file", 2},
      {"DORINFO1.DEF a FIFO",
       [](harness::DoorFixture& fx, const Victim&) {
         std::filesystem::remove(fx.BbsFile("DORINFO1.DEF"));
         Fifo(fx.BbsFile("DORINFO1.DEF"));
       },
       "DORINFO1.DEF: a FIFO, not a plain file", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::DoorFixture fx(1);
    Ready(fx);
    Victim victim;
    c.plant(fx, victim);
    const auto drop = harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS"));
    const auto bank = harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));

    auto door = StartHeadless(fx);
    EXPECT_TRUE(door->WaitForStderr(c.says));
    const harness::ExitStatus status = door->WaitForExit();
    EXPECT_TRUE(status.exited && status.code == c.exitCode) << status.Describe();

    victim.ExpectUnchanged();
    EXPECT_EQ(harness::ReadFileBytes(fx.BbsFile("EXITINFO.BBS")), drop);
    EXPECT_EQ(harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT")), bank);
    EXPECT_FALSE(harness::FileExists(fx.DataFile("PASSBOOK.DAT")));
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VLTRN.DAT")));
    if (!std::filesystem::is_symlink(fx.DataFile("VXINUSE.FLG"))) {
      EXPECT_FALSE(harness::FileExists(fx.DataFile("VXINUSE.FLG")));
    }
  }
}

}  // namespace
