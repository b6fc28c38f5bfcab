#pragma once
// Main-menu key 8: minutes and KB locked away for a term at daily compound
// interest, and the caller's investments with their projected returns.
// INVEST.DAT holds them; the nightly run pays them out.
#include <cstdint>

#include "door/services/investment_rules.h"

void InvestmentsMenu();
void InvestTime();
void InvestKb();
void ListInvestments();
// The caller's investments of the kind that count against the maximum
// (sealed ones only).
std::int32_t CountInvestments(InvestmentKind kind);
