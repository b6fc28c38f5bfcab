// The door's costs with pauses set to 0, measured on the real program through
// the end-to-end harness:
//  - the time from start to the main menu with 10,000 accounts in BANKINFO.DAT
//    (the caller's account is the last one, so both passes read the whole file);
//  - the bytes sent to the caller and the write calls of the process for one
//    drawing of the main page (the R key);
//  - the CPU time the door uses while the caller sits 10 seconds at the menu.
// Run: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BENCH=ON
//      cmake --build build-bench && build-bench/bin/door_bench [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/records/bank_account.h"
#include "common/seal.h"
#include "harness/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

harness::Bytes Accounts(int count, const std::string& callerName) {
  harness::Bytes all;
  all.reserve(static_cast<std::size_t>(count) * BankAccount::kSize);
  for (int i = 0; i < count; ++i) {
    BankAccount a;
    a.userName = i + 1 == count ? callerName : "Bench User " + std::to_string(i);
    a.userLocation = "Benchville";
    a.robbingEnabled = 1;
    a.timeBanked = i;
    SealRecord(a);
    const auto bytes = EncodeRecord(a);
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

// Write calls so far (syscw of /proc/<pid>/io).
long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = -1;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

// User plus system CPU time so far, in seconds (/proc/<pid>/stat fields 14, 15).
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// "[Q] Quit" is written, then the cursor goes after the select prompt.
bool AtMenu(harness::PtyProgram& door) {
  return door.WaitUntil(
      [&] {
        const auto& screen = door.CallerScreen();
        return screen.Row(21).find("[Q] Quit") != std::string::npos && screen.CursorRow() == 21 &&
               screen.CursorCol() == 11;
      },
      "the main menu", harness::Millis{60000});
}

// The door started with `bankFile` as BANKINFO.DAT and pauses off; the time
// it takes to reach the main menu is added to `times`.  Null when it never gets there.
std::unique_ptr<harness::PtyProgram> StartToMenu(harness::DoorFixture& fx, const harness::Bytes& bankFile,
                                                 std::vector<double>& times) {
  fx.config.pauseSeconds = 0;
  fx.WriteFiles();
  harness::WriteFileBytes(fx.DataFile("BANKINFO.DAT"), bankFile);
  const auto t0 = Clock::now();
  auto door = fx.StartDoor();
  if (!AtMenu(*door)) return nullptr;
  times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  return door;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int kAccounts = 10000;
  const harness::Bytes bank = Accounts(kAccounts, "John Caller");
  const harness::Bytes alone = Accounts(1, "John Caller");
  std::vector<double> startMs, aloneMs;
  std::size_t pageBytes = 0;
  long pageWrites = 0;
  double idleCpu = 0;

  for (int run = 0; run < runs; ++run) {
    harness::DoorFixture fx(1);
    auto door = StartToMenu(fx, bank, startMs);
    if (!door) return 1;

    if (run == 0) {
      // One drawing of the page: R, then the menu writes its "[Q] Quit" again.
      door->Pump(harness::Millis{300});
      const std::string& received = door->CallerScreen().Received();
      const std::size_t bytesBefore = received.size();
      const std::size_t quitsBefore = Count(received, "Quit");
      const long writesBefore = WriteCalls(door->Pid());
      door->CallerType("R");
      door->WaitUntil([&] { return Count(door->CallerScreen().Received(), "Quit") >= quitsBefore + 2; },
                      "the page drawn again");
      door->Pump(harness::Millis{300});
      pageBytes = door->CallerScreen().Received().size() - bytesBefore;
      pageWrites = WriteCalls(door->Pid()) - writesBefore;

      const double cpuBefore = CpuSeconds(door->Pid());
      const auto idleStart = Clock::now();
      while (Clock::now() - idleStart < std::chrono::seconds(10)) door->Pump(harness::Millis{100});
      idleCpu = CpuSeconds(door->Pid()) - cpuBefore;
    }
    door->CallerType("qy");
    door->WaitForExit();

    // The same start with the caller's account alone in the file.
    harness::DoorFixture small(1);
    auto single = StartToMenu(small, alone, aloneMs);
    if (!single) return 1;
    single->CallerType("qy");
    single->WaitForExit();
  }

  std::sort(startMs.begin(), startMs.end());
  std::sort(aloneMs.begin(), aloneMs.end());
  std::printf("Start to main menu, %d accounts (caller last), pauses 0: median %.1f ms, best %.1f ms, worst %.1f ms (%d runs)\n",
              kAccounts, startMs[startMs.size() / 2], startMs.front(), startMs.back(), runs);
  std::printf("  the same with the caller's account alone: median %.1f ms\n", aloneMs[aloneMs.size() / 2]);
  std::printf("Main page (R key, with the menu's prompt after it): %zu bytes to the caller, %ld write calls of the process\n",
              pageBytes, pageWrites);
  std::printf("CPU while the caller sits 10 s at the menu: %.3f s\n", idleCpu);
  return 0;
}
