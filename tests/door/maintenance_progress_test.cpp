// The progress bar's cells and percentage, and the plain lines written without a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "door/maintenance/progress_output.h"

namespace {

TEST(MaintenanceProgressBar, CellsAndPercent) {
  struct Case {
    std::uint64_t position, count;
    int full, percent;
  };
  const Case cases[] = {
      {0, 10, 0, 0}, {1, 3, 24, 33}, {2, 3, 48, 66}, {3, 3, 72, 100},
      {1, 10000, 0, 0},  // rounds down
      {5, 3, 72, 100},   // a file that grew meanwhile stays at the end
      {0, 0, 72, 100},   // an empty file is done
  };
  for (const Case& c : cases) {
    const ProgressBarCells cells = ProgressBarFor(c.position, c.count);
    EXPECT_EQ(cells.full, c.full) << c.position << " of " << c.count;
    EXPECT_EQ(cells.percent, c.percent) << c.position << " of " << c.count;
  }
}

// What the plain output writes for what `write` says to it.
std::string PlainOutputOf(const std::function<void(ProgressOutput&)>& write) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return "(no temporary file)";
  {
    const auto out = MakePlainProgressOutput(f);
    write(*out);
    out->End();
  }
  std::rewind(f);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

TEST(MaintenancePlainOutput, ColourCodesLeftOutAndCp437AsUtf8) {
  const std::string text = PlainOutputOf([](ProgressOutput& out) {
    out.Line("`P \xFE `NUpdated `B[`PM\x81ller`B]");
    out.Progress(1, 2);
    out.Line("");
  });
  EXPECT_EQ(text, " ■ Updated [Müller]\n\n");
}

// A name with control bytes (a damaged or hostile record) shows their CP437
// glyphs: nothing of it reaches the terminal of a log as a control sequence.
TEST(MaintenancePlainOutput, ControlBytesShowAsGlyphs) {
  const std::string text =
      PlainOutputOf([](ProgressOutput& out) { out.Line(std::string("`B[`P\x1B[2J\x07\x7F") + '\0' + "x`B]"); });
  EXPECT_EQ(text, "[←[2J•⌂␀x]\n");
}

// A colour code, a control byte, DEL or a CP437 byte at every place of a
// long line comes out as it does alone.
TEST(MaintenancePlainOutput, SpecialBytesAtEveryPlaceOfALongLine) {
  const struct {
    std::string in;
    std::string out;
  } specials[] = {
      {"`B", ""}, {"\x1B", "←"}, {"\x7F", "⌂"}, {"\xFE", "■"}, {"\x81", "ü"}, {std::string(1, '\0'), "␀"},
      {"\x1F", "▼"}, {" ", " "}, {"~", "~"}, {"_", "_"}, {"a", "a"},
  };
  const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (const auto& s : specials) {
    for (std::size_t at = 0; at <= plain.size(); ++at) {
      const std::string in = plain.substr(0, at) + s.in + plain.substr(at);
      const std::string text = PlainOutputOf([&in](ProgressOutput& out) { out.Line(in); });
      EXPECT_EQ(text, plain.substr(0, at) + s.out + plain.substr(at) + "\n") << at;
    }
  }
  // A colour code cut off at the end of a line.
  EXPECT_EQ(PlainOutputOf([&plain](ProgressOutput& out) { out.Line(plain + "`"); }), plain + "\n");
}

}  // namespace
