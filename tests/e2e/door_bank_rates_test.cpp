// The three rates pages in the work area, with the configured rates shown as
// percentages with one decimal, and the way back from the options menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_options_support.h"

namespace {

using namespace bank_options_e2e;

TEST_F(BankOptions, RatesPagesShowTheConfiguredRatesWithOneDecimal) {
  fx.config.bbsName = "Rate Test BBS";
  fx.config.bbsLocation = "Harbour Town";
  fx.config.sysopName = "Sam Sysop";
  fx.config.investmentRate = 0.015;
  fx.config.timeInterestRate = 0.02;
  fx.config.kbInterestRate = 0.035;
  fx.config.timeLoanRate = 0.1;
  fx.config.kbLoanRate = 0.125;
  fx.config.bankRobWinTime = 0.25;
  fx.config.bankRobWinKb = 0.5;
  fx.config.userRobWinTime = 1.0;
  fx.config.userRobWinKb = 0.0;
  fx.WriteFiles();
  WriteAccount(fx);
  auto door = Enter();
  auto& screen = door->CallerScreen();
  Options(*door, '4');
  // A page is whole once its [ENTER] stands at the right of row 12.
  auto pageShown = [&](const std::string& text) {
    return door->WaitUntil(
        [&] { return screen.Contains(text) && screen.RowSpan(12, 72, 78) == "[ENTER]"; }, "the page with " + text);
  };
  // Rows 8..11 of each page, from column 40.
  const std::vector<std::vector<std::string>> pages = {
      {"BBS Name: [Rate Test BBS]", "Location: [Harbour Town]", "SysOp   : [Sam Sysop]",
       "Investment Interest: [1.5%]"},
      {"Interest (Time)    : [2.0%]", "Interest (KB)      : [3.5%]", "Daily Time Loan    : [10.0%]",
       "Daily KB Loan      : [12.5%]"},
      {"Bank Rob Win (Time): [25.0%]", "Bank Rob Win (KB)  : [50.0%]", "User Rob Win (Time): [100.0%]",
       "User Rob Win (KB)  : [0.0%]"},
  };
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) door->CallerType("\r");
    ASSERT_TRUE(pageShown(pages[p][3]));
    EXPECT_EQ(screen.RowSpan(6, 41, 57), "Bank Rates & Info");
    for (std::size_t i = 0; i < 4; ++i) {
      const int row = 8 + static_cast<int>(i);
      EXPECT_EQ(screen.RowSpan(row, 40, 39 + static_cast<int>(pages[p][i].size())), pages[p][i]) << "page " << p + 1;
    }
  }
  door->CallerType("\r");
  ASSERT_TRUE(door->WaitUntil([&] { return !screen.Contains("Bank Rates"); }, "the rates gone"));
  ASSERT_TRUE(AtMenu(*door));
  // Enter in the options menu goes straight back; other keys do nothing.
  door->CallerType("b");
  ASSERT_TRUE(OptionsShown(*door));
  door->CallerType("x\r");
  ASSERT_TRUE(door->WaitUntil([&] { return screen.RowSpan(6, 41, 52) != "Bank Options"; }, "the options gone"));
  ASSERT_TRUE(AtMenu(*door));
  Quit(*door);
}

}  // namespace
