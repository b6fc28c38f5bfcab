#pragma once
// The door's switches that name what a host hands over on the command line.
#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kDropFileSwitch = "DROPFILE";  // the drop file's path (Synchronet %f)
inline constexpr const char* kAliasSwitch = "ALIAS";        // the caller's name, from a wrapper that made it safe
inline constexpr const char* kCreditsSwitch = "CREDITS";    // credits available, bytes (Synchronet %$)
inline constexpr const char* kTimeBankSwitch = "TIMEBANK";  // the minute bank, minutes (Synchronet %M)
// Minutes leaving the call are charged to the day's time by vltrn.js, which
// names its token file's contents here.
inline constexpr const char* kDayTimeSwitch = "DAYTIME";
inline constexpr const char* kDayTimeTokenFile = "VLTRNDAY.TOK";
// The night's list of the host's current users: Synchronet's user.tab (its
// default lies beside the node directory), or a list of names, one a line.
inline constexpr const char* kUsersSwitch = "USERS";

// Every switch above, for the check of the command line.
inline constexpr const char* kHostSwitches[] = {kDropFileSwitch, kAliasSwitch, kCreditsSwitch,
                                                kTimeBankSwitch, kDayTimeSwitch, kUsersSwitch};

// The text after "-NAME=" (or "-NAME") of the last such switch; nullopt when none.
std::optional<std::string> SwitchValue(const std::string& name);
// A whole number 0.. of a switch: nullopt when absent; the start is refused
// (the message names the switch) when it is not one.
std::optional<std::int64_t> SwitchCount(const std::string& name);
