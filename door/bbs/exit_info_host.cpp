/*
 * Loads a DOS family's drop file and checks its size, then leaves the field layout to the derived
 * host's Decode and Encode. Reading the caller and making the way back both go through Load, so
 * neither hook sees fewer bytes than NeededSize. WayBack returns the changed bytes and writes
 * nothing itself.
 */
#include "door/bbs/exit_info_host.h"

#include <cerrno>
#include <cstring>

#include "common/lstring.h"
#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/user_file.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

// The extra byte is the length in front of the characters: 35 characters at 241 take bytes 241 to
// 276, and the next field can start at 277. The span must reach offset + capacity + 1, as subspan
// does not promise a check.
std::string DropFileText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t capacity) {
  return DecodeLString(bytes.subspan(offset, capacity + 1));
}

void RefuseUnreadDropFile(const std::string& path, const std::string& why) {
  ReportErrorText("Error: Dropfile (" + path + ") " + why +
                  ": the bank would give the caller minutes twice.  On Synchronet set bbsType=4 with VXSETUP and "
                  "the DOOR32.SYS drop file type (see README, \"Setting the door up\")");
}

std::string ExitInfoHost::WayBackPath() const {
  return platform::ResolveFile(gCall.bbsPath, DropFileName(family_));
}

WayBackFile ExitInfoHost::Load() const {
  WayBackFile file;
  file.path = WayBackPath();
  auto bytes = platform::ReadWholeFile(file.path);
  if (!bytes) {
    // A file that is there but cannot be read says why.
    const int why = platform::ReadRefusal(file.path);
    if (platform::IsSystemShortage(why)) platform::RunTimeError(file.path, why);
    if (why != 0 && why != ENOENT) ReportErrorText(ErrorText(102) + ": " + std::strerror(why));
    ReportError(102);
  }
  file.bytes = std::move(*bytes);
  // Tested before the length check, because 903 bytes would satisfy a host that needs only 453 and
  // would then be decoded as its own.
  if (family_ != BbsFamily::Concord && file.bytes.size() == kSynchronetExitInfoSize)
    RefuseUnreadDropFile(file.path, "is Synchronet's 903-byte EXITINFO.BBS, which Synchronet never reads back");
  const std::size_t needed = NeededSize();
  if (file.bytes.size() < needed)
    ReportErrorText("Error: Dropfile (" + file.path + ") is " + std::to_string(file.bytes.size()) +
                    " bytes long; the bank needs at least " + std::to_string(needed) + " bytes");
  return file;
}

void ExitInfoHost::ReadCaller(BbsCaller& caller) {
  const WayBackFile file = Load();
  Decode(file.bytes, caller);
  // A drop file the BBS has not filled in (all zero) would open a nameless account.
  if (Trim(caller.name).empty())
    ReportErrorText("Error: Dropfile (" + file.path + ") holds no caller name: the BBS did not write it for this call");
}

std::optional<bool> ExitInfoHost::UserStillExists(const std::string& name, std::int32_t userNumber) const {
  (void)userNumber;  // the family's user files know users by name
  return BbsUserExists(name);
}

std::optional<WayBackFile> ExitInfoHost::WayBack(const BbsCaller& caller) const {
  // Read afresh, so the bytes Encode leaves alone are those on disk now, not those seen at the
  // start.
  WayBackFile file = Load();
  Encode(file.bytes, caller);
  return file;
}
