/*
 * Paints the seven values of the main screen's balance column in one go.
 */
#include "door/runtime/balance_column.h"

#include <cstdint>

#include "door/bank/bank_file.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"

void ShowBalanceColumn() {
  SetBackground(0);
  // The order fixes the rows: RefreshTimeLeft and RefreshKbLeft rely on minutes at row 8 and KB at
  // row 9.
  const std::int32_t values[7] = {gAccount.timeBanked, gAccount.kbBanked,  gCaller.minutesLeft,
                                  gCaller.kbLeft,      gAccount.timeLoan,  gAccount.kbLoan,
                                  gAccount.insuranceDays};
  for (int i = 0; i < 7; ++i) {
    DoorGotoXY(27, 6 + i);
    DoorWrite(BalanceValueText(values[i]));
  }
}
