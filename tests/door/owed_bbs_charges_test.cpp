// The share of the night's BBS charges a visit pays: what the host takes
// back from the call, the rest left owed.
#include "door/bank/owed_bbs_charges.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct OwedCase {
  std::int32_t minutesOwed, kbOwed;
  std::int64_t minutesRoom, kbRoom;
  std::int32_t minutes, kb;
  const char* what;
};

TEST(OwedBbsCharges, ThePayableShareIsHeldToWhatTheHostTakesBack) {
  const OwedCase cases[] = {
      {30, 500, 100, 1000, 30, 500, "all of it"},
      {30, 500, 10, 1000, 10, 500, "a minute bank of 10: 20 minutes wait"},
      {30, 500, 100, 0, 30, 0, "no credits"},
      {0, 0, 100, 100, 0, 0, "nothing owed"},
      {-5, -7, 100, 100, 0, 0, "a damaged negative figure pays nothing"},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, "the largest"},
      {30, 500, -3, -3, 0, 0, "no room at all"},
  };
  for (const OwedCase& c : cases) {
    const OwedTaken t = OwedPayable(c.minutesOwed, c.kbOwed, c.minutesRoom, c.kbRoom);
    EXPECT_EQ(t.minutes, c.minutes) << c.what;
    EXPECT_EQ(t.kb, c.kb) << c.what;
  }
}

}  // namespace
