// SuperBBS (bbsType 2): EXITINFO.BBS holding the allowance left.
#include <cmath>

#include "common/le_bytes.h"
#include "common/real_convert.h"
#include "door/bbs/exit_info_host.h"
#include "door/bbs/hosts.h"
#include "door/runtime/door_session.h"

namespace {

class SuperBbsHost final : public ExitInfoHost {
 public:
  SuperBbsHost() : ExitInfoHost(BbsFamily::SuperBbs) {}

  // SuperBBS writes the same time left into both drop files; a BBS that puts
  // another figure into EXITINFO.BBS (Synchronet: the per-call limit) does not
  // read it back either.
  void CheckAgainstSession() const override {
    const WayBackFile file = Load();
    const std::int32_t exitInfoMinutes = GetI16(file.bytes, 435);
    const double dorinfoMinutes = gSession.timeLimit / 60.0;
    if (std::fabs(dorinfoMinutes - exitInfoMinutes) >= 1.0)
      RefuseUnreadDropFile(file.path, "gives " + std::to_string(exitInfoMinutes) +
                                          " minutes left where the DORINFO drop file gives " +
                                          std::to_string(static_cast<long>(dorinfoMinutes)) +
                                          ", so it was not written for this call by a SuperBBS");
  }

 protected:
  std::size_t NeededSize() const override { return 453; }  // download limit at 451

  void Decode(std::span<const std::uint8_t> b, BbsCaller& c) const override {
    c.name = DropFileText(b, 241, 35);
    c.location = DropFileText(b, 277, 25);
    c.securityLevel = GetU16(b, 373);
    c.minutesLeft = c.minutesAtStart = GetI16(b, 435);
    c.kbLeft = c.kbAtStart = GetI16(b, 451) - GetI16(b, 385);
  }

  void Encode(std::span<std::uint8_t> b, const BbsCaller& c) const override {
    PutU16(b, 373, ClampToWord(c.securityLevel));
    PutI16(b, 385, ClampToInt(std::int64_t{GetI16(b, 451)} - c.kbLeft));
    PutI16(b, 435, ClampToInt(c.minutesLeft));
  }
};

}  // namespace

std::unique_ptr<BbsHost> MakeSuperBbsHost() { return std::make_unique<SuperBbsHost>(); }
