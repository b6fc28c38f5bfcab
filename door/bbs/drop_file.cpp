/*
 * Takes the caller from the selected host into gCaller at start, and later asks that host to turn
 * gCaller back into file bytes. With no host selected, gCaller stays as it was and there is
 * nothing to hand back.
 */
#include "door/bbs/drop_file.h"

#include "common/text.h"
#include "door/bbs/bbs_caller.h"
#include "door/bbs/bbs_errors.h"
#include "door/bbs/host_switches.h"

namespace {

// The account's name field holds this many characters.
constexpr std::size_t kNameCapacity = 99;

}  // namespace

void ReadDropFile() {
  if (!BbsHostSelected()) return;
  BbsCaller caller;
  CurrentBbsHost().ReadCaller(caller);
  caller.name = CutText(caller.name, kNameCapacity);
  caller.location = CutText(caller.location, kNameCapacity);
  // A drop file left by an earlier call names another caller.
  if (const auto alias = SwitchValue(kAliasSwitch); alias && !Trim(*alias).empty() &&
                                                    !SameUpperCased(Trim(*alias), Trim(caller.name)))
    ReportErrorText("Error: the drop file names the caller " + caller.name + " but the BBS started the door for " +
                    Trim(*alias) + " (-" + kAliasSwitch +
                    "): it was left by an earlier call, so the door does not start");
  // Assigned last, so gCaller takes only a caller who has passed the alias check, where one is
  // asked for.
  gCaller = caller;
}

std::optional<WayBackFile> BbsWayBack() {
  if (!BbsHostSelected()) return std::nullopt;
  return CurrentBbsHost().WayBack(gCaller);
}
