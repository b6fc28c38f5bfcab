/*
 * Builds three pages of text from gConfig, which it only reads, and shows them one after another
 * before going back to the menu. Each row is a label and a value joined by Field(); names pass
 * through a width cut first, and rates through a percent formatter.
 */
#include "door/correspondence/bank_rates.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "common/text.h"
#include "door/bank/config.h"
#include "door/runtime/key_input.h"
#include "door/runtime/work_area.h"
#include "door/services/purchase_rules.h"
#include "door/services/service_screen.h"

namespace {

void ShowPage(const std::string& text) {
  ShowWorkNotice("Bank Rates & Info", text + "                                `B[`PENTER`B]");
}

// The label must already end with the opening bracket and the value's colour code, since only the
// closing bracket is added here.
std::string Field(const std::string& label, const std::string& value) { return label + value + "`B] `|"; }

// The longest configured name whose row, "BBS Name: [" + name + "] ", ends
// inside the work area: a longer one would wrap and push the page below it.
constexpr std::size_t kNameWidth = 27;

// Labels passed here show 11 columns, colour codes not counted: 11 + 27 + 2 for the closing "] "
// makes 40.
std::string NameField(const std::string& label, const std::string& name) {
  return Field(label, CutText(name, kNameWidth));
}

// Rows keep the order of the list, so the caller's order is the order on the page.
std::string RateLines(const std::vector<std::pair<const char*, double>>& rates) {
  std::string text;
  for (const auto& [label, rate] : rates) text += Field(label, PercentOneDecimal(rate) + "%");
  return text;
}

}  // namespace

void BankRatesInfo() {
  const BankConfig& c = gConfig;
  ShowPage(NameField("`NBBS Name: `B[`P", c.bbsName) + NameField("`NLocation: `B[`P", c.bbsLocation) +
           NameField("`NSysOp   : `B[`P", c.sysopName) +
           Field("`NInvestment Interest: `B[`P", PercentOneDecimal(c.investmentRate) + "%"));
  ShowPage(RateLines({{"`NInterest (Time)    : `B[`P", c.timeInterestRate},
                      {"`NInterest (KB)      : `B[`P", c.kbInterestRate},
                      {"`NDaily Time Loan    : `B[`P", c.timeLoanRate},
                      {"`NDaily KB Loan      : `B[`P", c.kbLoanRate}}));
  ShowPage(RateLines({{"`NBank Rob Win (Time): `B[`P", c.bankRobWinTime},
                      {"`NBank Rob Win (KB)  : `B[`P", c.bankRobWinKb},
                      {"`NUser Rob Win (Time): `B[`P", c.userRobWinTime},
                      {"`NUser Rob Win (KB)  : `B[`P", c.userRobWinKb}}));
  BackToMenu();
}
