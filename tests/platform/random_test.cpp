#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/fake_random.h"

namespace {

TEST(Random, LiveValuesStayInRangeAndCoverIt) {
  std::array<int, 6> seen{};
  for (int i = 0; i < 6000; ++i) {
    const std::uint32_t v = platform::Random(6);
    ASSERT_LT(v, 6u);
    ++seen[v];
  }
  for (int count : seen) EXPECT_GT(count, 800);  // about 1000 each
  EXPECT_EQ(platform::Random(0), 0u);
  EXPECT_EQ(platform::Random(1), 0u);
}

TEST(Random, ReseededSourcesDoNotRepeatEachOther) {
  // Two runs of 32 draws from fresh seeds agreeing everywhere would mean the
  // seed did not come from the entropy source.
  std::array<std::uint32_t, 32> first{}, second{};
  platform::ReseedRandom();
  for (auto& v : first) v = platform::Random(1000000);
  platform::ReseedRandom();
  for (auto& v : second) v = platform::Random(1000000);
  EXPECT_NE(first, second);
}

TEST(Random, AnInstalledFakeChoosesTheOutcomes) {
  platform::FakeRandom fake{3, 10, 7};
  platform::SetRandomSource(&fake);
  EXPECT_EQ(platform::Random(6), 3u);
  EXPECT_EQ(platform::Random(6), 4u);  // 10 mod 6
  platform::ReseedRandom();
  EXPECT_EQ(platform::Random(100), 7u);
  EXPECT_EQ(platform::Random(100), 0u);  // exhausted
  EXPECT_EQ(fake.Draws(), 4);
  EXPECT_EQ(fake.Reseeds(), 1);
  platform::SetRandomSource(nullptr);
  EXPECT_LT(platform::Random(6), 6u);
}

}  // namespace
