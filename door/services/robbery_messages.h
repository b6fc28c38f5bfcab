#pragma once
// What a victim of the robbery game is told through the bank's messages.
#include <cstdint>
#include <string>

// A one-line bank message to `victim`.
void TellVictim(const std::string& from, const std::string& victim, const std::string& subject,
                const std::string& line);
// "<minutes>`B]`N mins & `B[`P<kb>`B]`N KB", both with separators: the
// amounts of a robbery message, after its opening bracket.
std::string MinutesAndKb(std::int32_t minutes, std::int32_t kb);
