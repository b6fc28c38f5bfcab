#pragma once
// The arithmetic of a successful robbery, apart from its screens.
#include <cstdint>

// The odds: a vault or account number 1..6 against one fresh draw.
inline constexpr std::uint32_t kRobberyChoices = 6;

// A share of an amount (a balance, or the bank's total): the product truncated,
// never below 0 and never more than the amount itself.
std::int32_t RobberyShare(std::int64_t amount, double rate);

// What a victim's insurance pays back of one theft: each part of it up to the
// cover of the robbing caller's speed class.
struct Reimbursement {
  std::int32_t minutes = 0;
  std::int32_t kb = 0;
};
Reimbursement InsurancePayback(std::int32_t stolenMinutes, std::int32_t stolenKb, std::int32_t coverMinutes,
                               std::int32_t coverKb);
