#pragma once
// The balance column of the bank's main screen: rows 6..12 at column 27.
#include <cstdint>
#include <string>

// One value as the column shows it: colourN, then the number with its
// thousands separators right-aligned in 9 characters.
std::string BalanceValueText(std::int32_t value);

// Banked time and KB, minutes and KB left, the loans and the insurance days of
// gAccount (door/bank/bank_file.h) and gCaller (door/bbs/bbs_caller.h).
void ShowBalanceColumn();
// Redraws the minutes left when their whole minutes changed (and updates
// gCaller.minutesLeft); nothing is written while they stay the same.
void RefreshTimeLeft();
// Redraws the KB left when gSession.showTimeAndKb is set.
void RefreshKbLeft();
