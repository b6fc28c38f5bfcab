#pragma once
// Minutes and KB the bank takes from the call at entry (loan payments, the
// night's BBS charges left for the visit): out of the call's allowance in
// memory, and a work-area page that tells the caller.
#include <cstdint>
#include <string>

// Takes the amounts from the call (the shown minutes are brought up to date
// also when both are 0); the caller books them and redraws the balances.
void TakeFromCall(std::int32_t minutes, std::int32_t kb);

// The page: "[kb] KB and [minutes] minutes" (the parts that are not 0), then
// `rest`, then a key.
void ShowTakenFromCall(const std::string& title, std::int32_t minutes, std::int32_t kb, const std::string& rest);
