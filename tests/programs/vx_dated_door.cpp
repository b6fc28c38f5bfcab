// vx_dated_door: the bank door on a clock that runs a whole number of days
// away from the system's, so that its date is the one a test names while the
// time of day, the waits and midnight behave as on the real clock.
//
//   VX_TODAY=YYYY-MM-DD vx_dated_door -P<BBS path> [...]
//
// Without VX_TODAY it is the plain door.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/command_line.h"
#include "door/bank/startup.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

class DatedClock final : public platform::Clock {
 public:
  explicit DatedClock(const platform::LocalTime& today) {
    const platform::LocalTime real = platform::LocalTimeOf(RealSeconds());
    shift_ = (platform::DayNumber(today) - platform::DayNumber(real)) * 86400;
  }
  platform::LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return platform::LocalTimeOf(static_cast<std::int64_t>(ts.tv_sec) + shift_,
                                 static_cast<int>(ts.tv_nsec / 10'000'000));
  }

 private:
  static std::int64_t RealSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec);
  }
  std::int64_t shift_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  static DatedClock* clock = nullptr;
  if (const char* today = std::getenv("VX_TODAY")) {
    platform::LocalTime t;
    if (std::sscanf(today, "%d-%d-%d", &t.year, &t.month, &t.day) != 3) {
      std::fprintf(stderr, "vx_dated_door: VX_TODAY=%s is no YYYY-MM-DD date\n", today);
      return 2;
    }
    clock = new DatedClock(t);
    platform::SetClock(clock);
  }
  SetCommandLine(argc, argv);
  platform::SetProgramPath(argc > 0 ? argv[0] : "VLTRN");
  RunDoor();
}
