// The door's costs, each against what it is measured by:
//  - the account load (LoadAccount, in this process) at 10,000 and 100,000
//    accounts with the caller's the last record, against a read of the same
//    BANKINFO.DAT with 1 MiB reads and a copy with 1 MiB buffers, timed in the
//    same run;
//  - one drawing of the main page up to the wait for the menu key, in this
//    process on a counting line and console: write calls and drains of the
//    caller's line, refreshes of the local screen;
//  - the real program through the end-to-end harness, pauses 0: the time
//    from start to the main menu with 10,000 accounts, the bytes and write
//    calls of one drawing of the main page (the R key), with the local
//    console on a terminal and headless (then every write is the caller's),
//    and the CPU time while the caller sits 10 seconds at the menu.
// Run: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BENCH=ON
//      cmake --build build-bench -j6 && build-bench/bin/door_bench [runs] [accounts...]
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "common/command_line.h"
#include "common/records/bank_account.h"
#include "door/bank/account_load.h"
#include "door/bank/bank_file.h"
#include "door/bank/call_state.h"
#include "door/bank/main_screen.h"
#include "door/bbs/bbs_caller.h"
#include "door/runtime/door_output.h"
#include "door/runtime/door_screen.h"
#include "door/runtime/door_session.h"
#include "door/runtime/key_input.h"
#include "door/runtime/session.h"
#include "e2e/door_e2e_support.h"
#include "harness/door_fixture.h"
#include "platform/clock.h"
#include "platform/fake_caller_line.h"
#include "platform/fake_console.h"
#include "platform/local_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// The caller's account the last.
harness::Bytes Accounts(int count, const std::string& callerName) {
  return bench::SealedAccounts(count, count - 1, callerName);
}

// ---- the account load, in this process ----

void AccountLoad(int accounts, int runs) {
  harness::TempDir dir;
  harness::WriteFileBytes(dir.File("BANKINFO.DAT"), Accounts(accounts, "John Caller"));
  gCall.dataDirectory = dir.Path();
  gCaller = BbsCaller{};
  gCaller.name = "John Caller";
  std::vector<double> load, read, copy, copySynced;
  for (int run = 0; run < runs; ++run) {
    read.push_back(bench::TimeMs([&] { bench::ReadWithLargeReads(dir.File("BANKINFO.DAT")); }));
    load.push_back(bench::TimeMs([&] {
      LoadAccount();
      CloseBankFile();
    }));
    if (gCall.recordIndex != accounts - 1 || gCall.newUser) {
      std::fprintf(stderr, "the load found record %lld\n", static_cast<long long>(gCall.recordIndex));
      std::exit(1);
    }
    copy.push_back(
        bench::TimeMs([&] { bench::CopyWithLargeBuffers(dir.File("BANKINFO.DAT"), dir.File("COPY.DAT"), false); }));
    copySynced.push_back(
        bench::TimeMs([&] { bench::CopyWithLargeBuffers(dir.File("BANKINFO.DAT"), dir.File("COPY.DAT"), true); }));
  }
  std::printf("Account load, %d accounts (%.1f MB, the caller's the last record), %d runs:\n", accounts,
              static_cast<double>(accounts) * BankAccount::kSize / 1e6, runs);
  const bench::Timing loadT = bench::Summarise(load), readT = bench::Summarise(read);
  bench::PrintTiming("LoadAccount", loadT);
  bench::PrintTiming("yardstick: read with 1 MiB reads", readT);
  bench::PrintTiming("yardstick: copy with 1 MiB buffers", bench::Summarise(copy));
  bench::PrintTiming("yardstick: copy with 1 MiB buffers and fsync", bench::Summarise(copySynced));
  bench::PrintRatio("LoadAccount / read with 1 MiB reads", loadT, readT);
}

// ---- one main page, in this process ----

struct PageCounts {
  int sends = 0, drains = 0, refreshes = 0;
  std::size_t bytes = 0;
  double writingMs = 0;  // from the first output to the wait
};

// The system's time, with the first wait's counts noted: the page up to the
// moment the door starts waiting for the key.
class WatchedClock final : public platform::Clock {
 public:
  platform::LocalTime Now() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return platform::LocalTimeOf(tv.tv_sec, static_cast<int>(tv.tv_usec / 10000));
  }
  bool Wait(std::span<const int> descriptors, double seconds) override {
    if (onFirstWait) std::exchange(onFirstWait, nullptr)();
    return platform::Clock::Wait(descriptors, seconds);
  }
  std::function<void()> onFirstWait;
};

PageCounts MainPageOnCountingFakes() {
  harness::TempDir dir;
  harness::WriteFileText(dir.File("DORINFO1.DEF"),
                         "BENCH BBS\r\nJOHN\r\nSYSOP\r\nCOM1\r\n19200 BAUD,N,8,1\r\n1\r\nJOHN\r\nCALLER\r\n"
                         "BENCHVILLE\r\n1\r\n100\r\n60\r\n");
  static platform::FakeLineState line;
  platform::SetCallerLineFactory(
      [](int) -> std::unique_ptr<platform::CallerLine> { return std::make_unique<platform::FakeCallerLine>(line); });
  auto owned = std::make_unique<platform::FakeConsole>();
  platform::FakeConsole* console = owned.get();
  platform::SetConsole(std::move(owned));
  SetCommandLine(std::vector<std::string>{});
  WatchedClock clock;
  platform::SetClock(&clock);
  InitLinkhaven(dir.Path());
  gSession.colourB = 9;
  gSession.colourN = 7;
  gSession.colourP = 14;
  gSession.colourH = 15;
  gCaller.name = "John Caller";
  gCaller.minutesLeft = 60;
  gAccount = BankAccount{};
  gAccount.timeBanked = 1234;
  // What the start-up sent is not the page's.
  FlushDoorOutput();
  line = platform::FakeLineState{};
  console->refreshes = 0;
  platform::Sleep(0.1);  // the caller's moment at the menu before the page

  const auto start = Clock::now();
  DrawMainScreen();
  DoorGotoXY(19, kSelectRow);
  PageCounts counts;
  counts.writingMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The menu key comes a little later: the key reader waits for it.
  line.inputNotBefore = platform::AbsoluteSeconds(platform::Now()) + 0.05;
  line.input.push_back('R');
  clock.onFirstWait = [&] {
    counts.sends = line.sends;
    counts.drains = line.drains;
    counts.refreshes = console->refreshes;
    counts.bytes = line.sent.size();
  };
  DoorReadKey();
  platform::SetClock(nullptr);
  platform::SetCallerLineFactory({});
  platform::SetConsole(platform::MakeHeadlessConsole());
  return counts;
}

// ---- the real program ----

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

bool AtMenu(harness::PtyProgram& door) { return door_e2e::AtMenu(door, harness::Millis{60000}); }

// The door started with `bankFile` as BANKINFO.DAT and pauses off; the time
// it takes to reach the main menu is added to `times`.  Null when it never gets there.
std::unique_ptr<harness::PtyProgram> StartToMenu(harness::DoorFixture& fx, const harness::Bytes& bankFile,
                                                 std::vector<double>& times, bool headless = false) {
  fx.config.pauseSeconds = 0;
  fx.WriteFiles();
  harness::WriteFileBytes(fx.DataFile("BANKINFO.DAT"), bankFile);
  harness::LaunchOptions options = fx.DoorLaunch();
  if (headless) options.console = harness::Console::kHeadless;
  const auto t0 = Clock::now();
  auto door = fx.Start(options);
  if (!AtMenu(*door)) return nullptr;
  times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  return door;
}

struct PageWrites {
  std::size_t bytes = 0;
  long writes = 0;
};

// The system calls of the door between two points of a strace log (-f -tt):
// write calls to the console (standard output and error; ncurses writes one
// drawing in pieces of about 2 KB) and to the caller's line, and drains
// (TCSBRK) of the line.
struct TracedCalls {
  long consoleWrites = 0, lineWrites = 0, lineDrains = 0;
};

std::size_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

TracedCalls CountTraced(const std::string& path, std::size_t from, std::size_t to) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::string text(to - from, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  TracedCalls calls;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string pid, clock, rest;
    if (!(fields >> pid >> clock) || clock.size() < 8) continue;
    std::getline(fields >> std::ws, rest);
    const bool write = rest.rfind("write(", 0) == 0;
    const bool drain = rest.rfind("ioctl(", 0) == 0 && rest.find("TCSBRK") != std::string::npos;
    if (!write && !drain) continue;
    const int fd = std::atoi(rest.c_str() + rest.find('(') + 1);
    const bool console = fd == 1 || fd == 2;
    if (write && console) ++calls.consoleWrites;
    if (write && !console) ++calls.lineWrites;
    if (drain && !console) ++calls.lineDrains;
  }
  return calls;
}

bool HaveStrace() { return ::access("/usr/bin/strace", X_OK) == 0; }

// One drawing of the page: R, then the menu writes its "[Q] Quit" again.
PageWrites RedrawPage(harness::PtyProgram& door) {
  door.Pump(harness::Millis{300});
  const std::string& received = door.CallerScreen().Received();
  const std::size_t bytesBefore = received.size();
  const std::size_t quitsBefore = Count(received, "Quit");
  const long writesBefore = WriteCalls(door.Pid());
  door.CallerType("R");
  door.WaitUntil([&] { return Count(door.CallerScreen().Received(), "Quit") >= quitsBefore + 2; },
                 "the page drawn again");
  door.Pump(harness::Millis{300});
  return {door.CallerScreen().Received().size() - bytesBefore, WriteCalls(door.Pid()) - writesBefore};
}

int RealProgram(int runs) {
  constexpr int kAccounts = 10000;
  const harness::Bytes bank = Accounts(kAccounts, "John Caller");
  const harness::Bytes alone = Accounts(1, "John Caller");
  std::vector<double> startMs, aloneMs, unused;
  PageWrites onTerminal, headless;
  double idleCpu = 0;

  for (int run = 0; run < runs; ++run) {
    harness::DoorFixture fx(1);
    auto door = StartToMenu(fx, bank, startMs);
    if (!door) return 1;
    if (run == 0) {
      onTerminal = RedrawPage(*door);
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
  {
    harness::DoorFixture fx(1);
    auto door = StartToMenu(fx, alone, unused, true);
    if (!door) return 1;
    headless = RedrawPage(*door);
    door->CallerType("qy");
    door->WaitForExit();
  }
  // The same page with the door under strace: the calls on each side.
  TracedCalls traced;
  const bool haveTrace = HaveStrace();
  if (haveTrace) {
    harness::DoorFixture fx(1);
    fx.config.pauseSeconds = 0;
    fx.WriteFiles();
    harness::WriteFileBytes(fx.DataFile("BANKINFO.DAT"), alone);
    harness::LaunchOptions options = fx.DoorLaunch();
    const std::string log = fx.DataFile("strace.log");
    std::vector<std::string> args = {"-f", "-qq", "-tt", "-e", "trace=write,ioctl", "-o", log, options.program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    options.args = args;
    options.program = "/usr/bin/strace";
    auto door = fx.Start(options);
    if (!AtMenu(*door)) return 1;
    door->Pump(harness::Millis{300});
    const std::size_t from = FileSize(log);
    RedrawPage(*door);
    traced = CountTraced(log, from, FileSize(log));
    door->CallerType("qy");
    door->WaitForExit();
  }

  const bench::Timing start = bench::Summarise(startMs), single = bench::Summarise(aloneMs);
  std::printf("The real program, pauses 0, %d runs:\n", runs);
  std::printf("  start to main menu, %d accounts (caller last): min %.1f ms, median %.1f ms\n", kAccounts,
              start.min, start.median);
  std::printf("  the same with the caller's account alone:      min %.1f ms, median %.1f ms\n", single.min,
              single.median);
  std::printf("  main page (R key, with the menu's prompt after it): %zu bytes to the caller\n", onTerminal.bytes);
  std::printf("    write calls of the process, console on a terminal: %ld\n", onTerminal.writes);
  std::printf("    write calls of the process, console headless (the caller's line only): %ld\n", headless.writes);
  if (haveTrace)
    std::printf("    under strace: %ld write(s) and %ld drain(s) of the caller's line, %ld write(s) to the console terminal\n",
                traced.lineWrites, traced.lineDrains, traced.consoleWrites);
  std::printf("  CPU while the caller sits 10 s at the menu: %.3f s\n", idleCpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args = bench::ReadArguments(argc, argv, {10000, 100000});
  platform::SetConsole(platform::MakeHeadlessConsole());
  for (const int n : args.counts) AccountLoad(n, args.runs);

  const PageCounts page = MainPageOnCountingFakes();
  std::printf("Main page up to the start of the wait for the menu key, in this process (%zu bytes, written in %.3f ms):\n",
              page.bytes, page.writingMs);
  std::printf("  %d write call(s) and %d drain(s) of the caller's line, %d refresh(es) of the local screen\n",
              page.sends, page.drains, page.refreshes);

  return RealProgram(args.runs);
}
