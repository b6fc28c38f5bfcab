// The manager's hold on the bank (the in-use flag it writes, read-only while
// another program holds it), the help rows of its forms, and F2, which saves
// a form as Esc does.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include "common/in_use_flag.h"
#include "common/text.h"
#include "datafile-manager/bank_hold.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/keys.h"
#include "dfm/dfm_fixture.h"

namespace dfm::testing {
namespace {

using BankHoldTest = ManagerScreenTest;

constexpr std::size_t kAccount = 1313;

// Another program inside the bank: the flag with its lines, locked as a
// running holder keeps it, until the object goes.
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& lines) {
    harness::WriteFileBytes("VXINUSE.FLG", harness::Bytes(lines.begin(), lines.end()));
    fd_ = ::open("VXINUSE.FLG", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~OtherHolder() { ::close(fd_); }

 private:
  int fd_ = -1;
};

bool LockedByAnother(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

TEST_F(BankHoldTest, TheManagersFlagNamesItOnNoNodeIsHeldAndGoesWithTheHold) {
  {
    const BankHold hold;
    EXPECT_FALSE(ReadOnly());
    const harness::Bytes flag = FileBytes("VXINUSE.FLG");
    EXPECT_EQ(std::string(flag.begin(), flag.end()),
              "Vaulteron Datafile Manager is in use on node 0 by the datafile manager.\r\n"
              "This file has been placed to stop multiple copies of Vaulteron Datafile Manager\r\n"
              "from being used at the same time.  If another copy of Vaulteron Datafile Manager\r\n"
              "is not currently in use on the specified node, please erase this file\r\n"
              "immediately.  Otherwise, please do not alter or remove it.\r\n"
              "0\r\n"
              "the datafile manager\r\n");
    EXPECT_TRUE(LockedByAnother("VXINUSE.FLG"));
    // As the door and the nightly run read it: no node, the manager by name.
    const InUseHolder holder = ReadInUseHolder("VXINUSE.FLG");
    EXPECT_EQ(holder.node, 255);
    EXPECT_EQ(InUseHolderText(holder), "the datafile manager");
  }
  EXPECT_FALSE(harness::FileExists("VXINUSE.FLG"));
  EXPECT_FALSE(ReadOnly());
}

TEST(InUseHolderText, ANodeOnlyWhenTheFileNamesOne) {
  const struct {
    InUseHolder holder;
    const char* text;
  } cases[] = {
      {{3, "Jane Other"}, "Jane Other on node 3"},
      {{254, "Jane Other"}, "Jane Other on node 254"},
      {{255, "the nightly maintenance"}, "the nightly maintenance"},
      {{255, ""}, "another program"},
  };
  for (const auto& c : cases) EXPECT_EQ(InUseHolderText(c.holder), c.text) << c.text;
}

// Lines of the flag as a caller's door on node 3 writes them.
const std::string kCallerOnNode3 =
    "Vaulteron 2.00a [RemoteAccess] is in use on node 3 by Jane Other.\r\n\r\n\r\n\r\n\r\n3\r\nJane Other\r\n";

TEST_F(BankHoldTest, HeldByAnotherProgramTheManagerIsReadOnlyAndLeavesTheFlag) {
  const struct {
    std::string lines;
    const char* reason;
  } cases[] = {
      {kCallerOnNode3, "Vaulteron is in use by Jane Other on node 3"},
      {InUseFlagText("Vaulteron 2.00a [RemoteAccess]", 1, "the nightly maintenance"),
       "Vaulteron is in use by the nightly maintenance on node 1"},
      {InUseFlagText("Vaulteron Datafile Manager", 0, "the datafile manager"),
       "Vaulteron is in use by the datafile manager"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    {
      const OtherHolder other(c.lines);
      {
        const BankHold hold;
        EXPECT_EQ(ReadOnlyReason(), c.reason);
      }
      EXPECT_FALSE(ReadOnly());
      const harness::Bytes flag = FileBytes("VXINUSE.FLG");
      EXPECT_EQ(std::string(flag.begin(), flag.end()), c.lines);
    }
    // Once the holder has gone, the manager takes the bank.
    const BankHold hold;
    EXPECT_FALSE(ReadOnly());
  }
}

struct FormCase {
  const char* keys;    // row 25 of the form, before the editor's name
  const char* editor;
  const char* action;  // what Enter does in the list
  std::function<void()> write;
  std::function<void()> run;
};

// The help row of a form or a list: the keys, then the editor's name ending
// in column 78, as on the lists; column 80 blank.
std::string HelpRow(const std::string& keys, const std::string& editor) {
  return PadRight(keys, 79 - editor.size() - 1) + editor + "  ";
}

struct ReadOnlyCase {
  const char* editor;
  const char* file;
  std::function<void()> write;  // the file's records
  std::function<void()> run;
};

// Every editor while a caller is inside: the banner on row 3, a form (or a
// message) only shown, Del refused with the reason, and not one byte written.
TEST_F(BankHoldTest, EveryEditorOnlyLooksWhileACallerIsInside) {
  const ReadOnlyCase cases[] = {
      {"User Editor", "BANKINFO.DAT", [] { WriteFileOf("BANKINFO.DAT", NumberedAccounts(2)); }, UserEditor},
      {"Investment Editor", "INVEST.DAT",
       [] { WriteFileOf("INVEST.DAT", Sealed(std::vector<Investment>{AlicesTimeInvestment()})); }, InvestmentEditor},
      {"Cheque Editor", "CHEQUES.DAT",
       [] { WriteFileOf("CHEQUES.DAT", Sealed(std::vector<Cheque>{BobsChequeToCarol()})); }, ChequeEditor},
      {"Message Viewer", "VXMSGHDR.DAT", [] { WriteMessageBase("", {{Header("A", "B", "One"), {"x"}}}); },
       MessageViewer},
  };
  const OtherHolder caller(kCallerOnNode3);
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.editor);
    console_->shots.clear();
    c.write();
    const harness::Bytes before = FileBytes(c.file);
    Keys().Type("\r");
    Keys().Type("1");  // a key in the form: back to the list
    Keys().Extended(kScanDel);
    Keys().Type("y");  // an answer no question asked: the notice's key
    Keys().Type("\x1b");
    {
      const BankHold hold;
      c.run();
    }
    // Shots: the list, the form (or the message), the list, the notice, the list.
    ASSERT_EQ(Shots().size(), 5u);
    EXPECT_EQ(RowOf(Shots()[0], 3), PadRight(" Read-only: Vaulteron is in use by Jane Other on node 3.", 79) + " ");
    EXPECT_EQ(AttrOf(Shots()[0], 2, 3), 31);
    if (std::string(c.editor) != "Message Viewer") {
      EXPECT_EQ(RowOf(Shots()[1], 25), HelpRow(" Esc Back   Read-only: nothing here can be changed now", c.editor));
    }
    const std::string refusal = std::string(c.editor) == "Message Viewer" ? " Not switched" : " Not deleted";
    EXPECT_EQ(RowOf(Shots()[3], 25),
              PadRight(refusal + ": read-only while Vaulteron is in use by Jane Other on node 3.", 80));
    EXPECT_EQ(FileBytes(c.file), before);
  }
}

// Row 25 of each form shows its keys; the list's help line comes back after it.
TEST_F(BankHoldTest, EachFormShowsItsKeysOnTheBottomRow) {
  const FormCase cases[] = {
      {" Up/Dn/Enter Move  Ctrl-Y Clear  Space Switch  Esc/F2 Save", "User Editor", "Edit",
       [] { WriteFileOf("BANKINFO.DAT", NumberedAccounts(1)); }, UserEditor},
      {" Up/Dn/Enter Move  Ctrl-Y Clear  Esc/F2 Save", "Investment Editor", "Edit",
       [] { WriteFileOf("INVEST.DAT", Sealed(std::vector<Investment>{AlicesTimeInvestment()})); }, InvestmentEditor},
      {" Up/Dn/Enter Move  Ctrl-Y Clear  Space/K/M Currency  Esc/F2 Save", "Cheque Editor", "Edit",
       [] { WriteFileOf("CHEQUES.DAT", Sealed(std::vector<Cheque>{BobsChequeToCarol()})); }, ChequeEditor},
      {" Any key Next page, at the end back to the list", "Message Viewer", "View",
       [] { WriteMessageBase("", {{Header("A", "B", "One"), {"x"}}}); }, MessageViewer},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.editor);
    console_->shots.clear();
    c.write();
    Keys().Type("\r\x1b\x1b");
    c.run();
    ASSERT_EQ(Shots().size(), 3u);
    EXPECT_EQ(RowOf(Shots()[1], 25), HelpRow(c.keys, c.editor));
    EXPECT_EQ(AttrOf(Shots()[1], 1, 25), 31);
    EXPECT_EQ(AttrOf(Shots()[1], 2, 25), 23);  // a key name
    EXPECT_EQ(RowOf(Shots()[2], 25).substr(0, 10), " \x11\xC4\xD9 " + std::string(c.action) + " ");
  }
}

// F2 leaves the form from every kind of field and saves what was typed, as Esc does.
TEST_F(BankHoldTest, F2SavesTheFormFromEveryKindOfField) {
  std::vector<BankAccount> accounts = NumberedAccounts(1);
  accounts[0].robPenalty.lockoutDays = 3;
  WriteFileOf("BANKINFO.DAT", Sealed(accounts));
  Keys().Type("\rX");  // the name: "USER 01X"
  Keys().Extended(kScanF2);
  Keys().Type("\r");
  Keys().Extended(kScanUp, 3);  // the robbing choice
  Keys().Type(" ");
  Keys().Extended(kScanF2);
  Keys().Type("\r");
  Keys().Extended(kScanUp, 2);  // the penalty
  Keys().Type(" ");
  Keys().Extended(kScanF2);
  Keys().Type("\x1b");
  UserEditor();
  const harness::Bytes bank = FileBytes("BANKINFO.DAT");
  ASSERT_EQ(bank.size(), kAccount);
  EXPECT_EQ(std::string(bank.begin() + 1, bank.begin() + 1 + bank[0]), "USER 01X");
  EXPECT_EQ(bank[200], 1);  // robbing switched on
  EXPECT_EQ(bank[205], 0);  // the lockout days of the penalty, removed
  EXPECT_TRUE(RecordSealVerifies<BankAccount>(bank));

  WriteFileOf("CHEQUES.DAT", Sealed(std::vector<Cheque>{BobsChequeToCarol()}));
  Keys().Type("\r");
  Keys().Extended(kScanUp);  // the currency
  Keys().Type("K");
  Keys().Extended(kScanF2);
  Keys().Type("\x1b");
  ChequeEditor();
  const harness::Bytes cheques = FileBytes("CHEQUES.DAT");
  ASSERT_EQ(cheques.size(), 167u);
  EXPECT_EQ(cheques[97], 1);  // minutes
  EXPECT_TRUE(RecordSealVerifies<Cheque>(cheques));
}

}  // namespace
}  // namespace dfm::testing
