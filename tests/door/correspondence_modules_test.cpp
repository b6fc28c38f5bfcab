// MODULES.IDX entries and the VXINFO.DAT exchange file: the 24 lines as
// written, and what reading them back takes (LF or CR LF, the number at the
// start of a line, values clamped to their fields, the line that fails).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/correspondence/module_index.h"
#include "door/correspondence/vxinfo.h"

namespace {

std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

TEST(ModuleIndex, ThreeLinesAnEntryCutToTheirFields) {
  // The c_str() pointers stay valid because their temporary strings live until the end of this
  // whole statement, and Lines copies the text before that.
  const auto entries = ParseModuleIndex(Lines({"Slots", "SLOTS.EXE", "n", std::string(40, 'N').c_str(),
                                               std::string(50, 'c').c_str(), "yes", ""}));
  // Seven lines make two full entries and a third begun by the blank line; its two absent lines
  // count as empty.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].moduleName, "Slots");
  EXPECT_EQ(entries[0].commandLine, "SLOTS.EXE");
  EXPECT_FALSE(entries[0].noReadBack);
  EXPECT_EQ(entries[1].moduleName, std::string(30, 'N'));
  EXPECT_EQ(entries[1].commandLine, std::string(40, 'c'));
  EXPECT_TRUE(entries[1].noReadBack);
  // A blank line after the last entry starts one more, with an empty name.
  EXPECT_EQ(entries[2].moduleName, "");
  EXPECT_EQ(entries[2].commandLine, "");
  EXPECT_TRUE(ParseModuleIndex({}).empty());
}

TEST(ModuleIndex, EntriesAfterTheTwentySixthAreNotOffered) {
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) {
    lines.push_back("Module " + std::to_string(i));
    lines.push_back("m" + std::to_string(i));
    lines.push_back("N");
  }
  const auto entries = ParseModuleIndex(lines);
  // 30 entries go in and numbers 0 to 25 come out; the surplus is dropped without an error.
  ASSERT_EQ(entries.size(), 26u);
  EXPECT_EQ(entries[25].moduleName, "Module 25");
}

// Neighbouring lines of the file get different values, so two fields written in swapped order show
// up. The negative kbLeft and a baudRate above 32767 also exercise the sign and the unsigned word.
VxInfo Sample() {
  VxInfo v;
  v.userFullName = "John Caller";
  v.recordIndex = 2;
  v.comPort = 1;
  v.baudRate = 57600;
  v.minutesLeft = 45;
  v.kbLeft = -20;
  v.securityLevel = 100;
  v.location = "Testville, ON";
  v.robbingEnabled = true;
  v.insuranceDays = 3;
  v.timeDepositedToday = 10;
  v.kbDepositedToday = 11;
  v.timeWithdrawnToday = 12;
  v.kbWithdrawnToday = 13;
  v.timeBanked = 120;
  v.kbBanked = 5000;
  v.timeLoan = 7;
  v.kbLoan = 8;
  v.colourN = 15;
  v.colourB = 1;
  v.colourP = 9;
  v.colourH = 11;
  v.statusForeground = 14;
  v.statusBackground = 4;
  return v;
}

TEST(VxInfoFile, TwentyFourLinesWithCrLf) {
  EXPECT_EQ(FormatVxInfo(Sample()),
            "John Caller\r\n2\r\n1\r\n57600\r\n45\r\n-20\r\n100\r\nTestville, ON\r\nTRUE\r\n3\r\n10\r\n11\r\n"
            "12\r\n13\r\n120\r\n5000\r\n7\r\n8\r\n15\r\n1\r\n9\r\n11\r\n14\r\n4\r\n");
  VxInfo off = Sample();
  off.robbingEnabled = false;
  EXPECT_NE(FormatVxInfo(off).find("\r\nFALSE\r\n"), std::string::npos);
}

std::vector<std::string> SampleLines() {
  std::vector<std::string> lines;
  const std::string text = FormatVxInfo(Sample());
  // The condition sets end before the body uses it. The text ends in CR LF, so the last search
  // fails at the end of the text and no empty 25th line is added.
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(VxInfoFile, ReadBackAsWritten) {
  const VxInfoReadBack read = ParseVxInfo(SampleLines());
  ASSERT_TRUE(read.info.has_value());
  // The two records are compared through their text, which covers all 24 lines at once.
  EXPECT_EQ(FormatVxInfo(*read.info), FormatVxInfo(Sample()));
}

TEST(VxInfoFile, ReadBackClampsAndIgnoresTheRestOfALine) {
  struct Case {
    std::size_t line;  // 1-based
    const char* text;
    // Lambdas without captures convert to this pointer type, and widening to 64 bits lets signed,
    // unsigned and boolean fields share one expected column.
    std::int64_t (*field)(const VxInfo&);
    std::int64_t expected;
  };
  const Case cases[] = {
      {15, "110 minutes", [](const VxInfo& v) -> std::int64_t { return v.timeBanked; }, 110},
      // Whatever follows the digits is ignored, blank or not.
      {5, "90abc", [](const VxInfo& v) -> std::int64_t { return v.minutesLeft; }, 90},
      {6, "12abc", [](const VxInfo& v) -> std::int64_t { return v.kbLeft; }, 12},
      {16, "-7.5", [](const VxInfo& v) -> std::int64_t { return v.kbBanked; }, -7},
      {19, "3,4", [](const VxInfo& v) -> std::int64_t { return v.colourN; }, 3},
      {15, "  +5", [](const VxInfo& v) -> std::int64_t { return v.timeBanked; }, 5},
      {15, "99999999999", [](const VxInfo& v) -> std::int64_t { return v.timeBanked; }, 2147483647},
      {16, "-99999999999", [](const VxInfo& v) -> std::int64_t { return v.kbBanked; }, -2147483647 - 1},
      {3, "70000", [](const VxInfo& v) -> std::int64_t { return v.comPort; }, 32767},
      {4, "70000", [](const VxInfo& v) -> std::int64_t { return v.baudRate; }, 65535},
      {4, "-1", [](const VxInfo& v) -> std::int64_t { return v.baudRate; }, 0},
      {7, "-40000", [](const VxInfo& v) -> std::int64_t { return v.securityLevel; }, -32768},
      {19, "16", [](const VxInfo& v) -> std::int64_t { return v.colourN; }, 15},
      {24, "-3", [](const VxInfo& v) -> std::int64_t { return v.statusBackground; }, 0},
      {23, "255", [](const VxInfo& v) -> std::int64_t { return v.statusForeground; }, 15},
      {9, "true", [](const VxInfo& v) -> std::int64_t { return v.robbingEnabled; }, 0},
      {9, "T", [](const VxInfo& v) -> std::int64_t { return v.robbingEnabled; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
    // A fresh copy for each case, so only one line differs from the sample and an earlier case
    // cannot affect a later one.
    auto lines = SampleLines();
    lines[c.line - 1] = c.text;
    const VxInfoReadBack read = ParseVxInfo(lines);
    ASSERT_TRUE(read.info.has_value());
    EXPECT_EQ(c.field(*read.info), c.expected);
  }
  auto lines = SampleLines();
  // Over-long text is cut to its field, 255 characters for the name and 99 for the location, and
  // does not make the read fail.
  lines[0] = std::string(300, 'n');
  lines[7] = std::string(120, 'l');
  const VxInfoReadBack read = ParseVxInfo(lines);
  ASSERT_TRUE(read.info.has_value());
  EXPECT_EQ(read.info->userFullName.size(), 255u);
  EXPECT_EQ(read.info->location.size(), 99u);
}

TEST(VxInfoFile, ShortFilesAndNonNumbersNameTheLine) {
  auto lines = SampleLines();
  lines.resize(20);
  EXPECT_FALSE(ParseVxInfo(lines).info.has_value());
  EXPECT_EQ(ParseVxInfo(lines).badLine, 21);
  // None of these has a digit right after the optional blanks and sign. That is the difference
  // from "12abc", which is accepted as 12; here the whole read fails and no record is returned.
  for (const char* bad : {"", "abc", "x12", "-", "-x1", "  "}) {
    SCOPED_TRACE(bad);
    lines = SampleLines();
    lines[5] = bad;
    const VxInfoReadBack read = ParseVxInfo(lines);
    EXPECT_FALSE(read.info.has_value());
    EXPECT_EQ(read.badLine, 6);
  }
}

}  // namespace
