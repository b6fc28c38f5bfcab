/*
 * Checks the wording of amounts, passed in as text, against a table of examples.
 */
#include "common/amount_in_words.h"

#include <gtest/gtest.h>

namespace {

TEST(AmountInWords, Examples) {
  // Thousands are spelled out for 1 and 2 but stay in figures from 10 up, with their own commas
  // from 1,000. A comma follows "Thousand" only when hundreds come next: 2300 has one, 1015 has
  // none.
  const struct {
    const char* number;
    const char* words;
  } cases[] = {
      {"7", "Seven"},
      {"0", "Zero"},
      {"10", "Ten"},
      {"13", "Thirteen"},
      {"20", "Twenty"},
      {"45", "Fourty Five"},
      {"100", "One Hundred"},
      {"110", "One Hundred Ten"},
      {"999", "Nine Hundred Ninety Nine"},
      {"1000", "One Thousand"},
      {"1015", "One Thousand Fifteen"},
      {"2300", "Two Thousand, Three Hundred"},
      {"12345", "12 Thousand, Three Hundred Fourty Five"},
      {"90000", "90 Thousand"},
      {"10005", "10 Thousand Five"},
      {"-45", "Negative Fourty Five"},
      {"-0", "Negative Zero"},
      // Six digits and more, which the writer's limits normally keep out.
      {"123456", "123 Thousand, Four Hundred Fifty Six"},
      {"1000000", "1,000 Thousand"},
      {"2147483647", "2,147,483 Thousand, Six Hundred Fourty Seven"},
      {"-2147483648", "Negative 2,147,483 Thousand, Six Hundred Fourty Eight"},
      // Not a number: shown as it is.
      {"", ""},
      {"-", "-"},
      {"12a", "12a"},
  };
  // The input is added to the message because the expected words alone would not identify the row.
  for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.number), c.words) << c.number;
}

}  // namespace
