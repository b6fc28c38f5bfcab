// The message viewer's writer of a message's text lines (colour codes, the
// line-break code and the word wrap), fed arbitrary lines (the input cut at
// LF) in the view window as the viewer sets it: nothing reaches the screen
// outside the window, every cell in it carries the starting attribute or one
// a colour code sets, and the view waits for a key only on its last row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "datafile-manager/message_text_writer.h"
#include "platform/text_screen.h"

namespace {

constexpr int kTop = 4, kBottom = 22;
constexpr platform::Cell kOutside{'#', 0x4E};

bool Allowed(std::uint8_t attr) {
  return attr == 7 || attr == dfm::ColourCodeAttribute('B') || attr == dfm::ColourCodeAttribute('H') ||
         attr == dfm::ColourCodeAttribute('N') || attr == dfm::ColourCodeAttribute('P');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TextScreen screen;
  for (int row = 1; row <= platform::TextScreen::kRows; ++row)
    if (row < kTop || row > kBottom)
      for (int column = 1; column <= platform::TextScreen::kColumns; ++column) screen.Put(column, row, kOutside);
  screen.SetWindow(1, kTop, platform::TextScreen::kColumns, kBottom);
  screen.SetAttribute(7);
  screen.GotoXY(1, 1);
  screen.Write(' ');
  dfm::MessageTextWriter writer(screen, [&screen] {
    if (screen.WhereY() != kBottom - kTop + 1) std::abort();
  });
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    writer.WriteLine(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  for (int row = 1; row <= platform::TextScreen::kRows; ++row) {
    for (int column = 1; column <= platform::TextScreen::kColumns; ++column) {
      const platform::Cell cell = screen.At(column, row);
      if (row < kTop || row > kBottom ? cell != kOutside : !Allowed(cell.attr)) std::abort();
    }
  }
  return 0;
}
