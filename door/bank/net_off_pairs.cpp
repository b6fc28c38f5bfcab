/*
 * Reduces each of the caller's daily deposit and withdrawal pairs to its net difference.
 */
#include "door/bank/net_off_pairs.h"

#include "common/real_convert.h"
#include "door/bank/bank_file.h"

void NetOffPair(std::int32_t& deposited, std::int32_t& withdrawn) {
  // 50 deposited and 30 withdrawn become 20 and 0; 30 and 50 become 0 and 20.
  if (deposited >= withdrawn) {
    deposited = ClampToLong(std::int64_t{deposited} - withdrawn);
    withdrawn = 0;
  } else {
    withdrawn = ClampToLong(std::int64_t{withdrawn} - deposited);
    deposited = 0;
  }
}

void NetOffPairs() {
  NetOffPair(gAccount.timeDepositedToday, gAccount.timeWithdrawnToday);
  NetOffPair(gAccount.kbDepositedToday, gAccount.kbWithdrawnToday);
}
