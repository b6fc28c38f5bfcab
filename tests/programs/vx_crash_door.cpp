// vx_crash_door: the bank door that kills itself with SIGKILL right after one
// step of an operation that writes the caller's account together with a shared
// file, for the end-to-end tests of what the next start finds.
//
//   VX_CRASH_AT=<step> [VX_RANDOM=<n>,<n>...] [VX_LATE_AT_ROBBERY=<seconds>]
//     vx_crash_door -P<BBS path> [-N<node>]
//   VX_CRASH_AFTER=<n> vx_crash_door ...
//   VX_FAIL_AFTER=<n> vx_crash_door ...
//   VX_FAIL_ONCE_AFTER=<n> vx_crash_door ...
//
// The step is one of journal, data, account, passbook, messages, done, and
// of the save of the call also work and "way back"; VX_CRASH_AFTER kills
// after the n-th step of any name instead (counted over the whole run).
// VX_FAIL_AFTER makes the write that follows the n-th step and every later
// one fail as on a full disk: the run-time error report, the exit save, exit
// code 2; VX_FAIL_ONCE_AFTER fails that one write only, as an input/output
// error does (the exit save then writes again).  VX_RANDOM puts in a fixed
// random source that hands out those numbers and then zeros (so every
// combination board is all zeros and account #1 opens).  VX_LATE_AT_ROBBERY
// sets the clock that many seconds ahead when a robbery's outcome is drawn,
// as if the caller had spent them at the board: most of the call is then
// used.  Without any of them it is the plain door.
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "door/bank/account_journal.h"
#include "door/bank/startup.h"
#include "door/services/robbery_rules.h"
#include "platform/clock.h"
#include "platform/fake_random.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

std::string crashStep;
long crashAfter = 0;
long failAfter = 0;
long failOnceAfter = 0;
long stepsSeen = 0;
platform::FakeRandom fixedRandom;

// The system's time, ahead by `ahead` seconds.
class LateClock final : public platform::Clock {
 public:
  std::int64_t ahead = 0;
  platform::LocalTime Now() override {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return platform::LocalTimeOf(now.tv_sec + ahead, static_cast<int>(now.tv_nsec / 10000000));
  }
};
LateClock lateClock;

// The random source in use, with the clock put ahead at a robbery's outcome.
class LateAtRobbery final : public platform::RandomSource {
 public:
  platform::RandomSource* inner = nullptr;
  std::int64_t seconds = 0;
  std::uint32_t Next(std::uint32_t n) override {
    if (n == kRobberyChoices) lateClock.ahead += seconds;
    return inner->Next(n);
  }
  void Reseed() override { inner->Reseed(); }
};
LateAtRobbery lateAtRobbery;

void KillAfter(std::string_view step) {
  if (!crashStep.empty() && step == crashStep) ::raise(SIGKILL);
  ++stepsSeen;
  if (crashAfter > 0 && stepsSeen == crashAfter) ::raise(SIGKILL);
  if (failAfter > 0 && stepsSeen >= failAfter) platform::RunTimeError("after " + std::string(step), ENOSPC);
  if (failOnceAfter > 0 && stepsSeen == failOnceAfter) platform::RunTimeError("after " + std::string(step), EIO);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* step = std::getenv("VX_CRASH_AT")) crashStep = step;
  if (const char* after = std::getenv("VX_CRASH_AFTER")) crashAfter = std::strtol(after, nullptr, 10);
  if (const char* after = std::getenv("VX_FAIL_AFTER")) failAfter = std::strtol(after, nullptr, 10);
  if (const char* after = std::getenv("VX_FAIL_ONCE_AFTER")) failOnceAfter = std::strtol(after, nullptr, 10);
  if (const char* numbers = std::getenv("VX_RANDOM")) {
    std::istringstream in(numbers);
    std::string number;
    while (std::getline(in, number, ','))
      if (!number.empty()) fixedRandom.Push(static_cast<std::uint32_t>(std::strtoul(number.c_str(), nullptr, 10)));
    platform::SetRandomSource(&fixedRandom);
  }
  if (const char* late = std::getenv("VX_LATE_AT_ROBBERY")) {
    lateAtRobbery.inner = &platform::CurrentRandom();
    lateAtRobbery.seconds = std::strtoll(late, nullptr, 10);
    platform::SetRandomSource(&lateAtRobbery);
    platform::SetClock(&lateClock);
  }
  SetJournalStepHook(KillAfter);
  SetCommandLine(argc, argv);
  platform::SetProgramPath(argc > 0 ? argv[0] : "VLTRN");
  RunDoor();
}
