#pragma once
// A random source for tests: hands out the values it was given, in order
// (each taken modulo n), and 0 once they run out.  Install it with
// platform::SetRandomSource.
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "platform/random.h"

namespace platform {

class FakeRandom final : public RandomSource {
 public:
  FakeRandom() = default;
  FakeRandom(std::initializer_list<std::uint32_t> values) : values_(values) {}

  void Push(std::uint32_t value) { values_.push_back(value); }
  std::uint32_t Next(std::uint32_t n) override {
    ++draws_;
    if (n == 0) return 0;
    if (values_.empty()) return 0;
    const std::uint32_t v = values_.front();
    values_.pop_front();
    return v % n;
  }
  void Reseed() override { ++reseeds_; }

  int Draws() const { return draws_; }
  int Reseeds() const { return reseeds_; }

 private:
  std::deque<std::uint32_t> values_;
  int draws_ = 0;
  int reseeds_ = 0;
};

}  // namespace platform
