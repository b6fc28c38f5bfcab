#pragma once
// The amounts in what a victim of the robbery game is told through the bank's messages.
#include <cstdint>
#include <string>

// "<minutes>`B]`N mins & `B[`P<kb>`B]`N KB", both with separators: the
// amounts of a robbery message, after its opening bracket.
std::string MinutesAndKb(std::int32_t minutes, std::int32_t kb);
