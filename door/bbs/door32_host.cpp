#include "door/bbs/door32_host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/text.h"
#include "door/bank/call_state.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/host_switches.h"
#include "door/bbs/hosts.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/record_file.h"

namespace {

bool LineNamed() {
  const char* port = std::getenv("VLTRN_PORT");
  return port != nullptr && *port != '\0';
}

}  // namespace

std::string Door32Path() {
  if (const auto named = SwitchValue(kDropFileSwitch); named && !named->empty())
    return platform::ResolvePath(platform::NormaliseSeparators(*named));
  return platform::ResolveFile(gCall.bbsPath, "DOOR32.SYS");
}

void Door32Host::ReadCaller(BbsCaller& caller) {
  path_ = Door32Path();
  const auto lines = platform::ReadTextLines(path_);
  if (!lines) {
    // A file that is there but cannot be read says why.
    const int why = platform::ReadRefusal(path_);
    if (platform::IsSystemShortage(why)) platform::RunTimeError(path_, why);
    if (why != 0 && why != ENOENT)
      ReportErrorText("Error (102): Dropfile (" + path_ + ") cannot be read: " + std::strerror(why));
    ReportErrorText("Error (102): Dropfile (" + path_ + ") not found");
  }
  const Door32Parse parsed = ParseDoor32(*lines);
  if (!parsed.caller) ReportErrorText("Error: Dropfile (" + path_ + ") " + parsed.error);
  door32_ = *parsed.caller;
  // Hosts write comm type 0 for a door on standard input and output as for a
  // local logon, so every caller counts as one on a line, which only
  // VLTRN_PORT names: a caller taken for a local one would be given the
  // SysOp's console.
  if (!LineNamed())
    ReportErrorText("Error: Dropfile (" + path_ + ") is for a caller on a line, but VLTRN_PORT is not set.  Set "
                    "VLTRN_PORT=stdio for a door on the caller's standard input and output, raw:N for a socket "
                    "the BBS has already decoded (descriptor N), socket:N for a telnet socket, or a device path "
                    "for a serial line");
  caller.name = door32_.alias;
  caller.location.clear();
  caller.securityLevel = door32_.securityLevel;
  caller.minutesLeft = caller.minutesAtStart = door32_.minutesLeft;
  caller.minutesUnlimited = door32_.unlimited;
  caller.kbLeft = caller.kbAtStart = 0;  // DOOR32.SYS carries no download allowance
  caller.userNumber = door32_.userNumber;
}

std::optional<SessionDropInfo> Door32Host::Session(const BbsCaller& caller) const {
  SessionDropInfo s;
  s.bbsName = gConfig.bbsName;
  s.sysopName = gConfig.sysopName;
  s.onLine = true;
  s.baudRate = door32_.baudRate;
  s.ansi = door32_.ansi;
  s.userName = caller.name;
  s.securityLevel = caller.securityLevel;
  s.minutesLeft = caller.minutesLeft;
  s.node = door32_.node;
  return s;
}

std::unique_ptr<BbsHost> MakeDoor32Host() { return std::make_unique<Door32Host>(); }

std::optional<HostUserSource> Door32Host::NightUserSource() const {
  const auto named = SwitchValue(kUsersSwitch);
  if (!named || Trim(*named).empty()) return std::nullopt;
  return HostUserSource{platform::ResolvePath(platform::NormaliseSeparators(Trim(*named))), false};
}
