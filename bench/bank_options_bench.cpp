// The bank options over large files, on the real program through the
// end-to-end harness, with pauses set to 0:
//  - the user list searched for a name that no account has, over 100,000
//    accounts (the whole of BANKINFO.DAT read, nothing listed);
//  - the entire passbook of a caller with one entry among 1,000,000 entries
//    of others (the whole of PASSBOOK.DAT read, one entry listed).
// Each is timed from the key that starts it to the "Press any key..." after
// it, beside a yardstick timed in the same run: a copy of the same file with
// 1 MiB buffers (no fsync).
// Run: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BENCH=ON
//      cmake --build build-bench -j6 && build-bench/bin/bank_options_bench [runs]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/records/passbook_entry.h"
#include "e2e/door_e2e_support.h"
#include "harness/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

harness::Bytes Entries(int count) {
  harness::Bytes all;
  all.reserve(static_cast<std::size_t>(count) * PassbookEntry::kSize);
  PassbookEntry e;
  e.postedAt = DosDateTime{(((2026u - 1980u) << 9 | 1u << 5 | 1u) << 16)};
  e.entryType = 4;
  for (int i = 0; i < count; ++i) {
    e.userName = "Bench User " + std::to_string(i % 5000);
    e.timeDeposited = i;
    const auto bytes = EncodeRecord(e);
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

// The yardstick: the file copied with 1 MiB reads and writes.
double CopyMs(const std::string& from, const std::string& to) {
  return bench::TimeMs([&] { bench::CopyWithLargeBuffers(from, to, false); });
}

bool AtMenu(harness::PtyProgram& door) { return door_e2e::AtMenu(door, harness::Millis{120000}); }

// From the menu: B, the item, then `keys`; the time from the last key to "Press any key...".
double TimeOption(harness::PtyProgram& door, char item, const std::string& question, const std::string& keys) {
  door.CallerType(std::string("b") + item);
  door.WaitForCallerText(question, harness::Millis{60000});
  const auto t0 = Clock::now();
  door.CallerType(keys);
  if (!door.WaitForCallerText("Press any key...", harness::Millis{120000})) std::exit(1);
  const double ms = MsSince(t0);
  door.CallerType(" ");
  if (!AtMenu(door)) std::exit(1);
  return ms;
}

void Report(const char* what, std::vector<double> ms, std::vector<double> yard) {
  const bench::Timing t = bench::Summarise(ms), y = bench::Summarise(yard);
  std::printf("%s: median %.1f ms, best %.1f ms; copy of the file: median %.1f ms, best %.1f ms; ratio %.2f (%zu runs)\n",
              what, t.median, t.min, y.median, y.min, t.median / y.median, ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const harness::Bytes bank = bench::SealedAccounts(100000, 0, "John Caller");
  const harness::Bytes book = Entries(1000000);
  std::vector<double> listMs, listCopy, bookMs, bookCopy;
  for (int run = 0; run < runs; ++run) {
    harness::DoorFixture fx(1);
    fx.config.pauseSeconds = 0;
    fx.WriteFiles();
    harness::WriteFileBytes(fx.DataFile("BANKINFO.DAT"), bank);
    harness::WriteFileBytes(fx.DataFile("PASSBOOK.DAT"), book);
    auto door = fx.StartDoor();
    if (!AtMenu(*door)) return 1;
    listMs.push_back(TimeOption(*door, '1', "Enter name to search for", "NOBODY SUCH\r"));
    listCopy.push_back(CopyMs(fx.DataFile("BANKINFO.DAT"), fx.DataFile("COPY.TMP")));
    bookMs.push_back(TimeOption(*door, '2', "(P)assbook Help", "e"));
    bookCopy.push_back(CopyMs(fx.DataFile("PASSBOOK.DAT"), fx.DataFile("COPY.TMP")));
    door->CallerType("qy");
    door->WaitForExit(harness::Millis{120000});
  }
  Report("User list searched, 100,000 accounts, none listed", listMs, listCopy);
  Report("Entire passbook, 1,000,000 entries, one listed", bookMs, bookCopy);
  return 0;
}
