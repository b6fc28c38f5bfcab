/*
 * Turns a decimal number text into English words, reading its characters as digits without
 * converting them to an integer. AmountInWords strips a leading minus, checks the rest and then
 * picks a form by the number of digits. Tail words the last two digits and Hundreds the last three
 * of numbers from four digits up.
 */
#include "common/amount_in_words.h"

#include <array>

#include "common/text.h"

namespace {

constexpr std::array<const char*, 10> kUnits = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
constexpr std::array<const char*, 10> kTens = {"", "", "Twenty", "Thirty", "Fourty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
// Indexed by the second digit of 11 to 19; slot 0 stays unused because Tail answers "10" itself.
constexpr std::array<const char*, 10> kTeens = {"", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};

std::size_t Digit(char c) { return static_cast<std::size_t>(c - '0'); }

// "00" gives an empty text, which the three-digit callers test so that "300" ends without a
// trailing space.
std::string Tail(char a, char b) {
  if (a == '1') return b == '0' ? "Ten" : kTeens[Digit(b)];
  if (a == '0') return kUnits[Digit(b)];
  std::string out = kTens[Digit(a)];
  if (b != '0') out += std::string(" ") + kUnits[Digit(b)];
  return out;
}

// The three last digits: ", N Hundred" when the hundreds digit is not 0, then the tail.
std::string Hundreds(std::string_view d) {
  std::string out;
  if (d[0] != '0') out += std::string(", ") + kUnits[Digit(d[0])] + " Hundred";
  const std::string tail = Tail(d[1], d[2]);
  if (!tail.empty()) out += " " + tail;
  return out;
}

}  // namespace

std::string AmountInWords(std::string_view number) {
  std::string_view d = number;
  const bool negative = !d.empty() && d[0] == '-';
  if (negative) d.remove_prefix(1);
  if (d.empty()) return std::string(number);
  // This check must come before the switch: Digit tests nothing, and its result indexes tables of
  // ten entries.
  for (const char c : d)
    if (c < '0' || c > '9') return std::string(number);  // not a number: shown as it is

  std::string words;
  switch (d.size()) {
    case 1:
      words = d[0] == '0' ? "Zero" : kUnits[Digit(d[0])];
      break;
    case 2:
      words = Tail(d[0], d[1]);
      break;
    case 3: {
      words = std::string(kUnits[Digit(d[0])]) + " Hundred";
      const std::string tail = Tail(d[1], d[2]);
      if (!tail.empty()) words += " " + tail;
      break;
    }
    case 4:
      // "1200" gives "One Thousand" plus ", Two Hundred".
      words = std::string(kUnits[Digit(d[0])]) + " Thousand" + Hundreds(d.substr(1));
      break;
    default:
      // Five digits give "12 Thousand, ..."; longer numbers follow the same
      // pattern with the thousands grouped: "1,234 Thousand, Five Hundred Sixty".
      words = GroupThousands(d.substr(0, d.size() - 3)) + " Thousand" + Hundreds(d.substr(d.size() - 3));
      break;
  }
  return CutText(negative ? "Negative " + words : words, kMaxText);
}
