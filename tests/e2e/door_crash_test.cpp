// A kill -9 of the door at each step of the operations that write the
// caller's account together with a shared file: a time investment drawing on
// the call, a time cheque, the delivery of two cheques at entry, and a won
// robbery of another user (insured or not; the door's random source is fixed
// so that the first account opens).  After the kill the next start (a plain
// visit) finishes or forgets the operation; afterwards the investment exists
// with its debit or neither does, the cheque exists once with its debit and
// passbook entry or not at all, the payee is paid once for each cheque, with
// one passbook entry each, and the victim has lost what the caller gained,
// once, with each side's passbook entries and her notices once, or nobody has.  A payee who
// hangs up at a notice (an orderly end, which saves the account) is paid once too.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/seal.h"
#include "harness/door_fixture.h"
#include "harness/pty_program.h"
#include "caller_stream.h"
#include "door_e2e_support.h"
#include "door_services_support.h"

namespace {

using namespace door_e2e;

enum class Operation { kInvest, kWriteCheque, kDeliver, kRobUser, kRobInsuredUser };

struct CrashCase {
  Operation operation;
  const char* step;  // "prompt": killed from outside at the last question before the operation
};

std::string CaseText(const CrashCase& c) {
  const char* op = c.operation == Operation::kInvest           ? "Invest"
                   : c.operation == Operation::kWriteCheque    ? "WriteCheque"
                   : c.operation == Operation::kDeliver        ? "Deliver"
                   : c.operation == Operation::kRobUser        ? "RobUser"
                                                               : "RobInsuredUser";
  return std::string(op) + "_" + c.step;
}
std::string CaseName(const ::testing::TestParamInfo<CrashCase>& p) { return CaseText(p.param); }
void PrintTo(const CrashCase& c, std::ostream* out) { *out << CaseText(c); }

// Passbook entries of a type for a name.
int Entries(const harness::DoorFixture& fx, const std::string& name, int type) {
  const auto book = harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  int n = 0;
  if (!book) return 0;
  for (std::size_t at = 0; at + 60 <= book->size(); at += 60)
    if (TextAt(*book, at) == name && (*book)[at + 35] == type) ++n;
  return n;
}

std::size_t Records(const harness::DoorFixture& fx, const std::string& file, std::size_t size) {
  const auto bytes = harness::ReadFileBytes(fx.DataFile(file));
  return bytes ? bytes->size() / size : 0;
}

// The one passbook entry of a type for a name, at its byte offsets.
struct EntryAmounts {
  std::int32_t kbWithdrawn, kbDeposited, timeWithdrawn, timeDeposited, kbBalance, timeBalance;
};
void ExpectOneEntry(const harness::DoorFixture& fx, const std::string& name, int type, const EntryAmounts& e) {
  ASSERT_EQ(Entries(fx, name, type), 1) << name << " " << type;
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  for (std::size_t at = 0; at + 60 <= book.size(); at += 60) {
    if (TextAt(book, at) != name || book[at + 35] != type) continue;
    EXPECT_EQ(I32At(book, at + 36), e.kbWithdrawn) << name << " " << type;
    EXPECT_EQ(I32At(book, at + 40), e.kbDeposited) << name << " " << type;
    EXPECT_EQ(I32At(book, at + 44), e.timeWithdrawn) << name << " " << type;
    EXPECT_EQ(I32At(book, at + 48), e.timeDeposited) << name << " " << type;
    EXPECT_EQ(I32At(book, at + 52), e.kbBalance) << name << " " << type;
    EXPECT_EQ(I32At(book, at + 56), e.timeBalance) << name << " " << type;
  }
}

// Through the cheque notices (if any) to the menu.
bool ToMenu(harness::PtyProgram& door) {
  for (int notices = 0; notices < 5; ++notices) {
    const bool notice = door.WaitUntil(
        [&] {
          const auto& s = door.CallerScreen();
          return s.Contains("Press any key...") || (s.Row(21).find("[Q] Quit") != std::string::npos &&
                                                    s.CursorRow() == 21 && s.CursorCol() == 11);
        },
        "a notice or the menu");
    if (!notice) return false;
    if (!door.CallerScreen().Contains("Press any key...")) return AtMenu(door);
    const std::size_t from = StreamMark(door);
    door.CallerType(" ");
    if (!door.WaitUntil([&] { return door.CallerScreen().Received().size() > from; }, "the next screen")) return false;
  }
  return AtMenu(door);
}

// From the main menu through a dialogue: each step's keys typed, then its text awaited.
std::function<void(harness::PtyProgram&)> FromTheMenu(
    std::vector<std::pair<std::string, std::string>> steps) {
  return [steps = std::move(steps)](harness::PtyProgram& door) {
    ASSERT_TRUE(AtMenu(door));
    for (const auto& [keys, text] : steps) {
      door.CallerType(keys);
      ASSERT_TRUE(door.WaitForCallerText(text));
    }
  };
}

// CHEQUES.DAT with a time and a KB cheque to the fixture's caller and, between
// them, one to someone else, which is returned.
harness::Bytes WriteTwoChequesAndAnother(const harness::DoorFixture& fx) {
  const harness::Bytes other = ChequeRecord("Mary Payee", "Someone Else", 5, 1);
  harness::WriteFileBytes(fx.DataFile("CHEQUES.DAT"),
                          Concat({ChequeRecord("Mary Payee", "John Caller", 45, 1), other,
                                  ChequeRecord("Mary Payee", "John Caller", 1000, 0)}));
  return other;
}

// From the entry through the first notice to the second.
void ToSecondNotice(harness::PtyProgram& door) {
  ASSERT_TRUE(door.WaitForCallerText("Press any key..."));
  ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().RowSpan(17, 3, 17) == "Fourty Five Min"; },
                             "the first cheque"));
  door.CallerType(" ");
  ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().RowSpan(17, 3, 17) == "One Thousand KB"; },
                             "the second cheque"));
}

// The two cheques paid once into an account that held `minutesBefore`, one
// passbook entry each, and only the other cheque left.
void ExpectEachChequePaidOnce(const harness::DoorFixture& fx, std::int32_t minutesBefore,
                              const harness::Bytes& other) {
  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  EXPECT_EQ(I32At(bank, 266), minutesBefore + 45);
  EXPECT_EQ(I32At(bank, 270), 1000);
  EXPECT_TRUE(AccountSealVerifies(bank));
  EXPECT_EQ(Entries(fx, "John Caller", 2), 2);
  const harness::Bytes cheques = *harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
  ASSERT_EQ(cheques.size(), 167u);
  EXPECT_TRUE(std::equal(other.begin(), other.begin() + 160, cheques.begin()));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("$CHEQUES.TMP")));
}

class DoorCrash : public ::testing::TestWithParam<CrashCase> {
 protected:
  DoorCrash() : fx(1, "vx_crash_door") {
    FastConfig(fx);
    fx.drop.timeLimitMinutes = 40;
    fx.WriteFiles();
  }

  // The visit that is killed: up to the operation's last question, then the
  // answer with the kill armed at the step (or a kill from outside).
  void CrashedVisit(const std::function<void(harness::PtyProgram&)>& toQuestion, const std::string& answer) {
    harness::LaunchOptions o = fx.DoorLaunch();
    const bool outside = std::string(GetParam().step) == "prompt";
    if (!outside) o.env["VX_CRASH_AT"] = GetParam().step;
    if (fixedRandom) o.env["VX_RANDOM"] = "0";
    auto door = fx.Start(o);
    toQuestion(*door);
    if (outside) {
      door->Signal(SIGKILL);
    } else {
      door->CallerType(answer);
    }
    const harness::ExitStatus status = door->WaitForExit();
    ASSERT_FALSE(status.exited) << status.Describe() << door->Report();
    ASSERT_EQ(status.signal, SIGKILL);
    // The files left as they are; the in-use flag goes as a SysOp would remove it.
    std::remove(fx.DataFile("VXINUSE.FLG").c_str());
  }

  // The next start, a plain visit that only enters and leaves.
  void NextVisit() {
    auto door = fx.StartDoor();
    ASSERT_TRUE(ToMenu(*door));
    door->CallerType("qy");
    ASSERT_EQ(door->WaitForExit().code, 0);
    EXPECT_FALSE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));
  }

  bool Happened() const { return std::string(GetParam().step) != "prompt"; }

  harness::DoorFixture fx;
  bool fixedRandom = false;
};

TEST_P(DoorCrash, AtEachStep) {
  const std::string dropPath = fx.BbsFile(harness::DropFileName(1));
  switch (GetParam().operation) {
    case Operation::kInvest: {
      AccountBytes john;
      john.timeBanked = 100;
      WriteAccount(fx, john);
      const harness::Bytes dropBefore = *harness::ReadFileBytes(dropPath);
      CrashedVisit(FromTheMenu({{"81 ", "[Max=120]"}, {"120\r", "[Max=14]"}, {"14\r", "(Y/n)"}}), "y");
      // The call's 20 minutes never left it: the drop file is as it was.
      EXPECT_EQ(*harness::ReadFileBytes(dropPath), dropBefore);
      NextVisit();
      EXPECT_EQ(Records(fx, "INVEST.DAT", 133), Happened() ? 1u : 0u);
      const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
      // All 120 from the stored balance: the 20 of the call were given back with the drop file.
      EXPECT_EQ(I32At(bank, 266), Happened() ? 100 - 120 : 100);
      EXPECT_TRUE(AccountSealVerifies(bank));
      break;
    }
    case Operation::kWriteCheque: {
      AccountBytes john, mary;
      john.timeBanked = 100;
      mary.name = "Mary Payee";
      WriteBankFile(fx, Concat({john.Make(), mary.Make()}));
      CrashedVisit(
          [](harness::PtyProgram& door) {
            ASSERT_TRUE(AtMenu(door));
            door.CallerType("5");
            ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().Contains("Signature"); }, "the cheque"));
            door.CallerType("Mary Payee\r");
            ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().RowSpan(16, 10, 19) == "Mary Payee"; },
                                       "the payee"));
            door.CallerType("45\r");
            ASSERT_TRUE(door.WaitUntil([&] { return door.CallerScreen().RowSpan(17, 3, 17) == "Fourty Five Min"; },
                                       "the words"));
            door.CallerType("memo\r");
            ASSERT_TRUE(door.WaitUntil(
                [&] { return door.CallerScreen().CursorCol() == 57 && door.CallerScreen().CursorRow() == 22; },
                "the signature field"));
          },
          "John Caller\r");
      NextVisit();
      ASSERT_EQ(Records(fx, "CHEQUES.DAT", 167), Happened() ? 1u : 0u);
      const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
      EXPECT_EQ(I32At(bank, 266), Happened() ? 55 : 100);
      EXPECT_EQ(Entries(fx, "John Caller", 2), Happened() ? 1 : 0);
      if (Happened()) {
        const harness::Bytes cheques = *harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
        EXPECT_EQ(I32At(cheques, 93), 45);
        EXPECT_EQ(TextAt(cheques, 31), "Mary Payee");
      }
      break;
    }
    case Operation::kDeliver: {
      WriteAccount(fx);  // the caller of the fixture is the payee here
      const harness::Bytes other = WriteTwoChequesAndAnother(fx);
      CrashedVisit(ToSecondNotice, " ");
      NextVisit();
      ExpectEachChequePaidOnce(fx, 0, other);
      break;
    }
    case Operation::kRobUser:
    case Operation::kRobInsuredUser: {
      // 25 % of Jane's 200 minutes and 4,000 KB are stolen; insured, she is
      // paid 30 minutes and 400 KB back.
      const bool insured = GetParam().operation == Operation::kRobInsuredUser;
      fx.config.insuranceCoverTime.fill(30);
      fx.config.insuranceCoverKb.fill(400);
      fx.WriteFiles();
      AccountBytes john, jane;
      john.timeBanked = 10;
      jane.name = "Jane Victim";
      jane.timeBanked = 200;
      jane.kbBanked = 4000;
      WriteBankFile(fx, Concat({john.Make(), insured ? WithField(jane.Make(), kInsuranceDaysAt, 5) : jane.Make()}));
      fixedRandom = true;
      CrashedVisit(FromTheMenu({{"A2", "Enter name of user to rob:"},
                                {"Jane Victim\r", "Proceed"},
                                {"y", "Try Which Account Number:"}}),
                   "1");
      NextVisit();
      const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
      ASSERT_EQ(bank.size(), 2u * 1313);
      const std::int32_t minutes = Happened() ? 50 : 0, kb = Happened() ? 1000 : 0;
      const std::int32_t backMinutes = Happened() && insured ? 30 : 0, backKb = Happened() && insured ? 400 : 0;
      EXPECT_EQ(I32At(bank, 266), 10 + minutes);
      EXPECT_EQ(I32At(bank, 270), kb);
      EXPECT_EQ(TextAt(bank, 1313), "Jane Victim");
      EXPECT_EQ(I32At(bank, 1313 + 266), 200 - minutes + backMinutes);
      EXPECT_EQ(I32At(bank, 1313 + 270), 4000 - kb + backKb);
      EXPECT_TRUE(AccountSealVerifies(bank));
      EXPECT_TRUE(AccountSealVerifies(bank, 1313));
      // Jane is told once of the theft and, insured, once of the cover.
      const harness::Bytes headers = harness::ReadFileBytes(fx.DataFile("VXMSGHDR.DAT")).value_or(harness::Bytes{});
      const harness::Bytes texts = harness::ReadFileBytes(fx.DataFile("VXMSGTXT.DAT")).value_or(harness::Bytes{});
      ASSERT_EQ(headers.size(), (Happened() ? (insured ? 2u : 1u) : 0u) * 129);
      for (std::size_t at = 0; at < headers.size(); at += 129) {
        EXPECT_EQ(TextAt(headers, at), "Jane Victim");
        EXPECT_EQ(TextAt(headers, at + 84), at == 0 ? "Robbery" : "Insurance Coverage");
        const auto offset = static_cast<std::size_t>(I32At(headers, at + 121));
        ASSERT_LT(offset, texts.size());
        EXPECT_EQ(TextAt(texts, offset).rfind(at == 0 ? "`NSomeone has broken into your account and stolen `B[`P50"
                                                       : "`NYou have been reimbursed `B[`P30",
                                              0),
                  0u);
      }
      if (!Happened()) {
        EXPECT_EQ(Entries(fx, "Jane Victim", 1), 0);
        EXPECT_EQ(Entries(fx, "John Caller", 1), 0);
        break;
      }
      ExpectOneEntry(fx, "Jane Victim", 1, {1000, 0, 50, 0, 3000, 150});
      if (insured) {
        ExpectOneEntry(fx, "Jane Victim", 6, {0, 400, 0, 30, 3400, 180});
      } else {
        EXPECT_EQ(Entries(fx, "Jane Victim", 6), 0);
      }
      ExpectOneEntry(fx, "John Caller", 1, {0, 1000, 0, 50, 1000, 60});
      break;
    }
  }
}

// A payee who hangs up at a cheque notice ends the visit in order, and the
// exit saves the account: the credits of cheques not yet stored must not be
// saved with it, since the cheques are still in the file for the next entry.
TEST(DoorDeliveryEnd, HangUpAtANoticePaysEachChequeOnce) {
  harness::DoorFixture fx(1);
  FastConfig(fx);
  fx.WriteFiles();
  AccountBytes john;
  john.timeBanked = 3;
  WriteAccount(fx, john);
  const harness::Bytes other = WriteTwoChequesAndAnother(fx);
  {
    auto door = fx.StartDoor();
    ASSERT_NO_FATAL_FAILURE(ToSecondNotice(*door));
    door->HangUp();
    const harness::ExitStatus status = door->WaitForExit();
    ASSERT_TRUE(status.exited) << status.Describe();
  }
  std::remove(fx.DataFile("VXINUSE.FLG").c_str());
  {
    auto door = fx.StartDoor();
    ASSERT_TRUE(ToMenu(*door));
    door->CallerType("qy");
    ASSERT_EQ(door->WaitForExit().code, 0);
  }
  ExpectEachChequePaidOnce(fx, 3, other);
}

std::vector<CrashCase> Cases() {
  std::vector<CrashCase> cases;
  for (const Operation op : {Operation::kInvest, Operation::kWriteCheque, Operation::kDeliver, Operation::kRobUser,
                            Operation::kRobInsuredUser})
    for (const char* step : {"prompt", "journal", "data", "account", "passbook", "messages", "done"}) {
      if (op == Operation::kInvest && std::string(step) == "passbook") continue;  // investing posts none
      // Only a robbery sends a notice.
      if (op != Operation::kRobUser && op != Operation::kRobInsuredUser && std::string(step) == "messages") continue;
      cases.push_back({op, step});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(KilledDoor, DoorCrash, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
