// The message page editor fed arbitrary key streams, with a message that has
// room for a few pages only: no line outgrows what the page can show and
// store, every stored page fits one text line of the message base, and once
// the editor says it is finished it stays so.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/correspondence/page_editor.h"

namespace {

class CountingScreen : public PageEditorScreen {
 public:
  std::size_t pages = 0;
  std::size_t room = 0;
  void Write(std::string_view) override {}
  void GotoLine(int line) override {
    if (line < 0 || line >= PageEditor::kPageLines) std::abort();
  }
  void ClearPage() override {}
  bool StorePage(const std::string& text) override {
    if (text.size() > 255) std::abort();
    return ++pages < room;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CountingScreen screen;
  screen.room = 1 + data[0] % 8;
  PageEditor editor(screen);
  bool finished = false;
  for (std::size_t i = 1; i < size; ++i) {
    const bool going = editor.Key(static_cast<char>(data[i]));
    if (finished && going) std::abort();
    finished = !going;
    if (editor.CurrentLine() < 0 || editor.CurrentLine() >= PageEditor::kPageLines) std::abort();
    // A typed line shows in 39 columns; Enter adds the three characters of a line break.
    for (const std::string& line : editor.Lines())
      if (line.size() > PageEditor::kLineWidth + PageEditor::kLineBreak.size()) std::abort();
  }
  return 0;
}
