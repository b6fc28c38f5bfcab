#pragma once
// The random source of a program run.  The live one draws from a generator
// seeded from the system's entropy source when first used and again on
// ReseedRandom, so no outcome follows from the time of day.  Tests install a
// fake (platform/fake_random.h) to choose outcomes.
#include <cstdint>

namespace platform {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number 0..n-1, evenly spread; 0 when n is 0.
  virtual std::uint32_t Next(std::uint32_t n) = 0;
  // Draws a fresh seed (the live source); fakes may ignore it.
  virtual void Reseed() {}
};

// The source in use: the live one unless a test installed another.
RandomSource& CurrentRandom();
// Installs a source (not owned); nullptr goes back to the live one.
void SetRandomSource(RandomSource* source);

// 0..n-1, as the door's games draw them.
inline std::uint32_t Random(std::uint32_t n) { return CurrentRandom().Next(n); }
inline void ReseedRandom() { CurrentRandom().Reseed(); }

}  // namespace platform
