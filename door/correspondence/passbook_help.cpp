/*
 * Prints a fixed legend on a page of its own, waits for one key and returns to the main screen.
 * The text is static, so nothing here depends on the caller's account.
 */
#include "door/correspondence/passbook_help.h"

#include <string>

#include "common/cp437.h"
#include "door/correspondence/option_screens.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/key_input.h"

void PassbookHelp() {
  using namespace cp437;
  // The codes are the ones PassbookItemCode returns, in another order; the two lists are kept in
  // step by hand. The 15 rows and the seven around them make 22, and there is no pause in between,
  // so added rows could scroll the title away.
  static const char* const kItems[] = {
      " `HCHQ`N: `PCheque          `B- `NA cheque was sent or received",
      " `HCOR`N: `PCorrection      `B- `NThe SysOp edited your account",
      " `HDEP`N: `PDeposit         `B- `NFunds were deposited into your account",
      " `HINS`N: `PInsurance       `B- `NAn amount was deducted for insurance costs",
      " `HINT`N: `PInterest        `B- `NDaily payment of interest on funds",
      " `HINV`N: `PInvestment      `B- `NReturn on investment - funds now in account",
      " `HLNP`N: `PLoan Payment    `B- `NA payment was made on a loan",
      " `HMEM`N: `PMemo sent       `B- `NVaulteron wrote a message to you via the BBS",
      " `HNWU`N: `PNewUser Init    `B- `NInitialized you as a new user",
      " `HODI`N: `PLoan Interest   `B- `NInterest was charged on a loan",
      " `HROB`N: `PTheft Result    `B- `NYou were caught during a robbery, you were",
      "                        `Nrobbed, or you successfully robbed a user",
      " `HSC `N: `PService Charge  `B- `N(not yet used)",
      " `HUPD`N: `PPassbook Update `B- `NUpdated every time you enter Vaulteron",
      " `HWD `N: `PWithdrawal      `B- `NFunds were withdrawn from your account"};
  BeginFullScreenPage();
  const std::string bar(1, kVLine);
  // With a single run the joint character is never drawn; 76 lines and two corners make 78
  // columns.
  DoorWriteLn(ExpandColourCodes("`B" + BoxRule(kTopLeft, {76}, kHLine, kTopRight)));
  // The blanks are counted by hand to reach the right bar; the backtick codes take no column and
  // must be left out of that count.
  DoorWriteLn(ExpandColourCodes("`B" + bar +
                                " `NPassbook Help - Items                                                      `B" + bar));
  DoorWriteLn(ExpandColourCodes("`B" + BoxRule(kBottomLeft, {76}, kHLine, kBottomRight)));
  DoorWriteLn();
  DoorWriteLn(ExpandColourCodes("`N The `H2 `Nor `H3 `Nletter abbreviations under the `PITEM `Ncolumn are:"));
  DoorWriteLn();
  for (const char* item : kItems) DoorWriteLn(ExpandColourCodes(item));
  DoorWriteLn();
  // Without this wait the redraw below would wipe the page at once.
  DoorReadKey();
  EndFullScreenPage();
}
