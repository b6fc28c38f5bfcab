#include "door/runtime/balance_column.h"

#include <cstdint>
#include <string>

#include "common/text.h"
#include "door/bank/bank_file.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/colour_text.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"

void ShowBalanceColumn() {
  SetBackground(0);
  const std::int32_t values[7] = {gAccount.timeBanked, gAccount.kbBanked,  gCaller.minutesLeft,
                                  gCaller.kbLeft,      gAccount.timeLoan,  gAccount.kbLoan,
                                  gAccount.insuranceDays};
  for (int i = 0; i < 7; ++i) {
    DoorGotoXY(27, 6 + i);
    DoorWrite(std::string(ForegroundSequence(gSession.colourN)) + PadLeft(FormatThousands(values[i]), 9));
  }
}
