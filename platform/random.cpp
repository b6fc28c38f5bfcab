/*
 * Supplies uniform random numbers below a bound from a 64-bit Mersenne Twister, seeded from the
 * kernel before the first draw and again on request. Callers reach it through one process-wide
 * pointer; while that is null, a function-local static generator serves them.
 */
#include "platform/random.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

namespace platform {
namespace {

class LiveRandom final : public RandomSource {
 public:
  std::uint32_t Next(std::uint32_t n) override {
    if (n == 0) return 0;
    if (!seeded_) Reseed();
    // Rejection keeps every value equally likely.
    const std::uint64_t range = n;
    // The largest multiple of n within 2^32, held in 64 bits because it can be 2^32 itself. For n
    // = 6 it is 4294967292, so the top four values are drawn again.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % range);
    for (;;) {
      const std::uint64_t value = generator_() & 0xFFFFFFFFu;
      if (value < limit) return static_cast<std::uint32_t>(value % range);
    }
  }

  void Reseed() override {
    std::array<std::uint32_t, 8> words{};
    if (!FillFromEntropy(words.data(), sizeof words)) {
      // No getrandom (very old kernel): the library's own device source.
      std::random_device device;
      for (auto& w : words) w = device();
    }
    std::seed_seq seq(words.begin(), words.end());
    generator_.seed(seq);
    seeded_ = true;
  }

 private:
  static bool FillFromEntropy(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
      // getrandom can be interrupted or return fewer bytes than asked, so the loop goes on from
      // what has arrived.
      const ssize_t got = getrandom(bytes + done, size - done, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

  std::mt19937_64 generator_;
  bool seeded_ = false;
};

LiveRandom& Live() {
  static LiveRandom live;
  return live;
}

RandomSource* gInstalled = nullptr;

}  // namespace

RandomSource& CurrentRandom() { return gInstalled ? *gInstalled : Live(); }

void SetRandomSource(RandomSource* source) { gInstalled = source; }

}  // namespace platform
