// Concord (bbsType 3): EXITINFO.DAT holding the allowance left.
#include "common/le_bytes.h"
#include "common/real_convert.h"
#include "door/bbs/exit_info_host.h"
#include "door/bbs/hosts.h"

namespace {

class ConcordHost final : public ExitInfoHost {
 public:
  ConcordHost() : ExitInfoHost(BbsFamily::Concord) {}

 protected:
  // The last field takes four bytes from 576, so a shorter file would put it out of bounds.
  std::size_t NeededSize() const override { return 580; }  // KB left at 576

  void Decode(std::span<const std::uint8_t> b, BbsCaller& c) const override {
    c.name = DropFileText(b, 8, 35);
    c.location = DropFileText(b, 80, 25);
    c.securityLevel = GetU16(b, 169);
    c.minutesLeft = c.minutesAtStart = GetU16(b, 574);
    c.kbLeft = c.kbAtStart = GetI32(b, 576);
  }

  // Changes these three figures only and leaves every other byte of `b` as it was; the offsets
  // must stay equal to those in Decode.
  void Encode(std::span<std::uint8_t> b, const BbsCaller& c) const override {
    PutU16(b, 169, ClampToWord(c.securityLevel));
    // This field has 16 bits, so the figure is clamped first; KB has 32 and needs none.
    PutU16(b, 574, ClampToWord(c.minutesLeft));
    PutI32(b, 576, c.kbLeft);
  }
};

}  // namespace

std::unique_ptr<BbsHost> MakeConcordHost() { return std::make_unique<ConcordHost>(); }
