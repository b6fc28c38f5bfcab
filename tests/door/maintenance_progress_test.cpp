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

}  // namespace
