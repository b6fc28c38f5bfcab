// The call set-up seeds the robbery game's draws afresh from the random
// source of the platform, not from the time of day.
#include <gtest/gtest.h>

#include "door/bank/config.h"
#include "door/bank/startup.h"
#include "door/bbs/bbs_caller.h"
#include "platform/fake_random.h"

namespace {

TEST(CallSetUp, ReseedsTheRandomSource) {
  platform::FakeRandom random;
  platform::SetRandomSource(&random);
  SetConfigDefaults(gConfig);
  gCaller.name = "John Caller";
  CallSetUp();
  EXPECT_EQ(random.Reseeds(), 1);
  EXPECT_EQ(random.Draws(), 0);
  platform::SetRandomSource(nullptr);
}

}  // namespace
