// Every record's fields at the offsets the files have, written out as numbers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/record_layout.h"
#include "common/records/bank_account.h"
#include "common/records/bank_config.h"
#include "common/records/bank_state.h"
#include "common/records/cheque.h"
#include "common/records/investment.h"
#include "common/records/message_header.h"
#include "common/records/passbook_entry.h"
#include "common/records/rob_penalty.h"

namespace {

// Puts the number together from the lowest byte up, without using the layout code under test. Each
// byte is widened to 32 unsigned bits before the shift, since a shift by 24 in a signed int could
// run into the sign bit.
template <std::size_t N>
std::uint32_t U32At(const std::array<std::uint8_t, N>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Reads a stored text: the byte at the offset is the length and the characters follow it. Bytes
// beyond that length are not looked at.
template <std::size_t N>
std::string TextAt(const std::array<std::uint8_t, N>& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
}
// Copies n bytes into a vector, so that a mismatch prints both byte lists. The range at to at + n
// must lie within the record.
template <std::size_t N>
std::vector<std::uint8_t> BytesAt(const std::array<std::uint8_t, N>& b, std::size_t at, std::size_t n) {
  return std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}
// The six-byte reals expected in the records, written as bytes so that the tests do not depend on
// the encoder. All four values are exact in binary. The first byte is the exponent plus 129, and
// the last byte carries the sign in its top bit: -2.0 is -1.0 * 2^1, hence 0x82 and 0x80.
const std::vector<std::uint8_t> kReal1_5 = {0x81, 0x00, 0x00, 0x00, 0x00, 0x40};
const std::vector<std::uint8_t> kReal0_5 = {0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
const std::vector<std::uint8_t> kRealMinus2 = {0x82, 0x00, 0x00, 0x00, 0x00, 0x80};
const std::vector<std::uint8_t> kReal0_75 = {0x80, 0x00, 0x00, 0x00, 0x00, 0x40};

// The description covers the record without gaps or overlaps.
class Coverage {
 public:
  // The base is where the described record starts within the outermost one. Describe gives offsets
  // relative to its own record, so a nested walk needs the base to compare absolute positions.
  explicit Coverage(std::size_t base = 0) : base_(base) {}
  // Has the shape Describe calls for a single field. The member pointer serves only to deduce the
  // types; the width comes from the codec type C.
  template <class C, class R, class M>
  void Scalar(std::string_view name, std::size_t offset, M R::*, layout::Meta = {}) {
    Add(name, offset, C::kWidth);
  }
  // The element count comes from the member's std::array type, so six four-byte elements advance
  // the position by 24.
  template <class C, class R, class M>
  void Array(std::string_view name, std::size_t offset, M R::*, layout::Meta = {}) {
    Add(name, offset, C::kWidth * std::tuple_size_v<M>);
  }
  // Walks the nested record with its own Coverage and takes over where that ended. For the penalty
  // in BankAccount the walk starts at 201 and must end at 201 + 41 = 242, where the next field
  // begins.
  template <class R, class S>
  void Record(std::string_view, std::size_t offset, S R::*) {
    Coverage sub(base_ + offset);
    sub.next_ = base_ + offset;
    S::Describe(sub);
    EXPECT_EQ(sub.next_, base_ + offset + S::kSize);
    next_ = sub.next_;
  }
  // Each element is walked separately. The eleven penalty sets of BankConfig start at 740, 781 and
  // so on, and end at 1191.
  template <class R, class M>
  void RecordArray(std::string_view, std::size_t offset, M R::*) {
    using S = typename M::value_type;
    for (std::size_t i = 0; i < std::tuple_size_v<M>; ++i) {
      Coverage sub(base_ + offset + i * S::kSize);
      sub.next_ = base_ + offset + i * S::kSize;
      // For the first element this compares the array's start with the end of the field before it;
      // for later ones it compares the element's start with the end of the previous element.
      EXPECT_EQ(sub.next_, next_);
      S::Describe(sub);
      next_ = sub.next_;
    }
  }
  // The absolute position just after the last field seen, which is where the next field has to
  // start. ExpectContiguous reads it at the end of the walk.
  std::size_t next_ = 0;

 private:
  // A gap and an overlap both make the offset differ from next_. The new position is taken from
  // the described offset, not from the expected one, so one misplaced field does not make all the
  // later ones fail too.
  void Add(std::string_view name, std::size_t offset, std::size_t width) {
    EXPECT_EQ(base_ + offset, next_) << name;
    next_ = base_ + offset + width;
  }
  std::size_t base_;
};

// Runs the record's static Describe with a Coverage that starts at 0. The last check is needed for
// the tail: bytes missing after the final field have no following field that would reveal them.
template <class R>
void ExpectContiguous() {
  Coverage c;
  R::Describe(c);
  EXPECT_EQ(c.next_, R::kSize);
}

// A record type is checked only if it is listed here, so a new one needs its own line.
TEST(RecordLayout, DescriptionsCoverEveryByteOnce) {
  ExpectContiguous<RobPenalty>();
  ExpectContiguous<BankAccount>();
  ExpectContiguous<BankState>();
  ExpectContiguous<BankConfig>();
  ExpectContiguous<PassbookEntry>();
  ExpectContiguous<Investment>();
  ExpectContiguous<MessageHeader>();
  ExpectContiguous<Cheque>();
}

// Gives each field a different value, so two exchanged fields cannot pass. The four-byte numbers
// also consist of four different bytes, which reveals a wrong byte order.
RobPenalty DistinctPenalty() {
  RobPenalty p;
  p.securityLevel = 0x0A0B0C0D;
  p.lockoutDays = 1;
  p.bankedTimeFineDays = 2;
  p.bankedKbFineDays = 3;
  p.bbsTimeFineDays = 4;
  p.bbsKbFineDays = 5;
  p.bankedTimeFineRate = 1.5;
  p.bankedKbFineRate = 0.5;
  p.bbsTimeFine = 0x11121314;
  p.bbsKbFine = 0x21222324;
  p.timeLeftFineRate = -2.0;
  p.kbLeftFineRate = 0.75;
  return p;
}

// Expects the values of DistinctPenalty at a given start, so the same check serves the penalty
// alone, in an account and in the configuration. The parts add up to the record size: 4 + 5 + 6 +
// 6 + 4 + 4 + 6 + 6 = 41.
template <std::size_t N>
void ExpectPenaltyAt(const std::array<std::uint8_t, N>& b, std::size_t at) {
  EXPECT_EQ(U32At(b, at + 0), 0x0A0B0C0Du);
  EXPECT_EQ(BytesAt(b, at + 4, 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(BytesAt(b, at + 9, 6), kReal1_5);
  EXPECT_EQ(BytesAt(b, at + 15, 6), kReal0_5);
  EXPECT_EQ(U32At(b, at + 21), 0x11121314u);
  EXPECT_EQ(U32At(b, at + 25), 0x21222324u);
  EXPECT_EQ(BytesAt(b, at + 29, 6), kRealMinus2);
  EXPECT_EQ(BytesAt(b, at + 35, 6), kReal0_75);
}

TEST(RecordLayout, RobPenalty) {
  static_assert(RobPenalty::kSize == 41);
  const auto b = EncodeRecord(DistinctPenalty());
  ExpectPenaltyAt(b, 0);
  // Decoding is checked on its own values too, since an encoder and a decoder with the same
  // mistake would agree with each other.
  const RobPenalty back = DecodeRecord<RobPenalty>(b);
  EXPECT_EQ(back.bbsKbFine, 0x21222324);
  EXPECT_EQ(back.timeLeftFineRate, -2.0);
  EXPECT_TRUE(back.InForce());
  // A penalty with its default values must not count as being in force.
  EXPECT_FALSE(RobPenalty{}.InForce());
}

// The seal code is the last field: 1306 plus a length byte and six characters gives 1313.
TEST(RecordLayout, BankAccount) {
  static_assert(BankAccount::kSize == 1313 && BankAccount::kSealOffset == 1306);
  BankAccount a;
  a.userName = "John Doe";
  a.userLocation = "Springfield";
  a.robbingEnabled = 1;
  a.robPenalty = DistinctPenalty();
  a.passbookViewedAt = DosDateTime{0x31323334};
  a.insuranceDays = 0x41424344;
  // The ten daily and balance amounts are numbered 1 to 10 in file order, so one loop can check
  // them at 250 + 4 * i. The three fields after them start with 0x02 instead, which keeps the two
  // groups apart.
  a.timeDepositedToday = 0x01000001;
  a.kbDepositedToday = 0x01000002;
  a.timeWithdrawnToday = 0x01000003;
  a.kbWithdrawnToday = 0x01000004;
  a.timeBanked = 0x01000005;
  a.kbBanked = 0x01000006;
  a.timeLoan = 0x01000007;
  a.kbLoan = 0x01000008;
  a.timePurchasedToday = 0x01000009;
  a.kbPurchasedToday = 0x0100000A;
  a.hostUserNumber = 0x0200000B;
  a.bbsTimeOwed = 0x0200000C;
  a.bbsKbOwed = 0x0200000D;
  // Marks the first and last reserved byte. They must come out at 302 and 302 + 1003 = 1305,
  // directly before the seal code.
  a.reserved[0] = 0xE1;
  a.reserved[1003] = 0xE2;
  a.sealCode = "ABCDE";
  const auto b = EncodeRecord(a);
  EXPECT_EQ(TextAt(b, 0), "John Doe");
  EXPECT_EQ(TextAt(b, 100), "Springfield");
  EXPECT_EQ(b[200], 1);
  ExpectPenaltyAt(b, 201);
  EXPECT_EQ(U32At(b, 242), 0x31323334u);
  EXPECT_EQ(U32At(b, 246), 0x41424344u);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U32At(b, 250 + 4 * i), 0x01000001u + i) << i;
  EXPECT_EQ(U32At(b, 290), 0x0200000Bu);
  EXPECT_EQ(U32At(b, 294), 0x0200000Cu);
  EXPECT_EQ(U32At(b, 298), 0x0200000Du);
  EXPECT_EQ(b[302], 0xE1);
  EXPECT_EQ(b[1305], 0xE2);
  EXPECT_EQ(TextAt(b, 1306), "ABCDE");
  const BankAccount back = DecodeRecord<BankAccount>(b);
  EXPECT_EQ(back.userLocation, "Springfield");
  EXPECT_EQ(back.kbPurchasedToday, 0x0100000A);
  EXPECT_EQ(back.hostUserNumber, 0x0200000B);
  EXPECT_EQ(back.bbsKbOwed, 0x0200000D);
  EXPECT_EQ(back.reserved, a.reserved);
  // Encoding the decoded record again must give the same bytes, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(EncodeRecord(back), b);
}

// The first and last header bytes are set to pin its 256 bytes; then follow 8 reserved bytes and
// two four-byte values, 272 in all.
TEST(RecordLayout, BankState) {
  static_assert(BankState::kSize == 272);
  BankState s;
  s.header[0] = 'V';
  s.header[255] = 0x55;
  s.reserved = {1, 2, 3, 4, 5, 6, 7, 8};
  s.lastStartedAt = DosDateTime{0x51525354};
  s.lastUserRecord = 0x61626364;
  const auto b = EncodeRecord(s);
  EXPECT_EQ(b[0], 'V');
  EXPECT_EQ(b[255], 0x55);
  EXPECT_EQ(BytesAt(b, 256, 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(U32At(b, 264), 0x51525354u);
  EXPECT_EQ(U32At(b, 268), 0x61626364u);
  EXPECT_EQ(EncodeRecord(DecodeRecord<BankState>(b)), b);
}

// Some values here, such as 7 for collectLoansNightly and 0x0102 for the penalty items, lie
// outside the ranges that setting a field by name accepts. Encoding does not apply those ranges,
// so the values can be chosen to show position and byte order.
TEST(RecordLayout, BankConfig) {
  static_assert(BankConfig::kSize == 5691);
  BankConfig c;
  c.header[0] = 'H';
  c.bbsType = 2;
  c.logStyle = 3;
  c.logPath = "LOG";
  c.ansiCorrection = 1;
  c.localSpeedClass = 6;
  double* reals[] = {&c.pauseSeconds,      &c.investmentRate, &c.insurancePremiumTime, &c.insurancePremiumKb,
                     &c.timeInterestRate,  &c.kbInterestRate, &c.timeLoanRate,         &c.kbLoanRate};
  for (double* r : reals) *r = 1.5;
  // The order must match arrayOffsets below, because both lists are walked with the same index.
  PerClass* arrays[] = {&c.insuranceCoverKb,       &c.insuranceCoverTime,  &c.insuranceFeeTime,
                        &c.insuranceFeeKb,         &c.kbPurchaseCost,      &c.timePurchaseCost,
                        &c.dailyTimePurchaseLimit, &c.dailyKbPurchaseLimit, &c.maxChequeTime,
                        &c.maxChequeKb,            &c.maxKbInvestment,     &c.maxKbInvestmentDays,
                        &c.maxKbInvestments,       &c.maxTimeInvestment,   &c.maxTimeInvestmentDays,
                        &c.maxTimeInvestments,     &c.timeLoanLimit,       &c.kbLoanLimit,
                        &c.dailyKbWithdrawLimit,   &c.dailyKbDepositLimit, &c.dailyTimeWithdrawLimit,
                        &c.dailyTimeDepositLimit};
  // The value names its place: the array number from 1 in the upper digits, the class in the
  // lowest. maxChequeTime is entry 8, so its class 3 holds 0x1000 * 9 + 3 = 0x9003, expected at
  // 380 + 4 * 2 = 388.
  for (std::int32_t a = 0; a < 22; ++a)
    for (std::int32_t k = 0; k < 6; ++k) (*arrays[a])[static_cast<std::size_t>(k)] = 0x1000 * (a + 1) + k + 1;
  c.bankRobWinTime = 0.5;
  c.bankRobWinKb = -2.0;
  c.userRobWinTime = 0.75;
  c.userRobWinKb = 1.5;
  c.robPenalties[0] = DistinctPenalty();
  c.robPenalties[10] = DistinctPenalty();
  // Sets 0 and 10 are otherwise equal; the different security level proves that each one landed in
  // its own place.
  c.robPenalties[10].securityLevel = 0x77;
  c.bankRobPenaltyItems = 0x0102;
  c.userRobPenaltyItems = 0x0304;
  c.bbsLocation = "Loc";
  c.bbsName = "Name";
  c.sysopName = "Sysop";
  c.modulesPath = "MODULES\\";
  c.nightlyKbLoanRate = 0.5;
  c.nightlyTimeLoanRate = 0.75;
  c.bracketColour = 1;
  c.normalColour = 2;
  c.promptColour = 3;
  c.highlightColour = 4;
  c.statusForeground = 5;
  c.statusBackground = 6;
  c.collectLoansNightly = 7;
  c.entryTimeLoanRate = -2.0;
  c.entryKbLoanRate = 1.5;
  // The last element of reserved is the last byte of the record: 1626 + 4064 = 5690.
  c.reserved[4064] = 0xEE;
  const auto b = EncodeRecord(c);

  EXPECT_EQ(b[0], 'H');
  EXPECT_EQ(b[36], 2);
  EXPECT_EQ(b[37], 3);
  EXPECT_EQ(TextAt(b, 38), "LOG");
  EXPECT_EQ(b[138], 1);
  EXPECT_EQ(b[139], 6);
  for (std::size_t at : std::vector<std::size_t>{140, 146, 152, 158, 164, 170, 176, 182}) EXPECT_EQ(BytesAt(b, at, 6), kReal1_5) << at;
  const std::size_t arrayOffsets[] = {188, 212, 236, 260, 284, 308, 332, 356, 380, 404, 428,
                                      452, 476, 500, 524, 548, 572, 596, 620, 644, 668, 692};
  for (std::uint32_t a = 0; a < 22; ++a)
    for (std::uint32_t k = 0; k < 6; ++k)
      EXPECT_EQ(U32At(b, arrayOffsets[a] + 4 * k), 0x1000 * (a + 1) + k + 1) << arrayOffsets[a] << " class " << k + 1;
  EXPECT_EQ(BytesAt(b, 716, 6), kReal0_5);
  EXPECT_EQ(BytesAt(b, 722, 6), kRealMinus2);
  EXPECT_EQ(BytesAt(b, 728, 6), kReal0_75);
  EXPECT_EQ(BytesAt(b, 734, 6), kReal1_5);
  ExpectPenaltyAt(b, 740);
  EXPECT_EQ(U32At(b, 1150), 0x77u);  // set 10 at 740 + 41 * 10
  EXPECT_EQ(BytesAt(b, 1154, 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  // Both two-byte masks are stored low byte first, so 0x0102 gives 02 01 and 0x0304 gives 04 03.
  EXPECT_EQ(BytesAt(b, 1191, 4), (std::vector<std::uint8_t>{0x02, 0x01, 0x04, 0x03}));
  EXPECT_EQ(TextAt(b, 1195), "Loc");
  EXPECT_EQ(TextAt(b, 1295), "Name");
  EXPECT_EQ(TextAt(b, 1395), "Sysop");
  EXPECT_EQ(TextAt(b, 1495), "MODULES\\");
  EXPECT_EQ(BytesAt(b, 1595, 6), kReal0_5);
  EXPECT_EQ(BytesAt(b, 1601, 6), kReal0_75);
  // Six one-byte colours and the nightly loan flag follow each other without a gap, so they are
  // compared as one run.
  EXPECT_EQ(BytesAt(b, 1607, 7), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(BytesAt(b, 1614, 6), kRealMinus2);
  EXPECT_EQ(BytesAt(b, 1620, 6), kReal1_5);
  EXPECT_EQ(b[5690], 0xEE);
  EXPECT_EQ(EncodeRecord(DecodeRecord<BankConfig>(b)), b);
}

TEST(RecordLayout, PassbookEntry) {
  static_assert(PassbookEntry::kSize == 60);
  PassbookEntry e;
  // The field takes 31 bytes, a length byte and 30 characters, so postedAt starts at 31. An uncut
  // name would run into it.
  e.userName = std::string(35, 'x');  // stored cut to 30
  e.postedAt = DosDateTime{0x01020304};
  e.entryType = kItemMEM;
  e.kbWithdrawn = 11;
  e.kbDeposited = 22;
  e.timeWithdrawn = 33;
  e.timeDeposited = 44;
  e.kbBalance = -55;
  e.timeBalance = 0x7FFFFFFF;
  const auto b = EncodeRecord(e);
  EXPECT_EQ(TextAt(b, 0), std::string(30, 'x'));
  EXPECT_EQ(U32At(b, 31), 0x01020304u);
  EXPECT_EQ(b[35], 13);
  EXPECT_EQ(U32At(b, 36), 11u);
  EXPECT_EQ(U32At(b, 40), 22u);
  EXPECT_EQ(U32At(b, 44), 33u);
  EXPECT_EQ(U32At(b, 48), 44u);
  // A negative balance is stored in two's complement: -55 is 2^32 - 55 = 0xFFFFFFC9.
  EXPECT_EQ(U32At(b, 52), 0xFFFFFFC9u);
  EXPECT_EQ(U32At(b, 56), 0x7FFFFFFFu);
  EXPECT_EQ(DecodeRecord<PassbookEntry>(b).kbBalance, -55);
}

// The five numbers, each of four bytes, fill 100 to 119 and the six-byte rate ends at 126, where
// the seal code of 7 bytes begins.
TEST(RecordLayout, Investment) {
  static_assert(Investment::kSize == 133 && Investment::kSealOffset == 126);
  Investment i;
  i.ownerName = "Owner";
  i.kbAmount = 0x100;
  i.minutesAmount = 0x200;
  i.kbTermDays = 0x300;
  i.minutesTermDays = 0x400;
  i.daysLeft = 0x500;
  i.dailyRate = 1.5;
  i.sealCode = "SEAL5";
  const auto b = EncodeRecord(i);
  EXPECT_EQ(TextAt(b, 0), "Owner");
  EXPECT_EQ(U32At(b, 100), 0x100u);
  EXPECT_EQ(U32At(b, 104), 0x200u);
  EXPECT_EQ(U32At(b, 108), 0x300u);
  EXPECT_EQ(U32At(b, 112), 0x400u);
  EXPECT_EQ(U32At(b, 116), 0x500u);
  EXPECT_EQ(BytesAt(b, 120, 6), kReal1_5);
  EXPECT_EQ(TextAt(b, 126), "SEAL5");
  EXPECT_EQ(DecodeRecord<Investment>(b).dailyRate, 1.5);
}

TEST(RecordLayout, MessageHeader) {
  static_assert(MessageHeader::kSize == 129);
  MessageHeader h;
  h.toName = "To";
  h.fromName = "From";
  // Each word repeats one byte value, so the twelve stored bytes show that the six words keep
  // their order.
  h.written = {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606};
  h.subject = "Subject";
  h.deleted = 1;
  h.textOffset = 0x12345678;
  h.textLength = 0x0A0B;
  const auto b = EncodeRecord(h);
  EXPECT_EQ(TextAt(b, 0), "To");
  EXPECT_EQ(TextAt(b, 36), "From");
  EXPECT_EQ(BytesAt(b, 72, 12), (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
  EXPECT_EQ(TextAt(b, 84), "Subject");
  EXPECT_EQ(b[120], 1);
  EXPECT_EQ(U32At(b, 121), 0x12345678u);
  // textLength takes four bytes although the value would fit in two; 125 + 4 is the record size of
  // 129.
  EXPECT_EQ(U32At(b, 125), 0x0A0Bu);
  EXPECT_EQ(DecodeRecord<MessageHeader>(b).written[5], 0x0606);
}

// The texts differ in width: 31 bytes for each of the first three, 41 for the memo, 21 for the
// date and 7 for the seal code. With four bytes for the amount and one for the currency that makes
// 167. The date is stored as readable text, not as a packed value.
TEST(RecordLayout, Cheque) {
  static_assert(Cheque::kSize == 167 && Cheque::kSealOffset == 160);
  Cheque c;
  c.sender = "Sender";
  c.recipient = "Recipient";
  c.senderLocation = "Town";
  c.amount = 0x01020304;
  c.currency = 1;
  c.memo = "Memo";
  c.date = "Thu, Jun 22, 1995";
  c.sealCode = "SEAL5";
  const auto b = EncodeRecord(c);
  EXPECT_EQ(TextAt(b, 0), "Sender");
  EXPECT_EQ(TextAt(b, 31), "Recipient");
  EXPECT_EQ(TextAt(b, 62), "Town");
  EXPECT_EQ(U32At(b, 93), 0x01020304u);
  EXPECT_EQ(b[97], 1);
  EXPECT_EQ(TextAt(b, 98), "Memo");
  EXPECT_EQ(TextAt(b, 139), "Thu, Jun 22, 1995");
  EXPECT_EQ(TextAt(b, 160), "SEAL5");
  EXPECT_EQ(DecodeRecord<Cheque>(b).recipient, "Recipient");
}

}  // namespace
