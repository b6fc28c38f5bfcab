/*
 * Judges whether a night would remove suspiciously many accounts, looks for the switch that allows
 * it, and ends the run with the figures; none of these calls another, so the caller must ask
 * before refusing.
 */
#include "door/maintenance/removal_guard.h"

#include "common/command_line.h"
#include "door/bbs/bbs_errors.h"
#include "door/bank/config.h"
#include "door/bbs/bbs_host.h"

namespace {

// A handful of departures is an ordinary night even in a tiny bank.
constexpr std::uint64_t kFewAccounts = 5;

}  // namespace

bool RemovalNeedsConfirmation(std::uint64_t missing, std::uint64_t total) {
  // Both tests must hold: 5 of 6 passes as few, 6 of 12 is exactly half and passes, 6 of 11 needs
  // confirming.
  return missing > kFewAccounts && missing * 2 > total;
}

bool RemovalConfirmed() { return FindSwitch(kConfirmRemovalSwitch) > 0; }

void RefuseLargeRemoval(std::uint64_t missing, std::uint64_t total, const std::string& userFilePath) {
  FatalError(std::to_string(missing) + " of the " + std::to_string(total) + " bank users are not in " + userFilePath +
             " (" + CurrentBbsHost().Name() + " user file, bbsType " + std::to_string(gConfig.bbsType) +
             "); nothing was changed.  Check bbsType and -P; if these users really left the BBS, run -MAINT again "
             "with -" + kConfirmRemovalSwitch + " to remove their accounts");
}
