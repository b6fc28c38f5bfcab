#include "door/bbs/drop_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "common/le_bytes.h"
#include "common/lstring.h"
#include "common/real_convert.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/bbs_family.h"
#include "door/runtime/door_session.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

// The bytes each family's drop file must hold: up to the end of the last field
// the bank reads or writes.  BBS versions differ in what follows.
std::size_t NeededSize(BbsFamily family) {
  switch (family) {
    case BbsFamily::RemoteAccess: return 1307;  // download limit at 1305
    case BbsFamily::SuperBbs: return 453;       // download limit at 451
    case BbsFamily::Concord: return 580;        // KB left at 576
    case BbsFamily::None: break;
  }
  return 0;
}

std::string Text(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t capacity) {
  return DecodeLString(bytes.subspan(offset, capacity + 1));
}

struct DropFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

DropFile Load(BbsFamily family) {
  const std::string name = DropFileName(family);
  DropFile file;
  file.path = platform::ResolveFile(gCall.bbsPath, name);
  auto bytes = platform::ReadWholeFile(file.path);
  if (!bytes) {
    // A file that is there but cannot be read says why.
    const int why = platform::ReadRefusal(file.path);
    if (platform::IsSystemShortage(why)) platform::RunTimeError(file.path, why);
    if (why != 0 && why != ENOENT) ReportErrorText(ErrorText(102) + ": " + std::strerror(why));
    ReportError(102);
  }
  file.bytes = std::move(*bytes);
  const std::size_t needed = NeededSize(family);
  if (file.bytes.size() < needed)
    ReportErrorText("Error: Dropfile (" + file.path + ") is " + std::to_string(file.bytes.size()) +
                    " bytes long; the bank needs at least " + std::to_string(needed) + " bytes");
  return file;
}

// Whole minutes the caller spent in the door, counted across midnight as the
// door library counts its session time.
std::int64_t DoorMinutes() {
  double elapsed = platform::Now().SecondsSinceMidnight() - gSession.sessionStart;
  if (elapsed < 0) elapsed += 86400.0;
  return RealToLong(elapsed / 60.0);
}

}  // namespace

void ReadDropFile() {
  const BbsFamily family = CurrentBbsFamily();
  if (family == BbsFamily::None) return;
  const DropFile file = Load(family);
  const std::span<const std::uint8_t> b(file.bytes);
  switch (family) {
    case BbsFamily::RemoteAccess:
      gCaller.name = Text(b, 241, 35);
      gCaller.location = Text(b, 277, 25);
      gCaller.securityLevel = GetU16(b, 691);
      gCaller.minutesLeft = gCaller.minutesAtStart = GetU16(b, 1293);
      gCaller.kbLeft = gCaller.kbAtStart = GetU16(b, 1305);
      gCaller.kbTodayAtStart = GetI32(b, 717);
      gCaller.minutesTodayAtStart = GetI16(b, 721);
      break;
    case BbsFamily::SuperBbs:
      gCaller.name = Text(b, 241, 35);
      gCaller.location = Text(b, 277, 25);
      gCaller.securityLevel = GetU16(b, 373);
      gCaller.minutesLeft = GetI16(b, 435);
      gCaller.kbLeft = GetI16(b, 451) - GetI16(b, 385);
      break;
    case BbsFamily::Concord:
      gCaller.name = Text(b, 8, 35);
      gCaller.location = Text(b, 80, 25);
      gCaller.securityLevel = GetU16(b, 169);
      gCaller.minutesLeft = GetU16(b, 574);
      gCaller.kbLeft = GetI32(b, 576);
      break;
    case BbsFamily::None:
      break;
  }
  // A drop file the BBS has not filled in (all zero) would open a nameless account.
  if (Trim(gCaller.name).empty())
    ReportErrorText("Error: Dropfile (" + file.path + ") holds no caller name: the BBS did not write it for this call");
}

std::optional<WayBack> EncodeDropFile() {
  const BbsFamily family = CurrentBbsFamily();
  if (family == BbsFamily::None) return std::nullopt;
  DropFile file = Load(family);
  const std::span<std::uint8_t> b(file.bytes);
  const BbsCaller& c = gCaller;
  switch (family) {
    case BbsFamily::RemoteAccess: {
      PutU16(b, 691, ClampToWord(c.securityLevel));
      // From the counters as they were at the start, not as read back: a
      // second write in the same call then replaces the first.
      const std::int64_t kbToday = std::int64_t{c.kbTodayAtStart} + c.kbAtStart - c.kbLeft;
      PutI32(b, 717, ClampToLong(kbToday));
      const std::int64_t minutesToday =
          std::int64_t{c.minutesTodayAtStart} + (std::int64_t{c.minutesAtStart} - c.minutesLeft) - DoorMinutes();
      PutI16(b, 721, ClampToInt(minutesToday));
      break;
    }
    case BbsFamily::SuperBbs:
      PutU16(b, 373, ClampToWord(c.securityLevel));
      PutI16(b, 385, ClampToInt(std::int64_t{GetI16(b, 451)} - c.kbLeft));
      PutI16(b, 435, ClampToInt(c.minutesLeft));
      break;
    case BbsFamily::Concord:
      PutU16(b, 169, ClampToWord(c.securityLevel));
      PutU16(b, 574, ClampToWord(c.minutesLeft));
      PutI32(b, 576, c.kbLeft);
      break;
    case BbsFamily::None:
      break;
  }
  return WayBack{std::move(file.path), std::move(file.bytes)};
}

void WriteDropFile() {
  if (const auto back = EncodeDropFile()) platform::WriteFileAtomically(back->path, back->bytes);
}
