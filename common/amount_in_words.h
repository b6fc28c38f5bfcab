#pragma once
#include <string>
#include <string_view>
// The words form of a decimal number text ("1015" -> "One Thousand Fifteen").
std::string AmountInWords(std::string_view number);
