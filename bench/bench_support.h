#pragma once
// What the benchmarks share: timing over several runs (min and median), and
// the yardsticks of file work timed in the same run: a read of a file with
// 1 MiB reads, and a copy with 1 MiB reads and writes, with or without fsync.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/records/bank_account.h"
#include "common/seal.h"

namespace bench {

inline constexpr std::size_t kYardstickBuffer = std::size_t{1} << 20;

struct Timing {
  double min = 0;
  double median = 0;
};

inline Timing Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return {};
  return {ms.front(), ms[ms.size() / 2]};
}

template <class F>
double TimeMs(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// Reads the whole file with 1 MiB reads; the bytes read.
inline std::size_t ReadWithLargeReads(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(path);
  std::vector<char> buffer(kYardstickBuffer);
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
  ::close(fd);
  return total;
}

// Copies `from` to `to` with 1 MiB reads and writes, then fsyncs when asked.
inline void CopyWithLargeBuffers(const std::string& from, const std::string& to, bool sync) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) Fail(from + " -> " + to);
  std::vector<char> buffer(kYardstickBuffer);
  for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
    if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) Fail(to);
  if (sync && ::fsync(out) != 0) Fail(to);
  ::close(in);
  ::close(out);
}

// BANKINFO.DAT of `count` sealed accounts "Bench User <i>" with i minutes
// banked, except that account `named` (from 0) is `name`'s.
inline std::vector<std::uint8_t> SealedAccounts(int count, int named, const std::string& name) {
  std::vector<std::uint8_t> all;
  all.reserve(static_cast<std::size_t>(count) * BankAccount::kSize);
  for (int i = 0; i < count; ++i) {
    BankAccount a;
    a.userName = i == named ? name : "Bench User " + std::to_string(i);
    a.userLocation = "Benchville";
    a.robbingEnabled = 1;
    a.timeBanked = i;
    SealRecord(a);
    const auto bytes = EncodeRecord(a);
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

// [runs] [counts...]: 5 runs and `defaultCounts` unless given.
struct Arguments {
  int runs = 5;
  std::vector<int> counts;
};

inline Arguments ReadArguments(int argc, char** argv, std::vector<int> defaultCounts) {
  Arguments a;
  if (argc > 1) a.runs = std::max(1, std::atoi(argv[1]));
  for (int i = 2; i < argc; ++i) a.counts.push_back(std::max(1, std::atoi(argv[i])));
  if (a.counts.empty()) a.counts = std::move(defaultCounts);
  return a;
}

inline void PrintTiming(const char* what, Timing t) {
  std::printf("  %-46s min %9.3f ms   median %9.3f ms\n", what, t.min, t.median);
}

inline void PrintRatio(const char* what, Timing t, Timing yardstick) {
  std::printf("  %-46s min %6.2f x       median %6.2f x\n", what, yardstick.min > 0 ? t.min / yardstick.min : 0,
              yardstick.median > 0 ? t.median / yardstick.median : 0);
}

}  // namespace bench
