// Cheques over the caller's line, for two BBS families: a time cheque and a KB
// cheque written on the drawn cheque, the refusals that store nothing (unknown
// payee, a payee too long for the cheque, an invalid value, a signature that
// does not match), then the payee's entry receiving both, one key each, while
// a cheque edited outside the bank leaves unpaid and the others stay in order.
// CHEQUES.DAT, the accounts, the passbook and the log are read at their offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/seal.h"
#include "harness/door_fixture.h"
#include "harness/pty_program.h"
#include "caller_stream.h"
#include "door_e2e_support.h"

namespace {

using namespace door_e2e;

constexpr std::size_t kCheque = 167;

// A sealed CHEQUES.DAT record built at its offsets.
harness::Bytes ChequeRecord(const std::string& from, const std::string& to, std::int32_t amount,
                            std::uint8_t currency, const std::string& memo) {
  harness::Bytes b(kCheque, 0);
  PutText(b, 0, from);
  PutText(b, 31, to);
  PutText(b, 62, "Elsewhere");
  Put32(b, 93, amount);
  b[97] = currency;
  PutText(b, 98, memo);
  PutText(b, 139, "Mon, Dec 21, 2026");
  PutText(b, 160, SealText(std::span<const std::uint8_t>(b).first(160)));
  return b;
}

bool ChequeSealVerifies(const harness::Bytes& b, std::size_t at) {
  const std::span<const std::uint8_t> record(b.data() + at, kCheque);
  return SealVerifies(record.first(160), TextAt(b, at + 160));
}

harness::Bytes Slice(const harness::Bytes& b, std::size_t at, std::size_t n) {
  return harness::Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// The cursor at a field once `shown` stands at its place: the drawing itself
// passes the fields' columns on its way.
bool CursorAt(harness::PtyProgram& door, int column, int row, int shownColumn, int shownRow, const std::string& shown,
              const std::string& what) {
  return door.WaitUntil(
      [&] {
        const auto& screen = door.CallerScreen();
        return screen.CursorRow() == row && screen.CursorCol() == column &&
               screen.RowSpan(shownRow, shownColumn, shownColumn + static_cast<int>(shown.size()) - 1) == shown;
      },
      what);
}
bool AtAmount(harness::PtyProgram& door, const std::string& payee) {
  return CursorAt(door, 69, 16, 10, 16, payee, "the amount field");
}
bool AtMemo(harness::PtyProgram& door, const std::string& words) {
  return CursorAt(door, 8, 22, 3, 17, words, "the memo field");
}
bool AtSignature(harness::PtyProgram& door, const std::string& memo) {
  return CursorAt(door, 57, 22, 7, 22, "_" + memo, "the signature field");
}

bool WorkTitle(harness::PtyProgram& door, const std::string& title) {
  return door.WaitUntil(
      [&] { return door.CallerScreen().RowSpan(6, 41, 40 + static_cast<int>(title.size())) == title; },
      "the title \"" + title + "\"");
}

// Key 5 or 6 up to the payee's field.
void StartCheque(harness::PtyProgram& door, char key) {
  door.CallerType(std::string(1, key));
  ASSERT_TRUE(CursorAt(door, 10, 16, 6, 15, "Testville, On", "the payee field"));
}

constexpr const char* kLongName = "Bartholomew Maximilian Featherstone";  // 35 characters

class DoorCheques : public ::testing::TestWithParam<int> {};

TEST_P(DoorCheques, WriteTwoThenThePayeeReceivesBoth) {
  const int family = GetParam();
  harness::DoorFixture fx(family);
  FastConfig(fx);
  fx.config.bbsLocation = "Harness City";
  fx.WriteFiles();
  AccountBytes john, mary, longName;
  john.timeBanked = 100;
  john.kbBanked = 2000;
  mary.name = "Mary Payee";
  longName.name = kLongName;
  WriteBankFile(fx, Concat({john.Make(), mary.Make(), longName.Make()}));
  const harness::Bytes other = ChequeRecord("Someone Else", "Third Party", 7, 1, "first");
  harness::WriteFileBytes(fx.DataFile("CHEQUES.DAT"), other);

  {
    auto door = fx.StartDoor();
    auto& screen = door->CallerScreen();
    ASSERT_TRUE(AtMenu(*door));

    // A time cheque of 45 minutes; the payee typed with blanks around the name.
    StartCheque(*door, '5');
    EXPECT_EQ(screen.RowSpan(14, 1, 26), " Fr _John Caller" + std::string(10, '_'));
    EXPECT_EQ(screen.RowSpan(15, 1, 20), " Of _Testville, On__");  // the session's location
    EXPECT_EQ(screen.RowSpan(16, 66, 77), " ███████ min");
    EXPECT_EQ(screen.RowSpan(17, 64, 73), "__  00/100");
    EXPECT_EQ(screen.RowSpan(18, 1, 8), " ▄▄▄▄▄▄▄");
    EXPECT_EQ(screen.RowSpan(19, 1, 53), "   <║>   Vaulteron Banking System Of Harness Test BBS");
    EXPECT_EQ(screen.RowSpan(20, 1, 21), "  Valtr  Harness City");
    EXPECT_EQ(screen.RowSpan(21, 1, 8), " ▀▀▀▀▀▀▀");
    EXPECT_EQ(screen.RowSpan(22, 1, 17), " Memo ___________");
    EXPECT_EQ(screen.RowSpan(22, 45, 77), " Signature " + std::string(22, '_'));
    EXPECT_EQ(screen.CellAt(2, 14).background, 7);  // black on light grey
    EXPECT_EQ(screen.CellAt(2, 14).foreground, 0);
    EXPECT_EQ(screen.CellAt(4, 19).background, 0);  // the logo box: white on black
    EXPECT_EQ(screen.CellAt(4, 19).foreground, 15);
    const std::string date = screen.RowSpan(15, 58, 74);
    door->CallerType("  Mary Payee  \r");
    ASSERT_TRUE(AtAmount(*door, "  Mary Payee  "));
    door->CallerType("45\r");
    ASSERT_TRUE(AtMemo(*door, "Fourty Five Min"));
    door->CallerType("Lunch money\r");
    ASSERT_TRUE(AtSignature(*door, "Lunch money"));
    std::size_t from = StreamMark(*door);
    door->CallerType("jOHN cALLER\r");  // the letter case does not matter
    ASSERT_TRUE(SentSince(*door, from, "Writing cheque... [45 Mins]"));
    ASSERT_TRUE(SentSince(*door, from, "Cheque written."));
    ASSERT_TRUE(AtMenu(*door));
    EXPECT_TRUE(BalanceShows(*door, 6, "55"));
    EXPECT_EQ(screen.RowSpan(15, 7, 18), "Deposit Time");  // the menu box is back

    // A KB cheque of the maximum, 1000 of the 2000 banked.
    StartCheque(*door, '6');
    EXPECT_EQ(screen.RowSpan(16, 75, 76), "KB");
    door->CallerType("mary payee\r");
    ASSERT_TRUE(AtAmount(*door, "mary payee"));
    door->CallerType(">\r");
    ASSERT_TRUE(AtMemo(*door, "One Thousand KB"));
    EXPECT_EQ(screen.RowSpan(16, 68, 71), "1000");
    door->CallerType("\r");
    ASSERT_TRUE(AtSignature(*door, ""));
    from = StreamMark(*door);
    door->CallerType("John Caller\r");
    ASSERT_TRUE(SentSince(*door, from, "Writing cheque... [1,000 KB]"));
    ASSERT_TRUE(SentSince(*door, from, "Cheque written."));
    ASSERT_TRUE(AtMenu(*door));
    EXPECT_TRUE(BalanceShows(*door, 7, "1,000"));

    // Refusals: nothing is stored or debited.
    from = StreamMark(*door);
    StartCheque(*door, '5');
    door->CallerType("Nobody Here\r");
    ASSERT_TRUE(SentSince(*door, from, "Cheque Error"));
    ASSERT_TRUE(SentSince(*door, from, "Sorry, there is no user by the name of"));
    ASSERT_TRUE(AtMenu(*door));

    from = StreamMark(*door);
    StartCheque(*door, '5');
    door->CallerType(std::string(kLongName) + "\r");
    ASSERT_TRUE(SentSince(*door, from, "Cheque Error"));
    ASSERT_TRUE(SentSince(*door, from, "longer than 30"));
    ASSERT_TRUE(AtMenu(*door));

    StartCheque(*door, '5');
    door->CallerType("Mary Payee\r");
    ASSERT_TRUE(AtAmount(*door, "Mary Payee"));
    from = StreamMark(*door);
    door->CallerType("\r");  // the initial 0
    ASSERT_TRUE(SentSince(*door, from, "Cheque Error"));
    ASSERT_TRUE(SentSince(*door, from, "Invalid cheque value"));
    ASSERT_TRUE(AtMenu(*door));

    StartCheque(*door, '6');
    door->CallerType("Mary Payee\r");
    ASSERT_TRUE(AtAmount(*door, "Mary Payee"));
    door->CallerType("5\r");
    ASSERT_TRUE(AtMemo(*door, "Five KB"));
    door->CallerType("x\r");
    ASSERT_TRUE(AtSignature(*door, "x"));
    from = StreamMark(*door);
    door->CallerType("John Caller \r");  // a trailing blank is refused
    ASSERT_TRUE(SentSince(*door, from, "Transfer KB"));
    ASSERT_TRUE(SentSince(*door, from, "Signature does not match"));
    ASSERT_TRUE(AtMenu(*door));
    EXPECT_TRUE(BalanceShows(*door, 7, "1,000"));

    door->CallerType("qy");
    ASSERT_EQ(door->WaitForExit().code, 0);

    const harness::Bytes cheques = *harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
    ASSERT_EQ(cheques.size(), 3 * kCheque);
    EXPECT_EQ(Slice(cheques, 0, 160), Slice(other, 0, 160));  // resealed at the entry
    const struct {
      std::int32_t amount;
      std::uint8_t currency;
      const char* memo;
      const char* payee;
    } written[] = {{45, 1, "Lunch money", "Mary Payee"}, {1000, 0, "", "mary payee"}};
    for (std::size_t i = 0; i < 2; ++i) {
      const std::size_t at = (i + 1) * kCheque;
      EXPECT_EQ(TextAt(cheques, at), "John Caller") << i;
      EXPECT_EQ(TextAt(cheques, at + 31), written[i].payee) << i;  // as typed, without the blanks around it
      EXPECT_EQ(TextAt(cheques, at + 62), "Testville, On") << i;
      EXPECT_EQ(I32At(cheques, at + 93), written[i].amount) << i;
      EXPECT_EQ(cheques[at + 97], written[i].currency) << i;
      EXPECT_EQ(TextAt(cheques, at + 98), written[i].memo) << i;
      EXPECT_EQ(TextAt(cheques, at + 139), date) << i;
      EXPECT_TRUE(ChequeSealVerifies(cheques, at)) << i;
    }
    const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
    EXPECT_EQ(I32At(bank, 266), 55);
    EXPECT_EQ(I32At(bank, 270), 1000);
    EXPECT_TRUE(AccountSealVerifies(bank));
    const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
    ASSERT_EQ(book.size(), 3 * 60u);
    EXPECT_EQ(book[60 + 35], 2);  // CHQ: 45 minutes out, balance 55
    EXPECT_EQ(I32At(book, 60 + 44), 45);
    EXPECT_EQ(I32At(book, 60 + 56), 55);
    EXPECT_EQ(book[120 + 35], 2);  // CHQ: 1000 KB out, balance 1000
    EXPECT_EQ(I32At(book, 120 + 36), 1000);
    EXPECT_EQ(I32At(book, 120 + 52), 1000);
    const std::string log = fx.BbsFile("VLTRN.LOG");
    EXPECT_TRUE(LogHas(log, "Sending cheque to Mary Payee for Fourty Five Min"));
    EXPECT_TRUE(LogHas(log, "Sending cheque to mary payee for One Thousand KB"));
  }

  // Before Mary's entry: a cheque to her edited outside the bank, and one more for someone else.
  harness::Bytes edited = ChequeRecord("Someone Else", "Mary Payee", 10, 1, "edited");
  edited[93] = 99;  // the amount, changed after sealing
  const harness::Bytes last = ChequeRecord("Someone Else", "Fourth Party", 9, 0, "last");
  const harness::Bytes before = Concat({*harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT")), edited, last});
  harness::WriteFileBytes(fx.DataFile("CHEQUES.DAT"), before);
  fx.drop.name = "Mary Payee";
  fx.WriteFiles();
  {
    auto door = fx.StartDoor();
    auto& screen = door->CallerScreen();
    ASSERT_TRUE(WorkTitle(*door, "Cheque Notice"));
    ASSERT_TRUE(door->WaitForCallerText("Press any key..."));
    EXPECT_EQ(screen.RowSpan(14, 6, 16), "John Caller");
    EXPECT_EQ(screen.RowSpan(16, 10, 19), "Mary Payee");
    EXPECT_EQ(screen.RowSpan(16, 68, 69), "45");
    EXPECT_EQ(screen.CellAt(68, 16).foreground, 15);
    EXPECT_EQ(screen.RowSpan(17, 3, 17), "Fourty Five Min");
    EXPECT_EQ(screen.RowSpan(22, 8, 18), "Lunch money");
    EXPECT_EQ(screen.RowSpan(22, 57, 67), "John Caller");
    EXPECT_TRUE(screen.Contains("John Caller has sent a cheque for")) << screen.Dump();
    EXPECT_TRUE(BalanceShows(*door, 6, "45"));
    door->CallerType(" ");
    ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(17, 3, 17) == "One Thousand KB"; }, "the second cheque"));
    EXPECT_EQ(screen.RowSpan(16, 73, 80), "█ KB    ");  // nothing left of the first cheque's "min"
    EXPECT_EQ(screen.CellAt(80, 16).background, 7);
    EXPECT_TRUE(BalanceShows(*door, 7, "1,000"));
    door->CallerType(" ");
    ASSERT_TRUE(AtMenu(*door));
    EXPECT_EQ(screen.RowSpan(15, 7, 18), "Deposit Time");  // the menu box is back
    door->CallerType("qy");
    ASSERT_EQ(door->WaitForExit().code, 0);
  }

  // Left: the first and the last cheque, in order, contents unchanged, freshly sealed.
  const harness::Bytes cheques = *harness::ReadFileBytes(fx.DataFile("CHEQUES.DAT"));
  ASSERT_EQ(cheques.size(), 2 * kCheque);
  EXPECT_EQ(Slice(cheques, 0, 160), Slice(other, 0, 160));
  EXPECT_EQ(Slice(cheques, kCheque, 160), Slice(last, 0, 160));
  EXPECT_TRUE(ChequeSealVerifies(cheques, 0));
  EXPECT_TRUE(ChequeSealVerifies(cheques, kCheque));
  EXPECT_TRUE(Slice(cheques, 160, 7) != Slice(other, 160, 7) || Slice(cheques, kCheque + 160, 7) != Slice(last, 160, 7));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("$CHEQUES.TMP")));
  EXPECT_FALSE(harness::FileExists(fx.DataFile("VXJOURNL.DAT")));

  const harness::Bytes bank = *harness::ReadFileBytes(fx.DataFile("BANKINFO.DAT"));
  ASSERT_EQ(bank.size(), 3 * 1313u);
  EXPECT_EQ(TextAt(bank, 1313), "Mary Payee");
  EXPECT_EQ(I32At(bank, 1313 + 266), 45);  // not the edited cheque's minutes
  EXPECT_EQ(I32At(bank, 1313 + 270), 1000);
  EXPECT_TRUE(AccountSealVerifies(bank, 1313));
  EXPECT_EQ(I32At(bank, 266), 55);  // the writer's account as it was

  // Mary's passbook: the entry, then one CHQ per cheque with the balances after it.
  const harness::Bytes book = *harness::ReadFileBytes(fx.DataFile("PASSBOOK.DAT"));
  ASSERT_EQ(book.size(), 6 * 60u);
  EXPECT_EQ(TextAt(book, 3 * 60), "Mary Payee");
  EXPECT_EQ(book[3 * 60 + 35], 11);  // UPD
  EXPECT_EQ(book[4 * 60 + 35], 2);
  EXPECT_EQ(I32At(book, 4 * 60 + 48), 45);
  EXPECT_EQ(I32At(book, 4 * 60 + 52), 0);
  EXPECT_EQ(I32At(book, 4 * 60 + 56), 45);
  EXPECT_EQ(book[5 * 60 + 35], 2);
  EXPECT_EQ(I32At(book, 5 * 60 + 40), 1000);
  EXPECT_EQ(I32At(book, 5 * 60 + 52), 1000);
  EXPECT_EQ(I32At(book, 5 * 60 + 56), 45);
  const std::string log = fx.BbsFile("VLTRN.LOG");
  EXPECT_TRUE(LogHas(log, "Received cheque from John Caller for Fourty Five Min"));
  EXPECT_TRUE(LogHas(log, "Received cheque from John Caller for One Thousand KB"));
  for (const std::string& line : LogTexts(log)) EXPECT_EQ(line.find("Received cheque from Someone Else"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TwoFamilies, DoorCheques, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& p) { return "Family" + std::to_string(p.param); });

}  // namespace
