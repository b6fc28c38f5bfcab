// A today's host's users from arbitrary bytes: Synchronet's user.tab (byte 0
// even) or a list of names (odd).  Every live record's alias answers as a
// user, every deleted record's number as none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "door/bbs/host_user_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  if (data[0] % 2 == 1) {
    const HostUserBase list = HostUserBase::FromNameList(bytes);
    if (list.HasNumber(1) || list.LiveCount() > bytes.size()) std::abort();
    return 0;
  }
  const HostUserBase base = HostUserBase::FromUserTab(bytes);
  const std::size_t records = bytes.size() / UserTabRecord::kSize;
  for (std::size_t i = 0; i < records; ++i) {
    const UserTabRecord r = ParseUserTabRecord(bytes.subspan(i * UserTabRecord::kSize, UserTabRecord::kSize));
    const auto number = static_cast<std::int32_t>(i + 1);
    if (r.Deleted() && base.HasNumber(number)) std::abort();
    if (base.HasNumber(number) && !base.HasName(r.alias)) std::abort();
  }
  if (base.HasNumber(0) || base.HasNumber(static_cast<std::int32_t>(records + 1))) std::abort();
  return 0;
}
