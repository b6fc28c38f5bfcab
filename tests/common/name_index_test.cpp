#include "common/name_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Names match upper-cased, the first or the last position wins as asked, and
// the index keeps every name through many growths (no name lost or mixed up).
TEST(NameIndex, FirstOrLastPositionOfEachNameWhateverItsCase) {
  NameIndex first;
  NameIndex last;
  for (std::uint64_t i = 0; i < 50000; ++i) {
    const std::string name = (i % 2 == 0 ? "caller " : "CALLER ") + std::to_string(i % 20000);
    first.AddFirst(name, i);
    last.AddLast(name, i);
  }
  EXPECT_EQ(first.Size(), 20000u);
  for (std::uint64_t k = 0; k < 20000; ++k) {
    const std::string asked = "Caller " + std::to_string(k);
    ASSERT_EQ(first.Find(asked), k);
    ASSERT_EQ(last.Find(asked), k < 10000 ? k + 40000 : k + 20000);
  }
  EXPECT_FALSE(first.Contains("Caller 20000"));
  EXPECT_FALSE(first.Contains("Caller"));
  EXPECT_FALSE(first.Contains(""));
  EXPECT_FALSE(NameIndex{}.Contains("anyone"));
}

// A place looked up once serves a later change of that name's position;
// a name the index lacks has no place, and a Replace of it adds nothing.
TEST(NameIndex, PlaceLookedUpFirstTakesTheChangeLater) {
  NameIndex due;
  due.AddFirst("Jane Roe", 1);
  due.AddFirst("John Doe", 2);
  const std::optional<std::size_t> jane = due.PlaceOf("JANE ROE");
  ASSERT_TRUE(jane.has_value());
  EXPECT_FALSE(due.PlaceOf("Nobody").has_value());
  EXPECT_FALSE(NameIndex{}.PlaceOf("Jane Roe").has_value());
  due.ReplaceAt(*jane, 40);
  EXPECT_EQ(due.Find("jane roe"), 40u);
  EXPECT_EQ(due.Find("John Doe"), 2u);
  EXPECT_FALSE(due.Replace("Nobody", 7));
  EXPECT_EQ(due.Size(), 2u);
  EXPECT_TRUE(due.Replace("john doe", 9));
  EXPECT_EQ(due.Find("JOHN DOE"), 9u);
}

TEST(NameIndex, OnlyAsciiLettersFoldAndLongNamesCompareAsCut) {
  NameIndex index;
  index.AddFirst(std::string("J\x81rgen o'Neil"), 1);  // a CP437 letter stays as it is
  index.AddFirst(std::string(300, 'a'), 2);
  index.AddFirst("", 3);
  EXPECT_EQ(index.Find(std::string("j\x81RGEN O'NEIL")), 1u);
  EXPECT_FALSE(index.Contains(std::string("J\x9Argen o'Neil")));
  // UpperCase cuts a text to 255 characters: so does the key.
  EXPECT_EQ(index.Find(std::string(255, 'A') + "bcd"), 2u);
  EXPECT_FALSE(index.Contains(std::string(254, 'A')));
  EXPECT_EQ(index.Find(""), 3u);
}

// Positions beyond 32 bits come back whole; keys that fill several pieces
// of the key store stay apart.
TEST(NameIndex, LargePositionsAndManyLongKeys) {
  NameIndex index;
  const std::uint64_t far = (std::uint64_t{1} << 40) + 12345;
  index.AddLast("Far Away", far);
  index.AddLast("Farthest", NameIndex::kMostPosition);
  for (std::uint64_t i = 0; i < 20000; ++i) index.AddFirst(std::string(200, 'x') + std::to_string(i), i);
  EXPECT_EQ(index.Find("far away"), far);
  EXPECT_EQ(index.Find("FARTHEST"), NameIndex::kMostPosition);
  for (std::uint64_t i = 0; i < 20000; i += 997) ASSERT_EQ(index.Find(std::string(200, 'X') + std::to_string(i)), i);
  EXPECT_EQ(index.Size(), 20002u);
  // Replace changes only a name that is there.
  EXPECT_TRUE(index.Replace("FAR AWAY", 7));
  EXPECT_EQ(index.Find("Far Away"), 7u);
  EXPECT_FALSE(index.Replace("Nearby", 8));
  EXPECT_FALSE(index.Contains("Nearby"));
  EXPECT_FALSE(NameIndex{}.Replace("anyone", 1));
}

}  // namespace
