#pragma once
// A robber caught in the act: the penalty set of the caller's security level
// is charged to the account, a share of the call's time and KB is taken, a
// victim is told of the attempt, and the caller is sent back to the BBS.
#include <string>

[[noreturn]] void CatchBankRobber();
[[noreturn]] void CatchUserRobber(const std::string& victimName);
