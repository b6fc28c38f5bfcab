// VXDFM's list moves on a long BANKINFO.DAT, in this process on a scripted
// console: the time from one key to the wait for the next, and the records
// the list read for it, for End, Home, PgDn, PgUp, a one-line scroll and a
// search, at 10,000 and 100,000 accounts (or the counts given), against a
// read of the same file with 1 MiB reads timed in the same run: the opening
// (every seal checked) against a read of the whole file, a search against a
// read of the records it looked at.
// Run: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BENCH=ON
//      cmake --build build-bench -j6 && build-bench/bin/dfm_bench [runs] [accounts...]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/records/bank_account.h"
#include "datafile-manager/editors.h"
#include "datafile-manager/keys.h"
#include "datafile-manager/list_browser.h"
#include "harness/temp_dir.h"
#include "platform/local_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keys from a script, each with a name; at every key read the time and the
// records read so far are noted, so that each key's cost is the span to the
// next read.
class TimedConsole final : public platform::LocalConsole {
 public:
  bool Headless() const override { return false; }
  bool KeyWaiting() override { return !keys_.empty(); }
  int ReadKey() override {
    if (!secondHalf_) marks.push_back({Clock::now(), dfm::ListRecordReads()});
    if (keys_.empty()) return 27;
    const int key = keys_.front();
    keys_.pop_front();
    secondHalf_ = key == 0;
    return key;
  }
  void Extended(const std::string& name, int scan) {
    names.push_back(name);
    keys_.push_back(0);
    keys_.push_back(scan);
  }
  void Typed(const std::string& name, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      names.push_back(i + 1 == text.size() ? name : "");  // the search runs on the last key
      keys_.push_back(static_cast<unsigned char>(text[i]));
    }
  }

  struct Mark {
    Clock::time_point at;
    std::uint64_t reads;
  };
  std::vector<std::string> names;  // of the keys, in order
  std::vector<Mark> marks;         // at each key read; the first before any key

 private:
  std::deque<int> keys_;
  bool secondHalf_ = false;
};

struct Sample {
  std::vector<double> ms;
  std::uint64_t reads = 0;  // of the last run
};

void Browse(int accounts, int runs) {
  harness::TempDir dir;
  harness::WriteFileBytes(dir.File("BANKINFO.DAT"), bench::SealedAccounts(accounts, accounts / 2, "Needle Person"));
  if (::chdir(dir.Path().c_str()) != 0) bench::Fail(dir.Path());
  std::map<std::string, Sample> samples;
  std::vector<std::string> order;
  std::vector<double> read, opening;
  for (int run = 0; run < runs; ++run) {
    read.push_back(bench::TimeMs([&] { bench::ReadWithLargeReads(dir.File("BANKINFO.DAT")); }));
    auto owned = std::make_unique<TimedConsole>();
    TimedConsole& console = *owned;
    console.Extended("End", dfm::kScanEnd);
    console.Extended("Home", dfm::kScanHome);
    for (int i = 0; i < 3; ++i) console.Extended("PgDn", dfm::kScanPgDn);
    for (int i = 0; i < 3; ++i) console.Extended("PgUp", dfm::kScanPgUp);
    for (int i = 0; i < 18; ++i) console.Extended("", dfm::kScanDown);
    console.Extended("Down, scrolling one line", dfm::kScanDown);
    console.Extended("End", dfm::kScanEnd);
    for (int i = 0; i < 18; ++i) console.Extended("", dfm::kScanUp);
    console.Extended("Up, scrolling one line", dfm::kScanUp);
    console.Extended("Home", dfm::kScanHome);
    dfm::SearchText().clear();
    console.Typed("Search from the top (F), match halfway", "fneedle\r");
    console.Extended("", dfm::kScanHome);
    // Ctrl-Y empties the search text offered again.
    console.Typed("Search for a name found nowhere", "f\x19nobody at all\r");
    platform::SetConsole(std::move(owned));
    const auto start = Clock::now();
    dfm::UserEditor();
    if (console.marks.size() < console.names.size() + 1) {
      std::fprintf(stderr, "the list ended early\n");
      std::exit(1);
    }
    opening.push_back(std::chrono::duration<double, std::milli>(console.marks[0].at - start).count());
    for (std::size_t k = 0; k < console.names.size(); ++k) {
      const std::string& name = console.names[k];
      if (name.empty()) continue;
      const auto& from = console.marks[k];
      const auto& to = console.marks[k + 1];
      if (!samples.count(name)) order.push_back(name);
      Sample& sample = samples[name];
      sample.ms.push_back(std::chrono::duration<double, std::milli>(to.at - from.at).count());
      sample.reads = to.reads - from.reads;
    }
    platform::SetConsole(platform::MakeHeadlessConsole());
  }
  std::printf("VXDFM user list, %d accounts (%.1f MB), %d runs (every key of each kind in each run):\n", accounts,
              static_cast<double>(accounts) * BankAccount::kSize / 1e6, runs);
  const bench::Timing readT = bench::Summarise(read);
  bench::PrintTiming("yardstick: read of the file with 1 MiB reads", readT);
  bench::PrintTiming("opening (seal check of every record, first page)", bench::Summarise(opening));
  for (const std::string& name : order) {
    const Sample& s = samples[name];
    const bench::Timing t = bench::Summarise(s.ms);
    std::printf("  %-46s min %9.3f ms   median %9.3f ms   %llu records read\n", name.c_str(), t.min, t.median,
                static_cast<unsigned long long>(s.reads));
  }
  const bench::Timing opened = bench::Summarise(opening);
  bench::PrintRatio("opening / read of the file", opened, readT);
  // A search against a read of as many records as it looked at.
  for (const char* name : {"Search from the top (F), match halfway", "Search for a name found nowhere"}) {
    const Sample& s = samples[name];
    const double share = static_cast<double>(s.reads) / accounts;
    bench::PrintRatio((std::string(name) + " / read of its records").c_str(), bench::Summarise(s.ms),
                      bench::Timing{readT.min * share, readT.median * share});
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args = bench::ReadArguments(argc, argv, {10000, 100000});
  char* cwd = ::getcwd(nullptr, 0);
  for (const int n : args.counts) {
    Browse(n, args.runs);
    if (cwd != nullptr && ::chdir(cwd) != 0) bench::Fail(cwd);
  }
  std::free(cwd);
  return 0;
}
