// RemoteAccess (bbsType 1): EXITINFO.BBS, the day's counters added to.
#include <cstdint>

#include "common/le_bytes.h"
#include "common/real_convert.h"
#include "door/bbs/exit_info_host.h"
#include "door/bbs/hosts.h"
#include "door/runtime/door_session.h"
#include "platform/clock.h"

namespace {

// Whole minutes the caller spent in the door, counted across midnight as the
// door library counts its session time.
std::int64_t DoorMinutes() {
  double elapsed = platform::Now().SecondsSinceMidnight() - gSession.sessionStart;
  if (elapsed < 0) elapsed += 86400.0;
  return RealToLong(elapsed / 60.0);
}

class RemoteAccessHost final : public ExitInfoHost {
 public:
  RemoteAccessHost() : ExitInfoHost(BbsFamily::RemoteAccess) {}

 protected:
  std::size_t NeededSize() const override { return 1307; }  // download limit at 1305

  void Decode(std::span<const std::uint8_t> b, BbsCaller& c) const override {
    c.name = DropFileText(b, 241, 35);
    c.location = DropFileText(b, 277, 25);
    c.securityLevel = GetU16(b, 691);
    c.minutesLeft = c.minutesAtStart = GetU16(b, 1293);
    c.kbLeft = c.kbAtStart = GetU16(b, 1305);
    c.kbTodayAtStart = GetI32(b, 717);
    c.minutesTodayAtStart = GetI16(b, 721);
  }

  void Encode(std::span<std::uint8_t> b, const BbsCaller& c) const override {
    PutU16(b, 691, ClampToWord(c.securityLevel));
    // From the counters as they were at the start, not as read back: a
    // second write in the same call then replaces the first.
    const std::int64_t kbToday = std::int64_t{c.kbTodayAtStart} + c.kbAtStart - c.kbLeft;
    PutI32(b, 717, ClampToLong(kbToday));
    const std::int64_t minutesToday =
        std::int64_t{c.minutesTodayAtStart} + (std::int64_t{c.minutesAtStart} - c.minutesLeft) - DoorMinutes();
    PutI16(b, 721, ClampToInt(minutesToday));
  }
};

}  // namespace

std::unique_ptr<BbsHost> MakeRemoteAccessHost() { return std::make_unique<RemoteAccessHost>(); }
