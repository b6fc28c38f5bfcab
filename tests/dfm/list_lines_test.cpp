// The list lines of the four editors and the investment form's projection.
#include <gtest/gtest.h>

#include "datafile-manager/list_lines.h"
#include "datafile-manager/projection.h"
#include "dfm/dfm_data.h"

namespace dfm {
namespace {

// The line is made of fixed columns: name 24, location 24, minutes 12, KB 12 and the robbing flag
// 6, together 78.
TEST(UserListLine, ColumnsAndLoanFigures) {
  BankAccount a;
  a.userName = "JOHN A VERY LONG NAME INDEED";  // cut to 24
  a.userLocation = "Springfield";
  a.timeBanked = 1234567;
  a.kbBanked = 500;
  a.kbLoan = 30;  // a loan hides the balance
  a.robbingEnabled = 1;
  const std::string line = UserListLine(a);
  ASSERT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(0, 24), "JOHN A VERY LONG NAME IN");
  EXPECT_EQ(line.substr(24, 24), "Springfield             ");
  EXPECT_EQ(line.substr(48, 12), "   1,234,567");
  // The loan of 30 is shown as a negative figure and the 500 banked KB do not appear.
  EXPECT_EQ(line.substr(60, 12), "         -30");
  EXPECT_EQ(line.substr(72, 6), "  Yes ");
  a.robbingEnabled = 0;
  EXPECT_EQ(UserListLine(a).substr(72, 5), "   No");
  // Turning the sign of INT32_MIN gives 2147483648, one more than the type holds, so the figure
  // stops at INT32_MAX.
  EXPECT_EQ(ListFigure(100, INT32_MIN), INT32_MAX);
}

TEST(InvestmentListLine, AmountDaysAndRate) {
  Investment inv;
  inv.ownerName = "ALICE";
  inv.minutesAmount = 1500;
  inv.daysLeft = 12;
  // The rate is stored as a fraction and listed as a percentage: 0.10 becomes 10%.
  inv.dailyRate = 0.10;
  std::string line = InvestmentListLine(inv);
  ASSERT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(0, 24), "ALICE                   ");
  EXPECT_EQ(line.substr(24, 25), "1,500 Min                ");
  EXPECT_EQ(line.substr(49, 1), " ");
  EXPECT_EQ(line.substr(50, 8), "      12");
  EXPECT_EQ(line.substr(58, 19), "                10%");
  // The minutes amount is still 1500, so this shows that a KB amount takes precedence when both
  // are set.
  inv.kbAmount = 2000;
  inv.dailyRate = 0.29;  // 28.999... before rounding
  line = InvestmentListLine(inv);
  EXPECT_EQ(line.substr(24, 9), "2,000 KB ");
  EXPECT_EQ(line.substr(74, 3), "29%");
}

TEST(ChequeListLine, AmountCurrencyAndDateWithoutTheDayName) {
  Cheque c = testing::BobsChequeToCarol();
  std::string line = ChequeListLine(c);
  ASSERT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(0, 24), "BOB                     ");
  EXPECT_EQ(line.substr(24, 25), "CAROL                    ");
  EXPECT_EQ(line.substr(49, 14), "      1,500 KB");
  EXPECT_EQ(line.substr(63, 14), "  Jan 01, 1995");
  c.currency = 1;
  // The amount and its unit are aligned to the right as one text, so the longer "Min" moves the
  // number one column to the left.
  EXPECT_EQ(ChequeListLine(c).substr(49, 14), "     1,500 Min");
}

TEST(MessageListLine, SubjectCutAndDeletedMark) {
  MessageHeader h;
  h.fromName = "Vaulteron Invest Manager";
  h.toName = "DAVE";
  // 24 characters just fill the subject column and stay whole. A longer subject is cut to 23 and
  // followed by a blank, as the 30 characters below show.
  h.subject = std::string(24, 'S');
  std::string line = MessageListLine(h);
  ASSERT_EQ(line.size(), 78u);
  EXPECT_EQ(line.substr(0, 25), "Vaulteron Invest Manager ");
  EXPECT_EQ(line.substr(25, 25), "DAVE                     ");
  EXPECT_EQ(line.substr(50, 24), std::string(24, 'S'));
  EXPECT_EQ(line.substr(74, 3), "No ");
  h.subject = std::string(30, 'T');
  h.deleted = 1;
  line = MessageListLine(h);
  EXPECT_EQ(line.substr(50, 24), std::string(23, 'T') + " ");
  EXPECT_EQ(line.substr(74, 3), "Yes");
}

// 100 at 10% grows to 110, 121 and 133.1, which gives 133. Fourteen days give 379.7 and so 379;
// dropping the fraction every day would end at 372, so it is dropped once at the end.
TEST(ProjectedReturn, CompoundsDailyTruncatesAndCaps) {
  EXPECT_EQ(ProjectedReturn(100, 3, 10.0), 133);
  EXPECT_EQ(ProjectedReturn(100, 14, 10.0), 379);
  EXPECT_EQ(ProjectedReturn(100, 0, 10.0), 100);
  // A negative term counts like a term of zero days: the amount comes back unchanged.
  EXPECT_EQ(ProjectedReturn(100, -5, 10.0), 100);
  EXPECT_EQ(ProjectedReturn(999999999, 999, 100.0), 999999999);
  // Doubling gives 1,000,000,000, just one above the cap of 999,999,999.
  EXPECT_EQ(ProjectedReturn(500000000, 1, 100.0), 999999999);
  Investment kb;
  kb.kbAmount = 100;
  kb.kbTermDays = 3;
  kb.minutesTermDays = 9;
  // With a KB amount the KB term of 3 days is used; the 9 days of the minutes term would give 235.
  EXPECT_EQ(ProjectedReturn(kb, 10.0), 133);
}

}  // namespace
}  // namespace dfm
